// Title C's 55 ms tick on the synthetic edition's new game with one
// champion: the committed game idle, and with its timer queue held at 120
// live timers of the known types (due far ahead, so each tick looks at a
// full queue and takes none; those of the game's own first timers without a handler
// are gone after the warm-up); the mechanisms scene; and the creatures scene,
// every active creature of the entrance map awake, walking up to the party and
// striking it; and the DOS edition's new game started as the program starts
// it, its entrance map's group walking up over the row of items south of
// the start and fighting the party. Reported: the median and 99th-percentile tick
// in microseconds, ticks per second at the median (goal: at least 50,000
// on one core in every scene) and heap allocations per tick (goal: none;
// the percentiles take the first 2^20 ticks, so that their store never
// grows inside the count).
// The same for a small saved game resumed (restored, made a candidate and
// committed), and for a scene of mechanisms at work (below). Also the median time from the files to the first tick of a
// new game (goal: under 100 ms) and of the resumed save, from its payload
// through the restore (goal: under 50 ms; the graphics data and the sound
// owner are the start-up's, loaded before). And the party's single step or
// turn, each followed by the map-transition refresh (below).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/bench_support.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "host/title_services_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "support/tk2_new_game_profile.h"
#include "support/tk2_saved_game.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_spells.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/saves/tk2_v1_wmsave_parse.h"

namespace {

// The hall, the first champion, the candidate and the commit.
struct CommittedGame {
    std::unique_ptr<gktest::Tk2NewGameHall> hall;
    Tk2PartyPosition position{};
    std::unique_ptr<Tk2GameLoadCandidate> candidate = std::make_unique<Tk2GameLoadCandidate>();
    bool ok = false;
    CommittedGame() {
        hall = std::make_unique<gktest::Tk2NewGameHall>(3);
        if (!hall->ok) return;
        const Tk2ChampionSelection first = hall->choice(0);
        if (!tk2_v1_game_load_world_owner_select_champion(hall->w.get(), &first) ||
            !tk2_v1_game_load_runtime_session_candidate_init(candidate.get(), hall->w.get()))
            return;
        Tk2BootProfile *p = hall->p.get();
        p->position = &position;
        p->new_game_world = hall->w.get();
        p->game_load_candidate = candidate.get();
        ok = tk2_v1_runtime_bind_boot_profile(p) == 1 &&
             tk2_v1_runtime_commit_source_game_load(p) == 1;
    }
    ~CommittedGame() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_game_load_runtime_session_candidate_free(candidate.get());
    }
};

// The start-up's graphics and sound (from the new-game hall) and a saved
// game's payload, made before anything is timed.
struct ResumeInputs {
    std::unique_ptr<gktest::Tk2NewGameHall> hall = std::make_unique<gktest::Tk2NewGameHall>(3);
    std::unique_ptr<gktest::Tk2SavedGame> saved = std::make_unique<gktest::Tk2SavedGame>();
    bool ok() const { return hall->ok && saved->ok; }
};

// The payload restored into a load record, the candidate built from it and
// committed.
struct ResumedGame {
    std::unique_ptr<Tk2SaveLoadRecord> record = std::make_unique<Tk2SaveLoadRecord>();
    Tk2PartyPosition position{};
    std::unique_ptr<Tk2GameLoadCandidate> candidate = std::make_unique<Tk2GameLoadCandidate>();
    bool ok = false;
    explicit ResumedGame(ResumeInputs &in) {
        const std::vector<uint8_t> &save = in.saved->save;
        Tk2SaveFixedStateReceipt fixed{};
        if (tk2_v1_original_raw_wmsave_fixed_state_receipt(save.data(), save.size(), &fixed) != 1)
            return;
        tk2_v1_save_load_record_init(record.get(), &fixed);
        Tk2Dungeon dungeon{};
        const std::vector<uint8_t> &image = in.saved->dungeon_bytes;
        Tk2WmsaveRestoreReceipt receipt{};
        const bool restored =
            tk2_v1_dungeon_load(&dungeon, image.data(), image.size()) == 0 &&
            tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(
                record.get(), save.data(), save.size(), 1, &dungeon, gktest::tk2_saved_game_ai,
                nullptr, &receipt) == 1;
        tk2_v1_dungeon_free(&dungeon);
        const Tk2SaveCandidateSources sources = {save.data(), save.size(),
                                                 in.hall->p.profile.graphics, &in.hall->w->sound,
                                                 16};
        if (!restored || !tk2_v1_game_load_runtime_session_candidate_init_from_wmsave(
                             candidate.get(), record.get(), &sources))
            return;
        Tk2BootProfile *p = in.hall->p.get();
        p->position = &position;
        p->new_game_world = nullptr;
        p->save_load_record = record.get();
        p->game_load_candidate = candidate.get();
        p->committed = 0;
        ok = tk2_v1_runtime_bind_boot_profile(p) == 1 &&
             tk2_v1_runtime_commit_source_game_load(p) == 1;
    }
    ~ResumedGame() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_game_load_runtime_session_candidate_free(candidate.get());
        tk2_v1_wmsave_game_load_owner_free(record.get());
    }
};

// Timers of the known types, due long after the measured ticks, until the
// runtime's queue holds `live`.
bool top_up(int live) {
    static const uint8_t known[] = {1,  2,  4,  12, 13, 14, 21, 25, 29, 30, 33, 34, 60, 61,
                                    70, 71, 72, 75, 84, 85, 86, 88, 89, 90, 91, 92, 93, 94};
    for (uint32_t i = 0; g_tk2_runtime.timers.count < (uint64_t)live; ++i) {
        Tk2Timer t{};
        t.due_map = 0xF00000u + i;
        t.type = known[i % sizeof known];
        if (tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, (uint16_t)i) != 0) return false;
    }
    return true;
}

void BM_Tick(benchmark::State &state) {
    const int live = (int)state.range(0);
    CommittedGame game;
    if (!game.ok) return state.SkipWithError("the synthetic new game could not be committed");
    // The game's own first timers fall due and those without a handler go;
    // the full scene then tops the queue up to its size.
    for (int i = 0; i < 2000; ++i) tk2_v1_runtime_tick(nullptr);
    if (live > 0 && !top_up(live)) return state.SkipWithError("the queue could not be filled");
    std::vector<double> micros;
    micros.reserve(1 << 20);
    const uint64_t before = benchsupport::allocations();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tk2_v1_runtime_tick(nullptr);
        if (micros.size() < micros.capacity()) micros.push_back(benchsupport::seconds_since(start) * 1e6);
    }
    const uint64_t allocations = benchsupport::allocations() - before;
    state.counters["live_timers"] = (double)g_tk2_runtime.timers.count;
    state.counters["allocs/tick"] =
        (double)allocations / (double)(state.iterations() ? state.iterations() : 1);
    const double median = benchsupport::report_percentiles(state, micros);
    state.counters["ticks/s"] = median > 0 ? 1e6 / median : 0;
}
BENCHMARK(BM_Tick)->Arg(0)->Arg(120)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The mechanisms scene: the entrance door's wall button made a relay (data
// 2) into the door, actuated every 16 ticks, so the wall actuators run and
// the door cycles open and shut through its steps; a light spell's fading
// chain (strength 15, a step every 8 ticks) started every 120 ticks; the
// spell shooter of map 2 actuated every 24 ticks, its spell flying six
// squares a tick at a time to strike the creature of its row; a poison
// cloud of strength 7 on the party's square every 40 ticks, lingering one
// step; the synthetic edition's clock on map 1 switched on once, its tick
// generator stepping every 16 ticks through its relay into its counter.
void BM_MechanismsTick(benchmark::State &state) {
    CommittedGame game;
    if (!game.ok) return state.SkipWithError("the synthetic new game could not be committed");
    for (int i = 0; i < 2000; ++i) tk2_v1_runtime_tick(nullptr);
    Tk2Dungeon *d = game.hall->p.get()->dungeon;
    const int button = tk2_v1_dungeon_get_first_thing(d, 0, 8, 4);
    uint8_t *relay = button >= 0 ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)button, nullptr, nullptr, nullptr)
                                 : nullptr;
    if (!relay || ((button >> 10) & 15) != 3) return state.SkipWithError("the door's button is missing");
    tk2_v1_dungeon_write_record_u16(d, relay + 2, (uint16_t)(32 | 2 << 7));
    tk2_v1_dungeon_write_record_u16(d, relay + 4, 0);
    tk2_v1_dungeon_write_record_u16(d, relay + 6, (uint16_t)(8 << 6 | 5 << 11));
    const int map = g_tk2_runtime.current_map;
    auto queue = [&](uint8_t type, uint16_t a, uint16_t b) {
        Tk2Timer t{};
        t.due_map = ((g_tk2_runtime.tick_count + 1) & 0xFFFFFFu) | (uint32_t)map << 24;
        t.type = type;
        t.word_a = a;
        t.word_b = b;
        tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0);
    };
    const gktest::Tk2EditionPlaces places;
    auto fire_shooter = [&] {
        Tk2Timer t{};
        t.due_map = ((g_tk2_runtime.tick_count + 1) & 0xFFFFFFu) | 2u << 24;
        t.type = 4;
        t.word_a = (uint16_t)(places.shooter_x | places.shooter_y << 8);
        t.word_b = (uint16_t)(0 << 8 | 3);
        tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0);
    };
    Tk2Timer clock{};
    clock.due_map = ((g_tk2_runtime.tick_count + 1) & 0xFFFFFFu) | 1u << 24;
    clock.type = 4;
    clock.word_a = (uint16_t)(places.clock_x | places.clock_y << 8);
    clock.word_b = (uint16_t)(0 << 8 | 2);
    tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &clock, 0);
    std::vector<double> micros;
    micros.reserve(1 << 20);
    const int steps_before = g_tk2_runtime.door_steps;
    const uint32_t impacts_before = g_tk2_missile_impact_sequence;
    int clouds = 0;
    uint64_t n = 0;
    const uint64_t before = benchsupport::allocations();
    for (auto _ : state) {
        if (n % 16 == 0) queue(4, (uint16_t)(8 | 4 << 8), (uint16_t)(2 << 8 | 2));
        if (n % 120 == 0) queue(70, 15, 0);
        if (n % 24 == 0) fire_shooter();
        if (n % 40 == 0) clouds += tk2_runtime_spell_create_cloud(14, 7, nullptr);
        ++n;
        const auto start = std::chrono::steady_clock::now();
        tk2_v1_runtime_tick(nullptr);
        if (micros.size() < micros.capacity()) micros.push_back(benchsupport::seconds_since(start) * 1e6);
    }
    const uint64_t allocations = benchsupport::allocations() - before;
    state.counters["door_steps"] = (double)(g_tk2_runtime.door_steps - steps_before);
    state.counters["wall_actuations"] = (double)g_tk2_runtime.mechanisms.wall_successes;
    state.counters["missile_impacts"] = (double)(g_tk2_missile_impact_sequence - impacts_before);
    state.counters["clouds"] = (double)clouds;
    // What the clock's counter counted down from its 3.
    for (int at = tk2_v1_dungeon_get_first_thing(d, 1, places.counter_x, places.clock_y); at >= 0 && at < TK2_LINK_END;
         at = tk2_v1_dungeon_get_next_thing(d, (uint16_t)at)) {
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)at, nullptr, nullptr, nullptr);
        const Tk2ActuatorWords a = tk2_v1_actuator_words(d, r);
        if (r && ((at >> 10) & 15) == 3 && tk2_actuator_type(a) == gktest::kTk2ActCounter)
            state.counters["clock_counted"] = (double)(3 - tk2_actuator_data(a));
    }
    state.counters["allocs/tick"] =
        (double)allocations / (double)(state.iterations() ? state.iterations() : 1);
    const double median = benchsupport::report_percentiles(state, micros);
    state.counters["ticks/s"] = median > 0 ? 1e6 / median : 0;
}
BENCHMARK(BM_MechanismsTick)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The entrance map's creatures think from the commit on: the scene runs
// while every one of them keeps its think timer.
void BM_CreatureTick(benchmark::State &state) {
    CommittedGame game;
    if (!game.ok) return state.SkipWithError("the synthetic new game could not be committed");
    auto thinking = [&] {
        int n = 0;
        const Tk2TimerQueue &q = g_tk2_runtime.timers;
        for (uint32_t i = 0; i < q.count && i < (uint32_t)TK2_TIMER_QUEUE_SLOTS; ++i)
            n += (q.timers[i].type == 33 || q.timers[i].type == 34) &&
                 tk2_timer_map(q.timers[i]) == game.position.map;
        return n;
    };
    const int awake = thinking();
    if (awake == 0) return state.SkipWithError("no creature of the entrance map is awake");
    std::vector<double> micros;
    micros.reserve(1 << 20);
    const uint64_t before = benchsupport::allocations();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tk2_v1_runtime_tick(nullptr);
        if (micros.size() < micros.capacity()) micros.push_back(benchsupport::seconds_since(start) * 1e6);
    }
    const uint64_t allocations = benchsupport::allocations() - before;
    if (thinking() != awake) state.SkipWithError("a creature stopped thinking");
    state.counters["creatures"] = awake;
    state.counters["allocs/tick"] =
        (double)allocations / (double)(state.iterations() ? state.iterations() : 1);
    const double median = benchsupport::report_percentiles(state, micros);
    state.counters["ticks/s"] = median > 0 ? 1e6 / median : 0;
}
BENCHMARK(BM_CreatureTick)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The DOS edition's files and its new game, committed through the game
// view from the start-up's confirm key.
struct DosGame {
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    gktest::OwnedGameView view;
    bool ok = false;
    DosGame() {
        M11_InstallTitleServices();
        std::string error;
        const std::string folder = dir.path() + "/dos";
        if (!gktest::write_tk2_edition(dir.path(), &error) ||
            !catalogue.install(gktest::tk2_edition_catalogue_text(), &error))
            return;
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = folder.c_str();
        ok = M11_GameView_Start(view.get(), &r) == 1 &&
             M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT) == 1 && view->tk2.in_game == 1;
    }
};

// The DOS dungeon lists a square's records from one root, and the running
// game follows what play links behind them: the entrance map's creatures
// walk over the items in their way up to the party (untimed, until the
// first blow) and go on striking it. The leader is healed between ticks,
// untimed, so the fight goes on.
void BM_DosFightTick(benchmark::State &state) {
    DosGame game;
    if (!game.ok) return state.SkipWithError("the synthetic DOS edition's new game did not start");
    Tk2Champion &leader = g_tk2_runtime.party.champions[0];
    const uint64_t steps_before = g_tk2_runtime.record_moves.successes;
    // Untimed, until the first blow: the creatures walk up from the south.
    for (int i = 0; i < 1000 && leader.health == leader.max_health; ++i) tk2_v1_runtime_tick(nullptr);
    leader.health = leader.max_health;
    std::vector<double> micros;
    micros.reserve(1 << 20);
    uint64_t wounds = 0;
    const uint64_t before = benchsupport::allocations();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tk2_v1_runtime_tick(nullptr);
        micros.push_back(benchsupport::seconds_since(start) * 1e6);
        if (leader.health < leader.max_health) {
            wounds += (uint64_t)(leader.max_health - leader.health);
            leader.health = leader.max_health;
        }
    }
    const uint64_t allocations = benchsupport::allocations() - before;
    // The blows fall every few ticks: a run of the framework's first guess
    // (a tick or a few) may see none.
    if (wounds == 0 && state.iterations() > 1000) state.SkipWithError("no creature struck the party");
    state.counters["health_lost"] = (double)wounds;
    state.counters["creature_steps"] = (double)(g_tk2_runtime.record_moves.successes - steps_before);
    state.counters["allocs/tick"] =
        (double)allocations / (double)(state.iterations() ? state.iterations() : 1);
    const double median = benchsupport::report_percentiles(state, micros);
    state.counters["ticks/s"] = median > 0 ? 1e6 / median : 0;
}
BENCHMARK(BM_DosFightTick)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// A step and a turn of the party, each timed alone: on the entrance map
// (open country), on map 1 (indoors) and on the dark map 6, whose light
// level is worked out from what the party holds. The party walks east and
// west between two free squares and turns right and back; the cooldowns
// the tick would count down are cleared between steps, untimed.
void BM_StepOrTurn(benchmark::State &state) {
    const int map = (int)state.range(0);
    const bool turn = state.range(1) != 0;
    CommittedGame game;
    if (!game.ok) return state.SkipWithError("the synthetic new game could not be committed");
    Tk2Runtime &rt = g_tk2_runtime;
    auto rested = [&] {
        rt.move_cooldown = 0;
        std::memset(rt.control.movement_snapshot, 0, 6);
        for (int i = 0; i < rt.party.champion_count; ++i)
            rt.party.champions[i].stamina = rt.party.champions[i].max_stamina;
    };
    // The first square of the map whose east neighbour the party can step
    // onto and back from.
    const Tk2Dungeon *d = game.hall->p.get()->dungeon;
    int x0 = -1, y0 = -1;
    for (int y = 1; y + 1 < d->height[map] && x0 < 0; ++y)
        for (int x = 1; x + 2 < d->width[map] && x0 < 0; ++x) {
            if (tk2_v1_runtime_set_position(map, x, y, 1) != 0) continue;
            rested();
            if (tk2_v1_runtime_move(1) != 0 || game.position.x != x + 1 || game.position.map != map) continue;
            rested();
            if (tk2_v1_runtime_move(3) == 0 && game.position.x == x && game.position.map == map) x0 = x, y0 = y;
        }
    if (x0 < 0 || tk2_v1_runtime_set_position(map, x0, y0, 1) != 0)
        return state.SkipWithError("no two free squares side by side");
    std::vector<double> micros;
    micros.reserve(1 << 20);
    int n = 0, failed = 0;
    for (auto _ : state) {
        rested();
        const int way = n++ & 1;
        const auto start = std::chrono::steady_clock::now();
        const int r = turn ? tk2_v1_runtime_turn(way ? -1 : 1) : tk2_v1_runtime_move(way ? 3 : 1);
        micros.push_back(benchsupport::seconds_since(start) * 1e6);
        failed += r != 0;
    }
    if (failed) state.SkipWithError("a step or turn was refused");
    state.counters["lit"] = rt.light_descriptor.lit;
    benchsupport::report_percentiles(state, micros);
}
BENCHMARK(BM_StepOrTurn)
    ->ArgNames({"map", "turn"})
    ->ArgsProduct({{0, 1, 6}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

void BM_ResumedTick(benchmark::State &state) {
    ResumeInputs in;
    if (!in.ok()) return state.SkipWithError("the saved game could not be restored");
    ResumedGame game(in);
    if (!game.ok) return state.SkipWithError("the saved game could not be committed");
    for (int i = 0; i < 2000; ++i) tk2_v1_runtime_tick(nullptr);
    std::vector<double> micros;
    micros.reserve(1 << 20);
    const uint64_t before = benchsupport::allocations();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tk2_v1_runtime_tick(nullptr);
        if (micros.size() < micros.capacity()) micros.push_back(benchsupport::seconds_since(start) * 1e6);
    }
    const uint64_t allocations = benchsupport::allocations() - before;
    state.counters["allocs/tick"] =
        (double)allocations / (double)(state.iterations() ? state.iterations() : 1);
    const double median = benchsupport::report_percentiles(state, micros);
    state.counters["ticks/s"] = median > 0 ? 1e6 / median : 0;
}
BENCHMARK(BM_ResumedTick)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_ResumedFilesToFirstTick(benchmark::State &state) {
    ResumeInputs in;
    if (!in.ok()) return state.SkipWithError("the saved game could not be restored");
    std::vector<double> micros;
    bool failed = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            ResumedGame game(in);
            failed |= !game.ok;
            tk2_v1_runtime_tick(nullptr);
            micros.push_back(benchsupport::seconds_since(start) * 1e6);
        }
    }
    benchsupport::mean_seconds()["resumed"] = benchsupport::report_percentiles(state, micros) / 1e6;
    if (failed) state.SkipWithError("the saved game could not be committed");
}
BENCHMARK(BM_ResumedFilesToFirstTick)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_FilesToFirstTick(benchmark::State &state) {
    std::vector<double> micros;
    bool failed = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            CommittedGame game;
            failed |= !game.ok;
            tk2_v1_runtime_tick(nullptr);
            micros.push_back(benchsupport::seconds_since(start) * 1e6);
        }
    }
    benchsupport::mean_seconds()["new game"] = benchsupport::report_percentiles(state, micros) / 1e6;
    if (failed) state.SkipWithError("the synthetic new game could not be committed");
}
BENCHMARK(BM_FilesToFirstTick)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        for (const auto &[name, seconds] : benchsupport::mean_seconds())
            std::printf("%-8s files to first tick: median %.3f ms (goal: under %d ms)\n", name.c_str(),
                        seconds * 1e3, name == "resumed" ? 50 : 100);
    });
}
