/*
 * Copies one 16 by 16 object icon from its strip picture to an indexed target, clipped at the
 * edges. The icon number selects a graphic and a position in it, and failed checks return 0 before
 * a pixel is written.
 */
#include "gameview/compositor/object_icon_m11.h"

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/status_queries_m11.h"
#include "tk1/view/tk1_screen_zones.h"

int m11_draw_tk_object_icon_index(M11GameView *view, uint8_t *target, int32_t width, int32_t height,
                                  int32_t icon, int32_t x, int32_t y, int32_t highlight) {
    if (!view || !target || width <= 0 || height <= 0 || icon < 0) return 0;
    if (view->kind == M11_GAME_KIND_RQZ_HINT_ORACLE) return 0;
    const bool title_b = view->kind == M11_GAME_KIND_RQZ;
    if (!M11_AssetLoader_IsReady(&view->asset_loader)) return 0;
    Tk1V1GraphicSourceZone zone;
    if (!tk1_v1_object_icon_source_zone_pc34(icon, &zone) || zone.width != 16 || zone.height != 16)
        return 0;
    // Title B's icon strips come from its runtime, installed on demand.
    if (title_b && !m11_rqz_install_runtime_source_graphic(view, zone.graphic)) return 0;
    const M11Picture *strip = M11_AssetLoader_Load(&view->asset_loader, zone.graphic);
    // Keeps the source reads below within the strip's right and bottom edges.
    if (!strip || !strip->valid || !strip->pixels || zone.x + 16 > strip->width ||
        zone.y + 16 > strip->height)
        return 0;
    for (int32_t row = 0; row < 16; ++row) {
        const int64_t ty = (int64_t)y + row;
        // Rows off the target are skipped singly: y = -3 drops the first three and draws the rest.
        if (ty < 0 || ty >= height) continue;
        const uint8_t *src = strip->pixels + (size_t)(zone.y + row) * strip->width + zone.x;
        for (int32_t col = 0; col < 16; ++col) {
            const int64_t tx = (int64_t)x + col;
            if (tx < 0 || tx >= width) continue;
            // Just the low four bits count, so 0x1C becomes 12, then 4 when highlighted.
            uint8_t c = src[col] & 0x0F;
            if (highlight && c == 12) c = 4;
            target[ty * width + tx] = c;
        }
    }
    // An icon clipped away entirely still reports 1.
    return 1;
}
