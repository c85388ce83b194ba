// One row of a pivot: the wide form cell by cell, and the AVX2 form that
// finds the same doubles four at a time.
#include "flow/dense/row_update.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
#include <immintrin.h>
#define FLOW_VECTOR_PATH 1
#else
#define FLOW_VECTOR_PATH 0
#endif

namespace flow {

namespace {

// The fast path needs every product, quotient and error term to be a normal
// double: the pivot cell, the pivot row's values and the row's factor within
// 2^-300 .. 2^300 in magnitude keep them between about 2^-960 and 2^900.
constexpr double safe_low = 0x1p-300;
constexpr double safe_high = 0x1p300;

bool in_safe_range(double value) {
  const double size = std::fabs(value);
  return size >= safe_low && size <= safe_high;  // false for NaN
}

// The reference expression for one cell.
inline double wide_cell(double cell, double value, wide factor, wide divisor) {
  return static_cast<double>(cell - value * factor / divisor);
}

#if FLOW_VECTOR_PATH

// The pivot row's quotients W = RN53(RN64(b / p)), b a value, p the pivot
// cell, both within the safe range and p no power of two, four at a time:
//   q = RN(b / p), correctly rounded by the vector divider;
//   rem = b - q p, exact (FMA; the remainder of a correctly rounded
//         quotient is a double), so that b / p = q + rem / p exactly.
// W is q unless RN64 puts b / p on the midpoint between q and its neighbour
// n on the side of rem / p, where the tie goes to the even one of the two. So
// W = q when q is even. When q is odd (then no power of two, with gaps of
// ulp(q) on both sides), the midpoint is ulp(q)/2 from q and the 64-bit
// values around it 2^-11 ulp(q)/2 apart: b / p, never itself a 64-bit
// midpoint (its 65 odd bits times the odd bits of p would take more bits
// than b has), rounds to the midpoint exactly when |rem / p| exceeds
// t = ulp(q)/2 (1 - 2^-11), and W is n then. rho = RN(|rem| RN(|1/p|)) is
// within 2^-51 of |rem / p|; a lane where rho is within 2^-40 of t is left
// to wide.
__attribute__((target("avx2,fma"))) void divide_vector(double* row, const pivot_data& pivot) {
  const int* cols = pivot.cols;
  const double* values = pivot.values;
  const std::size_t count = pivot.count;
  const __m256d p = _mm256_set1_pd(pivot.divisor);
  const __m256i p_bits = _mm256_castpd_si256(p);
  const __m256d r = _mm256_set1_pd(std::fabs(1.0 / pivot.divisor));
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
  const __m256i exponent = _mm256_set1_epi64x(0x7ff0000000000000);
  const __m256i ulp_54 = _mm256_set1_epi64x(std::int64_t{54} << 52);
  const __m256i top_10 = _mm256_set1_epi64x(std::int64_t{0x3ff} << 42);  // 1.9990234375
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256d below_weight = _mm256_set1_pd(1 - 0x1p-40);
  const __m256d above_weight = _mm256_set1_pd(1 + 0x1p-40);
  const wide divisor = pivot.divisor;
  std::size_t x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m256d b = _mm256_loadu_pd(values + x);
    const __m256d q = _mm256_div_pd(b, p);
    const __m256d rem = _mm256_fnmadd_pd(q, p, b);
    const __m256d rho = _mm256_mul_pd(_mm256_and_pd(rem, magnitude), r);
    const __m256i q_bits = _mm256_castpd_si256(q);
    // t from q's bits: exponent lowered by 54, the top 10 fraction bits set.
    const __m256d t = _mm256_castsi256_pd(
        _mm256_or_si256(_mm256_sub_epi64(_mm256_and_si256(q_bits, exponent), ulp_54), top_10));
    const __m256d below = _mm256_cmp_pd(rho, _mm256_mul_pd(t, below_weight), _CMP_LT_OQ);
    const __m256d above = _mm256_cmp_pd(rho, _mm256_mul_pd(t, above_weight), _CMP_GT_OQ);
    const __m256i odd = _mm256_cmpeq_epi64(_mm256_and_si256(q_bits, one), one);
    // n: one step of q's bits away from zero when rem / p has q's sign,
    // towards it otherwise.
    const __m256i other_sign = _mm256_cmpgt_epi64(
        zero, _mm256_xor_si256(_mm256_xor_si256(q_bits, _mm256_castpd_si256(rem)), p_bits));
    const __m256d n =
        _mm256_castsi256_pd(_mm256_add_epi64(q_bits, _mm256_or_si256(other_sign, one)));
    const __m256d w = _mm256_blendv_pd(q, n, _mm256_and_pd(above, _mm256_castsi256_pd(odd)));
    const __m128d low_pair = _mm256_castpd256_pd128(w);
    const __m128d high_pair = _mm256_extractf128_pd(w, 1);
    _mm_storel_pd(row + cols[x], low_pair);
    _mm_storeh_pd(row + cols[x + 1], low_pair);
    _mm_storel_pd(row + cols[x + 2], high_pair);
    _mm_storeh_pd(row + cols[x + 3], high_pair);
    const int left = _mm256_movemask_pd(_mm256_or_pd(below, above)) ^ 0xf;
    if (left != 0) [[unlikely]] {
      for (int lane = 0; lane < 4; ++lane) {
        if (left >> lane & 1) {
          row[cols[x + lane]] = static_cast<double>(values[x + lane] / divisor);
        }
      }
    }
  }
  for (; x < count; ++x) row[cols[x]] = static_cast<double>(values[x] / divisor);
}

// Lane lists of the 16 masks of four lanes: the set lanes first, in order.
struct lane_lists {
  alignas(32) int halves[16][8];  // the 32-bit halves of the set doubles
  alignas(16) int lanes[16][4];   // the set lanes themselves
};

constexpr lane_lists make_lane_lists() {
  lane_lists lists{};
  for (int mask = 0; mask < 16; ++mask) {
    int next = 0;
    for (int lane = 0; lane < 4; ++lane) {
      if (mask >> lane & 1) {
        lists.halves[mask][2 * next] = 2 * lane;
        lists.halves[mask][2 * next + 1] = 2 * lane + 1;
        lists.lanes[mask][next] = lane;
        ++next;
      }
    }
  }
  return lists;
}

constexpr lane_lists compress = make_lane_lists();

// Vector lanes left to wide_cell: their positions in the pivot row's lists
// and their cells as they were. Each group of four may write four entries
// past the ones taken.
struct wide_later {
  static constexpr unsigned room = 256;
  alignas(32) double cells[room];
  alignas(16) int at[room];
};

// What the vector cells of one row share.
struct vector_constants {
  __m256d a, p, r;    // factor, pivot cell, RN(1 / pivot cell)
  __m256d magnitude;  // all bits but the sign
  __m256d q_weight;   // 2^-61, the bound's weight of |q_hi|
  __m256i zero, exponent, fraction;
  __m256i ulp_54;        // 54 steps of the exponent field
  __m256i almost_two;    // the top 7 fraction bits: 1.9921875
  wide factor, divisor;  // for the lanes left to wide_cell
};

// For each vector cell x with pivot-row value b, factor a, pivot cell p and
// r = RN(1/p):
//   a*b       = t_hi + t_lo exactly (FMA)
//   a*b / p  ~= q_hi + q_lo, q_hi = RN(t_hi * r) and q_lo from the remainder
//               t_hi - q_hi*p (FMA), error below 2^-98 |q|
//   x - q_hi  = s_hi + s_lo exactly (TwoSum)
//   y = RN(s_hi + (s_lo - q_lo)), d = the rest (exact when it matters)
// The wide expression's value W differs from the exact one by at most
// 2^-62.9 |q| (product and quotient rounded to 64 bits) plus 2^-64 |W| (the
// difference), so |W - (y + d)| < 2^-62 |q_hi| + 2^-63 |y|. When |d| plus
// that bound stays below the distance from y to the midpoints beside it,
// W rounds to y. When the product, the quotient and the difference are all
// exact, y is exact as well. Any other lane is left to wide_cell.
//
// Four cells: row[at[i]] for i < 4, with pivot-row values values[i], at
// position first of the lists. Gives count plus the number of lanes left to
// wide_cell. Listed, those lanes go to later, whose first count entries are
// taken, without a branch (where many are left, a branch for them is
// mispredicted often); otherwise they are computed at once.
template <bool listed>
__attribute__((target("avx2,fma"), always_inline)) inline unsigned four_cells(
    double* row, const int* at, const double* values, int first, const vector_constants& k,
    wide_later& later, unsigned count) {
  const int c0 = at[0], c1 = at[1], c2 = at[2], c3 = at[3];
  const __m128d pair0 = _mm_loadh_pd(_mm_load_sd(row + c0), row + c1);
  const __m128d pair1 = _mm_loadh_pd(_mm_load_sd(row + c2), row + c3);
  const __m256d cell = _mm256_insertf128_pd(_mm256_castpd128_pd256(pair0), pair1, 1);
  const __m256d b = _mm256_loadu_pd(values);

  const __m256d t_hi = _mm256_mul_pd(k.a, b);
  const __m256d t_lo = _mm256_fmsub_pd(k.a, b, t_hi);
  const __m256d q_hi = _mm256_mul_pd(t_hi, k.r);
  const __m256d rest = _mm256_fnmadd_pd(q_hi, k.p, t_hi);
  const __m256d q_lo = _mm256_mul_pd(_mm256_add_pd(rest, t_lo), k.r);

  const __m256d s_hi = _mm256_sub_pd(cell, q_hi);
  const __m256d back = _mm256_sub_pd(s_hi, cell);
  const __m256d s_lo =
      _mm256_sub_pd(_mm256_sub_pd(cell, _mm256_sub_pd(s_hi, back)), _mm256_add_pd(q_hi, back));
  const __m256d low = _mm256_sub_pd(s_lo, q_lo);
  const __m256d y = _mm256_add_pd(s_hi, low);
  const __m256d d = _mm256_add_pd(_mm256_sub_pd(s_hi, y), low);

  // Half the gap to the next double on either side, less 1/256 of it,
  // which is more than the 2^-63 |y| of the bound: ulp(y)/2 x (1 - 2^-8),
  // and half that when y is a power of two (the gap below it is half as
  // wide). Made on y's bits: exponent lowered by 54, the top 7 fraction bits
  // set. For |y| below 2^-969 the exponent wraps, the gap comes out negative
  // and the lane is left to wide_cell.
  const __m256i y_bits = _mm256_castpd_si256(y);
  const __m256i at_power = _mm256_cmpeq_epi64(_mm256_and_si256(y_bits, k.fraction), k.zero);
  const __m256d half_gap = _mm256_castsi256_pd(_mm256_or_si256(
      _mm256_add_epi64(_mm256_sub_epi64(_mm256_and_si256(y_bits, k.exponent), k.ulp_54),
                       _mm256_slli_epi64(at_power, 52)),
      k.almost_two));

  const __m256d bound =
      _mm256_fmadd_pd(_mm256_and_pd(q_hi, k.magnitude), k.q_weight, _mm256_and_pd(d, k.magnitude));
  const __m256d inside = _mm256_cmp_pd(bound, half_gap, _CMP_LT_OQ);
  // Exact: t_lo, rest and s_lo all zero (of either sign).
  const __m256i leftovers =
      _mm256_castpd_si256(_mm256_and_pd(_mm256_or_pd(_mm256_or_pd(t_lo, rest), s_lo), k.magnitude));
  const __m256d exact = _mm256_castsi256_pd(_mm256_cmpeq_epi64(leftovers, k.zero));
  const int left = _mm256_movemask_pd(_mm256_or_pd(inside, exact)) ^ 0xf;

  // Lane by lane into the row, straight from the registers.
  const __m128d low_pair = _mm256_castpd256_pd128(y);
  const __m128d high_pair = _mm256_extractf128_pd(y, 1);
  _mm_storel_pd(row + c0, low_pair);
  _mm_storeh_pd(row + c1, low_pair);
  _mm_storel_pd(row + c2, high_pair);
  _mm_storeh_pd(row + c3, high_pair);
  if constexpr (!listed) {
    if (left != 0) [[unlikely]] {
      alignas(32) double before[4];
      _mm256_store_pd(before, cell);
      for (int lane = 0; lane < 4; ++lane) {
        if (left >> lane & 1)
          row[at[lane]] = wide_cell(before[lane], values[lane], k.factor, k.divisor);
      }
      return count + static_cast<unsigned>(__builtin_popcount(static_cast<unsigned>(left)));
    }
    return count;
  }
  // Their positions and their cells before the update, at the end of the
  // lists.
  const __m256i halves = _mm256_load_si256(reinterpret_cast<const __m256i*>(compress.halves[left]));
  _mm256_storeu_pd(later.cells + count,
                   _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(cell), halves)));
  const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(compress.lanes[left]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(later.at + count),
                   _mm_add_epi32(lanes, _mm_set1_epi32(first)));
  return count + static_cast<unsigned>(__builtin_popcount(static_cast<unsigned>(left)));
}

// Four cells in wide, one by one (written out: a loop of four is not
// unrolled at -O2).
inline void four_wide(double* row, const int* at, const double* values, wide factor, wide divisor) {
  double& w0 = row[at[0]];
  w0 = wide_cell(w0, values[0], factor, divisor);
  double& w1 = row[at[1]];
  w1 = wide_cell(w1, values[1], factor, divisor);
  double& w2 = row[at[2]];
  w2 = wide_cell(w2, values[2], factor, divisor);
  double& w3 = row[at[3]];
  w3 = wide_cell(w3, values[3], factor, divisor);
}

// The first count lanes in later in wide, from their cells as they were.
void finish_later(double* row, const pivot_data& pivot, const wide_later& later, unsigned count,
                  wide factor, wide divisor) {
  for (unsigned n = 0; n < count; ++n) {
    const auto x = static_cast<std::size_t>(later.at[n]);
    row[pivot.cols[x]] = wide_cell(later.cells[n], pivot.values[x], factor, divisor);
  }
}

// Eight cells at a time: four in the vector unit, four in wide, so that the
// x87 divider works beside the vector units. Gives the number of vector
// lanes left to wide_cell; with listed, they are computed after the others.
template <bool listed>
__attribute__((target("avx2,fma"))) unsigned update_vector(double* row, double factor,
                                                           const pivot_data& pivot) {
  const int* cols = pivot.cols;
  const double* values = pivot.values;
  const std::size_t count = pivot.count;
  vector_constants k;
  k.a = _mm256_set1_pd(factor);
  k.p = _mm256_set1_pd(pivot.divisor);
  k.r = _mm256_set1_pd(1.0 / pivot.divisor);
  k.magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
  // The bound above, with room for the roundings of its own evaluation.
  k.q_weight = _mm256_set1_pd(0x1p-61);
  k.zero = _mm256_setzero_si256();
  k.exponent = _mm256_set1_epi64x(0x7ff0000000000000);
  k.fraction = _mm256_set1_epi64x(0x000fffffffffffff);
  k.ulp_54 = _mm256_set1_epi64x(std::int64_t{54} << 52);
  k.almost_two = _mm256_set1_epi64x(std::int64_t{0x7f} << 45);
  k.factor = factor;
  k.divisor = pivot.divisor;

  wide_later later;
  unsigned left = 0, waiting = 0;
  std::size_t x = 0;
  for (; x + 8 <= count; x += 8) {
    if constexpr (listed) {
      waiting = four_cells<true>(row, cols + x, values + x, static_cast<int>(x), k, later, waiting);
    } else {
      left = four_cells<false>(row, cols + x, values + x, static_cast<int>(x), k, later, left);
    }
    four_wide(row, cols + x + 4, values + x + 4, k.factor, k.divisor);
    if (listed && waiting > wide_later::room - 4) [[unlikely]] {
      finish_later(row, pivot, later, waiting, k.factor, k.divisor);
      left += waiting;
      waiting = 0;
    }
  }
  if constexpr (listed) {
    finish_later(row, pivot, later, waiting, k.factor, k.divisor);
    left += waiting;
  }
  for (; x < count; ++x) {
    double& cell = row[cols[x]];
    cell = wide_cell(cell, values[x], k.factor, k.divisor);
  }
  return left;
}

// The nonzero cells of row[from .. to) four at a time: each group's nonzero
// cells and their columns are written at the end of the lists in one store
// each, which may write up to three entries past the new end.
__attribute__((target("avx2"))) std::size_t list_vector(const double* row, int from, int to,
                                                        int* cols, double* values,
                                                        std::size_t count) {
  int j = from;
  const __m256d zero = _mm256_setzero_pd();
  for (; j + 4 <= to; j += 4) {
    const __m256d cells = _mm256_loadu_pd(row + j);
    const int mask = _mm256_movemask_pd(_mm256_cmp_pd(cells, zero, _CMP_NEQ_UQ));
    const __m256i halves =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(compress.halves[mask]));
    _mm256_storeu_pd(values + count,
                     _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(cells), halves)));
    const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(compress.lanes[mask]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cols + count),
                     _mm_add_epi32(lanes, _mm_set1_epi32(j)));
    count += static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(mask)));
  }
  for (; j < to; ++j) {
    cols[count] = j;
    values[count] = row[j];
    count += row[j] != 0;
  }
  return count;
}

// Whether every one of values[0 .. count) is within the safe range, four at
// a time (NaN is in no range).
__attribute__((target("avx2"))) bool all_in_safe_range(const double* values, std::size_t count) {
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
  const __m256d low = _mm256_set1_pd(safe_low), high = _mm256_set1_pd(safe_high);
  __m256d inside = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  std::size_t x = 0;
  for (; x + 4 <= count; x += 4) {
    const __m256d size = _mm256_and_pd(_mm256_loadu_pd(values + x), magnitude);
    inside = _mm256_and_pd(inside, _mm256_and_pd(_mm256_cmp_pd(size, low, _CMP_GE_OQ),
                                                 _mm256_cmp_pd(size, high, _CMP_LE_OQ)));
  }
  bool safe = _mm256_movemask_pd(inside) == 0xf;
  for (; x < count; ++x) safe &= in_safe_range(values[x]);
  return safe;
}

bool detect_vector_path() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

const bool vector_path = detect_vector_path();

#else
constexpr bool vector_path = false;

#endif

bool is_power_of_two(double value) {
  int exponent;
  return std::frexp(std::fabs(value), &exponent) == 0.5;
}

}  // namespace

bool vector_update_available() { return vector_path; }

std::size_t list_cells(const double* row, int from, int to, int* cols, double* values,
                       std::size_t count) {
#if FLOW_VECTOR_PATH
  if (vector_path) return list_vector(row, from, to, cols, values, count);
#endif
  // Every cell is written at the end of the list, which grows only by the
  // nonzero ones: no branch for the processor to mispredict at each of them.
  for (int j = from; j < to; ++j) {
    cols[count] = j;
    values[count] = row[j];
    count += row[j] != 0;
  }
  return count;
}

void prepare_pivot_row(pivot_data& row, double divisor) {
  row.divisor = divisor;
  row.power_of_two = is_power_of_two(divisor);
#if FLOW_VECTOR_PATH
  row.vector_safe =
      vector_path && in_safe_range(divisor) && all_in_safe_range(row.values, row.count);
#else
  row.vector_safe = false;
#endif
}

void update_by_pivot_wide(double* row, double factor, const pivot_data& pivot) {
  const int* cols = pivot.cols;
  const double* values = pivot.values;
  const std::size_t count = pivot.count;
  const wide wide_factor = factor;
  if (pivot.power_of_two) {
    // Dividing by a power of two is exact, so multiplying by its inverse
    // gives the same result bit for bit (1 and -1 need no multiplication).
    const wide scale = 1 / static_cast<wide>(pivot.divisor);
    if (scale == 1) {
      for (std::size_t x = 0; x < count; ++x) {
        double& cell = row[cols[x]];
        cell = static_cast<double>(cell - values[x] * wide_factor);
      }
    } else {
      for (std::size_t x = 0; x < count; ++x) {
        double& cell = row[cols[x]];
        cell = static_cast<double>(cell - values[x] * wide_factor * scale);
      }
    }
    return;
  }
  const wide divisor = pivot.divisor;
  for (std::size_t x = 0; x < count; ++x) {
    double& cell = row[cols[x]];
    cell = wide_cell(cell, values[x], wide_factor, divisor);
  }
}

void divide_pivot_row(double* row, const pivot_data& pivot) {
  const int* cols = pivot.cols;
  const double* values = pivot.values;
  const std::size_t count = pivot.count;
#if FLOW_VECTOR_PATH
  if (pivot.vector_safe && !pivot.power_of_two) {
    divide_vector(row, pivot);
    return;
  }
#endif
  if (pivot.power_of_two) {
    const wide scale = 1 / static_cast<wide>(pivot.divisor);
    for (std::size_t x = 0; x < count; ++x) row[cols[x]] = static_cast<double>(values[x] * scale);
    return;
  }
  const wide divisor = pivot.divisor;
  for (std::size_t x = 0; x < count; ++x) row[cols[x]] = static_cast<double>(values[x] / divisor);
}

bool update_by_pivot_vector(double* row, double factor, const pivot_data& pivot, bool listed) {
#if FLOW_VECTOR_PATH
  if (pivot.vector_safe && in_safe_range(factor)) {
    if (listed) {
      update_vector<true>(row, factor, pivot);
    } else {
      update_vector<false>(row, factor, pivot);
    }
    return true;
  }
#endif
  update_by_pivot_wide(row, factor, pivot);
  return false;
}

namespace {

// The measures of path_choice (row_update.h).
constexpr unsigned probe_lanes = 1024;
constexpr unsigned most_left = 8;
constexpr unsigned few_left = 64;
constexpr std::size_t wide_stretch = 32 * 1024;

}  // namespace

void update_by_pivot(double* row, double factor, const pivot_data& pivot,
                     [[maybe_unused]] path_choice& choice) {
#if FLOW_VECTOR_PATH
  // Dividing by a power of two is scaling: wide needs no division then.
  if (pivot.vector_safe && !pivot.power_of_two && pivot.count >= 8 && in_safe_range(factor)) {
    if (choice.wide_cells == 0) {
      choice.left += choice.listed ? update_vector<true>(row, factor, pivot)
                                   : update_vector<false>(row, factor, pivot);
      choice.lanes += static_cast<unsigned>(pivot.count / 8 * 4);
      if (choice.lanes >= probe_lanes) {
        if (choice.left * most_left > choice.lanes) choice.wide_cells = wide_stretch;
        choice.listed = choice.left * few_left > choice.lanes;
        choice.lanes = choice.left = 0;
      }
      return;
    }
    choice.wide_cells -= std::min(choice.wide_cells, pivot.count);
  }
#endif
  update_by_pivot_wide(row, factor, pivot);
}

}  // namespace flow
