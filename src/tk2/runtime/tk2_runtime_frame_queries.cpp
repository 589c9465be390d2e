/*
 * Looks up prepared materials and button pictures in the render context's tables for the frame
 * being drawn. Both lookups limit the stored count to the table size before scanning, and write
 * their results only once an entry has passed the tests. The pictures handed out are pointers
 * taken from the tables, not copies, so they last no longer than the data behind them.
 */
#include "tk2/runtime/tk2_runtime_frame_queries.h"

namespace {

bool blit_complete(const Tk2G1Blit &b) {
    return b.width > 0 && b.height && b.stride && b.pixel_check;
}

}  // namespace

void tk2_runtime_admit_static_object_draw_item_material(const Tk2G1RenderContext *context,
                                                        Tk2G1StaticObject *object) {
    if (!context || !object || !object->item) return;
    int count = context->material_count;
    if (count < 0) count = 0;
    if (count > TK2_G1_MATERIAL_ENTRIES) count = TK2_G1_MATERIAL_ENTRIES;
    const Tk2G1MaterialEntry *material = nullptr;
    const Tk2G1MaterialEntry *placed = nullptr;
    for (int i = 0; i < count; ++i) {
        const Tk2G1MaterialEntry &e = context->materials[i];
        if (!e.active || e.item != object->item) continue;
        if (!material) material = &e;
        // The material comes from the first active entry for the item and the blit from the first
        // one with a position, which may be a later entry. That is why the kinds are compared
        // before the blit is taken.
        if (!placed && e.x >= 0 && e.y >= 0) placed = &e;
    }
    if (!material) return;
    object->material = material->material;
    object->has_material = 1;
    if (placed && blit_complete(placed->blit) && placed->blit_kind == material->material.kind) {
        object->blit = placed->blit;
        object->has_blit = 1;
    }
}

int tk2_runtime_g1_wall_button_receipt_matches(const Tk2G1RenderContext *context,
                                               const Tk2G1WallButton *button, int x, int y,
                                               uint32_t key, const uint8_t **out_picture,
                                               const uint8_t **out_palette, uint16_t *out_width,
                                               uint16_t *out_height, uint16_t *out_value) {
    if (!context || !button || button->mode_a != 2 || button->mode_b != 1 || x <= 0 || y <= 0 ||
        !key)
        return 0;
    for (const Tk2G1WallButtonTable &t : context->buttons) {
        if (!t.valid || t.map != context->current_map) continue;
        const int n = t.count < 0 ? 0 : (t.count > TK2_G1_BUTTON_ENTRIES ? TK2_G1_BUTTON_ENTRIES : t.count);
        for (int i = 0; i < n; ++i) {
            const Tk2G1WallButtonBinding &b = t.entries[i];
            // Ids, side, position and key must all agree, so a button that has moved or changed
            // its key no longer matches.
            if (b.id_a != button->id_a || b.id_b != button->id_b || b.id_c != button->id_c ||
                b.side != button->side || !b.active || b.x != x || b.y != y || b.key != key)
                continue;
            // A matching entry without a complete picture is passed over, and the search goes on.
            if (!b.picture || !b.palette || !b.width || !b.height) continue;
            if (out_picture) *out_picture = b.picture;
            if (out_palette) *out_palette = b.palette;
            if (out_width) *out_width = b.width;
            if (out_height) *out_height = b.height;
            if (out_value) *out_value = b.value;
            return 1;
        }
    }
    return 0;
}
