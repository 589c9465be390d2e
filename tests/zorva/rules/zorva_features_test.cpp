// Square types, the door, stairs, teleporter, pit and altar registries,
// square events, switches, triggers, spawners and thrown items; and every
// inactive rule module's fixed answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zorva/rules/zorva_champions.h"
#include "zorva/rules/zorva_features.h"
#include "zorva/rules/zorva_inactive.h"
#include "zorva/rules/zorva_items.h"

namespace {

// Drives the square rules and the small registries behind them, then pins down the fixed answers
// of the inactive modules. The door, stairs, teleporter, pit and altar registries are module-wide
// state without a handle, so the fixture empties them before each test; otherwise indexes and
// counts would depend on test order. Stairs, pits and the like are registered by square, and the
// square event function looks them up by the type it is given. Switches, triggers, spawners and
// throws keep their state in structs the test owns, which need their init call first.
class ZorvaFeatures : public ::testing::Test {
protected:
    void SetUp() override {
        zorva_doors_init();
        zorva_stairs_init();
        zorva_teleporters_init();
        zorva_pits_init();
        zorva_altars_init();
    }
};

TEST_F(ZorvaFeatures, SquareTypes) {
    // Type 15 lies inside the numbered range and 23 past its end; both fall back to the name
    // Unknown and trigger nothing, so an undefined number is no error.
    const struct {
        int type;
        const char *name;
        int on_entry;
    } cases[] = {{0, "Wall", 0},
                 {1, "Floor", 0},
                 {2, "Stairs Down", 1},
                 {8, "Door", 0},
                 {11, "Intra-level Teleporter", 1},
                 {12, "Alarm Trap", 1},
                 {14, "Exit", 1},
                 {15, "Unknown", 0},
                 {21, "Water", 1},
                 {22, "Fire", 1},
                 {23, "Unknown", 0}};
    for (const auto &c : cases) {
        EXPECT_STREQ(zorva_square_type_name(c.type), c.name);
        EXPECT_EQ(zorva_square_triggers_on_entry(c.type), c.on_entry) << c.type;
    }
    const ZorvaSquareInfo info = zorva_square_info(13);
    EXPECT_TRUE(info.passable && info.trap && !info.door);
    EXPECT_EQ(info.last, -1);
    EXPECT_EQ(zorva_square_is_wall(0), 1);
    EXPECT_EQ(zorva_square_is_passable_type(0), 0);
}

TEST_F(ZorvaFeatures, Doors) {
    EXPECT_EQ(zorva_doors_register(4, 4), 0);
    // Registering returns the index of the door, and a square that has one gives back the old
    // index without a second entry.
    EXPECT_EQ(zorva_doors_register(4, 4), 0);  // the same square
    EXPECT_EQ(zorva_doors_count(), 1);
    EXPECT_EQ(zorva_doors_open(9, 9), -1);
    EXPECT_EQ(zorva_doors_open(4, 4), 0);
    // Opening takes four ticks. The door can be passed from the second tick on, but counts as open
    // after the fourth, which is why is_open is still 0 before every tick in the loop. The tick
    // function returns how many doors moved, here 1 and then 0 once the door is at rest.
    const int passable[4] = {0, 1, 1, 1};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(zorva_doors_is_open(4, 4), 0) << t;
        EXPECT_EQ(zorva_doors_tick_animation(), 1);
        EXPECT_EQ(zorva_doors_is_passable(4, 4), passable[t]) << t;
    }
    EXPECT_EQ(zorva_doors_is_open(4, 4), 1);
    EXPECT_EQ(zorva_doors_tick_animation(), 0);
    EXPECT_EQ(zorva_doors_close(4, 4), 0);
    // Closing starts from the fully open step 4 and moves with the next tick, not with the call
    // itself.
    EXPECT_EQ(zorva_doors_animation_step(4, 4), 4);
    for (int t = 0; t < 4; ++t) zorva_doors_tick_animation();
    EXPECT_EQ(zorva_doors_is_passable(4, 4), 0);
    EXPECT_EQ(zorva_doors_toggle(4, 4), 0);  // opening again

    // Locked with key 17: item 66 opens it, nothing else but 17 does.
    EXPECT_EQ(zorva_doors_lock(4, 4, 17), 0);
    EXPECT_EQ(zorva_doors_open(4, 4), -1);
    EXPECT_EQ(zorva_doors_toggle(4, 4), -1);
    uint8_t inventory[30];
    std::memset(inventory, 255, sizeof inventory);
    EXPECT_EQ(zorva_doors_can_open(4, 4, inventory), 0);
    // The key sits in the last of the 30 slots, so a search that ended early would miss it.
    inventory[29] = 66;
    EXPECT_EQ(zorva_doors_can_open(4, 4, inventory), 1);
    inventory[29] = 17;
    EXPECT_EQ(zorva_doors_can_open(4, 4, inventory), 1);
    EXPECT_EQ(zorva_doors_can_open(4, 4, nullptr), 0);
    EXPECT_EQ(zorva_doors_can_open(5, 5, inventory), 0);
    // A key number of -1 takes the lock off again, and then no inventory is needed.
    zorva_doors_lock(4, 4, -1);
    EXPECT_EQ(zorva_doors_can_open(4, 4, nullptr), 1);
    // The squares lie in rows 10 to 13, away from (4, 4), because a repeated square would return
    // its old index and not fill a place. Door 0 and these 255 make 256, and the next one is
    // refused.
    for (int i = 1; i < 256; ++i) ASSERT_EQ(zorva_doors_register(i % 64, i / 64 + 10), i);
    EXPECT_EQ(zorva_doors_register(63, 63), -1);
}

TEST_F(ZorvaFeatures, SquareEventsAndRegistries) {
    int x, y, level, facing;
    const struct {
        int type, answer, level;
    } unregistered[] = {{0, 2, -1},   {1, 1, -1},   {2, 4, -2},   {3, 3, -3},
                        {8, 6, -1},   {9, 1, -1},   {12, 9, -1},  {13, 10, -2},
                        {14, 11, -1}, {21, 12, -1}, {22, 13, -1}, {5, 1, -1}};
    // With nothing registered, x and y give back the square itself and level carries a marker: -1
    // for no change of level, -2 for stairs down and the pit, -3 for type 3. A caller must check
    // for these before using level as a number. An unregistered door answers 6, the same as a
    // locked one.
    for (const auto &c : unregistered) {
        EXPECT_EQ(zorva_process_square_event(c.type, 7, 8, &x, &y, &level, &facing), c.answer)
            << c.type;
        EXPECT_EQ(level, c.level) << c.type;
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 8);
    }
    // Stairs, teleporter, pit and door are all registered on square (7, 8) in this test. They do
    // not get in each other's way, since the type passed in selects the registry.
    ASSERT_EQ(zorva_stairs_register(7, 8, 5, 1, 2, 3), 0);
    EXPECT_EQ(zorva_process_square_event(2, 7, 8, &x, &y, &level, &facing), 4);
    EXPECT_TRUE(level == 5 && x == 1 && y == 2 && facing == 3);
    // A failed lookup overwrites all four outputs with -1, so the values from the call before
    // cannot be mistaken for a result.
    EXPECT_EQ(zorva_stairs_resolve(0, 0, &level, &x, &y, &facing), -1);
    EXPECT_TRUE(level == -1 && x == -1 && y == -1 && facing == -1);
    ASSERT_EQ(zorva_teleporters_register(7, 8, 30, 31, 2), 0);
    EXPECT_EQ(zorva_process_square_event(10, 7, 8, &x, &y, &level, &facing), 8);
    EXPECT_TRUE(x == 30 && y == 31 && level == 2);
    EXPECT_EQ(zorva_pits_register(7, 8, 1, 1, -1), -1);
    ASSERT_EQ(zorva_pits_register(7, 8, 1, 1, 4), 0);
    EXPECT_EQ(zorva_process_square_event(13, 7, 8, &x, &y, &level, &facing), 10);
    EXPECT_EQ(level, 4);

    // Doors: closed starts opening (5), open passes (1), locked with a key
    // stays shut (6).
    zorva_doors_register(7, 8);
    // The event call itself starts the door moving, so four ticks later the same call answers 1.
    EXPECT_EQ(zorva_process_square_event(8, 7, 8, &x, &y, &level, &facing), 5);
    for (int t = 0; t < 4; ++t) zorva_doors_tick_animation();
    EXPECT_EQ(zorva_process_square_event(8, 7, 8, &x, &y, &level, &facing), 1);
    // The door is fully open here, yet the lock decides the answer.
    zorva_doors_lock(7, 8, 17);
    EXPECT_EQ(zorva_process_square_event(8, 7, 8, &x, &y, &level, &facing), 6);

    // Altars: only a resurrection altar revives, and only the dead.
    ZorvaChampion c{};
    c.max_hit_points = 50;
    c.max_stamina = 40;
    EXPECT_EQ(zorva_altars_register(3, 3), 0);
    EXPECT_EQ(zorva_altar_resurrect(3, 3, &c), 0);
    // Registering the square again returns the same index 0 and changes the tag of the altar
    // already there, from one that does not revive to one that does.
    EXPECT_EQ(zorva_altars_register_tagged(3, 3, 1), 0);
    EXPECT_EQ(zorva_altar_tag_at(3, 3), 1);
    // The champion starts with 0 hit points and gets the full maximum of 50. The second attempt
    // finds a living champion and answers 0, while a null champion is an error, -1.
    EXPECT_EQ(zorva_altar_perform_ritual(3, 3, &c), 1);
    EXPECT_EQ(c.hit_points, 50);
    EXPECT_EQ(zorva_altar_resurrect(3, 3, &c), 0);
    EXPECT_EQ(zorva_altar_resurrect(3, 3, nullptr), -1);
    EXPECT_EQ(zorva_altar_at(4, 3), 0);
}

TEST_F(ZorvaFeatures, SwitchesTriggersSpawnersAndThrows) {
    ZorvaSwitchManager sw;
    zorva_v1_switch_manager_init(&sw);
    ASSERT_EQ(zorva_v1_switch_register(&sw, 1, 2, 2, 7, 9, 1), 0);
    int action = 0, target = 0;
    EXPECT_EQ(zorva_v1_switch_find_at(&sw, 2, 2), 0);
    EXPECT_EQ(zorva_v1_switch_activate(&sw, 0, &action, &target), 1);
    EXPECT_TRUE(action == 7 && target == 9);
    EXPECT_EQ(zorva_v1_switch_get_state(&sw, 0), 1);
    // A spent one-shot switch reports 0 and clears the target to -1, so the 9 from the first call
    // does not linger.
    EXPECT_EQ(zorva_v1_switch_activate(&sw, 0, &action, &target), 0);  // one-shot
    EXPECT_EQ(target, -1);

    ZorvaTriggers tr;
    zorva_v1_triggers_init(&tr);
    zorva_v1_trigger_register(&tr, 1, 1, 0, 5, 5, 0, 3, 0);
    zorva_v1_trigger_register(&tr, 1, 1, 0, 5, 5, 2, 4, 0);
    zorva_v1_trigger_register(&tr, 1, 1, 2, 6, 6, 1, 5, 1);
    // Three triggers share square (1, 1). Stepping on it fires the two floor triggers and leaves
    // the wall trigger alone; stepping off releases the first and not the second, which differs in
    // its mode, 2 against 0.
    EXPECT_EQ(zorva_v1_triggers_on_step(&tr, 1, 1), 2);
    EXPECT_EQ(zorva_v1_triggers_off_step(&tr, 1, 1), 1);  // the latching one stays
    EXPECT_EQ(tr.triggers[1].active, 1);
    EXPECT_EQ(zorva_v1_triggers_wall_click(&tr, 1, 1, 2), 1);
    EXPECT_EQ(zorva_v1_triggers_wall_click(&tr, 1, 1, 2), 0);  // one-shot
    EXPECT_EQ(zorva_v1_trigger_get_action(&tr, 2), 5);
    // Three triggers have the indexes 0 to 2, so 3 is past the end.
    EXPECT_EQ(zorva_v1_trigger_get_action(&tr, 3), -1);
    int tx, ty;
    EXPECT_EQ(zorva_v1_trigger_get_target(&tr, 2, &tx, &ty), 0);
    EXPECT_EQ(tx, 6);

    ZorvaSpawners sp;
    zorva_v1_spawners_init(&sp);
    ASSERT_EQ(zorva_v1_spawner_add(&sp, 4, 4, 1, 12, 2, 1), 0);
    // An interval of 0 is replaced by 300 ticks, which keeps this second spawner silent for the
    // few ticks of the test.
    ASSERT_EQ(zorva_v1_spawner_add(&sp, 5, 5, 1, 3, 0, 0), 1);
    EXPECT_EQ(sp.spawners[1].interval, 300);
    ZorvaSpawnRequest req[4];
    // The interval of 2 runs out on the second tick. The tick function just fills in requests;
    // placing the creature is left to the caller, who then notes its index in live_creature, as
    // done by hand below.
    EXPECT_EQ(zorva_v1_spawners_tick(&sp, req, 4), 0);
    ASSERT_EQ(zorva_v1_spawners_tick(&sp, req, 4), 1);
    EXPECT_TRUE(req[0].spawner == 0 && req[0].creature_type == 12 && req[0].level == 1);
    sp.spawners[0].live_creature = 17;
    // The death is matched by creature index and starts the countdown over at 2. Two ticks later
    // it has run out, but the limit counts creatures made, not creatures alive, so no request
    // follows.
    zorva_v1_spawner_on_creature_death(&sp, 17);
    EXPECT_EQ(sp.spawners[0].countdown, 2);
    EXPECT_EQ(zorva_v1_spawners_tick(&sp, req, 4), 0);
    EXPECT_EQ(zorva_v1_spawners_tick(&sp, req, 4), 0);  // its limit of 1 is spent

    ZorvaItemDef defs[ZORVA_ITEMDEF_MAX] = {};
    defs[3].category = 0;
    defs[3].value_word = 0;
    // The profile depends on the definition: category 0 with value 0 gives 15 damage, and a
    // missing definition gives 10.
    EXPECT_EQ(zorva_v1_throw_profile(&defs[3]).damage, 15);
    defs[4].category = 7;
    EXPECT_EQ(zorva_v1_throw_profile(&defs[4]).flight_class, 4);
    EXPECT_EQ(zorva_v1_throw_profile(nullptr).damage, 10);
    ZorvaThrowState th;
    zorva_v1_throw_init(&th);
    ZorvaChampion c{};
    for (int32_t &e : c.equipment) e = -1;
    c.equipment[6] = 3;
    // The projectile launcher refuses every launch: nothing is thrown and
    // the weapon stays in hand.
    EXPECT_EQ(zorva_v1_throw_item(&th, nullptr, &c, 0, 6, defs, 1, 1, 0), 0);
    EXPECT_EQ(c.equipment[6], 3);
    EXPECT_EQ(zorva_v1_throw_on_hit(&th, 0), -1);
    EXPECT_EQ(zorva_v1_throw_is_thrown(&th, 0), 0);

    ZorvaFountainManager f;
    zorva_v1_fountain_manager_init(&f);
    EXPECT_EQ(zorva_v1_fountain_register(&f, 1, 1, 3), -1);
    EXPECT_EQ(zorva_v1_fountain_drink(&f, 0, &c), 0);
}

// Every inactive module answers its fixed value.
TEST(ZorvaInactiveModules, FixedAnswers) {
    ZorvaStatus status{};
    ZorvaXp xp{};
    ZorvaRest rest{};
    ZorvaActionTimers timers{};
    ZorvaDoorManager doors{};
    ZorvaTrapManager traps{};
    ZorvaProjectiles projectiles{};
    ZorvaChampion champion{};
    // The calls run while this table is built, before the loop compares anything. Several of them
    // get a null pointer, so those fixed answers must come without reading their arguments.
    const struct {
        const char *what;
        // Answers of other types are fitted into an int: pointers are compared with null, and the
        // door progress is multiplied by 100 so that a fraction is not cut to 0 by the cast.
        int answer, expected;
    } cases[] = {
        {"status active", zorva_v1_status_is_active(&status, 1), 0},
        {"status strength", zorva_v1_status_strength(&status, 1), 0},
        {"status tick", zorva_v1_status_tick(&status), 0},
        {"poison", zorva_v1_status_poison_damage(&status), 0},
        {"defence", zorva_v1_status_defense_bonus(&status), 0},
        {"xp level-up", zorva_v1_xp_check_levelup(&xp, 0), 0},
        {"xp threshold", zorva_v1_xp_threshold(3), 0},
        {"level for xp", zorva_v1_experience_level_for_xp(5000), 0},
        {"stat level", zorva_v1_stat_level_for_xp(5000), 0},
        {"skill level", zorva_v1_skill_level_for_index(&champion, 1), 0},
        {"stat init", zorva_v1_stat_init_value(2), 0},
        {"experience level-up", zorva_v1_experience_check_levelup(&champion), 0},
        {"rest tick", zorva_v1_rest_tick(&rest), 0},
        {"resting", zorva_v1_rest_is_resting(&rest), 0},
        {"all full", zorva_v1_rest_all_full(&rest), 0},
        {"random", zorva_v1_combat_random(100), 0},
        {"champion melee", zorva_v1_champion_melee_attack(&champion, nullptr).hit, 0},
        {"creature melee", zorva_v1_creature_melee_attack(nullptr, &champion).damage, 0},
        {"attack", zorva_v1_attack(1, 2).hit, 0},
        {"champion damage", zorva_v1_champion_take_damage(&champion, 50), 0},
        {"creature damage", zorva_v1_creature_take_damage(nullptr, 50), 0},
        {"damage", zorva_v1_take_damage(1, 50), 0},
        {"spell found", zorva_v1_spell_lookup(1, 2, 3, 0).found, 0},
        {"spell kind", zorva_v1_spell_lookup(1, 2, 3, 0).kind, 65535},
        {"spell last", zorva_v1_spell_lookup(1, 2, 3, 0).last[1], -1},
        {"mana cost", zorva_v1_spell_mana_cost(1), -1},
        {"cast", zorva_v1_cast_spell(&champion, 1), -1},
        {"spell damage", zorva_v1_spell_damage(1, 9), 0},
        {"spell category", zorva_v1_spell_category(1), 2},
        {"action ready", zorva_v1_action_is_ready(&timers, 0), 0},
        {"action remaining", zorva_v1_action_remaining(&timers, 0), 0},
        {"action fraction", zorva_v1_action_fraction(&timers, 0), 0},
        {"door register", zorva_v1_door_register(&doors, 1, 1, 0), -1},
        {"door find", zorva_v1_door_find(&doors, 1, 1), -1},
        {"door close", zorva_v1_door_close(&doors, 0), -1},
        {"door toggle", zorva_v1_door_toggle(&doors, 1, 1), -1},
        {"door try open", zorva_v1_door_try_open(&doors, 0, 0), 2},
        {"door passable", zorva_v1_door_is_passable(&doors, 0), 0},
        {"door progress", (int)(zorva_v1_door_anim_progress(&doors, 0) * 100), 0},
        {"trap add", zorva_v1_trap_add(&traps, 1, 1, 1), 0},
        {"trap find", zorva_v1_trap_find(&traps, 1, 1) != nullptr, 0},
        {"trap trigger", zorva_v1_trap_trigger(&traps, 1, 1).triggered, 0},
        {"projectile spawn", zorva_v1_projectile_spawn(&projectiles, 1, 1, 0, 5, 9, 4, 0), -1},
        {"projectiles tick", zorva_v1_projectiles_tick(&projectiles, nullptr, nullptr, 8), 0},
        {"projectile count", zorva_v1_projectile_count(&projectiles), 0},
        {"smooth active", zorva_v2_smooth_movement_runtime_is_active(), 0},
        {"smooth ticks", zorva_v2_smooth_movement_runtime_tick_count(), 0},
        {"smooth state", zorva_v2_smooth_movement_runtime_get_state() != nullptr, 0},
        {"touch active", zorva_v2_touch_runtime_is_active(nullptr), 0},
        {"touch count", zorva_v2_touch_runtime_translation_count(nullptr), 0},
        {"touch null out", zorva_v2_touch_runtime_translate_affordance(nullptr, 3, 4, nullptr), 0},
    };
    for (const auto &c : cases) EXPECT_EQ(c.answer, c.expected) << c.what;
    // Starting from 9 shows that the call writes its output even though it answers 0: the command
    // is cleared and the two inputs pass through as a and b.
    ZorvaV2TouchTranslation t{9, 9, 9};
    EXPECT_EQ(zorva_v2_touch_runtime_translate_affordance(nullptr, 3, 4, &t), 0);
    EXPECT_TRUE(t.command == 0 && t.a == 3 && t.b == 4);
    EXPECT_NE(std::string(zorva_v2_smooth_movement_runtime_source_evidence()).find("blocked"),
              std::string::npos);
    EXPECT_NE(std::string(zorva_v2_touch_runtime_source_evidence()).find("blocked"),
              std::string::npos);

    // The tables come back as bare pointers without a length, so the length of the expected list
    // sets how many bytes are read. A list longer than its table would read past the end.
    const struct {
        const uint8_t *table;
        std::vector<uint8_t> bytes;
    } tables[] = {
        {zorva_v1_combat_attack_perm(), {2, 3, 1, 4, 7, 5, 0, 6}},
        {zorva_v1_combat_xp_thresholds(), {40, 80, 120, 160, 200, 240}},
        {zorva_v1_combat_stat_bits(), {1, 2, 4, 8, 16, 32}},
        {zorva_v1_combat_special_items(), {149, 0, 152, 0, 151, 0}},
        {zorva_v1_combat_stat_indices(), {0, 1, 2, 3, 4, 5}},
        {zorva_v1_combat_damage_thresholds(), {128, 128, 128, 128, 128, 0}},
        {zorva_v1_combat_class_param_a(), {4, 0, 18, 0, 11, 0, 25, 0}},
        {zorva_v1_combat_class_param_b(), {0, 0, 5, 0, 40, 0, 26, 0}},
        {zorva_v1_combat_type_indices(), {1, 21, 17, 18, 23, 15, 19, 0, 0, 0}},
        {zorva_v1_combat_flag_bits(), {32, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0}},
        {zorva_v1_combat_action_perm(), {0, 4, 2, 5, 1, 0}},
    };
    for (const auto &t2 : tables)
        EXPECT_EQ(std::vector<uint8_t>(t2.table, t2.table + t2.bytes.size()), t2.bytes);
}

}  // namespace
