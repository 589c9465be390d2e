/*
 * Checks the rules that decide what becomes of a creature group when it steps, falls, teleports,
 * is generated or is removed, plus the steal slot table and the thing rotations. Most calls take
 * plain integers and write their answer through an output pointer. Their return value only says
 * whether the call was accepted, so a refused move or a full table still returns 1 and shows its
 * outcome in the fields. The tests share nothing but two small helpers. Inside a test the output
 * struct is often reused, and an ordinary move is planned first and then handed to the apply
 * planner, so the order of calls matters there.
 */
#include "tk1/rules/tk1_group_move_plans.h"

#include <gtest/gtest.h>

namespace {

Tk1ThingTeleporter teleporter(int rotation, bool absolute) {
    // The braces zero every field, so a test depends only on the rotation and the absolute flag
    // set below.
    Tk1ThingTeleporter t{};
    t.rotation = (uint8_t)rotation;
    t.absolute_rotation = absolute ? 1 : 0;
    return t;
}

// Packs four 2-bit values, creature 0 in the lowest bits: pack(0, 1, 2, 3) is 0 + 4 + 32 + 192 =
// 0xE4. Arguments must be 0 to 3, because nothing is masked and a larger one would spill into its
// neighbour's bits.
int32_t pack(int a, int b, int c, int d) { return a | (b << 2) | (c << 4) | (d << 6); }

}  // namespace

TEST(Tk1GroupMovePlans, StealFromSlotTable) {
    const int expected[8] = {10, 11, 13, 12, 10, 13, 6, 13};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tk1_v1_steal_from_slot_indices_pc34(i), expected[i]);
    // Both sides of the valid range 0 to 7 give 0, a value that no real entry has.
    EXPECT_EQ(tk1_v1_steal_from_slot_indices_pc34(8), 0);
    EXPECT_EQ(tk1_v1_steal_from_slot_indices_pc34(-1), 0);
    EXPECT_EQ(tk1_v1_steal_from_slot_indices_is_backpack_pc34(13), 1);
    EXPECT_EQ(tk1_v1_steal_from_slot_indices_is_backpack_pc34(12), 0);
    EXPECT_EQ(tk1_v1_steal_from_slot_indices_backpack_random_range_pc34(), 17);
    // The mask is the table size minus one, so a masked counter stays within 0 to 7.
    EXPECT_EQ(tk1_v1_steal_from_slot_indices_counter_mod_mask_pc34(), 7);
    EXPECT_EQ(tk1_v1_steal_from_slot_indices_size_pc34(), 8);
    Tk1V1StealFromSlotReceipt r;
    // ASSERT rather than EXPECT: r starts uninitialised, so the test must stop here if the call
    // did not fill it.
    ASSERT_EQ(tk1_v1_steal_from_slot_indices_run_pc34(&r), 1);
    EXPECT_EQ(r.consistent, 1);
    EXPECT_EQ(r.table[7], 13);
    // Replaces one 2-bit field and leaves the rest: index 2 covers bits 4 and 5, so 0xFF loses
    // 0x30 to become 0xCF, and value 1 adds 0x10 to give 0xDF.
    EXPECT_EQ(TK1_V1_GroupValueUpdatedWithCreatureValueF0178Pc34Compat(0xFF, 2, 1), 0xDF);
}

TEST(Tk1GroupMovePlans, GroupTeleporterRotation) {
    struct Case {
        int rotation;
        bool absolute;
        int size_flag;
        // Index of the last creature, not a count: 0 means one creature and 3 means four.
        int last;
        int32_t directions, cells;
        int32_t want_directions, want_cells;
    };
    // In the size flag row with four creatures, directions 0, 1, 3, 2 all become 2, which are
    // turns of 2, 1, 3 and 0. Cells 0, 1, 2, 3 moved by those turns, modulo 4, become 2, 2, 1, 3.
    // In the final row only the lowest two bits change: 0xE4 becomes 0xE5, and cell 3 wraps to 0,
    // so 0x1B becomes 0x18.
    const Case cases[] = {
        // A centred creature keeps cell 255 whatever turns it.
        {1, false, 0, 0, 0, 255, 1, 255},
        {3, true, 1, 0, 2, 255, 3, 255},
        // Absolute rotation 2 faces every creature south; without the size
        // flag the cells stay.
        {2, true, 0, 3, pack(0, 1, 3, 2), pack(0, 1, 2, 3), 0xAA, pack(0, 1, 2, 3)},
        // With the size flag each cell turns by what its creature turns.
        {2, true, 1, 3, pack(0, 1, 3, 2), pack(0, 1, 2, 3), 0xAA, pack(2, 2, 1, 3)},
        // Relative: every creature and cell turns by the rotation.
        {1, false, 0, 1, pack(0, 3, 0, 0), pack(0, 3, 0, 0), pack(1, 0, 0, 0), pack(1, 0, 0, 0)},
        // Rotation 0 changes nothing; creatures beyond the last keep their bits.
        {0, false, 1, 1, 0xE4, 0x1B, 0xE4, 0x1B},
        {1, false, 0, 0, 0xE4, 0x1B, 0xE5, 0x18},
    };
    for (const Case &c : cases) {
        const Tk1ThingTeleporter t = teleporter(c.rotation, c.absolute);
        // No row expects -1, so a call that returned 1 without writing its outputs would be
        // caught.
        int32_t d = -1, cells = -1;
        ASSERT_EQ(TK1_V1_ApplyGroupTeleporterRotationF0262Pc34Compat(&t, c.last, c.size_flag, c.directions,
                                                                     c.cells, &d, &cells),
                  1);
        // The row's inputs are printed because a failure in any row reports the same source line.
        EXPECT_EQ(d, c.want_directions) << c.rotation << " " << c.absolute << " " << c.size_flag;
        EXPECT_EQ(cells, c.want_cells) << c.rotation << " " << c.absolute << " " << c.size_flag;
    }
    const Tk1ThingTeleporter t = teleporter(1, false);
    int32_t d, cells;
    // A last index of -1 means an empty group and is refused, as is a null teleporter. The outputs
    // are not read after either call.
    EXPECT_EQ(TK1_V1_ApplyGroupTeleporterRotationF0262Pc34Compat(&t, -1, 0, 0, 0, &d, &cells), 0);
    EXPECT_EQ(TK1_V1_ApplyGroupTeleporterRotationF0262Pc34Compat(nullptr, 0, 0, 0, 0, &d, &cells), 0);
}

TEST(Tk1GroupMovePlans, ThingRotationByKind) {
    struct Case {
        int kind;
        int32_t source;
        int rotation;
        bool absolute;
        int32_t direction, cell;
        int32_t want_direction, want_cell;
    };
    // A relative rotation turns the direction of everything but an object, whose direction stays.
    // The cell turns for projectiles, centred things and plain objects, modulo 4, so cell 3
    // becomes 0; a party keeps its cell, and so does an object whose source is a projectile. An
    // absolute rotation replaces the direction, again except for objects, and leaves every cell
    // alone. Cell 255 is never turned.
    const Case cases[] = {
        {TK1_ROTATE_PARTY, 0, 1, false, 3, 255, 0, 255},
        {TK1_ROTATE_PARTY, 0, 3, true, 1, 2, 3, 2},
        {TK1_ROTATE_PROJECTILE, 0, 1, false, 2, 3, 3, 0},
        {TK1_ROTATE_PROJECTILE, 0, 2, true, 0, 1, 2, 1},
        {TK1_ROTATE_OBJECT, 0, 1, false, 2, 3, 2, 0},
        {TK1_ROTATE_OBJECT, TK1_ROTATE_SOURCE_PROJECTILE_OBJECT, 1, false, 2, 3, 2, 3},
        {TK1_ROTATE_OBJECT, 0, 1, true, 2, 3, 2, 3},
        {TK1_ROTATE_CENTRED, 0, 1, false, 0, 255, 1, 255},
        {TK1_ROTATE_CENTRED, 0, 1, false, 0, 2, 1, 3},
        {TK1_ROTATE_CENTRED, 0, 1, true, 0, 2, 1, 2},
    };
    for (const Case &c : cases) {
        const Tk1ThingTeleporter t = teleporter(c.rotation, c.absolute);
        int32_t d = -9, cell = -9;
        ASSERT_EQ(TK1_V1_ApplyTeleporterRotationF0267Pc34Compat(c.kind, c.source, &t, c.direction, c.cell, &d,
                                                                &cell),
                  1);
        EXPECT_EQ(d, c.want_direction) << c.kind << " " << c.cell;
        EXPECT_EQ(cell, c.want_cell) << c.kind << " " << c.cell;
    }
    const Tk1ThingTeleporter t = teleporter(1, false);
    int32_t d, cell;
    // Kind 4 is refused, and so is a null teleporter with an otherwise accepted kind.
    EXPECT_EQ(TK1_V1_ApplyTeleporterRotationF0267Pc34Compat(4, 0, &t, 0, 0, &d, &cell), 0);
    EXPECT_EQ(TK1_V1_ApplyTeleporterRotationF0267Pc34Compat(0, 0, nullptr, 0, 0, &d, &cell), 0);
}

TEST(Tk1GroupMovePlans, RemovalAfterPitOrTeleporter) {
    Tk1V1GroupMoveRemovalPlan p;
    // Killed by the fall wins over a map that would allow the group.
    ASSERT_EQ(TK1_V1_PlanGroupMoveRemovalAfterPitTeleporterF0267Pc34Compat(1, 1, 2, 77, 4, 5, &p), 1);
    EXPECT_EQ(p.remove, 1);
    EXPECT_EQ(p.reason, TK1_GROUP_REMOVED_KILLED_BY_FALL);
    EXPECT_EQ(p.drop_creature_possessions, 1);
    EXPECT_EQ(p.drop_group_possessions, 1);
    EXPECT_EQ(p.sound_mode, 2);
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(p.creature_index_valid, 1);
    EXPECT_EQ(p.creature_index, 2);
    EXPECT_EQ(p.extra, 77);

    // With the fall flag clear, the disallowed map becomes the reason. Creature index -1 marks
    // that no single creature is named, so the valid flag must drop back to 0 although the same
    // struct held 1 from the call before.
    ASSERT_EQ(TK1_V1_PlanGroupMoveRemovalAfterPitTeleporterF0267Pc34Compat(0, 0, -1, 0, 1, 1, &p), 1);
    EXPECT_EQ(p.reason, TK1_GROUP_REMOVED_NOT_ALLOWED);
    EXPECT_EQ(p.creature_index_valid, 0);

    ASSERT_EQ(TK1_V1_PlanGroupMoveRemovalAfterPitTeleporterF0267Pc34Compat(0, 1, 2, 77, 4, 5, &p), 1);
    EXPECT_EQ(p.remove, 0);
    // 255 stands for no sound when the group stays; the sound mode of a removal was 2 above.
    EXPECT_EQ(p.sound_mode, 255);
    EXPECT_EQ(p.drop_group_possessions, 0);
    EXPECT_EQ(TK1_V1_PlanGroupMoveRemovalAfterPitTeleporterF0267Pc34Compat(1, 1, 0, 0, 0, 0, nullptr), 0);
}

TEST(Tk1GroupMovePlans, DeferredGroupMoveRoutes) {
    struct Case {
        int killed, allowed, blocked, audible, alternative_free;
        int32_t route, reason, retry, retry_time, audible_out, x, y;
    };
    // Rows follow the order of precedence. Removal comes first, so the second row is removed even
    // though it is blocked and has a free alternative. Only then does blocking matter: an
    // unblocked group moves to 3, 4, a blocked one takes the alternative 9, 8 if that is free, and
    // otherwise it waits. The retry time is the current time 100 plus 5.
    const Case cases[] = {
        {1, 1, 0, 1, 0, TK1_GROUP_ROUTE_REMOVE, 1, 0, 0, 1, 3, 4},
        {0, 0, 1, 0, 1, TK1_GROUP_ROUTE_REMOVE, 2, 0, 0, 0, 3, 4},
        {0, 1, 0, 1, 0, TK1_GROUP_ROUTE_MOVE, 0, 0, 0, 1, 3, 4},
        {0, 1, 1, 1, 1, TK1_GROUP_ROUTE_ALTERNATIVE, 0, 0, 0, 1, 9, 8},
        // Blocked with nowhere else to go: try again 5 ticks later, silently.
        {0, 1, 1, 1, 0, TK1_GROUP_ROUTE_RETRY, 0, 1, 105, 0, 3, 4},
    };
    for (const Case &c : cases) {
        Tk1V1DeferredGroupMoveRoute p;
        // The literals are the current time 100, the wanted square 3, 4 and the alternative square
        // 9, 8.
        ASSERT_EQ(TK1_V1_PlanDeferredGroupMoveRouteF0267Pc34Compat(c.killed, c.allowed, c.blocked, c.audible,
                                                                   c.alternative_free, 100, 3, 4, 9, 8, &p),
                  1);
        EXPECT_EQ(p.ok, 1);
        EXPECT_EQ(p.route, c.route);
        EXPECT_EQ(p.removal_reason, c.reason);
        EXPECT_EQ(p.retry, c.retry);
        EXPECT_EQ(p.retry_time, c.retry_time);
        EXPECT_EQ(p.audible, c.audible_out);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

TEST(Tk1GroupMovePlans, OrdinaryMoveAndItsApplication) {
    Tk1V1OrdinaryGroupMove move;
    Tk1V1OrdinaryGroupMoveApply apply;

    // A blocked move stays on its square and is still scheduled for tick + 1.
    ASSERT_EQ(TK1_V1_PlanOrdinaryGroupMoveF0267Pc34Compat(5, 5, 1, 0, 0, 0, 40, &move), 1);
    EXPECT_EQ(move.kind, TK1_GROUP_MOVE_STAY);
    ASSERT_EQ(TK1_V1_PlanOrdinaryGroupMoveApplyF0267Pc34Compat(&move, 2, 5, 5, 5, 0xE4, 40, &apply), 1);
    // Adding the flags checks in one line that none is set: staying must not touch the group's
    // links.
    EXPECT_EQ(apply.unlink_source + apply.link_target + apply.remove_group, 0);
    EXPECT_EQ(apply.reschedule, 1);
    EXPECT_EQ(apply.target_x, 5);
    EXPECT_EQ(apply.target_y, 5);
    EXPECT_EQ(apply.event_time, 41);
    EXPECT_EQ(apply.event_map, 2);
    // Direction 5 was passed in and is reduced to two bits, giving 1.
    EXPECT_EQ(apply.direction, 1);

    // Occupied is refused like impassable.
    ASSERT_EQ(TK1_V1_PlanOrdinaryGroupMoveF0267Pc34Compat(5, 5, 0, 1, 1, 0, 40, &move), 1);
    EXPECT_EQ(move.kind, TK1_GROUP_MOVE_STAY);

    // Targets for directions 0 to 3 from square 5, 5: y minus 1, x plus 1, y plus 1, x minus 1.
    const int32_t steps[4][2] = {{5, 4}, {6, 5}, {5, 6}, {4, 5}};
    for (int d = 0; d < 4; ++d) {
        // Passing d + 4 shows that directions wrap: 4 to 7 must give the same squares as 0 to 3.
        ASSERT_EQ(TK1_V1_PlanOrdinaryGroupMoveF0267Pc34Compat(5, 5, d + 4, 1, 0, 0, 40, &move), 1);
        EXPECT_EQ(move.kind, TK1_GROUP_MOVE_STEP);
        EXPECT_EQ(move.target_x, steps[d][0]);
        EXPECT_EQ(move.target_y, steps[d][1]);
        EXPECT_EQ(move.event_time, 41);
    }
    // Uses the move left by the loop's last pass, direction 3 with target 4, 5, so the loop must
    // run before this.
    ASSERT_EQ(TK1_V1_PlanOrdinaryGroupMoveApplyF0267Pc34Compat(&move, 0, 5, 5, 3, 255, 40, &apply), 1);
    EXPECT_EQ(apply.unlink_source, 1);
    EXPECT_EQ(apply.link_target, 1);
    EXPECT_EQ(apply.reschedule, 1);
    EXPECT_EQ(apply.target_x, 4);
    EXPECT_EQ(apply.event_x, 4);
    EXPECT_EQ(apply.cell_byte, 255);

    ASSERT_EQ(TK1_V1_PlanOrdinaryGroupMoveF0267Pc34Compat(5, 5, 2, 1, 0, 1, 40, &move), 1);
    EXPECT_EQ(move.kind, TK1_GROUP_MOVE_LEAVE);
    // A group that leaves has no next event, so the time is 0 rather than tick + 1.
    EXPECT_EQ(move.event_time, 0);
    ASSERT_EQ(TK1_V1_PlanOrdinaryGroupMoveApplyF0267Pc34Compat(&move, 0, 5, 5, 2, 0, 40, &apply), 1);
    EXPECT_EQ(apply.unlink_source, 1);
    EXPECT_EQ(apply.remove_group, 1);
    EXPECT_EQ(apply.link_target + apply.reschedule, 0);

    // With this kind the apply planner still returns 1 but asks for no action at all, unlike the
    // null move below, which returns 0.
    move.kind = 2;
    ASSERT_EQ(TK1_V1_PlanOrdinaryGroupMoveApplyF0267Pc34Compat(&move, 0, 5, 5, 2, 0, 40, &apply), 1);
    EXPECT_EQ(apply.unlink_source + apply.link_target + apply.remove_group + apply.reschedule, 0);
    EXPECT_EQ(TK1_V1_PlanOrdinaryGroupMoveApplyF0267Pc34Compat(nullptr, 0, 5, 5, 2, 0, 40, &apply), 0);
}

TEST(Tk1GroupMovePlans, PitAndTeleporterSquares) {
    Tk1V1GroupPitFallPlan pit;
    struct PitCase {
        int type, open, bit0, falls;
    };
    // A group falls only if the square's type matches the second argument, the pit is open and bit
    // 0 is clear. The other four rows each break at least one of these.
    for (const PitCase &c : {PitCase{2, 1, 0, 1}, PitCase{2, 1, 1, 0}, PitCase{2, 0, 1, 0},
                             PitCase{2, 0, 0, 0}, PitCase{1, 1, 0, 0}}) {
        ASSERT_EQ(TK1_V1_PlanGroupPitFallSquareF0267Pc34Compat(c.type, 2, c.open, c.bit0, &pit), 1);
        EXPECT_EQ(pit.falls, c.falls) << c.type << c.open << c.bit0;
    }

    struct TeleCase {
        int type, open, found, scope, audible;
        int32_t map, x, y;
        int teleported, same, audible_out;
        int32_t out_map, out_x;
    };
    // The source is map 0, square 2, 3, and there are 2 maps, so map 2 is already out of range. A
    // refused teleport reports the source map and x with audible 0, even where the input was
    // audible. Landing on the source square still counts as teleported and is flagged separately.
    const TeleCase cases[] = {
        {5, 1, 1, 1, 1, 1, 4, 1, 1, 0, 1, 1, 4},
        {5, 1, 1, 3, 0, 0, 2, 3, 1, 1, 0, 0, 2},   // onto itself
        {5, 1, 1, 2, 1, 1, 4, 1, 0, 0, 0, 0, 2},   // scope without creatures
        {5, 0, 1, 1, 1, 1, 4, 1, 0, 0, 0, 0, 2},   // closed
        {5, 1, 0, 1, 1, 1, 4, 1, 0, 0, 0, 0, 2},   // no teleporter thing
        {5, 1, 1, 1, 1, 2, 4, 1, 0, 0, 0, 0, 2},   // target map beyond the count
        {1, 1, 1, 1, 1, 1, 4, 1, 0, 0, 0, 0, 2},
    };
    for (const TeleCase &c : cases) {
        Tk1V1GroupTeleporterDestination p;
        ASSERT_EQ(TK1_V1_PlanGroupTeleporterDestinationF0267Pc34Compat(c.type, 5, c.open, c.found, c.scope,
                                                                       c.audible, c.map, c.x, c.y, 0, 2, 3, 2, &p),
                  1);
        EXPECT_EQ(p.teleported, c.teleported) << c.map << c.scope << c.open << c.found;
        EXPECT_EQ(p.same_square, c.same);
        EXPECT_EQ(p.audible, c.audible_out);
        EXPECT_EQ(p.map, c.out_map);
        EXPECT_EQ(p.x, c.out_x);
    }
}

TEST(Tk1GroupMovePlans, GeneratedGroupPlacement) {
    Tk1V1GeneratedGroupPlacement p;
    // The high 16 bits hold the table's capacity, 110, and the low 16 bits the number of groups
    // now in it, 3.
    const int32_t room = (110 << 16) | 3;
    ASSERT_EQ(TK1_V1_PlanGeneratedGroupPlacementF0183F0180Pc34Compat(1, 1, 4, 2, 0x1007, 9, 0xE4, 6, room, 50, &p), 1);
    EXPECT_EQ(p.ok, 1);
    EXPECT_EQ(p.add_active, 1);
    EXPECT_EQ(p.add_active_again, 1);
    EXPECT_EQ(p.cell_byte, 0xE4);
    // Direction 6 was passed in; only its low two bits are kept, giving 2.
    EXPECT_EQ(p.direction, 2);
    for (uint8_t b : p.cleared) EXPECT_EQ(b, 0xFF);
    EXPECT_EQ(p.group_thing, 0x1007);
    EXPECT_EQ(p.one, 1);
    EXPECT_EQ(p.event_type, 37);
    // The first event comes one tick after the current time, 50.
    EXPECT_EQ(p.event_time, 51);
    EXPECT_EQ(p.event_x, 4);
    EXPECT_EQ(p.event_creature_type, 9);

    // A full table fails the plan; the behaviour event is still there.
    ASSERT_EQ(TK1_V1_PlanGeneratedGroupPlacementF0183F0180Pc34Compat(1, 1, 4, 2, 0x1007, 9, 0xE4, 6,
                                                                     (110 << 16) | 110, 50, &p),
              1);
    EXPECT_EQ(p.ok, 0);
    EXPECT_EQ(p.add_active, 0);
    EXPECT_EQ(p.event_type, 37);

    // Another map: not added, cell byte 0, still an event.
    ASSERT_EQ(TK1_V1_PlanGeneratedGroupPlacementF0183F0180Pc34Compat(0, 1, 4, 2, 0x1007, 9, 0xE4, 6, room, 50, &p), 1);
    EXPECT_EQ(p.ok, 1);
    EXPECT_EQ(p.add_active, 0);
    EXPECT_EQ(p.cell_byte, 0);
    EXPECT_EQ(p.cleared[0], 0);
    EXPECT_EQ(p.event_map, 1);

    // A negative count or no capacity means no active table to join.
    for (int32_t word : {(int32_t)((110u << 16) | 0xFFFFu), 5}) {
        ASSERT_EQ(TK1_V1_PlanGeneratedGroupPlacementF0183F0180Pc34Compat(1, 1, 4, 2, 0x1007, 9, 0xE4, 6, word, 50, &p), 1);
        EXPECT_EQ(p.ok, 1);
        EXPECT_EQ(p.add_active, 0);
    }
}

TEST(Tk1GroupMovePlans, FinalBossAdjacentRetry) {
    // The direction order here is x minus 1, x plus 1, y minus 1, y plus 1. It differs from the
    // order used by ordinary moves, so the two tables cannot be swapped.
    const int32_t squares[4][2] = {{9, 10}, {11, 10}, {10, 9}, {10, 11}};
    for (int d = 0; d < 4; ++d) {
        Tk1V1FinalBossRetry p;
        ASSERT_EQ(TK1_V1_PlanLordVorragAdjacentRetryF0252Pc34Compat(23, 0, d, 10, 10, 1, 0, &p), 1);
        EXPECT_EQ(p.attempted, 1);
        EXPECT_EQ(p.admitted, 1);
        EXPECT_EQ(p.x, squares[d][0]) << d;
        EXPECT_EQ(p.y, squares[d][1]) << d;
    }
    struct Case {
        int32_t type, chance, eligible, occupied, attempted, admitted;
    };
    // An attempt needs type 23 and chance 0; whether the square is eligible and unoccupied only
    // decides admission. The first two rows are therefore attempted but not admitted, while the
    // last two are not attempted even though their square is free.
    for (const Case &c : {Case{23, 0, 0, 0, 1, 0}, Case{23, 0, 1, 1, 1, 0}, Case{23, 2, 1, 0, 0, 0},
                          Case{22, 0, 1, 0, 0, 0}}) {
        Tk1V1FinalBossRetry p;
        ASSERT_EQ(TK1_V1_PlanLordVorragAdjacentRetryF0252Pc34Compat(c.type, c.chance, 1, 10, 10, c.eligible,
                                                                    c.occupied, &p),
                  1);
        EXPECT_EQ(p.attempted, c.attempted);
        EXPECT_EQ(p.admitted, c.admitted);
    }
}
