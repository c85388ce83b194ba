// Buffered text-file input: reading, push-back and the three conversions.
#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Large enough that a reader's fast path seldom meets a block's end.
constexpr std::size_t block_size = 1 << 18;

// The white space that the conversions skip in front of a value.
bool is_space(int ch) {
  // A carriage return is listed although get drops them; skip_blanks accepts a narrower set,
  // without '\v' and '\f'.
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool is_digit(int ch) { return ch >= '0' && ch <= '9'; }

bool is_hex_digit(int ch) {
  return is_digit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

int lower(int ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; }

}  // namespace

std::unique_ptr<text_file> text_file::open(const char* path) {
  int fd;
  do {
    // A signal can interrupt the open before it completes, so EINTR means try again, not failure.
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return from_descriptor(fd);
}

std::unique_ptr<text_file> text_file::open_argument(const char* name) {
  if (std::strcmp(name, "-") != 0) return open(name);
  // A copy of the descriptor, which the file closes as its own.
  return from_descriptor(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
}

std::unique_ptr<text_file> text_file::from_descriptor(int fd) {
  // Failures of both openers arrive here as a negative descriptor, -1 from open or from fcntl.
  if (fd < 0) return nullptr;
  // Starts as an empty memory stream and is then switched to the descriptor. size_ stays 0, so the
  // first get goes straight to fill.
  auto file = std::unique_ptr<text_file>(new text_file(std::string()));
  file->fd_ = fd;
  file->block_ = std::make_unique<char[]>(block_size);
  file->data_ = file->block_.get();
  return file;
}

text_file::text_file(std::string text) : memory_(std::move(text)) {
  // data_ points into this object's own memory_, which must therefore not change while the stream
  // is in use.
  data_ = memory_.data();
  size_ = memory_.size();
  finished_ = false;
}

text_file::~text_file() {
  if (fd_ >= 0) ::close(fd_);
}

// Each block overwrites the one before it, so a character from an earlier block can come back only
// through pushed_.
bool text_file::fill() {
  if (fd_ < 0 || finished_) return false;
  for (;;) {
    ssize_t n = ::read(fd_, block_.get(), block_size);
    if (n > 0) {
      data_ = block_.get();
      size_ = static_cast<std::size_t>(n);
      pos_ = 0;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = true;
    // Set for an error as well as for the end, so later calls return at once until rewind clears
    // it.
    finished_ = true;
    return false;
  }
}

int text_file::reach_end() {
  finished_ = true;
  if (!error_) eof_ = true;
  return end;
}

void text_file::rewind() {
  pushed_count_ = 0;
  eof_ = false;
  error_ = false;
  line_ = 1;
  token_line_ = 1;
  pos_ = 0;
  if (fd_ >= 0) {
    // An empty buffer makes the next get call fill; otherwise the old block would be served again.
    size_ = 0;
    finished_ = ::lseek(fd_, 0, SEEK_SET) != 0;
    if (finished_) error_ = true;
  } else {
    // A 0x1A shortened size_ to the place where it was met. The full length is restored so that
    // the next pass meets the same byte again.
    size_ = memory_.size();
    finished_ = false;
  }
}

// Moving by 0 from the current position changes nothing and fails on a descriptor that cannot
// seek.
bool text_file::rewindable() const { return fd_ < 0 || ::lseek(fd_, 0, SEEK_CUR) >= 0; }

// After "a\n\n" has been read to its end, line_ is 3 but the result is 1, the line of the "a".
line_number text_file::line() const { return eof_ ? token_line_ : line_; }

void text_file::skip_space() {
  int ch;
  do {
    ch = get();
  } while (is_space(ch));
  unget(ch);
}

bool text_file::skip_blanks() {
  int ch;
  do {
    ch = get();
    // The end of the file counts as success here; the caller learns of it from eof or from its
    // next read.
    if (eof_) return true;
    if (error_) return false;
  } while (ch == ' ' || ch == '\t' || ch == '\n');
  unget(ch);
  return true;
}

text_file::scan text_file::scan_int(long long& value, bool& overflow) {
  overflow = false;
  token_.clear();
  skip_space();
  int ch = get();
  if (ch == end) return error_ ? scan::read_error : scan::end_of_file;
  bool negative = false;
  if (ch == '+' || ch == '-') {
    negative = ch == '-';
    token_.push_back(static_cast<char>(ch));
    ch = get();
  }
  if (!is_digit(ch)) {
    // Only the character after the sign goes back. For "-x" the sign stays in token_ and "x" is
    // read next.
    unget(ch);
    return error_ ? scan::read_error : scan::no_match;
  }
  unsigned long long magnitude = 0;
  // The negative side reaches one further: 9223372036854775808 against 9223372036854775807.
  // Subtracting in unsigned arithmetic gets there without signed overflow.
  const unsigned long long limit = negative ? 0ULL - static_cast<unsigned long long>(LLONG_MIN)
                                            : static_cast<unsigned long long>(LLONG_MAX);
  while (is_digit(ch)) {
    // Stopped at once: the rest of the number is never read.
    if (token_.size() == longest_number) return scan::too_long;
    token_.push_back(static_cast<char>(ch));
    unsigned digit = static_cast<unsigned>(ch - '0');
    // Tests magnitude * 10 + digit > limit without computing it. For a positive number with
    // magnitude 922337203685477580, a 7 still fits, but an 8 gives the quotient 922337203685477579
    // and overflows. Once clamped to limit, every further digit lands here again, so the value
    // stays clamped while the digits are still consumed.
    if (magnitude > (limit - digit) / 10) {
      overflow = true;
      magnitude = limit;
    } else {
      magnitude = magnitude * 10 + digit;
    }
    ch = get();
  }
  unget(ch);
  if (error_) return scan::read_error;
  // Negated while unsigned, since the magnitude of LLONG_MIN has no positive long long. value is
  // written on success only.
  value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
  return scan::ok;
}

text_file::scan text_file::scan_char(int& ch) {
  ch = get();
  if (ch == end) return error_ ? scan::read_error : scan::end_of_file;
  return scan::ok;
}

text_file::scan text_file::scan_double(double& value) {
  skip_space();
  std::string& text = token_;
  text.clear();
  int ch = get();
  if (ch == end) return error_ ? scan::read_error : scan::end_of_file;
  // Past longest_number characters the text is cut: ch becomes cut, which no
  // rule below takes, so the scan stops at once and says so.
  constexpr int cut = -3;
  // Moves ch into the text and reads the next one, so ch is always one character ahead of text.
  // When the text is full, the character in ch is dropped, not pushed back.
  auto take = [&] {
    if (text.size() == longest_number) {
      ch = cut;
      return;
    }
    text.push_back(static_cast<char>(ch));
    ch = get();
  };
  // Takes the letters of word (lower case) that follow; false when they don't.
  auto take_word = [&](const char* word) {
    for (const char* w = word; *w != '\0'; ++w) {
      if (lower(ch) != *w) return false;
      take();
    }
    return true;
  };
  auto fail = [&] {
    if (ch == cut) return scan::too_long;
    unget(ch);
    return error_ ? scan::read_error : scan::no_match;
  };

  if (ch == '+' || ch == '-') take();
  if (lower(ch) == 'i') {
    if (!take_word("inf")) return fail();
    // "inf" may stand alone, but a further "i" commits to "infinity": "infix" is no match, because
    // the letters already taken are not returned.
    if (lower(ch) == 'i' && !take_word("inity")) return fail();
  } else if (lower(ch) == 'n') {
    if (!take_word("nan")) return fail();
    if (ch == '(') {
      take();
      while (is_digit(ch) || (lower(ch) >= 'a' && lower(ch) <= 'z') || ch == '_') take();
      if (ch != ')') return fail();
      take();
    }
  } else {
    bool hex = false;
    int digits = 0;
    if (ch == '0') {
      take();
      ++digits;
      if (lower(ch) == 'x') {
        take();
        hex = true;
        // The 0 of the prefix no longer counts as a digit, so "0x" alone fails below, while a
        // plain "0" is a number.
        digits = 0;
      }
    }
    auto is_mantissa_digit = [&](int c) { return hex ? is_hex_digit(c) : is_digit(c); };
    while (is_mantissa_digit(ch)) {
      take();
      ++digits;
    }
    if (ch == '.') {
      take();
      while (is_mantissa_digit(ch)) {
        take();
        ++digits;
      }
    }
    if (digits == 0) return fail();
    // In hexadecimal "e" is itself a digit, so the exponent is marked by "p".
    if (lower(ch) == (hex ? 'p' : 'e')) {
      take();
      if (ch == '+' || ch == '-') take();
      // An exponent without digits fails the whole conversion: "1e+" is no match, not 1.
      if (!is_digit(ch)) return fail();
      while (is_digit(ch)) take();
    }
  }
  if (ch == cut) return scan::too_long;
  unget(ch);
  if (error_) return scan::read_error;
  // The text already has a form strtod takes. A value too large, such as "1e999", becomes infinity
  // and still gives ok.
  value = std::strtod(text.c_str(), nullptr);
  return scan::ok;
}

// Leading white space is not skipped, so the result is empty when the read position is at a space
// or at the end. The rest of a longer word stays unread.
std::string text_file::take_word(std::size_t max_size) {
  std::string word;
  int ch = get();
  while (ch != end && !is_space(ch) && word.size() < max_size) {
    word.push_back(static_cast<char>(ch));
    ch = get();
  }
  unget(ch);
  return word;
}

std::string quoted(const std::string& text) {
  // Counts bytes of the input before escaping, so 32 unprintable bytes give 128 characters between
  // the quotes.
  constexpr std::size_t longest = 32;
  std::string quoted = "\"";
  for (char ch : text.substr(0, longest)) {
    // Without this, a byte such as 0x85 could be negative as a char and print with more than two
    // hexadecimal digits.
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
      quoted.push_back(ch);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    }
  }
  if (text.size() > longest) quoted += "...";
  quoted.push_back('"');
  return quoted;
}

}  // namespace platform
