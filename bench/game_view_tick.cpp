// Game-view ticks of a view whose world is built from the standard test
// dungeon: a title A world tick with its emissions while 30 projectiles and
// 10 explosions are in flight (kept topped up), and the host's own creature
// tick of a generic start with the party beside a group. Counters: ticks per
// second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "../fuzz/tk1_fixture_dungeon.h"
#include "creature_behaviour_m11.h"
#include "game_view_m11.h"
#include "non_melee_actions_m11.h"
#include "tick_emissions_m11.h"
#include "tk1_projectile.h"
#include "tk1_tick.h"
#include "tk1_timeline.h"
#include "tk1_world.h"
#include "tk1_world_construction.h"

namespace {

struct BuiltView {
    std::unique_ptr<M11GameView> view = std::make_unique<M11GameView>();
    bool ok = false;
    explicit BuiltView(const char *game_id) {
        std::memset(view.get(), 0, sizeof *view);
        M11_GameView_Init(view.get());
        ok = F0882_WORLD_InitFromDungeonDatBuffer_Compat(fuzzfixture::kDungeon, sizeof fuzzfixture::kDungeon,
                                                         61861, &view->world) == 1;
        view->started = 1;
        view->kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
        std::strcpy(view->game_id, game_id);
        Tk1Champion &c = view->world.party.champions[0];
        c.present = 1;
        c.health[0] = c.health[1] = 60000;
        view->world.party.champion_count = 1;
        view->world.party.leader = 0;
    }
    // The shutdown frees the world too.
    ~BuiltView() { M11_GameView_Shutdown(view.get()); }
};

// Tops the lists up to 30 projectiles and 10 explosions on map 0.
void keep_in_flight(M11GameView *view) {
    Tk1World &w = view->world;
    for (int i = 0; w.projectiles.count < 30 && i < 60; ++i)
        m11_spawn_action_projectile_ex(view, 0, 128, 1, 200, 40, 1, -1, i & 3, 1, 0, 0xFFFF, 0);
    for (int i = 0; w.explosions.count < 10 && i < 32; ++i) {
        Tk1ExplosionRequest request{};
        request.type = 40;
        request.power = 100;
        request.map = 0;
        request.x = 1 + (i & 3);
        request.y = 1 + ((i >> 2) & 1);
        request.cell = 255;
        request.centred = 1;
        request.start_tick = w.tick;
        int32_t slot = -1;
        Tk1TimelineEvent event{};
        if (F0821_EXPLOSION_Create_Compat(&request, &w.explosions, &slot, &event))
            F0721_TIMELINE_Schedule_Compat(&w.timeline, &event);
    }
}

void BM_GameViewTickWithFlights(benchmark::State &state) {
    BuiltView b("tk1");
    if (!b.ok) {
        state.SkipWithError("world not built");
        return;
    }
    M11GameView *view = b.view.get();
    uint64_t ticks = 0;
    for (auto _ : state) {
        keep_in_flight(view);
        Tk1TickInput input{};
        input.tick = view->world.tick;
        view->last_tick_result = Tk1TickResult{};
        benchmark::DoNotOptimize(F0884_ORCH_AdvanceOneTick_Compat(&view->world, &input, &view->last_tick_result));
        M11_GameView_ProcessTickEmissions(view);
        ++ticks;
    }
    state.counters["ticks_per_second"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
}

void BM_HostCreatureTick(benchmark::State &state) {
    BuiltView b("fixture");
    if (!b.ok) {
        state.SkipWithError("world not built");
        return;
    }
    M11GameView *view = b.view.get();
    // The host drives the groups only while the world holds no active ones.
    view->world.creature_ai_count = 0;
    view->creature_tick_bootstrapped = 1;
    uint64_t ticks = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m11_process_creature_ticks(view));
        ++view->world.tick;
        ++ticks;
    }
    state.counters["ticks_per_second"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GameViewTickWithFlights)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostCreatureTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
