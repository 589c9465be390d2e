// The saved dungeon an rqzwin save may carry after its five body sections:
// the whole dungeon as the game left it, big-endian, with a closing 16-bit
// sum. Parsed and checked here; a save without an extended prefix (the
// legacy layout) has its tail converted into the little-endian layout the
// dungeon loader reads, so a resumed game plays the saved dungeon, and the
// body's pose, item16 records and timers are checked against it.
//
// Results: 0 and the negative codes each function lists.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"

enum : int {
    RQZWIN_TAIL_HEADER_SIZE = 44,
    RQZWIN_TAIL_MAPS_MAX = 64,
    RQZWIN_TAIL_EXTRA_MAX = 1000000,
};

struct RqzV1RqzwinTailPrefix {
    uint8_t ok;
    uint16_t word0;
    uint16_t map_data_size;
    uint8_t map_count;
    uint16_t text_words;
    uint16_t first_thing_count;
    uint16_t thing_counts[16];
    uint8_t width_minus_1[RQZWIN_TAIL_MAPS_MAX];
    uint32_t total_columns;
    uint8_t extended_text;  // flag bit 3: four-byte text entries and an extra block
    uint32_t extra_count;
    uint32_t descriptors_offset;  // 44
    uint32_t column_table_offset;
    uint32_t first_things_offset;
    uint32_t text_offset;
    uint32_t extra_offset;
    uint32_t extra_data_offset;
    uint32_t end;
};

struct RqzV1RqzwinTailDatabase {
    int32_t number;
    uint32_t count;
    uint32_t record_size;
    uint32_t offset;
    uint32_t byte_size;
};

struct RqzV1RqzwinTailDatabases {
    uint8_t ok;
    uint8_t parameter_a;
    uint8_t parameter_b;
    uint8_t db3_wide;     // B bit 0x80
    uint8_t a_below_66;
    uint8_t c_given;
    uint32_t start;
    RqzV1RqzwinTailDatabase db[16];
    uint32_t total_bytes;
    uint32_t end;
    uint32_t map_data_size;  // C
    uint32_t map_data_end;
    uint16_t computed_checksum;
    uint16_t stored_checksum;
};

struct RqzV1RqzwinTailIdentity {
    uint8_t present;
    uint32_t source_length;
    uint64_t hash;
    uint16_t stored_checksum;
    uint8_t map_count;
    uint8_t zero;
    uint32_t thing_count_sum;
};

struct RqzV1RqzwinTailCandidate;  // owns the converted dungeon and a copy of the tail

struct RqzV1RqzwinLegacyResume {
    uint8_t present;
    RqzV1RqzwinTailIdentity identity;
    uint32_t tail_hash;  // FNV-1a 32
    uint32_t game_clock;
    uint16_t map_index, map_x, map_y, direction;
    uint16_t leader_hand_object;
    uint16_t word10;
    uint16_t champion_count;
    int32_t item16_count;
    uint16_t timer_capacity;
    uint16_t timers_in_use;
    uint16_t word13, word24;
    int32_t timer_record_size;
    uint32_t timer_copy_length, timer_copy_hash;
    uint32_t queue_copy_length, queue_copy_hash;
};

// -1 null; -2 shorter than 44 or a part beyond the end; -3 map count 0 or
// above 64; -4 more than 65,535 columns; -8 an extra count above 1,000,000.
int rqz_v1_rqzwin_dungeon_tail_parse_prefix(const uint8_t *tail, size_t length, uint8_t flags_b,
                                            RqzV1RqzwinTailPrefix *out);
// -1 null; -5 the prefix is not ok or lies beyond the tail; -2 a database
// or the map data beyond the end, or no room for the checksum; -6 bytes
// after the checksum; -7 checksum mismatch.
int rqz_v1_rqzwin_dungeon_tail_parse_databases(const uint8_t *tail, size_t length,
                                               const RqzV1RqzwinTailPrefix *prefix, uint8_t a, uint8_t b,
                                               uint32_t c, RqzV1RqzwinTailDatabases *out);
// 1 when the last two bytes (big-endian) are the 16-bit sum of the others;
// 0 otherwise; -1 for no tail or fewer than two bytes.
int rqz_v1_rqzwin_dungeon_tail_validate_checksum(const uint8_t *tail, size_t length, uint16_t *computed,
                                                 uint16_t *stored);
// One database of a converted copy swapped in place by the legacy rules;
// 1 or 0 (a record too small for its fields, a wrong size, a bad type).
int rqz_v1_rqzwin_dungeon_tail_swap_legacy_database(uint8_t *copy, size_t copy_size,
                                                    const RqzV1RqzwinTailDatabase *entry);
// 0; -2 no memory; -6 a precondition or the conversion failed (the
// dungeon record zeroed).
int rqz_v1_rqzwin_dungeon_tail_load_legacy_source_dungeon(const uint8_t *tail, size_t length,
                                                          const RqzV1RqzwinTailPrefix *prefix,
                                                          const RqzV1RqzwinTailDatabases *databases,
                                                          RqzV1Dungeon *out);

// 0 with a new candidate; -1 null; -2 no memory; the parse or load code.
int rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(const uint8_t *tail, size_t length,
                                                        RqzV1RqzwinTailCandidate **out);
const RqzV1Dungeon *rqz_v1_rqzwin_dungeon_tail_candidate_dungeon(const RqzV1RqzwinTailCandidate *c);
const RqzV1RqzwinTailPrefix *rqz_v1_rqzwin_dungeon_tail_candidate_prefix(const RqzV1RqzwinTailCandidate *c);
const RqzV1RqzwinTailDatabases *rqz_v1_rqzwin_dungeon_tail_candidate_databases(const RqzV1RqzwinTailCandidate *c);
// Moves the converted dungeon into `out` (the candidate keeps none); 1, or 0
// when it holds no loaded dungeon.
int rqz_v1_rqzwin_dungeon_tail_take_legacy_candidate_dungeon(RqzV1RqzwinTailCandidate *c, RqzV1Dungeon *out);
int rqz_v1_rqzwin_dungeon_tail_candidate_identity(const RqzV1RqzwinTailCandidate *c,
                                                  RqzV1RqzwinTailIdentity *out);
// The identity packed into one word: (map count << 16) | checksum, with
// the thing-count sum in the high half.
uint64_t rqz_v1_rqzwin_dungeon_tail_identity_word(const RqzV1RqzwinTailIdentity *identity);
int rqz_v1_rqzwin_dungeon_tail_candidate_matches_source_tail(const RqzV1RqzwinTailCandidate *c,
                                                             const uint8_t *tail, size_t length);
// 0; -1 null; -6 a pose outside the dungeon or an item16 word that names
// no group.
int rqz_v1_rqzwin_dungeon_tail_candidate_validate_resume_shape(const RqzV1RqzwinTailCandidate *c, int map, int x,
                                                               int y, int direction, const uint16_t *item16,
                                                               int count);
// 0 or -6: the body's timers and queue against themselves; a queue that
// names one timer twice is refused.
int rqz_v1_rqzwin_dungeon_tail_candidate_validate_resume_timers(const RqzV1RqzwinTailCandidate *c,
                                                                const RqzV1RqzwinBody *body);
// 0; -1 null; -6 any check.
int rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume(const RqzV1RqzwinTailCandidate *c,
                                                     const RqzV1RqzwinBody *body, const uint8_t *tail,
                                                     size_t length, RqzV1RqzwinLegacyResume *out);
void rqz_v1_rqzwin_dungeon_tail_discard_legacy_candidate(RqzV1RqzwinTailCandidate *c);

// --- The same steps from a file, as a transaction and a commit plan -----------------
// Offered to a loader that wants to check, between preparing a legacy
// resume and committing it, that nothing changed the current dungeon or
// the candidate in between.

struct RqzV1RqzwinLegacyTransaction {
    RqzV1RqzwinTailCandidate *candidate;  // owned
    RqzV1RqzwinLegacyResume resume;
};

struct RqzV1RqzwinLegacyCommitPlan {
    RqzV1RqzwinLegacyTransaction *transaction;  // owned
    const RqzV1Dungeon *current;
    int32_t current_level;
    const uint8_t *current_data;
    int32_t current_size;
    uint64_t current_hash;
    uint64_t current_signature;
    const uint8_t *candidate_data;
    int32_t candidate_size;
    uint64_t candidate_hash;
    uint64_t candidate_signature;
};

// Reads a save file (a limit of 0 means 4 MiB): 0 with a candidate and its
// legacy resume; -1 bad arguments; -9 cannot open; -4 no memory; -2 a read
// error or a size of 0 or above the limit; -6 an extended file, a body
// that does not verify, a remainder that is a pool or empty, or a later
// check.
int rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume_file(const char *path, size_t limit,
                                                          RqzV1RqzwinTailCandidate **candidate,
                                                          RqzV1RqzwinLegacyResume *resume);
// The file's codes, -4, or -6 when the candidate's identity is not the one
// the resume recorded.
int rqz_v1_rqzwin_dungeon_tail_begin_legacy_resume_transaction_file(const char *path, size_t limit,
                                                                    RqzV1RqzwinLegacyTransaction **out);
const RqzV1RqzwinLegacyResume *rqz_v1_rqzwin_dungeon_tail_legacy_resume_transaction_prepare(
    const RqzV1RqzwinLegacyTransaction *transaction);
const RqzV1RqzwinTailCandidate *rqz_v1_rqzwin_dungeon_tail_legacy_resume_transaction_dungeon(
    const RqzV1RqzwinLegacyTransaction *transaction);
// 1 and the identity when the candidate still has the recorded one.
int rqz_v1_rqzwin_dungeon_tail_legacy_resume_transaction_identity(const RqzV1RqzwinLegacyTransaction *transaction,
                                                                  RqzV1RqzwinTailIdentity *out);
void rqz_v1_rqzwin_dungeon_tail_discard_legacy_resume_transaction(RqzV1RqzwinLegacyTransaction *transaction);

int rqz_v1_rqzwin_dungeon_tail_begin_legacy_resume_commit_plan_file(const char *path, size_t limit,
                                                                    RqzV1RqzwinLegacyCommitPlan **out);
const RqzV1RqzwinLegacyTransaction *rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_prepare(
    const RqzV1RqzwinLegacyCommitPlan *plan);
const RqzV1RqzwinTailCandidate *rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_dungeon(
    const RqzV1RqzwinLegacyCommitPlan *plan);
int rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_identity(const RqzV1RqzwinLegacyCommitPlan *plan,
                                                                  RqzV1RqzwinTailIdentity *out);
// 1 while the current dungeon and level are the objects and values the
// plan recorded (shape and data unchanged).
int rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_owner_unchanged(const RqzV1RqzwinLegacyCommitPlan *plan);
// The owner unchanged, the identity holding and the candidate unchanged.
int rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_preconditions_hold(const RqzV1RqzwinLegacyCommitPlan *plan);
void rqz_v1_rqzwin_dungeon_tail_discard_legacy_resume_commit_plan(RqzV1RqzwinLegacyCommitPlan **plan);
// FNV-1a 64 over a dungeon record's shape fields in a fixed order.
uint64_t rqz_v1_rqzwin_dungeon_tail_shape_signature(const RqzV1Dungeon *dungeon);

// FNV-1a 64 as this module compares tails (only within one run).
uint64_t rqz_v1_rqzwin_dungeon_tail_hash64(const uint8_t *bytes, size_t size);
const char *rqz_v1_rqzwin_dungeon_tail_source_evidence();
