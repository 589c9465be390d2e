// Title A's creature aspects (27 types, shared with title B): where each
// type's pictures lie, which views it has, how it flips and jiggles, its
// transparent and replacement colours, and where a square's creature groups
// stand in the view.
#pragma once
#include <cstdint>

// The creature type count is the dungeon accessors' own.
#include "tk1/world/tk1_dungeon_access.h"

enum : int32_t {
    // Added to a type's native_offset to reach a picture number: an offset of 10 gives 594.
    TK1_CREATURE_GRAPHIC_BASE = 584,
    // Sizes both the draw plan and the render list below, so a change alters the layout of both
    // records and everything using them must be rebuilt.
    TK1_CREATURE_PLAN_MAX = 16,
};

// The fields pack into 8 bytes without padding, so 27 types take 216 bytes.
struct Tk1CreatureAspect {
    uint16_t native_offset;  // first native picture = 584 + this
    uint16_t derived_first;
    // For example 0x2D is coordinate set 2 with transparent colour 13.
    uint8_t coordinate_set_and_transparent;  // high nibble set, low nibble colour
    // The nibble order matters: 0x31 means set 1 for colour 9 and set 3 for colour 10.
    uint8_t replacement_sets;                // low nibble for colour 9, high for 10
    uint16_t flags;
};

// The pointer carries no length, so a caller that indexes the table itself must keep the type
// within 0-26.
const Tk1CreatureAspect *tk1_creature_aspects(void);
int32_t tk1_creature_coordinate_set(int32_t type);
int32_t tk1_creature_transparent_color(int32_t type);
int32_t tk1_creature_graphic_info(int32_t type);
int32_t tk1_creature_additional(int32_t type);
int32_t tk1_creature_has_side_bitmap(int32_t type);
int32_t tk1_creature_has_back_bitmap(int32_t type);
int32_t tk1_creature_has_attack_bitmap(int32_t type);
int32_t tk1_creature_has_flip_non_attack(int32_t type);
int32_t tk1_creature_has_flip_attack(int32_t type);
int32_t tk1_creature_has_flip_during_attack(int32_t type);
int32_t tk1_creature_has_special_d2_front(int32_t type);
int32_t tk1_creature_has_d2_front_is_flipped_front(int32_t type);
int32_t tk1_creature_max_horizontal_offset_for_type(int32_t type);
int32_t tk1_creature_max_vertical_offset_for_type(int32_t type);
// Takes the flags word itself, where the _for_type variant takes a type number; both are plain
// int32_t, so the compiler will not catch a mix-up.
int32_t tk1_creature_max_horizontal_offset(int32_t flags);
int32_t tk1_creature_max_vertical_offset(int32_t flags);
const uint8_t *tk1_creature_palette_d3(void);
const uint8_t *tk1_creature_palette_d2(void);
int32_t tk1_creature_native_bitmap_count(int32_t type);
int32_t tk1_creature_derived_bitmap_count(int32_t type);

int32_t tk1_creature_sprite_for_depth(int32_t type, int32_t depth);
// View 0 front, 1 side, 2 back, 3 attack; a missing view gives the front.
int32_t tk1_creature_native_bitmap_index(int32_t type, int32_t view);
int32_t tk1_creature_native_sprite_for_view(int32_t type, int32_t creature_direction,
                                            int32_t party_direction, int32_t attacking);
// Mirroring is reported apart from the returned sprite through out_flip, so a caller has to carry
// both to the drawing step.
int32_t tk1_creature_sprite_for_view(int32_t type, int32_t depth, int32_t creature_direction,
                                     int32_t party_direction, int32_t attacking,
                                     int32_t *out_flip);
int tk1_creature_replacement_colors(int32_t type, uint8_t *out_colour9, uint8_t *out_colour10);

// Check valid before using the other fields.
struct Tk1CreatureDrawPlacement {
    int32_t x, y, width, height;
    int32_t reserved;  // always 0
    int32_t point_x, point_y;
    int32_t depth;
    int32_t valid;
};

struct Tk1CreatureGroupInput {
    int32_t type;
    int32_t id;     // the caller's own
    int32_t count;  // creatures in the group
};

// Carries the type, the id and the placement together, so a drawer can work from the plan without
// going back to the input groups.
struct Tk1CreatureDrawPlanEntry {
    int32_t type;
    int32_t id;
    int32_t creature_count;
    int32_t group_index;
    int32_t cell_index;
    int32_t first_cell;
    Tk1CreatureDrawPlacement placement;
};

// Entries are stored inline, 60 bytes each, so a plan is 964 bytes with no separate allocation,
// and copying it copies every entry. Only the first count entries belong to the plan.
struct Tk1CreatureDrawPlan {
    Tk1CreatureDrawPlanEntry entries[TK1_CREATURE_PLAN_MAX];
    int32_t count;
};

int tk1_creature_center_draw_placement(int32_t type, int32_t depth, int32_t zone_x,
                                       int32_t zone_y, int32_t zone_width, int32_t zone_height,
                                       int32_t group_count, int32_t group_index,
                                       int32_t creature_count, int32_t cell_index,
                                       Tk1CreatureDrawPlacement *out);
// Takes the sprite size from the caller, where the centred version takes a zone rectangle instead.
// The long run of int32_t arguments makes a swapped pair compile silently.
int tk1_creature_side_draw_placement(int32_t type, int32_t depth, int32_t side, int32_t ignored_a,
                                     int32_t ignored_b, int32_t sprite_width,
                                     int32_t sprite_height, int32_t group_count,
                                     int32_t group_index, int32_t creature_count,
                                     int32_t cell_index, Tk1CreatureDrawPlacement *out);
// The groups pointer has no length of its own, so group_count must match the array. The groups are
// const input and the result goes to out.
int32_t tk1_creature_center_draw_plan(const Tk1CreatureGroupInput *groups, int32_t group_count,
                                      int32_t depth, int32_t zone_x, int32_t zone_y,
                                      int32_t zone_width, int32_t zone_height,
                                      Tk1CreatureDrawPlan *out);
int32_t tk1_creature_side_draw_plan(const Tk1CreatureGroupInput *groups, int32_t group_count,
                                    int32_t depth, int32_t side, int32_t sprite_width,
                                    int32_t sprite_height, Tk1CreatureDrawPlan *out);
// Zone type as the shared view model numbers them (0-8).
int32_t tk1_creature_raw_c3200_draw_plan(const Tk1CreatureGroupInput *groups, int32_t group_count,
                                         int32_t zone_type, Tk1CreatureDrawPlan *out);

// The old aspect comes in by value, so the caller must store the returned byte for the change to
// last. The random number is drawn by the caller.
uint8_t tk1_creature_cycle_aspect_frame(int32_t type, uint8_t old_aspect, int32_t attacking,
                                        uint32_t random);
int32_t tk1_creature_next_aspect_update_delay(uint16_t animation, int32_t attacking,
                                              uint32_t random);
int32_t tk1_creature_aspect_horizontal_offset(uint8_t aspect);
int32_t tk1_creature_aspect_vertical_offset(uint8_t aspect);

// The context pointer lets a caller hand its generator's state to the callback without a global.
typedef int32_t (*Tk1CreatureRandomFn)(void *context, int32_t range);
// Takes a callback rather than one ready number, unlike the aspect functions above, so it can draw
// as often as it needs.
uint32_t tk1_creature_place_group_cells(int32_t count_field, int32_t mode,
                                        Tk1CreatureRandomFn random, void *context);
int32_t tk1_creature_direction_delta(int32_t a, int32_t b);
int32_t tk1_creature_pose_from_delta(int32_t delta, int32_t attacking, int32_t flags);
int32_t tk1_creature_should_flip(int32_t relative_direction, int32_t pose, int32_t ignored,
                                 int32_t flags, uint8_t aspect);

// The two keys live in the entry, so they move with it when the list is reordered.
struct Tk1CreatureRenderEntry {
    int32_t thing;
    int32_t type;
    int32_t cell;
    int32_t graphic;
    int32_t primary_key;
    int32_t secondary_key;
};

struct Tk1CreatureRenderList {
    Tk1CreatureRenderEntry entries[TK1_CREATURE_PLAN_MAX];
    int32_t count;
};

// A local list starts with an indeterminate count, so initialise it before adding or sorting
// entries.
void tk1_creature_render_init(Tk1CreatureRenderList *list);
void TK1_V1_CreatureRender_InitPc34Compat(Tk1CreatureRenderList *list);
void tk1_creature_render_sort(Tk1CreatureRenderList *list);
void TK1_V1_CreatureRender_SortPc34Compat(Tk1CreatureRenderList *list);
// The arguments hold neither a direction nor a depth, so use tk1_creature_sprite_for_view when
// those matter.
int32_t TK1_V1_CreatureRender_GetGraphicPc34Compat(int32_t type, int32_t attacking);
const char *tk1_creature_type_name(int32_t type);
const char *TK1_V1_CreatureRender_TypeNamePc34Compat(int32_t type);
