/*
 * Reads inscription data in two forms: packed text, and a layout item made of a range table
 * followed by fixed-size records. Packed bytes are expanded to plain text, which can then be cut
 * into lines by pixel width through a position the caller keeps between calls. The layout readers
 * look up records by id and refuse the item unless kind and parent match what they expect, then
 * turn the coordinates into slot rectangles, line offsets or an ornament's top-left corner. The
 * shift table and the presentation plan are fixed data picked by small integers. Nothing is kept
 * between calls, and 0 means refused.
 */
#include "rqz/view/rqz_v1_inscriptions.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// The letters "A" to "P" stand for the nibbles 0 to 15.
bool is_pair_letter(uint8_t b) { return b >= 0x41 && b <= 0x50; }

uint16_t word(const uint8_t *p, int big_endian) { return big_endian ? gk_be16(p) : gk_le16(p); }

// The item's range table, checked: its count and the records' start.
struct Ranges {
    const uint8_t *item;
    size_t size;
    int big_endian;
    uint32_t count;
    // Equals 4 + 4 * count, so a table of two ranges puts the first record at offset 12.
    size_t records;  // offset of the first record
};

// The two magic bytes must appear in the order that big_endian implies, so a wrong flag is refused
// here rather than producing swapped ids. Only the range table is proved to fit; callers still
// have to bound the records themselves.
bool open_ranges(const uint8_t *item, size_t size, int big_endian, Ranges *r) {
    if (!item || size < 4) return false;
    const bool magic = big_endian ? (item[0] == 0xFC && item[1] == 0x0D) : (item[0] == 0x0D && item[1] == 0xFC);
    if (!magic) return false;
    r->item = item;
    r->size = size;
    r->big_endian = big_endian;
    r->count = word(item + 2, big_endian);
    r->records = 4 + 4 * (size_t)r->count;
    return r->records <= size;
}

bool read_record(const Ranges &r, size_t offset, RqzV1LayoutRecord *out) {
    // Comparing against size - offset, after ruling out offset > size, keeps the unsigned
    // subtraction from wrapping.
    if (offset > r.size || r.size - offset < 8) return false;
    const uint8_t *p = r.item + offset;
    out->kind = word(p, r.big_endian);
    out->parent = word(p + 2, r.big_endian);
    // Coordinates are signed 16-bit, unlike kind and parent: 0xFFFF reads as -1.
    out->x = (int16_t)word(p + 4, r.big_endian);
    out->y = (int16_t)word(p + 6, r.big_endian);
    return true;
}

}  // namespace

// Expands letter pairs to single bytes and copies other bytes through. The pair "BC" (0x42 0x43)
// becomes (1 << 4) | 2 = 0x12. A pair may also yield zero, so use out_length rather than strlen
// for the length. On failure out_length stays 0, though out may already hold part of the text.
int rqz_v1_f31j_unpack_f0168_text(const uint8_t *packed, size_t size, uint8_t *out, size_t capacity,
                                  size_t *out_length) {
    if (out_length) *out_length = 0;
    if (!packed || !size || !out || !capacity) return 0;
    size_t in = 0, n = 0;
    if (packed[0] == 0x41) {
        // A leading "A" copies the next byte as it is, kept as the
        // original reads it.
        if (size < 2 || capacity < 2) return 0;
        out[n++] = packed[1];
        in = 2;
    }
    bool ended = false;
    while (in < size) {
        const uint8_t b = packed[in];
        // The text ends at a zero byte or at 0x81 followed by zero; 0x81 before anything else is
        // an ordinary byte.
        if (b == 0x00 || (b == 0x81 && in + 1 < size && packed[in + 1] == 0x00)) {
            ended = true;
            break;
        }
        uint8_t value = b;
        if (is_pair_letter(b)) {
            if (in + 1 >= size || !is_pair_letter(packed[in + 1])) return 0;
            value = (uint8_t)(((b - 0x41) << 4) | (packed[in + 1] - 0x41));
            in += 2;
        } else {
            in += 1;
        }
        // Keeps one byte free for the closing zero.
        if (n + 1 >= capacity) return 0;
        out[n++] = value;
    }
    // Running out of input without an end mark is a failure, as is a text with nothing in it.
    if (!ended || n == 0) return 0;
    out[n] = 0;
    if (out_length) *out_length = n;
    return 1;
}

// Copies one line from *position, measuring 8 pixels for a single byte and 16 for a double-byte
// character. *position moves only on success. It ends just past a "|" when the line was cut there,
// but stays on a newline or zero byte, so the caller must step over a newline before asking for
// the next line.
int rqz_v1_f31j_f0646_printable_substring(const uint8_t *text, size_t size, int32_t *position, int32_t width,
                                          uint8_t *out, size_t capacity, RqzV1PrintableSubstring *result) {
    RqzV1PrintableSubstring r{};
    if (result) *result = r;
    if (!text || !position || !out || capacity == 0 || width <= 0 || *position < 0 || (size_t)*position > size)
        return 0;
    size_t pos = (size_t)*position, n = 0;
    r.start = (int32_t)pos;
    // The last break mark: where the text and the output stood after it.
    bool have_break = false;
    size_t break_pos = 0, break_n = 0;
    RqzV1PrintableSubstring at_break{};
    while (pos < size) {
        const uint8_t b = text[pos];
        if (b == 0x00 || b == 0x0A) break;
        // A break mark is never copied. The counters are saved along with the positions so that,
        // after falling back, width and character counts still describe the shortened output.
        if (b == '|') {
            ++pos;
            have_break = true;
            break_pos = pos;
            break_n = n;
            at_break = r;
            continue;
        }
        // These are the Shift-JIS lead byte ranges; the trail byte is checked before the pair is
        // copied whole.
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        // Escape takes no width, yet it is copied and counted as a single byte.
        int32_t w = b == 0x1B ? 0 : 8;
        size_t len = 1;
        if (lead) {
            if (pos + 1 >= size) return 0;
            const uint8_t t = text[pos + 1];
            if (t < 0x40 || t > 0xFC || t == 0x7F) return 0;
            w = 16;
            len = 2;
        }
        // The line must stay strictly narrower than width: at 24, two single bytes fit (16) and a
        // third would reach 24. The line then falls back to the last break mark, or fails if there
        // was none.
        if (r.width + w >= width) {
            if (!have_break) return 0;
            pos = break_pos;
            n = break_n;
            r = at_break;
            r.at_break = 1;
            break;
        }
        if (n + len >= capacity) return 0;
        std::memcpy(out + n, text + pos, len);
        n += len;
        pos += len;
        r.width += w;
        if (lead) ++r.double_byte;
        else ++r.single_byte;
    }
    out[n] = 0;
    r.found = 1;
    r.start = *position;
    r.end = (int32_t)pos;
    r.written = (int32_t)n;
    *position = (int32_t)pos;
    if (result) *result = r;
    return 1;
}

// Records lie back to back in range order, so the start of a range depends on the lengths of those
// before it. With ranges 100-105 and 200-201, records begin at 12, the second range at 12 + 6 * 8
// = 60, and id 201 at 68. The first range holding the id wins. A null out merely tests that the
// record exists.
int layout_record(const uint8_t *item, size_t size, int big_endian, uint16_t id, RqzV1LayoutRecord *out) {
    Ranges r{};
    if (!open_ranges(item, size, big_endian, &r)) return 0;
    size_t records = r.records;
    for (uint32_t i = 0; i < r.count; ++i) {
        const uint16_t first = word(item + 4 + 4 * i, big_endian), last = word(item + 6 + 4 * i, big_endian);
        // A range that runs backwards ends the search.
        if (last < first) return 0;
        if (id >= first && id <= last) {
            RqzV1LayoutRecord rec{};
            if (!read_record(r, records + 8 * (size_t)(id - first), &rec)) return 0;
            if (out) *out = rec;
            return 1;
        }
        records += 8 * ((size_t)(last - first) + 1);
    }
    return 0;
}

int rqz_v1_media720_f0635_f31_inventory_rectangles(const uint8_t *item, size_t size, int big_endian,
                                                   RqzV1SlotRect out[30]) {
    if (!out) return 0;
    RqzV1LayoutRecord box{};
    if (!layout_record(item, size, big_endian, 105, &box) || box.kind != 9 || box.parent != 64 || box.x != 16 ||
        box.y != 16)
        return 0;
    // Filled locally and copied at the end, so a bad record leaves the caller's array untouched.
    RqzV1SlotRect rects[30];
    for (int i = 0; i < 30; ++i) {
        RqzV1LayoutRecord s{};
        if (!layout_record(item, size, big_endian, (uint16_t)(507 + i), &s) || s.kind != 1 || s.parent != 105) return 0;
        rects[i] = {s.x, s.y, 16, 16};
    }
    std::memcpy(out, rects, sizeof rects);
    return 1;
}

int rqz_v1_media720_f0635_f31_chest_rectangles(const uint8_t *item, size_t size, int big_endian,
                                               RqzV1SlotRect out[8]) {
    if (!out) return 0;
    RqzV1LayoutRecord chest{}, origin{}, box{};
    if (!layout_record(item, size, big_endian, 100, &chest) || chest.kind != 9 || chest.parent != 4 ||
        chest.x <= 0 || chest.y <= 0)
        return 0;
    if (!layout_record(item, size, big_endian, 101, &origin) || origin.kind != 0 || origin.parent != 100) return 0;
    if (!layout_record(item, size, big_endian, 106, &box) || box.kind != 9 || box.parent != 101 || box.x != 16 ||
        box.y != 16)
        return 0;
    RqzV1SlotRect rects[8];
    for (int i = 0; i < 8; ++i) {
        RqzV1LayoutRecord s{};
        if (!layout_record(item, size, big_endian, (uint16_t)(537 + i), &s) || s.kind != 1 || s.parent != 106) return 0;
        // Half of the chest record's coordinates, rounded up, is taken off the summed offsets.
        // With origin.x 100, s.x 20 and chest.x 145, x is 120 - 73 = 47.
        const int32_t x = origin.x + s.x - (chest.x + 1) / 2, y = origin.y + s.y - (chest.y + 1) / 2;
        rects[i] = {(int16_t)x, (int16_t)y, 16, 16};
    }
    std::memcpy(out, rects, sizeof rects);
    return 1;
}

int rqz_v1_inscription_media720_f0635_lines(const uint8_t *item, size_t size, int32_t big_endian,
                                            int32_t out_offsets[4]) {
    Ranges r{};
    if (!out_offsets || !open_ranges(item, size, big_endian, &r)) return 0;
    int32_t lines[4] = {};
    int found = 0;
    size_t records = r.records;
    for (uint32_t i = 0; i < r.count; ++i) {
        const uint16_t first = word(item + 4 + 4 * i, big_endian), last = word(item + 6 + 4 * i, big_endian);
        if (last < first) return 0;
        const size_t count = (size_t)(last - first) + 1;
        // Each range's records are proved to lie inside the item before being read, which is why
        // read_record's result can be ignored below.
        if (records > size || (size - records) / 8 < count) return 0;
        // The counter is wider than the ids; a 16-bit one would wrap at last = 0xFFFF and never
        // end the loop.
        for (uint32_t id = first; id <= last; ++id) {
            if (id < 1000 || id > 1003) continue;
            RqzV1LayoutRecord rec{};
            read_record(r, records + 8 * (size_t)(id - first), &rec);
            if (rec.kind != 7 || rec.parent != 4) return 0;
            lines[id - 1000] = rec.y;
            ++found;
        }
        records += 8 * count;
    }
    if (found != 4) return 0;
    std::memcpy(out_offsets, lines, sizeof lines);
    return 1;
}

// Each ornament owns 15 consecutive ids, one per position. The outputs are written only when the
// lookup succeeds.
int rqz_v1_inscription_media720_f0635_wall_ornament_anchor(const uint8_t *item, size_t size, int32_t big_endian,
                                                           int32_t ornament, int32_t position, int32_t width,
                                                           int32_t height, int32_t *out_x, int32_t *out_y) {
    Ranges r{};
    if (!out_x || !out_y || ornament < 0 || ornament > 8 || position < 0 || position > 14 ||
        !open_ranges(item, size, big_endian, &r))
        return 0;
    // Ornament 2 at position 3 gives 1004 + 30 + 3 = 1037.
    const uint32_t wanted = 1004u + 15u * (uint32_t)ornament + (uint32_t)position;
    RqzV1LayoutRecord hit{};
    int hits = 0;
    size_t records = r.records;
    for (uint32_t i = 0; i < r.count; ++i) {
        const uint16_t first = word(item + 4 + 4 * i, big_endian), last = word(item + 6 + 4 * i, big_endian);
        if (last < first || last >= 0x8000) return 0;
        const size_t count = (size_t)(last - first) + 1;
        if (records > size || (size - records) / 8 < count) return 0;
        if (wanted >= first && wanted <= last) {
            read_record(r, records + 8 * (size_t)(wanted - first), &hit);
            // The walk goes on after a hit so that an id covered by two ranges is noticed and
            // refused.
            ++hits;
        }
        records += 8 * count;
    }
    // Both kinds centre x on the record. Kind 7 treats y as the bottom row, kind 0 as the middle:
    // for y 100 and height 20 the top is 81 or 90.
    if (hits != 1 || hit.parent != 4 || (hit.kind != 7 && hit.kind != 0) || hit.x > 224 || hit.y > 136) return 0;
    *out_x = hit.x - (width + 1) / 2;
    *out_y = hit.kind == 7 ? hit.y - (height - 1) : hit.y - (height + 1) / 2;
    return 1;
}

// Positions share five depths, and each depth has three shifts, for one to three lines. Four lines
// are refused, so the wall aspect receipt skips the call for them. Either output may be null.
int rqz_v1_unreadable_inscription_shift(int32_t position, int32_t lines, int32_t value, int32_t *out_value,
                                        int32_t *out_shift) {
    static const int32_t kShift[15] = {5, 8, 13, 7, 13, 20, 5, 12, 19, 10, 17, 27, 11, 22, 33};
    static const int32_t kDepth[15] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4};
    if (position < 0 || position > 14 || lines < 1 || lines > 3) return 0;
    // Position 7 has depth 2, so with two lines the index is 6 + 1 = 7 and the shift 12.
    const int32_t index = 3 * kDepth[position] + lines - 1;
    if (index >= 15) return 0;
    if (out_shift) *out_shift = kShift[index];
    if (out_value) *out_value = value + kShift[index];
    return 1;
}

int rqz_v1_inscription_presentation_plan(int32_t variant, RqzV1InscriptionPlan *out) {
    if (!out) return 0;
    *out = RqzV1InscriptionPlan{};
    // The plan was cleared first, so an unknown variant returns 0 with an all-zero plan.
    int32_t font = 0, fixed = 0;
    switch (variant) {
    case 3:
    case 4:
    case 8: font = 120; fixed = 1; break;
    case 5:
    case 6:
    case 9:
    case 11:
    case 12: font = 258; break;
    default: return 0;
    }
    *out = RqzV1InscriptionPlan{1, font, 8, 8, 10, fixed, {48, 59, 75, 86}};
    return 1;
}
