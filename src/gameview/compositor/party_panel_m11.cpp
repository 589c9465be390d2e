/*
 * Paints the four champion boxes along the top of the screen into an 8-bit indexed framebuffer.
 * m11_draw_party_panel picks one of three routes: a fallback row drawn straight from the champion
 * records, the FM Towns row, or the source row. The source row builds its material, frame,
 * presentation and hand-off in stages that share one Records block, then draws from them. Each
 * stage reads what earlier ones stored, so their order is fixed, and a failing stage leaves
 * through reject, which clears the row. A source pass that reaches its end records the top-row
 * route with a nonzero fingerprint.
 */
#include "gameview/compositor/party_panel_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/damage_number_m11.h"
#include "gameview/compositor/tk1/fmtowns_top_row_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/compositor/tk1/hall_frame_m11.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/object_icon_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/view/tk1_champion_panel.h"
#include "tk1/view/tk1_status_box_layout.h"
#include "tk1/view/tk1_top_row.h"
#include "tk1/view/tk1_top_row_redraw.h"
#include "gameview/compositor/top_row_m11.h"
#include "gameview/compositor/top_row_receipts_m11.h"
#include "shared/video/vga_palette_tk1.h"

namespace {

// The records of one top-row pass. They are a few kilobytes each, so they
// live together in one block kept for the process instead of on the stack
// of every frame.
struct Records {
    Tk1V1PanelMaterial material;
    Tk1V1TopRowAssets assets;
    Tk1V1TopRowFrame frame;
    Tk1V1TopRowPresentation presentation;
    // These three are filled by one hand-off call. The entries of handoff point by index into
    // presentation.commands or priority.entries, so they mean something only together with the
    // other records of the same pass.
    Tk1V1RedrawOverlays overlays;
    Tk1V1RedrawPriority priority;
    Tk1V1InventoryHandoff handoff;
    // Loaded in every source pass, but a missing one stops the pass only while the matching effect
    // is active.
    M11ShieldMaterial shield;
    M11InvisibilityMaterial invisibility;
};

Records &records() {
    // Allocated on first use and never freed. All callers share the one block, so a second pass
    // must not start while another still reads it.
    static Records *r = new Records();
    return *r;
}

// One-based number of the acting champion, with 0 for nobody: index 2 gives 3, while -1 or 4 gives
// 0.
int32_t acting_ordinal(const M11GameView *view) {
    return view->acting_champion >= 0 && view->acting_champion < 4 ? view->acting_champion + 1 : 0;
}

// The name a champion's box shows: the record's, nothing for a blank one
// (a champion whose new name is being typed), as the title shows it.
void format_name(const Tk1Champion &c, char *out, size_t size) {
    // One byte longer than the record's field and zeroed, so the copy stays terminated even when
    // the name uses all of its bytes.
    char raw[TK1_CHAMPION_NAME_SIZE + 1] = {};
    bool blank = true;
    for (int32_t k = 0; k < TK1_CHAMPION_NAME_SIZE; ++k) {
        raw[k] = c.name[k];
        const unsigned char ch = (unsigned char)c.name[k];
        // A space (0x20) does not count as visible, so a name of spaces alone is blank; one
        // character from 0x21 to 0x7E is enough to make it a name.
        if (ch > 0x20 && ch < 0x7F) blank = false;
    }
    m11_format_champion_name(raw, out, size);
    // Must follow the formatting call, because it overrides whatever that wrote for a blank name.
    // The size test keeps a zero-length buffer untouched.
    if (blank && size) out[0] = '\0';
}

// One width and height serve both the source rectangle and the place on screen, so a command is
// copied unscaled.
void blit_region(const Tk1V1TopRowCommand &c, const M11Picture *picture, uint8_t *fb, int32_t width, int32_t height,
                 int32_t transparent) {
    M11_AssetLoader_BlitRegion(picture, c.source_x, c.source_y, c.width, c.height, fb, width, height, c.x, c.y,
                               transparent);
}

// A row that was not drawn: the frame's top-row route is marked seen without
// its proof, so no capture of this frame claims a top row, and what the
// row may have drawn (the status boxes and icons, the bars) is cleared.
void epilogue(const M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    m11_tk1_runtime_capture_route_evidence(view, M11_CAPTURE_ROUTE_TOP_ROW, 0, 0, 0, 0);
    m11_clear_tk1_v1_top_row_receipt_zones(view, fb, width, height);
    m11_clear_tk1_v1_status_bar_receipt_zones(fb, width, height);
}

// Returns void so that a stage can leave with "return reject(...)". The reason goes to the HUD
// debug output, and the evidence is then recorded by epilogue with zero values.
void reject(M11GameView *view, uint8_t *fb, int32_t width, int32_t height, const char *reason,
            bool bars_first = false) {
    m11_debug_tk1_hud_visibility(view, nullptr, reason);
    m11_clear_tk1_v1_top_row_receipt_zones(view, fb, width, height);
    if (bars_first) m11_clear_tk1_v1_status_bar_receipt_zones(fb, width, height);
    epilogue(view, fb, width, height);
}

// Packs graphic number, pixel pointer and source rectangle into the key with which the receipt
// lookups find a command's picture.
M11TopRowSourceSlot command_slot(const Tk1V1TopRowCommand &c) {
    return {c.graphic, c.pixels, c.source_x, c.source_y, c.width, c.height};
}

// Every hand-off entry must still name what the presentation and the
// redraw list hold; the reason of the first that does not, else null.
const char *validate_handoff(M11GameView *view, const Records &r) {
    for (int32_t i = 0; i < r.handoff.count; ++i) {
        const Tk1V1InventoryHandoffEntry &e = r.handoff.entries[i];
        // Source 1 refers to a presentation command and source 2 to a redraw entry; another value
        // rejects the whole hand-off.
        if (e.source == 1) {
            // The range test has to come first, since the index is used on the command array right
            // after it.
            if (e.source_index < 0 || e.source_index >= r.presentation.command_count)
                return "pc34-top-row-handoff-index-rejected";
            const Tk1V1TopRowCommand &c = r.presentation.commands[e.source_index];
            if (c.slot != e.slot || c.zone_id != e.zone_id || c.graphic != e.graphic || c.pixels != e.pixels)
                return "pc34-top-row-handoff-source-rejected";
            // Only these three kinds copy a picture, so only they need one in the receipt. Fills,
            // names and bars pass on the field comparison alone.
            const bool blits = c.kind == TK1_TOP_ROW_BLIT_DEAD_BOX || c.kind == TK1_TOP_ROW_BLIT_ICON ||
                               c.kind == TK1_TOP_ROW_BLIT_HAND_BOX;
            const M11TopRowSourceSlot slot = command_slot(c);
            if (blits && !m11_tk1_v1_top_row_receipt_source_slot(view, &slot))
                return "pc34-top-row-handoff-source-rejected";
        } else if (e.source == 2) {
            if (e.source_index < 0 || e.source_index >= r.priority.count) return "pc34-top-row-redraw-index-rejected";
            const Tk1V1RedrawPriorityEntry &p = r.priority.entries[e.source_index];
            if (p.slot != e.slot || p.graphic != e.graphic || p.pixels != e.pixels || p.value != e.value ||
                p.kind < 1 || p.kind > 3)
                return "pc34-top-row-redraw-source-rejected";
            // Kinds 2 and 3 carry a picture that is used whole, hence the source origin 0, 0. Kind
            // 1 has none to look up.
            if (p.kind >= 2) {
                const M11TopRowSourceSlot slot{p.graphic, p.pixels, 0, 0, p.width, p.height};
                if (!m11_tk1_v1_redraw_receipt_source_slot(view, &slot)) return "pc34-top-row-redraw-source-rejected";
            }
            // Kind 3 also prints its value, so it needs a number of at least 1 and the
            // source-bound HUD font.
            if (p.kind == 3 && (p.value < 1 || !m11_tk1_pc34_hud_font_is_source_bound(view)))
                return "pc34-top-row-redraw-source-rejected";
        } else {
            return "pc34-top-row-handoff-kind-rejected";
        }
    }
    return nullptr;
}

// Draws the presentation's commands; the reason of a command it cannot
// draw, else null.
const char *execute_commands(M11GameView *view, const Records &r, uint8_t *fb, int32_t width, int32_t height) {
    const Tk1Party &party = view->world.party;
    for (int32_t i = 0; i < r.presentation.command_count; ++i) {
        const Tk1V1TopRowCommand &c = r.presentation.commands[i];
        const M11TopRowSourceSlot source = command_slot(c);
        switch (c.kind) {
        case TK1_TOP_ROW_FILL_STATUS_BOX:
            m11_fill_rect(fb, width, height, c.x, c.y, c.width, c.height, (uint8_t)c.color);
            // The borders go on directly after the fill of the same box. Drawn earlier they would
            // be painted over; commands later in the list, such as the name, land on top of them.
            if (r.shield.ready) m11_draw_tk1_v1_f0659_shield_borders(view, &r.shield, fb, width, height, c.slot);
            break;
        case TK1_TOP_ROW_BLIT_DEAD_BOX:
            // For a picture command the colour field is passed as the transparent index, not as a
            // fill colour.
            blit_region(c, m11_tk1_v1_top_row_receipt_source_slot(view, &source), fb, width, height, c.color);
            break;
        case TK1_TOP_ROW_BLIT_HAND_BOX:
            m11_draw_tk1_v1_top_row_hand_slot(view, &c, fb, width, height);
            break;
        case TK1_TOP_ROW_CLEAR_NAME:
            m11_fill_rect(fb, width, height, c.x, c.y, c.width, c.height, (uint8_t)c.color);
            break;
        case TK1_TOP_ROW_DRAW_NAME: {
            // A slot without a champion, or a missing font, just skips the name. It is not a
            // failure, and the remaining commands still run.
            if (c.slot < 0 || c.slot >= party.champion_count || !party.champions[c.slot].present ||
                !m11_tk1_pc34_hud_font_is_source_bound(view))
                break;
            char name[16];
            format_name(party.champions[c.slot], name, sizeof name);
            // The text goes five rows below the command's y, the same offset that the fallback row
            // adds to its name rectangle.
            m11_draw_tk1_status_name_text(fb, width, height, c.x, c.y + 5, name, (uint8_t)c.color,
                                          (uint8_t)tk1_v1_champion_status_name_clear_color_pc34());
            break;
        }
        case TK1_TOP_ROW_BLIT_ICON:
            // The cell is filled first because index 12 of the icon is transparent: the fill
            // colour shows wherever the picture holds 12.
            m11_fill_rect(fb, width, height, c.x, c.y, c.width, c.height, (uint8_t)c.color);
            blit_region(c, m11_tk1_v1_top_row_receipt_source_slot(view, &source), fb, width, height, 12);
            // Works on pixels already in the framebuffer, so it has to come after the icon has
            // been copied.
            if (r.frame.invisibility >= 1)
                m11_apply_v1_champion_icon_invisibility_remap(fb, width, height, c.x, c.y, c.width, c.height);
            break;
        case TK1_TOP_ROW_FILL_BAR_BLANK:
        case TK1_TOP_ROW_FILL_BAR:
            break;  // the bars come from their own receipt
        default:
            // Commands before the unknown one are already drawn by now; the caller's reject clears
            // them again.
            return "pc34-top-row-presentation-operation-rejected";
        }
    }
    return nullptr;
}

// Poisoned labels and damage indicators over the drawn boxes.
const char *redraw_pass(M11GameView *view, const Records &r, uint8_t *fb, int32_t width, int32_t height) {
    for (int32_t i = 0; i < r.handoff.count; ++i) {
        const Tk1V1InventoryHandoffEntry &e = r.handoff.entries[i];
        // Entries of source 1 were drawn by execute_commands; this pass handles the redraw list
        // alone.
        if (e.source != 2) continue;
        // Used without a range test, because validate_handoff has already checked this index. The
        // two must run in that order within one pass.
        const Tk1V1RedrawPriorityEntry &p = r.priority.entries[e.source_index];
        if (p.kind != 2 && p.kind != 3) continue;
        const M11TopRowSourceSlot slot{p.graphic, p.pixels, 0, 0, p.width, p.height};
        M11_AssetLoader_BlitRegion(m11_tk1_v1_redraw_receipt_source_slot(view, &slot), 0, 0, p.width, p.height, fb,
                                   width, height, p.x, p.y, 0);
        if (p.kind != 3) continue;
        int32_t x = 0, y = 0;
        // Graphic 16 selects the second variant of the number's origin, as damage_indicator does
        // for the inventory's 32 by 29 picture.
        if (!tk1_v1_champion_damage_number_origin_variant_pc34(p.slot, p.value, p.graphic == 16 ? 1 : 0, &x, &y))
            return "pc34-top-row-damage-origin-rejected";
        // Room for seven characters and the terminator; snprintf cuts anything longer.
        char text[8];
        std::snprintf(text, sizeof text, "%d", (int)p.value);
        m11_draw_v1_damage_number_text(fb, width, height, x, y, text);
    }
    return nullptr;
}


// ---------------------------------------------------------------------------
// The fallback and modern top row: slot by slot from the champion records
// and single pictures, for the debug HUD, the classic chrome switched off,
// the vertical slice or the modern-art mode, and title B.

constexpr int32_t kSliceBaseWidth = 302;
constexpr int32_t kSliceHeight = 28;
// Four boxes of 71 columns at a step of 77 leave gaps of 6 and end at 3 * 77 + 71 = 302, the width
// of the base picture. Changing one of these numbers means changing the others.
constexpr int32_t kSliceBoxWidth = 71;
// Side of the square bar cell, in pixels.
constexpr int32_t kCell = 18;

// Our own pictures of the slice-art row (0 is transparent): the row's
// background, the leader's box overlay, a bar cell and its highlight.
template <size_t N>
struct Pixels {
    // Row by row without padding. The struct wrapper lets a constexpr function return the array by
    // value.
    uint8_t v[N];
};

constexpr Pixels<kSliceBaseWidth * kSliceHeight> make_four_slot_base() {
    Pixels<kSliceBaseWidth * kSliceHeight> p{};
    for (int32_t y = 0; y < kSliceHeight; ++y)
        for (int32_t x = 0; x < kSliceBaseWidth; ++x) {
            // Column within the repeating 77-column step. Column 77 gives 0, the left border of
            // the second box; column 148 gives 71, the first column of the gap after it, which
            // stays transparent.
            const int32_t in_box = x % 77;
            p.v[y * kSliceBaseWidth + x] =
                in_box >= kSliceBoxWidth
                    ? 0
                    : (y == 0 || y == kSliceHeight - 1 || in_box == 0 || in_box == kSliceBoxWidth - 1) ? 13 : 1;
        }
    return p;
}

constexpr Pixels<kSliceBoxWidth * kSliceHeight> make_four_slot_active_overlay() {
    Pixels<kSliceBoxWidth * kSliceHeight> p{};
    for (int32_t y = 0; y < kSliceHeight; ++y)
        for (int32_t x = 0; x < kSliceBoxWidth; ++x) {
            const bool frame = y == 0 || y == kSliceHeight - 1 || x == 0 || x == kSliceBoxWidth - 1;
            // An 18 by 18 cell at 47, 6, the place where draw_fallback_row later puts the first
            // bar cell.
            const bool cell = y >= 6 && y < 24 && x >= 47 && x < 65;
            const bool edge = cell && (y == 6 || y == 23 || x == 47 || x == 64);
            // The cell's edge takes colour 6 in columns 47 to 55 and 14 in columns 56 to 64. The
            // rest of the interior stays 0, so the base picture shows through the overlay.
            p.v[y * kSliceBoxWidth + x] = frame ? 12 : edge ? (x < 56 ? 6 : 14) : cell ? 7 : 0;
        }
    return p;
}

constexpr Pixels<kCell * kCell> make_cell(bool highlight) {
    Pixels<kCell * kCell> p{};
    for (int32_t y = 0; y < kCell; ++y)
        for (int32_t x = 0; x < kCell; ++x) {
            const bool rim = y == 0 || y == kCell - 1 || x == 0 || x == kCell - 1;
            const bool corner = (y == 1 || y == kCell - 2) && (x == 1 || x == kCell - 2);
            // The plain cell's rim is 0 and therefore transparent, while the highlighted one has a
            // rim of 12. Both share the four corner dots one pixel inside the rim.
            p.v[y * kCell + x] = rim ? (highlight ? 12 : 0) : corner ? 12 : 7;
        }
    return p;
}

// All four pictures are computed at compile time, so drawing them needs no loading and cannot
// fail.
constexpr auto m11_v2_party_hud_four_slot_base_pixels = make_four_slot_base();
constexpr auto m11_v2_party_hud_four_slot_active_overlay_pixels = make_four_slot_active_overlay();
constexpr auto m11_v2_party_hud_cell_base_pixels = make_cell(false);
constexpr auto m11_v2_party_hud_cell_highlight_pixels = make_cell(true);

void blit_pixels(const uint8_t *pixels, int32_t pw, int32_t ph, uint8_t *fb, int32_t width, int32_t height,
                 int32_t x, int32_t y) {
    for (int32_t r = 0; r < ph; ++r) {
        // The sum is taken in 64 bits, so a far-off position cannot overflow before the clipping
        // test. Rows and pixels outside the framebuffer are dropped one by one.
        const int64_t py = (int64_t)y + r;
        if (py < 0 || py >= height) continue;
        for (int32_t c = 0; c < pw; ++c) {
            const int64_t px = (int64_t)x + c;
            const uint8_t v = pixels[r * pw + c];
            if (v != 0 && px >= 0 && px < width) fb[py * width + px] = v;
        }
    }
}

// Unset, empty and exactly "0" mean off; any other text, even "no", means on. The environment is
// read anew at each call.
bool slice_on() {
    const char *v = std::getenv("GLIMMERAK_V2_VERTICAL_SLICE");
    return v && v[0] && std::strcmp(v, "0") != 0;
}

// The opposite default to slice_on: only exactly "0" counts, so an unset or empty variable leaves
// the bar graphs on.
bool bar_graphs_off() {
    const char *v = std::getenv("GLIMMERAK_V1_BAR_GRAPHS");
    return v && std::strcmp(v, "0") == 0;
}

// The picture when it is loaded at exactly that size.
const M11Picture *usable(M11GameView *view, int32_t graphic, int32_t w, int32_t h) {
    if (!M11_AssetLoader_IsReady(&view->asset_loader)) return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    // Both the loaded picture's identity and its size are checked. A null result can go straight
    // to blit_whole, which then draws nothing.
    if (!p || !TK1_ChampionPanel_AssetSurfaceAccepted(graphic, p->graphic, (int32_t)p->valid, p->pixels != nullptr,
                                                      p->width, p->height, w, h))
        return nullptr;
    return p;
}

void blit_whole(const M11Picture *p, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                int32_t transparent) {
    if (p) M11_AssetLoader_BlitRegion(p, 0, 0, p->width, p->height, fb, width, height, x, y, transparent);
}

void horizontal_bars(const Tk1Champion &c, uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y) {
    struct Bar {
        // Points at a pair in the champion record: the current value first, its maximum second.
        const uint16_t *values;
        int32_t row, rows;
        uint8_t fill;
    };
    // At zero health the fill colour becomes 12, the colour of the track itself.
    const Bar bars[3] = {{c.health, 20, 2, (uint8_t)(c.health[0] == 0 ? 12 : 9)},
                         {c.stamina, 23, 1, 7},
                         {c.mana, 25, 1, 14}};
    for (const Bar &b : bars) {
        // Not clamped to the track: a value above its maximum shows longer.
        const uint32_t length = b.values[1] == 0 ? 0 : (uint32_t)b.values[0] * 59u / b.values[1];
        // The full 59-column track comes first and the fill over it. With 30 of 60 the fill is 30
        // * 59 / 60 = 29 columns; a maximum of 0 gives length 0 instead of a division by zero. The
        // largest product, 65535 * 59, fits in 32 bits.
        m11_fill_rect(fb, width, height, x + 4, y + b.row, 59, b.rows, 12);
        m11_fill_rect(fb, width, height, x + 4, y + b.row, (int32_t)length, b.rows, b.fill);
    }
}

void vertical_bars(int32_t slot, const Tk1Champion &c, uint8_t *fb, int32_t width, int32_t height) {
    // The order matters: the position in this array is also the bar number handed to the model and
    // the rectangle lookup.
    const uint16_t *values[3] = {c.health, c.stamina, c.mana};
    for (int32_t b = 0; b < 3; ++b) {
        Tk1V1BarFillModel m{};
        // When no fill model can be built, the bar's whole rectangle is painted in colour 12, so
        // no old fill stays visible.
        if (!TK1_ChampionPanel_BuildPc34BarFillModel(slot, b, values[b][0], values[b][1], &m)) {
            Tk1V1Rect r{};
            if (tk1_v1_champion_status_bar_rect_pc34(slot, b, &r)) m11_fill_rect(fb, width, height, r.x, r.y, r.width, r.height, 12);
            continue;
        }
        // The blank part and the filled part are separate rectangles, and either may be absent,
        // for example when the bar is full or empty.
        if (m.partly_empty && m.blank_height >= 1)
            m11_fill_rect(fb, width, height, m.blank_x, m.blank_y, m.blank_width, m.blank_height, (uint8_t)m.blank_color);
        if (m.has_fill && m.fill_height >= 1)
            m11_fill_rect(fb, width, height, m.fill_x, m.fill_y, m.fill_width, m.fill_height, (uint8_t)m.fill_color);
    }
}

// The splash and number of a champion just hit. In the PC layout the
// leader's indicator is the inventory's larger one while the inventory is
// open, and its number is drawn only over a drawn splash; slice art always
// shows the number, centred in the box.
void damage_indicator(M11GameView *view, int32_t s, int32_t leader, bool slice, int32_t x, int32_t y, uint8_t *fb,
                      int32_t width, int32_t height) {
    const int32_t amount = view->champion_damage_amount[s];
    const bool inventory = !slice && view->inventory_open && s == leader;
    // The RQZ kind passes without the font check; the other kinds show no splash unless the HUD
    // font is source-bound.
    const bool font = view->kind == M11_GAME_KIND_RQZ || m11_tk1_pc34_hud_font_is_source_bound(view);
    bool splash = false;
    if (M11_AssetLoader_IsReady(&view->asset_loader) && font) {
        const int32_t graphic = inventory ? 16 : 15, w = inventory ? 32 : 45, h = inventory ? 29 : 7;
        if (const M11Picture *p = usable(view, graphic, w, h)) {
            // Starts centred in a 67 by 29 box: the 45 by 7 splash lands at x + 11, y + 11. Slice
            // art keeps this place, while the other layouts use the rectangle from the lookup and
            // draw no splash if it fails.
            Tk1V1Rect r{x + (67 - w) / 2, y + (29 - h) / 2, w, h};
            const bool placed = slice       ? true
                                : inventory ? tk1_v1_champion_inventory_damage_indicator_rect_pc34(s, w, h, &r) != 0
                                            : tk1_v1_champion_damage_indicator_rect_pc34(s, w, h, &r) != 0;
            if (placed) {
                blit_whole(p, fb, width, height, r.x, r.y, 10);
                splash = true;
            }
        }
    }
    char text[8];
    std::snprintf(text, sizeof text, "%d", (int)amount);
    if (slice) {
        const int32_t scale = g_m11_font_scale_override > 0 ? g_m11_font_scale_override : 1;
        const bool original = g_activeOriginalFont && M11_Font_IsLoaded(g_activeOriginalFont);
        // Without a loaded original font each character counts as 5 * scale + 1 columns. "12" at
        // scale 1 is then 12 wide and starts at x + 33 - 6 = x + 27.
        const int32_t text_width = original ? M11_Font_MeasureString(text) * scale
                                            : (int32_t)std::strlen(text) * (5 * scale + 1);
        const M11TextStyle plain{1, 1, 15, 0, 0, 0};
        m11_draw_text(fb, width, height, x + 33 - text_width / 2, y + 11, text, &plain);
        return;
    }
    int32_t ox = 0, oy = 0;
    if (splash && fb && g_activeOriginalFont && M11_Font_IsLoaded(g_activeOriginalFont) &&
        tk1_v1_champion_damage_number_origin_variant_pc34(s, amount, inventory ? 1 : 0, &ox, &oy))
        m11_draw_v1_damage_number_text(fb, width, height, ox, oy, text);
}

void draw_fallback_row(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    // A range test over the enum, so it depends on the TK1 kinds standing next to each other
    // between these two values.
    const bool tk1 = view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
    const bool rqz = view->kind == M11_GAME_KIND_RQZ;
    if (!tk1 && !rqz) return;
    // Slice art is for TK1 kinds alone. For the RQZ kind the same environment switch only changes
    // the shape of the bars, further down.
    const bool slice = tk1 && (slice_on() || view->presentation_mode == 3);
    const Tk1Party &party = view->world.party;
    const int32_t leader = party.leader;
    const Tk1MagicState &magic = view->world.magic;
    const M11TextStyle leader_style{1, 1, 15, 1, 1, 0};
    const M11TextStyle plain_style{1, 1, 15, 0, 0, 0};
    const M11TextStyle dead_style{1, 1, 8, 0, 0, 0};
    if (slice && fb)
        blit_pixels(m11_v2_party_hud_four_slot_base_pixels.v, kSliceBaseWidth, kSliceHeight, fb, width, height, 12, 0);

    for (int32_t s = 0; s < 4; ++s) {
        // Slice boxes start at x = 12, 89, 166 and 243, matching the base picture drawn at 12.
        // Other layouts replace this with the PC rectangle.
        int32_t x = 12 + 77 * s, y = 0, w = kSliceBoxWidth, h = kSliceHeight;
        if (!slice) {
            Tk1V1Rect r{};
            tk1_v1_champion_status_box_rect_pc34(s, &r);
            x = r.x, y = r.y, w = r.width, h = r.height;
        }
        const Tk1Champion &c = party.champions[s];
        if (s >= party.champion_count || !c.present) {
            if (slice || view->debug_hud) {
                m11_fill_rect(fb, width, height, x, y, 71, 28, 0);
                m11_draw_rect(fb, width, height, x, y, 71, 28, 12);
                m11_draw_rect(fb, width, height, x + 1, y + 1, 69, 26, 12);
                // Covers the drawn frames when the box picture loads at 67 by 29; otherwise the
                // frames stay as the empty slot's look.
                blit_whole(usable(view, tk1_v1_champion_status_box_graphic_pc34(), 67, 29), fb, width, height, x, y, 0);
                if (view->debug_hud) {
                    char label[16];
                    std::snprintf(label, sizeof label, "SLOT %d", s + 1);
                    m11_draw_text(fb, width, height, x + 4, y + 6, label, &plain_style);
                    m11_draw_text(fb, width, height, x + 4, y + 16, "EMPTY", &plain_style);
                }
            } else {
                m11_fill_rect(fb, width, height, x, y, w, h, 0);
            }
            continue;
        }
        const bool alive = c.health[0] != 0;
        char name[16];
        format_name(c, name, sizeof name);
        if (slice) {
            if (fb) {
                if (s == leader)
                    blit_pixels(m11_v2_party_hud_four_slot_active_overlay_pixels.v, kSliceBoxWidth, kSliceHeight, fb,
                                width, height, x, y);
                // The cells overlap: they start at x + 47, 53 and 59, and the middle one sits one
                // row lower.
                for (int32_t i = 0; i < 3; ++i)
                    blit_pixels(m11_v2_party_hud_cell_base_pixels.v, kCell, kCell, fb, width, height, x + 47 + 6 * i,
                                y + 6 + (i == 1 ? 1 : 0));
                // Comes after the three cells, because the second and third would otherwise cover
                // part of the leader's highlight.
                if (s == leader)
                    blit_pixels(m11_v2_party_hud_cell_highlight_pixels.v, kCell, kCell, fb, width, height, x + 47, y + 6);
            }
            m11_draw_text(fb, width, height, x + 4, y + 3, name, s == leader ? &leader_style : &plain_style);
            if (!alive) m11_draw_text(fb, width, height, x + 4, y + 12, "DEAD", &dead_style);
        } else {
            const M11Picture *dead =
                tk1_v1_champion_status_box_base_graphic_pc34(c.present, c.health[0]) == 8 ? usable(view, 8, w, h) : nullptr;
            if (dead) {
                // -1 is no pixel value, so the dead box is copied with no transparent colour and
                // covers everything below it.
                blit_whole(dead, fb, width, height, x, y, -1);
            } else if (alive) {
                // The fill comes before the shield borders, which are laid over it in list order
                // with 0 transparent.
                m11_fill_rect(fb, width, height, x, y, w, h, (uint8_t)tk1_v1_champion_status_box_fill_color_pc34());
                int32_t list[3] = {};
                const int32_t n = M11_AssetLoader_IsReady(&view->asset_loader)
                                      ? tk1_v1_champion_status_shield_border_graphics_pc34(
                                            magic.fire_shield, magic.spell_shield, magic.party_shield, list)
                                      : 0;
                Tk1V1Rect border{};
                tk1_v1_champion_status_shield_border_rect_pc34(s, &border);
                for (int32_t i = 0; i < n; ++i) blit_whole(usable(view, list[i], w, h), fb, width, height, border.x, border.y, 0);
            } else if (rqz) {
                // In the RQZ kind a dead champion without a box picture gets an empty box; the
                // continue also skips name, bars, hands, poison label and damage.
                m11_fill_rect(fb, width, height, x, y, w, h, 0);
                continue;
            }
            Tk1V1Rect area{}, text{};
            tk1_v1_champion_status_name_rect_pc34(s, &area);
            tk1_v1_champion_status_name_text_rect_pc34(s, &text);
            const uint8_t clear = (uint8_t)tk1_v1_champion_status_name_clear_color_pc34();
            // Wipes the whole name area first, so a shorter name leaves nothing of a longer one
            // behind.
            m11_fill_rect(fb, width, height, area.x, area.y, area.width, area.height, clear);
            m11_draw_tk1_status_name_text(fb, width, height, text.x, text.y + 5, name,
                                          (uint8_t)tk1_v1_champion_status_name_color_pc34(c.present, c.health[0], s == leader),
                                          clear);
        }
        const bool horizontal = slice || (rqz && (slice_on() || bar_graphs_off()));
        // Horizontal bars are drawn for the dead too, showing an empty health track; vertical bars
        // are drawn for the living only.
        if (horizontal) horizontal_bars(c, fb, width, height, x, y);
        else if (alive) vertical_bars(s, c, fb, width, height);
        if (!slice && alive) {
            Tk1V1Rect r0{}, r1{};
            // Both rectangles must be known, otherwise neither hand is drawn.
            if (tk1_v1_champion_status_hand_slot_box_rect_pc34(s, 0, &r0) &&
                tk1_v1_champion_status_hand_slot_box_rect_pc34(s, 1, &r1)) {
                m11_draw_v1_status_hand_slot(view, &c, fb, width, height, s, 0, r0.x, r0.y);
                m11_draw_v1_status_hand_slot(view, &c, fb, width, height, s, 1, r1.x, r1.y);
            }
        }
        if (c.poison != 0) {
            const M11Picture *label = usable(view, 32, 96, 15);
            // The label is wider than the box, so the centring goes negative: (67 - 96) / 2 is
            // -14, truncated toward zero. The other layouts look up their own place.
            Tk1V1Rect r{x + (67 - 96) / 2, y + 29, 96, 15};
            if (!slice) tk1_v1_champion_poison_label_rect_pc34(s, 96, 15, &r);
            blit_whole(label, fb, width, height, r.x, r.y, 0);
        }
        // Comes last for the slot, so the splash and number lie over the box, bars and hands.
        if (view->champion_damage_timer[s] > 0)
            damage_indicator(view, s, leader, slice, x, y, fb, width, height);
    }
}

void draw_source_row(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    Records &r = records();
    // Starts the pass from empty records, so no count, pointer or ready flag of the previous frame
    // can be taken for this one's.
    r = Records{};
    const Tk1Party &party = view->world.party;
    if (!tk1_v1_champion_panel_material_from_m11_loader_pc34(&view->asset_loader, &view->font,
                                                             G9010_auc_VgaPaletteBrightest_Compat, 16, &r.material))
        return reject(view, fb, width, height, "pc34-top-row-panel-material-load-rejected");
    if (!r.material.ok || !r.material.ready)
        return reject(view, fb, width, height, "pc34-top-row-panel-material-invalid");
    if (!tk1_v1_champion_top_row_assets_from_m11_loader_pc34(&view->asset_loader, &r.assets))
        return reject(view, fb, width, height, "pc34-top-row-assets-rejected");
    // A negative count is treated as no invisibility, so the frame builder receives zero or more.
    const int32_t invisibility = view->world.magic.status71_count > 0 ? view->world.magic.status71_count : 0;
    if (!tk1_v1_champion_top_row_frame_from_party_pc34(&party, acting_ordinal(view), invisibility, &r.assets, &r.frame))
        return reject(view, fb, width, height, "pc34-top-row-frame-rejected");
    if (!tk1_v1_champion_top_row_presentation_from_frame_pc34(&r.frame, &r.assets, &r.presentation) ||
        !r.presentation.ok)
        return reject(view, fb, width, height, "pc34-top-row-presentation-rejected");
    // Success takes both a true return and the ok flag in the record, as with the presentation
    // above.
    if (!m11_tk1_v1_party_inventory_handoff_from_frame(view, &r.presentation, &r.overlays, &r.priority, &r.handoff) ||
        !r.handoff.ok)
        return reject(view, fb, width, height, "pc34-top-row-inventory-handoff-rejected");
    if (!m11_tk1_v1_top_row_atomic_host_consume(view, &r.presentation, fb, width, height))
        return reject(view, fb, width, height, "pc34-top-row-atomic-consume-rejected");
    // The results of these two calls are not used here; the ready and valid fields are tested
    // below, once it is known which effects are active.
    m11_tk1_v1_f0659_shield_material_ready(view, &r.shield);
    m11_tk1_v1_f0662_invisibility_material_ready(view, &r.invisibility);
    const Tk1MagicState &magic = view->world.magic;
    const bool shields = magic.fire_shield > 0 || magic.spell_shield > 0 || magic.party_shield > 0;
    // With no shield and no invisibility active, missing material is ignored. With a fire shield
    // of 5 and no shield material, the row is rejected instead of being shown without its border.
    if ((shields && !r.shield.ready) || (r.frame.invisibility >= 1 && !r.invisibility.valid))
        return reject(view, fb, width, height, "pc34-top-row-conditional-status-material-rejected");
    // Checked before the commands run, because redraw_pass later relies on the indices tested
    // here.
    if (const char *why = validate_handoff(view, r)) return reject(view, fb, width, height, why);
    if (const char *why = execute_commands(view, r, fb, width, height)) return reject(view, fb, width, height, why);
    // The bars go over the filled boxes, so they follow the commands.
    if (!m11_draw_tk1_v1_status_bar_frame_receipt(view, &r.presentation, fb, width, height))
        return reject(view, fb, width, height, "pc34-top-row-status-bar-frame-rejected", true);
    // Last of the drawing steps, so poison labels and damage numbers lie above boxes and bars.
    if (const char *why = redraw_pass(view, r, fb, width, height)) return reject(view, fb, width, height, why);
    const uint32_t fingerprint = m11_tk1_v1_top_row_material_fnv1a(&r.presentation);
    // Zero stands for no fingerprint, and epilogue records the same value for a row that was not
    // drawn, so it cannot count as success.
    if (fingerprint == 0) return reject(view, fb, width, height, "pc34-top-row-material-fingerprint-rejected");
    m11_tk1_runtime_capture_route_evidence(view, M11_CAPTURE_ROUTE_TOP_ROW, 1, 1, acting_ordinal(view), fingerprint);
    m11_debug_tk1_hud_visibility(view, nullptr, "pc34-top-row-presented");
}

}  // namespace

void m11_draw_tk1_v1_top_row_hand_slot(M11GameView *view, const Tk1V1TopRowCommand *command, uint8_t *framebuffer,
                                       int32_t width, int32_t height) {
    if (!view || !command || command->kind != TK1_TOP_ROW_BLIT_HAND_BOX) return;
    const Tk1V1TopRowCommand &c = *command;
    const M11TopRowSourceSlot source = command_slot(c);
    // The box is copied before the tests below, so an empty hand or a dead champion still shows
    // its box.
    blit_region(c, m11_tk1_v1_top_row_receipt_source_slot(view, &source), framebuffer, width, height, c.color);
    // The zone names the hand: 211 + 2 * slot the ready hand, one more the
    // action hand. A zone of another slot is no hand of this one.
    const Tk1Party &party = view->world.party;
    // Zone 216 in slot 2 gives 216 - 4 - 211 = 1, the action hand. The same zone in slot 0 gives 5
    // and is refused by the next line.
    const int32_t hand = c.zone_id - 2 * c.slot - 211;
    if (hand < 0 || hand > 1 || c.slot < 0 || c.slot >= party.champion_count) return;
    const int32_t icon = m11_v1_status_hand_icon_index(view, c.slot, hand);
    const Tk1Champion &ch = party.champions[c.slot];
    Tk1V1Rect rect{};
    // The icon needs a living champion, a non-negative icon index and a known rectangle; it is
    // drawn over the box just copied.
    if (ch.present && ch.health[0] != 0 && icon >= 0 && tk1_v1_champion_status_hand_icon_rect_pc34(c.slot, hand, &rect))
        m11_draw_tk_object_icon_index(view, framebuffer, width, height, icon, rect.x, rect.y, 0);
}

void m11_draw_party_panel(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view) return;
    // Must come before the framebuffer test: the fallback row takes its own path and records no
    // route evidence here.
    if (!m11_tk1_v1_top_row_receipt_required(view)) return draw_fallback_row(view, framebuffer, width, height);
    // Nothing can be drawn, yet the route is still marked as seen for this frame. The null buffer
    // and zero sizes go on to the clearing calls.
    if (!framebuffer || width <= 0 || height <= 0) return epilogue(view, nullptr, 0, 0);
    if (m11_tk1_fmtowns_pictures(view)) {
        // A failed FM Towns row is cleared and marked undrawn; it does not fall through to the
        // source row.
        if (!m11_draw_tk1_fmtowns_top_row_zones(view, framebuffer, width, height))
            epilogue(view, framebuffer, width, height);
        return;
    }
    draw_source_row(view, framebuffer, width, height);
}
