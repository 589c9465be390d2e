// The items lying on the floor of title C's dungeon as a frame sees them:
// each frame walks the current map's squares column by column, admits the
// items in view whose picture and colours the graphics data holds (at most
// 48 a map), plans where each one is drawn, and hands the viewport a scene
// item slot and the picture of every admitted item that projects into the
// view (at most 8). The admissions and delivery plans stay for the game
// view's checks until the next frame rebuilds them.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_delivery_plan.h"
#include "tk2/view/tk2_v1_view_objects.h"
#include "tk2/view/tk2_v1_viewport.h"

struct Tk2Dungeon;
struct Tk2RecordPoolSet;

inline constexpr int TK2_STATIC_OBJECTS = 48;
inline constexpr int TK2_STATIC_CHAIN_LIMIT = 256;

struct Tk2StaticObjectAdmission {
    int32_t valid;
    uint16_t link;  // with its cell bits
    int16_t map_x, map_y;
    uint8_t category, item_index, sub_image;
    uint8_t stack;  // earlier items on the same cell of the square, mod 16
    Tk2StaticObjectSourcePlan plan;
    uint32_t key[4];  // graphic index, pixel check, colour check, rect number
    // The picture (borrowed from the graphics owner's cache).
    const uint8_t *pixels;
    int32_t width, height, stride;
    uint8_t colour_map[16];
    uint32_t colour_check;
};

struct Tk2StaticObjectTable {
    int32_t admitted, delivered;  // raised together
    Tk2StaticObjectAdmission admissions[TK2_STATIC_OBJECTS];
    Tk2StaticObjectDeliveryPlan delivery[TK2_STATIC_OBJECTS];
};

// Where the frame reads the items and their pictures from.
struct Tk2StaticObjectSource {
    const Tk2Dungeon *dungeon;
    const Tk2RecordPoolSet *pools;  // the game's own records first; may be null
    Tk2ViewportAssetProvider fetch;
    Tk2ViewportPaletteProvider palette;
    void *context;
    uint32_t session;  // the session identity; 0 admits nothing
};

// Rebuilds `out` for the party at (x, y, facing) on `map`. The number of
// admissions; 0 with an empty table for a missing input, a map the
// dungeon does not hold or a session identity of 0.
int tk2_runtime_collect_static_objects(const Tk2StaticObjectSource *source, int map, int facing, int x,
                                       int y, Tk2StaticObjectTable *out);

// The current map's weapon and container map-chip lists (indoors only;
// a list of another map or an incomplete one adds nothing).
struct Tk2ItemChipList;
struct Tk2SceneItemChips {
    const Tk2ItemChipList *weapons, *containers;
    int map;
};

// Fills the viewport's floor-item slots (at most 8): first the map-chip
// weapons and containers in view, each taking its picture from the
// admission of the same record, then the admissions that project into the
// view, in admission order; and hands it their pictures. The number of
// slots; the viewport gets no pictures (and draws none of them) when one
// slot's picture does not match its admission or a map-chip item has no
// admission.
int tk2_runtime_describe_scene_items(Tk2Viewport *viewport, const Tk2StaticObjectTable *table, int facing,
                                     int x, int y, const Tk2SceneItemChips *chips = nullptr);

// The frame's step: rebuilds the kept table, then describes its items to
// the viewport. The number of slots.
int tk2_runtime_bind_static_objects(Tk2Viewport *viewport, const Tk2StaticObjectSource *source, int map,
                                    int facing, int x, int y, const Tk2SceneItemChips *chips = nullptr);

// The last frame's table (its counts are 0 before any frame and after a
// frame without session).
const Tk2StaticObjectTable *tk2_v1_runtime_last_static_objects();
// Copies the last frame's delivery plans: 1 with their number; 0 with a
// count of 0 when they do not fit in `capacity`.
int tk2_v1_runtime_last_static_object_m11_delivery_plans(Tk2StaticObjectDeliveryPlan *out, int capacity,
                                                         int *count);
