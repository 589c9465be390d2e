/*
 * Checks a file's name, size and 32-byte digest against a fixed table of DOS files. The rows hold
 * names and sizes, while the one known digest comes as hex text from the asset catalogue and is
 * decoded again for each comparison.
 */
#include "shared/formats/tk1_dos_pc34_files.h"

#include <cstring>

#include "shared/media/asset_catalogue_m12.h"

namespace {

const Tk1DosPc34FileFp k_files[TK1_DOS_PC34_FILE_COUNT] = {
    {"TK.EXE", 11471},
    {"STATS.EXE", 7585},
    {"INSTALL.EXE", 8724},
    {"ANIM", 5856},
    {"EGA", 4938},
    {"END", 364196},
    {"FIRES", 94779},
    {"IBMIO", 8151},
    {"SELECTOR", 15474},
    {"SWOOSH", 7570},
    {"TANDY", 4566},
    {"TITLE", 12002},
    {"VGA", 4503},
    {"DATA/GRAPHICS.DAT", 363417},
    {"DATA/DUNGEON.DAT", 33357},
    {"DATA/SONG.DAT", 162482},
};

// Lowercase digits only: 'A' to 'F' give -1, which makes the whole digest fail to parse.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

const Tk1DosPc34FileFp *tk1_v1_dos_pc34_files(uint32_t *count) {
    if (count) *count = TK1_DOS_PC34_FILE_COUNT;
    return k_files;
}

const Tk1DosPc34FileFp *tk1_v1_dos_pc34_file_fp_lookup_pc34(const char *name) {
    if (!name) return nullptr;
    for (const Tk1DosPc34FileFp &row : k_files) {
        if (std::strcmp(row.name, name) == 0) return &row;
    }
    return nullptr;
}

// The row is compared by address, so it must be the pointer the lookup returned; a copy with equal
// fields gets 0.
int tk1_v1_dos_pc34_file_fp_digest_pc34(const Tk1DosPc34FileFp *row, uint8_t out[32]) {
    if (!out) return 0;
    std::memset(out, 0, 32);
    // "TITLE" is the only file checked against the table.
    if (row != tk1_v1_dos_pc34_file_fp_lookup_pc34("TITLE")) return 0;
    const char *hex = M12_Catalogue_Digests()->tk1_pc34_title_sha256;
    if (std::strlen(hex) != 64) return 0;
    for (int i = 0; i < 32; ++i) {
        int hi = hex_value(hex[2 * i]), lo = hex_value(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            // Bytes already decoded are wiped, so a failure leaves zeros in out and not half a
            // digest.
            std::memset(out, 0, 32);
            return 0;
        }
        out[i] = (uint8_t)(hi << 4 | lo);
    }
    return 1;
}

int tk1_v1_dos_pc34_file_fp_matches_pc34(const char *name, uint64_t size, const uint8_t *digest) {
    const Tk1DosPc34FileFp *row = tk1_v1_dos_pc34_file_fp_lookup_pc34(name);
    if (!row || !digest || row->size != size) return 0;
    uint8_t known[32];
    return tk1_v1_dos_pc34_file_fp_digest_pc34(row, known) && std::memcmp(known, digest, 32) == 0;
}
