#include "shared/core/rqz_v22_extract.h"

#include <cstring>

namespace {

// First occurrence of the key with a double quote on each side; returns the
// position just after the closing quote, or NULL.
const char *after_quoted_key(const char *text, const char *key) {
    const size_t klen = std::strlen(key);
    for (const char *p = std::strchr(text, '"'); p; p = std::strchr(p + 1, '"')) {
        if (std::strncmp(p + 1, key, klen) == 0 && p[1 + klen] == '"') return p + klen + 2;
    }
    return nullptr;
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
        if (*p == '\\') {
            ++p;
            if (!*p) break;
        }
        out[n++] = *p++;
    }
    out[n] = '\0';
    return n > 0 ? 1 : 0;
}

int m11_v22_extract_string(const char *json, const char *key, char *out, size_t capacity) {
    return rqz_v22_extract_string(json, key, out, capacity);
}
