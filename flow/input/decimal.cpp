// Exact decimals of a graph file's numbers.
#include "flow/input/decimal.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <utility>

namespace flow {

namespace {

// Significant digits a mantissa takes: below 10^18, so that it fits 64 bits
// with room for the sign.
constexpr int mantissa_digits = 18;
// Bound on an exponent while it is read: far beyond any scale the integers
// can take, and far from the range of int32 even with the digits added.
constexpr long long exponent_bound = 1'000'000'000;

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

decimal normalised(bool negative, std::int64_t mantissa, long long exponent, bool inexact) {
  decimal number;
  number.inexact = inexact;
  if (mantissa == 0) return number;
  while (mantissa % 10 == 0) {
    mantissa /= 10;
    ++exponent;
  }
  number.mantissa = negative ? -mantissa : mantissa;
  number.exponent =
      static_cast<std::int32_t>(std::clamp(exponent, -exponent_bound, exponent_bound));
  return number;
}

static_assert(sizeof(decimal) == 16, "a decimal takes as much as a double and its exponent");

// The ring of the exact values of the wide numbers read last.
thread_local std::vector<wide_decimal> wide_ring;
thread_local int next_slot = 0;

// The exact digits of a number whose mantissa holds only its first ones:
// those of the mantissa and tail, the last of them standing for 10^exponent.
void keep_digits(decimal& number, std::int64_t mantissa, const std::string& tail,
                 long long exponent) {
  if (wide_ring.empty()) wide_ring.resize(wide_slots);
  wide_decimal& slot = wide_ring[static_cast<std::size_t>(next_slot)];
  slot.index = 0;
  slot.negative = number.mantissa < 0;
  slot.digits = std::to_string(mantissa) + tail;
  std::size_t end = slot.digits.size();
  for (; slot.digits[end - 1] == '0'; --end) ++exponent;
  slot.digits.resize(end);
  slot.exponent = static_cast<std::int32_t>(std::clamp(exponent, -exponent_bound, exponent_bound));
  number.wide_slot = static_cast<std::uint16_t>(next_slot);
  next_slot = (next_slot + 1) % wide_slots;
}

}  // namespace

decimal parse_decimal(std::string_view text, double value) {
  std::size_t k = 0;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  if (text.size() - k >= 2 && text[k] == '0' && (text[k + 1] == 'x' || text[k + 1] == 'X')) {
    // A double is a finite decimal of at most 767 significant digits, which
    // the conversion writes exactly.
    char digits[800];
    std::snprintf(digits, sizeof digits, "%.767e", value);
    return parse_decimal(digits, value);
  }
  std::int64_t mantissa = 0;
  int taken = 0;           // significant digits in the mantissa
  long long exponent = 0;  // of the last digit taken
  long long fraction = 0;  // digits after the point
  bool inexact = false;
  bool point = false;
  std::string tail;  // the digits past those the mantissa holds
  for (; k < text.size() && (is_digit(text[k]) || (text[k] == '.' && !point)); ++k) {
    if (text[k] == '.') {
      point = true;
      continue;
    }
    const int digit = text[k] - '0';
    if (point) ++fraction;
    if (taken < mantissa_digits) {
      if (mantissa != 0 || digit != 0) {
        mantissa = mantissa * 10 + digit;
        ++taken;
      }
      if (point) --exponent;
    } else {
      // A digit past those the mantissa holds: its place kept in the
      // exponent, the digit in the tail.
      if (digit != 0) inexact = true;
      if (!point) ++exponent;
      tail.push_back(text[k]);
    }
  }
  long long written = 0;
  if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
    ++k;
    bool below = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) below = text[k++] == '-';
    for (; k < text.size() && is_digit(text[k]); ++k) {
      if (written < exponent_bound) written = written * 10 + (text[k] - '0');
    }
    if (below) written = -written;
  }
  decimal number = normalised(negative, mantissa, exponent + written, inexact);
  if (inexact) keep_digits(number, mantissa, tail, written - fraction);
  return number;
}

decimal integer_decimal(long long value) {
  // Every integer of 64 bits is its own mantissa.
  if (value == LLONG_MIN) return decimal{LLONG_MIN, 0, false, 0};
  const bool negative = value < 0;
  return normalised(negative, negative ? -value : value, 0, false);
}

bool quick_double(const decimal& number, double& value) {
  // The powers of ten that doubles hold exactly.
  static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::int64_t exact = std::int64_t{1} << 53;
  if (number.mantissa < -exact || number.mantissa > exact || number.exponent < -22 ||
      number.exponent > 22) {
    return false;
  }
  // Both operands are exact, so the one rounding is that of the result.
  const auto mantissa = static_cast<double>(number.mantissa);
  value = number.exponent >= 0 ? mantissa * powers[number.exponent]
                               : mantissa / powers[-number.exponent];
  return true;
}

void decimal_column::reserve(std::size_t size) {
  mantissas_.reserve(size);
  if (!whole_) exponents_.reserve(size);
}

void decimal_column::leave_whole() {
  whole_ = false;
  exponents_.reserve(mantissas_.capacity());
  exponents_.assign(mantissas_.size(), 0);
}

void decimal_column::check_double(const decimal& number, double value) {
  double quick;
  if (number.inexact || !quick_double(number, quick) ||
      std::bit_cast<std::uint64_t>(quick) != std::bit_cast<std::uint64_t>(value)) {
    keep_double(value);
  }
}

double decimal_column::as_double(std::size_t k) const {
  if (!doubles_.empty()) {
    const auto kept = std::lower_bound(
        doubles_.begin(), doubles_.end(), k,
        [](const read_double& entry, std::size_t index) { return entry.index < index; });
    if (kept != doubles_.end() && kept->index == k) return kept->value;
  }
  double value = 0;
  quick_double(decimal{mantissas_[k], exponent(k), false, 0}, value);
  return value;
}

const wide_decimal& wide_value(const decimal& number) { return wide_ring[number.wide_slot]; }

void decimal_column::keep_wide(const decimal& number) {
  wide_.push_back(wide_value(number));
  wide_.back().index = mantissas_.size() - 1;
  if (-wide_.back().exponent > places_) places_ = -wide_.back().exponent;
}

const wide_decimal* decimal_column::wide(std::size_t k) const {
  const auto kept = std::lower_bound(
      wide_.begin(), wide_.end(), k,
      [](const wide_decimal& entry, std::size_t index) { return entry.index < index; });
  return kept != wide_.end() && kept->index == k ? &*kept : nullptr;
}

void decimal_column::clear() { *this = decimal_column{}; }

}  // namespace flow
