/*
 * Reads Amiga graphics files and expands their pictures to one byte per pixel. The older file form
 * has two tables of item sizes and is accepted when the stored sizes fill the file exactly; its
 * items are plain or LZW-packed. A second form, told by its size and first two bytes, is accepted
 * only if its digest is the catalogue's. The picture expander works on a single item by itself and
 * runs its commands until every pixel is covered.
 */
#include "shared/formats/tk1_amiga_graphics.h"

#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "deps/deps_md5.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_legacy_graphics.h"
#include "shared/formats/tk1_legacy_picture.h"
#include "shared/formats/tk1_v1_gfx.h"

// One row per title A Amiga graphics file of the catalogue; its digest is
// the catalogue's, so that a file made for a test can stand in for one.
const Tk1AmigaKnownGraphics tk1_amiga_known[6] = {
    {1, 1},  // Amiga 2.0 English
    {2, 1},  // Amiga 2.0 French
    {3, 1},  // Amiga 2.0/2.2 German
    {1, 2},  // Amiga 2.1/2.2 English
    {4, 4},  // Amiga 3.6 Multilanguage
    {1, 5},  // Amiga demo English
};

namespace {

// Index of the 3.6 row in `tk1_amiga_known`; it has to follow that row if the table is reordered.
enum : uint32_t { kAmiga36Row = 4 };

// State of one picture while it is drawn. `at` is the next input byte and `g` the next pixel; `g`
// never passes `total`. Rows have no padding, so the pixel above is at `g - width`.
struct AmigaPicture {
    const uint8_t *bytes;
    size_t length;
    size_t at;
    uint8_t *out;
    uint32_t width;
    uint32_t total;
    uint32_t g;

    bool byte(uint32_t *value) {
        if (at >= length) return false;
        *value = bytes[at++];
        return true;
    }
    bool word(uint32_t *value) {
        if (length - at < 2 || at > length) return false;
        *value = gk_be16(bytes + at);
        at += 2;
        return true;
    }
    bool fill(uint32_t r, uint8_t colour) {
        // Comparing with the room left, instead of adding to `g`, cannot overflow.
        if (r > total - g) return false;
        std::memset(out + g, colour, r);
        g += r;
        return true;
    }
    // Skipped pixels keep the zero that the output was cleared to.
    bool skip(uint32_t r) {
        if (r > total - g) return false;
        g += r;
        return true;
    }
    bool literal(uint32_t r, uint8_t colour) {
        if (r > total - g) return false;
        // An odd count leads with the command's colour, so that the rest comes in pairs: five
        // pixels are that colour and two bytes.
        if (r & 1) {
            out[g++] = colour;
            --r;
        }
        if (r / 2 > length - at) return false;
        for (uint32_t i = 0; i < r / 2; ++i) {
            uint8_t b = bytes[at++];
            out[g++] = b >> 4;
            out[g++] = b & 0x0F;
        }
        return true;
    }
    // r pixels from the row above (running forward), then one of colour.
    bool copy_then(uint32_t r, uint8_t colour) {
        // The first row has nothing above it. The second test uses >= because r + 1 pixels are
        // written.
        if (g < width || r >= total - g) return false;
        for (uint32_t i = 0; i < r; ++i, ++g) out[g] = out[g - width];
        out[g++] = colour;
        return true;
    }

    // A first byte below 0x80 is a whole command: 0x25 fills three pixels with colour 5. Otherwise
    // the high four bits pick the operation, and 0xC to 0xF take a two-byte count where 0x8 to 0xB
    // take one byte; the skips have their own count rule.
    bool command() {
        uint32_t h = 0, n = 0;
        if (!byte(&h)) return false;
        uint8_t colour = (uint8_t)(h & 0x0F);
        if (h < 0x80) return fill((h >> 4) + 1, colour);
        switch (h >> 4) {
        case 0x8: return byte(&n) && fill(n + 1, colour);
        case 0xC: return word(&n) && fill(n + 1, colour);
        case 0x9: return byte(&n) && literal(n + 1, colour);
        case 0xD: return word(&n) && literal(n + 1, colour);
        case 0xB: return byte(&n) && copy_then(n + 1, colour);
        case 0xF: return word(&n) && copy_then(n + 1, colour);
        default: {  // 0xA and 0xE: skip
            // 0xA3 gives m = 3 and skips 4 pixels, and 0xEC gives 28 and skips 29. The last three
            // values read a count instead: 0xED covers 1 to 256 pixels, 0xEE 257 to 512, and 0xEF
            // up to 65,536.
            uint32_t m = (h & 0x0F) + ((h & 0x40) ? 16 : 0);
            if (m <= 28) return skip(m + 1);
            if (m == 29) return byte(&n) && skip(n + 1);
            if (m == 30) return byte(&n) && skip(n + 257);
            return word(&n) && skip(n + 1);
        }
        }
    }
};

// Item offset and the two table entries of an older file that passed the
// probe.
void locate_old(const uint8_t *bytes, uint32_t item, uint64_t *offset, uint16_t *stored, uint16_t *expanded) {
    uint64_t at = TK1_LEGACY_GRAPHICS_HEADER_SIZE;
    // Nothing is tested here: the probe has already shown that all the stored sizes together fit
    // the file.
    for (uint32_t i = 0; i < item; ++i) at += gk_be16(bytes + 2 + 2 * i);
    *offset = at;
    *stored = gk_be16(bytes + 2 + 2 * item);
    *expanded = gk_be16(bytes + 2 + 2 * TK1_LEGACY_GRAPHICS_ITEMS + 2 * item);
}

}  // namespace

int corvex_amiga_graphic_expand(const uint8_t *bytes, size_t length, uint8_t *out, size_t capacity,
                                uint16_t *out_width, uint16_t *out_height) {
    if (out_width) *out_width = 0;
    if (out_height) *out_height = 0;
    if (!bytes || !out) return 0;
    // Leading pairs of FF 81 are passed over before the width and height are read.
    size_t at = 0;
    while (length - at >= 2 && bytes[at] == 0xFF && bytes[at + 1] == 0x81) at += 2;
    if (length - at < 4) return 0;
    uint16_t width = gk_be16(bytes + at);
    uint16_t height = gk_be16(bytes + at + 2);
    at += 4;
    if (width == 0 || height == 0) return 0;
    uint64_t total = (uint64_t)width * height;
    if (total > capacity) return 0;
    // The original drew into rows padded to 16 pixels and refused what would
    // not fit its scratch picture; the same pictures are refused here.
    if ((uint64_t)((width + 15u) & ~15u) * height > TK1_AMIGA_PICTURE_MAX_SCRATCH) return 0;
    // Skip commands write nothing and rely on this clearing.
    std::memset(out, 0, (size_t)total);
    AmigaPicture p{bytes, length, at, out, width, (uint32_t)total, 0};
    // Every command that succeeds covers at least one pixel, so the loop ends. Input left after
    // the last pixel is ignored, and on failure `out` stays partly drawn.
    while (p.g < p.total) {
        if (!p.command()) return 0;
    }
    if (out_width) *out_width = width;
    if (out_height) *out_height = height;
    return 1;
}

int tk1_v1_amiga36_graphic_expand(const uint8_t *bytes, size_t length, uint8_t *out, size_t capacity,
                                  uint16_t *out_width, uint16_t *out_height) {
    return corvex_amiga_graphic_expand(bytes, length, out, capacity, out_width, out_height);
}

int tk1_v1_amiga_graphics_probe(const uint8_t *bytes, size_t size) {
    if (!bytes || size < 6 || size > TK1_AMIGA_OLD_GRAPHICS_MAX_SIZE || size < TK1_LEGACY_GRAPHICS_HEADER_SIZE) return 0;
    if (gk_be16(bytes) != TK1_LEGACY_GRAPHICS_ITEMS) return 0;
    uint64_t total = 0;
    uint64_t room = size - TK1_LEGACY_GRAPHICS_HEADER_SIZE;
    for (int i = 0; i < TK1_LEGACY_GRAPHICS_ITEMS; ++i) {
        total += gk_be16(bytes + 2 + 2 * i);
        // Stops at the first item that no longer fits; at the end the sum must equal the room
        // exactly, so trailing bytes are refused too.
        if (total > room) return 0;
    }
    return total != 0 && total == room ? 1 : 0;
}

// Returns 0 or -1. An older file with an unlisted digest still gets a receipt, with variant and
// edition 0, but the 3.6 form has no table test to vouch for it and needs its own digest to match.
int tk1_v1_amiga_graphics_receipt(const uint8_t *bytes, size_t size, Tk1AmigaGraphicsReceipt *receipt) {
    if (!receipt) return -1;
    std::memset(receipt, 0, sizeof *receipt);
    if (!bytes) return -1;
    bool form36 = size == TK1_AMIGA36_GRAPHICS_SIZE && bytes[0] == 0x80 && bytes[1] == 0x01;
    if (!form36 && !tk1_v1_amiga_graphics_probe(bytes, size)) return -1;
    receipt->valid = 1;
    receipt->item_count = gk_be16(bytes);
    receipt->file_size = size;
    if (!deps_md5_buffer(bytes, size, receipt->md5)) {
        std::memset(receipt, 0, sizeof *receipt);
        return -1;
    }
    char hex[33];
    deps_md5_hex(receipt->md5, hex);
    int row = -1;
    for (int i = 0; i < 6; ++i) {
        const char *known = M12_Catalogue_GameViewDigest(M12_GVD_TK1_AMIGA + i);
        // A row without a digest in the catalogue matches nothing.
        if (known && known[0] && std::strcmp(known, hex) == 0) row = i;
    }
    if (row >= 0) {
        receipt->variant = tk1_amiga_known[row].variant;
        receipt->edition = tk1_amiga_known[row].edition;
    }
    if (form36) {
        if (row != (int)kAmiga36Row) {
            std::memset(receipt, 0, sizeof *receipt);
            return -1;
        }
        // The first word of this form is the marker 0x8001, not a count, so the value read above
        // is replaced.
        receipt->item_count = TK1_LEGACY_GRAPHICS_ITEMS;
    }
    return 0;
}

int tk1_v1_amiga_graphics_decode(const uint8_t *bytes, size_t size, uint32_t item, uint8_t *out, size_t capacity,
                                 uint16_t *out_width, uint16_t *out_height) {
    if (out_width) *out_width = 0;
    if (out_height) *out_height = 0;
    if (!out || item >= (uint32_t)TK1_LEGACY_GRAPHICS_ITEMS || !tk1_v1_amiga_graphics_probe(bytes, size)) return 0;
    uint64_t offset = 0;
    uint16_t stored = 0, expanded = 0;
    locate_old(bytes, item, &offset, &stored, &expanded);
    // The expanded block must at least have room for four bytes.
    if (offset + stored > size || expanded < 4) return 0;
    uint8_t *block = (uint8_t *)std::malloc(expanded);
    if (!block) return 0;
    bool ok = true;
    // Equal sizes mean that the item is stored plain.
    if (stored == expanded) {
        std::memcpy(block, bytes + offset, stored);
    } else {
        Tk1V1LzwState *state = (Tk1V1LzwState *)std::calloc(1, sizeof(Tk1V1LzwState));
        // A result shorter or longer than the table's size counts as failure, so `block` is only
        // read when completely filled.
        ok = state && stored > 0 &&
             TK1_V1_GFX_LzwDecompressPc34Compat(state, bytes + offset, stored, block, expanded) == (long)expanded;
        std::free(state);
    }
    ok = ok && tk1_v1_legacy_graphics_decode_item(block, expanded, 1, out, capacity, out_width, out_height);
    std::free(block);
    return ok ? 1 : 0;
}
