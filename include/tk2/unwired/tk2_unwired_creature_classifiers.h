// Title C's creature AI helpers kept beside the live runtime: the
// four-entry cache and the prioritised list of the creature's xacts, and
// classifiers that report which branch of an original AI routine applies
// (with its derived values) without carrying it out. Each fills the
// optional result record of the creature routines (first word: ran;
// second: missing input) and its values in the order given below.
#pragma once
#include <cstdint>

#include "tk2/unwired/tk2_unwired_creature_sight.h"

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

// Creature-record checks. Without a creature record: 0 (missing).
enum Tk2CreatureCheckBranch : int32_t {
    TK2_CHECK_EVALUATED = 0,
    TK2_CHECK_NO_FLAG = 1,    // 19c2 without its first flag
    TK2_CHECK_NO_WORD = 2,    // 1bac with a flag word of 0
};
// Values: branch, signed byte 5 <= 0, the second flag, then with the
// second flag the sign flag, the value (negated when the sign flag is set)
// and the extra value (each -1 without it).
int tk2_v1_wmproject_14cd_19c2_classify(const uint8_t *creature, int first, int second, int sign,
                                        int16_t value, int extra, Tk2BranchReport *report);
// Values: branch, bit 3 of c, signed byte 5 <= 0 (-1 with bit 3 clear),
// then as 19c2 from the second flag on.
int tk2_v1_wmproject_14cd_1bac_classify(const uint8_t *creature, uint16_t c, int second, int sign,
                                        int16_t value, int extra, Tk2BranchReport *report);
// With byte 7 of the record set: values 0, the entries of the 14-byte
// table, the group-g entries whose value word is not -1; else value 1.
int tk2_v1_wmproject_14cd_1a78_classify(const uint8_t *record, const uint8_t *table, int max_entries,
                                        int g, Tk2BranchReport *report);
// The record the lookup gives for key 0xFFFF. Values: found; then its kind
// (bits 2-5 of byte 3); for kind 9 the word at byte 6 of the record that
// `record_of` gives for its link (bytes 2-3), or -1, the byte a and 7.
// Without the lookup 0.
int tk2_v1_wmproject_14cd_1cec_classify(int a, const uint8_t *(*lookup)(void *user, int key, int *size),
                                        const uint8_t *(*record_of)(void *user, uint16_t link, int *size),
                                        void *user, Tk2BranchReport *report);
// Walks of a 14-byte entry table for group g. An entry whose value word is
// -1 or whose state word is above 1 needs only the test; any other needs
// the first callback (1d6c only; optional) not to answer -2 and then the
// test. The action (optional) gets each accepted entry, a copy of it (its
// word at byte 8 cleared when the flag byte is set), g, 0 and 0xFFFF.
struct Tk2EntryWalkOps {
    int (*first)(void *user, const uint8_t *entry);
    int (*test)(void *user, const uint8_t *entry);  // required
    void (*action)(void *user, const uint8_t *entry, const uint8_t *copy, int g, int zero, int none);
};
// Values: entries, group-g entries, accepted entries.
int tk2_v1_wmproject_14cd_1d6c_classify(const uint8_t *table, int max_entries, int g, uint8_t flag,
                                        const Tk2EntryWalkOps *ops, void *user, Tk2BranchReport *report);
// The same walk without the first callback.
int tk2_v1_wmproject_14cd_1eec_classify(const uint8_t *table, int max_entries, int g, uint8_t flag,
                                        const Tk2EntryWalkOps *ops, void *user, Tk2BranchReport *report);
// A map's style: the word of the map descriptors at map × 16 + 14, its
// bits 4-7 s, and the graphics-data word for s.
struct Tk2MapStyleOps {
    int (*map_word)(void *user, int at);
    int (*graphics_word)(void *user, int category, int index, int type, int entry);
    int (*answer)(void *user, int value);  // 1e6e's third callback
};
// Values: the map word, s, the graphics-data word (category 8, index s,
// type 11, entry 101), its bit 5, the inverse.
int tk2_v1_wmproject_3dc4c_classify(int a, const Tk2MapStyleOps *ops, void *user, Tk2BranchReport *report);
enum Tk2StyleBranch : int32_t {
    TK2_STYLE_BLOCKED = 0,
    TK2_STYLE_FLAG_TEST = 1,  // the answer for s, bits 0-4
    TK2_STYLE_BIT7 = 2,
    TK2_STYLE_PLAIN_TEST = 3, // the answer for 1, bits 0-5
};
// Values: branch, the map word, s, the graphics-data word, the answer and
// whether its bits are clear (both -1 where not asked).
int tk2_v1_wmproject_14cd_1e6e_classify(int b, uint8_t flag, int c, const Tk2MapStyleOps *ops,
                                        void *user, Tk2BranchReport *report);
enum Tk2RowLookupBranch : int32_t {
    TK2_ROW_SKIPPED = 0,
    TK2_ROW_NO_COUNT = 1,
    TK2_ROW_NO_VALUE = 2,
    TK2_ROW_NO_RECORD = 3,
    TK2_ROW_UNSET = 4,   // byte 18 of 255
    TK2_ROW_READ = 5,
};
// Values: branch, bytes 18 and 19 of the record, bytes 5 and 6 of row
// (byte 19) of the 7-byte rows the callback gives for byte 18 (-1 where
// not read). 0 when that row does not exist.
int tk2_v1_wmproject_14cd_0389_classify(int flag, int count, int a, const uint8_t *record,
                                        const uint8_t *(*rows_of)(void *user, int which, int *rows),
                                        void *user, Tk2BranchReport *report);
// A walk of 7-byte entries (byte 6 non-zero on all but the last; byte 0
// the kind, byte 1 a signed value, bytes 2-5 the payload) up to the entry
// of kind a.
struct Tk2KindWalkInput {
    const uint8_t *entries;
    int32_t max_entries;
    int32_t a, b;       // the wanted kind and its column
    int32_t skip;       // skip every entry of another kind
    int32_t value;      // the column of an entry with a value
    const uint8_t *rows;  // the caller's 7-byte rows
    int32_t row_count;
    int (*test)(void *user, int magnitude);  // optional: skips an entry by its value
    void (*call)(void *user, int byte5, int byte6, int kind, uint32_t payload);  // optional
};
// Values: entries walked, skipped, kept, whether the table ended before an
// entry of kind a. A row past the caller's table is passed as -1, -1.
int tk2_v1_wmproject_0550_classify(const Tk2KindWalkInput *in, void *user, Tk2BranchReport *report);
// For a record of at least 18 bytes. Values: s twice, the word at byte 4,
// bytes 7 and 8, the word at byte 10, byte 17, (s & 0x7FFF) × 2 (0 when s
// is not above 0).
int tk2_v1_wmproject_0276_classify(const uint8_t *record, int size, int (*answer)(void *user, int byte6),
                                   void *user, Tk2BranchReport *report);
struct Tk2CleanupOps {
    int (*first)(void *user, int index);   // required: r
    int (*second)(void *user, int r);      // optional: s
    void (*cleanup)(void *user, int value);  // optional
};
// For entry b of a table of 4-byte entries. Values: r's low byte, the
// branch (17, or 255 when left), whether a cleanup ran, its value (-1
// none), the bit-0 flag, the left flag.
int tk2_v1_wmproject_0684_classify(const uint8_t *table, int count, int b, const Tk2CleanupOps *ops,
                                   void *user, Tk2BranchReport *report);
// For index a (-1: the callback's answer for byte 4 of the record, 1 and
// the table). Values: the index, whether its table byte is set.
int tk2_v1_wmproject_select_creature_37fc_classify(
    int a, const uint8_t *record, const uint8_t *table, int count,
    int (*answer)(void *user, int byte4, int one, const uint8_t *table), void *user, Tk2BranchReport *report);
// Values: bit 6 of f, the strategy (a with bit 6, else 4 with bit 5 or 5),
// whether the flag is 0, then without bit 6 the value and, when it is 0,
// whether bit 5 is clear and the second flag (-1 where not reported).
int tk2_v1_wmproject_14cd_09e2_classify(int f, int a, int flag, int value, int second,
                                        Tk2BranchReport *report);
enum Tk2FrameBranch : int32_t {
    TK2_FRAME_START = 0,
    TK2_FRAME_STEP = 1,
    TK2_FRAME_STAY = 2,
};
// Frame a of sequence b over 4-byte frames. Values: branch, the frame, the
// step (-1 at the start), bits 4-7 of byte 1 of entry (frame + b), whether
// that byte is above 15. 0 when an entry lies outside the table.
int tk2_v1_wmproject_50cb_classify(int a, int b, const uint8_t *frames, int count, Tk2BranchReport *report);
// Values: flag 0, bit 4 of a, b, c, d = 34, the act branch, and with it and
// d = 34 whether c is -1 (else -1).
int tk2_v1_wmproject_13e4_0982_classify(int flag, int a, int b, int c, int d, Tk2BranchReport *report);
// Values: a = -1, the flag, c = -1; then, when neither is -1, e = 19,
// f = 19, the attack branch (neither 19) and with it and the flag bit 4
// of g (-1 where not reported).
int tk2_v1_wmproject_ai_13e4_0360_classify(int a, int flag, int c, int e, int f, int g,
                                           Tk2BranchReport *report);
// Values: a, the value, the flag, c = -1, d = 34 and then e = -1 (-1 when
// d is not 34).
int tk2_v1_wmproject_prepare_local_creature_var_classify(int a, int value, int flag, int c, int d, int e,
                                                         Tk2BranchReport *report);
enum Tk2UnprepareBranch : int32_t {
    TK2_UNPREPARE_KEEP = 0,
    TK2_UNPREPARE_RELEASE = 1,
};
// Values: a non-zero, the branch.
int tk2_v1_wmproject_unprepare_local_creature_var_classify(int a, Tk2BranchReport *report);
