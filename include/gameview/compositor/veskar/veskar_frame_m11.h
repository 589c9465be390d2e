// Title D's pictures in the game view: the on-screen mouse controls drawn
// over the running game (a 4 x 3 grid of labelled buttons at the right of
// the screen, each standing for one input token), the palette of its
// captured screen, and the start-up screen's pieces. Every write is clipped to the picture. Main thread only.
#pragma once
#include <cstdint>

#include "gameview/compositor/indexed_draw_m11.h"

struct M11GameView;
struct VeskarVp;

enum : int32_t {
    M11_VESKAR_CONTROL_ROWS = 4,
    M11_VESKAR_CONTROL_COLUMNS = 3,
    M11_VESKAR_CONTROL_COUNT = 12,
};

// A button: its label (a message id of the "veskar" domain) and the menu
// input token it stands for.
struct M11VeskarMouseControl {
    const char *label;
    int32_t token;
};

// The button of index row * 3 + column (0-11); null outside.
const M11VeskarMouseControl *m11_veskar_mouse_control(int32_t index);

// The index of the button under a point in 320 x 200 source coordinates
// (x 182-313, y 123-198); -1 outside the grid.
int32_t m11_veskar_mouse_control_at(int32_t source_x, int32_t source_y);

// Draws the grid scaled to the picture, the button under the pointer
// highlighted, while title D's runtime runs in the dungeon; 1 when drawn,
// 0 (the picture left as it was) otherwise.
int m11_veskar_draw_mouse_controls(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                   int32_t height);

// Without a capture of the console's screen the dungeon has no picture: the
// status line, the items lying underfoot and ahead, and the party's square
// and facing are drawn left of the grid instead. 1 when drawn.
int m11_veskar_draw_dungeon_facts(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height);
// The same facts over a captured screen, which stands still while the
// party walks: in the picture's brightest colour on strips of its darkest.
int m11_veskar_draw_dungeon_facts_over_picture(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                               int32_t height);

// Installs the viewport's palette when its relation to the captured colour
// table was proven: entry i the colour of the palette index colour_list[i]
// as 6-bit components, entries past the list (and indices past the table)
// black. 1 when installed; 0 leaves the current palette.
int m11_veskar_install_authenticated_vce_palette(const VeskarVp *viewport);
// The compositor's title D services in the dungeon: the running view's VCE
// palette, and its runtime frame (0 when the runtime has no picture to give,
// as without a capture: the compositor then clears the picture).
void m11_veskar_install_runtime_palette(M11GameView *view);
int m11_veskar_render_runtime_frame(M11GameView *view, int32_t v2, uint8_t *framebuffer, int32_t width,
                                    int32_t height);

// The roster picture of a start-up screen: screen index 0-3 shows picture
// 1, 2, 4 or 8; any other index picture 0 (none).
int32_t m11_veskar_screen_picture_id(int32_t screen_index);

// One picture of the start-up media's bitmap atlas: rows 256 bytes apart.
struct M11VeskarAtlasPicture {
    int32_t picture_id;
    uint16_t width, height;
    const uint8_t *rows;
};

// Draws every atlas picture of the screen's picture id centred across the
// target at row `top` (8 when below 1), colour 0 transparent, clipped. A
// picture without pixels, empty, or wider than its 256-byte rows is left
// out. Returns the pictures drawn (none for a screen without a picture).
int32_t m11_veskar_draw_roster_pictures(const M11VeskarAtlasPicture *atlas, int32_t count,
                                        int32_t screen_index, int32_t top, uint8_t *framebuffer,
                                        int32_t width, int32_t height);

// The user data of title D's start-up render plan, and the three drawing
// callbacks it is run with; each clips to the target and draws nothing
// without one.
struct M11VeskarStartupTarget {
    uint8_t *pixels;
    int32_t width;  // also the row pitch
    int32_t height;
};
void m11_veskar_startup_exec_fill_rect(void *target, int32_t x, int32_t y, int32_t width,
                                       int32_t height, uint8_t colour);
void m11_veskar_startup_exec_draw_rect(void *target, int32_t x, int32_t y, int32_t width,
                                       int32_t height, uint8_t colour);
void m11_veskar_startup_exec_plot_pixel(void *target, int32_t x, int32_t y, uint8_t colour);

// One menu row of the start-up screen: its place, style kind and text.
struct M11VeskarStartupRow {
    int32_t x, y;
    int32_t kind;
    const char *text;
};

// The colour of a row kind drawn with the disc's own font: kinds 0 and 1
// colour 15, 2 and 3 colour 11, 4 colour 12, 5 colour 7, others 15.
uint8_t m11_veskar_media_row_colour(int32_t kind);
// The game view's text style for a row kind when the disc's font is
// missing.
M11TextStyle m11_veskar_fallback_row_style(int32_t kind);

// Draws the rows with the disc's 8 x 8 font (one byte a pixel, non-zero
// set, tiles for characters 16-111 in order): 8 pixels a character, a
// character outside the font drawing nothing but still taking its place,
// each set pixel in the row kind's colour, clipped. Returns the rows drawn.
int32_t m11_veskar_draw_media_font_rows(const M11VeskarStartupRow *rows, int32_t count,
                                        const uint8_t *font_tiles, uint8_t *framebuffer,
                                        int32_t width, int32_t height);

// Installs the start-up media's 16 colours (8-bit components, each / 4)
// with entries 16-255 black. 1 when installed.
int m11_veskar_install_media_palette(const uint8_t colours48[48]);
