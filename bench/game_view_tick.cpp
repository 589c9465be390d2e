// Game-view ticks. On a view whose world is built from the standard test
// dungeon: a title A world tick with its emissions while 30 projectiles and
// 10 explosions are in flight (kept topped up), and the host's own creature
// tick of a generic start with the party beside a group. On the standard
// fixture started the way the program starts a dungeon file: the idle tick
// with an empty movement queue, and with one step queued for every tick
// (forward and back again, so the party stays on its map), beside the bare
// world tick of the same dungeon file in the same run. Counters: ticks per
// second; for the idle ticks also the world hashes computed and settings
// loads made per tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/tk1_fixture_dungeon.h"
#include "bench/bench_support.h"
#include "gameview/tk1/creature_behaviour_m11.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "gameview/tk1/non_melee_actions_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "host/title_services_m11.h"
#include "tk1/world/tk1_movement_pipeline.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"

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

constexpr int32_t kForward = 3, kBack = 5;

void per_tick(benchmark::State &state, const char *name, uint64_t count) {
    const double ticks = (double)state.iterations();
    state.counters[name] = ticks > 0 ? (double)count / ticks : 0.0;
}

void run_idle(benchmark::State &state, bool queue_steps) {
    gktest::FixtureGameView f;
    if (f.started != 1) {
        state.SkipWithError("the fixture view did not start");
        return;
    }
    M11GameView &v = f.view();
    const uint64_t hashes = v.world_hash_count, loads = v.play_settings_loads;
    const uint32_t tick = v.world.tick;
    int step = 0;
    for (auto _ : state) {
        if (queue_steps && v.pipeline.input_queue.count == 0)
            TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(&v.pipeline,
                                                             step++ % 2 ? kBack : kForward, 0, 0);
        benchmark::DoNotOptimize(M11_GameView_AdvanceIdleTick(&v));
    }
    if (v.world.tick - tick != (uint32_t)state.iterations()) {
        state.SkipWithError("an idle tick did not advance the world");
        return;
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    per_tick(state, "hashes_per_tick", v.world_hash_count - hashes);
    per_tick(state, "settings_loads_per_tick", v.play_settings_loads - loads);
}

void BM_IdleTickEmptyQueue(benchmark::State &state) { run_idle(state, false); }
void BM_IdleTickOneStepEachTick(benchmark::State &state) { run_idle(state, true); }

// The world alone, built from the fixture's dungeon file, a wait each tick.
void BM_BareWorldTick(benchmark::State &state) {
    gktest::FixtureGameView f;
    struct WorldFree {
        void operator()(Tk1World *w) const {
            F0883_WORLD_Free_Compat(w);
            std::free(w);
        }
    };
    std::unique_ptr<Tk1World, WorldFree> w(F0880_WORLD_AllocDefault_Compat());
    auto result = std::make_unique<Tk1TickResult>();
    if (!w || F0882_WORLD_InitFromDungeonDat_Compat(f.dungeon_path().c_str(), 61861, w.get()) != 1) {
        state.SkipWithError("the fixture world was not built");
        return;
    }
    const Tk1TickInput wait{};
    for (auto _ : state)
        benchmark::DoNotOptimize(F0884_ORCH_AdvanceOneTick_Compat(w.get(), &wait, result.get()));
    state.counters["ticks_per_s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    per_tick(state, "hashes_per_tick", (uint64_t)state.iterations());
}

BENCHMARK(BM_GameViewTickWithFlights)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostCreatureTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleTickEmptyQueue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleTickOneStepEachTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWorldTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_in_temp_home(argc, argv, "game_view_tick", "gk-bench-tick", M11_InstallTitleServices);
}
