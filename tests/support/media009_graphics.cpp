/*
 * Lays out graphics item 558 and the graphics files that carry it, and makes pixel patterns for
 * tests. A test takes standard(), changes single table entries and calls bytes(), which copies the
 * tables to their fixed offsets; that result can then go into either file writer's map under key
 * 558. Both writers put the count, two tables of sizes and then the items' bytes.
 */
#include "support/media009_graphics.h"

#include <cstring>

#include "support/byte_builders.h"

namespace gktest {

Media009Item558 Media009Item558::standard() {
    Media009Item558 m;
    for (auto &set : m.object_points)
        for (auto &square : set)
            for (auto &cell : square) cell[0] = 100, cell[1] = 100;
    for (int i = 0; i < 16; ++i) {
        // Colour 10 stays 10 (transparent after the mapping); the others
        // move, so a mapped pixel shows.
        const int far = i == 10 ? 10 : (i + 3) % 16 == 10 ? 11 : (i + 3) % 16;
        // Sending a hit on 10 to 11 keeps moved colours from turning transparent. The far row so
        // maps both 7 and 8 to 11, while the near row maps 9 to 11 and keeps all sixteen colours
        // distinct.
        const int near = i == 10 ? 10 : (i + 1) % 16 == 10 ? 11 : (i + 1) % 16;
        m.palette_far[i] = (uint8_t)(10 * far);
        m.palette_near[i] = (uint8_t)(10 * near);
        m.wall_palette_d3[i] = (uint8_t)(10 * far);
        m.wall_palette_d2[i] = (uint8_t)(10 * near);
    }
    for (int a = 0; a < 85; ++a) {
        m.object_aspects[a][0] = (uint8_t)(a % 80);
        m.object_aspects[a][2] = 8;
        m.object_aspects[a][3] = 12;
    }
    for (auto &set : m.wall_boxes)
        for (auto &box : set) box[0] = 50, box[1] = 65, box[2] = 40, box[3] = 55, box[4] = 8, box[5] = 16;
    for (int i = 0; i < 15; ++i) m.inscription_bottoms[i] = (uint8_t)(50 + i);
    return m;
}

std::vector<uint8_t> Media009Item558::bytes() const {
    std::vector<uint8_t> out(kItem558Bytes, 0);
    // Copies without a bounds check, so offset plus table size must stay within kItem558Bytes.
    // Some tables touch: the object aspects begin at 1642, just where the projectile aspects end
    // (1558 + 14 * 6), so a larger table would overwrite its neighbour.
    auto put = [&](int at, const void *p, size_t n) { std::memcpy(out.data() + at, p, n); };
    put(kItem558CreaturePoints, creature_points, sizeof creature_points);
    put(kItem558CreatureAspects, creature_aspects, sizeof creature_aspects);
    put(kItem558ObjectPoints, object_points, sizeof object_points);
    put(kItem558ProjectileScales, projectile_scales, sizeof projectile_scales);
    put(kItem558ProjectileAspects, projectile_aspects, sizeof projectile_aspects);
    put(kItem558PaletteRows, palette_far, 16);
    put(kItem558PaletteRows + 16, palette_near, 16);
    put(kItem558ObjectAspects, object_aspects, sizeof object_aspects);
    put(kItem558WallBoxes, wall_boxes, sizeof wall_boxes);
    put(kItem558InscriptionBottoms, inscription_bottoms, sizeof inscription_bottoms);
    put(kItem558WallPaletteD2, wall_palette_d2, 16);
    put(kItem558WallPaletteD3, wall_palette_d3, 16);
    put(kItem558FloorSets, floor_sets, sizeof floor_sets);
    put(kItem558WallSets, wall_sets, sizeof wall_sets);
    put(kItem558FloorOffsets, floor_offsets, sizeof floor_offsets);
    return out;
}

std::vector<uint8_t> atari_st_graphics_file(const std::map<int, std::vector<uint8_t>> &items) {
    const int n = 563;
    std::vector<uint8_t> out((size_t)(2 + 4 * n), 0);
    put_be16(out, 0, n);
    // Keys must be 0-562, since 563 would land on the second size table at 1128. Items not in the
    // map keep size 0, and a size has to fit 16 bits.
    for (const auto &[i, b] : items) {
        put_be16(out, 2 + 2 * (size_t)i, (uint16_t)b.size());
        put_be16(out, 2 + 2 * (size_t)n + 2 * (size_t)i, (uint16_t)b.size());
    }
    for (const auto &[i, b] : items) out.insert(out.end(), b.begin(), b.end());
    return out;
}

std::vector<uint8_t> legacy_graphics_file(const std::map<int, std::vector<uint8_t>> &items, bool amiga) {
    const int n = 575;
    std::vector<uint8_t> out((size_t)(2 + 4 * n), 0);
    auto put = [&](size_t at, uint16_t v) { put16(out, at, v, amiga); };
    put(0, (uint16_t)n);
    for (const auto &[i, b] : items) {
        put(2 + 2 * (size_t)i, (uint16_t)b.size());
        put(2 + 2 * (size_t)n + 2 * (size_t)i, (uint16_t)b.size());
    }
    // The map iterates in ascending key order, so the data follows the order of the size tables,
    // from offset 2302.
    for (const auto &[i, b] : items) out.insert(out.end(), b.begin(), b.end());
    return out;
}

std::vector<uint8_t> media009_pattern(int w, int h, int seed) {
    std::vector<uint8_t> px((size_t)w * (size_t)h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The sum must not be negative, or the remainder would leave the range 0-15. With seed
            // 0, pixel (7, 1) is 7 + 5 + 1 = 13.
            uint8_t v = (uint8_t)((seed + x + 5 * y + (x * y) / 7) % 16);
            if (v == 10) v = 11;
            px[(size_t)y * (size_t)w + (size_t)x] = v;
        }
    return px;
}

}  // namespace gktest
