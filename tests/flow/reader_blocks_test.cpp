// A graph file read by blocks gives the model, and the error with its line,
// that the same text gives read whole: wherever a block ends (inside a
// number, between a carriage return and its line feed, between two lines),
// from a named file and from a pipe, with CR LF line ends and without a
// final line feed, in both layouts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "flow/input/graph_reader.h"

namespace flow {

namespace {

// Rules that take every supply: the reading alone is under test.
struct open_rules : reading_rules {
  open_rules() : reading_rules(layout_limits{LLONG_MAX, true, false, true}) {}
  int check_supplies(const graph_model& /*model*/) override { return 0; }
};

// The model and outcome as text, for one comparison that shows the first
// difference.
std::string outcome_text(platform::text_file& fp) {
  graph_model model;
  open_rules rules;
  const read_outcome outcome = read_graph(fp, model, rules);
  std::string text = "code " + std::to_string(outcome.code) + " line " +
                     std::to_string(outcome.error.line) + " " + outcome.error.reason + "\n";
  text += "nodes " + std::to_string(model.nodes) + " arcs " + std::to_string(model.arcs()) + "\n";
  const auto column = [&text](const char* name, const decimal_column& numbers) {
    text += name;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      text.push_back(' ');
      text += std::to_string(numbers.mantissa(k));
      text.push_back('e');
      text += std::to_string(numbers.exponent(k));
      text.push_back('/');
      text += std::to_string(std::bit_cast<std::uint64_t>(numbers.as_double(k)));
    }
    text += "\n";
  };
  column("supply", model.supply);
  column("cost", model.cost);
  column("upper", model.upper);
  column("lower", model.lower);
  for (std::size_t f = 0; f < model.arcs(); ++f) {
    text += std::to_string(model.from[f]) + ">" + std::to_string(model.to[f]) + " ";
  }
  return text;
}

std::string read_whole(const std::string& text) {
  platform::text_file fp(text);
  return outcome_text(fp);
}

constexpr int graph_arcs = 30000;

// A graph of some 500,000 characters, more than a block of the reader: its
// numbers of every form that the fast reading takes, and some that it leaves
// to the reading by characters (long ones, exponents, a comment with a
// carriage return).
std::string large_graph(bool dimacs) {
  std::mt19937 random(7);
  const auto pick = [&random](int count) { return static_cast<int>(random() % count); };
  const int nodes = 500;
  std::string text;
  if (dimacs) {
    text = "p min 500 " + std::to_string(graph_arcs) + "\n";
    for (int k = 1; k <= nodes; k += 3) text += "n " + std::to_string(k) + " 0\n";
  } else {
    text = "500\n";
    for (int k = 0; k < nodes; ++k) text += k % 7 == 0 ? "-0.5\n" : "0\n";
  }
  const char* const own_numbers[] = {
      "12", "-3", "0.125", "1e3", "7.", ".5", "+40", "2.50", "123456789012345678901", "-0"};
  const char* const dimacs_numbers[] = {"12", "-3", "0", "+40", "1234567890123456789", "100"};
  for (int f = 0; f < graph_arcs; ++f) {
    const std::string from = std::to_string(1 + pick(nodes));
    const std::string to = std::to_string(1 + pick(nodes));
    if (dimacs) {
      if (f % 1000 == 0) text += "c a comment\r of its own\n";
      text += "a " + from + " " + to + " " + dimacs_numbers[pick(4)] + " " +
              std::to_string(pick(100000)) + " " + dimacs_numbers[pick(6)] + "\n";
    } else {
      text += from + (pick(5) == 0 ? "\t" : " ") + to + " " + own_numbers[pick(10)] + " " +
              own_numbers[pick(10)] + (pick(9) == 0 ? " \n" : "\n");
    }
  }
  return text;
}

std::string with_crlf(const std::string& text) {
  std::string crlf;
  for (const char ch : text) {
    if (ch == '\n') crlf.push_back('\r');
    crlf.push_back(ch);
  }
  return crlf;
}

// A file of the test's own, removed at the end of the scope.
struct temp_file {
  std::string path;
  explicit temp_file(const std::string& name)
      : path(testing::TempDir() + "reader_blocks_" + std::to_string(::getpid()) + "_" + name) {}
  ~temp_file() { std::remove(path.c_str()); }
  void write(const std::string& text) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    ASSERT_EQ(std::fclose(file), 0);
  }
};

std::string read_file(const temp_file& file) {
  const std::unique_ptr<platform::text_file> fp = platform::text_file::open(file.path.c_str());
  if (!fp) return "not opened";
  return outcome_text(*fp);
}

// text written into a pipe in small pieces while it is read: the reads end
// wherever the pieces do.
std::string read_piped(const std::string& text, std::size_t piece) {
  const temp_file fifo("fifo");
  if (::mkfifo(fifo.path.c_str(), 0600) != 0) return "no fifo";
  std::thread writer([&] {
    const int fd = ::open(fifo.path.c_str(), O_WRONLY);
    for (std::size_t at = 0; fd >= 0 && at < text.size(); at += piece) {
      const std::size_t size = std::min(piece, text.size() - at);
      if (::write(fd, text.data() + at, size) != static_cast<ssize_t>(size)) break;
    }
    if (fd >= 0) ::close(fd);
  });
  std::string result = read_file(fifo);
  writer.join();
  return result;
}

}  // namespace

// The first line padded by 0 to 40 characters moves every block end over
// each character of the lines around it.
TEST(ReaderBlocks, EveryBlockEndGivesTheModelOfTheWholeText) {
  const temp_file file("graph");
  for (const bool dimacs : {false, true}) {
    const std::string graph = large_graph(dimacs);
    for (const bool crlf : {false, true}) {
      const std::string expected = read_whole(graph);
      ASSERT_EQ(expected.rfind("code 0 ", 0), 0u) << expected.substr(0, 200);
      for (std::size_t pad = 0; pad <= 40; ++pad) {
        SCOPED_TRACE(std::string(dimacs ? "DIMACS" : "own") + (crlf ? " CR LF" : "") + " pad " +
                     std::to_string(pad));
        std::string padded = dimacs ? "c " : "";
        padded.append(pad, dimacs ? '.' : ' ');
        if (dimacs) padded.push_back('\n');
        padded += graph;
        file.write(crlf ? with_crlf(padded) : padded);
        EXPECT_EQ(read_file(file), expected);
      }
    }
  }
}

// The errors near the end of a piece of a pipe and at the end of the text:
// a word where a number belongs, a number cut by a carriage return, a
// record or line cut by the end of a file without a final line feed.
TEST(ReaderBlocks, ErrorsAndTheirLinesAsInTheWholeText) {
  struct edit {
    bool dimacs;
    const char* tail;  // what follows the large graph
    bool error;        // whether the text is refused
  };
  // (A carriage return is dropped wherever it stands: "3\r4" is 34.)
  const edit edits[] = {
      {false, "1 2 3 x\n", true}, {false, "1 2 3\r4 5\n", false}, {false, "1 2 3", true},
      {false, "1 2 3 4e", true},  {true, "a 1 2 0 x 1\n", true},  {true, "a 1 2 0 5\r7 1\n", false},
      {true, "a 1 2 0 5", true},  {true, "n 1 5", true},
  };
  // A reading that stops early closes the pipe: the writer then sees an
  // error, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  for (const edit& e : edits) {
    SCOPED_TRACE(e.tail);
    std::string text = large_graph(e.dimacs) + e.tail;
    ASSERT_GT(text.size(), 400'000u);
    if (e.dimacs) {
      // One more arc announced, so that the tail's line is read as one.
      text.replace(0, text.find('\n'), "p min 500 " + std::to_string(graph_arcs + 1));
    }
    const std::string expected = read_whole(text);
    EXPECT_EQ(expected.rfind("code 0 ", 0) != 0, e.error) << expected.substr(0, 200);
    for (const std::size_t piece : {4093u, 65537u}) {
      EXPECT_EQ(read_piped(text, piece), expected) << "pieces of " << piece;
    }
  }
}

// A text without a final line feed, cut at every length: the same outcome
// as with one, from memory and from a file.
TEST(ReaderBlocks, TextWithoutAFinalLineFeedReadsAsWithOne) {
  const temp_file file("short");
  for (const std::string text : {"3\n4\n0\n-4\n1 2 1 3\n2 3 1.5 10.5",
                                 "p min 3 2\nn 1 4\nn 3 -4\na 1 2 0 3 1\na 2 3 0 10 -7"}) {
    for (std::size_t size = 0; size <= text.size(); ++size) {
      const std::string cut = text.substr(0, size);
      SCOPED_TRACE(cut);
      const std::string expected = read_whole(cut + "\n");
      EXPECT_EQ(read_whole(cut), expected);
      file.write(cut);
      EXPECT_EQ(read_file(file), expected);
    }
  }
}

}  // namespace flow
