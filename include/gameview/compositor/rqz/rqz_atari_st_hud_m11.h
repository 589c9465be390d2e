// Title B's Atari ST HUD pieces drawn into the 320 x 200 composite the HUD
// is built in (pitch 320): the food and water bars and the life-force
// values of the inventory. Main thread only.
#pragma once
#include <cstdint>

// A food or water bar for a value of -1024..2048: (value + 1024) / 32 + 1
// pixels wide, at most 96, seven rows from (113, y) over a shadow of the
// same size at (115, y + 2) in colour 12. The bar is in `colour` from 0 up,
// 11 from -512 to -1 and 8 below. Rows outside 0-199 are left out. 1 when
// drawn; 0 (nothing drawn) for a value out of range or no composite.
int m11_rqz_draw_rqzwin_food_water_bar(uint8_t *composite, int32_t value, int32_t y,
                                       uint8_t colour);

// A life-force value as the inventory shows it: three characters,
// right-aligned with spaces; values above 9999 count as 9999 and from 1000
// up only the last three digits show (the original's three-digit field).
// Negative values show as 0.
void m11_rqz_life_force_text(int32_t value, char out[4]);

// The icon a title B inventory slot (0-29) shows: the thing's object icon
// (`object_icon`, negative when it could not be resolved), or for an empty
// slot (thing 0xFFFE or above) the slot's own picture: body slots 0-5 show
// 212 + 2 x slot + the slot's wound bit, slots 10-13 show 208-211 and the
// others 204. The right hand (slot 1) shows icons 144 and 30 as 145 and
// 31; slot 0 is the left hand.
// Negative for a slot out of range or an object without an icon.
int32_t m11_rqz_rqzwin_slot_icon(int32_t slot, uint16_t thing, int32_t object_icon,
                                 uint32_t wound_bits);

// A rectangle of the screen, both ends inclusive.
struct M11RqzwinRect {
    int16_t x1, x2, y1, y2;
};

enum : int32_t {
    M11_RQZWIN_FOOD_PANEL = 0,
    M11_RQZWIN_FOOD_LABEL = 1,
    M11_RQZWIN_WATER_LABEL = 2,
    M11_RQZWIN_POISONED_LABEL = 3,
};

// The part of the rqzwin layout the inventory's pieces use.
struct M11RqzwinLayout {
    int32_t valid;
    int16_t slot_x[38], slot_y[38];  // box positions; 8-13 the body slots
    int16_t chest_x[8], chest_y[8];
    M11RqzwinRect food_water[4];  // M11_RQZWIN_* pieces
};

// Where a 16 x 16 icon comes from (an icon sheet) and goes (relative to
// the view's corner at (48, 33)).
struct M11RqzwinIconMaterial {
    int32_t valid;
    int32_t sheet;
    int32_t source_x, source_y;
    int32_t x, y;
};

// What the HUD reads of the title's graphics and objects. Each may fail.
struct M11RqzwinHudSource {
    void *user;
    // The installed picture of a graphic number; 1 with it.
    int (*graphic)(void *user, int32_t graphic, const uint8_t **pixels, int32_t *width,
                   int32_t *height);
    // A thing's object icon; negative when it has none.
    int32_t (*object_icon)(void *user, uint16_t thing);
    // The material of an icon shown in a slot of the layout; 1 with it.
    int (*icon_material)(void *user, const M11RqzwinLayout *layout, int32_t slot, int32_t icon,
                         M11RqzwinIconMaterial *out);
    // Whether the layout may place the graphic in the rectangle.
    int (*rect_valid)(void *user, const M11RqzwinRect *rect, int32_t graphic);
};

// The open chest the inventory shows: both thing fields name it.
struct M11RqzwinChest {
    int32_t open;
    int32_t thing, thing_again;
    uint16_t slots[8];
};

// The open chest over the inventory: graphic 25 (144 x 73, colour 8
// transparent) at (128, 85) and its eight slots' icons, each placed as slot
// 0 of the layout moved to that chest slot. 1 when no chest is open (both
// fields differ or are -1) or all eight slots drew; 0 at the first that
// could not (a missing or misshapen picture, an object without an icon):
// the HUD is then not shown for that frame.
int m11_rqz_compose_rqzwin_chest(const M11RqzwinChest *chest, const M11RqzwinLayout *layout,
                                 const M11RqzwinHudSource *source, uint8_t *composite);

// Copies the top-left corner of a graphic opaquely over a rectangle of
// the composite: rows y1..y2 of x2 - x1 + 1 pixels. The rectangle must lie
// on the screen and be one the layout allows for the graphic, and the
// graphic wider and taller than its spans. 1 copied, 0 not.
int m11_rqz_copy_rqzwin_graphic_to_rect(const M11RqzwinHudSource *source, int32_t graphic,
                                        const M11RqzwinRect *rect, uint8_t *composite);

// The inventory champion as the food and water panel reads it.
struct M11RqzwinFoodWater {
    int32_t present;
    int32_t health;
    int32_t food, water;
    int32_t poisoned;
};

// The food and water panel while the inventory shows it for a living
// champion: the panel (graphic 20), the food (30) and water (31) labels
// and, when poisoned, the poisoned label (32), stopping at the first that
// cannot be copied; then the food bar (y 69, colour 5) and, only when it
// was drawn, the water bar (y 92, colour 14).
void m11_rqz_draw_rqzwin_food_water_panel(const M11RqzwinLayout *layout,
                                          const M11RqzwinHudSource *source, int32_t panel_shown,
                                          int32_t inventory_open,
                                          const M11RqzwinFoodWater *champion, uint8_t *composite);

// The inventory champion's life forces as the inventory shows them.
struct M11RqzwinLifeForces {
    int32_t present;
    int32_t health, max_health;
    int32_t stamina, max_stamina;  // in tenths, as the party block holds them
    int32_t mana, max_mana;
};

struct M11Font;

// "HEALTH", "STAMINA" and "MANA" at (53, y) with the current value at
// (103, y), "/" at (121, y) and the maximum at (127, y), for y 145, 153
// and 161, in colour 13 on the composite's own background; stamina shown
// in whole points. Drawn only with the title's own font (graphic 557)
// active and for a living champion.
void m11_rqz_draw_rqzwin_inventory_life_forces(const M11Font *font, int32_t original_font_active,
                                               const M11RqzwinLifeForces *champion,
                                               uint8_t *composite);
