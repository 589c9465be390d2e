#include "gk_fnv.h"

uint32_t gk_fnv1a32_update(uint32_t h, const void *data, size_t size) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; ++i) h = gk_fnv1a32_byte(h, p[i]);
    return h;
}

uint64_t gk_fnv1a64_update(uint64_t h, const void *data, size_t size) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; ++i) h = gk_fnv1a64_byte(h, p[i]);
    return h;
}

uint32_t gk_fnv1a32_str_update(uint32_t h, const char *s) {
    for (; s && *s; ++s) h = gk_fnv1a32_byte(h, (uint8_t)*s);
    return h;
}
