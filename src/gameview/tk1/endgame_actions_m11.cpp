/*
 * Carries out three party actions on the dungeon world: climbing into a pit ahead, raising a
 * fluxcage, and fusing the boss to end the game. A cage lives both as a thing in the square's
 * chain and as a slot in the explosion list, and the code reads one or the other depending on the
 * question. A fuse sets off a blast, looks at the creature and the cages on its four neighbour
 * squares, then lets the boss slip away or plays the ending. The ending must run in order: plan
 * steps, texts, closing parameters, because each adds to the counters and hold time in
 * `view->endgame` that the last one tests.
 */
#include "gameview/tk1/endgame_actions_m11.h"

#include <cstdio>
#include <cstring>

#include "shared/audio/audio_music_m11.h"
#include "gameview/tk1/creature_behaviour_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/settings/gk_po.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/pipeline_tick_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/rules/tk1_action_plans.h"
#include "tk1/world/tk1_attack_command.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_endgame.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_runtime_effects.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/world/tk1_thing_pools.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_thing_moves.h"
#include "tk1/world/tk1_world_snapshot.h"
#include "gameview/world_services_m11.h"

namespace {

// Upper bound on the text things collected from one square; it sizes the index array on the stack.
constexpr int kChainLimit = 64;
// Hold given to one ending text, added to the endgame total as well, so three texts add 2340.
constexpr int kTextHold = 780;

// Null stands for a missing header, a missing map table or an index out of range. Callers test for
// it before they pass the descriptor to `inside`, which dereferences it.
const Tk1MapDescriptor *map_of(const M11GameView *view, int32_t map) {
    const Tk1DungeonHeader *h = view->world.dungeon_header;
    return h && h->maps && map >= 0 && map < h->map_count ? &h->maps[map] : nullptr;
}

bool inside(const Tk1MapDescriptor &m, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < m.width && y < m.height;
}

// Builds a centred request that starts on the current tick and names the present leader as a
// source. The cell is 255 here, so callers that also have to give a cell pass 0 whenever `centred`
// is set.
Tk1ExplosionRequest blast(const M11GameView *view, int32_t type, int32_t power, int32_t map, int32_t x,
                          int32_t y) {
    Tk1ExplosionRequest r{};
    r.type = type;
    r.power = power;
    r.map = map;
    r.x = x;
    r.y = y;
    r.cell = 255;
    r.centred = 1;
    r.kept = 0;
    r.start_tick = view->world.tick;
    r.source_a = 0;
    r.source_b = view->world.party.leader;
    r.extra = -1;
    return r;
}

void store_hash(M11GameView *view) {
    uint32_t hash = 0;
    // If hashing fails, the previous `world_hash` stays in place.
    if (F0891_ORCH_WorldHash_Compat(&view->world, &hash) == 1) view->world_hash = hash;
}

void queue_entry(M11Endgame &e, int32_t kind, int32_t value, int32_t value2) {
    // `queued` counts every message, while `filled` stops at the queue size. Once the queue is
    // full, further messages are counted but not stored, so the two may differ.
    ++e.queued;
    if (e.filled < M11_ENDGAME_QUEUE_SIZE) {
        e.queue[e.filled] = M11EndgameMessage{{kind, value, value2}, 0};
        ++e.filled;
    }
}

// Removes every creature AI record of the group, closing the table up.
void remove_ai_records(Tk1World &w, int32_t group) {
    orch_remove_active_group_state_compat(&w, group);
}

}  // namespace

// Returns 0 when the action can't be worked out, and 1 once it has been decided. A refused climb
// also returns 1 but sets `*failed`, so a caller needs both values to tell success from refusal.
int m11_perform_climb_down_f0407(M11GameView *view, int32_t *failed) {
    if (failed) *failed = 0;
    if (!view || !view->world.dungeon_header || !view->world.dungeon_things) return 0;
    Tk1World &w = view->world;
    const Tk1MapDescriptor *m = map_of(view, w.party.map);
    if (!m || !w.dungeon_header->map_squares) return 0;
    int dx = 0, dy = 0;
    F0701_MOVEMENT_GetStepDelta_Compat(w.party.direction, TK1_MOVE_FORWARD, &dx, &dy);
    const int32_t fx = w.party.x + dx, fy = w.party.y + dy;
    uint8_t byte = 0;
    // The top three bits of a square byte hold its type, and type 2 counts as a pit here: 0x48 >>
    // 5 is 2. The bounds test comes first so that no square off the map is read.
    const bool pit = inside(*m, fx, fy) && m11_get_square_byte(&w, w.party.map, fx, fy, &byte) && (byte >> 5) == 2;
    const int blocked = F0708_MOVEMENT_IsPartyStepBlockedByGroup_Compat(w.dungeon_header, w.dungeon_things, &w.party, TK1_MOVE_FORWARD);
    // The plan is asked twice. The first call, with no move attempted, says whether to try the
    // step; the second gets the outcome and decides whether the party has moved.
    Tk1V1ClimbDownInput input{pit ? 1 : 0, blocked ? 1 : 0, 0, 0};
    Tk1V1ClimbDownPlan plan{};
    if (!tk1_v1_action_climb_down_plan_f0407_pc34(&input, &plan) || !plan.ok) return 0;
    Tk1MoveResult move{};
    bool moved = false;
    if (plan.try_move) {
        moved = F0702_MOVEMENT_TryMove_Compat(w.dungeon_header, &w.party, TK1_MOVE_FORWARD, &move) == 1 && move.outcome == TK1_MOVE_OUTCOME_MOVED;
        input.move_attempted = 1;
        input.move_succeeded = moved ? 1 : 0;
        if (!tk1_v1_action_climb_down_plan_f0407_pc34(&input, &plan) || !plan.ok) return 0;
    }
    if (!moved || !plan.moved) {
        if (failed) *failed = 1;
        return 1;
    }
    const int32_t map_before = w.party.map;
    // The environment is resolved on a copy, starting from the square the move produced. Map,
    // position and direction are then taken back; whatever else the resolver changes in the copy
    // is dropped.
    Tk1Party party = w.party;
    party.x = move.x;
    party.y = move.y;
    F0704_MOVEMENT_ResolvePostMoveEnvironment_Compat(w.dungeon_header, w.dungeon_things, &party, 0, nullptr);
    w.party.map = party.map;
    w.party.x = party.x;
    w.party.y = party.y;
    w.party.direction = party.direction;
    // `current_map` has to follow the party's map, which the resolver may have changed, and no map
    // change is left pending.
    w.current_map = (uint32_t)party.map;
    w.pending_map = -1;
    if (w.party.map != map_before && view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE)
        m11_tk1_wire_current_map_alcove_list(view, w.party.map);
    // The climb costs stamina for each champion who is present and alive; the others are skipped.
    for (int c = 0; c < TK1_PARTY_SIZE; ++c) {
        Tk1Champion &champion = w.party.champions[c];
        if (!champion.present || champion.health[0] == 0) continue;
        // A stored `max_load` of 0 means the limit is derived from strength: strength 50 gives 8 *
        // 50 + 100 = 500.
        const int32_t maximum = champion.max_load ? champion.max_load : 8 * champion.stat_current[TK1_ATTR_STRENGTH] + 100;
        // Integer arithmetic, with at least 1 point to pay even for an empty load. A load of 200
        // against a limit of 500 gives 5000 / 500 + 1 = 11. The inner test keeps the divisor above
        // zero.
        const int32_t cost = champion.load * 25 / (maximum > 0 ? maximum : 1) + 1;
        const Tk1V1StaminaApplyInput stamina{champion.stamina[0], champion.stamina[1], champion.health[0], cost};
        Tk1V1StaminaApplyPlan paid{};
        if (!tk1_v1_action_stamina_apply_plan_f0325_pc34(&stamina, &paid) || !paid.ok) continue;
        // Negative results are raised to 0 before the cast, since -1 would turn into 65535 in the
        // unsigned field.
        champion.stamina[0] = (uint16_t)(paid.new_stamina < 0 ? 0 : paid.new_stamina);
        champion.health[0] = (uint16_t)(paid.new_health < 0 ? 0 : paid.new_health);
        if (paid.health_lost > 0) M11_GameView_NotifyChampionDamage(view, c, paid.health_lost);
    }
    // The wipe has to come before the party's square is marked, or it would erase that mark too.
    std::memset(view->explored, 0, sizeof view->explored);
    m11_mark_party_square_explored(view, w.party.map);
    m11_tk1_refresh_carried_loads(view);
    // Hashed last, so the value covers the new position, the stamina paid and the refreshed loads.
    store_hash(view);
    return 1;
}

// Builds the cage in stages: a thing linked to the square, a slot in the explosion list, and a
// timeline event to end it. Failure at a later stage undoes the earlier ones, and the action is
// logged as a fizzle. The result is whatever the log call returns.
int m11_perform_fluxcage_action(M11GameView *view, const char *champion_name, int32_t map, int32_t x,
                                int32_t y) {
    if (!view) return 0;
    Tk1World &w = view->world;
    const char *name = champion_name ? champion_name : "";
    const Tk1MapDescriptor *m = map_of(view, map);
    uint8_t byte = 0;
    // The tests run left to right, so `m` is known to be set before it is dereferenced. A byte
    // below 32 is square type 0; that type and type 3 (bytes 96 to 127) can't hold a cage, while
    // 0x20, type 1, can.
    bool fizzle = !m || !tk1_world_things_loaded(&w) || !inside(*m, x, y) ||
                  !m11_get_square_byte(&w, map, x, y, &byte) || byte < 32 || (byte >> 5) == 3;
    if (!fizzle) {
        Tk1V1ThingPoolReservation reservation{};
        if (!tk1_v1_c15_pool_reserve_pc34(w.dungeon_things, &reservation) ||
            // A centred explosion thing stands in cell 0.
            !tk1_v1_c15_pool_initialize_and_link_pc34(&reservation, w.dungeon_header, kTk1EndgameFluxcageType, 255, 1,
                                                      0, map, x, y)) {
            fizzle = true;
        } else {
            int32_t caged = 0;
            // Whole copies of the list and the timeline, taken before either is touched, so a
            // half-built cage can be taken back by plain assignment.
            const Tk1ExplosionList explosions = w.explosions;
            const Tk1Timeline timeline = w.timeline;
            const Tk1ExplosionRequest request = blast(view, kTk1EndgameFluxcageType, 255, map, x, y);
            int32_t slot = -1;
            Tk1TimelineEvent first{};
            // The thing just linked must be visible as a cage on the square before a slot is
            // created for it. The event that creation hands back in `first` is not scheduled; the
            // one built below is.
            bool built = tk1_v1_f0221_fluxcage_on_square_pc34(w.dungeon_header, w.dungeon_things, map, x, y, &caged) &&
                         caged && F0821_EXPLOSION_Create_Compat(&request, &w.explosions, &slot, &first) && slot >= 0;
            if (built) {
                const int index = tk1_thing_index(reservation.thing);
                const uint8_t *raw = tk1_thing_stored_record(w.dungeon_things, TK1_THING_EXPLOSION, index);
                const uint32_t fingerprint = raw ? tk1_v1_c15_layout_fingerprint_pc34(raw, 4) : 0;
                // The thing's record is reduced to a fingerprint that is stored in both the slot
                // and the event's `w9`. The event also carries the slot and the thing, so the
                // three parts of one cage can be matched. A missing record gives 0.
                w.explosions.slots[slot].alt_source_a = (int32_t)fingerprint;
                Tk1TimelineEvent end{};
                end.kind = 14;
                // The event falls due 100 ticks after creation: a cage raised at tick 500 has it
                // at tick 600.
                end.fire_tick = w.tick + 100;
                end.map = map;
                end.x = x;
                end.y = y;
                end.w5 = 0;
                end.w6 = slot;
                end.w7 = kTk1EndgameFluxcageType;
                end.w8 = reservation.thing;
                end.w9 = (int32_t)fingerprint;
                end.w10 = 0;
                built = F0721_TIMELINE_Schedule_Compat(&w.timeline, &end) == 1;
                if (!built) w.timeline = timeline;
            }
            if (!built) {
                // Nothing of a cage that could not be finished stays behind.
                w.explosions = explosions;
                // The copies cover the explosion list and timeline; the thing was linked through
                // the pool, so it is undone through its reservation.
                tk1_v1_c15_pool_rollback_pc34(&reservation);
                fizzle = true;
            }
        }
    }
    if (fizzle) return m11_log_event(view, 9, "T%u: FLUXCAGE FIZZLES", w.tick);
    // Called once the cage stands, because the boss reacts to the new cage as one of its closed
    // sides.
    m11_schedule_fluxcage_danger_reaction_f0224(view, map, x, y);
    return m11_log_event(view, 4, "T%u: %s CREATES A FLUXCAGE", w.tick, name);
}

// Looks for the boss on the four squares beside a new cage and makes it react when exactly two of
// its other three sides are caged, which leaves one way out. With the cage at (5,4) and the boss
// at (5,5), the squares counted are (4,5), (6,5) and (5,6). The search ends at the first boss
// found, whether it reacts or not.
int m11_schedule_fluxcage_danger_reaction_f0224(M11GameView *view, int32_t map, int32_t x, int32_t y) {
    if (!view || !tk1_world_things_loaded(&view->world)) return 0;
    Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    constexpr int32_t kSteps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    for (const auto &step : kSteps) {
        const int32_t gx = x + step[0], gy = y + step[1];
        // Thing values above 0xFFFD mean that there is no thing, so they must be ruled out before
        // the index is used.
        const uint16_t group = m11_find_group_on_square(&w, map, gx, gy);
        if (group > 0xFFFD || tk1_thing_index(group) >= t->group_count ||
            t->groups[tk1_thing_index(group)].creature_type != kTk1EndgameBossType)
            continue;
        int32_t cages = 0;
        for (const auto &around : kSteps) {
            const int32_t cx = gx + around[0], cy = gy + around[1];
            // The new cage's own square is left out, so a count of 2 means three closed sides in
            // total.
            if (cx == x && cy == y) continue;
            int32_t caged = 0;
            if (tk1_v1_f0221_fluxcage_on_square_pc34(w.dungeon_header, t, map, cx, cy, &caged) && caged) ++cages;
        }
        return cages == 2 ? m11_schedule_creature_reaction_f0209(view, group, -3, map, gx, gy) : 0;
    }
    return 0;
}

// Picks a random uncaged neighbour square that the boss can enter. When it returns 0 the output
// values are left untouched; either output pointer may be null.
int m11_find_lord_vorrag_escape_square_f0225(M11GameView *view, int32_t map, int32_t x, int32_t y,
                                             const int32_t flags[4], int32_t *out_x, int32_t *out_y) {
    if (!view || !flags) return 0;
    // This order (x - 1, x + 1, y - 1, y + 1) must match the order in which
    // `m11_perform_fuse_action_at` fills `flags`, or the wrong sides would count as caged.
    static const int kStep[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const int r = F0732_COMBAT_RngRandom_Compat(&view->world.random_state, 4);
    // Tries all four sides once, starting at the random one and wrapping round: a draw of 2 gives
    // 2, 3, 0, 1. The draw is made even if every side is caged.
    const int order[4] = {r, (r + 1) & 3, (r + 2) & 3, (r + 3) & 3};
    for (int k : order) {
        if (flags[k]) continue;
        const int32_t nx = x + kStep[k][0], ny = y + kStep[k][1];
        if (!F0707_MOVEMENT_IsSquarePassableForContext_Compat(view->world.dungeon_header, map, nx, ny, 1)) continue;
        if (out_x) *out_x = nx;
        if (out_y) *out_y = ny;
        return 1;
    }
    return 0;
}

// Moves a group between two squares of the same map and brings its AI records along. The map word
// of a record is not rewritten, so this can't carry a group to another map.
int m11_move_group_thing_f0225(M11GameView *view, int32_t map, int32_t x, int32_t y, int32_t nx,
                               int32_t ny, uint16_t group) {
    if (!view) return 0;
    Tk1World &w = view->world;
    Tk1DungeonThings *t = w.dungeon_things;
    const int index = tk1_thing_index(group);
    if (!t || !t->groups || group > 0xFFFD || tk1_thing_type(group) != TK1_THING_GROUP || index >= t->group_count)
        return 0;
    if (!m11_unlink_thing_from_square(&w, map, x, y, group)) return 0;
    if (!m11_prepend_thing_to_square(&w, map, nx, ny, group)) {
        // The group is already off its old square at this point, so it is put back there to avoid
        // leaving it on no square. It returns at the head of the chain, which need not be its
        // former place.
        m11_prepend_thing_to_square(&w, map, x, y, group);
        return 0;
    }
    const uint32_t count = w.creature_ai_count < 128 ? w.creature_ai_count : 128;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t *words = w.creature_ai[i].words;
        const bool on_old = words[TK1_AI_WORD_MAP] == map && words[TK1_AI_WORD_X] == x && words[TK1_AI_WORD_Y] == y;
        // A record is taken if it names this group or still stands on the square being left; the
        // position and type in it are then overwritten to agree with the group.
        if (words[TK1_AI_WORD_GROUP_INDEX] != index && !on_old) continue;
        words[TK1_AI_WORD_X] = nx;
        words[TK1_AI_WORD_Y] = ny;
        words[TK1_AI_WORD_CREATURE_TYPE] = t->groups[index].creature_type;
    }
    return 1;
}

// Works on the explosion list alone and checks every slot, since more than one cage may match the
// square. Things in the square's chain are not touched here.
void m11_remove_fluxcages_on_square_f0446(M11GameView *view, int32_t map, int32_t x, int32_t y) {
    if (!view) return;
    Tk1ExplosionList &list = view->world.explosions;
    for (int32_t i = 0; i < kTk1ExplosionCapacity; ++i) {
        const Tk1Explosion &e = list.slots[i];
        if (e.live && e.type == kTk1EndgameFluxcageType && e.map == map && e.x == x && e.y == y)
            F0824_EXPLOSION_Despawn_Compat(&list, i);
    }
}

// Plays the plan's steps in order on the boss's square. One step may set several flags, and these
// are handled in a set sequence: blasts, sound, change of creature, then clearing the map. Each
// step is also counted and queued for the ending.
void m11_apply_fuse_mutation_plan_f0446(M11GameView *view, int32_t map, int32_t x, int32_t y,
                                        const Tk1EndgameFusePlan *plan) {
    if (!view || !plan) return;
    Tk1World &w = view->world;
    M11Endgame &e = view->endgame;
    Tk1DungeonThings *t = w.dungeon_things;
    const Tk1MapDescriptor *m = map_of(view, map);
    for (int32_t s = 0; s < plan->step_count && s < kTk1EndgameMaxPlanSteps; ++s) {
        const Tk1EndgameFuseStep &step = plan->steps[s];
        if (step.fireball) {
            const Tk1ExplosionRequest r = blast(view, 0, step.attack, map, x, y);
            orch_create_explosion_with_fallback_compat(&w, &r, r.centred ? 0 : r.cell);
        }
        if (step.harm) {
            const Tk1ExplosionRequest r = blast(view, 3, step.attack, map, x, y);
            orch_create_explosion_with_fallback_compat(&w, &r, r.centred ? 0 : r.cell);
        }
        if (step.buzz) {
            m11_audio_emit_source_sound(view, 14, 4);
            ++e.sounds_played;
            if (step.kind == 5) ++e.kind5_sounds;
        }
        if (step.morph && t && t->groups) {
            const uint16_t group = m11_find_group_on_square(&w, map, x, y);
            if (group <= 0xFFFD && tk1_thing_index(group) < t->group_count) {
                // The decoded group is changed first and then written back to its raw record, so
                // that both forms agree. The AI record below gets the same type and direction.
                Tk1ThingGroup &g = t->groups[tk1_thing_index(group)];
                g.creature_type = (uint8_t)step.creature_type;
                g.health[0] = 10000;
                g.behaviour = 255 & 15;
                // Flipping bit 1 of a direction gives its opposite, so the creature faces against
                // the party's direction: 0 becomes 2 and 1 becomes 3.
                g.direction = (uint8_t)(((w.party.direction & 3) ^ 2) & 3);
                orch_write_raw_group_compat(t, tk1_thing_index(group));
            }
            const int ai = m11_find_creature_ai_on_square(view, map, x, y);
            if (ai >= 0) {
                w.creature_ai[ai].words[TK1_AI_WORD_CREATURE_TYPE] = step.creature_type;
                w.creature_ai[ai].words[TK1_AI_WORD_DIRECTIONS] = (w.party.direction & 3) ^ 2;
            }
        }
        if (step.hide_fluxcages) e.completed = 1;
        if (step.clear_groups && m) {
            for (int32_t cx = 0; cx < m->width; ++cx) {
                for (int32_t cy = 0; cy < m->height; ++cy) {
                    // The square where the ending takes place keeps its group, as the changed
                    // creature has to remain there.
                    if (cx == x && cy == y) continue;
                    const uint16_t group = m11_find_group_on_square(&w, map, cx, cy);
                    if (group > 0xFFFD) continue;
                    // AI records go only once the group has really left its square; otherwise a
                    // group still on the map would lose its state.
                    if (m11_unlink_thing_from_square(&w, map, cx, cy, group))
                        remove_ai_records(w, tk1_thing_index(group));
                }
            }
        }
        if (step.kind == 5) ++e.kind5_steps;
        ++e.steps_and_texts;
        queue_entry(e, step.kind, step.attack, step.creature_type);
    }
}

// Shows the ending texts stored on square (0,0) of the map. Their first letter gives the order, A
// then B and so on, and is not displayed, so their order in the thing chain doesn't matter.
void m11_print_endgame_text_messages_f0446(M11GameView *view, int32_t map) {
    if (!view) return;
    Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    if (!t || !t->text_strings || t->text_string_count <= 0 || !map_of(view, map)) return;
    int indices[kChainLimit];
    int count = 0;
    uint16_t thing = m11_square_chain_head(&w, map, 0, 0);
    // The limit of 1024 links ends the walk even if the chain loops back on itself.
    for (int n = 0; n < 1024 && thing <= 0xFFFD && count < kChainLimit; ++n) {
        if (tk1_thing_type(thing) == TK1_THING_TEXTSTRING) indices[count++] = tk1_thing_index(thing);
        const uint16_t next = orch_next_thing_compat(t, thing);
        // Both 0xFFFF and 0xFFFE lie above 0xFFFD, so either value ends the loop.
        thing = next == 0xFFFF ? 0xFFFE : next;
    }
    M11Endgame &e = view->endgame;
    char letter = 'A';
    for (int search = 0; search < count; ++search) {
        char text[128];
        const char *found = nullptr;
        // The scan must stop at a match, because `found` points into `text` and another decode
        // would overwrite it. Texts that fail to decode are passed over.
        for (int i = 0; i < count && !found; ++i) {
            if (F0508_DUNGEON_DecodeTextStringThing_Compat(t, indices[i], 0x8001, text, (int)sizeof text) < 0) continue;
            // One leading line break is skipped before the letter is compared: while B is sought,
            // "\nBTHE END" yields "THE END".
            const char *start = text[0] == '\n' ? text + 1 : text;
            if (start[0] == letter) found = start + 1;
        }
        // The letters are taken in turn: a missing one ends the texts.
        if (!found) break;
        ++letter;
        char shown[160];
        std::snprintf(shown, sizeof shown, "\n%s", gk_po_gettext_in_domain("tk1", found));
        // The log is emptied before the push, so the text doesn't share it with older messages.
        view->message_log = M11MessageLog{};
        M11_MessageLog_Push(&view->message_log, shown, 15);
        ++e.steps_and_texts;
        queue_entry(e, 10, 0, 0);
        // `queue_entry` stores a hold of 0, so the real value is filled in afterwards.
        if (e.filled > 0) e.queue[e.filled - 1].hold = kTextHold;
        e.total += kTextHold;
    }
}

// Has to follow the steps and the texts, because it adds the closing delay to their total. The
// ending counts as done at once only if there is no time to wait and nothing was counted. A
// negative track number requests no music.
void m11_apply_fuse_final_endgame_params_f0446(M11GameView *view, const Tk1EndgameFusePlan *plan) {
    if (!view || !plan) return;
    M11Endgame &e = view->endgame;
    e.phase_countdown = plan->ending_delay;
    e.closing_hold_option = plan->restart_allowed;
    e.total += plan->ending_delay;
    if (e.total <= 0 && e.steps_and_texts == 0) e.done = 1;
    if (plan->music_track >= 0 && view->music_enabled) M11_Audio_RequestSourceMusicTrack(&view->audio, plan->music_track);
}

// Returns 1 when the attempt has an outcome, including a miss, an empty square or an escape, and 0
// when there is no view or map, the verdict is not a fusion or no plan can be built.
int m11_perform_fuse_action_at(M11GameView *view, const char *champion_name, int32_t map, int32_t x,
                               int32_t y) {
    if (!view) return 0;
    Tk1World &w = view->world;
    const Tk1MapDescriptor *m = map_of(view, map);
    if (!m) return 0;
    const char *name = champion_name ? champion_name : "";
    if (!inside(*m, x, y)) {
        m11_log_event(view, 9, "T%u: %s FUSES BEYOND THE WALL", w.tick, name);
        return 1;
    }
    const Tk1ExplosionRequest request = blast(view, 3, 255, map, x, y);
    // The blast is created before the creature is looked up, so it takes place even when there is
    // nothing to fuse.
    orch_create_explosion_with_fallback_compat(&w, &request, request.centred ? 0 : request.cell);
    const uint16_t group = m11_find_group_on_square(&w, map, x, y);
    const Tk1DungeonThings *t = w.dungeon_things;
    int32_t creature_type = -1;
    if (group <= 0xFFFD && t && t->groups && tk1_thing_index(group) < t->group_count)
        creature_type = t->groups[tk1_thing_index(group)].creature_type;
    int32_t flags[4] = {};
    const int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
    for (int k = 0; k < 4; ++k) {
        int32_t cages = 0;
        // Cages are counted in the explosion list here, whereas the danger reaction asks about the
        // things on the square. The results are reduced to 0 or 1 per side.
        F0871_RUNTIME_CountFluxcagesOnSquare_Compat(&w.explosions, map, nx[k], ny[k], &cages);
        flags[k] = cages > 0 ? 1 : 0;
    }
    int32_t ex = x, ey = y;
    // The escape search, and with it the random draw, runs only when the creature is the boss.
    const int escape = creature_type == kTk1EndgameBossType &&
                       m11_find_lord_vorrag_escape_square_f0225(view, map, x, y, flags, &ex, &ey);
    Tk1EndgameFuseVerdict verdict{};
    TK1_Endgame_EvaluateFuseAction(x, y, m->width, m->height, creature_type, flags, escape, &verdict);
    if (!verdict.boss_present) {
        m11_log_event(view, 9, "T%u: %s FUSES NOTHING", w.tick, name);
        return 1;
    }
    if (verdict.escapes) {
        m11_move_group_thing_f0225(view, map, x, y, ex, ey, group);
        m11_log_event(view, 11, "T%u: LORD VORRAG SLIPS THE FLUXCAGE", w.tick);
        return 1;
    }
    if (!verdict.fused) return 0;
    static Tk1EndgameFusePlan plan;
    // The plan is static and keeps its contents between calls, so it is cleared before being built
    // again.
    plan = Tk1EndgameFusePlan{};
    if (!TK1_Endgame_BuildFuseMutationPlan(&plan)) return 0;
    m11_remove_fluxcages_on_square_f0446(view, w.party.map, w.party.x, w.party.y);
    m11_remove_fluxcages_on_square_f0446(view, map, x, y);
    m11_apply_fuse_mutation_plan_f0446(view, map, x, y, &plan);
    w.magic.spell_shield = 100;
    w.magic.fire_shield = 100;
    w.magic.party_shield = 100;
    w.magic.light = 200;
    m11_print_endgame_text_messages_f0446(view, map);
    m11_apply_fuse_final_endgame_params_f0446(view, &plan);
    w.game_won = 1;
    // Start tick and active flag are set once; a later fusion while the ending is active keeps the
    // first start tick.
    if (!view->endgame.active) {
        view->endgame.active = 1;
        view->endgame_started_tick = w.tick;
    }
    m11_log_event(view, 7, "T%u: %s FUSES VORRAG AND ORDER", w.tick, name);
    m11_set_status(view, "ENDGAME", "FUSE COMPLETE");
    return 1;
}

// Runs the fuse at once for a chosen living champion, aimed at the square in front of the party.
// The champion becomes leader first, because the blast records the current leader as its source.
int M11_GameView_ProbeF0407FuseImmediate(M11GameView *view, int32_t champion) {
    if (!view || champion < 0 || champion >= TK1_PARTY_SIZE || champion >= view->world.party.champion_count)
        return 0;
    Tk1Party &p = view->world.party;
    Tk1Champion &c = p.champions[champion];
    if (!c.present || c.health[0] == 0) return 0;
    p.leader = champion;
    c.facing = (uint8_t)(p.direction & 3);
    char raw[TK1_CHAMPION_NAME_SIZE + 1];
    std::memcpy(raw, c.name, TK1_CHAMPION_NAME_SIZE);
    // The name field may fill its whole width without a terminator, so it is copied to a buffer
    // one byte longer and closed there.
    raw[TK1_CHAMPION_NAME_SIZE] = '\0';
    char name[16];
    m11_format_champion_name(raw, name, sizeof name);
    int dx = 0, dy = 0;
    F0701_MOVEMENT_GetStepDelta_Compat(p.direction, TK1_MOVE_FORWARD, &dx, &dy);
    return m11_perform_fuse_action_at(view, name, p.map, p.x + dx, p.y + dy);
}
