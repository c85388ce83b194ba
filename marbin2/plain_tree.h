// The plain walk's tree test works over a copy of the chosen pairs.
#pragma once

#include <cstdint>

#include "common/graph.h"

namespace marbin2::plain {

// The pairs of the set not yet solved.
extern std::int16_t tmp[integer::MAX_NODI][integer::MAX_NODI];

// Gives 1 when some node has exactly one pair left in tmp, with *testa the
// lowest-numbered such node and *vicino the other end of its pair; else 0.
int trova_nodo_testa(std::int16_t* testa, std::int16_t* vicino);

}  // namespace marbin2::plain
