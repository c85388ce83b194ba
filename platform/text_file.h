// Buffered text-file input with the conversions the graph readers use.
//
// The file is read as a text file: every carriage-return byte is dropped and a
// byte 0x1A ends the file. The stream keeps an end-of-file indicator that a
// read sets when it runs past the last character, a read-error indicator, two
// characters of push-back, and the number of the line the next character is on.
// scan_int, scan_char and scan_double are the conversions "%d", "%c" and "%lf"
// of the C library, with their rules on leading white space and on where a
// number ends, and they say how a conversion failed instead of leaving the
// value undefined.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Number of a line of a file, from 1: 64 bits, so that no file can make it
// wrap.
using line_number = long long;

class text_file {
 public:
  static constexpr int end = -1;  // what get gives past the end or on an error
  // Longest number text a conversion takes: longer than any number the
  // formats can hold (a double written out in full has 309 digits before the
  // point), so that a longer one is an error and never fills the memory.
  static constexpr std::size_t longest_number = 400;

  enum class scan {
    ok,           // a value was converted
    no_match,     // the next text is not what the conversion takes
    end_of_file,  // the file ended before the conversion found any text
    read_error,   // the file could not be read
    too_long,     // the number text runs past longest_number characters;
                  // token() holds its first longest_number characters
  };

  // Opens a named file for reading; nullptr when it cannot be opened.
  static std::unique_ptr<text_file> open(const char* path);
  // Opens the file a command line names: "-" is standard input (read from
  // where it stands, and left open), any other name as open takes it.
  static std::unique_ptr<text_file> open_argument(const char* name);
  // A stream over text held in memory (tests, fuzzing).
  explicit text_file(std::string text);
  ~text_file();
  text_file(const text_file&) = delete;
  text_file& operator=(const text_file&) = delete;

  // The next character, or end (setting the end-of-file or error indicator).
  int get() {
    if (pushed_count_ != 0) {
      int ch = pushed_[--pushed_count_];
      if (ch == '\n') ++line_;
      return ch;
    }
    do {
      while (pos_ < size_) {
        char ch = data_[pos_++];
        if (ch == '\r') continue;
        if (ch == '\x1a') {
          finished_ = true;
          size_ = pos_;
          break;
        }
        if (ch == '\n') {
          ++line_;
        } else if (ch != ' ' && ch != '\t' && ch != '\v' && ch != '\f') {
          token_line_ = line_;
        }
        return static_cast<unsigned char>(ch);
      }
    } while (fill());
    return reach_end();
  }

  // The next character without taking it: get and unget in one, cheap when
  // nothing was pushed back.
  int peek() {
    if (pushed_count_ == 0 && pos_ < size_) {
      const char ch = data_[pos_];
      if (ch != '\r' && ch != '\x1a') return static_cast<unsigned char>(ch);
    }
    const int ch = get();
    unget(ch);
    return ch;
  }

  // The characters held in the read buffer from the read position on, as
  // they stand in the file (carriage returns and a 0x1A included: a reader
  // that takes them must stop before those). One character pushed back that
  // is the last one read from the buffer goes back into it (the skip after
  // every number ends so); otherwise empty while a character pushed back
  // waits. A fast reader scans a token here and takes it with take_token,
  // falling back on get where the buffer ends.
  std::string_view buffered() {
    if (pushed_count_ != 0) {
      if (pushed_count_ != 1 || pos_ == 0 ||
          static_cast<unsigned char>(data_[pos_ - 1]) != pushed_[0]) {
        return {};
      }
      // As get would give it again: a line feed counts once more.
      pushed_count_ = 0;
      --pos_;
    }
    return {data_ + pos_, size_ - pos_};
  }
  // Takes the first size characters of buffered(), which hold line_feeds
  // line feeds, no 0x1A and no carriage return but right before a line
  // feed: a reader's fast path over whole items. token_line is the line of the last of them that is
  // not white space.
  void take_text(std::size_t size, line_number line_feeds, line_number token_line) {
    pos_ += size;
    line_ += line_feeds;
    token_line_ = token_line;
  }
  // Takes the first size characters of buffered(), which hold no line feed,
  // carriage return or 0x1A and are not all white space: a token.
  void take_token(std::size_t size) {
    pos_ += size;
    token_line_ = line_;
  }

  // Pushes one character back, to be read before any pushed earlier; end is
  // ignored, as ungetc ignores EOF, and so is a third character while two
  // wait.
  void unget(int ch) {
    if (ch == end || pushed_count_ == 2) return;
    pushed_[pushed_count_++] = ch;
    eof_ = false;  // as ungetc clears the end-of-file indicator
    if (ch == '\n') --line_;
  }

  bool eof() const { return eof_; }
  bool error() const { return error_; }
  // Back to the first character; both indicators are cleared.
  void rewind();
  // Whether rewind can go back: false for a pipe, a terminal or a socket,
  // whose text is gone once read.
  bool rewindable() const;
  // Number of the line, from 1, of the next character; at the end of the
  // file, of the line of the last character that is not white space (the
  // last token), 1 when there is none.
  line_number line() const;

  // "%d": white space skipped, optional sign, decimal digits. A value beyond
  // the range of long long is clamped and reported through overflow.
  scan scan_int(long long& value, bool& overflow);
  // "%c": the next character, whatever it is.
  scan scan_char(int& ch);
  // "%lf": white space skipped, then a decimal or hexadecimal floating-point
  // number, or an infinity or NaN, as strtod takes them.
  scan scan_double(double& value);

  // The skip that follows every token of a graph file: spaces, tabs and line
  // feeds, up to the first other character, which is left unread. False when
  // the file could not be read.
  bool skip_blanks();

  // The text that the last scan_int or scan_double took.
  const std::string& token() const { return token_; }

  // Takes the text at the read position up to the next white space (at most
  // max_size characters), for a message about it.
  std::string take_word(std::size_t max_size = 24);

 private:
  static constexpr int none = -2;

  // A file over the open descriptor fd, which it closes; nullptr when fd is
  // below 0.
  static std::unique_ptr<text_file> from_descriptor(int fd);

  // Reads the next block of a file; false at its end, after a 0x1A, on an
  // error and for a stream over memory.
  bool fill();
  // Sets the end-of-file indicator (unless an error ended the file); gives end.
  int reach_end();
  void skip_space();

  int fd_ = -1;                    // -1 for a stream over memory
  std::string memory_;             // the text of a stream over memory
  std::unique_ptr<char[]> block_;  // the read buffer of a file
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  int pushed_[2] = {none, none};
  int pushed_count_ = 0;
  bool eof_ = false;
  bool error_ = false;
  bool finished_ = false;  // the last block was read, or a 0x1A met
  line_number line_ = 1;
  line_number token_line_ = 1;  // line of the last character not white space
  std::string token_;           // text of the last number scanned
};

// Text of a file quoted for a message: printable ASCII as it is, other bytes
// (and the quote and backslash) as \xNN, between double quotes; beyond 32
// characters it is cut, with "...".
std::string quoted(const std::string& text);

}  // namespace platform
