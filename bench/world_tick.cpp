// Ticks of a title A world built with seed 61861, in four scenes: idle
// (the standard test dungeon, no champion), active (the same with one
// champion, the map's wandering group, a door opening and closing, a
// fireball in flight) and stress (110 active groups on a larger map of the
// test dungeon builder, a timeline near its 256 events, 60 projectiles in
// the list); and edition, the synthetic edition's dungeon (the standard
// fixture grown into two 16x12 levels with the hall, corridors, doors and
// objects) with one champion at its start and its first level's group.
// Each scene runs the whole tick with its hash and the tick's steps without
// it (player input, transition passes, dispatch, pending damage, periodic
// effects). Beside them: the hash alone, the snapshot's size and its write
// and read, a map transition there and back, a determinism check over 100
// ticks, and the heap allocations of a tick. Counters: median and p99
// ticks per second over the per-tick times, allocations per tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/tk1_fixture_dungeon.h"
#include "support/dungeon_builder.h"
#include "support/synthetic_dungeon.h"
#include "tk1/world/tk1_determinism.h"
#include "tk1/world/tk1_event_dispatch.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/world/tk1_player_input.h"
#include "tk1/world/tk1_square_events.h"
#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

#include "bench/allocation_count.h"

namespace {

using benchsupport::allocations;

enum Scene { kIdle = 0, kActive = 1, kStress = 2, kEdition = 3 };

struct World {
    Tk1World *w = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
    ~World() {
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

constexpr int kStressGroups = 110;

// One 24x24 corridor map, the party in its corner facing east and 110
// groups of one creature each spread over the rest, every fourth row.
const std::vector<uint8_t> &stress_dungeon() {
    static const std::vector<uint8_t> bytes = [] {
        constexpr int kType = 9;
        gktest::DungeonBuilder b;
        const int m = b.add_map(24, 24);
        for (int x = 1; x < 23; ++x)
            for (int y = 1; y < 23; ++y) b.set_square(m, x, y, TK1_ELEMENT_CORRIDOR);
        b.set_trailing_bytes(m, {(uint8_t)kType});
        b.set_party(1, 1, 1);
        for (int i = 0; i < kStressGroups; ++i) {
            const uint16_t g = b.add_group({.creature_type = kType, .cells = 255, .health = {60}});
            b.place(g, m, 2 + i % 20, 3 + 4 * (i / 20));
        }
        return b.with_checksum();
    }();
    return bytes;
}

const std::vector<uint8_t> &edition_dungeon() {
    static const std::vector<uint8_t> bytes = gktest::make_synthetic_dungeon().builder().with_checksum();
    return bytes;
}

bool build(Tk1World *w, Scene scene) {
    if (!w) return false;
    const std::vector<uint8_t> fixture(fuzzfixture::kDungeon, fuzzfixture::kDungeon + sizeof fuzzfixture::kDungeon);
    const std::vector<uint8_t> &dungeon =
        scene == kStress ? stress_dungeon() : scene == kEdition ? edition_dungeon() : fixture;
    const bool built = F0882_WORLD_InitFromDungeonDatBuffer_Compat(dungeon.data(), dungeon.size(), 61861, w) == 1;
    if (!built) return false;
    if (scene == kIdle) return true;
    if (scene == kStress && w->creature_ai_count != (uint32_t)kStressGroups) return false;
    Tk1Champion &c = w->party.champions[0];
    c.present = 1;
    c.health[0] = c.health[1] = 60000;
    c.mana[0] = c.mana[1] = 100;
    w->party.champion_count = 1;
    w->party.leader = 0;
    if (scene == kStress) {
        Tk1TimelineEvent far{};
        far.kind = 6;
        far.fire_tick = 0x7FFFFFFF;
        while (w->timeline.count < 250) F0721_TIMELINE_Schedule_Compat(&w->timeline, &far);
        for (int32_t i = 0; i < kTk1ProjectileCapacity; ++i) {
            Tk1Projectile &p = w->projectiles.slots[i];
            if (p.live) continue;
            p = {};
            p.slot = i;
            p.live = 1;
            p.map = 0;
            p.x = 12;
            p.y = 12;
            p.direction = 1;
            p.associated_thing = 0xFFFF;
            ++w->projectiles.count;
        }
    }
    return true;
}

// The active scene keeps a door moving and a fireball in the air.
void keep_active(Tk1World *w) {
    bool door = false, flight = false;
    for (uint32_t i = 0; i < w->timeline.count; ++i) {
        door = door || w->timeline.events[i].kind == 2;
        flight = flight || w->timeline.events[i].kind == 3;
    }
    if (!door) {
        Tk1TimelineEvent e{};
        e.kind = 2;
        e.fire_tick = w->tick + 1;
        e.x = 3;
        e.y = 1;
        const uint8_t byte = w->dungeon_header->map_squares[0].bytes[3 * 5 + 1];
        e.w7 = (byte & 7) == 0 ? 1 : 0;
        F0721_TIMELINE_Schedule_Compat(&w->timeline, &e);
    }
    if (!flight) {
        Tk1V1SpellLaunchResult launch{1, 1, -128, 90, 1, 1};
        Tk1V1SpellCaster caster{0, 0, 0, 1, 3, w->tick};
        Tk1ProjectileRequest request{};
        int32_t slot = -1;
        if (tk1_v1_build_spell_projectile_create_input_f0327_pc34(&launch, &caster, &request))
            orch_f0248_publish_launcher_projectile_f0212_compat(w, &request, &slot);
    }
}

// The tick's steps without the hash.
void tick_without_hash(Tk1World *w, const Tk1TickInput &in, Tk1TickResult *r) {
    std::memset(r, 0, sizeof *r);
    if (in.command) F0888_ORCH_ApplyPlayerInput_Compat(w, &in, r);
    if (w->pending_map != -1 && (uint32_t)w->pending_map != w->current_map)
        F0003_WORLD_TransitionPartyMap_Compat(w, w->pending_map);
    w->pending_map = -1;
    F0887_ORCH_DispatchTimelineEvents_Compat(w, r);
    F0889_ORCH_ApplyPendingDamage_Compat(w, r);
    ++w->tick;
    F0890_ORCH_ApplyPeriodicEffects_Compat(w);
}

void report(benchmark::State &state, std::vector<double> &seconds, uint64_t allocs,
            uint64_t ticks) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    const double p99 = seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)];
    state.counters["median_ticks_per_s"] = median > 0 ? 1.0 / median : 0;
    state.counters["p99_ticks_per_s"] = p99 > 0 ? 1.0 / p99 : 0;
    state.counters["allocs_per_tick"] = ticks ? (double)allocs / (double)ticks : 0;
}

void BM_Tick(benchmark::State &state) {
    const Scene scene = static_cast<Scene>(state.range(0));
    const bool hashed = state.range(1) != 0;
    World world;
    if (!build(world.w, scene)) {
        state.SkipWithError("no world");
        return;
    }
    auto *r = static_cast<Tk1TickResult *>(std::malloc(sizeof(Tk1TickResult)));
    std::vector<double> seconds;
    seconds.reserve(1 << 20);
    uint64_t allocs = 0, ticks = 0;
    const Tk1TickInput wait{};
    for (auto _ : state) {
        if (scene == kActive) keep_active(world.w);
        world.w->party_dead = 0;
        const uint64_t a0 = allocations();
        const auto start = std::chrono::steady_clock::now();
        if (hashed)
            F0884_ORCH_AdvanceOneTick_Compat(world.w, &wait, r);
        else
            tick_without_hash(world.w, wait, r);
        const auto end = std::chrono::steady_clock::now();
        allocs += allocations() - a0;
        ++ticks;
        if (seconds.size() < seconds.capacity())
            seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    std::free(r);
    report(state, seconds, allocs, ticks);
}

void BM_HashAlone(benchmark::State &state) {
    World world;
    if (!build(world.w, kActive)) {
        state.SkipWithError("no world");
        return;
    }
    uint32_t hash = 0;
    for (auto _ : state) benchmark::DoNotOptimize(F0891_ORCH_WorldHash_Compat(world.w, &hash));
}

void BM_SnapshotWriteRead(benchmark::State &state) {
    World world, target;
    if (!build(world.w, kActive) || !build(target.w, kActive)) {
        state.SkipWithError("no world");
        return;
    }
    std::vector<uint8_t> bytes(F0899_WORLD_SerializedSize_Compat(world.w));
    size_t written = 0, consumed = 0;
    const bool read = state.range(0) != 0;
    if (tk1_world_snapshot_write(world.w, bytes.data(), bytes.size(), &written) != 1) {
        state.SkipWithError("no snapshot");
        return;
    }
    for (auto _ : state) {
        if (read)
            benchmark::DoNotOptimize(
                tk1_world_snapshot_read(target.w, bytes.data(), written, &consumed));
        else
            benchmark::DoNotOptimize(
                tk1_world_snapshot_write(world.w, bytes.data(), bytes.size(), &written));
    }
    state.counters["snapshot_bytes"] = (double)written;
}

void BM_MapTransition(benchmark::State &state) {
    World world;
    if (!build(world.w, kActive)) {
        state.SkipWithError("no world");
        return;
    }
    int32_t map = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(F0003_WORLD_TransitionPartyMap_Compat(world.w, map));
        map ^= 1;
    }
}

void BM_Determinism100Ticks(benchmark::State &state) {
    World world;
    if (!build(world.w, kActive)) {
        state.SkipWithError("no world");
        return;
    }
    std::vector<Tk1TickInput> inputs(100);
    for (size_t i = 0; i < inputs.size(); ++i) inputs[i].command = (uint8_t)(i % 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(F0892_ORCH_VerifyDeterminism_Compat(world.w, inputs.data(), 100));
}

BENCHMARK(BM_Tick)
    ->ArgsProduct({{kIdle, kActive, kStress, kEdition}, {1, 0}})
    ->ArgNames({"scene", "hashed"})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);
BENCHMARK(BM_HashAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotWriteRead)->Arg(0)->Arg(1)->ArgName("read")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapTransition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Determinism100Ticks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
