/*
 * Small parsing helpers for trace text and raw trace bytes: key=value lookup, hex numbers, a
 * digest-format test and a byte search, plus a reader that loads a whole sidecar file. They keep
 * no shared state and report failure as 0 or nullptr. The sidecar buffer carries an extra NUL past
 * its reported length, so it can serve both the length-based scans and C string calls.
 */
#include "zorva/tools/zorva_capture_checks.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"

// Splits on either CR or LF, so CRLF merely adds an empty line. The key must fill the line up to
// '=': "mode" finds "mode=3" but not "modes=3". The first matching line decides, so a bad value
// there ends the search.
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

// At most 16 digits of 4 bits fit 64 bits exactly, so the shift loses nothing. "1F" gives 31; a
// "0x" prefix, sign or space is refused, and *out is then left as it was.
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

// Lower-case digits only; upper-case hex is refused here.
int zorva_v1_slev_trace_is_sha256(const char *text) {
    if (!text || std::strlen(text) != 64) return 0;
    for (size_t i = 0; i < 64; ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f'))) return 0;
    return 1;
}

// Bounds the value, not the digit count, so leading zeros are accepted: "000000001F" gives 31.
int zorva_v1_slev_trace_hex_u32(const char *text, uint32_t *out) {
    if (!text || !out || !text[0]) return 0;
    uint64_t v = 0;
    for (const char *c = text; *c; ++c) {
        int d;
        if (*c >= '0' && *c <= '9')
            d = *c - '0';
        else if (*c >= 'a' && *c <= 'f')
            d = *c - 'a' + 10;
        else if (*c >= 'A' && *c <= 'F')
            d = *c - 'A' + 10;
        else
            return 0;
        v = v << 4 | (uint64_t)d;
        // Testing after each digit keeps v within 36 bits; "100000000" is refused at its ninth
        // digit.
        if (v > 0xFFFFFFFFu) return 0;
    }
    *out = (uint32_t)v;
    return 1;
}

int zorva_v1_slev_raw_trace_find(const uint8_t *data, size_t length, const char *text,
                                 size_t *position) {
    if (position) *position = 0;
    if (!data || !text || !position) return 0;
    const size_t n = std::strlen(text);
    if (n == 0 || n > length) return 0;
    for (size_t at = 0; at + n <= length; ++at) {
        // The search covers just the starts where the text still fits: length 10 and text of 4
        // leave starts 0 to 6.
        const void *hit = std::memchr(data + at, (unsigned char)text[0], length - n + 1 - at);
        if (!hit) return 0;
        at = (size_t)(static_cast<const uint8_t *>(hit) - data);
        if (!std::memcmp(data + at, text, n)) {
            *position = at;
            return 1;
        }
    }
    return 0;
}

uint8_t *zorva_v1_read_transform_trace_sidecar(const char *path, size_t *length) {
    if (length) *length = 0;
    if (!path || !path[0] || !length) return nullptr;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, 1, ZORVA_TRACE_SIDECAR_MAX_BYTES, &bytes, &size))
        return nullptr;
    uint8_t *grown = static_cast<uint8_t *>(std::realloc(bytes, size + 1));
    // A failed realloc leaves the old block allocated, so it must be freed here. On success the
    // caller owns the result and releases it with free.
    if (!grown) {
        std::free(bytes);
        return nullptr;
    }
    grown[size] = 0;
    *length = size;
    return grown;
}
