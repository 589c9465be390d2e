/*
 * Moves the party by one queued command a tick and records in a receipt what happened.
 * ProcessOneTick clears the receipt and calls the command core, which hands turns to handle_turn
 * and steps to handle_step; after a plain step it resolves pits and teleporters, reruns sensor
 * passes where needed and sets the cooldowns. The plan functions compute values without changing
 * the party, and the helpers copy those values into party and receipt. Lookups and checks for a
 * table of ordered cells follow, then a small motion model with its own record and command ring,
 * which shares no state with the pipeline.
 */
#include "tk1/world/tk1_movement_pipeline.h"

#include <cstddef>
#include <cstring>

#include "tk1/rules/tk1_action_plans.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_lifecycle.h"

namespace {

constexpr uint16_t kNoThing = 0xFFFF;  // no carried object for the sensor passes
// Reported in deleted_group when nothing was unlinked. The list walk stops at this value, so it
// cannot be mistaken for a thing found there.
constexpr uint16_t kNoGroup = TK1_THING_END_OF_LIST;
constexpr int32_t kRedrawFlags = 768;
constexpr int32_t kBumpAmount = 1;
constexpr int32_t kBumpAttackType = 2;
constexpr uint16_t kBumpWoundMask = 24;
// Bounds the walk along a square's thing list, so that a list linked into a circle still ends.
constexpr int kMaxGroupWalk = 64;

// Gives the number of champion slots to visit: 0 for a null party or a count below 1, and at most
// TK1_PARTY_SIZE, which keeps loops over the champions in bounds. The dead are counted too, so
// callers test health themselves.
int party_count(const Tk1Party *party) {
    if (!party || party->champion_count <= 0) return 0;
    return party->champion_count > TK1_PARTY_SIZE ? TK1_PARTY_SIZE : party->champion_count;
}

// Adds as many effects as fit and leaves out the rest. The loop is bounded by the capacity on both
// sides, so a count that is too high in either list does no harm.
void append_effects(Tk1SensorEffectList *list, const Tk1SensorEffectList &from) {
    if (list->count < 0) list->count = 0;
    for (int32_t i = 0; i < from.count && i < TK1_SENSOR_EFFECT_CAPACITY; ++i) {
        if (list->count >= TK1_SENSOR_EFFECT_CAPACITY) return;
        list->effects[list->count++] = from.effects[i];
    }
}

// Passes no carried object. The party_present argument is 1 around a turn on the spot and 0 in the
// other calls.
int party_pass(const Tk1DungeonHeader *dungeon, const Tk1DungeonThings *things, int map, int x,
               int y, int mode, int party_present, const Tk1Party *party,
               Tk1SensorEffectList *out) {
    return F0719_SENSOR_ProcessPartyEnterLeaveWithParty_Compat(dungeon, things, map, x, y, mode,
                                                               party_present, party, kNoThing, out);
}

// Replaces position and facing together. A leave pass that reads the old square from the party has
// to run before this.
void place_party(Tk1Party *party, int map, int x, int y, int direction) {
    party->map = map;
    party->x = x;
    party->y = y;
    party->direction = direction;
}

// The transition may be used only after a nonzero return; with a null dungeon it is not written at
// all.
int stairs_transition_at(const Tk1DungeonHeader *dungeon, int map, int x, int y,
                         Tk1V1StairsTransition *out) {
    // A transition that cannot be resolved counts as no stairs.
    return dungeon && tk1_v1_dungeon_resolve_stairs_transition_pc34(dungeon, map, x, y, out) == 1 &&
           out->found;
}

// Puts the party on the stairs' far end and fills the receipt's stairs
// fields from the plan.
void take_stairs(const Tk1V1StairsTransition &transition, Tk1Party *party,
                 Tk1V1MovementTickReceipt *r, int32_t result_kind) {
    // Requires a transition that was found. For any other the plan is all zeros, and the party
    // would be put at 0, 0 on map 0.
    Tk1V1StairsApplyPlan plan;
    TK1_V1_MovementCommandCore_StairsApplyPlanPc34Compat(&transition, &plan);
    place_party(party, plan.destination_map, plan.x, plan.y, plan.direction);
    // The result kind comes from the caller, as stairs can be taken by a turn or by a step.
    // r->moved is not set in either case, so ProcessOneTick runs no post-move stage for stairs and
    // starts no cooldown.
    r->move_result = {result_kind, party->x, party->y, party->direction, party->map};
    r->stairs_taken = plan.stairs_taken;
    r->map_changed = plan.map_changed;
    r->stop_waiting = plan.stop_waiting;
    r->view_moved = plan.view_moved;
}

// Turns the party by a quarter, or takes the stairs if it stands on them. On the spot, the leave
// pass sees the old facing and the enter pass the new one, so the direction must change between
// the two.
void handle_turn(const Tk1DungeonHeader *dungeon, const Tk1DungeonThings *things, Tk1Party *party,
                 int32_t command, Tk1V1MovementTickReceipt *r) {
    r->processed = 1;
    Tk1V1StairsTransition transition;
    // On stairs it makes no difference which way the party turns: the new facing comes from the
    // transition.
    if (stairs_transition_at(dungeon, party->map, party->x, party->y, &transition)) {
        // Turning on stairs takes them, as the title does.
        if (tk1_v1_process_stair_walk_off_append(dungeon, things, party, party->map, party->x,
                                                 party->y, &r->leave_events))
            r->leave_events_recorded = 1;
        // Follows the walk-off pass, which needs the party still on its old square.
        take_stairs(transition, party, r, TK1_MOVE_OUTCOME_TURNED);
        r->turned = 1;
        return;
    }
    party_pass(dungeon, things, party->map, party->x, party->y, TK1_PARTY_LEAVES, 1, party,
               &r->leave_events);
    const int32_t old_direction = party->direction & 3;
    // Directions run clockwise modulo 4. From 0, command 1 gives 3 and command 2 gives 1; adding 3
    // does the work of subtracting 1 without going negative.
    const int32_t new_direction = command == 1 ? (old_direction + 3) & 3 : (old_direction + 1) & 3;
    Tk1V1TurnPlan &t = r->turn_plan;
    t.applies = 1;
    t.command = command;
    t.old_direction = old_direction;
    t.new_direction = new_direction;
    // Gives 3 for a left turn and 1 for a right turn at any facing: from 3 to 2 it is (2 - 3) & 3
    // = 3.
    t.turn_delta = (new_direction - old_direction) & 3;
    // Fixed words the title writes with every turn; nothing reads them.
    t.fixed[0] = 1;
    t.fixed[1] = 1;
    t.fixed[2] = 0;
    t.fixed[3] = 1;
    t.word_one = 1;
    t.word_zero = 0;
    t.turned_left = command == 1;
    t.turned_right = command == 2;
    F0284_CHAMPION_SetPartyDirection_Compat(party, new_direction);
    party_pass(dungeon, things, party->map, party->x, party->y, TK1_PARTY_ARRIVES, 1, party,
               &r->enter_events);
    r->move_result = {TK1_MOVE_OUTCOME_TURNED, party->x, party->y, party->direction, party->map};
    r->turned = 1;
    r->stop_waiting = 1;
    r->view_moved = 1;
}

// Writes the plan's results to the champions and the receipt. A slot that was not charged keeps
// its stamina and health, and its receipt entries are not written.
void charge_stamina(Tk1Party *party, Tk1V1MovementTickReceipt *r) {
    Tk1V1PreStepStaminaPlan plan;
    TK1_V1_MovementCommandCore_PreStepStaminaApplyPlanPc34Compat(party, &plan);
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        if (!plan.applied[c]) continue;
        Tk1Champion &ch = party->champions[c];
        ch.stamina[0] = (uint16_t)plan.new_stamina[c];
        ch.health[0] = (uint16_t)plan.new_health[c];
        r->stamina_costs[c] = plan.stamina_cost[c];
        r->stamina_damage[c] = plan.stamina_damage[c];
        r->health_changed[c] = plan.health_changed[c];
        r->redraw_flags[c] = plan.redraw_flags[c];
    }
    r->charged_count = plan.charged_count;
}

// Tries one step, with four possible ends: stairs taken by stepping back, stairs taken by walking
// onto them, a plain step, or a refusal. Of these, the plain step alone sets r->moved.
void handle_step(Tk1V1MovementPipeline *pipeline, const Tk1DungeonHeader *dungeon,
                 const Tk1DungeonThings *things, Tk1Party *party, int32_t command,
                 uint64_t current_tick, uint64_t last_step_tick, const int32_t *feet_values,
                 Tk1V1MovementTickReceipt *r) {
    r->processed = 1;
    // The title charges before it tries the step: a refused step costs
    // stamina as well.
    charge_stamina(party, r);
    // Commands 3 to 6 become 0 to 3, the number of quarter turns clockwise from the facing:
    // forward, right, back, left.
    const int relative_step = command - 3;

    Tk1V1StairsTransition transition;
    if (relative_step == TK1_MOVE_BACK &&
        stairs_transition_at(dungeon, party->map, party->x, party->y, &transition)) {
        // Stepping back on stairs takes them without looking behind.
        if (tk1_v1_process_stair_walk_off_append(dungeon, things, party, party->map, party->x,
                                                 party->y, &r->leave_events))
            r->leave_events_recorded = 1;
        take_stairs(transition, party, r, TK1_MOVE_OUTCOME_MOVED);
        return;
    }

    const int possible = F0702_MOVEMENT_TryMove_Compat(dungeon, party, relative_step, &r->move_result);
    // Keeps the target in a copy, because r->move_result is rewritten below once the party has
    // been placed.
    const Tk1MoveResult target = r->move_result;
    if (possible && target.outcome == TK1_MOVE_OUTCOME_MOVED &&
        stairs_transition_at(dungeon, target.map, target.x, target.y, &transition)) {
        // Walking onto stairs goes straight down or up them: the party leaves
        // the stairs square in the same tick, so its leave pass runs too.
        Tk1Party on_stairs = *party;
        place_party(&on_stairs, target.map, target.x, target.y, target.direction);
        if (tk1_v1_process_stair_walk_off_append(dungeon, things, party, party->map, party->x,
                                                 party->y, &r->leave_events))
            r->leave_events_recorded = 1;
        // Appends to the same list as the pass before it, so effects of the starting square come
        // ahead of those of the stairs square.
        if (tk1_v1_process_stair_walk_off_append(dungeon, things, &on_stairs, target.map, target.x,
                                                 target.y, &r->leave_events))
            r->destination_events_recorded = 1;
        take_stairs(transition, party, r, TK1_MOVE_OUTCOME_MOVED);
        return;
    }

    if (possible && target.outcome == TK1_MOVE_OUTCOME_MOVED &&
        !F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(dungeon, things, party, relative_step)) {
        // Must be asked before place_party, since it looks up the square the party is standing on.
        if (tk1_v1_party_source_square_is_stairs(dungeon, party)) {
            // The title runs no leave pass for the stairs square it steps off.
            r->source_is_stairs = 1;
        } else {
            party_pass(dungeon, things, party->map, party->x, party->y, TK1_PARTY_LEAVES, 0, party,
                       &r->leave_events);
        }
        Tk1V1SuccessfulStepApplyPlan plan;
        TK1_V1_MovementCommandCore_SuccessfulStepApplyPlanPc34Compat(&target, &plan);
        // Placed between the two passes, so that the enter pass finds the party on its new square.
        place_party(party, plan.map, plan.x, plan.y, plan.direction);
        r->move_result.outcome = plan.result_kind;
        party_pass(dungeon, things, party->map, party->x, party->y, TK1_PARTY_ARRIVES, 0, party,
                   &r->enter_events);
        // Compares the party's position with the receipt's before fields, so it has to follow
        // place_party. ProcessOneTick computes the timing again after pits and teleporters if it
        // has a dungeon and its things.
        r->step_timing = TK1_V1_MovementTiming_ApplySuccessfulStepPc34Compat(
            party, r->map_before, r->x_before, r->y_before, current_tick, last_step_tick,
            feet_values);
        r->moved = plan.moved;
        r->stop_waiting = plan.stop_waiting;
        r->view_moved = plan.view_moved;
        return;
    }

    // A step that was possible and still gets here was stopped by a group. In that case
    // move_result still shows the outcome moved and the target square, so readers should go by
    // r->blocked.
    const int by_group = possible && target.outcome == TK1_MOVE_OUTCOME_MOVED;
    Tk1V1BlockedResolutionPlan plan;
    TK1_V1_MovementCommandCore_BlockedResolutionPlanPc34Compat(
        party, relative_step, by_group ? TK1_MOVE_OUTCOME_MOVED : target.outcome, by_group, &plan);
    // The receipt only describes the bump; no health is taken for it here.
    r->blocked = plan.blocked;
    r->blocked_by_group = by_group;
    r->bump_damage = plan.bump_damage;
    r->bump_amount = plan.bump_amount;
    r->bump_attack_type = plan.bump_attack_type;
    r->bump_wound_mask = plan.bump_wound_mask;
    r->bump_first_cell = plan.bump_first_cell;
    r->bump_second_cell = plan.bump_second_cell;
    r->group_flag = plan.group_flag;
    r->blocked_flag_2 = plan.blocked_flag_2;
    r->input_discarded = plan.input_discarded;
    // The refused command is already off the queue. This removes the steps queued behind it, so
    // that the party does not go on pushing at the same obstacle; commands 254 and 129 stay
    // queued.
    TK1_V1_InputCommandQueue_DiscardAllInputPc34Compat(&pipeline->input_queue);
}

}  // namespace

// Starts with an empty queue, no cooldowns and tick count 0.
void TK1_V1_MovementPipeline_InitPc34Compat(Tk1V1MovementPipeline *pipeline) {
    if (!pipeline) return;
    std::memset(pipeline, 0, sizeof *pipeline);
    TK1_V1_InputCommandQueue_InitPc34Compat(&pipeline->input_queue);
}

// Uses the direct path into the queue, which does not look at its lock and holds every command to
// the ordinary limit.
int TK1_V1_MovementPipeline_EnqueueCommandPc34Compat(Tk1V1MovementPipeline *pipeline,
                                                     int32_t command, int32_t x, int32_t y) {
    if (!pipeline) return 0;
    return TK1_V1_InputCommandQueue_EnqueueCommandPc34Compat(&pipeline->input_queue, command, x,
                                                             y) == 1;
}

int TK1_V1_MovementPipeline_EnqueueInputPc34Compat(Tk1V1MovementPipeline *pipeline,
                                                   const Tk1V1InputEvent *event) {
    if (!pipeline) return 0;
    return TK1_V1_InputCommandQueue_EnqueueEventPc34Compat(&pipeline->input_queue, event);
}

// ProcessOneTick reads the cooldowns but does not count them down. That happens here, by one a
// call, so the caller sets the pace.
void TK1_V1_MovementPipeline_DecrementCooldownsPc34Compat(Tk1V1MovementPipeline *pipeline) {
    if (!pipeline) return;
    TK1_V1_MovementTiming_DecrementCooldownsPc34Compat(&pipeline->movement_cooldown,
                                                       &pipeline->projectile_cooldown);
}

// Takes at most one command and carries it out. A return of 0 means a missing pipeline, party or
// receipt; an empty queue or a held-back step still returns 1, so the caller has to read the
// receipt to learn what happened.
int TK1_V1_MovementCommandCore_ProcessOnePc34Compat(
    Tk1V1MovementPipeline *pipeline, const Tk1DungeonHeader *dungeon,
    const Tk1DungeonThings *things, Tk1Party *party, int32_t movement_cooldown,
    int32_t projectile_cooldown, int32_t projectile_direction, uint64_t current_tick,
    uint64_t last_step_tick, const int32_t *feet_values, Tk1V1MovementTickReceipt *receipt) {
    if (!pipeline || !party || !receipt) return 0;
    Tk1V1MovementTickReceipt *r = receipt;
    // Fields from post_move onward are not cleared, so values the caller set there survive. This
    // makes the struct's order part of the contract: a field added behind post_move would not be
    // reset here.
    std::memset(r, 0, offsetof(Tk1V1MovementTickReceipt, post_move));
    // Taken before the command is carried out. The timing compares against these values, and
    // ProcessOneTick uses them to rerun the leave pass for the starting square.
    r->map_before = party->map;
    r->x_before = party->x;
    r->y_before = party->y;
    r->direction_before = party->direction;

    r->queue_result = TK1_V1_InputCommandQueue_ProcessOnePc34Compat(
        &pipeline->input_queue, party->direction, movement_cooldown, projectile_cooldown,
        projectile_direction);
    // A step held back by a cooldown has its command filled in as well; without this test it would
    // be carried out while still queued.
    if (!r->queue_result.dequeued) return 1;
    const int32_t command = r->queue_result.command;
    if (command == 1 || command == 2) {
        handle_turn(dungeon, things, party, command, r);
    } else if (command >= 3 && command <= 6) {
        handle_step(pipeline, dungeon, things, party, command, current_tick, last_step_tick,
                    feet_values, r);
    }
    // Any other command is the game view's to act on.
    return 1;
}

// Runs one tick: passes the pipeline's cooldowns and tick values to the core, then updates them
// from the receipt. A missing pipeline, party or receipt returns 0 and leaves the tick count
// alone, while an idle tick still advances it.
int TK1_V1_MovementPipeline_ProcessOneTickPc34Compat(Tk1V1MovementPipeline *pipeline,
                                                     const Tk1DungeonHeader *dungeon,
                                                     Tk1DungeonThings *things, Tk1Party *party,
                                                     const int32_t *feet_values,
                                                     Tk1V1MovementTickReceipt *receipt) {
    if (!pipeline || !party || !receipt) return 0;
    Tk1V1MovementTickReceipt *r = receipt;
    std::memset(r, 0, sizeof *r);
    // Zero lies in the range of real things, so "no group" needs a value of its own.
    r->deleted_group = kNoGroup;
    TK1_V1_MovementCommandCore_ProcessOnePc34Compat(
        pipeline, dungeon, things, party, pipeline->movement_cooldown,
        pipeline->projectile_cooldown, pipeline->projectile_direction, pipeline->tick_count,
        pipeline->last_step_tick, feet_values, r);

    // r->moved stands for a plain step, so turns, stairs and refused steps skip this block.
    if (dungeon && things && r->moved) {
        F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(dungeon, things, party,
                                                         (int)(uint32_t)pipeline->tick_count,
                                                         &r->post_move);
        r->post_move_resolved = 1;
        int deleted = 0;
        if (r->post_move.moved) {
            const Tk1PostMoveEnvironment &e = r->post_move;
            place_party(party, e.map, e.x, e.y, e.direction);
            // A pit or teleporter onto another level hands the party to that
            // map just as stairs do.
            if (party->map != r->map_before) r->map_changed = 1;
            for (int c = 0; c < party_count(party); ++c) {
                Tk1Champion &ch = party->champions[c];
                if (!ch.present || ch.health[0] == 0) continue;
                // Signed, so that damage above the remaining health goes negative and is then
                // raised to 0. With health 5 and damage 8, -3 stored directly as uint16_t would
                // become 65533.
                const int32_t health = (int32_t)ch.health[0] - e.fall_damage[c];
                ch.health[0] = (uint16_t)(health < 0 ? 0 : health);
            }
            // The core's effects belong to the square first stepped onto. They are discarded and
            // both passes run again, one for the starting square and one for the square where the
            // party ended up.
            r->leave_events.count = 0;
            r->enter_events.count = 0;
            party_pass(dungeon, things, r->map_before, r->x_before, r->y_before, TK1_PARTY_LEAVES,
                       0, party, &r->leave_events);
            // Comes before the enter pass, so that the pass no longer finds the group linked to
            // the square.
            deleted = pipeline_delete_group_on_square_before_enter_sensors(
                dungeon, things, party->map, party->x, party->y, &r->deleted_group);
            party_pass(dungeon, things, party->map, party->x, party->y, TK1_PARTY_ARRIVES, 0, party,
                       &r->enter_events);
        } else {
            deleted = pipeline_delete_group_on_square_before_enter_sensors(
                dungeon, things, party->map, party->x, party->y, &r->deleted_group);
            // The core's enter pass ran while the group was still linked, so its effects are
            // replaced. If nothing was unlinked they stand.
            if (deleted) {
                r->enter_events.count = 0;
                party_pass(dungeon, things, party->map, party->x, party->y, TK1_PARTY_ARRIVES, 0,
                           party, &r->enter_events);
            }
        }
        r->group_deleted = deleted;
        // Computed again because fall damage may have killed a champion, who then no longer slows
        // the party, and because the final square may differ from the one first stepped onto.
        r->step_timing = TK1_V1_MovementTiming_ApplySuccessfulStepPc34Compat(
            party, r->map_before, r->x_before, r->y_before, pipeline->tick_count,
            pipeline->last_step_tick, feet_values);
    }

    // A plain step starts a new cooldown, while turns and stairs leave the running values alone.
    // step_ticks is at least 1, so a following step is held back until the cooldown has been
    // lowered.
    if (r->moved) {
        pipeline->movement_cooldown = r->step_timing.step_ticks;
        pipeline->projectile_cooldown = r->step_timing.zero;
        pipeline->last_step_tick = r->step_timing.step_tick;
        r->position_changed = 1;
    } else {
        r->position_changed = r->stairs_taken || r->post_move.moved ? 1 : 0;
    }
    r->movement_cooldown_after = pipeline->movement_cooldown;
    r->projectile_cooldown_after = pipeline->projectile_cooldown;
    r->last_step_tick_after = pipeline->last_step_tick;

    r->turned_copy = r->turned;
    r->view_moved_copy = r->view_moved;
    r->input_discarded_copy = r->input_discarded;
    r->input_discarded_flag = r->input_discarded ? 1 : 0;
    // True after a refused step, which discards input without setting stop_waiting.
    r->waited_without_input = r->input_discarded && !r->stop_waiting;
    r->view_changed = r->processed && r->queue_result.dequeued && !r->blocked &&
                      (r->moved || r->turned || r->stairs_taken);
    r->party_relocated = r->moved || r->stairs_taken || r->post_move.moved;
    r->redraw_from_motion = r->view_moved && (r->position_changed || r->turned);
    r->constant_zero = 0;
    r->constant_one = 1;
    r->core_source = TK1_V1_MovementCommandCore_SourceEvidencePc34Compat();
    r->pipeline_source = TK1_V1_MovementPipeline_SourceEvidencePc34Compat();
    r->timing_source = TK1_V1_MovementTiming_SourceEvidencePc34Compat();
    // Raised last, so that everything in this tick, including the stamp of a step, uses the same
    // count.
    pipeline->tick_count += 1;
    return 1;
}

// Works out the charge without changing the party; charge_stamina applies it. Champions without
// health are skipped, as are those for whom the stamina rule returns 0, and applied marks the
// rest. A null party gives an empty plan and still returns 1.
int TK1_V1_MovementCommandCore_PreStepStaminaApplyPlanPc34Compat(const Tk1Party *party,
                                                                Tk1V1PreStepStaminaPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    plan->ok = 1;
    for (int c = 0; c < party_count(party); ++c) {
        const Tk1Champion &ch = party->champions[c];
        if (ch.health[0] == 0) continue;
        // A maximum load of 0 would divide by zero, so it counts as 1.
        const int32_t maximum_load = ch.max_load > 0 ? ch.max_load : 1;
        // Integer division plus 1, so that even an unburdened champion pays. With a maximum of
        // 100, load 0 costs 1, load 40 costs 120 / 100 + 1 = 2 and load 100 costs 4.
        const int32_t cost = (int32_t)ch.load * 3 / maximum_load + 1;
        // The same stamina rule as a champion's action: a shortfall is paid
        // half in health.
        const Tk1V1StaminaApplyInput input{ch.stamina[0], ch.stamina[1], ch.health[0], cost};
        Tk1V1StaminaApplyPlan charge{};
        if (!tk1_v1_action_stamina_apply_plan_f0325_pc34(&input, &charge)) continue;
        plan->applied[c] = 1;
        plan->stamina_cost[c] = cost;
        plan->new_stamina[c] = charge.new_stamina;
        plan->new_health[c] = charge.new_health;
        plan->stamina_damage[c] = charge.health_lost;
        plan->health_changed[c] = charge.health_damaged;
        plan->redraw_flags[c] = kRedrawFlags;
        plan->charged_count += 1;
    }
    return 1;
}

// Returns 1 even if there are no stairs to take; the plan is then all zeros, so callers must look
// at applies. A return of 0 means that plan was null.
int TK1_V1_MovementCommandCore_StairsApplyPlanPc34Compat(const Tk1V1StairsTransition *transition,
                                                        Tk1V1StairsApplyPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    if (!transition || !transition->found) return 1;
    plan->applies = 1;
    plan->source_map = transition->old_map;
    plan->destination_map = transition->new_map;
    plan->x = transition->x;
    plan->y = transition->y;
    plan->direction = transition->facing;
    plan->result_kind = TK1_MOVE_OUTCOME_MOVED;
    plan->stairs_taken = 1;
    // Compared rather than assumed, so stairs whose two ends lie on one map report no map change.
    plan->map_changed = transition->old_map != transition->new_map;
    plan->stop_waiting = 1;
    plan->view_moved = 1;
    return 1;
}

// An outcome other than moved also returns 1, with applies at 0 and the position fields at 0.
int TK1_V1_MovementCommandCore_SuccessfulStepApplyPlanPc34Compat(
    const Tk1MoveResult *move_result, Tk1V1SuccessfulStepApplyPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    if (!move_result || move_result->outcome != TK1_MOVE_OUTCOME_MOVED) return 1;
    plan->applies = 1;
    plan->map = move_result->map;
    plan->x = move_result->x;
    plan->y = move_result->y;
    plan->direction = move_result->direction;
    plan->result_kind = TK1_MOVE_OUTCOME_MOVED;
    plan->moved = 1;
    plan->stop_waiting = 1;
    plan->view_moved = 1;
    return 1;
}

// Describes a refused step. Input is discarded whatever the cause, but a bump is planned just for
// a wall or a door, not for a group.
int TK1_V1_MovementCommandCore_BlockedResolutionPlanPc34Compat(const Tk1Party *party,
                                                              int32_t relative_step,
                                                              int32_t result_kind,
                                                              int32_t group_flag,
                                                              Tk1V1BlockedResolutionPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    plan->blocked = 1;
    plan->processed = 1;
    plan->group_flag = group_flag ? 1 : 0;
    const bool solid = result_kind == TK1_MOVE_OUTCOME_WALL || result_kind == TK1_MOVE_OUTCOME_DOOR;
    // party_count gives 0 for a null party, so party->direction below is not reached without one.
    if (solid && !group_flag && party_count(party) > 0) {
        // Absolute direction of the attempt. Facing 1 and stepping forward gives d = 1 and the
        // cells 3 and 0; stepping right gives d = 2 and the cells 0 and 1.
        const int d = (int)(((uint32_t)party->direction + (uint32_t)relative_step) & 3u);
        plan->bump_damage = 1;
        plan->bump_amount = kBumpAmount;
        plan->bump_attack_type = kBumpAttackType;
        plan->bump_wound_mask = kBumpWoundMask;
        plan->bump_first_cell = (d + 2) & 3;
        plan->bump_second_cell = (d + 3) & 3;
    }
    plan->group_flag_2 = plan->group_flag;
    plan->blocked_flag_2 = 1;
    plan->input_discarded = 1;
    return 1;
}

// The pass fills a scratch list, whose effects are then added behind those already recorded, so
// two walk-offs in one tick can share a list. If the pass does not return 1, the list stays as it
// was.
int tk1_v1_process_stair_walk_off_append(const Tk1DungeonHeader *dungeon,
                                         const Tk1DungeonThings *things, const Tk1Party *party,
                                         int map, int x, int y, Tk1SensorEffectList *list) {
    if (!list) return 0;
    Tk1SensorEffectList scratch;
    std::memset(&scratch, 0, sizeof scratch);
    if (party_pass(dungeon, things, map, x, y, TK1_PARTY_LEAVES, 0, party, &scratch) != 1) return 0;
    append_effects(list, scratch);
    return 1;
}

int tk1_v1_party_source_square_is_stairs(const Tk1DungeonHeader *dungeon, const Tk1Party *party) {
    if (!party) return 0;
    const int byte = tk1_movement_square_byte(dungeon, party->map, party->x, party->y);
    // The type is in the top three bits of the square byte, so the low five make no difference:
    // 0x60 >> 5 and 0x7F >> 5 are both 3. A negative value counts as no stairs.
    return byte >= 0 && (byte >> 5) == TK1_ELEMENT_STAIRS;
}

// Unlinks the first group in the square's thing list and reports it. Returns 1 only if a link was
// cut; on the other paths a given deleted_group holds the no-group value.
int pipeline_delete_group_on_square_before_enter_sensors(const Tk1DungeonHeader *dungeon,
                                                         Tk1DungeonThings *things, int map, int x,
                                                         int y, uint16_t *deleted_group) {
    if (deleted_group) *deleted_group = kNoGroup;
    if (!dungeon || !things || !things->loaded || !things->first_things) return 0;
    const int index = F0510_DUNGEON_GetSquareFirstThingIndex_Compat(dungeon, map, x, y);
    if (index < 0 || index >= things->first_thing_count) return 0;
    // Stays kNoThing while the first thing is examined, which tells the code below to change the
    // square's own entry instead of a link between things. A thing in the walk is below the end
    // marker and so cannot equal it.
    uint16_t previous = kNoThing;
    uint16_t thing = things->first_things[index];
    // Stops at the end marker or any value above it, and after 64 things at the latest.
    for (int n = 0; n < kMaxGroupWalk && thing < TK1_THING_END_OF_LIST; ++n) {
        const uint16_t next = F0512_DUNGEON_GetThingNext_Compat(things, thing);
        if (tk1_thing_type(thing) == TK1_THING_GROUP) {
            // Only the link is cut: the group's own record, the square's
            // thing bit and the counts stay as the title leaves them.
            if (previous == kNoThing)
                things->first_things[index] = next;
            else if (!tk1_dungeon_set_thing_next(things, previous, next))
                return 0;
            if (deleted_group) *deleted_group = thing;
            return 1;
        }
        previous = thing;
        thing = next;
    }
    return 0;
}

int32_t TK1_V1_Movement_CommandForGlimmerakMenuCodePc34Compat(int32_t menu_code) {
    // Forward, back, turn left, turn right, strafe left, strafe right, and the
    // two turns again.
    static constexpr int32_t kCommands[8] = {3, 5, 1, 2, 6, 4, 1, 2};
    // The codes start at 1 and the array at 0: code 3 reads kCommands[2], which is 1. Codes
    // outside 1 to 8 give 0, which the input queue does not accept as a command.
    return menu_code >= 1 && menu_code <= 8 ? kCommands[menu_code - 1] : 0;
}

// Uses a different command numbering from the queue: 1 to 4 are steps in the absolute directions 0
// to 3, and 5 and 6 are turns. An unknown command returns 1 with valid left at 0.
int TK1_V1_Movement_OrchestratorRoutePlanPc34Compat(int32_t command, int32_t facing,
                                                    int32_t movement_cooldown,
                                                    int32_t projectile_cooldown,
                                                    int32_t projectile_direction,
                                                    Tk1V1RoutePlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    if (command >= 1 && command <= 4) {
        const int32_t absolute = command - 1;
        plan->valid = 1;
        plan->absolute_direction = absolute;
        // Quarter turns from the facing to the wanted direction: command 1 with facing 3 gives (0
        // - 3) & 3 = 1, a step to the right.
        plan->relative_step = (int32_t)(((uint32_t)absolute - (uint32_t)facing) & 3u);
        plan->step = 1;
        // The % operator keeps the sign in C++, so 4 is added before the second one: -1 becomes 3.
        const int32_t projectile = ((projectile_direction % 4) + 4) % 4;
        plan->blocked_by_cooldown =
            movement_cooldown > 0 || (projectile_cooldown > 0 && projectile == absolute);
    } else if (command == 5 || command == 6) {
        plan->valid = 1;
        plan->relative_step = command == 5 ? TK1_MOVE_TURN_LEFT : TK1_MOVE_TURN_RIGHT;
        // A turn has no direction of travel, and 0 would name a real one.
        plan->absolute_direction = -1;
        plan->turn = 1;
    }
    return 1;
}

// Stops at 0, and either pointer may be null if that cooldown is not wanted.
void TK1_V1_MovementTiming_DecrementCooldownsPc34Compat(int32_t *movement_cooldown,
                                                        int32_t *projectile_cooldown) {
    if (movement_cooldown && *movement_cooldown > 0) *movement_cooldown -= 1;
    if (projectile_cooldown && *projectile_cooldown > 0) *projectile_cooldown -= 1;
}

// The party is as slow as its slowest living champion, and a step takes at least one tick. Without
// feet_values, 0 is passed for each champion.
int32_t TK1_V1_MovementTiming_ComputePartyStepTicksPc34Compat(const Tk1Party *party,
                                                              const int32_t *feet_values) {
    int32_t ticks = 1;
    for (int c = 0; c < party_count(party); ++c) {
        const Tk1Champion &ch = party->champions[c];
        if (ch.health[0] == 0) continue;
        const int32_t t = F0841_LIFECYCLE_ComputeMoveTicks_Compat(
            ch.load, ch.max_load, ch.wounds, feet_values ? feet_values[c] : 0);
        if (t > ticks) ticks = t;
    }
    return ticks;
}

// Fills in step_ticks in any case, but counts the call as a step only if the party has champions
// and its map, x or y has changed. If a teleporter returns it to its starting square, step_tick
// keeps last_step_tick.
Tk1V1StepTiming TK1_V1_MovementTiming_ApplySuccessfulStepPc34Compat(
    const Tk1Party *party, int32_t map_before, int32_t x_before, int32_t y_before,
    uint64_t current_tick, uint64_t last_step_tick, const int32_t *feet_values) {
    Tk1V1StepTiming t{};
    t.step_ticks = TK1_V1_MovementTiming_ComputePartyStepTicksPc34Compat(party, feet_values);
    t.step_tick = last_step_tick;
    if (party_count(party) > 0 &&
        (party->map != map_before || party->x != x_before || party->y != y_before)) {
        t.moved = 1;
        // An unsigned difference, so current_tick must not lie before last_step_tick.
        t.ticks_since_previous_step = current_tick - last_step_tick;
        t.step_tick = current_tick;
    }
    return t;
}

int32_t TK1_V1_MovementTiming_ComputeChampionTicksPc34Compat(int32_t load, int32_t maximum_load,
                                                             int32_t wounds, int32_t feet_value) {
    return F0841_LIFECYCLE_ComputeMoveTicks_Compat(load, maximum_load, wounds, feet_value);
}

int32_t TK1_V1_MovementTiming_InputWaitMaxVBlanksPc34Compat(void) { return 12; }

// Agrees with the maximum of 12 above: 11 blanks give 0, 12 give 1.
int TK1_V1_MovementTiming_InputWaitStopsAfterVBlanksPc34Compat(int32_t vblanks) {
    return vblanks > 11;
}

// The loop ends when both flags are set; one of them alone keeps it running.
int TK1_V1_MovementTiming_InputLoopContinuesPc34Compat(int stop_flag, int input_flag) {
    return !stop_flag || !input_flag;
}

// Blanks spent waiting for input do not shorten the cooldown, which is lowered by the decrement
// function above.
int TK1_V1_MovementTiming_VBlankWaitDecrementsMovementCooldownPc34Compat(void) { return 0; }

const char *TK1_V1_MovementCommandCore_SourceEvidencePc34Compat(void) {
    return "tk1 pc34 movement command core: one queued command a call "
           "(TK1_V1_InputCommandQueue_ProcessOnePc34Compat); turns by "
           "F0284_CHAMPION_SetPartyDirection_Compat with a party pass before and after; stairs "
           "taken by turning, by stepping back and by walking onto them "
           "(tk1_v1_dungeon_resolve_stairs_transition_pc34); steps by "
           "F0702_MOVEMENT_TryMove_Compat and F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat; "
           "stamina charged before the step; refused steps discard input "
           "(F0357_COMMAND_DiscardAllInput) and schedule the wall bump";
}

const char *TK1_V1_MovementPipeline_SourceEvidencePc34Compat(void) {
    return "tk1 pc34 movement pipeline: the command core, then pits and teleporters after an "
           "accepted step (F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat), the party's "
           "leave and enter sensor passes (F0719_SENSOR_ProcessPartyEnterLeaveWithParty_Compat), "
           "a group unlinked from the party's square before the enter pass, the movement "
           "cooldowns and the dungeon-view redraw flags";
}

const char *TK1_V1_MovementTiming_SourceEvidencePc34Compat(void) {
    return "tk1 pc34 movement timing: the slowest living champion's ticks per step "
           "(F0841_LIFECYCLE_ComputeMoveTicks_Compat), cooldowns lowered once a tick and never by "
           "the input wait, an input wait of at most 12 vertical blanks";
}

// Checks both indexes before the lookup. The -1 cannot be confused with an entry, since the table
// holds uint8_t values.
int tk1_v1_ordered_cells_to_attack_pc34(int row, int column) {
    if (row < 0 || row > 7 || column < 0 || column > 3) return -1;
    return kOrderedCellsToAttack[row][column];
}

// Points at rows of four bytes, so the result can be indexed as [row][column]. It is the shared
// table and not a copy, and the caller has to keep the indexes in range.
const uint8_t (*tk1_v1_ordered_cells_to_attack_table_pc34(void))[4] { return kOrderedCellsToAttack; }

int tk1_v1_ordered_cells_to_attack_row_count_pc34(void) { return 8; }

int tk1_v1_ordered_cells_to_attack_col_count_pc34(void) { return 4; }

// Each cell sets one bit in seen. Four different cells of at most 3 must be 0 to 3 in some order;
// a row 0, 1, 1, 3 would fail at the second 1.
int tk1_v1_ordered_cells_to_attack_row_is_permutation_pc34(int row) {
    if (row < 0 || row > 7) return 0;
    unsigned seen = 0;
    for (int c = 0; c < 4; ++c) {
        const int cell = kOrderedCellsToAttack[row][c];
        // The range test comes first, so that the shift stays between 0 and 3.
        if (cell > 3 || (seen & (1u << cell))) return 0;
        seen |= 1u << cell;
    }
    return 1;
}

int tk1_v1_ordered_cells_to_attack_dispatch_pc34(int row, int32_t *cell0, int32_t *cell1,
                                                 int32_t *cell2, int32_t *cell3) {
    // The outputs that were given are set to -1 before any test, so a bad row or a missing pointer
    // leaves no old values behind. Cells are written only when the row is valid and all four
    // pointers are present.
    int32_t *out[4] = {cell0, cell1, cell2, cell3};
    for (int32_t *o : out)
        if (o) *o = -1;
    if (row < 0 || row > 7) return 0;
    for (int32_t *o : out)
        if (!o) return 0;
    for (int c = 0; c < 4; ++c) *out[c] = kOrderedCellsToAttack[row][c];
    return 1;
}

// Copies the table into the receipt and checks it as a whole. The result is 1 if each row is a
// permutation and no two rows are alike.
int tk1_v1_ordered_cells_to_attack_run_pc34(Tk1V1OrderedCellsCheck *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    receipt->permutations = 1;
    receipt->distinct = 1;
    for (int row = 0; row < 8; ++row) {
        for (int c = 0; c < 4; ++c) receipt->table[row][c] = kOrderedCellsToAttack[row][c];
        if (!tk1_v1_ordered_cells_to_attack_row_is_permutation_pc34(row)) receipt->permutations = 0;
        // Comparing with the earlier rows is enough to test each pair once, 28 pairs for eight
        // rows.
        for (int other = 0; other < row; ++other)
            if (std::memcmp(kOrderedCellsToAttack[row], kOrderedCellsToAttack[other], 4) == 0)
                receipt->distinct = 0;
    }
    receipt->result = receipt->permutations && receipt->distinct;
    return receipt->result;
}

// Reduced motion model.

namespace {

// Direction 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. kForward and kSide are indexed by
// the relative step instead: forward, right, back, left.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
constexpr int kForward[4] = {1, 0, -1, 0};
constexpr int kSide[4] = {0, 1, 0, -1};

int ring_count(const Tk1V1CommandRing &ring) {
    // An empty ring has last one slot behind first, so the sum is a multiple of the slot count and
    // wraps to 0. A completely filled ring would give 0 too, which is why the poll function leaves
    // one slot unused.
    return (ring.last - ring.first + 1 + TK1V1_COMMAND_RING_SLOTS) % TK1V1_COMMAND_RING_SLOTS;
}

// Both indexes address the command array, so the poll and execute functions refuse a ring that
// fails this test.
bool ring_valid(const Tk1V1CommandRing &ring) {
    return ring.first >= 0 && ring.first < TK1V1_COMMAND_RING_SLOTS && ring.last >= 0 &&
           ring.last < TK1V1_COMMAND_RING_SLOTS;
}

}  // namespace

// Leaves step_cost at 0, and no step is allowed until tk1v1_movement_set_step_cost has raised it.
// Turns work at once.
void tk1v1_movement_init(Tk1V1MotionRecord *record, int x, int y, int direction) {
    if (!record) return;
    std::memset(record, 0, sizeof *record);
    record->x = (int16_t)x;
    record->y = (int16_t)y;
    record->direction = (int16_t)(direction & 3);
}

void tk1v1_command_queue_init(Tk1V1CommandRing *ring) {
    if (!ring) return;
    std::memset(ring, 0, sizeof *ring);
    ring->first = 0;
    // Puts last one slot behind first, the state that ring_count reads as empty; the first command
    // then goes into slot 0.
    ring->last = TK1V1_COMMAND_RING_SLOTS - 1;
    ring->busy = 1;
}

// Clears busy on each poll of a valid ring, even if command is 0 or there is no room. Returns 1
// only when the command was stored.
int tk1v1_movement_poll_input(Tk1V1CommandRing *ring, int16_t command) {
    if (!ring || !ring_valid(*ring)) return 0;
    ring->busy = 0;
    if (command == 0 || ring_count(*ring) >= TK1V1_COMMAND_RING_SLOTS - 1) return 0;
    ring->last = (int16_t)((ring->last + 1) % TK1V1_COMMAND_RING_SLOTS);
    ring->commands[ring->last] = command;
    return 1;
}

// Runs the command at the front and returns it. A return of 0 means that nothing ran: the ring was
// empty or unusable, or a step was not allowed yet, and such a step stays at the front for a later
// call.
int tk1v1_movement_execute_step(Tk1V1MotionRecord *record, Tk1V1CommandRing *ring) {
    if (!record || !ring || !ring_valid(*ring) || ring_count(*ring) == 0) return 0;
    const int command = ring->commands[ring->first];
    const int direction = record->direction & 3;
    if (command >= 3 && command <= 6) {
        const int step = command - 3;
        const int absolute = (direction + step) & 3;
        const bool allowed = record->step_cooldown <= 0 &&
                             (record->projectile_cooldown <= 0 ||
                              absolute != record->projectile_direction) &&
                             record->step_cost > 0;
        if (!allowed) return 0;
        const int side = (direction + 1) & 3;
        // Facing 1 with command 4 gives step 1 and side 2, so x gains kDx[2] = 0 and y gains
        // kDy[2] = 1, one square to the right. This model has no map, so walls are not tested.
        record->x = (int16_t)(record->x + kDx[direction] * kForward[step] + kDx[side] * kSide[step]);
        record->y = (int16_t)(record->y + kDy[direction] * kForward[step] + kDy[side] * kSide[step]);
        record->step_cooldown = record->step_cost;
        record->projectile_cooldown = 0;
        record->state = TK1V1_MOTION_STEPPING;
    } else if (command == 1 || command == 2) {
        record->direction = (int16_t)(command == 1 ? (direction + 3) & 3 : (direction + 1) & 3);
    }
    // Reached by steps, turns and unknown commands alike. An unknown one is removed and returned
    // without any effect on the record.
    ring->first = (int16_t)((ring->first + 1) % TK1V1_COMMAND_RING_SLOTS);
    return command;
}

// Lowers both cooldowns first and then moves the state on by at most one stage. A step of cost 2
// is still stepping after the first blank, finished after the second and idle after the third.
void tk1v1_movement_process_vertical_blank(Tk1V1MotionRecord *record) {
    if (!record) return;
    if (record->step_cooldown > 0) record->step_cooldown -= 1;
    if (record->projectile_cooldown > 0) record->projectile_cooldown -= 1;
    if (record->state == TK1V1_MOTION_STEP_FINISHED)
        record->state = TK1V1_MOTION_IDLE;
    else if (record->state == TK1V1_MOTION_STEPPING && record->step_cooldown <= 0)
        record->state = TK1V1_MOTION_STEP_FINISHED;
}

// Stays true through the finished state, so it turns false one blank after the step's cooldown has
// reached 0.
int tk1v1_movement_is_in_movement(const Tk1V1MotionRecord *record) {
    return record && (record->state != TK1V1_MOTION_IDLE || record->step_cooldown > 0);
}

void tk1v1_movement_set_step_cost(Tk1V1MotionRecord *record, int cost) {
    if (!record) return;
    // Limited to 0 to INT16_MAX before it is narrowed, since a larger cost would not fit. A cost
    // of 0 allows no steps.
    record->step_cost = (int16_t)(cost < 0 ? 0 : cost > INT16_MAX ? INT16_MAX : cost);
}
