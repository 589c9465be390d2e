/*
 * Reads a raw saved game and reports what it holds as receipts: offsets, counts, decoded fields
 * and FNV-1a checks. A plain dungeon prefix comes first, and a bit stream with the game state,
 * globals, champions and timers starts right where it ends. The prefix parser validates the
 * layout, and the later functions rely on its receipt for their offsets and limits. The
 * fixed-state receipt records where the timers begin, down to the bit, so they can be decoded
 * again without the parts before them. A receipt belongs to the payload it was made from and must
 * be used with that one.
 */
#include "tk2/saves/tk2_v1_wmsave_parse.h"

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_save_masks.h"

namespace {

// Bytes per record in each of the 16 databases. Databases 11 to 13 have size 0, so they take no
// room in the file whatever their count says.
constexpr int kRecordSize[16] = {4, 6, 4, 8, 16, 4, 4, 4, 4, 8, 4, 0, 0, 0, 8, 4};
// The fixed header: 12 bytes of fields, then sixteen 16-bit record counts, 12 + 32 = 44. The
// 16-byte map descriptors follow.
constexpr size_t kHeader = 44;
// Two entries are enough because the globals are read one or two bytes at a time.
const uint8_t kOnes[2] = {0xFF, 0xFF};

// FNV-1a; 0 and 1 read 1, an empty range 0.
uint32_t check_of(const uint8_t *p, size_t n) {
    // Keeps 0 free to mean that there were no bytes, which lets callers test a check for presence.
    if (n == 0) return 0;
    uint32_t h = gk_fnv1a32(p, n);
    return h <= 1 ? 1 : h;
}

uint32_t fold(uint32_t h, const uint8_t *p, size_t n) { return gk_fnv1a32_update(h, p, n); }

// Applies the same clamp to a running hash. It cannot tell an empty run, so callers with a zero
// count choose 0 themselves.
uint32_t done(uint32_t h) { return h <= 1 ? 1 : h; }

// Stream position as a byte offset of the payload with the bits left in
// the current byte and those bits themselves.
void position(const Tk2SuppressReader &r, uint64_t base, uint64_t *offset, uint8_t *left, uint8_t *rest) {
    *offset = base + r.position;
    *left = r.bits_left;
    // The unread bits are the low ones: with 3 left in 0xB6 the mask is 7 and rest is 6.
    if (rest) *rest = (uint8_t)(r.bits_left ? r.bit_byte & ((1u << r.bits_left) - 1) : 0);
}

// out needs count * TK2_SAVE_HERO_BYTES and checks needs count entries; callers hold count to 4.
// Each champion gets its own check and all covers them in order. On failure the champions already
// decoded stay in out and all is not set.
bool read_champions(Tk2SuppressReader &r, int count, uint8_t *out, uint32_t *checks, uint32_t *all) {
    // The 32-bit FNV-1a starting value, used for each running hash here.
    uint32_t h = 2166136261u;
    for (int i = 0; i < count; ++i) {
        uint8_t *c = out + (size_t)i * TK2_SAVE_HERO_BYTES;
        if (tk2_suppress_reader_read(&r, tk2_v1_save_mask_hero(), TK2_SAVE_HERO_BYTES, c, 0) != 0) return false;
        checks[i] = check_of(c, TK2_SAVE_HERO_BYTES);
        h = fold(h, c, TK2_SAVE_HERO_BYTES);
    }
    *all = count ? done(h) : 0;
    return true;
}

}  // namespace

// Walks header, descriptors, column words, first-thing words, text, the 16 record tables and the
// map squares, testing each extent against length before hashing it. big selects the byte order of
// the 16-bit words. Returns 1 with out filled, or 0 with out cleared.
int tk2_v1_parse_raw_wmsave_dungeon_prefix(const uint8_t *p, size_t length, int big, Tk2SaveDungeonReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    // The smallest possible prefix has one map: 44 + 16 = 60 bytes. This also makes the fixed
    // header readable before the map count is known.
    if (!p || !out || length < 60) return 0;
    auto scratch = std::make_unique<Tk2SaveDungeonReceipt>();
    Tk2SaveDungeonReceipt &r = *scratch;
    std::memset(&r, 0, sizeof r);
    const bool be = big != 0;
    r.big_endian = be ? 1 : 0;
    const int maps = p[4];
    // The cap of 64 matches the map limit used elsewhere here and keeps the per-map arrays in
    // range.
    if (maps < 1 || maps > 64 || length < kHeader + 16 * (size_t)maps) return 0;
    r.map_count = (uint8_t)maps;
    uint64_t columns = 0, extent = 0;
    for (int m = 0; m < maps; ++m) {
        const uint8_t *d = p + kHeader + 16 * (size_t)m;
        const uint16_t size_word = gk_u16(d + 8, be);
        r.map_offset[m] = gk_u16(d, be);
        // Width less one is in bits 6 to 10 and height less one in bits 11 to 15, so 0x19C0 is 8
        // wide and 4 high. Neither can be 0 or above 32.
        r.map_width[m] = (uint8_t)(((size_word >> 6) & 0x1F) + 1);
        r.map_height[m] = (uint8_t)((size_word >> 11) + 1);
        columns += r.map_width[m];
        const uint64_t end = (uint64_t)r.map_offset[m] + (uint64_t)r.map_width[m] * r.map_height[m];
        // Tracks the furthest square any map reaches, which map_data_size must cover.
        if (end > extent) extent = end;
    }
    r.column_count = (uint16_t)columns;
    r.map_data_size = gk_u16(p + 2, be);
    r.first_thing_count = gk_u16(p + 10, be);
    r.text_word_count = gk_u16(p + 6, be);
    const uint64_t descriptors = kHeader, columns_at = kHeader + 16 * (uint64_t)maps;
    const uint64_t things_at = columns_at + 2 * columns, text_at = things_at + 2 * (uint64_t)r.first_thing_count;
    uint64_t at = text_at + 2 * (uint64_t)r.text_word_count;
    // Must come before the hashes below, which read up to at. It also starts the record loop with
    // at no greater than length.
    if (r.map_data_size < extent || at > length) return 0;
    r.descriptor_check = check_of(p + descriptors, 16 * (size_t)maps);
    r.column_check = check_of(p + columns_at, 2 * (size_t)columns);
    r.first_thing_check = check_of(p + things_at, 2 * (size_t)r.first_thing_count);
    r.text_check = check_of(p + text_at, 2 * (size_t)r.text_word_count);
    for (int db = 0; db < 16; ++db) {
        r.record_count[db] = gk_u16(p + 12 + 2 * db, be);
        const uint64_t bytes = (uint64_t)r.record_count[db] * (uint64_t)kRecordSize[db];
        // Compares with the room left instead of adding first; at never passes length, so the
        // subtraction cannot wrap.
        if (bytes > length - at) return 0;
        r.record_offset[db] = at;
        r.record_check[db] = check_of(p + at, (size_t)bytes);
        at += bytes;
    }
    if (r.map_data_size > length - at) return 0;
    r.map_data_start = (uint32_t)at;
    r.map_data_start_again = at;
    r.map_data_check = check_of(p + at, r.map_data_size);
    for (int m = 0; m < maps; ++m) {
        const uint64_t size = (uint64_t)r.map_width[m] * r.map_height[m];
        if ((uint64_t)r.map_offset[m] + size > r.map_data_size) return 0;
        r.map_check[m] = check_of(p + at + r.map_offset[m], (size_t)size);
    }
    r.prefix_length = at + r.map_data_size;
    r.prefix_check = check_of(p, (size_t)r.prefix_length);
    // check_of gives 0 only for an empty range, so this requires that all three areas held bytes.
    r.valid = r.descriptor_check && r.column_check && r.map_data_check ? 1 : 0;
    if (!r.valid) return 0;
    *out = r;
    return 1;
}

int tk2_v1_original_raw_wmsave_dungeon_receipt(const uint8_t *p, size_t length, Tk2SaveDungeonReceipt *r) {
    return tk2_v1_parse_raw_wmsave_dungeon_prefix(p, length, 0, r);
}

int tk2_v1_original_raw_wmsave_dungeon_receipt_ordered(const uint8_t *p, size_t length, int big,
                                                       Tk2SaveDungeonReceipt *r) {
    return tk2_v1_parse_raw_wmsave_dungeon_prefix(p, length, big, r);
}

// Returns 0 on success and 1 on failure, the reverse of the receipt functions. Each element is a
// separate read that starts again at the front of the mask, so the mask needs only two entries.
// The order is fixed by the stream: 8 flags, 64 bytes, 64 words.
int tk2_wmsave_read_fixed_globals(Tk2SuppressReader *reader, const uint8_t *mask, uint8_t flags8[8],
                                  uint8_t bytes64[64], uint8_t words128[128]) {
    if (!reader || !mask || !flags8 || !bytes64 || !words128) return 1;
    for (int i = 0; i < 8; ++i)
        if (tk2_suppress_reader_read(reader, mask, 1, flags8 + i, 0) != 0) return 1;
    for (int i = 0; i < 64; ++i)
        if (tk2_suppress_reader_read(reader, mask, 1, bytes64 + i, 0) != 0) return 1;
    for (int i = 0; i < 64; ++i)
        if (tk2_suppress_reader_read(reader, mask, 2, words128 + 2 * i, 0) != 0) return 1;
    return 0;
}

// Decodes the bit stream in its stored order: state buffer, globals, champions, save state,
// timers. No part has a length or an offset of its own, so none can be skipped or moved. out is
// cleared first and filled only when the whole stream decodes.
int tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(const uint8_t *p, size_t length, int big,
                                                            Tk2SaveFixedStateReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out) return 0;
    auto scratch = std::make_unique<Tk2SaveFixedStateReceipt>();
    Tk2SaveFixedStateReceipt &r = *scratch;
    std::memset(&r, 0, sizeof r);
    // A payload that ends with the prefix has no stream to read.
    if (!tk2_v1_parse_raw_wmsave_dungeon_prefix(p, length, big, &r.dungeon) || r.dungeon.prefix_length >= length)
        return 0;
    const bool be = big != 0;
    const uint64_t base = r.dungeon.prefix_length;
    Tk2SuppressReader reader;
    tk2_suppress_reader_init(&reader, p + base, length - base);
    uint8_t buffer[TK2_SAVE_SAVEGAME_BUFFER_BYTES];
    if (tk2_suppress_reader_read(&reader, tk2_v1_save_mask_savegame_buffer(), sizeof buffer, buffer, 0) != 0)
        return 0;
    r.word0 = be ? gk_be32(buffer) : gk_le32(buffer);
    r.word1 = be ? gk_be32(buffer + 4) : gk_le32(buffer + 4);
    r.champion_count = gk_u16(buffer + 8, be);
    r.party_x = gk_u16(buffer + 10, be);
    r.party_y = gk_u16(buffer + 12, be);
    r.facing = gk_u16(buffer + 14, be);
    r.current_map = gk_u16(buffer + 16, be);
    r.leader = gk_u16(buffer + 18, be);
    r.timer_count = gk_u16(buffer + 20, be);
    // Keeps the champions inside heroes, which has room for four, and bounds the timer loop and
    // later allocations to 4096 entries.
    if (r.champion_count > 4 || r.timer_count > 4096) return 0;
    r.buffer_check = check_of(buffer, sizeof buffer);

    uint8_t flags[8], bytes[64], words[128];
    if (tk2_wmsave_read_fixed_globals(&reader, kOnes, flags, bytes, words) != 0) return 0;
    r.flags_check = check_of(flags, 8);
    r.bytes_check = check_of(bytes, 64);
    r.words_check = check_of(words, 128);

    uint8_t heroes[4 * TK2_SAVE_HERO_BYTES];
    if (!read_champions(reader, r.champion_count, heroes, r.champion_check, &r.champions_check)) return 0;
    uint8_t state[TK2_SAVE_STATE_BYTES];
    if (tk2_suppress_reader_read(&reader, tk2_v1_save_mask_save_state(), sizeof state, state, 0) != 0) return 0;
    r.save_state_check = check_of(state, sizeof state);

    // Taken just before the first timer. tk2_v1_original_raw_wmsave_decode_timer_stream restarts
    // its reader from these three values.
    position(reader, base, &r.timer_offset, &r.timer_bits_left, &r.timer_byte_rest);
    const uint32_t seed[] = {r.buffer_check, r.flags_check, r.bytes_check, r.words_check, r.champions_check,
                             r.save_state_check};
    // running_check begins with the checks of the parts before the timers and then takes in each
    // timer's bytes, so one value covers the whole stream.
    uint32_t running = fold(2166136261u, reinterpret_cast<const uint8_t *>(seed), sizeof seed);
    uint32_t timers = 2166136261u;
    for (int i = 0; i < r.timer_count; ++i) {
        uint8_t t[TK2_SAVE_TIMER_BYTES];
        if (tk2_suppress_reader_read(&reader, tk2_v1_save_mask_timer(), sizeof t, t, 0) != 0) return 0;
        timers = fold(timers, t, sizeof t);
        running = fold(running, t, sizeof t);
    }
    r.timer_check = r.timer_count ? done(timers) : 0;
    r.running_check = done(running);
    position(reader, base, &r.end_offset, &r.end_bits_left, nullptr);
    if (r.end_offset > length) return 0;
    r.valid = 1;
    *out = r;
    return 1;
}

int tk2_v1_original_raw_wmsave_fixed_state_receipt(const uint8_t *p, size_t length, Tk2SaveFixedStateReceipt *r) {
    return tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(p, length, 0, r);
}

// capacity counts champions, not bytes: champions must have room for capacity *
// TK2_SAVE_HERO_BYTES. The stream is decoded again from its start because the receipt keeps no
// position for the champions.
int tk2_v1_original_raw_wmsave_materialize_heroes(const uint8_t *p, size_t length,
                                                  const Tk2SaveFixedStateReceipt *fixed, uint8_t *champions,
                                                  size_t capacity) {
    if (!fixed || !champions || !fixed->valid || capacity < fixed->champion_count) return 0;
    const size_t bytes = (size_t)fixed->champion_count * TK2_SAVE_HERO_BYTES;
    const uint64_t base = fixed->dungeon.prefix_length;
    if (!p || base >= length) return 0;
    Tk2SuppressReader reader;
    tk2_suppress_reader_init(&reader, p + base, length - base);
    uint8_t buffer[TK2_SAVE_SAVEGAME_BUFFER_BYTES], flags[8], glob[64], words[128];
    // Slots past champion_count stay 0 here and in the receipt, so comparing all four works for
    // smaller parties too.
    uint32_t checks[4] = {}, all = 0;
    const bool ok =
        tk2_suppress_reader_read(&reader, tk2_v1_save_mask_savegame_buffer(), sizeof buffer, buffer, 0) == 0 &&
        tk2_wmsave_read_fixed_globals(&reader, kOnes, flags, glob, words) == 0 &&
        read_champions(reader, fixed->champion_count, champions, checks, &all) &&
        std::memcmp(checks, fixed->champion_check, sizeof checks) == 0;
    if (!ok) {
        // Decoding writes straight into the caller's buffer, so a mismatch has to wipe it.
        std::memset(champions, 0, bytes);
        return 0;
    }
    return 1;
}

// Needs a valid fixed receipt for the same payload, and capacity in entries. On failure out stays
// cleared, but timers may already hold some entries.
int tk2_v1_original_raw_wmsave_decode_timer_stream(const uint8_t *p, size_t length,
                                                   const Tk2SaveFixedStateReceipt *fixed, Tk2Timer *timers,
                                                   size_t capacity, Tk2SaveTimerStreamReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!p || !fixed || !fixed->valid || !timers || !out || capacity < fixed->timer_count ||
        fixed->timer_bits_left > 7 || fixed->timer_offset > length)
        return 0;
    // Resume inside the byte the fixed state stopped in.
    Tk2SuppressReader reader;
    tk2_suppress_reader_init(&reader, p + fixed->timer_offset, length - fixed->timer_offset);
    // Without the leftover bits the reader would begin at the next whole byte and misread every
    // timer when the state ended inside a byte.
    reader.bits_left = fixed->timer_bits_left;
    reader.bit_byte = fixed->timer_byte_rest;
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < fixed->timer_count; ++i) {
        uint8_t t[TK2_SAVE_TIMER_BYTES];
        if (tk2_suppress_reader_read(&reader, tk2_v1_save_mask_timer(), sizeof t, t, 0) != 0) return 0;
        h = fold(h, t, sizeof t);
        Tk2Timer &x = timers[i];
        x.due_map = gk_le32(t);
        x.type = t[4];
        x.actor = t[5];
        x.word_a = gk_le16(t + 6);
        x.word_b = gk_le16(t + 8);
        x.word_c = gk_le16(t + 10);
    }
    const uint64_t end = fixed->timer_offset + reader.position;
    // Ending on another byte or bit than the first pass means the payload or the receipt is not
    // the one used then.
    if (end != fixed->end_offset || reader.bits_left != fixed->end_bits_left) return 0;
    out->valid = 1;
    out->timer_count = fixed->timer_count;
    out->start_offset = fixed->timer_offset;
    out->end_offset = end;
    out->start_bits_left = fixed->timer_bits_left;
    out->end_bits_left = reader.bits_left;
    out->check = done(h);
    return 1;
}

// Finds the first record on a square. Returns 1 with 0xFFFE when the square has none, and 0 with
// 0xFFFE when the arguments or the data are out of range.
int tk2_v1_original_raw_wmsave_tile_record_link(const uint8_t *p, size_t length, const Tk2SaveDungeonReceipt *d,
                                                int map, int x, int y, uint16_t *link) {
    if (link) *link = 0xFFFE;
    if (!p || !d || !d->valid || !link || map < 0 || map >= d->map_count || d->prefix_length > length) return 0;
    if (x < 0 || y < 0 || x >= d->map_width[map] || y >= d->map_height[map]) return 0;
    const bool be = d->big_endian != 0;
    const uint8_t *squares = p + d->map_data_start + d->map_offset[map];
    const int h = d->map_height[map];
    // Squares are stored column by column, so y runs fastest. Bit 0x10 marks a square that has an
    // entry in the first-thing list.
    if (!(squares[x * h + y] & 0x10)) return 1;
    int column = x;
    // Columns are numbered through all the maps: x = 3 on map 1, after a map 10 wide, is column
    // 13.
    for (int m = 0; m < map; ++m) column += d->map_width[m];
    const size_t columns_at = kHeader + 16 * (size_t)d->map_count;
    // The column word gives the list index of the column's first marked square, and each marked
    // square above y adds one. A word of 40 with two marked squares above gives entry 42.
    uint32_t index = gk_u16(p + columns_at + 2 * (size_t)column, be);
    for (int row = 0; row < y; ++row)
        if (squares[x * h + row] & 0x10) ++index;
    if (index >= d->first_thing_count) return 0;
    const uint16_t l = gk_u16(p + columns_at + 2 * (size_t)d->column_count + 2 * (size_t)index, be);
    // Bits 10 to 13 name the database and bits 0 to 9 the record: 0x1403 is record 3 of database
    // 5. The two top bits are not tested but stay in the returned link.
    if (l != 0xFFFE && (l & 0x3FF) >= d->record_count[(l >> 10) & 15]) return 0;
    *link = l;
    return 1;
}

int tk2_v1_session_import_raw_wmsave_payload(const uint8_t *payload, size_t length) {
    Tk2SaveDungeonReceipt r;
    tk2_v1_parse_raw_wmsave_dungeon_prefix(payload, length, 0, &r);
    return -1;
}

// Hashes the map's squares again and compares them with the check in the dungeon receipt. On a
// mismatch it returns 0 but leaves start, size and the new check in out.
int tk2_v1_original_raw_wmsave_map_receipt(const uint8_t *p, size_t length, const Tk2SaveDungeonReceipt *d, int map,
                                           Tk2SaveMapReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!p || !d || !out || !d->valid || map < 0 || map >= d->map_count || map >= 64 || d->prefix_length > length)
        return 0;
    out->start = (uint64_t)d->map_data_start + d->map_offset[map];
    out->width = d->map_width[map];
    out->height = d->map_height[map];
    out->size = (uint32_t)out->width * out->height;
    if (out->start + out->size > length) return 0;
    out->check = check_of(p + out->start, out->size);
    out->valid = out->check == d->map_check[map] ? 1 : 0;
    return out->valid;
}

// Parses the whole little-endian prefix on each call, so no receipt is needed. Databases 11 to 13
// are refused because their records have no size.
int tk2_v1_original_raw_wmsave_db_record_receipt(const uint8_t *p, size_t length, int db, int index,
                                                 Tk2SaveRecordReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out || db < 0 || db > 15 || (db >= 11 && db <= 13) || index < 0) return 0;
    Tk2SaveDungeonReceipt d;
    if (!tk2_v1_parse_raw_wmsave_dungeon_prefix(p, length, 0, &d) || index >= d.record_count[db]) return 0;
    out->database = db;
    out->index = index;
    out->size = (uint32_t)kRecordSize[db];
    // Record 3 of database 4 lies 3 * 16 = 48 bytes into its table. The parser has already shown
    // that the whole table fits, so the offset needs no further test.
    out->offset = d.record_offset[db] + (uint64_t)index * out->size;
    out->check = check_of(p + out->offset, out->size);
    out->valid = 1;
    return 1;
}

namespace {

// A bit field: `at` the first byte (a word of bytes at, at + 1 when `word`),
// `shift` and `width` its bits.
struct Field {
    uint8_t at;
    bool word;
    uint8_t shift, width;
};

// Locates the record, then extracts count fields in table order, so fields[i] belongs to entry i
// of the caller's table. out->fields must have room for count; the longest table here has 13.
int record_fields(const uint8_t *p, size_t length, int db, int index, const Field *fields, int count,
                  Tk2SaveRecordFields *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out || !tk2_v1_original_raw_wmsave_db_record_receipt(p, length, db, index, &out->record)) return 0;
    const uint8_t *r = p + out->record.offset;
    for (int i = 0; i < count; ++i) {
        const Field &f = fields[i];
        // Keeps a table entry from reading past the record into the next one.
        if (f.at + (f.word ? 2u : 1u) > out->record.size) return 0;
        const uint32_t v = f.word ? gk_le16(r + f.at) : r[f.at];
        // With record bytes 2 and 3 equal to 0x85 and 0x01, entry {2, true, 7, 9} forms 0x0185 and
        // yields 3, while {2, false, 0, 7} yields 5.
        out->fields[i] = (v >> f.shift) & ((1u << f.width) - 1);
    }
    out->field_count = count;
    return 1;
}

// Takes the count from the array itself, so adding a table entry needs no other change.
template <size_t N>
int fields_of(const uint8_t *p, size_t length, int db, int index, const Field (&fields)[N], Tk2SaveRecordFields *out) {
    return record_fields(p, length, db, index, fields, (int)N, out);
}

}  // namespace

int tk2_v1_original_raw_wmsave_door_receipt(const uint8_t *p, size_t length, int index, Tk2SaveRecordFields *r) {
    // Bits 9 and 10 of the word are not reported.
    static const Field f[] = {{2, true, 0, 1}, {2, true, 1, 4}, {2, true, 5, 1}, {2, true, 6, 1},
                              {2, true, 7, 1}, {2, true, 8, 1}, {2, true, 11, 1}};
    return fields_of(p, length, 0, index, f, r);
}

int tk2_v1_original_raw_wmsave_teleporter_receipt(const uint8_t *p, size_t length, int index,
                                                  Tk2SaveRecordFields *r) {
    static const Field f[] = {{2, true, 0, 5},  {2, true, 5, 5},  {2, true, 10, 2}, {2, true, 12, 1},
                              {2, true, 13, 2}, {2, true, 15, 1}, {5, false, 0, 8}};
    return fields_of(p, length, 1, index, f, r);
}

int tk2_v1_original_raw_wmsave_text_receipt(const uint8_t *p, size_t length, int index, Tk2SaveRecordFields *r) {
    static const Field f[] = {{2, true, 0, 1}, {2, true, 1, 2}, {2, true, 3, 13}};
    return fields_of(p, length, 2, index, f, r);
}

int tk2_v1_original_raw_wmsave_actuator_receipt(const uint8_t *p, size_t length, int index,
                                                Tk2SaveRecordFields *r) {
    // Entries marked true take bits that may cross a byte border: {4, true, 7, 4} joins the top
    // bit of byte 4 to the low three bits of byte 5.
    static const Field f[] = {{2, false, 0, 7}, {2, true, 7, 9},  {4, false, 0, 1}, {4, false, 2, 1},
                              {4, false, 3, 2}, {4, false, 5, 1}, {4, false, 6, 1}, {4, true, 7, 4},
                              {5, false, 3, 1}, {5, false, 4, 4}, {6, false, 4, 2}, {6, true, 6, 5},
                              {7, false, 3, 5}};
    return fields_of(p, length, 3, index, f, r);
}

int tk2_v1_original_raw_wmsave_creature_receipt(const uint8_t *p, size_t length, int index,
                                                Tk2SaveRecordFields *r) {
    static const Field f[] = {{4, false, 0, 8}, {6, true, 0, 16}};
    return fields_of(p, length, 4, index, f, r);
}

int tk2_v1_original_raw_wmsave_weapon_receipt(const uint8_t *p, size_t length, int index, Tk2SaveRecordFields *r) {
    static const Field f[] = {{2, false, 0, 7}, {2, false, 7, 1}, {3, false, 2, 4}};
    return fields_of(p, length, 5, index, f, r);
}

int tk2_v1_original_raw_wmsave_container_receipt(const uint8_t *p, size_t length, int index,
                                                 Tk2SaveRecordFields *r) {
    static const Field f[] = {{4, false, 0, 1}, {4, false, 1, 2}};
    return fields_of(p, length, 9, index, f, r);
}

// Databases 5, 6, 7 and 10 share the low seven bits of byte 2. The others are refused here, and r
// is cleared as it would be by a failed lookup.
int tk2_v1_original_raw_wmsave_item_receipt(const uint8_t *p, size_t length, int db, int index,
                                            Tk2SaveRecordFields *r) {
    static const Field f[] = {{2, false, 0, 7}};
    if (db != 5 && db != 6 && db != 7 && db != 10) {
        if (r) std::memset(r, 0, sizeof *r);
        return 0;
    }
    return fields_of(p, length, db, index, f, r);
}

// Runs the whole chain for a little-endian payload: fixed state, timers in stored order, timers in
// due order, the party's square, then one check over the results. Any failing step returns 0 with
// out still cleared.
int tk2_v1_original_raw_wmsave_game_load_prefix_receipt(const uint8_t *p, size_t length,
                                                        Tk2SaveGameLoadPrefixReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    auto r = std::make_unique<Tk2SaveGameLoadPrefixReceipt>();
    std::memset(r.get(), 0, sizeof *r);
    if (!tk2_v1_original_raw_wmsave_fixed_state_receipt(p, length, &r->fixed)) return 0;
    const uint32_t count = r->fixed.timer_count;  // at most 4,096
    // The decoder refuses a null timers pointer, which an empty vector may give, so at least one
    // entry is kept.
    std::vector<Tk2Timer> timers(count ? count : 1);
    if (!tk2_v1_original_raw_wmsave_decode_timer_stream(p, length, &r->fixed, timers.data(),
                                                        timers.size(), &r->timers))
        return 0;
    // Without timers first_due_tick and sorted_timer_check stay 0.
    if (count) {
        // The order the game's queue would run them in.
        std::vector<int16_t> heap(count);
        std::vector<Tk2Timer> entries(count);
        Tk2HeapTimerQueue q;
        if (!tk2_v1_timer_queue_init(&q, entries.data(), heap.data(), (int)count)) return 0;
        std::memcpy(entries.data(), timers.data(), count * sizeof(Tk2Timer));
        // The entries were copied in directly, so the queue has to be told its count before the
        // sort can order them.
        q.count = (uint16_t)count;
        tk2_v1_timer_sort(&q);
        uint32_t h = 2166136261u;
        for (uint32_t i = 0; i < count; ++i) {
            Tk2Timer next;
            if (!tk2_v1_timer_get_and_delete_next(&q, &next)) return 0;
            if (i == 0) r->first_due_tick = tk2_timer_tick(next);
            // Packs the fields back into the stored layout, so the hash does not depend on how
            // Tk2Timer is laid out in memory.
            uint8_t t[TK2_SAVE_TIMER_BYTES];
            gk_put_le32(t, next.due_map);
            t[4] = next.type;
            t[5] = next.actor;
            gk_put_le16(t + 6, next.word_a);
            gk_put_le16(t + 8, next.word_b);
            gk_put_le16(t + 10, next.word_c);
            h = fold(h, t, sizeof t);
        }
        r->sorted_timer_check = done(h);
    }
    // Fails when the party stands outside its map. A square without records is accepted and gives
    // 0xFFFE.
    if (!tk2_v1_original_raw_wmsave_tile_record_link(p, length, &r->fixed.dungeon,
                                                     r->fixed.current_map, r->fixed.party_x,
                                                     r->fixed.party_y, &r->party_link))
        return 0;
    // Covers the whole payload, including bytes after the end of the stream.
    r->payload_check = check_of(p, length);
    // One byte is enough for the champion count (at most 4), the map (below 64) and the
    // coordinates (below 32, tested by the link lookup). The timer count can reach 4096 and takes
    // two. Only the low 24 bits of the tick go in.
    const uint8_t words[12] = {(uint8_t)r->fixed.champion_count,
                               (uint8_t)r->fixed.timer_count,
                               (uint8_t)(r->fixed.timer_count >> 8),
                               (uint8_t)r->party_link,
                               (uint8_t)(r->party_link >> 8),
                               (uint8_t)r->fixed.current_map,
                               (uint8_t)r->fixed.party_x,
                               (uint8_t)r->fixed.party_y,
                               (uint8_t)r->first_due_tick,
                               (uint8_t)(r->first_due_tick >> 8),
                               (uint8_t)(r->first_due_tick >> 16),
                               (uint8_t)r->fixed.facing};
    uint32_t h = fold(2166136261u, words, sizeof words);
    const uint32_t checks[4] = {r->fixed.running_check, r->timers.check, r->sorted_timer_check,
                                r->payload_check};
    for (uint32_t c : checks) {
        uint8_t b[4];
        // Stored low byte first, so the order in which each check is folded does not follow the
        // host's byte order.
        gk_put_le32(b, c);
        h = fold(h, b, 4);
    }
    r->check = done(h);
    r->valid = 1;
    *out = *r;
    return 1;
}
