/*
 * Keeps the rune rows of the champions and turns a finished row into its effect on the running
 * game held in g_tk2_runtime. A cast first gets a plan from the spell table, then tries the
 * effect, and charges mana, cooldown and runes only once that effect has taken hold. Clouds and
 * missiles change the record pools, the dungeon bytes and the timer queue together, so all three
 * are copied beforehand and put back if a step fails. Light and enchantment casts save just the
 * champion, party, light or timer state they touch. The functions here take no lock on the shared
 * runtime, while the copy storage is one per thread.
 */
#include "tk2/runtime/tk2_v1_runtime_spells.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/rules/tk2_v1_light.h"
#include "tk2/runtime/timers/tk2_v1_runtime_party_timers.h"
#include "tk2/saves/tk2_v1_session.h"
#include "tk2/rules/tk2_v1_ui_clicks.h"

// Four rows of six base costs, indexed as position * 6 + rune: the third rune of the second row is
// entry 8, which costs 4.
const uint8_t tk2_runtime_rune_mana_power[24] = {1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 7,
                                                 4, 5, 6, 7, 7, 9, 2, 2, 3, 4, 6, 7};
// Multipliers in eighths, picked by the first rune of the row: 8 leaves a base cost as it is and
// 28 makes it three and a half times as high.
const uint8_t tk2_runtime_rune_power_multiplicator[6] = {8, 12, 16, 20, 24, 28};
const int16_t tk2_runtime_map_rune_mana[4] = {2, 3, 1, 1};

// Holds the number of a stage that tk2_runtime_spell_create_missile must treat as failed, 1 to 7
// in the order the stages run; 0 refuses none. The cloud and item launches do not pass it on.
int32_t g_tk2_spell_missile_refused_stage = 0;

namespace {

constexpr int kCloudDb = 15, kMissileDb = 14;
// Ends a chain of records. It must stand in the first word of a new record before that record is
// linked, or a walk along the chain would run on into stale bytes.
constexpr uint16_t kEnd = 0xFFFE;
// The enchantment each party spell (indices 6-10) gives.
constexpr int kAuraBySpell[11] = {0, 0, 0, 0, 0, 0, 5, 4, 0, 6, 3};

Tk2Runtime &rt() { return g_tk2_runtime; }

// Answers null for a party that is not ready or an index outside it, so callers need one test. The
// extra limit of 3 holds even if champion_count is larger.
Tk2Champion *champion(int a) {
    Tk2Runtime &r = rt();
    if (!r.control.party_ready || a < 0 || a >= r.party.champion_count || a > 3) return nullptr;
    return &r.party.champions[a];
}

// The acting ordinal counts from 1, and 0 means that nobody acts; ordinal 2 is champion index 1.
Tk2Champion *acting() {
    const int ordinal = rt().party.acting_ordinal;
    return ordinal >= 1 ? champion(ordinal - 1) : nullptr;
}

void clear_runes(Tk2Champion &c) {
    c.rune_count = 0;
    std::memset(c.runes, 0, sizeof c.runes);
    c.rune_end = 0;
}

// Null unless the profile, its dungeon and the dungeon's bytes are all present, so callers may use
// the image without testing it again.
Tk2Dungeon *world() {
    Tk2Runtime &r = rt();
    if (!r.profile || !r.profile->dungeon || !r.profile->dungeon->image) return nullptr;
    return r.profile->dungeon;
}

// Fills the three outputs before it checks them, so they mean something only when the answer is
// true. The map index is tested ahead of the width and height lookups it indexes.
bool party_square(const Tk2Dungeon *d, int *map, int *x, int *y) {
    const Tk2PartyPosition *p = rt().profile ? rt().profile->position : nullptr;
    if (!p || !d) return false;
    *map = rt().current_map;
    *x = p->x;
    *y = p->y;
    return *map >= 0 && *map < d->map_count && *x >= 0 && *y >= 0 && *x < d->width[*map] && *y < d->height[*map];
}

// What a record added to a square changes: the record pools, the dungeon
// (record bytes, chains and thing list) and the timer queue. The copies'
// storage is kept from one cast to the next, so a cast allocates nothing
// once the largest world has been seen; a copy taken while another is
// open (none is today) gets storage of its own.
struct WorldCopyBuffers {
    // The pools as they were at the take. After a restore this holds the discarded change instead,
    // since the two sets are exchanged.
    Tk2RecordPoolSet pools{};
    std::unique_ptr<uint8_t[]> image;
    size_t capacity = 0;
    Tk2TimerQueue queue{};
    // Set while a WorldCopy uses this storage; a second take on the same thread would otherwise
    // overwrite the state the first one still has to put back.
    bool busy = false;
    ~WorldCopyBuffers() { tk2_v1_record_pool_set_free(&pools); }
};
thread_local std::unique_ptr<WorldCopyBuffers> t_world_copy;

// Undo state for one change to the world. The destructor only releases the storage and does not
// roll back, so each failure path has to call restore itself, and success is simply leaving the
// scope without it.
struct WorldCopy {
    WorldCopyBuffers *b = nullptr;
    std::unique_ptr<WorldCopyBuffers> own;
    Tk2Dungeon dungeon{};
    bool pools_taken = false;
    bool image_taken = false;

    // 0, or the failure stage; `refused` is taken as failed after it ran.
    int take(const Tk2Dungeon &d, int refused = 0) {
        // Uses the thread's kept storage if it is free and private storage otherwise. Allocation
        // failure is reported as stage 1, with nothing copied yet.
        if (!b) {
            if (!t_world_copy) t_world_copy.reset(new (std::nothrow) WorldCopyBuffers);
            if (t_world_copy && !t_world_copy->busy) {
                b = t_world_copy.get();
            } else {
                own.reset(new (std::nothrow) WorldCopyBuffers);
                b = own.get();
            }
            if (!b) return 1;
            b->busy = true;
        }
        if (tk2_v1_record_pool_set_copy(&b->pools, &rt().pools) != 1) return 1;
        // Marked before the later stages can fail, so a restore after a take that stopped at stage
        // 2 puts back the pools but leaves the dungeon and timers alone.
        pools_taken = true;
        if (refused == 1) return 1;
        // Storage grows only when the world is larger than any seen before. A failed allocation
        // sets the capacity to 0, which makes the next take try again.
        if (b->capacity < d.size) {
            b->image.reset(new (std::nothrow) uint8_t[d.size]);
            b->capacity = b->image ? d.size : 0;
        }
        // Only a filled copy may be put back: one of the two alone would
        // write unset bytes over the dungeon.
        if (!b->image || refused == 2) return 2;
        std::memcpy(b->image.get(), d.image, d.size);
        // Copies the header fields as well as the bytes, because adding a first thing to a square
        // may change more than the image.
        dungeon = d;
        b->queue = rt().timers;
        image_taken = true;
        return 0;
    }
    // The records go back by exchange: the copy keeps the failed change's
    // blocks for the next take.
    void restore(Tk2Dungeon &d) {
        if (pools_taken) {
            // After this exchange, a record address fetched from the live pools during the failed
            // change points into the copy's storage and must not be used as a live record.
            std::swap(rt().pools, b->pools);
            pools_taken = false;
        }
        if (image_taken) {
            // The dungeon keeps its own byte buffer: the saved header is put back around the
            // pointer, then the saved bytes are written into it.
            uint8_t *bytes = d.image;
            d = dungeon;
            d.image = bytes;
            std::memcpy(d.image, b->image.get(), d.size);
            rt().timers = b->queue;
        }
    }
    ~WorldCopy() {
        if (b) b->busy = false;
    }
};

// Puts a new record (already written in the pools) at the end of the
// square's chain in both copies; 0 for the chain (stage 5) or the square
// (stage 6) when it cannot, or when the stage `refused` ran.
int append_to_square(Tk2Dungeon *d, int map, int x, int y, uint16_t link, int *stage, int refused = 0) {
    // The same record lives in the pools and in the dungeon bytes. Bits 10 to 13 of a link give
    // its record type, which decides how many bytes to mirror: 0x3805 is type 14.
    const uint8_t *fresh = tk2_v1_record_pool_address(&rt().pools, link);
    uint8_t *mirror = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr);
    const int size = tk2_v1_record_pool_record_size((link >> 10) & 0xF);
    if (!fresh || !mirror || size < 2) return *stage = 5, 0;
    std::memcpy(mirror, fresh, (size_t)size);
    if (refused == 5) return *stage = 5, 0;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // A negative answer means that the square has no entry in the thing list yet, so one must be
    // inserted; an end mark means that the entry exists but its chain is empty. In both cases only
    // the dungeon's list changes, because the new record already ends its own chain.
    if (first < 0) {
        if (tk2_v1_dungeon_insert_first_thing_empty_tile(d, map, x, y, link) != 0 || refused == 6)
            return *stage = 6, 0;
        return 1;
    }
    if (first == kEnd) {
        if (tk2_v1_dungeon_set_first_thing(d, map, x, y, link) != 0 || refused == 6) return *stage = 6, 0;
        return 1;
    }
    uint16_t head = (uint16_t)first;
    // The pool chain is extended before the dungeon chain, so a failure in the walk below leaves
    // the two out of step until the caller restores its copy.
    if (tk2_v1_record_pool_append_to_list(&rt().pools, &head, link) != 1) return *stage = 5, 0;
    // The same link in the dungeon's chain, after its last record.
    int at = first;
    // A chain cannot hold more records than the dungeon has, so this bound stops the walk if
    // damaged links form a loop.
    for (int64_t n = tk2_v1_dungeon_total_records(d) + 1; n > 0; --n) {
        const int next = tk2_v1_dungeon_get_next_thing(d, (uint16_t)at);
        if (next == kEnd) {
            uint8_t *last = tk2_v1_dungeon_get_thing_record(d, (uint16_t)at, nullptr, nullptr, nullptr);
            if (!last) break;
            tk2_v1_dungeon_write_record_u16(d, last, link);
            return 1;
        }
        if (next < 0) break;
        at = next;
    }
    return *stage = 5, 0;
}

// Packs the low 24 bits of the due tick with the map in the top byte: map 3 and tick 0x1234 give
// 0x03001234. The queue's status 0 means success, and status may be null.
bool enqueue(uint8_t type, int map, uint32_t due, uint8_t actor, uint16_t a, uint16_t b, int *status) {
    Tk2Timer t{};
    t.due_map = (due & 0xFFFFFFu) | (uint32_t)(map & 0xFF) << 24;
    t.type = type;
    t.actor = actor;
    t.word_a = a;
    t.word_b = b;
    const int s = tk2_v1_source_timer_enqueue(&rt().timers, &t, 0);
    if (status) *status = s;
    return s == 0;
}

// The light routine's callback returns nothing, so a timer that could not be queued is remembered
// here for the cast to check afterwards.
struct LightQueue {
    bool failed = false;
};
void queue_light(void *caller, int strength, uint32_t due) {
    auto *q = static_cast<LightQueue *>(caller);
    // The map has only one byte in the timer, so a larger number counts as a failure and is not
    // cut down.
    if (rt().current_map > 255 || !enqueue(70, rt().current_map, due, 0, (uint16_t)strength, 0, nullptr))
        q->failed = true;
}

// The fading steps as the light routine reads them.
const int16_t *light_table() {
    // Static, so the pointer handed to the light routine stays valid after the return; the values
    // are refilled on each call.
    static int16_t table[16];
    for (int i = 0; i < 16; ++i) table[i] = (int16_t)tk2_runtime_light_steps[i];
    return table;
}

}  // namespace

int tk2_runtime_copy_source_hero_to_snapshot(Tk2SessionRecord *session, int i, const Tk2Champion *champion) {
    if (!session || !champion || i < 0 || i > 3) return 0;
    session->champions[i] = *champion;
    // The session holds the champion both as a struct and as a byte block, and the two must be
    // written together to agree.
    tk2_v1_session_champion_block(session->champion_blocks[i], reinterpret_cast<const uint8_t *>(champion));
    session->champion_refresh = 1;
    return 1;
}

int tk2_runtime_spell_query_cls2(void *dungeon, uint16_t link, uint8_t *out) {
    Tk2ItemClassResult r{};
    // Sets 255 before the query, so the caller has a defined value if the query writes nothing.
    // The untyped dungeon pointer lets this serve as the callback of the flask search.
    if (out) *out = 255;
    return tk2_v1_wmproject_query_cls2_from_record(link, static_cast<const Tk2Dungeon *>(dungeon), out, &r);
}

// Replaces the whole row without charging mana and without checking the rune values. Clearing
// first leaves zeros behind a shorter row.
int tk2_v1_runtime_set_spell_runes(int a, const uint8_t *runes, int count) {
    Tk2Champion *c = champion(a);
    if (!c || !runes || count < 1 || count > 4 || !c->health) return 0;
    clear_runes(*c);
    std::memcpy(c->runes, runes, (size_t)count);
    c->rune_count = (uint8_t)count;
    return 1;
}

// The rune is chosen by column only; its row is the number of runes already placed. Nothing
// changes unless the mana covers the cost.
int tk2_v1_runtime_add_spell_rune(int a, int r) {
    Tk2Champion *c = champion(a);
    if (!c || r < 0 || r > 5 || !c->health || c->rune_count >= 4) return 0;
    const int n = c->rune_count;
    const int base = tk2_runtime_rune_mana_power[n * 6 + r];
    int cost = base;
    if (n > 0) {
        const int first = c->runes[0];
        if (first < 96 || first > 101) return 0;
        // The low three bits of codes 96 to 101 are 0 to 5. With first rune 98 and column 2 in the
        // second row, the base is 4 and the multiplier 16, so the cost is 64 >> 3 = 8.
        cost = (tk2_runtime_rune_power_multiplicator[first & 7] * base) >> 3;
    }
    if (c->mana < cost) return 0;
    c->mana = (uint16_t)(c->mana - cost);
    c->flags |= 0x0800;
    // Codes run on from row to row: column 2 of the second row is 96 + 6 + 2 = 104.
    c->runes[n] = (uint8_t)(96 + n * 6 + r);
    c->rune_count = (uint8_t)(n + 1);
    // Keeps a zero behind the last rune; after the fourth rune, rune_end is the place for it.
    if (n + 1 < 4) c->runes[n + 1] = 0;
    else c->rune_end = 0;
    return 1;
}

// Drops the last rune only, and the mana paid for it is not given back.
int tk2_v1_runtime_remove_spell_rune(int a) {
    Tk2Champion *c = champion(a);
    if (!c || c->rune_count < 1 || c->rune_count > 4) return 0;
    c->runes[c->rune_count - 1] = 0;
    c->rune_count = (uint8_t)(c->rune_count - 1);
    return 1;
}

int tk2_v1_runtime_clear_spell_runes(int a) {
    Tk2Champion *c = champion(a);
    if (!c) return 0;
    clear_runes(*c);
    return 1;
}

int tk2_v1_runtime_get_spell_runes(int a, uint8_t *out, int capacity, int *out_count) {
    Tk2Champion *c = champion(a);
    // A negative capacity is refused here too, because even a count of 0 is larger, so the size
    // conversion below cannot wrap.
    if (!c || !out || c->rune_count > 4 || c->rune_count > capacity) return 0;
    std::memset(out, 0, (size_t)capacity);
    std::memcpy(out, c->runes, c->rune_count);
    if (out_count) *out_count = c->rune_count;
    return 1;
}

int tk2_v1_runtime_click_magical_map_rune(int r) {
    if (!acting() || r < 0 || r > 3) return 0;
    // The shared click routine knows no champion type; it works through these pointers and
    // callbacks, which look up the acting champion anew at each call.
    Tk2RuneClickTable t{};
    t.costs = tk2_runtime_map_rune_mana;
    t.mask = &rt().spells.map_runes;
    t.get_mana = [](void *) { return acting() ? (int)acting()->mana : 0; };
    t.set_mana = [](void *, int mana) {
        if (acting()) acting()->mana = (uint16_t)mana;
    };
    t.set_flag = [](void *, int flag) {
        if (acting()) acting()->flags |= (uint16_t)flag;
    };
    t.spent = &rt().spells.map_rune_mana;
    // The answer reports whether the mask changed, so a click that leaves it as it was gives 0.
    const uint16_t before = rt().spells.map_runes;
    tk2_v1_click_magical_map_rune(r, &t, nullptr);
    return rt().spells.map_runes != before ? 1 : 0;
}

int tk2_v1_runtime_cancel_hand_rune_v5(void) {
    if (!acting()) return 0;
    // Overwrites the mask whatever it held: ordinal 1 gives 0xFBFF and ordinal 2 gives 0xFBFE.
    rt().spells.map_runes = (uint16_t)(-(int)rt().party.acting_ordinal & 0xFBFF);
    return 1;
}

int tk2_v1_runtime_cancel_hand_rune_legacy(void) {
    if (!acting()) return 0;
    rt().spells.map_runes = 0;
    return 1;
}

int tk2_runtime_spell_find_empty_flask(const Tk2Runtime *r, const Tk2Champion *c) {
    const Tk2Dungeon *d = r && r->profile ? r->profile->dungeon : nullptr;
    if (!c || !d || !r->pools.valid) return -1;
    int32_t hand = -1;
    // Looks at the two hand items only. The const is cast away just to fit the untyped callback
    // argument, which the callback turns back into a const dungeon.
    if (!tk2_v1_wmproject_find_hand_with_empty_flask(c->items[0], c->items[1], tk2_runtime_spell_query_cls2, const_cast<Tk2Dungeon *>(d),
                                                     &hand))
        return -1;
    return hand;
}

void tk2_runtime_apply_spell_cooldown(Tk2Champion *c, int ticks) {
    // A tick count outside 1 to 32767 leaves the cooldown untouched, and so does haste_enable at
    // 0.
    if (!c || ticks < 1 || ticks > 32767 || !rt().control.haste_enable) return;
    tk2_v1_adjust_hand_cooldown(c->cooldown, ticks, 2, rt().control.haste_counter);
}

int tk2_runtime_spell_create_cloud(int cloud_class, int power, int32_t *out_link) {
    if (out_link) *out_link = -1;
    Tk2Dungeon *d = world();
    int map, x, y;
    // A full timer queue is refused before the world is copied, since a cloud without its timer
    // would be rolled back anyway.
    if (cloud_class != 14 || !d || !rt().pools.valid || rt().timers.count >= TK2_TIMER_QUEUE_SLOTS ||
        !party_square(d, &map, &x, &y))
        return 0;
    WorldCopy copy;
    if (copy.take(*d) != 0) {
        copy.restore(*d);
        return 0;
    }
    int stage = 0;
    const int32_t link = tk2_v1_record_pool_alloc_new_record(&rt().pools, kCloudDb);
    uint8_t *r = link >= 0 ? tk2_v1_record_pool_address_mut(&rt().pools, link) : nullptr;
    bool ok = r && tk2_v1_record_pool_record_size(kCloudDb) >= 4;
    if (ok) {
        tk2_v1_record_pool_write_word(&rt().pools, r, kEnd);
        // The strength byte is held between 1 and 255, so even a power of 0 lays a cloud of
        // strength 1.
        r[2] = 135;
        r[3] = (uint8_t)std::clamp(power, 1, 255);
        // The timer falls due on the next tick and carries the square as y in the high byte and x
        // in the low one, so x 5 and y 3 give 0x0305.
        ok = append_to_square(d, map, x, y, (uint16_t)link, &stage) &&
             enqueue(25, map, rt().tick_count + 1, 0, (uint16_t)(y << 8 | x), (uint16_t)link, nullptr);
    }
    if (!ok) {
        copy.restore(*d);
        return 0;
    }
    // Keyed as every cloud's noise is (class 13, the cloud type, kind -127,
    // the common sound 254). The cloud does not wait for it: a party that
    // cannot hear it (sound off, a full queue) still gets its cloud.
    tk2_runtime_queue_door_collision_noise(&rt(), map, x, y, 13, 135, 0x81, 254, 108, 1);
    if (out_link) *out_link = link;
    return 1;
}

int tk2_runtime_spell_create_missile(const Tk2SpellCastPlan *plan, const Tk2Champion *c, Tk2SpellMissileResult *out) {
    Tk2SpellMissileResult local{};
    Tk2SpellMissileResult &o = out ? *out : local;
    // The result is reset first, so a refusal by the checks below shows link -1 and failure stage
    // 0.
    o = Tk2SpellMissileResult{};
    o.link = -1;
    Tk2Dungeon *d = world();
    int map, x, y;
    if (!plan || !c || !d || !rt().pools.valid || rt().timers.count >= TK2_TIMER_QUEUE_SLOTS ||
        plan->object_effect < 0 || plan->object_effect >= 64 || !party_square(d, &map, &x, &y))
        return 0;
    // Uses the mana that will remain after payment, so the caller must pay only after the launch.
    // With 100 left, 100 >> 5 is 3 and s is 7; from 192 upwards s stays at 4.
    const int s = 10 - std::min(std::max(c->mana - plan->mana_cost, 0) >> 5, 6);
    const int a = plan->power;
    // With s at 7 the limit is 28. Power 20 lies below it, giving delay 24 >> 2 = 6 and missile
    // power 24; power 40 keeps delay 7 and power 40.
    const bool close = a < 4 * s;
    const int delay = close ? (a < -4 ? a + 7 : (a + 4) >> 2) : s;
    const int power = std::clamp(close ? a + 4 : a, 0, 255);
    const int refused = g_tk2_spell_missile_refused_stage;
    WorldCopy copy;
    if ((o.failure_stage = copy.take(*d, refused)) != 0) {
        copy.restore(*d);
        return 0;
    }
    // The link is reset after the restore because the record it would name no longer exists in the
    // live pools.
    auto fail = [&](int stage) {
        o.failure_stage = stage;
        copy.restore(*d);
        o.link = -1;
        return 0;
    };
    const int32_t link = tk2_v1_record_pool_alloc_new_record(&rt().pools, kMissileDb);
    if (link < 0 || refused == 3) return fail(3);
    uint8_t *r = tk2_v1_record_pool_address_mut(&rt().pools, link);
    if (!r || tk2_v1_record_pool_record_size(kMissileDb) <= 7 || refused == 4) return fail(4);
    // Effect numbers 0 to 63 become 0xFF80 to 0xFFBF, so a missile's object word cannot be
    // mistaken for the end mark.
    const uint16_t object = (uint16_t)(0xFF80 | plan->object_effect);
    tk2_v1_record_pool_write_word(&rt().pools, r, kEnd);
    tk2_v1_record_pool_write_word(&rt().pools, r + 2, object);
    r[4] = (uint8_t)power;
    r[5] = 90;
    r[6] = r[7] = 0;
    int stage = 0;
    if (!append_to_square(d, map, x, y, (uint16_t)link, &stage, refused)) return fail(stage);
    const int facing = rt().profile->position->facing & 3;
    // Five bits of x, five of y, two of facing and four of delay: x 5, y 3, facing 2 and delay 6
    // give 0x6865. The delay is at most 10, so it fits.
    const uint16_t word = (uint16_t)((x & 0x1F) | (y & 0x1F) << 5 | facing << 10 | (delay & 0xF) << 12);
    if (!enqueue(30, map, rt().tick_count + 1, 0, (uint16_t)link, word, &o.timer_result) || refused == 7)
        return fail(7);
    o.link = link;
    o.object = object;
    o.power = (uint8_t)power;
    o.speed = 90;
    return 1;
}

// Wraps an existing item of types 5 to 10 in a new missile record. It does not take the item out
// of the hand or chain that holds it.
int tk2_runtime_launch_item_missile(uint16_t item, int facing, int cell, int energy, int second_energy,
                                    int step_cost, int32_t *out_link) {
    if (out_link) *out_link = -1;
    Tk2Dungeon *d = world();
    int map, x, y;
    const int db = (item >> 10) & 0xF;
    if (!d || !rt().pools.valid || rt().timers.count >= TK2_TIMER_QUEUE_SLOTS || item >= kEnd || db < 5 || db > 10 ||
        !tk2_v1_record_pool_address(&rt().pools, item) || !party_square(d, &map, &x, &y))
        return 0;
    WorldCopy copy;
    if (copy.take(*d) != 0) {
        copy.restore(*d);
        return 0;
    }
    const int32_t fresh = tk2_v1_record_pool_alloc_new_record(&rt().pools, kMissileDb);
    uint8_t *r = fresh >= 0 ? tk2_v1_record_pool_address_mut(&rt().pools, fresh) : nullptr;
    if (!r || tk2_v1_record_pool_record_size(kMissileDb) <= 7) {
        copy.restore(*d);
        return 0;
    }
    // The missile flies on the sub-cell it leaves from.
    const uint16_t link = (uint16_t)((fresh & 0x3FFF) | (cell & 3) << 14);
    tk2_v1_record_pool_write_word(&rt().pools, r, kEnd);
    // The carried item loses its own sub-cell bits, leaving type and index.
    tk2_v1_record_pool_write_word(&rt().pools, r + 2, (uint16_t)(item & 0x3FFF));
    r[4] = (uint8_t)std::clamp(energy, 0, 255);
    r[5] = (uint8_t)std::clamp(second_energy, 0, 255);
    r[6] = r[7] = 0;
    int stage = 0;
    const uint16_t word =
        (uint16_t)((x & 0x1F) | (y & 0x1F) << 5 | (facing & 3) << 10 | (std::clamp(step_cost, 0, 15) << 12));
    if (!append_to_square(d, map, x, y, link, &stage) ||
        !enqueue(30, map, rt().tick_count + 1, 0, link, word, nullptr)) {
        copy.restore(*d);
        return 0;
    }
    if (out_link) *out_link = link;
    return 1;
}

// Takes champions out of pending type 72 timers and returns how many timers it touched, including
// those that stay for other champions: actor 0x0F with mask 0x01 becomes 0x0E and remains.
int tk2_runtime_remove_enchant_timer_mask(uint8_t mask) {
    Tk2TimerQueue &q = rt().timers;
    int changed = 0;
    for (int i = 0; i < (int)q.count && i < TK2_TIMER_QUEUE_SLOTS;) {
        Tk2Timer &t = q.timers[i];
        if (t.type != 72 || !(t.actor & mask)) {
            ++i;
            continue;
        }
        ++changed;
        t.actor = (uint8_t)(t.actor & ~mask);
        if (t.actor) {
            ++i;
            continue;
        }
        // Closes the gap in all three parallel arrays and keeps their order. The index does not
        // advance, since the next timer has moved into this slot.
        for (int j = i; j + 1 < (int)q.count; ++j) {
            q.timers[j] = q.timers[j + 1];
            q.source_index[j] = q.source_index[j + 1];
            q.ticket[j] = q.ticket[j + 1];
        }
        --q.count;
    }
    return changed;
}

// Returns 0 only when the cast could not be judged at all. A failed spell or an effect that could
// not be applied also returns 1, so callers must read applied in the receipt.
int tk2_v1_runtime_cast_spell_player(int a, int hand, Tk2SpellCastReceipt *out) {
    Tk2SpellCastReceipt rec{};
    rec.hand = hand;
    auto finish = [&](int answer) {
        if (out) *out = rec;
        return answer;
    };
    Tk2Runtime &r = rt();
    Tk2Champion *c = champion(a);
    if (!r.profile || !r.profile->committed || !r.control.haste_enable || r.party.champion_count < 1 ||
        r.party.champion_count > 4 || !c || hand < 0 || hand > 1 || r.current_map < 0 || r.current_map > 255 ||
        !c->health || c->rune_count < 1 || c->rune_count > 4)
        return finish(0);
    rec.valid = 1;
    auto table = std::unique_ptr<Tk2SpellCastTable>(new (std::nothrow) Tk2SpellCastTable);
    if (!table || !tk2_v1_spell_cast_player_build_table(nullptr, table.get())) return finish(0);
    const int flask = tk2_runtime_spell_find_empty_flask(&r, c);
    Tk2SpellCastPlan &plan = rec.result;
    tk2_v1_spell_cast_player(table.get(), c->runes, c->stats[3][0], c->mana, flask >= 0, &plan);
    rec.mana_before = rec.mana_after = c->mana;
    rec.light_before = rec.light_after = r.control.light_total;
    rec.haste_before = rec.haste_after = r.control.haste_counter;
    if (!plan.success) {
        const int32_t *f = plan.failure.words;
        // A failure uses up the runes only when this word is set; otherwise the row stays for
        // another try. No mana is charged in either case.
        if (f[14]) {
            clear_runes(*c);
            tk2_runtime_copy_source_hero_to_snapshot(&r.session, a, c);
        }
        r.spells.last_failure_class = plan.failure_code;
        return finish(1);
    }
    // Called only after an effect has succeeded, so a refused effect keeps both mana and runes.
    // The snapshot comes last so that it holds the reduced mana, the new cooldown and the empty
    // row.
    auto pay = [&] {
        c->mana = (uint16_t)(c->mana - plan.mana_cost);
        tk2_runtime_apply_spell_cooldown(c, plan.recovery);
        clear_runes(*c);
        tk2_runtime_copy_source_hero_to_snapshot(&r.session, a, c);
        rec.cast = rec.applied = 1;
        rec.mana_after = c->mana;
    };
    const int spell = plan.spell;
    const int power = plan.power;
    if (plan.effect_class == 4) {
        // The table gives effect class 4 to spell 12 only, while the cast
        // made clouds for spell 14 alone, so the cloud spell charged
        // nothing and did nothing: whichever spell carries the class lays it.
        int32_t link = -1;
        if (tk2_runtime_spell_create_cloud(14, power, &link)) {
            pay();
            rec.timer_queued = 1;
        }
    } else if (plan.effect_class == 6) {
        Tk2SpellMissileResult m{};
        if (tk2_runtime_spell_create_missile(&plan, c, &m)) {
            pay();
            rec.timer_queued = 1;
            rec.timer_result = m.timer_result;
            rec.missile_link = m.link;
            rec.missile_type = m.object;
            rec.missile_power = m.power;
            rec.missile_speed = m.speed;
        }
    } else if (spell == 3) {
        // A count of 255 is refused because one more would wrap the byte to 0.
        if (r.profile->edition == 3 && plan.effect_class == 3 && plan.amount >= 1 && r.control.type71_count != 0xFF) {
            int status = 0;
            if (enqueue(71, r.current_map, r.tick_count + (uint32_t)plan.amount, 0, 0, 0, &status)) {
                const int f = r.control.inventory_ordinal_towns;
                // The flag is set only as the count leaves 0. The ordinal counts from 1, and 0 or
                // a number beyond the party marks no one.
                if (r.control.type71_count == 0 && f >= 1 && f <= r.party.champion_count)
                    r.party.champions[f - 1].flags |= 0x4000;
                r.control.type71_count = (uint8_t)(r.control.type71_count + 1);
                r.control.type71_mirror_a = r.control.type71_mirror_b = r.control.type71_count;
                pay();
                rec.timer_queued = 1;
            }
            rec.timer_result = status;
        }
    } else if (plan.effect_class == 1 && (spell == 0 || spell == 1 || spell == 5)) {
        // Indexed by spell number; the zeros stand for spells that the condition above keeps out.
        static const int kind[6] = {39, 6, 0, 0, 0, 38};
        const Tk2Champion saved = *c;
        const Tk2TimerQueue queue = r.timers;
        const uint16_t light = r.control.light_total;
        // The light routine works on this copy, and the total is written back only if no timer
        // failed. It may already have queued some timers, which is why the queue is saved too.
        int16_t magical = (int16_t)r.control.light_total;
        LightQueue lq;
        Tk2LightSpellContext ctx{&magical, light_table(), 16, r.tick_count, queue_light, nullptr};
        const int done = tk2_v1_proceed_light(kind[spell], power, &ctx, &lq);
        if (!done || lq.failed) {
            *c = saved;
            r.timers = queue;
            r.control.light_total = light;
        } else {
            r.control.light_total = (uint16_t)magical;
            pay();
            rec.light_after = r.control.light_total;
        }
    } else if (spell == 11) {
        // Raised before paying, so the cooldown for this very cast is worked out with the new
        // counter. It stops at 255: 200 with power 10 would give 280.
        r.control.haste_counter = (uint8_t)std::min(r.control.haste_counter + 8 * power, 255);
        pay();
        rec.haste_after = r.control.haste_counter;
    } else if (plan.effect_class == 2 || plan.effect_class == 3) {
        // Enchantment 0 is a real value, the one for spell 8, so -1 has to mean none. Spell 4
        // reaches only the caster, the others the whole party.
        int aura = -1;
        uint8_t mask = 0;
        if (spell >= 6 && spell <= 10) aura = kAuraBySpell[spell], mask = 0x0F;
        else if (spell == 2) aura = 2, mask = 0x0F;
        else if (spell == 4) aura = 1, mask = (uint8_t)(1u << a);
        // Dead champions and empty places drop out; if no one is left, the cast has no effect and
        // costs nothing.
        for (int i = 0; i < 4; ++i)
            if (i >= r.party.champion_count || !r.party.champions[i].health) mask &= (uint8_t)~(1u << i);
        if (aura >= 0 && mask && plan.step >= 1) {
            // The whole party is saved because several champions may change before the timer is
            // known to fit in the queue.
            const Tk2PartyState party = r.party;
            const Tk2TimerQueue queue = r.timers;
            bool differs = false;
            for (int i = 0; i < 4; ++i)
                if ((mask >> i) & 1) differs = differs || r.party.champions[i].potion_kind != aura;
            // One differing target is enough to take all the targets out of their older timers.
            // This runs before the new timer is queued, or that one would be stripped as well.
            if (differs) tk2_runtime_remove_enchant_timer_mask(mask);
            for (int i = 0; i < 4; ++i) {
                if (!((mask >> i) & 1)) continue;
                Tk2Champion &m = r.party.champions[i];
                m.potion_kind = (uint8_t)aura;  // the champion's enchantment
                // Repeated casts add up, and the sum stops at 0x7FFF: 100 with a step of 20 gives
                // 120.
                m.potion_power = (uint16_t)std::min(m.potion_power + plan.step, 0x7FFF);
            }
            int status = 0;
            // One timer serves all the targets, with their mask as actor and the step as its first
            // word. It lasts at least one tick.
            if (!enqueue(72, r.current_map, r.tick_count + (uint32_t)std::max(plan.amount, 1), mask,
                         (uint16_t)plan.step, 0, &status)) {
                r.party = party;
                r.timers = queue;
            } else {
                pay();
                rec.timer_queued = 1;
            }
            rec.timer_result = status;
        }
    }
    return finish(1);
}

// The text is a string literal, so the pointer stays valid for the whole run and must not be
// freed.
const char *tk2_runtime_spells_source_evidence(void) {
    return "Spell panel of title C's runtime: runes paid from mana by row and power\n"
           "rune, the magical-map runes, and the cast through the spell table with\n"
           "its light, haste, cloud, missile, enchantment and counted-timer effects\n"
           "on copies that are put back when a step fails.\n";
}
