// Level loading in an engine started on the synthetic disc with its game
// marked started: what a load of level 1 brings up, the refusals that keep
// or drop the previous level, a folder without the level's companions, and
// the material plan's counters and its blocked answer.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/rules/zorva_items.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/world/zorva_mechanics.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/world/zorva_startup_assets.h"

namespace {

// Every test here shares one synthetic edition, written once to a temporary folder, but gets its
// own engine and a newly installed catalogue. A test calls start() with a path of that edition or
// of a copy, then load(), and then reads the engine's fields directly. The catalogue has to be in
// place before a load, because the load compares the level file's hash with it.
class ZorvaLevelLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    }
    // Runs even when a fatal assertion ended the test early, so the engine is shut down before the
    // unique_ptr frees it.
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    // A fatal failure in here returns from start() alone; the calling test goes on to its own
    // checks. The captured output is shown only if init fails.
    void start(const std::string &path) {
        testing::internal::CaptureStdout();
        const int rc = zorva_v1_init_with_debug(engine_.get(), path.c_str(), 1);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_EQ(rc, 0) << printed;
        // Set by hand after init. While this is 0 a load of level 0 is refused and drops the
        // current level.
        engine_->game.started = 1;
    }
    // The load's answer and what it printed on both streams.
    int load(int level, std::string *out, std::string *err = nullptr) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int rc = zorva_v1_load_level(engine_.get(), level);
        *out = testing::internal::GetCapturedStdout();
        // Collected even when the caller passes no err: gtest allows one capture per stream at a
        // time, so a capture left open would abort the next load().
        const std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        return rc;
    }
    // Copies the shared extracted folder file by file, leaving out dot names and names that start
    // with one of the comma-separated prefixes. An empty list leaves out dot names alone.
    static void copy_extracted_without(const std::string &to, const std::string &prefixes) {
        DIR *d = opendir(paths_.extracted.c_str());
        ASSERT_NE(d, nullptr);
        while (const dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            std::string bytes;
            bool skip = name[0] == '.';
            // For "SLEV,SNDLEV,SMAP" the start moves 0, 5, 12: the commas at 4 and 11 end the
            // first two items, substr clips the last one at the end of the text, and at becomes
            // 16, which ends the loop. A match ends it sooner.
            for (size_t at = 0; at < prefixes.size() && !skip;) {
                const size_t end = prefixes.find(',', at);
                const std::string p = prefixes.substr(at, end - at);
                // True only for a match at position 0. An empty item between two commas would
                // match every name.
                skip = name.rfind(p, 0) == 0;
                at = end == std::string::npos ? prefixes.size() : end + 1;
            }
            // An entry that cannot be read as a file is passed over without failing the test.
            if (skip || !gktest::read_file(paths_.extracted + "/" + name, &bytes)) continue;
            ASSERT_TRUE(gktest::write_file(to + "/" + name, bytes));
        }
        closedir(d);
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    // Value-initialised, and made anew for each test because gtest builds a new fixture object
    // every time.
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaLevelLoad::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaLevelLoad::paths_;

TEST_F(ZorvaLevelLoad, LevelOneBringsUpEveryModule) {
    start(paths_.cue);
    std::string out;
    ASSERT_EQ(load(1, &out), 0) << out;
    const ZorvaEngine *e = engine_.get();
    EXPECT_EQ(e->level_loaded, 1);
    ASSERT_NE(e->level_data, nullptr);
    ASSERT_NE(e->level_copy, nullptr);
    // The kept copy must be a buffer of its own. The structure-2 source receipt points at it, so
    // an alias would let a change to the working level alter the bytes the source is proved by.
    EXPECT_NE(e->level_data, e->level_copy);
    EXPECT_EQ(e->level_bytes, e->level_data);
    EXPECT_EQ(e->level, e->owned_level);
    std::string level_file;
    ASSERT_TRUE(gktest::read_file(paths_.extracted + "/LEV01.DGN", &level_file));
    // Fatal, because the comparison below reads level_file.size() bytes from the copy and would
    // run past a shorter one.
    ASSERT_EQ(e->level_size, level_file.size());
    EXPECT_EQ(std::memcmp(e->level_copy, level_file.data(), level_file.size()), 0);
    // A level read from inside a disc image is named by the track file, two colons and its name in
    // the image. One read from a folder has a plain path.
    EXPECT_EQ(std::string(e->level_source_path),
              paths_.cue_dir + "/" + gktest::zorva_edition_track_name(1) + "::LEV01.DGN");
    const ZorvaStructure2SourceReceipt &s2 = e->structure2_source;
    EXPECT_EQ(s2.canonical, 1u);
    EXPECT_EQ(s2.envelope_accepted, 1u);
    EXPECT_EQ(s2.digest_ready, 1u);
    EXPECT_EQ(s2.copy, e->level_copy);
    ZorvaStructure2SourceReceipt current;
    EXPECT_EQ(zorva_v1_current_level_structure2_source_receipt(e, &current), 0);
    EXPECT_EQ(current.digest, s2.digest);
    EXPECT_EQ(e->item_bank_bound, 1);
    EXPECT_NE(zorva_itemdef_get(242), nullptr);  // 243 definitions bound
    EXPECT_EQ(zorva_itemdef_get(243), nullptr);
    EXPECT_EQ(e->shops.catalogue_bound, 1);
    EXPECT_EQ(e->smap.ready, 1u);
    EXPECT_EQ(e->game.level, 1);
    EXPECT_EQ(e->level_audio.all_verified, 1u);
    ZorvaScriptRuntimeReceipt script;
    ASSERT_EQ(zorva_v1_current_level_script_runtime_receipt(e, &script), 0);
    EXPECT_EQ(script.level, 1);
    EXPECT_EQ(script.source_present, 1);
    auto sfx = std::make_unique<ZorvaSoundLevelReceipt>();
    ASSERT_EQ(zorva_v1_current_level_sfx_runtime_receipt(e, sfx.get()), 0);
    EXPECT_EQ(sfx->level, 1);
    // The engine keeps what the load found of both, and the capture tools'
    // admissions start over for this level.
    EXPECT_EQ(e->script_receipt.level, 1);
    EXPECT_EQ(e->script_receipt.source_present, 1);
    EXPECT_EQ(e->sound_receipt.level, 1);
    EXPECT_EQ(e->sound_receipt.sal_present, 1);
    EXPECT_EQ(e->trace_admissions.slev.level, 1);
    EXPECT_EQ(e->trace_admissions.slev.fixed[0], 1u);
    EXPECT_EQ(e->trace_admissions.sal.level, 1);
    // 0 is the state after a successful load. The refusals test sets 3 here to see that a refused
    // load leaves it alone.
    EXPECT_EQ(e->trace_admissions.sal.status, 0);
    ASSERT_NE(e->sound, nullptr);
    EXPECT_EQ(e->sound->decoded, 1);  // the level's bank
    EXPECT_EQ(e->cd_track, 0);        // no level selects a track
    EXPECT_EQ(out.find("CD track"), std::string::npos);

    // The renderer hand-off is blocked only when the source is not canonical.
    auto handoff = std::make_unique<ZorvaDgnRendererHandoff>();
    ASSERT_EQ(zorva_v1_current_level_dgn_renderer_handoff_receipt(e, handoff.get()), 0);
    EXPECT_NE(handoff->status, 14);
    EXPECT_EQ(handoff->canonical, 1);
    // Only the flag changes and the level bytes stay as loaded, so the blocked answer below
    // follows from the flag alone.
    engine_->structure2_source.canonical = 0;
    ASSERT_EQ(zorva_v1_current_level_dgn_renderer_handoff_receipt(e, handoff.get()), 0);
    EXPECT_STREQ(zorva_v1_dgn_renderer_handoff_status_name(handoff->status),
                 "blocked-canonical-source");
    EXPECT_EQ(handoff->canonical, 0);
    EXPECT_EQ(handoff->ready, 0);
    EXPECT_EQ(handoff->not_ready, 1);

    // The same step on a receipt of the caller's: a canonical source leaves
    // the level's own verdict standing.
    ZorvaDgnRendererHandoff given{};
    // Status and ready start nonzero and canonical starts at 0, so the first call shows that just
    // canonical is updated, and the second that all three are overwritten.
    given.status = 1;
    given.ready = 1;
    EXPECT_EQ(zorva_v1_dgn_renderer_handoff_require_canonical_source(&given, 1), 0);
    EXPECT_EQ(given.status, 1);
    EXPECT_EQ(given.canonical, 1);
    EXPECT_EQ(zorva_v1_dgn_renderer_handoff_require_canonical_source(&given, 0), 0);
    EXPECT_EQ(given.status, 14);
    EXPECT_EQ(given.ready, 0);
    // The return value tells whether there was a receipt to work on; a blocked verdict still
    // returns 0 and is carried in status.
    EXPECT_EQ(zorva_v1_dgn_renderer_handoff_require_canonical_source(nullptr, 0), -1);
}

TEST_F(ZorvaLevelLoad, RefusalsKeepOrDropThePreviousLevel) {
    start(paths_.iso);
    std::string out, err;
    // Levels run from 0 to 15, so 16 is the first number out of range.
    EXPECT_EQ(load(16, &out), -1);
    ASSERT_EQ(load(1, &out), 0) << out;

    // The catalogue now names other bytes for level 1: the loaded level
    // stays as it was.
    std::string text = gktest::synthetic_zorva_catalogue_text();
    std::string level_file;
    ASSERT_TRUE(gktest::read_file(paths_.extracted + "/LEV01.DGN", &level_file));
    const std::string md5 = gktest::md5_of(level_file);
    // The replacement is as long as the md5 text, so the rest of the catalogue keeps its place.
    // The search can resume at the same offset because the old digest is gone from there.
    for (size_t at = text.find(md5); at != std::string::npos; at = text.find(md5, at))
        text.replace(at, 32, std::string(32, '0'));
    std::string error;
    ASSERT_TRUE(catalogue_.install(text, &error)) << error;
    engine_->trace_admissions.sal.status = 3;  // as an admitted trace leaves it
    EXPECT_EQ(load(1, &out), -1);
    // All of stdout is compared, so the refusal prints this line and nothing else.
    EXPECT_EQ(out, "Zorva: canonical byte hash mismatch for LEV01.DGN\n");
    EXPECT_EQ(engine_->level_loaded, 1);
    EXPECT_NE(engine_->level_data, nullptr);
    EXPECT_EQ(engine_->trace_admissions.sal.status, 3) << "the level and what was proved of it stay";
    ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;

    // Level 0 before the game has started drops everything.
    engine_->game.started = 0;
    EXPECT_EQ(load(0, &out, &err), -1);
    EXPECT_EQ(err, "zorva: LEV00 is title-only; Saturn start pose is not source-bound\n");
    EXPECT_EQ(engine_->level_loaded, 0);
    EXPECT_EQ(engine_->level_data, nullptr);
    // -1 stands for no level and no pose, since 0 is a real level number.
    EXPECT_EQ(engine_->game.level, -1);
    EXPECT_EQ(engine_->game.x, -1);
    EXPECT_EQ(engine_->game.facing, -1);
    engine_->game.started = 1;
    // The same call passes once the flag is set, even though the refusal before it left no level
    // loaded.
    EXPECT_EQ(load(0, &out, &err), 0) << out << err;

    EXPECT_EQ(zorva_v1_load_level(nullptr, 1), -1);
    // The request is spent even when the change fails: 5 becomes -1, so the caller is not left
    // holding a level to ask for again.
    int requested = 5;
    EXPECT_EQ(zorva_v1_engine_level_change(engine_.get(), &requested), -1);
    EXPECT_EQ(requested, -1);
}

TEST_F(ZorvaLevelLoad, AFolderWithoutTheLevelsCompanionsStillLoads) {
    gktest::TempDir t;
    // These are prefixes, so the three kinds of file are missing for every level, not just for
    // level 1.
    copy_extracted_without(t.path(), "SLEV,SNDLEV,SMAP");
    start(t.path());
    std::string out;
    ASSERT_EQ(load(1, &out), 0) << out;
    const ZorvaEngine *e = engine_.get();
    EXPECT_EQ(std::string(e->level_source_path), t.file("LEV01.DGN"));
    EXPECT_EQ(e->smap.ready, 0u);
    EXPECT_EQ(e->smap.source.present, 0u);
    EXPECT_EQ(e->level_audio.slev.present, 0u);
    EXPECT_EQ(e->level_audio.sal.present, 0u);
    EXPECT_EQ(e->level_audio.all_verified, 0u);
    ZorvaScriptRuntimeReceipt script;
    // The query succeeds because a level is loaded; the missing script file shows only in
    // source_present.
    ASSERT_EQ(zorva_v1_current_level_script_runtime_receipt(e, &script), 0);
    EXPECT_EQ(script.source_present, 0);
}

TEST_F(ZorvaLevelLoad, MaterialPlanCountersAndItsBlockedAnswer) {
    start(paths_.extracted);
    std::string out;
    ASSERT_EQ(load(1, &out), 0) << out;
    ZorvaEngine *e = engine_.get();
    // Taken after a first load, which may already have moved both counters, so the second load is
    // measured as a difference. Reloading the same level still counts as a change.
    const uint32_t generation = e->plan.generation, second = e->plan.second_generation;
    ASSERT_EQ(load(1, &out), 0) << out;
    EXPECT_EQ(e->plan.second_generation, second + 2);
    EXPECT_EQ(e->plan.generation, generation + 2);

    // Without a bound capture placement every request is blocked and
    // nothing is cached, so the same pose is built again, never reused.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(zorva_v1_prepare_dgn_material_plan(e, 1, 1, 1), nullptr);
        EXPECT_EQ(e->plan.status, 6);
    }
    // Blocked attempts count as builds too. Exactly 2 also shows that the two loads above left no
    // builds in the counter.
    EXPECT_EQ(e->plan.builds, 2u);
    EXPECT_EQ(e->plan.reuses, 0u);
    EXPECT_EQ(e->plan.cached, 0u);

    // A turn bumps the generation; another level also drops the bindings.
    zorva_v1_sync_dgn_runtime_pose(e, 1, e->game.x, e->game.y, 1);
    // Read after the first sync, since that call may itself turn the party to facing 1.
    const uint32_t before = e->plan.second_generation;
    // Facings wrap at four, so 6 is kept as 2. The next call passes 2 and counts as no turn, which
    // would fail if the raw 6 had been stored.
    zorva_v1_sync_dgn_runtime_pose(e, 1, e->game.x, e->game.y, 6);
    EXPECT_EQ(e->game.facing, 2);
    EXPECT_EQ(e->plan.second_generation, before + 1);
    zorva_v1_sync_dgn_runtime_pose(e, 1, e->game.x, e->game.y, 2);
    EXPECT_EQ(e->plan.second_generation, before + 1);
    e->captures.placement_bound = 1;
    zorva_v1_sync_dgn_runtime_pose(e, 2, e->game.x, e->game.y, 2);
    EXPECT_EQ(e->captures.placement_bound, 0u);
    EXPECT_EQ(e->captures.adjudication_level, -1);

    // The byte match against the kept copy, and by digest without it.
    ZorvaStructure2SourceReceipt r = e->structure2_source;
    std::string bytes(reinterpret_cast<const char *>(e->level_copy), e->level_size);
    // This pointer stays valid through the edits below because they change bytes in place and
    // never resize the string.
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
    EXPECT_EQ(zorva_v1_dgn_source_bytes_match(&r, p, bytes.size()), 1);
    bytes[bytes.size() / 2] ^= 1;
    EXPECT_EQ(zorva_v1_dgn_source_bytes_match(&r, p, bytes.size()), 0);
    // With no copy to compare, the digest has to catch the changed byte. Flipping the same bit
    // again restores the original bytes, which then match.
    r.copy = nullptr;
    EXPECT_EQ(zorva_v1_dgn_source_bytes_match(&r, p, bytes.size()), 0);
    bytes[bytes.size() / 2] ^= 1;
    EXPECT_EQ(zorva_v1_dgn_source_bytes_match(&r, p, bytes.size()), 1);
    EXPECT_EQ(zorva_v1_dgn_source_bytes_match(&r, p, bytes.size() - 1), 0);
}

TEST_F(ZorvaLevelLoad, CreatureModelsLoadOnlyFromKnownCanonicalFiles) {
    start(paths_.cue);
    ZorvaEngine *e = engine_.get();
    EXPECT_EQ(zorva_v1_load_model(e, "RAT.MNS"), 0);
    // The answer is the slot taken, so loading the same file again fills slot 1 and does not
    // return slot 0.
    EXPECT_EQ(zorva_v1_load_model(e, "rat.mns"), 1);  // names ignore case
    EXPECT_EQ(e->model_count, 2u);
    EXPECT_GT(e->models[0].vertex_count, 0u);
    // In turn: no extension, another extension, an unknown name, an extension alone and a null
    // name. gtest prints the null as text, so it can share the loop.
    const char *refused[] = {"RAT", "TK.BIN", "NOPE.MNS", ".MNS", nullptr};
    for (const char *name : refused) EXPECT_EQ(zorva_v1_load_model(e, name), -1) << name;
    e->model_count = 64;
    EXPECT_EQ(zorva_v1_load_model(e, "RAT.MNS"), -1);
    // Puts back the true count, so that shutdown does not see 64 models where two were loaded.
    e->model_count = 2;
    EXPECT_EQ(zorva_v1_load_model(nullptr, "RAT.MNS"), -1);
}

}  // namespace
