// Reader of flow's graph file and the two passes that load it.
//
// Layout: the node count, one supply per node, then arc records up to the end
// of the file, each "origin destination cost capacity" with the nodes numbered
// from 1. Every item is read as "%lf" reads a double and is followed by a skip
// of spaces, tabs and line feeds, so the end-of-file indicator is set right
// after the last number; lines carry no meaning. The node count and the node
// numbers are truncated toward zero.
//
// The first pass counts: n, the total positive supply S+, the arcs p and the
// capacitated arcs q, and looks for a cycle of negative cost. Without one, an
// arc is capacitated when its capacity is strictly below S+; with one, every
// arc is. The second pass fills the blocks sized from those counts. Text the model cannot hold (no number
// where one belongs, the file ending inside the count, a supply or a record, a
// node count below 1, an endpoint below 1 or beyond 32 bits, a number that is
// not finite, a read error) is reported with the line it stands on.
#pragma once

#include <cstdint>
#include <string>

#include "flow/blocks.h"
#include "platform/file_error.h"
#include "platform/text_file.h"

// The largest node count accepted.
constexpr int max_nodi = 104;

// Exit status of a graph file that the model cannot hold.
constexpr int codice_file_errato = 8;

// Outcome of a pass: 0, or the error code (3, 4 or 8; for 8 with the error).
struct load_result {
  int code = 0;
  platform::file_error error{};
};

// What the counting pass finds. Counts are kept in 64 bits so that a file with
// more records than the tableau could ever index still sizes correctly (and
// then fails the memory check).
struct graph_counts {
  int n = 0;           // node count
  double s_plus = 0;   // sum of the supplies above zero
  long long p = 0;     // arc records
  long long q = 0;     // arcs with a capacity row
  bool ciclo_negativo = false;  // some cycle of the arcs costs less than zero

  long long m() const { return n - 1 + q; }       // equations
  long long N() const { return p + q + m(); }     // variables of phase I
};

// Whether an arc of this capacity gets a capacity row: every arc when the
// graph has a cycle of negative cost, otherwise one whose capacity is strictly
// below S+ (a larger bound never binds an optimal flow).
inline bool con_riga_di_capacita(const graph_counts& counts, double capacity) {
  return counts.ciclo_negativo || capacity < counts.s_plus;
}

// First pass: node count (code 3 above max_nodi, before any supply), supplies
// (code 4 unless their sum, passed through round_z, is zero), the count of
// the arc records and the search for a negative cycle. Uses the current eps.
load_result conta_grafo(platform::text_file& fp, graph_counts& counts);

// Second pass, from the start of the file: fills the phase-I tableau, costi,
// base, aux, portate and offerte, which must be zero-filled and sized from
// counts. Code 8 also
// when the file no longer matches the counts of the first pass.
load_result riempi_tableau(platform::text_file& fp, const graph_counts& counts,
                           const flow_blocks& blocks);
