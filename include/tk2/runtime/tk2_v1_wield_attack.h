// The acting champion's wield attack on a creature and a flying object's
// or cloud's impact attack, fed from the runtime's records.
#pragma once
#include <cstdint>

#include "tk2/runtime/party/tk2_v1_party.h"

struct Tk2ProjectileImpactInput {
    int32_t link;      // low 16 bits used
    int32_t database;  // -1: bits 10-13 of the link
    int32_t energy, second_energy;
    int32_t strength_word;  // low four bits used
    int32_t (*word)(int32_t link, int32_t index, void *context);
    int32_t (*weight)(int32_t link, void *context);
    int32_t (*random)(int32_t mask, void *context);
    void *context;
};

struct Tk2ProjectileImpact {
    int32_t valid, attack, secondary, kind, sub_kind, word9, word13, weight, energy, second_energy;
    int32_t word9_queried, word13_queried, weight_queried, random_used;
};

// 1 with the result filled; 0 for a null input or result.
int tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(const Tk2ProjectileImpactInput *in,
                                                          Tk2ProjectileImpact *out);
const char *tk2_v1_TK2_move_075f_06bd_source_evidence(void);

// The wield attack's skill level of the item's skill index 0-19: from the
// experience value four entries on for indices 0-15, as the original read
// it; indices 16-19 read their own entry (four on would run past the
// twenty values). Below 64 gives 0, else 1 + the halvings that bring it
// below 128. -1 for another index or no champion.
int tk2_runtime_wield_skill_level(const Tk2Champion *c, int skill_index);

struct Tk2Runtime;
struct Tk2Dungeon;

// What the acting champion's last wield attack did; cleared at every call.
// The combat words are the blow's: hit, damage, special blow, wound.
struct Tk2WieldAttackReceipt {
    int32_t valid, started, creature_found;
    uint16_t item, creature, attack_factor, accuracy, strength, skill_level;
    uint16_t defence, armour, map_level, party_power;
    uint16_t combat[4];
    uint16_t damage_total, strike_refused;
    int32_t damage_dealt;
};
extern Tk2WieldAttackReceipt g_tk2_last_wield_attack;

// The acting champion strikes the creature `creature` standing on (tx, ty)
// of the current map with the item in the acting hand, from the party's
// square (px, py); an empty hand strikes with the champion's own command
// (graphics-data category 22 by its type). A weapon whose command is the
// strike (CM 8) only strikes with `strike` set, one of the plain attack
// (CM 1) always. 1 when the
// blow's damage reached the creature (g_tk2_last_creature_damage tells
// how much), 0 otherwise, also for every refusal.
int tk2_runtime_attack_creature_at(Tk2Runtime *rt, Tk2Dungeon *dungeon, int map, int px, int py, int tx,
                                   int ty, int creature, int strike);
// The wielded weapon's blow as the hand command's melee asks for it: the
// acting champion (ordinal - 1) strikes the creature it found ahead from
// the party's square on the map; the damage a blow dealt stays here.
struct Tk2WieldContext {
    Tk2Runtime *runtime;
    Tk2Dungeon *dungeon;
    int32_t map;
    int32_t champion;
    int32_t party_x, party_y;
    int32_t creature;  // its record link, -1 none
    int32_t creature_x, creature_y;
    int32_t value;   // the command's action value
    int32_t damage;  // what the last blow dealt, 0 for none
};
// The context's creature when (x, y) is its square, else -1.
int32_t tk2_runtime_wield_get_creature(const Tk2WieldContext *context, int x, int y);
// With the runtime and a creature record: the champion's blow on the
// creature, always with the strike flag, so a strike-only weapon strikes
// too. 1 when it did damage, kept in the context; else 0 and damage 0.
int tk2_runtime_wield_calc_damage(Tk2WieldContext *context);
// The port's pending-damage step: the blow above already stored its
// damage in the creature's slot, so nothing is left to do.
void tk2_runtime_wield_set_pending(Tk2WieldContext *context, int value);

// The graphics-data classes of a record of the runtime's dungeon (255 when
// unreadable) and its type-11 word `entry` (-1 when the graphics data has
// none), the callbacks the item words are read through.
int tk2_runtime_attack_cls1(void *runtime, uint16_t link);
int tk2_runtime_attack_cls2(void *runtime, uint16_t link);
int tk2_runtime_attack_dbspec_index(void *runtime, int cls1, int cls2, int type, int entry);
