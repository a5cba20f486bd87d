# morvix-tape against MORVIX BASIC in morvix-headless: a program that CSAVE
# writes is the block morvix-tape build makes of its listing, byte for byte,
# and a memory block the one morvix-tape put makes;
# a tape built from a listing that uses the machine's statements loads with
# CLOAD, runs to its last line, and LLIST prints the listing back.
# A tape of an earlier version, imported by morvix-sd, loads from the disk.
# A start line given to build makes CLOAD run the program.
# cmake -DTAPE=<morvix-tape> -DRUNNER=<morvix-headless> -DSD=<morvix-sd> -DFIXTURES=<dir> -DWORK=<dir> -P tape_firmware.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/cli_support.cmake)

# Typed into the machine and saved, then built from the same listing.
file(READ ${FIXTURES}/same-bytes.bas same)
file(WRITE ${WORK}/typed.bas "${same}CSAVE \"SAME\"\n")
run("csave" 0 ${RUNNER} --tape csave.k7 --tape-writable --tape-silent --type typed.bas --run-ms 2000
    --screen-text -)
set(screen "${out}")
run("build" 0 ${TAPE} build built.k7 ${FIXTURES}/same-bytes.bas SAME)
file(READ ${WORK}/csave.k7 saved HEX)
file(READ ${WORK}/built.k7 built HEX)
if(NOT saved STREQUAL built)
  message(FATAL_ERROR "CSAVE and morvix-tape build differ:\nCSAVE: ${saved}\nbuild: ${built}\n${screen}")
endif()
message(STATUS "ok: CSAVE and morvix-tape build write the same bytes")

# A memory block: CSAVE "name",start,length and morvix-tape put.
file(WRITE ${WORK}/poke.bas "FOR I=0 TO 4:POKE &\"7000\"+I,65+I:NEXT\nCSAVE \"CODE\",&\"7000\",5\n")
run("csave a block" 0 ${RUNNER} --tape block.k7 --tape-writable --tape-silent --type poke.bas --run-ms 1500)
file(WRITE ${WORK}/code.bin "ABCDE")
run("put" 0 ${TAPE} put put.k7 code.bin CODE --address 0x7000)
file(READ ${WORK}/block.k7 saved HEX)
file(READ ${WORK}/put.k7 put HEX)
if(NOT saved STREQUAL put)
  message(FATAL_ERROR "CSAVE and morvix-tape put differ:\nCSAVE: ${saved}\nput:   ${put}")
endif()
message(STATUS "ok: CSAVE and morvix-tape put write the same block")

# Built, loaded, listed, run.
run("build the statements" 0 ${TAPE} build all.k7 ${FIXTURES}/all-statements.bas ALL)
file(WRITE ${WORK}/load.bas "CLOAD \"ALL\"\nLLIST\nRUN\n")
run("load and run" 0 ${RUNNER} --tape all.k7 --tape-silent --printer printed.txt --type load.bas
    --until-text "ALL DONE" --timeout-ms 20000 --screen-text -)
expect("runs to its last line" "${out}" "S= 385 +\nALL DONE +\n")
if(out MATCHES "FAILED|rror")
  message(FATAL_ERROR "the program stopped:\n${out}")
endif()
file(READ ${WORK}/printed.txt printed)
string(REPLACE "\r" "" printed "${printed}")
file(READ ${FIXTURES}/all-statements.bas listing)
if(NOT printed STREQUAL listing)
  message(FATAL_ERROR "LLIST printed:\n${printed}\nnot the listing:\n${listing}")
endif()
message(STATUS "ok: LLIST prints the listing back")

# A tape of an earlier version imported onto a disk: LOAD takes its programs.
run("a disk" 0 ${SD} new old.sd --size 64)
run("import the earlier form" 0 ${SD} import old.sd ${FIXTURES}/old-form.k7)
file(WRITE ${WORK}/old.bas "LOAD \"OLD\"\nLIST\nRUN\n")
run("load the earlier form" 0 ${RUNNER} --sd-enabled --sd old.sd --type old.bas --until-text "1 a:b"
    --timeout-ms 10000 --screen-text -)
expect("load the earlier form" "${out}" "LIST *\n10 REM Old form *\n20 FOR I=1 TO 3:PRINT \"I=\";I\\*2:NEXT I *\n30 IF I>3 THEN 50 *\n")
expect("run the earlier form" "${out}" "RUN *\nI= 2 *\nI= 4 *\nI= 6 *\n 1 a:b")

# --start-line: CLOAD runs the program from that line.
file(WRITE ${WORK}/auto.bas "10 PRINT \"FIRST\"\n20 PRINT \"FROM\";30-10\n")
run("build with a start line" 0 ${TAPE} build auto.k7 auto.bas --start-line 20)
file(WRITE ${WORK}/cload.bas "CLOAD \"AUTO\"\n")
run("runs from its start line" 0 ${RUNNER} --tape auto.k7 --tape-silent --type cload.bas --until-text "FROM 20"
    --timeout-ms 10000 --screen-text -)
expect("runs from its start line" "${out}" "Found AUTO *\nFROM 20 *\n")
