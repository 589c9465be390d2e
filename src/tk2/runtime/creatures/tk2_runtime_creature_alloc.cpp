/*
 * Builds a creature record, rolls its hit points and places it on a square of the party's map. The
 * record is written in the pool, copied into the dungeon image and linked into the square's chain
 * there, and that chain is then copied back to the pool. Image, pools and timers are saved
 * beforehand, and later failures go through undo(). The random seed is not among the things saved,
 * so draws already made stay spent.
 */
#include "tk2/runtime/creatures/tk2_runtime_creature_alloc.h"

#include <cstring>
#include <memory>
#include <vector>

#include "tk2/runtime/tk2_runtime_missile_moves.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/rules/tk2_v1_move_record.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr int kCreatureDb = 4;
constexpr int kPossessionDb = 14;

bool inside(const Tk2Dungeon *d, int map, int x, int y) {
    return d && map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] &&
           y < d->height[map];
}

// Copies a record of the record database into the image's thing record.
bool mirror(const Tk2RecordPoolSet *pool, Tk2Dungeon *d, uint16_t link, int bytes) {
    const uint8_t *from = tk2_v1_record_pool_address(pool, link);
    int size = 0;
    uint8_t *to = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &size);
    if (!from || !to || size < bytes) return false;
    std::memcpy(to, from, (size_t)bytes);
    return true;
}

}  // namespace

// Returns the new link or -1. The context's failed flag is set by undo() alone, so a refusal by
// the early tests shows only in the return value.
int32_t tk2_runtime_alloc_new_creature(Tk2CreatureAllocContext *c, int type, int level, int direction,
                                       int x, int y) {
    if (!c || !c->runtime) return -1;
    Tk2Runtime &rt = *c->runtime;
    Tk2Dungeon *d = rt.profile ? rt.profile->dungeon : nullptr;
    const Tk2PartyPosition *here = rt.profile ? rt.profile->position : nullptr;
    const bool possession = (type & 0x8000) != 0;
    const int creature_type = type & 0x7FFF;
    if (!d || !d->image || !rt.pools.valid || rt.pools.pools[kCreatureDb].record_size < 16 || !here ||
        c->map != here->map || !inside(d, c->map, x, y) || direction < 0 || direction > 3 ||
        tk2_v1_dungeon_get_square_type(d, c->map, x, y) < 0 ||
        (possession && rt.pools.pools[kPossessionDb].record_size < 8))
        return -1;
    int16_t base = 0;
    if (!tk2_v1_creature_ai_base_hp(creature_type, &base) || base == 0) return -1;

    // Everything below is undone on a failure.
    Tk2RecordPoolSet pool_backup{};
    if (!tk2_v1_record_pool_set_clone(&pool_backup, &rt.pools)) return -1;
    const std::vector<uint8_t> image_backup(d->image, d->image + d->size);
    std::unique_ptr<Tk2TimerQueue> timers_backup(new (std::nothrow) Tk2TimerQueue(rt.timers));
    // The allocation gives null instead of throwing, so the cloned pools can be freed before
    // leaving.
    if (!timers_backup) {
        tk2_v1_record_pool_set_free(&pool_backup);
        return -1;
    }
    // The runtime's pools are freed before the clone takes their place. From then on the runtime
    // owns the clone, so it must not be freed here as well.
    auto undo = [&]() {
        std::memcpy(d->image, image_backup.data(), image_backup.size());
        rt.timers = *timers_backup;
        tk2_v1_record_pool_set_free(&rt.pools);
        rt.pools = pool_backup;
        c->failed = 1;
        return -1;
    };

    int32_t carried = -1;
    // The possession comes first because the creature's bytes 2 and 3 have to name it.
    if (possession && (carried = tk2_v1_record_pool_alloc_new_record(&rt.pools, kPossessionDb)) < 0)
        return undo();
    const int32_t link = tk2_v1_record_pool_alloc_new_record(&rt.pools, kCreatureDb);
    if (link < 0) return undo();
    // The level is held to 0-31, and creatures not made by a generator count one level more. Level
    // 5 with base 40 then gives strength 6 * 40 = 240, a spread of 3 + 1 = 4 and hit points of 30
    // plus the draw.
    const int32_t levels = (level > 31 ? 31 : level < 0 ? 0 : level) + (c->generator ? 0 : 1);
    const int32_t strength = levels * (int32_t)(uint16_t)base;
    // From 8 upwards the fixed share, strength >> 3, is at least 1; up to 0x7FFFF it still fits 16
    // bits. The draw can carry the sum past that, hence the second test below.
    if (strength < 8 || strength > 0x7FFFF) return undo();
    const uint16_t spread = (uint16_t)((strength >> 6) + 1);
    const int32_t hit_points = (c->timer_creature ? (int32_t)tk2_v1_drops_rand16(&rt.random_seed, spread)
                                                  : (int32_t)tk2_v1_rand16(&rt.random_seed, spread)) +
                               (strength >> 3);
    if (hit_points < 0 || hit_points >= 65536) return undo();

    uint8_t *r = tk2_v1_record_pool_address_mut(&rt.pools, link);
    if (!r) return undo();
    std::memset(r, 0, 16);
    tk2_v1_record_pool_write_word(&rt.pools, r, TK2_LINK_END);
    tk2_v1_record_pool_write_word(&rt.pools, r + 2, carried >= 0 ? (uint16_t)carried : TK2_LINK_END);
    // The type and the empty instance slot byte by byte: every reader takes
    // the type from byte 4 and the slot from byte 5, whatever the order of
    // the dungeon's words.
    r[4] = (uint8_t)creature_type;
    r[5] = 255;
    tk2_v1_record_pool_write_word(&rt.pools, r + 6, (uint16_t)hit_points);
    tk2_v1_record_pool_write_word(&rt.pools, r + 8, c->timer_creature ? (uint16_t)0xFFFF : TK2_LINK_END);
    // Packs the square into one word, with x in bits 0-4, y in bits 5-9 and the map above: map 1,
    // x 3, y 2 gives 0x0443.
    if (!c->timer_creature)
        tk2_v1_record_pool_write_word(&rt.pools, r + 12, (uint16_t)(c->map << 10 | (y & 31) << 5 | (x & 31)));
    // The direction ends up in the low two bits in each form. Direction 2 gives byte 0xFE for a
    // generator, 0xFA for a timer creature and the word 0xFAFF otherwise.
    if (c->generator)
        r[15] = (uint8_t)(direction + 0xFC);
    else if (c->timer_creature)
        r[15] = (uint8_t)(direction | 0xF8);
    else
        tk2_v1_record_pool_write_word(&rt.pools, r + 14, (uint16_t)(0xF8FF + direction * 256));
    if (carried >= 0) {
        uint8_t *p = tk2_v1_record_pool_address_mut(&rt.pools, carried);
        if (!p) return undo();
        tk2_v1_record_pool_write_word(&rt.pools, p, TK2_LINK_END);
        if (!mirror(&rt.pools, d, (uint16_t)carried, 8)) return undo();
    }
    // The move below works on the dungeon image, so the finished record has to be there first.
    if (!mirror(&rt.pools, d, (uint16_t)link, 16)) return undo();
    Tk2MoveResult moved{};
    // The source -1, -1 stands for a record that is not on the map yet.
    tk2_v1_move_record_to(d, link, -1, -1, x, y, c->map << 16 | 0x8000, &moved);
    if (!moved.ok || moved.failed) return undo();
    // Listed in the record database's copy of the chain too, where a removal
    // looks for it.
    if (tk2_runtime_mirror_square_links(&rt.pools, d, c->map, x, y) != 1) return undo();
    // Past the last step that can fail, the clone is no longer needed and is still owned here.
    tk2_v1_record_pool_set_free(&pool_backup);
    c->hit_points = hit_points;
    return link;
}
