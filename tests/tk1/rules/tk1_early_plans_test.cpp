/*
 * Pins down small rule functions by calling them with fixed numbers and comparing the results with
 * values worked out by hand or by a second formula. Most of them fill a plan or record that the
 * caller passes in, and their return value tells acceptance from refusal, so the tests read it
 * together with the fields. Relocation and quiver refill change the caller's arrays in place, so
 * those tests keep a copy and compare it after refused calls to show that nothing was written. The
 * tests share no state with each other.
 */
#include "tk1/rules/tk1_early_plans.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/dungeon_builder.h"
#include "support/loaded_dungeon.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_random.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;

// Builds an event at map 1, square (2, 3), so a relocated event can be told from an untouched one
// by its map alone. The slot goes into w6, which relocation matches together with the kind.
Tk1TimelineEvent event(int kind, int slot) {
    Tk1TimelineEvent e{};
    e.kind = kind;
    e.map = 1;
    e.x = 2;
    e.y = 3;
    e.w5 = 0;
    e.w6 = slot;
    return e;
}

}  // namespace

TEST(Tk1EarlyPlans, StartUpPlansAndSmallValues) {
    const struct {
        int code;
        char tens, units;
    } errors[] = {{7, '0', '7'}, {42, '4', '2'}, {99, '9', '9'}};
    for (const auto &e : errors) {
        Tk1V1ErrorDisplayPlan plan{};
        ASSERT_EQ(tk1_v1_f0019_display_error_plan_pc34(e.code, 1, 1, 1, &plan), 1);
        EXPECT_EQ(plan.tens, e.tens);
        EXPECT_EQ(plan.units, e.units);
        EXPECT_EQ(plan.value, 8);
    }
    // The same error code with the third argument at 0 is refused, and ok stays 0, so a caller may
    // test either one.
    Tk1V1ErrorDisplayPlan off{};
    EXPECT_EQ(tk1_v1_f0019_display_error_plan_pc34(7, 1, 0, 1, &off), 0);
    EXPECT_EQ(off.ok, 0);

    uint8_t pixels[4] = {}, screen[4] = {};
    const Tk1V1BlitBitmap bitmap{pixels, 2, 2, 1, 1};
    Tk1V1BlitRequest blit{&bitmap, screen, 4, 2, 9, 1};
    Tk1V1BlitAdmission admission{};
    ASSERT_EQ(tk1_v1_f0020_f0021_blit_admission_pc34(&blit, &admission), 1);
    EXPECT_EQ(admission.mode, 2);
    EXPECT_EQ(admission.value, 9);
    blit.mode = 3;
    EXPECT_EQ(tk1_v1_f0020_f0021_blit_admission_pc34(&blit, &admission), 0);
    // The mode is replaced before the destination is nulled, so that mode 3 cannot be the cause of
    // the second refusal.
    blit.mode = 1;
    blit.destination = nullptr;
    EXPECT_EQ(tk1_v1_f0020_f0021_blit_admission_pc34(&blit, &admission), 0);

    Tk1V1DelayPlan delay{};
    ASSERT_EQ(tk1_v1_f0022_delay_plan_pc34(12, 1, 1, &delay), 1);
    EXPECT_EQ(delay.count, 12);

    // The argument is first cut to a signed 16-bit value. There -32768 has no positive counterpart
    // and comes back negative, so callers cannot assume a result of at least 0. 70000 becomes
    // 70000 - 65536 = 4464, and the low 16 bits of INT32_MIN are all zero.
    EXPECT_EQ(tk1_v1_f0023_get_absolute_value_pc34(-32768), -32768);
    EXPECT_EQ(tk1_v1_f0023_get_absolute_value_pc34(-5), 5);
    EXPECT_EQ(tk1_v1_f0023_get_absolute_value_pc34(70000), 4464);  // 16-bit cut
    EXPECT_EQ(tk1_v1_f0023_get_absolute_value_pc34(INT32_MIN), 0);
    EXPECT_EQ(tk1_v1_f0025_get_maximum_value_pc34(-3, -7), -3);

    // Two generators with the same seed advance in step: b gives the raw draw from which the
    // expected value is cut, while a is used up by the function under test. The 16-bit result is
    // bits 8 to 23 of the raw value and the 1-bit result is bit 8, so the low eight bits go
    // unused.
    uint32_t a = 99, b = 99;
    const uint32_t next = F0731_COMBAT_RngNextRaw_Compat(&b);
    EXPECT_EQ(tk1_v1_f0027_get_16bit_random_number_pc34(&a), (int32_t)((next >> 8) & 0xFFFF));
    EXPECT_EQ(a, next);
    EXPECT_EQ(tk1_v1_f0028_get_1bit_random_number_pc34(&a), (int32_t)((F0731_COMBAT_RngNextRaw_Compat(&b) >> 8) & 1));
}

TEST(Tk1EarlyPlans, RandomOrnaments) {
    // value 1 wraps at 16 bits: x and x + 2048 give the same ornament.
    for (int y : {0, 5}) {
        // The x coordinate is shifted left by 5 when value 1 is built, so 2048 more adds 2048 * 32
        // = 65536, which vanishes in 16 bits.
        const int a = tk1_v1_dungeon_get_random_ornament_ordinal_pc34(1, 30, 3, y, 1, 10, 10, 1234, 30);
        const int b = tk1_v1_dungeon_get_random_ornament_ordinal_pc34(1, 30, 3 + 2048, y, 1, 10, 10, 1234, 30);
        EXPECT_EQ(a, b);
        EXPECT_GE(a, 1);
    }
    // The index by hand: ((seed + (v1 * 31417 >> 1) + v2 * 11) >> 2) mod 30.
    const uint16_t v1 = 2000 + (3 << 5) + 4, v2 = 3000 + (1 << 6) + 20;
    EXPECT_EQ(tk1_v1_dungeon_get_random_ornament_index_pc34(v1, v2, 1234, 30),
              (int)(((1234u + ((uint32_t)v1 * 31417u >> 1) + v2 * 11u) >> 2) % 30u));
    EXPECT_EQ(tk1_v1_dungeon_get_random_ornament_ordinal_pc34(1, 30, 3, 4, 1, 10, 10, 1234, 30),
              tk1_v1_dungeon_get_random_ornament_index_pc34(v1, v2, 1234, 30) + 1);
    // A count of zero must give 0 without reaching the modulo, which would divide by zero.
    EXPECT_EQ(tk1_v1_dungeon_get_random_ornament_index_pc34(v1, v2, 1234, 0), 0);

    // Refusals: not allowed, too few ornaments, values outside 16 bits.
    const struct {
        // 40000 would still fit an unsigned 16-bit value, so its refusal shows that the limit for
        // x and map is the signed one. Map -1 is refused too.
        int allowed, count, x, y, map;
    } none[] = {{0, 30, 3, 4, 1}, {1, 0, 3, 4, 1}, {1, 30, 40000, 4, 1}, {1, 30, 3, 4, 40000}, {1, 30, 3, 4, -1}};
    for (const auto &n : none)
        EXPECT_EQ(tk1_v1_dungeon_get_random_ornament_ordinal_pc34(n.allowed, n.count, n.x, n.y, n.map, 10, 10, 1234, 30), 0);

    EXPECT_EQ(tk1_v1_dungeon_is_wall_ornament_an_alcove_pc34(-1, nullptr, 0), 0);
    const int32_t alcoves[] = {0, 5};
    EXPECT_EQ(tk1_v1_dungeon_is_wall_ornament_an_alcove_pc34(5, alcoves, 2), 1);

    // The four sides use y + 1 times their multiplier.
    int32_t sides[4];
    const int32_t allowed[4] = {1, 1, 1, 1};
    ASSERT_EQ(tk1_v1_dungeon_set_random_wall_ornament_ordinals_pc34(sides, allowed, 30, 1, 3, 4, 1, 10, 10, 77,
                                                                    nullptr, 0),
              1);
    // With y = 4 the sides draw as if y were 10, 15, 20 and 5, so the order of the multipliers
    // decides which side gets which ornament.
    const int multipliers[4] = {2, 3, 4, 1};
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(sides[s], tk1_v1_dungeon_get_random_ornament_ordinal_pc34(1, 30, 3, 5 * multipliers[s], 1, 10,
                                                                             10, 77, 30));
    // An alcove ornament is cleared only on a square outside the map (here
    // x = 3 on a map 3 wide).
    const int32_t alcove_of_side0[] = {sides[0] - 1};
    int32_t inside[4], open[4], cleared[4];
    tk1_v1_dungeon_set_random_wall_ornament_ordinals_pc34(inside, allowed, 30, 1, 3, 4, 1, 10, 10, 77,
                                                          alcove_of_side0, 1);
    EXPECT_EQ(inside[0], sides[0]);
    // The map's size is part of value 2, so width 3 draws other ornaments than width 10. The
    // outside case therefore needs its own baseline without alcoves. That baseline must be above
    // 0, or the list would hold index -1.
    tk1_v1_dungeon_set_random_wall_ornament_ordinals_pc34(open, allowed, 30, 1, 3, 4, 1, 3, 10, 77, nullptr, 0);
    ASSERT_GT(open[0], 0);
    const int32_t alcove_outside[] = {open[0] - 1};
    tk1_v1_dungeon_set_random_wall_ornament_ordinals_pc34(cleared, allowed, 30, 1, 3, 4, 1, 3, 10, 77,
                                                          alcove_outside, 1);
    // Another side may have drawn the same ornament as side 0, and then it is cleared as well.
    for (int s = 0; s < 4; ++s) EXPECT_EQ(cleared[s], open[s] == open[0] ? 0 : open[s]) << s;
}

TEST(Tk1EarlyPlans, TimelineRelocation) {
    Tk1TimelineEvent events[4] = {event(3, 7), event(4, 7), event(3, 8), event(3, 7)};
    // Thing type 14 matches events of kind 3 and type 15 those of kind 4. The return value counts
    // the moved events, here the two with slot 7, so 0 means that nothing matched and -1 marks bad
    // arguments. Coordinates of -1 are accepted further down, whereas a negative map is refused.
    EXPECT_EQ(TK1_V1_F0249_RelocateTimelineForMovedThingPc34Compat(events, 4, 14, 7, 2, 9, 10, 3), 2);
    EXPECT_EQ(events[0].map, 2);
    EXPECT_EQ(events[0].x, 9);
    EXPECT_EQ(events[0].y, 10);
    EXPECT_EQ(events[0].w5, 3);
    EXPECT_EQ(events[3].map, 2);
    EXPECT_EQ(events[1].map, 1);  // an explosion event of the same slot
    EXPECT_EQ(events[2].map, 1);
    EXPECT_EQ(TK1_V1_F0249_RelocateTimelineForMovedThingPc34Compat(events, 4, 15, 7, 5, -1, -1, 0), 1);
    EXPECT_EQ(events[1].x, -1);
    EXPECT_EQ(TK1_V1_F0249_RelocateTimelineForMovedThingPc34Compat(events, 4, 5, 7, 5, 0, 0, 0), 0);

    // The copy is taken after the successful moves, so the final comparison covers just the
    // refused calls.
    Tk1TimelineEvent kept[4];
    std::memcpy(kept, events, sizeof kept);
    for (const int bad : {4, -1}) EXPECT_EQ(TK1_V1_F0249_RelocateTimelineForMovedThingPc34Compat(events, 4, 14, 7, 2, 0, 0, bad), -1);
    EXPECT_EQ(TK1_V1_F0249_RelocateTimelineForMovedThingPc34Compat(events, 4, 14, -1, 2, 0, 0, 0), -1);
    EXPECT_EQ(TK1_V1_F0249_RelocateTimelineForMovedThingPc34Compat(events, 4, 14, 7, -2, 0, 0, 0), -1);
    EXPECT_EQ(TK1_V1_F0249_RelocateTimelineForMovedThingPc34Compat(nullptr, 4, 14, 7, 2, 0, 0, 0), -1);
    EXPECT_EQ(std::memcmp(kept, events, sizeof kept), 0);
}

TEST(Tk1EarlyPlans, QuiverRefill) {
    gktest::StandardDungeon d = gktest::make_standard_dungeon();
    const uint16_t arrow = d.builder.add_weapon({.type = 10, .charge_count = 0});
    const uint16_t second = d.builder.add_weapon({.type = 10});
    gktest::LoadedDungeon l(d.builder);
    ASSERT_EQ(l.ok, 1);

    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    // The two weapons stand on either side of empty slot 9, with junk in front, so the search has
    // to skip what it cannot use and then stop at the first match rather than take slot 10.
    c.slots[8] = arrow;
    c.slots[10] = second;
    c.slots[7] = d.free_junk[0];  // not a weapon
    Tk1V1QuiverRefillPlan plan{};
    ASSERT_EQ(TK1_V1_F0259_PlanQuiverRefillPc34Compat(&c, 2, TK1_QUIVER_REFILL_TARGET_SLOT, &plan), 1);
    EXPECT_EQ(plan.found, 1);
    EXPECT_EQ(plan.source_slot, 8);  // 7 holds junk, 9 is empty
    EXPECT_EQ(plan.weapon, arrow);
    EXPECT_EQ(plan.champion, 2);

    // The mirror disagrees: nothing moves.
    l.t.weapons[tk1_thing_index(arrow)].poisoned = 1;
    uint16_t slots[30];
    std::memcpy(slots, c.slots, sizeof slots);
    EXPECT_EQ(TK1_V1_F0259_ApplyQuiverRefillFromDungeonPc34Compat(slots, 2, 20, &l.t, &plan), 0);
    EXPECT_EQ(std::memcmp(slots, c.slots, sizeof slots), 0);
    l.t.weapons[tk1_thing_index(arrow)].poisoned = 0;
    ASSERT_EQ(TK1_V1_F0259_ApplyQuiverRefillFromDungeonPc34Compat(slots, 2, 20, &l.t, &plan), 1);
    EXPECT_EQ(slots[20], arrow);
    EXPECT_EQ(slots[8], kNone);
    // An occupied hand: ok, nothing found, nothing moved.
    ASSERT_EQ(TK1_V1_F0259_ApplyQuiverRefillFromDungeonPc34Compat(slots, 2, 20, &l.t, &plan), 1);
    EXPECT_EQ(plan.found, 0);
    EXPECT_EQ(slots[10], second);
    // The slot array has 30 entries, so 30 is the first index past its end.
    EXPECT_EQ(TK1_V1_F0259_PlanQuiverRefillPc34Compat(&c, 2, 30, &plan), 0);
    EXPECT_EQ(TK1_V1_F0259_PlanQuiverRefillPc34Compat(nullptr, 2, 20, &plan), 0);
}
