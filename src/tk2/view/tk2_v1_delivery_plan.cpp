#include "tk2_v1_delivery_plan.h"

#include <cstring>
#include <initializer_list>

#include "tk2_v1_plan_hash.h"

namespace {

uint32_t chain(uint32_t h, uint32_t word) { return (h ^ word) * k_tk2_fnv_prime; }

bool acceptable(const Tk2StaticObjectSelector &s, const Tk2StaticObjectSourcePlan &p,
                uint32_t session) {
    if (!session || s.category < 16 || s.category > 21) return false;
    for (uint32_t w : s.key_words)
        if (!w) return false;
    // Only an open container has an image of its own (sub 4); every other
    // object is drawn with image 0.
    if (s.sub_image != p.open_image) return false;
    if (s.category == 20) {
        if (s.sub_image != 0 && s.sub_image != 4) return false;
    } else if (s.sub_image != 0 || s.key_bytes[1] != 0) {
        return false;
    }
    if (p.cell < 0 || p.cell >= TK2_VIEW_CELLS ||
        tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(p.cell) != p.pass)
        return false;
    if (p.position < 0 || p.position > 24) return false;
    if ((p.rect_number & 0x7FFF) != s.rect_number) return false;
    if (p.stretch <= 0 || !p.slot_value) return false;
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
    r.flip = p->placement_present ? p->mirror_bit : p->mirror;
    r.visibility_mask = p->visibility_mask;
    r.slot_value = p->slot_value;
    std::memcpy(r.key_words, s->key_words, sizeof r.key_words);
    r.placement_hash = p->placement_present ? p->placement_hash : 0;
    uint32_t h = chain(k_tk2_fnv_basis, session);
    for (uint32_t w : s->key_words) h = chain(h, w);
    for (uint32_t w : {(uint32_t)r.rect_number, (uint32_t)r.stretch, r.visibility_mask,
                       (uint32_t)r.slot_value})
        h = chain(h, w);
    if (p->placement_present) {
        h = chain(h, p->placement_hash);
        h = chain(h, p->placement_check);
    }
    r.plan_hash = h > 1 ? h : 1;
    return 1;
}

int tk2_v1_viewport_static_object_m11_delivery_plan_matches(
    const Tk2StaticObjectDeliveryPlan *expected, const Tk2StaticObjectSelector *s,
    const Tk2StaticObjectSourcePlan *p, uint32_t session) {
    if (!expected) return 0;
    Tk2StaticObjectDeliveryPlan rebuilt;  // cleared whole by the builder
    if (!tk2_v1_viewport_build_static_object_m11_delivery_plan(s, p, session, &rebuilt)) return 0;
    return std::memcmp(&rebuilt, expected, sizeof rebuilt) == 0 ? 1 : 0;
}
