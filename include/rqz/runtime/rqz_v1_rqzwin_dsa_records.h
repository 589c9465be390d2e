// The records the runtime keeps about dungeon-script runs: which DSA each
// level's actuators name, the last saved timer that ran a program, the
// receipt of the last committed run (so that it can be checked later
// against the live game) and the sound a script asked for.
//
// Plain data inside RqzV1Runtime; every member is reset by zeroing and the
// reset helpers below.
#pragma once
#include <cstdint>

enum : int {
    RQZ_DSA_LEVELS = 64,
    RQZ_DSA_LEVEL_SLOTS = 32,
    RQZ_DSA_LEVEL_NONE = 0xFFFF,
};

// Level and local index (bits 7-11 of an actuator's second word) to the
// DSA's index in the imported programs; 0xFFFF unused. `entries` counts the
// used ones: a map without entries binds nothing.
struct RqzV1DsaLevelMap {
    uint32_t entries;
    uint16_t index[RQZ_DSA_LEVELS][RQZ_DSA_LEVEL_SLOTS];
};

struct RqzV1DsaLastExecution {
    uint32_t valid;
    uint16_t queue_index;  // 0xFFFF none
    uint16_t pool_index;   // 0xFFFF none
    uint8_t dsa_index;     // 255 none
    int32_t state, column;
    int32_t action_index;  // in the imported programs; -1 none
};

// What a committed run changed, for the currency check. A group whose
// present word is 0 is not checked.
struct RqzV1DsaExecutionReceipt {
    uint32_t valid;
    // Run summary: which kinds of effect, and the counts the machine applied.
    uint32_t made_teleport, made_poison, made_text, made_sound, made_message, made_square, made_switch,
        made_globals;
    uint16_t switch_count, message_count, text_count, sound_count;
    int32_t last_sound[3];
    struct {
        uint32_t present;
        uint32_t location;
    } teleport;
    struct {
        uint32_t present;
        uint32_t location;
        uint32_t mask;
        int32_t record[5];
    } cell;
    struct {
        uint32_t present;
        int32_t champion, skill, base;
        uint32_t skill_experience, base_experience;
    } experience;
    struct {
        uint32_t present;
        int32_t group;
        uint32_t mask;
        int32_t record[8];
    } monster;
    struct {
        uint32_t present;
        int32_t thing, property, value;
    } property;
    struct {
        uint32_t present;
        int32_t wing;
        int32_t old_talents, new_talents;
        uint32_t tail_hash;
    } wing;
    struct {
        uint32_t present;
        uint32_t cell;
        uint32_t tail_hash;
    } excell;
    struct {
        uint32_t present;
        int32_t count;
        uint16_t keys[4];
        uint32_t flags[4];
    } champions;
    struct {
        uint32_t present;
        int32_t champion, amount;
        int32_t health, poison_total, poison_count;
        int32_t slot;  // 512 none
        uint16_t slot_amount;
        uint32_t due;
    } poison;
    struct {
        uint8_t dsa_index;
        int32_t state, column, action_index;
    } action;
    struct {
        uint32_t present;
        uint32_t tail_hash;
    } globals;
    struct {
        uint32_t present;
        uint32_t saves_disabled;
    } policy;
    struct {
        uint32_t present;
        uint32_t random_state;
    } random;
    struct {
        uint32_t present;
        char before[192];
        char after[192];
    } text;
    struct {
        uint32_t present;
        uint32_t recorded;
        uint16_t queue_index, pool_index;
        uint8_t type, byte9, byte8;
        uint32_t time;
    } timer;
    struct {
        uint32_t mode1;  // 1 when the state went into the header and the kept section
        uint32_t mode2;  // 2 when the actuator's fourth word was written
        int32_t old_state, new_state;
    } persistence;
    struct {
        uint32_t present;
        int32_t state, column, word;
    } transfer;
    uint32_t section_changed, header_committed, dungeon_changed;
};

// A sound a script asked for, kept as the run recorded it.
struct RqzV1DsaSoundNote {
    uint32_t active;
    int32_t sound, value, third;
    uint32_t tick;
};

void rqz_v1_dsa_level_map_clear(RqzV1DsaLevelMap *map);
void rqz_v1_dsa_last_execution_reset(RqzV1DsaLastExecution *last);
