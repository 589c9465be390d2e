// Projectiles and explosions also stand in the dungeon as things (type 14 and
// 15) linked into their square's chain, so saves and the dungeon view see
// them as the title keeps them. A reservation takes a free record from the
// pool, fills and links it, and gives it back untouched when a later step
// fails: a failed launch never leaves a half-made thing. Beside it the
// questions asked about those things: a fluxcage on a square, projectiles in
// a cell, the attack a projectile strikes with, and how a door treats one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/world/tk1_projectile.h"

struct Tk1V1ThingPoolReservation {
    Tk1DungeonThings *things;
    Tk1DungeonHeader *header;  // the header the thing was linked through
    uint16_t thing;            // with its cell bits once linked
    uint8_t saved_raw[8];      // the free record as it was (8 or 4 bytes)
    uint8_t saved_decoded[8];  // its decoded mirror (8 or 6 bytes)
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t linked;
    int32_t reserved;
};

// Reserves the first free record of the pool. 1 and the thing; 0 when the
// pool is not loaded, its decoded and stored counts differ or none is free.
int tk1_v1_c14_pool_reserve_pc34(Tk1DungeonThings *things, Tk1V1ThingPoolReservation *r);
// Fills the reserved record and links it into (map, x, y) with the cell in
// its thing bits. 1 when linked; 0 after rolling back. `slot` is stored as
// the projectile's event word.
int tk1_v1_c14_pool_initialize_and_link_pc34(Tk1V1ThingPoolReservation *r,
                                             Tk1DungeonHeader *header, uint16_t associated,
                                             int32_t kinetic_energy, int32_t attack, int32_t slot,
                                             int32_t cell, int32_t map, int32_t x, int32_t y);
// Unlinks (when linked) and restores the saved bytes. 1 when given back.
int tk1_v1_c14_pool_rollback_pc34(Tk1V1ThingPoolReservation *r);

int tk1_v1_c15_pool_reserve_pc34(Tk1DungeonThings *things, Tk1V1ThingPoolReservation *r);
int tk1_v1_c15_pool_initialize_and_link_pc34(Tk1V1ThingPoolReservation *r,
                                             Tk1DungeonHeader *header, int32_t type,
                                             int32_t attack, int32_t centred, int32_t cell,
                                             int32_t map, int32_t x, int32_t y);
int tk1_v1_c15_pool_rollback_pc34(Tk1V1ThingPoolReservation *r);

// What a published explosion leaves to check that it still stands.
struct Tk1V1ExplosionReceipt {
    uint32_t map_and_time;  // map in the top byte over the 24-bit event time
    uint16_t thing;
    uint16_t zero;
    int32_t x;
    int32_t y;
    int32_t event_word;
    uint32_t record_hash;  // FNV-1a of the four stored bytes
    int32_t valid;
};

struct Tk1V1ExplosionValues {
    int32_t type;
    int32_t attack;
    int32_t centred;
    int32_t cell;
};

// Links a reserved explosion and gives its receipt; 0 after rolling back.
int tk1_v1_c15_c25_publish_pc34(Tk1V1ThingPoolReservation *r, Tk1DungeonHeader *header,
                                const Tk1V1ExplosionValues *values, int32_t map, int32_t x,
                                int32_t y, uint32_t event_time, int32_t event_word,
                                Tk1V1ExplosionReceipt *receipt);
// 1 when the receipt's explosion stands exactly once on its square with the
// same stored bytes.
int tk1_v1_c15_c25_receipt_is_live_pc34(const Tk1V1ExplosionReceipt *receipt,
                                        const Tk1DungeonHeader *header,
                                        const Tk1DungeonThings *things);
// 32-bit FNV-1a; 0 for a missing block of non-zero length.
uint32_t tk1_v1_c15_layout_fingerprint_pc34(const uint8_t *bytes, size_t length);

// 1 and whether an explosion thing of type 50 stands on the square; 0 when
// the chain is longer than 64 things or an explosion's stored record and
// mirror disagree.
int tk1_v1_f0221_fluxcage_on_square_pc34(const Tk1DungeonHeader *header,
                                         const Tk1DungeonThings *things, int32_t map, int32_t x,
                                         int32_t y, int32_t *out_flag);
// Projectile things on the square in `cell`, each checked against its slot
// in the world's list. 0 on a damaged chain or a disagreeing slot.
int tk1_v1_f0218_count_authenticated_c14_at_cell_pc34(const Tk1DungeonHeader *header,
                                                      const Tk1DungeonThings *things,
                                                      const Tk1ProjectileList *list, int32_t map,
                                                      int32_t x, int32_t y, int32_t cell,
                                                      int32_t *out_count);
// Live projectile slots at the square and cell.
int32_t F0218_PROJECTILE_GetImpactCount_Compat(const Tk1ProjectileList *list, int32_t map,
                                               int32_t x, int32_t y, int32_t cell);
// The attack when non-zero, else the kinetic energy; -1 when either is
// negative or there is no projectile.
int32_t F0216_PROJECTILE_GetImpactAttack(const Tk1Projectile *projectile);
int32_t tk1_v1_projectile_get_impact_attack_f0216_pc34(const Tk1Projectile *projectile);

struct Tk1V1ImpactAttack {
    int32_t attack;
    int32_t attack_type;  // 3
};
// The impact attack of an object missile from its stored 8-byte record.
int tk1_v1_projectile_get_impact_attack_f0216_from_source_pc34(const Tk1DungeonThings *things,
                                                               const uint8_t *record,
                                                               uint32_t *rng,
                                                               Tk1V1ImpactAttack *out);

struct Tk1V1DoorInfo {
    int32_t door_type;
    const char *name;
    int32_t defence;
    int32_t attributes;
    int32_t projectiles_pass;
    int32_t creatures_see_through;
    int32_t animated;
};
inline constexpr int32_t kTk1V1DoorInfoCount = 4;
const Tk1V1DoorInfo *tk1_v1_ra_door_projectile_reject_door_info_pc34(int32_t door_type);

struct Tk1V1DoorProjectileVerdict {
    int32_t valid;  // 0 for a door type outside 0-3
    int32_t destroyed;
    int32_t rejected;
};
int tk1_v1_ra_door_projectile_reject_simulate_pc34(int32_t door_type, int32_t attack,
                                                   int32_t first_flag, int32_t second_flag,
                                                   Tk1V1DoorProjectileVerdict *out);

struct Tk1V1DoorProjectileContract {
    int32_t door_count;        // 4
    int32_t rejecting_type;    // 3: the one door that turns projectiles with the first flag
    int32_t melee_attack_cap;  // 100
    const char *impact_attack_rule;
    const char *door_defences;
};
const Tk1V1DoorProjectileContract *tk1_v1_ra_door_projectile_reject_contract_pc34();
