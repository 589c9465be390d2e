/*
 * Checks what a creature decides in one tick, both through the separate steps and through the
 * whole tick. F0804_CREATURE_Tick_Compat takes a state, a description of the scene and a random
 * generator, and fills in the next state and a result that holds the action, the move and the next
 * timeline event. Scenes come from next_to_party() and states from in_state(), and tests then
 * change the fields that matter to them. Some tests count random draws with steps_between(),
 * because the number of draws is part of the behaviour they fix. The last test covers the byte
 * forms of state, input and result.
 */
#include "tk1/rules/tk1_creature_ai.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tk1/world/tk1_random.h"

namespace {

// A creature of `type` on map 0 at (5, 5), the party one square north of
// it in plain sight, every cell of the party's square a target.
Tk1CreatureTickInput next_to_party(int type) {
    // Masks, freeze counter and self damage stay zero, so nothing blocks or holds the creature.
    // Direction 0 is north, toward smaller y. A test may move the party further along y and keep
    // the directions, but a move along x would make them disagree with the position.
    Tk1CreatureTickInput in{};
    in.group = 7;
    in.creature_type = type;
    in.map = 0;
    in.x = 5;
    in.y = 5;
    in.party[0] = 1;
    in.party_map = 0;
    in.party_x = 5;
    in.party_y = 4;
    in.cell_mask = 0xF;
    for (int k = 0; k < 4; ++k) in.cell_value[k] = 1 + k;
    in.tick = 1000;
    in.line_of_sight = 1;
    in.direction_to_party = 0;
    in.second_direction_to_party = 1;
    return in;
}

Tk1CreatureAiState in_state(int state) {
    // The remaining words are zero, so both cooldowns have run out and the creature can strike or
    // move on its first tick.
    Tk1CreatureAiState s{};
    s.words[TK1_AI_BRAIN_STATE] = state;
    return s;
}

// The seed is advanced in a local copy, so the caller's value survives. The answer is 0 when
// nothing was drawn and -1 when `after` is not reached within 1000 steps, which makes a wrong
// generator fail the comparison instead of looping without end.
int steps_between(uint32_t before, uint32_t after) {
    for (int n = 0; n <= 1000; ++n) {
        if (before == after) return n;
        F0731_COMBAT_RngNextRaw_Compat(&before);
    }
    return -1;
}

}  // namespace

TEST(Tk1CreatureAi, ProfilesOfEveryType) {
    EXPECT_EQ(CREATURE_GetProfile_Compat(27), nullptr);
    EXPECT_EQ(CREATURE_GetProfile_Compat(-1), nullptr);
    for (int type = 0; type < 27; ++type) {
        const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(type);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type, type);
        EXPECT_EQ(p->word14, 1);
    }
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(13);
    EXPECT_EQ(p->sight_range, 3);
    EXPECT_EQ(p->attack_delay, 10);
    EXPECT_EQ(p->poison, 100);
    EXPECT_EQ(p->wound_probabilities, 0xFA30);
    EXPECT_EQ(p->attributes, 0x14A2);
    EXPECT_EQ(p->properties, 22341);
    EXPECT_EQ(CREATURE_GetProfile_Compat(26)->move_delay, 255);
}

TEST(Tk1CreatureAi, ACreatureOnAnotherMapNeitherSeesNorSmells) {
    Tk1CreatureTickInput in = next_to_party(0);
    in.party_map = 1;
    // Starting at -1 proves that the zeros expected below were written by the call. The return of
    // 1 means that the question was answered, not that the party was noticed.
    int32_t sees = -1, distance = -1, smells = -1;
    ASSERT_EQ(F0792_CREATURE_Perceive_Compat(&in, CREATURE_GetProfile_Compat(0), &sees, &distance, &smells), 1);
    EXPECT_EQ(sees, 0);
    EXPECT_EQ(distance, 0);
    EXPECT_EQ(smells, 0);
    int32_t out = -1;
    EXPECT_EQ(F0791_CREATURE_IsDestinationVisible_Compat(&in, &out), 0);
    EXPECT_EQ(out, 0);

    Tk1CreatureAiState before = in_state(0), after{};
    before.words[TK1_AI_BRAIN_AGGRESSION] = 40;
    Tk1CreatureTickResult r{};
    uint32_t rng = 1;
    ASSERT_EQ(F0804_CREATURE_Tick_Compat(&before, &in, &rng, &after, &r), 1);
    EXPECT_EQ(after.words[TK1_AI_BRAIN_STATE], 0);
    EXPECT_EQ(r.new_state, 0);
    // State 0 with neither sight nor smell changes the aggression by 0, so the 40 must be carried
    // over into the separate output state.
    EXPECT_EQ(after.words[TK1_AI_BRAIN_AGGRESSION], 40);
    EXPECT_EQ(r.kind, TK1_CREATURE_RESULT_NOTHING);
}

TEST(Tk1CreatureAi, PerceptionBySightAndSmell) {
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(15);  // sight 1, smell 10
    Tk1CreatureTickInput in = next_to_party(15);
    in.party_y = 0;  // five squares away
    int32_t sees, distance, smells;
    F0792_CREATURE_Perceive_Compat(&in, p, &sees, &distance, &smells);
    EXPECT_EQ(sees, 0);
    // The party is five squares away, but the distance stays 0 because it is not seen. A distance
    // of 0 therefore must not be read as standing on the same square.
    EXPECT_EQ(distance, 0);
    EXPECT_EQ(smells, 1);  // within (10 + 1) / 2
    // Now six squares away, one more than (10 + 1) / 2 = 5.
    in.party_y = -1;
    F0792_CREATURE_Perceive_Compat(&in, p, &sees, &distance, &smells);
    EXPECT_EQ(smells, 0);

    // An invisible party is seen only by a creature with the 0x800 bit.
    Tk1CreatureTickInput near = next_to_party(0);
    near.party_invisible = 1;
    F0792_CREATURE_Perceive_Compat(&near, CREATURE_GetProfile_Compat(0), &sees, &distance, &smells);
    EXPECT_EQ(sees, 0);
    // The type in the input and the profile passed beside it are separate arguments, so both must
    // change together. 0x5864 contains the 0x800 bit.
    near.creature_type = 8;  // attributes 0x5864
    F0792_CREATURE_Perceive_Compat(&near, CREATURE_GetProfile_Compat(8), &sees, &distance, &smells);
    EXPECT_EQ(sees, 1);
    EXPECT_EQ(distance, 1);
}

TEST(Tk1CreatureAi, StateTable) {
    struct Case {
        int state, sees, smells, counter;
        int32_t next, change;
    };
    // Columns are state, sees, smells and counter, then the expected next state and the change in
    // aggression. The counter matters in states 2 and 5: {2, 0, 0, 3} stays in 2 while it is above
    // zero, whereas {2, 1, 1, 0} goes on to 4.
    const Case cases[] = {
        {0, 1, 0, 0, 1, 5}, {0, 0, 1, 0, 1, 3}, {0, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 4, 5}, {1, 0, 1, 0, 1, 0}, {1, 0, 0, 0, 1, -1},
        {2, 1, 1, 0, 4, 0}, {2, 0, 0, 3, 2, 0},
        {3, 1, 0, 0, 3, 1}, {3, 0, 1, 0, 4, -1},
        {4, 1, 0, 0, 4, 2}, {4, 0, 1, 0, 4, 0}, {4, 0, 0, 0, 1, -2},
        {5, 1, 1, 0, 0, 0}, {5, 0, 0, 2, 5, 0},
        {6, 1, 1, 0, 6, 0}, {9, 1, 0, 0, 1, 5},  // above 6 counts as 0
    };
    const Tk1CreatureTickInput in = next_to_party(0);
    for (const Case &c : cases) {
        Tk1CreatureAiState s = in_state(c.state);
        s.words[TK1_AI_BRAIN_STATE_COUNTER] = c.counter;
        int32_t next = -9, change = -9;
        ASSERT_EQ(F0793_CREATURE_ComputeNextState_Compat(&s, &in, c.sees, c.smells, &next, &change), 1);
        EXPECT_EQ(next, c.next) << c.state << " " << c.sees << c.smells;
        EXPECT_EQ(change, c.change) << c.state << " " << c.sees << c.smells;
    }
    Tk1CreatureTickInput gone = in;
    // No entry of the party is positive now: the negative one counts as gone just like a zero.
    // That outranks the senses, since state 6 follows although sight and smell are both passed as
    // 1.
    gone.party[0] = 0;
    gone.party[2] = -4;
    Tk1CreatureAiState s = in_state(3);
    int32_t next, change;
    F0793_CREATURE_ComputeNextState_Compat(&s, &gone, 1, 1, &next, &change);
    EXPECT_EQ(next, 6);
    EXPECT_EQ(change, 0);
}

TEST(Tk1CreatureAi, BiterStrikesOnceAndBacksOff) {
    // Type 2 next to the party, in state 3 with its attack ready.
    const Tk1CreatureTickInput in = next_to_party(2);
    Tk1CreatureAiState s = in_state(3);
    uint32_t rng = 17;
    Tk1CreatureTickResult r{};
    // The same object serves as old and new state, here and in many ticks below, so the tick must
    // not write a word of the output before it has finished with the old value.
    ASSERT_EQ(F0804_CREATURE_Tick_Compat(&s, &in, &rng, &s, &r), 1);
    EXPECT_EQ(r.kind, TK1_CREATURE_RESULT_ATTACK);
    EXPECT_EQ(r.attack_emitted, 1);
    EXPECT_EQ(r.engaged, 1);
    EXPECT_EQ(r.new_state, 2);
    EXPECT_EQ(s.words[TK1_AI_BRAIN_STATE], 2);
    EXPECT_EQ(s.words[TK1_AI_BRAIN_STATE_COUNTER], 4);
    EXPECT_EQ(s.words[TK1_AI_BRAIN_ATTACK_COOLDOWN], 5);
    EXPECT_EQ(r.action.kind, 2);
    EXPECT_EQ(r.action.word1, 63);
    EXPECT_EQ(r.action.attack, 10);
    EXPECT_EQ(r.action.target, 0);  // facing north: the first cell of row 0
    EXPECT_EQ(r.action.delay, 5);
    EXPECT_EQ(r.event.kind, 1);
    EXPECT_EQ(r.event.fire_tick, 1000u + 3u);  // the shorter of the delays 3 and 5
    EXPECT_EQ(r.event.w8, 2);

    // It backs off while the counter lasts, then comes back.
    std::vector<int32_t> kinds;
    // From a counter of 4, two ticks back off and the third does something else. What the fourth
    // does is left open, but the counter must have reached 0 by then.
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(F0804_CREATURE_Tick_Compat(&s, &in, &rng, &s, &r), 1);
        kinds.push_back(r.kind);
        if (r.kind == TK1_CREATURE_RESULT_BACKING_OFF) { EXPECT_EQ(r.new_state, 2); }
    }
    EXPECT_EQ(kinds[0], TK1_CREATURE_RESULT_BACKING_OFF);
    EXPECT_EQ(kinds[1], TK1_CREATURE_RESULT_BACKING_OFF);
    EXPECT_NE(kinds[2], TK1_CREATURE_RESULT_BACKING_OFF);
    EXPECT_EQ(s.words[TK1_AI_BRAIN_STATE_COUNTER], 0);

    // With the attack not ready it does not strike.
    Tk1CreatureAiState cooling = in_state(3);
    // The cooldown holds back the strike but not the retreat: the state still turns to 2.
    cooling.words[TK1_AI_BRAIN_ATTACK_COOLDOWN] = 3;
    ASSERT_EQ(F0804_CREATURE_Tick_Compat(&cooling, &in, &rng, &cooling, &r), 1);
    EXPECT_EQ(r.attack_emitted, 0);
    EXPECT_EQ(r.new_state, 2);
}

// One tick of each row of the per-type rules against the same scene: the
// party straight north at the given distance, every cell a target, every way
// open. A type of the "none" rows behaves as the state table alone says; the
// other rows change the engagement, the state, the counter, the aggression or
// the stride from there.
TEST(Tk1CreatureAi, PerTypeRules) {
    struct Case {
        const char *row;
        int type, state, distance, aggression;
        int engaged, kind, new_state, aggression_after, counter_after, second_square;
    };
    constexpr int kNothing = TK1_CREATURE_RESULT_NOTHING, kMove = TK1_CREATURE_RESULT_MOVE,
                  kAttack = TK1_CREATURE_RESULT_ATTACK, kBack = TK1_CREATURE_RESULT_BACKING_OFF;
    // The change from the state table is added first and the type's own rule works on the sum.
    // Type 4 at 40 sees the party in state 0: 40 + 5 = 45, then 45 + 45 / 4 = 56; the other order
    // would give 55. Likewise type 17 reaches its threshold with 75 + 1 = 76 and jumps to 100,
    // while 30 + 1 = 31 grows by 31 / 3 to 41.
    const Case cases[] = {
        // Seen in state 3 two squares off: the plain rules close in (state 4).
        {"0, 15, 18: none", 0, 3, 2, 0, 0, kNothing, 4, 1, 0, 0},
        {"0, 15, 18: none, next to the party", 15, 3, 1, 30, 0, kAttack, 3, 31, 0, 0},
        {"1, 14, 20, 24: engaged from afar", 1, 3, 2, 0, 1, kNothing, 4, 1, 0, 0},
        {"1, 14, 20, 24: engaged from afar", 14, 3, 3, 0, 1, kNothing, 4, 1, 0, 0},
        {"1, 14, 20, 24: not next to the party", 1, 3, 1, 0, 0, kAttack, 3, 1, 0, 0},
        {"3: engaged and closing in on sight", 3, 0, 3, 0, 1, kMove, 4, 5, 0, 0},
        {"3: engaged in state 3", 3, 3, 2, 0, 1, kNothing, 4, 1, 0, 0},
        {"4: aggression grows by a quarter", 4, 0, 1, 40, 0, kMove, 1, 56, 0, 0},
        {"4: aggression capped at 100", 4, 0, 1, 90, 0, kMove, 1, 100, 0, 0},
        {"5: aggression shrinks to three quarters", 5, 0, 1, 40, 0, kMove, 1, 33, 0, 0},
        {"6: backs off with a counter of 8", 6, 3, 1, 30, 0, kBack, 2, 20, 7, 0},
        {"7, 8, 11, 13: engaged", 13, 3, 1, 0, 1, kAttack, 3, 1, 0, 0},
        {"7, 8, 11, 13: engaged from afar", 7, 3, 2, 0, 1, kNothing, 4, 1, 0, 0},
        {"16: engaged next to the party", 16, 3, 1, 0, 1, kAttack, 3, 1, 0, 0},
        {"16: not from afar", 16, 3, 2, 0, 0, kNothing, 4, 1, 0, 0},
        {"17: full aggression from 76", 17, 3, 1, 75, 1, kAttack, 3, 100, 0, 0},
        {"17: aggression grows by a third", 17, 3, 1, 30, 1, kAttack, 3, 41, 0, 0},
        {"21: full aggression from 68", 21, 3, 1, 67, 1, kAttack, 3, 100, 0, 0},
        {"21: aggression grows by a half", 21, 3, 1, 20, 1, kAttack, 3, 31, 0, 0},
        {"23, 25, 26: strides two squares", 25, 4, 5, 0, 0, kMove, 4, 2, 0, 1},
        {"others: none", 22, 3, 1, 0, 0, kAttack, 3, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.row) + ", type " + std::to_string(c.type));
        Tk1CreatureTickInput in = next_to_party(c.type);
        // Only y changes, so the direction to the party set by the helper stays right at every
        // distance.
        in.party_y = in.y - c.distance;
        Tk1CreatureAiState s = in_state(c.state);
        s.words[TK1_AI_BRAIN_AGGRESSION] = c.aggression;
        Tk1CreatureTickResult r{};
        uint32_t rng = 5;
        ASSERT_EQ(F0804_CREATURE_Tick_Compat(&s, &in, &rng, &s, &r), 1);
        EXPECT_EQ(r.engaged, c.engaged);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.new_state, c.new_state);
        EXPECT_EQ(s.words[TK1_AI_BRAIN_STATE], c.new_state);
        EXPECT_EQ(s.words[TK1_AI_BRAIN_AGGRESSION], c.aggression_after);
        EXPECT_EQ(s.words[TK1_AI_BRAIN_STATE_COUNTER], c.counter_after);
        EXPECT_EQ(r.second_square, c.second_square);
        // Standing next to the party is not enough: type 6 backs off there and must emit no
        // attack.
        EXPECT_EQ(r.attack_emitted, c.kind == kAttack ? 1 : 0);
        if (c.kind == kMove) {
            EXPECT_EQ(r.move.direction, 0);
            EXPECT_EQ(r.move.y, in.y - (c.second_square ? 2 : 1));
        }
    }
}

TEST(Tk1CreatureAi, MoveDirectionDraws) {
    const Tk1CreatureProfile *p = CREATURE_GetProfile_Compat(0);
    Tk1CreatureTickInput in = next_to_party(0);
    uint32_t rng = 1234;
    int32_t dir = -9;
    // An open primary direction is taken without a draw. An extra draw here would shift every
    // later random decision that uses the same generator.
    EXPECT_EQ(F0799_CREATURE_PickMoveDirection_Compat(&in, p, 0, 1, 0, &rng, &dir), 1);
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(rng, 1234u);

    in.mask_wall = 1 << 0 | 1 << 1;  // primary and secondary blocked
    // The outcome must not depend on the seed: with 0 and 1 blocked the answer is 2 each time,
    // though 3 is open as well, and the generator moves by exactly one step.
    for (uint32_t seed = 1; seed < 20; ++seed) {
        rng = seed;
        EXPECT_EQ(F0799_CREATURE_PickMoveDirection_Compat(&in, p, 0, 1, 0, &rng, &dir), 1);
        EXPECT_EQ(dir, 2);
        EXPECT_EQ(steps_between(seed, rng), 1);
    }
    in.mask_wall = 0xF;
    rng = 5;
    EXPECT_EQ(F0799_CREATURE_PickMoveDirection_Compat(&in, p, 0, 1, 0, &rng, &dir), 0);
    EXPECT_EQ(dir, -1);
    EXPECT_EQ(steps_between(5, rng), 2);  // the secondary's coin and a lost direction
    EXPECT_EQ(F0799_CREATURE_PickMoveDirection_Compat(&in, p, 4, 1, 0, &rng, &dir), 0);
    EXPECT_EQ(dir, -1);
}

TEST(Tk1CreatureAi, DirectionCodes) {
    struct Case {
        int type;
        // A pointer to member lets each row name the mask it sets, so one loop covers them all.
        int32_t Tk1CreatureTickInput::*mask;
        int32_t exception;
        int allow_e;
        int open;
        int32_t code;
    };
    // Codes tell why a way is closed: 1 for a wall, 2 for a creature, 3 for material, 4 for a door
    // or a restricted square, and 0 when it is open. Doors and restricted squares share a code, so
    // the code alone cannot tell them apart.
    const Case cases[] = {
        {0, &Tk1CreatureTickInput::mask_wall, 0, 0, 0, 1},
        {0, &Tk1CreatureTickInput::mask_door, 0, 0, 0, 4},
        {0, &Tk1CreatureTickInput::mask_door, 1, 0, 1, 0},   // the door's exception
        {0, &Tk1CreatureTickInput::mask_creature, 0, 0, 0, 2},
        {0, &Tk1CreatureTickInput::mask_material, 0, 0, 0, 3},
        {8, &Tk1CreatureTickInput::mask_material, 0, 0, 1, 0},  // non-material
        {0, &Tk1CreatureTickInput::mask_restricted, 0, 0, 0, 4},
        {0, &Tk1CreatureTickInput::mask_restricted, 0, 1, 1, 0},
        {8, &Tk1CreatureTickInput::mask_restricted, 0, 0, 1, 0},  // attribute 0x20
    };
    for (const Case &c : cases) {
        Tk1CreatureTickInput in = next_to_party(c.type);
        // Masks hold one bit per direction, and the exception must sit on the same bit as the door
        // it lifts. Bit 3 closes direction 3 alone, which is why direction 2 is expected to stay
        // open further down.
        in.*c.mask = 1 << 3;
        in.mask_door_exception = c.exception << 3;
        int32_t code = -1;
        EXPECT_EQ(F0798_CREATURE_IsDirectionOpen_Compat(&in, CREATURE_GetProfile_Compat(c.type), 3,
                                                        c.allow_e, &code),
                  c.open);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(F0798_CREATURE_IsDirectionOpen_Compat(&in, CREATURE_GetProfile_Compat(c.type), 2,
                                                        c.allow_e, &code),
                  1);
    }
}

TEST(Tk1CreatureAi, FreezeLife) {
    Tk1CreatureTickInput in = next_to_party(23);  // attribute 0x2000
    in.freeze_counter = 10;
    int32_t frozen = -1, delay = -1;
    F0794_CREATURE_ApplyFreezeLifeGate_Compat(&in, CREATURE_GetProfile_Compat(23), &frozen, &delay);
    EXPECT_EQ(frozen, 0);
    EXPECT_EQ(delay, 0);

    in.creature_type = 13;
    Tk1CreatureAiState s = in_state(3), out{};
    s.words[TK1_AI_BRAIN_MOVE_COOLDOWN] = 6;
    Tk1CreatureTickResult r{};
    uint32_t rng = 9;
    // A frozen tick just schedules itself again, at 1000 + 4 = 1004. The move cooldown stays at 6,
    // the state is copied byte for byte and the generator is not touched, so the creature resumes
    // exactly where it was.
    ASSERT_EQ(F0804_CREATURE_Tick_Compat(&s, &in, &rng, &out, &r), 1);
    EXPECT_EQ(r.kind, TK1_CREATURE_RESULT_FROZEN);
    EXPECT_EQ(r.new_state, 3);
    EXPECT_EQ(r.delay, 4);
    EXPECT_EQ(r.move_cooldown, 6);
    EXPECT_EQ(r.event.kind, 1);
    EXPECT_EQ(r.event.fire_tick, 1004u);
    EXPECT_EQ(r.event.w6, 7);
    EXPECT_EQ(r.event.w7, 13);
    EXPECT_EQ(r.event.w8, 3);
    EXPECT_EQ(rng, 9u);
    EXPECT_EQ(std::memcmp(&out, &s, sizeof s), 0);
}

TEST(Tk1CreatureAi, ChampionPick) {
    Tk1CreatureTickInput in = next_to_party(0);
    in.cell_mask = 1 << 2;
    // With a single target left, neither sight nor direction may change the pick. The range of
    // directions runs on purpose past both ends, with -1 and 4, which must not lead to a failure.
    for (int los = 0; los < 2; ++los) {
        in.line_of_sight = los;
        for (int dir = -1; dir < 5; ++dir) {
            in.direction_to_party = dir;
            int32_t cell = -1;
            EXPECT_EQ(F0796_CREATURE_PickChampion_Compat(&in, &cell), 1);
            EXPECT_EQ(cell, 2) << los << " " << dir;
        }
    }
    in.cell_mask = 0;
    int32_t cell = 7;
    EXPECT_EQ(F0796_CREATURE_PickChampion_Compat(&in, &cell), 0);
    EXPECT_EQ(cell, -1);
    // A cell whose value is not positive is no target.
    in.cell_mask = 0xF;
    // Cells 0 and 1 drop out although their mask bits are set. Facing north the first remaining
    // cell is 2; in the row for direction 3 it is cell 3.
    in.cell_value[0] = 0;
    in.cell_value[1] = -3;
    in.line_of_sight = 1;
    in.direction_to_party = 0;
    EXPECT_EQ(F0796_CREATURE_PickChampion_Compat(&in, &cell), 1);
    EXPECT_EQ(cell, 2);
    in.direction_to_party = 3;  // row 3 2 1 0
    EXPECT_EQ(F0796_CREATURE_PickChampion_Compat(&in, &cell), 1);
    EXPECT_EQ(cell, 3);

    int32_t scores[4];
    ASSERT_EQ(F0797_CREATURE_ScoreCandidates_Compat(&in, scores), 1);
    EXPECT_EQ(scores[0], -1);
    EXPECT_EQ(scores[1], -1);
    // The last term is the cell's value, 3 for cell 2 and 4 for cell 3, so a lower value scores
    // higher: 9987 against 9986. Yet cell 3 was picked just above, so with the party in sight the
    // row decides and not the score. Cells that are no target score -1.
    EXPECT_EQ(scores[2], 10000 - 10 - 3);
    EXPECT_EQ(scores[3], 10000 - 10 - 4);
}

TEST(Tk1CreatureAi, TickReportsItsGeneratorSteps) {
    // A type-0 creature two squares away that must step round a wall.
    Tk1CreatureTickInput in = next_to_party(0);
    in.party_y = 3;
    in.mask_wall = 1 << 0;
    for (uint32_t seed = 1; seed < 40; ++seed) {
        Tk1CreatureAiState s = in_state(1), out{};
        // Starting from 100 instead of 0 tells adding to the drift apart from overwriting it.
        s.words[TK1_AI_BRAIN_GENERATOR_DRIFT] = 100;
        Tk1CreatureTickResult r{};
        uint32_t rng = seed;
        ASSERT_EQ(F0804_CREATURE_Tick_Compat(&s, &in, &rng, &out, &r), 1);
        // The difference is taken between unsigned raw values, where wrapping is well defined, and
        // then read as signed, so it may be negative. It measures the change of the raw value, not
        // the number of draws, which is checked separately.
        EXPECT_EQ(r.generator_difference, (int32_t)(rng - seed));
        EXPECT_EQ(out.words[TK1_AI_BRAIN_GENERATOR_DRIFT], 100 + r.generator_difference);
        EXPECT_EQ(steps_between(seed, rng), 1);
        EXPECT_EQ(r.kind, TK1_CREATURE_RESULT_MOVE);
        EXPECT_NE(r.move.direction, 0);
        EXPECT_EQ(out.words[TK1_AI_BRAIN_MOVE_COOLDOWN], 8);
        EXPECT_EQ(out.words[TK1_AI_BRAIN_LAST_SEEN_Y], 3);
        EXPECT_EQ(out.words[TK1_AI_BRAIN_LAST_SEEN_TICK], 1000);
    }
}

TEST(Tk1CreatureAi, ArchenemyStridesTwoSquares) {
    Tk1CreatureTickInput in = next_to_party(23);
    in.party_y = 0;  // five squares north, within sight 9
    Tk1CreatureAiState s = in_state(1);
    Tk1CreatureTickResult r{};
    uint32_t rng = 3;
    ASSERT_EQ(F0804_CREATURE_Tick_Compat(&s, &in, &rng, &s, &r), 1);
    EXPECT_EQ(r.second_square, 1);
    EXPECT_EQ(r.kind, TK1_CREATURE_RESULT_MOVE);
    EXPECT_EQ(r.move.x, 5);
    EXPECT_EQ(r.move.y, 3);
    EXPECT_EQ(r.move.second_square, 1);
}

TEST(Tk1CreatureAi, SelfDamageAndTheGoneParty) {
    Tk1CreatureTickInput in = next_to_party(0);
    in.party_y = 0;
    // Out of sight and five squares away, the party draws no strike, so r.action holds the self
    // damage, with kind 4 instead of 2. Its target is the creature's own group, 7, and not a cell.
    in.line_of_sight = 0;
    in.self_damage[0] = 1;
    in.self_damage_amount = 12;
    Tk1CreatureAiState s = in_state(0);
    Tk1CreatureTickResult r{};
    uint32_t rng = 3;
    ASSERT_EQ(F0804_CREATURE_Tick_Compat(&s, &in, &rng, &s, &r), 1);
    EXPECT_EQ(r.self_damage, 1);
    EXPECT_EQ(r.action.kind, 4);
    EXPECT_EQ(r.action.attack_type, 5);
    EXPECT_EQ(r.action.attack, 12);
    EXPECT_EQ(r.action.target, 7);
    // With both flags set the second one wins: the attack type becomes 0 instead of 5.
    in.self_damage[1] = 1;
    Tk1CombatAction a{};
    ASSERT_EQ(F0803_CREATURE_EmitSelfDamage_Compat(&in, CREATURE_GetProfile_Compat(0), &a), 1);
    EXPECT_EQ(a.attack_type, 0);

    // Without a living party no further event is scheduled, which the event kind of -1 shows, and
    // the creature ends in state 6.
    in.party[0] = 0;
    ASSERT_EQ(F0804_CREATURE_Tick_Compat(&s, &in, &rng, &s, &r), 1);
    EXPECT_EQ(r.kind, TK1_CREATURE_RESULT_NO_PARTY);
    EXPECT_EQ(r.word7, 1);
    EXPECT_EQ(r.event.kind, -1);
    EXPECT_EQ(s.words[TK1_AI_BRAIN_STATE], 6);
    // And stays there.
    in.party[0] = 1;
    ASSERT_EQ(F0804_CREATURE_Tick_Compat(&s, &in, &rng, &s, &r), 1);
    EXPECT_EQ(r.new_state, 6);

    in.creature_type = 27;
    EXPECT_EQ(F0804_CREATURE_Tick_Compat(&s, &in, &rng, &s, &r), 0);
}

TEST(Tk1CreatureAi, CountersAndEvents) {
    Tk1CreatureAiState s{};
    // Three ticks pass: 5 falls to 2, 2 stops at 0 instead of going to -1, and 3 reaches 0
    // exactly, while the tick count grows to 13. A negative number of ticks changes nothing in
    // that count.
    s.words[TK1_AI_BRAIN_ATTACK_COOLDOWN] = 5;
    s.words[TK1_AI_BRAIN_MOVE_COOLDOWN] = 2;
    s.words[TK1_AI_BRAIN_STATE_COUNTER] = 3;
    s.words[TK1_AI_BRAIN_TICK_COUNT] = 10;
    F0795_CREATURE_DecrementCounters_Compat(&s, 3);
    EXPECT_EQ(s.words[TK1_AI_BRAIN_ATTACK_COOLDOWN], 2);
    EXPECT_EQ(s.words[TK1_AI_BRAIN_MOVE_COOLDOWN], 0);
    EXPECT_EQ(s.words[TK1_AI_BRAIN_STATE_COUNTER], 0);
    EXPECT_EQ(s.words[TK1_AI_BRAIN_TICK_COUNT], 13);
    F0795_CREATURE_DecrementCounters_Compat(&s, -4);
    EXPECT_EQ(s.words[TK1_AI_BRAIN_TICK_COUNT], 13);

    const Tk1CreatureTickInput in = next_to_party(0);
    Tk1TimelineEvent e{};
    EXPECT_EQ(F0802_CREATURE_EmitNextTickEvent_Compat(4, &in, 0, 9, &e), 0);
    EXPECT_EQ(e.kind, -1);
    // A delay of 0 still fires one tick later, at 1001, so an event never lands on the tick that
    // made it.
    EXPECT_EQ(F0802_CREATURE_EmitNextTickEvent_Compat(4, &in, 1, 0, &e), 1);
    EXPECT_EQ(e.fire_tick, 1001u);
    EXPECT_EQ(e.w8, 4);
    int32_t d = -1;
    EXPECT_EQ(F0790_CREATURE_GetManhattanDistance_Compat(1, 9, 4, 5, &d), 1);
    // |1 - 4| + |9 - 5| = 3 + 4.
    EXPECT_EQ(d, 7);
}

TEST(Tk1CreatureAi, SavedForms) {
    Tk1CreatureAiState s{};
    for (int i = 0; i < 18; ++i) s.words[i] = -1000 * i + 3;
    std::memcpy(s.bytes, "\x81\x02\xFF\x04", 4);
    // The 0xEE filling guards the end: 18 words of 4 bytes and 4 single bytes make 76, so buf[76]
    // must keep its filling. A buffer one byte short is refused outright.
    std::vector<uint8_t> buf(200, 0xEE);
    EXPECT_EQ(F0805_CREATURE_AIStateSerialize_Compat(&s, buf.data(), 75), 0);
    ASSERT_EQ(F0805_CREATURE_AIStateSerialize_Compat(&s, buf.data(), 76), 76);
    EXPECT_EQ(buf[76], 0xEE);
    EXPECT_EQ(buf[4], 0x1B);  // -997 little-endian
    Tk1CreatureAiState back{};
    EXPECT_EQ(F0806_CREATURE_AIStateDeserialize_Compat(&back, buf.data(), 75), 0);
    ASSERT_EQ(F0806_CREATURE_AIStateDeserialize_Compat(&back, buf.data(), 76), 76);
    EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);

    Tk1CreatureTickInput in = next_to_party(13);
    // Distinct values in all 34 words make a swapped or dropped field visible. They replace the
    // scene, so this input is fit for saving tests and not for a tick.
    for (int i = 0; i < 34; ++i) reinterpret_cast<int32_t *>(&in)[i] = 50 + i;
    EXPECT_EQ(F0807_CREATURE_TickInputSerialize_Compat(&in, buf.data(), 135), 0);
    // The buffer must offer 136 bytes, 34 words, although 128 are used. Two words are left out, so
    // stored word 19 holds word 21 of the struct, with the value 71.
    ASSERT_EQ(F0807_CREATURE_TickInputSerialize_Compat(&in, buf.data(), 136), 128);
    EXPECT_EQ(buf[19 * 4], 50 + 21);  // masks B and C are not stored
    Tk1CreatureTickInput in_back{};
    in_back.mask_door = 9;
    in_back.mask_door_exception = 10;
    EXPECT_EQ(F0808_CREATURE_TickInputDeserialize_Compat(&in_back, buf.data(), 135), 0);
    ASSERT_EQ(F0808_CREATURE_TickInputDeserialize_Compat(&in_back, buf.data(), 136), 128);
    EXPECT_EQ(in_back.mask_door, 9);  // left as they were
    EXPECT_EQ(in_back.mask_door_exception, 10);
    // Filling in the two masks that are not stored lets one comparison cover all the rest.
    in_back.mask_door = in.mask_door;
    in_back.mask_door_exception = in.mask_door_exception;
    EXPECT_EQ(std::memcmp(&in_back, &in, sizeof in), 0);

    // A tick result as a tick makes it.
    Tk1CreatureAiState st = in_state(3);
    Tk1CreatureTickResult r{};
    uint32_t rng = 8;
    const Tk1CreatureTickInput near = next_to_party(13);
    ASSERT_EQ(F0804_CREATURE_Tick_Compat(&st, &near, &rng, &st, &r), 1);
    // This tick ends in an attack, so the move and the last word are set by hand to give the round
    // trip something other than default values to carry.
    r.move = {1, 2, 3, 4};
    r.last_word = -77;
    EXPECT_EQ(F0809a_CREATURE_TickResultSerialize_Compat(&r, buf.data(), 175), 0);
    ASSERT_EQ(F0809a_CREATURE_TickResultSerialize_Compat(&r, buf.data(), 176), 176);
    Tk1CreatureTickResult r_back{};
    EXPECT_EQ(F0809b_CREATURE_TickResultDeserialize_Compat(&r_back, buf.data(), 175), 0);
    ASSERT_EQ(F0809b_CREATURE_TickResultDeserialize_Compat(&r_back, buf.data(), 176), 176);
    EXPECT_EQ(std::memcmp(&r_back, &r, sizeof r), 0);
    EXPECT_EQ(r_back.action.kind, 2);
    EXPECT_EQ(r_back.event.kind, 1);
}
