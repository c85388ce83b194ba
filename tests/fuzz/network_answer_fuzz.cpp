// Fuzz target that runs flow -r -p on the fuzzer's input, a graph file of
// either layout, and checks every answer of status 0 exactly against the
// graph (tests/support/network_answer.h): the flows within their bounds,
// every node balanced, the cost the exact sum, the potentials and reduced
// costs in complementary slackness. flow -r without -p must then list the
// same lines up to the potentials. Any other status must be one that flow
// ends with; anything else aborts.
//
// flow's standard output goes to a memory file, read back after each run.
// Graphs of more than 64 nodes are passed over (a DIMACS problem line may
// announce millions of nodes without a line for any). An answer computed in
// wide integers is not checked: the checker's sums are of 128 bits.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "flow/run.h"
#include "flow/shared/exit_codes.h"
#include "platform/console.h"
#include "tests/support/network_answer.h"

namespace {

// What the readers skip as white space, carriage returns already dropped.
constexpr const char* blanks = " \t\n\v\f";
constexpr const char* line_blanks = " \t\v\f";

int graph_fd = -1;
int output_fd = -1;
std::string graph_path;

// The number after the first words words of line, or 0 without one.
double number_after(std::string_view line, int words) {
  std::size_t at = 0;
  for (int k = 0; k <= words; ++k) {
    at = line.find_first_not_of(line_blanks, at);
    if (at == std::string_view::npos) return 0;
    if (k < words) at = line.find_first_of(line_blanks, at);
  }
  const std::size_t end = line.find_first_of(line_blanks, at);
  return std::strtod(std::string(line.substr(at, end - at)).c_str(), nullptr);
}

// Whether the file gives at most 64 nodes: the first number of flow's layout,
// or in a DIMACS file (first word "c" or "p") the third word of every "p"
// line. NaN and numbers that do not read pass: the reader refuses them. The
// file is taken as the reader takes it: carriage returns dropped, a byte 0x1A
// its end.
bool few_nodes(std::string_view file) {
  std::string read;
  for (const char ch : file.substr(0, file.find('\x1a'))) {
    if (ch != '\r') read.push_back(ch);
  }
  const std::string_view text = read;
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return true;
  if (text[first] != 'c' && text[first] != 'p') return !(number_after(text.substr(first), 0) > 64);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    const std::size_t word = line.find_first_not_of(line_blanks);
    if (word != std::string_view::npos && line[word] == 'p' && number_after(line, 2) > 64) {
      return false;
    }
    at = end + 1;
  }
  return true;
}

// flow's status and standard output on the graph file, with -r and the word
// after it.
int run_flow(const char* option, std::string& out) {
  if (ftruncate(output_fd, 0) != 0 || lseek(output_fd, 0, SEEK_SET) != 0) std::abort();
  std::vector<std::string> args = {"flow", graph_path, "-r"};
  if (option != nullptr) args.push_back(option);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int status = flow::run(static_cast<int>(args.size()), argv.data());
  platform::console::flush();
  out.clear();
  char block[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(output_fd, block, sizeof block, at);
    if (n < 0) std::abort();
    if (n == 0) break;
    out.append(block, static_cast<std::size_t>(n));
    at += n;
  }
  return status;
}

// Every end of flow -r on a named file that opens: a normal end and its
// error codes (none of a dense tableau's).
bool expected_status(int status) {
  switch (status) {
    case 0:
    case flow::exit_supply_not_zero:
    case flow::exit_unbounded:
    case flow::exit_no_memory:
    case flow::exit_no_basic_solution:
    case flow::exit_bad_file:
    case flow::exit_out_of_range:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "flow -r: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int null_fd = open("/dev/null", O_RDWR);
  dup2(null_fd, STDIN_FILENO);
  close(null_fd);
  graph_fd = memfd_create("graph", 0);
  output_fd = memfd_create("listing", 0);
  if (graph_fd < 0 || output_fd < 0) std::abort();
  dup2(output_fd, STDOUT_FILENO);
  graph_path = "/proc/self/fd/" + std::to_string(graph_fd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!few_nodes(text)) return -1;
  if (ftruncate(graph_fd, 0) != 0 ||
      pwrite(graph_fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    std::abort();
  }
  std::string with_potentials, without;
  const int status = run_flow("-p", with_potentials);
  if (!expected_status(status)) finding("status", std::to_string(status));
  if (status != 0) return 0;
  const auto check = test_network_answer::check_network_answer(text, with_potentials, true);
  if (check.result == test_network_answer::verdict::wrong) finding("wrong answer", check.fault);

  // Without -p: the same run, its listing ending at the cost.
  if (run_flow(nullptr, without) != 0) finding("status without -p", "not 0");
  if (with_potentials.compare(0, without.size(), without) != 0 ||
      with_potentials.compare(without.size(), 2, "\nP") != 0) {
    finding("listing without -p", "not the one with -p up to the potentials");
  }
  return 0;
}
