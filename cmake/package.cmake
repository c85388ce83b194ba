# `cpack -G DEB` in the build folder: a Debian package of the installed tree,
# under /usr.
#
# The release build links the C++ runtime and libgcc statically (see the link
# options at the top), so the programs need only the C library at run time;
# dpkg-shlibdeps works that dependency out from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MINFLOW_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "minimum-cost flow solvers for directed graphs")
set(CPACK_PACKAGE_DESCRIPTION "\
Four console programs, with messages in Italian, that read a graph file with
node supplies and arc bounds and look for flows that balance every node:
velda2 lists every integer flow of a five-node graph, velda3 lists candidate
basic solutions of graphs of up to 15 nodes with ever finer steps, marbin2
lists the spanning trees that carry a feasible flow, and flow solves graphs
of up to 104 nodes with a dense two-phase simplex method and, with -r,
graphs of any size (its own layout or DIMACS) with a network simplex method,
exactly on the file's decimals. A fifth, flowdot, draws a graph and the
flows of a listing as Graphviz DOT, SVG or PNG.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# flowdot runs Graphviz's dot for its pictures (-T svg, -T png) only.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS graphviz)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
