# Helpers for Z80 sources assembled at build time and binaries embedded in C++.

# morvix_z80_binary(<out.bin> <source.asm> [DEPENDS files...])
function(morvix_z80_binary out src)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(srcdir ${src} DIRECTORY)
  get_filename_component(outdir ${out} DIRECTORY)
  # Ninja makes an output's folder itself; the Makefile generators do not.
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${Z80ASM} -I ${srcdir} -o ${out} ${src}
    DEPENDS ${src} ${ARG_DEPENDS}
    WORKING_DIRECTORY ${srcdir}
    COMMENT "Assembling ${src}"
    VERBATIM)
endfunction()

# morvix_embed(<out.cpp> <input.bin> <symbol> <size>): defines
# `extern const unsigned char symbol[size]` in namespace morvix::embedded.
# The input must be exactly <size> bytes (shorter inputs are zero padded).
function(morvix_embed out input symbol size)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${input} -DOUT=${out} -DSYMBOL=${symbol} -DSIZE=${size}
            -P ${PROJECT_SOURCE_DIR}/tools/embed.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/tools/embed.cmake
    COMMENT "Embedding ${input}"
    VERBATIM)
endfunction()
