/*
 * Hands out projectile and explosion records from the dungeon's thing pools and places them on map
 * squares, keeping the raw bytes and the decoded struct of each record in step. A placement runs
 * in order: reserve a free record and save its contents, fill both copies and link it into a
 * square's chain, and roll back if a step fails. The reservation struct carries the state between
 * these calls. Query functions walk a square's chain and refuse to answer when the copies
 * disagree, and separate calculations near the end work out impact attack and the outcome of a
 * projectile meeting a door.
 */
#include "tk1/world/tk1_thing_pools.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/rules/tk1_launch_plans.h"
#include "tk1/world/tk1_random.h"
#include "tk1/rules/tk1_weapon_info.h"

namespace {

// Bounds a chain walk, so that a chain looping back on itself ends in failure instead of running
// forever.
constexpr int kChainLimit = 64;
constexpr int kProjectileRaw = 8;
constexpr int kExplosionRaw = 4;
constexpr int kMaxIndex = 1023;  // the ten index bits of a thing
constexpr int32_t kFluxcage = 50;

// Describes one pool for a single call. It borrows the dungeon's arrays and owns nothing, and it
// is rebuilt on each use so that it follows the current pointers and counts.
struct Pool {
    int type;
    int raw_size;
    size_t decoded_size;
    void *decoded;
    int32_t decoded_count;
};

// Every type other than projectile gets the explosion pool, so a third type needs its own branch
// here.
Pool pool_of(Tk1DungeonThings *t, int type) {
    if (type == TK1_THING_PROJECTILE)
        return {type, kProjectileRaw, sizeof(Tk1ThingProjectile), t->projectiles,
                t->projectile_count};
    return {type, kExplosionRaw, sizeof(Tk1ThingExplosion), t->explosions, t->explosion_count};
}

uint8_t *raw_record(Tk1DungeonThings *t, const Pool &p, int index) {
    return t->raw[p.type] + (size_t)index * (size_t)p.raw_size;
}
uint8_t *decoded_record(const Pool &p, int index) {
    return static_cast<uint8_t *>(p.decoded) + (size_t)index * p.decoded_size;
}

// Puts back both saved copies, including the link word that marked the record as free, which
// returns the record to the pool. Only the index bits of the thing are used, so it works before
// and after the cell bits are set. It does not touch the square's chain.
void restore(Tk1V1ThingPoolReservation *r, int type) {
    Pool p = pool_of(r->things, type);
    const int index = tk1_thing_index(r->thing);
    std::memcpy(raw_record(r->things, p, index), r->saved_raw, (size_t)p.raw_size);
    std::memcpy(decoded_record(p, index), r->saved_decoded, p.decoded_size);
}

// Returns 1 with a filled reservation, or 0 with it cleared and its thing set to TK1_THING_NONE.
// The scan predicts which record the dungeon's allocator will pick, so that the record can be
// saved before the allocator changes it.
int reserve(Tk1DungeonThings *things, Tk1V1ThingPoolReservation *r, int type) {
    if (!r) return 0;
    std::memset(r, 0, sizeof *r);
    r->thing = TK1_THING_NONE;
    if (!things || !things->loaded || !things->raw[type]) return 0;
    Pool p = pool_of(things, type);
    // One index addresses both copies, so the two arrays must have equal length before any record
    // is touched.
    if (!p.decoded || p.decoded_count != things->thing_counts[type]) return 0;
    // The limit is exclusive: a pool of 1023 or more records is scanned from 0 to 1022, and index
    // 1023 is not handed out.
    int limit = p.decoded_count < kMaxIndex ? p.decoded_count : kMaxIndex;
    int index = -1;
    for (int i = 0; i < limit; ++i) {
        // A raw link word of TK1_THING_NONE marks a free record. The end of a chain has a
        // different marker, TK1_THING_END_OF_LIST, so a used record at the tail is not mistaken
        // for a free one.
        if (gk_le16(raw_record(things, p, i)) == TK1_THING_NONE) {
            index = i;
            break;
        }
    }
    if (index < 0) return 0;
    r->things = things;
    r->thing = tk1_thing_make(type, index);
    // The save must come before the allocation below, which replaces the free marker. Saved later,
    // the copy would hold an in-use link and a rollback could not free the record.
    std::memcpy(r->saved_raw, raw_record(things, p, index), (size_t)p.raw_size);
    std::memcpy(r->saved_decoded, decoded_record(p, index), p.decoded_size);
    const uint16_t answer = F0516_DUNGEON_GetUnusedThing_Compat(things, type, nullptr, nullptr);
    // The saved bytes belong to the predicted index, so a different answer would make a later
    // rollback write them over the wrong record.
    if (answer == TK1_THING_NONE || tk1_thing_index(answer) != index ||
        tk1_thing_type(answer) != type) {
        std::memset(r, 0, sizeof *r);
        r->thing = TK1_THING_NONE;
        return 0;
    }
    // The dungeon must already have marked the record as in use.
    uint16_t decoded_next = 0;  // every decoded record starts with its link
    std::memcpy(&decoded_next, decoded_record(p, index), sizeof decoded_next);
    if (gk_le16(raw_record(things, p, index)) != TK1_THING_END_OF_LIST ||
        decoded_next != TK1_THING_END_OF_LIST) {
        // Restoring reads the pool, thing and saved bytes from the reservation, so it has to
        // happen before the clearing.
        restore(r, type);
        std::memset(r, 0, sizeof *r);
        r->thing = TK1_THING_NONE;
        return 0;
    }
    r->reserved = 1;
    return 1;
}

// Undoes a reservation whether or not it was linked, then clears it, so a second call returns 0
// and changes nothing. If unlinking fails, the reservation is kept as it was and the record stays
// in use.
int rollback(Tk1V1ThingPoolReservation *r, int type) {
    if (!r || !r->reserved || !r->things) return 0;
    if (r->linked) {
        // Unlinking comes first because restoring overwrites the record's link with the free
        // marker, and the rest of the square's chain hangs on that link.
        if (!F0515_DUNGEON_UnlinkThingFromList_Compat(r->header, r->things, r->thing,
                                                      TK1_THING_NONE, r->map, r->x, r->y))
            return 0;
    }
    restore(r, type);
    std::memset(r, 0, sizeof *r);
    r->thing = TK1_THING_NONE;
    return 1;
}

bool usable(const Tk1V1ThingPoolReservation *r, const Tk1DungeonHeader *header, int type) {
    if (!r || !r->reserved || !r->things || tk1_thing_type(r->thing) != type) return false;
    if (!header || !header->header_loaded) return false;
    return tk1_thing_index(r->thing) < r->things->thing_counts[type];
}

// Sets the cell and enters the record in the square's chain. On failure the reservation is already
// rolled back, so the caller has nothing left to undo.
int link(Tk1V1ThingPoolReservation *r, Tk1DungeonHeader *header, int32_t cell, int32_t map,
         int32_t x, int32_t y, int type) {
    // The cell takes the top two bits, and the lower 14 keep type and index. Cell 2, for example,
    // sets 0x8000, replacing whatever cell was there.
    const uint16_t id = (uint16_t)((r->thing & 0x3FFF) | (cell << 14));
    if (!F0514_DUNGEON_LinkThingToList_Compat(header, r->things, id, TK1_THING_NONE, map, x, y)) {
        rollback(r, type);
        return 0;
    }
    r->thing = id;
    // Rollback needs the header and the square to unlink the record later, so they are kept only
    // once linking has succeeded.
    r->header = header;
    r->map = map;
    r->x = x;
    r->y = y;
    r->linked = 1;
    return 1;
}

uint32_t fnv1a(const uint8_t *bytes, size_t length) { return gk_fnv1a32(bytes, length); }

bool square_valid(const Tk1DungeonHeader *h, int32_t map, int32_t x, int32_t y) {
    if (!h || !h->header_loaded || !h->maps || map < 0 || map >= h->map_count) return false;
    return x >= 0 && y >= 0 && x < h->maps[map].width && y < h->maps[map].height;
}

// Checks the index against both counts, then compares every field of the two copies. Byte 2 packs
// two fields: 0x85 means type 5 with centred 1.
bool explosion_agrees(const Tk1DungeonThings *t, int index) {
    if (!t->raw[TK1_THING_EXPLOSION] || !t->explosions || index >= t->explosion_count ||
        index >= t->thing_counts[TK1_THING_EXPLOSION])
        return false;
    const uint8_t *raw = t->raw[TK1_THING_EXPLOSION] + (size_t)index * kExplosionRaw;
    const Tk1ThingExplosion &d = t->explosions[index];
    return gk_le16(raw) == d.link && (raw[2] & 0x7F) == d.type && (raw[2] >> 7) == d.centred &&
           raw[3] == d.attack;
}

bool projectile_agrees(const Tk1DungeonThings *t, int index) {
    if (!t->raw[TK1_THING_PROJECTILE] || !t->projectiles || index >= t->projectile_count ||
        index >= t->thing_counts[TK1_THING_PROJECTILE])
        return false;
    const uint8_t *raw = t->raw[TK1_THING_PROJECTILE] + (size_t)index * kProjectileRaw;
    const Tk1ThingProjectile &d = t->projectiles[index];
    return gk_le16(raw) == d.link && gk_le16(raw + 2) == d.object && raw[4] == d.kinetic_energy &&
           raw[5] == d.attack && gk_le16(raw + 6) == d.event_index;
}

// Walks a square's chain: 0 when it is longer than 64 things or the visitor
// refuses a thing (-1), else 1; the visitor answering 1 stops the walk.
template <typename Visit>
int walk_square(const Tk1DungeonHeader *h, const Tk1DungeonThings *t, int32_t map, int32_t x,
                int32_t y, Visit visit) {
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, map, x, y);
    // An empty square ends the loop at once and counts as success. A chain of exactly 64 things
    // passes, and a 65th makes the walk fail.
    for (int n = 0; thing < TK1_THING_END_OF_LIST; ++n) {
        if (n >= kChainLimit) return 0;
        const int v = visit(thing);
        if (v < 0) return 0;
        if (v > 0) return 1;
        thing = F0512_DUNGEON_GetThingNext_Compat(t, thing);
    }
    return 1;
}

}  // namespace

int tk1_v1_c14_pool_reserve_pc34(Tk1DungeonThings *things, Tk1V1ThingPoolReservation *r) {
    return reserve(things, r, TK1_THING_PROJECTILE);
}

// Any failure after the null check attempts a rollback, so a failed call normally uses up the
// reservation and the caller must reserve again.
int tk1_v1_c14_pool_initialize_and_link_pc34(Tk1V1ThingPoolReservation *r,
                                             Tk1DungeonHeader *header, uint16_t associated,
                                             int32_t kinetic_energy, int32_t attack, int32_t slot,
                                             int32_t cell, int32_t map, int32_t x, int32_t y) {
    if (!r) return 0;
    if (!usable(r, header, TK1_THING_PROJECTILE) || cell < 0 || cell > 3 || kinetic_energy < 0 ||
        kinetic_energy > 255 || attack < 0 || attack > 255) {
        rollback(r, TK1_THING_PROJECTILE);
        return 0;
    }
    const int index = tk1_thing_index(r->thing);
    uint8_t *raw = r->things->raw[TK1_THING_PROJECTILE] + (size_t)index * kProjectileRaw;
    Tk1ThingProjectile &d = r->things->projectiles[index];
    // Both copies are written with the same values, or projectile_agrees would later refuse the
    // record. Bytes 0 and 1 hold the link and are left to the list functions.
    gk_put_le16(raw + 2, associated);
    raw[4] = (uint8_t)kinetic_energy;
    raw[5] = (uint8_t)attack;
    gk_put_le16(raw + 6, (uint16_t)slot);
    d.object = associated;
    d.kinetic_energy = (uint8_t)kinetic_energy;
    d.attack = (uint8_t)attack;
    d.event_index = (uint16_t)slot;
    return link(r, header, cell, map, x, y, TK1_THING_PROJECTILE);
}

int tk1_v1_c14_pool_rollback_pc34(Tk1V1ThingPoolReservation *r) {
    return rollback(r, TK1_THING_PROJECTILE);
}

int tk1_v1_c15_pool_reserve_pc34(Tk1DungeonThings *things, Tk1V1ThingPoolReservation *r) {
    return reserve(things, r, TK1_THING_EXPLOSION);
}

int tk1_v1_c15_pool_initialize_and_link_pc34(Tk1V1ThingPoolReservation *r,
                                             Tk1DungeonHeader *header, int32_t type,
                                             int32_t attack, int32_t centred, int32_t cell,
                                             int32_t map, int32_t x, int32_t y) {
    if (!r) return 0;
    if (!usable(r, header, TK1_THING_EXPLOSION) || cell < 0 || cell > 3 || type < 0 ||
        type > 127 || attack < 0 || attack > 255 || centred < 0 || centred > 1) {
        rollback(r, TK1_THING_EXPLOSION);
        return 0;
    }
    const int index = tk1_thing_index(r->thing);
    uint8_t *raw = r->things->raw[TK1_THING_EXPLOSION] + (size_t)index * kExplosionRaw;
    Tk1ThingExplosion &d = r->things->explosions[index];
    // The range checks above keep type within seven bits, so centred has the top bit to itself:
    // type 50 with centred 1 gives 178.
    raw[2] = (uint8_t)(type | (centred << 7));
    raw[3] = (uint8_t)attack;
    d.type = (uint8_t)type;
    d.centred = (uint8_t)centred;
    d.attack = (uint8_t)attack;
    return link(r, header, cell, map, x, y, TK1_THING_EXPLOSION);
}

int tk1_v1_c15_pool_rollback_pc34(Tk1V1ThingPoolReservation *r) {
    return rollback(r, TK1_THING_EXPLOSION);
}

uint32_t tk1_v1_c15_layout_fingerprint_pc34(const uint8_t *bytes, size_t length) {
    if (!bytes && length != 0) return 0;
    return fnv1a(bytes, length);
}

// Links a reserved explosion and fills a receipt that can later show whether it is still in place.
// A rejected argument leaves the receipt untouched, while a failed link leaves it zeroed with
// valid at 0.
int tk1_v1_c15_c25_publish_pc34(Tk1V1ThingPoolReservation *r, Tk1DungeonHeader *header,
                                const Tk1V1ExplosionValues *values, int32_t map, int32_t x,
                                int32_t y, uint32_t event_time, int32_t event_word,
                                Tk1V1ExplosionReceipt *receipt) {
    if (!r) return 0;
    const auto byte = [](int32_t v) { return v >= 0 && v <= 255; };
    if (!values || !receipt || !byte(map) || !byte(x) || !byte(y) || !byte(event_word) ||
        event_time > 0xFFFFFFu) {
        rollback(r, TK1_THING_EXPLOSION);
        return 0;
    }
    std::memset(receipt, 0, sizeof *receipt);
    if (!tk1_v1_c15_pool_initialize_and_link_pc34(r, header, values->type, values->attack,
                                                  values->centred, values->cell, map, x, y))
        return 0;
    const uint8_t *raw = r->things->raw[TK1_THING_EXPLOSION] +
                         (size_t)tk1_thing_index(r->thing) * kExplosionRaw;
    // Map fills the top byte and time the low 24 bits, which is why both were range checked. Map 2
    // at time 0x001234 becomes 0x02001234.
    receipt->map_and_time = ((uint32_t)map << 24) | event_time;
    receipt->thing = r->thing;
    receipt->x = x;
    receipt->y = y;
    receipt->event_word = event_word;
    // Hashed after linking, because the hash covers the link word too. A later change to that link
    // makes the receipt stale, even if type and attack stay the same.
    receipt->record_hash = fnv1a(raw, kExplosionRaw);
    receipt->valid = 1;
    return 1;
}

// Returns 1 only if the record's bytes still match the hash and the recorded square's chain holds
// the thing exactly once.
int tk1_v1_c15_c25_receipt_is_live_pc34(const Tk1V1ExplosionReceipt *receipt,
                                        const Tk1DungeonHeader *header,
                                        const Tk1DungeonThings *things) {
    if (!receipt || !receipt->valid || !things || !things->loaded) return 0;
    const int32_t map = (int32_t)(receipt->map_and_time >> 24);
    if (!square_valid(header, map, receipt->x, receipt->y)) return 0;
    if (tk1_thing_type(receipt->thing) != TK1_THING_EXPLOSION) return 0;
    const uint8_t *raw = tk1_v1_dungeon_get_thing_data_pc34(things, receipt->thing);
    if (!raw || fnv1a(raw, kExplosionRaw) != receipt->record_hash) return 0;
    int seen = 0;
    const int walked = walk_square(header, things, map, receipt->x, receipt->y, [&](uint16_t t) {
        // The cell bits are masked off, so a thing moved to another cell of the same square still
        // matches.
        if ((t & 0x3FFF) == (receipt->thing & 0x3FFF)) ++seen;
        return 0;
    });
    return walked && seen == 1 ? 1 : 0;
}

// The return value tells whether the question could be answered, and the flag holds the answer.
// Without loaded things or an explosion pool the answer is a plain no. The walk stops at the first
// match, so explosions behind it are not compared.
int tk1_v1_f0221_fluxcage_on_square_pc34(const Tk1DungeonHeader *header,
                                         const Tk1DungeonThings *things, int32_t map, int32_t x,
                                         int32_t y, int32_t *out_flag) {
    if (!out_flag) return 0;
    *out_flag = 0;
    if (!things || !things->loaded || !things->raw[TK1_THING_EXPLOSION]) return 1;
    return walk_square(header, things, map, x, y, [&](uint16_t t) {
        if (tk1_thing_type(t) != TK1_THING_EXPLOSION) return 0;
        const int index = tk1_thing_index(t);
        if (!explosion_agrees(things, index)) return -1;
        if (things->explosions[index].type == kFluxcage) {
            *out_flag = 1;
            return 1;
        }
        return 0;
    });
}

// Counts projectiles in one cell and cross-checks them against the live list. One mismatch fails
// the whole count and leaves the output at 0, so callers must test the return value to tell
// failure from an empty cell.
int tk1_v1_f0218_count_authenticated_c14_at_cell_pc34(const Tk1DungeonHeader *header,
                                                      const Tk1DungeonThings *things,
                                                      const Tk1ProjectileList *list, int32_t map,
                                                      int32_t x, int32_t y, int32_t cell,
                                                      int32_t *out_count) {
    if (!out_count) return 0;
    *out_count = 0;
    if (!header || !things || !things->loaded || !list) return 0;
    int32_t count = 0;
    const int ok = walk_square(header, things, map, x, y, [&](uint16_t t) {
        if (tk1_thing_type(t) != TK1_THING_PROJECTILE) return 0;
        const int index = tk1_thing_index(t);
        // Applies to projectiles in every cell of the square, while the list comparison below
        // covers only the requested cell. The pool index doubles as the slot number in the list,
        // hence the capacity check.
        if (index >= kTk1ProjectileCapacity || !projectile_agrees(things, index)) return -1;
        if (tk1_thing_cell(t) != cell) return 0;
        const Tk1Projectile &p = list->slots[index];
        if (!p.live || p.slot != index || p.map != map || p.x != x || p.y != y || p.cell != cell)
            return -1;
        ++count;
        return 0;
    });
    if (!ok) return 0;
    *out_count = count;
    return 1;
}

// Counts from the list alone and does not look at the dungeon's chains, so it cannot notice a
// disagreement between them.
int32_t F0218_PROJECTILE_GetImpactCount_Compat(const Tk1ProjectileList *list, int32_t map,
                                               int32_t x, int32_t y, int32_t cell) {
    if (!list) return 0;
    int32_t n = 0;
    for (const Tk1Projectile &p : list->slots) {
        if (p.live && p.map == map && p.x == x && p.y == y && p.cell == cell) ++n;
    }
    return n;
}

// A nonzero attack wins, otherwise kinetic energy is used: attack 0 with energy 90 gives 90. Null
// or negative input gives -1, which keeps it apart from a real result of 0.
int32_t F0216_PROJECTILE_GetImpactAttack(const Tk1Projectile *projectile) {
    if (!projectile || projectile->attack < 0 || projectile->kinetic_energy < 0) return -1;
    return projectile->attack != 0 ? projectile->attack : projectile->kinetic_energy;
}

int32_t tk1_v1_projectile_get_impact_attack_f0216_pc34(const Tk1Projectile *projectile) {
    return F0216_PROJECTILE_GetImpactAttack(projectile);
}

// Computes the attack from a raw projectile record. Failures leave attack 0 and type 3, and they
// occur before any random draw, so they do not advance the generator. A null rng makes each draw 0
// and the result repeatable.
int tk1_v1_projectile_get_impact_attack_f0216_from_source_pc34(const Tk1DungeonThings *things,
                                                               const uint8_t *record,
                                                               uint32_t *rng,
                                                               Tk1V1ImpactAttack *out) {
    if (!out) return 0;
    out->attack = 0;
    out->attack_type = 3;
    if (!things || !record) return 0;
    const uint16_t object = gk_le16(record + 2);
    int32_t weight = 0;
    if (!tk1_v1_dungeon_get_object_weight_f0140_pc34(things, object, &weight)) return 0;
    int32_t base = 0;
    if (object < TK1_THING_END_OF_LIST && tk1_thing_type(object) == TK1_THING_WEAPON) {
        Tk1WeaponInfo info{};
        if (tk1_v1_dungeon_get_weapon_info_pc34(things, object, &info) != 1) return 0;
        base = info.kinetic_energy;
    } else {
        // This draw happens only when the object is not a weapon and comes before the two below.
        // Changing the order or number of draws changes the results for a given seed.
        base = rng ? F0732_COMBAT_RngRandom_Compat(rng, 4) : 0;
    }
    const int32_t h = ((base + weight + record[4]) >> 4) + 1;
    const int32_t r1 = rng ? F0732_COMBAT_RngRandom_Compat(rng, h / 2 + 1) : 0;
    const int32_t r2 = rng ? F0732_COMBAT_RngRandom_Compat(rng, 4) : 0;
    const int32_t s = h + r1 + r2;
    const int32_t a = s + record[5] / 8 - 32;
    // Half of s is the lower bound. With null rng, a non-weapon of weight 10, energy 150 and
    // attack 200 gives h = 11 and s = 11; a is 11 + 25 - 32 = 4, so the result is 5. With attack
    // 255, a is 10 and wins.
    out->attack = (s >> 1) > a ? (s >> 1) : a;
    return 1;
}

namespace {

// The lookup uses the door type as the array index, so each entry must stay at the position given
// by its first number.
const Tk1V1DoorInfo kDoorInfo[kTk1V1DoorInfoCount] = {
    {0, "portcullis", 110, 3, 1, 1, 0},
    {1, "wooden", 42, 0, 0, 0, 0},
    {2, "iron", 230, 0, 0, 0, 0},
    {3, "ra", 255, 5, 0, 1, 1},
};

}  // namespace

const Tk1V1DoorInfo *tk1_v1_ra_door_projectile_reject_door_info_pc34(int32_t door_type) {
    if (door_type < 0 || door_type >= kTk1V1DoorInfoCount) return nullptr;
    return &kDoorInfo[door_type];
}

// With first_flag clear, exactly one of destroyed and rejected is set. With it set, nothing is
// destroyed and only door type 3 rejects. An unknown door type returns 0 with the verdict zeroed.
int tk1_v1_ra_door_projectile_reject_simulate_pc34(int32_t door_type, int32_t attack,
                                                   int32_t first_flag, int32_t second_flag,
                                                   Tk1V1DoorProjectileVerdict *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    const Tk1V1DoorInfo *info = tk1_v1_ra_door_projectile_reject_door_info_pc34(door_type);
    if (!info) return 0;
    const int32_t a = attack < 0 ? 0 : attack;
    out->valid = 1;
    // Reaching the defence is enough: with second_flag set and first_flag clear, attack 42
    // destroys the wooden door and 41 is rejected.
    out->destroyed = (second_flag && !first_flag && a >= info->defence) ? 1 : 0;
    if (first_flag) {
        out->rejected = door_type == 3 ? 1 : 0;
    } else {
        out->rejected = (!second_flag || a < info->defence) ? 1 : 0;
    }
    return 1;
}

const Tk1V1DoorProjectileContract *tk1_v1_ra_door_projectile_reject_contract_pc34() {
    // Descriptive data that the simulation does not read. The defences are repeated here as text,
    // so a change to the door table must be made here as well.
    static const Tk1V1DoorProjectileContract kContract = {
        kTk1V1DoorInfoCount, 3, 100,
        "Projectile.Attack when nonzero, otherwise Projectile.KineticEnergy.",
        "Door defences: portcullis 110, wooden 42, iron 230, ra 255; melee attacks on doors are "
        "limited to 100."};
    return &kContract;
}
