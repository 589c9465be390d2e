/*
 * Looks up interface tables and single entries in the graphics data that a boot profile owns, and
 * reports them with a checksum of their bytes. Lookups made here reach the loader through one
 * helper, so a profile without graphics data fails like a null one. Outputs are cleared before the
 * lookup, which keeps stale values out of a failed call. The HUD layout and the placement receipt
 * first fetch a table, then expand or place its records. Returned tables are pointers to the
 * loader's bytes, with no copy made here.
 */
#include "tk2/view/tk2_v1_interface_tables.h"

#include <cstring>

#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/view/tk2_v1_view_cells.h"

// The rect14 query casts raw bytes to this struct and divides the byte count by 14, so padding or
// an added field would misplace the records after the first.
static_assert(sizeof(Tk2Rect14Entry) == 14, "rect14 records are read in place");

namespace {

const Tk2GdatLoader *loader_of(const Tk2BootProfile *profile) {
    return profile && profile->graphics_owner ? &profile->graphics_owner->loader : nullptr;
}

const uint8_t *typed_item(const Tk2BootProfile *profile, int category, int index, int type,
                          int sub, uint64_t *size) {
    *size = 0;
    // The size is zeroed before this, so a missing loader yields null together with size 0.
    const Tk2GdatLoader *l = loader_of(profile);
    return l ? tk2_v1_query_gdat_entry_data_ptr(l, category, index, type, sub, size) : nullptr;
}

// Puts the first character in the lowest byte whatever the host byte order: "P1R2" becomes
// 0x32523150. The cast to uint8_t stops a negative char from spreading its sign into the higher
// bytes.
constexpr uint32_t letters(const char (&t)[5]) {
    return (uint32_t)(uint8_t)t[0] | (uint32_t)(uint8_t)t[1] << 8 | (uint32_t)(uint8_t)t[2] << 16 |
           (uint32_t)(uint8_t)t[3] << 24;
}

constexpr int k_distance_stretch64[4] = {64, 52, 40, 32};

}  // namespace

int tk2_v1_boot_interface_palette(const Tk2BootProfile *profile, Tk2Palette *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(*out));
    const Tk2GdatLoader *l = loader_of(profile);
    return l ? tk2_v1_asset_load_interface_palette(l, 1, 0, 254, out) : 0;
}

int tk2_v1_boot_interface_font_table(const Tk2BootProfile *profile, const uint8_t **out_table,
                                     uint32_t *out_check) {
    if (out_table) *out_table = nullptr;
    if (out_check) *out_check = 0;
    uint64_t size = 0;
    const uint8_t *font = typed_item(profile, 1, 0, 7, 0, &size);
    // out_table is required although out_check is optional: without it the call returns 0 even
    // when the font is found. A size other than 768 is refused because the hash below reads
    // exactly that many bytes.
    if (!font || size != 768 || !out_table) return 0;
    *out_table = font;
    if (out_check) *out_check = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, font, 768);
    return 1;
}

int tk2_v1_boot_interface_hud_layout(const Tk2BootProfile *profile, Tk2InterfaceHudLayout *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof(*out));
    uint64_t size = 0;
    const uint8_t *t = tk2_v1_boot_interface_rect_table(profile, &size);
    if (!t) return 0;
    out->table_check = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, t, (size_t)size);
    // Expands into a local array first, so a rect that fails to expand leaves its zeroed slot in
    // the layout untouched.
    auto expand = [&](int rect, int32_t *r) {
        int v[4];
        if (!tk2_v1_boot_expand_hud_rect(t, size, rect, &v[0], &v[1], &v[2], &v[3])) return false;
        for (int k = 0; k < 4; ++k) r[k] = v[k];
        return true;
    };
    for (int i = 0; i < 4; ++i) {
        // Rect numbers run by i, and the bars are grouped by k first. For i = 2 the portrait is
        // rect 175, the name 167 and the bars 195, 199 and 203; success sets bit 2 in the portrait
        // and name masks and bit k in bar_masks[2].
        if (expand(173 + i, out->portrait[i])) out->portrait_mask |= (uint8_t)(1u << i);
        if (expand(165 + i, out->name[i])) out->name_mask |= (uint8_t)(1u << i);
        for (int k = 0; k < 3; ++k)
            if (expand(193 + 4 * k + i, out->bar[i][k])) out->bar_masks[i] |= (uint8_t)(1u << k);
    }
    // Bars do not count here: a layout where bars alone expanded is reported as invalid, though
    // its masks and table check stay filled.
    out->valid = (out->portrait_mask | out->name_mask) != 0;
    return (int)out->valid;
}

int tk2_v1_boot_interface_rect14_table(const Tk2BootProfile *profile,
                                       const Tk2Rect14Entry **out_table, int32_t *out_count,
                                       uint32_t *out_check) {
    if (out_table) *out_table = nullptr;
    if (out_count) *out_count = 0;
    if (out_check) *out_check = 0;
    uint64_t size = 0;
    const uint8_t *bytes = typed_item(profile, 1, 0, 7, 10, &size);
    // The table must hold whole records: 280 bytes give 20 entries, 285 bytes are refused.
    if (!bytes || size == 0 || size > 0xFFFFFFFFull || size % 14 != 0) return 0;
    if (out_table) *out_table = reinterpret_cast<const Tk2Rect14Entry *>(bytes);
    if (out_count) *out_count = (int32_t)(size / 14);
    if (out_check) *out_check = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, bytes, (size_t)size);
    return 1;
}

int tk2_v1_boot_runtime_interface_rect14_placement_receipt(const Tk2BootProfile *profile,
                                                           uint32_t *out_check,
                                                           int32_t *out_count,
                                                           uint32_t *out_square_mask,
                                                           int32_t *out_largest_size) {
    if (out_check) *out_check = 0;
    if (out_count) *out_count = 0;
    if (out_square_mask) *out_square_mask = 0;
    if (out_largest_size) *out_largest_size = 0;
    const Tk2Rect14Entry *table = nullptr;
    int32_t count = 0;
    if (!tk2_v1_boot_interface_rect14_table(profile, &table, &count, nullptr)) return 0;
    uint32_t h = letters("P1R2"), mask = 0;
    int32_t placed = 0, largest = 0;
    for (int32_t r = 0; r < count; ++r) {
        // Records with a position above 24 are left out of the hash and of the count.
        if (table[r].position > 24) continue;
        for (int j = 0; j < 4; ++j) {
            Tk2Rect14Placement p;
            if (!tk2_v1_viewport_interface_rect14_placement(&table[r], j, k_distance_stretch64[j],
                                                            &p))
                continue;
            // Mixing in the record index and j makes the check depend on which record gave a
            // placement, not just on the placement values. The order of the mix calls is part of
            // the result.
            h = tk2_v1_plan_mix(h, (uint32_t)r);
            h = tk2_v1_plan_mix(h, (uint32_t)j);
            h = tk2_v1_plan_mix(h, (uint32_t)p.offset);
            for (int d = 0; d < 4; ++d) {
                h = tk2_v1_plan_mix(h, (uint32_t)p.rect_number[d]);
                h = tk2_v1_plan_mix(h, (uint32_t)p.image[d]);
                h = tk2_v1_plan_mix(h, (uint32_t)p.size[d]);
                h = tk2_v1_plan_mix(h, (uint32_t)p.mirror[d]);
                if (p.size[d] > largest) largest = p.size[d];
                // Turns a rect number into a square bit by removing the base for j: rect 5063 at j
                // = 2 gives 5063 - 5000 - 50 = 13, so bit 13 is set.
                mask |= 1u << (p.rect_number[d] - 5000 - 25 * j);
            }
            ++placed;
        }
    }
    h = tk2_v1_plan_mix(h, (uint32_t)placed);
    h = tk2_v1_plan_mix(h, mask);
    h = tk2_v1_plan_mix(h, (uint32_t)largest);
    if (out_check) *out_check = h;
    if (out_count) *out_count = placed;
    if (out_square_mask) *out_square_mask = mask;
    if (out_largest_size) *out_largest_size = largest;
    // The outputs are already written at this point, so a table with three or fewer placements
    // returns 0 but still reports what was counted.
    return mask != 0 && placed > 3;
}

namespace {

// Shared end of both asset proofs. A type of -1 leaves the type out of the hash; with a real type,
// that number is mixed in after the bytes. A final hash of 0 counts as failure even though the
// outputs have been set.
int proof(const uint8_t *bytes, uint64_t size, uint32_t seed, int type, uint32_t *out_check,
          uint32_t *out_size) {
    if (!bytes || size < 1 || size > 0xFFFFFFFFull) return 0;
    uint32_t h = tk2_v1_plan_mix_bytes(seed, bytes, (size_t)size);
    if (type >= 0) h = tk2_v1_plan_mix(h, (uint32_t)type);
    if (out_check) *out_check = h;
    if (out_size) *out_size = (uint32_t)size;
    return h != 0;
}

}  // namespace

int tk2_v1_boot_gdat_raw_asset_proof(const Tk2BootProfile *profile, int category, int index,
                                     int sub, uint32_t seed, uint32_t *out_check,
                                     uint32_t *out_size) {
    if (out_check) *out_check = 0;
    if (out_size) *out_size = 0;
    const Tk2GdatLoader *l = loader_of(profile);
    if (!l || category < 0 || index < 0 || sub < 0) return 0;
    uint64_t size = 0;
    const uint8_t *bytes = tk2_v1_asset_load_sized(l, category, index, sub, &size);
    return proof(bytes, size, seed, -1, out_check, out_size);
}

int tk2_v1_boot_gdat_typed_raw_asset_proof(const Tk2BootProfile *profile, int category,
                                           int index, int type, int sub, uint32_t seed,
                                           uint32_t *out_check, uint32_t *out_size) {
    if (out_check) *out_check = 0;
    if (out_size) *out_size = 0;
    // Refusing a negative type here also keeps it from being taken for the "no type" value of
    // proof.
    if (category < 0 || index < 0 || type < 0 || sub < 0) return 0;
    uint64_t size = 0;
    const uint8_t *bytes = typed_item(profile, category, index, type, sub, &size);
    return proof(bytes, size, seed, type, out_check, out_size);
}
