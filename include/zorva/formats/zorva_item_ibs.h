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

// What a captured VDP1 draw of an item image recorded: title E
// fingerprints of ITEM.IBS, of the image pixels, of the lookup table (its
// 16-bit words low byte first, as the captures store them), of the colour
// bytes and of the command; the image's identity; the draw address with
// its window; the pixel byte count and the command's source address word.
struct ZorvaItemIbsCapture {
    uint64_t item_ibs_digest, pixel_digest, lookup_digest, colour_digest, command_digest;
    uint16_t item_number, draw_mode, width, height;
    uint32_t draw_address, window_start, window_end, pixel_bytes;
    uint16_t source_address;
    int32_t present;
};

struct ZorvaItemIbsBindReceipt {
    uint32_t address_below_window_end, item_ibs_matches, identity_matches, pixels_match,
        lookup_matches, colours_match, command_matches, command_draws_image, address_in_window,
        all_matched, all_matched_again, reserved;
};

struct ZorvaItemIbsDecodeReceipt {
    uint32_t bind_accepted, mode_good, pixels_good, table_good, bind_missing, pixels_written,
        decoded, reserved;
};

// 0 when it ran (the receipt says whether it decoded); -1 for a null
// receipt, and -1 with a zeroed receipt for a null image or pixels or a
// negative capacity. One nibble a pixel, high nibble first.
int zorva_v1_item_ibs_decode_0008_vdp1_4bpp(const ZorvaItemImage *image,
                                            const ZorvaItemIbsBindReceipt *bind, uint8_t *pixels,
                                            long capacity, ZorvaItemIbsDecodeReceipt *receipt);

// 0 when it ran; -1 for a null receipt, and -1 with a zeroed receipt for a
// missing pointer, a length that is not positive, a size other than
// 100,352 or an unverified file.
int zorva_v1_item_ibs_bind_0008_vdp1_capture(
    const ZorvaItemImage *image, const uint8_t *bytes, size_t size, int verified,
    const ZorvaItemIbsCapture *capture, const uint8_t *pixels, long pixel_length,
    const uint8_t *lookup, long lookup_length, const uint8_t *colours, long colour_length,
    const uint8_t *command, long command_length, ZorvaItemIbsBindReceipt *receipt);
