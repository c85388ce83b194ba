// What velda3's passes need, worked out after loading: the limits that keep
// their loops within 16 bits, the sum of the positive supplies, the widest
// bound range (the number of the last pass) and the number of the first pass.
#pragma once

#include <cstdint>

#include "common/graph_reader.h"

namespace velda3 {

// The widest bound range, and the number of the last pass.
extern std::int16_t d_k_max;

// A loop (an arc from a node to itself) whose bounds leave out 0: the search
// keeps the diagonal at 0. And the loops step a 16-bit value up to and
// including an upper end, so the value after the last one tried must still
// fit: every upper bound plus the step of its pair at pass 1 (the widest),
// and every sum of upper bounds plus 1. Sets f_out when they do; gives
// exit_bad_file with the error otherwise.
integer::load_result check_limits();

// Sum of the positive supplies; the loader has made sure it fits.
std::int16_t positive_supply();

// The widest range k[i][j][1] - k[i][j][0] over the pairs below nnodi, the
// diagonal included; 0 when none is above 0. The limits keep it in 16 bits.
std::int16_t widest_range();

// Number of the first pass: without a second operand (word nullptr) 2, or 1 when d_k_max, the
// last pass, is 1 (widest range 1: the last pass is the one shown as 0, and
// runs); otherwise the word read
// as a decimal integer (strtol: text without leading digits gives 0), its low
// 16 bits, plus 1, wrapping in 16 bits. The step divides by it, so the driver
// refuses a start at 0 or below.
std::int16_t first_pass(const char* word);

}  // namespace velda3
