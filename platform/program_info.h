// --help and --version, the two words every program answers alike.
#pragma once

#include <string_view>

namespace platform {

// Answers a request for the usage text or the version, and returns when the
// command line holds none. The word must be the first argument, since every
// other place belongs to the program's own words; with any_position (a
// program that reads no arguments) it may stand anywhere, and the first such
// word wins. --help prints the program's short usage in Italian, --version its
// name and the project's version; both on standard output, and the program
// then ends with status 0. Call after console::init, before anything else.
void answer_info_request(int argc, char** argv, const char* program, bool any_position = false);

// Answers the word --help or --version (command_line.h yields it as a
// request) as answer_info_request does, and ends the program with status 0.
[[noreturn]] void answer_request(const char* program, std::string_view word);

// The line "Sintassi: ..." of the program's usage text, without its newline.
std::string_view usage_line(std::string_view program);

// Writes on standard error "PROGRAM: opzione sconosciuta "WORD"" and the
// usage line, each ending with a newline; the caller then ends with the usage
// status, 1. The lines are plain ASCII, since standard error is written raw.
void print_unknown_option(std::string_view program, std::string_view word);

}  // namespace platform
