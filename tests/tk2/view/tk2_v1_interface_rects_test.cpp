// The interface rect table's readers and the placement queries over it:
// anchors, parent chains, clipping, and where the queries that stand for
// different original routines answer differently on the same table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/byte_builders.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/view/tk2_v1_interface_rects.h"

namespace {

// The four words of one table row in stored order. The parent is a rect number, with 0 for no
// parent. In the type 9 rows x and y hold the width and height of an area, not a point.
struct Row {
    uint16_t type, parent;
    int16_t x, y;
};
// A run of consecutive rect numbers: rows[i] is the row of rect first + i. Some readers survey the
// rows of a range together, so the grouping chosen here can change the type that is read back.
struct Range {
    uint16_t first;
    std::vector<Row> rows;
};

// Writes the marker word, the number of ranges, a first and last rect number for each range, then
// the rows of all ranges back to back. The header takes 4 bytes, a range 4 and a row 8. Nothing is
// sorted or checked; the ranges go out in the order given.
std::vector<uint8_t> rect_table(const std::vector<Range> &ranges, bool big = false) {
    std::vector<uint8_t> b;
    // The marker, the ranges and the rows all go through this lambda, so one table cannot mix byte
    // orders.
    auto word = [&](uint16_t v) { gktest::append16(b, v, big); };
    word(0xFC0D);
    word((uint16_t)ranges.size());
    for (const Range &r : ranges) {
        word(r.first);
        // The last number is inclusive: first 10 with two rows gives 11. With no rows it would
        // give 9, the malformed shape that ends a reader's search, so a range needs at least one
        // row.
        word((uint16_t)(r.first + r.rows.size() - 1));
    }
    // A second pass, because the rows start after the last range pair; written in the first loop
    // they would stand where a reader expects the next range.
    for (const Range &r : ranges)
        for (const Row &row : r.rows) {
            word(row.type);
            word(row.parent);
            word((uint16_t)row.x);
            word((uint16_t)row.y);
        }
    return b;
}

// One rect per range so each row keeps its own type in every reader.
std::vector<uint8_t> rects(const std::vector<std::pair<uint16_t, Row>> &list, bool big = false) {
    std::vector<Range> ranges;
    // First and last number are equal in such a range, so a list may skip rect numbers, as the
    // step from 8 to 10 in the relative-row table does.
    for (const auto &p : list) ranges.push_back({p.first, {p.second}});
    return rect_table(ranges, big);
}

// One query's answer, gathered so that a check can take it as a single argument. The helpers
// value-initialize it, which leaves 0 in the fields a query does not report. sx and sy tell where
// in the image the visible part starts.
struct Placed {
    int ok;
    Tk2BlitRect r;
    int sx, sy;
};

// Runs the plain walk with zero offsets. The -1 keeps the row's own type; a 0 in its place would
// be an override that centres the image.
Placed plain(const std::vector<uint8_t> &t, int rect, int w, int h, bool big = false) {
    Placed p{};
    p.ok = tk2_v1_query_raw4_blit_rect(t.data(), t.size(), rect, w, h, 0, 0, 0, -1, big, &p.r,
                                       &p.sx, &p.sy);
    return p;
}

// Runs the wall walk, which also places rows relative to a parent's box. xo and yo shift the
// image: a placement at (52, 43) moves to (62, 44) with 10 and 1.
Placed wall(const std::vector<uint8_t> &t, int rect, int w, int h, int xo = 0, int yo = 0) {
    Placed p{};
    p.ok = tk2_v1_query_raw4_wall_blit_rect(t.data(), t.size(), rect, 0, w, h, xo, yo, &p.r, &p.sx,
                                            &p.sy);
    return p;
}

// Runs the text walk, which takes no offsets and reports no source position, so sx and sy stay 0
// and say nothing about clipping here.
Placed text(const std::vector<uint8_t> &t, int rect, int w, int h) {
    Placed p{};
    p.ok = tk2_v1_boot_query_blit_text_rect(t.data(), t.size(), rect, w, h, &p.r);
    return p;
}

// ASSERT_EQ needs a function returning void and on failure leaves just this helper; the calling
// test goes on with its next check. Leaving early keeps a refused query from adding four more
// failures about a rect that has no meaning.
void expect_rect(const Placed &p, int x, int y, int w, int h, const char *what) {
    ASSERT_EQ(p.ok, 1) << what;
    EXPECT_EQ(p.r.x, x) << what;
    EXPECT_EQ(p.r.y, y) << what;
    EXPECT_EQ(p.r.width, w) << what;
    EXPECT_EQ(p.r.height, h) << what;
}

// The table holds rects 10, 11 and 40. Rect 11 is the second row of its range, so a reader has to
// step over one row; 40 makes it step over the rows of the earlier range; 12 falls in the gap
// between the ranges.
TEST(Tk2InterfaceRects, RowReadersAndByteOrder) {
    for (bool big : {false, true}) {
        const std::vector<uint8_t> t =
            rect_table({{10, {{1, 0, 5, 6}, {9, 0, -3, 7}}}, {40, {{2, 11, 1, 2}}}}, big);
        Tk2RectRow row;
        ASSERT_EQ(tk2_v1_decode_raw4_rect(t.data(), t.size(), 11, big, &row), 1);
        EXPECT_EQ(row.type, 9);
        // Stored as 0xFFFD; taken as unsigned it would come back as 65533.
        EXPECT_EQ(row.x, -3);
        EXPECT_EQ(tk2_v1_decode_raw4_rect(t.data(), t.size(), 40, big, &row), 1);
        EXPECT_EQ(row.parent, 11);
        EXPECT_EQ(tk2_v1_find_raw4_row(t.data(), t.size(), 12, big), nullptr);
        // Swapped, the marker 0xFC0D reads as 0x0DFC and the first rect number 10 as 2560.
        EXPECT_EQ(tk2_v1_find_raw4_row(t.data(), t.size(), 10, !big), nullptr)
            << "read in the wrong byte order the table has no row";
        ASSERT_EQ(tk2_v1_boot_query_compressed_rect(t.data(), t.size(), 40, &row), 1)
            << "the row reader takes either order";
        EXPECT_EQ(row.y, 2);
        EXPECT_EQ(tk2_v1_boot_query_compressed_rect(t.data(), t.size(), 0, &row), 0);
    }
    // A malformed range ends the search even for rects in later ranges.
    std::vector<uint8_t> t = rect_table({{10, {{1, 0, 0, 0}}}, {20, {{1, 0, 0, 0}}}});
    // Bytes 0 to 3 hold the marker and the range count, 4 and 5 the first number of range 0, so
    // offset 6 is its last number. The range of rect 20 stays intact, which ties the refusal to
    // the range before it.
    gktest::put_le16(t, 6, 9);  // range 0 now ends below its start
    EXPECT_EQ(tk2_v1_find_raw4_row(t.data(), t.size(), 20, 0), nullptr);
    t = rect_table({{10, {{1, 0, 0, 0}}}});
    // The table takes 4 + 4 + 8 = 16 bytes. With 15 the last byte of y is outside the given size,
    // and a returned row would let the caller read past it.
    EXPECT_EQ(tk2_v1_find_raw4_row(t.data(), t.size() - 1, 10, 0), nullptr) << "rows cut short";
}

// The same little-endian tables through every reader: the plain reader keeps
// the full type, the door plan's and the row reader cut it by their surveys.
TEST(Tk2InterfaceRects, TypeSurveysOfTheReaders) {
    // Both rows of a case share a range and rect 30, the first, is the one read, so the second row
    // can change the answer. Cut to its low byte, 0x107 is 7. From the second case to the third
    // just the second row's parent changes, from 5 to 3, yet the surveying readers go from 7 to
    // 0x107. The parent 300 does not fit a byte, and the type is kept whole there too.
    struct Case {
        const char *what;
        std::vector<Row> rows;
        int plain, door, row_reader;
    } cases[] = {
        {"all types 0x0107", {{0x107, 0, 1, 1}, {0x107, 5, 2, 2}}, 0x107, 7, 7},
        {"types and parents vary, parents small", {{0x107, 3, 1, 1}, {0x102, 5, 2, 2}}, 0x107, 7, 7},
        {"types vary, parents equal", {{0x107, 3, 1, 1}, {0x102, 3, 2, 2}}, 0x107, 0x107, 0x107},
        {"types vary, a large parent", {{0x107, 3, 1, 1}, {0x102, 300, 2, 2}}, 0x107, 0x107, 0x107},
        {"small types are read alike", {{1, 3, 1, 1}, {2, 3, 2, 2}}, 1, 1, 1},
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> t = rect_table({{30, c.rows}});
        Tk2RectRow a, b, r;
        ASSERT_EQ(tk2_v1_decode_raw4_rect(t.data(), t.size(), 30, 0, &a), 1) << c.what;
        ASSERT_EQ(tk2_v1_door_decode_raw4_rect(t.data(), t.size(), 30, 0, &b), 1) << c.what;
        ASSERT_EQ(tk2_v1_boot_query_compressed_rect(t.data(), t.size(), 30, &r), 1) << c.what;
        EXPECT_EQ(a.type, c.plain) << c.what;
        EXPECT_EQ(b.type, c.door) << c.what;
        EXPECT_EQ(r.type, c.row_reader) << c.what;
    }
    // Big-endian rows are never surveyed by the row reader.
    const std::vector<uint8_t> big = rect_table({{30, {{0x107, 0, 1, 1}}}}, true);
    Tk2RectRow r;
    ASSERT_EQ(tk2_v1_boot_query_compressed_rect(big.data(), big.size(), 30, &r), 1);
    EXPECT_EQ(r.type, 0x107);
}

// An alignment names the point of the image that lies on (x, y). Far edges count the last covered
// pixel: width 17 ending at x = 100 starts at 100 - 17 + 1 = 84. Centres step back by half the
// size rounded up: 100 - 9 = 91 and 50 - 5 = 45. The odd sizes make that rounding visible.
// Alignments -1 and 9 and a width of 0 are refused.
TEST(Tk2InterfaceRects, Anchors) {
    struct Case {
        int alignment, x, y, w, h, ok, ox, oy;
    } cases[] = {
        {0, 100, 50, 17, 9, 1, 91, 45},  {1, 100, 50, 17, 9, 1, 100, 50},
        {2, 100, 50, 17, 9, 1, 84, 50},  {3, 100, 50, 17, 9, 1, 84, 42},
        {4, 100, 50, 17, 9, 1, 100, 42}, {5, 100, 50, 17, 9, 1, 91, 50},
        {6, 100, 50, 17, 9, 1, 84, 45},  {7, 100, 50, 17, 9, 1, 91, 42},
        {8, 100, 50, 17, 9, 1, 100, 45}, {9, 100, 50, 17, 9, 0, 0, 0},
        {-1, 100, 50, 17, 9, 0, 0, 0},   {1, 0, 0, 0, 9, 0, 0, 0},
    };
    for (const Case &c : cases) {
        int x = 0, y = 0;
        EXPECT_EQ(tk2_v1_decode_anchor(c.alignment, c.x, c.y, c.w, c.h, &x, &y), c.ok)
            << "alignment " << c.alignment;
        // For a refused anchor the return value is the whole check; the outputs are not compared.
        if (c.ok) {
            EXPECT_EQ(x, c.ox) << "alignment " << c.alignment;
            EXPECT_EQ(y, c.oy) << "alignment " << c.alignment;
        }
    }
}

TEST(Tk2InterfaceRects, PlainPlacementClipsByItsChain) {
    const std::vector<uint8_t> t = rects({
        {1, {1, 0, 10, 20}},    // no parent
        {2, {1, 0, -8, 0}},     // left of the screen
        {3, {1, 4, 0, 0}},      // in a 10 x 6 area
        {4, {9, 0, 10, 6}},
        {5, {1, 4, -1, 0}},     // the area's corner at x = -1
        {6, {0, 0, 100, 50}},   // centred
        {7, {9, 0, 5, 5}},      // an area has no placement
        {8, {11, 9, 0, 0}},     // relative row: only the wall plan places it
        {9, {1, 4, 0, 0}},
        {10, {1, 11, 0, 0}},    // offset by (30, 40)
        {11, {1, 0, 30, 40}},
        {12, {1, 999, 0, 0}},   // a parent with no row
    });
    const Placed a = plain(t, 1, 16, 8);
    expect_rect(a, 10, 20, 16, 8, "type 1 without parent");
    EXPECT_EQ(a.sx, 0);
    EXPECT_EQ(a.sy, 0);
    // The details and ornament walks accept a placement like this one and return the negative x;
    // callers cannot swap the walks freely.
    EXPECT_EQ(plain(t, 2, 16, 8).ok, 0) << "nothing clips a top-left left of the screen";
    // The area lies at the row's point, here (0, 0), and cuts the 16 x 8 image down to its own 10
    // x 6.
    const Placed c = plain(t, 3, 16, 8);
    expect_rect(c, 0, 0, 10, 6, "clipped to its area");
    EXPECT_EQ(plain(t, 5, 4, 4).ok, 0) << "a clipped top-left at x = -1";
    expect_rect(plain(t, 6, 17, 9), 91, 45, 17, 9, "centred");
    EXPECT_EQ(plain(t, 7, 4, 4).ok, 0);
    EXPECT_EQ(plain(t, 8, 4, 4).ok, 0);
    // Rect 11 has no area, so its point is added to the row's (0, 0) and nothing is clipped.
    expect_rect(plain(t, 10, 4, 4), 30, 40, 4, 4, "offset parent");
    EXPECT_EQ(plain(t, 12, 4, 4).ok, 0);
    EXPECT_EQ(plain(t, 99, 4, 4).ok, 0);
    Placed o{};
    // The 5 and 6 after the image size are the offsets, and the 0 after the 1 is the type
    // override, replacing the row's type 1. Centred on (10, 20) the image starts at 10 - 8 + 5 = 7
    // and 20 - 4 + 6 = 22.
    o.ok = tk2_v1_query_raw4_blit_rect(t.data(), t.size(), 1, 16, 8, 5, 6, 1, 0, 0, &o.r, &o.sx,
                                       &o.sy);
    expect_rect(o, 7, 22, 16, 8, "offsets with the type overridden to centred");
}

// Fixes the longest chain the plain walk follows: 64 ancestors above the queried rect are
// accepted, 65 refuse the placement. The ancestors all add (0, 0), so the two tables differ in
// length alone.
TEST(Tk2InterfaceRects, ParentChainDepth) {
    // Rect 1 of type 1, then ancestors 2..n+1 of type 1 at (0, 0), the last
    // with no parent.
    auto chain = [](int ancestors) {
        std::vector<Row> rows;
        // Runs one step past the number of ancestors because i = 0 is rect 1 itself. Row i is rect
        // i + 1 and names rect i + 2 as its parent; with 64 ancestors the rows are rects 1 to 65,
        // and 65 ends the chain with parent 0.
        for (int i = 0; i <= ancestors; ++i)
            rows.push_back({1, (uint16_t)(i < ancestors ? i + 2 : 0), (int16_t)(i == 0 ? 3 : 0), 0});
        return rect_table({{1, rows}});
    };
    EXPECT_EQ(plain(chain(64), 1, 4, 4).ok, 1);
    EXPECT_EQ(plain(chain(65), 1, 4, 4).ok, 0);
}

// Box 2 starts at (50, 40) and takes its 30 x 20 size from area 3, so it covers x 50 to 79 and y
// 40 to 59. An 8 x 4 image with its far corner on (79, 59) therefore starts at 79 - 7 = 72 and 59
// - 3 = 56.
TEST(Tk2InterfaceRects, RelativeRowsAndTheVariants) {
    const std::vector<uint8_t> t = rects({
        {1, {11, 2, 2, 3}},   // top-left point of its parent's box, moved by (2, 3)
        {2, {1, 3, 50, 40}},  // a box anchored at (50, 40)
        {3, {9, 0, 30, 20}},  // of 30 x 20
        {4, {13, 2, 0, 0}},   // bottom-right point of the same box
        {5, {1, 6, 5, 5}},    // text and plain placement in a 20 x 10 area
        {6, {9, 0, 20, 10}},
        {7, {1, 2, 0, 0}},    // under an anchored box
        {8, {1, 999, 3, 4}},  // a parent with no row
        {10, {1, 11, 0, 0}},  // under a box centred on (60, 60)
        {11, {0, 12, 60, 60}},
        {12, {9, 0, 10, 10}},
    });
    expect_rect(wall(t, 1, 8, 4), 52, 43, 8, 4, "relative to the box's corner");
    expect_rect(wall(t, 1, 8, 4, 10, 1), 62, 44, 8, 4, "with offsets");
    expect_rect(wall(t, 4, 8, 4), 72, 56, 8, 4, "relative to the box's far corner");
    // The image starts at x = 52 and the box ends before 80, which leaves 80 - 52 = 28 of the 40
    // columns.
    expect_rect(wall(t, 1, 40, 4), 52, 43, 28, 4, "clipped to the box");
    EXPECT_EQ(plain(t, 1, 8, 4).ok, 0) << "the plain walk refuses relative rows";

    // The area lies at the row's point and runs from x = 5 to 24, so its full width of 20 remains.
    // An area fixed at (0, 0) would leave 15.
    expect_rect(text(t, 5, 30, 4), 5, 5, 20, 4, "text clipped to its area");
    expect_rect(plain(t, 5, 30, 4), 5, 5, 20, 4, "the same with the plain walk");
    expect_rect(text(t, 7, 4, 4), 50, 40, 4, 4, "text: offset, then the area");
    expect_rect(plain(t, 7, 4, 4), 50, 40, 4, 4, "plain: offset, then the area");
    // The walks part here. Parent 11 centres its 10 x 10 box on (60, 60), which puts the corner at
    // (55, 55); the plain walk takes the image there and the text walk refuses it. Rect 7, whose
    // parent has an area but is of type 1, is accepted by both.
    EXPECT_EQ(text(t, 10, 4, 4).ok, 0) << "a text rect under an anchored box";
    expect_rect(plain(t, 10, 4, 4), 55, 55, 4, 4, "the box's corner moves the anchor");
    EXPECT_EQ(text(t, 8, 4, 4).ok, 0);
    EXPECT_EQ(text(t, 5, 0, 4).ok, 0);
}

// An owner over a graphics file holding a rect table.
struct Owner {
    Tk2BootProfile profile{};
    // Wraps the table in a graphics file under the key where the profile queries look for it. The
    // flag sets the file's byte order, so the table must be built in the same order. A failed load
    // cannot be reported from here; tests assert graphics_owner right after construction.
    explicit Owner(const std::vector<uint8_t> &table, bool big = false) {
        gktest::Tk2GraphicsWriter w(5, big);
        w.add({1, 0, 4, 0}, table);
        const std::vector<uint8_t> bytes = w.bytes();
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
    }
    // Frees what the constructor loaded. A copy would pass the same pointer on a second time, so
    // keep one object per load.
    ~Owner() { tk2_v1_boot_graphics_free(profile.graphics_owner); }
};

// Under an area that has a parent, the row's own offset counts twice: 7 + 7 + 40 = 54 across and 9
// + 9 + 30 = 48 down. Under an area without a parent it counts once, so rect 7 stays at (4, 5).
// Width and height are those of the area.
TEST(Tk2InterfaceRects, HudExpansion) {
    const int x = 7, y = 9, dx = 40, dy = 30;
    const std::vector<uint8_t> t = rects({
        {1, {1, 2, x, y}},       // type 1 in an area with one offset parent
        {2, {9, 3, 24, 12}},
        {3, {1, 0, dx, dy}},
        {4, {0, 2, x, y}},       // type 0 under the parented area
        {5, {1, 6, -1, 5}},      // an unparented area
        {6, {9, 0, 24, 12}},
        {7, {1, 6, 4, 5}},
        {8, {7, 2, 20, 20}},     // centre-bottom in the parented area
        {9, {1, 0, 0, 0}},       // no area
    });
    // The centre-bottom case is anchored twice as well. First (20, 20) with 24 x 12 gives (8, 9);
    // adding the row's (20, 20) and the parent's (40, 30) gives (68, 59); anchoring that again
    // gives (56, 48).
    struct Case {
        const char *what;
        int rect, ok, x, y, w, h;
    } cases[] = {
        {"offset parent", 1, 1, 2 * x + dx, 2 * y + dy, 24, 12},
        {"type 0 under a parented area", 4, 0, 0, 0, 0, 0},
        {"negative row under an unparented area", 5, 0, 0, 0, 0, 0},
        {"unparented area", 7, 1, 4, 5, 24, 12},
        {"centre-bottom", 8, 1, (20 - 12) + 20 + dx - 12, (20 - 12 + 1) + 20 + dy - 11, 24, 12},
        {"no area", 9, 0, 0, 0, 0, 0},
        {"rect 0", 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Starting from -1 shows that a refused expansion writes zeros over its outputs.
        int v[4] = {-1, -1, -1, -1};
        EXPECT_EQ(tk2_v1_boot_expand_hud_rect(t.data(), t.size(), c.rect, &v[0], &v[1], &v[2], &v[3]),
                  c.ok)
            << c.what;
        EXPECT_EQ(v[0], c.x) << c.what;
        EXPECT_EQ(v[1], c.y) << c.what;
        EXPECT_EQ(v[2], c.w) << c.what;
        EXPECT_EQ(v[3], c.h) << c.what;
    }

    Owner o(t);
    ASSERT_NE(o.profile.graphics_owner, nullptr);
    Tk2ExpandedRectReceipt r{};
    ASSERT_EQ(tk2_v1_boot_query_expanded_rect_receipt(&o.profile, 1, &r), 1);
    EXPECT_EQ(r.x, 2 * x + dx);
    EXPECT_EQ(r.width, 24);
    EXPECT_NE(r.table_check, 0u);
    EXPECT_NE(r.receipt_check, 0u);
    Tk2ExpandedRectReceipt again{};
    ASSERT_EQ(tk2_v1_boot_query_expanded_rect_receipt(&o.profile, 7, &again), 1);
    // The table check belongs to the table and is the same for both rects; the receipt check tells
    // them apart.
    EXPECT_EQ(again.table_check, r.table_check);
    EXPECT_NE(again.receipt_check, r.receipt_check);
    // The filler makes sure that a receipt left untouched by the refusal cannot pass for a cleared
    // one.
    std::memset(&r, 0xAB, sizeof(r));
    EXPECT_EQ(tk2_v1_boot_query_expanded_rect_receipt(&o.profile, 0, &r), 0);
    EXPECT_EQ(r.valid, 0u);
    EXPECT_EQ(r.table, nullptr);
    EXPECT_EQ(r.receipt_check, 0u);
    EXPECT_EQ(tk2_v1_boot_query_expanded_rect_receipt(&o.profile, 9, &r), 0);
}

// The profile queries are given no byte order by the caller, so a table and file built in either
// order must give the same answers.
TEST(Tk2InterfaceRects, ProfileQueries) {
    for (bool big : {false, true}) {
        const std::vector<uint8_t> t = rects({
            {1, {1, 0, 10, 20}},
            {2, {1, 999, 3, 4}},   // a parent with no row
            {3, {0, 0, 2, 2}},     // centred on (2, 2): its top-left is off screen
        }, big);
        Owner o(t, big);
        ASSERT_NE(o.profile.graphics_owner, nullptr);
        Tk2BlitPlacement p{};
        ASSERT_EQ(tk2_v1_gdat_door_overlay_query_raw4_blit_placement(&o.profile, 1, 16, 8, &p), 1);
        EXPECT_EQ(p.x, 10);
        EXPECT_EQ(p.height, 8);
        Tk2BlitRect r{};
        EXPECT_EQ(tk2_v1_gdat_door_overlay_query_raw4_destination_rect(&o.profile, 1, 16, 8, &r), 1);
        EXPECT_EQ(r.y, 20);
        // p still holds the placement of rect 1 at this point, so the width of 0 below shows that
        // a refusal clears it.
        EXPECT_EQ(tk2_v1_gdat_door_overlay_query_raw4_blit_placement(&o.profile, 1, 0, 8, &p), 0);
        EXPECT_EQ(p.width, 0);
        EXPECT_EQ(tk2_v1_gdat_door_overlay_query_raw4_blit_placement(&o.profile, 2, 4, 4, &p), 0);

        // The details walk ends quietly where the chain cannot be read, and
        // takes a top-left off screen, reporting what the clip cut off.
        int16_t sx = -1, sy = -1;
        ASSERT_EQ(tk2_v1_boot_query_blit_rect_details(&o.profile, 2, 4, 4, &r, &sx, &sy), 1);
        EXPECT_EQ(r.x, 3);
        EXPECT_EQ(r.y, 4);
        // A 9 x 9 image centred on (2, 2) starts at 2 - 5 = -3. The source offset stays 0 because
        // rect 3 has no area to cut the image; columns left of the screen do not count as cut.
        ASSERT_EQ(tk2_v1_boot_query_blit_rect_details(&o.profile, 3, 9, 9, &r, &sx, &sy), 1);
        EXPECT_EQ(r.x, -3);
        EXPECT_EQ(sx, 0);
        EXPECT_EQ(tk2_v1_boot_query_blit_rect_for_dimensions(&o.profile, 3, 9, 9, &r), 1);
        EXPECT_EQ(tk2_v1_boot_query_blit_rect_details(&o.profile, 0, 9, 9, &r, &sx, &sy), 0);
        EXPECT_EQ(tk2_v1_boot_query_blit_rect_details(&o.profile, 1, 9, 0, &r, &sx, &sy), 0);
    }
    Tk2BootProfile none{};
    Tk2BlitRect r{};
    EXPECT_EQ(tk2_v1_boot_query_blit_rect_details(&none, 1, 4, 4, &r, nullptr, nullptr), 0);
    EXPECT_EQ(tk2_v1_boot_query_blit_rect_details(nullptr, 1, 4, 4, &r, nullptr, nullptr), 0);
}

TEST(Tk2InterfaceRects, MacintoshPointerRects) {
    // Rect 760 of a big-endian table on a Macintosh edition goes through the
    // compressed rect chain; on another edition through the HUD expansion.
    const std::vector<uint8_t> t = rects({{760, {1, 761, 4, 6}}, {761, {9, 0, 30, 10}}}, true);
    Owner o(t, true);
    ASSERT_NE(o.profile.graphics_owner, nullptr);
    // The editions must agree on the rect, so this loop cannot tell which route was taken. The
    // little-endian table below can: edition 4 refuses it and edition 0 still expands it.
    for (int edition : {0, 4, 5}) {
        o.profile.edition = edition;
        Tk2ExpandedRectReceipt r{};
        ASSERT_EQ(tk2_v1_boot_query_expanded_rect_receipt(&o.profile, 760, &r), 1) << edition;
        EXPECT_EQ(r.x, 4) << edition;
        EXPECT_EQ(r.y, 6) << edition;
        EXPECT_EQ(r.width, 30) << edition;
        EXPECT_EQ(r.height, 10) << edition;
    }
    // A little-endian table cannot take the Macintosh path.
    const std::vector<uint8_t> le = rects({{760, {1, 761, 4, 6}}, {761, {9, 0, 30, 10}}});
    Owner l(le);
    l.profile.edition = 4;
    Tk2ExpandedRectReceipt r{};
    EXPECT_EQ(tk2_v1_boot_query_expanded_rect_receipt(&l.profile, 760, &r), 0);
    l.profile.edition = 0;
    EXPECT_EQ(tk2_v1_boot_query_expanded_rect_receipt(&l.profile, 760, &r), 1);
}

}  // namespace

namespace {

// The ornament walk: the wall walk with a type override, rect numbers with
// bit 15, and placements that may start off screen.
TEST(Tk2InterfaceRects, WallOrnamentPlacement) {
    const std::vector<uint8_t> t = rects({
        {1, {1, 0, 10, 20}},    // plain offset row
        {2, {6, 3, 100, 50}},   // right-middle of a 40 x 20 area
        {3, {9, 0, 40, 20}},
        {4, {11, 5, 2, 3}},     // relative rows, as the wall walk places them
        {5, {1, 6, 50, 40}},
        {6, {9, 0, 30, 20}},
        {7, {13, 5, 0, 0}},
        {8, {1, 0, -5, 2}},     // starts left of the screen
    });
    // The expected rect lists position, size, source corner and a second size equal to the first.
    // In the clipped case 50 columns ending at x = 100 start at 51, while the 40-wide area starts
    // at 61: 10 columns are cut on the left, src_x is 10 and both widths are 40.
    struct Case {
        const char *what;
        int rect, override_type, w, h, xo, yo;
        int ok;
        Tk2OrnamentBlitRect r;
    } cases[] = {
        {"offsets", 1, -1, 16, 8, 4, -2, 1, {14, 18, 16, 8, 0, 0, 16, 8}},
        {"bit 15 is dropped", 0x8001, -1, 16, 8, 4, -2, 1, {14, 18, 16, 8, 0, 0, 16, 8}},
        {"an area's corner", 2, -1, 40, 20, 0, 0, 1, {61, 40, 40, 20, 0, 0, 40, 20}},
        {"clipped to the area", 2, -1, 50, 20, 0, 0, 1, {61, 40, 40, 20, 10, 0, 40, 20}},
        {"override 9", 1, 9, 16, 8, 0, 0, 0, {}},
        {"override 0 centres the image", 1, 0, 16, 8, 0, 0, 1, {2, 16, 16, 8, 0, 0, 16, 8}},
        {"rect 0xFFFF", 0xFFFF, -1, 16, 8, 0, 0, 0, {}},
        {"no row", 99, -1, 16, 8, 0, 0, 0, {}},
        {"an empty image", 1, -1, 0, 8, 0, 0, 0, {}},
        {"offset out of range", 1, -1, 16, 8, 40000, 0, 0, {}},
        {"off screen to the left", 8, -1, 16, 8, 0, 0, 1, {-5, 2, 16, 8, 0, 0, 16, 8}},
    };
    for (const Case &c : cases) {
        // Filled with ones, so a refused query has to zero the struct to match the empty
        // expectation.
        Tk2OrnamentBlitRect r{1, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(tk2_v1_wall_ornament_query_blit_rect_with_offset(t.data(), t.size(), c.rect, 0,
                                                                   c.override_type, c.w, c.h,
                                                                   c.xo, c.yo, &r),
                  c.ok)
            << c.what;
        EXPECT_EQ(std::memcmp(&r, &c.r, sizeof r), 0)
            << c.what << ": " << r.x << " " << r.y << " " << r.width << " " << r.height << " "
            << r.src_x << " " << r.src_y;
    }
    // Without offsets of its own, bit 15 of the rect number offsets the
    // image by its own size; the loaded queries read the graphics file's
    // table in its byte order.
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        const std::vector<uint8_t> bt = rects({{1, {1, 0, 10, 20}}, {8, {1, 0, -5, 2}}}, big);
        Owner owner(bt, big);
        ASSERT_NE(owner.profile.graphics_owner, nullptr);
        const Tk2GdatLoader *loader = &owner.profile.graphics_owner->loader;
        // xo and yo go just to the two queries with offsets; the expected rect is for the queries
        // without them. There bit 15 on rect 1 moves the image by its own 16 x 8, from (10, 20) to
        // (26, 28).
        struct Query {
            const char *what;
            int rect, w, h, xo, yo;  // the offsets of the query with offsets
            int ok;
            Tk2OrnamentBlitRect r;
        } queries[] = {
            {"no offset", 1, 16, 8, 3, 1, 1, {10, 20, 16, 8, 0, 0, 16, 8}},
            {"bit 15: offset by the size", 0x8001, 16, 8, 3, 1, 1, {26, 28, 16, 8, 0, 0, 16, 8}},
            {"off screen", 8, 16, 8, 3, 1, 1, {-5, 2, 16, 8, 0, 0, 16, 8}},
            {"no row", 99, 16, 8, 3, 1, 0, {}},
        };
        for (const Query &q : queries) {
            SCOPED_TRACE(q.what);
            Tk2OrnamentBlitRect r{1, 1, 1, 1, 1, 1, 1, 1};
            EXPECT_EQ(tk2_v1_wall_ornament_query_blit_rect(bt.data(), bt.size(), q.rect, big, -1, q.w, q.h, &r), q.ok);
            EXPECT_EQ(std::memcmp(&r, &q.r, sizeof r), 0) << r.x << " " << r.y;
            r = Tk2OrnamentBlitRect{1, 1, 1, 1, 1, 1, 1, 1};
            EXPECT_EQ(tk2_v1_wall_ornament_query_loaded_blit_rect(loader, q.rect, -1, q.w, q.h, &r), q.ok);
            EXPECT_EQ(std::memcmp(&r, &q.r, sizeof r), 0) << r.x << " " << r.y;
            Tk2OrnamentBlitRect direct{}, loaded{};
            // The answer from the bare table is the reference for the loaded query, including the
            // case where rect 99 has no row.
            const int want = tk2_v1_wall_ornament_query_blit_rect_with_offset(bt.data(), bt.size(), q.rect, big, -1,
                                                                              q.w, q.h, q.xo, q.yo, &direct);
            EXPECT_EQ(tk2_v1_wall_ornament_query_loaded_blit_rect_with_offset(loader, q.rect, -1, q.w, q.h, q.xo,
                                                                              q.yo, &loaded),
                      want);
            EXPECT_EQ(std::memcmp(&loaded, &direct, sizeof loaded), 0);
        }
        Tk2OrnamentBlitRect r{1, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(tk2_v1_wall_ornament_query_loaded_blit_rect_with_offset(nullptr, 1, -1, 16, 8, 0, 0, &r), 0);
        EXPECT_EQ(r.width, 0);
    }
    {
        // A graphics file without a rect table places nothing.
        gktest::Tk2GraphicsWriter w(5, false);
        // The third number of this key is 7 where the rect table's is 4, so the file loads but
        // holds nothing the lookup can use.
        w.add({1, 0, 7, 0}, {1, 2, 3});
        const std::vector<uint8_t> bytes = w.bytes();
        Tk2BootProfile profile{};
        profile.graphics_owner = tk2_v1_boot_graphics_load_from_buffer(bytes.data(), bytes.size());
        ASSERT_NE(profile.graphics_owner, nullptr);
        Tk2OrnamentBlitRect r{};
        EXPECT_EQ(tk2_v1_wall_ornament_query_loaded_blit_rect(&profile.graphics_owner->loader, 1, -1, 16, 8, &r), 0);
        tk2_v1_boot_graphics_free(profile.graphics_owner);
    }
    EXPECT_NE(std::strstr(tk2_v1_wall_ornament_source_evidence(), "ornament"), nullptr);
    // Relative rows land where the wall walk puts them.
    for (int rect : {4, 7})
        for (int w : {8, 40}) {
            // Width 40 cannot fit the 30-wide box, so clipping is compared too, for a row relative
            // to the top-left corner and one relative to the bottom-right. A cut on the left shows
            // in src_x.
            Tk2BlitRect wall{};
            int sx = 0, sy = 0;
            ASSERT_EQ(tk2_v1_query_raw4_wall_blit_rect(t.data(), t.size(), rect, 0, w, 4, 3, 1,
                                                       &wall, &sx, &sy),
                      1)
                << rect << " " << w;
            Tk2OrnamentBlitRect r{};
            ASSERT_EQ(tk2_v1_wall_ornament_query_blit_rect_with_offset(t.data(), t.size(), rect, 0,
                                                                       -1, w, 4, 3, 1, &r),
                      1);
            EXPECT_EQ(r.x, wall.x) << rect << " " << w;
            EXPECT_EQ(r.y, wall.y) << rect << " " << w;
            EXPECT_EQ(r.width, wall.width) << rect << " " << w;
            EXPECT_EQ(r.height, wall.height) << rect << " " << w;
            EXPECT_EQ(r.src_x, sx) << rect << " " << w;
        }
}

}  // namespace
