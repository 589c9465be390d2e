// Title C's new-game world ("OWLG"): the not yet running world of a game
// that starts from the dungeon file. The start-up owns one and fills it step
// by step; every step checks its preconditions first and either advances
// the world completely or leaves it as it was.
//
// This record holds the groups of the steps built so far: the header, the
// world's own dungeon, the creature AI preparation, the weather, the timer
// storage, the new-dungeon reset, the tick generators and the game
// interface owner. The receipts of the start-up checks, the dungeon
// arrangement, the start area and the champion selection join it as they
// are built.
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_v1_ai_source_owner.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/world/tk2_v1_champion_selection.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_dungeon_census.h"
#include "tk2/runtime/tk2_v1_game_ui_owner.h"
#include "tk2/data/tk2_v1_game_load_sound.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/rules/tk2_v1_timer.h"
#include "tk2/rules/tk2_v1_weather.h"

// The 32-bit value whose bytes in memory read O, W, L, G.
#define TK2_NEW_GAME_WORLD_MAGIC 0x474C574Fu
#define TK2_WEATHER_TIMER_TYPE 84
#define TK2_TICK_GENERATOR_TIMER_TYPE 86

struct Tk2MapChangeRecord {
    int32_t valid;
    int32_t spare[5];
    uint16_t map;
    int16_t pending;  // -1
};

struct Tk2CreatureChainRecord {
    int32_t valid;
    uint16_t creature, possession;
    uint8_t has_possessions;
    Tk2PossessionChain chain;
};

// The start map's record lists (each from the dungeon's list builders).
struct Tk2StartMapLists {
    Tk2MapDoorList doors;
    Tk2MapObjectList objects;
    Tk2MapTextList texts;
    Tk2MapTeleporterList teleporters;
    Tk2MapActuatorList actuators;
    Tk2MapCreatureList creatures;
    uint8_t possessions_done;
    uint16_t possession_count;  // at most 256
    Tk2CreatureChainRecord possessions[256];
};

// One creature record found on the maps when the world was prepared.
struct Tk2CaiiMapCandidate {
    uint16_t map;
    uint8_t x, y;
    uint16_t link;
    uint8_t type;
    uint8_t is_static;     // bit 0 of the type's AI flags
    uint16_t anim_word;    // record word 10 in the dungeon's byte order
    uint16_t second_word;  // record word 12
    int16_t static_frame;  // -1 none
};

// What a moving creature needs to wake up, one entry per dynamic candidate.
struct Tk2CaiiLocalContext {
    int32_t valid;
    uint16_t link, map;
    uint8_t x, y, type;
    uint16_t ai_flags, anim_word, word12;
    uint8_t think_type;  // 33 or 34
    uint16_t start_map;
    int32_t eight;
    uint16_t zero;
    int32_t one;
    uint32_t check;
};

struct Tk2CaiiThinkScheduleResult {
    int32_t ok, replaced;
    uint16_t link;
    int16_t slot, timer;
    uint8_t timer_type, creature_type;
    uint16_t map;
    uint8_t x, y;
    uint32_t due;
};

struct Tk2DynamicCaiiResult {
    int32_t ran, failed;
    int16_t link;
    uint8_t type, zero;
    int16_t map;
    uint8_t x, y;
    int32_t routine;
    uint16_t counted, assigned, scheduled, sounds_queued, sounds_refused, zero2;
    uint32_t check;
};

// The start map's light as the hall shows it.
struct Tk2StartAreaLight {
    int32_t done;
    int32_t map;
    uint8_t style, zero, all_ones;
    uint16_t darkness;  // 0
    Tk2LightMapDescriptorReceipt receipt;
    uint32_t check;
};

// Where positional sounds are heard from in the hall: the party's map, or
// the map the entrance teleporter leads to.
struct Tk2StartAreaListener {
    int32_t done;
    int16_t current_map, listened_map, arrival_map;
    uint8_t current_x, current_y, listened_x, listened_y;  // the maps' offsets
    uint32_t check;
};

// What the hall's scene plan leaves for the viewport: its light result.
struct Tk2StartAreaScene {
    int32_t done;
    uint32_t light_word[2];
    uint32_t check;
};

struct Tk2StartAreaCell {
    uint8_t id, present;
    uint16_t x, y;
    uint16_t tile, first_thing;
    uint8_t type, spare;
};
#define TK2_START_AREA_CELLS 11

// The squares the party sees from its place in the hall.
struct Tk2StartAreaView {
    int32_t done;
    int32_t map;
    uint8_t x, y, facing, count;
    Tk2StartAreaCell cells[TK2_START_AREA_CELLS];
    uint32_t check;
};

struct Tk2StartAreaViewportCell {
    uint8_t square_class;  // 0 open, 1 wall, 3 door
    uint8_t door, door_graphics, door_graphics_present;
    uint8_t ornament, ornament_graphics;
    uint8_t light;
    uint8_t openness;  // 0-100
    uint8_t door_bytes[3];
    uint8_t door_type, door_state, id;
};

// The view's present cells as the viewport draws them, by cell id 0-11.
struct Tk2StartAreaViewport {
    int32_t done;
    int32_t map;
    uint32_t map_check;
    uint32_t light_word[2];
    Tk2StartAreaViewportCell cells[12];
    int32_t present;
    uint32_t check;
};

struct Tk2NewGameWorld {
    // Header
    uint32_t magic;
    int32_t valid, closed, new_game;
    int32_t current_map;
    uint32_t seed;
    // The world's own dungeon (owns its image); the records live in it.
    Tk2Dungeon dungeon;
    Tk2AiSourceOwner ai_source;
    // CAII capacity
    int32_t caii_capacity_done;
    uint16_t caii_creatures, caii_needing, caii_capacity, caii_spare;
    uint32_t caii_capacity_check;
    Tk2CaiiSlots caii_slots;
    // Drop random generator
    uint32_t drop_seed;
    int32_t drop_ready;
    // Weather
    Tk2WeatherPattern weather;
    int32_t weather_on;
    uint8_t weather_flag;
    Tk2WeatherTransitionReport last_transition;
    // Dynamic pool capacities, one per database
    int16_t pool_capacity[TK2_DUNGEON_DATABASES];
    // Timers (both arrays owned)
    Tk2Timer *timers;
    int16_t *heap;
    Tk2HeapTimerQueue queue;
    int16_t timer_capacity;
    int32_t timers_ready;
    // Dungeon reset
    int32_t reset_done;
    uint16_t reset_spare;
    uint16_t leader_hand;  // 0xFFFF none
    uint32_t reset_spare2;
    uint32_t reset_check;
    // Generators
    int32_t generators_done;
    // Start-area position
    int32_t context_done;
    int32_t party_map;
    uint8_t party_x, party_y, facing;
    int32_t arrival;
    int16_t arrival_map;  // -1 none
    int16_t arrival_x, arrival_y;
    uint8_t arrival_facing;
    uint8_t detour_side;  // 0xFF when the party stands on the teleporter itself
    uint8_t source_turn, target_turn;
    int32_t arrival_valid;
    Tk2MapChangeRecord map_change;
    // Local graphics of the start area
    int32_t local_graphics_done;
    int32_t local_graphics_map;
    uint8_t wall_count, floor_count, door_count;
    uint8_t wall_list[16], floor_list[16], door_list[16];
    uint32_t local_graphics_check;
    // Start-map lists
    Tk2StartMapLists lists;
    // Game interface owner
    Tk2GameUiOwner game_ui;
    int32_t game_ui_done;
    // Start-up links (not owned)
    const Tk2GdatLoader *graphics;
    // New-game seed and the champion selection's state read by the steps
    uint32_t new_game_seed;
    Tk2ChampionSelection choices[4];
    uint8_t chosen;
    int32_t selection_materialised;
    // Preparation receipts the creature steps insist on.
    int32_t ready, error;
    uint32_t identity;
    int32_t selections_done;
    uint16_t selection_count;
    uint16_t validated_maps;
    uint32_t validation_check;
    Tk2GameLoadSoundOwner sound;  // owned tables
    uint8_t listener_facing, listener_x, listener_y;
    int32_t start_map;
    // Creature candidates (owned array)
    Tk2CaiiMapCandidate *candidates;
    int32_t candidates_built;
    uint16_t candidate_count, static_count, dynamic_count;
    uint16_t candidate_map_count;
    uint32_t candidate_check;
    // Static creatures
    int32_t static_done;
    uint16_t static_records, static_entries;
    uint32_t static_check;
    // Local context (owned array)
    Tk2CaiiLocalContext *local;
    int32_t local_built;
    uint16_t local_count, local_count2;
    uint32_t local_check;
    // Dynamic creatures; `ran` doubles as the step's done flag.
    Tk2DynamicCaiiResult dynamic;
    // Start-area presentation
    Tk2StartAreaLight light;
    Tk2StartAreaListener listener;
    Tk2StartAreaScene scene;
    Tk2StartAreaView view;
    Tk2StartAreaViewport viewport;
    // Champion selection
    Tk2NewGameTransaction transaction;
    Tk2PartyState party;
    int32_t party_valid, party_zero;
    uint16_t party_count, leader;
    Tk2UiEventQueue events;
    int32_t selection_valid;
    Tk2SelectionBlock selection;
    // Preparation: the record database of the arranged dungeon (owned), the
    // boot profile it came from (not owned) and the start-up's receipts.
    Tk2RecordPoolSet pools;
    const Tk2BootProfile *profile;
    Tk2NewGameEntrance entrance;
    Tk2WorldInteractionCensus interaction;
    Tk2GeneratorCensus generator_census;
    Tk2RuntimeMapReceipt entrance_map;
    Tk2ChampionSelectionCensus census;
    Tk2ChampionDyn4Roster roster;
    // The champions' graphics selections (buffers owned).
    int32_t dyn4_done, dyn4_count;
    uint32_t dyn4_keys[TK2_MIRRORS];
    uint32_t dyn4_check;
    Tk2GdatDyn4Selection dyn4[TK2_MIRRORS];
    // The recruit in progress: set by each chosen champion until the
    // start-up finishes it; then the party is formed, and the link of the
    // mirror the first champion came from.
    uint8_t new_recruit;
    int32_t party_formed;
    uint16_t first_mirror;
};

// Frees every owned block of a world carrying the magic and clears it.
void tk2_v1_game_load_world_owner_free(Tk2NewGameWorld *world);
// A world without the magic is cleared and given it; one with the magic is
// left as it is. 0 without a world.
int tk2_v1_game_load_world_owner_begin(Tk2NewGameWorld *world);

// The far end of a teleporter square of the world's dungeon: 1 with the
// five bytes source turn code, target turn code, far x, far y, far map.
int tk2_v1_game_load_owner_get_teleporter_detail(const Tk2NewGameWorld *world, int map, int x,
                                                 int y, uint8_t detail[5]);
// The start area's first step: the current map and the party's place
// become the entrance's, and the party is placed (below). 1, or 0 with the
// world unchanged.
int tk2_v1_game_load_world_owner_materialize_source_map_context(Tk2NewGameWorld *world);
// Places the party of the start area: its arrival through the entrance
// teleporter it stands on or beside, and the map-change record. 1, or 0 for
// a party map outside the dungeon or a facing outside 0-3.
int tk2_v1_game_load_owner_materialize_move_2fcf_0b8b(Tk2NewGameWorld *world);

// The weather zone of a map: the graphics value (8, the map's graphics
// style, 11, 102), which must be 4 or less. 1 with it.
int tk2_v1_game_load_weather_zone(const Tk2Dungeon *dungeon, const Tk2GdatLoader *graphics, int map,
                                  int *out_zone);
// The start map's wall, floor and door decoration lists; with the weather on
// the pattern takes the map's weather zone.
int tk2_v1_game_load_world_owner_materialize_preselection_local_graphics(Tk2NewGameWorld *world);

// The start map's record lists, each once, after the local graphics of the
// party's map; the possessions after the creatures.
int tk2_v1_game_load_world_owner_materialize_preselection_map_doors(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_map_objects(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_map_texts(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_map_teleporters(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_map_actuators(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_map_creatures(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_creature_possessions(
    Tk2NewGameWorld *world);

// The hall's light, scene, view and viewport, built in that order after the
// start map's lists; each 1, or 0 with the world unchanged. The scene takes
// the light of the scene plan of the map's graphics style (the plan itself
// is not kept).
int tk2_v1_game_load_world_owner_materialize_preselection_light(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_sound_spatial(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_scene(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_view(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_viewport(Tk2NewGameWorld *world);
// Turns in the hall before any champion is chosen: 1 left, 2 right; moves:
// 3 forward, 4 right, 5 back, 6 left. The party's place, arrival, map-change
// record, view and viewport are rebuilt, or all put back on a refusal.
int tk2_v1_game_load_world_owner_turn_preselection(Tk2NewGameWorld *world, int code);
int tk2_v1_game_load_world_owner_move_preselection(Tk2NewGameWorld *world, int code);
int tk2_v1_game_load_world_owner_advance_preselection(Tk2NewGameWorld *world);

// Builds a prepared world from the boot profile's dungeon and graphics
// data: the arranged dungeon and its records, timers with the first weather
// timer, the creature preparation, the start-up's receipts checked against
// each other, the random seed, the champions' graphics and the sounds. A
// target without the magic is cleared first; on success its old content is
// freed and replaced, on failure it is left as it was.
int tk2_v1_game_load_world_owner_prepare_new_game(Tk2NewGameWorld *world,
                                                  const Tk2BootProfile *profile);
int tk2_v1_game_load_owner_validate_world_maps(Tk2NewGameWorld *world);
int tk2_v1_game_load_owner_materialize_dyn4(Tk2NewGameWorld *world);

// Preparation steps; each 1, or 0 with the world unchanged.
int tk2_v1_game_load_owner_prepare_timer_capacity(Tk2NewGameWorld *world);
int tk2_v1_game_load_owner_materialize_cold_weather(Tk2NewGameWorld *world);
int tk2_v1_game_load_owner_materialize_caii_capacity(Tk2NewGameWorld *world);
int tk2_v1_game_load_owner_materialize_caii_storage(Tk2NewGameWorld *world);
// Lists every creature record standing on a map square, once, in map, x, y
// and chain order; a static creature gets its still frame (-1 when its type
// has no idle sequence, or when an FM Towns or big-endian edition cannot
// read it; in the other editions an unreadable sequence fails the step). Needs the CAII capacity and the AI
// source; 1, or 0 with the world unchanged.
int tk2_v1_game_load_owner_materialize_caii_map_candidates(Tk2NewGameWorld *world);
int tk2_v1_game_load_owner_materialize_new_dungeon_reset(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_preselection_init_game_ui(Tk2NewGameWorld *world);

struct Tk2TickGeneratorResult {
    int32_t valid;
    uint16_t found, disabled, enabled, queued;
    uint32_t check;
};
int tk2_v1_game_load_world_owner_process_actuator_tick_generators(Tk2NewGameWorld *world,
                                                                  Tk2TickGeneratorResult *result);

// The timer capacity by the formula: 50 + the capacities of databases 4,
// 14 and 15, each min(count + its extra, its limit). 0 for a count beyond
// its database's limit or records in a database without a record size.
int tk2_v1_game_load_timer_capacity(const int32_t counts[TK2_DUNGEON_DATABASES],
                                    int16_t capacities[TK2_DUNGEON_DATABASES],
                                    int16_t *out_capacity);

// Owned copies of what a weather or timer step may change.
struct Tk2TimerSnapshot {
    uint8_t *image;
    size_t image_size;
    Tk2Timer *timers;
    int16_t *heap;
    int32_t capacity;
    Tk2HeapTimerQueue queue;
    int32_t current_map;
    uint32_t drop_seed;
    int32_t drop_ready;
    Tk2WeatherPattern weather;
    int32_t weather_on;
    uint8_t weather_flag;
    Tk2WeatherTransitionReport last_transition;
};
int tk2_v1_game_load_owner_timer_snapshot_take(const Tk2NewGameWorld *world,
                                               Tk2TimerSnapshot *snapshot);
void tk2_v1_game_load_owner_timer_snapshot_restore(Tk2NewGameWorld *world,
                                                   const Tk2TimerSnapshot *snapshot);
void tk2_v1_game_load_owner_timer_snapshot_free(Tk2TimerSnapshot *snapshot);

// A type-84 timer due `delay` ticks after the queue's current tick, map 0;
// 1 when queued.
int tk2_v1_game_load_queue_weather_timer(Tk2HeapTimerQueue *queue, int32_t delay);
// One weather step, or the next wave when the step says the wave is over;
// 1 when the next weather timer was queued.
int tk2_v1_game_load_step_weather(Tk2WeatherPattern *pattern, uint32_t *seed,
                                  Tk2HeapTimerQueue *queue, uint8_t *weather_flag,
                                  Tk2WeatherStepReport *update,
                                  Tk2WeatherTransitionReport *transition);
struct Tk2WeatherDispatchResult {
    int32_t ran, queued;
    Tk2WeatherStepReport update;
    Tk2WeatherTransitionReport transition;
};
// The weather timer's handler in a world being prepared: 1 when it ran the
// step and queued the next timer.
int tk2_v1_game_load_owner_dispatch_weather(Tk2NewGameWorld *world, const Tk2Timer *timer,
                                            Tk2WeatherDispatchResult *result);

// The creature steps of a prepared world, run in this order; each 1, or 0
// with the world as it was.
int tk2_v1_game_load_world_owner_is_prepared(const Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_static_caii(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_caii_local_context(Tk2NewGameWorld *world);
int tk2_v1_game_load_world_owner_materialize_dynamic_caii(Tk2NewGameWorld *world,
                                                          Tk2DynamicCaiiResult *result);
// Queues the think timer of a creature holding a slot (replacing its earlier
// one); the candidate must stand at map, x, y.
int tk2_v1_game_load_world_owner_schedule_caii_think(Tk2NewGameWorld *world, uint16_t link,
                                                     int map, int x, int y,
                                                     Tk2CaiiThinkScheduleResult *result);

struct Tk2LightVisibility {
    uint8_t *squares;
    uint16_t *levels;
    int32_t count;
};
void tk2_v1_game_load_owner_light_visibility_free(Tk2LightVisibility *record);
