// The level readers' shared helpers beside the VDP1 texture commands.
#include "zorva_vdp1.h"

#include "gk_bytes.h"

uint32_t fnv1a32(const uint8_t *key) {
    if (!key) return 0;
    uint32_t hash = 0x811C9DC5u;
    for (int i = 0; i < 12; ++i) hash = (hash ^ key[i]) * 16777619u;
    return hash;
}

int zorva_v1_structure3_face_has_noncollinear_vertices(const uint8_t *vertices,
                                                       const uint16_t *indexes, int count) {
    if (!vertices || !indexes || count < 3) return 0;
    auto coordinate = [vertices](uint16_t v, int c) {
        return (int64_t)(int32_t)gk_be32(vertices + 12 * (size_t)v + 4 * c);
    };
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            for (int k = j + 1; k < count; ++k) {
                int64_t d1[3], d2[3];
                for (int c = 0; c < 3; ++c) {
                    d1[c] = coordinate(indexes[j], c) - coordinate(indexes[i], c);
                    d2[c] = coordinate(indexes[k], c) - coordinate(indexes[i], c);
                }
                // Differences need 33 bits and their products 66: compared
                // in 128 bits so no file can overflow them.
                if ((__int128)d1[1] * d2[2] != (__int128)d1[2] * d2[1] ||
                    (__int128)d1[2] * d2[0] != (__int128)d1[0] * d2[2] ||
                    (__int128)d1[0] * d2[1] != (__int128)d1[1] * d2[0])
                    return 1;
            }
        }
    }
    return 0;
}

int zorva_v1_compare_u32(const void *a, const void *b) {
    const uint32_t x = *(const uint32_t *)a, y = *(const uint32_t *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

int zorva_v1_compare_u64(const void *a, const void *b) {
    const uint64_t x = *(const uint64_t *)a, y = *(const uint64_t *)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

int zorva_v1_dgn_structure3_edge_compare(const void *a, const void *b) {
    return zorva_v1_compare_u64(a, b);
}
