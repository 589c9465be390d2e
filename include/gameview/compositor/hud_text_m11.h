// Small drawing and formatting routines the title A and B HUD pieces share:
// text drawn cell by cell with the title's own 6-pixel font (clipped at a
// baseline), UTF-8 text through that font, whole-panel and panel-region
// blits with a size check, the champion cells of the action area, the
// object panel material of the eye, skill-level names, the leader-hand
// object name line, two debug readouts and the inventory's text drawer and
// stored-portrait copy.
//
// Every routine draws into an 8-bit indexed framebuffer of width x height
// bytes and clips every pixel to it; a missing framebuffer, font or text
// draws nothing. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11Font;
struct M11GameView;
struct M11ViewportCell;
struct Tk1Champion;

enum : int32_t {
    M11_APPEND_BUFFER_SIZE = 512,
    M11_OBJECT_PANEL_NAME_SIZE = 64,
    M11_OBJECT_PANEL_DESCRIPTION_SIZE = 256,
    M11_FRONT_PROMPT_TITLE_SIZE = 96,
    M11_FRONT_PROMPT_HINT_SIZE = 96,
};

// x, y, width, height; a width or height of 0 or less clips everything.
struct M11ClipRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Ink, then background.
struct M11ColourPair {
    uint8_t foreground;
    uint8_t background;
};

// The title's own font is the one to draw with: assets and the view's font
// loaded, that font active for the frame and read from graphic 557 or 695.
int m11_tk1_pc34_hud_font_is_source_bound(const M11GameView *view);

// One character cell whose baseline is `baseline_y`: the glyph's top row is
// 4 rows above it, 6 x 6 pixels, ink in the foreground and clear bits in
// the background, written only inside the clip rectangle.
void m11_draw_tk1_m653_cell_clipped_at_baseline(const M11Font *font, uint8_t *framebuffer,
                                                int32_t width, int32_t height, int32_t x,
                                                int32_t baseline_y, uint8_t character,
                                                uint8_t foreground, uint8_t background,
                                                const M11ClipRect *clip);
// Exactly `cells` cells 6 pixels apart: the text, then spaces, so a shorter
// text overwrites what stood behind it. Without the title's own font each
// cell is a background block instead.
void m11_draw_tk1_ui_text_trailing_spaces(const M11GameView *view, uint8_t *framebuffer,
                                          int32_t width, int32_t height, int32_t x,
                                          int32_t baseline_y, const char *text, int32_t cells,
                                          M11ColourPair colours, const M11ClipRect *clip);
// UTF-8 text with the title's font, top row at y, transparent background:
// ASCII through the font (8-pixel advance), accented Latin letters from the
// built-in 5 x 7 glyphs (6-pixel advance), anything else as one "?".
// Returns the last advance; 0 for a null font.
int32_t m11_draw_original_font_utf8_presentation(const M11Font *font, uint8_t *framebuffer,
                                                 int32_t width, int32_t height, int32_t x,
                                                 int32_t y, const char *text, uint8_t colour);
// The text's 6 x 6 cells, 6 pixels apart, top row at y, ink only.
int m11_draw_v1_m653_text_top(const M11Font *font, uint8_t *framebuffer, int32_t width,
                              int32_t height, int32_t x, int32_t y, const char *text,
                              uint8_t colour);

// Panel pictures by graphic number, only at exactly the expected size.
int m11_panel_asset_source_loaded(M11GameView *view, int32_t graphic, int32_t expected_width,
                                  int32_t expected_height, int32_t *out_width,
                                  int32_t *out_height);
int m11_blit_panel_asset_native(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                int32_t height, int32_t graphic, int32_t picture_width,
                                int32_t picture_height, int32_t x, int32_t y);
int m11_blit_panel_asset_region_native(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                       int32_t height, int32_t graphic, int32_t picture_width,
                                       int32_t picture_height, int32_t source_x,
                                       int32_t source_y, int32_t region_width,
                                       int32_t region_height, int32_t x, int32_t y);

// The action area's champion cells: top row, height and icon row of the
// edition's layout (slot 0-3 at x 233 + 22 slot, 20 wide).
struct M11ActionCellLayout {
    int32_t top;
    int32_t height;
    int32_t icon_top;
};
M11ActionCellLayout m11_action_icon_cell_layout(const M11GameView *view);
void m11_draw_tk_action_icon_cells(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                   int32_t height);

// The eye panel's material of an object: its name (64 bytes), description
// line (256 bytes), icon 0-223 and the icon strip graphic holding it.
int m11_build_v1_object_panel_source_material(M11GameView *view, uint16_t thing, char *name,
                                              char *description, int32_t *icon,
                                              int32_t *icon_sheet);
// Appends to a 512-byte text, cut to what remains.
void m11_appendf_pc34(char *buffer, const char *format, ...) __attribute__((format(printf, 2, 3)));
const char *m11_tk1_v1_skill_level_name_pc34(int32_t level);
// Closes the open chest when it was the old action-hand thing, then opens
// the new one when it is a container.
void m11_refresh_v1_action_hand_chest_panel(M11GameView *view, uint16_t old_thing,
                                            uint16_t new_thing);
// Ends a thing's list (next link 0xFFFE) for title A's object, projectile
// and explosion types.
void m11_v1_set_state_thing_next(M11GameView *view, uint16_t thing);

void m11_draw_v1_leader_hand_object_name(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                         int32_t height);
// Averages of the present champions' food and water (toward zero); 0 when
// none is present.
int m11_get_food_water_average(const Tk1Champion *champions, int32_t *out_food,
                               int32_t *out_water);
// Title (96 bytes) and key hint (96 bytes) for the square ahead.
void m11_format_front_cell_prompt(const M11GameView *view, const M11ViewportCell *cell,
                                  char *title, char *hint);

// The champion's stored 32 x 29 portrait (two pixels a byte, high nibble
// first) copied to (x, y); 0 unless it lies wholly inside the framebuffer.
int m11_draw_saved_champion_portrait_pc34(const Tk1Champion *champion, uint8_t *framebuffer,
                                          int32_t width, int32_t height, int32_t x, int32_t y);
