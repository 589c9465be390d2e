/*
 * Checks a table of 16 known files whose rows are found by exact name, and the match test built on
 * it, which wants name, size and SHA-256 digest to agree. The first test installs no catalogue of
 * its own; the second does, to show that the digest compared is the catalogue's current one.
 */
#include "shared/formats/tk1_dos_pc34_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/catalogue_digests.h"

namespace {

// adc7f1916eeef343849f23c047977d307495b29793b796a54aa427ba71dd3745
const uint8_t k_title_sha256[32] = {0xad, 0xc7, 0xf1, 0x91, 0x6e, 0xee, 0xf3, 0x43, 0x84, 0x9f, 0x23,
                                    0xc0, 0x47, 0x97, 0x7d, 0x30, 0x74, 0x95, 0xb2, 0x97, 0x93, 0xb7,
                                    0x96, 0xa5, 0x4a, 0xa4, 0x27, 0xba, 0x71, 0xdd, 0x37, 0x45};

TEST(DosPc34Files, TheTableAndItsOneDigest) {
    uint32_t count = 0;
    const Tk1DosPc34FileFp *rows = tk1_v1_dos_pc34_files(&count);
    ASSERT_EQ(count, 16u);
    EXPECT_STREQ(rows[0].name, "TK.EXE");
    EXPECT_STREQ(rows[15].name, "DATA/SONG.DAT");

    const Tk1DosPc34FileFp *title = tk1_v1_dos_pc34_file_fp_lookup_pc34("TITLE");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->size, 12002u);
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_lookup_pc34("title"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_lookup_pc34("GRAPHICS.DAT"), nullptr) << "the row is DATA/GRAPHICS.DAT";
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_lookup_pc34(nullptr), nullptr);

    // Only this call matches. The later TITLE calls each change one input: a size one byte less, a
    // lower-case name, a digest one bit off.
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_matches_pc34("TITLE", 12002, k_title_sha256), 1);
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_matches_pc34("TITLE", 12001, k_title_sha256), 0);
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_matches_pc34("title", 12002, k_title_sha256), 0);
    uint8_t other[32];
    std::memcpy(other, k_title_sha256, 32);
    // Flips the lowest bit of the last byte, 0x45 to 0x44, so a compare that stops before byte 31
    // is caught.
    other[31] ^= 1;
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_matches_pc34("TITLE", 12002, other), 0);

    // The rows whose digest is not known never match, not even all zeros.
    const uint8_t zeros[32] = {0};
    const Tk1DosPc34FileFp *swoosh = tk1_v1_dos_pc34_file_fp_lookup_pc34("SWOOSH");
    ASSERT_NE(swoosh, nullptr);
    uint8_t digest[32];
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_digest_pc34(swoosh, digest), 0);
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_matches_pc34("SWOOSH", 7570, zeros), 0);
}

TEST(DosPc34Files, TheDigestComesFromTheCatalogue) {
    gktest::ScopedCatalogueDigests cat;
    cat.digests.tk1_pc34_title_sha256 = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    ASSERT_TRUE(cat.install());
    uint8_t mine[32];
    // Builds the same bytes as the hex text above: i = 1 gives 0x11, i = 15 gives 0xFF, and i = 16
    // starts again at 0x00.
    for (int i = 0; i < 32; ++i) mine[i] = (uint8_t)((i % 16) * 0x11);
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_matches_pc34("TITLE", 12002, mine), 1);
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_matches_pc34("TITLE", 12002, k_title_sha256), 0);

    // No second install() follows, so the catalogue already installed must see this change.
    cat.digests.tk1_pc34_title_sha256 = "";
    EXPECT_EQ(tk1_v1_dos_pc34_file_fp_matches_pc34("TITLE", 12002, mine), 0) << "an unknown digest matches nothing";
}

}  // namespace
