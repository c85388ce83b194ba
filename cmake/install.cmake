# What `cmake --install` puts under the prefix: the five programs in bin/, their
# manual pages in share/man/man1/, and in share/doc/<package>/ the README, the
# contributors' guide and the notes of doc/ that it links to (with their
# pictures and the JSON Schema of flow -j), the example graphs, the changelog and the copyright notice.
set(installed_programs velda2 velda3 marbin2 flow flowdot)
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CONTRIBUTING.md
              ${PROJECT_SOURCE_DIR}/cmake/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc
        FILES_MATCHING PATTERN "*.md" PATTERN "*.svg" PATTERN "*.json")

# The changelog in the Debian form, compressed as Debian wants it: one entry,
# for the version being built, dated SOURCE_DATE_EPOCH when that is set.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(MINFLOW_MAINTAINER "minflow developers <minflow@example.org>"
    CACHE STRING "Name and address of the package's maintainer")
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -f -k ${PROJECT_BINARY_DIR}/doc/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
