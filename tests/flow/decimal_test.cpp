// The exact decimals of a graph file's numbers: the mantissa without
// trailing zeros, the exponent, the places that make a column whole, and the
// double each number was read as.
#include "flow/input/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace flow {

namespace {

struct decimal_case {
  const char* text;
  long long mantissa;
  int exponent;
  bool inexact;
};

TEST(Decimal, TextAsMantissaAndExponent) {
  const decimal_case cases[] = {
      {"0", 0, 0, false},
      {"-0.000", 0, 0, false},
      {"+12", 12, 0, false},
      {"0.1", 1, -1, false},
      {"-2.50", -25, -1, false},
      {"1500", 15, 2, false},
      {".05", 5, -2, false},
      {"7.", 7, 0, false},
      {"1e3", 1, 3, false},
      {"1.25E-2", 125, -4, false},
      {"0.0e999999999999", 0, 0, false},
      // 18 significant digits fit; the 19th and later are dropped, their
      // place kept, and the number marked as rounded unless they are zeros.
      {"123456789012345678", 123456789012345678, 0, false},
      {"1234567890123456789", 123456789012345678, 1, true},
      {"1234567890123456780000", 123456789012345678, 4, false},
      {"0.1234567890123456789", 123456789012345678, -18, true},
  };
  for (const decimal_case& c : cases) {
    const decimal d = parse_decimal(c.text, std::strtod(c.text, nullptr));
    EXPECT_EQ(d.mantissa, c.mantissa) << c.text;
    EXPECT_EQ(d.exponent, c.exponent) << c.text;
    EXPECT_EQ(d.inexact, c.inexact) << c.text;
  }
}

TEST(Decimal, HexadecimalTakesTheDigitsOfItsDouble) {
  const decimal d = parse_decimal("0x1.8p1", 3.0);
  EXPECT_EQ(d.mantissa, 3);
  EXPECT_EQ(d.exponent, 0);
  EXPECT_TRUE(d.inexact);
}

TEST(Decimal, IntegersOfNineteenDigitsKeepTheirValueOrSayTheyCannot) {
  EXPECT_EQ(integer_decimal(-40).mantissa, -4);
  EXPECT_EQ(integer_decimal(-40).exponent, 1);
  const decimal big = integer_decimal(9223372036854775807LL);
  // 9223372036854775800: the last digit dropped, and the zero before it.
  EXPECT_EQ(big.mantissa, 92233720368547758LL);
  EXPECT_EQ(big.exponent, 2);
  EXPECT_TRUE(big.inexact);
  EXPECT_TRUE(integer_decimal(-9223372036854775807LL - 1).inexact);
  EXPECT_FALSE(integer_decimal(1000000000000000000LL).inexact);
}

TEST(Decimal, ColumnPlacesAreThoseOfItsFinestNumber) {
  decimal_column column;
  EXPECT_EQ(column.places(), 0);
  for (const char* text : {"3", "0.25", "1e4", "0", "-0.1"}) {
    const double value = std::strtod(text, nullptr);
    column.push_back(parse_decimal(text, value), value);
  }
  EXPECT_EQ(column.places(), 2);
  EXPECT_EQ(column.largest_exponent(), 4);
  EXPECT_FALSE(column.inexact());
  EXPECT_EQ(column.size(), 5u);
  EXPECT_EQ(column.mantissa(1), 25);
  EXPECT_EQ(column.exponent(1), -2);
}

// Texts whose double the decimal gives, and texts whose double it cannot
// give (a negative zero, hexadecimal digits, more digits than the mantissa
// holds, powers of ten beyond 10^22, mantissas beyond 2^53): each column
// gives back strtod's double, bit for bit.
TEST(Decimal, ColumnGivesTheDoubleOfEachTextBitForBit) {
  const char* const texts[] = {
      "0",
      "-0",
      "-0.0",
      "+0e5",
      "1",
      "-7",
      "0.1",
      "0.3",
      "-2.50",
      "1e22",
      "1e23",
      "1e-22",
      "1e-23",
      "123.456e-5",
      "9007199254740992",
      "9007199254740993",
      "-9007199254740993",
      "0.30000000000000004",
      "1234567890123456789",
      "0.1234567890123456789",
      "100000000000000000000000",
      "4.9e-324",
      "2.2250738585072014e-308",
      "1.7976931348623157e308",
      "1e-400",
      "0x1.8p1",
      "-0x1p-1074",
      "0x0p0",
      "-0x0p0",
      "3.000000000000000000000001",
      "8.98846567431158e307",
      "123456789012345678",
      "5e-1",
      "7.",
  };
  decimal_column column;
  for (const char* text : texts) {
    const double value = std::strtod(text, nullptr);
    column.push_back(parse_decimal(text, value), value);
  }
  for (std::size_t k = 0; k < column.size(); ++k) {
    const double expected = std::strtod(texts[k], nullptr);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(column.as_double(k)),
              std::bit_cast<std::uint64_t>(expected))
        << texts[k];
  }
}

TEST(Decimal, ColumnGivesTheDoubleOfEachIntegerBitForBit) {
  const long long integers[] = {0,
                                -1,
                                1500,
                                9007199254740992LL,
                                -9007199254740992LL,
                                9007199254740993LL,
                                -9007199254740995LL,
                                1234567890123456789LL,
                                9223372036854775807LL,
                                -9223372036854775807LL - 1};
  decimal_column column;
  for (long long value : integers) column.push_back(value);
  for (std::size_t k = 0; k < column.size(); ++k) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(column.as_double(k)),
              std::bit_cast<std::uint64_t>(static_cast<double>(integers[k])))
        << integers[k];
  }
}

}  // namespace

}  // namespace flow
