// Text helpers the admission rules share: bounded copies into their fixed
// record fields, exact comparison and a file-type suffix test.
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
inline bool m12_same_text(const char *a, const char *b) {
    return a && b && std::strcmp(a, b) == 0;
}

// `text` ends with `suffix` (given in lower case), ignoring ASCII case.
inline bool m12_has_suffix_ci(const char *text, const char *suffix) {
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i) {
        char c = text[n - m + i];
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}
