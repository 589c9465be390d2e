// Title B's creatures striking the party: the attack of one creature of an
// attacking group (event types 38-41) and the aspect update that re-arms it
// (33-36). A creature picks the champion it strikes by the cell-order rows,
// faces the party, shows its attacking aspect and plays its sound; then a
// thief steals, a missile creature aligned with the party shoots, and any
// other strikes in melee. The next blow is scheduled by the type's attack
// ticks until the party is dead.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1/rules/tk1_combat.h"

// Attack ticks of creature types 0-26 (255 beyond) and the sound an attack
// plays (-1 silent).
int rqz_v1_creature_attack_ticks(int creature_type);
int rqz_v1_creature_attack_sound(int creature_type);

void rqz_v1_runtime_set_active_group_aspect_attacking(RqzV1Runtime *runtime, uint16_t group,
                                                      int map, int x, int y, int creature_type,
                                                      int creature, int attacking);
// The champion a creature in `creature_cell` of the group at (x, y) strikes:
// the party must stand within one square (diagonals too); the first living
// champion standing in the cells of the creature's cell-order row. -1 none.
int rqz_v1_runtime_target_champion_for_adjacent_attack(const RqzV1Runtime *runtime, int x, int y,
                                                       int creature_cell);
void rqz_v1_runtime_request_creature_attack_sound(RqzV1Runtime *runtime, int creature_type, int x,
                                                  int y);
// The next blow after `ticks`: an aspect update (33 + creature) next tick
// carrying ticks - 1 when more than one, else the blow itself (38 +
// creature). The timeline slot, -1 when nothing was added.
int rqz_v1_runtime_schedule_c38_followup_event(RqzV1Runtime *runtime, int map, int x, int y,
                                               int creature_type, int creature, int ticks);
// 1 launched, 0 no missile this time, -1 not a missile attack (the
// creature strikes in melee instead).
int rqz_v1_runtime_try_launch_creature_projectile(RqzV1Runtime *runtime, uint16_t group,
                                                  const uint8_t *group_record, int map, int x,
                                                  int y, int creature, int count);
uint32_t rqz_v1_runtime_creature_attack_seed(const RqzV1Runtime *runtime, int x, int y,
                                             int creature_type, int creature, int champion);
// The resolver's record of a creature from its type's profile. 1 when the
// type has one.
int rqz_v1_runtime_fill_creature_combat_snapshot(int creature_type, int creature,
                                                 Tk1CreatureSnapshot *out);

// The event handler of types 33-36 and 38-41.
void rqz_v1_runtime_apply_creature_attack_event(RqzV1Runtime *runtime,
                                                const RqzV1DispatchRecord *record);
