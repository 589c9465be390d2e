/*
 * Checks what follows a melee blow, as a chain of plan functions that fill a record and return 1,
 * or 0 when they refuse their input. Damage to a group yields a kill outcome; that outcome drives
 * an aftermath plan, its apply plan, a mutation dispatch and a fear roll, each fed by the record
 * before it. The Aftermath fixture runs that chain for one input, so a test reads only the links
 * it cares about. The fear result is handed in by the caller, so flight can be tested without a
 * generator. Other tests call single steps directly: drop cells, possession chains, timeline
 * clean-up, smoke, reactions and receipts.
 */
#include "tk1/rules/tk1_melee_aftermath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Three creatures on cells 1, 2 and 3 (creature k in bits 2k-2k+1).
Tk1ThingGroup three_creatures() {
    // The cells value packs two bits per creature from the low end: 0x39 is binary 11 10 01, so
    // creature 0 stands on cell 1, creature 1 on cell 2 and creature 2 on cell 3. A possessions
    // word of 0xFFFE ends the chain at once, so the group carries nothing.
    Tk1ThingGroup g{};
    g.link = 0xFFFE;
    g.possessions = 0xFFFE;
    g.creature_type = 9;
    g.cells = 0x39;  // 1, 2, 3
    g.health[0] = 20;
    g.health[1] = 30;
    g.health[2] = 40;
    // Holds the number of the last creature, not how many there are: 2 for three creatures, which
    // the damage plan returns as highest_creature.
    g.count_field = 2;
    return g;
}

TEST(Tk1MeleeAftermath, GroupDamage) {
    // The blow is an outcome followed by its damage. Without damage the plan passes the blow's own
    // outcome through as kill_outcome, so 1 and 0 come back unchanged; only applied damage yields
    // a TK1_KILL value. Creature 1 has 30 health, so 29 wounds it and 30 is the smallest blow that
    // kills it.
    struct Case {
        const char *what;
        Tk1V1MeleeBlow blow;
        int32_t creature;
        int32_t kill_outcome;
        int32_t applied;
    } cases[] = {
        {"no damage keeps the blow outcome", {1, 0}, 1, 1, 0},
        {"a miss", {0, -3}, 0, 0, 0},
        {"wounded", {2, 29}, 1, TK1_KILL_WOUNDED, 1},
        {"one of three dies", {2, 30}, 1, TK1_KILL_CREATURE, 1},
    };
    for (const Case &c : cases) {
        Tk1ThingGroup g = three_creatures();
        const Tk1ThingGroup before = g;
        Tk1V1GroupDamagePlan plan;
        ASSERT_EQ(tk1_v1_melee_apply_group_damage_plan_f0190_pc34(&c.blow, &g, c.creature, &plan), 1)
            << c.what;
        EXPECT_EQ(plan.ok, 1);
        EXPECT_EQ(plan.kill_outcome, c.kill_outcome) << c.what;
        EXPECT_EQ(plan.applied, c.applied) << c.what;
        EXPECT_EQ(plan.highest_creature, 2) << c.what;
        EXPECT_EQ(plan.cell, c.creature + 1) << c.what;
        EXPECT_EQ(plan.damage, c.blow.damage) << c.what;
        // A blow that applies nothing must leave the group byte for byte as it was, including
        // fields that no other check names.
        if (!c.applied) {
            EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0) << c.what;
        }
    }

    // count_field stays 0, so this is a lone creature with 5 health, and a blow of 9 ends the
    // whole group. The call is the short form, which reports the outcome without a plan.
    Tk1ThingGroup last{};
    last.cells = 255;
    last.health[0] = 5;
    const Tk1V1MeleeBlow hard = {2, 9};
    int32_t outcome = 0;
    ASSERT_EQ(tk1_v1_melee_apply_group_damage_f0190_pc34(&hard, &last, 0, &outcome), 1);
    EXPECT_EQ(outcome, TK1_KILL_GROUP);
    Tk1V1GroupDamagePlan plan;
    Tk1ThingGroup g = three_creatures();
    // Creature 3 lies past the highest creature, 2, and -1 lies before the first, so both are
    // refused, as is a null blow. A refusal still writes the plan: kill_outcome becomes -1, a
    // value that no row above yields.
    EXPECT_EQ(tk1_v1_melee_apply_group_damage_plan_f0190_pc34(&hard, &g, 3, &plan), 0);
    EXPECT_EQ(plan.kill_outcome, -1);
    EXPECT_EQ(tk1_v1_melee_apply_group_damage_plan_f0190_pc34(&hard, &g, -1, &plan), 0);
    EXPECT_EQ(tk1_v1_melee_apply_group_damage_plan_f0190_pc34(nullptr, &g, 0, &plan), 0);
}

// The baseline puts group and party on map 3 and the group in behaviour 6, the conditions under
// which killing one creature leads to a fear roll. Tests then alter a field or two to switch off
// or redirect a branch. A kill_outcome of -1 stands for a blow that applied no damage.
Tk1V1AftermathInput struck(int32_t kill_outcome) {
    Tk1V1AftermathInput in{};
    in.group = 7;
    in.creature = 1;
    in.creature_type = 9;
    in.attributes = 1;  // size 1: smoke 190
    in.properties = 0x44;
    in.behaviour = 6;
    in.highest_creature = 2;
    in.current_map = 3;
    in.party_x = 5;
    in.party_y = 6;
    in.party_map = 3;
    in.target_x = 6;
    in.target_y = 6;
    in.tick = 1000;
    in.cell = 2;
    in.kill_outcome = kill_outcome;
    in.blow_outcome = 2;
    return in;
}

// The constructor runs the four steps in their required order, since each reads the record the
// previous one filled. It uses EXPECT because the ASSERT macros return from the function and
// cannot be used in a constructor. A return of 1 means only that the step ran: roll.ok can still
// be 0, as it is when the whole group dies.
struct Aftermath {
    Tk1V1AftermathPlan plan;
    Tk1V1AftermathApply apply;
    Tk1V1MutationApply mutation;
    Tk1V1FearRoll roll;
    explicit Aftermath(const Tk1V1AftermathInput &in) {
        EXPECT_EQ(tk1_v1_melee_aftermath_plan_f0231_pc34(&in, &plan), 1);
        EXPECT_EQ(tk1_v1_melee_aftermath_apply_plan_f0231_pc34(&plan, &apply), 1);
        EXPECT_EQ(tk1_v1_melee_mutation_dispatch_apply_plan_f0190_pc34(&apply.dispatch, &mutation),
                  1);
        EXPECT_EQ(tk1_v1_melee_mutation_dispatch_fear_roll_plan_f0190_pc34(&mutation, &roll), 1);
    }
};

// With kill_outcome -1 the plan falls back to the blow's outcome, 1, and nothing is written back
// to the group. What remains is a reaction on the struck square one tick later: 1000 + 1 = 1001.
TEST(Tk1MeleeAftermath, NoDamageOnlyWakesTheGroup) {
    Tk1V1AftermathInput in = struck(-1);
    in.blow_outcome = 1;
    const Aftermath a(in);
    EXPECT_EQ(a.plan.outcome, 1);
    EXPECT_EQ(a.plan.damage_applied, 0);
    EXPECT_EQ(a.plan.mutation_wanted + a.plan.smoke_wanted + a.plan.kill_notice_wanted, 0);
    EXPECT_EQ(a.apply.writeback, 0);
    ASSERT_EQ(a.apply.reaction_wanted, 1);
    EXPECT_EQ(a.apply.reaction.time, 1001);
    EXPECT_EQ(a.apply.reaction.map, 3);
    EXPECT_EQ(a.apply.reaction.x, 6);
    EXPECT_EQ(a.apply.reaction.group, 7);
    EXPECT_EQ(a.apply.reaction_code, 31);
}

// Both attribute values have size 1 in their low two bits, so the smoke is 190 either way. They
// differ in bit 0x200, which here decides whether the dead creature's fixed possessions drop.
TEST(Tk1MeleeAftermath, KillingOneOfThreeAsksForCleanUpAndAFearRoll) {
    for (int32_t attributes : {0x001, 0x201}) {
        Tk1V1AftermathInput in = struck(TK1_KILL_CREATURE);
        in.attributes = attributes;
        const Aftermath a(in);
        EXPECT_EQ(a.plan.some_killed, 1);
        EXPECT_EQ(a.plan.all_killed, 0);
        EXPECT_EQ(a.apply.smoke_wanted, 1);
        EXPECT_EQ(a.apply.smoke.type, TK1_DEATH_SMOKE_TYPE);
        EXPECT_EQ(a.apply.smoke.power, 190);
        EXPECT_EQ(a.apply.smoke.cell, 2);
        EXPECT_EQ(a.apply.smoke.centred, 0);
        EXPECT_EQ(a.apply.smoke.start_tick, 1000u);
        EXPECT_EQ(a.apply.kill_notice_wanted, 1);
        EXPECT_EQ(a.apply.notice.kill_outcome, TK1_KILL_CREATURE);
        EXPECT_EQ(a.apply.writeback, 1);
        EXPECT_EQ(a.apply.writeback_group, 7);
        EXPECT_EQ(a.apply.reaction_wanted, 1);

        const Tk1V1MutationDispatchPlan &d = a.apply.dispatch;
        EXPECT_EQ(a.apply.mutation_wanted, 1);
        EXPECT_EQ(d.killed_some_wanted, 1);
        EXPECT_EQ(d.killed_all_wanted, 0);
        // Only a creature that drops its things on death drops anything.
        EXPECT_EQ(d.drops_wanted, attributes & 0x200 ? 1 : 0);
        EXPECT_EQ(d.drop.killed_fixed, attributes & 0x200 ? 1 : 0);
        // The whole group's fixed drops and its carried chain wait for the last creature to die,
        // so neither flag may be set while two still live.
        EXPECT_EQ(d.drop.all_fixed + d.drop.carried, 0);

        Tk1V1KilledSomeApply some;
        // This record is read before a fear result is known, so it asks for the dead creature's
        // clean-up but for no change of state.
        ASSERT_EQ(tk1_v1_melee_killed_some_state_apply_plan_f0190_pc34(&d.some, &some), 1);
        EXPECT_EQ(some.cleanup, 1);
        EXPECT_EQ(some.change_state, 0);
        EXPECT_EQ(some.creature, 1);
        EXPECT_EQ(a.mutation.fear_roll_wanted, 1);
        ASSERT_EQ(a.roll.ok, 1);
        EXPECT_EQ(a.roll.roll_wanted, 1);
        EXPECT_EQ(a.roll.fear_bonus, 2);
        // The context comes from the aftermath input by way of three records: target_x 6 becomes
        // group_x, current_map 3 becomes group_map and behaviour 6 becomes behaviour_state. A
        // field lost on the way would have the roll judge another square or state.
        EXPECT_EQ(a.roll.context.group_x, 6);
        EXPECT_EQ(a.roll.context.party_x, 5);
        EXPECT_EQ(a.roll.context.group_map, 3);
        EXPECT_EQ(a.roll.context.behaviour_state, 6);
        EXPECT_EQ(a.roll.context.creature.properties, 0x44u);
    }
}

TEST(Tk1MeleeAftermath, FearTurnsTheGroupToFlight) {
    const Aftermath a(struck(TK1_KILL_CREATURE));
    Tk1V1KilledSomeRecord frightened, calm;
    // The caller supplies the fear result and the flight delay. Result 1 turns the group to
    // behaviour 5 and carries the delay 12 along; result 0 gives new_behaviour -1, meaning no
    // change.
    ASSERT_EQ(tk1_v1_melee_mutation_dispatch_fear_apply_plan_f0190_pc34(&a.mutation, 1, 12,
                                                                        &frightened),
              1);
    ASSERT_EQ(tk1_v1_melee_mutation_dispatch_fear_apply_plan_f0190_pc34(&a.mutation, 0, 12, &calm),
              1);
    EXPECT_EQ(frightened.flee, 1);
    EXPECT_EQ(frightened.new_behaviour, 5);
    EXPECT_EQ(frightened.second_value, 2);
    EXPECT_EQ(frightened.flee_delay, 12);
    EXPECT_EQ(calm.flee, 0);
    EXPECT_EQ(calm.new_behaviour, -1);
    Tk1V1KilledSomeApply apply;
    ASSERT_EQ(tk1_v1_melee_killed_some_state_apply_plan_f0190_pc34(&frightened, &apply), 1);
    EXPECT_EQ(apply.change_state, 1);
    EXPECT_EQ(apply.new_behaviour, 5);

    // Once the group fled, the second aftermath asks for no reaction even
    // though it lives on.
    Tk1V1AftermathInput again = struck(TK1_KILL_CREATURE);
    again.fear_changed = 1;
    const Aftermath b(again);
    EXPECT_EQ(b.apply.reaction_wanted, 0);
    EXPECT_EQ(b.apply.kill_notice_wanted, 1);

    // Off the party's map, or out of combat, nobody rolls.
    const struct {
        int32_t current_map, behaviour;
    } quiet[] = {{4, 6}, {3, 2}};
    // Each row breaks one condition of the baseline: map 4 is not the party's map 3, and behaviour
    // 2 is not the fighting behaviour 6. Fear result 1 is passed in anyway, and flee must still be
    // 0 because the mutation record asked for no roll.
    for (const auto &q : quiet) {
        Tk1V1AftermathInput in = struck(TK1_KILL_CREATURE);
        in.current_map = q.current_map;
        in.behaviour = q.behaviour;
        const Aftermath c(in);
        EXPECT_EQ(c.mutation.fear_roll_wanted, 0);
        EXPECT_EQ(c.roll.roll_wanted, 0);
        Tk1V1KilledSomeRecord r;
        tk1_v1_melee_mutation_dispatch_fear_apply_plan_f0190_pc34(&c.mutation, 1, 12, &r);
        EXPECT_EQ(r.flee, 0);
    }

    // The state plan of the game view tests the square's own map.
    const Tk1V1KilledSomeInput view_input = {TK1_KILL_CREATURE, 6, 7, 0, 2, 3, 6, 6, 3, 5, 6, 9, 0};
    Tk1V1KilledSomeRecord view;
    ASSERT_EQ(tk1_v1_melee_killed_some_fear_apply_plan_f0190_pc34(&view_input, 1, 8, &view), 1);
    EXPECT_EQ(view.on_party_map, 1);
    EXPECT_EQ(view.flee_delay, 8);
    Tk1V1KilledSomeInput elsewhere = view_input;
    // Only the map differs from the input before it. The record still applies, since a creature
    // did die, but on_party_map drops to 0 and flee with it, although the fear result is again 1.
    elsewhere.map = 2;
    ASSERT_EQ(tk1_v1_melee_killed_some_fear_apply_plan_f0190_pc34(&elsewhere, 1, 8, &view), 1);
    EXPECT_EQ(view.applies, 1);
    EXPECT_EQ(view.on_party_map, 0);
    EXPECT_EQ(view.flee, 0);
}

TEST(Tk1MeleeAftermath, KillingTheLastCreatureRemovesTheGroup) {
    // No reaction is asked for because nobody is left to react. The attributes lack 0x200, yet the
    // fixed possessions drop: that bit matters when one of several dies, not when the group ends.
    const Aftermath a(struck(TK1_KILL_GROUP));
    EXPECT_EQ(a.plan.all_killed, 1);
    EXPECT_EQ(a.apply.reaction_wanted, 0);
    EXPECT_EQ(a.apply.kill_notice_wanted, 1);
    const Tk1V1MutationDispatchPlan &d = a.apply.dispatch;
    EXPECT_EQ(d.drops_wanted, 1);
    EXPECT_EQ(d.drop.all_fixed, 1);
    EXPECT_EQ(d.drop.carried, 1);
    EXPECT_EQ(d.killed_some_wanted, 0);
    ASSERT_EQ(d.killed_all_wanted, 1);
    // With flags of 0 or 1, a sum of 4 needs the whole set. A removal that skipped one would leave
    // part of the group behind, such as its events.
    EXPECT_EQ(d.all.unlink + d.all.clear_record + d.all.remove_active + d.all.delete_events, 4);
    EXPECT_EQ(a.mutation.fear_roll_wanted, 0);
    EXPECT_EQ(a.roll.ok, 0);

    Tk1V1KilledAllApply removal;
    ASSERT_EQ(tk1_v1_melee_killed_all_state_apply_plan_f0190_pc34(&d.all, &removal), 1);
    // A thing word carries its type from bit 10 up and its index below, so group 7 becomes 0x1000
    // + 7 = 0x1007. The next word is 0xFFFF, distinct from the 0xFFFE that ends a chain.
    EXPECT_EQ(removal.thing, 0x1007);
    EXPECT_EQ(removal.next, 0xFFFF);
    EXPECT_EQ(removal.x, 6);

    Tk1V1KilledAllAfterplayReceipt receipt;
    ASSERT_EQ(tk1_v1_melee_killed_all_afterplay_receipt_f0190_pc34(&a.apply, &receipt), 1);
    EXPECT_EQ(receipt.apply_ok + receipt.dispatch_ok + receipt.killed_all_only +
                  receipt.removal_ok + receipt.removal_flags + receipt.smoke_ok,
              6);
    EXPECT_EQ(receipt.group, 7);
    EXPECT_EQ(receipt.smoke.power, 190);

    // A creature killed while others live gets no afterplay; nor does a
    // smoke of a power no size gives.
    const Aftermath some(struck(TK1_KILL_CREATURE));
    // The return is 1 here too, so apply_ok has to be read. The receipt still held group 7 from
    // the call before; -1 shows that it was reset.
    ASSERT_EQ(tk1_v1_melee_killed_all_afterplay_receipt_f0190_pc34(&some.apply, &receipt), 1);
    EXPECT_EQ(receipt.apply_ok, 0);
    EXPECT_EQ(receipt.group, -1);
    Tk1V1AftermathApply odd = a.apply;
    odd.smoke.power = 100;
    ASSERT_EQ(tk1_v1_melee_killed_all_afterplay_receipt_f0190_pc34(&odd, &receipt), 1);
    EXPECT_EQ(receipt.smoke_ok, 0);
    EXPECT_EQ(receipt.map, -1);
}

TEST(Tk1MeleeAftermath, ACentredGroupDropsAndSmokesOnTheCentre) {
    Tk1V1AftermathInput in = struck(TK1_KILL_GROUP);
    // Cell 255 marks a group standing in the centre instead of on a numbered cell. The smoke's
    // power of 255 is unrelated: it comes from size 2 in the attributes.
    in.cell = 255;
    in.attributes = 2;
    const Aftermath a(in);
    EXPECT_EQ(a.apply.smoke.cell, 255);
    EXPECT_EQ(a.apply.smoke.centred, 1);
    EXPECT_EQ(a.apply.smoke.power, 255);
    EXPECT_EQ(a.apply.dispatch.drop.cell, 255);

    Tk1ThingGroup g = three_creatures();
    g.cells = 255;
    Tk1V1DropApply drop;
    ASSERT_EQ(tk1_v1_melee_possession_drop_apply_plan_f0190_pc34(&a.apply.dispatch.drop, &g, &drop),
              1);
    EXPECT_EQ(drop.cells_listed, 1);
    EXPECT_EQ(drop.carried, 1);
    // One entry stands for each of the three creatures. Unpacking 255 two bits at a time would
    // give cell 3 three times, so the centre has to be recognised first.
    ASSERT_EQ(drop.count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(drop.cells[i], 255) << i;
}

TEST(Tk1MeleeAftermath, WriteBackNamesTheFirstKnownGroup) {
    Tk1V1AftermathPlan plan{};
    plan.ok = 1;
    plan.damage_applied = 1;
    const struct {
        int32_t mutation, notice, reaction, group, writeback;
    } cases[] = {
        {4, 5, 6, 4, 1}, {-1, 5, 6, 5, 1}, {-1, -1, 6, 6, 1}, {-1, -1, -1, -1, 0},
    };
    // The parts of the plan are asked in the order mutation, notice, reaction, and the first group
    // that is not -1 wins: -1, 5, 6 gives 5. If none knows the group there is nowhere to write, so
    // writeback is 0 despite the applied damage.
    for (const auto &c : cases) {
        plan.mutation.group = c.mutation;
        plan.notice.group = c.notice;
        plan.reaction.group = c.reaction;
        Tk1V1GroupWriteback w;
        ASSERT_EQ(tk1_v1_melee_aftermath_raw_group_writeback_plan_f0231_pc34(&plan, &w), 1);
        EXPECT_EQ(w.group, c.group);
        EXPECT_EQ(w.writeback, c.writeback);
    }
    Tk1V1AftermathApply apply;
    EXPECT_EQ(tk1_v1_melee_aftermath_apply_plan_f0231_pc34(nullptr, &apply), 0);
    plan.ok = 0;
    EXPECT_EQ(tk1_v1_melee_aftermath_apply_plan_f0231_pc34(&plan, &apply), 0);
}

TEST(Tk1MeleeAftermath, DropCellsRunFromTheLastCreatureDown) {
    Tk1ThingGroup g = three_creatures();
    Tk1V1DropCells cells;
    ASSERT_EQ(tk1_v1_melee_group_fixed_drop_cells_plan_f0190_pc34(&g, &cells), 1);
    ASSERT_EQ(cells.count, 3);
    EXPECT_EQ(cells.cells[0], 3);
    EXPECT_EQ(cells.cells[2], 1);

    const uint8_t moved[] = {0x05, 0x02, 0xFF, 0x01, 0x03};
    const struct {
        int32_t length;
        int32_t count;
        int32_t first;
    } lists[] = {{5, 4, 1}, {2, 2, 2}, {0, 0, 0}};
    // Length 5 is cut to the first four bytes, so the list starts with byte 3, 0x01, and not with
    // 0x03; the 0xFF still counts as an entry. Length 0 is accepted and gives an empty list,
    // whereas a null pointer with length 2 is refused.
    for (const auto &l : lists) {
        ASSERT_EQ(tk1_v1_melee_moving_fixed_drop_cells_plan_f0187_pc34(moved, l.length, &cells), 1);
        EXPECT_EQ(cells.count, l.count) << l.length;
        if (l.count) {
            EXPECT_EQ(cells.cells[0], l.first) << l.length;
            EXPECT_EQ(cells.cells[l.count - 1], 1) << l.length;  // 0x05 AND 3
        }
    }
    EXPECT_EQ(tk1_v1_melee_moving_fixed_drop_cells_plan_f0187_pc34(nullptr, 2, &cells), 0);
}

TEST(Tk1MeleeAftermath, PossessionChain) {
    const uint16_t sword = (uint16_t)((TK1_THING_WEAPON << 10) | 3);
    const uint16_t bone = (uint16_t)((TK1_THING_JUNK << 10) | 8);
    const uint16_t other = (uint16_t)((TK1_THING_JUNK << 10) | 9);
    // An entry is a thing and its next. The walk follows next and requires the following entry to
    // name exactly that thing; if it does not, or the entries run out before 0xFFFE, broken is set
    // and the drops found so far stay. A walk that dropped no weapon leaves the mark 4, while an
    // empty chain leaves 0.
    struct Case {
        const char *what;
        uint16_t first;
        int32_t entries;
        Tk1V1ChainEntry list[2];
        int32_t walked, count, broken, weapon, mark;
    } cases[] = {
        {"empty", 0xFFFE, 0, {}, 0, 0, 0, 0, 0},
        {"whole", sword, 2, {{sword, bone}, {bone, 0xFFFE}}, 1, 2, 0, 1, 0},
        {"second names another", sword, 2, {{sword, bone}, {other, 0xFFFE}}, 1, 1, 1, 1, 0},
        {"entries run out", bone, 1, {{bone, sword}, {}}, 1, 1, 1, 0, 4},
        {"no entries", bone, 0, {}, 1, 0, 1, 0, 4},
    };
    auto input = std::make_unique<Tk1V1ChainInput>();
    auto plan = std::make_unique<Tk1V1ChainPlan>();
    // The plan is reused without being cleared, so each call has to reset its counts and flags
    // itself.
    for (const Case &c : cases) {
        *input = {};
        input->first = c.first;
        input->entry_count = c.entries;
        input->entries[0] = c.list[0];
        input->entries[1] = c.list[1];
        input->cell_count = 1;
        input->cells[0] = 0x06;
        ASSERT_EQ(tk1_v1_melee_group_slot_drop_plan_f0188_pc34(input.get(), plan.get()), 1) << c.what;
        EXPECT_EQ(plan->ok, 1) << c.what;
        EXPECT_EQ(plan->walked, c.walked) << c.what;
        EXPECT_EQ(plan->count, c.count) << c.what;
        EXPECT_EQ(plan->broken, c.broken) << c.what;
        EXPECT_EQ(plan->weapon_dropped, c.weapon) << c.what;
        EXPECT_EQ(plan->no_weapon_mark, c.mark) << c.what;
    }
    // The drops of the whole chain: the first on cell byte 0 AND 3, the
    // second past the cell bytes on cell 0.
    input->first = sword;
    // The input still holds the cell byte 0x06 from the loop, and 0x06 AND 3 = 2 places the first
    // drop. Cell 2 goes into the top two bits of the placed word: 2 << 14 = 0x8000.
    input->entry_count = 2;
    input->entries[0] = {(uint16_t)(sword | 0xC000), bone};
    input->entries[1] = {bone, 0xFFFE};
    ASSERT_EQ(tk1_v1_melee_group_slot_drop_plan_f0188_pc34(input.get(), plan.get()), 1);
    EXPECT_EQ(plan->broken, 1);  // the entry carries other cell bits than the chain's thing
    input->entries[0] = {sword, bone};
    ASSERT_EQ(tk1_v1_melee_group_slot_drop_plan_f0188_pc34(input.get(), plan.get()), 1);
    EXPECT_EQ(plan->drops[0].cell, 2);
    EXPECT_EQ(plan->drops[0].placed, (uint16_t)(sword | 0x8000));
    EXPECT_EQ(plan->drops[0].type, TK1_THING_WEAPON);
    EXPECT_EQ(plan->drops[1].cell, 0);
    EXPECT_EQ(plan->drops[1].next, 0xFFFE);
}

TEST(Tk1MeleeAftermath, TimelineCleanUpAfterKillingCreature1) {
    auto in = std::make_unique<Tk1V1CleanupBatchInput>();
    auto out = std::make_unique<Tk1V1CleanupBatchPlan>();
    *in = {};
    in->map = 2;
    in->x = 5;
    in->y = 7;
    in->creature = 1;
    const int32_t w8s[] = {33, 34, 35, 36, 37, 38, 39, 40, 41, 31};
    for (int32_t w8 : w8s) {
        // The tick is 100 + w8, so a kept event can still be recognised after its w8 was changed.
        Tk1TimelineEvent &e = in->events[in->count++];
        e = Tk1TimelineEvent{19, (uint32_t)(100 + w8), 2, 5, 7, 0, 0, 0, w8, 0, 0};
    }
    in->events[in->count++] = Tk1TimelineEvent{19, 200, 2, 5, 6, 0, 0, 0, 34, 0, 0};  // other square
    in->events[in->count++] = Tk1TimelineEvent{5, 201, 2, 5, 7, 0, 0, 0, 34, 0, 0};   // other kind
    ASSERT_EQ(tk1_v1_melee_timeline_cleanup_batch_plan_f0190_pc34(in.get(), out.get()), 1);
    EXPECT_EQ(out->count_in, 12);
    EXPECT_EQ(out->deleted, 2);
    ASSERT_EQ(out->kept, 10);
    // Values 33 to 36 and 38 to 41 are two series for creatures 0 to 3. Killing creature 1 deletes
    // 34 and 39, and creatures 2 and 3 move down one number, so 35, 36, 40 and 41 become 34, 35,
    // 39 and 40. 31 and 37 belong to neither series and pass unchanged.
    const int32_t kept_w8[] = {33, 34, 35, 37, 38, 39, 40, 31, 34, 34};
    const uint32_t kept_tick[] = {133, 135, 136, 137, 138, 140, 141, 131, 200, 201};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(out->events[i].w8, kept_w8[i]) << i;
        EXPECT_EQ(out->events[i].fire_tick, kept_tick[i]) << i;
    }

    in->creature = 4;
    EXPECT_EQ(tk1_v1_melee_timeline_cleanup_batch_plan_f0190_pc34(in.get(), out.get()), 0);
    in->creature = 1;
    in->count = 257;
    EXPECT_EQ(tk1_v1_melee_timeline_cleanup_batch_plan_f0190_pc34(in.get(), out.get()), 0);

    // The form for one event decides the same way: 40 - 38 = 2, a creature above the dead 1, so
    // the event is kept as 39. event_creature reports the number before the shift.
    const Tk1V1CleanupEventInput one = {19, 2, 5, 7, 40, 2, 5, 7, 1};
    Tk1V1CleanupEventPlan decision;
    ASSERT_EQ(tk1_v1_melee_timeline_cleanup_plan_f0190_pc34(&one, &decision), 1);
    EXPECT_EQ(decision.keep, 1);
    EXPECT_EQ(decision.w8, 39);
    EXPECT_EQ(decision.event_creature, 2);
}

TEST(Tk1MeleeAftermath, SmokeReactionAndMovingGroupPlans) {
    const struct {
        int32_t attributes, power;
    } sizes[] = {{0, 110}, {1, 190}, {2, 255}, {3, 110}, {0x206, 255}};
    // Only the low two bits count: 0x206 has size 2 and gives 255 like a plain 2, while size 3
    // shares the 110 of size 0.
    for (const auto &s : sizes)
        EXPECT_EQ(tk1_v1_melee_death_smoke_attack_f0190_pc34(s.attributes), s.power) << s.attributes;

    Tk1V1DeathSmokePlan smoke;
    const Tk1V1DeathSmokeInput door = {1, 255, 255, 1, 2, 3, 50};
    ASSERT_EQ(tk1_v1_melee_death_smoke_plan_f0190_pc34(&door, &smoke), 1);
    EXPECT_EQ(smoke.wanted, 1);
    EXPECT_EQ(smoke.smoke.centred, 1);
    EXPECT_EQ(smoke.smoke.source_b, -1);
    const Tk1V1DeathSmokeInput bad_cell = {1, 255, 4, 1, 2, 3, 50};
    EXPECT_EQ(tk1_v1_melee_death_smoke_plan_f0190_pc34(&bad_cell, &smoke), 0);

    Tk1V1ReactionPlan reaction;
    const Tk1V1ReactionInput alive = {7, 9, 1, 2, 3, 99, TK1_KILL_WOUNDED};
    ASSERT_EQ(tk1_v1_melee_reaction_plan_f0231_pc34(&alive, &reaction), 1);
    EXPECT_EQ(reaction.wake, 1);
    EXPECT_EQ(reaction.time, 100);
    EXPECT_EQ(reaction.code, 31);
    const Tk1V1ReactionInput dead = {7, 9, 1, 2, 3, 99, TK1_KILL_GROUP};
    ASSERT_EQ(tk1_v1_melee_reaction_plan_f0231_pc34(&dead, &reaction), 1);
    EXPECT_EQ(reaction.wake, 0);

    Tk1V1MovingKilledPlan moving;
    // For a group that dies while moving, this plan builds the smoke itself, centred by cell 255
    // and starting at tick 70, and passes the three words through. It needs the whole group dead:
    // the death of one creature is refused, and so is cell 7.
    const Tk1V1MovingKilledInput killed = {TK1_KILL_GROUP, 4, 1, 0, 3, 2, 255, {11, 12, 13}, 70};
    ASSERT_EQ(tk1_v1_melee_moving_killed_all_afterplay_plan_f0190_pc34(&killed, &moving), 1);
    EXPECT_EQ(moving.words[2], 13);
    EXPECT_EQ(moving.smoke.power, 190);
    EXPECT_EQ(moving.smoke.centred, 1);
    EXPECT_EQ(moving.smoke.start_tick, 70u);
    Tk1V1MovingKilledInput survived = killed;
    survived.kill_outcome = TK1_KILL_CREATURE;
    EXPECT_EQ(tk1_v1_melee_moving_killed_all_afterplay_plan_f0190_pc34(&survived, &moving), 0);
    EXPECT_EQ(moving.ok, 0);
    Tk1V1MovingKilledInput odd_cell = killed;
    odd_cell.cell = 7;
    EXPECT_EQ(tk1_v1_melee_moving_killed_all_afterplay_plan_f0190_pc34(&odd_cell, &moving), 0);
}

TEST(Tk1MeleeAftermath, RoutineReceiptsCarryThePlansTheyFollow) {
    // The low ten bits of 0x407 are 7, so the record names thing 0x1007. The delete receipt is
    // filled from that record; given null it still writes its output, with done 0 and group -1.
    const Tk1V1KilledAllInput input = {TK1_KILL_GROUP, 0x407, 1, 2, 3};
    Tk1V1KilledAllRecord record;
    ASSERT_EQ(tk1_v1_melee_killed_all_state_plan_f0190_pc34(&input, &record), 1);
    Tk1V1DeleteGroupReceipt deleted;
    ASSERT_EQ(tk1_v1_melee_delete_group_receipt_f0189_pc34(&record, &deleted), 1);
    EXPECT_STREQ(deleted.head.routine, "F0189_GROUP_Delete");
    EXPECT_EQ(deleted.thing, 0x1007);  // the index keeps its low ten bits
    EXPECT_EQ(deleted.next, 0xFFFF);
    EXPECT_EQ(deleted.unlink + deleted.clear_record + deleted.remove_active + deleted.delete_events, 4);
    EXPECT_EQ(tk1_v1_melee_delete_group_receipt_f0189_pc34(nullptr, &deleted), 0);
    EXPECT_EQ(deleted.head.done, 0);
    EXPECT_EQ(deleted.group, -1);

    const uint8_t cells[] = {1, 2};
    Tk1V1MovingDropReceipt moving;
    ASSERT_EQ(tk1_v1_melee_drop_moving_creature_fixed_possessions_receipt_f0187_pc34(cells, 2, &moving), 1);
    EXPECT_EQ(moving.head.line_first, 648);
    EXPECT_EQ(moving.cells.cells[0], 2);

    uint32_t generator = 77;
    Tk1V1FixedDropReceipt fixed;
    ASSERT_EQ(tk1_v1_melee_drop_creature_fixed_possessions_receipt_f0186_pc34(9, 2, &generator, &fixed), 1);
    EXPECT_EQ(fixed.head.done, 1);
    EXPECT_EQ(fixed.creature_type, 9);
}

}  // namespace
