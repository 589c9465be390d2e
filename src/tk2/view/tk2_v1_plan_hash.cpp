/*
 * Provides the hash steps and raw-entry lookups that frame and scene plans use to identify their
 * material. Zero serves as the no-hash value, so the mixer and the palette map hash are built
 * never to return it. A raw pointer is first traced to its archive entry and only then checked
 * against the loader's own receipt.
 */
#include "tk2/view/tk2_v1_plan_hash.h"

#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"

uint32_t tk2_v1_plan_fnv(const uint8_t *bytes, size_t n, uint32_t h) {
    if (!bytes) return h;
    return gk_fnv1a32_update(h, bytes, n);
}

uint32_t tk2_v1_plan_mix(uint32_t h, uint32_t v) {
    // h ^ t is zero only when t equals h, and that one case yields 1, so a mixed hash is never 0.
    const uint32_t t = v + (h << 6) + (h >> 2) + 0x9E3779B9u;
    return t == h ? 1u : h ^ t;
}

uint32_t tk2_v1_plan_mix_bytes(uint32_t seed, const uint8_t *bytes, size_t n) {
    uint32_t h = seed;
    if (!bytes) return h;
    for (size_t i = 0; i < n; ++i) h = tk2_v1_plan_mix(h, bytes[i]);
    return h;
}

uint32_t tk2_v1_plan_palette_map_hash(const uint8_t map[16]) {
    const uint32_t h = tk2_v1_plan_fnv(map, 16);
    return h ? h : 1u;
}

int tk2_v1_scene_source_raw_index(const Tk2GdatLoader *l, const uint8_t *raw, uint64_t size) {
    if (!l || !raw || !l->entry_offsets || !l->entry_sizes || size == 0) return -1;
    // Matches by address and exact size, not by content: a copy of an entry's bytes gives -1.
    for (int e = 0; e < l->entry_count; ++e)
        if (l->entry_sizes[e] == size && l->data + l->entry_offsets[e] == raw) return e;
    return -1;
}

int tk2_v1_gdat_hud_source_raw_index(const Tk2GdatLoader *l, const uint8_t *raw, uint64_t size) {
    return tk2_v1_scene_source_raw_index(l, raw, size);
}

int tk2_v1_plan_raw_material(const Tk2GdatLoader *l, const uint8_t *raw, uint64_t size,
                             int *out_entry, uint32_t *out_check) {
    if (out_entry) *out_entry = -1;
    if (out_check) *out_check = 0;
    const int entry = tk2_v1_scene_source_raw_index(l, raw, size);
    Tk2GdatRawMaterial receipt;
    if (entry < 0 || !tk2_v1_gdat_allocate_gfx256_raw_material_receipt(l, entry, &receipt) ||
        receipt.bytes != raw || receipt.size != size || receipt.check == 0)
        return 0;
    if (out_entry) *out_entry = entry;
    if (out_check) *out_check = receipt.check;
    return 1;
}
