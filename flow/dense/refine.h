// Phase II carried on from a tableau rebuilt from the graph file, for a
// basis whose exact solution fails the check; phase I likewise, for a basis
// that fails the test after phase I.
//
// The rebuilt tableau is the phase-I tableau of the file with the basis
// brought in by elimination (those steps are no pivots of the method and are
// not counted). A row whose variable turns out below zero, and a row that no
// variable of the basis can hold (the basis was singular), gets an
// artificial variable of its own, with the row turned round when its
// right-hand side is below zero: phase I then starts from that basis and
// drives those variables out, the test after phase I follows and phase II
// runs with the same rules. All of these pivots count.
#pragma once

#include <cstdint>

#include "flow/dense/basic_solution.h"
#include "flow/dense/simplex.h"

namespace flow {

// Rebuilds rows 0 to m and columns 0 to N (the right-hand side in N) for the
// basis in base, which it updates; the cost row is that of phase I over the
// artificial variables it puts in. Gives their number.
int rebuild_tableau(simplex_engine& engine, const network_data& network, double** tableau,
                    std::int32_t* base, int m, int N);

// When phase I ends without an optimum or the test after it fails: while the
// basis changes, phase I goes on from the tableau rebuilt for its basis, and
// the test follows. Only a rounding drift of the cells can make such a basis
// pass; a graph with no feasible flow, or whose equations depend on one
// another, fails again. When those rounds fail under the engine's eps, they
// are taken once more from the basis they ended with under the second look's
// own tolerance, whatever -e says (the engine's eps alone, put back after).
// Gives 0 when the test passes (the tableau then holds a basis without
// artificial variables, ready for phase II), or the exit code of the run
// (exit_unbounded, exit_cycling, exit_no_basic_solution).
int refine_phase1(simplex_engine& engine, const network_data& network, double** tableau,
                  std::int32_t* base, int m, int N);

// After phase II, whether or not it ended at an optimum: the exact solution
// of the basis; while it fails the check, phase II goes on from a rebuilt
// tableau, as long as that changes the basis. When those rounds fail, or end
// with a basis that fails the check, they are taken once more under the
// second look's own tolerance, as in refine_phase1; a basis that still fails
// then is the one the first rounds listed. Gives 0, or the exit code of the run (exit_unbounded,
// exit_cycling, exit_no_basic_solution); solution is the last basis's, its
// flows the tableau's when that basis is singular.
int refine_phase2(simplex_engine& engine, const network_data& network, double** tableau,
                  std::int32_t* base, int m, int N, basic_solution& solution);

}  // namespace flow
