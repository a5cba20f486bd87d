# Shared by the command-line scripts: run a tool in ${WORK} and check what
# it printed.

# run(<name> <expected exit> <tool> args...): out and err in the caller.
function(run name expected)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected)
    message(FATAL_ERROR "${name}: exit ${rc}, expected ${expected}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect name text regex)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${name}: '${regex}' not in:\n${text}")
  endif()
  message(STATUS "ok: ${name}")
endfunction()
