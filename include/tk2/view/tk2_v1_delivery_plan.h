// What the runtime hands the game view about each visible static object:
// where the frame put it, tied to the session and the object's graphics by
// a plan hash.
#pragma once
#include <cstdint>

#include "tk2_v1_view_cells.h"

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

// 1 with the plan when selector, source plan and session agree (see the
// rules in the source); 0 with it cleared.
int tk2_v1_viewport_build_static_object_m11_delivery_plan(const Tk2StaticObjectSelector *selector,
                                                          const Tk2StaticObjectSourcePlan *source,
                                                          uint32_t session,
                                                          Tk2StaticObjectDeliveryPlan *out);
// 1 when a plan rebuilt from the inputs equals `expected` field by field.
int tk2_v1_viewport_static_object_m11_delivery_plan_matches(
    const Tk2StaticObjectDeliveryPlan *expected, const Tk2StaticObjectSelector *selector,
    const Tk2StaticObjectSourcePlan *source, uint32_t session);
