// Title C's interface tables in the graphics data (category 1, index 0): the
// interface palette, font, HUD layout from the rect table, the rect14 table
// with its placements, and the raw-item proofs the start-up screens use.
#pragma once
#include <cstdint>

#include "tk2/data/tk2_v1_gdat_query.h"

struct Tk2BootProfile;
struct Tk2Rect14Entry;

struct Tk2InterfaceHudLayout {
    uint32_t valid;
    uint8_t portrait_mask, name_mask;
    uint8_t bar_masks[4];
    uint32_t table_check;
    int32_t portrait[4][4];  // x, y, width, height: rects 173-176
    int32_t name[4][4];      // rects 165-168
    int32_t bar[4][3][4];    // slot i: rects 193 + i, 197 + i, 201 + i
};

int tk2_v1_boot_interface_palette(const Tk2BootProfile *profile, Tk2Palette *out);
// 1 with the 768-byte font (inside the graphics data) and its check value.
int tk2_v1_boot_interface_font_table(const Tk2BootProfile *profile, const uint8_t **out_table,
                                     uint32_t *out_check);
int tk2_v1_boot_interface_hud_layout(const Tk2BootProfile *profile, Tk2InterfaceHudLayout *out);
// 1 with the records (inside the graphics data), their count and check value.
int tk2_v1_boot_interface_rect14_table(const Tk2BootProfile *profile,
                                       const Tk2Rect14Entry **out_table, int32_t *out_count,
                                       uint32_t *out_check);
// Every record's placements at the four distances, summarised; 1 when some
// square was placed and more than three placements were made.
int tk2_v1_boot_runtime_interface_rect14_placement_receipt(const Tk2BootProfile *profile,
                                                           uint32_t *out_check,
                                                           int32_t *out_count,
                                                           uint32_t *out_square_mask,
                                                           int32_t *out_largest_size);

// The bytes of an item folded into `seed`; 1 when the check is nonzero.
int tk2_v1_boot_gdat_raw_asset_proof(const Tk2BootProfile *profile, int category, int index,
                                     int sub, uint32_t seed, uint32_t *out_check,
                                     uint32_t *out_size);
int tk2_v1_boot_gdat_typed_raw_asset_proof(const Tk2BootProfile *profile, int category,
                                           int index, int type, int sub, uint32_t seed,
                                           uint32_t *out_check, uint32_t *out_size);
