// Title D's world hash, snapshot writing and restore, as medians over
// repetitions, on a fresh world and on one with the object and source-object
// tables near full (4,000 each). The determinism checks take the hash of a
// loaded dungeon every tick, so it should stay well under 0.1 ms there.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "veskar/world/veskar_v1_world_snapshot.h"

namespace {

// Owns one zero-filled world on the heap and frees it with the struct, so keep it a local and hand
// on only w.
struct World {
    VeskarV1World *w = static_cast<VeskarV1World *>(std::calloc(1, sizeof(VeskarV1World)));
    ~World() { std::free(w); }
};

void prepare(VeskarV1World *w, bool full) {
    veskar_v1_world_init(w);
    if (!full) return;
    w->party.champion_count = 4;
    for (uint32_t i = 0; i < 4000; ++i) {
        VeskarV1Object &o = w->objects[i];
        o.id = static_cast<int32_t>(i + 1);
        o.kind = 6;
        // Walks a 32 x 32 grid row by row: i = 100 lands on x 4, y 3. At i = 1024 it starts over,
        // so the 4,000 objects put three or four on every square.
        o.x = static_cast<int32_t>(i % 32);
        o.y = static_cast<int32_t>((i / 32) % 32);
        o.data_length = 16;
        for (int k = 0; k < 16; ++k) o.data[k] = static_cast<uint8_t>(i + k);
        VeskarV1SourceObject &s = w->source_objects[i];
        s.dungeon = 1;
        s.level = static_cast<int32_t>(i % 8);
        // Below 4,000 the cast loses nothing, so each thing_id is distinct, while the ten-bit mask
        // makes thing_index repeat: i = 1030 gives 6.
        s.thing_id = static_cast<uint16_t>(i);
        s.thing_index = static_cast<uint16_t>(i & 0x3FF);
        s.data_length = 8;
    }
    // The loop fills slots without touching the counts, so both are set here to the number it
    // wrote.
    w->object_count = w->source_object_count = 4000;
}

void BM_VeskarWorldHash(benchmark::State &state) {
    World world;
    prepare(world.w, state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(veskar_v1_world_hash(world.w));
}

void BM_VeskarWorldSerialize(benchmark::State &state) {
    World world;
    prepare(world.w, state.range(0) != 0);
    std::vector<uint8_t> image(veskar_v1_world_serialize_size(world.w));
    for (auto _ : state) {
        // The buffer was sized from this same world, so a return other than its full size marks
        // the run as an error.
        if (veskar_v1_world_serialize(world.w, image.data(), image.size()) != image.size()) {
            state.SkipWithError("not written");
        }
    }
}

void BM_VeskarWorldDeserialize(benchmark::State &state) {
    World world, target;
    prepare(world.w, state.range(0) != 0);
    // Set up once and restored into on every pass, so from the second pass on the image overwrites
    // a world already restored from it.
    prepare(target.w, false);
    std::vector<uint8_t> image(veskar_v1_world_serialize_size(world.w));
    veskar_v1_world_serialize(world.w, image.data(), image.size());
    for (auto _ : state) {
        if (veskar_v1_world_deserialize(target.w, image.data(), image.size()) != 0) {
            state.SkipWithError("not restored");
        }
    }
}

BENCHMARK(BM_VeskarWorldHash)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_VeskarWorldSerialize)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_VeskarWorldDeserialize)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
