// The storage of flow: four zero-filled blocks, sized from the counts of the model,
// allocated once and kept until the program ends.
//
//   tableau  (m + 1) row pointers into one block of m + 1 rows of N + 1
//            doubles, one row after the other: rows 0 to m - 1 are the
//            equations, row m the cost row; columns 0 to N - 1 the variables,
//            column N the right-hand side
//   costi    p doubles: the cost per unit of flow of each arc, in file order
//   base     m int32: the column of the variable in the basis of each row
//   aux      p row pointers into one block of p rows of two int32: origin
//            and destination index of each arc (its number in the file
//            minus 1)
//   capacities  p doubles: the capacity of each arc as read
//   supplies  n doubles: the supply of each node as read
//   lower    p doubles: the lower bound of each arc, only for a DIMACS file
//            that gives some arc one (nullptr otherwise); capacities and
//            supplies are then those of the graph less the lower bounds
//
// The last three, from which the listing works out the flows of the final
// basis, are allocated with costi.
//
// Before anything is allocated, the total size is compared with the memory the
// process can have: on Linux a zero-filled allocation succeeds beyond what the
// machine holds and the process is killed only when it touches the pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace flow {

struct flow_blocks {
  double** tableau = nullptr;
  double* costi = nullptr;
  std::int32_t* base = nullptr;
  std::int32_t** aux = nullptr;
  double* capacities = nullptr;
  double* supplies = nullptr;
  double* lower = nullptr;
};

// Zero-filled rows x cols doubles, in one block, behind an array of row
// pointers; nullptr when an allocation fails. A block of zero size is
// allocated as well. The pages of a large block are mapped at once.
double** dim_matrix_dbl(std::size_t rows, std::size_t cols);
// The same with rows of 32-bit integers.
std::int32_t** dim_matrix_int(std::size_t rows, std::size_t cols);
// Zero-filled count doubles, or nullptr.
double* dim_vector_dbl(std::size_t count);
// Zero-filled count 32-bit integers, or nullptr.
std::int32_t* dim_vector_int(std::size_t count);

// Releases blocks allocated for rows equations and arcs arcs (tests; the
// program keeps its blocks until it ends).
void release_blocks(flow_blocks& blocks, std::size_t rows, std::size_t arcs);

// Bytes the allocator takes for each block, allocation overhead included;
// SIZE_MAX when the size does not fit in size_t.
std::size_t size_matrix(std::size_t rows, std::size_t cols, std::size_t cell);
std::size_t size_vector(std::size_t count, std::size_t cell);
// a + b, or SIZE_MAX when it does not fit.
std::size_t size_sum(std::size_t a, std::size_t b);

// What the process can still obtain: the smallest of the machine's available
// physical memory and the room left under RLIMIT_AS and RLIMIT_DATA. SIZE_MAX
// when none of them is known.
std::size_t memory_available();

}  // namespace flow
