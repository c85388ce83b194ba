# Links INPUTS ("|"-separated: objects, then the reader's static library) into
# the relocatable object OUTPUT and makes every strong global symbol defined
# in it local, except those of namespace flowdot.
string(REPLACE "|" ";" inputs "${INPUTS}")
execute_process(COMMAND ${LINKER} -r -o ${OUTPUT}.linked ${inputs} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ld -r failed for ${OUTPUT}")
endif()
execute_process(COMMAND ${NM} --defined-only -g ${OUTPUT}.linked
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed for ${OUTPUT}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
set(local "")
foreach(entry IN LISTS symbols)
  # "<address> <type> <name>"; upper-case types other than W, V and u (weak,
  # unique) are strong definitions.
  if(entry MATCHES "^[0-9a-fA-F]* ([BDGRST]) (.+)$")
    set(name "${CMAKE_MATCH_2}")
    if(NOT name MATCHES "^_ZN7flowdot")
      string(APPEND local "${name}\n")
    endif()
  endif()
endforeach()
file(WRITE ${OUTPUT}.local "${local}")
execute_process(COMMAND ${OBJCOPY} --localize-symbols=${OUTPUT}.local ${OUTPUT}.linked ${OUTPUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objcopy failed for ${OUTPUT}")
endif()
