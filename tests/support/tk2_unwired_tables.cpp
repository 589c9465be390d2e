#include "support/tk2_unwired_tables.h"

#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"

namespace gktest {

std::vector<Tk2ItemEntry> tk2_unwired_item_entries(const Tk2Dungeon *d, const Tk2GdatLoader *g) {
    std::vector<Tk2ItemEntry> out;
    if (!d || !g) return out;
    for (int db = 5; db <= 10; ++db) {
        for (int i = 0; i < d->record_count[db] && i < 1024; ++i) {
            const uint16_t link = static_cast<uint16_t>(db << 10 | i);
            int size = 0;
            const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &size);
            uint8_t c1 = 255, c2 = 255;
            Tk2ItemClassResult cls{};
            if (!r || size < 4 || !tk2_v1_wmproject_query_cls1_from_record_ex(link, d, &c1) ||
                !tk2_v1_wmproject_query_cls2_from_record(link, d, &c2, &cls))
                continue;
            Tk2ItemEntry e{};
            e.link = link;
            e.next = tk2_v1_dungeon_read_record_u16(d, r);
            const uint16_t word2 = tk2_v1_dungeon_read_record_u16(d, r + 2);
            e.first_content = 0xFFFF;
            if (db == 9) {
                e.first_content = word2 == 0xFFFE ? 0xFFFF : word2;
                e.closed = size >= 5 && (r[4] & 6) ? 1 : 0;
                Tk2GdatEntryDescriptor money{};
                e.moneybox = tk2_v1_query_gdat_entry(g, 20, c2, 5, 64, &money) && money.found;
            } else {
                e.charge = word2;
            }
            if (e.next == 0xFFFE) e.next = 0xFFFF;
            for (int a = 0; a < TK2_ITEM_ATTRIBUTES; ++a) {
                uint16_t w = 0;
                if (c1 != 255 && tk2_v1_query_gdat_entry_data_index(g, c1, c2, TK2_GDAT_TYPE_WORD, a, &w))
                    e.attributes[a] = w;
            }
            e.item_class = c1;
            e.subclass = c2;
            e.coin = db == 10 && (e.attributes[0] & 0x4000) ? 1 : 0;
            e.coin_type = c2;
            e.name_index = c2;
            out.push_back(e);
        }
    }
    return out;
}

std::vector<Tk2LevelDescriptor> tk2_unwired_map_descriptors(const Tk2Dungeon *d, int map, int x,
                                                            int y) {
    std::vector<Tk2LevelDescriptor> out(TK2_DUNGEON_MAX_MAPS);
    const int n = tk2_runtime_build_locate_map_descriptors(d, map, x, y, out.data());
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::vector<uint8_t> tk2_unwired_map_rows(const Tk2Dungeon *d, int map) {
    std::vector<uint8_t> rows;
    if (!d || map < 0 || map >= d->map_count) return rows;
    const int w = d->width[map], h = d->height[map];
    rows.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
            rows[static_cast<size_t>(x + w * y)] = static_cast<uint8_t>(v < 0 ? 0 : v);
        }
    return rows;
}

}  // namespace gktest
