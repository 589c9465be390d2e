# Fails when a source file outside the core's digest helper (gk_fnv.h,
# gk_fnv.cpp) writes an FNV prime: the helper is the one place for the
# digest, and private copies drift (a signed byte, the other step order)
# unseen while the receipts taken with them still look plausible.
#   cmake -DROOT=<folder holding src/ and include/> -P check_fnv_primes.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
file(GLOB_RECURSE files ${ROOT}/src/*.cpp ${ROOT}/src/*.c ${ROOT}/src/*.h ${ROOT}/include/*.h)
# The 32- and 64-bit primes, in decimal or hexadecimal (either case, with or
# without leading zeros), not as a part of a longer number.
set(edge "(^|[^0-9A-Za-z_])")
set(prime "${edge}(16777619|0[xX]0*1000193|1099511628211|0[xX]0*100000001[bB]3)([^0-9A-Fa-f]|$)")
set(found "")
foreach(f IN LISTS files)
  if(f MATCHES "/(src|include)/shared/core/gk_fnv\\.(h|cpp)$")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "${prime}")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH rel ${ROOT} ${f})
    string(STRIP "${line}" line)
    string(APPEND found "  ${rel}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "FNV primes outside gk_fnv.h (call gk_fnv1a32/gk_fnv1a64 and their steps instead):\n${found}")
endif()
message(STATUS "no private FNV digests")
