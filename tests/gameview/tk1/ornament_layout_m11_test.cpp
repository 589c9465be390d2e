/*
 * Exercises the loading of ornament zones from a PC graphics file, the placing and clipping of a
 * zone, the blit into the framebuffer, door ornaments, and the provider of floor and ceiling
 * pictures. Tests that need assets build a 697-item file in memory and bind its loader to a view;
 * the geometry tests instead fill a callback record by hand. Zone rectangles are in view
 * coordinates, 224 by 136, and the blit adds 33 rows to reach the 320 by 200 frame. The load
 * result stays in the view, so each faulty item gets a view of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gameview/game_view_m11.h"
#include "support/graphics_dat_builder.h"
#include "gameview/tk1/ornament_layout_m11.h"
#include "support/ornament_layout_item.h"
#include "tk1/view/tk1_item_aspects.h"

namespace {

using gktest::Bytes;

// A game view over a PC graphics file of 697 items whose item 696 is given.
struct ViewWithGraphics {
    std::unique_ptr<M11GameView> view{new M11GameView{}};
    explicit ViewWithGraphics(const Bytes &item696) {
        gktest::GraphicsDatBuilder b(697);
        b.set_raw(696, item696);
        const Bytes file = b.build();
        // The file bytes die with this constructor while the loader is used by the tests
        // afterwards, so the fixture relies on the loader not needing them once this call returns.
        EXPECT_EQ(M11_AssetLoader_InitFromBuffer(&view->asset_loader, file.data(), file.size()), 1);
        // Initialising the loader is not enough: consumers also look at this flag, and the last
        // test shows the provider refusing once it is 0.
        view->asset_loader_bound = 1;
    }
    // The destructor body runs before the members are destroyed, so the view that holds the loader
    // still exists here.
    ~ViewWithGraphics() { M11_AssetLoader_Shutdown(&view->asset_loader); }
};

TEST(OrnamentLayout, ValidItemLoadsEveryZoneOnce) {
    const auto zones = gktest::standard_ornament_zones();
    ViewWithGraphics v(gktest::ornament_layout_item(zones));
    ASSERT_EQ(m11_tk1_pc_ornament_layout(v.view.get()), 1);
    EXPECT_EQ(v.view->pc_ornament_zones_state, 1);
    for (int k = 0; k < 135; ++k) {
        // Entries 0 and 1 of the standard list are zones 3 and 4, so ornament zone k sits at 2 +
        // k; k = 134 reads entry 136, the last one needed.
        const gktest::OrnamentZone &z = zones[2 + k];
        ASSERT_EQ(v.view->pc_ornament_zones[k][0], z.type) << k;
        // Column 1 holds the parent, zone 4 for each ornament zone; the "wrong parent" case below
        // puts 3 there and is refused.
        ASSERT_EQ(v.view->pc_ornament_zones[k][1], 4);
        ASSERT_EQ(v.view->pc_ornament_zones[k][2], z.x);
        ASSERT_EQ(v.view->pc_ornament_zones[k][3], z.y);
    }
    EXPECT_EQ(m11_tk1_pc_ornament_layout(v.view.get()), 1);
}

TEST(OrnamentLayout, FaultyItemsAreRefusedAndNotReadAgain) {
    struct Case {
        const char *what;
        Bytes item;
    };
    std::vector<Case> cases;
    {
        Bytes item = gktest::ornament_layout_item(gktest::standard_ornament_zones());
        item.push_back(0);
        item.push_back(0);
        cases.push_back({"trailing bytes", item});
    }
    for (uint16_t missing : {3, 4}) {
        auto zones = gktest::standard_ornament_zones();
        // The index follows from the list order: 3 - 3 erases entry 0 and 4 - 3 erases entry 1,
        // leaving all 135 ornament zones in place.
        zones.erase(zones.begin() + (missing - 3));
        cases.push_back({missing == 3 ? "no zone 3" : "no zone 4", gktest::ornament_layout_item(zones)});
    }
    {
        auto zones = gktest::standard_ornament_zones();
        // Any index from 2 up hits an ornament zone, so zones 3 and 4 stay and the count alone is
        // wrong.
        zones.erase(zones.begin() + 50);
        cases.push_back({"134 ornament zones", gktest::ornament_layout_item(zones)});
    }
    {
        auto zones = gktest::standard_ornament_zones();
        zones.push_back(zones[40]);  // a 136th record repeats a zone
        cases.push_back({"136 ornament zones", gktest::ornament_layout_item(zones)});
    }
    {
        auto zones = gktest::standard_ornament_zones();
        zones[10].parent = 3;
        cases.push_back({"wrong parent", gktest::ornament_layout_item(zones)});
    }
    {
        auto zones = gktest::standard_ornament_zones();
        zones[10].type = 9;
        cases.push_back({"type 9", gktest::ornament_layout_item(zones)});
    }
    {
        auto zones = gktest::standard_ornament_zones();
        // Entry 0 is zone 3, whose x carries the view's width; 223 is one short of the 224 that
        // the width callback reports.
        zones[0].x = 223;
        cases.push_back({"viewport of the wrong size", gktest::ornament_layout_item(zones)});
    }
    {
        Bytes item = gktest::ornament_layout_item(gktest::standard_ornament_zones());
        // Flipping a bit changes the first byte whatever its value is, which storing a constant
        // would not guarantee.
        item[0] ^= 1;
        cases.push_back({"signature", item});
    }
    {
        Bytes item = gktest::ornament_layout_item(gktest::standard_ornament_zones());
        item.resize(item.size() - 1);
        cases.push_back({"cut short", item});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ViewWithGraphics v(c.item);
        EXPECT_EQ(m11_tk1_pc_ornament_layout(v.view.get()), 0);
        // The state tells a refused item (-1) from a loaded one (1), and it is what makes the
        // refusal last.
        EXPECT_EQ(v.view->pc_ornament_zones_state, -1);
        // Once failed, a repaired source is not read again.
        M11_AssetLoader_Shutdown(&v.view->asset_loader);
        gktest::GraphicsDatBuilder b(697);
        b.set_raw(696, gktest::ornament_layout_item(gktest::standard_ornament_zones()));
        const Bytes good = b.build();
        // The loader now holds a good item, so the 0 expected next can come only from the
        // remembered failure, not from the data.
        ASSERT_EQ(M11_AssetLoader_InitFromBuffer(&v.view->asset_loader, good.data(), good.size()), 1);
        EXPECT_EQ(m11_tk1_pc_ornament_layout(v.view.get()), 0);
    }
    // No graphics at all.
    std::unique_ptr<M11GameView> bare(new M11GameView{});
    EXPECT_EQ(m11_tk1_pc_ornament_layout(bare.get()), 0);
}

// A callback record over a small zone table: zone 1004 of type t at (ax, ay).
struct Callback {
    // Row n describes zone 1004 + n, as type, parent, x, y; rows other than the first stay zero.
    int16_t zones[135][4] = {};
    M11PcOrnamentCallback rec{};
    Callback(int16_t type, int16_t ax, int16_t ay, int32_t w, int32_t h) {
        zones[0][0] = type;
        zones[0][1] = 4;
        zones[0][2] = ax;
        zones[0][3] = ay;
        // The record points into this same object, so a copied Callback would still refer to the
        // zones of the one it was copied from.
        rec.zones = zones;
        rec.first_zone = 1004;
        // Both ends are inclusive: 1138 - 1004 + 1 gives the 135 rows of the table.
        rec.last_zone = 1138;
        rec.scaled_width = w;
        rec.scaled_height = h;
    }
};

TEST(OrnamentLayout, ZonesAnchorAndClipToTheView) {
    struct Case {
        int16_t type, ax, ay;
        int32_t ok, x, y, w, h, cx, cy;
    };
    // Columns are type, anchor, expected result, rectangle, then the pixels cut off at the left
    // and top. A right or bottom anchor names the last pixel covered: 223 - 10 + 1 = 214. For type
    // 2 at x 5 the left edge is 5 - 10 + 1 = -4, so 4 columns are cut and 6 remain.
    const Case cases[] = {
        {0, 5, 5, 1, 0, 0, 10, 10, 0, 0},      // centred
        {0, 3, 3, 1, 0, 0, 8, 8, 2, 2},        // centred, clipped at the corner
        {1, 220, 130, 1, 220, 130, 4, 6, 0, 0},  // top-left, cut by the view
        {3, 223, 135, 1, 214, 126, 10, 10, 0, 0},  // bottom-right
        {2, 5, 0, 1, 0, 0, 6, 10, 4, 0},         // right-anchored, clipped
        {1, 224, 0, 0, 0, 0, 0, 0, 0, 0},        // wholly outside
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.ax << "," << c.ay);
        Callback cb(c.type, c.ax, c.ay, 10, 10);
        int32_t rect[4] = {};
        // Both go in as offsets into the scaled picture and come back as the offset at which
        // drawing starts, so they must be reset for each case.
        int32_t w = 0, h = 0;
        ASSERT_EQ(m11_pc_ornament_zone(&cb.rec, 1004, rect, &w, &h), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(rect[0], c.x);
        EXPECT_EQ(rect[1], c.y);
        EXPECT_EQ(rect[2], c.w);
        EXPECT_EQ(rect[3], c.h);
        EXPECT_EQ(w, c.cx);
        EXPECT_EQ(h, c.cy);
    }
    Callback cb(0, 50, 50, 10, 10);
    int32_t rect[4];
    // An offset of 11 lies beyond the 10 scaled columns, which leaves nothing to draw.
    int32_t w = 11, h = 0;  // larger than the scaled picture
    EXPECT_EQ(m11_pc_ornament_zone(&cb.rec, 1004, rect, &w, &h), 0);
    w = 0;
    // 1003 is one below first_zone and would index the table at -1, so it has to be refused; w is
    // back to 0 to rule out the earlier reason.
    EXPECT_EQ(m11_pc_ornament_zone(&cb.rec, 1003, rect, &w, &h), 0);
    // The size callbacks compare the bitmap pointer with the record's own address: a match yields
    // the scaled picture size, another pointer the size of the view.
    const uint8_t other = 0;
    EXPECT_EQ(m11_pc_ornament_width(&cb.rec, &other), 224);
    EXPECT_EQ(m11_pc_ornament_height(&cb.rec, &other), 136);
    EXPECT_EQ(m11_pc_ornament_width(&cb.rec, reinterpret_cast<const uint8_t *>(&cb.rec)), 10);
}

TEST(OrnamentLayout, PortedRoutineDrawsThroughTheCallbacks) {
    // A 4x2 picture at scale 1:1, zone type 1 at (10, 20), drawn mirrored.
    std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6, 7, 8};
    M11Picture pic{1, 0, 4, 2, px.data()};
    Callback cb(1, 10, 20, 4, 2);
    std::vector<uint8_t> frame(320 * 200, 0);
    cb.rec.picture = &pic;
    cb.rec.framebuffer = frame.data();
    cb.rec.pitch = 320;
    cb.rec.framebuffer_height = 200;
    Tk1V1F0791Ops ops{&cb.rec, m11_pc_ornament_zone, m11_pc_ornament_width, m11_pc_ornament_height,
                      m11_pc_ornament_blit};
    // The record's address stands for the picture and the frame for the destination, which is how
    // the callbacks tell them apart. Colour 3 is the transparent one.
    ASSERT_EQ(corvex_f0791_dungeonview_draw_bitmap_xx_pc34_compat(
                  &ops, reinterpret_cast<const uint8_t *>(&cb.rec), frame.data(), 1004, 1, 3, 0, 0),
              1);
    EXPECT_EQ(cb.rec.drawn, 1);
    EXPECT_EQ(cb.rec.last_rect[0], 10);
    EXPECT_EQ(cb.rec.last_rect[1], 20);
    // Row 53 is zone row 20 plus the view's 33. Mirroring turns 1 2 3 4 into 4 3 2 1, so the first
    // pixel is 4 and the next is the skipped 3.
    EXPECT_EQ(frame[53 * 320 + 10], 4);
    EXPECT_EQ(frame[53 * 320 + 11], 0);  // colour 3 is transparent
    // The second source row, 5 6 7 8, is mirrored too, so its 5 lands in the last column, 10 + 3.
    EXPECT_EQ(frame[54 * 320 + 13], 5);
}

TEST(OrnamentLayout, ScaledBlitCopiesOrSkips) {
    std::vector<uint8_t> px(8 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(i & 15);
    M11Picture pic{1, 0, 8, 4, px.data()};
    std::vector<uint8_t> frame(320 * 200, 0xEE);
    // A scale of 32 is full size. With -1 no colour is transparent, so the zeros in the picture
    // must overwrite the 0xEE background.
    m11_blit_tk1_wall_ornament_f0675_f0791(&pic, frame.data(), 320, 200, 0, 0, 224, 136, 32, 32, -1,
                                           nullptr, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(frame[(33 + y) * 320 + x], px[y * 8 + x]);
    EXPECT_EQ(frame[33 * 320 + 8], 0xEE);

    frame.assign(frame.size(), 0xEE);
    // Scale 16 halves 8x4 to 4x2 by taking every second pixel and row: target (1, 1) reads source
    // (2, 2), px[18], which is 2.
    m11_blit_tk1_wall_ornament_f0675_f0791(&pic, frame.data(), 320, 200, 0, 0, 224, 136, 16, 16, -1,
                                           nullptr, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(frame[(33 + y) * 320 + x], px[(2 * y) * 8 + 2 * x]);
    EXPECT_EQ(frame[33 * 320 + 4], 0xEE);
    EXPECT_EQ(frame[35 * 320], 0xEE);

    // Mirrored, transparent colour 0, palette change after the test.
    frame.assign(frame.size(), 0xEE);
    uint8_t change[16];
    for (int i = 0; i < 16; ++i) change[i] = (uint8_t)(i + 100);
    // The height of 1 stops after one row. The transparency test looks at the source colour:
    // column 7 reads colour 0 and is skipped, although the table would turn it into 100.
    m11_blit_tk1_wall_ornament_f0675_f0791(&pic, frame.data(), 320, 200, 0, 0, 224, 1, 32, 32, 0, change, 1);
    EXPECT_EQ(frame[33 * 320 + 0], 107);
    EXPECT_EQ(frame[33 * 320 + 7], 0xEE);  // colour 0 stays out
    EXPECT_EQ(frame[34 * 320 + 0], 0xEE);  // the row limit
}

TEST(OrnamentLayout, DoorOrnamentsOnDoorPictures) {
    ViewWithGraphics v(gktest::ornament_layout_item(gktest::standard_ornament_zones()));
    M11GameView *view = v.view.get();
    // Ornament 0 (set 0, D1 box 16 bytes x 19 rows: 32x19), colour 1 everywhere.
    std::vector<uint8_t> orn(32 * 19, 1);
    // Ornament 0 reads graphic 303 and ornament 1 graphic 304, which is installed further down
    // with a wrong width.
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, 303, orn.data(), 32, 19), 1);
    std::vector<uint8_t> big(96 * 88, 2);
    // Full-door pictures of colour 2, so that ornaments 15 and 16 show up even in the door's
    // corner pixel.
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, 301, big.data(), 96, 88), 1);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, 302, big.data(), 96, 88), 1);

    std::vector<uint8_t> door(96 * 88, 0);
    ASSERT_EQ(m11_tk1_media009_door_ornament(view, door.data(), 96, 88, 0, 0), 1);
    EXPECT_EQ(door[8 * 96 + 17], 12);  // the D3 box starts at (17, 8); colour 1 becomes 12
    EXPECT_EQ(door[8 * 96 + 16], 0);
    door.assign(door.size(), 0);
    ASSERT_EQ(m11_tk1_media009_door_ornament(view, door.data(), 96, 88, 0, 2), 1);
    EXPECT_EQ(door[13 * 96 + 32], 1);  // D1: no change

    for (int ornament : {15, 16}) {
        door.assign(door.size(), 0);
        EXPECT_EQ(m11_tk1_media009_door_ornament(view, door.data(), 96, 88, ornament, 2), 1) << ornament;
        EXPECT_EQ(door[0], 2);
    }
    for (int ornament : {12, 13, 14, -1, 17})
        EXPECT_EQ(m11_tk1_media009_door_ornament(view, door.data(), 96, 88, ornament, 2), 0) << ornament;
    // A door picture too small for the box.
    EXPECT_EQ(m11_tk1_media009_door_ornament(view, door.data(), 60, 88, 0, 2), 0);
    // A picture of the wrong size for its set.
    std::vector<uint8_t> odd(30 * 19, 1);
    // The set needs 32 columns and this has 30, so ornament 1 is refused even though its pixels
    // are present.
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&view->asset_loader, 304, odd.data(), 30, 19), 1);
    EXPECT_EQ(m11_tk1_media009_door_ornament(view, door.data(), 96, 88, 1, 2), 0);
}

TEST(OrnamentLayout, FloorAndCeilingProvider) {
    ViewWithGraphics v(gktest::ornament_layout_item(gktest::standard_ornament_zones()));
    std::vector<uint8_t> floor(4 * 3, 7);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&v.view->asset_loader, 78, floor.data(), 4, 3), 1);
    // The provider is asked with -1 for the floor and -2 for the ceiling, and maps these to the
    // two graphic numbers here; passing 78 itself is refused.
    M11FloorCeilingProvider ctx{v.view.get(), 78, 79};
    const uint8_t *px = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(m11_tk1_f0098_graphic_provider(&ctx, -1, &px, &w, &h), 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(px[0], 7);
    EXPECT_EQ(m11_tk1_f0098_graphic_provider(&ctx, -2, &px, &w, &h), 0);  // no ceiling picture
    EXPECT_EQ(m11_tk1_f0098_graphic_provider(&ctx, 78, &px, &w, &h), 0);
    // The floor picture is still installed, so the refusal comes from the flag alone.
    v.view->asset_loader_bound = 0;
    EXPECT_EQ(m11_tk1_f0098_graphic_provider(&ctx, -1, &px, &w, &h), 0);
    v.view->asset_loader_bound = 1;
}

}  // namespace
