#include "tk1_launch_plans.h"

#include "gk_bytes.h"
#include "tk1_combat_rules.h"
#include "tk1_dungeon_access.h"
#include "tk1_weapon_info.h"

const uint8_t TK1_JUNK_WEIGHT_F0140_PC34[kTk1JunkWeightCount] = {
    1, 3, 2, 2, 4, 15, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 81, 2,
    3, 2, 4, 4, 3, 8,  5, 11, 4, 6, 2, 3, 2, 2, 2, 6, 9, 3, 10, 1, 0, 1, 1, 2, 0,  8};

namespace {

constexpr int kPotionTypeLight = 20;  // the one potion that weighs 1

// Nesting deeper than the dungeon has containers can only be a loop, which
// the budget would fail anyway; stopping there keeps the stack small.
constexpr int kMaxNesting = 1025;

bool walk_weight(const Tk1DungeonThings *things, uint16_t thing, int64_t *budget,
                 int32_t *weight, int depth = 0) {
    *weight = 0;
    if (depth > kMaxNesting) return false;
    if (thing == TK1_THING_END_OF_LIST) return false;
    if (thing == TK1_THING_NONE) return true;
    if (*budget <= 0) return false;
    --*budget;
    const uint8_t *r = tk1_v1_dungeon_get_thing_data_pc34(things, thing);
    if (!r) return false;
    switch (tk1_thing_type(thing)) {
    case TK1_THING_POTION:
        *weight = ((r[3] & 0x7F) == kPotionTypeLight) ? 1 : 3;
        return true;
    case TK1_THING_CONTAINER: {
        int32_t total = 50;
        uint16_t member = gk_le16(r + 2);
        while (member != TK1_THING_END_OF_LIST) {
            int32_t w = 0;
            if (!walk_weight(things, member, budget, &w, depth + 1)) return false;
            total += w;
            const uint8_t *m = tk1_v1_dungeon_get_thing_data_pc34(things, member);
            if (!m) return false;
            member = gk_le16(m);
        }
        *weight = total;
        return true;
    }
    case TK1_THING_JUNK: {
        const int32_t type = r[2] & 0x7F;
        // The charge bits are taken as a count already doubled.
        const int32_t w = tk1_v1_throw_junk_weight_f0140_pc34(type, 0);
        if (w < 0) return false;
        *weight = w + (type == 1 ? ((r[3] >> 5) & 6) : 0);
        return true;
    }
    case TK1_THING_WEAPON: {
        Tk1WeaponInfo info{};
        if (tk1_weapon_info_pc34(r[2] & 0x7F, &info) != 1) return false;
        *weight = info.weight;
        return true;
    }
    case TK1_THING_ARMOUR: {
        const int32_t w = tk1_v1_throw_armour_weight_f0140_pc34(r[2] & 0x7F);
        if (w < 0) return false;
        *weight = w;
        return true;
    }
    case TK1_THING_SCROLL:
        *weight = 1;
        return true;
    default:
        return false;
    }
}

}  // namespace

int tk1_v1_dungeon_get_object_weight_f0140_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                                int32_t *out_weight) {
    if (!out_weight) return 0;
    *out_weight = 0;
    if (!things || !things->loaded) return 0;
    int64_t budget = 0;
    for (int type = 0; type < TK1_THING_TYPE_COUNT; ++type)
        budget += things->thing_counts[type] > 0 ? things->thing_counts[type] : 0;
    int32_t weight = 0;
    if (!walk_weight(things, thing, &budget, &weight)) return 0;
    *out_weight = weight;
    return 1;
}

int32_t tk1_v1_throw_armour_weight_f0140_pc34(int32_t armour_type) {
    Tk1ArmourInfo info{};
    return tk1_armour_info_pc34(armour_type, &info) == 1 ? info.weight : -1;
}

int32_t tk1_v1_throw_junk_base_weight_f0140_pc34(int32_t junk_type) {
    if (junk_type < 0 || junk_type >= kTk1JunkWeightCount) return -1;
    return TK1_JUNK_WEIGHT_F0140_PC34[junk_type];
}

int32_t tk1_v1_throw_junk_weight_f0140_pc34(int32_t junk_type, int32_t charges) {
    const int32_t base = tk1_v1_throw_junk_base_weight_f0140_pc34(junk_type);
    if (base < 0) return -1;
    return junk_type == 1 ? base + 2 * (charges < 0 ? 0 : charges) : base;
}
