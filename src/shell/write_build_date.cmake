# Writes the build date, in the compiler's __DATE__ form ("Dec  2 2026"),
# into OUT; the file is rewritten only when the date changes, so a build on
# the same day recompiles nothing. SOURCE_DATE_EPOCH, when set, fixes it.
string(TIMESTAMP month "%b")
string(TIMESTAMP day "%d")
string(TIMESTAMP year "%Y")
string(REGEX REPLACE "^0" " " day "${day}")
set(text "// Generated at build time.\nnamespace morvix {\nextern const char* const buildDate;\nconst char* const buildDate = \"${month} ${day} ${year}\";\n}  // namespace morvix\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
