/*
 * Pins down which shape, graphic and material the V2.2 renderer gets for a dungeon square, and
 * where its pictures are loaded from. The first tests compare table lookups by square byte and by
 * view square, then the runtime and cache built on them, which deliver active cells only in V2.2
 * mode. The ShapeSources tests follow the choice of source from modern art down to filtered
 * graphics and the search for a picture's path through a manifest. Mode, cache, installed flags
 * and manifest paths are process-wide, so the tests reset what they change.
 */
#include "tk1v2/tk1_v22_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "shared/video/presentation_modes_m11.h"
#include "tk1v2/rqz_v22_manifest.h"
#include "tk1v2/rqz_v22_shapes.h"
#include "support/test_support.h"
#include "support/tk1_art_pack.h"
#include "tk1v2/tk1_v22_manifest.h"
#include "tk1v2/tk1_v22_receipt.h"

namespace {

// Title A in V2.2 for the scope of a test (the shape runtime's switch).
struct V22Mode {
    V22Mode() {
        tk1_v2_presentation_mode_set_modern_pack_available(1);
        tk1_v2_presentation_mode_set(3);
    }
    // Runs even when an ASSERT leaves the scope early, so later tests do not inherit the mode.
    ~V22Mode() { tk1_v2_presentation_mode_reset(); }
};

}  // namespace

TEST(Tk1V22Shapes, ShapesOfSquareBytes) {
    struct Case {
        const char *name;
        uint8_t square;
        int32_t depth, lateral;
        int32_t type, graphic, material, layers, flipped;
    };
    // The cases follow the top three bits of the square byte: 0x68 >> 5 is 3, stairs, and its bit
    // 3 then selects type 15 over 14. Position matters for walls (top bits 0), where depth and
    // lateral choose the graphic: depth 3 gives 107 in the centre and a flipped 105 on the right.
    // Depth 7 lies outside the view and gets the same answer as the centre of depth 3.
    const Case cases[] = {
        {"stairs, bit 3 set", 0x68, 1, 0, 15, 116, 1, 1, 0},
        {"stairs, bit 3 clear", 0x60, 1, 0, 14, 109, 1, 1, 0},
        {"corridor", 0x20, 2, 1, 10, 78, 1, 1, 0},
        {"pit", 0x40, 1, -1, 13, -1, 1, 1, 0},
        {"door", 0x88, 1, 0, 3, 86, 2, 1, 0},
        {"teleporter", 0xA0, 3, 0, 50, 76, 4, 3, 0},
        {"fake wall", 0xC4, 1, 0, 0, -1, 0, 1, 0},
        {"type 7", 0xE0, 1, 0, 0, -1, 0, 1, 0},
        {"wall on the party's square", 0x00, 0, 0, 0, -1, 3, 1, 0},
        {"wall D3 centre (inscription slot)", 0x00, 3, 0, 5, 107, 0, 1, 0},
        {"wall D3 right (flipped)", 0x00, 3, 1, 0, 105, 0, 1, 1},
        {"wall D1 centre (door frame)", 0x00, 1, 0, 0, 97, 2, 1, 0},
        {"wall D0 left", 0x00, 0, -1, 0, 94, 3, 1, 0},
        {"wall beyond the view", 0x00, 7, 0, 5, 107, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const M11_V22_ShapeParams s = m11_v22_shape_for_cell(c.square, 0, c.depth, c.lateral);
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.graphic_index, c.graphic);
        EXPECT_EQ(s.material_index, c.material);
        EXPECT_EQ(s.layer_count, c.layers);
        EXPECT_EQ(s.flipped, c.flipped);
        // Shared by all the cases: no second graphic, even for the teleporter with its three
        // layers, and a fixed width.
        EXPECT_EQ(s.graphic_index_2, -1);
        EXPECT_EQ(s.width, 240.0f);
    }
    // Same position, different squares: the wall beside the party uses material 3 and is smoother
    // than the corridor, which uses material 1.
    EXPECT_EQ(m11_v22_shape_for_cell(0x00, 0, 0, -1).roughness, 0.5f);
    EXPECT_EQ(m11_v22_shape_for_cell(0x20, 0, 0, -1).roughness, 0.8f);
}

TEST(Tk1V22Shapes, ShapesOfViewSquaresAndTables) {
    struct Case {
        int32_t square, element;
        int32_t type, graphic, material, layers;
    };
    // For element 0, a wall, the view square picks the graphic; on square 4 the element picks the
    // shape, and the unknown element 99 becomes a plain wall without a graphic. The results are
    // not interchangeable with those by square byte: a teleporter has graphic -1 here but 76
    // there, and element 17 has two layers where the door byte 0x88 has one.
    const Case cases[] = {
        {11, 0, 0, -1, 3, 1}, {0, 0, 0, 106, 0, 1}, {9, 0, 0, 94, 3, 1},  {8, 0, 0, 97, 2, 1},
        {12, 0, 0, 86, 2, 1}, {4, 1, 10, 78, 1, 1}, {4, 2, 13, -1, 1, 1}, {4, 5, 50, -1, 4, 3},
        {4, 16, 0, 86, 2, 1}, {4, 17, 3, 86, 2, 2}, {4, 18, 0, 96, 0, 1}, {4, 19, 14, 109, 1, 1},
        {4, 99, 0, -1, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.square << "/" << c.element);
        const M11_V22_ShapeParams s = m11_v22_shape_for_view_square(c.square, c.element);
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.graphic_index, c.graphic);
        EXPECT_EQ(s.material_index, c.material);
        EXPECT_EQ(s.layer_count, c.layers);
    }
    EXPECT_EQ(m11_v22_wall_shape_get(13).graphic_index, 107);
    // A bad index yields a usable entry instead of failing, so callers get no error to test for.
    // Index 12 still has an entry of its own.
    EXPECT_EQ(m11_v22_wall_shape_get(-1).graphic_index, 107);
    EXPECT_EQ(m11_v22_wall_shape_get(12).graphic_index, 86);

    // This lookup takes a square byte, not a table index like the wall lookup above.
    const M11_V22_FloorShape stairs = m11_v22_floor_shape_get(0x68);
    EXPECT_EQ(stairs.graphic_index, 116);  // entry 5
    EXPECT_EQ(stairs.stairs_direction, 1);
    EXPECT_EQ(stairs.factor, 0.85f);
    const M11_V22_FloorShape pit = m11_v22_floor_shape_get(0x40);
    EXPECT_EQ(pit.pit, 1);
    EXPECT_EQ(pit.height_offset, -20.0f);
    EXPECT_EQ(pit.factor, 1.0f);
    // The teleporter's floor uses the corridor graphic 78; its field graphic 76 comes from the
    // shape lookup instead.
    EXPECT_EQ(m11_v22_floor_shape_get(0xA0).graphic_index, 78);
    EXPECT_EQ(m11_v22_floor_shape_get(0xA0).factor, 0.9f);

    EXPECT_EQ(m11_v22_material_count(), 6);
    EXPECT_EQ(m11_v22_material_get(4)->diffuse_graphic, 76);
    EXPECT_EQ(m11_v22_material_get(2)->factor[1], 0.15f);
    // Compares pointers: an index outside the six materials returns entry 0 itself, never null, so
    // a caller cannot detect the mistake from the result.
    EXPECT_EQ(m11_v22_material_get(9), m11_v22_material_get(0));
    EXPECT_EQ(m11_v22_material_get(-1), m11_v22_material_get(0));
}

TEST(Tk1V22Shapes, RuntimeAndCacheFollowTheV22Mode) {
    tk1_v2_presentation_mode_reset();
    EXPECT_EQ(tk1_v2_shape_runtime_for_cell(0x20, 0, 1, 0).active, 0);
    // Three rows of three, nearest first, each from left to right: the index is (depth - 1) * 3 +
    // lateral + 1. Thus 0x40 at index 3 is depth 2, lateral -1, and 0x68 at index 8 is depth 3,
    // lateral 1. The value 255 marks a hidden square.
    const uint8_t nine[9] = {0x00, 0x20, 255, 0x40, 0xA0, 0x20, 255, 255, 0x68};
    m11_v22_shape_cache_update(0, nine);
    // An update outside V2.2 still marks the cache as populated, so a populated cache does not
    // mean that its cells can be drawn.
    EXPECT_EQ(m11_v22_shape_cache_populated(), 1);
    ASSERT_NE(m11_v22_shape_cache_get(1, 0), nullptr);
    EXPECT_EQ(m11_v22_shape_cache_active(1, 0), 0);  // outside V2.2 the cells stay empty

    {
        V22Mode v22;
        const Tk1V2ShapeCell cell = tk1_v2_shape_runtime_for_cell(0x00, 0, 1, -1);
        EXPECT_EQ(cell.active, 1);
        EXPECT_EQ(cell.wall.graphic_index, 96);  // D1 left
        EXPECT_EQ(cell.material, m11_v22_material_get(0));
        // The wall entry is filled from the view position even though 0x20 is a corridor; the
        // caller has to look at the shape to know what stands there.
        EXPECT_EQ(tk1_v2_shape_runtime_for_cell(0x20, 0, 0, 0).wall.graphic_index, 86);

        // Sent again because the earlier update, made outside V2.2, left the cells empty.
        m11_v22_shape_cache_update(0, nine);
        EXPECT_EQ(m11_v22_shape_cache_active(1, -1), 1);
        EXPECT_EQ(m11_v22_shape_cache_get(1, 0)->shape.type, M11_V22_SHAPE_FLOOR);
        EXPECT_EQ(m11_v22_shape_cache_active(1, 1), 0);  // hidden
        EXPECT_EQ(m11_v22_shape_cache_get(2, -1)->shape.type, M11_V22_SHAPE_PIT);
        EXPECT_EQ(m11_v22_shape_cache_get(2, 0)->shape.type, M11_V22_SHAPE_TELEPORTER_FIELD);
        EXPECT_EQ(m11_v22_shape_cache_get(3, 1)->shape.type, M11_V22_SHAPE_STAIRS_FLIP);
        EXPECT_EQ(m11_v22_shape_cache_get(3, 1)->floor.graphic_index, 116);
        // The cache holds depths 1 to 3 and laterals -1 to 1. Outside them the getter returns null
        // and the active query 0.
        EXPECT_EQ(m11_v22_shape_cache_get(0, 0), nullptr);
        EXPECT_EQ(m11_v22_shape_cache_get(1, 2), nullptr);
        EXPECT_EQ(m11_v22_shape_cache_active(4, 0), 0);

        uint8_t squares[12] = {};
        int32_t depths[12] = {}, laterals[12] = {};
        Tk1V2ShapeCell cells[12];
        for (int i = 0; i < 12; ++i) {
            squares[i] = 0x20;
            // Counts from far to near: entries 0 to 2 get depth 3 and entries 9 to 11 depth 0, the
            // party's own row.
            depths[i] = 3 - i / 3;
        }
        EXPECT_EQ(tk1_v2_shape_runtime_composition(squares, depths, laterals, 0, cells), 12);
        EXPECT_EQ(cells[11].active, 1);
        EXPECT_EQ(tk1_v2_shape_runtime_composition(nullptr, depths, laterals, 0, cells), 0);
    }
    // After a reset the getter returns null even for a position inside the grid, unlike the empty
    // cells seen outside V2.2.
    m11_v22_shape_cache_reset();
    EXPECT_EQ(m11_v22_shape_cache_populated(), 0);
    EXPECT_EQ(m11_v22_shape_cache_get(1, 0), nullptr);
}

namespace {

class ShapeSources : public ::testing::Test {
protected:
    // Each title has its own installed flag, warm flag and path, so both sets are cleared.
    void TearDown() override {
        m11_v22_set_installed(0);
        m11_v22_set_epx_cache_warm(0);
        rqz_v22_set_installed(0);
        rqz_v22_set_epx_cache_warm(0);
        m11_v22_set_manifest_path("");
        rqz_v22_set_manifest_path("");
    }
};

// Compared byte for byte with stderr, newline included; a change of wording in the runtime must be
// repeated here.
const char kModernLine[] =
    "[V2.2] reviewed V2.2 modern pack not available, falling back to source-backed V2.1 "
    "upscaled\n";
const char kColdLine[] = "[V2.2] EPX cache cold, falling back to V2.0 filtered\n";

}  // namespace

TEST_F(ShapeSources, FallBackStepByStepWithTheirLines) {
    struct Case {
        int32_t requested;
        int installed, warm;
        int32_t result;
        std::string lines;
    };
    // Source 3 needs an installed, reviewed pack and source 2 a warm cache; each step down prints
    // one line. Request 3 with neither passes both steps, prints both lines and ends at 1.
    // Requests 1 and 0 are granted silently, and the unknown 4 gives 0, also without a line.
    const Case cases[] = {
        {3, 0, 0, 1, std::string(kModernLine) + kColdLine},
        {3, 1, 1, 2, kModernLine},  // installed, but no pack behind it
        {2, 0, 0, 1, kColdLine},
        {2, 0, 1, 2, ""},
        {1, 0, 0, 1, ""},
        {0, 1, 1, 0, ""},
        {4, 1, 1, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "requested " << c.requested);
        m11_v22_set_installed(c.installed);
        m11_v22_set_epx_cache_warm(c.warm);
        testing::internal::CaptureStderr();
        EXPECT_EQ(m11_v22_best_available_shape_source(c.requested), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.lines);
    }
    // Title A's cache is still marked warm from the last case, yet title B reports a cold one
    // below: the two titles do not share the flag.
    m11_v22_set_installed(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(rqz_v22_best_available_shape_source(3), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("[V2.2] V2.2 modern assets not available, falling back to V2.1 "
                          "upscaled\n") +
                  kColdLine);
    EXPECT_STREQ(m11_v22_shape_source_name(3), "V2_MODERN");
    EXPECT_STREQ(m11_v22_shape_source_name(0), "V1_ORIGINAL");
    EXPECT_STREQ(rqz_v22_shape_source_name(4), "UNKNOWN");
}

TEST_F(ShapeSources, AReviewedPackServesModernShapesAndTheirPictures) {
    gktest::TempDir dir;
    gktest::Tk1ArtPack pack(dir.path());
    pack.write();
    pack.write_receipt(gktest::Tk1ArtPack::all_slots());
    // Path and flag are both needed for source 3; the flag alone fell back to 2 in the test above.
    ASSERT_EQ(m11_v22_set_manifest_path(pack.data_path().c_str()), 1);
    m11_v22_set_installed(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_v22_best_available_shape_source(3), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    char path[1024];
    ASSERT_EQ(m11_v22_get_shape_path("floor_shapes", "floor_pit_hero_01", path, sizeof path), 1);
    EXPECT_EQ(std::string(path), pack.modern_dir() + "/floor_shapes/floor_pit_hero_01.png");
    // An id of another category is not looked for outside its brackets.
    EXPECT_EQ(m11_v22_get_shape_path("wall_shapes", "floor_pit_hero_01", path, sizeof path), 0);
    // A failed lookup empties the buffer, so the path found just before cannot be used by mistake.
    EXPECT_STREQ(path, "");
    // The beginning of an existing id is not enough; the whole id has to match.
    EXPECT_EQ(m11_v22_get_shape_path("floor_shapes", "floor_pit", path, sizeof path), 0);
    // The manifest still lists this id. The lookup must also see the picture on disk, or it would
    // return a path that cannot be opened.
    std::remove((pack.modern_dir() + "/door_shapes/door_hero_01.png").c_str());
    EXPECT_EQ(m11_v22_get_shape_path("door_shapes", "door_hero_01", path, sizeof path), 0);
    EXPECT_STREQ(path, "");
}

TEST_F(ShapeSources, TitleAShapePathReadsBothIdSpellings) {
    gktest::TempDir dir;
    gktest::Tk1ArtPack pack(dir.path());
    mkdir((pack.modern_dir() + "/door_shapes").c_str(), 0777);
    gktest::write_file(pack.modern_dir() + "/door_shapes/a.png", "x");
    gktest::write_file(pack.modern_dir() + "/door_shapes/b.png", "x");
    // The key is matched by its spelling: no blank or one blank after the colon is found, other
    // spacing is not, although it is valid JSON. No receipt is written and the installed flag
    // stays unset, so finding a path does not depend on a review.
    gktest::write_file(pack.manifest_path(),
                       "{\"door_shapes\": [{\"id\":\"tight\",\"source_file\":\"a.png\"},\n"
                       "{\"id\": \"spaced\", \"source_file\": \"b.png\"},\n"
                       "{\"id\"  :  \"loose\", \"source_file\": \"b.png\"}]}");
    ASSERT_EQ(m11_v22_set_manifest_path(pack.data_path().c_str()), 1);
    char path[1024];
    EXPECT_EQ(m11_v22_get_shape_path("door_shapes", "tight", path, sizeof path), 1);
    EXPECT_EQ(std::string(path), pack.modern_dir() + "/door_shapes/a.png");
    EXPECT_EQ(m11_v22_get_shape_path("door_shapes", "spaced", path, sizeof path), 1);
    EXPECT_EQ(m11_v22_get_shape_path("door_shapes", "loose", path, sizeof path), 0);
}

TEST_F(ShapeSources, TitleBShapePathChecksItsNames) {
    gktest::TempDir dir;
    const std::string pack = dir.path() + "/unpacked";
    mkdir(pack.c_str(), 0777);
    mkdir((pack + "/wall_shapes").c_str(), 0777);
    mkdir((pack + "/floor_shapes").c_str(), 0777);
    gktest::write_file(pack + "/wall_shapes/w.png", "x");
    // The same file name in both folders leaves the folder in the result as the only sign of which
    // category was used.
    gktest::write_file(pack + "/floor_shapes/w.png", "x");
    gktest::write_file(pack + "/modern_asset_manifest.json",
                       "{\n"
                       "  \"wall_shapes\": [\n"
                       "    {\n"
                       "      \"id\": \"wall_a\",\n"
                       "      \"source_file\": \"w.png\"\n"
                       "    },\n"
                       "    {\"id\": \"wall_bad\", \"source_file\": \"../w.png\"}\n"
                       "  ],\n"
                       "  \"floor_shapes\": [\n"
                       "    {\"id\": \"floor_a\", \"source_file\": \"w.png\"}\n"
                       "  ]\n"
                       "}\n");
    // Takes the manifest file itself, where title A's setter is given a data path.
    ASSERT_EQ(rqz_v22_set_manifest_file_path((pack + "/modern_asset_manifest.json").c_str()), 1);
    char path[1024];
    EXPECT_EQ(rqz_v22_get_shape_path("wall_shapes", "wall_a", path, sizeof path), 1);
    EXPECT_EQ(std::string(path), pack + "/wall_shapes/w.png");
    // Later categories are searched too; the asked category names the folder.
    EXPECT_EQ(rqz_v22_get_shape_path("wall_shapes", "floor_a", path, sizeof path), 1);
    EXPECT_EQ(std::string(path), pack + "/wall_shapes/w.png");
    // The search runs forward from the asked category. Here wall_a stands before floor_shapes and
    // is not found, while floor_a was found from wall_shapes.
    EXPECT_EQ(rqz_v22_get_shape_path("floor_shapes", "wall_a", path, sizeof path), 0);
    // Dot names, a slash and an empty id are refused as arguments; wall_bad is an ordinary id
    // whose source_file leads out of its folder.
    const char *refused[][2] = {{"..", "wall_a"},     {"wall_shapes", ".."},
                                {"wall_shapes", "."}, {"wall/shapes", "wall_a"},
                                {"wall_shapes", ""},  {"wall_shapes", "wall_bad"}};
    for (const auto &r : refused) {
        EXPECT_EQ(rqz_v22_get_shape_path(r[0], r[1], path, sizeof path), 0) << r[0] << " " << r[1];
        EXPECT_STREQ(path, "");
    }
}

TEST(RqzV22Shapes, StubsAnswerNone) {
    EXPECT_EQ(rqz_v22_shape_for_cell(0x20, 0, 1, 0).type, 0);
    // Title B's stub leaves the graphic at 0, whereas title A writes -1 for no graphic.
    EXPECT_EQ(rqz_v22_shape_for_view_square(8, 17).graphic_index, 0);
    EXPECT_EQ(rqz_v22_material_get(0), nullptr);
    EXPECT_EQ(rqz_v22_material_count(), 0);
    EXPECT_EQ(rqz_v22_inplace_draw_init(), 0);
    EXPECT_EQ(rqz_v22_inplace_draw_active(), 0);
    // Sixteen colours of three bytes each. The setter accepts them even though drawing is
    // inactive, and refuses only the null pointer.
    const uint8_t palette[48] = {};
    EXPECT_EQ(rqz_v22_inplace_draw_set_indexed_palette_rgb6(palette, 16), 1);
    EXPECT_EQ(rqz_v22_inplace_draw_set_indexed_palette_rgb6(nullptr, 16), 0);
    // Starts at 7 to prove that the call writes zero sizes when it returns no bitmap.
    int32_t w = 7, h = 7;
    EXPECT_EQ(rqz_v22_inplace_get_bitmap_by_id("floor_shapes", "x", &w, &h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}
