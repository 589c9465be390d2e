/*
 * Pins what the creature pool answers while it holds no creatures: -1 where a slot or a result is
 * wanted, 0 where a count or a yes is. A live state exported from it passes validation but is
 * refused on restore, and validation then fails once single fields are spoiled.
 */
#include "tk2/runtime/tk2_v1_creature_pool.h"

#include <gtest/gtest.h>

#include <memory>

// Nothing fills the pool: every question about it answers for an empty one.
TEST(Tk2CreaturePool, StaysEmptyAndAnswersSo) {
    EXPECT_EQ(tk2_v1_creature_spawn(), -1);
    EXPECT_EQ(tk2_v1_creature_count(), 0);
    EXPECT_EQ(tk2_v1_creature_at(0, 0, 0), -1);
    // The indices straddle both ends of the 64 slots. Slots 0 and 63 give an instance pointer, yet
    // damage and death checks answer -1 there just as they do outside.
    for (int index : {-1, 0, 63, 64}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(tk2_v1_creature_deal_damage(index, 5), -1);
        EXPECT_EQ(tk2_v1_creature_death_check(index), -1);
        EXPECT_EQ(tk2_v1_creature_get_instance(index) != nullptr, index >= 0 && index < 64);
    }
    EXPECT_EQ(tk2_v1_creature_instance_hp(64), -1);
    Tk2CreatureDeathDrop drop;
    EXPECT_EQ(tk2_v1_creature_last_death_drop(&drop), 0);
    EXPECT_EQ(tk2_v1_creature_death_observer_count(), 0);
    Tk2CcmTick tick;
    EXPECT_EQ(tk2_v1_creature_last_ccm_tick(&tick), 0);

    auto state = std::make_unique<Tk2CreatureLiveState>();
    ASSERT_EQ(tk2_v1_creature_export_live_state(state.get()), 1);
    EXPECT_EQ(tk2_v1_creature_live_state_valid(state.get()), 1);
    EXPECT_EQ(tk2_v1_creature_restore_live_state(state.get()), -1);
    state->entries[3].active = 2;
    EXPECT_EQ(tk2_v1_creature_live_state_valid(state.get()), 0);
    state->entries[3].active = 1;
    state->trailing = -1;
    EXPECT_EQ(tk2_v1_creature_live_state_valid(state.get()), 0);

    // Starts at 0 so that the -1 afterwards shows the failed load still writes its output.
    int32_t out = 0;
    EXPECT_EQ(tk2_v1_creature_load_ccm_programs_from_gdat_auto(nullptr, &out), 0);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(tk2_v1_creature_loaded_ccm_program_field(), -1);
    const uint8_t record[16] = {1, 2, 3};
    EXPECT_EQ(tk2_v1_creature_set_field_runtime(record), record);
    EXPECT_EQ(tk2_v1_creature_set_field_runtime(nullptr), nullptr);
}
