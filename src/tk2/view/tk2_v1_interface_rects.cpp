/*
 * Turns numbered rows of a rect table into screen positions for images and text. A row holds a
 * type, a parent and two numbers, and a placement follows the parents up to 0, moving an anchor
 * point and narrowing a clip before the image is aligned and cut. The blit queries share that
 * walk, with a mode for their differences, while the HUD expansion and the receipt follow chains
 * of their own. Tables come either from the caller or from the interface entry of a profile's or
 * loader's graphics.
 */
#include "tk2/view/tk2_v1_interface_rects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/rules/tk2_v1_rects.h"

namespace {

// The first 16-bit word of a table; it also reveals the byte order where the caller does not give
// one.
constexpr uint16_t k_magic = 0xFC0D;
// Bounds the walk, so a table whose parents form a loop still ends.
constexpr int k_max_ancestors = 64;

int16_t s16(const uint8_t *p, bool big) { return (int16_t)gk_u16(p, big); }

// The rows of the range holding `rect`: (row pointer, range's first row,
// its row count), or null. Ranges are read in the table's order and the
// first malformed one ends the search.
const uint8_t *find_row(const uint8_t *t, uint64_t size, int rect, bool big,
                        const uint8_t **range_rows, int *range_count) {
    if (!t || size < 4 || rect < 0) return nullptr;
    if (gk_u16(t, big) != k_magic) return nullptr;
    const uint64_t n = gk_u16(t + 2, big);
    // After the four-byte header come n pairs of first and last rect number, then the rows of
    // eight bytes, range after range.
    if (size < 4 + 4 * n) return nullptr;
    uint64_t position = 4 + 4 * n;
    for (uint64_t i = 0; i < n; ++i) {
        const int first = gk_u16(t + 4 + 4 * i, big), last = gk_u16(t + 6 + 4 * i, big);
        if (last < first) return nullptr;
        const uint64_t rows = (uint64_t)(last - first + 1);
        // The position never passes the size, so this subtraction cannot wrap, and the rows of a
        // range are known to fit before any pointer to them is returned.
        if (rows * 8 > size - position) return nullptr;
        if (rect >= first && rect <= last) {
            if (range_rows) *range_rows = t + position;
            if (range_count) *range_count = (int)rows;
            // With ranges 10-12 and 20-21 the rows start at 12. Rect 21 skips 3 * 8 bytes to 36
            // and is the second row there, at 44.
            return t + position + 8 * (uint64_t)(rect - first);
        }
        position += rows * 8;
    }
    return nullptr;
}

// The parent is read as signed, so a value of 0x8000 or more turns negative and find_row refuses
// it as a rect.
Tk2RectRow plain_row(const uint8_t *p, bool big) {
    return {s16(p, big), s16(p + 2, big), s16(p + 4, big), s16(p + 6, big)};
}

// Where a box's anchor point of alignment 0-8 lies (the inverse choice of
// the alignment table: the point, not the corner).
void box_point(int alignment, int bx, int by, int w, int h, int *px, int *py) {
    static const int8_t horizontal[9] = {1, 0, 2, 2, 0, 1, 2, 1, 0};  // 0 left 1 centre 2 right
    static const int8_t vertical[9] = {1, 0, 0, 2, 2, 0, 1, 2, 1};    // 0 top 1 middle 2 bottom
    // An alignment outside 0-8 is treated as 1, the top-left corner, where tk2_v1_decode_anchor
    // would fail.
    const int a = alignment < 0 || alignment > 8 ? 1 : alignment;
    *px = horizontal[a] == 0 ? bx : horizontal[a] == 2 ? bx + w - 1 : bx + (w + 1) / 2;
    *py = vertical[a] == 0 ? by : vertical[a] == 2 ? by + h - 1 : by + (h + 1) / 2;
}

// The clip starts far larger than a screen, so a chain without any area leaves ordinary images
// uncut.
struct Clip {
    int cx = -10000, cy = -10000, cw = 20000, ch = 20000;
};

// Steps 5-7 of every placement: the image's own box against the clip.
bool finish(int alignment, int ax, int ay, int w, int h, const Clip &c, Tk2BlitRect *rect,
            int *sx, int *sy) {
    int ox, oy;
    // Fails for an alignment outside 0-8 or an image without size, so every walk gets those checks
    // here.
    if (!tk2_v1_decode_anchor(alignment, ax, ay, w, h, &ox, &oy)) return false;
    if (c.cw <= 0 || c.ch <= 0) return false;
    int width, height;
    // dx is how much of the image lies left of the clip. A clip at 10, 20 wide, and an image at 4,
    // 16 wide, give dx 6: six source columns are skipped and ten are drawn at 10.
    const int dx = c.cx - ox;
    *sx = std::max(0, dx);
    if (dx <= 0) {
        // Here the image starts -dx inside the clip, so only cw + dx columns remain. At 25 in the
        // same clip that is 20 - 15 = 5.
        width = std::min(dx + c.cw, w);
    } else {
        ox = c.cx;
        width = std::min(w - dx, c.cw);
    }
    // The vertical cut follows the same rule as the horizontal one.
    const int dy = c.cy - oy;
    *sy = std::max(0, dy);
    if (dy <= 0) {
        height = std::min(dy + c.ch, h);
    } else {
        oy = c.cy;
        height = std::min(h - dy, c.ch);
    }
    *rect = {ox, oy, width, height};
    return width > 0 && height > 0;
}

// A relative row (type 10-18) placed against its parent's box: the box of
// P anchored by P's type at P's point, its size taken from P's parent Q.
bool relative_step(const Tk2RectRow &current, const Tk2RectRow &p, const Tk2RectRow &q,
                   Clip *c, int *ax, int *ay) {
    if (p.type < 0 || p.type > 8) return false;
    const int l = q.x, m = q.y;
    int bx, by;
    if (!tk2_v1_decode_anchor(p.type, p.x, p.y, l, m, &bx, &by)) return false;
    // The start value of -10000 counts as 0 here, so a clip nobody has set yet begins at the box's
    // own corner.
    const int old_cx = std::max(c->cx, 0), old_cy = std::max(c->cy, 0);
    c->cx = bx + old_cx;
    c->cw = std::min(c->cw, l - old_cx);
    c->cy = by + old_cy;
    c->ch = std::min(c->ch, m - old_cy);
    int px, py;
    // Types 10-18 stand for alignments 0-8 within the parent's box. The row's own x and y are then
    // added to that point, which is why place starts such rows at zero.
    box_point(current.type - 10, bx, by, l, m, &px, &py);
    *ax += px + current.x;
    *ay += py + current.y;
    return true;
}


}  // namespace

const uint8_t *tk2_v1_find_raw4_row(const uint8_t *table, uint64_t size, int rect,
                                    int big_endian) {
    return find_row(table, size, rect, big_endian != 0, nullptr, nullptr);
}

// Uses the byte order the caller gives and returns the type as stored. A failed lookup leaves a
// zeroed row.
int tk2_v1_decode_raw4_rect(const uint8_t *table, uint64_t size, int rect, int big_endian,
                            Tk2RectRow *out) {
    if (out) *out = {};
    const uint8_t *row = find_row(table, size, rect, big_endian != 0, nullptr, nullptr);
    if (!row || !out) return 0;
    *out = plain_row(row, big_endian != 0);
    return 1;
}

// Like the plain decode, but a type of 256 or more may lose its high byte, depending on the other
// rows of its range and in either byte order.
int tk2_v1_door_decode_raw4_rect(const uint8_t *table, uint64_t size, int rect, int big_endian,
                                 Tk2RectRow *out) {
    if (out) *out = {};
    const bool big = big_endian != 0;
    const uint8_t *rows = nullptr;
    int count = 0;
    const uint8_t *row = find_row(table, size, rect, big, &rows, &count);
    if (!row || !out) return 0;
    *out = plain_row(row, big);
    // Read as unsigned, so types with the top bit set also count as large.
    const int type = (uint16_t)gk_u16(row, big);
    if (type < 256) return 1;
    const uint16_t first_type = gk_u16(rows, big), first_parent = gk_u16(rows + 2, big);
    bool same_type = true, same_parent = true, small_parents = true;
    for (int i = 0; i < count; ++i) {
        const uint16_t t = gk_u16(rows + 8 * i, big), p = gk_u16(rows + 8 * i + 2, big);
        same_type = same_type && t == first_type;
        same_parent = same_parent && p == first_parent;
        small_parents = small_parents && p < 256;
    }
    // The high byte goes when all types in the range agree, or when types and parents both vary
    // and every parent is below 256. If each row holds 0x0109, the type becomes 9; if types vary
    // under one shared parent, 0x0109 stays.
    if (same_type || (small_parents && !same_type && !same_parent)) out->type = type & 0xFF;
    return 1;
}

// Finds the top-left corner of a box from the point its alignment names. For a 20 by 10 box at
// (100, 50), alignment 3, bottom right, gives (81, 41), and alignment 0, the centre, gives (90,
// 45).
int tk2_v1_decode_anchor(int alignment, int x, int y, int width, int height, int *out_x,
                         int *out_y) {
    if (!out_x || !out_y || alignment < 0 || alignment > 8 || width < 1 || height < 1) return 0;
    static const int8_t horizontal[9] = {1, 0, 2, 2, 0, 1, 2, 1, 0};
    static const int8_t vertical[9] = {1, 0, 0, 2, 2, 0, 1, 2, 1};
    *out_x = horizontal[alignment] == 0   ? x
             : horizontal[alignment] == 2 ? x - width + 1
                                          : x - (width + 1) / 2;
    *out_y = vertical[alignment] == 0   ? y
             : vertical[alignment] == 2 ? y - height + 1
                                        : y - (height + 1) / 2;
    return 1;
}

namespace {

enum class Walk { plain, wall, details, text, ornament };

// Details and text find the byte order from the table itself and ignore big; the other modes rely
// on the caller's.
int read_row(Walk mode, const uint8_t *t, uint64_t size, int rect, bool big, Tk2RectRow *out) {
    if (mode == Walk::details || mode == Walk::text)
        return tk2_v1_boot_query_compressed_rect(t, size, rect, out);
    return tk2_v1_decode_raw4_rect(t, size, rect, big, out);
}

// The placement walk of every blit query; `mode` carries where each
// original routine departs from the others, kept as they were.
int place(Walk mode, const uint8_t *t, uint64_t size, int rect, int w, int h, int xo, int yo,
          bool use_offset, int override_type, bool big, Tk2BlitRect *out, int *out_sx,
          int *out_sy) {
    Tk2BlitRect rect_out{};
    int sx = 0, sy = 0;
    // Outputs are cleared first and written only after the last check, so a failed query leaves
    // zeros.
    if (out) *out = {};
    if (out_sx) *out_sx = 0;
    if (out_sy) *out_sy = 0;
    const bool ornament = mode == Walk::ornament;
    const bool wall = mode == Walk::wall || ornament;
    // Details ends the climb at a broken link and places the image with what it has gathered; the
    // other modes fail.
    const bool lenient = mode == Walk::details;
    Tk2RectRow row;
    if (!read_row(mode, t, size, rect, big, &row)) return 0;
    // The override changes the final alignment and the starting point, but the climb below still
    // uses the row's own type.
    const bool overridden = (mode == Walk::plain || ornament) && override_type >= 0;
    const int a = overridden ? override_type : row.type;
    // An ornament is judged by the type after the override, the other modes by the stored one.
    // Type 9 is an area and cannot anchor an image itself.
    if (ornament ? (a == 9 || a > 18 || a < 0) : (row.type == 9 || row.type > 18 || row.type < 0))
        return 0;
    // Relative types 10-18 align the image as 0-8 do.
    const int b = a > 8 ? a - 10 : a;
    const bool offsets = wall || (mode == Walk::plain && use_offset);
    // A relative row starts from zero because relative_step adds its x and y during the climb.
    int ax = (a < 9 ? row.x : 0) + (offsets ? xo : 0);
    int ay = (a < 9 ? row.y : 0) + (offsets ? yo : 0);
    Clip c;
    // Set after passing a parent of type 0 or 2-8: the anchor and the clip are then still relative
    // to that parent until the next area gives its origin.
    bool pending = false;
    Tk2RectRow current = row;
    int walked = 0;
    while (current.parent != 0) {
        if (walked >= k_max_ancestors) {
            if (lenient) break;
            return 0;
        }
        Tk2RectRow p;
        if (!read_row(mode, t, size, current.parent, big, &p)) {
            if (lenient) break;
            return 0;
        }
        ++walked;
        if (current.type >= 10 && current.type <= 18) {
            if (mode == Walk::plain) return 0;
            Tk2RectRow q;
            // A relative row needs two levels at once: its parent for the anchor and the
            // grandparent for the size.
            const bool placed = p.type >= 0 && p.type <= 8 && p.parent != 0 &&
                                read_row(mode, t, size, p.parent, big, &q) &&
                                relative_step(current, p, q, &c, &ax, &ay);
            if (!placed) {
                if (lenient) break;
                return 0;
            }
            // The grandparent was read as well, so the step counts twice and the climb goes on
            // from there.
            ++walked;
            current = q;
            continue;
        }
        // For an area, x and y are a width and a height, and the child's alignment and point
        // decide where its corner lies. A type 1 row at (10, 20) in a 100 by 50 area gives the
        // clip (10, 20, 100, 50), so a 120 by 40 image is drawn 100 by 40.
        if (p.type == 9) {
            int n, m;
            if (mode == Walk::text) {
                if (current.type < 0 || current.type > 8) return 0;
                if (!tk2_v1_decode_anchor(current.type, current.x, current.y, p.x, p.y, &n, &m))
                    return 0;
                // Text only narrows the clip to the area. The anchor stays put, and the width is
                // measured from the new left edge, so cx must be updated before cw.
                c.cx = std::max(c.cx, n);
                c.cy = std::max(c.cy, m);
                c.cw = std::min(c.cw, n + p.x - c.cx);
                c.ch = std::min(c.ch, m + p.y - c.cy);
                current = p;
                continue;
            }
            // Types 10-18 were handled above, so this is mainly an area directly inside another.
            // Details takes the parent's numbers as the origin, and the other modes that get here
            // fail.
            if (current.type > 8) {
                if (!lenient) return 0;
                n = p.x;
                m = p.y;
            } else if (!tk2_v1_decode_anchor(current.type, current.x, current.y, p.x, p.y, &n,
                                             &m)) {
                return 0;
            }
            // A waiting clip is first shifted by the area's origin, then cut at its edge; without
            // one the coordinates already share the area's space.
            c.cx = std::max(pending ? c.cx + n : c.cx, n);
            c.cy = std::max(pending ? c.cy + m : c.cy, m);
            if (pending) {
                ax += n;
                ay += m;
            }
            // Both sizes are measured from the clip corner just updated, so these lines must
            // follow the two above.
            c.ch = std::min(c.ch, p.y + m - c.cy);
            c.cw = std::min(c.cw, p.x + n - c.cx);
            pending = false;
        } else if (p.type == 1) {
            // A type 1 parent is a plain offset, so the anchor and the clip move together and keep
            // their relation.
            c.cx += p.x;
            ax += p.x;
            c.cy += p.y;
            ay += p.y;
        } else if (p.type >= 0 && p.type <= 8 && mode != Walk::text) {
            pending = true;
        } else {
            return 0;
        }
        current = p;
    }
    if (!finish(b, ax, ay, w, h, c, &rect_out, &sx, &sy)) return 0;
    // A wall ornament may start left of or above the screen.
    if ((mode == Walk::plain || (wall && !ornament)) && (rect_out.x < 0 || rect_out.y < 0)) return 0;
    if (wall && (sx + rect_out.width > w || sy + rect_out.height > h)) return 0;
    // Tk2OrnamentBlitRect takes 16-bit values, so anything that would not survive the cast is
    // refused.
    if (ornament && (rect_out.width > 32767 || rect_out.height > 32767 || sx > 32767 ||
                     sy > 32767 || rect_out.x < -32768 || rect_out.x > 32767 ||
                     rect_out.y < -32768 || rect_out.y > 32767))
        return 0;
    if (out) *out = rect_out;
    if (out_sx) *out_sx = sx;
    if (out_sy) *out_sy = sy;
    return 1;
}

}  // namespace

// The offsets count only when use_offset is set, and a negative override_type keeps the row's own
// type. Relative rows are refused once they have a parent to climb to.
int tk2_v1_query_raw4_blit_rect(const uint8_t *table, uint64_t size, int rect, int width,
                                int height, int x_offset, int y_offset, int use_offset,
                                int override_type, int big_endian, Tk2BlitRect *out,
                                int *out_source_x, int *out_source_y) {
    return place(Walk::plain, table, size, rect, width, height, x_offset, y_offset,
                 use_offset != 0, override_type, big_endian != 0, out, out_source_x, out_source_y);
}

// Always applies the offsets and never an override, and, unlike the plain query, follows relative
// rows.
int tk2_v1_query_raw4_wall_blit_rect(const uint8_t *table, uint64_t size, int rect,
                                     int big_endian, int width, int height, int x_offset,
                                     int y_offset, Tk2BlitRect *out, int *out_source_x,
                                     int *out_source_y) {
    return place(Walk::wall, table, size, rect, width, height, x_offset, y_offset, true, -1,
                 big_endian != 0, out, out_source_x, out_source_y);
}

int tk2_v1_wall_ornament_query_blit_rect_with_offset(const uint8_t *table, uint64_t size,
                                                     int rect, int big_endian, int override_type,
                                                     int width, int height, int x_offset,
                                                     int y_offset, Tk2OrnamentBlitRect *out) {
    if (!out) return 0;
    *out = Tk2OrnamentBlitRect{};
    // 0xFFFF marks the absence of a rect and must be tested before the mask, which would turn it
    // into 0x7FFF.
    if (rect == 0xFFFF) return 0;
    // The top bit is a flag and not part of the number; this function drops it because the caller
    // has already chosen the offsets.
    rect &= 0x7FFF;
    if (!table || width < 1 || height < 1 || x_offset < -32768 || x_offset > 32767 ||
        y_offset < -32768 || y_offset > 32767)
        return 0;
    Tk2BlitRect r;
    int sx = 0, sy = 0;
    if (!place(Walk::ornament, table, size, rect, width, height, x_offset, y_offset, true,
               override_type < 0 ? -1 : override_type, big_endian != 0, &r, &sx, &sy))
        return 0;
    *out = Tk2OrnamentBlitRect{(int16_t)r.x,     (int16_t)r.y,     (int16_t)r.width,
                               (int16_t)r.height, (int16_t)sx,      (int16_t)sy,
                               (int16_t)r.width, (int16_t)r.height};
    return 1;
}

int tk2_v1_wall_ornament_query_blit_rect(const uint8_t *table, uint64_t size, int rect, int big_endian,
                                         int override_type, int width, int height, Tk2OrnamentBlitRect *out) {
    // The top bit asks for a shift by one image size. For 0x8123 and a 16 by 8 image, rect 0x0123
    // is placed with offsets 16 and 8.
    const bool offset = (rect & 0x8000) != 0;
    return tk2_v1_wall_ornament_query_blit_rect_with_offset(table, size, rect, big_endian, override_type, width,
                                                            height, offset ? width : 0, offset ? height : 0, out);
}

int tk2_v1_wall_ornament_query_loaded_blit_rect_with_offset(const Tk2GdatLoader *loader, int rect,
                                                            int override_type, int width, int height,
                                                            int x_offset, int y_offset,
                                                            Tk2OrnamentBlitRect *out) {
    if (out) *out = Tk2OrnamentBlitRect{};
    if (!loader || !tk2_v1_asset_loader_verify(loader)) return 0;
    uint64_t size = 0;
    // The same entry that tk2_v1_boot_interface_rect_table returns, but read from a bare loader,
    // whose big_endian then sets the byte order.
    const uint8_t *table = tk2_v1_query_gdat_entry_data_ptr(loader, 1, 0, 4, 0, &size);
    if (!table || size == 0) return 0;
    return tk2_v1_wall_ornament_query_blit_rect_with_offset(table, size, rect, loader->big_endian, override_type,
                                                            width, height, x_offset, y_offset, out);
}

int tk2_v1_wall_ornament_query_loaded_blit_rect(const Tk2GdatLoader *loader, int rect, int override_type,
                                                int width, int height, Tk2OrnamentBlitRect *out) {
    // The flag is read here because the call below masks it off.
    const bool offset = (rect & 0x8000) != 0;
    return tk2_v1_wall_ornament_query_loaded_blit_rect_with_offset(loader, rect, override_type, width, height,
                                                                   offset ? width : 0, offset ? height : 0, out);
}

const char *tk2_v1_wall_ornament_source_evidence(void) {
    return "Wall ornaments of title C, after the original's routines:\n"
           "the alcove word (word value 10 of the ornament) read by GET_WALL_ORNATE_ALCOVE_TYPE,\n"
           "the word values 4, 5 and 7 the ordinary ornament drawing reads, and the image\n"
           "offset 0xFD the front-view drawing of one ornament reads.\n";
}

// Reads one row after finding the byte order from the first word. Rect 0 is refused, since 0 as a
// parent means the end of a chain.
int tk2_v1_boot_query_compressed_rect(const uint8_t *t, uint64_t size, int rect, Tk2RectRow *out) {
    if (out) *out = {};
    if (!out || rect == 0 || !t || size <= 3) return 0;
    bool big;
    if (gk_be16(t) == k_magic)
        big = true;
    else if (gk_le16(t) == k_magic)
        big = false;
    else
        return 0;
    const uint8_t *rows = nullptr;
    int count = 0;
    const uint8_t *row = find_row(t, size, rect, big, &rows, &count);
    if (!row) return 0;
    *out = plain_row(row, big);
    if (big) return 1;
    // Little-endian tables were stored compressed per range; the type the
    // original gets back depends on what the range's rows have in common.
    const uint16_t first_type = gk_le16(rows), first_parent = gk_le16(rows + 2);
    bool same_type = true, same_parent = true, small_parents = true;
    for (int i = 0; i < count; ++i) {
        const uint16_t ty = gk_le16(rows + 8 * i), pa = gk_le16(rows + 8 * i + 2);
        same_type = same_type && ty == first_type;
        same_parent = same_parent && pa == first_parent;
        small_parents = small_parents && pa < 256;
    }
    // When the test holds, only the low byte of the type remains; types below 256 come out the
    // same either way.
    if (same_type || (!same_type && !same_parent && small_parents))
        out->type = gk_le16(row) & 0xFF;
    return 1;
}

// Needs a row whose parent is an area, and takes the size from that area. All outputs are optional
// and are zeroed first, so they stay zero on failure.
int tk2_v1_boot_expand_hud_rect(const uint8_t *t, uint64_t size, int rect, int *out_x,
                                int *out_y, int *out_width, int *out_height) {
    int *outs[4] = {out_x, out_y, out_width, out_height};
    for (int *o : outs)
        if (o) *o = 0;
    Tk2RectRow r, s;
    if (!tk2_v1_boot_query_compressed_rect(t, size, rect, &r) || r.parent == 0) return 0;
    if (!tk2_v1_boot_query_compressed_rect(t, size, r.parent, &s) || s.type != 9) return 0;
    const int w = s.x, h = s.y;
    int ax, ay;
    // An area without a parent gives the row's x and y as they stand, with no alignment applied.
    if (s.parent == 0) {
        if (r.type > 8 || r.x < 0 || r.y < 0 || w <= 0 || h <= 0) return 0;
        ax = r.x;
        ay = r.y;
    } else {
        ax = r.x;
        ay = r.y;
        Tk2RectRow current = r, p = s;
        int read = 1;
        for (;;) {
            int v, u;
            if (p.type == 9) {
                // For alignments 7, 4 and 1 this is the corner tk2_v1_decode_anchor would give for
                // the area; other child types end the expansion.
                if (current.type == 7) {
                    v = current.x - ((p.x + 1) >> 1);
                    u = current.y - p.y + 1;
                } else if (current.type == 4) {
                    v = current.x;
                    u = current.y - p.y + 1;
                } else if (current.type == 1) {
                    v = current.x;
                    u = current.y;
                } else {
                    return 0;
                }
            } else if (p.type == 1) {
                v = p.x;
                u = p.y;
            } else {
                return 0;
            }
            ax += v;
            ay += u;
            current = p;
            if (current.parent == 0) break;
            // At most 16 parents are read, which also ends a chain that loops.
            if (read >= 16) return 0;
            if (!tk2_v1_boot_query_compressed_rect(t, size, current.parent, &p)) return 0;
            ++read;
        }
        // On this path type 0 is refused, although the direct case above accepts it.
        if (r.type < 1 || r.type > 8 || w < 1 || h < 1) return 0;
        if (r.type != 1 && r.type != 4 && r.type != 8) ax -= (w + 1) >> 1;
        if (r.type != 1 && r.type != 2 && r.type != 5) ay += 1 - h;
    }
    if (out_x) *out_x = ax;
    if (out_y) *out_y = ay;
    if (out_width) *out_width = w;
    if (out_height) *out_height = h;
    return 1;
}

int tk2_v1_boot_query_blit_text_rect(const uint8_t *table, uint64_t size, int rect, int width,
                                     int height, Tk2BlitRect *out) {
    if (out) *out = {};
    // The height needs no test here, as finish refuses one below 1.
    if (width < 1 || !out) return 0;
    return place(Walk::text, table, size, rect, width, height, 0, 0, false, -1, false, out,
                 nullptr, nullptr);
}

// Returns a pointer into the loaded graphics, not a copy. The size is set only on success, and the
// table then has at least its four-byte header.
const uint8_t *tk2_v1_boot_interface_rect_table(const Tk2BootProfile *profile,
                                                uint64_t *out_size) {
    if (out_size) *out_size = 0;
    if (!profile || !profile->graphics_owner) return nullptr;
    uint64_t size = 0;
    const uint8_t *t =
        tk2_v1_query_gdat_entry_data_ptr(&profile->graphics_owner->loader, 1, 0, 4, 0, &size);
    if (!t || size <= 3) return nullptr;
    if (out_size) *out_size = size;
    return t;
}

// The lenient query: a chain that breaks partway can still give a result, so success does not
// prove that every parent was readable.
int tk2_v1_boot_query_blit_rect_details(const Tk2BootProfile *profile, int rect, int width,
                                        int height, Tk2BlitRect *out, int16_t *out_source_x,
                                        int16_t *out_source_y) {
    if (out) *out = {};
    if (out_source_x) *out_source_x = 0;
    if (out_source_y) *out_source_y = 0;
    if (!out || rect == 0 || width < 1 || height < 1) return 0;
    uint64_t size = 0;
    const uint8_t *t = tk2_v1_boot_interface_rect_table(profile, &size);
    if (!t) return 0;
    int sx = 0, sy = 0;
    if (!place(Walk::details, t, size, rect, width, height, 0, 0, false, -1, false, out, &sx,
               &sy))
        return 0;
    if (out_source_x) *out_source_x = (int16_t)sx;
    if (out_source_y) *out_source_y = (int16_t)sy;
    return 1;
}

int tk2_v1_boot_query_blit_rect_for_dimensions(const Tk2BootProfile *profile, int rect,
                                               int width, int height, Tk2BlitRect *out) {
    return tk2_v1_boot_query_blit_rect_details(profile, rect, width, height, out, nullptr,
                                               nullptr);
}

// Verifies the loader before reading and places the image with the plain walk, without offset or
// override. The result joins the source corner with the screen rect.
int tk2_v1_gdat_door_overlay_query_raw4_blit_placement(const Tk2BootProfile *profile, int rect,
                                                       int width, int height,
                                                       Tk2BlitPlacement *out) {
    if (out) *out = {};
    if (!out || width < 1 || height < 1 || !profile || !profile->graphics_owner) return 0;
    const Tk2GdatLoader *loader = &profile->graphics_owner->loader;
    if (tk2_v1_asset_loader_verify(loader) != 1) return 0;
    uint64_t size = 0;
    const uint8_t *t = tk2_v1_boot_interface_rect_table(profile, &size);
    if (!t) return 0;
    Tk2BlitRect r;
    int sx, sy;
    if (!tk2_v1_query_raw4_blit_rect(t, size, rect, width, height, 0, 0, 0, -1,
                                     loader->big_endian != 0, &r, &sx, &sy))
        return 0;
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0) return 0;
    *out = {sx, sy, r.x, r.y, r.width, r.height};
    return 1;
}

// Drops the source corner, so a caller cannot see from this result how much was cut off at the
// left or top.
int tk2_v1_gdat_door_overlay_query_raw4_destination_rect(const Tk2BootProfile *profile,
                                                         int rect, int width, int height,
                                                         Tk2BlitRect *out) {
    if (out) *out = {};
    Tk2BlitPlacement p;
    if (!out || !tk2_v1_gdat_door_overlay_query_raw4_blit_placement(profile, rect, width, height,
                                                                    &p))
        return 0;
    *out = {p.x, p.y, p.width, p.height};
    return 1;
}

namespace {

// One block handed out from front to back; pieces are not returned singly but go when base is
// freed.
struct Arena {
    uint8_t *base;
    size_t size, used;
};

void *arena_take(void *user, size_t n, int) {
    Arena *a = static_cast<Arena *>(user);
    // Starts are rounded up to a multiple of eight: with 13 bytes used, the next piece begins at
    // 16.
    const size_t start = (a->used + 7) & ~(size_t)7;
    // Testing start first keeps the subtraction from wrapping; a request that does not fit gets
    // null and leaves used unchanged.
    if (start > a->size || n > a->size - start) return nullptr;
    a->used = start + n;
    return a->base + start;
}

// The Macintosh editions resolve their pointer rects through the original's
// compressed rect chain, built from a little-endian copy of the table.
bool mac_expanded_rect(const uint8_t *t, uint64_t size, int rect, Tk2BlitRect *out) {
    // The copy below swaps whole 16-bit words, so an odd size cannot be converted; the upper limit
    // of 1 MiB also bounds both allocations.
    if (size < 4 || size > (1u << 20) || (size & 1)) return false;
    if (gk_be16(t) != k_magic) return false;
    const uint64_t n = gk_be16(t + 2);
    if (n < 1 || n > 256 || size < 4 + 4 * n) return false;
    uint64_t position = 4 + 4 * n;
    // All ranges are checked, not just the one holding the rect, because the whole table is
    // converted.
    for (uint64_t i = 0; i < n; ++i) {
        const int first = gk_be16(t + 4 + 4 * i), last = gk_be16(t + 6 + 4 * i);
        if (last < first) return false;
        const uint64_t rows = (uint64_t)(last - first + 1) * 8;
        if (rows > size - position) return false;
        position += rows;
    }
    uint8_t *swapped = static_cast<uint8_t *>(std::malloc((size_t)size));
    Arena arena{static_cast<uint8_t *>(std::malloc((size_t)(4 * size + 4096))),
                (size_t)(4 * size + 4096), 0};
    bool ok = false;
    // If either allocation fails, ok stays false and the other block is still freed below.
    if (swapped && arena.base) {
        for (uint64_t i = 0; i < size; i += 2) gk_put_le16(swapped + i, gk_be16(t + i));
        Tk2RectTable table;
        tk2_v1_xrect_init(&table);
        const Tk2RectAllocator allocator{&arena, arena_take};
        Tk2BlitCallbacks callbacks{};
        Tk2ScreenRect r{};
        if (tk2_v1_compress_rects(&table, &allocator, swapped, (size_t)size, nullptr) &&
            tk2_v1_query_expanded_rect(&table, &callbacks, rect, &r) && r.width > 0 &&
            r.height > 0) {
            *out = {r.x, r.y, r.width, r.height};
            ok = true;
        }
    }
    std::free(swapped);
    std::free(arena.base);
    return ok;
}

}  // namespace

// Gives a rect together with checks over the table and over the result. The receipt is zeroed
// first and valid is set only on success; it keeps a pointer to the table, so the graphics must
// stay loaded while that is used.
int tk2_v1_boot_query_expanded_rect_receipt(const Tk2BootProfile *profile, int rect,
                                            Tk2ExpandedRectReceipt *out) {
    if (out) std::memset(out, 0, sizeof(*out));
    if (!out || rect == 0 || !profile) return 0;
    uint64_t size = 0;
    const uint8_t *t = tk2_v1_boot_interface_rect_table(profile, &size);
    if (!t) return 0;
    Tk2BlitRect r{};
    const bool mac = profile->edition == 4 || profile->edition == 5;
    // Only rects 760-763 of editions 4 and 5 take this path, and a failure here does not try the
    // fallback.
    if (mac && rect >= 760 && rect <= 763) {
        if (!mac_expanded_rect(t, size, rect, &r)) return 0;
    } else if (!tk2_v1_boot_expand_hud_rect(t, size, rect, &r.x, &r.y, &r.width, &r.height)) {
        // The fallback reads the bare row: an area stands for its own size
        // at the top-left corner.
        Tk2RectRow row;
        if (!tk2_v1_boot_query_compressed_rect(t, size, rect, &row) || row.type != 9) return 0;
        // An area row with x 320 and y 200 becomes (0, 0, 320, 200).
        r = {0, 0, row.x, row.y};
    }
    if (r.width <= 0 || r.height <= 0) return 0;
    uint32_t table_check = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, t, (size_t)size);
    // Zero is replaced by 1 in both checks, so a valid receipt never carries a zero check.
    if (table_check == 0) table_check = 1;
    uint32_t h = table_check;
    const uint32_t values[5] = {(uint32_t)rect, (uint32_t)r.x, (uint32_t)r.y, (uint32_t)r.width,
                                (uint32_t)r.height};
    // The table check is both the starting value and the first value mixed in. This order, then
    // rect, x, y, width and height, must stay for receipts to remain comparable.
    h = tk2_v1_plan_mix(h, table_check);
    for (uint32_t v : values) h = tk2_v1_plan_mix(h, v);
    out->valid = 1;
    out->rect_number = (uint32_t)rect;
    out->table = t;
    out->table_size = size;
    out->table_check = table_check;
    out->x = r.x;
    out->y = r.y;
    out->width = r.width;
    out->height = r.height;
    out->receipt_check = h ? h : 1;
    return 1;
}
