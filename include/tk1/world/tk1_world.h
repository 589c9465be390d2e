// The world record of titles A and B: the one record that holds a running
// game (time, party, the loaded dungeon, the timeline, the random state and
// the bookkeeping of every rules module). Every operation of the world core
// takes a pointer to it.
//
// The record is plain data with no pointers into itself, so it copies byte
// for byte (clones, determinism checks and map transitions work on copies).
// The only pointers are the loaded dungeon's, which the record owns only
// while owns_dungeon is 1, and the copy of that dungeon as it was built,
// owned while owns_dungeon_baseline is 1; a clone owns neither.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_combat.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/rules/tk1_needs.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_world_sensors.h"

struct Tk1DungeonHeader;
struct Tk1DungeonThings;
struct Tk1DungeonBaseline;

enum : int {
    TK1_WORLD_CREATURE_AI_SLOTS = 128,
    TK1_WORLD_CREATURE_TYPES = 27,
    TK1_WORLD_EDITION_CREATURE_RECORD_SIZE = 26,
    TK1_WORLD_CREATURE_PROFILE_WORDS = 16,
    TK1_RUNTIME_RECEIPT_CAPACITY = 128,
};

// One runtime event receipt (72 bytes): what a combat module recorded for
// the game view's event log. Fields that do not apply hold -1.
struct Tk1RuntimeEventReceipt {
    uint64_t sequence;  // 1 for the first receipt ever published
    uint32_t tick;
    uint32_t type;  // 1 player attack, 2 monster moved, 3 monster attack,
                    // 4 champion damaged, 5 monster projectile launch
    int32_t map, group, creature, creature_type, champion, outcome;
    int32_t attack_power, damage, health_before, health_after;
    int32_t from_x, from_y, to_x, to_y;
};
static_assert(sizeof(Tk1RuntimeEventReceipt) == 72);

// The ring of the last 128 receipts; sequence s lives in slot (s - 1) mod 128.
struct Tk1RuntimeEventReceiptRing {
    uint64_t published;    // the sequence number of the newest receipt
    uint64_t overwritten;
    uint32_t held;         // 0-128
    Tk1RuntimeEventReceipt slots[TK1_RUNTIME_RECEIPT_CAPACITY];
};

struct Tk1ChampionCombatResult {
    Tk1CombatResult result;
    uint32_t word;
};

struct Tk1World {
    uint32_t tick;                // game time in ticks
    uint32_t party_dead;          // 1 once no champion lives; ends play
    uint32_t game_won;            // 1 once the endgame is reached; ends play
    uint32_t current_map;         // the map whose groups are active
    int32_t pending_map;          // the map of the next transition pass, -1 none
    uint32_t party_resting;
    int32_t freeze_life_ticks;
    int32_t disabled_movement_ticks;
    int32_t projectile_disabled_movement_ticks;
    uint32_t last_projectile_disabled_direction;
    // Bit 8 set: the champion in bits 0-1 (bits 2-3 its cell); else the leader.
    uint32_t pending_party_damage_target;
    // The loaded dungeon, or none. Freed by F0883_WORLD_Free_Compat only
    // while owns_dungeon is 1.
    Tk1DungeonHeader *dungeon_header;
    Tk1DungeonThings *dungeon_things;
    uint32_t dungeon_fingerprint;  // CRC-32 of the dungeon file
    uint32_t owns_dungeon;
    // The dungeon as it was built, which the snapshot's dungeon changes are
    // measured against (tk1_world_capture_dungeon_baseline), or none.
    Tk1DungeonBaseline *dungeon_baseline;
    uint32_t owns_dungeon_baseline;
    Tk1Party party;
    Tk1SensorEffectList sensor_effects;  // pending sensor effects
    Tk1Timeline timeline;
    uint32_t random_state;
    uint32_t rules_edition_code;  // set by the host after construction
    uint32_t skill_level_policy;  // set by the host after construction
    uint32_t own_creature_profiles;  // 1: the two tables below replace the built-in profiles
    uint8_t edition_creature_records[TK1_WORLD_CREATURE_TYPES]
                                    [TK1_WORLD_EDITION_CREATURE_RECORD_SIZE];
    uint32_t edition_creature_profiles[TK1_WORLD_CREATURE_TYPES]
                                      [TK1_WORLD_CREATURE_PROFILE_WORDS];
    Tk1CombatResult party_combat_result;
    Tk1ChampionCombatResult champion_combat_results[TK1_PARTY_SIZE];
    uint32_t champion_damage_words[TK1_PARTY_SIZE];
    Tk1MagicState magic;
    Tk1SaveMiscRecord save_misc;
    Tk1DungeonDelta dungeon_delta;
    Tk1CreatureAiState creature_ai[TK1_WORLD_CREATURE_AI_SLOTS];
    uint32_t creature_ai_count;  // construction and transitions keep it at most 110
    Tk1ProjectileList projectiles;
    Tk1ExplosionList explosions;
    uint64_t projectile_change_mask;
    uint32_t last_dispatch_tick;
    Tk1Lifecycle lifecycle;
    Tk1GroupStateBlock group_state;
    Tk1V1ScentList party_scents;  // the world's copy of the game view's list
    Tk1PcSaveCarryOver pc_save_carry_over;
    // Set by the game view around a melee tick.
    uint32_t attack_target_hint_flag;
    uint32_t attack_target_hint_word;
    int32_t attack_target_hint_value;
    uint32_t atari_st_rules;       // set by the host after construction
    uint32_t later_version_rules;  // set by the host after construction
    Tk1RuntimeEventReceiptRing receipts;
    // The fingerprint the published scent copy (party_scents) was stored
    // with, and whether one was published; a copy changed since no longer
    // matches its fingerprint and is not followed.
    uint32_t party_scent_fingerprint;
    uint32_t party_scent_published;
    // Set by the host from its cheat switches (god mode): an explosion's
    // burn still draws and reports its damage, but the burned champions
    // keep their health. No snapshot carries it.
    uint32_t spare_party_from_burns;
};

// A zero-filled world from the heap, or null. The caller frees it with
// std::free after F0883_WORLD_Free_Compat.
Tk1World *F0880_WORLD_AllocDefault_Compat();

// Resets a world in place, keeping its dungeon (header, things, fingerprint,
// the built copy and both ownerships): tick 0, pending map -1, the timeline at clock 0, the
// random state seeded (0 and 1 become 1), an empty party with leader -1, no
// active groups, the lifecycle from the party and a fresh save misc record.
// 1, or 0 for no world or a failed active-group initialisation.
int F0881_WORLD_InitDefault_Compat(Tk1World *world, uint32_t seed);
// 1 when the world holds a loaded dungeon (header and things), else 0.
int tk1_world_things_loaded(const Tk1World *world);

// Copies the whole record; the copy shares the dungeon but never frees it.
// 1, or 0 for a missing argument.
int F0880b_WORLD_Clone_Compat(const Tk1World *source, Tk1World *destination);

// The dungeon as built: a header and things of its own, the same shape as the
// live dungeon's when nothing was added to its pools since.
struct Tk1DungeonBaseline {
    Tk1DungeonHeader *header;
    Tk1DungeonThings *things;
};

// Keeps a deep copy of the world's dungeon as it stands now as the dungeon
// "as built" (a copy it already owns is released first). Constructors call
// it once the dungeon is loaded and its pools prepared. 1, or 0 without a
// loaded dungeon or memory (the world then keeps no copy).
int tk1_world_capture_dungeon_baseline(Tk1World *world);
// Releases a built copy and the record holding it (for owners that took it
// over from a world); none: nothing.
void tk1_world_free_dungeon_baseline(Tk1DungeonBaseline *baseline);

// A copy of the record with a dungeon of its own (a deep copy of the
// source's, freed by F0883_WORLD_Free_Compat); the copy borrows the source's
// built copy. Used where two copies of one world run side by side. 1, or 0
// for a missing argument or memory (the destination then holds no dungeon).
int tk1_world_clone_with_own_dungeon(const Tk1World *source, Tk1World *destination);

// Releases the dungeon the world owns (header with its squares, and things;
// both records allocated with malloc) and the built copy it owns, and clears
// the pointers, the ownership flags and the edition creature tables; a dungeon it does not own
// is only forgotten. The record itself stays with its owner. No world:
// nothing.
void F0883_WORLD_Free_Compat(Tk1World *world);
