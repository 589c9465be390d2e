// Material receipts of title A's panels and sprite effects: before a panel
// or an effect is drawn from the graphics file's pictures, proof that the
// decoded pictures (and the font, and the colour remap where one is used)
// are exactly the expected items and unchanged since they were decoded.
//
// Each receipt finds its items, recomputes their FNV-1a hashes, compares
// them with the hashes stored at decoding and folds them, in a fixed order,
// into one combined value (start at the FNV basis; per hash XOR, then
// multiply by the prime). A component hash of 0, a hash that differs from
// the stored one or a combined value of 0 refuses the receipt. A refused
// receipt is cleared and answers 0; the drawer then skips or clears the
// panel. Receipts change nothing on screen.
#pragma once
#include <cstddef>
#include <cstdint>

// A loaded picture in the list a receipt searches.
struct Tk1V1MaterialEntry {
    int32_t valid;
    int32_t graphic;
    int32_t width;
    int32_t height;
    int32_t pixel_count;
    const uint8_t *pixels;
    uint32_t stored_hash;  // FNV-1a of the pixels when decoded
};

// A loaded font: graphic 557 or 695, 768 bitmap bytes.
struct Tk1V1FontMaterial {
    int32_t valid;
    int32_t graphic;
    const uint8_t *bitmap;
    int32_t byte_count;
    uint32_t stored_hash;
};

enum : int32_t { TK1_MATERIAL_RECEIPT_MAX_VALUES = 48 };

// The fixed values of each receipt are listed in `values` in the order of
// its routine (graphic numbers, sizes, zones and the font, ending with the
// combined value or, for the smoke surface, scaled and transparent receipts,
// the picture hash and the remap hash). Hashes are stored as their 32 bits.
struct Tk1V1MaterialReceipt {
    int32_t ok;
    int32_t valid;
    int32_t font_graphic;  // 0 where no font is required
    uint32_t combined;     // 0 for the receipts that keep their hashes apart
    uint32_t picture_hash;
    uint32_t remap_hash;
    int32_t value_count;
    int64_t values[TK1_MATERIAL_RECEIPT_MAX_VALUES];
};

// The 16-entry colour remaps: invisibility turns colours 3, 5 and 10 into 0;
// smoke turns 6 into 12 and 7 into 1.
extern const uint8_t kTk1V1F0662InvisibilityPaletteChangesPc34[16];
extern const uint8_t kTk1V1F0663SmokePaletteChangesPc34[16];
const uint8_t *tk1_v1_f0662_invisibility_palette_changes_pc34();
const uint8_t *tk1_v1_f0663_smoke_palette_changes_pc34();

// Panels: each searches the picture list and the font list (the last valid
// font whose hash holds counts).
int tk1_v1_f0341_scroll_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                              const Tk1V1FontMaterial *fonts, int32_t font_count,
                                              Tk1V1MaterialReceipt *out);
int tk1_v1_f0342_object_description_material_receipt_pc34(const Tk1V1MaterialEntry *pictures,
                                                          int32_t count,
                                                          const Tk1V1FontMaterial *fonts,
                                                          int32_t font_count,
                                                          Tk1V1MaterialReceipt *out);
int tk1_v1_f0351_stats_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                             const Tk1V1FontMaterial *fonts, int32_t font_count,
                                             Tk1V1MaterialReceipt *out);
int tk1_v1_f0352_eye_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                           const Tk1V1FontMaterial *fonts, int32_t font_count,
                                           Tk1V1MaterialReceipt *out);
int tk1_v1_f0355_inventory_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                                 const Tk1V1FontMaterial *fonts,
                                                 int32_t font_count, Tk1V1MaterialReceipt *out);
int tk1_v1_f0659_shield_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                              const Tk1V1FontMaterial *fonts, int32_t font_count,
                                              Tk1V1MaterialReceipt *out);

// Effects. `flag` must be 0 where it is taken; a remap is "given" when its
// pointer or its length is.
int tk1_v1_f0661_damage_material_receipt_pc34(const Tk1V1MaterialEntry *picture,
                                              const Tk1V1FontMaterial *font, int32_t flag,
                                              Tk1V1MaterialReceipt *out);
int tk1_v1_f0662_invisibility_material_receipt_pc34(const Tk1V1MaterialEntry *picture,
                                                    const Tk1V1FontMaterial *font,
                                                    const uint8_t *remap, size_t length,
                                                    Tk1V1MaterialReceipt *out);
// One smoke picture (488 or 498-500) whose number is `graphic`.
int tk1_v1_f0663_smoke_surface_receipt_pc34(const Tk1V1MaterialEntry *picture, int32_t graphic,
                                            const uint8_t *remap, size_t length,
                                            Tk1V1MaterialReceipt *out);
// Pictures 488, 498, 499 and 500, each once, in any order.
int tk1_v1_f0663_smoke_material_receipt_pc34(const Tk1V1MaterialEntry *pictures, int32_t count,
                                             const uint8_t *remap, size_t length,
                                             Tk1V1MaterialReceipt *out);
// Any picture; the remap is optional and, when given, the smoke remap.
int tk1_v1_f0675_scaled_material_receipt_pc34(const Tk1V1MaterialEntry *picture,
                                              int32_t target_width, int32_t target_height,
                                              const uint8_t *remap, size_t length,
                                              Tk1V1MaterialReceipt *out);
// Pictures 486-488; only 488 may carry the (smoke) remap.
int tk1_v1_f0682_transparent_material_receipt_pc34(const Tk1V1MaterialEntry *picture, int32_t flag,
                                                   const uint8_t *remap, size_t length,
                                                   Tk1V1MaterialReceipt *out);

// FNV-1a 32 of the bytes; 0 when no bytes are given.
uint32_t tk1_v1_f0341_scroll_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
uint32_t tk1_v1_f0342_object_description_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
uint32_t tk1_v1_f0351_stats_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
uint32_t tk1_v1_f0352_eye_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
uint32_t tk1_v1_f0355_inventory_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
uint32_t tk1_v1_f0659_shield_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
uint32_t tk1_v1_f0661_damage_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
uint32_t tk1_v1_f0662_invisibility_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
uint32_t tk1_v1_f0663_smoke_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
uint32_t tk1_v1_f0675_scaled_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
uint32_t tk1_v1_f0682_transparent_material_fnv1a_pc34(const uint8_t *bytes, size_t length);
