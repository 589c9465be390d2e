// Whether the player's graphics data carries title C's HUD and interface:
// a raw and a decoded probe hash the eight portraits, the interface tables
// and the two scene images and count what they found. Their answer depends
// on the graphics data alone, so each is computed once per graphics owner
// and handed out again after that.
#pragma once
#include <cstdint>

struct Tk2BootProfile;

// Outputs: HUD entries found (0-8), HUD check value, HUD bytes (or
// pixels), interface check value, interface bytes, interface entries found;
// all 0 unless the answer is 1.
int tk2_v1_boot_runtime_raw_gdat_hud_probe(const Tk2BootProfile *profile, uint32_t *hud_found,
                                           uint32_t *hud_check, uint32_t *hud_bytes,
                                           uint32_t *interface_check, uint32_t *interface_bytes,
                                           uint32_t *interface_found);
int tk2_v1_boot_runtime_decoded_gdat_hud_probe(const Tk2BootProfile *profile, uint32_t *hud_found,
                                               uint32_t *hud_check, uint32_t *hud_pixels,
                                               uint32_t *interface_check,
                                               uint32_t *interface_bytes,
                                               uint32_t *interface_found);
// The probe worked out afresh (decoded nonzero: the decoded probe), without
// the kept answer; the six outputs in the order above.
int tk2_v1_boot_runtime_gdat_hud_probe_fresh(const Tk2BootProfile *profile, int decoded,
                                             uint32_t out[6]);

// Hash adders: 1 when the entry was found and folded into the running
// check value and count; 0 leaves both as they were.
int tk2_v1_boot_runtime_raw_gdat_hash_add(const Tk2BootProfile *profile, int category, int index,
                                          int sub, uint32_t *check, uint32_t *bytes);
int tk2_v1_boot_runtime_decoded_gdat_hash_add(const Tk2BootProfile *profile, int category,
                                              int index, int sub, uint32_t *check,
                                              uint32_t *pixels);
int tk2_v1_boot_runtime_typed_raw_gdat_hash_add(const Tk2BootProfile *profile, int category,
                                                int index, int type, int sub, uint32_t *check,
                                                uint32_t *bytes);
// The map-chip images (sub 249) of a graphics category, index by index,
// until `count` were folded: an entry counts only when both its raw entry
// and its decoded image fold in, and only then are the four running values
// changed. The number folded.
int tk2_v1_boot_runtime_map_chip_category_hash_add(const Tk2BootProfile *profile, int category,
                                                   int count, uint32_t *raw_check,
                                                   uint32_t *raw_bytes, uint32_t *decoded_check,
                                                   uint32_t *decoded_pixels);
