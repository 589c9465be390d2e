// Title D's dungeon rules: the edge cases on small hand-built levels, then
// a scripted walk through the synthetic disc's dungeon 1 (doors by plate,
// a passage by facing, teleporters, items, a monster) and a long random
// walk that keeps the world within its tables.
#include "veskar/rules/veskar_v1_mechanics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/veskar_disc_dungeons.h"
#include "veskar/world/veskar_v1_creatures.h"
#include "veskar/formats/veskar_v1_track02_full_load.h"
#include "veskar/world/veskar_v1_world_snapshot.h"
#include "veskar/world/veskar_v1_world_tick.h"
#include "veskar/world/veskar_v1_world_track02_dungeon.h"

namespace {

namespace vk = gktest::veskar;

// Dungeon 1 with two 8x8 floor levels, a party of one at (3,3) facing east.
struct RuleWorld {
    // The holder owns the world on the heap and w is the plain pointer passed to the calls.
    // Members are initialised in the order of their declaration, so holder must stay above w.
    std::unique_ptr<VeskarV1World> holder{new VeskarV1World};
    VeskarV1World *w = holder.get();

    // The flag chooses between the two rule sets the tests compare. It marks both levels, so the
    // rules do not change when a teleporter moves the party to level 1.
    explicit RuleWorld(bool verified) {
        veskar_v1_world_init(w);
        auto map = std::make_unique<VeskarV1Track02DungeonMap>();
        map->level_count = 2;
        for (int l = 0; l < 2; ++l) {
            // The header holds each side less one: 7 stands for 8 squares.
            map->levels[l].header[0] = map->levels[l].header[1] = 7;
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y) map->levels[l].squares[x][y] = 0x20;
        }
        EXPECT_EQ(veskar_v1_world_load_track02_dungeon(w, 1, map.get()), 2);
        // Set after the load, because the load is what fills these levels. Dungeon 1 is at index
        // 0.
        for (int l = 0; l < 2; ++l) w->levels[0][l].source_verified = verified ? 1 : 0;
        w->current_dungeon = 1;
        w->current_level = 0;
        w->party.champion_count = 1;
        w->party.leader = 0;
        VeskarV1Champion &c = w->party.champions[0];
        c.alive = 1;
        c.hp = c.hp_max = 40;
        c.stamina = c.stamina_max = 30;
        // Reserves above zero keep a move's upkeep from costing hit points. The upkeep test clears
        // them to see that cost.
        c.reserve_a = c.reserve_b = 10;
        veskar_v1_party_place(w, 3, 3, 1);
    }
    // The world's squares are indexed by row first, so y comes before x, although the parameters
    // are given as x, y.
    void code(int x, int y, uint8_t code) { w->levels[0][0].squares[y][x] = code; }
    // Places an object in dungeon 1 and returns the world's own entry, not the local one. Tests
    // can therefore change it through the pointer and see what the rules do to it.
    VeskarV1Object *object(int kind, int x, int y, uint8_t state = 0, uint32_t flags = 0, int value_c = 0) {
        VeskarV1Object o{};
        o.kind = (uint8_t)kind;
        o.state = state;
        o.flags = flags;
        o.value_c = value_c;
        o.dungeon = 1;
        o.x = x;
        o.y = y;
        EXPECT_EQ(veskar_v1_object_place(w, &o), 0);
        return veskar_v1_object_by_id(w, o.id);
    }
    VeskarV1Champion &hero() { return w->party.champions[0]; }
};

TEST(VeskarMechanics, CommandMovesKeepTheFacing) {
    // Commands are relative to the facing. Looking east from (3,3), 3 steps forward to (4,3), 4
    // right to (3,4), 5 back to (2,3) and 6 left to (3,2).
    const struct {
        int command, x, y;
    } cases[] = {{3, 4, 3}, {4, 3, 4}, {5, 2, 3}, {6, 3, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        RuleWorld r(false);
        EXPECT_EQ(veskar_v1_move_party_original_command(r.w, c.command), VESKAR_MOVE_MOVED);
        EXPECT_EQ(r.w->party.x, c.x);
        EXPECT_EQ(r.w->party.y, c.y);
        EXPECT_EQ(r.w->party.facing, 1);
    }
    RuleWorld r(false);
    // A number outside the move commands reports a blocked move, while an unknown turn reports -1.
    EXPECT_EQ(veskar_v1_move_party_original_command(r.w, 7), VESKAR_MOVE_BLOCKED);
    // Turn 1 goes left, from east (1) to north (0).
    EXPECT_EQ(veskar_v1_turn_party_original_command(r.w, 1), 0);
    EXPECT_EQ(r.w->party.facing, 0);
    EXPECT_EQ(veskar_v1_turn_party_original_command(r.w, 3), -1);
}

TEST(VeskarMechanics, DoorsCloseOpenAndLockByTheirState) {
    {
        RuleWorld r(false);
        r.code(4, 3, 4);
        r.object(2, 4, 3, 5);
        // Asking for the result moves nobody. It names the door on the way, whereas the move
        // itself reports a plain success.
        EXPECT_EQ(veskar_v1_get_move_result(r.w, 1), VESKAR_MOVE_THROUGH_DOOR);
        EXPECT_EQ(veskar_v1_door_close(r.w, 4, 3), -1) << "a state-5 door cannot be closed";
        EXPECT_EQ(veskar_v1_move_party(r.w, 1), VESKAR_MOVE_MOVED);
    }
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "with the key" : "without the key");
        RuleWorld r(false);
        r.code(4, 3, 4);
        VeskarV1Object *door = r.object(2, 4, 3, 6);
        // Item 7 is the key. Putting it in slot 12 shows that it need not be in the first slot.
        if (key) r.hero().inventory[12] = 7;
        // Route 3 is the click on a door. With the key, state 6 becomes 4 and the party can walk
        // through. Without it the click fails, the state stays 6, and bit 0 of the flags ends up
        // set although the object was described without flags.
        EXPECT_EQ(veskar_v1_click_route(r.w, 4, 3, 3), key ? 0 : -1);
        EXPECT_EQ(door->state, key ? 4 : 6);
        EXPECT_EQ(door->flags & 1u, key ? 0u : 1u);
        EXPECT_EQ(veskar_v1_door_is_locked(r.w, 4, 3), key ? 0 : 1);
        EXPECT_EQ(veskar_v1_move_party(r.w, 1), key ? VESKAR_MOVE_MOVED : VESKAR_MOVE_BLOCKED);
    }
}

TEST(VeskarMechanics, VerifiedLevelBlocksPitsAndStairsAndTreatsAnInactiveTeleporterAsFloor) {
    const struct {
        const char *name;
        uint8_t code;
        int moved;
    } cases[] = {{"pit", 2, VESKAR_MOVE_BLOCKED}, {"stairs up", 3, VESKAR_MOVE_BLOCKED},
                 {"stairs down", 13, VESKAR_MOVE_BLOCKED}, {"Track 02 stairs", 14, VESKAR_MOVE_BLOCKED},
                 {"inactive coordinate teleporter", 5, VESKAR_MOVE_MOVED}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RuleWorld r(true);
        r.code(4, 3, c.code);
        // The target is packed as x + 32 * y + 1024 * level, so this one points to (1,1) on level
        // 1. With state 0 the teleporter is inactive, and the party has to stop on (4,3) instead
        // of going there.
        if (c.code == 5) r.object(12, 4, 3, 0, VESKAR_OBJECT_COORD_TELEPORTER, 1 + 32 * 1 + 1024 * 1);
        // The query and the move must agree, so both are held against the same expected value.
        EXPECT_EQ(veskar_v1_get_move_result(r.w, 1), c.moved);
        EXPECT_EQ(veskar_v1_move_party(r.w, 1), c.moved);
        EXPECT_EQ(r.w->party.x, c.moved == VESKAR_MOVE_MOVED ? 4 : 3);
        EXPECT_EQ(r.hero().hp, 40) << "nothing hurts on a verified level";
    }
}

TEST(VeskarMechanics, TeleportersFollowTheirChainAndGiveUpOnALoop) {
    {
        RuleWorld r(false);
        r.code(4, 3, 5);
        // Row first: this is x 2, y 6 on level 1, the square that the teleporter below leads to.
        r.w->levels[0][1].squares[6][2] = 1;
        // State 1 makes it active. 2 + 32 * 6 + 1024 = 1218 unpacks to x 2, y 6, level 1.
        r.object(12, 4, 3, 1, VESKAR_OBJECT_COORD_TELEPORTER, 2 + 32 * 6 + 1024 * 1);
        EXPECT_EQ(veskar_v1_get_move_result(r.w, 1), VESKAR_MOVE_TELEPORTED);
        EXPECT_EQ(veskar_v1_move_party(r.w, 1), VESKAR_MOVE_TELEPORTED);
        EXPECT_EQ(r.w->current_level, 1);
        EXPECT_EQ(r.w->party.x, 2);
        EXPECT_EQ(r.w->party.y, 6);
    }
    RuleWorld r(false);
    r.code(4, 3, 5);
    r.code(6, 6, 5);
    // Without the coordinate flag, value_c holds the id of the next teleporter. The first one is
    // placed before the second has an id, so its link is filled in afterwards, which closes the
    // loop.
    VeskarV1Object *a = r.object(12, 4, 3);
    VeskarV1Object *b = r.object(12, 6, 6, 0, 0, a->id);
    a->value_c = b->id;
    // Following the links from either end would never finish, so the resolver gives up with -1.
    // The move then counts as blocked and must leave neither a changed position nor a pending
    // transition.
    EXPECT_EQ(veskar_v1_teleporter_resolve(r.w, 4, 3), -1);
    EXPECT_EQ(veskar_v1_move_party(r.w, 1), VESKAR_MOVE_BLOCKED);
    EXPECT_EQ(r.w->party.x, 3);
    EXPECT_EQ(r.w->transition_pending, 0);
}

TEST(VeskarMechanics, UpkeepOffAVerifiedLevelCostsTwoHitPointsWithoutReserves) {
    RuleWorld r(false);
    r.hero().reserve_a = r.hero().reserve_b = 0;
    EXPECT_EQ(veskar_v1_move_party(r.w, 1), VESKAR_MOVE_MOVED);
    EXPECT_EQ(r.hero().hp, 38);
    // This call takes a compass direction, not a command: 1 went east and 3 comes back west. Each
    // of the two moves costs 2 hit points and 1 stamina, so 40 falls to 36 and 30 to 28.
    EXPECT_EQ(veskar_v1_move_party(r.w, 3), VESKAR_MOVE_MOVED);
    EXPECT_EQ(r.hero().hp, 36);
    EXPECT_EQ(r.hero().stamina, 28);
    RuleWorld v(true);
    // The same empty reserves on a verified level, so the difference in hit points comes from the
    // rule set alone.
    v.hero().reserve_a = v.hero().reserve_b = 0;
    EXPECT_EQ(veskar_v1_move_party(v.w, 1), VESKAR_MOVE_MOVED);
    EXPECT_EQ(v.hero().hp, 40);
    EXPECT_EQ(v.w->tick_count, 1u) << "one world tick instead";
}

TEST(VeskarMechanics, AltarRaisesTheDeadForFiveHundredCredit) {
    // The two values lie on either side of the price. At 499 nothing changes and the credit is
    // kept; at 500 the whole sum is spent.
    for (uint32_t credit : {499u, 500u}) {
        SCOPED_TRACE(credit);
        RuleWorld r(false);
        r.object(11, 4, 3);
        r.hero().alive = 0;
        r.hero().hp = 0;
        // An odd maximum shows the rounding: the champion returns with half, and 41 / 2 gives 20.
        r.hero().hp_max = 41;
        r.w->party.altar_credit = credit;
        EXPECT_EQ(veskar_v1_altar_of_vi_resurrect(r.w, 4, 3), credit >= 500 ? 0 : -1);
        EXPECT_EQ(r.hero().alive, credit >= 500 ? 1 : 0);
        EXPECT_EQ(r.hero().hp, credit >= 500 ? 20 : 0);
        EXPECT_EQ(r.w->party.altar_credit, credit >= 500 ? 0u : credit);
    }
}

TEST(VeskarMechanics, SpecialSquaresActOnAPlainMoveOffAVerifiedLevelOnly) {
    for (bool verified : {false, true}) {
        SCOPED_TRACE(verified ? "verified" : "not verified");
        {
            RuleWorld r(verified);
            r.code(4, 3, 10);
            r.object(13, 4, 3);
            // Off a verified level the stamina goes from 1 to the full 30 and then loses 1 to
            // upkeep, which leaves 29. With upkeep first it would end at 30.
            r.hero().stamina = 1;
            r.hero().stamina_max = 30;
            r.hero().conditions = 1u << 11;
            EXPECT_EQ(veskar_v1_move_party(r.w, 1), VESKAR_MOVE_MOVED);
            // The pool restores before the move's upkeep takes its share.
            EXPECT_EQ(r.hero().stamina, verified ? 1 : 29) << "pool";
            EXPECT_EQ(r.hero().conditions, verified ? 1u << 11 : 0u);
        }
        {
            RuleWorld r(verified);
            r.code(4, 3, 6);
            r.object(14, 4, 3);
            // Nothing links the alarm to this object on the far side of the level. The alarm still
            // sets bit 2 of its flags.
            VeskarV1Object *target = r.object(15, 6, 6);
            EXPECT_EQ(veskar_v1_move_party(r.w, 1), VESKAR_MOVE_MOVED);
            EXPECT_EQ(target->flags & 4u, verified ? 0u : 4u) << "alarm";
        }
        {
            RuleWorld r(verified);
            // Placed before the trigger, because the trigger carries its id in value_c. When it
            // fires, bit 2 is set on both objects.
            VeskarV1Object *linked = r.object(5, 1, 1);
            r.code(4, 3, 9);
            VeskarV1Object *trigger = r.object(16, 4, 3, 0, 0, linked->id);
            EXPECT_EQ(veskar_v1_move_party(r.w, 1), VESKAR_MOVE_MOVED);
            EXPECT_EQ(linked->flags & 4u, verified ? 0u : 4u) << "trigger";
            EXPECT_EQ(trigger->flags & 4u, verified ? 0u : 4u);
        }
    }
}

TEST(VeskarMechanics, ClickRoutesWalkReadAndAttack) {
    RuleWorld r(false);
    EXPECT_EQ(veskar_v1_click_route(r.w, 3, 3, 1), 0) << "the party's own square";
    // The click is three squares away, but one click takes a single step towards it: y goes from 3
    // to 2.
    EXPECT_EQ(veskar_v1_click_route(r.w, 3, 0, 1), VESKAR_MOVE_MOVED);
    EXPECT_EQ(r.w->party.y, 2);
    r.code(5, 5, 12);
    // Routes 2 and 7 both answer with the code of the clicked square, here 12, even though it is
    // not next to the party.
    EXPECT_EQ(veskar_v1_click_route(r.w, 5, 5, 2), 12);
    EXPECT_EQ(veskar_v1_click_route(r.w, 5, 5, 7), 12);
    EXPECT_EQ(veskar_v1_click_route(r.w, 4, 2, 5), -1) << "no creature";
    EXPECT_EQ(veskar_v1_click_route(r.w, 4, 2, 3), -1) << "no door";
    EXPECT_EQ(veskar_v1_click_route(r.w, 4, 2, 6), -1);
}

TEST(VeskarMechanics, PickUpWithEveryInventorySlotFullRefuses) {
    RuleWorld r(false);
    VeskarV1Object *sword = r.object(5, 4, 3);
    sword->value_b = -1;
    // Any value other than zero marks a slot as taken, so this fills the whole inventory.
    std::memset(r.hero().inventory, 9, sizeof r.hero().inventory);
    EXPECT_EQ(veskar_v1_click_route(r.w, 4, 3, 4), -1);
    // The flag is clear while an item lies on the floor and is set by picking it up, so read it by
    // this use and not by its name.
    EXPECT_EQ(sword->flags & VESKAR_OBJECT_IN_DUNGEON, 0u) << "the item stays on the floor";
    // Only slot 29 is freed, so the pick-up has to search that far to succeed.
    r.hero().inventory[29] = 0;
    EXPECT_EQ(veskar_v1_click_route(r.w, 4, 3, 4), 0);
    EXPECT_EQ(r.hero().inventory[29], 1) << "a kind-5 object is item 1";
}

// ------------------------------------------------------------ dungeon 1

// Dungeon 1 loaded from the synthetic US disc into a fresh world, the hero
// alone on the entrance facing east.
struct Dungeon1 {
    std::unique_ptr<VeskarV1World> holder{new VeskarV1World};
    VeskarV1World *w = holder.get();
    // A fresh world for each instance, so that tests and repeated runs share no state. The party
    // faces east, the direction of the corridor to the plate.
    Dungeon1() {
        EXPECT_EQ(vk::load_dungeon1(w), 0);
        w->party.champion_count = 1;
        w->party.leader = 0;
        VeskarV1Champion &c = w->party.champions[0];
        c.alive = 1;
        c.hp = c.hp_max = 100;
        veskar_v1_party_place(w, vk::d1::kEntrance.x, vk::d1::kEntrance.y, 1);
    }
    // Finds the first door in the object table, or null if there is none. It searches again on
    // each call, so no pointer is kept while the world changes.
    VeskarV1Object *door() {
        for (uint32_t i = 0; i < w->object_count; ++i)
            if (w->objects[i].kind == 2) return &w->objects[i];
        return nullptr;
    }
};

TEST(VeskarDungeonWalk, PlateOpensTheDoorAndTheTeleporterCarriesThePartyDown) {
    Dungeon1 d;
    namespace d1 = vk::d1;
    ASSERT_NE(d.door(), nullptr);
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_MOVED);
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_MOVED);
    ASSERT_EQ(d.w->party.x, d1::kPlate.x);
    // The plate does not open the door at once. Stepping on it queues one event, and later world
    // ticks carry it out.
    ASSERT_EQ(d.w->source_actuator_event_count, 1u);
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_BLOCKED) << "the door is still shut";
    // The bump against the shut door cost one tick, so the step on the plate ended one tick before
    // the present count. The wait below stops after 20 ticks from there, so a door that never
    // opens fails the test instead of hanging it.
    const uint64_t stepped = d.w->tick_count - 1;
    while (d.door()->state != 4 && d.w->tick_count < stepped + 20) veskar_v1_world_tick(d.w);
    EXPECT_EQ(d.door()->state, 4);
    EXPECT_LE(d.w->tick_count - stepped, (uint64_t)d1::kDoorDelay + 4);
    EXPECT_EQ(veskar_v1_door_close(d.w, d1::kDoor.x, d1::kDoor.y), -1) << "a Track 02 door moves only by its events";
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_MOVED);
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_MOVED);
    EXPECT_EQ(veskar_v1_get_move_result(d.w, 1), VESKAR_MOVE_TELEPORTED);
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_TELEPORTED);
    EXPECT_EQ(d.w->current_level, 1);
    EXPECT_EQ(d.w->party.x, d1::kLevel1Arrival.x);
    EXPECT_EQ(d.w->party.y, d1::kLevel1Arrival.y);
    // Onward to levels 2 and 3 along their corridors.
    for (int level = 2; level <= 3; ++level) {
        // Three steps forward on each level reach the next teleporter. The party still faces east,
        // so command 3 follows the corridor without a turn.
        for (int k = 0; k < 3; ++k) veskar_v1_move_party_original_command(d.w, 3);
        EXPECT_EQ(d.w->current_level, level);
    }
}

TEST(VeskarDungeonWalk, FacingTheWallOpensThePassageUpToTheMonster) {
    Dungeon1 d;
    namespace d1 = vk::d1;
    EXPECT_EQ(veskar_v1_turn_party_original_command(d.w, 2), 0);  // south
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_MOVED);
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_MOVED);
    ASSERT_EQ(d.w->party.y, d1::kFacing.y);
    // The wall has code 11 until the party stands beside it and looks at it. After the turn and
    // one tick the square reads 1 and can be walked on.
    EXPECT_EQ(veskar_v1_world_get_square(d.w, d1::kWall.x, d1::kWall.y), 11);
    EXPECT_EQ(veskar_v1_turn_party_original_command(d.w, 1), 0);  // east, facing the wall
    veskar_v1_world_tick(d.w);
    EXPECT_EQ(veskar_v1_world_get_square(d.w, d1::kWall.x, d1::kWall.y), 1);
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_MOVED);
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_MOVED);
    ASSERT_EQ(veskar_v1_creature_count(d.w, 1, 0), 2);
    // Taken just before the bump, so the difference is the cost of that one blocked move.
    const uint64_t ticks = d.w->tick_count;
    EXPECT_EQ(veskar_v1_move_party_original_command(d.w, 3), VESKAR_MOVE_BLOCKED) << "the monster blocks";
    EXPECT_EQ(d.w->tick_count, ticks + 1) << "the bump still costs its upkeep";
    EXPECT_EQ(d.w->party.x, d1::kMonster.x - 1);
}

TEST(VeskarDungeonWalk, PickedItemsProveTheirSourceAndComeBackUnderTheSameId) {
    Dungeon1 d;
    namespace d1 = vk::d1;
    std::vector<int32_t> ids;
    for (int k = 0; k < 3; ++k) {
        const VeskarV1Object *o = nullptr;
        // Starts from the top of the table each round. An item picked up earlier has its flag set
        // and is passed over, so the search yields the next one on the floor. The click has to
        // choose the same item, or the ids compared at the end would not match.
        for (uint32_t i = 0; i < d.w->object_count && !o; ++i) {
            const VeskarV1Object &c = d.w->objects[i];
            if (c.x == d1::kItems.x && c.y == d1::kItems.y && c.thing_type >= 5 && !(c.flags & VESKAR_OBJECT_IN_DUNGEON))
                o = &c;
        }
        ASSERT_NE(o, nullptr);
        ids.push_back(o->id);
        ASSERT_EQ(veskar_v1_click_route(d.w, d1::kItems.x, d1::kItems.y, 4), 0) << "item " << k;
        // The hero starts with nothing, so item k lands in slot k.
        const VeskarV1InventorySource *src = veskar_v1_inventory_source_at(d.w, 0, k);
        ASSERT_NE(src, nullptr);
        EXPECT_EQ(src->present, 1);
        EXPECT_EQ(src->from_track02, 1);
        // Checks the slot's remembered source against the loaded dungeon, so a carried item can
        // still be traced to its record.
        EXPECT_EQ(veskar_v1_inventory_source_record_matches(d.w, src), 1);
        EXPECT_EQ(d.w->party.champions[0].inventory[k], src->name_index);
    }
    EXPECT_EQ(veskar_v1_click_route(d.w, d1::kItems.x, d1::kItems.y, 4), -1) << "nothing left";
    // Dropping returns the id of the object that reappears. Each slot has to give back the id
    // noted when it was filled, and no new one.
    for (int k = 2; k >= 0; --k) EXPECT_EQ(veskar_v1_drop_inventory_source_item(d.w, 0, k, d1::kItems.x, d1::kItems.y), ids[(size_t)k]);
}

// A scripted step: 0 move (command), 1 turn (command), 2 click (route) on
// the square ahead, 3 an idle tick, 4 drop the first carried item.
struct Step {
    // The argument is the command for kinds 0 and 1 and the click route for kind 2. Kinds 3 and 4
    // ignore it.
    int kind, arg;
};

// Results are ignored on purpose: a random script runs into walls and clicks on nothing, and a
// refused step is part of the walk.
void run_step(VeskarV1World *w, const Step &s) {
    // Indexed by facing: 0 north, 1 east, 2 south, 3 west, with y growing to the south.
    static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    switch (s.kind) {
    case 0: veskar_v1_move_party_original_command(w, s.arg); break;
    case 1: veskar_v1_turn_party_original_command(w, s.arg); break;
    case 2: veskar_v1_click_route(w, w->party.x + dx[w->party.facing & 3], w->party.y + dy[w->party.facing & 3], s.arg); break;
    case 3: veskar_v1_world_tick(w); break;
    default:
        // Stops at the first slot that is not empty, so one step drops at most one item and an
        // empty inventory makes it do nothing.
        for (int slot = 0; slot < VESKAR_CHAMPION_SLOTS; ++slot) {
            if (w->party.champions[0].inventory[slot]) {
                veskar_v1_drop_inventory_source_item(w, 0, slot, w->party.x, w->party.y);
                break;
            }
        }
    }
}

// Hashes the world after each step rather than once at the end, so two runs that part and later
// meet again still differ.
std::vector<uint64_t> hashes_of(const std::vector<Step> &script) {
    Dungeon1 d;
    std::vector<uint64_t> out;
    for (const Step &s : script) {
        run_step(d.w, s);
        out.push_back(veskar_v1_world_hash(d.w));
    }
    return out;
}

std::vector<Step> random_script(unsigned seed, size_t length) {
    std::mt19937 rng(seed);
    std::vector<Step> out;
    // Repeated entries weight the choice: 5 of the 12 are moves, two of them forward, and picking
    // up comes twice as often as dropping.
    const Step choices[] = {{0, 3}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 4}, {3, 0}, {4, 0}};
    // The standard fixes the output of this generator for a given seed. Taking the remainder,
    // rather than using a library distribution, keeps the script the same on every standard
    // library.
    for (size_t i = 0; i < length; ++i) out.push_back(choices[rng() % (sizeof choices / sizeof choices[0])]);
    return out;
}

TEST(VeskarDungeonWalk, TwoRunsFromFreshWorldsGiveTheSameHashes) {
    const std::vector<Step> script = random_script(7, 300);
    const std::vector<uint64_t> a = hashes_of(script), b = hashes_of(script);
    EXPECT_EQ(a, b);
    // Equal hashes would prove little if no step had any effect, so more than ten different ones
    // are required.
    EXPECT_GT(std::set<uint64_t>(a.begin(), a.end()).size(), 10u) << "the walk changes the world";
}

TEST(VeskarDungeonWalk, WalkedWorldSnapshotRestoresOverAFreshLoad) {
    Dungeon1 walked;
    for (const Step &s : random_script(11, 400)) run_step(walked.w, s);
    std::vector<uint8_t> image(veskar_v1_world_serialize_size(walked.w));
    ASSERT_EQ(veskar_v1_world_serialize(walked.w, image.data(), image.size()), image.size());
    // The image is restored over a world that has loaded the same dungeon but has not been walked.
    // Whatever the walk changed must come from the image for the hashes to match.
    Dungeon1 fresh;
    ASSERT_EQ(veskar_v1_world_deserialize(fresh.w, image.data(), image.size()), 0);
    EXPECT_EQ(veskar_v1_world_hash(fresh.w), veskar_v1_world_hash(walked.w));
}

TEST(VeskarDungeonWalk, LongRandomWalkKeepsCountsWithinCapacityAndIdsUnique) {
    Dungeon1 d;
    const std::vector<Step> script = random_script(2024, 2000);
    for (size_t i = 0; i < script.size(); ++i) {
        // The limits are checked after each step, so a failure names the step that broke them, and
        // the fixed seed lets it be repeated.
        run_step(d.w, script[i]);
        const VeskarV1World &w = *d.w;
        ASSERT_LE(w.object_count, (uint32_t)VESKAR_MAX_OBJECTS) << "step " << i;
        ASSERT_LE(w.creature_count, (uint32_t)VESKAR_MAX_CREATURES) << "step " << i;
        ASSERT_LE(w.source_actuator_event_count, (uint32_t)VESKAR_MAX_ACTUATOR_EVENTS) << "step " << i;
        ASSERT_LE(w.square_state_count, (uint32_t)VESKAR_MAX_SQUARE_STATES) << "step " << i;
        ASSERT_LE(w.object_state_count, (uint32_t)VESKAR_MAX_OBJECT_STATES) << "step " << i;
        std::set<int32_t> ids;
        // The insertion reports false for an id already in the set, which is how a duplicate shows
        // up.
        for (uint32_t k = 0; k < w.object_count; ++k) ASSERT_TRUE(ids.insert(w.objects[k].id).second) << "step " << i;
        std::set<int32_t> creatures;
        for (uint32_t k = 0; k < w.creature_count; ++k)
            ASSERT_TRUE(creatures.insert(w.creatures[k].id).second) << "step " << i;
        // Looked up anew each step, because the walk can take the party to another level with
        // other dimensions.
        const VeskarV1LevelState &l = w.levels[w.current_dungeon - 1][w.current_level];
        ASSERT_LT(w.party.x, l.width) << "step " << i;
        ASSERT_LT(w.party.y, l.height) << "step " << i;
    }
}

}  // namespace
