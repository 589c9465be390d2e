/*
 * Checks the start menu through plain facts going in and receipts coming out. Most tests write
 * slot files into a temporary folder or give a slot mask, call one entry point, and compare its
 * result, outcome and receipt with a table row. Launching takes its rows from the disk, while a
 * key press works on the rows the facts describe and goes back to the disk to load a session. In
 * the tables row kind 1 is the last session, 2 a numbered slot and 3 a new game. Outcome 1 means a
 * session was loaded, 2 the menu stays, 3 it is left and 4 a new game.
 */
#include "tk2/startup/tk2_v1_startup_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tk2/saves/tk2_v1_session.h"

namespace {

// A slot file: the 42-byte header the scan accepts, then the payload.
std::string save_file(const std::string &payload) {
    // The length is given explicitly because the header is mostly zero bytes, which a plain C
    // string would cut short.
    std::string header(42, '\0');
    header[0] = 1;
    // Replaces five bytes with five, so the header keeps its 42 bytes and the payload still starts
    // at offset 42.
    header.replace(2, 5, "HERO1");
    return header + payload;
}

// A payload the session loaders restore: a serialised record of a party
// of `champions` standing at (12, 40).
std::string session_payload(int champions) {
    Tk2SessionRecord r;
    // Clears the whole record, so fields not set below are serialised as zero and two payloads
    // with the same count are identical.
    std::memset(&r, 0, sizeof r);
    r.champion_count = (uint8_t)champions;
    r.party_x = 12;
    r.party_y = 40;
    // Puts four bytes, without a terminator, at the start of each used block. The count must not
    // exceed the blocks the record has; the tests pass 2 and 3.
    for (int i = 0; i < champions; ++i) std::memcpy(r.champion_blocks[i], "HERO", 4);
    std::string b(TK2_SESSION_SERIALISED_SIZE, '\0');
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function without a
    // value and cannot be used where a string is returned.
    EXPECT_EQ(tk2_v1_session_serialize(&r, (uint8_t *)b.data(), b.size()),
              TK2_SESSION_SERIALISED_SIZE);
    return b;
}

// A payload that is not a session. Behind a good header it is enough for a file to be listed, but
// loading it fails, which lets the tests tell listing from loading.
const std::string k_junk(300, 'J');

// Builds the facts for a menu over one folder. They hold pointers into `folder`, so that string
// must outlive them. Bit n of `mask` stands for slot n: 0x84 has bits 2 and 7 set and lists slots
// 2 and 7. `selected` goes in unchecked, since some tests pass values outside the rows.
Tk2StartMenuHostFacts facts_for(const std::string &folder, int last, int mask, int selected) {
    Tk2StartMenuHostFacts f{};
    f.active = 1;
    f.save_folder = folder.c_str();
    f.fallback_folder = "";
    f.scan_folder = folder.c_str();
    f.has_last_session = last;
    f.slot_mask = mask;
    f.selected = selected;
    return f;
}

// One menu row as a value. The equality operator lets whole row lists be compared with EXPECT_EQ;
// rows without a slot number carry slot -1.
struct Row {
    int kind, slot;
    bool operator==(const Row &o) const { return kind == o.kind && slot == o.slot; }
};

// Collects rows by asking for index 0, 1, 2 and so on until the menu reports none. It does not use
// `row_count`, so comparing that field with the list's size is a check of its own.
std::vector<Row> rows_of(const Tk2StartMenu &m) {
    std::vector<Row> rows;
    for (int r = 0;; ++r) {
        Row row{};
        if (!tk2_v1_startup_menu_row_at(&m, r, &row.kind, &row.slot)) break;
        rows.push_back(row);
    }
    return rows;
}

// Records the session the game view is offered and answers `take`.
struct Taker {
    // `champions` starts at -1, a value no session can give, so a callback that never ran cannot
    // pass for one that was offered an empty party.
    int take = 1, calls = 0, champions = -1;
    // Static, so that it can be passed as a plain function pointer; the Taker itself travels
    // through `context`. The champion count is copied during the call, so nothing here needs the
    // session afterwards.
    static int apply(void *context, const Tk2SessionRecord *s) {
        auto *t = static_cast<Taker *>(context);
        t->calls++;
        t->champions = s->champion_count;
        return t->take;
    }
};

}  // namespace

// Entering the menu scans the save folder once: what is on disk decides the
// rows, and a folder holding nothing but a folder of saves gives way to it.
TEST(Tk2StartMenu, LaunchScansTheSaveFolder) {
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> files;  // name, payload
        std::vector<Row> rows;
        const char *adopted;  // sub-folder the menu moves to, or none
    };
    // The payloads are junk, so a row depends on the name and header, not on a session that loads.
    // Slot numbers are read with one digit or two: WMSave02.dat gives slot 2 and WMSave7.dat slot
    // 7. A backup on its own adds no last session row, which leaves just the new game row.
    const Case cases[] = {
        {"empty folder", {}, {{3, -1}}, nullptr},
        {"last session and slots 2 and 7",
         {{"WMSave.dat", k_junk}, {"WMSave02.dat", k_junk}, {"WMSave7.dat", k_junk}},
         {{1, -1}, {2, 2}, {2, 7}, {3, -1}},
         nullptr},
        {"backup alone", {{"WMSave.bak", k_junk}}, {{3, -1}}, nullptr},
        {"saves one folder down", {{"old/WMSave03.dat", k_junk}}, {{2, 3}, {3, -1}}, "old"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir dir;
        for (const auto &f : c.files) {
            // A name with a slash needs its folder first. The mkdir must succeed, so a case can
            // hold just one such file; a second would find the folder already there.
            if (f.first.find('/') != std::string::npos)
                ASSERT_EQ(::mkdir(dir.file("old").c_str(), 0755), 0);
            ASSERT_TRUE(gktest::write_file(dir.file(f.first), save_file(f.second)));
        }
        // The facts claim no last session and no slots, so any such row in the receipt must have
        // come from the scan.
        const Tk2StartMenuHostFacts facts = facts_for(dir.path(), 0, 0, 0);
        auto r = std::make_unique<Tk2StartLaunchReceipt>();
        ASSERT_EQ(tk2_v1_startup_launch_from_host_facts_with_receipt(&facts, r.get()), 1);
        EXPECT_EQ(r->menu_present, 1);
        EXPECT_EQ(rows_of(r->menu), c.rows);
        EXPECT_EQ(r->menu.row_count, (int)c.rows.size());
        EXPECT_EQ(std::string(r->menu.save_folder),
                  c.adopted ? dir.file(c.adopted) : dir.path());
        EXPECT_EQ(r->host.apply_active, 1);
        EXPECT_EQ(r->host.active, 1);
        EXPECT_EQ(r->host.request, 1);
        EXPECT_STREQ(r->host.phase, "BOOT");
        EXPECT_EQ(r->handoff.menu_owns_frame, 1);
        EXPECT_STREQ(r->handoff.phase, "tk2-startup-menu");
        EXPECT_EQ(r->handoff.first_frame, 1);
        EXPECT_EQ(r->session_present, 0);
    }
    auto r = std::make_unique<Tk2StartLaunchReceipt>();
    // Without facts the launch returns 0, yet it still fills in the host phase, so a caller can
    // read the phase after a failure.
    EXPECT_EQ(tk2_v1_startup_launch_from_host_facts_with_receipt(nullptr, r.get()), 0);
    EXPECT_STREQ(r->host.phase, "BOOT");
}

// Keys on facts the game view kept: where the selection goes, and what a
// confirmed or abandoned row asks the game view for.
TEST(Tk2StartMenu, KeysMoveAndConfirm) {
    struct Case {
        const char *name;
        int last, mask, selected, token;
        int result, selected_after, outcome;
        const char *phase;
        int request;
    };
    // With a last session and mask 0x84 the rows are last session, slot 2, slot 7 and new game,
    // indexes 0 to 3. In the past-the-end case mask 0x3 gives slot 0, slot 1 and new game;
    // selection 9 is first pulled back to 2, and up then moves it to 1. Both confirming cases land
    // on the new game row, so no save file is needed.
    const Case cases[] = {
        {"up on row 0 stays", 1, 0x84, 0, 1, 1, 0, 2, "STARTUP", 1},
        {"down on the last row stays", 1, 0x84, 3, 2, 1, 3, 2, "STARTUP", 1},
        {"down moves", 1, 0x84, 1, 2, 1, 2, 2, "STARTUP", 1},
        {"up from past the end", 0, 0x3, 9, 1, 1, 1, 2, "STARTUP", 1},
        {"confirm the only row", 0, 0, 0, 9, 1, 0, 4, "GAME_LOAD", 1},
        {"space confirms too", 0, 0x1, 1, 11, 1, 1, 4, "GAME_LOAD", 1},
        {"back leaves from row 0", 1, 0x84, 0, 10, 1, 0, 3, "RETURN", 2},
        {"back leaves from row 2", 1, 0x84, 2, 10, 1, 2, 3, "RETURN", 2},
        {"tokens 3-8 are ignored", 1, 0, 0, 5, 0, 0, 0, nullptr, 0},
        {"unknown token", 1, 0, 0, 12, 0, 0, 0, nullptr, 0},
    };
    gktest::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Tk2StartMenuHostFacts facts = facts_for(dir.path(), c.last, c.mask, c.selected);
        auto outcome = std::make_unique<Tk2StartMenuOutcome>();
        auto r = std::make_unique<Tk2StartActionReceipt>();
        // No callback is passed, because none of these cases confirms a row that loads a session.
        ASSERT_EQ(tk2_v1_startup_execute_glimmerak_input_from_host_facts_with_receipt(
                      &facts, c.token, nullptr, nullptr, outcome.get(), r.get()),
                  c.result);
        // A token the menu does not take returns 0 and leaves the phase null. The remaining
        // columns of such a case are placeholders and are not compared.
        if (!c.result) {
            EXPECT_EQ(r->host.phase, nullptr);
            continue;
        }
        EXPECT_EQ(outcome->kind, c.outcome);
        EXPECT_STREQ(r->host.phase, c.phase);
        EXPECT_EQ(r->host.request, c.request);
        EXPECT_EQ(r->host.apply_active, 0);
        EXPECT_EQ(r->menu_present, 1);
        EXPECT_EQ(r->menu.selected, c.selected_after);
        EXPECT_EQ(r->decision.selected, c.selected_after);
        EXPECT_EQ(r->input.source, 1);
        EXPECT_EQ(r->input.token, c.token);
        EXPECT_EQ(r->input.x, -1);
        // Request 2 goes with the RETURN phase and is the only one here that leaves the menu.
        // Confirming a new game still counts as staying, since the request to the host is what
        // starts it.
        EXPECT_EQ(r->decision.return_to_launcher, c.request == 2 ? 1 : 0);
        EXPECT_EQ(r->decision.stays_in_menu, c.request == 2 ? 0 : 1);
    }
    // An inactive menu takes no keys.
    Tk2StartMenuHostFacts inactive = facts_for(dir.path(), 0, 0, 0);
    // The other facts and token 9 match "confirm the only row", which returns 1 above. The outcome
    // pointer is null here as well.
    inactive.active = 0;
    auto r = std::make_unique<Tk2StartActionReceipt>();
    EXPECT_EQ(tk2_v1_startup_execute_glimmerak_input_from_host_facts_with_receipt(
                  &inactive, 9, nullptr, nullptr, nullptr, r.get()),
              0);
}

// The row count is the last session flag, plus the set bits among slots 0 to 9, plus one for the
// new game. Mask 0x3FF with a last session gives 1 + 10 + 1 = 12 rows, the largest menu. The
// selection is kept within 0 and the row count less one, so 9 over three rows becomes 2 and -4
// becomes 0.
TEST(Tk2StartMenu, FactsAreClampedIntoTheRows) {
    struct Case {
        int last, mask, selected, rows, kept;
    };
    const Case cases[] = {
        {0, 0x3, 9, 3, 2},
        {0, 0x3, -4, 3, 0},
        {1, 0xFC00, 1, 2, 1},  // bits above slot 9 are dropped
        {1, 0x3FF, 10, 12, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        Tk2StartMenu m;
        ASSERT_EQ(tk2_v1_startup_menu_snapshot_from_facts(&m, "", "/saves", c.last, c.mask,
                                                          c.selected),
                  1);
        EXPECT_EQ(m.row_count, c.rows);
        EXPECT_EQ(m.selected, c.kept);
        EXPECT_STREQ(m.save_folder, "/saves");  // the fallback when no save folder
    }
}

// The folder is what stands before "::" if the path has one, otherwise what stands before the last
// slash, or "." for a bare name. Names match in either case, and a slot has one or two digits with
// a value of 0 to 9, so 09 is slot 9 and 10 is refused. A separator with nothing before it is
// refused too. The capacity counts the terminator: "abc" needs 4.
TEST(Tk2StartMenu, SavePathSplit) {
    struct Case {
        const char *path;
        int capacity;
        int result;
        const char *folder;
        int slot, last;
    };
    const Case cases[] = {
        {"saves.zip::data/WMSAVE03.DAT", 64, 1, "saves.zip", 3, 0},
        {"/home/p/tk2/WMSave.dat", 64, 1, "/home/p/tk2", 0, 1},
        {"dir/wmsave.BAK", 64, 1, "dir", 0, 1},
        {"WMSave7.dat", 64, 1, ".", 7, 0},
        {"a/b/wmsave09.dat", 64, 1, "a/b", 9, 0},
        {"WMSave10.dat", 64, 0, nullptr, 0, 0},
        {"/WMSave.dat", 64, 0, nullptr, 0, 0},
        {"::WMSave.dat", 64, 0, nullptr, 0, 0},
        {"dir/WMSave.txt", 64, 0, nullptr, 0, 0},
        {"dir/WMSaveX.dat", 64, 0, nullptr, 0, 0},
        {"dir/WMSave123.dat", 64, 0, nullptr, 0, 0},
        {"dir/xWMSave1.dat", 64, 0, nullptr, 0, 0},
        {"", 64, 0, nullptr, 0, 0},
        {"abc/WMSave.dat", 3, 0, nullptr, 0, 1},  // the folder does not fit
        {"abc/WMSave.dat", 4, 1, "abc", 0, 1},
        {"WMSave1.dat", 1, 0, nullptr, 0, 0},  // "." needs room for its end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " capacity " + std::to_string(c.capacity));
        char folder[64];
        // Leaves no zero byte in the buffer, so the comparison below can match only if the split
        // wrote its own terminator.
        std::memset(folder, 'X', sizeof folder);
        // No case expects -7, so an output the split failed to set shows up as a mismatch.
        int slot = -7, last = -7;
        ASSERT_EQ(tk2_v1_startup_save_path_to_root_slot(c.path, folder, c.capacity, &slot, &last),
                  c.result);
        if (!c.result) continue;
        EXPECT_STREQ(folder, c.folder);
        EXPECT_EQ(slot, c.slot);
        EXPECT_EQ(last, c.last);
    }
    int slot = 0, last = 0;
    EXPECT_EQ(tk2_v1_startup_save_path_to_root_slot(nullptr, nullptr, 8, &slot, &last), 0);
}

// A resume row hands the loaded session to the game view, which leaves the
// menu only when it took the session over; a load that fails keeps the
// menu and rescans the folder so that its rows show what is on disk.
TEST(Tk2StartMenu, ResumeRows) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave.dat"), save_file(session_payload(3))));
    // The header is good and the payload is not: this slot is listed by a scan and fails when it
    // is resumed.
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave04.dat"), save_file(k_junk)));
    struct Case {
        const char *name;
        int selected, take;
        int outcome, apply_active, request, load_failed, leaves, callbacks;
    };
    // The facts give the rows last session, slot 4, slot 6 and new game, so selection 0 resumes
    // WMSave.dat and selection 1 the slot that does not load. A declined session keeps outcome 1,
    // because it did load; only the apply and leave flags drop to 0. A failed load never reaches
    // the callback.
    const Case cases[] = {
        {"last session taken", 0, 1, 1, 1, 1, 0, 1, 1},
        {"last session declined", 0, 0, 1, 0, 1, 0, 0, 1},
        {"slot that does not load", 1, 1, 2, 0, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The facts still list slot 6, which has gone from the folder.
        const Tk2StartMenuHostFacts facts = facts_for(dir.path(), 1, 0x50, c.selected);
        Taker taker;
        taker.take = c.take;
        auto outcome = std::make_unique<Tk2StartMenuOutcome>();
        auto r = std::make_unique<Tk2StartActionReceipt>();
        ASSERT_EQ(tk2_v1_startup_execute_glimmerak_input_from_host_facts_with_receipt(
                      &facts, 9, Taker::apply, &taker, outcome.get(), r.get()),
                  1);
        EXPECT_EQ(outcome->kind, c.outcome);
        EXPECT_EQ(r->host.apply_active, c.apply_active);
        // This is 0 in every case, so it says nothing about whether the menu closes.
        // `apply_active` does: it is 1 only when the session was taken.
        EXPECT_EQ(r->host.active, 0);
        EXPECT_EQ(r->host.request, c.request);
        EXPECT_EQ(r->host.load_failed, c.load_failed);
        EXPECT_STREQ(r->host.phase, "STARTUP");
        EXPECT_EQ(r->decision.leaves_menu, c.leaves);
        EXPECT_EQ(r->decision.loaded_and_left, c.leaves);
        EXPECT_EQ(taker.calls, c.callbacks);
        if (c.callbacks) EXPECT_EQ(taker.champions, 3);
        EXPECT_STREQ(r->action.folder, dir.path().c_str());
        // Slot 6 is gone after the rescan. Slot 4 is still listed, since its header passes, and it
        // keeps index 1, so the selection stays on the row that failed.
        if (c.load_failed) {
            EXPECT_EQ(r->menu_present, 1);
            EXPECT_EQ(rows_of(r->menu), (std::vector<Row>{{1, -1}, {2, 4}, {3, -1}}));
            EXPECT_EQ(r->menu.selected, 1);
        }
    }
}

// Action kinds 0 to 4 are known and others give result 0 with outcome 0. A missing slot file is
// different: the action is valid and returns 1, but its outcome is 2, back in the menu. Both entry
// points must return the same result for the same action.
TEST(Tk2StartMenu, PlansAndActions) {
    gktest::TempDir dir;
    struct Case {
        const char *name;
        Tk2StartMenuAction action;
        int result, outcome;
    };
    const Case cases[] = {
        {"stay", {0, -1, -1}, 1, 2},
        {"slot without a number", {2, 1, -1}, 0, 0},
        {"missing slot file", {2, 1, 5}, 1, 2},
        {"new game", {3, 0, -1}, 1, 4},
        {"leave", {4, 0, -1}, 1, 3},
        {"unknown kind", {7, 0, -1}, 0, 0},
        {"negative kind", {-1, 0, -1}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = std::make_unique<Tk2StartMenuOutcome>();
        EXPECT_EQ(tk2_v1_startup_execute_action(&c.action, dir.path().c_str(), outcome.get()),
                  c.result);
        EXPECT_EQ(outcome->kind, c.outcome);
        EXPECT_EQ(outcome->status, nullptr);
        const Tk2StartMenuHostFacts facts = facts_for(dir.path(), 0, 0, 0);
        auto r = std::make_unique<Tk2StartActionReceipt>();
        EXPECT_EQ(tk2_v1_startup_execute_action_from_host_facts_with_receipt(
                      &c.action, &facts, nullptr, nullptr, nullptr, r.get()),
                  c.result);
    }
    // A plan that cannot be carried out is refused like an action, with result 0 and outcome kind
    // 0.
    Tk2StartMenuPlan plan{2, -1, 1, nullptr, nullptr};
    auto outcome = std::make_unique<Tk2StartMenuOutcome>();
    EXPECT_EQ(tk2_v1_startup_execute_plan(&plan, dir.path().c_str(), outcome.get()), 0);
    EXPECT_EQ(outcome->kind, 0);
}

// The call returns 1 even for a path that names no save; what happened has to be read from the
// receipt. The folder comes from splitting the path, so it is present for a missing slot file and
// absent for notes.txt. The request is 1 only when the session was both loaded and taken, unlike
// in the menu, where a declined session still requests 1.
TEST(Tk2StartMenu, SavePathForTheHost) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("WMSave02.dat"), save_file(session_payload(2))));
    struct Case {
        const char *name;
        std::string path;
        int take;
        int loaded, applied, request, folder_present;
    };
    const Case cases[] = {
        {"slot taken", dir.file("WMSave02.dat"), 1, 1, 1, 1, 1},
        {"slot declined", dir.file("WMSave02.dat"), 0, 1, 0, 0, 1},
        {"missing slot", dir.file("WMSave03.dat"), 1, 0, 0, 0, 1},
        {"not a save name", dir.file("notes.txt"), 1, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Taker taker;
        taker.take = c.take;
        auto outcome = std::make_unique<Tk2StartMenuOutcome>();
        auto r = std::make_unique<Tk2StartSavePathReceipt>();
        ASSERT_EQ(tk2_v1_startup_execute_save_path_with_host_receipt(
                      c.path.c_str(), Taker::apply, &taker, outcome.get(), r.get()),
                  1);
        EXPECT_EQ(r->session_loaded, c.loaded);
        EXPECT_EQ(r->session_applied, c.applied);
        EXPECT_EQ(r->host.request, c.request);
        EXPECT_STREQ(r->host.phase, "BOOT");
        EXPECT_EQ(r->folder_present, c.folder_present);
        if (c.folder_present) EXPECT_STREQ(r->folder, dir.path().c_str());
        EXPECT_EQ(outcome->kind, c.loaded ? 1 : 2);
    }
    // The name is one the split accepts, so the refusal comes from the null pointers.
    EXPECT_EQ(tk2_v1_startup_execute_save_path_with_host_receipt("WMSave.dat", nullptr, nullptr,
                                                                 nullptr, nullptr),
              0);
}

TEST(Tk2StartMenu, PresentationIsTwoFullScreenPictures) {
    Tk2StartMenu menu;
    tk2_v1_startup_menu_snapshot_from_facts(&menu, "/s", "", 1, 0x4, 1);
    Tk2StartDrawCommand commands[3];
    // Every int field becomes 0x5A5A5A5A, which makes a command that was never written
    // recognisable.
    std::memset(commands, 0x5A, sizeof commands);
    // Room for one command is too little and the result is 0, but the first command has been
    // written by then. A caller must go by the result, not by the contents of the array.
    EXPECT_EQ(tk2_v1_startup_presentation_build(&menu, commands, 1), 0);
    EXPECT_EQ(commands[0].kind, TK2_START_CMD_IMAGE);
    EXPECT_EQ(commands[0].image_role, 1);
    EXPECT_EQ(commands[0].gdat_class, 5);
    EXPECT_EQ(commands[0].gdat_id, 0);
    EXPECT_EQ(commands[0].gdat_kind, 4);
    EXPECT_EQ(commands[0].width, 320);
    EXPECT_EQ(commands[0].height, 200);
    EXPECT_EQ(commands[0].transparent, -1);
    EXPECT_EQ(commands[1].kind, 0x5A5A5A5A);  // beyond the capacity: untouched

    // With room for three the build reports two commands and resets the spare one to an empty
    // command.
    ASSERT_EQ(tk2_v1_startup_presentation_build(&menu, commands, 3), 2);
    EXPECT_EQ(commands[1].image_role, 2);
    EXPECT_EQ(commands[2].kind, TK2_START_CMD_EMPTY);
    EXPECT_EQ(commands[2].colour, -1);

    Tk2StartRenderReceipt r;
    ASSERT_EQ(tk2_v1_startup_presentation_render_receipt(&menu, commands, 2, 1, &r), 1);
    EXPECT_EQ(r.complete, 1);
    // A last session, slot 2 and the new game row are in the menu, so the three flags add up to 3.
    EXPECT_EQ(r.has_last_session_row + r.has_slot_row + r.has_new_game_row, 3);
    // Without the menu picture the presentation is not complete.
    ASSERT_EQ(tk2_v1_startup_presentation_render_receipt(&menu, commands, 1, 1, &r), 1);
    // The call above still returned 1: that says the receipt was filled in, while `complete` says
    // whether the presentation is whole.
    EXPECT_EQ(r.picture_ok, 0);
    EXPECT_EQ(r.complete, 0);
}

namespace {

// Gathers one letter per operation, so order and count are checked with one string.
// `fail_image_at` counts images only, from 0, and -1 lets them all succeed.
struct DrawLog {
    std::string calls;
    int fail_image_at = -1, images = 0;
};
int log_image(void *u, const Tk2StartDrawCommand *) {
    auto *l = static_cast<DrawLog *>(u);
    l->calls += 'I';
    // Compares the count before this image is added, so 0 fails the first image and 1 the second.
    return l->images++ == l->fail_image_at ? 0 : 1;
}
int log_fill(void *u, const Tk2StartDrawCommand *) {
    static_cast<DrawLog *>(u)->calls += 'F';
    return 0;  // ignored
}
int log_outline(void *u, const Tk2StartDrawCommand *) {
    static_cast<DrawLog *>(u)->calls += 'O';
    return 1;
}
int log_text(void *u, const Tk2StartDrawCommand *) {
    static_cast<DrawLog *>(u)->calls += 'T';
    return 1;
}

}  // namespace

// Kind 4 calls the image operation, 1 fill, 2 outline and 3 text; kind 9 is passed over without a
// call or a failure. The list therefore logs "IFOTI". Only an image's failure ends the run with 0:
// fill returns 0 throughout and the first case still succeeds. The table is checked before drawing
// starts, because a missing text operation leaves the log empty although text comes fifth.
TEST(Tk2StartMenu, DrawCommandsRunThroughTheHostTable) {
    std::vector<Tk2StartDrawCommand> list(6);
    const int kinds[6] = {4, 1, 9, 2, 3, 4};
    for (int i = 0; i < 6; ++i) list[(size_t)i].kind = kinds[i];
    struct Case {
        const char *name;
        bool missing_text;
        int fail_image_at;
        int result;
        const char *calls;
    };
    const Case cases[] = {
        {"all run in order", false, -1, 1, "IFOTI"},
        {"a failed image stops the run", false, 0, 0, "I"},
        {"the last image fails", false, 1, 0, "IFOTI"},
        {"a missing operation draws nothing", true, -1, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawLog log;
        log.fail_image_at = c.fail_image_at;
        Tk2StartDrawOps ops{&log, log_image, log_fill, log_outline, c.missing_text ? nullptr : log_text};
        EXPECT_EQ(tk2_v1_startup_execute_draw_commands(list.data(), 6, &ops), c.result);
        EXPECT_EQ(log.calls, c.calls);
    }
    DrawLog log;
    Tk2StartDrawOps ops{&log, log_image, log_fill, log_outline, log_text};
    // A negative count and a null list are both refused before any operation is called.
    EXPECT_EQ(tk2_v1_startup_execute_draw_commands(list.data(), -1, &ops), 0);
    EXPECT_EQ(tk2_v1_startup_execute_draw_commands(nullptr, 1, &ops), 0);
    EXPECT_EQ(log.calls, "");
}
