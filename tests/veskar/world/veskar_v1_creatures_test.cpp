// Title D's creature list: one creature per living member of a Track 02
// monster group, the admission and capacity refusals, lookups, kill and
// the unordered removal.
#include "veskar/world/veskar_v1_creatures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "veskar/party/veskar_v1_champions.h"
#include "veskar/formats/veskar_v1_track02_actuators.h"
#include "veskar/world/veskar_v1_world_track02_dungeon.h"

namespace {

// Gives the tests a world with one Track 02 group on dungeon 1, level 0, square (3, 4). The three
// arguments are the members' hit points, and 0 means a dead member that a spawn will skip.
// Spawning copies the living members into the world's creature list, and the later calls find them
// there by id. Tests that need a full list or a matching state write those world fields directly
// before the call they check.
std::unique_ptr<VeskarV1World> world_with_group(int16_t a, int16_t b, int16_t c, uint16_t thing_id = 0x1002) {
    auto w = std::make_unique<VeskarV1World>();
    veskar_v1_world_init(w.get());
    auto map = std::make_unique<VeskarV1Track02DungeonMap>();
    std::memset(map.get(), 0, sizeof *map);
    map->level_count = 1;
    map->levels[0].header[0] = 7;
    map->levels[0].header[1] = 7;
    // EXPECT is used because this helper returns a value, and gtest's fatal ASSERT works only in
    // functions returning void. The two calls report success differently: loading answers 1,
    // binding answers 0.
    EXPECT_EQ(veskar_v1_world_load_track02_dungeon(w.get(), 1, map.get()), 1);
    const int16_t hp[4] = {a, b, c, 0};
    // member_code 2: three members; byte_b gives member 1 the bits 0b10.
    EXPECT_EQ(veskar_v1_world_bind_track02_monster(w.get(), 1, 0, thing_id, 2, 3, 4, 5, 0x08, hp, 2), 0);
    return w;
}

}  // namespace

TEST(VeskarCreatures, SpawnPublishesLivingMembers) {
    auto w = world_with_group(0, 12, 0);
    const int id = veskar_v1_creature_spawn(w.get(), 6, 1, 0, 3, 4);
    // An id is the thing id times 4 plus the member's place in the group: 0x1002 * 4 + 1 = 16393.
    // Members 0 and 2 have no hit points, so member 1 is the only one published.
    ASSERT_EQ(id, 0x1002 * 4 + 1);
    ASSERT_EQ(w->creature_count, 1u);
    const VeskarV1Creature &c = w->creatures[0];
    EXPECT_EQ(c.member_index, 1);
    // Still the size of the whole group, not the number published.
    EXPECT_EQ(c.member_count, 3);
    // Each member owns two bits of the byte, lowest first: 0x08 shifted right by 2 and masked with
    // 3 gives 2 for member 1.
    EXPECT_EQ(c.member_flags, 2);
    EXPECT_EQ(c.hp, 12);
    EXPECT_EQ(c.max_hp, 12);
    // The group is bound with kind 5 but answers to a spawn request for 6, one more. That is why
    // asking for 5 is refused below.
    EXPECT_EQ(c.kind, 5);
    EXPECT_EQ(c.target, -1);
    EXPECT_EQ(c.state, 255);
    EXPECT_EQ(veskar_v1_creature_at_in_dungeon(w.get(), 1, 0, 3, 4), &w->creatures[0]);
    EXPECT_EQ(veskar_v1_creature_at(w.get(), 0, 3, 4), &w->creatures[0]);
    EXPECT_EQ(veskar_v1_creature_count(w.get(), 1, 0), 1);
    // The same group again, a wrong kind, an empty square, a bad level.
    EXPECT_EQ(veskar_v1_creature_spawn(w.get(), 6, 1, 0, 3, 4), -1);
    EXPECT_EQ(veskar_v1_creature_spawn(w.get(), 5, 1, 0, 3, 4), -1);
    EXPECT_EQ(veskar_v1_creature_spawn(w.get(), 6, 1, 0, 3, 5), -1);
    EXPECT_EQ(veskar_v1_creature_spawn(w.get(), 6, 1, 1, 3, 4), -1);
    EXPECT_EQ(veskar_v1_creature_spawn(w.get(), 8, 1, 0, 3, 4), -1);
    EXPECT_EQ(w->creature_count, 1u);
}

TEST(VeskarCreatures, CapacityAndZeroThingIds) {
    auto w = world_with_group(5, 6, 0);
    w->creature_count = 31;
    // These ids stay far from the group's 16392 and 16393, so the refusal is about room and not
    // about a duplicate. Two living members do not fit after 31 entries, and neither of them is
    // added.
    for (int i = 0; i < 31; ++i) w->creatures[i].id = 1000 + i;
    EXPECT_EQ(veskar_v1_creature_spawn(w.get(), 6, 1, 0, 3, 4), -1);
    EXPECT_EQ(w->creature_count, 31u);

    // With thing id 0 the usual formula gives member 0 the id 0, which the kill call refuses. Two
    // entries are already listed, so it becomes 3.
    auto z = world_with_group(5, 0, 0, 0);
    z->creature_count = 2;
    z->creatures[0].id = 50;
    z->creatures[1].id = 51;
    // Thing id 0: member 0 takes its 1-based place in the list.
    EXPECT_EQ(veskar_v1_creature_spawn(z.get(), 6, 1, 0, 3, 4), 3);
    auto dead = world_with_group(0, 0, 0);
    EXPECT_EQ(veskar_v1_creature_spawn(dead.get(), 6, 1, 0, 3, 4), -1);
    VeskarV1SourceMonster bad = dead->source_monsters[0];
    bad.member_code = 4;
    // Gives the group a living member, so the refusal must come from the member code. Code 2
    // stands for three members, so 4 would mean five, and a group carries only four hit point
    // values.
    bad.member_hp[0] = 1;
    EXPECT_EQ(veskar_v1_publish_source_group(dead.get(), &bad, 1, 0), -1);
}

TEST(VeskarCreatures, KillAndRemove) {
    auto w = world_with_group(7, 8, 9);
    // With several members published, spawn returns the id of the last one.
    ASSERT_EQ(veskar_v1_creature_spawn(w.get(), 6, 1, 0, 3, 4), 0x1002 * 4 + 2);
    ASSERT_EQ(w->creature_count, 3u);
    const int32_t first = w->creatures[0].id, third = w->creatures[2].id;
    EXPECT_EQ(veskar_v1_creature_kill(w.get(), first), 0);
    // A second kill fails because the creature is already at 0. It stays in the list and can still
    // be looked up, but the per-level count leaves it out, so creature_count is 3 while that count
    // is 2.
    EXPECT_EQ(veskar_v1_creature_kill(w.get(), first), -1);
    ASSERT_NE(veskar_v1_creature_by_id(w.get(), first), nullptr);
    EXPECT_EQ(veskar_v1_creature_by_id(w.get(), first)->hp, 0);
    EXPECT_EQ(veskar_v1_creature_count(w.get(), 1, 0), 2);
    EXPECT_EQ(veskar_v1_creature_kill(w.get(), 0), -1);
    EXPECT_EQ(veskar_v1_creature_remove(w.get(), first), 0);
    EXPECT_EQ(w->creature_count, 2u);
    // Removal moves the last entry into the gap. Indexes and pointers into the list may therefore
    // name another creature afterwards; keep ids instead.
    EXPECT_EQ(w->creatures[0].id, third);
    EXPECT_EQ(veskar_v1_creature_remove(w.get(), first), -1);
    veskar_v1_creature_die(w.get(), third);
    EXPECT_EQ(veskar_v1_creature_count(w.get(), 1, 0), 1);
    EXPECT_EQ(veskar_v1_champion_attack(w.get(), 0, third), -1);
    EXPECT_EQ(veskar_v1_play_sound(3), -1);
    EXPECT_EQ(veskar_v1_sound_is_valid(3), 0);
}

TEST(VeskarCreatures, SpawnWitnessNeedsTheCreaturesZone) {
    auto w = world_with_group(0, 12, 0);
    const int id = veskar_v1_creature_spawn(w.get(), 6, 1, 0, 3, 4);
    ASSERT_GT(id, 0);
    VeskarV1SpawnWitness witness{};
    witness.valid = 1;
    witness.zone_formula = 3;
    witness.group_count = 1;
    witness.word_b = 20;
    witness.base_hit_points = 890;
    witness.base_e = 5;
    witness.addend_e = 2;
    witness.base_f = 40;
    // A freshly published creature (state 255) refuses every zone.
    EXPECT_EQ(veskar_v1_creature_apply_spawn_consumer_witness(w.get(), id, &witness), -1);
    // The creature's state has to equal the witness's zone_formula, here 3.
    w->creatures[0].state = 3;
    ASSERT_EQ(veskar_v1_creature_apply_spawn_consumer_witness(w.get(), id, &witness), 0);
    EXPECT_EQ(w->creatures[0].hp, 900);
    EXPECT_EQ(w->creatures[0].max_hp, 900);
    // base_e plus addend_e, 5 + 2. The next value is base_f taken over as it is.
    EXPECT_EQ(w->creatures[0].zero_a[0], 7);
    EXPECT_EQ(w->creatures[0].zero_a[1], 40);
    // Hit points of 0 are refused.
    witness.zone_formula = 0;
    witness.base_hit_points = 0;
    // State and zone match again at 0, so the zero hit points are the only reason left to refuse,
    // and the old 900 must survive.
    w->creatures[0].state = 0;
    EXPECT_EQ(veskar_v1_creature_apply_spawn_consumer_witness(w.get(), id, &witness), -1);
    EXPECT_EQ(w->creatures[0].hp, 900);
    ASSERT_EQ(veskar_v1_creature_kill(w.get(), id), 0);
    // The witness is usable again; what is refused now is the dead creature.
    witness.base_hit_points = 5;
    EXPECT_EQ(veskar_v1_creature_apply_spawn_consumer_witness(w.get(), id, &witness), -1);
    EXPECT_EQ(veskar_v1_creature_apply_spawn_consumer_witness(w.get(), id, nullptr), -1);
}

// Each call adds a signed amount, clamps the result to 0..maximum and returns it: 20 - 500 gives
// 0, and 0 + 45 gives 30. Only the die call clears alive.
TEST(VeskarCreatures, ChampionValuesStayWithinBounds) {
    VeskarV1Champion c{};
    c.alive = 1;
    c.hp = 20, c.hp_max = 30;
    c.stamina = 5, c.stamina_max = 10;
    c.mana = 0, c.mana_max = 4;
    EXPECT_EQ(veskar_v1_modify_champion_hp(&c, -500), 0);
    EXPECT_EQ(c.alive, 1);  // reaching 0 does not kill
    EXPECT_EQ(veskar_v1_modify_champion_hp(&c, 45), 30);
    EXPECT_EQ(veskar_v1_modify_champion_stamina(&c, 3), 8);
    EXPECT_EQ(veskar_v1_modify_champion_mana(&c, 9), 4);
    EXPECT_EQ(veskar_v1_modify_champion_mana(nullptr, 9), 0);

    auto w = world_with_group(1, 0, 0);
    w->party.champion_count = 1;
    VeskarV1Champion *first = veskar_v1_party_getChampion(&w->party, 0);
    ASSERT_NE(first, nullptr);
    first->alive = 1;
    first->hp = 10;
    veskar_v1_champion_die(w.get(), 0);
    EXPECT_EQ(first->alive, 0);
    EXPECT_EQ(first->hp, 0);
    veskar_v1_champion_die(w.get(), 4);
}

TEST(VeskarCreatures, CombatHooksAnswerTheirFixedResultsAndLeaveTheWorld) {
    auto w = world_with_group(5, 7, 9);
    const int id = veskar_v1_creature_spawn(w.get(), 6, 1, 0, 3, 4);
    ASSERT_GT(id, 0);
    w->party.champion_count = 1;
    w->party.champions[0].alive = 1;
    w->party.champions[0].hp = w->party.champions[0].hp_max = 40;
    auto before = std::make_unique<VeskarV1World>();
    // A byte copy takes the padding along, which a plain assignment need not do, so the memcmp at
    // the end cannot fail over bytes that hold no data.
    std::memcpy(static_cast<void *>(before.get()), static_cast<const void *>(w.get()), sizeof *w);
    EXPECT_EQ(veskar_v1_champion_attack(w.get(), 0, id), -1);
    EXPECT_EQ(veskar_v1_champion_cast_spell(w.get(), 0, 3), -1);
    EXPECT_EQ(veskar_v1_creature_attack_champion(w.get(), id, 0), 0);
    EXPECT_EQ(veskar_v1_calc_attack_damage(w.get(), 0, id), -1);
    EXPECT_EQ(veskar_v1_calc_defense(w.get(), 0), -1);
    EXPECT_EQ(veskar_v1_drop_loot(w.get(), id), -1);
    veskar_v1_creature_ai_tick(w.get());
    EXPECT_EQ(veskar_v1_play_sound(1), -1);
    EXPECT_EQ(veskar_v1_sound_is_valid(1), 0);
    EXPECT_EQ(std::memcmp(static_cast<const void *>(before.get()), static_cast<const void *>(w.get()), sizeof *w), 0);
    EXPECT_NE(std::strlen(veskar_v1_combat_source_evidence()), 0u);
}
