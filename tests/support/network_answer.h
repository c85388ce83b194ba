// An exact check of what flow -r answers with status 0: its listing against
// the graph file, every number as the exact decimal it is, in scaled
// integers (no doubles).
//
// The listing must hold the header with the network's size, the "Risultato:"
// block (one "Arco (i,j)\t= x" line for every arc with a nonzero flow, in file
// order) and "Costo: c", then with -p the potentials of nodes 1 to n and the
// arcs with a nonzero reduced cost, in file order. The check: the flows of
// some reading of the lines onto the arcs (parallel arcs make a line's arc
// ambiguous) lie within the arcs' bounds; every node but n sends out what its
// supply says (node n takes what balances the others, so the sum leaves its
// own supply out); the cost is the exact sum of cost x flow; with -p, each
// part of the graph has its last node at potential 0, the reduced-cost lines
// are exactly the arcs whose cost - y(i) + y(j) is not zero, each with that
// value and the bound it names, and every such arc sits at that bound
// (complementary slackness, which with the flow's feasibility proves it
// optimal). The numbers are written with the decimals the network method
// gives them: the flows max(3, F), the cost max(3, F + C), the potentials
// max(3, C), where F and C are the decimal places of the file's flows and
// costs.
//
// A listing computed in wide integers (its header says so) is not
// checked, nor a graph whose scaled numbers leave 62 bits: the checker's sums
// are of 128 bits. The reading of the
// lines onto parallel arcs is searched for arc by arc, quadratic in the arcs:
// meant for small graphs.
#pragma once

#include <string>
#include <string_view>

namespace test_network_answer {

enum class verdict {
  right,      // every check holds
  wrong,      // fault says what does not
  unchecked,  // fault says why the listing was not checked
};

struct answer_check {
  verdict result = verdict::right;
  std::string fault;
};

// Checks listing, the standard output of flow's run with -r (and -p when
// potentials) that ended with status 0, against graph, the text of its file.
answer_check check_network_answer(std::string_view graph, std::string_view listing,
                                  bool potentials);

}  // namespace test_network_answer
