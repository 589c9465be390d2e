# Writes a C++ source holding the pixels of binary PPM pictures (P6, no
# comment lines, maximum 255) as byte arrays; run as a build step:
#
#   cmake -DOUT=<file.cpp> -DPICTURES=<symbol=path:width:height|...> -P embed_rgb_pictures.cmake
#
# Each symbol becomes `const uint8_t <symbol>[width * height * 3 + 1]`,
# the RGB rows top to bottom (the extra byte is the literal's terminator).
# A picture of another size or form stops the build.
set(text "// Generated at build time from the pictures in assets/; do not edit.\n#include <cstdint>\n")
string(REPLACE "|" ";" PICTURES "${PICTURES}")
foreach(item IN LISTS PICTURES)
  if(NOT item MATCHES "^([A-Za-z_0-9]+)=(.+):([0-9]+):([0-9]+)$")
    message(FATAL_ERROR "bad picture entry: ${item}")
  endif()
  set(symbol ${CMAKE_MATCH_1})
  set(path ${CMAKE_MATCH_2})
  set(width ${CMAKE_MATCH_3})
  set(height ${CMAKE_MATCH_4})
  set(expected "P6\n${width} ${height}\n255\n")
  string(LENGTH "${expected}" header_length)
  file(READ "${path}" header LIMIT ${header_length})
  if(NOT header STREQUAL expected)
    message(FATAL_ERROR "${path}: not a ${width}x${height} binary PPM with maximum 255 and no comments")
  endif()
  math(EXPR bytes "${width} * ${height} * 3")
  file(READ "${path}" hex OFFSET ${header_length} HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR hex_expected "${bytes} * 2")
  if(NOT hex_length EQUAL hex_expected)
    message(FATAL_ERROR "${path}: ${hex_length} hex digits of pixels, expected ${hex_expected}")
  endif()
  # 16 bytes a line, each as \xHH inside one long string literal.
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])" "\\1\"\n\"" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" hex "${hex}")
  math(EXPR size "${bytes} + 1")
  string(APPEND text "\nextern const uint8_t ${symbol}[${size}];\nconst uint8_t ${symbol}[${size}] =\n\"${hex}\";\n")
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
