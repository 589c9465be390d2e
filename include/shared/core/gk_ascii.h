// Letter case in names the program compares with a file system's or an
// archive's own: only the ASCII letters fold, so the answer never depends
// on the user's locale, and bytes of other encodings compare as they are.
#pragma once

#include <cstddef>

inline int gk_ascii_lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Byte order with ASCII letters folded: below, at or above zero.
inline int gk_ascii_casecmp(const char *a, const char *b) {
    for (;; ++a, ++b) {
        const int x = gk_ascii_lower((unsigned char)*a);
        const int y = gk_ascii_lower((unsigned char)*b);
        if (x != y || !x) return x - y;
    }
}

inline bool gk_ascii_equal_nocase(const char *a, const char *b) {
    return gk_ascii_casecmp(a, b) == 0;
}

// Names stored with a length rather than an ending zero (archive and catalog
// records, a slice of a longer path): every byte counts, a zero byte too.
inline bool gk_ascii_equal_nocase_n(const char *a, size_t a_size, const char *b, size_t b_size) {
    if (a_size != b_size) return false;
    for (size_t i = 0; i < a_size; ++i) {
        if (gk_ascii_lower((unsigned char)a[i]) != gk_ascii_lower((unsigned char)b[i]))
            return false;
    }
    return true;
}

// True when `text` begins with `word`, letters folded.
inline bool gk_ascii_has_prefix_nocase(const char *text, const char *word) {
    for (; *word; ++word, ++text) {
        if (gk_ascii_lower((unsigned char)*text) != gk_ascii_lower((unsigned char)*word))
            return false;
    }
    return true;
}
