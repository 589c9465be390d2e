// A title A party brought into a booted title B game through the utility
// disk: the disk found by its digest inside the edition's 7z archive or
// named by GLIMMERAK_RQZ_UTILITY_DISK, the flow walked to its end and the
// champions installed; without a disk, or with a party file that does not
// import, nothing changes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "support/rqz_atari_edition.h"
#include "rqz/saves/rqz_v1_party_import.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_startup_handoff.h"
#include "rqz/utilities/rqz_v1_util_flow.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// The two runtimes let one test run a game that has the utility disk beside one that does not. The
// parentheses in new RqzV1Runtime() value-initialise them, because TearDown cleans up both even
// when a test booted only a_.
class RqzPartyImport : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(media_.path(), &error)) << error;
        // A skip here stops the test body but not TearDown. party_ is still empty at that point,
        // and neither runtime has been initialised.
        if (gktest::rqz_utility_archive().empty()) GTEST_SKIP() << "7zz is not installed";
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        party_ = media_.file(gktest::kRqzTk1PartyFile);
    }
    void TearDown() override {
        for (RqzV1Runtime *rt : {a_.get(), b_.get()}) rqz_v1_runtime_cleanup(rt);
    }

    // A runtime booted from the edition, its media folder `media`.
    RqzV1Runtime *boot(RqzV1Runtime *rt, const std::string &media) {
        // The media folder goes to init while the game itself always boots from the edition, so a
        // runtime can be fully playable and still have no utility archive in its media folder.
        rqz_v1_runtime_init(rt, media.c_str());
        EXPECT_EQ(rqz_v1_runtime_boot(rt, media_.path().c_str(), nullptr), 0);
        return rt;
    }

    gktest::TempDir media_;
    gktest::ScopedTestCatalogue catalogue_;
    std::string party_;
    std::unique_ptr<RqzV1Runtime> a_{new RqzV1Runtime()}, b_{new RqzV1Runtime()};
};

TEST_F(RqzPartyImport, UtilityDiskFoundInsideTheArchive) {
    RqzV1Runtime *rt = boot(a_.get(), media_.path());
    char disk[512];
    ASSERT_EQ(rqz_v1_runtime_find_utility_disk(rt, disk, sizeof disk), 1);
    // A disk inside an archive is reported as one virtual path, the archive's file and the member
    // joined by "::". A loose disk comes back as its plain path, as the next test shows.
    EXPECT_EQ(std::string(disk), media_.file(gktest::kRqzUtilityArchive) + "::" + gktest::kRqzUtilityDiskMember);

    RqzV1StartupHandoffReceipt r;
    ASSERT_EQ(rqz_v1_runtime_apply_startup_handoff_pc34(rt, "", party_.c_str(), &r), 1);
    EXPECT_STREQ(r.reason, "RQZ IMPORT READY");
    EXPECT_EQ(r.kind, 2u);
    EXPECT_EQ(r.import_attempted, 1u);
    EXPECT_EQ(r.import_ready, 1u);
    EXPECT_EQ(r.import_count, 3u);
    EXPECT_EQ(r.import_state, (uint32_t)RQZ_UTIL_STATE_DONE);
    EXPECT_STREQ(r.import_prompt, "REKZAAL READY");

    ASSERT_EQ(rt->party_active, 1u);
    EXPECT_EQ(rt->party.champion_count, 3);
    EXPECT_EQ(rt->party.imported, 1);
    EXPECT_EQ(rt->party.import_source, 2);
    const char *const names[3] = {"ARNE    ", "BIRGIT  ", "CORIN   "};
    // Names are fixed fields of eight characters padded with blanks, so exactly eight are
    // compared: "ARNE" needs four blanks, "BIRGIT" two.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::string(rt->party.champions[i].name, 8), names[i]);
    EXPECT_EQ(rt->party.champions[0].health, 60);
    EXPECT_EQ(rt->party.champions[1].max_health, 55);
    // A dead champion is still imported and counts among the three; only the status bit tells it
    // apart.
    EXPECT_NE(rt->party.champions[2].status & RQZ_CHAMPION_DEAD, 0) << "CORIN came over dead";
    EXPECT_EQ(rt->party.leader, 0);

    // The session options carry the finished import.
    auto o = std::make_unique<RqzV1StartupSessionOptions>();
    ASSERT_EQ(rqz_v1_runtime_build_startup_session_options_pc34(rt, &r, party_.c_str(), "", o.get()), 1);
    EXPECT_EQ(o->import_ready, 1u);
    EXPECT_EQ(o->import_count, 3u);
    // The same finished state that the receipt check spells RQZ_UTIL_STATE_DONE, here as its
    // number.
    EXPECT_EQ(o->import_state, 10u);
    EXPECT_EQ(std::string(o->import_path), party_);
    EXPECT_STREQ(o->import_prompt, "REKZAAL READY");
}

TEST_F(RqzPartyImport, UtilityDiskNamedByTheEnvironment) {
    // A media folder without the archive: only the variable finds the disk.
    gktest::TempDir elsewhere, bare;
    const std::string loose = elsewhere.file("utility.stx");
    ASSERT_TRUE(gktest::write_bytes(loose, gktest::rqz_utility_disk_stx()));
    RqzV1Runtime *rt = boot(a_.get(), bare.path());
    char disk[512];
    EXPECT_EQ(rqz_v1_runtime_find_utility_disk(rt, disk, sizeof disk), 0);
    // The outputs start with values a failed import would not leave, so the zeros and the empty
    // prompt below prove that a refusal clears them.
    uint32_t count = 99, state = 99;
    char prompt[192] = "x";
    EXPECT_EQ(rqz_v1_runtime_import_tk1_party_path(rt, party_.c_str(), &count, &state, prompt, sizeof prompt), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(state, 0u);
    EXPECT_EQ(prompt[0], 0);

    // Set only now, after the search has failed once: the same runtime finds the disk without
    // another boot, so the variable has to be read at the time of the search.
    gktest::ScopedEnv env("GLIMMERAK_RQZ_UTILITY_DISK", loose.c_str());
    ASSERT_EQ(rqz_v1_runtime_find_utility_disk(rt, disk, sizeof disk), 1);
    EXPECT_EQ(std::string(disk), loose);
    ASSERT_EQ(rqz_v1_runtime_import_tk1_party_path(rt, party_.c_str(), &count, &state, prompt, sizeof prompt), 1);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(state, 10u);
    EXPECT_EQ(rt->party.champion_count, 3);
    // Every output is optional.
    EXPECT_EQ(rqz_v1_runtime_import_tk1_party_path(rt, party_.c_str(), nullptr, nullptr, nullptr, 0), 1);
}

TEST_F(RqzPartyImport, RefusedImportsLeaveTheParty) {
    RqzV1Runtime *rt = boot(a_.get(), media_.path());
    gktest::TempDir bare;
    RqzV1Runtime *no_disk = boot(b_.get(), bare.path());
    // Both files lie in the folder of the runtime that does have the disk, so their refusal comes
    // from the party file and not from a missing disk.
    const std::string short_file = media_.file("SHORT.DAT"), empty_count = media_.file("EMPTY.DAT");
    ASSERT_TRUE(gktest::write_file(short_file, std::string(139, 'x')));
    ASSERT_TRUE(gktest::write_file(empty_count, std::string(400, '\0')));
    struct Case {
        const char *name;
        RqzV1Runtime *runtime;
        std::string path;
    };
    const Case cases[] = {
        {"no utility disk", no_disk, party_},
        {"139 bytes", rt, short_file},
        {"no champions", rt, empty_count},
        {"missing file", rt, media_.file("NONE.DAT")},
        {"a path longer than the flow keeps", rt, "/" + std::string(300, 'p')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy taken before the attempt, compared byte for byte afterwards, so that even a
        // partly installed champion would show.
        const RqzV1PartyState before = c.runtime->party;
        const uint32_t active = c.runtime->party_active;
        // Nothing is set in the receipt beforehand, so the function has to fill it on a refusal as
        // well as on success.
        RqzV1StartupHandoffReceipt r;
        EXPECT_EQ(rqz_v1_runtime_apply_startup_handoff_pc34(c.runtime, "", c.path.c_str(), &r), 0);
        EXPECT_STREQ(r.reason, "RQZ IMPORT FAILED");
        EXPECT_EQ(r.import_attempted, 1u);
        EXPECT_EQ(r.import_ready, 0u);
        EXPECT_EQ(r.import_count, 0u);
        EXPECT_EQ(std::memcmp(&before, &c.runtime->party, sizeof before), 0);
        EXPECT_EQ(c.runtime->party_active, active);
    }
    // Each call breaks one precondition alone: first a null runtime with a good path, then an
    // empty path with a good runtime.
    EXPECT_EQ(rqz_v1_runtime_import_tk1_party_path(nullptr, party_.c_str(), nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(rqz_v1_runtime_import_tk1_party_path(rt, "", nullptr, nullptr, nullptr, 0), 0);
}

}  // namespace
