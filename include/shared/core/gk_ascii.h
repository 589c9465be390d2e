// Letter case in names the program compares with a file system's or an
// archive's own: only the ASCII letters fold, so the answer never depends
// on the user's locale, and bytes of other encodings compare as they are.
#pragma once

inline int gk_ascii_lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Byte order with ASCII letters folded: below, at or above zero.
inline int gk_ascii_casecmp(const char *a, const char *b) {
    for (;; ++a, ++b) {
        const int x = gk_ascii_lower((unsigned char)*a);
        const int y = gk_ascii_lower((unsigned char)*b);
        if (x != y || !x) return x - y;
    }
}

inline bool gk_ascii_equal_nocase(const char *a, const char *b) { return gk_ascii_casecmp(a, b) == 0; }

// True when `text` begins with `word`, letters folded.
inline bool gk_ascii_has_prefix_nocase(const char *text, const char *word) {
    for (; *word; ++word, ++text) {
        if (gk_ascii_lower((unsigned char)*text) != gk_ascii_lower((unsigned char)*word)) return false;
    }
    return true;
}
