/*
 * Plays the turns of creature groups on the party's map while the world holds no creature AI
 * records of its own. A pass over the map's squares picks at most one group per square and hands
 * it to a turn that tries, in order, fleeing, attacking or stealing, launching a projectile, and
 * stepping by sight, smell or wandering. Rule functions decide from a context filled out of the
 * live world, and the code here carries out their plans on square chains, projectiles, the
 * timeline and champions. Random choices all draw on the world's one random state, so the order of
 * calls is part of the behaviour. Helpers return 0 when nothing happened, which lets a turn fall
 * through or end without a sound or message.
 */
#include "gameview/tk1/creature_behaviour_m11.h"

#include <cstdlib>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tk1/party_death_m11.h"
#include "gameview/pipeline_tick_m11.h"
#include "gameview/tick_emissions_m11.h"
#include "tk1/rules/tk1_combat.h"
#include "gameview/tk1/tk1_combat_log.h"
#include "tk1/rules/tk1_combat_rules.h"
#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/world/tk1_creature_ai_state.h"
#include "tk1/rules/tk1_creature_info.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "gameview/dungeon_light_m11.h"
#include "tk1/rules/tk1_group_behaviour.h"
#include "tk1/world/tk1_group_reactions.h"
#include "tk1/rules/tk1_group_sight.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/world/tk1_projectile_bookkeeping.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/rules/tk1_impact_plans.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/rules/tk1_movement.h"
#include "tk1/rules/tk1_skills.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_thing_chains.h"
#include "gameview/world_services_m11.h"

namespace {

constexpr int kChainLimit = 64;
// Steps by direction: 0 lowers y, 1 raises x, 2 raises y and 3 lowers x. Opposite directions
// differ by 2, so direction ^ 2 turns back; both tables must keep this order.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
constexpr int kRevorer = 2;
constexpr int kFleeing = 5;

// The settings row of the running title for the cheat switches.
int32_t settings_row(const M11GameView *view) { return m11_play_settings_row(view); }

// Both the kind and the id must match; the tick pass leaves such a title alone.
bool title_a_proper(const M11GameView *view) {
    return view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE && std::strcmp(view->game_id, "tk1") == 0;
}

// Draws advance the world's random state, so adding, dropping or reordering a call changes every
// later result. Callers treat the value as lying in 0 to n - 1.
int draw(M11GameView *view, int n) { return F0732_COMBAT_RngRandom_Compat(&view->world.random_state, n); }

bool living(const Tk1Champion &c) { return c.present && c.health[0] > 0; }

// Thing values above 0xFFFD are markers for no thing or end of chain, so anything up to 0xFFFD is
// a real group.
bool square_holds_group(const Tk1World &w, int32_t map, int32_t x, int32_t y) {
    return m11_find_group_on_square(&w, map, x, y) <= 0xFFFD;
}

// Turns a thing value into its record, or null when the value is a marker, is not a group or lies
// past the table. Callers also compare the result with a record they were handed, which proves
// that the record is the table's own entry and not a copy.
Tk1ThingGroup *live_group(M11GameView *view, uint16_t group) {
    Tk1DungeonThings *t = view->world.dungeon_things;
    if (!t || !t->groups || group > 0xFFFD || tk1_thing_type(group) != TK1_THING_GROUP) return nullptr;
    const int index = tk1_thing_index(group);
    return index < t->group_count ? &t->groups[index] : nullptr;
}

// The stored name fills a fixed field that need not end in a zero, so it is copied into a buffer
// one byte longer and closed there before formatting.
void champion_label(const Tk1Champion &c, char *out, size_t size) {
    char name[TK1_CHAMPION_NAME_SIZE + 1];
    std::memcpy(name, c.name, TK1_CHAMPION_NAME_SIZE);
    name[TK1_CHAMPION_NAME_SIZE] = '\0';
    m11_format_champion_name(name, out, size);
}

// Moves the group thing and every AI record of it (or on its old square).
bool relink_group(M11GameView *view, uint16_t group, int32_t x, int32_t y, int32_t nx, int32_t ny) {
    Tk1World &w = view->world;
    const int32_t map = w.party.map;
    const int index = tk1_thing_index(group);
    if (!m11_unlink_thing_from_square(&w, map, x, y, group)) return false;
    // The thing is taken off the old square first, so it is never in two chains. If the new square
    // refuses it, it goes back to the old one, at the head of the chain and not necessarily at its
    // former place.
    if (!m11_prepend_thing_to_square(&w, map, nx, ny, group)) {
        m11_prepend_thing_to_square(&w, map, x, y, group);
        return false;
    }
    const Tk1ThingGroup *g = live_group(view, group);
    const uint32_t count = w.creature_ai_count < 128 ? w.creature_ai_count : 128;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t *words = w.creature_ai[i].words;
        const bool on_old = words[TK1_AI_WORD_MAP] == map && words[TK1_AI_WORD_X] == x && words[TK1_AI_WORD_Y] == y;
        // A record is carried along if it names this group or if it stands on the square being
        // left, so records tied to the square by position alone do not stay behind.
        if (words[TK1_AI_WORD_GROUP_INDEX] != index && !on_old) continue;
        words[TK1_AI_WORD_X] = nx;
        words[TK1_AI_WORD_Y] = ny;
        if (g) words[TK1_AI_WORD_CREATURE_TYPE] = g->creature_type;
    }
    return true;
}

// Spaces actions by the tick count alone, with no timer kept per group: an interval of 6 is due on
// ticks 0, 6, 12 and so on. Zero or a negative interval is due on every tick, so a caller that
// wants it to mean never must test for that first.
bool interval_due(uint32_t tick, int32_t interval) { return interval <= 0 || tick % (uint32_t)interval == 0; }

constexpr int kCreatureTypes = 27;
constexpr int kElementMask = 7;
constexpr uint8_t kFakeWallImaginary = 0x01;
constexpr uint8_t kFakeWallOpen = 0x04;
// A ranges word must exceed this value before a launch is considered. With the range taken as word
// / 4096, the smallest word that passes, 8192, gives range 2, so a range of 1 never launches.
constexpr int32_t kRangedWordMinimum = 8191;
constexpr int32_t kInvisibilityCode = 71;
constexpr int32_t kMovementReaction = 37;

int32_t manhattan(int32_t x, int32_t y, int32_t tx, int32_t ty) { return std::abs(tx - x) + std::abs(ty - y); }

// Every creature of the group faces the live record's direction: the host
// drives groups the world keeps no active entry for.
int32_t group_directions(const Tk1ThingGroup &g) { return (g.direction & 3) * 0x55; }

// Invisibility spells still running: their expiries wait on the timeline.
int32_t invisibility_events(const Tk1World &w) {
    int32_t n = 0;
    for (uint32_t i = 0; i < w.timeline.count && i < (uint32_t)kTk1TimelineCapacity; ++i)
        n += w.timeline.events[i].w8 == kInvisibilityCode ? 1 : 0;
    return n;
}

// The behaviour state the rules read for one group on (x, y) of the party's
// map; false without the creature's data. The route callbacks point at
// `route`, which must outlive the context.
bool fill_context(M11GameView *view, const Tk1ThingGroup &g, int32_t x, int32_t y, M11CreatureRoute *route,
                  Tk1V1GroupBehaviorContext *c) {
    Tk1World &w = view->world;
    std::memset(c, 0, sizeof *c);
    // The type is checked against the table size before the lookup, as it comes straight from the
    // dungeon's record.
    if (g.creature_type >= kCreatureTypes ||
        !F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, g.creature_type, &c->creature))
        return false;
    *route = M11CreatureRoute{view, w.party.map};
    c->group_x = x;
    c->group_y = y;
    c->party_x = w.party.x;
    c->party_y = w.party.y;
    c->party_map = c->group_map = w.party.map;
    c->champion_count = w.party.champion_count;
    c->distance = manhattan(x, y, w.party.x, w.party.y);
    c->party_invisibility = invisibility_events(w);
    c->darkness = m11_compute_dungeon_palette_index(view);
    // Sight and smell share the one route object; only the callback differs. Both read it through
    // a plain pointer, so a caller keeps the route and the context in the same scope.
    c->sight_test = m11_group_sight_route_square_blocked;
    c->sight_user_data = route;
    c->smell_test = m11_group_smell_route_square_blocked;
    c->smell_user_data = route;
    c->creature_type = g.creature_type;
    c->behaviour_state = g.behaviour;
    // The low two bits hold the index of the last creature, not the number of creatures: 0 is a
    // lone creature and 3 is a full group of four.
    c->highest_creature = g.count_field & 3;
    c->creature_size = (int32_t)(c->creature.attributes & 3);
    c->archenemy = (int32_t)((c->creature.attributes >> 13) & 1);
    // At least 1, so a creature without a movement time still has a usable one, also where
    // wandering falls back on it for want of a history.
    c->movement_ticks = c->creature.movement_ticks > 0 ? (int32_t)c->creature.movement_ticks : 1;
    c->current_tick = w.tick;
    return true;
}

// A square the group may step onto: passable, not the party's and free of
// other groups.
bool free_for_group(const Tk1World &w, int32_t map, int32_t x, int32_t y) {
    return F0707_MOVEMENT_IsSquarePassableForContext_Compat(w.dungeon_header, map, x, y, 1) &&
           !(x == w.party.x && y == w.party.y) && !square_holds_group(w, map, x, y);
}

// The square's description for the sight and smell rules; false when the
// square blocks outright (off the map, an invalid map, an unknown element).
bool describe_square(const Tk1World &w, int32_t map, int32_t x, int32_t y, Tk1V1GroupSquareDescription *d) {
    const Tk1DungeonHeader *h = w.dungeon_header;
    if (!h || !h->maps || map < 0 || map >= h->map_count) return false;
    uint8_t byte = 0;
    if (!m11_get_square_byte(&w, map, x, y, &byte)) return false;
    std::memset(d, 0, sizeof *d);
    // The top three bits are the element and the low bits its state. Door state and wall flags are
    // both read from those low bits whatever the element is: 0x85 gives element 4, door state 5
    // and both wall flags set.
    d->element = byte >> 5;
    if (d->element == kElementMask) return false;
    d->door_state = byte & 7;
    d->fake_wall_open = (byte & kFakeWallOpen) ? 1 : 0;
    d->fake_wall_imaginary = (byte & kFakeWallImaginary) ? 1 : 0;
    if (d->element == TK1_ELEMENT_DOOR) {
        // The door thing heading the square's chain says whether its type
        // can be seen through; a door whose two records disagree cannot.
        const Tk1DungeonThings *t = w.dungeon_things;
        const uint16_t head = m11_square_chain_head(&w, map, x, y);
        // Unless all of these checks pass, door_see_through keeps the zero from the memset, so a
        // door that cannot be identified counts as opaque.
        if (t && t->doors && head <= 0xFFFD && tk1_thing_type(head) == TK1_THING_DOOR) {
            const int index = tk1_thing_index(head);
            const uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_DOOR, index);
            // The raw record's first two bytes, low byte first, must equal the decoded link. The
            // limit on door_type keeps the index into the map's door kinds at 0 or 1.
            if (index < t->door_count && raw && (raw[0] | raw[1] << 8) == t->doors[index].link &&
                t->doors[index].door_type <= 1) {
                const int kind = tk1_dungeon_map_traits(&h->maps[map]).door_kinds[t->doors[index].door_type] & 3;
                // Kinds 1 and 2 hide what is behind them; 0 and 3 can be seen through.
                d->door_see_through = kind == 1 || kind == 2 ? 0 : 1;
            }
        }
    }
    return true;
}

// Answers 1 for blocked whenever the square cannot be judged, be it a missing view or a square
// that has no description, so creatures neither see nor smell across the edge of the map.
int route_square_blocked(void *route, int32_t x, int32_t y, bool smell) {
    const M11CreatureRoute *r = static_cast<const M11CreatureRoute *>(route);
    if (!r || !r->view) return 1;
    Tk1V1GroupSquareDescription d{};
    if (!describe_square(r->view->world, r->map, x, y, &d)) return 1;
    return smell ? F0817e_TK1_GROUP_IsSmellPartyBlocked_Compat(&d) : F0817d_TK1_GROUP_IsViewPartyBlocked_Compat(&d);
}

}  // namespace

int m11_group_sight_route_square_blocked(void *route, int32_t x, int32_t y) {
    return route_square_blocked(route, x, y, false);
}

int m11_group_smell_route_square_blocked(void *route, int32_t x, int32_t y) {
    return route_square_blocked(route, x, y, true);
}

// Returns 1 when the group is aware of the party. A distance of 0 together with 1 means that both
// share a square, while 0 with a result of 0 means not seen or bad input, so callers must look at
// the result before the distance.
int m11_group_visible_party_distance_f0200(M11GameView *view, uint16_t group, const Tk1ThingGroup *record,
                                           int32_t x, int32_t y, int32_t *out_distance) {
    if (out_distance) *out_distance = 0;
    // The record must be the live table entry for this thing; a copy, even with equal contents, is
    // refused.
    if (!view || !record || !out_distance || live_group(view, group) != record) return 0;
    M11CreatureRoute route{};
    Tk1V1GroupBehaviorContext c{};
    if (!fill_context(view, *record, x, y, &route, &c)) return 0;
    if (c.distance == 0) return 1;  // the party stands on the group's square
    int32_t distance = 0;
    // The rule may draw from the world's random state, so asking twice in one tick is not the same
    // as asking once.
    F0818a_TK1_GROUP_GetDistanceToVisiblePartyWithRoute_Compat(&c, group_directions(*record), -1,
                                                               &view->world.random_state, &distance);
    *out_distance = distance;
    return distance > 0 ? 1 : 0;
}

// Yields a plan only for a group that really stands on (x, y) and not on the party's square. The
// output is cleared first, so a failed call leaves an empty plan and never an old one.
int m11_group_smell_party_direction_f0201(M11GameView *view, uint16_t group, const Tk1ThingGroup *record,
                                          int32_t x, int32_t y, Tk1V1SmellPlan *out_plan) {
    if (out_plan) std::memset(out_plan, 0, sizeof *out_plan);
    if (!view || !record || !out_plan || live_group(view, group) != record) return 0;
    Tk1World &w = view->world;
    if (!m11_group_live_position_matches_source(view, group, w.party.map, x, y)) return 0;
    M11CreatureRoute route{};
    Tk1V1GroupBehaviorContext c{};
    if (!fill_context(view, *record, x, y, &route, &c) || c.distance == 0) return 0;
    // The directions toward the party must be in the context before the smell rule runs, since
    // fill_context leaves them zero. Working them out can itself use up a draw.
    m11_creature_compute_primary_secondary_dirs(view, x, y, w.party.x, w.party.y, &c.primary_direction,
                                                &c.secondary_direction);
    Tk1V1SmellPlan plan{};
    // Only ordinals 1 to 4 name a direction; 0 means that nothing was smelled.
    if (!F0819c_TK1_GROUP_BuildSmelledPartyDirectionPlanWithRoute_Compat(&c, nullptr, &w.random_state, &plan) ||
        !plan.valid || plan.ordinal < 1 || plan.ordinal > 4)
        return 0;
    *out_plan = plan;
    return 1;
}

// Asks the group rules for a reaction and carries it out only if it is a move. The output position
// is the old square unless the step succeeds, so callers can use it either way.
int m11_creature_try_wander(M11GameView *view, uint16_t group, Tk1ThingGroup *record, int32_t x, int32_t y,
                            int32_t *out_x, int32_t *out_y) {
    if (out_x) *out_x = x;
    if (out_y) *out_y = y;
    if (!view || !record || live_group(view, group) != record) return 0;
    Tk1World &w = view->world;
    const int32_t map = w.party.map;
    M11CreatureRoute route{};
    Tk1V1GroupBehaviorContext c{};
    if (!fill_context(view, *record, x, y, &route, &c)) return 0;
    // The facts are stored by direction number, in the same order as the step tables, so the
    // direction in the plan refers to the same neighbour.
    for (int d = 0; d < 4; ++d)
        F0890g_ORCH_BuildGroupMovementFacts_Compat(&w, map, x + kDx[d], y + kDy[d], &c.near_squares[d]);
    Tk1V1ActiveGroupView history{};
    history.group_index = tk1_thing_index(group);
    history.directions = group_directions(*record);
    history.cells = record->cells;
    // The difference is kept to eight bits, so it survives a stored tick that holds only a low
    // byte: tick 260 against a stored 2 gives 258 & 255 = 2. Without a history the creature counts
    // as having waited its full movement time.
    c.ticks_since_last_move = F0209_TK1_GROUP_ReadHistory_Compat(&w, tk1_thing_index(group), &history) == 1
                                  ? (int32_t)((w.tick - (uint32_t)history.last_move_tick) & 255u)
                                  : c.movement_ticks;
    // Asked as the group's movement reaction, the one that wanders.
    c.reaction_event_type = kMovementReaction;
    Tk1V1GroupReactionPlan plan{};
    if (!F0810_TK1_GROUP_DispatchBehavior_Compat(&c, &history, &w.random_state, &plan) ||
        plan.outcome != TK1_GROUP_OUTCOME_MOVE || plan.move_direction < 0 || plan.move_direction > 3)
        return 0;
    if (!m11_group_live_position_matches_source(view, group, map, x, y)) return 0;
    const int32_t nx = x + kDx[plan.move_direction], ny = y + kDy[plan.move_direction];
    // Unlike a step toward the party, wandering never enters the party's square, as free_for_group
    // rules it out.
    if (!free_for_group(w, map, nx, ny) || !relink_group(view, group, x, y, nx, ny)) return 0;
    // The history receives the square just left and is written only after the move has succeeded,
    // so a refused step does not count as one.
    F0209_TK1_GROUP_CommitMoveHistory_Compat(&w, tk1_thing_index(group), x, y);
    if (out_x) *out_x = nx;
    if (out_y) *out_y = ny;
    return 1;
}

// Returns 1 only once the projectile exists and its movement is on the timeline. The plain checks
// come before the first draw, so a group that is out of range, out of line or not due leaves the
// random state alone.
int m11_creature_maybe_launch_projectile(M11GameView *view, uint16_t group, int32_t group_index,
                                         const Tk1ThingGroup *record, int32_t x, int32_t y, int32_t distance) {
    if (!view || !record || live_group(view, group) != record || tk1_thing_index(group) != group_index) return 0;
    Tk1World &w = view->world;
    M11CreatureRoute route{};
    Tk1V1GroupBehaviorContext c{};
    if (!fill_context(view, *record, x, y, &route, &c)) return 0;
    const int32_t ranged = (int32_t)(c.creature.ranges & 0xFFFF);
    // The range is the top four bits of the word: 0x5000 is 20480, and 20480 / 4096 = 5. The party
    // must lie within that many squares and in the same row or column.
    const int32_t range = ranged / 4096;
    if (ranged <= kRangedWordMinimum || range < distance || distance <= 0 ||
        (x != w.party.x && y != w.party.y))
        return 0;
    const Tk1CreatureProfile *profile = F0890e_ORCH_GetCreatureProfileForWorld_Compat(&w, record->creature_type);
    if (!profile || !interval_due(w.tick, profile->attack_delay)) return 0;
    // A far reach fires rarely: range r fires with chance (17 - r) / 16.
    if (draw(view, 16) + 1 < range) return 0;
    m11_creature_compute_primary_secondary_dirs(view, x, y, w.party.x, w.party.y, &c.primary_direction,
                                                &c.secondary_direction);
    // The distance handed in replaces the one from fill_context and also serves as the visible
    // distance, which the context leaves at zero.
    c.distance = distance;
    c.visible_distance = distance;
    Tk1V1ActiveGroupView active{};
    active.group_index = group_index;
    active.directions = group_directions(*record);
    active.cells = record->cells;
    Tk1V1CreatureProjectileAttack attack{};
    if (!F0823_TK1_GROUP_ResolveProjectileAttack_Compat(&c, &active, -1, &w.random_state, &attack) ||
        !attack.launched || attack.subtype_code < 0)
        return 0;
    // The subtype goes into the low byte under a fixed high byte. A negative subtype was refused
    // above, since masking would turn it into a valid-looking code.
    const Tk1V1CreatureLaunch launch{group_index, w.party.map, x, y, 0xFF00 | (attack.subtype_code & 0xFF),
                                     attack.launch_cell, attack.direction, attack.kinetic_energy,
                                     attack.attack, attack.step_energy, w.tick};
    Tk1ProjectileRequest request{};
    int32_t slot = -1;
    Tk1TimelineEvent event{};
    if (!tk1_v1_build_creature_projectile_create_input_pc34(&launch, &request) ||
        !F0810_PROJECTILE_Create_Compat(&request, &w.projectiles, &slot, &event))
        return 0;
    // The world's timeline moves the projectile from here on.
    if (!F0721_TIMELINE_Schedule_Compat(&w.timeline, &event)) {
        F0813_PROJECTILE_Despawn_Compat(&w.projectiles, slot);
        return 0;
    }
    w.lifecycle.last_creature_attack_tick = (int32_t)w.tick;
    m11_audio_emit_creature_attack_sound_ex(view, record->creature_type, x, y, 0);
    m11_log_event(view, 9, "T%u: %s LAUNCHES PROJECTILE", w.tick, m11_creature_name(view, record->creature_type));
    return 1;
}

// Checks only the game id and the party's map number; nothing about the dungeon's contents is
// compared.
int m11_is_stock_tk1_hall_map0(const M11GameView *view) {
    return view && std::strcmp(view->game_id, "tk1") == 0 && view->world.party.map == 0 ? 1 : 0;
}

// Picks by position among the living, so the dead are never chosen and use up no turn. With
// champions 0, 2 and 3 alive, seed 7 gives 7 % 3 = 1, the second living one, which is champion 2.
// Returns -1 when nobody is alive.
int m11_pick_alive_champion_index(const M11GameView *view, int64_t seed) {
    if (!view) return -1;
    const Tk1Party &p = view->world.party;
    int alive = 0;
    for (int i = 0; i < p.champion_count && i < TK1_PARTY_SIZE; ++i) alive += living(p.champions[i]) ? 1 : 0;
    if (alive == 0) return -1;
    int64_t n = (seed < 0 ? -seed : seed) % alive;
    for (int i = 0; i < p.champion_count && i < TK1_PARTY_SIZE; ++i) {
        if (!living(p.champions[i])) continue;
        if (n-- == 0) return i;
    }
    return -1;
}

int m11_build_projectile_defender_champion_snapshot(const Tk1World *world, int32_t champion,
                                                    int32_t attack_type, Tk1DefenderSnapshot *out) {
    return orch_build_defender_champion_snapshot_compat(world, champion, attack_type, out) == 1 ? 1 : 0;
}

// The primary direction follows the longer axis and the secondary the other one. From (5, 5) to
// (8, 4) the gaps are 3 and 1, so primary is 1 and secondary is 0. Equal gaps are settled by a
// draw. On the same square it returns 0 with directions 0 and 1 and draws nothing.
int m11_creature_compute_primary_secondary_dirs(M11GameView *view, int32_t x, int32_t y, int32_t tx,
                                                int32_t ty, int32_t *primary, int32_t *secondary) {
    int32_t p = 0, s = 1;
    int result = 0;
    if (view && (x != tx || y != ty)) {
        result = 1;
        const int32_t v = ty < y ? 0 : 2;
        const int32_t h = tx < x ? 3 : 1;
        if (x == tx) {
            p = v;
            // In a straight line there is no second axis to close, so the secondary is one of the
            // two sideways directions at random, which lets a blocked group go round either side.
            s = draw(view, 2) ? 3 : 1;
        } else if (y == ty) {
            p = h;
            s = draw(view, 2) ? 2 : 0;
        } else {
            const int32_t dy = std::abs(ty - y), dx = std::abs(tx - x);
            const bool horizontal = dy < dx ? true : dx < dy ? false : draw(view, 2) != 0;
            p = horizontal ? h : v;
            s = horizontal ? v : h;
        }
    }
    if (primary) *primary = p;
    if (secondary) *secondary = s;
    return result;
}

// Takes the first direction that can be entered and moves the group there. A group already on the
// party's square stays put, so a fleeing group cannot leave that square through here.
int m11_creature_try_move_with_directions(M11GameView *view, uint16_t group, int32_t x, int32_t y,
                                          int32_t primary, int32_t secondary, int32_t *out_x,
                                          int32_t *out_y) {
    if (out_x) *out_x = x;
    if (out_y) *out_y = y;
    if (!view) return 0;
    Tk1World &w = view->world;
    const int32_t map = w.party.map;
    if (!m11_group_live_position_matches_source(view, group, map, x, y)) return 0;
    if (x == w.party.x && y == w.party.y) return 0;
    int32_t candidates[4];
    int count = 0;
    // Masking keeps the directions inside the step tables.
    primary &= 3;
    secondary &= 3;
    if (primary == secondary) {
        candidates[count++] = primary;
        candidates[count++] = primary ^ 2;
    } else {
        // Order of trial is ahead, to the preferred side, to the other side, then back: primary 1
        // with secondary 0 gives 1, 0, 2, 3. Equal directions leave no sideways choice, hence the
        // shorter list above.
        candidates[count++] = primary;
        candidates[count++] = secondary;
        candidates[count++] = secondary ^ 2;
        candidates[count++] = primary ^ 2;
    }
    for (int i = 0; i < count; ++i) {
        // Turning back is tried only now and then.
        if (i == count - 1 && draw(view, 4) != 0) break;
        const int32_t nx = x + kDx[candidates[i]], ny = y + kDy[candidates[i]];
        if (!F0707_MOVEMENT_IsSquarePassableForContext_Compat(w.dungeon_header, map, nx, ny, 1)) continue;
        // The party's square may be entered, which is how a group comes to attack at close
        // quarters. Any other square that already holds a group is passed over.
        const bool party_square = nx == w.party.x && ny == w.party.y;
        if (!party_square && square_holds_group(w, map, nx, ny)) continue;
        // A failed relink ends the attempt instead of going on to the next direction.
        if (!relink_group(view, group, x, y, nx, ny)) return 0;
        if (out_x) *out_x = nx;
        if (out_y) *out_y = ny;
        return 1;
    }
    return 0;
}

// Equal positions give no direction, so a group that is already with the party does not move.
int m11_creature_try_move(M11GameView *view, uint16_t group, int32_t x, int32_t y, int32_t *out_x,
                          int32_t *out_y) {
    if (out_x) *out_x = x;
    if (out_y) *out_y = y;
    if (!view) return 0;
    int32_t primary = 0, secondary = 1;
    if (!m11_creature_compute_primary_secondary_dirs(view, x, y, view->world.party.x, view->world.party.y,
                                                     &primary, &secondary))
        return 0;
    return m11_creature_try_move_with_directions(view, group, x, y, primary, secondary, out_x, out_y);
}

// The rule gets the directions toward the party in the context and writes the pair to flee by; the
// move then follows the usual order of trial, including the rare turn back. If the rule answers 0,
// the group stays where it is.
int m11_creature_try_flee(M11GameView *view, uint16_t group, int32_t x, int32_t y, int32_t *out_x,
                          int32_t *out_y) {
    if (out_x) *out_x = x;
    if (out_y) *out_y = y;
    const Tk1ThingGroup *g = view ? live_group(view, group) : nullptr;
    if (!g) return 0;
    Tk1World &w = view->world;
    Tk1V1GroupBehaviorContext context{};
    context.group_x = x;
    context.group_y = y;
    context.party_x = w.party.x;
    context.party_y = w.party.y;
    context.party_map = context.group_map = w.party.map;
    context.champion_count = w.party.champion_count;
    context.distance = std::abs(w.party.x - x) + std::abs(w.party.y - y);
    context.creature_type = g->creature_type;
    context.behaviour_state = g->behaviour;
    context.highest_creature = g->count_field;
    context.current_tick = w.tick;
    F0890d_ORCH_GetCreatureInfoForWorld_Compat(&w, g->creature_type, &context.creature);
    m11_creature_compute_primary_secondary_dirs(view, x, y, w.party.x, w.party.y, &context.primary_direction,
                                                &context.secondary_direction);
    int32_t directions[2] = {0, 1};
    if (!F0820_TK1_GROUP_GetFleeDirection_Compat(&context, directions)) return 0;
    return m11_creature_try_move_with_directions(view, group, x, y, directions[0], directions[1], out_x, out_y);
}

// Adds a loose thing to the group's possessions. It must already be out of any other chain,
// because its next link is overwritten here.
int m11_attach_projectile_associated_thing_to_group(M11GameView *view, uint16_t thing,
                                                    Tk1ThingGroup *group) {
    if (!view || !group || thing > 0xFFFD) return 0;
    Tk1DungeonThings *t = view->world.dungeon_things;
    // The extra entry leaves room for the end marker after a full 64 things.
    uint16_t chain[kChainLimit + 1];
    int32_t length = 0;
    uint16_t at = group->possessions;
    while (length < kChainLimit && at <= 0xFFFD) {
        chain[length++] = at;
        at = orch_next_thing_compat(t, at);
        if (at == 0xFFFF) at = 0xFFFE;
    }
    chain[length++] = 0xFFFE;
    Tk1V1ChainAttachPlan plan{};
    if (!tk1_v1_projectile_group_slot_attach_receipt_f0215_pc34(thing, group->possessions, chain, length, &plan) ||
        !plan.valid || plan.chain_too_long)
        return 0;
    // The thing's own link is closed before anything points to it; otherwise its old successors
    // would come along into the group's chain.
    m11_set_next_thing(t, thing, 0xFFFE);
    if (plan.as_first)
        group->possessions = thing;
    else
        m11_set_next_thing(t, plan.after, thing);
    return 1;
}

// Returns 1 when the attempt was resolved, even if nothing was taken, so a caller must not read 1
// as a theft. A champion index of -1, as the picker gives when nobody is alive, is refused here.
int m11_revorer_steal_from_champion(M11GameView *view, Tk1ThingGroup *group, int32_t champion) {
    if (!view || !group || group->creature_type != kRevorer) return 0;
    Tk1Party &p = view->world.party;
    if (champion < 0 || champion >= TK1_PARTY_SIZE || champion >= p.champion_count ||
        !p.champions[champion].present)
        return 0;
    Tk1Champion &c = p.champions[champion];
    uint32_t occupied = 0;
    // One bit for each filled slot, so that the rule can choose among things that exist: things in
    // slots 0 and 3 give 1 + 8 = 9. Slot values of 0xFFFE and 0xFFFF count as empty.
    for (int s = 0; s < TK1_CHAMPION_SLOT_COUNT; ++s)
        if (c.slots[s] < 0xFFFE) occupied |= 1u << s;
    const int32_t value =
        view->world.lifecycle.slots[champion].statistics[TK1_LIFECYCLE_STAT_LUCK].current;
    Tk1V1StealResult result{};
    if (!F0822_TK1_REVORER_ResolveStealAttempt_Compat(value, occupied, 0, &view->world.random_state, &result))
        return 0;
    int taken = 0;
    for (int s = 0; s < TK1_CHAMPION_SLOT_COUNT; ++s) {
        if (!(result.slot_mask & (1 << s)) || c.slots[s] >= 0xFFFE) continue;
        // The slot is emptied only after the group has the thing. A failed attach leaves it with
        // the champion, so it is neither lost nor held twice.
        if (m11_attach_projectile_associated_thing_to_group(view, c.slots[s], group)) {
            c.slots[s] = 0xFFFF;
            ++taken;
        }
    }
    if (taken > 0) {
        char name[16];
        champion_label(c, name, sizeof name);
        m11_log_event(view, 11, "T%u: REVORER STEALS FROM %s", view->world.tick, name);
    }
    // A new state of 0 means no change. The behaviour is kept to four bits, and setting it to the
    // fleeing value sends the group away on its later turns.
    if (result.new_state) group->behaviour = (uint8_t)(result.new_state & 15);
    return 1;
}

// Each living creature of the group makes one attack, and each result is applied before the next
// creature strikes. A champion killed by one creature is therefore no longer a target for the
// next.
void m11_creature_attack_party(M11GameView *view, const Tk1ThingGroup *group, int32_t x, int32_t y) {
    if (!view || !group) return;
    Tk1World &w = view->world;
    const Tk1CreatureProfile *profile = F0890e_ORCH_GetCreatureProfileForWorld_Compat(&w, group->creature_type);
    if (!profile) return;
    const Tk1DungeonHeader *h = w.dungeon_header;
    int32_t doubled = 0;
    // A difficulty of 3 gives each attacker a bonus of 6; without valid map data the bonus stays
    // 0.
    if (h && h->maps && w.party.map >= 0 && w.party.map < h->map_count)
        doubled = 2 * tk1_dungeon_map_traits(&h->maps[w.party.map]).difficulty;
    const char *creature = m11_creature_name(view, group->creature_type);
    for (int s = 0; s <= (group->count_field & 3); ++s) {
        if (group->health[s] == 0) continue;
        w.lifecycle.last_creature_attack_tick = (int32_t)w.tick;
        // Adding the creature's index spreads the blows: on tick 10 with three living champions,
        // creatures 0, 1 and 2 pick positions 1, 2 and 0 among the living.
        const int target = m11_pick_alive_champion_index(view, (int64_t)w.tick + s);
        if (target < 0) return;
        Tk1CreatureSnapshot attacker{};
        attacker.creature_type = group->creature_type;
        attacker.attack = profile->attack;
        attacker.defence = profile->defence;
        attacker.dexterity = profile->dexterity;
        attacker.base_health = profile->base_health;
        attacker.poison = profile->poison;
        attacker.attack_type = profile->attack_type;
        attacker.attributes = profile->attributes;
        attacker.wound_probabilities = profile->wound_probabilities;
        attacker.properties = profile->properties;
        // The map's difficulty raises the creature's hit roll and its blow;
        // the host adds no darkness term.
        attacker.bonus = doubled;
        attacker.darkness = 0;
        attacker.creature_index = s;
        attacker.health = group->health[s];
        Tk1DefenderSnapshot defender{};
        if (!m11_build_projectile_defender_champion_snapshot(&w, target, profile->attack_type, &defender))
            continue;
        // Any one of the three resting flags makes the defender count as resting, which is why
        // waking up clears all three.
        defender.resting = view->resting || w.party_resting || w.lifecycle.resting ? 1 : 0;
        // The champion parries with its PARRY level and dodges with the luck
        // its lifecycle slot keeps, which the blow then changes.
        const int parry = M11_GameView_GetSkillLevel(view, target, TK1_SKILL_PARRY);
        defender.defence_level = parry < 0 ? 0 : parry;
        const Tk1LifecycleStatistic &luck =
            w.lifecycle.slots[target].statistics[TK1_LIFECYCLE_STAT_LUCK];
        defender.luck = luck.current;
        defender.luck_maximum = luck.maximum;
        defender.luck_minimum = luck.third;
        Tk1CombatResult result{};
        if (!F0736_COMBAT_ResolveCreatureMelee_Compat(&attacker, &defender, &w.random_state, &result)) continue;
        // Luck is written back before the outcome is tested, so a miss can change it too. It is
        // clamped because the field is one byte: without the clamp 256 would be stored as 0.
        w.lifecycle.slots[target].statistics[TK1_LIFECYCLE_STAT_LUCK].current =
            (uint8_t)(defender.luck < 0 ? 0 : defender.luck > 255 ? 255 : defender.luck);
        if (result.resting_defender) {
            view->resting = 0;
            w.party_resting = 0;
            w.lifecycle.resting = 0;
            m11_log_event(view, 14, "T%u: WOKE UP", w.tick);
        }
        // From here on only a blow that did damage counts; misses leave no wound, timer or
        // message.
        if (result.outcome != 2 || result.damage < 1) continue;
        Tk1Champion &c = w.party.champions[target];
        const int32_t d = result.damage;
        // With god mode on only the health loss is dropped; wounds, poison, timers and log lines
        // still follow. Otherwise health stops at 0, since 7 less 12 would wrap to a huge value in
        // the unsigned field.
        if (!m11_play_settings(view, settings_row(view)).god_mode)
            c.health[0] = (uint16_t)(c.health[0] > d ? c.health[0] - d : 0);
        c.wounds = (uint16_t)(c.wounds | result.wound_mask);
        view->champion_damage_timer[target] = 5;
        view->champion_damage_amount[target] = d;
        if (result.poison >= 1) c.poison = (uint16_t)(c.poison + result.poison);
        char name[16];
        champion_label(c, name, sizeof name);
        m11_log_event(view, 9, "T%u: %s HIT BY %s FOR %d", w.tick, name, creature, d);
        TK1_CombatLog_OnCreatureAttack(w.tick, creature, name);
        TK1_CombatLog_Pushf(w.tick, 1, "T%u: %s hit for %d by %s", w.tick, name, d, creature);
        view->damage_flash_timer = 4;
        view->attack_cue_timer = 3;
        view->attack_cue_target = group->creature_type;
        m11_audio_emit_creature_attack_sound_ex(view, group->creature_type, x, y, 0);
    }
}

// Plays one turn and returns 1 if the group did something. The index must belong to the thing, and
// the position is looked up afresh and confirmed, so a group that has moved or gone is skipped.
int m11_process_one_creature_group(M11GameView *view, uint16_t group, int32_t group_index) {
    if (!view) return 0;
    Tk1World &w = view->world;
    Tk1ThingGroup *g = live_group(view, group);
    if (!g || tk1_thing_index(group) != group_index) return 0;
    const Tk1CreatureProfile *profile = F0890e_ORCH_GetCreatureProfileForWorld_Compat(&w, g->creature_type);
    if (!profile) return 0;
    bool any_alive = false;
    // A group's record can outlast its creatures, so it takes a turn only while at least one of
    // them has health left.
    for (int s = 0; s <= (g->count_field & 3); ++s) any_alive = any_alive || g->health[s] != 0;
    if (!any_alive) return 0;
    int32_t x = -1, y = -1;
    if (!m11_find_group_position(&w, w.party.map, group, &x, &y) ||
        !m11_group_live_position_matches_source(view, group, w.party.map, x, y))
        return 0;
    // Fleeing comes before everything else: such a group does not attack, launch or follow, even
    // on the party's square, and ticks between its moves do nothing.
    if (g->behaviour == kFleeing) {
        if (!interval_due(w.tick, profile->move_delay)) return 0;
        int32_t nx = x, ny = y;
        if (!m11_creature_try_flee(view, group, x, y, &nx, &ny)) return 0;
        m11_audio_emit_creature_movement_sound(view, g->creature_type, nx, ny);
        m11_log_event(view, 4, "T%u: %s FLEES", w.tick, m11_creature_name(view, g->creature_type));
        return 1;
    }
    if (x == w.party.x && y == w.party.y) {
        // Here a delay below 1 means that the creature never attacks. The explicit test is needed
        // because interval_due would call such a delay due on every tick.
        if (profile->attack_delay < 1 || !interval_due(w.tick, profile->attack_delay)) return 0;
        if (g->creature_type != kRevorer) {
            m11_creature_attack_party(view, g, x, y);
            return 1;
        }
        w.lifecycle.last_creature_attack_tick = (int32_t)w.tick;
        // This creature type makes a single theft attempt for the whole group, so the tick alone
        // is the seed. A failed pick gives -1, which the steal call turns down.
        const int target = m11_pick_alive_champion_index(view, (int64_t)w.tick);
        if (m11_revorer_steal_from_champion(view, g, target)) {
            m11_audio_emit_creature_attack_sound_ex(view, g->creature_type, x, y, 0);
            return 1;
        }
        return 0;
    }
    int32_t distance = 0;
    if (!m11_group_visible_party_distance_f0200(view, group, g, x, y, &distance)) {
        // Out of sight: follow the party's smell, else wander.
        Tk1V1SmellPlan smell{};
        // Smell is worked out before the move delay is checked, so it can use up random draws on
        // ticks when the group does not move. Swapping the two would change the random sequence
        // for everything that follows.
        const bool smelled = m11_group_smell_party_direction_f0201(view, group, g, x, y, &smell) == 1;
        if (!interval_due(w.tick, profile->move_delay)) return 0;
        int32_t nx = x, ny = y;
        const int moved = smelled ? m11_creature_try_move_with_directions(view, group, x, y, smell.primary,
                                                                          smell.secondary, &nx, &ny)
                                  : m11_creature_try_wander(view, group, g, x, y, &nx, &ny);
        if (!moved) return 0;
        m11_audio_emit_creature_movement_sound(view, g->creature_type, nx, ny);
        return 1;
    }
    // A launch takes the whole turn and has its own delay, the profile's attack delay; only when
    // none happens is a step considered, on the move delay.
    if (m11_creature_maybe_launch_projectile(view, group, group_index, g, x, y, distance)) return 1;
    if (!interval_due(w.tick, profile->move_delay)) return 0;
    int32_t nx = x, ny = y;
    if (!m11_creature_try_move(view, group, x, y, &nx, &ny)) return 0;
    m11_audio_emit_creature_movement_sound(view, g->creature_type, nx, ny);
    if (nx == w.party.x && ny == w.party.y)
        m11_log_event(view, 9, "T%u: %s REACHES THE PARTY!", w.tick, m11_creature_name(view, g->creature_type));
    return 1;
}

// Returns the number of groups that acted, and 0 without doing anything before the game has
// started, after the party's death has been reported or when the dungeon is not loaded.
int m11_process_creature_ticks(M11GameView *view) {
    if (!view || !view->started || view->party_dead_reported || title_a_proper(view)) return 0;
    Tk1World &w = view->world;
    const Tk1DungeonHeader *h = w.dungeon_header;
    const Tk1DungeonThings *t = w.dungeon_things;
    if (!h || !h->maps || !t || !t->loaded) return 0;
    // Tried again on each call until it succeeds once, since the flag is set only on success. An
    // empty group table is not tried at all.
    if (!view->creature_tick_bootstrapped && t->groups && t->group_count > 0) {
        Tk1V1CreatureBootstrapResult result{};
        if (tk1_v1_creature_behavior_bootstrap_pc34(&w, m11_bootstrap_find_group_cb, view, &result))
            view->creature_tick_bootstrapped = 1;
    }
    // The world's own creature behaviour drives the groups it holds.
    if (w.creature_ai_count > 0) return 0;
    const int32_t map = w.party.map;
    if (map < 0 || map >= h->map_count || m11_is_stock_tk1_hall_map0(view)) return 0;
    // A dungeon whose square table is not in the changed form is also
    // searched along the square's chain when the candidates list no group.
    const bool own_table = h->first_thing_count == 0;
    int turns = 0;
    for (int32_t x = 0; x < h->maps[map].width; ++x) {
        for (int32_t y = 0; y < h->maps[map].height; ++y) {
            Tk1V1CandidateGroup first{};
            uint16_t group = 0xFFFF;
            if (m11_f0115_first_creature_tick_candidate(view, map, x, y, &first))
                group = first.thing;
            else if (own_table)
                group = m11_find_group_on_square(&w, map, x, y);
            // Squares without a group leave the marker in place and are skipped; a found group's
            // index is taken from its thing, which meets the check at the start of the turn.
            if (group > 0xFFFD) continue;
            turns += m11_process_one_creature_group(view, group, tk1_thing_index(group));
        }
    }
    return turns;
}

// Returns the first candidate that is a group inside the loaded table, looking at no more than
// eight. The output begins as the end marker 0xFFFE, so after a failure it cannot be mistaken for
// a group.
int m11_f0115_first_creature_tick_candidate(const M11GameView *view, int32_t map, int32_t x, int32_t y,
                                            Tk1V1CandidateGroup *out) {
    if (out) *out = Tk1V1CandidateGroup{0xFFFE, 0, 0, 0};
    if (!view || !out || !view->world.dungeon_header || !view->world.dungeon_things) return 0;
    Tk1V1WorldCandidates candidates{};
    if (!tk1_v1_f0115_world_candidates_pc34(&view->world, map, x, y, nullptr, nullptr, &candidates)) return 0;
    const Tk1DungeonThings *t = view->world.dungeon_things;
    for (int32_t i = 0; i < candidates.group_count && i < 8; ++i) {
        const Tk1V1CandidateGroup &g = candidates.groups[i];
        if (g.thing > 0xFFFD || tk1_thing_type(g.thing) != TK1_THING_GROUP || tk1_thing_index(g.thing) >= t->group_count)
            continue;
        *out = g;
        return 1;
    }
    return 0;
}

// Only a live group can be given a reaction. Map and square are passed on as they come and are not
// compared with where the group stands.
int m11_schedule_creature_reaction_f0209(M11GameView *view, uint16_t group, int32_t reaction, int32_t map,
                                         int32_t x, int32_t y) {
    const Tk1ThingGroup *g = view ? live_group(view, group) : nullptr;
    if (!g) return 0;
    // The world's scheduler reads only the square of the action.
    Tk1DamageAction action{};
    action.kind = TK1_THING_GROUP;
    action.map = map;
    action.x = x;
    action.y = y;
    action.cell_or_creature_type = g->creature_type;
    return orch_schedule_group_reaction_compat(&view->world, tk1_thing_index(group), g, &action, reaction) == 1 ? 1
                                                                                                                : 0;
}

int M11_GameView_ProbeCreatureWanderStep(M11GameView *view, uint16_t group, int32_t group_index, int32_t x,
                                         int32_t y, int32_t *out_x, int32_t *out_y) {
    Tk1ThingGroup *g = view ? live_group(view, group) : nullptr;
    // The old square is reported when the group is refused, so the caller sees a step of zero and
    // not leftover values.
    if (!g || tk1_thing_index(group) != group_index) {
        if (out_x) *out_x = x;
        if (out_y) *out_y = y;
        return 0;
    }
    return m11_creature_try_wander(view, group, g, x, y, out_x, out_y);
}

int M11_GameView_ProbeRevorerStealFromChampion(M11GameView *view, int32_t group_index, int32_t champion) {
    if (!view || group_index < 0 || group_index > 0x3FF) return 0;
    // A thing value carries its type above a ten-bit index, which is why the index may not exceed
    // 0x3FF: a larger one would spill into the type bits.
    Tk1ThingGroup *g = live_group(view, (uint16_t)(TK1_THING_GROUP << 10 | group_index));
    return g ? m11_revorer_steal_from_champion(view, g, champion) : 0;
}

int M11_GameView_ProbeCreatureFleeStep(M11GameView *view, uint16_t group, int32_t x, int32_t y, int32_t *out_x,
                                       int32_t *out_y) {
    return m11_creature_try_flee(view, group, x, y, out_x, out_y);
}

// Uses the plain distance in squares and asks nothing about sight, so walls in between do not stop
// this call before the launch. Range, line, delay and the random chance still apply.
int M11_GameView_ProbeCreatureProjectileRuntimeLaunch(M11GameView *view, uint16_t group, int32_t group_index,
                                                      int32_t x, int32_t y) {
    const Tk1ThingGroup *g = view ? live_group(view, group) : nullptr;
    if (!g || !F0890e_ORCH_GetCreatureProfileForWorld_Compat(&view->world, g->creature_type)) return 0;
    return m11_creature_maybe_launch_projectile(view, group, group_index, g, x, y,
                                                manhattan(x, y, view->world.party.x, view->world.party.y));
}

int M11_GameView_ProbeTk1F0115CreatureTickCandidate(const M11GameView *view, int32_t map, int32_t x, int32_t y,
                                                    Tk1V1CandidateGroup *out) {
    return m11_f0115_first_creature_tick_candidate(view, map, x, y, out);
}
