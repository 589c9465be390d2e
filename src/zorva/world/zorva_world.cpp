/*
 * Keeps the state of a game world in fixed arrays inside one struct: objects, events, timers, the
 * party and one queued level transition. A tick advances the timers, which append events, and then
 * carries out a queued transition, which clears the timers and events of the level being left. The
 * state can be folded into a digest or written to and read from a little-endian blob, whose layout
 * the writer, the reader and the size constants must share. A separate transition table maps a
 * source square to a destination and leaves the world untouched.
 */
#include "zorva/world/zorva_world.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"

namespace {

constexpr uint64_t k_fnv_basis = 0xcbf29ce484222325ull;
constexpr uint64_t k_fnv_prime = GK_FNV64_PRIME;
// The part of the blob whose size does not vary: 8 header bytes, 20 for the party, 12 for three
// counts, 8 for the tick, 4 for the pending flag, 12 for the transition target and 8 for the
// digest make 72.
constexpr size_t k_fixed_size = 72;
// Two single bytes and six 32-bit words. The identifier is not stored.
constexpr size_t k_object_size = 26;
// Eight 32-bit words: six values and two flags.
constexpr size_t k_event_size = 32;
// Six 32-bit words. The timer's pointer is not stored.
constexpr size_t k_timer_size = 24;

// The digest's section tags: fixed four-character codes of this program's
// own, one per section, fed as one 64-bit value each.
constexpr uint64_t k_tag_party = 0x50415254;    // "PART"
constexpr uint64_t k_tag_objects = 0x4F424A53;  // "OBJS"
constexpr uint64_t k_tag_timers = 0x544D5253;   // "TMRS"
constexpr uint64_t k_tag_events = 0x45564E54;   // "EVNT"
constexpr uint64_t k_tag_tick = 0x5449434B;     // "TICK"

// Identifiers come from two counters of the process that every world
// shares and nothing resets, as the original kept them.
int32_t g_next_object_id = 1;
// Loading a blob can raise this counter past the identifiers it contains.
int32_t g_next_timer_id = 1;

void fnv_feed(uint64_t *h, uint64_t v) { *h = gk_fnv1a64_le64(*h, v); }
// Sign-extends, so -1 is hashed as 64 one bits, whereas wide_u gives 0x00000000FFFFFFFF for the
// same 32 bits. Swapping the two for a field would change the digest of values with the top bit
// set.
uint64_t wide(int32_t v) { return (uint64_t)(int64_t)v; }
uint64_t wide_u(uint32_t v) { return (uint64_t)v; }

// Returns an array index, not an identifier, and -1 when absent. Unused object slots hold id 0,
// and the range test refuses that value.
int find_object(const ZorvaWorld *w, int32_t id) {
    if (id < 1) return -1;
    for (int32_t i = 0; i < w->object_count; ++i) {
        if (w->objects[i].id == id) return i;
    }
    return -1;
}

// The active bit must be tested with the id, because a stopped timer keeps its old id until its
// slot is reused. Paused timers are found too, since pausing leaves the active bit set.
ZorvaWorldTimer *find_active_timer(ZorvaWorld *w, int32_t id) {
    if (id < 1) return nullptr;
    for (ZorvaWorldTimer &t : w->timers) {
        if ((t.flags & ZORVA_WORLD_TIMER_ACTIVE) && t.id == id) return &t;
    }
    return nullptr;
}

// Drops the event silently when the array is full, so callers that must report this test the count
// themselves. A new event starts with pending set.
void append_event(ZorvaWorld *w, int32_t type, int32_t level, int32_t x, int32_t y, int32_t a, int32_t b) {
    if (w->event_count >= ZORVA_WORLD_MAX_EVENTS) return;
    w->events[w->event_count++] = ZorvaWorldEvent{type, level, x, y, a, b, 1, 0};
}

uint8_t *put32(uint8_t *p, uint32_t v) {
    gk_put_le32(p, v);
    return p + 4;
}
uint8_t *put64(uint8_t *p, uint64_t v) {
    gk_put_le32(p, (uint32_t)v);
    gk_put_le32(p + 4, (uint32_t)(v >> 32));
    return p + 8;
}
int32_t read_i32(GkByteCursor *c) { return (int32_t)gk_read_le32(c); }
// The blob's 64-bit words, read low byte first.
uint64_t rd64(GkByteCursor *c) {
    // A cursor with fewer than 8 bytes left yields 0 instead of a read past the end.
    const uint8_t *p = gk_cursor_take(c, 8);
    return p ? gk_le64(p) : 0;
}

}  // namespace

void zorva_v1_world_init_with_debug(ZorvaWorld *world, int debug) {
    if (!world) return;
    std::memset(world, 0, sizeof *world);
    world->debug = debug != 0;
    // Until the party is placed, -1 marks its level, position and facing as unset.
    world->party_level = world->party_x = world->party_y = world->party_facing = -1;
    world->digest = k_fnv_basis;
    if (world->debug)
        std::printf("Zorva V1 world initialized (%dx%d TKWeb grid, %d levels)\n", ZORVA_WORLD_SIDE, ZORVA_WORLD_SIDE,
                    ZORVA_WORLD_LEVELS);
}

void zorva_v1_world_init(ZorvaWorld *world) { zorva_v1_world_init_with_debug(world, 0); }

// Unlike init, this keeps the party's position and tick count, the debug setting and the old
// transition target. Clearing transition_pending is enough to make that target inert.
void zorva_v1_world_reset(ZorvaWorld *world) {
    if (!world) return;
    std::memset(world->grid, 0, sizeof world->grid);
    std::memset(world->objects, 0, sizeof world->objects);
    world->object_count = 0;
    std::memset(world->events, 0, sizeof world->events);
    world->event_count = 0;
    std::memset(world->timers, 0, sizeof world->timers);
    world->spare = 0;
    world->tick = 0;
    world->transition_pending = 0;
    world->digest = k_fnv_basis;
}

void zorva_v1_party_place(ZorvaWorld *world, int32_t level, int32_t x, int32_t y, int32_t facing) {
    if (!world) return;
    world->party_level = level;
    world->party_x = x;
    world->party_y = y;
    // A negative facing means keep the current one, so a caller can move the party without turning
    // it.
    if (facing >= 0) world->party_facing = facing;
}

int32_t zorva_v1_object_place(ZorvaWorld *world, const ZorvaWorldObject *object) {
    if (!world || !object || world->object_count >= ZORVA_WORLD_MAX_OBJECTS) return -1;
    ZorvaWorldObject &slot = world->objects[world->object_count++];
    slot = *object;
    // The id in the caller's struct is overwritten; only the returned one is valid for later
    // lookups.
    slot.id = g_next_object_id++;
    return slot.id;
}

// Fills the gap with the last object, so array order is not kept. Removing index 0 of three moves
// index 2 to 0 and leaves two. A pointer obtained earlier from a lookup may then refer to a
// different or an emptied object.
int zorva_v1_object_remove(ZorvaWorld *world, int32_t id) {
    if (!world) return -1;
    const int i = find_object(world, id);
    if (i < 0) return -1;
    world->objects[i] = world->objects[world->object_count - 1];
    world->objects[--world->object_count] = ZorvaWorldObject{};
    return 0;
}

// Returns the first visible object on the square in array order, so with several there the answer
// can change after a removal. The pointer refers into the world's own array.
ZorvaWorldObject *zorva_v1_object_at(ZorvaWorld *world, int32_t level, int32_t x, int32_t y) {
    if (!world) return nullptr;
    for (int32_t i = 0; i < world->object_count; ++i) {
        ZorvaWorldObject &o = world->objects[i];
        if (o.level == level && o.x == x && o.y == y && !(o.flags & ZORVA_WORLD_OBJECT_HIDDEN)) return &o;
    }
    return nullptr;
}

ZorvaWorldObject *zorva_v1_object_by_id(ZorvaWorld *world, int32_t id) {
    if (!world) return nullptr;
    const int i = find_object(world, id);
    return i < 0 ? nullptr : &world->objects[i];
}

int zorva_v1_object_set_state(ZorvaWorld *world, int32_t id, uint8_t state) {
    ZorvaWorldObject *o = zorva_v1_object_by_id(world, id);
    if (!o) return -1;
    o->state = state;
    return 0;
}

int zorva_v1_object_set_flag(ZorvaWorld *world, int32_t id, uint32_t bits) {
    ZorvaWorldObject *o = zorva_v1_object_by_id(world, id);
    if (!o) return -1;
    o->flags |= bits;
    return 0;
}

int zorva_v1_object_clear_flag(ZorvaWorld *world, int32_t id, uint32_t bits) {
    ZorvaWorldObject *o = zorva_v1_object_by_id(world, id);
    if (!o) return -1;
    o->flags &= ~bits;
    return 0;
}

// Tests for a full array itself because append_event gives no sign when it drops an event.
int zorva_v1_event_fire(ZorvaWorld *world, int32_t type, int32_t level, int32_t x, int32_t y, int32_t a, int32_t b) {
    if (!world || world->event_count >= ZORVA_WORLD_MAX_EVENTS) return -1;
    append_event(world, type, level, x, y, a, b);
    return 0;
}

void zorva_v1_events_clear_level(ZorvaWorld *world, int32_t level) {
    if (!world) return;
    int32_t kept = 0;
    for (int32_t i = 0; i < world->event_count; ++i) {
        // Compacts in place and keeps the order. With levels 1, 2, 1 and level 1 cleared, the
        // middle event moves to index 0 and kept ends at 1. kept never passes i, so no unread
        // event is overwritten.
        if (world->events[i].level != level) world->events[kept++] = world->events[i];
    }
    for (int32_t i = kept; i < world->event_count; ++i) world->events[i] = ZorvaWorldEvent{};
    world->event_count = kept;
}

void zorva_v1_events_clear_all(ZorvaWorld *world) {
    // Resetting the count is sufficient here, since the loops over events stop at event_count.
    if (world) world->event_count = 0;
}

// Takes the first inactive slot and overwrites all of it, including a stale paused bit. The
// identifier counter advances only when a slot was found.
int32_t zorva_v1_timer_add(ZorvaWorld *world, int32_t repeat, int32_t level, int32_t ticks, int32_t period,
                           void *pointer) {
    if (!world) return -1;
    for (ZorvaWorldTimer &t : world->timers) {
        if (t.flags & ZORVA_WORLD_TIMER_ACTIVE) continue;
        t = ZorvaWorldTimer{g_next_timer_id++, repeat, level, ticks, period, ZORVA_WORLD_TIMER_ACTIVE, pointer};
        return t.id;
    }
    return -1;
}

int zorva_v1_timer_remove(ZorvaWorld *world, int32_t id) {
    ZorvaWorldTimer *t = world ? find_active_timer(world, id) : nullptr;
    if (!t) return -1;
    t->flags &= ~ZORVA_WORLD_TIMER_ACTIVE;
    return 0;
}

int zorva_v1_timer_pause(ZorvaWorld *world, int32_t id) {
    ZorvaWorldTimer *t = world ? find_active_timer(world, id) : nullptr;
    if (!t) return -1;
    t->flags |= ZORVA_WORLD_TIMER_PAUSED;
    return 0;
}

int zorva_v1_timer_resume(ZorvaWorld *world, int32_t id) {
    ZorvaWorldTimer *t = world ? find_active_timer(world, id) : nullptr;
    if (!t) return -1;
    t->flags &= ~ZORVA_WORLD_TIMER_PAUSED;
    return 0;
}

// Counts down each running timer and fires when it reaches 0. With ticks 3, period 2 and repeat 1
// it fires on calls 3, 5 and 7; any repeat value other than 1 makes it fire once and free its
// slot. Timers that start at 0 or below are skipped.
void zorva_v1_tick_timers(ZorvaWorld *world) {
    if (!world) return;
    for (ZorvaWorldTimer &t : world->timers) {
        if (!(t.flags & ZORVA_WORLD_TIMER_ACTIVE) || (t.flags & ZORVA_WORLD_TIMER_PAUSED) || t.remaining <= 0)
            continue;
        if (--t.remaining != 0) continue;
        // The event carries the timer's id in a and no position. If the event array is full it is
        // lost, yet the timer still restarts or ends.
        append_event(world, ZORVA_WORLD_EVENT_TIMER, t.level, 0, 0, t.id, 0);
        if (t.repeat == 1)
            t.remaining = t.period;
        else
            t.flags &= ~(ZORVA_WORLD_TIMER_ACTIVE | ZORVA_WORLD_TIMER_PAUSED);
    }
}

void zorva_v1_timers_clear_level(ZorvaWorld *world, int32_t level) {
    if (!world) return;
    for (ZorvaWorldTimer &t : world->timers) {
        if (t.level == level) t.flags &= ~ZORVA_WORLD_TIMER_ACTIVE;
    }
}

// Holds a single request, so queuing again before it runs replaces the earlier target. Only the
// level is range-checked.
int zorva_v1_transition_queue(ZorvaWorld *world, int32_t level, int32_t x, int32_t y) {
    if (!world || level < 0 || level >= ZORVA_WORLD_LEVELS) return -1;
    world->transition_pending = 1;
    world->transition_level = level;
    world->transition_x = x;
    world->transition_y = y;
    return 0;
}

int zorva_v1_transition_execute(ZorvaWorld *world) {
    if (!world || !world->transition_pending) return -1;
    // The clearing must come before party_level changes, because it is the old level that is
    // emptied.
    zorva_v1_timers_clear_level(world, world->party_level);
    zorva_v1_events_clear_level(world, world->party_level);
    world->party_level = world->transition_level;
    world->party_x = world->transition_x;
    world->party_y = world->transition_y;
    world->transition_pending = 0;
    // Appended after the clearing, so the arrival event survives even when the destination is the
    // level just left.
    append_event(world, ZORVA_WORLD_EVENT_ARRIVED, world->party_level, world->party_x, world->party_y, 0, 0);
    return 0;
}

void zorva_v1_world_tick(ZorvaWorld *world) {
    if (!world) return;
    world->tick++;
    // Timers run before the transition, so events they fire in this tick for the level being left
    // are cleared with it.
    zorva_v1_tick_timers(world);
    if (world->transition_pending) zorva_v1_transition_execute(world);
    world->party_ticks++;
}

// Folds the state into a fresh FNV-1a value and stores it in the world. The order of feeding is
// part of the result, as is the array order of objects, so two worlds with equal objects in a
// different order differ. The grid, the queued transition and an event's level and b are not fed.
uint64_t zorva_v1_world_hash(ZorvaWorld *world) {
    if (!world) return 0;
    uint64_t h = k_fnv_basis;
    fnv_feed(&h, k_tag_party);
    for (int32_t v : {world->party_level, world->party_x, world->party_y, world->party_facing, world->party_ticks})
        fnv_feed(&h, wide(v));
    fnv_feed(&h, k_tag_objects);
    fnv_feed(&h, wide(world->object_count));
    for (int32_t i = 0; i < world->object_count; ++i) {
        const ZorvaWorldObject &o = world->objects[i];
        fnv_feed(&h, wide(o.id));
        fnv_feed(&h, o.kind);
        fnv_feed(&h, o.state);
        // Packs the position into one word with y above the low byte: x 3 and y 5 give 3 + 5 * 256
        // = 1283.
        fnv_feed(&h, wide((int32_t)((uint32_t)o.x | ((uint32_t)o.y << 8))));
        fnv_feed(&h, wide(o.level));
        fnv_feed(&h, wide(o.a));
        fnv_feed(&h, wide(o.b));
        fnv_feed(&h, wide_u(o.flags));
    }
    fnv_feed(&h, k_tag_timers);
    for (const ZorvaWorldTimer &t : world->timers) {
        // Inactive slots are skipped, so leftovers of stopped timers do not influence the digest.
        if (!(t.flags & ZORVA_WORLD_TIMER_ACTIVE)) continue;
        fnv_feed(&h, wide(t.id));
        fnv_feed(&h, wide_u((uint32_t)t.repeat));
        fnv_feed(&h, wide(t.remaining));
        fnv_feed(&h, wide(t.period));
        fnv_feed(&h, wide(t.level));
    }
    fnv_feed(&h, k_tag_events);
    for (int32_t i = 0; i < world->event_count; ++i) {
        const ZorvaWorldEvent &e = world->events[i];
        if (!e.pending) continue;
        fnv_feed(&h, wide_u((uint32_t)e.type));
        fnv_feed(&h, wide((int32_t)((uint32_t)e.x | ((uint32_t)e.y << 8))));
        fnv_feed(&h, wide(e.a));
    }
    fnv_feed(&h, k_tag_tick);
    fnv_feed(&h, world->tick);
    world->digest = h;
    return h;
}

// Sets the digest from the seed alone, without reading the world's state, by folding in ten
// derived values; the first, for i = 0, is the basis itself. The next call of the world hash
// replaces it.
void zorva_v1_world_hash_inject(ZorvaWorld *world, uint64_t seed) {
    if (!world) return;
    uint64_t h = seed;
    for (uint64_t i = 0; i < 10; ++i) fnv_feed(&h, k_fnv_basis ^ (i * k_fnv_prime));
    world->digest = h;
}

// Counts only active timers and treats negative counts as 0, as the writer does. Two objects, one
// event and one active timer need 72 + 52 + 32 + 24 = 180 bytes.
size_t zorva_v1_world_serialize_size(const ZorvaWorld *world) {
    if (!world) return 0;
    size_t timers = 0;
    for (const ZorvaWorldTimer &t : world->timers) timers += (t.flags & ZORVA_WORLD_TIMER_ACTIVE) ? 1 : 0;
    const size_t objects = world->object_count > 0 ? (size_t)world->object_count : 0;
    const size_t events = world->event_count > 0 ? (size_t)world->event_count : 0;
    return k_fixed_size + k_object_size * objects + k_event_size * events + k_timer_size * timers;
}

// Returns the number of bytes written, or 0 without touching the buffer if it is too small or a
// count exceeds its array.
size_t zorva_v1_world_serialize(const ZorvaWorld *world, uint8_t *buffer, size_t capacity) {
    const size_t size = zorva_v1_world_serialize_size(world);
    if (!world || !buffer || capacity < size || world->object_count > ZORVA_WORLD_MAX_OBJECTS ||
        world->event_count > ZORVA_WORLD_MAX_EVENTS)
        return 0;
    std::memset(buffer, 0, size);
    uint8_t *p = buffer;
    std::memcpy(p, "GZVW", 4);
    gk_put_le16(p + 4, 1);
    gk_put_le16(p + 6, 0);
    p += 8;
    for (int32_t v : {world->party_level, world->party_x, world->party_y, world->party_facing, world->party_ticks})
        p = put32(p, (uint32_t)v);
    const int32_t n = world->object_count > 0 ? world->object_count : 0;
    p = put32(p, (uint32_t)n);
    for (int32_t i = 0; i < n; ++i) {
        const ZorvaWorldObject &o = world->objects[i];
        *p++ = o.kind;
        *p++ = o.state;
        for (uint32_t v : {(uint32_t)o.x, (uint32_t)o.y, (uint32_t)o.level, (uint32_t)o.a, (uint32_t)o.b, o.flags})
            p = put32(p, v);
    }
    const int32_t m = world->event_count > 0 ? world->event_count : 0;
    p = put32(p, (uint32_t)m);
    for (int32_t i = 0; i < m; ++i) {
        const ZorvaWorldEvent &e = world->events[i];
        for (int32_t v : {e.type, e.level, e.x, e.y, e.a, e.b}) p = put32(p, (uint32_t)v);
        p = put32(p, e.pending ? 1u : 0u);
        p = put32(p, e.second ? 1u : 0u);
    }
    // The number of active timers is known only after the loop, so its place is left open here and
    // filled in afterwards.
    uint8_t *count_at = p;
    p += 4;
    uint32_t t_count = 0;
    for (const ZorvaWorldTimer &t : world->timers) {
        if (!(t.flags & ZORVA_WORLD_TIMER_ACTIVE)) continue;
        // The flags are written whole, so a paused timer is still paused after loading.
        for (uint32_t v : {(uint32_t)t.id, (uint32_t)t.repeat, (uint32_t)t.level, (uint32_t)t.remaining,
                           (uint32_t)t.period, t.flags})
            p = put32(p, v);
        ++t_count;
    }
    put32(count_at, t_count);
    p = put64(p, world->tick);
    p = put32(p, world->transition_pending ? 1u : 0u);
    for (int32_t v : {world->transition_level, world->transition_x, world->transition_y}) p = put32(p, (uint32_t)v);
    // This is the digest last stored in the world; it is not recomputed for the blob.
    p = put64(p, world->digest);
    return (size_t)(p - buffer);
}

// Returns -1 for null arguments, -2 for a short blob or an excessive count, -3 for a wrong
// signature and -4 for another format number. Values go straight into the world as they are read,
// so a -2 found after the header leaves it partly overwritten.
int zorva_v1_world_deserialize(ZorvaWorld *world, const uint8_t *bytes, size_t size) {
    if (!world || !bytes) return -1;
    if (size <= 7) return -2;
    if (std::memcmp(bytes, "GZVW", 4) != 0) return -3;
    if (gk_le16(bytes + 4) != 1) return -4;
    // 32 bytes cover the header, the five party words and the object count, which are then read
    // without further checks.
    if (size < 32) return -2;
    GkByteCursor c = gk_cursor(bytes, size);
    gk_cursor_seek(&c, 8);
    world->party_level = read_i32(&c);
    world->party_x = read_i32(&c);
    world->party_y = read_i32(&c);
    world->party_facing = read_i32(&c);
    world->party_ticks = read_i32(&c);
    const uint32_t n = gk_read_le32(&c);
    // Compared while unsigned, so a huge count is refused before it could turn negative in the
    // cast.
    if (n > ZORVA_WORLD_MAX_OBJECTS) return -2;
    world->object_count = (int32_t)n;
    for (uint32_t i = 0; i < n; ++i) {
        if (!gk_cursor_has(&c, k_object_size)) return -2;
        ZorvaWorldObject &o = world->objects[i];  // the identifier stays as it was
        o.kind = gk_read_u8(&c);
        o.state = gk_read_u8(&c);
        o.x = read_i32(&c);
        o.y = read_i32(&c);
        o.level = read_i32(&c);
        o.a = read_i32(&c);
        o.b = read_i32(&c);
        o.flags = gk_read_le32(&c);
    }
    if (!gk_cursor_has(&c, 4)) return -2;
    const uint32_t m = gk_read_le32(&c);
    if (m > ZORVA_WORLD_MAX_EVENTS) return -2;
    world->event_count = (int32_t)m;
    for (uint32_t i = 0; i < m; ++i) {
        if (!gk_cursor_has(&c, k_event_size)) return -2;
        ZorvaWorldEvent &e = world->events[i];
        e.type = read_i32(&c);
        e.level = read_i32(&c);
        e.x = read_i32(&c);
        e.y = read_i32(&c);
        e.a = read_i32(&c);
        e.b = read_i32(&c);
        e.pending = read_i32(&c);
        e.second = read_i32(&c);
    }
    if (!gk_cursor_has(&c, 4)) return -2;
    const uint32_t t = gk_read_le32(&c);
    if (t > ZORVA_WORLD_MAX_TIMERS) return -2;
    // The loaded timers fill slots from 0 upwards, so the remaining slots must be emptied first.
    std::memset(world->timers, 0, sizeof world->timers);
    int32_t largest = 0;
    for (uint32_t i = 0; i < t; ++i) {
        if (!gk_cursor_has(&c, k_timer_size)) return -2;
        ZorvaWorldTimer &tm = world->timers[i];
        tm.id = read_i32(&c);
        tm.repeat = read_i32(&c);
        tm.level = read_i32(&c);
        tm.remaining = read_i32(&c);
        tm.period = read_i32(&c);
        tm.flags = gk_read_le32(&c);
        tm.pointer = nullptr;
        if (tm.id > largest) largest = tm.id;
    }
    // Keeps new identifiers clear of loaded ones: with the counter at 4 and a loaded id 9, the
    // next is 10. The INT32_MAX test prevents overflow in the addition.
    if (largest >= g_next_timer_id && largest < INT32_MAX) g_next_timer_id = largest + 1;
    // The tail is 8 bytes of tick, 4 of pending flag, 12 of target and 8 of digest.
    if (!gk_cursor_has(&c, 32)) return -2;
    world->tick = rd64(&c);
    world->transition_pending = read_i32(&c);
    world->transition_level = read_i32(&c);
    world->transition_x = read_i32(&c);
    world->transition_y = read_i32(&c);
    world->digest = rd64(&c);
    return 0;
}

void zorva_v1_transition_table_init(ZorvaTransitionTable *table) {
    if (table) std::memset(table, 0, sizeof *table);
}

// Returns 1 when added and 0 when refused, unlike the world functions, which use 0 and -1.
// Duplicate source squares are accepted, and the lookup then returns the earlier entry.
int zorva_v1_transition_add(ZorvaTransitionTable *table, const ZorvaTransition *entry) {
    if (!table || !entry || !entry->active || table->count < 0 || table->count >= ZORVA_TRANSITION_MAX) return 0;
    table->entries[table->count++] = *entry;
    return 1;
}

// Does not test active, since adding admits active entries only. The pointer refers into the
// table.
const ZorvaTransition *zorva_v1_transition_find(const ZorvaTransitionTable *table, int32_t level, int32_t x,
                                                int32_t y) {
    if (!table) return nullptr;
    for (int32_t i = 0; i < table->count && i < ZORVA_TRANSITION_MAX; ++i) {
        const ZorvaTransition &e = table->entries[i];
        if (e.from_level == level && e.from_x == x && e.from_y == y) return &e;
    }
    return nullptr;
}

// Any output may be null and is then skipped. With a null or inactive entry the outputs keep their
// values.
int zorva_v1_transition_apply(const ZorvaTransition *entry, int32_t *level, int32_t *x, int32_t *y,
                              int32_t *facing) {
    if (!entry || !entry->active) return 0;
    if (level) *level = entry->to_level;
    if (x) *x = entry->to_x;
    if (y) *y = entry->to_y;
    if (facing) *facing = entry->to_facing;
    return 1;
}
