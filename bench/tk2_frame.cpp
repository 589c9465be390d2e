// One whole title C frame through the frame driver: a busy indoor view
// (every view square walled or doored, doors with buttons, four creatures,
// eight floor items, possessions, sixteen projectiles, the carried item,
// four champions, the open money box) and an outdoor view under three
// weather layers. The wall ornaments and the shop window ahead (pictures,
// text and coin rows) only draw from the graphics data, in source-material
// mode: the frame draws them from a graphics file made in place through
// the ornament material plan, onto the same picture. The money box, with
// a full purse of three coin kinds, is drawn by the screen-owned passes
// from the money-box game's graphics and boot profile. Prints frames per
// second and where the indoor frame's time goes; goal: at least 1,000
// frames a second.
//
// The same kind of frame is then drawn by the running game's own frame
// routine through the runtime bridge, as the game view asks for it: a
// committed new game with its money box open, the party before map 2's
// creature that carries two items, the leader holding an item, all drawn
// from graphics with every item's floor and hand picture. It prints what
// that frame drew from graphics data, which passes left something
// undrawn, and its frames a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_busy_objects.h"
#include "support/tk2_committed_game.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_moneybox_game.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_doors.h"
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/view/tk2_v1_frame_render.h"
#include "tk2/view/tk2_v1_hud_passes.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/tk2_v1_runtime_moneybox_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_ornaments.h"
#include "tk2/view/tk2_v1_walls.h"
#include "tk2/view/tk2_v1_weather_gdat.h"
#include "support/tk2_weather_graphics.h"

namespace {

// The busy scene's object images, and for everything else a dungeon-sized
// picture (small ones for ornaments and buttons).
struct Images {
    gktest::Tk2BusyObjects busy;
    std::vector<uint8_t> big = std::vector<uint8_t>(320 * 136), small = std::vector<uint8_t>(32 * 32);
    Images() {
        for (size_t i = 0; i < big.size(); ++i) big[i] = (uint8_t)(i * 7 % 16);
        for (size_t i = 0; i < small.size(); ++i) small[i] = (uint8_t)(i * 3 % 16);
    }
    static int fetch(void *user, Tk2GraphicIndex index, const uint8_t **pixels, int32_t *w,
                     int32_t *h, int32_t *stride) {
        Images *im = static_cast<Images *>(user);
        if (gktest::Tk2BusyObjects::fetch(&im->busy, index, pixels, w, h, stride) == 0) return 0;
        const bool ornament = index <= -0x1300000 && index > -0x1400000;
        const bool button = index == -1024 || index == -1029;
        if (ornament || button) {
            *pixels = im->small.data(), *w = 32, *h = 32, *stride = 32;
        } else {
            *pixels = im->big.data(), *w = 320, *h = 136, *stride = 320;
        }
        return 0;
    }
};

// The square straight ahead, where a shop shows its window.
constexpr int k_ahead = 6;
constexpr int k_shop_ornament = 40;

// Wall ornaments and a shop window in source-material mode: a graphics
// file with an ornament picture per wall square (IMG3-coded, as the
// originals are), three shop pictures and a coin glyph sheet, the plan
// that places them, and the 3 x 6 font and palettes of the shop text.
struct Ornaments {
    std::vector<uint8_t> file;
    Tk2GdatLoader loader{};
    std::unique_ptr<Tk2WallOrnamentPlan> plan{new Tk2WallOrnamentPlan()};
    std::vector<uint8_t> font = std::vector<uint8_t>(768);
    std::unique_ptr<Tk2Viewport> view{new Tk2Viewport()};
    bool ok = false;

    static bool wall(int s) { return s % 3 != 0 || s == k_ahead; }

    explicit Ornaments(uint8_t *target) {
        gktest::Tk2GraphicsWriter g(5, false);
        std::vector<uint8_t> map(16);
        for (int k = 0; k < 16; ++k) map[(size_t)k] = (uint8_t)(96 + k);
        auto picture = [](int w, int h, int seed) {
            std::vector<uint8_t> p((size_t)w * h);
            for (int i = 0; i < w * h; ++i) p[(size_t)i] = (uint8_t)((i / 3 + seed + i / w) % 16);
            return p;
        };
        for (int s = 0; s < TK2_VIEW_SQUARES; ++s)
            if (wall(s) && s != k_ahead)
                g.add_img3(9, (uint8_t)(s + 1), 1, 32, 32, picture(32, 32, s), map);
        for (int k = 0; k < 3; ++k)
            g.add_img3(9, k_shop_ornament, (uint8_t)(15 + k), 40, 32, picture(40, 32, k), map);
        g.add_image4(9, k_shop_ornament, 20, 80, 7, picture(80, 7, 3), map);
        file = g.bytes();
        if (tk2_v1_asset_loader_init(&loader, file.data(), file.size()) != 0) return;
        uint8_t palette[16];
        uint32_t checks[4] = {};
        for (int k = 0; k < 4; ++k)
            if (!tk2_v1_asset_load_image_local_palette(&loader, 9, k_shop_ornament,
                                                       k < 3 ? 15 + k : 20, palette, &checks[k]))
                return;

        int n = 0;
        for (int s = 0; s < TK2_VIEW_SQUARES; ++s) {
            if (!wall(s) || s == k_ahead) continue;
            Tk2WallOrnamentEntry &e = plan->entries[n++];
            e.square = (uint32_t)s;
            e.graphic = -(0x1300000 + s + 1);
            e.image = 1;
            const int size = 16 + 4 * (s % 5);
            const int32_t dst[4] = {16 * (s % 12), 30 + 4 * (s % 4), size, size},
                          src[4] = {0, 0, 32, 32};
            std::memcpy(e.dst, dst, sizeof dst);
            std::memcpy(e.src, src, sizeof src);
        }
        Tk2WallOrnamentEntry &shop = plan->entries[n++];
        shop.square = k_ahead;
        shop.shop_flags[0] = shop.shop_flags[1] = 1;
        shop.second_shop_image = 1;
        for (int k = 0; k < 3; ++k) {
            Tk2ShopImage &im = shop.shop_images[k];
            im.present = 1;
            im.category = 9, im.index = k_shop_ornament, im.entry = (uint8_t)(15 + k);
            im.width = 40, im.height = 32;
            im.palette_check = checks[k];
            const int32_t d[4] = {52 + 42 * k, 50, 40, 32}, src[4] = {0, 0, 40, 32};
            std::memcpy(im.dst, d, sizeof d);
            std::memcpy(im.src, src, sizeof src);
        }
        for (int r = 2; r < 4; ++r) {  // graphics version 5's pair
            Tk2ShopCoinRow &row = shop.coin_rows[r];
            row.present = 1;
            row.glyph_count = 6;
            for (int j = 0; j < 6; ++j) row.glyphs[j] = (uint8_t)((r + j) % 10);
            row.category = 9, row.index = k_shop_ornament, row.entry = 20;
            row.sheet_width = 80, row.sheet_height = 7;
            row.palette_check = checks[3];
            const int32_t d[4] = {64 + 52 * (r - 2), 86, 48, 7}, src[4] = {0, 0, 48, 7};
            std::memcpy(row.dst, d, sizeof d);
            std::memcpy(row.src, src, sizeof src);
        }
        shop.text_present = 1;
        shop.text_x = 112, shop.text_y = 42;
        std::strcpy(shop.text, "ARMOURER OF THE NORTH");
        plan->count = (uint32_t)n;
        plan->valid = 1;

        for (size_t i = 0; i < font.size(); ++i) font[i] = (uint8_t)(i * 13 % 32);
        Tk2Viewport *o = view.get();
        tk2_v1_viewport_init(o, target, 320);
        const uint16_t words[10] = {10, 10};
        tk2_v1_viewport_set_gdat_scene_control(o, 1, 3, 0x55, words);
        tk2_v1_viewport_set_asset_loader(o, &loader);
        tk2_v1_viewport_set_gdat_interface_font(o, font.data(), (int32_t)font.size());
        uint8_t colours[16];
        for (int k = 0; k < 16; ++k) colours[k] = (uint8_t)(20 + k);
        tk2_v1_viewport_set_gdat_interface_palette(o, 1, 4, colours);
        tk2_v1_viewport_set_gdat_interface_text_palette(o, 1, 5, colours);
        o->light_match = 1;
        o->light_check = 0x99;
        tk2_v1_viewport_set_source_materials_required(o, 1);
        tk2_v1_viewport_set_wall_ornament_material_plan(o, plan.get());
        for (int s = 0; s < TK2_VIEW_SQUARES; ++s) {
            if (!wall(s)) continue;
            o->squares[s].kind = 1;
            o->squares[s].ornament_class = (uint8_t)(s == k_ahead ? k_shop_ornament : s + 1);
        }
        ok = true;
    }
    ~Ornaments() { tk2_v1_asset_loader_free(&loader); }
    void frame() {
        view->pass_miss_count = 0;
        view->ornament_draws = 0;
        tk2_v1_render_wall_ornaments(view.get());
    }
};

// The open money box over the same picture: the money-box game's boot
// profile and graphics (box picture, coin pictures and their rects), its
// three coin kinds raised to 40, 12 and 7 coins (32 of the 40 drawn).
struct Moneybox {
    gktest::Tk2MoneyboxGame game{{{4, 10}, {7, 5}, {9, 10}}, gktest::Tk2SceneGraphics{}};
    std::unique_ptr<Tk2Viewport> view{new Tk2Viewport()};
    bool ok = false;
    static constexpr int k_copies = 1 + 32 + 12 + 7;

    explicit Moneybox(uint8_t *target) {
        int32_t link = -1, type = 255;
        Tk2MoneyboxCoins coins{};
        if (!game.ok || tk2_v1_runtime_get_active_moneybox(&link, &type) != 1 ||
            tk2_v1_runtime_get_active_moneybox_coins(link, type, &coins) != 1 || coins.kinds != 3)
            return;
        const uint16_t counts[3] = {40, 12, 7};
        for (int k = 0; k < 3; ++k) coins.counts[k] = counts[k];
        uint16_t slots[TK2_MONEYBOX_KINDS];
        for (int i = 0; i < TK2_MONEYBOX_KINDS; ++i) slots[i] = (uint16_t)coins.slot_kind[i];
        Tk2Viewport *v = view.get();
        Tk2BootProfile *p = game.game.profile();
        tk2_v1_viewport_init(v, target, 320);
        tk2_v1_viewport_set_boot_profile(v, p);
        tk2_v1_viewport_set_asset_loader(v, tk2_v1_boot_asset_loader(p));
        tk2_v1_viewport_set_moneybox_panel(v, (uint16_t)link, (uint8_t)type, slots, coins.counts,
                                           coins.values, coins.types);
        ok = true;
    }
    void frame() {
        view->changed = 1;
        tk2_v1_viewport_render_screen_owned_passes(view.get());
    }
    bool drawn() const { return view->moneybox_hash != 0 && view->moneybox_value == k_copies; }
};

struct Indoor {
    Images images;
    std::unique_ptr<Tk2Viewport> view{new Tk2Viewport()};
    std::vector<uint8_t> target = std::vector<uint8_t>(320 * 200);
    Ornaments ornaments{target.data()};
    Moneybox moneybox{target.data()};
    Indoor() {
        Tk2Viewport *v = view.get();
        tk2_v1_viewport_init(v, target.data(), 320);
        images.busy.install(v);
        tk2_v1_viewport_set_asset_provider(v, Images::fetch, &images);
        for (int s = 0; s < TK2_VIEW_SQUARES; ++s) {
            Tk2ViewSquare &q = v->squares[s];
            if (!Ornaments::wall(s)) {
                q.flags = 2;
                q.door_type_valid = 1;
                q.door_state = 2;
                q.door_open_pct = 25;
                q.door_ornate = 2;
                q.door_button_present = 1;
            } else {
                q.kind = 1;
                q.flags = 1;
                q.ornament_class = (uint8_t)(s == k_ahead ? k_shop_ornament : s + 1);
            }
        }
        Tk2HudPartyState party{};
        party.champion_count = 4;
        party.panes_shown = 1;
        for (int i = 0; i < 4; ++i) {
            Tk2HudChampion &c = party.champions[i];
            c.present = c.portrait_shown = c.bars_valid = c.pane_shown = 1;
            c.alive = 1;
            c.portrait = (uint8_t)i;
            c.bars[0] = c.bars[1] = c.bars[2] = 60;
            std::snprintf(c.name, sizeof c.name, "HERO%d", i);
        }
        tk2_v1_viewport_set_hud_party(v, &party);
    }
    void frame() {
        Tk2Viewport *v = view.get();
        v->objects.projectile_seed = images.busy.slots.projectile_seed;
        v->changed = 1;
        tk2_v1_viewport_render(v);
        ornaments.frame();
        moneybox.frame();
    }
};

Indoor &indoor() {
    static Indoor i;
    return i;
}
gktest::Tk2WeatherOutdoorScene &outdoor() {
    static gktest::Tk2WeatherOutdoorScene w;
    return w;
}
void outdoor_frame() {
    Tk2Viewport *v = outdoor().v.get();
    v->changed = 1;
    tk2_v1_viewport_render(v);
}

// The running game's frame (see the top). Its money box holds three coin
// kinds; the frame is drawn into the back buffer and put on the screen at
// rect 7, as the FM Towns edition does.
struct Running {
    static gktest::Tk2SceneGraphics graphics() {
        gktest::Tk2SceneGraphics s;
        s.view_x = 0;
        s.wall_subs = gktest::Tk2SceneGraphics::standing_walls();
        for (int category = 16; category <= 21; ++category)
            for (int type = 0; type < 16; ++type)
                for (int sub : {0, 24}) s.items.push_back({category, type, sub});
        return s;
    }
    gktest::Tk2MoneyboxGame game{{{4, 10}, {7, 5}, {9, 10}}, graphics()};
    std::vector<uint8_t> target = std::vector<uint8_t>(320 * 200);
    Tk2RuntimeFrameReceipt receipt{};
    Tk2RuntimeDrawnCounts drawn{};
    bool ok = false;
    Running() {
        if (!game.ok) return;
        gktest::Tk2CommittedGame &g = game.game;
        g.position.map = 2;
        g.position.x = 5;
        g.position.y = 8;
        g.position.facing = 0;
        g_tk2_runtime.current_map = 2;
        g_tk2_runtime.facing = 0;
        g_tk2_runtime.outdoor = tk2_v1_dungeon_is_outdoor(g.dungeon(), 2) == 1;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        for (int db = 5; db <= 10; ++db)
            if (g_tk2_runtime.pools.pools[db].count > 0) {
                g_tk2_runtime.hands.leader_hand_link = db << 10;
                break;
            }
        ok = !g_tk2_runtime.outdoor && g_tk2_runtime.scene.ready == 1 && frame() == 1;
    }
    int frame() {
        const int drew = tk2_v1_boot_runtime_render_frame(game.game.profile(), target.data(), 320, 320, 200,
                                                          nullptr, nullptr, &receipt);
        tk2_v1_runtime_last_drawn_counts(&drawn);
        return drew;
    }
    // The leader's item and the creature's two items drawn, and neither
    // pass missing anything. Bit 0x100 stays set, but not for the money
    // box, which is drawn: the interface chrome records its misses with the
    // same bit, and these graphics hold no bars, box or side panel pictures
    // and no status layout or font.
    bool whole() const {
        const uint32_t passes = TK2_PASS_POSSESSIONS | TK2_PASS_CARRIED_ITEM;
        return drawn.asset_carried_items == 1 && drawn.asset_possession_items == 2 &&
               !(drawn.pass_miss_mask & passes);
    }
};

Running &running() {
    static Running r;
    return r;
}

void BM_IndoorFrame(benchmark::State &state) {
    for (auto _ : state) {
        indoor().frame();
        benchmark::DoNotOptimize(indoor().target.data());
    }
}
void BM_OutdoorFrame(benchmark::State &state) {
    for (auto _ : state) {
        outdoor_frame();
        benchmark::DoNotOptimize(outdoor().target.data());
    }
}
void BM_RunningGameFrame(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(running().frame());
}
BENCHMARK(BM_IndoorFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_OutdoorFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_RunningGameFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

template <typename F>
double median_us(F &&frame) {
    std::vector<double> samples;
    for (int s = 0; s < 201; ++s) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        samples.push_back(took.count());
    }
    std::nth_element(samples.begin(), samples.begin() + 100, samples.end());
    return samples[100];
}

}  // namespace

int main(int argc, char **argv) {
    Indoor &in = indoor();
    in.frame();
    const Tk2ViewObjects &o = in.view->objects;
    outdoor_frame();
    const Tk2Viewport &orn = *in.ornaments.view;
    const uint16_t all_walls = [] {
        uint16_t m = 0;
        for (int s = 0; s < TK2_VIEW_SQUARES; ++s)
            if (Ornaments::wall(s)) m = (uint16_t)(m | 1u << s);
        return m;
    }();
    if (o.creatures_drawn != 4 || o.items_drawn != 8 || o.projectiles_drawn != 16 ||
        o.carried_drawn != 1 || outdoor().made != 1 ||
        outdoor().v->objects.weather_layer_draws != 3 || !in.ornaments.ok ||
        orn.pass_miss_count != 0 || orn.ornament_drawn != all_walls || !in.moneybox.ok ||
        !in.moneybox.drawn()) {
        std::fprintf(stderr,
                     "fixture failed: creatures %d items %d projectiles %d carried %d weather %d "
                     "ornaments %x of %x, misses %u, money box %d with %d images\n",
                     o.creatures_drawn, o.items_drawn, o.projectiles_drawn, o.carried_drawn,
                     outdoor().v->objects.weather_layer_draws, (unsigned)orn.ornament_drawn,
                     (unsigned)all_walls, (unsigned)orn.pass_miss_count, in.moneybox.ok ? 1 : 0,
                     in.moneybox.view->moneybox_value);
        return 1;
    }
    const int32_t *doors = in.view->door_draws;
    std::printf("indoor frame: walls %d; doors: panels %d, ornaments %d, frames %d, buttons %d; "
                "wall ornaments and the shop ahead %d (its text included), %d pixels; "
                "money box and coins %d images\n",
                in.view->wall_panel_draws, doors[0], doors[1], doors[2], doors[3],
                orn.ornament_draws, orn.wall_ornament_pixels, in.moneybox.view->moneybox_value);
    Running &run = running();
    if (!run.ok || !run.whole()) {
        std::fprintf(stderr,
                     "running game: frame %d, carried item %d, possessions %d, passes missed 0x%x\n",
                     run.ok ? 1 : 0, run.drawn.asset_carried_items, run.drawn.asset_possession_items,
                     (unsigned)run.drawn.pass_miss_mask);
        return 1;
    }
    {
        const Tk2RuntimeDrawnCounts &n = run.drawn;
        std::printf("running game through the bridge: drawn from graphics data: floor and ceiling %d, "
                    "walls %d, creatures %d, floor items %d, possessions %d, carried item %d, "
                    "projectiles %d, portraits %d; passes missed 0x%x; frame complete %d, "
                    "frame check %08x\n",
                    n.asset_floor_ceiling, n.asset_walls, n.asset_creatures, n.asset_items,
                    n.asset_possession_items, n.asset_carried_items, n.asset_projectiles,
                    n.asset_hud_portraits, (unsigned)n.pass_miss_mask, run.receipt.frame_complete,
                    (unsigned)run.receipt.frame_check);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double indoor_us = median_us([&] { in.frame(); });
    const double outdoor_us = median_us(outdoor_frame);
    std::printf("indoor busy frame: median %.1f us, %.0f frames/s (goal: at least 1000)\n",
                indoor_us, 1e6 / indoor_us);
    std::printf("outdoor frame, three weather layers: median %.1f us, %.0f frames/s\n",
                outdoor_us, 1e6 / outdoor_us);
    const double running_us = median_us([&] { run.frame(); });
    std::printf("running game's frame through the bridge: median %.1f us, %.0f frames/s "
                "(goal: at least 1000)\n",
                running_us, 1e6 / running_us);
    Tk2Viewport *v = in.view.get();
    struct Pass {
        const char *name;
        void (*run)(Tk2Viewport *);
    };
    const Pass passes[] = {
        {"floor and ceiling", tk2_v1_render_floor_ceiling},
        {"walls", tk2_v1_render_walls},
        {"doors", tk2_v1_render_doors},
        {"items and creatures", tk2_v1_render_indoor_items_and_creatures},
        {"possessions", tk2_v1_render_creature_possession_items},
        {"projectiles", tk2_v1_render_projectiles},
        {"carried item", tk2_v1_render_carried_item},
        {"interface chrome", tk2_v1_render_ui_chrome},
    };
    for (const Pass &p : passes) {
        std::printf("  %-20s median %.1f us\n", p.name, median_us([&] {
                        v->objects.projectile_seed = in.images.busy.slots.projectile_seed;
                        p.run(v);
                    }));
    }
    std::printf("  %-20s median %.1f us\n", "ornaments and shop",
                median_us([&] { in.ornaments.frame(); }));
    std::printf("  %-20s median %.1f us\n", "money box", median_us([&] { in.moneybox.frame(); }));
    benchmark::Shutdown();
    return 0;
}
