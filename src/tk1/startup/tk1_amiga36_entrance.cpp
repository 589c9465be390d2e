/*
 * Reads a big-endian table of screen positions, places the entrance screen's doors, view and
 * buttons by it, and draws the opening doors into a 320x200 buffer with one byte per pixel. The
 * layout is parsed first, and the record and rectangle lookups then work on the parsed form.
 * Pictures come through a callback, once when the receipt is built and again for each composed
 * frame, and their sizes must agree. Binding the driver is a separate step that adds its fade
 * tables to a receipt that is already valid.
 */
#include "tk1/startup/tk1_amiga36_entrance.h"

#include <algorithm>
#include <cstring>

#include "tk1/startup/tk1_amiga_title.h"
#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/formats/glimmerak_hmx_container.h"
#include "shared/formats/glimmerak_hmx_hunk_data_zero_run.h"
#include "shared/core/gk_bytes.h"

namespace {

constexpr uint32_t k_header_bytes = 4;
constexpr uint32_t k_group_bytes = 4;
constexpr uint32_t k_record_bytes = 8;
// Kinds 1 and 9 form the parent chain: a frame adds its offset to what hangs from it, and a screen
// ends the chain, its x and y being read as width and height. The other four say from which edge
// or centre line a picture is placed.
constexpr uint16_t k_kind_frame = 1;
constexpr uint16_t k_kind_screen = 9;
constexpr uint16_t k_kind_left = 11;
constexpr uint16_t k_kind_right = 12;
constexpr uint16_t k_kind_bottom = 14;
constexpr uint16_t k_kind_centre = 15;
// Bounds the walk up the parents, so records that name each other in a circle end in failure and
// not in an endless loop.
constexpr uint32_t k_max_links = 16;
constexpr uint32_t k_view_parent = 4;
constexpr uint8_t k_wall_transparent = 10;

// The graphic is the number asked of the callback, the record is the layout entry that places it.
// Pieces are drawn in array order, so a later one covers an earlier one, except where a piece that
// is not opaque has colour 10.
struct Piece {
    int32_t graphic;
    uint32_t record;
    bool opaque;
};

// Floor and ceiling, then the walls far to near; the open squares of the
// little corridor (straight ahead at every depth, and the square to the
// right two squares away) have no wall to draw.
constexpr Piece k_pieces[] = {
    {79, 700, true},  {78, 701, true},  {104, 702, false}, {103, 703, false}, {106, 705, false},
    {105, 706, false}, {99, 707, false}, {98, 708, false},  {101, 710, false}, {96, 713, false},
    {95, 714, false},  {94, 716, false}, {93, 717, false},
};

}  // namespace

// Accepts the table only if header, group list and records fill size exactly. The bytes are not
// copied, so they must outlive the layout. The pointer and group count are set last: after a
// failure they stay zero even if some groups were written, and the record lookup refuses such a
// layout.
int tk1_v1_amiga36_layout_parse(const uint8_t *bytes, size_t size, Tk1V1Amiga36Layout *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!bytes || size < k_header_bytes || gk_be16(bytes) != TK1_AMIGA36_LAYOUT_MAGIC) return 0;
    const uint32_t groups = gk_be16(bytes + 2);
    if (groups < 1 || groups > TK1_AMIGA36_LAYOUT_MAX_GROUPS) return 0;
    // Records start right after the group list. With two groups the first offset is 4 + 2 * 4 =
    // 12; if that group spans ids 5 to 7, its three records take 24 bytes and the second group
    // starts at 36. The sum is 64 bits wide, so it cannot wrap before it is compared with size.
    uint64_t offset = k_header_bytes + (uint64_t)groups * k_group_bytes;
    if (offset > size) return 0;
    for (uint32_t g = 0; g < groups; ++g) {
        const uint8_t *p = bytes + k_header_bytes + g * k_group_bytes;
        const uint16_t first = gk_be16(p), last = gk_be16(p + 2);
        if (last < first) return 0;
        out->groups[g] = Tk1V1Amiga36LayoutGroup{first, last, (uint32_t)offset};
        offset += (uint64_t)(last - first + 1) * k_record_bytes;
        if (offset > size) return 0;
    }
    if (offset != size) return 0;
    out->bytes = bytes;
    out->size = size;
    out->group_count = groups;
    return 1;
}

// Goes on through the groups after a hit, because only a full pass shows that no second group
// claims the id. The last two words of a record are signed, so a position may be negative.
int tk1_v1_amiga36_layout_record(const Tk1V1Amiga36Layout *layout, uint32_t id, Tk1V1Amiga36LayoutRecord *out) {
    if (!layout || !layout->bytes || !out) return 0;
    const uint8_t *found = nullptr;
    for (uint32_t g = 0; g < layout->group_count; ++g) {
        const Tk1V1Amiga36LayoutGroup &group = layout->groups[g];
        if (id < group.first || id > group.last) continue;
        if (found) return 0;  // an id claimed twice has no one meaning
        // Id 7 in a group that starts at 5 lies 2 * 8 = 16 bytes past the group's offset.
        found = layout->bytes + group.offset + (size_t)(id - group.first) * k_record_bytes;
    }
    if (!found) return 0;
    *out = Tk1V1Amiga36LayoutRecord{gk_be16(found), gk_be16(found + 2), (int16_t)gk_be16(found + 4),
                                    (int16_t)gk_be16(found + 6)};
    return 1;
}

// Turns a position relative to its parent into one on the screen by adding the offsets of the
// frames on the way up. Width and height come from the caller, as a record holds only a position.
// Bottom and centre records are refused here, though the corridor drawing accepts them.
int tk1_v1_amiga36_layout_rect(const Tk1V1Amiga36Layout *layout, uint32_t id, int32_t width, int32_t height,
                               Tk1V1Amiga36Rect *out) {
    if (!out) return 0;
    *out = Tk1V1Amiga36Rect{};
    Tk1V1Amiga36LayoutRecord r;
    if (width < 1 || height < 1 || !tk1_v1_amiga36_layout_record(layout, id, &r)) return 0;
    if (r.kind != k_kind_frame && r.kind != k_kind_left && r.kind != k_kind_right) return 0;
    const bool right = r.kind == k_kind_right;
    int32_t x = r.x, y = r.y;
    uint32_t parent = r.parent;
    for (uint32_t link = 0; link < k_max_links; ++link) {
        Tk1V1Amiga36LayoutRecord p;
        if (!tk1_v1_amiga36_layout_record(layout, parent, &p)) return 0;
        if (p.kind == k_kind_frame) {
            x += p.x;
            y += p.y;
            parent = p.parent;
            continue;
        }
        if (p.kind != k_kind_screen) return 0;
        const int32_t screen_w = p.x, screen_h = p.y;
        if (screen_w < 1 || screen_w > 320 || screen_h < 1 || screen_h > 200) return 0;
        // Right-hand records count from the screen's right edge, so this has to wait until the
        // chain has reached the screen. On a screen 320 wide, a summed x of -4 and a width of 128
        // give 320 - 4 - 128 = 188.
        if (right) x = screen_w + x - width;
        // The whole rectangle must fit; nothing is clipped, and a failure leaves the result
        // zeroed.
        if (x < 0 || y < 0 || x + width > screen_w || y + height > screen_h) return 0;
        *out = Tk1V1Amiga36Rect{x, y, width, height};
        return 1;
    }
    return 0;  // a chain that never reaches the screen
}

// Draws the corridor seen behind the doors. A piece whose record or picture cannot be used is
// skipped and its bit stays clear in the mask compared at the end, so the buffer may hold a
// partial drawing when the result is 0.
int tk1_v1_amiga36_entrance_render_c255(const Tk1V1Amiga36Layout *layout, Tk1V1Amiga36PictureFn picture,
                                        void *user, uint8_t *out, size_t size) {
    if (!layout || !layout->bytes || !picture || !out || size < TK1_AMIGA36_VIEW_BYTES) return 0;
    std::memset(out, 0, TK1_AMIGA36_VIEW_BYTES);
    uint32_t mask = 0;
    for (const Piece &piece : k_pieces) {
        Tk1V1Amiga36LayoutRecord r;
        if (!tk1_v1_amiga36_layout_record(layout, piece.record, &r) || r.parent != k_view_parent) continue;
        const uint8_t *pixels = nullptr;
        int32_t w = 0, h = 0;
        if (!picture(user, piece.graphic, &pixels, &w, &h) || !pixels || w < 1 || h < 1) continue;
        int32_t x = r.x, y = r.y;
        switch (r.kind) {
        case k_kind_left: break;
        case k_kind_right: x = r.x + (int32_t)TK1_AMIGA36_VIEW_WIDTH - w; break;
        case k_kind_bottom: y = r.y + (int32_t)TK1_AMIGA36_VIEW_HEIGHT - h; break;
        // Odd widths round to the left: with r.x at 0, a width of 5 starts 3 pixels left of the
        // middle and a width of 4 starts 2 left.
        case k_kind_centre: x = r.x + (int32_t)TK1_AMIGA36_VIEW_WIDTH / 2 - (w + 1) / 2; break;
        default: continue;
        }
        for (int32_t row = 0; row < h; ++row) {
            const int32_t ty = y + row;
            if (ty < 0 || ty >= (int32_t)TK1_AMIGA36_VIEW_HEIGHT) continue;
            for (int32_t col = 0; col < w; ++col) {
                const int32_t tx = x + col;
                if (tx < 0 || tx >= (int32_t)TK1_AMIGA36_VIEW_WIDTH) continue;
                const uint8_t c = pixels[(size_t)row * (size_t)w + (size_t)col];
                if (!piece.opaque && c == k_wall_transparent) continue;
                out[(size_t)ty * TK1_AMIGA36_VIEW_WIDTH + (size_t)tx] = c;
            }
        }
        // One bit for each graphic drawn: 79 gives (79 - 14) % 32 = 1 and 93 gives 15. The
        // graphics in k_pieces all fall on different bits; a new one must not share a bit with
        // them.
        mask |= 1u << ((uint32_t)(piece.graphic - 14) % 32u);
    }
    return mask == TK1_AMIGA36_C255_MASK ? 1 : 0;
}

// Column d tells in which steps a colour component with d to go moves by one. Its entries must add
// up to d, so a component with 5 to go moves in exactly five steps and ends on its target.
int tk1_v1_amiga36_fade_tables_valid(const Tk1V1Amiga36FadeTables *tables) {
    if (!tables) return 0;
    for (uint32_t d = 0; d < 16; ++d) {
        uint32_t sum = 0;
        for (uint32_t row = 0; row < TK1_AMIGA36_FADE_STEPS; ++row) {
            const uint8_t v = tables->rows[row][d];
            if (v > 1) return 0;
            sum += v;
        }
        if (sum != d) return 0;
    }
    return 1;
}

// Works out a step straight from the start colours, not from the step before, so steps can be
// asked for in any order. The tables are not checked here; with tables that pass the check above,
// the last step gives the target exactly. A colour over 0x0FFF returns 0 but leaves the entries
// before it written.
int tk1_v1_amiga36_entrance_fade_step(const Tk1V1Amiga36FadeTables *tables, const uint16_t start[16],
                                      const uint16_t target[16], uint32_t step, uint16_t out[16]) {
    if (!tables || !start || !target || !out || step < 1 || step > TK1_AMIGA36_FADE_STEPS) return 0;
    for (uint32_t i = 0; i < 16; ++i) {
        if (start[i] > 0x0FFF || target[i] > 0x0FFF) return 0;
        uint16_t word = 0;
        for (uint32_t shift = 0; shift <= 8; shift += 4) {
            const int32_t from = (start[i] >> shift) & 15, to = (target[i] >> shift) & 15;
            const uint32_t distance = (uint32_t)(to > from ? to - from : from - to);
            int32_t moved = 0;
            // Adds up the moves of rows 0 to step - 1. From 12 towards 4 the distance is 8; if
            // column 8 has three ones in those rows, the component stands at 12 - 3 = 9.
            for (uint32_t row = 0; row < step; ++row) moved += tables->rows[row][distance];
            const int32_t c = to > from ? from + moved : from - moved;
            word = (uint16_t)(word | ((uint32_t)(c & 15) << shift));
        }
        out[i] = word;
    }
    return 1;
}

// Takes the fade tables out of the one driver file whose size and MD5 are expected. If md5_text is
// given it needs room for 33 characters. Tables and text are handed over only at the end, so a
// failure leaves the tables zeroed and the text empty.
int tk1_v1_amiga36_driver_fade_tables(const uint8_t *bytes, size_t size, Tk1V1Amiga36FadeTables *out,
                                      char md5_text[33]) {
    if (md5_text) md5_text[0] = '\0';
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!bytes || size != TK1_AMIGA36_DRIVER_SIZE) return 0;
    const M12CatalogueDigests *digests = M12_Catalogue_Digests();
    char hex[33] = "";
    asset_memory_md5_hex(bytes, size, hex);
    if (!digests || !digests->tk1_amiga36_video_md5 || std::strcmp(hex, digests->tk1_amiga36_video_md5) != 0) {
        return 0;
    }
    GlimmerakHmxContainer container;
    if (GlimmerakHmxContainer_Parse(bytes, size, &container) != 0) return 0;
    for (uint32_t i = 0; i < container.hunk_count && i < GLIMMERAK_HMX_CONTAINER_MAX_SEGMENTS; ++i) {
        const GlimmerakHmxContainerEntry &e = container.entries[i];
        if (e.size != TK1_AMIGA36_DRIVER_ENTRY_SIZE || !e.bytes) continue;
        const uint8_t *p = e.bytes;
        if (p[0] != 0 || p[1] != 1 || p[2] != 0 || p[3] != 0 || gk_be16(p + 4) != TK1_AMIGA36_DRIVER_PACKED_SIZE ||
            p[6] != 0 || p[7] != 0 || gk_be16(p + 8) != 38) {
            continue;
        }
        // The first entry with the right prefix decides: if it does not unpack to exactly the
        // expected length, the search fails and does not try later entries.
        uint8_t unpacked[TK1_AMIGA36_DRIVER_UNPACKED_SIZE];
        uint64_t produced = 0;
        if (GlimmerakHmxHunkData_DecompressZeroRun(p + 10, TK1_AMIGA36_DRIVER_PACKED_SIZE, sizeof unpacked, unpacked,
                                                   &produced) != GLIMMERAK_HMX_HUNK_DATA_OK ||
            produced != sizeof unpacked) {
            return 0;
        }
        Tk1V1Amiga36FadeTables tables;
        std::memcpy(tables.rows, unpacked + TK1_AMIGA36_DRIVER_FADE_OFFSET, sizeof tables.rows);
        if (!tk1_v1_amiga36_fade_tables_valid(&tables)) return 0;
        *out = tables;
        if (md5_text) std::memcpy(md5_text, hex, sizeof hex);
        return 1;
    }
    return 0;
}

namespace {

// The entrance screen's colours (0x0RGB), the same in every Amiga edition.
const uint16_t *const k_entrance_palette = tk1_v1_amiga_startup_palette;

// Borrowed view of a picture. Several are held at once while a frame is composed, so the callback
// must not reuse one buffer for the next picture.
struct Pic {
    const uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0;
};

bool fetch(Tk1V1Amiga36PictureFn picture, void *user, int32_t graphic, Pic *out) {
    *out = Pic{};
    return picture(user, graphic, &out->pixels, &out->width, &out->height) && out->pixels && out->width > 0 &&
           out->height > 0;
}

uint32_t non_zero(const Pic &p) {
    uint32_t n = 0;
    for (size_t i = 0; i < (size_t)p.width * (size_t)p.height; ++i) n += p.pixels[i] != 0;
    return n;
}

bool sized(const Pic &p, int32_t w, int32_t h) { return p.width == w && p.height == h; }

// The right and bottom edges count as outside, so x - r.x stays below the width and can index a
// picture row.
bool inside(const Tk1V1Amiga36Rect &r, int32_t x, int32_t y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

// Checks the pictures, then the layout, and gathers the result in a local receipt that is copied
// out last, so a failure leaves the caller's receipt zeroed. No picture pointer is stored in it.
int tk1_v1_amiga36_entrance_receipt_from_pictures(const uint8_t *layout_bytes, size_t layout_size,
                                                  Tk1V1Amiga36PictureFn picture, void *user,
                                                  Tk1V1Amiga36EntranceReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!picture) return 0;
    Pic entrance, left, right, credits, buttons;
    if (!fetch(picture, user, 4, &entrance) || !sized(entrance, 320, 200) || !fetch(picture, user, 2, &left) ||
        !sized(left, 105, 161) || !fetch(picture, user, 3, &right) || !sized(right, 128, 161) ||
        !fetch(picture, user, 5, &credits) || !fetch(picture, user, 11, &buttons)) {
        return 0;
    }
    Tk1V1Amiga36EntranceReceipt r;
    std::memset(&r, 0, sizeof r);
    for (uint32_t i = 0; i < 16; ++i) {
        r.palette[i] = k_entrance_palette[i];
        // Times 17 spreads 0 to 15 over 0 to 255: 0xCA8 becomes 204, 170, 136.
        r.palette_rgb[i][0] = (uint8_t)(((k_entrance_palette[i] >> 8) & 15) * 17);
        r.palette_rgb[i][1] = (uint8_t)(((k_entrance_palette[i] >> 4) & 15) * 17);
        r.palette_rgb[i][2] = (uint8_t)((k_entrance_palette[i] & 15) * 17);
    }
    r.entrance_width = entrance.width;
    r.entrance_height = entrance.height;
    r.left_door_width = left.width;
    r.left_door_height = left.height;
    r.right_door_width = right.width;
    r.right_door_height = right.height;
    r.entrance_pixels = non_zero(entrance);
    r.left_door_pixels = non_zero(left);
    r.right_door_pixels = non_zero(right);
    r.buttons_pixels = non_zero(buttons);
    r.credits_present = non_zero(credits) ? 1 : 0;
    r.buttons_present = r.buttons_pixels ? 1 : 0;
    r.door_step_pixels = 8;
    r.door_frames = 31;
    r.blanks_after_switch = 20;

    Tk1V1Amiga36Layout layout;
    Tk1V1Amiga36LayoutRecord screen, record;
    // Parsing must come first in this chain, as the lookups read what it fills in. Records 427 and
    // 429 only have to exist. The doors are placed with their pictures' own sizes, which a
    // right-hand record needs for its x.
    if (!tk1_v1_amiga36_layout_parse(layout_bytes, layout_size, &layout) ||
        !tk1_v1_amiga36_layout_record(&layout, 428, &screen) || screen.kind != k_kind_screen || screen.x < 1 ||
        screen.x > 320 || screen.y < 1 || screen.y > 200 || !tk1_v1_amiga36_layout_record(&layout, 427, &record) ||
        !tk1_v1_amiga36_layout_record(&layout, 429, &record) ||
        !tk1_v1_amiga36_layout_rect(&layout, 430, left.width, left.height, &r.left_door) ||
        !tk1_v1_amiga36_layout_rect(&layout, 431, right.width, right.height, &r.right_door) ||
        !tk1_v1_amiga36_layout_rect(&layout, 432, (int32_t)TK1_AMIGA36_VIEW_WIDTH, (int32_t)TK1_AMIGA36_VIEW_HEIGHT,
                                    &r.view) ||
        !tk1_v1_amiga36_layout_rect(&layout, 435, 14, 13, &r.enter_button) ||
        !tk1_v1_amiga36_layout_rect(&layout, 436, 14, 13, &r.enter_pressed)) {
        return 0;
    }
    r.layout_bound = 1;
    r.door_step_pixels = 2;
    // Half the wider door, rounded up: with widths of 105 and 128 this is (128 + 1) / 2 = 64
    // frames, which at 2 pixels each move the doors 128 pixels, so the last frame shows neither.
    r.door_frames = ((left.width > right.width ? left.width : right.width) + 1) / 2;
    if (!r.entrance_pixels || !r.buttons_pixels) return 0;
    r.valid = 1;
    *out = r;
    return 1;
}

// Needs a receipt with its layout bound. The tables go through locals first, so a refused driver
// leaves the receipt as it was.
int tk1_v1_amiga36_entrance_bind_driver(Tk1V1Amiga36EntranceReceipt *receipt, const uint8_t *bytes, size_t size) {
    if (!receipt || !receipt->valid || !receipt->layout_bound) return 0;
    Tk1V1Amiga36FadeTables tables;
    char md5[33];
    if (!tk1_v1_amiga36_driver_fade_tables(bytes, size, &tables, md5)) return 0;
    receipt->fade = tables;
    std::memcpy(receipt->driver_md5, md5, sizeof md5);
    receipt->driver_ready = 1;
    return 1;
}

// Draws one frame from scratch: frame 0 has the doors closed and needs no corridor, door_frames
// has them fully open. The button is -1 for none, 0 for the plain one and 1 for the pressed one.
// All checks come before the first write, so a refusal leaves the screen untouched.
int tk1_v1_amiga36_entrance_compose(const Tk1V1Amiga36EntranceReceipt *receipt, Tk1V1Amiga36PictureFn picture,
                                    void *user, const uint8_t *corridor, size_t corridor_size, int32_t frame,
                                    int32_t button, uint8_t *screen, size_t size) {
    if (!receipt || !receipt->valid || !picture || !screen || size < 320u * 200u) return 0;
    if (frame < 0 || frame > receipt->door_frames || button < -1 || button > 1) return 0;
    if (frame > 0 && (!corridor || corridor_size < TK1_AMIGA36_VIEW_BYTES)) return 0;
    Pic entrance, left, right, buttons;
    if (!fetch(picture, user, 4, &entrance) || !sized(entrance, 320, 200) || !fetch(picture, user, 2, &left) ||
        !sized(left, receipt->left_door_width, receipt->left_door_height) || !fetch(picture, user, 3, &right) ||
        !sized(right, receipt->right_door_width, receipt->right_door_height) || !fetch(picture, user, 11, &buttons) ||
        buttons.width < 14 || buttons.height < 26) {
        return 0;
    }
    const Tk1V1Amiga36Rect &l = receipt->left_door, &r = receipt->right_door, &v = receipt->view;
    // These sizes bound the indexes into the door and corridor pixels below; a rectangle larger
    // than its picture would read past the pixels.
    if (l.width != left.width || l.height != left.height || r.width != right.width || r.height != right.height ||
        v.width != (int32_t)TK1_AMIGA36_VIEW_WIDTH || v.height != (int32_t)TK1_AMIGA36_VIEW_HEIGHT) {
        return 0;
    }
    std::memcpy(screen, entrance.pixels, 320u * 200u);
    const int32_t shift = frame * receipt->door_step_pixels;
    // The doors and the view behind them, each pixel from the topmost of
    // them that covers it.
    const int32_t x0 = std::min({l.x, r.x, v.x}), y0 = std::min({l.y, r.y, v.y});
    const int32_t x1 = std::max({l.x + l.width, r.x + r.width, v.x + v.width});
    const int32_t y1 = std::max({l.y + l.height, r.y + r.height, v.y + v.height});
    for (int32_t y = y0; y < y1 && y < 200; ++y) {
        for (int32_t x = x0; x < x1 && x < 320; ++x) {
            if (x < 0 || y < 0) continue;
            uint8_t *at = screen + (size_t)y * 320 + (size_t)x;
            if (frame > 0 && inside(v, x, y)) {
                *at = corridor[(size_t)(y - v.y) * TK1_AMIGA36_VIEW_WIDTH + (size_t)(x - v.x)];
            }
            // The door slides left within its own rectangle: at frame 3 the shift is 6, so its
            // column 6 stands at l.x and the last 6 places are uncovered.
            if (inside(l, x, y) && x < l.x + l.width - shift) {
                *at = left.pixels[(size_t)(y - l.y) * (size_t)left.width + (size_t)(x - l.x + shift)];
            }
            // The mirror of the left door: its column 0 moves to r.x + shift, and columns pushed
            // past the rectangle's right edge are dropped.
            if (inside(r, x, y) && x >= r.x + shift) {
                *at = right.pixels[(size_t)(y - r.y) * (size_t)right.width + (size_t)(x - r.x - shift)];
            }
        }
    }
    // Drawn last, so it lies over the doors. Both forms are stacked in one picture, the pressed
    // one from row 13, which is why 26 rows were asked for above.
    if (button >= 0) {
        const Tk1V1Amiga36Rect &b = button == 0 ? receipt->enter_button : receipt->enter_pressed;
        for (int32_t row = 0; row < 13; ++row) {
            for (int32_t col = 0; col < 14; ++col) {
                const int32_t x = b.x + col, y = b.y + row;
                if (x < 0 || y < 0 || x >= 320 || y >= 200) continue;
                screen[(size_t)y * 320 + (size_t)x] =
                    buttons.pixels[(size_t)(13 * button + row) * (size_t)buttons.width + (size_t)col];
            }
        }
    }
    return 1;
}
