// Track 02 sectors, the bank signal, the user-data windows and the
// descriptor tables, over the synthetic disc's images and small fixtures
// named by a scoped catalogue.
#include "veskar/formats/veskar_v1_track02.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The variant numbers used below are looked up through the installed catalogue: 1 and 2 are the
// Japanese and US raw images, 3 the raw CloneCD image, 4 and 5 the Japanese and US ISO streams,
// and 6 the Japanese End file.
class VeskarTrack02 : public ::testing::Test {
protected:
    void SetUp() override { install(""); }
    // The synthetic catalogue, with extra rows naming fixtures.
    void install(const std::string &extra) {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + extra, &error)) << error;
    }
    static std::string md5(int variant) { return veskar_v1_track02_md5_for_variant(variant); }
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

TEST_F(VeskarTrack02, RawOffsetsSizesAndRangeCopies) {
    const vk::Disc &d = vk::disc();
    const std::string us = md5(2);
    const uint64_t n = d.us_bin.size();
    // A raw sector is 2,352 bytes: 16 of sync and header, 2,048 of user data, 288 of trailer.
    // Offset 15 is the last header byte and 2,064 the first trailer byte, so both give 0. In the
    // second sector 2352 + 2063 maps to 2048 + 2047 = 4095. Offset n is past the end and gives -1.
    const struct {
        uint64_t raw;
        int result;
        uint64_t user;
    } offsets[] = {{15, 0, 0}, {16, 1, 0}, {2063, 1, 2047}, {2064, 0, 0}, {2352 + 2063, 1, 4095}, {n, -1, 0}};
    for (const auto &o : offsets) {
        // Starts at 99 so that the zeros expected from the refused offsets prove that the call
        // writes its output even when it fails.
        uint64_t user = 99;
        EXPECT_EQ(veskar_v1_track02_raw_offset_to_user_offset(o.raw, n, us.c_str(), &user), o.result) << o.raw;
        EXPECT_EQ(user, o.user) << o.raw;
    }
    uint64_t user = 0;
    // Variant 5 is an ISO stream with no raw sectors to convert, which gives -2. On the next line
    // the variant is right but n - 1 is not a whole number of sectors, which gives 0.
    EXPECT_EQ(veskar_v1_track02_raw_offset_to_user_offset(16, n, md5(5).c_str(), &user), -2);
    EXPECT_EQ(veskar_v1_track02_raw_offset_to_user_offset(16, n - 1, us.c_str(), &user), 0);

    uint64_t sectors = 0, user_bytes = 0;
    EXPECT_EQ(veskar_v1_track02_raw_user_data_size(n, us.c_str(), &sectors, &user_bytes), 1);
    // The raw US image carries 225 sectors ahead of the data that the ISO stream starts with, so
    // its user data is longer by 225 * 2048 = 460,800 bytes. The comparison of the copied bytes
    // below skips the same amount.
    EXPECT_EQ(user_bytes, d.us_stream.size() + 225 * 2048);
    // Sized before the next call, because that refused call sets user_bytes back to zero.
    std::vector<uint8_t> all(user_bytes);
    EXPECT_EQ(veskar_v1_track02_raw_user_data_size(n - 1, us.c_str(), &sectors, &user_bytes), 0);
    EXPECT_EQ(user_bytes, 0u);
    uint64_t copied = 0;
    EXPECT_EQ(veskar_v1_track02_copy_raw_user_data(bytes(d.us_bin), n, us.c_str(), all.data(), all.size(), &copied), 1);
    EXPECT_EQ(std::memcmp(all.data() + 225 * 2048, d.us_stream.data(), d.us_stream.size()), 0);
    EXPECT_EQ(veskar_v1_track02_copy_raw_user_data(bytes(d.us_bin), n, us.c_str(), all.data(), all.size() - 1, &copied),
              -1);

    // Sector offset 2,000 of sector 300 (user sector 75): 64 bytes from it,
    // 36 from the next.
    uint8_t out[100];
    // Sector offset 2,000 less the 16 header bytes is user byte 1,984, which leaves 2,048 - 1,984
    // = 64 bytes in this sector. The copy has to jump the trailer and the next header to fetch the
    // other 36. The reported user offset counts the leading sectors, so it starts from 300 * 2048,
    // while the ISO stream is read from sector 75.
    const uint64_t start = 300 * 2352 + 2000;
    EXPECT_EQ(veskar_v1_track02_copy_raw_user_data_range(bytes(d.us_bin), n, us.c_str(), start, 100, out, 100, &user), 1);
    EXPECT_EQ(user, 300 * 2048 + 1984u);
    EXPECT_EQ(std::memcmp(out, d.us_stream.data() + 75 * 2048 + 1984, 100), 0);
    // Sector offset 8 lies in the 16 bytes before the user data. A range has to start on a user
    // byte; the start is not moved forward to the next one.
    EXPECT_EQ(veskar_v1_track02_copy_raw_user_data_range(bytes(d.us_bin), n, us.c_str(), 300 * 2352 + 8, 10, out, 100,
                                                          &user),
              0);
    EXPECT_EQ(veskar_v1_track02_copy_raw_user_data_range(bytes(d.us_bin), n, us.c_str(), n - 100, 100, out, 100, &user),
              0) << "the last 100 bytes are the sector's trailer";
    EXPECT_EQ(veskar_v1_track02_copy_raw_user_data_range(bytes(d.us_bin), n, us.c_str(), start, 100, out, 99, &user), -1);
    // The ISO variants copy as they stand.
    EXPECT_EQ(track02_copy_startup_bitmap_bytes(bytes(d.us_stream), d.us_stream.size(), md5(5).c_str(), 5000, 100, out,
                                                100, &user),
              1);
    EXPECT_EQ(user, 5000u);
    EXPECT_EQ(track02_copy_startup_bitmap_bytes(bytes(d.jp_end), d.jp_end.size(), md5(6).c_str(), 0, 10, out, 100,
                                                &user),
              -2);
}

TEST_F(VeskarTrack02, TheBankSignalStandsOnEveryVariantsImage) {
    const vk::Disc &d = vk::disc();
    // The offsets differ by the leading sectors and the framing. The US ISO table at 5,972,998 is
    // byte 1,030 of sector 2,916; with 225 leading sectors that is raw sector 3,141, so 3141 *
    // 2352 + 16 + 1030 = 7,388,678. The Japanese raw image has one leading sector fewer, hence
    // 2,352 less, and the CloneCD image has none, hence 225 * 2352 = 529,200 less.
    const struct {
        const char *name;
        const std::string &image;
        int variant;
        uint64_t first_descriptor, first_span;
    } cases[] = {{"us bin", d.us_bin, 2, 7388678, 2970592},     {"jp bin", d.jp_bin, 1, 7386326, 2968240},
                 {"clonecd", d.clonecd, 3, 6859478, 2441392},   {"us iso", d.us_stream, 5, 5972998, 2125824},
                 {"jp iso", d.jp_stream, 4, 5972998, 2125824}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string m = c.variant == 4 ? md5(4) : md5(c.variant);
        VeskarV1Track02BankSignal s;
        ASSERT_EQ(veskar_v1_track02_find_bank_signal(bytes(c.image), c.image.size(), m.c_str(), &s), 1);
        EXPECT_EQ(s.variant, c.variant);
        EXPECT_EQ(s.anchor_count, 3u);
        EXPECT_EQ(s.first_descriptor_anchor, c.first_descriptor);
        EXPECT_EQ(s.first_span_anchor, c.first_span);
        EXPECT_EQ(s.descriptor_occurrences, 3u);
        EXPECT_EQ(s.span_occurrences, 3u);
        // Sector offsets have a meaning in the raw images, variants 1 to 3. They are counted from
        // the start of the user data: a span at raw sector offset 16 gives 0.
        if (c.variant <= 3) {
            EXPECT_EQ(s.span_sector_offsets[0], 0u);
            EXPECT_TRUE(s.descriptor_sector_offsets[0] == 1030 || s.descriptor_sector_offsets[0] == 1412);
            EXPECT_EQ(s.span_sync_found[2], 1);
        }
    }
    // A fourth span elsewhere: the record is filled, the signal refused.
    std::string four = d.us_bin;
    // The pattern is 44 bytes and replaces 44, so the image keeps its size and the real anchors
    // stay put. Byte 100 * 2352 + 16 is the start of the user data of sector 100, inside the 225
    // leading sectors and far from the three banks.
    four.replace(100 * 2352 + 16, 44, vk::span_pattern());
    install("edition veskar pce-en " + gktest::md5_of(four) + "\n");
    VeskarV1Track02BankSignal s;
    EXPECT_EQ(veskar_v1_track02_find_bank_signal(bytes(four), four.size(), md5(2).c_str(), &s), 0);
    EXPECT_EQ(s.span_occurrences, 4u);
    EXPECT_EQ(s.first_descriptor_anchor, 7388678u);

    // The zero End file, the short single-bank US image.
    install("");
    EXPECT_EQ(veskar_v1_track02_find_bank_signal(bytes(d.jp_end), d.jp_end.size(), md5(6).c_str(), &s), -3);
    // The image is just long enough: 12,288 + 44 = 12,332. The filler is not zero, so the zero run
    // is exactly what the fill below writes, from the end of the 18-byte table at 5,526 to the
    // span at 12,288, which is 6,762 bytes.
    std::string shorter(12332, '\x11');
    shorter.replace(5508, 18, vk::descriptor_pattern());
    std::fill(shorter.begin() + 5526, shorter.begin() + 12288, '\0');
    shorter.replace(12288, 44, vk::span_pattern());
    std::string damaged = shorter;
    // One byte inside the zero run. Both patterns stay whole, so the refusal comes from the run
    // being broken.
    damaged[12000] = 1;
    for (const auto &[image, result] : {std::pair<const std::string &, int>{shorter, 1}, {damaged, 0}}) {
        // Installed in each round because the two images have different digests, and the variant's
        // digest has to be that of the image under test.
        install("edition veskar pce-en-iso " + gktest::md5_of(image) + "\n");
        EXPECT_EQ(veskar_v1_track02_find_bank_signal(bytes(image), image.size(), md5(5).c_str(), &s), result);
        if (result == 1) {
            EXPECT_EQ(s.anchor_count, 1u);
            EXPECT_EQ(s.zero_fill_length, 6762u);
        }
    }
    EXPECT_EQ(veskar_v1_track02_find_bank_signal(bytes(shorter), shorter.size(), "0123", &s), -2);
    EXPECT_EQ(veskar_v1_track02_find_bank_signal(nullptr, 5, md5(5).c_str(), &s), -1);
    EXPECT_STREQ(veskar_v1_track02_signal_status_name(-3), "insufficient-zero-image");
    EXPECT_STREQ(veskar_v1_track02_variant_name(3), "us-clonecd-raw");
}

TEST_F(VeskarTrack02, WindowsAreCataloguedAndCopiedByRole) {
    const vk::Disc &d = vk::disc();
    VeskarV1Track02UserDataWindows w;
    ASSERT_EQ(veskar_v1_track02_catalog_user_data_windows(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), &w), 1);
    // Three banks give a descriptor window and a span window each, six in all, and the initial
    // level makes the seventh.
    EXPECT_EQ(w.count, 7u);
    EXPECT_EQ(w.windows[0].role, 1);
    EXPECT_EQ(w.windows[1].role, 2);
    EXPECT_EQ(w.windows[0].user_offset, 5972998u + 225 * 2048);
    // -1 marks a window that is no level candidate. The level window at the end has index 0
    // instead.
    EXPECT_EQ(w.windows[1].candidate_index, -1);
    // The initial level bound at the first table comes last.
    EXPECT_EQ(w.windows[6].role, 3);
    EXPECT_EQ(w.windows[6].image_offset, vk::kUsBinDescriptorAnchors[0] - 43090);
    EXPECT_EQ(w.windows[6].user_offset, vk::kEnvelopeHeader + 225 * 2048);
    EXPECT_EQ(w.windows[6].length, 876u);
    EXPECT_EQ(w.windows[6].candidate_index, 0);
    // The two ISO streams part ways here: the Japanese one is catalogued and its windows are
    // flagged as ISO, while the US one is refused with -2.
    ASSERT_EQ(veskar_v1_track02_catalog_user_data_windows(bytes(d.jp_stream), d.jp_stream.size(), md5(4).c_str(), &w), 1);
    EXPECT_EQ(w.windows[4].iso, 1);
    EXPECT_EQ(veskar_v1_track02_catalog_user_data_windows(bytes(d.us_stream), d.us_stream.size(), md5(5).c_str(), &w), -2);

    // Large enough for a 44-byte span and too small for the 876-byte level, so one buffer serves
    // both the successful and the refused copies.
    uint8_t out[64];
    uint64_t copied = 0;
    VeskarV1Track02UserDataWindow entry;
    EXPECT_EQ(veskar_v1_track02_copy_user_data_window_by_role(bytes(d.clonecd), d.clonecd.size(), md5(3).c_str(), 2, 2,
                                                              out, sizeof out, &copied, &entry),
              1);
    EXPECT_EQ(copied, 44u);
    EXPECT_EQ(std::string((const char *)out, 44), vk::span_pattern());
    EXPECT_EQ(entry.anchor_index, 2u);
    // The role-3 window is the initial level: too long for this buffer,
    // whole in a larger one.
    EXPECT_EQ(veskar_v1_track02_copy_user_data_window_by_role(bytes(d.clonecd), d.clonecd.size(), md5(3).c_str(), 3, 0,
                                                              out, sizeof out, &copied, &entry),
              -1);
    uint8_t level[876];
    EXPECT_EQ(veskar_v1_track02_copy_user_data_window_by_role(bytes(d.clonecd), d.clonecd.size(), md5(3).c_str(), 3, 0,
                                                              level, sizeof level, &copied, &entry),
              1);
    // The copy holds user data without sector framing, so it can be compared with the ISO stream
    // even though it was taken from a raw image.
    EXPECT_TRUE(std::string((const char *)level, copied) == d.us_stream.substr(vk::kEnvelopeHeader, 876));
    // The 64-byte buffer would be too small for this role as well, yet the result is -2 and not
    // -1: the unsupported variant decides.
    EXPECT_EQ(veskar_v1_track02_copy_user_data_window_by_role(bytes(d.us_stream), d.us_stream.size(), md5(5).c_str(), 3,
                                                              0, out, sizeof out, &copied, &entry),
              -2);
    EXPECT_EQ(veskar_v1_track02_copy_user_data_window_by_role(bytes(d.clonecd), d.clonecd.size(), md5(3).c_str(), 2, 0,
                                                              out, 43, &copied, &entry),
              -1);

    uint32_t value = 0;
    uint64_t at = 0, sync = 0;
    ASSERT_EQ(veskar_v1_track02_find_audio_bank_marker(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), 0, &value, &at,
                                                       &sync),
              1);
    EXPECT_EQ(sync, 2970592u - 16);
    // A raw sector header is minute, second, frame and mode. Read as a little-endian word, the
    // mode ends up in the top byte, hence the shift by 24. The sync starts 16 bytes ahead of the
    // user data where the span stands.
    EXPECT_EQ(value >> 24, 1u) << "mode 1";
    EXPECT_EQ(veskar_v1_track02_find_audio_bank_marker(bytes(d.clonecd), d.clonecd.size(), md5(3).c_str(), 0, &value,
                                                       &at, &sync),
              -2);
    // Banks are numbered 0 to 2, so 3 is out of range. That gives -1, while the CloneCD image
    // above is refused as a variant with -2.
    EXPECT_EQ(veskar_v1_track02_find_audio_bank_marker(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), 3, &value, &at,
                                                       &sync),
              -1);
}

TEST_F(VeskarTrack02, DescriptorTablesDecodeAndBindTheirBanks) {
    const std::string table = vk::descriptor_pattern();
    VeskarV1Track02DescriptorTable t;
    // The 18 bytes are nine 16-bit words that rise from 0x0020 in steps of 1,024. The last is 0x20
    // + 8 * 0x400 = 0x2020, and one more step gives the end, 0x2420.
    ASSERT_EQ(veskar_v1_track02_decode_descriptor_table(bytes(table), 18, 1024, &t), 1);
    EXPECT_EQ(t.in_bank, 1);
    EXPECT_EQ(t.end, 0x2420);
    EXPECT_EQ(veskar_v1_track02_decode_descriptor_table(bytes(table), 18, 1000, &t), -4);
    EXPECT_EQ(t.words[8], 0x2020) << "the words are kept";
    std::string repeated = table;
    // Copies word 0 over word 1. A word that does not rise gives -3, ahead of the -4 for a wrong
    // step.
    repeated[2] = repeated[0];
    repeated[3] = repeated[1];
    EXPECT_EQ(veskar_v1_track02_decode_descriptor_table(bytes(repeated), 18, 1024, &t), -3);
    EXPECT_EQ(veskar_v1_track02_decode_descriptor_table(bytes(table), 17, 1024, &t), -1);
    // Decoded again because the refused calls above wrote into the same record, and the binding
    // below needs it to describe the good table.
    ASSERT_EQ(veskar_v1_track02_decode_descriptor_table(bytes(table), 18, 1024, &t), 1);

    // A bank whose windows 0-3 are zero, 4 data, 5 the table after 0x60,
    // 6 zero, 7-8 data.
    std::string bank(0x2020 + 1024, '\0');
    for (int w : {4, 7, 8}) std::fill_n(bank.begin() + 0x20 + 1024 * w, 1024, '\x55');
    bank.replace(5508, 18, table);
    bank[5507] = 0x60;
    VeskarV1Track02DescriptorWindows windows;
    // The anchor must be the table's first byte. Here it points at the 0x60 in front of it, where
    // the bytes do not match the decoded words.
    EXPECT_EQ(veskar_v1_track02_bind_descriptor_windows(bytes(bank), bank.size(), 5507, &t, &windows), 0);
    ASSERT_EQ(veskar_v1_track02_bind_descriptor_windows(bytes(bank), bank.size(), 5508, &t, &windows), 1);
    EXPECT_EQ(windows.bank_start, 0u);
    EXPECT_EQ(windows.windows[5].kind, 3);
    EXPECT_EQ(windows.windows[0].kind, 1);
    EXPECT_EQ(windows.windows[4].kind, 2);
    // With one byte missing, window 8 no longer fits in the image, and the whole binding is
    // refused, though the table itself is still there.
    EXPECT_EQ(veskar_v1_track02_bind_descriptor_windows(bytes(bank), bank.size() - 1, 5508, &t, &windows), 0);
    VeskarV1Track02DescriptorRoles roles;
    ASSERT_EQ(veskar_v1_track02_bind_descriptor_entry_roles(bytes(bank), bank.size(), 5508, &t, &roles), 1);
    // The roles also depend on position. Windows 4 and 7 hold the same filler, but 4 lies before
    // the table and gets role 3, while 7 and 8 lie after it and get role 4. The table's own window
    // has role 2, and the zero windows have role 1 on either side.
    const int expected[9] = {1, 1, 1, 1, 3, 2, 1, 4, 4};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(roles.entries[i].role, expected[i]) << i;
    EXPECT_EQ(roles.entries[5].byte_before_is_0x60, 1);
    // After the table ends at 5,526 the rest of window 5, 650 bytes, is zero.
    EXPECT_EQ(roles.entries[5].no_data_after_table, 1);
    EXPECT_EQ(veskar_v1_track02_find_descriptor_window_entry_index(roles.entries, 9), 5);
    // The second argument limits the search. With 5, entries 0 to 4 are looked at and the table's
    // entry, number 5, is not reached.
    EXPECT_EQ(veskar_v1_track02_find_descriptor_window_entry_index(roles.entries, 5), -1);
    EXPECT_STREQ(veskar_v1_track02_descriptor_entry_role_name(4), "post-descriptor-data");
    EXPECT_STREQ(veskar_v1_track02_table_decode_status_name(-4), "wrong-stride");
}

TEST_F(VeskarTrack02, SectorReceiptsOfTheJapaneseAndUsImagesCompare) {
    const vk::Disc &d = vk::disc();
    VeskarV1Track02SectorReceipt us, jp;
    ASSERT_EQ(veskar_v1_track02_capture_nonstartup_sector_receipt(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(), &us), 1);
    ASSERT_EQ(veskar_v1_track02_capture_nonstartup_sector_receipt(bytes(d.jp_bin), d.jp_bin.size(), md5(1).c_str(), &jp), 1);
    EXPECT_EQ(us.valid, 1);
    EXPECT_EQ(us.window_counts[0], 3u) << "windows 6 to 8 follow the table";
    EXPECT_NE(us.hash, jp.hash);
    VeskarV1Track02SectorComparison c;
    ASSERT_EQ(veskar_v1_track02_compare_nonstartup_sector_layout_variants(&us, &jp, &c), 1);
    EXPECT_EQ(c.result, 1);
    // One bit for each of the three banks: 1 + 2 + 4 = 7.
    EXPECT_EQ(c.compared_mask, 7u);
    // The differing and the identical banks together have to account for the whole layout mask, so
    // no bank is left unclassified.
    EXPECT_EQ(c.differing_mask | c.identical_mask, c.layout_mask);
    EXPECT_EQ(veskar_v1_track02_compare_nonstartup_sector_layout_variants(&us, &us, &c), -3);
    // A changed copy, so that the good receipt stays as it is. A receipt that is not marked valid
    // gives -2, apart from the -3 of two valid receipts that are not a US and Japanese pair.
    VeskarV1Track02SectorReceipt unverified = us;
    unverified.valid = 0;
    EXPECT_EQ(veskar_v1_track02_compare_nonstartup_sector_layout_variants(&unverified, &jp, &c), -2);
    EXPECT_STREQ(veskar_v1_track02_nonstartup_sector_layout_comparison_status_name(-3), "unsupported-variant-pair");
    // Writes into the US receipt, so it has to come after the last comparison that reads it.
    EXPECT_EQ(veskar_v1_track02_capture_nonstartup_sector_receipt(bytes(d.us_stream), d.us_stream.size(),
                                                                  md5(5).c_str(), &us),
              -2);
    // FNV-1a over the eight little-endian bytes.
    EXPECT_EQ(plan_hash_size(2166136261u, 0), vk::fnv1a32(std::string(8, '\0')));
}

TEST_F(VeskarTrack02, MediaPathsResolveToTheDataTrackFile) {
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    char out[VESKAR_TRACK02_MEDIA_PATH];
    EXPECT_EQ(veskar_v1_track02_resolve_media_path((dir.file("us/") + vk::kUsCue).c_str(), out), 1);
    EXPECT_EQ(std::string(out), dir.file("us/") + vk::kUsTrack02);
    // A path that is not a cue sheet is handed back as it stands. This test creates no such file,
    // so the result does not depend on one being there.
    EXPECT_EQ(veskar_v1_track02_resolve_media_path("/x/y.iso", out), 1);
    EXPECT_STREQ(out, "/x/y.iso");
    EXPECT_EQ(veskar_v1_track02_resolve_media_path("", out), -1);
    // Has to exist before the sheets are tried, because a sheet whose file is missing is refused,
    // as the none.bin case shows.
    ASSERT_TRUE(gktest::write_file(dir.file("us/track.bin"), "x"));
    const struct {
        const char *name;
        std::string sheet;
        int result;
    } sheets[] = {
        {"lower case, CR LF", "FILE \"track.bin\" BINARY\r\n  track 02 mode1/2048\r\n    INDEX 01 00:00:00\r\n", 1},
        {"audio track", "FILE \"track.bin\" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n", 0},
        {"two data tracks", "FILE \"track.bin\" BINARY\n TRACK 02 MODE1/2352\n INDEX 01 00:00:00\n TRACK 02 MODE1/2352\n",
         0},
        {"missing file", "FILE \"none.bin\" BINARY\n TRACK 02 MODE1/2352\n INDEX 01 00:00:00\n", 0},
        // The tail of a long comment is dropped, not read as a line: here it
        // would be a second data track.
        {"long line", "REM " + std::string(2100, 'x') + " TRACK 02 MODE1/2352\nFILE \"track.bin\" BINARY\n TRACK 02 MODE1/2352\n INDEX 01 00:00:00\n",
         1},
        {"not a file type", "FILE \"track.bin\" ISO\n TRACK 02 MODE1/2048\n INDEX 01 00:00:00\n", 0},
    };
    for (const auto &s : sheets) {
        ASSERT_TRUE(gktest::write_file(dir.file("us/s.cue"), s.sheet));
        EXPECT_EQ(veskar_v1_track02_resolve_media_path(dir.file("us/s.cue").c_str(), out), s.result) << s.name;
        if (s.result == 1) {
            EXPECT_EQ(std::string(out), dir.file("us/track.bin"));
        } else {
            // A refused sheet leaves an empty path. The buffer is shared by the cases, so without
            // this a caller could pick up the file of the sheet before.
            EXPECT_STREQ(out, "") << s.name;
        }
    }
    // A sheet naming a split set's first file where only the End file lies
    // beside it names the End file; with neither, nothing.
    const std::string split = "FILE \"VKUS02.iso\" BINARY\n TRACK 02 MODE1/2048\n INDEX 01 00:00:00\n";
    ASSERT_TRUE(gktest::write_file(dir.file("us/split.cue"), split));
    // Checked before the End file is written, since the same sheet resolves as soon as that file
    // lies beside it.
    EXPECT_EQ(veskar_v1_track02_resolve_media_path(dir.file("us/split.cue").c_str(), out), 0);
    ASSERT_TRUE(gktest::write_file(dir.file("us/VKUS02End.iso"), "end"));
    EXPECT_EQ(veskar_v1_track02_resolve_media_path(dir.file("us/split.cue").c_str(), out), 1);
    EXPECT_EQ(std::string(out), dir.file("us/VKUS02End.iso"));
}
