// CP932 (Shift-JIS) text, in which the Japanese editions store item, object
// and action names, converted to UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>

// Converts `length` bytes of CP932 into `dst` (capacity bytes, zero
// terminator included) and answers the number of UTF-8 bytes written, the
// terminator not counted. -1 for no destination, zero capacity, no source,
// a lead byte without a valid trail byte, a code without a mapping or an
// output that does not fit; on every failure with a destination the
// destination holds the empty string.
int32_t glimmerak_cp932_to_utf8(const uint8_t *src, size_t length, char *dst, size_t capacity);
