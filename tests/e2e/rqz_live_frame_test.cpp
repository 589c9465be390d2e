// Title B's running game through the test build of the program, on the
// synthetic Atari ST edition, once its start-up handed over: after the
// start-up pictures every frame shows the dungeon view at (48, 33) with the
// V1 HUD around it, after the edition's own title the Atari ST view with
// its HUD; the party walks and turns through it, and the same run gives
// the same view. Escape leads out of the disk menu back into the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/rqz_atari_edition.h"
#include "support/test_support.h"

namespace {

// How many pixels of the 224 x 136 view at (48, 33) differ from the
// frame's top-left corner, which the view never reaches.
int lit_view_pixels(const gktest::Image &frame) {
    const size_t bytes = frame.kind == gktest::Image::Kind::Rgba ? 4 : 1;
    if (frame.width < 320 || frame.height < 200 ||
        frame.pixels.size() < (size_t)frame.width * frame.height * bytes)
        return 0;
    int lit = 0;
    for (int y = 33; y < 33 + 136; ++y)
        for (int x = 48; x < 48 + 224; ++x) {
            const size_t at = ((size_t)y * (size_t)frame.width + (size_t)x) * bytes;
            bool differs = false;
            for (size_t b = 0; b < bytes; ++b)
                differs = differs || frame.pixels[at + b] != frame.pixels[b];
            lit += differs ? 1 : 0;
        }
    return lit;
}

class RqzLiveFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        // Without its utility disk the edition plays the start-up pictures,
        // and the generic live frame follows them.
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_->file("edition"), &error, false)) << error;
        // With it, the title animation hands over to the Atari ST view.
        ASSERT_TRUE(gktest::write_rqz_atari_edition(dir_->file("titled"), &error)) << error;
        ASSERT_TRUE(
            gktest::write_file(dir_->file("catalogue.txt"), gktest::rqz_atari_catalogue_text()));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
        delete walk_;
        walk_ = nullptr;
        delete titled_walk_;
        titled_walk_ = nullptr;
    }

    struct Run {
        gktest::RunResult r;
        std::string all;
        bool has_frame = false;
        gktest::Image frame;
        std::vector<gktest::ProbeMark> marks;  // their pictures read while they exist
    };

    // The start-up played through (the entrance after 109 frames, Return
    // holds the doors 20 frames, then opens them, and the game runs 50
    // frames after Return), then the script.
    static Run play(const std::string &after) { return run("edition", "wait109,return,wait60", after); }
    // The edition's title animation, 71 V-blanks a frame each, handed over
    // to the dungeon, then the script.
    static Run play_titled(const std::string &after) { return run("titled", "wait75", after); }

    static Run run(const char *folder, const std::string &startup, const std::string &after) {
        gktest::TempDir shots;
        const std::string script = startup + (after.empty() ? "" : "," + after);
        const std::vector<std::string> args = {"--game",
                                               "rqz",
                                               "--data-dir",
                                               dir_->file(folder),
                                               "--boot-probe",
                                               "--boot-probe-frames",
                                               "1",
                                               "--script",
                                               script};
        Run run;
        run.r = gktest::run_testbuild(args,
                                      {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt"),
                                       "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
        run.all = run.r.out + run.r.err;
        const std::string shot = gktest::text_after(run.r.err, "AUTOTEST SCREENSHOT: ");
        run.has_frame = !shot.empty() && gktest::read_bmp(shot, &run.frame);
        run.marks = gktest::probe_marks(run.r.err);
        return run;
    }

    // Two steps east along the hall from the start after the start-up
    // pictures, one run shared by the tests that read it: a mark on the
    // first live frame, after one step and after two.
    static const Run &walk() {
        if (!walk_) walk_ = new Run(play("mark:first,up,wait3,mark:one-step,up,wait3,mark:two-steps"));
        return *walk_;
    }
    // The same after the title's hand-off, then a turn before the hall's
    // north wall: a mark on the start square, after one step and there.
    static const Run &titled_walk() {
        if (!titled_walk_)
            titled_walk_ =
                new Run(play_titled("mark:start-square,up,wait3,mark:one-step,up,wait3,left,wait3,mark:north-wall"));
        return *titled_walk_;
    }

    // The mark of a run by its name; null when the run has none.
    static const gktest::ProbeMark *mark(const Run &run, const char *name) {
        for (const gktest::ProbeMark &m : run.marks)
            if (m.name == name) return &m;
        return nullptr;
    }

    static gktest::TempDir *dir_;
    static Run *walk_, *titled_walk_;
};

gktest::TempDir *RqzLiveFrame::dir_ = nullptr;
RqzLiveFrame::Run *RqzLiveFrame::walk_ = nullptr;
RqzLiveFrame::Run *RqzLiveFrame::titled_walk_ = nullptr;

// The first live frame, two steps east along the hall and a turn each way
// from the start (2, 2) facing east: each frame is the view of where the
// party stands, drawn and vouched for by the start-up session (the probe's
// view hash is the receipt's, 0 while no live frame was presented). The
// steps are marks of one walk; each turn is a run of its own.
TEST_F(RqzLiveFrame, TheViewFollowsThePartyAfterTheHandOver) {
    const struct {
        const char *name;
        const char *mark;    // of the walk; null: a run of the script
        const char *script;
        const char *party;
        const char *golden;
    } cases[] = {
        {"first live frame", "first", "", "2,2,1", "rqz_live/first-frame"},
        {"one step", "one-step", "up,wait3", "3,2,1", "rqz_live/one-step"},
        {"two steps", "two-steps", "up,wait3,up,wait3", "4,2,1", "rqz_live/two-steps"},
        {"turn left", nullptr, "left,wait3", "2,2,0", "rqz_live/turn-left"},
        {"turn right", nullptr, "right,wait3", "2,2,2", "rqz_live/turn-right"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Run own = c.mark ? Run{} : play(c.script);
        const Run &run = c.mark ? walk() : own;
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        const gktest::ProbeMark *m = c.mark ? mark(run, c.mark) : nullptr;
        if (c.mark) ASSERT_NE(m, nullptr) << run.all;
        const auto field = [&](const char *name) {
            return m ? m->field(name) : gktest::boot_probe_field(run.all, name);
        };
        EXPECT_EQ(field("phase"), "runtime") << run.all;
        EXPECT_EQ(field("party"), c.party) << run.all;
        EXPECT_NE(field("rqzViewportHash"), "0") << run.all;
        ASSERT_TRUE(m ? m->has_frame : run.has_frame) << run.all;
        const gktest::Image &frame = m ? m->frame : run.frame;
        EXPECT_GT(lit_view_pixels(frame), 224 * 136 / 2);
        EXPECT_TRUE(gktest::matches_golden(c.golden, frame));
    }
}

// Without the utility disk's archive the edition has no title of its own
// to hand over to its view: a new game comes through the start-up pictures
// into the generic frame (the Atari ST view's hash stays 0, the generic
// view's is set), while a saved game resumed from the two game disks alone
// (the campaign start on disk B) is drawn in the Atari ST view and HUD.
TEST_F(RqzLiveFrame, WithoutTheUtilityDiskOnlyAResumedGameIsDrawnInTheAtariStView) {
    ASSERT_FALSE(std::filesystem::exists(dir_->file(std::string("edition/") + gktest::kRqzUtilityArchive)));
    const Run &fresh = walk();
    ASSERT_EQ(fresh.r.exit_code, 0) << fresh.all;
    const gktest::ProbeMark *first = mark(fresh, "first");
    ASSERT_NE(first, nullptr) << fresh.all;
    EXPECT_EQ(first->field("rqzAtariViewHash"), "0") << first->receipt;
    EXPECT_NE(first->field("rqzViewportHash"), "0") << first->receipt;

    gktest::TempDir shots;
    const gktest::RunResult r = gktest::run_testbuild(
        {"--game", "rqz", "--data-dir", dir_->file("edition"), "--save", dir_->file("edition/RQZ-B.ST") + "::MINI.DAT",
         "--boot-probe", "--boot-probe-frames", "1", "--script", "wait3,up,wait3"},
        {"GLIMMERAK_TEST_CATALOGUE=" + dir_->file("catalogue.txt"),
         "GLIMMERAK_AUTOTEST_SCREENSHOT_DIR=" + shots.file("shots")});
    const std::string all = r.out + r.err;
    ASSERT_EQ(r.exit_code, 0) << all;
    EXPECT_EQ(gktest::boot_probe_field(all, "phase"), "runtime") << all;
    EXPECT_EQ(gktest::boot_probe_field(all, "party"), "3,2,1") << all;
    const std::string atari = gktest::boot_probe_field(all, "rqzAtariViewHash");
    EXPECT_FALSE(atari.empty() || atari == "0") << all;
}

// A step changes the view, and the same script gives the same view hash:
// a run that ends on the first live frame against the walk's first mark.
TEST_F(RqzLiveFrame, TheViewHashRepeatsAndFollowsTheParty) {
    const Run &w = walk();
    ASSERT_EQ(w.r.exit_code, 0) << w.all;
    const gktest::ProbeMark *first = mark(w, "first"), *moved = mark(w, "one-step");
    ASSERT_NE(first, nullptr) << w.all;
    ASSERT_NE(moved, nullptr) << w.all;
    const Run again = play("");
    const std::string hash = first->field("rqzViewportHash");
    ASSERT_FALSE(hash.empty()) << w.all;
    EXPECT_NE(hash, "0");
    EXPECT_EQ(hash, gktest::boot_probe_field(again.all, "rqzViewportHash"));
    EXPECT_NE(hash, moved->field("rqzViewportHash"));
    ASSERT_TRUE(first->has_frame && again.has_frame);
    EXPECT_TRUE(first->frame.pixels == again.frame.pixels);
}

// After the title's hand-off the Atari ST view and its HUD are the
// picture, in the running game's light palette (the new party carries no
// torch: the darkest): the start square, one step east, a turn, and the
// hall's north wall two squares ahead with the ornaments of three of its
// wall sensors. The view hash is the Atari ST view's, the same on two runs,
// another one a step on; the generic frame never draws instead (its hash
// stays 0). The start square, the step and the wall are marks of one walk;
// the turn and the second run of the start are runs of their own.
TEST_F(RqzLiveFrame, TheAtariStViewAfterTheTitlesHandOff) {
    if (!std::filesystem::exists(dir_->file(std::string("titled/") + gktest::kRqzUtilityArchive)))
        GTEST_SKIP() << "the edition was written without 7zz";
    const struct {
        const char *name;
        const char *mark;    // of the walk; null: a run of the script
        const char *script;
        const char *party;
        const char *golden;
    } cases[] = {
        {"start square", "start-square", "", "2,2,1", "rqz_atari/program-start-square"},
        {"one step", "one-step", "up,wait3", "3,2,1", "rqz_atari/program-one-step"},
        {"turn right", nullptr, "right,wait3", "2,2,2", "rqz_atari/program-turn-right"},
        {"north wall", "north-wall", "up,wait3,up,wait3,left,wait3", "4,2,0", "rqz_atari/program-north-wall"},
    };
    std::string start_hash;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Run own = c.mark ? Run{} : play_titled(c.script);
        const Run &run = c.mark ? titled_walk() : own;
        ASSERT_EQ(run.r.exit_code, 0) << run.all;
        const gktest::ProbeMark *m = c.mark ? mark(run, c.mark) : nullptr;
        if (c.mark) ASSERT_NE(m, nullptr) << run.all;
        const auto field = [&](const char *name) {
            return m ? m->field(name) : gktest::boot_probe_field(run.all, name);
        };
        EXPECT_EQ(field("phase"), "runtime") << run.all;
        EXPECT_EQ(field("party"), c.party) << run.all;
        const std::string hash = field("rqzAtariViewHash");
        EXPECT_NE(hash, "0") << run.all;
        EXPECT_FALSE(hash.empty()) << run.all;
        if (start_hash.empty()) start_hash = hash;
        else EXPECT_NE(hash, start_hash);
        EXPECT_EQ(field("rqzViewportHash"), "0") << run.all;
        ASSERT_TRUE(m ? m->has_frame : run.has_frame) << run.all;
        EXPECT_TRUE(gktest::matches_golden(c.golden, m ? m->frame : run.frame));
    }
    const Run again = play_titled("");
    EXPECT_EQ(gktest::boot_probe_field(again.all, "rqzAtariViewHash"), start_hash) << again.all;
    EXPECT_EQ(gktest::boot_probe_field(again.all, "rqzViewportHash"), "0") << again.all;
}

// Control with S opens the disk menu, which holds the game and its keys
// until the player leaves it: Escape, which title B's keys make its freeze
// key, cancels it, and the game goes on. One run, a mark with the menu open
// and one after it closed.
TEST_F(RqzLiveFrame, EscapeLeavesTheDiskMenuAndTheGameGoesOn) {
    const Run run = play("key:ctrl+s,wait20,key:e,wait10,mark:open,key:escape,wait10,key:e,wait10,mark:closed");
    ASSERT_EQ(run.r.exit_code, 0) << run.all;
    const std::vector<gktest::ProbeMark> &marks = run.marks;
    ASSERT_EQ(marks.size(), 2u) << run.all;
    const gktest::ProbeMark &open = marks[0];
    const gktest::ProbeMark &closed = marks[1];
    EXPECT_NE(open.receipt.find(" rqzMessage=\"RQZ DISK MENU: LOAD, SAVE OR QUIT\""), std::string::npos)
        << open.receipt;
    EXPECT_EQ(open.field("party"), "2,2,1") << "the menu holds the turn key\n" << open.receipt;
    EXPECT_NE(closed.receipt.find(" rqzMessage=\"SAVE DISK - CANCELLED\""), std::string::npos) << closed.receipt;
    EXPECT_EQ(closed.field("party"), "2,2,2") << "the party turns once the menu closed\n" << closed.receipt;
    EXPECT_GT(std::atoi(closed.field("runtimeTick").c_str()), std::atoi(open.field("runtimeTick").c_str()))
        << "the game runs again\n" << open.receipt << "\n" << closed.receipt;
}

}  // namespace
