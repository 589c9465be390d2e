// Title E's start-up screens without an engine: the transitions as the game
// view applies them through the host-facts forms, the save-select menu over
// a real save folder, the hit tests, the drawing commands, and the
// launcher's snapshot wrappers when no engine stands behind the snapshot.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/startup/zorva_startup_presentation.h"
#include "zorva/startup/zorva_startup_screens.h"

namespace {

// Slots below count are marked present and the rest absent, so count must not exceed
// ZORVA_POOL_SLOTS. The party goes through the real recruit call instead of being written
// directly, which keeps party_count and the party slots in step. The order of the list matters:
// with {2, 5}, row 5 is the last recruit and the one a dismissal takes out.
std::unique_ptr<ZorvaChampionPool> roster_of(int count, const std::vector<int> &party = {}) {
    auto pool = std::make_unique<ZorvaChampionPool>();
    std::memset(pool.get(), 0, sizeof *pool);
    pool->roster_count = count;
    for (int i = 0; i < ZORVA_POOL_SLOTS; ++i) pool->champions[i].present = i < count;
    // The party holds roster rows, so a slot left at zero by the memset would name row 0. -1 marks
    // it as empty.
    for (int &p : pool->party) p = -1;
    pool->leader_slot = -1;
    for (int row : party) EXPECT_GE(zorva_v1_champion_recruit(pool.get(), row), 0);
    return pool;
}

// The game view's seven start-up values, with the facts it hands in.
struct Screen {
    int32_t title = 0, title_frame = 0, save_select = 0, save_row = 0, champion_select = 0,
            cursor = 0, champion_frame = 0;
    uint32_t mask = 0;
    // One row even without saves, because the new-game row is always in the list.
    int32_t save_rows = 1;

    // The numbers are copied but the folder and roster are kept as pointers. A later change to the
    // Screen therefore needs a new call, while a change to the roster shows through facts already
    // handed out. Both pointers must outlive the facts.
    ZorvaV1StartupHostFacts facts(const char *folder, ZorvaChampionPool *roster) const {
        ZorvaV1StartupHostFacts f{};
        f.title = title;
        f.title_frame = title_frame;
        f.save_select = save_select;
        f.champion_select = champion_select;
        f.save_folder = folder;
        f.slot_mask = mask;
        f.save_row = save_row;
        f.save_row_count = save_rows;
        f.roster = roster;
        f.champion_cursor = cursor;
        f.champion_frame = champion_frame;
        return f;
    }
    // Only values whose set flag is raised are assigned; the others keep what the screen had. That
    // is how "title back to the launcher" ends with the title still 1 and its frame still 10.
    void apply(const ZorvaV1StartupHostReceipt &h) {
        // The order here must match the index order of the receipt's set and value arrays.
        // Swapping two entries would still compile and would put a value in the wrong field.
        int32_t *fields[7] = {&title,           &title_frame, &save_select,   &save_row,
                              &champion_select, &cursor,      &champion_frame};
        for (int i = 0; i < 7; ++i)
            if (h.set[i]) *fields[i] = h.value[i];
    }
};

// Stands in for the host's save loader: answer is what the callback returns, and path keeps the
// last path it was given.
struct Loader {
    int answer;
    std::string path;
};

// The path is copied into a string, so it can be compared after the call whatever happens to the
// caller's buffer. An answer of 1 counts as loaded and 0 as a failed load.
int load_save(void *user, const char *path) {
    Loader *l = static_cast<Loader *>(user);
    l->path = path;
    return l->answer;
}

enum class On { title, save, champion };

// Each case sets up one screen, sends one token, applies the host receipt as the game view would
// and compares six of the seven values. The champion frame is left out of the comparison.
TEST(ZorvaStartupScreens, TransitionsAsTheGameViewAppliesThem) {
    struct Case {
        const char *what;
        On on;
        int32_t frame;     // title frame
        uint32_t mask;     // saves present
        int32_t row;       // save row, or champion cursor
        std::vector<int> party;
        // With 0 or 1 the callback is passed and returns that number, and the path it received is
        // checked as well.
        int loader;        // -1: no callback
        // Token 1 is up, 2 down and 10 back. On the title and in the save list 9 and 11 both
        // accept; on the champion screen they part, 9 recruiting and 11 starting the game.
        int32_t token;
        const char *name, *message;
        // 2 in the one case that leaves for the launcher, 1 wherever the start-up stays in charge
        // or boots.
        int32_t apply_kind;
        // Afterwards: title, title frame, save select, save row, champion select, cursor.
        int32_t after[6];
    };
    // Mask 0x12 has bits 1 and 4 set, so row 0 is slot 1, row 1 is slot 4 and row 2 is the new
    // game. Going back from the champions to the save list lands on that last row, hence the save
    // row 2. Cursor down from 0 with row 1 recruited gives 2, since recruited rows are stepped
    // over, and up from 0 wraps to 19, the last of 20.
    const Case cases[] = {
        {"title holds before frame 102", On::title, 101, 0x02, 0, {}, -1, 9, "STARTUP",
         "ZORVA TITLE", 1, {1, 101, 0, 0, 0, 0}},
        {"title to save select with saves", On::title, 102, 0x02, 0, {}, -1, 11, "STARTUP",
         "ZORVA LOAD GAME", 1, {0, 0, 1, 0, 0, 0}},
        {"title to champion select without", On::title, 150, 0, 0, {}, -1, 9, "STARTUP",
         "ZORVA CHAMPIONS", 1, {0, 0, 0, 0, 1, 0}},
        {"title back to the launcher", On::title, 10, 0, 0, {}, -1, 10, "RETURN",
         "BACK TO LAUNCHER", 2, {1, 10, 0, 0, 0, 0}},
        {"save select down", On::save, 0, 0x12, 0, {}, -1, 2, "STARTUP", "ZORVA SAVE SELECT", 1,
         {0, 0, 1, 1, 0, 0}},
        {"save select up stops at the top", On::save, 0, 0x12, 0, {}, -1, 1, "STARTUP",
         "ZORVA SAVE SELECT", 1, {0, 0, 1, 0, 0, 0}},
        {"save select back to the title at frame 0", On::save, 0, 0x12, 1, {}, -1, 10, "STARTUP",
         "ZORVA TITLE", 1, {1, 0, 0, 1, 0, 0}},
        {"a save loads through the callback", On::save, 0, 0x12, 1, {}, 1, 9, "BOOT",
         "ZORVA RESUMED", 1, {0, 0, 0, 1, 0, 0}},
        {"a failed load stays", On::save, 0, 0x12, 0, {}, 0, 11, "STARTUP", "ZORVA LOAD FAILED", 1,
         {0, 0, 1, 0, 0, 0}},
        {"no callback is a failed load", On::save, 0, 0x12, 0, {}, -1, 9, "STARTUP",
         "ZORVA LOAD FAILED", 1, {0, 0, 1, 0, 0, 0}},
        {"the new-game row to champion select", On::save, 0, 0x12, 2, {}, -1, 9, "STARTUP",
         "ZORVA CHAMPIONS", 1, {0, 0, 0, 2, 1, 0}},
        {"champion cursor down", On::champion, 0, 0, 0, {1}, -1, 2, "STARTUP",
         "ZORVA CHAMPION CURSOR", 1, {0, 0, 0, 0, 1, 2}},
        {"champion cursor up wraps", On::champion, 0, 0, 0, {}, -1, 1, "STARTUP",
         "ZORVA CHAMPION CURSOR", 1, {0, 0, 0, 0, 1, 19}},
        {"recruit", On::champion, 0, 0, 4, {}, -1, 9, "STARTUP", "ZORVA CHAMPION ADDED", 1,
         {0, 0, 0, 0, 1, 4}},
        {"refuse with a full party", On::champion, 0, 0, 4, {0, 1, 2, 3}, -1, 9, "STARTUP",
         "ZORVA CHAMPION SKIPPED", 1, {0, 0, 0, 0, 1, 4}},
        {"dismiss puts the cursor on the dismissed", On::champion, 0, 0, 0, {2, 5}, -1, 10,
         "STARTUP", "ZORVA CHAMPION REMOVED", 1, {0, 0, 0, 0, 1, 5}},
        {"back with an empty party and saves", On::champion, 0, 0x12, 3, {}, -1, 10, "STARTUP",
         "ZORVA LOAD GAME", 1, {0, 0, 1, 2, 0, 3}},
        {"back with an empty party, no saves", On::champion, 0, 0, 3, {}, -1, 10, "STARTUP",
         "ZORVA TITLE", 1, {1, 0, 0, 0, 0, 3}},
        {"start without a champion", On::champion, 0, 0, 0, {}, -1, 11, "STARTUP",
         "ZORVA NEEDS CHAMPION", 1, {0, 0, 0, 0, 1, 0}},
        {"start with a party", On::champion, 0, 0, 0, {7}, -1, 11, "BOOT", "ZORVA START REQUESTED",
         1, {0, 0, 0, 0, 0, 0}},
    };
    gktest::TempDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Recruiting and dismissing write to the pool through the facts' pointer, so every case
        // needs its own roster.
        auto roster = roster_of(20, c.party);
        Screen s;
        s.mask = c.mask;
        // One row for each save bit plus the new-game row: 0x12 gives 2 + 1 = 3, and an empty mask
        // gives 1.
        s.save_rows = __builtin_popcount(c.mask) + 1;
        s.title = c.on == On::title;
        s.title_frame = c.frame;
        s.save_select = c.on == On::save;
        s.champion_select = c.on == On::champion;
        (c.on == On::champion ? s.cursor : s.save_row) = c.row;
        const ZorvaV1StartupHostFacts f = s.facts(folder.path().c_str(), roster.get());
        Loader loader{c.loader, ""};
        ZorvaV1StartupHostActionReceipt action;
        int ok = 0;
        if (c.on == On::title) {
            ZorvaV1StartupTitleActionResult r;
            ok = zorva_v1_startup_execute_title_glimmerak_input_from_host_facts_with_receipt(
                &f, c.token, &r, &action);
        } else if (c.on == On::save) {
            ZorvaV1StartupSaveActionResult r;
            ok = zorva_v1_startup_execute_save_glimmerak_input_from_host_facts_with_receipt(
                &f, c.token, c.loader < 0 ? nullptr : load_save, &loader, &r, &action);
            EXPECT_EQ(action.menu_state_valid, 1);
            // Taken from the menu state before the host values are applied. A host receipt that
            // assigns the save row has the last word, and one that does not leaves the menu's row
            // in place.
            if (action.menu_state_valid) s.save_row = action.menu_state.selected_row;
        } else {
            ZorvaV1StartupChampionActionResult r;
            ok = zorva_v1_startup_execute_champion_glimmerak_input_from_host_facts_with_receipt(
                &f, c.token, &r, &action);
            EXPECT_EQ(action.champion_state_valid, 1);
        }
        // A failed assertion here ends the whole test, as the receipt would hold nothing worth
        // comparing; the expectations below let the remaining cases run.
        ASSERT_EQ(ok, 1);
        EXPECT_STREQ(action.host.status_name, c.name);
        EXPECT_STREQ(action.host.status_message, c.message);
        EXPECT_EQ(action.host.apply_kind, c.apply_kind);
        s.apply(action.host);
        const int32_t got[6] = {s.title,           s.title_frame, s.save_select, s.save_row,
                                s.champion_select, s.cursor};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.after[i]) << "value " << i;
        // The path is checked for the failing loader too, because the callback must be reached
        // before it can refuse.
        if (c.loader >= 0)  // rows 0 and 1 are slots 1 and 4
            EXPECT_EQ(loader.path, folder.path() + (c.row ? "/zorva_save_04.dat" : "/zorva_save_01.dat"));
    }
}

// The host values keep the cursor on the recruited row, as the "recruit" case above shows with 4.
// The champion state in the same receipt has already moved on to 5. A caller has to know which of
// the two it reads. The null folder shows that recruiting needs no save folder.
TEST(ZorvaStartupScreens, RecruitingMovesTheCursorInTheChampionState) {
    auto roster = roster_of(20);
    Screen s;
    s.champion_select = 1;
    s.cursor = 4;
    const ZorvaV1StartupHostFacts f = s.facts(nullptr, roster.get());
    ZorvaV1StartupChampionActionResult r;
    ZorvaV1StartupHostActionReceipt action;
    ASSERT_EQ(zorva_v1_startup_execute_champion_glimmerak_input_from_host_facts_with_receipt(
                  &f, 9, &r, &action),
              1);
    EXPECT_EQ(roster->party_count, 1);
    EXPECT_EQ(roster->party[0], 4);
    EXPECT_EQ(action.champion_state.cursor, 5);
}

// The first half launches over a folder with two real saves and then with null facts; the second
// half advances the idle counters one step for each screen.
TEST(ZorvaStartupScreens, LaunchAndIdle) {
    gktest::TempDir folder;
    for (int slot : {1, 4}) {
        char path[600];
        // The two helpers report success differently: the path builder returns 1 and the writer
        // returns 0.
        ASSERT_EQ(zorva_v1_save_slot_path(folder.path().c_str(), slot, path, sizeof path), 1);
        ASSERT_EQ(zorva_v1_save_to_path(path, 1, 2, 3, 0, 0, 0, nullptr, 0, nullptr, 0), 0);
    }
    ZorvaV1StartupHostFacts f{};
    f.save_folder = folder.path().c_str();
    ZorvaV1StartupLaunchReceipt launch;
    // The facts carry no mask and no row count, so the 0x12 and the 3 rows below can only come
    // from scanning the folder.
    ASSERT_EQ(zorva_v1_startup_launch_from_host_facts_with_receipt(&f, &launch), 1);
    EXPECT_EQ(launch.menu_state_valid, 1);
    EXPECT_EQ(launch.menu_state.slot_mask, 0x12u);
    EXPECT_EQ(launch.menu_state.row_count, 3);
    EXPECT_EQ(launch.menu_state.selected_row, 0);
    EXPECT_EQ(launch.host.value[ZORVA_HOST_TITLE], 1);
    // The launch starts the counter at 48, the first frame at which the title's drawing command
    // changes from kind 7 to kind 6. The start is accepted from frame 102, which leaves 54 steps
    // to wait.
    EXPECT_EQ(launch.host.value[ZORVA_HOST_TITLE_FRAME], 48);
    EXPECT_STREQ(launch.host.status_message, "ZORVA TITLE");
    // Null facts still fill the receipt: there is a message to show, but the title is not flagged
    // as set, so applying it leaves the title value alone.
    ASSERT_EQ(zorva_v1_startup_launch_from_host_facts_with_receipt(nullptr, &launch), 0);
    EXPECT_STREQ(launch.host.status_message, "ZORVA STARTUP FAILED");
    EXPECT_EQ(launch.host.set[ZORVA_HOST_TITLE], 0);

    struct Case {
        int32_t title, save, champion, title_frame, champion_frame;
        int32_t which, value;  // the one value assigned, -1 none
        const char *message;
    };
    const Case cases[] = {
        {1, 0, 0, 60, 0, ZORVA_HOST_TITLE_FRAME, 61, "ZORVA TITLE"},
        {0, 0, 1, 0, 7, ZORVA_HOST_CHAMPION_FRAME, 8, "ZORVA CHAMPIONS"},
        // A counter at the top stays there rather than wrapping negative.
        {1, 0, 0, INT32_MAX, 0, ZORVA_HOST_TITLE_FRAME, INT32_MAX, "ZORVA TITLE"},
        {0, 0, 1, 0, INT32_MAX, ZORVA_HOST_CHAMPION_FRAME, INT32_MAX, "ZORVA CHAMPIONS"},
        {0, 1, 0, 0, 0, -1, -1, nullptr},
        {0, 0, 0, 0, 0, -1, -1, nullptr},
    };
    for (const Case &c : cases) {
        ZorvaV1StartupHostFacts g{};
        g.title = c.title;
        g.save_select = c.save;
        g.champion_select = c.champion;
        g.title_frame = c.title_frame;
        g.champion_frame = c.champion_frame;
        ZorvaV1StartupIdleReceipt idle;
        // The call succeeds even where no counter runs. On the save list, or with no screen up, it
        // returns 1 with nothing set and an apply kind of 0.
        ASSERT_EQ(zorva_v1_startup_advance_idle_from_host_facts_with_receipt(&g, &idle), 1);
        // All seven flags are checked, so a step that also touched a second value would fail here.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(idle.set[i], i == c.which ? 1 : 0);
        if (c.which >= 0) EXPECT_EQ(idle.value[c.which], c.value);
        EXPECT_EQ(idle.apply_kind, c.which >= 0 ? 1 : 0);
        if (c.message) EXPECT_STREQ(idle.status_message, c.message);
    }
}

// Follows one menu from an empty folder to a folder with two saves, then checks the snapshot form,
// which works from a mask without a menu.
TEST(ZorvaStartupScreens, SaveMenuRowsAndPaths) {
    gktest::TempDir folder;
    auto menu = std::make_unique<ZorvaV1StartupMenu>();
    zorva_v1_startup_menu_init(menu.get(), folder.path().c_str());
    // Scan returns 0 on success, unlike the menu's other calls, which return 1.
    ASSERT_EQ(zorva_v1_startup_menu_scan(menu.get()), 0);
    EXPECT_EQ(menu->row_count, 1);
    EXPECT_EQ(menu->selected_row, 0);
    ZorvaV1StartupExecute e;
    // With a single row, neither up nor down has anywhere to go, and both still count as handled.
    for (int input : {1, 2}) {
        ASSERT_EQ(zorva_v1_startup_menu_handle_input(menu.get(), input, &e), 1);
        EXPECT_EQ(menu->selected_row, 0);
    }
    // 3 is the menu's own accept input, not a host token; a host token of 3 does nothing. Kind 2
    // asks for a new game, and a save row gives kind 1.
    ASSERT_EQ(zorva_v1_startup_menu_handle_input(menu.get(), 3, &e), 1);
    EXPECT_EQ(e.kind, 2);

    for (int slot : {1, 4}) {
        char path[600];
        ASSERT_EQ(zorva_v1_save_slot_path(folder.path().c_str(), slot, path, sizeof path), 1);
        ASSERT_EQ(zorva_v1_save_to_path(path, 1, 2, 3, 0, 0, 0, nullptr, 0, nullptr, 0), 0);
    }
    // Files written after the first scan are not seen until the menu is scanned again.
    ASSERT_EQ(zorva_v1_startup_menu_scan(menu.get()), 0);
    EXPECT_EQ(menu->slot_mask, 0x12u);
    EXPECT_EQ(menu->row_count, 3);
    // Summaries are indexed by slot and not by row: slot 4 is row 1 in this list.
    EXPECT_EQ(menu->summaries[4].present, 1);
    // Pairs of row kind and slot. The new-game row has no slot and reports -1.
    const int32_t want[3][2] = {{1, 1}, {1, 4}, {2, -1}};
    for (int32_t r = 0; r < 3; ++r) {
        int32_t kind = 0, slot = 0;
        ASSERT_EQ(zorva_v1_startup_menu_row_at(menu.get(), r, &kind, &slot), 1);
        EXPECT_EQ(kind, want[r][0]);
        EXPECT_EQ(slot, want[r][1]);
    }
    // Both start at 9, a value the call does not produce here, so the checks below prove that a
    // row past the end resets the outputs and does not just return 0.
    int32_t kind = 9, slot = 9;
    EXPECT_EQ(zorva_v1_startup_menu_row_at(menu.get(), 3, &kind, &slot), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(slot, -1);
    menu->selected_row = 1;
    char path[600];
    ASSERT_EQ(zorva_v1_startup_menu_selected_path(menu.get(), path, sizeof path), 1);
    EXPECT_EQ(std::string(path), folder.path() + "/zorva_save_04.dat");
    // A path that does not fit is no path at all rather than a cut one.
    EXPECT_EQ(zorva_v1_startup_menu_selected_path(menu.get(), path, 8), 0);
    EXPECT_STREQ(path, "");
    // The new-game row has no file behind it, so it has no path even with a large enough buffer.
    menu->selected_row = 2;
    EXPECT_EQ(zorva_v1_startup_menu_selected_path(menu.get(), path, sizeof path), 0);

    // A snapshot's own row count is not trusted: the mask decides.
    ZorvaV1StartupMenuStateReceipt snap{};
    std::snprintf(snap.save_folder, sizeof snap.save_folder, "%s", folder.path().c_str());
    // Bits 0 and 2 give two saves and so 3 rows. The selected row 7 is past the end and is pulled
    // back to 2, the last row.
    snap.slot_mask = 0x05;
    snap.row_count = 9;
    snap.selected_row = 7;
    ASSERT_EQ(zorva_v1_startup_menu_snapshot_refresh(&snap), 1);
    EXPECT_EQ(snap.row_count, 3);
    EXPECT_EQ(snap.selected_row, 2);
}

TEST(ZorvaStartupScreens, HitTests) {
    struct SaveCase {
        int32_t rows, x, y, kind, row;
    };
    // Kind 2 is a row, 1 the panel around the rows and 0 a miss. Row r starts at y 42 + 13 * r, so
    // row 2 covers 68 to 79. With three rows the panel's last line is 39 + 55 = 94, and 95 is
    // outside. On the right, x 301 is the last column. A row count of -1 leaves nothing to hit,
    // not even the panel.
    const SaveCase saves[] = {
        // Rows are 12 high on a 13-line pitch: the line between two rows
        // (y 54 after row 0) is the panel's.
        {3, 18, 42, 2, 0},  {3, 18, 53, 2, 0},  {3, 18, 54, 1, -1}, {3, 18, 55, 2, 1},
        {3, 302, 50, 0, -1}, {3, 20, 13 * 3 + 55, 1, -1}, {3, 20, 13 * 3 + 56, 0, -1},
        {3, 20, 13, 0, -1}, {3, 301, 79, 2, 2}, {-1, 18, 42, 0, -1},
    };
    for (const SaveCase &c : saves) {
        SCOPED_TRACE(testing::Message() << "save " << c.x << "," << c.y);
        ZorvaV1StartupHit hit;
        // The return value only says whether anything was hit. The receipt is written on a miss as
        // well, with row -1.
        EXPECT_EQ(zorva_v1_startup_save_hit(c.rows, c.x, c.y, &hit), c.kind ? 1 : 0);
        EXPECT_EQ(hit.kind, c.kind);
        EXPECT_EQ(hit.row, c.row);
    }
    // 20 champions with the cursor on 13: the second page, rows 12-19.
    auto roster = roster_of(20);
    ZorvaV1StartupChampionRenderRow rows[12];
    ZorvaV1StartupChampionFooter footer;
    // A page holds 12 rows and cursor 13 is on the second, which starts at 12. Of 20 champions
    // that leaves 20 - 12 = 8 rows.
    ASSERT_EQ(zorva_v1_startup_menu_build_champion_render_rows(roster.get(), 13, rows, 12, &footer),
              8);
    EXPECT_EQ(rows[0].roster_row, 12);
    EXPECT_EQ(rows[0].row_y, 37);
    EXPECT_EQ(rows[1].cursor, 1);
    EXPECT_EQ(rows[7].roster_row, 19);
    EXPECT_EQ(footer.y, 180);
    EXPECT_STREQ(footer.text, "");  // the roster never asks for labels
    EXPECT_EQ(zorva_v1_startup_champion_visible_first_row(20, 13, 12), 12);
    // A cursor past the roster shows the last page here, whereas the champion state receipts put
    // such a cursor back to 0. An empty roster starts at row 0.
    EXPECT_EQ(zorva_v1_startup_champion_visible_first_row(20, 99, 12), 12);
    EXPECT_EQ(zorva_v1_startup_champion_visible_first_row(0, 5, 12), 0);
    struct ChampionCase {
        int32_t x, y, kind, row;
    };
    // Rows are 11 high with no gap, from y 37: row 12 covers 37 to 47 and row 13 starts at 48. The
    // eighth row starts at 37 + 77 = 114, and y 125 lies below it on the bare panel, kind 3. The
    // footer, kind 5, ends at 197. The panel begins at x 18 and y 20.
    const ChampionCase champions[] = {
        {18, 37, 4, 12}, {18, 47, 4, 12}, {18, 48, 4, 13}, {18, 37 + 11 * 7, 4, 19},
        {18, 37 + 11 * 8, 3, -1}, {18, 197, 5, -1}, {18, 198, 0, -1}, {17, 100, 0, -1},
        {18, 20, 3, -1}, {18, 19, 0, -1},
    };
    for (const ChampionCase &c : champions) {
        SCOPED_TRACE(testing::Message() << "champion " << c.x << "," << c.y);
        ZorvaV1StartupHit hit;
        EXPECT_EQ(zorva_v1_startup_champion_hit_at_cursor(20, 13, c.x, c.y, &hit), c.kind ? 1 : 0);
        EXPECT_EQ(hit.kind, c.kind);
        EXPECT_EQ(hit.row, c.row);
    }
}

// Covers the tokens on either side of the named range as well. Only 1, 2, 9, 10 and 11 carry a
// meaning on these screens.
TEST(ZorvaStartupScreens, TokensThreeToEightDoNothing) {
    auto roster = roster_of(20, {1});
    gktest::TempDir folder;
    for (int32_t token : {0, 3, 4, 5, 6, 7, 8, 12, -1}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(zorva_v1_startup_input_from_glimmerak_menu_code(token), 0);
        Screen s;
        // All three screens are switched on and the title frame is well past 102, so the token is
        // the only reason left for a form to refuse.
        s.title = s.save_select = s.champion_select = 1;
        s.title_frame = 200;
        s.mask = 0x01;
        s.save_rows = 2;
        const ZorvaV1StartupHostFacts f = s.facts(folder.path().c_str(), roster.get());
        ZorvaV1StartupHostActionReceipt action;
        ZorvaV1StartupTitleActionResult t;
        EXPECT_EQ(zorva_v1_startup_execute_title_glimmerak_input_from_host_facts_with_receipt(
                      &f, token, &t, &action),
                  0);
        ZorvaV1StartupSaveActionResult sv;
        EXPECT_EQ(zorva_v1_startup_execute_save_glimmerak_input_from_host_facts_with_receipt(
                      &f, token, nullptr, nullptr, &sv, &action),
                  0);
        ZorvaV1StartupChampionActionResult ch;
        EXPECT_EQ(zorva_v1_startup_execute_champion_glimmerak_input_from_host_facts_with_receipt(
                      &f, token, &ch, &action),
                  0);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(action.host.set[i], 0);
        // The roster is shared by every token and starts with one recruit, so a stray recruit or
        // dismissal would show up as a count other than 1.
        EXPECT_EQ(roster->party_count, 1);
    }
}

// The champion presses build on one another: the same footer press first asks for a champion and
// then, once a row press has recruited one, starts the game. The same facts serve throughout,
// since they point at the live roster.
TEST(ZorvaStartupScreens, PointerPresses) {
    auto roster = roster_of(20);
    gktest::TempDir folder;
    Screen s;
    s.champion_select = 1;
    s.mask = 0x03;
    s.save_rows = 3;
    ZorvaV1StartupHostFacts f = s.facts(folder.path().c_str(), roster.get());
    ZorvaV1StartupChampionActionResult ch;
    ZorvaV1StartupHostActionReceipt action;
    // The footer with an empty party asks for a champion; a row press recruits.
    ASSERT_EQ(zorva_v1_startup_execute_champion_pointer_from_host_facts_with_receipt(&f, 40, 190,
                                                                                    &ch, &action),
              1);
    EXPECT_STREQ(action.host.status_message, "ZORVA NEEDS CHAMPION");
    // With the cursor at 0 the first page is up, and y 37 + 33 = 70 is the top line of row 3.
    ASSERT_EQ(zorva_v1_startup_execute_champion_pointer_from_host_facts_with_receipt(
                  &f, 40, 37 + 11 * 3, &ch, &action),
              1);
    EXPECT_STREQ(action.host.status_message, "ZORVA CHAMPION ADDED");
    EXPECT_EQ(roster->party[0], 3);
    ASSERT_EQ(zorva_v1_startup_execute_champion_pointer_from_host_facts_with_receipt(&f, 40, 190,
                                                                                    &ch, &action),
              1);
    EXPECT_STREQ(action.host.status_message, "ZORVA START REQUESTED");
    EXPECT_EQ(zorva_v1_startup_execute_champion_pointer_from_host_facts_with_receipt(&f, 5, 190,
                                                                                    &ch, &action),
              0);

    // Save select: a press on row 1 loads slot 1; a press beside the panel misses.
    s = Screen{};
    // The fresh Screen also clears the champion flag, and the facts have to be taken again because
    // they hold copies of these values.
    s.save_select = 1;
    s.mask = 0x03;
    s.save_rows = 3;
    f = s.facts(folder.path().c_str(), roster.get());
    Loader loader{1, ""};
    ZorvaV1StartupSaveRouteReceipt route;
    // y 56 falls in row 1, which covers 55 to 66. Mask 0x03 holds slots 0 and 1, so row and slot
    // happen to be the same number here.
    ASSERT_EQ(zorva_v1_startup_save_route_receipt_from_host_facts_pointer(&f, 30, 56, load_save,
                                                                          &loader, &route),
              1);
    EXPECT_EQ(route.kind, 2);
    EXPECT_STREQ(zorva_v1_startup_save_route_name(route.kind), "load-slot");
    EXPECT_EQ(route.selected_row, 1);
    EXPECT_EQ(route.selected_slot, 1);
    EXPECT_EQ(loader.path, folder.path() + "/zorva_save_01.dat");
    // Unlike the champion form, which returns 0 for a press beside its panel, the route form
    // returns 1 and reports the miss as kind 5 with handled 0. The row and command counts are
    // still filled in, so the list can be drawn from the receipt.
    ASSERT_EQ(zorva_v1_startup_save_route_receipt_from_host_facts_pointer(&f, 5, 56, load_save,
                                                                          &loader, &route),
              1);
    EXPECT_EQ(route.kind, 5);
    EXPECT_EQ(route.handled, 0);
    EXPECT_EQ(route.row_count, 3);
    EXPECT_EQ(route.command_count, 7);

    // The title: a press anywhere once the start is accepted.
    s = Screen{};
    s.title = 1;
    // 102 is the first frame at which the start is accepted. The mask is empty, so the route leads
    // to the champions and not to the save list.
    s.title_frame = 102;
    f = s.facts(nullptr, roster.get());
    ZorvaV1StartupTitleRouteReceipt title;
    ASSERT_EQ(zorva_v1_startup_title_route_receipt_from_host_facts_pointer(&f, &title), 1);
    EXPECT_EQ(title.kind, 3);
    EXPECT_STREQ(zorva_v1_startup_title_route_name(title.kind), "champion-select");
    // Before frame 102 the press is still answered, but the route is the title's own, kind 1.
    s.title_frame = 60;
    f = s.facts(nullptr, roster.get());
    ASSERT_EQ(zorva_v1_startup_title_route_receipt_from_host_facts_pointer(&f, &title), 1);
    EXPECT_EQ(title.kind, 1);
    // With the title off there is no route: the call returns 0, and the frame reads -1 so that it
    // cannot be taken for frame 0.
    s.title = 0;
    f = s.facts(nullptr, roster.get());
    EXPECT_EQ(zorva_v1_startup_title_route_receipt_from_host_facts_pointer(&f, &title), 0);
    EXPECT_EQ(title.title_frame, -1);
}

// No screen flag is raised in the facts, so these inner forms act on their part of the state
// without asking which screen is up. That check belongs to the execute and route forms.
TEST(ZorvaStartupScreens, LayeredFormsNormaliseOrZeroTheirReceipts) {
    gktest::TempDir folder;
    auto roster = roster_of(20);
    Screen s;
    s.mask = 0x05;
    s.save_row = 1;
    s.save_rows = 3;
    s.cursor = 30;  // past the roster
    s.champion_frame = -5;
    const ZorvaV1StartupHostFacts f = s.facts(folder.path().c_str(), roster.get());
    ZorvaV1StartupMenuStateReceipt menu;
    ZorvaV1StartupExecute e;
    // Down moves from row 1 to row 2, the new-game row. Moving asks for no action, so the execute
    // kind stays 0.
    ASSERT_EQ(zorva_v1_startup_menu_handle_glimmerak_input_from_host_facts_with_receipt(&f, 2, &menu,
                                                                                        &e),
              1);
    EXPECT_EQ(menu.selected_row, 2);
    EXPECT_EQ(menu.row_count, 3);
    EXPECT_EQ(e.kind, 0);
    // An input that is no input fails the inner form: the receipt is zeroed.
    EXPECT_EQ(zorva_v1_startup_menu_handle_glimmerak_input_from_host_facts_with_receipt(&f, 7, &menu,
                                                                                        &e),
              0);
    EXPECT_EQ(menu.row_count, 0);
    EXPECT_EQ(menu.save_folder[0], '\0');
    // y 44 lies in row 0, and mask 0x05 makes that slot 0. A press on a row both selects it and
    // asks for its load.
    ASSERT_EQ(zorva_v1_startup_menu_handle_pointer_from_host_facts_with_receipt(&f, 30, 44, &menu,
                                                                                &e),
              1);
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.slot, 0);
    EXPECT_EQ(menu.selected_row, 0);
    EXPECT_EQ(zorva_v1_startup_menu_handle_pointer_from_host_facts_with_receipt(nullptr, 30, 44,
                                                                                &menu, &e),
              0);
    // The execute record is reset along with the failure, with -1 for no row.
    EXPECT_EQ(e.row, -1);

    ZorvaV1StartupChampionStateReceipt champion;
    ASSERT_EQ(zorva_v1_startup_champion_handle_glimmerak_input_from_host_facts_with_receipt(
                  &f, 2, &champion, &e),
              1);
    EXPECT_EQ(champion.cursor, 1);  // from an out-of-range cursor, down starts at row 1
    EXPECT_EQ(champion.frame, 0);
    EXPECT_EQ(champion.slot_mask, 0x05u);
    // The cursor of 30 is put back to 0 before the hit test, which makes this the first page: y 59
    // is row 2. Taken as it stood, it would bring up the page from row 12, and the same press
    // would mean row 14. The recruit is kind 9 and moves the cursor on to 3.
    ASSERT_EQ(zorva_v1_startup_champion_handle_pointer_from_host_facts_with_receipt(
                  &f, 30, 37 + 11 * 2, &champion, &e),
              1);
    EXPECT_EQ(e.kind, 9);
    EXPECT_EQ(roster->party[0], 2);
    EXPECT_EQ(champion.cursor, 3);
    // Mask, cursor and frame, each out of range. Bit 8 of 0x105 names no slot and is dropped,
    // leaving 0x05; the cursor 99 and the frame -1 both become 0.
    ZorvaV1StartupChampionStateReceipt snap{0x105, 99, -1};
    ASSERT_EQ(zorva_v1_startup_champion_state_receipt_from_snapshot(roster.get(), &snap, &champion),
              1);
    EXPECT_EQ(champion.slot_mask, 0x05u);
    EXPECT_EQ(champion.cursor, 0);
    EXPECT_EQ(champion.frame, 0);
}

TEST(ZorvaStartupPresentation, SaveTitleAndChampionCommands) {
    ZorvaV1StartupMenuStateReceipt snap{};
    // The row count is left at 0, so the three rows in the list are worked out from the mask: two
    // saves and the new game.
    snap.slot_mask = 0x03;
    snap.selected_row = 1;
    ZorvaV1StartupPresentationCommand c[16];
    ASSERT_EQ(zorva_v1_startup_presentation_build_save(&snap, c, 16), 7);
    // The bar for the selected row, kind 2, comes just before that row's own command so that the
    // row is drawn over it. Entries of kind 0 still count and still carry row, slot and marker
    // position.
    const int32_t kinds[7] = {1, 0, 0, 0, 2, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c[i].kind, kinds[i]) << i;
    EXPECT_EQ(c[4].x, 16);
    // Row 1 starts at 42 + 13 = 55. The bar is 11 high, one line less than the row.
    EXPECT_EQ(c[4].y, 55);
    EXPECT_EQ(c[4].width, 160);
    EXPECT_EQ(c[4].height, 11);
    EXPECT_EQ(c[4].colour, 8);
    EXPECT_EQ(c[5].row, 1);
    EXPECT_EQ(c[5].slot, 1);
    EXPECT_EQ(c[6].row, 2);
    EXPECT_EQ(c[6].slot, -1);
    EXPECT_EQ(c[6].marker_x, 22);
    // A short buffer gets the first commands in order, and the return value is the number written,
    // not the number needed.
    EXPECT_EQ(zorva_v1_startup_presentation_build_save(&snap, c, 5), 5);
    EXPECT_EQ(c[4].kind, 2);
    EXPECT_EQ(zorva_v1_startup_presentation_build_save(nullptr, c, 5), 0);

    struct TitleCase {
        int32_t frame, kind, title_frame;
    };
    // Up to frame 47 the command is kind 7 with its own frame at 0. From 48 it is kind 6 and
    // counts from there, so 60 gives 60 - 48 = 12.
    for (const TitleCase &t : {TitleCase{0, 7, 0}, TitleCase{47, 7, 0}, TitleCase{48, 6, 0},
                               TitleCase{60, 6, 12}}) {
        ASSERT_EQ(zorva_v1_startup_presentation_build_title(t.frame, c, 2), 1);
        EXPECT_EQ(c[0].kind, t.kind) << t.frame;
        EXPECT_EQ(c[0].frame, t.title_frame) << t.frame;
        EXPECT_EQ(c[0].image, -1);
        EXPECT_EQ(c[1].kind, 0);
    }

    // 21 champions, cursor on the second page: rows 12-20; row 20 has no face.
    auto roster = roster_of(21);
    ZorvaV1StartupChampionStateReceipt cs{0, 20, 0};
    ZorvaV1StartupPresentationCommand many[40];
    const int n = zorva_v1_startup_presentation_build_champion(roster.get(), &cs, many, 40);
    // Three commands come first, then two for each of the eight rows with a face, one for row 20
    // and one for the footer: 21 in all.
    ASSERT_EQ(n, 3 + 8 * 2 + 1 + 1);
    EXPECT_EQ(many[3].kind, 5);
    EXPECT_EQ(many[3].image, 12);
    EXPECT_EQ(many[3].x, 22);
    EXPECT_EQ(many[3].y, 38);
    EXPECT_EQ(many[4].kind, 0);
    EXPECT_EQ(many[4].row, 12);
    EXPECT_EQ(many[n - 2].row, 20);  // the face-less row: a marker only
    EXPECT_EQ(many[n - 3].kind, 0);
    EXPECT_EQ(many[n - 3].row, 19);
    ZorvaV1StartupChampionStateReceipt first{0, 3, 0};
    ASSERT_GT(zorva_v1_startup_presentation_build_champion(roster.get(), &first, many, 40), 3);
    // With two commands to a row after the first three, row 3 starts at index 9. A face sits one
    // line below the top of its row, here 37 + 33 + 1 = 71.
    EXPECT_EQ(many[3 + 2 * 3].image, 3);
    EXPECT_EQ(many[3 + 2 * 3].y, 37 + 11 * 3 + 1);
}

// The roster's label flag (its spare word, which nothing in the program
// sets) turns on the labels, the blinking cursor highlight and the footer
// text; without it the rows carry no colours. The text indices stop at the
// first 5, and one of 256 or more makes them invalid.
TEST(ZorvaStartupPresentation, ChampionRowsFollowTheRostersLabelFlag) {
    auto roster = roster_of(3, {1});
    std::strcpy(roster->champions[0].name, "ARDEN");
    roster->champions[0].max_hit_points = 40;
    roster->champions[0].max_mana = 7;
    // Row 0 stops at the 5 in third place: two indices, both valid. Row 1 counts the 2 and then
    // meets 300, which ends the count at one and marks it invalid. Row 2 starts with a 5, so it
    // has no indices and is still valid.
    const uint16_t refs[3][6] = {{0, 9, 5, 3, 3, 3}, {2, 300, 1, 1, 1, 1}, {5, 1, 1, 1, 1, 1}};
    for (int i = 0; i < 3; ++i)
        std::memcpy(roster->champions[i].text_references, refs[i], sizeof refs[i]);
    struct Case {
        int32_t flag, frame;
        int32_t highlight, highlight_colour, box_colour[2];
        const char *label, *footer;
    };
    // Between frames 0 and 12 the highlight goes off and the cursor row's colours change, while
    // the label and the footer stay the same. Row 1 is recruited and keeps box colour 7 in both.
    const Case cases[] = {
        {0, 0, 0, 0, {0, 0}, "", ""},
        {1, 0, 1, 11, {11, 7}, ">   ARDEN HP 40 MP 7", "PARTY 1/4  ACCEPT ADD  ACTION START"},
        {1, 12, 0, 15, {12, 7}, ">   ARDEN HP 40 MP 7", "PARTY 1/4  ACCEPT ADD  ACTION START"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame + 100 * c.flag);
        roster->spare = c.flag;
        ZorvaV1StartupChampionRenderRow rows[4];
        ZorvaV1StartupChampionFooter footer;
        ASSERT_EQ(zorva_v1_startup_menu_build_champion_render_rows_for_frame(roster.get(), 0, c.frame,
                                                                             rows, 4, &footer),
                  3);
        EXPECT_EQ(rows[0].highlight, c.highlight);
        EXPECT_EQ(rows[0].highlight_colour, c.highlight_colour);
        EXPECT_EQ(rows[0].box_colour, c.box_colour[0]);
        EXPECT_EQ(rows[1].box_colour, c.box_colour[1]);
        EXPECT_EQ(rows[1].recruited_colour, c.flag ? 7 : 0);
        EXPECT_EQ(rows[1].recruited, 1);
        EXPECT_STREQ(rows[0].label, c.label);
        EXPECT_STREQ(rows[1].label, "");  // its first text index is not 0
        EXPECT_STREQ(footer.text, c.footer);
        EXPECT_EQ(footer.text_y, 184);
    }
    const ZorvaV1StartupChampionRenderRow *r = nullptr;
    ZorvaV1StartupChampionRenderRow rows[4];
    // The form without a frame also takes a null footer. The text indices do not depend on the
    // label flag, so its value left over from the loop does not matter.
    ASSERT_EQ(zorva_v1_startup_menu_build_champion_render_rows(roster.get(), 0, rows, 4, nullptr), 3);
    r = rows;
    EXPECT_EQ(r[0].text_count, 2);
    EXPECT_EQ(r[0].text_valid, 1);
    EXPECT_EQ(r[0].text_indices[1], 9);
    EXPECT_EQ(r[1].text_count, 1);
    EXPECT_EQ(r[1].text_valid, 0);
    EXPECT_EQ(r[2].text_count, 0);
    EXPECT_EQ(r[2].text_valid, 1);

    // On the command list the highlight is an outline in its colour.
    roster->spare = 1;
    ZorvaV1StartupChampionStateReceipt cs{0, 0, 0};
    ZorvaV1StartupPresentationCommand cmds[16];
    ASSERT_GT(zorva_v1_startup_presentation_build_champion(roster.get(), &cs, cmds, 16), 3);
    // The outline comes before the first row's face, at the index where the face stands when the
    // flag is off. Its y of 36 is one line above the row's top at 37.
    EXPECT_EQ(cmds[3].kind, 3);
    EXPECT_EQ(cmds[3].colour, 11);
    EXPECT_EQ(cmds[3].y, 36);
    EXPECT_EQ(cmds[3].width, 266);
}

TEST(ZorvaStartupPresentation, ExecuteAndRouteTexts) {
    ZorvaV1StartupPresentationCommand c[5];
    // Clear first, then set the kind, so that no field is left uninitialised.
    for (auto &x : c) zorva_v1_startup_presentation_command_clear(&x);
    c[0].kind = 1;
    c[1].kind = 0;
    c[2].kind = 5;
    c[3].kind = 8;
    c[4].kind = 2;
    struct Seen {
        std::vector<int> kinds;
    } seen;
    ZorvaV1StartupPresentationOps ops{};
    ops.context = &seen;
    // The lambda captures nothing, because it has to convert to a plain function pointer; the list
    // it fills reaches it through the context.
    auto record = [](void *ctx, const ZorvaV1StartupPresentationCommand *cmd) {
        static_cast<Seen *>(ctx)->kinds.push_back(cmd->kind);
    };
    // A command of kind k is handed to entry k - 1, so kinds 1 and 5 go to entries 0 and 4. Kinds
    // 0 and 8 reach neither of them, and a skipped command does not make the run fail.
    ops.ops[0] = record;
    ops.ops[4] = record;  // fill (kind 2) left out: skipped
    ASSERT_EQ(zorva_v1_startup_presentation_execute(c, 5, &ops), 1);
    EXPECT_EQ(seen.kinds, (std::vector<int>{1, 5}));
    EXPECT_EQ(zorva_v1_startup_presentation_execute(c, 0, &ops), 0);
    EXPECT_EQ(zorva_v1_startup_presentation_execute(c, 5, nullptr), 0);

    struct Case {
        int title, save, champion;
        int32_t frame;
        const char *phase, *route;
        int32_t route_active, route_frame, ready;
    };
    // Save select has a phase of its own, but its route is the inactive runtime one. The route
    // frame is given for the title alone and is -1 elsewhere. Only the title has to wait for frame
    // 102; the other screens are ready at frame 5.
    const Case cases[] = {
        {1, 0, 0, 60, "zorva-title", "zorva-title", 1, 60, 0},
        {1, 0, 0, 102, "zorva-title", "zorva-title", 1, 102, 1},
        {0, 1, 0, 5, "zorva-save-select", "zorva-runtime", 0, -1, 1},
        {0, 0, 1, 5, "zorva-champion-select", "zorva-champion-select", 1, -1, 1},
        {0, 0, 0, 5, "zorva-runtime", "zorva-runtime", 0, -1, 1},
    };
    for (const Case &k : cases) {
        char phase[32], route[32];
        int32_t active, frame, route_active, route_frame, ready_frames, ready;
        ASSERT_EQ(zorva_v1_startup_presentation_receipt(k.title, k.save, k.champion, k.frame, phase,
                                                        sizeof phase, &active, &frame, route,
                                                        sizeof route, &route_active, &route_frame,
                                                        &ready_frames, &ready),
                  1);
        EXPECT_STREQ(phase, k.phase);
        EXPECT_STREQ(route, k.route);
        EXPECT_EQ(route_active, k.route_active);
        EXPECT_EQ(route_frame, k.route_frame);
        EXPECT_EQ(ready_frames, 102);
        EXPECT_EQ(ready, k.ready);
    }
}

TEST(ZorvaStartupScreensLauncher, WithoutAnEngineTheScreensRunBare) {
    gktest::TempDir folder;
    ZorvaV1LauncherStartupSnapshot s;
    // The snapshot is not initialised where it is declared, so it must be cleared before single
    // fields are set.
    zorva_v1_launcher_runtime_startup_snapshot_clear(&s);
    s.save_select = 1;
    s.save_folder = folder.path().c_str();
    s.slot_mask = 0x06;
    s.save_row_count = 3;
    ZorvaV1StartupHostFacts f;
    ASSERT_EQ(zorva_v1_launcher_startup_host_facts_from_snapshot(&s, &f), 1);
    // The roster comes from the engine, so without one it is null, and the save list has to work
    // without it.
    EXPECT_EQ(f.roster, nullptr);
    EXPECT_EQ(f.slot_mask, 0x06u);
    ZorvaV1StartupSaveActionResult r;
    ZorvaV1StartupHostActionReceipt action;
    ASSERT_EQ(zorva_v1_launcher_startup_execute_save_glimmerak_input_from_snapshot(
                  &s, 2, nullptr, nullptr, &r, &action),
              1);
    EXPECT_STREQ(action.host.status_message, "ZORVA SAVE SELECT");
    EXPECT_EQ(action.menu_state.selected_row, 1);
    EXPECT_EQ(zorva_v1_launcher_startup_execute_save_glimmerak_input_from_snapshot(
                  nullptr, 2, nullptr, nullptr, &r, &action),
              0);
    // The launcher's lists never hold text commands.
    ZorvaV1StartupPresentationCommand c[16];
    EXPECT_EQ(zorva_v1_launcher_startup_presentation_build_save_from_snapshot(&s, c, 16), 7);
    // Without an engine a title action has no asset check to pass and no route.
    s.save_select = 0;
    s.title = 1;
    s.title_frame = 120;
    ZorvaV1StartupTitleRouteReceipt route;
    EXPECT_EQ(zorva_v1_launcher_startup_title_route_receipt_from_snapshot(&s, 9, &route), 0);
    ZorvaV1StartupTitleActionResult t;
    // The title action still runs where the route form gives nothing. Frame 120 is past 102 and
    // mask 0x06 holds saves, so it goes to the save list.
    ASSERT_EQ(zorva_v1_launcher_startup_execute_title_glimmerak_input_from_snapshot(&s, 9, &t,
                                                                                    &action),
              1);
    EXPECT_EQ(action.host.value[ZORVA_HOST_SAVE_SELECT], 1);
    ZorvaV1StartupIdleReceipt idle;
    // The title action reported its change in the receipt and left the snapshot as it was, so the
    // title is still up and its frame goes from 120 to 121.
    ASSERT_EQ(zorva_v1_launcher_startup_advance_idle_from_snapshot(&s, &idle), 1);
    EXPECT_EQ(idle.value[ZORVA_HOST_TITLE_FRAME], 121);
    auto runtime = std::make_unique<ZorvaV1LauncherRuntimeReceipt>();
    // The return value is 0 without an engine, yet the receipt is filled in from the start-up
    // state, so a caller can still show the title and its message. It is allocated on the heap,
    // not on the test's stack.
    EXPECT_EQ(zorva_v1_launcher_build_runtime_receipt_from_startup_state(&s, runtime.get()), 0);
    EXPECT_EQ(runtime->title_loaded, 1);
    EXPECT_STREQ(runtime->launch.host.status_message, "ZORVA STARTUP");
}

}  // namespace
