/*
 * Turns armour, weapon and launcher data into combat numbers, and starts behaviour events for
 * creature groups. The armour path runs from a thing to its record, then to a row of a fixed table
 * and on to a defence value; a failure on the way gives zeroed output and a return of 0. Shooting
 * has two parts: a compatibility test on things, and a resolver that fills a plan from weapon
 * records without touching the world. The group bootstrap is the part that changes state, by
 * scheduling events on the world's timeline.
 */
#include "tk1/rules/tk1_combat_rules.h"

#include "tk1/world/tk1_combat_snapshots.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_world.h"

const int32_t g_woundDefenseFactor[6] = {5, 5, 4, 6, 3, 1};
// Single-bit wound masks in the order in which tk1_f0230_allowed_wound_pc34 tests its probability
// nibbles. The last entry has no nibble of its own: it is the result when the first three all
// fail.
const uint16_t woundProbabilityIndexToMask[4] = {32, 16, 8, 4};

namespace {

// Rows are addressed by armour type number, so their order is part of the data.
constexpr Tk1ArmourInfo kArmourInfo[TK1_ARMOUR_INFO_COUNT] = {
    {3, 5, 1},      {4, 10, 1},     {3, 4, 1},     {6, 5, 2},     {16, 25, 4},   {4, 5, 0},
    {4, 5, 0},      {3, 7, 1},      {3, 7, 1},     {4, 6, 1},     {2, 4, 0},     {4, 5, 1},
    {5, 7, 1},      {3, 11, 2},     {3, 13, 2},    {4, 13, 2},    {6, 17, 3},    {8, 20, 3},
    {14, 20, 3},    {6, 12, 2},     {5, 9, 1},     {5, 8, 1},     {5, 9, 1},     {4, 1, 4},
    {6, 5, 4},      {11, 12, 5},    {14, 17, 5},   {15, 20, 5},   {11, 22, 133}, {10, 16, 130},
    {14, 20, 131},  {21, 35, 132},  {65, 35, 5},   {53, 35, 5},   {52, 70, 7},   {41, 55, 7},
    {16, 25, 6},    {16, 30, 6},    {19, 40, 7},   {120, 65, 4},  {80, 56, 4},   {28, 37, 5},
    {34, 56, 132},  {17, 62, 5},    {108, 125, 4}, {72, 90, 4},   {24, 50, 5},   {30, 85, 132},
    {35, 76, 4},    {141, 160, 4},  {90, 101, 4},  {31, 60, 5},   {40, 100, 132}, {14, 54, 6},
    {57, 60, 7},    {81, 88, 4},    {3, 16, 2},    {2, 3, 3},
};

}  // namespace

// A type outside the table clears out, so a caller that ignores the return value still reads
// zeros. out may be null when just the validity of the type matters.
int tk1_armour_info_pc34(int type, Tk1ArmourInfo *out) {
    if (type < 0 || type >= TK1_ARMOUR_INFO_COUNT) {
        if (out) *out = Tk1ArmourInfo{};
        return 0;
    }
    if (out) *out = kArmourInfo[type];
    return 1;
}

int tk1_v1_dungeon_get_armour_info_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                        Tk1ArmourInfo *out) {
    if (out) *out = Tk1ArmourInfo{};
    if (tk1_thing_type(thing) != TK1_THING_ARMOUR) return 0;
    const uint8_t *record = tk1_v1_dungeon_get_thing_data_pc34(things, thing);
    if (!record) return 0;
    // Bit 7 of this byte is not part of the type and is masked off: 0x85 gives type 5. The mask
    // alone does not keep the type inside the table, so the range check in the called function is
    // still needed.
    return tk1_armour_info_pc34(record[2] & 0x7F, out);
}

int tk1_v1_dungeon_get_armour_defense_f0143_pc34(const Tk1DungeonThings *things, uint16_t thing,
                                                 int sharp, int32_t *out) {
    if (out) *out = 0;
    Tk1ArmourInfo info;
    if (!out || !tk1_v1_dungeon_get_armour_info_pc34(things, thing, &info)) return 0;
    const Tk1ArmourPair pair{info.armour_strength, info.defence_bits};
    *out = tk1_armor_defense(&pair, sharp);
    return 1;
}

// With sharp set, the strength is scaled by (low three defence bits + 4) / 8, from one half at 0
// to eleven eighths at 7: strength 16 with bits 5 gives 16 * 9 / 8 = 18. Higher bits are ignored,
// so 133 acts like 5. The product is taken in 64 bits so that it cannot overflow before the shift.
int32_t tk1_armor_defense(const Tk1ArmourPair *pair, int sharp) {
    if (!pair) return 0;
    if (!sharp) return pair->armour_strength;
    return static_cast<int32_t>((int64_t{pair->armour_strength} * ((pair->defence_bits & 7) + 4)) >> 3);
}

// The tests add up rather than exclude each other: class 2 earns both the swing and the throw
// level, class 0 the swing level alone. Negative classes and those from 112 up get 0.
int32_t tk1_champion_f0312_skill_level_bonus_pc34(int weapon_class, int32_t swing_level,
                                                  int32_t throw_level, int32_t shoot_level) {
    int64_t bonus = 0;
    if (weapon_class == 0 || weapon_class == 2) bonus += swing_level;
    if (weapon_class >= 1 && weapon_class <= 15) bonus += throw_level;
    if (weapon_class >= 16 && weapon_class <= 111) bonus += shoot_level;
    return static_cast<int32_t>(bonus);
}

// An unreadable weapon record gives 0, just like a mismatch. The class rule is repeated on weapon
// records in tk1_ranged_shoot_resolve_pc34, so the two must be changed together.
int tk1_champion_ammunition_compatible_f0294_pc34(const Tk1DungeonThings *things,
                                                  uint16_t launcher, uint16_t ammunition) {
    if (tk1_thing_type(launcher) != TK1_THING_WEAPON || tk1_thing_type(ammunition) != TK1_THING_WEAPON)
        return 0;
    Tk1WeaponInfo l, a;
    if (!tk1_v1_dungeon_get_weapon_info_pc34(things, launcher, &l) ||
        !tk1_v1_dungeon_get_weapon_info_pc34(things, ammunition, &a))
        return 0;
    if (l.weapon_class >= 16 && l.weapon_class <= 31) return a.weapon_class == 10;
    if (l.weapon_class >= 32 && l.weapon_class <= 47) return a.weapon_class == 11;
    return 0;
}

// The launch cell depends on the champion's cell relative to the facing. With facing 0, a champion
// in cell 1 or 2 shoots from cell 1, and one in cell 0 or 3 from cell 0.
int tk1_ranged_shoot_resolve_pc34(const Tk1WeaponInfo *launcher, const Tk1WeaponInfo *ammunition,
                                  int32_t ammunition_thing, int champion_cell, int direction,
                                  int32_t shoot_level, Tk1RangedShootPlan *plan) {
    if (!plan) return 0;
    *plan = Tk1RangedShootPlan{};
    // The costs and no_ammunition are written before the weapons are checked, so a return of 0
    // still leaves a filled plan with ok at 0.
    plan->disabled_ticks = 14;
    plan->stamina = 3;
    plan->skill = 11;
    plan->experience = 20;
    plan->fixed_four = 4;
    plan->no_ammunition = 1;
    if (!launcher || !ammunition) return 0;
    int32_t step_base;
    // Clearing the low four bits reduces a class to its family base: 18 becomes 16 and 35 becomes
    // 32. step_energy is then the offset within the family, so class 18 gives 2.
    const int32_t family = launcher->weapon_class & 0xFFF0;
    if (family == 32 && ammunition->weapon_class == 11) step_base = -32;
    else if (family == 16 && ammunition->weapon_class == 10) step_base = -16;
    else return 0;
    plan->ok = 1;
    plan->no_ammunition = 0;
    plan->ammunition_thing = ammunition_thing;
    // Champions on the right-hand side of the party shoot from the front
    // cell on their side, the others from the cell of the facing.
    plan->launch_cell = ((champion_cell - direction - 1) & 2) == 0 ? (direction + 1) & 3 : direction;
    plan->direction = direction;
    plan->kinetic_energy =
        static_cast<int32_t>(int64_t{launcher->kinetic_energy} + ammunition->kinetic_energy);
    // Just the low byte of attributes counts: level 5 with a low byte of 40 gives 2 * (5 + 40) =
    // 90.
    plan->attack = static_cast<int32_t>(2 * (int64_t{shoot_level} + (launcher->attributes & 0xFF)));
    plan->step_energy = launcher->weapon_class + step_base;
    return 1;
}

// When bits 4 to 6 of the random value are all zero, the result is its lowest bit, so 0 or 1.
// Otherwise the low nibble is compared with three probability nibbles, lowest first, and the first
// one not below it wins. Random 0x35 with probabilities 0x0962 compares 5 with 2, then with 6, and
// returns 16.
uint16_t tk1_f0230_allowed_wound_pc34(uint16_t random_value, uint16_t wound_probabilities) {
    if ((random_value & 0x70) == 0) return random_value & 1;
    const int c = random_value & 15;
    for (int i = 0; i < 3; ++i)
        if (((wound_probabilities >> (4 * i)) & 15) >= c) return woundProbabilityIndexToMask[i];
    return woundProbabilityIndexToMask[3];
}

const char *tk1_ranged_shoot_source_evidence_pc34() {
    return "champion shot: launcher and ammunition classes (bows 16-31 with arrows of class 10, "
           "slings 32-47 with stones of class 11, F0294); launch cell from the champion's cell and "
           "the facing; kinetic energy of both, attack twice the SHOOT level plus the launcher's "
           "shooting attack; step energy the launcher class less its family base; the SHOOT "
           "action's 14 disabled ticks, stamina 3 and skill 11";
}

const char *tk1_combat_pass601_source_evidence() {
    return "combat model: luck, dexterity, hand strength (F0312), wound defence, damage to a "
           "champion (F0321) and pending damage, damage to creatures (F0190), creature "
           "blows and allowed wounds (F0230), poison, melee target (F0229) and the melee "
           "action's damage (F0231); maximum load and movement ticks";
}

namespace {

constexpr int32_t kGroupBehaviourKind = 19;
constexpr int32_t kFirstBehaviourStep = 37;
constexpr int32_t kLastBehaviourStep = 41;

// The count is capped at the capacity so that the scan cannot leave the array. Events of the same
// kind with a step outside 37 to 41 do not count.
bool group_has_behaviour_event(const Tk1Timeline &timeline, int group) {
    const uint32_t n = timeline.count < kTk1TimelineCapacity ? timeline.count
                                                             : kTk1TimelineCapacity;
    for (uint32_t i = 0; i < n; ++i) {
        const Tk1TimelineEvent &e = timeline.events[i];
        if (e.kind == kGroupBehaviourKind && e.w6 == group && e.w8 >= kFirstBehaviourStep &&
            e.w8 <= kLastBehaviourStep)
            return true;
    }
    return false;
}

}  // namespace

// Can be run again, because a group whose event is still on the timeline is skipped. Returns 1
// even when nothing was scheduled. living_groups may exceed already plus scheduled, since groups
// that the callback cannot place or the timeline refuses are in neither.
int tk1_v1_creature_behavior_bootstrap_pc34(Tk1World *world, Tk1V1GroupSquareCallback callback,
                                            void *host, Tk1V1CreatureBootstrapResult *result) {
    Tk1V1CreatureBootstrapResult r{};
    if (result) *result = r;
    if (!world || !callback || !world->dungeon_things || !world->dungeon_things->groups) return 0;
    const Tk1DungeonThings &t = *world->dungeon_things;
    for (int g = 0; g < t.group_count; ++g) {
        const Tk1ThingGroup &group = t.groups[g];
        bool living = false;
        // The low two bits hold the number of creatures less one, so one to four health values are
        // read; a single non-zero one is enough.
        for (int c = 0; c <= (group.count_field & 3) && !living; ++c) living = group.health[c] != 0;
        if (!living) continue;
        ++r.living_groups;
        if (group_has_behaviour_event(world->timeline, g)) {
            ++r.already;
            continue;
        }
        int32_t map = 0, x = 0, y = 0;
        if (!callback(host, g, &map, &x, &y)) continue;
        Tk1TimelineEvent e{};
        e.kind = kGroupBehaviourKind;
        e.fire_tick = world->tick + 1;
        e.map = map;
        e.x = x;
        e.y = y;
        e.w6 = g;
        e.w7 = group.creature_type;
        e.w8 = kFirstBehaviourStep;
        // The tie-break flag 0x400 with 255 minus the movement ticks in the
        // low byte: quicker creatures act first among same-tick events.
        Tk1CreatureInfo info;
        // 1279 is 0x400 + 255, so 10 movement ticks give 1269. Without creature information w10
        // stays 0 and the event is scheduled all the same.
        if (F0890d_ORCH_GetCreatureInfoForWorld_Compat(world, group.creature_type, &info))
            e.w10 = 1279 - static_cast<int32_t>(info.movement_ticks);
        if (F0721_TIMELINE_Schedule_Compat(&world->timeline, &e) == 1) ++r.scheduled;
    }
    if (result) *result = r;
    return 1;
}
