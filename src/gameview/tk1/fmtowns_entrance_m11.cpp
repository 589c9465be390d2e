/*
 * Draws the FM Towns entrance into the caller's buffer and loads that edition's menu font into the
 * view. The render call first checks that the session is a native FM Towns one, then gives the
 * renderer a provider callback, with the view as its user pointer, so that pictures come from the
 * view's asset loader. The font load is independent of rendering and records its success in a flag
 * on the view.
 */
#include "gameview/tk1/fmtowns_entrance_m11.h"

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/formats/tk1_fmtowns_pic_library.h"
#include "shared/formats/tk1_fmtowns_startup_receipt.h"
#include "tk1/view/tk1_fmtowns_walls.h"

namespace {

// Dereferences the view unchecked, so callers must rule out null first.
bool native_fmtowns(const M11GameView *view) {
    return view->started && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE && view->fmtowns_edition &&
           tk1_v1_fmtowns_startup_receipt_is_native(&view->fmtowns_receipt) && view->asset_loader_bound &&
           view->asset_loader.fmtowns;
}

}  // namespace

int m11_tk1_fmtowns_entrance_graphic_provider(void *user, int16_t graphic, const uint8_t **pixels, int32_t *width,
                                              int32_t *height) {
    auto *view = static_cast<M11GameView *>(user);
    if (!view || !pixels || !width || !height) return 0;
    // Only graphics 75 to 76 and 84 to 89 are served; for another number the outputs stay
    // untouched, even if the loader holds it.
    if (!((graphic >= 75 && graphic <= 76) || (graphic >= 84 && graphic <= 89))) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->valid || !p->pixels) return 0;
    *pixels = p->pixels;
    *width = p->width;
    *height = p->height;
    return 1;
}

int M11_GameView_RenderTk1FmtownsEntranceC255(M11GameView *view, uint8_t *buffer, size_t capacity, int32_t pitch,
                                              M11Tk1FmtownsEntranceInfo *out) {
    if (!out) return 0;
    *out = M11Tk1FmtownsEntranceInfo{};
    // The info is already cleared here, so a refused call leaves zeros, not an earlier frame's
    // values.
    if (!view || !buffer || pitch < M11_TK1_FMTOWNS_ENTRANCE_WIDTH || !native_fmtowns(view)) return 0;
    // The English program draws the view from row 33, the Japanese one from
    // row 31 (its menu font is two rows taller), as the dungeon view does.
    const int32_t mode = view->fmtowns_receipt.native_kind == TK1_FMTOWNS_KIND_JAPANESE ? 2 : 1;
    Tk1V1FmtownsEntranceReceipt r{};
    tk1_v1_fmtowns_entrance_render_c255(buffer, capacity, pitch, m11_tk1_fmtowns_entrance_graphic_provider, view,
                                        mode, &r);
    out->valid = r.result == 1 ? 1 : 0;
    out->requested = r.requested_bits;
    out->loaded = r.drawn_bits;
    // Requested bits 0111 with drawn bits 0101 leave 0010 missing.
    out->missing = r.requested_bits & ~r.drawn_bits;
    out->source_records = r.asset_bits;
    out->raster_fnv1a = r.hash;
    out->aperture_x = 0;
    out->aperture_y = r.view_row;
    // A frame with a missing picture returns 0 although its valid field is 1.
    return out->valid && !out->missing ? 1 : 0;
}

int M11_GameView_LoadTk1FmtownsMenuFontIfAvailable(M11GameView *view) {
    if (!view) return 0;
    if (view->tk1_fmtowns_menu_font_loaded) return 1;
    if (!view->fmtowns_edition) return 0;
    Tk1FmtownsPicLibrary library{};
    int opened;
    // Graphics already in memory take precedence; otherwise the loader's description serves as the
    // file path.
    if (view->fmtowns_graphics && view->fmtowns_graphics_size > 0) {
        opened = tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(view->fmtowns_graphics,
                                                                 (size_t)view->fmtowns_graphics_size, &library);
    } else if (view->asset_loader_bound && view->asset_loader.description[0]) {
        opened = tk1_v1_fmtowns_pic_library_load_from_file_pc34(view->asset_loader.description, &library);
    } else {
        return 0;
    }
    if (opened != TK1_FMTOWNS_PIC_OK) return 0;
    const int read = tk1_v1_fmtowns_pic_library_load_menu_font_pc34(&library, view->tk1_fmtowns_menu_font,
                                                                     sizeof view->tk1_fmtowns_menu_font);
    // Released before the read result is tested, so a failed read does not leak the library.
    tk1_v1_fmtowns_pic_library_release_pc34(&library);
    if (read != TK1_FMTOWNS_PIC_OK) return 0;
    // Set only after a full success, so a failed attempt can be repeated.
    view->tk1_fmtowns_menu_font_loaded = 1;
    return 1;
}
