// Random record edits on a title C dungeon: the input's first two bytes
// give the number of 6-byte operations that follow, the rest is the dungeon
// image (the seeds are the synthetic edition's dungeons). Each operation
// inserts a first record, appends to a square or a head chain, or cuts from
// one, with links that name records. A failed edit must leave the image as
// it was; a dungeon whose column table agreed with its marks and whose
// record graph held must still do both.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_dungeon_edits.h"

namespace {

// A link of a record that exists, picked by two bytes; 0xFFFE when none.
uint16_t pick_link(const Tk2Dungeon &d, uint8_t a, uint8_t b) {
    for (int k = 0; k < 16; ++k) {
        const int db = (a + k) % 16;
        const int n = d.record_count[db] + d.ext_count[db];
        if (n <= 0 || (db >= 11 && db <= 13)) continue;
        const int index = b % (n < 1024 ? n : 1024);
        const uint16_t link = (uint16_t)((a >> 4 & 3) << 14 | db << 10 | index);
        if (tk2_v1_dungeon_get_thing_record(&d, link, nullptr, nullptr, nullptr)) return link;
    }
    return 0xFFFE;
}

// Whether every column word counts the marked squares before its column
// and the thing list holds them all: the graph check does not look at this,
// and a damaged table can pass it, so the edits are held to it only when it
// was true before.
bool consistent(const Tk2Dungeon &d) {
    int marked = 0, column = 0;
    for (int m = 0; m < d.map_count; ++m) {
        for (int x = 0; x < d.width[m]; ++x, ++column) {
            const int64_t at = d.column_table_offset + 2 * (int64_t)column;
            if (at < 0 || at + 2 > (int64_t)d.size || tk2_v1_dungeon_read_record_u16(&d, d.image + at) != marked)
                return false;
            for (int y = 0; y < d.height[m]; ++y) {
                const int t = tk2_v1_dungeon_get_tile_raw(&d, m, x, y);
                if (t < 0) return false;
                marked += (t & 0x10) ? 1 : 0;
            }
        }
    }
    return marked <= d.thing_list_count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const size_t ops = (size_t)(data[0] | data[1] << 8) % 64;
    if (size < 2 + 6 * ops) return 0;
    const uint8_t *op = data + 2;
    static Tk2Dungeon d;
    if (tk2_v1_dungeon_load(&d, op + 6 * ops, size - 2 - 6 * ops) != 0) return 0;
    uint16_t head = 0xFFFE;
    std::vector<uint8_t> before;
    for (size_t i = 0; i < ops; ++i, op += 6) {
        const bool tables = consistent(d);
        const bool held = tables && tk2_v1_dungeon_validate_record_graph(&d) == 1;
        before.assign(d.image, d.image + d.size);
        const uint16_t link = pick_link(d, op[1], op[2]);
        const int map = op[3] % d.map_count;
        const int x = op[4] % (d.width[map] + 1) - (op[0] & 0x80 ? 1 : 0), y = op[5] % (d.height[map] + 1);
        int ok = 0;
        switch (op[0] & 3) {
        case 0: ok = tk2_v1_dungeon_insert_first_thing_empty_tile(&d, map, x, y, link) == 0; break;
        case 1: {
            Tk2AppendRecordResult r;
            ok = tk2_v1_wmproject_append_record_to(&d, link, (op[0] & 4) ? &head : nullptr, map, x, y, &r);
            break;
        }
        default: {
            Tk2CutRecordResult r;
            ok = tk2_v1_wmproject_cut_record_from(&d, link, (op[0] & 4) ? &head : nullptr, map, x, y, &r);
            break;
        }
        }
        if (!ok && std::memcmp(before.data(), d.image, d.size) != 0) std::abort();
        if (tables && !consistent(d)) std::abort();
        if (held && tk2_v1_dungeon_validate_record_graph(&d) != 1) std::abort();
    }
    tk2_v1_dungeon_free(&d);
    return 0;
}
