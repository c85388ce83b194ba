// What velda3's passes need, worked out after loading.
#include "velda3/passes.h"

#include <cstdlib>
#include <string>

#include "common/graph.h"
#include "common/graph_reader.h"

namespace velda3 {

using namespace integer;

std::int16_t d_k_max;

load_result check_limits() {
  // The search never stores into the diagonal, so a loop carries 0 in every
  // flow it lists: bounds that leave out 0 would be listed broken.
  for (int i = 0; i < nnodi; ++i) {
    if (k[i][i][0] <= 0 && 0 <= k[i][i][1]) continue;
    std::string loop(2, static_cast<char>('A' + i));
    return {exit_bad_file,
            {record_line_of(i, i), "l'anello " + loop +
                                       " (un arco da un nodo a se stesso) porta sempre 0, fuori "
                                       "dai suoi limiti da " +
                                       std::to_string(k[i][i][0]) + " a " +
                                       std::to_string(k[i][i][1])}};
  }
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) {
      // The step of pass 1 is the whole range, or 1 for a range of 0. A pair
      // whose upper bound is below its lower one tries nothing.
      long range = static_cast<long>(k[i][j][1]) - k[i][j][0];
      long step = range > 0 ? range : 1;
      if (k[i][j][1] + step > INT16_MAX) {
        return upper_bound_error(
            i, j,
            "sommato al passo della prima passata (" + std::to_string(step) + ") supera 32767");
      }
    }
  }
  return set_bound_sums(INT16_MAX - 1);
}

std::int16_t positive_supply() {
  int sum = 0;
  for (int i = 0; i < nnodi; ++i) {
    if (f[i] > 0) sum += f[i];
  }
  return static_cast<std::int16_t>(sum);
}

std::int16_t widest_range() {
  int widest = 0;
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) {
      int range = k[i][j][1] - k[i][j][0];
      if (range > widest) widest = range;
    }
  }
  return static_cast<std::int16_t>(widest);
}

std::int16_t first_pass(const char* word) {
  // A widest range of 1 makes the last pass the one shown as 0.
  if (word == nullptr) return d_k_max == 1 ? 1 : 2;
  long value = std::strtol(word, nullptr, 10);
  return static_cast<std::int16_t>(static_cast<std::int16_t>(value) + 1);
}

}  // namespace velda3
