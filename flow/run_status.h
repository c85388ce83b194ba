// The status line of a dense run: the phase, the pivots so far, the objective
// cell, the time, and a hint that -r solves the network directly, e.g.
//   FASE I  12345 pivot  obiettivo -1234.5  3.2 s  (flow g.txt -r risolve la rete direttamente)
// on standard error while the run goes on (see status_line.h).
#pragma once

#include <atomic>
#include <string>

#include "flow/dense/simplex.h"
#include "flow/status_line.h"

namespace flow {

// The parts of the run the line names.
enum class run_phase : int {
  phase1,  // "FASE I"
  check,   // "Controllo FASE I": the test after phase I, and phase I again
  phase2,  // "FASE II"
};

class run_status {
 public:
  // From phase I on; file_name is the graph file as the command line gave it,
  // figures the engine's, which the line's thread reads while they live.
  run_status(const char* file_name, const pivot_figures& figures);

  // The run has come to phase.
  void enter(run_phase phase) { phase_.store(phase, std::memory_order_relaxed); }

 private:
  void describe(std::string& text, double seconds) const;

  std::string hint_;  // the command with -r
  const pivot_figures& figures_;
  std::atomic<run_phase> phase_{run_phase::phase1};
  status_line line_;  // last: its thread reads the members above
};

}  // namespace flow
