// Exit status of flow, one per way a run ends early; 1 to 7 and 10 to 12 each
// print their own message (exit_messages.h), 8 the line and reason of a
// malformed graph file. 9 is the platform's: standard output cannot be
// written. And the node limit of the dense method, which code 3 names.
#pragma once

namespace flow {

// The largest node count the dense method accepts.
inline constexpr int MAX_NODI = 104;

enum exit_code : int {
  exit_usage = 1,              // no graph file named
  exit_cannot_open = 2,        // the graph file cannot be opened
  exit_too_many_nodes = 3,     // node count above MAX_NODI
  exit_supply_not_zero = 4,    // the supplies do not sum to zero within eps
  exit_unbounded = 5,          // phase I or phase II finds no bound
  exit_no_memory = 6,          // the blocks do not fit the memory left
  exit_no_basic_solution = 7,  // the test after phase I fails
  exit_bad_file = 8,           // text the model cannot hold (a platform::file_error)
  exit_cycling = 10,           // the simplex method comes back to a basis under both tie rules
  exit_out_of_range = 11,      // the data's sums and products, or the result, exceed a double
                               // (with -r: the scaled data, the widest integers)
  exit_check_failed = 12,      // with -r, the answer fails the exact test, in every width tried
};

}  // namespace flow
