// The start-up decision of a title B launch over the synthetic edition's
// files: the reason text of each outcome, the session options built from
// it, and the start-up plan's bonus switch and resume.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/rqz_atari_edition.h"
#include "support/rqz_atari_save_writer.h"
#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/runtime/rqz_v1_startup_handoff.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

// Boots one runtime from generated edition files, then checks what the start-up calls return and
// write into their receipts. SetUp also leaves two files behind: a game saved by that same
// runtime, and a junk file. The handoff call turns a resume path and an import path into a
// receipt, and the session options are built from that receipt. The runtime plan is applied on its
// own, with a resume path beside it. The cases within a test share the booted runtime, so state
// left by one case is still there for the next.
class RqzStartupHandoff : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_rqz_atari_edition(media_.path(), &error)) << error;
        ASSERT_TRUE(catalogue_.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
        rqz_v1_runtime_init(rt, media_.path().c_str());
        ASSERT_EQ(rqz_v1_runtime_boot(rt, media_.path().c_str(), nullptr), 0);
        // The runtime writes this save itself just after booting, so it is known to fit the
        // edition that the resume cases load it into.
        own_ = saves_.file("rqz_save_0.gkav");
        ASSERT_EQ(rqz_v1_runtime_save_game_to_path(rt, own_.c_str()), 0);
        // The file exists and is readable, so a refused resume comes from its 600 bytes of content
        // and not from a missing file.
        junk_ = saves_.file("JUNK.DAT");
        ASSERT_TRUE(gktest::write_file(junk_, std::string(600, 'x')));
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }

    gktest::TempDir media_, saves_;
    gktest::ScopedTestCatalogue catalogue_;
    std::string own_, junk_;
    // Must stay declared before rt, whose initialiser reads it; members are initialised in
    // declaration order.
    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
};

TEST_F(RqzStartupHandoff, ReasonOfEachDecision) {
    const std::string mini = media_.file("RQZ-B.ST") + "::MINI.DAT";
    struct Case {
        std::string resume, import;
        int result;
        uint32_t kind;
        const char *reason;
    };
    // A resume path wins over an import path. The third row also names a PARTY.DAT that was not
    // written to the saves directory, yet it ends as kind 1 with result 1; the fifth row gives
    // that path alone and fails as kind 2.
    const Case cases[] = {
        {"", "", 1, 0, "RQZ READY"},
        {own_, "", 1, 1, "RQZ RESUMED"},
        {mini, saves_.file("PARTY.DAT"), 1, 1, "RQZ RESUMED"},
        {junk_, "", 0, 1, "RQZ RESUME FAILED"},
        {"", saves_.file("PARTY.DAT"), 0, 2, "RQZ IMPORT FAILED"},
        // The edition's title A party comes over through its utility disk.
        {"", media_.file(gktest::kRqzTk1PartyFile), 1, 2, "RQZ IMPORT READY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason + std::string(" ") + c.resume);
        RqzV1StartupHandoffReceipt r;
        EXPECT_EQ(rqz_v1_runtime_apply_startup_handoff_pc34(rt, c.resume.c_str(), c.import.c_str(), &r), c.result);
        EXPECT_STREQ(r.reason, c.reason);
        EXPECT_STREQ(r.status, "BOOT");
        EXPECT_EQ(r.kind, c.kind);
        // The kind tells what was tried and the result whether it worked: the junk file gives kind
        // 1 with result 0, so resumed is 0.
        EXPECT_EQ(r.resumed, c.kind == 1 && c.result == 1 ? 1u : 0u);
        EXPECT_EQ(r.import_attempted, c.kind == 2 ? 1u : 0u);
        EXPECT_EQ(r.import_ready, c.kind == 2 && c.result == 1 ? 1u : 0u);
    }
    RqzV1StartupHandoffReceipt r;
    // Without a runtime the receipt is still filled in, so the caller has a reason to show.
    EXPECT_EQ(rqz_v1_runtime_apply_startup_handoff_pc34(nullptr, "", "", &r), 0);
    EXPECT_STREQ(r.reason, "RQZ BOOT FAILED");
    EXPECT_EQ(rqz_v1_runtime_apply_startup_handoff_pc34(rt, "", "", nullptr), 0);
}

TEST_F(RqzStartupHandoff, SessionOptionsKeepOnlyWhatLoads) {
    RqzV1StartupHandoffReceipt ready;
    ASSERT_EQ(rqz_v1_runtime_apply_startup_handoff_pc34(rt, "", "", &ready), 1);
    auto o = std::make_unique<RqzV1StartupSessionOptions>();
    ASSERT_EQ(rqz_v1_runtime_build_startup_session_options_pc34(rt, &ready, "", own_.c_str(), o.get()), 1);
    EXPECT_EQ(o->resume_ready, 1u);
    EXPECT_EQ(std::string(o->resume_path), own_);
    // The options object still holds the good path from the call before, so these checks also show
    // that it is overwritten.
    ASSERT_EQ(rqz_v1_runtime_build_startup_session_options_pc34(rt, &ready, "", junk_.c_str(), o.get()), 1);
    EXPECT_EQ(o->resume_ready, 0u);
    EXPECT_EQ(o->resume_path[0], 0);
    // At 601 characters the path is dropped, but the build itself still returns 1.
    const std::string too_long = "/" + std::string(600, 'd');
    ASSERT_EQ(rqz_v1_runtime_build_startup_session_options_pc34(rt, &ready, "", too_long.c_str(), o.get()), 1);
    EXPECT_EQ(o->resume_ready, 0u);
    // A resumed start carries nothing further.
    RqzV1StartupHandoffReceipt resumed;
    ASSERT_EQ(rqz_v1_runtime_apply_startup_handoff_pc34(rt, own_.c_str(), "", &resumed), 1);
    ASSERT_EQ(rqz_v1_runtime_build_startup_session_options_pc34(rt, &resumed, "", own_.c_str(), o.get()), 1);
    EXPECT_EQ(o->resume_ready, 0u);
    EXPECT_EQ(rqz_v1_runtime_build_startup_session_options_pc34(rt, &ready, "", "", nullptr), 0);
}

TEST_F(RqzStartupHandoff, PlanSetsTheBonusSwitchAndResumes) {
    struct Case {
        RqzV1StartupRuntimePlan plan;
        std::string resume;
        int result;
        RqzV1StartupRuntimePlanReceipt expected;
        int bonus_switch;
    };
    // Kind 0 is refused as a whole: despite a loadable save, the receipt is all zero and the
    // switch stays 0. A junk save does not fail the plan, which returns 1 with only the path
    // marked as given.
    const Case cases[] = {
        {{0, 1, 1, 1}, own_, 0, {}, 0},
        {{2, 1, 1, 0}, "", 1, {0, 0, 1, 1, 0, 0, 0}, 1},
        {{1, 1, 0, 1}, own_, 1, {1, 1, 1, 0, 0, 1, 1}, 0},
        {{3, 0, 0, 1}, junk_, 1, {1, 0, 0, 0, 0, 0, 0}, 0},
        {{3, 0, 0, 1}, "", 1, {0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plan.kind);
        // The second row leaves the switch at 1, which must not carry over into the rows after it.
        rqz_v1_runtime_set_load_bonus_dungeon(rt, 0);
        RqzV1StartupRuntimePlanReceipt r;
        EXPECT_EQ(rqz_v1_runtime_apply_startup_runtime_plan_pc34(rt, &c.plan, c.resume.c_str(), &r), c.result);
        // This compares every byte, so the call has to write the whole receipt, even when it
        // refuses the plan.
        EXPECT_EQ(std::memcmp(&r, &c.expected, sizeof r), 0)
            << r.resume_path_given << r.resumed << r.bonus_applied << r.bonus_enabled << r.bonus_loaded
            << r.runtime_changed << r.resume_applied;
        EXPECT_EQ(rqz_v1_runtime_get_load_bonus_dungeon(rt), c.bonus_switch);
    }
}

}  // namespace
