# Runs one golden case: the program in a fresh copy of the case folder, with
# the case's arguments and standard input; the standard output must equal
# "expected" byte for byte and the exit status must equal "status".
#   -DPROGRAM=<program> -DCASE=<case folder> -DWORK=<scratch folder>
# A row of a case folder's table adds words after those of "args" (-DWORDS,
# separated by "|") and names the file of its expected output (-DEXPECTED,
# in place of "expected") and its status (-DSTATUS, in place of "status").
# The bytes compared are those of code page 437, whatever the caller's locale.
set(ENV{LC_ALL} C)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB inputs LIST_DIRECTORIES true ${CASE}/*)
foreach(input ${inputs})
  get_filename_component(name ${input} NAME)
  if(NOT name MATCHES "^(args|stdin|expected|status|table)$" AND NOT name MATCHES "[.]expected$")
    file(COPY ${input} DESTINATION ${WORK})
  endif()
endforeach()

set(args "")
if(EXISTS ${CASE}/args)
  file(READ ${CASE}/args text)
  string(REGEX REPLACE "\n$" "" text "${text}")
  if(NOT text STREQUAL "")
    string(REPLACE "\n" ";" args "${text}")
  endif()
endif()
if(DEFINED WORDS AND NOT WORDS STREQUAL "")
  string(REPLACE "|" ";" words "${WORDS}")
  list(APPEND args ${words})
endif()
if(NOT DEFINED EXPECTED)
  set(EXPECTED expected)
endif()
set(input /dev/null)
if(EXISTS ${CASE}/stdin)
  set(input ${CASE}/stdin)
endif()

execute_process(COMMAND ${PROGRAM} ${args}
  WORKING_DIRECTORY ${WORK}
  INPUT_FILE ${input}
  OUTPUT_FILE ${WORK}/.actual
  RESULT_VARIABLE status
  TIMEOUT 100)

if(DEFINED STATUS)
  set(expected_status ${STATUS})
else()
  file(READ ${CASE}/status expected_status)
  string(STRIP "${expected_status}" expected_status)
endif()
set(failed FALSE)
if(NOT status STREQUAL expected_status)
  message("exit status ${status}, expected ${expected_status}")
  set(failed TRUE)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/.actual ${CASE}/${EXPECTED}
  RESULT_VARIABLE different)
if(different)
  message("standard output differs from ${CASE}/${EXPECTED}; diff of the two:")
  execute_process(COMMAND diff -a ${CASE}/${EXPECTED} ${WORK}/.actual)
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "golden case ${CASE} failed")
endif()
