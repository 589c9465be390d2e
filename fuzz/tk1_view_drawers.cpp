// Fuzzes title A's dungeon-view drawers with pictures of fuzzer-chosen sizes
// under the graphic numbers they fetch (PC numbering, or the Atari ST set's
// when the first byte says so), the thieves'-eye picture 558 among them:
// the floor-and-ceiling background, the side and front walls, the Atari ST walls and
// their mirrored cache, the thieves'-eye picture, the zone blits and the
// shared frame drawer over a fuzzed 5x5 map, all into a 320x200 frame.
//
// Input: 16 bytes of set-up (edition, party, sets, counters, zone), 9 square
// bytes, 25 view elements, then records of 6 bytes: graphic (16-bit), width,
// height (8-bit each, 0 meaning 256 and 1 more bit from the flags byte) and
// a pattern byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "asset_loader_m11.h"
#include "game_view_m11.h"
#include "tk1_viewport_3d_draw.h"
#include "view_background_m11.h"
#include "view_blits_m11.h"
#include "view_walls_m11.h"

namespace {

constexpr size_t kSetup = 16 + 9 + 25;

struct Provider {
    M11AssetLoader *loader;
    static int fetch(void *user, int16_t graphic, const uint8_t **px, int32_t *w, int32_t *h) {
        const M11Picture *p = M11_AssetLoader_Load(static_cast<Provider *>(user)->loader, graphic);
        if (!p || !p->valid || !p->pixels) return 0;
        *px = p->pixels;
        *w = p->width;
        *h = p->height;
        return 1;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kSetup) return 0;
    auto *view = static_cast<M11GameView *>(std::calloc(1, sizeof(M11GameView)));
    if (!view) return 0;
    std::memcpy(view->game_id, "tk1", 4);
    Tk1MapDescriptor map{};
    map.word_c_bits0_3 = data[1] & 15;
    map.word_c_bits4_7 = data[2] & 15;
    Tk1DungeonHeader header{};
    header.map_count = 1;
    header.maps = &map;
    view->world.dungeon_header = &header;
    view->world.party.map = data[3] & 1;
    view->world.party.x = data[4] % 5;
    view->world.party.y = data[5] % 5;
    view->world.party.direction = data[6] & 3;
    view->world.lifecycle.thieves_eye = (int16_t)(data[7] & 3);
    if (M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "(fuzz)") != 1) {
        std::free(view);
        return 0;
    }
    view->asset_loader_bound = 1;
    view->asset_loader.tk1_atari_st = (data[0] & 1) ? 1 : 0;
    view->asset_loader.legacy = (data[0] & 2) ? 1 : 0;
    view->asset_loader.legacy_big_endian = (data[0] & 4) ? 1 : 0;

    M11ViewportCell cells[9] = {};
    for (int i = 0; i < 9; ++i) {
        cells[i].sampled = 1;
        cells[i].square_byte = data[16 + i];
        cells[i].element = data[16 + i] >> 5;
    }
    const uint8_t *elements = data + 25;

    std::vector<uint8_t> pixels;
    for (size_t at = kSetup; at + 6 <= size; at += 6) {
        const int32_t graphic = data[at] | data[at + 1] << 8;
        const int32_t w = data[at + 2] ? data[at + 2] + ((data[at + 5] & 1) ? 256 : 0) : 256;
        const int32_t h = data[at + 3] ? data[at + 3] : 256;
        pixels.assign((size_t)w * (size_t)h, 0);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (uint8_t)(data[at + 4] + i * (data[at + 5] | 1));
        M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, graphic % 720, pixels.data(), w, h);
    }

    std::vector<uint8_t> fb(320 * 200, 0);
    m11_draw_viewport_background(view, fb.data(), 320, 200);
    for (int depth = 3; depth >= 1; --depth) {
        m11_draw_tk1_side_walls(view, fb.data(), 320, 200, depth, depth, view, 99);
        m11_draw_tk1_front_walls(view, fb.data(), 320, 200, depth, depth, cells);
    }
    for (int type = 0; type < 16; ++type) m11_draw_tk1_media009_wall(view, fb.data(), 320, 200, type, data[8] & 15);
    m11_draw_tk1_thieves_eye_d1c_wall_material(view, fb.data(), 320, 200, cells);
    const M11Tk1Zone zone{(int32_t)(data[9] | (data[10] & 1) << 8), (int8_t)data[11], (int8_t)data[12],
                          (int8_t)data[13] * 2, (int8_t)data[14] * 2, data[15] & 127, data[10] >> 1};
    for (int flip = 0; flip < 4; ++flip) m11_draw_tk1_zone_blit_maybe_flip(view, fb.data(), 320, 200, &zone, flip);

    std::vector<uint8_t> target(224 * 136, 0), scratch(224 * 136, 0);
    Provider provider{&view->asset_loader};
    Tk1Viewport3D ctx;
    tk1_viewport_3d_init(&ctx, target.data(), 224);
    ctx.graphic = Provider::fetch;
    ctx.graphic_user = &provider;
    ctx.element_map = elements;
    ctx.map_width = 5;
    ctx.map_height = 5;
    ctx.scratch = scratch.data();
    ctx.scratch_size = (int32_t)scratch.size();
    ctx.thieves_eye_count = data[7] & 1;
    ctx.field_clock = data[8];
    for (int i = 0; i < TK1_VIEWPORT_SQUARE_GRAPHICS; ++i) ctx.square_graphics[i] = (int16_t)(40 + (data[9] + i) % 60);
    tk1_viewport_3d_draw_frame(&ctx, data[6] & 3, data[4] % 5, data[5] % 5);
    tk1_viewport_3d_draw_frame(&ctx, data[6] & 3, data[4] % 5, data[5] % 5);
    tk1_viewport_3d_present(&ctx, fb.data(), 320, 0);

    M11_AssetLoader_Shutdown(&view->asset_loader);
    std::free(view);
    return 0;
}
