// Cost of one title A inventory frame (the admission with the hashes of
// graphics 17 and 33 and the font, the 30 slot boxes, the header texts and
// the statistics sub-panel) and of the debug HUD's inventory card. Each
// iteration is timed on its own; the median and the 99th percentile are
// reported in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_support.h"

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/inventory_panel_m11.h"

namespace {

// A made-up picture for the loader: its graphic number and its size in pixels, one byte each.
struct Pic {
    int graphic, w, h;
};

const Pic kPictures[] = {{17, 224, 136}, {20, 144, 73}, {30, 34, 9},   {31, 46, 9},
                         {33, 18, 18},   {34, 18, 18},  {35, 18, 18}};

// Builds a view that needs no game files: made-up pictures and font, the inventory open with
// statistics on, and a party of one. The caller owns the returned object and must shut down its
// asset loader before deleting it.
M11GameView *make_view() {
    auto *view = new M11GameView{};
    M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "bench");
    for (const Pic &p : kPictures) {
        std::vector<uint8_t> px((size_t)p.w * p.h);
        // Values stay within 1 to 15, so 0 never occurs. Graphic 17 starts 3, 10, 2: (0 + 17) % 15
        // + 1 = 3, then (7 + 17) % 15 + 1 = 10.
        for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(1 + (i * 7 + p.graphic) % 15);
        M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, p.graphic, px.data(), p.w, p.h);
    }
    std::vector<uint8_t> bits(768);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = (uint8_t)(i * 31 + 7);
    std::snprintf(view->game_id, sizeof view->game_id, "tk1");
    M11_Font_Init(&view->font);
    M11_Font_LoadFromRawBitmap(&view->font, 557, bits.data(), bits.size());
    view->font_loaded = 1;
    view->started = 1;
    view->inventory_open = 1;
    view->statistics_view = 1;
    view->inventory_cursor = -1;
    view->open_chest_thing = 0xFFFF;
    Tk1Party &party = view->world.party;
    party.champion_count = 1;
    party.leader = 0;
    Tk1Champion &c = party.champions[0];
    c.present = 1;
    c.portrait_present = 1;
    // Exactly 8 letters are copied, without a terminator; the title likewise fills 20 bytes,
    // padded with spaces.
    std::memcpy(c.name, "CHAMPION", 8);
    std::memcpy(c.title, "OF THE NORTH        ", 20);
    c.health[0] = 40;
    c.health[1] = 100;
    c.stamina[0] = c.stamina[1] = 80;
    c.mana[1] = 20;
    c.max_load = 480;
    for (int k = 0; k < 4; ++k) c.base_skill_level[k] = (int16_t)(2 + k);
    for (uint16_t &slot : c.slots) slot = 0xFFFF;
    return view;
}

void run(benchmark::State &state, bool debug_card) {
    std::unique_ptr<M11GameView> view(make_view());
    view->debug_hud = debug_card ? 1 : 0;
    // This global points into the view, so it is set before the first draw and cleared below,
    // before the view is freed on return.
    g_activeOriginalFont = &view->font;
    std::vector<uint8_t> frame(320 * 200, 0xEE);
    // An untimed draw first proves that this view yields a panel, so that a refusal is never timed
    // as a frame. The timed draws reuse the buffer, over the previous frame's pixels.
    if (!m11_draw_inventory_panel(view.get(), frame.data(), 320, 200)) {
        state.SkipWithError("the inventory was not drawn");
    } else {
        benchsupport::timed_percentiles(state, [&] { m11_draw_inventory_panel(view.get(), frame.data(), 320, 200); });
    }
    benchmark::DoNotOptimize(frame.data());
    g_activeOriginalFont = nullptr;
    M11_AssetLoader_Shutdown(&view->asset_loader);
}

void BM_InventoryFrame(benchmark::State &state) { run(state, false); }
void BM_InventoryDebugCard(benchmark::State &state) { run(state, true); }

BENCHMARK(BM_InventoryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InventoryDebugCard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
