// The host's party and creature-group death checks on a title A view
// assembled over the standard fixture (party at (1,1) of map 0; the map 1
// group of two carries a weapon and stands on (2,2)).
#include "gameview/tk1/party_death_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/hand_game_view.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_thing_chains.h"
#include "gameview/world_services_m11.h"

namespace {

using gktest::StandardDungeon;

// Compares whole entries, so a message that merely contains the text is not counted.
int count_logged(const M11GameView *view, const std::string &text) {
    int n = 0;
    for (int i = 0; i < M11_GameView_GetMessageLogCount(view); ++i)
        n += text == M11_GameView_GetMessageLogEntry(view, i);
    return n;
}

// Walks the thing chain of a square from its head. Values above 0xFFFD end the walk, and the limit
// of 64 steps stops it even if a broken chain loops.
std::vector<uint16_t> square_things(const M11GameView *view, int map, int x, int y) {
    std::vector<uint16_t> out;
    uint16_t thing = m11_square_chain_head(&view->world, map, x, y);
    for (int n = 0; n < 64 && thing <= 0xFFFD; ++n) {
        // The top two bits are dropped so that things compare equal wherever in the square they
        // lie; the walk itself goes on with the unmasked value.
        out.push_back(thing & 0x3FFF);
        thing = orch_next_thing_compat(view->world.dungeon_things, thing);
    }
    return out;
}

bool holds(const std::vector<uint16_t> &things, uint16_t thing) {
    // The list holds masked numbers, so the wanted thing is masked the same way before comparing.
    return std::find(things.begin(), things.end(), (uint16_t)(thing & 0x3FFF)) != things.end();
}

TEST(PartyDeath, AFallenChampionLeavesBonesAndPossessionsOnceAndHandsOnTheLead) {
    gktest::HandGameView v;
    v.add_champion(0, "ALDA");
    v.add_champion(1, "BRAM");
    v.add_champion(2, "CORIN");
    const StandardDungeon d = gktest::make_standard_dungeon();
    Tk1Champion &alda = v->world.party.champions[0];
    // Slots hold thing numbers, with 0xFFFF for empty. Two separate slots are filled to show that
    // the drop covers more than one.
    alda.slots[20] = d.free_weapons[0];
    alda.slots[12] = d.free_junk[1];
    alda.cell = 2;
    v->world.party.leader = 0;
    v->spell.caster = 0;
    // Each champion has a separate rune line. Different first runes, 96 and 97, show afterwards
    // whose line became the current one.
    v->spell.lines[0].runes[0] = 96;
    v->spell.lines[2].runes[0] = 97;
    v->spell.lines[2].count = 1;
    alda.health[0] = 0;
    // Two deaths fall into a single check, so the bones and the choice of a new leader must both
    // cope with champion 1 being dead as well.
    v->world.party.champions[1].health[0] = 0;

    // The result reports a wiped party, not a death: CORIN still lives, so it is 0.
    EXPECT_EQ(m11_check_party_death(v.get()), 0);
    EXPECT_EQ(count_logged(v.get(), "ALDA HAS FALLEN!"), 1);
    EXPECT_EQ(count_logged(v.get(), "BRAM HAS FALLEN!"), 1);
    const Tk1Party &p = v->world.party;
    const std::vector<uint16_t> floor = square_things(v.get(), 0, p.x, p.y);
    EXPECT_TRUE(holds(floor, d.free_weapons[0]));
    EXPECT_TRUE(holds(floor, d.free_junk[1]));
    // The possessions are moved, not copied: once on the floor they must be gone from the slots,
    // or one thing would be held in two places.
    EXPECT_EQ(alda.slots[20], 0xFFFF);
    EXPECT_EQ(alda.slots[12], 0xFFFF);
    // Bones: the first free junk record, type 5, with the champion's index.
    const Tk1DungeonThings *t = v->world.dungeon_things;
    EXPECT_EQ(t->junk[0].type, 5);
    // The charge count carries the champion's index, 0 for ALDA and 1 for BRAM, and so tells whose
    // bones these are.
    EXPECT_EQ(t->junk[0].charge_count, 0);
    EXPECT_TRUE(holds(floor, tk1_thing_make(TK1_THING_JUNK, 0)));
    EXPECT_EQ(t->junk[2].type, 5);  // BRAM's: junk 1 lies on the floor as ALDA's possession
    EXPECT_EQ(t->junk[2].charge_count, 1);
    // The lead and the caster go to the first living champion, with its line.
    EXPECT_EQ(p.leader, 2);
    EXPECT_EQ(v->spell.caster, 2);
    EXPECT_EQ(v->spell_rune_count, 1);
    EXPECT_EQ(v->spell_runes[0], 97);
    // The fallen caster's line is emptied, while the new caster's line is copied into the view's
    // current runes.
    EXPECT_EQ(v->spell.lines[0].runes[0], 0);
    // One bit per champion: bits 0 and 1 are set, 1 + 2 = 3.
    EXPECT_EQ(v->fallen_champions_reported, 3u);

    // Once handled, a fall is not handled again.
    EXPECT_EQ(m11_check_party_death(v.get()), 0);
    EXPECT_EQ(count_logged(v.get(), "ALDA HAS FALLEN!"), 1);

    // Revived and fallen again: the line comes back, the earlier bones end it.
    v->fallen_champions_reported &= ~1u;
    // A new possession, to show that a fall with bones already present leaves the slots alone.
    alda.slots[19] = d.free_weapons[1];
    const std::vector<uint16_t> before = square_things(v.get(), 0, p.x, p.y);
    m11_check_party_death(v.get());
    EXPECT_EQ(count_logged(v.get(), "ALDA HAS FALLEN!"), 2);
    EXPECT_EQ(alda.slots[19], d.free_weapons[1]);
    // Equal lists mean that neither a second set of bones nor the weapon was added.
    EXPECT_EQ(square_things(v.get(), 0, p.x, p.y), before);
    EXPECT_EQ(v->fallen_champions_reported, 3u);

    // Bones taken away and their record freed no longer count: the next fall
    // leaves new bones and the possessions.
    ASSERT_EQ(m11_unlink_thing_from_square(&v->world, 0, p.x, p.y, tk1_thing_make(TK1_THING_JUNK, 0)), 1);
    // Unlinking takes the bones off the square; the link of 0xFFFF then marks the junk record as
    // free, so its leftover type and index no longer match as bones.
    m11_set_next_thing(v->world.dungeon_things, tk1_thing_make(TK1_THING_JUNK, 0), 0xFFFF);
    v->fallen_champions_reported &= ~1u;
    m11_check_party_death(v.get());
    EXPECT_EQ(alda.slots[19], 0xFFFF);
    EXPECT_TRUE(holds(square_things(v.get(), 0, p.x, p.y), d.free_weapons[1]));
    EXPECT_EQ(t->junk[0].type, 5);
    // The freed record was taken again for the new bones: a link other than 0xFFFF means it is in
    // use.
    EXPECT_NE(t->junk[0].link, 0xFFFF);
}

TEST(PartyDeath, AWipedPartyIsReportedOnce) {
    gktest::HandGameView v;
    v.add_champion(0, "ALDA", 0);
    v.add_champion(1, "BRAM", 0);
    // Unlike a single fall, a wipe returns 1, and the second call below returns it again without
    // repeating the report.
    EXPECT_EQ(m11_check_party_death(v.get()), 1);
    EXPECT_EQ(count_logged(v.get(), "ALL CHAMPIONS HAVE FALLEN"), 1);
    EXPECT_STREQ(v->status_title, "DEATH");
    EXPECT_STREQ(v->status_message, "PARTY WIPED");
    EXPECT_STREQ(v->readout_heading, "GAME OVER");
    EXPECT_EQ(v->party_dead_reported, 1);
    EXPECT_EQ(v->world.party_dead, 1u);
    EXPECT_EQ(v->world.party.leader, 0);  // nobody to hand the lead to
    // The title is blanked so that a second report would be seen: it would write "DEATH" again.
    v->status_title[0] = '\0';
    EXPECT_EQ(m11_check_party_death(v.get()), 1);
    EXPECT_EQ(count_logged(v.get(), "ALL CHAMPIONS HAVE FALLEN"), 1);
    EXPECT_STREQ(v->status_title, "");

    // A party without champions is not a wiped one, although nobody in it is alive.
    gktest::HandGameView none;
    EXPECT_EQ(m11_check_party_death(none.get()), 0);
    EXPECT_EQ(none->party_dead_reported, 0);
    EXPECT_EQ(m11_check_party_death(nullptr), 0);
}

TEST(GroupDeath, AGroupWhoseCreaturesAreAllDeadIsRemovedAndDropsItsWeapon) {
    for (const bool both_dead : {false, true}) {
        SCOPED_TRACE(both_dead ? "both dead" : "one alive");
        gktest::HandGameView v;
        v.add_champion(0, "ALDA");
        const StandardDungeon d = gktest::make_standard_dungeon();
        Tk1World &w = v->world;
        w.party.map = 1;
        const int index = tk1_thing_index(d.group1);
        Tk1ThingGroup &g = w.dungeon_things->groups[index];
        g.health[0] = 0;
        // With one creature left at health 5 the group must stay, keep its weapon and leave no
        // message.
        g.health[1] = both_dead ? 0 : 5;
        // The stored record is brought in line with the live one just changed; the death check
        // refuses a group whose two records differ, as the next test shows.
        orch_write_raw_group_compat(w.dungeon_things, index);
        // An active record of the group, as the creature tick keeps it.
        const uint32_t ai = w.creature_ai_count++;
        w.creature_ai[ai].words[TK1_AI_WORD_GROUP_INDEX] = index;
        w.creature_ai[ai].words[TK1_AI_WORD_MAP] = 1;
        w.creature_ai[ai].words[TK1_AI_WORD_X] = StandardDungeon::kGroup1X;
        w.creature_ai[ai].words[TK1_AI_WORD_Y] = StandardDungeon::kGroup1Y;
        w.creature_ai[ai].words[TK1_AI_WORD_CREATURE_TYPE] = g.creature_type;
        // Confirms the setup before the check: the active record and the dungeon agree on the
        // group's square.
        EXPECT_EQ(m11_group_live_position_matches_source(v.get(), d.group1, 1, StandardDungeon::kGroup1X,
                                                         StandardDungeon::kGroup1Y),
                  1);
        // The expected text is built from the name of creature type 12, before the check can
        // remove the group.
        const std::string defeated = std::string(m11_creature_name(v.get(), 12)) + " DEFEATED";

        const int removed = M11_GameView_ProbeCheckCreatureGroupDeathAndDrop(
            v.get(), d.group1, 1, StandardDungeon::kGroup1X, StandardDungeon::kGroup1Y);
        const std::vector<uint16_t> square =
            square_things(v.get(), 1, StandardDungeon::kGroup1X, StandardDungeon::kGroup1Y);
        EXPECT_EQ(removed, both_dead ? 1 : 0);
        EXPECT_EQ(holds(square, d.group1), !both_dead);
        EXPECT_EQ(holds(square, d.carried_weapon), both_dead);
        EXPECT_EQ(count_logged(v.get(), defeated), both_dead ? 1 : 0);
        // The search gives a negative index when no active record is on the square, so this shows
        // that the record goes together with the group.
        EXPECT_EQ(m11_find_creature_ai_on_square(v.get(), 1, StandardDungeon::kGroup1X,
                                                 StandardDungeon::kGroup1Y) >= 0,
                  !both_dead);
        EXPECT_EQ(m11_find_group_on_square(&w, 1, StandardDungeon::kGroup1X, StandardDungeon::kGroup1Y),
                  both_dead ? 0xFFFF : d.group1);
    }
}

TEST(GroupDeath, RecordsThatDisagreeOrAnotherSquareRefuse) {
    gktest::HandGameView v;
    const StandardDungeon d = gktest::make_standard_dungeon();
    Tk1World &w = v->world;
    const int index = tk1_thing_index(d.group1);
    Tk1ThingGroup &g = w.dungeon_things->groups[index];
    EXPECT_EQ(m11_raw_group_record_matches_live(w.dungeon_things, d.group1), 1);
    int32_t x = -1, y = -1;
    EXPECT_EQ(m11_find_group_position(&w, 1, d.group1, &x, &y), 1);
    EXPECT_EQ(x, StandardDungeon::kGroup1X);
    EXPECT_EQ(y, StandardDungeon::kGroup1Y);
    // The same group is searched for on the wrong map: the position counts only on the map asked
    // for.
    EXPECT_EQ(m11_find_group_position(&w, 0, d.group1, &x, &y), 0);

    g.health[0] = g.health[1] = 0;  // the stored record still says alive
    EXPECT_EQ(m11_raw_group_record_matches_live(w.dungeon_things, d.group1), 0);
    // The square is the right one, so the refusal comes from the records that disagree.
    EXPECT_EQ(m11_check_group_death_and_drop(v.get(), d.group1, 1, 2, 2, 255, 0), 0);
    orch_write_raw_group_compat(w.dungeon_things, index);
    // The records agree again and both creatures are dead, but the group stands on (2,2), not
    // (3,2).
    EXPECT_EQ(m11_check_group_death_and_drop(v.get(), d.group1, 1, 3, 2, 255, 0), 0);
    // A door is a thing of another type, and its index must not be taken for that of a group.
    EXPECT_EQ(m11_check_group_death_and_drop(v.get(), d.door, 0, StandardDungeon::kDoorX,
                                             StandardDungeon::kDoorY, 255, 0),
              0);
    EXPECT_EQ(m11_raw_group_record_matches_live(w.dungeon_things, d.door), 0);
}

TEST(GroupDeath, CreatureEventsOfTheSquareAreDeletedInOrder) {
    gktest::HandGameView v;
    Tk1Timeline &tl = v->world.timeline;
    // Starts from an empty timeline, so the indexes checked at the end belong to the events added
    // here.
    tl = Tk1Timeline{};
    // Columns are map, x, y and w8. On square (2,2) of map 1, 29 and 41 are deleted while 28
    // stays; 30 stays for its y of 3 and 35 for its map 0.
    const int events[][4] = {{1, 2, 2, 29}, {1, 2, 2, 28}, {1, 2, 3, 30}, {1, 2, 2, 41}, {0, 2, 2, 35}};
    for (const auto &e : events) {
        Tk1TimelineEvent &ev = tl.events[tl.count++];
        ev.kind = 1;
        ev.map = e[0];
        ev.x = e[1];
        ev.y = e[2];
        ev.w8 = e[3];
    }
    m11_delete_group_events_f0181(v.get(), 1, 2, 2);
    ASSERT_EQ(tl.count, 3u);
    // The survivors close up in their former order: entries 1, 2 and 4 become 0, 1 and 2.
    EXPECT_EQ(tl.events[0].w8, 28);
    EXPECT_EQ(tl.events[1].w8, 30);
    EXPECT_EQ(tl.events[2].w8, 35);
    // The place behind the last survivor is cleared, so no stale copy of an event remains there.
    EXPECT_EQ(tl.events[3].kind, 0);
}

}  // namespace
