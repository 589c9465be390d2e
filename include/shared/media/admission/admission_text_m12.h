// Text helpers the admission rules share: bounded copies into their fixed
// record fields and exact comparison. A file-type suffix is tested with
// has_case_suffix.
#pragma once
#include <cstddef>
#include <cstring>

// Copies as much of `text` as fits, always terminated; null copies "".
template <size_t N>
inline void m12_copy_text(char (&out)[N], const char *text) {
    const size_t length = text ? strnlen(text, N - 1) : 0;
    if (length) std::memcpy(out, text, length);
    out[length] = '\0';
}

// Equal bytes; false when either is null.
inline bool m12_same_text(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }
