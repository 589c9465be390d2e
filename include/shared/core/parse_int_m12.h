// The strict decimal reader shared by the settings file, the touch layout and
// the settings JSON files. Kept apart from the settings record so that those
// readers can use it without pulling in the whole settings module.
#pragma once
#include <cstdint>

// Reads `text` as a whole decimal integer: an optional sign and digits, with
// leading white space allowed as the C library's base-10 conversion allows
// it. Returns `fallback` for NULL or empty text, for text with anything left
// over after the number, and for numbers outside the signed 32-bit range.
int32_t m12_tl_parse_int(const char *text, int32_t fallback);
