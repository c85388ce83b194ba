// The tables of the graph model.
#include "common/graph.h"

namespace integer {
inline namespace MINFLOW_NODES {

std::int16_t nnodi;
std::int16_t f[MAX_NODI];
std::int16_t c[MAX_NODI][MAX_NODI];
std::int16_t k[MAX_NODI][MAX_NODI][2];
std::int16_t x[MAX_NODI][MAX_NODI];
std::int16_t f_out[MAX_NODI][2];

}  // namespace MINFLOW_NODES
}  // namespace integer
