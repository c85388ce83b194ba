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

// A number whose mantissa cannot hold it keeps every significant digit and
// the place of the last one: decimal texts of many digits, and hexadecimal
// ones, whose double is a finite decimal.
TEST(Decimal, WideNumbersKeepEveryDigit) {
  struct wide_case {
    const char* text;
    double value;
    const char* digits;
    int exponent;
  };
  const wide_case cases[] = {
      {"1234567890123456789", 0, "1234567890123456789", 0},
      {"-0.1234567890123456789", 0, "1234567890123456789", -19},
      {"12345678901234567800001e-3", 0, "12345678901234567800001", -3},
      {"9007199254740993.00000000000000000000", 0, "", 0},  // 16 digits and zeros: exact
      {"100000000000000000000000000000000000001", 0, "100000000000000000000000000000000000001", 0},
      {"0x1p-60", 0x1p-60, "867361737988403547205962240695953369140625", -60},
      {"0x1.0000000000001p0", 0x1.0000000000001p0,
       "10000000000000002220446049250313080847263336181640625", -52},
  };
  for (const wide_case& c : cases) {
    const double value = c.value != 0 ? c.value : std::strtod(c.text, nullptr);
    const decimal d = parse_decimal(c.text, value);
    EXPECT_EQ(d.inexact, *c.digits != '\0') << c.text;
    if (d.inexact) {
      EXPECT_EQ(wide_value(d).digits, c.digits) << c.text;
      EXPECT_EQ(wide_value(d).exponent, c.exponent) << c.text;
      EXPECT_EQ(wide_value(d).negative, c.text[0] == '-') << c.text;
    }
    EXPECT_EQ(d.mantissa < 0, c.text[0] == '-') << c.text;
  }
  // A column gives them back by index, and its places are those of their
  // last digits.
  decimal_column column;
  for (const char* text : {"1.5", "-0.1234567890123456789", "2"}) {
    const double value = std::strtod(text, nullptr);
    column.push_back(parse_decimal(text, value), value);
  }
  EXPECT_TRUE(column.inexact());
  EXPECT_EQ(column.wide(0), nullptr);
  ASSERT_NE(column.wide(1), nullptr);
  EXPECT_TRUE(column.wide(1)->negative);
  EXPECT_EQ(column.wide(1)->digits, "1234567890123456789");
  EXPECT_EQ(column.wide(2), nullptr);
  EXPECT_EQ(column.places(), 19);
}

TEST(Decimal, HexadecimalOfFewDigitsIsItsMantissa) {
  const decimal d = parse_decimal("0x1.8p1", 3.0);
  EXPECT_EQ(d.mantissa, 3);
  EXPECT_EQ(d.exponent, 0);
  EXPECT_FALSE(d.inexact);
  const decimal half = parse_decimal("-0x1p-1", -0.5);
  EXPECT_EQ(half.mantissa, -5);
  EXPECT_EQ(half.exponent, -1);
}

TEST(Decimal, EveryIntegerOfSixtyFourBitsIsItsOwnMantissa) {
  EXPECT_EQ(integer_decimal(-40).mantissa, -4);
  EXPECT_EQ(integer_decimal(-40).exponent, 1);
  const decimal big = integer_decimal(9223372036854775807LL);
  EXPECT_EQ(big.mantissa, 9223372036854775807LL);
  EXPECT_EQ(big.exponent, 0);
  EXPECT_FALSE(big.inexact);
  const decimal least = integer_decimal(-9223372036854775807LL - 1);
  EXPECT_EQ(least.mantissa, -9223372036854775807LL - 1);
  EXPECT_FALSE(least.inexact);
  EXPECT_EQ(integer_decimal(1000000000000000000LL).mantissa, 1);
  EXPECT_EQ(integer_decimal(1000000000000000000LL).exponent, 18);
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
