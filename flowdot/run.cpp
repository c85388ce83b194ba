// flowdot's program: the command line, the listing on standard input, the
// graph file, the picture and every way out.
#include "flowdot/run.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "flowdot/drawing.h"
#include "flowdot/exit_codes.h"
#include "flowdot/graph.h"
#include "flowdot/render.h"
#include "flowdot/result_reader.h"
#include "formats/dimacs.h"
#include "formats/listing.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/program_info.h"
#include "platform/text_file.h"

namespace flowdot {

namespace console = platform::console;

namespace {

constexpr std::string_view usage =
    "\nSintassi: flowdot <nomefile> [-F lettere|velda2|flow] [-n numero] [-T dot|svg|png]"
    " [-o file] [< listato]\n";

struct options {
  const char* file = nullptr;  // as typed; "-": the graph on standard input
  const char* path = nullptr;  // where the graph is read: file, or a copy of standard input
  std::optional<graph_format> format;
  long block = 0;              // 0: the last one
  std::string output = "dot";  // dot, svg or png
  std::string out_file;        // -o: the picture goes there; empty: standard output
};

// A picture whose bytes are no text: not for a terminal.
bool binary_output(const std::string& output) { return output != "dot" && output != "svg"; }

[[noreturn]] void usage_error(const std::string& reason) {
  console::print_mixed("\n%s.\n", reason.c_str());
  console::put_text(usage);
  console::exit_program(exit_usage);
}

namespace command_line = platform::command_line;

// Each option takes a value: what follows its letter (-Tsvg) or the next word.
constexpr command_line::letter letters[] = {
    {'F', command_line::value::attached_or_next},
    {'n', command_line::value::attached_or_next},
    {'T', command_line::value::attached_or_next},
    {'o', command_line::value::attached_or_next},
};

// The graph on standard input ("-" as the file) copied into a file of memory
// that the readers can open as often as they need; the name under /proc that
// opens it, or /dev/stdin when no such file can be made.
const char* copy_of_standard_input() {
  static std::string path = "/dev/stdin";
  const int fd = memfd_create("flowdot-graph", MFD_CLOEXEC);
  if (fd < 0) return path.c_str();
  char block[1 << 16];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(fd, block + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += w;
    }
  }
  path = "/proc/self/fd/" + std::to_string(fd);
  return path.c_str();
}

// Sets the option of letter to its value v, or ends with the usage status.
void set_option(options& o, char letter, const std::string& v) {
  switch (letter) {
    case 'F':
      if (v == "lettere") {
        o.format = graph_format::letters;
      } else if (v == "velda2") {
        o.format = graph_format::five_nodes;
      } else if (v == "flow") {
        o.format = graph_format::numeric;
      } else {
        usage_error("formato del grafo \"" + v + "\" sconosciuto (lettere, velda2 o flow)");
      }
      break;
    case 'n': {
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 1) {
        usage_error("il numero della soluzione \"" + v + "\" non \x8a un intero da 1 in su");
      }
      o.block = n;
      break;
    }
    case 'T':
      o.output = v;
      if (o.output != "dot" && o.output != "svg" && o.output != "png") {
        usage_error("formato d'uscita \"" + o.output + "\" sconosciuto (dot, svg o png)");
      }
      break;
    default:
      o.out_file = v;
      if (o.out_file.empty()) usage_error("manca il nome del file dell'opzione -o");
      break;
  }
}

// The command line: the options before or after the graph file, one file.
// --help and --version are answered wherever they stand before "--"; an
// unknown option is refused on standard error, every other mistake with its
// message and the usage on standard output; all end with the usage status.
options read_options(int argc, char** argv) {
  options o;
  command_line::scanner scan(argc, argv, {letters, false, true});
  command_line::item item;
  while (scan.next(item)) {
    switch (item.what) {
      case command_line::item::kind::option:
        set_option(o, item.name, item.text);
        break;
      case command_line::item::kind::missing_value:
        usage_error(std::string("manca il valore dell'opzione -") + item.name);
      case command_line::item::kind::request:
        platform::answer_request("flowdot", item.text);
      case command_line::item::kind::unknown:
        platform::print_unknown_option("flowdot", item.word);
        console::exit_program(exit_usage);
      case command_line::item::kind::operand:
        if (o.file != nullptr) {
          usage_error("un solo file del grafo, non anche \"" + std::string(item.text) + "\"");
        }
        o.file = item.text;
        break;
    }
  }
  if (o.file == nullptr) usage_error("manca il file del grafo");
  o.path = std::strcmp(o.file, "-") == 0 ? copy_of_standard_input() : o.file;
  if (o.out_file.empty() && binary_output(o.output) && console::on_terminal()) {
    usage_error("il formato " + o.output +
                " \x8a binario e non si scrive su un terminale: dare -o file, o redirigere"
                " l'uscita su un file");
  }
  return o;
}

// The listing or flow's result on standard input, when it is no terminal and
// holds more than blanks; a malformed one ends the program.
std::optional<solver_output> read_standard_input(long wanted) {
  if (isatty(STDIN_FILENO)) return std::nullopt;
  auto fp = platform::text_file::open("/dev/stdin");
  if (!fp) {
    console::print("\nImpossibile leggere il listato dallo standard input.\n");
    console::exit_program(exit_bad_listing);
  }
  try {
    return read_solver_output(*fp, wanted);
  } catch (const formats::listing_error& error) {
    console::print_mixed("\nErrore nel listato, riga %d: %s.\n", error.line, error.reason.c_str());
    console::exit_program(exit_bad_listing);
  } catch (const result_error& error) {
    console::print_mixed("\nErrore nel risultato di flow, riga %d: %s.\n", error.line,
                         error.reason.c_str());
    console::exit_program(exit_bad_listing);
  }
}

// Whether, after count numbers, a record of the letter formats begins (a
// letter) or the file ends.
bool letter_after(platform::text_file& fp, long long count) {
  for (long long i = 0; i < count; ++i) {
    double number;
    if (fp.scan_double(number) != platform::text_file::scan::ok) return false;
  }
  if (!fp.skip_blanks()) return false;
  int ch;
  const platform::text_file::scan got = fp.scan_char(ch);
  if (got == platform::text_file::scan::end_of_file) return true;
  return got == platform::text_file::scan::ok && std::isalpha(ch);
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
  if (formats::dimacs_follows(*fp)) return graph_format::numeric;
  long long count;
  bool overflow;
  if (fp->scan_int(count, overflow) != platform::text_file::scan::ok || overflow || count < 1) {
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

// What the letter format's error adds when the file may be velda2's
// GRAFO.DAT, which has no node count: its name says so, or the letter layout
// does not hold where velda2's (five supplies, then the records) does.
const char* five_node_note(const char* path) {
  static constexpr const char* note = "; un GRAFO.DAT di velda2 si legge con -F velda2";
  const char* slash = std::strrchr(path, '/');
  if (strcasecmp(slash != nullptr ? slash + 1 : path, "GRAFO.DAT") == 0) return note;
  auto fp = platform::text_file::open(path);
  if (!fp) return nullptr;
  long long count;
  bool overflow;
  const bool letters = fp->scan_int(count, overflow) == platform::text_file::scan::ok &&
                       !overflow && count >= 1 && count <= letter_node_limit &&
                       letter_after(*fp, count);
  if (letters) return nullptr;
  fp = platform::text_file::open(path);
  return fp && letter_after(*fp, five_node_count) ? note : nullptr;
}

graph load(const char* path, graph_format format, bool listed) {
  // A listing's program fixes the format: the note is for a file alone.
  const char* note = listed ? nullptr : five_node_note(path);
  switch (format) {
    case graph_format::five_nodes:
      return load_five_node_graph(path);
    case graph_format::numeric:
      return load_numeric_graph(path, note);
    default:
      return load_letter_graph(path, note);
  }
}

// Writes bytes on the file path; status 9 with the file's name and the
// system's reason when it cannot be created or written.
void write_file(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int err = fd < 0 ? errno : 0;
  while (err == 0 && !bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EINTR) {
      err = errno;
    } else if (n == 0) {
      err = EIO;
    }
  }
  if (fd >= 0 && close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    console::flush();
    // On standard error, as every message of status 9.
    const std::string message =
        "\nErrore di scrittura sul file " + path + ": " + std::strerror(err) + ".\n";
    ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
    (void)ignored;
    console::exit_program(9);
  }
}

// Writes the DOT text, or the picture dot renders from it, and ends.
[[noreturn]] void render_picture(const std::string& text, const options& o) {
  std::string rendered_picture;
  std::string_view picture = text;
  if (o.output != "dot") {
    render_result rendered = render(text, o.output);
    if (rendered.code != 0) {
      console::print_mixed("\nImpossibile disegnare il grafo: %s.\n", rendered.reason.c_str());
      console::exit_program(rendered.code);
    }
    rendered_picture = std::move(rendered.picture);
    picture = rendered_picture;
  }
  if (o.out_file.empty()) {
    // The console layer ends with 9 when standard output cannot be written.
    console::put_raw(picture);
  } else {
    write_file(o.out_file, picture);
  }
  console::exit_program(0);
}

}  // namespace

int run(int argc, char** argv) {
  console::init();
  // A file size limit (ulimit -f) makes a write fail with EFBIG, which ends
  // with status 9 as any failed write does, instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
  const options o = read_options(argc, argv);

  // A graph on standard input leaves no listing there.
  const std::optional<solver_output> input =
      std::strcmp(o.file, "-") != 0 ? read_standard_input(o.block) : std::nullopt;
  const formats::listing* listed = input && input->listing ? &*input->listing : nullptr;
  const flow_result* result = input && input->result ? &*input->result : nullptr;
  if (o.block != 0 && !input) usage_error("l'opzione -n chiede un listato sullo standard input");
  if (o.block != 0 && (result != nullptr || listed->program == formats::solver::flow)) {
    usage_error("l'opzione -n vale per i listati di velda2, velda3 e marbin2");
  }
  const graph_format format = o.format ? *o.format
                              : listed ? format_of(listed->program)
                              : result ? graph_format::numeric
                                       : guess_format(o.path);
  try {
    // The format first: a file read by the wrong reader would only give that
    // reader's error.
    if (listed) check_format(format, *listed);
    if (result) check_result_format(format);
    const graph g = load(o.path, format, input.has_value());
    const drawing d = listed   ? with_listing(g, *listed)
                      : result ? with_result(g, *result)
                               : without_listing(g);
    render_picture(write_dot(g, d, o.file), o);
  } catch (const match_error& error) {
    const char* what = result ? "Il risultato" : "Il listato";
    if (error.code == exit_foreign_listing) {
      if (error.line > 0) {
        console::print_mixed("\n%s non \x8a di questo grafo, riga %d: %s.\n", what, error.line,
                             error.reason.c_str());
      } else {
        console::print_mixed("\n%s non \x8a di questo grafo: %s.\n", what, error.reason.c_str());
      }
    } else if (error.code == exit_foreign_arcs) {
      if (error.line > 0) {
        console::print_mixed("\nGli archi del risultato non sono quelli del grafo, riga %d: %s.\n",
                             error.line, error.reason.c_str());
      } else {
        console::print_mixed("\nGli archi del risultato non sono quelli del grafo: %s.\n",
                             error.reason.c_str());
      }
    } else {
      console::print_mixed("\nNessuna soluzione da disegnare: %s.\n", error.reason.c_str());
    }
    console::exit_program(error.code);
  }
}

}  // namespace flowdot
