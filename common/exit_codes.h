// Exit status of the integer solvers, one per way a run ends early. velda2
// uses only exit_cannot_open and exit_bad_file.
#pragma once

#include "common/node_limit.h"

namespace integer {
inline namespace MINFLOW_NODES {

enum exit_code : int {
  exit_usage = 1,            // no graph file named, or a first pass below 1 (velda3)
  exit_cannot_open = 2,      // the graph file cannot be opened
  exit_too_many_nodes = 3,   // node count above MAX_NODI
  exit_supply_not_zero = 4,  // the supplies do not sum to zero
  exit_stopped = 5,          // ESC pressed during the search
  exit_bad_file = 6,         // text the model cannot hold (a platform::file_error)
};

}  // namespace MINFLOW_NODES
}  // namespace integer
