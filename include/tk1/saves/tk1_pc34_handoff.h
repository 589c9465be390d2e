// The hand-off of a title A PC 3.4 save into the world: the record the
// parser fills part by part, and the conversion of the save's pending events
// into the world's timeline.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/core/gk_fnv.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/world/tk1_timeline.h"

struct Tk1World;
struct Tk1DungeonThings;

enum : int {
    TK1_PC34_HANDOFF_OK = 0,
    TK1_PC34_HANDOFF_ARGUMENT = -1,
    TK1_PC34_HANDOFF_NOT_PC34 = -2,
    TK1_PC34_HANDOFF_IMPORT = -3,
    TK1_PC34_HANDOFF_FILE = -4,
};
enum : int {
    TK1_PC34_HANDOFF_EVENT_SLOTS = 512,
    TK1_PC34_HANDOFF_GROUP_SLOTS = 128,
    TK1_PC34_HANDOFF_GROUP_VALUES = 15,
    TK1_PC34_HANDOFF_EVENTS_BYTES = 5120,
    TK1_PC34_HANDOFF_TIMELINE_BYTES = 1024,
};

// One saved event as the event queue holds it.
struct Tk1Pc34HandoffEvent {
    uint32_t time_map;  // fire time in bits 0-23, map in bits 24-31
    uint8_t type;
    uint8_t priority;
    uint8_t b0, b1;     // location bytes
    uint8_t c0, c1;     // the C word, low byte first
};

struct Tk1OriginalPc34Handoff {
    Tk1OriginalSaveClassification classification;
    int32_t status;  // -8 before parsing, 0, -5 shape, -6 checksum
    int32_t stage;   // last world-load stage reached, 1-12
    int32_t read_from_backup;
    int32_t backup_restored;
    uint16_t expected_checksums[5];
    uint16_t computed_checksums[5];
    uint32_t part_sizes[5];
    uint32_t parts_read;
    uint32_t champion_slots;  // 4
    uint32_t champion_count;
    uint32_t champion_count_times4;
    int32_t party_count, party_map, party_x, party_y, party_direction, party_leader;
    uint32_t source_fingerprints[5];  // metadata, state, status, lifecycle, inventory
    uint32_t party_runtime_valid;
    int32_t party_runtime_count, party_runtime_leader;
    uint32_t party_runtime_fingerprints[3];
    uint32_t game_time;
    uint32_t groups_in_use;
    uint32_t group_capacity;
    uint32_t groups_decoded, groups_decoded_again, groups_zero;
    uint32_t groups_applied, groups_left_over, groups_linked, groups_unlinked;
    uint32_t timeline_count;  // events in the timeline
    uint32_t first_unused;    // the second event count
    uint32_t event_slots;
    uint32_t event_entries;
    uint32_t timeline_entries;
    uint32_t receipt_published;
    uint32_t events_bytes;
    uint32_t timeline_bytes;
    uint32_t events_fingerprint;
    uint32_t timeline_fingerprint;
    uint32_t world_timeline_count;
    uint32_t world_timeline_fingerprint;
    uint8_t raw_events[TK1_PC34_HANDOFF_EVENTS_BYTES];
    uint8_t raw_timeline[TK1_PC34_HANDOFF_TIMELINE_BYTES];
    uint32_t events_zero;
    // Membership diagnostics, -1 when unused.
    int32_t duplicate_first, duplicate_second, duplicate_value;
    int32_t bad_entry_position, bad_entry_value, bad_entry_empty;
    int32_t missing_index, missing_type;
    int32_t first_unused_in_use, first_unused_type;
    uint32_t portrait_bytes, portrait_offset, portrait_fingerprint;
    uint32_t group_part_offset, group_part_key, party_part_offset, party_part_key;
    uint32_t portrait_slots, portraits_copied;
    // The dungeon tail.
    uint32_t tail_present, tail_length;
    uint16_t tail_stored_sum, tail_computed_sum;
    uint32_t tail_sum_match, tail_map_count, tail_columns, tail_columns_valid;
    uint32_t tail_thing_squares, tail_column_fingerprint, tail_first_thing_count;
    uint32_t tail_first_thing_fingerprint, tail_text_words, tail_thing_bytes, tail_map_bytes;
    uint32_t tail_text_things, tail_fingerprint, tail_installed, tail_runtime_valid;
    uint32_t tail_runtime_fingerprints[3];
    // Party-info bytes 2, 0-1, 3, 86, 4-5, 6-7 and 8-9.
    int32_t party_info_values[7];
    int32_t groups[TK1_PC34_HANDOFF_GROUP_SLOTS][TK1_PC34_HANDOFF_GROUP_VALUES];
    Tk1Pc34HandoffEvent events[TK1_PC34_HANDOFF_EVENT_SLOTS];
    uint16_t timeline[TK1_PC34_HANDOFF_EVENT_SLOTS];
};

// The save-fingerprint hash: FNV-1a's start, with the three multipliers
// taken in turn so that a swapped pair of bytes changes it; values enter
// low byte first. A result of 0 or 1 reads 1, so that 0 always means a
// fingerprint that could not be taken.
struct Tk1SaveFingerprint {
    uint32_t h = 0x811C9DC5u;
    int turn = 0;
    void byte(uint8_t b) {
        static constexpr uint32_t kPrimes[3] = {GK_FNV32_PRIME, 1055306571u, 1345077009u};
        h = (h ^ b) * kPrimes[turn];
        turn = (turn + 1) % 3;
    }
    void bytes(const uint8_t *p, size_t n) {
        for (size_t i = 0; i < n; ++i) byte(p[i]);
    }
    void u16(uint32_t v) {
        byte((uint8_t)v);
        byte((uint8_t)(v >> 8));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) byte((uint8_t)(v >> (8 * i)));
    }
    static uint32_t finish(uint32_t raw) { return raw < 2 ? 1 : raw; }
    uint32_t done() const { return finish(h); }
};

// Cleared, status -8, every membership diagnostic -1.
void tk1_pc34_handoff_clear(Tk1OriginalPc34Handoff *handoff);

// "OK", "argument", "not-pc34", "import", "file"; "unknown" otherwise.
const char *tk1_v1_original_save_pc34_handoff_result_name(int code);
// A fixed text naming the load path followed; for diagnostics only.
const char *tk1_v1_original_save_pc34_handoff_source_evidence();

// --- Parsing -------------------------------------------------------------------

struct Tk1Party;
struct Tk1V1EventQueue;

enum : int { TK1_PC34_FILE_LIMIT = 1024 * 1024 };

// Where the parser puts what the hand-off record does not hold. Zero it
// before use; both blocks are optional and written only on success.
struct Tk1OriginalPc34HandoffTargets {
    Tk1Party *party;
    int32_t party_info_present;
    uint8_t party_info[TK1_PC34_PARTY_INFO_SIZE];
    Tk1Timeline *timeline;
    uint32_t game_id;
};

struct Tk1Champion;
// A present champion from its 319-byte saved record (no portrait), the
// identity the slot number.
void tk1_pc34_unpack_champion(const uint8_t *record, int slot, Tk1Champion *out);

// The five party fingerprints of a 1,404-byte party part (metadata, state,
// status, lifecycle, inventory) for the first `count` records: the
// save-fingerprint scheme, 0 or 1 stored as 1.
void tk1_pc34_party_fingerprints(const uint8_t *part, int count, int leader, uint32_t out[5]);

// Checks the save part by part into `out` (cleared first, always filled
// when given). 0, -1 no bytes or targets, -2 larger than 1 MiB or not a
// PC 3.4 save, -3 any part refused (the record's status says -5 or -6).
int tk1_v1_original_save_pc34_handoff_bytes(const uint8_t *bytes, size_t size,
                                            Tk1OriginalPc34HandoffTargets *targets,
                                            Tk1OriginalPc34Handoff *out);
int tk1_v1_original_save_pc34_handoff_file(const char *path, Tk1OriginalPc34HandoffTargets *targets,
                                           Tk1OriginalPc34Handoff *out);
// 0 with a buffer the caller frees (std::free), -1 missing arguments, -4
// when the file cannot be read whole or its size is not 1 byte to 1 MiB.
int read_original_pc34_file_bytes(const char *path, uint8_t **out, size_t *out_size);
// 0, or -5 with the membership diagnostics filled.
int validate_original_pc34_timeline_membership(Tk1OriginalPc34Handoff *handoff);
// Where the dungeon tail begins in the file, 0 when there is none.
size_t original_pc34_dungeon_tail_cursor(const uint8_t *bytes, size_t size);

// --- World load ----------------------------------------------------------------

// Builds the saved game on a scratch world that borrows `world`'s dungeon
// (or installs the save's own dungeon tail) and replaces `world` with it
// only when every stage succeeded; any failure leaves `world` untouched.
// The queue and record are optional outputs. 0 or a negative code above.
int tk1_v1_original_save_pc34_handoff_load_world_from_bytes(const uint8_t *bytes, size_t size,
                                                            Tk1World *world,
                                                            Tk1V1EventQueue *out_queue,
                                                            Tk1OriginalPc34Handoff *out);
int tk1_v1_original_save_pc34_handoff_load_world_from_file(const char *path, Tk1World *world,
                                                           Tk1V1EventQueue *out_queue,
                                                           Tk1OriginalPc34Handoff *out);
// Installs a dungeon held in memory (little-endian, trailing byte sum) as
// the world's own, freeing one it owned, with the bytes kept in the header,
// the identity word (length XOR the byte sum shifted left 16) and the
// dungeon as built. 0, -3 for a dungeon that does not load or names
// records it does not hold, -4 out of memory (the world then owns the new
// dungeon without its built copy).
int original_pc34_install_dungeon_tail(Tk1World *world, const uint8_t *tail, size_t length);
// Two stages of the load: the saved active groups into the world (the
// number applied, or -3), and the saved events as a title event queue.
int tk1_v1_original_save_pc34_handoff_apply_active_groups(Tk1OriginalPc34Handoff *handoff,
                                                          Tk1World *world);
int tk1_v1_original_save_pc34_handoff_apply_event_queue(const Tk1OriginalPc34Handoff *handoff,
                                                        Tk1V1EventQueue *out);

// --- Timeline ------------------------------------------------------------------

// The world timeline kind of a saved event type (1-79), -1 for none.
int32_t timeline_kind_from_original_pc34_event_type(int32_t type);

// Converts the record's saved events into `timeline` (cleared first at the
// game time) in firing order, creating the explosions and projectiles they
// stand for in the world's lists. 0, -1 for a missing record or timeline,
// -3 for any refusal (the timeline and lists may then hold a partial
// result, which the caller discards with its scratch world).
int materialize_original_pc34_timeline(const Tk1OriginalPc34Handoff *handoff, Tk1World *world,
                                       Tk1Timeline *timeline);

// One converter per event family: 0 with the event filled, or -3. `slot`
// is the event's index in the saved event array.
int materialize_original_pc34_door_animation_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_door_destruction_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_square_state_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_fakewall_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_explosion_event(const Tk1Pc34HandoffEvent *e, Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_remove_fluxcage_event(const Tk1Pc34HandoffEvent *e, Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_group_reaction_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_projectile_event(const Tk1Pc34HandoffEvent *e, int slot, Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_deferred_group_move_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_audible_group_move_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_generator_reenable_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w, Tk1TimelineEvent *out);
int materialize_original_pc34_light_event(const Tk1Pc34HandoffEvent *e, const Tk1World *w, Tk1TimelineEvent *out);

// Square queries on the world's dungeon.
uint16_t original_pc34_next_thing(const Tk1DungeonThings *things, uint16_t thing);
bool original_pc34_group_on_square(const Tk1World *world, int map, int x, int y, int *out_group);
bool original_pc34_explosion_event_slot_is_valid(const Tk1Pc34HandoffEvent *event,
                                                 const Tk1World *world, bool fluxcage,
                                                 int *out_index);

struct Tk1Pc34ProjectileEventPlan {
    int32_t valid;
    int32_t type;
    int32_t slot;
    int32_t projectile_index;
    int32_t associated_is_explosion;
    int32_t associated_low_byte;
    int32_t map, x, y, cell, direction;
    int32_t c1_high;  // C1 shifted right 4
    int32_t ignores_impacts;  // type 48
    int32_t kinetic_energy, attack;
    uint16_t associated_thing;
    uint16_t projectile_thing;  // the B word
    uint32_t record_fingerprint;
    uint32_t event_fingerprint;
};
// True when the event names a projectile whose raw and decoded records agree
// and point back at this event slot; fills the plan.
bool tk1_v1_original_save_pc34_handoff_projectile_event_plan(const Tk1Pc34HandoffEvent *event,
                                                             int slot,
                                                             const Tk1DungeonThings *things,
                                                             Tk1Pc34ProjectileEventPlan *out);

// What a replayed projectile's material record offers for the check below.
struct Tk1Pc34ProjectileReplayMaterial {
    int32_t valid;
    int32_t refusal;
    int32_t present;
    uint16_t projectile_thing;
    uint32_t fingerprint;
    uint32_t words[2];
};
// Nothing calls these two; they are kept for the receipts that will.
bool tk1_v1_original_save_pc34_projectile_replay_material_receipt_pc34(
    const Tk1Pc34ProjectileEventPlan *plan, const Tk1Pc34ProjectileReplayMaterial *material);
struct Tk1Pc34AltarRebirthPlan {
    int32_t valid;
    int16_t slot, champion, map, b0, b1, c0, c1;
    uint32_t fire_time;
};
bool tk1_v1_original_save_pc34_handoff_vi_altar_rebirth_event_plan(const Tk1Pc34HandoffEvent *event,
                                                                   int slot,
                                                                   Tk1Pc34AltarRebirthPlan *out);
