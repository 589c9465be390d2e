/*
 * Reads a map's ornament lists from the dungeon file once, keeps them in the view's cache and
 * copies the current map's lists to where the view and the alcove code use them. The loaded
 * dungeon header gives the counts and offsets, and the file is read again for the bytes
 * themselves. Wiring a map builds its cache entry first, so callers need no separate build step.
 * The file also fills a list of random wound masks, which shares nothing with the cache.
 */
#include "ornament_cache_m11.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "asset_vpath.h"
#include "game_view_m11.h"
#include "gk_bytes.h"
#include "hmx_dungeon.h"
#include "tk1_dungeon_header.h"
#include "tk1_feature_plans.h"

namespace {

constexpr int32_t kMaxMaps = 32;

const Tk1DungeonHeader *loaded_header(const M11GameView *view) {
    const Tk1DungeonHeader *h = view ? view->world.dungeon_header : nullptr;
    return h && h->header_loaded && h->maps ? h : nullptr;
}

// The map record's list counts: creature types (word B bits 4-7), wall
// ornaments (word A bits 0-3), floor ornaments (word A bits 8-11) and door
// ornaments (word B bits 0-3).
struct ListCounts {
    int32_t creatures, walls, floors, doors;
};
// The braces fill the fields by position, in the order the lists lie in the file: creatures,
// walls, floors, doors. The creature count comes from trailing_byte_count.
ListCounts counts_of(const Tk1MapDescriptor &m) {
    return ListCounts{m.trailing_byte_count, m.wall_ornament_count, m.word_a_bits8_11, m.word_b_bits0_3};
}

// The dungeon file's body as the squares were read: expanded when the file
// is compressed.
bool read_body(const M11GameView *view, const Tk1DungeonHeader *h, std::vector<uint8_t> *body) {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!view->dungeon_path[0] || !asset_read_path_alloc(view->dungeon_path, &bytes, &size) || !bytes) return false;
    bool ok = true;
    // The signature word and the expanded size come in either byte order,
    // as the dungeon loader accepts them; the big-endian size is tried first.
    const bool compressed = size >= 8 && ((bytes[0] == 0x81 && bytes[1] == 0x04) ||
                                          (bytes[0] == 0x04 && bytes[1] == 0x81));
    if (compressed) {
        const int64_t expected = h->square_data_offset + h->map_data_byte_count;
        // A size read in the wrong byte order is usually far too large, and this range rejects it.
        // With expected 8190, the bytes 00 00 20 00 give 8192 big-endian, which just fits, and
        // 2097152 little-endian, which does not. If neither reading fits, the file is refused.
        auto fits = [expected](uint32_t v) { return v >= 44 && (int64_t)v <= expected + 2; };
        const uint32_t be = gk_be32(bytes + 2), le = gk_le32(bytes + 2);
        const uint32_t expanded = fits(be) ? be : fits(le) ? le : 0;
        if (expanded == 0) {
            ok = false;
        } else {
            body->assign(expanded, 0);
            ok = hmx_decompress_dungeon(bytes + 8, (long)(size - 8), body->data(), (long)expanded) == 1;
        }
    } else {
        body->assign(bytes, bytes + size);
    }
    std::free(bytes);
    return ok;
}

}  // namespace

void m11_ensure_ornament_cache(M11GameView *view, int32_t map) {
    const Tk1DungeonHeader *h = loaded_header(view);
    if (!h || map < 0 || map >= kMaxMaps || map >= h->map_count) return;
    M11OrnamentCacheMap &c = view->ornament_cache[map];
    if (c.built) return;
    // -1 marks a slot without an entry, which keeps it apart from ornament 0.
    for (int i = 0; i < 16; ++i) c.wall[i] = c.floor[i] = c.door[i] = -1;
    c.lists_valid = 0;
    c.built = 1;  // one try per map, whatever happens below

    const Tk1MapDescriptor &m = h->maps[map];
    const ListCounts n = counts_of(m);
    if (n.creatures + n.walls + n.floors + n.doors > 128) return;
    std::vector<uint8_t> body;
    if (!read_body(view, h, &body)) return;
    // The lists follow the map's squares, one byte per square. With square data at 1000, a map
    // offset of 500 and 10 by 12 squares, start is 1620. Counts of 2, 3, 1 and 1 then put walls at
    // 1622-1624, the floor entry at 1625, the door entry at 1626 and end at 1627.
    const int64_t start = h->square_data_offset + m.square_data_offset + (int64_t)m.width * m.height;
    const int64_t end = start + n.creatures + n.walls + n.floors + n.doors;
    if (h->square_data_offset < 0 || end > (int64_t)body.size()) return;
    const uint8_t *p = body.data() + start + n.creatures;
    for (int32_t i = 0; i < n.walls && i < 16; ++i) c.wall[i] = p[i];
    // The entry after the map's own wall ornaments reads as ornament 0.
    if (n.walls < 16) c.wall[n.walls] = 0;
    p += n.walls;
    for (int32_t i = 0; i < n.floors && i < 16; ++i) c.floor[i] = p[i];
    p += n.floors;
    for (int32_t i = 0; i < n.doors && i < 16; ++i) c.door[i] = p[i];
    c.lists_valid = 1;
}

void m11_tk1_wire_current_map_alcove_list(M11GameView *view, int32_t map) {
    const Tk1DungeonHeader *h = loaded_header(view);
    if (!h || map < 0 || map >= kMaxMaps) return;
    m11_ensure_ornament_cache(view, map);
    const M11OrnamentCacheMap &c = view->ornament_cache[map];
    if (!c.built || !c.lists_valid) {
        tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
        return;
    }
    // The early return further down compares map numbers alone, and two dungeons can both have a
    // map 0. A change of header therefore drops the old list first.
    if (view->alcove_list_dungeon != h) {
        tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
        view->alcove_list_dungeon = h;
    }
    bool ok = map < h->map_count && h->map_squares && h->column_table;
    const Tk1MapDescriptor *m = ok ? &h->maps[map] : nullptr;
    if (ok) {
        const ListCounts n = counts_of(*m);
        // The maps share one column table, so a map's first column is the sum of the widths before
        // it: after maps 10 and 20 wide, map 2 starts at column 30.
        int64_t first_column = 0;
        for (int32_t i = 0; i < map; ++i) first_column += h->maps[i].width;
        ok = m->width != 0 && m->height != 0 && n.creatures <= 16 && n.walls <= 16 && n.floors <= 16 &&
             n.doors <= 16 && m->word_c_bits8_11 <= 3 && m->word_c_bits12_15 <= 3 &&
             first_column + m->width <= h->column_count && h->map_squares[map].bytes &&
             h->map_squares[map].size == (int32_t)m->width * m->height;
    }
    if (!ok) {
        tk1_v1_wall_ornament_clear_current_map_alcove_list_pc34();
        return;
    }
    // The view's arrays are bytes and cannot hold -1, so an empty slot becomes ornament 0 here.
    // The alcove code below gets the cached values with their -1 intact.
    for (int i = 0; i < 16; ++i) {
        view->current_wall_ornaments[i] = (uint8_t)(c.wall[i] >= 0 && c.wall[i] < 256 ? c.wall[i] : 0);
        view->current_floor_ornaments[i] = (uint8_t)(c.floor[i] >= 0 && c.floor[i] < 256 ? c.floor[i] : 0);
        view->current_door_ornaments[i] = (uint8_t)(c.door[i] >= 0 && c.door[i] < 256 ? c.door[i] : 0);
    }
    if (tk1_v1_wall_ornament_current_map_alcove_list_map_pc34() == map) return;
    tk1_v1_wall_ornament_wire_current_map_alcove_list_pc34(map, c.wall, 16);
}

int m11_apply_sensor_effects(M11GameView *view, const Tk1SensorEffectList *effects) {
    (void)view;
    (void)effects;
    return 0;
}

void m11_tk1_refresh_carried_loads(M11GameView *view) {
    (void)view;
}

// Writes masks in batches and returns how many, at most 15, so out needs room for that many. The
// first batch has length / 42 masks but at least one, later ones have a single mask: length 126
// starts with 3. Another batch follows only while every mask in the last one contained all bits of
// wound_mask. Without a random state the masks are 0, so a nonzero wound_mask ends the run after
// the first batch.
int m11_tk1_v1_fill_vi_wound_random_masks_pc34(uint32_t *random_state, int32_t length,
                                              uint16_t wound_mask, uint16_t *out) {
    if (!out) return 0;
    int written = 0;
    for (int batch = 0; batch < 10 && written < 15; ++batch) {
        int size = batch == 0 ? (length / 42 > 1 ? length / 42 : 1) : 1;
        uint16_t all = wound_mask;
        for (; size > 0 && written < 15; --size) {
            uint16_t value = 0;
            if (random_state) {
                *random_state = *random_state * 3141592621u + 11u;
                value = (uint16_t)(*random_state >> 8);
            }
            out[written++] = value;
            all &= value;
        }
        if (all != wound_mask) break;
    }
    return written;
}
