// Title B's start-up playback over an open asset session: the stages in
// order, the proof that every title phase was shown, the return from the
// credits, the receipts that let the first HUD frame be drawn, the
// entrance's pointer routes and the view handed to the runtime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/rqz_startup_pictures.h"
#include "rqz/startup/rqz_v1_startup_playback.h"
#include "rqz/media/rqz_v1_startup_real_receipt.h"
#include "rqz/startup/rqz_v1_startup_visual_capture.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Deleter for the fixture's unique_ptr. The profile comes from calloc, so the default delete would
// be undefined behaviour on it; it goes back through rqz_v1_boot_profile_free instead.
struct ProfileFree {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
};

// Fixture that gives every test its own folder, boot profile and freshly opened asset session.
// Playback has not begun when a test body starts: a test that needs a stage gets there with
// begin_title, play_title and the show helpers, which all work on the one session s_, so the order
// of their calls is part of what is tested.
class RqzStartupPlayback : public ::testing::Test {
protected:
    // The path and the ready flags go in after the profile's init and before the resolve, and the
    // session opens on the resolved profile. A failed ASSERT here makes the framework skip the
    // test body, but TearDown still runs.
    void SetUp() override {
        const std::string path = dir_.file("GRAPHICS.DAT");
        ASSERT_TRUE(gktest::write_file(path, gktest::RqzStartupPictures().graphics_file_text()));
        profile_.reset(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
        rqz_v1_boot_profile_init(profile_.get(), dir_.path().c_str());
        std::snprintf(profile_->graphics_path, sizeof profile_->graphics_path, "%s", path.c_str());
        profile_->variant = 5;
        profile_->assets_ready = profile_->graphics_found = 1;
        rqz_v1_boot_startup_assets_resolve_pc34(profile_.get());
        ASSERT_EQ(rqz_v1_boot_startup_runtime_asset_session_open_pc34(profile_.get(), &s_), 1);
    }
    // Runs before the members are destroyed, so the profile and the folder still exist while the
    // session is released.
    void TearDown() override { rqz_v1_boot_startup_runtime_asset_session_release_pc34(&s_); }

    // Takes the session from its opened state to the title stage. This works once per session,
    // because a second begin is refused. A failed ASSERT leaves this helper only, not the test
    // that called it.
    void begin_title() {
        // No stage to be checked here equals -1, so the comparisons below also show that the calls
        // wrote it.
        int32_t stage = -1;
        ASSERT_EQ(rqz_v1_boot_startup_playback_begin_pc34(&s_, &stage), 1);
        ASSERT_EQ(stage, RQZ_PLAYBACK_SWOOSH);
        ASSERT_EQ(rqz_v1_boot_startup_playback_complete_swoosh_pc34(&s_, &stage), 1);
        ASSERT_EQ(stage, RQZ_PLAYBACK_TITLE);
    }
    // Title frames (0-101) as shown; then frame 102's answer.
    int play_title(const std::vector<int> &frames) {
        // The frames may have gaps, since each one listed must be accepted on its own; whether
        // enough of them were shown is decided by the frame 102 call below.
        for (int f : frames) {
            RqzV1StartupRenderPlan plan;
            EXPECT_EQ(rqz_v1_boot_startup_playback_title_frame_pc34(&s_, f, &plan, nullptr), 1) << f;
        }
        RqzV1StartupRenderPlan plan;
        int32_t stage = -1;
        // Returned rather than checked, because tests expect both answers: 1 moves the playback to
        // the entrance, 0 leaves it at the title when a phase was not shown.
        return rqz_v1_boot_startup_playback_title_frame_pc34(&s_, 102, &plan, &stage);
    }
    // Both ends are included, so frames(0, 101) holds 102 numbers; a last below first gives an
    // empty list.
    static std::vector<int> frames(int first, int last) {
        std::vector<int> out;
        for (int f = first; f <= last; ++f) out.push_back(f);
        return out;
    }
    // Draws one screen as a host would: facts become a plan, and the plan is drawn from the
    // session under the given frame number. Drawing also moves the session's record of what was
    // seen, which the later receipts depend on. Returns 0 if either step is refused.
    int show(const RqzV1StartupPlanFacts &facts, int frame) {
        RqzV1StartupRenderPlan plan;
        if (!rqz_v1_startup_build_render_plan_from_state_pc34(&facts, &plan)) return 0;
        RqzV1StartupHostSurface h;
        const int ok = rqz_v1_boot_startup_runtime_host_surface_receipt_from_session_pc34(&s_, &plan, frame, &h);
        // Released whether or not the drawing was accepted, so callers of show never hold a
        // surface.
        rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&h);
        return ok;
    }
    int show_entrance(int frame) {
        RqzV1StartupPlanFacts f{};
        f.active = 1;
        f.entrance_stage = 4;
        return show(f, frame);
    }
    // Differs from show_entrance in the credits flag alone; the entrance stage stays 4.
    int show_credits(int frame) {
        RqzV1StartupPlanFacts f{};
        f.active = f.credits_active = 1;
        f.entrance_stage = 4;
        return show(f, frame);
    }
    // Draws door steps 1 to 31 on consecutive frames and stops at the first refusal. The last step
    // lands on first_frame + 30, so show_doors(140) ends on frame 170 and show_doors(111) on 141.
    int show_doors(int first_frame) {
        for (int step = 1; step <= 31; ++step) {
            RqzV1StartupPlanFacts f{};
            f.active = f.door_opening_active = 1;
            f.entrance_stage = 6;
            f.door_step = step;
            if (!show(f, first_frame + step - 1)) return 0;
        }
        return 1;
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the profile
    // whose paths point into it.
    gktest::TempDir dir_;
    std::unique_ptr<RqzV1BootProfile, ProfileFree> profile_;
    // Zeroed, so that TearDown has a defined session to release even when SetUp stopped before the
    // open.
    RqzV1StartupAssetSession s_{};
};

// The full run in its proper order, with a refusal checked before several of the steps to show
// that no receipt is given early.
TEST_F(RqzStartupPlayback, WholeStartUpReachesTheHud) {
    int32_t stage = -1;
    EXPECT_EQ(rqz_v1_boot_startup_playback_complete_swoosh_pc34(&s_, &stage), 0) << "no swoosh before the begin";
    begin_title();
    EXPECT_EQ(rqz_v1_boot_startup_playback_begin_pc34(&s_, &stage), 0) << "the swoosh plays once";
    ASSERT_EQ(play_title(frames(0, 101)), 1);
    EXPECT_EQ(s_.playback_stage, RQZ_PLAYBACK_ENTRANCE);
    // One bit for each of four title phases: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(s_.title_phase_mask, 15u);

    RqzV1StartupTimelineReceipt timeline;
    // The title alone does not complete the timeline; the same call succeeds further down, once
    // the doors have been drawn and the HUD entered.
    EXPECT_EQ(rqz_v1_boot_startup_complete_timeline_receipt_from_session_pc34(&s_, &timeline), 0);
    ASSERT_EQ(show_entrance(110), 1);
    ASSERT_EQ(show_credits(120), 1);
    ASSERT_EQ(show_entrance(130), 1);
    ASSERT_EQ(show_doors(140), 1);
    RqzV1StartupTerminalReceipt terminal;
    // All 31 door steps are drawn by now, but drawing them does not change the stage; the terminal
    // receipt waits for enter_hud.
    EXPECT_EQ(rqz_v1_startup_session_terminal_receipt_pc34(&s_, &terminal), 0) << "still at the entrance";
    ASSERT_EQ(rqz_v1_boot_startup_playback_enter_hud_pc34(&s_), 1);
    EXPECT_EQ(s_.entrance_complete, 1u);
    ASSERT_EQ(rqz_v1_startup_session_terminal_receipt_pc34(&s_, &terminal), 1);
    // The frame of the last door step: 140 + 31 - 1.
    EXPECT_EQ(terminal.frame, 170);
    EXPECT_EQ(terminal.generation, 1);
    ASSERT_EQ(rqz_v1_boot_startup_complete_timeline_receipt_from_session_pc34(&s_, &timeline), 1);
    EXPECT_EQ(timeline.hud_panel_present, 1u);
    // The receipt counts as current only when both the frame and the generation match, so each is
    // tried wrong on its own below.
    EXPECT_EQ(rqz_v1_boot_startup_live_hud_terminal_receipt_current_pc34(&s_, 170, 1), 1);
    EXPECT_EQ(rqz_v1_boot_startup_live_hud_terminal_receipt_current_pc34(&s_, 169, 1), 0) << "an older frame";
    EXPECT_EQ(rqz_v1_boot_startup_live_hud_terminal_receipt_current_pc34(&s_, 170, 2), 0) << "another start-up";
}

// Checks what the blit needs before it draws, that a refusal leaves the frame and the receipt
// clean, and then every pixel of an accepted one.
TEST_F(RqzStartupPlayback, HudAreaWritesOnlyItsRectangleAfterTheStartUp) {
    const int pitch = 320;
    Bytes frame((size_t)pitch * 200, 0xEE);
    begin_title();
    ASSERT_EQ(play_title(frames(0, 101)), 1);
    ASSERT_EQ(show_entrance(110), 1);
    // Entering the HUD stage does not need the doors, so it succeeds here; the blit after it has
    // its own condition and is still refused.
    ASSERT_EQ(rqz_v1_boot_startup_playback_enter_hud_pc34(&s_), 1);
    EXPECT_EQ(rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(&s_, 1, frame.data(), pitch, 200, nullptr), 0)
        << "the doors never opened";
    // The doors can still be drawn after the HUD stage was entered, and that is enough to allow
    // the blit.
    ASSERT_EQ(show_doors(111), 1);
    // The area covers rows 33 to 168, so a frame needs 169 rows: 168 is refused here and 169 is
    // accepted below.
    EXPECT_EQ(rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(&s_, 1, frame.data(), pitch, 168, nullptr), 0);
    // The area is 224 pixels wide from column 0, so a pitch of 223 cannot hold a row.
    EXPECT_EQ(rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(&s_, 1, frame.data(), 223, 200, nullptr), 0);
    // Three blits have been refused by now, and none of them may have written a byte.
    EXPECT_EQ(frame, Bytes(frame.size(), 0xEE));
    // The receipt names the panel it drew and the session's own frame and
    // input; a refused blit leaves none of an earlier one behind.
    s_.frame_serial = 41;
    s_.input_sequence = 7;
    // Filled with non-zero values so that the refused call has something to clear; with a zeroed
    // receipt the checks after it would prove nothing.
    RqzV1StartupHudPanelBlitReceipt receipt{1, 1, 1, 3, 3};
    EXPECT_EQ(rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(&s_, 1, frame.data(), 223, 200, &receipt), 0);
    EXPECT_EQ(0u, receipt.ok | receipt.drawn | receipt.candidate_panel | receipt.frame_serial);
    EXPECT_EQ(0, receipt.input_sequence);
    ASSERT_EQ(rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(&s_, 1, frame.data(), pitch, 169, &receipt), 1);
    EXPECT_EQ(1u, receipt.ok);
    EXPECT_EQ(1u, receipt.drawn);
    EXPECT_EQ(1u, receipt.candidate_panel);
    EXPECT_EQ(41u, receipt.frame_serial);
    EXPECT_EQ(7, receipt.input_sequence);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            int expected = 0xEE;
            // The dungeon view is colour 8 over 224 x 136 pixels, and the panel is colour 9 over
            // it from column 80 and row 85, 144 x 73 in size. So (80, 85) is 9, (79, 85) and (80,
            // 158) are 8, and (224, 100) keeps the 0xEE fill.
            if (y >= 33 && y <= 168 && x < 224) expected = (x >= 80 && y >= 85 && y < 85 + 73) ? 9 : 8;
            ASSERT_EQ(frame[(size_t)y * pitch + x], expected) << x << "," << y;
        }
    // Without the panel only the dungeon view is drawn.
    Bytes plain((size_t)pitch * 200, 0xEE);
    ASSERT_EQ(rqz_v1_boot_startup_runtime_hud_panel_blit_from_session_pc34(&s_, 0, plain.data(), pitch, 200, &receipt), 1);
    // This point lies inside the panel's rectangle, where the earlier blit left 9, so 8 shows that
    // the panel was left out.
    EXPECT_EQ(plain[(size_t)100 * pitch + 100], 8);
    EXPECT_EQ(0u, receipt.candidate_panel);
    EXPECT_EQ(1u, receipt.drawn);
}

TEST_F(RqzStartupPlayback, LiveHudNeedsTheWholeDoorOpening) {
    begin_title();
    for (int f : frames(0, 101)) {
        RqzV1StartupRenderPlan plan;
        ASSERT_EQ(rqz_v1_boot_startup_playback_title_frame_pc34(&s_, f, &plan, nullptr), 1);
    }
    RqzV1StartupTimelineReceipt timeline;
    ASSERT_EQ(show_entrance(110), 1);
    // A refused authorization still has an effect: it moves the stage on to the HUD, as the next
    // check shows. Only the missing door steps hold the receipt back, so drawing them and asking
    // again succeeds.
    EXPECT_EQ(rqz_v1_boot_startup_authorize_live_hud_pc34(&s_, &timeline), 0) << "no door step was drawn";
    EXPECT_EQ(s_.playback_stage, RQZ_PLAYBACK_HUD) << "the HUD stage itself was entered";
    ASSERT_EQ(show_doors(111), 1);
    EXPECT_EQ(rqz_v1_boot_startup_authorize_live_hud_pc34(&s_, &timeline), 1);
    // The last door step again: 111 + 31 - 1.
    EXPECT_EQ(timeline.frame, 141);
}

// Plays the title with chosen frames left out and reads from the mask which phases were counted.
// The cases show that bit 1 needs a frame before 60, bit 4 one from 79 to 100, and bit 8 frame 100
// or 101.
TEST_F(RqzStartupPlayback, EveryTitlePhaseMustBeShown) {
    struct Case {
        const char *name;
        std::vector<int> shown;
        uint32_t mask;
        int entrance;
    };
    // Leaves out frame 100 as well as 79 to 99. Frame 101 sets bit 8 but not bit 4, so the mask
    // stays at 1 + 2 + 8 = 11.
    std::vector<int> without_hold = frames(0, 78);
    without_hold.push_back(101);
    // Frame 100 alone sets both bit 4 and bit 8, so this list reaches 15 although 79 to 99 are
    // missing.
    std::vector<int> hold_by_frame_100 = frames(0, 78);
    hold_by_frame_100.push_back(100);
    const Case cases[] = {
        {"all frames", frames(0, 101), 15, 1},
        {"79-99 unshown", without_hold, 11, 0},
        {"79-99 unshown but 100", hold_by_frame_100, 15, 1},
        {"no presents", frames(60, 101), 14, 0},
        {"no subtitle", frames(0, 99), 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the playback begins, to remember the stage that begin will accept.
        RqzV1StartupAssetSession copy = s_;
        begin_title();
        EXPECT_EQ(play_title(c.shown), c.entrance);
        EXPECT_EQ(s_.title_phase_mask, c.mask);
        EXPECT_EQ(s_.playback_stage, c.entrance ? RQZ_PLAYBACK_ENTRANCE : RQZ_PLAYBACK_TITLE);
        // The pictures stay the session's; only the playback fields moved.
        s_.playback_stage = copy.playback_stage;
        // A mask left over from the case before would hide a missing phase, and a stage left at
        // the title or the entrance would make the next begin_title fail.
        s_.title_phase_mask = 0;
        s_.title_finished = 0;
        s_.swoosh_active = 0;
    }
}

// A title plan is admitted only together with the frame it was made for, and a change to one field
// is enough to have it refused.
TEST_F(RqzStartupPlayback, TitlePlansMustBeTheSchedules) {
    begin_title();
    RqzV1StartupRenderPlan plan;
    // Frame 70 is the first one asked for: title frames need not start at 0 for their plans to be
    // made.
    ASSERT_EQ(rqz_v1_boot_startup_playback_title_frame_pc34(&s_, 70, &plan, nullptr), 1);
    EXPECT_EQ(rqz_v1_boot_startup_title_capture_plan_admit_pc34(&plan, 70), 1);
    EXPECT_EQ(rqz_v1_boot_startup_title_capture_plan_admit_pc34(&plan, 71), 0) << "another frame's step";
    RqzV1StartupRenderPlan moved = plan;
    moved.title.sy = 1;
    EXPECT_EQ(rqz_v1_boot_startup_title_capture_plan_admit_pc34(&moved, 70), 0);
    RqzV1StartupRenderPlan opaque_subtitle;
    ASSERT_EQ(rqz_v1_boot_startup_playback_title_frame_pc34(&s_, 101, &opaque_subtitle, nullptr), 1);
    // The subtitle is drawn with a transparent colour; -1 in its place no longer matches the
    // schedule for frame 101.
    opaque_subtitle.title_transparent = -1;
    EXPECT_EQ(rqz_v1_boot_startup_title_capture_plan_admit_pc34(&opaque_subtitle, 101), 0);
    EXPECT_EQ(rqz_v1_boot_startup_playback_title_frame_pc34(&s_, -1, &plan, nullptr), 0);
}

// After the credits the entrance must be shown again at a higher frame number. The entrance seen
// at 110 does not count once the credits were shown at 120, and 121 is the earliest return
// possible.
TEST_F(RqzStartupPlayback, EntranceAfterTheCreditsNeedsALaterReturn) {
    begin_title();
    ASSERT_EQ(play_title(frames(0, 101)), 1);
    ASSERT_EQ(show_entrance(110), 1);
    ASSERT_EQ(show_credits(120), 1);
    EXPECT_EQ(rqz_v1_boot_startup_playback_complete_entrance_pc34(&s_), 0);
    EXPECT_EQ(rqz_v1_boot_startup_playback_enter_hud_pc34(&s_), 0);
    ASSERT_EQ(show_entrance(121), 1);
    EXPECT_EQ(rqz_v1_boot_startup_playback_complete_entrance_pc34(&s_), 1);
}

// Puts a view drawn by the runtime behind half-open doors. No title is played first, so this
// composition depends on the plan, the receipt and the session's pictures, not on the playback
// stage.
TEST_F(RqzStartupPlayback, EntranceComposesTheDungeonViewBehindTheDoors) {
    RqzV1StartupPlanFacts f{};
    f.active = f.door_opening_active = 1;
    f.entrance_stage = 6;
    f.door_step = 10;
    RqzV1StartupRenderPlan plan;
    ASSERT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&f, &plan), 1);
    Bytes view(RQZ_ENTRANCE_VIEW_BYTES);
    RqzV1StartupEntranceView record;
    RqzV1StartupEntranceViewReceipt receipt;
    // Supplies the receipt that the composing call asks for; the pixels it writes are replaced
    // next.
    ASSERT_EQ(rqz_v1_startup_entrance_f0128_produce_pc34(&s_, &plan, 7, &record, &receipt, view.data(), view.size()),
              1);
    // The receipt stays valid after this, so it does not tie the caller to the pixels that were
    // first produced.
    std::fill(view.begin(), view.end(), 11);  // what the runtime drew
    RqzV1StartupHostSurface h;
    ASSERT_EQ(rqz_v1_boot_startup_runtime_entrance_f0128_receipt_from_session_pc34(&s_, &plan, 8, &receipt,
                                                                                   view.data(), view.size(), &h),
              1);
    EXPECT_EQ(h.raster.layers, 4);
    EXPECT_EQ(h.stage_code, RQZ_STARTUP_SURFACE_DOORS);
    const uint8_t *px = h.raster.pixels;
    // At door step 10 the leaves have parted at column 100 but still cover column 150. Rows 20 and
    // 180 lie outside the view and show the entrance picture, colour 6.
    EXPECT_EQ(px[40 * 320 + 100], 11) << "between the leaves";
    EXPECT_EQ(px[40 * 320 + 150], 5) << "the right leaf in front";
    EXPECT_EQ(px[20 * 320 + 100], 6) << "above the view";
    EXPECT_EQ(px[180 * 320 + 100], 6) << "below the view";
    // Released before h is used again, since the next call fills the same surface and the pixels
    // held here would be lost.
    rqz_v1_boot_startup_runtime_host_surface_receipt_release_pc34(&h);

    // 30000 bytes are fewer than the view needs. The refusal leaves a null pixel pointer, so there
    // is nothing to release.
    EXPECT_EQ(rqz_v1_boot_startup_runtime_entrance_f0128_receipt_from_session_pc34(&s_, &plan, 8, &receipt,
                                                                                   view.data(), 30000, &h),
              0);
    EXPECT_EQ(h.raster.pixels, nullptr);
    RqzV1StartupEntranceViewReceipt failed = receipt;
    failed.failed = 1;
    EXPECT_EQ(rqz_v1_boot_startup_runtime_entrance_f0128_receipt_from_session_pc34(&s_, &plan, 8, &failed,
                                                                                   view.data(), view.size(), &h),
              0);
}

// The capture runs through the whole door opening without the caller's session taking part. It
// needs the title to be finished, but not an entrance that was already shown.
TEST_F(RqzStartupPlayback, DoorCaptureDrawsAll31StepsOnACopy) {
    RqzV1StartupDoorCapture capture;
    EXPECT_EQ(rqz_v1_boot_startup_door_opening_capture_from_session_pc34(&s_, 200, &capture), 0)
        << "before the title was played";
    begin_title();
    ASSERT_EQ(play_title(frames(0, 101)), 1);
    ASSERT_EQ(rqz_v1_boot_startup_door_opening_capture_from_session_pc34(&s_, 200, &capture), 1);
    EXPECT_EQ(capture.steps, 31);
    // The count equals the number of steps only if no two steps gave the same picture.
    EXPECT_EQ(rqz_v1_boot_count_unique_hashes_pc34(capture.pixel_folds, 31), 31) << "every step moves the doors";
    EXPECT_EQ(s_.door_frame_seen, 0u) << "the session's own latches stay";
    EXPECT_EQ(s_.last_door_step, 0);

    RqzV1StartupFullRuntimeReceipt full;
    EXPECT_EQ(rqz_v1_boot_startup_full_runtime_receipt_from_session_pc34(&s_, &full), 1);
    // Only this one picture is marked missing, so the refusal can have no other cause; the flag is
    // set back before TearDown releases the session.
    s_.set.surfaces[RQZ_STARTUP_SLOT_HUD_PANEL].valid = 0;
    EXPECT_EQ(rqz_v1_boot_startup_full_runtime_receipt_from_session_pc34(&s_, &full), 0);
    s_.set.surfaces[RQZ_STARTUP_SLOT_HUD_PANEL].valid = 1;
}

// Zero is not counted as a hash, so {0, 2, 3, 4} has three unique values. The title check wants
// exactly four: five distinct values are refused just as three are.
TEST(RqzStartupHashes, TitleHashesMustBeFourDistinct) {
    struct Case {
        const char *name;
        std::vector<uint32_t> hashes;
        int32_t unique;
        int title_ok;
    };
    const Case cases[] = {
        {"four distinct", {1, 2, 3, 4}, 4, 1},
        {"two equal", {7, 9, 7, 4}, 3, 0},
        {"a zero", {0, 2, 3, 4}, 3, 0},
        {"five distinct", {1, 2, 3, 4, 5}, 5, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rqz_v1_boot_count_unique_hashes_pc34(c.hashes.data(), (int32_t)c.hashes.size()), c.unique);
        EXPECT_EQ(rqz_v1_startup_title_hashes_unique_pc34(c.hashes.data(), (int32_t)c.hashes.size()), c.title_ok);
    }
}

// Covers both answers of the routing: the result says whether the pointer was taken, the command
// says what it chose. While the title shows, a click is taken but gives command 0; the second case
// repeats it without the title and gets 200.
TEST(RqzStartupPointer, EntranceRoutes) {
    struct Case {
        const char *name;
        int title, x, y;
        uint32_t buttons;
        int result;
        int32_t command;
    };
    const Case cases[] = {
        {"title shows", 1, 250, 50, 1, 1, 0},
        {"enter", 0, 250, 50, 1, 1, 200},
        {"bonus modifier alone", 0, 250, 50, 16, 1, 201},
        {"resume", 0, 298, 93, 1, 1, 202},
        {"quit", 0, 243, 110, 1, 1, 216},
        {"credits", 0, 260, 190, 1, 1, 203},
        {"no button", 0, 250, 50, 0, 0, 0},
        {"beside the enter area", 0, 299, 50, 1, 0, 0},
        {"bonus modifier on credits", 0, 260, 190, 16, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1 so that the refused cases, which expect 0, also prove that the command was
        // written.
        int32_t command = -1;
        EXPECT_EQ(rqz_v1_startup_entrance_command_for_pointer_pc34(c.title, c.x, c.y, c.buttons, &command), c.result);
        EXPECT_EQ(command, c.command);
    }
}

// The view is cut out of the entrance picture, whose colour here is 6. The 0xEE fill shows that
// every byte of the buffer is written.
TEST_F(RqzStartupPlayback, EntranceViewIsTheDungeonRegion) {
    RqzV1StartupPlanFacts f{};
    f.active = 1;
    f.entrance_stage = 4;
    RqzV1StartupRenderPlan plan;
    ASSERT_EQ(rqz_v1_startup_build_render_plan_from_state_pc34(&f, &plan), 1);
    Bytes view(RQZ_ENTRANCE_VIEW_BYTES, 0xEE);
    RqzV1StartupEntranceView record;
    RqzV1StartupEntranceViewReceipt receipt;
    ASSERT_EQ(rqz_v1_startup_entrance_f0128_produce_pc34(&s_, &plan, 7, &record, &receipt, view.data(), view.size()),
              1);
    EXPECT_EQ(view, Bytes(view.size(), 6));
    EXPECT_EQ(receipt.picture_hash, s_.set.surfaces[RQZ_STARTUP_SLOT_ENTRANCE].receipt.output_hash);
    EXPECT_NE(receipt.view_hash, 0u);
    // A view of 224 x 136 pixels takes 30464 bytes, so this buffer is one byte too small.
    EXPECT_EQ(rqz_v1_startup_entrance_f0128_produce_pc34(&s_, &plan, 7, &record, &receipt, view.data(), 30463), 0);
    EXPECT_EQ(rqz_v1_startup_entrance_f0128_produce_pc34(&s_, &plan, 0, &record, &receipt, view.data(), view.size()),
              0);
    // The plan was accepted before this change, so the kind alone causes the refusal, which also
    // clears ok in the receipt of the earlier success.
    plan.kind = 4;
    EXPECT_EQ(rqz_v1_startup_entrance_f0128_produce_pc34(&s_, &plan, 7, &record, &receipt, view.data(), view.size()),
              0);
    EXPECT_EQ(receipt.ok, 0u);
}

// The release lifecycle takes a capture of four non-zero title hashes, and
// after a first step only the same capture (chain, identity, counters) at
// a later tick.
TEST(RqzStartupReleaseLifecycle, AdvancesOnlyOnTheSameCaptureLater) {
    // The smallest capture that is accepted; the cases below each change one thing in it or in the
    // tick.
    RqzV1StartupReleaseCaptureReceipt capture{};
    capture.stages = RQZ_RELEASE_CAPTURE_STAGES;
    const uint32_t hashes[4] = {11, 22, 33, 44};
    std::memcpy(capture.title_hashes, hashes, sizeof hashes);
    capture.package_identity = 0x1234;
    capture.counters[0] = 1;
    capture.counters[2] = 4;
    capture.counters[3] = 1;
    // The chain starts from the 32-bit FNV-1a basis and takes in the four hashes as words in
    // order, so it depends on their order as well as their values.
    uint32_t chain = 2166136261u;
    for (uint32_t h : hashes) chain = gk_fnv1a32_word(chain, h);
    EXPECT_EQ(rqz_v1_startup_release_chain_pc34(hashes, 4), chain);

    RqzV1StartupReleaseLifecycle first;
    // A null previous step starts a new lifecycle, which has no earlier tick or capture to be
    // compared with.
    ASSERT_EQ(rqz_v1_startup_release_lifecycle_advance_pc34(nullptr, &capture, 5, &first), 1);
    EXPECT_EQ(first.chain, chain);
    EXPECT_EQ(first.package_identity, 0x1234u);
    EXPECT_EQ(first.tick, 5);

    struct Case {
        const char *name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*change)(RqzV1StartupReleaseCaptureReceipt &);
        int32_t tick;
        int advanced;
    };
    const Case cases[] = {
        {"the same capture later", [](RqzV1StartupReleaseCaptureReceipt &) {}, 6, 1},
        {"the same tick", [](RqzV1StartupReleaseCaptureReceipt &) {}, 5, 0},
        {"an earlier tick", [](RqzV1StartupReleaseCaptureReceipt &) {}, 4, 0},
        {"another title hash", [](RqzV1StartupReleaseCaptureReceipt &c) { c.title_hashes[3] = 45; }, 6, 0},
        {"a zero title hash", [](RqzV1StartupReleaseCaptureReceipt &c) { c.title_hashes[1] = 0; }, 6, 0},
        {"three stages", [](RqzV1StartupReleaseCaptureReceipt &c) { c.stages = 3; }, 6, 0},
        {"another identity", [](RqzV1StartupReleaseCaptureReceipt &c) { c.package_identity = 0x1235; }, 6, 0},
        {"another generation", [](RqzV1StartupReleaseCaptureReceipt &c) { c.counters[0] = 2; }, 6, 0},
        {"another stage count", [](RqzV1StartupReleaseCaptureReceipt &c) { c.counters[3] = 2; }, 6, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RqzV1StartupReleaseCaptureReceipt changed = capture;
        c.change(changed);
        // A fresh copy for each case, since the call below overwrites it.
        RqzV1StartupReleaseLifecycle step = first;
        // The same object is both the previous step and the result, so the previous values must be
        // read before the result is cleared or written.
        EXPECT_EQ(rqz_v1_startup_release_lifecycle_advance_pc34(&step, &changed, c.tick, &step), c.advanced);
        EXPECT_EQ(step.ok, (uint32_t)c.advanced);
        // A refused step keeps nothing of the earlier one: ok and the tick both become 0.
        EXPECT_EQ(step.tick, c.advanced ? c.tick : 0);
    }
    EXPECT_EQ(rqz_v1_startup_release_lifecycle_advance_pc34(&first, nullptr, 9, &first), 0);
}

// A presented frame's facts: the session's readiness, the presenter's
// flags and the hash of exactly the 64,000 bytes presented.
TEST_F(RqzStartupPlayback, PresentedFrameFactsHashTheWholeFrame) {
    std::vector<uint8_t> frame(64000, 6);
    // The last byte differs from the rest, and the first is changed further down, so a hash that
    // missed either end of the frame would be noticed.
    frame[63999] = 7;
    RqzV1StartupPresentedCaptureFacts facts;
    ASSERT_EQ(rqz_v1_boot_startup_presented_app_capture_facts_from_indexed_frame_pc34(&s_, frame.data(), 320, 200,
                                                                                      1, 1, &facts),
              1);
    EXPECT_EQ(facts.ok, 1u);
    // The bitwise AND is 1 only if all four flags have their lowest bit set. No playback was begun
    // in this test, so they tell that the pictures are ready, not that the screens were shown.
    EXPECT_EQ(facts.title_bands & facts.entrance & facts.doors & facts.hud, 1u);
    EXPECT_EQ(facts.from_app_bundle, 1u);
    EXPECT_EQ(facts.presented_available, 1u);
    EXPECT_EQ(facts.width, 320);
    EXPECT_EQ(facts.height, 200);
    uint32_t h = 2166136261u;
    for (uint8_t b : frame) h = gk_fnv1a32_byte(h, b);
    EXPECT_EQ(facts.content_hash, h);
    frame[0] = 7;
    RqzV1StartupPresentedCaptureFacts other;
    ASSERT_EQ(rqz_v1_boot_startup_presented_app_capture_facts_from_indexed_frame_pc34(&s_, frame.data(), 320, 200,
                                                                                      0, 1, &other),
              1);
    EXPECT_NE(other.content_hash, facts.content_hash);
    EXPECT_EQ(other.from_app_bundle, 0u);

    struct Case {
        const char *name;
        bool session, pixels;
        int width, height;
    };
    const Case refused[] = {
        {"no session", false, true, 320, 200},
        {"no pixels", true, false, 320, 200},
        {"a wider frame", true, true, 640, 200},
        {"a shorter frame", true, true, 320, 199},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        RqzV1StartupPresentedCaptureFacts f;
        // Filled with a non-zero pattern, so the zeros checked below must have been written by the
        // refused call.
        std::memset(&f, 0xA5, sizeof f);
        EXPECT_EQ(rqz_v1_boot_startup_presented_app_capture_facts_from_indexed_frame_pc34(
                      c.session ? &s_ : nullptr, c.pixels ? frame.data() : nullptr, c.width, c.height, 1, 1, &f),
                  0);
        EXPECT_EQ(f.ok, 0u);
        EXPECT_EQ(f.content_hash, 0u);
    }
    // A session that lost a picture is not ready for the whole start-up.
    s_.door_leaves_ready = 0;
    EXPECT_EQ(rqz_v1_boot_startup_presented_app_capture_facts_from_indexed_frame_pc34(&s_, frame.data(), 320, 200,
                                                                                      1, 1, &facts),
              0);
}

}  // namespace

// Binds a sealed media receipt to the pictures in the session. The edition is read from the
// receipt: the fixture's profile has variant 5, yet a receipt with variant 1 is accepted and one
// with 5 is refused.
TEST_F(RqzStartupPlayback, PackageConsumptionTiesTheMediaReceiptToTheDecodedSurfaces) {
    RqzV1StartupRealReceipt real;
    // Builds and seals the receipt again on every call, so it also undoes earlier edits. The kind
    // sits in the low 32 bits of its argument below a 7 in the high half; the cast comes before
    // the shift because a 32-bit value cannot be shifted by 32.
    const auto fill = [&](uint32_t variant, uint32_t kind) {
        return rqz_v1_startup_real_receipt_from_profile_fields(
            "/media", "/media/GRAPHICS.DAT", "/media/DUNGEON.DAT", "0123456789abcdef0123456789abcdef",
            "fedcba9876543210fedcba9876543210", 1000, 2000, variant, (uint64_t)7 << 32 | kind, (1ull << 32) | 1, 1,
            &real);
    };
    ASSERT_EQ(fill(1, 3), 1);
    RqzV1StartupPackageConsumptionReceipt c;
    ASSERT_EQ(rqz_v1_startup_real_package_consumption_receipt_from_session_pc34(&real, &s_, &c), 1);
    EXPECT_EQ(c.valid, 1u);
    EXPECT_EQ(c.panel_present, 1u);
    EXPECT_EQ(c.real_hash, real.hash);
    EXPECT_GT(c.digest, 1u);
    // Kept aside because c is overwritten by the next call.
    const uint64_t digest = c.digest;

    // One pixel of the credits changes the digest.
    s_.set.surfaces[RQZ_STARTUP_SLOT_CREDITS].pixels[100] ^= 1;
    ASSERT_EQ(rqz_v1_startup_real_package_consumption_receipt_from_session_pc34(&real, &s_, &c), 1);
    EXPECT_NE(c.digest, digest);
    s_.set.surfaces[RQZ_STARTUP_SLOT_CREDITS].pixels[100] ^= 1;

    // A door leaf of another size is not the start-up's.
    s_.set.surfaces[RQZ_STARTUP_SLOT_LEFT_DOOR].width = 104;
    EXPECT_EQ(rqz_v1_startup_real_package_consumption_receipt_from_session_pc34(&real, &s_, &c), 0);
    EXPECT_EQ(c.valid, 0u);
    s_.set.surfaces[RQZ_STARTUP_SLOT_LEFT_DOOR].width = 105;
    s_.set.surfaces[RQZ_STARTUP_SLOT_HUD_VIEW].valid = 0;
    EXPECT_EQ(rqz_v1_startup_real_package_consumption_receipt_from_session_pc34(&real, &s_, &c), 0);
    s_.set.surfaces[RQZ_STARTUP_SLOT_HUD_VIEW].valid = 1;

    // Another edition, another graphics file kind, or a receipt edited
    // after it was sealed.
    ASSERT_EQ(fill(5, 3), 1);
    EXPECT_EQ(rqz_v1_startup_real_package_consumption_receipt_from_session_pc34(&real, &s_, &c), 0);
    ASSERT_EQ(fill(1, 1), 1);
    EXPECT_EQ(rqz_v1_startup_real_package_consumption_receipt_from_session_pc34(&real, &s_, &c), 0);
    // Back to an acceptable receipt first, so that the edited path is the only reason for the
    // refusal.
    ASSERT_EQ(fill(1, 3), 1);
    real.dungeon_path[1] = 'X';
    EXPECT_EQ(rqz_v1_startup_real_package_consumption_receipt_from_session_pc34(&real, &s_, &c), 0);
    EXPECT_EQ(real.changed, 0u) << "the stored receipt is only read";
    EXPECT_EQ(rqz_v1_startup_real_package_consumption_receipt_from_session_pc34(nullptr, &s_, &c), 0);
}

// Pins the byte order of the 64-bit hash: 0x0102030405060708 goes in as 08, 07 and so on down to
// 01, so the result does not depend on the machine's own order.
TEST(RqzStartupRealHash, ValuesGoInLowByteFirstAndSurfacesWithTheirGeometry) {
    uint64_t bytes_first = GK_FNV64_BASIS;
    for (uint8_t b : {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}) bytes_first = gk_fnv1a64_byte(bytes_first, b);
    EXPECT_EQ(rqz_v1_startup_real_hash_u64(GK_FNV64_BASIS, 0x0102030405060708ull), bytes_first);

    uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    RqzV1StartupSurface a{};
    a.pixels = pixels;
    a.width = 3;
    a.height = 2;
    a.graphic = 4;
    // Shares the pixel pointer with a; only the shape differs. Six bytes as 3 x 2 or as 2 x 3 are
    // the same data, so the hashes can differ only if width and height go in too.
    RqzV1StartupSurface b = a;
    b.width = 2;
    b.height = 3;
    EXPECT_NE(rqz_v1_startup_real_hash_surface_pc34(GK_FNV64_BASIS, &a),
              rqz_v1_startup_real_hash_surface_pc34(GK_FNV64_BASIS, &b))
        << "the same pixels in another shape";
    // A null surface adds nothing and hands back the hash it was given.
    EXPECT_EQ(rqz_v1_startup_real_hash_surface_pc34(42, nullptr), 42u);
}
