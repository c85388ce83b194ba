// Reading a graph file for the network method: one pass, every number kept as
// the exact decimal it is written as.
//
// Both of flow's layouts are read (dense/passes.h): its own, whose node count is
// not limited here and whose arc endpoints must be nodes of the graph (1 to
// n; the dense method's rule that counts a larger number as node n is not
// needed here), and the DIMACS layout, whose lower bounds stay bounds. Text
// the model cannot hold is a read_outcome with exit_bad_file and the line, as
// in the dense method; exit_supply_not_zero when the supplies do not sum to
// zero within eps (summed as doubles, the dense method's test).
#pragma once

#include <cstdint>
#include <vector>

#include "flow/input/decimal.h"
#include "flow/shared/read_outcome.h"
#include "platform/text_file.h"

namespace flow {

struct network_file {
  std::int32_t nodes = 0;
  // One a node; node n's is replaced by what balances the others when the
  // numbers are made (network_run.cpp), as the dense method leaves node n's
  // equation out.
  decimal_column supply;
  // One an arc, in file order.
  std::vector<std::int32_t> from, to;  // node indexes from 0
  decimal_column lower;                // empty when no arc has a lower bound
  decimal_column upper, cost;

  std::size_t arcs() const { return from.size(); }
};

// Reads fp, of either layout, into file. on_arcs is told the count of arcs
// read so far every 65,536 arcs (the status line of a long reading).
read_outcome read_network_file(platform::text_file& fp, network_file& file,
                               void (*on_arcs)(std::size_t arcs) = nullptr);

}  // namespace flow
