// Title C's creatures on a 32 x 32 map of corridors: the median path search
// from a corner to the party in the middle (goal: under 20 us), and a tick
// in which 32 creatures each think once, choosing their goal through the
// path search and walking its first step (goal: under 1 ms). Reported in
// microseconds as the median and 99th percentile of each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/runtime/creatures/tk2_runtime_creature_think.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr int kSide = 32;
// Sets both the number of creatures placed and the number of slots made for them, so each creature
// can have one.
constexpr int kCreatures = 32;
constexpr int kType = 3;

// Splits each word into two bytes, low byte first, whatever the byte order of the machine: 0x1234
// becomes 0x34, 0x12.
std::vector<uint8_t> le_words(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> out;
    for (uint16_t w : words) {
        out.push_back((uint8_t)w);
        out.push_back((uint8_t)(w >> 8));
    }
    return out;
}

// Open floor with a wall on every fourth column but for one gap that moves
// from column to column, so paths wind; 32 creatures along the top and
// bottom rows, the party in the middle. Creature type 3 plays one command frame for every command.
struct Arena {
    // The global runtime and the profile point into these members, so an Arena must stay where it
    // was built, and only one may be alive at a time.
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    std::vector<uint8_t> graphics;
    Tk2GdatLoader l{};
    Tk2PartyPosition position{16, 16, 0, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    std::vector<uint16_t> links;
    std::vector<std::pair<int, int>> squares;
    bool ok = false;

    Arena() {
        tk2_v1_runtime_init(nullptr);
        gktest::Tk2MapSpec spec;
        spec.width = spec.height = kSide;
        w.add_map(spec);
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y) {
                // Walls stand at x = 3, 7, 11 and so on, and each has its gap at (x * 7) % 32: row
                // 21 for x = 3, row 17 for x = 7, row 13 for x = 11. Only floor squares are set;
                // the others stay as the writer made them.
                const bool wall = x % 4 == 3 && y != (x * 7) % kSide;
                if (!wall) w.set_square(0, x, y, gktest::kTk2Floor);
            }
        w.set_party(16, 16, 0);
        // Wall columns are skipped, which leaves 24 squares in a row: row 0 takes 24 creatures and
        // row 31 the other 8, ending at x = 9. links and squares grow together, so one index
        // serves both.
        for (int y : {0, kSide - 1})
            for (int x = 0; x < kSide && (int)links.size() < kCreatures; ++x) {
                if (x % 4 == 3) continue;
                // The middle word packs the type in its low byte and 255 in its high byte, 0xFF03
                // for type 3. 255 is the value that reset_thinks reads as having no slot yet.
                links.push_back(w.place(w.add_record(4, {0xFFFE, 255 << 8 | kType, 100}), 0, x, y));
                squares.emplace_back(x, y);
            }
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        gktest::Tk2GraphicsWriter g(5, false);
        g.add({15, kType, 8, 251}, le_words({0xFFFF, 0}));
        g.add({15, kType, 7, 252}, {0, 0x0F, 0x80, 0x10});
        g.add_word(15, kType, 5, 50);
        g.add_word(15, kType, 1, 0);
        g.add_word(25, 50, 4, 1);
        graphics = g.bytes();
        // Leaving here keeps ok false, and the benchmarks then report an error before they touch
        // the runtime.
        if (!loaded->ok || tk2_v1_asset_loader_init(&l, graphics.data(), graphics.size()) != 0) return;
        tk2_v1_creature_load_ai_table_from_gdat(&l);
        profile.dungeon = loaded->get();
        profile.graphics = &l;
        profile.position = &position;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.profile = &profile;
        // The slots must exist before reset_thinks runs, because it hands them out.
        tk2_v1_caii_array_init(&rt.caii, kCreatures);
        ok = tk2_v1_record_pool_set_init_from_dungeon(&rt.pools, loaded->get()) == 1;
        reset_thinks();
    }
    ~Arena() {
        // The runtime is reset first, while the profile and loader it points to are still alive;
        // only then are the loader and the table freed.
        tk2_v1_runtime_init(nullptr);
        tk2_v1_asset_loader_free(&l);
        tk2_v1_creature_reset_ai_table();
    }
    // Every creature back on its square with a slot and no pending timer.
    void reset_thinks() {
        Tk2Runtime &rt = g_tk2_runtime;
        tk2_v1_source_timer_queue_init(&rt.timers);
        for (size_t i = 0; i < links.size(); ++i) {
            uint8_t *r = tk2_v1_dungeon_get_thing_record(loaded->get(), links[i], nullptr, nullptr, nullptr);
            if (!r) continue;
            // Only a creature without a slot gets one, so repeated calls do not use up the 32
            // slots. Byte 5 is read again below, because the allocation has put the slot's index
            // there.
            if (r[5] == 255)
                tk2_v1_caii_alloc_to_creature(loaded->get(), &rt.caii, &rt.timers, 0, 0, links[i],
                                              squares[i].first, squares[i].second);
            Tk2CaiiSlot *slot = tk2_v1_caii_slot(&rt.caii, r[5]);
            if (!slot) continue;
            slot->ticket = 0xFFFF;
            slot->target = 255;
            slot->next_command = 255;
        }
        // The allocation above is also given the timer queue, so the queue is emptied a second
        // time to drop whatever was added.
        tk2_v1_source_timer_queue_init(&rt.timers);
    }
};

void BM_PathSearch(benchmark::State &state) {
    Arena arena;
    if (!arena.ok) return state.SkipWithError("the arena could not be built");
    Tk2CreatureThinkContext c{};
    c.runtime = &g_tk2_runtime;
    c.dungeon = arena.loaded->get();
    c.timers = &g_tk2_runtime.timers;
    c.link = arena.links[0];
    c.x = arena.squares[0].first;
    c.y = arena.squares[0].second;
    c.party_present = 1;
    c.party_x = c.party_y = 16;
    Tk2CaiiSlot slot{};
    int32_t dir = 0, length = 0;
    bool found = true;
    // The helper returns the median in microseconds. It is stored in seconds, and main multiplies
    // it back for the printout.
    benchsupport::mean_seconds()["path"] = benchsupport::timed_percentiles(state, [&] {
        tk2_v1_source_timer_queue_init(&g_tk2_runtime.timers);
        // With &= a single failed search leaves found false for good, while the search on the
        // right still runs every time.
        found &= tk2_runtime_ccm_go_there(&c, &slot, 5, c.x, c.y, &dir, &length) == 1;
    }) / 1e6;
    state.counters["path_length"] = length + 1;
    if (!found) state.SkipWithError("no path was found");
}
BENCHMARK(BM_PathSearch)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_TickOf32Thinks(benchmark::State &state) {
    Arena arena;
    if (!arena.ok) return state.SkipWithError("the arena could not be built");
    Tk2Timer timer{};
    timer.type = 34;
    int thought = 0;
    benchsupport::mean_seconds()["tick"] = benchsupport::timed_percentiles(state, [&] {
        // The reset is part of the measured body, so its cost counts in the tick. Without it a
        // creature would start with the ticket, target and command left by the tick before.
        arena.reset_thinks();
        thought = 0;
        for (size_t i = 0; i < arena.links.size(); ++i) {
            // The square is packed with x in the low byte and y in the high byte: x = 5, y = 31
            // gives 0x1F05.
            timer.word_a = (uint16_t)(arena.squares[i].first | arena.squares[i].second << 8);
            thought += tk2_runtime_think_body(&g_tk2_runtime, arena.links[i], &timer, 0,
                                              arena.squares[i].first, arena.squares[i].second, nullptr);
        }
    }) / 1e6;
    state.counters["creatures"] = (double)arena.links.size();
    state.counters["thought"] = thought;
}
BENCHMARK(BM_TickOf32Thinks)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        const auto &seconds = benchsupport::mean_seconds();
        // A benchmark that was filtered out or could not build its arena leaves no entry, and at()
        // would throw for a missing key, so each line is printed only if its result exists.
        if (seconds.count("path"))
            std::printf("path search on 32 x 32: median %.2f us (goal: under 20 us)\n", seconds.at("path") * 1e6);
        if (seconds.count("tick"))
            std::printf("tick of 32 creatures thinking: median %.1f us (goal: under 1000 us)\n",
                        seconds.at("tick") * 1e6);
    });
}
