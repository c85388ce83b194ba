// flowdot: draws a graph file of the suite, and the flows of a solver's
// listing on it, as Graphviz DOT.
//
//   flowdot FILE [-F lettere|velda2|flow] [-n K] [-T dot|svg|png] [< LISTING]
//
// The graph is read by the reader of its format; the listing, when standard
// input holds one, is what velda2, velda3, marbin2 or flow wrote on a file or
// a pipe. Without -F the format is the listing's program's, or, without a
// listing, told from the file: numbers where the first arc's nodes stand mean
// flow's format. A DIMACS file is read by the reader of the listing's program
// (the letter format's reader for velda3 and marbin2), by flow's without a
// listing. Nothing is written before everything has been read and
// matched, so an error leaves no picture behind, only its message.
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "flowdot/drawing.h"
#include "flowdot/exit_codes.h"
#include "flowdot/graph.h"
#include "flowdot/listing.h"
#include "flowdot/render.h"
#include "platform/console.h"
#include "platform/dimacs.h"
#include "platform/program_info.h"
#include "platform/text_file.h"

namespace flowdot {

namespace {

constexpr std::string_view usage =
    "\nSintassi: flowdot <nomefile> [-F lettere|velda2|flow] [-n numero] [-T dot|svg|png]"
    " [< listato]\n";

struct options {
  const char* file = nullptr;
  std::optional<graph_format> format;
  long block = 0;              // 0: the last one
  std::string output = "dot";  // dot, svg or png
};

[[noreturn]] void usage_error(const std::string& reason) {
  console::print("\n%s.\n", reason.c_str());
  console::put_text(usage);
  console::exit_program(exit_usage);
}

options read_options(int argc, char** argv) {
  options o;
  for (int k = 1; k < argc; ++k) {
    std::string_view word = argv[k];
    // An option's value follows it, or stands right after its letter (-Tsvg).
    auto value = [&](std::string_view name) -> std::string {
      if (word.size() > 2) return std::string(word.substr(2));
      if (k + 1 >= argc) usage_error("manca il valore dell'opzione " + std::string(name));
      return argv[++k];
    };
    if (word.starts_with("-F")) {
      const std::string v = value("-F");
      if (v == "lettere") {
        o.format = graph_format::letters;
      } else if (v == "velda2") {
        o.format = graph_format::five_nodes;
      } else if (v == "flow") {
        o.format = graph_format::numeric;
      } else {
        usage_error("formato del grafo \"" + v + "\" sconosciuto (lettere, velda2 o flow)");
      }
    } else if (word.starts_with("-n")) {
      const std::string v = value("-n");
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 1) {
        usage_error("il numero della soluzione \"" + v + "\" non \x8a un intero da 1 in su");
      }
      o.block = n;
    } else if (word.starts_with("-T")) {
      o.output = value("-T");
      if (o.output != "dot" && o.output != "svg" && o.output != "png") {
        usage_error("formato d'uscita \"" + o.output + "\" sconosciuto (dot, svg o png)");
      }
    } else if (word.size() > 1 && word[0] == '-') {
      usage_error("opzione \"" + std::string(word) + "\" sconosciuta");
    } else if (o.file == nullptr) {
      o.file = argv[k];
    } else {
      usage_error("un solo file del grafo, non anche \"" + std::string(word) + "\"");
    }
  }
  if (o.file == nullptr) usage_error("manca il file del grafo");
  return o;
}

// The listing on standard input, when it is no terminal and holds more than
// blanks; a malformed one ends the program.
std::optional<listing> read_standard_input(long wanted) {
  if (isatty(STDIN_FILENO)) return std::nullopt;
  auto fp = platform::text_file::open("/dev/stdin");
  if (!fp) {
    console::print("\nImpossibile leggere il listato dallo standard input.\n");
    console::exit_program(exit_bad_listing);
  }
  try {
    return read_listing(*fp, wanted);
  } catch (const listing_error& error) {
    console::print("\nErrore nel listato, riga %d: %s.\n", error.line, error.reason.c_str());
    console::exit_program(exit_bad_listing);
  }
}

// The format of a file named without -F and without a listing: a DIMACS file
// goes to flow's reader; otherwise, after the node count and as many
// supplies, a letter starts the letter format's first record and a number
// flow's. A file that cannot be read that far goes to the
// letter reader, which tells what is wrong with it.
graph_format guess_format(const char* path) {
  auto fp = platform::text_file::open(path);
  if (!fp) return graph_format::letters;
  // DIMACS goes to flow's reader, which takes the most nodes.
  if (platform::dimacs_follows(*fp)) return graph_format::numeric;
  long long count;
  bool overflow;
  if (fp->scan_int(count, overflow) != platform::text_file::scan::ok || overflow || count < 1 ||
      count > 104) {
    return graph_format::letters;
  }
  for (long long i = 0; i < count; ++i) {
    double supply;
    if (fp->scan_double(supply) != platform::text_file::scan::ok) return graph_format::letters;
  }
  if (!fp->skip_blanks()) return graph_format::letters;
  int ch;
  if (fp->scan_char(ch) != platform::text_file::scan::ok) return graph_format::letters;
  return std::isdigit(ch) || ch == '-' || ch == '+' || ch == '.' ? graph_format::numeric
                                                                 : graph_format::letters;
}

graph load(const char* path, graph_format format) {
  switch (format) {
    case graph_format::five_nodes:
      return load_five_node_graph(path);
    case graph_format::numeric:
      return load_numeric_graph(path);
    default:
      return load_letter_graph(path);
  }
}

// Writes the DOT text, or the picture dot renders from it, and ends.
[[noreturn]] void render_picture(const std::string& text, const std::string& output) {
  if (output == "dot") {
    console::put_raw(text);
    console::exit_program(0);
  }
  console::flush();
  const render_result rendered = render(text, output);
  if (rendered.code != 0 && !rendered.reason.empty()) {
    console::print("\nImpossibile disegnare il grafo: %s.\n", rendered.reason.c_str());
  }
  console::exit_program(rendered.code);
}

}  // namespace

}  // namespace flowdot

int main(int argc, char** argv) {
  using namespace flowdot;
  console::init();
  platform::answer_info_request(argc, argv, "flowdot");
  const options o = read_options(argc, argv);

  const std::optional<listing> listed = read_standard_input(o.block);
  if (o.block != 0 && !listed) usage_error("l'opzione -n chiede un listato sullo standard input");
  if (o.block != 0 && listed->program == solver::flow) {
    usage_error("l'opzione -n vale per i listati di velda2, velda3 e marbin2");
  }
  const graph_format format = o.format ? *o.format
                              : listed ? format_of(listed->program)
                                       : guess_format(o.file);
  try {
    // The format first: a file read by the wrong reader would only give that
    // reader's error.
    if (listed) check_format(format, *listed);
    const graph g = load(o.file, format);
    const drawing d = listed ? with_listing(g, *listed) : without_listing(g);
    render_picture(write_dot(g, d, o.file), o.output);
  } catch (const match_error& error) {
    if (error.code == exit_foreign_listing) {
      if (error.line > 0) {
        console::print("\nIl listato non \x8a di questo grafo, riga %d: %s.\n", error.line,
                       error.reason.c_str());
      } else {
        console::print("\nIl listato non \x8a di questo grafo: %s.\n", error.reason.c_str());
      }
    } else {
      console::print("\nNessuna soluzione da disegnare: %s.\n", error.reason.c_str());
    }
    console::exit_program(error.code);
  }
}
