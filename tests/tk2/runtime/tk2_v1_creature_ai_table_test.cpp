/*
 * Checks how creature types are mapped to AI rows after a reset, from graphics data written word
 * by word, and from a synthetic edition. The row table is shared global state, so a load in one
 * test would be seen by the next; the fixture opens a loader over its own bytes and puts the table
 * back when it goes. A lookup by type finds nothing after a reset. A load that succeeds answers
 * 256, and types without words of their own then use row 0.
 */
#include "tk2/runtime/tk2_v1_creature_ai_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_synthetic_edition.h"

using gktest::Tk2GraphicsWriter;

namespace {

// The bytes are copied first and outlive the loader opened over them, because members are
// destroyed after the destructor body has run. The table is reset there too, even when an
// assertion ends the test early.
struct Loaded {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Loaded(const std::vector<uint8_t> &b) : bytes(b) {
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Loaded() {
        tk2_v1_asset_loader_free(&l);
        tk2_v1_creature_reset_ai_table();
    }
};

}  // namespace

TEST(Tk2CreatureAiTable, ResetKeepsBaseRowsButMapsNoType) {
    tk2_v1_creature_reset_ai_table();
    for (int t : {0, 1, 63, 255}) {
        // The pointer starts on a real row, so the null check below shows that the failed lookup
        // cleared it.
        const Tk2AiDefinition *r = &tk2_v1_table_1d296c[0];
        EXPECT_EQ(tk2_v1_creature_ai_spec_def(t, &r), 0);
        EXPECT_EQ(r, nullptr);
    }
    EXPECT_EQ(gk_le16(tk2_v1_table_1d296c[30].bytes + 4), 2200);
    EXPECT_EQ(tk2_v1_table_1d296c[5].bytes[0] & 1, 1);  // a neutral static row
    EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(nullptr), -1);
    Tk2GdatLoader closed{};
    EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&closed), -1);
}

TEST(Tk2CreatureAiTable, LoadsRowsAndWordsFromGraphicsData) {
    Tk2GraphicsWriter g(5, false);
    g.add_word(15, 7, 5, 30);  // type 7 on base row 30
    g.add_word(15, 7, 1, 12);  // class 12
    g.add_word(15, 8, 5, 63);  // no such row: row 0
    g.add_word(15, 9, 5, 40);  // row 40 from the graphics data
    g.add_word(25, 40, 4, 1);
    g.add_word(25, 40, 8, 0x1234);  // the low byte only
    g.add_word(25, 40, 14, 0x08);   // ranged only
    g.add_word(15, 200, 5, 23);     // a type above 63: melee row 23
    g.add_word(15, 11, 5, 31);
    g.add_word(25, 31, 4, 0);  // word 4 zero: base row 31 stays
    g.add_word(25, 31, 8, 99);
    g.add_word(15, 7, 12, 0x0105);
    Loaded f(g.bytes());
    ASSERT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&f.l), 256);
    int16_t row = -1, v = 0;
    uint16_t w = 0;
    // Type 9 takes its defence from word 8 of row 40, where 0x1234 is cut to 0x34. Type 11 still
    // shows 120 and not the 99 written for row 31, since word 4 decides whether a row is taken
    // over at all.
    struct Case {
        int type, row, defence;
    } cases[] = {{7, 30, 170},  {8, 0, 255},    {9, 40, 0x34},
                 {11, 31, 120}, {200, 23, 200}, {100, 0, 255}};
    for (const Case &c : cases) {
        ASSERT_EQ(tk2_v1_creature_ai_row(c.type, &row), 1) << c.type;
        EXPECT_EQ(row, c.row) << c.type;
        ASSERT_EQ(tk2_v1_creature_ai_defense(c.type, &v), 1);
        EXPECT_EQ(v, c.defence) << c.type;
    }
    EXPECT_EQ(tk2_v1_creature_ai_base_hp(9, &v), 1);
    EXPECT_EQ(v, 1);  // byte 4 is word 4 itself; the base row's 500 is gone
    EXPECT_EQ(tk2_v1_creature_gdat_word1(7, &w), 1);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(tk2_v1_creature_gdat_word1(8, &w), 0);
    EXPECT_EQ(tk2_v1_creature_drop_slots_loaded(7), 1);
    EXPECT_EQ(tk2_v1_creature_drop_slot_word(7, 2), 0x0105);
    EXPECT_EQ(tk2_v1_creature_drop_slot_word(7, 11), 0);
    EXPECT_EQ(tk2_v1_creature_ai_spec(256), nullptr);

    // Row 40 is ranged only and reaches from distance 0 to 6, while melee row 23 reaches 1 but not
    // 2. A negative distance is refused even for type 7, which attacks at 6.
    struct Attack {
        int type, distance, attacks;
    } attacks[] = {{200, 1, 1}, {200, 2, 0}, {9, 6, 1},  {9, 7, 0},
                   {9, 0, 1},   {8, 1, 0},   {7, -1, 0}, {7, 6, 1}};
    for (const Attack &a : attacks)
        EXPECT_EQ(tk2_v1_creature_attacks_party(a.type, a.distance), a.attacks)
            << a.type << " at " << a.distance;
    EXPECT_EQ(tk2_v1_creature_resolves_spell(9, 0x0008), 1);
    EXPECT_EQ(tk2_v1_creature_resolves_spell(9, 0x0001), 0);  // melee is no spell kind
    EXPECT_EQ(tk2_v1_creature_resolves_spell(200, 0x0010), 0);
}

TEST(Tk2CreatureAiTable, GraphicsWithoutCreatureWordsMapEveryTypeToRowZero) {
    Tk2GraphicsWriter g(5, false);
    g.add_word(14, 1, 11, 15);
    Loaded f(g.bytes());
    ASSERT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&f.l), 256);
    for (int t = 0; t < 256; ++t) {
        // Starting at -1 tells a written row 0 from an output left alone.
        int16_t row = -1;
        ASSERT_EQ(tk2_v1_creature_ai_row(t, &row), 1);
        ASSERT_EQ(row, 0);
    }
    uint16_t flags = 0;
    EXPECT_EQ(tk2_v1_creature_ai_spec_flags(77, &flags), 1);
    EXPECT_EQ(flags, 0x0045);
}

TEST(Tk2CreatureAiTable, SyntheticEditionLoads) {
    Loaded f(gktest::tk2_edition_files().dos_graphics);
    EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&f.l), 256);
}

TEST(Tk2CreatureAiTable, DoorPercentages) {
    // The percentage does not run in step with the state number: 4 and 6 give 0 but 5 gives 100,
    // and so does -1.
    const int states[][2] = {{2, 50}, {5, 100}, {6, 0}, {-1, 100}, {0, 100}, {4, 0}};
    for (const auto &s : states)
        EXPECT_EQ(tk2_v1_creature_door_open_pct_from_state(s[0]), s[1]) << s[0];
}
