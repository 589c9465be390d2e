#include "view_creatures_m11.h"

#include <cstring>

#include "asset_loader_m11.h"
#include "game_view_m11.h"
#include "tk1_creature_aspects.h"
#include "view_blits_m11.h"

int m11_creature_palette_for_depth(const M11GameView *, int32_t type, int32_t depth_class, uint8_t out[16]) {
    if (!out || type < 0) return 0;
    const uint8_t *base = depth_class < 2 ? tk1_creature_palette_d2() : tk1_creature_palette_d3();
    if (!base) return 0;
    std::memcpy(out, base, 16);
    uint8_t c9 = 9, c10 = 10;
    if (tk1_creature_replacement_colors(type, &c9, &c10)) {
        if (c9 <= 15) out[9] = c9;
        if (c10 <= 15) out[10] = c10;
    }
    return 1;
}

int m11_draw_creature_sprite_ex_material(M11GameView *view, uint8_t *fb, int32_t width, int32_t height,
                                         int32_t zone_x, int32_t zone_y, int32_t zone_w, int32_t zone_h,
                                         int32_t type, int32_t depth, int32_t view_facing, int32_t transparent) {
    if (!view || !fb || !view->asset_loader_bound || type < 0) return 0;
    // Not built yet, so never taken here: the attack pose (the game view
    // keeps no attack cue yet), the picture derived from a nearer one when
    // the native picture is missing, title B's runtime pictures with their
    // native-size placement, and the creature presentation receipt.
    int32_t flip = 0;
    const int32_t graphic =
        tk1_creature_sprite_for_view(type, depth, view_facing, view->world.party.direction, 0, &flip);
    if (graphic < 0) return 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->valid || !p->pixels || p->width == 0 || p->height == 0) return 0;
    uint8_t palette[16];
    if (depth <= 1) {
        for (int i = 0; i < 16; ++i) palette[i] = (uint8_t)i;
    } else if (!m11_creature_palette_for_depth(view, type, depth == 2 ? 1 : 2, palette)) {
        return 0;
    }
    const int64_t room_w = (int64_t)zone_w - 4, room_h = (int64_t)zone_h - 4;
    if (room_w < 4 || room_h < 4) return 0;
    int64_t h = (int64_t)p->height * room_w / p->width;
    int64_t w = room_w;
    if (h > room_h) {
        h = room_h;
        w = (int64_t)p->width * room_h / p->height;
    }
    if (w < 4 || h < 4) return 0;
    const int64_t x = zone_x + (zone_w - w) / 2;
    const int64_t y = zone_y + (zone_h - h) / 2;
    m11_blit_creature_pc34_palette(p, fb, width, height, (int32_t)x, (int32_t)y + 33, (int32_t)w, (int32_t)h,
                                   (flip ? 0x10000 : 0) | (transparent & 0xFFFF), palette);
    return 1;
}
