// Title E's item definition bank (ITEM.IBS): 243 item records, eight
// 16-colour palettes, 223 small 4-bit graphics and up to 109 larger images
// with their colour lookup tables. Big-endian, exactly 100,352 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    ZORVA_ITEM_IBS_SIZE = 100352,
    ZORVA_ITEM_COUNT = 243,
    ZORVA_ITEM_GRAPHIC_REFS = 256,
    ZORVA_ITEM_GRAPHICS = 223,
    ZORVA_ITEM_MAX_IMAGES = 109,
    ZORVA_ITEM_IMAGE_MAX_BYTES = 2048,
};

struct ZorvaItemImage {
    uint16_t item_number, draw_mode, lookup_slot, width, height;
    uint32_t data_offset, data_span, pixel_bytes;
    uint16_t lookup[16];
    uint8_t pixels[ZORVA_ITEM_IMAGE_MAX_BYTES];
    uint32_t lookup_bound, pixels_present;
};

struct ZorvaItemBank {
    uint32_t parsed, verified;
    uint16_t graphic_ref[ZORVA_ITEM_COUNT], image_ref[ZORVA_ITEM_COUNT];
    uint8_t attribute1[ZORVA_ITEM_COUNT], attribute2[ZORVA_ITEM_COUNT],
        attribute3[ZORVA_ITEM_COUNT], attribute4[ZORVA_ITEM_COUNT];
    uint8_t bytes16_18[ZORVA_ITEM_COUNT][3];
    uint16_t attribute_word6[ZORVA_ITEM_COUNT];
    uint8_t bytes4_7[ZORVA_ITEM_COUNT][4], bytes9_15[ZORVA_ITEM_COUNT][7];
    uint8_t attribute5[ZORVA_ITEM_COUNT];
    uint16_t attribute_words[ZORVA_ITEM_COUNT][5];
    uint16_t palettes[8 * 16];
    uint8_t graphic_palette[ZORVA_ITEM_GRAPHIC_REFS], graphic_number[ZORVA_ITEM_GRAPHIC_REFS];
    uint8_t graphics[ZORVA_ITEM_GRAPHICS][128];
    ZorvaItemImage images[ZORVA_ITEM_MAX_IMAGES];
    uint32_t image_count;
};

// 0 on success, -1 otherwise (the bank's flags then stay 0); refuses a
// null bank or bytes, any size but 100,352 and an unverified file.
int zorva_v1_item_ibs_parse_verified(const uint8_t *bytes, size_t size, int verified,
                                     ZorvaItemBank *bank);
