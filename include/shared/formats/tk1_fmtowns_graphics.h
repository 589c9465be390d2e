// Identification of title A's FM Towns graphics file: the little-endian
// legacy layout (twin tables equal), 390,000 to 400,000 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK1_FMTOWNS_GRAPHICS_MIN_SIZE = 390000,
    TK1_FMTOWNS_GRAPHICS_MAX_SIZE = 400000,
    TK1_FMTOWNS_GRAPHICS_LANGUAGE_UNKNOWN = 0,
    TK1_FMTOWNS_GRAPHICS_ENGLISH = 1,
    TK1_FMTOWNS_GRAPHICS_JAPANESE = 2,
};

struct Tk1FmtownsGraphicsReceipt {
    uint32_t valid;
    uint16_t item_count;
    uint64_t file_size;
    uint32_t language;  // TK1_FMTOWNS_GRAPHICS_*
    uint8_t md5[16];
};

int tk1_v1_fmtowns_graphics_probe(const uint8_t *bytes, size_t size);
// 0 with the receipt filled (the language from the file's MD5, unknown when
// it is neither catalogue file); -1 with the receipt cleared otherwise.
int tk1_v1_fmtowns_graphics_receipt(const uint8_t *bytes, size_t size, Tk1FmtownsGraphicsReceipt *receipt);
