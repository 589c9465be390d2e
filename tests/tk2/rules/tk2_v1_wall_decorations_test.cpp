/*
 * Checks which decoration a wall side shows, using small dungeons built in memory. Each case
 * writes its records to square (1, 1), loads the result and passes the first thing of that square
 * to the query. The query follows the chain of texts and actuators and reports a decoration, a
 * frame and a summary. The last test covers two simple yes or no checks that need no dungeon.
 */
#include "tk2/rules/tk2_v1_wall_decorations.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"

namespace {

// One record on square (1, 1) of a one-map dungeon: a text or an
// actuator, with its cell.
struct Record {
    int db;
    // Raw words as stored in the record. A text (db 2) uses only w2.
    uint16_t w2, w4;
    int cell;
};

// The number has bits 3 to 10, so it must stay below 256 or it would spill into the kind. Kind 0
// with number 12 gives 96 | 2 = 98.
uint16_t text(int kind, int number, int bit0 = 0) {
    return (uint16_t)(kind << 11 | number << 3 | 2 | bit0);
}
// The type fills the low seven bits and must stay below 128. Type 65 with value 3 gives 65 + 384 =
// 449.
uint16_t actuator(int type, int value) { return (uint16_t)(type | value << 7); }

struct Square {
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    int first = -1;
    // A constructor cannot return a failure, so a dungeon that does not load leaves first at -1.
    // Callers must check loaded->ok before they use it.
    explicit Square(const std::vector<Record> &records) {
        gktest::Tk2DungeonWriter w;
        gktest::Tk2MapSpec spec;
        spec.width = 3;
        spec.height = 3;
        const int m = w.add_map(spec);
        w.set_square(m, 1, 1, gktest::kTk2Floor);
        for (const Record &r : records) {
            const uint16_t link =
                r.db == 2 ? w.add_record(2, {r.w2}) : w.add_record(3, {r.w2, r.w4, 0});
            w.place(link, m, 1, 1, r.cell);
        }
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        if (loaded->ok) first = tk2_v1_dungeon_get_first_thing(loaded->get(), 0, 1, 1);
    }
};

TEST(Tk2WallDecorations, SideQueries) {
    // Slots count from 1 and come from the top four bits of w4: 0x1000 is table[0] = 7 and 0x3004
    // is table[2] = 9.
    const uint8_t table[3] = {7, 255, 9};
    // In found, 1 is a decoration, 0 is none and -1 a failure; both of the last two set the
    // outputs to -1. The side seen is the cell less the rotation: cell 3 under rotation 1 is side
    // 2.
    struct Case {
        const char *name;
        std::vector<Record> records;
        int rotation, side;
        bool with_table;
        int found, decoration, frame_plus_one;
    } cases[] = {
        {"static text", {{2, text(0, 12), 0, 1}}, 0, 1, true, 1, 12, 1},
        {"kind 14 marks its cell: the later text is skipped",
         {{2, text(14, 3), 0, 1}, {2, text(0, 12), 0, 1}}, 0, 1, true, 0, -1, -1},
        {"kind 14 on another side does not", {{2, text(14, 3), 0, 0}, {2, text(0, 12), 0, 1}}, 0, 1,
         true, 1, 12, 1},
        {"text of kind 9 is passed over", {{2, text(9, 12), 0, 1}}, 0, 1, true, 0, -1, -1},
        {"rotation", {{2, text(3, 5), 0, 3}}, 1, 2, true, 1, 5, 1},
        {"animated text without graphics fails", {{2, text(1, 12), 0, 1}}, 0, 1, true, -1, -1, -1},
        {"type 65 gives its value", {{3, actuator(65, 3), 0x1000, 2}}, 0, 2, true, 1, 7, 4},
        {"type 24 with bits 2 and 0 apart", {{3, actuator(24, 0), 0x3004, 2}}, 0, 2, true, 1, 9, 2},
        {"type 70 gives bit 0", {{3, actuator(70, 0), 0x1001, 2}}, 0, 2, true, 1, 7, 2},
        {"type 23 still without bit 2", {{3, actuator(23, 0), 0x1001, 2}}, 0, 2, true, 1, 7, 1},
        {"no table fails", {{3, actuator(65, 3), 0x1000, 2}}, 0, 2, false, -1, -1, -1},
        {"table entry 255 is passed over", {{3, actuator(65, 3), 0x2000, 2}}, 0, 2, true, 0, -1, -1},
        {"slot past the table", {{3, actuator(65, 3), 0x4000, 2}}, 0, 2, true, 0, -1, -1},
        {"an actuator without a slot", {{3, actuator(65, 3), 0x0FFF, 2}}, 0, 2, true, 0, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Square s(c.records);
        ASSERT_TRUE(s.loaded->ok);
        int decoration = 0, frame = 0;
        uint16_t summary[8];
        // Filled with a pattern so that an entry the query never wrote cannot match by chance.
        std::fill(summary, summary + 8, 0xABCD);
        Tk2DecorationQuery q{};
        EXPECT_EQ(tk2_v1_wmproject_query_0cee_1a46_ext_summary(
                      s.loaded->get(), s.first, c.rotation, c.side, 0, c.with_table ? table : nullptr,
                      3, nullptr, &decoration, &frame, summary, &q),
                  c.found);
        EXPECT_EQ(decoration, c.decoration);
        EXPECT_EQ(frame, c.frame_plus_one);
        EXPECT_EQ(q.found, c.found);
        // Packs the frame above bit 9. Type 65 with value 3 gives 3 << 10 | 7 = 3079, stored at
        // index 2 + 3 = 5.
        if (c.found == 1)
            EXPECT_EQ(summary[c.side + 3], (uint16_t)((c.frame_plus_one - 1) << 10 | c.decoration));
    }
}

TEST(Tk2WallDecorations, MarksAndNotesInTheSummary) {
    // A kind-14 mark on the front side with bit 0 notes its link.
    Square s({{2, text(14, 3, 1), 0, 2}});
    ASSERT_TRUE(s.loaded->ok);
    uint16_t summary[8] = {};
    // Starts nonzero to show that the entry for side 2 is cleared even though no decoration is
    // found.
    summary[5] = 77;
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_1a46_ext_summary(s.loaded->get(), s.first, 0, 2, 0, nullptr,
                                                           0, nullptr, nullptr, nullptr, summary,
                                                           nullptr),
              0);
    EXPECT_EQ(summary[5], 0);
    EXPECT_EQ(summary[7], (uint16_t)s.first);
    int decoration = 5;
    // Without a dungeon the query finds nothing, but it still overwrites decoration with -1.
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_1a46_ext(nullptr, 0, 0, 0, 0, nullptr, 0, nullptr,
                                                   &decoration, nullptr, nullptr),
              0);
    EXPECT_EQ(decoration, -1);
}

TEST(Tk2WallDecorations, AlcoveAndSpringTests) {
    for (auto test : {tk2_v1_wmproject_is_wall_ornate_alcove, tk2_v1_wmproject_is_wall_ornate_spring}) {
        Tk2OrnateTest r{};
        // Index 255 means no decoration, so the answer is 0 although the second argument is 1. For
        // 254 that argument decides.
        EXPECT_EQ(test(255, 1, &r), 0);
        EXPECT_EQ(r.nonzero, 0);
        EXPECT_GE(r.check, 1u);
        EXPECT_EQ(test(254, 1, &r), 1);
        EXPECT_EQ(r.nonzero, 1);
        EXPECT_EQ(test(3, 0, nullptr), 0);
    }
}

}  // namespace
