# morvix-disasm end to end: a listing of an assembled program, its options
# and its errors.
# cmake -DDISASM=... -DSAMPLE=<program, org 0x4000> -DEXPECTED=<listing> -P disasm_cli.cmake

# expect(<name> <exit code> <regex the output must match or ""> args...); the output in ${OUT}
function(expect name code regex)
  execute_process(COMMAND ${DISASM} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL code)
    message(SEND_ERROR "${name}: exit ${rc}, expected ${code}\n${out}\n${err}")
  elseif(regex AND NOT "${out}${err}" MATCHES "${regex}")
    message(SEND_ERROR "${name}: output does not match '${regex}':\n${out}\n${err}")
  else()
    message(STATUS "ok: ${name}")
  endif()
  set(OUT "${out}" PARENT_SCOPE)
endfunction()

file(READ ${EXPECTED} expected)
expect("whole listing" 0 "" ${SAMPLE} --origin 0x4000)
if(NOT OUT STREQUAL expected)
  message(SEND_ERROR "whole listing differs:\n${OUT}\nexpected:\n${expected}")
endif()

expect("start and count, upper case" 0 "" ${SAMPLE} --origin 4000h --start 3 --count 2 --upper)
if(NOT OUT STREQUAL "4003  DD36053F \tLD (IX+05H),3FH\n4007  FDCBFE46 \tBIT 0,(IY-02H)\n")
  message(SEND_ERROR "start and count: ${OUT}")
endif()

expect("help" 0 "Usage: morvix-disasm FILE" --help)
expect("no file" 2 "no file given")
expect("bad origin" 2 "bad value '65536' for --origin" ${SAMPLE} --origin 65536)
expect("start beyond the end" 2 "beyond its 27 bytes" ${SAMPLE} --start 28)
expect("missing file" 3 "/nonexistent.bin: No such file" /nonexistent.bin)
expect("a folder" 3 "not a regular file" /)
