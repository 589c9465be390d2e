/*
 * Advances the world one tick at a time and reports what happened through a result that is cleared
 * at each start. The order within a tick is fixed: player command, any pending map change with the
 * timeline events, pending damage, end-of-game test, clock, periodic effects, hash. Stages hand
 * work on through fields of the world, such as the pending map and the pending combat results.
 * Running many ticks repeats that single step with one shared result and can keep a record per
 * tick. A map change is prepared on copies, so a failed one returns before the world's own fields
 * are written.
 */
#include "tk1/world/tk1_tick.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "tk1/rules/tk1_combat.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_event_dispatch.h"
#include "tk1/world/tk1_game_view_ops.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/world/tk1_group_state.h"
#include "tk1/rules/tk1_impact_plans.h"
#include "tk1/world/tk1_player_input.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_runtime_receipts.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

// Blocks from malloc are held in unique_ptr here and must go back through free, not delete.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

bool alive(const Tk1Champion &c) { return c.present && c.health[0] != 0; }

// One champion takes a pending combat result: health and wounds, kind 16
// and, when this blow brought the health to 0, kind 7; a receipt for the
// event log.
void damage_champion(Tk1World *w, int c, const Tk1CombatResult &hit, int32_t cell,
                     Tk1TickResult *result) {
    Tk1Champion &champion = w->party.champions[c];
    // The blow is worked out on a snapshot. Health and wounds reach the champion only if F0737
    // succeeds, so a refused blow changes nothing and emits nothing.
    Tk1DefenderSnapshot defender{};
    defender.champion = c;
    defender.health = champion.health[0];
    defender.wound_mask = champion.wounds;
    const int32_t before = champion.health[0];
    int32_t died = 0;
    if (!F0737_COMBAT_ApplyDamageToChampion_Compat(&hit, &defender, &died)) return;
    champion.health[0] = (uint16_t)defender.health;
    champion.wounds = (uint16_t)defender.wound_mask;
    if (hit.poison > 0) champion.poison = (uint16_t)(champion.poison + hit.poison);
    emit(result, TK1_EMIT_CHAMPION_DAMAGED, (uint32_t)c, (uint32_t)cell, (uint32_t)hit.damage,
         (uint32_t)hit.wound_mask);
    // A champion already dead is not reported dead again.
    if (died && before > 0) emit(result, TK1_EMIT_CHAMPION_DIED, (uint32_t)c, 0, 0, 0);
    Tk1RuntimeEventReceipt receipt{};
    receipt.type = TK1_RECEIPT_CHAMPION_DAMAGED;
    receipt.map = w->party.map;
    // This receipt names no group; -1 says so, since 0 is a valid group index.
    receipt.group = receipt.creature = receipt.creature_type = -1;
    receipt.champion = c;
    receipt.outcome = hit.outcome;
    receipt.damage = hit.damage;
    receipt.attack_power = -1;  // the blow's, on its monster-attack receipt
    receipt.health_before = before;
    receipt.health_after = champion.health[0];
    receipt.from_x = receipt.to_x = w->party.x;
    receipt.from_y = receipt.to_y = w->party.y;
    TK1_RuntimeEventReceiptPublish_Compat(w, &receipt);
}

// Shared loop of the two run functions. The return value counts the ticks run, including the one
// that stopped the run: with n = 5 and the party dying in the third tick it is 3. If records is
// given it needs room for n entries, as one is filled per tick run.
int run_ticks(Tk1World *world, const Tk1TickInput *inputs, int32_t n,
              int (*condition)(const Tk1World *), Tk1TickStreamRecord *records,
              uint32_t *final_hash) {
    if (!world || !inputs || n < 0) return 0;
    // The tick result is over a kilobyte: one for the whole run.
    std::unique_ptr<Tk1TickResult, FreeDeleter> result(
        static_cast<Tk1TickResult *>(std::malloc(sizeof(Tk1TickResult))));
    if (!result) return 0;
    int32_t run = 0;
    for (int32_t i = 0; i < n; ++i) {
        // The result is reused and cleared by the next call, so whatever a record needs from this
        // tick has to be copied out before the loop goes round.
        const int r = F0884_ORCH_AdvanceOneTick_Compat(world, &inputs[i], result.get());
        if (records) {
            Tk1TickStreamRecord &rec = records[run];
            rec = {};
            rec.input = inputs[i];
            rec.world_hash = result->world_hash_after;
            // The record has 16 bits for the count; a negative count is stored as 0 instead of
            // wrapping to a large one.
            rec.emission_count =
                (uint16_t)(result->emission_count < 0 ? 0 : result->emission_count);
        }
        ++run;
        // An outcome other than normal ends the run, an error included. The condition is asked
        // only after a normal tick, so at least one tick runs before it can stop anything.
        if (r != TK1_TICK_NORMAL) break;
        if (condition && condition(world)) break;
    }
    // Hashed afresh instead of taken from the result, so n = 0 still yields the hash of the
    // untouched world.
    if (final_hash) F0891_ORCH_WorldHash_Compat(world, final_hash);
    return run;
}

}  // namespace

// Returns how the tick ended. A failed map change leaves early: the clock has not moved, and
// tick_after and world_hash_after keep the zeros of the memset, while the random state and the
// command's effects stay.
int F0884_ORCH_AdvanceOneTick_Compat(Tk1World *world, const Tk1TickInput *input,
                                     Tk1TickResult *result) {
    if (!world || !input || !result) return TK1_TICK_ERROR;
    std::memset(result, 0, sizeof *result);
    result->tick_before = world->tick;
    // Comes before the command, so that anything the command draws starts from the advanced state;
    // a replay needs the same order to reach the same hash.
    tk1_random_advance(&world->random_state, input->random_advances);
    if (input->command != 0) {
        F0888_ORCH_ApplyPlayerInput_Compat(world, input, result);
        // The result was empty before the command, so this loop sees only the command's emissions.
        // Those added later by timeline events are not scanned here.
        for (int32_t i = 0; i < result->emission_count; ++i) {
            const Tk1TickEmission &e = result->emissions[i];
            if (e.kind == TK1_EMIT_DISABLE_ACTION)
                TK1_V1_F0330_ScheduleEnableChampionActionPc34Compat(world, (int)e.args[0],
                                                                    (int32_t)e.args[1]);
        }
    }
    int passes = 0;
    // A map requested during the dispatch is entered and the events dispatched again within the
    // same tick. The pass count bounds this, so maps that send the party back and forth cannot
    // loop forever; a request still open at the bound stays in pending_map for the next tick.
    do {
        if (world->pending_map != -1) {
            // A request for the map already current moves no groups; it is dropped but still
            // counts as a pass.
            if ((uint32_t)world->pending_map == world->current_map) {
                world->pending_map = -1;
            } else if (!F0003_WORLD_TransitionPartyMap_Compat(world, world->pending_map)) {
                return TK1_TICK_ERROR;
            }
            ++passes;
        }
        F0887_ORCH_DispatchTimelineEvents_Compat(world, result);
    } while (world->pending_map != -1 && passes < TK1_TICK_TRANSITION_PASSES);
    // Runs after the dispatch so that blows dealt in this tick count, and before the party_dead
    // test so that a fatal one ends this very tick.
    F0889_ORCH_ApplyPendingDamage_Compat(world, result);

    int outcome = TK1_TICK_NORMAL;
    // Death is tested first: with both flags set the tick ends as party dead and no win is
    // emitted.
    if (world->party_dead) {
        emit(result, TK1_EMIT_PARTY_DEAD, 0, 0, 0, 0);
        outcome = TK1_TICK_PARTY_DEAD;
    } else if (world->game_won) {
        emit(result, TK1_EMIT_GAME_WON, 0, 0, 0, 0);
        outcome = TK1_TICK_GAME_WON;
    }
    ++world->tick;
    result->tick_after = world->tick;
    // Follows the increment because the torch test reads the new clock: the tick that starts at
    // 511 is the one that burns torches. A tick that ended the game skips these effects.
    if (outcome == TK1_TICK_NORMAL) F0890_ORCH_ApplyPeriodicEffects_Compat(world);
    uint32_t hash = 0;
    // Taken last, so that it describes the world as the next tick will find it.
    F0891_ORCH_WorldHash_Compat(world, &hash);
    result->world_hash_after = hash;
    return outcome;
}

int F0885_ORCH_RunNTicks_Compat(Tk1World *world, const Tk1TickInput *inputs, int32_t n,
                                Tk1TickStreamRecord *records, uint32_t *final_hash) {
    return run_ticks(world, inputs, n, nullptr, records, final_hash);
}

// A null condition makes this the same as F0885.
int F0886_ORCH_RunUntilCondition_Compat(Tk1World *world, const Tk1TickInput *inputs, int32_t n,
                                        int (*condition)(const Tk1World *world),
                                        Tk1TickStreamRecord *records, uint32_t *final_hash) {
    return run_ticks(world, inputs, n, condition, records, final_hash);
}

// Applies the results collected per champion, then the one aimed at the party, then looks for
// survivors. Results are zeroed once applied, so that no blow lands again in the next tick.
void F0889_ORCH_ApplyPendingDamage_Compat(Tk1World *world, Tk1TickResult *result) {
    if (!world) return;
    Tk1Party &party = world->party;
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        Tk1ChampionCombatResult &pending = world->champion_combat_results[c];
        if (pending.result.damage < 1) continue;
        if (party.champions[c].present) {
            const uint32_t word = world->champion_damage_words[c];
            // Bit 8 says that the word names a cell, held in bits 2 and 3: 0x108 gives cell 2.
            // Without that bit, -1 stands for no cell.
            const int32_t cell = (word & 0x100) ? (int32_t)((word >> 2) & 3) : -1;
            damage_champion(world, c, pending.result, cell, result);
        }
        pending = {};
        world->champion_damage_words[c] = 0;
    }
    if (world->party_combat_result.damage >= 1 && party.champion_count >= 1) {
        const uint32_t target = world->pending_party_damage_target;
        int c = party.leader;
        int32_t cell = -1;
        // Here bits 0 and 1 also name the champion: 0x10D means champion 1, cell 3. Without bit 8
        // the leader takes the blow, with no cell.
        if (target & 0x100) {
            c = (int)(target & 3);
            cell = (int32_t)((target >> 2) & 3);
        }
        // A target that is not in the party takes nothing.
        if (c >= 0 && c < TK1_PARTY_SIZE && party.champions[c].present)
            damage_champion(world, c, world->party_combat_result, cell, result);
    }
    world->party_combat_result = {};
    world->pending_party_damage_target = 0;
    // Counted after all damage is in. The champion_count test keeps a party without champions from
    // being declared dead, and party_dead is only set here, never reset.
    int living = 0;
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) living += alive(party.champions[c]) ? 1 : 0;
    if (party.champion_count >= 1 && living == 0) world->party_dead = 1;
}

void F0890_ORCH_ApplyPeriodicEffects_Compat(Tk1World *world) {
    if (!world) return;
    if (world->disabled_movement_ticks > 0) --world->disabled_movement_ticks;
    if (world->projectile_disabled_movement_ticks > 0) --world->projectile_disabled_movement_ticks;
    if (world->freeze_life_ticks > 0) --world->freeze_life_ticks;
    // Copied on each call, even when the counter was already 0, so that the two stay in step.
    world->magic.freeze_life_ticks = world->freeze_life_ticks;
    // Tick 0 is the world as built, never one that ran: no torch burns there.
    if (world->tick != 0 && (world->tick & 511u) == 0 && tk1_world_things_loaded(world)) {
        // The mask 511 picks multiples of 512. Each champion has two entries, action hand then
        // ready hand, so champion 1 uses 2 and 3. The prefill leaves places past the champion
        // count as empty hands.
        uint16_t hands[2 * TK1_PARTY_SIZE];
        for (uint16_t &h : hands) h = TK1_CHAMPION_EMPTY_SLOT;
        const int32_t count = world->party.champion_count;
        for (int c = 0; c < count && c < TK1_PARTY_SIZE; ++c) {
            hands[2 * c] = world->party.champions[c].slots[TK1_CHAMPION_SLOT_ACTION_HAND];
            hands[2 * c + 1] = world->party.champions[c].slots[TK1_CHAMPION_SLOT_READY_HAND];
        }
        Tk1V1TorchDrainReceipt receipt{};
        tk1_v1_torch_drain_f0338_pc34(world->dungeon_things, hands, count, &receipt);
    }
    world->lifecycle.last_periodic_tick = world->tick;
}

// Puts the active groups of the old map back into their records, then builds the active groups of
// the new one. Returns 1 on success and 0 otherwise. Only the map number of the party changes; its
// x and y are left to the caller.
int F0003_WORLD_TransitionPartyMap_Compat(Tk1World *world, int32_t map) {
    if (!world || !world->dungeon_header || !world->dungeon_things) return 0;
    Tk1DungeonHeader *h = world->dungeon_header;
    Tk1DungeonThings *t = world->dungeon_things;
    if (!h->maps || !h->map_squares || !h->squares_loaded || map < 0 || map >= h->map_count ||
        !t->loaded || t->group_count < 0 || world->creature_ai_count > TK1_ACTIVE_GROUP_CAPACITY ||
        (world->creature_ai_count > 0 && !t->groups))
        return 0;

    // Everything happens on copies: the dungeon's groups and the world.
    const int32_t group_count = t->group_count;
    // At least one element is asked for, since malloc of 0 bytes may return null and would look
    // like a lack of memory.
    std::unique_ptr<Tk1ThingGroup, FreeDeleter> groups(static_cast<Tk1ThingGroup *>(
        std::malloc(sizeof(Tk1ThingGroup) * (size_t)(group_count > 0 ? group_count : 1))));
    std::unique_ptr<Tk1World, FreeDeleter> copy(
        static_cast<Tk1World *>(std::malloc(sizeof(Tk1World))));
    if (!groups || !copy) return 0;
    if (group_count > 0) std::memcpy(groups.get(), t->groups, sizeof(Tk1ThingGroup) * group_count);
    // A shallow copy: its pointers are still those of the world, apart from dungeon_things, which
    // is replaced below. The ownership flags are cleared because the world stays the owner.
    std::memcpy(copy.get(), world, sizeof(Tk1World));
    Tk1DungeonThings things = *t;
    things.groups = groups.get();
    copy->dungeon_things = &things;
    copy->owns_dungeon = 0;
    copy->owns_dungeon_baseline = 0;

    // The groups of the map left go back into their records.
    Tk1V1ActiveGroupRecord records[TK1_ACTIVE_GROUP_CAPACITY];
    const uint32_t active = world->creature_ai_count;
    for (uint32_t k = 0; k < active; ++k) {
        const Tk1CreatureAiState &ai = world->creature_ai[k];
        const int32_t group = ai.words[TK1_AI_WORD_GROUP_INDEX];
        if (group < 0 || group >= group_count) return 0;
        records[k].group_index = group;
        records[k].cells = ai.words[TK1_AI_WORD_CELLS];
        // Directions come from group_state as far as its active_count reaches; beyond that the
        // word in the AI state is used.
        records[k].directions = k < world->group_state.active_count
                                    ? world->group_state.directions[k]
                                    : ai.words[TK1_AI_WORD_DIRECTIONS];
    }
    int32_t still_active = (int32_t)active;
    // Both the number removed and the number left must come out right. With no active group the
    // call is skipped and still_active is already 0.
    if (active > 0 &&
        F0817c_TK1_GROUP_RemoveAllActiveGroups_Compat(records, (int)active, &still_active,
                                                      groups.get(), group_count) != (int)active)
        return 0;
    if (still_active != 0) return 0;

    if (!F0196_TK1_GROUP_InitializeActiveGroups_Compat(copy.get())) return 0;
    // Set between the two calls: F0195 is given nothing but the copy, so the new map can reach it
    // only through these fields.
    copy->party.map = map;
    copy->current_map = (uint32_t)map;
    copy->pending_map = -1;
    if (F0195_TK1_GROUP_AddAllActiveGroups_Compat(copy.get()) < 0) return 0;

    // The commit, with no early return from here on. The groups go into the array t already has,
    // and the raw writes follow because they work from t. Only the fields listed are taken over;
    // copying the whole struct back would leave the world pointing at the local things.
    if (group_count > 0) std::memcpy(t->groups, groups.get(), sizeof(Tk1ThingGroup) * group_count);
    for (int32_t g = 0; g < group_count; ++g) tk1_world_write_raw_group(t, g);
    world->party.map = copy->party.map;
    world->current_map = copy->current_map;
    world->pending_map = copy->pending_map;
    std::memcpy(world->creature_ai, copy->creature_ai, sizeof world->creature_ai);
    world->creature_ai_count = copy->creature_ai_count;
    world->group_state = copy->group_state;
    world->timeline = copy->timeline;
    world->random_state = copy->random_state;
    return 1;
}
