// Cost of title A's champion top row for a party of four: one full draw
// (the gate, the zone clears, the clear-then-draw consumption with its
// material hashes, the bars, the icons and the shield borders) and the
// top-row material hash alone. Each iteration is timed on its own; the
// median and the 99th percentile are reported in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_support.h"

#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/party_panel_m11.h"
#include "tk1/view/tk1_top_row.h"
#include "gameview/compositor/top_row_receipts_m11.h"

namespace {

struct Pic {
    int graphic, w, h;
};

const Pic kPictures[] = {{8, 67, 29},  {17, 224, 136}, {26, 256, 87}, {28, 76, 14}, {32, 96, 15}, {15, 45, 7},
                         {16, 32, 29}, {33, 18, 18},   {34, 18, 18},  {35, 18, 18}, {37, 67, 29}, {38, 67, 29},
                         {39, 67, 29}};

// Builds the view both benchmarks start from, with made-up pictures and font instead of game files
// and all four champions present. The caller owns the returned object.
M11GameView *make_view() {
    auto *view = new M11GameView{};
    M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "bench");
    for (const Pic &p : kPictures) {
        std::vector<uint8_t> px((size_t)p.w * p.h);
        // Each pixel is 1 to 15, never 0. As 7 and 15 share no factor, any 15 consecutive pixels
        // take all 15 values; the graphic number shifts the start, so graphic 8 begins 9, 1, 8.
        for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(1 + (i * 7 + p.graphic) % 15);
        M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, p.graphic, px.data(), p.w, p.h);
    }
    std::vector<uint8_t> bits(768);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = (uint8_t)(i * 31 + 7);
    std::snprintf(view->game_id, sizeof view->game_id, "tk1");
    // Only the variable's presence counts: an empty value or "0" turns debug on too.
    view->debug = std::getenv("HUD_BENCH_DEBUG") != nullptr;
    M11_Font_Init(&view->font);
    M11_Font_LoadFromRawBitmap(&view->font, 557, bits.data(), bits.size());
    view->font_loaded = 1;
    view->hall_candidate_ordinal = -1;
    view->hall_party_index = -1;
    view->acting_champion = -1;
    view->world.magic.fire_shield = view->world.magic.spell_shield = view->world.magic.party_shield = 10;
    Tk1Party &party = view->world.party;
    party.champion_count = 4;
    party.leader = 0;
    for (int s = 0; s < 4; ++s) {
        Tk1Champion &c = party.champions[s];
        c.present = 1;
        c.portrait_present = 1;
        std::memcpy(c.name, "CHAMPION", 8);
        // Health differs by slot (40, 50, 60 and 70 out of 100), as does facing (0 to 3), so the
        // four champions are not identical data.
        c.health[0] = (uint16_t)(40 + 10 * s);
        c.health[1] = 100;
        c.stamina[0] = c.stamina[1] = 80;
        c.mana[0] = 3;
        c.mana[1] = 20;
        c.facing = (uint8_t)s;
        for (uint16_t &slot : c.slots) slot = 0xFFFF;
    }
    return view;
}

void BM_TopRowFullDraw(benchmark::State &state) {
    std::unique_ptr<M11GameView> view(make_view());
    std::vector<uint8_t> frame(320 * 200, 0);
    // A rejected row is cleared to 0; a drawn one shows slot 0's health bar.
    m11_draw_party_panel(view.get(), frame.data(), 320, 200);
    // The index is row 26, column 46: 26 * 320 + 46 = 8366. The buffer starts at 0, so a 7 here
    // comes from the draw just made. Without this check a rejected row would be timed as a full
    // draw.
    if (frame[26 * 320 + 46] == 7) {
        benchsupport::timed_percentiles(state, [&] { m11_draw_party_panel(view.get(), frame.data(), 320, 200); });
    } else {
        state.SkipWithError("the top row was not drawn");
    }
    benchmark::DoNotOptimize(frame.data());
    M11_AssetLoader_Shutdown(&view->asset_loader);
}

void BM_TopRowMaterialHash(benchmark::State &state) {
    std::unique_ptr<M11GameView> view(make_view());
    auto assets = std::make_unique<Tk1V1TopRowAssets>();
    auto frame = std::make_unique<Tk1V1TopRowFrame>();
    auto presentation = std::make_unique<Tk1V1TopRowPresentation>();
    // Each step needs the one before: loader to assets, party and assets to frame, frame and
    // assets to presentation. The || stops at the first failure, so no step reads an output that
    // was not filled.
    if (!tk1_v1_champion_top_row_assets_from_m11_loader_pc34(&view->asset_loader, assets.get()) ||
        !tk1_v1_champion_top_row_frame_from_party_pc34(&view->world.party, 0, 0, assets.get(), frame.get()) ||
        !tk1_v1_champion_top_row_presentation_from_frame_pc34(frame.get(), assets.get(), presentation.get())) {
        state.SkipWithError("no top-row record");
        return;
    }
    uint32_t sink = 0;
    // Only the hash is timed, over one unchanged presentation. XOR into sink keeps every result in
    // use, so the calls cannot be dropped; the final value has no meaning.
    benchsupport::timed_percentiles(state, [&] { sink ^= m11_tk1_v1_top_row_material_fnv1a(presentation.get()); });
    benchmark::DoNotOptimize(sink);
    M11_AssetLoader_Shutdown(&view->asset_loader);
}

BENCHMARK(BM_TopRowFullDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TopRowMaterialHash)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
