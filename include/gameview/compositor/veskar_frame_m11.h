// Title D's pictures in the game view: the on-screen mouse controls drawn
// over the running game (a 4 x 3 grid of labelled buttons at the right of
// the screen, each standing for one input token) and the palette of its
// captured screen. Every write is clipped to the picture. Main thread only.
#pragma once
#include <cstdint>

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

// Installs the viewport's palette when its relation to the captured colour
// table was proven: entry i the colour of the palette index colour_list[i]
// as 6-bit components, entries past the list (and indices past the table)
// black. 1 when installed; 0 leaves the current palette.
int m11_veskar_install_authenticated_vce_palette(const VeskarVp *viewport);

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
