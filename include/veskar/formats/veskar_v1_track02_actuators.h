// Title D's door, teleporter and actuator records, the two questions the
// world asks of an actuator (does a party event fire it; what does a
// creature generator produce), the spawn tables as found on the discs and
// the zone formulas applied to spawned creatures.
#pragma once
#include <cstdint>

#include "veskar/veskar_track02_spawn.h"

struct VeskarV1Track02Door {
    uint16_t next_thing;
    uint8_t flag_a;      // b2 bit 0
    uint8_t value;       // b2 bits 1-4
    uint8_t flag_b;      // b2 bit 5
    uint8_t flag_c;      // b2 bit 6
    uint8_t flag_d;      // b2 bit 7
    uint8_t flag_e;      // b3 bit 0
};

struct VeskarV1Track02Teleporter {
    uint16_t next_thing;
    uint8_t target_x;
    uint8_t target_y;
    uint8_t mode;        // b3 bits 2-3
    uint8_t flag_a;      // b3 bit 4
    uint8_t rotation;    // b3 bits 5-6
    uint8_t flag_b;      // b3 bit 7
    uint8_t target_level;
};

struct VeskarV1Track02Actuator {
    uint16_t next_thing;
    uint8_t type;  // 3 party event, 6 creature generator
    uint16_t value;
    uint8_t once;
    uint8_t effect;  // 3 toggles
    uint8_t invert;
    uint8_t aux_flag;
    uint8_t delay;
    uint8_t local;
    uint8_t high_nibble;
    uint8_t target_x;
    uint8_t target_y;
    uint8_t target_cell;
    uint16_t local_word;
    uint8_t is_generator;
    uint8_t generator_code;
    uint8_t generator_bytes[2];
};

struct VeskarV1Track02GeneratorPlan {
    uint16_t creature_value;
    uint8_t multiple;
    uint8_t single_index;  // 0-3
    uint8_t count;         // 1-7
    uint16_t word;
};

struct VeskarV1Track02SpawnFormula {
    uint8_t bytes[4];
};

struct VeskarV1SpawnWitness {
    uint32_t valid;
    uint8_t zone_formula;  // 0-3
    uint8_t group_count;   // at least 1
    uint16_t word_a;
    uint16_t word_b;
    uint16_t word_c;
    uint16_t word_d;
    uint8_t index_byte;  // low two bits used
    uint8_t addend_e;
    uint8_t addend_f;
    uint16_t base_hit_points;
    uint16_t base_e;
    uint16_t base_f;
};

struct VeskarV1SpawnWitnessResult {
    uint32_t applied;
    uint16_t hit_points;
    uint16_t value_e;  // at most 999
    uint16_t value_f;  // at most 9,999
    uint16_t copied_word;
    uint8_t byte_t;
    uint8_t byte_o;
    uint8_t byte_r;
};

// 0 when decoded, -1 for a null pointer. The caller guarantees the record
// sizes: 4 bytes a door, 6 a teleporter, 8 an actuator.
int veskar_v1_track02_door_decode(const uint8_t *record, VeskarV1Track02Door *out);
int veskar_v1_track02_teleporter_decode(const uint8_t *record, VeskarV1Track02Teleporter *out);
int veskar_v1_track02_actuator_decode(const uint8_t *record, VeskarV1Track02Actuator *out);

// 1 when the actuator's value names an item whose id must be translated:
// off a loaded level for the types 2, 3, 4 and 11, on one for type 8 only.
int veskar_v1_track02_actuator_needs_value_fix(int type, int off_level);
// 1 when a type-6 generator produces something.
int veskar_v1_track02_actuator_generator_plan(const VeskarV1Track02Actuator *actuator,
                                              VeskarV1Track02GeneratorPlan *out);
// 0 with out = (fires, state, once), -1 for a negative party count, a
// facing above 3 or a null pointer.
int veskar_v1_track02_actuator_evaluate_party_event(const VeskarV1Track02Actuator *actuator, int present,
                                                    int not_entering, int party_count, int facing, uint8_t out[3]);

// The spawn tables as found on the discs; null out of range.
int veskar_v1_track02_spawn_zone_count();
const VeskarV1Track02SpawnZone *veskar_v1_track02_spawn_zone(int index);
const VeskarV1Track02SpawnFormula *veskar_v1_track02_spawn_formula(int index);
const uint16_t *veskar_v1_track02_creature_pointer(int index);

// A zone formula applied to a spawned group; 1 when applied.
int veskar_v1_track02_apply_spawn_consumer_witness(const VeskarV1SpawnWitness *witness,
                                                   VeskarV1SpawnWitnessResult *out);
