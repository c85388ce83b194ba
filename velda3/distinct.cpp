// The flows velda3 lists for the first time in its run. See distinct.h.
#include "velda3/distinct.h"

#include <algorithm>
#include <cstring>

#include "common/graph.h"
#include "velda3/passes.h"
#include "velda3/search.h"

namespace velda3 {

using namespace integer;

namespace {

// The pairs whose entry the search tries over its range, in a fixed order:
// every pair (row, h) and (h, row) with row < h < nnodi - 1.
template <typename visit>
void for_each_tried_pair(visit&& v) {
  for (int n = 0; n + 2 < nnodi; ++n) {
    for (int h = n + 1; h + 1 < nnodi; ++h) {
      v(n, h);
      v(h, n);
    }
  }
}

// The values pass p tries at the pairs tried over their range: the step, or
// 0 where the step is wider than the range (only the lower bound is tried)
// or the range below 0 (nothing is).
std::vector<std::int16_t> grid_of_pass(int p) {
  std::vector<std::int16_t> tried;
  for_each_tried_pair([&](int i, int j) {
    int range = k[i][j][1] - k[i][j][0];
    std::int16_t step = step_at_pass(k[i][j][0], k[i][j][1], p);
    tried.push_back(range >= 0 && step <= range ? step : std::int16_t{0});
  });
  return tried;
}

// Bytes of a chunk of kept flows, and the most one flow takes: a byte for
// the choices shared, three for each other.
constexpr std::size_t chunk_size = 1 << 16;
constexpr std::size_t largest_flow = 1 + 3 * MAX_NODI * MAX_NODI;

}  // namespace

void listed_flows::key_of(const std::int16_t (*m)[MAX_NODI]) {
  // A listed flow keeps every entry within its bounds and every outflow
  // within f_out, so each choice less its lowest value fits in 16 bits
  // without a sign.
  std::uint8_t* p = key_.data();
  for (const choice& c : choices_) {
    std::int16_t value;
    if (c.entry >= 0) {
      value = m[c.entry / MAX_NODI][c.entry % MAX_NODI];
    } else {
      const std::int16_t* row = m[-1 - c.entry];
      value = 0;
      for (int j = 0; j < nnodi; ++j) value = static_cast<std::int16_t>(value + row[j]);
    }
    auto offset = static_cast<std::uint16_t>(value - c.lowest);
    *p++ = static_cast<std::uint8_t>(offset >> 8);
    *p++ = static_cast<std::uint8_t>(offset);
  }
}

void listed_flows::keep(kept_flows& kept) const {
  // How many choices it shares with the flow kept before it (none for the
  // first), then the others, 7 bits a byte, low bits first, the high bit set
  // on every byte but a number's last. The keys of a pass grow, so they
  // differ somewhere: at most nnodi * nnodi - 2 choices are shared, which
  // fits in a byte.
  std::size_t shared = 0;
  if (kept.any_written) {
    while (shared < key_size_ && key_[shared] == kept.last_written[shared]) ++shared;
    shared /= 2;
  }
  if (kept.chunks.empty() || chunk_size - kept.chunks.back().size() < largest_flow) {
    kept.chunks.emplace_back();
  }
  std::vector<std::uint8_t>& bytes = kept.chunks.back();
  bytes.push_back(static_cast<std::uint8_t>(shared));
  for (std::size_t e = 2 * shared; e < key_size_; e += 2) {
    unsigned value = (unsigned{key_[e]} << 8) | key_[e + 1];
    while (value >= 0x80) {
      bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
      value >>= 7;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  std::memcpy(kept.last_written.data(), key_.data(), key_size_);
  kept.any_written = true;
}

void listed_flows::read_next(kept_flows& kept) const {
  if (kept.read_chunk < kept.chunks.size() && kept.read_at == kept.chunks[kept.read_chunk].size()) {
    ++kept.read_chunk;
    kept.read_at = 0;
  }
  if (kept.read_chunk == kept.chunks.size()) {
    kept.read_valid = false;
    return;
  }
  const std::uint8_t* p = kept.chunks[kept.read_chunk].data() + kept.read_at;
  const std::uint8_t* begin = p;
  std::size_t shared = *p++;
  for (std::size_t e = 2 * shared; e < key_size_; e += 2) {
    unsigned value = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t byte = *p++;
      value |= static_cast<unsigned>(byte & 0x7F) << shift;
      if (byte < 0x80) break;
    }
    kept.read[e] = static_cast<std::uint8_t>(value >> 8);
    kept.read[e + 1] = static_cast<std::uint8_t>(value);
  }
  kept.read_at += static_cast<std::size_t>(p - begin);
  kept.read_valid = true;
}

bool listed_flows::walk_to(kept_flows& kept) const {
  // The keys asked for grow within a pass, as the kept ones do.
  while (kept.read_valid) {
    int order = std::memcmp(kept.read.data(), key_.data(), key_size_);
    if (order >= 0) return order == 0;
    read_next(kept);
  }
  return false;
}

void listed_flows::begin_pass(int pass_number) {
  if (current_pass_ == 0) {
    // The choices of the search for node n: its outflow, its row right of the
    // diagonal, its column below it. The last entry of a row or a column
    // takes what the choices before it leave, and a choice between bounds
    // that are equal has one value: neither tells flows apart.
    for (int n = 0; n + 1 < nnodi; ++n) {
      if (f_out[n][1] > f_out[n][0]) choices_.push_back({-1 - n, f_out[n][0]});
      for (int h = n + 1; h + 1 < nnodi; ++h) {
        if (k[n][h][1] > k[n][h][0]) choices_.push_back({n * MAX_NODI + h, k[n][h][0]});
      }
      for (int h = n + 1; h + 1 < nnodi; ++h) {
        if (k[h][n][1] > k[h][n][0]) choices_.push_back({h * MAX_NODI + n, k[h][n][0]});
      }
    }
    key_size_ = 2 * choices_.size();
  }
  current_pass_ = pass_number;
  for (kept_flows& kept : kept_) {
    kept.read_chunk = 0;
    kept.read_at = 0;
    read_next(kept);
  }
  grid tried = grid_of_pass(pass_number);
  repeats_ = std::find(grids_seen_.begin(), grids_seen_.end(), tried) != grids_seen_.end();
  if (repeats_) return;
  // The grids only get finer pass after pass, down to d_k_max's: when this
  // one is that already, every pass after it tries the same values and
  // lists the same flows again.
  keeps_ = pass_number < d_k_max && tried != grid_of_pass(d_k_max);
  grids_seen_.push_back(tried);
  if (!keeps_) return;
  kept_.emplace_back();
  // The entries where a flow can be off this grid: a step above 1, or only
  // the lower bound tried of a range above 0.
  std::size_t e = 0;
  for_each_tried_pair([&](int i, int j) {
    std::int16_t step = tried[e++];
    if (step != 1 && (step != 0 || k[i][j][1] > k[i][j][0])) {
      kept_.back().tests.push_back({i * MAX_NODI + j, k[i][j][0], step});
    }
  });
}

bool listed_flows::first_listing(const std::int16_t (*m)[MAX_NODI], int pass_number) {
  if (pass_number != current_pass_) begin_pass(pass_number);
  if (repeats_) return false;
  key_of(m);
  // Every pass before this one with its own grid and kept flows; this one's
  // own, if it keeps them, comes last and holds none of its flows yet.
  std::size_t earlier = kept_.size() - (keeps_ ? 1 : 0);
  const std::int16_t* entries = &m[0][0];
  for (std::size_t s = 0; s < earlier; ++s) {
    bool on_grid = true;
    for (const grid_test& t : kept_[s].tests) {
      int offset = entries[t.entry] - t.lower;
      if (t.step == 0 ? offset != 0 : offset % t.step != 0) {
        on_grid = false;
        break;
      }
    }
    // A pass lists only flows on its grid.
    if (on_grid && walk_to(kept_[s])) return false;
  }
  if (keeps_) keep(kept_.back());
  return true;
}

std::size_t listed_flows::bytes_kept() const {
  std::size_t bytes = 0;
  for (const kept_flows& kept : kept_) {
    for (const std::vector<std::uint8_t>& chunk : kept.chunks) bytes += chunk.size();
  }
  return bytes;
}

bool first_listing_in_run(const std::int16_t (*m)[MAX_NODI]) {
  static listed_flows run_flows;
  return run_flows.first_listing(m, pass);
}

}  // namespace velda3
