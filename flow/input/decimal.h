// Numbers of a graph file as the exact decimals they are written as.
//
// A graph file writes its numbers in decimal text; a double holds 0.1 only
// approximately, but 0.1 is exactly 1 x 10^-1. The network method reads every
// number as mantissa x 10^exponent, scales each kind of number by the power of
// ten that makes all of them whole, and solves in integers, so that data in
// tenths give results exact to the tenth.
#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>

namespace flow {

// mantissa x 10^exponent, the mantissa without trailing zeros (a zero has
// exponent 0). inexact is set when the text had more significant digits than
// the mantissa holds (the rest are dropped, as a long double would round them)
// or was hexadecimal (then the digits are those of its double, to 17 places).
struct decimal {
  std::int64_t mantissa = 0;
  std::int32_t exponent = 0;
  bool inexact = false;
};

// The value of text, which must be a finite number as the "%lf" conversion
// takes it (text_file::scan_double's token): an optional sign, decimal digits
// with an optional point and exponent, or a hexadecimal number; value is the
// double that the conversion gave, used for a hexadecimal text only.
decimal parse_decimal(std::string_view text, double value);

// The same from an integer.
decimal integer_decimal(long long value);

// The numbers of one column of the file (the capacities, say), in file order:
// mantissas and exponents kept apart, twelve bytes a number.
class decimal_column {
 public:
  void reserve(std::size_t size);
  void push_back(const decimal& number);
  std::size_t size() const { return mantissas_.size(); }
  bool empty() const { return mantissas_.empty(); }
  std::int64_t mantissa(std::size_t k) const { return mantissas_[k]; }
  int exponent(std::size_t k) const { return exponents_[k]; }
  // Whether some number was rounded when read.
  bool inexact() const { return inexact_; }
  // The decimal places that make every number of the column whole: the
  // largest -exponent, 0 at least.
  int places() const { return places_; }
  // The largest exponent of a nonzero number (INT32_MIN when there is none).
  int largest_exponent() const { return largest_; }
  void clear();

 private:
  std::vector<std::int64_t> mantissas_;
  std::vector<std::int32_t> exponents_;
  bool inexact_ = false;
  int places_ = 0;
  int largest_ = INT32_MIN;
};

}  // namespace flow
