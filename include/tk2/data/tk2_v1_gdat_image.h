// Title C's pictures: the image loads by key and by entry number (overlays
// on their base pictures, at most 32 deep), the six pixel encodings and the
// stage at which the last load failed.
//
// A picture is width x height bytes, rows top to bottom without padding,
// freed with tk2_v1_asset_free_pixels. Format codes: 3 IMG3 and overlays,
// 4 uncompressed 4-bit, IMG6 and IMG2, 8 uncompressed 8-bit, 9 IMG9.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/data/tk2_v1_gdat.h"

extern int32_t g_tk2_last_image_decode_failure_stage;
int32_t tk2_v1_asset_last_image_decode_failure_stage();

uint8_t *tk2_v1_asset_load_image_field(const Tk2GdatLoader *loader, int category, int index,
                                       int sub, int *out_width, int *out_height,
                                       int *out_format);
uint8_t *tk2_v1_asset_load_image(const Tk2GdatLoader *loader, int category, int index,
                                 int *out_width, int *out_height, int *out_format);
uint8_t *tk2_v1_asset_load_raw_image(const Tk2GdatLoader *loader, int entry, int *out_width,
                                     int *out_height, int *out_format);
void tk2_v1_asset_free_pixels(uint8_t *pixels);

uint8_t *tk2_decode_uncompressed_image(const uint8_t *bytes, size_t size, int width, int height,
                                       int bits_per_pixel, int *out_format);
// Writes its detail code (731-740) into the failure stage on failure.
uint8_t *tk2_decode_img3_c4(const uint8_t *bytes, size_t size, int width, int height,
                            int *out_format);
uint8_t *tk2_v1_decode_img3_overlay(const uint8_t *bytes, size_t size, const uint8_t *base,
                                    size_t base_pixels, int width, int height, int *out_format);
uint8_t *tk2_v1_decode_img9(const uint8_t *bytes, size_t size, int width, int height,
                            int *out_format);
uint8_t *tk2_v1_decode_img9_mode1(const uint8_t *bytes, size_t size, int width, int height,
                                  int *out_format);
uint8_t *tk2_v1_decode_img9_mode2(const uint8_t *bytes, size_t size, int width, int height,
                                  int *out_format);
uint8_t *tk2_v1_decode_img9_mode3(const uint8_t *bytes, size_t size, int width, int height,
                                  int *out_format);
// `data` is the entry from byte 8 on.
int tk2_decode_img9_mode1_into(const uint8_t *data, size_t size, uint8_t *out, size_t pixels);
uint8_t *tk2_decode_fmtowns_img6_c4(const uint8_t *bytes, size_t size, int width, int height,
                                    int *out_format);
uint8_t *tk2_decode_fmtowns_img2_c4(const uint8_t *bytes, size_t size, int width, int height,
                                    int *out_format);

// The IMG3 family's nibbles: nibble k is the high nibble of byte k / 2 when
// k is even. Both read the run length at the cursor and advance it.
int tk2_img3_read_duration(const uint8_t *bytes, size_t size, size_t *cursor, uint32_t *out);
int tk2_v1_decode_img3_read_duration(const uint8_t *bytes, size_t size, size_t *cursor,
                                     uint32_t *out);
int tk2_v1_decode_img3_read_nibble(const uint8_t *bytes, size_t size, size_t *cursor,
                                   uint8_t *out);

// Small pixel steps of the IMG3 family: a colour number (at most 15) put at
// a position below the size; a move inside one buffer when both ranges fit;
// a copy of a run at the same offset from a source picture when it fits in
// the source (the destination at least as large). 1 when done, else 0.
uint8_t *tk2_v1_decode_img3_func_44c8_1202(uint8_t *buffer, size_t size, size_t position,
                                           uint8_t value);
int tk2_v1_decode_img3_spill_pixels(uint8_t *buffer, size_t size, size_t destination, size_t source,
                                    size_t count);
int tk2_v1_decode_img3_transparent_pixels(uint8_t *destination, const uint8_t *source,
                                          size_t source_size, size_t offset, size_t count);
uint8_t *tk2_v1_decode_img3_init(uint8_t *buffer);
uint8_t *tk2_v1_decode_img3_alloc(uint8_t *buffer);

// Binary search of sorted (key, value) pairs; -1 and 0 when absent.
int tk2_v1_gdat_track_underlay(const uint16_t (*pairs)[2], size_t count, uint16_t key,
                               int32_t *out_value);
int tk2_v1_asset_load_image_offset(const Tk2GdatLoader *loader, int category, int index, int sub,
                                   int16_t *out_word);

struct Tk2GdatImageHeader {
    int16_t width, height;
    uint8_t format;  // 4 or 8
    int16_t horizontal, vertical;
    uint32_t reserved;  // in the summary: default offset present
    int32_t offset_from_record;  // in the summary: specific offset present
    uint32_t check;
};
struct Tk2GdatImageSummary {
    uint8_t found, placeholder;
    uint8_t category, index, sub;
    uint8_t colour_map_kind;  // 16 with a map, 255 without
    uint8_t colour_map[16];
    Tk2GdatImageHeader header;
    uint16_t data_word, default_offset_word, specific_offset_word;
    uint32_t offset_check, colour_map_check, check;
};
// Category 255 gives a placeholder summary whatever the file holds.
int tk2_v1_query_gdat_summary_image_receipt(const Tk2GdatLoader *loader, int category, int index,
                                            int sub, Tk2GdatImageSummary *out);

struct Tk2GdatImageBufferReceipt {
    uint8_t found, substitute;
    uint8_t category, index, sub;
    uint8_t bits;
    int32_t requested_data_word;  // -1 for the substitute
    uint16_t data_word, entry_number;
    uint16_t width, height;
    uint32_t entry_size, entry_check, check;
};
// The image record of the key, or else the substitute image (21, 254, 1, 254).
int tk2_v1_query_gdat_image_entry_buff_receipt(const Tk2GdatLoader *l, int category, int index,
                                               int sub, Tk2GdatImageBufferReceipt *out);
int tk2_v1_query_gdat_image_metrics_receipt(const Tk2GdatLoader *l, int category, int index,
                                            int sub, int *out_width, int *out_height,
                                            Tk2GdatImageBufferReceipt *out);
struct Tk2GdatPicstReceipt {
    uint8_t found, category, index, sub, four;
    uint16_t entry_number, width, height, data_word;
    uint32_t entry_check, check;
};
int tk2_v1_query_picst_image_receipt(const Tk2GdatLoader *l, int category, int index, int sub,
                                     Tk2GdatPicstReceipt *out);
struct Tk2Gdat4bppReceipt {
    uint8_t found;
    uint8_t colour_map[16];
    uint16_t entry_number, width, height, frame_width;
    uint32_t entry_check, colour_map_check, check;
};
int tk2_v1_query_4bpp_pict_buff_and_pal_receipt(const Tk2GdatLoader *l, int category, int index,
                                                int frame_count, Tk2Gdat4bppReceipt *out);

// Which picture a blit's bits come from: flags bit 2 the image of the file
// (from the buffer receipt), else flags bit 3 with the cached flag a cached
// picture, else with the allocated flag a picture already held.
enum Tk2PictBitsKind {
    TK2_PICT_BITS_NONE,
    TK2_PICT_BITS_IMAGE,
    TK2_PICT_BITS_CACHED,
    TK2_PICT_BITS_EXISTING
};
struct Tk2GdatPictBitsReceipt {
    uint8_t found, kind;
    uint16_t flags;
    uint8_t allocated, cached;
    uint8_t category, index, sub;
    uint16_t entry_number, width, height;  // the image kind only
    uint32_t check;
};
int tk2_v1_query_pict_bits_receipt(const Tk2GdatLoader *l, uint16_t flags, int allocated,
                                   int cached, int category, int index, int sub,
                                   Tk2GdatPictBitsReceipt *out);

struct Tk2GdatRawMaterial {
    uint16_t found, entry_number;
    uint32_t zero;
    const uint8_t *bytes;
    uint64_t size;
    uint32_t data_check, check;
};
int tk2_v1_gdat_allocate_gfx256_raw_material_receipt(const Tk2GdatLoader *l, int entry,
                                                     Tk2GdatRawMaterial *out);
int tk2_v1_gdat_image_raw_material_receipt(const Tk2GdatLoader *l, int category, int index,
                                           int sub, Tk2GdatRawMaterial *out);

struct Tk2GdatExtractReceipt {
    uint8_t found;
    uint8_t underlay, img3, underlay_again, img9;
    uint8_t bits;
    uint8_t flag, second_flag;
    uint16_t entry_number, base;  // base 0xFFFF when none
    uint16_t width, height;
    uint32_t entry_size, buffer_size, buffer_with_header;
    uint32_t pixel_check, check;
};
// Decodes an entry (uncompressed by the format field, else IMG9 for 8-bit
// pictures, else IMG3); an entry listed in the underlay pairs is not decoded
// and its base is reported.
int tk2_v1_extract_gdat_image_receipt(const Tk2GdatLoader *l, int entry, int flag, int second_flag,
                                      const uint16_t (*underlay_pairs)[2], size_t pair_count,
                                      Tk2GdatExtractReceipt *out);

struct Tk2GdatGfxMaterial {
    uint8_t valid, substitute, flag;
    uint8_t category, index, sub;
    uint16_t entry_number;
    const uint8_t *bytes;
    uint64_t size;
    Tk2GdatExtractReceipt extraction;
    uint32_t check;
};
int tk2_v1_gdat_gfx_material_from_entry(const Tk2GdatLoader *l, const Tk2GdatTypedRecord *record,
                                        int flag, int substitute, Tk2GdatGfxMaterial *out);
int tk2_v1_gdat_allocate_gfx256_material_receipt(const Tk2GdatLoader *l, int entry, int flag,
                                                 Tk2GdatGfxMaterial *out);
// Every (category, index, 1, sub) record in file order, else the substitute
// image (21, 254, 1, 254).
int tk2_v1_gdat_allocate_gfx16_material_receipt(const Tk2GdatLoader *l, int category, int index,
                                                int sub, int flag, Tk2GdatGfxMaterial *out);
