// Title C's creature AI helpers kept beside the live runtime: the
// four-entry cache and the prioritised list of the creature's xacts, and
// classifiers that report which branch of an original AI routine applies
// (with its derived values) without carrying it out. Each fills the
// optional result record of the creature routines (first word: ran;
// second: missing input) and its values in the order given below.
#pragma once
#include <cstdint>

#include "tk2_unwired_creature_sight.h"

// Four entries; an entry whose key is 0 is free.
struct Tk2XactCache {
    struct Entry {
        uint32_t key;
        uint8_t tag;
        int8_t count;
    } entries[4];
};
// Clears the cache first when *reset is set (and clears *reset). The index
// of the entry holding (key, tag), else of the lowest free entry, which now
// holds them; with all four in use and none matching 0, and *index -1.
// Values: index, 1 when the entry is new.
int tk2_v1_wmproject_14cd_10d2(Tk2XactCache *cache, int32_t *reset, uint32_t key, uint8_t tag,
                               int32_t *index, Tk2CreatureEcho *result);

struct Tk2PriorityEntry {
    int8_t priority;  // at most 127
    uint8_t id[2];
    uint8_t flags[2];
    uint16_t words[2];
    uint8_t payload[8];
};
struct Tk2PriorityCandidate {
    int8_t byte;         // the record's own priority byte
    int16_t bonus;
    int32_t map, party_map;
    uint8_t id[2];
    uint8_t flags[2];    // bit 6 of flags[0]: no lowering on another map
    uint8_t flag_mask;   // applied to both flag bytes
    uint16_t words[2];
    uint8_t payload[8];
};
inline constexpr int TK2_PRIORITY_LIST_MAX = 16;
// Appends the candidate to `list` at *count (growing it) when the count is
// below `limit` and below 16 and its priority is not negative; 1 when
// appended. Values: the priority before capping, 1 when appended.
int tk2_v1_wmproject_14cd_0f3c(Tk2PriorityEntry list[TK2_PRIORITY_LIST_MAX], int32_t *count,
                               int32_t limit, const Tk2PriorityCandidate *candidate,
                               Tk2CreatureEcho *result);

// The classifiers' result record: the classified flag and up to twelve
// values in each classifier's order.
struct Tk2BranchReport {
    uint32_t classified;
    int32_t values[12];
};

// Valid for 63 <= n <= 98. Values: n, n - 63, 254. Returns the validity.
int tk2_v1_wmproject_proceed_xact_classify(int n, Tk2BranchReport *report);
// n = min(count, limit). Values: n, the sum of the first n words, the
// scale (1 + the halvings that bring the sum below 512).
int tk2_v1_wmproject_2c1d_09d9_compute(const uint16_t *words, int count, int limit,
                                       Tk2BranchReport *report);
// Over n 22-byte entries: every entry with a positive signed byte 0 gets
// min(byte 0 / 2, bound - 2) (or the lower callback's answer for that
// value); then every entry with bit 7 of byte 0 set is removed and the
// later ones moved down (the move callback, else a plain move). Writes
// the new count. Values: old count, removed, new count.
struct Tk2ExpiryOps {
    int (*lower)(void *user, int value, int bound);  // optional
    void (*move)(void *user, uint8_t *to, const uint8_t *from);  // optional; 22 bytes
};
int tk2_v1_wmproject_0457_classify(uint8_t *table, int32_t *count, int bound,
                                   const Tk2ExpiryOps *ops, void *user, Tk2BranchReport *report);
// Branches of the next-step rule over 7-byte rows.
enum Tk2NextStepBranch : int32_t {
    TK2_NEXT_STEP_END = 0,
    TK2_NEXT_STEP_MOVE = 1,
    TK2_NEXT_STEP_JUMP = 2,
};
// Row c + b of `rows` (its byte 1, or 2 when a is not -2) gives t.
// Values: t, branch, the next index (-1 at the end), step.
int tk2_v1_wmproject_08f5_classify(int c, int b, int a, const uint8_t *rows, int row_count,
                                   Tk2BranchReport *report);
// The command-entry selection over 6-byte entries (a 16-bit mask first; a
// mask of 0 ends the table).
struct Tk2CommandSelectInput {
    uint16_t command;        // the AI record's current command word
    int32_t current_index;   // the record's current command index
    int32_t a, b, c;
    int32_t byte18;          // the record's byte 18 (-1: none)
    const uint16_t *third;   // optional third record's word
    const uint8_t *data;     // optional data table (4 bytes per index)
    int32_t data_index;
    const uint8_t *entries;  // 6-byte entries
    int32_t entry_count;
    int (*answer)(void *user);                 // optional; t
    int (*special)(void *user, int mask);      // optional; accepts a special mask
    void (*sound)(void *user, int value);      // optional
};
enum Tk2CommandChoice : int32_t {
    TK2_COMMAND_EXACT = 1,
    TK2_COMMAND_SPECIAL = 2,
    TK2_COMMAND_ALL_BITS = 3,
    TK2_COMMAND_SHARING = 4,
    TK2_COMMAND_LAST = 5,
};
// Values: chosen index, whether it differs from the current index, the
// mask u, how it was chosen (Tk2CommandChoice), the sound value.
int tk2_v1_wmproject_0067_classify(const Tk2CommandSelectInput *in, void *user,
                                   Tk2BranchReport *report);
enum Tk2AiWordBranch : int32_t {
    TK2_AI_WORD_FIXED = 0,
    TK2_AI_WORD_RELEASE = 1,
    TK2_AI_WORD_DUE = 2,
};
// Values: branch, new word (as given when fixed), g, h.
int tk2_v1_wmproject_ai_13e4_0806_classify(int a, uint16_t b, int c, int e,
                                           int (*answer)(void *user, int a, int c),
                                           void (*release)(void *user, int a), void *user,
                                           Tk2BranchReport *report);

// Skip flag set: value 0 = 1 (skipped). Otherwise the record's words at
// bytes 10, 14, 16, 12 and 18 in values 1-5; without a record 0 (missing).
int tk2_v1_wmproject_13e4_01a3_classify(int skip, const uint8_t *record, Tk2BranchReport *report);
// Values: bytes 18 and 19, byte 18 != 255, and that while a != b.
int tk2_v1_wmproject_14cd_062e_classify(const uint8_t *record, int a, int b, Tk2BranchReport *report);
// Values: a, b.
int tk2_v1_wmproject_14cd_18cc_classify(int a, int b, Tk2BranchReport *report);
// Values: match (bit 6 set and b == c), value, group, bit 6.
int tk2_v1_wmproject_14cd_1316_classify(uint8_t a, int b, int c, Tk2BranchReport *report);
// Values: |v| as a byte, bit 7 of v, entries, entries whose group is |v|.
int tk2_v1_wmproject_14cd_18f2_classify(int8_t v, const uint8_t *table, int max_entries,
                                        Tk2BranchReport *report);
// With the flag set: values a, b (returns 1); else 0.
int tk2_v1_wmproject_14cd_19a4_classify(int flag, int a, int b, Tk2BranchReport *report);
int tk2_v1_wmproject_14cd_1a3c_classify(int flag, int a, int b, Tk2BranchReport *report);
int tk2_v1_wmproject_14cd_1a5a_classify(int flag, int a, int b, Tk2BranchReport *report);
int tk2_v1_wmproject_14cd_1b74_classify(int flag, int a, int b, Tk2BranchReport *report);
int tk2_v1_wmproject_14cd_1b90_classify(int flag, int a, int b, Tk2BranchReport *report);
// Values: a and b as signed bytes, then the pair (2, 1), (4, 3) or the
// code 15, 16 or 21.
int tk2_v1_wmproject_14cd_1c27_classify(int a, int b, Tk2BranchReport *report);
int tk2_v1_wmproject_14cd_1c45_classify(int a, int b, Tk2BranchReport *report);
int tk2_v1_wmproject_14cd_1e36_classify(int a, int b, Tk2BranchReport *report);
int tk2_v1_wmproject_14cd_1e52_classify(int a, int b, Tk2BranchReport *report);
int tk2_v1_wmproject_14cd_1f8b_classify(int a, int b, Tk2BranchReport *report);
// Values: b == 13 (or 5), c or -1, a, the code 5 (or 18).
int tk2_v1_wmproject_14cd_1c63_classify(int a, int b, int c, Tk2BranchReport *report);
int tk2_v1_wmproject_14cd_1d42_classify(int a, int b, int c, Tk2BranchReport *report);
// Values: flag byte 0, x equal, y equal, map equal, branch (0 all equal,
// else 6), value 0.
int tk2_v1_wmproject_14cd_1c8d_classify(uint8_t flag, uint16_t square, int x, int y, int map,
                                        Tk2BranchReport *report);
// Values: the packed square word, a.
int tk2_v1_wmproject_14cd_1fa7_classify(int x, int y, int map, int a, Tk2BranchReport *report);
// Values: c = a & 31, c <= 16, c (or -1 above 16).
int tk2_v1_wmproject_14cd_0f0a_classify(int a, Tk2BranchReport *report);
// Value: 1 + the consecutive 4-byte entries from b whose byte 1 is above 15.
int tk2_v1_wmproject_4ea8_classify(const uint8_t *frames, int count, int b, Tk2BranchReport *report);
// With the flag set and a record: values bytes 18, 19, 19.
int tk2_v1_wmproject_decide_next_xact_classify(int flag, const uint8_t *record, Tk2BranchReport *report);
// Values: a & 0xE03F == 0x8001; otherwise c, a & 0xFC0, and for c > 0
// whether (b + (a & 0xFC0)) mod c is 0.
int tk2_v1_wmproject_ai_13e4_071b_classify(int a, int b, int c, Tk2BranchReport *report);
