#include "tk2_runtime_cloud_missile_timers.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "tk2_door_mechanics.h"
#include "tk2_runtime_creature_alloc.h"
#include "tk2_runtime_missile_moves.h"
#include "tk2_v1_boot_profile.h"
#include "tk2_v1_caii_alloc.h"
#include "tk2_v1_champion_routines.h"
#include "tk2_v1_cloud.h"
#include "tk2_v1_creature_ai_table.h"
#include "tk2_v1_drops.h"
#include "tk2_v1_gdat_query.h"
#include "tk2_v1_move_record.h"
#include "tk2_v1_random.h"
#include "tk2_v1_record_pool.h"
#include "tk2_v1_square_walk.h"
#include "tk2_v1_wield_attack.h"
#include "tk2_v1_squares.h"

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

// Everything a cloud step may write, put back when it fails. The buffers
// live as long as the step; clouds are few and short-lived.
struct Saved {
    Tk2RecordPoolSet pools{};
    std::vector<uint8_t> image;
    std::unique_ptr<Tk2TimerQueue> timers;
    std::vector<Tk2CaiiSlot> slots;
    Tk2CaiiSlots caii{};
    Tk2PartyState party{};
    uint32_t seed = 0;
    bool taken = false;

    bool take(const Tk2Runtime &rt, const Tk2Dungeon &d) {
        timers.reset(new (std::nothrow) Tk2TimerQueue(rt.timers));
        if (!timers || !tk2_v1_record_pool_set_clone(&pools, &rt.pools)) return false;
        image.assign(d.image, d.image + d.size);
        caii = rt.caii;
        if (rt.caii.slots && rt.caii.capacity > 0) slots.assign(rt.caii.slots, rt.caii.slots + rt.caii.capacity);
        party = rt.party;
        seed = rt.random_seed;
        taken = true;
        return true;
    }
    void restore(Tk2Runtime &rt, Tk2Dungeon &d) {
        std::memcpy(d.image, image.data(), image.size());
        rt.timers = *timers;
        tk2_v1_record_pool_set_free(&rt.pools);
        rt.pools = pools;
        pools = Tk2RecordPoolSet{};
        if (!slots.empty() && rt.caii.slots == caii.slots && rt.caii.capacity == caii.capacity) {
            std::memcpy(rt.caii.slots, slots.data(), slots.size() * sizeof(Tk2CaiiSlot));
            rt.caii.in_use = caii.in_use;
            rt.caii.valid = caii.valid;
        }
        rt.party = party;
        rt.random_seed = seed;
        taken = false;
    }
    ~Saved() { tk2_v1_record_pool_set_free(&pools); }
};

// The damage routines' view of the live world: records from the record
// pools, draws from the runtime's generator, creature types from the AI
// table.
uint8_t *host_record(void *c, uint16_t link) {
    return tk2_v1_record_pool_address_mut(&static_cast<Tk2Runtime *>(c)->pools, link);
}
int host_random(void *c, int n) {
    return n > 0 ? tk2_v1_rand16(&static_cast<Tk2Runtime *>(c)->random_seed, (uint16_t)n) : 0;
}
int host_random_bit(void *c) { return (int)(tk2_v1_rand(&static_cast<Tk2Runtime *>(c)->random_seed) & 1); }
const uint8_t *host_definition(void *, int type) {
    const Tk2AiDefinition *def = tk2_v1_creature_ai_spec(type);
    return def ? def->bytes : nullptr;
}
uint16_t host_flags(void *, int type) {
    uint16_t flags = 0;
    return tk2_v1_creature_ai_spec_flags(type, &flags) == 1 ? flags : 0;
}

int party_count(void *c) { return static_cast<Tk2Runtime *>(c)->party.champion_count; }
// A living champion takes the wound at the next party update, as every
// other wound does.
int party_wound(void *c, int index, int damage, int, int) {
    Tk2Runtime &rt = *static_cast<Tk2Runtime *>(c);
    if (index < 0 || index >= rt.party.champion_count || index >= 4 || damage < 1) return 0;
    Tk2Champion &ch = rt.party.champions[index];
    if (!ch.health) return 0;
    const int pending = ch.pending_damage + damage;
    ch.pending_damage = (uint16_t)(pending > 32767 ? 32767 : pending);
    ch.flags |= 0x0800;
    return damage;
}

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
        host.record = host_record;
        host.random = host_random;
        host.random_bit = host_random_bit;
        host.ai_definition = host_definition;
        host.ai_flags = host_flags;
        if (party_here) {
            const int damage = tk2_v1_calc_cloud_damage(&host, cloud, TK2_CLOUD_TARGET_PARTY);
            const Tk2PartyHitOps ops{party_count, party_wound, host_random};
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
        // The stage's noise goes with the sound queue once the runtime has
        // one; the stage itself must not wait for it, or the flash would
        // stay on its square for good.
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
        for (uint8_t *copy : {r, image_record(d, missile, 8)}) {
            if (!copy) continue;
            copy[4] = (uint8_t)energy;
            copy[5] = (uint8_t)second;
        }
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
                                                           (uint32_t)turned << 16 | missile) != 1)
                    return fail();
                dir = (dir + ((turned >> 14) - (missile >> 14))) & 3;
                to_map = far_map;
                x = far_x;
                y = far_y;
                link = turned;
            } else if (through == 0 && tk2_v1_dungeon_c_map_is_tile_passage(d, map, nx, ny) && square >= 1 &&
                       square <= 3 && (blocker < 0 || (passed_by(rt->pools, blocker, &may_enter) && may_enter))) {
                if (tk2_runtime_missile_move_pool_between_tiles(&rt->pools, d, map, x, y, map, nx, ny, missile & 0x3FFF) != 1)
                    return fail();
                x = nx;
                y = ny;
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
    if (!timer || !d || !rt->pools.valid || !rt->caii.valid || !rt->profile->position) return 0;
    const Tk2PartyPosition &party = *rt->profile->position;
    const int map = tk2_timer_map(*timer), x = tk2_timer_x(*timer), y = tk2_timer_y(*timer);
    if (map != rt->current_map || map != party.map || map >= d->map_count || map >= TK2_DUNGEON_MAX_MAPS ||
        x < 0 || y < 0 || x >= d->width[map] || y >= d->height[map] || (x == party.x && y == party.y))
        return 0;
    const int type = timer->word_b & 0xFF;
    int16_t base = 0;
    if (!tk2_v1_creature_ai_base_hp(type, &base) || base == 0) return 0;
    SquareScan scan;
    scan.cloud = TK2_LINK_END;
    if (!scan_square(d, map, x, y, &scan) || scan.creature >= 0) return 0;

    Saved saved;
    if (!saved.take(*rt, *d)) return 0;
    const int direction = new_creature_direction(&rt->random_seed, x, y, party);
    // Level 6 counts seven times the base: 7b/64 + 1 drawn plus 7b/8.
    Tk2CreatureAllocContext alloc{rt, map, 0, 0, 0, 1};
    const int32_t link = tk2_runtime_alloc_new_creature(&alloc, type, 6, direction, x, y);
    if (link < 0 || !tk2_v1_caii_moverec_activation(d, &rt->caii, &rt->timers, map, rt->tick_count,
                                                    (uint16_t)link, x, y)) {
        saved.restore(*rt, *d);
        return 0;
    }
    // The slot was given in the image's copy; the record database's copy
    // names it too.
    const uint8_t *given = image_record(d, (uint16_t)link, 16);
    uint8_t *record = tk2_v1_record_pool_address_mut(&rt->pools, (uint16_t)link);
    if (!given || !record) {
        saved.restore(*rt, *d);
        return 0;
    }
    record[5] = given[5];
    rt->scene.refresh_request = 1;
    if (run) --run->declined;
    return 1;
}
