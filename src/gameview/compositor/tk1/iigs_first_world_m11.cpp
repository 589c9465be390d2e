/*
 * Draws the Apple IIGS edition's screen: compose builds a 320 x 200 indexed frame with its
 * palette, and the caller's framebuffer receives it scaled. The dungeon view is pieced together
 * from pictures, far walls before near ones, and the interface is then laid over it. Pictures and
 * the light level come through an M11IigsSources, so the plain entry points wrap the view's asset
 * loader while the "_from" ones work with whatever source they are given. The entrance picture
 * takes the same path with a small built-in map put in place of the real one for the length of the
 * call.
 */
#include "gameview/compositor/tk1/iigs_first_world_m11.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "gameview/compositor/edition_view_helpers_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_bytes.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "shared/video/render_m11.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_iigs_graphics.h"

namespace {

constexpr int32_t kW = M11_IIGS_FRAME_WIDTH;
constexpr int32_t kH = M11_IIGS_FRAME_HEIGHT;
constexpr int32_t kViewW = M11_IIGS_VIEW_WIDTH;
constexpr int32_t kViewH = M11_IIGS_VIEW_HEIGHT;
constexpr int32_t kTop = M11_IIGS_VIEW_TOP;
// Dungeon pictures use palette entries 16 to 31 and interface pictures 0 to 15, so the light level
// can change the view's colours without touching the interface.
constexpr int32_t kDungeonBase = 16;

// Picture numbers of the edition's graphics.
enum : int32_t {
    kChampionBox = 7,
    kInventoryPanel = 17,
    kPortraitSheet = 26,
    kCandidatePanel = 40,
    kPointerIcons = 48,
    // Seven sheets from 42 on reach 48, the sheet kPointerIcons also names.
    kFirstIconSheet = 42,
    kIconSheets = 7,
};
constexpr int32_t kInterfacePictures[3] = {9, 10, 13};

// One front wall piece: view rectangle (corners inclusive), the picture
// width in bytes (two pixels each) and height it is cut from, and the first
// source column.
struct WallFrame {
    int32_t x1, x2, y1, y2, byte_width, height, source_x;
};
// Depth 3, 2, 1; each centre, left, right.
constexpr WallFrame kFrames[3][3] = {
    {{74, 149, 25, 75, 64, 51, 18}, {0, 83, 25, 75, 64, 51, 32}, {139, 223, 25, 75, 64, 51, 0}},
    {{60, 163, 20, 90, 72, 71, 16}, {0, 74, 20, 90, 72, 71, 61}, {149, 223, 20, 90, 72, 71, 0}},
    {{32, 191, 9, 119, 128, 111, 48}, {0, 63, 9, 119, 128, 111, 192}, {160, 223, 9, 119, 128, 111, 0}},
};
// The sides go first because the centre overlaps them: at depth 2 the left piece reaches column 74
// and the centre begins at 60.
constexpr int32_t kOrder[3] = {-1, 1, 0};

// Which champion slot each of the thirty inventory positions shows.
constexpr int32_t kInventorySlotOrder[30] = {19, 20, 0,  2,  3,  4,  6,  9,  8,  10, 1,  5,  7,  11, 12,
                                             13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 27, 28, 29};

// user has to be the M11AssetLoader that loader_sources stores beside this function.
const M11Picture *loader_picture(void *user, int32_t graphic) {
    return M11_AssetLoader_Load(static_cast<M11AssetLoader *>(user), graphic);
}

// The result points into the view, so it must not be kept longer than the view.
M11IigsSources loader_sources(M11GameView *view) {
    return M11IigsSources{loader_picture, F0890b_ORCH_ComputeDungeonViewLight_Compat, &view->asset_loader};
}

// Sizes are minimums here. They are what keeps copy inside the picture, so callers must ask for
// the full extent they are going to read.
const M11Picture *picture(const M11IigsSources &s, int32_t graphic, int32_t min_w, int32_t min_h) {
    if (!s.picture) return nullptr;
    const M11Picture *p = s.picture(s.user, graphic);
    if (!p || !p->valid || !p->pixels || p->width < min_w || p->height < min_h) return nullptr;
    return p;
}

// Clips silently at the frame's edges, so copy may be given positions partly outside it.
void put(uint8_t *frame, int32_t x, int32_t y, uint8_t v) {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    frame[y * kW + x] = v;
}

// Copies w x h pixels of `p` from (sx, sy) to (dx, dy), adding `base`;
// `mirror` reads each row from the picture's right end instead.
void copy(uint8_t *frame, const M11Picture *p, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
          bool mirror, int32_t base, int32_t right_limit = kW - 1) {
    // Only the destination is clipped; the source rectangle must already lie inside the picture.
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (dx + x > right_limit) break;
            // Mirroring counts sx from the right edge of the whole picture: in one 128 wide, sx =
            // 18 starts at column 109 and runs leftwards.
            const int32_t col = mirror ? p->width - 1 - (sx + x) : sx + x;
            const uint8_t v = p->pixels[(size_t)(sy + y) * p->width + col];
            // Only the low four bits count as colour: 5 with base 16 becomes 21.
            put(frame, dx + x, dy + y, (uint8_t)((v & 15) + base));
        }
    }
}

struct MapView {
    const uint8_t *squares = nullptr;
    int32_t width = 0, height = 0, wall_set = 0, floor_set = 0;
};

// out is written only on success. The squares must cover width x height, and all pointers stay
// owned by the dungeon header.
bool current_map(const M11GameView *view, MapView *out) {
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    const int32_t map = view->world.party.map;
    if (!h || !h->maps || !h->map_squares || map < 0 || map >= h->map_count) return false;
    const Tk1MapDescriptor &d = h->maps[map];
    const Tk1MapSquares &sq = h->map_squares[map];
    if (!sq.bytes || sq.size < (int32_t)d.width * d.height) return false;
    out->squares = sq.bytes;
    out->width = d.width;
    out->height = d.height;
    out->floor_set = d.word_c_bits0_3;
    out->wall_set = d.word_c_bits4_7;
    return true;
}

// The printable part of a blank-padded name, "EMPTY" when nothing is left.
void champion_name(const char *name, char out[16]) {
    int32_t end = 0;
    // Stopping at 15 characters leaves room for the terminating zero in the 16 bytes of out.
    for (int32_t i = 0; i < TK1_CHAMPION_NAME_SIZE && i < 15; ++i) {
        const unsigned char c = (unsigned char)name[i];
        out[i] = c >= 32 && c < 127 ? (char)c : ' ';
        if (out[i] != ' ') end = i + 1;
    }
    out[end] = 0;
    if (end == 0) std::snprintf(out, 16, "EMPTY");
}

void draw_name(const M11GameView *view, uint8_t *frame, const Tk1Champion &c, int32_t x, int32_t y) {
    char text[16];
    champion_name(c.name, text);
    M11_Font_DrawIigsString(&view->font, frame, kW, kH, x, y, text, 13, 0);
}

// The 32x29 cell of portrait `ordinal` (0-23) of the portrait sheet.
void draw_portrait(const M11IigsSources &s, uint8_t *frame, int32_t ordinal, int32_t x, int32_t y, int32_t base) {
    if (ordinal < 0 || ordinal > 23) return;
    // Eight cells to a row: ordinal 10 is column 2, row 1, so its cell starts at (64, 29) and the
    // sheet must measure at least 96 x 58.
    const int32_t sx = (ordinal % 8) * 32, sy = (ordinal / 8) * 29;
    const M11Picture *p = picture(s, kPortraitSheet, sx + 32, sy + 29);
    if (p) copy(frame, p, sx, sy, 32, 29, x, y, false, base);
}

// A champion's portrait on the sheet: the mirror it came from.
int32_t portrait_ordinal(const Tk1Champion &c) { return c.identity; }

// Null covers an index out of range, a slot past the party's count and an absent champion, so
// callers need just one test.
const Tk1Champion *party_champion(const M11GameView *view, int32_t index) {
    const Tk1Party &party = view->world.party;
    if (index < 0 || index >= TK1_PARTY_SIZE || index >= party.champion_count) return nullptr;
    return party.champions[index].present ? &party.champions[index] : nullptr;
}

void draw_view(const M11GameView *view, const M11IigsSources &s, const MapView &map, uint8_t *frame) {
    // One step changes x or y by one and a quarter turn changes direction by 1 or 3, so either
    // flips the parity. The mirrored pictures then alternate, which makes movement visible between
    // otherwise equal views.
    const int32_t p = view->world.party.x + view->world.party.y + view->world.party.direction;
    const bool odd = (p & 1) != 0;
    const int32_t w = map.wall_set, f = map.floor_set;
    // Whatever no picture covers keeps the first dungeon colour.
    std::memset(frame + kTop * kW, kDungeonBase, (size_t)kW * kViewH);

    // Each floor set has a pair of pictures: set 1 takes 78 for the ceiling and 77 for the floor.
    // The two are mirrored on opposite parities.
    if (const M11Picture *ceiling = picture(s, 2 * f + 76, kViewW, 29)) {
        copy(frame, ceiling, 0, 0, kViewW, 29, 0, kTop, !odd, kDungeonBase);
    }
    if (const M11Picture *floor = picture(s, 2 * f + 75, kViewW, 70)) {
        copy(frame, floor, 0, 0, kViewW, 70, 0, kTop + 66, odd, kDungeonBase);
    }
    // One 16 pixel wide picture serves both outermost walls at depth 3, plain at the left edge and
    // mirrored at column 208.
    if (const M11Picture *far = picture(s, 13 * w + 89, 16, 49)) {
        if (m11_iigs_relative_wall(view, 3, -2)) copy(frame, far, 0, 0, 16, 49, 0, kTop + 25, false, kDungeonBase);
        if (m11_iigs_relative_wall(view, 3, 2)) copy(frame, far, 0, 0, 16, 49, 208, kTop + 25, true, kDungeonBase);
    }
    // Nearer walls are painted later and so hide what stands behind them.
    for (int32_t depth = 3; depth >= 1; --depth) {
        for (int32_t lateral : kOrder) {
            if (!m11_iigs_relative_wall(view, depth, lateral)) continue;
            // Row 0 of the table is depth 3; columns are centre, left, right, so depth 2 with
            // lateral -1 picks kFrames[1][1].
            const WallFrame &e = kFrames[3 - depth][lateral == 0 ? 0 : lateral < 0 ? 1 : 2];
            // Both corners belong to the piece: columns 74 to 149 make 76, rows 25 to 75 make 51.
            const int32_t rw = e.x2 - e.x1 + 1, rh = e.y2 - e.y1 + 1;
            const M11Picture *wall = picture(s, 13 * w + 77 + depth, 1, 1);
            // The cut must fit the picture: the centre piece at depth 3 needs 18 + 76 = 94
            // columns. A piece that does not fit is left out and the rest are still drawn.
            if (!wall || e.source_x + rw > wall->width || rh > wall->height) continue;
            copy(frame, wall, e.source_x, 0, rw, rh, e.x1, kTop + e.y1, odd, kDungeonBase, kViewW - 1);
        }
    }
    for (int32_t side : {-1, 1}) {
        if (!m11_iigs_relative_wall(view, 0, side)) continue;
        // Mirroring turns a left wall into a right one, so on odd parity the two pictures trade
        // sides: the left wall is 85 plain on even and 84 mirrored on odd.
        const bool use_85 = (side < 0) != odd;
        const M11Picture *near = picture(s, 13 * w + (use_85 ? 85 : 84), 32, kViewH);
        if (near) copy(frame, near, 0, 0, 32, kViewH, side < 0 ? 0 : 192, kTop, odd, kDungeonBase);
    }
}

// The title's four message rows below the view, where the other editions
// keep them, in the edition's font and the row's interface colour.
void draw_message_rows(const M11GameView *view, uint8_t *frame) {
    for (int32_t row = 0; row < M11_IIGS_MESSAGE_ROWS; ++row) {
        const Tk1V1TextRow &r = view->text_area.rows[row];
        char text[TK1_TEXT_ROW_BYTES];
        std::memcpy(text, r.text, sizeof text);
        // Ends the copy even if the row fills all its bytes, so the drawing cannot run past it.
        text[sizeof text - 1] = '\0';
        if (!text[0]) continue;
        M11_Font_DrawIigsString(&view->font, frame, kW, kH, 0, M11_IIGS_MESSAGE_TOP + M11_IIGS_MESSAGE_ROW_HEIGHT * row,
                                text, (uint8_t)(r.colour & 15), 0);
    }
}

// Later parts cover earlier ones: interface boxes, mirror portrait, champion boxes and hands, then
// the inventory or candidate panel, mouth icon, held object and messages.
void draw_interface(M11GameView *view, const M11IigsSources &s, uint8_t *frame) {
    const M11Tk1IigsLayout &layout = view->tk1_iigs.layout;
    const bool candidate = view->champion_candidate_panel != 0;
    if (layout.loaded) {
        for (int32_t i = 0; i < 3; ++i) {
            const int16_t *b = layout.interface_boxes[i];
            // Box corners are inclusive: {0, 10, 15, 25} is 16 x 16.
            const int32_t w = b[2] - b[0] + 1, h = b[3] - b[1] + 1;
            if (w < 1 || h < 1) continue;
            if (const M11Picture *p = picture(s, kInterfacePictures[i], w, h)) {
                copy(frame, p, 0, 0, w, h, b[0], b[1], false, 0);
            }
        }
    }
    const int32_t mirror = m11_front_cell_mirror_ordinal(view);
    // This portrait hangs in the dungeon view, so it takes the dungeon colours and follows the
    // light level, unlike the portraits in the boxes.
    if (mirror >= 0 && mirror <= 23 && !candidate) draw_portrait(s, frame, mirror, 96, 68, kDungeonBase);

    const M11Picture *box = picture(s, kChampionBox, 67, 29);
    for (int32_t i = 0; i < TK1_PARTY_SIZE; ++i) {
        const Tk1Champion *c = party_champion(view, i);
        if (!c) continue;
        if (box) copy(frame, box, 0, 0, 67, 29, 69 * i, 0, false, 0);
        draw_name(view, frame, *c, 69 * i + 1, 5);
    }

    const int32_t leader = view->world.party.leader;
    const int32_t ordinal = view->inventory_champion_ordinal;
    // Ordinals 1 to 4 mean champions 0 to 3; anything else falls back to the leader.
    const int32_t shown = ordinal >= 1 && ordinal <= 4 ? ordinal - 1 : leader;
    // An open candidate panel takes precedence over the inventory.
    const bool inventory = view->inventory_open && !candidate;
    if (layout.loaded) {
        for (int32_t pos = 0; pos < 8; ++pos) {
            const int32_t champion = pos / 2;
            const Tk1Champion *c = party_champion(view, champion);
            // The champion whose inventory is open gets a portrait in this place further down, so
            // the hand icons are left out.
            if (!c || (inventory && champion == shown)) continue;
            // Positions go in pairs: 5 is champion 2 and the slot after the ready hand.
            m11_iigs_draw_thing_icon_from(view, &s, frame, c->slots[TK1_CHAMPION_SLOT_READY_HAND + pos % 2],
                                          layout.hands[pos][0], layout.hands[pos][1]);
        }
    }
    const M11Picture *panel = picture(s, kInventoryPanel, kViewW, kViewH);
    if (inventory) {
        if (const Tk1Champion *c = party_champion(view, shown)) {
            if (panel) copy(frame, panel, 0, 0, kViewW, kViewH, 0, kTop, false, 0);
            draw_portrait(s, frame, portrait_ordinal(*c), 69 * shown + 7, 0, 0);
            draw_name(view, frame, *c, 3, 40);
            for (int32_t j = 0; layout.loaded && j < 30; ++j) {
                // The table maps screen position to slot, so position 2 shows slot 0. These
                // coordinates are relative to the view, hence kTop.
                m11_iigs_draw_thing_icon_from(view, &s, frame, c->slots[kInventorySlotOrder[j]], layout.slots[j][0],
                                              layout.slots[j][1] + kTop);
            }
        }
    }
    if (candidate) {
        const int32_t index = view->hall_party_index;
        // The candidate is read as a party member, so nothing of the panel appears unless
        // hall_party_index names a present champion.
        if (const Tk1Champion *c = party_champion(view, index)) {
            if (panel) copy(frame, panel, 0, 0, kViewW, kViewH, 0, kTop, false, 0);
            if (const M11Picture *p = picture(s, kCandidatePanel, 144, 73)) {
                copy(frame, p, 0, 0, 144, 73, 80, 85, false, 0);
            }
            draw_portrait(s, frame, portrait_ordinal(*c), 69 * index + 7, 0, 0);
            draw_name(view, frame, *c, 3, 40);
        }
    }
    const int32_t mouth = view->mouth_icon;
    if (mouth == 205 || mouth == 206) {
        // Icons lie 16 pixels apart: 205 starts at column 208 and 206 at 224.
        const int32_t sx = (mouth - 192) * 16;
        if (const M11Picture *p = picture(s, kPointerIcons, sx + 16, 16)) copy(frame, p, sx, 0, 16, 16, 56, 46, false, 0);
    }
    // Drawn after the panels so that the held object stays on top of them; only the message rows
    // follow.
    if (!candidate && view->pointer_valid && view->leader_hand_present && view->leader_hand_thing < 0xFFFE) {
        m11_iigs_draw_thing_icon_from(view, &s, frame, view->leader_hand_thing, view->pointer_x, view->pointer_y);
    }
    draw_message_rows(view, frame);
}

uint8_t six_bits(uint16_t word, int32_t shift) {
    const int32_t c = (word >> shift) & 15;
    // Spreads 0 to 15 over the six-bit range 0 to 63: 15 gives 60 + 3 = 63 and 8 gives 32 + 2 =
    // 34.
    return (uint8_t)(c * 4 + c / 4);
}

// level indexes the palette rows directly and is not checked here; compose admits only 0 to 5.
// Entries from 32 up stay black.
void build_palette(const M11GameView *view, int32_t level, uint8_t palette[768]) {
    std::memset(palette, 0, 768);
    const Tk1IigsMetadata &m = view->tk1_iigs.installation.metadata;
    for (int32_t i = 0; i < 32; ++i) {
        // The metadata keeps the program's words as their little-endian bytes.
        const uint16_t *row = i < 16 ? m.palettes[2] : m.palettes[3 + level];
        const uint16_t word = gk_le16(reinterpret_cast<const uint8_t *>(&row[i & 15]));
        palette[3 * i] = six_bits(word, 8);
        palette[3 * i + 1] = six_bits(word, 4);
        palette[3 * i + 2] = six_bits(word, 0);
    }
}

// Draws one frame into `frame` (320x200) and its palette; false when the
// light forbids drawing.
bool compose(M11GameView *view, const M11IigsSources &s, uint8_t *frame, uint8_t palette[768]) {
    std::memset(frame, 0, (size_t)kW * kH);
    std::memset(palette, 0, 768);
    Tk1ViewLight light{};
    // Rejected before anything is drawn, so frame and palette are both still zero.
    if (!s.light || !s.light(&view->world, &light) || light.darkness < 0 || light.darkness > 5) return false;
    build_palette(view, light.darkness, palette);
    MapView map;
    // Without a usable map the view stays empty but the interface is drawn all the same.
    if (current_map(view, &map)) draw_view(view, s, map, frame);
    draw_interface(view, s, frame);
    return true;
}

bool usable(const uint8_t *fb, int32_t width, int32_t height) { return fb && width >= 1 && height >= 1; }

}  // namespace

void m11_iigs_draw_thing_icon_from(M11GameView *view, const M11IigsSources *sources, uint8_t *framebuffer,
                                   uint16_t thing, int32_t x, int32_t y) {
    if (!view || !sources || !framebuffer || thing >= 0xFFFE) return;
    const int icon = tk1_v1_dungeon_get_object_icon_index_pc34(view->world.dungeon_things, thing,
                                                               view->world.party.direction);
    // Seven sheets of 32 icons give the numbers 0 to 223.
    if (icon < 0 || icon > 223) return;
    const auto *starts = reinterpret_cast<const uint8_t *>(view->tk1_iigs.installation.metadata.icon_sheet_starts);
    // Takes the last sheet that starts at or before the icon, which relies on ascending starts.
    // With starts 0, 32 and 64, icon 40 is position 8 on sheet 1.
    int32_t sheet = 0;
    while (sheet + 1 < kIconSheets && gk_le16(starts + 2 * (sheet + 1)) <= icon) ++sheet;
    const int32_t position = icon - gk_le16(starts + 2 * sheet);
    if (position < 0 || position > 31) return;
    const M11Picture *p = sources->picture ? sources->picture(sources->user, kFirstIconSheet + sheet) : nullptr;
    // 256 x 32 pixels hold exactly two rows of sixteen icons, which matches the limit of 31 on
    // position.
    if (!p || !p->valid || !p->pixels || p->width != 256 || p->height != 32) return;
    uint8_t cell[TK1_IIGS_ICON_SIZE];
    if (!tk1_v1_iigs_graphics_extract_icon(p->pixels, TK1_IIGS_ICON_SHEET_SIZE, (uint32_t)position, cell, sizeof cell)) {
        return;
    }
    for (int32_t r = 0; r < 16; ++r) {
        for (int32_t c = 0; c < 16; ++c) {
            // 64-bit sums keep extreme coordinates from overflowing before they are clipped. Each
            // pixel is written, colour 0 included, so the icon covers its background.
            const int64_t px = (int64_t)x + c, py = (int64_t)y + r;
            if (px < 0 || py < 0 || px >= kW || py >= kH) continue;
            framebuffer[py * kW + px] = cell[r * 16 + c];
        }
    }
}

void m11_iigs_draw_thing_icon(M11GameView *view, uint8_t *framebuffer, uint16_t thing, int32_t x, int32_t y) {
    if (!view) return;
    const M11IigsSources s = loader_sources(view);
    m11_iigs_draw_thing_icon_from(view, &s, framebuffer, thing, x, y);
}

int m11_iigs_draw_first_world_from(M11GameView *view, const M11IigsSources *sources, uint8_t *framebuffer,
                                    int32_t width, int32_t height) {
    if (!view || !sources || !usable(framebuffer, width, height)) return 0;
    uint8_t frame[kW * kH];
    uint8_t palette[768];
    // compose leaves the palette zeroed on rejection, so sending it along with the cleared
    // framebuffer gives a black picture and not the last frame in odd colours.
    if (!compose(view, *sources, frame, palette)) {
        std::fprintf(stderr, "glimmerak: tk1 iigs native draw rejected: dungeon light ownership invalid\n");
        std::memset(framebuffer, 0, (size_t)width * (size_t)height);
        M11_Render_SetIndexedPaletteRgb6(palette);
        return 0;
    }
    M11_Render_SetIndexedPaletteRgb6(palette);
    for (int32_t y = 0; y < height; ++y) {
        // Nearest-row scaling: at a height of 400, row 399 reads frame row 199. The product is
        // made in 64 bits and stays below kH after the division.
        const uint8_t *row = frame + (size_t)((int64_t)y * kH / height) * kW;
        uint8_t *out = framebuffer + (size_t)y * (size_t)width;
        for (int32_t x = 0; x < width; ++x) out[x] = row[(int64_t)x * kW / width];
    }
    // Counts completed frames only; a rejected one leaves it as it was.
    ++view->tk1_iigs.frame_counter;
    return 1;
}

int m11_iigs_draw_first_world(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view) return 0;
    const M11IigsSources s = loader_sources(view);
    return m11_iigs_draw_first_world_from(view, &s, framebuffer, width, height);
}

// A lighter test than current_map: it asks whether the party's map number exists, not whether its
// squares are loaded.
int m11_iigs_current_map_valid(const M11GameView *view) {
    if (!view) return 0;
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    const int32_t map = view->world.party.map;
    return h && h->maps && map >= 0 && map < h->map_count ? 1 : 0;
}

int m11_iigs_render_entrance_from(M11GameView *view, const M11IigsSources *sources, uint8_t *out, size_t out_size,
                                  int32_t out_row_width) {
    if (!view || !sources || !view->started || !view->tk1_iigs.source || !view->world.dungeon_header || !out ||
        out_row_width < kViewW) {
        return 0;
    }
    // The last row needs just its kViewW pixels, not a full row width, so a buffer may end right
    // after them.
    if (out_size < (size_t)out_row_width * (kViewH - 1) + kViewW) return 0;

    // Five by five walls with the corridor x = 2 and the alcove (1, 2); the
    // party stands at its north end looking south.
    uint8_t squares[25];
    std::memset(squares, 0, sizeof squares);
    // Squares are stored column by column, at x * 5 + y, so this opens the whole column x = 2 and
    // the next line opens index 7.
    for (int32_t y = 0; y < 5; ++y) squares[2 * 5 + y] = 0x20;
    squares[1 * 5 + 2] = 0x20;
    uint16_t columns[5] = {};
    Tk1MapDescriptor map{};
    map.width = 5;
    map.height = 5;
    Tk1MapSquares map_squares{squares, 25};
    Tk1DungeonHeader *real = view->world.dungeon_header;
    // A shallow copy: fields not replaced below still refer to the real dungeon's data, while the
    // replaced ones point at locals of this call.
    Tk1DungeonHeader entrance = *real;
    entrance.map_count = 1;
    entrance.maps = &map;
    entrance.map_squares = &map_squares;
    entrance.column_table = columns;
    entrance.column_count = 5;
    entrance.header_loaded = 1;
    entrance.squares_loaded = 1;

    Tk1Party &party = view->world.party;
    // Everything the drawing changes in the view is kept aside, because the entrance borrows the
    // live party and not a copy.
    const int32_t saved[4] = {party.map, party.x, party.y, party.direction};
    const uint32_t saved_counter = view->tk1_iigs.frame_counter;
    view->world.dungeon_header = &entrance;
    party.map = 0;
    party.x = 2;
    party.y = 0;
    party.direction = 2;
    uint8_t frame[kW * kH];
    // The frame has the native size, so no scaling takes place. The result is not looked at: a
    // rejected draw leaves the frame black, and that is what gets copied out. The call also sets
    // the render palette.
    m11_iigs_draw_first_world_from(view, sources, frame, kW, kH);
    // Must be undone before returning, since entrance and its tables live on this function's
    // stack.
    view->world.dungeon_header = real;
    party.map = saved[0];
    party.x = saved[1];
    party.y = saved[2];
    party.direction = saved[3];
    // Keeps the entrance from counting as a world frame.
    view->tk1_iigs.frame_counter = saved_counter;

    for (int32_t y = 0; y < kViewH; ++y) {
        // Only the view's part of each row is copied; bytes of out beyond kViewW in a row keep
        // their contents.
        std::memcpy(out + (size_t)y * (size_t)out_row_width, frame + (size_t)(kTop + y) * kW, kViewW);
    }
    return 1;
}

int M11_GameView_RenderTk1IigsEntranceC255(M11GameView *view, uint8_t *out, size_t out_size, int32_t out_row_width) {
    if (!view) return 0;
    const M11IigsSources s = loader_sources(view);
    return m11_iigs_render_entrance_from(view, &s, out, out_size, out_row_width);
}
