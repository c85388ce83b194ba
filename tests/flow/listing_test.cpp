// The "%.3lf" formatter of the dumps and the listing.
#include "flow/dense/listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace flow {

namespace {

std::string format(double value) {
  char text[400];
  std::size_t length = format_3(value, text, sizeof text);
  return std::string(text, length);
}

std::string c_format(double value) {
  char text[400];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

TEST(FlowListing, ZerosAndRounding) {
  EXPECT_EQ(format(0.0), "0.000");
  EXPECT_EQ(format(-0.0), "0.000");      // a negative zero has no sign
  EXPECT_EQ(format(-0.0004), "-0.000");  // a value below zero keeps it
  EXPECT_EQ(format(-9.0), "-9.000");
  EXPECT_EQ(format(0.1), "0.100");
  EXPECT_EQ(format(0.0625), "0.062");  // an exact tie
  EXPECT_EQ(format(2.0005), c_format(2.0005));
  EXPECT_EQ(format(123456789012345.0), "123456789012345.000");
  EXPECT_EQ(format(-1e15), "-1000000000000000.000");
  EXPECT_EQ(format(1e300), c_format(1e300));
}

TEST(FlowListing, SameTextAsTheCLibrary) {
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-12, 20);
  for (int k = 0; k < 20000; ++k) {
    double value = std::ldexp(unit(gen), exponent(gen));
    if (k % 3 == 0) value = std::round(value);
    ASSERT_EQ(format(value), c_format(value == 0 ? 0.0 : value)) << value;
  }
}

// The cost is printed from the long double it is summed in: a double would
// round 52911455604.0495024 to 52911455604.04950237 and print .049.
TEST(FlowListing, LongDoublesKeepTheirOwnRounding) {
  auto format_wide = [](long double value) {
    char text[400];
    std::size_t length = format_3(value, text, sizeof text);
    return std::string(text, length);
  };
  EXPECT_EQ(format_wide(52911455604.0L + 0.04950237274169921875L), "52911455604.050");
  EXPECT_EQ(format(static_cast<double>(52911455604.0L + 0.04950237274169921875L)),
            "52911455604.049");
  EXPECT_EQ(format_wide(-0.0L), "0.000");
  EXPECT_EQ(format_wide(-0.0004L), "-0.000");
  EXPECT_EQ(format_wide(static_cast<long double>(1e300)), c_format(1e300));  // a double as it is
}

}  // namespace flow
