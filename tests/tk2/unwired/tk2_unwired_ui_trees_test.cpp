/*
 * Builds small interface trees in memory and checks the walks over them, by point and button, by
 * key class or by rectangle, as well as the flat action lists and the state changes around them. A
 * test fills the fixture's vectors first, and tables() then lends raw pointers into them to the
 * routine under test. The tested routines give their details in a receipt, while
 * Tk2UiInterfaceState carries the hit record, the event ring and the tree ids from one call to the
 * next. Indices are written by hand, so the order in which nodes, leaves and list bytes are added
 * decides what each test means.
 */
#include "tk2/unwired/tk2_unwired_ui_trees.h"

#include <gtest/gtest.h>

#include <vector>

#include "tk2/unwired/tk2_unwired_receipt.h"

namespace {

// Our own interface tables: node 0 is the root; every child is tested with
// predicate 1 (game ended equals the node's value), so a child of value 0
// is live and one of value 1 is switched off. Rectangle 0 is (10, 10, 20, 20),
// rectangle 1 (15, 15, 20, 20) overlaps it, rectangle 2 lies elsewhere.
struct UiFixture {
    std::vector<Tk2UiTreeNode> nodes;
    std::vector<uint8_t> lists;
    std::vector<Tk2UiLeaf> leaves;
    std::vector<Tk2UiMouseAction> mouse;
    std::vector<Tk2UiKeyAction> keys;
    // Each rectangle is x, y, width, height, and the far edge is outside: rectangle 0 covers 10 to
    // 29 both ways.
    std::vector<Tk2UiRect> rects{{10, 10, 20, 20}, {15, 15, 20, 20}, {100, 100, 5, 5}};
    // The tests use anchors 7 and 18, so 19 entries are the fewest that make both of them valid.
    std::vector<Tk2UiPoint> anchors = std::vector<Tk2UiPoint>(19, Tk2UiPoint{0, 0});
    Tk2UiPredicateState predicates{};
    Tk2UiTreeTables t{};

    UiFixture() { tk2_v1_wmproject_ui_predicate_state_init(&predicates); }
    // Bit 7 of the kind marks a branch and the low bits are its predicate; list_at is the index in
    // lists where its child list begins. Returns the node's index.
    int inner(int predicate, int list_at, int value = 0) {
        nodes.push_back({static_cast<uint8_t>(0x80 | predicate), static_cast<uint8_t>(value),
                         static_cast<uint16_t>(list_at)});
        return static_cast<int>(nodes.size()) - 1;
    }
    // A leaf over `rect` whose mouse actions are `codes` (the last marked).
    int leaf(uint16_t rect, std::vector<uint16_t> codes, uint16_t flags = 1, int value = 0) {
        // The leaf's mouse actions start at the current end of the shared array, and 0xFFFF means
        // it has no keyboard actions. Bit 15 on the last code closes the run, so that the search
        // does not go on into the next leaf's actions.
        Tk2UiLeaf l{rect, static_cast<uint16_t>(mouse.size()), 0xFFFF, 0};
        for (size_t i = 0; i < codes.size(); ++i)
            mouse.push_back({static_cast<uint16_t>(codes[i] | (i + 1 == codes.size() ? 0x8000 : 0)),
                             rect, flags});
        leaves.push_back(l);
        nodes.push_back({0, static_cast<uint8_t>(value), static_cast<uint16_t>(leaves.size() - 1)});
        // This is the node's index, which child lists need, and not the leaf's: with a root at
        // node 0, the first leaf is node 1 but leaf 0.
        return static_cast<int>(nodes.size()) - 1;
    }
    // The pointers hold only until a vector grows, so call this again after adding anything. The
    // one member t is rewritten by every call, and pointers returned earlier see the new contents.
    const Tk2UiTreeTables *tables() {
        t = {nodes.data(), static_cast<int32_t>(nodes.size()), lists.data(),
             static_cast<int32_t>(lists.size()), leaves.data(), static_cast<int32_t>(leaves.size()),
             mouse.data(), static_cast<int32_t>(mouse.size()), keys.data(),
             static_cast<int32_t>(keys.size()), rects.data(), static_cast<int32_t>(rects.size()),
             anchors.data(), static_cast<int32_t>(anchors.size())};
        return &t;
    }
    int hit(int16_t x, int16_t y, uint16_t buttons, Tk2UiWalkReceipt *r) {
        const Tk2UiTreeTables *tt = tables();
        return tk2_v1_wmproject_1031_030a_hit_test(&predicates, &nodes[0], tt, x, y, buttons, r);
    }
};

}  // namespace

TEST(Tk2UnwiredUiTrees, ChildListsEndAtTheNextListsFirstByte) {
    // The root lists leaves 1 and 2; leaf 1 answers only button 2, leaf 2
    // button 1, both under the point. When the second byte carries bit 7 it
    // begins another list, so leaf 2 is never visited.
    struct Case {
        uint8_t second;
        int found, visits;
    } cases[] = {{0x02, 1, 2}, {0x82, 0, 1}};
    for (const Case &c : cases) {
        UiFixture f;
        f.inner(1, 0);
        f.leaf(0, {5}, 2);
        f.leaf(0, {6}, 1);
        // Bit 7 marks the first byte of a list and the low seven bits name the child node. The
        // closing 0x81 starts another list, so the root's list ends there without running off the
        // array and list_end stays 0.
        f.lists = {0x81, c.second, 0x81};
        Tk2UiWalkReceipt r;
        EXPECT_EQ(f.hit(12, 12, 1, &r), c.found) << int(c.second);
        EXPECT_EQ(r.visits, c.visits);
        EXPECT_EQ(r.flags.list_end, 0);
        if (c.found) EXPECT_EQ(r.code, 6);
    }
}

TEST(Tk2UnwiredUiTrees, OverlappingLeavesAnswerInListOrderAndSwitchedOffChildrenAreSkipped) {
    struct Case {
        std::vector<uint8_t> list;
        int off_value;  // value of leaf 1 (1 switches it off)
        int code, leaf, skipped;
    } cases[] = {
        {{0x81, 0x02, 0x80}, 0, 5, 0, 0},
        {{0x82, 0x01, 0x80}, 0, 6, 1, 0},
        {{0x81, 0x02, 0x80}, 1, 6, 1, 1},
    };
    for (const Case &c : cases) {
        UiFixture f;
        f.inner(1, 0);
        f.leaf(0, {5}, 1, c.off_value);
        f.leaf(1, {6}, 1);
        f.lists = c.list;
        Tk2UiWalkReceipt r;
        // The point (20, 20) is inside both rectangles, 10 to 29 and 15 to 34, so only list order
        // or a switched-off child decides which leaf answers.
        ASSERT_EQ(f.hit(20, 20, 1, &r), 1);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.leaf, c.leaf);
        EXPECT_EQ(r.skipped, c.skipped);
        EXPECT_EQ(r.ok, 1u);
    }
}

TEST(Tk2UnwiredUiTrees, DisabledOrDeafActionsGiveWayToTheNextOfTheLeaf) {
    struct Case {
        uint16_t first_flags, second_flags, buttons;
        int found, code, position;
    } cases[] = {
        {0x0801, 0x0001, 1, 1, 8, 1},  // disabled, then the next wins
        {0x0002, 0x0001, 1, 1, 8, 1},  // answers another button
        {0x0001, 0x0001, 1, 1, 7, 0},
        {0x0801, 0x0801, 1, 0, -1, -1},
    };
    for (const Case &c : cases) {
        UiFixture f;
        f.inner(1, 0);
        f.leaf(0, {7, 8});
        // The low bits of the flags are the buttons an action answers, and 0x0800 disables it:
        // 0x0801 would answer button 1 but is passed over.
        f.mouse[0].flags = c.first_flags;
        f.mouse[1].flags = c.second_flags;
        f.lists = {0x81, 0x80};
        Tk2UiWalkReceipt r;
        // (10, 29) is the first column and the last row of rectangle 0, since 10 + 20 - 1 = 29.
        EXPECT_EQ(f.hit(10, 29, c.buttons, &r), c.found);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.position, c.position);
    }
    // Outside the rectangle's last row and column nothing answers.
    UiFixture f;
    f.inner(1, 0);
    f.leaf(0, {7});
    f.lists = {0x81, 0x80};
    Tk2UiWalkReceipt r;
    EXPECT_EQ(f.hit(30, 12, 1, &r), 0);
    EXPECT_EQ(f.hit(12, 30, 1, &r), 0);
    EXPECT_EQ(f.hit(29, 29, 1, &r), 1);
}

TEST(Tk2UnwiredUiTrees, EachStopEndsTheWholeWalkWithItsOwnFlag) {
    enum Stop { kDepth, kBadNode, kListEnd, kBadLeaf, kRect, kShared };
    for (Stop stop : {kDepth, kBadNode, kListEnd, kBadLeaf, kRect, kShared}) {
        UiFixture f;
        // The root's list: a branch (node 1) that hits the stop, then a
        // leaf under the point that must not be reached.
        f.inner(1, 0);
        f.inner(1, 3);
        const int good = f.leaf(0, {9});
        // Bytes 0 and 1 list nodes 1 and 2 for the root, and byte 2 closes that list. Byte 3 is
        // where node 1's own list begins; each case below replaces it.
        f.lists = {0x81, static_cast<uint8_t>(good), 0x80, 0x80};
        switch (stop) {
        case kDepth: {
            // Node 1 starts a chain of branches 34 deep.
            f.lists[3] = 0x80 | 3;
            for (int i = 0; i < 34; ++i) {
                // The branch takes the list position that the next push fills, and that byte names
                // the node to be added next. The first pass adds node 3 with its list at 4,
                // holding 0x84; the last adds node 36, whose child is the leaf, node 37.
                f.inner(1, static_cast<int>(f.lists.size()));
                f.lists.push_back(static_cast<uint8_t>(0x80 | (f.nodes.size())));
            }
            f.leaf(0, {9});
            break;
        }
        case kBadNode: f.lists[3] = 0x80 | 3; break;  // node 3 = the node count
        case kListEnd:
            f.lists.resize(3);
            f.lists.push_back(0x80 | 3);
            f.leaf(2, {9});  // not under the point; its list byte is the array's last
            break;
        case kBadLeaf:
            f.lists[3] = 0x80 | 3;
            // Leaf index 40, while the fixture holds a single leaf.
            f.nodes.push_back({0, 0, 40});
            break;
        case kRect:
            f.lists[3] = 0x80 | 3;
            // The leaf itself is valid, but rectangle 60 does not exist among the three.
            f.leaf(60, {9});
            break;
        case kShared:
            // Node 1 lists itself twice: 2^33 children without a bound.
            f.lists[3] = 0x80 | 1;
            // Node 1 also descends into itself without end, yet the checks below want too_deep to
            // stay 0, so the bound on visits has to trip before the one on depth.
            f.lists.push_back(1);
            break;
        }
        Tk2UiWalkReceipt r;
        EXPECT_EQ(f.hit(12, 12, 1, &r), 0) << stop;
        // Each flag is compared with its own case, so a stop that raises a second flag, or the
        // wrong one, fails as well.
        const Tk2UiWalkFlags &g = r.flags;
        EXPECT_EQ(g.too_deep, stop == kDepth) << stop;
        EXPECT_EQ(g.bad_node, stop == kBadNode) << stop;
        EXPECT_EQ(g.list_end, stop == kListEnd) << stop;
        EXPECT_EQ(g.bad_leaf, stop == kBadLeaf) << stop;
        EXPECT_EQ(g.rect_unresolved, stop == kRect) << stop;
        EXPECT_EQ(g.too_many_visits, stop == kShared) << stop;
        if (stop == kDepth) EXPECT_EQ(r.depth_reached, 33);
    }
}

TEST(Tk2UnwiredUiTrees, MissingTablesAreReportedAndTheReceiptIsRequired) {
    UiFixture f;
    f.inner(1, 0);
    f.leaf(0, {9});
    f.lists = {0x81, 0x80};
    const Tk2UiTreeTables *t = f.tables();
    // The same point and button would hit the leaf, so the 0 comes from the null receipt alone.
    EXPECT_EQ(tk2_v1_wmproject_1031_030a_hit_test(&f.predicates, &f.nodes[0], t, 12, 12, 1, nullptr), 0);
    Tk2UiTreeTables no_leaves = *t;
    // Only the pointer is cleared and the leaf count stays 1, so the routine has to test the
    // pointer itself.
    no_leaves.leaves = nullptr;
    Tk2UiWalkReceipt r;
    EXPECT_EQ(tk2_v1_wmproject_1031_030a_hit_test(&f.predicates, &f.nodes[0], &no_leaves, 12, 12, 1, &r), 0);
    EXPECT_EQ(r.missing_leaves, 1);
    // The check is folded into the receipt even when the walk never starts.
    EXPECT_NE(r.check, 0u);
    EXPECT_EQ(tk2_v1_wmproject_1031_030a_hit_test(nullptr, &f.nodes[0], t, 12, 12, 1, &r), 0);
    EXPECT_EQ(r.missing_state, 1);
}

namespace {

// A tree whose leaves carry keyboard actions; the key search tests children
// with the branch's predicate + 5, so a branch of predicate 1 asks
// predicate 6, true for a child of value 0 while value 17 is 0.
UiFixture key_tree(std::vector<Tk2UiKeyAction> keys) {
    UiFixture f;
    f.inner(1, 0);
    f.leaf(0, {1});
    // Replaces the 0xFFFF that leaf() stored, which would leave the keys unreachable.
    f.leaves[0].first_key = 0;
    f.keys = std::move(keys);
    f.lists = {0x81, 0x80};
    return f;
}

}  // namespace

TEST(Tk2UnwiredUiTrees, KeySearchStopsAtClassZeroAndRectangleSearchAtTheLastAction) {
    struct Case {
        std::vector<Tk2UiKeyAction> keys;
        uint16_t key_class;
        int found, action;
    } cases[] = {
        {{{0x0102, 0, 1, 0}, {0x0203, 1, 2, 0}}, 3, 1, 1},
        {{{0x0100, 0, 1, 0}, {0x0203, 1, 2, 0}}, 3, 0, -1},   // class 0 ends the search
        {{{0x8102, 0, 1, 0}, {0x0203, 1, 2, 0}}, 3, 1, 1},    // the last-action bit does not
        {{{0x0102, 0, 1, 0}}, 5, 0, -1},
    };
    for (const Case &c : cases) {
        UiFixture f = key_tree(c.keys);
        const Tk2UiTreeTables *t = f.tables();
        Tk2UiWalkReceipt r;
        // A key's class is the low byte of its code: class 3 matches 0x0203 at index 1, and 0x0100
        // has class 0.
        EXPECT_EQ(tk2_v1_wmproject_1031_06b3_search_action(&f.predicates, &f.nodes[0], t,
                                                           c.key_class, &r),
                  c.found);
        EXPECT_EQ(r.action, c.action);
        // Holds for the last case too, where the search for class 5 passes the only action without
        // meeting a class 0: reaching the end of the keys is a plain miss.
        EXPECT_EQ(r.flags.bad_action, 0);
    }
    // By rectangle: the first action with the id; a last-marked action ends.
    UiFixture f = key_tree({{0x0102, 7, 1, 0}, {0x8103, 8, 2, 0}, {0x0104, 9, 3, 0}});
    f.nodes[0].kind = 0x80;  // predicate 0 holds for every child
    const Tk2UiTreeTables *t = f.tables();
    Tk2UiWalkReceipt r;
    EXPECT_EQ(tk2_v1_wmproject_1031_03f2_find_action(&f.predicates, &f.nodes[0], t, 8, &r), 1);
    // The last-action bit is stripped from the reported code, 0x8103 becoming 0x103. The same bit
    // then hides the third action from the search for rectangle 9.
    EXPECT_EQ(r.code, 0x103);
    EXPECT_EQ(tk2_v1_wmproject_1031_03f2_find_action(&f.predicates, &f.nodes[0], t, 9, &r), 0);
    // Index 3 is one past the three keys. A leaf that starts outside the array is reported as
    // bad_action, unlike an ordinary miss.
    f.leaves[0].first_key = 3;
    t = f.tables();
    EXPECT_EQ(tk2_v1_wmproject_1031_03f2_find_action(&f.predicates, &f.nodes[0], t, 9, &r), 0);
    EXPECT_EQ(r.flags.bad_action, 1);
}

TEST(Tk2UnwiredUiTrees, QueueByCodeSearchesTheCurrentTreeAndResolvesTheRectangle) {
    UiFixture f = key_tree({{0x0102, 0x8001, 0x44, 0}});
    f.anchors[7] = {3, 4};
    const Tk2UiTreeTables *t = f.tables();
    Tk2UiInterfaceState s;
    tk2_v1_wmproject_ui_runtime_state_init(&s);
    Tk2UiQueueByCodeReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_1031_0781_queue_event_by_code(&s, &f.predicates, 2, f.nodes.data(), 1, t, &r), 1);
    EXPECT_EQ(r.command, 0x44);
    EXPECT_EQ(r.code, 0x102);
    // Bit 15 of the rectangle id 0x8001 adds anchor 7 to rectangle 1: 15 + 3 = 18 and 15 + 4 = 19.
    EXPECT_EQ(r.rect.x, 18);
    EXPECT_EQ(r.rect.y, 19);
    // Only one root is passed, so tree 0 is the only valid id and 1 must be refused.
    s.current_tree = 1;
    EXPECT_EQ(tk2_v1_wmproject_1031_0781_queue_event_by_code(&s, &f.predicates, 2, f.nodes.data(), 1, t, &r), 0);
    EXPECT_EQ(r.bad_tree, 1);
}

TEST(Tk2UnwiredUiTrees, FlatActionListsSetTheHitRecord) {
    const Tk2UiRect rects[] = {{0, 0, 10, 10}, {50, 60, 10, 10}};
    Tk2UiPoint anchors[19] = {};
    anchors[7] = {100, 0};
    anchors[18] = {0, 100};
    const Tk2UiMouseAction actions[] = {
        {20, 0x0000, 0x0801}, {21, 0x0000, 0x0001}, {22, 0x8001, 0x0001}, {0x8023, 0x4001, 0x0002}};
    struct Case {
        int16_t x, y;
        uint16_t buttons;
        int found, code, ordinal, anchor;
    } cases[] = {
        {5, 5, 1, 1, 21, 2, -1},      // the disabled first action is passed over
        {155, 65, 1, 1, 22, 3, 7},    // bit 15: anchor 7 moves it
        {55, 165, 2, 1, 35, 16, 18},  // bit 14: anchor 18
        {55, 165, 1, 0, 0, 0, -1},
    };
    // Rectangle 1 starts at (50, 60). Anchor 7 moves it to (150, 60), which holds (155, 65), and
    // anchor 18 to (50, 160), which holds (55, 165). The last action's code 0x8023 is reported as
    // 0x23 = 35, without its end mark; that action answers button 2 only, so the fourth case
    // misses.
    for (const Case &c : cases) {
        Tk2UiInterfaceState s;
        tk2_v1_wmproject_ui_runtime_state_init(&s);
        Tk2UiActionHitReceipt r;
        EXPECT_EQ(tk2_v1_wmproject_1031_0a88_action_hit(&s, actions, 4, 0, rects, 2, anchors, 19,
                                                        c.x, c.y, c.buttons, &r),
                  c.found);
        if (!c.found) {
            EXPECT_EQ(s.hit_rect_id, -1);
            continue;
        }
        EXPECT_EQ(s.hit_code, c.code);
        EXPECT_EQ(s.hit_ordinal, c.ordinal);
        EXPECT_EQ(s.hit_anchor, c.anchor);
        EXPECT_EQ(s.hit_x, c.x);
    }
    // By event code: the rectangle's corner becomes the point; no match
    // leaves the request's code with no rectangle.
    Tk2UiInterfaceState s;
    tk2_v1_wmproject_ui_runtime_state_init(&s);
    Tk2UiActionHitReceipt r;
    EXPECT_EQ(tk2_v1_wmproject_1031_0c58_select_event(&s, 22, actions, 4, 0, rects, 2, anchors, 19, &r), 1);
    EXPECT_EQ(s.hit_x, 150);
    EXPECT_EQ(s.hit_y, 60);
    EXPECT_EQ(s.hit_anchor, 7);
    EXPECT_EQ(tk2_v1_wmproject_1031_0c58_select_event(&s, 99, actions, 4, 0, rects, 2, anchors, 19, &r), 0);
    EXPECT_EQ(s.hit_rect_id, -1);
    EXPECT_EQ(s.hit_code, 99);
    EXPECT_EQ(s.hit_anchor, -1);
    EXPECT_EQ(s.hit_x, 0);
    // An action whose rectangle does not resolve fails the routine.
    const Tk2UiMouseAction bad[] = {{0x8005, 9, 1}};
    // The action names rectangle 9 of two. Although it would answer the button, this is reported
    // as a failure of its own and not as a miss.
    EXPECT_EQ(tk2_v1_wmproject_1031_0a88_action_hit(&s, bad, 1, 0, rects, 2, anchors, 19, 1, 1, 1, &r), 0);
    EXPECT_EQ(r.rect_unresolved, 1);
}

TEST(Tk2UnwiredUiTrees, PendingMouseFlushFillsTheRingOfElevenAndRefusesTheTwelfth) {
    Tk2UiInterfaceState s;
    tk2_v1_wmproject_ui_runtime_state_init(&s);
    s.ring_start = 9;
    s.ring_count = 3;
    s.pending_mouse = 1;
    s.pending = {7, 20, 30};
    Tk2UiSmallReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_1031_0b7e_flush_pending_mouse(&s, &r), 1);
    EXPECT_EQ(s.ring_last, 1);  // (9 + 3) mod 11
    EXPECT_EQ(s.ring[1].code, 7);
    EXPECT_EQ(s.ring_count, 4);
    EXPECT_EQ(s.pending_mouse, 0);
    EXPECT_EQ(r.changed, 1);
    // The check covers the whole ring, 11 entries of 6 bytes, and not just the entry written.
    EXPECT_EQ(r.ring_check, tk2_unwired_bytes_check(s.ring, 66));

    // With all eleven entries taken, the pending event has to stay pending and the ring untouched,
    // so that nothing is lost and a later flush can still deliver it.
    s.ring_count = 11;
    s.pending_mouse = 1;
    s.pending = {8, 1, 2};
    EXPECT_EQ(tk2_v1_wmproject_1031_0b7e_flush_pending_mouse(&s, &r), 0);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(s.pending_mouse, 1);
    EXPECT_EQ(s.pending.code, 8);
    EXPECT_EQ(s.ring_count, 11);
    EXPECT_EQ(s.ring_last, 1);
}

TEST(Tk2UnwiredUiTrees, CentringTruncatesHalvesTowardZero) {
    const Tk2UiRect container{10, 20, 100, 50};
    struct Case {
        int16_t w, h, x, y;
    } cases[] = {{33, 21, 43, 34}, {105, 55, 8, 18}, {100, 50, 10, 20}};
    for (const Case &c : cases) {
        Tk2UiButton b{{0, 0, 1, 1}, {0, 0}};
        Tk2UiRect out;
        Tk2UiCenterReceipt r;
        // Half the spare space is added to the container's corner: (100 - 33) / 2 = 33 gives x =
        // 43. A button wider than its container has negative spare space: (100 - 105) / 2 is -2
        // and gives 8, where rounding down would give 7.
        ASSERT_EQ(tk2_v1_wmproject_1031_10c8_center_button(&b, &container, nullptr, c.w, c.h, &out, &r), 1);
        EXPECT_EQ(out.x, c.x) << c.w;
        EXPECT_EQ(out.y, c.y) << c.h;
    }
    // A button without a rectangle takes the default one and centres in it.
    Tk2UiButton b{{-1, 0, 0, 0}, {0, 0}};
    Tk2UiRect out;
    Tk2UiCenterReceipt r;
    EXPECT_EQ(tk2_v1_wmproject_1031_10c8_center_button(&b, nullptr, nullptr, 4, 4, &out, &r), 0);
    EXPECT_EQ(r.missing_default, 1);
    // The -1 in the button's rectangle means it has none. The default serves as the container as
    // well: 10 + (100 - 4) / 2 = 58.
    EXPECT_EQ(tk2_v1_wmproject_1031_10c8_center_button(&b, nullptr, &container, 4, 4, &out, &r), 1);
    EXPECT_EQ(out.x, 58);
    EXPECT_EQ(b.marks[0] + b.marks[1], 2);
}

TEST(Tk2UnwiredUiTrees, CaptureAndRedrawBytes) {
    Tk2UiInterfaceState s;
    tk2_v1_wmproject_ui_runtime_state_init(&s);
    EXPECT_EQ(s.hit_rect_id, -1);
    EXPECT_EQ(s.hit_anchor, -1);
    Tk2UiSmallReceipt r;
    tk2_v1_wmproject_1031_050c_release_item_capture(&s, &r);
    // With no item captured, a release must not raise the released flag.
    EXPECT_EQ(s.capture_released, 0);
    // One non-zero entry, here the last one touched, is enough to count as a capture.
    s.item_capture[2] = 5;
    tk2_v1_wmproject_1031_050c_release_item_capture(&s, &r);
    EXPECT_EQ(s.item_capture[2], 0);
    EXPECT_EQ(s.capture_released + s.release_bytes[0] + s.release_bytes[1], 3);

    s.pending_redraw = 1;
    tk2_v1_wmproject_1031_04f5_clear_pending_redraw(&s, &r);
    EXPECT_EQ(s.pending_redraw, 0);
    EXPECT_EQ(s.redraw_requested, 1);

    s.pending_mouse = 1;
    s.hit_code = 4;
    s.hit_x = 9;
    s.hit_rect_id = 3;
    int32_t counter = 1;
    tk2_v1_wmproject_10777_reset_capture(&s, &counter, &r);
    EXPECT_EQ(counter, 0);
    // The second reset shows that the counter stops at 0 and does not go negative.
    tk2_v1_wmproject_10777_reset_capture(&s, &counter, &r);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(s.pending_mouse, 0);
    EXPECT_EQ(s.hit_code, 0);
    EXPECT_EQ(s.hit_x, 0);
    EXPECT_EQ(s.hit_rect_id, -1);
}

TEST(Tk2UnwiredUiTrees, TreeSelectionsKeepTheCurrentPreviousAndSavedIds) {
    // Three trees of one leaf each, handed to the live selection.
    UiFixture f;
    // The first three nodes double as the array of roots passed below, so they must be added
    // before the leaf. Their lists start at bytes 0, 2 and 4, each with one child and a closing
    // 0x80, and all three share the same leaf, node 3.
    f.inner(0, 0);
    f.inner(0, 2);
    f.inner(0, 4);
    const int l = f.leaf(0, {1});
    f.lists = {static_cast<uint8_t>(0x80 | l), 0x80, static_cast<uint8_t>(0x80 | l), 0x80,
               static_cast<uint8_t>(0x80 | l), 0x80};
    std::vector<Tk2UiEventEntry> entries(4);
    // These pointers reach into the fixture's vectors, so f must not grow once the tree is built.
    Tk2UiTree tree{f.nodes.data(), static_cast<int32_t>(f.nodes.size()), f.lists.data(),
                   static_cast<int32_t>(f.lists.size()), entries.data(), 4};
    Tk2UiRuntimeState rt{};
    Tk2UiActionRecord records[4] = {};
    const Tk2UiSelectInputs in{&rt, &f.predicates, f.nodes.data(), 3, &tree, records, 4};
    Tk2UiInterfaceState s;
    tk2_v1_wmproject_ui_runtime_state_init(&s);
    s.current_tree = 2;
    s.item_capture[0] = 1;
    s.pending_redraw = s.state_byte = s.tree_state = 1;
    Tk2UiTreeSelectReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_1031_0675_reset_and_select_tree(&s, &in, 1, &r), 1);
    EXPECT_EQ(s.current_tree, 1);
    EXPECT_EQ(s.previous_tree, 2);
    EXPECT_EQ(s.saved_tree, 2);
    EXPECT_EQ(s.pending_redraw + s.state_byte + s.tree_state + s.item_capture[0], 0);
    // Set because item_capture[0] was held when the tree changed.
    EXPECT_EQ(r.released, 1);
    // Goes back to the id that the reset saved, tree 2.
    ASSERT_EQ(tk2_v1_wmproject_1031_0667_restore_active_tree(&s, &in, &r), 1);
    EXPECT_EQ(s.current_tree, 2);
    ASSERT_EQ(tk2_v1_wmproject_107b0_select_active_tree(&s, &in, &r), 1);
    EXPECT_EQ(r.tree, 2);
    // A tree id beyond the roots: refused by the live selection, nothing moves.
    s.saved_tree = 3;
    // Ids 0 to 2 are valid with three roots, so 3 is the first one refused, and the current tree
    // must survive the refusal.
    EXPECT_EQ(tk2_v1_wmproject_1031_06a5_select_saved_tree(&s, &in, &r), 0);
    EXPECT_EQ(s.current_tree, 2);
}

TEST(Tk2UnwiredUiTrees, RemapRenumbersThroughTheFlaggedEntries) {
    uint16_t records[3][4] = {{0, 1, 1, 0}, {0, 2, 0xFFFF, 0}, {0, 0xFFFF, 0, 0}};
    std::vector<uint16_t> a(12, 0), b(6, 0);
    // Entries with the top bit are collected by index: a gives {4, 9}, b gives {5} and c gives {3,
    // 6}. A record's second word then picks from a's list and its third from b's, while the
    // flagged rows of d and e pick from c's.
    a[4] = a[9] = 0x8000;
    b[5] = 0x8001;
    uint8_t c[10] = {};
    c[3] = c[6] = 0x80;
    uint16_t d[2][2] = {{0x0080, 1}, {0x0000, 1}};
    uint16_t e[1][2] = {{0x0180, 0}};
    uint8_t flags[20][3] = {};
    const Tk2UiRemapTables t{records, 3, a.data(), 12, b.data(), 6, c, 10, d, 2, e, 1, flags, 20};
    Tk2UiRemapReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_1031_07d6_remap_ui_tables(&t, &r), 1);
    // The old value 1 picks the second index collected from a, which is 9.
    EXPECT_EQ(records[0][1], 9);
    EXPECT_EQ(records[0][2], 1);  // b collected one entry: value 1 is beyond it
    EXPECT_EQ(records[2][2], 5);
    EXPECT_EQ(records[1][1], 2);  // beyond the two collected: kept
    EXPECT_EQ(records[1][2], 0xFFFF);
    EXPECT_EQ(records[2][1], 0xFFFF);
    // Row 0 of d carries the 0x80 flag, so its 1 picks the second index collected from c.
    EXPECT_EQ(d[0][1], 6);
    EXPECT_EQ(d[1][1], 1);  // not flagged
    EXPECT_EQ(e[0][1], 3);
    EXPECT_EQ(flags[17][0], 1);
    EXPECT_EQ(flags[18][0], 0);
    EXPECT_EQ(r.a_collected, 2);
    EXPECT_EQ(r.c_collected, 2);
    EXPECT_EQ(r.records_check, tk2_unwired_bytes_check(records, sizeof records));

    Tk2UiRemapTables missing = t;
    missing.table_e = nullptr;
    EXPECT_EQ(tk2_v1_wmproject_1031_07d6_remap_ui_tables(&missing, &r), 0);
    // The presence entries follow the order of the tables, records first, so table e is entry 5
    // and table d entry 4.
    EXPECT_EQ(r.present[5], 0);
    EXPECT_EQ(r.present[4], 1);
}
