// Party mechanics on the synthetic level 1: the command ring, the tick with
// a data source (movement only) and without one (the full rules), blocked
// squares, the cooldown, turning and the creatures placed from the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/zorva_disc_builder.h"
#include "zorva/rules/zorva_features.h"
#include "zorva/rules/zorva_game.h"
#include "zorva/rules/zorva_items.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/world/zorva_mechanics.h"

namespace {

struct Fixture {
    std::string bytes = gktest::zorva_level_dgn(1);
    std::unique_ptr<ZorvaLevel> level = std::make_unique<ZorvaLevel>();
    std::unique_ptr<ZorvaEngine> engine = std::make_unique<ZorvaEngine>();
    ZorvaMechanics mechanics{};

    explicit Fixture(int source = ZORVA_SOURCE_DISC_IMAGE) {
        EXPECT_EQ(zorva_v1_level_load(level.get(), reinterpret_cast<const uint8_t *>(bytes.data()),
                                      bytes.size(), 1),
                  0);
        engine->data_source_kind = source;
        engine->level = level.get();
        engine->level_bytes = reinterpret_cast<const uint8_t *>(bytes.data());
        engine->level_size = bytes.size();
        engine->level_loaded = 1;
        engine->mechanics = &mechanics;
        zorva_doors_init();
        zorva_teleporters_init();
        const auto &start = gktest::zorva_synthetic_level1();
        zorva_mechanics_init(&mechanics, start.start_x, start.start_y, 1);
        EXPECT_EQ(zorva_v1_mechanics_load_level(engine.get(), 1), 0);
    }
    int tick() { return zorva_mechanics_tick(&mechanics, engine.get()); }
    void set_square(int x, int y, int value) { level->square_kind[y * 64 + x] = (uint8_t)value; }
};

TEST(ZorvaMechanics, RingTakesEightCommandsAndTheTickAppliesThemInOrder) {
    Fixture f;
    // Turns need no cooldown, so eight ticks take the eight commands.
    const int codes[8] = {4, 4, 3, 3, 3, 4, 4, 4};
    for (int code : codes) EXPECT_EQ(zorva_mechanics_push_command(&f.mechanics, code), 0);
    EXPECT_EQ(zorva_mechanics_push_command(&f.mechanics, 3), -1);
    EXPECT_EQ(f.mechanics.count, 8);
    const int facings[8] = {2, 3, 2, 1, 0, 1, 2, 3};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(f.tick(), 1) << i;
        EXPECT_EQ(f.mechanics.facing, facings[i]) << i;
    }
    EXPECT_EQ(f.mechanics.count, 0);
    EXPECT_EQ(f.tick(), 0);
    int code = -1;
    EXPECT_EQ(zorva_mechanics_pop_command(&f.mechanics, &code), 0);
    EXPECT_EQ(zorva_mechanics_push_command(nullptr, 1), -1);
    EXPECT_EQ(zorva_mechanics_tick(nullptr, f.engine.get()), 0);
}

TEST(ZorvaMechanics, DataSourceConsumesOtherCommandsForNothing) {
    Fixture f;
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_USE_ITEM);
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_TURN_LEFT);
    EXPECT_EQ(f.tick(), 0);
    EXPECT_EQ(f.mechanics.count, 1);
    EXPECT_EQ(f.mechanics.step_count, 0);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(f.mechanics.facing, 0);
    // The event entry is only for an engine without a data source.
    EXPECT_EQ(zorva_mechanics_dispatch_event(&f.mechanics, f.engine.get(), 4, 0), -1);
}

TEST(ZorvaMechanics, StepSetsTheCooldownAndTheNextEightTicksDoNothing) {
    Fixture f;
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_FORWARD);
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_FORWARD);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(f.mechanics.x, 2);
    EXPECT_EQ(f.mechanics.y, 1);
    EXPECT_EQ(f.mechanics.move_cooldown, 8);  // no leader
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.tick(), 0) << i;
    EXPECT_EQ(f.mechanics.count, 1);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(f.mechanics.x, 3);
}

TEST(ZorvaMechanics, TheAutomapFollowsTheLevelAndThePartysSquares) {
    for (int source : {ZORVA_SOURCE_DISC_IMAGE, ZORVA_SOURCE_NONE}) {
        Fixture f(source);
        auto map = std::make_unique<ZorvaAutomap>();
        zorva_v1_automap_init(map.get());
        f.engine->automap = map.get();
        f.mechanics.level = 3;
        ASSERT_EQ(zorva_v1_mechanics_load_level(f.engine.get(), 1), 0);
        EXPECT_EQ(map->shown_level, 1) << source;
        EXPECT_EQ(zorva_v1_automap_is_explored(map.get(), 1, 1, 1), 0) << source;
        // A tick with nothing queued explores where the party stands; a step
        // explores the square it lands on that same tick.
        f.tick();
        EXPECT_EQ(zorva_v1_automap_is_explored(map.get(), 1, 1, 1), 1) << source;
        zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_FORWARD);
        EXPECT_EQ(f.tick(), 1) << source;
        EXPECT_EQ(zorva_v1_automap_is_explored(map.get(), 1, 2, 1), 1) << source;
        EXPECT_EQ(zorva_v1_automap_explored_count(map.get(), 1), 2) << source;
        // Only the engine without a data source takes interface events.
        EXPECT_EQ(zorva_mechanics_dispatch_event(&f.mechanics, f.engine.get(), 1, 0),
                  source == ZORVA_SOURCE_NONE ? 0 : -1)
            << source;
        EXPECT_EQ(map->visible, source == ZORVA_SOURCE_NONE ? 1 : 0) << source;
        f.engine->automap = nullptr;
    }
}

// The audio-enabled flag silences the teleport alone; the other sound
// events of the rules are raised without it.
TEST(ZorvaMechanics, OnlyTheTeleportSoundWaitsForTheAudioFlag) {
    Fixture f(ZORVA_SOURCE_NONE);
    auto sound = std::make_unique<ZorvaSound>();
    zorva_sound_init_with_debug(sound.get(), 0);
    f.engine->sound = sound.get();
    f.engine->audio_enabled = 0;
    f.set_square(2, 1, 12);  // an alarm trap ahead (facing east)
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_FORWARD);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(sound->dispatch.last_host_event, 15);
    struct Case {
        uint32_t audio;
        int32_t heard;
    } cases[] = {{0, 15}, {1, 14}};
    for (const Case &c : cases) {
        sound->dispatch.last_host_event = 15;
        f.engine->audio_enabled = c.audio;
        zorva_mechanics_teleport(&f.mechanics, 1, 1, f.mechanics.level);
        f.mechanics.move_cooldown = 0;
        f.tick();
        EXPECT_EQ(sound->dispatch.last_host_event, c.heard) << c.audio;
    }
    f.engine->sound = nullptr;
}

TEST(ZorvaMechanics, BlockedSquaresLeaveThePartyWhereItStands) {
    struct Case {
        const char *name;
        int source, value, command;  // value -1: the level's own square
    } cases[] = {
        {"wall ahead (facing north)", ZORVA_SOURCE_DISC_IMAGE, -1, ZORVA_CMD_STEP_LEFT},
        {"door without a door", ZORVA_SOURCE_DISC_IMAGE, 8, ZORVA_CMD_FORWARD},
        {"door without a door, full rules", ZORVA_SOURCE_NONE, 8, ZORVA_CMD_FORWARD},
        {"teleporter not registered", ZORVA_SOURCE_DISC_IMAGE, 10, ZORVA_CMD_FORWARD},
        {"fire without the hazard counter", ZORVA_SOURCE_NONE, 22, ZORVA_CMD_FORWARD},
        {"value 0", ZORVA_SOURCE_DISC_IMAGE, 0, ZORVA_CMD_FORWARD},
    };
    for (const Case &c : cases) {
        Fixture f(c.source);
        if (c.value >= 0) f.set_square(2, 1, c.value);
        zorva_mechanics_push_command(&f.mechanics, c.command);
        f.tick();
        EXPECT_EQ(f.mechanics.x, 1) << c.name;
        EXPECT_EQ(f.mechanics.y, 1) << c.name;
        EXPECT_EQ(f.mechanics.move_cooldown, 0) << c.name;
        EXPECT_EQ(f.mechanics.count, 0) << c.name;
    }
    // The same fire square with the hazard counter up can be entered.
    Fixture f(ZORVA_SOURCE_NONE);
    f.set_square(2, 1, 22);
    f.mechanics.hazard_counter = 2;
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_FORWARD);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(f.mechanics.x, 2);
}

TEST(ZorvaMechanics, UnregisteredStairsLeadOneLevelDownOrUpOnTheSameSquare) {
    struct Case {
        int value, level, pending;
    } cases[] = {
        {2, 3, 4},  // down from 3
        {3, 3, 2},  // up from 3
        {3, 0, 0},  // up from the first level stays there
    };
    for (const Case &c : cases) {
        Fixture f(ZORVA_SOURCE_NONE);
        zorva_stairs_init();
        f.set_square(2, 1, c.value);
        f.mechanics.level = c.level;
        zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_FORWARD);
        EXPECT_EQ(f.tick(), 1) << c.value << "/" << c.level;
        EXPECT_EQ(f.mechanics.pending_level, c.pending) << c.value << "/" << c.level;
        EXPECT_EQ(f.mechanics.x, 2) << c.value << "/" << c.level;
        EXPECT_EQ(f.mechanics.y, 1) << c.value << "/" << c.level;
    }
}

TEST(ZorvaMechanics, TurningWrapsAround) {
    Fixture f;
    f.mechanics.facing = 0;
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_TURN_LEFT);
    f.tick();
    EXPECT_EQ(f.mechanics.facing, 3);
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_TURN_RIGHT);
    f.tick();
    EXPECT_EQ(f.mechanics.facing, 0);
}

TEST(ZorvaMechanics, OnlyARecordOwningOneCellPlacesACreature) {
    Fixture f;
    // The door square is the one cell structure-1a record 1 (kind 2) owns.
    ASSERT_EQ(f.engine->creatures.creature_count, 1);
    const ZorvaCreature &c = f.engine->creatures.creatures[0];
    EXPECT_EQ(c.x, 4);
    EXPECT_EQ(c.y, 2);
    EXPECT_EQ(c.level, 1);
    EXPECT_EQ(c.is_static, 0);
    EXPECT_EQ(c.facing, f.level->models[1][2] >> 6);

    Fixture g;
    g.level->relation_flag[1 * 64 + 3] = 1;
    g.level->relation_ref[1 * 64 + 3] = 1;
    g.engine->creatures = ZorvaCreatureManager{};
    EXPECT_EQ(zorva_v1_mechanics_load_level(g.engine.get(), 1), 0);
    EXPECT_EQ(g.engine->creatures.creature_count, 0);

    EXPECT_EQ(zorva_v1_mechanics_load_level(nullptr, 1), -1);
    EXPECT_EQ(zorva_v1_mechanics_load_level(g.engine.get(), 16), -1);
    g.engine->level_loaded = 0;
    EXPECT_EQ(zorva_v1_mechanics_load_level(g.engine.get(), 1), -1);
}

TEST(ZorvaMechanics, FullRulesConsumeAPotionThatRestoresNothing) {
    Fixture f(ZORVA_SOURCE_NONE);
    ZorvaItemDef potion{};
    potion.category = 3;
    potion.use_flags = 1;
    potion.value_word = 0;
    zorva_itemdef_set(7, &potion);
    ZorvaChampionPool &pool = f.engine->champion_pool;
    pool.roster_count = 1;
    pool.party_count = 1;
    pool.party[0] = 0;
    pool.leader_slot = 0;
    ZorvaChampion &leader = pool.champions[0];
    leader.alive = 1;
    leader.hit_points = 5;
    leader.max_hit_points = 20;
    leader.stamina = leader.max_stamina = 50;
    leader.food = leader.water = 10;
    for (uint8_t &b : leader.inventory) b = 255;
    for (int32_t &e : leader.equipment) e = -1;
    leader.inventory[4] = 7;
    EXPECT_EQ(zorva_mechanics_dispatch_event(&f.mechanics, f.engine.get(), 3, 4), 0);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(leader.inventory[4], 255);
    EXPECT_EQ(leader.hit_points, 5);
    EXPECT_EQ(get_champion_defense(&pool), 1);
    EXPECT_EQ(zorva_mechanics_party_alive(nullptr, f.engine.get()), 1);

    // A dropped item lies on the party's square and comes back with a pick.
    zorva_floor_init();
    leader.inventory[6] = 9;
    EXPECT_EQ(zorva_mechanics_dispatch_event(&f.mechanics, f.engine.get(), 8, 6), 0);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(leader.inventory[6], 255);
    EXPECT_EQ(zorva_floor_count_at(f.mechanics.x, f.mechanics.y), 1);
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_PICK_OR_ATTACK);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(zorva_floor_count_at(f.mechanics.x, f.mechanics.y), 0);
    EXPECT_EQ(leader.inventory[0], 9);
}

// The full rules' creatures: one on the party's level that stands next to
// the party strikes (heard as event 8), a shooter two to six squares away
// fires on every eighth of its ticks, and a party with nobody alive ends
// the game. The creature never moves (its action value beats every roll).
TEST(ZorvaMechanics, CreaturesStrikeShootAndEndTheGameInTheFullRules) {
    struct Case {
        const char *what;
        int x, ticks, ranged, is_static, alive;
        int heard, ended;
    };
    const Case cases[] = {
        {"a blow from the next square", 2, 0, 0, 0, 1, 8, 0},
        {"a shot from three squares on its eighth tick", 4, 7, 6, 0, 1, 8, 0},
        {"no shot on another tick", 4, 6, 6, 0, 1, 0, 0},
        {"no shot beyond its awareness", 9, 7, 6, 0, 1, 0, 0},
        {"a static creature does not shoot", 4, 7, 6, 1, 1, 0, 0},
        {"a dead party ends the game", 4, 6, 6, 0, 0, 0, ZORVA_END_PARTY_DEAD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(ZORVA_SOURCE_NONE);
        auto sound = std::make_unique<ZorvaSound>();
        zorva_sound_init_with_debug(sound.get(), 0);
        f.engine->sound = sound.get();
        ZorvaChampionPool &pool = f.engine->champion_pool;
        pool.roster_count = pool.party_count = 1;
        pool.party[0] = pool.leader_slot = 0;
        pool.champions[0].alive = c.alive;
        pool.champions[0].food = pool.champions[0].water = 10;
        for (int32_t &e : pool.champions[0].equipment) e = -1;
        ZorvaCreatureManager &cm = f.engine->creatures;
        cm.type_count = 1;
        cm.types[0] = ZorvaCreatureType{};
        cm.types[0].awareness = 60;  // aware up to 6 squares
        cm.types[0].action_value = 200;
        cm.types[0].damage = 8;
        cm.types[0].ranged_kind = c.ranged;
        cm.creature_count = 1;
        ZorvaCreature &k = cm.creatures[0];
        k = ZorvaCreature{};
        k.active = 1;
        k.x = c.x;
        k.y = f.mechanics.y;
        k.level = f.mechanics.level;
        k.ticks = c.ticks;
        k.is_static = c.is_static;
        k.state = ZORVA_CREATURE_HUNTING;
        k.wander_x = k.wander_y = -1;
        sound->dispatch.last_host_event = 0;
        f.tick();
        EXPECT_EQ(sound->dispatch.last_host_event, c.heard);
        EXPECT_EQ(f.mechanics.game_ended, c.ended ? 1 : 0);
        EXPECT_EQ(f.mechanics.end_reason, c.ended);
        f.engine->sound = nullptr;
    }
}

// The full rules' other commands and per-tick rules, on a party of two:
// the leader puts on a wearable item, a press with nothing on the floor
// swings at the creature ahead (the combat rule always misses, heard as
// event 5), the leadership passes only to a living member, a step costs
// the leader its encumbrance stamina and 3 more, gold on the square is
// taken (event 20), and the food and water timers drain a point every 60
// ticks.
TEST(ZorvaMechanics, FullRulesCommandsAndPerTickRules) {
    Fixture f(ZORVA_SOURCE_NONE);
    auto sound = std::make_unique<ZorvaSound>();
    zorva_sound_init_with_debug(sound.get(), 0);
    f.engine->sound = sound.get();
    ZorvaChampionPool &pool = f.engine->champion_pool;
    pool.roster_count = pool.party_count = 2;
    pool.party[0] = 0;
    pool.party[1] = 1;
    pool.leader_slot = 0;
    for (ZorvaChampion &c : pool.champions) {
        c.alive = 1;
        c.hit_points = c.max_hit_points = 30;
        c.stamina = c.max_stamina = 50;
        c.food = c.water = 10;
        for (uint8_t &b : c.inventory) b = 255;
        for (int32_t &e : c.equipment) e = -1;
    }
    ZorvaChampion &leader = pool.champions[0];

    ZorvaItemDef helm{};
    helm.use_flags = 2;        // wearable
    helm.placement_bits = 2;   // equipment slot 1
    helm.armour = 40;          // more than any creature's blow can pass
    zorva_itemdef_set(11, &helm);
    leader.inventory[3] = 11;
    ASSERT_EQ(zorva_mechanics_dispatch_event(&f.mechanics, f.engine.get(), 3, 3), 0);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(leader.equipment[1], 11);
    EXPECT_EQ(leader.inventory[3], 255);  // the empty slot's low byte
    EXPECT_EQ(get_champion_defense(&pool), 40);

    zorva_floor_init();
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_PICK_OR_ATTACK);
    EXPECT_EQ(f.tick(), 0);  // nothing on the floor, nobody ahead
    ZorvaCreatureManager &cm = f.engine->creatures;
    cm.type_count = 1;
    cm.types[0] = ZorvaCreatureType{};
    cm.types[0].action_value = 200;  // never moves, never reaches the party
    cm.creature_count = 1;
    cm.creatures[0] = ZorvaCreature{};
    cm.creatures[0].active = 1;
    cm.creatures[0].hit_points = 9;
    cm.creatures[0].x = f.mechanics.x + 1;  // ahead, facing east
    cm.creatures[0].y = f.mechanics.y;
    cm.creatures[0].level = f.mechanics.level;
    cm.creatures[0].state = ZORVA_CREATURE_IDLE;
    cm.creatures[0].is_static = 0;
    sound->dispatch.last_host_event = 0;
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_PICK_OR_ATTACK);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(sound->dispatch.last_host_event, 5);
    EXPECT_EQ(cm.creatures[0].hit_points, 9);
    cm.creature_count = 0;

    pool.champions[1].alive = 0;
    ASSERT_EQ(zorva_mechanics_dispatch_event(&f.mechanics, f.engine.get(), 6, 1), 0);
    EXPECT_EQ(f.tick(), 0);
    EXPECT_EQ(pool.leader_slot, 0);
    pool.champions[1].alive = 1;
    ASSERT_EQ(zorva_mechanics_dispatch_event(&f.mechanics, f.engine.get(), 6, 1), 0);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(pool.leader_slot, 1);
    pool.leader_slot = 0;

    const int32_t stamina = leader.stamina;
    zorva_mechanics_push_command(&f.mechanics, ZORVA_CMD_FORWARD);
    EXPECT_EQ(f.tick(), 1);
    EXPECT_EQ(f.mechanics.x, 2);
    EXPECT_EQ(leader.stamina, stamina - 2 - 3);  // no load capacity: cost 2
    // The other member paid 3 only for the tick it was made the leader in.
    EXPECT_EQ(pool.champions[1].stamina, 47);

    zorva_gold_add(f.mechanics.x, f.mechanics.y, 25);
    f.mechanics.move_cooldown = 0;
    sound->dispatch.last_host_event = 0;
    f.tick();
    EXPECT_EQ(f.mechanics.gold, 25);
    EXPECT_EQ(zorva_gold_at(f.mechanics.x, f.mechanics.y), 0);
    EXPECT_EQ(sound->dispatch.last_host_event, 20);

    f.mechanics.food_timer = f.mechanics.water_timer = 1;
    f.mechanics.move_cooldown = 0;
    f.tick();
    EXPECT_EQ(f.mechanics.food_timer, ZORVA_MECHANICS_TIMER);
    for (const ZorvaChampion *c : {&pool.champions[0], &pool.champions[1]}) {
        EXPECT_EQ(c->food, 9);
        EXPECT_EQ(c->water, 9);
    }
    f.engine->sound = nullptr;
}

// The level set-up lays the level's kind-0 entries on the floor, each with
// count 1, its two attribute bytes and its entry index, but only with the
// item bank bound, inside the map and for an item id of at most 242 that
// has a definition.
TEST(ZorvaMechanics, TheLevelSetUpLaysItsItemEntriesOnTheFloor) {
    Fixture f;
    // The definitions are the program's one table: other tests' banks are
    // put back afterwards.
    auto saved = std::make_unique<ZorvaItemDef[]>(ZORVA_ITEMDEF_MAX);
    std::copy(g_ibs_defs, g_ibs_defs + ZORVA_ITEMDEF_MAX, saved.get());
    const int32_t saved_count = g_ibs_count;
    zorva_itemdef_clear_ibs_declarations();
    ZorvaItemDef def{};
    zorva_itemdef_set(7, &def);
    const int past = zorva_itemdef_count();
    ASSERT_EQ(past, 8);
    struct Entry {
        int32_t family;
        uint8_t x, y, item;
    };
    const Entry entries[] = {
        {0, 5, 6, 7},                  // laid
        {1, 6, 6, 7},                  // another kind
        {0, 7, 6, 243},                // past the item ids
        {0, 64, 6, 7},                 // outside the map
        {0, 8, 6, (uint8_t)past},      // no definition
    };
    ZorvaLevel &l = *f.level;
    l.object_count = 5;
    for (int i = 0; i < 5; ++i) {
        l.objects[i] = ZorvaLevelObject{};
        l.objects[i].family = entries[i].family;
        l.objects[i].x = entries[i].x;
        l.objects[i].y = entries[i].y;
        l.objects[i].payload = entries[i].item;
        l.objects[i].item_attributes[0] = (uint8_t)(10 + i);
        l.objects[i].item_attributes[1] = (uint8_t)(20 + i);
    }
    for (int bound : {0, 1}) {
        f.engine->item_bank_bound = bound;
        ASSERT_EQ(zorva_v1_mechanics_load_level(f.engine.get(), 1), 0);
        EXPECT_EQ(g_floor_item_count, bound) << bound;
    }
    int item = 0, count = 0, a = 0, b = 0, index = -1;
    ASSERT_GE(zorva_floor_get_at_source(5, 6, 0, &item, &count, &a, &b, &index), 0);
    EXPECT_EQ(item, 7);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(f.mechanics.level, 1);
    std::copy(saved.get(), saved.get() + ZORVA_ITEMDEF_MAX, g_ibs_defs);
    g_ibs_count = saved_count;
}

// The save event writes the party's place, the frame counter and the
// champion pool into the slot named by the value's low byte, readable by the
// slot loader; a slot the catalogue does not have, or no catalogue, is a
// failed event.
TEST(ZorvaMechanics, TheSaveEventWritesTheSlotOfTheValuesLowByte) {
    Fixture f(ZORVA_SOURCE_NONE);
    const std::string folder = std::string(std::getenv("HOME")) + "/mechanics-save-event";
    ZorvaSaveCatalogue &cat = f.engine->saves;
    EXPECT_EQ(zorva_mechanics_dispatch_event(&f.mechanics, f.engine.get(), 5, 2), -1);
    zorva_v1_save_init(&cat, folder.c_str());
    ZorvaChampionPool &pool = f.engine->champion_pool;
    pool.roster_count = 2;
    pool.party_count = 1;
    pool.party[0] = 1;
    pool.leader_slot = 0;
    pool.champions[1].hit_points = 17;
    f.engine->frame_counter = 4321;
    f.mechanics.facing = 2;
    EXPECT_EQ(zorva_mechanics_dispatch_event(&f.mechanics, f.engine.get(), 5, 0x103), 0);
    const ZorvaSaveSlot *slot = zorva_v1_save_get_slot(&cat, 3);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->header.level, 1);
    EXPECT_EQ(slot->header.x, f.mechanics.x);
    EXPECT_EQ(slot->header.y, f.mechanics.y);
    EXPECT_EQ(slot->header.facing, 2);
    EXPECT_EQ(slot->header.tick_count, 4321u);
    EXPECT_EQ(slot->header.caller_word, 0);

    ZorvaSaveHeader header{};
    std::vector<uint8_t> s1(zorva_v1_save_max_champion_pool_size()), s2(16);
    size_t n1 = 0, n2 = 0;
    ASSERT_EQ(zorva_v1_load(&cat, 3, &header, s1.data(), s1.size(), &n1, s2.data(), s2.size(), &n2,
                            nullptr, 0),
              0);
    EXPECT_EQ(n2, 0u);
    auto back = std::make_unique<ZorvaChampionPool>();
    ASSERT_EQ(zorva_v1_champion_pool_deserialize(back.get(), s1.data(), n1), 0);
    EXPECT_EQ(back->roster_count, 2);
    EXPECT_EQ(back->party[0], 1);
    EXPECT_EQ(back->champions[1].hit_points, 17);

    // Slot 8 is past the eight slots: nothing is written.
    EXPECT_EQ(zorva_mechanics_dispatch_event(&f.mechanics, f.engine.get(), 5, 8), -1);
    EXPECT_EQ(zorva_v1_save_scan(&cat), 0);
    for (uint32_t s = 0; s < 8; ++s) EXPECT_EQ(zorva_v1_save_get_slot(&cat, s) != nullptr, s == 3) << s;
}

}  // namespace
