// The types that the dense method's counts, blocks, engine and listing share:
// the format of the engine's cell arithmetic, the node limit of the dense
// method and its counts of the graph model and its rule for the endpoints.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "flow/shared/exit_codes.h"
#include "flow/shared/read_outcome.h"
#include "platform/text_file.h"

namespace flow {

// The format in which cell arithmetic is evaluated: x87 extended where long
// double has a 64-bit mantissa, double elsewhere.
#if LDBL_MANT_DIG == 64
using wide = long double;
#else
using wide = double;
#endif

// What the dense method counts of the model (passes.h). Counts are kept in
// 64 bits so that a file with more records than the tableau could ever index
// still sizes correctly (and then fails the memory check).
struct graph_counts {
  int n = 0;                    // node count
  double s_plus = 0;            // sum of the supplies above zero
  long long p = 0;              // arc records
  long long q = 0;              // arcs with a capacity row
  bool negative_cycle = false;  // some cycle of the arcs costs less than zero
  bool lower_bounds = false;    // some arc has a lower bound (a DIMACS file)
  // Arc records with an endpoint above n, which counts as node n, and the
  // first of them: its index, line and endpoints as read (from 1).
  long long beyond_n = 0;
  long long first_beyond = -1;
  platform::line_number first_beyond_line = 0;
  long long first_beyond_o = 0, first_beyond_d = 0;

  long long m() const { return n - 1 + q; }    // equations
  long long N() const { return p + q + m(); }  // variables of phase I
};

// The node that an endpoint index (the file's number minus 1) stands for in
// the dense method: node n has no equation of its own, and an endpoint
// numbered above n counts as node n.
inline std::int32_t dense_node(std::int32_t index, int n) {
  return std::min(index, static_cast<std::int32_t>(n - 1));
}

// Whether an arc of this capacity gets a capacity row: every arc when the
// graph has a cycle of negative cost, otherwise one whose capacity is strictly
// below S+ (a larger bound never binds an optimal flow).
inline bool has_capacity_row(const graph_counts& counts, double capacity) {
  return counts.negative_cycle || capacity < counts.s_plus;
}

}  // namespace flow
