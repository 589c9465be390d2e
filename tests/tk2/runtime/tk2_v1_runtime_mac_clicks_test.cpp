/*
 * Drives the Macintosh click path from a point in the view to a changed dungeon, and also the keys
 * that take and put down on other editions. A small test world plants view targets by hand;
 * routing turns a point into a target index, and pickup, floor placing and wall activation work
 * from an index, a button or a screen point. Dungeon records exist twice, in the dungeon image and
 * in the runtime's record pools. The tests therefore check that both copies change together, or
 * that a refused action leaves the image alone.
 */
#include "tk2/runtime/tk2_v1_runtime_mac_clicks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "support/tk2_scene_graphics.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_graphic_index.h"

namespace {

// A Macintosh game: map 0 of 8 x 8, the party at (3, 4) facing north with a
// living leader and an empty hand. On (2, 4) a text and then a sword lie; the
// wall ahead, (3, 3), carries a push button (type 70) for the door at (5, 3).
struct Mac {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2PartyPosition position{3, 4, 0, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    uint16_t text = 0, sword = 0, door = 0;
    bool ok = false;
    // `more` adds squares and records before the dungeon is loaded.
    explicit Mac(const std::function<void(gktest::Tk2DungeonWriter &)> &more = {}) {
        w.add_map({.width = 8, .height = 8});
        // Columns and rows 1 to 6 become floor and the outer ring stays as the writer made it. The
        // wall and the door are then set over that floor, so they must come later.
        for (int x = 1; x < 7; ++x)
            for (int y = 1; y < 7; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
        w.set_square(0, 3, 3, gktest::kTk2Wall);
        w.set_square(0, 5, 3, gktest::kTk2Door, 4);
        w.set_party(3, 4, 0);
        door = w.place(w.add_record(0, {0}), 0, 5, 3);
        // The order of these two calls is the order on the square: the text comes first in the
        // chain of (2, 4), and the tests count on the sword being last.
        text = w.place(w.add_record(2, {0}), 0, 2, 4);
        sword = w.place(w.add_record(5, {1}), 0, 2, 4);
        // The third word packs the target square, x from bit 6 and y from bit 11: 5 << 6 | 3 << 11
        // is 0x1940 for (5, 3). The final 2 is the wall's south side, which faces the party.
        w.place(w.add_record(3, {70, 0x0008, (uint16_t)(5 << 6 | 3 << 11)}), 0, 3, 3, 2);
        // Has to run before w.bytes(), or the extra squares and records would be missing from the
        // loaded image.
        if (more) more(w);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        profile.edition = 4;
        profile.media_loaded = 1;
        profile.dungeon = loaded->get();
        profile.position = &position;
        // The pools are built from the same dungeon after the bind and form the second copy of its
        // records. A failure is kept in ok for the test to assert, since ASSERT_ macros cannot be
        // used in a constructor.
        ok = tk2_v1_runtime_bind_boot_profile(&profile) == 1 &&
             tk2_v1_record_pool_set_init_from_dungeon(&g_tk2_runtime.pools, loaded->get()) == 1;
        profile.committed = 1;
        Tk2Runtime &rt = g_tk2_runtime;
        rt.control.party_ready = rt.control.session_ready = 1;
        rt.party.champion_count = 1;
        rt.party.leader = 0;
        rt.party.champions[0].health = 30;
        // 0xFFFF marks an empty item slot, while the leader's empty hand is -1.
        for (int k = 0; k < 30; ++k) rt.party.champions[0].items[k] = 0xFFFF;
        rt.hands.leader_hand_link = -1;
        rt.view_targets_valid = 1;
    }
    // A destructor's body runs before the members are destroyed, so the runtime lets go while the
    // profile and the dungeon still exist.
    ~Mac() { tk2_v1_runtime_init(nullptr); }
    // The runtime is bound to the address of profile, which in turn points at position. A copy
    // would still point into the first object, and its destructor would reset the runtime under
    // that object.
    Mac(const Mac &) = delete;
    Mac &operator=(const Mac &) = delete;
    Tk2Dungeon *d() const { return loaded->get(); }
    // A target of the frame; targets of kinds 1-3 own their whole rectangle
    // in the view's owner map unless told otherwise.
    void target(int16_t x, int16_t y, int16_t w_, int16_t h, uint16_t link, uint8_t cell, uint8_t kind,
                int16_t mx = -1, int16_t my = -1, bool own = true) {
        Tk2RuntimeViewTargets &t = g_tk2_runtime.view_targets;
        const int i = t.count++;
        t.targets[i] = {x, y, w_, h, link, cell, kind, mx, my};
        // The owner map stores the index plus one, which leaves 0 for pixels without an owner. A
        // later target overwrites an earlier one where they overlap. The rectangle must lie inside
        // the view, as nothing here clips it.
        if (own && kind >= 1 && kind <= 3)
            for (int yy = y; yy < y + h; ++yy)
                for (int xx = x; xx < x + w_; ++xx) t.owner_map[yy * TK2_VIEWPORT_WIDTH + xx] = (uint8_t)(i + 1);
    }
    // Follows the chain in the dungeon image, not in the pools. It ends at a negative value or at
    // 0xFFFE and above, and stops after 16 links so that a chain leading back into itself cannot
    // hang the test.
    std::vector<int> chain(int x, int y) const {
        std::vector<int> out;
        for (int l = tk2_v1_dungeon_get_first_thing(d(), 0, x, y); l >= 0 && l < 0xFFFE && out.size() < 16;
             l = tk2_v1_dungeon_get_next_thing(d(), (uint16_t)l))
            out.push_back(l);
        return out;
    }
};

}  // namespace

TEST(Tk2RuntimeMacClicks, RoutingFallsThroughWhatAnotherTargetCovers) {
    Mac m;
    ASSERT_TRUE(m.ok);
    m.target(10, 10, 40, 40, m.sword, 1, 1, 2, 4);
    m.target(20, 20, 10, 10, m.text, 1, 2, 2, 4);  // drawn over the first in the owner map
    m.target(100, 10, 30, 30, 0, 9, 4);
    Tk2ClickRoute r{};
    // (25, 25) lies in both floor rectangles. The owner map holds 2 there, which is index 1, so
    // index 0 has to be passed over; at (12, 12) it holds 1 and index 0 answers.
    ASSERT_EQ(tk2_v1_runtime_route_viewport_click(25, 25, &r), 1);
    EXPECT_EQ(r.index, 1);
    ASSERT_EQ(tk2_v1_runtime_route_viewport_click(12, 12, &r), 1);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.link, m.sword);
    ASSERT_EQ(tk2_v1_runtime_route_viewport_click(110, 20, &r), 1);  // a wall target needs no owner map
    EXPECT_EQ(r.kind, 4);
    // r still holds the last hit, so found being 0 shows that a miss resets it.
    EXPECT_EQ(tk2_v1_runtime_route_viewport_click(300, 190, &r), 0);
    EXPECT_EQ(r.found, 0);
}

TEST(Tk2RuntimeMacClicks, PickingUpAFloorItem) {
    {
        SCOPED_TRACE("the sword goes into the hand, and no click resolves until the next frame");
        Mac m;
        ASSERT_TRUE(m.ok);
        m.target(10, 10, 40, 40, m.sword, 1, 1, 2, 4);
        Tk2MacPickupResult r{};
        ASSERT_EQ(tk2_v1_runtime_pickup_mac_floor_target(0, &r), 1);
        EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, m.sword);
        EXPECT_EQ(m.chain(2, 4), (std::vector<int>{m.text}));
        // Starts at 1 so that the call has to write the 0. The answer 1 says that the two copies
        // agree on the square; found says whether the given link is in its chain.
        int found = 1;
        EXPECT_EQ(tk2_runtime_record_chain_mirrors_complete(&g_tk2_runtime, m.d(), 0, 2, 4, m.sword, &found, nullptr), 1);
        EXPECT_EQ(found, 0);
        Tk2ClickRoute route{};
        // This point lies in target 0, whose sword has left the floor; resolving it from the old
        // frame would offer an item that is already in the hand.
        EXPECT_EQ(tk2_v1_runtime_route_viewport_click(12, 12, &route), 0);
    }
    struct Case {
        const char *name;
        // -1 is an empty hand. 0 is not a link but a mark for putting the text in the hand, as its
        // link is known only once the world is built.
        int32_t hand;
        uint16_t health;
        bool disagree;
    };
    for (const Case &c : {Case{"a full hand", 0, 30, false}, Case{"a dead leader", -1, 0, false},
                          Case{"chains that disagree", -1, 30, true}}) {
        SCOPED_TRACE(c.name);
        Mac m;
        ASSERT_TRUE(m.ok);
        m.target(10, 10, 40, 40, m.sword, 1, 1, 2, 4);
        if (c.hand == 0) g_tk2_runtime.hands.leader_hand_link = m.text;
        g_tk2_runtime.party.champions[0].health = c.health;
        if (c.disagree) {
            // Ends the chain after the text in the pools alone; the image still leads on to the
            // sword, so the copies differ.
            uint8_t *r = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, m.text);
            tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, r, 0xFFFE);  // the database forgets the sword
        }
        // Taken after the setup, so the comparison covers the pickup call alone.
        const std::vector<uint8_t> image(m.d()->image, m.d()->image + m.d()->size);
        Tk2MacPickupResult r{};
        EXPECT_EQ(tk2_v1_runtime_pickup_mac_floor_target(0, &r), 0);
        EXPECT_EQ(std::vector<uint8_t>(m.d()->image, m.d()->image + m.d()->size), image);
        EXPECT_EQ(g_tk2_runtime.view_targets.count, 1);
    }
}

TEST(Tk2RuntimeMacClicks, WallButtonsByThirdsOfTheScreen) {
    struct Case {
        int centre, button;
    };
    // The centres sit on both sides of the two borders. Whole-number thirds of 320 are 106 and
    // 213, so 105 is still button 0, 106 and 212 are button 1, and 213 is button 2.
    for (const Case &c : {Case{105, 0}, Case{106, 1}, Case{212, 1}, Case{213, 2}}) {
        SCOPED_TRACE(c.centre);
        Mac m;
        ASSERT_TRUE(m.ok);
        // With a width of 20, an x ten less than the centre puts the target's middle on the tested
        // value: 95 + 10 = 105.
        m.target((int16_t)(c.centre - 10), 20, 20, 30, 0, 9, 4);  // square 9: the wall ahead
        const uint8_t before = tk2_v1_dungeon_get_thing_record(m.d(), m.door, nullptr, nullptr, nullptr)[3];
        Tk2MacWallResult r{};
        // The wrong buttons are tried first on the same target, so it is the target's place on the
        // screen that refuses them.
        for (int other = 0; other < 3; ++other)
            if (other != c.button) {
                EXPECT_EQ(tk2_v1_runtime_activate_mac_wall_button(other, &r), 0);
            }
        ASSERT_EQ(tk2_v1_runtime_activate_mac_wall_button(c.button, &r), 1);
        EXPECT_EQ(r.actuator_type, 70);
        EXPECT_EQ(r.x, 3);
        EXPECT_EQ(r.y, 3);
        EXPECT_EQ(r.switched, 1);
        const uint8_t *door = tk2_v1_dungeon_get_thing_record(m.d(), m.door, nullptr, nullptr, nullptr);
        // The XOR leaves just the bits that changed: a single bit of byte 3. The pools must then
        // show the same byte as the image.
        EXPECT_EQ(door[3] ^ before, 0x20);
        EXPECT_EQ(tk2_v1_record_pool_address(&g_tk2_runtime.pools, m.door)[3], door[3]);
        // The same through the target itself.
        ASSERT_EQ(tk2_v1_runtime_activate_mac_wall_target(0, &r), 1);
        // The press did not use the target up, as a pickup does, so it can be activated again by
        // its index and reports the button it belongs to.
        EXPECT_EQ(r.button, c.button);
        EXPECT_EQ(g_tk2_mac_wall_requested_target, -1);
    }
}

TEST(Tk2RuntimeMacClicks, WallTargetsAppendedAfterAFrame) {
    // Rotating actuators on the walls at (2, 3), (3, 2) and (4, 3): view
    // squares 7, 6 and 8, appended in that order; the push button ahead
    // (square 9) and a rotating actuator on the floor at (4, 4) (square 11)
    // give none.
    const auto walls = [](gktest::Tk2DungeonWriter &w) {
        // Each row is x, y and actuator type. The types differ so that a target can be traced to
        // its wall: 23 to square 7, 24 to square 6 and 26 to square 8.
        const int squares[3][3] = {{2, 3, 23}, {3, 2, 24}, {4, 3, 26}};
        for (const auto &q : squares) {
            w.set_square(0, q[0], q[1], gktest::kTk2Wall);
            w.place(w.add_record(3, {(uint16_t)q[2], 0x0008, 0}), 0, q[0], q[1], 2);
        }
        w.place(w.add_record(3, {23, 0x0008, 0}), 0, 4, 4, 0);
    };
    struct Case {
        const char *name;
        int listed_before;  // floor targets already kept
        bool square_6_listed, pools_valid;
        std::vector<int> appended;
    };
    // The two room cases put the limit at 13 targets: with 12 listed only square 7, the first in
    // order, is added, and with 13 nothing is.
    for (const Case &c : {Case{"three walls", 0, false, true, {7, 6, 8}},
                          Case{"square 6 already has a wall target", 0, true, true, {7, 8}},
                          Case{"room for one more", 12, false, true, {7}},
                          Case{"no room", 13, false, true, {}},
                          Case{"no record database", 0, false, false, {}}}) {
        SCOPED_TRACE(c.name);
        Mac m(walls);
        ASSERT_TRUE(m.ok);
        // These fillers leave the owner map alone; they are there to take up places in the list.
        for (int i = 0; i < c.listed_before; ++i) m.target((int16_t)i, 0, 1, 1, m.sword, 0, 1, 2, 4, false);
        // Square number and kind mark the wall as listed already; the link here is 0xFFFF and not
        // that of the wall's actuator.
        if (c.square_6_listed) m.target(0, 0, 1, 1, 0xFFFF, 6, 4);
        // Cleared just for the call: without valid pools nothing is appended, although the image
        // still has the walls.
        g_tk2_runtime.pools.valid = c.pools_valid ? 1 : 0;
        const int before = g_tk2_runtime.view_targets.count;
        EXPECT_EQ(tk2_v1_runtime_append_mac_wall_targets(), (int)c.appended.size());
        g_tk2_runtime.pools.valid = 1;
        const Tk2RuntimeViewTargets &t = g_tk2_runtime.view_targets;
        // An ASSERT and not an EXPECT, because the loop below reads the targets by index and
        // relies on this count.
        ASSERT_EQ(t.count, before + (int)c.appended.size());
        for (size_t k = 0; k < c.appended.size(); ++k) {
            const Tk2ViewportClickTarget &got = t.targets[before + (int)k];
            const int id = c.appended[k];
            Tk2ViewRect rect{};
            ASSERT_EQ(tk2_v1_viewport_wall_frame_rect_for_square(id, &rect), 1);
            EXPECT_EQ(got.cell_side, id);
            EXPECT_EQ(got.kind, 4);
            EXPECT_EQ((int)got.x, rect.x);
            EXPECT_EQ((int)got.y, rect.y);
            EXPECT_EQ((int)got.width, rect.width);
            EXPECT_EQ((int)got.height, rect.height);
            // Resolves the target's link and reads the type from the record, so the target must
            // carry the link of its own wall's actuator and not that of a neighbour.
            const uint8_t *rec = tk2_v1_dungeon_get_thing_record(m.d(), got.object_link, nullptr, nullptr, nullptr);
            ASSERT_NE(rec, nullptr);
            EXPECT_EQ(tk2_actuator_type(tk2_v1_actuator_words(m.d(), rec)), id == 7 ? 23 : id == 6 ? 24 : 26);
        }
    }
    {
        SCOPED_TRACE("the appended target turns its wall's actuators");
        Mac m(walls);
        ASSERT_TRUE(m.ok);
        // On an empty list the appended targets start at index 0, which is square 7, the wall at
        // (2, 3).
        ASSERT_EQ(tk2_v1_runtime_append_mac_wall_targets(), 3);
        Tk2MacWallResult r{};
        ASSERT_EQ(tk2_v1_runtime_activate_mac_wall_target(0, &r), 1);
        EXPECT_EQ(r.square_id, 7);
        EXPECT_EQ(r.x, 2);
        EXPECT_EQ(r.y, 3);
        EXPECT_EQ(r.actuator_type, 23);
    }
}

// A wall whose cell holds two rotating actuators with a text between them:
// a click on it moves the last actuator to the place of the first, in the
// record database and in the dungeon image alike.
TEST(Tk2RuntimeMacClicks, TurningAWallsActuatorsChangesBothCopies) {
    // Captured by reference and filled while the constructor of m runs the lambda, so they can be
    // used once m exists.
    uint16_t first = 0, text = 0, second = 0;
    const auto wall = [&](gktest::Tk2DungeonWriter &w) {
        w.set_square(0, 2, 3, gktest::kTk2Wall);
        first = w.place(w.add_record(3, {23, 0x0008, 0}), 0, 2, 3, 2);
        text = w.place(w.add_record(2, {0}), 0, 2, 3, 2);
        second = w.place(w.add_record(3, {24, 0x0008, 0}), 0, 2, 3, 2);
    };
    Mac m(wall);
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.chain(2, 3), (std::vector<int>{first, text, second}));
    ASSERT_EQ(tk2_v1_runtime_append_mac_wall_targets(), 1);
    Tk2MacWallResult r{};
    ASSERT_EQ(tk2_v1_runtime_activate_mac_wall_target(0, &r), 1);
    EXPECT_EQ(r.rotated, 1);
    // The last actuator goes in front of the first, and the others keep their order: first, text,
    // second becomes second, first, text.
    EXPECT_EQ(m.chain(2, 3), (std::vector<int>{second, first, text}));
    int found = 0, actuator = 0;
    // Asks about the text to show that the record between the two actuators is not lost from the
    // chain when the links are rewritten.
    EXPECT_EQ(tk2_runtime_record_chain_mirrors_complete(&g_tk2_runtime, m.d(), 0, 2, 3, text, &found, &actuator), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(actuator, 1);
}

// The rotation's list: what each reader answers without its source, and
// the next link written in the record database's byte order.
TEST(Tk2RuntimeMacClicks, TheWallListReadsAndWritesTheDatabaseAndTheSquares) {
    Mac m;
    ASSERT_TRUE(m.ok);
    // A list works from the dungeon for squares, the pools for records and a map number. The
    // second one has neither source, so reads through it must answer the end link 0xFFFE and
    // writes must answer 0.
    Tk2MacWallListContext list{m.d(), &g_tk2_runtime.pools, 0};
    Tk2MacWallListContext none{nullptr, nullptr, 0};
    EXPECT_EQ(tk2_v1_mac_wall_get_tile_link(&list, 2, 4), m.text);
    EXPECT_EQ(tk2_v1_mac_wall_get_tile_link(&list, 1, 1), 0xFFFE) << "a square without things";
    EXPECT_EQ(tk2_v1_mac_wall_get_tile_link(&none, 2, 4), 0xFFFE);
    EXPECT_EQ(tk2_v1_mac_wall_get_next_link(&list, m.text), m.sword);
    EXPECT_EQ(tk2_v1_mac_wall_get_next_link(&list, 0x3FFF), 0xFFFE) << "no such record";
    EXPECT_EQ(tk2_v1_mac_wall_get_next_link(&none, m.text), 0xFFFE);
    EXPECT_EQ(tk2_v1_mac_wall_set_next_link(&none, m.text, m.door), 0);
    // 0x1234 is stored as 34 12 in one order and as 12 34 in the other. Both fields that describe
    // the order are changed together so that they agree.
    for (const int big : {0, 1}) {
        SCOPED_TRACE(big);
        g_tk2_runtime.pools.byte_order = big;
        g_tk2_runtime.pools.big_endian = (uint32_t)big;
        ASSERT_EQ(tk2_v1_mac_wall_set_next_link(&list, m.text, 0x1234), 1);
        const uint8_t *record = tk2_v1_record_pool_address(&g_tk2_runtime.pools, m.text);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record[0], big ? 0x12 : 0x34);
        EXPECT_EQ(record[1], big ? 0x34 : 0x12);
    }
    // Replaces the head of a chain on a square that already has one, which drops the text from it:
    // the sword is then the first thing.
    EXPECT_EQ(tk2_v1_mac_wall_set_tile_link(&list, 2, 4, m.sword), 1);
    EXPECT_EQ(tk2_v1_dungeon_get_first_thing(m.d(), 0, 2, 4), m.sword);
    EXPECT_EQ(tk2_v1_mac_wall_set_tile_link(&list, 1, 1, m.sword), 0) << "a square without things";
    EXPECT_EQ(tk2_v1_mac_wall_set_tile_link(&none, 2, 4, m.sword), 0);
}

namespace {

// Macintosh graphics: the view at (48, 0) of the screen, 224 x 136, with floor cells 0-3 as its
// four quarters: 760 bottom left, 761 bottom right, 762 top left, 763 top
// right.
std::vector<uint8_t> floor_cells() {
    gktest::Tk2SceneGraphics s;
    s.big_endian = true;  // the Macintosh editions' graphics
    s.view_x = 48;
    // A quarter is half the view each way: 224 / 2 = 112 and 136 / 2 = 68. Rows 750-753 carry that
    // size; rows 760-763 each name one of them and give the quarter's corner inside the view, such
    // as (112, 68) for 761.
    s.more_rects = {{750, 9, 0, 112, 68}, {751, 9, 0, 112, 68}, {752, 9, 0, 112, 68}, {753, 9, 0, 112, 68},
                    {760, 1, 750, 0, 68},  {761, 1, 751, 112, 68}, {762, 1, 752, 0, 0},  {763, 1, 753, 112, 0}};
    return s.bytes({0});
}

}  // namespace

TEST(Tk2RuntimeMacClicks, PuttingTheHandsItemDown) {
    const std::vector<uint8_t> bytes = floor_cells();
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step == 0 ? "cell 1: the party's own square" : step == 1 ? "cell 3: the wall in front" : "chains that disagree");
        Mac m;
        ASSERT_TRUE(m.ok);
        Tk2Graphics *graphics = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        ASSERT_NE(graphics, nullptr);
        // The floor cells' rectangles are in these graphics, so the profile must have them before
        // the item is put down.
        m.profile.graphics_owner = graphics;
        m.profile.graphics = &graphics->loader;
        m.position.x = 2;  // standing on the sword's square
        m.target(10, 10, 40, 40, m.sword, 1, 1, 2, 4);
        Tk2MacPickupResult picked{};
        // A real pickup fills the hand, so the sword has been unlinked from its square before it
        // is put down.
        ASSERT_EQ(tk2_v1_runtime_pickup_mac_floor_target(0, &picked), 1);
        if (step == 1) m.position.x = 3;  // the wall (3, 3) in front
        if (step == 2) {
            uint8_t *text = tk2_v1_record_pool_address_mut(&g_tk2_runtime.pools, m.text);
            // Makes the text lead to the door in the pools alone, while the image's chain now ends
            // at the text.
            tk2_v1_record_pool_write_word(&g_tk2_runtime.pools, text, m.door);
        }
        const std::vector<uint8_t> image(m.d()->image, m.d()->image + m.d()->size);
        // Screen x 168 is 120 inside the view, past the 112 where the right half begins. Row 10 is
        // above 68 and falls in cell 3; row 80 is below it, in cell 1.
        const int x = 48 + 120, y = step == 1 ? 10 : 80;  // cell 3, else cell 1
        const int answer = tk2_v1_runtime_place_mac_hand_on_floor(x, y);
        if (step == 0) {
            ASSERT_EQ(answer, 1);
            // The cell goes into the link's top two bits, so cell 1 adds 0x4000. The item joins
            // the end of the chain, after the text.
            EXPECT_EQ(m.chain(2, 4), (std::vector<int>{m.text, m.sword | 1 << 14}));
            EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, -1);
            int found = 0;
            EXPECT_EQ(tk2_runtime_record_chain_mirrors_complete(&g_tk2_runtime, m.d(), 0, 2, 4,
                                                                (uint16_t)(m.sword | 1 << 14), &found, nullptr),
                      1);
            EXPECT_EQ(found, 1);
        } else {
            // A refusal must be complete: the sword stays in the hand and the image is unchanged,
            // so the item is neither lost nor doubled.
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, m.sword);
            EXPECT_EQ(std::vector<uint8_t>(m.d()->image, m.d()->image + m.d()->size), image);
        }
        // The view begins at x 48. In steps 1 and 2 the sword is still in the hand here, so an
        // empty hand is not the reason for the 0.
        EXPECT_EQ(tk2_v1_runtime_place_mac_hand_on_floor(10, 10), 0);  // outside the view
        // Cleared before the free, because m lives to the end of the loop body and the runtime
        // stays bound to this profile until then.
        m.profile.graphics = nullptr;
        m.profile.graphics_owner = nullptr;
        tk2_v1_boot_graphics_free(graphics);
    }
}

// Taking a square's last item gives its entry in the square list back, so
// that items picked up one after another never use the list's spare room
// up; the squares listed after it still answer from their own entries.
TEST(Tk2RuntimeMacClicks, PickingUpTheLastItemGivesTheSquaresListEntryBack) {
    uint16_t coin = 0;
    const auto lone_coin = [&coin](gktest::Tk2DungeonWriter &w) {
        coin = w.place(w.add_record(10, {0}), 0, 1, 4);  // a column before every other record's
    };
    struct Case {
        const char *name;
        bool last;  // the coin, alone on (1, 4); else the sword, on (2, 4) after the text
        int room_change;
    };
    for (const Case &c : {Case{"the last item on its square", true, 1}, Case{"one of two items", false, 0}}) {
        SCOPED_TRACE(c.name);
        Mac m(lone_coin);
        ASSERT_TRUE(m.ok);
        // Only the difference from this value is checked, so the amount of spare room the writer
        // leaves does not matter.
        const int room = gktest::tk2_square_list_room(m.d());
        const uint16_t item = c.last ? coin : m.sword;
        const int x = c.last ? 1 : 2;
        m.target(10, 10, 40, 40, item, 1, 1, (int16_t)x, 4);
        Tk2MacPickupResult r{};
        ASSERT_EQ(tk2_v1_runtime_pickup_mac_floor_target(0, &r), 1);
        EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, item);
        EXPECT_EQ(gktest::tk2_square_list_room(m.d()), room + c.room_change);
        if (c.last) {
            EXPECT_LT(tk2_v1_dungeon_get_first_thing(m.d(), 0, 1, 4), 0) << "no entry left";
        }
        EXPECT_EQ(m.chain(1, 4), c.last ? std::vector<int>{} : std::vector<int>{coin});
        EXPECT_EQ(m.chain(2, 4), c.last ? (std::vector<int>{m.text, m.sword}) : std::vector<int>{m.text});
        // The door's column comes after both pickup squares, so this chain would read wrongly if
        // removing an entry left the later ones out of step.
        EXPECT_EQ(m.chain(5, 3), (std::vector<int>{m.door}));
        // Both copies follow the same chains, and the item in the hand ends
        // its own in both.
        for (const int sx : {1, 2, 5}) {
            SCOPED_TRACE(sx);
            const int sy = sx == 5 ? 3 : 4;
            // With null outputs the call is used just for its answer, whether the two copies agree
            // on the square.
            EXPECT_EQ(tk2_runtime_record_chain_mirrors_complete(&g_tk2_runtime, m.d(), 0, sx, sy, 0, nullptr, nullptr),
                      1);
        }
        uint16_t next = 0;
        ASSERT_EQ(tk2_v1_record_pool_next_link(&g_tk2_runtime.pools, item, &next), 1);
        EXPECT_EQ(next, 0xFFFE);
        EXPECT_EQ(tk2_v1_dungeon_get_next_thing(m.d(), item), 0xFFFE);
    }
    {
        SCOPED_TRACE("put back down, the coin takes an entry again");
        const std::vector<uint8_t> bytes = floor_cells();
        Mac m(lone_coin);
        ASSERT_TRUE(m.ok);
        Tk2Graphics *graphics = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        ASSERT_NE(graphics, nullptr);
        m.profile.graphics_owner = graphics;
        m.profile.graphics = &graphics->loader;
        m.position.x = 1;  // standing on the coin's square
        // Measured with the coin still on the floor: taking it frees one entry and putting it back
        // uses one, so the room must end where it began.
        const int room = gktest::tk2_square_list_room(m.d());
        m.target(10, 10, 40, 40, coin, 1, 1, 1, 4);
        Tk2MacPickupResult r{};
        EXPECT_EQ(tk2_v1_runtime_pickup_mac_floor_target(0, &r), 1);
        EXPECT_EQ(tk2_v1_runtime_place_mac_hand_on_floor(48 + 120, 80), 1);  // cell 1: the party's square
        EXPECT_EQ(gktest::tk2_square_list_room(m.d()), room);
        EXPECT_EQ(m.chain(1, 4), (std::vector<int>{coin | 1 << 14}));
        EXPECT_EQ(m.chain(2, 4), (std::vector<int>{m.text, m.sword}));
        EXPECT_EQ(tk2_runtime_record_chain_mirrors_complete(&g_tk2_runtime, m.d(), 0, 1, 4, 0, nullptr, nullptr), 1);
        m.profile.graphics = nullptr;
        m.profile.graphics_owner = nullptr;
        tk2_v1_boot_graphics_free(graphics);
    }
}

// The keys take and put down on every edition without a frame's targets:
// the party's own square first, then the open floor in front, never through
// a wall; the item goes back down at the party's front left cell.
TEST(Tk2RuntimeMacClicks, TakingAndPuttingDownByKey) {
    struct Case {
        const char *name;
        int edition, x, y;
        // -1 and 0xFFFF both stand for an empty hand, while 1 is a mark that is replaced below by
        // the text's link.
        int32_t hand;
        uint16_t health;
        bool taken;
        int from_x, from_y;
    };
    // The party faces north, so the square in front has a y one lower: from (2, 5) it is the
    // sword's (2, 4), and from (3, 4) it is the wall at (3, 3), whose push button must not be
    // taken.
    const Case cases[] = {
        {"DOS, standing on the sword", 0, 2, 4, -1, 30, true, 2, 4},
        {"FM Towns, the sword in front", 3, 2, 5, 0xFFFF, 30, true, 2, 4},
        {"Amiga, a wall with no item in front", 6, 3, 4, -1, 30, false, 0, 0},
        {"a full hand", 0, 2, 4, 1, 30, false, 0, 0},
        {"a dead leader", 0, 2, 4, -1, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Mac m;
        ASSERT_TRUE(m.ok);
        m.profile.edition = c.edition;
        g_tk2_runtime.view_targets_valid = 0;
        m.position.x = (int16_t)c.x;
        m.position.y = (int16_t)c.y;
        g_tk2_runtime.hands.leader_hand_link = c.hand == 1 ? m.text : c.hand;
        g_tk2_runtime.party.champions[0].health = c.health;
        const std::vector<uint8_t> image(m.d()->image, m.d()->image + m.d()->size);
        Tk2MacPickupResult r{};
        EXPECT_EQ(tk2_v1_runtime_pickup_floor_item(&r), c.taken ? 1 : 0);
        if (!c.taken) {
            EXPECT_EQ(std::vector<uint8_t>(m.d()->image, m.d()->image + m.d()->size), image);
            // Left out for the full hand, since there the text is held and a 0 would not be about
            // an empty hand.
            if (c.hand != 1) {
                EXPECT_EQ(tk2_v1_runtime_put_hand_on_party_square(), 0) << "nothing in hand";
            }
            continue;
        }
        // The text comes first on the square and yet the sword is taken, so the search has to pass
        // over a record that is no item.
        EXPECT_EQ(r.link, m.sword);
        EXPECT_EQ(r.x, c.from_x);
        EXPECT_EQ(r.y, c.from_y);
        EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, m.sword);
        EXPECT_EQ(m.chain(2, 4), (std::vector<int>{m.text}));
        EXPECT_EQ(tk2_v1_runtime_pickup_floor_item(&r), 0) << "the hand is full";

        ASSERT_EQ(tk2_v1_runtime_put_hand_on_party_square(), 1);
        EXPECT_EQ(g_tk2_runtime.hands.leader_hand_link, -1);
        // The item goes to the party's square, not back to where it came from: in the first case
        // these are the same, in the second the sword moves from (2, 4) to (2, 5).
        const std::vector<int> own = m.chain(c.x, c.y);
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(own.back(), m.sword);  // facing north: cell 0
        EXPECT_EQ(tk2_runtime_record_chain_mirrors_complete(&g_tk2_runtime, m.d(), 0, c.x, c.y, 0, nullptr, nullptr),
                  1);
        EXPECT_EQ(tk2_v1_runtime_put_hand_on_party_square(), 0) << "nothing in hand";
    }
}
