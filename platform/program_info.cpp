// --help and --version: the usage texts of the programs and the version.
#include "platform/program_info.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/version.h"

namespace platform {

namespace {

// One row of the table below. The two defaults let a row stop after its text: it then counts as a
// program that names a file and has no note on merged letters.
struct usage {
  std::string_view program;
  const char* text;               // from the line "Sintassi: ..." to the options
  bool file_operand = true;       // names a graph file (all but velda2)
  const char* letters = nullptr;  // how the program's letters merge
};

// The texts stay in plain ASCII: they read the same on every terminal and in
// every file, whatever the character set.
// How the options are written, for the programs that name a file.
constexpr const char* forms =
    "\nLe opzioni vanno prima o dopo il file; dopo -- nessuna parola e' un'opzione.\n"
    "Il file - e' lo standard input.\n";

// Printed straight after a program's own text, with nothing in between, so each text has to end
// with a newline inside its option list for these two lines to continue it in the same columns.
constexpr const char* common_words =
    "  --help      mostra questo aiuto ed esce\n"
    "  --version   mostra la versione ed esce\n";

// Rows are found by comparing the program name exactly, so their order does not matter. The first
// line of each text serves twice: it opens the help and, cut at its newline, is what usage_line
// returns for error messages. The whole syntax therefore has to stay on that one line.
constexpr usage usages[] = {
    {"velda2",
     "Sintassi: velda2 [-c]\n"
     "Legge il grafo di cinque nodi (da A a E) dal file GRAFO.DAT della cartella\n"
     "corrente, ne stampa la matrice dei costi unitari ed elenca ogni flusso intero\n"
     "che rispetta i limiti degli archi e bilancia ogni nodo.\n\n"
     "  -c          il costo di ogni soluzione e, alla fine, la meno costosa\n",
     false},
    {"velda3",
     "Sintassi: velda3 [-c] [--] <nomefile>|- [#passata]\n"
     "Elenca le soluzioni base candidate del grafo descritto in <nomefile> (al\n"
     "massimo 15 nodi), una passata dopo l'altra con un passo via via minore;\n"
     "l'ultima passata prova ogni valore intero. ESC ferma la ricerca.\n"
     "Il file puo' essere anche nel formato DIMACS (prima parola c o p). Su un\n"
     "terminale stretto le colonne si restringono, o i blocchi si susseguono.\n\n"
     "  #passata    la passata da cui cominciare (senza: la passata 1)\n"
     "  -c          il costo di ogni soluzione e, alla fine, la meno costosa e il\n"
     "              numero dei flussi distinti elencati\n"},
    {"marbin2",
     "Sintassi: marbin2 [-c] [--] <nomefile>|-\n"
     "Elenca gli alberi ricoprenti del grafo descritto in <nomefile> (al massimo\n"
     "15 nodi) sui quali ogni arco porta un flusso strettamente compreso tra 0 e\n"
     "il suo limite superiore. ESC ferma la ricerca.\n"
     "Il file puo' essere anche nel formato DIMACS (prima parola c o p). Su un\n"
     "terminale stretto le colonne si restringono, o i blocchi si susseguono.\n\n"
     "  -c          il costo di ogni albero e, alla fine, il meno costoso\n"},
    {"flow",
     "Sintassi: flow [-d] [-e<eps>] [-t<n>] [-r] [-p] [-s] [-j] [--] <nomefile>|-\n"
     "Risolve il problema di flusso di costo minimo del grafo descritto in\n"
     "<nomefile> (al massimo 104 nodi) con il metodo del simplesso a due fasi,\n"
     "o, con -r, un grafo di ogni dimensione con il simplesso su rete.\n"
     "Il file puo' essere anche nel formato DIMACS (prima parola c o p).\n\n"
     "  -d          mostra il tableau in quattro momenti dell'elaborazione\n"
     "  -e<eps>     tolleranza dello zero: -e0.001 o -e 0.001 (default 1e-07;\n"
     "              -e da solo: 0)\n"
     "  -t<n>       al massimo n thread, senza spazio (anche FLOW_THREADS=n;\n"
     "              -t1: uno solo)\n"
     "  -r          simplesso su rete, esatto sui dati decimali (ignora -d)\n"
     "  -p          dopo il risultato, i potenziali dei nodi e i costi ridotti\n"
     "              degli archi fuori base\n"
     "  -s          la soluzione nel formato DIMACS (righe c, s, f), ogni arco\n"
     "              del file nel suo ordine, al posto del listato\n"
     "  -j          la stessa soluzione in un oggetto JSON, al posto del listato\n",
     true, "Le lettere si uniscono: -rp come -r -p, -rpe0.01 come -r -p -e0.01.\n"},
    {"flowdot",
     "Sintassi: flowdot [-F formato] [-n numero] [-T formato] [-o file] [--] <nomefile>|-\n"
     "Scrive il grafo descritto in <nomefile> nel linguaggio DOT di Graphviz, con i\n"
     "flussi del listato di velda2, velda3, marbin2 o flow (anche con -r) dato sullo\n"
     "standard input; con un listato di flow -p, anche i potenziali dei nodi e i\n"
     "costi ridotti degli archi. Con il file - il grafo e' sullo standard input,\n"
     "senza listato.\n"
     "Il file puo' essere anche nel formato DIMACS (prima parola c o p).\n\n"
     "  -F formato  il lettore del grafo: lettere (velda3, marbin2), velda2\n"
     "              (GRAFO.DAT) o flow; senza: quello del listato o del file\n"
     "  -n numero   la soluzione numero <numero> del listato (senza: l'ultima)\n"
     "  -T formato  dot (default), svg o png, disegnati dal programma dot\n"
     "  -o file     scrive il disegno su <file> invece che sull'uscita standard\n"
     "              (png su un terminale solo con -o)\n"},
};

// Prints the matching row in a fixed order: its own text, the two common options, the note on
// files, the note on letters. For velda2 the last two are skipped. A name without a row gets just
// the closing line about man, and the status is still 0.
[[noreturn]] void print_usage(std::string_view program) {
  for (const usage& u : usages) {
    if (u.program != program) continue;
    console::put_text(u.text);
    console::put_text(common_words);
    if (u.file_operand) console::put_text(forms);
    if (u.letters != nullptr) console::put_text(u.letters);
  }
  // A string_view need not end with a null character, so the length goes along as the precision;
  // printf takes that as an int, hence the cast.
  console::print("\nPer i dettagli: man %.*s\n", static_cast<int>(program.size()), program.data());
  console::exit_program(0);
}

[[noreturn]] void print_version(std::string_view program) {
  console::print("%.*s %s\n", static_cast<int>(program.size()), program.data(), MINFLOW_VERSION);
  console::exit_program(0);
}

// Writes all of text on standard error, as it is.
void write_error(std::string_view text) {
  // write may take just part of the text, so the loop drops what went out and offers the rest: of
  // 80 bytes with 30 taken, the next call gets the last 50. An empty text makes no call at all.
  while (!text.empty()) {
    const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
    if (n > 0) {
      // A call interrupted by a signal before it wrote anything falls through both branches and is
      // repeated with the same text. Any other error, or a count of 0, gives up the remainder
      // silently.
      text.remove_prefix(static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return;  // nowhere else to say it
    }
  }
}

}  // namespace

// Anything other than --version gets the usage text, so the caller has to pass one of the two
// request words. Neither branch returns, as the noreturn declaration promises.
void answer_request(const char* program, std::string_view word) {
  if (word == "--version") print_version(program);
  print_usage(program);
}

// The view returned points into the string literals of the table, so it stays valid for the whole
// run and needs no copy. An unknown program gives an empty view, which print_unknown_option turns
// into a blank line.
std::string_view usage_line(std::string_view program) {
  for (const usage& u : usages) {
    if (u.program != program) continue;
    const std::string_view text = u.text;
    // For velda2 the first newline is at index 21, so the result is the 21 characters of
    // "Sintassi: velda2 [-c]". A text without a newline would come back whole, since find then
    // gives npos and substr stops at the end.
    return text.substr(0, text.find('\n'));
  }
  return {};
}

void print_unknown_option(std::string_view program, std::string_view word) {
  // Sends out the buffered standard output first, so that the error follows what the program has
  // already printed when both go to the same place.
  console::flush();
  // Both lines are joined in one string so that they normally leave in a single write and other
  // output is less likely to land between them.
  std::string lines(program);
  lines += ": opzione sconosciuta \"";
  lines += word;
  lines += "\"\n";
  lines += usage_line(program);
  lines += '\n';
  write_error(lines);
}

void answer_info_request(int argc, char** argv, const char* program) {
  // Starts at 1 because argv[0] is not an argument. The match is on whole words, and a "--" does
  // not stop the scan, so a --help after it is answered too.
  for (int k = 1; k < argc; ++k) {
    const std::string_view word = argv[k];
    if (word == "--help" || word == "--version") answer_request(program, word);
  }
}

}  // namespace platform
