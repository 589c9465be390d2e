/*
 * Runs the passes of one frame in painter's order and judges whether the result is whole. The
 * frame state is reset first, then light and binding flags are taken, then the indoor or outdoor
 * route draws the scene, and overlays, chrome and dialogue follow. Passes leave receipts and miss
 * counts on the viewport; the routes copy the receipts into the evidence, and the frame receipt is
 * worked out from that evidence. A backbuffer-only frame stops after the weather, and the
 * screen-owned passes then build on the same evidence without a reset.
 */
#include "tk2/view/tk2_v1_frame_render.h"

#include <algorithm>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/view/tk2_v1_doors.h"
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_hud_passes.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_wall_ornaments.h"
#include "tk2/view/tk2_v1_walls.h"
#include "tk2/view/tk2_v1_weather_gdat.h"

// Read as a ring by tk2_v1_moneybox_coin_offsets, whose modulo of 32 must match the number of
// pairs here.
const int8_t tk2_v1_moneybox_scatter_offsets[32][2] = {
    {-2, 10}, {-8, 3},  {7, -3},  {-6, 10},  {8, -7},  {-8, 11}, {2, -2},  {8, -11},
    {0, 0},   {4, 8},   {-8, -10}, {6, 7},   {2, 2},   {-6, 9},  {-3, -11}, {2, 11},
    {0, -11}, {-5, -7}, {-3, 3},  {8, 11},   {0, -5},  {6, -9},  {-7, 3},  {5, 1},
    {4, -7},  {-8, -3}, {8, 3},   {-3, -2},  {0, 7},   {-3, -4}, {-4, 0},  {2, -11}};

namespace {

void miss(Tk2Viewport *v, uint32_t bit) {
    ++v->pass_miss_count;
    v->pass_miss_mask |= bit;
}

int view_height(const Tk2Viewport *v) {
    return v->backbuffer_only ? TK2_BACKBUFFER_HEIGHT : TK2_VIEWPORT_HEIGHT;
}

// A binding counts only for the map load and scene it was made for, so one left from an earlier
// map fails here without having to be cleared.
bool bound_for(const Tk2Viewport *v, int binding) {
    const Tk2StaticBinding &b = v->bindings[binding];
    return b.bound && b.map_token == v->map_load_token && (uint32_t)b.scene_check == v->scene_check;
}
bool record_bound(const Tk2Viewport *v) {
    return v->static_scene.valid && v->static_scene.map_token == v->map_load_token &&
           v->static_scene.scene_check == v->scene_check;
}
// A palette id of 0 means no palette, even with the valid flag set.
bool palette_bound(const Tk2Viewport *v) {
    return v->interface_palette_valid && v->interface_palette_id != 0;
}

// Must run before anything else in a frame, since the later steps add to these counters and write
// into the evidence. The miss count matters most: one left over would keep the new frame from
// being complete. The running hash restarts from the FNV basis, not from 0.
void reset_frame(Tk2Viewport *v) {
    tk2_v1_viewport_reset_source_click_targets(v);
    v->teleporter_field_draws = 0;
    v->pass_miss_count = 0;
    v->pass_miss_mask = 0;
    std::memset(v->pass_counters, 0, sizeof v->pass_counters);
    v->wall_plan_blits = 0;
    v->floor_ceiling_bands = 0;
    v->floor_ceiling_source_draws = 0;
    v->floor_ceiling_expected = v->floor_ceiling_drawn = 0;
    v->floor_receipt = Tk2BandReceipt{};
    v->ceiling_receipt = Tk2BandReceipt{};
    v->wall_expected_squares = v->wall_drawn_squares = 0;
    v->wall_expected_cells = v->wall_drawn_cells = 0;
    v->wall_panel_draws = v->scene_control_draws = 0;
    v->wall_receipt = Tk2PassReceipt{};
    v->door_expected_layers = v->door_drawn_layers = 0;
    std::memset(v->door_draws, 0, sizeof v->door_draws);
    v->wall_button_draws = 0;
    std::memset(v->door_receipts, 0, sizeof v->door_receipts);
    v->ornament_expected = v->ornament_drawn = 0;
    v->ornament_draws = 0;
    v->ornament_receipt = Tk2PassReceipt{};
    v->text_counter = 0;
    v->glyph_counter = 0;
    Tk2ViewObjects &o = v->objects;
    o.creature_receipt = Tk2CreatureReceipt{};
    o.item_receipt = Tk2ItemReceipt{};
    o.projectile_receipt = Tk2ProjectileReceipt{};
    o.trace_count = o.trace_count_copy = 0;
    v->hud.top_bar = Tk2HudChromeReceipt{};
    v->hud.side_panel = Tk2HudChromeReceipt{};
    v->hud.hand = Tk2HandPresentation{};
    v->hud.running_hash = k_tk2_fnv_basis;
    v->evidence = Tk2PassEvidence{};
    v->frame_receipt = Tk2ViewportFrameReceipt{};
}

// Runs before take_flags, which copies the clamped values into the evidence. Without valid scene
// control the light fields keep the values they had.
void take_scene_light(Tk2Viewport *v) {
    if (!v->scene_control_valid) return;
    uint8_t light = 0, ambient = 0;
    int present = 0;
    tk2_v1_viewport_scene_light_control(v->scene_words[4], v->scene_words[10], &light, &ambient,
                                        &present);
    v->clamped_light = light;
    v->clamped_ambient = ambient;
    v->light_words_present = present;
    // Any one of the third scene word, the light or the ambient value being nonzero turns this on.
    v->scene_light_pixels = (v->scene_words[3] || light || ambient) ? 1 : 0;
}

void take_flags(Tk2Viewport *v) {
    Tk2PassEvidence &e = v->evidence;
    e.indoor = v->outdoor ? 0 : 1;
    e.static_scene_bound = record_bound(v) ? 1 : 0;
    e.palette_bound = palette_bound(v) ? 1 : 0;
    // The light binding is tied to a map, a scene, a palette and the static record at once;
    // source_complete and the indoor door pass both depend on this flag.
    e.light_palette_bound = v->scene_control_valid && v->map_load_token && v->scene_check &&
                                    palette_bound(v) && record_bound(v) &&
                                    bound_for(v, TK2_BIND_LIGHT)
                                ? 1
                                : 0;
    e.map_token = v->map_load_token;
    e.scene_check = v->scene_check;
    e.palette_id = v->interface_palette_id;
    e.clamped_light = v->clamped_light;
    e.clamped_ambient = v->clamped_ambient;
}

void static_scene_check(Tk2Viewport *v) {
    // Returning here records no miss, but static_done stays 0, and that alone keeps a source frame
    // from being complete.
    if (!v->scene_control_valid) return;
    const Tk2StaticSceneRecord &r = v->static_scene;
    // The word is held to 15 or less because it indexes the interface palette a few lines below.
    // The record must also agree with the viewport's graphics set and word 10, so a record for
    // other light is refused.
    const bool ok = v->map_load_token && v->scene_check && palette_bound(v) && record_bound(v) &&
                    bound_for(v, TK2_BIND_LIGHT) && bound_for(v, TK2_BIND_AMBIENT_DARKNESS) &&
                    bound_for(v, TK2_BIND_COLOUR_KEY) && v->scene_words[1] <= 15 &&
                    r.graphics_set == v->graphics_set && r.category == 8 &&
                    r.word10 == v->scene_words[10];
    if (!ok) {
        miss(v, TK2_PASS_STATIC_SCENE);
        return;
    }
    Tk2PassEvidence &e = v->evidence;
    // The values are positional and must keep the order in which the receipt's fields are
    // declared.
    e.static_scene = Tk2StaticSceneReceipt{1,
                                           8,
                                           (uint8_t)v->graphics_set,
                                           109,
                                           v->map_load_token,
                                           v->scene_check,
                                           v->interface_palette_id,
                                           v->scene_words[1],
                                           v->interface_palette[v->scene_words[1] & 15],
                                           v->scene_words[10],
                                           v->clamped_light,
                                           v->clamped_ambient,
                                           v->light_words_present};
    e.static_done = 1;
}

// Below ground doors are drawn only with the scene's light and palette
// bound when the frame must come from the source materials; a skipped pass
// is a miss. Outdoors no scene light darkens a door: it is drawn as it is.
void door_pass(Tk2Viewport *v, bool source) {
    Tk2PassEvidence &e = v->evidence;
    if (source && !v->outdoor && !e.light_palette_bound) {
        miss(v, TK2_PASS_DOORS);
        return;
    }
    tk2_v1_render_doors(v);
    if (source) {
        e.doors_kind = 4;
        e.door_expected_layers = v->door_expected_layers;
        e.door_drawn_layers = v->door_drawn_layers;
        e.door = v->door_receipts[TK2_DOOR_PANEL];
        // Zero layers drawn is not done, even if zero were expected. The frame receipt asks for
        // this flag only when a square in view has a door.
        e.doors_done = v->door_drawn_layers && v->door_drawn_layers == v->door_expected_layers;
    }
}

// Later passes paint over earlier ones, so the order of the calls decides what hides what: bands,
// teleporter fields, walls, ornaments, doors, then items, creatures and projectiles. In a source
// frame each receipt is copied into the evidence after its pass has run.
void indoor_route(Tk2Viewport *v) {
    const bool source = v->source_materials_required != 0;
    Tk2PassEvidence &e = v->evidence;
    // A viewport marked as changed gets this far even without a target, hence the test.
    if (v->target) tk2_v1_render_background(v);
    tk2_v1_render_floor_ceiling(v);
    if (source) {
        e.floor_kind = 1;
        e.ceiling_kind = 2;
        e.floor = v->floor_receipt;
        e.ceiling = v->ceiling_receipt;
        e.floor_done = e.floor.valid ? 1 : 0;
        e.ceiling_done = e.ceiling.valid ? 1 : 0;
    }
    tk2_v1_render_teleporter_fields(v);
    tk2_v1_render_walls(v);
    if (source) {
        e.walls_kind = 3;
        e.walls = v->wall_receipt;
        e.wall_expected_mask = v->wall_receipt.expected;
        e.wall_drawn_mask = v->wall_receipt.drawn;
        e.walls_done = e.walls.valid ? 1 : 0;
    }
    tk2_v1_render_wall_ornaments(v);
    if (source) {
        e.ornaments_kind = 4;
        e.ornaments = v->ornament_receipt;
        e.ornaments_done = e.ornaments.valid ? 1 : 0;
    }
    door_pass(v, source);
    if (source) {
        e.static_kind = 5;
        static_scene_check(v);
    }
    tk2_v1_render_indoor_items_and_creatures(v);
    if (source) {
        e.creatures_kind = 6;
        e.items_kind = 7;
        e.creature = v->objects.creature_receipt;
        e.item = v->objects.item_receipt;
        e.creatures_done = e.creature.drawn ? 1 : 0;
        e.items_done = e.item.valid ? 1 : 0;
    }
    tk2_v1_render_creature_possession_items(v);
    tk2_v1_render_projectiles(v);
}

void note_outdoor_band(Tk2Viewport *v) {
    if (v->scene_control_valid) ++v->scene_control_draws;
}

// Draws the plan's plane at its rect, nearest-neighbour from the image size
// to the rect size; false when there is nothing to put down.
bool draw_plane(Tk2Viewport *v, const Tk2ScenePlaneCommand &c, const Tk2ScenePlaneGeometry &g,
                bool floor) {
    // A plane without size is reported as not drawn, which the caller turns into a miss.
    if (!c.pixels || !c.width || !c.height || !g.width || !g.height) return false;
    // The plane's own colour map has to be in place before the blit, and it stays installed
    // afterwards.
    std::memcpy(v->local_palette, c.palette_map, 16);
    v->local_palette_check = c.map_hash;
    v->local_palette_active = 1;
    tk2_v1_blit_scaled_material_bitmap_region_ex(v, v->target, v->stride, g.x, g.y, g.width,
                                                 g.height, c.pixels, 0, 0, c.width, c.height,
                                                 c.width, c.height, -1, 0,
                                                 &v->floor_ceiling_pixels);
    ++v->pass_counters[0];
    ++v->floor_ceiling_bands;
    ++v->floor_ceiling_source_draws;
    v->floor_ceiling_drawn |= floor ? 2 : 1;
    Tk2BandReceipt &r = floor ? v->floor_receipt : v->ceiling_receipt;
    r = {1, c.width, c.height, g.x, g.y, g.width, g.height, c.map_hash};
    note_outdoor_band(v);
    return true;
}

// False when the frame must end here.
bool outdoor_route(Tk2Viewport *v) {
    const bool source = v->source_materials_required != 0;
    // Used only for the tiled images; a plan brings its own rectangles.
    const int hh = view_height(v) / 2;
    if (!source) {
        if (v->target && v->graphics_set >= 0 && v->graphics_set <= 255) {
            const Tk2GraphicIndex sky = tk2_v1_viewport_scene_material_graphic_index(v->graphics_set, 1);
            const Tk2GraphicIndex ground = tk2_v1_viewport_scene_material_graphic_index(v->graphics_set, 0);
            for (int k = 0; k < 2; ++k) {
                const uint8_t *pixels = nullptr;
                int32_t w = 0, h = 0, stride = 0;
                // The fetch also installs the image's colour map, so each image is tiled before
                // the next is fetched. One that cannot be fetched is skipped without a miss.
                if (tk2_v1_fetch_viewport_asset(v, k == 0 ? sky : ground, &pixels, &w, &h,
                                                &stride) != 0)
                    continue;
                // k serves as the floor flag as well: 0 puts the sky at row 0, 1 puts the ground
                // at the middle row.
                if (tk2_v1_render_tiled_band(v, pixels, w, h, stride, k == 0 ? 0 : hh, hh, k))
                    note_outdoor_band(v);
            }
        }
    } else {
        // Sky is bit 0 and ground bit 1 here, the other way round from the
        // indoor pass's own mask.
        const Tk2ScenePlan *p = v->scene_plan;
        // The plan goes through the same check as indoors, so stale light, changed pixels or a
        // rectangle outside the view all end the frame here.
        if (!v->target || !tk2_v1_viewport_scene_plan_acceptable(v, p)) {
            miss(v, TK2_PASS_SCENE);
            return false;
        }
        v->floor_ceiling_expected = 3;
        v->floor_ceiling_drawn = 0;
        const uint16_t expected = 3;
        uint16_t drawn = 0;
        if (draw_plane(v, p->planes[1], p->geometry[1], false)) drawn |= 1;
        if (draw_plane(v, p->planes[0], p->geometry[0], true)) drawn |= 2;
        // Both planes are tried before the test, so a failed frame may already have one of them on
        // the target.
        if (drawn != expected) {
            miss(v, TK2_PASS_SCENE);
            return false;
        }
    }
    if (v->target) {
        // The doors, creatures and items of the squares in view stand
        // outdoors as below ground: the same plans place them, in the same
        // order, over sky and ground instead of walls.
        Tk2PassEvidence &e = v->evidence;
        door_pass(v, source);
        tk2_v1_render_indoor_items_and_creatures(v);
        if (source) {
            e.creatures_kind = 6;
            e.items_kind = 7;
            e.creature = v->objects.creature_receipt;
            e.item = v->objects.item_receipt;
            e.creatures_done = e.creature.drawn ? 1 : 0;
            e.items_done = e.item.valid ? 1 : 0;
        }
    }
    return true;
}

// Chrome, hand action and money-box evidence, and the source-complete flag.
void complete_evidence(Tk2Viewport *v, int moneybox_present, uint32_t hash, int32_t value) {
    Tk2PassEvidence &e = v->evidence;
    const bool source = v->source_materials_required != 0;
    e.chrome_kind = 11;
    if (source) {
        // The top bar accounts for the first two chrome entries and the side panel for the last
        // two, so a source frame needs both to be complete.
        if (v->hud.top_bar.drawn) {
            e.top_bar = v->hud.top_bar;
            e.chrome_present[0] = e.chrome_present[1] = 1;
        }
        if (v->hud.side_panel.drawn) {
            e.side_panel = v->hud.side_panel;
            e.chrome_present[2] = e.chrome_present[3] = 1;
        }
    }
    const bool hand_source = v->hand_action_count > 0;
    // The hand pass leaves its pixels in the record whether it drew the
    // picture or filled an empty hand; an untouched record has none.
    const bool hand_set = v->hud.hand.pixels != nullptr;
    if (hand_source && hand_set) {
        e.hand_command_empty = v->hud.hand.drawn ? 0 : 1;
        e.hand_done = 1;
        e.hand = v->hud.hand;
        e.hand_command_set = 1;
    }
    e.moneybox_present = moneybox_present;
    if (moneybox_present) {
        // A box whose images failed has hash 0 and is not drawn; neither is one whose value did
        // not come out above zero.
        e.moneybox_drawn = hash != 0 && value > 0;
        e.moneybox_link = v->moneybox_link;
        e.moneybox_owner = v->moneybox_owner;
        e.moneybox_hash = hash;
        e.moneybox_value = value;
    } else {
        // An absent box counts as drawn so that it cannot hold the frame back. Link -1 and owner
        // 255 mark the absence, and the frame receipt refuses them for a box that is present.
        e.moneybox_drawn = 1;
        e.moneybox_link = -1;
        e.moneybox_owner = 255;
    }
    // Frames that do not need source materials pass without any of the tests below.
    if (!source) {
        e.source_complete = 1;
        return;
    }
    // Doors, creatures and items are not tested here. The frame receipt does that, and only when
    // the view contains some.
    bool ok = e.light_palette_bound && e.floor_done && e.ceiling_done && e.walls_done &&
              e.static_done && e.chrome_present[0] && e.chrome_present[1] &&
              e.chrome_present[2] && e.chrome_present[3];
    if (moneybox_present && !e.moneybox_drawn) ok = false;
    if (hand_source && !(e.hand_done && e.hand_command_set)) ok = false;
    e.source_complete = ok ? 1 : 0;
}

// The receipt is built before the dialogue is drawn, so a miss recorded by the dialogue passes
// does not change it.
void finish_frame(Tk2Viewport *v) {
    tk2_v1_viewport_build_m11_frame_receipt(v, &v->frame_receipt);
    tk2_v1_render_dialogue_open_panel(v);
    tk2_v1_render_dialogue_box(v);
}

bool any_creature(const Tk2Viewport *v) { return v->objects.creature_count > 0; }
bool any_item(const Tk2Viewport *v) { return v->objects.item_count > 0; }
bool any_door(const Tk2Viewport *v) {
    for (const Tk2ViewSquare &s : v->squares)
        if (s.flags & 2) return true;
    return false;
}

// Draws the box image and then its coins, all clipped to the box rectangle, while one hash runs
// through every image. The first image that fails stops the drawing and sets the stored hash to 0.
void draw_moneybox(Tk2Viewport *v) {
    Tk2ExpandedRectReceipt box;
    const bool source = v->source_materials_required != 0;
    if (!tk2_v1_boot_query_expanded_rect_receipt(v->hud.profile, 11, &box) || !box.valid ||
        box.width <= 0 || box.height <= 0 || !box.receipt_check) {
        if (source) miss(v, TK2_PASS_MONEYBOX);
        return;
    }
    // The palette is saved here and put back at the end, so that drawing the box does not change
    // which local palette later passes find.
    const int32_t saved_active = v->local_palette_active;
    const uint32_t saved_check = v->local_palette_check;
    uint8_t saved[16];
    std::memcpy(saved, v->local_palette, 16);
    // Room for 13 values of 4 bytes: link, owner, rectangle check and ten coin kinds. The last
    // kind ends at 12 + 4 * 10 = 52, so more than ten coins would need a larger buffer.
    uint8_t words[4 * 13];
    gk_put_le32(words, v->moneybox_link);
    gk_put_le32(words + 4, v->moneybox_owner);
    gk_put_le32(words + 8, box.receipt_check);
    for (int i = 0; i < TK2_MONEYBOX_COINS; ++i) gk_put_le32(words + 12 + 4 * i, v->coin_kinds[i]);
    uint32_t hash = tk2_v1_plan_fnv(words, sizeof words);
    const Tk2HudRect clip{box.x, box.y, box.width, box.height};
    // Cleared before the images are drawn, because the evidence reads the value after this
    // function returns and wants it above zero.
    v->moneybox_value = 0;
    bool ok = tk2_v1_render_moneybox_image(v, 20, v->moneybox_owner, 16, 92, &clip, -1, nullptr,
                                           1, &hash) != 0;
    for (int i = 0; ok && i < TK2_MONEYBOX_COINS; ++i) {
        const int s = v->coin_order[i];
        // An order entry above 9 marks an unused position. It is skipped and does not count as a
        // failure.
        if (s > 9) continue;
        const int n = v->coin_counts[s];
        if (n <= 0) continue;
        const uint16_t image = v->coin_images[s];
        // The upper byte must be nonzero for a valid image, and only the lower byte is passed on:
        // 0x0105 draws image 5, while 0x0005 fails the box.
        if (image < 256) {
            ok = false;
            break;
        }
        // Two bytes for each of at most 32 copies, the most that tk2_v1_moneybox_coin_offsets
        // writes.
        int8_t offsets[64];
        const int copies = tk2_v1_moneybox_coin_offsets(n, i, offsets);
        ok = tk2_v1_render_moneybox_image(v, 21, image & 0xFF, 24, 221 + i, &clip, 12, offsets,
                                          copies, &hash) != 0;
    }
    if (ok) {
        // Zero stands for a failed box, so a computed hash of 0 is stored as 1.
        v->moneybox_hash = hash > 1 ? hash : 1;
    } else {
        v->moneybox_hash = 0;
        if (source) miss(v, TK2_PASS_MONEYBOX);
    }
    v->local_palette_active = saved_active;
    v->local_palette_check = saved_check;
    std::memcpy(v->local_palette, saved, 16);
}

}  // namespace

// Fills out with pairs of offsets, one for each coin drawn, and returns how many there are. Bad
// arguments return 0 and write nothing.
int tk2_v1_moneybox_coin_offsets(int count, int position, int8_t out[64]) {
    if (!out || count <= 0 || position < 0 || position > 9) return 0;
    const int n = std::min(count, 32);
    // A full box keeps drawing 32 coins; what is over 32 only moves the
    // scatter on, as the original does.
    const int skip = std::max(count - 32, 0);
    for (int k = 0; k < n; ++k) {
        // Each position starts 8 entries further round the ring: 3 coins at position 1 take
        // entries 9, 10 and 11. Position 4 comes back to entry 1, where position 0 starts. With 40
        // coins at position 0, skip is 8 and the first entry is 9.
        const int entry = (skip + 8 * position + k + 1) % 32;
        out[2 * k] = tk2_v1_moneybox_scatter_offsets[entry][0];
        out[2 * k + 1] = tk2_v1_moneybox_scatter_offsets[entry][1];
    }
    return n;
}

void tk2_v1_viewport_render(Tk2Viewport *v) {
    // Either a change or a target is reason enough to run, so passes can be entered with no
    // target.
    if (!v || (!v->changed && !v->target)) return;
    reset_frame(v);
    take_scene_light(v);
    take_flags(v);
    const bool source = v->source_materials_required != 0;
    if (source) {
        // Set here because reset_frame has just put the counter back to 0.
        v->text_counter = v->text_palette_valid && v->text_palette_id ? 1 : 0;
    }
    if (!v->outdoor) {
        indoor_route(v);
    } else if (source && !v->scene_plan) {
        // Leaving here or after a failed outdoor route skips finish_frame, so the frame receipt
        // stays blank from the reset and changed keeps its value.
        miss(v, TK2_PASS_SCENE);
        return;
    } else if (!outdoor_route(v)) {
        return;
    }
    // Carried item, chrome and money box are left to tk2_v1_viewport_render_screen_owned_passes
    // when the frame is for the backbuffer. Its evidence is therefore not completed yet, and a
    // source frame's receipt reads incomplete until then.
    if (v->backbuffer_only) {
        tk2_v1_render_weather_overlay(v);
    } else {
        tk2_v1_render_carried_item(v);
        tk2_v1_render_weather_overlay(v);
        tk2_v1_render_ui_chrome(v);
        if (!v->outdoor) {
            // A full-screen frame has no screen-owned passes after it: the
            // open money box is drawn here, where those passes would draw
            // it, or it would never be seen (and the frame never whole).
            if (v->moneybox_present) draw_moneybox(v);
            complete_evidence(v, v->moneybox_present, v->moneybox_hash, v->moneybox_value);
        }
    }
    finish_frame(v);
    v->changed = 0;
}

// Finishes a frame whose scene has already been rendered, once backbuffer_only is no longer set.
// There is no reset, so scene receipts and misses from tk2_v1_viewport_render still count towards
// the rebuilt frame receipt.
void tk2_v1_viewport_render_screen_owned_passes(Tk2Viewport *v) {
    if (!v || !v->target || v->backbuffer_only) return;
    tk2_v1_render_carried_item(v);
    tk2_v1_render_ui_chrome(v);
    if (v->moneybox_present && !v->outdoor) draw_moneybox(v);
    // Comes after the chrome and the money box, since it reads what those two leave on the
    // viewport.
    if (!v->outdoor) complete_evidence(v, v->moneybox_present, v->moneybox_hash, v->moneybox_value);
    finish_frame(v);
    v->changed = 0;
}

// Reads only the viewport's state and draws nothing. The output may be the viewport's own
// frame_receipt, as in finish_frame, because clearing it does not touch the evidence that is read.
void tk2_v1_viewport_build_m11_frame_receipt(const Tk2Viewport *v, Tk2ViewportFrameReceipt *out) {
    if (!out) return;
    *out = Tk2ViewportFrameReceipt{};
    if (!v) return;
    const Tk2PassEvidence &e = v->evidence;
    out->source_materials = v->source_materials_required ? 1 : 0;
    out->map_token = v->map_load_token;
    out->scene_check = v->scene_check;
    out->palette_id = v->interface_palette_id;
    out->evidence = e;
    // Without source materials complete stays 0, although source_complete in the copied evidence
    // can be 1. The two flags are not interchangeable.
    if (!v->source_materials_required) return;
    // The indoor flag is part of the test, so an outdoor source frame is not reported complete.
    bool ok = e.source_complete && e.indoor && e.static_scene_bound && e.light_palette_bound &&
              e.palette_bound && e.map_token && e.scene_check && e.palette_id;
    // The wall masks must be equal and not 0, so a view in which no wall was expected does not
    // pass.
    ok = ok && e.floor_done && e.floor.valid && e.ceiling_done && e.ceiling.valid &&
         e.walls_done && e.walls.valid && e.wall_expected_mask &&
         e.wall_expected_mask == e.wall_drawn_mask;
    ok = ok && e.static_done && e.static_scene.valid;
    // Doors, creatures and items are asked for only when present, so an empty view is not held
    // back by passes that had nothing to draw.
    if (any_door(v)) ok = ok && e.doors_done && e.door_drawn_layers;
    if (any_creature(v)) ok = ok && e.creatures_done && e.creature.drawn;
    if (any_item(v)) ok = ok && e.items_done && e.item.valid;
    ok = ok && e.chrome_present[0] && e.chrome_present[1] && e.chrome_present[2] &&
         e.chrome_present[3];
    if (e.moneybox_present)
        ok = ok && e.moneybox_drawn && e.moneybox_hash && e.moneybox_value > 0 &&
             e.moneybox_link != -1 && e.moneybox_owner != 255;
    // An empty hand is accepted if the pass ran and said so; a hand with no actions is not tested.
    if (v->hand_action_count > 0)
        ok = ok && e.hand_done && e.hand_command_set && (e.hand.drawn || e.hand_command_empty);
    // A pass that recorded a miss leaves a frame that is not whole, even when
    // every receipt above was written before it failed.
    ok = ok && v->pass_miss_count == 0;
    out->complete = out->complete_copy = ok ? 1 : 0;
}

// Hands out the hand record kept in the evidence, which lasts until the next
// tk2_v1_viewport_render resets it. It returns 0 with a blank record if no hand action was
// recorded.
int tk2_v1_viewport_last_hud_hand_action_presentation_command(const Tk2Viewport *v,
                                                              Tk2HandPresentation *out) {
    if (!out) return 0;
    *out = Tk2HandPresentation{};
    if (!v || !v->evidence.hand_command_set) return 0;
    *out = v->evidence.hand;
    return 1;
}

// Reports failure for every call and blanks whichever outputs were given, so callers take their
// path for a missing image.
int tk2_v1_gfx_fetch(const void *, const uint8_t **pixels, int32_t *width, int32_t *height,
                     int32_t *stride) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    if (stride) *stride = 0;
    return -1;
}

// Returns a string literal, which the caller must neither change nor free. The text has to be kept
// in step with the order of the passes by hand.
const char *tk2_v1_viewport_source_evidence(void) {
    return "title C view: dungeon view drawn back to front from the twelve view squares "
           "(floor and ceiling bands, teleporter fields, wall frames by view square, wall "
           "ornaments, doors with frames and buttons, static scene, items and creatures in the "
           "indoor draw order, creature possessions, projectiles); outdoor view as sky and "
           "ground over the whole view with planned items; then carried item, weather "
           "overlay, interface chrome, money box and dialogue.";
}
