#include "gameview/dungeon_light_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "support/hand_game_view.h"
#include "support/rqz_atari_edition.h"
#include "shared/video/render_m11.h"
#include "support/rqz_running_game.h"
#include "gameview/rqz/rqz_startup_clocks_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/view/rqz_v1_rqzwin_layouts.h"
#include "rqz/runtime/rqz_v1_squares.h"

namespace {

TEST(DungeonLight, TorchChargesAndMagicalLight) {
    struct Case {
        const char *name;
        int32_t charges[8];
        int32_t magic;
        int32_t level;
    } cases[] = {
        {"one full torch", {15}, 0, 0},
        {"charge 8 alone", {0, 0, 0, 8}, 0, 2},
        {"two full torches", {15, 0, 0, 0, 0, 0, 0, 15}, 0, 0},
        {"two full torches in magical darkness", {15, 15}, -200, 5},
        {"no light at all", {}, 0, 5},
        {"dim: charge 4", {4}, 0, 3},
        {"just below 25: charge 3", {3}, 0, 4},
        {"dimmer: charge 2", {2}, 0, 4},
        {"75 is level 1", {0}, 75, 1},
        {"74 is level 2", {0}, 74, 2},
        // Only the five strongest count: eight charge-1 torches give
        // 5 + 2 + 1 + 0 + 0.
        {"eight weak torches", {1, 1, 1, 1, 1, 1, 1, 1}, 0, 4},
    };
    for (const auto &c : cases) EXPECT_EQ(m11_light_level_from_torch_charges(c.charges, c.magic), c.level) << c.name;
}

TEST(DungeonLight, ColourWordsWidenToSixBits) {
    uint16_t colours[16] = {};
    colours[0] = 0x0777;
    colours[1] = 0x0102;
    uint8_t out[768] = {};
    ASSERT_EQ(m11_palette_rgb6_from_colour_words(colours, out), 1);
    EXPECT_EQ(out[0], 63);
    EXPECT_EQ(out[1], 63);
    EXPECT_EQ(out[2], 63);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[5], 18);
    EXPECT_EQ(out[16 * 3], 63);  // entry 16 repeats colour 0
    colours[5] = 0x0800;
    uint8_t untouched[768] = {};
    EXPECT_EQ(m11_palette_rgb6_from_colour_words(colours, untouched), 0);
    EXPECT_EQ(untouched[0], 0);
}

TEST(DungeonLight, TitleATakesTheWorldsLight) {
    EXPECT_EQ(m11_compute_dungeon_palette_index(nullptr), 5);
    {
        gktest::HandGameView lit;  // the fixture's maps have difficulty 0: always lit
        EXPECT_EQ(m11_compute_dungeon_palette_index(lit.get()), 0);
    }
    auto s = gktest::make_standard_dungeon();
    s.builder.set_map_words(0, 0, 0, 0, 0x3000, 0);
    gktest::HandGameView v(s.builder);
    EXPECT_EQ(m11_compute_dungeon_palette_index(v.get()), 5);  // no light in hand
    v->world.magic.light = 60;
    EXPECT_EQ(m11_compute_dungeon_palette_index(v.get()), 2);
    v->world.magic.light = 120;
    EXPECT_EQ(m11_compute_dungeon_palette_index(v.get()), 0);
}

// Title B's level from its running game: the synthetic Atari ST edition's
// map 0 is dark (light word 3), and its torch (charge 15) is put into the
// hands of the game's two champions with the charge each case gives it.
class RqzDungeonLight : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.ok()) << game.error;
        view = game.view();
        torch_ = (uint16_t)(gktest::rqz_synthetic_dungeon().torch & 0x3FFF);
        int type = -1, size = 0;
        torch_record_ = rqz_v1_dungeon_get_thing_record(runtime()->own_dungeon, torch_, &type, nullptr, &size);
        ASSERT_NE(torch_record_, nullptr);
        ASSERT_EQ(type, 5);
        ASSERT_EQ((torch_record_[3] >> 2) & 15, 15);
    }
    RqzV1Runtime *runtime() { return game.runtime(); }
    void set_charge(int charge) { torch_record_[3] = (uint8_t)((torch_record_[3] & ~0x3C) | (charge << 2)); }

    gktest::RqzRunningGame game;
    M11GameView *view = nullptr;
    uint16_t torch_ = 0xFFFF;
    uint8_t *torch_record_ = nullptr;
};

TEST_F(RqzDungeonLight, TorchesAndMagicalLightOfTheRunningGame) {
    const struct {
        const char *name;
        int charge;
        bool ready_hand, second_hand;  // ALDA's ready hand, BERT's action hand
        int16_t magic;
        int32_t level;
    } cases[] = {
        {"no light on a dark map", 15, false, false, 0, 5},
        {"one torch of 15", 15, true, false, 0, 0},
        {"one torch of 8", 8, true, false, 0, 2},
        {"the torch in the action hand counts too", 8, false, true, 0, 2},
        {"two torches of 15", 15, true, true, 0, 0},
        {"two torches of 15 in magical darkness", 15, true, true, -200, 5},
        {"magical light alone", 15, false, false, 60, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        set_charge(c.charge);
        runtime()->party.champions[0].slots[0] = c.ready_hand ? torch_ : 0xFFFF;
        runtime()->party.champions[1].slots[1] = c.second_hand ? torch_ : 0xFFFF;
        runtime()->magic.type70 = (uint16_t)c.magic;
        EXPECT_EQ(m11_compute_dungeon_palette_index(view), c.level);
    }
}

TEST_F(RqzDungeonLight, ALitMapAndAGameNotRunningAreLevelZero) {
    EXPECT_EQ(m11_compute_dungeon_palette_index(view), 5);
    runtime()->own_dungeon->level_multiplier[0] = 0;
    EXPECT_EQ(m11_compute_dungeon_palette_index(view), 0);
    runtime()->own_dungeon->level_multiplier[0] = 3;
    // A thing in the hand that is no weapon gives no light.
    runtime()->party.champions[0].slots[0] = (uint16_t)(gktest::rqz_synthetic_dungeon().melee_group & 0x3FFF);
    EXPECT_EQ(m11_compute_dungeon_palette_index(view), 5);
    runtime()->party.champions[0].slots[0] = 0xFFFF;
    view->rqz.boot_profile->state = RQZ_BOOT_STATE_ASSETS_READY;
    EXPECT_EQ(m11_compute_dungeon_palette_index(view), 0);
    view->rqz.boot_profile->state = RQZ_BOOT_STATE_IN_GAME;
}

// The Atari ST editions' running palette is the light palette the rqzwin
// HUD layout (item 562 of the synthetic graphics) picks for the map's light
// word, the torches in hand and the magical light; the V-blank's frame
// callback puts it in the renderer once the title is over.
TEST_F(RqzDungeonLight, TheAtariStPaletteIsTheLayoutsLightPalette) {
    RqzV1BootProfile *profile = view->rqz.boot_profile;
    auto layout = std::make_unique<RqzV1RqzwinHudLayout>();
    ASSERT_EQ(rqz_v1_rqzwin_layout_0232_read_graphics_dat(profile->graphics_path, layout.get()), 1);
    const struct {
        const char *name;
        int charge;  // in ALDA's ready hand, 0 none
        int32_t light_word;
        int16_t magic;
        int32_t palette;
    } cases[] = {
        {"darkness without a torch", 0, 3, 0, 5},
        {"a torch of 15", 15, 3, 0, 0},
        {"a torch of 8", 8, 3, 0, 2},
        {"a torch of 8 in magical darkness", 8, 3, -60, 5},
        {"a lit map", 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.charge) set_charge(c.charge);
        runtime()->party.champions[0].slots[0] = c.charge ? torch_ : 0xFFFF;
        runtime()->own_dungeon->level_multiplier[0] = c.light_word;
        runtime()->magic.type70 = (uint16_t)c.magic;
        // The light palette in the view's entries 16-31, the unlit one in
        // every other (the HUD's).
        uint8_t lit[768], unlit[768], built[768];
        ASSERT_EQ(m11_rqz_atari_st_palette_rgb6_from_layout(layout.get(), c.palette, lit), 1);
        ASSERT_EQ(m11_rqz_atari_st_palette_rgb6_from_layout(layout.get(), 0, unlit), 1);
        ASSERT_EQ(m11_rqz_atari_st_runtime_palette_rgb6(profile, built), 1);
        EXPECT_EQ(std::memcmp(built + 3 * 16, lit, 48), 0);
        EXPECT_EQ(std::memcmp(built, unlit, 48), 0);
        EXPECT_EQ(std::memcmp(built + 96, unlit + 96, 768 - 96), 0);
    }
    runtime()->own_dungeon->level_multiplier[0] = 3;
    runtime()->magic.type70 = 0;

    // The frame callback: nothing while the title shows, the palette after.
    M11_Render_ClearIndexedPaletteRgb6();
    uint8_t installed[768];
    view->rqz.title_stage = 1;
    m11_rqz_atari_st_vblank_palette_start(view);
    EXPECT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 0);
    view->rqz.title_stage = 0;
    m11_rqz_atari_st_vblank_palette_start(view);
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    uint8_t dark[768];
    ASSERT_EQ(m11_rqz_atari_st_palette_rgb6_from_layout(layout.get(), 5, dark), 1);
    EXPECT_EQ(std::memcmp(installed + 48, dark, 48), 0);
    M11_Render_ClearIndexedPaletteRgb6();

    // Other editions, a game not running and other levels have none.
    uint8_t out[768];
    profile->variant = 9;
    EXPECT_EQ(m11_rqz_atari_st_runtime_palette_rgb6(profile, out), 0);
    EXPECT_EQ(m11_rqz_atari_st_initial_palette_rgb6(profile, out), 0);
    profile->variant = 3;
    profile->state = RQZ_BOOT_STATE_ASSETS_READY;
    EXPECT_EQ(m11_rqz_atari_st_runtime_palette_rgb6(profile, out), 0);

    // Before the game runs the V-blank installs the start-up palette, the
    // layout's light palette 0.
    uint8_t start[768], bright[768];
    ASSERT_EQ(m11_rqz_atari_st_palette_rgb6_from_layout(layout.get(), 0, bright), 1);
    ASSERT_EQ(m11_rqz_atari_st_initial_palette_rgb6(profile, start), 1);
    EXPECT_EQ(std::memcmp(start, bright, 768), 0);
    m11_rqz_atari_st_vblank_palette_start(view);
    ASSERT_EQ(M11_Render_CopyIndexedPaletteRgb6(installed), 1);
    EXPECT_EQ(std::memcmp(installed, bright, 768), 0);
    M11_Render_ClearIndexedPaletteRgb6();
    profile->state = RQZ_BOOT_STATE_IN_GAME;
    EXPECT_EQ(m11_rqz_atari_st_palette_rgb6_from_layout(layout.get(), 6, out), 0);
    EXPECT_EQ(m11_rqz_atari_st_palette_rgb6_from_layout(layout.get(), -1, out), 0);
    layout->light_palettes[3][7] = 0x0800;  // a bit no colour word has
    EXPECT_EQ(m11_rqz_atari_st_palette_rgb6_from_layout(layout.get(), 3, out), 0);
    EXPECT_EQ(m11_rqz_atari_st_palette_rgb6_from_layout(layout.get(), 2, out), 1);
}

// Each game tick hands the level to the runtime first.
TEST_F(RqzDungeonLight, TheRuntimeTicksWithTheViewsLevel) {
    set_charge(8);
    runtime()->party.champions[0].slots[0] = torch_;
    ASSERT_EQ(runtime()->dungeon_view_palette_index, 0);
    for (int i = 0; i < 3; ++i) M11_GameView_AdvanceIdleTick(view);
    EXPECT_EQ(runtime()->dungeon_view_palette_index, 2);
}

}  // namespace

// The palette is asked for at every V-blank: the layout is read from the
// graphics file the launch verified once, not at each call, and read again
// when the launch names another file.
TEST_F(RqzDungeonLight, TheAtariStLayoutIsReadOncePerVerifiedFile) {
    RqzV1BootProfile *profile = view->rqz.boot_profile;
    // The file on disk: a disk image's when the graphics lie inside one.
    const std::string graphics = profile->graphics_path;
    const std::string path = graphics.substr(0, graphics.find("::"));
    const std::string saved_md5 = profile->graphics_md5;
    ASSERT_FALSE(saved_md5.empty());
    uint8_t first[768], again[768];
    ASSERT_EQ(m11_rqz_atari_st_runtime_palette_rgb6(profile, first), 1);
    const std::string away = path + ".away";
    ASSERT_EQ(std::rename(path.c_str(), away.c_str()), 0);
    EXPECT_EQ(m11_rqz_atari_st_runtime_palette_rgb6(profile, again), 1) << "kept for the same file";
    EXPECT_EQ(std::memcmp(first, again, 768), 0);
    // Another digest is another file: read again, and it is gone.
    std::snprintf(profile->graphics_md5, sizeof profile->graphics_md5, "%032d", 0);
    EXPECT_EQ(m11_rqz_atari_st_runtime_palette_rgb6(profile, again), 0);
    ASSERT_EQ(std::rename(away.c_str(), path.c_str()), 0);
    std::snprintf(profile->graphics_md5, sizeof profile->graphics_md5, "%s", saved_md5.c_str());
    EXPECT_EQ(m11_rqz_atari_st_runtime_palette_rgb6(profile, again), 1);
    EXPECT_EQ(std::memcmp(first, again, 768), 0);
}
