/*
 * Builds a receipt that ties a chosen creature frame to its stored image, decoded pixels and
 * palette. The first function selects the frame and hands it to the second, which looks the image
 * up by several routes and succeeds if they all agree. The output is cleared at the start and
 * filled after the last test, so a failure leaves it zeroed.
 */
#include "tk2/view/tk2_v1_creature_material.h"

#include <cstring>

#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/view/tk2_v1_creature_animation.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/data/tk2_v1_image_metadata.h"
#include "tk2/view/tk2_v1_plan_hash.h"

int tk2_v1_boot_dynamic_creature_material_receipt(void *profile, int type, uint16_t selector_a,
                                                  uint16_t selector_b, int32_t state,
                                                  Tk2DynamicCreatureMaterialReceipt *out) {
    if (out) std::memset(out, 0, sizeof(*out));
    uint16_t ai_word = 0;
    const Tk2BootProfile *p = static_cast<const Tk2BootProfile *>(profile);
    // Static creatures, with bit 0 set in the AI word, are refused before any table is read.
    if (!out || !p || !p->graphics_owner || type < 0 || type >= 64 ||
        !tk2_v1_creature_ai_spec_flags(type, &ai_word) || (ai_word & 1))
        return 0;
    Tk2DynamicFrameSelection selection;
    // selector_a serves as the sequence key, selector_b as the start frame and state as the view.
    if (!tk2_v1_creature_animation_gdat_select_dynamic_v5(&p->graphics_owner->loader, type,
                                                          selector_a, selector_b, ai_word, state,
                                                          &selection))
        return 0;
    return tk2_v1_boot_dynamic_creature_material_receipt_for_selection(
        profile, type, selector_a, selector_b, &selection, out);
}

int tk2_v1_boot_dynamic_creature_material_receipt_for_selection(
    void *profile_ptr, int type, uint16_t selector_a, uint16_t selector_b,
    const Tk2DynamicFrameSelection *sel, Tk2DynamicCreatureMaterialReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(*out));
    const Tk2BootProfile *profile = static_cast<const Tk2BootProfile *>(profile_ptr);
    if (!profile || !profile->graphics_owner || !sel || !sel->found || type < 0 || type >= 64 ||
        sel->type != type)
        return 0;
    const Tk2GdatLoader *l = &profile->graphics_owner->loader;
    const Tk2GraphicIndex index = tk2_v1_viewport_creature_field_graphic_index(type, sel->image_sub);
    Tk2AssetEvidence evidence;
    // The graphic index must lead back to the same category, type and sub-image, or the evidence
    // would describe another picture. This call decodes through the graphics cache and creates it
    // if needed.
    if (!tk2_v1_boot_viewport_asset_evidence(profile_ptr, index, &evidence) ||
        evidence.category != 15 || evidence.gdat_index != type || evidence.sub != sel->image_sub)
        return 0;
    uint8_t map[16];
    uint32_t palette_check = 0;
    if (tk2_v1_boot_viewport_asset_palette_fetch(profile_ptr, index, map, &palette_check) != 0 ||
        !palette_check)
        return 0;
    uint64_t raw_size = 0;
    const uint8_t *raw = tk2_v1_query_gdat_entry_data_ptr(l, 15, type, 1, sel->image_sub, &raw_size);
    const int entry = tk2_v1_scene_source_raw_index(l, raw, raw_size);
    Tk2GdatRawMaterial material;
    Tk2ImageMetadata meta;
    // The raw entry found by pointer must give back the same pointer and size, and the size must
    // match what the evidence measured.
    if (entry < 0 || !tk2_v1_gdat_allocate_gfx256_raw_material_receipt(l, entry, &material) ||
        material.bytes != raw || material.size != raw_size ||
        !tk2_v1_asset_load_image_metadata(l, 15, type, sel->image_sub, &meta) || !meta.width ||
        !meta.height || raw_size != (uint64_t)(uint32_t)evidence.raw_bytes)
        return 0;
    // Chains selection, stored bytes, decoded pixels, palette and height, so the final value
    // depends on each of them.
    uint32_t check = tk2_v1_plan_mix(sel->check, evidence.raw_check);
    check = tk2_v1_plan_mix(check, evidence.decoded_check);
    check = tk2_v1_plan_mix(check, palette_check);
    check = tk2_v1_plan_mix(check, meta.height);
    out->found = 1;
    out->type = (uint8_t)type;
    out->selector_a = selector_a;
    out->selector_b = selector_b;
    out->frame = sel->frame;
    out->first_frame = sel->first_frame;
    out->view = sel->view;
    out->image_sub = sel->image_sub;
    out->selection_check = sel->check;
    out->check = check;
    out->palette_check = palette_check;
    out->raw_entry = (uint16_t)entry;
    // Not a copy: the receipt relies on the loader's data staying in place.
    out->raw = raw;
    out->raw_size = raw_size;
    out->raw_width = meta.width;
    out->raw_height = meta.height;
    out->evidence = evidence;
    return 1;
}
