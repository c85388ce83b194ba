// flow's run: minimum-cost flow on a directed graph of up to 104 nodes, solved
// as a linear program by a dense two-phase simplex method.
//
//   flow [-d] [-e<eps>] [-t<threads>] [-r] [-p] [-s] [-j] [--] FILE|-
//
// The options go before or after the file, apart or merged (-rp, -rpe0.01).
//
// Loads the graph file into its blocks (counting, sizing, filling), runs
// phase I, the test of phase I and phase II, and lists the flows of the arcs
// in the optimal basis, the cost and the pivot count; with -p, the node
// potentials and the reduced costs of the arcs off the basis's tree. With
// -d the tableau is printed at four points of the run; -t (or the
// environment variable FLOW_THREADS) caps the threads that share a pivot.
// With -r the graph, of any size, is solved by the network method instead
// (network_run.h), which has no tableau to show: -d and -t are then ignored.
// With -s standard output holds the results in the DIMACS solution format
// alone (solution.h), in place of the header, the progress and the listing;
// with -j one JSON object holds them.
#include "flow/run.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "flow/dense/basic_solution.h"
#include "flow/dense/blocks.h"
#include "flow/dense/listing.h"
#include "flow/dense/load.h"
#include "flow/dense/refine.h"
#include "flow/dense/row_pass.h"
#include "flow/dense/simplex.h"
#include "flow/dense_cut.h"
#include "flow/errore.h"
#include "flow/network_run.h"
#include "flow/run_status.h"
#include "flow/shared/exit_codes.h"
#include "flow/shared/listing_lines.h"
#include "flow/shared/tolerance.h"
#include "flow/solution.h"
#include "formats/listing_text.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/program_info.h"
#include "platform/text_file.h"

namespace flow {

namespace console = platform::console;

namespace {

// A thread count as the -t option and FLOW_THREADS give it: the whole number
// at the start of the text; 0 (no cap) when there is none or it is below 1.
int thread_count(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || value < 1) return 0;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

struct options {
  const char* file = nullptr;  // the graph file as typed; "-": standard input
  bool dump = false;           // -d
  bool network = false;        // -r
  bool potentials = false;     // -p
  bool solution = false;       // -s
  bool json = false;           // -j; with solution too, an -s came after the last -j
  int threads = 0;             // -t or FLOW_THREADS; 0: no cap
  double eps = default_eps;    // -e
};

namespace command_line = platform::command_line;

// flow's letters: -e takes the number attached or, with nothing attached,
// the next word when it is a number; -t only what is attached. A word of a
// minus sign and a digit is a word of its own, read as any other.
constexpr command_line::letter letters[] = {
    {'d'}, {'e', command_line::value::attached_or_number}, {'r'}, {'p'}, {'s'},
    {'j'}, {'t', command_line::value::attached},
};

// Sets the option of letter, whose value (for e and t) is text.
void set_option(options& chosen, char letter, const char* text) {
  switch (letter) {
    case 'd':
      chosen.dump = true;
      break;
    case 'r':
      chosen.network = true;
      break;
    case 'p':
      chosen.potentials = true;
      break;
    case 's':
      chosen.solution = true;
      break;
    case 'j':
      chosen.json = true;
      chosen.solution = false;  // -j takes the place of an earlier -s
      break;
    case 'e':
      chosen.eps = std::atof(text);
      break;
    case 't':
      if (const int cap = thread_count(text); cap > 0) chosen.threads = cap;
      break;
    default:
      break;
  }
}

// Whether letter is one that a word after the file, read by its second
// character, has always been able to give.
bool second_character_letter(char letter) {
  return letter == 'd' || letter == 'e' || letter == 'r' || letter == 'p' || letter == 's' ||
         letter == 't';
}

// The command line: the options, in any order and place (-d the dumps, -e
// eps, the number that follows or 0, -t the cap on the threads, -r the
// network method, -p the potentials, -s the DIMACS solution format, -j the
// JSON form), the first operand the graph file. A later word that does not
// begin with '-' is read by its second character as the options always were:
// "/d" or "xd" is -d, "xe" takes the number that follows; any other is
// ignored. Later options override earlier ones. A cap from -t takes the place
// of FLOW_THREADS's. --help and --version before the file end the process
// (after it they are ignored words); an unknown option ends the run with the
// usage status, its two lines on standard error. The run makes eps, the
// readers' tolerance (shared/tolerance.h), the options' own once a file is
// named; the engine takes a copy.
options read_options(int argc, char** argv) {
  options chosen;
  const char* from_environment = std::getenv("FLOW_THREADS");
  chosen.threads = from_environment != nullptr ? thread_count(from_environment) : 0;
  command_line::scanner scan(argc, argv, {letters, true});
  command_line::item item;
  bool eps_waits = false;  // after a word "xe", the number that may follow
  while (scan.next(item)) {
    const bool number_waited = std::exchange(eps_waits, false);
    switch (item.what) {
      case command_line::item::kind::option:
        set_option(chosen, item.name, item.text);
        break;
      case command_line::item::kind::request:
        platform::answer_request("flow", item.text);
      case command_line::item::kind::unknown:
      case command_line::item::kind::missing_value:
        platform::print_unknown_option("flow", item.word);
        throw run_end{exit_usage};
      case command_line::item::kind::operand: {
        const char* word = item.text;
        if (chosen.file == nullptr) {
          chosen.file = word;
        } else if (number_waited && command_line::is_number(word)) {
          chosen.eps = std::atof(word);
        } else if (word[0] != '\0' && second_character_letter(word[1])) {
          set_option(chosen, word[1], word + 2);
          eps_waits = word[1] == 'e' && word[2] == '\0';
        }
        break;
      }
    }
  }
  return chosen;
}

// The header and the progress lines of the loading.
class progress_lines : public load_steps {
 public:
  // quiet: only the warning of standard error (-s, -j).
  progress_lines(const char* file_name, bool quiet) : file_name_(file_name), quiet_(quiet) {}

  void counted(const graph_counts& counts) override {
    if (!quiet_) {
      listing_lines::header(file_name_, formats::listing_text::system_size, counts.m(), counts.N());
    }
    warn_endpoints_beyond_n(counts);
  }
  void allocating(flow_block block) override {
    if (quiet_) return;
    static constexpr const char* labels[block_count] = {
        "Dimensionamento del tableau per simplesso ............. ",
        "Dimensionamento del vettore dei costi ................. ",
        "Dimensionamento del vettore degli indici di base ...... ",
        "Dimensionamento matrice ausiliaria .................... ",
    };
    console::print("%s", labels[static_cast<std::size_t>(block)]);
    console::flush();
  }
  void allocated(flow_block /*block*/) override {
    if (!quiet_) console::print("OK\n");
  }
  void filling() override {
    if (!quiet_) console::print("\n");
  }

 private:
  const char* file_name_;
  bool quiet_;
};

// The results of the dense run (solution.h): each flow of solution (file
// order, lower bounds added back) and the cost as the listing's three
// decimals show them (the flows through the engine's round_z), trimmed; with
// potentials, each arc's reduced cost and each node's potential as -p lists
// them, when the final basis forms a tree.
void print_dense_solution(const solution::target& results, const simplex_engine& engine,
                          const network_data& network, const basic_solution& solution) {
  char value[400];
  const auto text = [&](auto number) {
    format_3(number, value, sizeof value);
    return solution::trimmed(value);
  };
  solution::target to = results;
  to.potentials = results.potentials && !solution.potentials.empty();
  solution::optimum_writer out(to, text(solution.cost));
  std::string reduced;
  for (int f = 0; f < network.p; ++f) {
    double flow = static_cast<double>(solution.flows[static_cast<std::size_t>(f)]);
    if (to.potentials) reduced = text(reduced_cost(network, solution.potentials, f));
    out.arc(network.aux[f][0] + 1, network.aux[f][1] + 1, text(engine.round_z(&flow)), reduced);
  }
  if (to.potentials) {
    for (const long double y : solution.potentials) out.potential(text(y));
  }
  out.finish();
}

// The blocks of one run, released when it ends.
struct run_blocks {
  flow_blocks blocks;
  graph_counts counts;

  run_blocks() = default;
  run_blocks(const run_blocks&) = delete;
  run_blocks& operator=(const run_blocks&) = delete;
  ~run_blocks() {
    release_blocks(blocks, static_cast<std::size_t>(counts.m()),
                   static_cast<std::size_t>(counts.p));
  }
};

// The dense run of the file fp named file_name: gives 0 after the listing, or
// ends the run early (errore.h).
int solve_dense(std::unique_ptr<platform::text_file> fp, const char* file_name,
                const options& chosen, const solution::target* results) {
  // -s, -j: the results alone on standard output, and no tableau.
  const bool quiet = results != nullptr;
  const bool dump = chosen.dump && !quiet;
  // A progress line, or nothing with -s or -j.
  const auto say = [quiet](const char* text) {
    if (quiet) return;
    console::put_text(text);
    console::flush();
  };
  // The end of the run with code: its message, or with -s and -j the
  // results; the hints of standard error stay.
  const auto end = [&](int code) {
    if (!quiet) errore(code);
    if (code == exit_too_many_nodes) print_nodes_hint();
    if (code == exit_no_memory) print_dense_memory_hint();
    solution::print_end(*results, code);
    throw run_end{code};
  };

  run_blocks held;
  flow_blocks& blocks = held.blocks;
  graph_counts& counts = held.counts;
  progress_lines progress(file_name, quiet);
  const read_outcome loaded = load_problem(*fp, counts, blocks, progress);
  if (loaded.code == exit_bad_file) exit_bad_graph(loaded.error);
  if (loaded.code == exit_no_memory && !quiet) end_dense_no_memory();
  if (loaded.code != 0) end(loaded.code);
  fp.reset();
  const network_data network = make_network(counts, blocks);
  if (!within_double(network)) end(exit_out_of_range);

  const int m = static_cast<int>(counts.m());
  const int N = static_cast<int>(counts.N());
  const int p = static_cast<int>(counts.p);
  const int a = static_cast<int>(counts.p + counts.q);  // arc and slack columns
  double** tableau = blocks.tableau;

  // The engine's own tolerance, a copy of the option's, and its threads; it
  // outlives the status line that reads its figures.
  simplex_engine engine(eps);
  engine.passes.limit_threads(chosen.threads);
  if (dump) show_data(tableau, blocks.base, m, N);
  // A line on a terminal's standard error after 1 s.
  run_status status(file_name, engine.latest_pivot);
  say("FASE I ................................................ ");
  // A phase I that ends without an optimum, which only rounding can do, is
  // taken further from the file's numbers before it ends the run.
  if (exit_code_of(simplex(engine, tableau, blocks.base, m, N)) != 0) {
    if (const int code = refine_phase1(engine, network, tableau, blocks.base, m, N); code != 0) {
      end_dense_run(code, counts, blocks, chosen.potentials, results);
    }
  }
  say("OK\n");
  if (dump) show_data(tableau, blocks.base, m, N);

  status.enter(run_phase::check);
  say("Controllo validit\x85 soluzione FASE I ................... ");
  // A basis that fails the test is taken further from the file's numbers:
  // the drift of thousands of pivots can leave phase I short of its end.
  if (check(engine, tableau, blocks.base, m, N) == check_outcome::no_basic_solution) {
    if (const int code = refine_phase1(engine, network, tableau, blocks.base, m, N); code != 0) {
      end_dense_run(code, counts, blocks, chosen.potentials, results);
    }
  }
  say("OK\n");

  set_up_phase2(tableau, blocks.costi, m, p, a, N);
  if (dump) show_data(tableau, blocks.base, m, a);
  status.enter(run_phase::phase2);
  say("FASE II ............................................... ");
  // The listing shows the exact solution of the final basis; a basis that
  // fails its check in exact terms is taken further, and so is the basis of a
  // phase II that ends without an optimum.
  simplex(engine, tableau, blocks.base, m, a);
  basic_solution solution;
  const int code = refine_phase2(engine, network, tableau, blocks.base, m, N, solution);
  if (code != 0) end_dense_run(code, counts, blocks, chosen.potentials, results);
  if (blocks.lower != nullptr) add_lower_bounds(solution, blocks, p);
  if (!within_double(solution)) {
    say("FAILED\n");
    end(exit_out_of_range);
  }
  if (quiet) {
    print_dense_solution(*results, engine, network, solution);
    return 0;
  }
  console::print("OK\n");
  if (dump) show_data(tableau, blocks.base, m, a);

  stampa_risultato(engine, blocks.base, blocks.aux, m, p, solution, blocks.lower);
  if (chosen.potentials) print_potentials(network, blocks.base, m, solution, blocks.lower);
  return 0;
}

// The run from the command line on: gives 0 after the listing, or ends the
// run early (errore.h).
int solve(int argc, char** argv) {
  const options chosen = read_options(argc, argv);
  // The usage names the default tolerance, whatever an -e said.
  if (chosen.file == nullptr) errore(exit_usage);
  eps = chosen.eps;
  auto fp = platform::text_file::open_argument(chosen.file);
  if (!fp) exit_unopened_graph(chosen.file, errno);
  // -s or -j: the results in place of the listing, as the later of them asks.
  solution::target results;
  results.kind = chosen.solution ? solution::format::dimacs : solution::format::json;
  results.file_name = chosen.file;
  results.method = chosen.network ? "network" : "dense";
  results.potentials = chosen.potentials && results.kind == solution::format::json;
  const solution::target* wanted = chosen.solution || chosen.json ? &results : nullptr;
  if (chosen.network)
    return run_network(*fp, chosen.file, chosen.potentials, wanted, chosen.threads);
  // Out of memory, the dense run also points to -r.
  console::set_out_of_memory(end_dense_process_no_memory);
  return ending_on_no_memory(print_dense_no_memory, [&] {
    return solve_dense(std::move(fp), chosen.file, chosen, wanted);
  });
}

}  // namespace

int run(int argc, char** argv) {
  console::init();
  // Every run starts from the default tolerance, also a later run of the
  // same process.
  eps = default_eps;
  // A failed allocation on another thread ends the process, as it always
  // did; on the program's thread it ends the run.
  console::set_out_of_memory(end_process_no_memory);
  int status = 0;
  try {
    status = ending_on_no_memory([] { print_errore(exit_no_memory); },
                                 [&] { return solve(argc, argv); });
  } catch (const run_end& end) {
    status = end.status;
  }
  // What the end of the process does besides: every byte printed written
  // out. The status line has gone with the run that showed it, and flow
  // never changes the terminal's mode.
  console::flush();
  return status;
}

}  // namespace flow
