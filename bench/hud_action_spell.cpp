// Cost of title A's right-column and bottom HUD pieces for a party of two
// with a caster entering runes and a champion acting: the plain spell and
// action overlays, the movement-arrow panel with a pressed arrow, and the
// message area with four rows. Each iteration is timed on its own; the
// median and the 99th percentile are reported in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_support.h"

#include "gameview/compositor/action_spell_areas_m11.h"
#include "gameview/compositor/action_spell_frame_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "gameview/compositor/movement_arrows_m11.h"

namespace {

struct Pic {
    int graphic, w, h;
};

const Pic kPictures[] = {{9, 87, 25}, {10, 87, 45}, {11, 14, 39}, {13, 87, 45}, {14, 88, 45}};

M11GameView *make_view() {
    auto *view = new M11GameView{};
    view->started = 1;
    view->kind = M11_GAME_KIND_TK1;
    M11_AssetLoader_InitDecodedOnly(&view->asset_loader, "bench");
    for (const Pic &p : kPictures) {
        std::vector<uint8_t> px((size_t)p.w * p.h);
        for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(1 + (i * 7 + p.graphic) % 15);
        M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, p.graphic, px.data(), p.w, p.h);
    }
    std::vector<uint8_t> bits(768);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = (uint8_t)(i * 31 + 7);
    M11_Font_Init(&view->font);
    M11_Font_LoadFromRawBitmap(&view->font, M11_FONT_LATE_ITEM, bits.data(), bits.size());
    view->font_loaded = 1;
    Tk1Party &party = view->world.party;
    party.champion_count = 2;
    party.leader = 0;
    for (int s = 0; s < 2; ++s) {
        Tk1Champion &c = party.champions[s];
        c.present = 1;
        std::memcpy(c.name, s ? "BORIN   " : "ALDA    ", 8);
        c.health[0] = 40;
        c.health[1] = 60;
        for (uint16_t &slot : c.slots) slot = 0xFFFF;
    }
    view->acting_champion = 1;
    view->spell_panel_open = 1;
    view->spell.caster = 0;
    view->spell.lines[0].count = 2;
    view->spell.lines[0].runes[0] = 97;
    view->spell.lines[0].runes[1] = 103;
    view->movement_arrow_mask = 1 << 2;
    view->movement_arrow_countdown = 4;
    tk1_v1_text_init(&view->text_area);
    for (int r = 0; r < 4; ++r)
        tk1_v1_text_print_localized_message(&view->text_area, 1, 15, 1, "THE DOOR IS LOCKED AND THE KEY IS GONE.");
    return view;
}

template <class Body>
void timed(benchmark::State &state, Body &&body) {
    std::unique_ptr<M11GameView> view(make_view());
    std::vector<uint8_t> frame(320 * 200, 0);
    g_activeOriginalFont = &view->font;
    benchsupport::timed_percentiles(state, [&] { body(view.get(), frame.data()); });
    benchmark::DoNotOptimize(frame.data());
    g_activeOriginalFont = nullptr;
    M11_AssetLoader_Shutdown(&view->asset_loader);
}

void BM_PlainActionSpellOverlays(benchmark::State &state) {
    timed(state, [](M11GameView *v, uint8_t *fb) {
        m11_draw_v1_spell_area_overlay(v, fb, 320, 200);
        m11_draw_v1_action_area_overlay(v, fb, 320, 200);
    });
}

// The receipt-checked frame: the materials and their hash, the chain of
// checks and the paint. Every iteration is a new world tick, so the whole
// chain runs each time rather than the redraw of a verified paint.
void BM_ReceiptCheckedActionSpellFrame(benchmark::State &state) {
    m11_tk1_v1_action_spell_frame_reset();
    timed(state, [](M11GameView *v, uint8_t *fb) {
        if (v->live_action_effects.count == 0) {
            v->live_action_effects.count = 1;
            v->live_action_effects.effects[0] = Tk1V1LiveActionEffect{5, 0, 0, 40, 2, 0, 0, 20, 1, 1};
        }
        ++v->world.tick;
        benchmark::DoNotOptimize(m11_draw_tk1_v1_action_spell_receipt_frame(v, fb, 320, 200));
    });
    m11_tk1_v1_action_spell_frame_reset();
}

void BM_MovementArrowPanel(benchmark::State &state) {
    timed(state, [](M11GameView *v, uint8_t *fb) { m11_draw_v1_movement_arrows(v, fb, 320, 200); });
}

void BM_MessageArea(benchmark::State &state) {
    timed(state, [](M11GameView *v, uint8_t *fb) { m11_draw_v1_message_area(v, fb, 320, 200); });
}

BENCHMARK(BM_ReceiptCheckedActionSpellFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainActionSpellOverlays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovementArrowPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MessageArea)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
