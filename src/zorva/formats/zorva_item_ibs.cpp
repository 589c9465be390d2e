// ITEM.IBS's verified parse: the fixed sections are at fixed offsets of a
// file of fixed size, and every image offset is checked before its bytes
// are copied.
#include "zorva_item_ibs.h"

#include <cstring>

#include "gk_bytes.h"

namespace {

constexpr uint32_t k_records = 0x0800, k_palettes = 0x3000, k_graphic_refs = 0x3100,
                   k_graphics = 0x3300, k_images = 0xA800, k_image_block = 57344;

int parse(const uint8_t *b, ZorvaItemBank *bank) {
    for (uint32_t i = 0; i < ZORVA_ITEM_COUNT; ++i) {
        const uint8_t *r = b + k_records + 40 * i;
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
        if (bank->graphic_ref[i] > 255 && bank->graphic_ref[i] != 0xFFFF) return -1;
    }
    for (uint32_t c = 0; c < 128; ++c) bank->palettes[c] = gk_be16(b + k_palettes + 2 * c);
    for (uint32_t g = 0; g < ZORVA_ITEM_GRAPHIC_REFS; ++g) {
        const uint8_t palette = b[k_graphic_refs + 2 * g], number = b[k_graphic_refs + 2 * g + 1];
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
    uint16_t slots[64][16];
    bool loaded[64] = {};
    uint32_t at = 0, terminator = 0;
    for (;;) {
        if (at + 20 > k_image_block) return -1;
        const uint8_t *e = block + at;
        const uint16_t id = gk_be16(e);
        const uint32_t data = gk_be32(e + 12);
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
        if (!im.width || !im.height || im.draw_mode != 0x0008 || im.lookup_slot > 63) return -1;
        const uint32_t table = gk_be32(e + 16);
        if (table == 0) {
            if (!loaded[im.lookup_slot]) return -1;
        } else {
            if (table > 57312) return -1;
            for (int c = 0; c < 16; ++c) slots[im.lookup_slot][c] = gk_be16(block + table + 2 * c);
            loaded[im.lookup_slot] = true;
        }
        std::memcpy(im.lookup, slots[im.lookup_slot], sizeof im.lookup);
        im.lookup_bound = 1;
        at += 20;
    }
    for (uint32_t i = 0; i < bank->image_count; ++i) {
        ZorvaItemImage &im = bank->images[i];
        uint32_t next = terminator;
        for (uint32_t j = 0; j < bank->image_count; ++j) {
            const uint32_t o = bank->images[j].data_offset;
            if (o > im.data_offset && o < next) next = o;
        }
        if (next <= im.data_offset) return -1;
        im.data_span = next - im.data_offset;
        const uint32_t n = (uint32_t)im.width * im.height;
        if (n < 1 || n > 4096) return -1;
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
