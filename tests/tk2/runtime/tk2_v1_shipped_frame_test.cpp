// Title C's running game drawn from the synthetic edition's own graphics
// files, as they ship: a committed new game (on the FM Towns dungeon, the
// one a new game starts on) draws accepted frames from the FM Towns file
// and from the DOS file, with nothing painted in place of a missing
// picture, and whole graphics-data frames from both, outdoors as below
// ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/tk2_committed_game.h"
#include "support/tk2_scene_graphics.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/runtime/tk2_v1_runtime_asset_evidence.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"

namespace {

struct Frame {
    int result = -1, stage = -1;
    Tk2RuntimeFrameReceipt r{};
    std::vector<uint8_t> fb;
};

Frame draw(gktest::Tk2CommittedGame &g) {
    Frame f;
    f.fb.assign(320 * 200, 0xEE);
    f.result = tk2_v1_boot_runtime_render_frame(g.profile(), f.fb.data(), 320, 320, 200, nullptr, nullptr, &f.r);
    f.stage = tk2_v1_runtime_last_render_failure_stage();
    return f;
}

// Moves the party without a step, as a stairs or teleport would.
bool place(gktest::Tk2CommittedGame &g, int map, int x, int y, int facing) {
    g.position.map = map;
    g.position.x = x;
    g.position.y = y;
    g.position.facing = facing;
    g_tk2_runtime.current_map = map;
    g_tk2_runtime.facing = facing;
    g_tk2_runtime.outdoor = tk2_v1_dungeon_is_outdoor(g.dungeon(), map) == 1;
    tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
    return g_tk2_runtime.scene.ready == 1;
}

// The new game's own square (map 0, outdoors), a corridor of map 1 and a
// square between map 1's two doors. The doors of this original-layout
// dungeon take their type from their own records: both files hold their
// pictures and draw the door ahead with its frame. The last-frame record
// is set for a whole graphics-data frame with nothing left undrawn: the
// status area, the party's as below ground, is whole outdoors too.
TEST(Tk2ShippedFrame, TheBridgeDrawsTheRunningGameFromEachShippedGraphicsFile) {
    struct Case {
        const char *name;
        bool dos;
        int map, x, y;  // map -1: where the new game starts
        int whole;      // the last-frame record's valid flag
        int complete;
    };
    const Case cases[] = {{"FM Towns, start", false, -1, 0, 0, 1, 1},
                          {"FM Towns, map 1 corridor", false, 1, 3, 1, 1, 1},
                          {"FM Towns, map 1 doors", false, 1, 6, 12, 1, 1},
                          {"DOS, start", true, -1, 0, 0, 1, 1},
                          {"DOS, map 1 corridor", true, 1, 3, 1, 1, 1},
                          {"DOS, map 1 doors", true, 1, 6, 12, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        if (c.dos) {
            ASSERT_EQ(g.draw_from(gktest::tk2_edition_files().dos_graphics), 1);
        }
        if (c.map >= 0) {
            ASSERT_TRUE(place(g, c.map, c.x, c.y, 0));
        }
        const Frame f = draw(g);
        ASSERT_EQ(f.result, 1) << "stage " << f.stage;
        EXPECT_EQ(f.r.capture.outdoor, c.map < 0 ? 1 : 0);
        EXPECT_EQ(f.r.runtime_succeeded, 1);
        EXPECT_EQ(f.r.frame_complete, c.complete);
        EXPECT_EQ(f.r.real_assets, 1);
        EXPECT_EQ(f.r.no_core_fallbacks, 1);
        EXPECT_EQ(f.r.accepted, c.complete);
        EXPECT_EQ(f.r.source_frame, 1);
        EXPECT_EQ(f.r.last_frame_valid, c.whole);
        // The status area's images are part of what the frame accounts for.
        Tk2RuntimeAssetEvidence evidence;
        ASSERT_EQ(tk2_v1_runtime_last_asset_evidence(&evidence), 1);
        const Tk2GraphicIndex *begin = evidence.keys, *end = begin + evidence.key_count;
        const bool bars = std::find(begin, end, tk2_v1_viewport_hud_core_graphic_index(2)) != end;
        EXPECT_EQ(bars, c.dos) << "the DOS file's status area draws its bars";
        const bool portrait = std::find_if(begin, end, [](Tk2GraphicIndex k) {
                                  return k <= -0x80000 && k > -0x81000;
                              }) != end;
        // The FM Towns squad shows the champion's figure instead.
        EXPECT_EQ(portrait, c.dos) << "the DOS champion's portrait, outdoors as below ground";
        if (c.dos) {
            EXPECT_EQ(evidence.complete, 1);
        }
        EXPECT_EQ(f.r.drawn[0], 2) << "floor and ceiling from graphics data";
        EXPECT_EQ(f.r.drawn[1], 0);
        if (c.map >= 0) {
            EXPECT_GT(f.r.drawn[2], 0) << "walls from graphics data";
        }
        EXPECT_EQ(f.r.drawn[3], 0) << "no fallback wall";
        EXPECT_EQ(f.r.drawn[8], 0) << "no fallback door";
        const bool door = c.map == 1 && c.y == 12;
        EXPECT_EQ(f.r.drawn[5] > 0 && f.r.drawn[6] > 0, door) << "the door ahead and its frame from the door-overlay plan";
        EXPECT_NE(f.r.frame_check, 0u);
    }
}

// The entrance as each shipped graphics file draws it, facing each way,
// and the DOS file's whole frame in map 1's corridor.
TEST(Tk2ShippedFrameGolden, TheEntranceFacingEachDirection) {
    struct Case {
        const char *golden;
        bool dos;
    };
    for (const Case &c : {Case{"tk2/shipped-entrance-four-facings-320x800", false},
                          Case{"tk2/shipped-dos-entrance-four-facings-320x800", true}}) {
        SCOPED_TRACE(c.golden);
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        if (c.dos) {
            ASSERT_EQ(g.draw_from(gktest::tk2_edition_files().dos_graphics), 1);
        }
        const int x = g.position.x, y = g.position.y;
        std::vector<uint8_t> sheet;
        for (int facing = 0; facing < 4; ++facing) {
            ASSERT_TRUE(place(g, 0, x, y, facing));
            const Frame f = draw(g);
            ASSERT_EQ(f.result, 1) << facing;
            // Facing east the door beyond the mirror wall is in view, three
            // squares ahead: both files hold its picture there.
            ASSERT_EQ(f.r.accepted, 1) << facing;
            EXPECT_EQ(f.r.no_core_fallbacks, 1) << facing;
            // Whole from graphics data: the party's status area is drawn
            // outdoors as below ground.
            EXPECT_EQ(f.r.last_frame_valid, 1) << facing;
            sheet.insert(sheet.end(), f.fb.begin(), f.fb.end());
        }
        const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
        EXPECT_TRUE(gktest::matches_golden(c.golden, gktest::Image::indexed(320, 800, sheet.data(), rgb.data(), 256)));
    }
}

TEST(Tk2ShippedFrameGolden, TheDosCorridorIsAWholeFrame) {
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    ASSERT_EQ(g.draw_from(gktest::tk2_edition_files().dos_graphics), 1);
    ASSERT_TRUE(place(g, 1, 3, 1, 0));
    const Frame f = draw(g);
    ASSERT_EQ(f.result, 1);
    ASSERT_EQ(f.r.last_frame_valid, 1);
    const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
    EXPECT_TRUE(gktest::matches_golden("tk2/shipped-dos-corridor-320x200",
                                       gktest::Image::indexed(320, 200, f.fb.data(), rgb.data(), 256)));
}

}  // namespace
