/*
 * Feeds fixed inputs to rules that work out a result without drawing or moving anything
 * themselves, and checks both the returned answer and the plan structure filled in. The tests
 * cover charge words, packed map destinations, picture and progress plans, and the decision
 * whether a move is admitted. Refused input is checked as closely as accepted input, since the old
 * word or length must then survive.
 */
#include "tk2/rules/tk2_v1_plans.h"

#include <gtest/gtest.h>

TEST(Tk2Plans, ChargeWords) {
    // The charge sits in a field that depends on the item type: bits 10-13 for type 5, 9-12 for
    // type 6, 14-15 for type 10. Sums are clamped to the field, so 13 + 5 stops at 15 and 13 - 20
    // at 0, and the bits around it stay. Types without a charge set error and leave the word
    // alone.
    struct Case {
        uint16_t item, word;
        int change, charge;
        uint16_t after;
        int error;
    } cases[] = {
        {5 << 10, 13 << 10 | 0xC3FF, 5, 15, 15 << 10 | 0xC3FF, 0},
        {5 << 10, 13 << 10 | 0xC3FF, -20, 0, 0xC3FF, 0},
        {6 << 10, 2 << 9 | 0xE1FF, 3, 5, 5 << 9 | 0xE1FF, 0},
        {10 << 10, 0x3FFF, 9, 3, 0xFFFF, 0},
        {7 << 10, 0x1234, 9, 0, 0x1234, 1},
        {0xFFFF, 0x1234, 9, 0, 0x1234, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item >> 10);
        uint16_t word = c.word;
        Tk2ChargeWordResult r;
        EXPECT_EQ(tk2_v1_wmproject_add_item_charge(c.item, &word, c.change, &r), c.charge);
        EXPECT_EQ(word, c.after);
        EXPECT_EQ(r.error, c.error);
    }
    EXPECT_EQ(tk2_v1_wmproject_get_max_charge(10 << 10), 3);
    EXPECT_EQ(tk2_v1_wmproject_get_max_charge(0xFFFF), 0);
}

TEST(Tk2Plans, MinionDestinations) {
    // An accepted destination replaces the whole word with x, y << 5 and map << 10, so nothing of
    // 0xABCD remains. Outside the 32 by 32 map the old word is returned.
    struct Case {
        int x, y, answer;
        uint16_t word;
    } cases[] = {{31, 31, 1, 31 | 31 << 5 | 2 << 10},
                 {32, 0, 0, 0xABCD},
                 {0, -1, 0, 0xABCD},
                 {0, 0, 1, 2 << 10}};
    for (const Case &c : cases) {
        Tk2MinionDestination r;
        EXPECT_EQ(
            tk2_v1_wmproject_set_destination_of_minion_map(0xABCD, 7, c.x, c.y, 2, 32, 32, &r),
            c.answer);
        EXPECT_EQ(r.new_word, c.word) << c.x << "," << c.y;
    }
}

TEST(Tk2Plans, DrawingPlansAndMoves) {
    int picture = 0;
    Tk2PicturePlan p;
    EXPECT_EQ(tk2_v1_wmproject_draw_def_pict(nullptr, 1, 5, 5, 0, 0, 0, 0, 0, 1, &p), 0);
    EXPECT_EQ(p.failed, 1);
    EXPECT_EQ(tk2_v1_wmproject_draw_def_pict(&picture, 1, 0, 5, 0, 0, 0, 0, 0, 1, &p), 0);
    EXPECT_EQ(p.empty_size, 1);
    EXPECT_EQ(tk2_v1_wmproject_draw_def_pict(&picture, 0xFFFF, 5, 5, 0, 0, 0, 0, 0, 0, &p), 1);
    EXPECT_EQ(tk2_v1_wmproject_draw_def_pict(&picture, 1, 5, 5, 0, 0, 0, 0, 0, 0, &p), 0);
    EXPECT_EQ(tk2_v1_wmproject_draw_def_pict(&picture, 1, 5, 5, 0, 0, 0, 0, 0, 1, &p), 1);

    Tk2ProgressPlan g;
    // Progress counts in thousandths of the width: 100 * 500 / 1000 = 50. The fourth argument is
    // the previous length; changed compares with it, and a refused call keeps it, as the 7 below
    // shows.
    ASSERT_EQ(tk2_v1_wmproject_draw_dialogue_progress(1, 100, 500, 0, &g), 1);
    EXPECT_EQ(g.length, 50u);
    EXPECT_EQ(g.changed, 1);
    tk2_v1_wmproject_draw_dialogue_progress(1, 100, 5, 0, &g);
    EXPECT_EQ(g.changed, 0);  // below one unit of progress
    EXPECT_EQ(tk2_v1_wmproject_draw_dialogue_progress(0, 100, 500, 7, &g), 0);
    EXPECT_EQ(g.length, 7u);

    Tk2DialoguePicturePlan d;
    EXPECT_EQ(tk2_v1_wmproject_draw_dialogue_pict(1, 1, 1, 3, 50, 1, 4, 5, 0x11223344, 0, &d), 1);
    EXPECT_EQ(d.width, 320);
    EXPECT_EQ(d.colours, 0x3344);
    EXPECT_EQ(d.colour4, 0x11);
    EXPECT_EQ(tk2_v1_wmproject_draw_dialogue_pict(1, 0, 1, 3, 50, 0, 4, 5, 0, 0, &d), 0);

    Tk2SideOffsetResult s;
    // With 0x0100 and no turn the offset is 1 at steps 0 and 9 but 0 at 2 and 7; a clear word with
    // a turn gives 1 at step 4.
    struct Side {
        uint16_t word;
        int turn, step, offset;
    } sides[] = {{0x0100, 0, 0, 1}, {0x0100, 0, 2, 0}, {0x0100, 0, 7, 0},
                 {0x0000, 0, 0, 0}, {0x0000, 1, 4, 1}, {0x0100, 0, 9, 1}};
    for (const Side &c : sides)
        EXPECT_EQ(tk2_v1_wmproject_move_side_offset(c.word, c.turn, c.step, &s), c.offset)
            << c.word << " " << c.turn << " " << c.step;

    // The last row is the plain state, answered with 6; the others change the fields that decide.
    // A fifth field other than 0xFFFF brings in the sixth and seventh, an eighth of 9 the ninth.
    struct Move {
        Tk2MoveState state;
        int answer;
    } moves[] = {
        {{2, 0x60, 0x20, 0, 0xFFFF, 0, 0, -1, 0}, 1}, {{1, 0x60, 0x60, 0, 0xFFFF, 0, 0, -1, 0}, 2},
        {{1, 0x20, 0x20, 1, 0xFFFF, 0, 0, -1, 0}, 3}, {{1, 0x20, 0x20, 0, 0x1000, -1, 0, -1, 0}, 6},
        {{1, 0x20, 0x20, 0, 0x1000, 0, 1, -1, 0}, 5}, {{1, 0x20, 0x20, 0, 0x1000, 0, 0, -1, 0}, 4},
        {{1, 0x20, 0x20, 0, 0xFFFF, 0, 0, 9, 0}, 5},  {{1, 0x20, 0x20, 0, 0xFFFF, 0, 0, 9, -3}, 6},
        {{1, 0x20, 0x20, 0, 0xFFFF, 0, 0, -1, 0}, 6},
    };
    for (const Move &m : moves) {
        Tk2MoveAdmission r;
        EXPECT_EQ(tk2_v1_wmproject_move_admission(&m.state, &r), m.answer);
    }
    Tk2WakeUpPlan w;
    EXPECT_EQ(tk2_v1_wmproject_draw_wake_up_text(&w), 1);
    EXPECT_EQ(w.bytes[3], 17);
}
