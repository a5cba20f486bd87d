# morvix-headless end to end: options, exit codes and output files.
# cmake -DRUNNER=... -DROMS=<folder of test ROMs> -DWORK=<scratch folder> -P headless_cli.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY_FILE ${ROMS}/exitport.bin ${WORK}/morvix.rom)
set(failures 0)

# expect(<name> <exit code> <regex the output must match or ""> args...)
# A run that does not end within 20 s fails (a pipe waited on for ever).
function(expect name code regex)
  execute_process(COMMAND ${RUNNER} ${ARGN} WORKING_DIRECTORY ${WORK} TIMEOUT 20
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL code)
    message(SEND_ERROR "${name}: exit ${rc}, expected ${code}\n${out}\n${err}")
  elseif(regex AND NOT "${out}${err}" MATCHES "${regex}")
    message(SEND_ERROR "${name}: output does not match '${regex}':\n${out}\n${err}")
  else()
    message(STATUS "ok: ${name}")
  endif()
endfunction()

expect("help" 0 "Usage: morvix-headless" --help)
expect("unknown option" 2 "unknown option '--bogus'" --bogus)
expect("value out of range" 2 "bad value '100' for --khz" --khz 100)
expect("missing value" 2 "--run-ms needs" --run-ms)
expect("bad ram" 2 "expected 16, 32 or 48" --ram=64)
expect("device port as exit port" 2 "0xAF is a device port" --exit-port 175)
expect("tape list without tape" 2 "--tape-list needs" --tape-list)
expect("exit port status" 42 "" --rom custom --exit-port 0x42 --run-ms 5000)
# The custom ROM is ./morvix.rom: run from a folder where it is missing or
# empty, the run is refused, not a silent run of nothing.
file(MAKE_DIRECTORY ${WORK}/norom)
foreach(case missing empty)
  if(case STREQUAL "empty")
    file(WRITE ${WORK}/norom/morvix.rom "")
  endif()
  execute_process(COMMAND ${RUNNER} --rom custom --exit-port 0x42 --run-ms 100 WORKING_DIRECTORY ${WORK}/norom
                  TIMEOUT 20 RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 3 OR NOT err MATCHES "custom ROM './morvix.rom'")
    message(SEND_ERROR "custom ROM ${case}: exit ${rc}, expected 3\n${err}")
  else()
    message(STATUS "ok: custom ROM ${case}")
  endif()
endforeach()
expect("text not found" 1 "\"NEVER\" not on the screen after 100 ms" --until-text NEVER --timeout-ms 100)
expect("unreadable typing file" 3 "/nonexistent/prog.bas: No such file" --type /nonexistent/prog.bas)
expect("unwritable wav" 3 "/nonexistent/out.wav" --wav /nonexistent/out.wav --run-ms 10)
expect("screen text" 0 "" --run-ms 10 --screen-text ${WORK}/screen.txt)
file(STRINGS ${WORK}/screen.txt rows)
list(LENGTH rows row_count)
if(NOT row_count EQUAL 25)
  message(SEND_ERROR "screen text: ${row_count} rows, expected 25")
endif()

expect("wav and json" 0 "" --run-ms 100 --wav ${WORK}/out.wav --result-json ${WORK}/run.json)
file(SIZE ${WORK}/out.wav wav_size)
if(NOT wav_size EQUAL 2044)  # 44-byte header + 100 ms of 20000 Hz samples
  message(SEND_ERROR "wav: ${wav_size} bytes, expected 2044")
endif()
file(READ ${WORK}/out.wav header LIMIT 44 HEX)
if(NOT header STREQUAL "52494646f407000057415645666d74201000000001000100204e0000204e000001000800646174610d070000" AND
   NOT header STREQUAL "52494646f407000057415645666d74201000000001000100204e0000204e00000100080064617461d0070000")
  message(SEND_ERROR "wav header: ${header}")
endif()
file(READ ${WORK}/run.json json)
if(NOT json MATCHES "\"reason\": \"done\"" OR NOT json MATCHES "out.wav")
  message(SEND_ERROR "result json: ${json}")
endif()

expect("json on exit port" 42 "" --rom custom --exit-port 66 --run-ms 100 --result-json ${WORK}/exit.json)
file(READ ${WORK}/exit.json json)
if(NOT json MATCHES "\"reason\": \"exit-port\"" OR NOT json MATCHES "\"exitCode\": 42")
  message(SEND_ERROR "exit json: ${json}")
endif()

# Tapes: mounting a missing file creates an empty tape; a folder that does not exist cannot.
expect("new tape" 0 "" --tape ${WORK}/new.k7 --run-ms 10)
if(NOT EXISTS ${WORK}/new.k7)
  message(SEND_ERROR "new tape: ${WORK}/new.k7 was not created")
endif()
expect("empty tape listing" 0 "^$" --tape ${WORK}/new.k7 --tape-list)
expect("tape in a missing folder" 3 "/nonexistent/t.k7" --tape /nonexistent/t.k7 --run-ms 10)
expect("listing of a missing tape" 3 "/nonexistent/t.k7" --tape /nonexistent/t.k7 --tape-list)
expect("firmware info" 0 "basic11 +built-in" --firmware-info)
expect("text found" 0 "" --until-text "bytes free" --timeout-ms 3000 --result-json ${WORK}/found.json)
file(READ ${WORK}/found.json json)
if(NOT json MATCHES "\"reason\": \"text-found\"")
  message(SEND_ERROR "text found json: ${json}")
endif()
expect("screenshot" 0 "" --run-ms 1000 --screenshot ${WORK}/boot.bmp)
file(SIZE ${WORK}/boot.bmp bmp_size)
if(NOT bmp_size EQUAL 362934)  # 54-byte header + 336 x 270 x 4
  message(SEND_ERROR "screenshot: ${bmp_size} bytes")
endif()
expect("unwritable screenshot" 3 "/nonexistent/boot.bmp" --run-ms 10 --screenshot /nonexistent/boot.bmp)

# The trace: 10000 listing lines, oldest first; the program's last steps end it.
expect("trace" 42 "" --rom custom --exit-port 0x42 --run-ms 100 --trace ${WORK}/trace.txt)
file(STRINGS ${WORK}/trace.txt trace)
list(LENGTH trace trace_lines)
list(GET trace -2 before_last)
list(GET trace -1 last)
if(NOT trace_lines EQUAL 10000 OR NOT before_last STREQUAL "0002  d342     \tOUTA (42h)"
   OR NOT last STREQUAL "0004  18fe     \tJR -02h")
  message(SEND_ERROR "trace: ${trace_lines} lines, ending '${before_last}' '${last}'")
endif()
expect("unwritable trace" 3 "/nonexistent/trace.txt: No such file" --run-ms 10 --trace /nonexistent/trace.txt)

# Snapshots across two runs: a program saved part way comes back on the same
# screen and runs to its end.
file(WRITE ${WORK}/count.bas "10 FOR I=1 TO 300\n20 PRINT I\n30 NEXT\n40 PRINT \"D\";\"ONE\"\nRUN")
expect("save snapshot" 0 "" --type ${WORK}/count.bas --run-ms 200 --screen-text ${WORK}/saved.txt
       --save-snapshot ${WORK}/count.mrx)
file(SIZE ${WORK}/count.mrx mrx_size)
if(NOT mrx_size EQUAL 66349)
  message(SEND_ERROR "snapshot: ${mrx_size} bytes, expected 66349")
endif()
file(READ ${WORK}/saved.txt saved_screen)
if(saved_screen MATCHES "\nDONE" OR NOT saved_screen MATCHES "\n *[0-9]+ *\n")
  message(SEND_ERROR "snapshot taken at the wrong moment:\n${saved_screen}")
endif()
expect("load snapshot" 0 "" --load-snapshot ${WORK}/count.mrx --screen-text ${WORK}/restored.txt)
file(READ ${WORK}/restored.txt restored_screen)
if(NOT restored_screen STREQUAL saved_screen)
  message(SEND_ERROR "restored screen:\n${restored_screen}\nsaved:\n${saved_screen}")
endif()
expect("restored program runs on" 0 "" --load-snapshot ${WORK}/count.mrx --until-text DONE --timeout-ms 20000)
file(WRITE ${WORK}/truncated.mrx "MRX")
expect("refused snapshot" 3 "truncated.mrx' cannot be restored: it is only 3 bytes long"
       --load-snapshot ${WORK}/truncated.mrx --run-ms 10)
expect("missing snapshot" 3 "Cannot read the snapshot '/nonexistent/s.mrx'" --load-snapshot /nonexistent/s.mrx)
expect("unwritable snapshot" 3 "Cannot write the snapshot '/nonexistent/s.mrx'" --run-ms 10
       --save-snapshot /nonexistent/s.mrx)
# A snapshot's tape is written back only when the run may write the tape.
file(WRITE ${WORK}/rec.k7 "")
file(WRITE ${WORK}/rec.bas "10 PRINT 1\nCSAVE \"REC\"\n")
expect("snapshot of a recording" 0 "" --tape ${WORK}/rec.k7 --tape-writable --type ${WORK}/rec.bas --run-ms 500
       --save-snapshot ${WORK}/rec.mrx)
file(REMOVE ${WORK}/rec.k7)
expect("restored tape kept" 0 "" --load-snapshot ${WORK}/rec.mrx --run-ms 10)
if(EXISTS ${WORK}/rec.k7)
  message(SEND_ERROR "a restored tape was written without --tape-writable")
endif()
expect("restored tape written" 0 "" --load-snapshot ${WORK}/rec.mrx --tape-writable --run-ms 10)
file(SIZE ${WORK}/rec.k7 rec_size)
if(rec_size LESS 20)
  message(SEND_ERROR "the restored recording was not written with --tape-writable: ${rec_size} bytes")
endif()
# A tape file another program appends to during the run is not overwritten:
# the run lists it as not written and ends with status 3. The typing comes
# through a pipe, read only after the tape is mounted; the carriage returns
# (skipped by the typing) outgrow the pipe, so the file changes after that.
file(WRITE ${WORK}/shared.k7 "abc")
execute_process(
  COMMAND sh -c "head -c 300000 /dev/zero | tr '\\0' '\\r'; printf 'xx' >> shared.k7; \
printf '10 PRINT 1\\nCSAVE \"REC\"\\n'"
  COMMAND ${RUNNER} --tape shared.k7 --tape-writable --type - --run-ms 500 --result-json shared.json
  WORKING_DIRECTORY ${WORK} TIMEOUT 20 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ ${WORK}/shared.k7 shared_tape)
file(READ ${WORK}/shared.json shared_json)
if(NOT rc EQUAL 3 OR NOT shared_tape STREQUAL "abcxx" OR
   NOT shared_json MATCHES "\"filesNotWritten\": \\[{\"file\": \"[^\"]*shared.k7\", \"error\": \"[^\"]*changed by another program")
  message(SEND_ERROR "a tape changed during the run: exit ${rc}, file '${shared_tape}'\n${shared_json}\n${out}\n${err}")
else()
  message(STATUS "ok: tape changed during the run")
endif()
# ... and the recording is not lost: it is in a recovery file beside, named
# on standard error and among the files written.
file(GLOB recovered ${WORK}/shared-recovered-*.k7)
list(LENGTH recovered recovered_count)
if(recovered_count EQUAL 1)
  file(READ ${recovered} recovered_tape HEX)
endif()
# "REC" in the block's name.
if(NOT recovered_count EQUAL 1 OR NOT recovered_tape MATCHES "524543" OR NOT err MATCHES "saved as" OR
   NOT shared_json MATCHES "\"filesWritten\": \\[[^]]*shared-recovered-")
  message(SEND_ERROR "the recording of a tape changed during the run was lost: ${recovered}\n${shared_json}\n${err}")
else()
  message(STATUS "ok: its recording kept in a recovery file")
endif()
# A snapshot at the prompt takes typing at once: it has booted already.
expect("snapshot at the prompt" 0 "" --run-ms 1500 --save-snapshot ${WORK}/prompt.mrx)
file(WRITE ${WORK}/product.bas "PRINT 6*7")
expect("typing after a restore" 0 "" --load-snapshot ${WORK}/prompt.mrx --type ${WORK}/product.bas --run-ms 100
       --screen-text ${WORK}/product.txt --result-json ${WORK}/product.json)
file(READ ${WORK}/product.txt product_screen)
file(READ ${WORK}/product.json json)
string(REGEX MATCH "\"emulatedMs\": ([0-9]+)" _ "${json}")
set(typed_ms ${CMAKE_MATCH_1})
if(NOT product_screen MATCHES "\n 42 *\n" OR typed_ms GREATER 500)
  message(SEND_ERROR "typing after a restore (${typed_ms} ms):\n${product_screen}")
endif()

# Failures are never reported as success: a file not written makes the exit
# status 3 even when the program wrote the exit port, and the summary says both.
expect("exit port and an unwritable file" 3 "/nonexistent/shot.bmp" --rom custom --exit-port 0x42 --run-ms 5000
       --screenshot /nonexistent/shot.bmp --result-json ${WORK}/both.json)
file(READ ${WORK}/both.json json)
if(NOT json MATCHES "\"exitCode\": 3" OR NOT json MATCHES "\"exitPortValue\": 42" OR
   NOT json MATCHES "\"filesNotWritten\": \\[{\"file\": \"/nonexistent/shot.bmp\"")
  message(SEND_ERROR "exit port and an unwritable file, json: ${json}")
endif()
expect("unwritable summary after the exit port" 3 "/nonexistent/r.json" --rom custom --exit-port 0x42
       --run-ms 5000 --result-json /nonexistent/r.json)
expect("screen text to a full device" 3 "/dev/full" --run-ms 10 --screen-text /dev/full)
execute_process(COMMAND sh -c "\"$0\" --run-ms 10 --screen-text - > /dev/full" ${RUNNER}
                WORKING_DIRECTORY ${WORK} TIMEOUT 20 RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 3 OR NOT err MATCHES "standard output")
  message(SEND_ERROR "screen text on a full standard output: exit ${rc}\n${err}")
else()
  message(STATUS "ok: screen text on a full standard output")
endif()

# Outputs into what is not a regular file: written into, never replaced.
expect("screen text on /dev/stdout" 0 "bytes free" --run-ms 1000 --screen-text /dev/stdout)
execute_process(COMMAND sh -c "\"$0\" --run-ms 100 --wav /dev/stdout | wc -c" ${RUNNER}
                WORKING_DIRECTORY ${WORK} TIMEOUT 20 RESULT_VARIABLE rc OUTPUT_VARIABLE bytes)
string(STRIP "${bytes}" bytes)
if(NOT rc EQUAL 0 OR NOT bytes EQUAL 2044)
  message(SEND_ERROR "wav into a pipe: exit ${rc}, ${bytes} bytes")
else()
  message(STATUS "ok: wav into a pipe")
endif()

# Inputs that are not regular files are refused at once, named.
execute_process(COMMAND mkfifo ${WORK}/pipe.k7)
expect("pipe as tape" 3 "pipe.k7.*not a regular file" --tape ${WORK}/pipe.k7 --run-ms 10)
expect("pipe as tape to list" 3 "pipe.k7.*not a regular file" --tape ${WORK}/pipe.k7 --tape-list)
expect("folder as tape" 3 "not a regular file" --tape ${WORK} --run-ms 10)
expect("pipe as typing text" 3 "pipe.k7: not a regular file" --type ${WORK}/pipe.k7)

# A reader of standard output that goes away (| head) makes that output a
# failed write, status 3; the tape recorded in the run is still written.
# (Both outputs outgrow what the pipe holds: the reader is gone before the end.)
file(WRITE ${WORK}/quit.bas "10 PRINT 1\nCSAVE \"QUIT\"\n")
foreach(output "--trace;-" "--wav;/dev/stdout")
  file(WRITE ${WORK}/quit.k7 "")
  execute_process(COMMAND ${RUNNER} --rom basic11 --tape quit.k7 --tape-writable --type quit.bas --run-ms 5000 ${output}
                  COMMAND head -c 1 WORKING_DIRECTORY ${WORK} TIMEOUT 20 RESULTS_VARIABLE rcs OUTPUT_QUIET
                  ERROR_VARIABLE err)
  list(GET rcs 0 rc)
  file(SIZE ${WORK}/quit.k7 quit_size)
  if(NOT rc EQUAL 3 OR quit_size LESS 20 OR NOT err MATCHES "Broken pipe")
    message(SEND_ERROR "${output} into a reader that quits: exit ${rc}, tape of ${quit_size} bytes\n${err}")
  else()
    message(STATUS "ok: ${output} into a reader that quits")
  endif()
endforeach()

# Every output into a pipe that nothing reads is refused at once, named, and
# the run still writes its tape.
execute_process(COMMAND mkfifo ${WORK}/nobody.pipe)
foreach(output --save-snapshot --screenshot --screen-text --wav --trace --result-json --printer)
  file(WRITE ${WORK}/quit.k7 "")
  set(args ${output} ${WORK}/nobody.pipe)
  if(output STREQUAL --printer)
    file(WRITE ${WORK}/print.bas "LPRINT 1\n")
    list(APPEND args --type print.bas)
  else()
    list(APPEND args --tape quit.k7 --tape-writable --type quit.bas)
  endif()
  expect("${output} into a pipe that nothing reads" 3 "nobody.pipe.*a pipe that nothing reads"
         --rom basic11 --run-ms 1000 ${args})
  file(SIZE ${WORK}/quit.k7 quit_size)
  if(NOT output STREQUAL --printer AND NOT output STREQUAL --wav AND quit_size LESS 20)
    message(SEND_ERROR "${output} into a pipe that nothing reads: the tape was not written")
  endif()
endforeach()

# Typing that stops before the end of the text (the program no longer reads
# the keyboard) is not success: a status of its own.
file(WRITE ${WORK}/loop.bas "10 GOTO 10\nRUN\nPRINT 1\n")
expect("typing stopped" 4 "typing stopped: the program no longer reads the keyboard"
       --rom basic11 --type loop.bas --result-json ${WORK}/stopped.json)
file(READ ${WORK}/stopped.json json)
if(NOT json MATCHES "\"reason\": \"typing-stopped\"" OR NOT json MATCHES "\"exitCode\": 4")
  message(SEND_ERROR "typing stopped, json: ${json}")
endif()

# Numbers: decimal (leading zeros too), 0x or h hexadecimal; nothing else.
foreach(pair "010;10" "08;8" "0x10;16" "10h;16")
  list(GET pair 0 given)
  list(GET pair 1 ms)
  expect("--run-ms ${given}" 0 "" --run-ms ${given} --result-json ${WORK}/ms.json)
  file(READ ${WORK}/ms.json json)
  if(NOT json MATCHES "\"emulatedMs\": ${ms}\\.0")
    message(SEND_ERROR "--run-ms ${given} is not ${ms} ms: ${json}")
  endif()
endforeach()
foreach(bad "+5" "-1" " 5" "5 " "0x" "h" "1e3" "5ms" "")
  expect("--run-ms '${bad}'" 2 "bad value '.*' for --run-ms" "--run-ms=${bad}")
endforeach()

# The JSON summary is valid whatever bytes the file names hold: a byte that
# is not UTF-8 comes as \udcXX, UTF-8 as it is.
execute_process(COMMAND sh -c "\"$0\" --run-ms 10 --screenshot \"$(printf 'shot\\377\\303\\251.bmp')\" \
--result-json names.json" ${RUNNER} WORKING_DIRECTORY ${WORK} TIMEOUT 20 RESULT_VARIABLE rc)
file(READ ${WORK}/names.json json HEX)
string(FIND "${json}" "2273686f745c7564636666c3a92e626d7022" name)  # "shot\udcffé.bmp"
if(NOT rc EQUAL 0 OR name EQUAL -1)
  message(SEND_ERROR "non-UTF-8 file name in the json: exit ${rc}\n${json}")
else()
  message(STATUS "ok: non-UTF-8 file name in the json")
endif()

# A missing or empty SD image is formatted when mounted: a file written.
file(REMOVE ${WORK}/fresh.sd)
file(WRITE ${WORK}/empty.sd "")
foreach(image fresh.sd empty.sd)
  expect("${image} formatted" 0 "" --sd ${WORK}/${image} --run-ms 10 --result-json ${WORK}/sd.json)
  file(READ ${WORK}/sd.json json)
  file(SIZE ${WORK}/${image} sd_size)
  if(NOT json MATCHES "\"filesWritten\": \\[\"[^\"]*${image}\"\\]" OR sd_size EQUAL 0)
    message(SEND_ERROR "${image} formatted, ${sd_size} bytes: ${json}")
  endif()
endforeach()
