// What the rules know of one creature type: seventeen 32-bit words, each
// zero-extended from the narrower field of the creature tables it came from
// (the standard tables, or a world's own 26-byte entries). The builders that
// fill it from those tables are the world core's creature-information
// queries (tk1_combat_snapshots.h); the group rules only read it.
#pragma once
#include <cstdint>

struct Tk1CreatureInfo {
    uint32_t aspect_index;
    uint32_t attack_sound;
    uint32_t attributes;       // bits 0-1 size; 0x2000 archenemy
    uint32_t graphic_info;
    uint32_t movement_ticks;   // 255: never moves
    uint32_t attack_ticks;     // 255: never attacks
    uint32_t defence;
    uint32_t base_health;
    uint32_t attack;
    uint32_t poison_attack;
    uint32_t dexterity;
    uint32_t ranges;           // bits 0-3 sight, 4-7 a second range, 8-11 smell, 12-15 attack
    uint32_t properties;
    uint32_t resistances;
    uint32_t animation_ticks;
    uint32_t wound_probabilities;
    uint32_t attack_type;
};
static_assert(sizeof(Tk1CreatureInfo) == 17 * 4);
