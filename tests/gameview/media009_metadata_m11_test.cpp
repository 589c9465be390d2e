// The Atari ST/Amiga placement tables of graphics item 558: which graphics
// have them, the checks an item must pass, and that a source is read once.
#include "gameview/media009_metadata_m11.h"

#include <gtest/gtest.h>

#include <vector>

#include "gameview/game_view_m11.h"
#include "support/media009_graphics.h"
#include "support/view_scene.h"

namespace {

// Shared by all the views below; the tables come from the graphics and not from this map.
const gktest::ViewScene kScene{{"#####", "#...#", "#...#", "#####"}, 2, 2, 0};

TEST(Media009Metadata, OnlyTitleAAtariStAndAmigaGraphicsHaveTheTables) {
    gktest::Media009Item558 item = gktest::Media009Item558::standard();
    // The changed entries are read back through the accessors below, so a wrong offset or row
    // length in a table shows as a wrong number. Several sit high in their tables, where such an
    // error adds up.
    item.object_aspects[7][0] = 33;
    item.object_aspects[7][5] = 2;
    item.object_points[2][9][4][0] = 17;
    item.object_points[2][9][4][1] = 18;
    item.floor_sets[8] = 2;
    item.floor_offsets[4] = 5;
    item.wall_sets[59] = 7;
    item.wall_boxes[7][12][5] = 77;
    item.inscription_bottoms[14] = 99;
    const std::vector<uint8_t> bytes = item.bytes();
    ASSERT_EQ(bytes.size(), 4720u);
    for (auto edition : {gktest::Media009Edition::AtariSt, gktest::Media009Edition::Amiga}) {
        gktest::SceneGameView v(kScene, false);
        ASSERT_TRUE(v.use_media009(edition, bytes));
        ASSERT_EQ(m11_tk1_media009_metadata(v.get()), 1);
        const uint8_t *a = m11_tk1_media009_object_aspect(v.get(), 7);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a[0], 33);
        EXPECT_EQ(a[5], 2);
        // Index 84 is the last object aspect, so 85 is the first one refused.
        EXPECT_EQ(m11_tk1_media009_object_aspect(v.get(), 85), nullptr);
        int32_t x = 0, y = 0;
        ASSERT_EQ(m11_tk1_media009_object_point(v.get(), 2, 9, 4, &x, &y), 1);
        EXPECT_EQ(x, 17);
        EXPECT_EQ(y, 18);
        // There are three coordinate sets, 0 to 2, and a lookup in set 3 reports failure through
        // its return value.
        EXPECT_EQ(m11_tk1_media009_object_point(v.get(), 3, 0, 0, &x, &y), 0);
        EXPECT_EQ(m11_tk1_media009_floor_ornament_set(v.get(), 8), 2);
        EXPECT_EQ(m11_tk1_media009_floor_picture_offset(v.get(), 4), 5);
        EXPECT_EQ(m11_tk1_media009_wall_ornament_set(v.get(), 59), 7);
        EXPECT_EQ(m11_tk1_media009_wall_ornament_box(v.get(), 7, 12)[5], 77);
        EXPECT_EQ(m11_tk1_media009_inscription_bottom(v.get(), 14), 99);
        // Palettes are chosen by number, 2 for the far one and 1 for the near one. They are
        // compared with the item's own bytes, so the standard values are not repeated here.
        EXPECT_EQ(m11_tk1_media009_object_palette(v.get(), 2)[1], item.palette_far[1]);
        EXPECT_EQ(m11_tk1_media009_object_palette(v.get(), 1)[1], item.palette_near[1]);
        EXPECT_EQ(m11_tk1_media009_wall_ornament_palette(v.get(), 2)[2], item.wall_palette_d3[2]);
    }
    // The FM Towns legacy set, the PC set and another title have none.
    gktest::SceneGameView towns(kScene, false);
    // The file carries the very bytes accepted above as item 558, so it is the kind of graphics
    // that rules the tables out and not their contents.
    const std::vector<uint8_t> file = gktest::legacy_graphics_file({{558, bytes}}, false);
    ASSERT_EQ(M11_AssetLoader_InitTk1LegacyFromBuffer(&towns->asset_loader, file.data(), file.size(), 0), 1);
    EXPECT_EQ(m11_tk1_media009_metadata(towns.get()), 0);
    gktest::SceneGameView pc(kScene, false);
    EXPECT_EQ(m11_tk1_media009_metadata(pc.get()), 0);
    gktest::SceneGameView other(kScene, false);
    ASSERT_TRUE(other.use_media009(gktest::Media009Edition::AtariSt, bytes));
    // The game id is changed before the first query, because an answer already given for this
    // source would be kept.
    std::snprintf(other->game_id, sizeof other->game_id, "%s", "rqz");
    EXPECT_EQ(m11_tk1_media009_metadata(other.get()), 0);
}

TEST(Media009Metadata, FaultyItemsAreRefused) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Every case starts from a copy of this item and changes one thing, so a refusal can only come
    // from that change.
    const gktest::Media009Item558 good = gktest::Media009Item558::standard();
    std::vector<uint8_t> shorter = good.bytes();
    shorter.pop_back();
    cases.push_back({"4,719 bytes", shorter});
    std::vector<uint8_t> longer = good.bytes();
    longer.push_back(0);
    cases.push_back({"4,721 bytes", longer});
    auto with = [&](const char *what, auto change) {
        gktest::Media009Item558 m = good;
        change(m);
        cases.push_back({what, m.bytes()});
    };
    // The fault sits in the last aspect, so a check that stopped early would miss it. The first
    // test has 2 accepted in this field, which puts 3 just past the limit; floor set 3, wall set 8
    // and floor offset 6 likewise follow the accepted 2, 7 and 5.
    with("coordinate set 3", [](gktest::Media009Item558 &m) { m.object_aspects[84][5] = 3; });
    with("zero width", [](gktest::Media009Item558 &m) { m.object_aspects[0][2] = 0; });
    with("picture offset 86", [](gktest::Media009Item558 &m) { m.object_aspects[3][0] = 86; });
    with("palette 155", [](gktest::Media009Item558 &m) { m.palette_near[15] = 155; });
    with("palette 15", [](gktest::Media009Item558 &m) { m.wall_palette_d3[0] = 15; });
    with("floor set 3", [](gktest::Media009Item558 &m) { m.floor_sets[0] = 3; });
    with("wall set 8", [](gktest::Media009Item558 &m) { m.wall_sets[30] = 8; });
    with("floor offset 6", [](gktest::Media009Item558 &m) { m.floor_offsets[8] = 6; });
    for (const Case &k : cases) {
        gktest::SceneGameView v(kScene, false);
        // Installing the graphics succeeds even with a faulty item. The refusal comes when the
        // tables are asked for, and the accessors then give null.
        ASSERT_TRUE(v.use_media009(gktest::Media009Edition::AtariSt, k.bytes)) << k.what;
        EXPECT_EQ(m11_tk1_media009_metadata(v.get()), 0) << k.what;
        EXPECT_EQ(m11_tk1_media009_object_aspect(v.get(), 0), nullptr) << k.what;
    }
}

// The loader's copy of the file is changed behind the tables' back: a
// source once read, well or badly, is not read again.
TEST(Media009Metadata, ASourceIsReadOnceAlsoAfterAFailure) {
    gktest::Media009Item558 item = gktest::Media009Item558::standard();
    item.object_aspects[1][0] = 40;
    gktest::SceneGameView v(kScene, false);
    ASSERT_TRUE(v.use_media009(gktest::Media009Edition::AtariSt, item.bytes()));
    ASSERT_EQ(m11_tk1_media009_metadata(v.get()), 1);
    // The item fills the last 4,720 bytes of the file, and an aspect takes 6 bytes, so + 6 is
    // field 0 of aspect 1, the byte set to 40 above.
    const int64_t at = v->asset_loader.tk1_atari_st_size - 4720 + gktest::kItem558ObjectAspects + 6;
    v->asset_loader.tk1_atari_st_bytes[at] = 41;
    EXPECT_EQ(m11_tk1_media009_object_aspect(v.get(), 1)[0], 40);

    item.object_aspects[1][5] = 9;  // refused
    // A second view is needed, since the first has already read its source.
    gktest::SceneGameView bad(kScene, false);
    ASSERT_TRUE(bad.use_media009(gktest::Media009Edition::AtariSt, item.bytes()));
    ASSERT_EQ(m11_tk1_media009_metadata(bad.get()), 0);
    // Field 5 of aspect 1, the refused 9, becomes 0 in the loader's copy, yet the answer stays 0
    // because the failure is remembered. The offset from the first view still fits, as both files
    // hold an item of the same size for the same edition.
    bad->asset_loader.tk1_atari_st_bytes[at + 5] = 0;
    EXPECT_EQ(m11_tk1_media009_metadata(bad.get()), 0);
}

}  // namespace
