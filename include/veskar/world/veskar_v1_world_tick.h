// Title D's world tick: the tick count, the timers, the queue of Track 02
// actuator events (doors, teleporters, type-6 squares, wall and floor
// things, the lock rule) and the creature step; the party events that
// fill the queue, the runtime words of things, level and dungeon
// transitions, the creatures of the current level, generator bookkeeping
// and the quest-item bits.
#pragma once
#include <cstdint>

#include "veskar/formats/veskar_v1_track02_actuators.h"
#include "veskar/world/veskar_v1_world_record.h"

// One tick; 0 (the creature step's answer).
int veskar_v1_world_tick(VeskarV1World *world);

// Queues the events that the armed party-event actuators on (x, y) of the
// current dungeon's `level` fire. The count queued; -1 bad input, -2 no
// room for all of them (none queued).
int veskar_v1_world_queue_track02_party_events(VeskarV1World *world, int level, int x, int y, int present,
                                               int not_arrival, int facing);
VeskarV1Object *veskar_v1_world_live_source_actuator(VeskarV1World *world, const VeskarV1SourceObject *thing);
int track02_target_is_authenticated_pit(const VeskarV1World *world, int dungeon, int level, int x, int y);
int track02_unresolved_pit_event_already_queued(const VeskarV1World *world, const VeskarV1SourceObject *thing,
                                                const VeskarV1Track02Actuator *actuator, const uint8_t evaluation[3]);

// The runtime word of a thing (its object state's, else data bytes 2-3);
// 1, or 0 when the thing is not one of the world's.
int veskar_v1_world_track02_runtime_object_word(const VeskarV1World *world, const VeskarV1SourceObject *thing,
                                                uint16_t *word);
// 1 stored (a default word removes the state), 0 unknown thing or full table.
int veskar_v1_world_set_track02_runtime_object_word(VeskarV1World *world, const VeskarV1SourceObject *thing,
                                                    uint16_t word);

// 0 none, 1 stairs, 2 teleporter, 3 exit prepared.
int veskar_v1_check_transition(VeskarV1World *world, int x, int y);
// 0 carried out, -1 refused (the pending transition is dropped).
int veskar_v1_transition_execute(VeskarV1World *world);

// Rebuilds the current level's creatures from its monster groups; 0, or
// -1 for a bad current level or more than 32 living members.
int veskar_v1_world_spawn_level_creatures(VeskarV1World *world);
void veskar_v1_world_init_generators(VeskarV1World *world);
void veskar_v1_world_tick_generators(VeskarV1World *world);
// 1 with the one armed generator an event's square holds, 0 none, -1 bad
// event or several.
int veskar_v1_world_resolve_track02_generator_event(const VeskarV1World *world,
                                                    const VeskarV1SourceActuatorEvent *event, int *index);

struct VeskarV1GeneratorTraceFacts {
    uint8_t source_bytes[8];
    uint8_t generator_bytes[8];
    int32_t dungeon, level;
    uint16_t source_word;
    uint8_t source_x, source_y;
    uint8_t samples[80];
};

struct VeskarV1GeneratorExecutionReceipt {
    uint32_t generator_found;
    int32_t generator_index;
    uint32_t source_bytes_match, generator_bytes_match;
    VeskarV1Track02GeneratorPlan plan;
    uint32_t bound;
    uint8_t samples[80];
};

// Compares an event's generator with a recorded run. No recorded run ships
// with the engine, so every input answers 0 after the receipt records what
// was found.
int veskar_v1_world_bind_track02_generator_execution_witness(const VeskarV1World *world,
                                                             const VeskarV1SourceActuatorEvent *event,
                                                             const VeskarV1GeneratorTraceFacts *facts,
                                                             VeskarV1GeneratorExecutionReceipt *out);

// The current dungeon's quest-item bit while it is missing (off a verified
// level), else 0.
int veskar_v1_check_quest_item(const VeskarV1World *world);
int veskar_v1_collect_quest_item(VeskarV1World *world, int bit);
