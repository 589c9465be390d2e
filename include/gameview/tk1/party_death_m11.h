// Game view: the death of champions, of the whole party and of creature
// groups that the host itself causes outside the world tick (item uses,
// actions, projectiles and explosions it advances). The world core takes the
// same decisions inside its own tick; every rule outcome here comes from its
// plan functions, applied to the world and the host's presentation.
//
// Not built yet: the three after-play steps of a projectile's kill (timeline
// clean-up by cell, fear of the survivors, a killed creature's fixed drops)
// belong with the projectile advance of the host.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk1DungeonThings;
struct Tk1World;

// Turns each present champion at health 0 into bones with its possessions on
// the party's square (once per fall: bones found from an earlier fall end
// it), hands on the lead and the caster, and reports a wiped party once. 1
// when the party is now dead.
int m11_check_party_death(M11GameView *view);

// 1 when the whole party is dead: the world's own flag, which a death in the
// world tick or here sets and a load restores, or the host's wipe flag.
// Every input route of a running game asks this before it acts.
int m11_party_is_dead(const M11GameView *view);
int M11_GameView_ProbeCheckPartyDeath(M11GameView *view);

// When every creature of the group standing on (map, x, y) is at health 0:
// drops its possessions, logs the kill, unlinks it, removes its creature AI
// records (on the party's map) and the square's creature events, and with
// `afterplay` makes the death smoke of `attack` (255 centred). 1 when the
// group was removed.
int m11_check_group_death_and_drop(M11GameView *view, uint16_t group, int32_t map, int32_t x,
                                   int32_t y, int32_t attack, int32_t afterplay);
int M11_GameView_ProbeCheckCreatureGroupDeathAndDrop(M11GameView *view, uint16_t group,
                                                     int32_t map, int32_t x, int32_t y);
int M11_GameView_ProbeCheckCreatureGroupDeathAndDropWithF0190Afterplay(M11GameView *view,
                                                                       uint16_t group, int32_t map,
                                                                       int32_t x, int32_t y,
                                                                       int32_t attack);

// 1 when the stored group record says what the unpacked one says (or there
// is no stored record), 0 otherwise or for anything but a group.
int m11_raw_group_record_matches_live(const Tk1DungeonThings *things, uint16_t group);
// 1 when the thing lies in the square's chain (within 64 things).
int m11_raw_square_contains_thing(const Tk1World *world, int32_t map, int32_t x, int32_t y,
                                  uint16_t thing);
// 1 when the records agree, the square holds the group and every creature
// AI record of the group sits there with the group's creature type.
int m11_group_live_position_matches_source(const M11GameView *view, uint16_t group, int32_t map,
                                           int32_t x, int32_t y);
// The first creature group of the square's chain, else 0xFFFF.
uint16_t m11_find_group_on_square(const Tk1World *world, int32_t map, int32_t x, int32_t y);
// 1 with the square of the map whose chain holds the thing (x by x, then y).
int m11_find_group_position(const Tk1World *world, int32_t map, uint16_t group, int32_t *out_x,
                            int32_t *out_y);
// The first creature AI record on the square, else -1.
int m11_find_creature_ai_on_square(const M11GameView *view, int32_t map, int32_t x, int32_t y);
// Removes the creature events (types 29-41) of the square from the timeline.
void m11_delete_group_events_f0181(M11GameView *view, int32_t map, int32_t x, int32_t y);
// The death smoke of a killed group of the creature type; 1 when made.
int m11_spawn_f0190_death_smoke(M11GameView *view, int32_t creature_type, int32_t attack,
                                int32_t map, int32_t x, int32_t y);
