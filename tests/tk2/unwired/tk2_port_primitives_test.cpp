/*
 * Runs value, random, byte, rectangle and digest routines against answers worked out by hand,
 * largely as tables of cases. Random results are compared with the live generator started from an
 * equal seed, so an extra draw shows in the state even if the value happens to agree. Rectangle
 * lists are built as 16-bit source words, compressed into a table and queried by id, which must
 * give back the source rectangle. Several failure cases also check that outputs keep their old
 * content.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "tk2/unwired/tk2_port_fixture.h"
#include "tk2/unwired/tk2_port_bytes.h"
#include "tk2/unwired/tk2_port_random.h"
#include "tk2/unwired/tk2_port_rects.h"
#include "tk2/unwired/tk2_port_values.h"
#include "tk2/rules/tk2_v1_random.h"

namespace {

// A source rectangle list: marker, ranges, then the entries range by range.
std::vector<uint16_t> prim_source(const std::vector<std::pair<uint16_t, uint16_t>> &ranges,
                                  const std::vector<Tk2PortRect> &rects) {
    // Ranges are inclusive id pairs, so {1, 3} goes with three rectangles and gives 2 + 2 + 12 =
    // 16 words. The two lists are not checked against each other, which lets a test build a source
    // with a reversed range.
    std::vector<uint16_t> w{TK2_RECT_SOURCE_MARKER, (uint16_t)ranges.size()};
    for (auto [first, last] : ranges) {
        w.push_back(first);
        w.push_back(last);
    }
    for (const Tk2PortRect &r : rects) {
        for (int16_t v : {r.x, r.y, r.width, r.height}) w.push_back((uint16_t)v);
    }
    return w;
}

bool prim_same(const Tk2PortRect &a, const Tk2PortRect &b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

TEST(Tk2PortValues, ClampsDistancesAndBitHelpers) {
    struct Clamp {
        int32_t low, value, high, want;
    };
    for (const Clamp &c : std::vector<Clamp>{{0, -5, 10, 0}, {0, 15, 10, 10}, {0, 10, 10, 10},
                                            {0, 9, 10, 9}, {-3, -3, 4, -3}}) {
        // The two clamps differ in argument order: the value is in the middle for the first and
        // last for the second.
        EXPECT_EQ(tk2_v1_wmproject_between_value(c.low, c.value, c.high), c.want) << c.value;
        EXPECT_EQ(tk2_v1_wmproject_tk2_between_value(c.low, c.high, c.value), c.want) << c.value;
    }
    // 16-bit magnitudes and distances wrap as the program's int did.
    EXPECT_EQ(tk2_v1_wmproject_abs(-7), 7);
    // 70000 - 65536 = 4464. In the next line +32768 does not fit 16 bits, so that magnitude stays
    // negative.
    EXPECT_EQ(tk2_v1_wmproject_abs(70000), 4464);
    EXPECT_EQ(tk2_v1_wmproject_abs(-32768), -32768);
    EXPECT_EQ(tk2_v1_wmproject_calc_square_distance(3, 9, 7, 2), 11);
    // -32768 - 32767 = -65535, which wraps to 1 in 16 bits.
    EXPECT_EQ(tk2_v1_wmproject_calc_square_distance(-32768, 0, 32767, 0), 1);

    struct Power {
        uint16_t mask;
        int n;
        uint16_t want;
    };
    // The answer is the value of the n-th set bit, counted from 1 at the lowest: in 0b1010 the
    // first is 2 and the second 8. Where there is no such bit, or n is 0, it is 0.
    for (const Power &p : std::vector<Power>{{0b1010, 1, 2}, {0b1010, 2, 8}, {0b1010, 3, 0},
                                            {0b1010, 0, 0}, {0x8000, 1, 0x8000}}) {
        EXPECT_EQ(tk2_v1_wmproject_compute_power_4_within(p.mask, p.n), p.want) << p.mask << " " << p.n;
    }
    // The shift count is the middle argument: -300 * 100 = -30000, and shifted right by 4 that is
    // -1875.
    EXPECT_EQ(tk2_v1_wmproject_atimesb_rshiftc(-300, 4, 100), -1875);
    // C++ leaves shifting a 32-bit value by 32 undefined, so this count needs an answer of its
    // own.
    EXPECT_EQ(tk2_v1_wmproject_atimesb_rshiftc(300, 32, 100), 0);
    EXPECT_EQ(tk2_v1_wmproject_is_negative(-1), 1);
    EXPECT_EQ(tk2_v1_wmproject_is_negative(32767), 0);
}

// Directions 0 to 3 are north, east, south and west, with y growing southward. The target must lie
// on the same row or column, so the diagonal (6, 6) fails. The same square counts as ahead, and
// direction 4 answers like 0.
TEST(Tk2PortValues, StraightAheadInBothVariants) {
    struct Case {
        int16_t x1, y1, x2, y2;
        int direction, want;
    };
    // Square 2 relative to square 1 at (5, 5).
    for (const Case &c : std::vector<Case>{{5, 5, 5, 2, 0, 1},
                                           {5, 5, 5, 8, 0, 0},
                                           {5, 5, 5, 8, 2, 1},
                                           {5, 5, 9, 5, 1, 1},
                                           {5, 5, 1, 5, 1, 0},
                                           {5, 5, 1, 5, 3, 1},
                                           {5, 5, 6, 6, 1, 0},
                                           {5, 5, 5, 5, 3, 1},
                                           {5, 5, 5, 2, 4, 1}}) {
        EXPECT_EQ(tk2_v1_wmproject_r_1fe74_spx_v5(c.x1, c.y1, c.x2, c.y2, c.direction), c.want)
            << c.x2 << "," << c.y2 << " d" << c.direction;
        // The DOS variant takes (x1, x2, y2, y1): p = x1 - x2, q = y1 - y2.
        EXPECT_EQ(tk2_v1_wmproject_r_1fe74_dos(c.x1, c.x2, c.y2, c.y1, c.direction), c.want)
            << c.x2 << "," << c.y2 << " d" << c.direction;
    }
}

TEST(Tk2PortValues, FillAndVectorMove) {
    int16_t table[4] = {1, 1, 1, 1};
    EXPECT_EQ(tk2_v1_wmproject_fill_i16table(table, -9, 3, nullptr), 1);
    EXPECT_EQ(table[2], -9);
    EXPECT_EQ(table[3], 1);
    Tk2PortFillReceipt fill{};
    EXPECT_EQ(tk2_v1_wmproject_fill_i16table(nullptr, 5, 2, &fill), 0);
    EXPECT_EQ(fill.missing_table, 1);
    // A count of 0 writes nothing, so here the null table is accepted.
    EXPECT_EQ(tk2_v1_wmproject_fill_i16table(nullptr, 5, 0, &fill), 1);

    struct Move {
        int direction;
        int16_t forward, right, x, y;
    };
    // From (10, 10): two ahead and one to the right.
    const std::vector<std::pair<Move, std::pair<int16_t, int16_t>>> moves = {
        {{0, 2, 1, 10, 10}, {11, 8}},
        {{1, 2, 1, 10, 10}, {12, 11}},
        {{2, 2, 1, 10, 10}, {9, 12}},
        {{3, 2, 1, 10, 10}, {8, 9}},
        {{7, 2, 1, 10, 10}, {8, 9}},
    };
    // Facing north, forward lowers y and right raises x: (10 + 1, 10 - 2) = (11, 8). Facing west,
    // forward lowers x and right lowers y: (10 - 2, 10 - 1) = (8, 9). Direction 7 gives the same
    // as 3, its low two bits.
    for (const auto &[m, want] : moves) {
        int16_t x = m.x, y = m.y;
        Tk2PortVectorMoveReceipt r{};
        ASSERT_EQ(tk2_v1_wmproject_calc_vector_w_dir(m.direction, m.forward, m.right, &x, &y, &r), 1);
        EXPECT_EQ(x, want.first) << m.direction;
        EXPECT_EQ(y, want.second) << m.direction;
        EXPECT_EQ(r.old_x, 10);
        EXPECT_EQ(r.new_y, want.second);
    }
    int16_t x = 1;
    Tk2PortVectorMoveReceipt r{};
    // One missing coordinate refuses the whole move, so x is not left half moved.
    EXPECT_EQ(tk2_v1_wmproject_calc_vector_w_dir(0, 1, 1, &x, nullptr, &r), 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(r.missing_coordinate, 1);
}

TEST(Tk2PortRandom, OneGeneratorWithTheLiveRuntime) {
    uint32_t port = 0x1234567u, live = 0x1234567u;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(tk2_v1_wmproject_rand(&port), tk2_v1_rand(&live)) << i;
    }
    EXPECT_EQ(port, live);
    EXPECT_EQ(tk2_v1_wmproject_rand(nullptr), 0u);
    tk2_v1_wmproject_random_init(&port);
    EXPECT_EQ(port, 0u);
    // The first step from 0 is 11: a drawn value of 0.
    EXPECT_EQ(tk2_v1_wmproject_rand(&port), 0u);
    EXPECT_EQ(port, 11u);
}

TEST(Tk2PortRandom, BoundedDrawsAndTheLiveRuleThatDiffers) {
    uint32_t state = 77;
    // A bound of 0 has to return before the modulo, which would be undefined. The state still at
    // 77 shows that no draw was spent.
    EXPECT_EQ(tk2_v1_wmproject_rand16(&state, 0), 0);
    EXPECT_EQ(state, 77u);
    EXPECT_EQ(tk2_v1_wmproject_rand16(nullptr, 9), 0);

    // The port takes the whole drawn value modulo n, the live runtime its
    // low 16 bits first: find a seed where the two answers part.
    bool parted = false;
    // A drawn 65536 would part the two rules: the whole value modulo 3 is 1, while its low 16 bits
    // are 0 and give 0.
    for (uint32_t seed = 1; seed < 64 && !parted; ++seed) {
        uint32_t a = seed, b = seed, c = seed;
        const uint32_t drawn = tk2_v1_rand(&c);
        const uint16_t port = tk2_v1_wmproject_rand16(&a, 3);
        const int16_t live = tk2_v1_rand16(&b, 3);
        // Both rules spend one step, so the states agree even where the answers differ.
        EXPECT_EQ(a, b);
        EXPECT_EQ(port, drawn % 3);
        EXPECT_EQ(live, (int16_t)((drawn & 0xFFFF) % 3));
        parted = port != (uint16_t)live;
    }
    // Without this the loop could run out of seeds and pass without having shown the difference.
    EXPECT_TRUE(parted);

    uint32_t s1 = 5, s2 = 5;
    const uint32_t drawn = tk2_v1_rand(&s2);
    // A direction is the low two bits of one draw, a random bit the lowest one. The seed is set
    // back in between so that both use the same draw.
    EXPECT_EQ(tk2_v1_wmproject_randdir(&s1), (int)(drawn & 3));
    s1 = 5;
    EXPECT_EQ(tk2_v1_wmproject_randbit(&s1), (int)(drawn & 1));
}

TEST(Tk2PortRandom, DirectionTowardASquare) {
    struct Case {
        int16_t x1, y1, x2, y2;
        int want;
    };
    // The longer axis decides and its sign picks the side: from (0, 0) to (2, -5) the vertical 5
    // beats the horizontal 2, giving north. Without a tie no random bit is needed, so a null state
    // works.
    for (const Case &c : std::vector<Case>{{5, 5, 5, 1, 0},
                                           {5, 5, 5, 9, 2},
                                           {5, 5, 9, 6, 1},
                                           {5, 5, 1, 4, 3},
                                           {0, 0, 2, -5, 0}}) {
        Tk2PortVectorDirReceipt r{};
        ASSERT_EQ(tk2_v1_wmproject_calc_vector_dir(nullptr, c.x1, c.y1, c.x2, c.y2, &r), 1);
        EXPECT_EQ(r.direction, c.want) << c.x2 << "," << c.y2;
        EXPECT_EQ(r.tie, 0u);
    }
    // A tie, here the same square: a random bit decides with a state, and
    // without one there is no direction.
    Tk2PortVectorDirReceipt none{};
    EXPECT_EQ(tk2_v1_wmproject_calc_vector_dir(nullptr, 4, 4, 4, 4, &none), 0);
    EXPECT_EQ(none.not_found, 1u);
    EXPECT_EQ(none.tie, 1u);
    for (uint32_t seed = 0; seed < 8; ++seed) {
        uint32_t state = seed, peek = seed;
        // Drawing from a copy of the seed predicts the choice, and the equal states below show
        // that a tie costs one draw.
        const int bit = tk2_v1_randbit(&peek);
        Tk2PortVectorDirReceipt r{};
        ASSERT_EQ(tk2_v1_wmproject_calc_vector_dir(&state, 4, 4, 4, 4, &r), 1);
        EXPECT_EQ(state, peek);
        EXPECT_EQ(r.random_bit, bit);
        // dx = dy = 0: east when the horizontal wins, south when the vertical.
        EXPECT_EQ(r.direction, bit ? 1 : 2);
        EXPECT_EQ(r.tie_again, 0u);
    }
    // A tie of unequal squares: west or north by the signs.
    uint32_t state = 0, peek = 0;
    const int bit = tk2_v1_randbit(&peek);
    Tk2PortVectorDirReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_calc_vector_dir(&state, 6, 6, 3, 3, &r), 1);
    // Both differences are -3, so a set bit picks the horizontal, west, and a clear bit the
    // vertical, north.
    EXPECT_EQ(r.direction, bit ? 3 : 0);
}

TEST(Tk2PortBytes, BoundedAccess) {
    uint8_t buf[6] = {};
    Tk2PortByteAccessReceipt r{};
    // A word at offset 5 needs bytes 5 and 6 of a 6-byte buffer. It is refused whole, so byte 5
    // stays 0.
    EXPECT_EQ(tk2_v1_wmproject_write_word(buf, 6, 5, 0xBEEF, &r), 0);
    EXPECT_EQ(r.out_of_range, 1);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(buf[5], 0);
    EXPECT_EQ(tk2_v1_wmproject_write_word(buf, 6, 4, 0xBEEF, &r), 1);
    EXPECT_EQ(buf[4], 0xEF);
    EXPECT_EQ(buf[5], 0xBE);
    // In 32 bits this offset plus 2 wraps to 1, so a bounds check that adds without widening would
    // let it through.
    EXPECT_EQ(tk2_v1_wmproject_write_word(buf, 6, 0xFFFFFFFFu, 1, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_write_byte(buf, 6, 6, 1, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_write_byte(nullptr, 6, 0, 1, &r), 0);
    EXPECT_EQ(r.null_buffer, 1);

    int16_t word = 0;
    EXPECT_EQ(tk2_v1_wmproject_read_word(buf, 6, 4, &word, &r), 1);
    EXPECT_EQ(word, (int16_t)0xBEEF);
    EXPECT_EQ(tk2_v1_wmproject_read_word(buf, 6, 5, &word, &r), 0);
    // A refused read reports 0, not the word left from the read before.
    EXPECT_EQ(r.value, 0u);
    uint8_t byte = 0;
    // The signed read still hands back a uint8_t, and the caller's cast turns 0xBE into -66.
    EXPECT_EQ(tk2_v1_wmproject_read_sbyte(buf, 6, 5, &byte, &r), 1);
    EXPECT_EQ((int8_t)byte, (int8_t)0xBE);
    EXPECT_EQ(tk2_v1_wmproject_read_byte(buf, 6, 6, &byte, &r), 0);

    struct Advance {
        uint32_t position;
        int32_t delta;
        uint32_t limit;
        int ok;
        uint32_t want;
    };
    // Both ends are valid results: 15 and 0 pass, 16 and -1 do not. A refusal leaves the output at
    // 99.
    for (const Advance &a : std::vector<Advance>{{10, 5, 15, 1, 15},
                                                {10, 6, 15, 0, 0},
                                                {10, -10, 15, 1, 0},
                                                {10, -11, 15, 0, 0}}) {
        uint32_t out = 99;
        EXPECT_EQ(tk2_v1_wmproject_ptr_advance(a.position, a.delta, a.limit, &out, nullptr), a.ok);
        EXPECT_EQ(out, a.ok ? a.want : 99u);
    }
}

TEST(Tk2PortRects, InsideOffsetAndTheTemporaryRing) {
    const Tk2PortRect r{10, 20, 5, 3};
    struct Point {
        int16_t x, y;
        int inside;
    };
    // The right and bottom edges lie outside: x runs from 10 to 14 and y from 20 to 22.
    for (const Point &p : std::vector<Point>{{10, 20, 1}, {14, 22, 1}, {15, 22, 0}, {14, 23, 0}, {9, 20, 0}}) {
        EXPECT_EQ(tk2_v1_wmproject_pt_in_rect(&r, p.x, p.y, nullptr), p.inside) << p.x << "," << p.y;
    }
    Tk2PortRect out{};
    const Tk2PortRect b{13, 4, 7, 8};
    // Gives b relative to r's corner, 13 - 10 = 3 and 4 - 20 = -16, and keeps b's size.
    ASSERT_EQ(tk2_v1_wmproject_offset_rect(&r, &b, &out, nullptr), 1);
    EXPECT_TRUE(prim_same(out, Tk2PortRect{3, -16, 7, 8}));

    Tk2PortTempRectRing ring;
    tk2_v1_wmproject_temp_rect_ring_init(&ring);
    // Four slots are handed out in turn, so the fifth rectangle overwrites the first. A temporary
    // rectangle therefore lasts until the fourth allocation after its own.
    const int want[5] = {0, 1, 2, 3, 0};
    for (int i = 0; i < 5; ++i) {
        Tk2PortTempRectReceipt t{};
        ASSERT_EQ(tk2_v1_wmproject_alloc_temp_rect(&ring, (int16_t)i, 2, 3, 4, &t), 1);
        EXPECT_EQ(t.slot, want[i]);
    }
    EXPECT_EQ(ring.slots[0].x, 4);
    EXPECT_EQ(ring.slots[1].x, 1);
    // An index past the slots must fail the call instead of writing outside the array.
    ring.next = 9;
    EXPECT_EQ(tk2_v1_wmproject_alloc_temp_origin_rect(&ring, 3, 4, nullptr), 0);
}

TEST(Tk2PortRects, SharedXAndYCompressToTwoByteEntries) {
    const std::vector<Tk2PortRect> rects{{10, 20, 4, 5}, {10, 20, 100, 7}, {10, 20, 1, 2}};
    const auto words = prim_source({{1, 3}}, rects);
    Tk2PortRectTable table;
    Tk2PortCompressReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_compress_rects(words.data(), words.size(), &table, &r), 1);
    EXPECT_EQ(table.ranges[0].flags, 0x1B);
    EXPECT_EQ(tk2_v1_wmproject_compressed_rect_row_size(0x1B), 2u);
    // The shared x and y take two bytes once. Each of the three rows then holds a width and a
    // height of one byte each.
    EXPECT_EQ(table.ranges[0].data_size, 2u + 3 * 2);
    EXPECT_EQ(table.ranges[0].next, -1);
    EXPECT_EQ(r.words_consumed, words.size());

    struct Size {
        uint8_t flags;
        uint32_t size;
    };
    // A full row is 8 bytes, and 0x01, 0x02 and 0x04 save 2 each. 0x08 and 0x10 save 2 between
    // them, not 2 each, so 0x19 gives 8 - 2 - 2 = 4.
    for (const Size &s : std::vector<Size>{{0x00, 8}, {0x01, 6}, {0x03, 4}, {0x04, 6}, {0x14, 4},
                                          {0x08, 6}, {0x19, 4}}) {
        EXPECT_EQ(tk2_v1_wmproject_compressed_rect_row_size(s.flags), s.size) << (int)s.flags;
    }
}

TEST(Tk2PortRects, EveryIdAnswersItsSourceRectangle) {
    // Ranges that exercise each storage: a shared x of 300 (beyond the one
    // byte the common x is kept in), negative y and x, byte-sized positions,
    // signed and unsigned byte sizes and word sizes.
    const std::vector<std::pair<uint16_t, uint16_t>> ranges{{1, 3}, {10, 11}, {20, 22}, {30, 31}, {40, 41}};
    const std::vector<Tk2PortRect> rects{
        {300, 5, 10, 10}, {300, 6, 20, 10}, {300, 7, 30, 10},   // shared x 300
        {40, -3, 8, 8}, {41, 250, 8, 8},                        // negative y
        {200, 100, -4, 300}, {0, 255, 255, 255}, {255, 0, 1, 1},  // byte positions
        {-6, 12, 4, 4}, {-6, 12, 5, 6},                          // shared negative x and y
        {17, 300, 200, 9}, {18, 301, -100, 9},                   // unsigned then signed sizes
    };
    const auto words = prim_source(ranges, rects);
    Tk2PortRectTable table;
    Tk2PortCompressReceipt r{};
    ASSERT_EQ(tk2_v1_wmproject_compress_rects(words.data(), words.size(), &table, &r), 1);
    EXPECT_EQ(r.range_count, 5);
    // 300 does not fit the single byte, so this range has to keep x in each row although it is
    // shared.
    EXPECT_EQ(table.ranges[0].flags & TK2_RECT_COMMON_X, 0);
    // One negative y is enough to rule out byte positions for the whole range.
    EXPECT_EQ(table.ranges[1].flags & TK2_RECT_BYTE_XY, 0);
    EXPECT_NE(table.ranges[2].flags & TK2_RECT_BYTE_XY, 0);
    // Runs on across the ranges, because the ids have gaps between ranges while the source
    // rectangles have none.
    size_t at = 0;
    for (auto [first, last] : ranges) {
        for (uint32_t id = first; id <= last; ++id, ++at) {
            Tk2PortRect got{};
            ASSERT_EQ(tk2_v1_wmproject_query_rect(&table, (uint16_t)id, &got, nullptr), 1) << id;
            EXPECT_TRUE(prim_same(got, rects[at]))
                << id << ": " << got.x << "," << got.y << "," << got.width << "," << got.height;
        }
    }
    Tk2PortRect got{};
    Tk2PortQueryRectReceipt q{};
    EXPECT_EQ(tk2_v1_wmproject_query_rect(&table, 0, &got, &q), 0);
    EXPECT_EQ(q.zero_id, 1);
    // Id 12 falls between the ranges 10 to 11 and 20 to 22. Such a gap has its own flag, apart
    // from id 0.
    EXPECT_EQ(tk2_v1_wmproject_query_rect(&table, 12, &got, &q), 0);
    EXPECT_EQ(q.not_listed, 1);
    // A damaged table never reads beyond its data.
    table.ranges[4].data_size = 2;
    EXPECT_EQ(tk2_v1_wmproject_query_rect(&table, 41, &got, &q), 0);
    EXPECT_EQ(q.beyond_data, 1);
}

TEST(Tk2PortRects, CompressionFailuresAreNamed) {
    Tk2PortRectTable table;
    Tk2PortCompressReceipt r{};
    struct Bad {
        std::vector<uint16_t> words;
        // Points to the receipt flag the case must raise, so one loop can check different flags.
        uint8_t Tk2PortCompressReceipt::*flag;
    };
    // Positions and sizes go above 255 and no corner is shared, so each row takes the full 8
    // bytes. That makes 16000 bytes, more than the table holds, from a source that is itself
    // complete.
    std::vector<uint16_t> overrun_data{TK2_RECT_SOURCE_MARKER, 1, 1, 2000};
    for (int i = 0; i < 2000; ++i) {
        for (uint16_t v : {(uint16_t)(i * 7 % 601), (uint16_t)(i % 333), (uint16_t)400, (uint16_t)400}) overrun_data.push_back(v);
    }
    const std::vector<Bad> cases{
        {{0xFC0C, 0}, &Tk2PortCompressReceipt::bad_header},
        {{TK2_RECT_SOURCE_MARKER}, &Tk2PortCompressReceipt::bad_header},
        {{TK2_RECT_SOURCE_MARKER, 65}, &Tk2PortCompressReceipt::bad_header},
        {{TK2_RECT_SOURCE_MARKER, 2, 1, 1}, &Tk2PortCompressReceipt::bad_header},
        {{TK2_RECT_SOURCE_MARKER, 1, 5, 4}, &Tk2PortCompressReceipt::reversed_range},
        {{TK2_RECT_SOURCE_MARKER, 1, 1, 2, 0, 0, 1, 1}, &Tk2PortCompressReceipt::source_overrun},
        {overrun_data, &Tk2PortCompressReceipt::data_overrun},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(tk2_v1_wmproject_compress_rects(cases[i].words.data(), cases[i].words.size(), &table, &r), 0) << i;
        EXPECT_EQ(r.*(cases[i].flag), 1) << i;
        EXPECT_EQ(table.range_count, 0) << i;
    }
    // The ranges before a failing one stay.
    const auto good = prim_source({{1, 1}, {3, 2}}, {{1, 1, 1, 1}});
    // The first range is stored before the second is found reversed. The call returns 0 but leaves
    // a count of 1, so success has to be read from the return value.
    EXPECT_EQ(tk2_v1_wmproject_compress_rects(good.data(), good.size(), &table, &r), 0);
    EXPECT_EQ(r.reversed_range, 1);
    EXPECT_EQ(r.failed_range, 1);
    EXPECT_EQ(table.range_count, 1);
}

TEST(Tk2PortPrimitiveReceipts, PrimitiveChecksMatchHandComputedValues) {
    // A fill receipt: ok 1, value -2, count 3, missing 0, three zero pad bytes.
    int16_t table[3];
    Tk2PortFillReceipt fill{};
    ASSERT_EQ(tk2_v1_wmproject_fill_i16table(table, -2, 3, &fill), 1);
    // The pad bytes are part of the digest, so they have to be zero in the receipt. -2 is 0xFFFE,
    // low byte first.
    EXPECT_EQ(fill.check, tk2port::hand_check({1, 0, 0, 0, 0xFE, 0xFF, 3, 0, 0, 0, 0, 0}));

    // The ring's receipt mixes whole values: slot 0, next 1, (2, -1, 3, 4).
    Tk2PortTempRectRing ring;
    tk2_v1_wmproject_temp_rect_ring_init(&ring);
    Tk2PortTempRectReceipt t{};
    ASSERT_EQ(tk2_v1_wmproject_alloc_temp_rect(&ring, 2, -1, 3, 4, &t), 1);
    uint32_t h = GK_FNV32_BASIS;
    // Each field is one hash step here, not one per byte as in hand_check, so the two digests
    // differ. The -1 goes in as 0xFFFF, not extended to 32 bits.
    for (uint32_t v : {0u, 1u, 2u, 0xFFFFu, 3u, 4u}) h = (h ^ v) * GK_FNV32_PRIME;
    EXPECT_EQ(t.check, h);

    // The compressor's check: the range's four words, then count and bytes.
    const auto words = prim_source({{1, 1}}, {{10, 20, 4, 5}});
    Tk2PortRectTable rt;
    Tk2PortCompressReceipt c{};
    ASSERT_EQ(tk2_v1_wmproject_compress_rects(words.data(), words.size(), &rt, &c), 1);
    EXPECT_EQ(rt.ranges[0].flags, 0x1B);
    // The first four words are first id 1, last id 1, flags 0x1B and data size 4, which is two
    // shared bytes plus one row of two. The last two are one range and 4 bytes in total.
    EXPECT_EQ(c.check, tk2port::hand_check({1, 0, 0, 0, 1, 0, 0, 0, 0x1B, 0, 0, 0, 4, 0, 0, 0,  //
                                      1, 0, 0, 0, 4, 0, 0, 0}));

    // A stored check never reads 0 or 1.
    for (auto [digest, stored] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 1}, {2, 2}, {0xFFFFFFFFu, 0xFFFFFFFFu}}) {
        // 0 becomes 1 and the other values come back as they are. hand_check ends with the same
        // step, so its results can be compared with stored checks directly.
        EXPECT_EQ(tk2_unwired_check_value(digest), stored);
    }
}
