// Title B's dungeon-script runs on the game resumed from the synthetic
// edition's extended rqzwin save: one checked run (copy the runtime and the
// dungeon bytes, run the program, compare, commit), and one tick in which
// eight saved timers fall due at a DSA actuator. The medians are the
// figures to watch: under 2 ms for a run, under one 16 ms frame for the
// tick.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "support/rqz_atari_edition.h"
#include "support/rqz_dsa_assembler.h"
#include "support/rqz_dsa_fixture.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

using namespace gktest::dsa;

// The program is imported as DSA 4, and level 0 reaches it through its local entry 6; the
// constructor ties the two together.
constexpr int kDsa = 4, kLocal = 6;

// A resumed game with one actuator turned into a DSA actuator. The constructor returns early on a
// failure and leaves ok false, so a benchmark has to test ok before it uses rt or actuator.
struct Game {
    gktest::TempDir media, saves;
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<RqzV1Runtime> rt{new RqzV1Runtime()};
    // The last field, 0xFFFF, means that no actuator has been found yet. The search loops and the
    // final ok both test it.
    RqzV1DsaLocation actuator{0, 0, 0, 0, 0, 0, 0xFFFF};
    bool ok = false;

    Game() {
        std::string error;
        if (!gktest::write_rqz_atari_edition(media.path(), &error) ||
            !catalogue.install(gktest::rqz_atari_catalogue_text(), &error) ||
            !gktest::write_bytes(saves.file("RQZGAME3.DAT"), gktest::rqz_synthetic_rqzgame3_dat()))
            return;
        RqzV1Runtime *r = rt.get();
        // The order matters: the edition and the save are on disk before this point, the runtime
        // boots from the edition, and only then is the save loaded into it.
        rqz_v1_runtime_init(r, media.path().c_str());
        if (rqz_v1_runtime_boot(r, media.path().c_str(), nullptr) != 0 ||
            rqz_v1_runtime_load_game_from_path(r, saves.file("RQZGAME3.DAT").c_str()) != 0)
            return;
        // The program plays a sound and shows nothing: a full commit path.
        const gktest::RqzwinBytes prefix =
            gktest::dsa_prefix({{kDsa, 0, 0, program({push(7), push(1), push(0), sub(69)})}});
        if (rqz_v1_vorrag_import_extended_save_dsas(&r->dsa, prefix.data(), prefix.size()) < 1) return;
        rqz_v1_runtime_set_rqzwin_dsa_level_entry(r, 0, kLocal, kDsa);
        const RqzV1Dungeon *d = r->own_dungeon;
        // The break further down leaves only the walk along one square's things. These two loops
        // end because the actuator field no longer holds 0xFFFF, so the first match is kept.
        for (int x = 0; x < d->width[0] && actuator.actuator == 0xFFFF; ++x)
            for (int y = 0; y < d->height[0] && actuator.actuator == 0xFFFF; ++y) {
                const int first = rqz_v1_dungeon_get_first_thing(d, 0, x, y);
                // A negative first marks a square with nothing to walk and is tested before the
                // cast value counts. The walk also ends at 0xFFFE or 0xFFFF.
                for (uint16_t t = (uint16_t)first; first >= 0 && t <= 0xFFFD;
                     t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t)) {
                    int type = -1, size = 0;
                    uint8_t *rec = rqz_v1_dungeon_get_thing_record(d, t, &type, nullptr, &size);
                    // Only a record of type 3 with at least 8 bytes is taken over; other things
                    // are stepped past by the loop's own advance.
                    if (!rec || type != 3 || size < 8) continue;
                    rec[2] = (uint8_t)((rec[2] & 0x80) | 47);
                    rec[3] = (uint8_t)(kLocal >> 1);
                    // The fourth field is the top two bits of the thing value: 0x8005 >> 14 gives
                    // 2.
                    actuator = {0, x, y, t >> 14, 0, 0, t};
                    break;
                }
            }
        // Room for the timers the tick case queues: the fired records stay
        // in the queue until a save rebuilds it.
        r->rqzwin_timers.capacity = r->rqzwin_timers.end_count = RQZ_RQZWIN_TIMER_CAPACITY;
        ok = actuator.actuator != 0xFFFF;
    }
    // Runs after an early return in the constructor as well, so cleanup may get a runtime that was
    // value-initialised but never passed to init. It runs before the members are destroyed, while
    // the temporary folders still exist.
    ~Game() { rqz_v1_runtime_cleanup(rt.get()); }

    // Queues one timer in two places: a timeline event, and a pool record that is given the
    // event's slot. The event has to come first because the pool call needs that slot; a negative
    // slot returns false without touching the pool.
    bool add_timer(uint32_t ahead) {
        RqzV1Runtime *r = rt.get();
        RqzV1RqzwinTimer t{};
        t.time = r->game_tick + ahead;
        t.type = 102;
        t.x = (uint8_t)actuator.x;
        t.y = (uint8_t)actuator.y;
        const int slot = rqz_v1_runtime_add_timeline_event(r, 102, 0, t.time, t.x, t.y, 0, 0, 0);
        return slot >= 0 && rqz_v1_rqzwin_pool_add(&r->rqzwin_timers, &t, slot) >= 0;
    }
};

void BM_CheckedRun(benchmark::State &state) {
    Game game;
    if (!game.ok) {
        state.SkipWithError("no resumed game");
        return;
    }
    RqzV1Runtime *rt = game.rt.get();
    RqzV1DsaTimerAction action;
    if (!rqz_v1_runtime_resolve_rqzwin_dsa_timer6_action(rt, rt->own_dungeon, &game.actuator, 0, 0, &action)) {
        state.SkipWithError("no action");
        return;
    }
    // Looked up once, before the loop, so the timings leave out the search for the program.
    const RqzV1DsaImportedAction *program =
        rqz_v1_vorrag_find_imported_action(&rt->dsa, action.binding.global_index, action.state, action.ordinal);
    long failed = 0;
    for (auto _ : state) {
        // The runner is prepared afresh for each run, and that preparation is part of the measured
        // time.
        RqzV1DsaStackRunner runner;
        rqz_v1_runtime_prepare_rqzwin_dsa_filter_stack_runner(rt, &action.binding, action.state, action.ordinal,
                                                              action.location_code, &runner);
        // A run that returns 0 is counted, not fatal, so the times mean something only while the
        // failed counter reads 0.
        if (!rqz_v1_runtime_run_rqzwin_dsa_filter_stack_action(rt, &runner, program, nullptr, 0, nullptr)) ++failed;
    }
    state.counters["failed"] = (double)failed;
}
BENCHMARK(BM_CheckedRun)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TickWithEightScriptTimers(benchmark::State &state) {
    Game game;
    if (!game.ok) {
        state.SkipWithError("no resumed game");
        return;
    }
    RqzV1Runtime *rt = game.rt.get();
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The script's visible effect is a sound, so the growth of this count over the tick stands
        // for the number of script runs. Eight timers that each run the program once add 8.
        const uint32_t before = rt->audio.requests_taken;
        bool added = true;
        // After the first failure the && skips the remaining calls, and added stays false for the
        // check below.
        for (int i = 0; i < 8; ++i) added = added && game.add_timer(1);
        state.ResumeTiming();
        rqz_v1_runtime_tick_v1(rt);
        state.PauseTiming();
        runs += rt->audio.requests_taken - before;
        // A full pool starts again from the resumed game's own.
        if (!added || rt->rqzwin_timers.heap_count > 400) {
            // Ends the benchmark with an error; nothing is rebuilt here.
            state.SkipWithError("the pool ran full");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["script_runs_per_tick"] = benchmark::Counter((double)runs, benchmark::Counter::kAvgIterations);
}
// The iteration count is fixed because each iteration adds timers to the same game: 40 times 8 is
// 320 per repetition, on top of those from the save. Each repetition builds a new Game.
BENCHMARK(BM_TickWithEightScriptTimers)->Unit(benchmark::kMicrosecond)->Iterations(40)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
