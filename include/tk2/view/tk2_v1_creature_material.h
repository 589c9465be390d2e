// The material of a creature drawn with a dynamically selected frame: the
// selected image of creature graphics (15, type, sub) tied to its raw entry,
// decoded pixels and colour map by check values.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_asset_fetch.h"

// A creature frame chosen from the creature's animation tables: its
// sequence and frame, the view and that view's image sub, and a check value
// of the tables it was chosen from.
struct Tk2DynamicFrameSelection {
    uint32_t found, one;
    uint8_t type, zero;
    uint16_t sequence_key, first_frame, start_frame, frame;
    uint8_t view, image_sub;
    uint32_t check;
};

struct Tk2DynamicCreatureMaterialReceipt {
    uint32_t found;
    uint8_t type;
    uint16_t selector_a, selector_b;
    uint16_t frame, first_frame;
    uint8_t view, image_sub;
    uint32_t selection_check;
    uint32_t check;
    uint32_t palette_check;
    uint16_t raw_entry;
    const uint8_t *raw;  // inside the archive
    uint64_t raw_size;
    uint16_t raw_width, raw_height;
    Tk2AssetEvidence evidence;
};

// The receipt for a creature type below 64 with an AI row whose first word
// has bit 0 clear, over the frame the animation tables select for the two
// selectors and the state (the sequence key, the start frame and the view
// of the animation tables' selection).
int tk2_v1_boot_dynamic_creature_material_receipt(void *profile, int type, uint16_t selector_a,
                                                  uint16_t selector_b, int32_t state,
                                                  Tk2DynamicCreatureMaterialReceipt *out);
// Every check of the receipt after the selection, for a selection made.
int tk2_v1_boot_dynamic_creature_material_receipt_for_selection(
    void *profile, int type, uint16_t selector_a, uint16_t selector_b,
    const Tk2DynamicFrameSelection *selection, Tk2DynamicCreatureMaterialReceipt *out);
