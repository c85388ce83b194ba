// print: C's conversions with every length modifier, long texts, and the
// conversion of literal text alone under UTF-8; print_mixed's messages.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <string>

#include "platform/console.h"
#include "tests/support/capture.h"

using test_capture::captured_stdout;
namespace console = platform::console;

namespace {

// One call of print, the same call of snprintf, and what both must give
// (nullptr: whatever snprintf gives, for texts too long to write here).
struct print_case {
  const char* call;
  const char* expected;
  void (*print)();
  int (*snprintf)(char* out, std::size_t size);
};

// The format and its arguments once, for both calls, checked by the
// compiler as any format.
#define PRINT_CASE(expected, ...)                                            \
  print_case {                                                               \
#__VA_ARGS__, expected, [] { console::print(__VA_ARGS__); },               \
        [](char* out, std::size_t size) { return std::snprintf(out, size, __VA_ARGS__); } \
  }

std::string snprintf_text(const print_case& c) {
  int n = c.snprintf(nullptr, 0);
  EXPECT_GE(n, 0) << c.call;
  std::string text(static_cast<std::size_t>(n), '\0');
  c.snprintf(text.data(), text.size() + 1);
  return text;
}

const print_case conversions[] = {
    // Every length modifier, on values that need all the bits of its type.
    PRINT_CASE("-128|255|ab", "%hhd|%hhu|%hhx", static_cast<signed char>(-128),
               static_cast<unsigned char>(255), static_cast<unsigned char>(0xab)),
    PRINT_CASE("-32768|65535|7fff", "%hd|%hu|%hx", static_cast<short>(-32768),
               static_cast<unsigned short>(65535), static_cast<unsigned short>(0x7fff)),
    PRINT_CASE("-9223372036854775808|18446744073709551615|deadbeefcafe", "%ld|%lu|%lx", INT64_MIN,
               UINT64_MAX, 0xdeadbeefcafeUL),
    PRINT_CASE("-9223372036854775808|18446744073709551615|1000000000", "%lld|%llu|%llX",
               static_cast<long long>(INT64_MIN), static_cast<unsigned long long>(UINT64_MAX),
               1ULL << 36),
    PRINT_CASE("-9223372036854775808|18446744073709551615|100000007", "%jd|%ju|%jx",
               static_cast<std::intmax_t>(INT64_MIN), static_cast<std::uintmax_t>(UINT64_MAX),
               static_cast<std::uintmax_t>((1ULL << 32) + 7)),
    PRINT_CASE("4294967303|-5|10000000000", "%zu|%zd|%zx", static_cast<std::size_t>(4294967303ULL),
               static_cast<ssize_t>(-5), static_cast<std::size_t>(1) << 40),
    PRINT_CASE("-5|8589934592|-4294967296", "%td|%td|%ti", static_cast<std::ptrdiff_t>(-5),
               static_cast<std::ptrdiff_t>(1) << 33, -(static_cast<std::ptrdiff_t>(1) << 32)),
    PRINT_CASE("1.500000|1e+400|-2.50e-300|0.1", "%Lf|%Lg|%.2Le|%Lg", 1.5L, 1e400L, -2.5e-300L,
               0.1L),
    // The conversions without a modifier, with flags.
    PRINT_CASE("-7|4294967289|fffffff9|FFFFFFF9|17|12", "%d|%u|%x|%X|%o|%i", -7, -7U, -7U, -7U, 15U,
               12),
    PRINT_CASE("+5| 5|0x1f|017|00042|42   |", "%+d|% d|%#x|%#o|%05d|%-5d|", 5, 5, 31U, 15U, 42, 42),
    PRINT_CASE("0.666667|1e-07|2.500000e+00|0x1.8p+0|  2.2|inf", "%f|%g|%e|%a|%5.1f|%g", 2.0 / 3,
               1e-07, 2.5, 1.5, 2.25, std::numeric_limits<double>::infinity()),
    PRINT_CASE("text|x|  abc|abc  |ab", "%s|%c|%5s|%-5s|%.2s", "text", 'x', "abc", "abc", "abcdef"),
    PRINT_CASE("abc|z", "%ls|%lc", L"abc", static_cast<std::wint_t>(L'z')),
    // Widths and precisions from the arguments, a negative width flushing
    // left.
    PRINT_CASE("    42|42    |3.14|     abc|7   |", "%*d|%-*d|%.*f|%*.*s|%*d|", 6, 42, 6, 42, 2,
               3.14159, 8, 3, "abcdef", -4, 7),
    // Arguments after wide ones are still the right ones.
    PRINT_CASE("a 4294967303 b -5 z 3.5", "%s %zu %s %td %c %.1f", "a",
               static_cast<std::size_t>(4294967303ULL), "b", static_cast<std::ptrdiff_t>(-5), 'z',
               3.5),
    PRINT_CASE("100% 5%", "100%% %d%%", 5),
    // Longer than the direct room and than any small buffer of the format.
    PRINT_CASE(nullptr, "[%*d]", 10000, 7),
    PRINT_CASE(nullptr, "%.*f|%s", 400, 1e300, std::string(9000, 'q').c_str()),
};

}  // namespace

TEST(ConsolePrint, GivesWhatSnprintfGivesForEveryConversion) {
  for (const print_case& c : conversions) {
    SCOPED_TRACE(c.call);
    std::string out = captured_stdout([&] {
      console::force_mode(console::mode::stream, false);
      c.print();
    });
    EXPECT_EQ(out, snprintf_text(c));
    if (c.expected != nullptr) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

// Texts longer than the direct room, and ones that meet the end of the
// buffer, whole and in order, to a file and to a terminal.
TEST(ConsolePrint, LongTextsAcrossTheEndOfTheBuffer) {
  const std::size_t sizes[] = {console::reserve_limit + 1, 100000, console::detail::out_size + 7};
  for (console::mode m : {console::mode::stream, console::mode::terminal}) {
    for (std::size_t size : sizes) {
      SCOPED_TRACE(size);
      std::string text;
      for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + ",";
      // The buffer nearly full before the text.
      const std::string before(console::detail::out_size - 10, '-');
      std::string out = captured_stdout([&] {
        console::force_mode(m, true);
        console::put_raw(before);
        console::print("<%s|%zu>\x85\n", text.c_str(), static_cast<std::size_t>(4294967303ULL));
      });
      console::force_mode(console::mode::stream, false);
      // The literal byte after the text converted, in both modes.
      EXPECT_EQ(out, before + "<" + text + "|4294967303>\xc3\xa0\n");
    }
  }
}

// On a UTF-8 terminal the literal text of the format is code page 437 and
// converted; what the conversions insert is written as it is. Tabs expand by
// the columns of the text as it was given: one for each converted literal
// byte and one for each inserted byte.
TEST(ConsolePrint, TerminalConvertsTheLiteralTextAlone) {
  struct terminal_case {
    const char* name;
    bool utf8;
    void (*print)();
    std::string expected;
  };
  static const std::string long_raw(3000, '\x85');
  const std::string blanks[] = {"", " ", "  ", "   ", "    ", "     ", "      ", "       "};
  const terminal_case cases[] = {
      {"inserted bytes stay", true,
       [] {
         console::print("\x85 %s \x8a%c%s|%zu\x85\n", "\x85\x8a", '\x85', "x",
                        static_cast<std::size_t>(4294967303ULL));
       },
       "\xc3\xa0 \x85\x8a \xc3\xa8\x85x|4294967303\xc3\xa0\n"},
      {"tabs count the bytes as given", true,
       [] { console::print("\x85\t|%s\t|%c|\n", "\xc3\xa8", '\t'); },
       "\xc3\xa0" + blanks[7] + "|\xc3\xa8" + blanks[5] + "|" + blanks[7] + "|\n"},
      {"long text on both sides", true,
       [] { console::print("\xb3%s\xb3%s\n", long_raw.c_str(), "\xb3"); },
       "\xe2\x94\x82" + long_raw + "\xe2\x94\x82\xb3\n"},
      {"no conversion without UTF-8", false, [] { console::print("\x85\t|%s\t|\n", "\x85\x85"); },
       "\x85" + blanks[7] + "|\x85\x85" + blanks[5] + "|\n"},
  };
  for (const terminal_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = captured_stdout([&] {
      console::force_mode(console::mode::terminal, c.utf8);
      console::goto_xy(1, 2);
      c.print();
    });
    console::force_mode(console::mode::stream, false);
    EXPECT_EQ(out, "\x1b[2;1H" + c.expected);
  }
}

// A conversion that vsnprintf should not take is written as it stands,
// on a terminal too, and the literal text around it is still converted.
TEST(ConsolePrint, ConversionsItDoesNotTakeWrittenAsTheyStand) {
  struct stands_case {
    const char* format;
    bool terminal;
    bool utf8;
    const char* expected;
  };
  const stands_case cases[] = {
      {"x%ly\x85|%d", false, false, "x%ly\x85|0"},   {"x%ly\x85|%d", false, true, "x%ly\xc3\xa0|0"},
      {"x%ly\x85|%d", true, true, "x%ly\xc3\xa0|0"}, {"%5%|%n|%d", false, true, "%5%|%n|0"},
      {"%\x85|\x85", true, true, "%\x85|\xc3\xa0"},  {"%\x85|\x85", false, true, "%\x85|\xc3\xa0"},
      {"\x85%-", true, true, "\xc3\xa0%-"},
  };
  for (const stands_case& c : cases) {
    SCOPED_TRACE(c.format);
    std::string out = captured_stdout([&] {
      console::force_mode(c.terminal ? console::mode::terminal : console::mode::stream, c.utf8);
      // Through a variable, as a format the compiler cannot check.
      const char* format = c.format;
      console::print(format, 0);
    });
    console::force_mode(console::mode::stream, false);
    EXPECT_EQ(out, c.expected);
  }
}

// Under UTF-8 a file or a pipe gets the program's literal text converted, as
// a terminal does, and what print inserts, put_raw's bytes and put_int's
// digits as they are; without UTF-8 every byte as it is.
TEST(ConsolePrint, FileUnderUtf8GetsTheLiteralTextConverted) {
  const auto write_all = [] {
    console::print("\x85 %s \x8a%c|%d\x97\n", "\x85\xc3\xa8", '\x85', 5);
    console::put_text("citt\x85\t\xb3\n");
    console::put_char('\x8a');
    console::put_char('\t');
    console::put_raw("\x85\n");
    console::put_int(-12);
  };
  struct file_case {
    bool utf8;
    std::string expected;
  };
  const file_case cases[] = {
      {true,
       "\xc3\xa0 \x85\xc3\xa8 "
       "\xc3\xa8\x85|5\xc3\xb9\ncitt\xc3\xa0\t\xe2\x94\x82\n\xc3\xa8\t\x85\n-12"},
      {false, "\x85 \x85\xc3\xa8 \x8a\x85|5\x97\ncitt\x85\t\xb3\n\x8a\t\x85\n-12"},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.utf8 ? "UTF-8" : "code page 437");
    std::string out = captured_stdout([&] {
      console::force_mode(console::mode::stream, c.utf8);
      write_all();
    });
    console::force_mode(console::mode::stream, false);
    EXPECT_EQ(out, c.expected);
  }
}

// print_mixed under UTF-8: what the conversions insert is converted too, but
// for the bytes that already form well-formed UTF-8 characters; a lone lead
// byte, an overlong form, a surrogate or a character cut short at the end is
// code page 437. On a terminal each character is one column. Without UTF-8
// it is print.
TEST(ConsolePrint, MixedMessagesKeepUtf8AndConvertTheRest) {
  struct mixed_case {
    const char* name;
    bool terminal;
    bool utf8;
    std::string inserted;
    std::string expected;  // of "\x8a <%s>\t|"
  };
  const mixed_case cases[] = {
      {"code page 437 inserted", false, true, "non \x8a pi\x97",
       "\xc3\xa8 <non \xc3\xa8 pi\xc3\xb9>\t|"},
      {"UTF-8 kept", false, true, "\xc3\xa0\xe2\x94\x82\xf0\x9f\x98\x80",
       "\xc3\xa8 <\xc3\xa0\xe2\x94\x82\xf0\x9f\x98\x80>\t|"},
      {"both side by side", false, true, "\x85\xc3\xa0\x85",
       "\xc3\xa8 <\xc3\xa0\xc3\xa0\xc3\xa0>\t|"},
      {"no well-formed character", false, true, "\xc0\x80|\xed\xa0\x80|\xe2\x94",
       "\xc3\xa8 <\xe2\x94\x94\xc3\x87|\xcf\x86\xc3\xa1\xc3\x87|\xce\x93\xc3\xb6>\t|"},
      {"terminal: one column a character", true, true, "\x85\xc3\xa0",
       "\xc3\xa8 <\xc3\xa0\xc3\xa0>  |"},
      {"without UTF-8 as print", false, false, "\x85\xc3\xa0", "\x8a <\x85\xc3\xa0>\t|"},
      {"terminal without UTF-8", true, false, "\x85", "\x8a <\x85>   |"},
  };
  for (const mixed_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = captured_stdout([&] {
      console::force_mode(c.terminal ? console::mode::terminal : console::mode::stream, c.utf8);
      if (c.terminal) console::goto_xy(1, 1);
      console::print_mixed("\x8a <%s>\t|", c.inserted.c_str());
    });
    console::force_mode(console::mode::stream, false);
    EXPECT_EQ(out, (c.terminal ? "\x1b[1;1H" : "") + c.expected);
  }
}
