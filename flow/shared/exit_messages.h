// The messages of flow's exit codes, which flow's runs and flowdot print
// before they end with the code.
#pragma once

namespace flow {

// Prints the message of code (1 to 7, 10 to 12); any other code prints nothing.
void print_errore(int code);

}  // namespace flow
