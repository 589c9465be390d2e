// Title A's weapon info table: per weapon type its strength, kinetic energy,
// class, weight and attributes. The class decides which skill helps (0 and 2
// swing-type, 1-15 thrown, 16-31 bows, 32-47 slings, 10 arrows, 11 sling
// stones, 112 and above magic objects); the low byte of the attributes is the
// shooting attack.
#pragma once
#include <cstdint>

enum : int { TK1_WEAPON_INFO_COUNT = 46 };

struct Tk1WeaponInfo {
    int32_t strength;
    int32_t kinetic_energy;
    int32_t weapon_class;
    int32_t weight;       // tenths of a kilogram
    int32_t attributes;
};

// Copies the row of a weapon type and returns 1; for a type outside 0-45 the
// record is cleared with class -1 and the result is -1.
int tk1_weapon_info_pc34(int type, Tk1WeaponInfo *out);
// The class of a weapon type, or -1.
int32_t tk1_weapon_info_class_pc34(int type);
