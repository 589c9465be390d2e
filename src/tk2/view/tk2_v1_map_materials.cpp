#include "tk2_v1_map_materials.h"

#include <cstring>

#include "tk2_v1_asset_fetch.h"
#include "tk2_v1_boot_profile.h"
#include "tk2_v1_creature_ai_table.h"
#include "tk2_v1_creature_animation.h"
#include "tk2_v1_dungeon.h"
#include "tk2_v1_graphic_index.h"
#include "tk2_v1_map_queries.h"
#include "tk2_v1_plan_hash.h"

namespace {

bool complete_entry(void *profile, int category, Tk2ItemChip &e) {
    const Tk2GraphicIndex index = tk2_v1_viewport_item_graphic_index(category, e.type, 249);
    Tk2AssetEvidence ev;
    if (!tk2_v1_boot_viewport_asset_evidence(profile, index, &ev) || ev.category != category ||
        ev.gdat_index != e.type || ev.sub != 249 || (uint32_t)ev.raw_bytes != e.image.raw_size ||
        ev.width != e.image.width || ev.height != e.image.height)
        return false;
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, pitch = 0;
    if (tk2_v1_boot_viewport_asset_fetch(profile, index, &pixels, &w, &h, &pitch) != 0 || !pixels ||
        w != e.image.width || h != e.image.height || pitch < w)
        return false;
    uint32_t hash = k_tk2_fnv_basis;
    for (int32_t y = 0; y < h; ++y) hash = tk2_v1_plan_fnv(pixels + (size_t)y * pitch, (size_t)w, hash);
    e.decoded_check = hash > 1 ? hash : 1;
    return true;
}

}  // namespace

int tk2_v1_boot_complete_item_chip_materials(void *profile, int category, Tk2ItemChipList *list) {
    if (!list) return 0;
    const int count = list->count;
    bool ok = profile && (category == 16 || category == 20) && count >= 0 && count <= 32;
    for (int i = 0; ok && i < count; ++i) {
        if (!complete_entry(profile, category, list->e[i])) {
            list->e[i].decoded_check = 0;
            ok = false;
        }
    }
    if (!ok) {
        // A set with one unusable entry would draw some weapons and not
        // others; none is drawn from it instead.
        std::memset(list, 0, sizeof *list);
        return 0;
    }
    return 1;
}

int tk2_v1_boot_complete_creature_chip_materials(void *profile, Tk2CreatureChipList *list) {
    const auto *p = static_cast<const Tk2BootProfile *>(profile);
    if (!list || !p || !p->dungeon || !list->complete || list->count < 0 || list->count > 32)
        return 0;
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(p);
    for (int i = 0; i < list->count; ++i) {
        Tk2CreatureChip &e = list->e[i];
        e.animation_found = e.frame_top_bit = e.animation_missing = 0;
        e.frame_offset = 0;
        e.frame = 0;
        int db = -1, size = 0;
        uint8_t *record = tk2_v1_dungeon_get_thing_record(p->dungeon, e.link, &db, nullptr, &size);
        const Tk2AiDefinition *row = tk2_v1_creature_ai_spec(e.type);
        if (!record || db != 4 || size <= 0 || !row) {
            e.animation_missing = 1;
            continue;
        }
        Tk2CreatureAnimationRecordReceipt r{};
        const int found = tk2_v1_creature_animation_gdat_query_0958_record(
                              loader, record, (size_t)size, row, nullptr, 0, 0, &r) == 1 &&
                          r.lookup.found;
        e.animation_found = found ? 1 : 0;
        e.frame_top_bit = r.lookup.top_bit;
        e.frame_offset = r.lookup.frame_offset;
        e.frame = r.lookup.frame_bytes;
        e.animation_missing = r.missing_slot || (r.static_creature && !found) ? 1 : 0;
    }
    return 1;
}

int tk2_v1_static_object_image_sub(int category, int descriptor_sub, int rect_number,
                                   int *out_sub) {
    if (out_sub) *out_sub = 0;
    if (!out_sub || category < 16 || category > 21 || rect_number == 0) return 0;
    if (descriptor_sub == 0) return 1;
    if (category == 20 && descriptor_sub == 4) {
        *out_sub = 4;
        return 1;
    }
    return 0;
}
