// Title E's .MNS "TKDF" containers: model geometry, the TEXT section of
// 16-bit textures decoded into a material bank indexed by material id, the
// BITM/PLTB/STRB block readers and the indexed bank built from them, the
// import of a BPK archive's true-colour surfaces, and the coverage of a
// level's material ids by a bank. Numbers in the files are big-endian;
// every read is checked against the buffer's length in 64-bit sums.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/containers/zorva_bpk.h"

// Declares two independent results for a caller to hold: a model that owns its vertex and triangle
// arrays, and a bank of 256 material slots that own their pixels. The text, indexed and archive
// entry points all take the same bank type, so code that reads materials needs only one layout
// whichever source supplied them. Section and block records sit between raw bytes and bank,
// carrying counts and offsets instead of pointers, and are meaningful only beside the buffer they
// were parsed from. Models and banks each have their own release function.
enum : uint32_t {
    ZORVA_TKDF_MAX_MATERIALS = 256,
    ZORVA_TKDF_MAX_VERTICES = 9999,
    // Three 16-bit values a triangle make 89,997 elements, or 179,994 bytes, at this limit.
    ZORVA_TKDF_MAX_TRIANGLES = 29999,
    ZORVA_TKDF_NAME_BYTES = 64,
};

// The fields pack to 16 bytes without padding (6 + 6 + 4), so 9,999 vertices take 159,984 bytes.
struct ZorvaTkdfVertex {
    int16_t v1, v2, v3;
    uint8_t zero[6];
    int16_t v4, v5;
};

// Copying this struct copies only the pointers, so just one of the copies may be released.
struct ZorvaTkdfModel {
    uint32_t debug;
    uint32_t magic;
    uint32_t size;
    uint32_t section_count;
    uint32_t header_word;
    uint32_t geometry_offset;
    uint32_t vertex_count;
    uint32_t triangle_count;
    ZorvaTkdfVertex *vertices;  // owned
    uint32_t vertex_count_again;
    // Triangle i starts at element 3 * i: triangle 10 uses elements 30 to 32.
    uint16_t *triangles;  // owned, 3 x triangle count
    uint32_t triangle_count_again;
    uint8_t *extra;  // owned, never filled by the loader
    char name[ZORVA_TKDF_NAME_BYTES];
};

// The two pixel forms differ in size: a 64 x 32 surface takes 2,048 bytes as indexed but 4,096 as
// direct. An indexed byte cannot run past the 256-entry palette.
struct ZorvaTkdfMaterial {
    uint8_t *indexed;  // owned, one byte a pixel
    uint16_t *direct;  // owned, colour words in host order
    // Widen before multiplying: 65536 x 65536 is 0 in 32-bit arithmetic.
    uint64_t pixel_count;
    uint32_t width, height;
    // Red 0x11, green 0x22, blue 0x33 and alpha 0xFF pack to 0xFF332211. The interface pictures'
    // zorva_ui_colour packs 0xAARRGGBB, so red and blue must be swapped when moving colours
    // between the two.
    uint32_t palette[256];  // red bits 0-7, green 8-15, blue 16-23, alpha 24-31
    uint32_t direct_colour;
    uint32_t from_truecolor;
    uint32_t loaded;
};

// With 8-byte pointers a bank is about 268 KiB, mostly palettes, which is heavy for a small thread
// stack.
struct ZorvaTkdfMaterialBank {
    ZorvaTkdfMaterial slots[ZORVA_TKDF_MAX_MATERIALS];
    uint32_t loaded_count;
    uint32_t counters[3];
    uint32_t imported_compressed;
    uint32_t complete;
};

// The id is 16 bits wide but the bank has 256 slots, so an id such as 0x0100 must be rejected
// before it is used as an index.
struct ZorvaTkdfTexture {
    uint16_t material_id, word, width, height;
    uint32_t pixel_offset, second_offset, valid;
};

struct ZorvaTkdfTextSection {
    uint32_t section_offset, section_size, texture_count, section_word, table_offset,
        pixel_area_offset;
    uint32_t texture_count_again;
    // Each entry carries its own material id, so an entry's position here is not its bank slot.
    ZorvaTkdfTexture textures[ZORVA_TKDF_MAX_MATERIALS];
    uint32_t distinct_ids;
    uint16_t lowest_id, highest_id;
    uint32_t ids_distinct;
    uint32_t valid;
};

struct ZorvaTkdfBitmapBlock {
    uint32_t width, height, bits_per_pixel, word, palette_base, block_size, pixel_offset,
        pixel_bytes, valid;
};
struct ZorvaTkdfPaletteBlock {
    uint32_t colour_count, bytes_per_colour, block_size, colour_offset, width_code, valid;
};
struct ZorvaTkdfStringBlock {
    uint32_t string_count, block_size, table_offset, valid;
};
struct ZorvaTkdfBlockScan {
    uint32_t bitmaps, palettes, string_blocks, bad_blocks, bytes_scanned;
    uint32_t first_bitmap, first_palette, first_string_block;
    uint32_t valid;
};
struct ZorvaTkdfRawPayload {
    uint32_t start, size, valid;
};
struct ZorvaTkdfCategoryCoverage {
    uint32_t category, id_count, distinct_ids, distinct_present, references_present,
        references_missing;
    // Every byte value is a possible id, so 0 here cannot by itself mean that nothing is missing.
    uint8_t first_missing_id;
    uint32_t all_present;
};
struct ZorvaTkdfBankImportRoute {
    uint32_t category;
    uint32_t upload_route;
    uint32_t entries, surfaces;
    uint32_t stored_complete, compressed_surfaces, stored_short;
    uint64_t total_surface_bytes, complete_stored_bytes;
    uint32_t compressed_block, blocked;
    uint32_t loaded_before, loaded_after, added;
    uint32_t counter_growth[3];
    uint32_t imported;
    uint32_t not_imported[3];
};

int zorva_v1_tkdf_is_valid(const uint8_t *buffer, size_t length);
int zorva_v1_tkdf_load_with_debug(ZorvaTkdfModel *model, const uint8_t *buffer, size_t length,
                                  const char *name, int debug);
int zorva_v1_tkdf_load(ZorvaTkdfModel *model, const uint8_t *buffer, size_t length,
                       const char *name);
void zorva_v1_tkdf_free(ZorvaTkdfModel *model);

int zorva_v1_tkdf_parse_texture_section(const uint8_t *buffer, size_t length,
                                        ZorvaTkdfTextSection *out);
int zorva_v1_tkdf_decode_text_material_bank(const uint8_t *buffer, size_t length,
                                            ZorvaTkdfMaterialBank *bank);
void zorva_v1_tkdf_free_material_bank(ZorvaTkdfMaterialBank *bank);

int zorva_v1_tkdf_parse_bitmap_block(const uint8_t *buffer, size_t length, size_t offset,
                                     ZorvaTkdfBitmapBlock *out);
int zorva_v1_tkdf_parse_palette_block(const uint8_t *buffer, size_t length, size_t offset,
                                      ZorvaTkdfPaletteBlock *out);
int zorva_v1_tkdf_parse_string_block(const uint8_t *buffer, size_t length, size_t offset,
                                     ZorvaTkdfStringBlock *out);
// The palette record holds no pointer to its colours, so pass the same buffer it was parsed from.
int zorva_v1_tkdf_palette_entry(const uint8_t *buffer, size_t length,
                                const ZorvaTkdfPaletteBlock *palette, uint32_t index,
                                uint32_t *value);
// Yields a position and a length, so callers should use the length and not rely on a terminator.
int zorva_v1_tkdf_string_record(const uint8_t *buffer, size_t length,
                                const ZorvaTkdfStringBlock *strings, uint32_t index,
                                uint32_t *offset, uint32_t *string_length);
int zorva_v1_tkdf_scan_embedded_blocks(const uint8_t *buffer, size_t length, size_t start,
                                       size_t count, ZorvaTkdfBlockScan *out);
int zorva_v1_tkdf_estimate_raw_texture_payload(const uint8_t *buffer, size_t length,
                                               ZorvaTkdfRawPayload *out);
int zorva_v1_tkdf_decode_material_bank(const uint8_t *buffer, size_t length,
                                       ZorvaTkdfMaterialBank *bank);

int zorva_v1_tkdf_import_bpk_material_bank(const uint8_t *archive, size_t length,
                                           ZorvaTkdfMaterialBank *bank);
// Receives a single slot, so bank-wide tallies such as loaded_count are left to the caller.
int bpk_material_surface_from_truecolor(const uint8_t *pixels, const ZorvaBpkSurfaceInfo *info,
                                        ZorvaTkdfMaterial *slot);
int zorva_v1_tkdf_import_bpk_material_bank_host_route(const uint8_t *archive, size_t length,
                                                      ZorvaTkdfMaterialBank *bank,
                                                      uint32_t category,
                                                      ZorvaTkdfBankImportRoute *route);
// Ids are single bytes here, so each one is within the bank's 256 slots.
int zorva_v1_tkdf_material_category_coverage_receipt(const ZorvaTkdfMaterialBank *bank,
                                                     uint32_t category, const uint8_t *ids,
                                                     size_t id_count,
                                                     ZorvaTkdfCategoryCoverage *out);
const char *zorva_v1_dgn_material_category_name(int category);
