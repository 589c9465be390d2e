/*
 * Draws the HUD and the dialogue boxes into the viewport's target and keeps counters and a running
 * hash of what was drawn. Setters store the boot profile, the material plan and the dialogue
 * commands; the render functions later test those again before they use them. The chrome pass
 * picks one of two routes from the loader version and the party state. Planned images are matched
 * against hashes, image metadata and rect tables, then their colour map is installed in the
 * viewport and the pixels are blitted. A failure inside the chrome pass is noted in the miss mask,
 * and what was drawn before it stays on the target.
 */
#include "tk2/view/tk2_v1_hud_passes.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/view/tk2_v1_dialogue.h"
#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_ornaments.h"

namespace {

// The stride caps the width, so that on a narrow target a clipped row can't run on into the next
// one.
int32_t clip_width(const Tk2Viewport *v) {
    const int32_t w = v->backbuffer_only ? TK2_BACKBUFFER_WIDTH : TK2_VIEWPORT_WIDTH;
    return v->stride < w ? v->stride : w;
}
// The height has no such cap: the target must hold the full constant number of rows for the chosen
// mode.
int32_t clip_height(const Tk2Viewport *v) {
    return v->backbuffer_only ? TK2_BACKBUFFER_HEIGHT : TK2_VIEWPORT_HEIGHT;
}

// The count grows with each call while the mask only gathers bits, so two misses of the same pass
// give a count of 2 and one bit.
void miss(Tk2Viewport *v, uint32_t bit) {
    ++v->pass_miss_count;
    v->pass_miss_mask |= bit;
}

// The new hash is built on the old one, so it depends on the order of the draws as well as on
// their contents. Swapping two draws changes the result even if the picture stays the same.
void take(Tk2Viewport *v, Tk2GraphicIndex g, int32_t w, int32_t h) {
    uint32_t x = v->hud.running_hash;
    x = gk_fnv1a32_word(x, (uint32_t)g);
    x = gk_fnv1a32_word(x, (uint32_t)w);
    x = gk_fnv1a32_word(x, (uint32_t)h);
    v->hud.running_hash = x;
}

// The map travels in the viewport and not as an argument of blit(), so callers install it before
// they draw. Nothing here removes it again; it stays active until something else replaces it.
void install(Tk2Viewport *v, const uint8_t map[16], uint32_t check) {
    memcpy(v->local_palette, map, 16);
    v->local_palette_check = check;
    v->local_palette_active = 1;
}

// Without a valid interface palette the index is returned unchanged and nothing is counted. With
// one, the index wraps to 16 entries, so 17 reads entry 1, and the counter rises by one per
// lookup, not per pixel filled later.
uint8_t interface_colour(Tk2Viewport *v, int c) {
    if (!v->interface_palette_valid) return (uint8_t)c;
    ++v->interface_pixels;
    return v->interface_palette[c & 15];
}

// The whole source image goes into dst, whose size may differ from the image's. The stride belongs
// to the source; the target's own stride comes from the viewport.
void blit(Tk2Viewport *v, const uint8_t *pixels, int32_t w, int32_t h, int32_t stride,
          const Tk2HudRect &dst, int32_t key) {
    tk2_v1_blit_scaled_material_bitmap_region_ex(v, v->target, v->stride, dst.x, dst.y, dst.width,
                                                 dst.height, pixels, 0, 0, w, h, stride, h, key, 0,
                                                 &v->interface_pixels);
}

// Both limits are inclusive, so a low of 0 accepts an empty plan. The hash is computed afresh and
// compared with the stored one, which means a plan changed after it was hashed is refused; a
// stored hash of 0 counts as unset.
bool plan_checks(const Tk2HudPlan *p, uint32_t low, uint32_t high) {
    return p && p->valid && p->command_count >= low && p->command_count <= high && p->plan_hash &&
           p->plan_hash == tk2_v1_gdat_hud_command_hash(p);
}

// Tests one command on its own, apart from the hash over the whole plan. The pixel hash is worked
// out again, the two recorded raw sizes must agree, and the palette hash must be either that of
// the map or the identity constant.
bool command_checks(const Tk2HudCommand &c) {
    return c.pixels && c.image_width > 0 && c.image_height > 0 && c.palette_map_hash &&
           c.pixel_hash && c.raw && c.raw_size == c.raw_size32 && c.raw_receipt_check &&
           c.pixel_hash == tk2_v1_gdat_hud_m11_command_pixel_hash(&c) &&
           (c.palette_map_hash == tk2_v1_plan_palette_map_hash(c.palette_map) ||
            c.palette_map_hash == k_tk2_identity_map_hash);
}

bool same_rect(const Tk2HudCommand &c, const Tk2HudRect &r) {
    return c.x == r.x && c.y == r.y && c.width == r.width && c.height == r.height;
}

Tk2HudRect dest(const Tk2HudCommand &c) { return Tk2HudRect{c.x, c.y, c.width, c.height}; }

// Both conditions count: a big-endian loader of another version gives false, as does a null
// loader.
bool loader_is_amiga(const Tk2GdatLoader *l) { return l && l->version == 5 && l->big_endian; }


// This panel is placed by its own command and not by the caller's rect, so both the lookup and the
// drawing treat it as a special case.
bool is_amiga_side_panel(const Tk2HudCommand &c) {
    return c.kind == TK2_HUD_SIDE_PANEL && c.category == 8 && c.sub == 245;
}

// Turns a graphic index back into the kind of command that carries it, using the same index
// function that filled the chrome plan. The numbers 2, 10, 9 and 7 therefore have to match the
// ones used there.
int core_kind(Tk2GraphicIndex g) {
    if (g == tk2_v1_viewport_hud_core_graphic_index(2)) return TK2_HUD_TOP_BAR;
    if (g == tk2_v1_viewport_hud_core_graphic_index(10)) return TK2_HUD_BOTTOM_BAR;
    if (g == tk2_v1_viewport_hud_core_graphic_index(9)) return TK2_HUD_BOX;
    if (g == tk2_v1_viewport_hud_core_graphic_index(7)) return TK2_HUD_SIDE_PANEL;
    return TK2_HUD_OTHER_CORE;
}

// Applied when the command is stored and again when it is drawn, so a stored box that has changed
// in between is not painted.
bool box_command_keeps_rules(const Tk2DialogueBoxCommand &c) {
    return c.valid && c.plan.valid && c.plan.category == 26 && c.plan.index == 129 &&
           c.plan.sub == 0 && c.plan.rect_number == 453 && c.plan.check && c.check &&
           c.rect.width > 0 && c.rect.height > 0;
}

// Stricter than panel_command_keeps_rules, which asks just for a positive size. A text rect 5 high
// is accepted by the setter but becomes a miss when the panel is drawn.
bool text_rect_ok(const Tk2DialogueRect &r) { return r.width > 0 && r.height >= 6; }

bool panel_command_keeps_rules(const Tk2DialogueOpenPanelCommand &c) {
    const Tk2DialogueOpenPanelReceipt &r = c.receipt;
    // The compare covers five bytes, the four characters and the terminating zero, and
    // label_length counts that zero as well.
    return c.valid && r.valid && r.box.valid && r.box.metadata.format == 4 && r.box.box_check &&
           memcmp(r.label, "V1.0", 5) == 0 && r.label_length == 5 && r.label_check &&
           r.texts[0] && r.texts[1] && r.text_lengths[0] && r.text_lengths[1] &&
           r.text_checks[0] && r.text_checks[1] && r.rect_numbers[0] == 4 && c.panel.width > 0 &&
           c.panel.height > 0 && c.label.width > 0 && c.label.height > 0 &&
           c.first_text.width > 0 && c.first_text.height > 0 && c.second_text.width > 0 &&
           c.second_text.height > 0 && c.check;
}

// The dialogue box image as a local material with its colour map.
bool fetch_box(Tk2Viewport *v, const uint8_t **pixels, int32_t *w, int32_t *h, int32_t *stride) {
    // The fetch reports success as 0. An image without an active, checked local colour map is
    // refused like a missing one, and the row stride may be larger than the width but not smaller.
    return tk2_v1_fetch_viewport_local_material(v, tk2_v1_viewport_dialogue_box_graphic_index(),
                                                pixels, w, h, stride) == 0 &&
           *pixels && *w > 0 && *h > 0 && *stride >= *w && v->local_palette_active &&
           v->local_palette_check;
}

// Returns 0 in either case, so that a renderer can leave with its result. The miss is recorded
// only when source materials are required; otherwise the failure stays silent.
int dialogue_miss(Tk2Viewport *v) {
    if (v->source_materials_required) miss(v, TK2_PASS_INTERFACE);
    return 0;
}

}  // namespace

void tk2_v1_viewport_set_boot_profile(Tk2Viewport *v, const Tk2BootProfile *profile) {
    if (!v) return;
    // The profile is kept as a pointer and not copied, so it has to outlive its use by the
    // viewport.
    v->hud.profile = profile;
    v->changed = 1;
}

void tk2_v1_viewport_set_gdat_hud_material_plan(Tk2Viewport *v, const Tk2HudPlan *plan) {
    if (!v) return;
    // The plan too is borrowed and must stay alive and unchanged while it is set, since its hash
    // is tested again at each lookup. The command counter starts over with the new plan.
    v->hud.plan = plan;
    v->hud.command_count = 0;
    v->changed = 1;
}

void tk2_v1_viewport_set_gdat_dialogue_box_host_command(Tk2Viewport *v,
                                                        const Tk2DialogueBoxCommand *c,
                                                        int enable) {
    if (!v) return;
    // The old box goes first, so a disabled, null or refused command leaves no box behind rather
    // than the previous one.
    memset(&v->hud.box, 0, sizeof v->hud.box);
    v->hud.box_present = v->hud.box_drawn = 0;
    v->hud.box_result = 0;
    if (!enable || !c || !box_command_keeps_rules(*c)) return;
    v->hud.box = *c;
    v->hud.box_present = 1;
    v->changed = 1;
}

void tk2_v1_viewport_set_gdat_dialogue_open_panel_host_command(
    Tk2Viewport *v, const Tk2DialogueOpenPanelCommand *c, int enable) {
    if (!v) return;
    memset(&v->hud.panel, 0, sizeof v->hud.panel);
    v->hud.panel_present = v->hud.panel_result_kind = 0;
    v->hud.panel_result_value = 0;
    if (!enable || !c || !panel_command_keeps_rules(*c)) return;
    v->hud.panel = *c;
    // After the struct copy the two text pointers still hold the caller's values. They are turned
    // to the buffers of the stored copy, so that the texts can still be read once the caller's
    // command is gone.
    v->hud.panel.receipt.texts[0] = v->hud.panel.receipt.text_buffers[0];
    v->hud.panel.receipt.texts[1] = v->hud.panel.receipt.text_buffers[1];
    v->hud.panel_present = 1;
    v->changed = 1;
}

// Finds a command by kind, graphic and place, and returns a pointer into the plan that is good for
// as long as the plan is. It returns null if the plan has fewer than three commands or fails its
// hash, or if nothing suitable is found.
const Tk2HudCommand *tk2_v1_hud_plan_command(const Tk2Viewport *v, Tk2GraphicIndex graphic,
                                             const Tk2HudRect *rect, int kind) {
    if (!v || !plan_checks(v->hud.plan, 3, TK2_HUD_PLAN_COMMANDS)) return nullptr;
    const Tk2HudPlan *p = v->hud.plan;
    for (uint32_t k = 0; k < p->command_count; ++k) {
        const Tk2HudCommand &c = p->commands[k];
        if (c.kind != (uint32_t)kind || c.graphic != graphic) continue;
        // Portraits and the Amiga side panel match without a rect, so callers may pass null for
        // them; the others need all four numbers equal.
        const bool any_rect = kind == TK2_HUD_PORTRAIT || is_amiga_side_panel(c);
        if (!any_rect && (!rect || !same_rect(c, *rect))) continue;
        // A match that fails its own checks does not end the search, so a later command with the
        // same key can still be used.
        if (command_checks(c)) return &c;
    }
    return nullptr;
}

// Draws one planned image and returns 1, or returns 0 without drawing. The success path raises
// command_count itself, so callers add just their own chrome and pixel statistics.
int tk2_v1_render_hud_plan_command(Tk2Viewport *v, Tk2GraphicIndex graphic, const Tk2HudRect *rect,
                                   int kind) {
    const Tk2HudCommand *c = tk2_v1_hud_plan_command(v, graphic, rect, kind);
    if (!c || !v->target) return 0;
    // The map is installed before the remaining tests, so a call that returns 0 further down may
    // already have replaced the local palette.
    install(v, c->palette_map, c->palette_map_hash);
    if (is_amiga_side_panel(*c)) {
        const Tk2HudRect at = dest(*c);
        bool identity = true;
        // The hash alone does not prove an identity map, because command_checks also accepts the
        // identity constant. Each entry is therefore compared with its own index.
        for (int k = 0; k < 16; ++k) identity = identity && c->palette_map[k] == k;
        // The panel must belong to the graphics set of the current scene, be drawn at its exact
        // size and lie wholly inside the clip area. A set change with an old plan thus gives 0 and
        // not the wrong panel.
        if (!loader_is_amiga(v->loader) || !tk2_v1_asset_loader_uses_physical_16_color_palette(v->loader) ||
            !v->scene_plan || !v->scene_plan->valid ||
            v->scene_plan->graphics_set != c->image_class || c->rect_number != 47 || !c->rect_check || c->image_format != 3 ||
            c->image_width != at.width || c->image_height != at.height || at.x < 0 || at.y < 0 ||
            at.x + at.width > clip_width(v) || at.y + at.height > clip_height(v) || !identity)
            return 0;
        blit(v, c->pixels, c->image_width, c->image_height, c->image_width, at, -1);
    } else {
        if (!rect) return 0;
        // The lookup has already matched this rect with the command's, except for portraits, where
        // the caller's rect alone decides the place.
        blit(v, c->pixels, c->image_width, c->image_height, c->image_width, *rect, 10);
    }
    ++v->hud.command_count;
    return 1;
}

// Draws one bar, box or side panel from the plan when source materials are required and a plan is
// set, and from the viewport's asset fetch otherwise. There is no fallback between the two: a
// planned image that fails returns 0.
int tk2_v1_render_hud_core_asset(Tk2Viewport *v, const Tk2HudRect *rect, Tk2GraphicIndex graphic) {
    if (!v || !v->target || !rect) return 0;
    const int kind = core_kind(graphic);
    const uint8_t *pixels = nullptr;
    const uint8_t *map = nullptr;
    int32_t w = 0, h = 0;
    uint8_t label[3] = {0, 0, 0};
    int32_t key = 10;
    if (v->source_materials_required && v->hud.plan) {
        if (!tk2_v1_render_hud_plan_command(v, graphic, rect, kind)) return 0;
        // The same lookup has just succeeded inside the renderer with the same arguments, so c
        // can't be null here. It is repeated to get the pixels, map and size for the receipt.
        const Tk2HudCommand *c = tk2_v1_hud_plan_command(v, graphic, rect, kind);
        pixels = c->pixels;
        map = c->palette_map;
        w = c->image_width, h = c->image_height;
        label[0] = (uint8_t)c->category, label[1] = (uint8_t)c->image_class;
        label[2] = (uint8_t)c->sub;
        // The blit for this panel ran with key -1; the receipt records 255 in its place.
        if (is_amiga_side_panel(*c)) key = 255;
    } else {
        int32_t stride = 0;
        if (tk2_v1_fetch_viewport_asset(v, graphic, &pixels, &w, &h, &stride) != 0 || !pixels ||
            w <= 0 || h <= 0 || stride < w)
            return 0;
        blit(v, pixels, w, h, stride, *rect, 10);
        if (v->local_palette_active) map = v->local_palette;
        // Undoes an index of the form -0x81000 - n: a graphic of -0x81007 gives core 7, which sets
        // the label 1, 4, 1.
        const int32_t core = -graphic - 0x81000;
        if (core == 2) label[0] = 1, label[1] = 6, label[2] = 0;
        if (core == 7) label[0] = 1, label[1] = 4, label[2] = 1;
    }
    if (v->interface_palette_valid) ++v->interface_pixels;
    ++v->hud.chrome_images;
    ++v->hud.core_images;
    take(v, graphic, w, h);
    // Counts the area of the destination rect, not that of the source image and not what is left
    // after clipping.
    v->hud.pixel_total += rect->width * rect->height;
    if (v->source_materials_required && (kind == TK2_HUD_TOP_BAR || kind == TK2_HUD_SIDE_PANEL)) {
        Tk2HudChromeReceipt &r = kind == TK2_HUD_TOP_BAR ? v->hud.top_bar : v->hud.side_panel;
        // The receipt borrows pixels and map and owns neither. On the fetch path the map may be
        // null, or may point to the viewport's local palette, whose contents change with the next
        // install.
        r = Tk2HudChromeReceipt{1, graphic, {label[0], label[1], label[2]}, pixels, map, w, h, key,
                                rect->x, rect->y, rect->width, rect->height};
    }
    return 1;
}

// Draws one hand slot from a source prepared earlier. The map token, the scene check and the
// palette id must equal the viewport's present ones, so a source made for another map, scene or
// palette returns 0 and draws nothing.
int tk2_v1_render_hud_hand_action_asset(Tk2Viewport *v, const Tk2HandActionSource *s) {
    if (!v || !v->target || !s || !v->interface_palette_valid || !v->interface_palette_id ||
        !v->hud_party_valid || s->champion >= v->hud_party.champion_count ||
        !v->hud_party.champions[s->champion].present || s->map_token != (uint32_t)v->map_load_token ||
        s->scene_check != v->scene_check ||
        s->interface_palette_id != (uint32_t)v->interface_palette_id || s->hand > 1 || s->state > 1)
        return 0;
    const Tk2GraphicIndex graphic = tk2_v1_viewport_hud_hand_action_graphic_index(s->hand, s->state);
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (tk2_v1_fetch_viewport_asset(v, graphic, &pixels, &w, &h, &stride) != 0 || !pixels ||
        w <= 0 || h <= 0 || stride < w)
        return 0;
    // With a loader present, the placement is worked out again from the interface rect table and
    // must agree with the prepared numbers. Since place.width is compared with both the source and
    // the destination width, and the height likewise, this path admits no scaling.
    if (v->loader) {
        Tk2BlitPlacement place;
        uint64_t size = 0;
        const uint8_t *table = tk2_v1_boot_interface_rect_table(v->hud.profile, &size);
        if (!table ||
            !tk2_v1_gdat_door_overlay_query_raw4_blit_placement(v->hud.profile, s->rect_number, w,
                                                                h, &place) ||
            tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, table, (size_t)size) != s->interface_rect_check ||
            place.source_x != s->src_x || place.source_y != s->src_y ||
            place.width != s->src_width || place.height != s->src_height ||
            place.x != s->dst_x || place.y != s->dst_y || place.width != s->dst_width ||
            place.height != s->dst_height)
            return 0;
    }
    // The sums are made in 64 bits, because a large offset plus a width could overflow 32 bits and
    // slip past the test.
    if (s->src_x < 0 || s->src_y < 0 || s->src_width <= 0 || s->src_height <= 0 ||
        (int64_t)s->src_x + s->src_width > w || (int64_t)s->src_y + s->src_height > h)
        return 0;
    const Tk2HudRect dst{s->dst_x, s->dst_y, s->dst_width, s->dst_height};
    // An empty hand is a plain fill with palette entry 0. The slot image was still fetched above,
    // as its size is needed for the checks and its pixels for the record at the end.
    if (s->empty_hand) {
        const uint8_t c = v->interface_palette[0];
        ++v->interface_pixels;
        tk2_v1_fill_rect(v, &dst, c);
    } else {
        tk2_v1_blit_scaled_material_bitmap_region_ex(
            v, v->target, v->stride, dst.x, dst.y, s->src_width, s->src_height, pixels, s->src_x,
            s->src_y, s->src_width, s->src_height, stride, h, 10, 0, &v->interface_pixels);
        if (s->item_image_present && s->item_image_key) {
            const uint8_t *item = nullptr;
            int32_t iw = 0, ih = 0, istride = 0;
            if (tk2_v1_fetch_viewport_local_material(v, (Tk2GraphicIndex)s->item_image_key, &item,
                                                     &iw, &ih, &istride) == 0 &&
                item && iw > 0 && ih > 0 && istride >= iw) {
                // Centres the item in the slot: a 16 wide item in a 20 wide slot starts 2 pixels
                // in, and a 24 wide one starts 2 pixels to the left of it.
                const Tk2HudRect at{dst.x + (dst.width - iw) / 2, dst.y + (dst.height - ih) / 2,
                                    iw, ih};
                blit(v, item, iw, ih, istride, at, 10);
            }
        }
    }
    // The overlay comes after slot and item, so that it greys both.
    if (s->gray_overlay) tk2_v1_apply_source_gray_overlay(v, dst.x, dst.y, dst.width, dst.height);
    Tk2HandPresentation &p = v->hud.hand;
    // Filled in once the slot is drawn, even if the item image could not be fetched. Pixels and
    // palette are pointers; the local palette may by now be the one that came with the item.
    p = Tk2HandPresentation{s->empty_hand ? 0 : 1,
                            graphic,
                            {s->category, s->image_class, s->image_number},
                            pixels,
                            v->local_palette_active ? v->local_palette : v->interface_palette,
                            v->interface_palette_id,
                            w,
                            h,
                            stride,
                            10,
                            dst.x,
                            dst.y,
                            dst.width,
                            dst.height};
    return 1;
}

// Draws the status panes of the plan and skips commands of other kinds. The target and stride
// arguments are just tested here, while blit() writes to the viewport's own target, so callers
// pass those same values.
int tk2_v1_render_amiga_status_panes(Tk2Viewport *v, uint8_t *target, int32_t stride,
                                     const Tk2HudPlan *plan) {
    if (!v || !target || stride < 320 || !plan_checks(plan, 1, TK2_HUD_PLAN_COMMANDS) ||
        !loader_is_amiga(v->loader) || !v->hud.profile || !v->hud_party_valid ||
        !v->hud_party.panes_shown)
        return 0;
    const Tk2HudPartyState &st = v->hud_party;
    Tk2Palette pal;
    if (!tk2_v1_asset_load_interface_palette(v->loader, 1, 0, 254, &pal)) return 0;
    int drawn = 0;
    for (uint32_t k = 0; k < plan->command_count; ++k) {
        const Tk2HudCommand &c = plan->commands[k];
        if (c.kind != TK2_HUD_PANE) continue;
        // Pane graphics are numbered from 0x6500 by champion, so 0x6502 belongs to champion 2.
        const int j = c.graphic - 0x6500;
        if (j < 0 || j >= st.champion_count || !st.champions[j].present || !st.champions[j].pane_shown)
            return 0;
        // An unlit pane takes image 1 even for the leader; a lit one takes 9 for the leader and 0
        // for the others.
        const int sub = !st.champions[j].pane_lit ? 1 : j == st.pane_leader ? 9 : 0;
        Tk2ImageMetadata m;
        Tk2ExpandedRectReceipt r;
        // The command is compared with the party state, the image metadata, the interface palette
        // and the rect table. A pane prepared before the leader changed carries the wrong sub and
        // ends the call, though panes drawn earlier in the loop stay.
        if (c.category != 1 || c.image_class != 2 || c.sub != (uint32_t)sub ||
            c.draw_flags != sub || c.rect_number != 161 + j ||
            (c.image_format != 3 && c.image_format != 4) || !command_checks(c) || !c.rect_check ||
            !tk2_v1_asset_load_image_metadata(v->loader, 1, 2, sub, &m) || m.format != 4 ||
            m.width != c.image_width || m.height != c.image_height ||
            memcmp(c.palette_map, pal.colour_map, 16) != 0 ||
            c.palette_map_hash != tk2_v1_plan_palette_map_hash(pal.colour_map) ||
            !tk2_v1_boot_query_expanded_rect_receipt(v->hud.profile, c.rect_number, &r) ||
            r.table_check != c.rect_check || r.x != c.x || r.y != c.y || r.width != c.width ||
            r.height != c.height || c.width != c.image_width || c.height != c.image_height)
            return 0;
        install(v, c.palette_map, c.palette_map_hash);
        blit(v, c.pixels, c.image_width, c.image_height, c.image_width, dest(c), -1);
        ++v->hud.chrome_images;
        ++v->hud.command_count;
        take(v, c.graphic, c.image_width, c.image_height);
        v->hud.pixel_total += c.width * c.height;
        ++drawn;
    }
    // A valid plan without a pane command returns 0, so the caller treats missing panes as a
    // failure.
    return drawn > 0 ? 1 : 0;
}

// Draws the party's figures as seen from its facing. The tests come before each blit, so a bad
// command stops the loop but does not remove the figures already drawn.
int tk2_v1_render_amiga_squad_figures(Tk2Viewport *v, uint8_t *target, int32_t stride,
                                      const Tk2HudPlan *plan) {
    if (!v || !target || stride < 320 || !plan_checks(plan, 0, TK2_HUD_PLAN_COMMANDS) ||
        !loader_is_amiga(v->loader) || !v->hud.profile || !v->hud_party_valid)
        return 0;
    const Tk2HudPartyState &st = v->hud_party;
    if (!st.amiga_figures_shown || !st.amiga_figures_enabled || st.amiga_party_facing > 3) return 0;
    const int facing = st.amiga_party_facing;
    unsigned seen = 0;
    for (uint32_t k = 0; k < plan->command_count; ++k) {
        const Tk2HudCommand &c = plan->commands[k];
        if (c.kind != TK2_HUD_AMIGA_FIGURE) continue;
        // Figure graphics run downwards from -0x7100, so -0x7102 is champion 2.
        const int j = -c.graphic - 0x7100;
        if (j < 0 || j >= st.champion_count) return 0;
        const Tk2HudChampion &ch = st.champions[j];
        if (!ch.present || !ch.pane_shown || !ch.pane_lit || !ch.amiga_figure_shown ||
            !ch.amiga_direction_valid || ch.amiga_position > 3 || ch.amiga_figure_direction > 3)
            return 0;
        // Turns a position into a place relative to the facing. With position 0 and facing 1 the
        // result is (0 - 1) & 3 = 3; the mask brings negative differences back into 0 to 3.
        const int o = (ch.amiga_position - facing) & 3;
        if (seen & (1u << o)) return 0;  // two figures on one place
        seen |= 1u << o;
        const int d = (ch.amiga_figure_direction - facing) & 3;
        const int flag = st.amiga_figure_flag ? 1 : 0;
        Tk2ImageMetadata m;
        uint8_t map[16];
        uint32_t check = 0;
        Tk2ExpandedRectReceipt r;
        Tk2BlitRect placed;
        // The source image is a strip 136 wide, eight cells of 17, while the command carries one
        // 17 by 17 cell. The flags hold the turned direction times 32 plus the figure flag, so
        // direction 3 with the flag set gives 97. The receipt is taken from rect 79 + o, but the
        // position from rect 83 + o.
        if (c.category != 1 || c.image_class != 6 || c.sub != (uint32_t)j ||
            c.rect_number != 83 + o || c.draw_flags != (((d * 32) & 0x7F) + flag) ||
            c.colour_key != 12 || c.variant[0] != d || c.variant[1] != flag || c.width != 17 ||
            c.height != 17 || c.image_width != 17 || c.image_height != 17 ||
            c.image_format != 3 || !command_checks(c) ||
            !tk2_v1_asset_load_image_metadata(v->loader, 1, 6, j, &m) || m.width != 136 ||
            m.height != 17 || m.format != 4 ||
            !tk2_v1_asset_load_image_local_palette(v->loader, 1, 6, j, map, &check) ||
            memcmp(map, c.palette_map, 16) != 0 ||
            !tk2_v1_boot_query_expanded_rect_receipt(v->hud.profile, 79 + o, &r) ||
            r.receipt_check != c.rect_check ||
            !tk2_v1_boot_query_blit_rect_for_dimensions(v->hud.profile, 83 + o, 17, 17, &placed) ||
            placed.x != c.x || placed.y != c.y || placed.width != 17 || placed.height != 17)
            return 0;
        install(v, c.palette_map, c.palette_map_hash);
        blit(v, c.pixels, 17, 17, 17, dest(c), 12);
        ++v->hud.chrome_images;
        ++v->hud.command_count;
        ++v->hud.figure_count;
        take(v, c.graphic, 17, 17);
        v->hud.pixel_total += 289;
    }
    // Unlike the panes, no figures at all still counts as success, and the plan check above
    // accepts zero commands.
    return 1;
}

// Fills the part of the rect inside the clip area; an empty rect, or one wholly outside, changes
// nothing. The colour is written as given, so callers translate it through the interface palette
// first.
void tk2_v1_fill_rect(Tk2Viewport *v, const Tk2HudRect *rect, uint8_t colour) {
    if (!v || !v->target || !rect || rect->width <= 0 || rect->height <= 0) return;
    // The far edges are computed in 64 bits, so that x plus width can't overflow before it is
    // clipped.
    const int64_t x0 = rect->x < 0 ? 0 : rect->x, y0 = rect->y < 0 ? 0 : rect->y;
    const int64_t x1 = std::min<int64_t>((int64_t)rect->x + rect->width, clip_width(v));
    const int64_t y1 = std::min<int64_t>((int64_t)rect->y + rect->height, clip_height(v));
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) v->target[y * v->stride + x] = colour;
}

// Paints the stored box and notes its check value as the result. It returns 0 without a miss if no
// box is set; a box that is set but can't be drawn goes through dialogue_miss.
int tk2_v1_render_dialogue_box(Tk2Viewport *v) {
    if (!v || !v->target || !v->hud.box_present) return 0;
    const Tk2DialogueBoxCommand &c = v->hud.box;
    if (!box_command_keeps_rules(c)) return dialogue_miss(v);
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (!fetch_box(v, &pixels, &w, &h, &stride)) return dialogue_miss(v);
    // The box rect is in units of half a pixel, so a width of 200 covers 100 pixels. The open
    // panel below uses its rects without halving.
    const Tk2HudRect at{c.rect.x / 2, c.rect.y / 2, c.rect.width / 2, c.rect.height / 2};
    blit(v, pixels, w, h, stride, at, 10);
    v->hud.box_drawn = 1;
    v->hud.box_result = c.check;
    return 1;
}

int tk2_v1_render_dialogue_open_panel(Tk2Viewport *v) {
    if (!v || !v->target || !v->hud.panel_present) return 0;
    const Tk2DialogueOpenPanelCommand &c = v->hud.panel;
    if (!panel_command_keeps_rules(c) || !text_rect_ok(c.label) || !text_rect_ok(c.first_text) ||
        !text_rect_ok(c.second_text))
        return dialogue_miss(v);
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    // The font and text palette are tested before the first blit, so if either is missing the
    // target stays untouched.
    if (!fetch_box(v, &pixels, &w, &h, &stride) || !v->font || v->font_size <= 0 ||
        !v->text_palette_valid || !v->text_palette_id)
        return dialogue_miss(v);
    blit(v, pixels, w, h, stride, Tk2HudRect{c.panel.x, c.panel.y, c.panel.width, c.panel.height},
         10);
    const Tk2DialogueOpenPanelReceipt &r = c.receipt;
    const int32_t label[4] = {c.label.x, c.label.y, c.label.width, c.label.height};
    const int32_t first[4] = {c.first_text.x, c.first_text.y, c.first_text.width, c.first_text.height};
    const int32_t second[4] = {c.second_text.x, c.second_text.y, c.second_text.width,
                               c.second_text.height};
    // The texts are drawn in turn and the first failure skips the rest. The box image is on the
    // target by then, but no result is recorded.
    const bool drawn =
        tk2_v1_render_hud_source_font(v, label, r.label, r.colours[0], 0, 1) &&
        tk2_v1_render_hud_source_font(v, first, (const char *)r.texts[0], r.colours[1], 0, 1) &&
        tk2_v1_render_hud_source_font(v, second, (const char *)r.texts[1], r.colours[1], 0, 1);
    if (!drawn) return dialogue_miss(v);
    v->hud.panel_result_kind = 4;
    v->hud.panel_result_value = c.check;
    return 1;
}

// ---- the interface chrome pass ----

namespace {

// Draws the command of an arrow kind at its own rect, with its statistics.
bool draw_arrow(Tk2Viewport *v, const Tk2HudCommand &c, int i) {
    // Arrow i is tied to rect 40 + i and image 2 + 2 * i: arrow 3 must have rect 43 and image 8.
    if (c.kind != TK2_HUD_ARROW || c.rect_number != 40 + i || c.category != 1 ||
        c.image_class != 3 || c.sub != (uint32_t)(2 + 2 * i))
        return false;
    const Tk2HudRect at = dest(c);
    // Passing the command's own rect makes the lookup by place succeed; the lookup also tests the
    // pixels and the palette.
    if (!tk2_v1_render_hud_plan_command(v, c.graphic, &at, TK2_HUD_ARROW)) return false;
    ++v->hud.chrome_images;
    take(v, c.graphic, c.image_width, c.image_height);
    v->hud.pixel_total += at.width * at.height;
    return true;
}

// Searches the whole plan, since on the Amiga path the arrows may stand at any index. The other
// arrow path reads them straight from the first six commands.
const Tk2HudCommand *find_arrow(const Tk2HudPlan *p, int i) {
    for (uint32_t k = 0; k < p->command_count; ++k) {
        const Tk2HudCommand &c = p->commands[k];
        if (c.kind == TK2_HUD_ARROW && c.rect_number == 40 + i && c.category == 1 &&
            c.image_class == 3 && c.sub == (uint32_t)(2 + 2 * i))
            return &c;
    }
    return nullptr;
}

// The status panes after the source arrows; false at the first that fails.
bool source_panes(Tk2Viewport *v, const Tk2HudPlan *p) {
    const Tk2HudPartyState &st = v->hud_party;
    // The first six commands are the arrows, drawn by general_route before this call. Portraits
    // are passed over because draw_panel handles them, and a command of some other kind fails the
    // whole pass.
    for (uint32_t k = 6; k < p->command_count; ++k) {
        const Tk2HudCommand &c = p->commands[k];
        if (c.kind == TK2_HUD_PORTRAIT) continue;
        if (c.kind != TK2_HUD_PANE) return false;
        const int j = c.graphic - 0x6500;
        if (j < 0 || j >= st.champion_count || !st.champions[j].present ||
            !st.champions[j].pane_shown)
            return false;
        const int sub = !st.champions[j].pane_lit ? 1 : j == st.pane_leader ? 9 : 0;
        uint8_t map[16];
        uint32_t check = 0;
        // Big-endian data takes one interface palette for the panes, other data the local palette
        // of the image itself. Whichever applies must equal the command's map byte for byte.
        if (v->loader && v->loader->big_endian) {
            Tk2Palette pal;
            if (!tk2_v1_asset_load_interface_palette(v->loader, 1, 0, 254, &pal)) return false;
            memcpy(map, pal.colour_map, 16);
            check = tk2_v1_plan_palette_map_hash(map);
        } else if (!tk2_v1_asset_load_image_local_palette(v->loader, 1, 2, sub, map, &check) ||
                   !check) {
            return false;
        }
        Tk2ImageMetadata m;
        Tk2ExpandedRectReceipt r;
        if (c.category != 1 || c.image_class != 2 || c.sub != (uint32_t)sub ||
            c.draw_flags != sub || c.rect_number != 161 + j ||
            (c.image_format != 3 && c.image_format != 4) || !c.raw_size || !c.pixel_hash ||
            !c.raw_receipt_check || !command_checks(c) || c.palette_map_hash != check ||
            memcmp(c.palette_map, map, 16) != 0 ||
            !tk2_v1_asset_load_image_metadata(v->loader, 1, 2, sub, &m) || m.format != 4 ||
            m.width != c.image_width || m.height != c.image_height ||
            !tk2_v1_boot_query_expanded_rect_receipt(v->hud.profile, c.rect_number, &r) ||
            r.table_check != c.rect_check || r.x != c.x || r.y != c.y || r.width != c.width ||
            r.height != c.height)
            return false;
        install(v, c.palette_map, c.palette_map_hash);
        blit(v, c.pixels, c.image_width, c.image_height, c.image_width, dest(c), -1);
        ++v->hud.command_count;
        ++v->hud.chrome_images;
        take(v, c.graphic, c.image_width, c.image_height);
        v->hud.pixel_total += c.width * c.height;
    }
    return true;
}

// Turns layout units into screen pixels by halving each number; an odd one loses its half, so 69
// becomes 34.
Tk2HudRect layout_rect(const int32_t r[4]) {
    return Tk2HudRect{r[0] / 2, r[1] / 2, r[2] / 2, r[3] / 2};
}

// The part of a bar a value fills: upright bars from the top, the others
// from the left.
Tk2HudRect bar_fill(const Tk2HudRect &outline, int value) {
    const int v = value > 100 ? 100 : value;
    Tk2HudRect f{outline.x, outline.y, 0, 0};
    // A square outline counts as horizontal. At a value of 50 an outline of 34 by 3 gives 17 by 3,
    // and one of 3 by 20 gives 3 by 10.
    if (outline.width < outline.height) {
        f.width = outline.width;
        f.height = outline.height * v / 100;
    } else {
        f.width = outline.width * v / 100;
        f.height = outline.height;
    }
    return f;
}

void note_portrait(Tk2Viewport *v, Tk2GraphicIndex g) {
    // The array keeps the first four portraits, while the counter goes on rising so that the total
    // stays known.
    if (v->hud.portraits >= 0 && v->hud.portraits < 4) v->hud.portrait_images[v->hud.portraits] = g;
    ++v->hud.portraits;
}

// Paints one party panel: portrait, name, bars, then the marker of the active champion. A missing
// part does not stop the others; it leaves a gap and, in the cases marked below, a miss.
void draw_panel(Tk2Viewport *v, const Tk2HudChromePanel &panel) {
    const bool source = v->source_materials_required != 0;
    if (panel.portrait_shown) {
        const Tk2GraphicIndex g = tk2_v1_viewport_hud_portrait_graphic_index(panel.portrait);
        if (source && v->hud.plan) {
            // No rect is needed, because portraits match by kind and graphic. The position comes
            // from the command and not from panel.portrait_rect, which serves the unplanned path.
            const Tk2HudCommand *c = tk2_v1_hud_plan_command(v, g, nullptr, TK2_HUD_PORTRAIT);
            if (c && c->width > 0 && c->height > 0) {
                install(v, c->palette_map, c->palette_map_hash);
                blit(v, c->pixels, c->image_width, c->image_height, c->image_width, dest(*c), 10);
                ++v->hud.command_count;
                ++v->hud.figure_count;
                note_portrait(v, g);
            } else {
                miss(v, TK2_PASS_PORTRAIT);
            }
        } else if (!source) {
            const uint8_t *pixels = nullptr;
            int32_t w = 0, h = 0, stride = 0;
            if (tk2_v1_fetch_viewport_asset(v, g, &pixels, &w, &h, &stride) == 0 && pixels &&
                w > 0 && h > 0 && stride >= w) {
                blit(v, pixels, w, h, stride, panel.portrait_rect, 10);
                if (v->interface_palette_valid) ++v->interface_pixels;
                ++v->hud.figure_count;
                note_portrait(v, g);
            }
        }
    }
    const int32_t status[4] = {panel.status_rect.x, panel.status_rect.y, panel.status_rect.width,
                               panel.status_rect.height};
    if (!tk2_v1_render_hud_source_font(v, status, panel.status, 15, 0, 0) && source)
        miss(v, TK2_PASS_INTERFACE);
    for (const Tk2HudChromeBar &bar : panel.bar) {
        const uint8_t paper = interface_colour(v, 0);
        // The full outline is painted with colour 0 first, which wipes the part that the filled
        // rect won't cover. A filled rect of no size is ignored by tk2_v1_fill_rect, so a value of
        // 0 shows as an empty bar.
        tk2_v1_fill_rect(v, &bar.outline, paper);
        const uint8_t ink = interface_colour(v, panel.colour);
        tk2_v1_fill_rect(v, &bar.filled, ink);
    }
    if (panel.active) tk2_v1_fill_rect(v, &panel.marker, interface_colour(v, 15));
}

void hand_actions(Tk2Viewport *v) {
    if (!v->hud_party_valid) return;
    for (int k = 0; k < v->hand_action_count && k < TK2_HAND_ACTION_SLOTS; ++k) {
        const Tk2HandActionSource &s = v->hand_actions[k];
        // A hand of an absent champion is skipped and is not a miss.
        if (s.champion >= v->hud_party.champion_count || !v->hud_party.champions[s.champion].present)
            continue;
        if (!tk2_v1_render_hud_hand_action_asset(v, &s) && v->source_materials_required)
            miss(v, TK2_PASS_INTERFACE);
    }
}

// Draws the chrome for the layouts that don't use the FM Towns squad. Arrows and panes come first,
// then bars, box and side panel, then the party panels, and the hand slots last. Failures in the
// arrow, pane or figure steps end the route at once; a missing core image is noted and the rest
// goes on.
void general_route(Tk2Viewport *v, bool fmtowns_flag) {
    Tk2HudChromePlan chrome;
    // Outdoors the party's panels stand where they stand below ground.
    if (!tk2_v1_viewport_build_hud_chrome_plan_for_party(0, v->hud_party_valid ? &v->hud_party : nullptr,
                                                         &chrome))
        return;
    const bool source = v->source_materials_required != 0;
    const Tk2HudPlan *plan = v->hud.plan;
    const bool amiga = source && plan && plan->amiga;
    const bool arrows = source && plan && plan->source_arrows;
    if (amiga) {
        if (!loader_is_amiga(v->loader) || !plan_checks(plan, 7, TK2_HUD_PLAN_COMMANDS))
            return miss(v, TK2_PASS_INTERFACE);
        for (int i = 0; i < 6; ++i) {
            const Tk2HudCommand *c = find_arrow(plan, i);
            if (!c || !draw_arrow(v, *c, i)) return miss(v, TK2_PASS_INTERFACE);
        }
        if (v->hud_party_valid && v->hud_party.panes_shown &&
            !tk2_v1_render_amiga_status_panes(v, v->target, v->stride, plan))
            return miss(v, TK2_PASS_INTERFACE);
    } else if (arrows) {
        // The minimum of six commands must be tested before the loop below, which reads
        // commands[0] to commands[5] directly.
        if (!plan_checks(plan, 6, TK2_HUD_PLAN_COMMANDS)) return miss(v, TK2_PASS_INTERFACE);
        for (int i = 0; i < 6; ++i)
            if (!draw_arrow(v, plan->commands[i], i)) return miss(v, TK2_PASS_INTERFACE);
        // A seventh command means that something follows the arrows; with exactly six there are no
        // panes to draw and that is no miss.
        if (v->hud_party_valid && v->hud_party.panes_shown && plan->command_count >= 7 &&
            !source_panes(v, plan))
            return miss(v, TK2_PASS_INTERFACE);
    }
    const Tk2InterfaceHudLayout *layout = v->hud_layout;
    // The layout replaces the fixed rects of the chrome plan. The filled parts have to be computed
    // again, since those in the plan were measured against the old 34 pixel outlines.
    if (layout && !chrome.compact) {
        for (int i = 0; i < 4; ++i) {
            Tk2HudChromePanel &panel = chrome.panels[i];
            panel.portrait_rect = layout_rect(layout->portrait[i]);
            panel.status_rect = layout_rect(layout->name[i]);
            for (int k = 0; k < 3; ++k) {
                const int32_t *raw = layout->bar[i][k];
                panel.bar[k].outline = layout_rect(raw);
                // Below 2 in the layout's own units the bar stays empty.
                panel.bar[k].filled = raw[2] < 2 || raw[3] < 2
                                          ? Tk2HudRect{panel.bar[k].outline.x, panel.bar[k].outline.y, 0, 0}
                                          : bar_fill(panel.bar[k].outline, panel.bars[k]);
            }
        }
    }
    // The top bar, bottom bar and box belong to the plain path; plans with arrows, Amiga ones
    // included, go without them.
    if (!amiga && !arrows && !fmtowns_flag) {
        const Tk2HudRect *rects[3] = {&chrome.top_bar, &chrome.bottom_bar, &chrome.box};
        const Tk2GraphicIndex images[3] = {chrome.top_bar_image, chrome.bottom_bar_image,
                                           chrome.box_image};
        for (int k = 0; k < 3; ++k)
            if (!tk2_v1_render_hud_core_asset(v, rects[k], images[k]) && source)
                miss(v, TK2_PASS_INTERFACE);
    }
    if (chrome.compact) return;
    // The side panel is drawn on the plain and the Amiga path. For an Amiga plan the lookup
    // ignores the column rect passed here and uses the command's own place.
    if (!fmtowns_flag && !(arrows && !amiga)) {
        if (!tk2_v1_render_hud_core_asset(v, &chrome.column[2], chrome.side_panel_image) && source)
            miss(v, TK2_PASS_INTERFACE);
    }
    // The figures follow the side panel, so that the panel can't paint over them.
    if (amiga && v->hud_party_valid && v->hud_party.amiga_figures_shown &&
        !tk2_v1_render_amiga_squad_figures(v, v->target, v->stride, plan))
        return miss(v, TK2_PASS_INTERFACE);
    for (int i = 0; i < chrome.panel_count; ++i) {
        const Tk2HudChromePanel &panel = chrome.panels[i];
        if (!panel.present) continue;
        // A panel needs its bit in both layout masks and all three bars, hence the 7. A portrait
        // mask of 5, for example, allows panels 0 and 2 and leaves out 1 and 3.
        const bool ready = i <= 3 && panel.bars_valid && panel.colour_valid &&
                           panel.colour <= 15 && layout && (layout->portrait_mask >> i & 1) &&
                           (layout->name_mask >> i & 1) && layout->bar_masks[i] == 7 &&
                           v->interface_palette_valid && v->interface_palette_id && v->font &&
                           v->font_size > 0;
        if (!ready) {
            if (source) miss(v, TK2_PASS_INTERFACE);
            continue;
        }
        draw_panel(v, panel);
    }
    hand_actions(v);
}

// ---- the FM Towns route ----

bool fmtowns_side_panel(Tk2Viewport *v) {
    const Tk2BootProfile *profile = v->hud.profile;
    if (!profile || !v->scene_plan || !v->scene_plan->valid || !v->interface_palette_valid ||
        !v->loader)
        return false;
    const int s = v->scene_plan->graphics_set;
    Tk2ImageMetadata m;
    uint8_t map[16];
    uint32_t check = 0;
    uint64_t raw_size = 0;
    const uint8_t *raw = tk2_v1_asset_load_typed_sized(v->loader, 8, s, 1, 245, &raw_size);
    int entry = -1;
    uint32_t raw_check = 0;
    Tk2ExpandedRectReceipt r;
    // These tests all run before the pixels are loaded, so the early return has nothing to free.
    if (!tk2_v1_asset_load_image_metadata(v->loader, 8, s, 245, &m) || m.format != 4 || !m.check ||
        !raw || !tk2_v1_plan_raw_material(v->loader, raw, raw_size, &entry, &raw_check) ||
        !tk2_v1_boot_query_expanded_rect_receipt(profile, 47, &r) || r.x < 0 || r.y < 0 ||
        !r.receipt_check ||
        !tk2_v1_asset_load_image_local_palette(v->loader, 8, s, 245, map, &check) || !check)
        return false;
    int w = 0, h = 0, format = 0;
    uint8_t *pixels = tk2_v1_asset_load_image_field(v->loader, 8, s, 245, &w, &h, &format);
    // Only the corner of the rect is halved; the width and height are compared with the image's
    // unhalved.
    const int x = r.x / 2, y = r.y / 2;
    const bool fits = pixels && format == 4 && w == r.width && h == r.height && v->stride >= w &&
                      x + w <= 320 && y + h <= clip_height(v);
    if (fits) {
        install(v, map, check);
        for (int row = 0; row < h; ++row)
            memcpy(v->target + (int64_t)(y + row) * v->stride + x, pixels + (size_t)row * w,
                   (size_t)w);
        take(v, 2293, w, h);
        v->hud.pixel_total += w * h;
        ++v->hud.chrome_images;
    }
    // The pixels are owned here and are released whether or not the panel was drawn.
    tk2_v1_asset_free_pixels(pixels);
    return fits;
}

// Tells a missing strip from a broken one. No data returns true with *exists false, an entry of
// zero size returns false, and a strip with another shape than 136 by 17 in format 4 counts as not
// there.
bool strip_ok(const Tk2GdatLoader *l, int k, bool *exists) {
    uint64_t size = 0;
    const uint8_t *raw = tk2_v1_asset_load_typed_sized(l, 1, 6, 1, k, &size);
    *exists = false;
    if (!raw) return true;
    if (!size) return false;
    Tk2ImageMetadata m;
    *exists = tk2_v1_asset_load_image_metadata(l, 1, 6, k, &m) && m.width == 136 &&
              m.height == 17 && m.format == 4;
    return true;
}

// Checks and carries out one FM Towns command that is not an arrow. On success it raises
// command_count and either slots or drawn, which the route adds up at the end; on failure it
// returns false before drawing.
bool fmtowns_command(Tk2Viewport *v, const Tk2HudCommand &c, int *slots, int *drawn) {
    const Tk2HudPartyState &st = v->hud_party;
    static const int32_t bases[7] = {0x6200, 0x6000, 0x6100, 0x6600, 0x6300, 0x6400, 0x6500};
    // The table is indexed by the kind less 8, so its entries must follow the order of the kinds,
    // and the caller must have tested the range of the kind before this line.
    const int j = c.graphic - bases[c.kind - 8];
    if (j < 0 || j >= st.champion_count || c.x < 0 || c.y < 0 || c.width < 1 || c.height < 1 ||
        c.x + c.width > 320 || c.y + c.height > 200 || !c.rect_check)
        return false;
    const Tk2HudChampion &ch = st.champions[j];
    // The champion's place relative to the party's facing: position 1 with facing 2 gives 3.
    const int u = (ch.fmtowns_position - st.fmtowns_party_facing) & 3;
    Tk2ExpandedRectReceipt r;
    switch (c.kind) {
    case TK2_HUD_FMTOWNS_SLOT:
        // A slot carries no pixels and draws nothing. It just reserves a place and is counted
        // apart from the drawn commands.
        if (c.category != 1 || c.image_class != 0 || c.sub != 0 || c.pixels ||
            c.draw_flags != 8 || c.rect_number != 79 + u)
            return false;
        ++v->hud.command_count;
        ++*slots;
        return true;
    case TK2_HUD_FMTOWNS_FIGURE:
    case TK2_HUD_FMTOWNS_ACTING:
    case TK2_HUD_FMTOWNS_HAND_ITEM: {
        const bool item = c.kind == TK2_HUD_FMTOWNS_HAND_ITEM;
        const int size = item ? 21 : 17;
        // A standing figure has a rect for its place, 83 + u, with its receipt taken from 79 + u.
        // The acting figure and the hand item use rect 94 for both.
        const int rect = c.kind == TK2_HUD_FMTOWNS_FIGURE ? 83 + u : 94;
        if (c.category != 1 || c.image_class != (item ? 7u : 6u) ||
            c.image_width != size || c.image_height != size || c.image_format != 4 ||
            c.rect_number != rect || !command_checks(c) ||
            !tk2_v1_boot_query_expanded_rect_receipt(v->hud.profile,
                                                     c.kind == TK2_HUD_FMTOWNS_FIGURE ? 79 + u : 94, &r) ||
            r.receipt_check != c.rect_check)
            return false;
        if (item) {
            if (c.x != 265 || c.y != 108 || c.width != 21 || c.height != 21 || c.draw_flags != 16)
                return false;
        } else {
            Tk2BlitRect placed;
            if (!tk2_v1_boot_query_blit_rect_for_dimensions(v->hud.profile, rect, 17, 17, &placed) ||
                placed.x != c.x || placed.y != c.y || placed.width != 17 || placed.height != 17)
                return false;
        }
        install(v, c.palette_map, c.palette_map_hash);
        // Standing figures use the key in their command, the other two kinds a fixed key of 4.
        blit(v, c.pixels, size, size, size, dest(c), c.kind == TK2_HUD_FMTOWNS_FIGURE ? c.colour_key : 4);
        ++v->hud.command_count;
        ++*drawn;
        take(v, c.graphic, size, size);
        v->hud.pixel_total += item ? 441 : 289;
        ++v->hud.figure_count;
        return true;
    }
    case TK2_HUD_FMTOWNS_PANE: {
        // Death comes before leadership: a dead leader's pane takes image 1, not 9.
        const int sub = !ch.alive ? 1 : j == st.fmtowns_leader ? 9 : 0;
        if (!st.fmtowns_panes_shown || c.category != 1 || c.image_class != 2 ||
            c.sub != (uint32_t)sub || c.draw_flags != sub || c.rect_number != 161 + j ||
            c.image_format != 4 || !command_checks(c) ||
            !tk2_v1_boot_query_expanded_rect_receipt(v->hud.profile, c.rect_number, &r) ||
            r.receipt_check != c.rect_check || r.x != c.x || r.y != c.y || r.width != c.width ||
            r.height != c.height)
            return false;
        install(v, c.palette_map, c.palette_map_hash);
        blit(v, c.pixels, c.image_width, c.image_height, c.image_width, dest(c), -1);
        ++v->hud.command_count;
        ++v->hud.chrome_images;
        ++*drawn;
        take(v, c.graphic, c.image_width, c.image_height);
        v->hud.pixel_total += c.width * c.height;
        return true;
    }
    case TK2_HUD_FMTOWNS_FIRST_HAND:
    case TK2_HUD_FMTOWNS_SECOND_HAND: {
        const bool first = c.kind == TK2_HUD_FMTOWNS_FIRST_HAND;
        const bool right = u == 1 || u == 2;
        // The expected flags are built from the party state and must equal the command's. A first
        // hand at u = 2 with the hands grey gives 16 + 4 + 1 = 21; the second hand of the leader
        // adds 2.
        int flags = 16 + (right ? 4 : 0);
        if (st.hands_gray || (first && ch.first_hand_gray)) flags |= 1;
        if (!first && ch.leader) flags |= 2;
        const bool sub_ok = first ? (c.sub == 6 || c.sub == 8) : (c.sub >= 10 && c.sub <= 13);
        if (!ch.alive || c.category != 1 || c.image_class != 4 || !sub_ok ||
            c.rect_number != (first ? 87 : 83) + u || c.draw_flags != flags || !command_checks(c))
            return false;
        install(v, c.palette_map, c.palette_map_hash);
        tk2_v1_blit_scaled_material_bitmap_region_ex(v, v->target, v->stride, c.x, c.y, c.width,
                                                     c.height, c.pixels, 0, 0, c.image_width,
                                                     c.image_height, c.image_width, c.image_height,
                                                     4, (flags & 4) ? 1 : 0, &v->interface_pixels);
        // The grey goes over the finished hand image, so it has to follow the blit.
        if (flags & 1) tk2_v1_apply_source_gray_overlay(v, c.x, c.y, c.width, c.height);
        ++v->hud.command_count;
        ++*drawn;
        take(v, c.graphic, c.image_width, c.image_height);
        v->hud.pixel_total += c.width * c.height;
        ++v->hud.figure_count;
        return true;
    }
    default:
        return false;
    }
}

// Draws the whole FM Towns HUD and returns true only if the plan holds exactly the expected
// commands. The side panel comes first as the ground for the rest, then hand slots, planned
// commands and status bars. A false result can leave a partly drawn HUD on the target.
bool fmtowns_route(Tk2Viewport *v) {
    if (v->stride < 320 || !fmtowns_side_panel(v)) return false;
    const Tk2HudPartyState &st = v->hud_party;
    for (int k = 0; k < v->hand_action_count && k < TK2_HAND_ACTION_SLOTS; ++k) {
        const Tk2HandActionSource &s = v->hand_actions[k];
        if (s.champion >= st.champion_count || !st.champions[s.champion].present) continue;
        if (!tk2_v1_render_hud_hand_action_asset(v, &s)) return false;
    }
    const Tk2HudPlan *plan = v->hud.plan;
    if (!plan_checks(plan, 1, TK2_HUD_PLAN_COMMANDS) || !v->interface_palette_valid) return false;
    int total = 0;
    for (int k = 0; k < st.champion_count && k < 4; ++k) {
        const Tk2HudChampion &c = st.champions[k];
        // A champion without all three display flags, or with a position above 3, adds no commands
        // to the expected total.
        if (!c.present || !c.fmtowns_display1 || !c.fmtowns_display2 || !c.fmtowns_display3 ||
            c.fmtowns_position > 3)
            continue;
        if (!c.alive) {
            // A dead champion counts two commands, since fmtowns_command refuses both hands for
            // the dead. A living one counts four, and a fifth if the figure strip exists.
            total += 2;
            continue;
        }
        bool strip = false;
        if (!strip_ok(v->loader, k, &strip)) return false;
        total += 4 + (strip ? 1 : 0);
    }
    // Six arrows are expected in any case. Two living champions with strips and one dead one give
    // 5 + 5 + 2 + 6 = 18, plus up to two for the acting figure and its hand item.
    total += 6;
    if (st.acting_shown) {
        ++total;
        if (st.hand_item_shown && st.acting_champion >= 0 && st.acting_champion < 4 &&
            st.champions[st.acting_champion].hand_present)
            ++total;
    }
    if ((int)plan->command_count != total) return false;
    // The counter is not reset in this pass, so the final test works with the difference from this
    // value.
    const int before = v->hud.command_count;
    int slots = 0, drawn = 0;
    unsigned arrows = 0;
    // For edition 3 the arrows' receipts come from rect 161; for others they come from the arrow's
    // own rect. The placement uses the arrow's own rect in both cases.
    const int pane_rect = v->hud.profile && v->hud.profile->edition == 3 ? 161 : -1;
    for (uint32_t k = 0; k < plan->command_count; ++k) {
        const Tk2HudCommand &c = plan->commands[k];
        if (c.kind == TK2_HUD_ARROW) {
            const int i = c.rect_number - 40;
            Tk2ExpandedRectReceipt r;
            Tk2BlitRect placed;
            // The bit set in arrows makes a second copy of the same arrow fail, so reaching 0x3F
            // later means that each of the six was drawn once.
            if (i < 0 || i > 5 || (arrows >> i & 1) || c.graphic != -1000 - i ||
                c.category != 1 || c.image_class != 3 || c.sub != (uint32_t)(2 + 2 * i) ||
                !c.rect_check ||
                !tk2_v1_boot_query_expanded_rect_receipt(v->hud.profile,
                                                         pane_rect > 0 ? pane_rect : c.rect_number, &r) ||
                r.receipt_check != c.rect_check ||
                !tk2_v1_boot_query_blit_rect_for_dimensions(v->hud.profile, c.rect_number,
                                                            c.image_width, c.image_height, &placed) ||
                placed.x != c.x || placed.y != c.y || placed.width != c.width ||
                placed.height != c.height)
                return false;
            const Tk2HudRect at = dest(c);
            if (!tk2_v1_render_hud_plan_command(v, c.graphic, &at, TK2_HUD_ARROW)) return false;
            arrows |= 1u << i;
            ++v->hud.chrome_images;
            take(v, c.graphic, c.image_width, c.image_height);
            v->hud.pixel_total += c.width * c.height;
            ++drawn;
            continue;
        }
        if (c.kind < TK2_HUD_FMTOWNS_SLOT || c.kind > TK2_HUD_FMTOWNS_PANE ||
            !fmtowns_command(v, c, &slots, &drawn))
            return false;
    }
    // The bars are drawn before the counts are compared, so they appear even when the totals
    // disagree and the route fails.
    return tk2_v1_render_fmtowns_status_bars(v) && arrows == 0x3F &&
           slots == st.champion_count && drawn == total - slots &&
           v->hud.command_count - before == total;
}

}  // namespace

void tk2_v1_render_ui_chrome(Tk2Viewport *v) {
    if (!v || !v->target) return;
    // The two receipts are cleared at the start, so that after a pass that draws no top bar or
    // side panel they don't describe an earlier one.
    memset(&v->hud.top_bar, 0, sizeof v->hud.top_bar);
    memset(&v->hud.side_panel, 0, sizeof v->hud.side_panel);
    // Version 4 data with a squad takes the FM Towns route and a failure there gives one miss.
    // Without a squad it goes through the general route, where the flag leaves out the bars, the
    // box and the side panel.
    const bool version4 = v->source_materials_required && v->loader && v->loader->version == 4;
    if (version4 && v->hud_party_valid && v->hud_party.fmtowns_squad_present) {
        if (!fmtowns_route(v)) miss(v, TK2_PASS_INTERFACE);
        return;
    }
    general_route(v, version4);
}

// Draws the bars straight from the layout. Champions or bars that don't qualify are skipped, and
// the result is still 1; 0 means that the layout, the palette or the party itself was unusable.
int tk2_v1_render_fmtowns_status_bars(Tk2Viewport *v) {
    if (!v || !v->target || !v->hud_party_valid || !v->hud_layout || !v->hud_layout->valid ||
        !v->interface_palette_valid || !v->interface_palette_id)
        return 0;
    const Tk2HudPartyState &st = v->hud_party;
    if (st.champion_count < 1 || st.champion_count > 4) return 0;
    for (int i = 0; i < st.champion_count; ++i) {
        const Tk2HudChampion &c = st.champions[i];
        if (!c.present || !c.bars_valid || !c.bar_colour_valid || c.bar_colour > 15 ||
            v->hud_layout->bar_masks[i] != 7)
            continue;
        for (int j = 0; j < 3; ++j) {
            const int32_t *b = v->hud_layout->bar[i][j];
            const int32_t x = b[0], y = b[1], w = b[2], h = b[3];
            // The layout is in 640 x 400 units: only even corners and
            // heights land on whole screen pixels.
            if (x < 0 || y < 0 || w <= 0 || h <= 0 || (x & 1) || (y & 1) || (h & 1) ||
                x + w > 640 || y + h > 400 || w == 1 || h == 1)
                continue;
            // A bar at 200, 100 with size 68 by 6 becomes 34 by 3 at 100, 50. An odd width is
            // allowed and loses its half; a width of 1 was refused above because it would halve to
            // nothing.
            const Tk2HudRect bar{x / 2, y / 2, w / 2, h / 2};
            tk2_v1_fill_rect(v, &bar, interface_colour(v, 0));
            const Tk2HudRect filled = bar_fill(bar, c.bars[j]);
            tk2_v1_fill_rect(v, &filled, interface_colour(v, c.bar_colour));
            v->hud.pixel_total += bar.width * bar.height;
        }
    }
    return 1;
}

// Draws an image up to 32 times within a clip rect and carries the caller's hash forward. The
// offsets are pairs of x and y, one pair per copy, so the array must hold twice as many entries as
// copies; null means no shift.
int tk2_v1_render_moneybox_image(Tk2Viewport *v, int category, int index, int entry,
                                 int rect_number, const Tk2HudRect *clip, int colour_key,
                                 const int8_t *offsets, int copies, uint32_t *running_hash) {
    if (!v || !v->target || !clip || !running_hash || !v->loader || !v->hud.profile ||
        copies < 0 || copies > 32)
        return 0;
    uint8_t map[16];
    uint32_t check = 0;
    if (!tk2_v1_asset_load_image_local_palette(v->loader, category, index, entry, map, &check) ||
        !check)
        return 0;
    // The map must be in place before tk2_v1_material_palette_color is called in the loop. If the
    // image or its placement fails after this, the map stays installed.
    install(v, map, check);
    int w = 0, h = 0, format = 0;
    uint8_t *pixels = tk2_v1_asset_load_image_field(v->loader, category, index, entry, &w, &h,
                                                    &format);
    Tk2BlitRect placed;
    int16_t sx = 0, sy = 0;
    if (!pixels || w <= 0 || h <= 0 ||
        !tk2_v1_boot_query_blit_rect_details(v->hud.profile, rect_number, w, h, &placed, &sx, &sy)) {
        tk2_v1_asset_free_pixels(pixels);
        return 0;
    }
    const int32_t cw = clip_width(v), chh = clip_height(v);
    // The hash is built in a local value and written back on success, so a call that returns 0
    // leaves the caller's hash as it was.
    uint32_t hash = *running_hash;
    auto fold_word = [&](uint32_t value) { hash = gk_fnv1a32_le32(hash, value); };
    for (int i = 0; i < copies; ++i) {
        const int dx = offsets ? offsets[2 * i] : 0, dy = offsets ? offsets[2 * i + 1] : 0;
        const int64_t mx = (int64_t)placed.x + dx, my = (int64_t)placed.y + dy;
        // Intersects the shifted image with the clip rect, in 64 bits to avoid overflow. The
        // screen limits are tested for each pixel further down.
        const int64_t x0 = std::max<int64_t>(mx, clip->x), y0 = std::max<int64_t>(my, clip->y);
        const int64_t x1 = std::min<int64_t>(mx + placed.width, (int64_t)clip->x + clip->width);
        const int64_t y1 = std::min<int64_t>(my + placed.height, (int64_t)clip->y + clip->height);
        // A copy wholly outside the clip rect leaves no trace in the hash, not even its offsets.
        if (x0 >= x1 || y0 >= y1) continue;
        for (int64_t y = y0; y < y1; ++y) {
            for (int64_t x = x0; x < x1; ++x) {
                // Maps a screen position back into the image. With mx at 100 and sx at 4, screen
                // column 103 reads image column 7.
                const int64_t px = x - mx + sx, py = y - my + sy;
                if (px < 0 || py < 0 || px >= w || py >= h || x < 0 || y < 0 || x >= cw || y >= chh)
                    continue;
                const uint8_t p = pixels[py * w + px];
                if (colour_key >= 0 && p == (uint8_t)colour_key) continue;
                v->target[y * v->stride + x] = tk2_v1_material_palette_color(v, p, &v->interface_pixels);
                // The hash takes the image's own index p and not the colour written, and skips
                // transparent and clipped pixels. The palette still counts, because its check
                // value is folded in at the end.
                hash = (hash ^ p) * 1345077009u;
            }
        }
        fold_word((uint32_t)dx);
        fold_word((uint32_t)dy);
    }
    for (int value : {category, index, entry, rect_number}) fold_word((uint32_t)value);
    fold_word(check);
    *running_hash = hash;
    // Adds the number of copies asked for, including those that were clipped away.
    v->moneybox_value += copies;
    tk2_v1_asset_free_pixels(pixels);
    return 1;
}
