// Goldens of title A's right column (spell area, action area, movement
// arrows) and message area as the drawers make them from the synthetic
// edition's pictures and font, on the fixture game started the way the
// program starts it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gameview/compositor/action_spell_areas_m11.h"
#include "support/fixture_game_view.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "support/golden.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "gameview/compositor/movement_arrows_m11.h"
#include "support/png_image.h"
#include "tk1/rules/tk1_message_area.h"
#include "support/view_scene.h"

namespace {

// The name is copied as exactly 8 bytes without looking for a terminator, so callers pad with
// spaces: "ALDA" takes four. Setting all slots to 0xFFFF after the init leaves the hands empty.
void put_champion(M11GameView &v, int slot, const char *name) {
    Tk1Champion &c = v.world.party.champions[slot];
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.present = 1;
    c.identity = slot;
    std::memcpy(c.name, name, 8);
    c.health[0] = 40;
    c.health[1] = 60;
    for (uint16_t &s : c.slots) s = 0xFFFF;
    // The count only ever grows, to slot + 1, so filling slots 0 and 1 gives 2. The test zeroes it
    // first to drop the fixture's own party size.
    if (v.world.party.champion_count <= slot) v.world.party.champion_count = slot + 1;
}

}  // namespace

TEST(HudRightColumnGoldens, ActionMenuRunesPressedForwardAndMessages) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    if (!v.font_loaded) {
        ASSERT_EQ(M11_Font_LoadFromGraphicsDat(&v.font, v.asset_loader.stream, v.asset_loader.index), 1);
        v.font_loaded = 1;
    }
    v.world.party.champion_count = 0;
    put_champion(v, 0, "ALDA    ");
    put_champion(v, 1, "BORIN   ");
    v.world.party.leader = 0;
    // The acting champion is slot 1 while the caster below is slot 0, so the action and spell
    // areas draw from different champions.
    v.acting_champion = 1;  // empty hand: three actions
    v.spell_panel_open = 1;
    v.spell.caster = 0;
    v.spell.lines[0].count = 2;
    v.spell.lines[0].runes[0] = 97;
    v.spell.lines[0].runes[1] = 103;
    v.movement_arrow_mask = 1 << 2;  // forward
    v.movement_arrow_countdown = 4;
    tk1_v1_text_print_localized_message(&v.text_area, 10, 15, 1, "THE DOOR IS LOCKED.");
    tk1_v1_text_print_localized_message(&v.text_area, 10, 11, 1, "BORIN CASTS A SPELL.");

    std::vector<uint8_t> fb(320 * 200, 0);
    // The drawers reach the font and view through these globals too. They are reset after drawing
    // because both point into the fixture, which ends with this test; the check in between is an
    // EXPECT, so a failure can't skip the reset.
    g_activeOriginalFont = &v.font;
    g_drawState = &v;
    EXPECT_EQ(m11_draw_v1_spell_area_overlay(&v, fb.data(), 320, 200), 1);
    m11_draw_v1_action_area_overlay(&v, fb.data(), 320, 200);
    m11_draw_v1_movement_arrows(&v, fb.data(), 320, 200);
    m11_draw_v1_message_area(&v, fb.data(), 320, 200);
    g_activeOriginalFont = nullptr;
    g_drawState = nullptr;

    std::vector<uint8_t> column(96 * 136);
    // Cuts out x 224-319, y 33-168, row by row, since the framebuffer's rows are 320 bytes apart
    // and the crop's 96.
    for (int y = 0; y < 136; ++y) std::memcpy(&column[(size_t)y * 96], &fb[(size_t)(33 + y) * 320 + 224], 96);
    static const auto palette = gktest::tk1_brightest_palette();
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/right-column-menu-runes-forward",
                                       gktest::Image::indexed(96, 136, column.data(), palette.data(), 256)));
    // Rows 173-199 at full width are already contiguous, so the framebuffer is passed directly
    // without a copy.
    EXPECT_TRUE(gktest::matches_golden("tk1_hud/message-area-two-rows",
                                       gktest::Image::indexed(320, 27, &fb[(size_t)173 * 320], palette.data(), 256)));
}
