// Title C's frame over the synthetic DOS edition's new game, the PC-layout
// dungeon whose doors and creatures the frame reads from its own lists:
// the game is started as the program starts it (the confirm key commits
// the first champion), then the party is set down indoors before what the
// test looks at.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/golden.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "support/tk2_scene_graphics.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_asset_evidence.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

namespace {

class Tk2DosFrames : public ::testing::Test {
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
        const int taken = started == 1 ? M11_GameView_HandleInput(view.get(), M12_MENU_INPUT_ACCEPT) : 0;
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(taken, 1);
        ASSERT_EQ(view->tk2.in_game, 1);
        p = view->tk2.boot_profile;
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->position, nullptr);
    }
    Tk2Dungeon *dungeon() { return p->dungeon; }
    // Sets the party down, as a level change would.
    bool place(int map, int x, int y, int facing) {
        p->position->map = map;
        p->position->x = x;
        p->position->y = y;
        p->position->facing = facing;
        g_tk2_runtime.current_map = map;
        g_tk2_runtime.facing = facing;
        g_tk2_runtime.outdoor = tk2_v1_dungeon_is_outdoor(p->dungeon, map) == 1;
        p->position->outdoor = g_tk2_runtime.outdoor;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        return g_tk2_runtime.scene.ready == 1 && !g_tk2_runtime.outdoor;
    }
    int frame(std::vector<uint8_t> &fb, Tk2RuntimeFrameReceipt *r) {
        fb.assign(320 * 200, 0xEE);
        return tk2_v1_boot_runtime_render_frame(p, fb.data(), 320, 320, 200, nullptr, nullptr, r);
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::OwnedGameView view;
    std::string folder;
    Tk2BootProfile *p = nullptr;
};
gktest::TempDir *Tk2DosFrames::media = nullptr;

// Map 1's door at (6, 14) (door set 0, opening upwards) two squares north
// of the party, by its tile's state: half open it shows the lower half of
// its panel, shut the whole panel; either way one panel with its frame,
// from the edition's own pictures.
TEST_F(Tk2DosFrames, AHalfOpenDoorTwoSquaresAhead) {
    constexpr int kDoorX = 6, kDoorY = 14;
    const int tile = tk2_v1_dungeon_get_tile_raw(dungeon(), 1, kDoorX, kDoorY);
    ASSERT_EQ(tile >> 5 & 7, 4) << "a door square";
    std::vector<uint8_t> frames[2];
    const int states[2] = {2, 4};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(states[i]);
        ASSERT_EQ(tk2_v1_dungeon_set_tile_raw(dungeon(), 1, kDoorX, kDoorY, (tile & ~7) | states[i]), 0);
        ASSERT_TRUE(place(1, kDoorX, kDoorY + 2, 0));
        Tk2RuntimeFrameReceipt r{};
        ASSERT_EQ(frame(frames[i], &r), 1);
        EXPECT_EQ(r.frame_complete, 1);
        EXPECT_EQ(r.real_assets, 1);
        EXPECT_EQ(r.no_core_fallbacks, 1);
        EXPECT_EQ(r.accepted, 1);
        Tk2RuntimeDrawnCounts n{};
        tk2_v1_runtime_last_drawn_counts(&n);
        EXPECT_EQ(n.asset_door_panels, 1);
        EXPECT_GE(n.asset_door_frames, 1);
        EXPECT_EQ(n.fallback_walls + n.fallback_floor_ceiling + n.fallback_doors, 0);
        // The eight items in view are drawn from their floor pictures; the
        // chest at (4, 13) (item type 24) has no map chip, and the chip of
        // the chest of type 3 must not stand in for it.
        EXPECT_EQ(n.asset_items, 8);
        EXPECT_EQ(g_tk2_runtime.g1_container_chips.complete, 0u);
        // The frame's door record tells the same: its panel drawn, every
        // layer it expected drawn.
        Tk2RuntimeDoorRender door{};
        ASSERT_EQ(tk2_v1_runtime_last_door_render_receipt(&door), 1);
        EXPECT_EQ(door.complete, 1);
        EXPECT_EQ(door.panels, 1);
        EXPECT_EQ(door.layers[TK2_DOOR_PANEL].valid, 1);
        EXPECT_NE(door.layers[TK2_DOOR_PANEL].graphic, 0);
        // The plan taken before the passes names the same panel, its parts
        // were drawn as planned, and the panel joined the frame's images.
        EXPECT_EQ(door.planned, 1);
        EXPECT_EQ(door.parts_match, 1);
        EXPECT_EQ(door.panel_key, door.layers[TK2_DOOR_PANEL].graphic);
        EXPECT_NE(door.plan_check, 0u);
        const Tk2GraphicIndex *keys = g_tk2_viewport_evidence_keys;
        EXPECT_NE(std::find(keys, keys + g_tk2_viewport_evidence_key_count, door.panel_key),
                  keys + g_tk2_viewport_evidence_key_count);
    }
    EXPECT_NE(frames[0], frames[1]) << "half open and shut look alike";
    const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
    EXPECT_TRUE(gktest::matches_golden("tk2/dos-half-open-door-320x200",
                                       gktest::Image::indexed(320, 200, frames[0].data(), rgb.data(), 256)));
}

// Map 2's first creature (type 2) at (5, 6), two squares east of the
// party. The map's other creatures are taken away (its creature list holds
// at most 32 with pictures, else none) and the squares in view emptied, so
// the frame shows that one creature alone.
TEST_F(Tk2DosFrames, ACreatureTwoSquaresAhead) {
    constexpr int kMap = 2, kX = 5, kY = 6;
    Tk2Dungeon *d = dungeon();
    const int creature = tk2_v1_dungeon_get_first_thing(d, kMap, kX, kY);
    ASSERT_EQ(creature >> 10 & 15, 4) << "a creature on its square";
    for (int x = 0; x < d->width[kMap]; ++x)
        for (int y = 0; y < d->height[kMap]; ++y) {
            const int first = tk2_v1_dungeon_get_first_thing(d, kMap, x, y);
            const bool in_view = x >= kX - 2 && x <= kX + 3 && y >= kY - 3 && y <= kY + 3;
            if (first >= 0 && first < 0xFFFE && first != creature && (in_view || (first >> 10 & 15) == 4))
                tk2_v1_dungeon_set_first_thing(d, kMap, x, y, 0xFFFE);
        }
    ASSERT_TRUE(place(kMap, kX - 2, kY, 1));
    std::vector<uint8_t> fb;
    Tk2RuntimeFrameReceipt r{};
    ASSERT_EQ(frame(fb, &r), 1);
    EXPECT_EQ(r.frame_complete, 1);
    EXPECT_EQ(r.real_assets, 1);
    EXPECT_EQ(r.no_core_fallbacks, 1);
    EXPECT_EQ(r.accepted, 1);
    Tk2RuntimeDrawnCounts n{};
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.asset_creatures, 1);
    EXPECT_EQ(n.fallback_creatures + n.fallback_walls + n.fallback_floor_ceiling, 0);
    Tk2CreatureSlot c{};
    ASSERT_EQ(tk2_v1_runtime_last_creature_record(&c), 1);
    EXPECT_EQ(c.type, 2);
    EXPECT_EQ((uint16_t)c.link, (uint16_t)creature);
    EXPECT_EQ(c.map_x, kX);
    EXPECT_EQ(c.map_y, kY);
    Tk2RuntimeCreatureRender drawn{};
    ASSERT_EQ(tk2_v1_runtime_last_creature_render_receipt(&drawn), 1);
    EXPECT_GT(drawn.drawn.image_width, 0);
    EXPECT_GT(drawn.drawn.blit.width, 0) << "drawn with a width";
    // The frame names the creature's material as planned and as drawn.
    Tk2V1M11FrameReceipt named{};
    tk2_v1_runtime_last_m11_frame_receipt(&named);
    EXPECT_GT(named.creature_plan_identity, 0u);
    EXPECT_GT(named.creature_drawn_identity, 0u);
    EXPECT_EQ(named.creatures_matched, 1);
    const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
    EXPECT_TRUE(gktest::matches_golden("tk2/dos-creature-two-ahead-320x200",
                                       gktest::Image::indexed(320, 200, fb.data(), rgb.data(), 256)));
}

// A pass that cannot draw what is in view leaves the rest of the frame on
// the screen: with the map's door types taken from the runtime the door two
// squares ahead cannot be drawn, and the game view still shows the frame,
// the door's place left as the view is without it, and counts the miss in
// the frame's record, whose verdict says the frame is not whole.
TEST_F(Tk2DosFrames, AFrameWhoseDoorPassFailedIsShownWithTheMissCounted) {
    ASSERT_TRUE(place(1, 6, 16, 0));
    std::vector<uint8_t> whole(320 * 200, 0xEE), missing(320 * 200, 0xEE);
    ASSERT_EQ(M11_GameView_Draw(view.get(), whole.data(), 320, 200), 1);
    M11Tk2LastFrame f{};
    ASSERT_EQ(m11_tk2_last_runtime_frame(view.get(), &f), 1);
    EXPECT_EQ(f.accepted, 1);
    EXPECT_EQ(f.presented, 1);
    EXPECT_EQ(f.pass_misses, 0);
    EXPECT_EQ(view->tk2_frame_presented, 1);

    Tk2RuntimeOrnaments &o = g_tk2_runtime.ornaments;
    const Tk2RuntimeOrnaments kept = o;
    o.door_present[0] = o.door_present[1] = 0;
    ASSERT_EQ(M11_GameView_Draw(view.get(), missing.data(), 320, 200), 1);
    o = kept;
    ASSERT_EQ(m11_tk2_last_runtime_frame(view.get(), &f), 1);
    EXPECT_EQ(f.drew, 1);
    EXPECT_EQ(f.accepted, 0) << "the verdict tells of the missing door";
    EXPECT_EQ(f.presented, 1);
    EXPECT_EQ(f.pass_misses, 1);
    EXPECT_EQ(f.pass_miss_mask, TK2_PASS_DOORS);
    EXPECT_EQ(view->tk2_frame_presented, 1);
    EXPECT_EQ(g_tk2_last_render_failure_stage, 0);
    Tk2RuntimeDrawnCounts n{};
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.asset_door_panels + n.asset_door_frames, 0);

    // The view lies at the top left (224 x 136): everything around it, the
    // party panel and the arrows, is the whole frame's; inside it only the
    // door is gone.
    int view_differs = 0, elsewhere_differs = 0, black = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const size_t i = (size_t)y * 320 + x;
            const bool differs = whole[i] != missing[i];
            (x < 224 && y < 136 ? view_differs : elsewhere_differs) += differs;
            black += missing[i] == 0;
        }
    EXPECT_GT(view_differs, 0);
    EXPECT_EQ(elsewhere_differs, 0);
    EXPECT_LT(black, 320 * 200 / 2) << "the frame went black";
}

// A thrown dagger in flight two squares ahead of the party on map 2: the
// edition's free missile record carries the first weapon, lies on the
// square and is carried east by its move timer. The frame fills a
// projectile slot from the missile in view and draws it from the
// edition's own pictures; without its move timer nothing flies.
TEST_F(Tk2DosFrames, AThrownDaggerTwoSquaresAheadInFlight) {
    constexpr int kMap = 2, kX = 5, kY = 6;
    Tk2Dungeon *d = dungeon();
    const int missile = tk2_v1_dungeon_get_first_thing(d, 0, 10, 10);
    ASSERT_EQ(missile >> 10 & 15, 14) << "the edition's missile";
    uint16_t dagger = 0;
    for (int i = 0; i < 1024 && !dagger; ++i)
        if (tk2_v1_record_pool_address(&g_tk2_runtime.pools, 5 << 10 | i)) dagger = (uint16_t)(5 << 10 | i);
    ASSERT_NE(dagger, 0);
    uint8_t *record = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, (uint16_t)missile);
    ASSERT_NE(record, nullptr);
    tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, record, 0xFFFE);
    tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, record + 2, dagger);
    tk2_v1_dungeon_set_first_thing(d, 0, 10, 10, 0xFFFE);
    for (int x = 0; x < d->width[kMap]; ++x)
        for (int y = 0; y < d->height[kMap]; ++y) {
            const int first = tk2_v1_dungeon_get_first_thing(d, kMap, x, y);
            const bool in_view = x >= kX - 2 && x <= kX + 3 && y >= kY - 3 && y <= kY + 3;
            if (first >= 0 && first < 0xFFFE && (in_view || (first >> 10 & 15) == 4))
                tk2_v1_dungeon_set_first_thing(d, kMap, x, y, 0xFFFE);
        }
    ASSERT_EQ(tk2_v1_dungeon_set_first_thing(d, kMap, kX, kY, (uint16_t)missile), 0);
    ASSERT_TRUE(place(kMap, kX - 2, kY, 1));
    std::vector<uint8_t> still, flying;
    Tk2RuntimeFrameReceipt r{};
    ASSERT_EQ(frame(still, &r), 1);
    Tk2RuntimeDrawnCounts n{};
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.asset_projectiles, 0) << "no move timer, nothing flies";
    Tk2RuntimeProjectileRender drawn{};
    drawn.valid = 7;
    EXPECT_EQ(tk2_v1_runtime_last_projectile_render_receipt(&drawn), 0);
    EXPECT_EQ(drawn.valid, 0) << "cleared";

    Tk2Timer t{};
    t.due_map = (uint32_t)kMap << 24 | (g_tk2_runtime.tick_count + 1);
    t.type = 29;
    t.word_a = (uint16_t)missile;
    t.word_b = (uint16_t)(kX | kY << 5 | 1 << 10);  // flying east
    t.word_c = 0x1234;
    ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t,
                                          tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, record + 6)),
              0);
    ASSERT_EQ(frame(flying, &r), 1);
    EXPECT_EQ(r.frame_complete, 1);
    EXPECT_EQ(r.accepted, 1);
    tk2_v1_runtime_last_drawn_counts(&n);
    EXPECT_EQ(n.asset_projectiles, 1);
    EXPECT_EQ(n.fallback_projectiles, 0);
    EXPECT_NE(flying, still);
    // The frame's missile record holds what was drawn: the dagger's
    // picture at its place in the view.
    ASSERT_EQ(tk2_v1_runtime_last_projectile_render_receipt(&drawn), 1);
    EXPECT_EQ(drawn.drawn.blit_valid, 1);
    EXPECT_NE(drawn.drawn.entry.graphic, 0);
    EXPECT_GT(drawn.drawn.image_width, 0);
    Tk2V1M11FrameReceipt named{};
    tk2_v1_runtime_last_m11_frame_receipt(&named);
    EXPECT_GT(named.projectile_identity, 0u);
    EXPECT_EQ(named.projectiles_matched, 1);
    EXPECT_EQ(named.creature_drawn_identity, 0u) << "no creature in view";
    Tk2RuntimeDoorRender no_door{};
    EXPECT_EQ(tk2_v1_runtime_last_door_render_receipt(&no_door), 0) << "no door in view";
    // The counts one at a time say the same.
    const struct {
        int32_t (*count)();
        int32_t expected;
    } counts[] = {{tk2_v1_runtime_last_asset_floor_ceiling_count, n.asset_floor_ceiling},
                  {tk2_v1_runtime_last_fallback_floor_ceiling_count, n.fallback_floor_ceiling},
                  {tk2_v1_runtime_last_asset_wall_count, n.asset_walls},
                  {tk2_v1_runtime_last_fallback_wall_count, n.fallback_walls},
                  {tk2_v1_runtime_last_asset_door_panel_count, n.asset_door_panels},
                  {tk2_v1_runtime_last_asset_door_overlay_count, n.asset_door_overlays},
                  {tk2_v1_runtime_last_asset_door_frame_count, n.asset_door_frames},
                  {tk2_v1_runtime_last_asset_door_button_count, n.asset_door_buttons},
                  {tk2_v1_runtime_last_fallback_door_count, n.fallback_doors},
                  {tk2_v1_runtime_last_asset_creature_count, n.asset_creatures},
                  {tk2_v1_runtime_last_fallback_creature_count, n.fallback_creatures},
                  {tk2_v1_runtime_last_asset_item_count, n.asset_items},
                  {tk2_v1_runtime_last_fallback_item_count, n.fallback_items},
                  {tk2_v1_runtime_last_asset_creature_possession_item_count, n.asset_possession_items},
                  {tk2_v1_runtime_last_fallback_creature_possession_item_count, n.fallback_possession_items},
                  {tk2_v1_runtime_last_asset_carried_item_count, n.asset_carried_items},
                  {tk2_v1_runtime_last_fallback_carried_item_count, n.fallback_carried_items},
                  {tk2_v1_runtime_last_asset_projectile_count, 1},
                  {tk2_v1_runtime_last_fallback_projectile_count, 0},
                  {tk2_v1_runtime_last_asset_hud_portrait_count, n.asset_hud_portraits},
                  {tk2_v1_runtime_last_fallback_hud_portrait_count, n.fallback_hud_portraits}};
    for (size_t i = 0; i < std::size(counts); ++i) EXPECT_EQ(counts[i].count(), counts[i].expected) << i;
    EXPECT_GT(tk2_v1_runtime_last_asset_floor_ceiling_count(), 0);
    const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
    EXPECT_TRUE(gktest::matches_golden("tk2/dos-thrown-dagger-two-ahead-320x200",
                                       gktest::Image::indexed(320, 200, flying.data(), rgb.data(), 256)));
}

}  // namespace
