// The checks run on a loaded graph before a search.
#include "common/limits.h"

#include <cstdint>

load_result set_bound_sums(long max_upper_sum) {
  for (int i = 0; i < nnodi; ++i) {
    // Sums are kept in long because 16-bit bounds can outgrow their own type: upper bounds 20000
    // and 15000 give 35000.
    long lower = 0;
    long upper = 0;
    platform::line_number line = 0;
    for (int j = 0; j < nnodi; ++j) {
      lower += k[i][j][0];
      upper += k[i][j][1];
      // Keeps the highest line among the node's records, so an error points at the last one read;
      // it stays 0 when no record set any of its pairs.
      if (record_line_of(i, j) > line) line = record_line_of(i, j);
    }
    std::string node(1, static_cast<char>('A' + i));
    if (upper > max_upper_sum) {
      return {exit_bad_file,
              {line, "la somma dei limiti superiori degli archi uscenti da " + node + " (" +
                         std::to_string(upper) + ") supera " + std::to_string(max_upper_sum)}};
    }
    if (lower < INT16_MIN) {
      return {exit_bad_file,
              {line, "la somma dei limiti inferiori degli archi uscenti da " + node + " (" +
                         std::to_string(lower) + ") scende sotto -32768"}};
    }
    // Reached only after both tests pass, so an early return leaves this node's entry and later
    // ones unset. The upper cast keeps its value as long as max_upper_sum is at most 32767.
    f_out[i][0] = static_cast<std::int16_t>(lower);
    f_out[i][1] = static_cast<std::int16_t>(upper);
  }
  return {};
}

// Tests nothing itself: the caller has already found the limit broken. Indexes 0 and 2 name the
// arc AC.
load_result limite_superiore_oltre(int i, int j, const std::string& what) {
  std::string arc{static_cast<char>('A' + i), static_cast<char>('A' + j)};
  return {exit_bad_file,
          {record_line_of(i, j), "il limite superiore dell'arco " + arc + " (" +
                                     std::to_string(k[i][j][1]) + ") " + what}};
}
