/*
 * Checks the evidence for a static object or a flying item and turns it into a delivery plan with
 * a hash over chosen fields. The builders clear the plan, refuse unusable input, then fill in the
 * fields and the hash. A static object plan can later be checked by building it again from the
 * same input and comparing all bytes.
 */
#include "tk2/view/tk2_v1_delivery_plan.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

uint32_t chain(uint32_t h, uint32_t word) { return gk_fnv1a32_word(h, word); }

bool acceptable(const Tk2StaticObjectSelector &s, const Tk2StaticObjectSourcePlan &p,
                uint32_t session) {
    if (!session || s.category < 16 || s.category > 21) return false;
    for (uint32_t w : s.key_words)
        if (!w) return false;
    // Only an open container has an image of its own (sub 4); every other
    // object is drawn with image 0.
    if (s.sub_image != p.open_image) return false;
    // Category 20 may use image 0 or 4; the others need image 0 and a zero second key byte.
    if (s.category == 20) {
        if (s.sub_image != 0 && s.sub_image != 4) return false;
    } else if (s.sub_image != 0 || s.key_bytes[1] != 0) {
        return false;
    }
    // The pass must be the one the viewport assigns to this cell.
    if (p.cell < 0 || p.cell >= TK2_VIEW_CELLS ||
        tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(p.cell) != p.pass)
        return false;
    if (p.position < 0 || p.position > 24) return false;
    // The top bit of the plan's rectangle number is ignored here and dropped from the finished
    // plan.
    if ((p.rect_number & 0x7FFF) != s.rect_number) return false;
    if (p.stretch <= 0 || !p.slot_value) return false;
    // The range check on position above keeps this shift valid. Example: position 3 needs bit 3,
    // so a mask of 0x08 passes.
    return (p.visibility_mask >> p.position) & 1u;
}

}  // namespace

int tk2_v1_viewport_build_static_object_m11_delivery_plan(const Tk2StaticObjectSelector *s,
                                                          const Tk2StaticObjectSourcePlan *p,
                                                          uint32_t session,
                                                          Tk2StaticObjectDeliveryPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!s || !p || !acceptable(*s, *p, session)) return 0;
    // Filled in place over the cleared record, so that plans compare whole.
    Tk2StaticObjectDeliveryPlan &r = *out;
    r.status[0] = r.status[1] = r.status[3] = 1;
    r.session = session;
    r.link = s->link;
    r.category = s->category;
    r.sub_image = s->sub_image;
    r.key_bytes[0] = s->key_bytes[0];
    r.key_bytes[1] = s->key_bytes[1];
    r.cell = p->cell;
    r.pass = p->pass;
    r.position = p->position;
    r.rect_number = p->rect_number & 0x7FFF;
    r.stretch = p->stretch;
    // With a placement present its mirror bit decides the flip; otherwise the plan's own mirror
    // value does.
    r.flip = p->placement_present ? p->mirror_bit : p->mirror;
    r.visibility_mask = p->visibility_mask;
    r.slot_value = p->slot_value;
    std::memcpy(r.key_words, s->key_words, sizeof r.key_words);
    r.placement_hash = p->placement_present ? p->placement_hash : 0;
    // The order of the words matters to the hash. Link, category, cell, pass, position and flip
    // are not in it, so equal hashes do not prove equal plans.
    uint32_t h = chain(k_tk2_fnv_basis, session);
    for (uint32_t w : s->key_words) h = chain(h, w);
    for (uint32_t w : {(uint32_t)r.rect_number, (uint32_t)r.stretch, r.visibility_mask,
                       (uint32_t)r.slot_value})
        h = chain(h, w);
    if (p->placement_present) {
        h = chain(h, p->placement_hash);
        // The placement check is not stored in the plan, so a change in it shows through plan_hash
        // alone.
        h = chain(h, p->placement_check);
    }
    // Zero is replaced by 1, so a finished plan has a nonzero hash.
    r.plan_hash = h > 1 ? h : 1;
    return 1;
}

int tk2_v1_viewport_static_object_m11_delivery_plan_matches(
    const Tk2StaticObjectDeliveryPlan *expected, const Tk2StaticObjectSelector *s,
    const Tk2StaticObjectSourcePlan *p, uint32_t session) {
    if (!expected) return 0;
    Tk2StaticObjectDeliveryPlan rebuilt;  // cleared whole by the builder
    if (!tk2_v1_viewport_build_static_object_m11_delivery_plan(s, p, session, &rebuilt)) return 0;
    // Compares padding bytes too, which match because the builder zeroes the whole record first.
    return std::memcmp(&rebuilt, expected, sizeof rebuilt) == 0 ? 1 : 0;
}

namespace {

bool flying_item_usable(const Tk2FlyingItemEvidence &e) {
    for (uint32_t w : e.key_words)
        if (!w) return false;
    // A link of -2 is refused, while -1 passes. Item class 11 is not among the accepted ones.
    if (e.link == -2 || (e.kind != 13 && e.kind != 14)) return false;
    if (e.item_class != 8 && e.item_class != 9 && e.item_class != 10 && e.item_class != 12)
        return false;
    return e.facing <= 3 && e.cell <= 22 && e.position <= 24 && e.width && e.height;
}

// Width goes in the upper half: 32 by 16 gives 0x00200010. The seventh key word is left to the
// callers, so that one of them can chain links ahead of it.
uint32_t flying_item_check(const Tk2FlyingItemEvidence &e, uint32_t h) {
    h = chain(h, ((uint32_t)e.width << 16) | e.height);
    for (int k = 0; k < 6; ++k) h = chain(h, e.key_words[k]);
    return h;
}

}  // namespace

int tk2_v1_viewport_build_flying_item_m11_delivery_plan(const Tk2FlyingItemEvidence *item,
                                                        Tk2FlyingItemDeliveryPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!item || !flying_item_usable(*item)) return 0;
    out->item = *item;
    // Without viewport evidence both links are set to -1 and stay out of the check.
    out->links[0] = out->links[1] = -1;
    const uint32_t h = chain(flying_item_check(*item, k_tk2_fnv_basis), item->key_words[6]);
    out->check = h ? h : 1;
    out->valid = 1;
    return 1;
}

int tk2_v1_viewport_build_flying_item_m11_delivery_plan_from_viewport_evidence(
    const Tk2FlyingItemEvidence *item, const Tk2FlyingItemViewportEvidence *viewport,
    Tk2FlyingItemDeliveryPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // The first two key words must equal the viewport's hashes, which ties the evidence to this
    // item.
    if (!item || !viewport || !flying_item_usable(*item) ||
        viewport->hashes[0] != item->key_words[0] || viewport->hashes[1] != item->key_words[1])
        return 0;
    out->item = *item;
    out->links[0] = viewport->links[0];
    out->links[1] = viewport->links[1];
    uint32_t h = flying_item_check(*item, k_tk2_fnv_basis);
    // Links are chained before the last key word, so this check need not equal the plain builder's
    // for the same item, even when both links are -1.
    h = chain(h, (uint32_t)viewport->links[0]);
    h = chain(h, (uint32_t)viewport->links[1]);
    h = chain(h, item->key_words[6]);
    out->check = h ? h : 1;
    out->valid = 1;
    return 1;
}
