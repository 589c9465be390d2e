// Title C saved-game restore, restored and committed into a load record:
// the synthetic edition's own save (data/wmsave0.dat) with its DOS dungeon
// and the creature table its graphics data loads, and a bigger saved world
// of seven 32 x 32 maps with doors, actuators, about a thousand items on
// the floors and a hundred creatures carrying possessions, written as an
// original save (prefix and record stream). The goal: each under 10 ms
// median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_save_builder.h"
#include "support/tk2_save_stream_writer.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

// Accepts each creature type with no flags set, so restoring the built world doesn't depend on a
// loaded creature table.
int ai_known(void *, int, uint16_t *flags) {
    *flags = 0;
    return 0;
}

// Builds one world in a writer and takes both the dungeon file and the save from it, so the two
// describe the same maps and records. The destructor frees the dungeon; ok tells whether all steps
// worked.
struct Saved {
    std::vector<uint8_t> save, dungeon_bytes;
    Tk2Dungeon dungeon{};
    Tk2SaveFixedStateReceipt fixed{};
    bool ok = false;
    Saved() {
        gktest::Tk2DungeonWriter w;
        for (int m = 0; m < 7; ++m) {
            gktest::Tk2MapSpec spec;
            spec.width = spec.height = 32;
            spec.level = m;
            w.add_map(spec);
            // Lays floor on the inner 30 x 30 squares, 1 to 30 each way, and leaves the outer ring
            // as the writer made it.
            for (int x = 1; x < 31; ++x)
                for (int y = 1; y < 31; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
            for (int i = 0; i < 150; ++i) {
                // Both coordinates stay within 1 to 30, on the floor: on map 0, i = 10 gives x =
                // 11, y = 21. The pattern repeats after 30 items, so 150 items make stacks of five
                // on 30 squares.
                const int x = 1 + (i * 7) % 30, y = 1 + (i * 11 + m) % 30;
                const int db = i % 3 == 0 ? 5 : i % 3 == 1 ? 8 : 10;
                w.place(w.add_record(db, {(uint16_t)(i & 0x7F)}), m, x, y, i & 3);
            }
            for (int i = 0; i < 14; ++i) {
                const int x = 2 + i * 2, y = 29 - (i % 5);
                const uint16_t c = w.add_record(4, {0xFFFE, (uint16_t)(1 + i % 9), 40, 0, 0, 0, 0});
                const uint16_t a = w.add_record(5, {0x0008}), b = w.add_record(10, {0x0002});
                // Hangs item a on the creature, and the chain call links b behind it, so each of
                // the 14 creatures on a map carries two items.
                w.record_words(c)[1] = a;
                w.chain(a, {b});
                w.place(c, m, x, y);
            }
            for (int i = 0; i < 8; ++i) {
                // Turns the square into a door before its door record is placed there. For i = 2
                // the door is at (9, 15) and the actuator at (10, 16).
                w.set_square(m, 3 + i * 3, 15, gktest::kTk2Door, 2);
                w.place(w.add_record(0, {0x0003}), m, 3 + i * 3, 15);
                w.place(w.add_record(3, {(uint16_t)(5 + i), 0, 0}), m, 4 + i * 3, 16);
            }
        }
        w.set_party(0, 0, 2);  // the saved first-record list: 2,048 entries
        gktest::Tk2SaveBuilder s;
        // Taken after the last record and the party are set, as the prefix has to match the
        // finished world; the record stream below is read from the same writer.
        s.prefix = w.save_prefix();
        s.set_party(5, 5, 1, 0);
        s.add_champion("ALMER");
        s.add_timer({1520, 1, 5, 0, 0x0C00, 0});
        s.record_bits = gktest::Tk2SaveStreamWriter{}.squares(w);
        save = s.payload();
        dungeon_bytes = w.bytes(gktest::Tk2DungeonLayout::Plain);
        // Stops at the first failure. The dungeon starts out zeroed, and the destructor passes it
        // to the free call even if the load was never reached.
        ok = !s.prefix.empty() &&
             tk2_v1_dungeon_load(&dungeon, dungeon_bytes.data(), dungeon_bytes.size()) == 0 &&
             tk2_v1_original_raw_wmsave_fixed_state_receipt(save.data(), save.size(), &fixed) == 1;
    }
    ~Saved() { tk2_v1_dungeon_free(&dungeon); }
};

void BM_RestoreAndCommit(benchmark::State &state) {
    Saved s;
    if (!s.ok) return state.SkipWithError("the saved world could not be written");
    auto record = std::make_unique<Tk2SaveLoadRecord>();
    bool failed = false;
    // The division turns microseconds into the seconds this table holds; main multiplies by 1,000
    // to print milliseconds. 4,000 us is stored as 0.004 and printed as 4.000 ms.
    benchsupport::mean_seconds()["restore"] = benchsupport::timed_percentiles(state, [&] {
        // Each pass starts from a freshly initialised record and frees its result at the end, so
        // passes don't build on each other. Both steps count towards the time.
        tk2_v1_save_load_record_init(record.get(), &s.fixed);
        Tk2WmsaveRestoreReceipt r{};
        // Collects failures over all passes, so a single result other than 1 marks the run as
        // failed after the loop.
        failed |= tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(record.get(), s.save.data(),
                                                                            s.save.size(), 1, &s.dungeon, ai_known,
                                                                            nullptr, &r) != 1;
        tk2_v1_wmsave_game_load_owner_free(record.get());
    }) / 1e6;
    if (failed) state.SkipWithError("the restore failed");
}

// Translates the lookup's 1 for success into the callback's 0, and any other result into -1.
int table_ai(void *, int type, uint16_t *flags) { return tk2_v1_creature_ai_spec_flags(type, flags) == 1 ? 0 : -1; }

void BM_RestoreEditionSave(benchmark::State &state) {
    const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
    // Loaded just to fill the creature table that table_ai looks up, so the owner is freed at
    // once. This has to come before the timed restores.
    tk2_v1_boot_graphics_free(tk2_v1_boot_graphics_load_from_buffer(f.dos_graphics.data(), f.dos_graphics.size()));
    // The readers take the save from byte 42 of the file onwards. The file must hold at least 42
    // bytes, or the range is invalid.
    const std::vector<uint8_t> save(f.dos_save.begin() + 42, f.dos_save.end());
    Tk2Dungeon dungeon{};
    auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
    if (tk2_v1_dungeon_load(&dungeon, f.dos_dungeon.data(), f.dos_dungeon.size()) != 0 ||
        tk2_v1_original_raw_wmsave_fixed_state_receipt(save.data(), save.size(), fixed.get()) != 1) {
        tk2_v1_dungeon_free(&dungeon);
        return state.SkipWithError("the edition's save could not be read");
    }
    auto record = std::make_unique<Tk2SaveLoadRecord>();
    bool failed = false;
    benchsupport::mean_seconds()["edition"] = benchsupport::timed_percentiles(state, [&] {
        tk2_v1_save_load_record_init(record.get(), fixed.get());
        Tk2WmsaveRestoreReceipt r{};
        failed |= tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(record.get(), save.data(), save.size(), 1,
                                                                            &dungeon, table_ai, nullptr, &r) != 1;
        tk2_v1_wmsave_game_load_owner_free(record.get());
    }) / 1e6;
    // Freed after the loop because each pass reads it; this local has no destructor to do so,
    // hence the separate free on the early return.
    tk2_v1_dungeon_free(&dungeon);
    if (failed) state.SkipWithError("the restore failed");
}

BENCHMARK(BM_RestoreEditionSave)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_RestoreAndCommit)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        // Prints whatever the benchmarks stored, so one that returned early, before its timed
        // loop, adds no line.
        for (const auto &[name, seconds] : benchsupport::mean_seconds())
            std::printf("%-8s median %.3f ms (goal: under 10 ms)\n", name.c_str(), seconds * 1e3);
    });
}
