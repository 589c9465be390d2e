#include "shared/core/rqz_v22_extract.h"

#include <cstdio>
#include <cstring>

namespace {

// First occurrence of the key with a double quote on each side (the quoted
// key cut to 63 characters, as the manifest readers' fixed buffer holds it);
// returns the position just after it, or NULL.
const char *after_quoted_key(const char *text, const char *key) {
    char quoted[64];
    std::snprintf(quoted, sizeof quoted, "\"%s\"", key);
    const char *p = std::strstr(text, quoted);
    return p ? p + std::strlen(quoted) : nullptr;
}

}  // namespace

int rqz_v22_extract_string(const char *json, const char *key, char *out, size_t capacity) {
    if (out && capacity > 0) out[0] = '\0';
    if (!json || !key || !out || capacity == 0) return 0;
    const char *p = after_quoted_key(json, key);
    if (!p) return 0;
    while (*p == ' ' || *p == '\t' || *p == ':') ++p;
    if (*p != '"') return 0;
    ++p;
    size_t n = 0;
    while (*p && *p != '"' && n + 1 < capacity) {
        // A backslash gives the next character literally; one that ends the
        // text is kept itself.
        if (*p == '\\' && p[1]) ++p;
        out[n++] = *p++;
    }
    out[n] = '\0';
    return n > 0 ? 1 : 0;
}

int m11_v22_extract_string(const char *json, const char *key, char *out, size_t capacity) {
    return rqz_v22_extract_string(json, key, out, capacity);
}
