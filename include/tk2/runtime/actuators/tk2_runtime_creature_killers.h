// Floor creature killers (actuator types 11 and 40) on title C's live game:
// the callbacks the actuator walk asks about the creatures in a killer's
// reach, and the table that hands them over. The walk passes them the
// creature, its square and the killer's values; the creature's instance
// slot, the timer queue, the random generator and the tick are the
// runtime's. A callback that fails sets the context's flag, on which the
// actuate timer handler puts the world back. With a walk backup, it is
// taken before a creature is first changed.
#pragma once
#include <cstdint>

#include "tk2/runtime/actuators/tk2_runtime_walk_backup.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

struct Tk2CreatureKillerContext {
    Tk2Runtime *rt;
    int32_t map;
    int32_t failed;
    Tk2WalkBackup *backup;  // may be null
};

// The creature on (x, y) of the context's map, 0xFFFF when none.
int tk2_runtime_creature_killer_get_at(void *context, int x, int y);
// For a creature whose record holds a word at bytes 8-9: whether `value`
// equals it; 0 otherwise.
int tk2_runtime_creature_killer_type_matches(void *context, int creature, int value);
// The creature's next command becomes `state` (rearmed when `value` is
// set); a creature without an instance slot fails.
void tk2_runtime_creature_killer_set_ai_state(void *context, int creature, int x, int y, int state, int value);
// The creature is struck from its own square with the killer's three
// values as the strike's flags, chance in percent and damage, in the order
// the walk gives them; a refused strike fails.
void tk2_runtime_creature_killer_attack(void *context, int creature, int x, int y, int flags, int chance,
                                        int damage);
// Fills `table` with the four callbacks over `context` and the size of the
// context's map (0 x 0 without one, so nothing is in reach).
void tk2_runtime_bind_creature_killers(Tk2CreatureKillerCallbacks *table, Tk2CreatureKillerContext *context);
