// The tables of what a candidate's current map needs from the graphics
// data: the fixed prelude, the scan of the map's records and their effects,
// on small dungeons built here.
#include "tk2/world/tk2_v1_local_dyn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"

using gktest::Tk2TestCandidate;

namespace {

std::vector<uint8_t> graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, 2, 5, 23);  // creature type 2 moves (AI row 23)
    return g.bytes();
}

// Two 6 x 6 maps of floors with walls on column 0, each holding an item,
// map 1 also a creature; `add` places the records of the case.
std::vector<uint8_t> dungeon(const std::function<void(gktest::Tk2DungeonWriter &)> &add) {
    gktest::Tk2DungeonWriter w;
    for (int m = 0; m < 2; ++m) {
        w.add_map({.width = 6, .height = 6});
        for (int x = 1; x < 6; ++x)
            for (int y = 0; y < 6; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
        // Every map holds at least one record.
        w.place(w.add_record(5, {0x0008}), m, 4, 4);
    }
    // The AI source wants a creature; it stands on map 1.
    w.place(w.add_record(4, {0xFFFE, 0xFF02, 0, 0xFFFF, 0, 0, 0}), 1, 1, 1);
    // The case's records come after the shared ones. An empty function, which dungeon(nullptr)
    // passes, adds nothing.
    if (add) add(w);
    w.set_party(2, 2, 0);
    return w.bytes(gktest::Tk2DungeonLayout::Plain);
}

// A decoration text of a kind and number.
uint16_t decoration(gktest::Tk2DungeonWriter &w, int kind, int number) {
    // The number starts at bit 3 and the kind at bit 11, so a number above 255 would run into the
    // kind. Kind 19 with number 7 gives 0x9800 | 0x38 | 2 = 0x983A.
    return w.add_record(2, {(uint16_t)(kind << 11 | number << 3 | 2)});
}

uint16_t actuator(gktest::Tk2DungeonWriter &w, int kind, int number) {
    // The kind fills the low seven bits and the number starts at bit 7: kind 0x2E with number 7
    // gives 0x2E | 0x380 = 0x3AE. A kind of 128 or more would change the number.
    return w.add_record(3, {(uint16_t)(kind | number << 7), 0, 0});
}

// The scan owns a list that the destructor frees, so a Tables must not be copied whole; the last
// test copies only the prelude. The members start zeroed because the destructor runs however far
// build() got.
struct Tables {
    Tk2LocalDynPrelude prelude{};
    Tk2LocalDynMapScan scan{};
    Tk2LocalDynRecordEffects effects{};
    int built = 0;  // how many of the three were built
    ~Tables() { tk2_v1_game_load_local_dyn_map_scan_free(&scan); }
};

// The effects come last because they take both earlier tables. The first refusal ends the run, so
// `built` also says which step refused: 2 means that prelude and scan stand and the effects do
// not.
void build(Tk2GameLoadCandidate *c, Tables *t) {
    if (!tk2_v1_game_load_local_dyn_prelude_init(&t->prelude, c)) return;
    ++t->built;
    if (!tk2_v1_game_load_local_dyn_map_scan_init(&t->scan, c)) return;
    ++t->built;
    if (tk2_v1_game_load_local_dyn_record_effects_init(&t->effects, c, &t->prelude, &t->scan))
        ++t->built;
}

}  // namespace

TEST(Tk2LocalDyn, Prelude) {
    Tk2TestCandidate c(dungeon(nullptr), graphics(), 0, 2, 2);
    ASSERT_TRUE(c.ok);
    auto p = std::make_unique<Tk2LocalDynPrelude>();
    // Maps 0 to 63 and one to four champions are accepted, and the rows just outside those ranges
    // are refused. Map 63 passes although the dungeon has two maps: the prelude does not compare
    // the map with the dungeon, the scan does. last_index is the map plus one, so 63 gives 0x40.
    struct Case {
        int map, champions, result, last_index, track;
    } cases[] = {{0, 1, 1, 0x01, 2}, {1, 4, 1, 0x02, 17}, {63, 1, 1, 0x40, 14},
                 {64, 1, 0, 0, 0},   {-1, 1, 0, 0, 0},   {0, 0, 0, 0, 0},
                 {0, 5, 0, 0, 0}};
    for (const Case &k : cases) {
        c->current_map = k.map;
        c->party_state.champion_count = (uint16_t)k.champions;
        // If the call refuses, `valid` must still hold this fill, which shows that a refusal does
        // not even write a 0 there.
        std::memset(p.get(), 0xA5, sizeof *p);
        const int result = tk2_v1_game_load_local_dyn_prelude_init(p.get(), c.get());
        EXPECT_EQ(result, k.result) << "map " << k.map << " champions " << k.champions;
        if (!result) {
            EXPECT_EQ(p->valid, (int32_t)0xA5A5A5A5) << "untouched, map " << k.map;
            continue;
        }
        // The marks are a fixed run of 34, with the current map's own mark last, at index 33. The
        // record effects start from the same 34.
        EXPECT_EQ(p->mark_count, 34);
        EXPECT_EQ(p->map_mark, 33);
        EXPECT_EQ(p->music_track, k.track);
        const uint8_t *last = p->marks.entries[33].key;
        EXPECT_EQ(last[0], 0x03);
        EXPECT_EQ(last[1], k.last_index) << "map " << k.map;
        EXPECT_EQ(last[2], 0x02);
        EXPECT_EQ(last[3], 0xFF);
        // The range of 31 and 32 keeps its flag's low bit only.
        EXPECT_EQ(p->marks.entries[31].flags, 1);
        EXPECT_EQ(p->marks.entries[32].key[3], 57);
        EXPECT_EQ(p->marks.entries[17].flags, 0x8000);
        EXPECT_EQ(p->check, tk2_v1_game_load_local_dyn_hash(&p->marks));
    }
    c->current_map = 0;
}

TEST(Tk2LocalDyn, Hash) {
    auto l = std::make_unique<Tk2DynLoadList>();
    EXPECT_EQ(tk2_v1_game_load_local_dyn_hash(nullptr), 0u);
    EXPECT_EQ(tk2_v1_game_load_local_dyn_hash(l.get()), 0x811C9DC5u);
    tk2_v1_mark_dyn_load(l.get(), TK2_GDAT_KEY(1, 2, 3, 4));
    const uint32_t one = tk2_v1_game_load_local_dyn_hash(l.get());
    uint32_t want = 0x811C9DC5u;
    // One mark folds in as five words, its flags (0 here) and then the four key bytes. The count
    // is not folded in, so an empty list gives the bare start value.
    for (uint32_t v : {0u, 1u, 2u, 3u, 4u}) want = gk_fnv1a32_word(want, v);
    EXPECT_EQ(one, want);
    l->entries[0].flags = 1;
    EXPECT_NE(tk2_v1_game_load_local_dyn_hash(l.get()), one);
    l->count = 401;
    EXPECT_EQ(tk2_v1_game_load_local_dyn_hash(l.get()), 0u);
}

TEST(Tk2LocalDyn, ScanListsEveryRecordOnce) {
    uint16_t text = 0;
    Tk2TestCandidate c(dungeon([&](gktest::Tk2DungeonWriter &w) {
                           text = decoration(w, 0, 5);
                           w.place(text, 0, 0, 1);
                           w.place(w.add_record(5, {0x0008}), 0, 0, 1);
                       }),
                       graphics(), 0, 2, 2);
    ASSERT_TRUE(c.ok);
    Tables t;
    build(c.get(), &t);
    ASSERT_EQ(t.built, 3);
    // The case's text and item on (0, 1) and the shared item on (4, 4) make three records on two
    // squares. The creature stands on map 1 and is not listed, since the scan reads the current
    // map only.
    EXPECT_EQ(t.scan.listed, 3);
    EXPECT_EQ(t.scan.squares_with_records, 2);
    EXPECT_EQ(t.scan.per_database[5], 2);
    EXPECT_EQ(t.scan.per_database[2], 1);
    EXPECT_EQ(t.scan.list[0].x, 0);
    EXPECT_EQ(t.scan.list[0].y, 1);
    EXPECT_EQ(t.scan.list[0].next, t.scan.list[1].link);
    EXPECT_NE(t.scan.check, 0u);
    EXPECT_EQ(tk2_v1_game_load_candidate_tile_raw(c.get(), 0, 0, 1) & 0xF0, 0x10u);
    // Column 6 is one past the 6-wide map, and map 2 below is one past the two maps. The answer
    // 0xFFFFFFFF is wider than a raw tile byte, so it cannot be taken for a tile.
    EXPECT_EQ(tk2_v1_game_load_candidate_tile_raw(c.get(), 0, 6, 0), 0xFFFFFFFFu);
    EXPECT_EQ(tk2_v1_game_load_candidate_tile_raw(c.get(), 2, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(tk2_v1_game_load_candidate_tile_raw(nullptr, 0, 0, 0), 0xFFFFFFFFu);

    // A record naming itself as the next one ends its square's walk.
    const uint16_t item = t.scan.list[2].link;
    ASSERT_EQ(t.scan.list[2].x, 4);
    // A record's first word links to the next record on its square. Writing the item's own link
    // there makes a loop that a plain walk would never leave; the scan lists the item once and
    // keeps the link in `next`.
    tk2_v1_record_pool_write_word(&c->pool, tk2_v1_record_pool_address_mut(&c->pool, item), item);
    Tk2LocalDynMapScan looped{};
    ASSERT_EQ(tk2_v1_game_load_local_dyn_map_scan_init(&looped, c.get()), 1);
    EXPECT_EQ(looped.listed, 3);
    EXPECT_EQ(looped.list[2].next, item);
    tk2_v1_game_load_local_dyn_map_scan_free(&looped);

    // A map outside the dungeon is refused and leaves no list.
    c->current_map = 2;
    Tk2LocalDynMapScan refused{};
    EXPECT_EQ(tk2_v1_game_load_local_dyn_map_scan_init(&refused, c.get()), 0);
    EXPECT_EQ(refused.list, nullptr);
    c->current_map = 0;
}

TEST(Tk2LocalDyn, RecordEffects) {
    struct Case {
        const char *what;
        std::function<void(gktest::Tk2DungeonWriter &)> add;
        // 3 when all steps pass, 2 when the effects refuse the map; the columns after it are then
        // not looked at.
        int built;
        int texts, new_wall_or_floor, new_third_class, added;
        uint8_t wall5, floor5, third7;
    } cases[] = {
        {"one wall decoration on two wall squares counts once",
         [](gktest::Tk2DungeonWriter &w) {
             // Two separate records carry number 5. Both count as texts, but the number is new
             // only once, so new_wall_or_floor is 1.
             w.place(decoration(w, 0, 5), 0, 0, 1);
             w.place(decoration(w, 0, 5), 0, 0, 2);
         },
         3, 2, 1, 0, 0, 1, 0, 0},
        {"the same number on the floor is the floor's",
         [](gktest::Tk2DungeonWriter &w) {
             w.place(decoration(w, 0, 5), 0, 0, 1);
             w.place(decoration(w, 2, 5), 0, 3, 3);
         },
         3, 2, 2, 0, 0, 1, 1, 0},
        {"third-class kinds and wall actuators",
         [](gktest::Tk2DungeonWriter &w) {
             w.place(decoration(w, 19, 7), 0, 3, 3);
             w.place(actuator(w, 0x2E, 7), 0, 0, 3);
         },
         3, 1, 0, 1, 0, 0, 0, 1},
        {"a kind past 22 does nothing",
         [](gktest::Tk2DungeonWriter &w) { w.place(decoration(w, 23, 5), 0, 0, 1); },
         3, 1, 0, 0, 0, 0, 0, 0},
        {"graphics actuators add one mark per number",
         [](gktest::Tk2DungeonWriter &w) {
             w.place(actuator(w, 0x7E, 9), 0, 3, 3);
             w.place(actuator(w, 0x7E, 9), 0, 3, 4);
             w.place(actuator(w, 0x7E, 10), 0, 3, 5);
         },
         3, 0, 0, 0, 2, 0, 0, 0},
        {"a teleporter's own actuator refuses the start map",
         [](gktest::Tk2DungeonWriter &w) {
             // The refusal needs the teleporter square: the next case puts the same actuator on a
             // plain floor, and all three tables are built.
             w.set_square(0, 3, 3, gktest::kTk2Teleporter);
             w.place(w.add_record_bytes(1, {3, 0x40, 0, 0}), 0, 3, 3);
             w.place(actuator(w, 0x27, 0), 0, 3, 3);
         },
         2, 0, 0, 0, 0, 0, 0, 0},
        {"a teleporter's actuator elsewhere does nothing",
         [](gktest::Tk2DungeonWriter &w) { w.place(actuator(w, 0x27, 0), 0, 3, 3); },
         3, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &k : cases) {
        Tk2TestCandidate c(dungeon(k.add), graphics(), 0, 2, 2);
        ASSERT_TRUE(c.ok) << k.what;
        Tables t;
        std::memset(&t.effects, 0xA5, sizeof t.effects);
        build(c.get(), &t);
        ASSERT_EQ(t.built, k.built) << k.what;
        if (k.built < 3) {
            EXPECT_EQ(t.effects.valid, (int32_t)0xA5A5A5A5) << k.what;
            continue;
        }
        const Tk2LocalDynRecordEffects &e = t.effects;
        EXPECT_EQ(e.decoration_texts, k.texts) << k.what;
        EXPECT_EQ(e.new_wall_or_floor, k.new_wall_or_floor) << k.what;
        EXPECT_EQ(e.new_third_class, k.new_third_class) << k.what;
        EXPECT_EQ(e.added_marks, k.added) << k.what;
        EXPECT_EQ(e.marks.count, 34 + k.added) << k.what;
        EXPECT_EQ(e.wall[5], k.wall5) << k.what;
        EXPECT_EQ(e.floor[5], k.floor5) << k.what;
        EXPECT_EQ(e.third_class[7], k.third7) << k.what;
        EXPECT_NE(e.check, 0u) << k.what;
    }
    // A saved game resumes on a map whose teleporter carries its own actuator.
    Tk2TestCandidate saved(dungeon([](gktest::Tk2DungeonWriter &w) {
                               w.set_square(0, 3, 3, gktest::kTk2Teleporter);
                               w.place(w.add_record_bytes(1, {3, 0x40, 0, 0}), 0, 3, 3);
                               w.place(actuator(w, 0x27, 0), 0, 3, 3);
                           }),
                           graphics(), 0, 2, 2);
    ASSERT_TRUE(saved.ok);
    // The dungeon is that of the refused case above; with this flag the actuator is counted
    // instead. It has to be set before build().
    saved.get()->from_save = 1;
    Tables t;
    build(saved.get(), &t);
    ASSERT_EQ(t.built, 3);
    EXPECT_EQ(t.effects.teleporter_actuators, 1);
    EXPECT_NE(t.effects.check, 0u);
}

TEST(Tk2LocalDyn, EffectsNeedTheirTables) {
    Tk2TestCandidate c(dungeon(nullptr), graphics(), 0, 2, 2);
    ASSERT_TRUE(c.ok);
    Tables t;
    build(c.get(), &t);
    ASSERT_EQ(t.built, 3);
    Tk2LocalDynRecordEffects e{};
    Tk2LocalDynPrelude other = t.prelude;
    // The candidate and the scan are on map 0, so a prelude of map 1 does not belong with them.
    // The copy is then made afresh, so that the next call fails for `valid` alone.
    other.map = 1;
    EXPECT_EQ(tk2_v1_game_load_local_dyn_record_effects_init(&e, c.get(), &other, &t.scan), 0);
    other = t.prelude;
    other.valid = 0;
    EXPECT_EQ(tk2_v1_game_load_local_dyn_record_effects_init(&e, c.get(), &other, &t.scan), 0);
    EXPECT_EQ(tk2_v1_game_load_local_dyn_record_effects_init(&e, c.get(), &t.prelude, nullptr), 0);
    EXPECT_EQ(e.valid, 0);
}
