/*
 * Draws creatures, items, carried things and projectiles into the viewport from render plans built
 * elsewhere. Each row finds its picture, either from material already attached to the viewport or
 * by fetching it, checks it against the plan entry, turns it into a blit and draws it. Receipts,
 * counters and traces in the viewport's objects record what happened, and failed rows are counted
 * as misses when source materials are required. Indoors, items and creatures are drawn in one
 * merged order, and the cells that creatures cover feed the missile draw plan. The setters at the
 * end attach the materials the row checks rely on, so they have to run before drawing.
 */
#include <cstring>

#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/view/tk2_v1_missile_plan.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_view_objects.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

int view_width(const Tk2Viewport *v) {
    return v->backbuffer_only ? TK2_BACKBUFFER_WIDTH : TK2_VIEWPORT_WIDTH;
}
int view_height(const Tk2Viewport *v) {
    return v->backbuffer_only ? TK2_BACKBUFFER_HEIGHT : TK2_VIEWPORT_HEIGHT;
}

// Does nothing unless source materials are required. The count grows with each miss, while the
// mask only tells which passes had one.
void miss(Tk2Viewport *v, uint32_t bit) {
    if (!v->source_materials_required) return;
    ++v->pass_miss_count;
    v->pass_miss_mask |= bit;
}

// The map and its hash are set together because the creature checks compare the hash, not the map,
// to see which palette is in use.
void use_material_palette(Tk2Viewport *v, const uint8_t map[16]) {
    std::memcpy(v->local_palette, map, 16);
    v->local_palette_check = tk2_v1_plan_palette_map_hash(map);
    v->local_palette_active = 1;
}

struct Picture {
    const uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
};

// A stride of zero or less is taken as tightly packed rows. After that the picture must have
// pixels, a positive size and a stride no shorter than its width.
bool fetch(Tk2Viewport *v, Tk2GraphicIndex graphic, Picture *p) {
    if (!graphic) return false;
    if (tk2_v1_fetch_viewport_local_material(v, graphic, &p->pixels, &p->width, &p->height,
                                             &p->stride) != 0)
        return false;
    if (p->stride <= 0) p->stride = p->width;
    return p->pixels && p->width > 0 && p->height > 0 && p->stride >= p->width;
}

void draw(Tk2Viewport *v, const Picture &p, const Tk2ObjectBlit &b) {
    // Takes its destination from the viewport and its scaling, source region, colour key and
    // mirroring from the blit, so every kind of object goes through the same call.
    tk2_v1_blit_scaled_material_bitmap_region_ex(v, v->target, v->stride, b.x, b.y, b.width,
                                                 b.height, p.pixels, b.src_x, b.src_y,
                                                 b.src_width, b.src_height, b.stride, p.height,
                                                 b.colour_key, b.mirror, &v->door_pixels);
}

// Compares only the square. Whether it is the same creature and frame is for the caller to check.
bool scene_creature_here(const Tk2Viewport *v, const Tk2CreaturePlanEntry &e) {
    const Tk2SceneCreatureMaterial &m = v->scene_creature_material;
    return m.present && m.key_a == (uint32_t)e.map_x && m.key_b == (uint32_t)e.map_y;
}

// One record must agree on every field at once, including image size and pixel hash. Only the low
// byte of the negated graphic is compared: -132355 gives 132355 & 255 = 3. At most eight records
// are searched.
bool v5_matches(const Tk2CreatureV5MaterialList *list, const Tk2CreaturePlanEntry &e,
                const Picture &p, uint32_t image_check) {
    if (!list || !list->valid || list->count <= 0) return false;
    const int n = list->count < 8 ? list->count : 8;
    for (int i = 0; i < n; ++i) {
        const Tk2CreatureV5Material &m = list->e[i];
        if (m.link == (uint16_t)e.link && m.key_a == (uint32_t)(uint16_t)e.map_x &&
            m.key_b == (uint32_t)(uint16_t)e.map_y && m.byte_a == (uint8_t)e.type &&
            m.byte_b == (uint8_t)(-e.graphic) && m.size_a == (uint16_t)p.width &&
            m.size_b == (uint16_t)p.height && m.expected_size == image_check)
            return true;
    }
    return false;
}

// Order position -1 stands for no row, since real rows start at 0.
void clear_creature_receipt(Tk2ViewObjects &o) {
    o.creature_receipt = Tk2CreatureReceipt{};
    o.creature_receipt.order_position = -1;
    o.drawn_creature_count = 0;
    o.creatures_drawn = o.scene_creature_draws = o.rect14_creature_draws = 0;
}

// Shared by possessions (kind 2) and the carried item (kind 3). The receipt is written before the
// fetch, so after a failure it still names the entry, with blit_valid unset. The caller counts the
// miss, as only it knows the pass.
int draw_listed_item(Tk2Viewport *v, const Tk2ItemPlanEntry &e, int kind, int row, int minimum,
                     int maximum) {
    Tk2ViewObjects &o = v->objects;
    o.item_receipt = Tk2ItemReceipt{};
    o.item_receipt.valid = 1;
    o.item_receipt.kind = kind;
    o.item_receipt.row = row;
    o.item_receipt.entry = e;
    Picture p;
    Tk2ObjectBlit b;
    if (!fetch(v, e.graphic, &p) ||
        !tk2_v1_viewport_item_asset_blit(&e, p.width, p.height, p.stride, v->facing, minimum,
                                         maximum, &b))
        return 0;
    draw(v, p, b);
    o.item_receipt.blit_valid = 1;
    o.item_receipt.blit = b;
    o.item_receipt.image_width = p.width;
    o.item_receipt.image_height = p.height;
    o.item_receipt.image_stride = p.stride;
    return 1;
}

}  // namespace

// Returns 1 only if the creature was drawn, which the indoor pass uses to decide whether its cell
// is covered. Each other outcome, apart from null arguments, is counted as a miss.
int tk2_v1_render_creature_row(Tk2Viewport *v, const Tk2CreaturePlanEntry *entry,
                               int order_position) {
    if (!v || !entry) return 0;
    Tk2ViewObjects &o = v->objects;
    const Tk2CreaturePlanEntry &e = *entry;
    // Filled in before any check, so the receipt names the row even when it is refused.
    o.creature_receipt.row_valid = 1;
    o.creature_receipt.entry = e;
    o.creature_receipt.order_position = order_position;

    const Tk2SceneCreatureMaterial &m = v->scene_creature_material;
    Picture p;
    bool from_scene = false;
    // The scene's own pixels are used only if square, type and frame all match. Its palette must
    // be put in place here, because the checks below read the palette hash.
    if (e.draw_mode == 2 && m.present && m.pixels && m.hash && scene_creature_here(v, e) &&
        m.type == e.type && m.frame_word == (uint16_t)e.graphic) {
        p.pixels = m.pixels;
        p.width = m.width;
        p.height = m.rows;
        p.stride = m.stride;
        use_material_palette(v, m.colour_map);
        from_scene = true;
    } else if (!fetch(v, e.graphic, &p)) {
        miss(v, TK2_PASS_CREATURES);
        return 0;
    }
    bool ok = p.width > 0 && p.height > 0;
    if (ok && e.field_image) {
        // A field image is accepted only if its pixels hash to the value in an attached v5 record,
        // so a picture of the right size with other contents is refused. The palette hash must
        // also be non-zero.
        const uint32_t image_check =
            tk2_v1_viewport_indexed_pixel_hash(p.pixels, p.width, p.height, p.stride);
        ok = e.type <= 255 && e.link != -2 && v->local_palette_check &&
             v5_matches(o.creature_v5, e, p, image_check);
    } else if (ok && e.draw_mode == 2) {
        // Mode 2 needs a matching chip record even when the pixels came from the scene. Without an
        // attached list the row is refused.
        ok = o.creature_chips &&
             tk2_v1_g1_creature_map_chip_matches_decoded_instance(
                 o.creature_chips, (uint16_t)e.link, e.map_x, e.map_y, e.facing, e.type, p.width,
                 p.height, v->local_palette_check) == 1;
    }
    // A fetched image must agree with the scene's own material for the
    // same square, or the square would show two different creatures.
    if (ok && e.draw_mode == 2 && !from_scene && scene_creature_here(v, e)) {
        const uint32_t want_palette = tk2_v1_plan_palette_map_hash(m.colour_map);
        ok = m.type == e.type && m.frame_word == (uint16_t)e.graphic && m.width == p.width &&
             m.rows == p.height && m.stride == p.stride &&
             tk2_v1_viewport_indexed_pixel_hash(p.pixels, p.width, p.height, p.stride) == m.hash &&
             want_palette == v->local_palette_check;
    }
    Tk2ObjectBlit b;
    if (!ok || !tk2_v1_viewport_creature_asset_blit(&e, p.width, p.height, p.stride, v->facing,
                                                    &b)) {
        miss(v, TK2_PASS_CREATURES);
        return 0;
    }
    draw(v, p, b);
    ++o.creatures_drawn;
    // Counts by square, so a fetched picture that agreed with the scene material is included too.
    if (e.draw_mode == 2 && scene_creature_here(v, e)) ++o.scene_creature_draws;
    o.creature_receipt.drawn = 1;
    o.creature_receipt.blit = b;
    o.creature_receipt.row = order_position;
    o.creature_receipt.image_width = p.width;
    o.creature_receipt.image_height = p.height;
    o.creature_receipt.image_stride = p.stride;
    // The list of graphics stops at its last slot, while creatures_drawn keeps counting, so the
    // two can differ.
    if (o.drawn_creature_count < TK2_CREATURE_SLOTS)
        o.drawn_creatures[o.drawn_creature_count++] = e.graphic;
    if (e.rect14_present) ++o.rect14_creature_draws;
    return 1;
}

// Picks the picture in a fixed order: an attached static record, then the scene's item, then a
// fetch. Rows with a source placement may not use the fetch, so without attached material they are
// misses.
int tk2_v1_render_item_row(Tk2Viewport *v, const Tk2ItemPlanEntry *entry, int row) {
    if (!v || !entry) return 0;
    Tk2ViewObjects &o = v->objects;
    const Tk2ItemPlanEntry &e = *entry;

    const Tk2StaticItemMaterial *found = nullptr;
    const Tk2SceneItemMaterial &scene = v->scene_item_material;
    bool scene_match = false;
    // Static records are searched only for rows with the fourth placement flag set and an image
    // override that permits it.
    if (e.placement[3] && e.image_override != TK2_IMAGE_OVERRIDE_NEVER) {
        const int n = o.static_item_count < TK2_ITEM_SLOTS ? o.static_item_count : TK2_ITEM_SLOTS;
        for (int i = 0; i < n && !found; ++i) {
            const Tk2StaticItemMaterial &s = o.static_items[i];
            // Link, square and the whole material key must agree as well as the item, so two items
            // of one kind on different squares do not share a record.
            if (s.valid && s.category == e.category && s.item_index == e.item_index &&
                s.graphic == e.graphic && s.link == (uint16_t)e.words[0] &&
                s.map_x == e.words[1] && s.map_y == e.words[2] &&
                std::memcmp(s.key, e.material_key, sizeof s.key) == 0)
                found = &s;
        }
    }
    // Tried only when no static record fits. This match does not look at the graphic or the
    // material key.
    if (!found)
        scene_match = scene.present && scene.pixels && scene.hash &&
                      scene.category == e.category && scene.item_index == e.item_index &&
                      scene.link == (uint16_t)e.words[0] &&
                      scene.key_a == (uint32_t)(int32_t)e.words[1] &&
                      scene.key_b == (uint32_t)(int32_t)e.words[2];

    // Starting afresh for each row keeps the blit of an earlier item from showing up under this
    // entry.
    o.item_receipt = Tk2ItemReceipt{};
    o.item_receipt.valid = 1;
    o.item_receipt.kind = 1;
    o.item_receipt.row = row;
    o.item_receipt.entry = e;

    // Any one of the first three flags makes the row source placed and brings in the stricter
    // checks below.
    const bool source_placed = e.placement[0] || e.placement[1] || e.placement[2];
    if (source_placed) {
        // Cells outside 1 to 20 are not looked up and get -1 as their pass.
        const int cell_pass = e.cell >= 1 && e.cell <= 20
                                  ? tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(e.cell)
                                  : -1;
        bool ok = e.placement[3] && e.pass == cell_pass &&
                  e.image_override != TK2_IMAGE_OVERRIDE_NEVER && (found || scene_match) &&
                  e.source_rect;
        // A zero in any of the four key words refuses the row; the static record setter applies
        // the same rule to its keys.
        for (int k = 0; k < 4 && ok; ++k) ok = e.material_key[k] != 0;
        if (!ok) {
            miss(v, TK2_PASS_FLOOR_ITEMS);
            return 0;
        }
    }
    Picture p;
    if (found) {
        p.pixels = found->pixels;
        p.width = found->width;
        p.height = found->rows;
        p.stride = found->stride;
        use_material_palette(v, found->colour_map);
    } else if (scene_match) {
        p.pixels = scene.pixels;
        p.width = scene.width;
        p.height = scene.rows;
        p.stride = scene.stride;
        use_material_palette(v, scene.colour_map);
    } else if (source_placed || !fetch(v, e.graphic, &p)) {
        miss(v, TK2_PASS_FLOOR_ITEMS);
        return 0;
    }
    Tk2ObjectBlit b;
    if (p.width <= 0 || p.height <= 0 ||
        !tk2_v1_viewport_item_asset_blit(&e, p.width, p.height, p.stride, v->facing, 4, 32, &b)) {
        miss(v, TK2_PASS_FLOOR_ITEMS);
        return 0;
    }
    draw(v, p, b);
    // The result is ignored on purpose: an item that cannot be clicked is still drawn and counted.
    tk2_v1_viewport_append_source_floor_item_target(v, &e, &b, p.pixels);
    ++o.items_drawn;
    o.item_receipt.blit_valid = 1;
    o.item_receipt.blit = b;
    o.item_receipt.image_width = p.width;
    o.item_receipt.image_height = p.height;
    o.item_receipt.image_stride = p.stride;
    // Has to come after the receipt is filled, because the trace copies position and size from it.
    tk2_v1_viewport_note_item_material(v, 1, e.graphic);
    if (found)
        ++o.static_item_draws;
    else if (scene_match)
        ++o.scene_item_draws;
    return 1;
}

// Makes a drawn floor item clickable by adding its rectangle to the target list and writing its
// number into the click map for each solid pixel. Returns 0 when the item gets no target, which is
// the normal result for items further away.
int tk2_v1_viewport_append_source_floor_item_target(Tk2Viewport *v, const Tk2ItemPlanEntry *e,
                                                    const Tk2ObjectBlit *b,
                                                    const uint8_t *pixels) {
    // Steps for facings 0 to 3: y - 1, x + 1, y + 1, x - 1.
    static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    if (!v || !e || !b || !pixels || !v->source_materials_required) return 0;
    if (!e->placement[3] || !(e->placement[0] || e->placement[1] || e->placement[2]) ||
        e->words[0] == -1)
        return 0;
    if (b->width <= 0 || b->height <= 0 || b->src_width <= 0 || b->src_height <= 0 ||
        b->stride <= 0)
        return 0;
    const int f = v->facing & 3;
    int side, map_y;
    // Only the party's own square (side 0) and the one straight ahead (side 3) take clicks. With
    // the party at 5,7 and facing 1, that is 5,7 and 6,7.
    if (e->words[1] == v->party_x && e->words[2] == v->party_y) {
        side = 0;
        map_y = v->party_y;
    } else if (e->words[1] == v->party_x + dx[f] && e->words[2] == v->party_y + dy[f]) {
        side = 3;
        map_y = v->party_y + dy[f];
    } else {
        return 0;
    }
    if (v->click_target_count >= TK2_CLICK_TARGETS) return 0;
    // Targets are numbered from 1 in the click map and stored one lower in the array, so the value
    // 0 never refers to a target added here.
    const int n = ++v->click_target_count;
    Tk2ViewportClickTarget &t = v->click_targets[n - 1];
    t.x = (int16_t)b->x;
    t.y = (int16_t)b->y;
    t.width = (int16_t)b->width;
    t.height = (int16_t)b->height;
    t.object_link = (uint16_t)e->words[0];
    t.cell_side = (uint8_t)side;
    t.kind = 1;
    t.map_x = e->words[1];
    t.map_y = (int16_t)map_y;
    const int w = view_width(v), h = view_height(v);
    // Works out the source pixel behind each screen pixel, so that clicks follow the shape of the
    // item and not its box. Screen pixels outside the view are skipped.
    for (int i = 0; i < b->height; ++i) {
        const int y = b->y + i;
        if (y < 0 || y >= h) continue;
        int sy = (int)((int64_t)i * b->src_height / b->height);
        if (b->mirror & 2) sy = b->src_height - 1 - sy;
        sy += b->src_y;
        for (int j = 0; j < b->width; ++j) {
            const int x = b->x + j;
            if (x < 0 || x >= w) continue;
            // Scales down to whole source pixels, then mirrors, then adds the region's offset.
            // With 16 source columns drawn 8 wide, column 3 reads 3 * 16 / 8 = 6, or 15 - 6 = 9
            // when mirrored. Mirroring after adding the offset would leave the region.
            int sx = (int)((int64_t)j * b->src_width / b->width);
            if (b->mirror & 1) sx = b->src_width - 1 - sx;
            sx += b->src_x;
            if (sx < 0 || sy < 0 || sx >= b->stride) continue;
            const uint8_t c = pixels[(size_t)sy * (size_t)b->stride + (size_t)sx];
            // Transparent pixels keep the number already in the map, so an item behind a gap can
            // still be clicked. A negative key means nothing is transparent.
            if (b->colour_key >= 0 && c == b->colour_key) continue;
            // A later item overwrites an earlier one, so where they overlap the click goes to the
            // one drawn last.
            v->click_map[y * TK2_VIEWPORT_WIDTH + x] = (uint8_t)n;
        }
    }
    return 1;
}

// Adds one trace for a drawn item, and drops it silently when the list is full.
void tk2_v1_viewport_note_item_material(Tk2Viewport *v, int kind, Tk2GraphicIndex graphic) {
    if (!v || !graphic) return;
    Tk2ViewObjects &o = v->objects;
    if (o.trace_count < 0 || o.trace_count >= TK2_MATERIAL_TRACES) return;
    Tk2MaterialTrace &t = o.traces[o.trace_count];
    t = Tk2MaterialTrace{};
    t.kind = kind;
    t.graphic = graphic;
    const Tk2ItemReceipt &r = o.item_receipt;
    // Details are copied only if the item receipt is about this same graphic. Otherwise the trace
    // holds just the kind and the graphic.
    if (r.entry.graphic == graphic) {
        t.slot = r.entry.slot;
        std::memcpy(t.words, r.entry.words, sizeof t.words);
    }
    if (r.blit_valid && r.blit.graphic == graphic) {
        t.image_width = r.image_width;
        t.image_height = r.image_height;
        t.x = r.blit.x;
        t.y = r.blit.y;
        t.width = r.blit.width;
        t.height = r.blit.height;
    }
    o.trace_count_copy = ++o.trace_count;
}

// Walks the merged order and sends each entry to the creature or item drawer by its kind. Indexes
// at or beyond the end of their plan are skipped. Cells are only ever set in covered, so the
// caller must pass it in cleared.
void tk2_v1_render_indoor_rows(Tk2Viewport *v, const Tk2ItemPlan *items,
                               const Tk2CreaturePlan *creatures, const Tk2IndoorDrawOrder *order,
                               uint8_t covered[][TK2_GRID_POSITIONS]) {
    if (!v || !items || !creatures || !order || !covered) return;
    for (int i = 0; i < order->total && i < TK2_DRAW_ORDER_ENTRIES; ++i) {
        const Tk2DrawOrderEntry &d = order->e[i];
        if (d.kind == 2 && d.plan_index < creatures->count) {
            const Tk2CreaturePlanEntry &c = creatures->e[d.plan_index];
            // The plan is not trusted to stay inside the grid: a creature
            // placed outside it is drawn but covers nothing.
            if (tk2_v1_render_creature_row(v, &c, i) && c.pass >= 0 &&
                c.pass < TK2_MISSILE_PASSES && c.order >= 0 && c.order < TK2_GRID_POSITIONS)
                covered[c.pass][c.order] = 1;
        } else if (d.kind == 1 && d.plan_index < items->count) {
            tk2_v1_render_item_row(v, &items->e[d.plan_index], i);
        }
    }
}

// Runs in a fixed order: missile plan, item and creature plans, merged drawing, then the missile
// draw plan. The last step needs the cells covered during drawing, so it cannot move up.
void tk2_v1_render_indoor_items_and_creatures(Tk2Viewport *v) {
    if (!v) return;
    Tk2ViewObjects &o = v->objects;
    Tk2LiveMissilePlan missiles{};
    uint8_t occupied[TK2_MISSILE_PASSES][TK2_GRID_POSITIONS] = {};
    // Emptied first, so the early returns below do not leave an older draw plan with the caller.
    if (o.missile_draw_plan_out) *o.missile_draw_plan_out = Tk2LiveMissileDrawPlan{};
    o.missile_plan_result = tk2_v1_viewport_build_indoor_live_missile_plan(v, o.missile_context,
                                                                          &missiles);
    if (o.missile_plan_out) *o.missile_plan_out = missiles;
    // Checked only after the missile plan is handed out, so that plan is available even when there
    // is nothing to draw into.
    if (!v->target) return;

    Tk2ItemPlan items;
    Tk2CreaturePlan creatures;
    // If any plan cannot be built, nothing is drawn and the creature receipt keeps its previous
    // contents.
    if (!tk2_v1_viewport_build_item_render_plan(v, &items) ||
        !tk2_v1_viewport_build_creature_render_plan(v, &creatures) ||
        !tk2_v1_viewport_build_indoor_draw_order(v, &items, &creatures, &o.indoor_order))
        return;
    clear_creature_receipt(o);
    tk2_v1_render_indoor_rows(v, &items, &creatures, &o.indoor_order, occupied);
    Tk2LiveMissileDrawPlan local{};
    // The draw plan is built even if the caller gave no place for it, so that its result code is
    // still recorded.
    Tk2LiveMissileDrawPlan *draw_plan = o.missile_draw_plan_out ? o.missile_draw_plan_out : &local;
    o.missile_draw_plan_result =
        tk2_v1_viewport_build_indoor_live_missile_draw_plan(&missiles, occupied, draw_plan);
}

// Draws what creatures carry. One failed item counts as a miss and the rest are still tried; only
// drawn items get a trace.
void tk2_v1_render_creature_possession_items(Tk2Viewport *v) {
    if (!v) return;
    Tk2ItemPlan plan;
    tk2_v1_viewport_build_creature_possession_item_render_plan(v, &plan);
    for (int i = 0; i < plan.count; ++i) {
        if (!draw_listed_item(v, plan.e[i], 2, i, 4, 32)) {
            miss(v, TK2_PASS_POSSESSIONS);
            continue;
        }
        ++v->objects.possessions_drawn;
        tk2_v1_viewport_note_item_material(v, 2, plan.e[i].graphic);
    }
}

// Draws the single carried item. An absent item is not a miss. It uses the limits 8 and 40, where
// floor items and possessions use 4 and 32.
void tk2_v1_render_carried_item(Tk2Viewport *v) {
    if (!v) return;
    Tk2CarriedItemPlan plan;
    tk2_v1_viewport_build_carried_item_render_plan(v, &plan);
    if (!plan.present) return;
    if (!draw_listed_item(v, plan.e, 3, 0, 8, 40)) {
        miss(v, TK2_PASS_CARRIED_ITEM);
        return;
    }
    ++v->objects.carried_drawn;
    tk2_v1_viewport_note_item_material(v, 3, plan.e.graphic);
}

// Draws each projectile of the plan, going on to the next after a miss. The receipt is rewritten
// for each row and ends up describing the last one.
void tk2_v1_render_projectiles(Tk2Viewport *v) {
    if (!v) return;
    Tk2ViewObjects &o = v->objects;
    Tk2ProjectilePlan plan;
    tk2_v1_viewport_build_projectile_render_plan(v, &plan);
    for (int i = 0; i < plan.count; ++i) {
        const Tk2ProjectilePlanEntry &e = plan.e[i];
        o.projectile_receipt = Tk2ProjectileReceipt{};
        o.projectile_receipt.valid = 1;
        o.projectile_receipt.row = i;
        o.projectile_receipt.entry = e;
        Picture p;
        Tk2ObjectBlit b;
        // The seed is passed by address and kept in the viewport's objects, so it is shared by all
        // projectiles and carries over between calls.
        if (!fetch(v, e.graphic, &p) ||
            !tk2_v1_viewport_projectile_asset_blit(&e, p.width, p.height, p.stride, v->facing,
                                                   v->game_tick, &o.projectile_seed, &b)) {
            miss(v, TK2_PASS_PROJECTILES);
            continue;
        }
        draw(v, p, b);
        ++o.projectiles_drawn;
        // Like the creature list, this stops at its last slot while projectiles_drawn goes on
        // counting.
        if (o.drawn_projectile_count < TK2_PROJECTILE_SLOTS)
            o.drawn_projectiles[o.drawn_projectile_count++] = e.graphic;
        o.projectile_receipt.blit_valid = 1;
        o.projectile_receipt.blit = b;
        o.projectile_receipt.image_width = p.width;
        o.projectile_receipt.image_height = p.height;
        o.projectile_receipt.image_stride = p.stride;
    }
}

// Draws creatures alone, without items in between, so the plan index doubles as the order
// position. The counters are cleared first and cover this call only.
void tk2_v1_render_creatures(Tk2Viewport *v) {
    if (!v) return;
    Tk2CreaturePlan plan;
    tk2_v1_viewport_build_creature_render_plan(v, &plan);
    clear_creature_receipt(v->objects);
    for (int i = 0; i < plan.count; ++i) tk2_v1_render_creature_row(v, &plan.e[i], i);
}

// Draws the item plan in its own order. A failed row records its own miss, so the return value is
// not needed here.
void tk2_v1_render_items(Tk2Viewport *v) {
    if (!v) return;
    Tk2ItemPlan plan;
    tk2_v1_viewport_build_item_render_plan(v, &plan);
    for (int i = 0; i < plan.count; ++i) tk2_v1_render_item_row(v, &plan.e[i], i);
}

// Keeps the pointer and does not copy, so the list must stay alive while attached. A null or
// incomplete list detaches the old one, after which mode 2 creatures without a field image are
// refused.
void tk2_v1_viewport_set_g1_creature_map_chip_materials(Tk2Viewport *v,
                                                        const Tk2CreatureChipList *list) {
    if (!v) return;
    v->objects.creature_chips = list && list->complete ? list : nullptr;
    v->changed = 1;
}

// An incomplete list counts as none. It replaces the earlier list either way, so a half-filled one
// cannot leave stale records attached.
void tk2_v1_viewport_set_g1_weapon_map_chip_materials(Tk2Viewport *v, const Tk2ItemChipList *list) {
    if (!v) return;
    v->objects.weapon_chips = list && list->complete ? list : nullptr;
    v->changed = 1;
}

// Held by pointer like the weapon list, and kept apart from it so that either can be replaced
// alone.
void tk2_v1_viewport_set_g1_container_map_chip_materials(Tk2Viewport *v, const Tk2ItemChipList *list) {
    if (!v) return;
    v->objects.container_chips = list && list->complete ? list : nullptr;
    v->changed = 1;
}

// Tests valid where the chip lists test complete. Without a list, creatures with a field image
// cannot be drawn.
void tk2_v1_viewport_set_g1_creature_v5_materials(Tk2Viewport *v,
                                                  const Tk2CreatureV5MaterialList *list) {
    if (!v) return;
    v->objects.creature_v5 = list && list->valid ? list : nullptr;
    v->changed = 1;
}

// Copies the records into the viewport, so the caller's array is not needed afterwards. It is all
// or nothing: either every record is accepted or none stays.
int tk2_v1_viewport_set_g1_scene_static_item_materials_direct(Tk2Viewport *v,
                                                              const Tk2StaticItemMaterial *records,
                                                              int count) {
    if (!v) return 0;
    Tk2ViewObjects &o = v->objects;
    // The old records go before the new ones are checked, so a call with a count of 0 returns 0
    // but still clears the set.
    for (auto &s : o.static_items) s = Tk2StaticItemMaterial{};
    o.static_item_count = 0;
    v->changed = 1;
    if (!records || count < 1 || count > TK2_ITEM_SLOTS) return 0;
    for (int i = 0; i < count; ++i) {
        const Tk2StaticItemMaterial &r = records[i];
        // These rules let the item drawer use a record without checking its pixels again: pixels
        // present, size at least 1 by 1, and rows no longer than the stride.
        bool ok = r.valid && r.category >= 16 && r.category <= 21 && r.link != 0 &&
                  r.cell != -2 && r.pixels && r.width >= 1 && r.rows >= 1 && r.stride >= r.width;
        for (int k = 0; k < 4 && ok; ++k) ok = r.key[k] != 0;
        if (!ok) {
            // Also removes the records copied before the bad one; the count is still 0 at this
            // point.
            for (auto &s : o.static_items) s = Tk2StaticItemMaterial{};
            return 0;
        }
        o.static_items[i] = r;
    }
    // Set last, so the count covers only a fully checked set.
    o.static_item_count = count;
    return 1;
}
