#include "shared/settings/glimmerak_cp932.h"

#include <cstdint>

#include "shared/settings/cp932_table.h"

namespace {

bool is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

int row_of(uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xC1; }

// -1 for a byte that cannot follow a lead byte.
int column_of(uint8_t trail) {
    if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
    if (trail >= 0x80 && trail <= 0xFC) return trail - 0x41;
    return -1;
}

int utf8_encode(uint32_t cp, char out[3]) {
    if (cp < 0x80) {
        out[0] = (char)cp;
        return 1;
    }
    if (cp < 0x800) {
        out[0] = (char)(0xC0 | (cp >> 6));
        out[1] = (char)(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = (char)(0xE0 | (cp >> 12));
    out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[2] = (char)(0x80 | (cp & 0x3F));
    return 3;
}

}  // namespace

int32_t glimmerak_cp932_to_utf8(const uint8_t *src, size_t length, char *dst, size_t capacity) {
    if (!dst || capacity == 0) return -1;
    dst[0] = '\0';
    if (!src) return -1;
    size_t used = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = src[i];
        uint32_t cp;
        if (b <= 0x80) {
            cp = b;  // 0x80 passes through as U+0080
        } else if (b == 0xA0) {
            cp = 0xF8F0;
        } else if (b >= 0xA1 && b <= 0xDF) {
            cp = b + 0xFEC0u;  // half-width katakana
        } else if (b >= 0xFD) {
            cp = b + 0xF7F4u;
        } else if (is_lead(b)) {
            const int column = i + 1 < length ? column_of(src[i + 1]) : -1;
            if (column < 0) {
                dst[0] = '\0';
                return -1;
            }
            cp = gk_cp932_pairs[row_of(b)][column];
            ++i;
            if (cp == 0) {
                dst[0] = '\0';
                return -1;
            }
        } else {
            dst[0] = '\0';
            return -1;
        }
        char enc[3];
        const int n = utf8_encode(cp, enc);
        // One byte must stay free for the terminator.
        if ((size_t)n >= capacity - used || used + (size_t)n > (size_t)INT32_MAX) {
            dst[0] = '\0';
            return -1;
        }
        for (int k = 0; k < n; ++k) dst[used++] = enc[k];
    }
    dst[used] = '\0';
    return (int32_t)used;
}
