# morvix-tape end to end: a tape built from a listing, listed and printed
# back; blocks appended only when asked; the refusals with their exit
# statuses, each leaving the tape as it was; an earlier version's tape (two
# programs CSAVE wrote then) listed and printed; damaged tapes.
# morvix-sd imports both forms.
# cmake -DTAPE=<morvix-tape> -DSD=<morvix-sd> -DFIXTURES=<dir> -DWORK=<dir> -P tape_cli.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/cli_support.cmake)

function(unchanged name file before)
  file(SHA256 ${WORK}/${file} after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "${name}: ${file} was changed")
  endif()
  message(STATUS "ok: ${name} leaves ${file}")
endfunction()

run("help" 0 ${TAPE} --help)
expect("help" "${out}" "build OUT.k7 LISTING.bas")

# A listing typed in mixed case, out of order, with a blank line: stored as
# typing it would store it, and listed as LIST prints it.
file(WRITE ${WORK}/game.bas "20 gosub 100:Print \"Café\";a\r\n\n10 A=2:? \"go\"\n100 IF A>1 THEN 10 ELSE return\n")
run("build" 0 ${TAPE} build game.k7 game.bas --start-line 10)
run("list" 0 ${TAPE} list game.k7)
expect("list" "${out}" "^GAME    BASIC  49FC     58  runs from line 10\n$")
run("basic" 0 ${TAPE} basic game.k7 GAME)
expect("basic" "${out}"
       "^10 A=2:PRINT \"go\"\n20 GOSUB 100:PRINT \"Café\";A\n100 IF A>1 THEN 10 ELSE RETURN\n$")
file(WRITE ${WORK}/printed.bas "${out}")

# Never over an existing tape unless asked, and then at its end.
file(SHA256 ${WORK}/game.k7 before)
run("build over a tape" 6 ${TAPE} build game.k7 game.bas)
expect("build over a tape" "${err}" "'game.k7' already exists; give --append")
unchanged("build over a tape" game.k7 "${before}")
run("append" 0 ${TAPE} build game.k7 printed.bas AGAIN --append)
file(WRITE ${WORK}/code.bin "ABCDE")
run("put" 0 ${TAPE} put game.k7 code.bin CODE --address 0x6000 --append)
run("list after appending" 0 ${TAPE} list game.k7)
expect("list after appending" "${out}"
       "^GAME    BASIC  49FC     58  runs from line 10\nAGAIN   BASIC  49FC     58\nCODE    M      6000      5\n$")
run("the listing printed builds the same program" 0 ${TAPE} basic game.k7 AGAIN)
file(READ ${WORK}/printed.bas printed)
expect("the listing printed builds the same program" "${out}" "^${printed}$")
run("basic without a name: the first" 0 ${TAPE} basic game.k7)
expect("basic without a name: the first" "${out}" "^10 A=2")

# A name given is kept as given; basic finds it in any case.
run("a name given" 0 ${TAPE} build case.k7 game.bas MiXed)
run("a name given" 0 ${TAPE} list case.k7)
expect("a name given" "${out}" "^MiXed   BASIC")
run("a name in any case" 0 ${TAPE} basic case.k7 mixed)

# Refusals leave the tape as it was.
file(SHA256 ${WORK}/game.k7 before)
file(WRITE ${WORK}/bad.bas "10 PRINT 1\n20 A$=\"€\"\n")
run("a character the machine lacks" 6 ${TAPE} build game.k7 bad.bas --append)
expect("a character the machine lacks" "${err}" "bad.bas: line 2 \\(BASIC line 20\\): U\\+20AC")
file(WRITE ${WORK}/bad.bas "10 PRINT 1\nPRINT 2\n")
run("a line without a number" 6 ${TAPE} build game.k7 bad.bas --append)
expect("a line without a number" "${err}" "bad.bas: line 2: no line number at its start")
run("a start line not in the program" 6 ${TAPE} build game.k7 game.bas --start-line 30 --append)
run("a name too long" 6 ${TAPE} build game.k7 game.bas LONGNAME --append)
file(WRITE ${WORK}/longname.bas "10 END\n")
run("a default name too long" 6 ${TAPE} build game.k7 longname.bas --append)
expect("a default name too long" "${err}" "more than 6 characters \\(give a NAME\\)")
run("a block past 0xFFFF" 6 ${TAPE} put game.k7 code.bin CODE --address 0xFFFC --append)
file(WRITE ${WORK}/empty.bin "")
run("an empty block" 6 ${TAPE} put game.k7 empty.bin CODE --address 0x6000 --append)
run("no listing" 3 ${TAPE} build game.k7 none.bas --append)
run("put without an address" 2 ${TAPE} put game.k7 code.bin CODE --append)
run("unknown option" 2 ${TAPE} build game.k7 game.bas --appendix)
unchanged("refusals" game.k7 "${before}")
file(WRITE ${WORK}/notes.txt "not a tape at all, just words")
file(SHA256 ${WORK}/notes.txt before)
run("append to what is not a tape" 4 ${TAPE} build notes.txt game.bas --append)
unchanged("append to what is not a tape" notes.txt "${before}")

run("no such program" 1 ${TAPE} basic game.k7 NONE)
expect("no such program" "${err}" "game.k7: no BASIC program named 'NONE' on the tape")
run("a memory block is no program" 1 ${TAPE} basic game.k7 CODE)
run("not a tape" 4 ${TAPE} list notes.txt)
expect("not a tape" "${err}" "notes.txt: no blocks on the tape")
run("missing tape" 3 ${TAPE} list none.k7)
expect("missing tape" "${err}" "none.k7")
run("usage" 2 ${TAPE} frobnicate game.k7)

# Damage: a tape cut inside its second block, a changed byte in the first.
execute_process(COMMAND head -c 180 ${WORK}/game.k7 OUTPUT_FILE ${WORK}/cut.k7)
run("a cut tape" 4 ${TAPE} list cut.k7)
expect("a cut tape" "${out}" "^GAME    BASIC  49FC     58  runs from line 10\nAGAIN   BASIC  49FC     58  damaged at byte 110: cut short: 58 bytes of data announced, 28 on the tape\n$")
run("a cut program" 4 ${TAPE} basic cut.k7 AGAIN)
expect("a cut program" "${err}" "cut.k7: the program 'AGAIN' at byte 110 is damaged: cut short")
execute_process(COMMAND sh -c "printf 'X' | dd of=cut.k7 bs=1 seek=50 conv=notrunc 2>/dev/null" WORKING_DIRECTORY ${WORK})
run("a bad sum" 4 ${TAPE} basic cut.k7 GAME)
expect("a bad sum" "${err}" "the data's sum is 0x[0-9A-F]+, the header says")

# A tape of an earlier version: both forms listed, its programs converted.
run("earlier form" 0 ${TAPE} list ${FIXTURES}/old-form.k7)
expect("earlier form" "${out}" "^OLD     BASIC  4E00    110  earlier form\nTWO     BASIC  4E00     21  earlier form\n$")
run("earlier program" 0 ${TAPE} basic ${FIXTURES}/old-form.k7 OLD)
expect("earlier program" "${out}" "^10 REM Old form\n20 FOR I=1 TO 3:PRINT \"I=\";I\\*2:NEXT I\n30 IF I>3 THEN 50\n40 PRINT \"NO\"\n50 ON 2 GOTO 40,60\n60 DATA 1,\"a:b\":READ A,B\\$:PRINT A;B\\$\n$")
execute_process(COMMAND sh -c "cat ${FIXTURES}/old-form.k7 game.k7 > both.k7" WORKING_DIRECTORY ${WORK})
run("both forms" 0 ${TAPE} list both.k7)
expect("both forms" "${out}" "^OLD .*\nTWO .*\nGAME    BASIC  49FC     58  runs from line 10\nAGAIN .*\nCODE .*\n$")

# morvix-sd imports the blocks of both forms, each at its address and length;
# programs of the earlier form converted, at 0x49FC.
run("a disk" 0 ${SD} new both.sd --size 64)
run("import both forms" 0 ${SD} import both.sd both.k7)
expect("import both forms" "${out}" "^OLD -> OLD\nTWO -> TWO\nGAME -> GAME\nAGAIN -> AGAIN\nCODE -> CODE\n$")
run("imported" 0 ${SD} list both.sd)
expect("imported" "${out}" "^OLD +PRG +119  49FC\nTWO +PRG +21  49FC\nGAME +PRG +58  49FC\nAGAIN +PRG +58  49FC\nCODE +BIN +5  6000\n")
run("the block imported" 0 ${SD} get both.sd CODE code.out)
file(READ ${WORK}/code.out code)
expect("the block imported" "${code}" "^ABCDE$")
run("a disk for the cut tape" 0 ${SD} new cut.sd --size 64)
run("import a damaged tape" 7 ${SD} import cut.sd cut.k7)
expect("import a damaged tape" "${err}" "the block of 'GAME' at byte 0 is damaged \\(the data's sum is")
