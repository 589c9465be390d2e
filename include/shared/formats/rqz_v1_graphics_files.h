// Title B's FM Towns and Amiga graphics files: recognising each file,
// finding and decoding one item, copying raw FM Towns items, and a receipt
// per file. The FM Towns pictures use the IMG2 nibble codec, which the FM
// Towns title screens, portraits and champion editor also use on pictures
// held in other files. Every operation takes the whole file image and keeps
// no state between calls.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int RQZ_FMTOWNS_GRAPHICS_ITEMS = 728;
inline constexpr size_t RQZ_FMTOWNS_GRAPHICS_HEADER_SIZE = 5828;

// What one IMG2 decode or FM Towns item operation did. Zeroed on entry
// whenever given; FNV-1a values are never 0 (0 and 1 both read as 1).
struct RqzV1Img2Receipt {
    uint32_t valid;
    uint16_t width;
    uint16_t height;
    uint64_t input_bytes;
    uint64_t consumed_bytes;  // up to the end of the last command
    uint64_t item_offset;     // offset in the graphics file (item operations)
    uint64_t output_bytes;
    uint32_t input_hash;
    uint32_t output_hash;
    uint32_t decoded;  // 1 after an IMG2 decode
    uint32_t raw;      // 1 when the bytes were taken as they are
};

struct RqzV1FmtownsGraphicsReceipt {
    uint32_t valid;
    uint16_t item_count;  // 728
    uint32_t file_size;
    uint32_t good_items;   // pictures whose own size repeats the table's
    uint32_t empty_items;  // stored size 0
    uint32_t bad_items;
    uint32_t header_hash;  // FNV-1a of the 5,828 header bytes
    uint32_t data_hash;    // FNV-1a of the bytes after the header
};

struct RqzV1AmigaGraphicsItem {
    uint16_t stored_size;
    uint16_t expanded_size;
    uint32_t offset;
};

struct RqzV1AmigaGraphicsReceipt {
    uint32_t valid;
    uint16_t item_count;
    uint32_t file_size;
    uint32_t language_code;  // from the known-file table; 0 for an unknown file
    uint32_t version_code;
    uint8_t md5[16];
};

// FNV-1a 32-bit with 0 and 1 both reported as 1.
uint32_t rqz_v1_fnv1a32(const uint8_t *bytes, size_t size);

// 1 for a title B FM Towns graphics file: more than 3 bytes, little-endian
// words 0x8001 and 728, 390,000-420,000 bytes.
int rqz_v1_fmtowns_graphics_probe(const uint8_t *bytes, size_t size);
// 0 with the receipt filled (item counts and hashes), -1 for a null receipt
// or a buffer the probe refuses.
int rqz_v1_fmtowns_graphics_receipt(const uint8_t *bytes, size_t size, RqzV1FmtownsGraphicsReceipt *receipt);
// 1 when item `index` (0-727) was decoded as an IMG2 picture into `output`
// as width x height bytes, rows packed. An item that is not an IMG2 picture
// of the table's size gives 0 with the receipt marked valid and raw.
int rqz_v1_fmtowns_graphics_decode_item(const uint8_t *bytes, size_t size, int index, uint8_t *output,
                                        size_t capacity, RqzV1Img2Receipt *receipt);
// 1 when raw item `index` (stored size equal to decoded size) was copied.
int rqz_v1_fmtowns_graphics_copy_raw_item(const uint8_t *bytes, size_t size, int index, uint8_t *output,
                                          size_t capacity, RqzV1Img2Receipt *receipt);

// Decodes an IMG2 picture of the given size, rows packed (pitch = width).
int rqz_v1_fmtowns_img2_decode(const uint8_t *picture, size_t length, uint32_t width, uint32_t height,
                               uint8_t *output, size_t capacity, RqzV1Img2Receipt *receipt);
// Decodes an IMG2 picture into rows `pitch` bytes apart (width <= pitch <=
// 640); the whole height x pitch area is cleared first.
int rqz_v1_fmtowns_img2_decode_strided(const uint8_t *picture, size_t length, uint32_t width, uint32_t height,
                                       uint32_t pitch, uint8_t *output, size_t capacity,
                                       RqzV1Img2Receipt *receipt);

// 1 for a title B Amiga graphics file: more than 5 bytes starting 0x80 0x01,
// big-endian item count 700-800, 300,000-500,000 bytes.
int rqz_v1_amiga_graphics_probe(const uint8_t *bytes, size_t size);
// Fills `item` for item `index` of an Amiga graphics file; 1 when the file
// passes the probe, the index is below the count and the item lies inside
// the file. The record is cleared once the file checks pass.
int rqz_v1_amiga_graphics_item(const uint8_t *bytes, size_t size, int index, RqzV1AmigaGraphicsItem *item);
// Decodes a picture item stored plainly (stored size equal to decoded size)
// with the legacy picture code in big-endian order; 1 with width and
// height, else 0. Both size outputs are cleared first when given.
int rqz_v1_amiga_graphics_decode_item(const uint8_t *bytes, size_t size, int index, uint8_t *output,
                                      size_t capacity, uint16_t *out_width, uint16_t *out_height);
// 0 with the receipt filled (an unknown file keeps codes 0), -1 for a null
// receipt or a buffer the probe refuses.
int rqz_v1_amiga_graphics_receipt(const uint8_t *bytes, size_t size, RqzV1AmigaGraphicsReceipt *receipt);
