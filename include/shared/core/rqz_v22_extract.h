// The string reader the modern-asset manifests share with title D's engine:
// the first quoted value after a key, found by plain text search rather
// than by parsing the JSON.
#pragma once
#include <cstddef>

// Finds the first occurrence of the key in double quotes anywhere in the
// text, skips any run of tabs, spaces and colons after it and requires a
// double quote there; then copies characters up to the closing quote, the
// end of the text or capacity - 1 characters, a backslash taking the next
// character literally. The output is always terminated when given. 1 when
// at least one character was copied; 0 for a missing argument, a key not
// found, a value that is not a string (a line break before it counts as
// that) or an empty string.
int rqz_v22_extract_string(const char *json, const char *key, char *out, size_t capacity);
// The same reader under the name the host's manifest reader uses.
int m11_v22_extract_string(const char *json, const char *key, char *out, size_t capacity);
