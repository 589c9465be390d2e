/*
 * Parses, checks and byte-swaps the dungeon stored big-endian at the end of a save, and stages it
 * for a resume without replacing the current dungeon. The prefix parser yields counts and offsets,
 * the database parser builds on them and verifies the closing sum, and a swapped copy goes to the
 * dungeon loader. The result is a candidate that also holds the source bytes. A resume record ties
 * the candidate to the decoded save body, a transaction owns both, and a commit plan adds a
 * snapshot of the current dungeon for a later comparison. Each layer owns the one beneath it and
 * discards it in turn.
 */
#include "rqz/saves/rqz_v1_rqzwin_dungeon_tail.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <new>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

// Owns the buffers of its dungeon and the malloc'd source bytes; the struct itself comes from new.
// The discard function releases all three in the matching way.
struct RqzV1RqzwinTailCandidate {
    RqzV1Dungeon dungeon;
    RqzV1RqzwinTailPrefix prefix;
    RqzV1RqzwinTailDatabases databases;
    uint8_t *source;
    size_t source_length;
    uint64_t source_hash;
};

namespace {

// Record sizes of the sixteen databases before parameters A and B apply.
constexpr uint16_t k_source_entry_bytes[16] = {4, 6, 4, 10, 16, 4, 4, 6, 4, 8, 4, 256, 2, 2, 8, 4};

// The legacy path passes A 64 and B 0, which gives 8 bytes for DB3 and 4 for DB7.
uint32_t record_size(int db, uint8_t a, uint8_t b) {
    // DB3 is 8 bytes unless flag bit 0x80 widens it to the table's 10; DB7
    // is 6 bytes only from parameter A 66 on.
    if (db == 3) return (b & 0x80) ? 10 : 8;
    if (db == 7) return a < 66 ? 4 : 6;
    return k_source_entry_bytes[db];
}

void swap_pair(uint8_t *p) {
    const uint8_t t = p[0];
    p[0] = p[1];
    p[1] = t;
}

void reverse32(uint8_t *p) {
    const uint8_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
    p[0] = b3;
    p[1] = b2;
    p[2] = b1;
    p[3] = b0;
}

// Adds bytes, not words, and keeps the low 16 bits: 300 bytes of 0xFF add up to 76500, which is
// kept as 10964.
uint16_t sum16(const uint8_t *p, size_t n) {
    uint32_t s = 0;
    for (size_t i = 0; i < n; ++i) s += p[i];
    return (uint16_t)s;
}

}  // namespace

// Starts from the standard 64-bit FNV-1a offset basis, so the result for an empty range is that
// basis and not 0.
uint64_t rqz_v1_rqzwin_dungeon_tail_hash64(const uint8_t *bytes, size_t size) {
    uint64_t h = 0xCBF29CE484222325ull;
    h = gk_fnv1a64_update(h, bytes, size);
    return h;
}

// Walks the sections in stored order, checking the length before any section is read. Returns -1
// for null arguments, -2 for a tail that is too short, -3 for a bad map count, -4 for too many
// columns and -8 for too many extra entries. A failure can leave out partly filled, so readers
// must test ok, which is set last.
int rqz_v1_rqzwin_dungeon_tail_parse_prefix(const uint8_t *tail, size_t length, uint8_t flags_b,
                                            RqzV1RqzwinTailPrefix *out) {
    if (!tail || !out) return -1;
    std::memset(out, 0, sizeof *out);
    if (length < RQZWIN_TAIL_HEADER_SIZE) return -2;
    out->word0 = gk_be16(tail);
    out->map_data_size = gk_be16(tail + 2);
    out->map_count = tail[4];
    out->text_words = gk_be16(tail + 6);
    out->first_thing_count = gk_be16(tail + 10);
    for (int t = 0; t < 16; ++t) out->thing_counts[t] = gk_be16(tail + 12 + 2 * t);
    if (out->map_count == 0 || out->map_count > RQZWIN_TAIL_MAPS_MAX) return -3;
    out->descriptors_offset = RQZWIN_TAIL_HEADER_SIZE;
    // The running offset is 64 bits wide so that adding sizes taken from the file cannot wrap
    // before the comparison with length.
    uint64_t at = RQZWIN_TAIL_HEADER_SIZE + 16ull * out->map_count;
    if (at > length) return -2;
    uint32_t columns = 0;
    for (int m = 0; m < out->map_count; ++m) {
        // Bits 6 to 10 of this word hold the width less one: 0x07C0 gives 31, a map of 32 columns.
        // The total over all maps sizes the column table, which has one 16-bit entry per column.
        const uint16_t shape = gk_be16(tail + RQZWIN_TAIL_HEADER_SIZE + 16 * m + 8);
        out->width_minus_1[m] = (uint8_t)((shape >> 6) & 31);
        columns += out->width_minus_1[m] + 1u;
        if (columns > 65535) return -4;
    }
    out->total_columns = columns;
    out->extended_text = (flags_b & 0x08) ? 1 : 0;
    out->column_table_offset = (uint32_t)at;
    at += 2ull * columns;
    if (at > length) return -2;
    out->first_things_offset = (uint32_t)at;
    at += 2ull * out->first_thing_count;
    if (at > length) return -2;
    out->text_offset = (uint32_t)at;
    // Extended text takes four bytes per counted unit instead of two, so a count of 100 covers 400
    // bytes rather than 200.
    at += (out->extended_text ? 4ull : 2ull) * out->text_words;
    if (at > length) return -2;
    // Without extended text there is no extra section: both offsets then equal the end of the text
    // and the count stays 0.
    out->extra_offset = out->extra_data_offset = (uint32_t)at;
    if (out->extended_text) {
        if (at + 4 > length) return -2;
        out->extra_count = gk_be32(tail + at);
        if (out->extra_count > RQZWIN_TAIL_EXTRA_MAX) return -8;
        at += 4;
        out->extra_data_offset = (uint32_t)at;
        at += 2ull * out->extra_count;
        if (at > length) return -2;
    }
    out->end = (uint32_t)at;
    out->ok = 1;
    return 0;
}

// Lays out sixteen databases back to back from the end of the prefix, then the map data, then a
// two-byte sum that must close the tail exactly. Returns -5 for a prefix that is not ok or ends
// past length, -2 for an overrun, -6 for leftover bytes and -7 for a wrong sum. As with the
// prefix, ok is set last.
int rqz_v1_rqzwin_dungeon_tail_parse_databases(const uint8_t *tail, size_t length,
                                               const RqzV1RqzwinTailPrefix *prefix, uint8_t a, uint8_t b,
                                               uint32_t c, RqzV1RqzwinTailDatabases *out) {
    if (!tail || !prefix || !out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!prefix->ok || prefix->end > length) return -5;
    out->parameter_a = a;
    out->parameter_b = b;
    out->db3_wide = (b & 0x80) ? 1 : 0;
    out->a_below_66 = a < 66 ? 1 : 0;
    out->c_given = c != 0;
    out->start = prefix->end;
    uint64_t at = prefix->end;
    for (int t = 0; t < 16; ++t) {
        RqzV1RqzwinTailDatabase &d = out->db[t];
        d.number = t;
        d.count = prefix->thing_counts[t];
        d.record_size = record_size(t, a, b);
        d.offset = (uint32_t)at;
        // Cannot overflow 32 bits: the largest case is 65535 records of 256 bytes, 16776960 in
        // all.
        d.byte_size = d.count * d.record_size;
        at += d.byte_size;
        if (at > length) return -2;
    }
    out->end = (uint32_t)at;
    out->total_bytes = out->end - out->start;
    // A nonzero c replaces the size from the header, which is only 16 bits wide.
    out->map_data_size = c ? c : prefix->map_data_size;
    at += out->map_data_size;
    // The overrun test must come first, because length - at is unsigned and would wrap to a huge
    // value if at were already past the end.
    if (at > length || length - at < 2) return -2;
    out->map_data_end = (uint32_t)at;
    if (length - at > 2) return -6;
    // The sum is read from the last two bytes of the tail, so it means something only after the
    // length has been shown to match the layout.
    int ok = rqz_v1_rqzwin_dungeon_tail_validate_checksum(tail, length, &out->computed_checksum,
                                                          &out->stored_checksum);
    if (ok != 1) return -7;
    out->ok = 1;
    return 0;
}

// Returns 1 for a match, 0 for a mismatch and -1 for bad input. Both sums are handed out on a
// mismatch too, so a caller can report them.
int rqz_v1_rqzwin_dungeon_tail_validate_checksum(const uint8_t *tail, size_t length, uint16_t *computed,
                                                 uint16_t *stored) {
    if (!tail || length < 2) return -1;
    const uint16_t sum = sum16(tail, length - 2), kept = gk_be16(tail + length - 2);
    if (computed) *computed = sum;
    if (stored) *stored = kept;
    return sum == kept ? 1 : 0;
}

// Turns the 16-bit fields of every record to the other byte order in place and leaves single-byte
// fields alone. A return of 0 can come after some records were already swapped, so the caller must
// throw the copy away. Running it twice restores the first order.
int rqz_v1_rqzwin_dungeon_tail_swap_legacy_database(uint8_t *copy, size_t copy_size,
                                                    const RqzV1RqzwinTailDatabase *entry) {
    if (!copy || !entry || entry->number < 0 || entry->number > 15) return 0;
    if ((uint64_t)entry->offset + (uint64_t)entry->count * entry->record_size > copy_size) return 0;
    // Offsets of the 16-bit fields within a record. Gaps mark bytes that must keep their place:
    // groups and missiles both skip bytes 4 and 5.
    static const uint8_t two[] = {0, 2}, three[] = {0, 2, 4}, four[] = {0, 2, 4, 6},
                         groups[] = {0, 2, 6, 8, 10, 12, 14}, missiles[] = {0, 2, 6};
    const uint8_t *fields = nullptr;
    size_t n = 0;
    switch (entry->number) {
    case 1:
    case 9: fields = three, n = 3; break;
    case 3: fields = four, n = 4; break;
    case 4: fields = groups, n = 7; break;
    case 14: fields = missiles, n = 3; break;
    case 11:
        if (entry->record_size != 256) return 0;
        break;
    case 12:
    case 13:
        if (entry->record_size != 2) return 0;
        return 1;
    default: fields = two, n = 2; break;
    }
    for (uint32_t r = 0; r < entry->count; ++r) {
        uint8_t *rec = copy + entry->offset + (size_t)r * entry->record_size;
        if (entry->number == 11) {
            swap_pair(rec);
            swap_pair(rec + 2);
            // After two 16-bit words the record is 63 values of 32 bits, which need all four bytes
            // reversed rather than swapped in pairs.
            for (int w = 4; w < 256; w += 4) reverse32(rec + w);
            continue;
        }
        for (size_t i = 0; i < n; ++i) {
            // Keeps a swap inside its own record: the field at offset 6 needs a record of at least
            // 8 bytes. Without this a short record would have the start of its neighbour swapped.
            if (fields[i] + 2u > entry->record_size) return 0;
            swap_pair(rec + fields[i]);
        }
    }
    return 1;
}

// Builds a byte-swapped copy of the tail and passes it to the dungeon loader; the tail itself is
// not changed. Accepts only the layout with parameter A 64, narrow DB3 records and plain text.
// Returns -2 when the copy cannot be allocated and -6 for any other refusal, with out zeroed.
int rqz_v1_rqzwin_dungeon_tail_load_legacy_source_dungeon(const uint8_t *tail, size_t length,
                                                          const RqzV1RqzwinTailPrefix *prefix,
                                                          const RqzV1RqzwinTailDatabases *databases,
                                                          RqzV1Dungeon *out) {
    if (!out) return -6;
    std::memset(out, 0, sizeof *out);
    // The parse results arrive separately from the bytes, so length and sum are tested again here:
    // results taken from a different tail would otherwise steer the swaps below to wrong places.
    if (!tail || !prefix || !databases || !prefix->ok || !databases->ok || prefix->extended_text ||
        databases->parameter_a != 64 || databases->db3_wide || !databases->a_below_66 ||
        (uint64_t)length != (uint64_t)databases->map_data_end + 2 ||
        rqz_v1_rqzwin_dungeon_tail_validate_checksum(tail, length, nullptr, nullptr) != 1 ||
        prefix->map_count > RQZ_DUNGEON_MAX_MAPS || databases->start < prefix->text_offset ||
        databases->start < prefix->first_things_offset || databases->start < prefix->column_table_offset)
        return -6;
    // The dungeon loader gives records of these two databases no room; a
    // tail holding some would be loaded with every later record misplaced.
    if (databases->db[12].count || databases->db[13].count) return -6;
    // Leaves out the two closing sum bytes; the sum covers the unswapped bytes and would not
    // describe the copy.
    const size_t n = databases->map_data_end;
    uint8_t *copy = static_cast<uint8_t *>(std::malloc(n ? n : 1));
    if (!copy) return -2;
    std::memcpy(copy, tail, n);
    // The header is swapped as 16-bit words except at offset 4, where the map count is a single
    // byte and would move to offset 5.
    for (int off = 0; off < RQZWIN_TAIL_HEADER_SIZE; off += 2)
        if (off != 4) swap_pair(copy + off);
    // In each 16-byte descriptor the word at 0 and the four words from 8 on are swapped; bytes 2
    // to 7 stay as they are.
    for (int m = 0; m < prefix->map_count; ++m) {
        uint8_t *d = copy + RQZWIN_TAIL_HEADER_SIZE + 16 * m;
        swap_pair(d);
        for (int off = 8; off < 16; off += 2) swap_pair(d + off);
    }
    // The column and first-thing tables lie next to each other and both hold 16-bit entries, so
    // one loop covers them up to the text. Text and map data are passed on unswapped.
    for (uint32_t off = prefix->column_table_offset; off < prefix->text_offset; off += 2) swap_pair(copy + off);
    bool ok = true;
    for (int t = 0; t < 16 && ok; ++t)
        ok = rqz_v1_rqzwin_dungeon_tail_swap_legacy_database(copy, n, &databases->db[t]) == 1;
    // The copy is freed right after loading, so the loaded dungeon must not keep pointers into it.
    const int rc = ok ? rqz_v1_dungeon_load_source_bytes(out, copy, n) : -6;
    std::free(copy);
    if (rc != 0) {
        std::memset(out, 0, sizeof *out);
        return -6;
    }
    return 0;
}

// Runs the parsers and the loader with the legacy parameters, each stage only if the one before
// succeeded. The caller gets either a complete candidate, to be released with the discard
// function, or null and the code of the stage that failed.
int rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(const uint8_t *tail, size_t length,
                                                        RqzV1RqzwinTailCandidate **out) {
    if (!out) return -1;
    *out = nullptr;
    if (!tail) return -1;
    // The empty parentheses zero the struct. The discard on the failure path depends on that,
    // since it may meet a candidate whose dungeon and source were never filled.
    RqzV1RqzwinTailCandidate *c = new (std::nothrow) RqzV1RqzwinTailCandidate();
    if (!c) return -2;
    int rc = rqz_v1_rqzwin_dungeon_tail_parse_prefix(tail, length, 0, &c->prefix);
    if (rc == 0) rc = rqz_v1_rqzwin_dungeon_tail_parse_databases(tail, length, &c->prefix, 64, 0, 0, &c->databases);
    if (rc == 0) rc = rqz_v1_rqzwin_dungeon_tail_load_legacy_source_dungeon(tail, length, &c->prefix,
                                                                            &c->databases, &c->dungeon);
    if (rc == 0) {
        c->source = static_cast<uint8_t *>(std::malloc(length ? length : 1));
        if (!c->source) rc = -2;
    }
    if (rc != 0) {
        rqz_v1_rqzwin_dungeon_tail_discard_legacy_candidate(c);
        return rc;
    }
    // The bytes are kept beside their hash so that a later tail can be compared in full, after the
    // caller's buffer is gone.
    std::memcpy(c->source, tail, length);
    c->source_length = length;
    c->source_hash = rqz_v1_rqzwin_dungeon_tail_hash64(tail, length);
    *out = c;
    return 0;
}

// The pointer is borrowed and ends with the candidate. After the dungeon has been taken it is
// still non-null but points to a zeroed dungeon.
const RqzV1Dungeon *rqz_v1_rqzwin_dungeon_tail_candidate_dungeon(const RqzV1RqzwinTailCandidate *c) {
    return c ? &c->dungeon : nullptr;
}
const RqzV1RqzwinTailPrefix *rqz_v1_rqzwin_dungeon_tail_candidate_prefix(const RqzV1RqzwinTailCandidate *c) {
    return c ? &c->prefix : nullptr;
}
const RqzV1RqzwinTailDatabases *rqz_v1_rqzwin_dungeon_tail_candidate_databases(const RqzV1RqzwinTailCandidate *c) {
    return c ? &c->databases : nullptr;
}

// Moves the dungeon out by copying the struct and clearing the candidate's own, so a later discard
// does not free buffers that now belong to the caller. What out held before is overwritten without
// being freed. A second call returns 0, and the candidate no longer yields an identity.
int rqz_v1_rqzwin_dungeon_tail_take_legacy_candidate_dungeon(RqzV1RqzwinTailCandidate *c, RqzV1Dungeon *out) {
    if (!c || !out || !c->dungeon.data || c->dungeon.map_count <= 0 || c->dungeon.layout == 0) return 0;
    *out = c->dungeon;
    std::memset(&c->dungeon, 0, sizeof c->dungeon);
    return 1;
}

int rqz_v1_rqzwin_dungeon_tail_candidate_identity(const RqzV1RqzwinTailCandidate *c,
                                                  RqzV1RqzwinTailIdentity *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!c || !c->dungeon.data || !c->prefix.ok || !c->databases.ok || !c->source) return 0;
    out->present = 1;
    out->source_length = (uint32_t)c->source_length;
    out->hash = c->source_hash;
    out->stored_checksum = c->databases.stored_checksum;
    out->map_count = c->prefix.map_count;
    // Sixteen 16-bit counts add up to at most 1048560, so the sum does not wrap.
    for (uint16_t n : c->prefix.thing_counts) out->thing_count_sum += n;
    return 1;
}

// Packs three fields without overlap: the thing total in the upper 32 bits, the map count from bit
// 16 and the checksum in the low 16. A total of 300, 10 maps and checksum 0x1234 give
// 0x0000012C000A1234. A null identity gives 0.
uint64_t rqz_v1_rqzwin_dungeon_tail_identity_word(const RqzV1RqzwinTailIdentity *identity) {
    if (!identity) return 0;
    return ((uint64_t)identity->thing_count_sum << 32) | ((uint32_t)identity->map_count << 16) |
           identity->stored_checksum;
}

// Length and hash refuse early, but the byte comparison decides, so two tails with the same hash
// are still told apart.
int rqz_v1_rqzwin_dungeon_tail_candidate_matches_source_tail(const RqzV1RqzwinTailCandidate *c,
                                                             const uint8_t *tail, size_t length) {
    if (!c || !tail || !c->source || length != c->source_length) return 0;
    if (rqz_v1_rqzwin_dungeon_tail_hash64(tail, length) != c->source_hash) return 0;
    return std::memcmp(tail, c->source, length) == 0 ? 1 : 0;
}

// Checks a saved position against the candidate's maps, and each item word against the number of
// DB4 records. With 20 records, word 19 passes and 20 is refused; 0xFFFF passes whatever the
// count. Returns -1 for missing arguments and -6 for values out of range.
int rqz_v1_rqzwin_dungeon_tail_candidate_validate_resume_shape(const RqzV1RqzwinTailCandidate *c, int map, int x,
                                                               int y, int direction, const uint16_t *item16,
                                                               int count) {
    if (!c || (count > 0 && !item16)) return -1;
    const RqzV1Dungeon &d = c->dungeon;
    if (!d.data || map < 0 || map >= d.map_count || map >= RQZ_DUNGEON_MAX_MAPS || x < 0 || x >= d.width[map] ||
        y < 0 || y >= d.height[map] || direction < 0 || direction > 3 || d.thing_count[4] < 0)
        return -6;
    for (int i = 0; i < count; ++i)
        if (item16[i] != 0xFFFF && item16[i] >= d.thing_count[4]) return -6;
    return 0;
}

// Checks that the save body's views of its timers agree: the decoded queue and summaries against
// the raw copies of both. One disagreement refuses the whole body with -6.
int rqz_v1_rqzwin_dungeon_tail_candidate_validate_resume_timers(const RqzV1RqzwinTailCandidate *c,
                                                                const RqzV1RqzwinBody *b) {
    if (!c || !b || !c->dungeon.data || !b->first_block_verified) return -6;
    const int t = b->timer_capacity, r = b->timer_record_size, order = b->first_block.byte_order;
    // Totals must equal what was kept and also the capacity, so a body whose timers or queue were
    // cut short is refused. The limits here also bound every index used in the loop below.
    if (b->timers_kept != b->timers_total || b->timers_kept != t || b->queue_kept != b->queue_total ||
        b->timers_kept > RQZWIN_TIMERS_KEPT || b->queue_kept > RQZWIN_TIMERS_KEPT ||
        b->timers_in_use > b->timers_kept || b->timers_in_use > b->queue_kept || b->word13 > b->timers_kept ||
        (r != 10 && r != 12 && r != 16) || b->timer_copy_length != (uint32_t)(r * t) ||
        b->queue_copy_length != (uint32_t)(2 * t) || (order != 1 && order != 2))
        return -6;
    bool named[RQZWIN_TIMERS_KEPT] = {};
    for (int i = 0; i < b->timers_in_use; ++i) {
        const uint16_t index = b->queue[i];
        // Each queue slot in use must name a different record. A repeated index would mean one
        // timer queued twice.
        if (index >= t || named[index]) return -6;
        named[index] = true;
        const RqzV1RqzwinTimerSummary &s = b->timers[index];
        if (!s.present || s.beyond_512 || s.type == 0 || s.index != index) return -6;
        const uint8_t *q = b->queue_copy + 2 * i;
        // The raw queue is still in the byte order of the save, where 2 means big-endian, so it is
        // decoded before the comparison with the index.
        if ((order == 2 ? gk_be16(q) : gk_le16(q)) != index) return -6;
        const uint8_t *rec = b->timer_copy + (size_t)r * index;
        const uint8_t fields[6] = {s.type, s.byte5, s.x, s.y, s.byte8, s.byte9};
        if (gk_le32(rec) != s.time_word || std::memcmp(rec + 4, fields, 6) != 0) return -6;
        // Longer records extend shorter ones: 10 bytes end after byte9, 12 add the sequence at
        // offset 10, and 16 also carry the map at offset 12.
        if (r >= 12 && gk_le16(rec + 10) != s.sequence) return -6;
        if (r == 16 && rec[12] != s.map) return -6;
    }
    return 0;
}

// Fills the resume record from a body and a candidate that must come from the same save. Returns
// -1 for null arguments and -6 when any check fails; present is then still 0 and the record must
// not be used.
int rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume(const RqzV1RqzwinTailCandidate *c,
                                                     const RqzV1RqzwinBody *b, const uint8_t *tail,
                                                     size_t length, RqzV1RqzwinLegacyResume *out) {
    if (!c || !b || !tail || !out) return -1;
    std::memset(out, 0, sizeof *out);
    // Ties the three inputs together: the tail must equal the candidate's source and also the
    // remainder the body recorded. When the remainder is flagged too long, its bytes are not
    // compared and length and hash stand in for them.
    if (!b->first_block_verified || b->remainder_length != length || b->item16_kept != b->item16_total ||
        b->item16_kept > RQZWIN_ITEM16_KEPT || !rqz_v1_rqzwin_dungeon_tail_candidate_matches_source_tail(c, tail, length) ||
        rqz_v1_rqzwin_fnv1a32(tail, length) != b->remainder_hash ||
        (!b->remainder_too_long && std::memcmp(b->remainder, tail, length) != 0))
        return -6;
    // Item words are gathered into a plain array for the shape check; the limit on item16_kept
    // tested above keeps the loop inside it.
    uint16_t words[RQZWIN_ITEM16_KEPT];
    for (int i = 0; i < b->item16_kept; ++i) {
        if (!b->item16[i].present || b->item16[i].beyond_64) return -6;
        words[i] = b->item16[i].word;
    }
    if (rqz_v1_rqzwin_dungeon_tail_candidate_validate_resume_shape(c, b->map_index, b->party_x, b->party_y,
                                                                   b->party_direction, words, b->item16_kept) != 0 ||
        rqz_v1_rqzwin_dungeon_tail_candidate_validate_resume_timers(c, b) != 0 ||
        !rqz_v1_rqzwin_dungeon_tail_candidate_identity(c, &out->identity))
        return -6;
    // Set after every check has passed; the transaction's accessor relies on it to tell a filled
    // record from a zeroed one.
    out->present = 1;
    out->tail_hash = b->remainder_hash;
    out->game_clock = b->game_clock;
    out->map_index = b->map_index;
    out->map_x = b->party_x;
    out->map_y = b->party_y;
    out->direction = b->party_direction;
    out->leader_hand_object = b->leader_hand_object;
    out->word10 = b->word10;
    out->champion_count = b->champion_count;
    out->item16_count = b->item16_kept;
    out->timer_capacity = b->timer_capacity;
    out->timers_in_use = b->timers_in_use;
    out->word13 = b->word13;
    out->word24 = b->word24;
    out->timer_record_size = b->timer_record_size;
    out->timer_copy_length = b->timer_copy_length;
    out->timer_copy_hash = b->timer_copy_hash;
    out->queue_copy_length = b->queue_copy_length;
    out->queue_copy_hash = b->queue_copy_hash;
    return 0;
}

// Accepts null and half-built candidates. Pointers obtained from the candidate's accessors are
// dead afterwards.
void rqz_v1_rqzwin_dungeon_tail_discard_legacy_candidate(RqzV1RqzwinTailCandidate *c) {
    if (!c) return;
    rqz_v1_dungeon_free(&c->dungeon);
    std::free(c->source);
    delete c;
}

// --- File, transaction and commit plan -------------------------------------------------

namespace {

// 4194304 bytes (4 MiB), used when the caller passes a limit of 0.
constexpr size_t kDefaultFileLimit = 4u << 20;

// Compares field by field, not with memcmp, so padding bytes in the struct have no say.
bool same_identity(const RqzV1RqzwinTailIdentity &a, const RqzV1RqzwinTailIdentity &b) {
    return a.present == b.present && a.source_length == b.source_length && a.hash == b.hash &&
           a.stored_checksum == b.stored_checksum && a.map_count == b.map_count &&
           a.thing_count_sum == b.thing_count_sum;
}

uint64_t feed(uint64_t h, const void *p, size_t n) { return gk_fnv1a64_update(h, p, n); }

// Gives 0 for a missing or empty dungeon, so two empty states compare as equal.
uint64_t data_hash(const RqzV1Dungeon *d) {
    return d && d->data && d->data_size > 0 ? rqz_v1_rqzwin_dungeon_tail_hash64(d->data, (size_t)d->data_size) : 0;
}

}  // namespace

// Hashes the counts, offsets and per-map tables but not the data, for which only a loaded flag and
// the size go in. Tables are fed at full length, past map_count too. The bytes are in the
// machine's own order and the sequence of fields shapes the value, so it suits comparisons within
// a process, not storage.
uint64_t rqz_v1_rqzwin_dungeon_tail_shape_signature(const RqzV1Dungeon *d) {
    if (!d) return 0;
    uint64_t h = 0xCBF29CE484222325ull;
    h = feed(h, &d->map_count, sizeof d->map_count);
    h = feed(h, &d->layout, sizeof d->layout);
    const int32_t loaded = d->data ? 1 : 0;
    h = feed(h, &loaded, sizeof loaded);
    h = feed(h, &d->data_size, sizeof d->data_size);
    for (const int32_t *table : {d->square_offset, d->width, d->height, d->depth, d->origin_x, d->origin_y,
                                 d->floor_set, d->wall_set, d->door_set0, d->door_set1, d->level_graphics,
                                 d->level_multiplier})
        h = feed(h, table, sizeof(int32_t) * RQZ_DUNGEON_MAX_MAPS);
    h = feed(h, &d->square_data_start, sizeof d->square_data_start);
    h = feed(h, d->thing_offset, sizeof d->thing_offset);
    h = feed(h, d->thing_count, sizeof d->thing_count);
    return h;
}

// Reads a save, verifies its body and builds candidate and resume from the bytes that follow.
// Returns -1 for bad arguments, -9 when the file does not open, -2 when reading fails and -6 when
// the content is refused. On success the caller owns the candidate; on failure it is null.
int rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume_file(const char *path, size_t limit,
                                                          RqzV1RqzwinTailCandidate **candidate,
                                                          RqzV1RqzwinLegacyResume *resume) {
    if (candidate) *candidate = nullptr;
    if (resume) std::memset(resume, 0, sizeof *resume);
    if (!path || !path[0] || !candidate || !resume) return -1;
    // Opened only to tell a path that cannot be opened from a failed read, since the read call
    // below answers just yes or no.
    FILE *probe = asset_open_regular_file(path);
    if (!probe) return -9;
    std::fclose(probe);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!asset_read_regular_file(path, 1, limit ? limit : kDefaultFileLimit, &bytes, &size)) return -2;
    RqzV1RqzwinBody *body = new (std::nothrow) RqzV1RqzwinBody;
    int rc = body ? 0 : -4;
    RqzV1RqzwinExtendedFeatures features;
    if (rc == 0 && rqz_v1_rqzwin_512_inspect_extended_features(bytes, size, &features) != 1) rc = -6;
    if (rc == 0) {
        const RqzV1RqzwinVerifyResult v = rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(bytes, size, body);
        // The tail is everything after the verified body: a file of 50000 bytes whose body ends at
        // 20000 leaves 30000. v.end points into bytes, so the buffer must live until both prepare
        // calls are done.
        const size_t length = v.code == 0 ? (size_t)(bytes + size - v.end) : 0;
        if (v.code != 0 || length == 0 || rqz_v1_rqzwin_512_validate_appended_expool_tail(body)) {
            rc = -6;
        } else {
            rc = rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(v.end, length, candidate);
            if (rc == -2) rc = -4;
            else if (rc != 0) rc = -6;
            // A candidate without its resume is of no use to the caller, so failing here undoes
            // the step before.
            if (rc == 0 && rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume(*candidate, body, v.end, length, resume) != 0) {
                rqz_v1_rqzwin_dungeon_tail_discard_legacy_candidate(*candidate);
                *candidate = nullptr;
                rc = -6;
            }
        }
    }
    delete body;
    // The candidate has its own copy of the tail, so the file buffer can go now.
    std::free(bytes);
    return rc;
}

// Loads candidate and resume into one object that owns them. On success the caller must release it
// with the transaction's discard function; on failure nothing is left to release.
int rqz_v1_rqzwin_dungeon_tail_begin_legacy_resume_transaction_file(const char *path, size_t limit,
                                                                    RqzV1RqzwinLegacyTransaction **out) {
    if (!out) return -1;
    *out = nullptr;
    RqzV1RqzwinLegacyTransaction *t = new (std::nothrow) RqzV1RqzwinLegacyTransaction();
    if (!t) return -4;
    const int rc = rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume_file(path, limit, &t->candidate, &t->resume);
    RqzV1RqzwinTailIdentity id;
    // The identity is worked out afresh from the candidate and must equal the one stored in the
    // resume. If only this test fails, rc is still 0, which is why the return below falls back to
    // -6.
    if (rc != 0 || !rqz_v1_rqzwin_dungeon_tail_candidate_identity(t->candidate, &id) ||
        !same_identity(id, t->resume.identity)) {
        rqz_v1_rqzwin_dungeon_tail_discard_legacy_resume_transaction(t);
        return rc != 0 ? rc : -6;
    }
    *out = t;
    return 0;
}

const RqzV1RqzwinLegacyResume *rqz_v1_rqzwin_dungeon_tail_legacy_resume_transaction_prepare(
    const RqzV1RqzwinLegacyTransaction *t) {
    return t && t->resume.present ? &t->resume : nullptr;
}

const RqzV1RqzwinTailCandidate *rqz_v1_rqzwin_dungeon_tail_legacy_resume_transaction_dungeon(
    const RqzV1RqzwinLegacyTransaction *t) {
    return t ? t->candidate : nullptr;
}

// Computes the identity again on every call instead of returning the stored one, so it answers 0
// once the dungeon has been taken out of the candidate.
int rqz_v1_rqzwin_dungeon_tail_legacy_resume_transaction_identity(const RqzV1RqzwinLegacyTransaction *t,
                                                                  RqzV1RqzwinTailIdentity *out) {
    RqzV1RqzwinTailIdentity id;
    if (!t || !out || !rqz_v1_rqzwin_dungeon_tail_candidate_identity(t->candidate, &id) ||
        !same_identity(id, t->resume.identity))
        return 0;
    *out = id;
    return 1;
}

void rqz_v1_rqzwin_dungeon_tail_discard_legacy_resume_transaction(RqzV1RqzwinLegacyTransaction *t) {
    if (!t) return;
    rqz_v1_rqzwin_dungeon_tail_discard_legacy_candidate(t->candidate);
    delete t;
}

// Builds a transaction and records the current dungeon and the candidate as they are at this
// moment. It installs nothing: the caller tests the plan just before acting on it.
int rqz_v1_rqzwin_dungeon_tail_begin_legacy_resume_commit_plan_file(const char *path, size_t limit,
                                                                    RqzV1RqzwinLegacyCommitPlan **out) {
    if (!out) return -1;
    *out = nullptr;
    RqzV1RqzwinLegacyCommitPlan *p = new (std::nothrow) RqzV1RqzwinLegacyCommitPlan();
    if (!p) return -4;
    const int rc = rqz_v1_rqzwin_dungeon_tail_begin_legacy_resume_transaction_file(path, limit, &p->transaction);
    if (rc != 0) {
        delete p;
        return rc;
    }
    // The current dungeon is borrowed, not owned. With none loaded, the pointers are null and
    // size, hash and signature are 0, which is also a state that can be compared later.
    const RqzV1Dungeon *cur = rqz_v1_dungeon_get_current();
    p->current = cur;
    p->current_level = rqz_v1_dungeon_get_current_level();
    p->current_data = cur ? cur->data : nullptr;
    p->current_size = cur ? cur->data_size : 0;
    p->current_hash = data_hash(cur);
    p->current_signature = rqz_v1_rqzwin_dungeon_tail_shape_signature(cur);
    // Not null here, because a transaction that began successfully has a candidate with loaded
    // data.
    const RqzV1Dungeon *cand = rqz_v1_rqzwin_dungeon_tail_candidate_dungeon(p->transaction->candidate);
    p->candidate_data = cand->data;
    p->candidate_size = cand->data_size;
    p->candidate_hash = data_hash(cand);
    p->candidate_signature = rqz_v1_rqzwin_dungeon_tail_shape_signature(cand);
    *out = p;
    return 0;
}

const RqzV1RqzwinLegacyTransaction *rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_prepare(
    const RqzV1RqzwinLegacyCommitPlan *p) {
    return p ? p->transaction : nullptr;
}

const RqzV1RqzwinTailCandidate *rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_dungeon(
    const RqzV1RqzwinLegacyCommitPlan *p) {
    return p && p->transaction ? p->transaction->candidate : nullptr;
}

int rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_identity(const RqzV1RqzwinLegacyCommitPlan *p,
                                                                  RqzV1RqzwinTailIdentity *out) {
    return p ? rqz_v1_rqzwin_dungeon_tail_legacy_resume_transaction_identity(p->transaction, out) : 0;
}

// Tells whether the current dungeon is still the one the plan saw. Pointers, level and size are
// compared first; signature and hash then catch changes made in place behind the same pointers.
// The stored pointers are compared but not followed, as that dungeon may have been freed since.
int rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_owner_unchanged(const RqzV1RqzwinLegacyCommitPlan *p) {
    if (!p) return 0;
    const RqzV1Dungeon *cur = rqz_v1_dungeon_get_current();
    if (cur != p->current || rqz_v1_dungeon_get_current_level() != p->current_level) return 0;
    if ((cur ? cur->data : nullptr) != p->current_data || (cur ? cur->data_size : 0) != p->current_size) return 0;
    return rqz_v1_rqzwin_dungeon_tail_shape_signature(cur) == p->current_signature &&
                   data_hash(cur) == p->current_hash
               ? 1
               : 0;
}

// Holds when the current dungeon is unchanged and the candidate is still the one recorded. Taking
// the dungeon out of the candidate makes this 0, so it must be asked before the take.
int rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_preconditions_hold(const RqzV1RqzwinLegacyCommitPlan *p) {
    RqzV1RqzwinTailIdentity id;
    // The first call also rejects a null plan, and the second a missing transaction, so the lines
    // below can follow both pointers.
    if (!rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_owner_unchanged(p) ||
        !rqz_v1_rqzwin_dungeon_tail_legacy_resume_commit_plan_identity(p, &id))
        return 0;
    const RqzV1Dungeon *cand = rqz_v1_rqzwin_dungeon_tail_candidate_dungeon(p->transaction->candidate);
    return cand->data == p->candidate_data && cand->data_size == p->candidate_size &&
                   rqz_v1_rqzwin_dungeon_tail_shape_signature(cand) == p->candidate_signature &&
                   data_hash(cand) == p->candidate_hash
               ? 1
               : 0;
}

// Takes the address of the caller's pointer and clears it, so a second call does nothing. The
// current dungeon is left alone, since the plan only borrowed it.
void rqz_v1_rqzwin_dungeon_tail_discard_legacy_resume_commit_plan(RqzV1RqzwinLegacyCommitPlan **plan) {
    if (!plan || !*plan) return;
    rqz_v1_rqzwin_dungeon_tail_discard_legacy_resume_transaction((*plan)->transaction);
    delete *plan;
    *plan = nullptr;
}

const char *rqz_v1_rqzwin_dungeon_tail_source_evidence() {
    return "rqzwin saved dungeon: header, level descriptors, column and first-thing tables, text, sixteen "
           "databases, map data and a closing 16-bit sum, all big-endian";
}
