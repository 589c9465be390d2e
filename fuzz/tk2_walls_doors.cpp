// Feeds arbitrary bytes to title C's wall, door and wall-ornament passes
// and the shop price readers: the first bytes become the twelve view
// squares, the pose, a provider image and an ornament material plan; the
// passes draw into a back buffer; the rest is read as a graphics file for
// the coin values, the shop pictures and coin rows, and a coin row is
// picked from the input's own table; the same rest is also read as a
// dungeon for its shop squares; over that graphics file the doors in view
// get their door overlay plan, which the door pass then draws, and a shop's
// pictures and a coin row are placed and drawn. The map's wall-button
// materials the door pass checks wall buttons against come from the input
// too.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tk2/runtime/tk2_runtime_shop_currency.h"
#include "tk2/view/tk2_v1_door_overlay.h"
#include "tk2/view/tk2_v1_doors.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/runtime/tk2_v1_runtime_ornament_plan.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_ornaments.h"
#include "tk2/view/tk2_v1_walls.h"

namespace {

struct Cursor {
    const uint8_t *p;
    size_t n;
    uint8_t u8() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    int32_t i16() { return (int16_t)(u8() | u8() << 8); }
};

struct Image {
    std::vector<uint8_t> pixels;
    int32_t w = 0, h = 0;
};

int fetch(void *user, Tk2GraphicIndex, const uint8_t **pixels, int32_t *w, int32_t *h,
          int32_t *stride) {
    const Image *im = static_cast<const Image *>(user);
    if (im->pixels.empty()) return -1;
    *pixels = im->pixels.data();
    *w = im->w, *h = im->h, *stride = im->w;
    return 0;
}
int palette(void *, Tk2GraphicIndex index, uint8_t map[16], uint32_t *check) {
    for (int k = 0; k < 16; ++k) map[k] = (uint8_t)(k + index);
    *check = (uint32_t)index | 1;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Cursor c{data, size};
    static std::vector<uint8_t> target(224 * 136);
    std::unique_ptr<Tk2Viewport> v(new Tk2Viewport());
    tk2_v1_viewport_init(v.get(), target.data(), 224);
    tk2_v1_viewport_set_render_dungeon_backbuffer_only(v.get(), 1);
    const uint8_t mode = c.u8();
    for (Tk2ViewSquare &q : v->squares) {
        uint8_t raw[sizeof(Tk2ViewSquare)];
        for (uint8_t &b : raw) b = c.u8();
        std::memcpy(&q, raw, sizeof raw);
    }
    tk2_v1_viewport_set_party(v.get(), c.u8() & 3, c.u8(), c.u8());
    v->wall_cell_mask = (uint32_t)c.u8() << 16 | (uint32_t)c.u8() << 8 | c.u8();
    v->game_tick = c.i16();
    Image image;
    image.w = c.u8() % 40;
    image.h = c.u8() % 40;
    image.pixels.resize((size_t)image.w * image.h);
    for (uint8_t &b : image.pixels) b = c.u8();
    if (image.w == 0 || image.h == 0) image.pixels.clear();
    tk2_v1_viewport_set_asset_provider(v.get(), fetch, &image);
    if (mode & 1) tk2_v1_viewport_set_asset_palette_provider(v.get(), palette, nullptr);
    if (mode & 2) {
        const uint16_t words[10] = {c.u8(), c.u8()};
        tk2_v1_viewport_set_gdat_scene_control(v.get(), 1, c.u8(), 0x1234, words);
    }
    tk2_v1_viewport_set_source_materials_required(v.get(), (mode & 4) != 0);
    tk2_v1_viewport_set_outdoor(v.get(), (mode & 8) != 0);
    std::unique_ptr<Tk2WallOrnamentPlan> plan(new Tk2WallOrnamentPlan());
    {
        uint8_t *raw = reinterpret_cast<uint8_t *>(plan.get());
        for (size_t i = 0; i < sizeof(Tk2WallOrnamentPlan) && c.n > 0 && i < 2048; ++i) raw[i] = c.u8();
        plan->count %= 13;
    }
    tk2_v1_viewport_set_wall_ornament_material_plan(v.get(), plan.get());
    std::vector<uint8_t> font(768);
    for (uint8_t &b : font) b = c.u8();
    tk2_v1_viewport_set_gdat_interface_font(v.get(), font.data(), (int32_t)font.size());

    // Two lists of the map's wall-button materials, counts past their room
    // included.
    std::unique_ptr<Tk2WallGfxMaterialList[]> lists(new Tk2WallGfxMaterialList[2]());
    for (int k = 0; k < 2; ++k) {
        Tk2WallGfxMaterialList &l = lists[k];
        l.valid = c.u8() & 1;
        l.map_level = c.u8() & 1;
        l.count = (int)(c.u8() % 20) - 2;
        for (Tk2WallGfxButtonMaterial &m : l.e) {
            m.map_x = (int16_t)c.i16();
            m.map_y = (int16_t)c.i16();
            m.word = (uint16_t)c.i16();
            m.category = c.u8();
            m.present = c.u8() & 1;
            m.width = c.u8() % 40;
            m.height = c.u8() % 40;
            m.check = c.u8();
            m.pixels = image.pixels.empty() || !(c.u8() & 1) ? nullptr : image.pixels.data();
            m.second = m.pixels;
            m.size = m.second_size = c.u8();
        }
    }
    tk2_v1_viewport_set_g1_wall_gfx_materials(v.get(), &lists[0], &lists[1]);

    Tk2WallPanelPlan walls;
    tk2_v1_viewport_build_wall_panel_render_plan(v.get(), &walls);
    Tk2DoorPlan doors;
    tk2_v1_viewport_build_door_render_plan(v.get(), &doors);
    for (int i = 0; i < doors.count; ++i) {
        Tk2DoorBlit b;
        tk2_v1_viewport_door_panel_asset_blit(&doors.entries[i], image.w, image.h, 0, &b);
        tk2_v1_viewport_door_frame_asset_blit(&doors.entries[i], image.w, image.h, 0, &b);
        tk2_v1_viewport_door_button_asset_blit(&doors.entries[i], image.w, image.h, 0, &b);
    }
    tk2_v1_render_teleporter_fields(v.get());
    tk2_v1_render_walls(v.get());
    tk2_v1_render_doors(v.get());
    tk2_v1_render_wall_ornaments(v.get());
    char text[100];
    for (char &ch : text) ch = (char)c.u8();
    text[99] = 0;
    const int32_t rect[4] = {c.i16(), c.i16(), 10, 6};
    tk2_v1_render_hud_source_font(v.get(), rect, text, c.u8(), c.u8(), c.u8() & 1);
    char codes[128];
    tk2_v1_shop_text_font_codes(text, codes);
    uint16_t number;
    tk2_v1_wall_ornament_rect_number(c.u8() - 8, c.u8() & 1, c.u8() - 8, &number);

    uint16_t table[TK2_SHOP_CURRENCIES];
    const int count = c.u8() % 12;
    for (int i = 0; i < count && i < TK2_SHOP_CURRENCIES; ++i) table[i] = (uint16_t)c.i16();
    uint8_t coins[TK2_SHOP_COIN_ROW];
    int coin_count = 0;
    tk2_runtime_shop_coin_row_pick((uint32_t)c.i16() * 7u, table, count, coins, &coin_count);

    // The rest as a dungeon whose shop squares are looked for, as a rect
    // table for an ornament's placement, then as a graphics file.
    {
        Tk2Dungeon dungeon;
        if (tk2_v1_dungeon_load(&dungeon, c.p, c.n) == 0) {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    Tk2ShopPair pair;
                    tk2_runtime_shop_glass_actuator_pair_at(&dungeon, 0, x, y, &pair);
                }
        }
        tk2_v1_dungeon_free(&dungeon);
    }
    {
        const int rect = c.u8() | c.u8() << 8, override_type = (int8_t)c.u8();
        const int w = c.u8(), h = c.u8(), xo = c.i16(), yo = c.i16();
        Tk2OrnamentBlitRect r;
        tk2_v1_wall_ornament_query_blit_rect_with_offset(c.p, c.n, rect, rect & 1, override_type, w,
                                                         h, xo, yo, &r);
    }
    Tk2GdatLoader loader{};
    if (tk2_v1_asset_loader_init(&loader, c.p, c.n) == 0) {
        int n = 0;
        tk2_runtime_shop_currency_values(&loader, table, &n);
        for (int ornament = 0; ornament < 4; ++ornament) {
            Tk2WallOrnamentAlcove alcove;
            tk2_v1_GET_WALL_ORNATE_ALCOVE_TYPE(&loader, ornament, &alcove);
            Tk2WallOrnamentReceipt receipt;
            tk2_v1_wall_ornament_material_receipt(&loader, ornament, ornament & 1, &receipt);
        }
        tk2_v1_viewport_set_asset_loader(v.get(), &loader);
        tk2_v1_render_wall_ornaments(v.get());
        // The door overlay plan of the doors in view, drawn by the door pass.
        Tk2DoorPlan source_doors;
        tk2_v1_viewport_build_door_render_plan(v.get(), &source_doors);
        std::unique_ptr<Tk2DoorOverlayPlan> overlay(new Tk2DoorOverlayPlan());
        if (tk2_v1_gdat_door_overlay_m11_command_plan_build_for_movement(
                &loader, &source_doors, v->movement_active, overlay.get())) {
            tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(overlay.get());
            tk2_v1_viewport_set_gdat_door_overlay_material_plan(v.get(), overlay.get());
            tk2_v1_render_doors(v.get());
            tk2_v1_viewport_set_gdat_door_overlay_material_plan(v.get(), nullptr);
        }
        tk2_v1_gdat_door_overlay_m11_command_plan_free(overlay.get());
        // A shop's three pictures and a coin row placed over this file.
        const int index = c.u8(), rect = c.u8() | c.u8() << 8, anchor = (int8_t)c.u8();
        for (int kind = 0; kind < 3; ++kind) {
            Tk2ShopImage picture;
            tk2_runtime_bind_shop_image_render(&loader, index, rect, anchor, c.i16() & 0x1FF, kind,
                                               c.u8(), c.u8(), &picture);
            tk2_v1_draw_shop_image(v.get(), &picture);
        }
        Tk2ShopCoinRow row;
        tk2_runtime_bind_shop_coin_row(&loader, index, rect, anchor, 240 + (c.u8() & 1),
                                       (uint32_t)c.i16(), table, n, &row);
        tk2_v1_draw_shop_coin_row(v.get(), &row);
        for (const Tk2WallOrnamentEntry &e : plan->entries) {
            for (const Tk2ShopImage &s : e.shop_images) tk2_v1_draw_shop_image(v.get(), &s);
            for (const Tk2ShopCoinRow &r : e.coin_rows) tk2_v1_draw_shop_coin_row(v.get(), &r);
        }
        tk2_v1_asset_loader_free(&loader);
    }
    return 0;
}
