# morvix-sd end to end, with morvix-headless: a disk made by the tool, a
# program saved on it by MORVIX BASIC and seen by the tool, a tape's
# programs imported and loaded by BASIC, and the refusals with their exit
# statuses. cmake -DSD=<morvix-sd> -DRUNNER=<morvix-headless> -DWORK=<dir> -P sd_cli.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/cli_support.cmake)

run("new" 0 ${SD} new disk.sd --size 128)
file(SIZE ${WORK}/disk.sd size)
expect("new size" "${size}" "^131072$")
run("new over a file" 6 ${SD} new disk.sd)
run("empty list" 0 ${SD} list disk.sd)
expect("empty list" "${out}" "^124 KB free\n$")

# BASIC saves a program on the tool's disk; a fresh machine loads and runs it.
file(WRITE ${WORK}/save.bas "10 FOR I=1 TO 3:PRINT \"LINE\";I:NEXT\nSAVE \"COUNT\"\n")
run("save" 0 ${RUNNER} --sd-enabled --sd disk.sd --type save.bas --run-ms 3000)
file(WRITE ${WORK}/load.bas "NEW\nLOAD \"COUNT\"\nLIST\nRUN\nDIR\n")
run("load" 0 ${RUNNER} --sd-enabled --sd disk.sd --ram 48 --type load.bas --until-text "KB free"
    --timeout-ms 10000 --screen-text -)
expect("load, list, run, dir" "${out}"
       "LIST *\n10 FOR I=1 TO 3:PRINT \"LINE\";I:NEXT *\nReady *\nRUN *\nLINE ?1 *\nLINE ?2 *\nLINE ?3 *\nReady *\nDIR *\nCOUNT +PRG +([0-9]+) *\n")
string(REGEX MATCH "COUNT +PRG +([0-9]+)" ignored "${out}")
set(basicSize ${CMAKE_MATCH_1})
run("list" 0 ${SD} list disk.sd)
expect("list" "${out}" "^COUNT      PRG +${basicSize}  49FC\n")
run("get" 0 ${SD} get disk.sd count count.prg)
file(SIZE ${WORK}/count.prg size)
file(READ ${WORK}/count.prg bytes HEX)
expect("get" "${size} ${bytes}" "^${basicSize} .*0000$")

# Files in and out; the refusals.
file(WRITE ${WORK}/notes.txt "some bytes for a memory block")
run("put" 0 ${SD} put disk.sd notes.txt --address 0x9000)
run("put again" 6 ${SD} put disk.sd notes.txt)
run("put a bad name" 6 ${SD} put disk.sd notes.txt "TOO LONG NAME")
run("put a non-program" 6 ${SD} put disk.sd notes.txt TEXT --type program)
run("put the program back" 0 ${SD} put disk.sd count.prg COPY --type program)
run("get back" 0 ${SD} get disk.sd NOTES notes.out)
file(READ ${WORK}/notes.out back)
expect("get back" "${back}" "^some bytes for a memory block$")
run("list after put" 0 ${SD} list disk.sd)
expect("list after put" "${out}" "\nNOTES      BIN    29  9000\nCOPY       PRG +${basicSize}  49FC\n")
run("del" 0 ${SD} del disk.sd notes)
run("del again" 1 ${SD} del disk.sd notes)
run("get missing" 1 ${SD} get disk.sd NOTES x)
# A block that would end past what LOAD and LOADM may write is refused.
string(REPEAT "0123456789abcdef" 2250 big)
file(WRITE ${WORK}/big.bin "${big}")
run("put past the loadable memory" 6 ${SD} put disk.sd big.bin BIG1)
expect("put past the loadable memory" "${err}" "36000 bytes at 0x8000 would end at 0x10C9F, past 0xDDFF")
run("put past the loadable memory" 6 ${SD} put disk.sd notes.txt NOTES2 --address 0xDDF0)
run("put up to the last loadable byte" 0 ${SD} put disk.sd notes.txt NOTES3 --address 0xDDE3)
run("put a full disk" 0 ${SD} put disk.sd big.bin BIG1 --address 0x49FC)
run("put a full disk" 0 ${SD} put disk.sd big.bin BIG2 --address 0x49FC)
run("put a full disk" 0 ${SD} put disk.sd big.bin BIG3 --address 0x49FC)
file(SHA256 ${WORK}/disk.sd before)
run("put a full disk" 5 ${SD} put disk.sd big.bin BIG4 --address 0x49FC)
file(SHA256 ${WORK}/disk.sd after)
expect("a refused put leaves the image" "${after}" "^${before}$")
file(WRITE ${WORK}/foreign.sd "FAT16 or something else entirely")
run("foreign" 4 ${SD} list foreign.sd)
run("missing image" 3 ${SD} list nowhere.sd)
execute_process(COMMAND truncate -s 130000000 ${WORK}/huge.sd)
run("an image larger than the card" 3 ${SD} list huge.sd)
expect("an image larger than the card" "${err}" "huge.sd' is larger than the card")
execute_process(COMMAND head -c 60000 ${WORK}/disk.sd OUTPUT_FILE ${WORK}/cut.sd)
run("a cut-short image" 4 ${SD} put cut.sd notes.txt)
expect("a cut-short image" "${err}" "cut.sd: the image is cut short")
string(RANDOM LENGTH 4000 noise)
file(WRITE ${WORK}/noise.sd "${noise}")
run("random bytes" 4 ${SD} del noise.sd X)
run("usage" 2 ${SD} frobnicate disk.sd)

# A tape made by CSAVE, imported; BASIC loads its programs from the disk.
file(WRITE ${WORK}/tape.bas "10 PRINT \"ONE\"\nCSAVE \"ONE\"\nNEW\n10 PRINT \"TWO\"\nCSAVE \"ONE\"\n")
run("tape" 0 ${RUNNER} --tape prog.k7 --tape-writable --tape-silent --type tape.bas --run-ms 1000)
run("new for the tape" 0 ${SD} new tape.sd)
run("import" 0 ${SD} import tape.sd prog.k7)
expect("import" "${out}" "^ONE -> ONE\nONE -> ONE-2\n$")
# A file with no tape block on it (not a tape, or an empty one) imports nothing, and says so.
file(WRITE ${WORK}/empty.k7 "")
file(SHA256 ${WORK}/tape.sd before)
run("import an empty tape" 3 ${SD} import tape.sd empty.k7)
expect("import an empty tape" "${err}" "empty.k7: no blocks on the tape")
run("import a text" 3 ${SD} import tape.sd notes.txt)
file(SHA256 ${WORK}/tape.sd after)
expect("a tape with no block leaves the image" "${after}" "^${before}$")
# A sound block at 0xF000 (CLOAD can fill it, LOAD and LOADM cannot) is left
# out, the others are copied.
execute_process(COMMAND sh -c "cat prog.k7 > mixed.k7 && \
  printf '\\323\\323\\323\\323\\323\\323\\323\\323\\323\\323\\115HI\\0\\0\\0\\0\\0\\0\\360\\4\\0\\12\\0' >> mixed.k7 && \
  printf '\\0\\0\\0\\0\\0\\0\\0\\334\\326\\326\\326\\326\\326\\326\\326\\326\\326\\326\\1\\2\\3\\4\\12\\0' >> mixed.k7"
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
run("new for the mixed tape" 0 ${SD} new mixed.sd)
run("import a block past 0xDDFF" 7 ${SD} import mixed.sd mixed.k7)
expect("import a block past 0xDDFF" "${err}" "'HI' at byte [0-9]+ would end at 0xF003, past 0xDDFF")
expect("the rest imported" "${out}" "^ONE -> ONE\nONE -> ONE-2\n$")
file(WRITE ${WORK}/two.bas "LOAD \"ONE-2\"\nRUN\n")
run("load imported" 0 ${RUNNER} --sd-enabled --sd tape.sd --type two.bas --until-text "TWO"
    --timeout-ms 10000 --screen-text -)
expect("load imported" "${out}" "RUN *\nTWO *\n")

# Numbers take the documented forms only: 010 is ten, not eight.
run("new of 010 KB" 0 ${SD} new ten.sd --size 010)
file(SIZE ${WORK}/ten.sd size)
expect("new of 010 KB" "${size}" "^10240$")
run("a signed size" 2 ${SD} new signed.sd --size +64)
# A file got into a pipe that nothing reads is refused at once.
execute_process(COMMAND mkfifo ${WORK}/nobody.pipe)
execute_process(COMMAND ${SD} get disk.sd COPY nobody.pipe WORKING_DIRECTORY ${WORK} TIMEOUT 20
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 3 OR NOT err MATCHES "nobody.pipe': a pipe that nothing reads")
  message(FATAL_ERROR "get into a pipe that nothing reads: exit ${rc}\n${err}")
endif()
message(STATUS "ok: get into a pipe that nothing reads")
