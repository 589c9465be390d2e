// How dark the dungeon view is: the total light of the party's map (the
// burning light sources in the champions' hands, strongest first, plus the
// light spells) and the darkness level 0 (brightest) to 5 that picks the
// dungeon palette and that creatures' sight depends on.
#pragma once
#include <cstdint>

#include "tk1/world/tk1_world.h"

struct Tk1ViewLight {
    int32_t total;             // light amount of the sources and the spells
    int32_t darkness;          // 0-5
    int32_t powers[8];         // hand light powers, the four greatest first
    int32_t positive_count;    // how many of the eight are above 0
    int32_t computed;          // 1 when the record is valid
    int32_t fully_lit;         // 1 when the map is lit whatever the party holds
};
static_assert(sizeof(Tk1ViewLight) == 13 * 4);

// Fills the record from the world (which it only reads). 1 when the record
// is valid; 0 (darkness 5, not computed) without a world, or when the hand
// objects cannot be admitted (for example one thing in two hands). No
// record: 0 and nothing written.
int F0890b_ORCH_ComputeDungeonViewLight_Compat(const Tk1World *world, Tk1ViewLight *out);
