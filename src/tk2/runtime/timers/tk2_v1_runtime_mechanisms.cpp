#include "tk2/runtime/timers/tk2_v1_runtime_mechanisms.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "tk2/data/tk2_door_mechanics.h"
#include "tk2/runtime/actuators/tk2_runtime_creature_killers.h"
#include "tk2/runtime/creatures/tk2_runtime_creature_think.h"
#include "tk2/runtime/actuators/tk2_runtime_floor_generator.h"
#include "tk2/runtime/actuators/tk2_runtime_ornament_sound.h"
#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/runtime/timers/tk2_runtime_cloud_missile_timers.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/timers/tk2_v1_runtime_party_timers.h"
#include "tk2/runtime/tk2_v1_square_walk.h"
#include "tk2/rules/tk2_v1_weather.h"

namespace {

constexpr int kDoorDb = 0, kTeleporterDb = 1, kCreatureDb = 4;
constexpr int kMissing = -2;  // the handler's own answer for a runtime without a world

Tk2Runtime *runtime_of(void *context) { return static_cast<Tk2Runtime *>(context); }

Tk2Dungeon *world(Tk2Runtime *rt) {
    if (!rt || !rt->profile || !rt->profile->dungeon || !rt->profile->dungeon->image) return nullptr;
    return rt->profile->dungeon;
}

bool ready(Tk2Runtime *rt) { return world(rt) && rt->pools.valid; }

int link_database(int link) { return (link >> 10) & 0xF; }

// The timer's square when it lies on an existing map (bit 7 of x and y clear).
bool timer_square(const Tk2Dungeon *d, const Tk2Timer &t, int *map, int *x, int *y) {
    *map = tk2_timer_map(t);
    *x = t.word_a & 0xFF;
    *y = t.word_a >> 8;
    return *map < d->map_count && *map < TK2_DUNGEON_MAX_MAPS && !(*x & 0x80) && !(*y & 0x80) &&
           *x < d->width[*map] && *y < d->height[*map];
}

int action_of(const Tk2Timer &t) { return t.word_b >> 8; }

bool on_party_map(const Tk2Runtime *rt, int map) { return map == rt->current_map; }
bool on_party_square(const Tk2Runtime *rt, int map, int x, int y) {
    const Tk2PartyPosition *p = rt->profile ? rt->profile->position : nullptr;
    return p && map == rt->current_map && x == p->x && y == p->y;
}

void refresh_if_seen(Tk2Runtime *rt, int map) {
    if (on_party_map(rt, map)) rt->scene.refresh_request = 1;
}

// The same timer again, `ticks` later (the due tick keeps 24 bits).
bool requeue(Tk2Runtime *rt, const Tk2Timer &t, uint32_t ticks, uint16_t index_word) {
    Tk2Timer again = t;
    again.due_map = ((tk2_timer_tick(t) + ticks) & 0xFFFFFFu) | (t.due_map & 0xFF000000u);
    return tk2_v1_source_timer_enqueue(&rt->timers, &again, index_word) == 0;
}

// The first creature on the square, -1 when none; 0 when the chain cannot
// be followed.
int creature_on(const Tk2Dungeon *d, int map, int x, int y, int *link, uint8_t **record) {
    struct Find {
        int link = -1;
        uint8_t *record = nullptr;
    } f;
    auto visit = [](void *c, uint16_t l, uint8_t *r) -> int {
        if (link_database(l) != kCreatureDb) return 0;
        static_cast<Find *>(c)->link = l;
        static_cast<Find *>(c)->record = r;
        return 1;
    };
    const int ok = tk2_v1_tile_record_walk(d, map, x, y, visit, &f, nullptr);
    *link = f.link;
    *record = f.record;
    return ok;
}

// Whether a creature may stand where a door or wall closes: bit 5 of its
// AI definition flags. 0 when the flags cannot be read.
bool creature_flags(const uint8_t *record, uint16_t *flags) {
    return record && tk2_v1_creature_ai_spec_flags(record[4], flags) == 1;
}

uint16_t door_flags(const Tk2Dungeon *d, const uint8_t *door) { return tk2_v1_dungeon_read_record_u16(d, door + 2); }

// The door's flag word in the dungeon image and, when the record pools hold
// the same record, in theirs, so both keep agreeing.
void store_door_flags(Tk2Runtime *rt, Tk2Dungeon *d, uint16_t link, uint8_t *door, uint16_t flags) {
    tk2_v1_dungeon_write_record_u16(d, door + 2, flags);
    if (uint8_t *copy = tk2_v1_record_pool_address_mut(&rt->pools, link))
        if (copy != door) tk2_v1_record_pool_write_word(&rt->pools, copy + 2, flags);
}

// What the actuators may write, kept so a failed actuation changes nothing.
// The buffers are kept from one actuation to the next (handlers run one at
// a time on the main thread), so a tick allocates nothing once the largest
// dungeon has been seen.
struct Snapshot {
    size_t size = 0;
    uint32_t seed = 0;

    static std::unique_ptr<uint8_t[]> &image() {
        static std::unique_ptr<uint8_t[]> bytes;
        return bytes;
    }
    static size_t &capacity() {
        static size_t n = 0;
        return n;
    }
    static Tk2TimerQueue &queue() {
        static Tk2TimerQueue q;
        return q;
    }
    // A firing shooter's copy of the record database, lent to it for each
    // actuation and taken back after.
    static Tk2RecordPoolSet &shooter_pools() {
        static Tk2RecordPoolSet pools{};
        return pools;
    }
    bool take(const Tk2Runtime &rt, const Tk2Dungeon &d) {
        if (capacity() < d.size) {
            image().reset(new (std::nothrow) uint8_t[d.size]);
            capacity() = image() ? d.size : 0;
            if (!image()) return false;
        }
        size = d.size;
        std::memcpy(image().get(), d.image, d.size);
        queue() = rt.timers;
        seed = rt.random_seed;
        return true;
    }
    void restore(Tk2Runtime &rt, Tk2Dungeon &d) const {
        std::memcpy(d.image, image().get(), size);
        rt.timers = queue();
        rt.random_seed = seed;
    }
};

// The actuators of the timer's square on the live world. 1 success, 0
// failure (the world as before), kMissing without a world.
int run_actuators(Tk2Runtime *rt, const Tk2Timer &t, bool floor) {
    Tk2Dungeon *d = world(rt);
    if (!d || !rt->pools.valid) return kMissing;
    int map, x, y;
    if (!timer_square(d, t, &map, &x, &y)) return 0;
    Snapshot s;
    if (!s.take(*rt, *d)) return 0;
    Tk2ActuationResult r{};
    Tk2ActuationContext c{};
    c.records = &rt->pools;
    c.dungeon = d;
    c.graphics = rt->profile->graphics;
    c.queue = &rt->timers;
    c.map = map;
    c.x = x;
    c.y = y;
    c.action = action_of(t);
    c.side = t.word_b & 0xFF;
    c.tick = rt->tick_count;
    c.seed = &rt->random_seed;
    c.result = &r;
    // A shooter's missiles are new records: the record database is saved
    // only when one fires.
    Tk2ShooterHost shooter{rt, Snapshot::shooter_pools(), 0, 0};
    Snapshot::shooter_pools() = Tk2RecordPoolSet{};
    c.shooter = tk2_runtime_activate_shooter_live;
    c.shooter_context = &shooter;
    // Ornaments sound, killers strike and generators make creatures on the
    // live world; what they change beyond the snapshot is kept by `backup`.
    const Tk2SoundListener listener = tk2_runtime_sound_listener(rt, map);
    Tk2OrnamentCallbacks ornaments{rt, floor ? 0 : 1, {rt->sound_bound ? &rt->sound : nullptr, &listener}, 0};
    tk2_runtime_bind_ornament_callbacks(&c, &ornaments);
    Tk2WalkBackup backup;
    Tk2CreatureKillerContext killing{rt, map, 0, &backup};
    Tk2CreatureKillerCallbacks killers{};
    tk2_runtime_bind_creature_killers(&killers, &killing);
    // Without instance slots no creature can be sent or struck: the killers
    // are left out (the walk counts them as missing input).
    if (rt->caii.valid) c.killer = &killers;
    Tk2FloorGeneratorContext generating{rt, map, 0, &backup, 0};
    Tk2CreatureGeneratorCallbacks generators{};
    tk2_runtime_bind_floor_generator(&generators, &generating);
    c.generator = &generators;
    const Tk2SoundQueue sound = rt->sound;
    const int ok = floor ? tk2_v1_actuate_floor_mecha_with_revive(&c) : tk2_v1_actuate_wall_mecha_with_rng_and_revive(&c);
    if (ok != 1 || !r.ok || r.failures || ornaments.failed || killing.failed || generating.failed) {
        s.restore(*rt, *d);
        tk2_runtime_walk_backup_restore(&backup, rt);
        rt->sound = sound;
        if (shooter.pools_saved) std::swap(rt->pools, shooter.saved_pools);
        Snapshot::shooter_pools() = shooter.saved_pools;
        return 0;
    }
    Snapshot::shooter_pools() = shooter.saved_pools;
    tk2_runtime_walk_backup_drop(&backup);
    if (r.actuators || r.texts) refresh_if_seen(rt, map);
    return 1;
}


// Pits and teleporters open and close by bit 3 of their square, then the
// floor's actuators run; a failure puts the square back.
int32_t open_or_close(Tk2Runtime *rt, const Tk2Timer &t, int square_type, bool *acted) {
    *acted = false;
    Tk2Dungeon *d = world(rt);
    if (!d || !rt->pools.valid) return 0;
    int map, x, y;
    if (!timer_square(d, t, &map, &x, &y)) return 0;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (tile < 0 || ((tile >> 5) & 7) != square_type) return 0;
    bool keep_tile = false;
    if (square_type == 5) {
        const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
        const uint8_t *rec = first >= 0 && first < TK2_LINK_END && link_database(first) == kTeleporterDb
                                 ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)first, nullptr, nullptr, nullptr)
                                 : nullptr;
        if (!rec) return 0;
        keep_tile = (tk2_v1_dungeon_read_record_u16(d, rec + 4) & 6) == 6;
    }
    *acted = true;
    const bool open = (tile & 8) != 0;
    const int action = action_of(t);
    bool wanted = open;
    if (action == TK2_ACTION_SET) wanted = true;
    else if (action == TK2_ACTION_CLEAR) wanted = false;
    else if (action == TK2_ACTION_TOGGLE) wanted = !open;
    if (keep_tile) wanted = open;
    if (wanted && !open && tk2_runtime_advance_tiles_time_is_noop(rt, d, map, x, y) != 1) return 0;
    const int next = wanted ? tile | 8 : tile & ~8;
    if (next != tile && tk2_v1_dungeon_set_tile_raw(d, map, x, y, next) != 0) return 0;
    if (run_actuators(rt, t, true) != 1) {
        tk2_v1_dungeon_set_tile_raw(d, map, x, y, tile);
        return 0;
    }
    if (next != tile) refresh_if_seen(rt, map);
    return 1;
}

// A door that cannot close onto what stands in it goes back instead: to
// `state`, marked as bounced, and tries again two ticks later. -1 (all put
// back) when the queue refuses.
int32_t bounce(Tk2Runtime *rt, Tk2Dungeon *d, const Tk2Timer &t, uint16_t index_word, int map, int x, int y,
               int tile, uint16_t link, uint8_t *door, uint16_t flags, int state) {
    if (tk2_v1_dungeon_set_tile_raw(d, map, x, y, tk2_door_set_state(tile, state)) != 0) return -1;
    store_door_flags(rt, d, link, door, (uint16_t)(flags | TK2_DOOR_FLAG_STEPPED));
    if (!requeue(rt, t, 2, index_word)) {
        tk2_v1_dungeon_set_tile_raw(d, map, x, y, tile);
        store_door_flags(rt, d, link, door, flags);
        return -1;
    }
    ++rt->door_steps;
    ++rt->door_requeues;
    ++rt->mechanisms.door_bounces;
    return 1;
}

// The damage a closing door deals (graphics data 14, the map's door type
// by flag bit 0, entry 15); false when the map has no such door type or
// the graphics data no entry.
bool door_damage(const Tk2Runtime *rt, const Tk2Dungeon *d, int map, uint16_t flags, int *out) {
    const bool b = flags & TK2_DOOR_FLAG_TYPE;
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(rt->profile);
    int16_t value = 0;
    if (!loader || !(b ? d->door_b_present[map] : d->door_a_present[map]) ||
        !tk2_v1_asset_load_word_value(loader, 14, b ? d->door_b[map] : d->door_a[map], 15, &value))
        return false;
    *out = value;
    return true;
}

// The party's wounds through the creature routines' wound and draw, on the
// runtime they hold.
int party_count(void *holder) { return (*static_cast<Tk2Runtime **>(holder))->party.champion_count; }
int party_wound(void *holder, int champion, int damage, int, int) {
    return tk2_runtime_ccm_wound_player(holder, champion, damage);
}
int party_draw(void *holder, int bound) { return tk2_runtime_ccm_rand16(holder, bound); }

// A door closing onto the party springs open, wounds the champions it hits
// (each with its cry) and steps again two ticks later. A cry the sound
// queue cannot take is only not heard. -1 (all put back) when the queue
// refuses the step.
int32_t close_onto_party(Tk2Runtime *rt, Tk2Dungeon *d, const Tk2Timer &t, uint16_t index_word, int map, int x,
                         int y, int tile, int damage) {
    const Tk2PartyState party = rt->party;
    const uint32_t seed = rt->random_seed;
    const Tk2SoundQueue sound = rt->sound;
    const uint32_t queued = rt->timers.count;
    std::unique_ptr<Tk2TimerQueue> timers(new (std::nothrow) Tk2TimerQueue(rt->timers));
    if (!timers) return -1;
    auto put_back = [&]() {
        rt->party = party;
        rt->random_seed = seed;
        rt->sound = sound;
        if (rt->timers.count != queued) rt->timers = *timers;
        tk2_v1_dungeon_set_tile_raw(d, map, x, y, tile);
        return -1;
    };
    if (tk2_v1_dungeon_set_tile_raw(d, map, x, y, tk2_door_set_state(tile, TK2_DOOR_OPEN)) != 0) return put_back();
    Tk2Runtime *holder = rt;
    const Tk2PartyHitOps ops{party_count, party_wound, party_draw};
    const int hurt = tk2_v1_hero_attack_party(damage, 4, 2, &ops, &holder);
    for (int i = 0; i < rt->party.champion_count && i < 4; ++i)
        if (hurt & 1 << i)
            tk2_runtime_queue_door_collision_noise(rt, map, x, y, 22, 138, 254, rt->party.champions[i].cell, 100, 200);
    if (!requeue(rt, t, 2, index_word)) return put_back();
    ++rt->door_steps;
    ++rt->door_requeues;
    ++rt->mechanisms.door_wounds;
    return 1;
}

}  // namespace

int tk2_runtime_advance_tiles_time_is_noop(const Tk2Runtime *rt, const Tk2Dungeon *d, int map, int x, int y) {
    if (!rt || !d || !d->image || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] ||
        y >= d->height[map])
        return 0;
    if (on_party_square(rt, map, x, y)) return 0;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (first == TK2_LINK_END) return 1;
    if (first < 0) {
        const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
        return tile >= 0 && !(tile & 0x90) ? 1 : 0;
    }
    auto visit = [](void *, uint16_t link, uint8_t *) -> int { return link_database(link) >= kCreatureDb ? 1 : 0; };
    Tk2WalkReport report{};
    return tk2_v1_tile_record_walk(d, map, x, y, visit, nullptr, &report) == 1 && report.ended ? 1 : 0;
}

int32_t tk2_runtime_actuate_wall_mecha_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer) return 1;
    const int r = run_actuators(rt, *timer, false);
    if (r == kMissing) return 1;
    if (r == 1) ++rt->mechanisms.wall_successes;
    else ++rt->mechanisms.actuation_failures;
    return r;
}

int32_t tk2_runtime_actuate_floor_mecha_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer) return 1;
    const int r = run_actuators(rt, *timer, true);
    if (r == kMissing) return 1;
    if (r == 1) ++rt->mechanisms.floor_successes;
    else ++rt->mechanisms.actuation_failures;
    return r;
}

int32_t tk2_runtime_actuate_pitfall_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !ready(rt)) return 0;
    bool acted = false;
    const int32_t r = open_or_close(rt, *timer, 2, &acted);
    if (r == 1) ++rt->mechanisms.pit_successes;
    else if (acted) ++rt->mechanisms.actuation_failures;
    return r;
}

int32_t tk2_runtime_teleporter_tile_timer_owner(void *context, const Tk2Timer *timer, uint16_t,
                                                Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !ready(rt)) return 0;
    bool acted = false;
    const int32_t r = open_or_close(rt, *timer, 5, &acted);
    if (r == 1) ++rt->mechanisms.teleporter_successes;
    else if (acted) ++rt->mechanisms.teleporter_failures;
    return r;
}

int32_t tk2_runtime_actuate_trickwall_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                            Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !ready(rt)) return 0;
    Tk2Dungeon *d = world(rt);
    int map, x, y;
    if (!timer_square(d, *timer, &map, &x, &y)) return 0;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (tile < 0 || ((tile >> 5) & 7) != 6) return 0;
    ++rt->mechanisms.trickwall_actuations;
    const int action = action_of(*timer);
    const bool open = (tile & 4) != 0;
    const bool closing = action == TK2_ACTION_CLEAR || (action == TK2_ACTION_TOGGLE && open);
    const bool opening = action == TK2_ACTION_SET || (action == TK2_ACTION_TOGGLE && !open);
    if (closing) {
        bool held = on_party_square(rt, map, x, y);
        int link = -1;
        uint8_t *record = nullptr;
        if (!held) {
            if (!creature_on(d, map, x, y, &link, &record)) {
                ++rt->mechanisms.trickwall_failures;
                return 0;
            }
            uint16_t flags = 0;
            if (link >= 0) {
                if (!creature_flags(record, &flags)) {
                    ++rt->mechanisms.trickwall_failures;
                    return 0;
                }
                held = !(flags & 0x20);
            }
        }
        if (held) {
            // Someone stands in the wall: it tries again next tick.
            if (!requeue(rt, *timer, 1, index_word)) {
                ++rt->mechanisms.trickwall_failures;
                return 0;
            }
            ++rt->mechanisms.trickwall_requeues;
            refresh_if_seen(rt, map);
            return 1;
        }
    }
    if (!closing && !opening) return 1;
    const int next = closing ? tile & ~4 : tile | 4;
    if (next != tile) {
        if (tk2_v1_dungeon_set_tile_raw(d, map, x, y, next) != 0) {
            ++rt->mechanisms.trickwall_failures;
            return 0;
        }
        ++rt->mechanisms.trickwall_tile_changes;
    }
    refresh_if_seen(rt, map);
    return 1;
}

int32_t tk2_runtime_actuate_door_mecha_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                             Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !ready(rt)) return 1;
    Tk2Dungeon *d = world(rt);
    int map, x, y;
    const int action = action_of(*timer);
    if (!timer_square(d, *timer, &map, &x, &y) || timer->word_b > 767) return 1;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (tile < 0 || ((tile >> 5) & 7) != 4 || first < 0 || first >= TK2_LINK_END || link_database(first) != kDoorDb)
        return 1;
    uint8_t *door = tk2_v1_dungeon_get_thing_record(d, (uint16_t)first, nullptr, nullptr, nullptr);
    // A creature among the door's records (or a chain that cannot be
    // followed) keeps the door as it is.
    int creature = -1;
    uint8_t *creature_record = nullptr;
    if (!door || !creature_on(d, map, x, y, &creature, &creature_record) || creature >= 0) {
        ++rt->mechanisms.door_failures;
        return 1;
    }
    const int state = tile & 7;
    const uint16_t flags = door_flags(d, door);
    uint16_t next = flags;
    ++rt->mechanisms.door_actuations;
    if (state == TK2_DOOR_DESTROYED) return 1;
    if (flags & TK2_DOOR_FLAG_MOVING) {
        if (action == TK2_ACTION_SET) next |= TK2_DOOR_FLAG_TO_OPEN;
        else if (action == TK2_ACTION_CLEAR) next &= (uint16_t)~TK2_DOOR_FLAG_TO_OPEN;
        else if (action == TK2_ACTION_TOGGLE) next ^= TK2_DOOR_FLAG_TO_OPEN;
    } else {
        if ((state == TK2_DOOR_CLOSED && action == TK2_ACTION_CLEAR) || (state == TK2_DOOR_OPEN && action == TK2_ACTION_SET))
            return 1;
        bool to_closed;
        if (state == TK2_DOOR_OPEN) to_closed = true;
        else if (state == TK2_DOOR_CLOSED) to_closed = false;
        else to_closed = action != TK2_ACTION_SET;
        Tk2Timer step{};
        step.due_map = timer->due_map;
        step.type = 1;
        step.actor = to_closed ? 1 : 0;
        step.word_a = timer->word_a;
        step.word_b = (uint16_t)first;
        step.word_c = timer->word_c;
        if (tk2_v1_source_timer_enqueue(&rt->timers, &step, index_word) != 0) {
            ++rt->mechanisms.door_failures;
            return 1;
        }
        next = to_closed ? (uint16_t)((flags | TK2_DOOR_FLAG_MOVING) & ~(TK2_DOOR_FLAG_TO_OPEN | TK2_DOOR_FLAG_STEPPED))
                         : (uint16_t)(flags | TK2_DOOR_FLAG_MOVING | TK2_DOOR_FLAG_TO_OPEN);
    }
    store_door_flags(rt, d, (uint16_t)first, door, next);
    if (next != flags) ++rt->mechanisms.door_flag_changes;
    return 1;
}

int32_t tk2_runtime_door_step_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                    Tk2TimerRunRecord *run) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !ready(rt)) return 1;
    Tk2Dungeon *d = world(rt);
    int map, x, y;
    if (!timer_square(d, *timer, &map, &x, &y) || tk2_v1_dungeon_get_square_type(d, map, x, y) != 4) return 1;
    const uint16_t link = timer->word_b;
    if (link_database(link) != kDoorDb || tk2_v1_dungeon_get_first_thing(d, map, x, y) != link) return 1;
    uint8_t *door = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr);
    if (!door) return 1;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    const int state = tile & 7;
    if (state == TK2_DOOR_DESTROYED) return 1;
    refresh_if_seen(rt, map);
    const uint16_t flags = door_flags(d, door);
    if (!(flags & TK2_DOOR_FLAG_MOVING)) return 1;
    const bool to_open = (flags & TK2_DOOR_FLAG_TO_OPEN) != 0;
    if ((state == TK2_DOOR_CLOSED && !to_open) || (state == TK2_DOOR_OPEN && to_open)) {
        store_door_flags(rt, d, link, door, (uint16_t)(flags & ~TK2_DOOR_FLAG_MOVING));
        return 1;
    }
    if (!to_open && state != TK2_DOOR_OPEN && on_party_square(rt, map, x, y)) {
        // Closing onto the party: the door springs back open and wounds.
        // The game waited here for the door's damage and the sound queue
        // and, without them, stalled every later timer; the door then goes
        // back without wound.
        int damage = 0;
        if (rt->control.party_ready && rt->party.champion_count >= 1 && rt->party.champion_count <= 4 &&
            rt->sound_bound && door_damage(rt, d, map, flags, &damage))
            return close_onto_party(rt, d, *timer, index_word, map, x, y, tile, damage);
        return bounce(rt, d, *timer, index_word, map, x, y, tile, link, door, flags, TK2_DOOR_OPEN);
    }
    if (!to_open) {
        int creature = -1;
        uint8_t *record = nullptr;
        if (creature_on(d, map, x, y, &creature, &record) && creature >= 0) {
            uint16_t ai_flags = 0;
            creature_flags(record, &ai_flags);  // unreadable flags: the creature blocks
            const int size = (flags & TK2_DOOR_FLAG_SIZED) ? (ai_flags >> 6) & 3 : 1;
            if (!(ai_flags & 0x20) && state >= size)
                // The game crushed the creature only with every attack
                // prerequisite at hand and otherwise stalled; the door
                // goes one state back without attack or noise.
                return bounce(rt, d, *timer, index_word, map, x, y, tile, link, door, flags, state > 0 ? state - 1 : 0);
        }
    }
    const int next_state = tk2_door_apply_toggle_step(state, to_open ? 0 : 1);
    if (tk2_v1_dungeon_set_tile_raw(d, map, x, y, tk2_door_set_state(tile, next_state)) != 0) return 1;
    const bool arrived = (to_open && next_state == TK2_DOOR_OPEN) || (!to_open && next_state == TK2_DOOR_CLOSED);
    const uint16_t next = arrived ? (uint16_t)(flags & ~TK2_DOOR_FLAG_MOVING)
                                  : (uint16_t)(flags | TK2_DOOR_FLAG_MOVING | TK2_DOOR_FLAG_STEPPED);
    store_door_flags(rt, d, link, door, next);
    if (!arrived && run) {
        if (!requeue(rt, *timer, 1, index_word)) {
            // The game lost the step here and the door kept moving with no
            // timer, never to move again; it tries the same step next tick.
            tk2_v1_dungeon_set_tile_raw(d, map, x, y, tile);
            store_door_flags(rt, d, link, door, flags);
            return -1;
        }
        ++rt->door_requeues;
    }
    ++rt->door_steps;
    return 1;
}

int32_t tk2_runtime_destroy_door_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !ready(rt)) return 1;
    Tk2Dungeon *d = world(rt);
    int map, x, y;
    if (!timer_square(d, *timer, &map, &x, &y)) return 0;
    if (tk2_runtime_set_target_door_state(rt, map, x, y, TK2_DOOR_DESTROYED) != 1) return 0;
    refresh_if_seen(rt, map);
    return 1;
}

int tk2_runtime_set_target_door_state(void *runtime, int map, int x, int y, int state) {
    Tk2Dungeon *d = world(runtime_of(runtime));
    if (!d || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] || y >= d->height[map])
        return 0;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (tile < 0 || tk2_v1_dungeon_set_tile_raw(d, map, x, y, tk2_door_set_state(tile, state)) != 0) return 0;
    return 1;
}

int32_t tk2_runtime_release_door_button_timer(void *context, const Tk2Timer *timer, uint16_t,
                                              Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !ready(rt)) return 0;
    Tk2Dungeon *d = world(rt);
    if (tk2_timer_map(*timer) >= d->map_count || tk2_v1_dungeon_total_records(d) <= 0) return 0;
    uint8_t *record = tk2_v1_dungeon_get_thing_record(d, timer->word_a, nullptr, nullptr, nullptr);
    if (!record) return 0;
    record[3] &= (uint8_t)~0x08u;
    return 1;
}

int32_t tk2_runtime_update_weather_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                         Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !rt || !rt->profile) return -1;
    if (!rt->weather_chain_started) return 0;
    Tk2Timer next{};
    next.type = 84;
    if (rt->weather_pattern_number < 0 || rt->weather_pattern_number > 4 || rt->weather_pattern.pattern > 4) {
        // A map whose graphics style has no weather entry: the step cannot
        // run, and answering "not now" would end every tick's timer run here.
        // The weather waits an hour instead.
        next.due_map = (rt->tick_count + TK2_WEATHER_RETRY_TICKS) & 0xFFFFFFu;
        if (tk2_v1_source_timer_enqueue(&rt->timers, &next, index_word) != 0) return -1;
        ++rt->mechanisms.weather_retries;
        return 1;
    }
    Tk2WeatherPattern p = rt->weather_pattern;
    uint32_t seed = rt->random_seed;
    Tk2WeatherStepReport step{};
    if (tk2_v1_update_weather_1(&p, &seed, &step) != 1) return -1;
    int delay = step.next_delay;
    bool new_wave = false;
    if (step.wave_over) {
        Tk2WeatherTransitionReport tr{};
        tk2_v1_weather_transition(&p, rt->tick_count, 0, &seed, &tr);
        if (!tr.ok) return -1;
        new_wave = tr.new_wave != 0;
        if (new_wave && !rt->profile->position) return -1;
        delay = tr.duration;
    }
    if (delay >= 0) {
        next.due_map = (rt->tick_count + (uint32_t)delay) & 0xFFFFFFu;
        if (tk2_v1_source_timer_enqueue(&rt->timers, &next, index_word) != 0) return -1;
    }
    if (new_wave) rt->profile->position->weather_flags = 0;
    rt->weather_pattern = p;
    rt->random_seed = seed;
    rt->weather.seed = seed;
    rt->weather.intensity = p.intensity * 100 / 255;
    return 1;
}

void tk2_runtime_install_mechanism_handlers(Tk2TimerDispatchTable *table) {
    if (!table) return;
    table->handlers[1] = tk2_runtime_door_step_timer;
    table->handlers[2] = tk2_runtime_destroy_door_timer;
    table->handlers[25] = tk2_runtime_process_cloud_timer;
    table->handlers[29] = table->handlers[30] = tk2_runtime_step_missile_timer;
    table->handlers[60] = table->handlers[61] = tk2_runtime_process_moverec_timer;
    table->handlers[84] = tk2_runtime_update_weather_timer;
    table->handlers[93] = tk2_runtime_move_record_rotate_timer;
    table->handlers[88] = tk2_runtime_release_door_button_timer;
    table->handlers[94] = tk2_runtime_alloc_new_creature_timer;
    table->actuate_by_class[0] = tk2_runtime_actuate_wall_mecha_timer;
    table->actuate_by_class[1] = tk2_runtime_actuate_floor_mecha_timer;
    table->actuate_by_class[2] = tk2_runtime_actuate_pitfall_timer;
    table->actuate_by_class[4] = tk2_runtime_actuate_door_mecha_timer;
    table->actuate_by_class[5] = tk2_runtime_teleporter_tile_timer_owner;
    table->actuate_by_class[6] = tk2_runtime_actuate_trickwall_timer;
    tk2_runtime_install_party_timer_handlers(table);
}

const char *tk2_runtime_mechanisms_source_evidence(void) {
    return "Square timers of title C's runtime: the actuate timer by square class\n"
           "(wall and floor actuators, pits, doors, teleporters, trick walls), the\n"
           "door step, door destruction, button release and the weather step, on\n"
           "the live world with the actuators' writes undone when they fail.\n";
}
