# Fetches the z80-test npm package into DEST unless it is already there.
# Never fails: without network the conformance tests skip themselves.
if(EXISTS "${DEST}/node_modules/z80-test/z80-tests/tests.expected")
  return()
endif()
find_program(NPM npm)
if(NOT NPM)
  message(WARNING "npm not found: the Z80 conformance tests will be skipped")
  return()
endif()
file(MAKE_DIRECTORY "${DEST}")
execute_process(COMMAND ${NPM} install --no-save --no-audit --no-fund --prefix "${DEST}" z80-test
                RESULT_VARIABLE result TIMEOUT 300)
if(NOT result EQUAL 0)
  message(WARNING "npm install z80-test failed (${result}): the Z80 conformance tests will be skipped")
endif()
