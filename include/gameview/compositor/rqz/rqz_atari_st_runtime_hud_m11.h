// Title B's Atari ST runtime HUD, composed in the screen layout of the
// rqzwin graphics file (item 562): the six HUD materials the layout places,
// with the inventory open its picture, the icons of the inventory
// champion's 30 slots, the open chest with its eight slots and the
// champion's life forces, and the three bars of each champion, drawn into
// a private copy of the frame that is written back only when every step
// succeeded. Tried after the Atari ST runtime viewport drew. The food and
// water panel is not composed: item 562 carries no rectangles known to be
// its pieces. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;
struct RqzV1BootProfile;
struct RqzV1RqzwinHudLayout;

// The installed picture of a graphic of the running game; 1 with it.
int m11_rqz_rqzwin_hud_source_resolver(void *view, uint16_t graphic, const uint8_t **pixels, int32_t *width,
                                       int32_t *height);
// The icons of the inventory champion's 30 slots over the inventory in the
// 320 x 200 composite, each body slot in its box (wounded or not), an
// empty slot showing its own picture. 1 when all 30 drew; 0 at the first
// that could not, or for an invalid layout or no living inventory champion.
int m11_rqz_compose_rqzwin_inventory_icons(M11GameView *view, const RqzV1BootProfile *profile,
                                           const RqzV1RqzwinHudLayout *layout, uint8_t *composite);
// Non-zero when the composite was written back to the target.
int m11_rqz_present_atari_st_runtime_hud(M11GameView *view, uint8_t *target, int32_t width, int32_t height);

// The champions' top row over the Atari ST frame: title A's champion icons
// and party panel drawn from title B's party as its runtime mirrors it,
// with the Atari ST bars over them, composed in a private copy written
// back only when the bars drew. Tried after the runtime HUD. With the
// view's debug flag each rejected frame says at which stage, and an
// admitted one what it drew from. Non-zero when written back.
int m11_rqz_present_atari_st_runtime_champion_panel(M11GameView *view, uint8_t *target, int32_t width,
                                                    int32_t height);
