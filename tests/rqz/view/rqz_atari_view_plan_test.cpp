// Title B's Atari ST view planning: cell orders and pass events, the
// square schedule, flying-thing selectors, projectile and explosion plans,
// the box fill, the visible span and the click bounds.
#include "rqz/view/rqz_atari_view_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Each case's word is read from the low nibble up, and nibbles 1 to 4 stand for cells 0 to 3. In
// 0x3421 the nibbles come out as 1, 2, 4, 3, giving cells 0, 1, 3, 2. A low nibble of 8 or 9 is
// not a cell but door pass 1 or 2, so 0x0218 yields pass 1 and then cells 0 and 1. In these cases
// draw_here falls on the second cell, or on the first when there is only one.
TEST(RqzAtariViewPlan, CellOrdersDecodeIntoCellsAndDoorPasses) {
    struct Case {
        uint32_t word;
        int32_t count, door_pass;
        std::vector<int32_t> cells, draw;
    };
    // Word 0 is a valid empty order with count 0, which differs from a malformed word's -1. In
    // 0x0108 the door nibble 8 is followed by a 0 while a further nibble is still set, so the gap
    // makes the word invalid instead of ending it.
    const Case cases[] = {
        {0, 0, 0, {}, {}},
        {0x3421, 4, 0, {0, 1, 3, 2}, {0, 1, 0, 0}},
        {0x4312, 4, 0, {1, 0, 2, 3}, {0, 1, 0, 0}},
        {0x0218, 2, 1, {0, 1}, {0, 1}},
        {0x0349, 2, 2, {3, 2}, {0, 1}},
        {0x21, 2, 0, {0, 1}, {0, 1}},
        {0x2, 1, 0, {1}, {1}},
        {0x0051, -1, 0, {}, {}},   // a nibble above 4
        {0x000A, -1, 0, {}, {}},   // a door nibble above 9
        {0x0108, -1, 0, {}, {}},   // a 0 where a cell is expected
        {0x10001, -1, 0, {}, {}},  // more than a 16-bit word
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        RqzAtariDecodedOrder d;
        // The struct is filled with a non-zero pattern so that a decoder which left count alone on
        // a bad word would fail the check for 0 below.
        std::memset(&d, 0x5A, sizeof d);
        ASSERT_EQ(rqz_v1_atari_f0115_decode_cell_order(c.word, &d), c.count);
        if (c.count < 0) {
            EXPECT_EQ(d.count, 0);  // cleared
            continue;
        }
        EXPECT_EQ(d.door_pass, c.door_pass);
        for (int32_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(d.cells[i].cell, c.cells[(size_t)i]) << i;
            EXPECT_EQ(d.cells[i].draw_here, c.draw[(size_t)i]) << i;
        }
        // The guard keeps an empty order from indexing cells[-1]. After the last cell no nibbles
        // are left, so remaining must be 0; the creature plan relies on that value to recognise a
        // square's last pass.
        if (c.count > 0) {
            EXPECT_EQ(d.cells[c.count - 1].remaining, 0u);
        }
    }
    RqzAtariDecodedOrder d{};
    ASSERT_EQ(rqz_v1_atari_f0115_decode_cell_order(0x3421, &d), 4);
    // remaining is the word with the nibbles read so far shifted out: 0x3421 >> 4 is 0x342 after
    // the first cell.
    EXPECT_EQ(d.cells[0].remaining, 0x342u);
}

TEST(RqzAtariViewPlan, PassEventsEndWithExplosionsAndTheFluxcageOutsideDoorPassOne) {
    RqzAtariPassEvent events[16];
    EXPECT_EQ(rqz_v1_atari_f0115_plan_pass_events(0, events, 16), 0);

    // Two cells give three events each, with creatures as the middle one, and the closing
    // explosions event brings the total to 2 x 3 + 1 = 7. That puts cell 1's events at indices 3
    // to 5. Door pass 1 adds no fluxcage event.
    ASSERT_EQ(rqz_v1_atari_f0115_plan_pass_events(0x0218, events, 16), 7);
    EXPECT_EQ(events[0].cell, 0);
    EXPECT_EQ(events[0].door_pass, 1);
    EXPECT_EQ(events[3].cell, 1);
    EXPECT_EQ(events[4].kind, RQZ_ATARI_EVENT_CREATURES);
    EXPECT_EQ(events[6].kind, RQZ_ATARI_EVENT_EXPLOSIONS);
    EXPECT_EQ(events[6].cell, RQZ_ATARI_ALL_CELLS);
    for (const RqzAtariPassEvent &e : events) {
        // The range loop walks the whole 16-entry array, but only the first seven entries were
        // written by the call; the pointer difference gives the index and stops before the
        // uninitialised rest.
        if (&e - events >= 7) break;
        EXPECT_NE(e.kind, RQZ_ATARI_EVENT_FLUXCAGE);
    }

    // The same two cells without a door pass need 2 x 3 + 2 = 8 entries, so a capacity of 8 is an
    // exact fit and 7 is one short. A plan that doesn't fit is reported as -1, not as a shortened
    // count.
    ASSERT_EQ(rqz_v1_atari_f0115_plan_pass_events(0x21, events, 8), 8);
    EXPECT_EQ(events[6].kind, RQZ_ATARI_EVENT_EXPLOSIONS);
    EXPECT_EQ(events[7].kind, RQZ_ATARI_EVENT_FLUXCAGE);
    EXPECT_EQ(rqz_v1_atari_f0115_plan_pass_events(0x21, events, 7), -1);  // no room for the fluxcage
    EXPECT_EQ(rqz_v1_atari_f0115_plan_pass_events(0x51, events, 16), -1);
    EXPECT_EQ(rqz_v1_atari_f0115_plan_pass_events(0x21, nullptr, 16), -1);
}

TEST(RqzAtariViewPlan, EveryScheduleWordIsAValidOrder) {
    int32_t count = 0;
    const RqzAtariScheduleEntry *s = rqz_v1_atari_f0128_cell_schedule(&count);
    ASSERT_EQ(count, 15);
    // The size is pinned because the entry is a compact record: a wider field or added padding
    // would change it from 14 bytes.
    EXPECT_EQ(sizeof(RqzAtariScheduleEntry), 14u);
    EXPECT_EQ(s[0].square_id, 115);
    EXPECT_EQ(s[2].view_square, 253);
    EXPECT_EQ(s[14].square_id, 127);
    EXPECT_EQ(s[14].view_square, 9);
    EXPECT_EQ(s[14].word, 0x21);
    for (int32_t i = 0; i < count; ++i) {
        RqzAtariDecodedOrder d{};
        // Zero is accepted as well as a positive count, since a word of 0 in an entry decodes to
        // an empty order. Only a malformed word, which gives -1, fails here.
        for (uint16_t w : {s[i].word, s[i].alternative, s[i].door_pass_1, s[i].door_pass_2})
            EXPECT_GE(rqz_v1_atari_f0115_decode_cell_order(w, &d), 0) << i << " " << w;
        // The conditional operator binds more loosely than ||, so the whole test selects 1 or 0:
        // the flag is expected for ids 116 to 121 and for 124, and must be 0 for the rest.
        EXPECT_EQ(s[i].flag, (s[i].square_id >= 116 && s[i].square_id <= 121) || s[i].square_id == 124 ? 1 : 0);
    }
}

TEST(RqzAtariViewPlan, ShiftsScalesAndSelectors) {
    // The first two results differ by 8: the index 3 is offset to 8 + 3 = 11, and setting the
    // second argument takes that 8 off again.
    EXPECT_EQ(rqz_v1_atari_f0115_object_shift_index(1, 0, 3), 11);
    EXPECT_EQ(rqz_v1_atari_f0115_object_shift_index(1, 1, 3), 3);
    EXPECT_EQ(rqz_v1_atari_f0115_object_shift_index(4, 0, 3), 0);
    EXPECT_EQ(rqz_v1_atari_f0115_object_shift_index(0, 0, 8), 0);
    EXPECT_EQ(rqz_v1_atari_f0115_scale_for_depth(0), 32);
    EXPECT_EQ(rqz_v1_atari_f0115_scale_for_depth(1), 20);
    EXPECT_EQ(rqz_v1_atari_f0115_scale_for_depth(2), 16);
    EXPECT_EQ(rqz_v1_atari_f0115_scale_for_depth(3), 0);
    // A dimension is multiplied by the scale, has half the scale added for rounding, and is
    // divided by 32: (64 x 20 + 10) >> 5 = 1,290 >> 5 = 40. A scale of 32 therefore means full
    // size.
    EXPECT_EQ(rqz_v1_atari_f0115_scaled_dimension(64, 20), 40);
    EXPECT_EQ(rqz_v1_atari_f0115_scaled_dimension(7, 16), 3);  // (112 + 8) >> 5

    struct Case {
        uint32_t thing;
        int32_t projectile_class, aspect, ok, selector;
    };
    // Negative selectors name projectile aspects and the others name object aspects. For the thing
    // 5 << 10 | 3 a class of 3 gives -3 and ignores the aspect, a class of 0 falls back to the
    // aspect 40, and a class of 15 is refused, there being only fourteen projectile aspects.
    // Object aspect 84 is accepted and 85 refused.
    for (const Case &c : {Case{0xFF80, 0, 0, 1, -11}, Case{0xFF81, 0, 0, 1, -13}, Case{0xFF82, 0, 0, 1, -4},
                          Case{0xFF86, 0, 0, 1, -14}, Case{0xFF87, 0, 0, 1, -14}, Case{0xFF88, 0, 0, 1, -12},
                          Case{15u << 10 | 1, 0, 0, 1, -12}, Case{5u << 10 | 3, 3, 40, 1, -3},
                          Case{5u << 10 | 3, 15, 40, 0, 0}, Case{5u << 10 | 3, 0, 40, 1, 40},
                          Case{10u << 10, 0, 84, 1, 84}, Case{10u << 10, 0, 85, 0, 0}, Case{0xFFFE, 0, 1, 0, 0}}) {
        // The preset 99 is no expected result, so the refused cases also prove that the selector
        // is reset to 0 on failure.
        int32_t selector = 99;
        EXPECT_EQ(rqz_v1_atari_f0115_resolve_f0142_selector(c.thing, c.projectile_class, c.aspect, &selector), c.ok)
            << std::hex << c.thing;
        EXPECT_EQ(selector, c.selector) << std::hex << c.thing;
    }
}

TEST(RqzAtariViewPlan, ExplosionScalesPatternsAndRebirth) {
    RqzAtariExplosionPlan p{};
    RqzAtariExplosionInput in{};
    in.type = 0;
    in.attack = 40;
    in.view_square = 3;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), 1);
    // The factor here is 48, not attack + 1 = 41, so a weak explosion doesn't shrink in step with
    // its attack. 1,104 >> 8 is 4; a scale of 5 would need 5 x 256 = 1,280.
    EXPECT_EQ(p.scale, 4);  // 48 x 23 = 1,104 stays below 1,280
    EXPECT_EQ(p.picture, 348);
    EXPECT_EQ(p.transparent, 10);
    in.attack = 255;
    in.view_square = 6;
    in.centred = 1;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), 1);
    EXPECT_EQ(p.scale, 32);
    EXPECT_EQ(p.scaled_byte_width, 80);
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 57);
    // Off centre: left for cells 0 and 3 relative to the facing.
    in.centred = 0;
    // The cell is taken relative to the facing, as (thing_cell - facing) & 3. Cell 1 with facing 1
    // becomes 0 and goes left of the centred x of 111, to 83; cell 3 becomes 2 and goes right, to
    // 141.
    in.facing = 1;
    in.thing_cell = 1;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), 1);
    EXPECT_EQ(p.x, 83);
    in.thing_cell = 3;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), 1);
    EXPECT_EQ(p.x, 141);

    // The party's own square: a smoke pattern over the whole view, its
    // units wrapping after 87-90 and starting at a unit 0-63.
    in.type = 40;
    in.view_square = 9;
    in.attack = 100;
    // The low two bits of this random value set the wrap length: 7 & 3 is 3, so the pattern wraps
    // after 87 + 3 = 90 units. The second random value keeps its low six bits, 200 & 63 = 8, which
    // stays below the smallest wrap length of 87.
    in.random_a = 7;
    in.random_b = 200;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), 2);
    EXPECT_EQ(p.picture, 358);
    EXPECT_EQ(p.pattern_index, 3);
    EXPECT_EQ(p.pattern_units, 90);
    EXPECT_EQ(p.start_unit, 200 & 63);
    ASSERT_NE(p.colour_map, nullptr);
    EXPECT_EQ(p.colour_map[6], 12);

    // The return value tells the caller which kind of drawing follows: 1 is a scaled picture, 2
    // the pattern over the whole view, and 3 is given for type 50, the type the fluxcage planner
    // accepts. 0 means nothing to draw and -1 bad input.
    in.type = 50;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), 3);
    in.view_square = 0;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), 0);

    in.type = 101;
    in.view_square = 2;
    // This type is planned only in the pass of its own cell. With facing 2, cell 1 becomes (1 - 2)
    // & 3 = 3, which matches the pass; cell 2 becomes 0 further down and yields nothing.
    in.pass_cell = 3;
    in.facing = 2;
    in.thing_cell = 1;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), 1);
    EXPECT_EQ(p.picture, 348);
    EXPECT_EQ(p.x, 195);
    EXPECT_EQ(p.scale, 12);
    in.thing_cell = 2;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), 0);
    in.type = 100;  // needs the block's rebirth aspect
    EXPECT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), -1);
    in.attack = 256;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_explosion(&in, &p), -1);
    EXPECT_EQ(rqz_v1_atari_f0115_plan_explosion(nullptr, &p), -1);
}

// A placement block whose tables pass the projectile plan's checks: the
// seven scales, fourteen aspects that scale with energy, set 0's object
// points at x 100 + 4 x cell (cell 1 of view square 0 left at 0).
std::vector<uint8_t> placement_block() {
    std::vector<uint8_t> m(RQZ_ATARI_METADATA_SIZE, 0);
    const uint8_t scales[7] = {13, 16, 19, 22, 25, 28, 32};
    std::memcpy(&m[1494], scales, 7);
    for (int a = 0; a < 14; ++a) {
        // One aspect takes six bytes. Bytes 2 and 3 are the native byte width and height, and come
        // back as 8 and 12 in the full-energy projectile plan.
        const uint8_t aspect[6] = {(uint8_t)a, (uint8_t)(2 * a), 8, 12, 0x01, 0x00};
        std::memcpy(&m[1558 + 6 * a], aspect, 6);
    }
    const uint8_t rebirth[6] = {9, 54, 32, 15, 1, 18};
    // 1576 is 1558 + 6 x 3, so this overwrites the fourth aspect written by the loop above. It
    // must stay after the loop, or the rebirth aspect would be lost.
    std::memcpy(&m[1576], rebirth, 6);
    for (int vs = 0; vs < 10; ++vs)
        for (int cell = 0; cell < 5; ++cell) {
            // Points are x, y byte pairs, five to a view square. Cell 2 of view square 3 is pair
            // 17, at 1156 + 34 = 1190.
            m[1156 + 2 * (vs * 5 + cell)] = (uint8_t)(100 + 4 * cell);
            m[1156 + 2 * (vs * 5 + cell) + 1] = 60;
        }
    // Only the x byte is cleared and y keeps 60, so an x of 0 alone marks a missing point. The
    // projectile test depends on this pair to get a 0 result.
    m[1156 + 2 * 1] = 0;
    return m;
}

// Creature type 0 in the block: pictures from offset 4, front 16 x 20, side
// 12 x 20, attack 20 x 24, coordinate set 0, transparent colour 4; every
// creature point of set 0 at (20 + 40 x position, 60 + view square).
std::vector<uint8_t> creature_block() {
    std::vector<uint8_t> m = placement_block();
    // Byte 1 is the picture offset: type 0's front picture comes out as 450, which is 446 + 4. The
    // next three numbers belong to the side, back and attack pictures when the creature has them.
    const uint8_t aspect[12] = {0, 4, 0, 0, 16, 20, 12, 20, 20, 24, 0x04, 0};
    std::memcpy(&m[832], aspect, sizeof aspect);
    for (int row = 0; row < 11; ++row)
        for (int v = 0; v < 5; ++v) {
            // The row is the view square and v the position in it, so view square 3 with position
            // 4 is the point (20 + 160, 60 + 3) = (180, 63) expected by the centred group test.
            m[264 + 2 * (row * 5 + v)] = (uint8_t)(20 + 40 * v);
            m[264 + 2 * (row * 5 + v) + 1] = (uint8_t)(60 + row);
        }
    return m;
}

RqzAtariCreatureInput creature_input(const std::vector<uint8_t> &m) {
    RqzAtariCreatureInput in{};
    // The input only borrows the block, so the vector passed in has to outlive it and must not be
    // resized while the input is in use. The fields left at zero describe one creature of type 0
    // facing 0.
    in.metadata = m.data();
    in.metadata_size = m.size();
    in.view_square = 3;
    return in;
}

TEST(RqzAtariViewPlan, CentredGroupIsDrawnOnlyInTheSquaresLastPass) {
    const std::vector<uint8_t> m = creature_block();
    RqzAtariCreatureInput in = creature_input(m);
    // A cells value of 255 means the group is centred instead of packed two bits per creature. It
    // belongs to no cell, so the planner uses position 4 and waits until remaining is 0; otherwise
    // it would be drawn once per cell pass.
    in.cells = 255;
    RqzAtariCreaturePlan p{};
    in.remaining = 0x34;  // cells still to come
    EXPECT_EQ(rqz_v1_atari_f0115_plan_creature(&in, &p), 0);
    in.remaining = 0;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_creature(&in, &p), 1);
    EXPECT_EQ(p.position, 4);
    EXPECT_EQ(p.x, 180);
    EXPECT_EQ(p.y, 63);
    EXPECT_EQ(p.picture, 450);
    EXPECT_EQ(p.byte_width, 16);
    // The class grows with distance: this square gives 1, and view square 1, one step deeper,
    // gives 2 below.
    EXPECT_EQ(p.scale_class, 1);
    EXPECT_EQ(p.transparent, 4);
    EXPECT_EQ(p.mapped_transparent, 4);
    in.door_pass = 1;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_creature(&in, &p), 0);
    in.door_pass = 0;
    in.view_square = 9;  // the party's own square shows no creature
    EXPECT_EQ(rqz_v1_atari_f0115_plan_creature(&in, &p), 0);
    in.view_square = 1;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_creature(&in, &p), 1);
    EXPECT_EQ(p.scale_class, 2);
    EXPECT_EQ(p.mapped_transparent, 4);
}

TEST(RqzAtariViewPlan, CreaturesInCellsPosesAndMirrors) {
    const std::vector<uint8_t> m = creature_block();
    RqzAtariCreatureInput in = creature_input(m);
    // Two quarter-square creatures: the first in cell 2, the second in 3.
    in.last = 1;
    // Each creature's absolute cell takes two bits, the first creature's lowest, so this is binary
    // 1110. last is the highest ordinal, not a count: 1 means two creatures.
    in.cells = 2 | 3 << 2;
    in.view_cell = 3;
    RqzAtariCreaturePlan p{};
    ASSERT_EQ(rqz_v1_atari_f0115_plan_creature(&in, &p), 1);
    EXPECT_EQ(p.ordinal, 1);
    EXPECT_EQ(p.position, 3);
    in.view_cell = 0;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_creature(&in, &p), 0);
    // The absolute cell is (view_cell + facing) & 3. With facing 0, view cell 0 was absolute cell
    // 0 and held nobody; now it is 2, where the first creature stands.
    in.facing = 2;  // view cell 0 is now absolute cell 2
    ASSERT_EQ(rqz_v1_atari_f0115_plan_creature(&in, &p), 1);
    EXPECT_EQ(p.ordinal, 0);

    struct Case {
        const char *what;
        int32_t info;
        uint8_t facings, aspect;
        int32_t picture, byte_width, mirror, side, back, attacking;
    };
    // Party facing 2; the first creature's facing in the low bits.
    for (const Case &c : {Case{"front", 0, 2, 0, 450, 16, 0, 0, 0, 0},
                          Case{"front flipped", 0x04, 2, 0x40, 450, 16, 1, 0, 0, 0},
                          Case{"side, d = 1", 0x08, 1, 0, 451, 12, 1, 1, 0, 0},
                          Case{"side, d = 3", 0x08, 3, 0, 451, 12, 0, 1, 0, 0},
                          Case{"back", 0x18, 2, 0, 452, 16, 0, 0, 1, 0},
                          Case{"attack", 0x38, 1, 0xC0, 453, 20, 1, 0, 0, 1},
                          Case{"attack seen from the back", 0x38, 2, 0x80, 452, 16, 0, 0, 1, 0}}) {
        SCOPED_TRACE(c.what);
        // The input still has facing 2 and view cell 0 from above, so the planner picks ordinal 0.
        // That is why the cases set aspects[0] and the low bits of facings.
        in.info = c.info;
        in.facings = c.facings;
        in.aspects[0] = c.aspect;
        ASSERT_EQ(rqz_v1_atari_f0115_plan_creature(&in, &p), 1);
        EXPECT_EQ(p.picture, c.picture);
        EXPECT_EQ(p.byte_width, c.byte_width);
        EXPECT_EQ(p.mirror, c.mirror);
        EXPECT_EQ(p.side, c.side);
        EXPECT_EQ(p.back, c.back);
        EXPECT_EQ(p.attacking, c.attacking);
    }

    // A half-square creature stands across two cells.
    RqzAtariCreatureInput half = creature_input(m);
    half.size = 1;
    half.cells = 0;  // its own cell 0, moved back to 3 by its facing's parity
    // The creature covers its starting cell and the next one round the square, (3 + 1) & 3 = 0, so
    // both cells must report the same ordinal while cell 1 stays empty. The preset -1 shows that
    // ordinal 0 was really written.
    int32_t ordinal = -1;
    EXPECT_EQ(rqz_v1_atari_creature_ordinal_in_cell(&half, 3, &ordinal), 1);
    EXPECT_EQ(rqz_v1_atari_creature_ordinal_in_cell(&half, 0, &ordinal), 1);
    EXPECT_EQ(ordinal, 0);
    EXPECT_EQ(rqz_v1_atari_creature_ordinal_in_cell(&half, 1, &ordinal), 0);
    // Seen from the side with the draw flag: position 2.
    half.facings = 1;
    half.cells = 1;  // parity 1 like its facing: cells 0 and 1
    half.view_cell = 1;
    half.draw_here = 1;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_creature(&half, &p), 1);
    EXPECT_EQ(p.position, 2);
    // A whole-square creature is never drawn in a cell.
    half.size = 2;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_creature(&half, &p), 0);

    RqzAtariCreatureInput bad = creature_input(m);
    bad.type = 27;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_creature(&bad, &p), -1);
    bad.type = 0;
    // The packed cells byte has room for four creatures, so 3 is the largest valid value of last.
    bad.last = 4;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_creature(&bad, &p), -1);
    std::vector<uint8_t> far = m;
    // This is the y byte of view square 3's position 4. The view has 136 rows, 0 to 135, so 136 is
    // the first value below it. The planner refuses the whole plan instead of clipping the
    // creature.
    far[264 + 2 * (3 * 5 + 4) + 1] = 136;
    RqzAtariCreatureInput low = creature_input(far);
    low.cells = 255;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_creature(&low, &p), -1);
}

TEST(RqzAtariViewPlan, ProjectilePlans) {
    const std::vector<uint8_t> m = placement_block();
    // The values are matched to the struct's fields by order, so a field inserted in the middle
    // would silently shift the ones after it.
    RqzAtariProjectileInput in{m.data(), m.size(), -1, 9, 0, 0, 0, 2, 2, 255};
    RqzAtariProjectilePlan p{};
    // Full energy on the party's own square: native size.
    ASSERT_EQ(rqz_v1_atari_f0115_plan_projectile(&in, &p), 1);
    // A scale of 0 stands for an unscaled picture: full energy gives (256 x 32) >> 8 = 32, which
    // is reported as 0, and the width and height stay as stored.
    EXPECT_EQ(p.scale, 0);
    EXPECT_EQ(p.byte_width, 8);
    EXPECT_EQ(p.height, 12);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 47);
    EXPECT_EQ(p.palette_class, -1);
    // Less energy scales it: (101 x 32) >> 8 = 12.
    in.energy = 100;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_projectile(&in, &p), 1);
    EXPECT_EQ(p.scale, 12);
    EXPECT_EQ(p.byte_width, (6 + 12 * 8) >> 5);
    // Moving along the view on an even square: pose 1, upside down in the
    // front cells.
    EXPECT_EQ(p.pose, 1);
    EXPECT_EQ(p.flip_v, 1);
    // The number is built from a base of 316, the aspect's own offset of 0 and the pose.
    EXPECT_EQ(p.picture, 316 + 0 + 1);
    // Across the view on an odd square in cell 0: pose 2 and both flips.
    in.view_square = 3;
    in.direction = 1;
    in.square_x = 1;
    ASSERT_EQ(rqz_v1_atari_f0115_plan_projectile(&in, &p), 1);
    EXPECT_EQ(p.pose, 2);
    EXPECT_EQ(p.flip_h, 1);
    EXPECT_EQ(p.flip_v, 1);
    EXPECT_EQ(p.palette_class, 1);  // D2

    in.selector = 30;  // an object aspect: drawn by the object pass
    EXPECT_EQ(rqz_v1_atari_f0115_plan_projectile(&in, &p), 2);
    in.selector = -1;
    in.view_square = 0;
    in.cell = 1;  // no point there
    // A missing point is a normal case with nothing to draw, so the result is 0. The back of view
    // square 9 just below is a cell a projectile can't be asked for, hence -1.
    EXPECT_EQ(rqz_v1_atari_f0115_plan_projectile(&in, &p), 0);
    in.view_square = 9;
    in.cell = 2;  // the back of the party's own square
    EXPECT_EQ(rqz_v1_atari_f0115_plan_projectile(&in, &p), -1);
    in.cell = 0;
    // Selector -1 is aspect 0 and -14 is aspect 13, the last in the table, so -15 is the first one
    // past it.
    in.selector = -15;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_projectile(&in, &p), -1);
    std::vector<uint8_t> broken = m;
    // Changing the first of the seven scales from 13 to 14 is enough for a refusal: the planner
    // checks the table's contents before it uses them.
    broken[1494] = 14;
    RqzAtariProjectileInput bad{broken.data(), broken.size(), -1, 9, 0, 0, 0, 2, 2, 255};
    EXPECT_EQ(rqz_v1_atari_f0115_plan_projectile(&bad, &p), -1);
    bad.metadata_size = 4719;
    EXPECT_EQ(rqz_v1_atari_f0115_plan_projectile(&bad, &p), -1);
}

TEST(RqzAtariViewPlan, BoxFillWrapsItsUnitsFromTheStart) {
    // 96 units of 16 pixels, unit u filled with u mod 16 (colour 10 left
    // out, as the transparent one).
    std::vector<uint8_t> picture(16 * 96);
    // The picture is 16 pixels wide, so each row is one unit. Colour 10 is replaced because those
    // pixels would be skipped and the written count would fall short of the box's full area.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = (uint8_t)((i / 16) % 16 == 10 ? 11 : (i / 16) % 16);
    std::vector<uint8_t> frame(320 * 200, 0xEE);
    // The whole view from unit 63, wrapping after 87 units.
    const int32_t written = rqz_v1_atari_f0133_fill_indexed_box(picture.data(), 16, 96, 87, 63, frame.data(), 320, 200,
                                                                48, 33, 224, 136, 10, nullptr);
    EXPECT_EQ(written, 224 * 136);
    // The box holds 224 / 16 = 14 units a row, and the unit number runs on from one row to the
    // next. Units 63 to 86 are the first 24, so the wrap to unit 0 comes at i = 24, in the middle
    // of the second row.
    auto unit_at = [&](int32_t i) { return frame[(size_t)(33 + i / 14) * 320 + 48 + (size_t)(i % 14) * 16]; };
    EXPECT_EQ(unit_at(0), 63 % 16);
    EXPECT_EQ(unit_at(23), 86 % 16);
    EXPECT_EQ(unit_at(24), 0);  // wrapped
    EXPECT_EQ(unit_at(25), 1);
    EXPECT_EQ(frame[(size_t)32 * 320 + 48], 0xEE);
    EXPECT_EQ(frame[(size_t)33 * 320 + 47], 0xEE);

    // The transparent colour after the colour map is skipped.
    std::vector<uint8_t> small(16, 3);
    const uint8_t to_ten[16] = {0, 1, 2, 10, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::vector<uint8_t> f2(16 * 2, 0xEE);
    // The source colour 3 isn't transparent itself but maps to 10, so nothing is written and the
    // result is 0. A unit count of -1 lets this one-unit picture serve a two-row box, while a
    // count of 0 below refuses a run past the picture's end.
    EXPECT_EQ(rqz_v1_atari_f0133_fill_indexed_box(small.data(), 16, 1, -1, 0, f2.data(), 16, 2, 0, 0, 16, 2, 10,
                                                  to_ten),
              0);
    EXPECT_EQ(f2[0], 0xEE);

    struct Bad {
        const char *what;
        int32_t width, height, units, start, x, y, box_width, rows;
    };
    // Several cases sit one step past a limit: start 87 equals the count, 97 units exceed the
    // picture's 96, a run of 7 from unit 90 needs 97, and row 199 plus 2 rows ends at 201.
    for (const Bad &b : {Bad{"width not of units", 20, 96, 87, 0, 0, 0, 16, 1},
                         Bad{"start past the count", 16, 96, 87, 87, 0, 0, 16, 1},
                         Bad{"count past the picture", 16, 96, 97, 0, 0, 0, 16, 1},
                         Bad{"no wrap past the picture", 16, 96, 0, 90, 0, 0, 16, 7},
                         Bad{"box past the frame", 16, 96, 87, 0, 300, 0, 32, 1},
                         Bad{"box below the frame", 16, 96, 87, 0, 0, 199, 16, 2},
                         Bad{"negative origin", 16, 96, 87, 0, -16, 0, 16, 1}}) {
        std::vector<uint8_t> f(320 * 200, 0xEE);
        EXPECT_EQ(rqz_v1_atari_f0133_fill_indexed_box(picture.data(), b.width, b.height, b.units, b.start, f.data(), 320,
                                                      200, b.x, b.y, b.box_width, b.rows, 10, nullptr),
                  -1)
            << b.what;
        // A refused fill must leave the frame untouched, so the arguments have to be checked
        // before the first pixel is written.
        EXPECT_EQ(std::count(f.begin(), f.end(), 0xEE), 320 * 200) << b.what;
    }
}

TEST(RqzAtariViewPlan, FluxcagePlans) {
    RqzAtariFluxcagePlan p{};
    ASSERT_EQ(rqz_v1_atari_f0113_plan_fluxcage(50, 1, 0, 0, &p), 1);
    EXPECT_EQ(p.texture_picture, 74);
    EXPECT_EQ(p.mask_picture, 69);
    EXPECT_EQ(p.mask_flip, 1);
    EXPECT_EQ(p.transparent, 10);
    EXPECT_EQ(p.width, 96);
    EXPECT_EQ(p.height, 51);
    EXPECT_EQ(p.x, 11);
    // Box limits are inclusive, so this box ends at view column 83. In the same way a box_y2 of
    // 135 closes a view of 136 rows.
    EXPECT_EQ(p.box_x2, 83);
    ASSERT_EQ(rqz_v1_atari_f0113_plan_fluxcage(50, 9, 2, 0, &p), 1);
    // A mask picture of -1 means the cage fills its box without a mask, and the blit is then given
    // a null mask.
    EXPECT_EQ(p.mask_picture, -1);
    EXPECT_EQ(p.unit_base, 59);
    EXPECT_EQ(p.box_y2, 135);
    ASSERT_EQ(rqz_v1_atari_f0113_plan_fluxcage(50, 5, 0, 0, &p), 1);
    EXPECT_EQ(p.mask_picture, 70);
    EXPECT_EQ(p.mask_flip, 0);
    struct None {
        int32_t type, view_square, door_pass, suppressed;
    };
    // Each case changes one argument of a call that would otherwise give a plan: a type other than
    // 50, a view square without a cage, door pass 1, and the suppressed argument. They return 0,
    // while an unknown view square such as 12 is an error.
    for (const None &c : {None{49, 1, 0, 0}, None{50, 0, 0, 0}, None{50, 1, 1, 0}, None{50, 1, 0, 1}})
        EXPECT_EQ(rqz_v1_atari_f0113_plan_fluxcage(c.type, c.view_square, c.door_pass, c.suppressed, &p), 0);
    EXPECT_EQ(rqz_v1_atari_f0113_plan_fluxcage(50, 12, 0, 0, &p), -1);
    EXPECT_EQ(rqz_v1_atari_f0113_plan_fluxcage(50, 1, 0, 0, nullptr), -1);
}

TEST(RqzAtariViewPlan, FluxcageBlitWrapsUnitsAndFollowsItsMask) {
    // A 32 x 32 field: two units a row, unit u filled with u mod 16 (10,
    // the transparent colour, shown as 11).
    std::vector<uint8_t> texture(32 * 32);
    for (size_t i = 0; i < texture.size(); ++i) {
        // Two units fit in a 32-pixel row, so the field has 64 units. Pixel (16, 1) belongs to
        // unit 1 x 2 + 1 = 3.
        const size_t unit = (i / 32) * 2 + (i % 32) / 16;
        texture[i] = (uint8_t)(unit % 16 == 10 ? 11 : unit % 16);
    }
    RqzAtariFluxcagePlan whole{};
    ASSERT_EQ(rqz_v1_atari_f0113_plan_fluxcage(50, 9, 0, 0, &whole), 1);
    std::vector<uint8_t> frame(320 * 200, 0xEE);
    EXPECT_EQ(rqz_v1_atari_f0113_blit_fluxcage(&whole, texture.data(), 32, 32, nullptr, 0, 0, 5, 33, frame.data(), 320,
                                               200, 48, 33),
              224 * 136);
    auto at = [&](int x, int y) { return frame[(size_t)(33 + y) * 320 + 48 + (size_t)x]; };
    EXPECT_EQ(at(0, 0), 5);
    EXPECT_EQ(at(16, 0), 6);
    // The second row starts at unit 5 + 14 = 19, still below the wrap length of 33, and 19 mod 16
    // is colour 3.
    EXPECT_EQ(at(0, 1), 19 % 16);  // 14 units a row
    EXPECT_EQ(at(0, 2), 0);        // (5 + 28) mod 33
    EXPECT_EQ(frame[(size_t)33 * 320 + 47], 0xEE);
    EXPECT_EQ(frame[(size_t)(33 + 136) * 320 + 48], 0xEE);

    // The left D3 cage: its mask is read mirrored, and the field starts 11
    // pixels left of the view.
    RqzAtariFluxcagePlan left{};
    ASSERT_EQ(rqz_v1_atari_f0113_plan_fluxcage(50, 1, 0, 0, &left), 1);
    std::vector<uint8_t> mask(96 * 51, 15);
    // Reading the 96-pixel row mirrored, index 84 is column 95 - 84 = 11, the column the plan's x
    // of 11 places at the view's left edge. Mask colour 0 leaves the frame alone and 15 lets the
    // field through, so only this one pixel may stay unpainted.
    mask[84] = 0;  // row 0, mirrored column 11: the view's first column
    std::fill(frame.begin(), frame.end(), 0xEE);
    EXPECT_GT(rqz_v1_atari_f0113_blit_fluxcage(&left, texture.data(), 32, 32, mask.data(), 96, 51, 0, 64, frame.data(),
                                               320, 200, 48, 33),
              0);
    EXPECT_EQ(at(0, 25), 0xEE);
    EXPECT_NE(at(1, 25), 0xEE);
    EXPECT_NE(at(0, 26), 0xEE);
    EXPECT_EQ(at(84, 25), 0xEE);  // past the box

    struct Bad {
        const char *what;
        int32_t mask_width, units, start;
        uint8_t mask_colour;
    };
    for (const Bad &b : {Bad{"mask of another width", 80, 64, 0, 15}, Bad{"mask colour", 96, 64, 0, 7},
                         Bad{"start past the count", 96, 64, 64, 15}, Bad{"count past the field", 96, 65, 0, 15},
                         Bad{"count of 0", 96, 0, 0, 15}}) {
        // The mask is allocated at the width the case passes, so the mismatch lies between mask
        // and plan and not between mask and buffer.
        std::vector<uint8_t> m((size_t)b.mask_width * 51, 15);
        // Only 0 and 15 are valid mask colours. A single 7 must refuse the blit with no pixel
        // written, so the mask has to be checked before drawing starts.
        m[3] = b.mask_colour;
        std::fill(frame.begin(), frame.end(), 0xEE);
        EXPECT_EQ(rqz_v1_atari_f0113_blit_fluxcage(&left, texture.data(), 32, 32, m.data(), b.mask_width, 51, b.start,
                                                   b.units, frame.data(), 320, 200, 48, 33),
                  -1)
            << b.what;
        EXPECT_EQ(std::count(frame.begin(), frame.end(), 0xEE), 320 * 200) << b.what;
    }
}

TEST(RqzAtariViewPlan, VisibleSpansAndClickBounds) {
    RqzAtariSpan s{};
    ASSERT_EQ(rqz_v1_atari_f0132_visible_span(-5, 224, 20, &s), 1);
    // The part left of the view is dropped from the source: 5 of 20 pixels are skipped and 15 are
    // drawn from column 0.
    EXPECT_EQ(s.source_skip, 5);
    EXPECT_EQ(s.destination_start, 0);
    EXPECT_EQ(s.length, 15);
    ASSERT_EQ(rqz_v1_atari_f0132_visible_span(220, 224, 10, &s), 1);
    EXPECT_EQ(s.length, 4);
    EXPECT_EQ(rqz_v1_atari_f0132_visible_span(224, 224, 5, &s), 0);
    EXPECT_EQ(rqz_v1_atari_f0132_visible_span(-20, 224, 20, &s), 0);
    EXPECT_EQ(rqz_v1_atari_f0132_visible_span(0, 224, 0, &s), 0);

    RqzAtariClickBounds b[4];
    // The array starts uninitialised, so it must be cleared before the first add, which would
    // otherwise merge its box with leftover values.
    rqz_v1_atari_f0115_click_bounds_clear(b);
    EXPECT_EQ(rqz_v1_atari_f0115_click_bounds_contains(b, 1, 10, 10), 0);
    ASSERT_EQ(rqz_v1_atari_f0115_click_bounds_add(b, 1, 10, 10, 5, 5), 1);
    // The limits are inclusive: the first box spans 10 to 14 both ways and the second spans x 20
    // to 21 and y 8 to 9. Adding merges them into one enclosing box, so (21, 14) counts as a hit
    // although neither box covers it.
    ASSERT_EQ(rqz_v1_atari_f0115_click_bounds_add(b, 1, 20, 8, 2, 2), 1);
    EXPECT_EQ(b[1].x1, 10);
    EXPECT_EQ(b[1].x2, 21);
    EXPECT_EQ(b[1].y1, 8);
    EXPECT_EQ(b[1].y2, 14);
    EXPECT_EQ(rqz_v1_atari_f0115_click_bounds_contains(b, 1, 21, 14), 1);
    EXPECT_EQ(rqz_v1_atari_f0115_click_bounds_contains(b, 1, 22, 14), 0);
    EXPECT_EQ(rqz_v1_atari_f0115_click_bounds_contains(b, 0, 12, 12), 0);
    EXPECT_EQ(rqz_v1_atari_f0115_click_bounds_add(b, 4, 0, 0, 1, 1), 0);
    EXPECT_EQ(rqz_v1_atari_f0115_click_bounds_add(b, 2, 0, 0, 0, 1), 0);
    // The right edge, INT32_MAX + 2 - 1, would overflow, so the add is refused. Like the
    // zero-width box before it, it must leave the entry unused.
    EXPECT_EQ(rqz_v1_atari_f0115_click_bounds_add(b, 2, INT32_MAX, 0, 2, 1), 0);
    EXPECT_EQ(b[2].used, 0);
}

}  // namespace
