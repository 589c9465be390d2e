/*
 * Folds the graphics entries behind the HUD and the interface into checksums, with byte or pixel
 * totals and counts of entries found. The hash-add functions each fold one entry into a caller's
 * running check, and compute runs them in a fixed order over fixed lists, since each step starts
 * from the check the last one left. The raw and decoded probes go through kept, which stores
 * results in the profile's graphics owner, while the fresh probe computes anew on each call.
 */
#include "tk2/view/tk2_v1_hud_probe.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_bytes.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

constexpr int32_t k_amiga_english = 6;

// The value whose little-endian bytes are the four letters.
uint32_t seed(const char letters[5]) { return gk_le32(reinterpret_cast<const uint8_t *>(letters)); }

const Tk2GdatLoader *loader_of(const Tk2BootProfile *p) {
    return p && p->graphics_owner ? &p->graphics_owner->loader : nullptr;
}

// Accepts sizes from 1 to 0xFFFFFFFF only, so the callers' casts of the size to 32 bits lose
// nothing. On a null return *size may still be non-zero, so the pointer is what tells success.
const uint8_t *entry(const Tk2BootProfile *p, int category, int index, int type, int sub,
                     uint64_t *size) {
    *size = 0;
    const Tk2GdatLoader *l = loader_of(p);
    if (!l) return nullptr;
    const uint8_t *bytes = tk2_v1_query_gdat_entry_data_ptr(l, category, index, type, sub, size);
    if (!bytes || *size < 1 || *size > 0xFFFFFFFFull) return nullptr;
    return bytes;
}

// The six values are HUD entries found, HUD check, HUD total, interface check, interface total and
// interface tables found. They are copied out only at the very end, so a failure leaves six zeros.
// In decoded mode the HUD total counts pixels, and the interface total adds the pixels of two
// images to the bytes of the tables.
int compute(const Tk2BootProfile *p, bool decoded, uint32_t out[6]) {
    std::memset(out, 0, 6 * sizeof(uint32_t));
    if (!p || !p->graphics_owner) return 0;
    uint32_t hud_check = seed(decoded ? "DPH2" : "RPH2"), hud_bytes = 0, hud_found = 0;
    for (int n = 0; n < 8; ++n) {
        const int ok = decoded
                           ? tk2_v1_boot_runtime_decoded_gdat_hash_add(p, 22, n, 0, &hud_check,
                                                                       &hud_bytes)
                           : tk2_v1_boot_runtime_raw_gdat_hash_add(p, 22, n, 0, &hud_check,
                                                                   &hud_bytes);
        // Gaps among the eight HUD entries are tolerated here; the test near the end asks for at
        // least four.
        hud_found += ok ? 1 : 0;
    }
    uint32_t if_check = seed(decoded ? "DCH2" : "RCH2"), if_bytes = 0, if_found = 0;
    // Each pair is an entry type and a sub number under category 1, index 0.
    static const int k_tables[5][2] = {{9, 254}, {13, 254}, {7, 0}, {7, 2}, {6, 0}};
    static const int k_amiga_tables[4][2] = {{9, 0}, {7, 0}, {7, 2}, {6, 0}};
    const bool amiga = p->edition == k_amiga_english;
    const int count = amiga ? 4 : 5;
    for (int k = 0; k < count; ++k) {
        const int *t = amiga ? k_amiga_tables[k] : k_tables[k];
        // The tables are hashed raw in both modes, so for them the modes differ only in the seed.
        if (tk2_v1_boot_runtime_typed_raw_gdat_hash_add(p, 1, 0, t[0], t[1], &if_check, &if_bytes))
            ++if_found;
    }
    // Four tables must be present: the four-row list has to be complete, while the five-row list
    // may miss one.
    if (if_found <= 3) return 0;
    for (int sub = 0; sub < 2; ++sub) {
        const int ok = decoded
                           ? tk2_v1_boot_runtime_decoded_gdat_hash_add(p, 8, 0, sub, &if_check,
                                                                       &if_bytes)
                           : tk2_v1_boot_runtime_raw_gdat_hash_add(p, 8, 0, sub, &if_check,
                                                                   &if_bytes);
        // Both images are required, unlike the tables and the HUD entries.
        if (!ok) return 0;
    }
    // A check that happens to come out as zero counts as a failure too.
    if (!hud_check || !hud_bytes || !if_check || !if_bytes || hud_found <= 3) return 0;
    const uint32_t values[6] = {hud_found, hud_check, hud_bytes, if_check, if_bytes, if_found};
    std::memcpy(out, values, sizeof values);
    return 1;
}

// Slot 0 holds the raw result and slot 1 the decoded one. The profile is const, but the slot
// behind its graphics_owner pointer is written.
int kept(const Tk2BootProfile *p, bool decoded, uint32_t *const outs[6]) {
    // Clearing comes before the null test, so a call with one pointer missing still zeroes the
    // others.
    for (uint32_t *o : {outs[0], outs[1], outs[2], outs[3], outs[4], outs[5]})
        if (o) *o = 0;
    for (int k = 0; k < 6; ++k)
        if (!outs[k]) return 0;
    if (!p || !p->graphics_owner) return 0;
    Tk2HudProbeResult &r = p->graphics_owner->hud_probes[decoded ? 1 : 0];
    // The interface tables hashed depend on the edition: a profile of
    // another edition over the same graphics asks again.
    if (!r.computed || r.edition != p->edition) {
        // A failed result is stored as well: computed says the question was asked, result says how
        // it ended. The entries are not looked up again until the edition differs.
        r.result = compute(p, decoded, r.out);
        r.edition = p->edition;
        r.computed = 1;
    }
    if (!r.result) return 0;
    for (int k = 0; k < 6; ++k) *outs[k] = r.out[k];
    return 1;
}

}  // namespace

// Reads the entry of type 1. On failure the check and the total stay as they were, so a caller can
// skip a missing entry and go on.
int tk2_v1_boot_runtime_raw_gdat_hash_add(const Tk2BootProfile *p, int category, int index,
                                          int sub, uint32_t *check, uint32_t *bytes) {
    if (!check || !bytes) return 0;
    uint64_t size = 0;
    const uint8_t *raw = entry(p, category, index, 1, sub, &size);
    if (!raw) return 0;
    // The bytes get a hash of their own first; that value is then folded with the size and the
    // entry's numbers, so the check also covers where the bytes were found.
    const uint32_t value = tk2_v1_plan_mix_bytes(seed("RUH2"), raw, (size_t)size);
    uint32_t h = *check;
    for (uint32_t v : {value, (uint32_t)size, (uint32_t)category, (uint32_t)index, (uint32_t)sub})
        h = tk2_v1_plan_mix(h, v);
    *check = h;
    *bytes += (uint32_t)size;
    return 1;
}

int tk2_v1_boot_runtime_typed_raw_gdat_hash_add(const Tk2BootProfile *p, int category, int index,
                                                int type, int sub, uint32_t *check,
                                                uint32_t *bytes) {
    if (!check || !bytes) return 0;
    uint64_t size = 0;
    const uint8_t *raw = entry(p, category, index, type, sub, &size);
    if (!raw) return 0;
    const uint32_t value =
        tk2_v1_plan_mix(tk2_v1_plan_mix_bytes(seed("RTH2"), raw, (size_t)size), (uint32_t)type);
    uint32_t h = tk2_v1_plan_mix(*check, value);
    for (uint32_t v : {(uint32_t)size, (uint32_t)category, (uint32_t)index, (uint32_t)type,
                       (uint32_t)sub})
        h = tk2_v1_plan_mix(h, v);
    *check = h;
    *bytes += (uint32_t)size;
    return 1;
}

// Here count grows by pixels, width times height, and the pixel rows are folded straight into the
// running check without a separate seed.
int tk2_v1_boot_runtime_decoded_gdat_hash_add(const Tk2BootProfile *p, int category, int index,
                                              int sub, uint32_t *check, uint32_t *count) {
    if (!check || !count) return 0;
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, pitch = 0;
    if (tk2_v1_boot_gdat_image_asset_fetch(p, category, index, sub, &pixels, &w, &h, &pitch) != 0 ||
        !pixels || w <= 0 || h <= 0 || pitch < w) {
        // The fetch may have handed over pixels that fail the later tests, so they are released on
        // this path too.
        tk2_v1_boot_gdat_image_asset_free(pixels);
        return 0;
    }
    uint32_t x = *check;
    // Only the first w bytes of each row are hashed, which keeps padding up to the pitch out of
    // the check.
    for (int32_t y = 0; y < h; ++y)
        x = tk2_v1_plan_mix_bytes(x, pixels + (size_t)y * (size_t)pitch, (size_t)w);
    for (uint32_t v : {(uint32_t)category, (uint32_t)index, (uint32_t)sub, (uint32_t)w, (uint32_t)h})
        x = tk2_v1_plan_mix(x, v);
    *check = x;
    *count += (uint32_t)w * (uint32_t)h;
    tk2_v1_boot_gdat_image_asset_free(pixels);
    return 1;
}

// Takes up to count indexes that have both a raw and a decodable entry at sub 249, in rising
// order, and returns how many it took. A count of zero or less folds nothing.
int tk2_v1_boot_runtime_map_chip_category_hash_add(const Tk2BootProfile *p, int category, int count,
                                                   uint32_t *raw_check, uint32_t *raw_bytes,
                                                   uint32_t *decoded_check, uint32_t *decoded_pixels) {
    if (!raw_check || !raw_bytes || !decoded_check || !decoded_pixels || category < 0 || category > 255)
        return 0;
    int folded = 0;
    for (int index = 0; index < 256 && folded < count; ++index) {
        // Work on copies: if the raw entry folds but the image does not decode, neither pair of
        // totals may change.
        uint32_t rc = *raw_check, rb = *raw_bytes, dc = *decoded_check, dp = *decoded_pixels;
        if (tk2_v1_boot_runtime_raw_gdat_hash_add(p, category, index, 249, &rc, &rb) != 1 ||
            tk2_v1_boot_runtime_decoded_gdat_hash_add(p, category, index, 249, &dc, &dp) != 1)
            continue;
        *raw_check = rc, *raw_bytes = rb, *decoded_check = dc, *decoded_pixels = dp;
        ++folded;
    }
    return folded;
}

int tk2_v1_boot_runtime_gdat_hud_probe_fresh(const Tk2BootProfile *p, int decoded,
                                             uint32_t out[6]) {
    if (!out) return 0;
    return compute(p, decoded != 0, out);
}

int tk2_v1_boot_runtime_raw_gdat_hud_probe(const Tk2BootProfile *p, uint32_t *a, uint32_t *b,
                                           uint32_t *c, uint32_t *d, uint32_t *e, uint32_t *f) {
    uint32_t *const outs[6] = {a, b, c, d, e, f};
    return kept(p, false, outs);
}

int tk2_v1_boot_runtime_decoded_gdat_hud_probe(const Tk2BootProfile *p, uint32_t *a, uint32_t *b,
                                               uint32_t *c, uint32_t *d, uint32_t *e,
                                               uint32_t *f) {
    uint32_t *const outs[6] = {a, b, c, d, e, f};
    return kept(p, true, outs);
}
