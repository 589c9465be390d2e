// Title E's retail title menu: new game, continue and configuration, drawn
// with the game's own sprites from a known retail TITLE.BIN, and the
// configuration page with four two-way options and an exit row. The menu
// only stores the options; nothing applies them.
#pragma once
#include <cstdint>

struct ZorvaTitle;
struct ZorvaFramebuffer;

struct ZorvaRetailTitleMenu {
    int32_t shown, selected, configuration_open, configuration_row;
    int32_t options[4];
};

// Results of reduce and of the two pointer operations.
enum : int32_t {
    ZORVA_MENU_INVALID = 0,
    ZORVA_MENU_SHOWN = 1,
    ZORVA_MENU_UNCHANGED = 2,
    ZORVA_MENU_MOVED = 3,
    ZORVA_MENU_NEW_GAME = 4,
    ZORVA_MENU_CONTINUE = 5,
    ZORVA_MENU_CONTINUE_FLAGGED = 6,
    ZORVA_MENU_CONFIGURATION = 7,
    ZORVA_MENU_IGNORED = 8,
    ZORVA_MENU_OPTION_CHANGED = 9,
    ZORVA_MENU_CONFIGURATION_CLOSED = 10,
};

// Actions for reduce.
enum : int32_t {
    ZORVA_MENU_ACTION_START = 0,
    ZORVA_MENU_ACTION_DOWN = 1,
    ZORVA_MENU_ACTION_UP = 2,
    ZORVA_MENU_ACTION_SELECT = 3,
    ZORVA_MENU_ACTION_TOGGLE = 5,
    ZORVA_MENU_ACTION_CLOSE = 6,
};

// One sprite: a 4-bit image inside the retail TITLE.BIN (two pixels a
// byte, high nibble first) with its 15-colour palette.
struct ZorvaRetailSprite {
    uint32_t image_offset;
    uint16_t width, height;
    int16_t x, y;
    uint32_t palette_offset;
    uint8_t base, flip;
};

ZorvaRetailTitleMenu *zorva_v1_retail_title_menu_init(ZorvaRetailTitleMenu *menu);
int32_t zorva_v1_retail_title_menu_reduce(ZorvaRetailTitleMenu *menu, int32_t action,
                                          int32_t continue_flag);
int32_t zorva_v1_retail_title_menu_enter_configuration(ZorvaRetailTitleMenu *menu);
int32_t zorva_v1_retail_title_menu_select_pointer(ZorvaRetailTitleMenu *menu, int32_t x, int32_t y,
                                                  int32_t configuration_enabled);
int32_t zorva_v1_retail_title_menu_select_configuration_pointer(ZorvaRetailTitleMenu *menu,
                                                                int32_t x, int32_t y);
// 1 when the menu or the configuration page was drawn; 0 for a missing
// argument, a menu not shown or invalid, or a title without the retail
// TITLE.BIN of its edition.
int zorva_v1_retail_title_menu_render(const ZorvaTitle *title, const ZorvaRetailTitleMenu *menu,
                                      ZorvaFramebuffer *fb, int32_t animation_frame);
// Draws one sprite of the 112,216 bytes into the colour plane; 0 for a
// missing sprite, an empty one or an image that does not fit the data.
int zorva_v1_retail_title_menu_draw_sprite(const uint8_t *data, uint32_t size,
                                           const ZorvaRetailSprite *sprite, ZorvaFramebuffer *fb);
// The configuration page's marker frame (0-14) for an animation frame.
int32_t zorva_v1_retail_title_menu_marker_frame(int32_t animation_frame);
