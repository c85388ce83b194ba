// The scan of the command line: merged and separate letters, values attached
// or in the next word, "--", "-", unknown options and the two requests.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace command_line = platform::command_line;
using command_line::value;

namespace {

// A table with each kind of letter: flags r and p, e (flow's eps), t (flow's
// threads) and T (flowdot's format).
constexpr command_line::letter letters[] = {
    {'r'},
    {'p'},
    {'e', value::attached_or_number},
    {'t', value::attached},
    {'T', value::attached_or_next},
};

// The items of the scan of words, one text each: "-r" for a flag, "-e=0.01"
// for a value, "op:g" for an operand, "req:--help", "unknown:-x",
// "missing:-T".
std::vector<std::string> scan(std::vector<std::string> words, const command_line::table& table) {
  std::vector<char*> argv = {const_cast<char*>("program")};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  command_line::scanner scanner(static_cast<int>(argv.size()) - 1, argv.data(), table);
  std::vector<std::string> items;
  command_line::item item;
  while (scanner.next(item)) {
    using kind = command_line::item::kind;
    switch (item.what) {
      case kind::option:
        items.push_back(std::string{'-', item.name} +
                        (item.text != nullptr ? std::string("=") + item.text : ""));
        break;
      case kind::operand:
        items.push_back(std::string("op:") + item.text);
        break;
      case kind::request:
        items.push_back(std::string("req:") + item.text);
        break;
      case kind::unknown:
        items.push_back("unknown:" + item.word);
        break;
      case kind::missing_value:
        items.push_back(std::string("missing:-") + item.name);
        break;
    }
  }
  return items;
}

struct row {
  std::vector<std::string> words;
  std::vector<std::string> items;
};

void check(const std::vector<row>& rows, const command_line::table& table) {
  for (const row& r : rows) {
    std::string line;
    for (const std::string& w : r.words) line += " [" + w + "]";
    EXPECT_EQ(scan(r.words, table), r.items) << "words:" << line;
  }
}

TEST(CommandLine, LettersApartMergedAndWithValues) {
  check(
      {
          {{"-r", "-p", "g"}, {"-r", "-p", "op:g"}},
          {{"-rp", "g"}, {"-r", "-p", "op:g"}},
          {{"g", "-pr"}, {"op:g", "-p", "-r"}},  // after the operand too
          {{"-rpe0.01", "g"}, {"-r", "-p", "-e=0.01", "op:g"}},
          {{"-rpe", "0.01", "g"}, {"-r", "-p", "-e=0.01", "op:g"}},
          // e takes a detached word only when it is a number; alone, the empty text.
          {{"-e", "g"}, {"-e=", "op:g"}},
          {{"g", "-e"}, {"op:g", "-e="}},
          {{"g", "-e", "-1"}, {"op:g", "-e=-1"}},
          {{"g", "-e", "1e-3x"}, {"op:g", "-e=", "op:1e-3x"}},
          // t takes only what is attached.
          {{"-t4", "g"}, {"-t=4", "op:g"}},
          {{"-t", "4", "g"}, {"-t=", "op:4", "op:g"}},
          {{"-rt4p"}, {"-r", "-t=4p"}},
          // T takes the next word whatever it is, and lacks one at the end.
          {{"-T", "-r", "g"}, {"-T=-r", "op:g"}},
          {{"-Tsvg"}, {"-T=svg"}},
          {{"g", "-T"}, {"op:g", "missing:-T"}},
          {{"-rT"}, {"-r", "missing:-T"}},
      },
      {letters});
}

TEST(CommandLine, EndOfOptionsStandardInputAndUnknownOptions) {
  check(
      {
          {{"--", "-r"}, {"op:-r"}},
          {{"-r", "--", "--", "-x"}, {"-r", "op:--", "op:-x"}},
          {{"-"}, {"op:-"}},
          {{"-", "-p"}, {"op:-", "-p"}},
          {{""}, {"op:"}},
          {{"-x", "g"}, {"unknown:-x", "op:g"}},
          {{"-R"}, {"unknown:-R"}},
          // The unknown letter of a merged word, and nothing after it.
          {{"-rxp"}, {"-r", "unknown:-x"}},
          {{"--reverse"}, {"unknown:--reverse"}},
          {{"--r"}, {"unknown:--r"}},
          {{"-1"}, {"unknown:-1"}},
      },
      {letters});
}

TEST(CommandLine, NegativeNumbersAsOperands) {
  check(
      {
          {{"g", "-1"}, {"op:g", "op:-1"}},
          {{"-5x"}, {"op:-5x"}},
          {{"-r1"}, {"-r", "unknown:-1"}},  // within a word of letters, no number
          {{"-x1"}, {"unknown:-x"}},
      },
      {letters, true});
}

TEST(CommandLine, RequestsBeforeTheFirstOperandOrAnywhere) {
  check(
      {
          {{"--help"}, {"req:--help"}},
          {{"-r", "--version", "g"}, {"-r", "req:--version", "op:g"}},
          {{"g", "--help"}, {"op:g", "op:--help"}},
          {{"--", "--help"}, {"op:--help"}},
          {{"--helpx"}, {"unknown:--helpx"}},
      },
      {letters});
  check(
      {
          {{"g", "--help"}, {"op:g", "req:--help"}},
          {{"g", "--", "--help"}, {"op:g", "op:--help"}},
      },
      {letters, false, true});
}

TEST(CommandLine, IsNumber) {
  for (const char* text : {"0", "-1", "1e-07", " 2", ".5", "inf"}) {
    EXPECT_TRUE(command_line::is_number(text)) << text;
  }
  for (const char* text : {"", "x", "1x", "2 ", "-", "e5"}) {
    EXPECT_FALSE(command_line::is_number(text)) << text;
  }
}

}  // namespace
