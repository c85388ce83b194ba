// The header and the lines of -p.
#include "flow/shared/listing_lines.h"

#include <string>

#include "flow/shared/tolerance.h"
#include "formats/listing_text.h"
#include "platform/console.h"

namespace flow::listing_lines {

namespace console = platform::console;
namespace text = formats::listing_text;
using text::join;

// The fixed texts are joined at compile time into static storage. Those that insert nothing go
// through put_text, the others through print with their values, so a text and its arguments must
// change together.
void header(const char* file_name, std::string_view size_line, long long first, long long second,
            std::string_view note) {
  static constexpr auto title = join("\n", text::title, "\n\n");
  static constexpr auto file_line = join(text::file_line, "\n");
  static constexpr auto epsilon = join(text::epsilon, "\n\n");
  console::put_text(title.text);
  console::print(file_line.text, file_name);
  // size_line is a view and need not end in a null byte, so it is copied into a string before
  // c_str() serves as the format. Its two conversions must take long long, the type of first and
  // second.
  const std::string size = std::string(size_line) + "\n\n";
  console::print(size.c_str(), first, second);
  console::print(epsilon.text, eps);
  if (!note.empty()) console::put_text(std::string(note) + "\n\n");
}

void potentials_title() {
  static constexpr auto line = join("\n", text::potentials, "\n");
  console::put_text(line.text);
}

void potential(int node, const char* value) {
  static constexpr auto line = join(text::potential, "\n");
  console::print(line.text, node, value);
}

void arcs_title(arc_group group) {
  static constexpr auto off_basis = join("\n", text::off_basis, "\n");
  static constexpr auto nonzero = join("\n", text::nonzero_reduced_cost, "\n");
  // A group other than off_basis gets the nonzero title, so a new arc_group value needs its own
  // choice here.
  console::put_text(group == arc_group::off_basis ? off_basis.text : nonzero.text);
}

// The arguments follow the order of the conversions in the text: two ints, then two strings.
void reduced_cost(int from, int to, const char* value, const char* bound) {
  static constexpr auto line = join(text::reduced_cost, "\n");
  console::print_mixed(line.text, from, to, value, bound);
}

void no_potentials() {
  static constexpr auto line = join("\n", text::no_potentials, "\n");
  console::put_text(line.text);
}

}  // namespace flow::listing_lines
