// The spell panel of title A on the fixture view (the mirror champion
// HALDOR leads from slot 0): mana paid per rune, the rune line, casting and
// its failure feedback, and the caster's symbol line.
#include "gameview/tk1/spell_panel_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "support/fixture_game_view.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "support/hand_game_view.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_spells.h"

namespace {

int count_logged(const M11GameView &view, const std::string &text) {
    int n = 0;
    for (int i = 0; i < M11_GameView_GetMessageLogCount(&view); ++i)
        n += text == M11_GameView_GetMessageLogEntry(&view, i);
    return n;
}

struct SpellView {
    gktest::FixtureGameView f{{.champion = true}};
    M11GameView &v = f.view();
    Tk1Champion &haldor = v.world.party.champions[0];
    SpellView() { haldor.mana[0] = haldor.mana[1] = 100; }
};

TEST(SpellPanel, RunesPayTheirManaAsEnteredAndAPoorCasterIsRefusedSilently) {
    SpellView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    EXPECT_EQ(M11_GameView_OpenSpellPanel(&v), 1);
    EXPECT_EQ(count_logged(v, "SPELL PANEL OPENED"), 1);
    EXPECT_EQ(v.spell.caster, 0);
    const int log_count = M11_GameView_GetMessageLogCount(&v);

    // LO costs its base; YA after MON costs 2 x 28 / 8.
    EXPECT_EQ(M11_GameView_EnterRune(&v, 0), 1);  // LO
    EXPECT_EQ(s.haldor.mana[0], 99);
    EXPECT_STREQ(v.status_title, "RUNE");
    EXPECT_STREQ(v.status_message, "SYMBOL ENTERED");
    EXPECT_EQ(M11_GameView_GetMessageLogCount(&v), log_count) << "the message area never shows it";
    EXPECT_EQ(M11_GameView_ClearSpell(&v), 1);
    EXPECT_EQ(M11_GameView_EnterRune(&v, 5), 1);  // MON
    EXPECT_EQ(s.haldor.mana[0], 93);
    EXPECT_EQ(M11_GameView_EnterRune(&v, 0), 1);  // YA
    EXPECT_EQ(s.haldor.mana[0], 86);
    EXPECT_EQ(v.spell_rune_count, 2);
    EXPECT_EQ(v.spell_runes[0], 101);
    EXPECT_EQ(v.spell_runes[1], 102);
    // The caster's symbol line follows the rune line.
    EXPECT_EQ(v.spell.lines[0].runes[1], 102);
    EXPECT_EQ(v.spell.lines[0].count, 2);

    s.haldor.mana[0] = 3;
    std::strcpy(v.status_message, "UNCHANGED");
    EXPECT_EQ(M11_GameView_EnterRune(&v, 1), 0);  // VEN would cost 4 x 28 / 8
    EXPECT_EQ(s.haldor.mana[0], 3);
    EXPECT_EQ(v.spell_rune_count, 2);
    EXPECT_STREQ(v.status_message, "UNCHANGED");
}

TEST(SpellPanel, AFifthRuneStartsANewLineAndTheCasterCannotBeChosenAgain) {
    SpellView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    ASSERT_EQ(M11_GameView_OpenSpellPanel(&v), 1);
    for (int rune : {0, 0, 0, 0}) ASSERT_EQ(M11_GameView_EnterRune(&v, rune), 1);
    EXPECT_EQ(v.spell_rune_count, 4);
    EXPECT_EQ(v.spell_next_row, 0);
    EXPECT_EQ(M11_GameView_EnterRune(&v, 2), 1);
    EXPECT_EQ(v.spell_rune_count, 1);
    EXPECT_EQ(v.spell_runes[0], 98);
    EXPECT_EQ(v.spell_runes[1], 0);
    EXPECT_EQ(v.spell_runes[3], 0);
    EXPECT_EQ(v.spell_next_row, 1);
    EXPECT_EQ(m11_tk1_spell_select_caster(&v, 0), 0);
    EXPECT_EQ(m11_tk1_spell_select_caster(&v, 1), 0);  // nobody there

    // Closing keeps the half-entered line in the caster's symbol line.
    EXPECT_EQ(M11_GameView_CloseSpellPanel(&v), 1);
    EXPECT_EQ(v.spell.caster, -1);
    EXPECT_EQ(v.spell_rune_count, 0);
    ASSERT_EQ(M11_GameView_OpenSpellPanel(&v), 1);
    EXPECT_EQ(v.spell_rune_count, 1);
    EXPECT_EQ(v.spell_runes[0], 98);
}

TEST(SpellPanel, APowerRuneAloneMumblesAMeaninglessSpellAndClearsTheRunes) {
    SpellView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    ASSERT_EQ(M11_GameView_OpenSpellPanel(&v), 1);
    ASSERT_EQ(M11_GameView_EnterRune(&v, 3), 1);  // EE
    EXPECT_EQ(M11_GameView_CastSpell(&v), 1);
    EXPECT_EQ(count_logged(v, "HALDOR MUMBLES A MEANINGLESS SPELL."), 2);
    // The message area shows the name and the text apart, as the log does.
    bool shown = false;
    for (int r = 0; r < TK1_TEXT_ROW_COUNT; ++r)
        shown = shown || std::strstr(tk1_v1_text_get_row(&v.text_area, r)->text, "HALDOR MUMBLES A") != nullptr;
    EXPECT_TRUE(shown);
    EXPECT_STREQ(v.status_title, "CAST");
    EXPECT_STREQ(v.readout_heading, "SPELL FAILED");
    EXPECT_EQ(v.spell_rune_count, 0);
    EXPECT_EQ(v.spell.lines[0].runes[0], 0);
    EXPECT_EQ(v.spell_panel_open, 1);  // title A keeps the panel open
    // Mana paid for the rune stays paid.
    EXPECT_EQ(s.haldor.mana[0], 96);
}

// A cast whose probes fail for want of two levels still teaches: a quarter
// of the spell's experience (its experience >> 2), drawn before the probes.
TEST(SpellPanel, AFailedProbeTwoLevelsShortAwardsAQuarterOfTheExperience) {
    SpellView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    Tk1World &w = v.world;
    constexpr int kSkill = 16;  // the skill of the OH spell
    for (Tk1LifecycleSkill &skill : w.lifecycle.slots[0].skills) skill = Tk1LifecycleSkill{};
    s.haldor.stat_current[TK1_ATTR_WISDOM] = 0;
    ASSERT_EQ(M11_GameView_GetSkillLevel(&v, 0, kSkill), 1);  // no experience yet
    ASSERT_EQ(M11_GameView_OpenSpellPanel(&v), 1);
    ASSERT_EQ(M11_GameView_EnterRune(&v, 1), 1);  // UM: power 2
    ASSERT_EQ(M11_GameView_EnterRune(&v, 3), 1);  // OH: base level 1, so 1 + 2 - 1 = 2 levels short
    w.random_state = 12345;
    uint32_t state = w.random_state;
    const int draw = F0732_COMBAT_RngRandom_Compat(&state, 8);
    const int32_t experience = tk1_spell_experience(2, 1, draw);
    const int32_t before = w.lifecycle.slots[0].skills[kSkill].experience;
    EXPECT_EQ(M11_GameView_CastSpell(&v), 1);
    EXPECT_STREQ(v.readout_heading, "SPELL FAILED");
    EXPECT_EQ(w.lifecycle.slots[0].skills[kSkill].experience - before, experience >> 2);
}

TEST(SpellPanel, TheCastKeyCastsInTitleAAndNotForTheHintOracle) {
    SpellView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_RUNE_1), 1);
    EXPECT_EQ(v.spell_panel_open, 1);
    EXPECT_EQ(M11_GameView_HandleInput(&v, M12_MENU_INPUT_CAST), 1);
    EXPECT_EQ(v.spell_rune_count, 0);

    gktest::HandGameView oracle;
    oracle->kind = M11_GAME_KIND_RQZ_HINT_ORACLE;
    oracle.add_champion(0, "ALDA");
    EXPECT_EQ(M11_GameView_HandleInput(oracle.get(), M12_MENU_INPUT_CAST), 0);
}

TEST(SpellPanel, RefusalsWithoutAGameOrWithAWipedParty) {
    SpellView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    v.party_wiped = 1;
    EXPECT_EQ(M11_GameView_OpenSpellPanel(&v), 0);
    v.party_wiped = 0;
    // Killed by the creatures' blows: only the world knows the party is dead.
    v.world.party_dead = 1;
    EXPECT_EQ(M11_GameView_OpenSpellPanel(&v), 0);
    v.world.party_dead = 0;
    v.mirror_candidate_pending = 1;
    EXPECT_EQ(M11_GameView_CloseSpellPanel(&v), 0);
    EXPECT_EQ(M11_GameView_ClearSpell(&v), 0);
    v.mirror_candidate_pending = 0;
    EXPECT_EQ(M11_GameView_CloseSpellPanel(nullptr), 1);
    EXPECT_EQ(M11_GameView_EnterRune(&v, 0), 0);  // the panel is closed
    ASSERT_EQ(M11_GameView_OpenSpellPanel(&v), 1);
    EXPECT_EQ(M11_GameView_EnterRune(&v, 6), 0);
    EXPECT_EQ(M11_GameView_CastSpell(&v), 0);
    EXPECT_STREQ(v.status_message, "NOT ENOUGH RUNES");
}

TEST(SpellPanel, FlaskAndMagicMapChecksLookAtTheHands) {
    SpellView s;
    ASSERT_EQ(s.f.started, 1);
    M11GameView &v = s.v;
    for (uint16_t &slot : s.haldor.slots) slot = 0xFFFF;
    EXPECT_EQ(m11_find_empty_flask_in_hand_f0411(&v, 0), -1);
    EXPECT_EQ(m11_action_hand_has_magic_map_f0802(&v, 0), 0);
    EXPECT_EQ(m11_find_empty_flask_in_hand_f0411(&v, 3), -1);
}

}  // namespace
