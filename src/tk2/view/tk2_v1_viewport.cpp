/*
 * Keeps the state of the dungeon viewport: target surface, party pose, palettes, plans, light and
 * the materials the scene uses. Scene control comes first, because the scene plan, wall plan,
 * light receipt and static bindings are compared with its graphics set or check value; changing it
 * drops plans and light that no longer fit. Bindings also need the map load token. Plans, pixels,
 * fonts and tables are held as pointers, so their owners must keep them alive while they are set,
 * whereas palettes are copied.
 */
#include "tk2/view/tk2_v1_viewport.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_wall_plan.h"

namespace {

void mark(Tk2Viewport *v) { v->changed = 1; }

// Generation 0 means no usable surface to the snapshot function, so the counter steps over 0 and
// 0xFFFFFFFF and goes on at 1.
void advance_generation(Tk2Viewport *v) {
    ++v->surface.generation;
    if (v->surface.generation == 0 || v->surface.generation == 0xFFFFFFFFu)
        v->surface.generation = 1;
}

bool identity(const uint8_t map[16]) {
    for (int c = 0; c < 16; ++c) {
        if (map[c] != c) return false;
    }
    return true;
}

// A binding is accepted for the currently loaded map and scene only, so both the load token and
// the scene control must be set before it.
bool binding_allowed(const Tk2Viewport *v, int32_t token, uint32_t check) {
    return token != 0 && check != 0 && v->scene_control_valid && token == v->map_load_token &&
           check == v->scene_check;
}

// Checks that the fields agree with each other as well as being in range. Hand 1 in state 1 needs
// image 2 + 2 + 1 = 5, and with champion position 1 and party facing 3 the relative place is 2, so
// its rectangle is 70 + 2 = 72. The right and bottom edges are summed in 64 bits so that large
// values cannot wrap past the limit test.
bool hand_action_valid(const Tk2HandActionSource &s) {
    const int relative = (s.champion_position - s.party_facing) & 3;
    return s.index != 0 && s.champion <= 3 && s.hand <= 1 && s.state <= 1 &&
           s.champion_position <= 3 && s.party_facing <= 3 && s.category == 1 &&
           s.image_class == 4 && s.image_number == 2 + 2 * s.hand + s.state &&
           s.rect_number == (s.hand == 1 ? 70 : 74) + relative && s.map_token && s.scene_check &&
           s.interface_palette_id && s.interface_rect_check && s.src_x >= 0 && s.src_y >= 0 &&
           s.src_width > 0 && s.src_height > 0 && s.dst_x >= 0 && s.dst_y >= 0 && s.dst_width > 0 &&
           s.dst_height > 0 && (int64_t)s.dst_x + s.dst_width <= TK2_VIEWPORT_WIDTH &&
           (int64_t)s.dst_y + s.dst_height <= TK2_VIEWPORT_HEIGHT;
}

}  // namespace

// Replaces the party as a whole. The old one is cleared first, so a null state leaves the viewport
// with no valid party.
void tk2_v1_viewport_set_hud_party(Tk2Viewport *v, const Tk2HudPartyState *state) {
    if (!v) return;
    v->hud_party = Tk2HudPartyState{};
    v->hud_party_valid = 0;
    mark(v);
    if (!state) return;
    v->hud_party = *state;
    Tk2HudPartyState &p = v->hud_party;
    // The count must be settled first because the leader is tested against it: count 9 becomes 4,
    // and leader 4 then becomes 0.
    p.champion_count = p.champion_count < 0 ? 0 : p.champion_count > 4 ? 4 : p.champion_count;
    if (p.leader < 0 || p.leader >= p.champion_count) p.leader = 0;
    v->hud_party_valid = 1;
}

// Keeps one source per champion and hand: a second one for the same pair overwrites the first in
// its slot. A refused source leaves the list as it was.
void tk2_v1_viewport_add_hud_hand_action_source(Tk2Viewport *v, const Tk2HandActionSource *source) {
    if (!v) return;
    mark(v);
    if (!source || !hand_action_valid(*source)) return;
    v->hand_action = *source;
    for (int i = 0; i < v->hand_action_count; ++i) {
        Tk2HandActionSource &slot = v->hand_actions[i];
        if (slot.champion == source->champion && slot.hand == source->hand) {
            slot = *source;
            return;
        }
    }
    if (v->hand_action_count < TK2_HAND_ACTION_SLOTS)
        v->hand_actions[v->hand_action_count++] = *source;
}

// Starts the list afresh with one source; a null or refused source leaves it empty, since the
// clearing comes first.
void tk2_v1_viewport_set_hud_hand_action_source(Tk2Viewport *v, const Tk2HandActionSource *source) {
    if (!v) return;
    v->hand_action = Tk2HandActionSource{};
    for (Tk2HandActionSource &slot : v->hand_actions) slot = Tk2HandActionSource{};
    v->hand_action_count = 0;
    tk2_v1_viewport_add_hud_hand_action_source(v, source);
}

void tk2_v1_viewport_init(Tk2Viewport *v, uint8_t *target, int32_t stride) {
    if (!v) return;
    // Clears the whole object bytewise, so the values that are not zero when empty must be written
    // after this.
    std::memset(v, 0, sizeof *v);
    v->target = target;
    v->stride = stride < 1 ? TK2_VIEWPORT_WIDTH : stride;
    v->surface = Tk2ViewportSurface{
        target, TK2_VIEWPORT_WIDTH, TK2_VIEWPORT_HEIGHT, (uint16_t)v->stride, 8, 1};
    v->changed = 1;
    tk2_v1_viewport_reset_source_click_targets(v);
    for (int s = 0; s < TK2_VIEW_SQUARES; ++s) {
        v->squares[s].light = 15;
        v->squares[s].door_open_pct = 0;
        v->squares[s].square_number = (uint16_t)s;
    }
    v->moneybox_link = 0xFFFF;
    v->moneybox_owner = 255;
    for (uint16_t &slot : v->coin_order) slot = 0xFFFF;
    v->hud.running_hash = 0x811C9DC5u;
}

void tk2_v1_viewport_reset_source_click_targets(Tk2Viewport *v) {
    if (!v) return;
    v->click_target_count = 0;
    std::memset(v->click_map, 0, sizeof v->click_map);
    // Empty targets hold 0xFFFF and -1 in some fields, so zeroing the memory would not reset them.
    for (Tk2ViewportClickTarget &t : v->click_targets)
        t = Tk2ViewportClickTarget{0, 0, 0, 0, 0xFFFF, 0, 0, -1, -1};
}

void tk2_v1_viewport_set_render_dungeon_backbuffer_only(Tk2Viewport *v, int flag) {
    if (v) v->backbuffer_only = flag ? 1 : 0;
}

// Changes the visible size within the bound buffer. The width may not exceed the stride, or a row
// would run into the next, and both sizes must fit the 16-bit surface fields.
int tk2_v1_viewport_set_surface_dimensions(Tk2Viewport *v, int32_t width, int32_t height) {
    if (!v || width <= 0 || height <= 0 || !v->target || width > v->stride || width > 0xFFFF ||
        height > 0xFFFF)
        return 0;
    v->surface.width = (uint16_t)width;
    v->surface.height = (uint16_t)height;
    advance_generation(v);
    return 1;
}

// Swaps the target buffer and puts the size back to the viewport's own, so custom dimensions must
// be set after binding. The pixels stay the caller's. On refusal the old surface remains in use.
int tk2_v1_viewport_bind_surface(Tk2Viewport *v, uint8_t *pixels, int32_t stride) {
    if (!v || !pixels || stride < TK2_VIEWPORT_WIDTH || stride > 0xFFFF) return 0;
    v->target = pixels;
    v->stride = stride;
    v->surface.pixels = pixels;
    v->surface.pitch = (uint16_t)stride;
    v->surface.width = TK2_VIEWPORT_WIDTH;
    v->surface.height = TK2_VIEWPORT_HEIGHT;
    v->surface.bits_per_pixel = 8;
    advance_generation(v);
    return 1;
}

// The copy shares the pixel pointer with the viewport. Its generation lets a holder notice that
// the surface was rebound or resized since.
int tk2_v1_viewport_surface_snapshot(const Tk2Viewport *v, Tk2ViewportSurface *out) {
    if (!out) return 0;
    *out = Tk2ViewportSurface{};
    if (!v) return 0;
    *out = v->surface;
    return v->surface.pixels && v->surface.generation ? 1 : 0;
}

void tk2_v1_viewport_set_party(Tk2Viewport *v, int32_t facing, int32_t map_x, int32_t map_y) {
    if (!v) return;
    v->facing = facing & 3;
    v->party_x = map_x;
    v->party_y = map_y;
    mark(v);
}

void tk2_v1_viewport_set_level(Tk2Viewport *v, int32_t level) {
    if (!v) return;
    v->level = level;
    mark(v);
}

void tk2_v1_viewport_set_outdoor(Tk2Viewport *v, int flag) {
    if (!v) return;
    const int32_t value = flag ? 1 : 0;
    if (value == v->outdoor) return;
    v->outdoor = value;
    mark(v);
}

void tk2_v1_viewport_set_time(Tk2Viewport *v, float fraction) {
    if (!v) return;
    // A NaN lands on 0.0 with the values below the day.
    v->time_of_day = fraction > 1.0f ? 1.0f : fraction >= 0.0f ? fraction : 0.0f;
    mark(v);
}

void tk2_v1_viewport_set_gdat_scene_movement_active(Tk2Viewport *v, int flag) {
    if (!v) return;
    v->movement_active = flag ? 1 : 0;
    mark(v);
}

void tk2_v1_viewport_set_gdat_scene_map_origin(Tk2Viewport *v, int32_t x, int32_t y) {
    if (!v) return;
    v->map_origin_x = x;
    v->map_origin_y = y;
    mark(v);
}

void tk2_v1_viewport_set_gdat_scene_map_flip_seed(Tk2Viewport *v, int32_t seed) {
    if (!v) return;
    // Keeps the low six bits, so 64 becomes 0 and -1 becomes 63.
    v->flip_seed = seed & 0x3F;
    mark(v);
}

// The palette is copied, so the caller may drop its map afterwards. Without the flag, an id and a
// map together, the palette is switched off and zeroed.
void tk2_v1_viewport_set_gdat_interface_palette(Tk2Viewport *v, int enable, int32_t palette_id,
                                                const uint8_t *colour_map) {
    if (!v) return;
    if (enable && palette_id && colour_map) {
        v->interface_palette_valid = 1;
        v->interface_palette_id = palette_id;
        std::memcpy(v->interface_palette, colour_map, sizeof v->interface_palette);
    } else {
        v->interface_palette_valid = 0;
        v->interface_palette_id = 0;
        std::memset(v->interface_palette, 0, sizeof v->interface_palette);
    }
    mark(v);
}

void tk2_v1_viewport_set_moneybox_panel(Tk2Viewport *v, uint16_t link, uint8_t owner,
                                        const uint16_t *order, const uint16_t *counts,
                                        const uint16_t *kinds, const uint16_t *images) {
    if (!v) return;
    // The panel is emptied before the arguments are judged, so it is either complete or absent,
    // never a mix of old and new coins.
    v->moneybox_present = 0;
    v->moneybox_link = 0xFFFF;
    v->moneybox_owner = 255;
    for (uint16_t &slot : v->coin_order) slot = 0xFFFF;
    std::memset(v->coin_counts, 0, sizeof v->coin_counts);
    std::memset(v->coin_kinds, 0, sizeof v->coin_kinds);
    std::memset(v->coin_images, 0, sizeof v->coin_images);
    v->moneybox_hash = 0;
    v->moneybox_value = 0;
    if (link == 0xFFFF || owner == 255 || !order || !counts || !kinds || !images) return;
    std::memcpy(v->coin_order, order, sizeof v->coin_order);
    std::memcpy(v->coin_counts, counts, sizeof v->coin_counts);
    std::memcpy(v->coin_kinds, kinds, sizeof v->coin_kinds);
    std::memcpy(v->coin_images, images, sizeof v->coin_images);
    v->moneybox_link = link;
    v->moneybox_owner = owner;
    v->moneybox_present = 1;
    mark(v);
}

// Limits the words to 5 and 8, but activity is judged on the words as given. Light 9 with ambient
// 0 gives level 5, ambient 0 and active 1. Each output may be null.
void tk2_v1_viewport_scene_light_control(uint16_t light_word, uint16_t ambient_word, uint8_t *level,
                                         uint8_t *ambient, int *active) {
    if (level) *level = (uint8_t)(light_word > 5 ? 5 : light_word);
    if (ambient) *ambient = (uint8_t)(ambient_word > 8 ? 8 : ambient_word);
    if (active) *active = light_word || ambient_word ? 1 : 0;
}

int tk2_v1_viewport_wall_ornament_visible(int ornament_class, int hide) {
    return ornament_class == 3 && hide ? 0 : 1;
}

// Maps one pixel's colour and keeps the counters. Colours from 16 up pass through unchanged. Below
// 16 an active local palette wins over the interface palette, even when it maps each colour to
// itself.
uint8_t tk2_v1_material_palette_color(Tk2Viewport *v, uint8_t colour, int32_t *counter) {
    if (!v) return colour;
    if (counter) ++*counter;
    if (colour >= 16) return colour;
    if (v->scene_control_valid && (v->scene_words[3] || v->scene_words[4] || v->scene_words[10])) {
        ++v->scene_light_pixels;
    }
    if (v->local_palette_active) {
        // An identity map changes nothing, so it is not counted as a lookup.
        if (identity(v->local_palette)) return colour;
        ++v->local_palette_lookups;
        return v->local_palette[colour];
    }
    return v->interface_palette_valid ? v->interface_palette[colour] : colour;
}

// Makes the same choices as the single-pixel function once and stores them as a table, so a
// drawing loop can index it directly. The two must be changed together, or the picture and its
// counters would differ by drawing path.
void tk2_v1_material_palette_mapping(const Tk2Viewport *v, Tk2ColourMapping *out) {
    for (int c = 0; c < 256; ++c) out->colour[c] = (uint8_t)c;
    out->counts_light = out->counts_lookup = 0;
    if (!v) return;
    out->counts_light = v->scene_control_valid &&
                        (v->scene_words[3] || v->scene_words[4] || v->scene_words[10]);
    if (v->local_palette_active) {
        if (identity(v->local_palette)) return;
        out->counts_lookup = 1;
        for (int c = 0; c < 16; ++c) out->colour[c] = v->local_palette[c];
    } else if (v->interface_palette_valid) {
        for (int c = 0; c < 16; ++c) out->colour[c] = v->interface_palette[c];
    }
}

// Adds in one go what the single-pixel function would have counted. For 100 pixels, 30 of them
// below 16, the counter grows by 100 and the light and lookup counts by 30 each if the mapping
// enables them.
void tk2_v1_material_palette_count(Tk2Viewport *v, const Tk2ColourMapping *m, int32_t *counter,
                                   int32_t pixels, int32_t pixels_below_16) {
    if (!v || !m) return;
    if (counter) *counter += pixels;
    if (m->counts_light) v->scene_light_pixels += pixels_below_16;
    if (m->counts_lookup) v->local_palette_lookups += pixels_below_16;
}

void tk2_v1_apply_source_gray_overlay(Tk2Viewport *v, int32_t x, int32_t y, int32_t width,
                                      int32_t height) {
    if (!v || !v->target || !v->interface_palette_valid || width <= 0 || height <= 0) return;
    const int32_t clip_w = v->backbuffer_only ? TK2_BACKBUFFER_WIDTH : TK2_VIEWPORT_WIDTH;
    const int32_t clip_h = v->backbuffer_only ? TK2_BACKBUFFER_HEIGHT : TK2_VIEWPORT_HEIGHT;
    // 64-bit edges keep x plus width from overflowing for rectangles far outside the target.
    const int64_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    // Never past a row of the target, whatever its stride.
    const int64_t right = clip_w < v->stride ? clip_w : v->stride;
    const int64_t x1 = (int64_t)x + width < right ? (int64_t)x + width : right;
    const int64_t y1 = (int64_t)y + height < clip_h ? (int64_t)y + height : clip_h;
    const uint8_t gray = v->interface_palette[0];
    for (int64_t py = y0; py < y1; ++py) {
        uint8_t *row = v->target + py * v->stride;
        for (int64_t px = x0; px < x1; ++px) {
            // The pattern is tied to the rectangle's own corner: at (x, y) the sum is 2y, which is
            // even, so the corner is painted and the next pixel is not. Clipping does not shift it
            // because the unclipped x and y are used.
            if (((px + py + y - x) & 1) == 0) row[px] = gray;
        }
    }
    ++v->interface_pixels;
}

// Sets the scene that plans, light and bindings are measured against, then drops plans and light
// that no longer match. A graphics set outside 0 to 255 or a zero check value makes the scene
// invalid and clears its words.
void tk2_v1_viewport_set_gdat_scene_control(Tk2Viewport *v, int enable, int32_t graphics_set,
                                            uint32_t scene_check, const uint16_t words[10]) {
    if (!v) return;
    const bool in_range = enable && graphics_set >= 0 && graphics_set < 256;
    const bool valid = in_range && scene_check != 0;
    v->scene_control_valid = valid ? 1 : 0;
    v->graphics_set = valid ? graphics_set : 0;
    v->scene_check = in_range ? scene_check : 0;
    // The stored words count from 1, so words[0] lands in scene_words[1]; entry 0 is not written
    // here.
    for (int w = 1; w <= 10; ++w) v->scene_words[w] = valid && words ? words[w - 1] : 0;
    // An invalid scene can keep no plan. A valid one keeps its plan if graphics set and hash both
    // still match, so setting the same scene twice does not lose it.
    if (!valid) {
        v->clamped_light = 0;
        v->clamped_ambient = 0;
        v->light_words_present = 0;
        v->scene_plan = nullptr;
    } else if (v->scene_plan && (v->scene_plan->graphics_set != graphics_set ||
                                 v->scene_plan->plan_hash != scene_check)) {
        v->scene_plan = nullptr;
    }
    v->scene_plan_rejected = 0;
    // The wall plan is tied to the check value noted when it was set, as it carries a hash of its
    // own.
    if (!(valid && v->wall_plan && v->wall_plan->graphics_set == graphics_set &&
          v->wall_plan_scene_check == scene_check)) {
        v->wall_plan = nullptr;
        v->wall_plan_scene_check = 0;
    }
    if (!(valid && v->scene_check == v->light_plan_hash)) {
        // The input value stays as it was.
        v->light_match = 0;
        v->light_level = 0;
        v->light_plan_hash = 0;
        v->light_check = 0;
    }
    mark(v);
}

// Takes the plan only if it belongs to the current scene and its receipt still hashes to the
// stored value. Clearing with null does not count as a rejection, while a refused plan sets the
// rejected flag. The pointer is kept, so the plan must outlive its use.
void tk2_v1_viewport_set_gdat_scene_material_plan(Tk2Viewport *v, const Tk2ScenePlan *plan) {
    if (!v) return;
    v->scene_plan = nullptr;
    v->scene_plan_rejected = 0;
    mark(v);
    if (!plan) return;
    const uint32_t receipt_hash = tk2_v1_gdat_scene_query_blit_rect_hash(&plan->blit_rect_receipt);
    const bool receipt_good = plan->blit_rect_receipt.valid && plan->blit_rect_receipt_hash &&
                              plan->blit_rect_receipt_hash == receipt_hash &&
                              tk2_v1_gdat_scene_m11_command_plan_draw_order_valid(plan);
    const bool ours = plan->valid && v->scene_control_valid && plan->graphics_set == v->graphics_set &&
                      plan->plan_hash == v->scene_check;
    if (ours && receipt_good)
        v->scene_plan = plan;
    else
        v->scene_plan_rejected = 1;
}

// Records the current scene check beside the plan, which lets a later scene change find out that
// the plan is stale.
void tk2_v1_viewport_set_gdat_wall_material_plan(Tk2Viewport *v, const Tk2WallPlan *plan) {
    if (!v) return;
    const bool taken = plan && plan->valid && plan->command_count && plan->plan_hash &&
                       v->scene_control_valid && plan->graphics_set == v->graphics_set;
    v->wall_plan = taken ? plan : nullptr;
    v->wall_plan_scene_check = taken ? v->scene_check : 0;
    v->wall_plan_blits = 0;
    mark(v);
}

void tk2_v1_viewport_set_gdat_door_overlay_material_plan(Tk2Viewport *v,
                                                         const Tk2DoorOverlayPlan *plan) {
    if (!v) return;
    v->door_overlay_plan = plan;
    v->door_overlay_matches = 0;
}

void tk2_v1_viewport_set_scene_map_load_token(Tk2Viewport *v, int32_t token) {
    if (!v) return;
    v->map_load_token = token;
    mark(v);
}

// Copies the scene words into a record of their own. The copy does not follow later scene changes,
// which is why the floor receipt compares its token and check value again.
int tk2_v1_viewport_bind_static_graphicsset_scene_record(Tk2Viewport *v, int32_t map_token,
                                                         uint32_t scene_check) {
    if (!v || !binding_allowed(v, map_token, scene_check)) return 0;
    Tk2StaticSceneRecord &r = v->static_scene;
    r.valid = 1;
    r.map_token = map_token;
    r.scene_check = scene_check;
    r.graphics_set = (uint8_t)v->graphics_set;
    for (int w = 0; w < 4; ++w) r.words[w] = v->scene_words[w + 1];
    r.word10 = v->scene_words[10];
    r.category = 8;
    const uint8_t entries[5] = {0, 1, 6, 7, 9};
    std::memcpy(r.entries, entries, sizeof r.entries);
    return 1;
}

// Common path of the single-binding wrappers below. A refused call leaves the earlier binding in
// place.
int tk2_v1_viewport_bind_static_scene(Tk2Viewport *v, int binding, int32_t map_token,
                                      uint32_t scene_check) {
    if (!v || binding < 0 || binding >= TK2_STATIC_BINDINGS ||
        !binding_allowed(v, map_token, scene_check))
        return 0;
    v->bindings[binding] = Tk2StaticBinding{map_token, (int32_t)scene_check, 1};
    if (binding == TK2_BIND_WALL) {
        // Binding all walls marks squares 0 to 11 at once, one bit each.
        v->wall_square_mask = 0x0FFF;
        v->last_wall_square = 0;
    }
    return 1;
}

// The wrappers from here on differ only in the binding index and share one signature, so they can
// be listed in the table of the bind-all function.
int tk2_v1_viewport_bind_static_scene_light_control(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_LIGHT, map_token, scene_check);
}

int tk2_v1_viewport_bind_static_scene_ambient_light_control(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_AMBIENT_LIGHT, map_token, scene_check);
}

int tk2_v1_viewport_bind_static_scene_ambient_darkness_control(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_AMBIENT_DARKNESS, map_token, scene_check);
}

int tk2_v1_viewport_bind_static_scene_flags_control(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_FLAGS, map_token, scene_check);
}

int tk2_v1_viewport_bind_static_scene_colorkey_control(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_COLOUR_KEY, map_token, scene_check);
}

int tk2_v1_viewport_bind_static_scene_floor_material(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_FLOOR, map_token, scene_check);
}

int tk2_v1_viewport_bind_static_scene_ceiling_material(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_CEILING, map_token, scene_check);
}

int tk2_v1_viewport_bind_static_scene_all_wall_materials(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_WALL, map_token, scene_check);
}

int tk2_v1_viewport_bind_static_scene_door_frame_material(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_DOOR_FRAME, map_token, scene_check);
}

int tk2_v1_viewport_bind_static_scene_door_frame_d1c_material(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_DOOR_FRAME_D1C, map_token, scene_check);
}

int tk2_v1_viewport_bind_static_scene_door_frame_d2c_material(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    return tk2_v1_viewport_bind_static_scene(v, TK2_BIND_DOOR_FRAME_D2C, map_token, scene_check);
}

// The record is bound first and uses the same token and check test as the others, so a mismatch
// stops here before any binding is written.
int tk2_v1_viewport_bind_static_scene_all(Tk2Viewport *v, int32_t map_token, uint32_t scene_check) {
    if (!tk2_v1_viewport_bind_static_graphicsset_scene_record(v, map_token, scene_check)) return 0;
    using Binder = int (*)(Tk2Viewport *, int32_t, uint32_t);
    static const Binder binders[] = {tk2_v1_viewport_bind_static_scene_light_control,
                                     tk2_v1_viewport_bind_static_scene_ambient_light_control,
                                     tk2_v1_viewport_bind_static_scene_ambient_darkness_control,
                                     tk2_v1_viewport_bind_static_scene_flags_control,
                                     tk2_v1_viewport_bind_static_scene_colorkey_control,
                                     tk2_v1_viewport_bind_static_scene_floor_material,
                                     tk2_v1_viewport_bind_static_scene_ceiling_material,
                                     tk2_v1_viewport_bind_static_scene_all_wall_materials,
                                     tk2_v1_viewport_bind_static_scene_door_frame_material,
                                     tk2_v1_viewport_bind_static_scene_door_frame_d1c_material,
                                     tk2_v1_viewport_bind_static_scene_door_frame_d2c_material};
    for (const Binder bind : binders)
        if (!bind(v, map_token, scene_check)) return 0;
    return 1;
}

// Adds one square to the walls already bound instead of replacing them. A square whose frame has
// no width or height is refused.
int tk2_v1_viewport_bind_static_scene_wall_material(Tk2Viewport *v, int32_t map_token,
                                                    uint32_t scene_check, int square) {
    const Tk2WallFrame *frame = tk2_v1_get_wall_frame(square);
    if (!v || !frame || frame->byte_width == 0 || frame->height == 0 ||
        !binding_allowed(v, map_token, scene_check))
        return 0;
    v->bindings[TK2_BIND_WALL] = Tk2StaticBinding{map_token, (int32_t)scene_check, 1};
    v->wall_square_mask = (uint16_t)(v->wall_square_mask | (1u << square));
    v->last_wall_square = (uint8_t)square;
    // Capped at 50: cell 3 gives 37, while cell 20 would give 54 and is stored as 50.
    const int field = 34 + tk2_v1_viewport_wmproject_cell_for_square(square);
    v->last_wall_field = (uint8_t)(field > 50 ? 50 : field);
    return 1;
}

void tk2_v1_viewport_set_asset_provider(Tk2Viewport *v, Tk2ViewportAssetProvider provider,
                                        void *user) {
    if (!v) return;
    v->asset_provider = provider;
    v->asset_user = user;
    mark(v);
}

void tk2_v1_viewport_set_asset_palette_provider(Tk2Viewport *v, Tk2ViewportPaletteProvider provider,
                                                void *user) {
    if (!v) return;
    v->palette_provider = provider;
    v->palette_user = user;
    // Turns the local palette off, so colour lookups fall back to the interface palette if one is
    // valid.
    v->local_palette_active = 0;
    std::memset(v->local_palette + 8, 0, 8);
    mark(v);
}

void tk2_v1_viewport_set_door_surface_view_provider(Tk2Viewport *v, const void *view,
                                                    uint64_t value) {
    if (!v) return;
    v->door_surface_view = view;
    v->door_surface_value = value;
    mark(v);
}

void tk2_v1_viewport_set_asset_loader(Tk2Viewport *v, const Tk2GdatLoader *loader) {
    if (!v) return;
    v->loader = loader;
    mark(v);
}

void tk2_v1_viewport_set_source_materials_required(Tk2Viewport *v, int flag) {
    if (!v) return;
    const int32_t on = flag ? 1 : 0;
    // Square light is rewritten on the step from off to on alone, so repeated calls leave it as it
    // is. Without a matched receipt the squares go to 0, and turning the flag off does not bring
    // back the old light.
    if (on && !v->source_materials_required) {
        for (Tk2ViewSquare &square : v->squares) square.light = v->light_match ? v->light_level : 0;
    }
    v->source_materials_required = on;
    mark(v);
}

// A receipt counts only when it is complete, comes from the current graphics set and was made for
// the current scene check. Anything else resets all light fields, and the squares follow if source
// materials are required.
void tk2_v1_viewport_set_c_light_receipt(Tk2Viewport *v, const Tk2MapLightReceipt *r) {
    if (!v) return;
    const bool taken = r && r->valid && r->check_value && r->input_value &&
                       v->scene_control_valid && r->graphics_set == v->graphics_set;
    v->light_match = taken && r->scene_plan_hash == v->scene_check ? 1 : 0;
    v->light_level = v->light_match ? r->level : 0;
    v->light_plan_hash = v->light_match ? r->scene_plan_hash : 0;
    v->light_input = v->light_match ? r->input_value : 0;
    v->light_check = v->light_match ? r->check_value : 0;
    if (v->source_materials_required) {
        for (Tk2ViewSquare &square : v->squares) square.light = v->light_level;
    }
    mark(v);
}

void tk2_v1_viewport_set_gdat_interface_text_palette(Tk2Viewport *v, int enable, int32_t palette_id,
                                                     const uint8_t *colour_map) {
    if (!v) return;
    const bool keep = enable && palette_id && colour_map;
    v->text_palette_valid = keep ? 1 : 0;
    v->text_palette_id = keep ? palette_id : 0;
    if (keep) {
        std::memcpy(v->text_palette, colour_map, sizeof v->text_palette);
    } else {
        std::memset(v->text_palette, 0, sizeof v->text_palette);
    }
    mark(v);
}

void tk2_v1_viewport_set_gdat_interface_hud_layout(Tk2Viewport *v,
                                                   const Tk2InterfaceHudLayout *layout) {
    if (!v) return;
    v->hud_layout = layout && layout->valid ? layout : nullptr;
    mark(v);
}

void tk2_v1_viewport_set_gdat_interface_font(Tk2Viewport *v, const uint8_t *font, int32_t size) {
    if (!v) return;
    v->font = font;
    v->font_size = font ? size : 0;
    mark(v);
}

void tk2_v1_viewport_set_gdat_interface_rect14(Tk2Viewport *v, const Tk2Rect14Entry *table,
                                               int32_t count, int32_t size) {
    if (!v) return;
    // Table, count and size are either all set or all empty, so no count is left without a table.
    const bool listed = table && count;
    v->rect14 = listed && size ? table : nullptr;
    v->rect14_count = listed && size ? count : 0;
    v->rect14_size = listed ? size : 0;
    mark(v);
}

namespace {

// Hashes the visible pixels of each row and skips the padding, so one picture gives the same value
// at any stride. The index is computed in size_t because row times stride may exceed an int32_t. A
// zero result becomes 1.
uint32_t material_check(const uint8_t *pixels, int32_t width, int32_t rows, int32_t stride) {
    uint32_t h = 0x811C9DC5u;
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x)
            h = gk_fnv1a32_byte(h, pixels[(size_t)y * (size_t)stride + (size_t)x]);
    return h ? h : 1u;
}

}  // namespace

// Two values are packed in each 64-bit argument: rows in the low half and stride in the high half,
// then the valid mark low and the expected hash high. Rows 32 with stride 64 is (64 << 32) | 32.
int tk2_v1_viewport_set_g1_scene_creature_material_direct(
    Tk2Viewport *v, int enable, uint32_t key_a, uint32_t key_b, int type, uint16_t frame_word,
    const uint8_t *pixels, int32_t width, uint64_t rows_stride, const uint8_t *colour_map,
    uint64_t valid_hash) {
    if (!v) return 0;
    mark(v);
    Tk2SceneCreatureMaterial &m = v->scene_creature_material;
    m = Tk2SceneCreatureMaterial{};
    const int32_t rows = (int32_t)(uint32_t)rows_stride,
                  stride = (int32_t)(uint32_t)(rows_stride >> 32);
    const uint32_t valid = (uint32_t)valid_hash, expected = (uint32_t)(valid_hash >> 32);
    // The description is stored before the checks, so a refused material still shows what was
    // asked for, with pixels and present left at their reset values.
    m.enabled = enable ? 1 : 0;
    m.key_a = key_a;
    m.key_b = key_b;
    m.type = type;
    m.frame_word = frame_word;
    m.width = width;
    m.rows = rows;
    m.stride = stride;
    if (!enable || type < 0 || type > 255 || frame_word == 0 || !pixels || width <= 0 ||
        rows <= 0 || stride < width || valid == 0)
        return 0;
    const uint32_t h = material_check(pixels, width, rows, stride);
    // An expected hash of 0 skips the comparison here; the item function below insists on one.
    if (expected != 0 && h != expected) return 0;
    m.pixels = pixels;
    if (colour_map) std::memcpy(m.colour_map, colour_map, 16);
    m.hash = h;
    m.present = 1;
    return 1;
}

// Here width is the low half and rows the high half of the packed size. Unlike the creature
// version, a colour map and an expected hash are both required.
int tk2_v1_viewport_set_g1_scene_item_material_direct(Tk2Viewport *v, int enable, int category,
                                                      int item_index, uint16_t link, int cell,
                                                      uint32_t key_a, uint32_t key_b,
                                                      const uint8_t *pixels, uint64_t width_rows,
                                                      int32_t stride, const uint8_t *colour_map,
                                                      uint64_t valid_hash) {
    if (!v) return 0;
    Tk2SceneItemMaterial &m = v->scene_item_material;
    m = Tk2SceneItemMaterial{};
    const int32_t width = (int32_t)(uint32_t)width_rows,
                  rows = (int32_t)(uint32_t)(width_rows >> 32);
    const uint32_t valid = (uint32_t)valid_hash, expected = (uint32_t)(valid_hash >> 32);
    m.enabled = enable ? 1 : 0;
    m.category = (uint8_t)category;
    m.item_index = (uint8_t)item_index;
    m.link = link;
    m.cell = cell;
    m.key_a = key_a;
    m.key_b = key_b;
    m.width = width;
    m.rows = rows;
    m.stride = stride;
    if (!enable || category < 16 || category > 21 || item_index < 0 || item_index > 255 ||
        link == 0xFFFE || cell == 0 || width <= 0 || rows <= 0 || stride < width || !colour_map ||
        !pixels || valid == 0 || expected == 0)
        return 0;
    const uint32_t h = material_check(pixels, width, rows, stride);
    if (h != expected) return 0;
    m.pixels = pixels;
    std::memcpy(m.colour_map, colour_map, 16);
    m.hash = h;
    m.present = 1;
    return 1;
}

void tk2_v1_viewport_set_g1_wall_gfx_materials(Tk2Viewport *v,
                                               const Tk2WallGfxMaterialList *wall_graphics,
                                               const Tk2WallGfxMaterialList *wall_texts) {
    if (!v) return;
    v->wall_gfx_materials = wall_graphics && wall_graphics->valid ? wall_graphics : nullptr;
    v->wall_text_materials = wall_texts && wall_texts->valid ? wall_texts : nullptr;
    mark(v);
}

// Takes a picture and a second byte block that must both match their expected hashes, held in the
// high halves of the packed values, before either pointer is stored. Both blocks stay the
// caller's.
int tk2_v1_viewport_set_g1_scene_wall_button_material_direct(
    Tk2Viewport *v, int enable, uint32_t key, int category, int kind, uint32_t key_a,
    uint32_t key_b, uint16_t link, const uint8_t *pixels, uint64_t width_rows, int32_t stride,
    const uint8_t *colour_map, uint64_t valid_hash, uint16_t word, const uint8_t *second,
    uint32_t second_length, uint64_t second_valid_hash) {
    if (!v) return 0;
    Tk2SceneWallButtonMaterial &m = v->scene_wall_button_material;
    m = Tk2SceneWallButtonMaterial{};
    const int32_t width = (int32_t)(uint32_t)width_rows,
                  rows = (int32_t)(uint32_t)(width_rows >> 32);
    m.enabled = enable ? 1 : 0;
    m.key = key;
    m.category = (uint8_t)category;
    m.kind = (uint8_t)kind;
    m.key_a = key_a;
    m.key_b = key_b;
    m.link = link;
    m.width = width;
    m.rows = rows;
    m.stride = stride;
    m.word = word;
    m.second_length = second_length;
    if (!enable || key == 0 || category < 0 || category > 255 || kind != 1 || link == 0xFFFE ||
        !pixels || width <= 0 || rows <= 0 || stride < width || !second ||
        second_length > 0x7FFFFFFFu)
        return 0;
    // Unlike the pixel hash, this one is not moved off zero, and an empty block hashes to the
    // starting value itself, so a length of 0 needs that as its expected hash.
    uint32_t second_hash = 0x811C9DC5u;
    for (uint32_t k = 0; k < second_length; ++k)
        second_hash = gk_fnv1a32_byte(second_hash, second[k]);
    const uint32_t h = material_check(pixels, width, rows, stride);
    if (second_hash != (uint32_t)(second_valid_hash >> 32) || h != (uint32_t)(valid_hash >> 32))
        return 0;
    m.pixels = pixels;
    if (colour_map) std::memcpy(m.colour_map, colour_map, 16);
    m.hash = h;
    m.second = second;
    m.second_hash = second_hash;
    m.present = 1;
    mark(v);
    return 1;
}

int tk2_v1_g1_creature_v5_material_matches(const Tk2CreatureV5MaterialList *list,
                                           const Tk2CreatureV5Material *w) {
    if (!list || !w || !list->valid || list->count <= 0) return 0;
    // At most eight entries are searched, whatever count the list gives.
    const int n = list->count < 8 ? list->count : 8;
    for (int k = 0; k < n; ++k) {
        const Tk2CreatureV5Material &e = list->e[k];
        if (e.link == w->link && e.key_a == w->key_a && e.key_b == w->key_b &&
            e.byte_a == w->byte_a && e.byte_b == w->byte_b && e.frame_word == w->frame_word &&
            e.size_a == w->size_a && e.size_b == w->size_b && e.expected_size == w->expected_size)
            return 1;
    }
    return 0;
}

// The low byte of category_owner is the category and must be 10; the next byte is the owner, so
// 0x030A means owner 3. Ownership for an earlier map fails the token test and the stored one is
// kept.
int tk2_v1_viewport_set_floor_gfx_viewport_ownership(Tk2Viewport *v,
                                                     const Tk2FloorGfxOwnership *o) {
    if (!v || !o || !o->valid || !o->ownership_token || o->map_token != v->map_load_token ||
        (o->category_owner & 0xFF) != 10)
        return 0;
    v->floor_ownership = *o;
    v->floor_ownership_word = o->ownership_token;
    return 1;
}

// Builds the receipt from the static scene record and the floor ownership. Both are copies taken
// earlier, so each is compared again with the current map and scene; on a mismatch the output
// stays zeroed.
int tk2_v1_viewport_floor_gfx_render_plan_receipt(const Tk2Viewport *v, Tk2FloorGfxReceipt *out) {
    if (!out) return 0;
    *out = Tk2FloorGfxReceipt{};
    if (!v) return 0;
    const Tk2StaticSceneRecord &r = v->static_scene;
    const Tk2FloorGfxOwnership &o = v->floor_ownership;
    if (!v->scene_control_valid || !r.valid || r.map_token != v->map_load_token ||
        r.scene_check != v->scene_check || r.graphics_set != (uint8_t)v->graphics_set ||
        v->graphics_set < 0 || !o.valid || o.map_token != v->map_load_token ||
        (o.category_owner & 0xFF) != 10)
        return 0;
    for (int32_t &word : out->status) word = 1;
    out->map_token = v->map_load_token;
    out->category = 10;
    out->owner = (uint8_t)(o.category_owner >> 8);
    out->ownership_word = v->floor_ownership_word;
    out->scene_check = r.scene_check;
    out->word1 = r.words[0];
    out->word2 = r.words[1];
    out->word2_bit5 = (r.words[1] >> 5) & 1;
    static const uint8_t entries[5] = {0, 1, 6, 7, 9};
    for (int k = 0; k < 5; ++k) {
        out->triples[k][0] = 8;
        out->triples[k][1] = r.graphics_set;
        out->triples[k][2] = entries[k];
    }
    out->word3 = r.words[2];
    out->word4 = r.words[3];
    out->word10 = r.word10;
    return 1;
}

// Describes a creature material by its measurements alone. It shares the slot with the direct
// version, so each call replaces what the other stored, and 1 means the description is well
// formed, not that pixels are present.
int tk2_v1_viewport_set_g1_scene_creature_material(Tk2Viewport *v, int enable, uint32_t key_a,
                                                   uint32_t key_b, int type, uint16_t frame_word,
                                                   int32_t width, int32_t height,
                                                   uint64_t size_pair) {
    if (!v) return 0;
    mark(v);
    Tk2SceneCreatureMaterial &m = v->scene_creature_material;
    m = Tk2SceneCreatureMaterial{};
    const int32_t stride = (int32_t)(uint32_t)size_pair;
    const uint32_t second = (uint32_t)(size_pair >> 32);
    m.enabled = enable ? 1 : 0;
    m.key_a = key_a;
    m.key_b = key_b;
    m.type = type;
    m.frame_word = frame_word;
    m.width = width;
    m.rows = height;
    m.stride = stride;
    // The high half of the size pair is only tested for being nonzero and is not stored.
    return enable && type >= 0 && type < 256 && frame_word != 0 && width > 0 && height > 0 &&
                   stride >= width && second != 0
               ? 1
               : 0;
}
