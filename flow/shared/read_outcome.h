// The outcome of a pass over a graph file, as both methods read it.
#pragma once

#include "platform/file_error.h"

namespace flow {

// Outcome of a pass: 0, or the exit code (exit_too_many_nodes,
// exit_supply_not_zero, exit_out_of_range, exit_bad_file with the error).
struct read_outcome {
  int code = 0;
  platform::file_error error{};
};

}  // namespace flow
