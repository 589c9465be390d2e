/*
 * Recognises an FM Towns dungeon by a few header bytes and an exact file size, then fills a
 * receipt with its MD5, size and map count. The language is settled by digest alone, so a file can
 * pass the header test and still be of unknown kind.
 */
#include "shared/formats/tk1_fmtowns_dungeon.h"

#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "deps/deps_md5.h"

namespace {

constexpr size_t kEnglishSize = 33423;
constexpr size_t kJapaneseSize = 33931;

bool fmtowns_dungeon_header_ok(const uint8_t *bytes, size_t size) {
    if (!bytes || size < 64) return false;
    if ((bytes[0] | (bytes[1] << 8)) != 99 || bytes[4] != 14) return false;
    return size == kEnglishSize || size == kJapaneseSize;
}

}  // namespace

int tk1_v1_fmtowns_dungeon_probe(const uint8_t *bytes, size_t size) {
    return fmtowns_dungeon_header_ok(bytes, size) ? 1 : 0;
}

int tk1_v1_fmtowns_dungeon_receipt(const uint8_t *bytes, size_t size,
                                   Tk1FmtownsDungeonReceipt *receipt) {
    if (!receipt) return -1;
    std::memset(receipt, 0, sizeof *receipt);
    if (!fmtowns_dungeon_header_ok(bytes, size)) return -1;
    if (!deps_md5_buffer(bytes, size, receipt->md5)) {
        // The digest call may have written part of the receipt, so it is cleared again and valid
        // stays 0.
        std::memset(receipt, 0, sizeof *receipt);
        return -1;
    }
    char hex[33];
    deps_md5_hex(receipt->md5, hex);
    receipt->valid = 1;
    receipt->file_size = (uint32_t)size;
    receipt->map_count = bytes[4];
    // The two files' digests come from the catalogue in force, so a test
    // catalogue's synthetic dungeons are told apart as the originals are.
    if (M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_FMTOWNS_EN_DUNGEON, 1, hex) == 1) {
        receipt->kind = TK1_FMTOWNS_DUNGEON_ENGLISH;
    } else if (M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_FMTOWNS_JA_DUNGEON, 1, hex) == 1) {
        receipt->kind = TK1_FMTOWNS_DUNGEON_JAPANESE;
    } else {
        // An unmatched digest is no failure: the call still returns 0 with valid set, so callers
        // must look at kind.
        receipt->kind = TK1_FMTOWNS_DUNGEON_UNKNOWN;
    }
    return 0;
}
