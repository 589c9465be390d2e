// The world side of a champion's spell: the caster's statistics, the
// experience award, the flask a potion spell fills, the Zo-Kath-Ra object
// and where it goes, the lifecycle mirror and the experience amount.
#include "tk1/world/tk1_spell_cast_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_world.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_random.h"

namespace {

using S = gktest::StandardDungeon;

// Puts a present champion with 40 of 50 health, 12 of 30 mana and 40 in each attribute into one
// slot. The values are written after F0600_CHAMPION_InitEmpty_Compat so that they are what
// remains. champion_count becomes index + 1, which counts lower slots even if they were not
// seated; the tests here use index 0.
void seat_champion(Tk1World &w, int index = 0) {
    Tk1Champion &c = w.party.champions[index];
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.present = 1;
    c.health[0] = 40;
    c.health[1] = 50;
    c.mana[0] = 12;
    c.mana[1] = 30;
    for (int a = 0; a < TK1_CHAMPION_ATTRIBUTE_COUNT; ++a) c.stat_current[a] = c.stat_maximum[a] = 40;
    w.party.champion_count = index + 1;
    w.party.leader = 0;
}

// Copies the stored bytes of one thing: its type picks the pool, and index times record size gives
// the offset. The result is a copy, so a record taken before a call can be compared with the one
// after it. The braces build the vector from the pointer range, not from two byte values.
std::vector<uint8_t> raw_record(const Tk1DungeonThings &t, uint16_t thing) {
    const int type = tk1_thing_type(thing), size = tk1_thing_record_size(type);
    const uint8_t *r = t.raw[type] + static_cast<size_t>(tk1_thing_index(thing)) * size;
    return {r, r + size};
}

// Returns the reference as the dungeon gives it, possibly with cell bits in the top two bits.
// Tests that expect a plain type and index mask it with 0x3FFF first.
uint16_t first_thing_at(const Tk1World &w, int map, int x, int y) {
    return F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, w.dungeon_things, map, x, y);
}

}  // namespace

TEST(SpellCastStats, ClampsWisdomAndCopiesTheBars) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    w.party.champions[0].stat_current[TK1_ATTR_WISDOM] = 300;
    w.lifecycle.slots[0].skills[14].experience = 4000;  // a few levels of one priest skill

    Tk1SpellCasterStats s;
    // The filler makes an unwritten field visible: the three override fields can only read 0 below
    // if the call stored them.
    std::memset(&s, 0xAB, sizeof s);
    ASSERT_EQ(orch_cmd_cast_spell_build_tk1_stats_f0412_compat(&w, 0, &s), 1);
    // 300 kept in a byte would wrap to 44, so 255 shows a real upper limit and not a cut-off
    // value.
    EXPECT_EQ(s.wisdom, 255);
    EXPECT_EQ(s.mana, 12);
    EXPECT_EQ(s.max_mana, 30);
    EXPECT_EQ(s.health, 40);
    for (int k = 0; k < TK1_SKILL_COUNT; ++k)
        EXPECT_EQ(s.skill_levels[k], F0888_ORCH_GetChampionF0303SkillLevel_Compat(&w, 0, k)) << k;
    // Skill 15 was given no experience of its own, so the 4000 put on skill 14 must account for
    // the difference.
    EXPECT_GT(s.skill_levels[14], s.skill_levels[15]);
    EXPECT_EQ(s.override_flag, 0);
    EXPECT_EQ(s.override_skill, 0);
    EXPECT_EQ(s.override_level, 0);

    // Absent, out of range, no output: 0, and the record cleared.
    EXPECT_EQ(orch_cmd_cast_spell_build_tk1_stats_f0412_compat(&w, 1, &s), 0);
    // The successful call above left 255 here, so 0 means that the refused call wiped the record
    // and did not just return early.
    EXPECT_EQ(s.wisdom, 0);
    EXPECT_EQ(orch_cmd_cast_spell_build_tk1_stats_f0412_compat(&w, 4, &s), 0);
    EXPECT_EQ(orch_cmd_cast_spell_build_tk1_stats_f0412_compat(&w, -1, &s), 0);
    EXPECT_EQ(orch_cmd_cast_spell_build_tk1_stats_f0412_compat(&w, 0, nullptr), 0);
}

TEST(SpellCastAward, AddsMirrorsAndReportsTheAward) {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    s.builder.set_map_words(0, 0, 0, 0, 0x2000, 0);  // difficulty 2 scales the award
    gktest::TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    const int skill = 17;  // a wizard skill: base skill 3
    Tk1TickResult result{};
    ASSERT_EQ(orch_cmd_cast_spell_award_f0412_experience_compat(&w, 0, skill, 10, 1, &result), 1);
    // The 10 asked for is doubled by the map's difficulty of 2, and the resulting 20 also reaches
    // base skill 3, although the award named skill 17.
    EXPECT_EQ(w.lifecycle.slots[0].skills[3].experience, 20);
    // The party champion holds a second copy of the base skill's experience. Both copies must
    // agree after an award, which is why the function writes to the lifecycle and the party.
    EXPECT_EQ(w.party.champions[0].base_skill_experience[3],
              w.lifecycle.slots[0].skills[3].experience);
    ASSERT_EQ(result.emission_count, 1);
    EXPECT_EQ(result.emissions[0].kind, TK1_EMIT_EXPERIENCE);
    EXPECT_EQ(result.emissions[0].args[0], 0u);
    EXPECT_EQ(result.emissions[0].args[1], static_cast<uint32_t>(skill));
    // The emission reports the amount as it was passed in, 10, not the 20 that was stored after
    // scaling.
    EXPECT_EQ(result.emissions[0].args[2], 10u);
    EXPECT_EQ(result.emissions[0].args[3], 1u);

    // A failed cast's award carries the flag clear.
    ASSERT_EQ(orch_cmd_cast_spell_award_f0412_experience_compat(&w, 0, skill, 3, 0, &result), 1);
    // The result is not reset between the two awards, so emissions pile up and the newest one sits
    // at emission_count - 1.
    EXPECT_EQ(result.emissions[result.emission_count - 1].args[3], 0u);
}

TEST(SpellCastAward, NothingForNoExperienceBadArgumentsOrARefusedAward) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    struct Case {
        const char *what;
        int champion, skill;
        int32_t amount;
        uint32_t edition;
    };
    const Case cases[] = {
        {"amount 0", 0, 17, 0, 4},       {"negative amount", 0, 17, -5, 4},
        {"skill 20", 0, 20, 10, 4},      {"champion 4", 4, 17, 10, 4},
        {"absent champion", 2, 17, 10, 4}, {"unknown rules edition", 0, 17, 10, 5},
    };
    // Each case spoils one argument and keeps the others at working values: champion 0, skill 17,
    // amount 10 and edition 4. A refusal can therefore be put down to that one argument.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w.rules_edition_code = c.edition;
        // The whole lifecycle is copied and later compared byte by byte, so a partial award to
        // another skill or champion would also be noticed.
        const Tk1Lifecycle before = w.lifecycle;
        const int64_t mirrored = w.party.champions[0].base_skill_experience[3];
        Tk1TickResult result{};
        EXPECT_EQ(orch_cmd_cast_spell_award_f0412_experience_compat(&w, c.champion, c.skill,
                                                                    c.amount, 1, &result),
                  0);
        EXPECT_EQ(result.emission_count, 0);
        EXPECT_EQ(std::memcmp(&before, &w.lifecycle, sizeof before), 0);
        EXPECT_EQ(w.party.champions[0].base_skill_experience[3], mirrored);
    }
}

TEST(SpellCastFlask, FillsOnlyAnEmptyFlaskInBothRecords) {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    // Type 20 is the empty flask that the spell may fill. The second potion has type 6 and stands
    // for one that already holds something.
    const uint16_t flask = s.builder.add_potion({.type = 20});
    const uint16_t full = s.builder.add_potion({.type = 6, .power = 90});
    gktest::TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    Tk1DungeonThings &t = *w.dungeon_things;
    w.party.champions[0].slots[TK1_CHAMPION_SLOT_ACTION_HAND] = flask;
    w.party.champions[0].slots[12] = full;

    // A refusal has to leave both forms of the potion alone, so the stored bytes are kept here and
    // the decoded type is checked after the call.
    const std::vector<uint8_t> full_before = raw_record(t, full);
    EXPECT_EQ(orch_cmd_cast_spell_mutate_empty_flask_f0411_compat(&w, 0, 12, 7, 150), 0);
    EXPECT_EQ(raw_record(t, full), full_before);
    EXPECT_EQ(t.potions[tk1_thing_index(full)].type, 6);
    // An empty slot, a slot beyond 29, an absent champion.
    EXPECT_EQ(orch_cmd_cast_spell_mutate_empty_flask_f0411_compat(&w, 0, 11, 7, 150), 0);
    EXPECT_EQ(orch_cmd_cast_spell_mutate_empty_flask_f0411_compat(&w, 0, 30, 7, 150), 0);
    EXPECT_EQ(orch_cmd_cast_spell_mutate_empty_flask_f0411_compat(&w, 1, 20, 7, 150), 0);

    // The asked type is 0x87, and 7 comes out in both records: the top bit is dropped before
    // storing. The power of 150 is kept whole and lands in byte 2, next to the type in byte 3.
    ASSERT_EQ(orch_cmd_cast_spell_mutate_empty_flask_f0411_compat(
                  &w, 0, TK1_CHAMPION_SLOT_ACTION_HAND, 7 | 0x80, 150),
              1);
    const Tk1ThingPotion &p = t.potions[tk1_thing_index(flask)];
    EXPECT_EQ(p.type, 7);
    EXPECT_EQ(p.power, 150);
    const std::vector<uint8_t> raw = raw_record(t, flask);
    EXPECT_EQ(raw[2], 150);
    EXPECT_EQ(raw[3], 7);
    // Filled once, it is no longer an empty flask.
    EXPECT_EQ(orch_cmd_cast_spell_mutate_empty_flask_f0411_compat(
                  &w, 0, TK1_CHAMPION_SLOT_ACTION_HAND, 9, 20),
              0);
}

TEST(SpellCastZoKathRa, GoesToTheFirstFreeHand) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    Tk1Champion &c = w.party.champions[0];
    const uint16_t junk0 = tw.s.free_junk[0];

    // Both hands are empty here, so this call shows the preference: the ready hand comes before
    // the action hand, and the first free junk record is the one used.
    ASSERT_EQ(orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(&w, 0), 1);
    EXPECT_EQ(c.slots[TK1_CHAMPION_SLOT_READY_HAND], junk0);
    const Tk1ThingJunk &j = w.dungeon_things->junk[tk1_thing_index(junk0)];
    EXPECT_EQ(j.type, TK1_ZO_KATH_RA_JUNK_TYPE);
    // A free record carries TK1_THING_NONE as its link. Changing it to the end-of-list mark is
    // what claims the record, so that the second call below moves on to free_junk[1] instead of
    // handing out the same object twice.
    EXPECT_EQ(j.link, TK1_THING_END_OF_LIST);
    // The link is stored low byte first, so 0xFFFE reads FE FF, followed by the type in byte 2.
    EXPECT_EQ(raw_record(*w.dungeon_things, junk0), (std::vector<uint8_t>{0xFE, 0xFF, 51, 0}));

    // Ready hand full, action hand empty: the next free record goes there.
    ASSERT_EQ(orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(&w, 0), 1);
    EXPECT_EQ(c.slots[TK1_CHAMPION_SLOT_ACTION_HAND], tw.s.free_junk[1]);
    EXPECT_EQ(c.slots[TK1_CHAMPION_SLOT_READY_HAND], junk0);

    // Champion 1 was not seated and 4 lies past the last slot. Both are refused.
    EXPECT_EQ(orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(&w, 1), 0);
    EXPECT_EQ(orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(&w, 4), 0);
}

TEST(SpellCastZoKathRa, SkipsRecordsThatSomethingStillHolds) {
    gktest::StandardDungeon s = gktest::make_standard_dungeon();
    // Junk 1 ends a chest's contents: its next is 0xFFFE like a free list
    // end, but taking it would destroy the chest's last object.
    s.builder.chain({s.free_junk[1]});
    const uint16_t chest = s.builder.add_container({.contents = s.free_junk[1]});
    gktest::TestWorld tw(s.builder);
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    ASSERT_EQ(w.dungeon_things->junk[tk1_thing_index(s.free_junk[1])].link, TK1_THING_END_OF_LIST);
    Tk1Champion &c = w.party.champions[0];
    // This record passes a check of its link alone, so finding it in use takes a look through what
    // the champions carry.
    c.slots[13] = s.free_junk[0];  // still in the backpack, though its record reads free
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = chest;
    const std::vector<uint8_t> chest_item = raw_record(*w.dungeon_things, s.free_junk[1]);

    ASSERT_EQ(orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(&w, 0), 1);
    // Junk 0 is passed over because slot 13 holds it and junk 1 because it lies in the chest,
    // which leaves junk 2 as the first record that is really free.
    EXPECT_EQ(c.slots[TK1_CHAMPION_SLOT_READY_HAND], s.free_junk[2]);
    EXPECT_EQ(raw_record(*w.dungeon_things, s.free_junk[1]), chest_item);
    // The type is still 0 and not the new object's type, so the item in the backpack was not
    // overwritten.
    EXPECT_EQ(w.dungeon_things->junk[tk1_thing_index(s.free_junk[0])].type, 0);
}

TEST(SpellCastZoKathRa, WithBothHandsFullJoinsThePartySquare) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    Tk1Champion &c = w.party.champions[0];
    // With something in each hand the object has no slot to go to, and the function has to fall
    // back on the square where the party stands.
    c.slots[TK1_CHAMPION_SLOT_READY_HAND] = tw.s.free_weapons[0];
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = tw.s.free_weapons[1];
    const uint16_t junk0 = tw.s.free_junk[0], junk1 = tw.s.free_junk[1];

    // The start square has no list: it gets one, and the squares after it
    // keep theirs.
    ASSERT_EQ(first_thing_at(w, 0, S::kStartX, S::kStartY), TK1_THING_END_OF_LIST);
    ASSERT_EQ(orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(&w, 0), 1);
    // The mask removes the cell, so the check holds whichever corner of the square the object was
    // laid on.
    EXPECT_EQ(first_thing_at(w, 0, S::kStartX, S::kStartY) & 0x3FFF, junk0);
    // Giving the start square a list inserts an entry in the shared table of first things, and
    // later entries move by one. These lookups, one of them on map 1, would return a neighbour's
    // thing if the column counts had not been moved along with it.
    EXPECT_EQ(first_thing_at(w, 0, S::kSensorX, S::kSensorY), tw.s.sensor);
    EXPECT_EQ(first_thing_at(w, 0, S::kDoorX, S::kDoorY), tw.s.door);
    EXPECT_EQ(first_thing_at(w, 1, S::kGroup1X, S::kGroup1Y), tw.s.group1);

    // On a square with things it goes after the last one, in both records.
    w.party.x = S::kSensorX;
    w.party.y = S::kSensorY;
    ASSERT_EQ(orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(&w, 0), 1);
    // The sensor is still first, so the object was appended and not put in front.
    EXPECT_EQ(first_thing_at(w, 0, S::kSensorX, S::kSensorY), tw.s.sensor);
    const uint16_t after_sensor = F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, tw.s.sensor);
    EXPECT_EQ(after_sensor & 0x3FFF, junk1);
    const std::vector<uint8_t> sensor_raw = raw_record(*w.dungeon_things, tw.s.sensor);
    // The link lives in the decoded thing and in the first two stored bytes, low byte first. Both
    // must name the new object, or the two forms of the dungeon would hold different lists.
    EXPECT_EQ(sensor_raw[0] | sensor_raw[1] << 8, after_sensor);
    // As the new last entry, junk1 must end the list; a leftover link would lead a walk of this
    // square into other records.
    EXPECT_EQ(w.dungeon_things->junk[tk1_thing_index(junk1)].link, TK1_THING_END_OF_LIST);
}

TEST(SpellCastZoKathRa, WithoutTheColumnTableOnlyASquareWithAListTakesIt) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    seat_champion(w);
    Tk1Champion &c = w.party.champions[0];
    c.slots[TK1_CHAMPION_SLOT_READY_HAND] = tw.s.free_weapons[0];
    c.slots[TK1_CHAMPION_SLOT_ACTION_HAND] = tw.s.free_weapons[1];
    Tk1DungeonHeader &h = *w.dungeon_header;
    // The real count is kept so that it can be put back as the last step, after both calls have
    // run without the table.
    const int32_t columns = h.column_count;
    h.column_count = 0;  // the walking path of a dungeon without the per-column table
    const uint16_t junk0 = tw.s.free_junk[0];
    // Both the junk record and the table of first things are copied, because a refusal that came
    // too late could have changed either one.
    const std::vector<uint8_t> raw_before = raw_record(*w.dungeon_things, junk0);
    const std::vector<uint16_t> firsts_before(
        w.dungeon_things->first_things,
        w.dungeon_things->first_things + w.dungeon_things->first_thing_count);

    // No list on the start square and no table to give it one: nothing moves.
    EXPECT_EQ(orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(&w, 0), 0);
    EXPECT_EQ(raw_record(*w.dungeon_things, junk0), raw_before);
    // The link still marks the record as free. The failed attempt did not use it up, and the call
    // on the door square below gets this same record.
    EXPECT_EQ(w.dungeon_things->junk[tk1_thing_index(junk0)].link, TK1_THING_NONE);
    EXPECT_EQ(std::vector<uint16_t>(w.dungeon_things->first_things,
                                    w.dungeon_things->first_things +
                                        w.dungeon_things->first_thing_count),
              firsts_before);

    // The door already gives this square a list, so the object can be linked behind it without a
    // new table entry.
    w.party.x = S::kDoorX;
    w.party.y = S::kDoorY;
    ASSERT_EQ(orch_cmd_cast_spell_materialize_vevuvova_f0412_compat(&w, 0), 1);
    EXPECT_EQ(F0512_DUNGEON_GetThingNext_Compat(w.dungeon_things, tw.s.door) & 0x3FFF, junk0);
    h.column_count = columns;
}

TEST(SpellCastMirror, AddsPositiveAmountsOfOtherSpellsOnly) {
    gktest::TestWorld tw;
    ASSERT_EQ(tw.ok(), 1);
    Tk1World &w = tw.w();
    Tk1Lifecycle &l = w.lifecycle;
    // The three shields start from different values other than zero, so the test can tell adding
    // from overwriting and one field from another.
    l.party_shield = 60;
    l.spell_shield = 1;
    l.fire_shield = 2;

    Tk1SpellEffect e{};
    e.kind = TK1_SPELL_KIND_OTHER;
    e.effect = 3;
    e.tenth = 5;
    e.eighth = 7;
    e.ninth = -4;  // negative amounts are not taken away
    e.event_flag = 9;
    // Each amount has its own target: tenth raises party_shield from 60 to 65 and eighth raises
    // spell_shield from 1 to 8. Adding ninth would turn fire_shield from 2 into -2, but it stays
    // at 2. Effect 3 sends event_flag to counter_71.
    ASSERT_EQ(orch_mirror_other_spell_lifecycle_status_pc34_compat(&w, &e), 1);
    EXPECT_EQ(l.party_shield, 65);
    EXPECT_EQ(l.spell_shield, 8);
    EXPECT_EQ(l.fire_shield, 2);
    EXPECT_EQ(l.counter_71, 9);

    struct Counter {
        int32_t effect;
        const int16_t *word;
    };
    // Pairs an effect number with the lifecycle word that its event_flag is added to. The pointers
    // look into the live world, so reading them after the call gives the new value.
    const Counter counters[] = {{6, &l.counter_79}, {2, &l.thieves_eye}};
    for (const Counter &k : counters) {
        // Starting from an empty effect clears the amounts of the earlier one, so event_flag is
        // the only thing left to add.
        e = Tk1SpellEffect{};
        e.kind = TK1_SPELL_KIND_OTHER;
        e.effect = k.effect;
        e.event_flag = 4;
        const int16_t before = *k.word;
        ASSERT_EQ(orch_mirror_other_spell_lifecycle_status_pc34_compat(&w, &e), 1);
        EXPECT_EQ(*k.word, before + 4) << k.effect;
    }
    // Another effect's flag counts nowhere; another kind changes nothing.
    const Tk1Lifecycle before = l;
    // The event_flag of 4 left over from the loop is still set, yet effect 5 has no counter. The
    // call succeeds without changing anything.
    e.effect = 5;
    EXPECT_EQ(orch_mirror_other_spell_lifecycle_status_pc34_compat(&w, &e), 1);
    // The tenth of 10 would raise party_shield if the kind were not checked first. The single
    // comparison below covers this call and the one before it.
    e.kind = TK1_SPELL_KIND_PROJECTILE;
    e.tenth = 10;
    EXPECT_EQ(orch_mirror_other_spell_lifecycle_status_pc34_compat(&w, &e), 0);
    EXPECT_EQ(std::memcmp(&before, &l, sizeof before), 0);
}

TEST(SpellCastExperience, GivenByTheInputThePowerOrTheSpellRules) {
    Tk1TickInput input{};
    // The upper half of the word, 5, is the experience given by the input. It wins even though a
    // spell and a generator are also passed.
    input.arg_word = 0x00050002u;
    uint32_t generator = 1234;
    Tk1SpellDefinition spell{};
    spell.difficulty = 3;
    EXPECT_EQ(orch_cmd_cast_spell_xp_compat(&input, &spell, 4, &generator), 5);
    EXPECT_EQ(generator, 1234u);  // no draw

    input.arg_word = 0;
    // Without a spell the power itself is the experience, but at least 1: power 0 gives 1 and
    // power 6 gives 6. The generator is not stepped.
    EXPECT_EQ(orch_cmd_cast_spell_xp_compat(&input, nullptr, 0, &generator), 1);
    EXPECT_EQ(orch_cmd_cast_spell_xp_compat(&input, nullptr, 6, &generator), 6);
    EXPECT_EQ(generator, 1234u);

    // Drawing from a copy foretells the number from 0 to 7 that the call will get. The real
    // generator must then end in the same state as the copy, which proves exactly one draw with
    // the same stepping.
    uint32_t copy = generator;
    const int draw = F0732_COMBAT_RngRandom_Compat(&copy, 8);
    EXPECT_EQ(orch_cmd_cast_spell_xp_compat(&input, &spell, 4, &generator),
              tk1_spell_experience(4, 3, draw));
    EXPECT_EQ(generator, copy);
    // Without a generator the random part counts as 0, and the spell rules still apply.
    EXPECT_EQ(orch_cmd_cast_spell_xp_compat(&input, &spell, 4, nullptr),
              tk1_spell_experience(4, 3, 0));
}
