/*
 * Turns a whole game world into a flat byte snapshot, reads one back, and hashes the same bytes to
 * sum up a running world. Writing first reduces the dungeon to a list of differences from its
 * built baseline, then lays tagged sections in one fixed order. Reading fills a scratch copy of
 * the world, rebuilds the dungeon from the baseline plus those differences, checks explosion
 * ownership under the PC layout, and commits last, so a failed read leaves the world unchanged.
 * The hash shares the writer but keeps its scratch per thread and skips the delta block's unused
 * bytes.
 */
#include "tk1/world/tk1_world_snapshot.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "deps/deps_inflate.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/world/tk1_explosion_events.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_world.h"

namespace {

// Section tags and body lengths, in the order they are written.
enum : uint32_t {
    kTagHeader = 0x20000001,
    kTagFingerprint = 0x20000002,
    kTagParty = 0x20000010,
    kTagTimeline = 0x20000011,
    kTagPartyCombat = 0x20000012,
    kTagMagic = 0x20000013,
    kTagDelta = 0x20000014,
    kTagAi = 0x20000015,
    kTagProjectiles = 0x20000016,
    kTagExplosions = 0x20000017,
    kTagLifecycle = 0x20000018,
    kTagSensors = 0x20000019,
    kTagMisc = 0x2000001A,
    // In the byte stream this section sits between party combat and magic, not where its tag value
    // suggests. The reader expects one fixed sequence and never searches for a tag, so
    // write_sections and read_sections must be changed together.
    kTagChampionCombat = 0x2000001B,
    kTagCarryOver = 0x2000001C,
};
// Thirteen 32-bit words. A field added to the header array in write_sections changes this length,
// and read_sections picks the fields out by byte offset, so all three have to move together.
constexpr size_t kHeaderLength = 52;
constexpr size_t kPartyLength = 2928;
// Accepted only when reading; write_sections emits the long form every time.
constexpr size_t kShortPartyLength = 1056;
constexpr size_t kCombatResultLength = 56;
// One slot per champion: a 56-byte combat result plus a 4-byte damage word, so 4 * 60 = 240 bytes.
// Slot 2 starts at byte 120 and its damage word at byte 176.
constexpr size_t kChampionCombatLength = 4 * (kCombatResultLength + 4);
constexpr size_t kMagicLength = 84;
constexpr size_t kLifecycleLength = 872;
constexpr size_t kSensorLength = 228;
constexpr size_t kMiscLength = 64;
// Thirteen words take the first 52 bytes, which leaves 6,144 bytes for the two carry-over byte
// arrays copied after them.
constexpr size_t kCarryOverLength = 6196;
constexpr size_t kAiState = TK1_SNAPSHOT_AI_STATE_SIZE;
constexpr uint32_t kAiSlots = TK1_WORLD_CREATURE_AI_SLOTS;

// These sizes are part of the stored format. The reader compares each section's length with them,
// so a structure that grew unnoticed would make every earlier snapshot unreadable; the build stops
// here instead.
static_assert(kTk1TimelineSaveSize == 11272);
static_assert(kTk1ProjectileListSize == 6008);
static_assert(kTk1ExplosionListSize == 2312);
// A 4-byte count and 1,024 records of twelve 32-bit values: 4 + 1024 * 48 = 49,156.
static_assert(TK1_DUNGEON_DELTA_SIZE == 49156);
static_assert(TK1_SNAPSHOT_LAST_SECTION_SIZE == 8 + kCarryOverLength);
static_assert(8 + kMiscLength == 8 + 8 + 5 * 4 + 36);

// Bounds the count before it is used as a loop limit or a length. The header word, the AI section
// and the serialized size all take it from here, so they agree even if the world's own count is
// larger than its slot array.
uint32_t clamped_ai_count(const Tk1World &w) {
    return w.creature_ai_count < kAiSlots ? w.creature_ai_count : kAiSlots;
}

// ---------------------------------------------------------------------------
// Dungeon changes. One delta record (twelve 32-bit values: kind, values 0-6,
// value 8, the small value, values 10 and 11) per change:
//   kind 7  the record counts, always first: values 0-6 and value 8 hold the
//           16 per-type stored record counts two to a word (type 2i in the low
//           half), value 10 the first-thing table's entries, value 11 the map
//           count in its low half and the column count in its high half;
//   kind 8  square bytes of one map: value 0 the map, 1 the first square
//           (column order), 2 how many (1-16), values 3-6 the bytes;
//   kind 9  one stored thing record: value 0 the type, 1 the index, 2 its
//           size, values 3-6 its bytes;
//   kind 10 first-thing table entries: value 1 the first, 2 how many (1-8),
//           values 3-6 the entries as 16-bit words;
//   kind 11 column table entries: as kind 10.
// Payload bytes are packed little-endian, four to a value; unused ones are 0.
// The small value is never used (these kinds keep none of it).
//
// The active-group tables travel in the same block, after the dungeon's
// changes: a group's reaction reads its facings and its last move from them,
// so a world read back without them would not go on as the one written. They
// take no section of their own, so the snapshot keeps its sections and sizes.
//   kind 12 one active-group entry that is not all zero: value 0 the entry
//           (0-127), 1 its record's in-use word, 2 its record's group index,
//           3 the record's three bytes and spare byte (first in the low
//           byte), 4 the directions, second and third bytes and the slot
//           flag (directions in the low byte), 5 the slot table word;
//   kind 13 the direction memo, always written, last: values 0-2 its flag,
//           slot and tick.
// A snapshot written before these kinds existed has none of them; the tables
// then start cleared, as when groups are first activated.
enum : int32_t {
    kChangeCounts = 7,
    kChangeSquares = 8,
    kChangeRecord = 9,
    kChangeFirstThings = 10,
    kChangeColumns = 11,
    kChangeActiveGroup = 12,
    kChangeGroupMemo = 13,
};
constexpr int kPayload = 16;

// Appends records to a caller's delta. Running out of room is remembered in `overflow` instead of
// being returned, so the loops that write changes can stop early and build_delta makes one
// decision at the end.
struct DeltaWriter {
    Tk1DungeonDelta *delta;
    bool overflow = false;
    // Hands out the next free record, zeroed, or null when the delta is full. The clearing matters
    // when the hash reuses its delta without wiping it: values a kind does not set would otherwise
    // keep leftovers from an earlier tick and change the hash.
    Tk1DungeonDeltaRecord *next(int32_t kind) {
        if (delta->count >= (uint32_t)TK1_DUNGEON_DELTA_CAPACITY) {
            overflow = true;
            return nullptr;
        }
        Tk1DungeonDeltaRecord *r = &delta->records[delta->count++];
        std::memset(r, 0, sizeof *r);
        r->kind = kind;
        return r;
    }
    // `size` is the byte length of the data and may be at most kPayload, while `n` is the number
    // stored for the reader. For table entries they differ: eight 16-bit entries give n = 8 and
    // size = 16. A short last chunk is padded with zeros, so equal content always gives equal
    // records.
    void payload(int32_t kind, int32_t a, int32_t start, int32_t n, const uint8_t *bytes,
                 size_t size) {
        Tk1DungeonDeltaRecord *r = next(kind);
        if (!r) return;
        r->values[0] = a;
        r->values[1] = start;
        r->values[2] = n;
        uint8_t packed[kPayload] = {};
        std::memcpy(packed, bytes, size);
        for (int i = 0; i < 4; ++i) r->values[3 + i] = (int32_t)gk_le32(packed + 4 * i);
    }
};

void unpack_payload(const Tk1DungeonDeltaRecord &r, uint8_t out[kPayload]) {
    for (int i = 0; i < 4; ++i) gk_put_le32(out + 4 * i, (uint32_t)r.values[3 + i]);
}

bool has_dungeon(const Tk1World &w) { return w.dungeon_header && w.dungeon_things; }

// The per-type counts, table sizes and maps of a dungeon in one record.
void counts_record(const Tk1DungeonHeader &h, const Tk1DungeonThings &t,
                   Tk1DungeonDeltaRecord *r) {
    std::memset(r, 0, sizeof *r);
    r->kind = kChangeCounts;
    // The eighth pair goes to value8, because the seventh plain value is followed by the small
    // value, which these kinds leave unused.
    int32_t *pairs[8] = {&r->values[0], &r->values[1], &r->values[2], &r->values[3],
                         &r->values[4], &r->values[5], &r->values[6], &r->value8};
    // Example: thing_counts[2] = 5 and thing_counts[3] = 300 (0x12C) make values[1] = 0x012C0005.
    // Only the low 16 bits of each count are kept.
    for (int i = 0; i < 8; ++i)
        *pairs[i] = (int32_t)(((uint32_t)t.thing_counts[2 * i] & 0xFFFF) |
                              ((uint32_t)t.thing_counts[2 * i + 1] << 16));
    r->value10 = t.first_thing_count;
    r->value11 = (int32_t)(((uint32_t)h.map_count & 0xFFFF) | ((uint32_t)h.column_count << 16));
}

// Compares the numbers only. The caller has to check the record's kind itself, as rebuild_dungeon
// does before it calls this.
bool same_counts(const Tk1DungeonDeltaRecord &a, const Tk1DungeonDeltaRecord &b) {
    return std::memcmp(a.values, b.values, sizeof a.values) == 0 && a.value8 == b.value8 &&
           a.value10 == b.value10 && a.value11 == b.value11;
}

bool same_shape(const Tk1DungeonHeader &ha, const Tk1DungeonThings &ta, const Tk1DungeonHeader &hb,
                const Tk1DungeonThings &tb) {
    return tk1_dungeon_header_same_shape(&ha, &hb) && tk1_dungeon_things_same_shape(&ta, &tb);
}

// Chunks of `unit`-byte entries of `live` that differ from `built`.
void diff_chunks(DeltaWriter &out, int32_t kind, int32_t a, const uint8_t *live,
                 const uint8_t *built, int32_t entries, int unit) {
    if (!live || !built) return;
    const int per = kPayload / unit;
    for (int32_t start = 0; start < entries && !out.overflow; start += per) {
        const int32_t n = entries - start < per ? entries - start : per;
        const size_t offset = (size_t)start * unit, bytes = (size_t)n * unit;
        if (std::memcmp(live + offset, built + offset, bytes) != 0)
            out.payload(kind, a, start, n, live + offset, bytes);
    }
}

// Unlike the dungeon's changes, these entries are stored by value and not as differences from the
// baseline. An all-zero entry can be left out because read_group_tables clears the tables before
// it fills them.
void write_group_tables(DeltaWriter &out, const Tk1GroupStateBlock &b) {
    for (int e = 0; e < TK1_GROUP_STATE_RECORDS && !out.overflow; ++e) {
        const Tk1GroupStateRecord &record = b.records[e];
        const uint32_t bytes = (uint32_t)record.bytes[0] | (uint32_t)record.bytes[1] << 8 |
                               (uint32_t)record.bytes[2] << 16 | (uint32_t)record.spare << 24;
        // Example: directions 2, second byte 0, third byte 1 and slot flag 1 pack to 0x01010002.
        // read_group_tables takes them apart with the same shifts.
        const uint32_t packed = (uint32_t)b.directions[e] | (uint32_t)b.second[e] << 8 |
                                (uint32_t)b.third[e] << 16 | (uint32_t)b.slot_valid[e] << 24;
        if (record.in_use == 0 && record.group_index == 0 && bytes == 0 && packed == 0 &&
            b.slot_table[e] == 0)
            continue;
        Tk1DungeonDeltaRecord *r = out.next(kChangeActiveGroup);
        if (!r) return;
        r->values[0] = e;
        r->values[1] = record.in_use;
        r->values[2] = record.group_index;
        r->values[3] = (int32_t)bytes;
        r->values[4] = (int32_t)packed;
        r->values[5] = b.slot_table[e];
    }
    if (Tk1DungeonDeltaRecord *r = out.next(kChangeGroupMemo)) {
        r->values[0] = b.memo_flag;
        r->values[1] = b.memo_slot;
        r->values[2] = (int32_t)b.memo_tick;
    }
}

// With clear_all 0 only the count is reset: the records past it keep
// whatever they held, which the world hash never reads (each record handed
// out is cleared as it is taken).
int build_delta(const Tk1World &w, Tk1DungeonDelta *delta, bool clear_all = true) {
    // A delta that will be serialized in full must be wiped, since its unused records reach the
    // output. The hash passes false because it writes just the used ones, which saves clearing
    // about 48 KB on each tick.
    if (clear_all) {
        std::memset(delta, 0, sizeof *delta);
    } else {
        delta->count = 0;
    }
    // A world without a dungeon succeeds with an empty delta: no counts record and no group
    // tables. rebuild_dungeon accepts exactly that form for such a world.
    if (!has_dungeon(w)) return 1;
    if (!w.dungeon_baseline || !w.dungeon_baseline->header || !w.dungeon_baseline->things)
        return TK1_SNAPSHOT_ERR_NO_BUILT_DUNGEON;
    const Tk1DungeonHeader &h = *w.dungeon_header, &bh = *w.dungeon_baseline->header;
    const Tk1DungeonThings &t = *w.dungeon_things, &bt = *w.dungeon_baseline->things;
    // From here on the live and built tables are walked with the same indexes and the live sizes,
    // so differing shapes would read past the end of the built copy.
    if (!same_shape(h, t, bh, bt)) return TK1_SNAPSHOT_ERR_DUNGEON_RESHAPED;
    DeltaWriter out{delta};
    // Has to be the first record: rebuild_dungeon looks for the counts at index 0, and the loops
    // that apply changes start at index 1.
    if (Tk1DungeonDeltaRecord *counts = out.next(kChangeCounts)) counts_record(h, t, counts);
    if (h.map_squares) {
        for (int m = 0; m < h.map_count; ++m)
            diff_chunks(out, kChangeSquares, m, h.map_squares[m].bytes, bh.map_squares[m].bytes,
                        h.map_squares[m].size, 1);
    }
    diff_chunks(out, kChangeColumns, 0, reinterpret_cast<const uint8_t *>(h.column_table),
                reinterpret_cast<const uint8_t *>(bh.column_table), h.column_count, 2);
    diff_chunks(out, kChangeFirstThings, 0, reinterpret_cast<const uint8_t *>(t.first_things),
                reinterpret_cast<const uint8_t *>(bt.first_things), t.first_thing_count, 2);
    for (int type = 0; type < TK1_THING_TYPE_COUNT && !out.overflow; ++type) {
        const int size = tk1_thing_record_size(type);
        // Types with no record size or no stored bytes contribute nothing. The rest are compared
        // record by record on their raw bytes, so one changed byte stores that whole record.
        if (size <= 0 || !t.raw[type]) continue;
        for (int32_t i = 0; i < t.thing_counts[type] && !out.overflow; ++i) {
            const uint8_t *live = t.raw[type] + (size_t)i * size;
            if (std::memcmp(live, bt.raw[type] + (size_t)i * size, (size_t)size) != 0)
                out.payload(kChangeRecord, type, i, size, live, (size_t)size);
        }
    }
    write_group_tables(out, w.group_state);
    // A partial list would rebuild a different dungeon, so the delta is emptied and the write
    // refused instead of keeping the changes that did fit.
    if (out.overflow) {
        std::memset(delta, 0, sizeof *delta);
        return TK1_SNAPSHOT_ERR_TOO_MANY_CHANGES;
    }
    return 1;
}

// These kinds fill the world's group tables and not the dungeon, so rebuild_dungeon must exempt
// them from change_fits, which would reject them as unknown.
bool is_group_table_change(int32_t kind) {
    return kind == kChangeActiveGroup || kind == kChangeGroupMemo;
}

// Puts the active-group tables of the delta into `b`, cleared first. 1, or
// 0 for an entry out of range, given twice or holding impossible flags.
bool read_group_tables(const Tk1DungeonDelta &delta, Tk1GroupStateBlock *b) {
    // The active count does not travel in the delta. read_sections has already put it in this
    // block from the carry-over section, so it has to survive the clearing.
    const uint32_t kept = b->active_count;
    std::memset(b, 0, sizeof *b);
    b->active_count = kept;
    bool seen[TK1_GROUP_STATE_RECORDS] = {};
    // Index 0 is the counts record, and an empty delta skips the loop. Kinds other than the two
    // group kinds are passed over here and left to rebuild_dungeon. On failure the block is half
    // filled, which does no harm because the caller passes the scratch world's block and then
    // drops it.
    for (uint32_t i = 1; i < delta.count; ++i) {
        const Tk1DungeonDeltaRecord &r = delta.records[i];
        if (r.kind == kChangeGroupMemo) {
            b->memo_flag = r.values[0];
            b->memo_slot = r.values[1];
            b->memo_tick = (uint32_t)r.values[2];
            continue;
        }
        if (r.kind != kChangeActiveGroup) continue;
        const int32_t e = r.values[0];
        // Taken as unsigned so that the shift to the slot flag brings in zeros. A flag byte of
        // 0x80 would otherwise come out negative and pass the test for greater than 1.
        const uint32_t packed = (uint32_t)r.values[4];
        if (e < 0 || e >= TK1_GROUP_STATE_RECORDS || seen[e] || r.values[1] < 0 ||
            r.values[1] > 1 || (packed >> 24) > 1 || r.values[5] < 0 || r.values[5] > 0xFFFF)
            return false;
        seen[e] = true;
        Tk1GroupStateRecord &record = b->records[e];
        record.in_use = r.values[1];
        record.group_index = r.values[2];
        for (int k = 0; k < 3; ++k) record.bytes[k] = (uint8_t)((uint32_t)r.values[3] >> (8 * k));
        record.spare = (uint8_t)((uint32_t)r.values[3] >> 24);
        b->directions[e] = (uint8_t)packed;
        b->second[e] = (uint8_t)(packed >> 8);
        b->third[e] = (uint8_t)(packed >> 16);
        b->slot_valid[e] = (uint8_t)(packed >> 24);
        b->slot_table[e] = (uint16_t)r.values[5];
    }
    return true;
}

// Checks every change against the dungeon's shape before anything is applied.
bool change_fits(const Tk1DungeonDeltaRecord &r, const Tk1DungeonHeader &h,
                 const Tk1DungeonThings &t) {
    const int32_t start = r.values[1], n = r.values[2];
    if (start < 0 || n < 1) return false;
    switch (r.kind) {
    case kChangeSquares: {
        const int32_t m = r.values[0];
        // The limit is written as size - n so that a huge start cannot overflow an addition. For a
        // map of 20 squares and n = 16, the last start allowed is 4.
        return n <= kPayload && h.map_squares && m >= 0 && m < h.map_count &&
               h.map_squares[m].bytes && start <= h.map_squares[m].size - n;
    }
    case kChangeRecord: {
        const int32_t type = r.values[0];
        // For this kind `start` is the record's index and `n` its size in bytes. The size must
        // equal the one for the type, because apply_change multiplies the two to find the record.
        return type >= 0 && type < TK1_THING_TYPE_COUNT && tk1_thing_record_size(type) == n &&
               t.raw[type] && start < t.thing_counts[type];
    }
    case kChangeFirstThings:
        return r.values[0] == 0 && n <= kPayload / 2 && t.first_things &&
               start <= t.first_thing_count - n;
    case kChangeColumns:
        return r.values[0] == 0 && n <= kPayload / 2 && h.column_table &&
               start <= h.column_count - n;
    default: return false;
    }
}

// Expects a record that change_fits accepted. Active-group kinds may also arrive here; they match
// no case and leave the dungeon as it is.
void apply_change(const Tk1DungeonDeltaRecord &r, Tk1DungeonHeader &h, Tk1DungeonThings &t) {
    uint8_t bytes[kPayload];
    unpack_payload(r, bytes);
    const int32_t start = r.values[1], n = r.values[2];
    switch (r.kind) {
    case kChangeSquares: std::memcpy(h.map_squares[r.values[0]].bytes + start, bytes, (size_t)n); break;
    case kChangeRecord:
        // Thing records exist both as raw bytes and as unpacked entries;
        // tk1_world_fluxcage_end_owns, for one, compares the two for explosions. The refresh has
        // to follow the raw write, or the unpacked side would still describe the built dungeon.
        std::memcpy(t.raw[r.values[0]] + (size_t)start * n, bytes, (size_t)n);
        tk1_dungeon_refresh_unpacked_record(&t, r.values[0], start);
        break;
    case kChangeFirstThings:
        for (int32_t i = 0; i < n; ++i) t.first_things[start + i] = gk_le16(bytes + 2 * i);
        break;
    case kChangeColumns:
        for (int32_t i = 0; i < n; ++i) h.column_table[start + i] = gk_le16(bytes + 2 * i);
        break;
    default: break;
    }
}

// A dungeon of the world's own, released with the scratch world.
struct ScratchDungeon {
    Tk1DungeonHeader header{};
    Tk1DungeonThings things{};
    bool held = false;
    ~ScratchDungeon() {
        if (held) {
            F0504_DUNGEON_FreeThingData_Compat(&things);
            F0500_DUNGEON_FreeDatHeader_Compat(&header);
        }
    }
};

// ---------------------------------------------------------------------------
// Writing.

struct Out {
    uint8_t *p;
    size_t capacity;
    size_t at = 0;
    // Reserves a section, writes its tag and body length, and returns where the body goes, or null
    // if prefix and body do not fit. `at` never passes `capacity`, so the subtraction cannot wrap.
    // A 4-byte body moves `at` on by 12. The body is not cleared: the caller has to fill all of it
    // or account for the rest, as the hash does with DeltaTail.
    uint8_t *section(uint32_t tag, size_t length) {
        if (capacity - at < 8 + length) return nullptr;
        gk_put_le32(p + at, tag);
        gk_put_le32(p + at + 4, (uint32_t)length);
        uint8_t *body = p + at + 8;
        at += 8 + length;
        return body;
    }
};

void put_words(uint8_t *body, const uint32_t *words, int n) {
    for (int i = 0; i < n; ++i) gk_put_le32(body + 4 * i, words[i]);
}

uint32_t packed_poison(const Tk1PartyPcSaveReceipt &r) {
    return (uint32_t)r.poison[0] | (uint32_t)r.poison[1] << 8 | (uint32_t)r.poison[2] << 16 |
           (uint32_t)r.poison[3] << 24;
}

// Where the dungeon delta block's unused slots lie in a snapshot written
// for the world hash, which leaves them unwritten: they count as zeros.
struct DeltaTail {
    size_t at = 0, length = 0;
};

// Writes the sections in the order read_sections consumes them and returns 1 or the code of the
// first failure. After a failure the buffer holds a partial snapshot. The callees report
// differently, some with zero or less, others with 0 alone or a status code, so a new call needs
// the test that suits it.
int write_sections(const Tk1World &w, const Tk1DungeonDelta &delta, Out &out,
                   DeltaTail *tail = nullptr) {
    const uint32_t ai = clamped_ai_count(w);
    uint8_t *b = out.section(kTagHeader, kHeaderLength);
    if (!b) return TK1_SNAPSHOT_ERR_CAPACITY;
    // The positions in this array are the format: word i lands at byte 4 * i, where read_sections
    // looks for it. For example, the AI count is word 11 and is read from byte 44.
    const uint32_t header[13] = {w.tick,
                                 w.party_dead,
                                 w.game_won,
                                 w.current_map,
                                 (uint32_t)w.pending_map,
                                 w.random_state,
                                 w.party_resting,
                                 (uint32_t)w.freeze_life_ticks,
                                 (uint32_t)w.disabled_movement_ticks,
                                 (uint32_t)w.projectile_disabled_movement_ticks,
                                 w.last_projectile_disabled_direction,
                                 ai,
                                 w.pending_party_damage_target};
    put_words(b, header, 13);
    if (!(b = out.section(kTagFingerprint, 4))) return TK1_SNAPSHOT_ERR_CAPACITY;
    // Lets the reader refuse a snapshot of another dungeon before it looks at any change record.
    gk_put_le32(b, w.dungeon_fingerprint);
    if (!(b = out.section(kTagParty, kPartyLength))) return TK1_SNAPSHOT_ERR_CAPACITY;
    if (F0604_PARTY_Serialize_Compat(&w.party, b, kPartyLength) <= 0)
        return TK1_SNAPSHOT_ERR_SECTION_WRITE;
    if (!(b = out.section(kTagTimeline, kTk1TimelineSaveSize))) return TK1_SNAPSHOT_ERR_CAPACITY;
    if (F0727_TIMELINE_QueueSerialize_Compat(&w.timeline, b, kTk1TimelineSaveSize) <= 0)
        return TK1_SNAPSHOT_ERR_SECTION_WRITE;
    if (!(b = out.section(kTagPartyCombat, kCombatResultLength))) return TK1_SNAPSHOT_ERR_CAPACITY;
    if (F0742_COMBAT_ResultSerialize_Compat(&w.party_combat_result, b, kCombatResultLength) <= 0)
        return TK1_SNAPSHOT_ERR_SECTION_WRITE;
    if (!(b = out.section(kTagChampionCombat, kChampionCombatLength)))
        return TK1_SNAPSHOT_ERR_CAPACITY;
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        uint8_t *slot = b + (size_t)c * (kCombatResultLength + 4);
        if (F0742_COMBAT_ResultSerialize_Compat(&w.champion_combat_results[c].result, slot,
                                                kCombatResultLength) <= 0)
            return TK1_SNAPSHOT_ERR_SECTION_WRITE;
        // The word pending damage reads for the champion; the result's own
        // word does not travel.
        gk_put_le32(slot + kCombatResultLength, w.champion_damage_words[c]);
    }
    if (!(b = out.section(kTagMagic, kMagicLength))) return TK1_SNAPSHOT_ERR_CAPACITY;
    if (F0768a_MAGIC_MagicStateSerialize_Compat(&w.magic, b, kMagicLength) <= 0)
        return TK1_SNAPSHOT_ERR_SECTION_WRITE;
    if (!(b = out.section(kTagDelta, TK1_DUNGEON_DELTA_SIZE))) return TK1_SNAPSHOT_ERR_CAPACITY;
    if (tail) {
        // Writes only the records in use. The section still takes its full length, so the AI
        // section follows at the same offset either way; the gap between keeps old buffer content
        // and is reported through `tail`.
        const size_t used = tk1_dungeon_delta_write_used(&delta, b, TK1_DUNGEON_DELTA_SIZE);
        if (used == 0) return TK1_SNAPSHOT_ERR_SECTION_WRITE;
        tail->at = (size_t)(b - out.p) + used;
        tail->length = TK1_DUNGEON_DELTA_SIZE - used;
    } else {
        size_t delta_length = 0;
        if (F0782_SAVEGAME_SerializeDungeonDelta_Compat(&delta, b, TK1_DUNGEON_DELTA_SIZE,
                                                        &delta_length) != TK1_SAVEGAME_OK)
            return TK1_SNAPSHOT_ERR_SECTION_WRITE;
    }
    // The one section whose length varies. Its own count repeats the header's, and the reader
    // insists that the two match.
    if (!(b = out.section(kTagAi, 4 + kAiState * ai))) return TK1_SNAPSHOT_ERR_CAPACITY;
    gk_put_le32(b, ai);
    for (uint32_t i = 0; i < ai; ++i) {
        if (F0805_CREATURE_AIStateSerialize_Compat(&w.creature_ai[i], b + 4 + kAiState * i,
                                                   kAiState) <= 0)
            return TK1_SNAPSHOT_ERR_SECTION_WRITE;
    }
    if (!(b = out.section(kTagProjectiles, kTk1ProjectileListSize))) return TK1_SNAPSHOT_ERR_CAPACITY;
    if (F0829_PROJECTILE_ListSerialize_Compat(&w.projectiles, b, kTk1ProjectileListSize) == 0)
        return TK1_SNAPSHOT_ERR_SECTION_WRITE;
    if (!(b = out.section(kTagExplosions, kTk1ExplosionListSize))) return TK1_SNAPSHOT_ERR_CAPACITY;
    if (F0829_EXPLOSION_ListSerialize_Compat(&w.explosions, b, kTk1ExplosionListSize) == 0)
        return TK1_SNAPSHOT_ERR_SECTION_WRITE;
    if (!(b = out.section(kTagLifecycle, kLifecycleLength))) return TK1_SNAPSHOT_ERR_CAPACITY;
    if (F0857_LIFECYCLE_Serialize_Compat(&w.lifecycle, b, kLifecycleLength) <= 0)
        return TK1_SNAPSHOT_ERR_SECTION_WRITE;
    if (!(b = out.section(kTagSensors, kSensorLength))) return TK1_SNAPSHOT_ERR_CAPACITY;
    if (F0713_SENSOR_ListSerialize_Compat(&w.sensor_effects, b, kSensorLength) <= 0)
        return TK1_SNAPSHOT_ERR_SECTION_WRITE;
    if (!(b = out.section(kTagMisc, kMiscLength))) return TK1_SNAPSHOT_ERR_CAPACITY;
    std::memcpy(b, w.save_misc.magic, 8);
    put_words(b + 8, w.save_misc.words, 5);
    // The first five and the last nine words of save_misc travel. Whatever lies between them is
    // not stored and, after a read, keeps the value the receiving world had.
    put_words(b + 28, w.save_misc.words + TK1_SAVE_MISC_WORD_COUNT - 9, 9);
    if (!(b = out.section(kTagCarryOver, kCarryOverLength))) return TK1_SNAPSHOT_ERR_CAPACITY;
    const Tk1PcSaveCarryOver &c = w.pc_save_carry_over;
    const Tk1PartyPcSaveReceipt &r = w.party.pc_save_receipt;
    // Words 4 to 7 are the carry-over's own four; words 0 and 9 to 11 come from the group tables
    // and the party's receipt. The reader treats these and the fingerprint after them as one run
    // of 13 words.
    const uint32_t words[12] = {w.group_state.active_count,
                                c.present,
                                c.first_length,
                                c.second_length,
                                c.words[0],
                                c.words[1],
                                c.words[2],
                                c.words[3],
                                c.count,
                                r.published,
                                packed_poison(r),
                                r.timeline_event_count};
    put_words(b, words, 12);
    gk_put_le32(b + 48, r.timeline_fingerprint);
    std::memcpy(b + 52, c.first, sizeof c.first);
    std::memcpy(b + 52 + sizeof c.first, c.second, sizeof c.second);
    return 1;
}

// ---------------------------------------------------------------------------
// Reading.

struct In {
    const uint8_t *p;
    size_t size;
    size_t at = 0;
    // The body of the next section when its tag matches and its length is
    // one of the two given (pass the same twice for one).
    const uint8_t *section(uint32_t tag, size_t length, size_t other, size_t *got) {
        if (size - at < 8 || gk_le32(p + at) != tag) return nullptr;
        const size_t n = gk_le32(p + at + 4);
        // The length comes from the input, so it must be one the caller knows and must also fit in
        // the bytes left. Subtracting is sound here because the first test found at least 8 bytes.
        if ((n != length && n != other) || size - at - 8 < n) return nullptr;
        const uint8_t *body = p + at + 8;
        at += 8 + n;
        if (got) *got = n;
        return body;
    }
    const uint8_t *section(uint32_t tag, size_t length) {
        return section(tag, length, length, nullptr);
    }
};

// Fills `w`, which the caller has set up as a copy of `target`; fields that no section carries
// therefore keep the target's values. It returns at the first bad section with `w` partly
// overwritten, so `w` must be a scratch world, never the live one.
int read_sections(Tk1World &w, const Tk1World &target, In &in) {
    const uint8_t *b = in.section(kTagHeader, kHeaderLength);
    if (!b) return TK1_SNAPSHOT_ERR_SECTION;
    w.tick = gk_le32(b);
    w.party_dead = gk_le32(b + 4);
    w.game_won = gk_le32(b + 8);
    w.current_map = gk_le32(b + 12);
    w.pending_map = (int32_t)gk_le32(b + 16);
    w.random_state = gk_le32(b + 20);
    w.party_resting = gk_le32(b + 24);
    w.freeze_life_ticks = (int32_t)gk_le32(b + 28);
    w.disabled_movement_ticks = (int32_t)gk_le32(b + 32);
    w.projectile_disabled_movement_ticks = (int32_t)gk_le32(b + 36);
    w.last_projectile_disabled_direction = gk_le32(b + 40);
    // Held back until the AI section, whose count has to agree with it.
    const uint32_t header_ai = gk_le32(b + 44);
    w.pending_party_damage_target = gk_le32(b + 48);

    if (!(b = in.section(kTagFingerprint, 4))) return TK1_SNAPSHOT_ERR_SECTION;
    if (gk_le32(b) != target.dungeon_fingerprint) return TK1_SNAPSHOT_ERR_OTHER_FINGERPRINT;

    size_t party_length = 0;
    // Two body lengths are valid here, so the one found is handed on to the party reader instead
    // of a constant.
    if (!(b = in.section(kTagParty, kPartyLength, kShortPartyLength, &party_length)))
        return TK1_SNAPSHOT_ERR_SECTION;
    if (F0605_PARTY_Deserialize_Compat(&w.party, b, party_length) <= 0)
        return TK1_SNAPSHOT_ERR_VALUE;
    // The party form does not carry the PC-save receipt; section 15 does, and
    // an older snapshot without it leaves the receipt as it was.
    w.party.pc_save_receipt = target.party.pc_save_receipt;

    if (!(b = in.section(kTagTimeline, kTk1TimelineSaveSize))) return TK1_SNAPSHOT_ERR_SECTION;
    if (F0728_TIMELINE_QueueDeserialize_Compat(&w.timeline, b, kTk1TimelineSaveSize) != 1)
        return TK1_SNAPSHOT_ERR_VALUE;
    if (!(b = in.section(kTagPartyCombat, kCombatResultLength))) return TK1_SNAPSHOT_ERR_SECTION;
    if (F0743_COMBAT_ResultDeserialize_Compat(&w.party_combat_result, b, kCombatResultLength) <= 0)
        return TK1_SNAPSHOT_ERR_VALUE;
    if (!(b = in.section(kTagChampionCombat, kChampionCombatLength))) return TK1_SNAPSHOT_ERR_SECTION;
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        const uint8_t *slot = b + (size_t)c * (kCombatResultLength + 4);
        if (F0743_COMBAT_ResultDeserialize_Compat(&w.champion_combat_results[c].result, slot,
                                                  kCombatResultLength) <= 0)
            return TK1_SNAPSHOT_ERR_VALUE;
        w.champion_damage_words[c] = gk_le32(slot + kCombatResultLength);
    }
    if (!(b = in.section(kTagMagic, kMagicLength))) return TK1_SNAPSHOT_ERR_SECTION;
    if (F0768b_MAGIC_MagicStateDeserialize_Compat(&w.magic, b, kMagicLength) <= 0)
        return TK1_SNAPSHOT_ERR_VALUE;
    if (!(b = in.section(kTagDelta, TK1_DUNGEON_DELTA_SIZE))) return TK1_SNAPSHOT_ERR_SECTION;
    // The changes are only decoded here. Checking them against the dungeon and applying them is
    // left to rebuild_dungeon, and the group tables to read_group_tables.
    if (F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(&w.dungeon_delta, b,
                                                       TK1_DUNGEON_DELTA_SIZE) != TK1_SAVEGAME_OK)
        return TK1_SNAPSHOT_ERR_VALUE;

    // The AI section's length follows from its own count, which must agree
    // with the header's.
    if (in.size - in.at < 12 || gk_le32(in.p + in.at) != kTagAi) return TK1_SNAPSHOT_ERR_SECTION;
    const uint32_t ai = gk_le32(in.p + in.at + 8);
    if (ai > kAiSlots || ai != header_ai) return TK1_SNAPSHOT_ERR_VALUE;
    if (!(b = in.section(kTagAi, 4 + kAiState * ai))) return TK1_SNAPSHOT_ERR_SECTION;
    for (uint32_t i = 0; i < ai; ++i) {
        if (F0806_CREATURE_AIStateDeserialize_Compat(&w.creature_ai[i], b + 4 + kAiState * i,
                                                     kAiState) <= 0)
            return TK1_SNAPSHOT_ERR_VALUE;
    }
    // The entries beyond the count are cleared as free entries, the way the
    // active groups start (no group: index -1), so a later search for a
    // group's entry or a free one finds what the writer's world would.
    for (uint32_t i = ai; i < kAiSlots; ++i) {
        std::memset(&w.creature_ai[i], 0, sizeof w.creature_ai[i]);
        if (i < (uint32_t)TK1_ACTIVE_GROUP_CAPACITY)
            w.creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX] = -1;
    }
    w.creature_ai_count = ai;

    if (!(b = in.section(kTagProjectiles, kTk1ProjectileListSize))) return TK1_SNAPSHOT_ERR_SECTION;
    if (F0829_PROJECTILE_ListDeserialize_Compat(&w.projectiles, b, kTk1ProjectileListSize) == 0)
        return TK1_SNAPSHOT_ERR_VALUE;
    if (!(b = in.section(kTagExplosions, kTk1ExplosionListSize))) return TK1_SNAPSHOT_ERR_SECTION;
    if (F0829_EXPLOSION_ListDeserialize_Compat(&w.explosions, b, kTk1ExplosionListSize) == 0)
        return TK1_SNAPSHOT_ERR_VALUE;
    if (!(b = in.section(kTagLifecycle, kLifecycleLength))) return TK1_SNAPSHOT_ERR_SECTION;
    if (F0858_LIFECYCLE_Deserialize_Compat(&w.lifecycle, b, kLifecycleLength) <= 0)
        return TK1_SNAPSHOT_ERR_VALUE;
    if (!(b = in.section(kTagSensors, kSensorLength))) return TK1_SNAPSHOT_ERR_SECTION;
    if (F0714_SENSOR_ListDeserialize_Compat(&w.sensor_effects, b, kSensorLength) <= 0)
        return TK1_SNAPSHOT_ERR_VALUE;
    if (!(b = in.section(kTagMisc, kMiscLength))) return TK1_SNAPSHOT_ERR_SECTION;
    std::memcpy(w.save_misc.magic, b, 8);
    for (int i = 0; i < 5; ++i) w.save_misc.words[i] = gk_le32(b + 8 + 4 * i);
    for (int i = 0; i < 9; ++i)
        w.save_misc.words[TK1_SAVE_MISC_WORD_COUNT - 9 + i] = gk_le32(b + 28 + 4 * i);

    // In that case the group tables' active count, the carry-over and the receipt stay as the
    // target world has them. Input that goes on after this point must continue with the carry-over
    // section; bytes after that section are not looked at, and the caller learns from `consumed`
    // where the snapshot ended.
    if (in.at == in.size) return 1;  // an older snapshot ends here
    if (!(b = in.section(kTagCarryOver, kCarryOverLength))) return TK1_SNAPSHOT_ERR_SECTION;
    uint32_t words[13];
    for (int i = 0; i < 13; ++i) words[i] = gk_le32(b + 4 * i);
    // Checked before any of these words is stored. The two lengths may not exceed their arrays, so
    // later code can use them as bounds. The arrays themselves are copied whole, whatever the
    // lengths say.
    if (words[0] > kAiSlots || words[1] > 1 || words[8] > (uint32_t)TK1_PC_CARRY_COUNT_LIMIT ||
        words[9] > 1 || words[2] > (uint32_t)TK1_PC_CARRY_FIRST_CAPACITY ||
        words[3] > (uint32_t)TK1_PC_CARRY_SECOND_CAPACITY)
        return TK1_SNAPSHOT_ERR_VALUE;
    w.group_state.active_count = words[0];
    Tk1PcSaveCarryOver &c = w.pc_save_carry_over;
    c.present = words[1];
    c.first_length = words[2];
    c.second_length = words[3];
    for (int i = 0; i < 4; ++i) c.words[i] = words[4 + i];
    c.count = words[8];
    Tk1PartyPcSaveReceipt &r = w.party.pc_save_receipt;
    r.published = words[9];
    for (int i = 0; i < 4; ++i) r.poison[i] = (uint8_t)(words[10] >> (8 * i));
    r.timeline_event_count = words[11];
    r.timeline_fingerprint = words[12];
    std::memcpy(c.first, b + 52, sizeof c.first);
    std::memcpy(c.second, b + 52 + sizeof c.first, sizeof c.second);
    return 1;
}

// The dungeon the read snapshot describes: the dungeon as built with the
// snapshot's changes, in `scratch`. 1 or a negative code.
int rebuild_dungeon(const Tk1World &target, const Tk1DungeonDelta &delta, ScratchDungeon &scratch) {
    // Without a dungeon only an empty delta makes sense. The scratch dungeon then stays unheld,
    // which tells the caller that there is nothing to commit.
    if (!has_dungeon(target)) return delta.count == 0 ? 1 : TK1_SNAPSHOT_ERR_OTHER_COUNTS;
    if (delta.count == 0 || delta.records[0].kind != kChangeCounts)
        return TK1_SNAPSHOT_ERR_OTHER_COUNTS;
    Tk1DungeonDeltaRecord counts{};
    // The counts come from the live dungeon, the changes are applied to the built one, and the
    // result goes back into the live storage. The shape test below ties the first two together, so
    // a change that fits the built dungeon also fits the live one.
    counts_record(*target.dungeon_header, *target.dungeon_things, &counts);
    if (!same_counts(counts, delta.records[0])) return TK1_SNAPSHOT_ERR_OTHER_COUNTS;
    const Tk1DungeonBaseline *built = target.dungeon_baseline;
    if (!built || !built->header || !built->things) return TK1_SNAPSHOT_ERR_NO_BUILT_DUNGEON;
    if (!same_shape(*target.dungeon_header, *target.dungeon_things, *built->header, *built->things))
        return TK1_SNAPSHOT_ERR_DUNGEON_RESHAPED;
    // The whole list is checked before any memory is taken, so a bad last record costs no copy.
    for (uint32_t i = 1; i < delta.count; ++i) {
        if (!is_group_table_change(delta.records[i].kind) &&
            !change_fits(delta.records[i], *built->header, *built->things))
            return TK1_SNAPSHOT_ERR_BAD_CHANGE;
    }
    if (!tk1_dungeon_header_copy(built->header, &scratch.header)) return TK1_SNAPSHOT_ERR_MEMORY;
    if (!tk1_dungeon_things_copy(built->things, &scratch.things)) {
        // `held` is still false here, so the scratch destructor would not release the header that
        // was just copied.
        F0500_DUNGEON_FreeDatHeader_Compat(&scratch.header);
        return TK1_SNAPSHOT_ERR_MEMORY;
    }
    scratch.held = true;
    // Starts from the built dungeon, so whatever the live one has been through since does not
    // matter. Records are applied in list order; if two touch the same bytes, the later one
    // stands.
    for (uint32_t i = 1; i < delta.count; ++i)
        apply_change(delta.records[i], scratch.header, scratch.things);
    return 1;
}

// The scratch world is malloc'd memory filled by memcpy, so it is released with free and no
// destructor runs. Pointers copied into it still belong to the original world and must not be
// released through it.
struct WorldFree {
    void operator()(Tk1World *w) const { std::free(w); }
};

// A world with no things table counts as not having the PC layout, so the ownership checks are
// skipped for it.
bool pc_layout(const Tk1World &w) { return w.dungeon_things && w.dungeon_things->pc_layout; }

}  // namespace

// Tells whether a timeline event really stands for the fluxcage in the given explosion slot. The
// event, the thing it names, the chain on its square, the thing's raw and unpacked forms and the
// explosion entry must all agree; one mismatch gives 0. Nothing is modified.
int tk1_world_fluxcage_end_owns(const Tk1World &w, const Tk1TimelineEvent &e, int slot) {
    if (slot < 0 || slot >= kTk1ExplosionCapacity) return 0;
    const Tk1DungeonThings *t = w.dungeon_things;
    const uint16_t thing = (uint16_t)e.w8;
    if (e.w7 != kTk1ExplFluxcage || e.w8 < 0 || e.w8 > 0xFFFD ||
        tk1_thing_type(thing) != TK1_THING_EXPLOSION || e.w9 == 0 || e.w10 != 0)
        return false;
    const int index = tk1_thing_index(thing);
    // Both counts are tested because the index goes into the unpacked array and into the raw
    // records, which have separate counts.
    if (!t || !t->explosions || !t->raw[TK1_THING_EXPLOSION] || index >= t->explosion_count ||
        index >= t->thing_counts[TK1_THING_EXPLOSION])
        return false;
    if (!orch_read_square_byte_compat(w.dungeon_header, e.map, e.x, e.y, nullptr)) return false;
    // The thing has to be on the event's square exactly once: none means it has left the square,
    // more than one that the chain repeats. The 64-step limit ends a walk over a chain that loops
    // back on itself.
    int seen = 0;
    uint16_t at = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, t, e.map, e.x, e.y);
    for (int walked = 0; walked < 64 && at <= 0xFFFD; ++walked) {
        // The top two bits of a reference are ignored, so 0xFC05 and 0x3C05 count as the same
        // thing.
        if ((at & 0x3FFF) == (thing & 0x3FFF)) ++seen;
        at = F0512_DUNGEON_GetThingNext_Compat(t, at);
    }
    if (seen != 1) return false;
    const uint8_t *raw = t->raw[TK1_THING_EXPLOSION] + (size_t)index * 4;
    const Tk1ThingExplosion &d = t->explosions[index];
    // The layout of the four raw bytes, as used here: link in the first two, type in the low seven
    // bits of the third, attack in the last. The unpacked entry must say the same.
    if ((raw[2] & 0x7F) != kTk1ExplFluxcage || d.type != kTk1ExplFluxcage ||
        gk_le16(raw) != d.link || raw[3] != d.attack)
        return false;
    // w9 holds a fingerprint of the thing's four bytes. A record that changed after the event was
    // made no longer matches, even if its type still does.
    if ((uint32_t)e.w9 != tk1_v1_c15_layout_fingerprint_pc34(raw, 4)) return false;
    const Tk1Explosion &x = w.explosions.slots[slot];
    return x.type == kTk1ExplFluxcage && x.map == e.map && x.x == e.x && x.y == e.y &&
           x.power == raw[3] && x.alt_source_a == e.w9 && x.alt_source_b == 0;
}

// Returns string literals, so the caller has nothing to release. A code without a case gets the
// default text and never a null pointer; a new error code needs a line here.
const char *tk1_world_snapshot_error_text(int code) {
    switch (code) {
    case 1: return "ok";
    case TK1_SNAPSHOT_ERR_ARGUMENT: return "missing argument";
    case TK1_SNAPSHOT_ERR_CAPACITY: return "buffer too small for the snapshot";
    case TK1_SNAPSHOT_ERR_SECTION_WRITE: return "a part of the world could not be written";
    case TK1_SNAPSHOT_ERR_EXPLOSION_OWNERS: return "an explosion is not owned by exactly one event";
    case TK1_SNAPSHOT_ERR_TOO_MANY_CHANGES:
        return "the dungeon changed in more places than a snapshot holds (1,024 records)";
    case TK1_SNAPSHOT_ERR_NO_BUILT_DUNGEON: return "the world keeps no copy of its dungeon as built";
    case TK1_SNAPSHOT_ERR_DUNGEON_RESHAPED:
        return "the dungeon's record counts changed since it was built";
    case TK1_SNAPSHOT_ERR_SECTION: return "snapshot truncated or a section is out of place";
    case TK1_SNAPSHOT_ERR_VALUE: return "a snapshot section holds values out of range";
    case TK1_SNAPSHOT_ERR_OTHER_FINGERPRINT:
        return "the snapshot belongs to another dungeon (fingerprint differs)";
    case TK1_SNAPSHOT_ERR_OTHER_COUNTS:
        return "the snapshot belongs to another dungeon (record counts differ)";
    case TK1_SNAPSHOT_ERR_BAD_CHANGE: return "a dungeon change in the snapshot does not fit the dungeon";
    case TK1_SNAPSHOT_ERR_MEMORY: return "out of memory";
    default: return "unknown snapshot error";
    }
}

size_t F0899_WORLD_SerializedSize_Compat(const Tk1World *world) {
    if (!world) return 0;
    // Depends on nothing but the AI count, since the delta block is written at full width however
    // few changes it has. With no AI entries the sections come to 79,596 bytes, prefixes included.
    return (size_t)TK1_SNAPSHOT_FIXED_SIZE + kAiState * clamped_ai_count(*world);
}

// Except for a missing argument, which touches nothing, every failure leaves the delta empty. The
// caller cannot take a partial list for a complete one.
int tk1_world_dungeon_delta_build(const Tk1World *world, Tk1DungeonDelta *delta) {
    if (!world || !delta) return TK1_SNAPSHOT_ERR_ARGUMENT;
    return build_delta(*world, delta);
}

namespace {

// Common path of the snapshot and the hash; the callers have checked the pointers. `tail` chooses
// between the two modes: without it the delta is wiped and written whole, with it neither happens.
// The two choices belong together, because writing an unwiped delta whole would let old records
// into the snapshot.
int write_snapshot(const Tk1World *world, Tk1DungeonDelta *delta, uint8_t *buffer, size_t capacity,
                   size_t *written, DeltaTail *tail) {
    if (capacity < F0899_WORLD_SerializedSize_Compat(world)) return TK1_SNAPSHOT_ERR_CAPACITY;
    // Refuses to write what the reader would refuse to take back, since tk1_world_snapshot_read
    // applies the same test to the world it has read.
    if (pc_layout(*world) && !orch_pc34_c25_snapshot_admissible(world))
        return TK1_SNAPSHOT_ERR_EXPLOSION_OWNERS;
    const int built = build_delta(*world, delta, tail == nullptr);
    if (built != 1) return built;
    Out out{buffer, capacity};
    const int result = write_sections(*world, *delta, out, tail);
    if (result != 1) return result;
    *written = out.at;
    return 1;
}

// The hash runs on every tick. Its snapshot bytes and dungeon delta (about
// 140 KB together) live in one scratch per thread: too large for the stack,
// and a tick must not allocate. It is made on the thread's first hash, not
// with the thread: every thread of the program (the scan's many short-lived
// workers among them) would otherwise clear 140 KB as it starts.
struct HashScratch {
    Tk1DungeonDelta delta;
    // Sized for every AI slot in use, so the capacity test in write_snapshot can be met for any
    // world.
    uint8_t bytes[TK1_SNAPSHOT_FIXED_SIZE + kAiState * kAiSlots];
};
thread_local std::unique_ptr<HashScratch> t_hash_scratch;

}  // namespace

int tk1_world_snapshot_write(const Tk1World *world, uint8_t *buffer, size_t capacity,
                             size_t *written) {
    // Set before the arguments are checked, so a caller that ignores the result still sees 0 bytes
    // after a failure.
    if (written) *written = 0;
    if (!world || !buffer || !written) return TK1_SNAPSHOT_ERR_ARGUMENT;
    // Left uninitialised on purpose to be cleared once, by build_delta, before its first use.
    std::unique_ptr<Tk1DungeonDelta, void (*)(void *)> delta(
        static_cast<Tk1DungeonDelta *>(std::malloc(sizeof(Tk1DungeonDelta))), std::free);
    if (!delta) return TK1_SNAPSHOT_ERR_MEMORY;
    return write_snapshot(world, delta.get(), buffer, capacity, written, nullptr);
}

int tk1_world_snapshot_read(Tk1World *world, const uint8_t *bytes, size_t size,
                            size_t *consumed) {
    if (consumed) *consumed = 0;
    if (!world || !bytes || !consumed) return TK1_SNAPSHOT_ERR_ARGUMENT;
    std::unique_ptr<Tk1World, WorldFree> scratch(
        static_cast<Tk1World *>(std::malloc(sizeof(Tk1World))));
    if (!scratch) return TK1_SNAPSHOT_ERR_MEMORY;
    // Starting from a copy gives every field the snapshot does not carry its present value, and
    // supplies the dungeon pointers used until the rebuilt dungeon takes their place.
    std::memcpy(scratch.get(), world, sizeof *world);
    In in{bytes, size};
    int result = read_sections(*scratch, *world, in);
    if (result != 1) return result;
    // Must follow read_sections, which supplies both the delta and the active count that has to be
    // kept. Without a dungeon the group tables stay as the world had them, and rebuild_dungeon
    // then accepts only an empty delta.
    if (has_dungeon(*world) && !read_group_tables(scratch->dungeon_delta, &scratch->group_state))
        return TK1_SNAPSHOT_ERR_BAD_CHANGE;
    ScratchDungeon dungeon;
    result = rebuild_dungeon(*world, scratch->dungeon_delta, dungeon);
    if (result != 1) return result;
    if (dungeon.held) {
        // The layout is the running world's choice, not the dungeon's as built.
        dungeon.things.pc_layout = world->dungeon_things->pc_layout;
        // The ownership test below follows thing chains through these pointers and reads the
        // layout flag from them. It therefore has to see the rebuilt dungeon, not the live one,
        // which still holds the old contents.
        scratch->dungeon_header = &dungeon.header;
        scratch->dungeon_things = &dungeon.things;
    }
    if (pc_layout(*world) && !orch_pc34_c25_snapshot_admissible(scratch.get()))
        return TK1_SNAPSHOT_ERR_EXPLOSION_OWNERS;
    // Commit: the dungeon's contents into the storage the world already
    // owns or borrows (same shape, checked above), then the record, with the
    // world's own dungeon pointers and ownership.
    if (dungeon.held && (!tk1_dungeon_header_same_shape(&dungeon.header, world->dungeon_header) ||
                         !tk1_dungeon_things_same_shape(&dungeon.things, world->dungeon_things)))
        return TK1_SNAPSHOT_ERR_DUNGEON_RESHAPED;
    if (dungeon.held) {
        // From this point nothing can fail. Copying into the existing storage, instead of swapping
        // pointers, keeps other holders of the world's dungeon tables valid.
        tk1_dungeon_header_copy_contents(&dungeon.header, world->dungeon_header);
        tk1_dungeon_things_copy_contents(&dungeon.things, world->dungeon_things);
    }
    // The scratch still points at the local `dungeon`, which is released on return. Without
    // putting the world's own pointers back first, the copy below would leave the world pointing
    // at freed tables.
    scratch->dungeon_header = world->dungeon_header;
    scratch->dungeon_things = world->dungeon_things;
    scratch->dungeon_fingerprint = world->dungeon_fingerprint;
    scratch->owns_dungeon = world->owns_dungeon;
    scratch->dungeon_baseline = world->dungeon_baseline;
    scratch->owns_dungeon_baseline = world->owns_dungeon_baseline;
    std::memcpy(world, scratch.get(), sizeof *world);
    *consumed = in.at;
    return 1;
}

// Narrows the detailed codes to 1 or 0; callers that need the reason use tk1_world_snapshot_write
// directly.
int F0897_WORLD_Serialize_Compat(const Tk1World *world, uint8_t *buffer, size_t capacity,
                                 size_t *written) {
    return tk1_world_snapshot_write(world, buffer, capacity, written) == 1 ? 1 : 0;
}

int F0898_WORLD_Deserialize_Compat(Tk1World *world, const uint8_t *bytes, size_t size,
                                   size_t *consumed) {
    return tk1_world_snapshot_read(world, bytes, size, consumed) == 1 ? 1 : 0;
}

// Under the PC layout, each live explosion with a nonzero alt_source_a must be claimed by exactly
// one timeline event. Other explosions, and worlds without that layout, pass unchecked. Both
// writing and reading a snapshot depend on this, and so does the hash.
int orch_pc34_c25_snapshot_admissible(const Tk1World *world) {
    if (!world) return 0;
    if (!pc_layout(*world)) return 1;
    for (int slot = 0; slot < kTk1ExplosionCapacity; ++slot) {
        const Tk1Explosion &x = world->explosions.slots[slot];
        if (!x.live || x.alt_source_a == 0) continue;
        // The timeline count is checked here because it bounds the loop over the event array. An
        // empty timeline fails at once, as no event could own the explosion.
        if (x.slot != slot || x.alt_source_b < 0 || x.alt_source_b > 255 ||
            world->timeline.count == 0 || world->timeline.count > kTk1TimelineCapacity)
            return 0;
        int owners = 0;
        for (uint32_t i = 0; i < world->timeline.count; ++i) {
            const Tk1TimelineEvent &e = world->timeline.events[i];
            // Only events whose w6 equals the slot are candidates, and of those only kinds 4 and
            // 14 count. Such a candidate that fails its check rejects the whole world; it is not
            // merely passed over.
            if (e.w6 != slot) continue;
            if (e.kind == 4) {
                uint16_t thing = 0;
                if (!orch_c25_find_source_thing_compat(world, &e, &thing)) return 0;
                ++owners;
            } else if (e.kind == 14) {
                if (!tk1_world_fluxcage_end_owns(*world, e, slot)) return 0;
                ++owners;
            }
        }
        if (owners != 1) return 0;
    }
    return 1;
}

// Returns 0 and leaves `out_hash` alone whenever the world could not be written as a snapshot, for
// instance with too many dungeon changes or an explosion that has no owner.
int F0891_ORCH_WorldHash_Compat(const Tk1World *world, uint32_t *out_hash) {
    if (!world || !out_hash) return 0;
    // Allocates without throwing, so lack of memory becomes a plain failure here and is tried
    // again at the next call.
    if (!t_hash_scratch) t_hash_scratch.reset(new (std::nothrow) HashScratch());
    if (!t_hash_scratch) return 0;
    HashScratch &scratch = *t_hash_scratch;
    size_t written = 0;
    DeltaTail tail;
    if (write_snapshot(world, &scratch.delta, scratch.bytes, sizeof scratch.bytes, &written,
                       &tail) != 1)
        return 0;
    // The CRC of the snapshot as written whole, the delta block's unused
    // slots (most of its 48 KB) counted as the zeros they would be.
    uint32_t hash = F0770_SAVEGAME_CRC32_Compat(scratch.bytes, tail.at);
    // The delta body starts at byte 14,700 and ends at 63,856. If `used` bytes of it were written,
    // the first stretch is 14,700 + used long, the zeros 49,156 - used, and the last call goes on
    // from byte 63,856. Each call continues the previous CRC, so the order matters.
    hash = deps_crc32_zeros(hash, tail.length);
    hash = deps_crc32(hash, scratch.bytes + tail.at + tail.length, written - tail.at - tail.length);
    // The edition records are in no snapshot section, so they are folded in separately. Worlds
    // without profiles of their own keep the plain snapshot CRC as their hash.
    if (world->own_creature_profiles) {
        hash = gk_fnv1a32_word(hash, 0x47533237u);
        // Nineteen values of each edition record: bytes, and the 16-bit words
        // at 2, 4, 14, 16, 18, 20 and 22, each folded as four bytes.
        static constexpr int8_t kWordAt[26] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0};
        for (const auto &record : world->edition_creature_records) {
            // Steps by two at a word and by one at a byte, so it never lands on a word's second
            // half: offset 2 reads bytes 2 and 3, offset 4 bytes 4 and 5, and offset 6 is a byte
            // again.
            for (int at = 0; at < TK1_WORLD_EDITION_CREATURE_RECORD_SIZE;) {
                const uint32_t value = kWordAt[at] ? gk_le16(record + at) : record[at];
                at += kWordAt[at] ? 2 : 1;
                hash = gk_fnv1a32_le32(hash, value);
            }
        }
    }
    *out_hash = hash;
    return 1;
}
