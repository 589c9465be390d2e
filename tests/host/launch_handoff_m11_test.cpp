// The launch hand-off over a fake game view and fake start-up services:
// the failure message of every title, the routes and edition predicates of
// title A, the transaction's outcomes, the direct path's edition steps, the
// resume, title B's FM Towns runtime folder, and a run duration that runs
// out during a launch.
#include "host/launch_handoff_m11.h"
#include "host/startup_leave_question_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_l10n.h"
#include "platform/platform_core.h"
#include "platform/platform_thread.h"
#include "shared/video/present_geometry_m11.h"
#include "shared/video/render_m11.h"
#include "host/run_driver_m11.h"
#include "launcher/model/startup_scan_m12.h"
#include "support/test_support.h"

namespace {

// What the fakes answer and what they saw.
struct Fakes {
    // Answers.
    int open_result = 1;
    int expire_during_open = 0;  // the run duration runs out while opening
    int prepare_result = 1;
    int swoosh_quits = 0;
    int i34e_title = 1;
    int i34e_selector = 1;
    int iigs_title = 1;
    // Scripted entrance result, as the Apple IIGS table uses it: 0 fails the launch, 1 enters and
    // applies the hand-off, 2 is a quit, and -1 means no entrance was played, which still
    // launches. With the default, a launch of that edition therefore succeeds without a hand-off.
    int iigs_entrance = -1;
    int amiga36_receipt = 1;
    // Scripted result of the entrance transition: -1 is a quit, 0 a failure, 1 entered and 2
    // resumed. What 2 leads to depends on the edition: Amiga 3.6 starts a new game, FM Towns
    // accepts it, Atari ST fails.
    int transition = 1;
    int plan_result = 1;
    int atari_media = 1;
    int title_graphic = 1;
    int title_played = 1;
    int fmtowns_native = 0;
    int fmtowns_title = 1;
    int handoff_receipt = 1;
    int apply_result = 1;
    int load_save = 1;
    int load_used_backup = 0;
    // The transaction's return value is scripted apart from its result structure, since a launch
    // must tell a transaction that failed from one that succeeded without opening the entry. The
    // default structure below has the entry opened and no hand-off receipt.
    int transaction_ok = 1;
    M11Tk1TransactionResult transaction{1, 0, {0, 0, 0}, 0, 0, 0};
    // The screen a fake stands for asked before the way back and the
    // player said yes.
    int leaves = 0;
    // Observations.
    std::vector<std::string> calls;
    // Last value wins for the strings and flags from here on, while the counters add up until the
    // next reset.
    std::string route;
    std::string stored_folder;
    std::string loaded_save;
    int opens = 0;
    int shutdowns = 0;
    int inits = 0;
    int draws = 0;
    int transactions = 0;
    // The -1 here and in the next two fields can't come from a flag that is 0 or 1, so a service
    // that was never called can't be mistaken for one that saw 0.
    int transaction_fast_forward = -1;
    int title_fast_forward = -1;
    int applied_runtime_ready = -1;
    // Starts outside the values the tests expect, which are -1 for Amiga 3.6 and 7 for Atari ST,
    // so an entrance that never ran fails those checks.
    int transition_input_mode = 99;
    int last_record_entrance = -99;
    std::string last_record_label;
};

// The fakes take no argument for test state, so they reach it through this pointer. The fixture's
// reset points it at its own Fakes and TearDown clears it, so a fake may run only between the two.
Fakes *g_fakes = nullptr;
Fakes &fk() { return *g_fakes; }

// Records the call before it answers, so a refused preparation still shows in the call list. The
// fixed folder written here is what the title A tests later expect back from the store as
// "tk1:/runtime/folder".
int fake_prepare(const M12AssetStatus *, const char *, const char *, char *out, size_t size) {
    fk().calls.push_back("prepare");
    if (!fk().prepare_result) return 0;
    std::snprintf(out, size, "/runtime/folder");
    return 1;
}
// Stands for the player's yes on a start-up screen. It raises the global flag and nothing more:
// the fake that calls it still returns its scripted result, so the launch has to tell leaving from
// closing the window by the flag.
void leave_if_asked() {
    if (fk().leaves) g_m11_startup_left = 1;
}
// Joins title and folder into one string, so a single comparison such as "rqz:" plus the container
// path checks both.
void fake_store(M12StartupMenu *, const char *game_id, const char *folder) {
    fk().stored_folder = std::string(game_id) + ":" + folder;
}
uint32_t fake_init(M11GameView *view) {
    ++fk().inits;
    *view = M11GameView{};
    return 1;
}
// The count is what the tables below call reset. Clearing the view also puts started back to 0,
// which is how a test sees that an opened game was let go.
void fake_shutdown(M11GameView *view) {
    ++fk().shutdowns;
    *view = M11GameView{};
}
// Counts every attempt, failed ones included. selected_entry must name an entry by the time this
// runs, because its game_id is copied into the view.
int fake_open(M11GameView *view, M12StartupMenu *menu) {
    ++fk().opens;
    fk().calls.push_back("open");
    // Set before the result is looked at, so that the run can end during an opening that fails as
    // well as during one that succeeds.
    if (fk().expire_during_open) g_m11_phase_duration_expired = 1;
    if (!fk().open_result) return 0;
    view->started = 1;
    const M12LauncherEntry *entry = M12_StartupMenu_GetEntry(menu, menu->selected_entry);
    std::snprintf(view->game_id, sizeof view->game_id, "%s", entry->game_id);
    return 1;
}
void fake_draw(M11GameView *, uint8_t *, int, int) { ++fk().draws; }
int fake_native(const M11GameView *) { return fk().fmtowns_native; }
// Notes the call and the path first, so a load scripted to fail still shows which file was tried.
int fake_load_save(M11GameView *, const char *path, int *used_backup) {
    fk().calls.push_back("load-save");
    fk().loaded_save = path;
    *used_backup = fk().load_used_backup;
    return fk().load_save;
}
// Marks the view only when the apply succeeds, so startup_handoff_applied in a test proves that a
// receipt went all the way through this service.
int fake_apply(M11GameView *view, const M11Tk1RuntimeHandoffReceipt *receipt) {
    fk().calls.push_back("apply");
    fk().applied_runtime_ready = receipt->runtime_ready;
    if (fk().apply_result) view->startup_handoff_applied = 1;
    return fk().apply_result;
}
// Offers the transaction for the exact route "tk1"; "tk1-i34e", "tk1-fmtowns" and the other titles
// get the direct path. The offer doesn't settle it: st10a-en has the route "tk1" and still ends
// with no transaction.
int fake_route(const char *route, M11Tk1RouteReceipt *out) {
    fk().route = route;
    out->use_transaction = std::strcmp(route, "tk1") == 0;
    out->direct = !out->use_transaction;
    return 1;
}
// Replaces the whole transaction, including its opening of the entry, so a launch that goes
// through here leaves the opens counter at 0 unless the launch opens something itself.
int fake_transaction(const M11LaunchContext *ctx, M11Tk1TransactionResult *out) {
    ++fk().transactions;
    leave_if_asked();
    // Sampled during the call, because the launch puts the global back before it returns and a
    // test could no longer see it then.
    fk().transaction_fast_forward = g_m11_intro_delay_fast_forward;
    *out = fk().transaction;
    // A transaction that opened the entry has consumed the launch request. One that opened nothing
    // leaves the request for the caller to settle.
    if (out->entry_opened) ctx->menu->launch_requested = 0;
    return fk().transaction_ok;
}
// The input mode 7 is a marker: seeing it again in the transition request proves that the plan's
// value was passed on and not a default.
int fake_plan(const char *, M11Tk1StartupPlan *out) {
    fk().calls.push_back("plan");
    if (!fk().plan_result) return 0;
    out->active = 1;
    out->entrance_receipt_set = 1;
    out->entrance_input_mode = 7;
    out->media.valid = 1;
    return 1;
}
// Marks the receipt valid even when it is scripted to fail, so the "no media receipt" case is
// carried by the return value alone.
int fake_atari_media(const M11LaunchContext *, M11Tk1MediaReceipt *out) {
    out->valid = 1;
    return fk().atari_media;
}
// Keeps the record's entrance result and label for the tests and always fills in a ready receipt.
// A scripted failure shows in the return value only, so a launch that looked at the structure
// alone would wrongly apply it.
int fake_handoff_receipt(const M11Tk1MediaReceipt *, const M11Tk1HandoffRecord *record,
                         M11Tk1RuntimeHandoffReceipt *out) {
    fk().last_record_entrance = record->entrance_result;
    fk().last_record_label = record->label;
    out->valid = 1;
    out->runtime_ready = 1;
    return fk().handoff_receipt;
}
// Succeeds every time and puts its answer in present, so the "no receipt" case tests that field
// rather than the return value.
int fake_amiga36_receipt(M12StartupMenu *, M11Tk1Amiga36EntranceReceipt *out) {
    out->present = fk().amiga36_receipt;
    return 1;
}
// A quit during the swoosh is told through the global flag, not the return value, which stays 1.
// The title id is part of the recorded name, so a test asks for "swoosh:tk1" or "swoosh:rqz".
int fake_swoosh(M12StartupMenu *, const char *, const char *game_id, int) {
    fk().calls.push_back(std::string("swoosh:") + game_id);
    if (fk().swoosh_quits) g_m11_startup_intro_quit_requested = 1;
    return 1;
}
int fake_i34e_title(M12StartupMenu *, M11GameView *) {
    fk().calls.push_back("i34e-title");
    return fk().i34e_title;
}
int fake_i34e_selector(M12StartupMenu *, M11GameView *) {
    fk().calls.push_back("selector");
    leave_if_asked();
    return fk().i34e_selector;
}
int fake_iigs_title(M12StartupMenu *, M11GameView *) {
    fk().calls.push_back("iigs-title");
    return fk().iigs_title;
}
// Records itself, then raises the leave flag if asked. Both happen before the scripted result is
// returned, so the caller finds the flag already set when it reads a quit.
int fake_iigs_entrance(M12StartupMenu *, const M12LauncherEntry *, M11GameView *, int) {
    fk().calls.push_back("iigs-entrance");
    leave_if_asked();
    return fk().iigs_entrance;
}
int fake_transition(M11GameView *, const M11EntranceRequest *request) {
    fk().calls.push_back("transition");
    fk().transition_input_mode = request->input_mode;
    leave_if_asked();
    return fk().transition;
}
// Return value and played are separate answers: a return of 1 with played 0 means that the call
// worked but nothing was shown, which the Atari ST table expects to fail the launch.
int fake_title_graphic(M12StartupMenu *, M11GameView *, const char *, int *played, const M11Tk1MediaReceipt *) {
    fk().calls.push_back("title-graphic");
    fk().title_fast_forward = g_m11_intro_delay_fast_forward;
    *played = fk().title_played;
    return fk().title_graphic;
}
int fake_fmtowns_title(M11GameView *, int *played) {
    fk().calls.push_back("fmtowns-title");
    *played = fk().title_played;
    return fk().fmtowns_title;
}

// Compared by address and not by text, so it can't collide with a real edition id, and null stays
// free to mean that no edition is matched. Pass this array itself; another string with the same
// spelling would be looked up as an edition.
const char k_first_edition[] = "(first)";

// Holds one launcher, one view and one set of fakes per test. A test that walks a table calls
// reset for a fresh case, then select, then changes the fakes or the request, then launch: reset
// would wipe changes made earlier.
class LaunchHandoff : public ::testing::Test {
protected:
    void SetUp() override {
        // The renderer is opened once per test and not by reset, so palette, fill and aspect
        // settings carry over from case to case. A failure here is fatal and the test body isn't
        // run.
        ASSERT_EQ(M11_Render_InitWithWindowMode(320, 200, 4, 0), 0);
        reset();
    }
    // A fresh launcher, view, fakes and globals for the next case.
    void reset() {
        // Assigned in place, so the address given to g_fakes stays the same through all cases. The
        // globals g_m11_startup_left, g_m11_startup_intro_quit_requested and g_m11_intro_menu
        // aren't touched by reset; tests that set them put them back themselves.
        fakes_ = Fakes{};
        view_ = M11GameView{};
        g_fakes = &fakes_;
        M11LaunchServices s{};
        s.prepare_runtime_version = fake_prepare;
        s.store_runtime_folder = fake_store;
        s.game_view_init = fake_init;
        s.game_view_shutdown = fake_shutdown;
        s.open_selected_entry = fake_open;
        s.draw = fake_draw;
        s.fmtowns_native_presentation = fake_native;
        s.load_tk1_save = fake_load_save;
        s.apply_tk1_runtime_handoff = fake_apply;
        s.tk1_route_receipt = fake_route;
        s.run_tk1_transaction = fake_transaction;
        s.tk1_post_launch_plan = fake_plan;
        s.tk1_atari_media_receipt = fake_atari_media;
        s.tk1_runtime_handoff_receipt = fake_handoff_receipt;
        s.tk1_amiga36_entrance_receipt = fake_amiga36_receipt;
        s.play_swoosh = fake_swoosh;
        s.play_tk1_i34e_title = fake_i34e_title;
        s.play_tk1_i34e_selector = fake_i34e_selector;
        s.play_tk1_iigs_title = fake_iigs_title;
        s.play_tk1_iigs_entrance = fake_iigs_entrance;
        s.run_entrance_transition = fake_transition;
        s.play_tk1_title_graphic = fake_title_graphic;
        s.play_tk1_fmtowns_title = fake_fmtowns_title;
        m11_launch_set_services(&s);

        menu_ = std::make_unique<M12StartupMenu>();
        // The order must match the option slots, because select uses a title's slot as its entry
        // index too, and tests write game_options[2], [3] and [4] directly for tk2, zorva and
        // veskar.
        const char *const ids[] = {"tk1", "rqz", "tk2", "zorva", "veskar"};
        for (int i = 0; i < 5; ++i) menu_->entries[i] = M12LauncherEntry{ids[i], ids[i], M12_ENTRY_TITLE, 0, 1, 0};
        // Entries 5 and 6 exist for the refusals: one has an id without an options slot, the other
        // has no id at all.
        menu_->entries[5] = M12LauncherEntry{"HINT", "rqz-hint-oracle", M12_ENTRY_HINT_ORACLE, 2, 1, 0};
        menu_->entries[6] = M12LauncherEntry{"SETTINGS", nullptr, M12_ENTRY_SETTINGS, 2, 1, 0};
        m12_init_version_metadata(&menu_->asset_status);
        // Empty strings instead of null, since lines() builds std::string objects from these
        // pointers and that isn't allowed for null.
        for (const char *&line : menu_->message_lines) line = "";
        for (M12GameOptions &slot : menu_->game_options) {
            // No edition is chosen until select picks one.
            slot.version_index = -1;
            slot.language = 0;
        }
        g_m11_phase_duration_expired = 0;
        g_m11_tk1_i34e_intro_preplayed = 0;
        g_m11_intro_delay_fast_forward = 0;
        g_m11_debug_startup_detail = 0;
        // With this variable set, a launch skips the Amiga 3.6 entrance, so a value inherited from
        // the environment would change the results.
        PLAT_unsetenv("GLIMMERAK_EXIT_AFTER_LAUNCH");
    }
    void TearDown() override {
        // The fakes are taken out of service before their state pointer is cleared, since each of
        // them dereferences it. This also leaves the default services in place for the test at the
        // end that runs without the fixture.
        m11_launch_set_services(nullptr);
        g_fakes = nullptr;
        g_m11_phase_duration_expired = 0;
        g_m11_tk1_i34e_intro_preplayed = 0;
        M11_Render_Shutdown();
    }
    // Selects a title's entry found by the scan, matching the named edition
    // (by default the title's first edition that can be launched; none for
    // null), so that the launcher's intent verifies it.
    void select(const char *game_id, const char *version_id = k_first_edition, const char *path = "/media/FILE") {
        // One number serves as entry index, options slot and row of the version table. The game id
        // has to be one of the five titles.
        const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(game_id);
        // Title D starts from a plain folder only with campaign media the
        // launcher bound, which nothing binds yet; an archive member needs none.
        if (std::strcmp(game_id, "veskar") == 0 && std::strcmp(path, "/media/FILE") == 0) {
            path = "/media/veskar.zip::TRACK02.BIN";
        }
        menu_->selected_entry = slot;
        menu_->activated_entry = slot;
        menu_->launch_requested = 1;
        // Listed in the order in which m12_game_index_from_id numbers the titles; another order
        // would mark the wrong title's data as found. The flags are only raised here, so titles
        // selected earlier in the same case stay available.
        int32_t *found[] = {&menu_->asset_status.available_tk1, &menu_->asset_status.available_rqz,
                            &menu_->asset_status.available_tk2, &menu_->asset_status.available_zorva,
                            &menu_->asset_status.available_veskar};
        *found[m12_game_index_from_id(game_id)] = 1;
        // Address comparison with the marker. From here on null means "none found yet", and the
        // loop stops at the first edition that can be launched; if there is none, the title goes
        // on without a match.
        if (version_id == k_first_edition) {
            version_id = nullptr;
            for (int32_t i = 0; i < M12_AssetStatus_GetVersionCount(game_id) && !version_id; ++i) {
                if (m12_version_architecture_launchable(game_id, i)) {
                    version_id = M12_AssetStatus_GetVersionId(game_id, i);
                }
            }
        }
        // For null nothing below runs, so a match made by an earlier select stays. Asking for a
        // title without an edition therefore needs a fresh menu.
        if (version_id) {
            const int32_t index = M12_AssetStatus_FindVersionIndex(game_id, version_id);
            // A failed assertion leaves select but not the calling test, which goes on to launch
            // without a match. The edition id in the message points to the real cause.
            ASSERT_GE(index, 0) << version_id;
            // One edition matched and chosen on its own platform.
            for (M12AssetVersionStatus &other : menu_->asset_status.versions[slot]) other.matched = 0;
            M12AssetVersionStatus &v = menu_->asset_status.versions[slot][index];
            v.matched = 1;
            std::snprintf(v.matched_path, sizeof v.matched_path, "%s", path);
            // The scan's match and the player's choice are set to the same edition, and the
            // architecture is taken from it, so the three can't disagree.
            menu_->game_options[slot].version_index = index;
            menu_->game_options[slot].architecture = M12_AssetStatus_GetVersionArchitecture(game_id, index);
        }
    }
    int launch(int boot_probe = 0) {
        // A marker that isn't 0, so a test can tell an accumulator the launch reset (0) from one
        // it left alone (77).
        accumulator_ = 77;
        return m11_open_requested_launch(&view_, menu_.get(), &accumulator_, nullptr, boot_probe);
    }
    // Three untouched or cleared lines give "||", which is what the table expects for the title
    // that fails without a message.
    std::string lines() const {
        return std::string(menu_->message_lines[0]) + "|" + menu_->message_lines[1] + "|" + menu_->message_lines[2];
    }
    // Matches the whole recorded name and says nothing about order; tests that care about order
    // compare the list itself.
    bool called(const std::string &name) const {
        for (const std::string &c : fakes_.calls) {
            if (c == name) return true;
        }
        return false;
    }

    Fakes fakes_;
    std::unique_ptr<M12StartupMenu> menu_;
    M11GameView view_{};
    uint32_t accumulator_ = 0;
};

TEST_F(LaunchHandoff, EveryTitleFailsWithItsOwnMessage) {
    struct Case {
        const char *game, *version, *message;
        int view;
    } cases[] = {
        {"tk1", "pc34-en", "DUNGEON LOAD FAILED|CHECK DUNGEON.DAT|ESC RETURNS TO MENU", M12_VIEW_MESSAGE},
        {"tk1", "amiga20-en", "DUNGEON LOAD FAILED|CHECK DUNGEON.DAT|ESC RETURNS TO MENU", M12_VIEW_MESSAGE},
        {"rqz", "amiga31-en", "RQZ LOAD FAILED|CHECK GRAPHICS/DUNGEON DATA|ESC RETURNS TO MENU", M12_VIEW_MESSAGE},
        {"zorva", nullptr, "ZORVA LOAD FAILED|CHECK ISO/BIN OR EXTRACTED FILES|ESC RETURNS TO MENU", M12_VIEW_MESSAGE},
        {"veskar", nullptr, "VESKAR STARTUP FAILED|VERIFY CUE/BIN AND STARTUP DETAILS|ESC RETURNS TO MENU",
         M12_VIEW_MESSAGE},
        {"tk2", nullptr, "||", M12_VIEW_MAIN},
    };
    for (const Case &c : cases) {
        reset();
        fakes_.open_result = 0;
        // The default transaction of the running program settles title A's
        // Amiga edition, so it is used here rather than the fake.
        M11LaunchServices s = m11_launch_set_services(nullptr);
        // The call above hands back the fixture's table, so the fakes stay in use for everything
        // but this one service.
        s.run_tk1_transaction = m11_launch_default_services()->run_tk1_transaction;
        m11_launch_set_services(&s);
        // Old text, another view and an armed resume are planted so that the failure has to clear
        // them. For tk2 the expected "||" and main view would otherwise hold even if the launch
        // did nothing.
        menu_->message_lines[0] = "old";
        menu_->view = M12_VIEW_SETTINGS;
        menu_->launch_request.resume_armed = 1;
        select(c.game, c.version ? c.version : k_first_edition);
        EXPECT_EQ(launch(), 0) << c.game;
        EXPECT_EQ(menu_->launch_requested, 0) << c.game;
        EXPECT_EQ(menu_->launch_request.resume_armed, 0) << c.game;
        EXPECT_EQ(lines(), c.message) << c.game << " " << (c.version ? c.version : "");
        EXPECT_EQ(menu_->view, c.view) << c.game;
        // This counts calls of fake_open, so it also shows that the default transaction opens the
        // entry through the service table.
        EXPECT_EQ(fakes_.opens, 1) << c.game;
        EXPECT_EQ(fakes_.shutdowns, 0) << c.game;  // nothing opened, nothing reset
        EXPECT_EQ(menu_->quit_requested, 0);
    }
}

// A launch turned away here must neither open nor shut down the view, since there is no game to
// let go. When the entry leads to no known title, the message falls back to title A's "DUNGEON
// LOAD FAILED".
TEST_F(LaunchHandoff, RefusalsBeforeOpeningAnything) {
    struct Case {
        const char *label;
        int32_t entry;
        int available;
        const char *message_first;
    } cases[] = {
        {"no entry selected", -1, 1, "DUNGEON LOAD FAILED"},
        {"entry past the count", 9, 1, "DUNGEON LOAD FAILED"},
        {"an entry that cannot be opened", 1, 0, "RQZ LOAD FAILED"},
        {"an entry without an options slot", 5, 1, "DUNGEON LOAD FAILED"},
        {"an entry without a game", 6, 1, "DUNGEON LOAD FAILED"},
    };
    for (const Case &c : cases) {
        reset();
        menu_->launch_requested = 1;
        menu_->selected_entry = c.entry;
        // The indexes -1 and 9 are themselves the cases under test and name no entry to write to,
        // hence the range check.
        if (c.entry >= 0 && c.entry < 9) menu_->entries[c.entry].available = (uint32_t)c.available;
        EXPECT_EQ(launch(), 0) << c.label;
        EXPECT_STREQ(menu_->message_lines[0], c.message_first) << c.label;
        EXPECT_EQ(fakes_.opens, 0) << c.label;
        EXPECT_EQ(fakes_.shutdowns, 0) << c.label;
    }
    // Title A without a matched edition cannot prepare its media.
    select("tk1", nullptr);
    EXPECT_EQ(launch(), 0);
    EXPECT_EQ(fakes_.opens, 0);
    // Now an edition is matched but its runtime folder can't be prepared. The fakes weren't reset
    // in between, so opens at 0 covers both attempts.
    select("tk1", "pc34-en");
    fakes_.prepare_result = 0;
    EXPECT_EQ(launch(), 0);
    EXPECT_EQ(fakes_.opens, 0);
    // The launcher's intent is not verified: a title the gate refuses (or
    // whose data the scan did not find) never opens.
    reset();
    select("zorva");
    // The data is found and the edition matched, so the refusal comes from the chosen backend
    // alone.
    menu_->renderer_backend = 4;
    EXPECT_EQ(launch(), 0);
    EXPECT_STREQ(menu_->message_lines[0], "ZORVA LOAD FAILED");
    reset();
    select("tk2");
    // Takes back the flag that select raised: a matched edition isn't enough when the title itself
    // counts as not found.
    menu_->asset_status.available_tk2 = 0;
    EXPECT_EQ(launch(), 0);
    EXPECT_EQ(fakes_.opens, 0);
}

TEST_F(LaunchHandoff, NothingRequestedChangesNothing) {
    select("zorva");
    menu_->launch_requested = 0;
    menu_->message_lines[0] = "kept";
    // The serial goes up even for a call that finds no request, so it counts calls and not
    // launches.
    const uint32_t serial = g_m11_sync_launch_serial;
    EXPECT_EQ(launch(), 0);
    EXPECT_STREQ(menu_->message_lines[0], "kept");
    EXPECT_EQ(fakes_.opens, 0);
    EXPECT_EQ(accumulator_, 77u);
    EXPECT_EQ(g_m11_sync_launch_serial, serial + 1);  // every call counts
    // A null view is turned away with 0, and the accumulator may be null too.
    EXPECT_EQ(m11_open_requested_launch(nullptr, menu_.get(), nullptr, nullptr, 0), 0);
}

TEST_F(LaunchHandoff, ASuccessfulDirectLaunch) {
    select("zorva");
    menu_->game_options[3].aspect_ratio = 3;
    // A start-up worker still runs (its job stands in for it here).
    auto job = std::make_unique<M12DeferredScanJob>();
    // The menu only borrows the job; the test owns it through the unique_ptr.
    menu_->startup_scan_job = job.get();
    menu_->startup_scan_running = 1;
    menu_->startup_scan_completed = 8;  // it has already handed over title E
    // A made-up address that is only compared, never followed. It stands for the menu of an intro
    // already under way, whose state the launch must put back.
    M12StartupMenu *outer_menu = reinterpret_cast<M12StartupMenu *>(0x10);
    g_m11_intro_menu = outer_menu;
    g_m11_intro_paused_ms = 55;
    // Set away from the values expected afterwards, 0 and 0, so the checks below show that a
    // launch resets both.
    M11_Render_SetPaletteLevel(3);
    M11_Render_SetPresentationFillWindow(1);
    EXPECT_EQ(launch(), 1);
    EXPECT_EQ(view_.started, 1);
    EXPECT_EQ(menu_->launch_requested, 0);
    EXPECT_EQ(accumulator_, 0u);
    EXPECT_EQ(fakes_.draws, 1);
    EXPECT_EQ(M11_Render_GetPaletteLevel(), 0);
    EXPECT_EQ(M11_Render_GetPresentationFillWindow(), 0);
    EXPECT_EQ(M11_Render_GetDisplayAspectMode(), 3);
    // The worker is asked to stop; the launcher's update joins it later.
    EXPECT_EQ(PLAT_GetAtomicInt(&job->cancel), 1);
    // The job dies at the end of this test body, before the fixture's menu does, so the menu
    // mustn't keep pointing at it.
    menu_->startup_scan_job = nullptr;
    EXPECT_EQ(fakes_.route, "zorva");
    // The outer intro's state is back.
    EXPECT_EQ(g_m11_intro_menu, outer_menu);
    EXPECT_EQ(g_m11_intro_paused_ms, 55u);
    // Cleared by hand because reset leaves it alone, and a later test expects to find null here.
    g_m11_intro_menu = nullptr;
    g_m11_intro_paused_ms = 0;
}

TEST_F(LaunchHandoff, AspectModeAndLanguageOfTheLaunch) {
    struct Case {
        int32_t aspect, mode;
    } aspects[] = {{0, 2}, {1, 0}, {2, 1}, {3, 3}, {4, 4}, {9, 2}};
    // Options 1 and 2 map to modes 0 and 1, while 3 and 4 keep their number. Option 0 and the
    // out-of-range 9 both give mode 2, the default.
    for (const Case &c : aspects) {
        // Each launch uses up the request, so select has to raise it again. A reset isn't needed
        // because the next launch sets the aspect mode anew.
        select("veskar");
        menu_->game_options[4].aspect_ratio = c.aspect;
        EXPECT_EQ(launch(), 1);
        EXPECT_EQ(M11_Render_GetDisplayAspectMode(), c.mode) << c.aspect;
    }
    select("tk2");
    menu_->game_options[2].language = 2;
    // The result isn't looked at; what counts is the language left set afterwards.
    launch();
    EXPECT_EQ(gk_l10n_get_language(), gk_l10n_language_from_locale("fr"));
    // Automatic follows the launcher; an index past the table is English.
    menu_->game_options[2].language = 20;
    // The title's own option is 20 and the last table index is 19, so it names no language and the
    // launcher's index decides: 3 gives German. Further down the launcher's index is 25, past the
    // table as well, and English is left.
    menu_->language_index = 3;
    select("tk2");
    launch();
    EXPECT_EQ(gk_l10n_get_language(), gk_l10n_language_from_locale("de"));
    menu_->language_index = 25;
    select("tk2");
    launch();
    EXPECT_EQ(gk_l10n_get_language(), gk_l10n_language_from_locale("en"));
    EXPECT_STREQ(m11_language_code_from_index(19), "id");
    EXPECT_STREQ(m11_language_code_from_index(20), "en");
    EXPECT_STREQ(m11_language_code_from_index(-1), "en");
}

TEST_F(LaunchHandoff, RunDurationEndingDuringTheLaunchEndsItCleanly) {
    // The launch fails, but the run's time ran out while it was opening.
    select("zorva");
    fakes_.open_result = 0;
    fakes_.expire_during_open = 1;
    // A return of 1 doesn't promise a running game. Together with quit_requested it tells the
    // caller to end the run, and here it overrides the failed opening.
    EXPECT_EQ(launch(), 1);
    EXPECT_EQ(menu_->quit_requested, 1);
    EXPECT_EQ(menu_->launch_requested, 0);
    // And when it succeeded, it ends as a quit as well.
    reset();
    fakes_.expire_during_open = 1;
    select("tk2");
    EXPECT_EQ(launch(), 1);
    EXPECT_EQ(menu_->quit_requested, 1);
    EXPECT_EQ(menu_->launch_requested, 0);
    EXPECT_EQ(g_m11_intro_menu, nullptr);
}

TEST_F(LaunchHandoff, TitleAPcEnglishPlaysSwooshTitleAndSelector) {
    struct Case {
        const char *label;
        // Either an intro already played or a boot probe drops swoosh and title, but only the boot
        // probe drops the selector too. A title result of 0 skips the selector and the launch
        // still succeeds.
        int preplayed, boot_probe, title;
        std::vector<std::string> plays;
    } cases[] = {
        {"fresh", 0, 0, 1, {"swoosh:tk1", "i34e-title", "selector"}},
        {"no title animation: no selector", 0, 0, 0, {"swoosh:tk1", "i34e-title"}},
        {"intro already played", 1, 0, 1, {"selector"}},
        {"boot probe", 0, 1, 1, {}},
    };
    for (const Case &c : cases) {
        reset();
        select("tk1", "pc34-en");
        g_m11_tk1_i34e_intro_preplayed = (uint8_t)c.preplayed;
        fakes_.i34e_title = c.title;
        EXPECT_EQ(launch(c.boot_probe), 1) << c.label;
        std::vector<std::string> plays;
        // Preparing and opening are left out so that the comparison covers just the plays;
        // comparing whole lists checks their order as well.
        for (const std::string &call : fakes_.calls) {
            if (call != "prepare" && call != "open") plays.push_back(call);
        }
        EXPECT_EQ(plays, c.plays) << c.label;
        EXPECT_EQ(fakes_.route, "tk1-i34e") << c.label;
        EXPECT_EQ(fakes_.transactions, 0) << c.label;
        EXPECT_EQ(g_m11_tk1_i34e_intro_preplayed, 0) << c.label;
        EXPECT_EQ(fakes_.stored_folder, "tk1:/runtime/folder");
    }
}

TEST_F(LaunchHandoff, QuitsDuringTitleAPcEnglishStartUp) {
    struct Case {
        const char *label;
        // The swoosh tells its quit through the global flag, title and selector through -1. All
        // three come before the entry is opened, so opens stays 0 and there is nothing to shut
        // down.
        int swoosh_quits, title, selector;
    } cases[] = {{"swoosh", 1, 1, 1}, {"title", 0, -1, 1}, {"selector", 0, 1, -1}};
    for (const Case &c : cases) {
        reset();
        select("tk1", "pc34-en");
        fakes_.swoosh_quits = c.swoosh_quits;
        fakes_.i34e_title = c.title;
        fakes_.i34e_selector = c.selector;
        EXPECT_EQ(launch(), 1) << c.label;
        EXPECT_EQ(menu_->quit_requested, 1) << c.label;
        EXPECT_EQ(menu_->launch_requested, 0) << c.label;
        EXPECT_EQ(fakes_.opens, 0) << c.label;
        EXPECT_STREQ(menu_->message_lines[0], "") << c.label;  // a quit is not a failure
    }
    // The swoosh case raised this flag and reset doesn't clear it, so it would leak into later
    // tests.
    g_m11_startup_intro_quit_requested = 0;
}

TEST_F(LaunchHandoff, WhichTitleAEditionsUseTheTransaction) {
    struct Case {
        const char *version, *path, *route;
        int transaction;
        const char *play;  // a start-up call the route makes, or ""
    } cases[] = {
        {"amiga20-en", "/m/disk1.adf::GRAPHICS.DAT", "tk1", 1, ""},
        {"st10a-en", "/m/st.zip::GRAPHICS.DAT", "tk1", 0, "title-graphic"},
        {"amiga21-en", "/m/Game [HD]/GRAPHICS.DAT", "tk1", 0, ""},
        {"amiga36-multi", "/m/a36.zip::GRAPHICS.DAT", "tk1", 0, "transition"},
        {"fmtowns-en", "/m/towns.zip::GRAPHICS.DAT", "tk1-fmtowns", 0, ""},
        {"iigs20-en", "/m/iigs.po::GRAPHICS.DAT", "tk1", 0, "iigs-title"},
        {"pc34-multi", "/m/GRAPHICS.DAT", "tk1", 1, ""},
    };
    // Six of the seven rows ask for route "tk1", for which fake_route offers the transaction, yet
    // just amiga20-en and pc34-multi run it. The edition predicates therefore narrow the choice
    // after the route, and amiga21-en in a hard disk folder goes direct where the floppy image
    // doesn't.
    for (const Case &c : cases) {
        reset();
        select("tk1", c.version, c.path);
        launch();
        EXPECT_EQ(fakes_.route, c.route) << c.version;
        EXPECT_EQ(fakes_.transactions, c.transaction) << c.version;
        if (c.play[0]) {
            EXPECT_TRUE(called(c.play)) << c.version << " " << c.play;
        }
    }
    // An Amiga floppy edition resuming a save from its disk goes direct.
    reset();
    select("tk1", "amiga20-en", "/m/disk1.adf::GRAPHICS.DAT");
    // Requested and armed are both needed: a request that isn't armed is resumed only when it
    // comes from the launcher's own quick resume.
    menu_->launch_request.resume_requested = 1;
    menu_->launch_request.resume_armed = 1;
    std::snprintf(menu_->launch_request.save_path, sizeof menu_->launch_request.save_path, "/m/save.adf::TKGAME.DAT");
    EXPECT_EQ(launch(), 1);
    EXPECT_EQ(fakes_.transactions, 0);
    EXPECT_EQ(fakes_.loaded_save, "/m/save.adf::TKGAME.DAT");
    // The preplayed intro is forgotten by every title A launch.
    g_m11_tk1_i34e_intro_preplayed = 1;
    select("tk1", "amiga20-en", "/m/disk1.adf::GRAPHICS.DAT");
    menu_->launch_request.resume_requested = 0;
    launch();
    EXPECT_EQ(g_m11_tk1_i34e_intro_preplayed, 0);
}

TEST_F(LaunchHandoff, TransactionOutcomes) {
    struct Case {
        const char *label;
        int ok;
        M11Tk1TransactionResult result;
        // Expected return value, quit flag, number of shutdowns, whether a message is shown and
        // whether the hand-off was applied. A quit wins over a failure: ok 0 with a title quit
        // gives 1, a quit, one shutdown and no message, while ok 0 alone gives 0 and a message. A
        // transaction that succeeded but opened nothing returns 0 silently.
        int want, quit, reset, message, handoff;
    } cases[] = {
        {"runtime ready", 1, {1, 1, {1, 1, 0}, 0, 0, 0}, 1, 0, 0, 0, 1},
        {"held", 1, {1, 1, {1, 0, 1}, 0, 0, 0}, 1, 0, 0, 0, 0},
        {"receipt neither ready nor held", 1, {1, 1, {1, 0, 0}, 0, 0, 0}, 0, 0, 0, 0, 0},
        {"opened without a receipt", 1, {1, 0, {0, 0, 0}, 0, 0, 0}, 1, 0, 0, 0, 0},
        {"not opened", 1, {0, 0, {0, 0, 0}, 0, 0, 0}, 0, 0, 0, 0, 0},
        {"failed after a title quit", 0, {0, 0, {0, 0, 0}, 1, 0, 0}, 1, 1, 1, 0, 0},
        {"failed after a swoosh quit", 0, {0, 0, {0, 0, 0}, 0, 1, 0}, 1, 1, 1, 0, 0},
        {"failed", 0, {0, 0, {0, 0, 0}, 0, 0, 0}, 0, 0, 0, 1, 0},
        {"quit at the entrance", 1, {1, 1, {1, 0, 1}, 0, 0, 1}, 1, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        reset();
        select("tk1", "amiga20-en", "/m/disk1.adf::GRAPHICS.DAT");
        fakes_.transaction_ok = c.ok;
        // Set after select and reset, as reset would put the default result back.
        fakes_.transaction = c.result;
        EXPECT_EQ(launch(1), c.want) << c.label;
        EXPECT_EQ(fakes_.transaction_fast_forward, 1) << c.label;  // a boot probe fast-forwards
        EXPECT_EQ(g_m11_intro_delay_fast_forward, 0) << c.label;   // ... and it is restored
        EXPECT_EQ(menu_->quit_requested, c.quit) << c.label;
        EXPECT_EQ(fakes_.shutdowns, c.reset) << c.label;
        EXPECT_EQ(menu_->message_lines[0][0] != '\0', c.message != 0) << c.label;
        EXPECT_EQ(view_.startup_handoff_applied, c.handoff) << c.label;
    }
}

TEST_F(LaunchHandoff, AppleIigsTitleAndEntrance) {
    struct Case {
        const char *label;
        // The same number differs in meaning between the two: -1 is a quit for the title, but a
        // skipped entrance, which still launches, for the entrance. The entrance reports its quit
        // as 2.
        int title, entrance;
        // The title plays before the entry is opened and the entrance after it. Ending at the
        // title thus gives 0 openings and 0 shutdowns, while a failed or quit entrance gives 1 of
        // each.
        int want, quit, reset, opened, handoff;
    } cases[] = {
        {"title rejected", 0, -1, 0, 0, 0, 0, 0},
        {"quit during the title", -1, -1, 1, 1, 0, 0, 0},
        {"entrance failed", 1, 0, 0, 0, 1, 1, 0},
        {"entrance done", 1, 1, 1, 0, 0, 1, 1},
        {"quit during the entrance", 1, 2, 1, 1, 1, 1, 0},
        {"entrance skipped", 1, -1, 1, 0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        reset();
        select("tk1", "iigs20-en", "/m/iigs.po::GRAPHICS.DAT");
        fakes_.iigs_title = c.title;
        fakes_.iigs_entrance = c.entrance;
        EXPECT_EQ(launch(), c.want) << c.label;
        EXPECT_EQ(menu_->quit_requested, c.quit) << c.label;
        EXPECT_EQ(fakes_.shutdowns, c.reset) << c.label;
        EXPECT_EQ(fakes_.opens, c.opened) << c.label;
        // The view's marks are looked at only where a game is left running; in the other rows it
        // was never opened or was cleared by the shutdown.
        if (c.want == 1 && !c.quit) {
            EXPECT_EQ(view_.startup_handoff_applied, c.handoff) << c.label;
            EXPECT_EQ(view_.started_from_launcher, c.handoff) << c.label;
        }
    }
}

TEST_F(LaunchHandoff, AmigaThreeSixEntrance) {
    struct Case {
        const char *label;
        // Both steps come after the opening, so a missing receipt, a failed transition and a quit
        // each cost one shutdown. A result of 2 keeps the game.
        int receipt, transition;
        int want, quit, reset;
    } cases[] = {
        {"no receipt", 0, 1, 0, 0, 1},
        {"entered", 1, 1, 1, 0, 0},
        {"quit", 1, -1, 1, 1, 1},
        {"transition failed", 1, 0, 0, 0, 1},
        // Resume with no save to load: said so, then a new game.
        {"resumed without a save", 1, 2, 1, 0, 0},
    };
    for (const Case &c : cases) {
        reset();
        select("tk1", "amiga36-multi", "/m/a36.zip::GRAPHICS.DAT");
        fakes_.amiga36_receipt = c.receipt;
        fakes_.transition = c.transition;
        // Each capture must be closed by reading it before the next one starts, so the text is
        // fetched right after the launch.
        testing::internal::CaptureStderr();
        EXPECT_EQ(launch(), c.want) << c.label;
        const std::string err = testing::internal::GetCapturedStderr();
        // Compares two truth values: the notice must appear for result 2 and must be absent in all
        // other rows.
        EXPECT_EQ(err.find("RESUME: no save found at glimmerak-tk1-tk1save.sav, starting new game\n") !=
                      std::string::npos,
                  c.transition == 2)
            << c.label << err;
        EXPECT_EQ(menu_->quit_requested, c.quit) << c.label;
        EXPECT_EQ(fakes_.shutdowns, c.reset) << c.label;
        if (c.want && !c.quit) {
            // This edition's entrance doesn't take its mode from the start-up plan, or the marker
            // 7 would show up here.
            EXPECT_EQ(fakes_.transition_input_mode, -1);
            EXPECT_EQ(view_.startup_handoff_applied, 1);
            EXPECT_EQ(view_.started_from_launcher, 1);
        }
    }
    // With exit-after-launch the entrance is not run, yet the view is marked.
    reset();
    ASSERT_EQ(PLAT_setenv("GLIMMERAK_EXIT_AFTER_LAUNCH", "1", 1), 1);
    select("tk1", "amiga36-multi", "/m/a36.zip::GRAPHICS.DAT");
    EXPECT_EQ(launch(), 1);
    EXPECT_FALSE(called("transition"));
    EXPECT_EQ(view_.started_from_launcher, 1);
    // Skipping the entrance also means that no receipt is applied, although the view counts as
    // started from the launcher.
    EXPECT_EQ(view_.startup_handoff_applied, 0);
    // TearDown doesn't unset the variable, so it is removed here before other tests run.
    PLAT_unsetenv("GLIMMERAK_EXIT_AFTER_LAUNCH");
}

TEST_F(LaunchHandoff, AtariStTitleAndEntrance) {
    struct Case {
        const char *label;
        // In the order the launch needs them: plan, media receipt, title, entrance, hand-off
        // receipt. The entry is already open at the first of them, so every row but "entered"
        // expects one shutdown. Title -1 is a quit, while title 1 with played 0 is a failure.
        int plan, media, title, played, transition, receipt;
        int want, quit, reset;
    } cases[] = {
        {"entered", 1, 1, 1, 1, 1, 1, 1, 0, 0},
        {"no plan", 0, 1, 1, 1, 1, 1, 0, 0, 1},
        {"no media receipt", 1, 0, 1, 1, 1, 1, 0, 0, 1},
        {"title quit", 1, 1, -1, 0, 1, 1, 1, 1, 1},
        {"title not played", 1, 1, 1, 0, 1, 1, 0, 0, 1},
        {"entrance quit", 1, 1, 1, 1, -1, 1, 1, 1, 1},
        {"entrance resumed (not for this edition)", 1, 1, 1, 1, 2, 1, 0, 0, 1},
        {"no hand-off receipt", 1, 1, 1, 1, 1, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        reset();
        select("tk1", "st12-en", "/m/st.zip::GRAPHICS.DAT");
        fakes_.plan_result = c.plan;
        fakes_.atari_media = c.media;
        fakes_.title_graphic = c.title;
        fakes_.title_played = c.played;
        fakes_.transition = c.transition;
        fakes_.handoff_receipt = c.receipt;
        // Run as a boot probe, which for this edition shortens the title instead of skipping it;
        // the fast-forward check below relies on that.
        EXPECT_EQ(launch(1), c.want) << c.label;
        EXPECT_EQ(menu_->quit_requested, c.quit) << c.label;
        EXPECT_EQ(fakes_.shutdowns, c.reset) << c.label;
        if (c.want && !c.quit) {
            EXPECT_EQ(fakes_.title_fast_forward, 1);
            EXPECT_EQ(fakes_.transition_input_mode, 7);
            EXPECT_EQ(fakes_.last_record_label, "ATARI ST ENTRANCE C200");
            // The ready flag comes from the fake receipt service, so a 1 here shows that the
            // receipt it built is the one that was applied.
            EXPECT_EQ(fakes_.applied_runtime_ready, 1);
        }
    }
}

// The player who answered yes to the question before the launcher on a
// start-up screen (an entrance, the PC selector) is taken back to the
// launcher: nothing runs, the run goes on, no failure is told, and the
// caller learns it from g_m11_startup_left. The window closed there instead
// still ends the run.
TEST_F(LaunchHandoff, LeavingAStartUpScreenOpensTheLauncherWithoutAMessage) {
    struct Case {
        const char *label, *version, *path;
        int closed;  // the window closed instead
    } cases[] = {
        {"PC selector", "pc34-en", "/m/GRAPHICS.DAT", 0},
        {"FM Towns entrance", "fmtowns-ja", "/m/towns.zip::GRAPHICS.DAT", 0},
        {"Atari ST entrance", "st12-en", "/m/st.zip::GRAPHICS.DAT", 0},
        {"Amiga 3.6 entrance", "amiga36-multi", "/m/a36.zip::GRAPHICS.DAT", 0},
        {"Apple IIGS entrance", "iigs21-en", "/m/disk.po", 0},
        {"the transaction's entrance", "amiga20-en", "/m/a20/GRAPHICS.DAT", 0},
        {"FM Towns entrance, window closed", "fmtowns-ja", "/m/towns.zip::GRAPHICS.DAT", 1},
    };
    for (const Case &c : cases) {
        reset();
        select("tk1", c.version, c.path);
        fakes_.fmtowns_native = std::strcmp(c.version, "fmtowns-ja") == 0;
        // Every screen answers with its own quit value in all rows: -1 for selector and
        // transition, 2 for the Apple IIGS, entrance_quit for the transaction. The leave flag is
        // then the one thing that separates going back to the launcher from ending the run.
        fakes_.leaves = !c.closed;
        fakes_.i34e_selector = -1;
        fakes_.transition = -1;
        fakes_.iigs_entrance = 2;
        fakes_.transaction.entrance_quit = 1;
        g_m11_startup_intro_quit_requested = c.closed;
        menu_->message_lines[0] = "";
        // Leaving returns 0, as no game runs and the launcher goes on; the closed window returns 1
        // along with a quit request.
        EXPECT_EQ(launch(), c.closed ? 1 : 0) << c.label;
        EXPECT_EQ(menu_->quit_requested, c.closed) << c.label;
        EXPECT_EQ(menu_->launch_requested, 0) << c.label;
        // The last row follows six that left this flag at 1, and reset doesn't touch it, so the 0
        // expected there shows that a launch clears it at its start.
        EXPECT_EQ(g_m11_startup_left, c.closed ? 0 : 1) << c.label;
        EXPECT_STREQ(menu_->message_lines[0], "") << c.label;
        // Some of these screens come after the opening, so the view being empty again means the
        // opened game was let go.
        EXPECT_FALSE(view_.started) << c.label;
    }
    g_m11_startup_intro_quit_requested = 0;
    g_m11_startup_left = 0;
}

TEST_F(LaunchHandoff, FmTownsTitleAndEntrance) {
    struct Case {
        const char *label;
        // As with Atari ST, title 1 with played 0 fails the launch. Transition 2 is accepted here,
        // and 0 fails even though nobody quit.
        int title, played, plan, transition;
        int want, quit, reset;
    } cases[] = {
        {"entered", 1, 1, 1, 1, 1, 0, 0},
        {"resumed", 1, 1, 1, 2, 1, 0, 0},
        {"title quit", -1, 0, 1, 1, 1, 1, 1},
        {"title not played", 1, 0, 1, 1, 0, 0, 1},
        {"no plan", 1, 1, 0, 1, 0, 0, 1},
        {"entrance skipped", 1, 1, 1, 0, 0, 0, 1},
        // The window closed at the entrance: no load failure, a quit.
        {"entrance quit", 1, 1, 1, -1, 1, 1, 1},
    };
    for (const Case &c : cases) {
        reset();
        select("tk1", "fmtowns-ja", "/m/towns.zip::GRAPHICS.DAT");
        // Turns on the native presentation, under which this edition's own title and entrance are
        // played.
        fakes_.fmtowns_native = 1;
        fakes_.fmtowns_title = c.title;
        fakes_.title_played = c.played;
        fakes_.plan_result = c.plan;
        fakes_.transition = c.transition;
        EXPECT_EQ(launch(), c.want) << c.label;
        EXPECT_EQ(menu_->quit_requested, c.quit) << c.label;
        EXPECT_EQ(fakes_.shutdowns, c.reset) << c.label;
        if (c.want && !c.quit) {
            // The transition's result, 1 or 2, has to reach the hand-off record unchanged, so that
            // entered and resumed stay distinct there.
            EXPECT_EQ(fakes_.last_record_entrance, c.transition) << c.label;
            EXPECT_EQ(fakes_.last_record_label, "FMTOWNS ETK/JTK ENTRANCE ENTER");
        }
    }
}

TEST_F(LaunchHandoff, ResumeLoadsTheSaveAfterTheEntryOpened) {
    select("tk1", "pc34-en");
    // Skips swoosh and title, so the start-up steps left are few and the test can look at the
    // resume.
    g_m11_tk1_i34e_intro_preplayed = 1;
    menu_->launch_request.resume_requested = 1;
    menu_->launch_request.resume_armed = 1;
    std::snprintf(menu_->launch_request.save_path, sizeof menu_->launch_request.save_path, "/saves/TKGAME.DAT");
    fakes_.load_used_backup = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(launch(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "RESUME: loaded save from /saves/TKGAME.DAT backup\n");
    std::vector<std::string> order;
    for (const std::string &call : fakes_.calls) {
        if (call == "open" || call == "load-save") order.push_back(call);
    }
    // The save is loaded into the view the opening filled; loading first would be undone by it.
    EXPECT_EQ(order, (std::vector<std::string>{"open", "load-save"}));

    // A save that does not load fails the launch: the game the failed load
    // left is let go (else it would stay on the screen over the launcher's
    // message), and the message names the file.
    reset();
    select("tk1", "pc34-en");
    menu_->launch_request.resume_requested = 1;
    menu_->launch_request.resume_armed = 1;
    std::snprintf(menu_->launch_request.save_path, sizeof menu_->launch_request.save_path, "/saves/TKGAME.DAT");
    fakes_.load_save = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(launch(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "glimmerak: resume failed: /saves/TKGAME.DAT could not be loaded\n");
    // Exactly one shutdown: the entry had opened before the load failed, and that game has to go.
    EXPECT_EQ(fakes_.shutdowns, 1);
    EXPECT_STREQ(menu_->message_lines[0], "SAVE NOT RESUMED");
    EXPECT_STREQ(menu_->message_lines[1], "THE SAVE COULD NOT BE LOADED");
    // The message shows just the file name, without the folder, while the line on stderr gives the
    // full path.
    EXPECT_STREQ(menu_->message_lines[2], "TKGAME.DAT");
    EXPECT_EQ(menu_->view, M12_VIEW_MESSAGE);
    // An unarmed request is not resumed.
    reset();
    select("tk1", "pc34-en");
    // resume_armed stays 0 here, and so does quick_resume_available, so neither way to a resume
    // applies and the game starts anew.
    menu_->launch_request.resume_requested = 1;
    std::snprintf(menu_->launch_request.save_path, sizeof menu_->launch_request.save_path, "/saves/TKGAME.DAT");
    EXPECT_EQ(launch(), 1);
    EXPECT_FALSE(called("load-save"));
}

TEST_F(LaunchHandoff, LaunchersQuickResumeOfTitleAIsResumed) {
    // The launcher's save browser or quick resume raises the resume request
    // for a title without arming it; for title A that choice is resumed.
    struct Case {
        const char *label;
        // The resume needs this flag and a request naming tk1; if either is missing, the launch
        // still succeeds, but as a new game. None of the rows arms the request.
        int quick_resume_available;
        const char *request_game;
        bool loads;
    };
    const Case cases[] = {
        {"the launcher's title A save", 1, "tk1", true},
        {"another title's save", 1, "rqz", false},
        {"a request the launcher did not choose", 0, "tk1", false},
    };
    for (const Case &c : cases) {
        reset();
        select("tk1", "pc34-en");
        menu_->quick_resume_available = c.quick_resume_available;
        menu_->launch_request.resume_requested = 1;
        std::snprintf(menu_->launch_request.game_id, sizeof menu_->launch_request.game_id, "%s", c.request_game);
        std::snprintf(menu_->launch_request.save_path, sizeof menu_->launch_request.save_path, "/saves/q.sav");
        testing::internal::CaptureStderr();
        EXPECT_EQ(launch(), 1) << c.label;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(called("load-save"), c.loads) << c.label;
        // Searched for rather than compared whole, so other output on stderr doesn't matter.
        EXPECT_EQ(err.find("RESUME: loaded save from /saves/q.sav") != std::string::npos, c.loads) << c.label;
    }
}

TEST_F(LaunchHandoff, TitleBFmTownsFallsBackToItsContainer) {
    gktest::TempDir media;
    const std::string zip = media.file("towns.zip");
    // The file holds two bytes and is no real archive, so what counts for the fallback is that it
    // exists.
    ASSERT_TRUE(gktest::write_file(zip, "PK"));
    // The part before "::" is the container and the part after it the member. With preparation
    // failing, the container itself is stored as the runtime folder.
    select("rqz", "fmtowns-en", (zip + "::CDATA/GRAPHICS.DAT").c_str());
    fakes_.prepare_result = 0;
    EXPECT_EQ(launch(1), 1);
    EXPECT_EQ(fakes_.stored_folder, "rqz:" + zip);
    // A boot probe still plays title B's swoosh.
    EXPECT_TRUE(called("swoosh:rqz"));

    // Without the container file the launch fails.
    reset();
    // Same form of path, but this file was never written, so there is nothing to fall back to.
    select("rqz", "fmtowns-en", (media.file("gone.zip") + "::CDATA/GRAPHICS.DAT").c_str());
    fakes_.prepare_result = 0;
    EXPECT_EQ(launch(), 0);
    EXPECT_STREQ(menu_->message_lines[0], "RQZ LOAD FAILED");
    // Other editions have no fallback.
    reset();
    select("rqz", "amiga31-en");
    fakes_.prepare_result = 0;
    EXPECT_EQ(launch(), 0);
    // A quit during title B's swoosh ends the launch before the game opens.
    reset();
    select("rqz", "amiga31-en");
    // Preparation works again after the reset, so the swoosh is reached and its quit is what ends
    // the launch.
    fakes_.swoosh_quits = 1;
    EXPECT_EQ(launch(), 1);
    EXPECT_EQ(menu_->quit_requested, 1);
    EXPECT_EQ(fakes_.opens, 0);
    g_m11_startup_intro_quit_requested = 0;
}

// Runs without the fixture, so neither the fakes nor the renderer are set up and the default
// services answer. It depends on the fixture's TearDown having removed the fakes.
TEST(LaunchHandoffDefaults, TheRunningProgramCannotOpenATitleYet) {
    auto menu = std::make_unique<M12StartupMenu>();
    menu->entries[3] = M12LauncherEntry{"ZORVA", "zorva", M12_ENTRY_TITLE, 0, 1, 0};
    m12_init_version_metadata(&menu->asset_status);
    menu->selected_entry = 3;
    menu->launch_requested = 1;
    M11GameView view{};
    // Null for the accumulator is accepted here, and the failure still has to leave title and view
    // in a state the launcher can show.
    EXPECT_EQ(m11_open_requested_launch(&view, menu.get(), nullptr, nullptr, 0), 0);
    EXPECT_STREQ(menu->message_lines[0], "ZORVA LOAD FAILED");
    EXPECT_EQ(view.started, 0);
}

}  // namespace
