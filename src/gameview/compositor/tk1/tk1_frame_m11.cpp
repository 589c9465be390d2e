/*
 * Paints one game frame into a buffer of one byte per pixel, calling a table of replaceable
 * drawers in a fixed order and drawing the debug card, endgame, dialog and hit effects with
 * helpers of its own. m11_draw_tk1_frame is the entry: the dungeon view goes down first, panels,
 * texts and overlays follow, and whatever comes later covers what came before. The table g_hud is
 * shared by the whole file; m11_tk1_frame_hud hands it out for changes and m11_tk1_frame_hud_reset
 * puts the defaults back. Three static capture records are armed before the view is drawn and
 * filled straight after it, and the receipt getters at the end copy out what the last armed frame
 * left there.
 */
#include "gameview/compositor/tk1/tk1_frame_m11.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gameview/compositor/action_spell_areas_m11.h"
#include "gameview/compositor/action_spell_frame_m11.h"
#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/damage_number_m11.h"
#include "gameview/compositor/debug_panels_m11.h"
#include "gameview/dialog_layouts_m11.h"
#include "gameview/compositor/dialog_pieces_m11.h"
#include "gameview/dungeon_light_m11.h"
#include "gameview/compositor/dungeon_view_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/tk1/front_cell_m11.h"
#include "gameview/compositor/fullscreen_map_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/compositor/tk1/hall_frame_m11.h"
#include "gameview/compositor/hud_text_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/inventory_panel_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "gameview/compositor/movement_arrows_m11.h"
#include "gameview/compositor/party_panel_m11.h"
#include "gameview/compositor/state_queries_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/view/tk1_dialog_layout.h"
#include "tk1/rules/tk1_endgame.h"
#include "tk1/view/tk1_live_action_effects.h"
#include "tk1/view/tk1_material_receipts.h"
#include "tk1/view/tk1_screen_zones.h"
#include "tk1/world/tk1_view_light.h"
#include "gameview/compositor/top_row_m11.h"
#include "gameview/compositor/view_media009_m11.h"
#include "gameview/viewport_cell_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "shared/core/gk_fnv.h"

namespace {

// ---------------------------------------------------------------------------
// Defaults of the drawer table.

int go_on(M11GameView *) { return 1; }

// These records outlive the frame: they are zeroed when the next capture begins, so a getter
// called between frames sees the last armed frame. The field valid stays 0 until fill_captures
// finds a matching draw.
M11Tk1F0115FloorItemCapture s_floor_item_capture;
M11Tk1F0115C15Capture s_c15_capture;
M11Tk1F0115C2900Capture s_c2900_capture;

// Resets the frame's captures and arms them for the view whose capture
// routes this frame opened.
void capture_begin(M11GameView *view) {
    s_floor_item_capture = M11Tk1F0115FloorItemCapture{};
    s_c15_capture = M11Tk1F0115C15Capture{};
    s_c2900_capture = M11Tk1F0115C2900Capture{};
    // The null request goes out before the view is tested, so a call without a view ends with
    // three zeroed records and no view requested, not with what the previous frame armed.
    m11_tk1_f0115_capture_request(nullptr);
    if (!view) return;
    const uint32_t tick = view->world.tick;
    // The C2900 record gets a tick but no view; fill_captures compares the view held by the
    // projectile draw capture instead.
    s_floor_item_capture.requested = s_c15_capture.requested = s_c2900_capture.requested = 1;
    s_floor_item_capture.view = s_c15_capture.view = view;
    s_floor_item_capture.tick = s_c15_capture.tick = s_c2900_capture.tick = tick;
    m11_tk1_f0115_capture_request(view);
}

// Fills the captures armed for this view and tick from what the view drew.
void fill_captures(M11GameView *view) {
    // The tick must still be the one stored by capture_begin. Each of the three records is tested
    // on its own, so one that finds nothing keeps valid at 0 without affecting the others.
    const uint32_t tick = view->world.tick;
    M11Tk1F0115FloorItemCapture &f = s_floor_item_capture;
    M11Tk1ItemHostReceipt item{};
    M11_GameView_GetTk1FloorItemHostPresentationReceipt(&item);
    if (f.requested && f.view == view && f.tick == tick && item.valid && item.floor) {
        const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, item.graphic);
        // The receipt must name the picture as loaded, at its size.
        if (p && p->valid && p->pixels && p->width == item.source_width && p->height == item.source_height) {
            f.valid = 1;
            f.graphic = item.graphic;
            f.x = item.x;
            f.y = item.y;
            f.width = item.width;
            f.height = item.height;
            f.source_width = item.source_width;
            f.source_height = item.source_height;
            // The picture hash covers the source pixels, one byte each over width times height,
            // while target_hash is taken over from the receipt as the hash after the draw.
            f.picture_hash = gk_fnv1a32(p->pixels, (size_t)p->width * (size_t)p->height);
            f.target_hash = item.hash_after;
        }
    }
    // A frame in which no explosion was drawn leaves the record requested but not valid: a draw
    // count above zero is needed besides the same view and tick.
    const M11Tk1F0115DrawCapture *explosions = m11_tk1_f0115_capture(M11_F0115_CAPTURE_EXPLOSIONS);
    if (s_c15_capture.requested && s_c15_capture.view == view && s_c15_capture.tick == tick && explosions &&
        explosions->view == view && explosions->tick == tick && explosions->draws > 0) {
        s_c15_capture.valid = 1;
        s_c15_capture.draws = explosions->draws;
        s_c15_capture.hash = explosions->hash;
    }
    const M11Tk1F0115DrawCapture *flying = m11_tk1_f0115_capture(M11_F0115_CAPTURE_PROJECTILES);
    if (s_c2900_capture.requested && s_c2900_capture.tick == tick && flying && flying->view == view &&
        flying->tick == tick && flying->draws > 0) {
        M11Tk1ProjectileHostReceipt projectile{};
        M11_GameView_GetTk1ProjectileHostPresentationReceipt(&projectile);
        s_c2900_capture.valid = 1;
        s_c2900_capture.draws = flying->draws;
        s_c2900_capture.hash = flying->hash;
        // The projectile receipt adds detail but does not decide validity. Without a valid receipt
        // the record still holds the draw count and hash, with graphic, width and height at 0.
        s_c2900_capture.graphic = projectile.valid ? projectile.graphic : 0;
        s_c2900_capture.width = projectile.valid ? projectile.width : 0;
        s_c2900_capture.height = projectile.valid ? projectile.height : 0;
    }
}
// Wrappers like this one fit a drawer that returns nothing to the table's int signature. Their 1
// means that the step ran, not that any pixel was changed.
int viewport(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    m11_draw_viewport(view, fb, w, h);
    return 1;
}
int leader_hand_name(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    m11_draw_v1_leader_hand_object_name(view, fb, w, h);
    return 1;
}
int party_panel(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    m11_draw_party_panel(view, fb, w, h);
    return 1;
}
int champion_icons(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    m11_draw_v1_champion_icons(view, fb, w, h);
    return 1;
}
// The return question's box as the pointer's halves see it: its labels are
// centred in the two halves on the button row.
int confirm_layout(const M11GameView *view, int32_t w, int32_t h, M11Tk1ReturnConfirmLayout *out) {
    M11ReturnConfirmDialogLayout l{};
    // On refusal the function returns before writing to out, so the caller must not read the
    // layout after a 0.
    if (!m11_return_confirm_dialog_layout_for(view, w, h, view->dialog_message, view->dialog_choices[0],
                                              view->dialog_choices[1], &l)) {
        return 0;
    }
    *out = M11Tk1ReturnConfirmLayout{};
    out->box_x = l.box_x;
    out->box_y = l.box_y;
    out->box_w = l.box_w;
    out->box_h = l.box_h;
    out->title_x = l.title_x;
    out->title_y = l.title_y;
    // Choice i is centred by draw_dialog in a column starting at choices_x + i * column_width, so
    // the first column must start at the box's left edge and each be half a box wide. With box_x
    // 60 and half_width 100 the columns start at 60 and 160.
    out->choices_x = l.box_x;
    out->choices_y = l.button_row_y;
    out->column_width = l.half_width;
    std::snprintf(out->title, sizeof out->title, "%s", l.title);
    return 1;
}
// The creature-damage splash scaled for the amount (the receipt names the
// full, middle and small sizes) and centred on (110, 78).
int creature_damage_picture(M11GameView *view, uint8_t *fb, int32_t w, int32_t h, int32_t amount) {
    Tk1V1MaterialReceipt receipt{};
    // Seven values are read: the graphic's number, then three width and height pairs at indices 1,
    // 3 and 5. A shorter receipt is refused before any of them is used.
    if (!m11_tk1_v1_f0661_damage_material_ready(view, &receipt) || receipt.value_count < 7) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, tk1_v1_graphic_creature_damage_pc34());
    // The loaded picture must match the receipt's number and full size, since the scaled sizes
    // below come from the same receipt.
    if (!p || !p->valid || !p->pixels || p->graphic != receipt.values[0] || p->width != receipt.values[1] ||
        p->height != receipt.values[2]) {
        return 0;
    }
    // The index picks the width of a pair, with the height right after it. An amount of 41 takes
    // values 1 and 2, 40 and 16 take 3 and 4, and 15 takes 5 and 6.
    const int size = amount > 40 ? 1 : amount >= 16 ? 3 : 5;
    const int32_t sw = (int32_t)receipt.values[size], sh = (int32_t)receipt.values[size + 1];
    // Half the scaled size is subtracted in whole pixels, so a splash 45 wide would start at 110 -
    // 22 = 88.
    M11_AssetLoader_BlitScaled(p, fb, w, h, 110 - sw / 2, 78 - sh / 2, sw, sh, 0);
    return 1;
}
void amiga_palette(M11GameView *, uint8_t *fb, int32_t w, int32_t h, int32_t light, int32_t covered) {
    m11_tk1_amiga_apply_runtime_palette(fb, w, h, light, covered);
}
// An empty default lets the frame call this entry without testing whether a reader has been
// installed.
void no_screen_reader(M11GameView *, int32_t, int32_t) {}
int publish_hall_admission(M11GameView *view) { return m11_tk1_hoc_publish_runtime_frame_admission(view); }
// The candidate panel's admission is current and its pictures are the ones
// admitted; the frame's capture records the route with that proof.
int hall_frame_admitted(M11GameView *view, uint8_t *, int32_t, int32_t) {
    M11Tk1HocFrameAdmission admission{};
    M11Tk1HocFinalCapture capture{};
    // The final capture is checked only once the admission itself is current, as it is compared
    // against that admission.
    const int ok = m11_tk1_hoc_runtime_frame_admission_current(view, &admission) &&
                   m11_tk1_hoc_final_runtime_capture_current(view, &admission, &capture);
    // The evidence is recorded for a failed check as well, with a hash of 0, so the route's
    // outcome is noted before the caller chooses between drawing the panel and clearing its zones.
    m11_tk1_runtime_capture_route_evidence(view, M11_CAPTURE_ROUTE_HALL_PANEL, ok, 1,
                                           view->hall_candidate_ordinal,
                                           ok ? capture.panel_hash ^ capture.portrait_hash : 0u);
    return ok;
}
int clear_hall_frame_zones(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    const M11Tk1HocFrameAdmission *admission = m11_tk1_hoc_runtime_frame_admission();
    // The admission is one shared record, so it is passed on only if this view owns it; otherwise
    // the clearing routine gets null and no other view's zones are handed to it.
    m11_clear_tk1_hoc_runtime_frame_zones(fb, w, h, admission->owner == view ? admission : nullptr);
    return 1;
}
// The frame's diagnostic receipts of what the dungeon view drew.
int capture_receipts(M11GameView *view, uint8_t *, int32_t, int32_t) {
    fill_captures(view);
    m11_tk1_hoc_build_presented_frame_consumer(view);
    return 1;
}
int capture_publish(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    return m11_tk1_runtime_capture_publish(view, fb, w, h);
}
int ui_frame_assets(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    m11_draw_ui_frame_assets(view, fb, w, h);
    return 1;
}
int map_panel(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    m11_draw_map_panel(view, fb, w, h);
    return 1;
}
// The table's signature carries no cell, so the three debug drawers below each sample the square
// one step ahead again instead of sharing the frame's DebugFacts.
M11ViewportCell front_cell(const M11GameView *view) {
    M11ViewportCell cell{};
    m11_sample_viewport_cell(view, 1, 0, &cell);
    return cell;
}
int focus_card(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    const M11ViewportCell cell = front_cell(view);
    m11_draw_focus_card(fb, w, h, view, &cell);
    return 1;
}
int feedback_strip(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    const M11ViewportCell cell = front_cell(view);
    m11_draw_feedback_strip(fb, w, h, view, &cell);
    return 1;
}
int control_strip(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    const M11ViewportCell cell = front_cell(view);
    m11_draw_control_strip(fb, w, h, &cell, view);
    return 1;
}

int spell_area(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    return m11_draw_v1_spell_area_overlay(view, fb, w, h);
}
int action_area(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    m11_draw_v1_action_area_overlay(view, fb, w, h);
    return 1;
}
int movement_arrows(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    m11_draw_v1_movement_arrows(view, fb, w, h);
    return 1;
}
int message_area(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    m11_draw_v1_message_area(view, fb, w, h);
    return 1;
}
int dialog_choices(M11GameView *view, uint8_t *fb, int32_t w, int32_t h) {
    m11_draw_dialog_choices_source(view, fb, w, h);
    return 1;
}
// The longest start of `line` (cut at a blank where one lets it) that the
// span holds, so no line runs out of the dialog's box.
void fit_line(char *line, int32_t span) {
    size_t n = std::strlen(line);
    // A span of 0 or less sets no limit, and a line that already fits is not touched.
    if (span <= 0 || m11_text_width_for_centering(line, &kM11TextStyleShadowed) <= span) return;
    while (n > 0) {
        --n;
        // This is the character being cut off. If it is a blank, the text before it ends on a
        // whole word and no further cut is needed.
        const char kept = line[n];
        line[n] = '\0';
        if (m11_text_width_for_centering(line, &kM11TextStyleShadowed) <= span) {
            // Back to the last blank, when the line has one.
            const char *blank = std::strrchr(line, ' ');
            // When the cut falls inside a word, the whole word goes. If OPEN THE DOOR fits only as
            // far as OPEN THE DO, the line becomes OPEN THE. A blank at the very start is not
            // used, because cutting there would leave an empty line.
            if (kept != ' ' && blank && blank != line) line[blank - line] = '\0';
            return;
        }
    }
}

int split_message(const char *message, int32_t pixel_width, char line1[128], char line2[128]) {
    // Both buffers become valid empty strings first, so the caller can read them whatever the
    // chosen branch writes.
    line1[0] = '\0';
    line2[0] = '\0';
    // A text with line breaks (a wall text, a mirror's name and title) is
    // broken where it breaks; its later lines go on the second line.
    const char *newline = std::strchr(message, '\n');
    int lines;
    if (newline) {
        // The precision stops the copy at the line break, and the buffer size cuts a longer first
        // line to 127 characters.
        std::snprintf(line1, 128, "%.*s", (int)(newline - message), message);
        std::snprintf(line2, 128, "%s", newline + 1);
        for (char *c = line2; *c; ++c)
            if (*c == '\n') *c = ' ';
        fit_line(line1, pixel_width);
        // A break with nothing after it counts as one line, so a trailing line break does not push
        // the first line up to make room for an empty second one.
        lines = line2[0] ? 2 : 1;
    } else {
        // The splitter's first line holds 80 bytes; the frame's buffer is larger.
        lines = m11_dialog_source_split_two_lines(message, line1, line2, pixel_width);
    }
    // The second line is fitted in both branches, as it takes all the remaining text. In the
    // splitter's branch the first line keeps the length the splitter gave it.
    fit_line(line2, pixel_width);
    return lines;
}
int authenticated_view(const M11GameView *) { return m11_tk1_authenticated_viewport_source_active(); }
void damage_number(M11GameView *, uint8_t *fb, int32_t w, int32_t h, int32_t x, int32_t y, const char *text) {
    m11_draw_v1_damage_number_text(fb, w, h, x, y, text);
}

// Fills every entry that the frame calls. The calls are made without a null test, so whoever
// replaces an entry must put a callable function there.
M11Tk1FrameHud default_hud() {
    M11Tk1FrameHud s{};
    s.handoff_gate = go_on;
    s.capture_begin = capture_begin;
    s.capture_receipts = capture_receipts;
    s.capture_publish = capture_publish;
    s.draw_viewport = viewport;
    s.draw_ui_frame_assets = ui_frame_assets;
    s.draw_leader_hand_name = leader_hand_name;
    s.draw_map_panel = map_panel;
    s.draw_focus_card = focus_card;
    s.draw_feedback_strip = feedback_strip;
    s.draw_control_strip = control_strip;
    s.draw_party_panel = party_panel;
    s.top_row_receipt_required = m11_tk1_v1_top_row_receipt_required;
    s.draw_champion_icons = champion_icons;
    s.endgame_pictures = m11_tk1_f0444_endgame_material_bound;
    s.draw_action_spell_frame = m11_draw_tk1_v1_action_spell_receipt_frame;
    s.draw_spell_area_overlay = spell_area;
    s.draw_action_area_overlay = action_area;
    s.draw_movement_arrows = movement_arrows;
    s.draw_message_area = message_area;
    s.return_confirm_layout = confirm_layout;
    s.draw_dialog_backdrop = m11_draw_tk_dialog_backdrop;
    s.apply_dialog_choice_patch = m11_apply_tk_dialog_choice_patch;
    s.split_dialog_message = split_message;
    s.draw_dialog_choices = dialog_choices;
    s.authenticated_view_source = authenticated_view;
    s.draw_creature_damage_picture = creature_damage_picture;
    s.draw_damage_number = damage_number;
    s.draw_fullscreen_map = m11_draw_fullscreen_map;
    s.draw_inventory_panel = m11_draw_inventory_panel;
    s.publish_hall_admission = publish_hall_admission;
    s.hall_frame_admitted = hall_frame_admitted;
    s.clear_hall_frame_zones = clear_hall_frame_zones;
    s.amiga_palette = amiga_palette;
    s.screen_reader_update = no_screen_reader;
    return s;
}

// There is one table for all views. The frame works through a reference to it, not a copy, so an
// entry changed during a frame already counts for the calls still to come.
M11Tk1FrameHud g_hud = default_hud();

// ---------------------------------------------------------------------------
// Our own art for the modern presentation's action and spell areas: a dark
// bevelled plate (action area), a plate with six rune cells (spell area) and
// the highlight of the first cell. 0 is transparent.

constexpr int32_t kActionW = 87, kActionH = 45, kSpellW = 87, kSpellH = 25;

// Builds the plate at compile time, row by row, so W * H bytes are indexed as y * W + x, the
// layout that blit_nonzero reads.
template <int32_t W, int32_t H>
constexpr std::array<uint8_t, W * H> plate(uint8_t fill, uint8_t light, uint8_t dark) {
    std::array<uint8_t, W * H> a{};
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            uint8_t c = fill;
            if (y == 0 || x == 0) c = light;
            // The dark test comes after the light one and wins where the edges meet: the top right
            // and bottom left corners are dark, and only the top left keeps the light colour.
            if (y == H - 1 || x == W - 1) c = dark;
            a[(size_t)(y * W + x)] = c;
        }
    }
    return a;
}

constexpr std::array<uint8_t, kSpellW * kSpellH> spell_plate() {
    std::array<uint8_t, kSpellW * kSpellH> a = plate<kSpellW, kSpellH>(1, 7, 8);
    // Six rune cells of 13 pixels with a 1-pixel gap, on the upper row.
    for (int32_t cell = 0; cell < 6; ++cell) {
        // The cells start at x 3, 17, 31, 45, 59 and 73. The last one ends at 85, which leaves
        // column 86, the plate's dark right edge, intact.
        const int32_t x0 = 3 + cell * 14;
        for (int32_t y = 3; y < 13; ++y) {
            for (int32_t x = x0; x < x0 + 13; ++x) {
                const bool edge = y == 3 || y == 12 || x == x0 || x == x0 + 12;
                // The inside of a cell is 0, which blit_nonzero skips, so what was drawn before
                // shows through the holes.
                a[(size_t)(y * kSpellW + x)] = edge ? 8 : 0;
            }
        }
    }
    return a;
}

// The ring has the same bounds as the first cell of spell_plate, x 3 to 15 and y 3 to 12. If the
// cell's place or size changes there, these numbers must change too.
constexpr std::array<uint8_t, kSpellW * kSpellH> spell_highlight() {
    std::array<uint8_t, kSpellW * kSpellH> a{};
    for (int32_t y = 3; y < 13; ++y) {
        for (int32_t x = 3; x < 16; ++x) {
            if (y == 3 || y == 12 || x == 3 || x == 15) a[(size_t)(y * kSpellW + x)] = 11;
        }
    }
    return a;
}

constexpr auto m11_v2_action_area_base_pixels = plate<kActionW, kActionH>(1, 7, 8);
constexpr auto m11_v2_spell_area_base_pixels = spell_plate();
constexpr auto m11_v2_spell_area_highlight_pixels = spell_highlight();

void blit_nonzero(uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                  const uint8_t *pixels, int32_t w, int32_t h) {
    for (int32_t r = 0; r < h; ++r) {
        // The position is worked out in 64 bits, so adding the offset cannot overflow however far
        // outside the frame x and y lie. Rows and pixels outside the frame are dropped one by one.
        const int64_t py = (int64_t)y + r;
        if (py < 0 || py >= height) continue;
        for (int32_t c = 0; c < w; ++c) {
            const int64_t px = (int64_t)x + c;
            // The source is indexed with w as its row length, so pixels must hold w * h bytes even
            // when part of the plate is clipped.
            const uint8_t v = pixels[r * w + c];
            if (px < 0 || px >= width || v == 0) continue;
            fb[py * width + px] = v;
        }
    }
}

// A copy of a w x h source rectangle; `transparent` < 0 copies every pixel.
void blit_region(uint8_t *fb, int32_t width, int32_t height, int32_t x, int32_t y,
                 const M11Tk1EndgamePicture &src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                 int32_t transparent) {
    // A picture that was not found has no pixels and draws nothing, so callers need not test for
    // it.
    if (!src.pixels) return;
    for (int32_t r = 0; r < h; ++r) {
        // Source and target are both clipped. A rectangle larger than the picture copies the part
        // that exists and leaves the frame as it was elsewhere.
        const int64_t py = (int64_t)y + r, qy = (int64_t)sy + r;
        if (py < 0 || py >= height || qy < 0 || qy >= src.height) continue;
        for (int32_t c = 0; c < w; ++c) {
            const int64_t px = (int64_t)x + c, qx = (int64_t)sx + c;
            if (px < 0 || px >= width || qx < 0 || qx >= src.width) continue;
            const uint8_t v = src.pixels[qy * src.width + qx];
            if (transparent >= 0 && v == transparent) continue;
            fb[py * width + px] = v;
        }
    }
}

bool env_on(const char *name) {
    const char *v = std::getenv(name);
    // Unset, empty and exactly 0 mean off. Any other text turns the switch on, including 00 or no.
    return v && *v && std::strcmp(v, "0") != 0;
}

const char *facing_name(int32_t facing) {
    static const char *const kNames[4] = {"NORTH", "EAST", "SOUTH", "WEST"};
    return facing >= 0 && facing <= 3 ? kNames[facing] : "UNKNOWN";
}

const char *tr(const M11GameView *view, const char *message) {
    return m11_translate_for_state(view, message);
}

// Checks that the graphic loads with pixels at exactly this size; a picture of another size counts
// as absent.
bool graphic_has_size(M11GameView *view, int32_t graphic, int32_t w, int32_t h) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width == w && p->height == h;
}

const Tk1Champion *leader_of(const M11GameView *view) {
    const Tk1Party &party = view->world.party;
    // The leader index may lie outside the party when nobody leads. That and an empty slot both
    // give null, which callers must handle.
    if (party.leader < 0 || party.leader >= TK1_PARTY_SIZE) return nullptr;
    const Tk1Champion &c = party.champions[party.leader];
    return c.present ? &c : nullptr;
}

int32_t current_level(const M11GameView *view) {
    const Tk1DungeonHeader *header = view->world.dungeon_header;
    // A negative map number is read as map 0 before the unsigned comparison, where it would
    // otherwise turn into a huge index. A map past the header's count gives level 0.
    const uint32_t map = view->world.party.map < 0 ? 0u : (uint32_t)view->world.party.map;
    if (!header || !header->maps || map >= header->map_count) return 0;
    return header->maps[map].level;
}

// What the debug card and the bottom strip tell of the party's squares.
struct DebugFacts {
    M11ViewportCell here;
    M11ViewportCell ahead;
    int32_t food;
    int32_t water;
    char label[64];
    char prompt_title[M11_FRONT_PROMPT_TITLE_SIZE];
    char prompt_hint[M11_FRONT_PROMPT_HINT_SIZE];
};

// The debug facts are sampled before the viewport is drawn, and the bottom strip prints them after
// it, so its here and ahead lines belong to the same moment.
void gather_debug_facts(const M11GameView *view, DebugFacts &f) {
    f = DebugFacts{};
    m11_sample_viewport_cell(view, 0, 0, &f.here);
    m11_sample_viewport_cell(view, 1, 0, &f.ahead);
    m11_get_food_water_average(view->world.party.champions, &f.food, &f.water);
    m11_get_active_champion_label(view, f.label, sizeof f.label);
    // The prompt is built from the ahead cell, so that cell has to be sampled first.
    m11_format_front_cell_prompt(view, &f.ahead, f.prompt_title, f.prompt_hint);
}

void draw_debug_card(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    // The card leaves 8 pixels free on each side, so a 320 x 200 frame gets a card of 304 x 184.
    // It is drawn before the viewport, which then covers part of it.
    m11_fill_rect(fb, width, height, 8, 8, width - 16, height - 16, 12);
    m11_draw_rect(fb, width, height, 8, 8, width - 16, height - 16, 12);
    m11_fill_rect(fb, width, height, 12, 12, width - 24, 12, 0);
    m11_draw_text(fb, width, height, 18, 13, view->title[0] ? view->title : "TARKANETH",
                  &kM11TextStyleShadowed);
    char line[160];
    // This number is the map index plus one, so map 0 reads L1. The side text prints the level
    // from the dungeon header instead, and the two can differ.
    std::snprintf(line, sizeof line, "L%d %s %s%s", view->world.party.map + 1,
                  facing_name(view->world.party.direction), view->status_title,
                  view->resting ? " ZZZ" : "");
    m11_draw_text(fb, width, height, 140, 13, line, &kM11TextStylePlain);
    m11_draw_text(fb, width, height, 240, 13, "G GRAB P DROP R REST 1-6 RUNE C CAST",
                  &kM11TextStylePlain);
}

void draw_debug_side_texts(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    static const char *const kKinds[3] = {"BUILTIN", "CUSTOM", "DIRECT"};
    // A kind outside 0 to 2 falls back to the first word, so the table is not read past its end.
    const char *kind = view->kind >= 0 && view->kind <= 2 ? kKinds[view->kind] : kKinds[0];
    m11_draw_text(fb, width, height, 222, 34, "MENU", &kM11TextStylePlain);
    const Tk1Champion *leader = leader_of(view);
    char name[TK1_CHAMPION_NAME_SIZE + 1] = "LEADER";
    if (leader) m11_format_champion_name(leader->name, name, sizeof name);
    char line[96];
    std::snprintf(line, sizeof line, "%s %s", kind, name);
    m11_draw_text(fb, width, height, 250, 34, line, &kM11TextStylePlain);
    if (leader) {
        std::snprintf(line, sizeof line, "L%d HP%u ST%u", current_level(view), leader->health[0],
                      leader->stamina[0]);
    } else {
        // Without a leader there is no health or stamina to show, so the line holds the status
        // message, or READY when that is empty.
        std::snprintf(line, sizeof line, "%s", view->status_message[0] ? view->status_message : "READY");
    }
    m11_draw_text(fb, width, height, 222, 44, line, &kM11TextStylePlain);
}

void draw_debug_status_column(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    struct Box {
        int32_t x;
        uint8_t colour;
        const char *letter;
        int32_t letter_x;
    };
    // The first box changes colour with the party: 7 while there is a leader, 4 without one. The
    // other two have fixed colours.
    const Box boxes[3] = {{222, (uint8_t)(leader_of(view) ? 7 : 4), "I", 233},
                          {250, 11, "S", 261},
                          {278, 14, "L", 289}};
    for (const Box &b : boxes) {
        m11_fill_rect(fb, width, height, b.x, 56, 22, 10, 0);
        m11_draw_rect(fb, width, height, b.x, 56, 22, 10, b.colour);
        M11TextStyle style = kM11TextStylePlain;
        style.colour = b.colour;
        m11_draw_text(fb, width, height, b.letter_x, 58, b.letter, &style);
    }

    Tk1ViewLight light{};
    // If the light cannot be computed the meter gets 0 and reads DARK, not an old value.
    const int32_t amount = F0890b_ORCH_ComputeDungeonViewLight_Compat(&view->world, &light) ? light.total : 0;
    m11_draw_tk1_light_meter(fb, width, height, amount);

    // The panel's background and border go down first, because the map panel, the focus card and
    // the log lines are drawn over them.
    m11_fill_rect(fb, width, height, 218, 74, 86, 68, 0);
    m11_draw_rect(fb, width, height, 218, 74, 86, 68, 14);
    g_hud.draw_map_panel(view, fb, width, height);
    g_hud.draw_focus_card(view, fb, width, height);

    const M11MessageLog &log = view->message_log;
    // The stored count is brought into the range of the log before it limits the loop, so at most
    // four existing entries are read.
    const int32_t count = log.count < 0 ? 0 : log.count > M11_MESSAGE_LOG_ENTRIES ? M11_MESSAGE_LOG_ENTRIES : log.count;
    for (int32_t i = 0; i < 4 && i < count; ++i) {
        // The walk starts at the slot before head and goes backwards round the ring. The capacity
        // is added after the first remainder because that can be negative: with head 0 the first
        // step gives -1, which becomes the last slot.
        const int32_t index = ((log.head - 1 - i) % M11_MESSAGE_LOG_ENTRIES + M11_MESSAGE_LOG_ENTRIES) %
                              M11_MESSAGE_LOG_ENTRIES;
        const M11MessageLogEntry &entry = log.entries[index];
        // An empty entry is skipped but keeps its row, since the row comes from i and not from the
        // number of lines drawn.
        if (!entry.text[0]) continue;
        char text[M11_MESSAGE_LOG_TEXT_SIZE];
        // The precision keeps the read inside the entry even if its text fills the array without a
        // terminator.
        std::snprintf(text, sizeof text, "%.*s", (int)sizeof entry.text - 1, entry.text);
        const M11TextStyle line_style = {1, 1, entry.colour, 0, 0, 0};
        m11_draw_text(fb, width, height, 222, 108 + 8 * i, text, &line_style);
    }
}

void draw_debug_bottom_strip(M11GameView *view, const DebugFacts &f, uint8_t *fb, int32_t width,
                             int32_t height) {
    m11_fill_rect(fb, width, height, 12, 146, 296, 46, 0);
    char summary[96], line[160];
    m11_format_square_summary(&f.here, summary, sizeof summary);
    std::snprintf(line, sizeof line, "HERE  %s", summary);
    m11_draw_text(fb, width, height, 16, 149, line, &kM11TextStylePlain);
    char things[96];
    m11_format_square_things(f.here.first_thing, f.here.thing_count, things);
    m11_draw_text(fb, width, height, 122, 149, things, &kM11TextStylePlain);
    std::snprintf(line, sizeof line, "TICK %u", view->world.tick);
    m11_draw_text(fb, width, height, 240, 149, line, &kM11TextStylePlain);
    // The summary buffer is used again here, so the HERE line had to be drawn before this call.
    m11_format_square_summary(&f.ahead, summary, sizeof summary);
    std::snprintf(line, sizeof line, "AHEAD %s", summary);
    m11_draw_text(fb, width, height, 16, 157, line, &kM11TextStylePlain);
    std::snprintf(line, sizeof line, "%s F%03d W%03d", f.label, f.food, f.water);
    m11_draw_text(fb, width, height, 154, 157, line, &kM11TextStylePlain);
    m11_fill_rect(fb, width, height, 104, 165, 202, 14, 0);
    // The border's colour is taken from the square ahead, the same square the prompt inside the
    // box is about.
    m11_draw_rect(fb, width, height, 104, 165, 202, 14, m11_focus_color(&f.ahead));
    m11_draw_text(fb, width, height, 108, 168, f.prompt_title, &kM11TextStylePlain);
    m11_draw_text(fb, width, height, 197, 168, f.prompt_hint, &kM11TextStylePlain);
    g_hud.draw_feedback_strip(view, fb, width, height);
}

// False when the endgame screen took the frame.
// A blank-padded field of the champion record as text, trailing blanks cut.
void champion_field_text(const char *field, size_t size, char *out, size_t out_size) {
    size_t n = 0;
    // Copying stops at a zero byte, at the end of the field or when one byte is left for the
    // terminator, so a field that fills its whole size is handled too. The output size must be at
    // least 1. Only trailing blanks go: HAL followed by three blanks becomes HAL, while blanks
    // inside a name stay.
    while (n < size && n + 1 < out_size && field[n]) {
        out[n] = field[n];
        ++n;
    }
    while (n > 0 && out[n - 1] == ' ') --n;
    out[n] = '\0';
}

// Beside a champion's mirror on the end screen: its name with its title
// after it, and below them a line for each base skill past its first
// level, as the champion's inventory lists them. The origins are baselines
// of the title's 6 x 6 cells.
void draw_endgame_champion_texts(M11GameView *view, int32_t c, const Tk1Champion &champion, uint8_t *fb,
                                 int32_t width, int32_t height) {
    // The texts need the bound HUD font; without it the mirrors and portraits still appear, with
    // no names or skills.
    if (!m11_tk1_pc34_hud_font_is_source_bound(view)) return;
    const M11Font *font = &view->font;
    char name[TK1_CHAMPION_NAME_SIZE + 1], title[TK1_CHAMPION_TITLE_SIZE + 1];
    champion_field_text(champion.name, sizeof champion.name, name, sizeof name);
    champion_field_text(champion.title, sizeof champion.title, title, sizeof title);
    int32_t x = 0, y = 0;
    if (tk1_v1_endgame_champion_name_origin_pc34(c, &x, &y)) {
        // Subtracting 4 turns the baseline origin into the top row that the text drawer takes, so
        // a baseline at 100 starts the letters at 96.
        m11_draw_v1_m653_text_top(font, fb, width, height, x, y - 4, name, 15);
        if (title[0])
            m11_draw_v1_m653_text_top(font, fb, width, height, M11_GameView_EndgameTitleXForSourceText(name, title),
                                      y - 4, title, 15);
    }
    static const char *const kSkillNames[4] = {"FIGHTER", "NINJA", "PRIEST", "WIZARD"};
    int32_t line = 0;
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t level = champion.base_skill_level[k];
        if (level == 1) continue;
        // When the layout has no place for a line, the list ends there and the remaining skills
        // are not drawn.
        if (!tk1_v1_endgame_champion_skill_origin_pc34(c, line++, &x, &y)) break;
        char text[40];
        std::snprintf(text, sizeof text, "%s %s", tr(view, m11_tk1_v1_skill_level_name_pc34(level)),
                      tr(view, kSkillNames[k]));
        m11_draw_v1_m653_text_top(font, fb, width, height, x, y - 4, text, 13);
    }
}

// Returns true to let the dungeon frame go on and false when the frame must end here. The caller
// stops at once on false, so nothing later in the frame covers the end screen.
bool draw_endgame(M11GameView *view, bool chrome, uint8_t *fb, int32_t width, int32_t height) {
    const M11Endgame &e = view->endgame;
    Tk1EndgameScreenState state{};
    m11_tk1_endgame_screen_state(view, &state);
    Tk1EndgameDecision decision{};
    const bool decided =
        tk1_v1_endgame_presentation_decide_pc34(&state, &decision) && decision.decided;
    // The decision says when a press is taken; the closing pictures, once a
    // press started them, stay on screen while their countdown runs
    // instead of giving the screen back to the dungeon.
    const bool closing = state.active && e.phase >= 2;
    if (!decided && !closing) return true;
    // The end screen needs both the chrome mode and the loaded assets. Without either, the
    // ordinary frame continues even though the endgame is active.
    if (!chrome || !view->tk1_original_assets_loaded) return true;

    M11Tk1EndgamePictures pictures{};
    // When the pictures are not available the frame still ends here, showing what was drawn up to
    // this point.
    if (!g_hud.endgame_pictures(view, &pictures)) return false;
    // Phase 3 is one picture over the whole screen, so there is no clearing beforehand. It is
    // copied only at exactly 320 x 200 and with no transparent colour.
    if (e.phase == 3) {
        const M11Tk1EndgamePicture &full = pictures.full_screen;
        if (full.pixels && full.width == 320 && full.height == 200) {
            blit_region(fb, width, height, 0, 0, full, 0, 0, 320, 200, -1);
        }
        return false;
    }
    m11_fill_rect(fb, width, height, 0, 0, width, height, 12);
    if (e.phase == 0 || e.phase == 1) {
        // A mirror is drawn for each party place, filled or not. The portraits come in a second
        // loop so that they lie on top of the mirrors.
        for (int32_t c = 0; c < TK1_PARTY_SIZE; ++c) {
            Tk1EndgameRect r{};
            if (tk1_v1_endgame_champion_mirror_rect_pc34(c, &r)) {
                blit_region(fb, width, height, r.x, r.y, pictures.mirror, 0, 0, r.width, r.height, 10);
            }
        }
        const M11Tk1EndgamePicture &sheet = pictures.portraits;
        const Tk1Party &party = view->world.party;
        // The stored champion count is limited by the party size as well, which keeps the index
        // inside the array.
        for (int32_t c = 0; c < party.champion_count && c < TK1_PARTY_SIZE; ++c) {
            const Tk1Champion &champion = party.champions[c];
            if (!champion.present) continue;
            draw_endgame_champion_texts(view, c, champion, fb, width, height);
            if (!sheet.pixels) continue;
            // A champion's portrait number is the mirror it was taken from.
            const int32_t portrait = champion.identity;
            if (portrait < 0) continue;
            // The sheet holds eight portraits of 32 x 29 to a row. Number 13 is in column 5 of row
            // 1, so it starts at x 160, y 29. Rows repeat after four, so number 32 lands on the
            // same place as number 0.
            const int32_t sx = (portrait % 8) * 32, sy = ((portrait / 8) % 4) * 29;
            // The sheet must be eight portraits wide and reach the bottom of the chosen row; a
            // portrait in the fourth row, starting at y 87, needs a height of at least 116.
            if (sheet.width < 256 || sheet.height <= 86 || sheet.height < sy + 29) continue;
            Tk1EndgameRect r{};
            if (tk1_v1_endgame_champion_portrait_rect_pc34(c, &r)) {
                // Colour 12 is skipped, so the mirror drawn underneath shows around the portrait.
                blit_region(fb, width, height, r.x, r.y, sheet, sx, sy, 32, 29, 12);
            }
        }
    } else if (e.phase == 2) {
        Tk1EndgameRect r{};
        if (tk1_v1_endgame_the_end_rect_pc34(&r)) {
            blit_region(fb, width, height, r.x, r.y, pictures.the_end, 0, 0, r.width, r.height, -1);
        }
    }
    return false;
}

// The dialog's message without the title's backdrop: one line, or two when
// it is longer than 40 characters, broken at the last blank at or before
// position 40 (the blank dropped) or at 40 when there is none.
void split_plain_message(const char *message, char first[128], const char **rest) {
    const size_t n = std::strlen(message);
    *rest = nullptr;
    // A line break within the first 40 characters breaks the line there.
    const char *newline = std::strchr(message, '\n');
    // The result in rest points into message and is not a copy, so message must stay alive and
    // unchanged while rest is in use. It stays null when there is a single line.
    if (newline && newline - message <= 40) {
        std::snprintf(first, 128, "%.*s", (int)(newline - message), message);
        *rest = newline + 1;
        return;
    }
    if (n <= 40) {
        std::snprintf(first, 128, "%s", message);
        return;
    }
    size_t cut = 40;
    bool blank = false;
    // The countdown uses an unsigned index and tests it before decrementing, so it visits 40 down
    // to 0 without wrapping. A blank at 37 gives a first line of 37 characters and a rest that
    // starts at 38; with no blank the rest starts at 40 and loses nothing.
    for (size_t i = 40 + 1; i-- > 0;) {
        if (message[i] == ' ') {
            cut = i;
            blank = true;
            break;
        }
    }
    std::snprintf(first, 128, "%.*s", (int)cut, message);
    *rest = message + cut + (blank ? 1 : 0);
}

void draw_dialog(M11GameView *view, bool debug, bool chrome, uint8_t *fb, int32_t width,
                 int32_t height) {
    char message[M11_DIALOG_MESSAGE_SIZE];
    // The copy is bounded by the size of the source array, so a message without a terminator is
    // still read within its limits. Later steps use the copy.
    std::snprintf(message, sizeof message, "%.*s", (int)sizeof view->dialog_message - 1,
                  view->dialog_message);
    if (!view->dialog_overlay_open || !message[0]) return;
    // The count is limited to the label array before any loop uses it; a negative count is treated
    // as no choices.
    const int32_t choices = view->dialog_choice_count < 0 ? 0
                            : view->dialog_choice_count > M11_DIALOG_MAX_CHOICES
                                ? M11_DIALOG_MAX_CHOICES
                                : view->dialog_choice_count;
    char labels[M11_DIALOG_MAX_CHOICES][M11_DIALOG_CHOICE_SIZE];
    for (int32_t i = 0; i < M11_DIALOG_MAX_CHOICES; ++i) {
        std::snprintf(labels[i], sizeof labels[i], "%.*s", (int)sizeof view->dialog_choices[i] - 1,
                      view->dialog_choices[i]);
    }

    // The return question without unsaved progress has its own layout and leaves the function at
    // the end of this block. With unsaved progress it takes the ordinary path below.
    if (view->dialog_return_confirmation && !view->dialog_unsaved) {
        // Dimmed like the pause: every colour to the darkest light row.
        const size_t n = (size_t)width * (size_t)height;
        // The low four bits, the colour, are kept and the high bits replaced: 0x27 becomes 0x57.
        // The box and its texts are drawn afterwards and so are not dimmed.
        for (size_t i = 0; i < n; ++i) fb[i] = (uint8_t)(0x50 | (fb[i] & 15));
        M11Tk1ReturnConfirmLayout layout{};
        if (g_hud.return_confirm_layout(view, width, height, &layout)) {
            m11_fill_rect(fb, width, height, layout.box_x, layout.box_y, layout.box_w, layout.box_h, 0);
            m11_draw_rect(fb, width, height, layout.box_x, layout.box_y, layout.box_w, layout.box_h, 2);
            m11_draw_rect(fb, width, height, layout.box_x + 1, layout.box_y + 1, layout.box_w - 2,
                          layout.box_h - 2, 12);
            m11_draw_text(fb, width, height, layout.title_x, layout.title_y, layout.title,
                          &kM11TextStyleShadowed);
            for (int32_t i = 0; i < choices; ++i) {
                m11_draw_text_centered_in_rect(fb, width, height,
                                               layout.choices_x + i * layout.column_width,
                                               layout.choices_y, layout.column_width, labels[i],
                                               &kM11TextStylePlain);
            }
            if (debug) {
                m11_draw_text(fb, width, height, layout.box_x + 8, layout.box_y + 8, "TEXT PLAQUE",
                              &kM11TextStyleLarge);
            }
        }
        return;
    }

    const int32_t box_x = 30, box_y = 50, box_w = 260, box_h = 80;
    // The backdrop is tried only in chrome mode, and its result decides the text layout further
    // down: centred lines on the backdrop, or left-aligned lines without it.
    const bool backdrop = chrome && g_hud.draw_dialog_backdrop(view, fb, width, height) != 0;
    if (!backdrop && !view->dialog_return_confirmation) {
        m11_fill_rect(fb, width, height, box_x, box_y, box_w, box_h, 0);
        m11_draw_rect(fb, width, height, box_x, box_y, box_w, box_h, 11);
        m11_draw_rect(fb, width, height, 32, 52, 256, 76, 3);
    }
    if (debug) m11_draw_text(fb, width, height, box_x + 8, box_y + 8, "TEXT PLAQUE", &kM11TextStyleLarge);

    if (backdrop) {
        // The choice patch changes the backdrop itself, so it comes before the version text and
        // the message that lie on it.
        g_hud.apply_dialog_choice_patch(view, fb, width, height);
        int32_t vx = 0, vy = 0;
        if (tk1_v1_dialog_version_text_origin_pc34(&vx, &vy)) {
            const M11TextStyle version = {1, 1, 2, 0, 0, 12};
            m11_draw_text(fb, width, height, vx, vy, "V3.4", &version);
        }
        // The message zone is given by its centre (the view's middle, x 112)
        // and its half width (77): lines are centred on x 112 and broken to
        // fit the 154 pixels between x 35 and 189.
        Tk1V1Rect span{};
        if (tk1_v1_dialog_message_rect_pc34(choices, &span) && span.width > 0) {
            span.x -= span.width;
            span.width *= 2;
        } else {
            // The fallback spans the view's 224 pixels from its left edge, so its centre is x 112
            // as well and the message stays in the middle.
            span = Tk1V1Rect{0, 0, 224, 0};
        }
        char line1[128], line2[128];
        const int32_t lines = g_hud.split_dialog_message(message, span.width, line1, line2);
        // The height depends on both the number of choices and the number of lines, so the message
        // must be split before it can be placed.
        const int32_t y = choices < 2 ? tk1_v1_dialog_single_choice_message_text_y_pc34(lines)
                                      : tk1_v1_dialog_multi_choice_message_text_y_pc34(lines);
        // Two lines stand 10 pixels apart, about the one line's place: 8,
        // as the original spaced its smaller font, leaves the shadowed lines
        // touching.
        if (lines >= 1) {
            m11_draw_text_centered_in_rect(fb, width, height, span.x, lines >= 2 ? y - 1 : y, span.width, line1,
                                           &kM11TextStyleShadowed);
        }
        if (lines >= 2) {
            m11_draw_text_centered_in_rect(fb, width, height, span.x, y + 9, span.width, line2,
                                           &kM11TextStyleShadowed);
        }
    } else {
        const int32_t y = chrome && !debug ? 68 : 78;
        char first[128];
        const char *rest = nullptr;
        split_plain_message(message, first, &rest);
        m11_draw_text(fb, width, height, 42, y, first, &kM11TextStyleShadowed);
        if (rest) {
            // The rest on one line, inside the box (x 30-289).
            char second[128];
            std::snprintf(second, sizeof second, "%s", rest);
            for (char *c = second; *c; ++c)
                if (*c == '\n') *c = ' ';
            // The line starts at x 42, so a span of 244 ends by x 286, short of the box's right
            // edge.
            fit_line(second, 244);
            m11_draw_text(fb, width, height, 42, y + 14, second, &kM11TextStyleShadowed);
        }
    }

    if (debug || !chrome) {
        // The case without choices is taken first, which also keeps the division below from
        // dividing by zero.
        if (choices == 0) {
            m11_draw_text(fb, width, height, 80, 114, tr(view, "PRESS ANY KEY TO DISMISS"),
                          &kM11TextStylePlain);
        } else {
            // The box's 260 pixels are shared in whole pixels: three choices give columns of 86,
            // starting at x 30, 116 and 202.
            const int32_t column = 260 / choices;
            for (int32_t i = 0; i < choices; ++i) {
                m11_draw_text_centered_in_rect(fb, width, height, 30 + i * column, 112, column,
                                               labels[i], &kM11TextStylePlain);
            }
        }
    }
    if (backdrop) g_hud.draw_dialog_choices(view, fb, width, height);
}

void draw_game_over_or_resting(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    // A dead party takes precedence over rest, so the two boxes are not drawn together.
    if (view->party_wiped || view->world.party_dead) {
        m11_draw_game_over_box(view, fb, width, height);
    } else if (view->resting) {
        m11_fill_rect(fb, width, height, 100, 70, 120, 30, 0);
        m11_draw_rect(fb, width, height, 100, 70, 120, 30, 14);
        m11_draw_text(fb, width, height, 112, 78, tr(view, "RESTING..."), &kM11TextStyleShadowed);
        m11_draw_text(fb, width, height, 112, 88, tr(view, "R TO WAKE"), &kM11TextStylePlain);
    }
}

void draw_damage_flash(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    // The flash is left out while the authenticated viewport source is active, even if the timer
    // is still running.
    if (view->damage_flash_timer <= 0 || g_hud.authenticated_view_source(view)) return;
    // This frame is not the view's rectangle (x 12-207, rows 24-141); kept
    // as the original placed it.
    m11_fill_rect(fb, width, height, 12, 24, 196, 2, 9);
    m11_fill_rect(fb, width, height, 12, 140, 196, 2, 9);
    m11_fill_rect(fb, width, height, 12, 24, 2, 118, 9);
    m11_fill_rect(fb, width, height, 206, 24, 2, 118, 9);
}

void draw_creature_hit(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (view->creature_hit_timer <= 0) return;
    const Tk1V1LiveActionEffects &effects = view->live_action_effects;
    for (int32_t i = 0; i < TK1_LIVE_ACTION_EFFECT_SLOTS; ++i) {
        const Tk1V1LiveActionEffect &effect = effects.effects[i];
        // Only an effect of kind 1 that carries the same amount as the view's current hit is
        // accepted, so a running timer alone shows nothing.
        if (effect.kind != 1 || effect.value2 != view->creature_hit_amount) continue;
        Tk1V1ActionHudPresentation p{};
        if (!tk1_v1_live_action_effect_hud_presentation_pc34(&effect, &p) || p.ok != 1 || p.valid != 1) {
            continue;
        }
        // The picture's result is not looked at: the number is drawn even when the splash is
        // unavailable. The return after it stops at the first matching slot, so a frame shows one
        // hit.
        g_hud.draw_creature_damage_picture(view, fb, width, height, view->creature_hit_amount);
        char text[16];
        std::snprintf(text, sizeof text, "%d", view->creature_hit_amount);
        g_hud.draw_damage_number(view, fb, width, height, 104, 75, text);
        return;
    }
}

}  // namespace

// The pointer leads to the live table, not to a copy, so changes made through it last until they
// are overwritten or the table is reset.
M11Tk1FrameHud *m11_tk1_frame_hud(void) { return &g_hud; }

// The 1 says that the record was copied, not that something was captured; callers must look at its
// valid field. A null pointer is refused with 0.
int M11_GameView_GetTk1F0115FloorItemRuntimeCaptureReceipt(M11Tk1F0115FloorItemCapture *out) {
    if (!out) return 0;
    *out = s_floor_item_capture;
    return 1;
}

int M11_GameView_GetTk1F0115C15RuntimeCaptureReceipt(M11Tk1F0115C15Capture *out) {
    if (!out) return 0;
    *out = s_c15_capture;
    return 1;
}

int M11_GameView_GetTk1F0115C2900RuntimeCaptureReceipt(M11Tk1F0115C2900Capture *out) {
    if (!out) return 0;
    // Kept as the original copies it: 28 of the record's 32 bytes, so the
    // caller's last word (the height) is left as it was.
    static_assert(sizeof(M11Tk1F0115C2900Capture) == 32, "eight words");
    std::memcpy(out, &s_c2900_capture, 28);
    return 1;
}

// The defaults are assigned into the same object, so a pointer obtained earlier from
// m11_tk1_frame_hud stays usable and now shows the default entries.
void m11_tk1_frame_hud_reset(void) { g_hud = default_hud(); }

const char *m11_tk1_light_word(int32_t amount, uint8_t *colour) {
    uint8_t c = 0;
    const char *word = "DARK";
    // Each limit belongs to the brighter word: 49 is DARK, 50 and 119 are DIM, 120 and 199 are
    // LIT, and 200 is BRIGHT.
    if (amount >= 200) {
        word = "BRIGHT";
        c = 11;
    } else if (amount >= 120) {
        word = "LIT";
        c = 3;
    } else if (amount >= 50) {
        word = "DIM";
        c = 12;
    }
    // The colour is optional, so a caller that wants just the word may pass null.
    if (colour) *colour = c;
    return word;
}

void m11_draw_tk1_light_meter(uint8_t *fb, int32_t width, int32_t height, int32_t amount) {
    uint8_t colour = 0;
    const char *word = m11_tk1_light_word(amount, &colour);
    // The bar is limited to 0 to 100 while the word uses the full amount, so an amount of 150
    // reads LIT beside a full bar.
    const int32_t clamped = amount < 0 ? 0 : amount > 100 ? 100 : amount;
    m11_fill_rect(fb, width, height, 222, 67, 80, 5, 12);
    // The scale is 80 pixels for 100, rounded down: 37 gives 148 / 5 = 29 pixels.
    m11_fill_rect(fb, width, height, 222, 68, clamped * 4 / 5, 3, colour);
    M11TextStyle style = kM11TextStylePlain;
    style.colour = colour;
    m11_draw_text(fb, width, height, 222, 73, word, &style);
}

int m11_draw_tk1_frame(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    // Bad arguments give 0 and leave the buffer untouched. The buffer must hold width * height
    // bytes, with rows following each other without padding.
    if (!view || !fb || width < 1 || height < 1) return 0;
    const M11Tk1FrameHud &s = g_hud;
    // A closed gate gives a frame filled with colour 0 and still returns 1. It leaves before the
    // captures begin, so their records keep what an earlier frame stored.
    if (!s.handoff_gate(view)) {
        m11_fill_rect(fb, width, height, 0, 0, width, height, 0);
        return 1;
    }
    const bool debug = view->debug_hud != 0;
    const bool chrome = m11_v1_chrome_mode_enabled(view) != 0;
    const bool slice = env_on("GLIMMERAK_V2_VERTICAL_SLICE");

    // The routes are opened before capture_begin, and both before the viewport is drawn, because
    // capture_receipts later accepts draws only for the view and tick armed here.
    m11_tk1_runtime_capture_routes_open(view);
    s.capture_begin(view);
    // The facts are filled and read in debug mode only; outside it they stay uninitialised and
    // must not be used.
    DebugFacts facts;
    if (debug) {
        gather_debug_facts(view, facts);
        draw_debug_card(view, fb, width, height);
    }
    // The band from row 33 to row 168 is cleared first, so no pixel of the last frame or of the
    // debug card shows where the viewport leaves one unpainted.
    m11_fill_rect(fb, width, height, 0, 33, 224, 136, 0);
    s.draw_viewport(view, fb, width, height);
    s.capture_receipts(view, fb, width, height);
    if (debug) s.draw_ui_frame_assets(view, fb, width, height);

    if (debug) {
        m11_fill_rect(fb, width, height, 214, 24, 94, 120, 0);
    } else {
        m11_fill_rect(fb, width, height, 224, 33, 87, 136, 0);
    }
    if (slice || view->presentation_mode == 3) {
        // The order matters: the spell plate lies over part of the action plate, and the highlight
        // must come after the spell plate to mark its first cell.
        blit_nonzero(fb, width, height, 224, 45, m11_v2_action_area_base_pixels.data(), kActionW, kActionH);
        blit_nonzero(fb, width, height, 233, 50, m11_v2_spell_area_base_pixels.data(), kSpellW, kSpellH);
        blit_nonzero(fb, width, height, 233, 50, m11_v2_spell_area_highlight_pixels.data(), kSpellW, kSpellH);
    } else if (!debug) {
        const bool present = view->tk1_original_assets_loaded &&
                             graphic_has_size(view, 10, kActionW, kActionH) &&
                             graphic_has_size(view, 9, kSpellW, kSpellH);
        // When either picture is missing or has another size, the whole 87 x 80 block is set to
        // colour 0 so that it does not keep old pixels.
        if (!present) m11_fill_rect(fb, width, height, 233, 42, 87, 80, 0);
    }

    if (debug) draw_debug_side_texts(view, fb, width, height);
    s.draw_leader_hand_name(view, fb, width, height);
    if (debug) draw_debug_status_column(view, fb, width, height);

    if (debug) {
        draw_debug_bottom_strip(view, facts, fb, width, height);
        if (!chrome) s.draw_control_strip(view, fb, width, height);
    } else if (!chrome) {
        // Without the debug strip or chrome nothing has cleared the band below the view yet, so it
        // is done here, before the later texts are drawn.
        m11_fill_rect(fb, width, height, 12, 169, 296, 23, 0);
    }

    s.draw_party_panel(view, fb, width, height);
    // The champion icons are left out when a receipt is required for the top row.
    if (!s.top_row_receipt_required(view)) s.draw_champion_icons(view, fb, width, height);

    // Ending here skips everything below, including the palette, the publishing of the capture and
    // the screen reader update. The separate return value lets the caller tell this frame from a
    // complete one.
    if (!draw_endgame(view, chrome, fb, width, height)) return M11_FRAME_ENDED_EARLY;

    const int action_spell = s.draw_action_spell_frame(view, fb, width, height);
    // The result has three cases: 0 means that the areas were not drawn and the plain overlays do
    // it, a negative value reports missing proof, and a positive value needs nothing more.
    if (action_spell == 0) {
        s.draw_spell_area_overlay(view, fb, width, height);
        s.draw_action_area_overlay(view, fb, width, height);
    } else if (action_spell < 0) {
        // The areas took part without their proof: this frame is not captured.
        m11_tk1_runtime_capture_route_evidence(view, M11_CAPTURE_ROUTE_ACTION_SPELL, 0, 0, 0, 0);
    }
    s.draw_movement_arrows(view, fb, width, height);
    s.draw_message_area(view, fb, width, height);
    // The dialog comes after the arrows and the message area because it covers them, and its
    // dimming affects only pixels that are already there.
    draw_dialog(view, debug, chrome, fb, width, height);
    draw_game_over_or_resting(view, fb, width, height);
    draw_damage_flash(view, fb, width, height);
    draw_creature_hit(view, fb, width, height);

    if (view->map_overlay_open && !m11_tk1_v1_blocks_host_map_overlay(view)) {
        s.draw_fullscreen_map(view, fb, width, height);
    }
    const bool hall = view->hall_candidate_ordinal >= 0;
    if (view->inventory_open) {
        // A candidate's panel published for this frame is drawn only while
        // its admission holds; without one (no candidate, or its pictures
        // not there) the panel drawer's own checks decide.
        const bool published = s.publish_hall_admission(view) != 0;
        // Because of the short circuit, admission is checked only after a successful publish. An
        // admission that was published but no longer holds clears the zones in place of drawing
        // the panel.
        if (!published || s.hall_frame_admitted(view, fb, width, height)) {
            s.draw_inventory_panel(view, fb, width, height);
        } else {
            s.clear_hall_frame_zones(view, fb, width, height);
        }
    }
    const M11AssetLoader &loader = view->asset_loader;
    const Tk1DungeonHeader *header = view->world.dungeon_header;
    // The palette step runs only for a started tk1 game whose loaded assets are legacy big-endian
    // data and whose dungeon has maps. It comes after all drawing because it works on the finished
    // pixels, panels included.
    if (view->started && std::strcmp(view->game_id, "tk1") == 0 && view->tk1_original_assets_loaded &&
        loader.legacy && loader.legacy_big_endian && header && header->maps && header->map_count > 0) {
        s.amiga_palette(view, fb, width, height, m11_compute_dungeon_palette_index(view),
                        view->inventory_open || hall ? 1 : 0);
    }
    // Publishing follows the palette step, so the capture receives the buffer in its final state.
    // Its result does not change the frame's return value.
    s.capture_publish(view, fb, width, height);
    s.screen_reader_update(view, width, height);
    return 1;
}
