// The zero tolerance of flow.
//
// A magnitude strictly below eps counts as zero, but only where a value passes
// through round_z, which writes the zero back into the value's own storage:
// the cell keeps it for every later computation.
#pragma once

#include <cmath>

namespace flow {

// The zero tolerance when no -e option gives one.
inline constexpr double default_eps = 1e-07;

// Zero tolerance, default_eps unless the -e option replaces it.
extern double eps;

// Flushes *value to 0.0 when its magnitude is below eps; gives it as it then is.
inline double round_z(double* value) {
  if (std::fabs(*value) < eps) *value = 0.0;
  return *value;
}

}  // namespace flow
