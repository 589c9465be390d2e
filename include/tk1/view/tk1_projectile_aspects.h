// Title A's flying things and explosions in the dungeon view: the projectile
// aspect table, which picture, mirror bits and scale a projectile shows, the
// explosion pictures and scales, the placement plans of projectiles, thrown
// objects and explosions, the two start-up palettes, and the classification
// of a square's things for drawing.
#pragma once
#include <cstdint>

// Turns a projectile, thrown object or explosion into numbers the dungeon view can draw from: a
// picture, a flip, a scale and a rectangle. A subtype leads to an aspect, the aspect with a
// relative direction to a graphic, and that graphic goes into a blit plan call together with
// depth, anchor, area and bitmap size. Separate calls sort a square's things into receipts, either
// from arrays the caller passes or straight from a world. Results travel through caller-supplied
// records and plain return values, and the world is taken as const.
enum : int32_t {
    // Aspects run from 0 to 13. In the F0142 coding they become -1 to -14, since aspect 0 gives
    // -(0 + 1) = -1 and aspect 13 gives -(13 + 1) = -14.
    TK1_PROJECTILE_ASPECT_COUNT = 14,
    TK1_PROJECTILE_GRAPHIC_BASE = 454,
    TK1_EXPLOSION_GRAPHIC_BASE = 486,
    // F0142's answer for a flying thing that shows nothing.
    TK1_F0142_NOTHING = -32768,
};

// This lookup and the next two take an aspect, while the three after them take a subtype. Both are
// plain int32_t, so the compiler accepts one in place of the other.
int32_t tk1_v1_projectile_aspect_type(int32_t aspect);
int32_t tk1_v1_projectile_aspect_first_native(int32_t aspect);
int32_t tk1_v1_projectile_aspect_graphic_info(int32_t aspect);
int32_t F0142_DUNGEON_GetProjectileAspect(int32_t subtype);
int32_t tk1_v1_projectile_subtype_to_aspect(int32_t subtype);
int32_t tk1_v1_projectile_subtype_graphic_index(int32_t subtype);
// A value of 0 or more is an object aspect; -(aspect + 1) a projectile
// aspect; TK1_F0142_NOTHING nothing.
int32_t tk1_v1_f0142_get_projectile_aspect_pc34(int32_t subtype_index, int32_t thing_type,
                                                int32_t object_subtype, int32_t ordinal);
int32_t tk1_v1_c100_rebirth_lightning_graphic_index_pc34(void);
int32_t tk1_v1_projectile_bitmap_delta(int32_t aspect, int32_t relative_direction);
int32_t tk1_v1_projectile_graphic_index(int32_t aspect, int32_t relative_direction);
// Gives picture and flip together, so the two answers belong to the same direction, cell and
// square. Unlike the separate flip query below, it also takes the lateral position.
int tk1_v1_projectile_orientation_pc34(int32_t aspect, int32_t relative_direction, int32_t cell,
                                       int32_t lateral, int32_t square_x, int32_t square_y,
                                       int32_t *out_graphic, int32_t *out_flip);
int32_t tk1_v1_projectile_flip_flags(int32_t aspect, int32_t relative_direction, int32_t cell,
                                     int32_t square_x, int32_t square_y);
int32_t tk1_v1_projectile_scale_units(int32_t depth, int32_t view);
// Adds aspect and energy to the inputs of the plain scale query, so two projectiles at the same
// depth and view can be told apart by them.
int32_t tk1_v1_projectile_scale_units_for_energy(int32_t depth, int32_t view, int32_t aspect,
                                                 int32_t energy);
int32_t tk1_v1_projectile_renderable_pc34(int32_t a, int32_t b);
int tk1_v1_projectile_effect_particle_pc34(int32_t subtype, uint32_t *out_colour,
                                           float *out_size);
int tk1_v1_projectile_d4_far_box(int32_t lateral, int32_t *x, int32_t *y, int32_t *w,
                                 int32_t *h);

struct Tk1V1ProjectileMaterial {
    int32_t ok;
    // Read this before aspect: it tells whether that number is an object aspect or a projectile
    // aspect, and the two numberings overlap from 0 upwards.
    int32_t is_object;
    int32_t graphic;
    int32_t aspect;  // object aspect or projectile aspect
    int32_t transparent;
};
int tk1_v1_projectile_material_resolve_pc34(int32_t subtype_index, int32_t thing_type,
                                            int32_t object_subtype, int32_t ordinal,
                                            Tk1V1ProjectileMaterial *out);

struct Tk1V1ProjectileBlitPlan {
    int32_t graphic;
    int32_t transparent;
    int32_t flip;
    int32_t scale_units;
    int32_t scale_index;
    int32_t x, y, width, height;
    int32_t raw_point;
};
// The anchor, area, zone and bitmap values are all neighbouring int32_t arguments, so a swapped
// pair compiles without a warning. Check the order at each call when changing this list.
int tk1_v1_projectile_sprite_blit_plan_for_energy(
    Tk1V1ProjectileBlitPlan *out, int32_t graphic, int32_t depth, int32_t view, int32_t flip,
    int32_t raw_index, int32_t anchor_x, int32_t anchor_y, int32_t area_width,
    int32_t area_height, int32_t zone_x, int32_t zone_y, int32_t zone_width, int32_t zone_height,
    int32_t bitmap_width, int32_t bitmap_height, int32_t aspect, int32_t energy);
// Same arguments in the same order as the energy form, without the closing aspect and energy.
int tk1_v1_projectile_sprite_blit_plan(Tk1V1ProjectileBlitPlan *out, int32_t graphic,
                                       int32_t depth, int32_t view, int32_t flip,
                                       int32_t raw_index, int32_t anchor_x, int32_t anchor_y,
                                       int32_t area_width, int32_t area_height, int32_t zone_x,
                                       int32_t zone_y, int32_t zone_width, int32_t zone_height,
                                       int32_t bitmap_width, int32_t bitmap_height);

struct Tk1V1ThrownObjectBlitPlan {
    int32_t graphic;
    int32_t transparent;
    int32_t scale_index;
    int32_t scale_units;
    int32_t x, y, width, height;
    int32_t flip;
    int32_t valid;
};
// Takes no zone rectangle, unlike the projectile plans; placement has only the anchor and the area
// to work from. The flip asked for and the flip in the plan are separate values, so draw with the
// one in the plan.
int tk1_v1_thrown_object_projectile_blit_plan_pc34(
    Tk1V1ThrownObjectBlitPlan *out, int32_t graphic, int32_t object_aspect, int32_t depth,
    int32_t view, int32_t flip_request, int32_t raw_index, int32_t anchor_x, int32_t anchor_y,
    int32_t area_width, int32_t area_height, int32_t bitmap_width, int32_t bitmap_height);

int32_t tk1_v1_explosion_type_to_aspect(int32_t type);
int32_t tk1_v1_explosion_aspect_to_graphic(int32_t aspect);
int32_t tk1_v1_explosion_size_class(int32_t attack);
int32_t tk1_v1_explosion_pattern_graphic_index(int32_t type, int32_t attack);
int32_t tk1_v1_explosion_base_scale(int32_t depth);
int32_t tk1_v1_explosion_is_smoke(int32_t type);

// Scales here are percentages, whereas the projectile and thrown-object plans carry scale units
// and a scale index. The two kinds of number must not be mixed.
struct Tk1V1ExplosionBlitPlan {
    int32_t kind;
    int32_t graphic;
    int32_t flip;
    int32_t fixed[5];  // 0, 6, 12, 7, 1
    int32_t base_percent;
    int32_t scale_percent;
    int32_t x, y, width, height;
};
int tk1_v1_explosion_sprite_blit_plan(Tk1V1ExplosionBlitPlan *out, int32_t kind, int32_t graphic,
                                      int32_t flip, int32_t phase, int32_t phase_count,
                                      int32_t strength, int32_t depth, int32_t anchor_x,
                                      int32_t anchor_y, int32_t area_width, int32_t area_height,
                                      int32_t bitmap_width, int32_t bitmap_height);

// The table's length is known only through count, so count must not exceed the entries really
// present.
int tk1_v1_ornament_cache_global_index_pc34(int32_t enabled, const int32_t *index_table,
                                            int32_t count, int32_t ordinal, int32_t *out);

// Start-up palettes, 12-bit RGB (0x0RGB).
struct Tk1V1PaletteCheck {
    int32_t ok;
    int32_t kind;  // 9
    // Four bits per channel with the top four bits unused: 0x0F80 is red 15, green 8, blue 0. Each
    // channel needs widening before use on a display with 8 bits per channel.
    uint16_t colours[16];
    int32_t count;
    int32_t flags[10];
};
const uint16_t *tk1_v1_palette_credits_table_pc34(void);
int32_t tk1_v1_palette_credits_size_pc34(void);
uint16_t tk1_v1_palette_credits_pc34(int32_t index);
int tk1_v1_palette_credits_run_pc34(Tk1V1PaletteCheck *out);
const uint16_t *tk1_v1_palette_entrance_table_pc34(void);
int32_t tk1_v1_palette_entrance_size_pc34(void);
uint16_t tk1_v1_palette_entrance_pc34(int32_t index);
int tk1_v1_palette_entrance_run_pc34(Tk1V1PaletteCheck *out);

int tk1_v1_verify_f0115_draw_order(const int32_t *values, int32_t length);

// Classification of a square's things.
struct Tk1V1ThingRouteEntry {
    uint16_t thing;
    int32_t sensor_kind;
    int32_t text_value;
};

struct Tk1V1ThingRouteReceipt {
    int32_t valid;
    int32_t counted;
    int32_t drawn;
    int32_t doors, teleporters, texts, sensors, groups;
    int32_t drawn_objects, drawn_projectiles, drawn_explosions;
    int32_t others;
    int32_t left_out;  // projectiles and explosions not drawn
    int32_t held_back_objects;
    int32_t truncated;
    // Signed, although things are passed in as uint16_t. A thing of 0x8000 or more therefore reads
    // back negative, 0xB800 as -18432, so cast to uint16_t before comparing it with a thing or
    // taking bits from it. The list and the other two first fields follow the same rule.
    int16_t first_object;
    int32_t listed_count;
    // Room for eight things, while count in the calls below has no such limit; loops over this
    // list must stop at eight at the latest.
    int16_t listed[8];
    int16_t first_projectile;
    int16_t first_explosion;
};

// A cell filter above 3 takes every cell.
int tk1_v1_f0115_thing_route_receipt_pc34(const Tk1V1ThingRouteEntry *entries, int32_t count,
                                          int32_t cell_filter, int32_t draw_projectiles,
                                          int32_t map_index, int32_t hold_all,
                                          Tk1V1ThingRouteReceipt *out);
// Takes bare things without sensor kinds or text values, and no map index or hold-all switch, so a
// decision that rests on those needs the entry form above. Both fill the same receipt type.
int tk1_v1_f0115_thing_layer_receipt_pc34(const uint16_t *things, int32_t count,
                                          int32_t cell_filter, int32_t draw_projectiles,
                                          Tk1V1ThingRouteReceipt *out);

struct Tk1V1RuntimeSummary {
    int32_t valid;
    int32_t total;
    int32_t groups, drawn_objects, sensors, texts, teleporters, projectiles, explosions, doors;
};
// The projectile and explosion counts come from the caller, because the entries describe the
// square's thing list and not the live instances. The world form further down gathers both itself.
int tk1_v1_f0115_runtime_summary_pc34(const Tk1V1ThingRouteEntry *entries, int32_t count,
                                      int32_t map_index, int32_t projectile_count,
                                      int32_t explosion_count, Tk1V1RuntimeSummary *out);

// ---------------------------------------------------------------------------
// Summaries of one square of a running world (map, x, y inside its dungeon).

struct Tk1World;

struct Tk1V1RuntimeInstanceSummary {
    int32_t valid;
    int32_t projectiles;  // live projectiles standing on the square
    int32_t explosions;   // live explosions standing on the square
};
// Counts live instances only; the square's other things are left to the summary below.
int tk1_v1_f0115_runtime_instance_summary_pc34(const Tk1World *world, int32_t map, int32_t x,
                                               int32_t y, Tk1V1RuntimeInstanceSummary *out);
// The square's first 32 things, with the live projectiles and explosions
// standing there.
int tk1_v1_f0115_runtime_summary_from_world_pc34(const Tk1World *world, int32_t map, int32_t x,
                                                 int32_t y, Tk1V1RuntimeSummary *out);

// The value of a text thing that decides whether it is a control thing.
typedef int32_t (*Tk1V1TextValueFn)(void *user, uint16_t thing);

// Creature count is already raised by one: a stored field of 0 means one creature and 3 means
// four. Adding one again would draw a creature too many.
struct Tk1V1CandidateGroup {
    uint16_t thing;
    int32_t creature_type;
    int32_t creature_count;  // the count field plus one
    int32_t direction;
};
struct Tk1V1CandidateObject {
    uint16_t thing;
    int32_t type;
    int32_t subtype;
    int32_t cell;
};
// A square with 40 things gives a thing count of 32 with the overflow mark set. The group and
// object lists are shorter still, at eight each, so walk them by their own counts and never by the
// thing count.
struct Tk1V1WorldCandidates {
    int32_t valid;
    int32_t thing_count;  // up to 32
    int32_t more_things;  // the list went on beyond 32
    // Holds the classification of the same square, with things as bare 16-bit values; the two
    // lists after it give groups and objects with their fields already decoded.
    Tk1V1ThingRouteReceipt route;
    Tk1V1CandidateGroup groups[8];
    int32_t group_count;
    Tk1V1CandidateObject objects[8];
    int32_t object_count;
};
// text_value may be null (every text then has the value -1).
int tk1_v1_f0115_world_candidates_pc34(const Tk1World *world, int32_t map, int32_t x, int32_t y,
                                       Tk1V1TextValueFn text_value, void *user,
                                       Tk1V1WorldCandidates *out);
