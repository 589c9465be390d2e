/*
 * Tests, offsets and hands out rectangles, and packs ranges of them into a byte table that can be
 * searched by id. Compression chooses flags per range that drop a shared coordinate or shorten
 * values to one byte; the row size derived from these flags must be the same for writing and
 * lookup, so both call one function for it. Temporary rectangles come from a caller's ring of four
 * slots, which has to be initialised before use and overwrites its oldest entry on the fifth
 * allocation.
 */
#include "tk2/unwired/tk2_port_rects.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

int tk2_v1_wmproject_pt_in_rect(const Tk2PortRect *rect, int16_t x, int16_t y,
                                Tk2PortPointReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    int inside = 0;
    if (rect) {
        // The right and bottom bounds wrap in 16 bits as the original's did.
        const int16_t right = (int16_t)(rect->x + rect->width - 1);
        const int16_t bottom = (int16_t)(rect->y + rect->height - 1);
        // Both ends belong to the rectangle: x 10 with width 5 covers 10 to 14. Width 0 puts the
        // right bound at 9, so no x matches.
        inside = rect->x <= x && x <= right && rect->y <= y && y <= bottom;
    }
    if (receipt) {
        // ok only says that a rectangle was given; the answer is in inside and in the return
        // value.
        receipt->ok = rect ? 1u : 0u;
        if (rect) receipt->rect = *rect;
        receipt->x = x;
        receipt->y = y;
        receipt->inside = (uint8_t)inside;
        receipt->missing_rect = (uint8_t)!rect;
        tk2_unwired_receipt_seal(receipt);
    }
    return inside;
}

int tk2_v1_wmproject_offset_rect(const Tk2PortRect *a, const Tk2PortRect *b, Tk2PortRect *out,
                                 Tk2PortOffsetRectReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const int ok = a && b && out;
    // Starts as zeros, so the receipt shows an empty rectangle when a pointer is missing.
    Tk2PortRect result{};
    if (ok) {
        // Gives b's position as seen from a, with b's size: a at 10, 20 and b at 15, 50 give 5,
        // 30.
        result = {(int16_t)(b->x - a->x), (int16_t)(b->y - a->y), b->width, b->height};
        *out = result;
    }
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        if (a) receipt->a = *a;
        if (b) receipt->b = *b;
        receipt->out = result;
        receipt->missing = (uint8_t)!ok;
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

void tk2_v1_wmproject_temp_rect_ring_init(Tk2PortTempRectRing *ring) {
    if (ring) std::memset(ring, 0, sizeof *ring);
}

int tk2_v1_wmproject_alloc_temp_rect(Tk2PortTempRectRing *ring, int16_t x, int16_t y,
                                     int16_t width, int16_t height,
                                     Tk2PortTempRectReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const Tk2PortRect rect{x, y, width, height};
    // The index comes from the caller's memory, so a value of 4 or more is refused before it is
    // used on the slots.
    const int ok = ring && ring->next < 4;
    uint8_t slot = 0, next = 0;
    if (ok) {
        slot = ring->next;
        // The mask wraps slot 3 back to 0.
        next = (uint8_t)((slot + 1) & 3);
        ring->slots[slot] = rect;
        ring->next = next;
    }
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->slot = slot;
        receipt->next_slot = next;
        receipt->rect = rect;
        receipt->missing_ring = (uint8_t)!ring;
        receipt->bad_index = (uint8_t)(ring && ring->next >= 4);
        // The check covers slot, next slot and rectangle as 16-bit words, but not the refusal
        // flags.
        uint32_t h = GK_FNV32_BASIS;
        const uint16_t values[6] = {slot, next, (uint16_t)x, (uint16_t)y, (uint16_t)width,
                                    (uint16_t)height};
        for (uint16_t v : values) h = gk_fnv1a32_word(h, v);
        receipt->check = tk2_unwired_check_value(h);
    }
    return ok;
}

int tk2_v1_wmproject_alloc_temp_origin_rect(Tk2PortTempRectRing *ring, int16_t width,
                                            int16_t height, Tk2PortTempRectReceipt *receipt) {
    // Takes its slot from the same ring, so it also brings the reuse of older rectangles closer.
    return tk2_v1_wmproject_alloc_temp_rect(ring, 0, 0, width, height, receipt);
}

// Bytes per rectangle for a set of flags. Four 16-bit values make 8; byte positions and byte sizes
// give 4, and both common coordinates with byte sizes give 2. A common y is stored once ahead of
// the rows and must be added by the caller.
uint32_t tk2_v1_wmproject_compressed_rect_row_size(uint8_t flags) {
    uint32_t size;
    if (flags & TK2_RECT_BYTE_XY) {
        size = 6;
    } else {
        size = 8;
        if (flags & TK2_RECT_COMMON_X) size -= 2;
        if (flags & TK2_RECT_COMMON_Y) size -= 2;
    }
    if (flags & (TK2_RECT_SBYTE_SIZE | TK2_RECT_UBYTE_SIZE)) size -= 2;
    return size;
}

namespace {

// The flags a range's entries allow. Besides the original's tests, a range
// keeps its common x only when that x fits the one byte it is kept in, and
// stores x and y as bytes only when every one of them lies in 0..255: the
// original kept both flags for values that do not fit, and the lookup then
// answered other rectangles than the ones compressed.
uint8_t port_rect_range_flags(const uint16_t *entries, uint32_t count) {
    // The flags start set and the entries can only clear them. At least one entry is needed,
    // because the first is read before the loop.
    uint8_t flags = 0x1F;
    const int16_t first_x = (int16_t)entries[0];
    const uint16_t first_y = entries[1];
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t *e = entries + 4 * i;
        const int16_t x = (int16_t)e[0];
        const int16_t y = (int16_t)e[1];
        if (x != first_x) flags &= (uint8_t)~TK2_RECT_COMMON_X;
        if (e[1] != first_y) flags &= (uint8_t)~TK2_RECT_COMMON_Y;
        if (x < 0 || x > 255 || y < 0 || y > 255) flags &= (uint8_t)~TK2_RECT_BYTE_XY;
        for (int k = 2; k < 4; ++k) {
            // A size of 200 rules out signed bytes and -1 rules out unsigned ones, so a range with
            // both needs 16 bits. Sizes from 0 to 127 keep both flags.
            if (e[k] > 255) flags &= (uint8_t)~TK2_RECT_UBYTE_SIZE;
            const int16_t s = (int16_t)e[k];
            if (s < -128 || s > 127) flags &= (uint8_t)~TK2_RECT_SBYTE_SIZE;
        }
    }
    if (first_x < 0 || first_x > 255) flags &= (uint8_t)~TK2_RECT_COMMON_X;
    // The two layouts exclude each other: with the byte flag left set, the row size would ignore
    // the common coordinates.
    if (flags & (TK2_RECT_COMMON_X | TK2_RECT_COMMON_Y)) flags &= (uint8_t)~TK2_RECT_BYTE_XY;
    return flags;
}

}  // namespace

// Packs a word list made of a marker, a range count, a first and last id per range, and then four
// words per rectangle in range order. One range from 5 to 7 takes 2 + 2 + 12 = 16 words. The first
// bad range ends the work, and the ranges packed before it stay in the table.
int tk2_v1_wmproject_compress_rects(const uint16_t *words, size_t word_count,
                                    Tk2PortRectTable *table, Tk2PortCompressReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (table) std::memset(table, 0, sizeof *table);
    uint32_t digest = GK_FNV32_BASIS;
    uint16_t ranges = 0;
    size_t consumed = 0;
    int ok = 0;
    uint16_t failed = 0;
    uint8_t bad_header = 0, reversed = 0, source_overrun = 0, data_overrun = 0, mismatch = 0;
    const int missing = !words || !table;
    if (!missing) {
        if (word_count > 1) ranges = words[1];
        // The length is tested first, so the marker is not read from a list that is too short.
        if (word_count <= 1 || words[0] != TK2_RECT_SOURCE_MARKER ||
            ranges > TK2_RECT_RANGE_LIMIT || word_count < 2u * ranges + 2u) {
            bad_header = 1;
        } else {
            consumed = 2u + 2u * ranges;
            ok = 1;
            for (uint16_t k = 0; k < ranges && ok; ++k) {
                failed = k;
                const uint16_t first = words[2 + 2 * k];
                const uint16_t last = words[3 + 2 * k];
                if (last < first) {
                    reversed = 1;
                    ok = 0;
                    break;
                }
                // Counted in 32 bits, since ids 0 to 65535 make 65536 entries.
                const uint32_t count = (uint32_t)(last - first) + 1u;
                // Comparing with the words left needs no sum that could wrap, because consumed
                // never passes word_count.
                if (word_count - consumed < 4u * (size_t)count) {
                    source_overrun = 1;
                    ok = 0;
                    break;
                }
                const uint16_t *entries = words + consumed;
                const uint8_t flags = port_rect_range_flags(entries, count);
                const uint32_t row = tk2_v1_wmproject_compressed_rect_row_size(flags);
                // Three rectangles with x 10, 50 and 90, a shared y of 20 and size 30 by 12 need 4
                // bytes each plus 2 for the y, 14 in all.
                const uint32_t size =
                    count * row + ((flags & TK2_RECT_COMMON_Y) ? 2u : 0u);
                // Tested before the range record and its bytes are written, so a range that does
                // not fit leaves no trace in the table.
                if (size > TK2_RECT_DATA_SIZE - table->data_used) {
                    data_overrun = 1;
                    ok = 0;
                    break;
                }
                Tk2PortRectRange &r = table->ranges[k];
                r.next = (int16_t)(k + 1 == ranges ? -1 : k + 1);
                r.first = first;
                r.last = last;
                r.flags = flags;
                // Stored for every range, but it has a meaning only when the common x flag is set.
                r.common_x = (uint8_t)entries[0];
                r.data_offset = table->data_used;
                r.data_size = size;
                uint8_t *out = table->data + table->data_used;
                uint32_t at = 0;
                if (flags & TK2_RECT_COMMON_Y) {
                    gk_put_le16(out, entries[1]);
                    at = 2;
                }
                const int byte_size = (flags & (TK2_RECT_SBYTE_SIZE | TK2_RECT_UBYTE_SIZE)) != 0;
                for (uint32_t i = 0; i < count; ++i) {
                    const uint16_t *e = entries + 4 * i;
                    if (flags & TK2_RECT_BYTE_XY) {
                        out[at++] = (uint8_t)e[0];
                        out[at++] = (uint8_t)e[1];
                    } else {
                        if (!(flags & TK2_RECT_COMMON_X)) {
                            gk_put_le16(out + at, e[0]);
                            at += 2;
                        }
                        if (!(flags & TK2_RECT_COMMON_Y)) {
                            gk_put_le16(out + at, e[1]);
                            at += 2;
                        }
                    }
                    for (int s = 2; s < 4; ++s) {
                        if (byte_size) {
                            // The low byte serves both size flags: -1 is stored as 255, and the
                            // flag tells the lookup how to read it back.
                            out[at++] = (uint8_t)e[s];
                        } else {
                            gk_put_le16(out + at, e[s]);
                            at += 2;
                        }
                    }
                }
                consumed += 4u * (size_t)count;
                // Compares the bytes written with the size computed from the flags. On a mismatch
                // the range is not counted and data_used does not move.
                if (at != size) {
                    mismatch = 1;
                    ok = 0;
                    break;
                }
                table->data_used += size;
                table->range_count = (uint16_t)(k + 1);
                // The digest takes the bounds, flags and size of each finished range, not the
                // packed bytes.
                digest = gk_fnv1a32_le32(digest, first);
                digest = gk_fnv1a32_le32(digest, last);
                digest = gk_fnv1a32_le32(digest, flags);
                digest = gk_fnv1a32_le32(digest, size);
            }
        }
    }
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->source_ranges = ranges;
        receipt->range_count = table ? table->range_count : 0;
        receipt->words_consumed = (uint32_t)consumed;
        receipt->data_used = table ? table->data_used : 0;
        // A 0 can also mean that the first range failed, so it has to be read together with ok.
        receipt->failed_range = ok ? 0 : failed;
        receipt->missing = (uint8_t)missing;
        receipt->bad_header = bad_header;
        receipt->reversed_range = reversed;
        receipt->source_overrun = source_overrun;
        receipt->data_overrun = data_overrun;
        receipt->size_mismatch = mismatch;
        digest = gk_fnv1a32_le32(digest, receipt->range_count);
        digest = gk_fnv1a32_le32(digest, receipt->data_used);
        receipt->check = tk2_unwired_check_value(digest);
    }
    return ok;
}

// Finds the range that holds the id, computes where its row starts and unpacks it in the order in
// which compress_rects wrote it. On any refusal the caller's rectangle is not written.
int tk2_v1_wmproject_query_rect(const Tk2PortRectTable *table, uint16_t id, Tk2PortRect *out,
                                Tk2PortQueryRectReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    int ok = 0;
    uint8_t missing = !table || !out, zero_id = 0, not_listed = 0, beyond = 0, flags = 0;
    uint16_t range = 0;
    Tk2PortRect rect{};
    // Id 0 is refused even when a range includes it.
    if (!missing && id == 0) {
        zero_id = 1;
    } else if (!missing) {
        const int count = table->range_count < TK2_RECT_RANGE_LIMIT ? table->range_count
                                                                    : TK2_RECT_RANGE_LIMIT;
        int found = -1;
        // Where ranges overlap, the first one listed wins.
        for (int k = 0; k < count; ++k) {
            if (table->ranges[k].first <= id && id <= table->ranges[k].last) {
                found = k;
                break;
            }
        }
        if (found < 0) {
            not_listed = 1;
        } else {
            const Tk2PortRectRange &r = table->ranges[found];
            range = (uint16_t)found;
            flags = r.flags;
            const uint32_t row = tk2_v1_wmproject_compressed_rect_row_size(flags);
            // Skips the shared y and the rows before the id. For the range 5 to 7 with 4-byte rows
            // at offset 0, id 6 starts at 2 + 4 = 6 and ends at 10.
            const uint64_t start = (uint64_t)r.data_offset + ((flags & TK2_RECT_COMMON_Y) ? 2u : 0u) +
                                   (uint64_t)(id - r.first) * row;
            const uint64_t end = start + row;
            // The row has to end within its range, within the array and within the used part, so a
            // table with inconsistent records is refused before a byte is read.
            if (end > (uint64_t)r.data_offset + r.data_size || end > TK2_RECT_DATA_SIZE ||
                end > table->data_used || ((flags & TK2_RECT_COMMON_Y) && r.data_offset + 2ull > TK2_RECT_DATA_SIZE)) {
                beyond = 1;
            } else {
                const uint8_t *p = table->data + start;
                const int16_t common_y =
                    (flags & TK2_RECT_COMMON_Y) ? (int16_t)gk_le16(table->data + r.data_offset) : 0;
                if (flags & TK2_RECT_BYTE_XY) {
                    rect.x = p[0];
                    rect.y = p[1];
                    p += 2;
                } else {
                    if (!(flags & TK2_RECT_COMMON_X)) {
                        rect.x = (int16_t)gk_le16(p);
                        p += 2;
                    }
                    if (!(flags & TK2_RECT_COMMON_Y)) {
                        rect.y = (int16_t)gk_le16(p);
                        p += 2;
                    }
                }
                // Common values are filled in without moving p, since they take no room in the
                // row.
                if (flags & TK2_RECT_COMMON_X) rect.x = r.common_x;
                if (flags & TK2_RECT_COMMON_Y) rect.y = common_y;
                // When both size flags are set the sizes lie in 0 to 127, where signed and
                // unsigned reading agree, so the order of the tests does not matter.
                if (flags & TK2_RECT_SBYTE_SIZE) {
                    rect.width = (int8_t)p[0];
                    rect.height = (int8_t)p[1];
                } else if (flags & TK2_RECT_UBYTE_SIZE) {
                    rect.width = p[0];
                    rect.height = p[1];
                } else {
                    rect.width = (int16_t)gk_le16(p);
                    rect.height = (int16_t)gk_le16(p + 2);
                }
                *out = rect;
                ok = 1;
            }
        }
    }
    if (receipt) {
        receipt->ok = (uint32_t)ok;
        receipt->id = id;
        receipt->range = range;
        receipt->flags = flags;
        receipt->rect = rect;
        receipt->missing = missing;
        receipt->zero_id = zero_id;
        receipt->not_listed = not_listed;
        receipt->beyond_data = beyond;
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}
