# Fails when a source file outside the core defines its own 16- or 32-bit
# byte-order reader or writer: gk_bytes.h is the one place for them, and
# private copies drift (sign extension, operator precedence) unseen.
#   cmake -DROOT=<folder holding src/ and include/> -P check_byte_order_helpers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
file(GLOB_RECURSE files ${ROOT}/src/*.cpp ${ROOT}/src/*.c ${ROOT}/src/*.h ${ROOT}/include/*.h)
# A helper is a function named for a 16- or 32-bit word that takes a byte
# pointer and at most one more argument (an offset or the value to store),
# whatever attributes and specifiers stand before it. A module's
# bounds-checked reader (pointer, size and more, such as
# zorva_v1_bpk_archive_copy_palette_words_be16) is not one.
set(ws "[ \t]")
set(name "[A-Za-z_0-9]*(le|be|rd|u|LE|BE)_?(16|32)[A-Za-z_0-9]*")
# First the lines that name such a word and open with a byte pointer...
set(candidate "${name}${ws}*\\(${ws}*(const${ws}+)?(std::)?(uint8_t|unsigned char)${ws}*\\*")
# ...then, attributes set aside, the ones that define a function of that
# name over the pointer and at most one more argument.
set(helper "^${ws}*((static|inline|constexpr)${ws}+)*(std::)?(uint16_t|uint32_t|unsigned|int|uint|void)${ws}+${name}${ws}*\\([^,()]*(,[^,()]*)?\\)")
set(found "")
foreach(f IN LISTS files)
  if(f MATCHES "/(src|include)/shared/core/")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "${candidate}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "\\[\\[[^]]*\\]\\]${ws}*" "" bare "${line}")
    if(bare MATCHES "${helper}")
      file(RELATIVE_PATH rel ${ROOT} ${f})
      string(APPEND found "  ${rel}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "byte-order helpers outside gk_bytes.h (call gk_le16/gk_be32/gk_put_le16 … instead):\n${found}")
endif()
message(STATUS "no private byte-order helpers")
