// Fuzz target that runs a whole program (velda3, marbin2 or flow, chosen by
// FUZZ_VELDA3, FUZZ_MARBIN2 or FUZZ_FLOW) on the fuzzer's input: its run
// (velda3::run, marbin2::run, flow::run) reads the
// input as its graph file, searches and prints into /dev/null; its status is
// checked here. flow's run returns it, with nothing of the run left behind;
// every way velda3 and marbin2 end comes back through console's exit hook.
//
// Input: the graph file, optionally after a first line "@ WORD ..." whose words
// follow the file name on the command line (velda3's first pass, flow's -d and
// -e). Graphs beyond a small size are passed over, so that every run is short:
// velda3 and marbin2 at most 6 nodes, and for velda3 bound ranges of at most
// 12 whose product stays small; flow at most 12 nodes and 40 arcs.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/text_file.h"

#if defined(FUZZ_FLOW)
#include "flow/dense/passes.h"
#include "flow/run.h"
#include "flow/shared/exit_codes.h"
#include "flow/shared/tolerance.h"
#else
#include "common/graph.h"
#include "common/graph_reader.h"
#include "common/solution.h"
#endif
#if defined(FUZZ_VELDA3)
#include "velda3/run.h"
#include "velda3/search.h"
#elif defined(FUZZ_MARBIN2)
#include "marbin2/run.h"
#include "marbin2/search.h"
#include "marbin2/tree.h"
#endif

#if !defined(FUZZ_FLOW)
using namespace integer;
#endif
#if defined(FUZZ_VELDA3)
using namespace velda3;
#elif defined(FUZZ_MARBIN2)
using namespace marbin2;
#endif

namespace {

#if !defined(FUZZ_FLOW)
struct program_end {
  int status;
};
#endif

int graph_fd = -1;
std::string graph_path;

// Whether the program may run on this graph within a short time.
bool small_enough(const std::string& text) {
  platform::text_file fp(text);
#if defined(FUZZ_FLOW)
  flow::graph_counts counts;
  flow::eps = flow::default_eps;
  flow::read_outcome loaded = flow::count_graph(fp, counts);
  return loaded.code != 0 || (counts.n <= 12 && counts.p <= 40);
#else
  load_result loaded = load_graph(fp, graph_layout::with_count);
  if (loaded.code != 0) return true;
  if (nnodi > 6) return false;
#if defined(FUZZ_VELDA3)
  // Every pass walks each entry over its range: the product of the ranges
  // bounds the work of a pass, and the widest range the number of passes.
  long product = 1;
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) {
      long range = static_cast<long>(k[i][j][1]) - k[i][j][0];
      if (range > 12) return false;
      if (range > 0) product *= range + 1;
      if (product > 1024) return false;
    }
  }
#endif
  return true;
#endif
}

// The program-wide state a run starts from (flow's run starts afresh itself).
void reset_program() {
#if !defined(FUZZ_FLOW)
  count = 0;
#endif
#if defined(FUZZ_VELDA3)
  std::memset(in_base, 0, sizeof in_base);
  base_arc = 0;
  pass = 0;
  f_tot_max = 0;
#elif defined(FUZZ_MARBIN2)
  base_arc = 0;
  sets_tested = 0;
  std::memset(sol, 0, sizeof sol);
#endif
}

// The program's run on the command line argv.
int run_program(int argc, char** argv) {
#if defined(FUZZ_FLOW)
  return flow::run(argc, argv);
#elif defined(FUZZ_VELDA3)
  return velda3::run(argc, argv);
#else
  return marbin2::run(argc, argv);
#endif
}

// The statuses the program may end with: its error codes and a normal end.
bool expected_status(int status) {
#if defined(FUZZ_FLOW)
  // Every end but the two a named, readable file cannot give (no file, a file
  // that does not open) and 9 (standard output is /dev/null).
  switch (status) {
    case 0:
    case flow::exit_too_many_nodes:
    case flow::exit_supply_not_zero:
    case flow::exit_unbounded:
    case flow::exit_no_memory:
    case flow::exit_no_basic_solution:
    case flow::exit_bad_file:
    case flow::exit_cycling:
    case flow::exit_out_of_range:
      return true;
    default:
      return false;
  }
#elif defined(FUZZ_VELDA3)
  // 1: a first pass of 0 or below.
  return status == 0 || status == 1 || status == 3 || status == 4 || status == 6;
#else
  return status == 0 || status == 3 || status == 4 || status == 6;
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Output to a sink, no keys.
  int null_fd = open("/dev/null", O_RDWR);
  dup2(null_fd, STDIN_FILENO);
  dup2(null_fd, STDOUT_FILENO);
  close(null_fd);
  graph_fd = memfd_create("graph", 0);
  if (graph_fd < 0) std::abort();
  graph_path = "/proc/self/fd/" + std::to_string(graph_fd);
#if !defined(FUZZ_FLOW)
  platform::console::detail::exit_hook = [](int status) { throw program_end{status}; };
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  if (!text.empty() && text[0] == '@') {
    std::size_t end = text.find('\n');
    std::string line = text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    text = end == std::string::npos ? "" : text.substr(end + 1);
    std::size_t at = 0;
    while (words.size() < 4 && (at = line.find_first_not_of(' ', at)) != std::string::npos) {
      std::size_t stop = line.find(' ', at);
      words.push_back(line.substr(at, stop == std::string::npos ? std::string::npos : stop - at));
      at = stop;
    }
  }
  if (!small_enough(text)) return -1;

  if (ftruncate(graph_fd, 0) != 0 ||
      pwrite(graph_fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    std::abort();
  }
  std::vector<std::string> args = {"program", graph_path};
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  reset_program();
#if defined(FUZZ_FLOW)
  const int status = run_program(static_cast<int>(args.size()), argv.data());
#else
  int status = -1;
  try {
    status = run_program(static_cast<int>(args.size()), argv.data());
  } catch (const program_end& end) {
    status = end.status;
  }
#endif
  if (!expected_status(status)) std::abort();
  return 0;
}
