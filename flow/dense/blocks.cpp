// Allocation of the blocks and the memory the process may still take.
#include "flow/dense/blocks.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace flow {

namespace {

// What malloc adds to each block (header and rounding up to 16 bytes).
constexpr std::size_t chunk_overhead = 32;

std::size_t size_product(std::size_t a, std::size_t b) {
  std::size_t product;
  if (__builtin_mul_overflow(a, b, &product)) return SIZE_MAX;
  return product;
}

// calloc of a zero-size block may give nullptr, which is no failure: such a
// block is never read, so it points at a static cell instead.
std::max_align_t empty_block;

void* zero_filled(std::size_t count, std::size_t size) {
  if (count == 0 || size == 0) return &empty_block;
  return std::calloc(count, size);
}

void release(void* block) {
  if (block != &empty_block) std::free(block);
}

// A large zero-filled block comes from the system as pages that are mapped
// one at a time, each at its first touch. They are asked for in one go
// instead, as large pages where the system gives them on request; when it
// refuses, the pages come at their first touch as before.
constexpr std::size_t populated_bytes = 64 * 1024;
constexpr std::size_t large_page = 2 * 1024 * 1024;

void populate(void* block, std::size_t bytes) {
  if (bytes < populated_bytes) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t page = 4096;
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t end = (start + bytes) & ~(page - 1);
  if (end <= first) return;
#ifdef MADV_HUGEPAGE
  const std::uintptr_t huge_first = (start + large_page - 1) & ~(large_page - 1);
  const std::uintptr_t huge_end = (start + bytes) & ~(large_page - 1);
  if (huge_end > huge_first) {
    madvise(reinterpret_cast<void*>(huge_first), huge_end - huge_first, MADV_HUGEPAGE);
  }
#endif
#ifdef MADV_POPULATE_WRITE
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

// The rows of a matrix lie one after the other in a single block of cells,
// behind the array of row pointers.
template <typename T>
void release_matrix(T** block, std::size_t rows) {
  if (block == nullptr) return;
  if (rows > 0) release(block[0]);
  release(block);
}

template <typename T>
T** matrix(std::size_t rows, std::size_t cols) {
  auto** block = static_cast<T**>(zero_filled(rows, sizeof(T*)));
  if (block == nullptr || rows == 0) return block;
  std::size_t cells;
  if (__builtin_mul_overflow(rows, cols, &cells)) return nullptr;
  auto* first = static_cast<T*>(zero_filled(cells, sizeof(T)));
  if (first == nullptr) return nullptr;
  if (cells != 0) populate(first, cells * sizeof(T));
  for (std::size_t i = 0; i < rows; ++i) block[i] = cells == 0 ? first : first + i * cols;
  return block;
}

// A field of /proc/<file> in kB, as bytes; false when it cannot be read.
bool proc_field(const char* file, const char* field, std::size_t& bytes) {
  std::FILE* fp = std::fopen(file, "r");
  if (fp == nullptr) return false;
  char line[256];
  std::size_t length = std::strlen(field);
  bool found = false;
  while (std::fgets(line, sizeof line, fp) != nullptr) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      unsigned long long kb = std::strtoull(line + length + 1, nullptr, 10);
      bytes = size_product(static_cast<std::size_t>(kb), 1024);
      found = true;
      break;
    }
  }
  std::fclose(fp);
  return found;
}

// Room left under a resource limit, given what the process already uses.
void limit_room(int resource, const char* used_field, std::size_t& room) {
  struct rlimit limit {};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  std::size_t used = 0;
  proc_field("/proc/self/status", used_field, used);
  std::size_t cap = static_cast<std::size_t>(limit.rlim_cur);
  std::size_t left = cap > used ? cap - used : 0;
  if (left < room) room = left;
}

}  // namespace

double** dim_matrix_dbl(std::size_t rows, std::size_t cols) { return matrix<double>(rows, cols); }

std::int32_t** dim_matrix_int(std::size_t rows, std::size_t cols) {
  return matrix<std::int32_t>(rows, cols);
}

double* dim_vector_dbl(std::size_t count) {
  return static_cast<double*>(zero_filled(count, sizeof(double)));
}

std::int32_t* dim_vector_int(std::size_t count) {
  return static_cast<std::int32_t*>(zero_filled(count, sizeof(std::int32_t)));
}

void release_blocks(flow_blocks& blocks, std::size_t rows, std::size_t arcs) {
  release_matrix(blocks.tableau, rows + 1);
  release(blocks.costi);
  release(blocks.base);
  release_matrix(blocks.aux, arcs);
  release(blocks.capacities);
  release(blocks.supplies);
  release(blocks.lower);
  blocks = flow_blocks{};
}

std::size_t size_sum(std::size_t a, std::size_t b) {
  std::size_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return SIZE_MAX;
  return sum;
}

std::size_t size_vector(std::size_t count, std::size_t cell) {
  if (count == 0) return 0;
  return size_sum(size_product(count, cell), chunk_overhead);
}

std::size_t size_matrix(std::size_t rows, std::size_t cols, std::size_t cell) {
  return size_sum(size_vector(rows, sizeof(void*)), size_vector(size_product(rows, cols), cell));
}

std::size_t memory_available() {
  std::size_t room = SIZE_MAX;
  std::size_t available;
  if (proc_field("/proc/meminfo", "MemAvailable", available)) room = available;
  limit_room(RLIMIT_AS, "VmSize", room);
  limit_room(RLIMIT_DATA, "VmData", room);
  return room;
}

}  // namespace flow
