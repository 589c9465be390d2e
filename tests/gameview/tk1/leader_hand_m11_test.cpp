// The leader hand's keyboard pick-up and drop on the fixture view (the mirror
// champion leads from slot 0, the party stands on (1,1) of map 0), and the
// square chain operations in both storage forms.
#include "gameview/tk1/leader_hand_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "support/synthetic_graphics.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_world.h"
#include "gameview/tk1/viewport_clicks_m11.h"

namespace {

// Compares whole log lines, so a caller must build the complete text: "HELD " alone would not
// match a line that goes on with the object's name.
bool logged(const M11GameView &view, const std::string &text) {
    for (int i = 0; i < M11_GameView_GetMessageLogCount(&view); ++i)
        if (text == M11_GameView_GetMessageLogEntry(&view, i)) return true;
    return false;
}

// The generic start does not read the object names; the synthetic edition's
// names are put in as a title A start would read them.
void with_object_names(M11GameView &view) {
    // The copy stops at the shorter of the two tables, and snprintf cuts each name to its row with
    // a terminator, so neither a long list nor a long name can run past the array.
    const std::vector<std::string> names = gktest::synthetic_object_names();
    for (size_t i = 0; i < names.size() && i < M11_OBJECT_NAME_ROWS; ++i)
        std::snprintf(view.object_names[i], M11_OBJECT_NAME_SIZE, "%s", names[i].c_str());
    // Set last, once the rows are filled, to mark the table as usable.
    view.object_names_loaded = 1;
}

// Asks the item name lookup directly, so the expected texts below follow whatever names were put
// in and no object name is hard-coded.
std::string name_of(const M11GameView &view, uint16_t thing) {
    char name[48];
    m11_get_source_item_name(&view, view.world.dungeon_things, thing, name, sizeof name);
    return name;
}

// One of the fixture's two free weapon records, placed on the party's square.
uint16_t place_free_weapon(M11GameView &view, int which) {
    // The reference comes from a newly built standard dungeon, not from the view. This works
    // because the fixture runs on the same layout, so record numbers agree between the two.
    const uint16_t thing = gktest::make_standard_dungeon().free_weapons[which];
    const Tk1Party &p = view.world.party;
    // A refused link is turned into 0xFFFF, which the callers check before they use the reference.
    return m11_prepend_thing_to_square(&view.world, p.map, p.x, p.y, thing) ? thing : 0xFFFF;
}

// Lists a square of the party's current map in chain order, head first. Both 0xFFFE and 0xFFFF end
// the walk, since neither is at or below 0xFFFD, and the bound of 64 steps keeps a chain that
// loops back on itself from hanging the test.
std::vector<uint16_t> square_things(const M11GameView &view, int x, int y) {
    std::vector<uint16_t> out;
    uint16_t thing = m11_square_chain_head(&view.world, view.world.party.map, x, y);
    for (int n = 0; n < 64 && thing <= 0xFFFD; ++n) {
        out.push_back(thing);
        thing = orch_next_thing_compat(view.world.dungeon_things, thing);
    }
    return out;
}

TEST(LeaderHand, PickUpIntoTheHandThenRefuseAFullHandThenDrop) {
    gktest::FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    with_object_names(v);
    const Tk1Party &p = v.world.party;
    const uint16_t first = place_free_weapon(v, 0);
    ASSERT_NE(first, 0xFFFF);
    // Taken after the weapon was placed, so the lifted object is part of this count and the later
    // size must be exactly one smaller.
    const std::vector<uint16_t> before = square_things(v, p.x, p.y);

    // This half goes through the input handler, while the refusal further down calls the pick-up
    // directly. Both ways in are expected to write the same status and readout fields.
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_PICK_UP), 1);
    EXPECT_STREQ(v.status_title, "PICKUP");
    EXPECT_STREQ(v.status_message, "ITEM IN HAND");
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(&v), first);
    const std::string name = name_of(v, first);
    // An empty name would let the name comparison below pass without proving anything, hence the
    // hard stop here.
    ASSERT_FALSE(name.empty());
    EXPECT_STREQ(v.leader_hand_name, name.c_str());
    EXPECT_GE(v.leader_hand_icon, 0);
    EXPECT_TRUE(logged(v, "HELD " + name));
    EXPECT_STREQ(v.readout_heading, "PICKED UP");
    EXPECT_EQ(std::string(v.readout_detail), name + " -> MOUSE HAND");
    // The object must leave the square when it enters the hand; if it stayed linked, the same
    // record would be in two places.
    EXPECT_EQ(square_things(v, p.x, p.y).size(), before.size() - 1);

    // A second object on the floor does not make room in a full hand.
    const uint16_t second = place_free_weapon(v, 1);
    ASSERT_NE(second, 0xFFFF);
    // A snapshot with the second weapon already on the floor. The refusal is compared with it as a
    // whole list, so a changed order would show up as well as a missing thing.
    const std::vector<uint16_t> floor = square_things(v, p.x, p.y);
    EXPECT_EQ(M11_GameView_PickupItem(&v), 0);
    EXPECT_STREQ(v.status_message, "LEADER HAND FULL");
    EXPECT_STREQ(v.readout_heading, "HAND FULL");
    EXPECT_STREQ(v.readout_detail, "PLACE THE HELD OBJECT FIRST");
    // The refusal must leave the first weapon in the hand, not swap it for the second one.
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(&v), first);
    EXPECT_EQ(square_things(v, p.x, p.y), floor);

    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_DROP), 1);
    EXPECT_STREQ(v.status_title, "DROP");
    EXPECT_STREQ(v.status_message, "ITEM DROPPED");
    EXPECT_EQ(std::string(v.readout_detail), name + " FROM MOUSE HAND");
    // An empty hand shows in three fields together: thing 0xFFFF, icon -1 and an empty name.
    // Resetting only the thing would leave the old icon and name behind.
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(&v), 0xFFFFu);
    EXPECT_EQ(v.leader_hand_icon, -1);
    EXPECT_STREQ(v.leader_hand_name, "");
    const std::vector<uint16_t> after = square_things(v, p.x, p.y);
    // The snapshot held the second weapon but not the first, so the drop makes it one longer. The
    // first is then searched for anywhere in the chain, because its position is not part of what
    // is checked.
    EXPECT_EQ(after.size(), floor.size() + 1);
    EXPECT_NE(std::find(after.begin(), after.end(), first), after.end());
}

// Slots are emptied first, so the fixture champion's own belongings cannot affect the order. The
// first drop runs with only the torso and quiver filled and must find nothing, which shows that
// neither slot is a source for dropping.
TEST(LeaderHand, DropWithAnEmptyHandTakesTheSlotsInTheirOrderAndNeverWornArmour) {
    gktest::FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    with_object_names(v);
    Tk1Champion &c = v.world.party.champions[0];
    for (uint16_t &s : c.slots) s = 0xFFFF;
    const gktest::StandardDungeon d = gktest::make_standard_dungeon();
    c.slots[2] = d.free_junk[3];  // torso
    c.slots[7] = d.free_weapons[1];  // quiver
    EXPECT_EQ(M11_GameView_DropItem(&v), 0);
    EXPECT_STREQ(v.status_message, "NOTHING TO DROP");
    EXPECT_STREQ(v.readout_heading, "EMPTY HANDS");
    EXPECT_STREQ(v.readout_detail, "PICK SOMETHING UP FIRST (G KEY)");

    c.slots[11] = d.free_junk[0];     // backpack 1
    c.slots[18] = d.free_junk[1];     // backpack 8
    c.slots[19] = d.free_junk[2];     // ready hand
    c.slots[20] = d.free_weapons[0];  // action hand
    // Action hand before ready hand, then the backpack from its higher slot down: 18 goes before
    // 11.
    const int expected[] = {20, 19, 18, 11};
    for (int slot : expected) {
        // Read before the drop, because a successful drop overwrites the slot with 0xFFFF and the
        // reference is still needed for the floor, log and readout checks.
        const uint16_t thing = c.slots[slot];
        EXPECT_EQ(M11_GameView_DropItem(&v), 1) << slot;
        EXPECT_EQ(c.slots[slot], 0xFFFF) << slot;
        EXPECT_STREQ(v.status_message, "ITEM DROPPED");
        const std::vector<uint16_t> floor = square_things(v, v.world.party.x, v.world.party.y);
        EXPECT_NE(std::find(floor.begin(), floor.end(), thing), floor.end()) << slot;
        EXPECT_TRUE(logged(v, "HALDOR DROPPED " + name_of(v, thing))) << slot;
        EXPECT_EQ(std::string(v.readout_detail),
                  name_of(v, thing) + " FROM HALDOR SLOT " + std::to_string(slot));
    }
    // Four drops have used up slots 20, 19, 18 and 11. The torso and quiver are still filled, yet
    // the fifth drop is refused and both keep their things.
    EXPECT_EQ(M11_GameView_DropItem(&v), 0);
    EXPECT_EQ(c.slots[2], d.free_junk[3]);
    EXPECT_EQ(c.slots[7], d.free_weapons[1]);
}

TEST(LeaderHand, RefusalsAndASquareWithoutFloorObjects) {
    gktest::FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    with_object_names(v);
    Tk1Party &p = v.world.party;

    // A square holding a sensor and a creature group has nothing to lift.
    p.x = gktest::StandardDungeon::kSensorX;
    p.y = gktest::StandardDungeon::kSensorY;
    // The head of the group's square is taken as the group itself, and the type check below
    // confirms it before the chains are changed.
    const uint16_t group = m11_square_chain_head(&v.world, 0, gktest::StandardDungeon::kGroup0X,
                                                 gktest::StandardDungeon::kGroup0Y);
    ASSERT_EQ(tk1_thing_type(group), TK1_THING_GROUP);
    // The group has to leave its old square before it is linked to the new one. A thing has a
    // single next link, so being in two chains at once would make one of them run on into the
    // other.
    ASSERT_EQ(m11_unlink_thing_from_square(&v.world, 0, gktest::StandardDungeon::kGroup0X,
                                           gktest::StandardDungeon::kGroup0Y, group),
              1);
    ASSERT_EQ(m11_prepend_thing_to_square(&v.world, 0, p.x, p.y, group), 1);
    // Two things, the sensor and the group, prove that the refusal below comes from their types
    // and not from an empty chain.
    ASSERT_EQ(square_things(v, p.x, p.y).size(), 2u);
    // No liftable thing is answered with 0xFFFF, even though the chain has a head.
    EXPECT_EQ(m11_find_first_item_on_square(&v.world, 0, p.x, p.y), 0xFFFF);
    EXPECT_EQ(M11_GameView_PickupItem(&v), 0);
    EXPECT_STREQ(v.status_message, "NOTHING TO PICK UP");
    EXPECT_STREQ(v.readout_heading, "EMPTY FLOOR");
    EXPECT_STREQ(v.readout_detail, "NO ITEMS ON THIS CELL");

    // A fallen leader cannot act; without a leader nobody can.
    p.champions[0].health[0] = 0;
    // The leader is still slot 0 here but has no health, so the message speaks of a champion who
    // cannot act. With leader -1 below, the message is a different one.
    EXPECT_EQ(M11_GameView_DropItem(&v), 0);
    EXPECT_STREQ(v.status_title, "DROP");
    EXPECT_STREQ(v.status_message, "CHAMPION CANNOT ACT");
    p.leader = -1;
    EXPECT_EQ(M11_GameView_PickupItem(&v), 0);
    EXPECT_STREQ(v.status_message, "NO ACTIVE CHAMPION");

    // A wiped party refuses silently.
    p.leader = 0;
    // Leader and health are made valid again, so that in the loop only the wipe flags are left as
    // a reason to refuse.
    p.champions[0].health[0] = 10;
    // Each pass sets exactly one of the two flags: first the view's party_wiped with party_dead at
    // 0, then the reverse. Either one alone has to be enough.
    for (int world_dead : {0, 1}) {
        SCOPED_TRACE(world_dead);
        v.party_wiped = world_dead ? 0 : 1;
        v.world.party_dead = world_dead;
        // A marker text the game does not write here, so any message from the refusal would
        // replace it and be noticed.
        std::strcpy(v.status_message, "UNCHANGED");
        EXPECT_EQ(M11_GameView_PickupItem(&v), 0);
        EXPECT_STREQ(v.status_message, "UNCHANGED");
    }
}

TEST(LeaderHand, APreviewedMirrorCandidateKeepsTheObjectOnTheFloor) {
    gktest::FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    with_object_names(v);
    const uint16_t weapon = place_free_weapon(v, 0);
    ASSERT_NE(weapon, 0xFFFF);
    // Set after the weapon is on the floor, so the pending candidate is the only thing that stands
    // between the party and the pick-up.
    v.mirror_candidate_pending = 1;
    // The hall's candidate route holds the game's commands.
    EXPECT_EQ(m11_tk1_hoc_menu_route_blocks_normal_input(&v), 1);
    EXPECT_EQ(M11_GameView_PickupItem(&v), 0);
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(&v), 0xFFFFu);
    const std::vector<uint16_t> floor = square_things(v, v.world.party.x, v.world.party.y);
    EXPECT_NE(std::find(floor.begin(), floor.end(), weapon), floor.end());
}

TEST(LeaderHand, PickUpTakesThePileTheLastFrameShowedOnTop) {
    gktest::FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    const uint16_t first = place_free_weapon(v, 0);
    const uint16_t second = place_free_weapon(v, 1);
    // The plain chain search answers with the first weapon. Lifting the second one below can
    // therefore only come from the recorded pile target.
    ASSERT_EQ(m11_find_first_item_on_square(&v.world, 0, v.world.party.x, v.world.party.y), first);
    const Tk1Party &p = v.world.party;
    // The target names the second weapon together with the party's own map and square, as a drawn
    // frame would have recorded it.
    s_m11_tk1_rendered_pile_targets[0] = M11Tk1PileTarget{1, second, p.map, p.x, p.y, 0, 0, 10, 10};
    s_m11_tk1_rendered_pile_target_count = 1;
    EXPECT_EQ(M11_GameView_PickupItem(&v), 1);
    // The target list is shared state outside the view and outlives this test, so it is emptied
    // before a later pick-up could use a stale entry.
    s_m11_tk1_rendered_pile_target_count = 0;
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandThingPc34Compat(&v), second);
}

// A world of one 2 x 2 map whose chains are kept in a head-per-square table
// (the header has no first-thing list) and 70 junk records.
struct TableWorld {
    // Owns every table the world points to. The header, thing tables and world hold raw pointers
    // into these members, so an instance must stay where it was built and its vectors must not be
    // resized.
    Tk1MapDescriptor map{};
    Tk1DungeonHeader header{};
    Tk1DungeonThings things{};
    std::vector<Tk1ThingJunk> junk = std::vector<Tk1ThingJunk>(70);
    // Four stored bytes for each junk record, kept beside the decoded records. A link change has
    // to reach both, which is why the tests look at junk[i].link and raw_link(i) in pairs.
    std::vector<uint8_t> raw = std::vector<uint8_t>(70 * 4, 0);
    // One head per square, 2 x 2 = 4 entries, each starting as 0xFFFE for an empty square.
    std::vector<uint16_t> heads = std::vector<uint16_t>(4, 0xFFFE);
    std::unique_ptr<Tk1World> world = std::make_unique<Tk1World>();

    // The vectors are already at full size when this body runs, as member initialisers come first,
    // so the data pointers taken here stay valid.
    TableWorld() {
        map.width = 2;
        map.height = 2;
        header.map_count = 1;
        header.maps = &map;
        things.loaded = 1;
        things.junk = junk.data();
        things.junk_count = 70;
        things.raw[TK1_THING_JUNK] = raw.data();
        things.thing_counts[TK1_THING_JUNK] = 70;
        things.first_things = heads.data();
        things.first_thing_count = 4;
        // Only the decoded links get an end marker; the stored bytes remain zero until a chain
        // operation writes them.
        for (auto &j : junk) j.link = 0xFFFF;
        world->dungeon_header = &header;
        world->dungeon_things = &things;
    }
    static uint16_t j(int i) { return tk1_thing_make(TK1_THING_JUNK, i); }
    // The link is the first word of a record, low byte first: bytes FE FF read back as 0xFFFE.
    uint16_t raw_link(int i) const { return (uint16_t)(raw[i * 4] | raw[i * 4 + 1] << 8); }
};

TEST(SquareChains, TableFormLinksInFrontAndUnlinksWithinSixtyFourThings) {
    TableWorld tw;
    Tk1World *w = tw.world.get();
    // Square (1,0) of the only map is entry 1 * height + 0.
    EXPECT_EQ(m11_map_square_base(&tw.header, 0), 0);
    // The header counts one map, so index 1 is out of range and gets -1, which cannot be mistaken
    // for the valid base 0.
    EXPECT_EQ(m11_map_square_base(&tw.header, 1), -1);
    ASSERT_EQ(m11_prepend_thing_to_square(w, 0, 1, 0, TableWorld::j(0)), 1);
    // Heads run column by column: x 1 times height 2 plus y 0 gives entry 2.
    EXPECT_EQ(tw.heads[2], TableWorld::j(0));
    EXPECT_EQ(m11_square_chain_head(w, 0, 1, 0), TableWorld::j(0));
    // Column 2 of a map two wide would compute to entry 4, just past the table. The lookup answers
    // as for an empty square instead.
    EXPECT_EQ(m11_square_chain_head(w, 0, 2, 0), 0xFFFE);  // off the map

    // The only thing of a chain leaves the square empty and its own link ended.
    ASSERT_EQ(m11_unlink_thing_from_square(w, 0, 1, 0, TableWorld::j(0)), 1);
    EXPECT_EQ(tw.heads[2], 0xFFFE);
    EXPECT_EQ(tw.junk[0].link, 0xFFFE);
    EXPECT_EQ(tw.raw_link(0), 0xFFFE);
    // The thing is no longer in the chain, so a second unlink reports 0.
    EXPECT_EQ(m11_unlink_thing_from_square(w, 0, 1, 0, TableWorld::j(0)), 0);

    // 65 things: linked in front, so junk 0 ends up last, 65th.
    for (int i = 0; i < 65; ++i) ASSERT_EQ(m11_prepend_thing_to_square(w, 0, 0, 1, TableWorld::j(i)), 1);
    // Square (0,1) is entry 0 * 2 + 1 = 1. Junk 64 was linked last and so stands at the head.
    EXPECT_EQ(tw.heads[1], TableWorld::j(64));
    EXPECT_EQ(tw.junk[1].link, TableWorld::j(0));
    EXPECT_EQ(tw.raw_link(1), TableWorld::j(0));
    // Junk 0 is the 65th thing, one step past the search limit, so the unlink fails and the link
    // that leads to it stays as it was.
    EXPECT_EQ(m11_unlink_thing_from_square(w, 0, 0, 1, TableWorld::j(0)), 0);
    EXPECT_EQ(tw.junk[1].link, TableWorld::j(0));
    // The 64th (junk 1) is still within reach; its predecessor then points
    // past it.
    EXPECT_EQ(m11_unlink_thing_from_square(w, 0, 0, 1, TableWorld::j(1)), 1);
    // The chain runs 64, 63, and so on to 2, 1, 0. With junk 1 taken out, junk 2 must lead
    // straight to junk 0, in the decoded record and in the stored bytes.
    EXPECT_EQ(tw.junk[2].link, TableWorld::j(0));
    EXPECT_EQ(tw.raw_link(2), TableWorld::j(0));
    EXPECT_EQ(m11_find_first_item_on_square(w, 0, 0, 1), TableWorld::j(64));
}

TEST(SquareChains, ObjectDropNextRebuildsTheStoredWordAndKeepsOtherBits) {
    TableWorld tw;
    // The low bits of the word are to be rebuilt from these decoded fields, while the bits set in
    // the raw bytes below have no decoded source here and must survive.
    tw.junk[5].type = 0x25;
    tw.junk[5].bit8 = 1;
    tw.raw[5 * 4 + 2] = 0x80;  // bit 7 of the stored word
    tw.raw[5 * 4 + 3] = 0xC0;  // the charges in bits 14-15
    // Record 5 starts at byte 20, so its second word lies in bytes 22 and 23 and reads 0xC080
    // before the call. Type 0x25 and bit 8 are merged into it, giving 0xC1A5.
    m11_set_object_drop_next(&tw.things, TableWorld::j(5), 0xFFFF);
    EXPECT_EQ(tw.junk[5].link, 0xFFFF);
    EXPECT_EQ(tw.raw_link(5), 0xFFFF);
    // Low byte: 0x80 kept, 0x25 added, 0xA5 in all.
    EXPECT_EQ(tw.raw[5 * 4 + 2], 0xA5);
    // High byte: 0xC0 kept, with bit 8 of the word appearing as 0x01.
    EXPECT_EQ(tw.raw[5 * 4 + 3], 0xC1);
    // Types without the drop form are left alone.
    m11_set_object_drop_next(&tw.things, tk1_thing_make(TK1_THING_SCROLL, 0), 0xFFFF);
    // No door records are set up in this world, so a door has no next thing to report; the end
    // marker passed in as a thing gives the end marker back.
    EXPECT_EQ(m11_get_decoded_next_thing(&tw.things, tk1_thing_make(TK1_THING_DOOR, 0)), 0xFFFE);
    EXPECT_EQ(m11_get_decoded_next_thing(&tw.things, 0xFFFE), 0xFFFE);
}

// The two queries refuse differently. The item count falls back to 0 for an absent or out-of-range
// champion, the same as for empty slots, while the skill level uses -1, because a real level is at
// least 1.
TEST(ChampionQueries, ItemCountAndSkillLevelRefuseWhatIsNotThere) {
    gktest::FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    with_object_names(v);
    Tk1Champion &c = v.world.party.champions[0];
    for (uint16_t &s : c.slots) s = 0xFFFF;
    c.slots[0] = tk1_thing_make(TK1_THING_ARMOUR, 0);
    c.slots[29] = tk1_thing_make(TK1_THING_JUNK, 0);
    EXPECT_EQ(M11_GameView_CountChampionItems(&v, 0), 2);
    EXPECT_EQ(M11_GameView_CountChampionItems(&v, 1), 0);
    EXPECT_EQ(M11_GameView_CountChampionItems(&v, 4), 0);
    EXPECT_GE(M11_GameView_GetSkillLevel(&v, 0, 0), 1);
    EXPECT_EQ(M11_GameView_GetSkillLevel(&v, 0, 20), -1);
    EXPECT_EQ(M11_GameView_GetSkillLevel(&v, 1, 0), -1);
    EXPECT_EQ(M11_GameView_GetSkillLevel(&v, 4, 0), -1);
    EXPECT_EQ(M11_GameView_GetSkillLevel(nullptr, 0, 0), -1);
    // Preset to a value that is not zero, so the check can tell that a failed lookup clears the
    // output and does not merely leave it alone.
    uint8_t byte = 0xAA;
    EXPECT_EQ(m11_get_square_byte(&v.world, 0, 99, 0, &byte), 0);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(m11_get_square_byte(&v.world, 0, 1, 1, &byte), 1);
}

// A killed creature of type 9 leaves its one fixed possession on the
// square; a square off the map takes nothing; a missing view answers -1.
// The attack probes take twice the PARRY level off, or make the attack with
// the SHOOT or THROW level; an absent champion's level counts as none.
TEST(ChampionQueries, DropAndAttackProbes) {
    gktest::FixtureGameView f({.champion = true});
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    // Counted first because the square may already hold things; only the one added possession
    // matters.
    const size_t before = square_things(v, 2, 2).size();
    EXPECT_EQ(M11_GameView_ProbeMaterializeCreatureFixedPossessionDrops(&v, 9, 0, 0, 2, 2), 1);
    const std::vector<uint16_t> after = square_things(v, 2, 2);
    ASSERT_EQ(after.size(), before + 1);
    // The new possession is looked for at the end of the chain, not at its head.
    EXPECT_EQ(tk1_thing_type(after.back()), TK1_THING_WEAPON);
    EXPECT_EQ(M11_GameView_ProbeMaterializeCreatureFixedPossessionDrops(&v, 9, 0, 0, 99, 2), -1);
    EXPECT_EQ(M11_GameView_ProbeMaterializeCreatureFixedPossessionDrops(nullptr, 9, 0, 0, 2, 2), -1);

    const int parry = M11_GameView_GetSkillLevel(&v, 0, 7);
    ASSERT_GE(parry, 0);
    // The three parts add up to 10 + 20 + 30 = 60. A parry level of 3, for example, would leave 60
    // - 6 = 54.
    EXPECT_EQ(M11_GameView_ProbeF0230ParryAdjustedAttack(&v, 0, 10, 20, 30), 60 - 2 * parry);
    // Slot 3 has no champion, so nothing is taken off the 60.
    EXPECT_EQ(M11_GameView_ProbeF0230ParryAdjustedAttack(&v, 3, 10, 20, 30), 60);
    // The level is added before doubling: 40 with level 1 gives 82, not 81.
    EXPECT_EQ(M11_GameView_ProbeF0407ShootAttack(&v, 0, 40), 2 * (40 + M11_GameView_GetSkillLevel(&v, 0, 11)));
    // An attack of 200 would go beyond a byte, and the result is held at 255.
    EXPECT_EQ(M11_GameView_ProbeF0328ThrowAttack(&v, 0, 200), 255);

    // The power symbol shows before a potion's name only for a priest above
    // level 1, and never on the water flask (icon 163).
    char text[32];
    const bool priest = M11_GameView_GetSkillLevel(&v, 0, 2) > 1;
    // Power 120 gives step 120 / 40 = 3, and 3 + 95 = 98 is the letter b. The division drops any
    // remainder.
    const char symbol = (char)(120 / 40 + 95);
    ASSERT_EQ(M11_GameView_ProbeF0352PotionEyeDescription(&v, 0, TK1_THING_POTION, 120, 150, "KU", text, sizeof text), 1);
    EXPECT_EQ(std::string(text), priest ? std::string(1, symbol) + " KU" : std::string("KU"));
    ASSERT_EQ(M11_GameView_ProbeF0352PotionEyeDescription(&v, 0, TK1_THING_POTION, 120, 163, "FLASK", text, sizeof text), 1);
    EXPECT_STREQ(text, "FLASK");
    // An absent champion has no priest level, so the name comes without a symbol and the call
    // still succeeds.
    ASSERT_EQ(M11_GameView_ProbeF0352PotionEyeDescription(&v, 3, TK1_THING_POTION, 120, 150, "KU", text, sizeof text), 1);
    EXPECT_STREQ(text, "KU");
    // Two bytes cannot hold KU and its terminator, so the call reports 0 for a text that does not
    // fit.
    EXPECT_EQ(M11_GameView_ProbeF0352PotionEyeDescription(&v, 0, TK1_THING_POTION, 120, 150, "KU", text, 2), 0);
}

}  // namespace
