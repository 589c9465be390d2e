// The automap and the minimap over a small built dungeon: the minimap's
// cell size, placement, colours and blinking marker, and the exported BMP's
// layout, colours and safe writing.
#include "support/byte_builders.h"
#include "gameview/tk1/tk1_automap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// A dungeon of `count` maps, each w x h, every square of element
// `element` except those set afterwards.
struct Dungeon {
    Tk1DungeonHeader header{};
    std::vector<Tk1MapDescriptor> maps;
    std::vector<Tk1MapSquares> squares;
    std::vector<std::vector<uint8_t>> bytes;

    Dungeon(int count, int w, int h, int element) {
        maps.resize(count);
        squares.resize(count);
        bytes.resize(count);
        for (int i = 0; i < count; ++i) {
            maps[i].width = (uint8_t)w;
            maps[i].height = (uint8_t)h;
            bytes[i].assign((size_t)w * h, (uint8_t)(element << 5));
            squares[i].bytes = bytes[i].data();
            squares[i].size = w * h;
        }
        header.map_count = (uint8_t)count;
        header.maps = maps.data();
        header.map_squares = squares.data();
        header.header_loaded = 1;
        header.squares_loaded = 1;
    }
    void set(int level, int x, int y, int element) {
        bytes[level][(size_t)x * maps[level].height + y] = (uint8_t)(element << 5);
    }
};

M11QolViewFacts facts_for(const Dungeon &d, int level, int x, int y, const uint32_t *explored) {
    M11QolViewFacts f{};
    f.active = 1;
    f.kind = M11_GAME_KIND_ZORVA;
    f.dungeon = &d.header;
    f.party_level = level;
    f.party_x = x;
    f.party_y = y;
    f.explored = explored;
    return f;
}

class Minimap : public ::testing::Test {
protected:
    void SetUp() override {
        M11_QolRuntime_SetMinimapEnabled(1);
        M11_QolRuntime_SetMinimapLayout(256, 0);
        frame_.assign(320 * 200, 3);
    }
    uint8_t at(int x, int y) const { return frame_[(size_t)y * 320 + x]; }
    std::vector<uint8_t> frame_;
};

TEST_F(Minimap, CellSizeIsLimitedByTheFrameAndPlacedInTheCorner) {
    Dungeon d(1, 20, 10, 1);
    d.set(0, 5, 2, 3);  // stairs
    uint32_t explored[32] = {};
    explored[5] |= 1u << 2;
    explored[0] |= 1u << 0;
    M11QolViewFacts f = facts_for(d, 0, 1, 1, explored);
    tk1_v1_minimap_render_facts(&f, frame_.data(), 320, 200);
    // 256 limited to 133 (two thirds of 200); 133 / 20 = 6-pixel cells; top
    // right: x0 = 320 - 6 * 20 - 4 = 196, y0 = 2; the panel is 122 x 62.
    EXPECT_EQ(at(195, 2), 3);
    EXPECT_EQ(at(196, 2), 15);             // frame
    EXPECT_EQ(at(196 + 121, 2 + 61), 15);  // opposite corner of the frame
    EXPECT_EQ(at(196 + 122, 2), 3);
    EXPECT_EQ(at(197 + 6 * 5, 3 + 6 * 2), 14);  // the explored stairs
    EXPECT_EQ(at(197 + 6 * 5 + 5, 3 + 6 * 2 + 5), 14);
    EXPECT_EQ(at(197, 3), 8);                   // explored corridor
    EXPECT_EQ(at(197 + 6 * 3, 3 + 6 * 3), 0);   // unexplored
    EXPECT_EQ(at(197 + 6, 3 + 6), 15);          // the party at tick 0
    // The marker is off while bit 1 of the tick is set.
    f.tick = 2;
    tk1_v1_minimap_render_facts(&f, frame_.data(), 320, 200);
    EXPECT_EQ(at(197 + 6, 3 + 6), 0);
    f.tick = 5;
    tk1_v1_minimap_render_facts(&f, frame_.data(), 320, 200);
    EXPECT_EQ(at(197 + 6, 3 + 6), 15);
}

TEST_F(Minimap, CornersAndClipping) {
    Dungeon d(1, 32, 32, 1);
    M11QolViewFacts f = facts_for(d, 0, 0, 0, nullptr);
    struct Case {
        int corner, frame_x, frame_y;
    } cases[] = {{1, 2, 2}, {3, 2, 200 - 4 * 32 - 4}, {2, 320 - 4 * 32 - 4, 200 - 4 * 32 - 4}};
    for (const Case &c : cases) {
        frame_.assign(320 * 200, 3);
        M11_QolRuntime_SetMinimapLayout(256, c.corner);  // 133 / 32 = 4-pixel cells
        tk1_v1_minimap_render_facts(&f, frame_.data(), 320, 200);
        EXPECT_EQ(at(c.frame_x, c.frame_y), 15) << c.corner;
        EXPECT_EQ(at(c.frame_x + 4 * 32 + 1, c.frame_y + 4 * 32 + 1), 15) << c.corner;
    }
    // A frame too small for the panel: placed at 0 and clipped, nothing
    // written outside the buffer.
    std::vector<uint8_t> tiny(30 * 20 + 16, 9);
    M11_QolRuntime_SetMinimapLayout(64, 0);
    tk1_v1_minimap_render_facts(&f, tiny.data(), 30, 20);
    EXPECT_EQ(tiny[0], 9);            // y0 stays 2
    EXPECT_EQ(tiny[2 * 30], 15);  // x0 = 30 - 32 - 4 < 0 becomes 0
    for (size_t i = 30 * 20; i < tiny.size(); ++i) EXPECT_EQ(tiny[i], 9);
}

TEST_F(Minimap, DrawsNothingWhereItDoesNotBelong) {
    Dungeon d(2, 16, 16, 1);
    uint32_t explored[32];
    std::memset(explored, 0xFF, sizeof explored);  // bits beyond the level too
    struct Case {
        const char *label;
        int kind, active, level, enabled;
    } cases[] = {
        {"title A's own kinds", M11_GAME_KIND_TK1_DUNGEON_FILE, 1, 0, 1},
        {"inactive view", M11_GAME_KIND_ZORVA, 0, 0, 1},
        {"level past the map count", M11_GAME_KIND_ZORVA, 1, 2, 1},
        {"minimap off", M11_GAME_KIND_TK2, 1, 0, 0},
    };
    for (const Case &c : cases) {
        frame_.assign(320 * 200, 3);
        M11QolViewFacts f = facts_for(d, c.level, 0, 0, explored);
        f.kind = c.kind;
        f.active = c.active;
        M11_QolRuntime_SetMinimapEnabled(c.enabled);
        tk1_v1_minimap_render_facts(&f, frame_.data(), 320, 200);
        EXPECT_EQ(std::vector<uint8_t>(320 * 200, 3), frame_) << c.label;
    }
    // The stand-in game view carries no dungeon yet: nothing is drawn.
    M11_QolRuntime_SetMinimapEnabled(1);
    M11GameView view{};
    view.started = 1;
    view.kind = M11_GAME_KIND_ZORVA;
    TK1_V1_Minimap_RenderPc34Compat(&view, frame_.data(), 320, 200);
    EXPECT_EQ(std::vector<uint8_t>(320 * 200, 3), frame_);
}

std::string read(const std::string &path) {
    std::string s;
    EXPECT_TRUE(gktest::read_file(path, &s)) << path;
    return s;
}

// R, G, B of picture pixel (px, py), py from the top.
std::vector<int> pixel(const std::string &bmp, int px, int py) {
    const int w = (int)gktest::get_le32(bmp, 18), h = (int)gktest::get_le32(bmp, 22);
    const size_t at = 54 + (size_t)(h - 1 - py) * w * 3 + (size_t)px * 3;
    return {(uint8_t)bmp[at + 2], (uint8_t)bmp[at + 1], (uint8_t)bmp[at]};
}

TEST(AutoMap, ExportOfAFullSizeLevel) {
    M11_QolRuntime_SetAutoMapEnabled(1);
    Dungeon d(3, 32, 32, 1);
    d.set(0, 2, 3, 4);  // a door
    uint32_t explored[32] = {};
    explored[2] |= 1u << 3;
    M11QolViewFacts f = facts_for(d, 0, 10, 11, explored);
    gktest::TempDir dir;
    const std::string path = dir.path() + "/a/b/level.bmp";  // folders are made
    ASSERT_EQ(tk1_v1_automap_export_facts(&f, 0, path.c_str()), 1);
    const std::string bmp = read(path);
    ASSERT_EQ(bmp.size(), 209142u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(gktest::get_le32(bmp, 2), 209142u);
    EXPECT_EQ(gktest::get_le32(bmp, 10), 54u);
    EXPECT_EQ(gktest::get_le32(bmp, 14), 40u);
    EXPECT_EQ(gktest::get_le32(bmp, 18), 264u);
    EXPECT_EQ(gktest::get_le32(bmp, 22), 264u);
    EXPECT_EQ((uint8_t)bmp[26] | (uint8_t)bmp[27] << 8, 1);
    EXPECT_EQ((uint8_t)bmp[28] | (uint8_t)bmp[29] << 8, 24);
    EXPECT_EQ(gktest::get_le32(bmp, 30), 0u);
    EXPECT_EQ(gktest::get_le32(bmp, 38), 2835u);
    EXPECT_EQ(gktest::get_le32(bmp, 42), 2835u);

    EXPECT_EQ(pixel(bmp, 0, 0), (std::vector<int>{0, 0, 0}));         // margin
    EXPECT_EQ(pixel(bmp, 263, 263), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(bmp, 4, 4), (std::vector<int>{10, 10, 18}));      // unvisited
    EXPECT_EQ(pixel(bmp, 4 + 16, 4 + 24), (std::vector<int>{160, 80, 20}));  // explored door
    EXPECT_EQ(pixel(bmp, 4 + 23, 4 + 31), (std::vector<int>{160, 80, 20}));
    EXPECT_EQ(pixel(bmp, 4 + 80, 4 + 88), (std::vector<int>{255, 40, 40}));  // the party
    EXPECT_EQ(pixel(bmp, 4 + 8 * 31 + 7, 4 + 8 * 31 + 7), (std::vector<int>{10, 10, 18}));
}

TEST(AutoMap, RecordedVisitsShowOnOtherLevels) {
    M11_QolRuntime_SetAutoMapEnabled(1);
    Dungeon d(3, 8, 6, 1);
    d.set(1, 3, 4, 5);
    M11QolViewFacts walker = facts_for(d, 1, 3, 4, nullptr);
    tk1_v1_automap_record_visit_facts(&walker);
    walker.party_x = 5;
    walker.party_y = 1;
    tk1_v1_automap_record_visit_facts(&walker);
    // Outside 0-31 nothing is recorded (and nothing is written out of bounds).
    walker.party_x = 32;
    tk1_v1_automap_record_visit_facts(&walker);
    walker.party_level = 40;
    walker.party_x = 0;
    tk1_v1_automap_record_visit_facts(&walker);
    // With the automap off a visit is not recorded.
    M11_QolRuntime_SetAutoMapEnabled(0);
    walker.party_level = 1;
    walker.party_x = 0;
    walker.party_y = 0;
    tk1_v1_automap_record_visit_facts(&walker);
    M11_QolRuntime_SetAutoMapEnabled(1);

    // Export level 1 while the party stands on level 2.
    M11QolViewFacts f = facts_for(d, 2, 0, 0, nullptr);
    gktest::TempDir dir;
    const std::string path = dir.file("l1.bmp");
    ASSERT_EQ(tk1_v1_automap_export_facts(&f, 1, path.c_str()), 1);
    const std::string bmp = read(path);
    ASSERT_EQ(gktest::get_le32(bmp, 18), 72u);
    ASSERT_EQ(gktest::get_le32(bmp, 22), 56u);
    EXPECT_EQ(pixel(bmp, 4 + 24, 4 + 32), (std::vector<int>{200, 60, 200}));   // teleporter
    EXPECT_EQ(pixel(bmp, 4 + 40, 4 + 8), (std::vector<int>{180, 180, 180}));   // corridor
    EXPECT_EQ(pixel(bmp, 4, 4), (std::vector<int>{10, 10, 18}));               // (0, 0) off
    // No party square on a level the party is not on.
    EXPECT_EQ(pixel(bmp, 4 + 1, 4 + 1), (std::vector<int>{10, 10, 18}));

    // Visited squares of a dungeon without square data are dark grey.
    d.header.squares_loaded = 0;
    ASSERT_EQ(tk1_v1_automap_export_facts(&f, 1, path.c_str()), 1);
    EXPECT_EQ(pixel(read(path), 4 + 24, 4 + 32), (std::vector<int>{30, 30, 30}));
}

TEST(AutoMap, ExportRefusalsLeaveNothingBehind) {
    Dungeon d(1, 4, 4, 1);
    M11QolViewFacts f = facts_for(d, 0, 0, 0, nullptr);
    gktest::TempDir dir;
    const std::string path = dir.file("map.bmp");
    EXPECT_EQ(tk1_v1_automap_export_facts(&f, 1, path.c_str()), 0);  // no such level
    EXPECT_EQ(tk1_v1_automap_export_facts(&f, -1, path.c_str()), 0);
    EXPECT_EQ(tk1_v1_automap_export_facts(&f, 0, std::string(1024, 'a').c_str()), 0);
    EXPECT_EQ(tk1_v1_automap_export_facts(&f, 0, ""), 0);
    M11QolViewFacts idle = f;
    idle.active = 0;
    EXPECT_EQ(tk1_v1_automap_export_facts(&idle, 0, path.c_str()), 0);
    EXPECT_FALSE(gktest::file_exists(path));

    // A folder in the way of the file: refused, and the folder is untouched.
    ASSERT_TRUE(gktest::write_file(dir.file("old.bmp"), "keep"));
    ASSERT_TRUE(gktest::write_file(dir.file("blocker"), "x"));
    EXPECT_EQ(tk1_v1_automap_export_facts(&f, 0, dir.file("blocker/map.bmp").c_str()), 0);
    std::string old;
    ASSERT_TRUE(gktest::read_file(dir.file("old.bmp"), &old));
    EXPECT_EQ(old, "keep");
    // A successful export replaces an existing picture whole.
    ASSERT_EQ(tk1_v1_automap_export_facts(&f, 0, dir.file("old.bmp").c_str()), 1);
    ASSERT_TRUE(gktest::read_file(dir.file("old.bmp"), &old));
    EXPECT_EQ(old.size(), 54u + 40u * 3u * 40u);
}

TEST(AutoMap, CurrentLevelGoesToTheMapsFolder) {
    Dungeon d(4, 4, 4, 1);
    M11QolViewFacts f = facts_for(d, 3, 1, 1, nullptr);
    ASSERT_EQ(tk1_v1_automap_export_current_level_facts(&f), 1);
    EXPECT_TRUE(gktest::file_exists(gktest::home_dir() + "/.glimmerak/maps/tk1-level-03.bmp"));
    f.active = 0;
    EXPECT_EQ(tk1_v1_automap_export_current_level_facts(&f), 0);
    // The stand-in view has no dungeon: nothing to export.
    M11GameView view{};
    view.started = 1;
    EXPECT_EQ(TK1_V1_AutoMap_ExportCurrentLevelPc34Compat(&view), 0);
}

}  // namespace
