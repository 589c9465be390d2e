// A new title C game's dungeon as played, arranged from the dungeon as
// stored: paired teleporters get their following actuators numbered and
// share one chain, texts, actuators and doors get derived flags, creatures
// get their home square or random cells for what they carry, and squares
// next to certain texts and actuators and below open pits are marked (bit 1
// of the square byte).
//
// The arrangement works on a copy of the record pools and of the square
// bytes, so the parsed dungeon stays untouched; reload writes both into a
// copy of the image, parses it again and hands over the result only when
// everything read back equals the arrangement.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/runtime/tk2_v1_ai_source_owner.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_record_pool.h"

struct Tk2ArrangedDungeon {
    Tk2RecordPoolSet pools;
    uint32_t seed;
    uint8_t *squares;  // owned; maps in order, each column by column
    size_t square_bytes;
    int64_t map_offset[TK2_DUNGEON_MAX_MAPS];
    uint32_t records_visited;
    uint32_t random_cells;
    uint32_t merged_pairs;
    int32_t built;
};

struct Tk2ArrangeCallbacks {
    void *user;
    // The map's pit graphics word: 1 with the word (0 when the graphics
    // data has none), 0 on a failure.
    int (*pit_gdat)(void *user, int map, uint16_t *out);
    // The square below (x, y) of the map: 1 with the map below (-1 when
    // none) and x, y in its coordinates; 0 on a failure.
    int (*locate_below)(void *user, int map, int32_t *x, int32_t *y, int32_t *out_map);
};

// The user data of the two graphics-data callbacks.
struct Tk2ArrangeAssets {
    const Tk2Dungeon *dungeon;
    const Tk2GdatLoader *loader;
};
int asset_pit_gdat(void *user, int map, uint16_t *out);
int asset_locate_below(void *user, int map, int32_t *x, int32_t *y, int32_t *out_map);

// 1 when built; 0 with the owner zeroed. The seed is copied into the owner
// and advanced there.
int tk2_v1_arrange_dungeon_owner_build(const Tk2Dungeon *dungeon, const Tk2RecordPoolSet *pools,
                                       const Tk2AiSourceOwner *ai, const uint32_t *seed,
                                       const Tk2ArrangeCallbacks *callbacks,
                                       Tk2ArrangedDungeon *out);
// The same with the callbacks bound to the graphics data; 0 when the
// loader is not ready.
int tk2_v1_arrange_dungeon_owner_build_from_assets(const Tk2Dungeon *dungeon,
                                                   const Tk2RecordPoolSet *pools,
                                                   const Tk2AiSourceOwner *ai,
                                                   const uint32_t *seed,
                                                   const Tk2GdatLoader *loader,
                                                   Tk2ArrangedDungeon *out);
// The arranged dungeon into `out` (which must hold no image): 1, or 0 with
// `out` untouched.
int tk2_v1_arrange_dungeon_owner_reload(const Tk2Dungeon *dungeon, const Tk2ArrangedDungeon *owner,
                                        Tk2Dungeon *out);
void tk2_v1_arrange_dungeon_owner_free(Tk2ArrangedDungeon *owner);
