#include "shared/core/gk_fnv.h"

#include <bit>
#include <cstring>

uint32_t gk_fnv1a32_update(uint32_t h, const void *data, size_t size) {
    if (!data) return h;
    const uint8_t *p = static_cast<const uint8_t *>(data);
    // Eight bytes read at a time and folded in in their order: the same
    // digest with an eighth of the reads (pictures and whole frames are
    // hashed on every drawn frame).
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        for (int k = 0; k < 8; ++k) {
            const int shift = std::endian::native == std::endian::little ? 8 * k : 56 - 8 * k;
            h = gk_fnv1a32_byte(h, (uint8_t)(word >> shift));
        }
    }
    for (; i < size; ++i) h = gk_fnv1a32_byte(h, p[i]);
    return h;
}

uint64_t gk_fnv1a64_update(uint64_t h, const void *data, size_t size) {
    if (!data) return h;
    const uint8_t *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; ++i) h = gk_fnv1a64_byte(h, p[i]);
    return h;
}

uint32_t gk_fnv1a32_str_update(uint32_t h, const char *s) {
    for (; s && *s; ++s) h = gk_fnv1a32_byte(h, (uint8_t)*s);
    return h;
}
