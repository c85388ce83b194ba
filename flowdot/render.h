// Rendering through Graphviz's dot program.
//
// The program rather than its library: linking the library would make every
// install of the suite depend on Graphviz and its plugins, though only -T
// needs it; the program is looked up on PATH at the moment it is asked for,
// and the DOT text is all that passes between the two, the same text that
// flowdot writes without -T.
#pragma once

#include <string>
#include <string_view>

namespace flowdot {

struct render_result {
  int code = 0;        // 0, exit_no_graphviz, exit_render_failed, or 141 when dot
                       // died of SIGPIPE
  std::string reason;  // Italian, for a code other than 0
};

// Runs "dot -T<format>" with an argument vector (no shell), writes dot_text
// to its standard input and lets it write on our standard output; waits for
// it to end.
render_result render(std::string_view dot_text, const std::string& format);

}  // namespace flowdot
