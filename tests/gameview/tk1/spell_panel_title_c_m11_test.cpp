// Title C's spell panel in the game view over the running game of the
// synthetic DOS edition: the runtime holds the runes and pays their mana,
// the view's rune line mirrors them, and a cast goes through the runtime's
// spell table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/owned_game_view.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_spells.h"
#include "tk2/runtime/tk2_v1_spell.h"

namespace {

class Tk2SpellPanel : public ::testing::Test {
protected:
    static gktest::TempDir *media;
    static void SetUpTestSuite() {
        media = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(media->path(), &error)) << error;
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    // The DOS edition's new game with its first champion, who can pay for
    // a spell and knows enough to cast one.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
        folder = media->path() + "/dos";
        M11LaunchRequest r{};
        r.title = "WENDMOORE";
        r.game_id = "tk2";
        r.data_dir = folder.c_str();
        testing::internal::CaptureStderr();
        const int started = M11_GameView_Start(view.get(), &r);
        const int committed = M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(started, 1);
        ASSERT_EQ(committed, 1);
        Tk2Champion &c = champion();
        c.mana = c.max_mana = 80;
        c.stats[3][0] = 60;
    }
    Tk2Champion &champion() { return g_tk2_runtime.party.champions[0]; }
    std::string status() { return std::string(view->status_title) + "/" + view->status_message; }

    gktest::ScopedTestCatalogue catalogue;
    gktest::OwnedGameView view;
    std::string folder;
};
gktest::TempDir *Tk2SpellPanel::media = nullptr;

// The runes of fixed spell `spell` at `power` (1-6), as symbols of their rows.
std::vector<int> symbols_of(int spell, int power) {
    std::vector<int> symbols{power - 1};
    const Tk2SpellInfo *info = tk2_v1_spell_get(spell);
    for (int i = 0; info && i < info->rune_count; ++i) symbols.push_back(info->runes[i] - 96 - 6 * (i + 1));
    return symbols;
}

// Without an acting champion the panel stays shut. Once one acts, the panel
// opens on the line the runtime holds; each rune is paid by the runtime and
// mirrored into the view; the haste spell cast through the runtime's table
// closes the panel with its runes spent.
TEST_F(Tk2SpellPanel, RunesArePaidByTheRuntimeAndTheCastGoesThroughItsTable) {
    EXPECT_EQ(M11_GameView_OpenSpellPanel(view.get()), 0);
    EXPECT_EQ(view->spell_panel_open, 0);
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_CYCLE_CHAMPION), 1);
    ASSERT_EQ(M11_GameView_OpenSpellPanel(view.get()), 1);
    EXPECT_EQ(view->spell.caster, 0);
    EXPECT_EQ(view->spell_rune_count, 0);

    const std::vector<int> symbols = symbols_of(11, 2);
    ASSERT_GE(symbols.size(), 2u);
    int mana = champion().mana;
    for (size_t i = 0; i < symbols.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(M11_GameView_EnterRune(view.get(), symbols[i]), 1);
        EXPECT_EQ(view->spell_rune_count, (int)i + 1);
        EXPECT_EQ(view->spell_runes[i], 96 + 6 * (int)i + symbols[i]);
        EXPECT_EQ((int)champion().rune_count, (int)i + 1);
        EXPECT_LT(champion().mana, mana);
        mana = champion().mana;
    }
    const int haste = g_tk2_runtime.control.haste_counter;
    EXPECT_EQ(M11_GameView_CastSpell(view.get()), 1);
    EXPECT_EQ(status(), "CAST/SPELL CAST");
    EXPECT_EQ(view->spell_panel_open, 0);
    EXPECT_EQ(view->spell_rune_count, 0);
    EXPECT_EQ((int)champion().rune_count, 0);
    EXPECT_GT(g_tk2_runtime.control.haste_counter, haste);
    EXPECT_LT(champion().mana, mana);
}

// An empty line casts nothing; a cleared line clears the runtime's runes
// too; a rune the champion cannot pay is refused and the line stays.
TEST_F(Tk2SpellPanel, RefusalsAndClearingKeepViewAndRuntimeAlike) {
    ASSERT_EQ(M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_CYCLE_CHAMPION), 1);
    ASSERT_EQ(M11_GameView_OpenSpellPanel(view.get()), 1);
    EXPECT_EQ(M11_GameView_CastSpell(view.get()), 0);
    EXPECT_EQ(status(), "CAST/TK2 CAST OWNER UNAVAILABLE");

    ASSERT_EQ(M11_GameView_EnterRune(view.get(), 0), 1);
    EXPECT_EQ(M11_GameView_ClearSpell(view.get()), 1);
    EXPECT_EQ(view->spell_rune_count, 0);
    EXPECT_EQ((int)champion().rune_count, 0);

    champion().mana = 0;
    EXPECT_EQ(M11_GameView_EnterRune(view.get(), 0), 0);
    EXPECT_EQ(view->spell_rune_count, 0);
    EXPECT_EQ(M11_GameView_EnterRune(view.get(), 6), 0);
}

}  // namespace
