#include "gameview/tk1/hall_mirror_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "support/dungeon_builder.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "support/synthetic_edition.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

TEST(HallMirror, RecruitingFromTheCatalogue) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    ASSERT_EQ(M11_GameView_GetMirrorCatalogCount(&v), 1);
    char name[16], title[32];
    EXPECT_EQ(M11_GameView_GetMirrorNameByOrdinal(&v, 0, name, sizeof name), 1);
    EXPECT_STREQ(name, "HALDOR");
    EXPECT_EQ(M11_GameView_GetMirrorTitleByOrdinal(&v, 0, title, sizeof title), 1);
    EXPECT_EQ(M11_GameView_GetMirrorNameByOrdinal(&v, 5, name, sizeof name), 0);
    EXPECT_STREQ(name, "");

    ASSERT_EQ(v.world.party.champion_count, 0);
    ASSERT_EQ(M11_GameView_RecruitChampionByMirrorOrdinal(&v, 0), 1);
    const Tk1Champion &c = v.world.party.champions[0];
    EXPECT_EQ(v.world.party.champion_count, 1);
    EXPECT_EQ(c.present, 1);
    EXPECT_EQ(std::memcmp(c.name, "HALDOR", 6), 0);
    // The synthetic portraits graphic is 256x87, so the portrait is packed.
    EXPECT_EQ(c.portrait_present, 1);
    // Already in the party: answered as recruited, but nobody joins.
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorOrdinal(&v, 0), 1);
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorName(&v, "HALDOR"), 1);
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorOrdinal(&v, 3), 0);
    EXPECT_EQ(v.world.party.champion_count, 1);
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorOrdinal(nullptr, 0), 0);
}

TEST(HallMirror, RecruitingByNameNeedsACompactParty) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    // A champion standing in slot 1 with slot 0 empty: the hall does not
    // append to such a party.
    v.world.party.champions[1].present = 1;
    v.world.party.champion_count = 2;
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorName(&v, "HALDOR"), 0);
    v.world.party.champions[1].present = 0;
    v.world.party.champion_count = 0;
    EXPECT_EQ(M11_GameView_RecruitChampionByMirrorName(&v, "HALDOR"), 1);
    EXPECT_EQ(v.world.party.champions[0].present, 1);
}

// The fixture's mirror as a champion mirror: its portrait sensor on the
// face of the wall (0,2) that the party sees from (1,2) facing west.
void mirror_in_front(gktest::StandardDungeon &d) {
    d.builder.place(d.builder.add_sensor({.type = 127, .data = 0}), 0, gktest::StandardDungeon::kMirrorX,
                    gktest::StandardDungeon::kMirrorY, 1);
    d.builder.set_party(1, 2, 3);
}

// Points of the 320x200 screen: the mirror's portrait in the dungeon view
// and the candidate panel's three choices.
constexpr int kMirrorX = 112, kMirrorY = 82;
constexpr int kResurrectX = 130, kResurrectY = 110;
constexpr int kReincarnateX = 190, kReincarnateY = 110;
constexpr int kCancelX = 160, kCancelY = 150;
constexpr int kAcceptX = 205, kAcceptY = 150;

int press(M11GameView &v, int x, int y) { return M11_GameView_HandlePointerButton(&v, x, y, M11_POINTER_PRIMARY); }

struct HallView {
    gktest::FixtureGameView f{{.edit = mirror_in_front}};
    M11GameView &v = f.view();
    Tk1Party &party = v.world.party;
    // A champion of that name standing in the next slot, as leader.
    void add_champion(const char *name) {
        const int32_t slot = party.champion_count;
        ASSERT_EQ(M11_GameView_RecruitChampionByMirrorOrdinal(&v, 0), 1);
        ASSERT_EQ(party.champion_count, slot + 1);
        tk1_champion_pack_name(name, party.champions[slot].name);
        party.leader = 0;
    }
    int sensor_type() const {
        const Tk1DungeonThings *t = v.world.dungeon_things;
        return t && t->sensor_count > 1 ? t->sensors[1].sensor_type : -1;
    }
};

TEST(HallMirror, AClickOnTheMirrorAndThenOnResurrectRecruitsTheChampion) {
    HallView h;
    ASSERT_EQ(h.f.started, 1);
    M11GameView &v = h.v;
    ASSERT_EQ(m11_front_cell_mirror_ordinal(&v), 0);
    ASSERT_EQ(h.sensor_type(), 127);

    EXPECT_EQ(press(v, kMirrorX, kMirrorY), 1);
    EXPECT_EQ(v.mirror_candidate_pending, 1);
    EXPECT_EQ(v.hall_candidate_ordinal, 0);
    EXPECT_EQ(v.hall_party_index, 0);
    EXPECT_EQ(v.inventory_open, 1);
    EXPECT_EQ(v.champion_candidate_panel, 1);  // the choice is shown
    EXPECT_EQ(h.party.champion_count, 1);
    EXPECT_STREQ(v.status_title, "MIRROR");
    EXPECT_STREQ(v.status_message, "RESURRECT OR REINCARNATE");
    EXPECT_STREQ(v.readout_heading, "MIRROR: HALDOR");
    // While the candidate waits, the dungeon view takes no click.
    EXPECT_EQ(press(v, 30, 150), 0);

    EXPECT_EQ(press(v, kResurrectX, kResurrectY), 1);
    EXPECT_EQ(v.mirror_candidate_pending, 0);
    EXPECT_EQ(v.hall_party_index, -1);
    EXPECT_EQ(v.inventory_open, 0);
    EXPECT_EQ(v.champion_candidate_panel, 0);
    EXPECT_EQ(h.party.champion_count, 1);
    EXPECT_EQ(h.party.leader, 0);
    EXPECT_EQ(std::memcmp(h.party.champions[0].name, "HALDOR", 6), 0);
    EXPECT_STREQ(v.status_message, "RESURRECTED");
    EXPECT_STREQ(v.readout_heading, "HALDOR JOINS");
    // The mirror is retired: it shows no champion any more.
    EXPECT_EQ(h.sensor_type(), 0);
    EXPECT_EQ(m11_front_cell_mirror_ordinal(&v), -1);
    EXPECT_EQ(press(v, kMirrorX, kMirrorY), 0);
    EXPECT_EQ(h.party.champion_count, 1);
}

TEST(HallMirror, CancellingFreesTheSlotAndTheMirrorMayBeChosenAgain) {
    HallView h;
    ASSERT_EQ(h.f.started, 1);
    M11GameView &v = h.v;
    ASSERT_EQ(press(v, kMirrorX, kMirrorY), 1);
    EXPECT_EQ(press(v, kCancelX, kCancelY), 1);
    EXPECT_EQ(v.mirror_candidate_pending, 0);
    EXPECT_EQ(v.champion_candidate_panel, 0);
    EXPECT_EQ(h.party.champion_count, 0);
    EXPECT_EQ(h.party.champions[0].present, 0);
    EXPECT_EQ(h.party.leader, -1);
    EXPECT_STREQ(v.status_message, "CANCELLED");
    EXPECT_EQ(h.sensor_type(), 127);
    EXPECT_EQ(M11_GameView_SelectFrontMirrorCandidate(&v), 1);
    EXPECT_EQ(h.party.champion_count, 1);
    // Nothing is pending after a second cancellation.
    EXPECT_EQ(M11_GameView_CancelMirrorCandidate(&v), 1);
    EXPECT_EQ(M11_GameView_CancelMirrorCandidate(&v), 0);
    EXPECT_EQ(M11_GameView_ConfirmMirrorCandidate(&v, 0), 0);
}

// The synthetic graphics file with one picture taken out of its index
// (width and height 0), so that it no longer loads.
std::vector<uint8_t> graphics_without(int item) {
    std::vector<uint8_t> g = gktest::synthetic_edition_files().graphics;
    if (g.size() < 4 || g[0] != 0x01 || g[1] != 0x80) return {};
    const size_t count = (size_t)g[2] | (size_t)g[3] << 8;
    // The word, the count, the stored and the expanded sizes, then a width
    // and a height per item.
    const size_t at = 4 + 4 * count + 4 * (size_t)item;
    if (item < 0 || (size_t)item >= count || at + 4 > g.size()) return {};
    std::fill(g.begin() + (long)at, g.begin() + (long)at + 4, 0);
    return g;
}

TEST(HallMirror, AClickJoinsOnlyWhenTheCandidatePanelCanBeShown) {
    HallView h;
    ASSERT_EQ(h.f.started, 1);
    M11GameView &v = h.v;
    // The mirror and the portraits are there, the candidate panel is not:
    // the selection itself would pass, the click's presentation is refused
    // and nobody joins.
    const std::vector<uint8_t> without_panel = graphics_without(40);
    ASSERT_FALSE(without_panel.empty());
    M11_AssetLoader_Shutdown(&v.asset_loader);
    ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&v.asset_loader, without_panel.data(), without_panel.size()), 1);
    ASSERT_EQ(M11_AssetLoader_Load(&v.asset_loader, 40), nullptr);
    ASSERT_NE(M11_AssetLoader_Load(&v.asset_loader, 26), nullptr);
    ASSERT_EQ(m11_front_cell_mirror_ordinal(&v), 0);
    EXPECT_EQ(M11_GameView_SelectFrontMirrorCandidate(&v), 0);
    EXPECT_EQ(h.party.champion_count, 0);
    EXPECT_EQ(v.mirror_candidate_pending, 0);
    EXPECT_EQ(v.champion_candidate_panel, 0);
    EXPECT_EQ(v.inventory_open, 0);

    // With the panel back the same click is admitted.
    const std::vector<uint8_t> &whole = gktest::synthetic_edition_files().graphics;
    M11_AssetLoader_Shutdown(&v.asset_loader);
    ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&v.asset_loader, whole.data(), whole.size()), 1);
    EXPECT_EQ(press(v, kMirrorX, kMirrorY), 1);
    EXPECT_EQ(h.party.champion_count, 1);
    EXPECT_EQ(v.mirror_candidate_pending, 1);
    EXPECT_EQ(v.hall_candidate_ordinal, 0);
    EXPECT_EQ(v.champion_candidate_panel, 1);
}

TEST(HallMirror, AFullPartyOrAChampionAlreadyThereIsRefusedWithItsMessage) {
    struct Case {
        const char *name;
        std::vector<const char *> party;
        const char *message;
    };
    for (const Case &c : {Case{"four champions", {"ALDA", "BRAN", "CORA", "DUNN"}, "PARTY FULL"},
                          Case{"the mirror's own champion", {"HALDOR"}, "DISABLED"}}) {
        HallView h;
        ASSERT_EQ(h.f.started, 1) << c.name;
        for (const char *name : c.party) h.add_champion(name);
        EXPECT_EQ(M11_GameView_SelectFrontMirrorCandidate(&h.v), 0) << c.name;
        EXPECT_STREQ(h.v.status_title, "MIRROR") << c.name;
        EXPECT_STREQ(h.v.status_message, c.message) << c.name;
        EXPECT_EQ(h.party.champion_count, (int)c.party.size()) << c.name;
        EXPECT_EQ(h.v.mirror_candidate_pending, 0) << c.name;
    }
}

TEST(HallMirror, AReincarnatedChampionNeedsANameNoOtherChampionBears) {
    HallView h;
    ASSERT_EQ(h.f.started, 1);
    M11GameView &v = h.v;
    h.add_champion("BRAN");
    ASSERT_EQ(press(v, kMirrorX, kMirrorY), 1);
    ASSERT_EQ(v.hall_party_index, 1);
    Tk1Champion &c = h.party.champions[1];
    const uint16_t health = c.health[1];
    EXPECT_EQ(press(v, kReincarnateX, kReincarnateY), 1);
    ASSERT_EQ(v.mirror_rename_active, 1);
    EXPECT_STREQ(v.status_message, "ENTER NAME");
    EXPECT_EQ(c.name[0], ' ');  // the old name is given up

    // The keyboard of the panel: B at row 0, column 1; R, A, N typed.
    EXPECT_EQ(press(v, 121, 120), 1);
    for (char ch : {'R', 'A', 'N'}) EXPECT_EQ(M11_GameView_ApplyMirrorCandidateRenameAscii(&v, ch), 1);
    EXPECT_STREQ(v.mirror_rename_gate.name, "BRAN");
    EXPECT_EQ(press(v, kAcceptX, kAcceptY), 1);
    EXPECT_STREQ(v.status_title, "RENAME");
    EXPECT_STREQ(v.status_message, "NAME IN USE");
    EXPECT_EQ(v.mirror_rename_active, 1);
    EXPECT_EQ(v.mirror_name_in_use_count, 1);
    EXPECT_EQ(h.party.champion_count, 2);

    // Backspace twice by the delete button, then "AM": "BRAM" joins.
    EXPECT_EQ(press(v, 140, 150), 1);
    EXPECT_EQ(press(v, 140, 150), 1);
    for (char ch : {'A', 'M'}) EXPECT_EQ(M11_GameView_ApplyMirrorCandidateRenameAscii(&v, ch), 1);
    EXPECT_EQ(M11_GameView_ApplyMirrorCandidateRenameAscii(&v, '!'), 0);
    EXPECT_EQ(press(v, kAcceptX, kAcceptY), 1);
    EXPECT_STREQ(v.status_message, "REINCARNATED");
    EXPECT_EQ(v.mirror_rename_active, 0);
    EXPECT_EQ(v.mirror_candidate_pending, 0);
    EXPECT_EQ(std::memcmp(c.name, "BRAM    ", 8), 0);
    EXPECT_EQ(c.health[1], health / 2);
    EXPECT_EQ(c.health[2], 2 * c.health[1]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.base_skill_level[k], 0) << k;
    EXPECT_EQ(h.sensor_type(), 0);
}

// A confirmation or cancellation is prepared from the selection's receipts
// before anything changes: a cancel needs the mirror still live, and a view
// whose candidate store another view has taken over confirms nothing.
TEST(HallMirror, ConfirmationsStandOnTheSelectionsReceipts) {
    HallView h;
    ASSERT_EQ(h.f.started, 1);
    M11GameView &v = h.v;
    ASSERT_EQ(press(v, kMirrorX, kMirrorY), 1);
    ASSERT_EQ(v.mirror_candidate_pending, 1);

    // The mirror's sensor gone dark while its champion waits: the cancel
    // would give back a portrait the mirror no longer shows.
    Tk1DungeonThings *t = v.world.dungeon_things;
    ASSERT_TRUE(t && t->sensor_count > 1);
    t->sensors[1].sensor_type = 0;
    EXPECT_EQ(M11_GameView_CancelMirrorCandidate(&v), 0);
    EXPECT_STREQ(v.status_message, "SOURCE RECEIPT STALE");
    EXPECT_EQ(v.mirror_candidate_pending, 1);
    EXPECT_EQ(h.party.champion_count, 1);
    t->sensors[1].sensor_type = 127;

    // Another view selects a candidate of its own and takes the store
    // over: this view's selection is no longer the stored one.
    HallView other;
    ASSERT_EQ(other.f.started, 1);
    ASSERT_EQ(press(other.v, kMirrorX, kMirrorY), 1);
    uint32_t chain[2] = {};
    EXPECT_EQ(m11_tk1_hoc_candidate_chain_words(&v, chain), 0);
    EXPECT_EQ(M11_GameView_ConfirmMirrorCandidate(&v, 0), 0);
    EXPECT_STREQ(v.status_message, "SOURCE RECEIPT STALE");
    EXPECT_EQ(M11_GameView_CancelMirrorCandidate(&v), 0);
    EXPECT_EQ(v.mirror_candidate_pending, 1);
    EXPECT_EQ(h.sensor_type(), 127);
    // The other view's candidate joins.
    EXPECT_EQ(M11_GameView_ConfirmMirrorCandidate(&other.v, 0), 1);
    EXPECT_EQ(other.sensor_type(), 0);
}

}  // namespace
