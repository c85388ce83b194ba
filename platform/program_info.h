// --help and --version, the two words every program answers alike.
#pragma once

#include <string_view>

namespace platform {

// Answers a request for the usage text or the version in any place of the
// command line, the first such word winning (velda2, which reads no file:
// the other programs answer the words their scan yields, answer_request), and
// returns when the command line holds none. --help prints the program's short
// usage in Italian, --version its name and the project's version; both on
// standard output, and the program then ends with status 0. Call after
// console::init, before anything else.
void answer_info_request(int argc, char** argv, const char* program);

// Answers the word --help or --version (command_line.h yields it as a
// request): the usage text or the version, and the end with status 0.
[[noreturn]] void answer_request(const char* program, std::string_view word);

// The line "Sintassi: ..." of the program's usage text, without its newline.
std::string_view usage_line(std::string_view program);

// Writes on standard error "PROGRAM: opzione sconosciuta "WORD"" and the
// usage line, each ending with a newline; the caller then ends with the usage
// status, 1. The lines are plain ASCII, since standard error is written raw.
void print_unknown_option(std::string_view program, std::string_view word);

}  // namespace platform
