// Feeds arbitrary bytes to the viewport's missile snapshot, flying-item
// selector and object resolver. The input holds the map, facing and
// visible squares, then a dungeon image; the snapshot runs over the
// dungeon's own record pools and over pools cut from the input itself
// (any counts, short records, links anywhere, missiles carrying missiles).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/view/tk2_v1_missile_snapshot.h"

namespace {

void exercise(const Tk2Dungeon &d, const Tk2RecordPools &pools, int map, int facing,
              const Tk2MapPosition *positions, int position_count, const uint8_t *links,
              size_t link_bytes) {
    static Tk2VisibleMissile out[64];
    int count = -1;
    const int ok = tk2_v1_g1_snapshot_visible_missile_chains(
        &d, &pools, map, positions, position_count, facing, out, 64, &count);
    if ((ok && (count < 0 || count > 64)) || (!ok && count != 0)) std::abort();
    for (int k = 0; k < count; ++k) {
        if (out[k].position_5x5 > 24 || out[k].chain_position < 1) std::abort();
        Tk2FlyingItemReceipt r;
        Tk2FlyingItemSelection s;
        if (tk2_v1_g1_live_flying_item_selector_receipt(&d, &pools, nullptr, out[k].link, &r, &s) &&
            (!r.present || !s.valid || s.hash == 0))
            std::abort();
    }
    for (size_t k = 0; k + 1 < link_bytes; k += 2) {
        const uint16_t link = gk_le16(links + k);
        int pool = 0, index = 0, size = 0;
        const uint8_t *at =
            tk2_v1_g1_live_resolve_object_record(&d, &pools, link, &pool, &index, &size);
        if (at && size >= 4) {
            volatile uint8_t last = at[size - 1];
            (void)last;
        }
        Tk2FlyingItemReceipt r;
        Tk2FlyingItemSelection s;
        tk2_v1_g1_live_flying_item_selector_receipt(&d, &pools, nullptr, link, &r, &s);
        tk2_v1_g1_live_flying_item_selector_receipt(&d, &pools, nullptr,
                                                    (uint16_t)(14 << 10 | (link & 0x3FF)), &r, &s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const int map = data[0] & 0x3F, facing = data[1] & 3;
    const int position_count = data[2] % 23;  // past the limit of 20 too
    size_t at = 3;
    Tk2MapPosition positions[22];
    for (int k = 0; k < position_count; ++k, at += 2)
        positions[k] = at + 1 < size ? Tk2MapPosition{(int8_t)data[at], (int8_t)data[at + 1]}
                                     : Tk2MapPosition{0, 0};
    if (at > size) at = size;
    const uint8_t *rest = data + at;
    const size_t rest_size = size - at;

    Tk2Dungeon d;
    const int loaded = tk2_v1_dungeon_load(&d, rest, rest_size) == 0 || d.image != nullptr;
    Tk2RecordPools pools;
    if (loaded && tk2_v1_g1_record_pools_from_dungeon(&d, &pools))
        exercise(d, pools, map, facing, positions, position_count, rest,
                 rest_size < 256 ? rest_size : 256);

    // Pools cut from the input: a count and a record size (0-15) per pool,
    // the records laid end to end after the table.
    if (rest_size >= 32) {
        std::memset(&pools, 0, sizeof pools);
        pools.valid = 1;
        pools.extension_mode = 1;
        pools.big_endian = d.big_endian;
        size_t used = 32;
        for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
            Tk2ViewRecordPool &p = pools.pool[db];
            p.record_size = rest[2 * db + 1] & 0xF;
            int count = rest[2 * db];
            if (p.record_size == 0) count = 0;
            while (count > 0 && used + (size_t)count * (size_t)p.record_size > rest_size) --count;
            p.count = count;
            p.main = count ? rest + used : nullptr;
            used += (size_t)count * (size_t)p.record_size;
        }
        exercise(d, pools, map, facing, positions, position_count, rest + 32,
                 rest_size - 32 < 256 ? rest_size - 32 : 256);
    }
    tk2_v1_dungeon_free(&d);
    return 0;
}
