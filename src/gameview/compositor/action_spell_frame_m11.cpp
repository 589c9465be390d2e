#include "action_spell_frame_m11.h"

#include <cstring>

#include "asset_loader_m11.h"
#include "font_m11.h"
#include "game_view_m11.h"
#include "indexed_draw_m11.h"

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr uint32_t kFnvPrime = 16777619u;
constexpr int32_t kGraphics[3] = {14, 10, 9};

uint32_t fnv1a(const uint8_t *bytes, size_t n) {
    uint32_t h = kFnvBasis;
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * kFnvPrime;
    return h;
}

bool font_graphic(int32_t graphic) { return graphic == M11_FONT_ITEM || graphic == M11_FONT_LATE_ITEM; }

}  // namespace

int m11_tk1_v1_action_spell_materials_from_loader(M11GameView *view,
                                                  Tk1V1ActionHudMaterial slots[M11_ACTION_SPELL_MATERIALS],
                                                  Tk1V1ActionHudMaterials *list) {
    if (!slots || !list) return 0;
    std::memset(slots, 0, sizeof(Tk1V1ActionHudMaterial) * M11_ACTION_SPELL_MATERIALS);
    std::memset(list, 0, sizeof *list);
    if (!view || !M11_AssetLoader_IsReady(&view->asset_loader) || !view->font_loaded) return 0;
    const M11Font *font = &view->font;
    if (g_activeOriginalFont != font || !M11_Font_IsLoaded(font) || !font_graphic(M11_Font_ResolvedGraphicIndex(font)))
        return 0;
    for (int32_t i = 0; i < 3; ++i) {
        const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, kGraphics[i]);
        if (!p || !p->valid || !p->pixels || p->width == 0 || p->height == 0) {
            std::memset(slots, 0, sizeof(Tk1V1ActionHudMaterial) * M11_ACTION_SPELL_MATERIALS);
            return 0;
        }
        slots[i] = {kGraphics[i], p->width, p->height, (int32_t)p->width * p->height, p->pixels, 1};
    }
    slots[3] = {M11_Font_ResolvedGraphicIndex(font), M11_FONT_WIDTH, M11_FONT_HEIGHT, M11_FONT_BITMAP_SIZE,
                font->bitmap, 1};
    list->entries = slots;
    list->count = M11_ACTION_SPELL_MATERIALS;
    return 1;
}

uint32_t m11_tk1_v1_action_spell_material_fnv1a(const Tk1V1ActionHudMaterials *list) {
    if (!list || !list->entries || list->count != M11_ACTION_SPELL_MATERIALS) return 0;
    uint32_t h = kFnvBasis;
    for (int32_t i = 0; i < list->count; ++i) {
        const Tk1V1ActionHudMaterial &m = list->entries[i];
        if (!m.valid || !m.pixels || m.width <= 0 || m.height <= 0 || m.pixel_count <= 0) return 0;
        if (font_graphic(m.graphic)) {
            if (m.width != M11_FONT_WIDTH || m.height != M11_FONT_HEIGHT || m.pixel_count != M11_FONT_BITMAP_SIZE)
                return 0;
        } else if ((int64_t)m.pixel_count != (int64_t)m.width * m.height) {
            return 0;
        }
        const uint32_t slot = fnv1a(m.pixels, (size_t)m.pixel_count);
        if (slot == 0) return 0;
        h = ((h ^ slot) * kFnvPrime ^ (uint32_t)m.graphic) * kFnvPrime;
    }
    return h;
}

void m11_clear_tk1_v1_action_spell_receipt_region(int32_t state, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (state == 4) m11_fill_rect(framebuffer, width, height, 224, 77, 96, 45, 0);
    else m11_fill_rect(framebuffer, width, height, 224, 42, 96, 33, 0);
}
