#include "zorva_capture_checks.h"

#include <cstring>

int zorva_v1_slev_trace_value(const char *text, size_t length, const char *key, char *out,
                              size_t capacity) {
    if (!text || !key || !out || capacity == 0) return 0;
    const size_t key_length = std::strlen(key);
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
        if (end - at > key_length && !std::memcmp(text + at, key, key_length) &&
            text[at + key_length] == '=') {
            const size_t value = end - at - key_length - 1;
            // A NUL inside the value would cut the text short: not a value.
            if (value == 0 || value >= capacity ||
                std::memchr(text + at + key_length + 1, 0, value))
                return 0;
            std::memcpy(out, text + at + key_length + 1, value);
            out[value] = '\0';
            return 1;
        }
        at = end + 1;
    }
    return 0;
}

int zorva_v1_slev_trace_hex_u64(const char *text, uint64_t *out) {
    if (!text || !out) return 0;
    const size_t n = std::strlen(text);
    if (n < 1 || n > 16) return 0;
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return 0;
        v = v << 4 | (uint64_t)d;
    }
    *out = v;
    return 1;
}

int zorva_v1_slev_trace_is_sha256(const char *text) {
    if (!text || std::strlen(text) != 64) return 0;
    for (size_t i = 0; i < 64; ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f'))) return 0;
    return 1;
}
