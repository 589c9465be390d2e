// Title D's creature list: Track 02 monster groups published as one
// creature per living member, lookups, kills and removal. Combat is not
// modelled, so the attack and sound entry points are fixed-result hooks and
// a creature in the party's way simply blocks it.
#pragma once
#include <cstdint>

#include "veskar/world/veskar_v1_world_record.h"

// The id of the last creature published for the group of kind-1 standing on
// (x, y), or -1: a bad argument, a full list, an unverified level, no such
// group, no living member, a group already admitted or a square taken.
int veskar_v1_creature_spawn(VeskarV1World *world, int kind, int dungeon, int level, int x, int y);
// 1 when any creature (active or not) came from this group.
int veskar_v1_source_group_already_admitted(const VeskarV1World *world, int dungeon, int level,
                                            const VeskarV1SourceMonster *group);
// Appends the group's living members; the id at the list's end, or -1 when
// the list cannot take them all.
int veskar_v1_publish_source_group(VeskarV1World *world, const VeskarV1SourceMonster *group, int dungeon, int level);
VeskarV1Creature *veskar_v1_creature_at_in_dungeon(VeskarV1World *world, int dungeon, int level, int x, int y);
VeskarV1Creature *veskar_v1_creature_at(VeskarV1World *world, int level, int x, int y);
VeskarV1Creature *veskar_v1_creature_by_id(VeskarV1World *world, int32_t id);
int veskar_v1_creature_count(const VeskarV1World *world, int dungeon, int level);
// 0 after clearing the active bit and the hit points; -1 when absent,
// already inactive, or for an id below 1.
int veskar_v1_creature_kill(VeskarV1World *world, int32_t id);
void veskar_v1_creature_die(VeskarV1World *world, int32_t id);
// 0 after moving the last record into the removed one's place.
int veskar_v1_creature_remove(VeskarV1World *world, int32_t id);

// Fixed-result hooks: attacks and spells are refused, a creature's attack
// and its thinking change nothing, damage, defence and loot have no value,
// nothing is played. None of them touches the world.
int veskar_v1_champion_attack(VeskarV1World *world, int champion, int32_t creature_id);
int veskar_v1_champion_cast_spell(VeskarV1World *world, int champion, int spell);             // -1
int veskar_v1_creature_attack_champion(VeskarV1World *world, int32_t creature_id, int champion);  // 0
void veskar_v1_creature_ai_tick(VeskarV1World *world);
int veskar_v1_calc_attack_damage(const VeskarV1World *world, int champion, int32_t creature_id);  // -1
int veskar_v1_calc_defense(const VeskarV1World *world, int champion);                           // -1
int veskar_v1_drop_loot(VeskarV1World *world, int32_t creature_id);                             // -1
int veskar_v1_play_sound(int sound_id);
int veskar_v1_sound_is_valid(int sound_id);
const char *veskar_v1_combat_source_evidence(void);

struct VeskarV1SpawnWitness;
struct VeskarV1Champion;

// 0 when the witness's zone formula gave the active creature, whose state
// names that zone, its hit points (1-900) and its two values; -1 otherwise.
int veskar_v1_creature_apply_spawn_consumer_witness(VeskarV1World *world, int32_t creature_id,
                                                    const VeskarV1SpawnWitness *witness);
// Champion 0-3 dies (alive 0, hit points 0); other indices do nothing.
void veskar_v1_champion_die(VeskarV1World *world, int champion);
// The value plus the delta, held within 0 and its maximum; the new value,
// 0 for a missing champion. Reaching 0 does not kill.
int veskar_v1_modify_champion_hp(VeskarV1Champion *champion, int delta);
int veskar_v1_modify_champion_stamina(VeskarV1Champion *champion, int delta);
int veskar_v1_modify_champion_mana(VeskarV1Champion *champion, int delta);
