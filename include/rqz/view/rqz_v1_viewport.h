// Title B's dungeon view frame: the record one frame is drawn from, the
// square grids it is built on, and the layer around the shared first-person
// view model that adds what title B draws differently (far doors on D3L2
// and D3R2, random floor ornaments on the far side squares, FM Towns door
// buttons and panels, the field phase from the runtime's generator, custom
// room backgrounds).
//
// The record lives on the caller's stack for one frame: init, fill, bind
// the drawers, render, read the counts. Every pointer in it is borrowed.
#pragma once
#include <cstdint>

#include "rqz/view/rqz_v1_custom_background_compositor.h"
#include "rqz/view/rqz_v1_viewport_drawers.h"
#include "tk1/view/tk1_viewport_3d.h"

struct RqzV1Dungeon;
struct Tk1ProjectileList;
struct RqzV1ImpactHandoff;
struct Tk1ExplosionList;
struct RqzV1Runtime;
struct RqzV1RqzgraphicsRuntimePlan;
struct RqzV1RqzgraphicsCache;
struct RqzV1RqzgraphicsEntryMemo;

enum : int32_t {
    RQZ_VIEWPORT_GRID_SIDE = 32,
    RQZ_VIEWPORT_GRID_BYTES = 1024,
    RQZ_VIEWPORT_ROOM_SLOTS = 16,
    RQZ_VIEWPORT_FIRST_FRAME_RESULTS = 12,
};

struct RqzV1Viewport {
    int32_t wall_set;
    int32_t custom_background;  // kept for the caller; the frame does not read it
    uint32_t backdrop_colour;   // 0xFF000000 after init; not read by the frame
    uint8_t *target;            // top-left pixel of the 224 x 136 view
    int32_t pitch;              // bytes per frame row; 320 when below 1
    uint8_t *frame_origin;      // top-left pixel of the whole 320 x 200 frame, or null
    const uint8_t *square_grid;
    const uint8_t *aspect_grid;  // preferred to the square grid by the view model
    const uint8_t *stairs_grid;
    const uint8_t *pit_grid;
    int32_t closed_d3l2_door_graphic, closed_d3r2_door_graphic;
    int32_t grid_width, grid_height;
    int32_t random_floor_ornament_count;
    const uint8_t *floor_ornaments;  // 16 graphic numbers of the map
    int32_t floor_ornament_count;
    uint16_t ornament_seed;
    // The dungeon and map the random floor ornaments read raw squares from
    // (the live grid holds bare square types, which carry no ornament bit).
    const RqzV1Dungeon *dungeon;
    int32_t map;
    const RqzV1Runtime *runtime;
    const Tk1ProjectileList *projectiles;  // the runtime's 60 slots
    const Tk1ExplosionList *explosions;    // and its 32
    RqzV1ViewportDrawFn object_sprite_drawer;
    void *object_sprite_user;
    int32_t object_sprites_exclusive;
    int32_t object_sprite_draws;
    RqzV1ViewportDrawFn object_icon_drawer;
    void *object_icon_user;
    int32_t object_icon_draws;
    RqzV1ViewportDrawFn group_sprite_drawer;
    void *group_sprite_user;
    int32_t group_sprites_enabled;
    int32_t group_sprite_draws;
    RqzV1ViewportDrawFn thrown_object_drawer;
    void *thrown_object_user;
    RqzV1ViewportDrawFn projectile_drawer;
    void *projectile_user;
    int32_t projectile_sprites_enabled;
    int32_t projectile_draws;
    const RqzV1ImpactHandoff *impacts;  // this frame's teleported projectiles
    int64_t impact_count;               // 0-8
    int32_t impact_draws, impact_misses;
    RqzV1ViewportDrawFn explosion_drawer;
    void *explosion_user;
    int32_t explosion_draws;
    int32_t thing_gate_enabled, thing_gate_open;
    int32_t thing_gate_count;
    int32_t native_only;
    int32_t thieves_eye_count;
    int32_t first_frame_proof, first_frame_material;
    int32_t first_frame_material_b, first_frame_material_c;
    int32_t first_frame_result[RQZ_VIEWPORT_FIRST_FRAME_RESULTS];
    RqzV1ViewportGraphicFn graphic_provider;
    void *graphic_provider_user;
    uint32_t field_phase_counter;
    uint32_t *field_phase_source;  // the runtime's generator state; null: the view model's own phase
    Tk1Viewport3DWallOrnamentFallbackFn wall_ornament_ordinal_resolver;
    void *wall_ornament_ordinal_user;
    Tk1Viewport3DWallOrnamentFn inscription_ordinal_resolver;
    void *inscription_ordinal_user;
    Tk1Viewport3DWallOrnamentPlacementFn wall_ornament_geometry;
    void *wall_ornament_geometry_user;
    const RqzV1RqzgraphicsRuntimePlan *custom_background_plan;
    const RqzV1RqzgraphicsCache *custom_background_graphics;
    const uint16_t *configured_skin_definition;
    int64_t configured_skin_definition_count;
    const uint8_t *skin_grid;
    int32_t skin_grid_width, skin_grid_height, skin_level, level_default_skin;
    int32_t last_skin_selection[2];  // skin, 1 when it was the level default
    int32_t forced_room_slot;        // -1 normally
    int32_t last_room_slot;          // -1 none
    uint32_t painted_room_slots;
    RqzV1CustomBackgroundRect layer_masks[3];  // large, middle, near
    uint8_t layer_mask_present[3];
    int32_t background_layer_draws;
    // Within one frame: the packed views' room (2 x 3,808 words, set while
    // the frame runs), the layers' decoded entries (set while the frame
    // runs, so the next frame decodes a changed file afresh) and the skin
    // definition last decoded (skin 0 none).
    uint32_t *background_scratch;
    RqzV1RqzgraphicsEntryMemo *background_entries;
    int32_t decoded_skin;
    uint32_t decoded_skin_count;
    uint16_t decoded_skin_values[32];
};

void rqz_v1_viewport_init(RqzV1Viewport *viewport);
// Copies the table in (flags as 0/1) and clears the first-frame results; a
// null table clears every drawer, flag and binding instead.
void rqz_v1_viewport_apply_runtime_drawer_binding(RqzV1Viewport *viewport, const RqzV1ViewportDrawers *drawers);
void rqz_v1_viewport_set_wall_set(RqzV1Viewport *viewport, int32_t wall_set);
void rqz_v1_viewport_set_custom_background(RqzV1Viewport *viewport, int32_t number);
void rqz_v1_viewport_set_first_frame_material_proof_pc34(RqzV1Viewport *viewport, int32_t proof);
void rqz_v1_viewport_set_dungeon_grid(RqzV1Viewport *viewport, const uint8_t *grid, int32_t width, int32_t height);

// The square type (0-6) of each square of `map` (0 when out of range) below
// 32 x 32 into the caller's 1,024 bytes. 1, or 0 (and, for bind, the grid
// unbound) on a missing argument or an empty dungeon.
int rqz_v1_viewport_build_dungeon_grid(const RqzV1Dungeon *dungeon, int32_t map, uint8_t *buffer);
int rqz_v1_viewport_bind_live_dungeon_grid(RqzV1Viewport *viewport, const RqzV1Dungeon *dungeon, int32_t map,
                                           uint8_t *buffer);
// The view model's aspect grid (doors 0x10 | face, 0x11 face-on; stairs
// 0x12 | face), the stairs grid and the invisible-pit grid, 1,024 bytes each.
int rqz_v1_viewport_build_dungeon_aspect_grids_pc34(const RqzV1Dungeon *dungeon, int32_t map, int32_t facing,
                                                    uint8_t *aspect, uint8_t *stairs, uint8_t *pits);
// The door graphic of a closed face-on door three ahead and two to the
// side (lateral -2 or 2); 1 when one above 0 was found.
int rqz_v1_viewport_resolve_closed_d3_door_graphic_pc34(const RqzV1Dungeon *dungeon, int32_t map, int32_t facing,
                                                        int32_t x, int32_t y, int32_t lateral, int32_t *out);

// The random floor ornaments of D3L2, D3R2, D3L and D3R (0 none) for a
// frame from (x, y, facing); the number placed. The raw square is read from
// the bound dungeon (one-byte layout only), else from the grid byte.
int rqz_v1_viewport_random_floor_ornament_graphics(const RqzV1Viewport *viewport, int32_t facing, int32_t x,
                                                   int32_t y, int16_t out[4]);
void rqz_v1_viewport_render_frame(RqzV1Viewport *viewport, int32_t facing, int32_t x, int32_t y);
void rqz_v1_viewport_runtime_draw_counts_from_config(const RqzV1Viewport *viewport, RqzV1ViewportDrawCounts *counts);

// The frame's hooks into the view model.
struct RqzV1ViewportFrameHook {
    RqzV1Viewport *viewport;
    int32_t facing, x, y;
};
void rqz_v1_viewport_f31_door_front_transaction_pc34(void *viewport, int32_t x, int32_t y, int32_t view_index);
// One random bit (the flip flag) then a value masked with 31 (the phase)
// from a runtime generator state (a uint32_t); 0 when either draw fails.
int rqz_v1_viewport_f0113_next_field_phase(void *source, int32_t *flag, int32_t *phase);

// D2L2 (-103) and D2R2 (-104) side walls; -1 for any other square.
int32_t rqz_v1_viewport_near_wall_d2_wall_bitmap_index(int32_t square, int32_t flag);
int32_t rqz_v1_viewport_near_wall_d2_wall_zone(int32_t square);
int32_t rqz_v1_viewport_near_wall_d2_wall_uses_flipped_blit(int32_t square, int32_t flag);
