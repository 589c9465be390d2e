// Title B's tick on the runtime booted from the synthetic Atari ST edition:
// idle, walking (a step through the input queue before every tick), with a
// door animating and 200 events pending, and crowded (20 groups awake on
// the party's level, about half of them moving each tick, each move copying
// the dungeon bytes it may have to restore). Each case reports the
// median and 99th percentile of one tick's time, ticks per second, and the
// heap allocations made inside the ticks (the tick keeps its scratch in
// fixed storage, so the count must stay 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dungeon_builder.h"
#include "rqz_atari_edition.h"
#include "rqz_v1_groups.h"
#include "rqz_v1_input.h"
#include "rqz_v1_movement.h"
#include "rqz_v1_runtime.h"
#include "rqz_v1_tick.h"
#include "test_catalogue_file.h"
#include "test_support.h"

namespace {

std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};

}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RQZ_BENCH_SANITIZER_HOOKS 1
#endif
#endif

#ifdef RQZ_BENCH_SANITIZER_HOOKS
// Under the sanitizers every allocation, C or C++, passes this hook.
#include <sanitizer/allocator_interface.h>
namespace {
void count_malloc(const volatile void *, size_t) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}
const int g_hooks = __sanitizer_install_malloc_and_free_hooks(count_malloc, nullptr);
}  // namespace
#else
namespace {
void *counted_alloc(size_t size) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace
void *operator new(size_t size) { return counted_alloc(size); }
void *operator new[](size_t size) { return counted_alloc(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
#endif

namespace {

enum class Load { Idle, Walking, DoorAndEvents, Crowded };

// The synthetic dungeon with 17 more groups of the quickest creature in
// the hall, made the runtime's own dungeon with all of them awake.
bool crowd(RqzV1Runtime *rt) {
    gktest::RqzSyntheticDungeon s = gktest::rqz_synthetic_dungeon();
    int placed = 0;
    for (int y = 1; y <= 7 && placed < 17; y += 2)
        for (int x = 1; x <= 10 && placed < 17; x += 2)
            if (x != 9 || y != 3) {
                s.builder.place(s.builder.add_group({.creature_type = 17, .cells = 0xFF,
                                                     .health = {50}}),
                                0, x == 5 ? 4 : x, y);
                ++placed;
            }
    // The hall's pits and teleporters become floor, so the crowd stays in
    // the hall instead of queueing for squares on other levels.
    static const int kHoles[3][2] = {{8, 6}, {8, 7}, {9, 6}};
    for (const auto &hole : kHoles) s.builder.set_square(0, hole[0], hole[1], 1);
    for (int x = 1; x <= 4; ++x) s.builder.set_square(0, x, 8, 1);
    s.builder.add_spare_first_things(32);
    const std::vector<uint8_t> bytes = s.builder.body();
    auto *d = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
    if (!d || rqz_v1_dungeon_load(d, bytes.data(), bytes.size()) != 0) {
        std::free(d);
        return false;
    }
    rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
    rqz_v1_dungeon_unload();
    rqz_v1_dungeon_free(rt->own_dungeon);
    std::free(rt->own_dungeon);
    rt->own_dungeon = d;
    rqz_v1_dungeon_set_current(d);
    rqz_v1_dungeon_set_current_level(0);
    // The party inside the hall's corner wall: no group ever shares its
    // row or column, so the crowd keeps wandering instead of settling into
    // attacks (which the creature attack rules would carry on).
    rt->party_map = 0;
    rt->party_x = 0;
    rt->party_y = 0;
    return rqz_v1_runtime_f0195_group_add_all_active_groups(rt) >= 18;
}

struct Booted {
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    std::unique_ptr<RqzV1Runtime> rt{new RqzV1Runtime()};
    bool ok = false;
    Booted() {
        std::string error;
        ok = gktest::write_rqz_atari_edition(dir.path(), &error) &&
             catalogue.install(gktest::rqz_atari_catalogue_text(), &error);
        rqz_v1_runtime_init(rt.get(), dir.path().c_str());
        ok = ok && rqz_v1_runtime_boot(rt.get(), dir.path().c_str(), nullptr) == 0;
        RqzV1Runtime *r = rt.get();
        r->party_active = 1;
        r->party.champion_count = r->champion_count = 4;
        r->party.leader = r->active_champion = 0;
        for (int k = 0; k < 4; ++k) {
            RqzV1Champion &c = r->party.champions[k];
            c.health = c.max_health = 500;
            c.stamina = c.max_stamina = 30000;
            c.cell = (uint8_t)k;
            c.hide_damage_event = c.action_event = -1;
        }
    }
    ~Booted() { rqz_v1_runtime_cleanup(rt.get()); }
};

void run(benchmark::State &state, Load load) {
    Booted b;
    if (!b.ok) {
        state.SkipWithError("the synthetic edition did not boot");
        return;
    }
    RqzV1Runtime *rt = b.rt.get();
    if (load == Load::Crowded && !crowd(rt)) {
        state.SkipWithError("the crowded dungeon did not load");
        return;
    }
    std::vector<double> times;
    times.reserve(1 << 16);
    static const int kWalk[] = {1, 1, 8, 1, 1, 7, 2, 1, 8, 8};
    long ticks = 0;
    const uint32_t changes = rt->dungeon_changes;
    for (auto _ : state) {
        if (load == Load::DoorAndEvents && rt->timeline.count < 200) {
            // The hall's first door opening and closing, and far events.
            rqz_v1_runtime_add_timeline_event(rt, 10, 0, rt->game_tick, 6, 2, 0, 0, 2);
            for (int i = (int)rt->timeline.count; i < 200; ++i) {
                rqz_v1_runtime_add_timeline_event(rt, 90, 0, rt->game_tick + 100000 + (uint32_t)i,
                                                  i & 31, 1, 0, 0, 0);
            }
        }
        g_counting = true;
        const auto t0 = std::chrono::steady_clock::now();
        if (load == Load::Walking) {
            RqzV1InputBridgeResult r{};
            RQZ_V1_InputCommandBridge_ProcessMenuInputPc34Compat(rt, kWalk[ticks % 10], 0, 0, 0, 0,
                                                                 0, &r);
        }
        rqz_v1_fire_tick(rt);
        const auto t1 = std::chrono::steady_clock::now();
        g_counting = false;
        if (times.size() < times.capacity())
            times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++ticks;
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    }
    state.counters["ticks_per_s"] = benchmark::Counter((double)ticks, benchmark::Counter::kIsRate);
    state.counters["allocations"] = (double)g_allocations.exchange(0);
    if (ticks)
        state.counters["group_moves_per_tick"] = (double)(rt->dungeon_changes - changes) / ticks;
}

void BM_TickIdle(benchmark::State &state) { run(state, Load::Idle); }
void BM_TickWalking(benchmark::State &state) { run(state, Load::Walking); }
void BM_TickDoorAnd200Events(benchmark::State &state) { run(state, Load::DoorAndEvents); }
BENCHMARK(BM_TickIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickDoorAnd200Events)->Unit(benchmark::kMicrosecond);
void BM_TickCrowded(benchmark::State &state) { run(state, Load::Crowded); }
BENCHMARK(BM_TickCrowded)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
