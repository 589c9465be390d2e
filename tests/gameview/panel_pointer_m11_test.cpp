// Presses on title A's spell area and action icons, the graphics popup and
// the dialog choices, through the pointer dispatch of the fixture view (the
// mirror champion HALDOR leads from slot 0, with wizard skill enough for a
// torch). Settings go to the test's own HOME.
#include "gameview/panel_pointer_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gameview/compositor/action_spell_areas_m11.h"
#include "shared/settings/config_m12.h"
#include "gameview/dialog_layouts_m11.h"
#include "gameview/dialog_overlays_m11.h"
#include "support/fixture_game_view.h"
#include "gameview/quicksave_m11.h"
#include "support/test_support.h"
#include "tk1/view/tk1_dialog_layout.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/pointer_dispatch_m11.h"

namespace {

// Centres of the spell area's boxes.
constexpr int kRuneY = 56;
constexpr int kCastX = 265, kCastY = 68;
constexpr int kRecantX = 311, kRecantY = 68;
int rune_x(int symbol) { return 241 + 14 * symbol; }

int press(M11GameView &v, int x, int y, int buttons = M11_POINTER_PRIMARY) {
    return M11_GameView_HandlePointerButton(&v, x, y, buttons);
}

M12Config load_settings() {
    M12Config cfg;
    M12_Config_Load(&cfg, nullptr);
    return cfg;
}

template <typename Edit>
void edit_settings(Edit edit) {
    M12Config cfg = load_settings();
    edit(cfg);
    ASSERT_EQ(M12_Config_Save(&cfg), 1);
}

// The middle of popup row r.
int popup_row_y(int r) { return 53 + 10 * r; }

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
    v.party_wiped = 0;
    v.world.party_dead = 1;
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
        if (c.result) { EXPECT_EQ(route.y, 94); }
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

TEST(GraphicsPopupClicks, TabsCloseBoxAndRowsOutsideThePageTakeThePressWithoutChanges) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    v.graphics_popup_open = 1;
    for (auto [x, tab] : {std::pair{134, 0}, {177, 0}, {178, 1}, {221, 1}, {222, 2}, {266, 3}, {309, 3}}) {
        SCOPED_TRACE(x);
        v.graphics_popup_row = 4;
        EXPECT_EQ(press(v, x, 35), 1);
        EXPECT_EQ(v.graphics_popup_tab, tab);
        EXPECT_EQ(v.graphics_popup_row, 0);
    }
    // A secondary press on the tabs or anywhere off the rows, and a press
    // without a button, are taken and change nothing.
    EXPECT_EQ(press(v, 140, 35, M11_POINTER_SECONDARY), 1);
    EXPECT_EQ(v.graphics_popup_tab, 3);
    EXPECT_EQ(press(v, 100, 100), 1);
    EXPECT_EQ(press(v, 140, 160), 1);
    EXPECT_EQ(m11_graphics_popup_handle_pointer(&v, 140, 60, 16), 1);
    // The filters page of a title A dungeon file has one row.
    v.graphics_popup_tab = 1;
    EXPECT_EQ(press(v, 140, popup_row_y(3)), 1);
    EXPECT_EQ(v.graphics_popup_row, 0);

    EXPECT_EQ(press(v, 290, 20, M11_POINTER_SECONDARY), 1);
    EXPECT_EQ(v.graphics_popup_open, 1);
    EXPECT_EQ(press(v, 290, 20), 1);
    EXPECT_EQ(v.graphics_popup_open, 0);

    struct Rows {
        int32_t kind, tab, rows;
    };
    for (const Rows &r : {Rows{M11_GAME_KIND_TK1, 0, 9}, Rows{M11_GAME_KIND_TK1, 1, 11}, Rows{M11_GAME_KIND_RQZ, 1, 6},
                          Rows{M11_GAME_KIND_TK2, 1, 1}, Rows{M11_GAME_KIND_VESKAR, 2, 8},
                          Rows{M11_GAME_KIND_ZORVA, 2, 1}, Rows{M11_GAME_KIND_ZORVA, 3, 5},
                          Rows{M11_GAME_KIND_TK1, 9, 8}}) {
        v.kind = r.kind;
        EXPECT_EQ(m11_graphics_popup_row_count(&v, r.tab), r.rows) << r.kind << " " << r.tab;
    }
}

TEST(GraphicsPopupClicks, CheatRowsAreSelectedThenChangedAndSavedAtOnce) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    edit_settings([](M12Config &c) {
        c.game_cheats_enabled[0] = 1;
        c.game_speed[0] = 1;
        c.game_speed_multiplier = 100;
    });
    v.graphics_popup_open = 1;
    ASSERT_EQ(press(v, 290, 35), 1);
    ASSERT_EQ(v.graphics_popup_tab, 3);

    // A secondary press first selects the speed row, a second lowers it.
    EXPECT_EQ(press(v, 200, popup_row_y(4), M11_POINTER_SECONDARY), 1);
    EXPECT_EQ(v.graphics_popup_row, 4);
    EXPECT_EQ(load_settings().game_speed[0], 1);
    EXPECT_EQ(press(v, 200, popup_row_y(4), M11_POINTER_SECONDARY), 1);
    EXPECT_EQ(load_settings().game_speed[0], 0);
    EXPECT_EQ(load_settings().game_speed_multiplier, 50);
    // Both buttons at once lower it too, round to the fastest speed.
    EXPECT_EQ(press(v, 200, popup_row_y(4), M11_POINTER_PRIMARY | M11_POINTER_SECONDARY), 1);
    EXPECT_EQ(load_settings().game_speed[0], 2);
    EXPECT_EQ(load_settings().game_speed_multiplier, 150);

    // Switching cheats off puts the game back to its own speed.
    EXPECT_EQ(press(v, 200, popup_row_y(0)), 1);
    EXPECT_EQ(press(v, 200, popup_row_y(0)), 1);
    M12Config cfg = load_settings();
    EXPECT_EQ(cfg.game_cheats_enabled[0], 0);
    EXPECT_EQ(cfg.game_speed[0], 1);
    EXPECT_EQ(cfg.game_speed_multiplier, 100);
    // Without cheats the cheat rows do nothing.
    v.graphics_popup_row = 1;
    EXPECT_EQ(m11_graphics_popup_adjust(&v, 1), 1);
    EXPECT_EQ(load_settings().game_god_mode[0], 0);
    EXPECT_EQ(m11_graphics_popup_adjust(&v, 0), 0);
}

TEST(GraphicsPopupClicks, TitleAFilterValuesWrapRoundTheirRanges) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    v.kind = M11_GAME_KIND_TK1;
    v.presentation_mode = 1;
    v.graphics_popup_tab = 1;
    struct Case {
        int32_t row, before, d, after;
    };
    for (const Case &c : {Case{3, 260, 1, 80}, Case{3, 80, -1, 260}, Case{3, 100, 1, 105}, Case{4, 50, 1, -46},
                          Case{4, -50, -1, 46}, Case{5, 0, -1, -5}, Case{1, 100, 1, 0}, Case{9, 0, -1, 6}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " from " << c.before << " by " << c.d);
        edit_settings([&](M12Config &cfg) {
            cfg.tk1_v2_crt_scanline_strength = cfg.tk1_v2_palette_gamma = cfg.tk1_v2_palette_brightness =
                cfg.tk1_v2_palette_contrast = cfg.tk1_v2_color_preset = c.before;
        });
        v.graphics_popup_row = c.row;
        ASSERT_EQ(m11_graphics_popup_adjust(&v, c.d), 1);
        const M12Config cfg = load_settings();
        const int32_t got = c.row == 3   ? cfg.tk1_v2_palette_gamma
                            : c.row == 4 ? cfg.tk1_v2_palette_brightness
                            : c.row == 5 ? cfg.tk1_v2_palette_contrast
                            : c.row == 1 ? cfg.tk1_v2_crt_scanline_strength
                                         : cfg.tk1_v2_color_preset;
        EXPECT_EQ(got, c.after);
    }

    // In the original presentation, and for a title without them, the
    // filter rows change nothing.
    edit_settings([](M12Config &cfg) { cfg.tk1_v2_palette_gamma = 100; });
    v.graphics_popup_row = 3;
    v.presentation_mode = 0;
    EXPECT_EQ(m11_graphics_popup_adjust(&v, 1), 1);
    v.presentation_mode = 1;
    v.kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
    EXPECT_EQ(m11_graphics_popup_adjust(&v, 1), 1);
    EXPECT_EQ(load_settings().tk1_v2_palette_gamma, 100);
}

TEST(GraphicsPopupClicks, ThePresentationRowStepsOnWhicheverButtonAndTitlesLimitTheMode) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    v.graphics_popup_open = 1;
    ASSERT_EQ(v.presentation_mode, 0);
    EXPECT_EQ(press(v, 140, popup_row_y(0), M11_POINTER_SECONDARY), 1);
    EXPECT_EQ(v.presentation_mode, 1);
    EXPECT_STREQ(v.status_title, "GRAPHICS");
    EXPECT_STREQ(v.status_message, "FILTERED (V2.0)");
    EXPECT_EQ(load_settings().presentation_mode_index, 1);

    // Title E goes no further than the upscaled mode: the step is refused
    // and nothing is saved.
    v.kind = M11_GAME_KIND_ZORVA;
    v.presentation_mode = 2;
    EXPECT_EQ(m11_graphics_popup_apply_mode(&v, 3), 0);
    EXPECT_EQ(m11_graphics_popup_adjust(&v, 1), 0);
    EXPECT_EQ(v.presentation_mode, 2);
    EXPECT_EQ(load_settings().presentation_mode_index, 1);
    EXPECT_EQ(m11_graphics_popup_apply_mode(&v, -1), 0);
    EXPECT_EQ(m11_graphics_popup_apply_mode(&v, 0), 1);
    EXPECT_STREQ(v.status_message, "ORIGINAL (V1)");
}

struct DialogView {
    gktest::FixtureGameView f{{.champion = true}};
    M11GameView &v = f.view();
    void open(const char *message, std::initializer_list<const char *> choices, bool return_question = false,
              bool unsaved = false) {
        v.dialog_overlay_open = 1;
        std::snprintf(v.dialog_message, sizeof v.dialog_message, "%s", message);
        int n = 0;
        for (const char *c : choices) std::snprintf(v.dialog_choices[n++], sizeof v.dialog_choices[0], "%s", c);
        v.dialog_choice_count = n;
        v.dialog_return_confirmation = return_question ? 1 : 0;
        v.dialog_unsaved = unsaved ? 1 : 0;
        v.dialog_result = 0;
    }
    M11ReturnConfirmDialogLayout layout() {
        M11ReturnConfirmDialogLayout l{};
        m11_return_confirm_dialog_layout_for(&v, 320, 200, v.dialog_message, v.dialog_choices[0],
                                             v.dialog_choices[1], &l);
        return l;
    }
    // A point inside choice `index` (0-based) of a dialog drawn in the view.
    std::pair<int, int> choice_point(int index) {
        Tk1V1Rect r{};
        tk1_v1_dialog_choice_hit_rect_pc34(v.dialog_choice_count, index, &r);
        return {r.x + r.width - 1, r.y + 33 + r.height - 1};
    }
};

TEST(DialogClicks, TheReturnQuestionConfirmsOnTheLeftHalfAndCancelsOnTheRight) {
    DialogView d;
    ASSERT_EQ(d.f.started, 1);
    M11GameView &v = d.v;
    d.open("RETURN TO START MENU?", {"YES", "NO"}, true);
    const M11ReturnConfirmDialogLayout l = d.layout();
    ASSERT_GT(l.half_width, 0);
    const int row = l.button_row_y;
    struct Case {
        int x, y, choice;
    };
    for (const Case &c : {Case{l.box_x, row - 5, 1}, Case{l.box_x + l.half_width - 1, row + 19, 1},
                          Case{l.box_x + l.half_width, row, 2}, Case{l.box_x + 2 * l.half_width - 1, row, 2},
                          Case{l.box_x + 2 * l.half_width, row, 0}, Case{l.box_x - 1, row, 0},
                          Case{l.box_x, row - 6, 0}, Case{l.box_x, row + 20, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(m11_dialog_choice_at_point(&v, c.x, c.y), c.choice);
    }

    EXPECT_EQ(press(v, l.box_x + l.half_width + 2, row), 1);
    EXPECT_STREQ(v.status_title, "RETURN");
    EXPECT_STREQ(v.status_message, "CANCELLED");
    EXPECT_EQ(v.dialog_result, 2);
    EXPECT_EQ(v.dialog_overlay_open, 0);
    EXPECT_EQ(v.dialog_return_confirmation, 0);

    d.open("RETURN TO START MENU?", {"YES", "NO"}, true);
    EXPECT_EQ(press(v, 5, 190), 1);  // beside the question
    EXPECT_STREQ(v.status_message, "CANCELLED");
    EXPECT_EQ(v.dialog_result, 0);
    EXPECT_EQ(v.dialog_overlay_open, 0);

    d.open("RETURN TO START MENU?", {"YES", "NO"}, true);
    v.statistics_view = 1;
    EXPECT_EQ(press(v, l.box_x + 2, row), 2);
    EXPECT_STREQ(v.status_message, "BACK TO LAUNCHER");
    EXPECT_EQ(v.dialog_result, 1);
    EXPECT_EQ(v.dialog_overlay_open, 0);
    EXPECT_EQ(v.dialog_choice_count, 0);
    EXPECT_EQ(v.statistics_view, 0);
}

TEST(DialogClicks, AnUnsavedGameIsSavedBeforeReturningAndAFailedSaveKeepsTheQuestion) {
    DialogView d;
    ASSERT_EQ(d.f.started, 1);
    M11GameView &v = d.v;
    gktest::stop_sound(v);  // the saves' path changes while the view lives
    gktest::TempDir dir;
    d.open("GAME NOT SAVED. SAVE AND QUIT?", {"SAVE AND QUIT", "CANCEL"}, true, true);
    // The unsaved question is drawn as a dialog of the view; its button row
    // is not looked at.
    const auto [sx, sy] = d.choice_point(0);
    {
        gktest::ScopedEnv env("GLIMMERAK_QUICKSAVE_PATH", "/dev/null/unwritable/quick.sav");
        EXPECT_EQ(press(v, sx, sy), 1);
        EXPECT_EQ(v.dialog_overlay_open, 1);
        EXPECT_EQ(v.dialog_unsaved, 1);
    }
    const std::string path = dir.file("quick.sav");
    gktest::ScopedEnv env("GLIMMERAK_QUICKSAVE_PATH", path.c_str());
    EXPECT_EQ(press(v, sx, sy), 2);
    EXPECT_EQ(v.dialog_overlay_open, 0);
    EXPECT_TRUE(gktest::file_exists(path));

    d.open("GAME NOT SAVED. SAVE AND QUIT?", {"SAVE AND QUIT", "CANCEL"}, true, true);
    const auto [cx, cy] = d.choice_point(1);
    EXPECT_EQ(press(v, cx, cy), 1);
    EXPECT_STREQ(v.status_message, "CANCELLED (UNSAVED)");
    EXPECT_EQ(v.dialog_result, 2);
    EXPECT_EQ(v.dialog_unsaved, 0);
}

TEST(DialogClicks, APlainMessageRecordsTheChoiceUnderThePointAndClosesOnAnyPress) {
    DialogView d;
    ASSERT_EQ(d.f.started, 1);
    M11GameView &v = d.v;
    for (int count = 1; count <= 4; ++count) {
        SCOPED_TRACE(count);
        const char *labels[4] = {"ONE", "TWO", "THREE", "FOUR"};
        d.open("A MESSAGE", {labels[0], labels[1], labels[2], labels[3]});
        v.dialog_choice_count = count;
        for (int i = 0; i < count; ++i) {
            const auto [x, y] = d.choice_point(i);
            EXPECT_EQ(m11_dialog_choice_at_point(&v, x, y), i + 1);
        }
        const auto [x, y] = d.choice_point(count - 1);
        EXPECT_EQ(press(v, x, y), 1);
        EXPECT_EQ(v.dialog_result, count);
        EXPECT_EQ(v.dialog_overlay_open, 0);
    }
    // Outside the dungeon view no choice is found, and the press closes the
    // message without a result.
    d.open("A MESSAGE", {"OK"});
    const auto [x, y] = d.choice_point(0);
    EXPECT_EQ(m11_dialog_choice_at_point(&v, x, y + 1), 0);
    EXPECT_EQ(m11_dialog_choice_at_point(&v, 250, 100), 0);
    EXPECT_EQ(press(v, 250, 100), 1);
    EXPECT_EQ(v.dialog_result, 0);
    EXPECT_EQ(v.dialog_overlay_open, 0);
    EXPECT_EQ(M11_GameView_DismissDialogOverlay(&v), 0);
}

}  // namespace
