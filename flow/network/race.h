// Several engines on one problem at once, one thread each: the first to
// finish gives the answer.
//
// The library's engines cannot be stopped once they run: the others are left
// to end on their own, holding only what they own, their answers dropped. A
// process that leaves such engines behind ends with _Exit once its output is
// out (engines_left), so that no engine outlives its data or holds up the end.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "flow/network/engine.h"

namespace flow {

// What one engine finds: the outcome, and with optimal its flows and
// potentials as solve_network gives them.
struct engine_answer {
  network_outcome outcome = network_outcome::infeasible;
  std::vector<long long> flow, potential;
};

// One engine of a race: it calls done_reading once it no longer reads the
// caller's data (the problem), then solves.
using entrant = std::function<engine_answer(const std::function<void()>& done_reading)>;

// Runs the entrants at once and gives the answer of the first to finish,
// once every entrant has done reading; an entrant that
// throws drops out, and when every one does the first one's exception is
// thrown here. An entrant whose thread does not start runs on the caller's
// when none has started.
engine_answer race(std::vector<entrant> entrants);

// How many engines of the races so far are still running.
int engines_left();

}  // namespace flow
