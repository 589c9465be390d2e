// Title E's BPK archives: the summary, the mode histogram taken from the
// surface header's last byte, the trailer entry's prefix, and archives whose
// header or entries are damaged, which are refused whole.
#include "shared/media/containers/zorva_bpk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/zorva_bpk_builder.h"

namespace {

// Checks the parse of BPK archives from a three-entry fixture and from damaged copies of it. The
// good archive is read through the summary, the mode counts, an entry's prefix and the entry
// itself, which must agree on its layout. The damaged ones each break one rule of the header, the
// offset table or the trailer, and must be refused with the summary left empty.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

TEST(ZorvaBpk, SummaryModesAndTrailerPrefixOfAThreeEntryArchive) {
    const std::string a = gktest::menu_bpk_fixture();
    ZorvaBpkInfo info;
    ASSERT_EQ(zorva_v1_bpk_archive_parse(bytes(a), a.size(), &info), 0);
    EXPECT_EQ(info.total_size, a.size());
    EXPECT_EQ(info.entry_count, 3u);
    EXPECT_EQ(info.compressed_entries, 1u);
    EXPECT_EQ(info.stored_entries, 2u);
    // The 24-byte header and three offsets of 4 bytes come first: 24 + 12 = 36.
    EXPECT_EQ(info.first_entry_offset, 36u);

    ZorvaBpkModeDistribution modes;
    ASSERT_EQ(zorva_v1_bpk_archive_mode_distribution(bytes(a), a.size(), &modes), 0);
    EXPECT_EQ(modes.entries_counted, 3u);
    EXPECT_EQ(modes.mode_counts[6], 2u);
    EXPECT_EQ(modes.mode_counts[10], 1u);  // not the first entry, whose height is 10
    EXPECT_EQ(modes.has_trailer, 1u);
    EXPECT_EQ(modes.last_trailer_index, 2u);

    ZorvaBpkEntryPrefix prefix;
    ASSERT_EQ(zorva_v1_bpk_archive_get_entry_prefix(bytes(a), a.size(), 2, &prefix), 0);
    EXPECT_EQ(prefix.complete, 1u);
    EXPECT_EQ(prefix.mode, 10);
    EXPECT_EQ(prefix.bytes[0], 0x12);
    // Valid indexes are 0 to 2, so the entry count itself is already refused.
    EXPECT_EQ(zorva_v1_bpk_archive_get_entry_prefix(bytes(a), a.size(), 3, &prefix), -1);

    ZorvaBpkEntry entry;
    ASSERT_EQ(zorva_v1_bpk_archive_get_entry(bytes(a), a.size(), 1, &entry), 0);
    EXPECT_EQ(entry.compressed, 1u);
    // A compressed entry's data starts 24 bytes in, past the 20-byte surface header and the four
    // letters PRS3.
    EXPECT_EQ(entry.data_start, entry.offset + 24);
}

TEST(ZorvaBpk, ThePaletteTrailerEndsTheLastEntry) {
    const std::string a = gktest::bpk_archive({gktest::bpk_entry(0, 0, 2, 2, 6, "abcd")}, true);
    ZorvaBpkEntry entry;
    ASSERT_EQ(zorva_v1_bpk_archive_get_entry(bytes(a), a.size(), 0, &entry), 0);
    // Without the trailer rule the last entry would run to the end of the file and count the
    // palette as pixels. Its data is the 4 bytes after the 20-byte surface header.
    EXPECT_EQ(entry.end, a.size() - 524);
    EXPECT_EQ(entry.data_size, 4u);
}

std::string with_be32(std::string s, size_t at, uint32_t v) {
    gktest::put_be32(s, at, v);
    return s;
}

TEST(ZorvaBpk, DamagedArchivesAreRefusedWhole) {
    const std::string good = gktest::menu_bpk_fixture();
    // The second magic starts at byte 12, so this changes its second letter.
    std::string bad_magic = good;
    bad_magic[13] = 'X';
    // The table has room for all 4097 offsets, so its length is not what gets the archive refused.
    std::string many(24 + 4 * 4097, '\0');
    many.replace(0, 4, "BPPK");
    many.replace(12, 4, "BMPD");
    gktest::put_be32(many, 4, (uint32_t)many.size());
    gktest::put_be32(many, 20, 4097);
    // An entry that starts inside the palette trailer.
    std::string in_trailer = gktest::bpk_archive({gktest::bpk_entry(0, 0, 2, 2, 6, "abcd")}, true);
    gktest::put_be32(in_trailer, 24, (uint32_t)(in_trailer.size() - 100));
    struct Case {
        const char *what;
        std::string archive;
    };
    // The fixture's offsets lie at bytes 24, 28 and 32. Setting the second to 30 puts it before
    // the first entry at 36, and a count of 40 would need a table of 160 bytes.
    const Case cases[] = {
        {"second magic", bad_magic},
        {"total size one byte off", with_be32(good, 4, (uint32_t)good.size() + 1)},
        {"no entries", with_be32(good, 20, 0)},
        {"more entries than the table holds", with_be32(good, 20, 40)},
        {"4097 entries", many},
        {"offsets going back", with_be32(good, 28, 30)},
        {"offset beyond the file", with_be32(good, 32, 0xfffffff0u)},
        {"last entry inside the trailer", in_trailer},
        {"too short for a header", good.substr(0, 23)},
    };
    for (const Case &c : cases) {
        ZorvaBpkInfo info;
        ZorvaBpkModeDistribution modes;
        EXPECT_EQ(zorva_v1_bpk_archive_parse(bytes(c.archive), c.archive.size(), &info), -1) << c.what;
        EXPECT_EQ(zorva_v1_bpk_archive_mode_distribution(bytes(c.archive), c.archive.size(), &modes), -1) << c.what;
        // The summary is not initialised here, so the failing parse has to clear it.
        EXPECT_EQ(info.entry_count, 0u) << c.what;
    }
    // Every cut of a good archive is refused (its total size no longer
    // matches) without reading past the cut.
    for (size_t n = 0; n < good.size(); ++n) {
        // The copy has exactly n bytes, so a read past the cut leaves the buffer, where a memory
        // checker can notice it.
        const std::vector<uint8_t> cut(good.begin(), good.begin() + (long)n);
        ZorvaBpkInfo info;
        EXPECT_EQ(zorva_v1_bpk_archive_parse(cut.data(), cut.size(), &info), -1) << n;
    }
}

}  // namespace
