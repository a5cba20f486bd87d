# MORVIX BASIC end to end through morvix-headless with the built-in ROM:
# typed programs, the printer file, a tape saved by one run and loaded by
# another, and the sound of BEEP in the WAV output.
# cmake -DRUNNER=<morvix-headless> -DWORK=<scratch folder> -P headless_basic.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# run_with(<name> <exit code> args...): out and err are set for the caller.
function(run_with name code)
  execute_process(COMMAND ${RUNNER} ${ARGN} WORKING_DIRECTORY ${WORK} TIMEOUT 30
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL code)
    message(FATAL_ERROR "${name}: exit ${rc}, expected ${code}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(run name)
  run_with("${name}" 0 ${ARGN})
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
  expect_file("screen ${ram}K" ${WORK}/screen${ram}.txt "RAM ${ram}K.* 3 \\* 3 = 9 *\n 4 \\* 4 = 16 *\nEND")
  file(READ ${WORK}/printer${ram}.txt printed HEX)
  if(NOT printed STREQUAL "53554d2036200d0a")  # "SUM 6 " CR LF
    message(FATAL_ERROR "printer ${ram}K: ${printed}")
  endif()
endforeach()

# A screen scrolled many times: the status line, then the rows in order.
file(WRITE ${WORK}/scroll.bas "10 FOR I=1 TO 40:PRINT \"ROW\";I:NEXT:PRINT \"EN\";\"D\";\n20 GOTO 20\nRUN\n")
run("scroll" --type scroll.bas --until-text END --timeout-ms 5000 --screen-text scroll.txt)
set(rows " MORVIX BASIC 1.1 +RAM 16K *\n")
foreach(i RANGE 18 40)
  string(APPEND rows "ROW ${i} *\n")
endforeach()
expect_file("scroll" ${WORK}/scroll.txt "^${rows}END *\n?$")

# Numbers and a plotted pixel: the screen text and the screenshot (a 336 x
# 270 bitmap of 32 bits, bottom-up, after a 54-byte header). The screenshot
# is the last frame shown: the loop gives the plot a few frames before DONE.
file(WRITE ${WORK}/numbers.bas
"10 CLS:PRINT 1/3;SQR(2);2^10;-1E-7;32767+1\n20 PLOT 10,30:FOR I=1 TO 300:NEXT:PRINT \"DO\";\"NE\"\n30 GOTO 30\nRUN\n")
run("numbers" --type numbers.bas --until-text DONE --timeout-ms 3000 --screen-text numbers.txt --screenshot numbers.bmp)
expect_file("numbers" ${WORK}/numbers.txt "\n \\.333333  1\\.41421  1024 -1E-07  32768 *\nDONE")
function(pixel x y out)
  math(EXPR offset "54 + ((269 - ${y}) * 336 + ${x}) * 4")
  file(READ ${WORK}/numbers.bmp bgr OFFSET ${offset} LIMIT 3 HEX)
  set(${out} ${bgr} PARENT_SCOPE)
endfunction()
pixel(49 111 lit)    # pixel (10, 30): the top left block of cell 5 of screen row 9
pixel(53 111 unlit)  # pixel (11, 30) beside it
if(NOT lit STREQUAL "ffffff" OR NOT unlit STREQUAL "ff0000")
  message(FATAL_ERROR "screenshot: plotted ${lit}, beside ${unlit}")
endif()
message(STATUS "ok: plotted pixel")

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

# A UTF-8 listing types its accented letters as the desktop program does,
# and the screen's text shows them.
file(WRITE ${WORK}/accents.bas "10 REM café à la crème\nLIST\n")
run("accents" --type accents.bas --run-ms 300 --screen-text accents.txt)
expect_file("accents" ${WORK}/accents.txt "\n10 REM café à la crème *\n")

# A listing ending in a line end types no RETURN of its own: INPUT waits.
file(WRITE ${WORK}/input.bas "10 INPUT \"NAME\";N$\n20 PRINT \"GOT[\";N$;\"]\"\nRUN\n")
run("input" --type input.bas --run-ms 300 --screen-text input.txt)
expect_file("input waits" ${WORK}/input.txt "RUN *\nNAME\\? *\n")
file(READ ${WORK}/input.txt text)
if(text MATCHES "\nGOT\\[")
  message(FATAL_ERROR "input: answered by a RETURN nobody typed:\n${text}")
endif()

# A printer file that cannot be written: told once, naming it, and the run
# ends with status 3. A named pipe nobody reads is refused, not waited on.
file(WRITE ${WORK}/print.bas "10 FOR I=1 TO 3:LPRINT \"LINE\";I:NEXT\nRUN\n")
execute_process(COMMAND mkfifo ${WORK}/printer.pipe)
foreach(printer /nonexistent/printer.txt ${WORK}/printer.pipe)
  run_with("printer ${printer}" 3 --type print.bas --run-ms 300 --printer ${printer} --result-json print.json)
  string(REGEX MATCHALL "printer file '[^']*'" told "${err}")
  list(LENGTH told times)
  if(NOT times EQUAL 1 OR NOT err MATCHES "'${printer}'")
    message(FATAL_ERROR "printer ${printer}: told ${times} times:\n${err}")
  endif()
  expect_file("printer ${printer} in the summary" ${WORK}/print.json "filesNotWritten\": \\[{\"file\": \"${printer}\"")
endforeach()

# A tape name near the 255-byte limit is saved like any other.
string(REPEAT "t" 247 long)
run("long tape name" --type save.bas --until-text SAVED --tape ${long}.k7 --tape-writable --tape-silent)
run("long tape name listed" --tape ${long}.k7 --tape-list)
if(NOT out MATCHES "KEEP\t20")
  message(FATAL_ERROR "long tape name: ${out}")
endif()
file(GLOB left ${WORK}/.*tmp)
if(left)
  message(FATAL_ERROR "temporary files left: ${left}")
endif()
message(STATUS "ok: long tape name")

# A disk: a new image made by the first run, listed, loaded by another run.
file(WRITE ${WORK}/disksave.bas "10 PRINT \"FROM DISK\"\nSAVE \"KEEP\"\nPRINT \"SAVED\"\n")
run("disk save" --sd-enabled --sd new.sd --type disksave.bas --run-ms 3000 --result-json disk.json)
expect_file("disk save" ${WORK}/disk.json "\"filesWritten\": \\[\"[^\"]*new.sd\"\\]")
run("disk list" --sd-list new.sd)
if(NOT out MATCHES "^KEEP       PRG    20  49FC\n[0-9]+ KB free\n$")
  message(FATAL_ERROR "disk list: ${out}")
endif()
file(WRITE ${WORK}/diskload.bas "LOAD \"KEEP\"\nRUN\n")
run("disk load" --sd-enabled --sd new.sd --type diskload.bas --until-text "FROM DISK" --timeout-ms 10000
    --screen-text diskload.txt)
expect_file("disk load" ${WORK}/diskload.txt "RUN *\nFROM DISK")
file(WRITE ${WORK}/notdisk.sd "not a disk")
execute_process(COMMAND ${RUNNER} --sd-list notdisk.sd WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 3 OR NOT err MATCHES "notdisk.sd: not a MORVIX disk")
  message(FATAL_ERROR "disk list of a foreign image: ${rc} ${err}")
endif()
message(STATUS "ok: disk")
