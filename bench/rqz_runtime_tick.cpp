// Title B's tick on the runtime booted from the synthetic Atari ST edition:
// idle, walking (a step through the input queue before every tick), with a
// door animating and 200 events pending, and crowded (20 groups awake on
// the party's level, about half of them moving each tick, each move copying
// the dungeon bytes it may have to restore). Each case reports the
// median and 99th percentile of one tick's time, ticks per second, and the
// heap allocations made inside the ticks (the tick keeps its scratch in
// fixed storage, so the count must stay 0). A busy case keeps all 60
// projectiles and 32 explosions in flight; a last case times a creature's
// death, the transaction that copies the runtime and dungeon.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_champion_actions.h"
#include "rqz/runtime/rqz_v1_group_moves.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_input.h"
#include "rqz/runtime/rqz_v1_movement.h"
#include "rqz/runtime/rqz_v1_projectile_events.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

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

enum class Load { Idle, Walking, DoorAndEvents, Crowded, Busy };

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

// The hall emptied of its group and the party, ready for the busy case.
void clear_hall(RqzV1Runtime *rt) {
    rqz_v1_runtime_f0194_remove_all_active_groups_pc34(rt);
    const uint16_t g = rqz_v1_f0217_find_group_thing_pc34_compat(rt->own_dungeon, 0, 9, 3);
    if (g <= 0xFFFD) rqz_v1_runtime_unlink_thing_from_square(rt->own_dungeon, g, 0, 9, 3);
    tk1v1_event_queue_init(&rt->timeline, rt->game_tick);
    rt->party_x = 0;
    rt->party_y = 0;
}

// Every projectile and explosion slot in use: flights east across the
// hall's west half, poison clouds over its east half.
void fill_busy(RqzV1Runtime *rt) {
    for (int i = 0; rt->projectiles.count < kTk1ProjectileCapacity && i < kTk1ProjectileCapacity; ++i) {
        Tk1ProjectileRequest r{};
        r.map = 0;
        r.x = 1 + (int)(rt->game_tick + (uint32_t)i) % 3;
        r.y = 1 + i % 8;
        r.cell = 1 + (i & 1);
        r.direction = 1;
        r.kinetic_energy = 255;
        r.attack = r.strength = 100;
        r.step_energy = 1;
        r.launch_tick = rt->game_tick;
        r.associated_thing = 0xFFFF;
        r.first_move = 1;
        int32_t slot = -1;
        Tk1TimelineEvent e{};
        if (F0810_PROJECTILE_Create_Compat(&r, &rt->projectiles, &slot, &e))
            rqz_v1_runtime_schedule_projectile_move_event(rt, slot);
    }
    for (int i = 0; rt->explosions.count < kTk1ExplosionCapacity && i < kTk1ExplosionCapacity; ++i) {
        Tk1ExplosionRequest x{};
        x.type = kTk1ExplPoisonCloud;
        x.power = 255;
        x.map = 0;
        x.x = 7 + i % 4;
        x.y = 1 + (i / 4) % 8;
        x.cell = 255;
        x.centred = 1;
        x.start_tick = rt->game_tick;
        rqz_v1_runtime_create_explosion(rt, &x);
    }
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
    if (load == Load::Busy) clear_hall(rt);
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
        if (load == Load::Busy) fill_busy(rt);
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
// 60 projectiles and 32 explosions in flight every tick.
void BM_TickBusy(benchmark::State &state) { run(state, Load::Busy); }
BENCHMARK(BM_TickBusy)->Unit(benchmark::kMicrosecond);

// A creature's death: one of a group of three, and the last of a group
// with a weapon to drop; each a transaction that copies the runtime and
// the dungeon bytes first. The world is put back between deaths.
void BM_CreatureDeath(benchmark::State &state) {
    Booted b;
    if (!b.ok) {
        state.SkipWithError("the synthetic edition did not boot");
        return;
    }
    RqzV1Runtime *rt = b.rt.get();
    RqzV1Dungeon *d = rt->own_dungeon;
    const uint16_t g = rqz_v1_f0217_find_group_thing_pc34_compat(d, 0, 9, 3);
    if (g > 0xFFFD) {
        state.SkipWithError("no group in the hall");
        return;
    }
    const std::vector<uint8_t> bytes(d->data, d->data + d->data_size);
    const std::unique_ptr<RqzV1Runtime> start(new RqzV1Runtime(*rt));
    std::vector<double> times;
    times.reserve(1 << 16);
    long deaths = 0, refused = 0;
    for (auto _ : state) {
        std::copy(bytes.begin(), bytes.end(), d->data);
        *rt = *start;
        uint8_t *r = rqz_v1_dungeon_get_thing_record(d, g, nullptr, nullptr, nullptr);
        const bool last = deaths % 2 == 1;
        r[5] = last ? 0xFF : 0x24;
        r[14] = (uint8_t)((last ? 0 : 2 << 5) | 6);
        uint32_t rng = (uint32_t)deaths * 2654435761u;
        const auto t0 = std::chrono::steady_clock::now();
        const int ok = rqz_v1_runtime_pack_dead_group_creature(rt, g, 0, 9, 3, last ? 0 : 1, &rng);
        const auto t1 = std::chrono::steady_clock::now();
        refused += !ok;
        if (times.size() < times.capacity())
            times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++deaths;
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    }
    state.counters["refused"] = (double)refused;
}
BENCHMARK(BM_CreatureDeath)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
