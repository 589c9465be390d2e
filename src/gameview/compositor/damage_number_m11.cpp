/*
 * Supplies the material check and the text drawing for damage numbers. The check hashes the splash
 * picture and a font and accepts them only if the resulting receipt names both, while the text
 * function draws digits with whichever font is currently active. A further query tells whether the
 * view being drawn has its graphics source open; the functions share no state of their own.
 */
#include "gameview/compositor/damage_number_m11.h"

#include <climits>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "tk1/view/tk1_material_receipts.h"

namespace {

// An inclusive range, so it relies on how the game kinds are numbered.
bool is_tk1(const M11GameView *view) {
    return view->kind >= M11_GAME_KIND_TK1 && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE;
}

}  // namespace

// Answers for the view in `g_drawState`, not for one passed in, so it is 0 while no view is set
// there.
int m11_tk1_authenticated_viewport_source_active() {
    const M11GameView *view = g_drawState;
    if (!view || !is_tk1(view)) return 0;
    const M11AssetLoader &loader = view->asset_loader;
    return M11_AssetLoader_IsReady(&loader) && loader.stream && loader.index ? 1 : 0;
}

// `out` is zeroed first and written only after the last check, so a failure leaves an empty
// receipt.
int m11_tk1_v1_f0661_damage_material_ready(M11GameView *view, Tk1V1MaterialReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!view || !M11_AssetLoader_IsReady(&view->asset_loader)) return 0;

    // Declared outside the branch because `font` may point at it until the function ends.
    M11Font loaded{};
    const M11Font *font = nullptr;
    if (view->font_loaded && M11_Font_IsLoaded(&view->font)) {
        // The view's own font is preferred; the graphics file is read only when that one is not
        // loaded.
        font = &view->font;
    } else {
        M11_Font_Init(&loaded);
        if (!view->asset_loader.stream || !view->asset_loader.index ||
            !M11_Font_LoadFromGraphicsDat(&loaded, view->asset_loader.stream, view->asset_loader.index))
            return 0;
        font = &loaded;
    }
    const int32_t font_graphic = M11_Font_ResolvedGraphicIndex(font);
    if (font_graphic != M11_FONT_ITEM && font_graphic != M11_FONT_LATE_ITEM) return 0;

    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, M11_DAMAGE_SPLASH_PICTURE);
    if (!p || !p->valid || !p->pixels) return 0;
    const int32_t pixel_count = (int32_t)p->width * p->height;
    Tk1V1MaterialEntry picture{};
    picture.valid = 1;
    picture.graphic = p->graphic;
    picture.width = p->width;
    picture.height = p->height;
    picture.pixel_count = pixel_count;
    picture.pixels = p->pixels;
    picture.stored_hash = tk1_v1_f0661_damage_material_fnv1a_pc34(p->pixels, (size_t)pixel_count);
    Tk1V1FontMaterial material{};
    material.valid = 1;
    material.graphic = font_graphic;
    material.bitmap = font->bitmap;
    material.byte_count = M11_FONT_BITMAP_SIZE;
    material.stored_hash = tk1_v1_f0661_damage_material_fnv1a_pc34(font->bitmap, M11_FONT_BITMAP_SIZE);
    // A hash of 0 counts as no hash, so neither material may carry it.
    if (picture.stored_hash == 0 || material.stored_hash == 0) return 0;

    Tk1V1MaterialReceipt receipt{};
    if (!tk1_v1_f0661_damage_material_receipt_pc34(&picture, &material, 0, &receipt) || !receipt.valid ||
        receipt.font_graphic != font_graphic)
        return 0;
    // The receipt must name the picture that was loaded, not merely one of
    // the right size.
    if (receipt.value_count < 1 || receipt.values[0] != picture.graphic) return 0;
    *out = receipt;
    return 1;
}

// Draws nothing without an active font, and stops at the character limit or the end of the text,
// whichever comes first.
void m11_draw_v1_damage_number_text(uint8_t *framebuffer, int32_t width, int32_t height, int32_t x,
                                    int32_t baseline_y, const char *digits) {
    if (!framebuffer || width <= 0 || height <= 0 || !digits || !digits[0]) return;
    const M11Font *font = g_activeOriginalFont;
    if (!font || !M11_Font_IsLoaded(font)) return;
    for (int32_t i = 0; i < M11_DAMAGE_NUMBER_CHARACTERS && digits[i]; ++i) {
        // Characters are 6 pixels apart, so with x at 100 the third starts at 112. The sum is made
        // in 64 bits, so an x near the 32-bit limit ends the loop instead of overflowing.
        const int64_t cx = (int64_t)x + 6 * i;
        if (cx > INT32_MAX) break;
        // The row passed on is 4 above the baseline: a baseline of 50 gives 46.
        M11_Font_DrawChar(font, framebuffer, width, height, (int32_t)cx, baseline_y - 4, (uint8_t)digits[i], 15, 8,
                          1);
    }
}
