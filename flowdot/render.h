// Rendering through Graphviz's dot program.
//
// The program rather than its library: linking the library would make every
// install of the suite depend on Graphviz and its plugins, though only -T
// needs it; the program is looked up on PATH at the moment it is asked for,
// and the DOT text is all that passes between the two, the same text that
// flowdot writes without -T. dot's picture comes back through a pipe of
// flowdot's own, so that flowdot writes it itself and knows whether it was
// written: dot ends with status 0 even when its own writes fail.
#pragma once

#include <string>
#include <string_view>

namespace flowdot {

struct render_result {
  int code = 0;         // 0, exit_no_graphviz or exit_render_failed
  std::string reason;   // Italian, for a code other than 0
  std::string picture;  // what dot wrote, for code 0
};

// Runs "dot -T<format>" with an argument vector (no shell), writes dot_text
// to its standard input and reads what it writes on its standard output;
// waits for it to end. dot's standard error is ours.
render_result render(std::string_view dot_text, const std::string& format);

}  // namespace flowdot
