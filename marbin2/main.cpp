// marbin2: lists the spanning trees of a graph of at most 15 nodes on which
// the supplies give every tree arc a flow strictly between 0 and its upper
// bound.
#include "common/graph.h"
#include "common/solution.h"
#include "marbin2/search.h"
#include "platform/console.h"
#include "platform/program_info.h"

int main(int argc, char** argv) {
  console::init();
  platform::answer_info_request(argc, argv, "marbin2");
  carica_grafo_da_comando(argc, argv);
  prepara_candidati();
  console::clear_screen();
  console::goto_xy(1, 1);
  console::print("Inizio ricerca. ESC per fermare.\n");
  console::begin_keys();
  calcola(0);
  console::exit_program(0);
}
