// Helpers of the flow tests: a graph text loaded into freshly allocated
// blocks, as the program loads a file.
#pragma once

#include <string>
#include <utility>

#include "flow/dense/blocks.h"
#include "flow/dense/load.h"
#include "platform/text_file.h"

namespace flow {

struct loaded_model {
  read_outcome result;  // of the loading
  graph_counts counts;
  flow_blocks blocks;
  int m = 0, N = 0, p = 0, a = 0;

  loaded_model() = default;
  loaded_model(loaded_model&& other) noexcept
      : result(std::move(other.result)),
        counts(other.counts),
        blocks(other.blocks),
        m(other.m),
        N(other.N),
        p(other.p),
        a(other.a) {
    other.blocks = flow_blocks{};
  }
  loaded_model(const loaded_model&) = delete;
  loaded_model& operator=(const loaded_model&) = delete;
  loaded_model& operator=(loaded_model&&) = delete;
  ~loaded_model() {
    if (blocks.tableau != nullptr) {
      release_blocks(blocks, static_cast<std::size_t>(counts.m()),
                     static_cast<std::size_t>(counts.p));
    }
  }
};

// text loaded as the program loads a file, without its progress lines.
inline loaded_model load_model(const std::string& text) {
  loaded_model model;
  platform::text_file fp(text);
  load_steps quiet;
  model.result = load_problem(fp, model.counts, model.blocks, quiet);
  model.m = static_cast<int>(model.counts.m());
  model.N = static_cast<int>(model.counts.N());
  model.p = static_cast<int>(model.counts.p);
  model.a = static_cast<int>(model.counts.p + model.counts.q);
  return model;
}

}  // namespace flow
