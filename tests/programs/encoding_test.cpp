// The character set of what the programs write: code page 437 under LC_ALL=C,
// UTF-8 under a UTF-8 locale, to a pipe as to a terminal, on standard output
// and standard error alike. The programs run as real processes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/process.h"

using test_process::input;
using test_process::run_options;

namespace {

// text converted by iconv from one character set to another; false when
// text is not valid in the first one.
bool converted(const std::string& text, const char* from, const char* to, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv knows no conversion from " << from << " to " << to;
    return false;
  }
  std::string in = text;
  char* in_at = in.data();
  std::size_t in_left = in.size();
  out.assign(in.size() * 4 + 4, '\0');
  char* out_at = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return done != static_cast<std::size_t>(-1) && in_left == 0;
}

std::string cp437_to_utf8(const std::string& text) {
  std::string out;
  EXPECT_TRUE(converted(text, "CP437", "UTF-8", out));
  return out;
}

bool valid_utf8(const std::string& text) {
  std::string out;
  return converted(text, "UTF-8", "UTF-8", out) && out == text;
}

bool has_upper_half(const std::string& text) {
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) >= 0x80) return true;
  }
  return false;
}

const std::string flow_graph = "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n";
const std::string infeasible_graph = "2\n5\n-5\n1 2 1 3\n";
const std::string letter_graph = "3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\n";
const std::string tree_graph = "3\n3\n0\n-3\nA B 1 0 5\nB C 1 0 5\nA C 1 0 2\n";
const std::string five_nodes = "2\n0\n0\n-2\n0\nA B 3 0 2\nA C 1 0 2\nB C -2 0 2\nC D 12 0 3\n";

// A run of a program: its path, its words, its files and its input.
struct encoding_case {
  const char* name;
  const char* path;
  std::vector<std::string> args;
  std::string stdin_bytes;
  bool accented;  // its output holds a letter outside ASCII
};

std::vector<encoding_case> cases() {
  // flow's listing of the graph with -r -p, in code page 437, for flowdot.
  run_options listing;
  listing.args = {"g.grf", "-r", "-p"};
  listing.files = {{"g.grf", flow_graph}};
  const std::string flow_listing = test_process::run(FLOW_PATH, listing).out;
  return {
      {"velda2", VELDA2_PATH, {}, "", true},
      {"velda3", VELDA3_PATH, {"letters.grf"}, "", false},
      {"marbin2", MARBIN2_PATH, {"tree.grf"}, "", false},
      {"flow", FLOW_PATH, {"g.grf"}, "", true},
      {"flow -r -p", FLOW_PATH, {"g.grf", "-r", "-p"}, "", true},
      {"flow -p", FLOW_PATH, {"g.grf", "-p"}, "", true},
      {"flow's usage", FLOW_PATH, {}, "", true},
      {"flow -r on no feasible flow", FLOW_PATH, {"infeasible.grf", "-r"}, "", true},
      {"flow on a missing file", FLOW_PATH, {"missing.grf"}, "", false},
      {"flow --help", FLOW_PATH, {"--help"}, "", false},
      {"flowdot's usage error", FLOWDOT_PATH, {"g.grf", "-nx"}, "", true},
      {"flowdot on another graph's listing", FLOWDOT_PATH, {"infeasible.grf"}, flow_listing, true},
      {"flowdot's drawing", FLOWDOT_PATH, {"g.grf"}, flow_listing, false},
  };
}

run_options options_of(const encoding_case& c, const std::string& locale) {
  run_options o;
  o.args = c.args;
  o.files = {{"g.grf", flow_graph},
             {"infeasible.grf", infeasible_graph},
             {"letters.grf", letter_graph},
             {"tree.grf", tree_graph},
             {"GRAFO.DAT", five_nodes}};
  o.in = c.stdin_bytes.empty() ? input::empty_file : input::bytes;
  o.stdin_bytes = c.stdin_bytes;
  o.locale = locale;
  return o;
}

// Under a UTF-8 locale both streams through their pipes are valid UTF-8 and
// equal what the same run writes under LC_ALL=C, converted from code page
// 437; the exit status is the same. Under LC_ALL=C the accented letters are
// bytes of code page 437 (the golden runs hold the rest of those bytes).
TEST(Encoding, Utf8LocaleGivesTheCodePageOutputConverted) {
  for (const encoding_case& c : cases()) {
    SCOPED_TRACE(c.name);
    const auto cp437 = test_process::run(c.path, options_of(c, "C"));
    const auto utf8 = test_process::run(c.path, options_of(c, "C.UTF-8"));
    EXPECT_EQ(utf8.status, cp437.status);
    EXPECT_EQ(has_upper_half(cp437.out + cp437.err), c.accented) << cp437.out << cp437.err;
    EXPECT_FALSE(valid_utf8(cp437.out) && has_upper_half(cp437.out)) << cp437.out;
    EXPECT_TRUE(valid_utf8(utf8.out)) << utf8.out;
    EXPECT_TRUE(valid_utf8(utf8.err)) << utf8.err;
    EXPECT_EQ(utf8.out, cp437_to_utf8(cp437.out));
    EXPECT_EQ(utf8.err, cp437_to_utf8(cp437.err));
  }
}

// The locale is the one setlocale takes from the environment: LC_ALL over
// LC_CTYPE over LANG; no variable at all is the C locale.
TEST(Encoding, TheLocaleVariablesChooseTheCharacterSet) {
  struct variables_case {
    std::vector<std::string> words;  // the locale's variables, LC_ALL left out
    std::string locale;              // LC_ALL, or "" for none
    bool utf8;
  };
  const variables_case table[] = {
      {{}, "", false},
      {{"LANG=C.UTF-8"}, "", true},
      {{"LANG=C", "LC_CTYPE=C.UTF-8"}, "", true},
      {{"LANG=C.UTF-8", "LC_CTYPE=C"}, "", false},
      {{"LANG=C.UTF-8", "LC_CTYPE=C.UTF-8"}, "C", false},
      {{"LANG=C"}, "C.UTF-8", true},
  };
  for (const variables_case& v : table) {
    std::string where = "LC_ALL=" + v.locale;
    for (const std::string& word : v.words) where += " " + word;
    SCOPED_TRACE(where);
    run_options o;
    o.args = {"g.grf", "-r", "-p"};
    o.files = {{"g.grf", flow_graph}};
    o.locale = v.locale;
    o.locale_words = v.words;
    const auto run = test_process::run(FLOW_PATH, o);
    EXPECT_EQ(run.status, 0);
    const bool cp437 = run.out.find("alla capacit\x85\n") != std::string::npos;
    const bool utf8 = run.out.find("alla capacit\xc3\xa0\n") != std::string::npos;
    EXPECT_EQ(utf8, v.utf8) << run.out;
    EXPECT_EQ(cp437, !v.utf8) << run.out;
  }
}

// flowdot reads the solvers' listings in either character set: a listing
// written under a UTF-8 locale draws the same picture as the same listing in
// code page 437, whatever flowdot's own locale.
TEST(Encoding, FlowdotReadsListingsInEitherCharacterSet) {
  struct listing_case {
    const char* solver;
    const char* path;
    std::vector<std::string> args;
    const char* graph;
  };
  const listing_case table[] = {
      {"velda2", VELDA2_PATH, {}, "GRAFO.DAT"},
      {"velda3", VELDA3_PATH, {"letters.grf"}, "letters.grf"},
      {"marbin2", MARBIN2_PATH, {"tree.grf"}, "tree.grf"},
      {"flow -p", FLOW_PATH, {"g.grf", "-p"}, "g.grf"},
      {"flow -r -p", FLOW_PATH, {"g.grf", "-r", "-p"}, "g.grf"},
  };
  for (const listing_case& l : table) {
    SCOPED_TRACE(l.solver);
    const encoding_case solver = {l.solver, l.path, l.args, "", false};
    const std::string cp437 = test_process::run(l.path, options_of(solver, "C")).out;
    const std::string utf8 = test_process::run(l.path, options_of(solver, "C.UTF-8")).out;
    std::string drawn;
    for (const std::string* listing : {&cp437, &utf8}) {
      for (const char* locale : {"C", "C.UTF-8"}) {
        const encoding_case draw = {"flowdot", FLOWDOT_PATH, {l.graph}, *listing, false};
        const auto run = test_process::run(FLOWDOT_PATH, options_of(draw, locale));
        EXPECT_EQ(run.status, 0) << locale << ": " << run.out;
        EXPECT_NE(run.out.find("digraph flowdot {"), std::string::npos) << run.out;
        if (drawn.empty()) drawn = run.out;
        EXPECT_EQ(run.out, drawn) << locale;
      }
    }
  }
}

}  // namespace
