/*
 * Tests the records that combat works from and the staging of damage that follows. Creature tables
 * and group data become a creature snapshot; a champion's armour, shields and wounds become a
 * defender snapshot; results are then added up per champion in the world until they are applied.
 * The wall bump tests run that path from the choice of targets through defence and random draws to
 * staged damage, and check that a refused bump changes neither the pending result nor the random
 * state. Fixtures are altered in place between checks, so the order of steps inside a test
 * matters.
 */
#include "tk1/world/tk1_combat_snapshots.h"

#include <gtest/gtest.h>

#include <utility>

#include <cstring>

#include "support/test_world.h"
#include "tk1/rules/tk1_combat_rules.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_world.h"

namespace {

using gktest::StandardDungeon;
using gktest::TestWorld;

// The fixture with a shield (22, sharp bits 5, weight 11) and body armour
// (25, sharp bits 4, weight 16) among its free records.
struct ArmouredWorld {
    StandardDungeon s = gktest::make_standard_dungeon();
    uint16_t shield = s.builder.add_armour({.type = 28});
    uint16_t plate = s.builder.add_armour({.type = 4});
    // Members are initialised in the order they are declared, so the world is built only after
    // both armour records have been added to the builder. Declared earlier, it would be built
    // without them.
    TestWorld tw{s.builder};
    Tk1World &w() { return tw.w(); }
};

// Resets the slot before filling it, so equipment, wounds or defences that a test wants have to be
// set after this call. The returned reference points into the world's own party.
Tk1Champion &add_champion(Tk1World &w, int index, int cell) {
    Tk1Champion &c = w.party.champions[index];
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.identity = index;
    c.present = 1;
    c.health[0] = 50;
    c.health[1] = 50;
    c.stamina[0] = 100;
    c.stamina[1] = 100;
    for (int a = 0; a < TK1_CHAMPION_ATTRIBUTE_COUNT; ++a) c.stat_current[a] = c.stat_maximum[a] = 40;
    c.stat_current[TK1_ATTR_VITALITY] = 0;  // the random wound defence then draws 0
    c.cell = (uint8_t)cell;
    // The count only grows: adding index 2 first makes it 3, and adding index 0 afterwards leaves
    // it at 3.
    if (w.party.champion_count <= index) w.party.champion_count = index + 1;
    return c;
}

// Types 0 to 26 are valid, and both neighbours of that range are refused. A null world selects the
// standard profiles.
TEST(CreatureInfo, StandardTablesStopAtType26) {
    Tk1CreatureInfo info{};
    EXPECT_EQ(F0890d_ORCH_GetCreatureInfoPc34Compat(27, &info), 0);
    EXPECT_EQ(F0890d_ORCH_GetCreatureInfoPc34Compat(-1, &info), 0);
    EXPECT_EQ(F0890e_ORCH_GetCreatureProfileForWorld_Compat(nullptr, 27), nullptr);
    ASSERT_NE(F0890e_ORCH_GetCreatureProfileForWorld_Compat(nullptr, 26), nullptr);
    ASSERT_EQ(F0890d_ORCH_GetCreatureInfoPc34Compat(26, &info), 1);
    EXPECT_EQ(info.aspect_index, 26u);
    EXPECT_EQ(info.ranges, 0x6369u);
    EXPECT_EQ(info.properties, 0xFFF0u);
    EXPECT_EQ(info.animation_ticks, 0x0564u);

    // Type 0 word by word: the four own tables, the aspect table's graphic
    // info and the profile's words in the record's order.
    ASSERT_EQ(F0890d_ORCH_GetCreatureInfoPc34Compat(0, &info), 1);
    const uint32_t expected[17] = {0,   4,  0x0482, 0x623D, 8,      20,     55,     150,   150,
                                   240, 55, 0x1153, 0x29AB, 0x0876, 0x0254, 0xFD40, 4};
    uint32_t words[17];
    // Reading the record as plain 32-bit words checks the order of its fields as well as their
    // values.
    std::memcpy(words, &info, sizeof words);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(words[i], expected[i]) << "word " << i;
}

TEST(CreatureInfo, WorldWithOwnTablesAnswersFromItsEntries) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    // Each byte holds 0x10 plus its own offset, so a wrong offset shows in the value read: bytes 2
    // and 3 are 0x12 and 0x13 and must come back as 0x1312.
    for (int i = 0; i < 26; ++i) w.edition_creature_records[5][i] = (uint8_t)(0x10 + i);
    w.edition_creature_profiles[5][5] = 77;  // attack

    Tk1CreatureInfo info{};
    ASSERT_EQ(F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, 5, &info), 1);
    Tk1CreatureInfo standard{};
    ASSERT_EQ(F0890d_ORCH_GetCreatureInfoPc34Compat(5, &standard), 1);
    EXPECT_EQ(std::memcmp(&info, &standard, sizeof info), 0) << "without the flag: standard";

    // The flag alone decides which tables answer; the entries written above had no effect while it
    // was 0.
    w.own_creature_profiles = 1;
    ASSERT_EQ(F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, 5, &info), 1);
    EXPECT_EQ(info.aspect_index, 0x10u);
    EXPECT_EQ(info.attack_sound, 0x11u);
    EXPECT_EQ(info.attributes, 0x1312u);  // little-endian
    EXPECT_EQ(info.graphic_info, 0x1514u);
    EXPECT_EQ(info.movement_ticks, 0x16u);
    EXPECT_EQ(info.dexterity, 0x1Cu);      // byte 12; byte 13 is skipped
    EXPECT_EQ(info.ranges, 0x1F1Eu);
    EXPECT_EQ(info.wound_probabilities, 0x2726u);
    EXPECT_EQ(info.attack_type, 0x28u);   // byte 24; byte 25 is not read
    // The profile comes from a second table, separate from the 26-byte records, so its attack of
    // 77 is set and checked on its own.
    const Tk1CreatureProfile *p = F0890e_ORCH_GetCreatureProfileForWorld_Compat(&w, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->attack, 77);
    EXPECT_EQ(F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, 27, &info), 0);
}

TEST(HandStrength, WeightTermAroundTheLoadLimit) {
    // Maximum load 1,600 gives L = 100 and T = 144; strength 40 and full
    // stamina leave the weight term alone before the final halving.
    Tk1Champion c{};
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.stat_current[TK1_ATTR_STRENGTH] = 40;
    c.stamina[0] = 100;
    c.stamina[1] = 100;
    // L is a sixteenth of the load, 1600 / 16 = 100, and T lies (100 - 12) / 2 = 44 above it.
    c.max_load = 1600;
    struct Case {
        int32_t weight;
        uint16_t wounds;
        int16_t strength;
        int32_t expected;
    } cases[] = {
        {130, 0, 40, (40 + 15) >> 1},      // between L and T: (130 - 100) / 2
        {150, 0, 40, (40 - 12) >> 1},      // beyond T: (144 - 150) x 2
        {100, 0, 40, (40 + 88) >> 1},      // at L: weight - 12
        {100, 1, 40, (40 + 88) >> 2},      // wounded hand: halved once more
        {100, 0, 250, 100},                // never above 100
        {400, 0, 40, 0},                   // negative: 0
    };
    for (const Case &k : cases) {
        c.wounds = k.wounds;
        c.stat_current[TK1_ATTR_STRENGTH] = k.strength;
        // Weight 150 is 6 beyond T and costs twice that, so (40 - 12) >> 1 = 14. Strength 250 at
        // weight 100 would give (250 + 88) >> 1 = 169 and is capped at 100, while weight 400 gives
        // 40 - 512 and is raised to 0.
        EXPECT_EQ(F0312_CHAMPION_HandStrengthBaseline_Compat(nullptr, &c, 0, k.weight), k.expected)
            << "weight " << k.weight << " strength " << k.strength;
    }
    // Without a stored load the rule's own estimate stands in: 8 x 40 + 100.
    c.max_load = 0;
    c.stat_current[TK1_ATTR_STRENGTH] = 40;
    c.wounds = 0;
    // The estimate is 420 and 420 / 16 = 26 in whole numbers, so weight 26 sits exactly at L and
    // still earns weight - 12 = 14.
    EXPECT_EQ(F0312_CHAMPION_HandStrengthBaseline_Compat(nullptr, &c, 0, 26), (40 + 14) >> 1);
}

TEST(ChampionQueries, SkillLevelsAndActionHandWeapon) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const StandardDungeon &s = tw.s;
    EXPECT_EQ(F0888_ORCH_GetChampionF0303SkillLevel_Compat(&w, 0, 4), 0) << "absent";
    Tk1Champion &c = add_champion(w, 0, 0);
    // Only skill 4 gets experience. Skill 11 of the same champion is left alone and serves as the
    // yardstick, so the test does not depend on an exact level.
    w.lifecycle.slots[0].skills[4].experience = 40000;  // SWING
    const int swing = F0888_ORCH_GetChampionF0303SkillLevel_Compat(&w, 0, 4);
    EXPECT_GT(swing, F0888_ORCH_GetChampionF0303SkillLevel_Compat(&w, 0, 11));
    // Skill 20 and champion 4 are the first indexes out of range; both answer 0 instead of reading
    // past the tables.
    EXPECT_EQ(F0888_ORCH_GetChampionF0303SkillLevel_Compat(&w, 0, 20), 0);
    EXPECT_EQ(F0888_ORCH_GetChampionF0303SkillLevel_Compat(&w, 4, 4), 0);
    // A swing-type weapon profits from SWING, a bow only from SHOOT.
    EXPECT_GT(F0888_ORCH_GetChampionF0312SkillBonus_Compat(&w, 0, 0),
              F0888_ORCH_GetChampionF0312SkillBonus_Compat(&w, 0, 16));
    // While the party rests every level reads 1 (the lifecycle's byte counts too).
    w.lifecycle.resting = 1;
    EXPECT_EQ(F0888_ORCH_GetChampionF0303SkillLevel_Compat(&w, 0, 4), 1);
    w.lifecycle.resting = 0;

    Tk1WeaponInfo info{};
    EXPECT_EQ(F0888_ORCH_GetChampionActionHandWeaponInfo_Compat(&w, 0, &info), 0) << "empty hand";
    // The record started at zero, so -1 shows that the failing call writes it. A caller can tell
    // an empty hand by the class alone, since 0 is a real weapon class.
    EXPECT_EQ(info.weapon_class, -1);
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = s.carried_weapon;  // weapon type 8
    ASSERT_EQ(F0888_ORCH_GetChampionActionHandWeaponInfo_Compat(&w, 0, &info), 1);
    Tk1WeaponInfo row{};
    ASSERT_EQ(tk1_weapon_info_pc34(8, &row), 1);
    EXPECT_EQ(std::memcmp(&info, &row, sizeof row), 0);
    EXPECT_EQ(F0888_ORCH_GetChampionActionHandWeaponClass_Compat(&w, 0), row.weapon_class);
    // A filled hand is not enough: the thing must be a weapon, otherwise the answer is the same as
    // for an empty hand.
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = s.free_junk[0];
    EXPECT_EQ(F0888_ORCH_GetChampionActionHandWeaponInfo_Compat(&w, 0, &info), 0) << "junk";
    EXPECT_EQ(F0888_ORCH_GetChampionActionHandWeaponClass_Compat(&w, 0), -1);
}

TEST(CreatureSnapshot, FillsFromTheGroupAndTheProfile) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int group1 = tk1_thing_index(tw.s.group1);  // type 12 (0x1000: darkness never counts)
    Tk1CreatureSnapshot s{};
    // The attack figures come from the profile of type 12, health from the group's own record, and
    // the bonus of 6 is passed through as given.
    ASSERT_EQ(F0888_ORCH_GetCreatureSnapshot_Compat(&w, group1, 1, 6, &s), 1);
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(12);
    EXPECT_EQ(s.creature_type, 12);
    EXPECT_EQ(s.attack, p->attack);
    EXPECT_EQ(s.dexterity, p->dexterity);
    EXPECT_EQ(s.wound_probabilities, p->wound_probabilities);
    EXPECT_EQ(s.properties, p->properties);
    EXPECT_EQ(s.bonus, 6);
    EXPECT_EQ(s.darkness, 0);
    EXPECT_EQ(s.creature_index, 1);
    EXPECT_EQ(s.health, 25);
    EXPECT_EQ(s.last_target, 0);

    // The game view's hint names the last creature struck.
    w.attack_target_hint_flag = 1;
    w.attack_target_hint_word = (uint32_t)group1;
    w.attack_target_hint_value = 1;
    ASSERT_EQ(F0888_ORCH_GetCreatureSnapshot_Compat(&w, group1, 1, 0, &s), 1);
    EXPECT_EQ(s.last_target, 1);
    ASSERT_EQ(F0888_ORCH_GetCreatureSnapshot_Compat(&w, group1, 0, 0, &s), 1);
    EXPECT_EQ(s.last_target, 0);

    // A world with its own profiles fights with them.
    w.own_creature_profiles = 1;
    w.edition_creature_profiles[12][5] = 77;
    w.edition_creature_profiles[12][12] = 0x1000;
    ASSERT_EQ(F0888_ORCH_GetCreatureSnapshot_Compat(&w, group1, 0, 0, &s), 1);
    EXPECT_EQ(s.attack, 77);

    // Failures leave only the two -1 words.
    const int bad[][2] = {{group1, 2}, {group1, 4}, {-1, 0}, {w.dungeon_things->group_count, 0}};
    for (const auto &b : bad) {
        EXPECT_EQ(F0888_ORCH_GetCreatureSnapshot_Compat(&w, b[0], b[1], 0, &s), 0);
        EXPECT_EQ(s.creature_type, -1);
        EXPECT_EQ(s.creature_index, -1);
        EXPECT_EQ(s.attack, 0);
    }
}

TEST(CreatureSnapshot, InvisiblePartyTakesDarkness16WithoutTheLight) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    const int group0 = tk1_thing_index(tw.s.group0);  // type 9: neither 0x0800 nor 0x1000
    // An invisible party gives a flat 16, whatever the light. The group must be of a type without
    // 0x0800 or 0x1000, because for type 12 the term stays 0.
    w.magic.status71_count = 3;
    Tk1CreatureSnapshot s{};
    ASSERT_EQ(F0888_ORCH_GetCreatureSnapshot_Compat(&w, group0, 0, 2, &s), 1);
    EXPECT_EQ(s.darkness, 16);
    EXPECT_EQ(s.creature_type, 9);
}

// A visible party on a dark map: the term is twice the view's darkness
// level (no light source held: level 5), and the fully lit map gives 0.
TEST(CreatureSnapshot, VisiblePartyTakesTwiceTheViewDarkness) {
    for (const auto &[difficulty, darkness] : {std::pair{0, 0}, std::pair{3, 10}}) {
        gktest::StandardDungeon base = gktest::make_standard_dungeon();
        // The difficulty sits in the top four bits of the last map word and has to be set before
        // the world is built from the builder. Difficulty 3 leads to darkness level 5, so the
        // expected term is 2 x 5 = 10.
        base.builder.set_map_words(0, 0, 0, 0, static_cast<uint16_t>(difficulty << 12), 0);
        TestWorld tw(base.builder);
        ASSERT_EQ(tw.ok(), 1);
        const int group0 = tk1_thing_index(tw.s.group0);  // type 9: neither 0x0800 nor 0x1000
        Tk1CreatureSnapshot s{};
        ASSERT_EQ(F0888_ORCH_GetCreatureSnapshot_Compat(&tw.w(), group0, 0, 0, &s), 1)
            << "difficulty " << difficulty;
        EXPECT_EQ(s.darkness, darkness) << "difficulty " << difficulty;
    }
}

TEST(DefenderSnapshot, ShieldsInHandAndWornArmour) {
    ArmouredWorld a;
    ASSERT_EQ(a.tw.ok(), 1);
    Tk1World &w = a.w();
    Tk1Champion &c = add_champion(w, 0, 0);
    c.stat_current[TK1_ATTR_VITALITY] = 33;
    c.wounds = 0x0C;
    c.action_defense = 7;
    // The shield values all differ, so the sums and selections checked below show which of them
    // were used.
    w.magic.party_shield = 5;
    w.magic.spell_shield = 60;
    w.magic.fire_shield = 70;
    w.lifecycle.slots[0].champion_shield = 3;
    w.atari_st_rules = 1;
    c.slots[TK1_CHAMPION_SLOT_READY_HAND] = a.shield;
    c.slots[TK1_CHAMPION_SLOT_TORSO] = a.plate;

    Tk1DefenderSnapshot d{};
    ASSERT_EQ(orch_build_defender_champion_snapshot_compat(&w, 0, 4, &d), 1);
    EXPECT_EQ(d.champion, 0);
    EXPECT_EQ(d.health, 50);
    EXPECT_EQ(d.vitality, 33);
    EXPECT_EQ(d.wound_mask, 0x0C);
    EXPECT_EQ(d.atari_rules, 1);
    EXPECT_EQ(d.attack_strength, 0);
    EXPECT_EQ(d.luck, 0);
    // Sharp attack: the shield's 22 becomes 22 x 9 >> 3 = 24, the plate's 25
    // stays 25 x 8 >> 3. The shield's arm counts by location, with the wider
    // share (>> 4) at its own hand.
    const int32_t arm = 24 + F0312_CHAMPION_HandStrengthBaseline_Compat(&w, &c, 0, 11);
    // Location 0 gets 5/16 of the arm because the shield is in that hand; location 1 has the same
    // factor 5 but only 5/32. The plate is added whole to location 2, after the shield's share has
    // been shifted down.
    EXPECT_EQ(d.armour[0], arm * 5 >> 4);
    EXPECT_EQ(d.armour[1], arm * 5 >> 5);
    EXPECT_EQ(d.armour[2], (arm * 4 >> 5) + 25);
    EXPECT_EQ(d.armour[3], arm * 6 >> 5);
    EXPECT_EQ(d.armour[5], arm * 1 >> 5);
    EXPECT_EQ(d.shield_defence, 7 + 5 + 3);
    EXPECT_EQ(d.alternative_shield, 1);
    EXPECT_EQ(d.alternative_shield_defence, 15);

    // The same shield in the action hand: wound bit 3 (set here) halves the
    // arm, and the wide share moves to location 3.
    c.slots[TK1_CHAMPION_SLOT_READY_HAND] = TK1_CHAMPION_EMPTY_SLOT;
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = a.shield;
    // Attack type 2 is not sharp, so the shield counts with its plain 22 here instead of 24.
    ASSERT_EQ(orch_build_defender_champion_snapshot_compat(&w, 0, 2, &d), 1);
    const int32_t arm2 = 22 + F0312_CHAMPION_HandStrengthBaseline_Compat(&w, &c, 3, 11);
    EXPECT_LT(F0312_CHAMPION_HandStrengthBaseline_Compat(&w, &c, 3, 11),
              F0312_CHAMPION_HandStrengthBaseline_Compat(&w, &c, 0, 11));
    EXPECT_EQ(d.armour[0], arm2 * 5 >> 5);
    EXPECT_EQ(d.armour[3], arm2 * 6 >> 4);
    EXPECT_EQ(d.armour[2], (arm2 * 4 >> 5) + 25);

    // Body armour in a hand is no shield.
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = a.plate;
    // The torso slot is emptied as well, since a worn plate would add its 25 to location 2 and
    // hide the result for the hand.
    c.slots[TK1_CHAMPION_SLOT_TORSO] = TK1_CHAMPION_EMPTY_SLOT;
    ASSERT_EQ(orch_build_defender_champion_snapshot_compat(&w, 0, 2, &d), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.armour[i], 0) << i;

    // The shield word follows the attack type.
    const int32_t shields[][2] = {{5, 60}, {1, 70}, {2, 15}, {0, 15}};
    for (const auto &k : shields) {
        ASSERT_EQ(orch_build_defender_champion_snapshot_compat(&w, 0, k[0], &d), 1);
        EXPECT_EQ(d.shield_defence, k[1]) << "attack type " << k[0];
    }
    w.party_resting = 1;
    ASSERT_EQ(orch_build_defender_champion_snapshot_compat(&w, 0, 2, &d), 1);
    EXPECT_EQ(d.resting, 1);

    // A champion with no health is refused just like an absent one, and the record is cleared:
    // alternative_shield was 1 after the first snapshot.
    c.health[0] = 0;
    EXPECT_EQ(orch_build_defender_champion_snapshot_compat(&w, 0, 2, &d), 0);
    EXPECT_EQ(d.alternative_shield, 0);
    EXPECT_EQ(orch_build_defender_champion_snapshot_compat(&w, 1, 2, &d), 0) << "absent";
}

TEST(DefenderSnapshot, ArmourDefenceOfOneThing) {
    ArmouredWorld a;
    ASSERT_EQ(a.tw.ok(), 1);
    struct Case {
        uint16_t thing;
        int sharp;
        int ok;
        int32_t defence, shield, weight;
    } cases[] = {
        {a.shield, 0, 1, 22, 1, 11},
        {a.shield, 1, 1, 24, 1, 11},
        {a.plate, 1, 1, 25, 0, 16},
        {a.s.free_weapons[0], 0, 0, 0, 0, 0},
        {TK1_THING_NONE, 0, 0, 0, 0, 0},
        {(uint16_t)tk1_thing_make(TK1_THING_ARMOUR, 1000), 0, 0, 0, 0, 0},
    };
    for (const Case &k : cases) {
        // Starting at -1 shows that all three outputs are written as 0 when the thing is refused.
        // The sharp figure for the shield is 22 x 9 >> 3 = 24, while the plate's 25 x 8 >> 3
        // leaves it at 25.
        int32_t d = -1, s = -1, wt = -1;
        EXPECT_EQ(orch_defender_armour_defense_for_thing_compat(&a.w(), k.thing, k.sharp, &d, &s, &wt),
                  k.ok);
        EXPECT_EQ(d, k.defence);
        EXPECT_EQ(s, k.shield);
        EXPECT_EQ(wt, k.weight);
    }
}

TEST(Staging, AddsPositiveDamageAndMarksTheChampion) {
    TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1CombatResult local{};
    local.outcome = 2;
    local.damage = 0;
    orch_stage_champion_combat_compat(&w, 2, 3, &local);
    EXPECT_EQ(w.champion_damage_words[2], 0u) << "no damage, no mark";

    // Staging adds to what is pending: damage 5 + 7 = 12, poison 4 + 4 = 8 and wounds 0x02 | 0x10
    // = 0x12. The outcome is not combined; the latest one, 9, replaces the earlier.
    local.damage = 5;
    local.wound_mask = 0x02;
    local.poison = 4;
    orch_stage_champion_combat_compat(&w, 2, 3, &local);
    local.damage = 7;
    local.wound_mask = 0x10;
    local.outcome = 9;
    orch_stage_champion_combat_compat(&w, 2, 7, &local);
    const Tk1CombatResult &r = w.champion_combat_results[2].result;
    EXPECT_EQ(r.damage, 12);
    EXPECT_EQ(r.wound_mask, 0x12);
    EXPECT_EQ(r.poison, 8);
    EXPECT_EQ(r.outcome, 9);
    // The word holds the champion in its low two bits, the cell in the next two and a mark at
    // 0x100. Champion 2 in cell 7, taken as 3, gives 0x10E.
    EXPECT_EQ(w.champion_damage_words[2], 2u | 3u << 2 | 0x100u) << "cell taken modulo 4";
    orch_stage_champion_combat_compat(&w, 4, 0, &local);  // no such champion: nothing
}

// A world of the Apple IIGS edition: own creature tables.
struct BumpWorld {
    TestWorld tw;
    Tk1World &w() { return tw.w(); }
    BumpWorld() { tw.w().own_creature_profiles = 1; }
    // The square north of the party's start (1, 1); its front cells face it.
    int bump(Tk1IigsWallBumpResult *r) {
        return F0321G_WORLD_StageIigsWallBump_Compat(&w(), 1, 0, 0, 1, r);
    }
};

TEST(WallBump, NoChampionsIsAnEmptySuccess) {
    BumpWorld b;
    ASSERT_EQ(b.tw.ok(), 1);
    const uint32_t before = b.w().random_state;
    Tk1IigsWallBumpResult r{};
    EXPECT_EQ(b.bump(&r), 1);
    EXPECT_EQ(r.target[0], -1);
    EXPECT_EQ(r.target[1], -1);
    EXPECT_EQ(r.draws, 0);
    EXPECT_EQ(r.total_damage, 0);
    EXPECT_EQ(r.damaged, 0);
    // With nobody to hit, the generator must not advance either, or later random results would
    // shift.
    EXPECT_EQ(b.w().random_state, before);
}

TEST(WallBump, DamageFallsWithTheDefenceOfBothLegLocations) {
    // Vitality 0 makes each location's random defence draw 0, so the
    // defence of locations 3 and 4 is (armour + shield) / 2 each, the shield
    // being the action defence here.
    struct Case {
        int32_t action_defence;
        int32_t expected;
    } cases[] = {
        {0, 2},    // 130 >> 6
        {12, 1},   // sum 12: (130 - 3) >> 6
        {400, 1},  // each location caps at 100: a sum of 200 still deals 1
    };
    // A quarter of the summed defence comes off 130 before the shift. At 400 each location would
    // reach 200 and is capped at 100, so the sum is 200 and (130 - 50) >> 6 = 1; the cap therefore
    // keeps the damage from falling to 0.
    for (const Case &k : cases) {
        BumpWorld b;
        ASSERT_EQ(b.tw.ok(), 1);
        Tk1World &w = b.w();
        add_champion(w, 0, 0).action_defense = k.action_defence;
        const uint32_t before = w.random_state;
        Tk1IigsWallBumpResult r{};
        ASSERT_EQ(b.bump(&r), 1);
        EXPECT_EQ(r.target[0], 0);
        EXPECT_EQ(r.damage[0], k.expected) << "action defence " << k.action_defence;
        // The one champion is also the second side's target: damaged once.
        EXPECT_EQ(r.target[1], -1);
        EXPECT_EQ(r.total_damage, k.expected);
        EXPECT_EQ(r.damaged, 1);
        // Wounds may appear only at locations 3 and 4, the bits 0x08 and 0x10. Whether they do
        // depends on the draws, so only the other bits are checked.
        EXPECT_EQ(r.wounds[0] & ~0x18, 0);
        EXPECT_EQ(w.champion_combat_results[0].result.damage, k.expected);
        EXPECT_EQ(w.champion_combat_results[0].result.outcome, 2);
        EXPECT_EQ(w.champion_combat_results[0].result.wound_mask, r.wounds[0]);
        EXPECT_EQ(w.champion_damage_words[0], 0x100u);
        // Every draw the result counts was taken from the world generator.
        uint32_t replay = before;
        for (int i = 0; i < r.draws; ++i) F0731_COMBAT_RngNextRaw_Compat(&replay);
        EXPECT_EQ(w.random_state, replay);
    }
}

TEST(WallBump, TwoChampionsInFrontAreEachHitOnce) {
    BumpWorld b;
    ASSERT_EQ(b.tw.ok(), 1);
    Tk1World &w = b.w();
    add_champion(w, 0, 0);
    add_champion(w, 1, 1);
    add_champion(w, 2, 2);  // behind: out of reach
    Tk1IigsWallBumpResult r{};
    ASSERT_EQ(b.bump(&r), 1);
    EXPECT_NE(r.target[0], r.target[1]);
    for (int k = 0; k < 2; ++k) {
        // Either champion may be picked for the first side, so the test accepts both orders and
        // asks only that the two targets differ.
        ASSERT_TRUE(r.target[k] == 0 || r.target[k] == 1) << r.target[k];
        EXPECT_EQ(r.damage[k], 2);
        EXPECT_EQ(w.champion_combat_results[r.target[k]].result.damage, 2);
        // Each champion stands in the cell with its own index, so champion 1 gives 1 | 1 << 2 |
        // 0x100 = 0x105.
        EXPECT_EQ(w.champion_damage_words[r.target[k]],
                  (uint32_t)r.target[k] | (uint32_t)r.target[k] << 2 | 0x100u);
    }
    EXPECT_EQ(r.total_damage, 4);
    EXPECT_EQ(w.champion_combat_results[2].result.damage, 0);
}

// Each case changes one condition of a bump that would otherwise succeed. The overflow case works
// because the undefended champion would take 2: 0x7FFFFFFE + 2 no longer fits a signed 32-bit
// number.
TEST(WallBump, RefusalsLeaveTheWorldAlone) {
    struct Case {
        const char *what;
        void (*change)(Tk1World &);
        int x, y, first, second;
    } cases[] = {
        {"standard edition", [](Tk1World &w) { w.own_creature_profiles = 0; }, 1, 0, 0, 1},
        {"game won", [](Tk1World &w) { w.game_won = 1; }, 1, 0, 0, 1},
        {"diagonal square", [](Tk1World &) {}, 2, 0, 0, 1},
        {"the party's own square", [](Tk1World &) {}, 1, 1, 0, 1},
        {"second side not next", [](Tk1World &) {}, 1, 0, 0, 2},
        {"side out of range", [](Tk1World &) {}, 1, 0, 4, 5},
        {"overflowing pending damage",
         [](Tk1World &w) { w.champion_combat_results[0].result.damage = 0x7FFFFFFE; }, 1, 0, 0, 1},
        {"a thing that is no object",
         [](Tk1World &w) {
             w.party.champions[0].slots[TK1_CHAMPION_SLOT_LEGS] =
                 tk1_thing_make(TK1_THING_SENSOR, 0);
         },
         1, 0, 0, 1},
    };
    for (const Case &k : cases) {
        BumpWorld b;
        ASSERT_EQ(b.tw.ok(), 1);
        Tk1World &w = b.w();
        add_champion(w, 0, 0);
        // The change has to follow add_champion, which would reset the leg slot, and to precede
        // the copies below, so that they hold the state the refused call must preserve.
        k.change(w);
        const uint32_t before = w.random_state;
        const Tk1CombatResult pending = w.champion_combat_results[0].result;
        Tk1IigsWallBumpResult r{};
        EXPECT_EQ(F0321G_WORLD_StageIigsWallBump_Compat(&w, k.x, k.y, k.first, k.second, &r), 0)
            << k.what;
        EXPECT_EQ(w.random_state, before) << k.what;
        EXPECT_EQ(std::memcmp(&pending, &w.champion_combat_results[0].result, sizeof pending), 0)
            << k.what;
        EXPECT_EQ(w.champion_damage_words[0], 0u) << k.what;
        // The result record started at zero, so -1 shows that it is initialised even when the call
        // is refused.
        EXPECT_EQ(r.target[0], -1) << k.what;
    }
}

TEST(WallBump, ShieldsAddAStrengthDrawEach) {
    ArmouredWorld a;
    ASSERT_EQ(a.tw.ok(), 1);
    Tk1World &w = a.w();
    w.own_creature_profiles = 1;
    Tk1Champion &c = add_champion(w, 0, 0);
    c.slots[TK1_CHAMPION_SLOT_READY_HAND] = a.shield;
    c.slots[TK1_CHAMPION_SLOT_TORSO] = a.plate;

    Tk1DefenderSnapshot d{};
    ASSERT_EQ(orch_build_defender_champion_snapshot_compat(&w, 0, 2, &d), 1);
    // The call advances the state passed to it, so the test can use a seed of its own and count
    // the draws apart from the world's generator.
    uint32_t state = 12345;
    int32_t draws = 0, defence = 0;
    ASSERT_EQ(orch_iigs_bump_wound_defense_compat(&w, 0, 3, &d, &state, &draws, &defence), 1);
    // One strength draw for the shield, one for the random defence.
    EXPECT_EQ(draws, 2);
    // Location 3 wears the torso armour's plain class (25) beside the shield term.
    EXPECT_GE(d.armour[3], 25 + ((22 * 6) >> 5));
    // Vitality is 0, so the random defence adds nothing and half the sum of armour and shield
    // defence is exact.
    EXPECT_EQ(defence, (d.armour[3] + d.alternative_shield_defence) / 2);
    // Location 2 is refused, since a bump strikes only locations 3 and 4.
    EXPECT_EQ(orch_iigs_bump_wound_defense_compat(&w, 0, 2, &d, &state, &draws, &defence), 0);
}

}  // namespace
