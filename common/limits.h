// The checks run on a loaded graph before a search: the searches step 16-bit
// values up to and including an upper end, so the value after the last one
// tried must still fit. Each check gives exit_bad_file with the line of the
// record to blame; its limits are the program's (velda3, velda2).
#pragma once

#include <string>

#include "common/graph_reader.h"

// Sets f_out from k over the first nnodi nodes, summed exactly; gives
// exit_bad_file with the error when a sum of upper bounds is above
// max_upper_sum or a sum of lower bounds below -32768.
load_result set_bound_sums(long max_upper_sum);

// The error of arc i->j whose upper bound breaks a limit: "il limite superiore
// dell'arco XY (upper)" followed by what, at the line of the arc's record.
load_result limite_superiore_oltre(int i, int j, const std::string& what);
