#include "tk2_v1_plan_hash.h"

uint32_t tk2_v1_plan_fnv(const uint8_t *bytes, size_t n, uint32_t h) {
    if (!bytes) return h;
    for (size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= k_tk2_fnv_prime;
    }
    return h;
}

uint32_t tk2_v1_plan_mix(uint32_t h, uint32_t v) {
    const uint32_t t = v + (h << 6) + (h >> 2) + 0x9E3779B9u;
    return t == h ? 1u : h ^ t;
}

uint32_t tk2_v1_plan_mix_bytes(uint32_t seed, const uint8_t *bytes, size_t n) {
    uint32_t h = seed;
    if (!bytes) return h;
    for (size_t i = 0; i < n; ++i) h = tk2_v1_plan_mix(h, bytes[i]);
    return h;
}

uint32_t tk2_v1_plan_palette_map_hash(const uint8_t map[16]) {
    const uint32_t h = tk2_v1_plan_fnv(map, 16);
    return h ? h : 1u;
}
