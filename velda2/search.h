// The search of velda2: every integer flow of the five-node graph that keeps
// each arc within its bounds and gives each node its supply.
#pragma once

#include <cstdint>

namespace velda2 {

// Allocates the search's tables, about 21 MiB, once; std::bad_alloc when
// memory has run out. The search allocates them itself when they are not.
void allocate_lists();

// Prints the cost matrix c under its title.
void stampa_matrice();

// Tries every total outflow of node n and, through the row and column
// distributions, every flow of the nodes after it; at node 4 tests the last
// balance and prints the flow.
void calcola(std::int16_t n);

// Spreads the outflow fl still to place from node row over x[row][h..4].
void distrib_row(std::int16_t fl, std::int16_t row, std::int16_t h);

// Spreads the inflow fl still to place into node col over x[h..4][col].
void distrib_col(std::int16_t fl, std::int16_t col, std::int16_t h);

// The limits of the model: every upper bound and every sum of upper bounds at
// most 32766, since the loops step a 16-bit value up to and including them.
constexpr long upper_bound_limit = 32766;

}  // namespace velda2
