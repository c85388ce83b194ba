// flow's results in place of the listing, for other programs to read: the
// DIMACS solution lines of -s or the JSON object of -j. Both carry the same
// values, written here once.
//
// -s:
//
//   c flow FILE
//   c status optimal            (or infeasible, unbounded, error)
//   s COST
//   f SRC DST FLOW              one line per arc of the file, in file order
//
// A run without an optimum gives the two c lines only, and for an infeasible
// graph with a cut a third, "c cut 1 3 4", its nodes as the file numbers
// them.
//
// -j (doc/flow-result.schema.json describes it), one key a line and one arc
// a line, in this order:
//
//   {
//     "program": "flow",
//     "file": "g.min",                     the name as typed, UTF-8
//     "method": "dense",                   or "network" (-r)
//     "status": "optimal",                 or infeasible, unbounded, error
//     "cost": 9,                           optimal only, as "arcs"
//     "arcs": [
//       {"from": 1, "to": 2, "flow": 3},   every arc of the file, in file order;
//       ...                                with -p also "reduced_cost"
//     ],
//     "potentials": [3, 1, 0]              -p only: one a node, in node order
//   }
//
// An infeasible run with a cut gives "cut": [1, 3, 4] after the status.
//
// Numbers are the shortest exact decimals: "3", "0.25", "-1.5", any number of
// digits, never an exponent; JSON reads them as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/network/engine.h"
#include "flow/network/numbers.h"

namespace flow::solution {

enum class format { dimacs, json };

// Where a run's results go and what they carry.
struct target {
  format kind = format::dimacs;
  const char* file_name = "";
  const char* method = "dense";  // or "network"
  bool potentials = false;       // -p: the potentials and reduced costs (JSON only)
};

// The word of the status for an exit code: 0 optimal, exit_no_basic_solution
// infeasible, exit_unbounded unbounded, anything else error.
const char* status_word(int code);

// The results of a run that ends with code, which is not 0: the c lines, or
// the object up to its status; either with the nodes of cut (from 0, as the
// file numbers them less one, ascending) when there is one.
void print_end(const target& to, int code, const std::vector<std::int32_t>* cut = nullptr);

// The results of an optimum, written as they come: the head and the cost
// first, then every arc in file order, then with potentials every node's
// potential in node order, then finish().
class optimum_writer {
 public:
  optimum_writer(const target& to, std::string_view cost);
  optimum_writer(const optimum_writer&) = delete;
  optimum_writer& operator=(const optimum_writer&) = delete;

  // Arc from to (numbered from 1, as the file numbers them); reduced_cost is
  // written when the target asks for the potentials.
  void arc(std::int64_t from, std::int64_t to, std::string_view flow,
           std::string_view reduced_cost = {});
  // The potential of the next node, when the target asks for the potentials.
  void potential(std::string_view value);
  void finish();

 private:
  target to_;
  std::string line_;
  bool first_arc_ = true;
  bool first_potential_ = true;
};

// text as a JSON string, quotes included: '"', '\\' and the control
// characters escaped, the rest UTF-8, each byte that is no part of a valid
// UTF-8 sequence (each maximal part of one, as Python's decoder takes them)
// written as U+FFFD.
std::string json_string(std::string_view text);

// A fixed-point text ("2.000", "-0.300", "5.") without its trailing zeros after
// the point, and without the point when nothing follows it: "2", "-0.3", "5".
// A negative zero ("-0.000") gives "0".
std::string trimmed(std::string_view fixed);

// value / 10^places as the shortest exact decimal.
std::string exact_text(int128 value, int places);
std::string exact_text(const wide_integer& value, int places);

// The optimum of a network run from the engine's integers scaled by s: the
// cost, every arc's flow and, when the target asks for them, the potentials
// as the listing shifts them (network/listing.h) and each arc's reduced cost.
template <typename Number>
void print_network(const target& to, const network_problem<Number>& problem,
                   const std::vector<Number>& flow, const std::vector<Number>& potential,
                   const scales& s);

}  // namespace flow::solution
