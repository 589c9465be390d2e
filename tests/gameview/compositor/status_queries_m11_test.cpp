/*
 * Checks the queries behind the champion status boxes, the leader's hand, the open chest and the
 * object names and icons. The layout and title position tests need no view. The fixture tests put
 * a hand-made view over a small built dungeon, and the last test launches title B's game from
 * generated data and compares the view's answers with that game's own. The view only borrows the
 * dungeon's things and the boot profile, so their owners must outlive the queries. Within the
 * chest test the steps build on one another: open, cache, write back, read again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "support/dungeon_builder.h"
#include "gameview/game_view_m11.h"
#include "support/loaded_dungeon.h"
#include "gameview/compositor/status_queries_m11.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/startup/rqz_v1_boot_bridge.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_synthetic_saves.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"

namespace {

TEST(StatusQueries, StatusBoxLayoutTable) {
    int32_t x = -1, y = -1, w = -1, h = -1;
    // The status boxes stand 69 pixels apart. Within a box hand 0 starts at 4 and hand 1 at 24, so
    // box 2 gives 2 * 69 + 24 = 162, and box 3 below gives 3 * 69 + 4 = 211.
    ASSERT_EQ(M11_GameView_GetV1StatusHandZone(2, 1, &x, &y, &w, &h), 1);
    EXPECT_EQ(x, 162);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    // Null outputs are skipped, so a caller may ask for the x position alone.
    ASSERT_EQ(M11_GameView_GetV1StatusHandZone(3, 0, &x, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(x, 211);
    // Box 4 and, on the next line, hand 2 are the first values past the end, and both answer 0.
    EXPECT_EQ(M11_GameView_GetV1StatusHandZone(4, 0, &x, &y, &w, &h), 0);
    EXPECT_EQ(M11_GameView_GetV1StatusHandZone(0, 2, &x, &y, &w, &h), 0);
    ASSERT_EQ(M11_GameView_GetV1StatusNameTextZone(1, &x, &y, &w, &h), 1);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(w, 42);
    ASSERT_EQ(M11_GameView_GetV1StatusShieldBorderZone(3, &x, &y, &w, &h), 1);
    EXPECT_EQ(x, 207);
    EXPECT_EQ(w, 67);
    EXPECT_EQ(h, 29);
    // The bar rectangle is the champion panel's own.
    ASSERT_EQ(M11_GameView_GetV1StatusBarZone(1, 2, &x, &y, &w, &h), 1);
    // 46 for the first box's first bar, 69 for one box further and 14 for two bars further, which
    // makes 129.
    EXPECT_EQ(x, 46 + 69 + 14);

    struct Case {
        int32_t got, expected;
    };
    // Zone ids answer 0 when the box or bar does not exist, as for bar 3 and box -1. Other callers
    // can therefore take 0 as "no zone".
    const Case ids[] = {
        {M11_GameView_GetV1StatusBarValueZoneId(1, 2), 204},
        {M11_GameView_GetV1StatusBarValueZoneId(1, 3), 0},
        {M11_GameView_GetV1StatusBarZoneId(1), 199},
        {M11_GameView_GetV1StatusBoxZoneId(3), 154},
        {M11_GameView_GetV1StatusBoxZoneId(-1), 0},
        {M11_GameView_GetV1StatusNameClearZoneId(2), 161},
        {M11_GameView_GetV1StatusNameTextZoneId(0), 163},
        {M11_GameView_GetV1StatusBarGraphZoneId(1), 188},
        {M11_GameView_GetV1StatusHandParentZoneId(3), 210},
        {M11_GameView_GetV1StatusHandZoneId(2, 1), 216},
        {M11_GameView_GetV1DeadStatusBoxGraphicId(), 8},
        {M11_GameView_GetV1SpellShieldBorderGraphicId(), 39},
    };
    for (size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i) EXPECT_EQ(ids[i].got, ids[i].expected) << i;
}

TEST(StatusQueries, EndgameTitleX) {
    struct Case {
        const char *name, *following;
        int32_t x;
    };
    // The title starts at 87 plus 6 pixels for each letter of the name, plus 6 more for a space
    // when the following text begins a new word. HALKA gives 87 + 30 = 117, or 123 before "THE
    // BRAVE". A comma, hyphen or semicolon, or no text at all, adds no space. A null name counts
    // as empty: 87 + 6 = 93.
    const Case cases[] = {
        {"HALKA", ", THE BRAVE", 117}, {"HALKA", "THE BRAVE", 123}, {"HALKA", "", 117},
        {"HALKA", nullptr, 117},       {"HALKA", "-X", 117},        {"HALKA", ";", 117},
        {nullptr, "A", 93},
    };
    for (const Case &c : cases)
        EXPECT_EQ(M11_GameView_EndgameTitleXForSourceText(c.name, c.following), c.x)
            << (c.following ? c.following : "(none)");
}

// A title A view of two champions over the standard dungeon with a chest
// holding two junk things and a second, empty chest.
class StatusViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        gktest::StandardDungeon d = gktest::make_standard_dungeon();
        const uint16_t a = d.builder.add_junk({.type = 29});
        const uint16_t b = d.builder.add_junk({.type = 30});
        // The container's contents field names just the first thing, so b is in the chest only
        // because it is chained after a.
        d.builder.chain({a, b});
        chest_ = d.builder.place(d.builder.add_container({.contents = a}), 0, 1, 1);
        other_chest_ = d.builder.place(d.builder.add_container({}), 0, 1, 2);
        dungeon_ = std::make_unique<gktest::LoadedDungeon>(d.builder);
        ASSERT_EQ(dungeon_->ok, 1);

        view_.reset(new M11GameView{});
        view_->kind = M11_GAME_KIND_TK1;
        // No chest is open, and the slot cache on the next line belongs to no chest. Zero would
        // not do for either, since 0xFFFF is the mark for "no thing".
        view_->open_chest_thing = 0xFFFF;
        view_->open_chest_slots_chest = 0xFFFF;
        // A value of -1 leaves the icon to be worked out from the thing in the hand.
        view_->leader_hand_icon = -1;
        Tk1Party &p = view_->world.party;
        p.champion_count = 2;
        p.leader = 0;
        for (int c = 0; c < 2; ++c) {
            p.champions[c].present = 1;
            p.champions[c].health[0] = 50;
            // Empties the slots: a zero left there would count as a thing and not as an empty
            // slot.
            for (uint16_t &s : p.champions[c].slots) s = 0xFFFF;
        }
        // Borrowed from dungeon_, which keeps ownership. TearDown clears the pointer so that the
        // view no longer refers to the dungeon when the fixture is destroyed.
        view_->world.dungeon_things = &dungeon_->t;
    }
    void TearDown() override { view_->world.dungeon_things = nullptr; }

    Tk1Champion &champion(int c) { return view_->world.party.champions[c]; }

    uint16_t chest_ = 0, other_chest_ = 0;
    std::unique_ptr<gktest::LoadedDungeon> dungeon_;
    std::unique_ptr<M11GameView> view_;
};

TEST_F(StatusViewTest, NameColourBaseGraphicAndHandIcons) {
    // Champion 0 is the leader and gets 11, any other living champion 9. Index 2 lies beyond
    // champion_count and index 4 beyond the party, and both answer -1.
    EXPECT_EQ(M11_GameView_GetV1StatusNameColor(view_.get(), 0), 11);
    EXPECT_EQ(M11_GameView_GetV1StatusNameColor(view_.get(), 1), 9);
    EXPECT_EQ(M11_GameView_GetV1StatusNameColor(view_.get(), 2), -1);
    EXPECT_EQ(M11_GameView_GetV1StatusNameColor(view_.get(), 4), -1);
    // Zero health marks a champion as dead, and that outranks leadership: the colour changes from
    // 11 to 13, the box graphic to 8, and the hands show no icon.
    champion(0).health[0] = 0;
    EXPECT_EQ(M11_GameView_GetV1StatusNameColor(view_.get(), 0), 13);  // a dead leader
    EXPECT_EQ(M11_GameView_GetV1StatusBoxBaseGraphic(view_.get(), 0), 8);
    EXPECT_EQ(M11_GameView_GetV1StatusBoxBaseGraphic(view_.get(), 1), 0);
    EXPECT_EQ(M11_GameView_GetV1StatusHandIconIndex(view_.get(), 0, 0), -1);  // dead

    // Bit 1 of the wounds stands for the action hand. Both hands are empty here, so the ready hand
    // shows its plain picture 212 and the wounded action hand 215.
    champion(1).wounds = 2;  // the action hand is wounded
    EXPECT_EQ(M11_GameView_GetV1StatusHandIconIndex(view_.get(), 1, 0), 212);
    EXPECT_EQ(M11_GameView_GetV1StatusHandIconIndex(view_.get(), 1, 1), 215);
    EXPECT_EQ(M11_GameView_GetV1StatusHandIconIndex(view_.get(), 1, 2), -1);
    // A held thing's own icon takes the place of the empty-hand picture; 144 is the closed chest.
    champion(1).slots[TK1_CHAMPION_SLOT_READY_HAND] = chest_;
    EXPECT_EQ(M11_GameView_GetV1StatusHandIconIndex(view_.get(), 1, 0), 144);
    view_->kind = M11_GAME_KIND_RQZ;  // not available without title B's runtime
    EXPECT_EQ(M11_GameView_GetV1StatusHandIconIndex(view_.get(), 1, 0), -1);
}

TEST_F(StatusViewTest, LeaderHandIconAndName) {
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandObjectIconIndexPc34Compat(view_.get()), -1);
    view_->leader_hand_present = 1;
    view_->leader_hand_thing = chest_;
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandObjectIconIndexPc34Compat(view_.get()), 144);
    // An icon stored in the view wins over the one worked out from the thing, which would still be
    // 144.
    view_->leader_hand_icon = 33;
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandObjectIconIndexPc34Compat(view_.get()), 33);
    char name[32];
    // Without the title's object-name table there is no name.
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandObjectNamePc34Compat(view_.get(), name, sizeof name),
              0);
    view_->object_names_loaded = 1;
    // The name sits at 144, the chest's own icon, although the stored icon is 33. The lookup must
    // therefore work from the thing and not from the icon on display.
    std::snprintf(view_->object_names[144], sizeof view_->object_names[144], "CHEST");
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandObjectNamePc34Compat(view_.get(), name, sizeof name),
              1);
    EXPECT_STREQ(name, "CHEST");
    // These two queries do not serve this title. The name buffer is emptied as well, so the
    // earlier "CHEST" cannot be mistaken for an answer.
    view_->kind = M11_GAME_KIND_TK2;
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandObjectIconIndexPc34Compat(view_.get()), -1);
    EXPECT_EQ(TK1_V1_M11Runtime_GetLeaderHandObjectNamePc34Compat(view_.get(), name, sizeof name),
              0);
    EXPECT_STREQ(name, "");
}

TEST_F(StatusViewTest, ChestInTheActionHandOpensOnceAndShowsItsSlots) {
    champion(1).slots[TK1_CHAMPION_SLOT_ACTION_HAND] = chest_;
    // Counts from 1, so 2 selects champion 1, whose action hand holds the chest.
    view_->inventory_champion_ordinal = 2;
    EXPECT_EQ(TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view_.get()), 0);  // closed inventory
    view_->inventory_open = 1;
    // With the inventory open, the candidate panel alone is enough to keep the chest shut.
    view_->champion_candidate_panel = 1;
    EXPECT_EQ(TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view_.get()), 0);
    view_->champion_candidate_panel = 0;

    ASSERT_EQ(TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view_.get()), 1);
    EXPECT_EQ(TK1_V1_M11Runtime_GetOpenChestThingPc34Compat(view_.get()), chest_);
    uint16_t slots[8];
    ASSERT_EQ(m11_v1_read_open_chest_slots(view_.get(), slots), 1);
    // The contents fill the slots from the front in chain order, and the rest read 0xFFFF.
    EXPECT_NE(slots[0], 0xFFFF);
    EXPECT_NE(slots[1], 0xFFFF);
    EXPECT_EQ(slots[2], 0xFFFF);
    // An open chest is drawn with 145, one above the closed chest's 144.
    EXPECT_EQ(TK1_V1_M11Runtime_GetInventorySlotIconIndexPc34Compat(view_.get(),
                                                                    TK1_CHAMPION_SLOT_ACTION_HAND),
              145);

    // Reopening the open chest answers 1 and leaves the cache alone.
    view_->open_chest_slots[2] = 0x1234;
    // The 0x1234 planted in slot 2 is a marker. Loading the chest again would overwrite it with
    // 0xFFFF, so its survival shows that the cache was left alone.
    ASSERT_EQ(TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view_.get()), 1);
    EXPECT_EQ(view_->open_chest_slots[2], 0x1234);
    // The marker has to go before the next step, because closing the chest writes the cached slots
    // back into the dungeon.
    view_->open_chest_slots[2] = 0xFFFF;

    // Another chest in the hand closes the first, writing its slots back.
    champion(1).slots[TK1_CHAMPION_SLOT_ACTION_HAND] = other_chest_;
    ASSERT_EQ(TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view_.get()), 1);
    EXPECT_EQ(TK1_V1_M11Runtime_GetOpenChestThingPc34Compat(view_.get()), other_chest_);
    ASSERT_EQ(m11_v1_read_open_chest_slots(view_.get(), slots), 1);
    EXPECT_EQ(slots[0], 0xFFFF);
    // The first chest still holds its two things when read again.
    view_->open_chest_slots_valid = 0;
    // With the cache marked invalid and the first chest named as open, the read must go to the
    // dungeon's things. That is where a faulty write-back would show.
    view_->open_chest_thing = chest_;
    ASSERT_EQ(m11_v1_read_open_chest_slots(view_.get(), slots), 1);
    EXPECT_NE(slots[1], 0xFFFF);
    EXPECT_EQ(slots[2], 0xFFFF);

    // A thing that is no container opens nothing.
    champion(1).slots[TK1_CHAMPION_SLOT_ACTION_HAND] = 0xFFFE;
    // The first chest was named as open by hand above. Closing it now means that the 0xFFFF
    // expected below is not hidden by a chest that is still open.
    TK1_V1_M11Runtime_CloseOpenChestPc34Compat(view_.get());
    EXPECT_EQ(TK1_V1_M11Runtime_OpenActionHandChestPc34Compat(view_.get()), 0);
    EXPECT_EQ(TK1_V1_M11Runtime_GetOpenChestThingPc34Compat(view_.get()), 0xFFFF);
    // A failed read still fills the slots with 0xFFFF, so a caller that ignores the answer sees an
    // empty chest and not old contents.
    EXPECT_EQ(m11_v1_read_open_chest_slots(view_.get(), slots), 0);
    EXPECT_EQ(slots[0], 0xFFFF);
}

TEST(StatusQueries, OtherTitlesAnswerNotAvailable) {
    // Starting at 5, the four outputs must be overwritten with zeros although the query answers 0.
    int32_t a = 5, b = 5, c = 5, d = 5;
    EXPECT_EQ(M11_GameView_GetTk2LeaderHandObjectIconZone(&a, &b, &c, &d), 0);
    EXPECT_EQ(a + b + c + d, 0);
    char name[8] = "x";
    EXPECT_EQ(m11_rqz_runtime_object_name_for_thing(nullptr, 1, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(m11_rqz_install_runtime_source_graphic(nullptr, 3), 0);
    EXPECT_EQ(M11_GameView_GetVeskarStartupRenderRows(nullptr, nullptr, 4), 0);
}

// Lets a unique_ptr release the launch through its own free function, also when an ASSERT leaves
// the test early.
struct LaunchFree {
    void operator()(RqzV1BootStartupLaunch *l) const { rqz_v1_boot_startup_launch_free(l); }
};

// The first thing on the start level that the running game names itself.
int named_thing(RqzV1BootProfile *p) {
    const RqzV1Dungeon *d = p->runtime.own_dungeon;
    char name[32];
    for (int y = 0; y < d->height[0]; ++y) {
        for (int x = 0; x < d->width[0]; ++x) {
            int thing = rqz_v1_dungeon_get_first_thing(d, 0, x, y);
            // The guard stops after 64 things on a square, so a chain that loops back on itself
            // cannot hang the test.
            for (int guard = 0; thing >= 0 && thing < 0xFFFE && guard < 64; ++guard) {
                if (rqz_v1_boot_runtime_object_name_pc34(p, (uint16_t)thing, name, sizeof name) > 0 &&
                    std::string(name).rfind("THING ", 0) == 0)
                    return thing;
                thing = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, (uint16_t)thing);
            }
        }
    }
    return -1;
}

// Title B's objects are named and pictured by its running game: the name
// of a thing (cut to the buffer), the name of the one in the hand, and the
// icons of an inventory slot and of a hand.
TEST(StatusQueries, TitleBsObjectsAreNamedAndPicturedByItsGame) {
    gktest::TempDir edition, files;
    // Declared before launch and therefore destroyed after it, so the test catalogue stays
    // installed for as long as the launched game exists.
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(edition.path(), &error)) << error;
    ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
    const gktest::RqzwinBytes save = gktest::rqz_synthetic_rqzgame3_dat();
    // Kept in a named string because the request below holds a bare pointer to its characters.
    const std::string save_path = files.file("RQZGAME3.DAT");
    ASSERT_TRUE(gktest::write_file(save_path, std::string(save.begin(), save.end())));
    RqzV1BootStartupRequest r{};
    r.data_dir = edition.path().c_str();
    r.resume_save_path = save_path.c_str();
    char reason[64] = "";
    std::unique_ptr<RqzV1BootStartupLaunch, LaunchFree> launch(
        rqz_v1_boot_startup_launch_alloc_with_variant_pc34(&r, reason, sizeof reason));
    ASSERT_NE(launch, nullptr) << reason;
    RqzV1BootProfile *p = launch->profile;
    const int thing = named_thing(p);
    ASSERT_GE(thing, 0);
    char expected[32] = "";
    // The expected name and icon come from the running game itself, so the test does not depend on
    // which thing the search found.
    ASSERT_GT(rqz_v1_boot_runtime_object_name_pc34(p, (uint16_t)thing, expected, sizeof expected), 0);
    const int icon = rqz_v1_boot_runtime_object_icon_index_pc34(p, (uint16_t)thing);
    ASSERT_GE(icon, 0);

    auto view = std::make_unique<M11GameView>();
    std::memset(view.get(), 0, sizeof *view);
    view->kind = M11_GAME_KIND_RQZ;
    // The view borrows the profile from launch, which has to stay alive for all the queries that
    // follow. Without a profile the hand icon query answers -1, as the fixture test shows.
    view->rqz.boot_profile = p;
    char name[32] = "x";
    ASSERT_EQ(m11_rqz_runtime_object_name_for_thing(view.get(), (uint16_t)thing, name, sizeof name), 1);
    EXPECT_STREQ(name, expected);
    // Four bytes hold three characters and the terminator. A cut name still counts as found, so
    // the answer stays 1.
    char cut[4] = "x";
    ASSERT_EQ(m11_rqz_runtime_object_name_for_thing(view.get(), (uint16_t)thing, cut, sizeof cut), 1);
    EXPECT_EQ(std::string(cut), std::string(expected).substr(0, 3));
    // 0xFFFE is no thing: the answer is 0 and the name left by the call before is cleared.
    EXPECT_EQ(m11_rqz_runtime_object_name_for_thing(view.get(), 0xFFFE, name, sizeof name), 0);
    EXPECT_STREQ(name, "");

    view->leader_hand_present = 1;
    view->leader_hand_thing = (uint16_t)thing;
    std::snprintf(view->leader_hand_name, sizeof view->leader_hand_name, "%s", expected);
    ASSERT_EQ(TK1_V1_M11Runtime_GetLeaderHandObjectNamePc34Compat(view.get(), name, sizeof name), 1);
    EXPECT_STREQ(name, expected);

    Tk1Party &party = view->world.party;
    party.champion_count = 1;
    party.leader = 0;
    party.champions[0].present = 1;
    party.champions[0].health[0] = 10;
    for (uint16_t &slot : party.champions[0].slots) slot = 0xFFFF;
    // The thing now lies in the action hand of a living champion, so the inventory slot and hand 1
    // of the status box must both give the icon the game reported.
    party.champions[0].slots[TK1_CHAMPION_SLOT_ACTION_HAND] = (uint16_t)thing;
    EXPECT_EQ(TK1_V1_M11Runtime_GetInventorySlotIconIndexPc34Compat(view.get(), TK1_CHAMPION_SLOT_ACTION_HAND),
              icon);
    EXPECT_EQ(M11_GameView_GetV1StatusHandIconIndex(view.get(), 0, 1), icon);
}

}  // namespace

