#include "tk2/runtime/timers/tk2_runtime_cloud_missile_timers.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "tk2/data/tk2_door_mechanics.h"
#include "tk2/runtime/creatures/tk2_runtime_creature_alloc.h"
#include "tk2/runtime/actuators/tk2_runtime_floor_generator.h"
#include "tk2/runtime/tk2_runtime_missile_moves.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/rules/tk2_v1_cloud.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_creature_anim.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_move_record.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/party/tk2_v1_party.h"
#include "tk2/runtime/party/tk2_v1_party_step.h"
#include "tk2/runtime/tk2_v1_runtime_mac_clicks.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_square_walk.h"
#include "tk2/runtime/tk2_v1_wield_attack.h"
#include "tk2/rules/tk2_v1_squares.h"

namespace {

constexpr int kDoorDb = 0, kCreatureDb = 4, kCloudDb = 15;
constexpr int kDoorSquare = 4;
constexpr int kPoison = 7, kSmoke = 40, kFlash = 100, kFlashOver = 101;

int database_of(uint16_t link) { return (link >> 10) & 0xF; }
bool same_record(uint16_t a, uint16_t b) { return (a & 0x3FFF) == (b & 0x3FFF); }

bool handled_type(int type) { return type <= 7 || type == kSmoke || type == kFlash || type == kFlashOver; }

Tk2Dungeon *world(Tk2Runtime *rt) {
    if (!rt || !rt->profile || !rt->profile->dungeon || !rt->profile->dungeon->image) return nullptr;
    return rt->profile->dungeon;
}

// The image's copy of a record with at least `bytes` bytes, or null.
uint8_t *image_record(const Tk2Dungeon *d, uint16_t link, int bytes) {
    int size = 0;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &size);
    return r && size >= bytes ? r : nullptr;
}

// What the square's chain holds: whether the cloud is in it and the first
// creature (-1 none). False when the chain cannot be followed.
struct SquareScan {
    uint16_t cloud = 0;
    bool has_cloud = false;
    int32_t creature = -1;
};
bool scan_square(const Tk2Dungeon *d, int map, int x, int y, SquareScan *s) {
    auto visit = [](void *c, uint16_t link, uint8_t *) -> int {
        SquareScan &scan = *static_cast<SquareScan *>(c);
        if (same_record(link, scan.cloud)) scan.has_cloud = true;
        if (scan.creature < 0 && database_of(link) == kCreatureDb) scan.creature = link;
        return 0;
    };
    return tk2_v1_tile_record_walk(d, map, x, y, visit, s, nullptr) == 1;
}

// Everything a cloud step may write, put back when it fails. The copies
// are kept from one step to the next (the handlers run on the game's
// thread; a step run inside another takes the next level), so a tick
// allocates nothing once the largest world has been seen.
struct SavedCopies {
    Tk2RecordPoolSet pools{};
    std::vector<uint8_t> image;
    Tk2TimerQueue timers{};
    std::vector<Tk2CaiiSlot> slots;
    ~SavedCopies() { tk2_v1_record_pool_set_free(&pools); }
};
constexpr int kSavedLevels = 4;
thread_local std::unique_ptr<SavedCopies> t_saved_copies[kSavedLevels];
thread_local int t_saved_level = 0;

struct Saved {
    SavedCopies *copies = nullptr;
    std::unique_ptr<SavedCopies> own;  // deeper than the kept levels
    int level = t_saved_level++;
    Tk2CaiiSlots caii{};
    Tk2PartyState party{};
    Tk2SoundQueue sound{};
    uint32_t seed = 0;
    bool taken = false;

    bool take(const Tk2Runtime &rt, const Tk2Dungeon &d) {
        if (!copies) {
            std::unique_ptr<SavedCopies> &kept = level < kSavedLevels ? t_saved_copies[level] : own;
            if (!kept) kept.reset(new (std::nothrow) SavedCopies);
            copies = kept.get();
            if (!copies) return false;
        }
        if (!tk2_v1_record_pool_set_copy(&copies->pools, &rt.pools)) return false;
        copies->image.assign(d.image, d.image + d.size);
        copies->timers = rt.timers;
        caii = rt.caii;
        copies->slots.clear();
        if (rt.caii.slots && rt.caii.capacity > 0)
            copies->slots.assign(rt.caii.slots, rt.caii.slots + rt.caii.capacity);
        party = rt.party;
        sound = rt.sound;
        seed = rt.random_seed;
        taken = true;
        return true;
    }
    // The saved records go back by exchange: the copy keeps the failed
    // step's blocks for the next take.
    void restore(Tk2Runtime &rt, Tk2Dungeon &d) {
        std::memcpy(d.image, copies->image.data(), copies->image.size());
        rt.timers = copies->timers;
        std::swap(rt.pools, copies->pools);
        const std::vector<Tk2CaiiSlot> &slots = copies->slots;
        if (!slots.empty() && rt.caii.slots == caii.slots && rt.caii.capacity == caii.capacity) {
            std::memcpy(rt.caii.slots, slots.data(), slots.size() * sizeof(Tk2CaiiSlot));
            rt.caii.in_use = caii.in_use;
            rt.caii.valid = caii.valid;
        }
        rt.party = party;
        rt.sound = sound;
        rt.random_seed = seed;
        taken = false;
    }
    ~Saved() { --t_saved_level; }
};

}  // namespace

// The damage routines' view of the live world: records from the record
// pools, draws from the runtime's generator, creature types from the AI
// table.
uint8_t *tk2_runtime_cloud_get_record(void *c, uint16_t link) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(c);
    return rt && rt->pools.valid ? tk2_v1_record_pool_address_mut(&rt->pools, link) : nullptr;
}
int tk2_runtime_cloud_rand16(void *c, int n) {
    return n > 0 ? tk2_v1_rand16(&static_cast<Tk2Runtime *>(c)->random_seed, (uint16_t)n) : 0;
}
int tk2_runtime_cloud_randbit(void *c) { return (int)(tk2_v1_rand(&static_cast<Tk2Runtime *>(c)->random_seed) & 1); }
int tk2_runtime_cloud_randdir(void *c) { return (int)(tk2_v1_rand(&static_cast<Tk2Runtime *>(c)->random_seed) & 3); }
int tk2_runtime_cloud_min16(int a, int b) { return (int16_t)a < (int16_t)b ? (int16_t)a : (int16_t)b; }
int tk2_runtime_cloud_max16(int a, int b) { return (int16_t)a > (int16_t)b ? (int16_t)a : (int16_t)b; }
int tk2_runtime_cloud_max16_ctx(void *, int a, int b) { return tk2_runtime_cloud_max16(a, b); }
const uint8_t *tk2_runtime_cloud_ai_spec_from_type_const(void *, int type) {
    const Tk2AiDefinition *def = tk2_v1_creature_ai_spec(type);
    return def ? def->bytes : nullptr;
}
const Tk2AiDefinition *tk2_runtime_cloud_ai_spec_from_type(void *, int type) { return tk2_v1_creature_ai_spec(type); }
// The row's flags word, bytes 0-1 low byte first as the table keeps it.
int tk2_runtime_cloud_ai_spec_flags(void *, const Tk2AiDefinition *row) {
    return row ? row->bytes[0] | row->bytes[1] << 8 : 0;
}
int tk2_runtime_cloud_poison_resistance(void *runtime, int creature_type, int poison) {
    Tk2CloudHost host{};
    host.context = runtime;
    host.ai_definition = tk2_runtime_cloud_ai_spec_from_type_const;
    host.random = tk2_runtime_cloud_rand16;
    return runtime ? tk2_v1_apply_creature_poison_resistance(creature_type, poison, &host, runtime) : 0;
}

namespace {

uint16_t host_flags(void *, int type) {
    uint16_t flags = 0;
    return tk2_v1_creature_ai_spec_flags(type, &flags) == 1 ? flags : 0;
}

int party_count(void *c) { return static_cast<Tk2Runtime *>(c)->party.champion_count; }

}  // namespace

// A living champion takes the wound at the end of the tick, as every other
// wound does.
int tk2_runtime_cloud_wound_party(void *c, int index, int damage, int, int) {
    Tk2Runtime &rt = *static_cast<Tk2Runtime *>(c);
    if (index < 0 || index >= rt.party.champion_count || index >= 4 || damage < 1) return 0;
    Tk2Champion &ch = rt.party.champions[index];
    if (!ch.health) return 0;
    const int pending = ch.pending_damage + damage;
    ch.pending_damage = (uint16_t)(pending > 32767 ? 32767 : pending);
    ch.flags |= 0x0800;
    return damage;
}

namespace {

// The cloud's type and strength bytes in both copies of the record.
void store_cloud(Tk2Runtime *rt, Tk2Dungeon *d, uint16_t cloud, int type, int strength) {
    for (uint8_t *r : {tk2_v1_record_pool_address_mut(&rt->pools, cloud), image_record(d, cloud, 4)}) {
        if (!r) continue;
        r[2] = (uint8_t)((r[2] & 0x80) | type);
        r[3] = (uint8_t)strength;
    }
}

// Off the square and free in both copies.
bool remove_cloud(Tk2Runtime *rt, Tk2Dungeon *d, uint16_t cloud, int map, int x, int y) {
    const uint16_t link = cloud & 0x3FFF;
    if (tk2_runtime_missile_move_pool_between_tiles(&rt->pools, d, map, x, y, map, x, y, link) != 1) return false;
    if (tk2_v1_record_pool_dealloc_record(&rt->pools, link) != 1) return false;
    if (uint8_t *i = image_record(d, link, 2)) tk2_v1_dungeon_write_record_u16(d, i, TK2_LINK_FREE);
    return true;
}

// Fire, lightning and poison (types 1, 3, 4, 5, 7) on a door square strike
// the door; a closed breakable door whose resistance the damage reaches is
// destroyed. A door the map or the graphics data say nothing about is not
// struck: the cloud goes on as if no door were there.
void strike_door(Tk2Runtime *rt, Tk2Dungeon *d, const Tk2CloudHost &host, uint16_t cloud, int type, int map,
                 int x, int y) {
    if (type != 1 && type != 3 && type != 4 && type != 5 && type != 7) return;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (tile < 0 || ((tile >> 5) & 7) != kDoorSquare) return;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (first < 0 || first >= TK2_LINK_END || database_of((uint16_t)first) != kDoorDb) return;
    const uint8_t *door = image_record(d, (uint16_t)first, 4);
    int32_t kind = -1;
    Tk2GdatWordReceipt resistance{};
    if (!door || !rt->profile->graphics ||
        !tk2_v1_wmproject_is_rebirth_altar(door[2], d->descriptor_byte2[map], d->descriptor_byte3[map],
                                           d->descriptor_word14[map], &kind) ||
        !tk2_v1_get_door_stat_0x10_receipt(rt->profile->graphics, kind, &resistance))
        return;
    const int damage = tk2_v1_calc_cloud_damage(&host, cloud, (uint16_t)first);
    Tk2DoorAttackResult result{};
    if (damage > 0 && tk2_v1_wmproject_attack_door(tile & 7, door[2], door[3], damage, resistance.value, 1, 1, 0,
                                     (int32_t)(y << 16 | x), &result) == 1)
        tk2_v1_dungeon_set_tile_raw(d, map, x, y, tk2_door_set_state(tile, result.new_state));
}

bool rearm(Tk2Runtime *rt, const Tk2Timer &t, uint16_t index_word) {
    Tk2Timer again = t;
    again.due_map = ((tk2_timer_tick(t) + 1) & 0xFFFFFFu) | (t.due_map & 0xFF000000u);
    return tk2_v1_source_timer_enqueue(&rt->timers, &again, index_word) == 0;
}

}  // namespace

int32_t tk2_runtime_process_cloud_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                        Tk2TimerRunRecord *run) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(context);
    Tk2Dungeon *d = world(rt);
    auto decline = [run]() {
        if (run) ++run->declined;
        return 1;
    };
    if (!timer || !d || !rt->pools.valid) return decline();
    const int map = tk2_timer_map(*timer), x = timer->word_a & 0xFF, y = timer->word_a >> 8;
    if (map >= d->map_count || map >= TK2_DUNGEON_MAX_MAPS || x >= d->width[map] || y >= d->height[map])
        return decline();
    const uint16_t cloud = timer->word_b;
    const uint8_t *record = tk2_v1_record_pool_address(&rt->pools, cloud);
    if (database_of(cloud) != kCloudDb || !record) return decline();
    const int type = record[2] & 0x7F, strength = record[3];
    if (const uint8_t *copy = image_record(d, cloud, 4); copy && (copy[2] & 0x7F) != type) return decline();
    if (!handled_type(type)) return decline();
    SquareScan scan;
    scan.cloud = cloud;
    if (!scan_square(d, map, x, y, &scan) || !scan.has_cloud) return decline();

    const Tk2PartyPosition *here = rt->profile->position;
    const bool party_here = here && map == rt->current_map && x == here->x && y == here->y;
    Saved saved;
    if (!saved.take(*rt, *d)) return decline();
    auto fail = [&]() {
        saved.restore(*rt, *d);
        return decline();
    };

    if (type <= 7) {
        if (party_here && type != 0 && type != 2 &&
            (!rt->control.party_ready || rt->party.champion_count < 1 || rt->party.champion_count > 4))
            return fail();
        Tk2CloudHost host{};
        host.context = rt;
        host.record = tk2_runtime_cloud_get_record;
        host.random = tk2_runtime_cloud_rand16;
        host.random_bit = tk2_runtime_cloud_randbit;
        host.ai_definition = tk2_runtime_cloud_ai_spec_from_type_const;
        host.ai_flags = host_flags;
        if (party_here) {
            const int damage = tk2_v1_calc_cloud_damage(&host, cloud, TK2_CLOUD_TARGET_PARTY);
            const Tk2PartyHitOps ops{party_count, tk2_runtime_cloud_wound_party, tk2_runtime_cloud_rand16};
            if (damage > 0) tk2_v1_hero_attack_party(damage, 0, 0, &ops, rt);
        }
        if (scan.creature >= 0) {
            const int damage = tk2_v1_calc_cloud_damage(&host, cloud, (uint16_t)scan.creature);
            Tk2AttackCreatureResult hit{};
            if (damage > 0 && tk2_v1_caii_attack_creature(d, &rt->caii, &rt->timers, &rt->random_seed, map,
                                                          rt->tick_count, scan.creature, x, y, x, y, 0x200D, 100,
                                                          damage, &hit) == 0 &&
                hit.refused)
                return fail();
        }
        strike_door(rt, d, host, cloud, type, map, x, y);
        if (type == kPoison && strength >= 6) {
            store_cloud(rt, d, cloud, type, strength - 3);
            if (!rearm(rt, *timer, index_word)) return fail();
        } else if (!remove_cloud(rt, d, cloud, map, x, y)) {
            return fail();
        }
    } else if (type == kSmoke) {
        if (strength >= 56) {
            store_cloud(rt, d, cloud, type, strength - 40);
            if (!rearm(rt, *timer, index_word)) return fail();
        } else if (!remove_cloud(rt, d, cloud, map, x, y)) {
            return fail();
        }
    } else if (type == kFlash) {
        // The stage's noise; the stage itself must not wait for it, or a
        // flash the party cannot hear would stay on its square for good.
        tk2_runtime_queue_door_collision_noise(rt, map, x, y, 13, 100, 0x81, 254, 108, 200);
        store_cloud(rt, d, cloud, kFlashOver, strength);
        if (!rearm(rt, *timer, index_word)) return fail();
    } else if (!remove_cloud(rt, d, cloud, map, x, y)) {
        return fail();
    }
    if (map == rt->current_map) rt->scene.refresh_request = 1;
    return 1;
}

namespace {

constexpr int kMissileDb = 14;
constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};

bool inside(const Tk2Dungeon *d, int map, int x, int y) {
    return map >= 0 && map < d->map_count && map < TK2_DUNGEON_MAX_MAPS && x >= 0 && y >= 0 &&
           x < d->width[map] && y < d->height[map];
}

// A creature the missile flies past: AI flags bit 5 (it may also enter
// that creature's square) or both of 0x202.
bool passed_by(const Tk2RecordPoolSet &pools, int creature, bool *may_enter) {
    const uint8_t *r = tk2_v1_record_pool_address(&pools, creature);
    uint16_t flags = 0;
    if (!r || tk2_v1_creature_ai_spec_flags(r[4], &flags) != 1) return false;
    const bool past = (flags & 0x20) || (flags & 0x202) == 0x202;
    if (may_enter) *may_enter = (flags & 0x20) && !(flags & 0x202);
    return past;
}

// The object's words are its graphics-data entries, read through the
// runtime's record classes.
int32_t object_random(int32_t mask, void *context) {
    return tk2_runtime_projectile_rand_mask(mask, static_cast<Tk2Runtime *>(context));
}

// Appends a free-standing record to the square in the record pools and
// mirrors the square's chain into the image.
bool land(Tk2Runtime *rt, Tk2Dungeon *d, uint16_t link, int map, int x, int y) {
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    uint16_t head = first >= 0 ? (uint16_t)first : TK2_LINK_END;
    if (tk2_v1_record_pool_append_to_list(&rt->pools, &head, link) != 1) return false;
    if (first < 0) {
        if (tk2_v1_dungeon_insert_first_thing_empty_tile(d, map, x, y, head) != 0) return false;
    } else if (head != (uint16_t)first && tk2_v1_dungeon_set_first_thing(d, map, x, y, head) != 0) {
        return false;
    }
    const int64_t total = tk2_v1_record_pool_total_records(&rt->pools);
    uint16_t at = head;
    for (int64_t steps = 0; steps <= total && at < TK2_LINK_END; ++steps) {
        uint16_t next = 0;
        uint8_t *i = image_record(d, at, 2);
        if (!i || !tk2_v1_record_pool_next_link(&rt->pools, at, &next)) return false;
        tk2_v1_dungeon_write_record_u16(d, i, next);
        at = next;
    }
    return at == TK2_LINK_END;
}

// The missile off its square and free in both copies; a carried record
// (not a spell's code) lands where it was.
bool end_missile(Tk2Runtime *rt, Tk2Dungeon *d, uint16_t missile, uint16_t carried, int map, int x, int y) {
    if (!remove_cloud(rt, d, missile, map, x, y)) return false;
    if (carried >= 0xFF00 || database_of(carried) == kCloudDb) return true;
    return land(rt, d, carried, map, x, y);
}

bool rearm_missile(Tk2Runtime *rt, const Tk2Timer &t, uint16_t index_word, int map, uint16_t link,
                   uint16_t position) {
    Tk2Timer again = t;
    again.type = 30;
    again.due_map = ((tk2_timer_tick(t) + 1) & 0xFFFFFFu) | (uint32_t)map << 24;
    again.word_a = link;
    again.word_b = position;
    return tk2_v1_source_timer_enqueue(&rt->timers, &again, index_word) == 0;
}

}  // namespace

int32_t tk2_runtime_step_missile_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                       Tk2TimerRunRecord *run) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(context);
    Tk2Dungeon *d = world(rt);
    auto decline = [run]() {
        if (run) ++run->declined;
        return 1;
    };
    if (!timer || !d || !rt->pools.valid || !rt->profile->position) return decline();
    const int map = tk2_timer_map(*timer);
    const uint16_t position = timer->word_b;
    int x = position & 31, y = (position >> 5) & 31, dir = (position >> 10) & 3;
    const int cost = position >> 12;
    const uint16_t missile = timer->word_a;
    if (!inside(d, map, x, y) || database_of(missile) != kMissileDb || rt->pools.pools[kMissileDb].record_size < 8)
        return decline();
    uint8_t *r = tk2_v1_record_pool_address_mut(&rt->pools, missile);
    if (!r || tk2_v1_record_pool_read_word(&rt->pools, r + 6) != index_word) return decline();
    if (const uint8_t *copy = image_record(d, missile, 8); copy && tk2_v1_dungeon_read_record_u16(d, copy + 6) != index_word)
        return decline();

    int creature = tk2_v1_get_creature_at(d, map, x, y);
    int tx = x, ty = y;
    if (creature < 0 && timer->type == 30 && inside(d, map, x + kDx[dir], y + kDy[dir])) {
        tx = x + kDx[dir];
        ty = y + kDy[dir];
        creature = tk2_v1_get_creature_at(d, map, tx, ty);
    }
    if (creature >= 0 && passed_by(rt->pools, creature, nullptr)) creature = -1;

    Saved saved;
    auto fail = [&]() {
        if (saved.taken) saved.restore(*rt, *d);
        return decline();
    };
    const uint16_t carried = tk2_v1_record_pool_read_word(&rt->pools, r + 2);
    if (creature >= 0) {
        // Creature slots are what a strike works on; without them the
        // missile waits where it is.
        if (!rt->caii.valid) return rearm_missile(rt, *timer, index_word, map, missile, position) ? 1 : decline();
        if (!saved.take(*rt, *d)) return decline();
        Tk2ProjectileImpactInput in{};
        in.link = carried;
        in.database = (carried >> 10) & 15;
        in.energy = r[4];
        in.second_energy = r[5];
        in.strength_word = cost;
        in.word = tk2_runtime_projectile_query_word;
        in.weight = tk2_runtime_projectile_query_weight;
        in.random = object_random;
        in.context = rt;
        Tk2ProjectileImpact impact{};
        tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(&in, &impact);
        Tk2AttackCreatureResult hit{};
        if (impact.attack > 0) {
            tk2_v1_caii_attack_creature(d, &rt->caii, &rt->timers, &rt->random_seed, map, rt->tick_count, creature,
                                        tx, ty, x, y, 0x200D, 100, impact.attack, &hit);
            if (hit.refused) return fail();
            if (!hit.rescheduled) tk2_v1_caii_schedule_creature_at(d, &rt->caii, &rt->timers, map, rt->tick_count, tx, ty);
        }
        if (!end_missile(rt, d, missile, carried, map, x, y)) return fail();
        g_tk2_last_missile_impact = Tk2MissileImpact{1, missile, map, tx, ty, creature};
        ++g_tk2_missile_impact_sequence;
        if (map == rt->current_map) rt->scene.refresh_request = 1;
        return 1;
    }

    SquareScan scan;
    scan.cloud = missile;
    if (!scan_square(d, map, x, y, &scan) || !scan.has_cloud) return decline();
    if (!saved.take(*rt, *d)) return decline();
    if (cost >= r[4]) {
        if (!end_missile(rt, d, missile, carried, map, x, y)) return fail();
    } else {
        const int energy = r[4] - cost, second = r[5] > cost ? r[5] - cost : 0;
        auto pay = [&]() {
            for (uint8_t *copy : {tk2_v1_record_pool_address_mut(&rt->pools, missile), image_record(d, missile, 8)}) {
                if (!copy) continue;
                copy[4] = (uint8_t)energy;
                copy[5] = (uint8_t)second;
            }
        };
        pay();
        // A square the missile cannot be written into (no room left in the
        // dungeon's square list) takes nothing, as a wall does: the game lost
        // the missile's timer here and left it hanging in the air for good.
        auto stay = [&]() {
            saved.restore(*rt, *d);
            if (!saved.take(*rt, *d)) return false;
            pay();
            return true;
        };
        int to_map = map;
        uint16_t link = missile;
        const int nx = x + kDx[dir], ny = y + kDy[dir];
        if (inside(d, map, nx, ny)) {
            int32_t far_map = -1, far_x = -1, far_y = -1;
            uint16_t turned = missile;
            const int through =
                tk2_runtime_missile_resolve_teleporter(&rt->pools, d, map, nx, ny, missile, &far_map, &far_x, &far_y, &turned);
            bool may_enter = false;
            const int blocker = tk2_v1_get_creature_at(d, map, nx, ny);
            const int square = tk2_runtime_tile_class_at(rt, map, nx, ny);
            if (through == 1) {
                if (tk2_runtime_missile_move_between_tiles(&rt->pools, d, map, x, y, far_map, far_x, far_y,
                                                           (uint32_t)turned << 16 | missile) == 1) {
                    dir = (dir + ((turned >> 14) - (missile >> 14))) & 3;
                    to_map = far_map;
                    x = far_x;
                    y = far_y;
                    link = turned;
                } else if (!stay()) {
                    return decline();
                }
            } else if (through == 0 && tk2_v1_dungeon_c_map_is_tile_passage(d, map, nx, ny) && square >= 1 &&
                       square <= 3 && (blocker < 0 || (passed_by(rt->pools, blocker, &may_enter) && may_enter))) {
                if (tk2_runtime_missile_move_pool_between_tiles(&rt->pools, d, map, x, y, map, nx, ny, missile & 0x3FFF) == 1) {
                    x = nx;
                    y = ny;
                } else if (!stay()) {
                    return decline();
                }
            }
        }
        const uint16_t moved = (uint16_t)(x | y << 5 | dir << 10 | cost << 12);
        if (!rearm_missile(rt, *timer, index_word, to_map, link, moved)) return fail();
    }
    if (map == rt->current_map) rt->scene.refresh_request = 1;
    return 1;
}

namespace {

// The facing of a creature appearing at (x, y): most often towards the
// party along the longer of the two distances (a tie settled by a draw),
// else any of the four. The draws are the game's, in its order.
int new_creature_direction(uint32_t *seed, int x, int y, const Tk2PartyPosition &party) {
    if (tk2_v1_drops_randdir(seed) == 0) return tk2_v1_drops_randdir(seed) & 3;
    const int dx = x - party.x, dy = y - party.y;
    int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    if (ax == ay) {
        if (tk2_v1_drops_randbit(seed))
            ++ax;
        else
            ++ay;
    }
    if (ay > ax) return dy <= 0 ? 2 : 0;
    return dx <= 0 ? 1 : 3;
}

}  // namespace

int32_t tk2_runtime_alloc_new_creature_timer(void *context, const Tk2Timer *timer, uint16_t,
                                             Tk2TimerRunRecord *run) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(context);
    Tk2Dungeon *d = world(rt);
    // Counted here until the creature stands, and once more by the dispatch
    // for a refusal: the run report keeps the original's two counts.
    if (run) ++run->declined;
    const Tk2GdatLoader *loader = rt ? tk2_v1_boot_asset_loader(rt->profile) : nullptr;
    if (!timer || !d || !rt->pools.valid || !rt->caii.valid || !rt->sound_bound || !loader ||
        !rt->profile->position)
        return 0;
    const Tk2PartyPosition &party = *rt->profile->position;
    const int map = tk2_timer_map(*timer), x = tk2_timer_x(*timer), y = tk2_timer_y(*timer);
    if (map != rt->current_map || map != party.map || map >= d->map_count || map >= TK2_DUNGEON_MAX_MAPS ||
        x < 0 || y < 0 || x >= d->width[map] || y >= d->height[map] || (x == party.x && y == party.y))
        return 0;
    const int type = timer->word_b & 0xFF;
    int16_t base = 0;
    const Tk2AiDefinition *row = nullptr;
    if (!tk2_v1_creature_ai_base_hp(type, &base) || base == 0 || !tk2_v1_creature_ai_spec_def(type, &row) || !row)
        return 0;
    SquareScan scan;
    scan.cloud = TK2_LINK_END;
    if (!scan_square(d, map, x, y, &scan) || scan.creature >= 0) return 0;

    Saved saved;
    if (!saved.take(*rt, *d)) return 0;
    const int direction = new_creature_direction(&rt->random_seed, x, y, party);
    // Level 6 counts seven times the base: 7b/64 + 1 drawn plus 7b/8.
    Tk2CreatureAllocContext alloc{rt, map, 0, 0, 0, 1};
    const int32_t link = tk2_runtime_alloc_new_creature(&alloc, type, 6, direction, x, y);
    // It wakes as a generator's creature does: an instance slot and its
    // first think, drawing on the game's generator.
    if (link < 0 || !tk2_runtime_wake_new_creature(rt, map, (uint16_t)link, x, y, row)) {
        saved.restore(*rt, *d);
        return 0;
    }
    rt->scene.refresh_request = 1;
    if (run) --run->declined;
    return 1;
}

namespace {

constexpr int kMoveRecordNoise = 61;
constexpr uint16_t kPartyRecord = 0xFFFF;

// The square's kind as passage rules see it (0 floor, 3 pit, ...), -1
// outside the map.
int square_kind(const Tk2Dungeon *d, int map, int x, int y) {
    if (!inside(d, map, x, y)) return -1;
    const int raw = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (raw < 0) return -1;
    int type = tk2_v1_dungeon_get_square_type(d, map, x, y);
    if (type < 0) type = raw & 31;
    return tk2_runtime_normalize_square_type_for_dungeon(d, type, raw);
}
bool passable_kind(int kind) { return kind == 0 || kind == 3; }

// Whether the chain from `first` in the dungeon image holds the record,
// compared on its low 14 bits; a chain that cannot be followed holds
// nothing.
bool chain_holds(const Tk2Dungeon *d, int first, uint16_t link, int64_t bound) {
    int at = first;
    for (int64_t n = 0; n <= bound && at >= 0 && at < TK2_LINK_END; ++n) {
        if (same_record((uint16_t)at, link)) return true;
        at = tk2_v1_dungeon_get_next_thing(d, (uint16_t)at);
    }
    return false;
}

bool holds(const Tk2Dungeon *d, int map, int x, int y, uint16_t link) {
    return chain_holds(d, tk2_v1_dungeon_get_first_thing(d, map, x, y), link, tk2_v1_dungeon_total_records(d));
}

// The squares of a map whose image chain holds the record, column by
// column (one pass down the square list a column, rows from 0), until
// `found` answers true for one: its square, or false.
template <typename Found>
bool search_map(const Tk2Dungeon *d, int map, uint16_t link, Found found, int *out_x, int *out_y) {
    int firsts[256];
    const int64_t bound = tk2_v1_dungeon_total_records(d);
    if (d->height[map] > 256) return false;
    for (int x = 0; x < d->width[map]; ++x) {
        if (tk2_v1_dungeon_column_first_things(d, map, x, firsts) != 0) continue;
        for (int y = 0; y < d->height[map]; ++y)
            if (firsts[y] >= 0 && chain_holds(d, firsts[y], link, bound) && found(x, y)) {
                *out_x = x;
                *out_y = y;
                return true;
            }
    }
    return false;
}

// The first square of the map (the original's order: rows from y 0, each
// from x 0) whose image chain holds the record.
bool find_in_image(const Tk2Dungeon *d, int map, uint16_t link, int *out_x, int *out_y) {
    int best_x = -1, best_y = -1;
    search_map(d, map, link, [&](int x, int y) {
        if (best_y < 0 || y < best_y || (y == best_y && x < best_x)) best_x = x, best_y = y;
        return false;
    }, out_x, out_y);
    if (best_y < 0) return false;
    *out_x = best_x;
    *out_y = best_y;
    return true;
}

// A square of a map other than `map` whose chains in both copies hold the
// creature: its map and square, or false.
bool find_on_other_maps(const Tk2Runtime *rt, const Tk2Dungeon *d, int map, uint16_t link, int *out_map,
                        int *out_x, int *out_y) {
    for (int m = 0; m < d->map_count && m < TK2_DUNGEON_MAX_MAPS; ++m) {
        if (m == map) continue;
        const auto mirrored = [&](int x, int y) {
            int found = 0;
            return tk2_runtime_record_chain_mirrors_complete(rt, d, m, x, y, link, &found, nullptr) == 1 && found;
        };
        if (search_map(d, m, link, mirrored, out_x, out_y)) {
            *out_map = m;
            return true;
        }
    }
    return false;
}

}  // namespace

int tk2_runtime_moverec_move_between_maps(Tk2Runtime *rt, Tk2Dungeon *d, int from_map, int from_x, int from_y,
                                          int to_map, int to_x, int to_y, uint16_t link) {
    if (!rt || !d || link >= 0xFFFE) return 0;
    int held = 0, there = 0;
    if (tk2_runtime_record_chain_mirrors_complete(rt, d, from_map, from_x, from_y, link, &held, nullptr) != 1 ||
        !held ||
        tk2_runtime_record_chain_mirrors_complete(rt, d, to_map, to_x, to_y, link, &there, nullptr) != 1 || there)
        return 0;
    // A chain entry is the record's database and index: the cell bits of
    // the link name no other entry.
    return tk2_runtime_missile_move_pool_between_tiles(&rt->pools, d, from_map, from_x, from_y, to_map, to_x, to_y,
                                                       (uint16_t)(link & 0x3FFF)) == 1
               ? 1
               : 0;
}

int32_t tk2_runtime_process_moverec_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *run) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(context);
    if (run) ++run->declined;
    if (!rt) return 0;
    Tk2RuntimeRecordMoves &moves = rt->record_moves;
    ++moves.consumptions;
    auto failed = [&](int code) {
        moves.last_failure = code;
        return 0;
    };
    Tk2Dungeon *d = world(rt);
    if (!timer || !d || !rt->pools.valid || !rt->caii.valid || !rt->sound_bound) return failed(1);
    const int map = tk2_timer_map(*timer), tx = tk2_timer_x(*timer), ty = tk2_timer_y(*timer);
    if (!inside(d, map, tx, ty) || tk2_v1_dungeon_total_records(d) <= 0) return failed(1);
    const uint16_t link = timer->word_b;
    const bool party = link == kPartyRecord;
    Tk2PartyPosition *position = rt->profile->position;
    if (party) {
        if (map != rt->current_map || !position || position->map != map || !rt->control.party_ready ||
            square_kind(d, map, tx, ty) != 0 || tk2_v1_get_creature_at(d, map, tx, ty) >= 0)
            return failed(1);
    } else {
        const uint8_t *record = database_of(link) == kCreatureDb ? image_record(d, link, 16) : nullptr;
        if (!record || record[5] == 255) return failed(1);
        // The party got to the square first: a creature never shares it,
        // and this move waits for a new think.
        if (position && position->map == map && position->x == tx && position->y == ty) return failed(71);
    }

    Saved saved;
    if (!saved.take(*rt, *d)) return failed(2);
    const Tk2PartyPosition position_before = position ? *position : Tk2PartyPosition{};
    const int map_before = rt->current_map, facing_before = rt->facing;
    bool party_moved = false;
    auto fail = [&](int code) {
        saved.restore(*rt, *d);
        if (party_moved) {
            *position = position_before;
            rt->current_map = map_before;
            rt->facing = facing_before;
            tk2_runtime_refresh_map_transition_context(rt);
            tk2_runtime_refresh_source_weather_zone(rt);
        }
        return failed(code);
    };

    int from_map = -1, sx = -1, sy = -1;
    if (party) {
        if (!inside(d, map, position->x, position->y)) return fail(4);
        Tk2MoveResult m{};
        tk2_v1_move_record_to(d, -1, position->x, position->y, tx, ty, (map & 0xFF) << 16 | 0x8000, &m);
        if (!m.ok) return fail(4);
        position->x = tx;
        position->y = ty;
        party_moved = true;
        tk2_runtime_refresh_map_transition_context(rt);
        tk2_runtime_refresh_source_weather_zone(rt);
    } else {
        bool moved = false;
        const bool pending = moves.pending_link != kPartyRecord && same_record(moves.pending_link, link) &&
                             moves.pending_map == map && inside(d, map, moves.pending_x, moves.pending_y);
        // A creature standing on the timer's map is on no other: the search
        // of every other map, the costly part of a walk's move, has nothing
        // to find then.
        int hx = -1, hy = -1;
        const bool on_this_map = (pending && holds(d, map, moves.pending_x, moves.pending_y, link)) ||
                                 find_in_image(d, map, link, &hx, &hy);
        if (!on_this_map && find_on_other_maps(rt, d, map, link, &from_map, &sx, &sy)) {
            if (!passable_kind(square_kind(d, from_map, sx, sy)) || !passable_kind(square_kind(d, map, tx, ty)) ||
                tk2_v1_get_creature_at(d, map, tx, ty) >= 0 ||
                tk2_runtime_moverec_move_between_maps(rt, d, from_map, sx, sy, map, tx, ty, link) != 1)
                return fail(3);
            moved = true;
        }
        if (!moved) {
            int px = -1, py = -1;
            if (pending) {
                sx = moves.pending_x;
                sy = moves.pending_y;
            } else if (hx >= 0) {
                sx = hx;
                sy = hy;
            } else if (tk2_runtime_find_creature_tile(&rt->pools, d, map, link, &px, &py) == 1) {
                sx = px;
                sy = py;
            }
            if (sx < 0 || (sx == tx && sy == ty)) return fail(5);
            // Two creatures never share a square: one that got to the
            // target first keeps it, and this move waits for a new think.
            if (tk2_v1_get_creature_at(d, map, tx, ty) >= 0) return fail(71);
            Tk2MoveResult m{};
            tk2_v1_move_record_to(d, link, sx, sy, tx, ty, (map & 0xFF) << 16 | 0x8000, &m);
            if (!m.ok) return fail(72);
            // The record database's copy of both chains follows the image's:
            // moved in one copy alone, the creature could not be found by a
            // removal, which walks that copy, or took the records of the
            // square it left with it.
            if (tk2_runtime_mirror_square_links(&rt->pools, d, map, sx, sy) != 1 ||
                tk2_runtime_mirror_square_links(&rt->pools, d, map, tx, ty) != 1)
                return fail(72);
            from_map = map;
        }
        if (!tk2_v1_caii_moverec_activation(d, &rt->caii, &rt->timers, map, rt->tick_count, link, tx, ty))
            return fail(72);
    }
    if (timer->type == kMoveRecordNoise) {
        const Tk2SoundListener listener = tk2_runtime_sound_listener(rt, map);
        Tk2SoundRequestResult heard{};
        // A noise the party cannot hear from where it is takes nothing
        // from the move.
        if (!tk2_v1_sound_queue_noise_gen1(&rt->sound, 3, 0, 0x89, 97, 128, tx, ty, 1, &listener, &heard) &&
            !heard.wrong_map)
            return fail(9);
    }

    ++moves.successes;
    moves.last_failure = 0;
    if (!party && from_map >= 0) {
        const uint8_t *record = image_record(d, link, 16);
        Tk2CreatureMovementReceipt step{};
        step.tick = rt->tick_count;
        step.creature = link;
        step.type_id = record ? record[4] : 0xFFFF;
        step.from_map = (int16_t)from_map;
        step.from_x = (int16_t)sx;
        step.from_y = (int16_t)sy;
        step.to_map = (int16_t)map;
        step.to_x = (int16_t)tx;
        step.to_y = (int16_t)ty;
        tk2_runtime_note_creature_movement(rt, &step);
    }
    if (same_record(moves.pending_link, link) && moves.pending_link != kPartyRecord) moves.pending_link = kPartyRecord;
    if (map == rt->current_map) rt->scene.refresh_request = 1;
    if (run) --run->declined;
    return 1;
}

namespace {

// The first `count` objects (database 4 and above) of the square's chain in
// one of the two cells, without their cell bits.
int objects_in_cells(const Tk2Dungeon *d, int map, int x, int y, int cell_a, int cell_b, int count, uint16_t *out) {
    struct Pick {
        int a, b, count, found;
        uint16_t *out;
    } pick{cell_a, cell_b, count, 0, out};
    auto visit = [](void *c, uint16_t link, uint8_t *) -> int {
        Pick &p = *static_cast<Pick *>(c);
        const int cell = link >> 14;
        if (database_of(link) >= kCreatureDb && (cell == p.a || cell == p.b)) p.out[p.found++] = link & 0x3FFF;
        return p.found >= p.count ? 1 : 0;
    };
    if (tk2_v1_tile_record_walk(d, map, x, y, visit, &pick, nullptr) != 1) return -1;
    return pick.found;
}

// The record database's new record copied into the dungeon image, which
// the square chains and the missile timer read too.
bool mirror_record(Tk2Runtime *rt, Tk2Dungeon *d, uint16_t link) {
    const uint8_t *fresh = tk2_v1_record_pool_address(&rt->pools, link);
    const int size = tk2_v1_record_pool_record_size(database_of(link));
    uint8_t *copy = image_record(d, link, size);
    if (!fresh || !copy || size < 2) return false;
    std::memcpy(copy, fresh, (size_t)size);
    return true;
}

}  // namespace

int tk2_runtime_queue_shooter_noise(void *context, uint16_t item, int map, int x, int y, int) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(context);
    if (!rt || !rt->sound_bound) return 0;
    const int cls1 = tk2_runtime_attack_cls1(rt, item);
    if (cls1 == 255) return 0;
    // Keyed by the shot item's two class bytes as every other noise is;
    // an item without its own shot sound plays the common one (254).
    const int cls2 = tk2_runtime_attack_cls2(rt, item);
    const Tk2SoundQueue sound = rt->sound;
    const Tk2TimerQueue timers = rt->timers;
    if (tk2_runtime_queue_door_collision_noise(rt, map, x, y, cls1, cls2 == 255 ? 254 : cls2, 134, 254, 0x6E,
                                               0x80))
        return 1;
    rt->sound = sound;
    rt->timers = timers;
    return 0;
}

int tk2_runtime_activate_shooter_live(void *context, const Tk2ActuatorWords *a, int map, int x, int y, int side,
                                      uint32_t tick) {
    Tk2ShooterHost *host = static_cast<Tk2ShooterHost *>(context);
    Tk2Runtime *rt = host ? host->runtime : nullptr;
    Tk2Dungeon *d = world(rt);
    if (!a || !d || !rt->pools.valid || tk2_v1_record_pool_record_size(kMissileDb) < 8) return 0;
    const int type = a->second & 0x7F, data = a->second >> 7, dir = side & 3;
    const int energy = (a->target >> 4) & 0xFF, step = a->target >> 12;
    const int fx = x + kDx[dir], fy = y + kDy[dir];
    if (!inside(d, map, x, y) || !inside(d, map, fx, fy)) return 1;
    if (!host->pools_saved) {
        if (tk2_v1_record_pool_set_copy(&host->saved_pools, &rt->pools) != 1) return 0;
        host->pools_saved = 1;
    }
    int count = type == 9 || type == 15 ? 2 : 1;
    uint16_t items[2] = {};
    if (type == 14 || type == 15) {
        count = objects_in_cells(d, map, x, y, dir, (dir + 1) & 3, count, items);
        if (count < 0) return 0;
        for (int i = 0; i < count; ++i)
            if (tk2_runtime_missile_move_pool_between_tiles(&rt->pools, d, map, x, y, map, x, y, items[i]) != 1)
                return 0;
    } else if (type >= 8 && type <= 10) {
        items[0] = items[1] = (uint16_t)(data - 128);
    } else {
        const int32_t item = tk2_v1_alloc_new_dbitem(&rt->pools, data);
        // No record for the item: the shooter stays silent.
        if (item < 0) return 1;
        if (!mirror_record(rt, d, (uint16_t)item)) return 0;
        items[0] = (uint16_t)item;
    }
    int cells[2] = {dir ^ 2, ((dir ^ 2) + 1) & 3};
    if (count == 1) cells[0] = ((dir ^ 2) + tk2_v1_drops_randbit(&rt->random_seed)) & 3;
    for (int i = 0; i < count; ++i) {
        const uint16_t cell = (uint16_t)(cells[i] << 14);
        const int32_t missile = tk2_v1_record_pool_alloc_new_record(&rt->pools, kMissileDb);
        if (missile < 0) {
            // No missile record: the object itself lands in front.
            if (items[i] < 0xFF00 && database_of(items[i]) != kMissileDb &&
                !land(rt, d, (uint16_t)(items[i] | cell), map, fx, fy))
                return 0;
            continue;
        }
        uint8_t *r = tk2_v1_record_pool_address_mut(&rt->pools, missile);
        if (!r) return 0;
        tk2_v1_record_pool_write_word(&rt->pools, r, TK2_LINK_END);
        tk2_v1_record_pool_write_word(&rt->pools, r + 2, items[i]);
        r[4] = (uint8_t)energy;
        r[5] = 100;
        r[6] = r[7] = 0;
        if (!mirror_record(rt, d, (uint16_t)missile) || !land(rt, d, (uint16_t)(missile | cell), map, fx, fy))
            return 0;
        Tk2Timer t{};
        t.due_map = ((tick + 1) & 0xFFFFFFu) | (uint32_t)(map & 0xFF) << 24;
        t.type = 30;
        t.word_a = (uint16_t)(missile | cell);
        t.word_b = (uint16_t)(fx | fy << 5 | dir << 10 | (step & 15) << 12);
        if (tk2_v1_source_timer_enqueue(&rt->timers, &t, 0) != 0) return 0;
        ++host->missiles;
        // The shot is heard where it leaves the wall; a shot nobody can
        // hear still flies.
        tk2_runtime_queue_shooter_noise(rt, items[i], map, x, y, 0);
    }
    if (map == rt->current_map) rt->scene.refresh_request = 1;
    return 1;
}

int32_t tk2_runtime_move_record_rotate_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *run) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(context);
    if (run) ++run->declined;
    Tk2Dungeon *d = world(rt);
    Tk2PartyPosition *position = d ? rt->profile->position : nullptr;
    if (!timer || !position || !rt->pools.valid || !rt->control.party_ready) return 0;
    const int map = tk2_timer_map(*timer);
    const int tx = timer->word_a & 31, ty = (timer->word_a >> 5) & 31, facing = (timer->word_a >> 10) & 3;
    if (map != rt->current_map || map != position->map || !inside(d, map, tx, ty) ||
        !passable_kind(square_kind(d, map, tx, ty)) || tk2_v1_get_creature_at(d, map, tx, ty) >= 0 ||
        !inside(d, map, position->x, position->y) || rt->party.champion_count > 4)
        return 0;
    Saved saved;
    if (!saved.take(*rt, *d)) return 0;
    Tk2MoveResult m{};
    tk2_v1_move_record_to(d, -1, position->x, position->y, tx, ty, (map & 0xFF) << 16 | facing, &m);
    if (!m.ok) {
        saved.restore(*rt, *d);
        return 0;
    }
    const int turn = (facing - (position->facing & 3)) & 3;
    for (int i = 0; i < rt->party.champion_count; ++i) {
        Tk2Champion &c = rt->party.champions[i];
        c.direction = (uint8_t)((c.direction + turn) & 3);
        c.recruit_direction = (uint8_t)((c.recruit_direction + turn) & 3);
    }
    // The champions' cells turn with the party, as in any other turn.
    tk2_v1_party_turn_cells(&rt->party, turn);
    rt->party.facing = (uint16_t)facing;
    position->x = tx;
    position->y = ty;
    position->facing = facing;
    rt->facing = facing;
    tk2_runtime_refresh_map_transition_context(rt);
    tk2_runtime_refresh_source_weather_zone(rt);
    rt->scene.refresh_request = 1;
    if (run) --run->declined;
    return 1;
}
