// The zero tolerance of the run, which the readers use and the dense engine copies.
#include "flow/shared/tolerance.h"

namespace flow {

double eps = default_eps;

}  // namespace flow
