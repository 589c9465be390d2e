// Title C's creature line walk across a 32 x 32 map: walks from every
// square of a ring of start squares to targets spread over the map, with
// pillars every few squares so that some lines end blocked, through the
// creature blocking test over plain tile bytes and record chains (goal: at
// least 1,000,000 walks a second). These are the inner routines of creature
// thinking, should a caller ever use them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tk2/unwired/tk2_unwired_creature_sight.h"

namespace {

constexpr int kSide = 32;

struct Map {
    uint8_t tiles[kSide][kSide] = {};
    uint16_t first[kSide][kSide] = {};
    uint8_t cloud[4] = {0xFE, 0xFF, 14, 0};
    Map() {
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y) {
                const bool pillar = x % 7 == 3 && y % 5 == 2;
                tiles[x][y] = pillar ? 0x00 : 0x20;
                first[x][y] = 0xFFFE;
            }
        // A few squares with a chain: a harmless text.
        for (int i = 0; i < kSide; i += 3) {
            tiles[i][(i * 5) % kSide] |= 0x10;
            first[i][(i * 5) % kSide] = 0x0800;
        }
    }
    static Map &of(void *u) { return *static_cast<Map *>(u); }
    static bool in(int x, int y) { return x >= 0 && y >= 0 && x < kSide && y < kSide; }
    static int tile(void *u, int x, int y) { return in(x, y) ? of(u).tiles[x][y] : -1; }
    static int first_link(void *u, int x, int y) { return in(x, y) ? of(u).first[x][y] : 0xFFFE; }
    static int next_link(void *, uint16_t) { return 0xFFFE; }
    static const uint8_t *record(void *u, uint16_t, int *size) {
        *size = 4;
        return of(u).cloud;
    }
};

struct Fixture {
    Map map;
    Tk2SightContext sight{};
    std::vector<int> walks;  // ax, ay, bx, by
    Fixture() {
        sight.user = &map;
        sight.tile = Map::tile;
        sight.first_link = Map::first_link;
        sight.next_link = Map::next_link;
        sight.record = Map::record;
        for (int i = 0; i < 256; ++i) {
            walks.push_back((i * 7) % kSide);
            walks.push_back((i * 13 + 5) % kSide);
            walks.push_back((i * 11 + 3) % kSide);
            walks.push_back((i * 17 + 9) % kSide);
        }
    }
    int run() {
        int clear = 0;
        for (size_t i = 0; i < walks.size(); i += 4)
            clear += tk2_v1_wmproject_19f0_0207(walks[i], walks[i + 1], walks[i + 2], walks[i + 3],
                                                tk2_v1_wmproject_0891_los_cell_fn, &sight, nullptr) != 0;
        return clear;
    }
};

Fixture &fixture() {
    static Fixture f;
    return f;
}

void BM_LineWalks(benchmark::State &state) {
    Fixture &f = fixture();
    int64_t walks = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.run());
        walks += (int64_t)f.walks.size() / 4;
    }
    state.SetItemsProcessed(walks);
}
BENCHMARK(BM_LineWalks)->Unit(benchmark::kMicrosecond)->MinTime(0.3);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    Fixture &f = fixture();
    std::printf("walks per round: %zu, clear: %d\n", f.walks.size() / 4, f.run());
    benchmark::RunSpecifiedBenchmarks();
    // A timing of our own for the summary line.
    const int rounds = 2000;
    const auto start = std::chrono::steady_clock::now();
    int64_t clear = 0;
    for (int i = 0; i < rounds; ++i) clear += f.run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = seconds > 0 ? (double)rounds * (double)(f.walks.size() / 4) / seconds : 0;
    std::printf("line walks: %.0f a second (goal: at least 1,000,000; %lld clear)\n", rate,
                (long long)clear);
    benchmark::Shutdown();
    return 0;
}
