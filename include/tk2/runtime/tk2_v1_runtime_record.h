// Title C's live game: the one static runtime record `g_tk2_runtime`, its
// reset and its binding to a boot profile, and the refreshes that rebuild
// its caches whenever the party's map, position or facing changes.
//
// The groups of later work (the weather chain's pattern, record pools,
// creature slots, sound queue, draw plans, the PC-layout graphics
// materials and map chips) join the record with the code that fills them.
// The scene control is ready once the current map's scene plan (and,
// indoors, its wall plan) built from the graphics data.
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/runtime/creatures/tk2_v1_ccm.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/rules/tk2_v1_weather.h"
#include "tk2/view/tk2_v1_weather_gdat.h"
#include "tk2/data/tk2_v1_dungeon_census.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/data/tk2_v1_game_load_sound.h"
#include "tk2/runtime/tk2_v1_i18n.h"
#include "tk2/runtime/tk2_v1_light_visibility.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/runtime/party/tk2_v1_party.h"
#include "tk2/runtime/tk2_v1_runtime.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/view/tk2_v1_door_overlay.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/runtime/tk2_v1_session_record.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"
#include "tk2/runtime/tk2_v1_square_walk.h"
#include "tk2/rules/tk2_v1_timer_dispatch.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_plan.h"
#include "tk2/runtime/tk2_v1_weather_state.h"

inline constexpr int TK2_RUNTIME_ORNAMENTS = 16;

// The host's party callbacks: a step (x, y, new x, new y), a turn (old
// facing, new facing), stairs or a fall (x, y, new x, new y, map difference).
typedef void (*Tk2MoveCallback)(int x, int y, int new_x, int new_y);
typedef void (*Tk2TurnCallback)(int old_facing, int new_facing);
typedef void (*Tk2StairsCallback)(int x, int y, int new_x, int new_y, float map_difference);
typedef void (*Tk2CdAudioCallback)(void *context, int track, int loop, int value);

struct Tk2RuntimeHands {
    int32_t leader_hand_link;  // -1 none
    int32_t acting_hand;
    int32_t action;
    uint8_t runes[4];
    int32_t rune_count;
};

struct Tk2RuntimePartyControl {
    int32_t party_ready;
    int32_t session_ready;
    uint16_t poison_gate;
    uint8_t type71_count, type71_mirror_a, type71_mirror_b;
    int32_t inventory_ordinal_towns;  // read for edition 3
    int32_t inventory_ordinal;        // read for the other editions
    uint16_t light_total;
    uint8_t movement_snapshot[28];    // two 16-bit cooldowns counted down by the tick among them
    int32_t movement_snapshot_valid;
    uint8_t haste_counter;
    uint16_t haste_enable;
    int32_t sleeping;
};

struct Tk2RuntimeEvents {
    int32_t last_npc_id;
    int32_t last_npc_line;  // -1
    char last_target_message[160];
    int32_t last_spawn_instance, last_spawn_ai, last_spawn_x, last_spawn_y;
    int32_t last_spawn_level;  // -1
    int32_t spawn_count;
    int32_t last_actuator_type, last_actuator_x, last_actuator_y, last_actuator_level;
    int32_t actuator_count;
    int32_t last_generated_object;
    int32_t last_projectile_slot;  // -1
    int32_t projectile_actuator_count;
    int32_t last_event_words[2];  // -1
    uint64_t minion_assoc[16];
    uint8_t minion_count;
};

struct Tk2RuntimeHostCallbacks {
    Tk2MoveCallback moved;
    Tk2TurnCallback turned;
    Tk2StairsCallback stairs;
    Tk2ViewportAssetProvider asset_fetch;
    void *asset_context;
    Tk2ViewportPaletteProvider palette_fetch;
    void *palette_context;
};

struct Tk2RuntimeOrnaments {
    uint8_t wall[TK2_RUNTIME_ORNAMENTS];
    int32_t wall_count;
    uint8_t floor[TK2_RUNTIME_ORNAMENTS];
    int32_t floor_count;
    int32_t door_type[2];
    int32_t door_present[2];
    uint8_t door[TK2_RUNTIME_ORNAMENTS];
    int32_t door_count;
};

struct Tk2RuntimeSceneControl {
    int32_t ready;
    int32_t refresh_request;  // set by timer handlers when the current map changed, served by the tick
    int32_t graphics_set;
    uint32_t palette_word;
    int32_t weather_present, weather_key, weather_value;
    int32_t destination_present, destination_key, destination_value;
    int32_t dialogue_present, dialogue_key, dialogue_value;
    uint16_t interface_palette[16], reference_palette[16];
    int32_t darkness;
    int32_t action_table_remapped;
    uint32_t action_table_word;
    // The distant environments bound for the outdoor weather frame (up to
    // three), their count and key (bit 31, graphics style + 1 in bits
    // 8-15, map + 1 in bits 0-7), and the weather graphics key and style
    // they were bound with.
    Tk2DistantEnvironment distant[3];
    int32_t distant_count;
    uint32_t distant_key;
    int32_t distant_weather_key, distant_style;
};

// The map-0 teleporter transition of a G1 dungeon (76 bytes).
struct Tk2G1Map0TeleporterTransition {
    int32_t map, x, y, facing;
    int32_t entry_found;
    int32_t destination_map, destination_x, destination_y;
    int32_t rotation, absolute_facing, entry_bit9;
    int32_t tile_flags;
    int32_t valid;
    int32_t moved;
    int32_t outcome;
    int32_t new_facing;
    int32_t new_outdoor;
    int32_t reserved[2];
};
static_assert(sizeof(Tk2G1Map0TeleporterTransition) == 76);

struct Tk2RuntimeSoundListener {
    int32_t map, audible_a, audible_b, facing, x, y;
};

// A champion being dragged to another place in the formation.
struct Tk2RuntimeFormation {
    int32_t dragging;
    uint16_t dragged;  // champion 0-4
};

// One creature's step, numbered from 1 in the order the steps were made.
struct Tk2CreatureMovementReceipt {
    uint64_t sequence;
    uint32_t tick;
    int32_t creature;  // its record link
    uint16_t type_id;
    int16_t from_map, from_x, from_y, to_map, to_x, to_y;
};
static_assert(sizeof(Tk2CreatureMovementReceipt) == 32);
// The last step and the last 64 in a ring (slot (sequence - 1) AND 63).
inline constexpr int TK2_CREATURE_MOVEMENT_RING = 64;
struct Tk2CreatureMovementLog {
    Tk2CreatureMovementReceipt last;
    uint64_t count;
    Tk2CreatureMovementReceipt ring[TK2_CREATURE_MOVEMENT_RING];
};

// What a fight did, for the player's status line: each blow the party
// dealt or missed, each a creature dealt or missed, each death, in order.
enum Tk2CombatNoteKind : int32_t {
    TK2_COMBAT_PARTY_HIT = 1,     // a champion's blow reached the creature
    TK2_COMBAT_PARTY_MISS = 2,    // a champion's blow missed it
    TK2_COMBAT_CREATURE_HIT = 3,  // a creature wounded a champion
    TK2_COMBAT_CREATURE_MISS = 4, // a creature's blow missed a champion
    TK2_COMBAT_CREATURE_DIED = 5, // a creature died
    TK2_COMBAT_CHAMPION_DIED = 6, // a champion died
};
struct Tk2CombatNote {
    uint64_t sequence;  // 1 for the game's first
    int32_t kind;
    int32_t champion;       // party index 0-3, -1 none
    int32_t creature_type;  // -1 none
    int32_t amount;         // the damage, 0 for a miss or a death
    uint32_t tick;
};
inline constexpr int TK2_COMBAT_NOTE_RING = 16;
struct Tk2CombatLog {
    uint64_t count;
    Tk2CombatNote ring[TK2_COMBAT_NOTE_RING];  // slot (sequence - 1) AND 15
};

// The record-move timers (types 60 and 61): how many ran and moved, the
// last failure code (0 none; 1 the world is not ready, 2 no room for the
// copies, 3 a move between maps, 4 the party's move, 5 the record is not
// found or already there, 71 and 72 the move itself, 9 the type-61 noise),
// and the square a walking creature set out from (link 0xFFFF none).
struct Tk2RuntimeRecordMoves {
    uint64_t consumptions, successes;
    int32_t last_failure;
    // The creatures' path searches: how many were asked and admitted, the
    // moves the queue admitted, and the last search's failure code.
    uint64_t path_attempts, path_admissions, queue_admissions;
    int32_t path_last_failure;
    int32_t pending_map, pending_x, pending_y;
    uint16_t pending_link;
};

// A hand's repeating command: while armed, a repeat may keep its charge.
struct Tk2HandRepeat {
    uint16_t repeat, last_repeat;
    uint8_t armed;
};

// What the square timers did (tk2_v1_runtime_mechanisms.h).
struct Tk2RuntimeMechanismCounters {
    int32_t wall_successes, floor_successes, actuation_failures, pit_successes;
    int32_t door_actuations, door_flag_changes, door_failures, door_bounces, door_wounds;
    int32_t teleporter_successes, teleporter_failures;
    int32_t trickwall_actuations, trickwall_tile_changes, trickwall_requeues, trickwall_failures;
    int32_t weather_retries;
};

// The spell panel's state (tk2_v1_runtime_spells.h): the magical-map runes
// lit (bit r) and the mana they took, the hint count and failure value a
// failed cast leaves, and the class of the last failure.
// The graphics of a failed cast's picture (image class 1, id 5, entry
// 11, shown for a failure of class 48): where it was found, its size and
// rectangle, a hash of its pixels and a check value of the whole.
struct Tk2SpellFailureGdatReceipt {
    int32_t valid;
    int32_t image_class, id, entry;
    int32_t width, height;
    int32_t rect_x, rect_y, rect_width, rect_height;
    uint32_t pixel_hash, check;
};
static_assert(sizeof(Tk2SpellFailureGdatReceipt) == 48);

struct Tk2RuntimeSpellPanel {
    uint16_t map_runes;
    int16_t map_rune_mana;
    int16_t failure_hint, failure_value;
    int32_t last_failure_class;
    Tk2SpellFailureGdatReceipt last_failure_gdat;
};

// The action area of the party panel: the champion it shows (ordinal 1-4,
// 0 none) and its hand, the two panel modes (0 or 1 a hand's menu, 2 the
// spell panel) and the two panel-open words.
struct Tk2RuntimeActionPanel {
    uint16_t champion_ordinal, hand;
    uint16_t mode[2];
    uint16_t open[2];
    int16_t moneybox_changed;  // 1 after a coin went into or out of the money box
};

struct Tk2RuntimeLightWalk {
    uint32_t last_value;
    int32_t node_counters[2];
};

struct Tk2Runtime {
    Tk2BootProfile *profile;  // not owned
    int32_t outdoor;
    uint32_t tick_count;
    // The game time the last tick ran at, (tick count) x 55 ms: the trigger
    // module keeps no clock of its own, so the tick's is read here.
    uint32_t clock_ms;
    int32_t move_cooldown;
    Tk2Weather weather;
    int32_t current_map, facing;
    Tk2RuntimeHands hands;
    Tk2SessionRecord session;
    Tk2PartyState party;
    Tk2RuntimePartyControl control;
    Tk2RuntimeEvents events;
    Tk2RuntimeHostCallbacks host;
    Tk2RuntimeOrnaments ornaments;
    int32_t graphics_style;  // -1 none
    Tk2RuntimeSceneControl scene;
    // The current map's scene caches, rebuilt with the scene control; the
    // plans own their images and are freed before every rebuild and reset.
    Tk2LightMapDescriptorReceipt light_descriptor;
    Tk2SceneControlWords scene_words;
    Tk2ScenePlan scene_plan;
    Tk2WallPlan wall_plan;
    // What the two plans were built from: the graphics (loader, data and
    // records) and the style, and whether the wall plan was built too. A
    // refresh on the same (every step and turn runs one) keeps them.
    struct {
        const void *loader, *data, *records;
        uint64_t size;
        int32_t style, walls;
    } plan_source;
    // The map's light as the scene plan gives it (valid 0 when it could not
    // be built), and the door-overlay plan, kept from frame to frame while
    // the doors in view and the light stay the same.
    Tk2MapLightReceipt light_receipt;
    Tk2DoorOverlayPlanKeeper door_overlay_keeper;
    // The status area's plan for the party, kept from frame to frame while
    // the party state stays the same (decoding its images is most of a
    // frame's cost); freed with the scene's plans.
    Tk2HudPlanKeeper hud_keeper;
    // The PC-layout caches, filled only for a G1 dungeon: the first map's
    // roots and teleporters, map 5's texts and messages, the current map's
    // doors.
    Tk2G1FirstMapRuntime g1_first_map;
    Tk2G1Map0TeleporterTransition map0_teleporter;
    Tk2G1Map5TextList g1_map5_texts;
    Tk2G1Map5Messages g1_map5_messages;
    Tk2MapDoorList g1_doors;
    Tk2CreatureChipList g1_creature_chips;  // the current map's creatures with their images
    // Where the map's creatures stood when the list was made
    // (tk2_v1_dungeon_g1_creature_placement_check); 0 when it was not read.
    uint32_t g1_creature_chips_check;
    Tk2ItemChipList g1_weapon_chips, g1_container_chips;  // and its weapons and containers
    uint8_t scene_handoff[384];
    uint8_t timer_post_load[56];  // the timer post-load receipt, as the frame left it
    Tk2TimerQueue timers;
    Tk2TimerRunRecord timer_run;
    int32_t door_steps, door_requeues;
    Tk2RuntimeMechanismCounters mechanisms;
    Tk2RuntimeSpellPanel spells;
    Tk2RuntimeActionPanel action;
    // What the light and sight walks reached, for the current map and the
    // map the listener also hears (tk2_v1_light_visibility.h).
    Tk2VisibilityRecord visibility;
    int32_t weather_pending_at_commit, weather_chain_started, weather_pattern_number;
    uint32_t random_seed;
    Tk2I18nOverlay text;
    int32_t text_valid;
    Tk2RuntimeSoundListener listener;
    // The committed game's sound entries and samples (owned, a copy of the
    // candidate's) and the positional sound queue over them; bound 1 once
    // the commit filled them.
    Tk2GameLoadSoundOwner sound_owner;
    Tk2SoundQueue sound;
    int32_t sound_bound;
    Tk2CdAudioCallback cd_play, cd_stop;
    void *cd_context;
    uint32_t weather_seed;
    // What the last drawn frame left for the next click.
    int32_t view_targets_valid;
    Tk2RuntimeViewTargets view_targets;
    Tk2RuntimeFormation formation;
    Tk2HandRepeat hand_repeat[4][2];  // by champion and hand
    Tk2CreatureMovementLog movements;
    Tk2CombatLog combat;
    Tk2RuntimeRecordMoves record_moves;
    // The committed game's own world (owned): its records and creature
    // slots, the outdoor weather pattern, and what the tick counts.
    Tk2RecordPoolSet pools;
    Tk2CaiiSlots caii;
    Tk2WeatherPattern weather_pattern;
    uint32_t drop_seed;
    uint64_t class_dispatch_total[TK2_TIMER_SQUARE_CLASSES];
    uint64_t class_no_handler_total[TK2_TIMER_SQUARE_CLASSES];
    // The music of the party's place as last queued (tk2_v1_party_step.h),
    // and the track queued last with the queue's answer: that song goes on
    // playing while the party stays where it is heard.
    int32_t last_music_map_receipt[8];
    int32_t music_queued, music_queued_track, music_queued_result;
    // The dark map's light walk (tk2_runtime_dynamic_light.h): the last
    // walk's value, which the next light level is keyed by.
    Tk2RuntimeLightWalk light_walk;
    // The creatures' think timers' binding, made on first use
    // (tk2_runtime_creature_think.h).
    Tk2ThinkBinding think;
    int32_t think_ready;
    // The last creature command's receipt, valid once one was dispatched.
    Tk2CcmDispatchReceipt last_ccm;
    int32_t last_ccm_valid;
    // What the last think's command loop reported, and whether a think
    // step has run since the record was cleared.
    Tk2CcmLoopResult last_think_loop;
    int32_t think_step_ran;
    // The status line's scope and message texts; null while none is set.
    const char *status_scope, *status_message;
};

struct Tk2MissileImpact {
    int32_t valid, link, map, x, y, target;
};
// The last damage a creature took: a blow's (square and amount), or the
// think that applied its gathered damage, which also tells its type, its
// hit points before and after and whether it was killed (0 survived).
struct Tk2CreatureDamage {
    int32_t valid, creature, map, x, y, amount;
    int32_t type, hit_points_before, hit_points_after, killed;
};

extern Tk2Runtime g_tk2_runtime;
// Cleared with the record.
extern Tk2V1FrameOwnership g_tk2_frame_ownership;
extern Tk2V1M11FrameReceipt g_tk2_last_m11_frame;
// Where the last frame stopped (tk2_v1_runtime_render.h): 0 when it was
// drawn, else the stage.
extern int32_t g_tk2_last_render_failure_stage;
extern Tk2MissileImpact g_tk2_last_missile_impact;
extern uint32_t g_tk2_missile_impact_sequence;
extern Tk2CreatureDamage g_tk2_last_creature_damage;
// Read by address only (tk2_v1_runtime_get_projectile_drain); the reset
// leaves it as it is.
extern uint32_t g_tk2_projectile_drain;
// Counts the blows that wrote g_tk2_last_wield_attack, so that two blows
// with equal receipts still read as two.
extern uint32_t g_tk2_wield_attack_sequence;

// The host's start-up record that a bind tags "BOOT".
struct Tk2StartupHostReceipt {
    uint32_t tag;
    int32_t bound;
    int32_t current_map, facing, outdoor;
    int32_t graphics;
};

// True for a dungeon parsed in the G1 layout (little-endian with the
// extension block). Squares are one byte in every layout, so this is the
// only layout question the runtime asks.
int tk2_runtime_dungeon_is_g1(const Tk2Dungeon *d);

// The square type (0-7) of a square of the bound dungeon, which the
// actuate timer classes its square by; -1 without a bound dungeon or
// outside its maps. The original answered only for the PC layout, so no
// mechanism acted in the other editions; every layout keeps the type in
// bits 5-7, and it answers for all.
int tk2_runtime_tile_class_at(const Tk2Runtime *rt, int map, int x, int y);

// The listener a noise on `map` is offered to: the party's map and square
// and facing, the second map the listener hears, the tick, and the
// distance in squares to the party.
Tk2SoundListener tk2_runtime_sound_listener(const Tk2Runtime *rt, int map);

// Offers a noise on (map, x, y) to the bound sound queue (the fallback id
// stands in for an id the entries lack): priority 1, the volume, and the
// mode (1 this tick; above 1 that many ticks less one later, through a
// type-21 timer queued here). 1 when it went in; 0 with the queues as they
// were when it could not (no bound queue, no such sound, the queue full,
// the party on another map).
int tk2_runtime_queue_door_collision_noise(Tk2Runtime *rt, int map, int x, int y, int category, int id, int kind,
                                           int fallback, int volume, int mode);

// Resets the record; a null profile leaves it unbound. The text overlay's
// initialisation result.
int tk2_v1_runtime_init(Tk2BootProfile *profile);
// 1 bound; 0 (nothing changed) for a null profile or one without a party
// position record.
int tk2_v1_runtime_bind_boot_profile(Tk2BootProfile *profile);
int tk2_v1_runtime_bind_boot_profile_with_receipt(Tk2BootProfile *profile, Tk2StartupHostReceipt *receipt);
// Resets to unbound when `profile` is the bound one; returns its argument.
Tk2BootProfile *tk2_v1_runtime_unbind_boot_profile(Tk2BootProfile *profile);
// The palette provider comes along only with the boot profile's own asset
// provider; any other fetcher leaves the runtime without one.
void tk2_v1_runtime_set_viewport_asset_provider(Tk2ViewportAssetProvider fetch, void *context);

void tk2_runtime_refresh_map_transition_context(Tk2Runtime *rt);
void tk2_runtime_refresh_map_wall_gfx_list(Tk2Runtime *rt);
// Makes the current map's creature chips again when its creatures have
// moved, turned, struck, died or come since the list was made, so that the
// view shows the world as it is, not as it was at the party's last step.
// Cheap when nothing changed: one walk of the map's squares.
void tk2_runtime_refresh_creature_chips(Tk2Runtime *rt);
// 1 when the scene control became ready, else 0.
int tk2_runtime_refresh_gdat_scene_control(Tk2Runtime *rt);
void tk2_runtime_refresh_source_weather_zone(Tk2Runtime *rt);
// The transition's outcome code; -1 when it did not apply.
int tk2_runtime_refresh_g1_map0_teleporter_transition(Tk2Runtime *rt, int map, int x, int y);
// 1 with the door's state and whether it blocks a moving creature; 0 when
// no door applies.
int tk2_runtime_creature_read_door(Tk2Runtime *rt, int map, int x, int y, int *out_state, int *out_blocks);
// The light-source identity of the bound game's current map
// (Tk2LightSourceIdentity of tk2_runtime_dynamic_light.h) as a 64-byte
// answer: 1 when valid; 0 (cleared) without a bound dungeon, position,
// record database, ready party or ready scene.
int tk2_v1_runtime_light_source_identity(uint8_t out[64]);
// 1 when the queue holds a see-through-walls timer (type 73); 0 for an empty
// queue; 1 for a missing or overfull queue, as the original answered.
int tk2_v1_runtime_see_thru_walls_active_for_queue(const Tk2TimerQueue *queue);
// Copies of the PC-layout caches: 1 when the cache is filled, else 0 with
// the copy cleared.
int tk2_v1_runtime_g1_first_map_receipt(Tk2G1FirstMapRuntime *out);
int tk2_v1_runtime_g1_map0_teleporter_transition_receipt(Tk2G1Map0TeleporterTransition *out);
int tk2_v1_runtime_g1_map5_text_receipt(Tk2G1Map5TextList *out);
int tk2_v1_runtime_g1_map5_text_message_receipt(Tk2G1Map5Messages *out);
// Copies the 384-byte scene hand-over record; its first word.
uint32_t tk2_v1_runtime_g1_scene_handoff_receipt(uint8_t out[384]);
// A check value of the running world: the record pools, the dungeon's
// squares, the timer queue, the party, the random seeds, the tick and the
// map. Two runs that played alike give the same value at the same tick.
uint64_t tk2_v1_runtime_world_check(const Tk2Runtime *runtime);
