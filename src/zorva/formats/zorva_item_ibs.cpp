// ITEM.IBS's verified parse: the fixed sections are at fixed offsets of a
// file of fixed size, and every image offset is checked before its bytes
// are copied.
#include "zorva/formats/zorva_item_ibs.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/formats/zorva_vdp1.h"

namespace {

// File offsets of the sections. Offsets read inside the image block count from k_images, so they
// are checked against k_image_block and not against the file size.
constexpr uint32_t k_records = 0x0800, k_palettes = 0x3000, k_graphic_refs = 0x3100,
                   k_graphics = 0x3300, k_images = 0xA800, k_image_block = 57344;

// Expects a zeroed bank, since image_count is counted up from its present value, and a buffer
// whose size the caller has checked. On failure the bank may be partly filled; its parsed and
// verified flags tell the difference.
int parse(const uint8_t *b, ZorvaItemBank *bank) {
    for (uint32_t i = 0; i < ZORVA_ITEM_COUNT; ++i) {
        const uint8_t *r = b + k_records + 40 * i;
        // A record repeats its own index in the first byte, so a shifted or damaged table is
        // refused at the first mismatch.
        if (r[0] != i) return -1;
        bank->attribute1[i] = r[1];
        bank->attribute2[i] = r[2];
        bank->attribute3[i] = r[3];
        std::memcpy(bank->bytes4_7[i], r + 4, 4);
        bank->attribute4[i] = r[8];
        std::memcpy(bank->bytes9_15[i], r + 9, 7);
        std::memcpy(bank->bytes16_18[i], r + 16, 3);
        bank->attribute5[i] = r[19];
        bank->graphic_ref[i] = gk_be16(r + 20);
        bank->image_ref[i] = gk_be16(r + 22);
        for (int w = 0; w < 5; ++w) bank->attribute_words[i][w] = gk_be16(r + 24 + 2 * w);
        bank->attribute_word6[i] = gk_be16(r + 36);
        // A reference must fit in one byte or be the marker 0xFFFF; 256 is refused.
        if (bank->graphic_ref[i] > 255 && bank->graphic_ref[i] != 0xFFFF) return -1;
    }
    for (uint32_t c = 0; c < 128; ++c) bank->palettes[c] = gk_be16(b + k_palettes + 2 * c);
    for (uint32_t g = 0; g < ZORVA_ITEM_GRAPHIC_REFS; ++g) {
        const uint8_t palette = b[k_graphic_refs + 2 * g], number = b[k_graphic_refs + 2 * g + 1];
        // The pair 255, 0 is stored as 255 in both fields. A regular pair cannot produce that,
        // because palettes stop at 7 and numbers at 222.
        if (palette == 255 && number == 0) {
            bank->graphic_palette[g] = bank->graphic_number[g] = 255;
            continue;
        }
        if (palette > 7 || number > 222) return -1;
        bank->graphic_palette[g] = palette;
        bank->graphic_number[g] = number;
    }
    std::memcpy(bank->graphics, b + k_graphics, sizeof bank->graphics);

    const uint8_t *block = b + k_images;
    // Lookup tables stay in their slots across directory entries, so a later image can reuse one.
    // The array starts uninitialised, which is why loaded is tested before a slot is read.
    uint16_t slots[64][16];
    bool loaded[64] = {};
    uint32_t at = 0, terminator = 0;
    for (;;) {
        if (at + 20 > k_image_block) return -1;
        const uint8_t *e = block + at;
        const uint16_t id = gk_be16(e);
        const uint32_t data = gk_be32(e + 12);
        // The terminator's data field marks the end of the last image's pixels. It may equal the
        // block size, whereas an image has to start at least one byte before it.
        if (id == 0xFFFF) {
            if (data < 2200 || data > k_image_block) return -1;
            terminator = data;
            break;
        }
        if (bank->image_count >= ZORVA_ITEM_MAX_IMAGES || id > 108) return -1;
        if (data < 2200 || data > k_image_block - 1) return -1;
        ZorvaItemImage &im = bank->images[bank->image_count++];
        im.item_number = (uint16_t)(id + ZORVA_ITEM_GRAPHICS);
        im.draw_mode = gk_be16(e + 2);
        im.lookup_slot = gk_be16(e + 4);
        im.width = gk_be16(e + 6);
        im.height = gk_be16(e + 8);
        im.data_offset = data;
        // The slot limit also guards the indexing of slots and loaded just below.
        if (!im.width || !im.height || im.draw_mode != 0x0008 || im.lookup_slot > 63) return -1;
        const uint32_t table = gk_be32(e + 16);
        // A table offset of zero means reuse: the slot must have been filled by an earlier entry.
        if (table == 0) {
            if (!loaded[im.lookup_slot]) return -1;
        } else {
            // Sixteen two-byte words take 32 bytes, and 57312 + 32 is exactly the block size of
            // 57344.
            if (table > 57312) return -1;
            for (int c = 0; c < 16; ++c) slots[im.lookup_slot][c] = gk_be16(block + table + 2 * c);
            loaded[im.lookup_slot] = true;
        }
        // Each image keeps its own copy because a later entry may load another table into the same
        // slot.
        std::memcpy(im.lookup, slots[im.lookup_slot], sizeof im.lookup);
        im.lookup_bound = 1;
        at += 20;
    }
    for (uint32_t i = 0; i < bank->image_count; ++i) {
        ZorvaItemImage &im = bank->images[i];
        // An image ends at the nearest greater offset of any other image, or at the terminator.
        // Directory order does not matter: offsets 2200, 3000 and 2500 with terminator 3600 give
        // spans of 300, 600 and 500.
        uint32_t next = terminator;
        for (uint32_t j = 0; j < bank->image_count; ++j) {
            const uint32_t o = bank->images[j].data_offset;
            if (o > im.data_offset && o < next) next = o;
        }
        if (next <= im.data_offset) return -1;
        im.data_span = next - im.data_offset;
        const uint32_t n = (uint32_t)im.width * im.height;
        if (n < 1 || n > 4096) return -1;
        // Two pixels share a byte and an odd last pixel takes one more, so 15 pixels need 8 bytes.
        im.pixel_bytes = (n + 1) / 2;
        if (im.data_span < im.pixel_bytes) return -1;
        std::memcpy(im.pixels, block + im.data_offset, im.pixel_bytes);
        im.pixels_present = 1;
    }
    return 0;
}

}  // namespace

int zorva_v1_item_ibs_parse_verified(const uint8_t *bytes, size_t size, int verified,
                                     ZorvaItemBank *bank) {
    // The verified argument is taken on the caller's word; no digest is computed here. Zero
    // refuses the file before any parsing.
    if (!bank) return -1;
    std::memset(bank, 0, sizeof *bank);
    if (!bytes || size != ZORVA_ITEM_IBS_SIZE || !verified) return -1;
    if (parse(bytes, bank) != 0) {
        bank->parsed = bank->verified = 0;
        return -1;
    }
    bank->parsed = bank->verified = 1;
    return 0;
}

// Returns 0 even when nothing was decoded, so callers must read decoded in the receipt. The bind
// receipt has to come from an earlier, fully matched capture binding.
int zorva_v1_item_ibs_decode_0008_vdp1_4bpp(const ZorvaItemImage *image,
                                            const ZorvaItemIbsBindReceipt *bind, uint8_t *pixels,
                                            long capacity, ZorvaItemIbsDecodeReceipt *receipt) {
    if (!receipt) return -1;
    std::memset(receipt, 0, sizeof *receipt);
    if (!image || !pixels || capacity < 0) return -1;
    const uint32_t n = (uint32_t)image->width * image->height;
    ZorvaItemIbsDecodeReceipt r{};
    r.mode_good = image->draw_mode == 0x0008;
    r.pixels_good =
        n >= 1 && n <= 4096 && image->pixels_present && image->pixel_bytes == (n + 1) / 2;
    r.table_good = image->lookup_bound != 0;
    const bool accepted = bind && bind->all_matched && bind->all_matched_again && !bind->reserved;
    if (!accepted) {
        r.bind_missing = 1;
    } else {
        r.bind_accepted = 1;
        if ((long)n <= capacity && r.mode_good && r.pixels_good && r.table_good) {
            for (uint32_t i = 0; i < n; ++i) {
                const uint8_t b = image->pixels[i / 2];
                // The high nibble is the left pixel: 0x5A yields 5 and then 10. The results are
                // indexes from 0 to 15; the lookup table is not applied.
                pixels[i] = i % 2 == 0 ? b >> 4 : b & 15;
            }
            r.pixels_written = n;
            r.decoded = 1;
        }
    }
    *receipt = r;
    return 0;
}

int zorva_v1_item_ibs_bind_0008_vdp1_capture(
    const ZorvaItemImage *image, const uint8_t *bytes, size_t size, int verified,
    const ZorvaItemIbsCapture *capture, const uint8_t *pixels, long pixel_length,
    const uint8_t *lookup, long lookup_length, const uint8_t *colours, long colour_length,
    const uint8_t *command, long command_length, ZorvaItemIbsBindReceipt *receipt) {
    // Missing arguments or an unverified file return -1. An incomplete or mismatched capture
    // returns 0, with the outcome in the receipt.
    if (!receipt) return -1;
    std::memset(receipt, 0, sizeof *receipt);
    if (!image || !bytes || !capture || !pixels || !lookup || !colours || !command ||
        pixel_length <= 0 || lookup_length <= 0 || colour_length <= 0 || command_length <= 0 ||
        size != ZORVA_ITEM_IBS_SIZE || !verified)
        return -1;
    const ZorvaItemIbsCapture &c = *capture;
    const uint32_t image_bytes = ((uint32_t)image->width * image->height + 1) / 2;
    if (!c.item_ibs_digest || !c.pixel_digest || !c.lookup_digest || !c.colour_digest ||
        !c.command_digest || !c.present || c.pixel_bytes != image_bytes || !c.window_start ||
        c.draw_address < c.window_start || c.draw_address >= c.window_end)
        return 0;
    // These tests bound the later reads: the pixel comparison stays within the image's array and
    // the lookup holds its 16 words. The window was tested just before, so the address flag can
    // already be set.
    if (image->draw_mode != 0x0008 || !image->lookup_bound || !image->pixels_present ||
        image->pixel_bytes != c.pixel_bytes || lookup_length != 32 ||
        pixel_length != (long)c.pixel_bytes || c.pixel_bytes > ZORVA_ITEM_IMAGE_MAX_BYTES) {
        receipt->address_below_window_end = 1;
        return 0;
    }
    ZorvaItemIbsBindReceipt r{};
    r.address_below_window_end = c.draw_address < c.window_end;
    r.item_ibs_matches = zorva_v1_fnv1a64(bytes, size) == c.item_ibs_digest;
    r.identity_matches = c.item_number == image->item_number && c.draw_mode == 0x0008 &&
                         c.width == image->width && c.height == image->height;
    // The digest ties the pixels to the capture, and the byte comparison ties them to the parsed
    // image.
    r.pixels_match = zorva_v1_fnv1a64(pixels, (size_t)pixel_length) == c.pixel_digest &&
                     std::memcmp(pixels, image->pixels, (size_t)pixel_length) == 0;
    bool table = zorva_v1_fnv1a64(lookup, 32) == c.lookup_digest;
    // Captured words are little-endian, while the parser read the file's as big-endian: 0x1234 is
    // stored as 34 12 here and 12 34 there.
    for (int k = 0; k < 16 && table; ++k) table = gk_le16(lookup + 2 * k) == image->lookup[k];
    r.lookup_matches = table;
    r.colours_match = zorva_v1_fnv1a64(colours, (size_t)colour_length) == c.colour_digest;
    r.command_matches = zorva_v1_fnv1a64(command, (size_t)command_length) == c.command_digest;
    // Draw mode 0x0008 is colour mode 1, the lookup-table sprite: the
    // command must be that sprite at the capture's source with the image's
    // size.
    ZorvaVdp1Command parsed;
    // The command fields are read only after the parse returned 0, so the order of these
    // conditions matters.
    r.command_draws_image =
        zorva_v1_vdp1_texture_command_parse(command, (size_t)command_length, &parsed) == 0 &&
        parsed.sprite_command && parsed.colour_mode == 1 &&
        parsed.source_address == c.source_address && parsed.width == image->width &&
        parsed.height == image->height;
    r.address_in_window = c.draw_address >= c.window_start && c.draw_address < c.window_end;
    r.all_matched = r.address_below_window_end && r.item_ibs_matches && r.identity_matches &&
                    r.pixels_match && r.lookup_matches && r.colours_match && r.command_matches &&
                    r.command_draws_image && r.address_in_window;
    r.all_matched_again = r.all_matched;
    *receipt = r;
    return 0;
}
