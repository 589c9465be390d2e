// Any bytes as one of the modern presentation's inputs, chosen by the first
// byte: 0 title A's in-place cache file (with and without manifest keys,
// then every accepted picture read whole), 1 the reviewer receipt, 2 a
// dungeon file for the V2 viewport (every map composed at a few squares and
// facings with its draw list emitted, and drawn flat once). Nothing may crash or read
// past the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tk1v2/tk1_v22_inplace.h"
#include "tk1v2/tk1_v22_receipt.h"
#include "tk1v2/tk1_v2_viewport.h"

namespace {

void cache(const std::vector<uint8_t> &bytes) {
    static M11V22CacheBitmap bitmaps[M11_V22_INPLACE_MAX_BITMAPS];
    const M11V22CacheKey keys[2] = {{0x11111111u, 0x22222222u}, {0x33333333u, 0x44444444u}};
    for (int32_t key_count : {0, 2}) {
        const int32_t n = m11_v22_inplace_parse_cache(bytes.data(), bytes.size(), keys, key_count,
                                                      bitmaps, M11_V22_INPLACE_MAX_BITMAPS);
        volatile uint32_t sum = 0;
        for (int32_t i = 0; i < n; ++i) {
            const size_t length = (size_t)bitmaps[i].width * bitmaps[i].height * 4;
            for (size_t k = 0; k < length; k += 61) sum = sum + bitmaps[i].pixels[k];
            sum = sum + bitmaps[i].pixels[length - 1];
        }
    }
}

void receipt(const std::vector<uint8_t> &bytes) {
    Tk1V22FinishReceipt r;
    (void)tk1_v22_fpr_parse_receipt_text(reinterpret_cast<const char *>(bytes.data()), bytes.size(),
                                         &r);
}

void dungeon(const std::vector<uint8_t> &bytes) {
    static Tk1V2DungeonSquares d;
    static Tk1V2Viewport vp;
    tk1_v2_vp_dungeon_dat_init(&d, bytes.data(), bytes.size());
    tk1_v2_vp_init(&vp);
    for (int32_t map = 0; map < d.maps_read; ++map) {
        const Tk1V2DungeonMap &m = d.maps[map];
        const int32_t spots[4][2] = {
            {d.party_x, d.party_y}, {0, 0}, {m.width - 1, m.height - 1}, {m.width / 2, -1}};
        for (const auto &spot : spots) {
            for (int32_t facing = 0; facing < 4; ++facing) {
                Tk1V2ViewComposition comp;
                tk1_v2_vp_build_composition_from_dungeon(&d, map, spot[0], spot[1], facing, &comp);
                Tk1V2DrawEntry entries[64];
                const int32_t n = tk1_v2_vp_emit_d0_d3_draw_list(&comp, entries, 64);
                (void)tk1_v2_vp_emit_d0_d3_draw_list(&comp, entries, 5);
                int32_t diff = 0;
                (void)tk1_v2_vp_compare_draw_lists(entries, n, entries, n, &diff);
                // Drawing is slow next to reading; once per map is enough.
                if (&spot == &spots[0] && facing == 0)
                    tk1_v2_vp_render_composition_flat(&vp, &comp);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    // An exact copy, so a read past the end is caught.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 3) {
    case 0: cache(bytes); break;
    case 1: receipt(bytes); break;
    default: dungeon(bytes); break;
    }
    return 0;
}
