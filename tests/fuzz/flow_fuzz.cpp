// Fuzz target for flow's loading path: file text in, the counts and the
// phase-I tableau, or an error code, out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <array>
#include <vector>

#include "flow/blocks.h"
#include "flow/reader.h"
#include "flow/tolerance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char ch : text) lines += ch == '\n';
  auto check_error = [&](const load_result& result) {
    if (result.code != codice_file_errato) return;
    if (result.error.line < 1 || result.error.line > lines || result.error.reason.empty()) std::abort();
    for (char ch : result.error.reason) {
      if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f) std::abort();
    }
  };

  platform::text_file fp(text);
  eps = 1e-07;
  graph_counts counts;
  load_result result = conta_grafo(fp, counts);
  check_error(result);
  if (result.code != 0) {
    if (result.code != 3 && result.code != 4 && result.code != codice_file_errato) std::abort();
    return 0;
  }
  if (counts.n < 1 || counts.n > max_nodi || counts.q > counts.p) std::abort();
  // Fill the tableau when it is small enough for a fuzzing run.
  const auto rows = static_cast<std::size_t>(counts.m()) + 1;
  const auto cols = static_cast<std::size_t>(counts.N()) + 1;
  if (rows * cols > (1u << 20)) return 0;
  // The blocks, zero-filled, one cell larger than needed so that none is empty.
  std::vector<std::vector<double>> tableau_rows(rows, std::vector<double>(cols));
  std::vector<double*> tableau(rows);
  for (std::size_t i = 0; i < rows; ++i) tableau[i] = tableau_rows[i].data();
  std::vector<double> costi(static_cast<std::size_t>(counts.p) + 1);
  std::vector<std::int32_t> base(rows);
  std::vector<std::array<std::int32_t, 2>> aux_rows(static_cast<std::size_t>(counts.p) + 1);
  std::vector<std::int32_t*> aux(aux_rows.size());
  for (std::size_t f = 0; f < aux.size(); ++f) aux[f] = aux_rows[f].data();
  std::vector<double> portate(static_cast<std::size_t>(counts.p) + 1);
  std::vector<double> offerte(static_cast<std::size_t>(counts.n) + 1);
  flow_blocks blocks{tableau.data(), costi.data(), base.data(), aux.data(), portate.data(), offerte.data()};
  result = riempi_tableau(fp, counts, blocks);
  check_error(result);
  if (result.code != 0 && result.code != codice_file_errato) std::abort();
  return 0;
}
