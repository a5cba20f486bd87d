# MORVIX BASIC end to end through morvix-headless with the built-in ROM:
# typed programs, the printer file, a tape saved by one run and loaded by
# another, and the sound of BEEP in the WAV output.
# cmake -DRUNNER=<morvix-headless> -DWORK=<scratch folder> -P headless_basic.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run name)
  execute_process(COMMAND ${RUNNER} ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: exit ${rc}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_file name file regex)
  file(READ ${file} text)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${name}: '${regex}' not in ${file}:\n${text}")
  endif()
  message(STATUS "ok: ${name}")
endfunction()

file(WRITE ${WORK}/squares.bas
"10 FOR I=1 TO 4\n20 PRINT I;\"*\";I;\"=\";I*I\n30 NEXT I\n40 LPRINT \"SUM\";1+2+3\n50 PRINT \"EN\";\"D\"\nRUN\n")
foreach(ram 16 32 48)
  run("squares ${ram}K" --ram ${ram} --type squares.bas --until-text END --timeout-ms 3000
      --screen-text screen${ram}.txt --printer printer${ram}.txt)
  expect_file("screen ${ram}K" ${WORK}/screen${ram}.txt "RAM ${ram}K.*3\\*3=9 *\n4\\*4=16 *\nEND")
  file(READ ${WORK}/printer${ram}.txt printed HEX)
  if(NOT printed STREQUAL "53554d360d0a")  # "SUM6" CR LF
    message(FATAL_ERROR "printer ${ram}K: ${printed}")
  endif()
endforeach()

file(WRITE ${WORK}/save.bas "10 PRINT \"FROM TAPE\"\nCSAVE \"KEEP\"\nPRINT \"SAVED\"\n")
run("save" --type save.bas --until-text SAVED --tape prog.k7 --tape-writable --tape-silent)
run("tape list" --tape prog.k7 --tape-list)
if(NOT out MATCHES "KEEP\t20")
  message(FATAL_ERROR "tape list: ${out}")
endif()
file(WRITE ${WORK}/load.bas "CLOAD \"KEEP\"\nRUN\n")
run("load" --type load.bas --until-text "FROM TAPE" --timeout-ms 5000 --tape prog.k7 --screen-text load.txt)
expect_file("load" ${WORK}/load.txt "Found KEEP.*RUN *\nFROM TAPE")

# With a line end of its own or without one, the typing ends with the
# command, which then runs in emulated time with the sound sampled.
file(WRITE ${WORK}/beep.bas "SOUND 500,10")
file(WRITE ${WORK}/beep-lf.bas "SOUND 500,10\n")
foreach(prog beep beep-lf)
  run("sound ${prog}" --type ${prog}.bas --run-ms 500 --wav ${prog}.wav)
  file(READ ${WORK}/${prog}.wav samples OFFSET 44 HEX)
  string(REGEX MATCHALL ".." bytes "${samples}")
  list(REMOVE_DUPLICATES bytes)
  list(LENGTH bytes levels)
  if(levels LESS 2)
    message(FATAL_ERROR "sound ${prog}: the output is flat (${bytes})")
  endif()
  message(STATUS "ok: sound ${prog} (${levels} levels)")
endforeach()

# A listing ending in a line end types no RETURN of its own: INPUT waits.
file(WRITE ${WORK}/input.bas "10 INPUT \"NAME\";N$\n20 PRINT \"GOT[\";N$;\"]\"\nRUN\n")
run("input" --type input.bas --run-ms 300 --screen-text input.txt)
expect_file("input waits" ${WORK}/input.txt "RUN *\nNAME\\? *\n")
file(READ ${WORK}/input.txt text)
if(text MATCHES "\nGOT\\[")
  message(FATAL_ERROR "input: answered by a RETURN nobody typed:\n${text}")
endif()
