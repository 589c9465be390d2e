// Random record pool operations on a title C world: the input's first two
// bytes give the number of 6-byte operations that follow, the rest is the
// dungeon image (the seeds are the synthetic edition's dungeons). The
// operations allocate, give item types, append loose records to four local
// chains, cut from chains and squares, relocate between chains, recycle
// from the world, free loose records and place drops. When every chain of
// the world was sound before an operation (each ends, nothing is free on
// it, no record is on two chains), it must still be afterwards.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_record_pool.h"

namespace {

constexpr int kHeads = 4;

struct World {
    Tk2Dungeon *d;
    Tk2RecordPoolSet *s;
    uint16_t *heads;
    std::vector<uint16_t> *loose;
};

// Walks one chain, counting each record; false when it is broken or meets
// a record already counted.
bool walk(const World &w, uint16_t head, std::vector<uint8_t> &seen) {
    const int64_t bound = tk2_v1_record_pool_total_records(w.s) + 1;
    uint16_t l = head;
    for (int64_t n = 0; l != 0xFFFE; ++n) {
        if (n > bound || l == 0xFFFF) return false;
        const uint8_t *r = tk2_v1_record_pool_address(w.s, l);
        if (!r) return false;
        const int key = l & 0x3FFF;
        if (seen[(size_t)key]++) return false;
        l = tk2_v1_record_pool_read_word(w.s, r);
    }
    return true;
}

bool sound(const World &w) {
    std::vector<uint8_t> seen(16 * 1024, 0);
    for (int m = 0; m < w.d->map_count; ++m)
        for (int x = 0; x < w.d->width[m]; ++x)
            for (int y = 0; y < w.d->height[m]; ++y) {
                const int f = tk2_v1_dungeon_get_first_thing(w.d, m, x, y);
                if (f >= 0 && f != 0xFFFF && !walk(w, (uint16_t)f, seen)) return false;
            }
    for (int i = 0; i < kHeads; ++i)
        if (!walk(w, w.heads[i], seen)) return false;
    // Every creature and container that is not free holds its own chain.
    for (int db : {4, 9}) {
        const Tk2RecordPool &p = w.s->pools[db];
        if (p.record_size < 4) continue;
        for (uint32_t i = 0; i < p.count + p.extension_count && i < 1024; ++i) {
            const uint8_t *r = tk2_v1_record_pool_address(w.s, (db << 10) | (int)i);
            if (!r || tk2_v1_record_pool_read_word(w.s, r) == 0xFFFF) continue;
            if (!walk(w, tk2_v1_record_pool_read_word(w.s, r + 2), seen)) return false;
        }
    }
    return true;
}

// The k-th record of a chain (wrapping), or 0xFFFE for an empty one.
uint16_t nth(const World &w, uint16_t head, int k) {
    std::vector<uint16_t> links;
    for (uint16_t l = head; l < 0xFFFE && links.size() < 64;) {
        links.push_back(l);
        if (!tk2_v1_record_pool_next_link(w.s, l, &l)) break;
    }
    return links.empty() ? 0xFFFE : links[(size_t)k % links.size()];
}

// A new creature gets an empty possession chain, as every caller gives it.
void take_loose(World &w, int32_t link) {
    if (link < 0) return;
    if (((link >> 10) & 15) == 4)
        tk2_v1_record_pool_write_word(w.s, tk2_v1_record_pool_address_mut(w.s, link) + 2, 0xFFFE);
    w.loose->push_back((uint16_t)link);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const size_t ops = (size_t)(data[0] | data[1] << 8) % 64;
    if (size < 2 + 6 * ops) return 0;
    const uint8_t *op = data + 2;
    static Tk2Dungeon d;
    if (tk2_v1_dungeon_load(&d, op + 6 * ops, size - 2 - 6 * ops) != 0) return 0;
    Tk2RecordPoolSet s{};
    if (tk2_v1_record_pool_set_init_from_dungeon(&s, &d) != 1) {
        tk2_v1_dungeon_free(&d);
        return 0;
    }
    uint16_t heads[kHeads] = {0xFFFE, 0xFFFE, 0xFFFE, 0xFFFE};
    std::vector<uint16_t> loose;
    World w{&d, &s, heads, &loose};
    uint32_t seed = 1;
    for (size_t i = 0; i < ops; ++i, op += 6) {
        const bool held = sound(w);
        const int h = op[1] % kHeads, h2 = op[2] % kHeads;
        const int map = op[3] % d.map_count;
        const int x = op[4] % (d.width[map] ? d.width[map] : 1), y = op[5] % (d.height[map] ? d.height[map] : 1);
        switch (op[0] % 8) {
        case 0:
            take_loose(w, tk2_v1_record_pool_alloc_new_record(&s, (op[1] & 0x80) << 8 | (op[2] % 16)));
            break;
        case 1:
            take_loose(w, tk2_v1_alloc_new_dbitem(&s, op[2] | (op[3] & 1) << 8));
            break;
        case 2:
            if (!loose.empty()) {
                const size_t k = op[2] % loose.size();
                tk2_v1_record_pool_set_itemtype(&s, loose[k], op[3]);
                const uint16_t cell = (uint16_t)((op[4] & 3) << 14);
                if (tk2_v1_record_pool_append_to_list(&s, &heads[h], loose[k] | cell) == 1)
                    loose.erase(loose.begin() + (long)k);
            }
            break;
        case 3: {
            const uint16_t l = nth(w, heads[h], op[2]);
            if (l < 0xFFFE && tk2_v1_record_pool_cut_from_list(&s, &heads[h], l) == 1) loose.push_back(l);
            break;
        }
        case 4: {
            const int f = tk2_v1_dungeon_get_first_thing(&d, map, x, y);
            const uint16_t l = f >= 0 ? nth(w, (uint16_t)f, op[2]) : 0xFFFE;
            if (l < 0xFFFE && tk2_v1_record_pool_cut_from_tile(&s, &d, map, x, y, l) == 1)
                loose.push_back(l);
            break;
        }
        case 5:
            tk2_v1_record_pool_relocate(&s, &heads[h], &heads[h2], nth(w, heads[h], op[3]));
            break;
        case 6:
            take_loose(w, tk2_v1_alloc_new_dbitem_from_world(&s, &d, map, op[2] | (op[4] & 1) << 8));
            break;
        default: {
            if (op[1] & 1 && !loose.empty()) {
                tk2_v1_record_pool_dealloc_record(&s, loose.back());
                loose.pop_back();
                break;
            }
            uint16_t slots[11] = {};
            slots[op[2] % 11] = (uint16_t)(op[3] | op[4] << 8);
            Tk2DropPlacement placements[4];
            int attempted = 0;
            tk2_v1_drops_place_source_slots(&s, &d, map, slots, &seed, x, y, op[5] & 3, x, op[5] % 4,
                                            &heads[h], placements, 4, &attempted);
            break;
        }
        }
        if (held && !sound(w)) abort();
    }
    tk2_v1_record_pool_set_free(&s);
    tk2_v1_dungeon_free(&d);
    return 0;
}
