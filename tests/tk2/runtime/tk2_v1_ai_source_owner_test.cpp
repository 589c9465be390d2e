/*
 * Builds small graphics files and dungeons in memory and checks the owner made from them, which
 * answers two questions: which AI row a creature type uses, and which type a creature record has.
 * Types reach a row through the graphics data, records give their type from the dungeon or from a
 * decoded record pool, and one check value stands for the source. The tests also cover deep
 * cloning, repeated freeing and refused input.
 */
#include "tk2/runtime/tk2_v1_ai_source_owner.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"

using gktest::Tk2GraphicsWriter;

namespace {

// Keeps its own copy of the bytes, because the tests also pass a temporary vector that is gone
// once the constructor returns.
struct Loader {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Loader(const std::vector<uint8_t> &b) : bytes(b) {
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Loader() { tk2_v1_asset_loader_free(&l); }
};

std::vector<uint8_t> graphics() {
    Tk2GraphicsWriter g(5, false);
    g.add_word(15, 7, 5, 30);  // base row 30
    g.add_word(15, 8, 5, 63);  // unmapped here
    g.add_word(15, 9, 5, 40);  // row 40 from the graphics data
    // The third argument is a byte offset in the row: 4 is where the test reads the hit points, 1
    // here. Of 0x1277 at offset 8 the test expects the low byte, 0x77.
    g.add_word(25, 40, 4, 1);
    g.add_word(25, 40, 8, 0x1277);
    return g.bytes();
}

// Five creature records of types 7, 8, 9, 7, 200 on one map.
std::vector<uint8_t> dungeon() {
    gktest::Tk2DungeonWriter w;
    gktest::Tk2MapSpec spec;
    spec.width = 8;
    spec.height = 8;
    w.add_map(spec);
    for (int x = 1; x < 7; ++x) w.set_square(0, x, 1, 1);
    w.set_party(1, 1, 0);
    const uint8_t types[5] = {7, 8, 9, 7, 200};
    for (int i = 0; i < 5; ++i)
        w.place(w.add_record_bytes(4, {0xFE, 0xFF, types[i], 255, 10, 0}), 0, 1 + i, 1);
    return w.bytes(gktest::Tk2DungeonLayout::Plain);
}

}  // namespace

TEST(Tk2AiSourceOwner, BuildsFromTheDungeonAndAnswersPerTypeAndRecord) {
    Loader g(graphics());
    gktest::Tk2Loaded d(dungeon());
    ASSERT_TRUE(d.ok);
    Tk2AiSourceOwner o;
    ASSERT_EQ(tk2_v1_caii_source_owner_init(&o, &g.l, d.get()), 1);
    EXPECT_EQ(o.count, 5);
    EXPECT_EQ(o.rows_loaded, 63);
    EXPECT_EQ(o.types_mapped, 255);  // all but type 8
    EXPECT_NE(o.check, 0u);
    const Tk2AiDefinition *row = nullptr;
    struct Case {
        int type, answer, hit_points;
    } cases[] = {{7, 1, 2200}, {8, 0, -1}, {9, 1, 1}, {0, 1, 700}, {256, 0, -1}, {-1, 0, -1}};
    // The rows share one pointer, so type 8, asked right after type 7, shows that a failed lookup
    // clears it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(tk2_v1_caii_source_owner_ai_spec_def(&o, c.type, &row), c.answer);
        if (c.answer) {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(gk_le16(row->bytes + 4), c.hit_points);
        } else {
            EXPECT_EQ(row, nullptr);
        }
    }
    ASSERT_EQ(tk2_v1_caii_source_owner_ai_spec_def(&o, 9, &row), 1);
    EXPECT_EQ(row->bytes[8], 0x77);
    uint8_t type = 0xAA;
    EXPECT_EQ(tk2_v1_caii_source_owner_db4_type(&o, 4, &type), 1);
    EXPECT_EQ(type, 200);
    EXPECT_EQ(tk2_v1_caii_source_owner_db4_type(&o, 5, &type), 0);
    // type held 200 from the call before, so the 0 was written by the refused lookup.
    EXPECT_EQ(type, 0);

    // The clone is deep and carries the same check value; a change of one
    // record's type changes the value.
    Tk2AiSourceOwner c;
    ASSERT_EQ(tk2_v1_caii_source_owner_clone(&c, &o), 1);
    EXPECT_EQ(c.check, o.check);
    EXPECT_NE(c.record_type, o.record_type);
    // Freeing the source first shows that the clone does not lean on its memory.
    tk2_v1_caii_source_owner_free(&o);
    EXPECT_EQ(tk2_v1_caii_source_owner_db4_type(&c, 2, &type), 1);
    EXPECT_EQ(type, 9);
    // The link packs the database above bit 10 and the index below: 4 << 10 | 2 is record 2 of
    // database 4, whose type goes from 9 to 10.
    tk2_v1_dungeon_get_thing_record(d.get(), 4 << 10 | 2, nullptr, nullptr, nullptr)[4] = 10;
    ASSERT_EQ(tk2_v1_caii_source_owner_init(&o, &g.l, d.get()), 1);
    EXPECT_NE(o.check, c.check);
    tk2_v1_caii_source_owner_free(&o);
    tk2_v1_caii_source_owner_free(&o);  // twice is harmless
    tk2_v1_caii_source_owner_free(&c);
    // A freed owner is no longer valid as a source for a clone.
    EXPECT_EQ(tk2_v1_caii_source_owner_clone(&c, &o), 0);
}

TEST(Tk2AiSourceOwner, Refusals) {
    Loader g(graphics());
    Tk2GdatLoader closed{};
    gktest::Tk2Loaded d(dungeon());
    // A dungeon without creatures.
    gktest::Tk2DungeonWriter w;
    gktest::Tk2MapSpec spec;
    spec.width = 4;
    spec.height = 4;
    w.add_map(spec);
    w.set_square(0, 1, 1, 1);
    w.set_party(1, 1, 0);
    gktest::Tk2Loaded empty(w.bytes(gktest::Tk2DungeonLayout::Plain));
    ASSERT_TRUE(empty.ok);
    Tk2AiSourceOwner o;
    EXPECT_EQ(tk2_v1_caii_source_owner_init(&o, &g.l, empty.get()), 0);
    EXPECT_EQ(o.valid, 0);
    EXPECT_EQ(tk2_v1_caii_source_owner_init(&o, &closed, d.get()), 0);
    EXPECT_EQ(tk2_v1_caii_source_owner_init(&o, &g.l, nullptr), 0);
    EXPECT_EQ(o.record_type, nullptr);

    // Decoded records: 4-byte records, none, or too many are refused.
    std::vector<uint8_t> records(16 * 3, 0);
    records[4] = 7;
    records[16 + 4] = 9;
    records[32 + 4] = 8;
    struct Case {
        const char *name;
        int size, count, answer;
    } cases[] = {{"three", 16, 3, 1},
                 {"4-byte records", 4, 3, 0},
                 {"none", 16, 0, 0},
                 {"too many", 16, 65536, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2CreatureDatabase db{records.data(), c.size, c.count};
        EXPECT_EQ(tk2_v1_caii_source_owner_init_from_record_pool(&o, &g.l, &db), c.answer);
        EXPECT_EQ(o.valid, c.answer);
        tk2_v1_caii_source_owner_free(&o);
    }
}

// The synthetic edition's dungeon and graphics: a source with a check value
// its clone shares.
TEST(Tk2AiSourceOwner, SyntheticEdition) {
    const auto &f = gktest::tk2_edition_files();
    Loader g(f.dos_graphics);
    gktest::Tk2Loaded d(f.dos_dungeon);
    ASSERT_TRUE(d.ok);
    Tk2AiSourceOwner o, c;
    ASSERT_EQ(tk2_v1_caii_source_owner_init(&o, &g.l, d.get()), 1);
    // Creature records come in two counts, and the owner must cover both.
    EXPECT_EQ(o.count, d->record_count[4] + d->ext_count[4]);
    EXPECT_NE(o.check, 0u);
    ASSERT_EQ(tk2_v1_caii_source_owner_clone(&c, &o), 1);
    EXPECT_EQ(c.check, o.check);
    tk2_v1_caii_source_owner_free(&o);
    tk2_v1_caii_source_owner_free(&c);
}
