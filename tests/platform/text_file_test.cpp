// Text-file input: text mode, push-back, indicators, lines and conversions.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

using platform::text_file;
using scan = text_file::scan;

namespace {

// The loop stops at the first end that get returns, and a failed read gives end too, so a caller
// that must tell the two apart asks eof() or error() afterwards. The comparison is made on the
// int, before the value is narrowed to a char.
std::string read_all(text_file& fp) {
  std::string text;
  for (int ch = fp.get(); ch != text_file::end; ch = fp.get())
    text.push_back(static_cast<char>(ch));
  return text;
}

// A name of its own for each test process, since tests run in parallel.
std::string temp_path(const char* name) {
  // Only the process id is added, so two tests in one process must pass different names or they
  // share a path.
  return std::string(::testing::TempDir()) + "/" + name + "-" + std::to_string(getpid());
}

}  // namespace

TEST(TextFile, TextModeDropsCarriageReturnsAndStopsAtCtrlZ) {
  struct Case {
    // Both are std::string rather than const char*, which would cut the case with a zero byte in
    // it from three characters to one.
    std::string raw, text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb", "ab"},
      {"one\x1atwo", "one"},
      {"\x1a", ""},
      {"", ""},
      {std::string("x\0y", 3), std::string("x\0y", 3)},
  };
  for (const auto& c : cases) {
    text_file fp(c.raw);
    EXPECT_EQ(read_all(fp), c.text) << c.raw;
    // Ctrl-Z counts as a true end: for "one\x1atwo" the indicator is set although three more bytes
    // follow it.
    EXPECT_TRUE(fp.eof());
    EXPECT_FALSE(fp.error());
    // The end stays the end, as with the C library.
    EXPECT_EQ(fp.get(), text_file::end);
  }
}

TEST(TextFile, EndOfFileIndicatorIsSetOnlyByReadingPastTheEnd) {
  text_file fp("ab");
  EXPECT_EQ(fp.get(), 'a');
  EXPECT_EQ(fp.get(), 'b');
  // Taking the last character is not enough; the get that finds nothing more sets the indicator.
  EXPECT_FALSE(fp.eof());
  EXPECT_EQ(fp.get(), text_file::end);
  EXPECT_TRUE(fp.eof());
  // Pushing back the end changes nothing.
  fp.unget(text_file::end);
  EXPECT_TRUE(fp.eof());
}

TEST(TextFile, PushBackAndLineNumbers) {
  text_file fp("a\nb\n\nc");
  EXPECT_EQ(fp.line(), 1);
  EXPECT_EQ(fp.get(), 'a');
  EXPECT_EQ(fp.get(), '\n');
  EXPECT_EQ(fp.line(), 2);
  fp.unget('\n');
  // The line is one more than the newlines taken so far, so pushing a newline back must lower it
  // again, or the next get would count it twice.
  EXPECT_EQ(fp.line(), 1);
  EXPECT_EQ(fp.get(), '\n');
  EXPECT_EQ(fp.get(), 'b');
  EXPECT_EQ(fp.get(), '\n');
  EXPECT_EQ(fp.get(), '\n');
  EXPECT_EQ(fp.line(), 4);
  EXPECT_EQ(fp.get(), 'c');
  EXPECT_EQ(fp.get(), text_file::end);
  EXPECT_EQ(fp.line(), 4);
}

TEST(TextFile, LineAtTheEndIsTheLineOfTheLastToken) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"1\n2\n", 2}, {"3\n4\n0\n\n\n", 3}, {"1\n2 \t\v\f\n \n", 2}, {"\n\n", 1}, {"", 1},
  };
  for (const auto& c : cases) {
    text_file fp(c.text);
    read_all(fp);
    EXPECT_EQ(fp.line(), c.line) << c.text;
  }
}

TEST(TextFile, NumbersLongerThanAnyFormatHoldsAreCut) {
  const std::size_t longest = text_file::longest_number;
  long long value;
  bool overflow;
  text_file at_limit(std::string(longest, '0') + " ");
  EXPECT_EQ(at_limit.scan_int(value, overflow), scan::ok);
  EXPECT_EQ(value, 0);
  // One digit more: the scan stops there, and the rest stays unread.
  std::string negative(longest + 10, '1');
  // The sign counts towards the limit: the token is the minus and longest - 1 digits, which leaves
  // ten digits unread.
  negative[0] = '-';
  text_file beyond(negative);
  EXPECT_EQ(beyond.scan_int(value, overflow), scan::too_long);
  EXPECT_EQ(beyond.token().size(), longest);
  EXPECT_EQ(beyond.get(), '1');

  double number;
  // The largest double written out in full is read.
  text_file full(
      "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863"
      "27668781715404589535143824642343213268894641827684675467035375169860499105765512820762454900"
      "90389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177"
      "180919299881250404026184124858368.0");
  // The text has 309 digits, a point and a zero, so longest_number cannot go below 311 without
  // refusing a finite double.
  EXPECT_EQ(full.scan_double(number), scan::ok);
  EXPECT_EQ(number, DBL_MAX);
  // Puts longest copies of ch between the two ends, so that every text built below is over the
  // limit by at least one character.
  auto run_of = [&](const char* before, char ch, const char* after) {
    std::string text = before;
    text.append(longest, ch);
    return text.append(after);
  };
  // One text each for the fraction, the exponent, the nan(...) form and the hexadecimal digits,
  // since the limit must hold in all of them. In the second the fives alone just fit, and the e is
  // one too many.
  for (const std::string& text : {run_of("0.", '0', ""), run_of("", '5', "e1"),
                                  run_of("nan(", 'a', ")"), run_of("0x", 'f', "")}) {
    text_file fp(text);
    EXPECT_EQ(fp.scan_double(number), scan::too_long) << text.substr(0, 8);
    EXPECT_EQ(fp.token().size(), longest);
    EXPECT_NE(fp.get(), text_file::end);
  }
}

TEST(TextFile, RewindStartsOverOnMemoryAndOnFiles) {
  std::string path = temp_path("rewind.txt");
  // Binary mode keeps the \r\n and the Ctrl-Z on disk exactly as written, so that dropping them is
  // left to text_file.
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  // Longer than the read buffer, so the rewind must drop a buffered block.
  std::string big(200000, 'x');
  big += "\r\nend\x1atail";
  std::fwrite(big.data(), 1, big.size(), out);
  std::fclose(out);

  auto file = text_file::open(path.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->rewindable());
  std::string expected = std::string(200000, 'x') + "\nend";
  EXPECT_EQ(read_all(*file), expected);
  EXPECT_EQ(file->line(), 2);
  // The first pass ended at Ctrl-Z, so the rewind has to undo that end as well as the position,
  // the indicator and the line count.
  file->rewind();
  EXPECT_FALSE(file->eof());
  EXPECT_EQ(file->line(), 1);
  EXPECT_EQ(read_all(*file), expected);

  text_file memory("q\x1ar");
  EXPECT_TRUE(memory.rewindable());
  EXPECT_EQ(read_all(memory), "q");
  memory.rewind();
  EXPECT_EQ(read_all(memory), "q");
  unlink(path.c_str());
}

TEST(TextFile, APipeCannotBeRewound) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "1 2\n", 4), 4);
  // With the writing end left open, read_all would wait for more bytes instead of meeting the end.
  close(ends[1]);
  auto fp = text_file::open(("/dev/fd/" + std::to_string(ends[0])).c_str());
  // Opening the /dev/fd name gave fp a descriptor of its own, so this one can go before anything
  // is read.
  close(ends[0]);
  ASSERT_NE(fp, nullptr);
  EXPECT_FALSE(fp->rewindable());
  EXPECT_EQ(read_all(*fp), "1 2\n");
}

TEST(TextFile, OpenFailsForMissingFilesAndReadFailsForDirectories) {
  EXPECT_EQ(text_file::open(temp_path("no-such-file").c_str()), nullptr);
  std::string dir = temp_path("a-directory");
  mkdir(dir.c_str(), 0700);
  // A directory can be opened for reading, and only the read fails. The fault therefore shows at
  // the first get, as error() without eof(), and a scan reports read_error rather than
  // end_of_file.
  auto fp = text_file::open(dir.c_str());
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(fp->get(), text_file::end);
  EXPECT_TRUE(fp->error());
  EXPECT_FALSE(fp->eof());
  long long value;
  bool overflow;
  EXPECT_EQ(fp->scan_int(value, overflow), scan::read_error);
  rmdir(dir.c_str());
}

// "-" reads standard input from where it stands and leaves it open; any
// other name is a file's.
TEST(TextFile, OpenArgumentTakesDashForStandardInput) {
  const std::string path = temp_path("argument.txt");
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("skipped graph\n", f);
    std::fclose(f);
  }
  const int saved = dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  std::FILE* in = std::fopen(path.c_str(), "r");
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(dup2(fileno(in), STDIN_FILENO), STDIN_FILENO);
  std::fclose(in);
  char first[8];
  // Uses read, not stdio, which would buffer ahead: exactly eight bytes are gone and "graph\n" is
  // left for text_file.
  ASSERT_EQ(read(STDIN_FILENO, first, 8), 8);  // "skipped "
  std::string text;
  {
    auto fp = text_file::open_argument("-");
    ASSERT_NE(fp, nullptr);
    text = read_all(*fp);
  }
  // Standard input is still open once the file is gone.
  char after;
  const ssize_t still_open = read(STDIN_FILENO, &after, 1);
  // Put back before the ASSERT below, which could leave the test with standard input still on the
  // temporary file.
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_EQ(text, "graph\n");
  EXPECT_EQ(still_open, 0);  // at its end, not closed (-1)

  auto named = text_file::open_argument(path.c_str());
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(read_all(*named), "skipped graph\n");
  std::remove(path.c_str());
}

// The next column shows what a scan consumes. A lone sign is taken even when no digit follows, so
// "- 5" leaves the blank, while "abc" loses nothing. A number out of range is still ok and read to
// its last digit; the value is held at the nearest limit and overflow is set. INT64_MIN itself is
// in range.
TEST(TextFile, ScanIntFollowsPercentD) {
  struct Case {
    const char* text;
    scan result;
    long long value;
    bool overflow;
    int next;  // the character left unread, or end
  } cases[] = {
      {"42", scan::ok, 42, false, text_file::end},
      {"  \t\n\v\f-17x", scan::ok, -17, false, 'x'},
      {"+5 ", scan::ok, 5, false, ' '},
      {"007", scan::ok, 7, false, text_file::end},
      {"3A", scan::ok, 3, false, 'A'},
      {"12.5", scan::ok, 12, false, '.'},
      {"-", scan::no_match, 0, false, text_file::end},
      {"- 5", scan::no_match, 0, false, ' '},
      {"abc", scan::no_match, 0, false, 'a'},
      {"", scan::end_of_file, 0, false, text_file::end},
      {"  \n ", scan::end_of_file, 0, false, text_file::end},
      {"9223372036854775807", scan::ok, 9223372036854775807LL, false, text_file::end},
      {"-9223372036854775808", scan::ok, INT64_MIN, false, text_file::end},
      {"123456789012345678901234567890", scan::ok, INT64_MAX, true, text_file::end},
      {"-99999999999999999999", scan::ok, INT64_MIN, true, text_file::end},
  };
  for (const auto& c : cases) {
    text_file fp(c.text);
    long long value = 0;
    bool overflow = false;
    EXPECT_EQ(fp.scan_int(value, overflow), c.result) << c.text;
    if (c.result == scan::ok) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(overflow, c.overflow) << c.text;
    }
    EXPECT_EQ(fp.get(), c.next) << c.text;
  }
}

// Unlike the number scans, this one does not skip blanks first.
TEST(TextFile, ScanCharTakesWhateverComesNext) {
  text_file fp(" \nA");
  int ch;
  EXPECT_EQ(fp.scan_char(ch), scan::ok);
  EXPECT_EQ(ch, ' ');
  EXPECT_EQ(fp.scan_char(ch), scan::ok);
  EXPECT_EQ(ch, '\n');
  EXPECT_EQ(fp.scan_char(ch), scan::ok);
  EXPECT_EQ(ch, 'A');
  EXPECT_EQ(fp.scan_char(ch), scan::end_of_file);
}

// A prefix that could still have become a number stays consumed when the match fails: "1e+x" gives
// no_match with only the x unread, and the 1 is not returned as a value. Too large a number, such
// as 1e999, is ok and infinite.
TEST(TextFile, ScanDoubleFollowsPercentLf) {
  struct Case {
    const char* text;
    scan result;
    double value;
    int next;
  } cases[] = {
      {"3.9", scan::ok, 3.9, text_file::end},
      {" -4 ", scan::ok, -4.0, ' '},
      {"+.5x", scan::ok, 0.5, 'x'},
      {"5.", scan::ok, 5.0, text_file::end},
      {"1e3", scan::ok, 1000.0, text_file::end},
      {"2E-2,", scan::ok, 0.02, ','},
      {"0x1.8p1", scan::ok, 3.0, text_file::end},
      {"0x10", scan::ok, 16.0, text_file::end},
      {"1e999", scan::ok, HUGE_VAL, text_file::end},
      {"-inf", scan::ok, -HUGE_VAL, text_file::end},
      {"Infinity", scan::ok, HUGE_VAL, text_file::end},
      {"1e", scan::no_match, 0, text_file::end},
      {"1e+x", scan::no_match, 0, 'x'},
      {".", scan::no_match, 0, text_file::end},
      {"-", scan::no_match, 0, text_file::end},
      {"in", scan::no_match, 0, text_file::end},
      {"word", scan::no_match, 0, 'w'},
      {"", scan::end_of_file, 0, text_file::end},
  };
  for (const auto& c : cases) {
    text_file fp(c.text);
    double value = 0;
    EXPECT_EQ(fp.scan_double(value), c.result) << c.text;
    if (c.result == scan::ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(fp.get(), c.next) << c.text;
  }
  // Kept out of the table because a NaN is not equal even to itself, so EXPECT_EQ would fail.
  for (const char* text : {"nan", "NaN(123)", "-nan"}) {
    text_file fp(text);
    double value = 0;
    EXPECT_EQ(fp.scan_double(value), scan::ok) << text;
    EXPECT_TRUE(std::isnan(value)) << text;
  }
}

TEST(TextFile, TokenAndTakeWordDescribeTheText) {
  text_file fp("-123 x9z\tnext");
  long long value;
  bool overflow;
  ASSERT_EQ(fp.scan_int(value, overflow), scan::ok);
  EXPECT_EQ(fp.token(), "-123");
  // The failed scan skips the blank but leaves the x, so take_word gets the whole word and stops
  // before the tab.
  EXPECT_EQ(fp.scan_int(value, overflow), scan::no_match);
  EXPECT_EQ(fp.take_word(), "x9z");
  EXPECT_EQ(fp.get(), '\t');
}

TEST(TextFile, QuotedTextIsSafeToPrint) {
  EXPECT_EQ(platform::quoted("abc"), "\"abc\"");
  EXPECT_EQ(platform::quoted("\x1b[2J"), "\"\\x1B[2J\"");
  // The quote and the backslash are escaped too, so a backslash in the result always begins an
  // escape.
  EXPECT_EQ(platform::quoted("a\"b\\"), "\"a\\x22b\\x5C\"");
  EXPECT_EQ(platform::quoted(std::string("\0\xff", 2)), "\"\\x00\\xFF\"");
  // Long text is cut after 32 characters, and the dots stand inside the closing quote.
  EXPECT_EQ(platform::quoted(std::string(1000000, '7')),
            std::string("\"").append(32, '7').append("...\""));
}
