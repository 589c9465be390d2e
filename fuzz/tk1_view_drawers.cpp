// Fuzzes title A's dungeon-view drawers with pictures of fuzzer-chosen sizes
// under the graphic numbers they fetch (PC numbering, or the Atari ST set's
// when the first byte says so), the thieves'-eye picture 558 among them:
// the floor-and-ceiling background, the side and front walls, the Atari ST walls and
// their mirrored cache, the thieves'-eye picture, the zone blits, the Atari
// ST stairs, door frames, doors, floor ornaments and objects over a
// fuzzer-chosen item 558, wall ornaments, floor items, thrown objects, the
// composed centre door and the shared frame drawer (with its wall-ornament
// hooks) over a fuzzed 5x5 map, all into a 320x200 frame.
//
// Input: 16 bytes of set-up (edition, party, sets, counters, zone), 9 square
// bytes, 25 view elements, 16 changes to a valid item 558 (offset 16-bit,
// value), then records of 6 bytes: graphic (16-bit), width, height (8-bit
// each, 0 meaning 256 and 1 more bit from the flags byte) and a pattern
// byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/game_view_m11.h"
#include "fuzz/tk1_fuzz_view.h"
#include "tk1/view/tk1_viewport_3d_draw.h"
#include "gameview/compositor/view_background_m11.h"
#include "gameview/compositor/view_blits_m11.h"
#include "gameview/compositor/view_media009_m11.h"
#include "gameview/compositor/view_sprites_m11.h"
#include "gameview/compositor/tk1/view_wall_ornaments_m11.h"
#include "gameview/compositor/view_walls_m11.h"

namespace {

constexpr size_t kPatches = 16;
constexpr size_t kSetup = 16 + 9 + 25 + 3 * kPatches;

// Item 558 as the Atari ST set carries it, with the changes of the input
// written over a table every check accepts.
std::vector<uint8_t> item558(const uint8_t *patches) {
    std::vector<uint8_t> item(4720, 0);
    for (int a = 0; a < 85; ++a) {
        item[1642 + 6 * a] = (uint8_t)a;
        item[1642 + 6 * a + 2] = 8;
        item[1642 + 6 * a + 3] = 12;
    }
    for (int i = 0; i < 300; ++i) item[1156 + i] = (uint8_t)(20 + (i * 37) % 200);
    for (int i = 0; i < 624; ++i) item[2410 + i] = (uint8_t)((i * 29) % 224);
    for (size_t k = 0; k < kPatches; ++k) {
        const size_t at = (size_t)(patches[3 * k] | patches[3 * k + 1] << 8) % item.size();
        item[at] = patches[3 * k + 2];
    }
    return item;
}

int32_t ornament_hook(void *user, int32_t, int32_t, int32_t position, int32_t *slot) {
    const uint8_t *d = static_cast<const uint8_t *>(user);
    *slot = d[position % 8] & 3;
    return (int32_t)(d[8 + position % 8] % 70) - 5;
}
int32_t ornament_fallback(void *user, int32_t x, int32_t y) {
    return (int32_t)(static_cast<const uint8_t *>(user)[(x + y) & 15] % 64);
}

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
    M11GameView *view = fuzzview::alloc_tk1_view();
    if (!view) return 0;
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
    // With the Atari ST set the loader holds an Atari ST file of item 558
    // alone; the pictures are installed below either way.
    const bool media009 = (data[0] & 1) != 0;
    int loaded = 0;
    if (media009) {
        const std::vector<uint8_t> item = item558(data + 50);
        std::vector<uint8_t> file(2 + 4 * 563, 0);
        file[0] = 563 >> 8;
        file[1] = 563 & 0xFF;
        for (size_t table : {2u + 2u * 558u, 2u + 2u * 563u + 2u * 558u}) {
            file[table] = (uint8_t)(item.size() >> 8);
            file[table + 1] = (uint8_t)(item.size() & 0xFF);
        }
        file.insert(file.end(), item.begin(), item.end());
        loaded = M11_AssetLoader_InitTk1AtariStFromBuffer(&view->asset_loader, file.data(), file.size());
    } else {
        loaded = M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "(fuzz)");
        view->asset_loader.legacy = (data[0] & 2) ? 1 : 0;
        view->asset_loader.legacy_big_endian = (data[0] & 4) ? 1 : 0;
    }
    if (loaded != 1) {
        std::free(view);
        return 0;
    }
    view->asset_loader_bound = 1;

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
    // The Atari ST/Amiga drawers with fuzzed placement tables: a valid item
    // 558 with fuzzer-chosen bytes written over it.
    if (media009) {
        m11_draw_tk1_media009_stairs(view, fb.data(), 320, 200, data[4] & 3, (int)(data[5] % 3) - 1, data[16]);
        m11_draw_tk1_media009_door_frames(view, fb.data(), 320, 200, data[6] & 3, (int)(data[7] % 3) - 1, data[17]);
        for (int depth = 1; depth <= 3; ++depth) {
            const M11Tk1Media009Door door{data[18] % 7, data[19] & 1, data[20] & 15, data[21] & 1};
            m11_draw_tk1_media009_door(view, fb.data(), 320, 200, depth, (int)(data[22] % 3) - 1, &door);
        }
        for (int square = 0; square < 9; ++square)
            m11_draw_tk1_media009_floor_ornament(view, fb.data(), 320, 200, (data[23] + square) % 16, square,
                                                 data[24] & 1);
        for (int depth = 0; depth <= 3; ++depth)
            for (int cell = 0; cell < 4; ++cell)
                m11_draw_tk1_media009_object(view, fb.data(), 320, 200, 0xFFFE, 0, cell, data[25 + cell] & 15, depth,
                                             depth ? (int)(data[29] % 3) - 1 : 0, cell == 3,
                                             (data[30] & 1) ? data[31] % 90 : -1, data[32] % 90);
    }
    for (int position = 0; position < 15; ++position) {
        M11Tk1OrnamentMaterial material;
        if (m11_tk1_ornament_material(view, (data[33] + position) % 61, position, data[34] & 3, &material))
            m11_draw_tk1_wall_ornament_host_material_receipt(view, fb.data(), 320, 200, &material);
    }
    m11_draw_item_sprite_material(view, fb.data(), 320, 200, (int8_t)data[35], (int8_t)data[36], data[37], data[38],
                                  5 + data[39] % 6, data[40] & 31, data[41] & 3, data[42] & 3,
                                  (data[43] & 1) ? 2548 + data[44] % 21 : (int)(data[44] % 18) - 1,
                                  (int8_t)data[45], data[46] << 16 | (data[47] & 1));
    m11_draw_thrown_object_projectile_sprite(view, fb.data(), 320, 200, 498 + data[48] % 90, data[49] & 3,
                                             data[35] & 3, (int)(data[36] % 3) - 1, (int)(data[37] % 3) - 1);
    M11Tk1CenterDoorComposed door{};
    door.count = data[38] % 6;
    for (int i = 0; i < door.count; ++i) door.pieces[i] = zone;
    door.flip = data[39] & 3;
    door.first_flipped = data[40] % 6;
    m11_draw_tk1_center_door_material_receipt(view, fb.data(), 320, 200, &door);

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
    ctx.wall_ornament = ornament_hook;
    ctx.wall_ornament_user = const_cast<uint8_t *>(data + 16);
    ctx.wall_ornament_fallback = ornament_fallback;
    ctx.wall_ornament_fallback_user = const_cast<uint8_t *>(data + 16);
    ctx.door_front_graphic[0] = (int16_t)(data[10] % 720);
    ctx.door_front_graphic[1] = (int16_t)(data[11] % 720);
    tk1_viewport_3d_draw_frame(&ctx, data[6] & 3, data[4] % 5, data[5] % 5);
    tk1_viewport_3d_draw_frame(&ctx, data[6] & 3, data[4] % 5, data[5] % 5);
    tk1_viewport_3d_present(&ctx, fb.data(), 320, 0);

    M11_AssetLoader_Shutdown(&view->asset_loader);
    std::free(view);
    return 0;
}
