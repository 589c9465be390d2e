/*
 * Finds the decoration shown on a wall side and tests decoration numbers. The full query walks a
 * list of records and answers 1 with a decoration and frame, 0 for none, or -1 when a table or
 * animation it needs cannot be had; two entry points wrap it, one with the summary words and one
 * without. A simpler query puts sides 0 to 3 to the dungeon's text search in turn and reports the
 * first hit without a frame. The two ornate tests share a helper that turns an answer supplied by
 * the caller into a value and a hash.
 */
#include "tk2/rules/tk2_v1_wall_decorations.h"

#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/data/tk2_v1_map_queries.h"

namespace {

constexpr int kBound = 32;

// 1 with the frame of decoration `number`'s animation at `time`; 0 when the
// graphics data cannot give it.
bool anim_frame(const Tk2GdatLoader *l, int number, uint32_t time, uint32_t phase, int *frame) {
    Tk2AnimFrameReceipt r{};
    if (!l || tk2_v1_query_ornate_anim_frame_receipt(l, 9, number, time, phase, &r) != 1 || !r.found)
        return false;
    *frame = r.frame;
    return true;
}

// These kinds are drawn either way: with bit 0 of the record's word set they animate, with it
// clear they stay at frame 0.
bool kind_with_flag(int kind) {
    return kind == 4 || kind == 5 || kind == 7 || kind == 8 || kind == 13;
}

}  // namespace

int tk2_v1_wmproject_query_0cee_1a46_ext_impl(const Tk2Dungeon *d, int first, int rotation, int side,
                                             uint32_t time, const uint8_t *table, int length,
                                             const Tk2GdatLoader *loader, int *out_decoration,
                                             int *out_frame, uint16_t *summary,
                                             Tk2DecorationQuery *result) {
    Tk2DecorationQuery q{0, -1, -1, -1, 0, 0, -1, 0};
    // Decoration and frame read -1 for any answer but 1, so a caller that looks only at the
    // outputs cannot mistake a failure for a hit. The records count reaches result on every
    // answer.
    auto finish = [&](int found) {
        q.found = found;
        if (found != 1) q.decoration = q.frame_plus_one = -1;
        if (out_decoration) *out_decoration = q.decoration;
        if (out_frame) *out_frame = q.frame_plus_one;
        if (result) *result = q;
        return found;
    };
    // side is used as an index into summary further down, so it is limited before anything is
    // written there. Slots 3 to 6 belong to the four sides and slot 7 is an extra one, so the
    // array needs at least eight words.
    if (!d || !d->image || side < 0 || side > 3) return finish(0);
    bool settled[4] = {};
    int link = first;
    // The bound keeps a list that loops from being walked forever.
    for (int n = 0; n < kBound && link >= 0 && link < 0xFFFE; ++n) {
        int db = -1, size = 0;
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &db, nullptr, &size);
        // An unreadable record, or one from database 4 up, ends the walk with answer 0 and is not
        // counted.
        if (!r || size < 2 || db < 0 || db >= 4) break;
        ++q.records;
        const int cell = (link >> 14) & 3;
        // Fetched before the side test because the skip, the mark and the ordinary end of the loop
        // body all move on through it.
        const int next = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
        // With rotation 3 and side 2 the cell wanted is 1: 1 - 3 is -2, and -2 & 3 is 2.
        if (settled[cell] || ((cell - rotation) & 3) != side) {
            link = next;
            continue;
        }
        // number stays at -1 until a record yields a decoration, and noted until slot 7 has
        // something to receive; both are tested after the record has been decoded.
        int number = -1, frame = -1, noted = -1;
        if (db == 2 && size >= 4) {
            const uint16_t w = tk2_v1_dungeon_read_record_u16(d, r + 2);
            if (((w >> 1) & 3) == 1) {
                const int kind = w >> 11, bit0 = w & 1;
                const int decoration = (w >> 3) & 0xFF;
                if (kind == 14) {
                    // A mark: the side shows nothing, and what follows on
                    // this cell is skipped; the walk goes on.
                    if (summary) {
                        summary[side + 3] = 0;
                        if (side == 2) summary[7] = bit0 ? (uint16_t)link : 0xFFFF;
                    }
                    settled[cell] = true;
                    link = next;
                    continue;
                }
                // A kind in neither set, such as 9, leaves number at -1 and the walk passes over
                // the record.
                const bool animated = kind == 1 || kind == 2 || (kind_with_flag(kind) && bit0);
                const bool still = kind == 0 || kind == 3 || kind == 6 || (kind_with_flag(kind) && !bit0);
                if (animated || still) {
                    number = decoration;
                    frame = 0;
                    // A decoration whose frame cannot be found ends the query; no later record is
                    // tried in its place.
                    if (animated && !anim_frame(loader, number, time, 0, &frame)) return finish(-1);
                    q.from_text = 1;
                    q.kind = kind;
                }
            }
        } else if (db == 3 && size >= 8) {
            const uint16_t flags = tk2_v1_dungeon_read_record_u16(d, r + 4);
            // 4096 is the lowest value with a non-zero slot in the top four bits. For example
            // 0x3005 names slot 3, hence table[2], with bits 2 and 0 both set.
            if (flags >= 4096) {
                // The table is needed only once a record names a slot, so a null one makes no
                // difference to a list without such records.
                if (!table) return finish(-1);
                const int slot = flags >> 12;
                if (slot <= length && table[slot - 1] != 255) {
                    number = table[slot - 1];
                    const uint16_t word = tk2_v1_dungeon_read_record_u16(d, r + 2);
                    const int type = word & 0x7F, value = word >> 7;
                    const int b2 = (flags >> 2) & 1, b0 = flags & 1;
                    bool animate = false;
                    uint32_t at = time, phase = 0;
                    frame = 0;
                    switch (type) {
                    case 23:
                    case 26: animate = b2; break;
                    // Frame 1 when exactly one of the two bits is set, otherwise frame 0.
                    case 24:
                    case 74: frame = b2 != b0 ? 1 : 0; break;
                    case 27:
                        if (b2 == b0) animate = true;
                        else frame = b0;
                        break;
                    case 44:
                        animate = b0;
                        // The value has nine bits, 0 to 511, and shifts the phase, so records with
                        // the same decoration can run out of step.
                        phase = (uint32_t)value;
                        break;
                    case 50:
                        animate = b0;
                        at = (uint32_t)value;
                        break;
                    case 63:
                        if (summary) summary[side + 3] = (uint16_t)number;
                        if (side == 2) noted = link;
                        break;
                    case 65: frame = value; break;
                    case 70: frame = b0; break;
                    case 126:
                        if (b2) {
                            animate = true;
                            // Kept aside instead of being written at once, so a failed animation
                            // lookup leaves summary[7] unchanged.
                            if (side == 2) noted = value;
                        }
                        break;
                    default: break;
                    }
                    if (animate && !anim_frame(loader, number, at, phase, &frame)) return finish(-1);
                    q.from_actuator = 1;
                    q.kind = type;
                }
            }
        }
        if (number >= 0) {
            q.decoration = number;
            q.frame_plus_one = frame + 1;
            q.link = link;
            if (summary) {
                // Frame 1 of decoration 7 is stored as 1031.
                summary[side + 3] = (uint16_t)(frame << 10 | number);
                if (noted >= 0) summary[7] = (uint16_t)noted;
            }
            return finish(1);
        }
        link = next;
    }
    return finish(0);
}

int tk2_v1_wmproject_query_0cee_1a46_ext(const Tk2Dungeon *d, int first, int rotation, int side,
                                        uint32_t time, const uint8_t *table, int length,
                                        const Tk2GdatLoader *loader, int *out_decoration,
                                        int *out_frame, Tk2DecorationQuery *result) {
    return tk2_v1_wmproject_query_0cee_1a46_ext_impl(d, first, rotation, side, time, table, length,
                                                    loader, out_decoration, out_frame, nullptr,
                                                    result);
}

int tk2_v1_wmproject_query_0cee_1a46_ext_summary(const Tk2Dungeon *d, int first, int rotation,
                                                int side, uint32_t time, const uint8_t *table,
                                                int length, const Tk2GdatLoader *loader,
                                                int *out_decoration, int *out_frame,
                                                uint16_t *summary, Tk2DecorationQuery *result) {
    return tk2_v1_wmproject_query_0cee_1a46_ext_impl(d, first, rotation, side, time, table, length,
                                                    loader, out_decoration, out_frame, summary,
                                                    result);
}

int tk2_v1_wmproject_query_0cee_1a46(const Tk2Dungeon *d, int map, int x, int y, int *out_decoration,
                                     Tk2DecorationQuery *result) {
    Tk2DecorationQuery q{0, -1, -1, -1, 0, 0, -1, 0};
    if (out_decoration) *out_decoration = -1;
    const int first = d ? tk2_v1_dungeon_get_first_thing(d, map, x, y) : -1;
    int found = 0;
    // The lowest side with a hit wins. A null dungeon or a negative first link skips the loop and
    // gives 0.
    for (int side = 0; side < 4 && first >= 0 && !found; ++side) {
        int number = -1, ok = -1;
        // A hit needs return code 0 together with ok at 1. Both locals start afresh for each side,
        // so nothing carries over from the one before.
        if (tk2_v1_dungeon_find_text_wall_gfx(d, first, 0, side, kBound, &number, &ok) == 0 && ok == 1) {
            q.decoration = number;
            q.from_text = 1;
            found = 1;
        }
    }
    q.found = found;
    if (out_decoration) *out_decoration = q.decoration;
    if (result) *result = q;
    return found;
}

namespace {

// Returns the answer itself, not just 0 or 1, except that decoration 255 gives 0 whatever the
// answer. The record keeps the raw answer, so 255 with answer 7 shows answer 7 and nonzero 0.
int ornate_test(int decoration, int answer, Tk2OrnateTest *out) {
    const int value = decoration == 255 ? 0 : answer;
    if (out) {
        out->decoration = decoration;
        out->answer = answer;
        out->nonzero = value != 0;
        uint32_t h = 0x811C9DC5u;
        for (uint32_t v : {0x9BE17165u, (uint32_t)decoration, (uint32_t)answer, (uint32_t)(value != 0)})
            h = gk_fnv1a32_word(h, v);
        // A hash of 0 becomes 1, so check is never 0 in a filled record.
        out->check = h ? h : 1;
    }
    return value;
}

}  // namespace

// Looks nothing up itself: the caller brings the answer for this decoration. Equal inputs give the
// same value and check here as in the spring test.
int tk2_v1_wmproject_is_wall_ornate_alcove(int decoration, int answer, Tk2OrnateTest *out) {
    return ornate_test(decoration, answer, out);
}

int tk2_v1_wmproject_is_wall_ornate_spring(int decoration, int answer, Tk2OrnateTest *out) {
    return ornate_test(decoration, answer, out);
}
