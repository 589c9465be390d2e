/*
 * Checks how wall, floor, ceiling and ornament pictures are placed in a 224 x 136 view. A wall
 * graphic is first routed to an asset, a zone, an optional column crop and a mirror flag; the zone
 * then yields source and target positions, and a blit copies the pixels. The entrance renderer
 * chains these steps, asking a callback for its pictures and recording its progress as bits in a
 * receipt. Small tables check the arithmetic, and targets filled with 0xEE show which pixels were
 * written. Refusals are tested as closely as results, since they must leave the target as it was.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tk1/view/tk1_fmtowns_walls.h"

namespace {

TEST(FmtownsWalls, RoutesFollowTheWallSlotAndMirrorRules) {
    struct Case {
        int32_t graphic, mirrored, ok, asset, zone, crop_x, crop_width, out_mirrored;
    };
    // The mirror flag can pick a different asset as well as flip it: 93 takes asset 84 plain and
    // 85 mirrored, while 94 takes 84 when mirrored. Graphic 96 uses only the last 60 columns of a
    // picture 248 wide, 188 + 60 = 248. The refused rows are 98 and 99 inside the range and 92 and
    // 108 just outside it.
    const Case cases[] = {
        {93, 0, 1, 84, 715, 0, 0, 0},   {93, 1, 1, 85, 715, 0, 0, 1},
        {94, 1, 1, 84, 714, 0, 0, 1},   {96, 0, 1, 86, 711, 188, 60, 0},
        {103, 0, 1, 89, 703, 0, 0, 1},  // always mirrored
        {104, 1, 1, 89, 702, 0, 0, 0},  // never mirrored
        {98, 0, 0, 0, 0, 0, 0, 0},      {99, 1, 0, 0, 0, 0, 0, 0},
        {92, 0, 0, 0, 0, 0, 0, 0},      {108, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.graphic);
        Tk1V1FmtownsWallRoute r{};
        r.layout_asset = 77;  // must be cleared on refusal
        EXPECT_EQ(tk1_v1_fmtowns_wall_panel_route(c.graphic, c.mirrored, &r), c.ok);
        EXPECT_EQ(r.layout_asset, c.asset);
        EXPECT_EQ(r.fm_zone, c.zone);
        EXPECT_EQ(r.crop_x, c.crop_x);
        EXPECT_EQ(r.crop_width, c.crop_width);
        EXPECT_EQ(r.mirrored, c.out_mirrored);
    }
}

TEST(FmtownsWalls, LayoutCropsByAnchor) {
    struct Case {
        int32_t zone, w, h, ok, sx, sy, dx, dy, cw, ch;
    };
    // The view's last column is 223 and its last row 135, both inclusive. Zone 717 ends 12 columns
    // short of the right edge, 223 - 12 = 211, so a width of 30 starts at 182. Zone 701 stands on
    // row 135, so a height of 70 starts at 135 - 70 + 1 = 66. What sticks out is cut on the side
    // away from the anchor: at zone 715 a width of 300 skips 300 - 224 = 76 source columns, and at
    // zone 704 a height of 200 keeps 136 - 25 = 111 rows.
    const Case cases[] = {
        {704, 100, 10, 1, 0, 0, 62, 25, 100, 10},   // top-centre: 112 - 50
        {717, 30, 10, 1, 0, 0, 182, 28, 30, 10},    // top-right, x -12: ends at 211
        {701, 224, 70, 1, 0, 0, 0, 66, 224, 70},    // bottom-left fills rows 66-135
        {713, 300, 10, 1, 0, 0, 0, 0, 224, 10},     // cut at the right edge
        {715, 300, 10, 1, 76, 0, 0, 0, 224, 10},    // top-right, left part skipped
        {704, 10, 200, 1, 0, 0, 107, 25, 10, 111},  // cut at the bottom
        {699, 10, 10, 0, 0, 0, 0, 0, 0, 0},
        {718, 10, 10, 0, 0, 0, 0, 0, 0, 0},
        {704, 0, 10, 0, 0, 0, 0, 0, 0, 0},
        {704, 65536, 10, 0, 0, 0, 0, 0, 0, 0},
        {704, 10, -1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.w << "x" << c.h);
        Tk1V1FmtownsCrop crop{};
        ASSERT_EQ(tk1_v1_fmtowns_layout_resolve_crop(c.zone, c.w, c.h, &crop), c.ok);
        // The refused rows expect zeros here, so a failed call must not leave a partly worked out
        // crop behind.
        EXPECT_EQ(crop.src_x, c.sx);
        EXPECT_EQ(crop.src_y, c.sy);
        EXPECT_EQ(crop.dst_x, c.dx);
        EXPECT_EQ(crop.dst_y, c.dy);
        EXPECT_EQ(crop.width, c.cw);
        EXPECT_EQ(crop.height, c.ch);
    }
}

TEST(FmtownsWalls, WallCropAppliesTheRouteCropThenTheZone) {
    Tk1V1FmtownsWallRoute route{};
    ASSERT_EQ(tk1_v1_fmtowns_wall_panel_route(96, 0, &route), 1);  // crop 188, 60 of a 248 wide
    Tk1V1FmtownsCrop crop{};
    // The order matters: the route first narrows the picture to 60 columns from 188, and only that
    // strip is placed by the zone. Placing the whole picture first would anchor a width of 248.
    ASSERT_EQ(tk1_v1_fmtowns_wall_resolve_crop(&route, 248, 111, &crop), 1);
    EXPECT_EQ(crop.src_x, 188);
    EXPECT_EQ(crop.dst_x, 0);
    EXPECT_EQ(crop.dst_y, 9);
    EXPECT_EQ(crop.width, 60);
    // A picture too narrow for the crop is refused.
    EXPECT_EQ(tk1_v1_fmtowns_wall_resolve_crop(&route, 200, 111, &crop), 0);
    // At 200 wide, 12 columns would remain from 188 on and at 188 none; both are refused, because
    // the full 60 must be there.
    EXPECT_EQ(tk1_v1_fmtowns_wall_resolve_crop(&route, 188, 111, &crop), 0);
}

// A 224x136 target filled with 0xEE, pitch 224.
std::vector<uint8_t> blank_view() { return std::vector<uint8_t>(224 * 136, 0xEE); }

TEST(FmtownsWalls, WallBlitReadsAMirroredCropFromTheMirrorImage) {
    // Asset 89 (16x49, column c holds c) routed by 103, always mirrored, at
    // zone 703 (top-right, y 25): columns 208-223 show 15 down to 0.
    std::vector<uint8_t> asset(16 * 49);
    for (int r = 0; r < 49; ++r)
        for (int c = 0; c < 16; ++c) asset[r * 16 + c] = (uint8_t)c;
    Tk1V1FmtownsWallRoute route{};
    ASSERT_EQ(tk1_v1_fmtowns_wall_panel_route(103, 0, &route), 1);
    std::vector<uint8_t> view = blank_view();
    ASSERT_EQ(tk1_v1_fmtowns_wall_blit(view.data(), view.size(), 224, asset.data(), asset.size(), 16,
                                       16, 49, &route, 3),
              1);
    EXPECT_EQ(view[25 * 224 + 208], 15);
    EXPECT_EQ(view[25 * 224 + 223], 0);
    // Column 220 is the thirteenth of the strip and would show 15 - 12 = 3, the colour passed as
    // transparent.
    EXPECT_EQ(view[25 * 224 + 220], 0xEE);  // colour 3 is transparent
    // The picture covers rows 25 to 73, so rows 24 and 74 must stay blank.
    EXPECT_EQ(view[24 * 224 + 208], 0xEE);
    EXPECT_EQ(view[74 * 224 + 208], 0xEE);

    // Mirrored with a crop x: route 96 mirrored reads 248 - 1 - 188 - j.
    std::vector<uint8_t> wide(248 * 111);
    for (int r = 0; r < 111; ++r)
        for (int c = 0; c < 248; ++c) wide[r * 248 + c] = (uint8_t)c;
    ASSERT_EQ(tk1_v1_fmtowns_wall_panel_route(96, 1, &route), 1);
    view = blank_view();
    // The -1 switches transparency off, so every column value from 59 down to 0 is written.
    ASSERT_EQ(tk1_v1_fmtowns_wall_blit(view.data(), view.size(), 224, wide.data(), wide.size(), 248,
                                       248, 111, &route, -1),
              1);
    // The crop is counted in the mirror image, so the first column reads 248 - 1 - 188 = 59 and
    // the last reads 0. Cropping before mirroring would show 247 down to 188.
    EXPECT_EQ(view[9 * 224 + 0], 59);
    EXPECT_EQ(view[9 * 224 + 59], 0);
    EXPECT_EQ(view[9 * 224 + 60], 0xEE);
}

TEST(FmtownsWalls, BlitsRefuseBuffersTheyCannotHold) {
    std::vector<uint8_t> view = blank_view();
    std::vector<uint8_t> src(100 * 10, 1);
    // The zone argument carries two values: the low 16 bits are the zone and the high 16 bits the
    // transparent colour. 0xFFFF up there reads as -1, meaning none.
    const int32_t zone = (int32_t)(0xFFFF0000u | 704u);
    struct Case {
        size_t target_bytes;
        int32_t pitch;
        size_t source_bytes;
        int32_t stride, w, h, zone;
    };
    // Each row spoils one argument of a call that succeeds further down, so the refusal can only
    // come from that argument. The last one asks for transparent colour 300, which no byte can
    // hold.
    const Case refused[] = {
        {view.size() - 1, 224, src.size(), 100, 100, 10, zone},  // target one byte short
        {view.size(), 223, src.size(), 100, 100, 10, zone},      // pitch below the view
        {view.size(), 224, src.size() - 1, 100, 100, 10, zone},  // source one byte short
        {view.size(), 224, src.size(), 99, 100, 10, zone},       // stride below the width
        {view.size(), 224, src.size(), 100, 100, 10, (300 << 16) | 704},  // colour 300
    };
    for (const Case &c : refused) {
        EXPECT_EQ(tk1_v1_fmtowns_layout_blit(view.data(), c.target_bytes, c.pitch, src.data(),
                                             c.source_bytes, c.stride, c.w, c.h, c.zone),
                  0);
    }
    EXPECT_EQ(tk1_v1_fmtowns_layout_blit(nullptr, view.size(), 224, src.data(), src.size(), 100, 100,
                                         10, zone),
              0);
    // Has to run before the successful blit below, which writes into the same view.
    for (uint8_t v : view) ASSERT_EQ(v, 0xEE);
    // A zone out of range draws nothing but is no error.
    EXPECT_EQ(tk1_v1_fmtowns_layout_blit(view.data(), view.size(), 224, src.data(), src.size(), 100,
                                         100, 10, (int32_t)(0xFFFF0000u | 720u)),
              1);
    ASSERT_EQ(tk1_v1_fmtowns_layout_blit(view.data(), view.size(), 224, src.data(), src.size(), 100,
                                         100, 10, zone),
              1);
    EXPECT_EQ(view[25 * 224 + 62], 1);
    EXPECT_EQ(view[25 * 224 + 61], 0xEE);
}

TEST(FmtownsWalls, OrnamentPlacements) {
    Tk1V1FmtownsOrnamentPlacement p{};
    ASSERT_EQ(tk1_v1_fmtowns_wall_ornament_resolve(4, 6, 0, &p), 1);
    // Zones go in blocks of 13 views per coordinate set, starting at 1004. Ornament 4 uses the
    // first block, so view 6 is 1010.
    EXPECT_EQ(p.zone, 1004 + 6);
    // Graphics come in pairs from 121, so ornament 4 starts at 121 + 2 * 4 = 129. The second call
    // below gets the other one of the pair, 130.
    EXPECT_EQ(p.graphic, 121 + 8);
    EXPECT_EQ(p.size_value, 20);
    EXPECT_EQ(p.depth_value, 2);
    EXPECT_EQ(p.mirrored, 1);
    EXPECT_EQ(p.x, 151);
    EXPECT_EQ(p.y, 45);
    ASSERT_EQ(tk1_v1_fmtowns_wall_ornament_resolve(4, 3, 1, &p), 1);
    EXPECT_EQ(p.graphic, 121 + 8 + 1);
    EXPECT_EQ(p.size_value, 16);
    EXPECT_EQ(p.mirrored, 0);
    // Out of range, and a set whose placements are not known here.
    EXPECT_EQ(tk1_v1_fmtowns_wall_ornament_resolve(60, 0, 0, &p), 0);
    EXPECT_EQ(tk1_v1_fmtowns_wall_ornament_resolve(4, 13, 0, &p), 0);
    EXPECT_EQ(tk1_v1_fmtowns_wall_ornament_resolve(4, 0, 2, &p), 0);
    EXPECT_EQ(tk1_v1_fmtowns_wall_ornament_resolve(0, 0, 0, &p), 0);
    // The earlier result held 130, so a zero proves that the refusal cleared the record.
    EXPECT_EQ(p.graphic, 0);
    // Ornament 0 stands in coordinate set 7; its rows are known at four
    // views of layout set 1 only.
    const struct {
        int32_t view, layout_set, ok, x, y;
    } cases[] = {{5, 1, 1, 67, 36}, {6, 1, 1, 157, 36}, {10, 1, 1, 49, 34}, {11, 1, 1, 176, 34},
                 {5, 0, 0, 0, 0},   {0, 1, 0, 0, 0},    {12, 1, 0, 0, 0}};
    for (const auto &c : cases) {
        // View and layout set make one number for the trace: 51 is view 5 in layout set 1.
        SCOPED_TRACE(c.view * 10 + c.layout_set);
        ASSERT_EQ(tk1_v1_fmtowns_wall_ornament_resolve(0, c.view, c.layout_set, &p), c.ok);
        // A refused resolve has no placement to compare.
        if (!c.ok) continue;
        EXPECT_EQ(p.coordinate_set, 7);
        // Set 7 begins 13 * 7 = 91 zones after 1004, so view 5 is zone 1100.
        EXPECT_EQ(p.zone, 1004 + 13 * 7 + c.view);
        EXPECT_EQ(p.anchor_kind, 5);
        EXPECT_EQ(p.layout_byte, 4);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
    // Sets 1-6 and set 2 of ornament 11 stay refused.
    EXPECT_EQ(tk1_v1_fmtowns_wall_ornament_resolve(1, 5, 1, &p), 0);
    EXPECT_EQ(tk1_v1_fmtowns_wall_ornament_resolve(11, 0, 0, &p), 0);
}

// Provides every entrance picture at its native size, filled with its
// number; one graphic can be given a wrong size.
struct EntranceMedia {
    std::map<int, std::vector<uint8_t>> pictures;
    std::map<int, std::pair<int, int>> sizes;
    // Logs the graphics in the order asked for, which lets a test prove that a call gave up before
    // it wanted any picture.
    std::vector<int> asked;
    EntranceMedia() {
        const int natives[][3] = {{75, 224, 70}, {76, 224, 29}, {84, 32, 136}, {85, 32, 136},
                                  {86, 248, 111}, {87, 136, 71}, {88, 117, 51}, {89, 16, 49}};
        for (const auto &n : natives) set(n[0], n[1], n[2]);
    }
    // Replaces size and pixels together, so a picture of a wrong size still has a buffer that
    // matches the size it reports.
    void set(int g, int w, int h) {
        sizes[g] = {w, h};
        pictures[g] = std::vector<uint8_t>((size_t)w * h, (uint8_t)g);
    }
    // Static, so that it fits a plain callback; the object comes back through the user pointer.
    // The pixels handed out stay owned by the map, so they hold only until set() replaces that
    // picture or the object goes away.
    static int provide(void *user, int16_t g, const uint8_t **px, int32_t *w, int32_t *h) {
        auto *m = static_cast<EntranceMedia *>(user);
        m->asked.push_back(g);
        auto it = m->pictures.find(g);
        if (it == m->pictures.end()) return 0;
        *px = it->second.data();
        *w = m->sizes[g].first;
        *h = m->sizes[g].second;
        return 1;
    }
};

TEST(FmtownsWalls, EntranceDrawsNineOfItsWallCalls) {
    EntranceMedia media;
    media.pictures[76][123] = 7;  // a mark in the ceiling's first row
    std::vector<uint8_t> target(320 * 200, 0xEE);
    Tk1V1FmtownsEntranceReceipt rec{};
    ASSERT_EQ(tk1_v1_fmtowns_entrance_render_c255(target.data(), target.size(), 320,
                                                  &EntranceMedia::provide, &media, 2, &rec),
              1);
    EXPECT_EQ(rec.result, 1);
    int walls = 0;
    // Bit 0 is the floor, bit 1 the ceiling, and wall graphic g has bit 2 + g - 93. Of the 15
    // numbers from 93 to 107, 98 and 99 have no route and four more are skipped, which leaves 9.
    for (int g = 93; g <= 107; ++g)
        if (rec.drawn_bits & (1u << (2 + g - 93))) ++walls;
    EXPECT_EQ(walls, 9);
    // The centre walls and the depth-2 left wall (graphic 100) are skipped.
    for (int g : {97, 100, 102, 107}) EXPECT_EQ(rec.drawn_bits & (1u << (2 + g - 93)), 0u) << g;
    EXPECT_EQ(rec.requested_bits, rec.drawn_bits);
    EXPECT_EQ(rec.asset_bits & 3u, 3u);
    EXPECT_NE(rec.hash, 0u);
    EXPECT_EQ(rec.view_row, 31);
    // The mark was put in column 123, and the reversed row shows it at 223 - 123 = 100.
    EXPECT_EQ(target[100], 7);  // the ceiling row is reversed
    EXPECT_EQ(target[123], 76);
    EXPECT_EQ(target[135 * 320 + 100], 75);  // the floor fills the bottom
    EXPECT_EQ(target[136 * 320], 0xEE);      // nothing below the view
    EXPECT_EQ(target[224], 0xEE);            // nor right of it
}

TEST(FmtownsWalls, EntranceFailureLeavesTheTargetAndSaysWhatFailed) {
    struct Case {
        int graphic, w, h;
        uint32_t drawn, last;
    };
    // The expected bits also fix the drawing order: the ceiling comes before the floor, and five
    // walls come before 96, the first to need asset 86. The bit of the failing step appears in
    // last_bit but not in drawn_bits.
    const Case cases[] = {
        {76, 224, 30, 0u, 2u},       // ceiling one row too tall
        {75, 224, 69, 2u, 1u},       // floor one row short
        {86, 248, 110, 3u | (1u << (2 + 104 - 93)) | (1u << (2 + 103 - 93)) |
                           (1u << (2 + 106 - 93)) | (1u << (2 + 105 - 93)) |
                           (1u << (2 + 101 - 93)),
         1u << (2 + 96 - 93)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.graphic);
        EntranceMedia media;
        media.set(c.graphic, c.w, c.h);
        std::vector<uint8_t> target(224 * 136, 0xEE);
        Tk1V1FmtownsEntranceReceipt rec{};
        EXPECT_EQ(tk1_v1_fmtowns_entrance_render_c255(target.data(), target.size(), 224,
                                                      &EntranceMedia::provide, &media, 1, &rec),
                  0);
        EXPECT_EQ(rec.result, 0);
        EXPECT_EQ(rec.drawn_bits, c.drawn);
        EXPECT_EQ(rec.last_bit, c.last);
        EXPECT_EQ(rec.hash, 0u);
        // In the later cases some parts count as drawn already, yet the caller's target must show
        // none of them: a failure may not leave half a picture.
        for (uint8_t v : target) ASSERT_EQ(v, 0xEE);
    }
    EntranceMedia media;
    std::vector<uint8_t> target(224 * 136, 0xEE);
    Tk1V1FmtownsEntranceReceipt rec{};
    EXPECT_EQ(tk1_v1_fmtowns_entrance_render_c255(target.data(), target.size(), 224,
                                                  &EntranceMedia::provide, &media, 3, &rec),
              0);
    // With a pitch of 224 the view needs 224 * 136 bytes, and one byte less is refused.
    EXPECT_EQ(tk1_v1_fmtowns_entrance_render_c255(target.data(), target.size() - 1, 224,
                                                  &EntranceMedia::provide, &media, 1, &rec),
              0);
    // Both calls above must be turned down on their arguments alone, before the callback is used.
    EXPECT_TRUE(media.asked.empty());
}

}  // namespace
