// The node limit of this build of the integer solvers' library, and the
// namespace that carries it.
//
// The library is built once per limit (common15 for velda3 and marbin2,
// common5 for velda2) with MINFLOW_NODE_LIMIT set by the build. Everything
// it declares lies in namespace integer, inside an inline namespace named
// after the limit (integer::nodes15, integer::nodes5): the code names
// integer::x or x as before, while the two builds' tables, functions and
// inline functions get different linker names and may be linked into one
// program. Every file of the library opens that namespace as
//
//   namespace integer {
//   inline namespace MINFLOW_NODES {
#pragma once

#if !defined(MINFLOW_NODE_LIMIT)
#error "MINFLOW_NODE_LIMIT must be defined by the build (15 or 5)"
#elif MINFLOW_NODE_LIMIT == 15
#define MINFLOW_NODES nodes15
#elif MINFLOW_NODE_LIMIT == 5
#define MINFLOW_NODES nodes5
#else
#error "MINFLOW_NODE_LIMIT must be 15 or 5"
#endif

namespace integer {
inline namespace MINFLOW_NODES {

// The most nodes a graph may have, and the size of every table.
inline constexpr int MAX_NODI = MINFLOW_NODE_LIMIT;

}  // namespace MINFLOW_NODES
}  // namespace integer
