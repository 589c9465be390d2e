// The wall plan of a graphics set: for each of the 20 wall cells of the
// dungeon view, far to near, its image, colour map and clipped blit placed
// by the interface rect table, as the wall pass draws them.
#pragma once
#include <cstdint>

struct Tk2BootProfile;
struct Tk2GdatLoader;

inline constexpr int TK2_WALL_PLAN_COMMANDS = 20;

struct Tk2WallCommand {
    uint8_t view_square;  // 255 when no view square has this cell
    uint8_t cell;         // 1-22
    uint8_t image_sub;
    uint8_t *pixels;  // owned by the plan
    int16_t width, height;
    uint8_t palette_map[16];
    uint32_t raw_hash, pixel_hash, map_hash;
    uint16_t raw_entry;
    const uint8_t *raw;  // inside the archive
    uint64_t raw_size;
    uint32_t raw_receipt_check;
    uint16_t source_x, source_y, source_width, source_height;
    uint16_t x, y, width_drawn, height_drawn;
    uint16_t rect_number;  // cell + 702
    uint8_t mirrored;
    uint8_t movement;
    int8_t movement_y_offset;
    uint32_t rect_table_hash, rect_row_hash, metadata_check, geometry_hash;
};

struct Tk2WallPlan {
    uint32_t valid;
    uint8_t graphics_set;
    uint8_t flip;
    uint8_t command_count;
    uint32_t plan_hash;
    Tk2WallCommand commands[TK2_WALL_PLAN_COMMANDS];
};

int tk2_v1_gdat_wall_m11_command_plan_build_for_scene(const Tk2GdatLoader *loader,
                                                      int graphics_set, int movement, int flip,
                                                      Tk2WallPlan *plan);
int tk2_v1_gdat_wall_m11_command_plan_build(const Tk2GdatLoader *loader, int graphics_set,
                                            Tk2WallPlan *plan);
int tk2_v1_gdat_wall_m11_command_plan_build_for_movement(const Tk2GdatLoader *loader,
                                                         int graphics_set, int movement,
                                                         Tk2WallPlan *plan);
int tk2_v1_boot_gdat_wall_m11_command_plan(const Tk2BootProfile *profile, int graphics_set,
                                           Tk2WallPlan *plan);
int tk2_v1_boot_gdat_wall_m11_command_plan_for_scene(const Tk2BootProfile *profile,
                                                     int graphics_set, int movement, int flip,
                                                     Tk2WallPlan *plan);
void tk2_v1_gdat_wall_m11_command_plan_free(Tk2WallPlan *plan);
// The hash the wall pass recomputes before drawing a command.
uint32_t tk2_v1_gdat_wall_m11_command_geometry_hash(const Tk2WallCommand *command);

// Field 4 x frame + 1 of the ornate animation frame (0-63) of wall
// graphics item (9, index, ...), with a check value over both.
int tk2_v1_boot_wall_gfx_ornate_animation_field(const Tk2BootProfile *profile, int index,
                                                uint32_t tick, uint32_t phase, int *out_field,
                                                uint32_t *out_check);
