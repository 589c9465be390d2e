// Title C's game-load candidate ("CLSG"): a whole world ready to start,
// built from a prepared new-game world or a saved game and handed to the
// runtime, which commits it and plays its own copy. Here: its lifecycle,
// the record moves on it, the census of a square, waking and detaching a
// creature's think timer, and the move-record timer step. Every operation
// answers 1 or 0; a 0 leaves the candidate as it was.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/runtime/tk2_v1_ai_source_owner.h"
#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_dungeon_edits.h"
#include "tk2/data/tk2_v1_game_load_sound.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/rules/tk2_v1_squares.h"
#include "tk2/rules/tk2_v1_timer.h"
#include "tk2/rules/tk2_v1_eventqueue.h"
#include "tk2/runtime/tk2_v1_game_ui_owner.h"
#include "tk2/rules/tk2_v1_weather.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

// The 32-bit value whose bytes in memory read C, L, S, G.
#define TK2_GAME_LOAD_CANDIDATE_MAGIC 0x47534C43u
// Both move a record: the timer's payload names it, 0xFFFF the party.
#define TK2_MOVE_RECORD_TIMER_TYPE_A 60
#define TK2_MOVE_RECORD_TIMER_TYPE_B 61

struct Tk2CandidateChampion {
    uint8_t bytes[263];
};

struct Tk2CandidateParty {
    Tk2CandidateChampion champions[4];
    uint16_t champion_count;  // 1-4
    uint16_t present;         // non-zero
    int32_t map;              // copy of the current map
    uint16_t leader;          // below the count
    uint16_t zero[3];
    uint8_t flags[3];
};

struct Tk2CandidatePlacement {
    uint16_t map, x, y;
    uint8_t facing;
    int32_t transition;
};

struct Tk2CandidateTransition {
    int32_t pending;
    int32_t map, x, y;
    uint8_t facing;
    int32_t allowed;
};

struct Tk2GameLoadCandidate {
    uint32_t magic;
    uint32_t id1, id2, id3;
    Tk2Dungeon dungeon;  // owns its image
    Tk2RecordPoolSet pool;
    Tk2CandidateParty party_state;
    // Timers (both arrays owned)
    Tk2Timer *timers;
    int16_t *heap;
    Tk2HeapTimerQueue queue;
    int16_t timer_capacity;
    Tk2CaiiSlots caii_slots;
    Tk2AiSourceOwner ai_source;
    const Tk2GdatLoader *graphics;  // not owned
    Tk2GameLoadSoundOwner sound;
    Tk2ChangeMapResult map_context;
    // Where the party stands
    Tk2CandidatePlacement placement;
    int32_t current_map;
    int32_t party_map;
    uint8_t party_x, party_y, party_facing;
    Tk2CandidateTransition pending;
    // Taken from a new-game world (id1 is the valid flag, id2 the random
    // seed, id3 the check value).
    int32_t new_game;
    int16_t pool_capacity[TK2_DUNGEON_DATABASES];
    uint16_t leader_hand;  // 0xFFFF none
    int32_t map_change_valid;
    uint16_t map_change_map;
    int16_t map_change_pending;
    Tk2UiEventQueue events;
    uint16_t selection_leader, selection_count;
    Tk2GameUiOwner game_ui;
    uint32_t drop_seed;
    int32_t drop_ready;
    uint8_t movement_snapshot[28];
    int32_t movement_valid;
    // Weather
    int32_t weather_on;
    uint32_t game_tick, weather_seed;
    Tk2WeatherPattern weather;
    uint8_t weather_flag;
    int32_t weather_flag_present, overlay_valid, weather_last;
    // Where the party starts
    int32_t start_map;
    uint8_t start_x, start_y, start_facing;
    // The current map's local graphics and the check values of its load
    // tables (prelude, map scan, record effects).
    uint8_t wall_count, floor_count, door_count;
    uint8_t wall_list[16], floor_list[16], door_list[16];
    uint32_t prelude_check, scan_check, effects_check;
    // 1 for a candidate built from a saved game's load record, which also
    // keeps the record's map owner (tiles, columns, first records); the
    // owner's layout is the copy held here. Empty for a new game.
    int32_t from_save;
    Tk2WmsaveMapOwner map_owner;
    Tk2SaveDungeonReceipt map_layout;
    // Party words the champion status timers read: the champion ordinal
    // (1-4, 0 none) that poison must not name, the enchantment countdown
    // with the ordinal of its champion, and the magical light total.
    uint16_t champion_ordinal;
    uint8_t enchant_countdown;
    uint16_t enchant_ordinal;
    uint16_t light_total;
    // The map whose decoration lists above are loaded (-1 none), and the
    // eight pending positional sounds: in-use word, three key bytes, map,
    // x, y and two words for the sound queue.
    int32_t lists_map;
    uint8_t sound_slots[8][16];
};

struct Tk2NewGameWorld;
// Builds a candidate from a world whose champions are chosen: its own
// copies of the dungeon, records, timers, creature slots, AI source and
// sounds, the party and the start. 1, or 0 with `candidate` untouched.
int tk2_v1_game_load_runtime_session_candidate_init(Tk2GameLoadCandidate *candidate,
                                                    const Tk2NewGameWorld *world);
// Grows the missile and cloud databases to the world's capacities, the new
// records free. 1, or 0 with the pools unchanged.
int tk2_v1_game_load_runtime_candidate_materialize_dynamic_pools(
    Tk2RecordPoolSet *pools, const int16_t capacities[TK2_DUNGEON_DATABASES]);

struct Tk2SaveLoadRecord;
// What a saved game's candidate takes besides its load record: the payload
// the record was restored from (its prefix is the saved dungeon; its bit
// stream holds the savegame buffer and the global bytes), the graphics
// data, the sound owner and the creature slot capacity of the start-up.
struct Tk2SaveCandidateSources {
    const uint8_t *save;
    size_t size;
    const Tk2GdatLoader *graphics;
    const Tk2GameLoadSoundOwner *sound;
    int caii_capacity;
};
// Builds a candidate from a playable load record: the saved champions,
// timers, records, party square, tick and weather. The random seed is the
// XOR of the save's three check values; a zero seed refuses. A current
// map with bit 15 set leaves the map-change record empty. 1, or 0 with
// `candidate` untouched.
int tk2_v1_game_load_runtime_session_candidate_init_from_wmsave(
    Tk2GameLoadCandidate *candidate, const Tk2SaveLoadRecord *record,
    const Tk2SaveCandidateSources *sources);
// The weather group from the savegame buffer (60 bytes in the save's byte
// order) and the first global byte. 1, or 0 with the pattern cleared.
int tk2_v1_game_load_restore_saved_weather(Tk2GameLoadCandidate *candidate,
                                           const Tk2SaveLoadRecord *record,
                                           const uint8_t *buffer, uint8_t first_global);
void tk2_v1_game_load_restore_saved_movement(Tk2GameLoadCandidate *candidate,
                                             const uint8_t *buffer, int big_endian);

void tk2_v1_game_load_runtime_session_candidate_free(Tk2GameLoadCandidate *candidate);
int tk2_v1_game_load_runtime_session_candidate_is_valid(const Tk2GameLoadCandidate *candidate);
int tk2_v1_game_load_runtime_candidate_change_current_map(Tk2GameLoadCandidate *candidate, int map,
                                                          int force);

// 1 when the chain from `first` ends with 0xFFFE within the number of
// records; `found` tells whether `sought` occurred (cell bits ignored).
int tk2_v1_game_load_record_chain_is_bounded(const Tk2RecordPoolSet *pool, int32_t first,
                                             int32_t sought, int *found);
// Writes the pool's next links of a square's chain into the image's copies
// of its records; 1 when the chain ends within the record count.
int tk2_v1_game_load_record_chain_copy_to_image(Tk2GameLoadCandidate *candidate, int map, int x,
                                                int y);
// 1 when the square's chain agrees link for link in the pool and the image
// up to its end; `found` for `sought`, `actuator` for any actuator on it.
int tk2_v1_game_load_record_chain_mirrors_complete(const Tk2RecordPoolSet *pool,
                                                   const Tk2Dungeon *dungeon, int map, int x, int y,
                                                   int32_t sought, int *found, int *actuator);

struct Tk2CandidateMoveResult {
    int32_t ok, done;
    int32_t copy_failed, source_bad, target_bad;
    int32_t current_map;
    uint16_t link, from_x, from_y, to_x, to_y;
    uint16_t source_head_before, source_head_after, target_head_before, target_head_after;
    uint16_t zero;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_move_record_to(Tk2GameLoadCandidate *candidate,
                                                              uint16_t link, int from_x, int from_y,
                                                              int to_x, int to_y,
                                                              Tk2CandidateMoveResult *result);

struct Tk2CandidateCensusResult {
    int32_t ok;
    int32_t invalid, bad_square, bad_chain;
    int32_t current_map;
    uint16_t x, y;
    uint8_t tile;
    uint16_t first, walked;
    uint16_t per_database[TK2_DUNGEON_DATABASES];
    uint32_t check;
};
// The result is required.
int tk2_v1_game_load_runtime_session_candidate_census_moverec_square(
    const Tk2GameLoadCandidate *candidate, int x, int y, Tk2CandidateCensusResult *result);

struct Tk2CandidateDispatchResult {
    int32_t ok, done;
    int32_t invalid, bad_link;
    int32_t current_map;
    uint16_t link, x, y, zero;
    int32_t e, f;
    uint8_t database;  // 255 none
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_dispatch_moverec(
    const Tk2GameLoadCandidate *candidate, int32_t link, int x, int y, int32_t e, int32_t f,
    Tk2CandidateDispatchResult *result);

struct Tk2CandidateActivateResult {
    int32_t ok, done;
    int32_t invalid, no_slot, queue_failed;
    int32_t activated, repointed, is_static, queued;
    uint8_t timer_type;
    uint32_t due;
    int32_t current_map;
    uint16_t link, x, y;
    int16_t slot, timer;
    uint16_t zero;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(
    Tk2GameLoadCandidate *candidate, uint16_t link, int x, int y,
    Tk2CandidateActivateResult *result);

struct Tk2CandidateDetachResult {
    int32_t ok, done;
    int32_t invalid, bad_timer;
    uint16_t link;
    int16_t slot, timer;
    uint8_t timer_type;
    uint16_t zero;
    uint32_t check;
};
int tk2_v1_game_load_runtime_session_candidate_detach_caii_timer(Tk2GameLoadCandidate *candidate,
                                                                 uint16_t link,
                                                                 Tk2CandidateDetachResult *result);

struct Tk2CandidateMoveTimerResult {
    int32_t ok, moved, sound_queued, party_or_sound_dropped;
    int32_t invalid;
    int32_t timers_bad, timers_not_due, square_bad, square_outside, search_failed, not_found,
        activation_failed, sound_failed;
    int32_t timer_map, found_map;  // found: -1 none, a map, or -2 the timer's own
    uint16_t link, source_x, source_y, target_x, target_y;
    uint8_t timer_type, zero;
    uint32_t tick;
    uint32_t check;
};
// Takes the first due timer when it is a move-record timer and carries it
// out; a failure puts it back in the queue.
int tk2_v1_game_load_runtime_session_candidate_proceed_moverec_timer(
    Tk2GameLoadCandidate *candidate, uint32_t tick, Tk2CandidateMoveTimerResult *result);

struct Tk2CandidateNearestResult {
    int32_t ok;
    int32_t invalid, bad_square, search_failed;
    uint16_t x, y, facing;
    uint16_t found;  // 0xFFFF none
    int32_t distance, routine;
};
// The nearest creature to a square of the current map, looking up to five
// squares along the facing (255: all around). x and y become the found
// creature's square. 1 when the search ran (the link may be 0xFFFF); 0
// when a creature on the way could not be placed. A restarting animation
// word of a creature looked at is rewritten, as the original does.
int tk2_v1_game_load_runtime_session_candidate_query_nearest_creature(
    Tk2GameLoadCandidate *candidate, int *x, int *y, int facing, uint16_t *out_link,
    Tk2CandidateNearestResult *result);

// The search's view of a candidate; a callback that cannot answer sets
// `error`, which fails the search. The animation words it rewrote are kept
// so that a failed search can put them back.
struct Tk2CandidateSearchContext {
    Tk2GameLoadCandidate *candidate;
    int32_t error;
    uint8_t definition[6];
    int32_t rewritten;
    uint8_t *word[16];
    uint8_t before[16][2];
};
int tk2_v1_game_load_spatial_creature_at(int x, int y, void *context);
const uint8_t *tk2_v1_game_load_spatial_record(uint16_t link, int *out_size, void *context);
const uint8_t *tk2_v1_game_load_spatial_ai_spec(int type, void *context);
int tk2_v1_game_load_spatial_pos5x5(uint16_t link, const uint8_t *record, int facing,
                                    void *context);
int tk2_v1_game_load_spatial_query_098d(int x, int y, int sub_position, int *out_x, int *out_y,
                                        void *context);
// Whether the creature stands off the middle of its square as the party
// sees it. 1 when answered.
int tk2_v1_game_load_runtime_candidate_creature_offset(Tk2CandidateSearchContext *context,
                                                       uint16_t link, int32_t *out_offset);

struct Tk2CandidateClassifyResult {
    int32_t ok;
    int32_t invalid, bad_square, search_failed;
    int32_t kind;
    uint16_t from_x, from_y, to_x, to_y;
    uint8_t from_tile, to_tile;
    uint16_t creature, nearest;  // 0xFFFF none
    int32_t offset;
    uint8_t move_class;  // 1-6
    Tk2BlockResult blocking;
};
// The class of a move on the current map: 1 a kind-2 move from a stairs
// square, 2 onto stairs, 3 onto a blocking tile, 4 onto a creature in the
// middle of its square, 5 onto one standing off the middle (or, with no
// creature there, one nearby), 6 free.
int tk2_v1_game_load_runtime_session_candidate_classify_move(Tk2GameLoadCandidate *candidate,
                                                             int kind, int from_x, int from_y,
                                                             int to_x, int to_y,
                                                             Tk2CandidateClassifyResult *result);
