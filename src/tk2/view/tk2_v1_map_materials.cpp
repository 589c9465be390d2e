/*
 * Fills in the image, palette, rect and animation data that map chips, placed objects, flying
 * items, wall graphics and texts need, using the dungeon and graphics data of a boot profile. The
 * list builders clear the output, bind the loader, run a dungeon materialiser with reader
 * callbacks and, for images, finish the entries with a completion step here. A list with one
 * unusable item or wall image is emptied as a whole, while a creature without animation data keeps
 * its place and is flagged. The material receipts instead start from a descriptor and gather its
 * raw entry, colour map and rect.
 */
#include "tk2/view/tk2_v1_map_materials.h"

#include <cstring>
#include <initializer_list>

#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/view/tk2_v1_creature_animation.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

// Confirms that the viewport's graphic index leads to the same image the chip describes, then
// hashes the decoded pixels into decoded_check. The entry is changed only when all of this
// succeeds.
bool complete_entry(void *profile, int category, Tk2ItemChip &e) {
    const Tk2GraphicIndex index = tk2_v1_viewport_item_graphic_index(category, e.type, 249);
    Tk2AssetEvidence ev;
    // The index is resolved back to category, type and sub and compared with the chip, as are raw
    // size and dimensions. An index that lands on a different image is refused here, before any
    // pixels are fetched.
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
    // Hashes w bytes per row and steps by pitch, so padding at the row ends does not affect the
    // result. With w = 30 and pitch = 32, the last two bytes of each row are skipped.
    for (int32_t y = 0; y < h; ++y) hash = tk2_v1_plan_fnv(pixels + (size_t)y * pitch, (size_t)w, hash);
    // Zero is kept to mean "not decoded", so a hash of 0 is stored as 1.
    e.decoded_check = hash > 1 ? hash : 1;
    return true;
}

}  // namespace

int tk2_v1_boot_complete_item_chip_materials(void *profile, int category, Tk2ItemChipList *list) {
    if (!list) return 0;
    const int count = list->count;
    // The count is checked before the loop uses it as an index bound. An empty list with a valid
    // profile and category succeeds.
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

// Adds animation data to a list that the materialiser has already marked complete. It returns 1
// once the list itself is acceptable; trouble with a single creature shows in that entry's
// animation_missing. A refused list is left as it was.
int tk2_v1_boot_complete_creature_chip_materials(void *profile, Tk2CreatureChipList *list) {
    const auto *p = static_cast<const Tk2BootProfile *>(profile);
    if (!list || !p || !p->dungeon || !list->complete || list->count < 0 || list->count > 32)
        return 0;
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(p);
    for (int i = 0; i < list->count; ++i) {
        Tk2CreatureChip &e = list->e[i];
        // Reset first, so an entry that leaves the loop early carries no animation values from an
        // earlier run.
        e.animation_found = e.frame_top_bit = e.animation_missing = 0;
        e.frame_offset = 0;
        e.frame = 0;
        int db = -1, size = 0;
        uint8_t *record = tk2_v1_dungeon_get_thing_record(p->dungeon, e.link, &db, nullptr, &size);
        const Tk2AiDefinition *row = tk2_v1_creature_ai_spec(e.type);
        // The link must lead to a record in database 4 with a positive size, and the creature type
        // must have an AI row, because the query below needs both.
        if (!record || db != 4 || size <= 0 || !row) {
            e.animation_missing = 1;
            continue;
        }
        Tk2CreatureAnimationRecordReceipt r{};
        // Two conditions are joined: the query itself must return 1 and its lookup must report a
        // hit.
        const int found = tk2_v1_creature_animation_gdat_query_0958_record(
                              loader, record, (size_t)size, row, nullptr, 0, 0, &r) == 1 &&
                          r.lookup.found;
        e.animation_found = found ? 1 : 0;
        e.frame_top_bit = r.lookup.top_bit;
        e.frame_offset = r.lookup.frame_offset;
        e.frame = r.lookup.frame_bytes;
        // The conditional applies to the whole "or" expression. A creature with a missing slot is
        // flagged, and so is a static one without a hit; a non-static creature without a hit but
        // with no missing slot stays at 0.
        e.animation_missing = r.missing_slot || (r.static_creature && !found) ? 1 : 0;
    }
    return 1;
}

// Maps a descriptor's sub to the image sub to load. Sub 0 gives image 0 for categories 16 to 21,
// and sub 4 is accepted for category 20 alone: (20, 4) gives 4, while (16, 4) returns 0. A rect
// number of 0 is refused. Since 0 is also a valid image sub, callers must test the return value.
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

namespace {

// A non-null result also proves that the profile has a dungeon and that map is within its range.
// The callers rely on this when they read the dungeon without another test.
Tk2GdatLoader *bound_loader(void *profile, int map) {
    const auto *p = static_cast<const Tk2BootProfile *>(profile);
    if (!p || !p->graphics_owner || !p->dungeon || map < 0 || map >= p->dungeon->map_count) return nullptr;
    // The readers take the loader as their context and only read through it.
    return const_cast<Tk2GdatLoader *>(tk2_v1_boot_asset_loader(p));
}

using ItemMaterialiser = int (*)(const Tk2Dungeon *, int, Tk2GfxRawReader, Tk2GfxImageFactsReader,
                                 Tk2GfxPaletteReader, void *, Tk2ItemChipList *);

// Common path for weapon and container chips. The category must match the materialiser passed with
// it, because the completion step looks up each image under that category.
int bind_items(void *profile, int map, int category, ItemMaterialiser materialise, Tk2ItemChipList *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    Tk2GdatLoader *loader = bound_loader(profile, map);
    if (!loader) return 0;
    const Tk2Dungeon *d = static_cast<const Tk2BootProfile *>(profile)->dungeon;
    // The materialiser can return 1 and still leave the list incomplete, so both signs are tested
    // and a partial list is wiped.
    if (materialise(d, map, tk2_v1_gdat_raw_reader, tk2_v1_boot_g1_image_metadata_read,
                    tk2_v1_boot_g1_image_local_palette_read, loader, out) != 1 ||
        !out->complete) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    // No clearing is needed after this call: the completion step empties the list itself when it
    // fails.
    return tk2_v1_boot_complete_item_chip_materials(profile, category, out);
}

int static_selector(void *profile, int category, int sub, const Tk2StaticObject *o, Tk2MaterialSelector *out,
                    int (*select)(const Tk2StaticObject *, int, Tk2MaterialSelector *)) {
    if (!o || !out) return 0;
    const auto *p = static_cast<const Tk2BootProfile *>(profile);
    uint16_t offset = 0;
    Tk2GdatLoader *loader = p ? const_cast<Tk2GdatLoader *>(tk2_v1_boot_asset_loader(p)) : nullptr;
    // A scalar that cannot be read is not an error; the selector then runs with offset 0.
    if (!loader || tk2_v1_boot_g1_wall_gfx_scalar_read(loader, 12, category, 254, sub, &offset) != 1) offset = 0;
    // The stored word is reinterpreted as signed, so 0xFFFE reaches the selector as -2.
    return select(o, (int16_t)offset, out);
}

}  // namespace

int tk2_v1_boot_g1_weapon_map_chip_materials(void *profile, int map, Tk2ItemChipList *out) {
    return bind_items(profile, map, 16, tk2_v1_dungeon_materialize_g1_weapon_map_chip_runtime, out);
}

int tk2_v1_boot_g1_container_map_chip_materials(void *profile, int map, Tk2ItemChipList *out) {
    return bind_items(profile, map, 20, tk2_v1_dungeon_materialize_g1_container_map_chip_runtime, out);
}

int tk2_v1_boot_g1_creature_map_chip_materials(void *profile, int map, Tk2CreatureChipList *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    Tk2GdatLoader *loader = bound_loader(profile, map);
    if (!loader) return 0;
    const Tk2Dungeon *d = static_cast<const Tk2BootProfile *>(profile)->dungeon;
    if (tk2_v1_dungeon_materialize_g1_creature_map_chip_runtime(
            d, map, tk2_v1_gdat_raw_reader, tk2_v1_boot_g1_image_metadata_read,
            tk2_v1_boot_g1_image_local_palette_read, loader, out) != 1 ||
        !out->complete) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    // Unlike the item lists, the result may hold entries whose animation was not found, so a
    // return of 1 does not promise an animation for each creature.
    return tk2_v1_boot_complete_creature_chip_materials(profile, out);
}

int tk2_v1_boot_g1_static_weapon_selector(void *profile, const Tk2StaticObject *o, Tk2MaterialSelector *out) {
    return static_selector(profile, 16, 0, o, out, tk2_v1_g1_static_object_material_selector);
}

int tk2_v1_boot_g1_static_container_selector(void *profile, const Tk2StaticObject *o, Tk2MaterialSelector *out) {
    // An open container takes its offset from sub 4, a closed one from sub 0. The null test on o
    // is needed here because this argument is evaluated before static_selector makes its own
    // check.
    return static_selector(profile, 20, o && o->open ? 4 : 0, o, out, tk2_v1_g1_static_container_material_selector);
}

namespace {

// Attaches the raw image entry to a wall material that already has its image and palette from the
// materialiser. It goes through a local receipt, so m.raw changes only when each required part is
// present.
bool complete_wall(const Tk2GdatLoader *loader, Tk2WallGfxMaterial &m) {
    if (!m.image_found || !m.palette_check) return false;
    Tk2GdatRawMaterial raw{};
    if (tk2_v1_gdat_image_raw_material_receipt(loader, 9, m.ornament, 1, &raw) != 1 || !raw.found ||
        !raw.bytes || !raw.size || !raw.data_check || !raw.check)
        return false;
    m.raw = raw;
    return true;
}

}  // namespace

int tk2_v1_boot_g1_text_wall_gfx_materials(void *profile, const Tk2G1Map5TextList *texts, Tk2TextWallGfxList *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    const auto *p = static_cast<const Tk2BootProfile *>(profile);
    Tk2GdatLoader *loader = p && p->graphics_owner ? const_cast<Tk2GdatLoader *>(tk2_v1_boot_asset_loader(p)) : nullptr;
    if (!loader || !texts) return 0;
    if (tk2_v1_dungeon_materialize_g1_text_wall_gfx_image_material_runtime(
            texts, tk2_v1_boot_g1_wall_gfx_scalar_read, tk2_v1_boot_g1_image_metadata_read,
            tk2_v1_boot_g1_image_local_palette_read, loader, out) != 1)
        return 0;
    // The index is held below 16 as well as below count. One wall without a usable raw image
    // empties the whole list; a list with no entries succeeds.
    for (int i = 0; i < out->count && i < 16; ++i)
        if (!complete_wall(loader, out->e[i].m)) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
    return 1;
}

int tk2_v1_boot_g1_actuator_wall_gfx_materials(void *profile, int value, Tk2ActuatorWallGfxRecord *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    const auto *p = static_cast<const Tk2BootProfile *>(profile);
    Tk2GdatLoader *loader = p && p->graphics_owner ? const_cast<Tk2GdatLoader *>(tk2_v1_boot_asset_loader(p)) : nullptr;
    if (!loader || !p->dungeon) return 0;
    // The "or" order matters: out->m is examined only after the materialiser has returned 1.
    // Either failure ends with a cleared record.
    if (tk2_v1_dungeon_materialize_g1_actuator_wall_gfx_image_material_runtime(
            p->dungeon, value, tk2_v1_boot_g1_wall_gfx_scalar_read, tk2_v1_boot_g1_image_metadata_read,
            tk2_v1_boot_g1_image_local_palette_read, loader, out) != 1 ||
        !complete_wall(loader, out->m)) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    return 1;
}

namespace {

// The common part of both receipts: the raw entry of (category, index,
// image sub), the colour map of the descriptor's sub and the rect.
bool material_receipt(void *profile, const Tk2G1MaterialDescriptor &d, int image_sub, int rect_number,
                      Tk2G1MaterialReceipt *out) {
    const auto *p = static_cast<const Tk2BootProfile *>(profile);
    const Tk2GdatLoader *loader = p && p->graphics_owner ? tk2_v1_boot_asset_loader(p) : nullptr;
    // Rect number 0 means there is nowhere to draw, so it fails before any lookup.
    if (!loader || rect_number == 0) return false;
    Tk2GdatRawMaterial raw{};
    if (tk2_v1_gdat_image_raw_material_receipt(loader, d.category, d.index, image_sub, &raw) != 1 || !raw.found ||
        !raw.bytes || !raw.size || !raw.data_check || !raw.check)
        return false;
    uint8_t colours[16];
    uint32_t palette = 0;
    // The palette is read with d.sub while the raw entry uses image_sub. Both receipts below pass
    // equal values for the two, so image and colours belong together.
    if (tk2_v1_boot_g1_image_local_palette_read(const_cast<Tk2GdatLoader *>(loader), d.category, d.index, d.sub,
                                                colours, &palette) != 1 ||
        !palette)
        return false;
    Tk2ExpandedRectReceipt rect{};
    if (tk2_v1_boot_query_expanded_rect_receipt(p, rect_number, &rect) != 1 || !rect.valid) return false;
    // The output is first touched here, after every lookup has succeeded. raw still points at the
    // bytes the lookup returned, whereas the colour map is copied out of the local array.
    out->valid = 1;
    out->descriptor = d;
    out->image_sub = image_sub;
    out->raw = raw.bytes;
    out->raw_size = raw.size;
    out->raw_data_check = raw.data_check;
    out->raw_check = raw.check;
    std::memcpy(out->colour_map, colours, sizeof colours);
    out->palette_check = palette;
    out->rect_number = rect_number;
    out->rect_table_check = rect.table_check;
    out->rect_check = rect.receipt_check;
    return true;
}

}  // namespace

int tk2_v1_boot_g1_static_object_material_receipt(void *profile, const Tk2G1MaterialDescriptor *d, int rect_number,
                                                  Tk2G1MaterialReceipt *out) {
    if (!out) return 0;
    *out = Tk2G1MaterialReceipt{};
    int image_sub = 0;
    // The image sub has to be resolved before material_receipt uses it, and d is tested before it
    // is dereferenced; short-circuit evaluation guarantees both.
    if (!d || !d->valid || tk2_v1_static_object_image_sub(d->category, d->sub, rect_number, &image_sub) != 1 ||
        !material_receipt(profile, *d, image_sub, rect_number, out)) {
        *out = Tk2G1MaterialReceipt{};
        return 0;
    }
    return 1;
}

int tk2_v1_boot_g1_flying_item_material_receipt(void *profile, const Tk2G1MaterialDescriptor *d, int rect_number,
                                                Tk2G1MaterialReceipt *out) {
    if (!out) return 0;
    *out = Tk2G1MaterialReceipt{};
    const auto *p = static_cast<const Tk2BootProfile *>(profile);
    int width = 0, height = 0, format = 0;
    // Accepts categories 13 and 14 with subs 8, 9, 10 and 12. material_receipt runs before the
    // metadata read because it proves that the loader exists. By then it has filled the output, so
    // a metadata failure must reset it.
    if (!d || !d->valid || (d->category != 13 && d->category != 14) ||
        !(d->sub == 8 || d->sub == 9 || d->sub == 10 || d->sub == 12) || !p ||
        !material_receipt(profile, *d, d->sub, rect_number, out) ||
        tk2_v1_boot_g1_image_metadata_read(const_cast<Tk2GdatLoader *>(tk2_v1_boot_asset_loader(p)), d->category,
                                           d->index, d->sub, &width, &height, &format, nullptr) != 1) {
        *out = Tk2G1MaterialReceipt{};
        return 0;
    }
    out->raw_width = width;
    out->raw_height = height;
    // The check covers the descriptor's last word, the image size, the palette and the two rect
    // checks; the raw data has its own check fields. A zero hash becomes 1. Static object receipts
    // leave this field and the raw dimensions at their defaults.
    uint32_t h = k_tk2_fnv_basis;
    for (uint32_t v : {(uint32_t)d->last_word, (uint32_t)width, (uint32_t)height, out->palette_check,
                       out->rect_table_check, out->rect_check})
        h = tk2_v1_plan_mix(h, v);
    out->check = h > 1 ? h : 1;
    return 1;
}

namespace {

// Adapts the text reader to the materialiser's callback. The callback receives type before index
// and the reader wants index before type, so the two are swapped in the call. A null text counts
// as not found, and size is written only on success.
int gdat_text_lookup(void *loader, int category, int type, int index, const uint8_t **data, size_t *size) {
    uint64_t length = 0;
    if (tk2_v1_boot_g1_text_read(loader, category, index, type, data, &length) != 1 || !*data) return 0;
    *size = (size_t)length;
    return 1;
}

}  // namespace

int tk2_v1_boot_g1_gdat_text_materials(void *profile, const Tk2G1Map5TextList *texts, Tk2G1Map5GdatMessages *out) {
    if (!out) return 0;
    *out = Tk2G1Map5GdatMessages{};
    const auto *p = static_cast<const Tk2BootProfile *>(profile);
    Tk2GdatLoader *loader = p && p->graphics_owner ? const_cast<Tk2GdatLoader *>(tk2_v1_boot_asset_loader(p)) : nullptr;
    if (!loader || !texts) return 0;
    // The loader passed here comes back as the first argument of gdat_text_lookup.
    if (tk2_v1_dungeon_materialize_g1_map5_gdat_text_messages(texts, gdat_text_lookup, loader, out) != 1) {
        *out = Tk2G1Map5GdatMessages{};
        return 0;
    }
    return 1;
}
