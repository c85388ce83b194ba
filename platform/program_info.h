// --help and --version, the two words every program answers alike.
#pragma once

namespace platform {

// Answers a request for the usage text or the version, and returns when the
// command line holds none. The word must be the first argument, since every
// other place belongs to the program's own words; with any_position (a
// program that reads no arguments) it may stand anywhere, and the first such
// word wins. --help prints the program's short usage in Italian, --version its
// name and the project's version; both on standard output, and the program
// then ends with status 0. Call after console::init, before anything else.
void answer_info_request(int argc, char** argv, const char* program, bool any_position = false);

}  // namespace platform
