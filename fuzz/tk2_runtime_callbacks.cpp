// Title C's live creature and missile callbacks on maps and record chains
// the input describes: byte 0-1 the map's width and height (1-32), then a
// tile per square, then records (creatures, coins, missiles, teleporters)
// placed on squares, then words written over the record database's next
// links so that chains break or loop. On that world: the path search and
// passability, a creature's walk, missile moves between squares, the
// creature-square search and teleporter targets. Every answer must stay in
// its range and every walk must end.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/runtime/creatures/tk2_runtime_creature_think.h"
#include "tk2/runtime/tk2_runtime_missile_moves.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// Reading past the end gives 0 instead of failing, so a short input still describes a whole world;
// loops that should stop with the input ask more().
struct Reader {
    const uint8_t *data;
    size_t size, at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool more() const { return at < size; }
};

// links and squares run in parallel: squares[i] is where links[i] was first placed. The reader is
// shared, so a second call goes on with the bytes the first one left.
void exercise(Tk2RecordPoolSet *pool, Tk2Dungeon *d, Reader &in, const std::vector<uint16_t> &links,
              const std::vector<std::pair<int, int>> &squares) {
    const int w = d->width[0], h = d->height[0];
    auto q = std::make_unique<Tk2TimerQueue>();
    tk2_v1_source_timer_queue_init(q.get());
    Tk2CreatureThinkContext c{};
    c.runtime = &g_tk2_runtime;
    c.dungeon = d;
    c.timers = q.get();
    c.party_present = 1;
    c.party_x = in.next() % w;
    c.party_y = in.next() % h;
    c.path_result = -1;
    // The links also hold coins and missiles, so the creature code is given records of other kinds
    // too.
    for (size_t i = 0; i < links.size() && i < 6; ++i) {
        c.link = links[i];
        c.x = squares[i].first;
        c.y = squares[i].second;
        Tk2CaiiSlot slot{};
        slot.facing = in.next() & 3;
        int32_t dir = -1, length = -1;
        // Cleared for each record, so that a path found for the previous one cannot pass for this
        // one's. dir and length start at -1 for a like reason: a found path that leaves them
        // unwritten aborts.
        c.path_result = -1;
        const int found = tk2_runtime_ccm_go_there(&c, &slot, 4 + (in.next() & 1), c.x, c.y, &dir, &length);
        if (found != 0 && found != 1) std::abort();
        if (c.path_result == TK2_PATH_FOUND && (dir < 0 || dir > 3 || length < 0 || length >= 1024))
            std::abort();
        const int32_t walked = tk2_runtime_ccm_proceed_walking(&c, 1 + (in.next() % 9), &slot, 10);
        if (walked != 0 && walked != -2) std::abort();
        // -7 lies outside every map, so a search that reports success without writing the square
        // fails the range check.
        int32_t fx = -7, fy = -7;
        if (tk2_runtime_find_creature_tile(pool, d, 0, links[i], &fx, &fy) &&
            (fx < 0 || fy < 0 || fx >= w || fy >= h))
            std::abort();
        if (q->count > TK2_TIMER_QUEUE_SLOTS) std::abort();
    }
    for (int x = 0; x < w; x += 3)
        for (int y = 0; y < h; y += 3) {
            const int p = tk2_runtime_source_path_passable(&c, x, y);
            if (p != 0 && p != 1) std::abort();
            int32_t m = 0, tx = 0, ty = 0;
            uint16_t out = 0;
            // The link is made up, not taken from the placed records: database 14 in bits 10 to 13
            // and x as the index, so x = 3 gives 0x3803, whether or not such a record exists.
            const int t = tk2_runtime_missile_resolve_teleporter(pool, d, 0, x, y, (uint16_t)(14 << 10 | x), &m,
                                                                 &tx, &ty, &out);
            if (t < -1 || t > 1 || (t == 1 && (m < 0 || tx < 0 || ty < 0))) std::abort();
        }
    for (int move = 0; move < 6 && in.more() && !links.empty(); ++move) {
        const uint16_t link = links[in.next() % links.size()];
        const int sx = in.next() % w, sy = in.next() % h, dx = in.next() % w, dy = in.next() % h;
        // The source square comes from the input, so the record need not lie there. The second
        // call goes the opposite way with the link in both halves of its 32-bit argument.
        const int a = tk2_runtime_missile_move_pool_between_tiles(pool, d, 0, sx, sy, 0, dx, dy, link);
        const int b = tk2_runtime_missile_move_between_tiles(pool, d, 0, dx, dy, 0, sx, sy,
                                                             (uint32_t)link << 16 | link);
        if ((a != 0 && a != 1) || (b != 0 && b != 1)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    Reader in{data, size};
    const int w = 1 + in.next() % 32, h = 1 + in.next() % 32;
    gktest::Tk2DungeonWriter writer;
    gktest::Tk2MapSpec spec;
    spec.width = w;
    spec.height = h;
    writer.add_map(spec);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            // The top three bits are the square's type and the low four its flags; bit 4 is
            // dropped. 0xB7 gives 5 and 7, and a square beyond the input gets 1 and 0.
            const uint8_t t = in.more() ? in.next() : 0x20;
            writer.set_square(0, x, y, (uint8_t)(t >> 5), (uint8_t)(t & 15));
        }
    writer.set_party(0, 0, 0);
    std::vector<uint16_t> links;
    std::vector<std::pair<int, int>> squares;
    const int records = in.next() % 24;
    for (int i = 0; i < records; ++i) {
        // One byte serves several choices: 0x44 is a creature (low bits 0) with 17 in its second
        // word's low byte, placed with 1 as the last argument (bit 6).
        const uint8_t kind = in.next();
        const int x = in.next() % w, y = in.next() % h;
        uint16_t link = 0;
        switch (kind & 3) {
        case 0: link = writer.add_record(4, {0xFFFE, (uint16_t)(255 << 8 | (kind >> 2)), 10}); break;
        case 1: link = writer.add_record(10, {0}); break;
        case 2: link = writer.add_record(14, {0, 0, 0}); break;
        default: link = writer.add_record_bytes(1, {(uint8_t)(x ^ kind), (uint8_t)y, 0, 0}); break;
        }
        const uint16_t placed = writer.place(link, 0, x, y, (kind >> 6) & 1);
        // Teleporters stay on their squares but out of links, so they are never walked, moved or
        // relinked.
        if ((kind & 3) != 3) {
            links.push_back(placed);
            squares.emplace_back(x, y);
        }
    }
    gktest::Tk2Loaded loaded(writer.bytes(gktest::Tk2DungeonLayout::Plain));
    if (!loaded.ok) return 0;
    Tk2RecordPoolSet pool{};
    if (tk2_v1_record_pool_set_init_from_dungeon(&pool, loaded.get()) != 1) return 0;
    // Seeded from the input so that random draws start from the same point when an input is
    // replayed.
    g_tk2_runtime.random_seed = data[0];
    exercise(&pool, loaded.get(), in, links, squares);
    // Chains broken or looping in the record database.
    for (int i = 0; i < 4 && in.more() && !links.empty(); ++i) {
        // Both picks may name the same record, which then links to itself; two records may
        // likewise come to point at each other.
        uint8_t *r = tk2_v1_record_pool_address_mut(&pool, links[in.next() % links.size()]);
        if (r) tk2_v1_record_pool_write_word(&pool, r, links[in.next() % links.size()]);
    }
    // Runs even when no input is left: the reader then gives zeros and the missile moves are
    // skipped, but the walks and the square sweep still meet the changed chains.
    exercise(&pool, loaded.get(), in, links, squares);
    tk2_v1_record_pool_set_free(&pool);
    return 0;
}
