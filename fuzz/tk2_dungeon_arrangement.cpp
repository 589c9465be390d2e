// Feeds arbitrary bytes to title C's dungeon parse and, on what parses,
// builds the record pools, arranges the dungeon (every creature type mapped
// to a built-in AI row, pits answered by the real below-square locator) and
// reloads it, then asks every map query and light classifier of every
// square. Nothing may crash or read outside its buffers; a reloaded dungeon
// must give the arrangement's records back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tk2/data/tk2_v1_arrange_dungeon.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_dungeon_ornaments.h"
#include "tk2/data/tk2_v1_light_receipts.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/data/tk2_v1_record_pool.h"

namespace {

// An AI source that maps every type to a built-in row and knows each
// creature record's type.
bool ai_source(const Tk2Dungeon &d, Tk2AiSourceOwner *ai) {
    // Clearing first leaves both pointers null, so the caller can free the owner after any early
    // return, including one where a single allocation succeeded.
    std::memset(ai, 0, sizeof *ai);
    const int count = d.record_count[4] + d.ext_count[4];
    // A link has ten bits for the index, so at most 1024 creature records can be addressed; with
    // none there is nothing to map.
    if (count < 1 || count > 1024) return false;
    ai->record_index = (uint16_t *)std::calloc((size_t)count, sizeof(uint16_t));
    ai->record_type = (uint8_t *)std::calloc((size_t)count, 1);
    if (!ai->record_index || !ai->record_type) return false;
    ai->count = (uint16_t)count;
    for (int i = 0; i < count; ++i) {
        ai->record_index[i] = (uint16_t)i;
        // Creature links carry type 4 above the index, so record 5 is 0x1005. Byte 4 of the record
        // is its creature type, and a record that cannot be reached counts as type 0.
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(&d, (uint16_t)(4 << 10 | i), nullptr, nullptr, nullptr);
        ai->record_type[i] = r ? r[4] : 0;
    }
    for (int r = 0; r < TK2_AI_BASE_ROWS; ++r) {
        ai->rows[r] = tk2_v1_table_1d296c[r];
        ai->row_present[r] = 1;
    }
    for (int t = 0; t < TK2_CREATURE_TYPES; ++t) {
        ai->type_mapped[t] = 1;
        // The remainder spreads all types over the built-in rows, so no type is left without a
        // row.
        ai->type_row[t] = (uint8_t)(t % TK2_AI_BASE_ROWS);
    }
    ai->valid = 1;
    return true;
}

// Results are not compared here; the calls only have to return without touching memory outside
// their buffers. The square's coordinates double as type, side and direction, so these vary across
// the map without further input.
void queries(const Tk2Dungeon &d, const Tk2GdatLoader *none) {
    uint8_t list[16];
    for (int m = 0; m < d.map_count; ++m) {
        tk2_v1_dungeon_get_map_wall_gfx_list(&d, m, list, 16);
        // The capacity of 3 is smaller than the buffer, so a list longer than its limit is tried
        // too.
        tk2_v1_dungeon_get_map_floor_gfx_list(&d, m, list, 3);
        Tk2LightMapDescriptorReceipt light;
        tk2_v1_dungeon_c_light_map_descriptor_receipt(&d, m, &light);
        int w = 0, h = 0;
        tk2_v1_dungeon_level_tile_data(&d, m, &w, &h);
        for (int x = 0; x < d.width[m]; ++x)
            for (int y = 0; y < d.height[m]; ++y) {
                const int first = tk2_v1_dungeon_get_first_thing(&d, m, x, y);
                int ordinal = 0, found = 0, gfx = 0;
                tk2_v1_dungeon_find_thing_of_type(&d, first, (x + y) & 15, 0);
                tk2_v1_dungeon_find_text_wall_gfx(&d, first, x & 3, y & 3, 0, &ordinal, &found);
                tk2_v1_dungeon_resolve_actuator_wall_gfx(&d, first, y & 3, x & 3, 0, list, 16, &gfx, &found);
                Tk2LadderReceipt ladder;
                tk2_v1_FIND_LADDER_AROUND(&d, m, x, y, &ladder);
                Tk2LightSquareReceipt r;
                tk2_v1_dungeon_c_light_class34_receipt(&d, m, x, y, (x + y) & 3, &r);
                tk2_v1_dungeon_c_light_class1_flags4_receipt(&d, m, x, y, &r);
                tk2_v1_dungeon_c_light_flags4_no_record_floor_receipt(&d, m, x, y, &r);
                // Without graphics data the classifiers that need it refuse.
                tk2_v1_dungeon_c_light_stone_room_receipt(&d, none, m, x, y, 0, &r);
                Tk2StoneRoomInputReceipt in;
                Tk2StoneRoomCell cell;
                tk2_v1_dungeon_stone_room_input_receipt(&d, m, x & 3, x, y, &in);
                // The cell is worked out from the receipt filled just above, so the two calls have
                // to stay in this order.
                tk2_v1_dungeon_stone_room_base_cell(&in, &cell);
                Tk2DirectMissileReceipt missile;
                // A negative answer is no link, and the cast to 16 bits would turn it into one
                // that looks real.
                if (first >= 0) tk2_v1_g1_direct_missile_receipt(&d, (uint16_t)first, &missile);
            }
    }
}

// Answers 0 for even maps and 1 for odd ones, and reports success each time.
int pit_word(void *, int map, uint16_t *out) {
    *out = (uint16_t)(map & 1);
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Tk2Dungeon d;
    if (tk2_v1_dungeon_load(&d, data, size) != 0) {
        tk2_v1_dungeon_free(&d);
        return 0;
    }
    queries(d, nullptr);
    // Both owners start zeroed because the frees at the end run even when the pools fail and
    // ai_source is never called.
    Tk2RecordPoolSet pools{};
    Tk2AiSourceOwner ai{};
    if (tk2_v1_record_pool_set_init_from_dungeon(&pools, &d) == 1 && ai_source(d, &ai)) {
        Tk2ArrangeAssets assets{&d, nullptr};
        const Tk2ArrangeCallbacks cb{&assets, pit_word, asset_locate_below};
        // The seed is fixed, so the outcome depends on the input bytes alone and a failing input
        // can be replayed.
        const uint32_t seed = 7;
        Tk2ArrangedDungeon owner;
        if (tk2_v1_arrange_dungeon_owner_build(&d, &pools, &ai, &seed, &cb, &owner) == 1) {
            Tk2Dungeon out{};
            if (tk2_v1_arrange_dungeon_owner_reload(&d, &owner, &out) == 1) {
                Tk2RecordPoolSet back{};
                // The pools are built afresh from the reloaded dungeon and compared with the
                // arrangement's own; a reloaded dungeon that yields no pools is a failure.
                if (tk2_v1_record_pool_set_init_from_dungeon(&back, &out) != 1) abort();
                for (int db = 0; db < 16; ++db) {
                    const Tk2RecordPool &a = back.pools[db], &b = owner.pools.pools[db];
                    // Counts are compared first, so memcmp covers equally many records on both
                    // sides, and an empty pool's pointer is never passed to it.
                    if (a.count != b.count || (a.count && std::memcmp(a.records, b.records, a.count * a.record_size)))
                        abort();
                }
                tk2_v1_record_pool_set_free(&back);
                tk2_v1_dungeon_free(&out);
            }
            tk2_v1_arrange_dungeon_owner_free(&owner);
        }
    }
    // Every path after a successful load ends here, whether or not the arrangement was built.
    tk2_v1_caii_source_owner_free(&ai);
    tk2_v1_record_pool_set_free(&pools);
    tk2_v1_dungeon_free(&d);
    return 0;
}
