// Title A's saves: the crash-safe save writer with a file of an own save's
// size (temporary file, sync, backup link, move into place), an own save of
// the standard fixture's world through it and its load, the classification
// of a 1 MiB PC 3.4 save whose five parts are all checked, and the load of
// a builder PC 3.4 save (with its dungeon tail) into a world, the export of
// that world as a PC 3.4 save, the reload of the export and the whole
// round trip (load, export, splice, reload and comparison), and the
// sectioned container of a world written and read in memory and through a
// file; the corpus walk over a folder of 32 builder saves; and title E's
// full save with its light tail, written and loaded (goal: under one 16 ms
// frame each). The median is among the aggregates of the repetitions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/pc34_save_builder.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_own_save.h"
#include "tk1/saves/tk1_pc34_corpus_walk.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_roundtrip.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/saves/tk1_sectioned_save.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/rules/zorva_light.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/world/zorva_world.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A PC 3.4 save of about 1 MiB: header, five length-prefixed parts (the
// event and timeline parts at their largest), portraits and a long tail.
Bytes large_pc34_save() {
    // The vector is zero-filled at full size and never grows. The header takes bytes 0 to 511, the
    // parts follow one another from 512, and whatever they leave of the 1,048,576 bytes stays zero
    // and serves as the tail.
    Bytes file(1u << 20, 0);
    uint16_t keys[5], filler[128];
    // One call fills both arrays from a fixed seed, so each build gives the same file. The keys
    // are used twice below, to write the parts and in the header, while the filler goes only to
    // the header writer.
    tk1_v1_original_save_pc34_writer_keys(0x5EED, keys, filler);
    uint8_t header[512] = {};
    header[298] = 1;
    header[299] = 5;
    header[374] = 9;
    header[376] = 10;
    const size_t sizes[5] = {128, 110 * 16, 1404, 5120, 1024};
    // One scratch buffer serves all five parts, so it must hold the largest entry of sizes, 5120.
    // A bigger part would need a bigger buffer, because the fill loop writes sizes[k] bytes into
    // it without a check.
    Bytes plain(5120);
    size_t at = 512;
    for (int k = 0; k < 5; ++k) {
        for (size_t i = 0; i < sizes[k]; ++i) plain[i] = (uint8_t)(i * 7 + (size_t)k);
        // Only the first part carries counts that have to be plausible, so they replace the
        // pattern bytes after the fill. Both are stored low byte first: 0 and 2 give 0 + 2 * 256 =
        // 512, and 110 and 0 give 110, the same count that sizes[1] multiplies by 16.
        if (k == 0) {
            plain[28] = 0;  // event slots 512
            plain[29] = 2;
            plain[46] = 110;
            plain[47] = 0;
        }
        uint16_t sum = 0;
        // The writer is told how much room is left, returns the bytes it used and hands back the
        // part's sum. The offset then moves on by n and not by sizes[k], because a part in the
        // file also has its length prefix.
        int n = tk1_v1_original_save_pc34_write_part_f0420(file.data() + at, file.size() - at,
                                                           plain.data(), sizes[k], keys[k], &sum);
        if (n <= 0) std::abort();
        // Key and sum go into two tables of 16-bit words, low byte first, one word per part. For k
        // = 2 the key lands in bytes 314 and 315 and the sum in 346 and 347.
        header[310 + 2 * k] = (uint8_t)keys[k];
        header[311 + 2 * k] = (uint8_t)(keys[k] >> 8);
        header[342 + 2 * k] = (uint8_t)sum;
        header[343 + 2 * k] = (uint8_t)(sum >> 8);
        at += (size_t)n;
    }
    size_t cursor = 0;
    // The header is written last although it comes first in the file, because it holds the sums
    // that are known only once the parts are written. The cursor starts at 0, in front of the
    // parts.
    if (!tk1_v1_original_save_pc34_f0430_write_obfuscated_header(file.data(), file.size(), &cursor,
                                                                 header, 512, filler, 127))
        std::abort();
    return file;
}

void BM_ClassifyOneMebibyte(benchmark::State &state) {
    // Being static, the save is built on the first call and shared by the later ones; the library
    // calls this function again for each repetition and while it looks for an iteration count.
    static const Bytes save = large_pc34_save();
    Tk1OriginalSaveClassification c;
    // This untimed call makes sure that the classifier accepts the save and proves its parts.
    // Otherwise the loop could be timing an early rejection, and the loop itself does not look at
    // the result.
    if (!tk1_v1_original_save_classify_bytes(save.data(), save.size(), &c) ||
        !c.part_envelope_proven) {
        state.SkipWithError("the generated save is not proven");
        return;
    }
    for (auto _ : state) {
        tk1_v1_original_save_classify_bytes(save.data(), save.size(), &c);
        benchmark::DoNotOptimize(c.parts_verified);
    }
}
BENCHMARK(BM_ClassifyOneMebibyte)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AtomicSaveWrite(benchmark::State &state) {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/glimmerak-bench-saves.XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string path = std::string(dir) + "/bench.sav";
    Bytes payload(80 * 1024, 0x5A);  // about one world snapshot
    // The writer takes parallel arrays of pointers and lengths plus their count, so a save can be
    // put together from several pieces. Here there is a single piece.
    const uint8_t *pieces[1] = {payload.data()};
    const size_t sizes[1] = {payload.size()};
    for (auto _ : state) {
        if (tk1_save_write_file(path.c_str(), pieces, sizes, 1) != TK1_SAVE_OK) {
            state.SkipWithError("save write failed");
            // A range-based benchmark loop does not stop by itself after SkipWithError, so it has
            // to be left by hand. A break is used and not a return, so that the clean-up below
            // still runs.
            break;
        }
    }
    // rmdir removes only an empty folder, so the save and its backup go first. If one of them was
    // never made, its remove just fails and the result is ignored.
    std::remove(path.c_str());
    std::remove((path + ".bak").c_str());
    rmdir(dir);
}
BENCHMARK(BM_AtomicSaveWrite)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The standard fixture's world, owning its dungeon as a started game's does.
struct FixtureWorld {
    // The member initializer allocates the world before the constructor body runs, which is why
    // the body tests w for null before it fills it.
    Tk1World *w = F0880_WORLD_AllocDefault_Compat();
    FixtureWorld() {
        // These bytes are gone when the constructor returns, so the world must not depend on them
        // afterwards.
        const Bytes body = gktest::make_standard_dungeon().builder.with_checksum();
        if (!w || !F0882_WORLD_InitFromDungeonDatBuffer_Compat(body.data(), body.size(), 7, w))
            std::abort();
    }
    // Release takes two steps in this order: the first call frees what the world holds and needs w
    // to be intact, the second frees the block of the world itself.
    ~FixtureWorld() {
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

// Makes a folder on construction and removes it when the benchmark returns by any path. The
// destructor knows just own.sav and its backup; a file of another name would keep rmdir from
// removing the folder, so callers must use that name.
struct TempFolder {
    char dir[40] = "/tmp/glimmerak-bench-saves.XXXXXX";
    // Members are initialized in the order they are declared, so dir must stay above ok: mkdtemp
    // needs the template already in place and rewrites it to the real name.
    bool ok = mkdtemp(dir) != nullptr;
    std::string file(const char *name) const { return std::string(dir) + "/" + name; }
    ~TempFolder() {
        for (const char *n : {"/own.sav", "/own.sav.bak"})
            std::remove((std::string(dir) + n).c_str());
        rmdir(dir);
    }
};

void BM_OwnSaveOfAWorld(benchmark::State &state) {
    FixtureWorld fw;
    TempFolder t;
    if (!t.ok) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = t.file("own.sav");
    for (auto _ : state) {
        // Each round writes to the same path, so from the second round on the save replaces an
        // existing file, as it does when a player saves again.
        if (TK1_SaveGame(fw.w, path.c_str(), 1, 1, 1) != TK1_SAVE_OK) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_OwnSaveOfAWorld)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_OwnSaveLoad(benchmark::State &state) {
    FixtureWorld fw;
    TempFolder t;
    const std::string path = t.file("own.sav");
    // The save to be loaded is made once, outside the timing. The test of t.ok comes first, so
    // nothing is written when there is no folder.
    if (!t.ok || TK1_SaveGame(fw.w, path.c_str(), 1, 1, 1) != TK1_SAVE_OK) {
        state.SkipWithError("no save to load");
        return;
    }
    for (auto _ : state) {
        // The world that was saved is also the target, so each load replaces a world that is
        // already filled, and the cost of doing so is part of the time.
        if (TK1_LoadGame(path.c_str(), fw.w, nullptr) != TK1_SAVE_OK) {
            state.SkipWithError("load failed");
            break;
        }
    }
}
BENCHMARK(BM_OwnSaveLoad)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadBuilderPcSave(benchmark::State &state) {
    gktest::Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.leader = 0;
    b.tail = gktest::make_standard_dungeon().builder.with_checksum();
    const Bytes save = b.bytes();
    FixtureWorld fw;
    for (auto _ : state) {
        // Unlike the own saves, which are compared with TK1_SAVE_OK, the PC 3.4 calls in this
        // benchmark and the next ones report success as 0.
        if (tk1_v1_original_save_pc34_handoff_load_world_from_bytes(save.data(), save.size(), fw.w,
                                                                    nullptr, nullptr) != 0) {
            state.SkipWithError("the builder's save did not load");
            break;
        }
    }
}
BENCHMARK(BM_LoadBuilderPcSave)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The builder's PC 3.4 save (one champion, the fixture's dungeon as its
// tail) loaded into a world, for the export and its reload.
Bytes builder_pc34_save() {
    gktest::Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.leader = 0;
    b.tail = gktest::make_standard_dungeon().builder.with_checksum();
    return b.bytes();
}

void BM_ExportLoadedPcSave(benchmark::State &state) {
    const Bytes save = builder_pc34_save();
    FixtureWorld fw;
    if (tk1_v1_original_save_pc34_handoff_load_world_from_bytes(save.data(), save.size(), fw.w,
                                                                nullptr, nullptr) != 0) {
        state.SkipWithError("the builder's save did not load");
        return;
    }
    // The output buffer is allocated once at the format's file limit, so the loop measures the
    // export and not the allocation. The size actually written comes back in n.
    Bytes out(TK1_PC34_FILE_LIMIT);
    size_t n = 0;
    for (auto _ : state) {
        if (F0802_SAVEGAME_ExportPC34FromWorld_Compat(fw.w, 1, out.data(), out.size(), &n) != 0) {
            state.SkipWithError("export failed");
            break;
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ExportLoadedPcSave)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReloadExportedPcSave(benchmark::State &state) {
    const Bytes save = builder_pc34_save();
    FixtureWorld fw;
    Bytes out(TK1_PC34_FILE_LIMIT);
    size_t n = 0;
    // The order matters: the load fills the world, and only then does the export turn it into
    // bytes and set n. If the load fails, the export is not tried.
    if (tk1_v1_original_save_pc34_handoff_load_world_from_bytes(save.data(), save.size(), fw.w,
                                                                nullptr, nullptr) != 0 ||
        F0802_SAVEGAME_ExportPC34FromWorld_Compat(fw.w, 1, out.data(), out.size(), &n) != 0) {
        state.SkipWithError("no export to reload");
        return;
    }
    for (auto _ : state) {
        // Only the first n bytes are the export; the rest of the buffer is unused room up to the
        // limit and must not be passed as part of the save.
        if (tk1_v1_original_save_pc34_handoff_load_world_from_bytes(out.data(), n, fw.w, nullptr,
                                                                    nullptr) != 0) {
            state.SkipWithError("the export did not load");
            break;
        }
    }
}
BENCHMARK(BM_ReloadExportedPcSave)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_RoundTripBuilderPcSave(benchmark::State &state) {
    const Bytes save = builder_pc34_save();
    Bytes out(TK1_PC34_FILE_LIMIT);
    // The receipt lives on the heap and is reused by each round. No fixture world is needed here,
    // since the call takes the save's bytes and gives back bytes.
    auto receipt = std::make_unique<Tk1Pc34RoundtripReceipt>();
    size_t n = 0;
    for (auto _ : state) {
        if (tk1_v1_original_save_pc34_roundtrip_world_reload_bytes(
                save.data(), save.size(), 1, out.data(), out.size(), &n, receipt.get()) != 0) {
            state.SkipWithError("the round trip failed");
            break;
        }
    }
}
BENCHMARK(BM_RoundTripBuilderPcSave)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The sectioned container of the fixture's world: written to memory and to
// a file through the save writer, and read back.
struct ContainerOfAWorld {
    FixtureWorld fw;
    Tk1MovementResultWords movement{};
    Tk1CombatState combat{};
    Tk1SectionedSave s{};
    ContainerOfAWorld() {
        // The container is emptied first and the pointers are set afterwards, so that the emptying
        // cannot undo them.
        F0775_SAVEGAME_InitEmpty_Compat(&s);
        s.party = &fw.w->party;
        s.movement = &movement;
        s.sensors = &fw.w->sensor_effects;
        s.timeline = &fw.w->timeline;
        s.combat = &combat;
        s.magic = &fw.w->magic;
        s.delta = &fw.w->dungeon_delta;
    }
};

void BM_ContainerWriteAndRead(benchmark::State &state) {
    ContainerOfAWorld c;
    Bytes buffer(TK1_SECTIONED_SAVE_SIZE);
    size_t n = 0;
    for (auto _ : state) {
        // The write must come first, because it sets the n that the read uses. Both calls get the
        // same c.s, so what a read leaves there is what the next round writes.
        if (F0773_SAVEGAME_SaveToBuffer_Compat(&c.s, buffer.data(), buffer.size(), &n) != 0 ||
            F0774_SAVEGAME_LoadFromBuffer_Compat(buffer.data(), n, &c.s) != 0) {
            state.SkipWithError("the container did not go round");
            break;
        }
    }
}
BENCHMARK(BM_ContainerWriteAndRead)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ContainerFile(benchmark::State &state) {
    ContainerOfAWorld c;
    TempFolder t;
    if (!t.ok) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The name is own.sav because that is the one TempFolder removes.
    const std::string path = t.file("own.sav");
    for (auto _ : state) {
        if (F0785_SAVEGAME_SaveToFile_Compat(path.c_str(), &c.s) != 0 ||
            F0786_SAVEGAME_LoadFromFile_Compat(path.c_str(), &c.s) != 0) {
            state.SkipWithError("the container file did not go round");
            break;
        }
    }
}
BENCHMARK(BM_ContainerFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The corpus walk over a folder of 32 builder saves (each parsed, round-
// tripped and compared): the time of the whole walk, and per save.
void BM_CorpusWalkOf32Saves(benchmark::State &state) {
    char dir[] = "/tmp/glimmerak-bench-corpus.XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    gktest::Pc34SaveBuilder builder;
    builder.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    builder.leader = 0;
    // This builder is given no tail, unlike the one in builder_pc34_save, so the 32 files hold no
    // dungeon.
    const Bytes save = builder.bytes();
    std::vector<std::string> files;
    for (int i = 0; i < 32; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/S%02d.DAT", dir, i);
        files.emplace_back(name);
        // A failed write does not return: the benchmark loop runs no rounds once an error is set,
        // and the files written so far are still removed at the end.
        if (!gktest::write_bytes(name, save)) state.SkipWithError("could not write a save");
    }
    auto receipt = std::make_unique<Tk1Pc34CorpusReceipt>();
    for (auto _ : state) {
        // A result of 0 is not taken as enough; the receipt must also count all 32 files as
        // passing, or the time would cover a shorter walk.
        if (tk1_v1_original_save_pc34_roundtrip_corpus_root(dir, receipt.get()) != 0 ||
            receipt->passing != 32) {
            state.SkipWithError("the corpus walk did not pass every save");
            break;
        }
    }
    // The rate is 32 times the rounds divided by the time, and kInvert turns it into seconds per
    // save. Ten rounds in 0.64 s give 320 / 0.64 = 500 saves a second, shown as 0.002 s.
    state.counters["per_save"] = benchmark::Counter(
        32, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (const std::string &f : files) std::remove(f.c_str());
    rmdir(dir);
}
BENCHMARK(BM_CorpusWalkOf32Saves)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Title E: a pool of 24 champions, a world of 256 objects, 128 events and
// 32 timers (the largest blob) and a light runtime with pending events.
struct ZorvaBenchRecords {
    // The records are held by pointer, so zorva_bench_records can return the struct by value
    // without copying them.
    std::unique_ptr<ZorvaChampionPool> pool = std::make_unique<ZorvaChampionPool>();
    std::unique_ptr<ZorvaWorld> world = std::make_unique<ZorvaWorld>();
    std::unique_ptr<ZorvaLightRuntime> light = std::make_unique<ZorvaLightRuntime>();
    ZorvaBenchRecords() {
        zorva_v1_world_init(world.get());
        zorva_v1_light_runtime_init(light.get(), 1);
    }
};

ZorvaBenchRecords zorva_bench_records() {
    ZorvaBenchRecords r;
    // The buffer has room for 24 records of 274 bytes and 40 bytes more, 6616 in all. The 20-byte
    // head replaces its start; the 24 in it, high byte first, has to agree with the 24 in the
    // size.
    Bytes pool(24 * 274 + 40, 0x33);
    const uint8_t head[] = {'C', 'H', 'P', 'N', 0, 0, 0, 1, 0, 0, 0, 24, 0, 0, 0, 4, 0, 0, 0, 0};
    std::copy(std::begin(head), std::end(head), pool.begin());
    zorva_v1_champion_pool_deserialize(r.pool.get(), pool.data(), pool.size());
    ZorvaWorldObject o{};
    for (int i = 0; i < ZORVA_WORLD_MAX_OBJECTS; ++i) {
        // Only x varies, running from 0 to 63 and starting over, so object 70 gets x = 6.
        o.x = i % 64;
        zorva_v1_object_place(r.world.get(), &o);
    }
    for (int i = 0; i < ZORVA_WORLD_MAX_EVENTS; ++i)
        zorva_v1_event_fire(r.world.get(), 1, 1, i, i, 0, 0);
    for (int i = 0; i < ZORVA_WORLD_MAX_TIMERS; ++i)
        zorva_v1_timer_add(r.world.get(), 1, 1, 10, 10, nullptr);
    // The two remainders repeat after 15 casts, so 40 casts go through each pair at least twice.
    for (int i = 0; i < 40; ++i) zorva_v1_light_runtime_apply_cast(r.light.get(), i % 3, i % 5);
    return r;
}

void BM_ZorvaFullSaveWithLight(benchmark::State &state) {
    char dir[] = "/tmp/glimmerak-bench-zorva.XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(dir) + "/zorva_save_00.dat";
    ZorvaBenchRecords r = zorva_bench_records();
    for (auto _ : state) {
        if (zorva_v1_save_full_to_path_with_runtime(path.c_str(), 1, 2, 3, 0, 9, 0, r.pool.get(),
                                                    r.world.get(), r.light.get(), nullptr) != 0) {
            state.SkipWithError("save failed");
            break;
        }
    }
    std::remove(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_ZorvaFullSaveWithLight)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ZorvaFullLoadWithLight(benchmark::State &state) {
    char dir[] = "/tmp/glimmerak-bench-zorva.XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(dir) + "/zorva_save_00.dat";
    ZorvaBenchRecords r = zorva_bench_records();
    // If this save fails, the loop below runs no rounds, and control still reaches the removal of
    // the file and folder.
    if (zorva_v1_save_full_to_path_with_runtime(path.c_str(), 1, 2, 3, 0, 9, 0, r.pool.get(),
                                                r.world.get(), r.light.get(), nullptr) != 0)
        state.SkipWithError("save failed");
    // The load goes into a second set of records, so r stays as it was saved.
    ZorvaBenchRecords back;
    for (auto _ : state) {
        ZorvaSaveHeader header{};
        int restored = 0;
        // The world is emptied before each load, so no round starts with the objects of the one
        // before. This happens inside the loop and counts towards the measured time.
        zorva_v1_world_init(back.world.get());
        // The light tail is reported separately through restored, so a result of 0 with the flag
        // unset also counts as a failure. The flag is declared inside the loop and starts at 0
        // each round, so an earlier success cannot hide a later miss.
        if (zorva_v1_load_full_from_path_with_runtime(path.c_str(), &header, back.pool.get(),
                                                      back.world.get(), back.light.get(), &restored,
                                                      nullptr, 0, nullptr, 0) != 0 ||
            !restored) {
            state.SkipWithError("load failed");
            break;
        }
    }
    std::remove(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_ZorvaFullLoadWithLight)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

// The macro defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
