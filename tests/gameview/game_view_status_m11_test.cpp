// The status line, the inspect readout and the message log, with the
// classic chrome's copy into the log; the name formatters.
#include "gameview/game_view_status_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "shared/settings/gk_po.h"
#include "support/loaded_dungeon.h"
#include "support/test_support.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "gameview/viewport_cell_m11.h"

namespace {

using gktest::ScopedEnv;

// Each test gets its own initialised view, held on the heap and shut down in TearDown before the
// pointer frees it. The helpers read the log back through the public getters, so the tests pin
// what a caller sees and not how the ring is stored.
class StatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        view_ = std::make_unique<M11GameView>();
        M11_GameView_Init(view_.get());
    }
    void TearDown() override {
        M11_GameView_Shutdown(view_.get());
        // Catalogues are process-wide; a test that loaded one leaves none.
        gk_po_clear();
    }
    M11GameView *view() { return view_.get(); }
    // Index 0 is the newest line, so expected lists in the tests read from newest to oldest. The
    // lines are copied into strings, which lets a whole log be compared by content in one step.
    std::vector<std::string> log() {
        std::vector<std::string> lines;
        for (int i = 0; i < M11_GameView_GetMessageLogCount(view()); ++i) {
            lines.push_back(M11_GameView_GetMessageLogEntry(view(), i));
        }
        return lines;
    }
    // The getter returns a pointer to the entry's text, and the colour is read from the byte
    // directly behind that fixed-size buffer. This ties the helper to the entry's layout: a field
    // put between text and colour would break it. The index must hold a line, because the getter
    // answers null for any other.
    int colour(int i) {
        return (uint8_t)M11_GameView_GetMessageLogEntry(view(), i)[M11_MESSAGE_LOG_TEXT_SIZE];
    }
    std::unique_ptr<M11GameView> view_;
};

TEST_F(StatusTest, ClassicChromeCopiesStatusAndReadoutIntoTheLog) {
    struct Case {
        const char *name;
        const char *chrome;  // GLIMMERAK_V1_CHROME, null unset
        const char *slice;   // GLIMMERAK_V2_VERTICAL_SLICE, null unset
        int32_t kind;
        int32_t mode;
        std::vector<std::string> expected;
    };
    // The chrome variable switches the copying off just for the exact text "0"; "00" leaves it on.
    // The slice variable stops it for kind 0 but not for kind 5 in mode 2. Without either variable
    // the pair of kind and mode decides: kind 0 still copies in mode 2 and stops in mode 3, while
    // kind 7 copies in mode 0 and stops in mode 1.
    const std::vector<Case> cases = {
        {"classic", nullptr, nullptr, 0, 0, {"PICKUP - NOTHING TO PICK UP"}},
        {"chrome off", "0", nullptr, 0, 0, {}},
        {"chrome 00 is not off", "00", nullptr, 0, 0, {"PICKUP - NOTHING TO PICK UP"}},
        {"vertical slice, title A", nullptr, "1", 0, 0, {}},
        {"vertical slice, title B", nullptr, "1", 5, 2, {"PICKUP - NOTHING TO PICK UP"}},
        {"vertical slice 0 is off", nullptr, "0", 0, 0, {"PICKUP - NOTHING TO PICK UP"}},
        {"title A in V2.1", nullptr, nullptr, 0, 2, {"PICKUP - NOTHING TO PICK UP"}},
        {"title A in V2.2", nullptr, nullptr, 0, 3, {}},
        {"title C in V2.0", nullptr, nullptr, 7, 1, {}},
        {"title C classic", nullptr, nullptr, 7, 0, {"PICKUP - NOTHING TO PICK UP"}},
    };
    gktest::stop_sound(*view());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv chrome("GLIMMERAK_V1_CHROME", c.chrome);
        ScopedEnv slice("GLIMMERAK_V2_VERTICAL_SLICE", c.slice);
        // The view is shared by the cases, so the log has to be emptied here or a line from the
        // previous case would fail the comparison. Kind and mode are set after the reset, so
        // nothing it does to them can reach the calls under test.
        m11_game_view_reset(view());
        gktest::stop_sound(*view());  // the reset started it again
        view()->kind = c.kind;
        view()->presentation_mode = c.mode;
        m11_set_status(view(), "PICKUP", "NOTHING TO PICK UP");
        // The second identical call must not add a second line: the expected lists hold one line
        // at most. The title and message fields are set in each case, even where the log stays
        // empty.
        m11_set_status(view(), "PICKUP", "NOTHING TO PICK UP");
        EXPECT_STREQ(view()->status_title, "PICKUP");
        EXPECT_STREQ(view()->status_message, "NOTHING TO PICK UP");
        EXPECT_EQ(log(), c.expected);
        // With an empty log the getter returns null and colour() would read through it.
        if (!c.expected.empty()) {
            EXPECT_EQ(colour(0), 11);
        }
    }
}

// A status is joined as "title - message" and a readout as "heading: detail"; an empty message
// leaves the title alone, as in "REST". The movement-blocked and idle-tick statuses never reach
// the log, which is why seven calls leave three lines.
TEST_F(StatusTest, ComposedLinesAndTheirFilters) {
    m11_set_status(view(), "REST", "");
    m11_set_inspect_readout(view(), "EMPTY FLOOR", "NO ITEMS ON THIS CELL");
    m11_set_status(view(), "MOVE", "MOVEMENT BLOCKED");
    m11_set_status(view(), "WAIT", "IDLE TICK ADVANCED");
    // A null title becomes "NONE" and a null message the empty text, and the result is logged like
    // any other status.
    m11_set_status(view(), nullptr, nullptr);
    EXPECT_STREQ(view()->status_title, "NONE");
    EXPECT_STREQ(view()->status_message, "");
    // Null arguments put the default heading and detail into the readout, but this default text is
    // not copied into the log.
    m11_set_inspect_readout(view(), nullptr, nullptr);
    EXPECT_STREQ(view()->readout_heading, "NO FOCUS");
    EXPECT_STREQ(view()->readout_detail, "PRESS ENTER ON A REAL FRONT-CELL TARGET");
    EXPECT_EQ(log(), (std::vector<std::string>{"NONE", "EMPTY FLOOR: NO ITEMS ON THIS CELL", "REST"}));
    // Readout lines carry colour 4 and status lines colour 11, so the two kinds can be told apart
    // in the same log.
    EXPECT_EQ(colour(1), 4);
    EXPECT_EQ(colour(2), 11);
}

// The key is what follows " - ", so "DOOR - OPENED" and "GATE - OPENED" both have the key
// "OPENED". The second is dropped while the first is among the newest three lines. After ONE, TWO
// and THREE the door line is fourth, the key is free again and the gate line is added, giving five
// lines.
TEST_F(StatusTest, RepeatsAreKeyedOnTheTextAfterTheSeparator) {
    m11_set_status(view(), "DOOR", "OPENED");
    m11_set_status(view(), "GATE", "OPENED");  // same key in the newest three
    m11_set_status(view(), "A", "ONE");
    m11_set_status(view(), "B", "TWO");
    m11_set_status(view(), "C", "THREE");
    m11_set_status(view(), "GATE", "OPENED");  // the first line is now fourth back
    EXPECT_EQ(log(), (std::vector<std::string>{"GATE - OPENED", "C - THREE", "B - TWO", "A - ONE",
                                               "DOOR - OPENED"}));
    // The last pushed line itself is never pushed twice in a row, even once
    // its key has left the newest three.
    char last[96] = "X - Y";
    // The key "Y" is nowhere in the log, so the remembered last line is the one thing that can
    // reject this push. The count checked below stays at 5.
    m11_chrome_reroute_push_pass42(view(), 11, "X - Y", last, sizeof last);
    // Empty and null texts add nothing, and the memory of the last line may be left out by passing
    // null with size 0.
    m11_chrome_reroute_push_pass42(view(), 11, "", nullptr, 0);
    m11_chrome_reroute_push_pass42(view(), 11, nullptr, nullptr, 0);
    EXPECT_EQ(M11_GameView_GetMessageLogCount(view()), 5);
    // The same text goes in once no last line is passed, with the caller's colour.
    m11_chrome_reroute_push_pass42(view(), 9, "X - Y", nullptr, 0);
    EXPECT_EQ(M11_GameView_GetMessageLogCount(view()), 6);
    EXPECT_EQ(colour(0), 9);
}

// The log holds six lines. After seven events "EVENT 1" has been overwritten, so index 0 is "EVENT
// 7" and index 5 is "EVENT 2"; indexes on either side of that range answer null.
TEST_F(StatusTest, LogEventsKeepSixNewestFirstWithoutTheTickPrefix) {
    for (int i = 1; i <= 7; ++i) m11_log_event(view(), 10, "EVENT %d", i);
    EXPECT_EQ(M11_GameView_GetMessageLogCount(view()), 6);
    EXPECT_STREQ(M11_GameView_GetMessageLogEntry(view(), 0), "EVENT 7");
    EXPECT_STREQ(M11_GameView_GetMessageLogEntry(view(), 5), "EVENT 2");
    EXPECT_EQ(M11_GameView_GetMessageLogEntry(view(), 6), nullptr);
    EXPECT_EQ(M11_GameView_GetMessageLogEntry(view(), -1), nullptr);

    struct Case {
        const char *logged;
        const char *stored;
    };
    // The prefix is cut just when it is complete: a T, at least one digit, a colon and a space.
    // "T12:X" lacks the space, "TX: Y" has a letter where the digits belong and "T: Y" has no
    // digits, so these three are stored unchanged.
    const Case cases[] = {
        {"T12: HELD SWORD", "HELD SWORD"},
        {"T12:X", "T12:X"},
        {"TX: Y", "TX: Y"},
        {"T: Y", "T: Y"},
        {"MOVEMENT BLOCKED", "MOVEMENT BLOCKED"},  // events are never filtered
    };
    for (const Case &c : cases) {
        const int n = m11_log_event(view(), 7, "%s", c.logged);
        EXPECT_STREQ(M11_GameView_GetMessageLogEntry(view(), 0), c.stored);
        // The return value is the length of the stored text, counted after the prefix is gone:
        // "T12: HELD SWORD" gives 10, not 15.
        EXPECT_EQ(n, (int)std::strlen(c.stored));
        EXPECT_EQ(colour(0), 7);
    }
    // The prefix is looked for in the formatted text, not in the format string, so "T%u: " is cut
    // as well. What remains, "HELD DAGGER", has 11 characters.
    EXPECT_EQ(m11_log_event(view(), 4, "T%u: HELD %s", 12u, "DAGGER"), 11);
    EXPECT_STREQ(M11_GameView_GetMessageLogEntry(view(), 0), "HELD DAGGER");

    const std::string hundred(100, 'A');
    // A text that is too long is cut to 79 characters, and the return value is the 79 that were
    // kept. This differs from snprintf, which would report the full 100.
    EXPECT_EQ(m11_log_event(view(), 4, "%s", hundred.c_str()), 79);
    EXPECT_EQ(std::string(M11_GameView_GetMessageLogEntry(view(), 0)), hundred.substr(0, 79));

    // A null view is accepted by the writer and by both getters.
    EXPECT_EQ(m11_log_event(nullptr, 4, "X"), 0);
    EXPECT_EQ(M11_GameView_GetMessageLogCount(nullptr), 0);
    EXPECT_EQ(M11_GameView_GetMessageLogEntry(nullptr, 0), nullptr);
}

// The low-level push applies none of the status filters: "IDLE TICK" is stored eight times in a
// row. Head is the slot to be written next, so eight pushes into six slots leave it at 8 - 6 = 2
// while the count stops at 6. Slot 1 was written by push 1 and again by push 7, hence colour 7.
TEST_F(StatusTest, PushIntoAnyRingFiltersNothing) {
    M11MessageLog ring{};
    for (int i = 0; i < 8; ++i) M11_MessageLog_Push(&ring, "IDLE TICK", i);
    EXPECT_EQ(ring.count, 6);
    EXPECT_EQ(ring.head, 2);
    EXPECT_STREQ(ring.entries[1].text, "IDLE TICK");
    EXPECT_EQ(ring.entries[1].colour, 7);
    // A null ring must be ignored without a crash; there is no result to check.
    M11_MessageLog_Push(nullptr, "X", 1);
}

// Catalogue entries of the running title's domain.
void load_catalogue(const gktest::TempDir &dir, const std::string &domain, const std::string &po) {
    // The domain is taken from the file name, so "rqz.de.po" serves just the titles whose text
    // domain is "rqz".
    const std::string path = dir.file(domain + ".de.po");
    // A failed ASSERT in a helper returns from the helper alone. The calling test would go on and
    // then fail at its first translated text.
    ASSERT_TRUE(gktest::write_file(path, po));
    ASSERT_GT(gk_po_load(path.c_str()), 0);
}

TEST_F(StatusTest, TextsAreTranslatedInTheRunningTitlesDomain) {
    gktest::TempDir dir;
    // The third entry is wrong on purpose: its msgid takes a string with %s, its msgstr a number
    // with %d.
    load_catalogue(dir, "rqz",
                   "msgid \"PICKUP\"\nmsgstr \"AUFHEBEN\"\n\n"
                   "msgid \"HELD %s (%d)\"\nmsgstr \"GEHALTEN %s (%d)\"\n\n"
                   "msgid \"DRANK %s\"\nmsgstr \"GETRUNKEN %d\"\n");
    view()->kind = M11_GAME_KIND_RQZ;
    m11_set_status(view(), "PICKUP", "");
    EXPECT_STREQ(view()->status_title, "AUFHEBEN");
    // The format string itself is looked up, before the arguments are filled in. The msgid must
    // therefore match with its placeholders, "HELD %s (%d)", and the argument "DOLCH" is passed
    // through as it is.
    m11_set_inspect_readoutf(view(), "HAND", "HELD %s (%d)", "DOLCH", 3);
    EXPECT_STREQ(view()->readout_detail, "GEHALTEN DOLCH (3)");
    // A translation that converts other arguments is not used.
    m11_set_inspect_readoutf(view(), "USE", "DRANK %s", "WATER");
    // Reading a string argument through %d would be undefined behaviour, so the English format is
    // used instead.
    EXPECT_STREQ(view()->readout_detail, "DRANK WATER");
    // Another title's domain does not see the catalogue.
    view()->kind = M11_GAME_KIND_TK1;
    m11_set_status(view(), "PICKUP", "");
    EXPECT_STREQ(view()->status_title, "PICKUP");

    // The array index is the kind. Kinds 0, 1, 2 and 8 share "tk1" and kinds 5 and 6 share "rqz",
    // so one catalogue can serve several titles.
    const char *domains[] = {"tk1", "tk1", "tk1", "zorva", "veskar", "rqz", "rqz", "tk2", "tk1"};
    for (int32_t kind = 0; kind <= 8; ++kind) {
        EXPECT_STREQ(m11_text_domain_for_kind(kind), domains[kind]) << kind;
    }
}

TEST(ChampionName, FormatsEightPrintableCharactersWithoutTrailingSpaces) {
    struct Case {
        const char *name;
        size_t size;
        const char *expected;
    };
    // The control byte comes out as a space, while the bytes of a non-ASCII letter leave nothing
    // behind at the end of a name. A name that is blank, empty or null becomes "EMPTY". At most
    // eight characters are taken, fewer if the buffer is smaller: size 5 leaves room for "HALK"
    // and the terminator. The first literal is split because "\x01C" would be read as a single hex
    // escape.
    const Case cases[] = {
        {"AB\x01" "C    ", 16, "AB C"},
        {"        ", 16, "EMPTY"},
        {"", 16, "EMPTY"},
        {nullptr, 16, "EMPTY"},
        {"HALKHALKXYZ", 16, "HALKHALK"},
        {"HALKHALK", 5, "HALK"},
        {"A\xC3\x84", 16, "A"},
    };
    for (const Case &c : cases) {
        char out[16];
        m11_format_champion_name(c.name, out, c.size);
        EXPECT_STREQ(out, c.expected) << (c.name ? c.name : "(null)");
    }
    // A null buffer must be accepted even when the size given is not zero.
    m11_format_champion_name("X", nullptr, 4);
}

// The fallback "LEADER" is used until three things hold together: the game has started, the leader
// index is valid and the champion in that slot is present. The steps below break one of them at a
// time.
TEST_F(StatusTest, ActiveChampionLabelNeedsARunningGameAndAPresentLeader) {
    char out[16];
    m11_get_active_champion_label(view(), out, sizeof out);
    EXPECT_STREQ(out, "LEADER");
    view()->started = 1;
    Tk1Champion &c = view()->world.party.champions[2];
    // The name field is padded with spaces to eight characters and copied without a terminator, so
    // the label has to trim the padding.
    std::memcpy(c.name, "WUUF    ", 8);
    c.present = 1;
    view()->world.party.leader = 2;
    m11_get_active_champion_label(view(), out, sizeof out);
    EXPECT_STREQ(out, "WUUF");
    c.present = 0;
    m11_get_active_champion_label(view(), out, sizeof out);
    EXPECT_STREQ(out, "LEADER");
    view()->world.party.leader = 4;
    m11_get_active_champion_label(view(), out, sizeof out);
    EXPECT_STREQ(out, "LEADER");
}

TEST(SquareSummary, ListsDoorStateAndCounts) {
    // The element names come from the same lookup the summary is expected to match, so the cases
    // pin the format of the line and not the wording of the names.
    const std::string door = F0503_DUNGEON_GetElementName_Compat(TK1_ELEMENT_DOOR);
    const std::string corridor = F0503_DUNGEON_GetElementName_Compat(TK1_ELEMENT_CORRIDOR);
    struct Case {
        int32_t element, door_state, foes, items, projectiles, explosions, sensors, texts,
            teleporters;
        std::string expected;
    };
    // Door state 4 reads SHUT, states 0 and 5 read OPEN, and -1 adds no door phrase. Counts of
    // zero are left out and a count of one takes the singular. Projectiles and explosions are
    // added up, so 1 + 1 gives "2 EFFECTS"; texts and teleporters likewise give "2 MARKS".
    const std::vector<Case> cases = {
        {TK1_ELEMENT_DOOR, 4, 2, 0, 0, 0, 0, 0, 0, door + ", SHUT, 2 FOES"},
        {TK1_ELEMENT_DOOR, 5, 0, 0, 0, 0, 0, 0, 0, door + ", OPEN"},
        {TK1_ELEMENT_DOOR, 0, 0, 1, 0, 0, 0, 0, 0, door + ", OPEN, 1 ITEM"},
        {TK1_ELEMENT_CORRIDOR, -1, 1, 3, 1, 1, 1, 1, 1,
         corridor + ", 1 FOE, 3 ITEMS, 2 EFFECTS, 1 SENSOR, 2 MARKS"},
        {TK1_ELEMENT_CORRIDOR, -1, 0, 0, 0, 0, 0, 0, 0, corridor},
    };
    for (const Case &c : cases) {
        M11ViewportCell cell{};
        // Without this flag the cell would be summarised as "VOID", whatever its other fields
        // hold; the zeroed cell at the end of the test shows it.
        cell.sampled = 1;
        cell.element = c.element;
        cell.door_state = c.door_state;
        cell.summary.creature_groups = c.foes;
        cell.summary.floor_items = c.items;
        cell.summary.projectiles = c.projectiles;
        cell.summary.explosions = c.explosions;
        cell.summary.sensors = c.sensors;
        cell.summary.text_strings = c.texts;
        cell.summary.teleporters = c.teleporters;
        char out[128];
        m11_format_square_summary(&cell, out, sizeof out);
        EXPECT_EQ(out, c.expected);
    }
    char out[16];
    m11_format_square_summary(nullptr, out, sizeof out);
    EXPECT_STREQ(out, "VOID");
    M11ViewportCell failed{};
    m11_format_square_summary(&failed, out, sizeof out);
    EXPECT_STREQ(out, "VOID");
}

TEST(SquareSummary, CountPhrasesStopAtTheListsEnd) {
    // Twelve bytes hold 11 characters and the terminator. "2 FOES" takes 6 and the separator 2,
    // which leaves 3 for "1 I" out of "1 ITEM". The first phrase gets no separator because the
    // list is still empty.
    char list[12] = "";
    m11_append_count_phrase(list, sizeof list, 0, "FOE", "FOES");
    EXPECT_STREQ(list, "");
    m11_append_count_phrase(list, sizeof list, 2, "FOE", "FOES");
    EXPECT_STREQ(list, "2 FOES");
    m11_append_count_phrase(list, sizeof list, 1, "ITEM", "ITEMS");
    EXPECT_STREQ(list, "2 FOES, 1 I");  // cut at 11 characters
    m11_append_count_phrase(list, sizeof list, 1, "MARK", "MARKS");
    EXPECT_STREQ(list, "2 FOES, 1 I");  // no room left for a separator
}

// An item whose type has a built-in name gets that name. Types without one, here weapon 46 and
// junk 60, fall back to the category and the thing's index.
TEST(SourceItemName, BuiltInTablesOutsideTitleA) {
    gktest::DungeonBuilder b;
    b.add_map(3, 3);
    const uint16_t dagger = b.add_weapon({.type = 8});
    const uint16_t sword46 = b.add_weapon({.type = 46});
    const uint16_t cape = b.add_armour({.type = 0});
    const uint16_t scroll = b.add_scroll({});
    const uint16_t flask = b.add_potion({.type = 16});
    const uint16_t chest = b.add_container({.container_type = 0});
    const uint16_t apple = b.add_junk({.type = 29});
    const uint16_t junk60 = b.add_junk({.type = 60});
    const uint16_t door = b.add_door({});
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);

    auto view = std::make_unique<M11GameView>();
    // The view is merely zeroed, so no object name table is loaded and the kind set next is the
    // one field that differs from zero.
    std::memset(view.get(), 0, sizeof *view);
    view->kind = M11_GAME_KIND_ZORVA;
    const std::string door_name =
        std::string(F0505_DUNGEON_GetThingTypeName_Compat(TK1_THING_DOOR)) + " 0";
    struct Case {
        const M11GameView *view;
        const Tk1DungeonThings *things;
        uint16_t thing;
        std::string expected;
    };
    // Index 500 lies far beyond the two weapons added, yet it still yields a name built from
    // category and index. Missing dungeon things give "NOTHING", while a null view is treated like
    // a title that uses the built-in tables.
    const std::vector<Case> cases = {
        {view.get(), &d.t, dagger, "DAGGER"},
        {view.get(), &d.t, sword46, "WEAPON " + std::to_string(tk1_thing_index(sword46))},
        {view.get(), &d.t, cape, "CAPE"},
        {view.get(), &d.t, scroll, "SCROLL"},
        {view.get(), &d.t, flask, "EMPTY FLASK"},
        {view.get(), &d.t, chest, "CHEST"},
        {view.get(), &d.t, apple, "APPLE"},
        {view.get(), &d.t, junk60, "JUNK " + std::to_string(tk1_thing_index(junk60))},
        {view.get(), &d.t, door, door_name},
        {view.get(), &d.t, tk1_thing_make(TK1_THING_WEAPON, 500), "WEAPON 500"},
        {view.get(), &d.t, 0xFFFE, "NOTHING"},
        {view.get(), &d.t, 0xFFFF, "NOTHING"},
        {view.get(), nullptr, dagger, "NOTHING"},
        {nullptr, &d.t, apple, "APPLE"},
    };
    for (const Case &c : cases) {
        char out[32];
        // The caller's buffer is returned, so the call can be used directly as a string argument.
        EXPECT_EQ(m11_get_source_item_name(c.view, c.things, c.thing, out, sizeof out), out);
        EXPECT_EQ(std::string(out), c.expected) << c.thing;
    }
    // Without a buffer a name can be returned only if it already exists as text somewhere. "APPLE"
    // does; "JUNK" plus a number would have to be composed, so the result is empty.
    EXPECT_STREQ(m11_get_source_item_name(view.get(), &d.t, apple, nullptr, 0), "APPLE");
    EXPECT_STREQ(m11_get_source_item_name(view.get(), &d.t, junk60, nullptr, 0), "");
}

TEST_F(StatusTest, TitleANamesComeFromTheObjectNameTable) {
    gktest::DungeonBuilder b;
    b.add_map(3, 3);
    const uint16_t dagger = b.add_weapon({.type = 8});
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    // The object name table is indexed by icon, not by item type. The check that follows keeps a
    // negative result from being used as an index.
    const int icon = tk1_v1_dungeon_get_object_icon_index_pc34(&d.t, dagger, 0);
    ASSERT_GE(icon, 0);
    char out[32];

    // Without the table: the empty text.
    EXPECT_STREQ(m11_get_source_item_name(view(), &d.t, dagger, out, sizeof out), "");

    view()->object_names_loaded = 1;
    std::snprintf(view()->object_names[icon], M11_OBJECT_NAME_SIZE, "%s", "DAGGER");
    EXPECT_STREQ(m11_get_source_item_name(view(), &d.t, dagger, out, sizeof out), "DAGGER");
    // Size 4 leaves three characters and the terminator.
    EXPECT_STREQ(m11_get_source_item_name(view(), &d.t, dagger, out, 4), "DAG");
    EXPECT_STREQ(m11_get_source_item_name(view(), &d.t, dagger, nullptr, 0), "DAGGER");

    // A translation is cut before a character, never inside one.
    gktest::TempDir dir;
    load_catalogue(dir, "tk1", "msgid \"DAGGER\"\nmsgstr \"\xC3\x84\xC3\x84X\"\n");
    // The translation is five bytes, two two-byte letters and an X. Three bytes fit, which would
    // split the second letter, so the cut moves back to two.
    EXPECT_STREQ(m11_get_source_item_name(view(), &d.t, dagger, out, 4), "\xC3\x84");
    EXPECT_STREQ(m11_get_source_item_name(view(), &d.t, dagger, out, sizeof out),
                 "\xC3\x84\xC3\x84X");
    // So are the Japanese FM Towns edition's own names.
    std::snprintf(view()->object_names[icon], M11_OBJECT_NAME_SIZE, "%s", "\xC3\x84\xC3\x84");
    // The catalogue has no entry for this new name, so it is not a translation and is cut by
    // bytes: the third byte is the first half of a letter.
    EXPECT_STREQ(m11_get_source_item_name(view(), &d.t, dagger, out, 4), "\xC3\x84\xC3");
    // With these two fields set, the same name and buffer size give one whole letter.
    view()->fmtowns_edition = 1;
    view()->fmtowns_receipt.native_kind = 2;
    EXPECT_STREQ(m11_get_source_item_name(view(), &d.t, dagger, out, 4), "\xC3\x84");
}

// Square 1,1 holds two visible texts around a hidden one, 2,1 holds one visible text, and 0,0 is
// left as wall with a text in it. Entering 1,1 must print just its two visible texts, in the order
// they were placed.
TEST_F(StatusTest, PartyEntryPrintsTheSquaresVisibleTexts) {
    gktest::DungeonBuilder b;
    const int m = b.add_map(4, 4);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    b.set_square(m, 2, 1, TK1_ELEMENT_CORRIDOR);
    b.place(b.add_text("HELLO"), m, 1, 1);
    b.place(b.add_text("SECRET", false), m, 1, 1);
    b.place(b.add_text("THERE"), m, 1, 1);
    b.place(b.add_text("ELSEWHERE"), m, 2, 1);
    b.place(b.add_text("IN THE WALL"), m, 0, 0);
    gktest::LoadedDungeon d(b);
    ASSERT_EQ(d.ok, 1);
    view()->world.dungeon_header = &d.h;
    view()->world.dungeon_things = &d.t;
    view()->world.tick = 40;

    // Joins the rows that are not empty, from top to bottom, with a bar after each, so one
    // comparison checks content, order and number of rows.
    const auto shown = [&] {
        std::string text;
        for (int r = 0; r < TK1_TEXT_ROW_COUNT; ++r) {
            const Tk1V1TextRow *row = tk1_v1_text_get_row(&view()->text_area, r);
            if (row->text[0]) text += std::string(row->text) + "|";
        }
        return text;
    };
    m11_print_tk1_party_entry_textstrings(view(), m, 0, 0);  // a wall square
    m11_print_tk1_party_entry_textstrings(view(), m, 4, 1);  // outside the map
    m11_print_tk1_party_entry_textstrings(view(), 1, 1, 1);  // no such map
    EXPECT_EQ(shown(), "");

    m11_print_tk1_party_entry_textstrings(view(), m, 1, 1);
    EXPECT_EQ(shown(), "HELLO|THERE|");
    EXPECT_EQ(tk1_v1_text_get_row(&view()->text_area, 3)->colour, 15);
    // The text area takes its time from the world tick set above.
    EXPECT_EQ(view()->text_area.game_time, 40);

    view()->kind = M11_GAME_KIND_RQZ;  // only title A reads texts on entry
    m11_print_tk1_party_entry_textstrings(view(), m, 2, 1);
    // The text on 2,1 is visible, so an unchanged area shows that the title check stopped it.
    EXPECT_EQ(shown(), "HELLO|THERE|");
    // The world only borrows these pointers. The dungeon is a local that is destroyed at the end
    // of this body, before TearDown shuts the view down, so they must be cleared here.
    view()->world.dungeon_header = nullptr;
    view()->world.dungeon_things = nullptr;
}

}  // namespace

namespace {

// Title A answers the player's keys in its own words: a status (a step
// while one runs, a letter of a name) stays in the log, out of the message
// area and off the picture; the program's own keys (a quick load that finds
// no save) are answered on the game view's status line, as for title B,
// whose status line answers every key.
TEST_F(StatusTest, TitleAStatusesStayOutOfItsMessageArea) {
    view()->started = 1;
    view()->kind = M11_GAME_KIND_TK1;
    // The fields are written directly instead of through m11_set_status, so the test covers just
    // how an existing status is shown.
    std::snprintf(view()->status_title, sizeof view()->status_title, "FORWARD");
    std::snprintf(view()->status_message, sizeof view()->status_message, "MOVEMENT COOLDOWN");
    m11_show_status_answer(view());
    for (int r = 0; r < TK1_TEXT_ROW_COUNT; ++r) EXPECT_EQ(tk1_v1_text_get_row(&view()->text_area, r)->text[0], 0);
    EXPECT_EQ(view()->status_answer_ms, 0u);

    m11_show_host_status_answer(view());
    EXPECT_STREQ(view()->status_answer, "FORWARD - MOVEMENT COOLDOWN");
    EXPECT_EQ(view()->status_answer_ms, M11_STATUS_ANSWER_MS);
    for (int r = 0; r < TK1_TEXT_ROW_COUNT; ++r) EXPECT_EQ(tk1_v1_text_get_row(&view()->text_area, r)->text[0], 0);

    // Cleared so that the check below proves this call started the timer, not the host answer
    // before it.
    view()->status_answer_ms = 0;
    view()->kind = M11_GAME_KIND_RQZ;
    m11_show_status_answer(view());
    EXPECT_EQ(view()->status_answer_ms, M11_STATUS_ANSWER_MS);
}

// Title D's start-up screens answer in the game's words: the message alone
// (the "STARTUP" kind is the program's), nothing for a cursor that moved
// (the screen shows it) nor for the question before the launcher (it asks
// for itself).
TEST_F(StatusTest, TitleDStartUpAnswersInTheGamesWords) {
    view()->started = 1;
    view()->kind = M11_GAME_KIND_VESKAR;
    // Under "STARTUP" the title is dropped, and messages about a cursor give no answer at all.
    // Other titles keep the "title - message" form, except for the "RETURN" question.
    const struct {
        const char *title, *message, *answer;
    } cases[] = {
        {"STARTUP", "STAGE SELECT", "STAGE SELECT"},
        {"STARTUP", "HERO RESURRECTED", "HERO RESURRECTED"},
        {"STARTUP", "STAGE CURSOR", ""},
        {"STARTUP", "SOUL ROOM CURSOR", ""},
        {"RETURN", "CONFIRM", ""},
        {"SAVE", "VESKAR SAVES AFTER STAGE CLEAR", "SAVE - VESKAR SAVES AFTER STAGE CLEAR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + c.message);
        // Timer and text are both cleared, because a case that expects no answer would otherwise
        // see the one left by the case before it.
        view()->status_answer_ms = 0;
        view()->status_answer[0] = '\0';
        std::snprintf(view()->status_title, sizeof view()->status_title, "%s", c.title);
        std::snprintf(view()->status_message, sizeof view()->status_message, "%s", c.message);
        m11_show_status_answer(view());
        EXPECT_STREQ(view()->status_answer, c.answer);
        // The timer runs exactly when there is a text to show.
        EXPECT_EQ(view()->status_answer_ms, c.answer[0] ? M11_STATUS_ANSWER_MS : 0u);
    }
}

}  // namespace
