/*
 * Decides what a group of creatures does when a timed event reaches it, and records the decision
 * in a plan and the active group view. F0810 chooses a branch by event type, then by behaviour
 * state; the branches test squares through F0811, pick steps through F0813, and leave at most one
 * next event, which F0810b and F0810c turn into a dated follow-up. Event 37 acts for the whole
 * group, while 38 to 41 act for creatures 0 to 3. Chance comes from the caller's generator, so the
 * number and order of draws is part of the behaviour: an added, dropped or moved draw changes
 * later results. The remaining functions turn creatures, write active records back to their
 * groups, and work out fear, thefts, projectiles and drops.
 */
#include "tk1/rules/tk1_group_behaviour.h"

#include <cstdlib>
#include <cstring>

#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_group_move_plans.h"
#include "tk1/world/tk1_random.h"

namespace {

// Directions run 0 north, 1 east, 2 south, 3 west, with y growing southwards. This numbering is
// what makes d ^ 2 the opposite direction and (d + 1) & 3 the next one clockwise.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// A creature whose movement_ticks or attack_ticks holds this value cannot move or attack at all,
// so it must not be used as a duration.
constexpr uint32_t kNever = 255;
// Marks a lone creature in the middle of the square. As packed cells the same byte would read as
// four creatures in cell 3, so it has to be tested before creature_cell is used.
constexpr int kCentred = 255;

// Callers rely on a result from 0 to n - 1, for instance as a direction or a table index. Each
// call also advances the generator, so a draw inside a && chain happens only when the tests before
// it pass.
int rnd(uint32_t *g, int n) { return F0732_COMBAT_RngRandom_Compat(g, n); }
int max1(int v) { return v < 1 ? 1 : v; }
bool is_direction(int d) { return d >= 0 && d <= 3; }

bool can_move(const Tk1V1GroupBehaviorContext *c) { return c->creature.movement_ticks != kNever; }
bool can_attack(const Tk1V1GroupBehaviorContext *c) { return c->creature.attack_ticks != kNever; }
// The ranges word packs the attack range in bits 12 to 15 and the smell range in bits 8 to 11:
// 0x1200 gives an attack range of 1 and a smell range of 2.
int attack_range(const Tk1V1GroupBehaviorContext *c) { return (c->creature.ranges >> 12) & 15; }
int smell_range(const Tk1V1GroupBehaviorContext *c) { return (c->creature.ranges >> 8) & 15; }
// A visible_distance of 0 means that the party is not seen, not that it is on the same square.
bool visible(const Tk1V1GroupBehaviorContext *c) { return c->visible_distance > 0; }
bool calm(int state) { return state != TK1_GROUP_STATE_FLEE && state != TK1_GROUP_STATE_ATTACK; }
bool in_line(const Tk1V1GroupBehaviorContext *c) {
    return c->group_x == c->party_x || c->group_y == c->party_y;
}
// Two bits per creature, creature 0 lowest. For cells 0xE4 creatures 0, 1, 2 and 3 stand in cells
// 0, 1, 2 and 3.
int creature_cell(int32_t cells, int i) { return (cells >> (2 * i)) & 3; }

// A square a group cannot enter whatever stands on it.
bool square_blocks(const Tk1V1GroupBehaviorContext *c, const Tk1V1GroupSquareFacts &f,
                   int allow_imaginary) {
    if (!f.on_map || f.wall || f.stairs || f.blocking || f.open_pit) return true;
    // A closed fake wall lets the group through only if it is imaginary and the caller allows
    // imaginary walls for this step.
    if (f.fake_wall && !f.open_fake_wall && !(allow_imaginary && f.imaginary_fake_wall))
        return true;
    // A fluxcage holds back the archenemy alone; other groups walk through it.
    return f.fluxcage && c->archenemy;
}

// A direction outside 0 to 3 counts as not free, because F0811 rejects it. F0813 leans on this and
// passes its primary direction unchecked.
bool free_square(const Tk1V1GroupBehaviorContext *c, int d, int allow_imaginary) {
    return F0811_TK1_GROUP_IsMovementPossible_Compat(c, d, allow_imaginary, nullptr, nullptr,
                                                     nullptr, nullptr) == 1;
}

// The target stays in the view after the party goes out of sight, and approach then walks to that
// last known square.
void target_party(const Tk1V1GroupBehaviorContext *c, Tk1V1ActiveGroupView *v) {
    v->target_x = c->party_x;
    v->target_y = c->party_y;
}

// Overwrites an event set earlier in the same plan, so a branch that has scheduled its own event
// must return before a general call further down.
void next(Tk1V1GroupReactionPlan *p, int type, int delay) {
    p->next_event_type = type;
    p->next_event_delay = delay;
}

// The archenemy's second step in the same direction.
void double_move(const Tk1V1GroupBehaviorContext *c, int d, Tk1V1GroupReactionPlan *p) {
    if (!c->archenemy || c->near_squares[d].fluxcage) return;
    int32_t possible = 0;
    // The far square is judged without the allowance for imaginary walls, even if the first step
    // was given one.
    F0812b_TK1_GROUP_IsArchenemyDoubleMovementPossible_Compat(c, d, 0, &c->far_squares[d],
                                                              &possible);
    if (!possible) return;
    // The destination already lies one square on, so this makes it two: a group at (5,5) going
    // east gets (6,5) from move_in and (7,5) here.
    p->destination_x += kDx[d];
    p->destination_y += kDy[d];
    p->archenemy_double_move = 1;
}

// Does not test the first square; callers pass a direction that has just been found free.
void move_in(const Tk1V1GroupBehaviorContext *c, int d, int outcome, Tk1V1GroupReactionPlan *p) {
    p->outcome = outcome;
    p->move_direction = d;
    p->destination_x = c->group_x + kDx[d];
    p->destination_y = c->group_y + kDy[d];
    double_move(c, d, p);
}

// The four directions from a random start; the square the group came from
// is tried only on a further draw.
int random_free_direction(const Tk1V1GroupBehaviorContext *c, const Tk1V1ActiveGroupView *v,
                          uint32_t *g) {
    const int start = rnd(g, 4);
    for (int i = 0; i < 4; ++i) {
        const int d = (start + i) & 3;
        // The draw is made only when the loop reaches the prior square, and three draws in four
        // skip it. The result can therefore be -1 although the way back is open.
        if (c->group_x + kDx[d] == v->prior_x && c->group_y + kDy[d] == v->prior_y &&
            rnd(g, 4) != 0)
            continue;
        if (free_square(c, d, 0)) return d;
    }
    return -1;
}

// Attack when the group should; true when it did.
bool attack_if_should(const Tk1V1GroupBehaviorContext *c, Tk1V1ActiveGroupView *v,
                      Tk1V1GroupReactionPlan *p) {
    // F0814 leaves attack untouched when it rejects its arguments, so the starting 0 stands for no
    // attack.
    int32_t attack = 0;
    F0814_TK1_GROUP_ShouldAttack_Compat(c, &attack);
    if (!attack) return false;
    p->outcome = TK1_GROUP_OUTCOME_ATTACK;
    p->new_state = TK1_GROUP_STATE_ATTACK;
    p->attack_start = 1;
    target_party(c, v);
    p->face_direction = c->primary_direction;
    p->facing = 1;
    // Event 38 belongs to creature 0, so the first blow is worked out one tick later in
    // creature_update.
    next(p, 38, 1);
    return true;
}

// The step before a melee blow that puts creature i into a cell facing the
// party. True when it took the turn.
bool shift_cell(const Tk1V1GroupBehaviorContext *c, const Tk1V1ActiveGroupView *v, int i,
                uint32_t *g, Tk1V1GroupReactionPlan *p) {
    // Only a quarter-square creature with an attack range of 1 needs to change cells; a centred
    // one already reaches the party from where it is.
    if (attack_range(c) != 1 || c->creature_size != 0 || (v->cells & 0xFF) == kCentred) return false;
    const int primary = c->primary_direction & 3;
    const int cell = creature_cell(v->cells, i);
    // The two cells on the party's side are primary and primary + 1. With the party to the north
    // these are cells 0 and 1, and a creature there can strike without shifting.
    if (cell == primary || cell == ((primary + 1) & 3)) return false;
    const uint32_t attributes = c->creature.attributes;
    // Bit 0x08 alone costs a draw but never stops the shift; with 0x10 set as well, the shift is
    // dropped three times in four. Testing 0x10 before the draw would change the random sequence.
    if ((attributes & 0x08) && rnd(g, 4) != 0 && (attributes & 0x10)) return false;
    int32_t cells = v->cells & 0xFF;
    int moved_cell;
    // A lone creature goes to the middle of the square half the time, and the whole cells byte
    // then becomes the centred mark instead of a packed value.
    if (c->highest_creature == 0 && rnd(g, 2) == 1) {
        cells = kCentred;
        moved_cell = kCentred;
    } else {
        // Picks the front cell straight ahead of the creature, not the diagonal one. With primary
        // 0, cell 3 is odd against it and moves on to 0, while cell 2 moves back to 1.
        const int target = ((cell ^ primary) & 1) ? (cell + 1) & 3 : (cell - 1) & 3;
        int occupant = -1;
        for (int j = 0; j <= c->highest_creature && j < 4; ++j)
            if (j != i && creature_cell(cells, j) == target) occupant = j;
        if (occupant >= 0) {
            // An occupied front cell ends the attempt half the time, before the diagonal cell is
            // even looked at.
            if (rnd(g, 2) == 0) return false;
            const int opposite = (target + 2) & 3;
            // The occupant can only make way if nobody else holds the diagonal cell; otherwise two
            // creatures would end up in one cell. For target 0 that cell is 2.
            for (int j = 0; j <= c->highest_creature && j < 4; ++j)
                if (j != i && creature_cell(cells, j) == opposite) return false;
            // The creature in the target cell makes way to the diagonal cell.
            cells = F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(cells, occupant, opposite);
        }
        cells = F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(cells, i, target);
        moved_cell = target;
    }
    // The view is const here, so the new cells travel in the plan and view->cells keeps its old
    // value until the plan is applied.
    p->outcome = TK1_GROUP_OUTCOME_SHIFT_CELL;
    p->new_state = TK1_GROUP_STATE_ATTACK;
    p->cells_changed = 1;
    p->new_cells = cells & 0xFF;
    p->moved_creature_cell = moved_cell;
    // The same creature acts again after about half a move, and can then strike from its new cell.
    next(p, 38 + i, max1((c->movement_ticks >> 1) + rnd(g, 2)));
    return true;
}

void wander(const Tk1V1GroupBehaviorContext *c, Tk1V1ActiveGroupView *v, uint32_t *g,
            Tk1V1GroupReactionPlan *p) {
    const int mt = c->movement_ticks;
    // A group that moved less than half its movement time ago may still turn towards its chosen
    // direction, but does not take the step.
    const bool too_early = c->ticks_since_last_move < mt / 2;
    int ordinal = 0, secondary = c->secondary_direction;
    const int r = smell_range(c);
    // ordinal is a direction plus 1, so that 0 can mean no lead. A smelled trail goes before
    // sensing the party directly, which needs it within half the smell range, rounded up: range 3
    // reaches 2 squares.
    if (c->smelled_ordinal > 0) {
        ordinal = c->smelled_ordinal;
        secondary = c->smell_secondary_direction;
    } else if (r != 0 && ((r + 1) >> 1) >= c->distance && c->distance >= 1) {
        ordinal = c->primary_direction + 1;
    }
    int d = -1;
    if (ordinal > 0) {
        int32_t found = -1;
        if (F0813_TK1_GROUP_PickSingleSquareMove_Compat(c, ordinal - 1, secondary, 0, g, &found))
            d = found;
    }
    // Without a lead, or when the lead gave no free square, half of the updates try a random
    // direction and the others stay put.
    if (d < 0 && rnd(g, 2) == 1) d = random_free_direction(c, v, g);
    if (d >= 0) {
        p->face_direction = d;
        p->facing = 1;
        if (!too_early) move_in(c, d, TK1_GROUP_OUTCOME_MOVE, p);
    } else if (rnd(g, 4) == 0 || r >= c->visible_distance) {
        p->face_direction = rnd(g, 4);
        p->facing = 1;
        p->random_turn = 1;
    }
    p->new_state = TK1_GROUP_STATE_WANDER;
    // Spreads the updates over mt - 1 to mt + 2 ticks, so 9 to 12 for a movement time of 10, and
    // never below 1.
    next(p, 37, max1(mt + rnd(g, 4) - 1));
}

void flee_step(const Tk1V1GroupBehaviorContext *c, uint32_t *g, Tk1V1GroupReactionPlan *p) {
    // Set by the call below; g++ does not see that c is never null here.
    int32_t away[2] = {-1, -1};
    // The directions handed on point away from the party. F0813's last resort reverses the first
    // of them, so a cornered group has one chance in four of trying to step towards the party.
    F0820_TK1_GROUP_GetFleeDirection_Compat(c, away);
    int32_t d = -1;
    // When no square is found the plan simply holds no move; the callers set the FLEE state and
    // the next event themselves.
    if (F0813_TK1_GROUP_PickSingleSquareMove_Compat(c, away[0], away[1], 1, g, &d))
        move_in(c, d, TK1_GROUP_OUTCOME_FLEE_MOVE, p);
}

void approach(const Tk1V1GroupBehaviorContext *c, Tk1V1ActiveGroupView *v, uint32_t *g,
              Tk1V1GroupReactionPlan *p) {
    const int mt = c->movement_ticks;
    if (!visible(c)) {
        // The group stands where the party was last seen and finds nothing, so it gives up the
        // hunt and looks in a random direction.
        if (c->group_x == v->target_x && c->group_y == v->target_y) {
            p->new_state = TK1_GROUP_STATE_WANDER;
            p->reset = 1;
            p->face_direction = rnd(g, 4);
            p->facing = 1;
        } else {
            // Takes the longer axis first, and east or west on a tie. From (5,5) to (6,2), dx is 1
            // and dy is -3, so primary is north (0) and secondary is east (1). An offset of 0
            // still yields a direction, but only as the secondary one.
            const int dx = v->target_x - c->group_x, dy = v->target_y - c->group_y;
            const int ns = dy < 0 ? 0 : 2, we = dx < 1 ? 3 : 1;
            const int primary = std::abs(dx) < std::abs(dy) ? ns : we;
            const int secondary = primary == ns ? we : ns;
            int32_t d = -1;
            // The pick runs before the time test, so its draws are spent even when it is too early
            // to step.
            if (F0813_TK1_GROUP_PickSingleSquareMove_Compat(c, primary, secondary, 1, g, &d) &&
                c->ticks_since_last_move >= mt / 2)
                move_in(c, d, TK1_GROUP_OUTCOME_MOVE, p);
        }
    } else {
        // Must return here, as the event 38 just scheduled would otherwise be replaced by the 37
        // at the end.
        if (attack_if_should(c, v, p)) return;
        target_party(c, v);
        int32_t d = -1;
        // With the party in sight a step is allowed sooner than on a blind search: for mt of 10,
        // after 2 ticks instead of 5.
        if (F0813_TK1_GROUP_PickSingleSquareMove_Compat(c, c->primary_direction,
                                                        c->secondary_direction, 0, g, &d) &&
            c->ticks_since_last_move >= (mt + 1) / 4)
            move_in(c, d, TK1_GROUP_OUTCOME_MOVE, p);
    }
    next(p, 37, max1(mt + rnd(g, 4) - 1));
}

void creature_update(const Tk1V1GroupBehaviorContext *c, Tk1V1ActiveGroupView *v, int i,
                     uint32_t *g, Tk1V1GroupReactionPlan *p) {
    const int mt = c->movement_ticks;
    const int type = 38 + i;
    const int32_t many = c->highest_creature > 0 ? 1 : 0;
    // A fleeing group drops the single creature's event and goes back to group updates at about
    // three quarters of its movement time, 8 ticks for an mt of 10.
    if (c->behaviour_state == TK1_GROUP_STATE_FLEE) {
        p->all_creatures = many;
        flee_step(c, g, p);
        p->new_state = TK1_GROUP_STATE_FLEE;
        next(p, 37, max1(mt - mt / 4));
        return;
    }
    // While bit 0x80 is set in this creature's aspect it does nothing but wait about one attack
    // time, and the state is left as it was.
    if (v->aspects[i] & 0x80) {
        next(p, type, max1((int)c->creature.attack_ticks + rnd(g, 4) - 1));
        return;
    }
    // The event names a creature beyond the end of the group, so it becomes a group update on the
    // next tick.
    if (i > c->highest_creature) {
        next(p, 37, 1);
        return;
    }
    if (visible(c)) {
        target_party(c, v);
        // The draw makes long-range attackers hold back more often: range 1 always passes, range 4
        // passes 13 times in 16 and range 15 only twice in 16. Creatures that fail it go on
        // approaching.
        if (attack_range(c) >= c->visible_distance && in_line(c) &&
            rnd(g, 16) + 1 >= attack_range(c)) {
            if (shift_cell(c, v, i, g, p)) return;
            // Creature type 2 steals instead of striking, and the theft decides whether it flees
            // or stays in ATTACK.
            if (c->creature_type == 2) {
                Tk1V1StealResult s;
                F0822_TK1_REVORER_ResolveStealAttempt_Compat(
                    c->thief_champion_value, (uint32_t)c->thief_occupied_slots,
                    (uint32_t)c->thief_luck_bits, g, &s);
                p->outcome = TK1_GROUP_OUTCOME_STEAL;
                p->new_state = s.new_state;
                p->steal = {s.stolen, s.first_slot, s.slot_mask, s.count, s.flee_delay,
                            s.random_start};
                if (s.flee) {
                    // The same number serves twice: it delays the next group update, and it is the
                    // count that later updates run down while the party is out of sight.
                    v->flee_delay = s.flee_delay;
                    next(p, 37, s.flee_delay);
                    return;
                }
            } else {
                Tk1V1CreatureProjectileAttack a;
                // With an attack range of 1 this leaves launched at 0, and the plan is then an
                // ATTACK without a projectile.
                F0823_TK1_GROUP_ResolveProjectileAttack_Compat(c, v, i, g, &a);
                p->outcome = TK1_GROUP_OUTCOME_ATTACK;
                p->new_state = TK1_GROUP_STATE_ATTACK;
                p->projectile_launched = a.launched;
                p->projectile_launch_cell = a.launch_cell;
                p->projectile = {a.subtype_code, a.kinetic_energy, a.attack,
                                 a.step_energy,  a.direction,      a.flag_word};
            }
            // Only the low four bits of animation_ticks count as the length of the blow; the
            // creature's next event follows that long after, plus 0 or 1.
            next(p, type, max1((int)(c->creature.animation_ticks & 15) + rnd(g, 2)));
            return;
        }
    }
    // No attack is possible from here, so the group returns to APPROACH and event 37 looks for a
    // better square on the next tick.
    p->new_state = TK1_GROUP_STATE_APPROACH;
    p->all_creatures = many;
    next(p, 37, 1);
}

// The reactions other rules request: 29 steps aside at once.
void step_aside(const Tk1V1GroupBehaviorContext *c, const Tk1V1ActiveGroupView *v, uint32_t *g,
                Tk1V1GroupReactionPlan *p) {
    // No next event is set on this path, so the plan describes a move and leaves the scheduling to
    // others.
    const int d = random_free_direction(c, v, g);
    if (d < 0) return;
    move_in(c, d, TK1_GROUP_OUTCOME_MOVE, p);
    // After the step the group may no longer be lined up with the party, so an attacking group has
    // to approach again.
    if (c->behaviour_state == TK1_GROUP_STATE_ATTACK) {
        p->new_state = TK1_GROUP_STATE_APPROACH;
        p->all_creatures = 1;
    }
}

}  // namespace

// Returns 1 only for a square the group can enter now. The optional outputs tell why not:
// out_blocked for the square itself, the others for a closed door, the party or another group, and
// several of those can be set together. A refusal with all outputs 0 means bad arguments, a
// creature that cannot move, or square facts that are not valid.
int F0811_TK1_GROUP_IsMovementPossible_Compat(const Tk1V1GroupBehaviorContext *context,
                                              int direction, int allow_imaginary,
                                              int32_t *out_blocked, int32_t *out_door,
                                              int32_t *out_party, int32_t *out_group) {
    // Outputs the caller left null are pointed at scratch space, so the code below can write all
    // four without testing.
    int32_t sink[4];
    int32_t *flags[4] = {out_blocked ? out_blocked : &sink[0], out_door ? out_door : &sink[1],
                         out_party ? out_party : &sink[2], out_group ? out_group : &sink[3]};
    for (int32_t *f : flags) *f = 0;
    if (!context || !is_direction(direction) || !can_move(context)) return 0;
    const Tk1V1GroupSquareFacts &f = context->near_squares[direction];
    if (!f.valid) return 0;
    // A blocked square ends the test, so a door, party or group on it is not reported.
    if (square_blocks(context, f, allow_imaginary)) {
        *flags[0] = 1;
        return 0;
    }
    if (f.party) *flags[2] = 1;
    if (f.closed_door) *flags[1] = 1;
    if (f.group) *flags[3] = 1;
    return f.party || f.closed_door || f.group ? 0 : 1;
}

// Tries the directions in the fixed order 0 to 3 and skips the excluded ones, so north wins
// whenever it is free. No draw is made.
int F0812_TK1_GROUP_GetFirstPossibleMovementDir_Compat(const Tk1V1GroupBehaviorContext *context,
                                                       int allow_imaginary,
                                                       int32_t *out_direction) {
    if (out_direction) *out_direction = -1;
    if (!context || !out_direction) return 0;
    for (int d = 0; d < 4; ++d) {
        if (context->excluded[d]) continue;
        if (free_square(context, d, allow_imaginary)) {
            *out_direction = d;
            return 1;
        }
    }
    return 0;
}

int F0812a_TK1_GROUP_GetFirstPossibleMovementDirWithTestState_Compat(
    const Tk1V1GroupBehaviorContext *context, Tk1V1MovementTestState *state, int allow_imaginary,
    int32_t *out_direction) {
    if (out_direction) *out_direction = -1;
    if (!context || !state || !out_direction) return 0;
    for (int d = 0; d < 4; ++d) {
        if (context->excluded[d] || state->tried[d]) continue;
        // Marked before the test, so blocked directions are not tried again either. If 0 is
        // blocked and 1 is free, the first call gives 1 and the next call with the same state
        // starts at 2.
        state->tried[d] = 1;
        if (free_square(context, d, allow_imaginary)) {
            *out_direction = d;
            return 1;
        }
    }
    return 0;
}

// Judges only the second square; the caller must have checked the first one and reports it through
// blocked. Whether the group is the archenemy is not tested here.
int F0812b_TK1_GROUP_IsArchenemyDoubleMovementPossible_Compat(
    const Tk1V1GroupBehaviorContext *context, int direction, int blocked,
    const Tk1V1GroupSquareFacts *second, int32_t *out_possible) {
    if (out_possible) *out_possible = 0;
    if (!context || !second || !out_possible || !is_direction(direction)) return 0;
    if (blocked || !can_move(context) || !second->valid) return 0;
    const Tk1V1GroupSquareFacts &f = *second;
    if (!f.on_map || f.wall || f.stairs || f.blocking || f.open_pit || f.fluxcage) return 0;
    if (f.fake_wall && !f.open_fake_wall) return 0;
    if (f.party || f.closed_door || f.group) return 0;
    *out_possible = 1;
    return 1;
}

// Tries primary, then secondary, then the reverse of secondary, and as a last resort, one time in
// four, the reverse of primary. The generator is not touched when primary is free, but it is
// needed as soon as primary is not.
int F0813_TK1_GROUP_PickSingleSquareMove_Compat(const Tk1V1GroupBehaviorContext *context,
                                                int primary, int secondary, int allow_imaginary,
                                                uint32_t *generator, int32_t *out_direction) {
    if (out_direction) *out_direction = -1;
    if (!context || !out_direction) return 0;
    int found = -1;
    if (free_square(context, primary, allow_imaginary)) {
        found = primary;
    } else if (is_direction(secondary)) {
        // The draw is made whether or not imaginary walls are allowed, and only a 1 carries the
        // allowance over to the secondary direction. Both reversed directions never get it.
        const int draw = rnd(generator, 2);
        if (free_square(context, secondary, allow_imaginary && draw))
            found = secondary;
        else if (free_square(context, secondary ^ 2, 0))
            found = secondary ^ 2;
    }
    if (found < 0 && rnd(generator, 4) == 0 && is_direction(primary) &&
        free_square(context, primary ^ 2, 0))
        found = primary ^ 2;
    *out_direction = found;
    return found >= 0;
}

// The return value says only that the arguments were usable; the decision is in out_decision. The
// party must be seen, within attack range, and on the same row or column.
int F0814_TK1_GROUP_ShouldAttack_Compat(const Tk1V1GroupBehaviorContext *context,
                                        int32_t *out_decision) {
    if (!context || !out_decision) return 0;
    const int v = context->visible_distance;
    *out_decision = can_attack(context) && v > 0 && attack_range(context) >= v && in_line(context);
    return 1;
}

int F0815_TK1_GROUP_IsMeleeRange_Compat(const Tk1V1GroupBehaviorContext *context,
                                        int32_t *out_decision) {
    if (!context || !out_decision) return 0;
    *out_decision = context->visible_distance == 1;
    return 1;
}

int F0816_TK1_GROUP_ShouldUseProjectile_Compat(const Tk1V1GroupBehaviorContext *context,
                                               uint32_t *generator, int32_t *out_decision) {
    if (!context || !out_decision) return 0;
    *out_decision = 0;
    // At a distance of 2 or more the answer is certain and costs no draw; closer in it is an even
    // chance. Creatures with a range below 2 never shoot.
    if (attack_range(context) >= 2)
        *out_decision = context->distance >= 2 ? 1 : rnd(generator, 2);
    return 1;
}

namespace {

int set_direction(Tk1V1ActiveGroupView *view, int direction, int i, int size, int highest,
                  uint32_t *generator, bool with_rng) {
    if (!view || !is_direction(direction) || i < 0 || i > 3 || i > highest) return 0;
    const int current = (view->directions >> (2 * i)) & 3;
    // A creature never turns right round in one call. Without a generator the request is refused;
    // with one it turns to a side instead: facing 0 and asked for 2, it gets 3 or 1, depending on
    // bit 1 of the draw.
    if (current == (direction ^ 2)) {
        if (!with_rng) return 0;
        direction = (direction + 1 + (rnd(generator, 65536) & 2)) & 3;
    }
    view->directions = F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(view->directions, i,
                                                                         direction);
    // Size 1 creatures turn in pairs, 0 with 1 and 2 with 3, so the partner takes the direction
    // actually chosen, including a sideways one.
    if (size == 1 && (i ^ 1) <= highest)
        view->directions = F0178_GROUP_GetGroupValueUpdatedWithCreatureValue(view->directions,
                                                                             i ^ 1, direction);
    return 1;
}

}  // namespace

int F0817_TK1_GROUP_SetGroupDirection_Compat(Tk1V1ActiveGroupView *view, int direction,
                                             int creature_index, int size, int highest_index) {
    return set_direction(view, direction, creature_index, size, highest_index, nullptr, false);
}

int F0817b_TK1_GROUP_SetCreatureDirectionWithRng_Compat(Tk1V1ActiveGroupView *view,
                                                        int direction, int creature_index,
                                                        int size, int highest_index,
                                                        uint32_t *generator) {
    return set_direction(view, direction, creature_index, size, highest_index, generator, true);
}

// Creature 0 always turns, without a draw, while each of the others follows on an even chance. A
// group thus tends to come round over several calls rather than all at once.
int F0817a_TK1_GROUP_SetGroupDirectionsWithRng_Compat(Tk1V1ActiveGroupView *view, int direction,
                                                      int size, int highest_index,
                                                      uint32_t *generator) {
    if (!view || !is_direction(direction) || highest_index < 0 || highest_index > 3) return 0;
    int n = highest_index;
    if (n > 0 && size == 1) --n;  // a pair of half-square creatures turns as one
    for (int i = n; i >= 0; --i)
        if (i == 0 || rnd(generator, 2) == 1)
            set_direction(view, direction, i, size, highest_index, generator, true);
    return 1;
}

int F0817c_TK1_GROUP_RemoveAllActiveGroups_Compat(Tk1V1ActiveGroupRecord *records,
                                                  int record_count, int32_t *active_count,
                                                  Tk1ThingGroup *groups, int group_count) {
    if (!records || !active_count || !groups || record_count < 0) return 0;
    int used = 0;
    // This pass only checks: each index must lie inside groups, and the records in use must match
    // active_count. A refusal therefore leaves records and groups as they were. A return of 0 can
    // also mean that no record was in use.
    for (int i = 0; i < record_count; ++i) {
        if (records[i].group_index < 0) continue;
        if (records[i].group_index >= group_count) return 0;
        ++used;
    }
    if (used != *active_count) return 0;
    for (int i = 0; i < record_count; ++i) {
        Tk1V1ActiveGroupRecord &r = records[i];
        if (r.group_index < 0) continue;
        Tk1ThingGroup &g = groups[r.group_index];
        g.cells = (uint8_t)r.cells;
        // The stored group keeps one direction, that of creature 0 in the lowest two bits; the
        // facings of the others are lost.
        g.direction = (uint8_t)(r.directions & 3);
        if (g.behaviour > 3) g.behaviour = 0;
        // A negative index marks the record as free.
        r.group_index = -1;
    }
    *active_count = 0;
    return used;
}

// Gives the opposites of the primary and secondary directions to the party: primary 1 and
// secondary 0 yield 3 and 2.
int F0820_TK1_GROUP_GetFleeDirection_Compat(const Tk1V1GroupBehaviorContext *context,
                                            int32_t out_directions[2]) {
    if (!context || !out_directions) return 0;
    out_directions[0] = context->primary_direction ^ 2;
    out_directions[1] = context->secondary_direction ^ 2;
    return 1;
}

int F0821_TK1_GROUP_ShouldFrighten_Compat(const Tk1V1GroupBehaviorContext *context,
                                          int fear_bonus, uint32_t *generator,
                                          int32_t *out_frightened, int32_t *out_flee_delay) {
    if (!context || !out_frightened || !out_flee_delay) return 0;
    *out_frightened = 0;
    *out_flee_delay = 0;
    // The upper half of the low byte is the resistance to fear, and 15 means never frightened,
    // without a draw.
    const int q = (context->creature.properties >> 4) & 15;
    if (q == 15) return 1;
    // A higher fear_bonus makes fright less likely. With q of 4 and a bonus of 2, draws 6 to 15
    // succeed, which is 10 in 16, and the delay is 20 to 103 ticks. As q is at most 14 here, the
    // range 100 - 4 * q stays above 0.
    if (rnd(generator, 16) >= fear_bonus + q) {
        *out_frightened = 1;
        *out_flee_delay = rnd(generator, 100 - 4 * q) + 20;
    }
    return 1;
}

int F0822_TK1_REVORER_ResolveStealAttempt_Compat(int32_t champion_value, uint32_t occupied_slots,
                                                 uint32_t stop_bits, uint32_t *generator,
                                                 Tk1V1StealResult *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->first_slot = -1;
    const int r = rnd(generator, 8);
    out->random_start = r;
    const int value = champion_value < 0 ? 0 : champion_value;
    // Tries go on while value + 20 * k is below 100: a value of 0 allows 5 tries, 50 allows 3, and
    // 100 or more none. Bit k of stop_bits ends the attempt at that try, whatever the value.
    for (int k = 0; k < 32 && 120 - value - 20 * k > 20 && !(stop_bits & (1u << k)); ++k) {
        // Walks the eight list positions from a random start and wraps round, so tries in one
        // attempt use different positions.
        int slot = tk1_v1_steal_from_slot_indices_pc34((r + k) & 7);
        // For the backpack the listed slot is only the first one, and a draw spreads the try over
        // the slots after it.
        if (tk1_v1_steal_from_slot_indices_is_backpack_pc34(slot))
            slot += rnd(generator, tk1_v1_steal_from_slot_indices_backpack_random_range_pc34());
        ++out->attempts;
        // Slots from 32 up have no bit in the mask and count as a failed try; shifting by them
        // would be undefined.
        if (slot < 32 && (occupied_slots & (1u << slot))) {
            out->stolen = 1;
            out->slot_mask |= (int32_t)(1u << slot);
            ++out->count;
            if (out->first_slot < 0) out->first_slot = slot;
            // Cleared in the local copy, so a later try that lands on the same slot does not take
            // the object twice.
            occupied_slots &= ~(1u << slot);
        }
    }
    // A thief flees one time in eight whatever happened, and after a theft on a further even draw,
    // which makes 9 in 16 in all. The second draw is made only after a theft.
    if (rnd(generator, 8) == 0 || (out->stolen && rnd(generator, 2) == 1)) {
        out->flee = 1;
        out->flee_delay = rnd(generator, 64) + 20;
        out->new_state = TK1_GROUP_STATE_FLEE;
    } else {
        out->new_state = TK1_GROUP_STATE_ATTACK;
    }
    return 1;
}

// A return of 1 does not mean that something was launched: out->launched tells. Direction, attack
// and step energy are filled in before that is decided.
int F0823_TK1_GROUP_ResolveProjectileAttack_Compat(const Tk1V1GroupBehaviorContext *context,
                                                   const Tk1V1ActiveGroupView *view,
                                                   int creature_index, uint32_t *generator,
                                                   Tk1V1CreatureProjectileAttack *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->subtype_code = -1;
    out->launch_cell = -1;
    if (!context || !view || creature_index < 0 || creature_index > context->highest_creature ||
        creature_index > 3)
        return 0;
    const int primary = context->primary_direction;
    const int type = context->creature_type;
    out->direction = primary;
    out->step_energy = 8;
    out->attack = (int32_t)context->creature.dexterity;
    out->flag_word = type == 1 ? 0 : 1;
    if (attack_range(context) < 2 || type == 25 || type == 26) return 1;
    // Next to the party the creature launches only half the time; farther away it always does.
    if (!(context->distance > 1 || rnd(generator, 2) == 1)) return 1;
    // Picks the front cell on the creature's own side. With primary 0, cells 0 and 3 launch from
    // cell 0, and cells 1 and 2 from cell 1. A centred creature has no side, so it draws one.
    const int b = (view->cells & 0xFF) == kCentred
                      ? rnd(generator, 2)
                      : ((creature_cell(view->cells, creature_index) - primary + 1) >> 1) & 1;
    out->launch_cell = (primary + b) & 3;
    int code = 0xFF80;
    switch (type) {
    case 1:
        code = 0xFF81;
        break;
    case 3:
        code = rnd(generator, 8) == 0 ? 0xFF84 : 0xFF82;
        break;
    case 14:
    case 23:
        // 0xFF80 comes up half the time and each code in the table one time in eight, at a cost of
        // one or two draws.
        if (rnd(generator, 2) == 1) {
            code = 0xFF80;
        } else {
            static const int kCodes[4] = {0xFF83, 0xFF82, 0xFF87, 0xFF84};
            code = kCodes[rnd(generator, 4)];
        }
        break;
    case 19:
        code = rnd(generator, 2) == 1 ? 0xFF87 : 0xFF80;
        break;
    default:
        break;
    }
    out->subtype_code = code;
    // The added 1 keeps both ranges below above 0. An attack of 100 gives a = 26, a bonus of 0 to
    // 25 and an energy of 26 to 101; an attack of 0 gives 1, which is raised to 20.
    const int a = (int)(context->creature.attack >> 2) + 1;
    const int bonus = rnd(generator, a);
    int energy = a + bonus + rnd(generator, a + bonus);
    out->kinetic_energy = energy < 20 ? 20 : energy > 255 ? 255 : energy;
    out->launched = 1;
    return 1;
}

namespace {

struct FixedEntry {
    int16_t info;
    // A random entry drops on an even chance; the others always do.
    bool random;
};
struct FixedList {
    int type;
    FixedEntry entries[10];
    // Must equal the number of entries written out, as the unused ones are zero and would
    // otherwise be dropped as objects.
    int count;
};
// Creature types without a row drop nothing. Repeated numbers are separate objects: type 24 leaves
// 8 for certain and up to 2 more.
constexpr FixedList kFixed[] = {
    {4, {{162, false}, {162, true}}, 2},
    {6, {{160, false}, {160, true}}, 2},
    {7, {{152, false}, {152, true}, {53, true}, {53, true}}, 4},
    {9, {{47, false}}, 1},
    {12, {{32, false}, {99, false}}, 2},
    {15, {{161, false}, {161, true}, {161, true}}, 3},
    {16, {{46, false}}, 1},
    {18, {{110, false}, {109, false}, {108, false}, {33, false}, {107, false}, {33, false}}, 6},
    {24,
     {{163, false},
      {163, false},
      {163, false},
      {163, false},
      {163, false},
      {163, false},
      {163, false},
      {163, false},
      {163, true},
      {163, true}},
     10},
};

// Returns 0 only when capacity runs out, and what was recorded or created up to then remains. A
// creature type without a list succeeds with no drops.
int fixed_drops(int creature_type, int creature_cell, uint32_t *g, int capacity,
                Tk1V1PossessionFilter filter, Tk1V1PossessionCreate create, void *user,
                Tk1V1FixedPossessionDrops *out) {
    const FixedList *list = nullptr;
    for (const FixedList &l : kFixed)
        if (l.type == creature_type) list = &l;
    if (!list) return 1;
    for (int i = 0; i < list->count; ++i) {
        const FixedEntry &e = list->entries[i];
        // The chance is drawn before the capacity test, so an entry that loses its draw cannot
        // cause a failure.
        if (e.random && rnd(g, 2) != 0) continue;
        if (out->count >= capacity) return 0;
        Tk1V1FixedPossessionDrop d{};
        // Object numbers are split into three ranges, and kind counts from the start of its
        // category: 162 becomes junk of kind 35.
        if (e.info < TK1_OBJECT_INFO_ARMOUR) {
            d.thing_type = TK1_THING_WEAPON;
            d.kind = e.info - 23;
        } else if (e.info < 127) {
            d.thing_type = TK1_THING_ARMOUR;
            d.kind = e.info - 69;
        } else {
            d.thing_type = TK1_THING_JUNK;
            d.kind = e.info - 127;
        }
        d.type_flag = creature_type == 18 ? 1 : 0;
        // Counts places in the list, not drops, so numbers are missing where an entry was skipped.
        d.position = i + 1;
        d.random_mark = e.random ? 1 : 0;
        // The filter runs before the cell is drawn: a refused object uses no cell draw, no place
        // in out, and does not set weapon_dropped.
        if (filter && !filter(user, &d)) continue;
        const bool centred = creature_cell == kCentred || creature_cell < 0;
        // Three times in four the object lands in the creature's cell, otherwise in a random one,
        // which may be the same. A centred or unknown cell goes straight to the random draw, with
        // one draw instead of two.
        d.cell = !centred && rnd(g, 4) != 0 ? creature_cell & 3 : rnd(g, 4);
        if (d.thing_type == TK1_THING_WEAPON) out->weapon_dropped = 1;
        out->drops[out->count++] = d;
        if (create) create(user, &d);
    }
    return 1;
}

}  // namespace

int F0824_TK1_GROUP_ResolveFixedPossessionDrops_Compat(int creature_type, int creature_cell,
                                                       uint32_t *generator, int capacity,
                                                       Tk1V1FixedPossessionDrops *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (capacity < 0) return 0;
    // Never lets fixed_drops write past the drops array, even if the caller claims more room.
    if (capacity > TK1_FIXED_POSSESSION_LIST) capacity = TK1_FIXED_POSSESSION_LIST;
    return fixed_drops(creature_type, creature_cell, generator, capacity, nullptr, nullptr,
                       nullptr, out);
}

int F0824_TK1_GROUP_MaterializeFixedPossessionDrops_Compat(int creature_type, int creature_cell,
                                                           uint32_t *generator,
                                                           Tk1V1PossessionFilter filter,
                                                           Tk1V1PossessionCreate create,
                                                           void *user_data,
                                                           Tk1V1FixedPossessionDrops *out) {
    Tk1V1FixedPossessionDrops local;
    // The caller may leave out null; the drops are then known only through the callbacks.
    if (!out) out = &local;
    std::memset(out, 0, sizeof *out);
    // Both callbacks are required here, and out has already been cleared when one is missing.
    if (!filter || !create) return 0;
    return fixed_drops(creature_type, creature_cell, generator, TK1_FIXED_POSSESSION_LIST, filter,
                       create, user_data, out);
}

// For a group the attribute bit 0x20 decides; projectiles and explosions always count as
// levitating, other things never do.
int F0264_TK1_MOVE_IsLevitating_Compat(int thing_type, uint32_t attributes) {
    if (thing_type == TK1_THING_GROUP) return (attributes & 0x20) ? 1 : 0;
    return thing_type == TK1_THING_PROJECTILE || thing_type == TK1_THING_EXPLOSION;
}

int F0208_TK1_GROUP_BuildAddEventPlan_Compat(int event_type, int32_t event_delay_word,
                                             int32_t requested_delay,
                                             Tk1V1GroupAddEventPlan *out) {
    if (!out) return 0;
    // The earlier of the two times is scheduled and the difference kept as remainder. Type 37 with
    // delays 10 and 4 becomes type 32 after 4 ticks with 6 left over; the dispatcher later adds
    // the 5 back. When the request is not earlier, the type stays and the flag is 0.
    if (requested_delay < event_delay_word)
        *out = {1, event_type - 5, requested_delay, event_delay_word - requested_delay, 1};
    else
        *out = {1, event_type, event_delay_word, requested_delay - event_delay_word, 0};
    return 1;
}

int F0810_TK1_GROUP_DispatchBehavior_Compat(const Tk1V1GroupBehaviorContext *context,
                                            Tk1V1ActiveGroupView *view, uint32_t *generator,
                                            Tk1V1GroupReactionPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!context || !view) return 0;
    const Tk1V1GroupBehaviorContext *c = context;
    Tk1V1GroupReactionPlan *p = out;
    uint32_t *g = generator;
    const int state = c->behaviour_state;
    const int type = c->reaction_event_type;
    const int mt = c->movement_ticks;
    // Branches that do not set a state keep the present one. move_direction needs -1 because the
    // zero left by memset is a real direction.
    p->new_state = state;
    p->move_direction = -1;

    if (c->party_freeze_ticks > 0 && !c->archenemy) {
        // The frozen group is asked again with the same event every 4 ticks; negative types are
        // requests of the moment and are dropped.
        if (type >= 0) {
            p->outcome = TK1_GROUP_OUTCOME_FROZEN;
            next(p, type, 4);
        }
        return 1;
    }
    if (type >= -3 && type <= -1) {
        // Types -3, -2 and -1 become events 29, 30 and 31. The first two wait until about a
        // quarter of the movement time has passed since the last move: with mt of 10 and 1 tick
        // gone, 3 - 1 = 2 ticks.
        next(p, type + 32, type == -1 ? 1 : max1(((mt + 2) >> 2) - c->ticks_since_last_move));
        return 1;
    }
    if (type >= 32 && type <= 36) {
        if (visible(c) && calm(state)) {
            // The party is adjacent, so the group attacks at once; this plan holds no next event.
            if (can_attack(c) && c->distance <= 1) {
                p->outcome = TK1_GROUP_OUTCOME_ATTACK;
                p->new_state = TK1_GROUP_STATE_ATTACK;
                target_party(c, view);
                return 1;
            }
            if (state == TK1_GROUP_STATE_WANDER) {
                target_party(c, view);
                p->new_state = TK1_GROUP_STATE_APPROACH;
                next(p, 37, c->reaction_ticks + 1);
                return 1;
            }
        }
        if (visible(c)) target_party(c, view);
        // Turns 32 to 36 into the matching update, 37 for the group or 38 to 41 for a creature,
        // after the reaction time.
        next(p, type + 5, c->reaction_ticks);
        return 1;
    }
    if (type == 37) {
        switch (state) {
        case 0:
        case 2:
        case 3:
            if (visible(c)) {
                if (attack_if_should(c, view, p)) return 1;
                target_party(c, view);
                p->new_state = TK1_GROUP_STATE_APPROACH;
                next(p, 37, 1);
                return 1;
            }
            wander(c, view, g, p);
            return 1;
        case TK1_GROUP_STATE_FLEE: {
            const int e = max1(mt - mt / 4);
            if (!visible(c)) {
                // The count runs down only while the party is out of sight, so a group that still
                // sees the party does not stop fleeing.
                if (view->flee_delay < 1) {
                    p->new_state = TK1_GROUP_STATE_WANDER;
                    p->reset = 1;
                    next(p, 37, e);
                    return 1;
                }
                --view->flee_delay;
            } else {
                target_party(c, view);
            }
            flee_step(c, g, p);
            p->new_state = TK1_GROUP_STATE_FLEE;
            next(p, 37, e);
            return 1;
        }
        case TK1_GROUP_STATE_APPROACH:
            approach(c, view, g, p);
            return 1;
        default:
            next(p, 37, max1(mt));
            return 1;
        }
    }
    // Has to come before the creature branch, since it keeps the index type - 38 within 0 to 3.
    if (type > 41) {
        next(p, 37, max1(mt));
        return 1;
    }
    if (type >= 38) {
        creature_update(c, view, type - 38, g, p);
        return 1;
    }
    if (type == 31) {
        target_party(c, view);
        if (can_attack(c) && calm(state)) {
            p->attack_start = 1;
            p->outcome = TK1_GROUP_OUTCOME_ATTACK;
            p->new_state = TK1_GROUP_STATE_ATTACK;
        }
        return 1;
    }
    if (type == 30) {
        if (!calm(state)) return 1;
        // One draw in four steps aside at once. Otherwise a group that sees nothing turns at
        // random, while one that sees the party gets a second chance of one in four, which makes 7
        // in 16.
        if (rnd(g, 4) >= 1) {
            if (!visible(c)) {
                p->outcome = TK1_GROUP_OUTCOME_TURN;
                p->face_direction = rnd(g, 4);
                p->facing = 1;
                return 1;
            }
            if (rnd(g, 4) >= 1) return 1;
        }
        step_aside(c, view, g, p);
        return 1;
    }
    // Types that no branch handles also end here and succeed with a plan that changes nothing.
    if (type == 29) step_aside(c, view, g, p);
    return 1;
}

int F0810b_TK1_GROUP_PlanReactionApply_Compat(const Tk1V1GroupReactionPlan *plan,
                                              const int32_t state_words[4], int32_t map,
                                              int32_t x, int32_t y, int32_t word,
                                              const Tk1CreatureAiState *ai_state, uint32_t tick,
                                              const int32_t follow_words[2],
                                              Tk1V1GroupReactionApply *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!plan || !state_words || !ai_state || !follow_words) return 0;
    out->applied = 1;
    // state_words is ordered flee, attack, approach, and then one word for the remaining states.
    switch (plan->new_state) {
    case TK1_GROUP_STATE_FLEE:
        out->state_word = state_words[0];
        break;
    case TK1_GROUP_STATE_ATTACK:
        out->state_word = state_words[1];
        break;
    case TK1_GROUP_STATE_APPROACH:
        out->state_word = state_words[2];
        break;
    default:
        out->state_word = state_words[3];
        break;
    }
    out->map = map;
    out->x = x;
    out->y = y;
    out->word = word;
    // Cells and directions come from ai_state, not from the plan, so a shift or turn shows up here
    // only if it has already been stored there.
    out->cells = ai_state->words[TK1_AI_WORD_CELLS];
    out->directions = ai_state->words[TK1_AI_WORD_DIRECTIONS];
    out->tick = tick;
    out->state = plan->new_state;
    // A delay of 0 still makes a follow-up on the current tick, unlike in F0810c. A plan without a
    // next event has type 0 and makes none.
    if (plan->next_event_delay >= 0 && plan->next_event_type > 0) {
        out->follow_up = 1;
        out->follow_tick = tick + (uint32_t)plan->next_event_delay;
        out->follow_map = map;
        out->follow_x = x;
        out->follow_y = y;
        out->follow_words[0] = follow_words[0];
        out->follow_words[1] = follow_words[1];
        out->follow_type = plan->next_event_type;
    }
    return 1;
}

int F0810c_TK1_GROUP_PlanReactionSchedule_Compat(const Tk1V1GroupReactionPlan *plan, uint32_t tick,
                                                 int32_t map, int32_t x, int32_t y,
                                                 const int32_t words[2],
                                                 Tk1V1GroupReactionSchedule *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!plan || !words) return 0;
    // Only a delay above 0 is scheduled. Otherwise out stays zeroed and the call still returns 1,
    // so callers must look at the first field of out to know whether there is an event.
    if (plan->next_event_delay > 0 && plan->next_event_type > 0)
        *out = {1, tick + (uint32_t)plan->next_event_delay, map, x, y, {words[0], words[1]},
                plan->next_event_type};
    return 1;
}
