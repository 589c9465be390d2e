// Title D's world tick on the synthetic disc's dungeon 1: idle ticks, ticks
// with a queue of pending actuator events, a move with its upkeep (with and
// without the world hash after it), and the hash of the loaded dungeon. A
// tick should reach 100,000 a second without the hash and allocate nothing;
// the "allocs/tick" counter says so.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/allocation_count.h"
#include "support/veskar_disc_dungeons.h"
#include "veskar/rules/veskar_v1_mechanics.h"
#include "veskar/formats/veskar_v1_track02_full_load.h"
#include "veskar/world/veskar_v1_world_snapshot.h"
#include "veskar/world/veskar_v1_world_tick.h"

namespace {

namespace vk = gktest::veskar;

std::unique_ptr<VeskarV1World> loaded_dungeon_one() {
    std::unique_ptr<VeskarV1World> w(new VeskarV1World);
    if (vk::load_dungeon1(w.get()) != 0) return nullptr;
    w->party.champion_count = 1;
    w->party.leader = 0;
    w->party.champions[0].alive = 1;
    w->party.champions[0].hp = w->party.champions[0].hp_max = 100;
    veskar_v1_party_place(w.get(), vk::d1::kEntrance.x, vk::d1::kEntrance.y, 1);
    return w;
}

void report(benchmark::State &state, uint64_t allocations) {
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/tick"] =
        benchmark::Counter((double)allocations / (double)(state.iterations() ? state.iterations() : 1));
}

// Ticks with `range(0)` events queued: not yet due (arg 16 and 256), or due
// and kept every tick because their door is missing (arg -16), so that each
// tick looks for every event's actuator.
void BM_VeskarTick(benchmark::State &state) {
    auto w = loaded_dungeon_one();
    if (!w) {
        state.SkipWithError("dungeon 1 does not load");
        return;
    }
    veskar_v1_move_party_original_command(w.get(), 3);
    veskar_v1_move_party_original_command(w.get(), 3);  // onto the plate: one event
    if (w->source_actuator_event_count != 1) {
        state.SkipWithError("the plate queued no event");
        return;
    }
    VeskarV1SourceActuatorEvent pending = w->source_actuator_events[0];
    pending.due_tick = state.range(0) < 0 ? 0 : UINT64_MAX;
    if (state.range(0) < 0) {
        // No door object: a due door event is kept unchanged.
        for (uint32_t i = 0; i < w->object_count; ++i)
            if (w->objects[i].kind == 2) w->objects[i].kind = 3;
    }
    w->source_actuator_event_count = 0;
    const int64_t queued = state.range(0) < 0 ? -state.range(0) : state.range(0);
    for (int64_t k = 0; k < queued; ++k) w->source_actuator_events[w->source_actuator_event_count++] = pending;
    const uint64_t before = benchsupport::allocations();
    for (auto _ : state) benchmark::DoNotOptimize(veskar_v1_world_tick(w.get()));
    report(state, benchsupport::allocations() - before);
}
BENCHMARK(BM_VeskarTick)->Arg(0)->Arg(16)->Arg(256)->Arg(-16);

// A step east and back (two moves, each with its party events and its
// upkeep tick), with the world hash after each when range(0) is 1.
void BM_VeskarMove(benchmark::State &state) {
    auto w = loaded_dungeon_one();
    if (!w) {
        state.SkipWithError("dungeon 1 does not load");
        return;
    }
    const bool hash = state.range(0) != 0;
    const uint64_t before = benchsupport::allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(veskar_v1_move_party_original_command(w.get(), 3));
        if (hash) benchmark::DoNotOptimize(veskar_v1_world_hash(w.get()));
        benchmark::DoNotOptimize(veskar_v1_move_party_original_command(w.get(), 5));
        if (hash) benchmark::DoNotOptimize(veskar_v1_world_hash(w.get()));
    }
    state.SetItemsProcessed(2 * state.iterations());
    state.counters["allocs/move"] = benchmark::Counter(
        (double)(benchsupport::allocations() - before) / (double)(2 * (state.iterations() ? state.iterations() : 1)));
}
BENCHMARK(BM_VeskarMove)->Arg(0)->Arg(1);

void BM_VeskarLoadedDungeonHash(benchmark::State &state) {
    auto w = loaded_dungeon_one();
    if (!w) {
        state.SkipWithError("dungeon 1 does not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(veskar_v1_world_hash(w.get()));
}
BENCHMARK(BM_VeskarLoadedDungeonHash);

}  // namespace

BENCHMARK_MAIN();
