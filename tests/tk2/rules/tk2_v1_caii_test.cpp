/*
 * Exercises the life cycle of a slot array, then the constant tables and the callback hook beside
 * it. One array is initialised, read through a bounds-checked accessor, freed and initialised
 * again with no capacity, so later checks depend on the state left by earlier steps.
 */
#include "tk2/rules/tk2_v1_caii.h"

#include <gtest/gtest.h>

TEST(Tk2Caii, SlotArrays) {
    Tk2CaiiSlots s;
    ASSERT_NE(tk2_v1_caii_array_init(&s, 3), nullptr);
    EXPECT_EQ(s.valid, 1);
    EXPECT_EQ(s.in_use, 0);
    for (int i = 0; i < 3; ++i) {
        const Tk2CaiiSlot *slot = tk2_v1_caii_slot(&s, i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->record, 0xFFFF);
        EXPECT_EQ(slot->ticket, 0);
    }
    EXPECT_EQ(tk2_v1_caii_slot(&s, 3), nullptr);
    EXPECT_EQ(tk2_v1_caii_slot(&s, -1), nullptr);
    tk2_v1_caii_array_free(&s);
    EXPECT_EQ(s.valid, 0);
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(tk2_v1_caii_slot(&s, 0), nullptr);
    // Zero capacity is refused with null and leaves valid at 0; the free below must accept such an
    // array.
    EXPECT_EQ(tk2_v1_caii_array_init(&s, 0), nullptr);
    EXPECT_EQ(s.valid, 0);
    tk2_v1_caii_array_free(&s);
}

TEST(Tk2Caii, TablesAndCallbacks) {
    struct Case {
        int creature_class, byte0;
    } cases[] = {{0, 0}, {4, 232}, {33, 27}, {40, 10}, {46, 128}, {47, -1}, {-1, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(tk2_v1_caii_table1d607e_uc0(c.creature_class), c.byte0) << c.creature_class;
    EXPECT_EQ(tk2_v1_table1d607e[33][1], 138);
    EXPECT_EQ(tk2_v1_table1d613a[0], 8);
    EXPECT_EQ(tk2_v1_table1d613a[38], 17);
    EXPECT_EQ(tk2_v1_table1d613a[81], 16);
    EXPECT_EQ(tk2_v1_table1d613a[85], 0);
    int commands_run_to_end = 0;
    // Bit 0x10 is masked out because entries carry other bits too: 17 is 0x11 and counts, 8 does
    // not.
    for (uint8_t t : tk2_v1_table1d613a) commands_run_to_end += (t & 0x10) ? 1 : 0;
    EXPECT_EQ(commands_run_to_end, 32);

    auto flags = [](int, uint16_t *out) {
        *out = 1;
        return 1;
    };
    EXPECT_EQ(tk2_v1_caii_set_ai_spec_flags_fn(flags), flags);
    EXPECT_EQ(tk2_v1_caii_get_ai_spec_flags_fn(), flags);
    // The hook is held outside this test, so null must go back in or it would stay registered.
    tk2_v1_caii_set_ai_spec_flags_fn(nullptr);
    EXPECT_EQ(tk2_v1_caii_get_ai_spec_flags_fn(), nullptr);
}
