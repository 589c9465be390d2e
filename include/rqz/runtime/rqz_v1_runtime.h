// Title B's runtime record: the whole live state of one title B game,
// advanced in 55 ms ticks. Caller-owned plain data, large enough that it
// belongs on the heap. The dungeon it plays is the current dungeon
// (rqz_v1_dungeon.h), which the record also owns through `own_dungeon`.
//
// The party's placement comes first, the part the modern presentation
// follows; the members other rules own (the projectile and explosion
// lists, the dungeon scripts, the rqzwin state, the object names) join the
// record as those rules are built.
#pragma once
#include <cstdint>

#include "shared/audio/rqz_v1_audio_runtime.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/dsa/rqz_v1_dsa_state.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_records.h"
#include "rqz/runtime/rqz_v1_rqzwin_state.h"
#include "rqz/runtime/rqz_v1_rqzwin_timers.h"
#include "rqz/runtime/rqz_v1_skin_cache.h"
#include "tk1/world/tk1_input_queue.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_v1_event_queue.h"

enum : int {
    RQZ_RUNTIME_PATH_SIZE = 512,
    RQZ_RUNTIME_MAX_ACTIVE_GROUPS = 110,
    RQZ_RUNTIME_DISPATCH_SLOTS = 64,
    RQZ_RUNTIME_TICK_MS = 55,
};

struct RqzV1ActiveGroup {
    int32_t in_use;
    int32_t thing;
    int32_t map, x, y;
    uint8_t cells;
    uint16_t directions;  // two bits a creature, creature 0 lowest
    int32_t previous_x, previous_y;
    int32_t refreshed_x, refreshed_y;
    uint32_t refreshed_tick;
    int32_t target_x, target_y;
    uint8_t aspects[4];
    uint8_t spare;  // never read; the saved layouts carry it
};
static_assert(sizeof(RqzV1ActiveGroup) == 60, "the saved table's own entries are 60 bytes");

struct RqzV1DispatchRecord {
    uint32_t category, type, map, x, y, byte8, byte9, byte5, zero;
};

// A projectile move a teleporter redirected: the square it went on from
// (x, y and map) with its direction, at the tick of the move.
struct RqzV1TeleportLogEntry {
    int32_t valid, projectile, x, y, map, direction;
    uint32_t tick;
};
enum : int { RQZ_RUNTIME_TELEPORT_LOG = 8 };

// A projectile the mover carried through a teleporter since the live view
// last looked: its slot (0-59) and the square and cell it arrived on.
// While it waits there, its type-14 thing (index = slot) lies in that
// square's thing list, so the view can prove it against the dungeon.
struct RqzV1TeleportedProjectile {
    int32_t valid, slot, map, x, y, cell;
};
enum : int { RQZ_RUNTIME_TELEPORTED_PROJECTILES = 8 };

// A blow a projectile or an explosion struck on a creature, for the view
// to show: the tick, the damage, whether the creature died of it and the
// champion whose throw, shot or spell it was (-1 when none or unknown).
struct RqzV1CreatureHit {
    uint32_t tick;
    int32_t damage, killed, champion;
};
enum : int { RQZ_RUNTIME_CREATURE_HITS = 8 };

struct RqzV1FileRef {
    const char *path;
    uint32_t kind;
};

struct RqzV1Runtime {
    uint32_t party_x;          // square; 5 at init
    uint32_t party_y;          // 5 at init
    uint32_t party_level;      // the party's map index (a copy of party_map)
    uint32_t party_direction;  // 0 north, 1 east, 2 south, 3 west (low two bits)

    uint32_t variant;        // a row of the variant table; 0 unset
    int32_t level_graphics;  // the party map's level value 0-15; -1 unset
    uint32_t seed_word;
    int16_t save_slot;
    RqzV1FileRef dungeon_file;
    RqzV1FileRef graphics_file;
    char dungeon_md5[33];
    char dungeon_tag[48];
    char custom_bonus_path[RQZ_RUNTIME_PATH_SIZE];
    char custom_bonus_md5[33];
    uint32_t custom_bonus_registered;
    uint32_t party_map;
    uint32_t word_before_map_count;  // 0 at init; carried by the save formats
    uint32_t map_count;
    uint32_t word_after_map_count;  // 1 at init; carried by the save formats
    uint8_t dungeon_view_palette_index;  // 0-5
    int32_t champion_count;
    int32_t active_champion;
    int32_t active_champion_mirror;
    uint32_t party_active;  // a party is installed
    RqzV1PartyState party;
    int32_t magic_caster;  // the runtime's copy of the party's; -1 none
    uint16_t pending_damage[4];
    uint16_t pending_wounds[4];

    // Clock and gates.
    uint32_t runtime_state;  // 1 after init and start-up, 5 after the end-game
    uint32_t load_bonus_dungeon;
    uint32_t paused;
    uint32_t game_won;
    uint32_t party_dead;
    int16_t profile_words[4];
    uint64_t game_time_ms;
    uint32_t game_tick;
    uint64_t elapsed_ms;
    uint32_t fired_ticks;
    uint32_t skill_override;
    uint32_t rqzwin_mode;
    uint32_t random_enabled;
    uint32_t random_state;

    uint16_t poison_amounts[kTk1V1EventQueueCapacity];
    uint8_t poison_pending[kTk1V1EventQueueCapacity];
    uint32_t text_message_active;
    uint32_t text_message_thing;
    uint32_t text_message_tick;
    char text_message[192];
    uint32_t dungeon_changes;  // counts the group moves that changed the dungeon
    // The last paired turn of a group's creatures (set, tick, group): a
    // second paired turn of that group in the same tick does nothing.
    uint32_t turn_note_set, turn_note_tick;
    uint16_t turn_note_group;
    uint16_t active_group_count;
    RqzV1ActiveGroup active_groups[RQZ_RUNTIME_MAX_ACTIVE_GROUPS];
    Tk1V1EventQueue timeline;
    RqzV1RqzwinTimerPool rqzwin_timers;  // live only in a resumed rqzwin game
    RqzV1RqzwinState rqzwin;             // what an rqzwin save brought beside the rules' state
    RqzV1DsaState dsa;                   // the DSA programs of a resumed rqzwin save
    RqzV1DsaLevelMap dsa_levels;         // which DSA a level's actuators name
    RqzV1DsaLastExecution dsa_last;      // the last saved timer that ran a program
    RqzV1DsaExecutionReceipt dsa_receipt;
    RqzV1DsaSoundNote dsa_sound;         // the last script sound, as recorded
    RqzV1MagicCounters magic;
    Tk1ProjectileList projectiles;
    Tk1ExplosionList explosions;
    int32_t dispatch_count;
    RqzV1DispatchRecord dispatch[RQZ_RUNTIME_DISPATCH_SLOTS];
    int32_t dispatched_total;
    RqzV1AudioRuntime audio;
    RqzV1WallSkinCache skins;
    uint32_t skins_key_valid;
    uint32_t skins_key_pool;
    uint64_t skins_key_length;
    uint32_t skins_key_hash;
    Tk1V1InputCommandQueue input_queue;
    uint8_t input_last_result[24];
    uint32_t input_dispatch_counter;
    uint32_t blink_counter;
    uint8_t blink_on;
    uint32_t blink_enabled;
    // Object and action names from the edition's graphics file.
    uint32_t object_names_loaded;
    char object_names[199][32];
    uint32_t action_names_loaded;
    char action_names[44][13];
    // The 44 action sets (three actions, two property bytes and a sixth),
    // filled when the runtime is built.
    uint32_t action_sets_loaded;
    uint8_t action_sets[44][6];

    // Folders and files. The save folder is the path layer's per-user one.
    char data_dir[RQZ_RUNTIME_PATH_SIZE];
    char media_dir[RQZ_RUNTIME_PATH_SIZE];
    char save_dir[RQZ_RUNTIME_PATH_SIZE];
    char dungeon_path[RQZ_RUNTIME_PATH_SIZE];
    char graphics_path[RQZ_RUNTIME_PATH_SIZE];
    char bonus_path[RQZ_RUNTIME_PATH_SIZE];
    char original_save_path[RQZ_RUNTIME_PATH_SIZE];
    uint32_t original_save_hash;
    RqzV1Dungeon *own_dungeon;  // owned
    // Full after eight entries; a later one overwrites the last.
    RqzV1TeleportLogEntry teleport_log[RQZ_RUNTIME_TELEPORT_LOG];
    uint64_t teleport_log_count;
    // Drained by the live view each frame; arrivals beyond eight are not
    // reported (the view shows at most eight).
    RqzV1TeleportedProjectile teleported[RQZ_RUNTIME_TELEPORTED_PROJECTILES];
    int32_t teleported_count;
    // The champion (+1; 0 none) whose throw, shot or spell each projectile
    // slot and each explosion slot holds; no save keeps it, a loaded game's
    // flight belongs to nobody.
    uint8_t projectile_champion[kTk1ProjectileCapacity];
    uint8_t explosion_champion[kTk1ExplosionCapacity];
    // The last blows on creatures (hit n at n % RQZ_RUNTIME_CREATURE_HITS)
    // and how many were struck in all.
    RqzV1CreatureHit creature_hits[RQZ_RUNTIME_CREATURE_HITS];
    uint32_t creature_hit_count;
};

// Notes a blow on a creature (rqz_v1_runtime.h's report for the view).
void rqz_v1_runtime_note_creature_hit(RqzV1Runtime *runtime, int damage, int killed, int champion);

// 0 without a runtime, else 1. Zeroes the record and sets the defaults
// (party at (5, 5) facing north on map 0, state 1, the generator on, an
// empty timeline, sound state, skin cache and input queue); both folders
// take data_dir (at most 511 characters).
int rqz_v1_runtime_init(RqzV1Runtime *runtime, const char *data_dir);
// Unloads the current dungeon, frees the runtime's own and empties the skin
// cache. The party, clocks, timeline and groups keep their values.
void rqz_v1_runtime_cleanup(RqzV1Runtime *runtime);
// The same, except that the current dungeon is unloaded only when it is
// this runtime's own.
void rqz_v1_runtime_release(RqzV1Runtime *runtime);
// 1 when fewer ticks fired than (elapsed, or the runtime's own when 0) / 55.
int rqz_v1_runtime_tick_due(const RqzV1Runtime *runtime, uint64_t elapsed_ms);
// 0, or -1 without a runtime or for an index above 5 (kept as it was).
int rqz_v1_runtime_set_dungeon_view_palette_index(RqzV1Runtime *runtime, int index);
// The group's entry in the active-group table: found by its thing id, else
// the first free one while fewer than 110 are in use. Its index, or -1.
int rqz_v1_runtime_add_active_group(RqzV1Runtime *runtime, uint16_t thing, int map, int x, int y);
// Every group on the map; 0, or -1 when the table ran full.
int rqz_v1_runtime_add_all_active_groups(RqzV1Runtime *runtime, int map);
// A start from a data folder ("." when null): the verified dungeon and
// graphics files found in or below it, the dungeon loaded and made current
// with the party on its start, the map's groups active and the variant
// detected from both files' digests. 0, or -1 with no dungeon left owned.
int rqz_v1_runtime_boot(RqzV1Runtime *runtime, const char *folder, const char *graphics_hint);
const char *rqz_v1_runtime_source_evidence();
