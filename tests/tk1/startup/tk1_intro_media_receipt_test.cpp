// The intro media receipt and the presentation commands the host's intro
// players follow: what the reference receipt holds, what the timing checks
// refuse, and the commands of the swoosh, title, entrance and credits.
#include "tk1/startup/tk1_intro_media_receipt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The checks in here are EXPECT and not ASSERT because gtest's ASSERT macros return without a
// value and so do not compile in a function that returns one. If the call fails, the failure is
// recorded and the test goes on with whatever the receipt holds.
Tk1V1FullGraphicsMediaReceipt pc() {
    Tk1V1FullGraphicsMediaReceipt r{};
    EXPECT_EQ(tk1_v1_startup_full_graphics_media_receipt_pc34("tk1", &r), 1);
    return r;
}

// Builds a 320 x 200 picture, one byte per pixel (64,000 in all), that counts as complete. One
// nonzero pixel in each of the three regions is enough. The index is row * 320 + column, so 90 *
// 320 + 5 is row 90, column 5.
Tk1V1TitleAssetReceipt complete_asset() {
    std::vector<uint8_t> px(64000, 0);
    px[10] = 1;              // first title line
    px[90 * 320 + 5] = 2;    // second title line
    px[140 * 320 + 7] = 3;   // presenter's strip
    Tk1V1TitleAssetReceipt a{};
    EXPECT_EQ(tk1_v1_startup_title_runtime_asset_receipt_pc34("tk1", px.data(), 320, 200, &a), 1);
    return a;
}

}  // namespace

TEST(IntroMediaReceipt, TheReferenceReceiptAndItsChecks) {
    const Tk1V1FullGraphicsMediaReceipt r = pc();
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ((std::vector<int32_t>{r.swoosh_vblank_ms, r.swoosh_initial_hold_ms, r.swoosh_delay_a_ms,
                                    r.swoosh_delay_b_ms, r.swoosh_final_hold_ms}),
              (std::vector<int32_t>{20, 400, 40, 40, 2400}));
    // The last two values, palette kinds 3 and 2, come back in TitleCommands: step 1 shows kind 3
    // and the later steps kind 2.
    EXPECT_EQ((std::vector<int32_t>{r.title_presents_hold_ms, r.title_zoom_frame_delay_ms, r.title_zoom_steps,
                                    r.title_final_guard_delay_ms, r.title_cadence_pad_ms, r.title_source_steps,
                                    r.title_frame_bank_steps, r.title_steps_presented, r.title_palette_kind0,
                                    r.title_palette_kind1}),
              (std::vector<int32_t>{1650, 110, 18, 165, 0, 23, 53, 24, 3, 2}));
    EXPECT_EQ((std::vector<int32_t>{r.entrance_source_steps, r.entrance_door_steps, r.entrance_vblank_ms,
                                    r.entrance_step6_delay_ms, r.entrance_palette_kind, r.entrance_palette_size,
                                    r.credits_wait_vblanks, r.credits_palette_kind, r.credits_palette_size}),
              (std::vector<int32_t>{38, 31, 20, 400, 1, 16, 1800, 1, 16}));
    // Both palettes have kind 1 and 16 entries, so the fingerprint is the value here that tells
    // the entrance palette from the credits palette.
    EXPECT_NE(r.entrance_palette_fingerprint, 0u);
    EXPECT_NE(r.credits_palette_fingerprint, 0u);
    EXPECT_NE(r.entrance_palette_fingerprint, r.credits_palette_fingerprint);
    EXPECT_EQ(tk1_v1_startup_entrance_timing_receipt_valid_pc34(&r), 1);
    EXPECT_EQ(tk1_v1_startup_title_timing_receipt_valid_pc34(&r), 1);

    // One field off the reference and the check refuses.
    struct Edit {
        // Printed when a row fails, since the loop runs the same two checks for every row.
        const char *what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*apply)(Tk1V1FullGraphicsMediaReceipt *);
        // The answers expected from the entrance check and the title check after the edit.
        int entrance, title;
    };
    // Each edit must trip one check and leave the other at 1. That shows the two checks look at
    // separate fields: the first four rows belong to the entrance, the last three to the title.
    const Edit edits[] = {
        {"door steps", [](Tk1V1FullGraphicsMediaReceipt *x) { x->entrance_door_steps = 30; }, 0, 1},
        {"step 6", [](Tk1V1FullGraphicsMediaReceipt *x) { x->entrance_step6_delay_ms = 380; }, 0, 1},
        {"palette", [](Tk1V1FullGraphicsMediaReceipt *x) { x->entrance_palette_fingerprint ^= 1; }, 0, 1},
        {"variant 2", [](Tk1V1FullGraphicsMediaReceipt *x) { x->edition_variant = 2; }, 0, 1},
        {"zoom delay", [](Tk1V1FullGraphicsMediaReceipt *x) { x->title_zoom_frame_delay_ms = 100; }, 1, 0},
        {"steps presented", [](Tk1V1FullGraphicsMediaReceipt *x) { x->title_steps_presented = 23; }, 1, 0},
        {"title not planned", [](Tk1V1FullGraphicsMediaReceipt *x) { x->title_planned = 0; }, 1, 0},
    };
    for (const Edit &e : edits) {
        // Every row starts from a new copy of the reference. If edits piled up, the 30 door steps
        // of the first row would keep the entrance check at 0 and the title rows, which expect 1
        // there, would fail.
        Tk1V1FullGraphicsMediaReceipt x = r;
        e.apply(&x);
        EXPECT_EQ(tk1_v1_startup_entrance_timing_receipt_valid_pc34(&x), e.entrance) << e.what;
        EXPECT_EQ(tk1_v1_startup_title_timing_receipt_valid_pc34(&x), e.title) << e.what;
    }

    Tk1V1FullGraphicsMediaReceipt st{};
    ASSERT_EQ(tk1_v1_startup_full_graphics_media_receipt_atari_st_pc34("tk1", &st), 1);
    // The Atari ST receipt plans no swoosh and has no entrance palette (kind -1, size 0). The
    // entrance check below still accepts it, so a missing palette is not refused in this variant.
    EXPECT_EQ((std::vector<int32_t>{st.edition_variant, st.swoosh_planned, st.entrance_palette_kind,
                                    st.entrance_palette_size, st.credits_palette_kind}),
              (std::vector<int32_t>{1, 0, -1, 0, 0}));
    EXPECT_EQ(tk1_v1_startup_entrance_timing_receipt_valid_pc34(&st), 1);
    EXPECT_EQ(tk1_v1_startup_full_graphics_media_receipt_for_source_pc34("tk1", &st), 1);
}

// For a game id other than "tk1" the builders return 1 and clear the output. The return value
// therefore says that the receipt was written, not that it can be used; a caller has to read valid
// as well.
TEST(IntroMediaReceipt, AnotherGameClearsEveryReceiptAndAnswersOne) {
    // Starts from a filled receipt, so that the zeros below prove it was cleared and not just left
    // alone.
    Tk1V1FullGraphicsMediaReceipt r = pc();
    EXPECT_EQ(tk1_v1_startup_full_graphics_media_receipt_pc34("rqz", &r), 1);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(r.swoosh_vblank_ms, 0);
    // Unlike the builders, this check answers 0 for another game.
    EXPECT_EQ(tk1_v1_startup_full_graphics_media_receipt_for_source_pc34("rqz", &r), 0);
    // No pixel is blank here, so it is the game id that makes the receipt invalid.
    std::vector<uint8_t> px(64000, 5);
    Tk1V1TitleAssetReceipt a = complete_asset();
    EXPECT_EQ(tk1_v1_startup_title_runtime_asset_receipt_pc34("rqz", px.data(), 320, 200, &a), 1);
    EXPECT_EQ(a.valid, 0);
    Tk1V1TitleSourceReceipt s{};
    // Set beforehand so that the 0 below must come from the call.
    s.valid = 1;
    EXPECT_EQ(tk1_v1_startup_title_runtime_source_receipt_pc34("zorva", 1, 320, 200, 1, &s), 1);
    EXPECT_EQ(s.valid, 0);
    Tk1V1TitleHandoffReceipt h{};
    h.valid = 1;
    EXPECT_EQ(tk1_v1_startup_title_source_handoff_receipt_pc34("tk2", nullptr, px.data(), 320, 200, &h), 1);
    EXPECT_EQ(h.valid, 0);
    // With no receipt to write to, the builder returns 0.
    EXPECT_EQ(tk1_v1_startup_full_graphics_media_receipt_pc34("tk1", nullptr), 0);
}

TEST(IntroMediaReceipt, TitleCommands) {
    const Tk1V1FullGraphicsMediaReceipt r = pc();
    const Tk1V1TitleAssetReceipt a = complete_asset();
    Tk1V1TitleCommand c{};
    // Steps count from 1 to title_source_steps, which is 23. Both neighbours, 0 and 24, are
    // refused, although title_steps_presented is 24.
    EXPECT_EQ(tk1_v1_startup_title_presentation_command_pc34(&r, &a, 0, &c), 0);
    EXPECT_EQ(tk1_v1_startup_title_presentation_command_pc34(&r, &a, 24, &c), 0);
    uint32_t waits = 0;
    int first_zoom = 0;
    for (int32_t s = 1; s <= 23; ++s) {
        // ASSERT stops the loop here, because after a refused step c could still hold the command
        // of the step before.
        ASSERT_EQ(tk1_v1_startup_title_presentation_command_pc34(&r, &a, s, &c), 1) << s;
        EXPECT_EQ(c.palette, s == 1 ? 3 : 2) << s;
        // The sum proves that the flag appears once, and the test inside the branch proves that it
        // appears at step 2. The branch alone would also pass if the flag were never set.
        first_zoom += c.first_zoom;
        if (c.first_zoom) {
            EXPECT_EQ(s, 2);
        }
        waits += c.delay_ms + c.hold_ms;
    }
    EXPECT_EQ(first_zoom, 1);
    // 1,650 held after the strip, 18 zoom steps and 3 waits of 110 ms.
    EXPECT_EQ(waits, 1650u + 21u * 110u);
    ASSERT_EQ(tk1_v1_startup_title_presentation_command_pc34(&r, &a, 22, &c), 1);
    EXPECT_EQ((std::vector<int32_t>{c.blit, c.clear_screen}), (std::vector<int32_t>{1, 0}));

    // A picture with a blank region gives no command.
    std::vector<uint8_t> px(64000, 0);
    // Row 0 and row 140 get a pixel while the second title line stays blank.
    px[10] = 1;
    px[140 * 320] = 3;
    Tk1V1TitleAssetReceipt missing{};
    // An incomplete picture still gets a receipt and a return of 1. The refusal comes later, when
    // the command is asked for, and even step 1 is then refused.
    ASSERT_EQ(tk1_v1_startup_title_runtime_asset_receipt_pc34("tk1", px.data(), 320, 200, &missing), 1);
    EXPECT_EQ(missing.second_line, 0);
    EXPECT_EQ(tk1_v1_startup_title_presentation_command_pc34(&r, &missing, 1, &c), 0);
}

TEST(IntroMediaReceipt, TitleSourceAndHandOff) {
    Tk1V1TitleSourceReceipt s{};
    // Valid and usable are separate answers: 240 rows give a valid receipt that a player must not
    // draw from.
    ASSERT_EQ(tk1_v1_startup_title_runtime_source_receipt_pc34("tk1", 1, 320, 240, 0, &s), 1);
    EXPECT_EQ(s.valid, 1);
    EXPECT_EQ(s.usable, 0);  // selected by the size rule, but not exactly 320 x 200
    ASSERT_EQ(tk1_v1_startup_title_runtime_source_receipt_pc34("tk1", 1, 320, 200, 1, &s), 1);
    EXPECT_EQ((std::vector<int32_t>{s.usable, s.graphic_selected, s.title_file_present}),
              (std::vector<int32_t>{1, 1, 1}));

    std::vector<uint8_t> px(64000, 0);
    // Column 0 counts as part of a region too: 90 * 320 = 28800 is the first pixel of row 90.
    px[10] = 1, px[90 * 320] = 2, px[140 * 320] = 3;
    Tk1V1TitleHandoffReceipt h{};
    // A null path means that no TITLE file was given, and the hand-off is valid without one.
    ASSERT_EQ(tk1_v1_startup_title_source_handoff_receipt_pc34("tk1", nullptr, px.data(), 320, 200, &h), 1);
    EXPECT_EQ(tk1_v1_startup_title_source_handoff_valid_pc34(&h), 1);
    // A TITLE file that is not the canonical one stops the hand-off.
    ASSERT_EQ(tk1_v1_startup_title_source_handoff_receipt_pc34("tk1", "/nonexistent/TITLE", px.data(), 320, 200, &h),
              1);
    // A path that cannot be opened still counts as given, so it is not treated like the null path
    // above.
    EXPECT_EQ(h.title_file_given, 1);
    EXPECT_EQ(h.title_file_canonical, 0);
    EXPECT_EQ(tk1_v1_startup_title_source_handoff_valid_pc34(&h), 0);
    // Blanks the one pixel of the second title line. The path is null again, so the incomplete
    // picture is what stops the hand-off.
    px[90 * 320] = 0;
    ASSERT_EQ(tk1_v1_startup_title_source_handoff_receipt_pc34("tk1", nullptr, px.data(), 320, 200, &h), 1);
    EXPECT_EQ(h.picture_complete, 0);
    EXPECT_EQ(tk1_v1_startup_title_source_handoff_valid_pc34(&h), 0);
}

TEST(IntroMediaReceipt, SwooshEntranceAndCreditsCommands) {
    const Tk1V1FullGraphicsMediaReceipt r = pc();
    Tk1V1SwooshCommand s{};
    ASSERT_EQ(tk1_v1_startup_swoosh_presentation_command_pc34(&r, 3, &s), 1);
    EXPECT_EQ((std::vector<int32_t>{s.kind, s.action[0], s.action[1], s.action[2], s.action[3]}),
              (std::vector<int32_t>{2, 0, 1, 1, 0x777}));
    ASSERT_EQ(tk1_v1_startup_swoosh_presentation_command_pc34(&r, 4, &s), 1);
    // Two vblanks of 20 ms make the 40 ms, the same length as the swoosh delays in the receipt.
    EXPECT_EQ((std::vector<int64_t>{s.wait, s.wait_vblanks, s.wait_ms}), (std::vector<int64_t>{1, 2, 40}));
    EXPECT_EQ(tk1_v1_startup_swoosh_presentation_command_pc34(&r, 30, &s), 0);
    // Command 3 was answered above, so the refusal comes from the changed vblank time and not from
    // the index.
    Tk1V1FullGraphicsMediaReceipt slow = r;
    slow.swoosh_vblank_ms = 16;
    EXPECT_EQ(tk1_v1_startup_swoosh_presentation_command_pc34(&slow, 3, &s), 0);

    EXPECT_EQ(tk1_v1_startup_entrance_step_delay_ms_pc34(&r, 5, 20, 0), 400u);
    // With 6 as the second argument, a third argument of 0 gives 55 ms, while 2 gives 40 ms, the
    // length of two 20 ms vblanks.
    EXPECT_EQ(tk1_v1_startup_entrance_step_delay_ms_pc34(&r, 6, 0, 1), 55u);
    EXPECT_EQ(tk1_v1_startup_entrance_step_delay_ms_pc34(&r, 6, 2, 1), 40u);
    EXPECT_EQ(tk1_v1_startup_entrance_step_delay_ms_pc34(&r, 1, 0, 0), 20u);
    // Here 0 is a real answer, meaning no wait.
    EXPECT_EQ(tk1_v1_startup_entrance_step_delay_ms_pc34(&r, 2, 0, 0), 0u);

    std::vector<uint8_t> credits(64000, 0);
    // One nonzero pixel, at row 38, column 185, is enough for a credits picture. The all-zero one
    // below is refused.
    credits[12345] = 9;
    Tk1V1CreditsCommand c{};
    ASSERT_EQ(tk1_v1_startup_entrance_credits_presentation_command_pc34(&r, credits.data(), 320, 200, &c), 1);
    EXPECT_EQ(c.wait_vblanks, 1800);
    // 1,800 vblanks of 20 ms each make 36,000 ms.
    EXPECT_EQ(c.wait_ms, 36000u);
    EXPECT_NE(c.screen_fingerprint, 0u);
    // The buffer is unchanged; one row less in the stated height is enough for a refusal.
    EXPECT_EQ(tk1_v1_startup_entrance_credits_presentation_command_pc34(&r, credits.data(), 320, 199, &c), 0);
    const std::vector<uint8_t> black(64000, 0);
    EXPECT_EQ(tk1_v1_startup_entrance_credits_presentation_command_pc34(&r, black.data(), 320, 200, &c), 0);
}
