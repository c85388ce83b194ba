// The zero tolerance, shared by the reader, the simplex engine and the listing.
#include "flow/shared/tolerance.h"

namespace flow {

double eps = 1e-07;

}  // namespace flow
