// Title D's start-up receipts: each action's host, state and action
// receipts, the return after a dungeon, the labels, and a walk of host keys
// from the title to the forcefield with the state kept as the game view
// keeps it.
#include "veskar/startup/veskar_v1_startup_receipts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_dungeons.h"
#include "support/veskar_disc_words.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/party/veskar_v1_champions.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/startup/veskar_v1_runtime_entry.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace vk = gktest::veskar;

namespace {

// Holds what one start-up needs: a world, a profile, the facts handed to the code under test and
// the mirrors picked so far. Control runs in a loop: act sends an action together with the facts,
// the call fills the receipt, and keep copies the receipt's state back into the facts, so the next
// action starts from there. The facts hold plain pointers to the world, the profile and the
// selection array, so a Session has to stay where it was built while they are in use.
struct Session {
    std::unique_ptr<VeskarV1World> world = std::make_unique<VeskarV1World>();
    VeskarV1ChapterProfile profile{};
    VeskarV1StartupFacts facts{};
    // Mirrors are numbered from 0, so a place with no mirror needs -1: a 0 there would read as
    // mirror 0.
    int32_t selection[3] = {-1, -1, -1};
    Session() {
        veskar_v1_world_init(world.get());
        VeskarV1Progression &p = world->progression;
        p.current_dungeon = 1;
        // Dungeon numbers count from 1 but this array from 0, so index 0 is dungeon 1. After these
        // two lines stage 1 is open and the rest are locked, which the tests of a refused stage
        // rely on.
        for (uint32_t &s : p.dungeon_states) s = VESKAR_DUNGEON_LOCKED;
        p.dungeon_states[0] = VESKAR_DUNGEON_AVAILABLE;
        // The init call has to come before the assignments below, since it sets up the whole
        // record and could undo them.
        veskar_v1_startup_session_facts_init(&facts);
        facts.stage = 1;
        facts.world = world.get();
        facts.profile = &profile;
        // The facts point at the array itself, so a write to selection shows in the facts at once.
        // The length is a separate number and has to be set along with it.
        facts.selection = selection;
    }
    // What the game view keeps of an applied state receipt.
    void keep(const VeskarV1StartupActionReceipt &r) {
        // A receipt without a state changes nothing here. With a state, the three groups below are
        // tested one by one, because a receipt may carry one and not the others.
        if (!r.state_present) return;
        const VeskarV1StartupStateReceipt &s = r.state;
        // A cursor move comes with valid at 0. Without this test it would overwrite the phase, the
        // stage and the party with fields the receipt does not vouch for.
        if (s.valid) {
            facts.phase = s.phase;
            facts.stage = s.stage;
            facts.resurrected_mask = s.mirror_mask;
            facts.resurrected_count = s.mirror_count;
            // All three places are copied, not just the filled ones, so that a release also
            // replaces the old numbers: {4, 2, 6} without mirror 2 has 6 in the second place.
            for (int k = 0; k < 3; ++k) selection[k] = s.mirrors[k];
            facts.selection_length = s.mirror_count;
        }
        // The cursor has a flag of its own because 0 is a real position and can't stand for "not
        // given".
        if (s.soul_cursor_present) facts.soul_cursor = s.soul_cursor;
        if (s.continue_present) facts.continue_selected = s.continue_selected;
    }
    // The receipt stays where it was filled: its message may point at its
    // own detail text, as the game view's receipt does.
    VeskarV1StartupActionReceipt receipt{};
    // Runs one action and expects the answer 1 even when the action is refused: the refusal is in
    // receipt.result, such as -3 for a locked stage. The reference returned is to the session's
    // one receipt, so the next act overwrites what it shows.
    const VeskarV1StartupActionReceipt &act(uint32_t kind, int mirror = -1, int stage = 1) {
        VeskarV1StartupAction a;
        veskar_v1_startup_action_init(&a);
        a.kind = kind;
        a.mirror = mirror;
        a.stage = stage;
        EXPECT_EQ(
            veskar_v1_startup_execute_action_from_session_with_host_receipt(&a, &facts, &receipt),
            1);
        // Kept before the return, so two acts in a row behave like two keys in the game: the
        // second sees the phase and party left by the first.
        keep(receipt);
        return receipt;
    }
};

// True when a state is there but none of its four groups is filled, which is how a refused action
// reports. runtime_present is tested too, although keep does not apply that group.
bool no_group(const VeskarV1StartupStateReceipt &s) {
    return !s.valid && !s.soul_cursor_present && !s.continue_present && !s.runtime_present;
}

TEST(VeskarStartupReceipts, FlowActions) {
    Session s;
    // Bound once to the session's receipt, r shows the newest result after each act below without
    // being assigned again.
    const VeskarV1StartupActionReceipt &r = s.receipt;
    s.act(VESKAR_ACTION_SHOW_STAGE_SELECT);
    // Stage 2 is still locked here. The refusal carries a state with no group filled, so keep
    // leaves the phase alone and the choice of stage 1 below still starts from the stage select.
    s.act(VESKAR_ACTION_CHOOSE_STAGE, -1, 2);
    EXPECT_EQ(r.result, -3);
    EXPECT_STREQ(r.host.message, "stage-locked");
    EXPECT_EQ(r.state_present, 1);
    EXPECT_TRUE(no_group(r.state));

    s.act(VESKAR_ACTION_CHOOSE_STAGE, -1, 1);
    ASSERT_EQ(r.result, 0);
    EXPECT_STREQ(r.host.message, "SOUL ROOM");
    EXPECT_EQ(r.state.phase, VESKAR_STARTUP_SOUL_ROOM);
    // The mirrors are taken out of number order on purpose: the check of mirrors[2] below then
    // shows that the list keeps the order of picking, 4, 2, 6, and is not sorted.
    for (int m : {4, 2, 6}) {
        s.act(VESKAR_ACTION_TOGGLE_MIRROR, m);
        EXPECT_STREQ(r.host.message, "HERO RESURRECTED");
    }
    EXPECT_EQ(r.state.phase, VESKAR_STARTUP_READY);
    EXPECT_EQ(r.state.mirrors[2], 6);
    // Three places are taken, so a fourth mirror is refused with -6. The receipt still has a host
    // line to show, but no state group that could change the party.
    s.act(VESKAR_ACTION_TOGGLE_MIRROR, 1);
    EXPECT_EQ(r.result, -6);
    EXPECT_EQ(r.host.status, 1);
    EXPECT_STREQ(r.host.label, "STARTUP");
    EXPECT_STREQ(r.host.message, "party-full");
    EXPECT_EQ(r.state_present, 1);
    EXPECT_TRUE(no_group(r.state));
    // The same action on a mirror already taken releases it. The later one moves up to close the
    // gap, {4, 2, 6} to {4, 6}, so index 1 now holds 6.
    s.act(VESKAR_ACTION_TOGGLE_MIRROR, 2);
    EXPECT_STREQ(r.host.message, "HERO RELEASED");
    EXPECT_EQ(r.state.mirrors[1], 6);

    // Built by hand because act has no argument for the soul cursor. The receipt is a local one
    // and is not given to keep, so the session's facts stay as they were.
    VeskarV1StartupAction a;
    veskar_v1_startup_action_init(&a);
    a.kind = VESKAR_ACTION_MOVE_SOUL_CURSOR;
    a.soul_cursor = 5;
    auto cursor = VeskarV1StartupActionReceipt{};
    ASSERT_EQ(
        veskar_v1_startup_execute_action_from_session_with_host_receipt(&a, &s.facts, &cursor), 1);
    EXPECT_EQ(cursor.state_present, 1);
    EXPECT_EQ(cursor.state.valid, 0u);
    EXPECT_EQ(cursor.state.soul_cursor_present, 1u);
    EXPECT_EQ(cursor.state.soul_cursor, 5);
}

TEST(VeskarStartupReceipts, ContinueForcefieldAndLauncher) {
    Session s;
    const VeskarV1StartupActionReceipt &r = s.receipt;
    // The host status tells kinds of outcome apart: 2 here for the way back to the launcher, 0
    // below for no action, and 1 in FlowActions for a refused mirror.
    s.act(VESKAR_ACTION_RETURN_TO_LAUNCHER);
    EXPECT_EQ(r.host.status, 2);
    EXPECT_STREQ(r.host.label, "RETURN");
    EXPECT_STREQ(r.host.message, "BACK TO LAUNCHER");
    EXPECT_EQ(s.act(VESKAR_ACTION_NONE).host.status, 0);
    // The session's facts name no save, so there is nothing to continue from and the action fails
    // with -10.
    s.act(VESKAR_ACTION_CONTINUE_SAVE);
    EXPECT_EQ(r.result, -10);
    EXPECT_STREQ(r.host.message, "CONTINUE FAILED");

    // A forcefield whose rebuild fails: four mirrors in the kept state.
    s.facts.phase = VESKAR_STARTUP_READY;
    // 0x0F has bits 0 to 3 set, which is four mirrors, while the count says 3. The rebuild takes
    // its mirrors from the mask and finds the party full at the fourth, hence the party-full at
    // the end of the detail text.
    s.facts.resurrected_mask = 0x0F;
    s.facts.resurrected_count = 3;
    s.act(VESKAR_ACTION_ENTER_FORCEFIELD);
    EXPECT_EQ(r.result, -10);
    EXPECT_STREQ(r.detail, "startup-flow rebuild failed: party-full");
    EXPECT_STREQ(r.host.message, r.detail);

    // With no profile the result is -1 and not -10, and the host gets the general message in place
    // of the rebuild's detail.
    s.facts.profile = nullptr;
    s.act(VESKAR_ACTION_ENTER_FORCEFIELD);
    EXPECT_EQ(r.result, -1);
    EXPECT_STREQ(r.host.message, "FORCEFIELD FAILED");
}

TEST(VeskarStartupReceipts, AfterACompletedDungeon) {
    Session s;
    s.world->progression.dungeon_states[0] = VESKAR_DUNGEON_COMPLETE;
    // This flag decides between the two halves of the test: with 1 the return succeeds, and with 0
    // further down it is blocked although dungeon 1 is still complete.
    s.world->exit_open = 1;
    // The tick here is wider than 32 bits, while the receipt's is checked as 32: 0x1234567890
    // loses its upper 0x12 and leaves 0x34567890.
    s.world->tick_count = 0x1234567890ull;
    s.world->party.champion_count = 3;
    auto r = VeskarV1StartupActionReceipt{};
    ASSERT_EQ(veskar_v1_startup_return_to_stage_select_after_exit_host_receipt(s.world.get(), &r),
              1);
    EXPECT_STREQ(r.host.message, "DUNGEON COMPLETE");
    EXPECT_STREQ(r.host.inspect_text, "stage-select");
    EXPECT_STREQ(r.host.log_text, "VK DUNGEON EXIT");
    EXPECT_EQ(r.state_present, 1);
    EXPECT_EQ(r.state.phase, VESKAR_STARTUP_STAGE_SELECT);
    // Present with active at 0 is a statement that the dungeon has stopped running. With present
    // at 0 the receipt would say nothing about it.
    EXPECT_EQ(r.state.runtime_present, 1u);
    EXPECT_EQ(r.state.runtime_active, 0);
    EXPECT_EQ(r.state.tick, 0x34567890u);
    // rfind with position 0 matches at the very start or not at all, so this asks whether the
    // detail begins with the text. The stage number after it is left open.
    EXPECT_EQ(std::string(r.detail).rfind("dungeon complete; next stage=", 0), 0u) << r.detail;

    s.world->exit_open = 0;
    EXPECT_EQ(veskar_v1_startup_return_to_stage_select_after_exit_host_receipt(s.world.get(), &r),
              0);
    EXPECT_STREQ(r.host.label, "MOVE");
    EXPECT_STREQ(r.host.message, "EXIT BLOCKED");
}

TEST(VeskarStartupReceipts, LabelsAndTheInitialTitle) {
    char label[32], presentation[32];
    int32_t f[5];
    ASSERT_EQ(
        veskar_v1_startup_presentation_receipt(2, label, sizeof label, &f[0], presentation,
                                               sizeof presentation, &f[1], &f[2], &f[3], &f[4]),
        1);
    EXPECT_STREQ(label, "veskar-startup-2");
    EXPECT_STREQ(presentation, "veskar-startup");
    // The five numbers are in the order their addresses were passed: f[0] goes in after the
    // label's size, and f[1] to f[4] follow the presentation's.
    EXPECT_EQ(std::vector<int32_t>(f, f + 5), (std::vector<int32_t>{1, 1, 0, 0, 1}));
    veskar_v1_startup_presentation_receipt(4, label, sizeof label, &f[0], presentation,
                                           sizeof presentation, &f[1], &f[2], &f[3], &f[4]);
    EXPECT_STREQ(label, "veskar-runtime");
    EXPECT_EQ(f[0], 0);
    // A label with room for 0 bytes and no place for the second result gets the answer 0.
    EXPECT_EQ(veskar_v1_startup_receipt_phase(0, label, 0, nullptr), 0);

    Session s;
    // The title's stage comes from the progression and not from what is open: stage 3 is locked in
    // this session and is still reported.
    s.world->progression.current_dungeon = 3;
    // A negative place checks that the sign survives the copy into the receipt.
    s.world->party.x = -2;
    VeskarV1StartupFlow flow;
    VeskarV1StartupStateReceipt state;
    ASSERT_EQ(veskar_v1_startup_initial_title_state_receipt(s.world.get(), &flow, &state), 1);
    EXPECT_EQ(state.phase, VESKAR_STARTUP_TITLE);
    EXPECT_EQ(state.stage, 3);
    EXPECT_EQ(state.party_x, -2);
    EXPECT_EQ(veskar_v1_startup_state_receipt_has_complete_track02_bitmap_routes(&state), 0);
    state.media_present = 1;
    // 0xF sets bits 0 to 3, one for each of four routes. Together with the media flag and a hash
    // it turns the answer from 0 to 1.
    state.atlas_route_mask = 0xF;
    state.atlas_hash = 7;
    EXPECT_EQ(veskar_v1_startup_state_receipt_has_complete_track02_bitmap_routes(&state), 1);
    // Offset 3 is now 5 and offset 2 is 6. Offsets that run backwards make the routes incomplete
    // even though the mask still has all four bits.
    state.route_offsets[3] = 5;
    state.route_offsets[2] = 6;
    EXPECT_EQ(veskar_v1_startup_state_receipt_has_complete_track02_bitmap_routes(&state), 0);
}

// Host menu codes from the title to the forcefield, each applied the way
// the game view applies a receipt: without a disc the forcefield fails, with
// the synthetic US BIN it enters dungeon 1.
TEST(VeskarStartupReceipts, ScriptedWalkOfHostKeys) {
    // The object lives until the test ends, so both rounds of the loop below run with the
    // catalogue installed.
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    const vk::Disc &disc = vk::disc();
    std::string roster;
    for (int r = 0; r < 8; ++r) {
        std::string field(vk::hero(r).name);
        // Names sit in fields of 16 bytes with no gap, so hero r starts at byte 16 * r and the
        // eight take 128. resize pads a short name with zeros and would cut a longer one. The
        // string is made outside the loop because the facts keep a pointer into it.
        field.resize(16, '\0');
        roster += field;
    }
    for (bool with_disc : {false, true}) {
        SCOPED_TRACE(with_disc ? "with the disc" : "without a disc");
        // A new session for each round, so the second walk starts at the title with no mirrors
        // taken by the first.
        Session s;
        VeskarV1BootProfile boot{};
        if (with_disc) {
            // The same text identifies the disc twice: for the party's set-up just below, and
            // through boot_profile when the forcefield is entered.
            std::snprintf(boot.graphics_md5, sizeof boot.graphics_md5, "%s",
                          veskar_v1_track02_md5_for_variant(2));
            ASSERT_EQ(veskar_v1_party_init_veskar_from_track02(
                          &s.world->party, reinterpret_cast<const uint8_t *>(disc.us_bin.data()),
                          disc.us_bin.size(), boot.graphics_md5),
                      1);
            s.facts.track02_image = reinterpret_cast<const uint8_t *>(disc.us_bin.data());
            s.facts.track02_image_size = disc.us_bin.size();
            s.facts.roster_names = roster.data();
            s.facts.roster_count = 8;
            // Entry works on the session's own world, which is why the dungeon and the party's
            // place can be read from s.world after the walk.
            s.facts.entry_world = s.world.get();
            s.facts.boot_profile = &boot;
        }
        struct Key {
            int code;
            const char *message;
            uint32_t phase;
        };
        // Code 9 confirms, so its effect follows the phase: it opens the stage select, then the
        // soul room, then wakes the mirror under the cursor. Code 2 moves the cursor on by one and
        // code 11 enters the forcefield. The phase is READY from the first hero on, and more can
        // still be added.
        const Key keys[] = {
            {9, "STAGE SELECT", VESKAR_STARTUP_STAGE_SELECT},
            {9, "SOUL ROOM", VESKAR_STARTUP_SOUL_ROOM},
            {9, "HERO RESURRECTED", VESKAR_STARTUP_READY},  // mirror 0
            {2, "SOUL ROOM CURSOR", VESKAR_STARTUP_READY},
            {9, "HERO RESURRECTED", VESKAR_STARTUP_READY},  // mirror 1
            {2, "SOUL ROOM CURSOR", VESKAR_STARTUP_READY},
            {2, "SOUL ROOM CURSOR", VESKAR_STARTUP_READY},
            {9, "HERO RESURRECTED", VESKAR_STARTUP_READY},  // mirror 3
            {2, "SOUL ROOM CURSOR", VESKAR_STARTUP_READY},
            {2, "SOUL ROOM CURSOR", VESKAR_STARTUP_READY},
            {2, "SOUL ROOM CURSOR", VESKAR_STARTUP_READY},
            {2, "SOUL ROOM CURSOR", VESKAR_STARTUP_READY},
            {11, with_disc ? "VESKAR READY" : "FORCEFIELD FAILED",
             with_disc ? VESKAR_STARTUP_IN_DUNGEON : VESKAR_STARTUP_READY},
        };
        for (const Key &k : keys) {
            auto r = VeskarV1StartupActionReceipt{};
            veskar_v1_startup_execute_input_from_session_with_host_receipt(
                &s.facts, veskar_v1_startup_input_from_glimmerak_menu_code(k.code), &r);
            s.keep(r);
            // ASSERT and not EXPECT: after one wrong screen the keys that follow would mean
            // something else, and their failures would tell nothing.
            ASSERT_STREQ(r.host.message, k.message) << k.code << " " << r.detail;
            EXPECT_EQ(s.facts.phase, k.phase);
        }
        EXPECT_EQ(std::vector<int32_t>(s.selection, s.selection + 3),
                  (std::vector<int32_t>{0, 1, 3}));
        if (with_disc) {
            EXPECT_EQ(s.world->current_dungeon, 1);
            EXPECT_EQ(s.world->party.x, vk::d1::kEntrance.x);
            EXPECT_EQ(s.world->party.y, vk::d1::kEntrance.y);
            // Three mirrors were picked and the party counts four, one more than the selection.
            EXPECT_EQ(s.world->party.champion_count, 4);
        } else {
            // The failed entry leaves the cursor where the keys took it: 1, then 2, then 4 steps
            // from 0 make 7, the place after mirrors 0 to 6.
            EXPECT_EQ(s.facts.soul_cursor, 7);
        }
    }

    // A click on the title panel, and one on nothing.
    Session clicks;
    // This receipt is not given to keep, so the second click is made on the title screen as well.
    auto r = VeskarV1StartupActionReceipt{};
    EXPECT_EQ(veskar_v1_startup_execute_pointer_from_session_with_host_receipt(&clicks.facts, 100,
                                                                               100, &r),
              1);
    EXPECT_STREQ(r.host.message, "STAGE SELECT");
    EXPECT_EQ(veskar_v1_startup_execute_pointer_from_session_with_host_receipt(&clicks.facts, 300,
                                                                               190, &r),
              0);
    EXPECT_EQ(r.host.status, 0);
    // Without facts the answer is 0, yet the receipt is filled, so the host still has a message to
    // show.
    EXPECT_EQ(veskar_v1_startup_execute_input_from_session_with_host_receipt(nullptr, 5, &r), 0);
    EXPECT_STREQ(r.host.message, "null");
}

// The loose forms of the pointer and input events answer as the session
// form does, with the continue row that the save-resume facts allow.
TEST(VeskarStartupReceipts, LooseEventFormsAgreeWithTheSessionForm) {
    Session s;
    s.facts.phase = VESKAR_STARTUP_STAGE_SELECT;
    // These three facts together open the continue row. The first click below and the move up
    // further on depend on it.
    s.facts.resume_state = 2;
    s.facts.resume_srm_slot = 1;
    s.facts.resume_srm_present = 1;
    const VeskarV1StartupFacts &f = s.facts;
    // Two values travel in one: the roster count in the low 32 bits and the mirror mask in the
    // high 32. A count of 8 with mask 0x0A would give 0x0A00000008. The cast to uint32_t keeps a
    // negative count from spreading its sign bits into the mask.
    const uint64_t count_mask = (uint64_t)(uint32_t)f.roster_count | (uint64_t)f.resurrected_mask << 32;
    const struct {
        int x, y;
        int answer, handled;
        uint32_t kind;
    } clicks[] = {
        {50, 70, 1, 1, VESKAR_ACTION_CONTINUE_SAVE},  // the continue row
        {50, 82, 1, 1, VESKAR_ACTION_CHOOSE_STAGE},   // stage 1
        {50, 95, 1, 1, VESKAR_ACTION_NONE},           // stage 2 is locked
        {300, 195, 0, 0, VESKAR_ACTION_NONE},         // nothing
    };
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.y);
        VeskarV1StartupAction session_action, loose_action, facts_action;
        VeskarV1StartupInputReceipt session_r, loose_r, facts_r;
        EXPECT_EQ(veskar_v1_startup_handle_pointer_from_session_with_receipt(&f, c.x, c.y, &session_action,
                                                                            &session_r),
                  c.answer);
        EXPECT_EQ(veskar_v1_startup_handle_pointer_from_session_facts_with_receipt(
                      f.phase, f.stage, f.profile, f.world, f.soul_cursor, f.continue_selected,
                      f.resume_state, f.resume_vksv_slot, f.resume_srm_slot, f.resume_srm_present,
                      f.soul_room_text, f.roster_names, f.roster_titles, count_mask, f.selection,
                      f.selection_length, c.x, c.y, &loose_action, &loose_r),
                  c.answer);
        // This form takes the save slot and its present flag packed in one argument. Both are 1
        // here, one in each half, which gives 0x100000001.
        EXPECT_EQ(veskar_v1_startup_handle_pointer_from_facts_with_receipt(
                      f.phase, f.stage, f.profile, f.world, f.soul_cursor, f.continue_selected, 0, -1,
                      1 | (uint64_t)1 << 32, f.soul_room_text, f.roster_names, f.roster_titles,
                      count_mask, f.selection, f.selection_length, c.x, c.y, &facts_action, &facts_r),
                  c.answer);
        for (const auto *a : {&session_action, &loose_action, &facts_action}) EXPECT_EQ(a->kind, c.kind);
        for (const auto *r : {&session_r, &loose_r, &facts_r}) {
            EXPECT_EQ(r->result, 0);
            // The click on the locked stage counts as handled although it makes no action. A key
            // differs: LEFT below makes no action and is not handled.
            EXPECT_EQ(r->handled, c.handled);
        }
    }

    // Up from the first open stage selects the continue row.
    VeskarV1StartupAction up;
    VeskarV1StartupInputReceipt up_r;
    EXPECT_EQ(veskar_v1_startup_handle_input_from_session_facts_with_receipt(
                  f.phase, f.stage, f.profile, f.world, f.soul_cursor, f.continue_selected, f.resume_state,
                  f.resume_vksv_slot, f.resume_srm_slot, f.resume_srm_present, f.soul_room_text,
                  f.roster_names, f.roster_titles, count_mask, f.selection, f.selection_length,
                  VESKAR_INPUT_UP, &up, &up_r),
              1);
    EXPECT_EQ(up.kind, VESKAR_ACTION_MOVE_STAGE_CURSOR);
    // The continue row lies above stage 1, so the move is still a stage cursor action and carries
    // the row in continue_selected.
    EXPECT_EQ(up.continue_selected, 1);
    EXPECT_EQ(up_r.handled, 1);
    // Left and right make nothing in the stage select: handled only with an action.
    EXPECT_EQ(veskar_v1_startup_handle_input_from_facts_with_receipt(
                  f.phase, f.stage, f.profile, f.world, f.soul_cursor, f.continue_selected, 0, -1, 0,
                  nullptr, nullptr, nullptr, 0, nullptr, 0, VESKAR_INPUT_LEFT, &up, &up_r),
              1);
    EXPECT_EQ(up_r.handled, 0);
    // The same key with no receipt to fill answers 0, where the call above answered 1.
    EXPECT_EQ(veskar_v1_startup_handle_input_from_facts_with_receipt(
                  f.phase, f.stage, f.profile, f.world, f.soul_cursor, f.continue_selected, 0, -1, 0,
                  nullptr, nullptr, nullptr, 0, nullptr, 0, VESKAR_INPUT_LEFT, &up, nullptr),
              0);

    // Without an action record, or without facts, the null receipt.
    VeskarV1StartupInputReceipt null_r;
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        // Cleared for each form, so that the message checked below can't be left over from the
        // form before.
        null_r = VeskarV1StartupInputReceipt{};
        // Starts at the value that would fail the check, so the 0 has to come from the call.
        int answer = 1;
        if (form == 0)
            answer = veskar_v1_startup_handle_pointer_from_facts_with_receipt(
                f.phase, f.stage, f.profile, f.world, 0, 0, 0, -1, 0, nullptr, nullptr, nullptr, 0, nullptr, 0,
                50, 82, nullptr, &null_r);
        else if (form == 1)
            answer = veskar_v1_startup_handle_input_from_facts_with_receipt(
                f.phase, f.stage, f.profile, f.world, 0, 0, 0, -1, 0, nullptr, nullptr, nullptr, 0, nullptr, 0,
                VESKAR_INPUT_UP, nullptr, &null_r);
        else
            answer = veskar_v1_startup_handle_input_from_session_with_receipt(nullptr, VESKAR_INPUT_UP, &up,
                                                                             &null_r);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(null_r.result, -1);
        // Handled is 1 here although the answer is 0, so a caller can't take one from the other.
        EXPECT_EQ(null_r.handled, 1);
        EXPECT_STREQ(null_r.message, "null");
    }
}

TEST(VeskarStartupReceipts, ChapterInspectPutsTheCallersTextFirst) {
    Session s;
    VeskarV1StartupChapterInspectReceipt plain, told;
    // The last field is the caller's text. With null the status line is the chapter text alone,
    // and with "entered" that word and "; " come in front of it.
    const VeskarV1StartupChapterInspectRequest bare{&s.profile, s.world.get(), nullptr};
    const VeskarV1StartupChapterInspectRequest with_text{&s.profile, s.world.get(), "entered"};
    ASSERT_EQ(veskar_v1_startup_chapter_inspect_receipt_from_request(&bare, &plain), 1);
    ASSERT_EQ(veskar_v1_startup_chapter_inspect_receipt_from_request(&with_text, &told), 1);
    EXPECT_STREQ(plain.tag, "STARTUP");
    // Checked first because the comparison below would also hold for two empty texts.
    EXPECT_NE(plain.chapter_text[0], '\0');
    EXPECT_STREQ(plain.status_text, plain.chapter_text);
    EXPECT_EQ(std::string(told.status_text), std::string("entered; ") + told.chapter_text);
    EXPECT_EQ(veskar_v1_startup_chapter_inspect_receipt_from_request(nullptr, &plain), 0);
}

}  // namespace
