/*
 * Places pictures and bars on an indexed-colour framebuffer from a table of zones linked by parent
 * number. A draw call first asks for its zone's rectangle: the parents are followed to the root,
 * adding up offsets and narrowing a clip box, and the content is then fitted to that box. In type
 * 9 rows x and y are a width and height; types 0 to 8 position a point, and types 10 to 18 align
 * content to a box its parent positions. The layout and drawing calls return 1 on success and 0
 * when they refuse.
 */
#include "tk1/view/tk1_fmtowns_hud.h"

#include <cstring>

namespace {

constexpr int32_t kMaxSize = TK1_FMTOWNS_HUD_MAX_SIZE;
constexpr int64_t kMaxPixels = 200000000;

// Rows with a champion index stand for four records, i = 0-3, kept in that
// order; the hand zones pair up per champion (211/212 champion 0, 213/214
// champion 1, ...).
struct Table {
    Tk1FmtownsHudZone records[TK1_FMTOWNS_HUD_ZONE_COUNT];
    int32_t count;

    // Nothing checks the array bound here, so the zone count constant must cover every row
    // build_table adds.
    void add(int32_t zone, int32_t type, int32_t parent, int32_t x, int32_t y) {
        records[count++] = {(uint16_t)zone, (uint8_t)type, (uint16_t)parent, (int16_t)x, (int16_t)y};
    }
    // Four records zone + i, parent + i (or the same parent when `shared`).
    void four(int32_t zone, int32_t type, int32_t parent, bool shared, int32_t x, int32_t y, int32_t dx = 0) {
        for (int32_t i = 0; i < 4; ++i) add(zone + i, type, shared ? parent : parent + i, x + dx * i, y);
    }
};

Table build_table() {
    Table t{};
    t.add(1, 9, 0, 320, 200);
    t.add(2, 1, 1, 0, 0);
    t.add(3, 9, 0, 224, 136);
    t.add(4, 1, 3, 0, 0);
    t.add(110, 9, 2, 39, 29);
    t.add(111, 2, 110, 319, 0);
    t.add(112, 9, 111, 19, 14);
    t.add(113, 1, 112, 0, 0);
    t.add(114, 1, 112, 20, 0);
    t.add(115, 1, 112, 20, 15);
    t.add(116, 1, 112, 0, 15);
    t.add(150, 9, 0, 67, 29);
    // The four status boxes sit 69 pixels apart, at x 0, 69, 138 and 207, all under zone 150. Rows
    // below that hang off 151 to 154 need no spacing of their own, as they inherit it through the
    // parent.
    t.four(151, 1, 150, true, 0, 0, 69);
    t.four(155, 9, 151, false, 43, 7);
    t.four(159, 1, 155, false, 0, 0);
    t.four(163, 18, 159, false, 1, 0);
    t.four(167, 10, 159, false, 0, 0);
    t.four(171, 9, 151, false, 32, 29);
    t.four(175, 1, 171, false, 7, 0);
    t.four(179, 10, 175, false, 0, 0);
    t.four(183, 9, 151, false, 24, 29);
    t.four(187, 1, 183, false, 43, 0);
    t.four(191, 9, 187, false, 4, 25);
    t.four(195, 7, 191, false, 5, 26);
    t.four(199, 7, 191, false, 12, 26);
    t.four(203, 7, 191, false, 19, 26);
    t.four(207, 9, 151, false, 16, 16);
    for (int32_t i = 0; i < 4; ++i) {
        t.add(211 + 2 * i, 1, 207 + i, 4, 10);
        t.add(212 + 2 * i, 1, 207 + i, 24, 10);
    }
    t.add(553, 4, 4, 3, 7);
    t.add(554, 4, 4, 104, 132);
    t.add(555, 3, 4, 218, 132);
    t.add(1081, 0, 4, 112, 51);
    t.add(733, 1, 0, 0, 19);
    return t;
}

const Table &table() {
    // Built on the first call and kept for the life of the program, so pointers into it stay
    // valid.
    static const Table t = build_table();
    return t;
}

const Tk1FmtownsHudZone *find(int32_t zone) {
    const Table &t = table();
    for (int32_t i = 0; i < t.count; ++i)
        if (t.records[i].zone == zone) return &t.records[i];
    return nullptr;
}

bool kind_ok(int32_t kind) { return kind == 1 || kind == 2; }

// Passing this test is not enough to get a rectangle: 155 to 158, for example, are type 9 rows,
// which can be walked as a chain but are refused by the rectangle call.
bool drawable(int32_t zone) {
    return (zone >= 113 && zone <= 116) || (zone >= 151 && zone <= 170) || (zone >= 175 && zone <= 218) ||
           (zone >= 553 && zone <= 555) || zone == 733 || zone == 1081;
}

bool size_ok(int32_t v) { return v >= 1 && v <= kMaxSize; }

bool framebuffer_ok(const uint8_t *fb, int32_t width, int32_t height) {
    // The product is taken in 64 bits so that it cannot overflow before the comparison.
    return fb && size_ok(width) && size_ok(height) && (int64_t)width * height <= kMaxPixels;
}

int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

// No count is returned; readers rely on the zone count constant for the length.
const Tk1FmtownsHudZone *tk1_v1_fmtowns_hud_zone_table(void) { return table().records; }

// Turns an anchor point into the top left corner of a w by h box. Anchor 0 puts the box centre on
// the point, 1 to 4 its corners clockwise from top left, and 5 to 8 its edge middles clockwise
// from the top. On refusal the outputs are left untouched.
int f0635_anchor_offset(int32_t anchor, int32_t x, int32_t y, int32_t w, int32_t h, int32_t *out_x,
                        int32_t *out_y) {
    if (w < 1 || h < 1 || anchor < 0 || anchor > 8) return 0;
    // Halves round up, so widths 9 and 10 both move the box 5 columns left of a centre point.
    const int32_t hw = (w + 1) / 2, hh = (h + 1) / 2;
    int32_t left = x, top = y;
    switch (anchor) {
    case 1: case 4: case 8: left = x; break;
    case 0: case 5: case 7: left = x - hw; break;
    // The point is the box's last column, hence the + 1: x 218 with width 20 starts at 199.
    default: left = x - w + 1; break;  // 2, 3, 6
    }
    switch (anchor) {
    case 1: case 2: case 5: top = y; break;
    case 0: case 6: case 8: top = y - hh; break;
    default: top = y - h + 1; break;  // 3, 4, 7
    }
    if (out_x) *out_x = left;
    if (out_y) *out_y = top;
    return 1;
}

// Works the opposite way to f0635_anchor_offset: x and y come in as a box's top left corner and
// leave as the anchor point on that box. Codes are the plain anchors plus 10, so 13 on a 20 by 10
// box adds 19 and 9.
int f0635_relative_anchor_offset(int32_t anchor, int32_t *x, int32_t *y, int32_t w, int32_t h) {
    if (w < 1 || h < 1 || anchor < 10 || anchor > 18 || !x || !y) return 0;
    switch (anchor) {
    case 11: case 14: case 18: break;
    case 10: case 15: case 17: *x += (w + 1) / 2; break;
    default: *x += w - 1; break;  // 12, 13, 16
    }
    switch (anchor) {
    case 11: case 12: case 15: break;
    case 10: case 16: case 18: *y += (h + 1) / 2; break;
    default: *y += h - 1; break;  // 13, 14, 17
    }
    return 1;
}

// Lists the zone first and its root, the row with parent 0, last. Zone 195 gives 195, 191, 187,
// 183, 151, 150. The kind is checked but does not alter the result.
int tk1_v1_fmtowns_hud_layout_chain(int32_t kind, int32_t zone, Tk1FmtownsHudChain *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!kind_ok(kind) || !drawable(zone)) return 0;
    Tk1FmtownsHudChain c{};
    int32_t number = zone;
    while (number != 0) {
        const Tk1FmtownsHudZone *r = find(number);
        if (!r || r->type > 18 || c.count >= TK1_FMTOWNS_HUD_MAX_CHAIN) return 0;
        // A repeated zone would mean the parents form a loop, so the walk is refused.
        for (int32_t i = 0; i < c.count; ++i)
            if (c.records[i].zone == r->zone) return 0;
        c.records[c.count++] = *r;
        number = r->parent;
    }
    *out = c;
    return 1;
}

// The rectangle is the visible part of the content. For a 4 by 25 bar in zone 195 the result is x
// 46, y 2: zone 195 places its point at (5, 26), zone 187 adds 43 to x, and anchor 7 then moves 2
// left and 24 up.
int tk1_v1_fmtowns_hud_layout_rect(int32_t kind, int32_t zone, int32_t content_width, int32_t content_height,
                                   Tk1FmtownsHudRect *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    Tk1FmtownsHudChain chain{};
    if (!tk1_v1_fmtowns_hud_layout_chain(kind, zone, &chain)) return 0;
    const Tk1FmtownsHudZone &self = chain.records[0];
    const int32_t t = self.type;
    if (t == 9 || !size_ok(content_width) || !size_ok(content_height)) return 0;
    const int32_t anchor = t <= 8 ? t : t - 10;

    // Types from 10 up start at zero because the walk adds their own x and y once the box is
    // known.
    int32_t px = t <= 8 ? self.x : 0, py = t <= 8 ? self.y : 0;
    // Clip edges are inclusive, in the coordinates of the level the walk has reached.
    int32_t left = 0, top = 0, right = kMaxSize, bottom = kMaxSize;
    bool pending = false;
    bool reached_root = false;
    // The chain holds the whole parent walk, so walking it is the walk by
    // parent number.
    for (int32_t step = 0; step < TK1_FMTOWNS_HUD_MAX_CHAIN && step < chain.count; ++step) {
        const Tk1FmtownsHudZone &r = chain.records[step];
        if (r.parent == 0) {
            reached_root = true;
            break;
        }
        if (step + 1 >= chain.count) return 0;
        const Tk1FmtownsHudZone &p = chain.records[step + 1];
        if (r.type <= 9) {
            if (p.type == 9) {
                int32_t bx = 0, by = 0;
                // The parent holds the box size and this row says where the box goes. For zone 195
                // a 4 by 25 box lands on columns 3 to 6 and rows 2 to 26.
                if (!f0635_anchor_offset(r.type, r.x, r.y, p.x, p.y, &bx, &by)) return 0;
                // Everything gathered so far was relative to this box's corner, so it must be
                // shifted before it is intersected with the box.
                if (pending) {
                    left = bx + max32(left, 0);
                    top = by + max32(top, 0);
                    right += bx;
                    bottom += by;
                    px += bx;
                    py += by;
                }
                left = max32(left, bx);
                top = max32(top, by);
                right = min32(right, bx + p.x - 1);
                bottom = min32(bottom, by + p.y - 1);
                pending = false;
            } else if (p.type == 1) {
                // A type 1 parent is a plain top left offset, so its shift needs no box size and
                // can be applied at once.
                left = p.x + max32(left, 0);
                top = p.y + max32(top, 0);
                right += p.x;
                bottom += p.y;
                px += p.x;
                py += p.y;
            } else if (p.type >= 10) {
                return 0;
            } else {
                // Other anchors depend on a box size found only in the next record, so the shift
                // waits one step. Zone 113 does this at zone 111: point 319 and width 39 give a
                // shift of 281.
                pending = true;
            }
        } else {
            // The aligned row needs two more records: its parent for the box position and its
            // grandparent for the box size.
            if (step + 2 >= chain.count || p.type > 8) return 0;
            const Tk1FmtownsHudZone &g = chain.records[step + 2];
            const int32_t gw = g.x, gh = g.y;
            if (gw <= 0 || gh <= 0) return 0;
            int32_t bx = 0, by = 0;
            if (!f0635_anchor_offset(p.type, p.x, p.y, gw, gh, &bx, &by)) return 0;
            int32_t ax = bx, ay = by;
            if (!f0635_relative_anchor_offset(r.type, &ax, &ay, gw, gh)) return 0;
            right = bx + min32(right, gw - 1);
            left = bx + max32(left, 0);
            bottom = by + min32(bottom, gh - 1);
            top = by + max32(top, 0);
            // Zone 163 uses code 18 on a 43 by 7 box at (0, 0): the left middle point is (0, 4),
            // and its own offset makes it (1, 4). The box position is already included, so the
            // next step only clips.
            px += ax + r.x;
            py += ay + r.y;
        }
    }
    if (!reached_root) return 0;

    int32_t x0 = 0, y0 = 0;
    if (!f0635_anchor_offset(anchor, px, py, content_width, content_height, &x0, &y0)) return 0;
    const int32_t x = max32(x0, left), y = max32(y0, top);
    const int32_t right_edge = min32(right, x0 + content_width - 1);
    const int32_t bottom_edge = min32(bottom, y0 + content_height - 1);
    // Content wholly outside the clip box is a refusal, not an empty rectangle.
    if (right_edge < x || bottom_edge < y) return 0;
    out->x = x;
    out->y = y;
    out->width = right_edge - x + 1;
    out->height = bottom_edge - y + 1;
    // Columns and rows hidden at the left and top, which the blit must skip in the source to keep
    // the picture aligned.
    out->cut_columns = max32(0, left - x0);
    out->cut_rows = max32(0, top - y0);
    return 1;
}

int tk1_v1_fmtowns_hud_blit_indexed(int32_t kind, int32_t zone, const uint8_t *pixels, int32_t pitch,
                                    int32_t source_height, int32_t region_width, int32_t region_height,
                                    int32_t source_x, int32_t source_y, uint8_t *framebuffer, int32_t width,
                                    int32_t height, int32_t transparent) {
    if (!pixels || !framebuffer_ok(framebuffer, width, height)) return 0;
    if (!size_ok(pitch) || !size_ok(source_height) || !size_ok(region_width) || !size_ok(region_height)) return 0;
    if (source_x < 0 || source_y < 0 || source_x + region_width > pitch || source_y + region_height > source_height)
        return 0;
    Tk1FmtownsHudRect r{};
    if (!tk1_v1_fmtowns_hud_layout_rect(kind, zone, region_width, region_height, &r)) return 0;
    if (r.cut_columns + r.width > region_width || r.cut_rows + r.height > region_height) return 0;
    for (int32_t i = 0; i < r.height; ++i) {
        const int64_t fy = (int64_t)r.y + i;
        // Pixels off the framebuffer are skipped one by one, and the call still returns 1 even if
        // none were visible.
        if (fy < 0 || fy >= height) continue;
        const uint8_t *src = pixels + (int64_t)(source_y + r.cut_rows + i) * pitch + source_x + r.cut_columns;
        uint8_t *dst = framebuffer + fy * width;
        for (int32_t j = 0; j < r.width; ++j) {
            const int64_t fx = (int64_t)r.x + j;
            if (fx < 0 || fx >= width) continue;
            // A negative transparent value turns the colour key off.
            if (transparent >= 0 && src[j] == (uint8_t)transparent) continue;
            dst[fx] = src[j];
        }
    }
    return 1;
}

int tk1_v1_fmtowns_hud_draw_bar(int32_t kind, int32_t zone, int32_t current, int32_t maximum, int32_t fill_colour,
                                int32_t empty_colour, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (fill_colour < 0 || fill_colour > 15 || empty_colour < 0 || empty_colour > 15) return 0;
    if (current < 0 || maximum < 0 || zone < 195 || zone > 206) return 0;
    if (!framebuffer_ok(framebuffer, width, height)) return 0;
    Tk1FmtownsHudRect r{};
    // Any clipping by the zone boxes is refused too, since the drawing below assumes the full 4 by
    // 25.
    if (!tk1_v1_fmtowns_hud_layout_rect(kind, zone, 4, 25, &r) || r.width != 4 || r.height != 25) return 0;
    // A bar the framebuffer would cut is refused whole rather than drawn in
    // part, so a bar never shows a misleading height.
    if (r.x < 0 || r.y < 0 || (int64_t)r.x + 4 > width || (int64_t)r.y + 25 > height) return 0;
    int32_t filled;
    if (maximum == 0) {
        // With no maximum there is no ratio to take, and this keeps the division below from
        // dividing by zero.
        filled = current > 0 ? 25 : 0;
    } else if (current >= maximum) {
        filled = 25;
    } else if (current == 0) {
        filled = 0;
    } else {
        const int64_t m = (int64_t)current * 25 / maximum;
        // A non-zero value shows at least one row: 1 of 100 computes to 0 and becomes 1, while 50
        // of 100 gives 12.
        filled = m < 1 ? 1 : (m > 25 ? 25 : (int32_t)m);
    }
    for (int32_t row = 0; row < 25; ++row) {
        // The bar fills from the bottom: with 12 filled, rows 0 to 12 are empty and 13 to 24 are
        // lit.
        const uint8_t colour = (uint8_t)(row < 25 - filled ? empty_colour : fill_colour);
        std::memset(framebuffer + (int64_t)(r.y + row) * width + r.x, colour, 4);
    }
    return 1;
}

// The unnamed argument is ignored. The output is zeroed before the checks, so a refused call
// leaves 0 there.
int tk1_v1_fmtowns_hud_champion_icon_color(int32_t kind, int32_t champion, int32_t, int32_t *out_colour) {
    static const int32_t kColours[4] = {7, 11, 8, 14};
    if (out_colour) *out_colour = 0;
    if (!kind_ok(kind) || champion < 0 || champion > 3 || !out_colour) return 0;
    *out_colour = kColours[champion];
    return 1;
}
