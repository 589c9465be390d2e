// What the viewport learns from the running game about the missiles in
// view: the record pools it reads them from, the missiles lying in the
// visible squares, the item graphics a flying object is drawn with, and the
// square in front of the party with its image.
//
// Everything read here may be damaged: chains are walked with a bound, every
// link and record is checked against its pool, and a failure clears what was
// written.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_viewport.h"

// The record database as the viewport reads it: per pool its file records
// and the extension records after them, each `record_size` bytes.
struct Tk2ViewRecordPool {
    const uint8_t *main;
    const uint8_t *extension;
    int32_t count, extension_count, record_size;
};
struct Tk2RecordPools {
    int32_t valid;
    int32_t big_endian;
    int32_t extension_mode;  // 1 when the pools hold extension records
    Tk2ViewRecordPool pool[TK2_DUNGEON_DATABASES];
};
// 1 with pools over the dungeon's own records; 0 (cleared) without one.
int tk2_v1_g1_record_pools_from_dungeon(const Tk2Dungeon *dungeon, Tk2RecordPools *out);

// The record of a link: its address with its pool, index and size, or null
// (outputs cleared) when the link names no record at least 4 bytes long.
// Pool-15 links without a pool record fall back to the dungeon's own.
const uint8_t *tk2_v1_g1_live_resolve_object_record(const Tk2Dungeon *dungeon,
                                                    const Tk2RecordPools *pools, uint16_t link,
                                                    int *pool, int *index, int *record_size);

struct Tk2VisibleMissile {
    uint16_t link;
    int16_t map, x, y;
    int32_t chain_position;  // 1 for the square's first record
    uint16_t carried;
    uint8_t flight, power;
    uint16_t last_word;
    uint8_t position_5x5, sub_cell;
    uint32_t record_check;
};
struct Tk2MapPosition {
    int32_t x, y;
};
inline constexpr int TK2_SNAPSHOT_MAX_POSITIONS = 20;
// 1 with the missiles of the listed squares in order; 0 with the count 0
// and the written entries cleared (more than 20 positions, one outside the
// map or listed twice, a broken chain, too little room).
int tk2_v1_g1_snapshot_visible_missile_chains(const Tk2Dungeon *dungeon,
                                              const Tk2RecordPools *pools, int map,
                                              const Tk2MapPosition *positions, int position_count,
                                              int facing, Tk2VisibleMissile *out, int capacity,
                                              int *count);

struct Tk2FlyingItemReceipt {
    int32_t present;
    uint16_t missile, carried;
    uint8_t flight, power;
    uint16_t last_word;
    uint32_t record_check;
};
struct Tk2FlyingItemSelection {
    int32_t valid;
    uint16_t missile, carried;
    int32_t graphics_class, type;
    uint8_t first_byte;
    int32_t has_gdat_word;
    uint16_t gdat_word;
    uint32_t hash;
};
// 1 when the flying object's graphics class and type are known; 0 with
// both outputs cleared.
int tk2_v1_g1_live_flying_item_selector_receipt(const Tk2Dungeon *dungeon,
                                                const Tk2RecordPools *pools,
                                                const Tk2GdatLoader *loader, uint16_t missile,
                                                Tk2FlyingItemReceipt *receipt,
                                                Tk2FlyingItemSelection *selection);

// The square handed to a caller with its image. A creature first in the
// square's chain is drawn with its frame-0 graphic; any other square asks
// the classifier for a graphic index (0: none).
typedef Tk2GraphicIndex (*Tk2SceneClassifier)(void *user, const Tk2G1SceneClass *square);
struct Tk2SceneHandoff {
    int32_t valid, not_drawable;
    Tk2G1SceneClass square;
    Tk2GraphicIndex graphic_index;
    int32_t creature_type;  // -1 when not a creature
    int32_t width, height, stride;
    const uint8_t *pixels;
    uint8_t colour_map[16];
    uint32_t colour_map_check;
    uint32_t pixel_check;
};
// 1 with a drawable image; 0 with only the not-drawable flag set once the
// square was classified, or with `out` untouched when it could not be.
int tk2_v1_g1_scene_runtime_handoff(const Tk2Dungeon *dungeon, int map, int x, int y,
                                    Tk2SceneClassifier classify, void *classify_user,
                                    Tk2ViewportAssetProvider asset, void *asset_user,
                                    Tk2ViewportPaletteProvider palette, void *palette_user,
                                    Tk2SceneHandoff *out);
