// The scene of a graphics set: its control words, the floor and ceiling
// planes with their images, colour maps and places in the dungeon view, the
// lighting of their colour maps, and the receipts that tie a lit plan to the
// map and light state it was lit for.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_viewport.h"  // Tk2MapLightReceipt, what the viewport keeps

struct Tk2BootProfile;
struct Tk2GdatLoader;

struct Tk2ScenePlaneCommand {
    uint8_t plane;  // 0 floor, 1 ceiling; also the image's sub
    uint8_t *pixels;  // owned by the plan
    uint16_t width, height;
    uint32_t image_format;
    uint8_t palette_map[16];
    uint16_t raw_entry;
    const uint8_t *raw;  // inside the archive
    uint64_t raw_size;
    uint32_t raw_hash, pixel_hash, map_hash, raw_receipt_check, geometry_hash;
    uint8_t darkness;
    uint8_t translation_sub;
    uint32_t translation_hash;
    uint32_t light_key;
    uint32_t light_hash;
    uint8_t version4_image;
};

struct Tk2ScenePlaneGeometry {
    uint16_t rect_number;  // 701 floor, 700 ceiling
    int16_t x, y;
    uint16_t width, height;
};

struct Tk2SceneBlitRectReceipt {
    uint32_t valid;
    uint16_t floor_rect, ceiling_rect;
    uint32_t table_hash, floor_row_hash, ceiling_row_hash;
};

struct Tk2ScenePlan {
    uint32_t valid;
    uint8_t graphics_set;
    uint16_t word100, word101, word102, word104, word109, word112, word113;
    uint8_t word112_present, word113_present;
    uint32_t plan_hash;
    Tk2ScenePlaneCommand planes[2];
    Tk2ScenePlaneGeometry geometry[2];
    Tk2SceneBlitRectReceipt blit_rect_receipt;
    uint32_t blit_rect_receipt_hash;
    uint8_t draw_order[2];
    uint32_t draw_order_hash;
};

struct Tk2SceneControlWords {
    uint32_t check, present_mask, present_count;
    uint16_t word101, word100, word102, word104, word106, word107, word103, word105, word108,
        word109;
};

struct Tk2SceneLightReceipt {
    uint32_t valid;
    uint8_t graphics_set, zero;
    uint16_t word102, word104, word109;
    uint32_t plan_hash;
    uint32_t check;
};

struct Tk2MapLightInput {
    uint32_t present;
    uint8_t mode, level, reduction;
    uint32_t value;
};

// The map's light descriptor as the dungeon reports it.
struct Tk2MapLightDescriptor {
    uint32_t valid;
    uint8_t mode;
    uint32_t map_value;
};

// Scene control words of a set, in their fixed order; 1 when words 100 and
// 101 are both present (the mask and count say what was found either way).
int tk2_v1_boot_runtime_graphicsset_word_values_receipt(const Tk2BootProfile *profile,
                                                        int graphics_set,
                                                        Tk2SceneControlWords *out);
int tk2_v1_boot_graphicsset_scene_control(const Tk2BootProfile *profile, int graphics_set,
                                          Tk2SceneControlWords *out);

int tk2_v1_boot_gdat_scene_m11_command_plan(const Tk2BootProfile *profile, int graphics_set,
                                            Tk2ScenePlan *plan);
int tk2_v1_gdat_scene_m11_command_plan_build(const Tk2GdatLoader *loader, int graphics_set,
                                             Tk2ScenePlan *plan);
void tk2_v1_gdat_scene_m11_command_plan_free(Tk2ScenePlan *plan);

int tk2_v1_gdat_scene_query_blit_rect_receipt(const Tk2GdatLoader *loader,
                                              Tk2SceneBlitRectReceipt *out);
uint32_t tk2_v1_gdat_scene_query_blit_rect_hash(const Tk2SceneBlitRectReceipt *receipt);
uint32_t tk2_v1_gdat_scene_m11_command_pixel_hash(const Tk2ScenePlaneCommand *command);
uint32_t tk2_v1_gdat_scene_m11_command_geometry_hash(const Tk2ScenePlaneCommand *command,
                                                     const Tk2ScenePlaneGeometry *geometry);
uint32_t tk2_v1_gdat_scene_draw_order_hash(const Tk2ScenePlan *plan);
int tk2_v1_gdat_scene_m11_command_plan_draw_order_valid(const Tk2ScenePlan *plan);
int tk2_v1_gdat_scene_m11_command_plan_refresh_draw_order(Tk2ScenePlan *plan);
int tk2_v1_gdat_scene_m11_plane_palette_darkness(int plane, int darkness, int *out);
int tk2_v1_gdat_scene_m11_plane_translation_field(int plane, int movement, int *out);
int tk2_v1_gdat_scene_m11_translate_palette(uint8_t *map, int count, const uint8_t *table,
                                            uint64_t table_size, uint32_t *out_hash);

// Lights the plan's colour maps for darkness 0-64 under a nonzero light
// key; the plan changes only on success.
int tk2_v1_boot_gdat_scene_m11_apply_light_palette(const Tk2BootProfile *profile, int movement,
                                                   int darkness, uint32_t light_key,
                                                   Tk2ScenePlan *plan);

int tk2_v1_gdat_scene_light_m11_receipt(const Tk2ScenePlan *plan, Tk2SceneLightReceipt *out);
int tk2_v1_c_light_m11_receipt_build_bound(const Tk2SceneLightReceipt *scene,
                                           const Tk2MapLightInput *input, uint32_t map_value,
                                           Tk2MapLightReceipt *out);
int tk2_v1_c_light_m11_receipt_build_for_map(const Tk2SceneLightReceipt *scene,
                                             const Tk2MapLightDescriptor *descriptor,
                                             const Tk2MapLightInput *input,
                                             Tk2MapLightReceipt *out);
int tk2_v1_c_light_m11_receipt_build(const Tk2SceneLightReceipt *scene,
                                     const Tk2MapLightInput *input, Tk2MapLightReceipt *out);
// Darkness 10 x the map receipt's light level, when both receipts agree.
int tk2_v1_c_light_m11_palette_darkness(const Tk2SceneLightReceipt *scene,
                                        const Tk2MapLightReceipt *map, int *out_darkness);
