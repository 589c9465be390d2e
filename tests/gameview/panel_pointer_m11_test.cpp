// Presses on title A's spell area and action icons, through the pointer
// dispatch of the fixture view (the mirror champion HALDOR leads from
// slot 0, with wizard skill enough for a torch).
#include "panel_pointer_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "action_spell_areas_m11.h"
#include "fixture_game_view.h"
#include "game_view_m11.h"
#include "game_view_status_m11.h"
#include "pointer_dispatch_m11.h"

namespace {

// Centres of the spell area's boxes.
constexpr int kRuneY = 56;
constexpr int kCastX = 265, kCastY = 68;
constexpr int kRecantX = 311, kRecantY = 68;
int rune_x(int symbol) { return 241 + 14 * symbol; }

int press(M11GameView &v, int x, int y) { return M11_GameView_HandlePointerButton(&v, x, y, M11_POINTER_PRIMARY); }

bool logged(const M11GameView &v, const std::string &text) {
    for (int i = 0; i < M11_GameView_GetMessageLogCount(&v); ++i)
        if (text == M11_GameView_GetMessageLogEntry(&v, i)) return true;
    return false;
}

struct CasterView {
    gktest::FixtureGameView f{{.champion = true}};
    M11GameView &v = f.view();
    Tk1Champion &haldor = v.world.party.champions[0];
    CasterView() {
        haldor.mana[0] = haldor.mana[1] = 100;
        for (auto &skill : v.world.lifecycle.slots[0].skills) skill.experience = 100000;
    }
    // A second champion beside HALDOR, with its own half-entered line.
    void add_second_champion() {
        Tk1Party &p = v.world.party;
        p.champions[1] = haldor;
        std::memcpy(p.champions[1].name, "BRYNNE  ", 8);
        p.champion_count = 2;
        v.spell.lines[1] = Tk1SpellLine{};
        v.spell.lines[1].runes[0] = 99;
        v.spell.lines[1].count = 1;
    }
};

TEST(SpellAreaClicks, RunesChosenByClicksCastATorchThatLightsTheWorld) {
    CasterView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    ASSERT_EQ(v.spell_panel_open, 0);
    ASSERT_EQ(v.world.magic.light, 0);

    // The closed area opens the panel with the leader as caster.
    EXPECT_EQ(press(v, rune_x(2), kRuneY), 1);
    EXPECT_EQ(v.spell_panel_open, 1);
    EXPECT_EQ(v.spell.caster, 0);
    EXPECT_EQ(v.spell_rune_count, 0);

    EXPECT_EQ(press(v, rune_x(0), kRuneY), 1);  // power LO
    EXPECT_EQ(press(v, rune_x(1), kRuneY), 1);  // element row, second symbol
    EXPECT_EQ(v.spell_rune_count, 2);
    EXPECT_EQ(v.spell_runes[1], 103);

    // The wrong element is taken back: the row steps back and the caster's
    // symbol line follows; the mana it cost stays paid.
    const uint16_t mana = s.haldor.mana[0];
    EXPECT_EQ(press(v, kRecantX, kRecantY), 1);
    EXPECT_EQ(v.spell_rune_count, 1);
    EXPECT_EQ(v.spell_runes[1], 0);
    EXPECT_EQ(v.spell_next_row, 1);
    EXPECT_EQ(v.spell.lines[0].count, 1);
    EXPECT_EQ(v.spell.lines[0].runes[1], 0);
    EXPECT_EQ(s.haldor.mana[0], mana);
    EXPECT_TRUE(logged(v, "SPELL RUNE RECANTED"));

    EXPECT_EQ(press(v, rune_x(3), kRuneY), 1);  // element FUL
    EXPECT_EQ(v.spell_runes[1], 105);
    EXPECT_EQ(press(v, kCastX, kCastY), 1);
    EXPECT_GT(v.world.magic.light, 0);
    EXPECT_STREQ(v.status_message, "SPELL COMMITTED");
    EXPECT_EQ(v.spell_rune_count, 0);
    EXPECT_EQ(v.spell_panel_open, 1);
}

TEST(SpellAreaClicks, PressesOutsideItsBoxesOrRefusedAnswerZero) {
    CasterView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    // Just outside the area the closed panel stays closed.
    for (auto [x, y] : {std::pair{232, 50}, {320, 50}, {260, 41}, {260, 75}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(m11_handle_tk1_spell_area_pointer(&v, x, y), 0);
        EXPECT_EQ(v.spell_panel_open, 0);
    }
    v.debug_hud = 1;
    EXPECT_EQ(m11_handle_tk1_spell_area_pointer(&v, 260, 50), 0);
    v.debug_hud = 0;
    v.kind = M11_GAME_KIND_TK2;
    EXPECT_EQ(m11_handle_tk1_spell_area_pointer(&v, 260, 50), 0);
    v.kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
    EXPECT_EQ(m11_handle_tk1_spell_area_pointer(nullptr, 260, 50), 0);

    ASSERT_EQ(m11_handle_tk1_spell_area_pointer(&v, 260, 50), 1);
    ASSERT_EQ(v.spell_panel_open, 1);
    // Nothing to cast or take back yet; the gap left of the first rune is
    // no box at all.
    EXPECT_EQ(m11_handle_tk1_spell_area_pointer(&v, kCastX, kCastY), 0);
    EXPECT_EQ(m11_handle_tk1_spell_area_pointer(&v, kRecantX, kRecantY), 0);
    EXPECT_EQ(m11_tk1_spell_panel_recant_last_rune(&v), 0);
    EXPECT_EQ(m11_handle_tk1_spell_area_pointer(&v, 234, kRuneY), 0);
    EXPECT_EQ(v.spell_rune_count, 0);

    // A rune the caster cannot pay for is refused and nothing changes.
    s.haldor.mana[0] = 0;
    EXPECT_EQ(m11_handle_tk1_spell_area_pointer(&v, rune_x(5), kRuneY), 0);
    EXPECT_EQ(v.spell_rune_count, 0);
    // The panel of a party wiped out takes nothing back.
    s.haldor.mana[0] = 50;
    ASSERT_EQ(m11_handle_tk1_spell_area_pointer(&v, rune_x(0), kRuneY), 1);
    v.party_wiped = 1;
    EXPECT_EQ(m11_tk1_spell_panel_recant_last_rune(&v), 0);
    EXPECT_EQ(v.spell_rune_count, 1);
}

TEST(SpellAreaClicks, ACasterTabMakesItsChampionTheCasterWithItsOwnLine) {
    CasterView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    s.add_second_champion();
    ASSERT_EQ(press(v, 260, 50), 1);
    ASSERT_EQ(press(v, rune_x(4), kRuneY), 1);  // HALDOR enters PAL
    M11SpellAreaPlan plan{};
    ASSERT_EQ(m11_build_tk1_spell_area_overlay_plan(&v, &plan), 1);
    const M11SpellAreaTab own = plan.tabs[0], other = plan.tabs[1];
    ASSERT_TRUE(own.shown && other.shown);

    // The caster's own tab changes nothing.
    EXPECT_EQ(press(v, own.x0, own.y0), 0);
    EXPECT_EQ(v.spell.caster, 0);
    EXPECT_EQ(press(v, other.x1, other.y1), 1);
    EXPECT_EQ(v.spell.caster, 1);
    EXPECT_EQ(v.spell_rune_count, 1);
    EXPECT_EQ(v.spell_runes[0], 99);
    // HALDOR keeps his rune for later.
    EXPECT_EQ(v.spell.lines[0].runes[0], 100);

    // A dead champion's tab is no choice.
    v.world.party.champions[0].health[0] = 0;
    ASSERT_EQ(m11_build_tk1_spell_area_overlay_plan(&v, &plan), 1);
    EXPECT_EQ(press(v, plan.tabs[0].x0, plan.tabs[0].y0), 0);
    EXPECT_EQ(v.spell.caster, 1);
}

// The Japanese FM Towns program draws the spell area 8 rows lower and its
// action icons from row 94 to row 155.
TEST(SpellAreaClicks, TheJapaneseLayoutMovesTheSpellAreaAndTheIconColumns) {
    CasterView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    ActionAreaRoute route{};
    EXPECT_EQ(m11_resolve_action_icon_pointer(&v, 240, 90, &route), 1);
    EXPECT_EQ(route.champion, 0);
    EXPECT_EQ(m11_resolve_action_icon_pointer(&v, 260, 90, &route), 0);  // nobody in slot 1
    EXPECT_EQ(route.command, 0);

    v.fmtowns_edition = 1;
    v.fmtowns_receipt.valid = 1;
    v.fmtowns_receipt.native_kind = 2;
    struct Case {
        int x, y, result, champion;
    };
    for (const Case &c : {Case{240, 90, 0, -1}, Case{240, 94, 1, 0}, Case{252, 155, 1, 0}, Case{240, 156, 0, -1},
                          Case{253, 100, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        route = ActionAreaRoute{};
        route.champion = 7;
        EXPECT_EQ(m11_resolve_action_icon_pointer(&v, c.x, c.y, &route), c.result);
        EXPECT_EQ(route.champion, c.result ? c.champion : 0);
        if (c.result) EXPECT_EQ(route.y, 94);
    }
    v.world.party.champion_count = 0;
    EXPECT_EQ(m11_resolve_action_icon_pointer(&v, 240, 100, &route), 0);
    v.world.party.champion_count = 1;

    EXPECT_EQ(m11_handle_tk1_spell_area_pointer(&v, 260, 49), 0);
    EXPECT_EQ(m11_handle_tk1_spell_area_pointer(&v, 260, 50), 1);
    EXPECT_EQ(v.spell_panel_open, 1);
    EXPECT_EQ(m11_handle_tk1_spell_area_pointer(&v, rune_x(0), kRuneY + 8), 1);
    EXPECT_EQ(v.spell_runes[0], 96);
}

}  // namespace
