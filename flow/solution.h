// flow's results in the DIMACS solution format (-s), in place of the listing:
//
//   c flow FILE
//   c status optimal            (or infeasible, unbounded, error)
//   s COST
//   f SRC DST FLOW              one line per arc of the file, in file order
//
// A run without an optimum gives the two c lines only, and for an infeasible
// graph with a cut a third, "c cut 1 3 4", its nodes as the file numbers
// them. Numbers are the shortest exact decimals: "3", "0.25", "-1.5".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/network/engine.h"
#include "flow/network/numbers.h"

namespace flow::solution {

// The word of the status line for an exit code: 0 optimal, exit_no_basic_solution
// infeasible, exit_unbounded unbounded, anything else error.
const char* status_word(int code);

// "c flow FILE" and "c status WORD" for code.
void print_head(const char* file_name, int code);

// "c cut" and the nodes (from 0) as the file numbers them, ascending.
void print_cut(const std::vector<std::int32_t>& nodes);

// A fixed-point text ("2.000", "-0.300", "5.") without its trailing zeros after
// the point, and without the point when nothing follows it: "2", "-0.3", "5".
// A negative zero ("-0.000") gives "0".
std::string trimmed(std::string_view fixed);

// value / 10^places as the shortest exact decimal.
std::string exact_text(int128 value, int places);
std::string exact_text(const wide_integer& value, int places);

// "s COST", then "f SRC DST FLOW" for every arc of problem, in its order, from
// the engine's integers scaled by s.
template <typename Number>
void print_network(const network_problem<Number>& problem, const std::vector<Number>& flow,
                   const scales& s);

}  // namespace flow::solution
