// Title B's wall inscriptions as the running game shows them: the text of
// each wall side the view looks at (line count and unreadable shift) and
// the text on the wall ahead, on a small dungeon of walls with texts on
// either side and on the synthetic Atari ST edition's champion mirrors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/dungeon_builder.h"
#include "support/rqz_atari_edition.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_inscription_receipts.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace {

struct Pose {
    int x, y, facing;
};

class RqzWallTexts : public ::testing::Test {
protected:
    // Corridor row y = 1 and y = 3, cut by walls at x = 2. The wall (2, 1)
    // carries, on its west side (cell 3), a hidden text, then "FIRST", then
    // "SECOND\nLINE"; nothing on its east side. The wall (2, 3) carries an
    // empty text on its west side before "AFTER".
    void SetUp() override {
        gktest::DungeonBuilder b;
        const int m = b.add_map(5, 5);
        for (int x : {1, 3})
            for (int y : {1, 3}) b.set_square(m, x, y, 1);
        b.set_party(1, 1, 1);
        b.place(b.add_text("HID", false), m, 2, 1, 3);
        first = b.place(b.add_text("FIRST"), m, 2, 1, 3);
        second = b.place(b.add_text("SECOND\nLINE"), m, 2, 1, 3);
        b.place(b.add_text(""), m, 2, 3, 3);
        after = b.place(b.add_text("AFTER"), m, 2, 3, 3);
        const std::vector<uint8_t> body = b.body();
        rqz_v1_runtime_init(rt, "");
        auto *d = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
        ASSERT_NE(d, nullptr);
        rt->own_dungeon = d;
        ASSERT_EQ(0, rqz_v1_dungeon_load(d, body.data(), body.size()));
        rqz_v1_dungeon_set_current(d);
    }
    void TearDown() override { rqz_v1_runtime_cleanup(rt); }
    void stand(const Pose &p) {
        rt->party_map = 0;
        rt->party_x = (uint32_t)p.x;
        rt->party_y = (uint32_t)p.y;
        rt->party_direction = (uint32_t)p.facing;
    }

    std::unique_ptr<RqzV1Runtime> holder_{new RqzV1Runtime()};
    RqzV1Runtime *rt = holder_.get();
    uint16_t first = 0, second = 0, after = 0;
};

TEST_F(RqzWallTexts, TheWallAheadShowsTheLastVisibleTextOnTheSideFacingTheParty) {
    const struct {
        const char *name;
        Pose pose;
        int found;
        int x, y;
        const char *text;
    } cases[] = {
        {"from the front", {1, 1, 1}, 1, 2, 1, "SECOND\nLINE"},
        {"from behind", {3, 1, 3}, 0, 2, 1, ""},
        {"an empty text is passed over", {1, 3, 1}, 1, 2, 3, "AFTER"},
        {"a corridor ahead", {1, 1, 2}, 0, 1, 2, ""},
        {"ahead lies off the map", {1, 1, 0}, 0, 1, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stand(c.pose);
        RqzV1VisibleFrontInscription r{};
        EXPECT_EQ(rqz_v1_visible_front_inscription_receipt(rt, &r), c.found);
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.kind, 1);
        EXPECT_EQ(r.map_x, c.x);
        EXPECT_EQ(r.map_y, c.y);
        EXPECT_STREQ(r.text, c.text);
        if (c.found) EXPECT_EQ(r.text_thing, std::string(c.text) == "AFTER" ? after : second);
        else EXPECT_EQ(r.text_thing, 0xFFFF);
    }
}

TEST_F(RqzWallTexts, EachWallSideShowsItsFirstVisibleTextWithTheUnreadableShift) {
    // The party faces east: view squares 4-6, 9-11 and 14 look at the west
    // side of a wall, the others at its north or south side.
    const struct {
        const char *name;
        int x, y, view_square, facing;
        int found, lines, shift;
    } cases[] = {
        {"straight ahead, near", 2, 1, 4, 1, 1, 1, 7},
        {"straight ahead, two squares off", 2, 1, 9, 1, 1, 1, 10},
        {"a side face", 2, 1, 0, 1, 0, 0, 0},
        {"from behind", 2, 1, 4, 3, 0, 0, 0},
        {"an empty text hides the side", 2, 3, 4, 1, 0, 0, 0},
        {"not a wall", 1, 1, 4, 1, 0, 0, 0},
        {"off the map", -1, 1, 4, 1, 0, 0, 0},
        {"no such view square", 2, 1, 15, 1, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stand({1, 1, c.facing});
        RqzV1WallAspectInscription r{};
        EXPECT_EQ(rqz_v1_wall_aspect_inscription_receipt(rt, c.x, c.y, c.view_square, &r), c.found);
        EXPECT_EQ(r.found, c.found);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.shift, c.shift);
        EXPECT_EQ(r.shifted, c.found);
        EXPECT_EQ(r.text_thing, c.found ? (int32_t)first : -1);
        int32_t lines = 0;
        EXPECT_EQ(rqz_v1_wall_aspect_inscription_ordinal_callback(rt, c.x, c.y, c.view_square, &lines),
                  c.found ? 1 : -1);
        EXPECT_EQ(lines, c.lines);
    }
    // The view's own square never carries one, though the receipt reads it.
    int32_t lines = 0;
    RqzV1WallAspectInscription own{};
    EXPECT_EQ(rqz_v1_wall_aspect_inscription_receipt(rt, 2, 1, 14, &own), 1);
    EXPECT_EQ(own.shift, 11);
    EXPECT_EQ(rqz_v1_wall_aspect_inscription_ordinal_callback(rt, 2, 1, 14, &lines), -1);
    RqzV1WallAspectInscription r{};
    EXPECT_EQ(rqz_v1_wall_aspect_inscription_receipt(nullptr, 2, 1, 4, &r), 0);
    EXPECT_EQ(rqz_v1_wall_aspect_inscription_ordinal_callback(nullptr, 2, 1, 4, &lines), -1);
    RqzV1VisibleFrontInscription f{};
    EXPECT_EQ(rqz_v1_visible_front_inscription_receipt(nullptr, &f), 0);
}

// The synthetic edition's first champion mirror hangs on the east face of
// the hall's west wall, (0, 1).
TEST(RqzWallTextsOnTheEdition, AMirrorIsReadFromTheHallOnly) {
    gktest::TempDir dir;
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(gktest::write_rqz_atari_edition(dir.path(), &error)) << error;
    ASSERT_TRUE(catalogue.install(gktest::rqz_atari_catalogue_text(), &error)) << error;
    std::unique_ptr<RqzV1Runtime> holder(new RqzV1Runtime());
    RqzV1Runtime *rt = holder.get();
    rqz_v1_runtime_init(rt, dir.path().c_str());
    ASSERT_EQ(0, rqz_v1_runtime_boot(rt, dir.path().c_str(), nullptr));
    const gktest::RqzSyntheticDungeon synth = gktest::rqz_synthetic_dungeon();

    rt->party_map = 0;
    rt->party_x = 1;
    rt->party_y = 1;
    rt->party_direction = 3;
    RqzV1VisibleFrontInscription front{};
    ASSERT_EQ(rqz_v1_visible_front_inscription_receipt(rt, &front), 1);
    EXPECT_EQ(front.text_thing, synth.mirrors[0]);
    EXPECT_EQ(std::string(front.text).rfind("HALDOR\nSTONE\nWARDEN\n", 0), 0u);
    // Seven lines are reported as four, and four lines are not shifted.
    RqzV1WallAspectInscription side{};
    ASSERT_EQ(rqz_v1_wall_aspect_inscription_receipt(rt, 0, 1, 4, &side), 1);
    EXPECT_EQ(side.wall_side, 1);
    EXPECT_EQ(side.lines, 4);
    EXPECT_EQ(side.shifted, 0);

    // Facing any other way, the wall's other faces carry nothing.
    for (int facing : {0, 1, 2}) {
        SCOPED_TRACE(facing);
        rt->party_direction = (uint32_t)facing;
        EXPECT_EQ(rqz_v1_wall_aspect_inscription_receipt(rt, 0, 1, 4, &side), 0);
    }
    rt->party_direction = 0;  // north: the wall (1, 0) has no text
    EXPECT_EQ(rqz_v1_visible_front_inscription_receipt(rt, &front), 0);
    rqz_v1_runtime_cleanup(rt);
}

}  // namespace
