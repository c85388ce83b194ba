// The chosen pairs of each node as a bit set of the other ends, kept by the
// program's walk (search.cpp) in imposta beside x, and read by its tree test
// (tree.cpp), which so relies on every pair having been chosen through
// imposta.
#pragma once

#include <cstdint>

#include "common/graph.h"

namespace marbin2 {

extern std::uint16_t neighbours[integer::MAX_NODI];

}  // namespace marbin2
