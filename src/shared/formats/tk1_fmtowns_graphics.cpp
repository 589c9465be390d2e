/*
 * Accepts an FM Towns graphics file when its size is in range and the legacy graphics probe
 * agrees, then hashes it and names its language from two fixed MD5 digests. The probe runs first,
 * so only plausible files are hashed.
 */
#include "shared/formats/tk1_fmtowns_graphics.h"

#include <cstring>

#include "deps/deps_md5.h"
#include "shared/formats/tk1_legacy_graphics.h"

namespace {

// The catalogue's digests of the FM Towns English and Japanese graphics files.
const uint8_t k_english_md5[16] = {0xc1, 0x0c, 0x51, 0x2f, 0x63, 0x46, 0x1e, 0xbe,
                                   0x79, 0xb5, 0xac, 0x36, 0x51, 0x15, 0xb6, 0x1b};
const uint8_t k_japanese_md5[16] = {0xed, 0xf4, 0x7d, 0x7d, 0xa5, 0xde, 0x81, 0x84,
                                    0x60, 0x4d, 0x6d, 0x80, 0x47, 0x7e, 0xf0, 0x1f};

}  // namespace

int tk1_v1_fmtowns_graphics_probe(const uint8_t *bytes, size_t size) {
    if (!bytes || size < TK1_FMTOWNS_GRAPHICS_MIN_SIZE || size > TK1_FMTOWNS_GRAPHICS_MAX_SIZE) return 0;
    return tk1_v1_legacy_graphics_probe(bytes, size, 0);
}

int tk1_v1_fmtowns_graphics_receipt(const uint8_t *bytes, size_t size, Tk1FmtownsGraphicsReceipt *receipt) {
    if (!receipt) return -1;
    std::memset(receipt, 0, sizeof *receipt);
    if (!tk1_v1_fmtowns_graphics_probe(bytes, size) || !deps_md5_buffer(bytes, size, receipt->md5)) {
        // Wipes whatever the digest call may have left, so a failed receipt is all zero.
        std::memset(receipt, 0, sizeof *receipt);
        return -1;
    }
    receipt->valid = 1;
    receipt->item_count = TK1_LEGACY_GRAPHICS_ITEMS;
    receipt->file_size = size;
    // With neither digest matched, language keeps the zero from the memset and the call still
    // succeeds.
    if (std::memcmp(receipt->md5, k_english_md5, 16) == 0) {
        receipt->language = TK1_FMTOWNS_GRAPHICS_ENGLISH;
    } else if (std::memcmp(receipt->md5, k_japanese_md5, 16) == 0) {
        receipt->language = TK1_FMTOWNS_GRAPHICS_JAPANESE;
    }
    return 0;
}
