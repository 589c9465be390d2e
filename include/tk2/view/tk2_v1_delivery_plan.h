// What the runtime hands the game view about each visible static object:
// where the frame put it, tied to the session and the object's graphics by
// a plan hash.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_view_cells.h"

// The graphics owner's choice of image for a static object.
struct Tk2StaticObjectSelector {
    uint8_t category;  // 16-21
    uint8_t sub_image;
    uint16_t link;
    uint8_t key_bytes[2];
    uint32_t key_words[6];
    int32_t rect_number;
};

struct Tk2StaticObjectDeliveryPlan {
    int32_t status[4];  // 1, 1, 0, 1
    uint32_t session;
    uint16_t link;
    uint8_t category, sub_image, key_bytes[2];
    int32_t cell, pass, position, rect_number, stretch, flip;
    uint32_t visibility_mask;
    uint16_t slot_value;
    uint32_t key_words[6];
    uint32_t placement_hash;
    uint32_t plan_hash;
};

// 1 with the plan when the session is set, every key word nonzero, the
// category 16-21 with image 0 (an open container image 4) matching the
// plan's open image, and the plan's cell, pass, position, rect, stretch,
// slot value and visibility all usable; 0 with it cleared.
int tk2_v1_viewport_build_static_object_m11_delivery_plan(const Tk2StaticObjectSelector *selector,
                                                          const Tk2StaticObjectSourcePlan *source,
                                                          uint32_t session,
                                                          Tk2StaticObjectDeliveryPlan *out);
// 1 when a plan rebuilt from the inputs equals `expected` field by field.
int tk2_v1_viewport_static_object_m11_delivery_plan_matches(
    const Tk2StaticObjectDeliveryPlan *expected, const Tk2StaticObjectSelector *selector,
    const Tk2StaticObjectSourcePlan *source, uint32_t session);

// A flying item as the runtime saw it in the view.
struct Tk2FlyingItemEvidence {
    uint32_t key_words[7];
    int32_t link;  // -2: none
    uint8_t kind;  // 13 or 14
    uint8_t item_class;  // 8, 9, 10 or 12
    uint8_t facing, cell, position;
    uint16_t width, height;
};
// The viewport's record of the same item: two hash words that must equal
// the flying item's first two key words, and two link words.
struct Tk2FlyingItemViewportEvidence {
    uint32_t hashes[2];
    int32_t links[2];
};
// 1 when every key word is set, the link is not -2, kind, class, facing,
// cell, position and sizes are valid (and, from viewport evidence, its two
// hash words are the item's first two key words); 0 with the plan cleared.
struct Tk2FlyingItemDeliveryPlan {
    int32_t valid;
    Tk2FlyingItemEvidence item;
    int32_t links[2];
    uint32_t check;
};
int tk2_v1_viewport_build_flying_item_m11_delivery_plan(const Tk2FlyingItemEvidence *item,
                                                        Tk2FlyingItemDeliveryPlan *out);
int tk2_v1_viewport_build_flying_item_m11_delivery_plan_from_viewport_evidence(
    const Tk2FlyingItemEvidence *item, const Tk2FlyingItemViewportEvidence *viewport,
    Tk2FlyingItemDeliveryPlan *out);
