// A PC 3.4 save parsed part by part into the hand-off record, and the saved
// game built on a scratch world that replaces the caller's only whole.
#include "tk1/saves/tk1_pc34_handoff.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"

namespace {

// kShape marks a length, offset or value that does not fit, kChecksum data whose sum differs from
// the stored one. The bytes entry folds both into TK1_PC34_HANDOFF_IMPORT and leaves the exact
// code in h->status.
constexpr int kShape = -5;
constexpr int kChecksum = -6;
// Returned by the steps that build the world from an already parsed record, so a caller can see it
// directly.
constexpr int kImport = -3;
constexpr size_t kHeaderSize = 512;
constexpr size_t kGlobalSize = 128;
constexpr size_t kPartyPartSize = 1404;
constexpr size_t kChampionSize = 319;
// The party part is four champion records, 4 * 319 = 1276 bytes, followed by this block of 128
// bytes, which brings it to 1404.
constexpr size_t kPartyInfoAt = 1276;
constexpr size_t kPortraitBlock = 4 * TK1_CHAMPION_PORTRAIT_SIZE;
// Upper bound for a part: read_part refuses a longer one before copying it into the work buffer.
constexpr size_t kWorkSize = TK1_PC34_HANDOFF_EVENTS_BYTES;
// The sixteen record counts start at byte 12 of the tail header and take two bytes each, so they
// end exactly here.
constexpr size_t kTailHeader = 44;
// Bytes per record, indexed by the four-bit type in bits 10-13 of a thing word. Types 11 to 13
// have size zero, so a count stored for them adds nothing to the tail length.
constexpr size_t kThingSizes[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};

// Goes through int16_t so that a stored 0xFFFF comes back as -1; the leader check in parse depends
// on that.
int16_t s16(const uint8_t *p) { return (int16_t)gk_le16(p); }

using Fingerprint = Tk1SaveFingerprint;

uint32_t fnv(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

// --- Part importers ------------------------------------------------------------

int import_active_group_part(const uint8_t *part, size_t size, Tk1OriginalPc34Handoff *h) {
    // group_capacity comes from the global part, so that part has to be parsed first. The second
    // test keeps the loop inside h->groups.
    const size_t records = h->group_capacity;
    if (size != records * 16 || records > TK1_PC34_HANDOFF_GROUP_SLOTS) return kShape;
    for (size_t i = 0; i < records; ++i) {
        const uint8_t *r = part + 16 * i;
        // The thing word fills value 0 and byte b goes to value b - 1, so byte 5 of the record is
        // read back as g[4]. The two group appliers below index by this shift.
        h->groups[i][0] = s16(r);
        for (int b = 2; b < 16; ++b) h->groups[i][b - 1] = r[b];
    }
    h->groups_decoded = h->groups_decoded_again = (uint32_t)records;
    return 0;
}

// Level 1 below 500 experience, one more for each doubling from there.
int16_t skill_level(uint32_t experience) {
    // Experience 2000 passes the test as 2000, 1000 and 500 and stops at 250, which gives level 4.
    int16_t level = 1;
    for (uint32_t e = experience; e >= 500; e >>= 1) ++level;
    return level;
}

}  // namespace

// Expects a full 319-byte record that is already unscrambled and does no range checks of its own;
// import_party_part makes them beforehand. Emptying the champion first gives fields the record
// does not supply a defined value. The portrait is filled later by import_portraits, so that step
// must come after this one.
void tk1_pc34_unpack_champion(const uint8_t *c, int index, Tk1Champion *out) {
    F0600_CHAMPION_InitEmpty_Compat(out);
    out->present = 1;
    out->identity = index;
    std::memcpy(out->name, c, TK1_CHAMPION_NAME_SIZE);
    std::memcpy(out->title, c + 8, TK1_CHAMPION_TITLE_SIZE);
    out->facing = c[28];
    out->cell = c[29];
    out->action_index = c[32];
    out->poison = c[42];
    out->wounds = gk_le16(c + 50);
    uint16_t *bars[3] = {out->health, out->stamina, out->mana};
    // Each bar is a current and a maximum word, four bytes apart from the next bar. The third
    // entry is not read but derived: a maximum of 60 stores 120.
    for (int b = 0; b < 3; ++b) {
        bars[b][0] = gk_le16(c + 52 + 4 * b);
        bars[b][1] = gk_le16(c + 54 + 4 * b);
        bars[b][2] = (uint16_t)(2 * bars[b][1]);
    }
    out->food = s16(c + 66);
    out->water = s16(c + 68);
    // Statistic k's triple starts at 73 + 3k (maximum, current, unused); the
    // triple at 70 is not one of the world's six.
    for (int k = 0; k < TK1_CHAMPION_ATTRIBUTE_COUNT; ++k) {
        out->stat_maximum[k] = c[73 + 3 * k];
        out->stat_current[k] = c[74 + 3 * k];
    }
    // Skill entries are six bytes apart with the experience in the last four. The level is worked
    // out from it instead of being read from the record.
    for (int k = 0; k < 4; ++k) {
        const uint32_t e = gk_le32(c + 93 + 6 * k);
        out->base_skill_experience[k] = e;
        out->base_skill_level[k] = skill_level(e);
    }
    // The record keeps its items in slot-box order beginning at box 8, while the world has its own
    // slot numbering. The lookup translates between them, and a box without a valid slot is
    // skipped, leaving that slot as the empty champion had it.
    for (int j = 0; j < TK1_CHAMPION_SLOT_COUNT; ++j) {
        const int slot = tk1_v1_inventory_champion_slot_for_source_slot_box_pc34(8 + j);
        if (slot >= 0 && slot < TK1_CHAMPION_SLOT_COUNT) out->slots[slot] = gk_le16(c + 211 + 2 * j);
    }
    out->load = s16(c + 271);
}

// Computes five fingerprints from the raw records, in the order meta, state, status, life,
// inventory. The chosen byte ranges and the order they are fed in are part of the result, so
// altering either gives different values for the same save. `count` must not exceed the four
// records in the part.
void tk1_pc34_party_fingerprints(const uint8_t *part, int count, int leader, uint32_t out[5]) {
    // Shifted by one so that no leader, -1, is fed as 0.
    const uint32_t leader1 = (uint32_t)(leader + 1);
    Fingerprint meta, status, life, inv;
    meta.u32((uint32_t)count);
    meta.u32(leader1);
    status.u32((uint32_t)count);
    life.u32((uint32_t)count);
    life.u32(leader1);
    inv.u32((uint32_t)count);
    inv.u32(leader1);
    for (int k = 0; k < count; ++k) {
        const uint8_t *c = part + kChampionSize * k;
        meta.bytes(c, 29);
        meta.bytes(c + 211, 60);
        // Status takes poison, wounds and the current value of each bar. The maximums at 54, 58
        // and 62 are left out, so a change in a maximum alone does not show here.
        status.byte(c[42]);
        status.bytes(c + 50, 4);
        status.bytes(c + 56, 2);
        status.bytes(c + 60, 2);
        life.u32((uint32_t)k);
        life.bytes(c, 29);
        // Inventory takes facing, action index, the first six slot words and the load, not the
        // full set of 30 slot words that meta covers.
        inv.byte(c[28]);
        inv.byte(c[32]);
        inv.bytes(c + 211, 12);
        inv.bytes(c + 271, 2);
    }
    // Continues from a copy of meta, so it has to be taken after the loop has fed meta and before
    // done() is called on it. The second loop adds wounds, bars, food, water and the statistics.
    Fingerprint state = meta;
    for (int k = 0; k < count; ++k) {
        const uint8_t *c = part + kChampionSize * k;
        state.bytes(c + 50, 14);
        state.bytes(c + 66, 4);
        // Two of the three bytes are taken, because the third of each triple is unused.
        for (int s = 0; s < 6; ++s) state.bytes(c + 73 + 3 * s, 2);
    }
    out[0] = meta.done();
    out[1] = state.done();
    out[2] = status.done();
    out[3] = life.done();
    out[4] = inv.done();
}

namespace {

// Relies on parse having put the champion count and leader from the global part into t->party,
// since neither is stored in this part. The seven party values are recorded even without a party
// target; the champion fields of the record are then left alone.
int import_party_part(const uint8_t *part, size_t size, Tk1OriginalPc34Handoff *h,
                      Tk1OriginalPc34HandoffTargets *t) {
    if (size != kPartyPartSize) return kShape;
    const uint8_t *info = part + kPartyInfoAt;
    h->party_info_values[0] = info[2];
    h->party_info_values[1] = s16(info);
    h->party_info_values[2] = info[3];
    h->party_info_values[3] = info[86];
    h->party_info_values[4] = s16(info + 4);
    h->party_info_values[5] = s16(info + 6);
    h->party_info_values[6] = s16(info + 8);
    if (!t || !t->party) return 0;
    std::memcpy(t->party_info, info, TK1_PC34_PARTY_INFO_SIZE);
    t->party_info_present = 1;
    Tk1Party *party = t->party;
    // Limits the count to 0-4, which keeps the reads within the four stored records and the writes
    // within the party.
    int count = party->champion_count < 0 ? 0 : party->champion_count > 4 ? 4 : party->champion_count;
    // A separate checking pass, so no champion is overwritten when a later one is refused. Facing
    // and cell must be 0-3. The bars are read as signed words, so a stored value above 32767 turns
    // negative and is refused along with a current value above its maximum.
    for (int k = 0; k < count; ++k) {
        const uint8_t *c = part + kChampionSize * k;
        if (c[28] > 3 || c[29] > 3) return kShape;
        for (int b = 0; b < 3; ++b) {
            const int cur = s16(c + 52 + 4 * b), max = s16(c + 54 + 4 * b);
            if (cur < 0 || max < 0 || cur > max) return kShape;
        }
    }
    // Runs over the full party size so that positions past the count are emptied and do not keep
    // whoever was there before.
    for (int k = 0; k < TK1_PARTY_SIZE; ++k) {
        if (k < count)
            tk1_pc34_unpack_champion(part + kChampionSize * k, k, &party->champions[k]);
        else
            F0600_CHAMPION_InitEmpty_Compat(&party->champions[k]);
    }
    h->champion_slots = TK1_PARTY_SIZE;
    h->champion_count = (uint32_t)count;
    h->champion_count_times4 = (uint32_t)count * 4;
    // Taken from the raw bytes, not from the unpacked champions, so values that unpacking derives
    // or skips play no part.
    tk1_pc34_party_fingerprints(part, count, party->leader, h->source_fingerprints);
    return 0;
}

// event_slots was set from the global part and sizes this one at ten bytes per event. The raw copy
// and its fingerprint are kept because publish_receipt compares them again and carries the bytes
// into the world.
int import_events_part(const uint8_t *part, size_t size, Tk1OriginalPc34Handoff *h) {
    const size_t entries = h->event_slots;
    if (size != entries * 10 || entries > TK1_PC34_HANDOFF_EVENT_SLOTS) return kShape;
    h->event_entries = (uint32_t)entries;
    h->events_bytes = (uint32_t)size;
    std::memcpy(h->raw_events, part, size);
    h->events_fingerprint = tk1_v1_c15_layout_fingerprint_pc34(part, size);
    h->events_zero = 0;
    for (size_t i = 0; i < entries; ++i) {
        // Four bytes of time word, then type, priority and four payload bytes. A type of 0 means
        // the slot is empty, which is how the membership check reads it.
        const uint8_t *e = part + 10 * i;
        Tk1Pc34HandoffEvent &out = h->events[i];
        out.time_map = gk_le32(e);
        out.type = e[4];
        out.priority = e[5];
        out.b0 = e[6];
        out.b1 = e[7];
        out.c0 = e[8];
        out.c1 = e[9];
    }
    return 0;
}

// The timeline is a list of two-byte indices into the events. They are stored here unchecked;
// validate_original_pc34_timeline_membership tests them once both arrays are in the record.
int import_timeline_part(const uint8_t *part, size_t size, Tk1OriginalPc34Handoff *h) {
    const size_t entries = h->event_slots;
    if (size != entries * 2 || entries > TK1_PC34_HANDOFF_EVENT_SLOTS) return kShape;
    h->timeline_entries = (uint32_t)entries;
    h->timeline_bytes = (uint32_t)size;
    std::memcpy(h->raw_timeline, part, size);
    h->timeline_fingerprint = tk1_v1_c15_layout_fingerprint_pc34(part, size);
    for (size_t i = 0; i < entries; ++i) h->timeline[i] = gk_le16(part + 2 * i);
    return 0;
}

// The block of four portraits follows the last part directly, with no length word, key or checksum
// of its own. It is stored at full size even for a smaller party.
int import_portraits(const uint8_t *bytes, size_t size, size_t at, Tk1OriginalPc34Handoff *h,
                     Tk1OriginalPc34HandoffTargets *t) {
    // The first test comes before the subtraction because size_t would wrap around if `at` lay
    // past the end.
    if (at > size || size - at < kPortraitBlock) return kShape;
    h->portrait_bytes = (uint32_t)kPortraitBlock;
    h->portrait_offset = (uint32_t)at;
    h->portrait_fingerprint = fnv(bytes + at, kPortraitBlock);
    h->portrait_slots = TK1_PARTY_SIZE;
    if (t && t->party) {
        // champion_count was set by import_party_part. Portraits past it are covered by the
        // fingerprint but not copied to a champion.
        const int count = (int)h->champion_count;
        for (int k = 0; k < count; ++k) {
            std::memcpy(t->party->champions[k].portrait, bytes + at + TK1_CHAMPION_PORTRAIT_SIZE * k,
                        TK1_CHAMPION_PORTRAIT_SIZE);
            t->party->champions[k].portrait_present = 1;
        }
        h->portraits_copied = (uint32_t)count;
    }
    return 0;
}

// --- Dungeon tail --------------------------------------------------------------

int decode_tail(const uint8_t *bytes, size_t size, size_t at, Tk1OriginalPc34Handoff *h) {
    if (at >= size) return 0;  // no tail: the game runs on the dungeon it has
    const uint8_t *tail = bytes + at;
    const size_t length = size - at;
    // The smallest length that holds the 44-byte header and the two-byte sum at the end, checked
    // before a header field is read.
    if (length < 46) return kShape;
    const int maps = tail[4];
    // The map records must be present before their size words are read just below.
    if (maps < 1 || maps > 32 || length < kTailHeader + 16u * (size_t)maps + 2) return kShape;
    size_t columns = 0;
    // Bits 6-10 of the word at byte 8 of a map record hold the width minus one. A word of 0x01C0
    // gives 7, so that map has 8 columns, and the column table holds one word for each of them.
    for (int m = 0; m < maps; ++m) columns += ((gk_le16(tail + kTailHeader + 16 * m + 8) >> 6) & 31) + 1;
    const size_t first_things = gk_le16(tail + 10), text_words = gk_le16(tail + 6);
    const size_t map_bytes = gk_le16(tail + 2);
    size_t thing_bytes = 0;
    for (int type = 0; type < 16; ++type) thing_bytes += (size_t)gk_le16(tail + 12 + 2 * type) * kThingSizes[type];
    // Adds up the sections in their stored order: header, map records, column table, first things,
    // text words, thing records, map data. The two bytes left over are the stored sum, so a tail
    // that is longer or shorter by even one byte is refused.
    const size_t body = kTailHeader + 16u * (size_t)maps + 2 * columns + 2 * first_things + 2 * text_words +
                        thing_bytes + map_bytes;
    if (body + 2 != length) return kShape;
    // The stages of the title's own loader, one running sum across them.
    uint8_t *scratch = static_cast<uint8_t *>(std::malloc(length));
    if (!scratch) return kShape;
    // Frees the scratch buffer on each of the returns that follow.
    struct Release {
        uint8_t *p;
        ~Release() { std::free(p); }
    } release{scratch};
    size_t cursor = at;
    uint16_t sum = 0;
    // Each stage fits the scratch buffer because together they are two bytes shorter than the
    // tail. The bytes read are thrown away and overwritten by the next stage; what counts is the
    // running sum and the cursor.
    const size_t stages[5] = {kTailHeader, 16u * (size_t)maps, 2 * columns, 2 * first_things, 2 * text_words};
    for (size_t n : stages)
        if (!tk1_v1_original_save_pc34_f0421_read_bytes_with_checksum(bytes, size, &cursor, scratch, n, &sum))
            return kShape;
    for (int type = 0; type < 16; ++type) {
        const size_t n = (size_t)gk_le16(tail + 12 + 2 * type) * kThingSizes[type];
        if (!tk1_v1_original_save_pc34_f0421_read_bytes_with_checksum(bytes, size, &cursor, scratch, n, &sum))
            return kShape;
    }
    // The cursor must stop just before the stored sum, which is not itself part of the sum.
    if (!tk1_v1_original_save_pc34_f0421_read_bytes_with_checksum(bytes, size, &cursor, scratch, map_bytes, &sum) ||
        cursor != size - 2)
        return kShape;
    // The record is filled before the sums are compared, so a caller that gets a checksum failure
    // still sees both sums and the tail's dimensions.
    h->tail_present = 1;
    h->tail_length = (uint32_t)length;
    h->tail_stored_sum = gk_le16(bytes + size - 2);
    h->tail_computed_sum = sum;
    h->tail_sum_match = h->tail_stored_sum == sum;
    h->tail_map_count = (uint32_t)maps;
    h->tail_columns = (uint32_t)columns;
    h->tail_first_thing_count = (uint32_t)first_things;
    h->tail_text_words = (uint32_t)text_words;
    h->tail_thing_bytes = (uint32_t)thing_bytes;
    h->tail_map_bytes = (uint32_t)map_bytes;
    h->tail_text_things = gk_le16(tail + 12 + 2 * TK1_THING_TEXTSTRING);
    if (!h->tail_sum_match) return kChecksum;
    // Every column-table entry counts the thing-bearing squares before it.
    const uint8_t *column_table = tail + kTailHeader + 16u * (size_t)maps;
    const uint8_t *map_data = tail + body - map_bytes;
    // The count runs on across maps. If the first map has three columns with 2, 0 and 1
    // thing-bearing squares, its entries must read 0, 2 and 2, and the first column of the next
    // map must read 3.
    uint32_t counted = 0;
    size_t column = 0;
    for (int m = 0; m < maps; ++m) {
        const uint8_t *d = tail + kTailHeader + 16 * m;
        const size_t offset = gk_le16(d);
        const size_t w = ((gk_le16(d + 8) >> 6) & 31) + 1, ht = ((gk_le16(d + 8) >> 11) & 31) + 1;
        // Keeps the square reads below inside the map data; offsets are relative to the start of
        // that section.
        if (offset + w * ht > map_bytes) return kShape;
        for (size_t x = 0; x < w; ++x, ++column) {
            if (gk_le16(column_table + 2 * column) != counted) return kShape;
            // Squares are stored column by column, so in a map of height 10 square (2, 3) is byte
            // 23 after the map's offset. Bit 0x10 marks a square that bears things.
            for (size_t y = 0; y < ht; ++y)
                if (map_data[offset + x * ht + y] & 0x10) ++counted;
            // Column entries are 16-bit words and could not express a larger count.
            if (counted >= 65536) return kShape;
        }
    }
    // The first-thing list may have entries to spare, but each counted square needs one.
    if (counted > first_things) return kShape;
    h->tail_columns_valid = 1;
    h->tail_thing_squares = counted;
    h->tail_column_fingerprint = fnv(column_table, 2 * columns);
    h->tail_first_thing_fingerprint = fnv(column_table + 2 * columns, 2 * first_things);
    h->tail_fingerprint = fnv(tail, length);
    return 0;
}

// --- Parts ---------------------------------------------------------------------

struct PartReader {
    const uint8_t *bytes;
    size_t size;
    // Offset of the next unread byte in the file. It never passes `size`, so `size - at` cannot
    // wrap.
    size_t at;
    // True when a two-byte length stands before each part. Otherwise the lengths follow from
    // counts in the global part.
    bool prefixed;
    // Holds one part at a time. The next read_part overwrites it, so a part has to be imported
    // before the next one is read.
    uint8_t work[kWorkSize];
};

// Reads part k of `expected` bytes into the work buffer, unscrambled.
int read_part(PartReader &r, int k, size_t expected, uint16_t key, Tk1OriginalPc34Handoff *h,
              size_t *out_offset) {
    size_t n = expected;
    if (r.prefixed) {
        if (r.size - r.at < 2) return kShape;
        n = gk_le16(r.bytes + r.at);
        // The length must be even because the checksum works on 16-bit words. It is not compared
        // with `expected` here; the importers of parts 1 to 4 test the size they are given, and
        // part 0 was matched when the layout was recognised.
        if ((n & 1) || n > kWorkSize || r.size - r.at - 2 < n) return kShape;
        r.at += 2;
    } else if (n > kWorkSize || r.size - r.at < n) {
        // Records the size that was wanted, so the failed record tells which part ran past the end
        // of the file.
        h->part_sizes[k] = (uint32_t)expected;
        return kShape;
    }
    *out_offset = r.at;
    // The sum is taken over the bytes as stored, before unscrambling, and saved even when it turns
    // out wrong. Unscrambling happens in the work copy, so the file bytes stay as they were.
    const uint16_t sum = F0418_SAVEUTIL_GetChecksumPC34_Compat(r.bytes + r.at, n / 2, key);
    h->computed_checksums[k] = sum;
    std::memcpy(r.work, r.bytes + r.at, n);
    F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(r.work, n / 2, key);
    h->part_sizes[k] = (uint32_t)n;
    r.at += n;
    // Compared after size and sum are recorded, but before the part is counted as read, so
    // parts_read is the number of parts whose sum matched.
    if (sum != h->expected_checksums[k]) return kChecksum;
    h->parts_read++;
    return 0;
}

// Reads the global part first because its counts size the others, then groups, party, events and
// timeline, and after them the portraits, the dungeon tail and the membership check. It writes
// straight into `t` and `h` and undoes nothing on failure; the bytes entry passes private copies
// for that reason. `t` itself must not be null.
int parse(const uint8_t *bytes, size_t size, Tk1OriginalPc34HandoffTargets *t, Tk1OriginalPc34Handoff *h) {
    if (size < kHeaderSize) return kShape;
    uint8_t header[kHeaderSize];
    size_t cursor = 0;
    (void)tk1_v1_original_save_pc34_f0429_read_header(bytes, size, &cursor, header, sizeof header);
    t->game_id = gk_le32(header + 306);
    // One key and one expected sum per part, in part order: keys from byte 310, sums from byte 342
    // of the decoded header.
    uint16_t keys[5];
    for (int k = 0; k < 5; ++k) {
        keys[k] = gk_le16(header + 310 + 2 * k);
        h->expected_checksums[k] = gk_le16(header + 342 + 2 * k);
    }
    auto r = static_cast<PartReader *>(std::malloc(sizeof(PartReader)));
    if (!r) return kShape;
    r->bytes = bytes;
    r->size = size;
    r->at = kHeaderSize;
    // The layout is told from the word after the header: 128, the length of the global part, means
    // that the parts carry length words.
    r->prefixed = size >= kHeaderSize + 2 && gk_le16(bytes + kHeaderSize) == kGlobalSize;
    // From here until the reader is freed, failures go into `code` and fall through. A return in
    // between would leak the reader.
    int code = 0;
    size_t offset = 0;
    if (!r->prefixed && size < kHeaderSize + kGlobalSize) {
        h->part_sizes[0] = (uint32_t)kGlobalSize;
        code = kShape;
    } else {
        code = read_part(*r, 0, kGlobalSize, keys[0], h, &offset);
    }
    if (code == 0) {
        const uint8_t *g = r->work;
        const int count = gk_le16(g + 10), leader = s16(g + 20);
        const uint32_t capacity = g[46] | (g[47] << 8), in_use = gk_le16(g + 30), slots = gk_le16(g + 28);
        // Checks the counts before they size or index anything. With two champions the leader may
        // be -1, 0 or 1; with none it may be -1 or 0. Capacity stops at 110 groups and the event
        // arrays at 512 slots.
        if (count > 4 || leader < -1 || (count > 0 ? leader >= count : leader > 0) || capacity > 110 ||
            in_use > capacity || slots > 512) {
            code = kShape;
        } else {
            h->game_time = gk_le32(g);
            h->groups_in_use = in_use;
            h->group_capacity = capacity;
            h->timeline_count = gk_le16(g + 24);
            h->first_unused = gk_le16(g + 26);
            h->event_slots = slots;
            // Has to happen before part 2 is imported, which takes the champion count and the
            // leader from here.
            if (t->party) {
                t->party->champion_count = count;
                t->party->map = s16(g + 18);
                t->party->x = s16(g + 12);
                t->party->y = s16(g + 14);
                t->party->direction = s16(g + 16);
                t->party->leader = leader;
            }
        }
    }
    // Only the low byte of the capacity word sizes the group part.
    const size_t sizes[5] = {kGlobalSize, (size_t)(h->group_capacity & 0xFF) * 16, kPartyPartSize,
                             (size_t)h->event_slots * 10, (size_t)h->event_slots * 2};
    for (int k = 1; k < 5 && code == 0; ++k) {
        code = read_part(*r, k, sizes[k], keys[k], h, &offset);
        if (code != 0) break;
        const size_t n = h->part_sizes[k];
        if (k == 1) {
            // Offset and key are kept so that the scrambled part can be found in the file again;
            // the party part gets the same treatment.
            h->group_part_offset = (uint32_t)offset;
            h->group_part_key = keys[1];
            code = import_active_group_part(r->work, n, h);
        } else if (k == 2) {
            h->party_part_offset = (uint32_t)offset;
            h->party_part_key = keys[2];
            code = import_party_part(r->work, n, h, t);
        } else if (k == 3) {
            code = import_events_part(r->work, n, h);
        } else {
            code = import_timeline_part(r->work, n, h);
            // Copies the raw index words over the start of the timeline block. The world load
            // initialises that block afresh before it builds real events in it.
            if (code == 0 && t->timeline) std::memcpy(t->timeline, r->work, n);
        }
    }
    // Saved before the reader is freed. The portraits begin here and the tail right after them.
    const size_t after_parts = r->at;
    std::free(r);
    if (code == 0) code = import_portraits(bytes, size, after_parts, h, t);
    if (code == 0) code = decode_tail(bytes, size, after_parts + kPortraitBlock, h);
    if (code == 0 && t->party) {
        h->party_count = t->party->champion_count;
        h->party_map = t->party->map;
        h->party_x = t->party->x;
        h->party_y = t->party->y;
        h->party_direction = t->party->direction;
        h->party_leader = t->party->leader;
    }
    // Comes last because it needs the counts from the global part and both arrays from parts 3 and
    // 4.
    if (code == 0) code = validate_original_pc34_timeline_membership(h);
    return code;
}

}  // namespace

const char *tk1_v1_original_save_pc34_handoff_result_name(int code) {
    switch (code) {
    case TK1_PC34_HANDOFF_OK: return "OK";
    case TK1_PC34_HANDOFF_ARGUMENT: return "argument";
    case TK1_PC34_HANDOFF_NOT_PC34: return "not-pc34";
    case TK1_PC34_HANDOFF_IMPORT: return "import";
    case TK1_PC34_HANDOFF_FILE: return "file";
    default: return "unknown";
    }
}

const char *tk1_v1_original_save_pc34_handoff_source_evidence() {
    return "PC 3.4 load path: save header and constants, header obfuscation F0429/F0430, load F0435 "
           "with its dungeon-tail read and F0421 running checksum, thing layout, active-group record, "
           "event and timeline arrays, champion record without portrait, part checksums "
           "F0417/F0418/F0419";
}

// Checks that the first timeline_count timeline entries name each event in use exactly once. With
// event types 5, 0, 7 and a count of 2, the timeline 2, 0 passes; 2, 2 is a duplicate, 2, 1 names
// an empty slot, and a count of 1 with entry 2 leaves event 0 unnamed. The offending entry is
// written into `h`, so callers with a const record must pass a copy.
int validate_original_pc34_timeline_membership(Tk1OriginalPc34Handoff *h) {
    if (!h) return kShape;
    const uint32_t n = h->timeline_count, e = h->event_entries, t = h->timeline_entries;
    if (e < n || t < n || e > TK1_PC34_HANDOFF_EVENT_SLOTS) return kShape;
    // The first unused slot must really be empty. An index at or past the number of entries names
    // no slot and is accepted, as when the array is full.
    if (h->first_unused < e && h->events[h->first_unused].type != 0) {
        h->first_unused_in_use = 1;
        h->first_unused_type = h->events[h->first_unused].type;
        return kShape;
    }
    // For each event, the timeline position that named it, or -1. Storing the position instead of
    // a flag lets a duplicate be reported with both places.
    int position_of[TK1_PC34_HANDOFF_EVENT_SLOTS];
    for (int &p : position_of) p = -1;
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t v = h->timeline[i];
        // The range test comes first so that the event lookup never goes past the loaded entries.
        if (v >= e || h->events[v].type == 0) {
            h->bad_entry_position = (int32_t)i;
            h->bad_entry_value = v;
            h->bad_entry_empty = v < e ? 1 : 0;
            return kShape;
        }
        if (position_of[v] >= 0) {
            h->duplicate_first = position_of[v];
            h->duplicate_second = (int32_t)i;
            h->duplicate_value = v;
            return kShape;
        }
        position_of[v] = (int32_t)i;
    }
    // The opposite direction: an event in use that no timeline entry names is refused too.
    for (uint32_t i = 0; i < e; ++i) {
        if (h->events[i].type != 0 && position_of[i] < 0) {
            h->missing_index = (int32_t)i;
            h->missing_type = h->events[i].type;
            return kShape;
        }
    }
    return 0;
}

// Parses a save held in memory. The targets change only when the result is 0, while `out` also
// receives the record of a failed parse, with the exact code in `status`. The one exception is a
// failure to allocate that record, where `out` is not touched.
int tk1_v1_original_save_pc34_handoff_bytes(const uint8_t *bytes, size_t size,
                                            Tk1OriginalPc34HandoffTargets *targets,
                                            Tk1OriginalPc34Handoff *out) {
    auto h = static_cast<Tk1OriginalPc34Handoff *>(std::malloc(sizeof(Tk1OriginalPc34Handoff)));
    if (!h) return TK1_PC34_HANDOFF_FILE;
    tk1_pc34_handoff_clear(h);
    if (out) tk1_pc34_handoff_clear(out);
    int result = 0;
    if (!bytes || !targets) {
        result = TK1_PC34_HANDOFF_ARGUMENT;
    } else if (size > TK1_PC34_FILE_LIMIT) {
        // The size limit is tested before the bytes are classified, so an oversized input is not
        // examined at all.
        result = TK1_PC34_HANDOFF_NOT_PC34;
    } else if (!tk1_v1_original_save_classify_bytes(bytes, size, &h->classification)) {
        result = TK1_PC34_HANDOFF_ARGUMENT;
    } else if (h->classification.kind != TK1_ORIGINAL_SAVE_KIND_PC34 || !h->classification.pc34_header) {
        result = TK1_PC34_HANDOFF_NOT_PC34;
    }
    if (result != 0) {
        if (out) std::memcpy(out, h, sizeof *h);
        std::free(h);
        return result;
    }
    // Private copies: the caller's blocks change only when every part held.
    Tk1OriginalPc34HandoffTargets t = *targets;
    Tk1Party *party = nullptr;
    Tk1Timeline *timeline = nullptr;
    if (targets->party) {
        party = static_cast<Tk1Party *>(std::malloc(sizeof(Tk1Party)));
        if (party) std::memcpy(party, targets->party, sizeof *party);
        t.party = party;
    }
    if (targets->timeline) {
        timeline = static_cast<Tk1Timeline *>(std::malloc(sizeof(Tk1Timeline)));
        if (timeline) std::memcpy(timeline, targets->timeline, sizeof *timeline);
        t.timeline = timeline;
    }
    // A requested block that could not be copied stops the load before parsing, since parse would
    // otherwise take the null pointer to mean that the block was not wanted.
    if ((targets->party && !party) || (targets->timeline && !timeline)) {
        result = TK1_PC34_HANDOFF_FILE;
    } else {
        h->status = parse(bytes, size, &t, h);
        result = h->status == 0 ? 0 : TK1_PC34_HANDOFF_IMPORT;
    }
    if (result == 0) {
        // Nothing can fail from here on, so the targets are updated as a whole.
        targets->party_info_present = t.party_info_present;
        std::memcpy(targets->party_info, t.party_info, sizeof t.party_info);
        targets->game_id = t.game_id;
        if (party) std::memcpy(targets->party, party, sizeof *party);
        if (timeline) std::memcpy(targets->timeline, timeline, sizeof *timeline);
    }
    if (out) std::memcpy(out, h, sizeof *h);
    std::free(party);
    std::free(timeline);
    std::free(h);
    return result;
}

// On success the caller owns the buffer and releases it with std::free. The outputs are not
// written on failure.
int read_original_pc34_file_bytes(const char *path, uint8_t **out, size_t *out_size) {
    if (!path || !out || !out_size) return TK1_PC34_HANDOFF_ARGUMENT;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, 1, TK1_PC34_FILE_LIMIT, &bytes, &size)) return TK1_PC34_HANDOFF_FILE;
    *out = bytes;
    *out_size = size;
    return 0;
}

int tk1_v1_original_save_pc34_handoff_file(const char *path, Tk1OriginalPc34HandoffTargets *targets,
                                           Tk1OriginalPc34Handoff *out) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    const int code = read_original_pc34_file_bytes(path, &bytes, &size);
    if (code != 0) return code;
    const int result = tk1_v1_original_save_pc34_handoff_bytes(bytes, size, targets, out);
    std::free(bytes);
    return result;
}

// Finds where the dungeon tail starts without a parsed record, for both layouts. It returns 0 when
// the start cannot be found, which is never a real offset because the header comes first. The
// result may equal `size`, meaning there is no tail, so callers must compare the two.
size_t original_pc34_dungeon_tail_cursor(const uint8_t *bytes, size_t size) {
    if (!bytes || size < 640) return 0;
    if (gk_le16(bytes + kHeaderSize) == kGlobalSize) {
        size_t at = kHeaderSize;
        // With length words the parts can be stepped over without unscrambling them. Both tests
        // come before the subtraction or step they protect.
        for (int k = 0; k < 5; ++k) {
            if (size - at < 2) return 0;
            const size_t n = gk_le16(bytes + at);
            if (size - at - 2 < n) return 0;
            at += 2 + n;
        }
        return size - at >= kPortraitBlock ? at + kPortraitBlock : 0;
    }
    uint8_t header[kHeaderSize];
    size_t cursor = 0;
    (void)tk1_v1_original_save_pc34_f0429_read_header(bytes, size, &cursor, header, sizeof header);
    // Without length words the sizes depend on the group and event counts in the global part, so
    // that part is copied, verified against its sum and unscrambled here.
    uint8_t g[kGlobalSize];
    std::memcpy(g, bytes + kHeaderSize, kGlobalSize);
    const uint16_t key = gk_le16(header + 310);
    const uint16_t sum = F0418_SAVEUTIL_GetChecksumPC34_Compat(bytes + kHeaderSize, kGlobalSize / 2, key);
    if (sum != gk_le16(header + 342)) return 0;
    F0417_SAVEUTIL_GetChecksumAndObfuscatePC34_Compat(g, kGlobalSize / 2, key);
    const size_t events = gk_le16(g + 28), groups = g[46];
    if (events > 2916 || g[47] > 3) return 0;
    // Twelve bytes per event are ten for the event and two for its timeline word. With 60 groups
    // and 100 events the parts end at 512 + 128 + 960 + 1404 + 1200 = 4204.
    const size_t parts_end = kHeaderSize + kGlobalSize + 16 * groups + kPartyPartSize + 12 * events;
    const size_t start = parts_end + kPortraitBlock;
    return size >= start ? start : 0;
}

// --- World load --------------------------------------------------------------------

namespace {

// Addresses the magic state as a row of 32-bit words. The word numbers used below depend on the
// layout of Tk1MagicState, so inserting or moving a field there silently redirects these writes.
void set_magic_word(Tk1MagicState *m, int word, int32_t value) {
    std::memcpy(reinterpret_cast<uint8_t *>(m) + 4 * word, &value, 4);
}

void write_party_info(Tk1World *w, const int32_t v[7], const uint8_t *info) {
    // v: bytes 2, 0-1, 3, 86, 4-5, 6-7, 8-9 of the party-info block.
    set_magic_word(&w->magic, 0, v[6]);
    set_magic_word(&w->magic, 1, v[5]);
    set_magic_word(&w->magic, 2, v[4]);
    set_magic_word(&w->magic, 3, v[1]);
    set_magic_word(&w->magic, 6, v[3]);
    set_magic_word(&w->magic, 7, v[0]);
    set_magic_word(&w->magic, 11, v[2]);
    // The second call during a world load passes null, which leaves these words and the freeze
    // ticks as the first call set them.
    if (info) {
        set_magic_word(&w->magic, 12, info[11]);
        set_magic_word(&w->magic, 13, info[3] != 0);
        set_magic_word(&w->magic, 18, info[10]);
        set_magic_word(&w->magic, 19, info[84]);
        w->freeze_life_ticks = info[11];
    }
    // Six of the seven values live both here and in the magic words, and this function writes the
    // two sets together so they agree. The values come from bytes or signed words, so the casts
    // lose nothing.
    w->lifecycle.party_shield = (int16_t)v[4];
    w->lifecycle.spell_shield = (int16_t)v[6];
    w->lifecycle.fire_shield = (int16_t)v[5];
    w->lifecycle.counter_71 = (int16_t)v[3];
    w->lifecycle.thieves_eye = (int16_t)v[0];
    w->lifecycle.counter_79 = (int16_t)v[2];
}

// A record whose first word is 0xFFFF is unused. An index past the count, or a type with no
// records loaded, also counts as not in use.
bool thing_in_use(const Tk1DungeonThings *t, int type, int index) {
    const uint8_t *raw = t->raw[type];
    if (!raw || index >= t->thing_counts[type]) return false;
    return gk_le16(raw + kThingSizes[type] * (size_t)index) != 0xFFFF;
}

// Refuses a party carrying something that is not an item or whose record does not exist. It must
// run after the dungeon has been settled, because the records are looked up there.
int validate_inventory_references(const Tk1World *w) {
    const Tk1DungeonThings *t = w->dungeon_things;
    for (int c = 0; c < w->party.champion_count && c < TK1_PARTY_SIZE; ++c) {
        for (uint16_t thing : w->party.champions[c].slots) {
            // 0xFFFF is an empty slot. Otherwise 0x1403 splits into type 5 and index 3; the two
            // top bits are ignored.
            if (thing == 0xFFFF) continue;
            const int type = (thing >> 10) & 15, index = thing & 0x3FF;
            if (type < TK1_THING_WEAPON || type > TK1_THING_JUNK) return kImport;
            // When the dungeon has no records of that type, the item is accepted on its type
            // alone.
            if (t && t->thing_counts[type] > 0 && !thing_in_use(t, type, index)) return kImport;
        }
    }
    return 0;
}

// Stores the raw event and timeline bytes in the world, together with a fingerprint of the
// timeline built from them. It has to run after materialize_original_pc34_timeline, as the count
// and the runtime fingerprint are taken from the finished timeline.
int publish_receipt(Tk1OriginalPc34Handoff *h, Tk1World *w) {
    // Lengths and fingerprints are compared once more before the raw bytes are copied, so a record
    // altered since parsing is refused.
    const uint32_t e = h->event_entries;
    if (e > TK1_PC34_HANDOFF_EVENT_SLOTS || e != h->timeline_entries || h->events_bytes != 10 * e ||
        h->timeline_bytes != 2 * e ||
        tk1_v1_c15_layout_fingerprint_pc34(h->raw_events, h->events_bytes) != h->events_fingerprint ||
        tk1_v1_c15_layout_fingerprint_pc34(h->raw_timeline, h->timeline_bytes) != h->timeline_fingerprint)
        return kImport;
    Tk1PcSaveCarryOver &c = w->pc_save_carry_over;
    std::memset(&c, 0, sizeof c);
    c.present = 1;
    c.first_length = h->events_bytes;
    c.second_length = h->timeline_bytes;
    std::memcpy(c.first, h->raw_events, h->events_bytes);
    std::memcpy(c.second, h->raw_timeline, h->timeline_bytes);
    c.words[0] = h->events_fingerprint;
    c.words[1] = h->timeline_fingerprint;
    c.words[2] = w->timeline.count;
    c.words[3] = h->first_unused;
    c.count = w->timeline.count;
    h->world_timeline_count = w->timeline.count;
    h->world_timeline_fingerprint = pc34_timeline_runtime_fingerprint(&w->timeline);
    // A fingerprint of 0 is taken as failure.
    if (h->world_timeline_fingerprint == 0) return kImport;
    Tk1PartyPcSaveReceipt &r = w->party.pc_save_receipt;
    for (int k = 0; k < TK1_PARTY_SIZE; ++k) {
        // The receipt has one byte per champion; a larger value is refused so that it is not cut
        // down to its low byte.
        const uint16_t poison = w->party.champions[k].poison;
        if (poison >= 256) return kImport;
        r.poison[k] = (uint8_t)poison;
    }
    r.timeline_event_count = w->timeline.count;
    r.timeline_fingerprint = h->world_timeline_fingerprint;
    r.published = 1;
    h->receipt_published = 1;
    return 0;
}

// The checks the title's loader leaves out: every first thing names a
// record that exists, every text's offset lies inside the texts.
bool tail_references_hold(const Tk1DungeonThings *things) {
    for (int i = 0; i < things->first_thing_count; ++i) {
        const uint16_t thing = things->first_things[i];
        // Words above 0xFFFD are markers and name no record, so there is nothing to look up.
        if (thing > 0xFFFD) continue;
        const int type = (thing >> 10) & 15;
        if ((int)(thing & 0x3FF) >= things->thing_counts[type]) return false;
    }
    // The text offset lives in the decoded record, not in the stored one.
    for (int i = 0; i < things->text_string_count; ++i)
        if (things->text_strings[i].text_offset >= things->text_word_count &&
            gk_le16(things->raw[TK1_THING_TEXTSTRING] + 4 * (size_t)i) != 0xFFFF)
            return false;
    return true;
}

// Frees what the scratch world owns and the record itself.
void discard_scratch(Tk1World *s) {
    // When the scratch world still borrows the live dungeon, its dungeon pointers must be cleared
    // before this call, as `finish` does; otherwise the live world's data would be handed to the
    // free routine.
    F0883_WORLD_Free_Compat(s);
    std::free(s);
}

}  // namespace

// Builds a dungeon from the tail bytes and makes the world its owner. `length` includes the stored
// sum at the end. Until the new dungeon is complete, a failure leaves the world with the one it
// had; if capturing the baseline fails, the new one is already in place. The bytes are copied, so
// the caller may free its buffer afterwards.
int original_pc34_install_dungeon_tail(Tk1World *w, const uint8_t *tail, size_t length) {
    if (!w || !tail || length < 2 || length >= 0x80000000u) return kImport;
    auto header = static_cast<Tk1DungeonHeader *>(std::calloc(1, sizeof(Tk1DungeonHeader)));
    auto things = static_cast<Tk1DungeonThings *>(std::calloc(1, sizeof(Tk1DungeonThings)));
    // Releases what the loaders filled in before the structs themselves, and copes with either
    // allocation having failed.
    auto fail = [&](int code) {
        if (header) F0500_DUNGEON_FreeDatHeader_Compat(header);
        if (things) F0504_DUNGEON_FreeThingData_Compat(things);
        std::free(header);
        std::free(things);
        return code;
    };
    if (!header || !things) return fail(TK1_PC34_HANDOFF_FILE);
    if (!F0504_DUNGEON_LoadTailBuffer_Compat(tail, length, header, things)) return fail(kImport);
    if (!tail_references_hold(things)) return fail(kImport);
    // Kept so that a save of this world can carry the dungeon it came from.
    header->imported_body = static_cast<uint8_t *>(std::malloc(length));
    if (!header->imported_body) return fail(TK1_PC34_HANDOFF_FILE);
    std::memcpy(header->imported_body, tail, length);
    header->imported_body_length = (int32_t)length;
    header->imported_body_present = 1;
    // Sums the bytes before the stored sum, keeping the low 16 bits, for use in the dungeon
    // fingerprint below.
    uint16_t sum = 0;
    for (size_t i = 0; i + 2 < length; ++i) sum = (uint16_t)(sum + tail[i]);
    // The old dungeon is released only if this world owns it. A borrowed one belongs to the live
    // world, and its pointers are simply replaced.
    if (w->owns_dungeon) {
        F0500_DUNGEON_FreeDatHeader_Compat(w->dungeon_header);
        F0504_DUNGEON_FreeThingData_Compat(w->dungeon_things);
        std::free(w->dungeon_header);
        std::free(w->dungeon_things);
    }
    if (w->owns_dungeon_baseline) tk1_world_free_dungeon_baseline(w->dungeon_baseline);
    w->dungeon_header = header;
    w->dungeon_things = things;
    w->owns_dungeon = 1;
    w->dungeon_baseline = nullptr;
    w->owns_dungeon_baseline = 0;
    // Puts the sum in the upper half: length 0x8000 with sum 0x1234 gives 0x12348000. Lengths
    // above 65535 mix into the sum's bits.
    w->dungeon_fingerprint = (uint32_t)length ^ ((uint32_t)sum << 16);
    F0502b_DUNGEON_CheckBug0_08SftOverfill_Compat(header, things);
    // The dungeon as built is the tail as loaded, before the save's groups
    // touch it: a later own save measures its changes against this copy and
    // its load rebuilds the same copy from the same bytes.
    if (tk1_world_capture_dungeon_baseline(w) != 1) return TK1_PC34_HANDOFF_FILE;
    return 0;
}

// Returns the number of groups applied, or a negative code. The world load calls it twice, so it
// must replace the earlier active groups and not add to them.
int tk1_v1_original_save_pc34_handoff_apply_active_groups(Tk1OriginalPc34Handoff *h, Tk1World *w) {
    if (!h || !w) return kImport;
    const int32_t decoded = (int32_t)h->groups_decoded, in_use = (int32_t)h->groups_in_use;
    if (decoded > TK1_PC34_HANDOFF_GROUP_SLOTS || in_use < 0) return kImport;
    // Limits the work to records that were decoded. With 12 in use and 10 decoded, 10 are applied
    // and 2 are reported as left over.
    const int32_t n = in_use < decoded ? in_use : decoded;
    const Tk1DungeonThings *t = w->dungeon_things;
    // With thing records loaded, the group-state service does the work. The capacity test guards
    // the local array declared just below.
    if (decoded <= TK1_ACTIVE_GROUP_CAPACITY && tk1_world_things_loaded(w) && t->group_count >= 1) {
        Tk1SavedActiveGroup groups[TK1_ACTIVE_GROUP_CAPACITY];
        for (int32_t i = 0; i < n; ++i) {
            const int32_t *g = h->groups[i];
            // Thing word, then bytes 3, 2, 4-12 of the saved record.
            const int32_t values[12] = {g[0], g[2], g[1], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11]};
            // Copies twelve 32-bit values over the struct, so its fields must keep this order and
            // width.
            std::memcpy(&groups[i], values, sizeof values);
        }
        if (!tk1_v1_group_state_apply_save_handoff_pc34(w, groups, n, decoded, nullptr)) return kImport;
        h->groups_applied = (uint32_t)n;
        h->groups_left_over = (uint32_t)(in_use - n);
        h->groups_linked = (uint32_t)n;
        h->groups_unlinked = 0;
        return n;
    }
    // The other path fills the world's group tables directly. Group records are consulted if there
    // are any; without them the saved thing word is kept as it is.
    const bool has_groups = t && t->group_count > 0;
    // All references are checked before the first write, so a bad one leaves the world's group
    // tables unchanged.
    for (int32_t i = 0; i < n && has_groups; ++i) {
        const uint16_t thing = (uint16_t)h->groups[i][0];
        if (((thing >> 10) & 15) != TK1_THING_GROUP || !thing_in_use(t, TK1_THING_GROUP, thing & 0x3FF))
            return kImport;
    }
    // Clears the tables in full so that entries past the new count do not keep old groups.
    std::memset(w->creature_ai, 0, sizeof w->creature_ai);
    std::memset(w->group_state.directions, 0, sizeof w->group_state.directions);
    std::memset(w->group_state.second, 0, sizeof w->group_state.second);
    std::memset(w->group_state.third, 0, sizeof w->group_state.third);
    w->creature_ai_count = (uint32_t)n;
    w->group_state.active_count = (uint32_t)n;
    uint32_t linked = 0, unlinked = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t *g = h->groups[i];  // thing word, then bytes 2-15
        const uint16_t thing = (uint16_t)g[0];
        const int index = thing & 0x3FF;
        Tk1CreatureAiState &ai = w->creature_ai[i];
        // The creature type comes from the dungeon's group record, or is -1 without one. The last
        // value written is the group index when there is a record to point to, else the whole
        // thing word.
        const int32_t words[TK1_CREATURE_AI_WORD_COUNT] = {
            1, has_groups ? t->groups[index].creature_type : -1, (int32_t)w->current_map, g[7], g[8], g[2],
            g[1] & 3, -1, g[5], g[6], g[3], g[4], 0, 0, 0, 0, 0, has_groups ? index : (int32_t)thing};
        std::memcpy(ai.words, words, sizeof words);
        ai.bytes[0] = (uint8_t)g[11];
        w->group_state.directions[i] = (uint8_t)g[1];
        w->group_state.second[i] = (uint8_t)g[9];
        w->group_state.third[i] = (uint8_t)g[10];
        has_groups ? ++linked : ++unlinked;
    }
    h->groups_applied = (uint32_t)n;
    h->groups_left_over = (uint32_t)(in_use - n);
    h->groups_linked = linked;
    h->groups_unlinked = unlinked;
    return n;
}

// Fills the queue from the parsed record and returns the number of queued events, or a negative
// code. Every check precedes the first write, so a refused record leaves `q` as it was.
int tk1_v1_original_save_pc34_handoff_apply_event_queue(const Tk1OriginalPc34Handoff *h, Tk1V1EventQueue *q) {
    if (!h || !q) return kImport;
    const uint32_t n = h->timeline_count, e = h->event_entries, t = h->timeline_entries;
    if (n > 512 || e > 512 || t > 512 || h->first_unused > 512 || e < n || t < n) return kImport;
    // The membership check writes its findings into the record, and `h` is const here, so it runs
    // on a temporary copy.
    auto copy = static_cast<Tk1OriginalPc34Handoff *>(std::malloc(sizeof *h));
    if (!copy) return kImport;
    std::memcpy(copy, h, sizeof *h);
    const int member = validate_original_pc34_timeline_membership(copy);
    std::free(copy);
    if (member != 0) return kImport;
    tk1v1_event_queue_init(q, h->game_time);
    q->count = n;
    q->capacity = kTk1V1EventQueueCapacity;
    // Copies the empty slots as well. The heap holds slot numbers, so each event must keep the
    // slot it had in the save.
    for (uint32_t i = 0; i < e; ++i) {
        const Tk1Pc34HandoffEvent &s = h->events[i];
        Tk1V1Event &d = q->events[i];
        d.map_time = s.time_map;
        d.type = s.type;
        d.priority = s.priority;
        d.x = s.b0;
        d.y = s.b1;
        d.cell = s.c0;
        d.effect = s.c1;
    }
    // The saved order is taken over as it stands; nothing is sorted again.
    for (uint32_t i = 0; i < n; ++i) q->heap[i] = h->timeline[i];
    return (int)n;
}

// Builds the saved game in a scratch world and swaps it in at the end, so `world` keeps its game
// when a step fails. `stage` records how far the load got, and `out` receives it on failure too,
// except when `world` is null or the first allocations fail. `out_queue` may be null.
int tk1_v1_original_save_pc34_handoff_load_world_from_bytes(const uint8_t *bytes, size_t size, Tk1World *world,
                                                            Tk1V1EventQueue *out_queue,
                                                            Tk1OriginalPc34Handoff *out) {
    if (!world) return TK1_PC34_HANDOFF_ARGUMENT;
    auto h = static_cast<Tk1OriginalPc34Handoff *>(std::malloc(sizeof(Tk1OriginalPc34Handoff)));
    auto s = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
    auto q = static_cast<Tk1V1EventQueue *>(std::calloc(1, sizeof(Tk1V1EventQueue)));
    if (!h || !s || !q) {
        std::free(h);
        std::free(s);
        std::free(q);
        return TK1_PC34_HANDOFF_FILE;
    }
    // The scratch world borrows the live dungeon and whatever the host set
    // on the live world after construction; it never owns the borrowed one.
    s->dungeon_header = world->dungeon_header;
    s->dungeon_things = world->dungeon_things;
    s->dungeon_fingerprint = world->dungeon_fingerprint;
    s->rules_edition_code = world->rules_edition_code;
    s->skill_level_policy = world->skill_level_policy;
    s->own_creature_profiles = world->own_creature_profiles;
    std::memcpy(s->edition_creature_records, world->edition_creature_records, sizeof s->edition_creature_records);
    std::memcpy(s->edition_creature_profiles, world->edition_creature_profiles, sizeof s->edition_creature_profiles);
    s->atari_st_rules = world->atari_st_rules;
    s->later_version_rules = world->later_version_rules;
    s->pending_map = -1;
    // Zeroed, so party_info_present stays 0 unless the party part was really read.
    Tk1OriginalPc34HandoffTargets t{};
    t.party = &s->party;
    t.timeline = &s->timeline;
    int code = tk1_v1_original_save_pc34_handoff_bytes(bytes, size, &t, h);
    // On failure this hands over the record and releases everything, so callers must return at
    // once and not use `s`, `h` or `q` again. On 0 it does nothing.
    auto finish = [&](int result) {
        if (result != 0) {
            // Only a dungeon the scratch world installed itself is freed.
            if (s->dungeon_header == world->dungeon_header) {
                s->dungeon_header = nullptr;
                s->dungeon_things = nullptr;
            }
            if (out) std::memcpy(out, h, sizeof *h);
            discard_scratch(s);
            std::free(h);
            std::free(q);
        }
        return result;
    };
    if (code != 0) return finish(code);
    h->stage = 1;
    if (!t.party_info_present) return finish(kImport);
    write_party_info(s, h->party_info_values, t.party_info);
    h->stage = 2;
    s->tick = h->game_time;
    // Replaces the raw index words that parse left in this block with an empty timeline at the
    // saved game time.
    F0720_TIMELINE_Init_Compat(&s->timeline, h->game_time);
    // A negative map becomes 0 here because current_map is unsigned; the party keeps the saved
    // value, which stage 5 refuses when the save brought its own dungeon.
    s->current_map = (uint32_t)(s->party.map < 0 ? 0 : s->party.map);
    s->pending_map = s->party.map;
    // write_party_info has already set these six counters. They are held across the lifecycle
    // initialisation and put back, so they survive whatever it resets.
    const int16_t shields[6] = {s->lifecycle.party_shield, s->lifecycle.spell_shield, s->lifecycle.fire_shield,
                                s->lifecycle.counter_71, s->lifecycle.thieves_eye, s->lifecycle.counter_79};
    if (!F0859_LIFECYCLE_Init_Compat(&s->lifecycle, s->party.champions)) return finish(kImport);
    s->lifecycle.party_shield = shields[0];
    s->lifecycle.spell_shield = shields[1];
    s->lifecycle.fire_shield = shields[2];
    s->lifecycle.counter_71 = shields[3];
    s->lifecycle.thieves_eye = shields[4];
    s->lifecycle.counter_79 = shields[5];
    s->lifecycle.last_periodic_tick = h->game_time;
    s->lifecycle.resting = s->party_resting != 0;
    h->stage = 3;
    code = tk1_v1_original_save_pc34_handoff_apply_active_groups(h, s);
    if (code < 0) return finish(code);
    h->stage = 4;
    // The tail start is worked out again from the file, since the record keeps the tail's length
    // but not its offset.
    const size_t tail_at = original_pc34_dungeon_tail_cursor(bytes, size);
    if (h->tail_present && tail_at > 0 && tail_at < size) {
        code = original_pc34_install_dungeon_tail(s, bytes + tail_at, size - tail_at);
        if (code != 0) return finish(code);
        h->tail_installed = 1;
    }
    h->stage = 5;
    // Applies when the save brought its own dungeon. The map number must be tested before it
    // indexes the map table, so the order of these conditions matters. A map 32 wide accepts x
    // from 0 to 31.
    if (s->owns_dungeon) {
        const Tk1DungeonHeader *dh = s->dungeon_header;
        if (dh->map_count == 0 || s->party.map < 0 || s->party.map >= dh->map_count || s->party.x < 0 ||
            s->party.y < 0 || s->party.x >= dh->maps[s->party.map].width || s->party.y >= dh->maps[s->party.map].height)
            return finish(kImport);
    }
    h->stage = 6;
    if (validate_inventory_references(s) != 0) return finish(kImport);
    h->stage = 7;
    // Applied again now that the dungeon is settled, so that group indices and creature types are
    // taken from the dungeon the party will stand in.
    code = tk1_v1_original_save_pc34_handoff_apply_active_groups(h, s);
    if (code < 0) return finish(code);
    h->stage = 8;
    // Turns the saved events into the world's own timeline. It follows the dungeon and group
    // steps, and publish_receipt depends on its result.
    code = materialize_original_pc34_timeline(h, s, &s->timeline);
    if (code != 0) return finish(code);
    h->stage = 9;
    if (h->party_info_values[0] > 255 || h->party_info_values[2] > 255 || h->party_info_values[3] > 255)
        return finish(kImport);
    // Writes the seven values once more over the built world; the null leaves alone the words that
    // come from the raw block.
    write_party_info(s, h->party_info_values, nullptr);
    h->stage = 10;
    // The queue is filled in its own allocation and copied out at the end, so a failed load does
    // not disturb the caller's.
    if (out_queue) {
        code = tk1_v1_original_save_pc34_handoff_apply_event_queue(h, q);
        if (code < 0) return finish(code);
    }
    h->stage = 11;
    if (publish_receipt(h, s) != 0) return finish(kImport);
    h->stage = 12;
    // When the save had no tail, the live dungeon moves to the scratch world along with its
    // ownership flags and baseline. The live world's pointers are cleared so that freeing it just
    // below does not release what the new world still uses.
    if (s->dungeon_header == world->dungeon_header) {
        s->owns_dungeon = world->owns_dungeon;
        s->dungeon_baseline = world->dungeon_baseline;
        s->owns_dungeon_baseline = world->owns_dungeon_baseline;
        world->dungeon_header = nullptr;
        world->dungeon_things = nullptr;
        world->owns_dungeon = 0;
        world->dungeon_baseline = nullptr;
        world->owns_dungeon_baseline = 0;
    }
    F0883_WORLD_Free_Compat(world);
    // Moves the world by plain copy, which is valid only while Tk1World holds no pointers into
    // itself. What `s` owned now belongs to `world`, so `s` is released with std::free and not
    // with discard_scratch, which would free it from under the new game.
    std::memcpy(world, s, sizeof *world);
    if (out_queue) std::memcpy(out_queue, q, sizeof *q);
    if (out) std::memcpy(out, h, sizeof *h);
    std::free(s);
    std::free(h);
    std::free(q);
    return 0;
}

// The file buffer can be freed after the load because the world keeps its own copy of the tail and
// of the raw event bytes.
int tk1_v1_original_save_pc34_handoff_load_world_from_file(const char *path, Tk1World *world,
                                                           Tk1V1EventQueue *out_queue, Tk1OriginalPc34Handoff *out) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    const int code = read_original_pc34_file_bytes(path, &bytes, &size);
    if (code != 0) return code;
    const int result = tk1_v1_original_save_pc34_handoff_load_world_from_bytes(bytes, size, world, out_queue, out);
    std::free(bytes);
    return result;
}
