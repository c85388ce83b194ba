// Numbers of a graph file as the exact decimals they are written as.
//
// A graph file writes its numbers in decimal text; a double holds 0.1 only
// approximately, but 0.1 is exactly 1 x 10^-1. The network method reads every
// number as mantissa x 10^exponent, scales each kind of number by the power of
// ten that makes all of them whole, and solves in integers, so that data in
// tenths give results exact to the tenth. A number of more significant digits
// than a 64-bit mantissa holds keeps them all, in a side table of its column,
// and so does a hexadecimal one (a double is a finite decimal).
#pragma once

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace flow {

// A number of a column whose mantissa does not hold it: its index and its
// exact value, sign x digits x 10^exponent, digits without leading or
// trailing zeros.
struct wide_decimal {
  std::size_t index;
  bool negative;
  std::string digits;
  std::int32_t exponent;
};

// mantissa x 10^exponent, the mantissa without trailing zeros (a zero has
// exponent 0). inexact is set when the text had more significant digits than
// the mantissa holds (the mantissa keeps the first 18, the exponent the place
// of the last of them) or was hexadecimal of as many (then the mantissa holds
// the first 18 digits of its double); wide_value then gives the exact value.
// Sixteen bytes, as many as a double and its exponent: the exact digits of
// the rare wide numbers wait in a ring of slots of the reading thread until
// a column takes them.
struct decimal {
  std::int64_t mantissa = 0;
  std::int32_t exponent = 0;
  bool inexact = false;
  std::uint16_t wide_slot = 0;  // when inexact, the slot of its exact value
};

// The slots of the ring: an inexact decimal keeps its exact value while fewer
// than this many other inexact decimals have been read after it.
inline constexpr int wide_slots = 4096;

// The exact value of an inexact decimal (its index 0).
const wide_decimal& wide_value(const decimal& number);

// The value of text, which must be a finite number as the "%lf" conversion
// takes it (text_file::scan_double's token): an optional sign, decimal digits
// with an optional point and exponent, or a hexadecimal number; value is the
// double that the conversion gave, used for a hexadecimal text only.
decimal parse_decimal(std::string_view text, double value);

// The same from an integer.
decimal integer_decimal(long long value);

// The double nearest to number when a single multiplication or division of
// doubles gives it (|mantissa| <= 2^53, |exponent| <= 22); false otherwise.
bool quick_double(const decimal& number, double& value);

// The numbers of one column of the file (the capacities, say), in file order:
// mantissas and exponents kept apart, twelve bytes a number (eight while
// every number is an integer, below: no exponents then). Each number also
// gives the double that the file's text was read as: the one nearest to the
// decimal where a single operation on doubles gives it exactly (a mantissa of
// at most 2^53 and a power of ten of at most 10^22), otherwise, and wherever
// that double is not the one read (a negative zero, a hexadecimal text, more
// digits than the mantissa holds), the double read, kept in a side table.
class decimal_column {
 public:
  void reserve(std::size_t size);
  // Appends number, read as the double value.
  void push_back(const decimal& number, double value) {
    if (std::int64_t integer; whole_ && as_integer(number, integer)) {
      append_whole(integer);
    } else {
      append(number);
    }
    // The common case inline: a whole number that a double holds, whose
    // double is then the decimal's product, exactly.
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::int64_t exact = std::int64_t{1} << 53;
    if (number.exponent >= 0 && number.exponent < 16 && !number.inexact &&
        number.mantissa >= -exact && number.mantissa <= exact &&
        std::bit_cast<std::uint64_t>(static_cast<double>(number.mantissa) *
                                     powers[number.exponent]) ==
            std::bit_cast<std::uint64_t>(value)) {
      return;
    }
    check_double(number, value);
  }
  // The same for an integer of a DIMACS file, whose double is value's.
  //
  // While every number of the column is an integer of 64 bits, each is its
  // own mantissa (exponent 0, trailing zeros kept) and no exponents are
  // stored: the integers are then the column's numbers as they stand.
  void push_back(long long value) {
    if (whole_) {
      append_whole(value);
    } else {
      append_exact(integer_decimal(value));  // never inexact
    }
    // Up to 2^53 the decimal of an integer gives its double exactly.
    constexpr long long exact = 1LL << 53;
    if (value < -exact || value > exact) keep_double(static_cast<double>(value));
  }
  std::size_t size() const { return mantissas_.size(); }
  bool empty() const { return mantissas_.empty(); }
  // The k-th number is mantissa(k) x 10^exponent(k).
  std::int64_t mantissa(std::size_t k) const { return mantissas_[k]; }
  int exponent(std::size_t k) const { return whole_ ? 0 : exponents_[k]; }
  // Whether every number is an integer held as its own mantissa: then
  // integers() gives them all.
  bool whole() const { return whole_; }
  const std::vector<std::int64_t>& integers() const { return mantissas_; }
  // The k-th number as the double it was read as, bit for bit.
  double as_double(std::size_t k) const;
  // Whether some number's mantissa does not hold it (wide gives its value).
  bool inexact() const { return !wide_.empty(); }
  // The exact value of the k-th number when its mantissa does not hold it;
  // null otherwise.
  const wide_decimal* wide(std::size_t k) const;
  // The decimal places that make every number of the column whole, exactly:
  // the largest -exponent, 0 at least.
  int places() const { return places_; }
  // The largest exponent of a nonzero number (INT32_MIN when there is none).
  int largest_exponent() const { return largest_; }
  void clear();

 private:
  // A number whose double the decimal does not give: its index and the double.
  struct read_double {
    std::size_t index;
    double value;
  };

  void append_exact(const decimal& number) {
    if (whole_) leave_whole();
    mantissas_.push_back(number.mantissa);
    exponents_.push_back(number.exponent);
    if (number.mantissa != 0) {
      if (-number.exponent > places_) places_ = -number.exponent;
      if (number.exponent > largest_) largest_ = number.exponent;
    }
  }
  // The integer that number is, when 64 bits hold it.
  static bool as_integer(const decimal& number, std::int64_t& integer) {
    static constexpr std::int64_t powers[] = {1,
                                              10,
                                              100,
                                              1'000,
                                              10'000,
                                              100'000,
                                              1'000'000,
                                              10'000'000,
                                              100'000'000,
                                              1'000'000'000,
                                              10'000'000'000,
                                              100'000'000'000,
                                              1'000'000'000'000,
                                              10'000'000'000'000,
                                              100'000'000'000'000,
                                              1'000'000'000'000'000,
                                              10'000'000'000'000'000,
                                              100'000'000'000'000'000,
                                              1'000'000'000'000'000'000};
    return !number.inexact && number.exponent >= 0 && number.exponent <= 18 &&
           !__builtin_mul_overflow(number.mantissa, powers[number.exponent], &integer);
  }
  void append_whole(std::int64_t integer) {
    mantissas_.push_back(integer);
    if (integer != 0 && largest_ < 0) largest_ = 0;
  }
  void append(const decimal& number) {
    append_exact(number);
    if (number.inexact) keep_wide(number);
  }
  // Stores the exponents of the integers held so far, all 0.
  void leave_whole();
  // Keeps the exact value of the number just appended; its places count.
  void keep_wide(const decimal& number);
  void keep_double(double value) { doubles_.push_back({mantissas_.size() - 1, value}); }
  // Keeps value for the last number unless the decimal gives it.
  void check_double(const decimal& number, double value);

  std::vector<std::int64_t> mantissas_;
  std::vector<std::int32_t> exponents_;
  std::vector<read_double> doubles_;  // by index
  std::vector<wide_decimal> wide_;    // by index
  int places_ = 0;
  int largest_ = INT32_MIN;
  bool whole_ = true;  // exponents_ not stored: every exponent is 0
};

}  // namespace flow
