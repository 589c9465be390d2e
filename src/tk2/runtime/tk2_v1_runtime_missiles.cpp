/*
 * Turns the missiles in flight held by the global runtime into entries a viewport can draw. Pool
 * records are joined with the queued timers that move them, and a missile gets a timer receipt
 * only when exactly one timer matches. The context functions lend out the dungeon, the pools and
 * the graphics loader. With such a context the slot filler builds a plan, sorts it by depth and
 * writes the projectile slots, while the snapshot function lists missiles and their timers without
 * touching a viewport.
 */
#include "tk2/runtime/tk2_v1_runtime_missiles.h"

#include <cstring>
#include <memory>

#include "shared/core/gk_fnv.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr uint32_t kFnvBasis = 0x811C9DC5u;
constexpr int kMissileDatabase = 14;

bool records_ready(const Tk2Runtime &r) { return r.pools.valid && r.pools.records_ready; }

// The game's records as the viewport's reader takes them.
void view_pools(const Tk2RecordPoolSet &set, Tk2RecordPools *out) {
    *out = Tk2RecordPools{};
    out->valid = 1;
    // The conditional covers the whole "or", so either mark in the source set makes the view
    // big-endian.
    out->big_endian = set.big_endian || set.byte_order ? 1 : 0;
    for (int db = 0; db < TK2_DUNGEON_DATABASES; ++db) {
        const Tk2RecordPool &p = set.pools[db];
        auto &q = out->pool[db];
        q.main = p.records;
        q.count = (int32_t)p.count;
        q.extension = p.extension;
        q.extension_count = (int32_t)p.extension_count;
        q.record_size = (int32_t)p.record_size;
        // A single pool with extension records switches the mode on for the whole set.
        if (p.extension_count) out->extension_mode = 1;
    }
}

uint32_t fold(uint32_t h, uint8_t b) { return gk_fnv1a32_byte(h, b); }

// Fits the timer lookup to the context's callback: the receipt is dropped and only its 1 or 0
// passed on. The first argument is ignored because the lookup reads the global runtime.
int move_timer_found(void *, uint16_t missile) {
    Tk2LiveMissileTimerReceipt r;
    return tk2_v1_runtime_live_missile_timer_receipt(missile, &r);
}

}  // namespace

// Outputs that were passed are cleared before the checks, so a failed call never leaves old
// pointers behind. All three are required for success, and they are filled only once the loader is
// known to exist.
int tk2_v1_runtime_live_missile_selector_context(const Tk2Dungeon **dungeon, Tk2RecordPools *pools,
                                                 const Tk2GdatLoader **loader) {
    if (dungeon) *dungeon = nullptr;
    if (pools) *pools = Tk2RecordPools{};
    if (loader) *loader = nullptr;
    const Tk2Runtime &r = g_tk2_runtime;
    if (!dungeon || !pools || !loader || !records_ready(r) || !r.profile || !r.profile->dungeon) return 0;
    const Tk2GdatLoader *l = tk2_v1_boot_asset_loader(r.profile);
    if (!l) return 0;
    *dungeon = r.profile->dungeon;
    view_pools(r.pools, pools);
    *loader = l;
    return 1;
}

// The selector comes before the placement here, but the call at the end takes them the other way
// round.
int tk2_v1_runtime_live_missile_selector_receipt(uint16_t missile, Tk2FlyingItemSelection *selector,
                                                 Tk2FlyingItemReceipt *placement) {
    if (selector) *selector = Tk2FlyingItemSelection{};
    if (placement) *placement = Tk2FlyingItemReceipt{};
    const Tk2Dungeon *d = nullptr;
    Tk2RecordPools pools{};
    const Tk2GdatLoader *l = nullptr;
    if (!selector || !placement || tk2_v1_runtime_live_missile_selector_context(&d, &pools, &l) != 1) return 0;
    return tk2_v1_g1_live_flying_item_selector_receipt(d, &pools, l, missile, placement, selector);
}

// Finds the one timer that moves a missile and unpacks it. Failure returns 0 with a zeroed
// receipt: a link outside database 14, an unresolved record, no matching timer, or more than one.
int tk2_v1_runtime_live_missile_timer_receipt(uint16_t link, Tk2LiveMissileTimerReceipt *out) {
    if (out) *out = Tk2LiveMissileTimerReceipt{};
    const Tk2Runtime &r = g_tk2_runtime;
    // The record must hold at least 8 bytes because the word at offset 6 is read below. The timer
    // count is checked against the queue's size before it bounds the loop.
    if (!out || !records_ready(r) || ((link >> 10) & 15) != kMissileDatabase ||
        r.timers.count > (uint64_t)TK2_TIMER_QUEUE_SLOTS ||
        tk2_v1_record_pool_record_size(kMissileDatabase) < 8)
        return 0;
    const uint8_t *record = tk2_v1_record_pool_address(&r.pools, link);
    if (!record) return 0;
    const uint16_t index_word = tk2_v1_record_pool_read_word(&r.pools, record + 6);
    int found = -1;
    for (uint64_t i = 0; i < r.timers.count; ++i) {
        const Tk2Timer &t = r.timers.timers[i];
        // The slot's source index must equal the record's own word and the timer must name this
        // link. Checking both directions rejects a timer that merely carries the same link.
        if (r.timers.source_index[i] != index_word || t.word_a != link || (t.type != 29 && t.type != 30)) continue;
        // A missile carried by two move timers is not drawn from either.
        if (found >= 0) return 0;
        found = (int)i;
    }
    if (found < 0) return 0;
    const Tk2Timer &t = r.timers.timers[found];
    // The hash runs over eleven bytes of the timer in a fixed order, low byte first within each
    // word. It ends with the low byte of word C; the rest of that word is kept apart and folded
    // with the result into the receipt's check.
    uint32_t h = kFnvBasis;
    for (int k = 0; k < 4; ++k) h = fold(h, (uint8_t)(t.due_map >> (8 * k)));
    h = fold(h, t.type);
    h = fold(h, t.actor);
    h = fold(fold(h, (uint8_t)t.word_a), (uint8_t)(t.word_a >> 8));
    h = fold(fold(h, (uint8_t)t.word_b), (uint8_t)(t.word_b >> 8));
    h = fold(h, (uint8_t)t.word_c);
    const uint32_t f = t.word_c >> 8;
    if (h == f) return 0;
    Tk2LiveMissileTimerReceipt &o = *out;
    o.valid = 1;
    o.index_word = index_word;
    o.type = t.type;
    o.byte5 = t.actor;
    o.link = link;
    o.position = t.word_b;
    o.map = (uint8_t)(t.due_map >> 24);
    // Word B packs x in bits 0-4, y in bits 5-9 and the cell in bits 10-11. For 0x0C65 that gives
    // x 5, y 3 and cell 3.
    o.x = (uint8_t)(t.word_b & 31);
    o.y = (uint8_t)((t.word_b >> 5) & 31);
    o.cell = (uint8_t)((t.word_b >> 10) & 3);
    o.check = gk_fnv1a32_word(f, h);
    return 1;
}

// Lists the missiles on the given squares with their timers. The count stays 0 until everything
// has succeeded, and a null output is accepted only with a capacity of 0. The capacity limit also
// keeps the local array from being overrun.
int tk2_v1_runtime_snapshot_visible_missile_chains(int map, const Tk2MapPosition *squares, int square_count,
                                                   int facing, Tk2LiveMissileSnapshotEntry *out, int capacity,
                                                   int *count) {
    if (count) *count = 0;
    const Tk2Runtime &r = g_tk2_runtime;
    if (!count || capacity > TK2_MISSILE_SNAPSHOT_CAPACITY || capacity < 0 || (!out && capacity) ||
        !records_ready(r) || map < 0 || map >= 256 || !r.profile || !r.profile->dungeon)
        return 0;
    Tk2RecordPools pools;
    view_pools(r.pools, &pools);
    Tk2VisibleMissile found[TK2_MISSILE_SNAPSHOT_CAPACITY];
    int n = 0;
    if (!tk2_v1_g1_snapshot_visible_missile_chains(r.profile->dungeon, &pools, map, squares, square_count, facing,
                                                   found, capacity, &n))
        return 0;
    for (int i = 0; i < n; ++i) {
        out[i] = Tk2LiveMissileSnapshotEntry{};
        out[i].missile = found[i];
        // A missile without a usable timer stays in the list, with timer_found at 0 and a zeroed
        // receipt.
        out[i].timer_found = tk2_v1_runtime_live_missile_timer_receipt(found[i].link, &out[i].timer);
    }
    *count = n;
    return 1;
}

// The context keeps a pointer to the caller's pools, so they must live as long as the context is
// used.
int tk2_runtime_live_missile_context(Tk2LiveMissileContext *context, Tk2RecordPools *pools) {
    if (!context || !pools) return 0;
    *context = Tk2LiveMissileContext{};
    const Tk2Dungeon *d = nullptr;
    const Tk2GdatLoader *l = nullptr;
    if (tk2_v1_runtime_live_missile_selector_context(&d, pools, &l) != 1) return 0;
    context->dungeon = d;
    context->pools = pools;
    context->loader = l;
    context->move_timer_found = move_timer_found;
    return 1;
}

// Returns the number of slots written. The count is reset before the plan is built, so a failed
// plan leaves no projectiles, but a null argument or an outdoor view returns earlier and leaves
// the old count.
int tk2_runtime_fill_projectile_slots(Tk2Viewport *v, const Tk2LiveMissileContext *context) {
    if (!v || !context || v->outdoor) return 0;
    Tk2ViewObjects &o = v->objects;
    o.projectile_count = 0;
    // The plan is a few kilobytes: kept from frame to frame.
    thread_local std::unique_ptr<Tk2LiveMissilePlan> kept;
    if (!kept) kept.reset(new Tk2LiveMissilePlan{});
    Tk2LiveMissilePlan &plan = *kept;
    if (tk2_v1_viewport_build_indoor_live_missile_plan(v, context, &plan) != 1 || !plan.valid) return 0;
    // Far to near: the deepest squares first, the plan's order kept within one depth.
    int order[TK2_LIVE_MISSILES];
    Tk2SpriteProjection at[TK2_LIVE_MISSILES];
    int n = 0;
    for (int i = 0; i < plan.count && i < TK2_LIVE_MISSILES; ++i) {
        const Tk2VisibleMissile &m = plan.e[i].missile;
        // Projections are stored under the plan's index, not the sorted position, so a skipped
        // missile leaves a gap in this array that the order list never names.
        if (tk2_v1_viewport_project_map_to_sprite(m.x, m.y, v->facing & 3, v->party_x, v->party_y, &at[i]) != 1 ||
            !at[i].ok)
            continue;
        int k = n++;
        // Insertion sort with a strict comparison: depths 1, 3, 3, 2 give the order 1, 2, 3, 0,
        // and the two of depth 3 keep their places.
        while (k > 0 && at[order[k - 1]].depth < at[i].depth) {
            order[k] = order[k - 1];
            --k;
        }
        order[k] = i;
    }
    for (int j = 0; j < n && o.projectile_count < TK2_PROJECTILE_SLOTS; ++j) {
        const Tk2LiveMissileEntry &e = plan.e[order[j]];
        Tk2FlyingItemReceipt placement{};
        Tk2FlyingItemSelection selection{};
        Tk2LiveMissileTimerReceipt timer{};
        // The range tests protect the narrowing to bytes below. A missile that fails here uses up
        // no slot.
        if (tk2_v1_g1_live_flying_item_selector_receipt(context->dungeon, context->pools, context->loader,
                                                        e.missile.link, &placement, &selection) != 1 ||
            selection.graphics_class <= 0 || selection.graphics_class > 255 || selection.type < 0 ||
            selection.type > 255 || tk2_v1_runtime_live_missile_timer_receipt(e.missile.link, &timer) != 1)
            continue;
        const Tk2SpriteProjection &p = at[order[j]];
        Tk2ProjectileSlot &s = o.projectiles[o.projectile_count++];
        s = Tk2ProjectileSlot{};
        s.graphics_class = (uint8_t)selection.graphics_class;
        s.image_index = (uint8_t)selection.type;
        s.sub_image = selection.first_byte;
        s.depth = (int16_t)p.depth;
        s.x = (int16_t)p.x;
        s.y = (int16_t)p.y;
        // Word B of the move timer holds the direction of flight in bits 10-11.
        s.direction = timer.cell;
        s.direction2 = timer.cell;
        s.kind = ((e.missile.link >> 10) & 15) == 15 ? 1 : 0;
        s.animation = 1;
        s.map_relative = 1;
        s.map = e.missile.map;
        s.map_x = e.missile.x;
        s.map_y = e.missile.y;
        s.sub_cell = (int8_t)(e.missile.sub_cell & 3);
    }
    return o.projectile_count;
}
