// The utility disk's party import flow: its steps from a fresh flow through
// an import and its confirmation or refusal, the errors, the menu tokens and
// pointer positions with the receipts the overlay turns them into, and the
// rows of the menu panel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/utilities/rqz_v1_util_flow.h"
#include "support/test_support.h"

namespace {

// make_unique zeroes the struct and init then puts it at the start of the sequence, four steps
// before the menu. Tests that want a flow already in the menu build it from a snapshot instead.
std::unique_ptr<RqzV1UtilFlow> fresh_flow() {
    auto f = std::make_unique<RqzV1UtilFlow>();
    rqz_v1_util_flow_init(f.get());
    return f;
}

// Steps a fresh flow into the action menu.
void to_menu(RqzV1UtilFlow *f) {
    // A failed ASSERT returns from this helper only, not from the test that called it. It also
    // needs the helper to return void.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(rqz_v1_util_flow_step(f), 0);
    ASSERT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_SELECT_ACTION);
}

// The fixture only writes the party file. No flow knows of it until a test passes party_ to
// rqz_v1_util_flow_set_tk1_path, which lets tests choose when, or whether, the import can go on.
class RqzUtilFlow : public ::testing::Test {
protected:
    void SetUp() override {
        party_ = dir_.file(gktest::kRqzTk1PartyFile);
        ASSERT_TRUE(gktest::write_bytes(party_, gktest::rqz_synthetic_tk1_party_file()));
    }
    gktest::TempDir dir_;
    std::string party_;
};

TEST_F(RqzUtilFlow, StepsThroughAnImportAndItsConfirmation) {
    auto f = fresh_flow();
    EXPECT_EQ(f->selected_action, (uint32_t)RQZ_UTIL_ACTION_NONE);
    // The numbers are the states reached after each of the first four steps; the last, 4, is the
    // action menu.
    const uint32_t states[4] = {1, 2, 3, 4};
    for (uint32_t want : states) {
        ASSERT_EQ(rqz_v1_util_flow_step(f.get()), 0);
        EXPECT_EQ(f->state, want) << rqz_v1_util_flow_state_name(want);
    }
    EXPECT_STREQ(rqz_v1_util_flow_state_name(f->state), "SELECT_ACTION");
    ASSERT_EQ(rqz_v1_util_flow_accept_import_action(f.get()), 1);
    // No title A save named yet: the import waits.
    EXPECT_EQ(rqz_v1_util_flow_step(f.get()), 0);
    EXPECT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_IMPORT_CHAMPIONS);
    // Waiting returns 0, just as moving on does, so a caller has to read the state to learn
    // whether a step got anywhere.
    EXPECT_EQ(rqz_v1_util_flow_step(f.get()), 0);
    EXPECT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_IMPORT_CHAMPIONS);
    rqz_v1_util_flow_set_tk1_path(f.get(), party_.c_str());
    ASSERT_EQ(rqz_v1_util_flow_step(f.get()), 0);
    ASSERT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_CONFIRM_IMPORT);
    // The champions read from the file are held as pending, apart from the flow's own party, until
    // the user answers. That is what allows a refusal to leave the party alone.
    EXPECT_EQ(f->pending_champion_count, 3u);
    // -1 stands for no answer yet; rqz_v1_util_flow_confirm_import is given 1 to accept or 0 to
    // refuse. A plain zero could not serve as the start value, since it would read as a refusal.
    EXPECT_EQ(f->import_confirmation, -1);
    EXPECT_STREQ(rqz_v1_util_flow_prompt(f.get()), "IMPORT THESE CHAMPIONS TO REKZAAL?");
    // Unconfirmed, it waits; the party is not handed out yet.
    EXPECT_EQ(rqz_v1_util_flow_step(f.get()), 0);
    EXPECT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_CONFIRM_IMPORT);
    auto party = std::make_unique<RqzV1PartyState>();
    EXPECT_EQ(rqz_v1_util_flow_get_party(f.get(), party.get()), -1);
    rqz_v1_util_flow_confirm_import(f.get(), 1);
    ASSERT_EQ(rqz_v1_util_flow_step(f.get()), 0);
    EXPECT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_NEW_GAME);
    // The flow counts as ready in NEW_GAME, one step before DONE, and the pending count has gone
    // back to 0 by then because the party has been taken over.
    EXPECT_EQ(rqz_v1_util_flow_is_ready(f.get()), 1);
    EXPECT_EQ(f->pending_champion_count, 0u);
    // 1 means finished. Further steps in DONE keep returning 1, so a caller that steps once too
    // often does no harm to the result.
    EXPECT_EQ(rqz_v1_util_flow_step(f.get()), 1);
    EXPECT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_DONE);
    EXPECT_STREQ(rqz_v1_util_flow_prompt(f.get()), "REKZAAL READY");
    EXPECT_EQ(rqz_v1_util_flow_step(f.get()), 1);
    // The return value is the number of champions, 3 for this file, where the same call gave -1
    // before the confirmation.
    ASSERT_EQ(rqz_v1_util_flow_get_party(f.get(), party.get()), 3);
    // Names fill eight bytes with spaces as padding, so the comparison takes exactly eight bytes
    // and does not count on a terminator.
    EXPECT_EQ(std::string(party->champions[1].name, 8), "BIRGIT  ");
    EXPECT_EQ(party->imported, 1);
}

TEST_F(RqzUtilFlow, DeclinedImportKeepsTheParty) {
    auto f = fresh_flow();
    to_menu(f.get());
    // The path is set before the action is chosen, so the import does not have to wait: one step
    // enters it and the next reads the file and asks for confirmation.
    rqz_v1_util_flow_set_tk1_path(f.get(), party_.c_str());
    ASSERT_EQ(rqz_v1_util_flow_accept_import_action(f.get()), 1);
    ASSERT_EQ(rqz_v1_util_flow_step(f.get()), 0);
    ASSERT_EQ(rqz_v1_util_flow_step(f.get()), 0);
    ASSERT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_CONFIRM_IMPORT);
    rqz_v1_util_flow_confirm_import(f.get(), 0);
    ASSERT_EQ(rqz_v1_util_flow_step(f.get()), 0);
    EXPECT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_SELECT_ACTION);
    // The chosen action is cleared on refusal. If it stayed, the next step would walk straight
    // back into the import.
    EXPECT_EQ(f->selected_action, (uint32_t)RQZ_UTIL_ACTION_NONE);
    EXPECT_EQ(f->champion_count, 0u);
    EXPECT_EQ(f->party.champion_count, 0);
    // Still marked pending, with the flow's own count.
    RqzV1UtilTextRow row;
    ASSERT_EQ(rqz_v1_util_flow_import_status_render_row(f.get(), &row), 1);
    EXPECT_STREQ(row.text, "TK1 IMPORT PENDING: 0 CHAMPIONS");
    EXPECT_EQ(row.x, 38);
    EXPECT_EQ(row.y, 80);
    // With nothing chosen, the menu's step ends the flow.
    EXPECT_EQ(rqz_v1_util_flow_step(f.get()), 1);
    EXPECT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_DONE);
}

TEST_F(RqzUtilFlow, ErrorsAndTheirTexts) {
    // Each case prepares a flow that is standing in the menu, then names the error code and text
    // it must end with. The lambdas capture nothing, since they have to convert to plain function
    // pointers, so the folder reaches them as an argument.
    struct Case {
        const char *name;
        void (*prepare)(RqzV1UtilFlow *, const std::string &);
        int code;
        const char *text;
    };
    const Case cases[] = {
        {"new game without champions",
         [](RqzV1UtilFlow *f, const std::string &) { rqz_v1_util_flow_set_action(f, RQZ_UTIL_ACTION_NEW_GAME); },
         RQZ_UTIL_ERR_NO_CHAMPIONS, "No champions imported/loaded"},
        {"a party file that is not one",
         [](RqzV1UtilFlow *f, const std::string &dir) {
             const std::string bad = dir + "/BAD.DAT";
             // This file exists but does not hold a party, and it must give the same code and text
             // as the missing file in the next case.
             gktest::write_file(bad, std::string(139, 'x'));
             rqz_v1_util_flow_set_tk1_path(f, bad.c_str());
             rqz_v1_util_flow_accept_import_action(f);
         },
         RQZ_UTIL_ERR_IMPORT, "Import failed \xE2\x80\x94 invalid TK1 save"},
        {"a missing party file",
         [](RqzV1UtilFlow *f, const std::string &dir) {
             rqz_v1_util_flow_set_tk1_path(f, (dir + "/NONE.DAT").c_str());
             rqz_v1_util_flow_accept_import_action(f);
         },
         RQZ_UTIL_ERR_IMPORT, "Import failed \xE2\x80\x94 invalid TK1 save"},
        {"loading a named title B game",
         [](RqzV1UtilFlow *f, const std::string &dir) {
             // No such file is written, yet the expected code is the corpus one and not a
             // missing-file or import error.
             rqz_v1_util_flow_set_rqz_path(f, (dir + "/RQZGAME.DAT").c_str());
             rqz_v1_util_flow_set_action(f, RQZ_UTIL_ACTION_LOAD);
         },
         RQZ_UTIL_ERR_CORPUS, "Original RQZ save corpus required"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto f = fresh_flow();
        to_menu(f.get());
        c.prepare(f.get(), dir_.path());
        // A new game fails from the menu, while an import needs one step to enter its state and
        // another to read the file. The loop stops at the error, and the limit of three keeps a
        // flow that never fails from hanging the test.
        for (int i = 0; i < 3 && f->state != RQZ_UTIL_STATE_ERROR; ++i) rqz_v1_util_flow_step(f.get());
        ASSERT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_ERROR);
        EXPECT_EQ(f->error_code, c.code);
        EXPECT_STREQ(rqz_v1_util_flow_last_error(f.get()), c.text);
        EXPECT_STREQ(rqz_v1_util_flow_prompt(f.get()), c.text);
        // The error state holds: stepping reports -1 and does not leave it, so the user can read
        // the text until a retry.
        EXPECT_EQ(rqz_v1_util_flow_step(f.get()), -1);
        EXPECT_EQ(f->party.champion_count, 0) << "a failed import leaves the party";
        // A retry clears the code and returns to the menu. It works only from the error state,
        // which is why the second call below gives -1.
        EXPECT_EQ(rqz_v1_util_flow_retry_error(f.get()), 0);
        EXPECT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_SELECT_ACTION);
        EXPECT_EQ(f->error_code, 0);
        EXPECT_EQ(rqz_v1_util_flow_retry_error(f.get()), -1);
    }
    // Loading without a named game waits; an unknown state is an error.
    auto f = fresh_flow();
    to_menu(f.get());
    rqz_v1_util_flow_set_action(f.get(), RQZ_UTIL_ACTION_LOAD);
    EXPECT_EQ(rqz_v1_util_flow_step(f.get()), 0);
    EXPECT_EQ(rqz_v1_util_flow_step(f.get()), 0);
    EXPECT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_LOAD_GAME);
    // Cancelling leaves the waiting load with 0. In the menu there is nothing to cancel, and the
    // same call gives -1.
    EXPECT_EQ(rqz_v1_util_flow_cancel_to_menu(f.get()), 0);
    EXPECT_EQ(f->state, (uint32_t)RQZ_UTIL_STATE_SELECT_ACTION);
    EXPECT_EQ(rqz_v1_util_flow_cancel_to_menu(f.get()), -1);
    f->state = 11;
    EXPECT_EQ(rqz_v1_util_flow_step(f.get()), -1);
    EXPECT_EQ(f->error_code, RQZ_UTIL_ERR_PARTY);
    EXPECT_STREQ(rqz_v1_util_flow_last_error(f.get()), "Invalid party state");
    EXPECT_STREQ(rqz_v1_util_flow_state_name(11), "UNKNOWN");
    // Written straight into the field to reach the fallback text, as no case above produces this
    // code.
    f->error_code = -42;
    EXPECT_STREQ(rqz_v1_util_flow_last_error(f.get()), "Unknown error");
    EXPECT_STREQ(rqz_v1_util_flow_last_error(nullptr), "NULL context");
    EXPECT_EQ(rqz_v1_util_flow_step(nullptr), -1);
    EXPECT_STREQ(rqz_v1_util_flow_prompt(nullptr), "");
    // A path longer than the flow keeps is cut, never overrun.
    rqz_v1_util_flow_set_tk1_path(f.get(), std::string(400, 'p').c_str());
    // 400 characters go in and 255 stay, which leaves room for the terminator in 256 bytes.
    EXPECT_EQ(std::strlen(f->tk1_save_path), 255u);
}

TEST(RqzUtilFlowInput, TokensAndTheirReceipts) {
    struct Case {
        // The first three are the input. The next four are what handling the token must report and
        // leave in the flow, and the receipt is what applying the same token to the same start
        // must give.
        uint32_t token, cursor, flag;
        int handled;
        uint32_t kind, new_cursor, action;
        RqzV1UtilApplyReceipt receipt;  // kind, handled, cursor, valid, party ready, command, title, message
    };
    // The cursor wraps both ways: token 1 at row 0 goes to 3, token 2 at row 3 goes to 0. Tokens 9
    // and 11 choose the row under the cursor, so row 1 gives command 202 and row 2 gives 200. An
    // action of 4 means that no row was chosen.
    const Case cases[] = {
        {1, 0, 0, 1, RQZ_UTIL_RESULT_CURSOR, 3, 3, {1, 1, 3, 1, 0, 0, nullptr, nullptr}},
        {2, 3, 0, 1, RQZ_UTIL_RESULT_CURSOR, 0, 0, {1, 1, 0, 1, 0, 0, nullptr, nullptr}},
        {9, 0, 0, 1, RQZ_UTIL_RESULT_ACTION, 0, 0, {1, 1, 0, 1, 0, 0, "BOOT", "RQZ IMPORT READY"}},
        {9, 1, 0, 1, RQZ_UTIL_RESULT_ACTION, 1, 1, {2, 1, 1, 1, 0, 202, nullptr, nullptr}},
        {11, 2, 1, 1, RQZ_UTIL_RESULT_ACTION, 2, 2, {2, 1, 2, 1, 0, 200, nullptr, nullptr}},
        {9, 3, 0, 1, RQZ_UTIL_RESULT_ACTION, 3, 3, {1, 1, 3, 1, 1, 0, "BOOT", "RQZ PARTY READY"}},
        {10, 2, 1, 1, RQZ_UTIL_RESULT_IMPORT_READY, 2, 4, {1, 1, 2, 1, 0, 0, "BOOT", "RQZ IMPORT READY"}},
        {10, 2, 0, 0, RQZ_UTIL_RESULT_NONE, 2, 4, {}},  // back without the flag
        {5, 1, 0, 0, RQZ_UTIL_RESULT_NONE, 1, 4, {}},   // a token the utility ignores
        {12, 1, 0, 0, RQZ_UTIL_RESULT_NONE, 1, 4, {}},  // outside the table
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("token " + std::to_string(c.token) + " cursor " + std::to_string(c.cursor));
        RqzV1UtilFlowSnapshot snap{};
        // Cursor 3 is stored as 11, and 11 modulo 4 is 3 again, so adding 8 must make no
        // difference.
        snap.cursor_code = c.cursor + 8;  // taken modulo 4
        auto f = std::make_unique<RqzV1UtilFlow>();
        ASSERT_EQ(rqz_v1_util_flow_build_from_runtime_snapshot(&snap, f.get()), 1);
        EXPECT_EQ(f->action_cursor, c.cursor);
        RqzV1UtilInputResult r;
        EXPECT_EQ(rqz_v1_util_flow_handle_glimmerak_input_if_active(f.get(), c.token, 1, 0, 0, c.flag, &r),
                  c.handled);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(f->action_cursor, c.new_cursor);
        EXPECT_EQ(r.action, c.action);
        RqzV1UtilApplyReceipt a;
        // Handling the token may have moved the cursor. The flow is rebuilt so that the apply call
        // starts from the same row and the two results can be compared.
        ASSERT_EQ(rqz_v1_util_flow_build_from_runtime_snapshot(&snap, f.get()), 1);
        EXPECT_EQ(rqz_v1_util_flow_apply_glimmerak_input_if_active(f.get(), c.token, 1, 0, 0, c.flag, &a), c.handled);
        EXPECT_EQ(a.kind, c.receipt.kind);
        EXPECT_EQ(a.handled, c.receipt.handled);
        EXPECT_EQ(a.cursor, c.receipt.cursor);
        EXPECT_EQ(a.valid, c.receipt.valid);
        EXPECT_EQ(a.party_ready, c.receipt.party_ready);
        EXPECT_EQ(a.command, c.receipt.command);
        // EXPECT_STREQ treats a null pointer and an empty string as different. Both sides are
        // mapped to an empty string, so a receipt may carry either for no text.
        EXPECT_STREQ(a.title ? a.title : "", c.receipt.title ? c.receipt.title : "");
        EXPECT_STREQ(a.message ? a.message : "", c.receipt.message ? c.receipt.message : "");
    }
    // Inactive or blocked overlays take nothing.
    auto f = std::make_unique<RqzV1UtilFlow>();
    // Without a snapshot the flow still comes up usable, with the cursor on row 0; the check below
    // relies on that to show that nothing moved it.
    rqz_v1_util_flow_build_from_runtime_snapshot(nullptr, f.get());
    RqzV1UtilInputResult r;
    // The three calls differ in the arguments after the token: the first must be set and the next
    // two clear. Each call breaks one of these, and a token that would move the cursor down is
    // ignored.
    EXPECT_EQ(rqz_v1_util_flow_handle_glimmerak_input_if_active(f.get(), 2, 0, 0, 0, 0, &r), 0);
    EXPECT_EQ(rqz_v1_util_flow_handle_glimmerak_input_if_active(f.get(), 2, 1, 1, 0, 0, &r), 0);
    EXPECT_EQ(rqz_v1_util_flow_handle_glimmerak_input_if_active(f.get(), 2, 1, 0, 1, 0, &r), 0);
    EXPECT_EQ(f->action_cursor, 0u);
    EXPECT_EQ(rqz_v1_util_flow_overlay_accepts_input(1, 0, 0), 1);
    EXPECT_EQ(rqz_v1_util_flow_overlay_accepts_input(1, 0, 1), 0);
    // Outside the menu states the flow takes no input.
    f->state = RQZ_UTIL_STATE_CONFIRM_IMPORT;
    EXPECT_EQ(rqz_v1_util_flow_handle_input(f.get(), RQZ_UTIL_INPUT_DOWN, 0, &r), 0);
    EXPECT_EQ(rqz_v1_util_flow_move_action_cursor(f.get(), 1), -1);
}

TEST(RqzUtilFlowInput, PointerOnThePanel) {
    struct Case {
        int x, y, preview;
        int handled;
        uint32_t kind, action;
    };
    // Rows span x 38 to 281 and start at y 104, each 12 high: y 139 is 35 below the start, and 35
    // / 12 gives row 2. The panel starts at y 80 and ends at 151, or at 193 with the preview, so y
    // 160 is inside only when the preview is shown.
    const Case cases[] = {
        {38, 104, 0, 1, RQZ_UTIL_RESULT_ACTION, 0},  {281, 151, 0, 1, RQZ_UTIL_RESULT_ACTION, 3},
        {100, 116, 0, 1, RQZ_UTIL_RESULT_ACTION, 1}, {100, 139, 1, 1, RQZ_UTIL_RESULT_ACTION, 2},
        {282, 104, 0, 0, RQZ_UTIL_RESULT_NONE, 4},   {37, 104, 0, 0, RQZ_UTIL_RESULT_NONE, 4},
        {100, 160, 1, 1, RQZ_UTIL_RESULT_PANEL, 4},  {100, 160, 0, 0, RQZ_UTIL_RESULT_NONE, 4},
        {100, 80, 0, 1, RQZ_UTIL_RESULT_PANEL, 4},   {100, 79, 1, 0, RQZ_UTIL_RESULT_NONE, 4},
        {100, 193, 1, 1, RQZ_UTIL_RESULT_PANEL, 4},  {100, 194, 1, 0, RQZ_UTIL_RESULT_NONE, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " preview " + std::to_string(c.preview));
        auto f = std::make_unique<RqzV1UtilFlow>();
        rqz_v1_util_flow_build_from_runtime_snapshot(nullptr, f.get());
        // Any point off the rows gives 4, including points that are inside the panel.
        EXPECT_EQ(rqz_v1_util_flow_action_at_point(f.get(), c.x, c.y),
                  c.kind == RQZ_UTIL_RESULT_ACTION ? c.action : 4u);
        RqzV1UtilInputResult r;
        EXPECT_EQ(rqz_v1_util_flow_handle_point(f.get(), c.x, c.y, c.preview, &r), c.handled);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.action, c.action);
        // The panel test must agree with the handler: whatever the handler takes lies inside the
        // panel, and whatever it leaves lies outside.
        EXPECT_EQ(rqz_v1_util_flow_panel_contains_point(1, c.preview, c.x, c.y),
                  c.handled && c.kind != RQZ_UTIL_RESULT_NONE ? 1 : 0);
        // A click on a row also moves the cursor there, so a later accept by token would act on
        // the clicked row.
        if (c.kind == RQZ_UTIL_RESULT_ACTION) {
            EXPECT_EQ(f->action_cursor, c.action);
        }
    }
    // A click on the load row hands the start-up its command, through the
    // runtime's facts; a point on no row is handled as a message.
    RqzV1UtilApplyReceipt a;
    RqzV1UtilStateReceipt s;
    // No runtime is passed and the click still works. y 118 is 14 below the first row, and 14 / 12
    // gives row 1, whose command is 202.
    EXPECT_EQ(rqz_v1_util_flow_apply_point_with_state_from_runtime_profile_facts(0, 0, nullptr, 50, 118, 1, 0, 0, 0,
                                                                                 &a, &s),
              1);
    EXPECT_EQ(a.kind, 2u);
    EXPECT_EQ(a.command, 202u);
    EXPECT_EQ(s.accepted, 1u);
    EXPECT_EQ(s.cursor, 1u);
    // y 90 is inside the panel but above the rows at 104, so the click is taken and no row is
    // chosen.
    EXPECT_EQ(rqz_v1_util_flow_apply_point_from_runtime_profile_facts(0, 0, nullptr, 50, 90, 1, 0, 0, 0, &a), 1);
    EXPECT_EQ(a.kind, 1u);
    // The same point as the first click, with the second of the four flags set: it is no longer
    // taken, and the receipt must be reset from the message just stored in it.
    EXPECT_EQ(rqz_v1_util_flow_apply_point_from_runtime_profile_facts(0, 0, nullptr, 50, 118, 1, 1, 0, 0, &a), 0);
    EXPECT_EQ(a.handled, 0u);
}

TEST(RqzUtilFlowPlans, ActionPlansAndTheirReceipts) {
    struct Case {
        uint32_t action;
        // Plan kinds and receipt kinds are numbered the other way round: a command is plan kind 1
        // but receipt kind 2, and a message is plan kind 2 but receipt kind 1. Copying one into
        // the other would swap them.
        uint32_t plan_kind, command, party_ready;
        const char *message;
        uint32_t receipt_kind, valid;
    };
    // Actions 1 and 2 carry commands and 0 and 3 carry messages. 4 and the out-of-range 9 give an
    // empty plan, and from it a receipt that is not valid.
    const Case cases[] = {
        {0, 2, 0, 0, "RQZ IMPORT READY", 1, 1}, {1, 1, 202, 0, nullptr, 2, 1},
        {2, 1, 200, 0, nullptr, 2, 1},          {3, 2, 0, 1, "RQZ PARTY READY", 1, 1},
        {4, 0, 0, 0, nullptr, 0, 0},            {9, 0, 0, 0, nullptr, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        RqzV1UtilActionPlan p;
        rqz_v1_util_flow_plan_for_action(c.action, &p);
        EXPECT_EQ(p.kind, c.plan_kind);
        EXPECT_EQ(p.command, c.command);
        EXPECT_EQ(p.party_ready, c.party_ready);
        EXPECT_STREQ(p.message ? p.message : "", c.message ? c.message : "");
        RqzV1UtilApplyReceipt a;
        rqz_v1_util_flow_apply_receipt_from_action_plan(&p, &a);
        EXPECT_EQ(a.kind, c.receipt_kind);
        EXPECT_EQ(a.valid, c.valid);
        EXPECT_EQ(a.command, c.command);
        // The direct lookup must agree with the plan, so it gives 0 for the message actions as
        // well as for the unknown one.
        EXPECT_EQ(rqz_v1_util_flow_entrance_command_for_action(c.action), c.command);
    }
    // A message plan without texts gets the defaults.
    RqzV1UtilActionPlan p;
    rqz_v1_util_flow_action_plan_init(&p);
    // A new plan starts at 4, the value for no action, because 0 would already mean the import
    // row.
    EXPECT_EQ(p.action, 4u);
    p.kind = 2;
    RqzV1UtilApplyReceipt a;
    rqz_v1_util_flow_apply_receipt_from_action_plan(&p, &a);
    EXPECT_STREQ(a.title, "BOOT");
    EXPECT_STREQ(a.message, "RQZ UTILITY");
    // 4 has a label although the menu draws only rows 0 to 3; from 5 on the label is empty, not
    // null.
    EXPECT_STREQ(rqz_v1_util_flow_action_label(4), "EXIT");
    EXPECT_STREQ(rqz_v1_util_flow_action_label(5), "");
}

TEST_F(RqzUtilFlow, RenderRowsAndPlan) {
    auto party = std::make_unique<RqzV1PartyState>();
    // The defaults come first because the lines below fill in only some fields. Champion 1 never
    // gets a name, which is how its row comes to read EMPTY.
    rqz_v1_character_init_default(party.get());
    party->champion_count = 2;
    party->imported = 1;
    // Eight bytes are copied without a terminator. The preview must drop the padding, so the row
    // reads ALEX followed by its health.
    std::memcpy(party->champions[0].name, "ALEX    ", 8);
    party->champions[0].health = 50;
    party->champions[0].max_health = 60;
    party->champions[1].health = 7;
    party->champions[1].max_health = 9;
    RqzV1UtilFlowSnapshot snap{};
    snap.cursor_code = 2;
    // The snapshot has its own count and has_party flag beside the party, so a test has to set
    // them to match the party it copies in.
    snap.champion_count = 2;
    snap.has_party = 1;
    snap.party = *party;
    auto f = std::make_unique<RqzV1UtilFlow>();
    ASSERT_EQ(rqz_v1_util_flow_build_from_runtime_snapshot(&snap, f.get()), 1);

    RqzV1UtilMenuRow rows[4];
    ASSERT_EQ(rqz_v1_util_flow_menu_render_rows(f.get(), rows, 4), 4);
    const char *const texts[4] = {"  IMPORT CHAMPIONS FROM TARKANETH SAVE", "  LOAD SAVED GAME", "> START NEW GAME",
                                  "  VIEW CHAMPION DETAILS"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(rows[i].text, texts[i]);
        EXPECT_EQ(rows[i].hit.x, 38);
        // Rows follow each other every 12 pixels: row 2 is hit from 104 + 24 = 128, and its text
        // sits two pixels lower at 130.
        EXPECT_EQ(rows[i].hit.y, 104 + 12 * i);
        EXPECT_EQ(rows[i].highlight.x, 36);
        EXPECT_EQ(rows[i].text_y, 106 + 12 * i);
        EXPECT_EQ(rows[i].selected, i == 2 ? 1u : 0u);
    }
    // The last argument is the room in the array. The result is the number of rows written, so a
    // short array gets 2 and not 4.
    EXPECT_EQ(rqz_v1_util_flow_menu_render_rows(f.get(), rows, 2), 2);

    RqzV1UtilTextRow preview[4];
    ASSERT_EQ(rqz_v1_util_flow_preview_render_rows(f.get(), preview, 4), 2);
    EXPECT_STREQ(preview[0].text, "1 ALEX  HP 50/60");
    EXPECT_STREQ(preview[1].text, "2 EMPTY  HP 7/9");
    EXPECT_EQ(preview[1].x, 48);
    EXPECT_EQ(preview[1].y, 164);

    auto plan = std::make_unique<RqzV1UtilRenderPlan>();
    // An empty prompt leaves its row out, and the 1 asks for the preview, which makes the panel
    // 114 high and not 72.
    ASSERT_EQ(rqz_v1_util_flow_render_plan(f.get(), "", 1, plan.get()), 1);
    EXPECT_EQ(plan->panel.panel.h, 114);
    EXPECT_STREQ(plan->status.text, "TK1 IMPORT READY: 2 CHAMPIONS");
    EXPECT_EQ(plan->prompt_present, 0u);
    EXPECT_EQ(plan->menu_count, 4u);
    EXPECT_EQ(plan->preview_count, 2u);
    // The other way round: a prompt is given and the preview is off. The prompt sits at y 92,
    // between the status row at 80 and the menu at 104, and the preview count drops to 0 though
    // the party still has two champions.
    ASSERT_EQ(rqz_v1_util_flow_render_plan(f.get(), "PICK ONE", 0, plan.get()), 1);
    EXPECT_EQ(plan->panel.panel.h, 72);
    EXPECT_EQ(plan->prompt_present, 1u);
    EXPECT_STREQ(plan->prompt.text, "PICK ONE");
    EXPECT_EQ(plan->prompt.y, 92);
    EXPECT_EQ(plan->preview_shown, 0u);
    EXPECT_EQ(plan->preview_count, 0u);

    // A pending import of one champion is what the status and preview show.
    auto g = fresh_flow();
    to_menu(g.get());
    // The path, the action and two steps bring the flow to the confirmation, where the party is
    // pending but not yet its own.
    rqz_v1_util_flow_set_tk1_path(g.get(), party_.c_str());
    rqz_v1_util_flow_accept_import_action(g.get());
    rqz_v1_util_flow_step(g.get());
    rqz_v1_util_flow_step(g.get());
    ASSERT_EQ(g->state, (uint32_t)RQZ_UTIL_STATE_CONFIRM_IMPORT);
    RqzV1UtilTextRow status;
    ASSERT_EQ(rqz_v1_util_flow_import_status_render_row(g.get(), &status), 1);
    EXPECT_STREQ(status.text, "TK1 IMPORT PENDING: 3 CHAMPIONS");
    // The rows come from the pending party here, as the flow's own is still empty; this lets the
    // user see whom they are about to accept.
    ASSERT_EQ(rqz_v1_util_flow_preview_render_rows(g.get(), preview, 4), 3);
    EXPECT_STREQ(preview[0].text, "1 ARNE  HP 60/70");
    // Set by hand to reach the singular wording, since the file holds three champions.
    g->pending_champion_count = 1;
    rqz_v1_util_flow_import_status_render_row(g.get(), &status);
    EXPECT_STREQ(status.text, "TK1 IMPORT PENDING: 1 CHAMPION");

    // The runtime's installed party is what a rebuilt flow shows.
    std::unique_ptr<RqzV1Runtime> rt(new RqzV1Runtime());
    rqz_v1_runtime_init(rt.get(), "");
    // Neither a snapshot nor a flow is passed to the plan call below, so the two champions it
    // shows can only come from this runtime.
    ASSERT_EQ(rqz_v1_runtime_set_party_state(rt.get(), party.get()), 0);
    ASSERT_EQ(rqz_v1_util_flow_render_plan_from_runtime_profile_facts(1, 0, rt.get(), "", 1, plan.get()), 1);
    EXPECT_STREQ(plan->status.text, "TK1 IMPORT READY: 2 CHAMPIONS");
    EXPECT_STREQ(plan->menu[1].text, "> LOAD SAVED GAME");
    EXPECT_STREQ(plan->preview[0].text, "1 ALEX  HP 50/60");
    // The runtime is cleaned up by hand, because its unique_ptr only deletes the object and knows
    // nothing of the C cleanup call.
    rqz_v1_runtime_cleanup(rt.get());
    EXPECT_EQ(rqz_v1_util_flow_render_plan(nullptr, "", 0, plan.get()), 0);
}

}  // namespace
