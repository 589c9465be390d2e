/*
 * Turns the view's object slots into render plans, then turns single plan entries into blit
 * rectangles. The builders read a Tk2Viewport without changing it, drop slots whose screen
 * position is outside the view, and fill a caller-owned plan with graphic numbers and placement
 * data. The indoor draw order takes a finished item plan and creature plan, so those two must be
 * built first and from the same view. The asset blit functions run last, once the caller knows the
 * size of the image behind an entry's graphic. Nothing is kept between calls; the one value
 * carried forward is the random seed that the projectile blit reads through a pointer.
 */
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_view_cells.h"
#include "tk2/view/tk2_v1_view_objects.h"
#include "tk2/view/tk2_v1_viewport.h"

namespace {

// The bounds depend on backbuffer_only, so one slot position can be inside the view in one mode
// and outside it in the other.
int view_width(const Tk2Viewport *v) {
    return v->backbuffer_only ? TK2_BACKBUFFER_WIDTH : TK2_VIEWPORT_WIDTH;
}
int view_height(const Tk2Viewport *v) {
    return v->backbuffer_only ? TK2_BACKBUFFER_HEIGHT : TK2_VIEWPORT_HEIGHT;
}
// The range is half open: x equal to the width is already outside. The slot's anchor point is
// tested and not its sprite, so a sprite that would overlap the edge is dropped once its anchor
// leaves the view.
bool on_view(const Tk2Viewport *v, int x, int y) {
    return x >= 0 && y >= 0 && x < view_width(v) && y < view_height(v);
}

int stretched(int size, int k) { return tk2_v1_viewport_calc_stretched_size(size, k); }

// Percentage of full size for a sprite without an explicit scale. Depths below 1 count as full
// size, and everything past 3 shares the smallest step.
int depth_pct(int depth) {
    if (depth < 1) return 100;
    switch (depth) {
    case 1: return 80;
    case 2: return 62;
    case 3: return 48;
    default: return 36;
    }
}

// Adding 50 before the division rounds to the nearest pixel: size 32 at depth 2 gives (1984 + 50)
// / 100 = 20. The maximum is applied after the minimum, so it wins if the two ever cross.
int scaled_size(int size, int depth, int minimum, int maximum) {
    int s = (size * depth_pct(depth) + 50) / 100;
    if (s < minimum) s = minimum;
    if (s > maximum) s = maximum;
    return s;
}

// Returns null for a missing table, an index outside it, or a position past 24, the last square of
// a 5x5 grid. Callers take null as "no rect14 placement" and keep what they had. The pointer
// refers into the viewport's own table, so it must not outlive it.
const Tk2Rect14Entry *rect14_entry(const Tk2Viewport *v, int index) {
    if (!v->rect14 || index < 0 || index >= v->rect14_count) return nullptr;
    const Tk2Rect14Entry *e = &v->rect14[index];
    return e->position <= 24 ? e : nullptr;
}

// Writes the entry out field by field, so the hash does not depend on struct padding. The order of
// the bytes is part of the hash: reordering them changes the values that rect14_hashes produces.
void rect14_bytes(const Tk2Rect14Entry &e, uint8_t out[TK2_RECT14_ENTRY_SIZE]) {
    const uint8_t b[TK2_RECT14_ENTRY_SIZE] = {
        e.position,  (uint8_t)e.offset, e.image[0],  e.image[1], e.image[2],
        e.image[3],  e.scale[0],        e.scale[1],  e.scale[2], e.scale[3],
        e.mirror[0], e.mirror[1],       e.mirror[2], e.mirror[3]};
    std::memcpy(out, b, sizeof b);
}

// The entry's hash and the check value that continues it over what was
// taken from the entry.
void rect14_hashes(const Tk2Rect14Entry &e, int scale, int mirror, int offset, uint32_t *hash,
                   uint32_t *check) {
    uint8_t bytes[TK2_RECT14_ENTRY_SIZE];
    rect14_bytes(e, bytes);
    const uint32_t h = tk2_v1_plan_fnv(bytes, sizeof bytes);
    uint8_t words[12];
    // The three values are stored as fixed little-endian words, which makes the check value the
    // same on hosts of either byte order.
    gk_put_le32(words, (uint32_t)scale);
    gk_put_le32(words + 4, (uint32_t)mirror);
    gk_put_le32(words + 8, (uint32_t)(int32_t)offset);
    // Passing h as the start value ties the check to the entry's hash. A result of 0 is replaced
    // by 1 below, because the item plan reads a zero check in a slot as "no placement".
    const uint32_t c = tk2_v1_plan_fnv(words, sizeof words, h);
    *hash = h;
    *check = c ? c : 1;
}

// The position's place in a visible cell's display order with the cell's
// pass; false when the square is not a visible cell.
bool place_in_cell(const Tk2Viewport *v, int map_x, int map_y, int position, int *cell,
                   int *pass, int *order) {
    // The outputs are written only on success, so callers preset them to -1. Success does not
    // promise a usable order: the display index can be negative, and callers test for that
    // themselves.
    int c = -1, p = -1;
    if (!tk2_v1_viewport_static_object_cell_for_map(map_x, map_y, v->facing, v->party_x,
                                                    v->party_y, &c, &p))
        return false;
    *cell = c;
    *pass = p;
    *order = tk2_v1_viewport_static_object_display_index(c, position);
    return true;
}

// Recomputes the source plan from the entry's own fields and accepts it if the low 15 bits of its
// rectangle number equal the recorded source_rect. The top bit is masked off before comparing. The
// cell, pass, slot and source fields must be filled in before the call, and sp is meaningful only
// when the result is true.
bool item_source_plan(const Tk2Viewport *v, const Tk2ItemPlanEntry &e,
                      Tk2StaticObjectSourcePlan *sp) {
    const uint32_t visible =
        tk2_v1_viewport_static_object_visibility_bit(e.direction & 3, v->facing);
    return tk2_v1_viewport_static_object_source_plan(
               e.cell, e.pass, e.category, e.direction, e.image_override == 4, e.slot_number,
               v->facing, (uint16_t)e.source_value, visible, sp) &&
           (sp->rect_number & 0x7FFF) == e.source_rect;
}

// Fills the part that floor, possession and carried items share, after clearing the entry. The
// graphic is left for the caller. Cell and pass start at -1, meaning unplaced, since 0 would pass
// the callers' "pass >= 0" tests.
void item_entry_from_slot(const Tk2ItemSlot &s, int slot, Tk2ItemPlanEntry *e) {
    *e = Tk2ItemPlanEntry{};
    e->slot = slot;
    e->category = s.category;
    e->item_index = s.item_index;
    e->image_field = s.image_field;
    e->direction = s.direction;
    e->depth = s.depth;
    e->x = s.x;
    e->y = s.y;
    std::memcpy(e->words, s.words, sizeof e->words);
    e->cell = -1;
    e->pass = -1;
}

// Centres a destination on the screen position, halves toward zero.
void centre(Tk2ObjectBlit *b, int x, int y) {
    b->x = x - b->width / 2;
    b->y = y - b->height / 2;
}

// The rect14 offset moves a sprite toward or away from the wall it faces.
void rect14_shift(Tk2ObjectBlit *b, int offset, int r) {
    if (!offset) return;
    switch (r & 3) {
    case 0: b->x += stretched(-7, offset); break;
    case 2: b->x += stretched(7, offset); break;
    default: b->y += stretched(-64, offset); break;
    }
}

// Puts the blit into its refused state, with graphic -1. The blit functions call this before
// checking their input, so an early return leaves no stale data from an earlier use of the struct.
void refuse(Tk2ObjectBlit *out) {
    *out = Tk2ObjectBlit{};
    out->graphic = -1;
    out->colour_key = 10;
}

// Last step of a blit. A width or height that came out as zero or less turns the result into a
// refusal by setting graphic to -1; the other fields keep their computed values.
int finish(Tk2ObjectBlit *out) {
    if (out->width > 0 && out->height > 0) return 1;
    out->graphic = -1;
    return 0;
}

}  // namespace

// Treats an image as a horizontal strip of square frames when its width is an exact multiple of
// its height: 128x32 gives 4 frames of width 32, while 100x32 stays one frame of width 100. The
// count is at least 1, so callers may divide by it.
int tk2_v1_object_frame_count(int32_t width, int32_t height, int32_t *frame_width) {
    int count = 1;
    int32_t fw = width;
    if (height > 0 && width > height && width % height == 0) {
        count = width / height;
        fw = height;
    }
    if (frame_width) *frame_width = fw;
    return count;
}

// Returns 0 only for a null out; a null view gives an empty plan and 1. Slots are packed as they
// are accepted, so an index into the plan is not a slot number and e.slot keeps the link back.
int tk2_v1_viewport_build_creature_render_plan(const Tk2Viewport *v, Tk2CreaturePlan *out) {
    if (!out) return 0;
    *out = Tk2CreaturePlan{};
    if (!v) return 1;
    const Tk2ViewObjects &o = v->objects;
    const int count = o.creature_count < TK2_CREATURE_SLOTS ? o.creature_count : TK2_CREATURE_SLOTS;
    for (int i = 0; i < count; ++i) {
        const Tk2CreatureSlot &s = o.creatures[i];
        if (!on_view(v, s.x, s.y)) continue;
        // The entry is counted here, before its graphic is known. Each later "continue" therefore
        // keeps the entry in the plan and merely ends its placement early.
        Tk2CreaturePlanEntry &e = out->e[out->count++];
        e = Tk2CreaturePlanEntry{};
        e.slot = i;
        e.type = s.type;
        e.draw_mode = s.draw_mode;
        e.link = s.link;
        e.frame = s.frame;
        e.body_frame = s.frame;
        e.facing = s.facing;
        e.map_x = s.map_x;
        e.map_y = s.map_y;
        e.depth = s.depth;
        e.x = s.x;
        e.y = s.y;
        e.word_a = s.word_a;
        e.word_b = s.word_b;
        e.word_c = s.word_c;
        e.word_d = s.word_d;
        e.word_e = s.word_e;
        e.word_f = s.word_f;
        // -1 marks the creature as unplaced. A single entry left this way also stops the sort at
        // the end.
        e.position = e.order = e.pass = -1;

        // Mode 2 uses the field picture if it is both flagged and present, with body_frame 0 so
        // the blit does not step by the creature's frame. Otherwise it uses the creature graphic,
        // and without the flag it ends there. With the flag set, control goes on to the rect14
        // lookup, which may replace the graphic.
        if (s.draw_mode == 2) {
            if (s.field_flag && s.field_present) {
                e.graphic = tk2_v1_viewport_creature_field_graphic_index(s.type, s.field_frame);
                e.body_frame = 0;
                e.field_image = 1;
            } else {
                e.graphic = tk2_v1_viewport_creature_graphic_index(s.type, s.frame);
                if (!s.field_flag) continue;
            }
        } else if (s.draw_mode == 1) {
            if (!s.field_present) continue;
            e.graphic = tk2_v1_viewport_creature_field_graphic_index(s.type, s.field_frame);
            e.field_image = 1;
        } else if (s.draw_mode == 0) {
            continue;
        }

        const Tk2Rect14Entry *r = rect14_entry(v, e.frame);
        if (!r) continue;
        // The view of the creature as seen by the party, wrapped to 0..3 even when the difference
        // is negative: party facing 0 and creature facing 3 give -3 & 3 = 1. It selects the column
        // of image, scale and mirror.
        const int d = (v->facing - s.facing) & 3;
        // 255 means the entry has no image for this view, so the graphic chosen above stays.
        if (r->image[d] == 255) continue;
        e.graphic = tk2_v1_viewport_creature_field_graphic_index(s.type, r->image[d]);
        e.rect14_present = 1;
        e.rect14_scale = r->scale[d];
        e.rect14_offset = r->offset;
        e.rect14_mirror = r->mirror[d] & 1;
        e.position = tk2_v1_viewport_rotate_5x5_pos(r->position, d);
        int cell = -1, pass = -1, order = -1;
        if (place_in_cell(v, s.map_x, s.map_y, e.position, &cell, &pass, &order)) {
            e.order = order;
            e.pass = pass;
        }
    }
    if (out->count < 2) return 1;
    // Sorting needs a pass and an order for all entries. If one lacks them, the whole plan stays
    // in slot order instead of being partly sorted.
    for (int i = 0; i < out->count; ++i) {
        const Tk2CreaturePlanEntry &e = out->e[i];
        if (e.position < 0 || e.order < 0 || e.pass < 0) return 1;
    }
    for (int i = 1; i < out->count; ++i) {
        Tk2CreaturePlanEntry key = out->e[i];
        int j = i - 1;
        // Insertion sort by pass, then by order within the pass. The strict comparisons keep
        // creatures with equal keys in slot order.
        while (j >= 0 && (out->e[j].pass > key.pass ||
                          (out->e[j].pass == key.pass && out->e[j].order > key.order))) {
            out->e[j + 1] = out->e[j];
            --j;
        }
        out->e[j + 1] = key;
    }
    return 1;
}

int tk2_v1_viewport_build_item_render_plan(const Tk2Viewport *v, Tk2ItemPlan *out) {
    if (!out) return 0;
    *out = Tk2ItemPlan{};
    if (!v) return 1;
    const Tk2ViewObjects &o = v->objects;
    const int count = o.item_count < TK2_ITEM_SLOTS ? o.item_count : TK2_ITEM_SLOTS;
    for (int i = 0; i < count; ++i) {
        const Tk2ItemSlot &s = o.items[i];
        if (!on_view(v, s.x, s.y)) continue;
        Tk2ItemPlanEntry &e = out->e[out->count++];
        item_entry_from_slot(s, i, &e);
        // A nonzero override wins over the slot's own image field.
        const int sub = s.image_override ? s.image_override : s.image_field;
        // Category 0 gives graphic 0, which the item blit refuses, so the entry stays in the plan
        // but is not drawn.
        e.graphic = s.category ? tk2_v1_viewport_item_graphic_index(s.category, s.item_index, sub)
                               : 0;
        e.image_override = s.image_override;
        for (int k = 0; k < 4; ++k) e.placement[k] = s.placement[k];
        e.cell = s.cell;
        e.pass = s.pass;
        e.slot_number = s.slot_number;
        e.source_value = s.source_value;
        e.source_rect = s.source_rect;
        std::memcpy(e.material_key, s.material_key, sizeof e.material_key);
        e.packed_offset = s.packed_offset;

        // A placement already stored in the slot is copied if its scale is positive and both its
        // hash and check are nonzero. Failing that, the rect14 table is consulted, but not for
        // items with placement[3] set, which are positioned through the source plan.
        if (s.placement_present && s.placement_scale > 0 && s.placement_hash &&
            s.placement_check) {
            e.r14_present = 1;
            e.r14_scale = s.placement_scale;
            e.r14_offset = s.placement_offset;
            e.r14_mirror = s.placement_mirror;
            e.r14_hash = s.placement_hash;
            e.r14_check = s.placement_check;
        } else if (!s.placement[3]) {
            const Tk2Rect14Entry *r = rect14_entry(v, s.image_field);
            const int d = (v->facing - s.direction) & 3;
            if (r && r->image[d] != 255) {
                e.graphic = s.category
                                ? tk2_v1_viewport_item_graphic_index(s.category, s.item_index,
                                                                     r->image[d])
                                : 0;
                e.r14_present = 1;
                e.r14_scale = r->scale[d];
                e.r14_offset = r->offset;
                e.r14_mirror = r->mirror[d] & 1;
                rect14_hashes(*r, e.r14_scale, e.r14_mirror, e.r14_offset, &e.r14_hash,
                              &e.r14_check);
            }
        }
        // A source plan may refine a copied rect14 placement too: the blit
        // then moves the item by the plan's slot offsets.
        if (s.placement[3] && e.pass >= 0 && e.source_rect) {
            Tk2StaticObjectSourcePlan sp;
            // The cell, pass and source fields copied above are inputs here. If the plan cannot be
            // rebuilt or names another rectangle, sp_present stays unset and the blit ignores the
            // slot offsets.
            if (item_source_plan(v, e, &sp)) {
                e.sp_present = 1;
                e.sp_stretch = sp.stretch;
                e.sp_dx = sp.slot_dx;
                e.sp_dy = sp.slot_dy;
                e.sp_position = sp.position;
                e.sp_open_image = sp.open_image;
                e.sp_mirror = sp.mirror;
            }
        }
    }
    // Only the source-placed entries move, by draw pass; the rest keep
    // their places (the original's exchange sort, kept as it was).
    for (int i = 0; i < out->count; ++i) {
        for (int j = i + 1; j < out->count; ++j) {
            // Entries with equal pass can change their relative order: passes 2a, 2b, 1 become 1,
            // 2b, 2a. The indoor draw order does not rely on this sequence first, since it
            // compares slot number and source value before plan index.
            if (out->e[i].placement[3] && out->e[j].placement[3] &&
                out->e[j].pass < out->e[i].pass) {
                const Tk2ItemPlanEntry t = out->e[i];
                out->e[i] = out->e[j];
                out->e[j] = t;
            }
        }
    }
    return 1;
}

// Possessions get neither rect14 nor source plan data here, so the item blit sizes them by depth
// and uses the mirror set below.
int tk2_v1_viewport_build_creature_possession_item_render_plan(const Tk2Viewport *v,
                                                               Tk2ItemPlan *out) {
    if (!out) return 0;
    *out = Tk2ItemPlan{};
    if (!v) return 1;
    const Tk2ViewObjects &o = v->objects;
    const int count =
        o.possession_count < TK2_ITEM_SLOTS ? o.possession_count : TK2_ITEM_SLOTS;
    for (int i = 0; i < count; ++i) {
        const Tk2ItemSlot &s = o.possessions[i];
        if (!on_view(v, s.x, s.y)) continue;
        Tk2ItemPlanEntry &e = out->e[out->count++];
        item_entry_from_slot(s, i, &e);
        // The image choice already went into the graphic number through image_override. Clearing
        // the field makes the item blit pick frame 0 of a strip.
        e.image_field = 0;
        e.graphic = s.category ? tk2_v1_viewport_item_graphic_index(s.category, s.item_index,
                                                                    s.image_override)
                               : 0;
        for (int k = 0; k < 3; ++k) e.placement[k] = s.placement[k];
        e.mirror = tk2_v1_viewport_map_chip_flip_for_object_direction(s.direction, v->facing);
    }
    return 1;
}

int tk2_v1_viewport_build_carried_item_render_plan(const Tk2Viewport *v,
                                                   Tk2CarriedItemPlan *out) {
    if (!out) return 0;
    *out = Tk2CarriedItemPlan{};
    if (!v) return 1;
    const Tk2ItemSlot &s = v->objects.carried;
    // The carried item is checked against the viewport size even when backbuffer_only is set,
    // unlike the other builders, which go through on_view. Outside those bounds the plan is
    // returned with present unset.
    if (!v->objects.carried_present || s.x < 0 || s.y < 0 || s.x >= TK2_VIEWPORT_WIDTH ||
        s.y >= TK2_VIEWPORT_HEIGHT)
        return 1;
    item_entry_from_slot(s, 0, &out->e);
    out->e.graphic =
        s.category ? tk2_v1_viewport_item_graphic_index(s.category, s.item_index, s.image_field)
                   : 0;
    out->present = 1;
    return 1;
}

int tk2_v1_viewport_build_projectile_render_plan(const Tk2Viewport *v, Tk2ProjectilePlan *out) {
    if (!out) return 0;
    *out = Tk2ProjectilePlan{};
    if (!v) return 1;
    const Tk2ViewObjects &o = v->objects;
    for (int i = 0; i < TK2_PROJECTILE_SLOTS && i < o.projectile_count; ++i) {
        const Tk2ProjectileSlot &s = o.projectiles[i];
        // A map-relative projectile belongs to one level and is skipped on others; one that is not
        // map-relative is shown whatever its map field says.
        if (s.map_relative && s.map != v->level) continue;
        if (!on_view(v, s.x, s.y)) continue;
        Tk2ProjectilePlanEntry &e = out->e[out->count++];
        e = Tk2ProjectilePlanEntry{};
        e.slot = i;
        e.graphics_class = s.graphics_class;
        e.image_index = s.image_index;
        e.sub_image = e.sub_image_copy = s.sub_image;
        e.direction = s.direction;
        e.direction2 = s.direction2;
        e.animation = s.animation;
        e.kind = s.kind;
        e.depth = s.depth;
        e.x = s.x;
        e.y = s.y;
        e.graphic = s.graphics_class ? tk2_v1_viewport_projectile_graphic_index(
                                           s.graphics_class, s.image_index, s.sub_image)
                                     : 0;
        e.mirror = tk2_v1_viewport_projectile_flip_for_direction(s.direction, v->facing);
        e.cloud = s.kind == 1;
        e.map_relative = s.map_relative;
        e.map = s.map;
        e.map_x = s.map_x;
        e.map_y = s.map_y;
        e.sub_cell = s.sub_cell;
        // Cell, pass, position and order are set together or not at all, so a reader can test
        // placed and then trust the other four.
        e.cell = e.pass = e.position = e.order = -1;
        if (s.map_relative && s.sub_cell >= 0 && s.sub_cell <= 3) {
            const int position =
                tk2_v1_viewport_object_5x5_pos((s.direction - v->facing) & 3, 0);
            int cell = -1, pass = -1, order = -1;
            if (place_in_cell(v, s.map_x, s.map_y, position, &cell, &pass, &order) &&
                cell <= 15 && order >= 0) {
                e.placed = 1;
                e.cell = cell;
                e.pass = pass;
                e.position = position;
                e.order = order;
            }
        }
        const Tk2Rect14Entry *r = rect14_entry(v, s.sub_image);
        const int d = (v->facing - s.direction) & 3;
        if (r && r->image[d] != 255) {
            // Class 0 keeps graphic 0 and so stays undrawable, although its rect14 data is still
            // recorded.
            if (s.graphics_class)
                e.graphic = tk2_v1_viewport_projectile_graphic_index(s.graphics_class,
                                                                     s.image_index, r->image[d]);
            e.r14_present = 1;
            e.r14_scale = r->scale[d];
            e.r14_offset = r->offset;
            e.r14_mirror = r->mirror[d] & 1;
            rect14_hashes(*r, e.r14_scale, e.r14_mirror, e.r14_offset, &e.r14_hash, &e.r14_check);
        }
    }
    return 1;
}

// Unlike the plan builders, this returns 0 for a null view or plan, with out already cleared. It
// refers to entries by plan_index, so the plans must not be re-sorted or rebuilt while the order
// is in use.
int tk2_v1_viewport_build_indoor_draw_order(const Tk2Viewport *v, const Tk2ItemPlan *items,
                                            const Tk2CreaturePlan *creatures,
                                            Tk2IndoorDrawOrder *out) {
    if (!out) return 0;
    *out = Tk2IndoorDrawOrder{};
    if (!v || !items || !creatures) return 0;
    // placed may receive all items and all creatures, so TK2_DRAW_ORDER_ENTRIES must be at least
    // TK2_ITEM_SLOTS plus TK2_CREATURE_SLOTS. The same bound covers out->e.
    Tk2DrawOrderEntry placed[TK2_DRAW_ORDER_ENTRIES], loose_items[TK2_ITEM_SLOTS],
        loose_creatures[TK2_CREATURE_SLOTS];
    int np = 0, ni = 0, nc = 0;
    const int item_count = items->count < TK2_ITEM_SLOTS ? items->count : TK2_ITEM_SLOTS;
    for (int i = 0; i < item_count; ++i) {
        const Tk2ItemPlanEntry &e = items->e[i];
        Tk2DrawOrderEntry d{};
        d.kind = 1;
        d.plan_index = (uint16_t)i;
        d.item_slot = (uint16_t)e.slot_number;
        d.item_source = (uint16_t)e.source_value;
        d.pass = d.order = -1;
        Tk2StaticObjectSourcePlan sp;
        // An item counts as placed if its recorded pass agrees with the one derived from its cell
        // and its source plan can be rebuilt. An item failing any test is not lost; it goes to
        // loose_items.
        if (e.placement[3] && e.source_value &&
            e.pass == tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(e.cell) && e.pass >= 0 &&
            e.cell <= 15 && item_source_plan(v, e, &sp)) {
            const int order = tk2_v1_viewport_static_object_display_index(e.cell, sp.position);
            if (order >= 0) {
                d.placed = 1;
                d.pass = (int16_t)e.pass;
                d.order = (int16_t)order;
                placed[np++] = d;
                continue;
            }
        }
        loose_items[ni++] = d;
    }
    const int creature_count =
        creatures->count < TK2_CREATURE_SLOTS ? creatures->count : TK2_CREATURE_SLOTS;
    for (int i = 0; i < creature_count; ++i) {
        const Tk2CreaturePlanEntry &e = creatures->e[i];
        Tk2DrawOrderEntry d{};
        d.kind = 2;
        d.plan_index = (uint16_t)i;
        d.pass = d.order = -1;
        int cell = -1, pass = -1, order = -1;
        // The place is worked out again from the map square and must match the plan's pass and
        // order. A creature plan made for a different view position or facing therefore tends to
        // end up in the loose list rather than at a wrong depth.
        if (e.position >= 0 && e.order >= 0 && e.pass >= 0 &&
            place_in_cell(v, e.map_x, e.map_y, e.position, &cell, &pass, &order) &&
            pass == e.pass && cell <= 15 && order == e.order) {
            d.placed = 1;
            d.pass = (int16_t)e.pass;
            d.order = (int16_t)e.order;
            placed[np++] = d;
            continue;
        }
        loose_creatures[nc++] = d;
    }
    // Strict ordering for the placed entries. At the same pass and order, items (kind 1) come
    // before creatures (kind 2). plan_index is unique within a kind, so two different entries
    // never tie and the result is fully determined.
    auto before = [](const Tk2DrawOrderEntry &a, const Tk2DrawOrderEntry &b) {
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.order != b.order) return a.order < b.order;
        if (a.kind != b.kind) return a.kind == 1;
        if (a.kind == 1) {
            if (a.item_slot != b.item_slot) return a.item_slot < b.item_slot;
            if (a.item_source != b.item_source) return a.item_source < b.item_source;
        }
        return a.plan_index < b.plan_index;
    };
    for (int i = 1; i < np; ++i) {
        const Tk2DrawOrderEntry key = placed[i];
        int j = i - 1;
        while (j >= 0 && before(key, placed[j])) {
            placed[j + 1] = placed[j];
            --j;
        }
        placed[j + 1] = key;
    }
    int n = 0;
    // Sorted entries come first, followed by loose items and then loose creatures, both in plan
    // order. The counts stored below let a reader find where each group starts.
    for (int i = 0; i < np; ++i) out->e[n++] = placed[i];
    for (int i = 0; i < ni; ++i) out->e[n++] = loose_items[i];
    for (int i = 0; i < nc; ++i) out->e[n++] = loose_creatures[i];
    out->total = n;
    out->placed = np;
    out->unplaced_items = ni;
    out->unplaced_creatures = nc;
    out->any_unplaced = ni + nc > 0;
    out->valid = 1;
    return 1;
}

int tk2_v1_viewport_creature_asset_blit(const Tk2CreaturePlanEntry *e, int32_t width,
                                        int32_t height, int32_t stride, int party_facing,
                                        Tk2ObjectBlit *out) {
    if (!out) return 0;
    refuse(out);
    if (!e || width <= 0 || height <= 0 || !e->graphic) return 0;
    out->graphic = e->graphic;
    out->stride = stride > 0 ? stride : width;
    out->slot = e->slot;
    if (e->rect14_present) {
        // A missing or negative scale falls back to 64.
        const int k = e->rect14_scale > 0 ? e->rect14_scale : 64;
        // With a rect14 placement the whole image is the source, and no frame is cut from it even
        // if it is a wide strip.
        out->src_width = width;
        out->src_height = height;
        out->width = stretched(width, k);
        out->height = stretched(height, k);
        centre(out, e->x, e->y);
        // Must follow centre, which would overwrite the shift. party_facing should be the facing
        // the plan was built with, or the shift belongs to a different view than the chosen image.
        rect14_shift(out, e->rect14_offset, party_facing - e->facing);
        out->mirror = e->rect14_mirror;
        return finish(out);
    }
    int32_t fw = width;
    const int count = tk2_v1_object_frame_count(width, height, &fw);
    out->frame =
        tk2_v1_viewport_creature_frame_for_direction(e->body_frame, party_facing, e->facing, count);
    out->src_x = out->frame * fw;
    out->src_width = fw;
    out->src_height = height;
    // Each side is clamped to 8..64 on its own, so very small or large sprites can lose their
    // proportions: 10x30 at depth 4 scales to 4x11 and ends as 8x11.
    out->width = scaled_size(fw, e->depth, 8, 64);
    out->height = scaled_size(height, e->depth, 8, 64);
    out->x = e->x - (out->width >> 1);
    out->y = e->y - (out->height >> 1);
    return finish(out);
}

int tk2_v1_viewport_item_asset_blit(const Tk2ItemPlanEntry *e, int32_t width, int32_t height,
                                    int32_t stride, int party_facing, int minimum, int maximum,
                                    Tk2ObjectBlit *out) {
    if (!out) return 0;
    refuse(out);
    if (!e || width <= 0 || height <= 0 || minimum <= 0 || maximum <= 0 || !e->graphic) return 0;
    out->graphic = e->graphic;
    out->stride = stride > 0 ? stride : width;
    out->slot = e->slot;
    // packed_offset holds two signed bytes, x in the high one and y in the low one. 0x05FE adds 5
    // to x and -2 to y, on top of the source plan's slot offsets.
    const int dx = e->sp_dx + (int8_t)(e->packed_offset >> 8);
    const int dy = e->sp_dy + (int8_t)(e->packed_offset & 0xFF);
    if (e->r14_present || e->sp_present) {
        const int k = e->r14_present ? e->r14_scale : e->sp_stretch;
        const int scale = k > 0 ? k : 64;
        out->src_width = width;
        out->src_height = height;
        out->width = stretched(width, scale);
        out->height = stretched(height, scale);
        centre(out, e->x, e->y);
        // A nonzero rect14 offset takes precedence over the slot offsets, and the two are never
        // added. A rect14 placement with offset 0 can still be moved by the source plan.
        if (e->r14_present && e->r14_offset) {
            rect14_shift(out, e->r14_offset, party_facing - e->direction);
        } else if (e->sp_present) {
            out->x += dx;
            out->y += dy;
        }
        out->mirror = e->r14_present ? e->r14_mirror : e->sp_mirror;
        return finish(out);
    }
    int32_t fw = width;
    const int count = tk2_v1_object_frame_count(width, height, &fw);
    // The image field wraps around the strip: field 6 with 4 frames gives frame 2. Negative fields
    // use frame 0, as % would otherwise yield a negative column.
    out->frame = e->image_field < 0 ? 0 : e->image_field % count;
    out->src_x = out->frame * fw;
    out->src_width = fw;
    out->src_height = height;
    out->width = scaled_size(fw, e->depth, minimum, maximum);
    out->height = scaled_size(height, e->depth, minimum, maximum);
    centre(out, e->x, e->y);
    out->mirror = e->mirror;
    return finish(out);
}

int tk2_v1_viewport_projectile_asset_blit(const Tk2ProjectilePlanEntry *e, int32_t width,
                                          int32_t height, int32_t stride, int party_facing,
                                          int32_t game_tick, uint32_t *seed, Tk2ObjectBlit *out) {
    if (!out) return 0;
    refuse(out);
    // Done before the input check, so a call refused there still reports the current seed, with
    // both values equal.
    if (seed) out->seed_before = out->seed_after = *seed;
    if (!e || width <= 0 || height <= 0 || !e->graphic) return 0;
    out->graphic = e->graphic;
    out->stride = stride > 0 ? stride : width;
    out->slot = e->slot;
    int32_t fw = width;
    const int count = tk2_v1_object_frame_count(width, height, &fw);
    out->frame = tk2_v1_viewport_projectile_frame_for_map_chip(
        e->sub_image, e->direction, e->direction2, party_facing, count, e->animation);
    int mirror = e->mirror;
    // Clouds take their frame from the game tick instead of their direction. Only a cloud without
    // a rect14 placement passes the seed on for its mirror, and seed_after then records the value
    // left behind, so the order of blit calls can affect later mirrors.
    if (e->cloud) {
        out->frame = tk2_v1_viewport_cloud_frame_for_tick((uint32_t)game_tick, count);
        if (e->r14_present) {
            mirror = e->r14_mirror;
        } else {
            mirror = tk2_v1_viewport_cloud_flip_for_seed(seed);
            if (seed) out->seed_after = *seed;
        }
    }
    // Uses the frame actually drawn. It has to be computed before the end of the function, where
    // out->frame is overwritten with the reported number.
    out->src_x = out->frame * fw;
    out->src_width = fw;
    out->src_height = height;
    if (e->r14_present) {
        const int k = e->r14_scale > 0 ? e->r14_scale : 64;
        // Scales one frame of the strip, unlike the creature and item blits, which scale the full
        // image for a rect14 placement.
        out->width = stretched(fw, k);
        out->height = stretched(height, k);
    } else {
        out->width = scaled_size(fw, e->depth, 3, 32);
        out->height = scaled_size(height, e->depth, 3, 32);
    }
    centre(out, e->x, e->y);
    if (e->r14_present) {
        rect14_shift(out, e->r14_offset, party_facing - e->direction);
        // Applies to all projectiles with a rect14 placement and replaces the direction-based
        // mirror from the plan.
        mirror = e->r14_mirror;
    }
    out->mirror = mirror;
    // The descriptor names the frame it drew only for clouds; other
    // projectiles report their sub-image, and a rect14 placement 0.
    if (e->r14_present)
        out->frame = 0;
    else if (!e->cloud)
        out->frame = e->sub_image;
    return finish(out);
}
