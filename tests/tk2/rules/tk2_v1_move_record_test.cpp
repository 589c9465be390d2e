/*
 * Builds small dungeons in memory, applies record moves, actuator rotations and record queries to
 * them, and reads the squares' chains back to check the outcome. World writes a two-map dungeon,
 * loads it and keeps the links the writer handed out; chain turns a square into a list of such
 * links. A link holds the cell in its top two bits and the record type in the four bits below.
 * Moves and rotations change the loaded dungeon in place, so expectations depend on the calls made
 * before them.
 */
#include "tk2/rules/tk2_v1_move_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"

namespace {

// Follows next links from the square's first one until a negative answer or a value of 0xFFFE or
// above. The cap of 100 ends the walk on a chain that loops, so a broken list fails a comparison
// instead of hanging the test. Links keep their cell bits.
std::vector<uint16_t> chain(const Tk2Dungeon *d, int map, int x, int y) {
    std::vector<uint16_t> out;
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    while (link >= 0 && link < 0xFFFE && out.size() < 100) {
        out.push_back((uint16_t)link);
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    }
    return out;
}

// Map 1 of two: (1, 1) holds a sword and a cloak; (2, 1) actuators A, B, C
// of cell 1 between a text X and a weapon Y: A X B Y C.
struct World {
    gktest::Tk2DungeonWriter w;
    uint16_t sword = 0, cloak = 0, a = 0, x = 0, b = 0, y = 0, c = 0, visible = 0;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    World() {
        for (int m = 0; m < 2; ++m) {
            gktest::Tk2MapSpec spec;
            spec.width = 4;
            spec.height = 3;
            w.add_map(spec);
            for (int i = 1; i < 4; ++i) w.set_square(m, i, 1, 1);
        }
        w.set_party(1, 1, 0);
        sword = w.place(w.add_record(5, {1}), 1, 1, 1);
        cloak = w.place(w.add_record(6, {2}), 1, 1, 1, 3);
        // The order of these five place calls is the chain order on (2, 1) that the rotation test
        // relies on. A's second word, 0x3000, has 3 in its top four bits, which the wall
        // decoration query passes on; B has 0 there.
        a = w.place(w.add_record(3, {1, 0x3000, 0}), 1, 2, 1, 1);
        x = w.place(w.add_record(2, {0x0000}), 1, 2, 1, 1);
        b = w.place(w.add_record(3, {2, 0, 0}), 1, 2, 1, 1);
        y = w.place(w.add_record(5, {3}), 1, 2, 1, 1);
        c = w.place(w.add_record(3, {3, 0, 0}), 1, 2, 1, 1);
        visible = w.add_record(2, {0x00AB});  // kind 1, bits 3-10: 0x15, visible
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
    }
    Tk2Dungeon *d() const { return loaded->get(); }
};

}  // namespace

TEST(Tk2MoveRecord, MovesBetweenSquares) {
    // In packed the upper half is the map and the low two bits the new cell: 1 << 16 | 2 is map 1,
    // cell 2. A negative from_x or to_x means no square on that side, so the move only appends or
    // only cuts.
    struct Case {
        const char *name;
        int from_x, to_x, packed;
        int same, cut, appended;
        std::vector<int> left, right;  // 0 sword, 1 cloak on (1,1) and (3,1) after
    } cases[] = {
        {"onto its own square", 1, 1, 1 << 16, 1, 0, 0, {0, 1}, {}},
        {"off the map's squares only", 1, -1, 1 << 16, 0, 1, 0, {1}, {}},
        {"to the next square", 1, 3, 1 << 16 | 2, 0, 1, 1, {1}, {0}},
        {"appended only", -1, 3, 1 << 16 | 0x8000, 0, 0, 1, {0, 1}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Moves rewrite the chains, so each case starts from a dungeon of its own.
        World world;
        ASSERT_TRUE(world.loaded->ok);
        Tk2MoveResult r;
        if (c.from_x < 0) {  // a record standing nowhere, as a new one does
            // Takes the sword off (1, 1) first, leaving the cloak there; otherwise the append
            // would put one record on two chains.
            tk2_v1_move_record_to(world.d(), world.sword, 1, 1, -1, 1, 1 << 16, &r);
            ASSERT_EQ(r.ok, 1);
            std::vector<uint16_t> back = chain(world.d(), 1, 1, 1);
            ASSERT_EQ(back.size(), 1u);
        }
        // A return of 1 does not mean that the record moved: the failed move at the end of this
        // test returns 1 as well, with r.failed set.
        ASSERT_EQ(
            tk2_v1_move_record_to(world.d(), world.sword, c.from_x, 1, c.to_x, 1, c.packed, &r), 1);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.same_square, c.same);
        EXPECT_EQ(r.cut, c.cut);
        EXPECT_EQ(r.appended, c.appended);
        const uint16_t items[2] = {world.sword, world.cloak};
        // Turns links into the 0 and 1 used by the case table. The mask drops the cell bits, since
        // a move may give the sword a new cell and it must still be recognised.
        auto keys = [&](const std::vector<uint16_t> &links) {
            std::vector<int> out;
            for (uint16_t l : links)
                for (int i = 0; i < 2; ++i)
                    if ((l & 0x3FFF) == (items[i] & 0x3FFF)) out.push_back(i);
            return out;
        };
        if (c.from_x >= 0) {
            EXPECT_EQ(keys(chain(world.d(), 1, 1, 1)), c.left);
        }
        EXPECT_EQ(keys(chain(world.d(), 1, 3, 1)), c.right);
        EXPECT_TRUE(chain(world.d(), 0, 1, 1).empty());  // map 0 untouched
    }
    World world;
    Tk2MoveResult r;
    ASSERT_EQ(tk2_v1_move_record_to(world.d(), world.sword, 1, 1, 3, 1, 1 << 16 | 2, &r), 1);
    EXPECT_EQ(chain(world.d(), 1, 3, 1)[0] >> 14, 2);  // the new cell
    // Record -1 counts as handled: the answer is 1 with no_record set, and same_square too because
    // both positions are (1, 1).
    EXPECT_EQ(tk2_v1_move_record_to(world.d(), -1, 1, 1, 1, 1, 0, &r), 1);
    EXPECT_EQ(r.no_record, 1);
    EXPECT_EQ(r.same_square, 1);
    EXPECT_EQ(tk2_v1_move_record_to(world.d(), world.sword, 1, 1, 2, 1, 1 << 16, nullptr), 0);
    // The sword is no longer on (1, 1): the cut fails and nothing is appended.
    ASSERT_EQ(tk2_v1_move_record_to(world.d(), world.sword, 1, 1, 2, 1, 1 << 16, &r), 1);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.appended, 0);
}

namespace {
// The rotation's list over the dungeon's own chains of map 1.
struct DungeonList {
    Tk2Dungeon *d;
    // Counts the next-link writes let through. list_set_next refuses once this reaches
    // refuse_writes_after, so a 0 there refuses the very first one; writes of a square's first
    // link are not counted.
    int writes = 0;
    int refuse_writes_after = -1;  // -1 never
};
// A negative answer from the dungeon becomes the end mark 0xFFFE; list_next does the same for the
// links after the first.
int list_tile(void *c, int x, int y) {
    const int link = tk2_v1_dungeon_get_first_thing(static_cast<DungeonList *>(c)->d, 1, x, y);
    return link < 0 ? 0xFFFE : link;
}
int list_next(void *c, int link) {
    const int next = tk2_v1_dungeon_get_next_thing(static_cast<DungeonList *>(c)->d, (uint16_t)link);
    return next < 0 ? 0xFFFE : next;
}
// The next link is the first word of a record, so overwriting that word relinks the chain. Gives 0
// without writing when refused or when the link has no record, else 1.
int list_set_next(void *c, int link, int next) {
    DungeonList &l = *static_cast<DungeonList *>(c);
    if (l.refuse_writes_after >= 0 && l.writes >= l.refuse_writes_after) return 0;
    ++l.writes;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(l.d, (uint16_t)link, nullptr, nullptr, nullptr);
    if (!r) return 0;
    tk2_v1_dungeon_write_record_u16(l.d, r, (uint16_t)next);
    return 1;
}
// The dungeon's setter reports success as 0 and this callback as 1, hence the comparison.
int list_set_tile(void *c, int x, int y, int link) {
    return tk2_v1_dungeon_set_first_thing(static_cast<DungeonList *>(c)->d, 1, x, y, (uint16_t)link) == 0;
}
const Tk2ActuatorListCallbacks kDungeonList{list_tile, list_next, list_set_next, list_set_tile};
}  // namespace

TEST(Tk2MoveRecord, RotatingTheActuatorsOfACell) {
    World world;
    DungeonList list{world.d()};
    // The last actuator of the cell goes in front of the first, while the text and the weapon keep
    // their order among the rest: A X B Y C becomes C A X B Y.
    ASSERT_EQ(tk2_v1_rotate_actuator_list(2, 1, 1, &kDungeonList, &list), 1);
    const std::vector<uint16_t> want = {world.c, world.a, world.x, world.b, world.y};
    EXPECT_EQ(chain(world.d(), 1, 2, 1), want);
    EXPECT_EQ(tk2_v1_rotate_actuator_list(2, 1, 0, &kDungeonList, &list), 0);  // none in cell 0
    EXPECT_EQ(tk2_v1_rotate_actuator_list(1, 1, 0, &kDungeonList, &list), 0);  // no actuator at all
    // A list without its writers, or whose writer refuses, rotates nothing.
    Tk2ActuatorListCallbacks partial = kDungeonList;
    partial.set_tile_link = nullptr;
    EXPECT_EQ(tk2_v1_rotate_actuator_list(2, 1, 1, &partial, &list), 0);
    EXPECT_EQ(tk2_v1_rotate_actuator_list(2, 1, 1, nullptr, &list), 0);
    // Refuses from the first write on; the chain must then still be the one the successful
    // rotation left.
    DungeonList refusing{world.d(), 0, 0};
    EXPECT_EQ(tk2_v1_rotate_actuator_list(2, 1, 1, &kDungeonList, &refusing), 0);
    EXPECT_EQ(chain(world.d(), 1, 2, 1), want);
}

namespace {
int decoration(void *, int ornament) { return ornament + 40; }
// Byte 2 is the first one after the next link. The cloak has 2 there, so an argument of 2 finds it
// and 3 finds nothing.
int takes_type_2(const uint8_t *record, int argument) { return record[2] == argument; }
}  // namespace

TEST(Tk2MoveRecord, RecordQueries) {
    World world;
    int32_t dir = 0;
    // A stands in cell 1. With 0x10 its link comes back with cell 2 and dir is set to 2; with 0
    // the link comes back unchanged.
    EXPECT_EQ(tk2_v1_rotate_record_by_teleporter(0x10, 6, world.a, &dir),
              (world.a & 0x3FFF) | 2 << 14);
    EXPECT_EQ(dir, 2);
    EXPECT_EQ(tk2_v1_rotate_record_by_teleporter(0, 6, world.a, &dir), world.a);
    EXPECT_EQ(tk2_v1_is_object_visible_text(world.d(), world.visible), 1);
    EXPECT_EQ(tk2_v1_is_object_visible_text(world.d(), world.x), 0);
    EXPECT_EQ(tk2_v1_query_cls2_of_text_record(world.d(), world.visible), 0x15);
    EXPECT_EQ(tk2_v1_query_cls2_of_text_record(world.d(), world.x), 255);
    EXPECT_EQ(tk2_v1_get_wall_tile_any_takeable_item_record(world.d(), 1, 1, 1, 3), world.cloak);
    EXPECT_EQ(tk2_v1_get_wall_tile_any_takeable_item_record(world.d(), 1, 1, 1, 2), -1);
    // This query takes no cell and passes over actuators and texts, so A X B Y C gives Y. An empty
    // square gives -2, unlike the -1 of the cell query above.
    EXPECT_EQ(tk2_v1_get_wall_tile_anyitem_record(world.d(), 1, 2, 1), world.y);
    EXPECT_EQ(tk2_v1_get_wall_tile_anyitem_record(world.d(), 1, 3, 1), -2);
    // The callback gets the 3 from A's word and returns 3 + 40 = 43. B has no ornament, which
    // gives 255.
    EXPECT_EQ(tk2_v1_get_wall_decoration_of_actuator(world.d(), world.a, decoration, nullptr), 43);
    EXPECT_EQ(tk2_v1_get_floor_decoration_of_actuator(world.d(), world.b, decoration, nullptr),
              255);
    int32_t found = 0;
    EXPECT_EQ(tk2_v1_oversee_record(world.d(), world.sword, 6, takes_type_2, 2, 0, 0, &found),
              world.cloak);
    EXPECT_EQ(tk2_v1_oversee_record(world.d(), world.sword, 6, takes_type_2, 3, 0, 0, &found), -1);
    EXPECT_EQ(found, -1);
}

// The synthetic edition's plain dungeon (whose chains are followed whole):
// every floor item moved to a neighbouring floor square and back is again on
// its own square, and the dungeon's record graph still holds.
TEST(Tk2MoveRecord, SyntheticEditionItemsThereAndBack) {
    gktest::Tk2Loaded d(gktest::tk2_edition_files().towns_dungeon);
    ASSERT_TRUE(d.ok);
    // Taken before the first move, so the last check compares against the dungeon as loaded and
    // not against a fixed answer.
    const int graph = tk2_v1_dungeon_validate_record_graph(d.get());
    int moved = 0;
    for (int m = 0; m < d->map_count; ++m)
        for (int x = 0; x + 1 < d->width[m]; ++x)
            for (int y = 0; y < d->height[m]; ++y) {
                // The neighbour is x + 1, which the loop bound keeps inside the map.
                if (!tk2_v1_dungeon_c_map_is_tile_passage(d.get(), m, x + 1, y)) continue;
                // Copied out first, because the moves below relink the chain being read.
                const std::vector<uint16_t> before = chain(d.get(), m, x, y);
                std::vector<uint16_t> items;
                // Items with a record (the edition also has entries that name none).
                for (uint16_t l : before)
                    if (((l >> 10) & 15) >= 5 && ((l >> 10) & 15) <= 10 &&
                        tk2_v1_dungeon_get_thing_record(d.get(), l, nullptr, nullptr, nullptr))
                        items.push_back(l);
                for (uint16_t l : items) {
                    Tk2MoveResult r;
                    ASSERT_EQ(
                        tk2_v1_move_record_to(d.get(), l, x, y, x + 1, y, m << 16 | 0x8000, &r), 1);
                    ASSERT_EQ(r.ok, 1) << m << " " << x << " " << y;
                    ASSERT_EQ(
                        tk2_v1_move_record_to(d.get(), l, x + 1, y, x, y, m << 16 | 0x8000, &r), 1);
                    ASSERT_EQ(r.ok, 1);
                    ++moved;
                }
                // An item returns by being appended, which can change its place in the chain, so
                // both lists are sorted. Whole links are compared: the cell bits must survive the
                // round trip too.
                std::vector<uint16_t> after = chain(d.get(), m, x, y), sorted = before;
                std::sort(after.begin(), after.end());
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(after, sorted);
            }
    // Without this the test would pass on a dungeon that offers nothing to move.
    EXPECT_GT(moved, 0);
    EXPECT_EQ(tk2_v1_dungeon_validate_record_graph(d.get()), graph);
}

namespace {
int cls1_of(void *, uint16_t link) { return 10 + ((link >> 10) & 15); }
int cls2_of(void *, uint16_t link) { return link & 0x3F; }
// Spreads the arguments over decimal places so that the result shows what was passed: 15, 3 and
// entry 7 give 15037. The type has no influence.
int lookup(void *, int c1, int c2, int type, int entry) {
    return c1 * 1000 + c2 * 10 + entry + type * 0;
}
const uint8_t kSpec[4] = {0x34, 0x12, 0, 0};
// The size is set for unknown types too; only the null return marks them.
const uint8_t *spec_of(void *, int type, int *size) {
    *size = 4;
    return type == 2 ? kSpec : nullptr;
}
}  // namespace

TEST(Tk2MoveRecord, ItemCodeAndClassTableQueries) {
    const Tk2DbspecCallbacks cb{cls1_of, cls2_of, lookup};
    EXPECT_EQ(tk2_v1_query_gdat_dbspec_word_value(5 << 10 | 3, 7, &cb, nullptr), 15 * 1000 + 37);
    EXPECT_EQ(tk2_v1_query_gdat_dbspec_word_value(0xFFFF, 7, &cb, nullptr), 0);
    // 431 and 432 lie on either side of a database boundary: type 47 of database 8, then type 0 of
    // database 4. 511 belongs to no database.
    struct Spec {
        int spec, database, type;
    } specs[] = {{431, 8, 47}, {432, 4, 0}, {508, 7, 0}, {511, -1, 0}, {300, 10, 44}};
    // Each entry is its index plus 100, so an answer tells which byte was read. Database n is
    // looked up at 8 + n: database 8 gives 116, and the missing database of 511 lands on the last
    // entry, 8 + 15, giving 123.
    uint8_t table[24];
    for (int i = 0; i < 24; ++i) table[i] = (uint8_t)(100 + i);
    for (const Spec &s : specs) {
        EXPECT_EQ(tk2_v1_get_itemdb_of_itemspec_actuator(s.spec), s.database) << s.spec;
        EXPECT_EQ(tk2_v1_get_itemtype_of_itemspec_actuator(s.spec), s.type) << s.spec;
        EXPECT_EQ(tk2_v1_query_itemdb_from_distinctive_itemtype(s.spec, table),
                  108 + (s.database < 0 ? 15 : s.database));
    }
    EXPECT_EQ(tk2_v1_query_itemdb_from_distinctive_itemtype(431, nullptr), 255);
    EXPECT_EQ(tk2_v1_query_cls1_from_record(9 << 10, table), 117);
    EXPECT_EQ(tk2_v1_query_cls1_from_record(0xFFFF, table), 255);

    // The creature AI record behind a dungeon record of type 2 (the text X is
    // no creature).
    gktest::Tk2DungeonWriter w;
    gktest::Tk2MapSpec spec;
    w.add_map(spec);
    w.set_square(0, 0, 0, 1);
    // The two creatures differ in one byte, 2 against 3. spec_of knows type 2 alone, so the second
    // one gets flags of 0.
    const uint16_t creature = w.place(w.add_record_bytes(4, {0xFE, 0xFF, 2, 255}), 0, 0, 0);
    const uint16_t other = w.place(w.add_record_bytes(4, {0xFE, 0xFF, 3, 255}), 0, 0, 0);
    gktest::Tk2Loaded d(w.bytes(gktest::Tk2DungeonLayout::Plain));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(tk2_v1_query_creature_ai_spec_flags(d.get(), creature, spec_of, nullptr), 0x1234);
    EXPECT_EQ(tk2_v1_query_creature_ai_spec_flags(d.get(), other, spec_of, nullptr), 0);
    EXPECT_EQ(tk2_v1_query_creature_ai_spec_from_record(d.get(), 2 << 10, spec_of, nullptr),
              nullptr);
}
