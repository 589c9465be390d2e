/*
 * Repaints the floor and ceiling of the 224 by 136 view that starts at frame row 33. The rows are
 * copied to a scratch buffer, drawn there, mirrored when the party's position and facing add up to
 * an odd number, and copied back last, so a return of 0 leaves the frame untouched.
 */
#include "gameview/compositor/view_background_m11.h"

#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/tk1/ornament_layout_m11.h"
#include "tk1/view/tk1_viewport_3d_draw.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

constexpr int32_t kW = 224;
constexpr int32_t kH = 136;
constexpr int32_t kTop = 33;

}  // namespace

int m11_draw_viewport_background(M11GameView *view, uint8_t *fb, int32_t width, int32_t height) {
    // The copies below touch columns 0 to 223 and rows 33 to 168 without clipping, so a smaller
    // frame is refused.
    if (!view || !fb || width <= 223 || height <= 168) return 0;
    const int32_t s = m11_tk1_current_floor_set(view);
    if (s < 0) return 0;
    // On the stack: the view is drawn every frame and allocates nothing.
    uint8_t scratch[kW * kH];
    for (int32_t r = 0; r < kH; ++r) std::memcpy(scratch + (size_t)r * kW, fb + (size_t)(kTop + r) * width, kW);
    const M11AssetLoader &l = view->asset_loader;
    const bool legacy = l.legacy != 0;
    const bool media_set = l.tk1_atari_st || legacy;
    // Each floor set takes two consecutive numbers: set 1 is 77 and 78 from base 75, or 80 and 81
    // from base 78.
    M11FloorCeilingProvider provider{view, (media_set ? 75 : 78) + 2 * s, (media_set ? 76 : 79) + 2 * s};
    Tk1Viewport3D ctx;
    tk1_viewport_3d_init(&ctx, scratch, kW);
    ctx.graphic = m11_tk1_f0098_graphic_provider;
    ctx.graphic_user = &provider;
    tk1_viewport_3d_draw_floor_ceiling(&ctx);
    int32_t ceiling_rows = 39, floor_rows = 97, floor_start = 39;
    if (legacy) {
        const M11Picture *c = M11_AssetLoader_Load(&view->asset_loader, provider.ceiling_graphic);
        const M11Picture *f = M11_AssetLoader_Load(&view->asset_loader, provider.floor_graphic);
        if (!c || !f || !c->valid || !f->valid || c->width != kW || f->width != kW) return 0;
        ceiling_rows = c->height;
        floor_rows = f->height;
        // The flip's work buffer holds 97 rows, so neither picture may be taller.
        if (ceiling_rows < 1 || ceiling_rows > 97 || floor_rows < 1 || floor_rows > 97 ||
            ceiling_rows + floor_rows > kH)
            return 0;
        floor_start = kH - floor_rows;
    }
    // One step or quarter turn changes the parity: square (3, 4) facing 0 sums to 7 and is
    // mirrored.
    if (((view->world.party.x + view->world.party.y + view->world.party.direction) & 1) != 0) {
        uint8_t work[kW * 97];
        const int32_t bytes = (int32_t)sizeof work;
        tk1_viewport_3d_flip_floor_ceiling_for_parity(scratch, work, bytes, floor_start, floor_rows, ceiling_rows, 0);
        tk1_viewport_3d_flip_floor_ceiling_for_parity(scratch, work, bytes, floor_start, floor_rows, ceiling_rows, 1);
    }
    for (int32_t r = 0; r < kH; ++r) std::memcpy(fb + (size_t)(kTop + r) * width, scratch + (size_t)r * kW, kW);
    return 1;
}
