// Title C's saved-game load record tools without a live caller: a whole
// record's deep copy, and the initialisation that stops at the recycler's
// boundary.
#include "tk2/unwired/tk2_unwired_load_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_resumable_save.h"
#include "support/tk2_save_builder.h"
#include "tk2/data/tk2_v1_save_masks.h"
#include "tk2/rules/tk2_v1_timer.h"

namespace {

// Every creature type is known and moves.
int any_ai(void *, int type, uint16_t *flags) {
    if (type < 0 || type > 255) return -1;
    *flags = 0;
    return 0;
}

// A save of the synthetic dungeon, with the dungeon file it was written
// from.
struct Saved {
    gktest::Tk2ResumableSave s;
    std::vector<uint8_t> payload, dungeon_bytes;
    Tk2Dungeon dungeon{};
    Saved() {
        s.ai_spec = [](int) { return false; };
        payload = s.builder().payload();
        dungeon_bytes = s.dungeon.bytes(gktest::Tk2DungeonLayout::Plain);
        EXPECT_EQ(tk2_v1_dungeon_load(&dungeon, dungeon_bytes.data(), dungeon_bytes.size()), 0);
    }
    ~Saved() { tk2_v1_dungeon_free(&dungeon); }
    int init(Tk2SaveLoadRecord *r) {
        return tk2_v1_wmsave_game_load_owner_init(r, payload.data(), payload.size(), 1, &dungeon, nullptr, any_ai,
                                                  nullptr);
    }
};

struct Square {
    int map = -1, x = -1, y = -1;
};

// The first square of the record's maps that holds a creature.
Square creature_square(const Tk2SaveLoadRecord *r) {
    const Tk2SaveDungeonReceipt &d = r->fixed.dungeon;
    for (int m = 0; m < d.map_count; ++m)
        for (int x = 0; x < d.map_width[m]; ++x)
            for (int y = 0; y < d.map_height[m]; ++y)
                if (tk2_v1_wmsave_tile_has_creature(r, m, x, y) == 1) return {m, x, y};
    return {};
}

}  // namespace

// A copy of a whole record shares nothing with it: the original freed, the
// copy still reads its squares, records, dungeon and queue.
TEST(Tk2UnwiredLoadRecord, ACopyOfTheRecordOutlivesTheOriginal) {
    Saved sw;
    auto rec = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    ASSERT_EQ(sw.init(rec.get()), 1);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_bind_dungeon_layout(rec.get(), sw.dungeon_bytes.data(),
                                                                sw.dungeon_bytes.size()),
              1);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_materialize_timer_owner(rec.get()), 1);
    const Square at = creature_square(rec.get());
    ASSERT_GE(at.map, 0) << "the dungeon has creatures";
    const std::vector<uint8_t> tiles(rec->map_owner.tiles, rec->map_owner.tiles + rec->map_owner.tile_size);
    const std::vector<uint8_t> image(rec->dungeon->image, rec->dungeon->image + rec->dungeon->size);
    const Tk2RecordPool &creatures = rec->set.pools[4];
    const std::vector<uint8_t> creature_bytes(creatures.records,
                                              creatures.records + (size_t)creatures.count * creatures.record_size);

    auto copy = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(copy.get(), 0, sizeof *copy);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_clone_runtime_underlay(copy.get(), copy.get()), 0) << "itself";
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_clone_runtime_underlay(copy.get(), rec.get()), 1);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_clone_runtime_underlay(copy.get(), rec.get()), 1) << "over a copy";
    EXPECT_NE(copy->map_owner.tiles, rec->map_owner.tiles);
    EXPECT_NE(copy->set.pools[4].records, creatures.records);
    EXPECT_NE(copy->dungeon, rec->dungeon);
    EXPECT_NE(copy->queue.entries, rec->queue.entries);
    EXPECT_EQ(copy->map_owner.layout, &copy->fixed.dungeon);
    // Freeing a copy leaves the original whole, and the other way round.
    auto other = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(other.get(), 0, sizeof *other);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_clone_runtime_underlay(other.get(), rec.get()), 1);
    tk2_v1_wmsave_game_load_owner_free(other.get());
    EXPECT_EQ(std::memcmp(rec->map_owner.tiles, tiles.data(), tiles.size()), 0);
    EXPECT_EQ(std::memcmp(rec->dungeon->image, image.data(), image.size()), 0);
    EXPECT_EQ(tk2_v1_wmsave_tile_has_creature(rec.get(), at.map, at.x, at.y), 1);
    EXPECT_EQ(rec->queue.entries[rec->queue.heap[0]].type, rec->timers[rec->heap[0]].type);
    tk2_v1_wmsave_game_load_owner_free(rec.get());

    EXPECT_EQ(tk2_v1_save_load_record_is_playable(copy.get()), 1);
    ASSERT_EQ(copy->map_owner.tile_size, tiles.size());
    EXPECT_EQ(std::memcmp(copy->map_owner.tiles, tiles.data(), tiles.size()), 0);
    ASSERT_EQ(copy->dungeon->size, image.size());
    EXPECT_EQ(std::memcmp(copy->dungeon->image, image.data(), image.size()), 0);
    const Tk2RecordPool &copied = copy->set.pools[4];
    ASSERT_EQ((size_t)copied.count * copied.record_size, creature_bytes.size());
    EXPECT_EQ(std::memcmp(copied.records, creature_bytes.data(), creature_bytes.size()), 0);
    EXPECT_EQ(tk2_v1_wmsave_tile_has_creature(copy.get(), at.map, at.x, at.y), 1);
    Tk2Timer t{};
    EXPECT_EQ(tk2_v1_timer_get_and_delete_next(&copy->queue, &t), 1);
    EXPECT_EQ(tk2_timer_tick(t), 1510u);

    // A cleared source copies nothing and leaves the target as it was.
    const auto before = std::make_unique<Tk2SaveLoadRecord>(*copy);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_clone_runtime_underlay(copy.get(), rec.get()), 0);
    EXPECT_EQ(std::memcmp(before.get(), copy.get(), sizeof *copy), 0);
    tk2_v1_wmsave_game_load_owner_free(copy.get());
}

// A restore stops where a full database would need the recycler: the
// stream asks for a second door of a save that holds one, which a
// protecting actuator before it keeps from being recycled. Only the
// initialisation to the boundary takes such a save, as a record nothing
// may play, queue or copy; a save that restores whole never stops there.
TEST(Tk2UnwiredLoadRecord, OnlyARestoreThatStopsAtTheRecyclerIsTakenThere) {
    gktest::Tk2DungeonWriter w;
    gktest::Tk2MapSpec a;
    a.width = 10;
    a.height = 8;
    w.add_map(a);
    gktest::Tk2MapSpec b;
    b.width = 6;
    b.height = 5;
    b.level = 1;
    w.add_map(b);
    for (int x = 1; x < 9; ++x)
        for (int y = 1; y < 7; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
    w.set_party(4, 1, 0);
    w.set_square(0, 2, 1, gktest::kTk2Door, 0);
    w.place(w.add_record(3, {0x0001}), 0, 2, 1);
    w.place(w.add_record(0, {0x0003}), 0, 2, 1);
    w.place(w.add_record(5, {0x0008}), 0, 6, 6);
    gktest::Tk2SaveBuilder builder;
    builder.prefix = w.save_prefix();
    builder.set_party(5, 3, 1, 0);
    // Map 0 in square order: the door square's tile bits, its actuator's
    // and its door's bits, then the emptied square (6, 6) asks for a door.
    std::vector<bool> bits = {false, false, false};
    for (int type : {3, 0}) {
        const uint8_t *mask = tk2_v1_save_record_mask_for_type(type);
        for (int i = 0; i < tk2_v1_save_record_sizes()[type]; ++i)
            for (int bit = 7; bit >= 0; --bit)
                if (mask[i] >> bit & 1) bits.push_back(false);
    }
    for (bool bit : {true, false, false, false, false, false, false}) bits.push_back(bit);  // database 0, cell 0
    builder.record_bits = bits;
    const std::vector<uint8_t> save = builder.payload();
    const std::vector<uint8_t> image = w.bytes(gktest::Tk2DungeonLayout::Plain);
    Tk2Dungeon d{};
    ASSERT_EQ(tk2_v1_dungeon_load(&d, image.data(), image.size()), 0);

    auto rec = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(rec.get(), 0, sizeof *rec);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_init(rec.get(), save.data(), save.size(), 1, &d, nullptr, any_ai, nullptr),
              0);
    ASSERT_EQ(tk2_v1_wmsave_game_load_owner_init_to_recycler_boundary(rec.get(), save.data(), save.size(), 1, &d,
                                                                      nullptr, any_ai, nullptr),
              1);
    EXPECT_EQ(rec->at_recycler_boundary, 1);
    EXPECT_EQ(rec->header_word, 1u);
    EXPECT_EQ(rec->map_owner.layout, &rec->fixed.dungeon);
    EXPECT_EQ(rec->set.records_ready, 0u);
    EXPECT_EQ(tk2_v1_save_load_record_is_playable(rec.get()), 0);
    EXPECT_EQ(rec->save_state_copied, 1) << "the fixed state decoded";
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_materialize_timer_owner(rec.get()), 0);
    auto copy = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(copy.get(), 0, sizeof *copy);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_clone_runtime_underlay(copy.get(), rec.get()), 0);
    tk2_v1_wmsave_game_load_owner_free(rec.get());
    tk2_v1_dungeon_free(&d);

    Saved whole;
    std::memset(rec.get(), 0x5A, sizeof *rec);
    EXPECT_EQ(tk2_v1_wmsave_game_load_owner_init_to_recycler_boundary(rec.get(), whole.payload.data(),
                                                                      whole.payload.size(), 1, &whole.dungeon,
                                                                      nullptr, any_ai, nullptr),
              0);
    EXPECT_EQ(rec->magic, 0u) << "a record that held nothing is left cleared";
}
