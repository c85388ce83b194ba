// The solution block: a formatter of its own, straight into the output buffer.
#include "common/solution.h"

#include <cstring>
#include <string_view>

#include "platform/console.h"

std::int32_t count;

void stampa_risultato() {
  ++count;
  console::goto_xy(1, blocco_soluzione.row);
  // The header holds one %ld, for count.
  std::string_view header = blocco_soluzione.header;
  std::size_t at = header.find("%ld");
  console::put_text(header.substr(0, at));
  console::put_int(count);
  console::put_text(header.substr(at + 3));
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) {
      console::put_int(blocco_soluzione.matrix[i][j]);
      console::put_char('\t');
    }
    console::put_char('\n');
  }
  console::put_char('\n');
}
