# Runs flow on a two-node graph with ARCS arcs of capacity 0 (each one a
# capacity row, so ROWS equations in COLS variables) and checks that it stops
# at the tableau's progress line with code 6, with one line on standard error
# that points to -r. LIMIT, when given, is a command put in front of the
# program (a resource limit).
#   -DPROGRAM=<flow> -DWORK=<scratch folder> -DARCS=<n> -DROWS=<m> -DCOLS=<N> [-DLIMIT=<cmd;args>]
# The bytes compared are those of code page 437, whatever the caller's locale.
set(ENV{LC_ALL} C)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPEAT "1 2 0 0\n" ${ARCS} records)
file(WRITE ${WORK}/grafo.txt "2\n1\n-1\n${records}")

execute_process(COMMAND ${LIMIT} ${PROGRAM} grafo.txt
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 100)

string(ASCII 138 e_grave)
set(expected "
SOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.

Elaborazione del file dati grafo.txt, il problema ${e_grave} riconducibile
ad un sitema di ${ROWS} equazioni in ${COLS} incognite.

Epsilon di macchina: 1e-07

Dimensionamento del tableau per simplesso ............. FAILED

Memoria insufficiente per completare l'operazione.
")
set(expected_errors
  "flow: con -r lo stesso grafo si risolve con il simplesso su rete, in molta meno memoria.\n")
if(NOT status STREQUAL "6" OR NOT output STREQUAL expected OR NOT errors STREQUAL expected_errors)
  message(FATAL_ERROR "exit status ${status}, expected 6; output:\n${output}\nerrors:\n${errors}")
endif()
