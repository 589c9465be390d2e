/*
 * Timer handlers that run due events against a runtime's party, dungeon and sounds, and the
 * function that puts them in a dispatch table. The dispatcher hands a handler the runtime as an
 * opaque context along with the due timer; the handler checks its preconditions first, then
 * changes state, and effects that go on over time queue a follow-up timer. Dungeon records exist
 * twice, in the record pools and in the dungeon image, so code that relinks, creates or frees
 * records has to change both. Where a change has several steps that can fail, a snapshot is taken
 * first and put back on failure.
 */
#include "tk2/runtime/timers/tk2_v1_runtime_party_timers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "tk2/runtime/actuators/tk2_runtime_ornament_sound.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_item_bonus_apply.h"
#include "tk2/data/tk2_v1_record_pool.h"

// Cumulative brightness by light level, 0 to 15. The light timer uses the difference of two
// neighbours, so a fade from level n down to 0 adds up to exactly entry n; the entries must not
// decrease, or a step would change sign.
const uint16_t tk2_runtime_light_steps[16] = {0, 5, 12, 24, 33, 40, 46, 51, 59, 68, 76, 82, 89, 94, 97, 100};

namespace {

// Database numbers as they appear in bits 10-13 of a link.
constexpr int kActuatorDb = 3, kBonesDb = 10, kCloudDb = 15;
constexpr uint8_t kCloudTimer = 25, kRebirthCloud = 100;

Tk2Runtime *runtime_of(void *context) { return static_cast<Tk2Runtime *>(context); }

// Returns the dungeon only when the whole chain down to its image exists, so a non-null result
// also proves that rt and rt->profile can be dereferenced. Several handlers rely on that instead
// of testing rt themselves.
Tk2Dungeon *world(Tk2Runtime *rt) {
    if (!rt || !rt->profile || !rt->profile->dungeon || !rt->profile->dungeon->image) return nullptr;
    return rt->profile->dungeon;
}

// A link keeps the record index in its low ten bits, the database in the next four and two more
// bits on top. For example 0x5400 is database 5, index 0, with top bits 1.
int link_database(int link) { return (link >> 10) & 0xF; }

// The record a flag timer names, in the dungeon image, when it is at least
// `size` bytes long; needs the live record pools and a map the dungeon has.
// Its flags are words in the dungeon's order: for the little-endian layouts
// bit 0 of the word at byte 4 is bit 0 of byte 4.
uint8_t *flag_record(Tk2Runtime *rt, const Tk2Timer &t, uint16_t link, int size) {
    Tk2Dungeon *d = world(rt);
    if (!d || !rt->pools.valid || tk2_v1_dungeon_total_records(d) <= 0 || tk2_timer_map(t) >= d->map_count)
        return nullptr;
    // Record size is fixed by database, so this keeps a link to a shorter kind of record from
    // having its flag word read or written past its end.
    if (tk2_v1_record_pool_record_size(link_database(link)) < size) return nullptr;
    return tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr);
}

// True only with a non-null runtime and profile, which callers use right after it in the same
// condition. The bounds are inclusive; a least of 0 lets an empty party through.
bool party_ready(const Tk2Runtime *rt, int least, int most) {
    return rt && rt->profile && rt->control.party_ready && rt->party.champion_count >= least &&
           rt->party.champion_count <= most;
}

// Dereferences rt, so it has to come after a null check or party_ready in a condition.
bool on_party_map(const Tk2Runtime *rt, const Tk2Timer &t) { return tk2_timer_map(t) == rt->current_map; }

// The champion a timer's actor byte names, or null.
Tk2Champion *champion_of(Tk2Runtime *rt, const Tk2Timer &t) {
    // The actor is a zero-based index here, so a value equal to the champion count is already out
    // of range.
    if (!party_ready(rt, 1, 4) || !rt->profile->position || t.actor >= rt->party.champion_count) return nullptr;
    return &rt->party.champions[t.actor];
}

// Same lookup by plain index, for callbacks that may ask for any number; anything out of range
// gives null.
Tk2Champion *champion_of(Tk2Runtime *rt, int index) {
    return party_ready(rt, 1, 4) && index >= 0 && index < rt->party.champion_count ? &rt->party.champions[index]
                                                                                   : nullptr;
}

bool enqueue(Tk2Runtime *rt, uint8_t type, int map, uint32_t due, uint8_t actor, uint16_t square,
             uint16_t payload = 0) {
    Tk2Timer t{};
    // The due tick takes the low 24 bits and the map the top 8: tick 0x1234 on map 2 becomes
    // 0x02001234. The mask stops a large tick count from spilling into the map byte.
    t.due_map = (due & 0xFFFFFFu) | (uint32_t)(map & 0xFF) << 24;
    t.type = type;
    t.actor = actor;
    t.word_a = square;
    t.word_b = payload;
    return tk2_v1_source_timer_enqueue(&rt->timers, &t, 0) == 0;
}

// The map is tested before it indexes the width and height arrays, so the order of these tests
// matters. The dungeon must not be null.
bool inside(const Tk2Dungeon *d, int map, int x, int y) {
    return map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] && y < d->height[map];
}

// What a stage of the resurrection may change (record pools, dungeon image,
// timer and sound queues), kept so that a stage that cannot be finished
// leaves the world as it was.
struct WorldSave {
    Tk2Runtime *rt;
    Tk2Dungeon *d;
    Tk2RecordPoolSet pools{};
    std::vector<uint8_t> image;
    Tk2Dungeon dungeon{};
    Tk2TimerQueue timers{};
    Tk2SoundQueue sound{};

    WorldSave(Tk2Runtime *runtime, Tk2Dungeon *world) : rt(runtime), d(world) {}
    // Frees whichever pool set the object holds: the unused clone after success, or the abandoned
    // changed set after restore() has swapped them.
    ~WorldSave() { tk2_v1_record_pool_set_free(&pools); }
    WorldSave(const WorldSave &) = delete;
    WorldSave &operator=(const WorldSave &) = delete;

    // Has to succeed before anything is changed and before restore() may be called. The pool clone
    // is the step that can fail, so it comes first and nothing has been altered when it does.
    bool take() {
        if (tk2_v1_record_pool_set_clone(&pools, &rt->pools) != 1) return false;
        image.assign(d->image, d->image + d->size);
        dungeon = *d;
        timers = rt->timers;
        sound = rt->sound;
        return true;
    }
    // Swapping hands the clone to the runtime and leaves the changed pools for the destructor.
    // Pointers into the pools obtained before this call therefore must not be used afterwards.
    void restore() {
        std::swap(rt->pools, pools);
        // The image buffer stays where it is and gets its old bytes copied back, so pointers into
        // the dungeon image remain usable, unlike those into the pools.
        uint8_t *bytes = d->image;
        *d = dungeon;
        d->image = bytes;
        std::memcpy(d->image, image.data(), image.size());
        rt->timers = timers;
        rt->sound = sound;
    }
};

// The champion's bones leave the timer's square: the first record of the
// bones' database whose owner bits (the top two of its second word) name
// the champion is cut from the square in the record pools and the dungeon
// image alike and freed in both.
void remove_bones(Tk2Runtime *rt, const Tk2Timer &t, int champion) {
    Tk2Dungeon *d = world(rt);
    const int map = tk2_timer_map(t), x = tk2_timer_x(t), y = tk2_timer_y(t);
    if (!d || !rt->pools.valid || !inside(d, map, x, y)) return;
    int before = -1, bones = -1;
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // The step limit ends the walk even if the links form a loop.
    for (int n = 0; n < 65535 && link >= 0 && link < TK2_LINK_END; ++n) {
        const uint8_t *r = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
        if (!r) return;
        // Only record 0 of the database is taken for the bones, as in the
        // original.
        if (link_database(link) == kBonesDb && (link & 0x3FF) == 0 &&
            tk2_v1_dungeon_read_record_u16(d, r + 2) >> 14 == champion) {
            bones = link;
            break;
        }
        // The predecessor is remembered because the list is singly linked: cutting a record means
        // rewriting the link of the one before it, or the square's first link when there is none.
        before = link;
        link = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    }
    if (bones < 0) return;
    // The successor and both record addresses are fetched before any change, since cutting and
    // freeing the bones overwrites the link that leads on. Failing here costs nothing because no
    // snapshot is needed yet.
    const int after = tk2_v1_dungeon_get_next_thing(d, (uint16_t)bones);
    uint8_t *record = tk2_v1_dungeon_get_thing_record(d, (uint16_t)bones, nullptr, nullptr, nullptr);
    uint8_t *previous =
        before >= 0 ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)before, nullptr, nullptr, nullptr) : nullptr;
    if (after < 0 || !record || (before >= 0 && !previous)) return;
    WorldSave save(rt, d);
    if (!save.take()) return;
    bool ok = tk2_v1_record_pool_cut_from_tile(&rt->pools, d, map, x, y, bones) == 1;
    // The pools have been cut by now; the image needs the same cut. With a predecessor its first
    // word, the next link, skips over the bones; without one the square itself now starts at the
    // successor.
    if (ok && previous) tk2_v1_dungeon_write_record_u16(d, previous, (uint16_t)after);
    else if (ok) ok = tk2_v1_dungeon_set_first_thing(d, map, x, y, (uint16_t)after) == 0;
    ok = ok && tk2_v1_record_pool_dealloc_record(&rt->pools, bones) == 1;
    if (!ok) {
        save.restore();
        return;
    }
    // The image's record is marked free last, after the pools have accepted the release, so both
    // copies agree that it can be reused.
    tk2_v1_dungeon_write_record_u16(d, record, TK2_LINK_FREE);
}

// The glow of the rebirth: a new cloud record (type 100, strength 0) at
// the end of the timer's square, its noise, and its cloud timer five ticks
// on. A square that holds an actuator gets none.
void raise_rebirth_glow(Tk2Runtime *rt, const Tk2Timer &t) {
    Tk2Dungeon *d = world(rt);
    const int map = tk2_timer_map(t), x = tk2_timer_x(t), y = tk2_timer_y(t);
    if (!d || !rt->pools.valid || !rt->sound_bound || !inside(d, map, x, y)) return;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    int last = -1;
    // An empty square skips the walk and leaves last at -1, which later selects how the cloud is
    // attached.
    if (first >= 0 && first < TK2_LINK_END) {
        const int64_t bound = tk2_v1_record_pool_total_records(&rt->pools);
        uint16_t link = (uint16_t)first;
        for (int64_t n = 0;; ++n) {
            uint16_t next = 0;
            // The walk looks for the end of the list and for an actuator at once. It gives up
            // after as many steps as there are records, so a looping list cannot hang it, and
            // returning here is harmless because nothing has changed.
            if (n >= bound || link_database(link) == kActuatorDb ||
                tk2_v1_record_pool_next_link(&rt->pools, link, &next) != 1)
                return;
            if (next == TK2_LINK_END) break;
            link = next;
        }
        last = link;
    }
    // The snapshot precedes the allocation because allocating a record already changes the pools.
    WorldSave save(rt, d);
    if (!save.take()) return;
    const int32_t cloud =
        tk2_v1_record_pool_record_size(kCloudDb) >= 4 ? tk2_v1_record_pool_alloc_new_record(&rt->pools, kCloudDb) : -1;
    uint8_t *pooled = cloud >= 0 ? tk2_v1_record_pool_address_mut(&rt->pools, cloud) : nullptr;
    int size = 0;
    uint8_t *image = pooled ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)cloud, nullptr, nullptr, &size) : nullptr;
    uint8_t *tail = last >= 0 ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)last, nullptr, nullptr, nullptr) : nullptr;
    // Both copies of the new record must exist and hold the four bytes written below, and a
    // non-empty square also needs the image address of its last record.
    bool ok = image && size >= 4 && (last < 0 || tail);
    if (ok) {
        // The cloud is ended as a one-record list in both copies before it is attached, so the
        // square's list is terminated properly once it is linked in.
        tk2_v1_record_pool_write_word(&rt->pools, pooled, TK2_LINK_END);
        pooled[2] = kRebirthCloud;
        pooled[3] = 0;
        tk2_v1_dungeon_write_record_u16(d, image, TK2_LINK_END);
        image[2] = kRebirthCloud;
        image[3] = 0;
        if (last >= 0) {
            // A local copy of the head is enough: the list is not empty, so appending changes its
            // last record and not the square's first link.
            uint16_t head = (uint16_t)first;
            ok = tk2_v1_record_pool_append_to_list(&rt->pools, &head, cloud) == 1;
            if (ok) tk2_v1_dungeon_write_record_u16(d, tail, (uint16_t)cloud);
        } else if (first == TK2_LINK_END) {
            // Two kinds of empty square are told apart: one that has a first-thing entry holding
            // the end mark, which is overwritten, and one without a usable entry, which needs one
            // inserted.
            ok = tk2_v1_dungeon_set_first_thing(d, map, x, y, (uint16_t)cloud) == 0;
        } else {
            ok = tk2_v1_dungeon_insert_first_thing_empty_tile(d, map, x, y, (uint16_t)cloud) == 0;
        }
    }
    if (ok) {
        // A glow the party cannot hear (another map, sound the data lacks, a
        // full list) is still a glow.
        const Tk2SoundListener listener = tk2_runtime_sound_listener(rt, map);
        Tk2SoundRequestResult heard{};
        tk2_v1_sound_queue_noise_gen2(&rt->sound, 13, kRebirthCloud, 0x81, 254, x, y, 1, (int32_t)(1u << 16 | 108u),
                                      &listener, &heard);
        // Without its cloud timer the glow would have nothing to carry it on, so a refused timer
        // undoes the whole stage, including the noise just queued.
        ok = enqueue(rt, kCloudTimer, map, rt->tick_count + 5, 0, t.word_a, (uint16_t)cloud);
    }
    if (!ok) save.restore();
}

}  // namespace

// Takes its record from word_b, unlike the two handlers after it, which use word_a. Bit 2 of the
// flag word blocks the change: flags 0x0005 stay as they are and still count as handled, while
// 0x0001 becomes 0x0000.
int32_t tk2_runtime_process_timer_59(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    uint8_t *r = timer ? flag_record(rt, *timer, timer->word_b, 5) : nullptr;
    if (!r) return 0;
    const Tk2Dungeon *d = world(rt);
    const uint16_t flags = tk2_v1_dungeon_read_record_u16(d, r + 4);
    if (flags & 4) return 1;
    tk2_v1_dungeon_write_record_u16(d, r + 4, (uint16_t)(flags & ~1u));
    // The view is redrawn only when the record lies on the map the party is on.
    if (on_party_map(rt, *timer)) rt->scene.refresh_request = 1;
    return 1;
}

int32_t tk2_runtime_5b_record_clear(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    uint8_t *r = timer ? flag_record(rt, *timer, timer->word_a, 5) : nullptr;
    if (!r) return 0;
    const Tk2Dungeon *d = world(rt);
    tk2_v1_dungeon_write_record_u16(d, r + 4, (uint16_t)(tk2_v1_dungeon_read_record_u16(d, r + 4) & ~1u));
    return 1;
}

// Works on the word at byte 2 rather than byte 4, so a three-byte record is accepted by the size
// check; the 5b handler needs five.
int32_t tk2_runtime_5c_record_set(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    uint8_t *r = timer ? flag_record(rt, *timer, timer->word_a, 3) : nullptr;
    if (!r) return 0;
    const Tk2Dungeon *d = world(rt);
    tk2_v1_dungeon_write_record_u16(d, r + 2, (uint16_t)(tk2_v1_dungeon_read_record_u16(d, r + 2) | 1u));
    return 1;
}

int32_t tk2_runtime_process_0c_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    Tk2Champion *c = timer ? champion_of(rt, *timer) : nullptr;
    if (!c) return 0;
    // The timer's map is where it was queued, not where the party stands
    // now, and a champion's timer never moves the party: a hit just before
    // the stairs queues one on the map left behind, and moving there would
    // put the party on that map at its new square, perhaps inside a wall.
    Tk2ChampionTimerOps ops{};
    // The captureless lambda lets the routine fetch champions through the bounds-checked lookup,
    // with the runtime passed as its opaque pointer.
    ops.champion = [](void *u, int i) { return champion_of(runtime_of(u), i); };
    return tk2_v1_process_timer_0c(timer->actor, &ops, rt);
}

// The high byte of word_b is the stage: 0 restores the champion, 1 removes the bones, 2 raises the
// glow. 768 and up would be a fourth stage and is refused. A stage that finds nothing to do or
// backs out still returns 1.
int32_t tk2_runtime_resurrection_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    Tk2Champion *c = timer ? champion_of(rt, *timer) : nullptr;
    if (!c || timer->word_b >= 768) return 0;
    // As for type 12, the party stays on its own map; the bones and the
    // glow are on the timer's square, whatever map the party is on.
    switch (timer->word_b / 256) {
    case 0:
        if (c->max_health > 0) {
            c->load = 0;
            c->potion_kind = 0;  // the enchantment a champion carried
            c->potion_power = 0;
            // 0xFFFF marks an empty slot; the carried load is set to 0 together with the items so
            // the two agree.
            for (int i = 0; i < 30; ++i) c->items[i] = 0xFFFF;
            const int h = c->max_health;
            // Rebirth costs 1/64 of maximum health plus one, with a floor of 25. From 200 this
            // gives 200 - 3 - 1 = 196 and 98 current health; from 20 the floor applies, giving 25
            // and 12.
            c->max_health = (uint16_t)std::max(h - h / 64 - 1, 25);
            c->health = (uint16_t)(c->max_health / 2);
            c->flags |= 0x4000;
        }
        break;
    case 1: remove_bones(rt, *timer, timer->actor); break;
    default: raise_rebirth_glow(rt, *timer); break;
    }
    return 1;
}

int32_t tk2_runtime_ench_power_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !party_ready(rt, 0, 4) || !on_party_map(rt, *timer)) return 0;
    // The amount is signed, so a negative word raises the power instead of lowering it; the clamp
    // below covers both directions.
    const int amount = (int16_t)timer->word_a;
    for (int i = 0; i < rt->party.champion_count; ++i) {
        Tk2Champion &c = rt->party.champions[i];
        // Here the actor is a bit mask, not an index: 5 selects champions 0 and 2. Champions
        // without health are passed over.
        if (!((timer->actor >> i) & 1) || !c.health) continue;
        c.potion_power = (uint16_t)std::min(std::max((int)c.potion_power - amount, 0), 32767);
    }
    return 1;
}

int32_t tk2_runtime_hero_ench_flag_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !party_ready(rt, 1, 4) || !on_party_map(rt, *timer)) return 0;
    // The ordinal is one-based, with 0 for no champion, and which field holds it depends on the
    // edition. It is checked against the champion count because f - 1 indexes the party below.
    const int f = rt->profile->edition == 3 ? rt->control.inventory_ordinal_towns : rt->control.inventory_ordinal;
    if (f < 0 || f >= 0x8000 || f > rt->party.champion_count) return 0;
    const uint8_t before = rt->control.type71_count;
    rt->control.type71_count = (uint8_t)(before - 1);
    rt->control.type71_mirror_a = rt->control.type71_mirror_b = rt->control.type71_count;
    // The flag is raised when the last running effect ends, that is when the count goes from 1 to
    // 0, and then just for the living champion the ordinal names.
    if (before == 1 && f != 0 && rt->party.champions[f - 1].health) rt->party.champions[f - 1].flags |= 0x4000;
    return 1;
}

// One timer is one dose of strength s. The dose is taken off the champion's total, does its
// damage, and comes back one weaker 36 ticks later. With s = 100, total 250 and count 2, the total
// drops to 150, damage is 2, and a dose of 99 leaves the total at 249 with the count still 2.
int32_t tk2_runtime_poison_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !party_ready(rt, 1, 4) || !on_party_map(rt, *timer) || rt->control.poison_gate < 1 ||
        rt->control.poison_gate > 4 || timer->actor >= rt->party.champion_count)
        return 0;
    Tk2Champion &c = rt->party.champions[timer->actor];
    // The count is read as signed, so 0 and values from 128 up are refused before the decrement.
    if ((int8_t)c.poison_count < 1) return 0;
    // Kept whole, so that a full timer queue can undo the total, the count, the pending damage and
    // the flags together.
    const Tk2Champion saved = c;
    const int s = (int16_t)timer->word_a;
    c.poison_count = (uint8_t)(c.poison_count - 1);
    c.poison = (uint16_t)(c.poison - s);
    // The champion whose one-based number equals the gate loses this dose outright: no damage and
    // no follow-up.
    if (timer->actor + 1 == rt->control.poison_gate) return 1;
    if (c.health) {
        // Damage is at least 1: s = 33 gives 63 / 64 = 0, raised to 1, and s = 98 is the first to
        // give 2. It is added to pending damage, not taken from health here, and a champion
        // without health takes none although the dose runs on.
        c.pending_damage = (uint16_t)std::min((int)c.pending_damage + std::max(1, (s + 30) / 64), 32767);
        c.flags |= 0x2800;
    }
    const int m = s - 1;
    if (m <= 0) return 1;
    const int amount = (int16_t)c.poison;
    // The total is held to 3072. If the weaker dose would exceed that, it is cut to the room left,
    // and with no room the dose ends with the count already lowered.
    const int next = amount + m <= 3072 ? m : 3072 - amount;
    if (next <= 0) return 1;
    c.poison = (uint16_t)(amount + next);
    c.poison_count = saved.poison_count;
    if (!enqueue(rt, 75, tk2_timer_map(*timer), rt->tick_count + 36, timer->actor, (uint16_t)next)) {
        c = saved;
        return 0;
    }
    return 1;
}

int32_t tk2_runtime_light_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!timer || !rt || !rt->profile || !rt->control.party_ready || !on_party_map(rt, *timer)) return 0;
    const int s = (int16_t)timer->word_a;
    // Keeps the magnitude within 1 to 15 after the zero case, so both a and a - 1 are valid table
    // indices.
    if (s <= -16 || s >= 16) return 0;
    if (s == 0) return 1;
    const int a = s > 0 ? s : -s;
    // For s = -3 the steps are 24 - 12 = 12, then 7, then 5, removing 24 over three timers eight
    // ticks apart. A positive s walks the same differences but adds twice as much.
    const int d = tk2_runtime_light_steps[a] - tk2_runtime_light_steps[a - 1];
    rt->control.light_total = (uint16_t)(rt->control.light_total + (s > 0 ? 2 * d : -d));
    const int next = s > 0 ? s - 1 : s + 1;
    if (next == 0) return 1;
    // A next step the full queue refuses is lost; this step's light stays,
    // as in the original.
    return enqueue(rt, 70, tk2_timer_map(*timer), rt->tick_count + 8, 0, (uint16_t)next) ? 1 : 0;
}

int32_t tk2_runtime_ornate_animator_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                          Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    Tk2Dungeon *d = world(rt);
    if (!timer || !d || !rt->control.party_ready || !rt->pools.valid || !on_party_map(rt, *timer)) return 0;
    const uint16_t link = timer->word_a;
    if (link_database(link) != kActuatorDb || tk2_v1_record_pool_record_size(kActuatorDb) > 16) return 0;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr);
    if (!r) return 0;
    // The ordinal is one-based, 0 meaning no ornament, and it is checked against the map's count
    // as well as the array size before ordinal - 1 is used.
    const int ordinal = (tk2_v1_dungeon_read_record_u16(d, r + 4) >> 12) & 0xF;  // byte 5's high nibble
    const bool wall = (timer->word_b & 1) != 0;
    const int count = wall ? rt->ornaments.wall_count : rt->ornaments.floor_count;
    if (ordinal < 1 || ordinal > count || ordinal > TK2_RUNTIME_ORNAMENTS) return 0;
    const int id = wall ? rt->ornaments.wall[ordinal - 1] : rt->ornaments.floor[ordinal - 1];
    if (id == 255) return 0;
    Tk2AnimLengthReceipt length{};
    // A zero length must be refused because it is the divisor below.
    if (!tk2_v1_get_ornate_anim_len_receipt(tk2_v1_boot_asset_loader(rt->profile), wall ? 9 : 10, id, 0, &length) ||
        length.length == 0)
        return 0;
    const uint16_t second = tk2_v1_dungeon_read_record_u16(d, r + 2);
    // The frame counter is nine bits wide above the low seven bits of the word. With length 4,
    // counts 1 to 3 run again next tick and 4 ends the cycle. It is not reset, so the next cycle
    // runs from 5 to 8; wrapping from 511 to 0 also ends one.
    const uint16_t counter = (uint16_t)(((second >> 7) + 1) & 0x1FF);
    if (counter % length.length != 0) {
        Tk2Timer again = *timer;
        again.due_map = ((rt->tick_count + 1) & 0xFFFFFFu) | (timer->due_map & 0xFF000000u);
        if (tk2_v1_source_timer_enqueue(&rt->timers, &again, index_word) != 0) return 0;
    } else {
        tk2_v1_dungeon_write_record_u16(d, r + 4, (uint16_t)(tk2_v1_dungeon_read_record_u16(d, r + 4) & ~1u));
    }
    // Stored after the requeue, so a refused timer leaves the record untouched. The low seven bits
    // are carried over unchanged.
    tk2_v1_dungeon_write_record_u16(d, r + 2, (uint16_t)((second & 0x7F) | counter << 7));
    return 1;
}

uint8_t *tk2_runtime_tick_generator_record(void *holder, uint16_t) {
    return static_cast<Tk2TickGeneratorContext *>(holder)->record;
}

// The actuation goes to the generator's target after its own delay, with
// the actor telling its three kinds apart.
void tk2_runtime_tick_generator_invoke(void *context, uint8_t *r, int kind, int) {
    Tk2TickGeneratorContext &k = *static_cast<Tk2TickGeneratorContext *>(context);
    const uint16_t flags = (uint16_t)(r[4] | r[5] << 8), target = (uint16_t)(r[6] | r[7] << 8);
    Tk2Timer t{};
    // The delay is bits 7-13 of the flag word, 0 to 127 ticks. The top byte is copied from the
    // generator's timer, so the actuation stays on that timer's map.
    t.due_map = ((k.runtime->tick_count + ((flags >> 7) & 0x7F)) & 0xFFFFFFu) | (k.timer->due_map & 0xFF000000u);
    t.type = 4;
    t.actor = (uint8_t)(kind == 0 ? 1 : kind == 1 ? 3 : kind == 2 ? 2 : 0);
    t.word_a = (uint16_t)(((target >> 6) & 0x1F) | ((target >> 11) & 0x1F) << 8);
    t.word_b = (uint16_t)((kind & 0xFF) << 8 | ((r[6] >> 4) & 3));
    if (tk2_v1_source_timer_enqueue(&k.runtime->timers, &t, 0) != 0) k.failed = 1;
}

// Waits period times count ticks, so period 5 and count 3 give 15. The count goes into the low
// byte of word_b and bit 8 is kept; the handler unpacks both as its state on the next run.
void tk2_runtime_tick_generator_requeue(void *context, int period, uint8_t count) {
    Tk2TickGeneratorContext &k = *static_cast<Tk2TickGeneratorContext *>(context);
    Tk2Timer t = *k.timer;
    t.due_map = ((k.runtime->tick_count + (uint32_t)period * count) & 0xFFFFFFu) | (k.timer->due_map & 0xFF000000u);
    t.word_b = (uint16_t)(count | (k.timer->word_b & 0x100));
    if (tk2_v1_source_timer_enqueue(&k.runtime->timers, &t, k.index_word) != 0) k.failed = 1;
}

int32_t tk2_runtime_tick_generator_timer(void *context, const Tk2Timer *timer, uint16_t index_word,
                                         Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    Tk2Dungeon *d = world(rt);
    if (!timer || !d || !rt->pools.valid || link_database(timer->word_a) != kActuatorDb) return 0;
    // The generator steps on the dungeon's copy, which the actuator walks
    // read; the record pools' copy follows it.
    uint8_t *record = tk2_v1_dungeon_get_thing_record(d, timer->word_a, nullptr, nullptr, nullptr);
    uint8_t *pooled = tk2_v1_record_pool_address_mut(&rt->pools, timer->word_a);
    if (!record || !pooled) return 0;
    // One run may queue an actuation and then fail to requeue itself, so the entire queue and the
    // flag byte are saved. Restoring both prevents an actuation from outliving a generator step
    // that was refused.
    const Tk2TimerQueue queue = rt->timers;
    const uint8_t byte4 = record[4];
    uint8_t state[2] = {(uint8_t)(timer->word_b & 0xFF), (uint8_t)((timer->word_b >> 8) & 1)};
    Tk2TickGeneratorContext g{rt, timer, index_word, record, 0};
    Tk2TickGeneratorCallbacks cb{};
    cb.record = tk2_runtime_tick_generator_record;
    cb.invoke = tk2_runtime_tick_generator_invoke;
    cb.requeue = tk2_runtime_tick_generator_requeue;
    const int acted = tk2_v1_continue_tick_generator(timer->word_a, state, &cb, &g);
    if (g.failed) {
        rt->timers = queue;
        record[4] = byte4;
        return 0;
    }
    // Copied only after success, so a failed step leaves the pools' copy as it was.
    pooled[4] = record[4];
    return acted || record[4] != byte4 ? 1 : 0;
}

// A null result is also noted in the context's failed mark, as the callback's signature has no
// other way to tell its caller why.
uint8_t *tk2_0e_get_record(void *context, uint16_t link) {
    auto &c = *static_cast<Tk2ItemTimerContext *>(context);
    uint8_t *r = c.runtime && c.runtime->pools.valid ? tk2_v1_record_pool_address_mut(&c.runtime->pools, link) : nullptr;
    if (!r) c.failed = 1;
    return r;
}

namespace {

// The record database's copy of an item written into the dungeon image,
// where the item bonus reads it.
bool mirror_item(Tk2Runtime *rt, uint16_t link) {
    Tk2Dungeon *d = world(rt);
    int size = 0;
    const uint8_t *from = rt->pools.valid ? tk2_v1_record_pool_address(&rt->pools, link) : nullptr;
    uint8_t *to = d ? tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &size) : nullptr;
    // The copy is limited to the smaller of the two record sizes, and a record not found in the
    // image leaves size at 0, which is refused below.
    const int n = std::min(size, tk2_v1_record_pool_record_size(link_database(link)));
    if (!from || !to || n <= 0) return false;
    std::memcpy(to, from, (size_t)n);
    return true;
}

}  // namespace

void tk2_0e_set_itemtype(void *context, uint16_t link, int type) {
    auto &c = *static_cast<Tk2ItemTimerContext *>(context);
    // The type is changed in the pools first and mirrored at once, because the item bonus reads
    // the dungeon image and would otherwise work with the old type.
    if (!c.runtime || tk2_v1_record_pool_set_itemtype(&c.runtime->pools, link, type) != 1 ||
        !mirror_item(c.runtime, link))
        c.failed = 1;
}

// An unknown database gives 0, which the allocator below turns into a null block and a failed
// mark.
uint32_t tk2_0e_get_item_size(int database) {
    const int size = database >= 0 && database <= 15 ? tk2_v1_record_pool_record_size(database) : 0;
    return size > 0 ? (uint32_t)size : 0;
}

// The block is not cleared and belongs to the caller, who gives it back through the matching
// release callback, since it comes from malloc.
uint8_t *tk2_0e_alloc(void *context, uint32_t size) {
    uint8_t *block = size > 0 ? static_cast<uint8_t *>(std::malloc(size)) : nullptr;
    if (!block && context) static_cast<Tk2ItemTimerContext *>(context)->failed = 1;
    return block;
}

void tk2_0e_dealloc(void *, uint8_t *block) { std::free(block); }

void tk2_0e_copy_memory(uint8_t *destination, const uint8_t *source, uint32_t length) {
    if (destination && source && length > 0) std::memmove(destination, source, length);
}

void tk2_0e_process_item_bonus(void *context, int champion, uint16_t link, int slot, int mode) {
    auto &c = *static_cast<Tk2ItemTimerContext *>(context);
    Tk2Runtime *rt = c.runtime;
    if (!party_ready(rt, 1, 4) || champion < 0 || champion >= rt->party.champion_count ||
        !tk2_v1_process_source_item_bonus_for_timer(&rt->party.champions[champion], champion, link, slot, mode,
                                                    world(rt), rt->profile->graphics, nullptr))
        c.failed = 1;
}

int32_t tk2_runtime_process_0e_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!rt || !timer || !rt->pools.valid) return 1;
    const int database = timer->word_a & 0x3FF;
    // The full ten bits go to the routine as its argument, while the context keeps the low four, a
    // valid database number for the size callback.
    Tk2ItemTimerContext c{rt, database & 15, 0};
    Tk2ItemRetypeCallbacks cb{};
    cb.item_size = [](void *k) { return tk2_0e_get_item_size(static_cast<Tk2ItemTimerContext *>(k)->database); };
    cb.record = tk2_0e_get_record;
    cb.allocate = tk2_0e_alloc;
    cb.release = tk2_0e_dealloc;
    cb.set_item_type = tk2_0e_set_itemtype;
    cb.item_bonus = tk2_0e_process_item_bonus;
    cb.copy = tk2_0e_copy_memory;
    // 0xFFFE as the original passes it: a signed -2. Bits 4-5 of the word
    // become the item's cell in its link.
    tk2_v1_process_timer_0e(0, (uint16_t)database, timer->actor, timer->word_b, -2, &cb, &c);
    // Changes written straight into the pools' record bypass the type callback, so the image is
    // brought up to date here too. The low six bits of word_a become the top of the link: 0x15
    // gives 0x5400, database 5, cell 1, index 0.
    mirror_item(rt, (uint16_t)((timer->word_a << 10) & 0xFC00));
    return 1;
}

// The timer carries just an index into the deferred sounds. A bad index or an unused slot counts
// as handled, since there is nothing to play.
int32_t tk2_runtime_process_sound_timer(void *context, const Tk2Timer *timer, uint16_t, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = runtime_of(context);
    if (!rt || !timer || !rt->sound_bound || timer->word_a >= TK2_SOUND_DEFERRED) return 1;
    Tk2SoundDeferred &slot = rt->sound.deferred[timer->word_a];
    if (!slot.used) return 1;
    // The sound is copied out and its slot released before the map test, so a sound nobody hears
    // does not keep the slot occupied.
    const Tk2SoundDeferred waiting = slot;
    slot = Tk2SoundDeferred{};
    // Heard only on a map the listener hears: its own and its two further
    // audible maps.
    const Tk2RuntimeSoundListener &ears = rt->listener;
    if (waiting.map != ears.map && waiting.map != ears.audible_a && waiting.map != ears.audible_b) return 1;
    Tk2SoundListener listener = tk2_runtime_sound_listener(rt, waiting.map);
    tk2_v1_sound_queue_noise_gen1(&rt->sound, waiting.category, waiting.id, waiting.kind, waiting.priority,
                                  waiting.volume, waiting.x, waiting.y, 1, &listener, nullptr);
    return 1;
}

// The index is the timer type in decimal, while several handler names carry it in hex: 0x59 is 89
// and 0x0c is 12. Entries not listed here keep what the table already holds.
void tk2_runtime_install_party_timer_handlers(Tk2TimerDispatchTable *table) {
    if (!table) return;
    table->handlers[21] = tk2_runtime_process_sound_timer;
    table->handlers[12] = tk2_runtime_process_0c_timer;
    table->handlers[14] = tk2_runtime_process_0e_timer;
    table->handlers[13] = tk2_runtime_resurrection_timer;
    table->handlers[70] = tk2_runtime_light_timer;
    table->handlers[71] = tk2_runtime_hero_ench_flag_timer;
    table->handlers[72] = tk2_runtime_ench_power_timer;
    table->handlers[75] = tk2_runtime_poison_timer;
    table->handlers[85] = tk2_runtime_ornate_animator_timer;
    table->handlers[86] = tk2_runtime_tick_generator_timer;
    table->handlers[89] = tk2_runtime_process_timer_59;
    table->handlers[90] = tk2_runtime_ornate_noise_timer;
    table->handlers[91] = tk2_runtime_5b_record_clear;
    table->handlers[92] = tk2_runtime_5c_record_set;
}
