/*
 * Paints small status panels, chips and guide lines into an 8-bit indexed framebuffer and makes
 * the words and colour indices they show. A sampled viewport cell is first ranked into a colour or
 * word by m11_focus_color, m11_focus_word or the chip helpers, and the drawing functions then
 * place it at fixed pixel positions. The feedback strip takes its text from the emissions of the
 * last tick, and falls back to the status message when they yield none. Null or unsampled cells
 * are accepted by the ranking functions and read as VOID. The two viewport debug functions draw
 * only while the view's debug_hud is set.
 */
#include "gameview/compositor/debug_panels_m11.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/movement_arrows_m11.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/world/tk1_tick_records.h"
#include "gameview/compositor/view_blits_m11.h"
#include "gameview/viewport_cell_m11.h"

namespace {

// Callers test this before reading other fields, so a null cell and one that was never sampled
// take the same path.
bool valid(const M11ViewportCell *cell) { return cell && cell->sampled; }
int32_t contacts(const M11ViewportCell &c) { return c.summary.creature_groups; }
bool dangers(const M11ViewportCell &c) { return c.summary.projectiles > 0 || c.summary.explosions > 0; }
bool interactions(const M11ViewportCell &c) {
    return c.summary.floor_items > 0 || c.summary.sensors > 0 || c.summary.text_strings > 0;
}
bool open_square(const M11ViewportCell &c) { return TK1_V1_Viewport_SquareIsOpenPc34Compat(c.square_byte) != 0; }

const M11TextStyle kPanelText = {1, 1, 15, 0, 0, 0};

// Both ends are included, hence the + 1: x0 239 to x1 270 paints 32 pixels. vline counts its rows
// the same way.
void hline(uint8_t *fb, int32_t w, int32_t h, int32_t x0, int32_t x1, int32_t y, uint8_t c) {
    m11_fill_rect(fb, w, h, x0, y, x1 - x0 + 1, 1, c);
}
void vline(uint8_t *fb, int32_t w, int32_t h, int32_t x, int32_t y0, int32_t y1, uint8_t c) {
    m11_fill_rect(fb, w, h, x, y0, 1, y1 - y0 + 1, c);
}

// Our own frame picture for the modern presentations: a two-pixel bevel
// around the view with darker corners; 0 is transparent.
struct FramePicture {
    uint8_t pixels[224 * 136];
};
FramePicture make_frame_picture() {
    FramePicture f{};
    for (int32_t y = 0; y < 136; ++y) {
        for (int32_t x = 0; x < 224; ++x) {
            // The distance to the nearest border, 0 on the outermost pixel. Distances 0, 1 and 2
            // are painted 7, 15, 7 from the outside in, and everything deeper stays 0 from the
            // zeroed struct.
            const int32_t edge = std::min(std::min(x, 223 - x), std::min(y, 135 - y));
            if (edge > 2) continue;
            // True only within 12 pixels of both a vertical and a horizontal border, so the
            // straight runs between corners keep the lighter colours.
            const bool corner = (x < 12 || x > 211) && (y < 12 || y > 123);
            f.pixels[y * 224 + x] = corner ? 8 : edge == 1 ? 15 : 7;
        }
    }
    return f;
}

// Unset, empty and exactly "0" mean off. Any other text turns it on, even "false". The environment
// is read again on each call.
bool env_slice() {
    const char *v = std::getenv("GLIMMERAK_V2_VERTICAL_SLICE");
    return v && *v && std::strcmp(v, "0") != 0;
}

int32_t arg(const Tk1TickEmission &e, int i) { return (int32_t)e.args[i]; }

// A party-moved emission is reported for turns as well as steps here, so the upper-case status
// title decides which of the two it was.
bool last_action_turns(const M11GameView *view) { return std::strstr(view->status_title, "TURN") != nullptr; }

const char *facing_word(int32_t facing) {
    static const char *const kNames[4] = {"NORTH", "EAST", "SOUTH", "WEST"};
    return facing >= 0 && facing <= 3 ? kNames[facing] : "UNKNOWN";
}

// Ranks a cell in the same order and with the same numbers as m11_focus_color. A change to one
// ranking has to be repeated in the other, or a chip and the focus card will disagree about the
// same square.
uint8_t chip_border(const M11ViewportCell *cell) {
    static const uint8_t kByKind[6] = {7, 7, 10, 10, 7, 10};
    if (!valid(cell)) return 12;
    if (cell->summary.creature_groups > 0 || dangers(*cell)) return 9;
    if (cell->element == 4 && !open_square(*cell)) return 11;
    if (cell->summary.floor_items > 0 || cell->summary.sensors > 0 || cell->summary.text_strings > 0) return 4;
    return cell->element >= 0 && cell->element <= 5 ? kByKind[cell->element] : 7;
}
// An unsampled cell gets 12 here and 12 from chip_border, so its chip is one flat block. A sampled
// closed square also fills with 12 but keeps its own border colour.
uint8_t chip_fill(const M11ViewportCell *cell) { return valid(cell) && open_square(*cell) ? 0 : 12; }

}  // namespace

// The first match wins, so order is the rule: a closed door with a creature group in its square
// gives 9, not 11, and a floor item on a pit gives 4, not the pit's 10. The table is read only for
// elements 0 to 5; other values give 7.
uint8_t m11_focus_color(const M11ViewportCell *cell) {
    static const uint8_t kByKind[6] = {7, 7, 10, 10, 7, 10};
    if (!valid(cell)) return 12;
    if (contacts(*cell) > 0 || dangers(*cell)) return 9;
    if (cell->element == 4 && !open_square(*cell)) return 11;
    if (interactions(*cell)) return 4;
    return cell->element >= 0 && cell->element <= 5 ? kByKind[cell->element] : 7;
}

// Ranks hazards before interactions, unlike m11_focus_color. A pit (element 2) holding a floor
// item is therefore worded HAZARD while its colour is the interaction colour 4. A door also
// settles its word before items or sensors are looked at.
const char *m11_focus_word(const M11ViewportCell *cell) {
    if (!valid(cell)) return "VOID";
    if (contacts(*cell) > 0) return "CONTACT";
    if (dangers(*cell)) return "DANGER";
    if (cell->element == 2 || cell->element == 3 || cell->element == 5) return "HAZARD";
    if (cell->element == 4) return open_square(*cell) ? "ENTRY" : "BARRIER";
    if (interactions(*cell)) return "INTERACT";
    return open_square(*cell) ? "CLEAR" : "STONE";
}

void m11_draw_ui_frame_assets(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !fb || width < 1 || height < 1) return;
    const int32_t kind = view->kind, mode = view->presentation_mode;
    // The environment switch overrides everything and selects the generated frame. Without it,
    // M11_GAME_KIND_RQZ and mode 0 are classic in any case, and kinds 0 to 2 are classic in each
    // mode but 3.
    const bool classic = !env_slice() && (kind == M11_GAME_KIND_RQZ || mode == 0 || (kind >= 0 && kind <= 2 && mode != 3));
    if (classic) {
        // The classic branch has no substitute picture: without the loaded assets the framebuffer
        // is left as it was.
        if (!view->tk1_original_assets_loaded) return;
        struct Piece {
            int32_t graphic, y, h;
        };
        for (const Piece &p : {Piece{79, 24, 14}, Piece{78, 142, 6}}) {
            const M11Picture *picture = M11_AssetLoader_Load(&view->asset_loader, p.graphic);
            // A picture that fails to load or is empty skips just its own piece; the other one is
            // still drawn.
            if (!picture || !picture->valid || !picture->pixels || !picture->width || !picture->height) continue;
            m11_blit_scaled_palette_map_region(picture, 0, 0, picture->width, picture->height, fb, width, height, 12,
                                               p.y, 196, p.h, -1, nullptr);
        }
        return;
    }
    // Built once, on the first call that gets here, and then shared by later calls.
    static const FramePicture m11_v2_viewport_frame_base_pixels = make_frame_picture();
    for (int32_t y = 0; y < 136; ++y) {
        // The frame starts at row 16. Rows past the bottom end the loop and columns past the right
        // edge are cut, while the row stride stays the full framebuffer width.
        if (16 + y >= height) break;
        for (int32_t x = 0; x < 224 && x < width; ++x) {
            const uint8_t c = m11_v2_viewport_frame_base_pixels.pixels[y * 224 + x];
            if (c) fb[(size_t)(16 + y) * width + x] = c;
        }
    }
}

// Shows the five by five squares around the party, one cell every 11 pixels, with the party's own
// square at 250, 100. Squares off the map are painted 0, and squares on it that are not explored
// are painted 14.
void m11_draw_map_panel(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    static const uint8_t kCellColours[8] = {12, 2, 3, 11, 9, 4, 10, 0};
    if (!view || !view->started || !fb) return;
    const Tk1Party &party = view->world.party;
    const Tk1DungeonHeader *header = view->world.dungeon_header;
    // Settled before the loops because maps and map_squares are indexed by party.map inside them.
    // If it fails, the grid is still drawn, with each cell 0.
    const bool map_ok = header && header->maps && header->map_squares && party.map >= 0 &&
                        party.map < (int32_t)header->map_count;
    for (int32_t dy = -2; dy <= 2; ++dy) {
        for (int32_t dx = -2; dx <= 2; ++dx) {
            const int32_t x = party.x + dx, y = party.y + dy;
            uint8_t colour = 0;
            if (map_ok) {
                const Tk1MapDescriptor &map = header->maps[party.map];
                const Tk1MapSquares &squares = header->map_squares[party.map];
                // Squares are stored column by column, so the index is x * height + y: with height
                // 10, square 2, 3 is byte 23. The size test also covers a byte array shorter than
                // the map's dimensions say.
                if (x >= 0 && y >= 0 && x < map.width && y < map.height && squares.bytes &&
                    x * map.height + y < squares.size) {
                    // One 32-bit word per column, one bit per row. The limits on x and y come
                    // first so that neither the array index nor the shift can go past 31; squares
                    // beyond that count as unexplored.
                    const bool explored = x < 32 && y < 32 && ((view->explored[x] >> y) & 1u);
                    // The top three bits of a square byte hold its element, which gives 0 to 7 and
                    // so always fits the eight colours. Byte 0x60 gives 3 and colour 11.
                    colour = explored ? kCellColours[squares.bytes[x * map.height + y] >> 5] : 14;
                }
            }
            const int32_t cx = 250 + 11 * dx, cy = 100 + 11 * dy;
            m11_fill_rect(fb, width, height, cx, cy, 10, 10, colour);
            m11_draw_rect(fb, width, height, cx, cy, 10, 10, 0);
        }
    }
    // Drawn after the grid, which would otherwise cover it. The 6-pixel marker sits 2 pixels
    // inside the 10-pixel centre cell.
    m11_fill_rect(fb, width, height, 252, 102, 6, 6, 7);
    m11_draw_party_arrow(fb, width, height, 252, 102, 6, party.direction, 0);
    // Frames the inner three by three squares: the cell at dx -1 starts at 239 and the one at dx 1
    // ends at 261 + 9 = 270. Rows 89 and 120 follow in the same way from dy.
    hline(fb, width, height, 239, 270, 89, 11);
    hline(fb, width, height, 239, 270, 120, 11);
    vline(fb, width, height, 239, 89, 120, 11);
    vline(fb, width, height, 270, 89, 120, 11);
}

void m11_draw_focus_card(uint8_t *fb, int32_t width, int32_t height, const M11GameView *view,
                         const M11ViewportCell *cell) {
    if (!fb) return;
    const uint8_t colour = m11_focus_color(cell);
    m11_fill_rect(fb, width, height, 218, 106, 86, 34, 0);
    m11_draw_rect(fb, width, height, 218, 106, 86, 34, colour);
    m11_fill_rect(fb, width, height, 222, 110, 26, 8, colour);
    m11_draw_text(fb, width, height, 224, 111, m11_focus_word(cell), &kPanelText);
    // The border and the focus word need only the cell; the two readout lines need a view and are
    // left out without one.
    if (!view) return;
    char line[64];
    // The precision of 63 leaves room for the terminator in the 64-byte line.
    std::snprintf(line, sizeof line, "%.63s", view->readout_heading);
    m11_draw_text(fb, width, height, 222, 121, line, &kPanelText);
    std::snprintf(line, sizeof line, "%.63s", view->readout_detail);
    m11_draw_text(fb, width, height, 222, 129, line, &kPanelText);
}

// Words the square by its first thing alone, while count is printed as given. References 0xFFFE
// and 0xFFFF, and counts below 1, read as an empty floor. The caller's buffer must hold 96 bytes.
void m11_format_square_things(uint16_t first_thing, int32_t count, char text[96]) {
    if (!text) return;
    if (first_thing >= 0xFFFE || count <= 0) {
        std::snprintf(text, 96, "QUIET FLOOR");
        return;
    }
    // Bits 10 to 13 hold the type. For 0x1000 the shift gives 4, so a count of 2 becomes "2
    // CREATURE CONTACTS". Types not listed, 0 among them, are worded as floor items.
    switch ((first_thing >> 10) & 15) {
    case 1: std::snprintf(text, 96, "TELEPORT FIELD"); break;
    case 2: std::snprintf(text, 96, "TEXT PLAQUE"); break;
    case 3: std::snprintf(text, 96, "TRIGGER TILE"); break;
    case 4: std::snprintf(text, 96, "%d CREATURE %s", count, count == 1 ? "CONTACT" : "CONTACTS"); break;
    case 14:
    case 15: std::snprintf(text, 96, "%d LIVE EFFECT %s", count, count == 1 ? "AHEAD" : "STACKED"); break;
    default: std::snprintf(text, 96, "%d FLOOR %s", count, count == 1 ? "ITEM" : "ITEMS"); break;
    }
}

uint8_t m11_feedback_color(const M11GameView *view, const M11ViewportCell *focus) {
    if (!view) return m11_focus_color(focus);
    const Tk1TickResult &r = view->last_tick_result;
    // The count is clamped before it is used as a loop limit, so a negative or oversized value
    // cannot lead past the emissions array.
    const int32_t n = std::min(std::max(r.emission_count, 0), kTk1TickMaxEmissions);
    bool hit = false, door = false, sound = false, moved = false;
    for (int32_t i = 0; i < n; ++i) {
        const Tk1TickEmission &e = r.emissions[i];
        hit = hit || tk1_emission_blow_damage(e) > 0;
        door = door || e.kind == TK1_EMIT_DOOR_STATE;
        sound = sound || e.kind == TK1_EMIT_SOUND;
        moved = moved || e.kind == TK1_EMIT_PARTY_MOVED;
    }
    // The flags are gathered over the whole list first, so a late hit still outranks an early
    // sound. The status message counts only when none of the four was seen, and the focus colour
    // only after that.
    if (hit) return 9;
    if (door) return 11;
    if (sound) return 10;
    if (moved) return last_action_turns(view) ? 11 : 4;
    if (std::strstr(view->status_message, "BLOCKED")) return 11;
    return m11_focus_color(focus);
}

// Joins one short piece per reportable emission with " | ", in emission order, for example "HIT 7
// | STEP 4:9". The colour is chosen separately by m11_feedback_color, so it can reflect an
// emission whose text was cut off.
void m11_draw_feedback_strip(uint8_t *fb, int32_t width, int32_t height, const M11GameView *view,
                             const M11ViewportCell *cell) {
    if (!fb || !view) return;
    const uint8_t colour = m11_feedback_color(view, cell);
    char text[96] = "";
    size_t used = 0;
    const Tk1TickResult &r = view->last_tick_result;
    const int32_t n = std::min(std::max(r.emission_count, 0), kTk1TickMaxEmissions);
    for (int32_t i = 0; i < n; ++i) {
        const Tk1TickEmission &e = r.emissions[i];
        char piece[48] = "";
        switch (e.kind) {
        case TK1_EMIT_ATTACK_OUTCOME:
            // A blow that did no damage leaves the piece empty, and the test after the switch then
            // skips it without a separator.
            if (tk1_emission_blow_damage(e) > 0)
                std::snprintf(piece, sizeof piece, "HIT %d", tk1_emission_blow_damage(e));
            break;
        case TK1_EMIT_SOUND: std::snprintf(piece, sizeof piece, "FX %d", arg(e, 0)); break;
        case TK1_EMIT_CREATURE_KILLED: std::snprintf(piece, sizeof piece, "KILL"); break;
        case TK1_EMIT_DOOR_STATE: std::snprintf(piece, sizeof piece, "DOOR %d:%d", arg(e, 0), arg(e, 1)); break;
        case TK1_EMIT_PARTY_MOVED:
            if (last_action_turns(view)) {
                std::snprintf(piece, sizeof piece, "TURN %s", facing_word(view->world.party.direction));
            } else {
                std::snprintf(piece, sizeof piece, "STEP %d:%d", view->world.party.x, view->world.party.y);
            }
            break;
        // The argument counts champions from 0 and the text from 1, so 0 is shown as "DOWN 1".
        case TK1_EMIT_CHAMPION_DIED: std::snprintf(piece, sizeof piece, "DOWN %d", arg(e, 0) + 1); break;
        default: break;
        }
        if (!piece[0]) continue;
        const int w = std::snprintf(text + used, sizeof text - used, "%s%s", used ? " | " : "", piece);
        // snprintf returns the length it wanted to write, so a value that reaches the remaining
        // room means the text was cut. The cut text is kept, and used is set to 95 so that the
        // fallback below does not replace it.
        if (w < 0 || (size_t)w >= sizeof text - used) {
            used = sizeof text - 1;
            break;
        }
        used += (size_t)w;
    }
    if (used == 0) std::snprintf(text, sizeof text, "%s", view->status_message[0] ? view->status_message : "READY");
    m11_fill_rect(fb, width, height, 24, 130, 172, 10, 0);
    m11_draw_rect(fb, width, height, 24, 130, 172, 10, colour);
    m11_fill_rect(fb, width, height, 26, 132, 6, 6, colour);
    m11_draw_text(fb, width, height, 36, 131, text, &kPanelText);
}

void m11_draw_control_strip(uint8_t *fb, int32_t width, int32_t height, const M11ViewportCell *cell,
                            const M11GameView *view) {
    if (!fb) return;
    const uint8_t colour = m11_focus_color(cell);
    m11_fill_rect(fb, width, height, 14, 165, 88, 14, 0);
    m11_draw_rect(fb, width, height, 14, 165, 88, 14, colour);
    struct Button {
        int32_t x, direction, word, bit;
    };
    const Button buttons[4] = {{18, 3, 11, 0x20}, {35, 0, 4, 0x04}, {52, 1, 11, 0x08}, {69, 2, 4, 0x10}};
    // Buttons light up only while the countdown runs; without a view no flag is set and the strip
    // is drawn at rest.
    const int32_t flags = view && view->movement_arrow_countdown > 0 ? view->movement_arrow_mask : 0;
    for (const Button &b : buttons) {
        // A lit button carries 12 in the high byte of its word and keeps the low byte: 12 * 256 +
        // 11 is 3083 for the first one.
        const int32_t word = (flags & b.bit) ? 12 * 256 + b.word : b.word;
        m11_draw_control_button(fb, width, height, b.x, 167, 15, "", b.direction, (uint16_t)word);
    }
    m11_fill_rect(fb, width, height, 86, 167, 12, 10, 0);
    m11_draw_rect(fb, width, height, 86, 167, 12, 10, colour);
    m11_fill_rect(fb, width, height, 90, 170, 4, 4, 11);
}

// Writes a label such as "F DOOR" and returns its length, at most 15; label must hold 16 bytes.
// Creatures come first, then the element, so a floor item on a pit still reads PIT. A null label
// returns 0, and a null text prints as "?".
int32_t m11_format_lane_label(const M11ViewportCell *cell, const char *text, char label[16]) {
    if (!label) return 0;
    const char *t = text ? text : "?";
    const char *word = "WALL";
    int n = 0;
    if (!valid(cell)) {
        word = "VOID";
    } else if (cell->summary.creature_groups > 0) {
        // The creatures of the listed groups, or, when they count none, the
        // square's count of groups.
        const int32_t groups = std::min(std::max(cell->group_count, 1), 4);
        int32_t creatures = 0;
        for (int32_t g = 0; g < groups; ++g) creatures += cell->group_creature_count[g];
        n = creatures >= 1 ? std::snprintf(label, 16, "%s %dC", t, creatures)
                           : std::snprintf(label, 16, "%s %dG", t, cell->summary.creature_groups);
        return n < 0 ? 0 : std::min(n, 15);
    } else if (cell->element == 2) {
        word = "PIT";
    } else if (cell->element == 3) {
        word = "STEP";
    } else if (cell->element == 4) {
        word = "DOOR";
    } else if (cell->element == 5) {
        word = "TELE";
    } else if (cell->summary.floor_items > 0) {
        word = "ITEM";
    } else if (dangers(*cell)) {
        word = "MARK";
    } else {
        word = open_square(*cell) ? "OPEN" : "WALL";
    }
    n = std::snprintf(label, 16, "%s %s", t, word);
    // snprintf reports the uncut length, so the result is limited to what the 16-byte label can
    // hold.
    return n < 0 ? 0 : std::min(n, 15);
}

// Formatting and drawing are independent: formatted may be null to draw only, and fb may be null
// to format only. The label text is used for formatted and is not painted on the chip.
void m11_draw_lane_chip(uint8_t *fb, int32_t width, int32_t height, int32_t x, const M11ViewportCell *cell,
                        const char *label, char formatted[16]) {
    if (formatted) m11_format_lane_label(cell, label, formatted);
    if (!fb) return;
    const uint8_t border = chip_border(cell);
    m11_fill_rect(fb, width, height, x, 39, 42, 11, chip_fill(cell));
    m11_draw_rect(fb, width, height, x, 39, 42, 11, border);
    if (valid(cell)) m11_fill_rect(fb, width, height, x + 2, 41, 4, 7, border);
}

void m11_draw_depth_chip(uint8_t *fb, int32_t width, int32_t height, int32_t x, const M11ViewportCell *cell,
                         int32_t depth_index, char label[16]) {
    if (label) {
        // The index is held to 0 to 2, so the label starts with 1, 2 or 3.
        const char text[2] = {(char)('1' + (depth_index < 0 ? 0 : depth_index > 2 ? 2 : depth_index)), '\0'};
        m11_format_lane_label(cell, text, label);
    }
    if (!fb) return;
    const uint8_t border = chip_border(cell);
    m11_fill_rect(fb, width, height, x, 145, 34, 10, chip_fill(cell));
    m11_draw_rect(fb, width, height, x, 145, 34, 10, border);
    if (valid(cell)) m11_fill_rect(fb, width, height, x + 2, 147, 30, 2, border);
}

void m11_draw_viewport_debug_guides(const M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    if (!view || !view->debug_hud || !fb) return;
    hline(fb, width, height, 0, 225, 31, 11);
    hline(fb, width, height, 0, 225, 170, 11);
    vline(fb, width, height, 225, 31, 170, 11);
    // These four lines run along the edge of the 224 by 136 view, rows 33 to 168.
    hline(fb, width, height, 0, 223, 33, 4);
    hline(fb, width, height, 0, 223, 168, 4);
    vline(fb, width, height, 0, 33, 168, 4);
    vline(fb, width, height, 223, 33, 168, 4);
}

// The first index of cells is the depth, nearest first, and the second is the lane, with 1 in the
// centre. Lane chips show the nearest row, and depth chips follow the centre lane away from the
// party.
void m11_draw_viewport_debug_overlays(const M11GameView *view, const M11ViewportCell cells[3][3], uint8_t *fb,
                                      int32_t width, int32_t height) {
    if (!view || !view->debug_hud || !cells || !fb) return;
    const int32_t lane_x[3] = {26, 77, 128};
    const char *const lane_text[3] = {"L", "F", "R"};
    for (int32_t lane = 0; lane < 3; ++lane) {
        char label[16];
        m11_format_lane_label(&cells[0][lane], lane_text[lane], label);
        m11_draw_lane_chip(fb, width, height, lane_x[lane], &cells[0][lane], label);
    }
    const int32_t depth_x[3] = {40, 88, 136};
    for (int32_t depth = 0; depth < 3; ++depth) m11_draw_depth_chip(fb, width, height, depth_x[depth], &cells[depth][1], depth);
    const M11ViewportCell &front = cells[0][1];
    // The corner brackets and the centre dot mark the square straight ahead and are dropped if it
    // was not sampled. The feedback lines below are drawn regardless, since m11_feedback_color
    // accepts such a cell.
    if (valid(&front)) {
        const uint8_t c = m11_focus_color(&front);
        hline(fb, width, height, 42, 52, 61, c);
        vline(fb, width, height, 42, 61, 71, c);
        hline(fb, width, height, 171, 181, 61, c);
        vline(fb, width, height, 181, 61, 71, c);
        hline(fb, width, height, 42, 52, 134, c);
        vline(fb, width, height, 42, 124, 134, c);
        hline(fb, width, height, 171, 181, 134, c);
        vline(fb, width, height, 181, 124, 134, c);
        m11_fill_rect(fb, width, height, 112, 98, 1, 1, c);
    }
    const uint8_t feedback = m11_feedback_color(view, &front);
    hline(fb, width, height, 10, 209, 22, feedback);
    hline(fb, width, height, 10, 209, 143, feedback);
    vline(fb, width, height, 10, 22, 143, feedback);
    vline(fb, width, height, 209, 22, 143, feedback);
    hline(fb, width, height, 82, 138, 145, feedback);
    hline(fb, width, height, 6, 217, 109, 2);
}
