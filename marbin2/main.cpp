// marbin2: lists the spanning trees of a graph of at most 15 nodes on which
// the supplies give every tree arc a flow strictly between 0 and its upper
// bound.
#include "common/graph.h"
#include "common/graph_reader.h"
#include "common/solution.h"
#include "marbin2/search.h"
#include "platform/console.h"
#include "platform/text_file.h"

int main(int argc, char** argv) {
  console::init();
  if (argc < 2) errore(1);
  auto fp = platform::text_file::open(argv[1]);
  if (!fp) errore(2);
  load_result loaded = carica_grafo(*fp, graph_layout::with_count);
  fp.reset();
  if (loaded.code == codice_file_errato) errore_grafo(loaded.error);
  if (loaded.code != 0) errore(loaded.code);
  prepara_candidati();
  console::clear_screen();
  console::goto_xy(1, 1);
  console::print("Inizio ricerca. ESC per fermare.\n");
  console::begin_keys();
  calcola(0);
  console::exit_program(0);
}
