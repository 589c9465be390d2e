// The door overlay plan of title C's dungeon view: every piece of every door
// in view (panel halves, ornament, destroyed-door mask, frame, button, side
// frames) as a command carrying its decoded image, colour map and, for
// panels and side frames, its placement; and the door light palette that
// darkens the panels drawn by stretching a nearer image.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_doors.h"

struct Tk2BootProfile;
struct Tk2GdatLoader;
struct Tk2DoorPlan;
struct Tk2DoorPlanEntry;

inline constexpr int TK2_DOOR_OVERLAY_COMMANDS = 64;

enum : uint8_t {
    TK2_DOOR_PART_ORNAMENT = 1,
    TK2_DOOR_PART_MASK = 2,
    TK2_DOOR_PART_PANEL = 3,
    TK2_DOOR_PART_FRAME = 4,
    TK2_DOOR_PART_BUTTON = 5,
    TK2_DOOR_PART_LEFT_SIDE = 6,
    TK2_DOOR_PART_RIGHT_SIDE = 7,
};

struct Tk2DoorOverlayCommand {
    uint32_t source_index;  // the entry's graphic index that chose the part
    uint8_t position;       // view square
    uint8_t type;
    uint8_t category, klass, sub;
    uint8_t *pixels;  // owned by the plan
    uint16_t width;
    int16_t height;
    uint8_t door_side, door_state, open_pct;
    uint8_t side_frame_mirror;
    uint8_t distance, scale, stretch_index;
    uint8_t movement;
    uint8_t darkness;
    uint32_t light_key, light_hash;
    uint16_t colour_key, door_word64;
    uint16_t rect_number;
    uint16_t x, y, dest_width, dest_height;
    uint16_t src_x, src_y, src_width, src_height;
    uint8_t palette_map[16];
    uint16_t raw_entry;
    const uint8_t *raw;  // inside the archive
    uint64_t raw_size;
    uint32_t raw_hash, pixel_hash, palette_map_hash, raw_receipt_check;
    uint32_t rect_table_hash, rect_row_hash, geometry_hash;
    uint32_t command_hash;
};

struct Tk2DoorOverlayPlan {
    uint32_t valid;
    uint8_t command_count;
    uint32_t plan_hash;
    Tk2DoorOverlayCommand commands[TK2_DOOR_OVERLAY_COMMANDS];
};

int tk2_v1_boot_gdat_door_overlay_m11_command_plan(const Tk2BootProfile *profile,
                                                   const Tk2DoorPlan *doors,
                                                   Tk2DoorOverlayPlan *plan);
int tk2_v1_gdat_door_overlay_m11_command_plan_build(const Tk2GdatLoader *loader,
                                                    const Tk2DoorPlan *doors,
                                                    Tk2DoorOverlayPlan *plan);
// 1 when built; on failure the plan is zeroed and nothing stays allocated.
int tk2_v1_gdat_door_overlay_m11_command_plan_build_for_movement(const Tk2GdatLoader *loader,
                                                                 const Tk2DoorPlan *doors,
                                                                 int movement,
                                                                 Tk2DoorOverlayPlan *plan);
void tk2_v1_gdat_door_overlay_m11_command_plan_free(Tk2DoorOverlayPlan *plan);
int tk2_v1_gdat_door_overlay_m11_command_plan_draw_controls_valid(const Tk2DoorOverlayPlan *plan);
int tk2_v1_gdat_door_overlay_m11_command_plan_refresh_hash(Tk2DoorOverlayPlan *plan);
// 0 for a count of 0 or above 64; never 0 otherwise.
uint32_t tk2_v1_gdat_door_overlay_command_plan_hash(const Tk2DoorOverlayPlan *plan);

// Darkens every stretched panel for light darkness 0-64 under a nonzero
// light key; 1 when done (also when an FM Towns archive has no action
// table: the plan then stays as it was).
int tk2_v1_boot_gdat_door_overlay_apply_light_palette(const Tk2BootProfile *profile, int darkness,
                                                      uint32_t light_key,
                                                      Tk2DoorOverlayPlan *plan);
int tk2_v1_gdat_door_light_palette_darkness(int light_darkness, int stretch_index, int *out);

// The runtime's door-overlay plan from one frame to the next: built for the
// doors in view and, when a panel image is in it, lit for the darkness and
// light key; rebuilt only when the profile, its graphics, its edition, the
// door render plan, the darkness or the light key differ from those of the
// plan kept (decoding every door image each frame would be most of a
// frame's cost).
struct Tk2DoorOverlayPlanKeeper {
    Tk2DoorOverlayPlan plan;
    int32_t kept;
    const Tk2BootProfile *profile;
    const void *graphics;
    int32_t edition;
    Tk2DoorPlan doors;
    int32_t darkness;
    uint32_t light_key;
};
// 1 with the keeper's plan current; `reused` (may be null) says whether the
// kept plan served. A failed build or lighting leaves nothing kept.
int tk2_v1_boot_gdat_door_overlay_m11_command_plan_kept(const Tk2BootProfile *profile,
                                                        const Tk2DoorPlan *doors, int darkness,
                                                        uint32_t light_key,
                                                        Tk2DoorOverlayPlanKeeper *keeper,
                                                        int *reused);
void tk2_v1_door_overlay_plan_keeper_free(Tk2DoorOverlayPlanKeeper *keeper);

int tk2_v1_gdat_door_overlay_panel_rect_number(int position, int *out);
int tk2_v1_gdat_door_overlay_button_rect_number(int position, int *out);

// The door-overlay placement over a loader's rect table (no offsets): 1
// with an on-screen destination.
int tk2_v1_gdat_door_overlay_loader_destination_rect(const Tk2GdatLoader *loader, int rect,
                                                     int width, int height, int32_t out[4],
                                                     int *out_source_x, int *out_source_y);
