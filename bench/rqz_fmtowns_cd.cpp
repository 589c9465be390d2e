// Title B's FM Towns CD: parsing the synthetic disc image (BIN, raw
// sectors) into its file table and its CUE sheet into the audio track
// table, and copying the graphics file out. A parse runs once per scan of
// a player's disc and once per launch, so it should stay far below a frame.
// Also a user save written from the running game (the quick save), which
// must fit in one 16 ms frame, and one step of the title animation, which
// the game view takes about 60 times a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_fmtowns_edition.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/media/rqz_v1_fmtowns_anm_player.h"
#include "rqz/media/rqz_v1_fmtowns_cd.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "rqz/media/rqz_v1_fmtowns_startup_state.h"
#include "rqz/saves/rqz_v1_fmtowns_user_save.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// The parsers take byte pointers while the test editions come as strings. The result borrows the
// string's storage, so the string must outlive every use of it and stay unchanged.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// An edition that could not be built carries its reason in its error text, which becomes the skip
// message. The record is allocated once before the loop, so an iteration holds the parse and not
// the allocation.
void BM_ParseSyntheticCd(benchmark::State &state) {
    const gktest::RqzFmtownsEdition &e = gktest::rqz_fmtowns_edition();
    if (!e.error.empty()) {
        state.SkipWithError(e.error.c_str());
        return;
    }
    auto cd = std::make_unique<RqzV1FmtownsCd>();
    for (auto _ : state) {
        if (rqz_v1_fmtowns_cd_parse(u8(e.bin), e.bin.size(), cd.get()) != 0) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(cd->entry_count);
    }
}
// Five repetitions run, and only their aggregates, such as mean and median, are printed.
BENCHMARK(BM_ParseSyntheticCd)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The disc parse and the file lookup happen once, before the clock starts. An iteration then holds
// the CUE parse and the copy together, both written over the same table and buffer each time.
void BM_ParseCueAndExtractGraphics(benchmark::State &state) {
    const gktest::RqzFmtownsEdition &e = gktest::rqz_fmtowns_edition();
    if (!e.error.empty()) {
        state.SkipWithError(e.error.c_str());
        return;
    }
    auto cd = std::make_unique<RqzV1FmtownsCd>();
    rqz_v1_fmtowns_cd_parse(u8(e.bin), e.bin.size(), cd.get());
    const RqzV1FmtownsCdEntry *g = rqz_v1_fmtowns_cd_find(cd.get(), "CDATA", "GRAPHICS.DAT");
    // When the lookup finds nothing, the buffer still gets one byte so that its size is not read
    // through a null pointer. The loop tests for null before it extracts, and skips with an error.
    std::vector<uint8_t> out(g ? g->size : 1);
    RqzV1FmtownsCdTracks tracks;
    for (auto _ : state) {
        rqz_v1_fmtowns_cdda_parse_cue(e.cue.data(), e.cue.size(), &tracks);
        if (!g || rqz_v1_fmtowns_cd_extract(u8(e.bin), e.bin.size(), g, out.data(), out.size()) != 0) {
            state.SkipWithError("extract failed");
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ParseCueAndExtractGraphics)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Builds by hand the profile of a game in progress, opens the game from it, creates a save and
// then times rewriting that save.
void BM_WriteUserSave(benchmark::State &state) {
    const std::string program = gktest::rqz_fmtowns_file("VRTWE.EXP"), mini = gktest::rqz_fmtowns_file("CDATA/MINI.DAT");
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    if (program.empty() || !catalogue.install(gktest::rqz_fmtowns_identity_text(), &error)) {
        state.SkipWithError("no synthetic edition");
        return;
    }
    gktest::TempDir dir;
    // Zeroed memory, so a field that is not set below starts as 0 or null.
    auto *profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    profile->state = RQZ_BOOT_STATE_IN_GAME;
    profile->variant = 9;
    profile->assets_ready = profile->graphics_found = profile->dungeon_found = 1;
    std::snprintf(profile->graphics_path, sizeof profile->graphics_path, "/cd/R.BIN::CDATA/GRAPHICS.DAT");
    std::snprintf(profile->dungeon_path, sizeof profile->dungeon_path, "/cd/R.BIN::CDATA/DUNGEON.DAT");
    // The pairs hold pointers to the two strings, so the file contents are copied just once, into
    // buffers that the profile holds from then on. This function does not free them itself.
    for (auto [slot, bytes] : {std::pair{RQZ_BOOT_FMTOWNS_PROGRAM, &program}, std::pair{RQZ_BOOT_FMTOWNS_MINI, &mini}}) {
        profile->fmtowns_media[slot].bytes = static_cast<uint8_t *>(std::malloc(bytes->size()));
        std::memcpy(profile->fmtowns_media[slot].bytes, bytes->data(), bytes->size());
        profile->fmtowns_media[slot].size = bytes->size();
    }
    RqzV1FmtownsGame game{};
    auto *start = static_cast<RqzV1FmtownsStartupState *>(std::calloc(1, sizeof(RqzV1FmtownsStartupState)));
    rqz_v1_runtime_init(&profile->runtime, dir.path().c_str());
    const std::string path = dir.file("RQZGAME.DAT");
    // Each step needs the result of the one before: the profile opens the game, the game fills the
    // startup state, and that state goes into the runtime initialised above. The first failure
    // stops the chain and leads to the skip below.
    const bool ready = rqz_v1_fmtowns_game_handoff_open(profile, 1, &game) &&
                       rqz_v1_fmtowns_game_load_startup_state(&game, start) &&
                       rqz_v1_fmtowns_game_apply_startup_state(start, &profile->runtime);
    // Set after the startup state has been applied, so that step cannot overwrite it.
    profile->runtime.random_enabled = 1;
    // The save is created once outside the timing. The loop then writes to the same path, so it
    // measures rewriting an existing save.
    if (!ready || !rqz_v1_fmtowns_game_create_user_save_from_startup(profile, &game, path.c_str())) {
        state.SkipWithError("the user save could not be created");
    } else {
        for (auto _ : state) {
            if (!rqz_v1_fmtowns_game_write_user_save(profile, &game, path.c_str())) state.SkipWithError("write failed");
        }
    }
    // The clean-up is reached after a skip as well. What the startup state holds is released
    // before its own block, and the profile, which contains the runtime, goes last.
    rqz_v1_fmtowns_game_startup_state_free(start);
    std::free(start);
    rqz_v1_dungeon_unload();
    rqz_v1_boot_profile_free(profile);
}
BENCHMARK(BM_WriteUserSave)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The frame buffer has one byte for each pixel and is reused by every step.
void BM_TitleAnmStep(benchmark::State &state) {
    const std::string anm = gktest::rqz_fmtowns_title_anm();
    RqzV1FmtownsAnmPlayer player;
    std::vector<uint8_t> frame((size_t)gktest::kRqzFmtownsAnmWidth * gktest::kRqzFmtownsAnmHeight);
    RqzV1FmtownsAnmFrame report;
    rqz_v1_fmtowns_anm_playback_init(u8(anm), anm.size(), &player);
    for (auto _ : state) {
        if (rqz_v1_fmtowns_anm_playback_step(&player, frame.data(), frame.size(), &report) != 1) {
            // Any result but 1 sends the player back to the first frame. The clock is stopped
            // meanwhile, so the rewind does not count towards the cost of a step.
            state.PauseTiming();
            rqz_v1_fmtowns_anm_playback_init(u8(anm), anm.size(), &player);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(report.pixel_fnv1a);
    }
}
BENCHMARK(BM_TitleAnmStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
