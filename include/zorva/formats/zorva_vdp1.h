// Small helpers beside title E's VDP1 texture commands that the level
// readers share: a 12-byte FNV-1a 32 digest, the non-collinear face test
// and the sort comparators of reference lists and structure-3 edges.
#pragma once
#include <cstddef>
#include <cstdint>

// Standard FNV-1a 32 over exactly 12 bytes; 0 for a null key.
uint32_t fnv1a32(const uint8_t *key);

// 1 when some three of the face's vertices (12-byte rows of big-endian
// 16.16 coordinates, named by index) are not on one line; 0 for fewer than
// three. The indexes must be below the table's vertex count.
int zorva_v1_structure3_face_has_noncollinear_vertices(const uint8_t *vertices,
                                                       const uint16_t *indexes, int count);

// qsort comparators over unsigned 32-bit, unsigned 64-bit and 64-bit edge
// keys: -1, 0 or 1.
int zorva_v1_compare_u32(const void *a, const void *b);
int zorva_v1_compare_u64(const void *a, const void *b);
int zorva_v1_dgn_structure3_edge_compare(const void *a, const void *b);

// VDP1 texture commands as the emulator captures store them: sixteen
// 16-bit words, each low byte first, in the hardware's command order.
enum : uint32_t {
    ZORVA_VDP1_COMMAND_SIZE = 32,
    ZORVA_VDP1_VRAM_SIZE = 524288,
    ZORVA_VDP2_COLOUR_RAM_SIZE = 4096,
    ZORVA_VDP2_MIN_REGISTER_BYTES = 232,
};

struct ZorvaVdp1Command {
    uint16_t control, link, draw_mode, colour, source_address;
    uint16_t width, height;
    int16_t vertices[8];  // XA, YA, XB, YB, XC, YC, XD, YD
    uint16_t gradation_address;
    uint8_t command_number, colour_mode, bits_per_pixel;
    uint32_t byte_size, link_address, source_offset, end_offset;
    uint32_t end_bit, sprite_command, colour_mode_supported, fits_vram, link_below_fffd,
        bank_sprite, sprite_command_again, reserved;
};

// 0 on success; -1 for a null output, and -1 with a zeroed output for a
// null command or a size other than 32.
int zorva_v1_vdp1_texture_command_parse(const uint8_t *command, size_t size, ZorvaVdp1Command *out);

// Colour mode 0: each pixel's nibble and its colour code (the colour
// word's bank OR the nibble). 1 on success, else 0.
int zorva_v1_vdp1_decode_mode0_bank_texture(const uint8_t *command, size_t command_size,
                                            const uint8_t *vram, size_t vram_size,
                                            uint8_t *value_out, uint16_t *code_out,
                                            size_t capacity);

struct ZorvaVdp1LookupDecodeReceipt {
    uint32_t decoded, command_parsed, sprite_mode1, pixels_match_vram, lookup_address,
        lookup_aligned, fits_vram, pixel_count, output_bytes, checked, reserved[2];
};

// Colour mode 1: the given pixel bytes (which must equal VRAM's at the
// source) through the 16-entry lookup table. 1 when decoded, 0 otherwise;
// -1 for a null receipt.
int zorva_v1_vdp1_decode_mode1_lookup_texture(const uint8_t *command, size_t command_size,
                                              const uint8_t *vram, size_t vram_size,
                                              const uint8_t *pixels, size_t pixel_length,
                                              uint16_t *colour_out, size_t capacity,
                                              ZorvaVdp1LookupDecodeReceipt *receipt);

// A captured VDP2 colour RAM (4,096 bytes) and register block (at least
// 232 bytes), 16-bit words low byte first.
struct ZorvaVdp2Capture {
    const uint8_t *colour_ram;
    size_t colour_ram_size;
    const uint8_t *registers;
    size_t register_size;
    int present;
};

enum : int32_t {
    ZORVA_VDP1_PIXEL_TRANSPARENT = 1,
    ZORVA_VDP1_PIXEL_END_CODE = 2,
    ZORVA_VDP1_PIXEL_AFTER_END = 3,
    ZORVA_VDP1_PIXEL_DIRECT_RGB = 4,
    ZORVA_VDP1_PIXEL_COLOUR_RAM16 = 5,
    ZORVA_VDP1_PIXEL_COLOUR_RAM32 = 6,
};

struct ZorvaVdp1CapturePixel {
    int32_t status;
    uint8_t value;
    uint16_t code, colour_ram_index;
    uint8_t red, green, blue;
};

// Bank sprite under sprite type 6: 1 when every pixel resolved, else 0.
int zorva_v1_vdp1_resolve_mode0_type6_capture(const uint8_t *command, size_t command_size,
                                              const uint8_t *vram, size_t vram_size,
                                              const ZorvaVdp2Capture *capture,
                                              ZorvaVdp1CapturePixel *out, size_t capacity);

struct ZorvaVdp1PaletteCaptureReceipt {
    uint32_t capture_present, colour_ram_sized, registers_sized, lookup_decoded, resolved;
    uint8_t colour_ram_mode, sprite_colour_ram_offset;
    uint32_t transparency_on, end_codes_on, command_parsed, pixels_match_vram, rows_walked,
        pixel_count;
    uint64_t colour_ram_digest, register_digest;
    uint32_t checked;
};

// Lookup-table sprite through the captured colour RAM, with end codes.
// 1 when resolved, else 0; -1 for a null receipt.
int zorva_v1_vdp1_resolve_mode1_palette_capture(const uint8_t *command, size_t command_size,
                                                const uint8_t *vram, size_t vram_size,
                                                const uint8_t *pixels, size_t pixel_length,
                                                const ZorvaVdp2Capture *capture,
                                                ZorvaVdp1CapturePixel *out, size_t capacity,
                                                ZorvaVdp1PaletteCaptureReceipt *receipt);

// 1 when both runs are given, equally long, non-empty and identical.
int zorva_v1_vdp1_lookup_colour_codes_match(const uint16_t *a, size_t count_a, const uint16_t *b,
                                            size_t count_b);
int zorva_v1_vdp1_mode1_palette_pixels_match(const ZorvaVdp1CapturePixel *a, size_t count_a,
                                             const ZorvaVdp1CapturePixel *b, size_t count_b);
