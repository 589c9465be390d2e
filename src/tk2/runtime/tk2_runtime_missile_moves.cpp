#include "tk2/runtime/tk2_runtime_missile_moves.h"

#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/data/tk2_v1_dungeon_edits.h"
#include "tk2/rules/tk2_v1_move_record.h"
#include "tk2/rules/tk2_v1_random.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/rules/tk2_v1_squares.h"
#include "tk2/runtime/tk2_v1_wield_attack.h"

namespace {

// The walk bound; 0 when the record database is empty or its count cannot
// be held.
int64_t walk_total(const Tk2RecordPoolSet *pool) {
    if (!pool || !pool->valid) return 0;
    const int64_t total = tk2_v1_record_pool_total_records(pool);
    return total > 0 && total <= 0x7FFFFFFF ? total : 0;
}

bool same_record(uint16_t a, uint16_t b) { return (a & 0x3FFF) == (b & 0x3FFF); }

bool inside(const Tk2Dungeon *d, int map, int x, int y) {
    return d && map >= 0 && map < d->map_count && x >= 0 && y >= 0 && x < d->width[map] &&
           y < d->height[map];
}

uint8_t *image_record(const Tk2Dungeon *d, uint16_t link) {
    int size = 0;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, &size);
    return r && size >= 2 ? r : nullptr;
}

uint16_t head_of(const Tk2Dungeon *d, int map, int x, int y) {
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    return first < 0 ? TK2_LINK_END : (uint16_t)first;
}

bool set_head(Tk2Dungeon *d, int map, int x, int y, uint16_t link) {
    if (tk2_v1_dungeon_get_first_thing(d, map, x, y) >= 0)
        return tk2_v1_dungeon_set_first_thing(d, map, x, y, link) == 0;
    return link == TK2_LINK_END || tk2_v1_dungeon_insert_first_thing_empty_tile(d, map, x, y, link) == 0;
}

// The next link in both copies.
bool set_next(Tk2RecordPoolSet *pool, Tk2Dungeon *d, uint16_t link, uint16_t next) {
    uint8_t *p = tk2_v1_record_pool_address_mut(pool, link);
    uint8_t *i = image_record(d, link);
    if (!p || !i) return false;
    tk2_v1_record_pool_write_word(pool, p, next);
    tk2_v1_dungeon_write_record_u16(d, i, next);
    return true;
}

struct Found {
    uint16_t previous = TK2_LINK_FREE, at = TK2_LINK_FREE, next = TK2_LINK_FREE;
};

// The record on the chain from `head`, its predecessor and its next link;
// with `whole` the chain must also end after it. Image records must exist.
bool find_on_chain(const Tk2RecordPoolSet *pool, const Tk2Dungeon *d, uint16_t head, uint16_t link,
                   int64_t total, bool whole, Found *out) {
    uint16_t at = head, previous = TK2_LINK_FREE;
    bool found = false;
    for (int64_t steps = 0; steps <= total; ++steps) {
        if (at == TK2_LINK_END) return found;
        if (at == TK2_LINK_FREE || !image_record(d, at)) return false;
        uint16_t next = 0;
        if (!tk2_v1_record_pool_next_link(pool, at, &next) || next == TK2_LINK_FREE) return false;
        if (!found && same_record(at, link)) {
            found = true;
            *out = {previous, at, next};
            if (!whole) return true;
        }
        previous = at;
        at = next;
    }
    return false;
}

// The last record of the chain, TK2_LINK_FREE for an empty one; false when
// it does not end within the total.
bool last_on_chain(const Tk2RecordPoolSet *pool, const Tk2Dungeon *d, uint16_t head, int64_t total,
                   uint16_t *last) {
    uint16_t at = head;
    *last = TK2_LINK_FREE;
    for (int64_t steps = 0; steps <= total; ++steps) {
        if (at == TK2_LINK_END) return true;
        if (at == TK2_LINK_FREE || !image_record(d, at)) return false;
        *last = at;
        if (!tk2_v1_record_pool_next_link(pool, at, &at)) return false;
    }
    return false;
}

}  // namespace

int tk2_runtime_missile_move_pool_between_tiles(Tk2RecordPoolSet *pool, Tk2Dungeon *d,
                                                int source_map, int source_x, int source_y,
                                                int map, int x, int y, uint16_t link) {
    const int64_t total = walk_total(pool);
    // Bit 15 is refused as the original tests it, so a link naming cell 2
    // or 3 does not move here.
    if ((link & 0x8000) || total == 0 || !inside(d, source_map, source_x, source_y) ||
        !inside(d, map, x, y))
        return 0;
    Found f;
    if (!find_on_chain(pool, d, head_of(d, source_map, source_x, source_y), link, total, false, &f))
        return 0;
    const bool same = source_map == map && source_x == x && source_y == y;
    uint16_t last = TK2_LINK_FREE;
    if (!same && !last_on_chain(pool, d, head_of(d, map, x, y), total, &last)) return 0;
    if (tk2_runtime_cut_record_from_square(pool, d, source_map, source_x, source_y, f.at) != 1)
        return 0;
    if (same) return 1;
    uint16_t head = head_of(d, map, x, y);
    if (tk2_v1_record_pool_append_to_list(pool, &head, f.at) != 1) return 0;
    if (last != TK2_LINK_FREE) {
        uint8_t *i = image_record(d, last);
        if (!i) return 0;
        tk2_v1_dungeon_write_record_u16(d, i, f.at);
        return 1;
    }
    return set_head(d, map, x, y, f.at) ? 1 : 0;
}

namespace {

// Follows the square's chain as the image holds it, each record present in
// both copies, to its end; with `write` its next links are copied into the
// record database's records on the way.
bool walk_square_links(Tk2RecordPoolSet *pool, const Tk2Dungeon *d, int map, int x, int y,
                       bool write) {
    const int64_t total = walk_total(pool);
    if (total == 0 || !inside(d, map, x, y)) return false;
    uint16_t at = head_of(d, map, x, y);
    for (int64_t steps = 0; at != TK2_LINK_END; ++steps) {
        uint8_t *p = tk2_v1_record_pool_address_mut(pool, at);
        const uint8_t *i = image_record(d, at);
        if (steps > total || at == TK2_LINK_FREE || !p || !i) return false;
        const uint16_t next = tk2_v1_dungeon_read_record_u16(d, i);
        if (write) tk2_v1_record_pool_write_word(pool, p, next);
        at = next;
    }
    return true;
}

}  // namespace

int tk2_runtime_cut_record_from_square(Tk2RecordPoolSet *pool, Tk2Dungeon *d, int map, int x, int y,
                                       uint16_t link) {
    // Checked whole first, so that a chain which cannot be followed changes
    // nothing; what stays after the cut is a part of it.
    if (link > 0xFFFD || !image_record(d, link) || !tk2_v1_record_pool_address(pool, link) ||
        !walk_square_links(pool, d, map, x, y, false))
        return 0;
    // The game's own routine gives the square's entry in the square list
    // back when the record was its last one; an entry left holding an empty
    // chain would keep that room for good, and the list, which has only a
    // few spare entries, would fill up with emptied squares.
    Tk2CutRecordResult cut;
    if (!tk2_v1_wmproject_cut_record_from(d, link, nullptr, map, x, y, &cut) || !cut.detached)
        return 0;
    if (!set_next(pool, d, link, TK2_LINK_END)) return 0;
    return walk_square_links(pool, d, map, x, y, true) ? 1 : 0;
}

int tk2_runtime_mirror_square_links(Tk2RecordPoolSet *pool, const Tk2Dungeon *d, int map, int x,
                                    int y) {
    // Walked once to check and once to write, so that a chain which cannot
    // be followed changes nothing.
    if (!walk_square_links(pool, d, map, x, y, false)) return 0;
    return walk_square_links(pool, d, map, x, y, true) ? 1 : 0;
}

int tk2_runtime_missile_move_between_tiles(Tk2RecordPoolSet *pool, Tk2Dungeon *d, int source_map,
                                           int source_x, int source_y, int map, int x, int y,
                                           uint32_t packed) {
    const uint16_t link = (uint16_t)packed, moved = (uint16_t)(packed >> 16);
    const int64_t total = walk_total(pool);
    if (link > 0xFFFD || moved > 0xFFFD || total == 0 || !inside(d, source_map, source_x, source_y) ||
        !inside(d, map, x, y) || (source_map == map && source_x == x && source_y == y))
        return 0;
    Found f;
    if (!find_on_chain(pool, d, head_of(d, source_map, source_x, source_y), link, total, true, &f))
        return 0;
    uint16_t last = TK2_LINK_FREE;
    if (!last_on_chain(pool, d, head_of(d, map, x, y), total, &last)) return 0;
    if (tk2_runtime_cut_record_from_square(pool, d, source_map, source_x, source_y, f.at) != 1)
        return 0;
    uint16_t head = head_of(d, map, x, y);
    if (tk2_v1_record_pool_append_to_list(pool, &head, moved) != 1) return 0;
    if (last != TK2_LINK_FREE) {
        uint8_t *i = image_record(d, last);
        if (!i) return 0;
        tk2_v1_dungeon_write_record_u16(d, i, moved);
    } else if (!set_head(d, map, x, y, moved)) {
        return 0;
    }
    uint8_t *own = image_record(d, moved);
    if (!own) return 0;
    tk2_v1_dungeon_write_record_u16(d, own, TK2_LINK_END);
    return 1;
}

int tk2_runtime_missile_resolve_teleporter(const Tk2RecordPoolSet *, const Tk2Dungeon *d, int map,
                                           int x, int y, uint16_t link, int32_t *out_map,
                                           int32_t *out_x, int32_t *out_y, uint16_t *out_link) {
    if (out_map) *out_map = -1;
    if (out_x) *out_x = -1;
    if (out_y) *out_y = -1;
    if (out_link) *out_link = link;
    if (!inside(d, map, x, y)) return 0;
    const int tile = tk2_v1_dungeon_get_tile_raw(d, map, x, y);
    if (tile < 0 || (tile >> 5 & 7) != 5) return 0;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    int size = 0;
    const uint8_t *r = first >= 0 && first < TK2_LINK_END
                           ? tk2_v1_dungeon_get_thing_record(d, (uint16_t)first, nullptr, nullptr, &size)
                           : nullptr;
    if (!r || size < 6 || r[5] >= d->map_count) return -1;
    Tk2TeleporterDetail detail{};
    if (!tk2_v1_wmproject_get_teleporter_detail_dungeon(d, map, x, y, &detail)) return -1;
    if (detail.far_map != r[5]) return -1;
    if (tk2_v1_get_creature_at(d, detail.far_map, detail.far_x, detail.far_y) >= 0) return -1;
    const int direction = ((link >> 14) + detail.target_turn - detail.source_turn) & 3;
    if (!tk2_v1_wmproject_map_3bf83(detail.far_x, detail.far_y, detail.far_map, direction, map, 1, 1,
                                    d->width[detail.far_map], d->height[detail.far_map]))
        return -1;
    if (out_map) *out_map = detail.far_map;
    if (out_x) *out_x = detail.far_x;
    if (out_y) *out_y = detail.far_y;
    if (out_link) *out_link = (uint16_t)((link & 0x3FFF) | direction << 14);
    return 1;
}

int tk2_runtime_find_creature_tile(const Tk2RecordPoolSet *pool, const Tk2Dungeon *d, int map,
                                   uint16_t creature, int32_t *out_x, int32_t *out_y) {
    const int64_t total = walk_total(pool);
    if (total == 0 || !d || map < 0 || map >= d->map_count) return 0;
    for (int y = 0; y < d->height[map]; ++y) {
        for (int x = 0; x < d->width[map]; ++x) {
            uint16_t at = head_of(d, map, x, y);
            for (int64_t steps = 0; steps <= total && at < TK2_LINK_END; ++steps) {
                if (same_record(at, creature)) {
                    if (out_x) *out_x = x;
                    if (out_y) *out_y = y;
                    return 1;
                }
                if (!tk2_v1_record_pool_next_link(pool, at, &at)) break;
            }
        }
    }
    return 0;
}

int32_t tk2_runtime_projectile_rand_mask(int32_t n, Tk2Runtime *runtime) {
    if (n < 0 || !runtime) return 0;
    const uint32_t modulus = n >= 0x7FFF ? 0x8000u : (uint32_t)n + 1;
    return (int32_t)(tk2_v1_rand(&runtime->random_seed) % modulus);
}

bool tk2_runtime_missile_is_plain_passage(const Tk2Dungeon *d, int map, int x, int y) {
    if (!tk2_v1_dungeon_c_map_is_tile_passage(d, map, x, y)) return false;
    // The original took the square type from bits 5-7 only in the layouts
    // it parsed itself and from the low five bits otherwise, so no square of
    // another layout let a missile fly; every layout keeps it in bits 5-7.
    const int type = tk2_v1_dungeon_get_square_type(d, map, x, y);
    return type >= 1 && type <= 3;
}

int32_t tk2_runtime_projectile_query_word(int32_t item, int32_t entry, void *runtime) {
    if (!runtime || item < 0 || item > 0xFFFF || entry < 0 || entry > 255) return 0;
    const Tk2DbspecCallbacks cb{tk2_runtime_attack_cls1, tk2_runtime_attack_cls2, tk2_runtime_attack_dbspec_index};
    return tk2_v1_query_gdat_dbspec_word_value((uint16_t)item, entry, &cb, runtime);
}

int32_t tk2_runtime_projectile_query_weight(int32_t item, void *runtime) {
    return tk2_runtime_projectile_query_word(item, 1, runtime);
}
