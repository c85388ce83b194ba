// Helpers of the flow tests: a graph text loaded into freshly allocated
// blocks, as the program loads a file.
#pragma once

#include <string>
#include <utility>

#include "flow/blocks.h"
#include "flow/reader.h"
#include "platform/text_file.h"

struct loaded_model {
  load_result result;  // of the first pass, or of the second when the first passed
  graph_counts counts;
  flow_blocks blocks;
  int m = 0, N = 0, p = 0, a = 0;

  loaded_model() = default;
  loaded_model(loaded_model&& other) noexcept
      : result(std::move(other.result)), counts(other.counts), blocks(other.blocks),
        m(other.m), N(other.N), p(other.p), a(other.a) {
    other.blocks = flow_blocks{};
  }
  loaded_model(const loaded_model&) = delete;
  loaded_model& operator=(const loaded_model&) = delete;
  loaded_model& operator=(loaded_model&&) = delete;
  ~loaded_model() {
    if (blocks.tableau != nullptr) {
      libera_blocchi(blocks, static_cast<std::size_t>(counts.m()),
                     static_cast<std::size_t>(counts.p));
    }
  }
};

// Both passes over text; the blocks are allocated only when the first pass
// passes.
inline loaded_model load_model(const std::string& text) {
  loaded_model model;
  platform::text_file fp(text);
  model.result = conta_grafo(fp, model.counts);
  if (model.result.code != 0) return model;
  const auto rows = static_cast<std::size_t>(model.counts.m());
  const auto cols = static_cast<std::size_t>(model.counts.N());
  const auto arcs = static_cast<std::size_t>(model.counts.p);
  model.blocks.tableau = dim_matrix_dbl(rows + 1, cols + 1);
  model.blocks.costi = dim_vector_dbl(arcs);
  model.blocks.base = dim_vector_int(rows);
  model.blocks.aux = dim_matrix_int(arcs, 2);
  model.blocks.portate = dim_vector_dbl(arcs);
  model.blocks.offerte = dim_vector_dbl(static_cast<std::size_t>(model.counts.n));
  model.result = riempi_tableau(fp, model.counts, model.blocks);
  model.m = static_cast<int>(model.counts.m());
  model.N = static_cast<int>(model.counts.N());
  model.p = static_cast<int>(model.counts.p);
  model.a = static_cast<int>(model.counts.p + model.counts.q);
  return model;
}
