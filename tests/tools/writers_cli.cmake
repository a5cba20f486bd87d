# Two writers of one file at the same time, many times over: morvix-headless
# against itself on a tape and on an .sd image, morvix-sd against itself, and
# the two against each other. A writer that finds the file changed by the
# other keeps its own data and ends with status 3; no trial may end with both
# at 0 and one change lost.
# cmake -DSD=<morvix-sd> -DRUNNER=<morvix-headless> -DWORK=<dir> -P writers_cli.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(trials 12)
set(failures 0)

file(WRITE ${WORK}/a.bas "10 PRINT 1\nCSAVE \"ALPHA\"\n")
file(WRITE ${WORK}/b.bas "10 PRINT 2\nCSAVE \"BETA\"\n")
file(WRITE ${WORK}/a-sd.bas "10 PRINT 1\nSAVE \"ALPHA\"\n")
file(WRITE ${WORK}/b-sd.bas "10 PRINT 2\nSAVE \"BETA\"\n")
file(WRITE ${WORK}/gamma.bin "gamma")
file(WRITE ${WORK}/delta.bin "delta")

# together(<first command> -- <second command>): both started at once (the
# two ends of a pipe nobody writes into); their statuses in `statuses`.
function(together)
  list(FIND ARGN "--" split)
  list(SUBLIST ARGN 0 ${split} first)
  math(EXPR from "${split} + 1")
  list(SUBLIST ARGN ${from} -1 second)
  execute_process(COMMAND ${first} COMMAND ${second} WORKING_DIRECTORY ${WORK} TIMEOUT 60
                  RESULTS_VARIABLE rcs OUTPUT_QUIET ERROR_VARIABLE err)
  set(statuses "${rcs}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# check(<case> <listing> <first name> <second name>): a status of 0 promises
# that the writer's name is in the listing; one of them must have written.
function(check case listing one two)
  list(GET statuses 0 rc1)
  list(GET statuses 1 rc2)
  set(ok TRUE)
  foreach(pair "${rc1};${one}" "${rc2};${two}")
    list(GET pair 0 rc)
    list(GET pair 1 name)
    if(rc EQUAL 0 AND NOT listing MATCHES "${name}")
      set(ok FALSE)
    elseif(NOT rc EQUAL 0 AND NOT rc EQUAL 3)
      set(ok FALSE)
    endif()
  endforeach()
  if(NOT listing MATCHES "${one}|${two}" OR NOT ok)
    message(SEND_ERROR "${case}: statuses ${rc1} and ${rc2}, the file holds:\n${listing}\n${err}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# One run after the other on a tape wound to its end: both recordings stay.
file(WRITE ${WORK}/t.k7 "")
foreach(bas a.bas b.bas)
  execute_process(COMMAND ${RUNNER} --tape t.k7 --tape-end --tape-writable --tape-silent --type ${bas} --run-ms 500
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
  list(APPEND statuses ${rc})
endforeach()
execute_process(COMMAND ${RUNNER} --tape t.k7 --tape-list WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE listing)
if(NOT statuses STREQUAL "0;0" OR NOT listing MATCHES "ALPHA.*BETA")
  message(SEND_ERROR "--tape-end: statuses ${statuses}, the tape holds:\n${listing}")
endif()

foreach(trial RANGE 1 ${trials})
  file(WRITE ${WORK}/t.k7 "")
  # Wound to its end, a run that starts after the other has finished adds to
  # the tape rather than recording over it, so that both names stay.
  together(${RUNNER} --tape t.k7 --tape-end --tape-writable --tape-silent --type a.bas --run-ms 500 --
           ${RUNNER} --tape t.k7 --tape-end --tape-writable --tape-silent --type b.bas --run-ms 500)
  execute_process(COMMAND ${RUNNER} --tape t.k7 --tape-list WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE listing)
  check("two runs on a tape, trial ${trial}" "${listing}" ALPHA BETA)

  file(REMOVE ${WORK}/d.sd)
  execute_process(COMMAND ${SD} new d.sd --size 64 WORKING_DIRECTORY ${WORK})
  together(${RUNNER} --sd-enabled --sd d.sd --type a-sd.bas --run-ms 1500 --
           ${RUNNER} --sd-enabled --sd d.sd --type b-sd.bas --run-ms 1500)
  execute_process(COMMAND ${SD} list d.sd WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE listing)
  check("two runs on an SD image, trial ${trial}" "${listing}" ALPHA BETA)

  file(REMOVE ${WORK}/d.sd)
  execute_process(COMMAND ${SD} new d.sd --size 64 WORKING_DIRECTORY ${WORK})
  together(${SD} put d.sd gamma.bin -- ${SD} put d.sd delta.bin)
  execute_process(COMMAND ${SD} list d.sd WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE listing)
  check("two morvix-sd put, trial ${trial}" "${listing}" GAMMA DELTA)

  file(REMOVE ${WORK}/d.sd)
  execute_process(COMMAND ${SD} new d.sd --size 64 WORKING_DIRECTORY ${WORK})
  together(${RUNNER} --sd-enabled --sd d.sd --type a-sd.bas --run-ms 1500 -- ${SD} put d.sd gamma.bin)
  execute_process(COMMAND ${SD} list d.sd WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE listing)
  check("morvix-headless against morvix-sd, trial ${trial}" "${listing}" ALPHA GAMMA)
endforeach()

file(GLOB leftovers ${WORK}/.*)
if(leftovers)
  message(SEND_ERROR "temporary or lock files left behind: ${leftovers}")
endif()
if(failures EQUAL 0)
  message(STATUS "ok: ${trials} trials of each pair of writers, no change lost")
endif()
