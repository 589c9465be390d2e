// Title C's item rules on damaged dungeons: bytes 0-1 give the length of a
// graphics head laid over a zero-filled graphics data file of the smallest
// accepted size; the rest is a dungeon image (the seeds are the synthetic
// edition's plain dungeon). Every item and missile record is classified,
// weighed and has its charge read, its bonuses are asked for, and the
// items on the squares are moved one square on and back. Nothing may hang,
// and a move that reports success must leave the item on a square. Every
// square's records are walked and its teleporter, paired-teleporter and
// way-up-or-down questions asked.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/rules/tk2_v1_item_weight.h"
#include "tk2/rules/tk2_v1_move_record.h"
#include "tk2/rules/tk2_v1_shop.h"
#include "tk2/runtime/tk2_v1_square_walk.h"
#include "tk2/rules/tk2_v1_squares.h"

namespace {

// Goes through the databases by index and not by chain, so records that no square leads to are
// asked about as well. l is null when the graphics data did not open.
void classify(Tk2Dungeon *d, const Tk2GdatLoader *l) {
    Tk2ItemBonusContext context{d, l, 0};
    const Tk2ItemBonusCallbacks cb{tk2_v1_wmsave_item_bonus_query_dbspec,
                                   tk2_v1_wmsave_item_bonus_fit, tk2_v1_wmsave_item_bonus_retrieve,
                                   tk2_v1_wmsave_item_bonus_query_cls2, &context};
    for (int db : {5, 6, 7, 8, 9, 10, 14}) {
        // The cap keeps i within the link's ten index bits. In database 6 an index of 1024 would
        // turn 6 << 10 into 7 << 10, which is record 0 of database 7.
        const int n = std::min(d->record_count[db] + d->ext_count[db], 1024);
        for (int i = 0; i < n; ++i) {
            const uint16_t link = (uint16_t)(db << 10 | i);
            uint8_t c1 = 0, c2 = 0;
            Tk2ItemClassResult r;
            tk2_v1_wmproject_query_cls1_from_record_ex(link, d, &c1);
            tk2_v1_wmproject_query_cls2_from_record(link, d, &c2, &r);
            if (tk2_v1_wmproject_get_distinctive_itemtype(link, c2) > 511) std::abort();
            if (db == 14) continue;
            Tk2WeightRecord w;
            // A negative weight is accepted only together with the failed flag.
            if (tk2_v1_query_source_item_weight(link, d, l, &w) && w.weight < 0 && !w.failed)
                std::abort();
            const uint8_t *rec =
                tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr);
            const int charge = tk2_v1_item_charge(link, rec);
            if (charge < 0 || charge > tk2_v1_get_max_charge(link)) std::abort();
            // The one context is shared by all these calls through cb, so an error left by one
            // record must not carry over to the next.
            context.error = 0;
            // The last two inputs stay within 0 to 30 and -2 to 2; record 33 gives 2 and 1.
            Tk2ItemBonusInput in{link, link, (int16_t)(i % 31), (int16_t)(i % 5 - 2)};
            Tk2ItemBonusResult b;
            tk2_v1_PROCESS_ITEM_BONUS(&in, &cb, &b);
        }
    }
}

// Compares only the database and index bits, so 0x5403 matches 0x1403 whatever the top two bits
// hold. The step limit ends the search on a chain that loops, and an item not met by then counts
// as absent.
bool on_square(const Tk2Dungeon *d, int map, int x, int y, uint16_t link) {
    int l = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    for (int n = 0; n < 2048 && l >= 0 && l < 0xFFFE; ++n) {
        if ((l & 0x3FFF) == (link & 0x3FFF)) return true;
        l = tk2_v1_dungeon_get_next_thing(d, (uint16_t)l);
    }
    return false;
}

// Tries only the first thing on a square. The limit counts squares and not calls, so 200 allows up
// to 400 moves. x stops one column early to keep x + 1 on the map.
void move_items(Tk2Dungeon *d) {
    int moves = 0;
    for (int m = 0; m < d->map_count && moves < 200; ++m)
        for (int x = 0; x + 1 < d->width[m] && moves < 200; ++x)
            for (int y = 0; y < d->height[m] && moves < 200; ++y) {
                const int first = tk2_v1_dungeon_get_first_thing(d, m, x, y);
                if (first < 0 || first >= 0xFFFE) continue;
                const int db = (first >> 10) & 15;
                if (db < 5 || db > 10) continue;
                ++moves;
                Tk2MoveResult r;
                tk2_v1_move_record_to(d, first, x, y, x + 1, y, m << 16 | 0x8000, &r);
                if (r.ok && !on_square(d, m, x + 1, y, (uint16_t)first)) std::abort();
                // A refused move is a valid outcome, and there is then nothing to bring back.
                if (!r.ok) continue;
                tk2_v1_move_record_to(d, first, x + 1, y, x, y, m << 16 | 0x8000, &r);
                if (r.ok && !on_square(d, m, x, y, (uint16_t)first)) std::abort();
            }
}

void squares(Tk2Dungeon *d, const Tk2GdatLoader *l) {
    for (int m = 0; m < d->map_count; ++m)
        for (int x = 0; x < d->width[m]; ++x)
            for (int y = 0; y < d->height[m]; ++y) {
                const int tile = tk2_v1_dungeon_get_tile_raw(d, m, x, y);
                // The square type is the top three bits and bit 4 decides whether the record
                // questions follow: 0x70 is type 3 and goes through both parts. A negative tile
                // stays negative when shifted, so it never counts as type 3.
                if ((tile >> 5) == 3 && tk2_v1_wmproject_find_ladder_around_source(
                                            d, l, m, x, y, (x & 1) ? 1 : -1, y % 3) > 3)
                    std::abort();
                if (tile < 0 || !(tile & 0x10)) continue;
                Tk2WalkReport report;
                int visited = 0;
                tk2_v1_tile_record_walk(
                    d, m, x, y,
                    [](void *c, uint16_t, uint8_t *) { return ++*static_cast<int *>(c), 0; },
                    &visited, &report);
                // The callback counts visits, so a chain that loops must be ended by the walk
                // itself to stay under this bound.
                if ((int64_t)visited > tk2_v1_dungeon_total_records(d) + 1) std::abort();
                tk2_v1_get_creature_at(d, m, x, y);
                Tk2TeleporterDetail detail;
                // A teleporter detail that is reported as found must name a far square of type 5.
                if (tk2_v1_wmproject_get_teleporter_detail_dungeon(d, m, x, y, &detail) &&
                    tk2_v1_dungeon_get_square_type(d, detail.far_map, detail.far_x, detail.far_y) !=
                        5)
                    std::abort();
                tk2_v1_wmproject_d283_dungeon(d, m, x, y);
            }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const size_t head = std::min<size_t>(gk_le16(data), size - 2);
    static std::vector<uint8_t> file(1048576, 0);
    // head comes from a 16-bit length, so it is at most 65535 and fits the buffer.
    std::memcpy(file.data(), data + 2, head);
    Tk2GdatLoader l;
    const bool graphics = tk2_v1_asset_loader_init(&l, file.data(), file.size()) == 0;
    auto d = std::make_unique<Tk2Dungeon>();
    if (tk2_v1_dungeon_load(d.get(), data + 2 + head, size - 2 - head) == 0 && d->image) {
        classify(d.get(), graphics ? &l : nullptr);
        squares(d.get(), graphics ? &l : nullptr);
        move_items(d.get());
    }
    tk2_v1_dungeon_free(d.get());
    if (graphics) tk2_v1_asset_loader_free(&l);
    // The buffer outlives the call, so the head is wiped to keep it out of the next input's run.
    // This comes after the loader is freed, since the loader was opened on these bytes.
    std::memset(file.data(), 0, head);
    return 0;
}
