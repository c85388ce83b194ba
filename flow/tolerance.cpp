// Program-wide values shared by the reader, the simplex engine and the listing.
#include "flow/tolerance.h"

double eps = 1e-07;
std::int32_t pivot_count = 0;
