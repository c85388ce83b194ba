// Reader of what flowdot finds on standard input: a listing of the four
// solvers (formats/listing.h), or one of flow's results written for other
// programs, which name every arc of the graph file in its order, so that
// parallel arcs are never in doubt:
//
//   flow -s  the DIMACS solution lines: comments "c ..." (among them
//            "c flow FILE", "c status WORD" and "c cut i j ..."), "s COST"
//            and, after it, "f SRC DST FLOW" for every arc of the file in
//            file order, zeros included. A run without an optimum writes the
//            c lines only.
//   flow -j  one JSON object: "program" ("flow"), "file", "method"
//            ("network" or "dense"), "status" ("optimal", "infeasible",
//            "unbounded" or "error"), and with an optimum "cost" and "arcs",
//            one object {"from":i,"to":j,"flow":x} for every arc of the file
//            in file order, each with "reduced_cost" and the object with
//            "potentials" (one a node) under -p; "cut" (node numbers) for a
//            graph without a feasible flow. Other keys are passed over.
//
// The numbers of both are exact decimals of any length: their text is kept
// as written. The kind of text is told by its first byte that is not blank
// (space, tab, line feed): '{' (or '[', which flow -j never writes) flow -j,
// 'c', 's' or 'f' flow -s, anything else a listing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/listing.h"
#include "platform/text_file.h"

namespace flowdot {

enum class result_form { solution_lines, json };  // flow -s, flow -j

struct result_arc {
  long long from = 0;  // node numbers as written, from 1
  long long to = 0;
  std::string flow;  // as written ("3", "0.25")
  double flow_value = 0;
  std::string reduced_cost;  // flow -j -p only; empty otherwise
  double reduced_cost_value = 0;
  int line = 0;  // of the f line, or of the arc's object
};

struct flow_result {
  result_form form = result_form::solution_lines;
  std::string method;         // flow -j: "network" or "dense"; empty when not given
  std::string status;         // "optimal" and so on; empty when not given
  bool has_solution = false;  // an s line; with -j the status "optimal"
  std::string cost;           // as written
  std::vector<result_arc> arcs;
  // flow -j -p: one a node, as written and as doubles.
  std::vector<std::string> potentials;
  std::vector<double> potential_values;
  int potentials_line = 0;
  std::vector<long long> cut;  // the nodes of the cut, as written
};

// A malformed result: the line (from 1) and what is wrong, in Italian.
struct result_error {
  int line = 0;
  std::string reason;
};

// What standard input holds: a listing or a result.
struct solver_output {
  std::optional<formats::listing> listing;
  std::optional<flow_result> result;
};

// Reads the whole of fp; a listing keeps its block wanted (0: the last one).
// nullopt when fp holds nothing but blanks. Throws formats::listing_error
// for a malformed listing, result_error for a malformed result; their lines
// count from the first line of fp.
std::optional<solver_output> read_solver_output(platform::text_file& fp, long wanted);
// The same over text in memory.
std::optional<solver_output> read_solver_output(std::string_view text, long wanted);

}  // namespace flowdot
