// What puts a projectile into the air: the weight of an object, the cost and
// strength of a throw, the values of a shot, and the builders of the
// projectile request that projectile creation consumes (thrown and shot
// objects, a champion's spell, a creature's missile). Pure rules; only the
// object-weight walk reads the dungeon.
#pragma once
#include <cstdint>

#include "tk1_dungeon_things.h"
#include "tk1_projectile.h"

inline constexpr int kTk1JunkWeightCount = 53;
extern const uint8_t TK1_JUNK_WEIGHT_F0140_PC34[kTk1JunkWeightCount];

// The weight of a thing in tenths of a kilogram, contents included. The walk
// visits at most as many things as the dungeon holds, so a looped chain
// fails. 1 and the weight; 0 (weight 0) on failure. 0xFFFF weighs 0.
int tk1_v1_dungeon_get_object_weight_f0140_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                                int32_t *out_weight);
// -1 when the type has no entry.
int32_t tk1_v1_throw_armour_weight_f0140_pc34(int32_t armour_type);
int32_t tk1_v1_throw_junk_base_weight_f0140_pc34(int32_t junk_type);
int32_t tk1_v1_throw_junk_weight_f0140_pc34(int32_t junk_type, int32_t charges);
