/*
 * Keeps a bounded list of dirty rectangles for a button group, and works out blit rectangles and
 * line-wrapping figures without touching pixels. Table entries are rectangles packed into 64 bits;
 * the group functions unpack or build a rectangle and hand it to dirty_adjust, which merges, clips
 * and stores it. A group must be initialised first, because its rectangle is the clip area and its
 * count tells which slots are in use. The functions with a receipt return 0 at once without one;
 * otherwise they clear it first and seal it last.
 */
#include "tk2/unwired/tk2_port_dirty_rects.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

// From the lowest 16 bits up the entry holds x, y, width and height, all signed:
// 0x0005000A00020001 is x 1, y 2, width 10, height 5.
Tk2PortRect tk2_port_rect_from_entry(uint64_t entry) {
    return {(int16_t)(uint16_t)entry, (int16_t)(uint16_t)(entry >> 16),
            (int16_t)(uint16_t)(entry >> 32), (int16_t)(uint16_t)(entry >> 48)};
}

// Each part goes through uint16_t before it is widened. Otherwise the sign bits of a negative x
// would overwrite all the parts above it.
uint64_t tk2_port_rect_entry(Tk2PortRect r) {
    return (uint64_t)(uint16_t)r.x | (uint64_t)(uint16_t)r.y << 16 |
           (uint64_t)(uint16_t)r.width << 32 | (uint64_t)(uint16_t)r.height << 48;
}

namespace {

// Tells whether a lies within b. Shared edges count, so equal rectangles lie inside each other,
// and the far edges are summed in 32 bits so that they cannot wrap.
bool dirty_inside(const Tk2PortRect &a, const Tk2PortRect &b) {
    return a.x >= b.x && a.y >= b.y && (int32_t)a.x + a.width <= (int32_t)b.x + b.width &&
           (int32_t)a.y + a.height <= (int32_t)b.y + b.height;
}

// Covers every slot, not just those below dirty_count, so leftovers in unused slots change the
// check too. Writing field by field in a fixed byte order keeps it independent of the host's
// layout.
uint32_t dirty_list_check(const Tk2PortButtonGroup &g) {
    uint8_t bytes[8 * TK2_PORT_DIRTY_LIMIT];
    for (int i = 0; i < TK2_PORT_DIRTY_LIMIT; ++i) {
        const Tk2PortRect &r = g.dirty[i];
        gk_put_le16(bytes + 8 * i, (uint16_t)r.x);
        gk_put_le16(bytes + 8 * i + 2, (uint16_t)r.y);
        gk_put_le16(bytes + 8 * i + 4, (uint16_t)r.width);
        gk_put_le16(bytes + 8 * i + 6, (uint16_t)r.height);
    }
    return tk2_unwired_bytes_check(bytes, sizeof bytes);
}

// Last step of most paths. The receipt must not be null, but the group may be, in which case its
// fields stay cleared. It returns ok so that callers can return the call itself.
int dirty_seal(int ok, const Tk2PortButtonGroup *g, Tk2PortDirtyReceipt *r) {
    r->ok = (uint32_t)ok;
    if (g) {
        r->group_id = g->id;
        r->count_after = g->dirty_count;
        r->dirty_check = dirty_list_check(*g);
    }
    tk2_unwired_receipt_seal(r);
    return ok;
}

// The dirty-list step; the receipt is already cleared and given.
int dirty_adjust(Tk2PortButtonGroup *g, const Tk2PortRect &asked, Tk2PortDirtyReceipt *r) {
    // Returns 1 when the area is listed afterwards, whether newly stored or already covered, and 0
    // when nothing of it lies inside the group.
    r->asked = asked;
    // Bounds the loop and the slot even if dirty_count holds more than the list can.
    const int count = g->dirty_count < TK2_PORT_DIRTY_LIMIT ? g->dirty_count : TK2_PORT_DIRTY_LIMIT;
    r->count_before = g->dirty_count;
    int slot = -1;
    for (int i = 0; i < count; ++i) {
        // Tested before the reverse case, so a rectangle equal to a listed one counts as covered
        // and the list stays unchanged. Both tests use the rectangle as asked, before clipping.
        if (dirty_inside(asked, g->dirty[i])) {
            r->covered = 1;
            r->slot = (uint8_t)i;
            r->stored = g->dirty[i];
            return 1;
        }
        if (dirty_inside(g->dirty[i], asked)) {
            // The new rectangle will take over this slot without raising the count. The search
            // ends here, so further entries inside the asked area stay listed.
            slot = i;
            r->replaced = 1;
            break;
        }
    }
    // Clipped edge by edge to the group rectangle, in 32 bits.
    const Tk2PortRect &c = g->rect;
    int32_t x = asked.x, y = asked.y, w = asked.width, h = asked.height;
    if (x < c.x) {
        // The size has to shrink before x moves, since the difference needs the old x. With the
        // group at x 10, asking for x 4 and width 20 leaves x 10 and width 14.
        w -= c.x - x;
        x = c.x;
    }
    if (y < c.y) {
        h -= c.y - y;
        y = c.y;
    }
    // Uses the x and width already cut on the left. In a group spanning 10 to 110, x 100 with
    // width 20 is cut to width 10.
    if (x + w > (int32_t)c.x + c.width) w = (int32_t)c.x + c.width - x;
    if (y + h > (int32_t)c.y + c.height) h = (int32_t)c.y + c.height - y;
    if (w <= 0 || h <= 0) {
        // Rejected before the list changes. The original restarted a full
        // list first and then dropped the rectangle, losing the five listed
        // areas that still had to reach the screen.
        r->clipped = 1;
        return 0;
    }
    if (slot < 0) {
        // A full list starts again with the new rectangle as its only counted entry, and overflow
        // records that this happened.
        if (count >= TK2_PORT_DIRTY_LIMIT) {
            slot = 0;
            g->dirty_count = 1;
            r->overflow = 1;
        } else {
            slot = count;
            g->dirty_count = (uint16_t)(count + 1);
        }
    }
    // Nothing is lost in narrowing: x and y are either the asked or the group's own, and the size
    // is no larger than the group's.
    const Tk2PortRect stored{(int16_t)x, (int16_t)y, (int16_t)w, (int16_t)h};
    g->dirty[slot] = stored;
    r->slot = (uint8_t)slot;
    r->stored = stored;
    return 1;
}

int dirty_init(Tk2PortButtonGroup *group, uint16_t table_index, int mark_dirty, int16_t id,
               const uint64_t *table, uint16_t count, int only_free, Tk2PortDirtyReceipt *r) {
    if (!r) return 0;
    tk2_unwired_receipt_clear(r);
    // With the special index no table is needed, and the group keeps the rectangle it already has.
    const int needs_table = table_index != TK2_PORT_NO_TABLE_INDEX;
    if (!group || (needs_table && !table)) {
        r->missing = 1;
        return dirty_seal(0, group, r);
    }
    // All refusals come before the first write to the group, so a refused call leaves it as it
    // was.
    if (needs_table && table_index >= count) {
        r->bad_index = 1;
        return dirty_seal(0, group, r);
    }
    // An id of -1 marks a free group; blit_dirty_rects sets it on release.
    if (only_free && group->id != -1) {
        r->in_use = 1;
        return dirty_seal(0, group, r);
    }
    if (needs_table) group->rect = tk2_port_rect_from_entry(table[table_index]);
    group->id = id;
    group->dirty_count = 0;
    // Setting the count to 0 would not be enough, because the list check also reads unused slots.
    std::memset(group->dirty, 0, sizeof group->dirty);
    int ok = 1;
    // The whole group area becomes the first entry. If that area is empty the call returns 0,
    // although id, rectangle and list have already been reset.
    if (mark_dirty) ok = dirty_adjust(group, group->rect, r);
    r->added = (uint8_t)(mark_dirty && ok);
    return dirty_seal(ok, group, r);
}

}  // namespace

int tk2_v1_wmproject_0b36_0d67_adjust_dirty_rects(Tk2PortButtonGroup *group,
                                                  const Tk2PortRect *rect,
                                                  Tk2PortDirtyReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    if (!group || !rect) {
        receipt->missing = 1;
        return dirty_seal(0, group, receipt);
    }
    // dirty_adjust runs while the arguments are evaluated, so dirty_seal already sees the new
    // count and list.
    return dirty_seal(dirty_adjust(group, *rect, receipt), group, receipt);
}

int tk2_v1_wmproject_0b36_0c52_init_button_group(Tk2PortButtonGroup *group, uint16_t table_index,
                                                 int mark_dirty, int16_t id,
                                                 const uint64_t *table, uint16_t count,
                                                 Tk2PortDirtyReceipt *receipt) {
    // The free test is off here, so a group in use is set up again and its listed rectangles are
    // discarded.
    return dirty_init(group, table_index, mark_dirty, id, table, count, 0, receipt);
}

int tk2_v1_wmproject_29ee_00a3_init_button_group_black(Tk2PortButtonGroup *group,
                                                       uint16_t table_index,
                                                       const uint64_t *table, uint16_t count,
                                                       int16_t id, Tk2PortDirtyReceipt *receipt) {
    // Takes only a free group and marks nothing, so the list starts empty.
    return dirty_init(group, table_index, 0, id, table, count, 1, receipt);
}

// Reports the state of the list and, on request, frees the group. The list and its count are left
// unchanged in either case.
int tk2_v1_wmproject_0b36_0cbe_blit_dirty_rects(Tk2PortButtonGroup *group, int release,
                                                Tk2PortDirtyReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    if (!group) {
        receipt->missing = 1;
        return dirty_seal(0, group, receipt);
    }
    receipt->count_before = group->dirty_count;
    receipt->count_in_range = (uint8_t)(group->dirty_count >= 1 && group->dirty_count <= 5);
    // Noted before the release below, so the receipt names the id that was given up. dirty_seal is
    // not used at the end because it would store -1 here.
    receipt->group_id = group->id;
    if (release) {
        group->id = -1;
        receipt->released = 1;
    }
    receipt->ok = 1;
    receipt->count_after = group->dirty_count;
    receipt->dirty_check = dirty_list_check(*group);
    tk2_unwired_receipt_seal(receipt);
    return 1;
}

int tk2_v1_wmproject_0b36_11c0_draw_cached_picture(Tk2PortCachedPicture *picture,
                                                   Tk2PortButtonGroup *group, uint16_t table_index,
                                                   int16_t value, const uint64_t *table,
                                                   uint16_t count, Tk2PortDirtyReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    const int needs_table = table_index != TK2_PORT_NO_TABLE_INDEX;
    if (!picture || !group || (needs_table && !table)) {
        receipt->missing = 1;
        return dirty_seal(0, group, receipt);
    }
    if (needs_table && table_index >= count) {
        receipt->bad_index = 1;
        return dirty_seal(0, group, receipt);
    }
    // Without a table entry the rectangle sits at 0, 0 and takes the picture's two offsets as its
    // size.
    Tk2PortRect rect{0, 0, picture->offset_a, picture->offset_b};
    if (needs_table) {
        rect = tk2_port_rect_from_entry(table[table_index]);
        // The offsets grow with each call that uses the table: an offset of 10 and a width of 30
        // give 40, and the next call starts from 40.
        picture->offset_a = (int16_t)(picture->offset_a + rect.width);
        picture->offset_b = (int16_t)(picture->offset_b + rect.height);
    }
    picture->slot = -1;
    picture->value = value;
    receipt->offset_a = picture->offset_a;
    receipt->offset_b = picture->offset_b;
    // Position relative to the group: x 50 in a group at x 20 gives 30.
    receipt->relative_x = (int16_t)(rect.x - group->rect.x);
    receipt->relative_y = (int16_t)(rect.y - group->rect.y);
    // Being clipped away is no failure of this call: added becomes 0, but the return value is
    // still 1.
    receipt->added = (uint8_t)dirty_adjust(group, rect, receipt);
    return dirty_seal(1, group, receipt);
}

int tk2_v1_wmproject_0b36_129a_draw_string_to_cache(Tk2PortButtonGroup *group, int16_t x,
                                                    int16_t y, uint16_t colour, int16_t value,
                                                    const char *text,
                                                    Tk2PortDirtyReceipt *receipt) {
    (void)colour;
    (void)value;
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    // At most 127 characters are looked at and counted. Null and empty text both give 0 and are
    // reported as missing.
    const size_t n = text ? strnlen(text, 127) : 0;
    if (!group || n == 0) {
        receipt->missing = 1;
        return dirty_seal(0, group, receipt);
    }
    // Each character takes 6 columns, less the gap after the last one, and 5 rows: three
    // characters are 17 wide.
    const Tk2PortRect rect{x, y, (int16_t)(6 * n - 1), 5};
    const int added = dirty_adjust(group, rect, receipt);
    receipt->added = (uint8_t)added;
    return dirty_seal(added, group, receipt);
}

namespace {

// Shared body of the two rectangle queries. It looks up an entry, moves it by the origin and
// optionally grows it; on a refusal the caller's rectangle is not written.
int dirty_blit_rect(const Tk2PortBlitOrigin *origin, uint16_t index, const uint64_t *table,
                    uint16_t count, Tk2PortRect *out, int inflate, Tk2PortBlitRectReceipt *r) {
    if (!r) return 0;
    tk2_unwired_receipt_clear(r);
    r->index = index;
    r->count = count;
    if (origin) r->origin = *origin;
    int ok = 0;
    if (!origin || !table || !out) {
        r->missing = 1;
    } else if (index >= count) {
        r->bad_index = 1;
    } else {
        Tk2PortRect rect = tk2_port_rect_from_entry(table[index]);
        rect.x = (int16_t)(rect.x + origin->x);
        rect.y = (int16_t)(rect.y + origin->y);
        if (inflate) {
            // The top bit is masked off, so 0x8003 counts as 3. Growing by 3 turns x 10 and width
            // 20 into x 7 and width 26, which keeps the centre.
            const int d = origin->inflation & 0x7FFF;
            rect = {(int16_t)(rect.x - d), (int16_t)(rect.y - d), (int16_t)(rect.width + 2 * d),
                    (int16_t)(rect.height + 2 * d)};
            r->inflated = 1;
        }
        *out = rect;
        r->rect = rect;
        ok = 1;
    }
    r->ok = (uint32_t)ok;
    tk2_unwired_receipt_seal(r);
    return ok;
}

}  // namespace

int tk2_v1_wmproject_2405_00ec_query_blit_rect(const Tk2PortBlitOrigin *origin, uint16_t index,
                                               const uint64_t *table, uint16_t count,
                                               Tk2PortRect *out, Tk2PortBlitRectReceipt *receipt) {
    return dirty_blit_rect(origin, index, table, count, out, 0, receipt);
}

int tk2_v1_wmproject_2405_011f_query_inflated_rect(const Tk2PortBlitOrigin *origin, uint16_t index,
                                                   const uint64_t *table, uint16_t count,
                                                   Tk2PortRect *out,
                                                   Tk2PortBlitRectReceipt *receipt) {
    return dirty_blit_rect(origin, index, table, count, out, 1, receipt);
}

namespace {

// Writes `span` pixels from the current position in pieces; the room is
// above 0 on entry.
void effects_write(uint32_t span, uint32_t line, uint32_t &column, uint32_t &room,
                   uint32_t &pieces) {
    if (span == 0) return;
    // A span that exactly fills the room does not stop here; it goes on below and leaves the
    // position at the start of a fresh line.
    if (span < room) {
        ++pieces;
        column += span;
        room -= span;
        return;
    }
    // The first piece fills the line; then whole lines, then the rest.
    const uint32_t after = span - room;
    const uint32_t whole = after / line, rest = after % line;
    pieces += 1 + whole + (rest ? 1 : 0);
    column = rest;
    // The rest is smaller than the line, so the room is above 0 again for the next call.
    room = line - rest;
}

void effects_new_line(uint32_t line, uint32_t &column, uint32_t &room, uint32_t &breaks) {
    ++breaks;
    column = 0;
    room = line;
}

}  // namespace

// Walks the rows of a picture over lines of line_width and counts pieces, breaks and masked
// pixels, without reading or writing picture data. A mask is optional; its zero bytes mark pixels
// that are not written.
int tk2_v1_wmproject_sub_blit_specialeffects_receipt(const Tk2PortEffectsPicture *picture,
                                                     uint16_t line_width, uint16_t start_column,
                                                     uint32_t first_mask, uint32_t mask_stride,
                                                     uint16_t row, int16_t value,
                                                     const uint8_t *mask, uint32_t mask_size,
                                                     Tk2PortEffectsReceipt *receipt) {
    if (!receipt) return 0;
    tk2_unwired_receipt_clear(receipt);
    Tk2PortEffectsReceipt &r = *receipt;
    r.line_width = line_width;
    r.start_column = start_column;
    r.row = row;
    r.value = value;
    r.mask_used = mask != nullptr;
    r.value_not_negative = value >= 0;
    if (!picture) {
        r.missing = 1;
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    r.width = picture->width;
    r.height = picture->height;
    // A zero line width has to be refused because effects_write divides by it.
    if (picture->width < 0 || picture->height < 0 || line_width == 0) {
        r.bad_size = 1;
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    const uint32_t w = (uint32_t)picture->width, h = (uint32_t)picture->height;
    // The last row needs only w bytes, not a full stride: first 4, stride 16, 3 rows and width 10
    // need 4 + 32 + 10 = 46 bytes. The sum is 64 bits wide so that it cannot wrap.
    if (mask && h > 0 && w > 0 &&
        (uint64_t)first_mask + (uint64_t)(h - 1) * mask_stride + w > mask_size) {
        r.short_mask = 1;
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    const uint32_t line = line_width;
    uint32_t column = start_column;
    // Without the test a start column beyond the line would wrap to a huge unsigned room.
    uint32_t room = start_column > line ? 0 : line - start_column;
    for (uint32_t i = 0; i < h; ++i) {
        if (!mask) {
            // effects_write must not be entered with room 0. An odd width opens a new line but
            // does not count this row as written; an even width leaves the room at 0, so the rows
            // after it are skipped as well.
            if (room == 0) {
                if (w & 1) effects_new_line(line, column, room, r.breaks);
                continue;
            }
            effects_write(w, line, column, room, r.pieces);
            // A row of odd width is followed by one extra column. On a line of 8, a 3-wide row
            // ends at column 3 and moves to 4; the next ends at 7 with room 1, so it starts a new
            // line instead.
            if (w & 1) {
                if (room >= 2) {
                    ++r.breaks;
                    ++column;
                    --room;
                } else {
                    effects_new_line(line, column, room, r.breaks);
                }
            }
            continue;
        }
        const uint8_t *m = mask + first_mask + (uint64_t)i * mask_stride;
        uint32_t c = 0;
        while (c < w && m[c] == 0) {
            ++r.leading;
            // A room of 0 (a start column beyond the line) also begins a
            // new line here rather than running the room below zero.
            if (room <= 1) {
                column = 0;
                room = line;
            } else {
                ++column;
                --room;
            }
            ++c;
        }
        // A row of zeros counts wholly as leading and adds nothing to trailing.
        if (c == w) continue;
        // The byte at c is not zero, so the backward search ends there at the latest.
        uint32_t last = w - 1;
        while (m[last] == 0) --last;
        // Zeros between the first and last set byte are part of one span. For the mask 0 0 1 0 1 0
        // there are 2 leading, a span of 3 and 1 trailing, and trailing pixels do not move the
        // column.
        if (room > 0) effects_write(last - c + 1, line, column, room, r.pieces);
        r.trailing += w - 1 - last;
    }
    r.ok = 1;
    r.start_offset = (uint32_t)row * picture->pitch + picture->base;
    r.end_offset = r.start_offset + (uint32_t)row * h;
    r.final_column = (uint16_t)column;
    uint8_t bytes[2];
    gk_put_le16(bytes, (uint16_t)column);
    r.column_check = tk2_unwired_bytes_check(bytes, 2);
    tk2_unwired_receipt_seal(receipt);
    return 1;
}
