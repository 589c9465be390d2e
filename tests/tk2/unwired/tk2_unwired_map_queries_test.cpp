/*
 * Checks map functions against title A's routines, hand-worked numbers and the synthetic dungeon.
 * The functions report through a return value and a receipt, and the checks read the receipt to
 * tell apart refusals that return the same number. Receipts and inputs are often reused within a
 * test, so a receipt has to be read before the next call overwrites it, and a changed input stays
 * changed for the calls after it. Squares are stored row by row, so (x, y) sits at x + width * y.
 */
#include "tk2/unwired/tk2_unwired_map_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "tk1/rules/tk1_early_plans.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "support/tk2_unwired_tables.h"

TEST(Tk2UnwiredMapQueries, OrnamentHashIsTitleAsRandomOrnamentIndex) {
    // Positions, bases and seeds across their whole ranges, sums wrapping.
    uint32_t s = 12345;
    // A generator modulo 2^32 has short cycles in its low bits, which is why the draws below are
    // shifted right by 8 before they are narrowed or reduced.
    auto next = [&s]() { return s = s * 1103515245u + 12345u; };
    for (int i = 0; i < 200; ++i) {
        const uint16_t pos = static_cast<uint16_t>(next() >> 8);
        const uint16_t base = static_cast<uint16_t>(next() >> 8);
        const uint32_t seed = next() ^ (next() << 16);
        // Adding 1 keeps the modulus from being 0, a case checked on its own after the loop. The
        // first hundred rounds use 1 to 30, the others 1 to 60000.
        const int modulus = 1 + static_cast<int>((next() >> 8) % (i < 100 ? 30 : 60000));
        Tk2OrnamentReceipt r;
        // The two functions take the last two inputs in opposite order: modulus then seed here,
        // seed then modulus in title A's.
        ASSERT_EQ(tk2_v1_wmproject_map_0cee_17e7(pos, base, modulus, seed, &r),
                  tk1_v1_dungeon_get_random_ornament_index_pc34(pos, base, seed, modulus))
            << pos << " " << base << " " << seed << " " << modulus;
        EXPECT_EQ(r.ok, 1u);
    }
    Tk2OrnamentReceipt r;
    // A zero modulus has no remainder, so the answer is -1, which no valid index can be, and the
    // receipt carries the reason.
    EXPECT_EQ(tk2_v1_wmproject_map_0cee_17e7(1, 2, 0, 3, &r), -1);
    EXPECT_EQ(r.zero_modulus, 1);
}

TEST(Tk2UnwiredMapQueries, WallOrnamentsOfASquareAndTheExclusionOutsideTheMap) {
    // Ornament list 40..69; the allowed count 12 leaves indices 12-29 empty.
    std::vector<uint8_t> list(30);
    for (int i = 0; i < 30; ++i) list[i] = static_cast<uint8_t>(40 + i);
    uint8_t exclusion[256] = {};
    // The order is width, height, map 2, x 5, y 7, seed, allowed count, one flag per side, facing,
    // then the list with its length and the exclusion table.
    Tk2WallOrnamentSquare sq{20, 20, 2, 5, 7, 1234u, 12, {1, 1, 1, 1}, 1, list.data(), 30, exclusion};
    uint16_t out[4];
    Tk2PortWallOrnamentsReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_map_0cee_wall_decoration_chain(&sq, out, &r), 1);
    // Worked by hand: base = 20 + 20 + 128 + 3000 = 3168; side k's term is
    // 2000 + 160 + 8 x (its direction + 1), directions 1, 2, 3, 0.
    const uint32_t terms[4] = {2176, 2184, 2192, 2168};
    // One step of direction adds 8 to the term, which adds 31417 to the hash, or 7 modulo 30.
    // Directions 1, 2 and 3 therefore give 4, 11 and 18, and direction 0 gives 4 - 7, which is 27.
    const int index[4] = {4, 11, 18, 27};
    // Only indices below the allowed count of 12 yield an ornament: 4 and 11 become 40 + 4 and 40
    // + 11, while 18 and 27 become 255, the mark for no ornament.
    const uint16_t want[4] = {44, 51, 255, 255};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.terms[k], terms[k]) << k;
        EXPECT_EQ(r.index[k], index[k]) << k;
        EXPECT_EQ(out[k], want[k]) << k;
    }
    // The same as title A's four sides for every facing and a few squares.
    for (int facing = 0; facing < 4; ++facing)
        for (int x = 0; x < 6; ++x) {
            sq.facing = static_cast<uint8_t>(facing);
            sq.x = static_cast<int16_t>(x);
            // With all 30 entries allowed no index falls past the count, so every side has an
            // ornament to compare.
            sq.allowed = 30;
            ASSERT_EQ(tk2_v1_wmproject_map_0cee_wall_decoration_chain(&sq, out, &r), 1);
            int32_t ordinals[4];
            // These are flags for the four sides, unlike sq.allowed, which is a count. The count
            // is the 30 passed after them.
            const int32_t allowed[4] = {1, 1, 1, 1};
            tk1_v1_dungeon_set_random_wall_ornament_ordinals_pc34(ordinals, allowed, 30, facing, x, 7,
                                                                  2, 20, 20, 1234u, nullptr, 0);
            // Title A's ordinals start at 1, so ordinal 1 is list entry 0, the value 40.
            for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], 40 + ordinals[k] - 1) << facing << x << k;
        }
    // Outside the map an excluded ornament is dropped; inside it stays.
    sq.facing = 1;
    sq.x = 5;
    sq.allowed = 12;
    // The table is indexed by the ornament's value, not by its place in the list: 44 is what side
    // 0 yields for this square, as worked out above.
    exclusion[44] = 1;
    ASSERT_EQ(tk2_v1_wmproject_map_0cee_wall_decoration_chain(&sq, out, &r), 1);
    EXPECT_EQ(out[0], 44);
    // The map is 20 wide, so 20 is the first column past the east edge and -1 the first past the
    // west edge.
    for (int16_t bad_x : {-1, 20, 25}) {
        // Without the table first; then the table names the first ornament
        // found, which drops while the others stay.
        sq.x = bad_x;
        sq.allowed = 30;
        // A null table is accepted and excludes nothing, which gives the plain result to compare
        // with.
        sq.exclusion = nullptr;
        uint16_t raw[4];
        ASSERT_EQ(tk2_v1_wmproject_map_0cee_wall_decoration_chain(&sq, raw, &r), 1);
        EXPECT_EQ(r.outside, 1);
        int k0 = 0;
        while (k0 < 4 && raw[k0] == 255) ++k0;
        ASSERT_LT(k0, 4);
        uint8_t ex[256] = {};
        ex[raw[k0]] = 1;
        sq.exclusion = ex;
        ASSERT_EQ(tk2_v1_wmproject_map_0cee_wall_decoration_chain(&sq, out, &r), 1);
        // The comparison is by value, since a second side holding the same ornament must drop
        // along with the first.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], raw[k] == raw[k0] ? 255 : raw[k]) << bad_x << k;
    }
    sq.allowed = 0;
    // With no ornament allowed the whole call answers 0, and the empty flag gives the reason.
    EXPECT_EQ(tk2_v1_wmproject_map_0cee_wall_decoration_chain(&sq, out, &r), 0);
    EXPECT_EQ(r.empty, 1);
}

TEST(Tk2UnwiredMapQueries, SideOrnamentsAndFloorOrnament) {
    std::vector<uint8_t> list(64);
    // The entries run from 1 to 64, so 255 in the output can only mean that a side has no
    // ornament.
    for (int i = 0; i < 64; ++i) list[i] = static_cast<uint8_t>(i + 1);
    uint8_t exclusion[256] = {};
    const uint8_t sides[4] = {1, 1, 0, 1};
    // Four 16-bit fields, x lowest. The cast of x to 16 bits matters for -1: it becomes 0xFFFF in
    // its own field, where a direct widening would set all the higher fields too. The other three
    // are widened directly and have to be non-negative.
    auto pack = [](int x, int y2, int facing, int v) {
        return static_cast<uint64_t>(static_cast<uint16_t>(x)) | static_cast<uint64_t>(y2) << 16 |
               static_cast<uint64_t>(facing) << 32 | static_cast<uint64_t>(v) << 48;
    };
    uint16_t out[4];
    Tk2SideOrnamentReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_map_0cee_185a(out, 10, 10, 1, sides, pack(3, 4, 2, 7), 99u, list.data(), 64, exclusion, &r), 1);
    // Directions 2, 3, 0, 1; the moduli (v + 1) x (direction + 1).
    const uint32_t c = r.hash;
    // One hash serves all four sides here and only the modulus changes. It comes to 8255468, so
    // modulo 24 it is 20 and modulo 32 and 16 it is 12: the outputs are 21, 13 and, for the last
    // side, 13 again.
    EXPECT_EQ(c, (static_cast<uint32_t>(3000 + 20 + 64) * 11u + ((2000u + 96 + 4) * 31417u >> 1) + 99u) >> 2);
    EXPECT_EQ(out[0], list[c % 24]);
    EXPECT_EQ(out[1], list[c % 32]);
    // The third side's flag is 0, so it gets no ornament whatever the hash.
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[3], c % 16 < 64 ? list[c % 16] : 255);
    // v at the height marks the square as outside: excluded ornaments drop.
    exclusion[out[0]] = 1;
    // The next call writes over out, so the value has to be kept first. It survives its own
    // exclusion because x = 3 lies inside the map.
    const uint16_t kept = out[0];
    ASSERT_EQ(tk2_v1_wmproject_map_0cee_185a(out, 10, 10, 1, sides, pack(3, 4, 2, 7), 99u, list.data(), 64, exclusion, &r), 1);
    EXPECT_EQ(out[0], kept);
    ASSERT_EQ(tk2_v1_wmproject_map_0cee_185a(out, 10, 10, 1, sides, pack(-1, 4, 2, 7), 99u, list.data(), 64, exclusion, &r), 1);
    EXPECT_EQ(r.excluded_square, 1);

    Tk2OrnamentReceipt fr;
    // The position term is 2000 + 32 * x + y and the base is width + height + 64 * map + 3000, for
    // the square (3, 4) of map 1, 5 x 6. The receipt is optional, as the null shows.
    const int h = tk2_v1_wmproject_map_0cee_17e7(2000 + 32 * 3 + 4, 5 + 6 + 64 + 3000, 9, 7u, nullptr);
    EXPECT_EQ(tk2_v1_wmproject_map_0cee_1815(1, 5, 6, 1, 3, 4, 9, 7u, list.data(), 64, &fr), list[h]);
    EXPECT_EQ(tk2_v1_wmproject_map_0cee_1815(0, 5, 6, 1, 3, 4, 9, 7u, list.data(), 64, &fr), -1);
    // A list of length h ends just before index h, so this is the smallest miss. It returns the
    // same -1 as the cleared flag above, and beyond_list tells the two apart.
    EXPECT_EQ(tk2_v1_wmproject_map_0cee_1815(1, 5, 6, 1, 3, 4, 9, 7u, list.data(), h, &fr), -1);
    EXPECT_EQ(fr.beyond_list, 1);
}

TEST(Tk2UnwiredMapQueries, BorderTilesFollowTheOpenSquaresBesideTheMap) {
    // 4 x 3; open squares: (0, 0), (0, 2), (3, 1), (1, 0) and (2, 2).
    const uint8_t tiles[12] = {0x20, 0x20, 0, 0, 0, 0, 0, 0x20, 0x20, 0, 0x20, 0};
    uint8_t open[12] = {};
    open[0] = open[1] = open[8] = open[7] = open[10] = 1;
    // A border square beside an open one answers 4 on the west, 1 on the east, 2 on the north and
    // 8 on the south, and 0 beside most closed ones. Two squares out it is 224. The corners
    // differ: both western ones give 0 and both eastern ones 224, and (3, -1) also gives 224.
    // Inside the map the tile itself comes back.
    struct Case {
        int x, y, value;
    } cases[] = {
        {-1, 0, 4},  {-1, 1, 0},  {-1, 2, 4},   {-2, 1, 224}, {4, 1, 1},   {4, 0, 0},
        {4, 2, 0},   {2, -1, 0},  {1, -1, 2},   {3, -1, 224}, {2, 3, 8},   {3, 3, 0},
        {-1, -1, 0}, {4, -1, 224}, {-1, 3, 0},  {4, 3, 224},  {0, -2, 224}, {1, 0, 0x20},
        {5, 1, 224},
    };
    for (const Case &c : cases) {
        Tk2TileReceipt r;
        EXPECT_EQ(tk2_v1_wmproject_core_get_tile_value(tiles, open, 4, 3, c.x, c.y, &r), c.value)
            << c.x << "," << c.y;
    }
    // Relative squares: two ahead and one right of (1, 1) facing east is (3, 2).
    Tk2TileReceipt r;
    // This square holds 0, the same value as the answer for a square outside the map, so the
    // coordinates in the receipt are what prove the right one was read.
    EXPECT_EQ(tk2_v1_wmproject_map_0cee_04e5(tiles, 4, 3, 1, 2, 1, 1, 1, &r), tiles[3 + 4 * 2]);
    EXPECT_EQ(r.tx, 3);
    EXPECT_EQ(r.ty, 2);
    // Facing north, two ahead of (1, 1) is (1, -1), one row above the map.
    EXPECT_EQ(tk2_v1_wmproject_map_0cee_04e5(tiles, 4, 3, 0, 2, 0, 1, 1, &r), 0);
    EXPECT_EQ(r.outside, 1);
}

TEST(Tk2UnwiredMapQueries, RecordAddressesByKind) {
    int32_t counts[16] = {}, sizes[16] = {};
    for (int i = 0; i < 16; ++i) {
        // Link 0xFF80 is database 15, index 896. The larger count keeps that index in range, so
        // strict is the only thing that can refuse it below, while 0xFF7F, index 895, passes even
        // then.
        counts[i] = i == 15 ? 1000 : 10;
        sizes[i] = 4 + i;
    }
    // The database is in bits 10 to 13 of a link and the index in the low ten bits. Index 10 of a
    // database of 10 records is the first one out of range.
    struct Case {
        uint16_t link;
        int kind, strict, ok;
    } cases[] = {
        {7 << 10 | 3, 16, 0, 1}, {3 << 10 | 3, 16, 0, 0}, {3 << 10 | 3, 3, 0, 1},
        {3 << 10 | 3, 4, 0, 0},  {2 << 10 | 3, 12, 0, 1}, {5 << 10 | 3, 17, 0, 0},
        {7 << 10 | 10, 16, 0, 0}, {0xFF80, 12, 1, 0}, {0xFF80, 12, 0, 1}, {0xFF7F, 12, 1, 1},
    };
    for (const Case &c : cases) {
        Tk2RecordAddressReceipt r;
        EXPECT_EQ(tk2_v1_wmproject_get_typed_address_of_record(c.link, c.kind, counts, sizes, c.strict, &r), c.ok)
            << c.link << " kind " << c.kind;
    }
    Tk2RecordAddressReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_get_address_of_record(7 << 10 | 3, counts, sizes, &r), 1);
    EXPECT_EQ(r.database, 7);
    // Records of database 7 are 4 + 7 = 11 bytes long, so index 3 starts at byte 33 of that
    // database.
    EXPECT_EQ(r.offset, 3 * 11);
}

TEST(Tk2UnwiredMapQueries, ChainReversalKeepsEveryRecordReachable) {
    // Chain a: 5 -> 6. Run b: 1 -> 2 -> 3 (databases 0-3), ended by 7, a
    // creature (database 4), which leads on to 8.
    std::vector<Tk2ChainRecord> rec(10, Tk2ChainRecord{0xFFFE, 0, 0, 0});
    rec[5] = {6, 0, 3, 0};
    rec[6] = {0xFFFE, 0, 2, 0};
    rec[1] = {2, 0, 0, 0};
    rec[2] = {3, 0, 1, 0};
    rec[3] = {7, 0, 3, 0};
    rec[7] = {8, 0, 4, 0};
    rec[8] = {0xFFFE, 0, 3, 0};
    Tk2ChainReceipt r;
    // Each record of run b is put in front of what has been built so far, starting from chain a: 1
    // before 5, then 2 before 1, then 3 before 2.
    const uint16_t head = tk2_v1_wmproject_map_2066_1ec9(rec.data(), 10, 5, 1, &r);
    EXPECT_EQ(head, 3);
    std::vector<uint16_t> order;
    // 0xFFFE ends a chain. The size limit stops the walk if a wrong link should make a loop.
    for (uint16_t l = head; l != 0xFFFE && order.size() < 10; l = rec[l].next) order.push_back(l);
    EXPECT_EQ(order, (std::vector<uint16_t>{3, 2, 1, 5, 6}));
    // Record 3 no longer points to 7, so the receipt is where the rest of run b, 7 and then 8, can
    // still be found.
    EXPECT_EQ(r.ender, 7);
    EXPECT_EQ(r.walked, 3);
    EXPECT_EQ(rec[7].next, 8);  // the ender's own chain is untouched
    // An empty side returns the other.
    EXPECT_EQ(tk2_v1_wmproject_map_2066_1ec9(rec.data(), 10, 0xFFFE, 4, &r), 4);
    EXPECT_EQ(tk2_v1_wmproject_map_2066_1ec9(rec.data(), 10, 4, 0xFFFE, &r), 4);
}

TEST(Tk2UnwiredMapQueries, ChainMarkingCountsTypeThirtyNineActuatorsAndEndsOnACycle) {
    std::vector<Tk2ChainRecord> rec(6, Tk2ChainRecord{0xFFFE, 0, 3, 0});
    rec[0] = {1, 39, 3, 0};
    // The type is in the low seven bits, so this is type 39 as well, but its bit 7 is already set
    // and it is not counted. Only records 0 and 3 make up the counter's 2.
    rec[1] = {2, 39 | 0x80, 3, 0};
    rec[2] = {3, 39, 2, 0};  // not an actuator
    rec[3] = {0, 39, 3, 0};  // back to the start
    int32_t counter = 0;
    Tk2ChainReceipt r;
    EXPECT_EQ(tk2_v1_wmproject_map_2066_1f37(rec.data(), 6, 0, 0, &counter, &r), 1);
    EXPECT_EQ(r.cycle, 1);
    // Marked records now have bit 7 set ((0 x 128 + 167) mod 256 = 39 | 0x80), so
    // the second pass round the loop counts nothing more.
    EXPECT_EQ(rec[0].kind, 0xA7);
    EXPECT_EQ(rec[3].kind, 0xA7);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(rec[2].kind, 39);
}

TEST(Tk2UnwiredMapQueries, MagicMapClickFindsTheSquareUnderTheCell) {
    // A 10 x 10 floor with a wall at (6, 5); cells of 8 with a gap of 2.
    std::vector<uint8_t> tiles(100, 0x20);
    tiles[6 + 10 * 5] = 0x00;
    const uint8_t item[6] = {0, 0, 0, 0, 0, 0x20};
    Tk2MagicMapClick c{};
    c.shown = 1;
    c.item_type = 85;
    c.item_record = item;
    c.item_length = 6;
    c.open = 1;
    c.count = 2;
    c.origin_x = 100;
    c.origin_y = 50;
    // A cell and its gap take 10 pixels, with the gap first: offsets 0 and 1 of each ten are gap,
    // 2 to 9 are cell. Offset 32 is thus column 3, the party's, offset 49 is the last pixel of
    // column 4, and offset 31 hits nothing.
    c.cell_width = c.cell_height = 8;
    c.gap_width = c.gap_height = 2;
    c.party_map = 0;
    c.party_x = 5;
    c.party_y = 5;
    c.facing = 0;
    c.tiles = tiles.data();
    c.width = c.height = 10;
    // A click on a wall is refused but still reports its square, while a click that hits no cell
    // reports (-1, -1).
    struct Case {
        int16_t cx, cy;
        int ok, x, y;
    } cases[] = {
        {100 + 30 + 2, 50 + 30 + 2, 1, 5, 5},  // the party's cell
        {100 + 40 + 9, 50 + 30 + 2, 1, 5, 4},  // facing north, one column right is one ahead
        {100 + 30 + 2, 50 + 20 + 5, 0, 6, 5},  // one row up is one to the right: the wall
        {100 + 30 + 1, 50 + 30 + 2, 0, -1, -1},  // in the gap
        {99, 50, 0, -1, -1},
    };
    for (const Case &k : cases) {
        c.click_x = k.cx;
        c.click_y = k.cy;
        Tk2MagicMapReceipt r;
        EXPECT_EQ(tk2_v1_wmproject_click_magical_map_at(&c, &r), k.ok) << k.cx << "," << k.cy;
        EXPECT_EQ(r.x, k.x);
        EXPECT_EQ(r.y, k.y);
    }
    // Each refusal with its own flag.
    Tk2MagicMapClick bad = c;
    // The click left over from the last case already misses every cell, so a return of 0 would
    // come anyway. The flag is what shows that this check refused.
    bad.item_type = 84;
    Tk2MagicMapReceipt r;
    EXPECT_EQ(tk2_v1_wmproject_click_magical_map_at(&bad, &r), 0);
    EXPECT_EQ(r.wrong_item, 1);
    bad = c;
    // Five bytes cut off the record's last byte, the one that holds 0x20.
    bad.item_length = 5;
    EXPECT_EQ(tk2_v1_wmproject_click_magical_map_at(&bad, &r), 0);
    EXPECT_EQ(r.short_record, 1);
    bad = c;
    // The open field is still 1, so a count of 1 is enough for the map to be reported as closed.
    bad.count = 1;
    EXPECT_EQ(tk2_v1_wmproject_click_magical_map_at(&bad, &r), 0);
    EXPECT_EQ(r.closed, 1);
}

TEST(Tk2UnwiredMapQueries, FrameChoiceKeepsAStillStepAndDrawsForChances) {
    // In the first word the low four bits are the duration, which is also how many steps ahead the
    // next step lies, and the next four are the chance, where 15 means always.
    const Tk2AnimationStep steps[] = {
        {0x0F2, 3, 0},  // duration 2, always
        {0x0F1, 4, 0},
        {0x001, 5, 0},  // chance 0
        {0x0F1, 6, 0},
        {0x000, 7, 0},  // lasts 0
    };
    uint32_t seed = 1;
    int32_t offset = 4;
    Tk2FrameReceipt r;
    ASSERT_EQ(tk2_v1_wmproject_4937_01a9_select_frame(0, &offset, steps, 5, &seed, &r), 1);
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(r.stayed, 1);
    // Staying on a step of duration 0 uses no random draw, so the seed is unchanged.
    EXPECT_EQ(seed, 1u);
    // An offset of -1 means that no step is chosen yet, and selection begins at step 0.
    offset = -1;
    ASSERT_EQ(tk2_v1_wmproject_4937_01a9_select_frame(0, &offset, steps, 5, &seed, &r), 1);
    EXPECT_EQ(offset, 0);
    ASSERT_EQ(tk2_v1_wmproject_4937_01a9_select_frame(0, &offset, steps, 5, &seed, &r), 1);
    // From step 0 (duration 2) to step 2, chance 0: taken only on a draw of
    // 0, otherwise step 3 (always).
    uint32_t s = 1;
    s = s * 0xBB40E62Du + 11u;
    // The seed becomes 0xBB40E638, whose bits 8 to 11 are 6. That is not 0, so step 2 is passed
    // over and step 3 is expected.
    const int want = ((s >> 8) & 15) == 0 ? 2 : 3;
    EXPECT_EQ(offset, want);
    EXPECT_EQ(r.sound, steps[want].sound);
    // Exactly one draw was made: starting at step 0 and taking step 3, both with chance 15, used
    // none.
    EXPECT_EQ(seed, s);
    offset = 3;  // duration 1 leads to step 4, duration 0: taken at once
    ASSERT_EQ(tk2_v1_wmproject_4937_01a9_select_frame(0, &offset, steps, 5, &seed, &r), 1);
    EXPECT_EQ(offset, 4);
    offset = 0;
    EXPECT_EQ(tk2_v1_wmproject_4937_01a9_select_frame(0, &offset, steps, 5, nullptr, &r), 0);
    EXPECT_EQ(tk2_v1_wmproject_4937_01a9_select_frame(3, &offset, steps, 4, &seed, &r), 0);
    EXPECT_EQ(r.past_count, 1);
}

namespace {

// Direction 1 leads down a level and -1 up. A refused case has to_map -1, which is not compared:
// the loop checks only that the map is unchanged. The climb value is checked for refusals too.
struct Transition {
    int map, x, y, direction, flags, force;
    uint8_t set_bits;  // or-ed into the square's tile first
    uint8_t first_byte;
    int ok, to_map, climb;
};

}  // namespace

TEST(Tk2UnwiredMapQueries, LevelTransitionsThroughTheSyntheticPitAndStairs) {
    const gktest::Tk2EditionFiles &files = gktest::tk2_edition_files();
    gktest::Tk2Loaded d(files.dos_dungeon);
    ASSERT_TRUE(d.ok);
    const gktest::Tk2EditionPlaces &p = files.places;
    const int pit_map = 1, stairs_map = 0;
    // The square below the pit, on the map the pit leads to (level + 1).
    int below = -1;
    for (int m = 0; m < d->map_count; ++m)
        if (d->level[m] == d->level[pit_map] + 1) below = m;
    ASSERT_GE(below, 0);
    // Adding a map's origin to a local coordinate gives one shared by all levels, and subtracting
    // the other map's origin makes it local there.
    const int bx = p.pit_x + d->origin_x[pit_map] - d->origin_x[below];
    const int by = p.pit_y + d->origin_y[pit_map] - d->origin_y[below];
    const int stairs_to = 1;
    // Flag 0x08 permits the fall through the pit, 0x10 the climb and 0x100 the stairs. The refused
    // rows change one input of an accepted one, such as the direction, the flag or the tile bit,
    // to show that it is needed.
    const Transition cases[] = {
        {pit_map, p.pit_x, p.pit_y, 1, 0x08, 0, 0, 0, 1, below, 0},
        {pit_map, p.pit_x, p.pit_y, 1, 0x00, 0, 0, 0, 0, -1, 0},
        {pit_map, p.pit_x, p.pit_y, -1, 0x08, 0, 0, 0, 0, -1, 0},
        {stairs_map, p.stairs_x, p.stairs_y, 1, 0x100, 0, 0, 0, 1, stairs_to, 0},
        {stairs_map, p.stairs_x, p.stairs_y, -1, 0x100, 0, 0, 0, 0, -1, 0},
        {stairs_map, p.stairs_x, p.stairs_y, 1, 0x000, 0, 0, 0, 0, -1, 0},
        // Climbing from below the pit through it: the floor's bit 1.
        {below, bx, by, -1, 0x10, 0, 2, 0, 1, pit_map, 1},
        {below, bx, by, -1, 0x10, 0, 2, 0x49, 0, -1, 1},
        {below, bx, by, -1, 0x10, 0, 0, 0, 0, -1, 0},
        {below, bx, by, -1, 0x000, 1, 2, 0, 0, -1, 0},  // forced needs flag 0x100
        {pit_map, p.pit_x, p.pit_y, 1, 0x100, 1, 2, 0, 1, below, 0},  // forced through bit 1
    };
    for (const Transition &c : cases) {
        // The rows are fetched anew for each case, so bits or-ed in for one case do not carry over
        // to the next.
        std::vector<uint8_t> rows = gktest::tk2_unwired_map_rows(d.get(), c.map);
        ASSERT_FALSE(rows.empty());
        rows[static_cast<size_t>(c.x + d->width[c.map] * c.y)] |= c.set_bits;
        const std::vector<Tk2LevelDescriptor> levels =
            gktest::tk2_unwired_map_descriptors(d.get(), c.map, c.x, c.y);
        // The function moves the position through these pointers, so it gets copies and the case
        // keeps the starting values for the checks.
        int32_t x = c.x, y = c.y, map = c.map;
        Tk2LevelTransitionReceipt r;
        const int ok = tk2_v1_wmproject_19f0_124b_level_transition(
            &x, &y, &map, c.direction, c.flags, levels.data(), static_cast<int32_t>(levels.size()),
            rows.data(), d->width[c.map], d->height[c.map], c.force, c.first_byte, &r);
        EXPECT_EQ(ok, c.ok) << c.map << " " << c.x << "," << c.y << " dir " << c.direction;
        EXPECT_EQ(r.climb, c.climb);
        if (!c.ok) {
            EXPECT_EQ(map, c.map);
            continue;
        }
        EXPECT_EQ(map, c.to_map);
        EXPECT_EQ(x, c.x + d->origin_x[c.map] - d->origin_x[c.to_map]);
        EXPECT_EQ(y, c.y + d->origin_y[c.map] - d->origin_y[c.to_map]);
        EXPECT_EQ(r.map, c.to_map);
    }
    // The pair always answers 1 and fills both receipts.
    const std::vector<uint8_t> rows = gktest::tk2_unwired_map_rows(d.get(), stairs_map);
    const std::vector<Tk2LevelDescriptor> levels =
        gktest::tk2_unwired_map_descriptors(d.get(), stairs_map, p.stairs_x, p.stairs_y);
    // At the stairs' own column the downward half succeeds, at column 0 it does not. Since the
    // return value is 1 both times, a caller has to read ok in each receipt.
    for (int x : {p.stairs_x, 0}) {
        Tk2LevelTransitionReceipt up, down;
        EXPECT_EQ(tk2_v1_wmproject_29ee_18eb_level_transition_pair(
                      x, p.stairs_y, stairs_map, levels.data(), static_cast<int32_t>(levels.size()),
                      rows.data(), d->width[stairs_map], d->height[stairs_map], 0, 0, &up, &down),
                  1);
        EXPECT_EQ(up.direction, -1);
        // Each half combines the stairs flag 0x100 with the flag of its direction: 0x10 for up,
        // 0x08 for down.
        EXPECT_EQ(up.flags, 0x110);
        EXPECT_EQ(down.flags, 0x108);
        EXPECT_NE(up.check, 0u);
        EXPECT_NE(down.check, 0u);
        EXPECT_EQ(down.ok, x == p.stairs_x ? 1u : 0u);
        EXPECT_EQ(up.ok, 0u);
    }
}

TEST(Tk2UnwiredMapQueries, WallAttacksBreakRedirectOrStop) {
    // The attacker faces east (1): records on the west side (3) count.
    auto wall = [](int side, int db, int type, uint16_t item, int breakable) {
        Tk2WallAttackRecord w{};
        // The side a record is on sits in the top two bits of its first word, 0 to 3.
        w.first_word = static_cast<uint16_t>(side << 14);
        w.database = static_cast<uint8_t>(db);
        w.type = static_cast<uint8_t>(type);
        w.item_type = item;
        w.breakable = static_cast<uint8_t>(breakable);
        return w;
    };
    Tk2WallAttack attack{5 << 10 | 1, 20, 1, 0, 7, 8};
    // Both records are breakable, but the first is on side 1, so only the second is counted and
    // broken.
    std::vector<Tk2WallAttackRecord> records = {wall(1, 3, 0, 0, 1), wall(3, 3, 0, 0, 1)};
    Tk2WallAttackReceipt r;
    EXPECT_EQ(tk2_v1_wmproject_attack_wall(records.data(), 2, &attack, &r), 1);
    EXPECT_EQ(r.broke, 1);
    EXPECT_EQ(r.side, 3);
    EXPECT_EQ(r.counted, 1);
    Tk2WallAttack cloud = attack;
    cloud.link = 15 << 10 | 1;  // database 15 never breaks walls
    EXPECT_EQ(tk2_v1_wmproject_attack_wall(records.data(), 2, &cloud, &r), 0);

    // Its item value 511 matches the attack's item 20, where the record of type 34 below names 20
    // itself.
    Tk2WallAttackRecord redirect = wall(3, 3, 35, 511, 0);
    redirect.side_choice = 0;
    redirect.directions[0] = 1;
    redirect.directions[1] = 2;
    redirect.target_x = 3;
    redirect.target_y = 4;
    Tk2WallAttackRecord stop = wall(3, 3, 34, 20, 0);
    stop.stop = 1;
    // The redirecting record comes first and decides the result, so the breakable one behind it
    // stays whole.
    records = {redirect, wall(3, 3, 0, 0, 1)};
    EXPECT_EQ(tk2_v1_wmproject_attack_wall(records.data(), 2, &attack, &r), 1);
    EXPECT_EQ(r.redirected, 1);
    EXPECT_EQ(r.broke, 0);
    EXPECT_EQ(r.side, 2);
    EXPECT_EQ(r.target_x, 3);
    // With the order reversed the stopping record ends the search at position 0. The attack is
    // still handled, but its target keeps the attack's own x of 7.
    records = {stop, redirect};
    EXPECT_EQ(tk2_v1_wmproject_attack_wall(records.data(), 2, &attack, &r), 1);
    EXPECT_EQ(r.redirected, 0);
    EXPECT_EQ(r.position, 0);
    EXPECT_EQ(r.target_x, 7);
    stop.invert = 1;  // now it matches every item but 20
    records = {stop};
    EXPECT_EQ(tk2_v1_wmproject_attack_wall(records.data(), 1, &attack, &r), 0);
}

TEST(Tk2UnwiredMapQueries, SmallDecisions) {
    // Entries 2 and 3 are both free and the earlier one wins, giving the square one to the east
    // and the value 3.
    const uint8_t free_[5] = {0, 0, 1, 1, 0};
    const int16_t values[5] = {1, 2, 3, 4, 5};
    Tk2MoveChoiceReceipt mc;
    EXPECT_EQ(tk2_v1_wmproject_move_2fcf_0b8b(4, 4, free_, values, &mc), 1);
    EXPECT_EQ(mc.x, 5);
    EXPECT_EQ(mc.y, 4);
    EXPECT_EQ(mc.value, 3);

    Tk2EchoReceipt e;
    tk2_v1_wmproject_move_075f_0af9(0xFF89, 1, &e);
    EXPECT_EQ(e.values[2], 1);
    tk2_v1_wmproject_move_075f_0af9(0x0001, 1, &e);
    EXPECT_EQ(e.values[2], 3);
    EXPECT_EQ(tk2_v1_wmproject_move_12b4_0d75(0, 0, 0, 1, 9, 1, 5, &e), 0);
    EXPECT_EQ(e.values[3], 3);
    EXPECT_EQ(tk2_v1_wmproject_move_12b4_0d75(0, 0, 0, 1, 9, 1, 0, &e), 1);
    EXPECT_EQ(tk2_v1_wmproject_0cee_2df4_creature_ai_word30(0xFFFF, nullptr, &e), 0);
    uint8_t tmp[8] = {};
    Tk2TmpMapReceipt t;
    EXPECT_EQ(tk2_v1_wmproject_tmpmap_or_flag(tmp, 8, 1, 0, 3, &t), 1);
    EXPECT_EQ(tmp[7], 2);
    EXPECT_EQ(tk2_v1_wmproject_tmpmap_or_flag(tmp, 8, 1, 1, 0, &t), 0);

    // Champion 2 carries too much for b = 30; the out value is b / 4.
    const Tk2MoveChampion champions[4] = {
        {1, 1, 10, 0, 0, 0}, {1, 1, 40, 0, 16, 2}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
    // Integer division makes a quarter of 30 equal 7. The chosen index counts from 0, so 1 is
    // champion 2.
    int32_t out = 0;
    Tk2MoveCheckReceipt m;
    EXPECT_EQ(tk2_v1_wmproject_move_12b4_099e(30, 0, 2, champions, &out, &m), 1);
    EXPECT_EQ(m.chosen, 1);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(tk2_v1_wmproject_move_12b4_099e(254, 0, 2, champions, &out, &m), 0);
    EXPECT_EQ(m.bad_value, 1);
    // A limit of its own takes no quarter below 46: 25 is below 30, so the
    // next champion is chosen; its load of 24 takes the quarter (30).
    const Tk2MoveChampion limited[4] = {
        {1, 1, 90, 25, 0, 0}, {1, 1, 24, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
    // A quarter added to 25 would make 31, enough to choose the first champion, so the result
    // shows that it is left out. For the second, 24 + 6 is exactly 30, and reaching the value is
    // enough.
    EXPECT_EQ(tk2_v1_wmproject_move_12b4_099e(30, 3, 2, limited, &out, &m), 1);
    EXPECT_EQ(m.chosen, 1);
    EXPECT_EQ(m.threshold, 30);
}
