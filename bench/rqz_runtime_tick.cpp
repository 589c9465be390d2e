// Title B's tick on the runtime booted from the synthetic Atari ST edition:
// idle, walking (a step through the input queue before every tick), and
// with a door animating and 200 events pending. Each case reports the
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

#include "rqz_atari_edition.h"
#include "rqz_v1_input.h"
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

enum class Load { Idle, Walking, DoorAndEvents };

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
    std::vector<double> times;
    times.reserve(1 << 16);
    static const int kWalk[] = {1, 1, 8, 1, 1, 7, 2, 1, 8, 8};
    long ticks = 0;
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
}

void BM_TickIdle(benchmark::State &state) { run(state, Load::Idle); }
void BM_TickWalking(benchmark::State &state) { run(state, Load::Walking); }
void BM_TickDoorAnd200Events(benchmark::State &state) { run(state, Load::DoorAndEvents); }
BENCHMARK(BM_TickIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickDoorAnd200Events)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
