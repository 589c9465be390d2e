// Small title B creature rules kept beside the runtime: the 26-byte
// creature descriptor with its packed distances and bravery, defence and
// attack, the attack parameter record, the projectile a creature launches
// and its missile's range, a dropped item's sound, and the two entry points
// that hand an attack or a move to the level's dungeon-script filter. The
// three gameplay options and the reincarnation penalty live with the world
// core that reads them (rqz_v1_gameplay_options.h).
#pragma once
#include <cstdint>

struct RqzV1MonsterDesc {
    uint8_t byte0, byte1;
    uint16_t word2, word4;
    uint8_t bytes6[8];  // byte 8 of the record (bytes6[2]) is the defence
    uint16_t distances;  // bits 0-3 sight, 8-11 smell, 12-15 attack range
    uint16_t bravery_word;  // bits 4-7 bravery
    uint16_t word18, word20;
    uint8_t bytes22[4];
};

enum : int { RQZ_MONSTER_DESC_SIZE = 26, RQZ_MONSTER_TYPES = 27, RQZ_ATTACK_PARAMETER_WORDS = 19 };

// Copies a little-endian 26-byte record for a type below 27; clears the
// destination for any other type.
void rqz_v1_monsterdesc_parse(const uint8_t *source, RqzV1MonsterDesc *destination,
                              int creature_type);
int rqz_v1_monsterdesc_sight_distance(const RqzV1MonsterDesc *desc);
int rqz_v1_monsterdesc_smell_distance(const RqzV1MonsterDesc *desc);
int rqz_v1_monsterdesc_attack_range(const RqzV1MonsterDesc *desc);
int rqz_v1_monsterdesc_bravery(const RqzV1MonsterDesc *desc);
// The defence byte, half as much again against attack type 4 (sharp).
int rqz_v1_monster_get_defense(const RqzV1MonsterDesc *desc, int attack_type);
// attack - defence, at least 0.
int rqz_v1_attack_resolve(int attack, int defense);

struct RqzV1AttackParameters {
    int32_t words[RQZ_ATTACK_PARAMETER_WORDS];  // the last: a 16-bit value and 16 more bits
};
void rqz_v1_attack_parameters_build(RqzV1AttackParameters *record, const int32_t values[8]);

// The projectile kind a creature type launches (draws from the combat
// generator); -1 for a type that launches none or without a generator.
int rqz_v1_projectile_type_for_creature(int creature_type, uint32_t *generator);
// A creature missile's kinetic energy, 1-255; 0 without a generator.
int rqz_v1_missile_range_compute(int attack, uint32_t *generator);
// 0 for a weapon (thing type 5), 4 for anything else.
int rqz_v1_drop_sound_for_item(int thing_type);

// The dungeon-script filters. The script state, its action lookup and the
// callback come from the dungeon-script machine; without them a filter
// refuses (0) and the attack or move goes on unfiltered.
struct RqzV1DsaState;
typedef int (*RqzV1DsaFindAction)(const RqzV1DsaState *state, const int32_t keys[3]);
typedef int (*RqzV1DsaFilterCallback)(int action, int32_t *block, int count, void *context,
                                      void *user);
struct RqzV1AttackFilterBinding {
    const RqzV1DsaState *state;
    RqzV1DsaFindAction find_action;
    RqzV1DsaFilterCallback callback;
    void *user;
    uint32_t preserved;  // restored after each call
    int32_t keys[3];
};
struct RqzV1MovementFilterBinding {
    const RqzV1DsaState *state;
    RqzV1DsaFindAction find_action;
    RqzV1DsaFilterCallback callback;
    void *user;
    uint32_t preserved;
    int32_t keys[3][12];  // one entry a level
};
// 1 when the level's action accepted the attack (the block written back).
int rqz_v1_dsa_filter_attack_preprocess_live(RqzV1AttackParameters *attack,
                                             RqzV1AttackFilterBinding *binding);
// 1 when the level's action accepted the move.
int rqz_v1_dsa_filter_movement_preprocess_live(int level, const int32_t values[4], int32_t extra_a,
                                               int32_t extra_b, void *context,
                                               RqzV1MovementFilterBinding *binding);

const char *rqz_v1_monster_source_evidence();
