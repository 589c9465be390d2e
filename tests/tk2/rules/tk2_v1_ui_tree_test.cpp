/*
 * Checks a tree of nodes that decides, from a predicate state, which event entries are active. A
 * branch names a predicate and a list of children; the walk applies the predicate to each child,
 * descends into branches that pass and marks the entries of leaves that pass. Selecting a tree
 * runs this walk, then turns the marks into active bits, updates action records and filters the
 * pending events. The last test covers two separate steps, resolving rectangles and adjusting
 * clicks.
 */
#include "tk2/rules/tk2_v1_ui_tree.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Tk2UiTree, Predicates) {
    Tk2UiPredicateState s;
    tk2_v1_wmproject_ui_predicate_state_init(&s);
    s.value2 = 2;
    s.selector = 2;
    // Selector 2 reads index 1 here and in words. The 3 is a bit number: 1 << 3 = 0x08 is the
    // value that predicate 9 accepts, while 0x04 fails.
    s.selector_bits[1] = 3;
    // Read through the same selector, this makes predicate 3 accept value 7, beside value 2, which
    // comes from value2.
    s.words[1] = 7;
    s.sides[3] = 0x10;  // clear bit 7
    s.rotation = 2;
    s.value19 = 9;
    // A plain false leaves errors at 0. An error also answers 0, so only the receipt tells a
    // predicate that failed from one that could not be evaluated.
    struct Case {
        int n, value, result, error;
    } cases[] = {
        {0, 77, 1, 0},
        {3, 2, 1, 0},
        {3, 5, 1, 0},
        {3, 7, 1, 0},
        {3, 6, 0, 0},
        {3, 3, 0, 0},
        {9, 0x08, 1, 0},
        {9, 0x04, 0, 0},
        {4, 1, 1, 0},
        {4, 2, 0, 0},
        {4, 4, 0, TK2_UI_ERR_VALUE},
        {5, 1, 1, 0},
        {5, 0, 0, 0},  // (value + 2) mod 4: side 3 clear, side 2 set
        {6, 0, 1, 0},
        {6, 3, 0, 0},
        {7, 9, 0, 0},  // a selector is set
        {8, 9, 1, 0},
        {10, 5, 1, 0},
        {10, 9, 0, 0},
        {12, 0, 0, TK2_UI_ERR_UNKNOWN_PREDICATE},
    };
    for (const Case &c : cases) {
        Tk2UiTreeNode node{0, (uint8_t)c.value, 0};
        Tk2UiPredicateReceipt r;
        EXPECT_EQ(tk2_v1_wmproject_1031_dispatch_predicate(c.n, &s, &node, &r), c.result)
            << c.n << " value " << c.value;
        EXPECT_EQ(r.errors, c.error) << c.n << " value " << c.value;
        EXPECT_NE(r.check, 0u);
    }
    // Selector 0 makes 9 false and 7 true beyond value 3; above 4 is an error.
    Tk2UiTreeNode high{0, 9, 0};
    // Changed only after the loop, because the cases above rely on selector 2.
    s.selector = 0;
    EXPECT_EQ(tk2_v1_wmproject_1031_014f(&s, &high), 0);
    EXPECT_EQ(tk2_v1_wmproject_1031_00f3(&s, &high), 1);
    s.selector = 5;
    Tk2UiPredicateReceipt r;
    EXPECT_EQ(tk2_v1_wmproject_1031_dispatch_predicate(9, &s, &high, &r), 0);
    EXPECT_EQ(r.errors, TK2_UI_ERR_VALUE);
    // Predicate 0 accepted value 77 above without needing any field, yet a null state is still
    // refused.
    EXPECT_EQ(tk2_v1_wmproject_1031_dispatch_predicate(0, nullptr, &high, &r), 0);
    EXPECT_EQ(r.errors, TK2_UI_ERR_MISSING);
}

namespace {
// Root 0 (predicate 3 over its children) -> leaf 1 (value 2, entry 0),
// branch 2 (value 5, predicate 0) -> leaves 3 (entry 1) and 4 (entry 2);
// leaf 5 (value 6, entry 3). Root 6 (predicate 1) -> leaf 5 (value 6) only.
struct Fixture {
    std::vector<Tk2UiTreeNode> nodes = {
        {0x83, 0, 0}, {0, 2, 0}, {0x80, 5, 4}, {0, 0, 1}, {0, 0, 2}, {0, 6, 3}, {0x81, 0, 6},
    };
    // Each byte is a node index, and bit 7 marks the last of a list: 0x85 is child 5 and the end.
    // A branch's word is where its list starts, so branch 2 with word 4 reads 3 and 0x84, its
    // leaves 3 and 4.
    std::vector<uint8_t> bytes = {1, 2, 0x85, 0, 3, 0x84, 0x85};
    std::vector<Tk2UiEventEntry> entries = std::vector<Tk2UiEventEntry>(4);
    // The returned tree only points into the three vectors. The fixture must outlive it, and
    // replacing or resizing a vector afterwards leaves it stale.
    Tk2UiTree tree() {
        return Tk2UiTree{nodes.data(),          (int32_t)nodes.size(), bytes.data(),
                         (int32_t)bytes.size(), entries.data(),        (int32_t)entries.size()};
    }
};
}  // namespace

TEST(Tk2UiTree, ChildListsAndWalks) {
    Fixture f;
    Tk2UiChildListReceipt cl;
    EXPECT_EQ(tk2_v1_wmproject_1031_023b_child_list(f.bytes.data(), 7, &f.nodes[0], &cl), 1);
    EXPECT_EQ(cl.first_child, 1);
    EXPECT_EQ(cl.end_bit, 0);
    EXPECT_EQ(tk2_v1_wmproject_1031_023b_child_list(f.bytes.data(), 7, &f.nodes[6], &cl), 1);
    EXPECT_EQ(cl.first_child, 5);
    EXPECT_EQ(cl.end_bit, 1);
    // Node 1 is a leaf without bit 7 in its first byte, so it has no child list to read.
    EXPECT_EQ(tk2_v1_wmproject_1031_023b_child_list(f.bytes.data(), 7, &f.nodes[1], &cl), 0);

    Tk2UiPredicateState s;
    tk2_v1_wmproject_ui_predicate_state_init(&s);
    s.value2 = 2;
    Tk2UiTree t = f.tree();
    Tk2UiTraverseReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_1031_027e_traverse(&s, &f.nodes[0], &t, &r), 1);
    const int marks[4] = {1, 1, 1, 0};
    // The walk's mark is bit 6 of byte 6. Leaf 5 has value 6, which the state does not match, so
    // entry 3 stays unmarked and counts as the one failure.
    for (int i = 0; i < 4; ++i) EXPECT_EQ((f.entries[i].bytes[6] >> 6) & 1, marks[i]) << i;
    EXPECT_EQ(r.stats.marked, 3);
    EXPECT_EQ(r.stats.failed, 1);
    EXPECT_EQ(r.stats.branches, 1);

    // A list whose first byte ends it still walks that child.
    Fixture g;
    // Lets predicate 1 accept leaf 5, whose value is 6.
    s.game_ended = 6;
    Tk2UiTree t2 = g.tree();
    ASSERT_EQ(tk2_v1_wmproject_1031_027e_traverse(&s, &g.nodes[6], &t2, &r), 1);
    EXPECT_EQ(r.stats.visited, 1);
    EXPECT_EQ(g.entries[3].bytes[6] & 0x40, 0x40);

    // Each row breaks one limit of the data: child 9 of seven nodes, a list that runs off its
    // bytes with no end bit, or entry 9 of four. The walk must return 0 and set the matching error
    // bit instead of reading past the vectors.
    struct Broken {
        const char *name;
        std::vector<uint8_t> bytes;
        int leaf_entry;
        int error;
    } broken[] = {
        {"child index past the nodes", {1, 2, 0x89, 0, 3, 0x84, 0x85}, 0, TK2_UI_ERR_BAD_CHILD},
        {"list without an end", {1, 2, 5}, 0, TK2_UI_ERR_LIST_END},
        {"leaf past the entries", {1, 2, 0x85, 0, 3, 0x84, 0x85}, 9, TK2_UI_ERR_LEAF},
    };
    for (const Broken &b : broken) {
        Fixture h;
        // Must come before tree() is called, which takes the address and size of the bytes.
        h.bytes = b.bytes;
        h.nodes[1].word = (uint16_t)b.leaf_entry;
        s.game_ended = 0;
        Tk2UiTree th = h.tree();
        EXPECT_EQ(tk2_v1_wmproject_1031_027e_traverse(&s, &h.nodes[0], &th, &r), 0) << b.name;
        EXPECT_TRUE(r.stats.errors & b.error) << b.name;
    }
    // A branch that lists itself ends at the depth limit.
    Fixture loop;
    // Word 2 points at the byte 0x82, which is child 2 itself. Its predicate 0 passes each time,
    // so only the depth limit stops the descent.
    loop.nodes[2] = {0x80, 5, 2};
    loop.bytes = {1, 2, 0x82};
    Tk2UiTree tl = loop.tree();
    EXPECT_EQ(tk2_v1_wmproject_1031_027e_traverse(&s, &loop.nodes[0], &tl, &r), 0);
    EXPECT_TRUE(r.stats.errors & TK2_UI_ERR_TOO_DEEP);
}

TEST(Tk2UiTree, SelectTreeAndReset) {
    Fixture f;
    // In byte 6, bit 7 is the active state and the low bits are an action counted from 1, so
    // action 2 belongs to records[1].
    f.entries[0].bytes[6] = 0x81;  // active, action 1
    f.entries[3].bytes[6] = 0x82;  // active, action 2: not marked by tree 0 -> inactive
    f.entries[1].bytes[6] = 0x03;  // becomes active, action 3
    Tk2UiActionRecord records[3] = {};
    Tk2UiTreeNode roots[2] = {f.nodes[0], f.nodes[6]};
    Tk2UiPredicateState s;
    tk2_v1_wmproject_ui_predicate_state_init(&s);
    s.value2 = 2;
    Tk2UiRuntimeState rt{};
    // Differs from the tree chosen below, which is what triggers the reset of the pending events.
    rt.selected_tree = 1;
    rt.count = 3;
    // The ring wraps after index 10, so the three events lie at 9, 10 and 0. The reset drops the
    // one of type 2, moves types 4 and 96 to the front and appends the deferred 64. That gives
    // count 3, with tail as the index of the last event.
    rt.head = 9;
    rt.ring[9] = {1, 1, 4};
    rt.ring[10] = {2, 2, 2};
    rt.ring[0] = {3, 3, 96};
    rt.deferred_pending = 1;
    rt.deferred = {4, 4, 64};
    Tk2UiTree t = f.tree();
    Tk2UiSelectReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_1031_0541_select_tree(&rt, &s, 0, roots, 2, &t, records, 3, &r), 1);
    EXPECT_EQ(r.reset, 1);
    EXPECT_EQ(rt.count, 3);
    EXPECT_EQ(rt.head, 0);
    EXPECT_EQ(rt.tail, 2);
    EXPECT_EQ(rt.ring[0].type, 4);
    EXPECT_EQ(rt.ring[1].type, 96);
    EXPECT_EQ(rt.ring[2].type, 64);
    EXPECT_EQ(rt.reset_word, -1);
    EXPECT_EQ(rt.deferred_pending, 0);

    // Entry 0 was active and stays so without counting as a change. Entry 2 becomes active but has
    // no action, so it raises activated and touches no record. The walk's mark in bit 6 is gone
    // from all four.
    const uint8_t states[4] = {0x81, 0x83, 0x80, 0x02};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.entries[i].bytes[6], states[i]) << i;
    EXPECT_EQ(r.activated, 2);
    EXPECT_EQ(r.deactivated, 1);
    EXPECT_EQ(records[1].left, 1);
    EXPECT_EQ(records[2].entered, 1);
    EXPECT_EQ(records[0].left + records[0].entered, 0);
    for (const Tk2UiActionRecord &a : records) EXPECT_EQ(a.change & 0x30, 0);

    // The same tree again keeps the pending events.
    rt.ring[3] = {5, 5, 2};
    rt.count = 4;
    ASSERT_EQ(tk2_v1_wmproject_1031_0541_select_tree(&rt, &s, 0, roots, 2, &t, records, 3, &r), 1);
    EXPECT_EQ(r.reset, 0);
    EXPECT_EQ(rt.count, 4);
    EXPECT_EQ(r.activated + r.deactivated, 0);

    // Refusals: a tree past the roots, an action past the records.
    EXPECT_EQ(tk2_v1_wmproject_1031_0541_select_tree(&rt, &s, 2, roots, 2, &t, records, 3, &r), 0);
    EXPECT_TRUE(r.errors & TK2_UI_ERR_TREE);
    f.entries[2].bytes[6] = 0x09;
    EXPECT_EQ(tk2_v1_wmproject_1031_0541_select_tree(&rt, &s, 0, roots, 2, &t, records, 3, &r), 0);
    EXPECT_TRUE(r.errors & TK2_UI_ERR_ACTION);
}

TEST(Tk2UiTree, RectanglesAndClickAdjustment) {
    const Tk2UiRect table[2] = {{10, 20, 30, 40}, {1, 2, 3, 4}};
    Tk2UiPoint bases[19] = {};
    bases[7] = {100, 200};
    bases[18] = {-5, -6};
    // The two top bits pick a base to add: 0x8001 is table[1] plus bases[7], 1 + 100 and 2 + 200,
    // and 0x4000 is table[0] plus bases[18], 10 - 5 and 20 - 6. With 18 bases, index 18 does not
    // exist and the call fails.
    struct RectCase {
        uint16_t code;
        int base_count, ok, x, y;
    } rects[] = {{0, 0, 1, 10, 20},
                 {0x8001, 19, 1, 101, 202},
                 {0x4000, 19, 1, 5, 14},
                 {0x4000, 18, 0, 0, 0},
                 {2, 19, 0, 0, 0}};
    for (const RectCase &c : rects) {
        Tk2UiRect out{};
        EXPECT_EQ(tk2_v1_wmproject_1031_01d5_resolve_rect(c.code, table, 2, bases, c.base_count,
                                                          &out, nullptr),
                  c.ok)
            << c.code;
        EXPECT_EQ(out.x, c.x) << c.code;
        EXPECT_EQ(out.y, c.y) << c.code;
    }

    // Positions 0-3 hold champions 3, 0, 1, none.
    const int16_t at[4] = {3, 0, 1, -1};
    Tk2ChampionHandState hands[4] = {};
    for (auto &h : hands) h = {1, {0, 0}, 0, {1, 1}, 0};
    hands[0].busy[0] = 1;
    hands[3].alive = 0;
    hands[0].flag01 = 1;
    // Codes from 116 hold two hands per position. Code 119 is position 1, hand 1; facing 1 turns
    // that to position 2, which holds champion 1. The new code is 116 + 1 * 2 + 1, built from the
    // champion and not the position. Each refusal sets the code to 0, though the receipt still
    // names a champion that was found.
    struct Case {
        const char *name;
        int code, facing, variant, click_x, click_y;
        int answer, code_after, champion, hand;
    } cases[] = {
        {"code 119, facing 1: position 2, hand 1", 119, 1, 1, 0, 0, 1, 116 + 2 + 1, 1, 1},
        {"busy hand", 116, 1, 1, 0, 0, 0, 0, 0, 0},
        {"dead champion", 116, 0, 0, 0, 0, 0, 0, 3, 0},
        {"no champion there", 122, 0, 0, 0, 0, 0, 0, -1, 0},
        {"box corner nearer the top", 95, 1, 0, 9, 9, 1, 16, 0, -1},
        {"box click nearer the side, flagged", 95, 1, 0, 1, 9, 0, 0, 0, -1},
        {"same click, flag of variant 2 clear", 95, 1, 2, 1, 9, 1, 95, 0, -1},
        {"another code", 40, 0, 0, 0, 0, 1, 40, -1, -1},
        {"variant 3", 40, 0, 3, 0, 0, 0, 0, -1, -1},
    };
    for (const Case &c : cases) {
        Tk2UiEventAdjust ev{(uint16_t)c.code, (int16_t)c.click_x, (int16_t)c.click_y, 0, 0, 10, 10};
        Tk2UiAdjustReceipt r;
        EXPECT_EQ(
            tk2_v1_wmproject_adjust_ui_event_variant(&ev, c.facing, at, hands, 4, c.variant, &r),
            c.answer)
            << c.name;
        EXPECT_EQ(ev.code, c.code_after) << c.name;
        EXPECT_EQ(r.champion, c.champion) << c.name;
        EXPECT_EQ(r.hand, c.hand) << c.name;
    }
}
