// Game view: a host-side creature tick for worlds whose creature groups the
// world core does not drive (a generic start under another game id). Title A
// proper (kinds 0-2 with game id "tk1") never runs it. All decisions are the
// world core's rules; the host supplies their inputs, moves the group things
// on the squares, keeps the creature AI records in step and reports sounds
// and log lines. The attack on the party, the defender snapshot and the
// attaching of a thing to a group's possessions serve the projectile advance
// too.
//
// A group out of sight follows the party's smell or wanders; one in sight
// shoots when it can, else closes in; one on the party's square attacks.
// Projectiles it launches go into the world's list with their move event on
// the world's timeline, which moves them from then on.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1V1CandidateGroup;
struct Tk1DefenderSnapshot;
struct Tk1ThingGroup;
struct Tk1V1SmellPlan;
struct Tk1World;

// What the sight and smell routes test their squares on: the view's world,
// one map.
struct M11CreatureRoute {
    M11GameView *view;
    int32_t map;
};
// The route callbacks of the sight and smell rules (`route` is an
// M11CreatureRoute): non-zero when the square stops sight (or smell). A
// square off the map, on an invalid map or of an unknown element blocks.
int m11_group_sight_route_square_blocked(void *route, int32_t x, int32_t y);
int m11_group_smell_route_square_blocked(void *route, int32_t x, int32_t y);

// 1 when the group on (x, y) sees the party: the out distance is the line of
// sight's, or 0 with the party on the group's own square. Draws on the
// world's generator.
int m11_group_visible_party_distance_f0200(M11GameView *view, uint16_t group, const Tk1ThingGroup *record,
                                           int32_t x, int32_t y, int32_t *out_distance);
// 1 with the plan when the group smells the party in some direction.
int m11_group_smell_party_direction_f0201(M11GameView *view, uint16_t group, const Tk1ThingGroup *record,
                                          int32_t x, int32_t y, Tk1V1SmellPlan *out_plan);
// 1 when the behaviour rules let the group wander one square (out square the
// new one, else the old one); the move is recorded in the group's history.
int m11_creature_try_wander(M11GameView *view, uint16_t group, Tk1ThingGroup *record, int32_t x, int32_t y,
                            int32_t *out_x, int32_t *out_y);
// 1 when the group, in line with the party at `distance`, launched a
// projectile at it.
int m11_creature_maybe_launch_projectile(M11GameView *view, uint16_t group, int32_t group_index,
                                         const Tk1ThingGroup *record, int32_t x, int32_t y, int32_t distance);

// One creature tick over the party's map, square by square (x by x, then y
// by y): the first group the square's thing candidates list takes its turn,
// or, without one and while the dungeon keeps its own square table, the
// first group of the square's chain. The number of groups that took a turn.
int m11_process_creature_ticks(M11GameView *view);
// 1 with the square's first listed creature group in `out` (a group thing
// with a valid index); `out` starts as thing 0xFFFE with zero values.
int m11_f0115_first_creature_tick_candidate(const M11GameView *view, int32_t map, int32_t x, int32_t y,
                                            Tk1V1CandidateGroup *out);
// Asks the group's behaviour for its reaction of the given type (for
// instance -2 struck, -3 in danger) to what happened on (map, x, y) and
// puts the reaction event it plans on the world's timeline; 1 when one was
// scheduled.
int m11_schedule_creature_reaction_f0209(M11GameView *view, uint16_t group, int32_t reaction, int32_t map,
                                         int32_t x, int32_t y);
// One group's turn; 1 when it acted.
int m11_process_one_creature_group(M11GameView *view, uint16_t group, int32_t group_index);
// 1 when the game id is "tk1" and the party is on map 0.
int m11_is_stock_tk1_hall_map0(const M11GameView *view);

// Directions from (x, y) towards (tx, ty): 0 for the same square, else 1.
int m11_creature_compute_primary_secondary_dirs(M11GameView *view, int32_t x, int32_t y, int32_t tx,
                                                int32_t ty, int32_t *primary, int32_t *secondary);
// Moves the group one square by the first free of its candidate directions;
// 1 when moved (out square the new one, else the old one).
int m11_creature_try_move_with_directions(M11GameView *view, uint16_t group, int32_t x, int32_t y,
                                          int32_t primary, int32_t secondary, int32_t *out_x,
                                          int32_t *out_y);
// One square towards the party; 1 when moved.
int m11_creature_try_move(M11GameView *view, uint16_t group, int32_t x, int32_t y, int32_t *out_x,
                          int32_t *out_y);
// One square away from the party; 1 when moved.
int m11_creature_try_flee(M11GameView *view, uint16_t group, int32_t x, int32_t y, int32_t *out_x,
                          int32_t *out_y);

// The n-th living champion in party order, n = |seed| mod the number living;
// -1 when none lives.
int m11_pick_alive_champion_index(const M11GameView *view, int64_t seed);
// A champion's defence against an attack type; 1 when built.
int m11_build_projectile_defender_champion_snapshot(const Tk1World *world, int32_t champion,
                                                    int32_t attack_type, Tk1DefenderSnapshot *out);
// Every living creature of the group strikes a living champion in turn.
void m11_creature_attack_party(M11GameView *view, const Tk1ThingGroup *group, int32_t x, int32_t y);
// A revorer's theft from a present champion; 1 when the rule ran.
int m11_revorer_steal_from_champion(M11GameView *view, Tk1ThingGroup *group, int32_t champion);
// Adds the thing to the end of the group's possessions; 1 when attached.
int m11_attach_projectile_associated_thing_to_group(M11GameView *view, uint16_t thing,
                                                    Tk1ThingGroup *group);

// Probes: entry points for boot probes and tests, which nothing in the
// program calls. The wander step takes the group's index instead of its
// record; the projectile launch works out the distance to the party itself
// and needs the creature's profile.
int M11_GameView_ProbeCreatureWanderStep(M11GameView *view, uint16_t group, int32_t group_index, int32_t x,
                                         int32_t y, int32_t *out_x, int32_t *out_y);
int M11_GameView_ProbeRevorerStealFromChampion(M11GameView *view, int32_t group_index, int32_t champion);
int M11_GameView_ProbeCreatureFleeStep(M11GameView *view, uint16_t group, int32_t x, int32_t y, int32_t *out_x,
                                       int32_t *out_y);
int M11_GameView_ProbeCreatureProjectileRuntimeLaunch(M11GameView *view, uint16_t group, int32_t group_index,
                                                      int32_t x, int32_t y);
int M11_GameView_ProbeTk1F0115CreatureTickCandidate(const M11GameView *view, int32_t map, int32_t x, int32_t y,
                                                    Tk1V1CandidateGroup *out);
