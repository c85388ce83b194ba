# Runs marbin2 and its plain build on one graph; the standard outputs must be
# equal byte for byte, the exit statuses equal, and the listing not empty.
#   -DPROGRAM=<marbin2> -DPLAIN=<marbin2_plain> -DGRAPH=<file> -DWORK=<folder>
# The bytes compared are those of code page 437, whatever the caller's locale.
set(ENV{LC_ALL} C)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run PROGRAM PLAIN)
  execute_process(COMMAND ${${run}} ${GRAPH}
    INPUT_FILE /dev/null
    OUTPUT_FILE ${WORK}/${run}.out
    RESULT_VARIABLE status_${run}
    TIMEOUT 250)
endforeach()
if(NOT status_PROGRAM STREQUAL status_PLAIN OR NOT status_PROGRAM STREQUAL "0")
  message(FATAL_ERROR "exit statuses ${status_PROGRAM} and ${status_PLAIN}, both should be 0")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/PROGRAM.out ${WORK}/PLAIN.out
  RESULT_VARIABLE different)
if(different)
  execute_process(COMMAND diff -a ${WORK}/PLAIN.out ${WORK}/PROGRAM.out)
  message(FATAL_ERROR "the listings of ${GRAPH} differ")
endif()
file(READ ${WORK}/PROGRAM.out listing)
if(NOT listing MATCHES "Spanning tree N. 1\n")
  message(FATAL_ERROR "${GRAPH} lists no tree: the comparison shows nothing")
endif()
