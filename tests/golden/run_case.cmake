# Runs one golden case: the program in a fresh copy of the case folder, with
# the case's arguments and standard input; the standard output must equal
# "expected" byte for byte and the exit status must equal "status".
#   -DPROGRAM=<program> -DCASE=<case folder> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB inputs LIST_DIRECTORIES true ${CASE}/*)
foreach(input ${inputs})
  get_filename_component(name ${input} NAME)
  if(NOT name MATCHES "^(args|stdin|expected|status)$")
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

file(READ ${CASE}/status expected_status)
string(STRIP "${expected_status}" expected_status)
set(failed FALSE)
if(NOT status STREQUAL expected_status)
  message("exit status ${status}, expected ${expected_status}")
  set(failed TRUE)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/.actual ${CASE}/expected
  RESULT_VARIABLE different)
if(different)
  message("standard output differs from ${CASE}/expected; diff of the two:")
  execute_process(COMMAND diff -a ${CASE}/expected ${WORK}/.actual)
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "golden case ${CASE} failed")
endif()
