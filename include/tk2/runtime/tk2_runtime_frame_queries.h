// Two queries a title C frame asks of its render context: the drawing
// material of a static object, and the pictures bound to a pressed wall
// button. The running game keeps neither the material entries nor the
// per-map button tables yet, so these work over a context the caller
// fills; the frame does not call them.
#pragma once
#include <cstdint>

inline constexpr int TK2_G1_MATERIAL_ENTRIES = 48;
inline constexpr int TK2_G1_BUTTON_ENTRIES = 16;

struct Tk2G1Material {
    uint8_t kind;  // must match a placed entry's blit kind for its blit to be taken
    uint8_t category, index, sub;
    uint32_t check;
};
// Complete when the width is above 0 and the other three are non-zero.
struct Tk2G1Blit {
    int16_t width;
    uint16_t height, stride;
    uint32_t pixel_check;
};
struct Tk2G1MaterialEntry {
    uint8_t active;
    uint16_t item;
    Tk2G1Material material;
    int16_t x, y;  // placed when both are not negative
    uint8_t blit_kind;
    Tk2G1Blit blit;
};
struct Tk2G1WallButtonBinding {
    uint16_t id_a, id_b, id_c;
    uint8_t side;
    uint8_t active;
    int16_t x, y;
    uint32_t key;
    const uint8_t *picture;
    const uint8_t *palette;
    uint16_t width, height;
    uint16_t value;
};
struct Tk2G1WallButtonTable {
    int32_t valid;
    int32_t map;
    int32_t count;
    Tk2G1WallButtonBinding entries[TK2_G1_BUTTON_ENTRIES];
};
struct Tk2G1RenderContext {
    int32_t material_count;  // at most 48
    Tk2G1MaterialEntry materials[TK2_G1_MATERIAL_ENTRIES];
    int32_t current_map;
    Tk2G1WallButtonTable buttons[2];
};

struct Tk2G1StaticObject {
    uint16_t item;
    int32_t has_material;
    Tk2G1Material material;
    int32_t has_blit;
    Tk2G1Blit blit;
};
struct Tk2G1WallButton {
    uint8_t mode_a, mode_b;  // 2 and 1 for a button the tables answer
    uint16_t id_a, id_b, id_c;
    uint8_t side;
};

// Copies the first active material entry of the object's item into it and,
// when the first active placed entry of the item carries a complete blit of
// the material's kind, that blit too. An item of 0 gets nothing.
void tk2_runtime_admit_static_object_draw_item_material(const Tk2G1RenderContext *context,
                                                        Tk2G1StaticObject *object);
// 1 with the matching binding's pictures, sizes and value: the first
// binding, in the first table and then the second (each only when valid
// and of the current map), whose identity, side, x, y and key match and
// which is active with both pictures and both sizes set. 0 with the outs
// untouched otherwise.
int tk2_runtime_g1_wall_button_receipt_matches(const Tk2G1RenderContext *context,
                                               const Tk2G1WallButton *button, int x, int y,
                                               uint32_t key, const uint8_t **out_picture,
                                               const uint8_t **out_palette, uint16_t *out_width,
                                               uint16_t *out_height, uint16_t *out_value);
