/*
 * Builds rectangle tables in their stored byte form, compresses them into a linked list of nodes
 * and checks lookups, anchoring and the resolution of rectangles inside their parents. stored
 * writes the bytes, Table owns the list together with the memory behind it, and Table::add
 * compresses one block into nodes. Ids resolve through parent ids up to a size entry, so the later
 * tests share one small layout. Lookup results live in a ring inside the table and are overwritten
 * by later lookups.
 */
#include "tk2/rules/tk2_v1_rects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"

namespace {

struct Range {
    uint16_t first;
    std::vector<Tk2Rect> rects;
};

// Writes the marker, the number of ranges, a first and last id for each range, then four words for
// each rectangle. The last id is inclusive, so a range needs at least one rectangle. Two
// rectangles from id 40 give ids 40 to 41 and 4 + 4 + 16 = 24 bytes.
std::vector<uint8_t> stored(const std::vector<Range> &ranges) {
    std::vector<uint8_t> b(4 + 4 * ranges.size());
    gk_put_le16(b.data(), TK2_RECT_MARKER);
    gk_put_le16(b.data() + 2, (uint16_t)ranges.size());
    for (size_t r = 0; r < ranges.size(); ++r) {
        gk_put_le16(b.data() + 4 + 4 * r, ranges[r].first);
        gk_put_le16(b.data() + 6 + 4 * r, (uint16_t)(ranges[r].first + ranges[r].rects.size() - 1));
    }
    for (const Range &r : ranges)
        for (const Tk2Rect &e : r.rects)
            for (int16_t v : {e.kind, e.parent, e.x, e.y}) {
                b.resize(b.size() + 2);
                gk_put_le16(b.data() + b.size() - 2, (uint16_t)v);
            }
    return b;
}

struct Pool {
    std::vector<std::unique_ptr<uint64_t[]>> blocks;
    // -1 never fails, 0 fails every request, and n lets n more succeed first. It stays at 0 once
    // there, until a test resets it.
    int fail_after = -1;
    static void *allocate(void *user, size_t size, int) {
        auto *p = static_cast<Pool *>(user);
        if (p->fail_after == 0) return nullptr;
        if (p->fail_after > 0) --p->fail_after;
        // Rounded up to whole 8-byte units, which also aligns the block for the nodes. The memory
        // is not zeroed, and it lives until the Pool goes.
        p->blocks.emplace_back(new uint64_t[(size + 7) / 8]);
        return p->blocks.back().get();
    }
};

struct Table {
    Pool pool;
    // Points at this object's own pool, so a Table must stay where it was built and is passed by
    // reference.
    Tk2RectAllocator allocator{&pool, Pool::allocate};
    Tk2RectTable t;
    Table() { tk2_v1_xrect_init(&t); }
    Tk2RectNode *add(const std::vector<uint8_t> &bytes) {
        return tk2_v1_compress_rects(&t, &allocator, bytes.data(), bytes.size(), nullptr);
    }
};

bool same(const Tk2Rect *a, const Tk2Rect &b) {
    return a && a->kind == b.kind && a->parent == b.parent && a->x == b.x && a->y == b.y;
}

}  // namespace

TEST(Tk2Rects, CompressionFlagsAndLookupsRoundTrip) {
    struct Case {
        const char *name;
        std::vector<Tk2Rect> rects;
        uint8_t flags;
        int entry_size;
    };
    std::vector<Tk2Rect> one_parent;
    for (int i = 0; i < 20; ++i) one_parent.push_back({1, 7, (int16_t)(i * 6), (int16_t)(127 - i)});
    // As the rows show, 0x10 means coordinates of 0 to 255, 0x08 coordinates of -128 to 127, 0x04
    // keys of one byte, 0x02 one kind for all and 0x01 one parent for all. Shared keys are not
    // stored per entry, so 0x1B leaves two coordinate bytes, while 0x04 needs two key bytes and
    // two words, 6 in all.
    const Case cases[] = {
        {"one parent and kind, small coordinates", one_parent, 0x1B, 2},
        {"byte keys", {{1, 2, 3, 4}, {9, 200, 5, 6}}, 0x1C, 4},
        {"negative coordinates", {{1, 2, -5, 4}, {9, 3, 5, -128}}, 0x0C, 4},
        {"coordinates up to 255", {{1, 2, 200, 4}, {9, 3, 5, 255}}, 0x14, 4},
        {"word coordinates", {{1, 2, 300, 4}, {9, 3, 5, -129}}, 0x04, 6},
        {"a big parent", {{1, 2, 3, 4}, {9, 300, 5, 6}}, 0x18, 6},
        {"a big kind", {{300, 2, 3, 4}, {9, 3, 5, 6}}, 0x18, 6},
        {"one kind, parents differ", {{4, 2, 3, 4}, {4, 300, 500, 6}}, 0x02, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        Tk2RectNode *n = t.add(stored({{40, c.rects}}));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->flags, c.flags);
        EXPECT_EQ(tk2_v1_calc_size_of_compressed_rect(n->flags), c.entry_size);
        for (size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_TRUE(same(tk2_v1_query_rect(&t.t, 40 + (int)i), c.rects[i])) << i;
    }
}

TEST(Tk2Rects, UnknownIdsAndRefusedTables) {
    Table t;
    // Ids 5, 6 and 10 exist, so 0, 8 and 11 below test the space before, between and after the
    // ranges. The returned node is the new tail.
    Tk2RectNode *last = t.add(stored({{5, {{1, 0, 1, 1}, {1, 0, 2, 2}}}, {10, {{1, 0, 3, 3}}}}));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->first, 10);
    EXPECT_EQ(tk2_v1_query_rect(&t.t, 0), nullptr);
    EXPECT_EQ(tk2_v1_query_rect(&t.t, 8), nullptr);
    EXPECT_EQ(tk2_v1_query_rect(&t.t, 11), nullptr);
    EXPECT_NE(tk2_v1_query_rect(&t.t, 10), nullptr);

    std::vector<uint8_t> good = stored({{20, {{1, 0, 1, 1}}}});
    std::vector<uint8_t> no_marker = good, cut = good, backwards = good;
    no_marker[0] ^= 1;
    cut.pop_back();
    // Offset 6 is the last id of the first range; 19 puts it before the first id, 20.
    gk_put_le16(backwards.data() + 6, 19);
    // A refused block returns the tail it was given and links nothing behind it, so the same tail
    // can be used again.
    for (const auto *bad : {&no_marker, &cut, &backwards}) {
        EXPECT_EQ(tk2_v1_compress_rects(&t.t, &t.allocator, bad->data(), bad->size(), last), last);
        EXPECT_EQ(last->next, nullptr);
    }
    t.pool.fail_after = 1;  // the second of two nodes cannot be made: nothing is appended
    std::vector<uint8_t> two = stored({{20, {{1, 0, 1, 1}}}, {30, {{1, 0, 1, 1}}}});
    EXPECT_EQ(tk2_v1_compress_rects(&t.t, &t.allocator, two.data(), two.size(), last), last);
    EXPECT_EQ(tk2_v1_query_rect(&t.t, 20), nullptr);
    t.pool.fail_after = -1;
    EXPECT_EQ(tk2_v1_compress_rects(&t.t, &t.allocator, two.data(), two.size(), last)->first, 30);
    EXPECT_NE(tk2_v1_query_rect(&t.t, 20), nullptr);
}

TEST(Tk2Rects, RingOfFourResults) {
    Table t;
    t.add(stored({{1, {{1, 0, 1, 1}, {1, 0, 2, 2}, {1, 0, 3, 3}, {1, 0, 4, 4}, {1, 0, 5, 5}}}}));
    const Tk2Rect *first = tk2_v1_query_rect(&t.t, 1);
    for (int id = 2; id <= 4; ++id) tk2_v1_query_rect(&t.t, id);
    EXPECT_EQ(first->x, 1);  // still valid after three more
    // The fifth lookup reuses the slot of the first, so the old pointer now shows rectangle 5. A
    // caller must copy a result it needs for longer than three further lookups.
    const Tk2Rect *fifth = tk2_v1_query_rect(&t.t, 5);
    EXPECT_EQ(fifth, first);
    EXPECT_EQ(first->x, 5);
}

TEST(Tk2Rects, Anchoring) {
    // A 5 by 5 size is placed around the point (10, 10). Left or top anchoring keeps 10, right or
    // bottom gives 10 - 5 + 1 = 6, and centring gives 10 - (5 + 1) / 2 = 7. Kind 9 yields no
    // position, only zeros.
    const int want[10][2] = {{7, 7}, {10, 10}, {6, 10}, {6, 6}, {10, 6}, {7, 10}, {6, 7}, {7, 6}, {10, 7}, {0, 0}};
    for (int kind = 0; kind <= 9; ++kind) {
        int x, y;
        crdecode(kind, 10, 10, 5, 5, &x, &y);
        EXPECT_EQ(x, want[kind][0]) << kind;
        EXPECT_EQ(y, want[kind][1]) << kind;
    }
    Tk2ScreenRect a{0, 0, 10, 10};
    const Tk2ScreenRect b{4, -3, 20, 5};
    int dx, dy;
    // a shrinks to the overlap: x from 4 to 10, y from 0 to 2. dx and dy tell how far its own
    // top-left moved. Without an overlap a keeps its values.
    ASSERT_EQ(rect_unify(&a, &b, &dx, &dy), 1);
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, 6);
    EXPECT_EQ(a.height, 2);
    EXPECT_EQ(dx, 4);
    EXPECT_EQ(dy, 0);
    const Tk2ScreenRect apart{50, 50, 5, 5};
    EXPECT_EQ(rect_unify(&a, &apart, &dx, &dy), 0);
    EXPECT_EQ(a.width, 6);
}

namespace {

// 1: a 50 x 30 size; 2: its box with the top-left at (100, 50); 3-5:
// rectangles anchored in that box; 6 and 7 each other's parents.
Table &layout(Table &t) {
    t.add(stored({{1,
                   {{9, 0, 50, 30},
                    {1, 1, 100, 50},
                    {11, 2, 2, 3},
                    {11, 2, 45, 0},
                    {11, 2, -4, 0},
                    {1, 7, 0, 0},
                    {1, 6, 0, 0}}}}));
    return t;
}

int picture_width(void *, const void *) { return 8; }
int picture_height(void *, const void *) { return 4; }

}  // namespace

TEST(Tk2Rects, ResolutionInsideAParentBox) {
    Table t;
    layout(t);
    // w and h go in as the wanted size and come back as the offset into the picture. Rectangle 5
    // starts at 96, four left of the box, so it is cut to a width of 6 and w becomes 4.
    struct Case {
        const char *name;
        int id, w, h;
        bool found;
        Tk2ScreenRect want;
        int w_out, h_out;
    };
    const Case cases[] = {
        {"kind 11 inside the box", 3, 10, 5, true, {102, 53, 10, 5}, 0, 0},
        {"cut at the box's right", 4, 10, 5, true, {145, 50, 5, 5}, 0, 0},
        {"cut at the box's left", 5, 10, 5, true, {100, 50, 6, 5}, 4, 0},
        {"a size is never drawn", 1, 10, 5, false, {}, 0, 0},
        {"parents in a loop", 6, 10, 5, false, {}, 0, 0},
        {"no size and no picture", 3, 0, 5, false, {}, 0, 0},
        {"unknown id", 99, 10, 5, false, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2ScreenRect out{};
        int w = c.w, h = c.h;
        Tk2ScreenRect *r = tk2_v1_query_blit_rect(&t.t, nullptr, nullptr, &out, c.id, &w, &h, -1);
        ASSERT_EQ(r != nullptr, c.found);
        if (!c.found) continue;
        EXPECT_EQ(out.x, c.want.x);
        EXPECT_EQ(out.y, c.want.y);
        EXPECT_EQ(out.width, c.want.width);
        EXPECT_EQ(out.height, c.want.height);
        EXPECT_EQ(w, c.w_out);
        EXPECT_EQ(h, c.h_out);
    }
    // Bit 15: the size moves the position, and the picture gives the size.
    Tk2BlitCallbacks cb{};
    cb.picture_width = picture_width;
    cb.picture_height = picture_height;
    int picture = 0;
    Tk2ScreenRect out{};
    int w = 10, h = 5;
    // Rectangle 3 lies at (102, 53); adding the size 10 by 5 gives (112, 58), and the callbacks
    // supply 8 by 4.
    ASSERT_NE(tk2_v1_query_blit_rect(&t.t, &cb, &picture, &out, 3 | 0x8000, &w, &h, -1), nullptr);
    EXPECT_EQ(out.x, 112);
    EXPECT_EQ(out.y, 58);
    EXPECT_EQ(out.width, 8);
    EXPECT_EQ(out.height, 4);
}

TEST(Tk2Rects, ExpandedScaledAndCorners) {
    Table t;
    layout(t);
    Tk2ScreenRect r{};
    ASSERT_NE(tk2_v1_query_expanded_rect(&t.t, nullptr, 2, &r), nullptr);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 50);
    EXPECT_EQ(r.width, 50);
    EXPECT_EQ(r.height, 30);
    EXPECT_EQ(tk2_v1_query_expanded_rect(&t.t, nullptr, 3, &r), nullptr);  // parent is no size
    // The right and bottom edges are outside: the box spans 100 to 149 and 50 to 79.
    EXPECT_EQ(tk2_v1_pt_in_expanded_rect(&t.t, nullptr, 2, 100, 50), 1);
    EXPECT_EQ(tk2_v1_pt_in_expanded_rect(&t.t, nullptr, 2, 149, 79), 1);
    EXPECT_EQ(tk2_v1_pt_in_expanded_rect(&t.t, nullptr, 2, 150, 60), 0);
    EXPECT_EQ(tk2_v1_pt_in_expanded_rect(&t.t, nullptr, 2, 120, 80), 0);
    // The factors are parts of 10000: 50 * 5000 / 10000 = 25. The height would round down to 0 and
    // is kept at 1.
    ASSERT_NE(tk2_v1_scale_rect(&t.t, nullptr, 2, 5000, 1, &r), nullptr);
    EXPECT_EQ(r.width, 25);
    EXPECT_EQ(r.height, 1);
    EXPECT_EQ(tk2_v1_query_topleft_of_rect(&t.t, nullptr, 3), 102u | 53u << 16);
    auto half = [](void *, int, int) { return 50; };
    // Half the way from rectangle 3 to 4: 43 * 50 / 100 = 21 across and -3 * 50 / 100 = -1 down,
    // rounded toward zero. Both are packed as 16-bit halves, y on top.
    EXPECT_EQ(tk2_v1_rect_098d_04c7(&t.t, half, nullptr, 3, 4), (uint32_t)(uint16_t)21 | (uint32_t)(uint16_t)-1 << 16);
    EXPECT_EQ(tk2_v1_rect_098d_04c7(&t.t, [](void *, int, int) { return 0; }, nullptr, 3, 4), 0u);
}
