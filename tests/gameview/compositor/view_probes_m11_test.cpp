// The single-element draw probes: each draws through the view's drawer and
// leaves that drawer's receipt; the mirror probe knows only its ten
// (depth, side) pairs.
#include "gameview/compositor/view_probes_m11.h"

#include <gtest/gtest.h>

#include <vector>

#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_item_aspects.h"
#include "gameview/compositor/view_creatures_m11.h"
#include "gameview/compositor/view_projectiles_m11.h"
#include "support/view_scene.h"
#include "support/media009_graphics.h"
#include "gameview/compositor/tk1/tk1_frame_m11.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/view_sprites_m11.h"

namespace {

// Rows are listed from y 0 downward, then come the party's column 2, row 3 and direction 0.
// Direction 0 looks towards smaller y, so depth 1 is (2,2), depth 2 is (2,1) and depth 3 is (2,0)
// in the wall row. The cell and lane tests expect exactly these squares, so a change to the map or
// the start changes their numbers too.
const gktest::ViewScene kRoom{{"#####", "#...#", "#...#", "#...#", "#####"}, 2, 3, 0};

TEST(ViewProbes, FloorItemProjectileAndCreatureFillTheirReceipts) {
    gktest::SceneGameView v(kRoom, false);
    ASSERT_TRUE(v.ok());
    // Looked up rather than written out, so the picture installed and the graphic expected in the
    // receipt are the same number.
    const int32_t item = tk1_item_sprite_index(5, 0);
    ASSERT_TRUE(v.install(item, 16, 12, std::vector<uint8_t>(16 * 12, 1)));
    ASSERT_EQ(M11_GameView_ProbeDrawTk1FloorItemHostReceipt(v.get(), v.frame(), 320, 200, 5, 0, 2, 0), 1);
    M11Tk1ItemHostReceipt floor{};
    // The getter takes no view: the receipt is state shared by all views and outlives each test. A
    // test that must tell a fresh record from an old one clears or seeds it first.
    ASSERT_EQ(M11_GameView_GetTk1FloorItemHostPresentationReceipt(&floor), 1);
    EXPECT_EQ(floor.valid, 1);
    EXPECT_EQ(floor.floor, 1);
    EXPECT_EQ(floor.graphic, item);
    EXPECT_EQ(floor.changed, 1);
    // Receipt positions are in frame coordinates. The door test below gets the same 33 as the
    // offset between a piece's dst_y and its recorded y.
    EXPECT_GE(floor.y, 33);

    ASSERT_TRUE(v.install(454, 12, 12, std::vector<uint8_t>(144, 6)));
    M11_GameView_ClearTk1ProjectileHostPresentationReceipt();
    // The call names no graphic. The probe settles on 454 itself, so the picture has to be
    // installed under that number beforehand.
    ASSERT_EQ(M11_GameView_ProbeDrawTk1ProjectileForFloorItemReceipt(v.get(), v.frame(), 320, 200, 2, 1), 1);
    M11Tk1ProjectileHostReceipt projectile{};
    ASSERT_EQ(M11_GameView_GetTk1ProjectileHostPresentationReceipt(&projectile), 1);
    EXPECT_EQ(projectile.valid, 1);
    EXPECT_EQ(projectile.graphic, 454);

    int32_t flip = 0;
    const int32_t creature = tk1_creature_sprite_for_view(10, 1, 0, 0, 0, &flip);
    // A negative sprite index would mean there is no picture to install, so the test stops here.
    ASSERT_GE(creature, 0);
    // The fill must differ from the type's transparent colour, or the whole 40 by 40 picture would
    // be see-through. If that colour is 4 the fill is 5; for any other value, say 10, the fill is
    // 4.
    const uint8_t colour = tk1_creature_transparent_color(10) == 4 ? 5 : 4;
    ASSERT_TRUE(v.install(creature, 40, 40, std::vector<uint8_t>(1600, colour)));
    ASSERT_EQ(M11_GameView_ProbeDrawTk1CreatureHostReceipt(v.get(), v.frame(), 320, 200), 1);
    M11Tk1CreatureHostReceipt drawn{};
    ASSERT_EQ(M11_GameView_GetTk1CreatureHostPresentationReceipt(&drawn), 1);
    EXPECT_EQ(drawn.drawn, 1);
    EXPECT_EQ(drawn.type, 10);
    EXPECT_EQ(drawn.transparent, tk1_creature_transparent_color(10));

    // Without a view nothing is drawn and nothing recorded.
    M11_GameView_ClearTk1CreatureHostPresentationReceipt();
    EXPECT_EQ(M11_GameView_ProbeDrawTk1CreatureHostReceipt(nullptr, v.frame(), 320, 200), 0);
    // The getter still returns 1 after a refused draw: its result says the receipt was copied out,
    // and the drawn field says whether anything is in it.
    ASSERT_EQ(M11_GameView_GetTk1CreatureHostPresentationReceipt(&drawn), 1);
    EXPECT_EQ(drawn.drawn, 0);
    EXPECT_EQ(M11_GameView_ProbeDrawTk1FloorItemHostReceipt(nullptr, v.frame(), 320, 200, 5, 0, 2, 0), 0);
}

TEST(ViewProbes, AlcoveItemHasAReceiptOfItsOwn) {
    Tk1V1AlcoveItemMaterialPlan plan{};
    // The plan is not passed to the probe. Checking it first separates a missing placement point
    // from a failure in the drawing itself.
    ASSERT_EQ(tk1_v1_f0115_alcove_item_material_plan_pc34(&plan, 5, 0, 1, 0, 2), 1);
    ASSERT_EQ(plan.point_present, 1);
    gktest::SceneGameView v(kRoom, false);
    ASSERT_TRUE(v.ok());
    const int32_t item = tk1_item_sprite_index(5, 0);
    // Two neighbouring graphics are installed, so the draw finds a picture under either number.
    for (int32_t g : {item, item + 1}) ASSERT_TRUE(v.install(g, 16, 12, std::vector<uint8_t>(16 * 12, 2)));
    // An earlier floor item draw may have left a valid receipt. Without this clear, the check that
    // valid is 0 at the end would not show that the alcove draw kept out of it.
    M11_GameView_ClearTk1FloorItemHostPresentationReceipt();
    ASSERT_EQ(M11_GameView_ProbeDrawTk1AlcoveItemForFloorItemReceipt(v.get(), v.frame(), 320, 200), 1);
    M11Tk1ItemHostReceipt alcove{}, floor{};
    ASSERT_EQ(M11_GameView_GetTk1AlcoveItemHostPresentationReceipt(&alcove), 1);
    EXPECT_EQ(alcove.valid, 1);
    EXPECT_EQ(alcove.floor, 0);
    EXPECT_EQ(alcove.changed, 1);
    // The hashes differ only if the pixels they cover changed, which backs up the changed flag.
    EXPECT_NE(alcove.hash_before, alcove.hash_after);
    ASSERT_EQ(M11_GameView_GetTk1FloorItemHostPresentationReceipt(&floor), 1);
    EXPECT_EQ(floor.valid, 0);  // the floor item's receipt is its own
    EXPECT_EQ(M11_GameView_GetTk1AlcoveItemHostPresentationReceipt(nullptr), 0);
}

TEST(ViewProbes, ThrownObjectRecordsTheProjectileReceipt) {
    gktest::SceneGameView v(kRoom, false);
    ASSERT_TRUE(v.ok());
    ASSERT_TRUE(v.install(537, 16, 16, std::vector<uint8_t>(256, 3)));
    M11Tk1ProjectileHostReceipt r{};
    r.valid = 1;
    // Seeds a receipt that is valid but has graphic 0. The 537 read back below can then only come
    // from the probe's own draw.
    m11_record_tk1_projectile_host_receipt(&r);
    ASSERT_EQ(M11_GameView_ProbeDrawTk1ThrownObjectProjectileHostReceipt(v.get(), v.frame(), 320, 200), 1);
    ASSERT_EQ(M11_GameView_GetTk1ProjectileHostPresentationReceipt(&r), 1);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.graphic, 537);
    EXPECT_EQ(r.cell, 2);
    EXPECT_EQ(r.source_width, 16);
    EXPECT_GE(r.y, 33);
    // Only source_width is tied to the installed 16 pixels; the drawn width just has to be
    // positive.
    EXPECT_GT(r.width, 0);
    // Without its picture nothing is drawn, and the receipt of the draw
    // before is not left behind.
    gktest::SceneGameView bare(kRoom, false);
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(M11_GameView_ProbeDrawTk1ThrownObjectProjectileHostReceipt(bare.get(), bare.frame(), 320, 200), 0);
    // The draw through the first view left valid at 1, and both views share the receipt. Reading 0
    // here shows that the failed draw reset it.
    ASSERT_EQ(M11_GameView_GetTk1ProjectileHostPresentationReceipt(&r), 1);
    EXPECT_EQ(r.valid, 0);
}

TEST(ViewProbes, CentreDoorRecordsEveryPieceDrawn) {
    Tk1V1CenterDoorHostReceipt material{};
    ASSERT_EQ(tk1_v1_center_door_host_material_receipt_pc34(0, 4, 1, 248, &material), 1);
    ASSERT_EQ(material.valid, 1);
    ASSERT_GT(material.piece_count, 0);
    gktest::SceneGameView v(kRoom, false);
    ASSERT_TRUE(v.ok());
    for (int32_t i = 0; i < material.piece_count; ++i) {
        const Tk1V1BlitPiece &p = material.pieces[i];
        // The smallest picture that holds the piece's source rectangle: a piece at src_x 8 with
        // width 16 needs 24 columns.
        const int w = p.src_x + p.width, h = p.src_y + p.height;
        ASSERT_TRUE(v.install(p.graphic, w, h, std::vector<uint8_t>((size_t)w * h, 5))) << p.graphic;
    }
    ASSERT_EQ(M11_GameView_ProbeDrawTk1CenterDoorHostReceipt(v.get(), v.frame(), 320, 200), 1);
    M11Tk1DoorHostReceipt r{};
    ASSERT_EQ(M11_GameView_GetTk1DoorHostPresentationReceipt(&r), 1);
    EXPECT_EQ(r.valid, 1);
    // The first three values given to the material call above, 0, 4 and 1, come back as the
    // identity, so the plan and the draw concern the same door.
    EXPECT_EQ(r.identity[0], 0);
    EXPECT_EQ(r.identity[1], 4);
    EXPECT_EQ(r.identity[2], 1);
    EXPECT_EQ(r.drawn, material.piece_count);
    EXPECT_EQ(r.first_flipped, material.piece_count);
    EXPECT_EQ(r.graphic[0], material.pieces[0].graphic);
    // The plan's dst_y counts from the top of the viewport and the receipt's y from the top of the
    // frame, so a dst_y of 10 is recorded as 43.
    EXPECT_EQ(r.y[0], material.pieces[0].dst_y + 33);
    EXPECT_EQ(r.width[0], material.pieces[0].width);
    EXPECT_EQ(M11_GameView_GetTk1DoorHostPresentationReceipt(nullptr), 0);
}

TEST(ViewProbes, ChampionMirrorPairs) {
    struct Pair {
        int32_t depth, side, position;
    };
    // Depth 1 has only its two sides, depth 2 has sides -1 to 1 and depth 3 has -2 to 2, which
    // makes 2 + 3 + 5 = 10 pairs. The last four entries lie outside these and give -1.
    for (const Pair &p : {Pair{1, -1, 10}, Pair{1, 1, 11}, Pair{2, -1, 5}, Pair{2, 0, 8}, Pair{2, 1, 9},
                          Pair{3, -2, 13}, Pair{3, -1, 2}, Pair{3, 0, 3}, Pair{3, 1, 4}, Pair{3, 2, 14},
                          Pair{1, 0, -1}, Pair{2, 2, -1}, Pair{0, 0, -1}, Pair{4, 0, -1}})
        EXPECT_EQ(m11_tk1_champion_mirror_probe_position(p.depth, p.side), p.position) << p.depth << "," << p.side;
    gktest::SceneGameView v(kRoom, false);
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(M11_GameView_ProbeDrawTk1ChampionMirrorBackingHostReceipt(v.get(), v.frame(), 320, 200, 1, 0), 0);
    EXPECT_EQ(M11_GameView_ProbeDrawTk1ChampionMirrorBackingHostReceipt(v.get(), v.frame(), 320, 200, 2, 2), 0);
    EXPECT_EQ(M11_GameView_ProbeDrawTk1ChampionMirrorSideBackingHostReceipt(v.get(), v.frame(), 320, 200, 0), 0);
    // Depth 1, side -1 is one of the ten pairs, so this call covers the missing view and not a bad
    // pair.
    EXPECT_EQ(M11_GameView_ProbeDrawTk1ChampionMirrorBackingHostReceipt(nullptr, v.frame(), 320, 200, 1, -1), 0);
}

}  // namespace

namespace {

// The party two squares from the north wall of the room, facing it: the
// square ahead and the one beyond are open, the third is wall.
TEST(ViewProbes, CellProbesCopyTheSampleOut) {
    gktest::SceneGameView v(kRoom, false);
    ASSERT_TRUE(v.ok());
    M11ViewportCellProbe probe{};
    ASSERT_EQ(M11_GameView_ProbeViewportCellClass(v.get(), 1, 0, &probe), 1);
    EXPECT_EQ(probe.map_x, 2);
    EXPECT_EQ(probe.map_y, 2);
    EXPECT_EQ(probe.element, 1);
    EXPECT_EQ(probe.effective_element, 1);
    EXPECT_EQ(probe.open, 1);
    ASSERT_EQ(M11_GameView_ProbeViewportCellClass(v.get(), 3, 0, &probe), 1);
    EXPECT_EQ(probe.map_y, 0);
    EXPECT_EQ(probe.effective_element, 0);
    EXPECT_EQ(probe.open, 0);
    ASSERT_EQ(M11_GameView_ProbeViewportArtifactCounts(v.get(), 1, 0, &probe), 1);
    // Both the artifact and the metadata probe fill facts, so each value is read before the next
    // call reuses the record.
    EXPECT_EQ(probe.facts[0], 0);
    ASSERT_EQ(M11_GameView_ProbeViewportRenderMetadata(v.get(), 1, 0, &probe), 1);
    EXPECT_EQ(probe.facts[2], -1) << "no door";
    EXPECT_EQ(M11_GameView_GetFloorOrnamentOrdinal(v.get(), 1, 0), 0);
    // No view: nothing sampled, the record cleared.
    probe.map_x = 9;
    EXPECT_EQ(M11_GameView_ProbeViewportCellClass(nullptr, 1, 0, &probe), 0);
    EXPECT_EQ(probe.map_x, 0);
    EXPECT_EQ(M11_GameView_ProbeViewportArtifactCounts(v.get(), 1, 0, nullptr), 0);
}

TEST(ViewProbes, LaneProbesReadTheViewsLaneVisibility) {
    gktest::SceneGameView v(kRoom, false);
    ASSERT_TRUE(v.ok());
    int32_t depth = 0, plus_one = 0, facts[3] = {};
    ASSERT_EQ(M11_GameView_ProbeTk1NearestBlockingCenterDepth(v.get(), &depth, &plus_one, facts), 1);
    // This index starts at 0 for the square directly ahead, whereas the cell probes call that
    // square depth 1. The wall at cell depth 3 is therefore index 2 here, and plus_one gives 3.
    EXPECT_EQ(depth, 2);  // the third square ahead, depth index 2
    EXPECT_EQ(plus_one, 3);
    EXPECT_EQ(facts[0], 0);   // a wall
    EXPECT_EQ(facts[2], -1);  // no door
    int32_t mask = -1;
    ASSERT_EQ(M11_GameView_ProbeTk1CenterContentVisibleDepthMask(v.get(), &mask), 1);
    // One bit per depth index: the open squares at 0 and 1 give 1 + 2 = 3, and the wall at index 2
    // adds nothing.
    EXPECT_EQ(mask, 3);
    int32_t clear = -1, empty = -1;
    ASSERT_EQ(M11_GameView_ProbeSideWallDrawEligibility(v.get(), 1, -1, &clear, &empty), 1);
    EXPECT_EQ(clear, 1);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(M11_GameView_ProbeSideWallDrawEligibility(v.get(), 4, -1, &clear, &empty), 0);
    // The call before left clear at 1, so a refused depth also resets the output.
    EXPECT_EQ(clear, 0);
    EXPECT_EQ(M11_GameView_ProbeTk1NearestBlockingCenterDepth(nullptr, &depth, &plus_one, facts), 0);
    // Failure is -1 because 0 is a real answer, the square directly ahead.
    EXPECT_EQ(depth, -1);
}

TEST(ViewProbes, TableForwarders) {
    // The forwarders are compared with the table functions themselves, so these checks hold no
    // copy of the table values.
    EXPECT_EQ(M11_GameView_GetF0115ViewSquareIndex(1, 0), tk1_viewport_3d_f0115_view_square_index(1, 0));
    EXPECT_EQ(M11_GameView_GetObjectSourceScaleIndex(2, 1), tk1_viewport_3d_object_source_scale_index(2, 1));
    int16_t x = 0, y = 0, rx = 0, ry = 0;
    const int32_t row = tk1_viewport_3d_f0115_c2500_c2900_row(2, -1);
    ASSERT_GE(row, 0);
    ASSERT_EQ(M11_GameView_GetProjectileRawZonePointForRel(2, -1, 1, &x, &y),
              tk1_viewport_3d_c2900_projectile_raw_zone_point(row, 1, &rx, &ry));
    EXPECT_EQ(x, rx);
    EXPECT_EQ(y, ry);
    EXPECT_EQ(M11_GameView_GetProjectileRawZonePointForRel(9, 0, 1, &x, &y), 0) << "no row that far";
}

// The Atari ST/Amiga probes draw only with that set; a flying thing of
// aspect 5 through the object drawer, recorded as a projectile.
TEST(ViewProbes, Media009ProbesNeedTheAtariOrAmigaSet) {
    gktest::SceneGameView v(kRoom, false);
    ASSERT_TRUE(v.ok());
    const M11Tk1LegacyMaterialRequest stairs{0, 1, 0, 0x60, 0, 0, 0, 0};
    // These refusals have to be checked before use_media009 switches the view to the Atari ST set.
    EXPECT_EQ(M11_GameView_ProbeDrawTk1LegacyMaterial(v.get(), v.frame(), 320, 200, &stairs), 0);
    EXPECT_EQ(M11_GameView_ProbeDrawTk1LegacyWall(v.get(), v.frame(), 320, 200, TK1_VSQ_D1C), 0);
    ASSERT_TRUE(v.use_media009(gktest::Media009Edition::AtariSt, gktest::Media009Item558::standard().bytes()));
    ASSERT_TRUE(v.install(365, 16, 12, std::vector<uint8_t>(16 * 12, 6)));
    M11_GameView_ClearTk1ProjectileHostPresentationReceipt();
    ASSERT_EQ(M11_GameView_ProbeDrawTk1Media009Projectile(v.get(), v.frame(), 320, 200, 5, 0, 0, 0), 1);
    M11Tk1ProjectileHostReceipt flying{};
    M11_GameView_GetTk1ProjectileHostPresentationReceipt(&flying);
    EXPECT_EQ(flying.valid, 1);
    EXPECT_EQ(flying.graphic, 365);
    EXPECT_EQ(M11_GameView_ProbeDrawTk1Media009Projectile(v.get(), v.frame(), 320, 200, -1, 0, 0, 0), 0);
    EXPECT_EQ(M11_GameView_ProbeDrawTk1Media009Projectile(nullptr, v.frame(), 320, 200, 5, 0, 0, 0), 0);
    const M11Tk1LegacyMaterialRequest unknown{3, 1, 0, 0, 0, 0, 0, 0};
    // The set is active by now, so this refusal comes from the request, unlike the one at the
    // start of the test.
    EXPECT_EQ(M11_GameView_ProbeDrawTk1LegacyMaterial(v.get(), v.frame(), 320, 200, &unknown), 0);
}

// Observed only while the frame's floor-item capture holds for the view
// and the floor item's material check passed.
TEST(ViewProbes, FloorItemCaptureObservedNeedsTheCaptureAndTheMaterial) {
    gktest::SceneGameView v(kRoom, false);
    ASSERT_TRUE(v.ok());
    const int32_t item = tk1_item_sprite_index(5, 0);
    ASSERT_TRUE(v.install(item, 16, 12, std::vector<uint8_t>(16 * 12, 1)));
    ASSERT_EQ(M11_GameView_ProbeDrawTk1FloorItemHostReceipt(v.get(), v.frame(), 320, 200, 5, 0, 2, 0), 1);
    M11Tk1ItemHostReceipt floor{};
    M11_GameView_GetTk1FloorItemHostPresentationReceipt(&floor);
    EXPECT_EQ(floor.material, 1);
    // The material check has already passed, so this 0 shows that a draw outside a frame is not
    // enough.
    EXPECT_EQ(M11_GameView_ProbeTk1HoCFloorItemCaptureObserved(v.get()), 0) << "no capture this frame";
    // A frame whose view draws that item captures it.
    M11Tk1FrameHud &hud = *m11_tk1_frame_hud();
    // The hook makes the same draw as above, but from inside the frame, where the capture can
    // record it.
    hud.draw_viewport = [](M11GameView *view, uint8_t *fb, int32_t w, int32_t h) -> int {
        return M11_GameView_ProbeDrawTk1FloorItemHostReceipt(view, fb, w, h, 5, 0, 2, 0);
    };
    m11_draw_tk1_frame(v.get(), v.frame(), 320, 200);
    // The hook table is shared, so a hook left in place would also run in frames drawn by later
    // tests. The capture outlasts this reset, as the next check shows.
    m11_tk1_frame_hud_reset();
    EXPECT_EQ(M11_GameView_ProbeTk1HoCFloorItemCaptureObserved(v.get()), 1);
    EXPECT_EQ(M11_GameView_ProbeTk1HoCFloorItemCaptureObserved(nullptr), 0);
}

}  // namespace
