// The vector form of a row update against the wide expression, bit for bit.
#include "flow/dense/row_update.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace flow {

namespace {

std::uint64_t bits(double value) {
  std::uint64_t b;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

// A double with a random 53-bit mantissa and an exponent in [-span, span].
double any_double(std::mt19937_64& gen, int span) {
  std::uniform_int_distribution<int> exponent(-span, span);
  const double mantissa = 1.0 + static_cast<double>(gen() >> 12) * 0x1p-52;
  return std::ldexp(gen() & 1 ? mantissa : -mantissa, exponent(gen));
}

// Cells of the kinds a flow tableau holds: small integers, tenths and the
// noise that pivots leave.
double tableau_like(std::mt19937_64& gen) {
  switch (gen() % 6) {
    case 0:
      return static_cast<double>(static_cast<int>(gen() % 21) - 10);
    case 1:
      return static_cast<double>(static_cast<int>(gen() % 21) - 10) * 0.1;
    case 2:
      return 1.0 / static_cast<double>(gen() % 9 + 1);
    case 3:
      return any_double(gen, 60) * 1e-9;
    case 4:
      return 0.0;
    default:
      return any_double(gen, 8);
  }
}

// The double nearest x - b a / p as the vector form estimates it, before it
// decides whether the estimate can be trusted.
double double_double_nearest(double x, double b, double a, double p) {
  const double r = 1.0 / p;
  const double t_hi = a * b;
  const double t_lo = std::fma(a, b, -t_hi);
  const double q_hi = t_hi * r;
  const double q_lo = (std::fma(-q_hi, p, t_hi) + t_lo) * r;
  const double s_hi = x - q_hi;
  const double back = s_hi - x;
  const double s_lo = (x - (s_hi - back)) - (q_hi + back);
  return s_hi + (s_lo - q_lo);
}

struct row_case {
  std::vector<int> cols;
  std::vector<double> values;
  std::vector<double> cells;
  double factor = 0;
  double divisor = 0;
};

// A row of `width` cells and a pivot row nonzero in about half of them.
row_case make_case(std::mt19937_64& gen, int width, const std::function<double()>& value) {
  row_case c;
  c.cells.resize(static_cast<std::size_t>(width));
  for (double& cell : c.cells) cell = value();
  for (int j = 0; j < width; ++j) {
    if (gen() % 2) {
      double v = value();
      if (v == 0) v = 1;
      c.cols.push_back(j);
      c.values.push_back(v);
    }
  }
  do c.factor = value();
  while (c.factor == 0);
  do c.divisor = value();
  while (c.divisor == 0);
  return c;
}

void expect_same_as_wide(row_case c, const std::string& what, path_choice& path) {
  pivot_data pivot{c.cols.data(), c.values.data(), c.cols.size(), 0, false, false};
  prepare_pivot_row(pivot, c.divisor);
  std::vector<double> reference = c.cells;
  update_by_pivot_wide(reference.data(), c.factor, pivot);
  // The vector form wherever the values allow it, with the lanes it leaves
  // to wide computed at once and listed for later, and the update as the
  // program makes it (any form, as the recent rows of path chose).
  std::vector<double> listed = c.cells;
  std::vector<double> chosen = c.cells;
  update_by_pivot_vector(c.cells.data(), c.factor, pivot);
  update_by_pivot_vector(listed.data(), c.factor, pivot, true);
  update_by_pivot(chosen.data(), c.factor, pivot, path);
  for (std::size_t j = 0; j < c.cells.size(); ++j) {
    ASSERT_EQ(bits(c.cells[j]), bits(reference[j]))
        << what << ": cell " << j << " got " << c.cells[j] << " expected " << reference[j];
    ASSERT_EQ(bits(listed[j]), bits(reference[j])) << what << ": cell " << j << " listed";
    ASSERT_EQ(bits(chosen[j]), bits(reference[j])) << what << ": cell " << j << " as chosen";
  }
}

}  // namespace

TEST(FlowRowUpdate, VectorFormGivesTheWideResultBitForBit) {
  path_choice path;  // one thread's, kept from row to row
  if (!vector_update_available())
    GTEST_SKIP() << "no AVX2/FMA on this processor: only the wide form runs";
  std::mt19937_64 gen(11);
  const std::function<double()> kinds[] = {
      [&] { return any_double(gen, 4); },   // random mantissas, nearby sizes
      [&] { return any_double(gen, 40); },  // and far apart ones
      [&] { return tableau_like(gen); },
      [&] { return any_double(gen, 330); },  // partly outside the vector range
      [&] {  // now and then a value no cell of a sound tableau holds
        static const double odd[] = {INFINITY, -INFINITY, NAN, DBL_MAX, -DBL_MIN, 0x1p-1070, -0.0};
        return gen() % 8 == 0 ? odd[gen() % 7] : any_double(gen, 6);
      },
  };
  for (int kind = 0; kind < 5; ++kind) {
    for (int round = 0; round < 2000; ++round) {
      expect_same_as_wide(make_case(gen, 1 + round % 67, kinds[kind]),
                          "kind " + std::to_string(kind) + " round " + std::to_string(round), path);
    }
  }
}

TEST(FlowRowUpdate, CancellationAndExactResultsAreLeftToNoRounding) {
  path_choice path;  // one thread's, kept from row to row
  if (!vector_update_available())
    GTEST_SKIP() << "no AVX2/FMA on this processor: only the wide form runs";
  std::mt19937_64 gen(5);
  for (int round = 0; round < 3000; ++round) {
    row_case c = make_case(gen, 40, [&] { return tableau_like(gen); });
    // Cells equal, or a few units away from, the quotient they lose: the
    // difference cancels to zero or to rounding noise.
    for (std::size_t x = 0; x < c.cols.size(); ++x) {
      const double quotient = c.values[x] * c.factor / c.divisor;
      const int shift = static_cast<int>(gen() % 7) - 3;
      double cell = quotient;
      for (int k = 0; k < std::abs(shift); ++k)
        cell = std::nextafter(cell, shift > 0 ? INFINITY : -INFINITY);
      c.cells[static_cast<std::size_t>(c.cols[x])] = cell;
    }
    expect_same_as_wide(c, "round " + std::to_string(round), path);
  }
  // A long row whose cells nearly all cancel: the vector form leaves most
  // of its lanes to wide, more than its list holds at once.
  {
    row_case c;
    c.factor = 0.3;
    c.divisor = 0.7;
    for (int j = 0; j < 6000; ++j) {
      const double value = tableau_like(gen);
      if (value == 0) continue;
      c.cols.push_back(static_cast<int>(c.cells.size()));
      c.values.push_back(value);
      const double quotient = value * c.factor / c.divisor;
      c.cells.push_back(j % 5 == 0 ? tableau_like(gen) : std::nextafter(quotient, INFINITY));
    }
    expect_same_as_wide(c, "long cancelling row", path);
  }
  // The hard cells: those where the double nearest a double-double
  // estimate of the exact value is not the wide result, because the exact
  // value lies next to a midpoint between two doubles. Half of the rows
  // look for them among results next to the midpoint below a power of two,
  // where the gap to the next double down is half the gap up.
  for (int round = 0; round < 40; ++round) {
    const bool near_power = round % 2 == 1;
    row_case c;
    c.factor = any_double(gen, 4);
    c.divisor = any_double(gen, 4);
    for (int tries = 0; tries < 100000 && c.cols.size() < 100; ++tries) {
      const double value = any_double(gen, 4);
      const double quotient = static_cast<double>(value * static_cast<wide>(c.factor) / c.divisor);
      int exponent;
      std::frexp(quotient, &exponent);
      const double cell =
          near_power ? quotient + std::copysign(std::ldexp(1.0 - 0x1p-54, exponent - 2), quotient)
                     : quotient * any_double(gen, 2);
      if (double_double_nearest(cell, value, c.factor, c.divisor) ==
          static_cast<double>(cell - value * static_cast<wide>(c.factor) / c.divisor)) {
        continue;
      }
      c.cols.push_back(static_cast<int>(c.cells.size()));
      c.values.push_back(value);
      c.cells.push_back(cell);
    }
    ASSERT_GE(c.cols.size(), 3u) << "round " << round;
    expect_same_as_wide(c, "hard round " + std::to_string(round), path);
  }
  // Powers of two as pivot cells, signed zeros as cells.
  for (double divisor : {1.0, -1.0, 0.5, -8.0, 0x1p-40}) {
    row_case c = make_case(gen, 64, [&] { return tableau_like(gen); });
    c.divisor = divisor;
    for (std::size_t j = 0; j < c.cells.size(); j += 3) c.cells[j] = -0.0;
    expect_same_as_wide(c, "divisor " + std::to_string(divisor), path);
  }
}

TEST(FlowRowUpdate, ResultsJustBelowAPowerOfTwo) {
  if (!vector_update_available())
    GTEST_SKIP() << "no AVX2/FMA on this processor: only the wide form runs";
  // Cells whose exact result lies nearest a power of two 2^k, while the wide
  // result is the double just below it: between 2^k - ulp/4 and 2^k the gap
  // below 2^k is half the gap above. Found by a search in 128-bit
  // arithmetic. Columns: cell, pivot-row value, factor, pivot cell, result.
  struct hard_cell {
    double cell, value, factor, divisor, result;
  };
  const hard_cell cases[] = {
      {0x1.2fb7469e7e326p-1, 0x1.fda793ed1cf47p-1, 0x1.69c8504cf6184p+0, 0x1.8096b9afe269fp+1,
       0x1.fffffffffffffp-4},
      {-0x1.189771a8f2fb9p-7, -0x1.5808bced07cbp-2, 0x1.15a64db3429a7p-2, 0x1.b904cce2f3962p+3,
       -0x1.fffffffffffffp-10},
      {0x1.03f6b81150fc3p+4, -0x1.cd4c0fdbae27ap+4, -0x1.5b7dd9629c651p-4, 0x1.98ff09e0fb0f2p-3,
       0x1.fffffffffffffp+1},
      {0x1.fa7d2df34b485p-6, -0x1.6fd97fc40309ep+0, 0x1.c16e2983ec0e5p-3, -0x1.b4cbf95d04de1p+3,
       0x1.fffffffffffffp-8},
      {0x1.3bbda9d969465p+5, -0x1.90b7eb4af2967p+4, -0x1.b4445e4cca12dp+3, 0x1.5b38fe1c6148p+3,
       0x1.fffffffffffffp+2},
      {-0x1.30c5c981f65e6p+12, -0x1.44a1bf1fa62d9p+4, -0x1.bb00e378e1331p+4, -0x1.2aa628b1f8b63p-3,
       -0x1.fffffffffffffp+9},
  };
  for (const hard_cell& h : cases) {
    // Eight of the same cell: four go to the vector unit, four to wide.
    row_case c;
    for (int j = 0; j < 8; ++j) {
      c.cols.push_back(j);
      c.values.push_back(h.value);
      c.cells.push_back(h.cell);
    }
    c.factor = h.factor;
    c.divisor = h.divisor;
    pivot_data pivot{c.cols.data(), c.values.data(), c.cols.size(), 0, false, false};
    prepare_pivot_row(pivot, c.divisor);
    ASSERT_TRUE(update_by_pivot_vector(c.cells.data(), c.factor, pivot));
    for (double result : c.cells)
      EXPECT_EQ(bits(result), bits(h.result)) << std::hexfloat << h.cell;
  }
}

TEST(FlowRowUpdate, PivotRowQuotientsAreTheWideOnes) {
  std::mt19937_64 gen(17);
  const std::function<double()> kinds[] = {
      [&] { return any_double(gen, 4); },
      [&] { return tableau_like(gen); },
      [&] { return any_double(gen, 330); },
  };
  for (int kind = 0; kind < 3; ++kind) {
    for (int round = 0; round < 2000; ++round) {
      row_case c = make_case(gen, 1 + round % 67, kinds[kind]);
      if (round % 5 == 0) c.divisor = std::ldexp(1.0, static_cast<int>(gen() % 9) - 4);
      pivot_data pivot{c.cols.data(), c.values.data(), c.cols.size(), 0, false, false};
      prepare_pivot_row(pivot, c.divisor);
      divide_pivot_row(c.cells.data(), pivot);
      for (std::size_t x = 0; x < c.cols.size(); ++x) {
        const double expected = static_cast<double>(c.values[x] / static_cast<wide>(c.divisor));
        ASSERT_EQ(bits(c.cells[static_cast<std::size_t>(c.cols[x])]), bits(expected))
            << "kind " << kind << " round " << round << " value " << std::hexfloat << c.values[x]
            << " divisor " << c.divisor;
      }
    }
  }
  // The quotients that the two roundings move off the double nearest the
  // exact one (the wide quotient falls on a midpoint between two doubles and
  // goes to the even one), of either sign, found by a search.
  for (int round = 0; round < 20; ++round) {
    row_case c;
    c.divisor = any_double(gen, 3);
    for (int tries = 0; tries < 1000000 && c.cols.size() < 64; ++tries) {
      const double value = any_double(gen, 3);
      if (static_cast<double>(value / static_cast<wide>(c.divisor)) == value / c.divisor) continue;
      c.cols.push_back(static_cast<int>(c.cells.size()));
      c.values.push_back(value);
      c.cells.push_back(0.0);
    }
    ASSERT_GE(c.cols.size(), 8u) << "round " << round;
    pivot_data pivot{c.cols.data(), c.values.data(), c.cols.size(), 0, false, false};
    prepare_pivot_row(pivot, c.divisor);
    divide_pivot_row(c.cells.data(), pivot);
    for (std::size_t x = 0; x < c.cols.size(); ++x) {
      ASSERT_EQ(bits(c.cells[x]),
                bits(static_cast<double>(c.values[x] / static_cast<wide>(c.divisor))))
          << "double rounding round " << round << " value " << std::hexfloat << c.values[x]
          << " divisor " << c.divisor;
    }
  }
}

TEST(FlowRowUpdate, ListingKeepsEveryNonzeroCellInOrder) {
  std::mt19937_64 gen(29);
  const double odd[] = {0.0, -0.0, 0.0, 1.0, -2.5, NAN, 0x1p-1070, INFINITY};
  for (int round = 0; round < 500; ++round) {
    const int width = 1 + round % 41;
    std::vector<double> row(static_cast<std::size_t>(width));
    for (double& cell : row) cell = odd[gen() % 8];
    const int from = round % 3 == 0 ? 0 : static_cast<int>(gen() % static_cast<unsigned>(width));
    std::vector<int> cols(static_cast<std::size_t>(width) + 4, -1);
    std::vector<double> values(static_cast<std::size_t>(width) + 4);
    cols[0] = 99;  // an entry before the start is kept
    const std::size_t count = list_cells(row.data(), from, width, cols.data(), values.data(), 1);
    std::size_t expected = 1;
    for (int j = from; j < width; ++j) {
      if (row[static_cast<std::size_t>(j)] == 0) continue;
      ASSERT_LT(expected, count) << "round " << round;
      EXPECT_EQ(cols[expected], j) << "round " << round;
      EXPECT_EQ(bits(values[expected]), bits(row[static_cast<std::size_t>(j)]))
          << "round " << round;
      ++expected;
    }
    EXPECT_EQ(count, expected) << "round " << round;
    EXPECT_EQ(cols[0], 99);
  }
}

}  // namespace flow
