// Wall ornaments in title C's running frame, over a committed new game of
// the synthetic FM Towns edition drawing from a whole frame's graphics of
// our own with ornament pictures and rects: the decoration a wall side
// shows, the plan that places it (or why there is none), and the frame.
#include "tk2/runtime/tk2_v1_runtime_ornament_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/golden.h"
#include "support/tk2_committed_game.h"
#include "support/tk2_frame_graphics.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_scene_graphics.h"
#include "support/tk2_shop_game.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"
#include "tk2/rules/tk2_v1_wall_decoration.h"

namespace {

// Map 1's pillar at (4, 4) is the wall: seen from (4, 5) facing north it
// is one square ahead (view square 6, position 3), from (3, 5) it is the
// right side one square ahead (square 8, position 5), from (5, 5) the left
// (square 7, position 4) and from (4, 7) three ahead (square 0, position 11).
constexpr int kMap = 1, kPillarX = 4, kPillarY = 4, kOrnament = 3;

// Frame 12 (no placement word) of each position's rect.
std::vector<gktest::Tk2RectRow> ornament_rects() {
    // Rect numbers go up by 25 per position, with the frame added: straight ahead, position 3, is
    // 3100 + 75 + 12 = 3187, and three ahead, position 11, is 3387.
    return {{3100 + 25 * 3 + 12, 1, 698, 100, 50},
            {3100 + 25 * 11 + 12, 1, 698, 108, 60},
            {4500 + 12, 1, 698, 150, 52},
            {4525 + 12, 1, 698, 160, 52}};
}

struct Ornaments {
    // The second number is the picture field: 1 is the face seen straight on, 0 the side picture,
    // 2 a separate right side and 15 an inset. Two more numbers, where given, set the picture's
    // size.
    std::vector<gktest::Tk2SceneGraphics::OrnamentPicture> pictures = {{kOrnament, 0}, {kOrnament, 1}};
};

struct Game {
    gktest::Tk2CommittedGame g;
    bool ok = false;
    // The pictures are fixed here, so a test that needs other ones has to build another game.
    explicit Game(const Ornaments &o = {}) {
        gktest::Tk2SceneGraphics s;
        s.view_x = 0;
        s.view_y = 0;
        // Walls shaped as the frame graphics' rects place them.
        s.view_walls = true;
        s.wall_subs = gktest::Tk2SceneGraphics::standing_walls();
        // The flipped walls are added to the standing ones, so both sets of pictures are written.
        for (int sub : gktest::Tk2SceneGraphics::flipped_walls()) s.wall_subs.push_back(sub);
        s.ornaments = o.pictures;
        gktest::Tk2GraphicsWriter w(5, false);
        s.write_parts(w, {0, 1, 2, 3});
        // The steps stop at the first failure, and ok is true only if the new game, the frame
        // graphics and the switch to drawing from them all worked.
        ok = g.ok && gktest::tk2_add_frame_graphics(w, 5, ornament_rects()) && g.draw_from(w.bytes()) == 1;
    }
    // Moves the party in the profile's position and in the runtime alike, then refreshes the scene
    // from them. Tests call this before decorate(), which sets the runtime's ornament table by
    // hand, so that no refresh comes between that and the frame.
    bool place(int x, int y, int facing) {
        g.position.map = kMap;
        g.position.x = x;
        g.position.y = y;
        g.position.facing = facing;
        g_tk2_runtime.current_map = kMap;
        g_tk2_runtime.facing = facing;
        g_tk2_runtime.outdoor = 0;
        tk2_runtime_refresh_map_transition_context(&g_tk2_runtime);
        return g_tk2_runtime.scene.ready == 1;
    }
    int frame(std::vector<uint8_t> &fb) {
        // The fill gives pixels that the frame leaves alone a fixed value. Success is 0 here,
        // while the boot render call used by the golden tests returns 1.
        fb.assign(320 * 200, 0xEE);
        return tk2_v1_runtime_render_frame(g.position.facing & 3, g.position.x, g.position.y, fb.data(), 320, 320,
                                           200);
    }
    void set_word(uint16_t link, int i, uint16_t value) {
        // Word i lies at byte 2 * i. A failed ASSERT leaves only this function, and the caller
        // carries on.
        uint8_t *p = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, link);
        ASSERT_NE(p, nullptr);
        tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, p + 2 * i, value);
    }
    // An actuator of the game's own, made a decoration actuator of `type`
    // and value, flags (slot 1 of the map's table in bits 12 and up), as
    // the pillar's only record on `cell`.
    uint16_t decorate(int cell, int type, int value, uint16_t flags = 1 << 12) {
        // Takes the first actuator, type 3, that the pools hold. Its link cannot be 0, as the type
        // bits alone give 0x0C00, so 0 can stand for not found. Every call finds the same record,
        // so a later call replaces the earlier decoration.
        uint16_t link = 0;
        for (int i = 0; i < 1024 && !link; ++i)
            if (tk2_v1_record_pool_address(&g_tk2_runtime.pools, 3 << 10 | i)) link = (uint16_t)(3 << 10 | i);
        // The cell goes in the top two bits: cell 2 turns 0x0C00 into 0x8C00.
        link = (uint16_t)(link | cell << 14);
        // Ends the chain here, so nothing behind this record can answer for the wall.
        set_word(link, 0, 0xFFFE);
        // The type fills the low seven bits and the value lies above it: type 65 with value 3
        // gives 65 + 384 = 449.
        set_word(link, 1, (uint16_t)(type | value << 7));
        set_word(link, 2, flags);
        tk2_v1_dungeon_set_first_thing(g.dungeon(), kMap, kPillarX, kPillarY, link);
        // Slot numbers in the flags count from 1, so slot 1 is entry 0 of this table. The count is
        // raised if needed so that the entry lies within it.
        g_tk2_runtime.ornaments.wall[0] = kOrnament;
        if (g_tk2_runtime.ornaments.wall_count < 1) g_tk2_runtime.ornaments.wall_count = 1;
        return link;
    }
};

// Describes the last frame rendered, so it is to be read after frame() and before the next one.
Tk2OrnamentPlanStatus status() {
    Tk2OrnamentPlanStatus s{};
    tk2_v1_runtime_last_ornament_status(&s);
    return s;
}

TEST(Tk2WallDecoration, TheSideSeenAndItsFrame) {
    Game game;
    ASSERT_TRUE(game.ok);
    const Tk2Dungeon *d = game.g.dungeon();
    // Slot 1 gives the ornament, slot 2 the entry 255, which counts as none, and slot 3 lies past
    // the end.
    const uint8_t table[2] = {kOrnament, 255};
    struct Case {
        const char *name;
        int cell, type, value;
        uint16_t flags;
        int side;
        const uint8_t *table;
        // The frame is reported counting from 1, so value 3 of type 65 comes back as 4, and -1
        // means that nothing was found.
        int found, decoration, frame_plus_one;
    } cases[] = {
        {"a static actuator on the side seen", 2, 0, 0, 1 << 12, 2, table, 1, kOrnament, 1},
        {"type 65 takes its value as the frame", 2, 65, 3, 1 << 12, 2, table, 1, kOrnament, 4},
        {"type 24 with bits 2 and 0 apart", 2, 24, 0, 1 << 12 | 4, 2, table, 1, kOrnament, 2},
        {"type 70 takes bit 0", 2, 70, 0, 1 << 12 | 1, 2, table, 1, kOrnament, 2},
        {"another side", 2, 0, 0, 1 << 12, 1, table, 0, -1, -1},
        {"a slot past the table", 2, 0, 0, 3 << 12, 2, table, 0, -1, -1},
        {"a table entry of 255", 2, 0, 0, 2 << 12, 2, table, 0, -1, -1},
        {"no table for a decoration actuator fails", 2, 0, 0, 1 << 12, 2, nullptr, 0, -1, -1},
        {"no slot", 2, 0, 0, 0x0004, 2, nullptr, 0, -1, -1},
    };
    for (const Case &c : cases) {
        // Rewrites all three words of the same record, so nothing of the case before is left.
        const uint16_t link = game.decorate(c.cell, c.type, c.value, c.flags);
        uint16_t summary[8] = {};
        // Both start at 0, so the -1 expected on a miss shows that the call writes its outputs
        // then too.
        int decoration = 0, frame = 0;
        Tk2WallDecorationResult r{};
        EXPECT_EQ(tk2_v1_wmproject_query_0cee_1a46_ext_impl(d, &g_tk2_runtime.pools, link, 0, c.side, 0, c.table, 2,
                                                            nullptr, summary, &decoration, &frame, &r),
                  c.found)
            << c.name;
        EXPECT_EQ(decoration, c.decoration) << c.name;
        EXPECT_EQ(frame, c.frame_plus_one) << c.name;
        // The summary word for a side is at side + 3 and holds the frame from 0 above bit 10:
        // frame 3 of ornament 3 is 3072 + 3 = 3075.
        if (c.found) EXPECT_EQ(summary[c.side + 3], (uint16_t)((c.frame_plus_one - 1) << 10 | c.decoration)) << c.name;
    }
    // The failure of a missing table is told apart from finding nothing.
    const uint16_t link = game.decorate(2, 0, 0);
    // The outputs other than the result may be null, as this call and the next one show.
    Tk2WallDecorationResult r{};
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_1a46_ext_impl(d, &g_tk2_runtime.pools, link, 0, 2, 0, nullptr, 0, nullptr,
                                                        nullptr, nullptr, nullptr, &r),
              0);
    EXPECT_EQ(r.failed, 1);
    // Without a dungeon nothing is found.
    EXPECT_EQ(tk2_v1_wmproject_query_0cee_1a46_ext_impl(nullptr, nullptr, link, 0, 2, 0, table, 2, nullptr, nullptr,
                                                        nullptr, nullptr, &r),
              0);
    EXPECT_EQ(r.failed, 0);
}

// Decoration texts: a kind-14 mark settles its cell, so a decoration after
// it on the same cell is passed over; a static text kind answers its own
// decoration number.
TEST(Tk2WallDecoration, TextsOnTheSideSeen) {
    Game game;
    ASSERT_TRUE(game.ok);
    const Tk2Dungeon *d = game.g.dungeon();
    uint16_t text = 0;
    // Type 2 links start at 0x0800, so 0 again means that no text was found.
    for (int i = 0; i < 1024 && !text; ++i)
        if (tk2_v1_record_pool_address(&g_tk2_runtime.pools, 2 << 10 | i)) text = (uint16_t)(2 << 10 | i);
    ASSERT_NE(text, 0);
    const uint8_t table[1] = {kOrnament};
    // The kind starts at bit 11 and the decoration number at bit 3, with bit 1 set in every case:
    // kind 0 with decoration 9 is 72 + 2 = 74.
    auto text_word = [](int kind, int decoration) { return (uint16_t)(kind << 11 | decoration << 3 | 1 << 1); };
    struct Case {
        const char *name;
        uint16_t word;
        int actuator_cell;  // the decoration actuator after the text; -1 none
        int found, decoration;
    } cases[] = {
        {"a static text", text_word(0, 9), -1, 1, 9},
        {"a text of a kind never shown", text_word(9, 9), -1, 0, -1},
        {"a mark settles the cell", text_word(14, 0), 2, 0, -1},
        {"without the mark the decoration behind is seen", text_word(9, 9), 2, 1, kOrnament},
    };
    for (const Case &c : cases) {
        // The text is put on cell 2, the side asked for and the cell the actuators here use, so
        // the two compete for one face.
        const uint16_t at = (uint16_t)(text | 2 << 14);
        game.set_word(at, 1, c.word);
        uint16_t next = 0xFFFE;
        if (c.actuator_cell >= 0) next = game.decorate(c.actuator_cell, 0, 0);
        // The text is linked in front of the actuator after decorate() has ended the actuator's
        // own chain. The query starts at the text, so it does not matter that decorate() made the
        // actuator the square's first record.
        game.set_word(at, 0, next);
        int decoration = 0, frame = 0;
        Tk2WallDecorationResult r{};
        EXPECT_EQ(tk2_v1_wmproject_query_0cee_1a46_ext_impl(d, &g_tk2_runtime.pools, at, 0, 2, 0, table, 1, nullptr,
                                                            nullptr, &decoration, &frame, &r),
                  c.found)
            << c.name;
        // The static text answers 9 although the table's one entry is 3: its number does not go
        // through the table.
        EXPECT_EQ(decoration, c.decoration) << c.name;
    }
}

TEST(Tk2RuntimeOrnamentPlan, StretchAndScaledSize) {
    struct Case {
        int square, horizontal, stretch;
    } cases[] = {{0, 1, 28}, {3, 1, 43}, {6, 0, 64}, {9, 1, 96}, {4, 1, 114}, {4, 0, 43},
                 {1, 1, 76}, {2, 0, 28}, {12, 1, 0}, {-1, 0, 0}};
    // The horizontal flag can change the factor for one square, as square 4 gives 114 with it and
    // 43 without; squares -1 and 12 are out of range and give 0.
    for (const Case &c : cases)
        EXPECT_EQ(tk2_runtime_ornament_stretch(c.square, c.horizontal), c.stretch) << c.square;
    // 64 is full size, so 16 at 28 is 16 * 28 / 64 = 7. The result is rounded: 28 / 64 is 0.44 and
    // becomes 0, while 43 / 64 is 0.67 and becomes 1.
    EXPECT_EQ(tk2_runtime_ornament_scaled_size(16, 64), 16);
    EXPECT_EQ(tk2_runtime_ornament_scaled_size(16, 28), 7);
    EXPECT_EQ(tk2_runtime_ornament_scaled_size(1, 28), 0) << "below one pixel";
    EXPECT_EQ(tk2_runtime_ornament_scaled_size(1, 43), 1);
}

TEST(Tk2RuntimeOrnamentPlan, WhatTheFramePlans) {
    struct Case {
        const char *name;
        Ornaments pictures;
        int x, y, cell;  // the party facing north; the decorated face of the pillar
        bool decorate;
        // Code 0 means the ornament was planned. The square is compared only for other codes,
        // `field` is the picture drawn, and a flip of -1 leaves the mirroring unchecked.
        int code, square, count, field, flip;
        bool see_through = false;  // a see-through-walls spell pending
        int inset = 0;             // the entry's inset
    };
    Ornaments with_inset;
    with_inset.pictures = {{kOrnament, 0}, {kOrnament, 1}, {kOrnament, 15, 8, 6}};
    // One pixel wide at square 0, where the horizontal stretch is 28, rounds to 0. The case
    // expects the whole ornament to be dropped, not just its inset.
    Ornaments tiny_inset;
    tiny_inset.pictures = {{kOrnament, 1}, {kOrnament, 15, 1, 6}};
    // With neither field 1 nor field 2 present, the right side has to fall back on the mirrored
    // side picture.
    Ornaments only_left;
    only_left.pictures = {{kOrnament, 0}};
    Ornaments with_right;
    with_right.pictures = {{kOrnament, 0}, {kOrnament, 1}, {kOrnament, 2}};
    Ornaments one_pixel;
    one_pixel.pictures = {{kOrnament, 1, 1, 12}};
    Ornaments none;
    none.pictures = {};
    const Case cases[] = {
        {"no ornament in view", {}, 4, 5, 2, false, 9, 255, 0, 0, 0},
        {"straight ahead", {}, 4, 5, 2, true, 0, 255, 1, 1, -1},
        {"the left side draws set - 1", {}, 5, 5, 1, true, 0, 255, 1, 0, 0},
        {"the right side with its own picture", with_right, 3, 5, 3, true, 0, 255, 1, 2, 0},
        {"the right side without set + 1 draws set - 1 mirrored", only_left, 3, 5, 3, true, 0, 255, 1, 0, 1},
        {"a picture below one pixel far away", one_pixel, 4, 7, 2, true, 4, 0, 0, 0, 0},
        {"a picture the graphics do not hold", none, 4, 5, 2, true, 11, 6, 0, 0, 0},
        {"a see-through spell hides the wall ahead's", {}, 4, 5, 2, true, 9, 255, 0, 0, 0, true},
        {"but not a side wall's", {}, 5, 5, 1, true, 0, 255, 1, 0, 0, true},
        {"an inset over the ornament", with_inset, 4, 5, 2, true, 0, 255, 1, 1, -1, false, 1},
        {"an inset below one pixel far away", tiny_inset, 4, 7, 2, true, 7, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Game game(c.pictures);
        ASSERT_TRUE(game.ok) << c.name;
        ASSERT_TRUE(game.place(c.x, c.y, 0)) << c.name;
        if (c.decorate) game.decorate(c.cell, 0, 0);
        if (c.see_through) {
            // The map is in the top byte of due_map and the time below it. While this timer is
            // queued the wall ahead shows no ornament, but side walls keep theirs.
            Tk2Timer spell{};
            spell.due_map = (uint32_t)kMap << 24 | 500;
            spell.type = 73;
            ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &spell, 0), 0) << c.name;
        }
        std::vector<uint8_t> fb;
        // The frame succeeds even when the ornament cannot be planned; the reason is found only in
        // the status.
        ASSERT_EQ(game.frame(fb), 0) << c.name;
        const Tk2OrnamentPlanStatus s = status();
        EXPECT_EQ(s.code, c.code) << c.name;
        if (c.code) EXPECT_EQ(s.square, c.square) << c.name;
        Tk2WallOrnamentPlan plan{};
        // The call returns 1 only when the plan has an entry, so the cases without one expect 0
        // and stop before entries[0] is read.
        EXPECT_EQ(tk2_v1_runtime_last_wall_ornament_plan(&plan), c.count > 0 ? 1 : 0) << c.name;
        ASSERT_EQ((int)plan.count, c.count) << c.name;
        if (!c.count) continue;
        const Tk2WallOrnamentEntry &e = plan.entries[0];
        EXPECT_EQ(e.image, c.field) << c.name;
        // The graphic number is the same whichever picture field is drawn; `image` tells them
        // apart.
        EXPECT_EQ(e.graphic, -(0x1300000 + kOrnament)) << c.name;
        if (c.flip >= 0) EXPECT_EQ(e.flip, c.flip) << c.name;
        EXPECT_GT(e.dst[2], 0) << c.name;
        EXPECT_GT(e.src[2], 0) << c.name;
        EXPECT_EQ(e.second_present, c.inset) << c.name;
        if (c.inset) {
            EXPECT_EQ(e.second_image, 15) << c.name;
            // The inset must be mirrored together with the ornament beneath it.
            EXPECT_EQ(e.second_flip, e.flip) << c.name;
            EXPECT_GT(e.second_dst[2], 0) << c.name;
        }
    }
}

TEST(Tk2RuntimeOrnamentPlanGolden, AnOrnamentAheadAndOneAtTheSide) {
    Game game({{{kOrnament, 0}, {kOrnament, 1}}});
    ASSERT_TRUE(game.ok);
    std::vector<uint8_t> sheet;
    // Ahead, then at the left.
    const int poses[2][3] = {{4, 5, 2}, {5, 5, 1}};
    for (const auto &pose : poses) {
        ASSERT_TRUE(game.place(pose[0], pose[1], 0));
        // This moves the same record to the face now in view, so the second pose does not keep the
        // first one's decoration.
        game.decorate(pose[2], 0, 0);
        std::vector<uint8_t> fb(320 * 200, 0xEE);
        Tk2RuntimeFrameReceipt r{};
        ASSERT_EQ(tk2_v1_boot_runtime_render_frame(game.g.profile(), fb.data(), 320, 320, 200, nullptr, nullptr, &r), 1);
        EXPECT_EQ(r.frame_complete, 1);
        EXPECT_EQ(r.accepted, 1);
        EXPECT_EQ(r.no_core_fallbacks, 1);
        // Checked before the picture, so that a frame without its ornament is reported by its
        // status as well.
        EXPECT_EQ(status().code, 0);
        // The two frames of 200 rows are stacked into one picture of 400 rows.
        sheet.insert(sheet.end(), fb.begin(), fb.end());
    }
    const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
    EXPECT_TRUE(gktest::matches_golden("tk2/wall-ornaments-320x400",
                                       gktest::Image::indexed(320, 400, sheet.data(), rgb.data(), 256)));
}

// Returns the first entry with both shop flags set, or null if the glass was planned as a plain
// ornament. The pointer leads into `plan`, which must outlive it.
const Tk2WallOrnamentEntry *shop_entry(const Tk2WallOrnamentPlan &plan) {
    for (uint32_t i = 0; i < plan.count; ++i)
        if (plan.entries[i].shop_flags[0] && plan.entries[i].shop_flags[1]) return &plan.entries[i];
    return nullptr;
}

TEST(Tk2RuntimeOrnamentPlan, AShopsGlass) {
    using Coins = std::vector<std::pair<int, int>>;
    // Pairs of coin kind and worth, from which the prices are made up.
    const Coins usual = {{0, 1}, {1, 5}, {2, 10}, {3, 25}};
    Coins eleven;
    for (int k = 0; k < 11; ++k) eleven.push_back({k, k + 1});
    struct Case {
        const char *name;
        Coins coins;
        // From y 5 the glass is one square ahead, view square 6; from y 6 it is two ahead, view
        // square 3, where names and prices are left out and the coin kinds are not looked at.
        int y;  // the party at (4, y) facing north
        bool stocked;
        int code, square;
        bool display, label;
        int coin_rows;  // present rows
    } cases[] = {
        {"straight ahead: pictures, name and prices in coins", usual, 5, true, 0, 255, true, true,
         4},
        {"two squares away: pictures without name or coins", usual, 6, true, 0, 255, true, false,
         0},
        {"ahead with eleven coin kinds", eleven, 5, true, 15, 6, false, false, 0},
        {"ahead without any coin", {}, 5, true, 15, 6, false, false, 0},
        {"two away, the coins do not matter", eleven, 6, true, 0, 255, true, false, 0},
        {"a glass without its stock actuator", usual, 5, false, 12, 6, false, false, 0},
    };
    for (const Case &c : cases) {
        gktest::Tk2ShopGame game(c.coins);
        ASSERT_TRUE(game.ok) << c.name;
        ASSERT_TRUE(game.place(kPillarX, c.y)) << c.name;
        ASSERT_TRUE(game.stock(c.stocked)) << c.name;
        std::vector<uint8_t> fb;
        ASSERT_EQ(game.frame(fb), 0) << c.name;
        const Tk2OrnamentPlanStatus s = status();
        EXPECT_EQ(s.code, c.code) << c.name;
        if (c.code) EXPECT_EQ(s.square, c.square) << c.name;
        Tk2WallOrnamentPlan plan{};
        ASSERT_EQ(tk2_v1_runtime_last_wall_ornament_plan(&plan), 1)
            << c.name << ": the glass stays an ornament";
        // Holds for the refused cases too: code 12 or 15 takes away the shop display, but the
        // entry stays.
        ASSERT_EQ(plan.count, 1u) << c.name;
        const Tk2WallOrnamentEntry *e = shop_entry(plan);
        ASSERT_EQ(e != nullptr, c.display) << c.name;
        // The cases without a display end here.
        if (!e) continue;
        EXPECT_EQ(e->square, c.y == 5 ? 6u : 3u) << c.name;
        EXPECT_EQ(e->second_present, 0) << c.name << ": no inset";
        EXPECT_EQ(e->shop_images[0].present, 1) << c.name;
        EXPECT_EQ(e->shop_images[0].category, 16) << c.name << ": the sword's picture";
        EXPECT_EQ(e->shop_images[0].index, gktest::Tk2ShopGame::k_sword) << c.name;
        EXPECT_EQ(e->second_shop_image, 1) << c.name;
        EXPECT_EQ(e->shop_images[1].entry, 17) << c.name;
        EXPECT_EQ(e->shop_images[2].entry, 15) << c.name << ": the glass front";
        EXPECT_EQ(e->text_present, c.label ? 1 : 0) << c.name;
        if (c.label) EXPECT_STREQ(e->text, "SWORD") << c.name;
        int rows = 0;
        for (const Tk2ShopCoinRow &row : e->coin_rows) rows += row.present;
        EXPECT_EQ(rows, c.coin_rows) << c.name;
        if (c.coin_rows == 4) {
            // 25 with the tenth added when buying (27), taken off when
            // selling (23): 25 1 1, 25, 10 10 1 1 1, 25.
            const int counts[4] = {3, 1, 5, 1};
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(e->coin_rows[k].glyph_count, counts[k]) << c.name << " row " << k;
            // Row 2 is the 23: the coin worth 25 is too large, so kind 2, worth 10, leads.
            EXPECT_EQ(e->coin_rows[2].glyphs[0], 2) << c.name << ": the ten first";
            EXPECT_EQ(e->coin_rows[0].dst[1] + 8, e->coin_rows[1].dst[1])
                << c.name << ": offsets 240 and 241";
        }
    }
}

TEST(Tk2RuntimeOrnamentPlanGolden, AShopsGlassWithItsPrices) {
    gktest::Tk2ShopGame game;
    ASSERT_TRUE(game.ok);
    ASSERT_TRUE(game.place(kPillarX, 5));
    ASSERT_TRUE(game.stock());
    std::vector<uint8_t> fb(320 * 200, 0xEE);
    Tk2RuntimeFrameReceipt r{};
    ASSERT_EQ(tk2_v1_boot_runtime_render_frame(game.g.profile(), fb.data(), 320, 320, 200, nullptr,
                                               nullptr, &r),
              1);
    EXPECT_EQ(status().code, 0);
    EXPECT_EQ(r.frame_complete, 1);
    EXPECT_EQ(r.accepted, 1);
    EXPECT_EQ(r.no_core_fallbacks, 1);
    Tk2RuntimeDrawnCounts drawn{};
    tk2_v1_runtime_last_drawn_counts(&drawn);
    // A mask of 0 means that no drawing pass reported a miss, so the picture below is compared
    // only after a full frame has been confirmed.
    EXPECT_EQ(drawn.pass_miss_mask, 0u);
    const std::vector<uint8_t> rgb = gktest::Tk2SceneGraphics::interface_rgb();
    EXPECT_TRUE(
        gktest::matches_golden("tk2/shop-glass-prices-320x200",
                               gktest::Image::indexed(320, 200, fb.data(), rgb.data(), 256)));
}

}  // namespace
