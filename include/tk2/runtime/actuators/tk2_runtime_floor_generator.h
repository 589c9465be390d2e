// Floor creature generators (floor actuator type 6) in title C's live game:
// the creature a generator makes on its square, with its instance slot and
// first think, and the generator's own noise. The actuator walk reaches
// them through its generator callbacks; the context is the runtime and the
// map being walked.
#pragma once
#include <cstdint>

#include "tk2/runtime/actuators/tk2_runtime_walk_backup.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

struct Tk2AiDefinition;

struct Tk2FloorGeneratorContext {
    Tk2Runtime *rt;
    int32_t map;
    int32_t failed;
    Tk2WalkBackup *backup;  // required: taken before the first creature
    int32_t created;        // creatures made in this walk
};

// A creature of `type` (its level, at most 31, counting its hit points
// without the usual bonus level) facing `direction` on (x, y) of the
// context's map, which must be the party's: the record in both copies, an
// instance slot and its first think. The link, or -1 with the failure flag
// set.
int32_t tk2_runtime_floor_generator_allocate(void *context, int type, int level, int direction, int x, int y);
// The generator's noise at (x, y), heard from the party's square and facing
// at tick `value`: the sound queue's answer; 0 on another map or with
// sound off.
int tk2_runtime_floor_generator_noise(void *context, int map, int x, int y, uint32_t value);

// The creature `link` just placed on (map, x, y) wakes: an instance slot
// (its byte in both copies of the record) and the first think of its AI
// definition `row` on the runtime's generator. 1 done, 0 refused (the
// caller puts the world back).
int tk2_runtime_wake_new_creature(Tk2Runtime *rt, int map, uint16_t link, int x, int y,
                                  const Tk2AiDefinition *row);

// Fills `table` with the two callbacks over `context`, which must outlive
// the walk. The walk hands the generator's map where the allocation takes
// a level: the map's own level is used.
void tk2_runtime_bind_floor_generator(Tk2CreatureGeneratorCallbacks *table, Tk2FloorGeneratorContext *context);
