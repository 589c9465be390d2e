// Restoring an original title C saved game: the square model of the save's
// dungeon prefix (the map owner), the record stream behind it, and the
// pipeline that rebuilds records, squares, champions and timers and commits
// them into a saved-game load record ("OLGS"), or refuses the save leaving
// nothing behind.
//
// The save's prefix holds the dungeon as it stood when saved; the moving
// world (creatures, items, missiles, clouds) is then stripped from the
// squares and read back, one record at a time, from the SUPPRESS bit stream
// that follows the fixed state.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_suppress_reader.h"
#include "tk2/runtime/tk2_v1_ai_source_owner.h"
#include "tk2/rules/tk2_v1_caii.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_game_load_sound.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/rules/tk2_v1_timer.h"
#include "tk2/saves/tk2_v1_wmsave_parse.h"

// ---------------------------------------------------------------- map owner

struct Tk2WmsaveMapOwner {
    const uint8_t *save;  // not owned
    uint64_t save_size;
    const Tk2SaveDungeonReceipt *layout;  // not owned
    uint16_t *columns;  // host order, owned
    uint64_t column_count;
    uint16_t *first_records;  // host order, owned
    uint64_t first_record_count;
    uint8_t *tiles;  // owned copy of every map's tile bytes
    uint64_t tile_size;
    uint16_t map_offsets[64];
    uint8_t recycle_cursor[18];  // per database, the map the next recycling search starts at
    int32_t current_map;
    uint32_t valid;
    uint32_t detached;
};

int tk2_v1_wmsave_map_owner_init(Tk2WmsaveMapOwner *owner, const uint8_t *save, size_t save_size,
                                 const Tk2SaveDungeonReceipt *layout);
void tk2_v1_wmsave_map_owner_free(Tk2WmsaveMapOwner *owner);
// 1 with the square's index into the first-record list, -1 when the square
// holds no records, 0 on any failure.
int tk2_v1_wmsave_map_owner_ground_index(const Tk2WmsaveMapOwner *owner, int map, int x, int y,
                                         uint32_t *out_index);
int tk2_v1_wmsave_map_owner_get_map_count(const Tk2WmsaveMapOwner *owner);
void tk2_v1_wmsave_map_owner_get_map_dimensions(const Tk2WmsaveMapOwner *owner, int *out_width, int *out_height);
void tk2_v1_wmsave_map_owner_change_current_map(Tk2WmsaveMapOwner *owner, int map);
int tk2_v1_wmsave_map_owner_get_tile(const Tk2WmsaveMapOwner *owner, int x, int y);
int tk2_v1_wmsave_map_owner_set_tile(Tk2WmsaveMapOwner *owner, int x, int y, uint8_t value);
uint16_t tk2_v1_wmsave_map_owner_get_tile_record_link_current(const Tk2WmsaveMapOwner *owner, int x, int y);
int tk2_v1_wmsave_map_owner_tile_record_link(const Tk2WmsaveMapOwner *owner, int map, int x, int y,
                                             uint16_t *out_link);
// Cuts the record (matched on database and index) from the square's chain;
// a square left empty loses its first-record entry and its records bit.
int tk2_v1_wmsave_map_owner_cut_tile_record(Tk2WmsaveMapOwner *owner, Tk2RecordPoolSet *set, int map, int x,
                                            int y, uint16_t link);
// Validates every square's chain, then unlinks every record of database 4
// and above; doors, teleporters, texts and actuators stay in order.
int tk2_v1_wmsave_map_owner_detach_dynamic_records(Tk2WmsaveMapOwner *owner, Tk2RecordPoolSet *set,
                                                   uint32_t *out_count);
struct Tk2WmsaveRecycleScanResult {
    int32_t ok, maps_scanned, records_walked, next_map, picked;
};
// A diagnostic walk of the squares a recycling search would visit; it never
// picks a record (always 0).
int tk2_v1_wmsave_map_owner_recycle_scan(const Tk2WmsaveMapOwner *owner, const Tk2RecordPoolSet *set,
                                         int database, int excluded_map, Tk2WmsaveRecycleScanResult *result,
                                         uint16_t *out_link);

struct Tk2WmsaveRestoreContext {
    Tk2WmsaveMapOwner *owner;
    Tk2RecordPoolSet *set;
    // The loaded dungeon, for the teleporter arrival actuators; without it
    // no teleporter detail is known.
    const Tk2Dungeon *dungeon;
};
struct Tk2WmsaveTeleporterDetail {
    uint8_t detail[4];
    uint8_t target_map;
};
struct Tk2WmsaveMapOps {
    int (*map_count)(void *user);
    void (*map_dimensions)(void *user, int *width, int *height);
    void (*change_current_map)(void *user, int map);
    int (*get_tile)(void *user, int x, int y);
    int (*set_tile)(void *user, int x, int y, uint8_t value);
    uint16_t (*get_tile_record_link)(void *user, int x, int y);
    int (*restore_existing_chain)(void *user, Tk2SuppressReader *reader, uint16_t head, int x, int y);
    int (*set_tile_record_link)(void *user, int x, int y, uint16_t link);
    int (*teleporter_detail)(void *user, Tk2WmsaveTeleporterDetail *out, int x, int y);
    void *user;
};

int tk2_v1_wmsave_map_restore_context_init(Tk2WmsaveRestoreContext *context, Tk2WmsaveMapOwner *owner,
                                           Tk2RecordPoolSet *set, const Tk2Dungeon *dungeon);
// The map operations over a restore context (user data = the context).
Tk2WmsaveMapOps tk2_v1_wmsave_map_restore_ops(Tk2WmsaveRestoreContext *context);
int tk2_v1_wmsave_map_restore_get_map_count(void *context);
void tk2_v1_wmsave_map_restore_get_map_dimensions(void *context, int *out_width, int *out_height);
void tk2_v1_wmsave_map_restore_change_current_map(void *context, int map);
int tk2_v1_wmsave_map_restore_get_tile(void *context, int x, int y);
int tk2_v1_wmsave_map_restore_set_tile(void *context, int x, int y, uint8_t value);
uint16_t tk2_v1_wmsave_map_restore_get_tile_record_link(void *context, int x, int y);
// 0, or -1 when the head is not the square's first record or the chain
// cannot be restored.
int tk2_v1_wmsave_map_restore_existing_tile_record_chain(void *context, Tk2SuppressReader *reader, uint16_t head,
                                                         int x, int y);
int tk2_v1_wmsave_map_restore_set_tile_record_link(void *context, int x, int y, uint16_t link);
int tk2_v1_wmsave_map_restore_get_teleporter_detail(void *context, Tk2WmsaveTeleporterDetail *out, int x, int y);
// Reads the stream bits of every record of a static chain (doors to
// actuators) over the record, keeping the bits the masks leave out.
int tk2_v1_record_pool_restore_raw_wmsave_resident_chain(Tk2RecordPoolSet *set, Tk2SuppressReader *reader,
                                                         uint16_t head);

// ------------------------------------------------------------ record stream

struct Tk2RecordReadSession {
    Tk2SuppressReader reader;
    const uint8_t *data;
    size_t size;
    uint32_t records_stored, creatures, containers, map_containers, continuations_queued;
    int32_t in_creature, in_missile, in_money_box;
    int32_t depth;  // records being read inside one another
    int32_t failed;
    int32_t failure_code;  // see Tk2RecordReadFailure
    int32_t last_database;
    uint64_t failure_position;
    uint8_t failure_bits;
};
enum Tk2RecordReadFailure {
    TK2_READ_STREAM_EXHAUSTED = 1,
    TK2_READ_ALLOC_FAILED = 2,
    TK2_READ_APPEND_FAILED = 3,  // also: records nested deeper than any game makes them
    TK2_READ_AI_UNKNOWN = 4,
    TK2_READ_STORE_FAILED = 5,
    TK2_READ_NO_CHILD_HEAD = 6,
    TK2_READ_CALLBACK_REFUSED = 7,
};

struct Tk2WmsaveRecordOps {
    uint16_t (*allocate)(void *user, int database);
    int (*store)(void *user, uint16_t link, const uint8_t *bytes, size_t size);
    int (*append)(void *user, uint16_t link, uint16_t *head, int x, int y);
    // The address of the record's word 1, which heads what it carries.
    int (*child_head)(void *user, uint16_t link, uint8_t **out_word);
    void (*queue_continuation)(void *user, uint16_t link);
    int (*container_hook)(void *user, uint16_t link);
    int (*query_ai)(void *user, uint16_t link, int creature_type, uint16_t *out_flags);
    int (*record_callback)(void *user, uint16_t link, uint16_t value, int kind);
    void *user;
    int32_t big_endian;  // the byte order of the record words
};

// The creature AI callback of the pipeline: 0 with the type's AI flags when
// the type is known.
typedef int (*Tk2WmsaveAiCallback)(void *user, int creature_type, uint16_t *out_flags);

struct Tk2WmsavePoolContext {
    Tk2RecordPoolSet *set;
    Tk2WmsaveMapOwner *map_owner;
    uint32_t stored_hash;
    uint32_t stored_count;
    uint16_t stored[4096];
    uint32_t continuation_count;
    uint16_t continuations[4096];
    int32_t continuation_overflow;
    uint32_t continuations_applied, continuation_hash;
    Tk2WmsaveAiCallback ai_query;
    void *ai_user_data;
    int32_t party_map, party_x, party_y;
    int32_t last_database;
    uint32_t recycled_texts;
    uint32_t free_count;
    int32_t outcome;  // see Tk2WmsaveAllocOutcome
    // The saved timers, so that a missile read back gives its flight timer
    // its new link (none: the timers keep the links the save had).
    Tk2Timer *timers;
    int32_t timer_count;
    uint32_t flights_relinked;
};
enum Tk2WmsaveAllocOutcome {
    TK2_ALLOC_FREE_RECORD = 0,
    TK2_ALLOC_NO_RECYCLING = 1,
    TK2_ALLOC_NO_CANDIDATE = 2,
    TK2_ALLOC_CANDIDATE = 3,
    TK2_ALLOC_CANDIDATE_REFUSED = 4,
    TK2_ALLOC_RECYCLED = 5,
    TK2_ALLOC_NO_RECORDS = 6,
};

void tk2_v1_read_record_session_init(Tk2RecordReadSession *session, const uint8_t *save, size_t size);
// 0 on success, 1 when the stream ran out, -1 otherwise. With a head the
// records are appended to that chain; without, to square (x, y) of the map
// owner's current map.
int tk2_v1_read_record_checkcode(Tk2RecordReadSession *session, const Tk2WmsaveRecordOps *ops, uint16_t *head,
                                 int x, int y, int with_cell, int as_list);
int read_suppress_preserving(Tk2RecordReadSession *session, uint8_t *bytes, const uint8_t *mask, size_t length);

// Starts the context (all counters clear, the stored hash at its seed).
void tk2_v1_wmsave_pool_context_init(Tk2WmsavePoolContext *context, Tk2RecordPoolSet *set,
                                     Tk2WmsaveMapOwner *map_owner, Tk2WmsaveAiCallback ai_query, void *ai_user_data,
                                     int party_map, int party_x, int party_y);
// The restore's record operations over a pool context.
Tk2WmsaveRecordOps tk2_v1_wmsave_pool_ops(Tk2WmsavePoolContext *context);
uint16_t tk2_v1_wmsave_pool_alloc(void *context, int database);
int tk2_v1_wmsave_pool_set_data(void *context, uint16_t link, const uint8_t *bytes, size_t size);
int tk2_v1_wmsave_pool_append(void *context, uint16_t link, uint16_t *head, int x, int y);
int tk2_v1_wmsave_pool_child_owner(void *context, uint16_t link, uint8_t **out_word);
void tk2_v1_wmsave_pool_add_possession(void *context, uint16_t link);
int tk2_v1_wmsave_pool_query_ai(void *context, uint16_t link, int creature_type, uint16_t *out_flags);
// A missile read back (kind 0) names its flight timer by its word 3: that
// timer of type 29 or 30 takes the missile's new link, its cell kept; a
// word naming no flight changes nothing. Always 0.
int tk2_v1_wmsave_pool_missile_read(void *context, uint16_t link, uint16_t value, int kind);
uint16_t tk2_v1_wmsave_pool_recycle_direct(Tk2WmsavePoolContext *context, int database);
int tk2_v1_wmsave_pool_set_possession_continuation(Tk2WmsavePoolContext *context, uint16_t link, uint16_t value);

typedef int (*Tk2ContinuationHandler)(void *user, uint16_t link, uint16_t value);
int tk2_v1_read_possession_continuations(Tk2SuppressReader *reader, const uint16_t *links, size_t count,
                                         Tk2ContinuationHandler handler, void *user);
// Move timers (types 60 and 61) carry one record each in their word b.
int tk2_v1_read_special_timer_record_chains(Tk2RecordReadSession *session, const Tk2WmsaveRecordOps *ops,
                                            Tk2Timer *timers, size_t count, int enabled, uint32_t *out_count);

struct Tk2SquaresPassReceipt {
    int32_t ok;
    int32_t maps_done;
    uint32_t squares_walked, record_squares_read, teleporters_skipped;
    int32_t failed;
    int32_t failing_map, failing_x, failing_y;
    uint16_t failing_head;
    int32_t last_database, failure_code;
    uint64_t failure_position;
    uint8_t failure_bits;
};
// The squares pass: tile bits and record chains of every square of every
// map. 0 on success, 1 on failure, -1 for missing arguments.
int tk2_v1_load_extra_dungeon_data(Tk2RecordReadSession *session, const Tk2WmsaveRecordOps *ops,
                                   const Tk2WmsaveMapOps *map_ops, int party_map, Tk2SquaresPassReceipt *receipt);

// The recycler's search of a load record's squares (doors, texts,
// actuators and the item databases, never the party's nor the current
// map); squares with a protecting text or actuator are passed over.
struct Tk2RecyclerCandidate {
    int32_t found, ok, database;
    uint16_t link;
    int32_t map, x, y, start_map, found_map, maps_visited, squares_seen, possessions_walked;
    int32_t pending_creatures;  // static creatures away from the party whose chains were walked again
};

// ----------------------------------------------------------------- pipeline

struct Tk2WmsaveRootsReceipt {
    int32_t ok;
    uint32_t root_count;
    uint16_t roots[4 * 30 + 1];
    uint32_t records_stored;
    uint32_t continuation_count;
    uint16_t continuations[4096];
    uint32_t continuation_hash;
    uint32_t stored_hash;
    uint64_t end_position;
    uint8_t end_bits_left, end_bit_byte;
};

struct Tk2WmsaveRestoreReceipt {
    int32_t ok;
    int32_t stage;  // 1 success or setup, 2 item bonuses, 3 timer records, 4 squares, 5 continuations, 6 rebuild
    int32_t error;  // setup error 1-12
    int32_t champion_count, timer_count;
    uint32_t timer_records_read;
    Tk2SquaresPassReceipt squares;
    int32_t pool_last_database;
    uint32_t pool_free_count, records_stored;
    int32_t pool_outcome;
    uint32_t continuations;
    int32_t timer_free_head, timer_used_end;
    int32_t rebuild_champions, rebuild_backlinks;
    uint32_t root_count, roots_hash;
    uint16_t hand;
    uint32_t timer_hash, heap_hash;
    uint64_t end_position;
    uint8_t end_bits_left;
};

// The recycler's view of a load record's squares: which maps it may take a
// record from and where each database's next search starts.
struct Tk2RecyclerContext {
    int32_t valid;
    uint8_t start_map[TK2_DUNGEON_DATABASES];
    int32_t map_count, current_map;
    int32_t party_map, party_x, party_y, party_facing;
    int32_t avoid, avoided_map;  // -1 none
    uint64_t column_count, first_thing_count, map_data_size;
    uint32_t identity[3];  // the receipts' prefix, timer and running checks
    int32_t ready;
};

// A saved game's creature slots and what they were made from: the AI rows
// of its own creature database, how many slots its creatures need, and the
// steps that fill them (still creatures first, then the moving ones).
struct Tk2SaveCreatureSlots {
    Tk2AiSourceOwner ai_source;  // owned arrays
    uint16_t capacity;           // min(creatures needing a slot + 100, creature records)
    uint16_t needing;
    int32_t ai_table_ready;
    Tk2CaiiSlots slots;  // owned; empty until the moving creatures' step
    int32_t runtime_done, runtime_ok;
    uint32_t drop_seed;
    int32_t drop_seeded;
    int32_t static_done;
    uint32_t static_check;
    int32_t dynamic_done;
    uint16_t static_count, dynamic_count, assigned, scheduled;
    uint32_t dynamic_check;
};

// The saved-game load record ("OLGS"): what a restore commits.
inline constexpr uint32_t TK2_SAVE_LOAD_RECORD_MAGIC = 0x53474C4Fu;
struct Tk2SaveLoadRecord {
    uint32_t magic;
    Tk2SaveFixedStateReceipt fixed;
    Tk2WmsaveMapOwner map_owner;  // its layout points into `fixed`
    Tk2RecordPoolSet set;
    uint8_t champions[4][263];
    Tk2Timer timers[120];
    uint16_t heap[120];
    int32_t timer_used_end, timer_free_head;  // 0xFFFF both after a partial commit
    uint16_t hand;
    uint16_t creature_ai[256];
    uint8_t creature_ai_known[256];
    Tk2WmsaveRestoreReceipt receipt;
    int32_t party_map, party_x, party_y;
    // The slot file's first word, and the edition's dungeon once bound to
    // the save (owned; its squares' types are the save's).
    uint32_t header_word;
    Tk2Dungeon *dungeon;
    int32_t dungeon_bound;
    uint32_t layout_check;
    // The sounds of the current map, bound with the graphics data read.
    Tk2GameLoadSoundOwner sound;
    int32_t sound_bound;
    const Tk2GdatLoader *loader;
    // Item timers the load passed over (their record did not resolve), and
    // the index of the first.
    int32_t item_timers_passed_over, first_item_timer_passed_over;
    // The fixed state as the stream holds it (the save's byte order): the
    // savegame buffer, the global blocks and the save state, whose first
    // 32-bit and next 16-bit parts are kept apart once copied.
    uint8_t savegame_buffer[60];
    uint8_t global_flags[8], global_bytes[64], global_words[128];
    uint8_t save_state[6];
    uint32_t save_state_word;
    uint16_t save_state_half;
    int32_t save_state_copied;
    // The saved timers as a heap queue over arrays the record owns.
    Tk2Timer *queue_timers;
    int16_t *queue_heap;
    Tk2HeapTimerQueue queue;
    int32_t queue_materialized, queue_capacity;
    // 1 for a record whose restore stopped where the recycler must act: the
    // recycler's tools may search it, it is never a game.
    int32_t at_recycler_boundary;
    // Nonzero while a tool works on the record: nothing is scheduled or
    // recycled then.
    uint32_t busy;
    Tk2SaveCreatureSlots creatures;
    Tk2RecyclerContext recycler;
};
// A load record with the fixed state of a save, nothing owned yet.
void tk2_v1_save_load_record_init(Tk2SaveLoadRecord *record, const Tk2SaveFixedStateReceipt *fixed);
void tk2_v1_wmsave_game_load_owner_free(Tk2SaveLoadRecord *record);
// The AI flags the load kept for a creature type: 1 with them, else 0 with
// flags 0.
int tk2_v1_wmsave_game_load_owner_creature_ai_flags(const Tk2SaveLoadRecord *record, int creature_type,
                                                    uint16_t *flags);
// 1 only for a record whose restore finished: a partial commit never
// becomes a game.
int tk2_v1_save_load_record_is_playable(const Tk2SaveLoadRecord *record);

// The whole initialisation from a save's payload (the slot file after its
// 42-byte header): the fixed state, the restore into a scratch record, the
// saved timers' effects on the champions and, with graphics data (`loader`,
// optional), their loads weighed from the restored possessions; only when
// all of it succeeded, the move into `record`. 0 on any failure; a record
// that held a save keeps it, any other is cleared.
struct Tk2GdatLoader;
int tk2_v1_wmsave_game_load_owner_init_ordered(Tk2SaveLoadRecord *record, const uint8_t *payload, size_t length,
                                               uint16_t header_word, int big_endian, const Tk2Dungeon *dungeon,
                                               const Tk2GdatLoader *loader, Tk2WmsaveAiCallback ai,
                                               void *ai_user_data);
int tk2_v1_wmsave_game_load_owner_init(Tk2SaveLoadRecord *record, const uint8_t *payload, size_t length,
                                       uint16_t header_word, const Tk2Dungeon *dungeon, const Tk2GdatLoader *loader,
                                       Tk2WmsaveAiCallback ai, void *ai_user_data);
// The save's fixed state read again from the payload's bit stream into the
// record: savegame buffer, global blocks, champions, save state (copied)
// and timers, a big-endian save's champions and timers in host order. 1
// when the stream ends exactly where the record's receipt says; 0 for an
// invalid receipt, more than 4 champions or 120 timers, or a stream that
// does not hold together.
int tk2_v1_wmsave_owner_decode_fixed(Tk2SaveLoadRecord *record, const uint8_t *payload, size_t length);
// The saved timers as a heap queue of capacity 120 in the saved order,
// over arrays the record owns (replacing earlier ones): extent, free list
// and now (the savegame buffer's first word) as saved. 1, or 0 with the
// record as it was.
int tk2_v1_wmsave_game_load_owner_materialize_timer_owner(Tk2SaveLoadRecord *record);
// The recycler's context of a record whose square model is its own: the
// map counts and the party's square checked against the save's receipt,
// every database's search starting on map 0, no map avoided. 1, or 0 with
// the context as it was.
int tk2_v1_wmsave_owner_init_recycler_context(Tk2SaveLoadRecord *record);
// What the save state held before the load cleared it for the timers'
// effects: its first 32-bit and next 16-bit parts.
struct Tk2SaveSourceLifecycle {
    uint32_t save_state_word;
    uint16_t save_state_half;
};
// 1 with the parts copied into `lifecycle` once the record copied them,
// else 0 with `lifecycle` untouched.
int tk2_v1_wmsave_game_load_owner_copy_source_savegames1(const Tk2SaveLoadRecord *record,
                                                         Tk2SaveSourceLifecycle *lifecycle);
// A deep copy of a saved game's map owner into `target` (its old arrays
// freed), reading its layout from `receipt` (the source's when null). 1,
// or 0 with `target` untouched.
int tk2_v1_wmsave_map_owner_clone_runtime_underlay(Tk2WmsaveMapOwner *target, const Tk2WmsaveMapOwner *source,
                                                   const Tk2SaveDungeonReceipt *receipt);
// Writes a restored record database over the record tables of a dungeon
// loaded from the same save's prefix, so that the dungeon's chains and the
// database tell the same story (records past the image's room, the grown
// missile and cloud spares, stay only in the database). 1, or 0 when a
// table does not fit.
int tk2_v1_wmsave_dungeon_take_restored_records(Tk2Dungeon *dungeon, const Tk2RecordPoolSet *set);
// Every square of the dungeon takes the first record the record's square
// model names there (the restore gave the moving records new links), so
// the dungeon's squares and the restored records agree. 1, or 0 when a
// square cannot take its link.
struct Tk2SaveLoadRecord;
int tk2_v1_wmsave_dungeon_take_square_links(Tk2Dungeon *dungeon, const Tk2SaveLoadRecord *record);
// Loads the edition's dungeon file and binds it to an initialised record
// when it is the save's: the same map count and map sizes and, square by
// square, the same square type. The layout check value is the FNV-1a of
// those types in map, column, row order. 1, or 0 with the record as it was.
int tk2_v1_wmsave_game_load_owner_bind_dungeon_layout(Tk2SaveLoadRecord *record, const uint8_t *dungeon_bytes,
                                                      size_t size);

// The sound owner of the bound dungeon's current map: the category-0x16
// sounds its type-126 actuators name, each once (at most one per actuator
// record); on a map without any, those of the 32 fixed selectors the
// graphics data holds. Every named selection must materialise; with none
// to bind, or on any failure, 0 and the record as it was.
int tk2_v1_wmsave_game_load_owner_bind_current_map_sound(Tk2SaveLoadRecord *record, const Tk2GdatLoader *loader);
// The sound owner built from materialised selections (one per key) and
// bound in place of the record's; 1, or 0 with the record as it was.
int tk2_v1_wmsave_game_load_owner_bind_sound(Tk2SaveLoadRecord *record, const Tk2GdatLoader *loader, int count,
                                             const uint32_t *selector_ids, const Tk2GdatDyn4Selection *selections);

int tk2_v1_wmsave_game_load_owner_recycler_candidate(const Tk2SaveLoadRecord *record, int database,
                                                     Tk2RecyclerCandidate *candidate);
// The first square (map by map, column by column, row by row) whose chain
// holds the record (its cell bits aside): 1 and the square, else 0 and -1s.
int tk2_v1_wmsave_owner_find_record_position(const Tk2SaveLoadRecord *record, uint16_t link, int *map, int *x,
                                             int *y);
// A creature's square in a restored record, with a check value folding the
// link and the square; 1 when found, 0 otherwise (found 0, square -1).
struct Tk2RecordPosition {
    int32_t found;
    uint16_t link;
    int32_t map, x, y;
    uint32_t check;
};
int tk2_v1_wmsave_game_load_owner_record_position(const Tk2SaveLoadRecord *record, uint16_t creature_link,
                                                  Tk2RecordPosition *result);
// Whether the square's chain holds a creature: 1, 0 when it ends without
// one, -1 for a record that cannot be read, a chain past 65,536 records or
// a square outside the maps.
int tk2_v1_wmsave_tile_has_creature(const Tk2SaveLoadRecord *record, int map, int x, int y);

int tk2_v1_record_pool_set_init_from_raw_wmsave(Tk2RecordPoolSet *set, const uint8_t *save, size_t size,
                                                const Tk2SaveDungeonReceipt *layout);
// Checks the set against the layout, grows missiles and clouds by their
// spares and frees every record of databases 4-15.
int tk2_v1_record_pool_clear_raw_wmsave_dynamic_records(Tk2RecordPoolSet *set, const Tk2SaveDungeonReceipt *layout);
int tk2_v1_record_pool_restore_raw_wmsave_direct_roots_with_map_owner(
    Tk2RecordPoolSet *set, Tk2WmsaveMapOwner *map_owner, const uint8_t *save, size_t size,
    const Tk2SaveFixedStateReceipt *fixed, Tk2WmsaveAiCallback ai, void *ai_user_data, Tk2WmsaveRootsReceipt *roots);
int tk2_v1_record_pool_restore_raw_wmsave_direct_roots(Tk2RecordPoolSet *set, const uint8_t *save, size_t size,
                                                       const Tk2SaveFixedStateReceipt *fixed, Tk2WmsaveAiCallback ai,
                                                       void *ai_user_data, Tk2WmsaveRootsReceipt *roots);
int tk2_v1_wmsave_apply_direct_roots_to_heroes(uint8_t (*champions)[263], size_t capacity, int champion_count,
                                               const Tk2WmsaveRootsReceipt *roots, uint16_t *out_hand,
                                               uint32_t *out_hash);
// The AI word of every creature type the record's creature database
// holds, asked before the creatures leave the squares. Strict: free
// records are passed over and a type the callback does not know refuses
// (0); otherwise such a record is passed over. 1, or 0 for a database
// whose records are too short to name a type.
int tk2_v1_wmsave_owner_retain_creature_ai_flags(Tk2SaveLoadRecord *record, Tk2WmsaveAiCallback ai,
                                                 void *ai_user_data, int strict);

// The restore into a load record answers 1 only for a record the game can
// play (tk2_v1_save_load_record_is_playable). A squares pass that ran out
// of door or text records still commits what it read, its records not
// ready, for the recycler that picks up from there; that commit answers
// TK2_RESTORE_COMMITTED_NOT_READY, so no caller takes it for a game.
// Every other failure answers 0 and leaves the record as it was.
enum { TK2_RESTORE_COMMITTED_NOT_READY = -2 };
int tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(Tk2SaveLoadRecord *record, const uint8_t *save,
                                                              size_t size, int enabled, const Tk2Dungeon *dungeon,
                                                              Tk2WmsaveAiCallback ai, void *ai_user_data,
                                                              Tk2WmsaveRestoreReceipt *receipt);
int tk2_v1_record_pool_preflight_raw_wmsave_special_timer_chains(const uint8_t *save, size_t size,
                                                                 const Tk2SaveFixedStateReceipt *fixed, int enabled,
                                                                 const Tk2Dungeon *dungeon, Tk2WmsaveAiCallback ai,
                                                                 void *ai_user_data,
                                                                 Tk2WmsaveRestoreReceipt *receipt);
int tk2_v1_record_pool_walk_raw_wmsave_special_timer_chains(const uint8_t *save, size_t size,
                                                            const Tk2SaveFixedStateReceipt *fixed, int enabled,
                                                            const Tk2Dungeon *dungeon, Tk2WmsaveAiCallback ai,
                                                            void *ai_user_data, Tk2SaveLoadRecord *record,
                                                            Tk2WmsaveRestoreReceipt *receipt);

struct Tk2TimerRebuildOps {
    void *user;
    int (*set_champion_timer_index)(void *user, int champion, int timer_index);
    int (*set_record_timer_backlink)(void *user, uint16_t link, int timer_index);
};
struct Tk2TimerRebuildResult {
    int32_t ok, champions_cleared, champion_timers, backlinks, timer_count;
};
int tk2_v1_post_load_timer_rebuild(const Tk2Timer *timers, size_t count, int champion_count,
                                   const Tk2TimerRebuildOps *ops, Tk2TimerRebuildResult *result);
// The pipeline's rebuild operations: user data is a Tk2WmsaveRebuildTarget.
struct Tk2WmsaveRebuildTarget {
    uint8_t (*champions)[263];
    int32_t champion_count;
    Tk2RecordPoolSet *set;
    int32_t error;
};
int tk2_v1_wmsave_owner_set_hero_timeridx(void *target, int champion, int timer_index);
// Points each champion's timer index at its type-12 timer and each missile
// at its flight timer, by the timers' places in the restored table (which
// the restore reorders). 1, or 0 for a record that is not playable, more
// than 4 champions or 120 timers, or a timer naming a record that has no
// room for the index.
struct Tk2SaveLoadRecord;
int tk2_v1_wmsave_owner_rebuild_timer_backlinks(Tk2SaveLoadRecord *record);
int tk2_v1_wmsave_owner_set_record_timer_backlink(void *target, uint16_t link, int timer_index);

struct Tk2GlobalEffectsOps {
    void *user;
    int (*type14)(void *user, const Tk2Timer *timer);
    void (*enchantment_power)(void *user, int champion, int power);
    int (*increment_poisoned)(void *user, int champion);
    void (*add_poison)(void *user, int champion, int power, int value);
    int (*champion_alive)(void *user, int champion);
};
struct Tk2GlobalEffectsResult {
    int32_t ok, processed;
    int16_t light_sum;
    int32_t type71, enchantments, poisons, type14;
    int32_t handler_failed, poison_failed;
    int32_t type14_skipped;  // item timers met while no item-timer operation is given
    int32_t type14_passed_over;  // item timers whose record did not resolve
};
int tk2_v1_post_load_global_effects(const Tk2Timer *timers, size_t count, int champion_count,
                                    const Tk2GlobalEffectsOps *ops, Tk2GlobalEffectsResult *result);
// What the post-load routines are lent of a load record: its champions (in
// the save's byte order), its record database and, for the item timers,
// the save's dungeon holding the restored records (the item bonus reads
// them there) and graphics data. `error` becomes 1 on any refusal.
struct Tk2WmsaveOwnerContext {
    Tk2SaveLoadRecord *record;
    Tk2Dungeon *items;
    const Tk2GdatLoader *loader;
    int32_t error;
    int32_t database;     // the database of the item timer being handled
    int32_t passed_over;  // item timers passed over, and the first one's index
    int32_t first_passed_over;
};
// Champion i (below the count) lives while its word at offset 54 is not 0.
int tk2_v1_wmsave_owner_hero_alive(void *context, int champion);
// Champion i's word at offset 259 (enchantment power) gains `power`.
void tk2_v1_wmsave_owner_add_ench_power(void *context, int champion, int power);
// Champion i's byte at offset 31 (times poisoned) goes up by 1; the new count.
int tk2_v1_wmsave_owner_increment_poisoned(void *context, int champion);
// Champion i's word at offset 72 (poison) gains `power`.
void tk2_v1_wmsave_owner_add_poison(void *context, int champion, int power, int count);
// One item timer (type 14) at load: its item (record 0 of the database and
// cell its square word's low 10 bits give) takes the type of payload word
// 0 for one bonus pass of the actor's champion (final argument 3), then
// its record is as before. 0 (the save is refused) only for a timer that
// cannot be: a database above 15 or a champion beyond the party. An item
// whose record does not resolve, or whose bonus cannot be read, is passed
// over and counted; 1.
int tk2_v1_wmsave_owner_process_timer_0e(void *context, const Tk2Timer *timer);
// The item timer's record operations.
uint8_t *tk2_v1_wmsave_owner_timer_record(void *context, uint16_t link);
uint8_t *tk2_v1_wmsave_owner_timer_alloc(void *context, uint32_t size);
void tk2_v1_wmsave_owner_timer_dealloc(void *context, uint8_t *block);
void tk2_v1_wmsave_owner_timer_set_itemtype(void *context, uint16_t link, int type);
void tk2_v1_wmsave_owner_timer_process_item_bonus(void *context, int champion, uint16_t link, int slot, int mode);
void tk2_v1_wmsave_owner_timer_copy(uint8_t *destination, const uint8_t *source, uint32_t length);
// The record size of a database of the record's database; 0 above 15.
uint32_t tk2_v1_wmsave_owner_timer_item_size(void *context, int database);

// The effects of a restored record's timers on its champions (enchantment
// power, poison), then, with a record database, the dungeon its items are
// read from and graphics data, each champion's load from its possessions
// (flag 0x1000 of its flag word set). With both, the item timers act too
// (`tk2_v1_wmsave_owner_process_timer_0e`). A possession that names no
// record (0xFFFE among them) or cannot be weighed fails the step. 1, or 0
// with the champions as they were; `result` (optional) takes what the
// timers did.
int tk2_v1_wmsave_game_load_owner_apply_post_load_global_effects(Tk2SaveLoadRecord *record, Tk2Dungeon *items,
                                                                 const Tk2GdatLoader *loader,
                                                                 Tk2GlobalEffectsResult *result);
