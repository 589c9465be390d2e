// Title E's audio asset table: classification by name, size and digest,
// the expected records, the sound driver's code check on the synthetic
// SDDRVS.TSK and on damaged copies, the CD-DA layout and the bank prefix
// receipts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zorva/formats/zorva_audio_assets.h"
#include "support/zorva_disc_builder.h"

namespace {

// Checks the audio asset code from file names down to driver bytes. The first test goes through
// name, size and digest classification and the expected records; the second takes a synthetic
// driver, changes one byte at a time and sees which flags fall; the last covers the CD track
// layout and the opening bytes of the sound banks. The calls fill a record given by the caller and
// report through a return code, so the tests look at both, including what the record holds after a
// refusal.
TEST(ZorvaAudioAssets, ClassifiesByNameSizeAndDigest) {
    const std::string map_digest = g_expected[7].map_digest;  // not known: empty
    const char *level1_map = g_expected[1].map_digest;
    // Classes seen here: 2 for a matching size with no digest judged, 3 for a matching digest, 5
    // for a differing one, 4 for a wrong or negative size, and 1 for size 0. Code -2 means the
    // name is not recognised, for example one level digit instead of two, and -3 a level out of
    // range. Letter case and leading folders, with either slash, do not matter.
    const struct {
        const char *path;
        int32_t size;
        const char *digest;
        int code, kind, level, klass;
    } cases[] = {
        {"sndlev07.map", 82, nullptr, 0, 2, 7, 2},
        {"disc/SNDLEV01.MAP", 66, level1_map, 0, 2, 1, 3},
        {"disc/SNDLEV01.MAP", 66, "0000", 0, 2, 1, 5},
        {"sndlev07.map", 82, "", 0, 2, 7, 2},
        // Level 7's digest is not known: a digest given stays unjudged.
        {"sndlev07.map", 82, "169de6fcb3c3966c6ca5f0a5d044add9d390bc5f1ce0f497bd352c5810c11716", 0, 2, 7, 2},
        {"sndlev07.map", 81, nullptr, 0, 2, 7, 4},
        {"SNDLEV03.SAL", -5, nullptr, 0, 1, 3, 4},
        {"SNDLEV16.SAL", 10, nullptr, -3, 0, 0, 0},
        {"SNDLEV1.SAL", 10, nullptr, -2, 0, 0, 0},
        {"SNDLEV07.WAV", 10, nullptr, -2, 0, 0, 0},
        {"C:\\\\disc\\\\SNDLEV02.SAL", 315126, nullptr, 0, 1, 2, 2},
        {"some/folder/SDDRVS.TSK", 0, nullptr, 0, 4, -1, 1},
        {"XSDDRVS.TSK", 0, nullptr, -2, 0, 0, 0},
    };
    for (const auto &c : cases) {
        ZorvaV1AudioAsset a;
        // A value no case expects: the record must be overwritten even when the name is refused,
        // where kind has to come back as 0.
        a.kind = 99;
        EXPECT_EQ(zorva_v1_audio_classify_file(c.path, c.size, c.digest, &a), c.code) << c.path;
        EXPECT_EQ(a.kind, c.kind) << c.path;
        if (c.code == 0) {
            EXPECT_EQ(a.level, c.level) << c.path;
            EXPECT_EQ(a.klass, c.klass) << c.path << " " << zorva_v1_audio_receipt_class_name(a.klass);
            EXPECT_EQ(a.actual_size, c.size) << c.path;
            // This field is -1 for each accepted file, whatever its kind.
            EXPECT_EQ(a.fourth, -1);
        }
    }
    EXPECT_TRUE(map_digest.empty());
    EXPECT_EQ(zorva_v1_audio_classify_file(nullptr, 0, nullptr, nullptr), -1);

    // The level is checked before the kind is turned down: kind 3 with level 5 gives -4, but with
    // level 20 gives -3. The driver belongs to no level, so kind 4 takes -1 and refuses 0. After a
    // refusal the size is 0 and the name empty.
    const struct {
        int32_t kind, level;
        int code;
        int32_t size;
        const char *name;
    } expected[] = {{3, 5, -4, 0, ""},         {3, 20, -3, 0, ""},      {4, 0, -3, 0, ""},
                    {4, -1, 0, 26610, "SDDRVS.TSK"}, {1, 8, 0, 469710, "SNDLEV08.SAL"},
                    {2, 15, 0, 74, "SNDLEV15.MAP"}};
    for (const auto &e : expected) {
        ZorvaV1AudioAsset a;
        EXPECT_EQ(zorva_v1_audio_expected_asset(e.kind, e.level, &a), e.code) << e.kind << "/" << e.level;
        EXPECT_EQ(a.expected_size, e.size);
        EXPECT_STREQ(a.name, e.name);
    }
    EXPECT_EQ(zorva_v1_audio_expected_asset(1, 0, nullptr), -1);
    EXPECT_STREQ(zorva_v1_audio_kind_name(4), "sound-driver");
    EXPECT_STREQ(zorva_v1_audio_kind_name(0), "unknown");
    EXPECT_STREQ(zorva_v1_audio_status_string(-5), "bad-bounds");
    EXPECT_STREQ(zorva_v1_audio_status_string(3), "unknown-status");
    EXPECT_EQ(zorva_v1_audio_decode_supported(2), 1);
    EXPECT_EQ(zorva_v1_audio_decode_supported(1), 0);
    // No level is tied to a CD track, and -1 says so.
    EXPECT_EQ(zorva_v1_audio_cd_track_for_level_receipt(), -1);
    // 0x1f0e is 7950, the offset in the driver that the next test damages to break the route
    // check.
    EXPECT_NE(std::string(zorva_v1_audio_source_evidence()).find("0x1f0e"), std::string::npos);
    // The comparison ignores case. A text shorter than the suffix cannot match, an empty suffix
    // matches anything given here, and a null suffix matches nothing.
    const struct {
        const char *text, *suffix;
        int match;
    } suffixes[] = {{"a.ZIP", ".zip", 1}, {"zip", ".zip", 0}, {"x", "", 1}, {"x", nullptr, 0}};
    for (const auto &s : suffixes) EXPECT_EQ(suffix_ieq(s.text, s.suffix), s.match) << s.text;
}

// The undamaged driver sets the reference record; the damaged copies are then compared with it or
// with the flags they should lose.
TEST(ZorvaAudioAssets, SyntheticDriverVerifiesAndOneHeaderByteClearsTheRest) {
    const std::string tsk = gktest::zorva_sddrvs_tsk();
    const auto *b = reinterpret_cast<const uint8_t *>(tsk.data());
    ZorvaV1AudioDriverReceipt good;
    ASSERT_EQ(zorva_v1_audio_sddrvs_disassembly_receipt(b, tsk.size(), &good), 1u);
    EXPECT_EQ(good.header_ok, 1u);
    EXPECT_EQ(good.signature_ok, 1u);
    EXPECT_EQ(good.table_parsed, 1u);
    EXPECT_EQ(good.code_block_ok, 1u);
    EXPECT_EQ(good.pcm_route_ok, 1u);
    EXPECT_EQ(good.entry_kinds[0], 1);
    // A table entry is 4 bytes, and its jump counts from 2 bytes into the entry. Entry 0 at 7210
    // with displacement 0x240 (576) leads to 7788.
    EXPECT_EQ(good.targets[0], 7210u + 2 + 0x240);
    EXPECT_EQ(good.entry_kinds[11], 2);
    // Entry 11 starts at 7210 + 44 = 7254 and is of the second kind; its target 0x1CBA is 7354,
    // 100 bytes further on.
    EXPECT_EQ(good.targets[11], 0x1CBAu);
    // The displacement is a signed 16-bit number: 0xFC8E is -882. Entry 7 starts at 7238, so its
    // target is 7240 - 882 = 6358. Without the sign the target would lie 65536 too high.
    EXPECT_EQ(good.targets[7], 7210u + 7 * 4 + 2 - 0x10000 + 0xFC8E);  // a backward jump

    std::string damaged = tsk;
    // 4096 is 0x1000, the entry offset checked below. One wrong bit there also clears the
    // signature, code block and route flags, although their own bytes are intact.
    damaged[4096] ^= 1;
    ZorvaV1AudioDriverReceipt r;
    EXPECT_EQ(zorva_v1_audio_sddrvs_disassembly_receipt(reinterpret_cast<const uint8_t *>(damaged.data()),
                                                        damaged.size(), &r),
              0u);
    EXPECT_EQ(r.header_ok, 0u);
    EXPECT_EQ(r.signature_ok + r.code_block_ok + r.pcm_route_ok + r.verified, 0u);
    // The table is read whether or not the header matches, so its targets and kinds must equal
    // those of the good driver.
    EXPECT_EQ(r.table_parsed, 1u);
    EXPECT_EQ(std::vector<uint32_t>(r.targets, r.targets + 16), std::vector<uint32_t>(good.targets, good.targets + 16));
    EXPECT_EQ(std::vector<uint8_t>(r.entry_kinds, r.entry_kinds + 16),
              std::vector<uint8_t>(good.entry_kinds, good.entry_kinds + 16));
    EXPECT_EQ(r.entry_offset, 0x1000u);

    // Damage in the table, the dispatch or the route clears its own flag.
    const struct {
        size_t at;
        uint32_t signature, route, parsed;
    } hits[] = {{7210 + 2, 0, 1, 1}, {7180, 0, 1, 1}, {7950, 1, 0, 1}, {7210 + 44, 0, 1, 0}};
    for (const auto &h : hits) {
        std::string d = tsk;
        d[h.at] ^= 0x40;
        zorva_v1_audio_sddrvs_disassembly_receipt(reinterpret_cast<const uint8_t *>(d.data()), d.size(), &r);
        EXPECT_EQ(r.signature_ok, h.signature) << h.at;
        EXPECT_EQ(r.pcm_route_ok, h.route) << h.at;
        EXPECT_EQ(r.table_parsed, h.parsed) << h.at;
        EXPECT_EQ(r.verified, 0u) << h.at;
    }
    // Short, empty and absent files leave every flag at 0.
    for (size_t n : {0u, 7212u, 7300u}) {
        EXPECT_EQ(zorva_v1_audio_sddrvs_disassembly_receipt(b, n, &r), 0u) << n;
        EXPECT_EQ(r.size, n);
    }
    // The size given is the driver's expected one, so the refusal comes from the null pointer and
    // not from the length.
    EXPECT_EQ(zorva_v1_audio_sddrvs_disassembly_receipt(nullptr, 26610, &r), 0u);
    // Filled in even without any bytes to read: it is a fixed value, not one taken from the file.
    EXPECT_EQ(r.a5_value, 0x100000u);
}

TEST(ZorvaAudioAssets, CddaLayoutAndBankPrefixes) {
    // Eight audio tracks from 2 to 9 give class 6, and three from 2 to 4 give class 7. A first
    // value of 2 is a valid question with no known class, so the code is 0 and the class 0. A
    // range that runs backwards or a negative count is an error, -5.
    const struct {
        int32_t data, audio, first, last;
        int code, klass;
    } layouts[] = {{1, 8, 2, 9, 0, 6}, {1, 3, 2, 4, 0, 7}, {2, 8, 2, 9, 0, 0}, {1, 8, 9, 2, -5, 0}, {1, -1, 2, 9, -5, 0}};
    for (const auto &l : layouts) {
        ZorvaV1AudioCddaLayout out;
        EXPECT_EQ(zorva_v1_audio_classify_cdda_layout(l.data, l.audio, l.first, l.last, &out), l.code);
        EXPECT_EQ(out.klass, l.klass) << l.data << l.audio << l.first << l.last;
    }

    const std::string sal = gktest::zorva_sndlev_sal();
    const auto *b = reinterpret_cast<const uint8_t *>(sal.data());
    ZorvaV1AudioSalPrefixReceipt p;
    EXPECT_EQ(zorva_v1_audio_sal_opaque_prefix_receipt(b, sal.size(), &p), 1);
    EXPECT_EQ(p.prefix_length, 33);
    // One byte fewer than the prefix length of 33. The result is 0, yet done is still 1, so the
    // return value has to be read to tell the two outcomes apart.
    EXPECT_EQ(zorva_v1_audio_sal_opaque_prefix_receipt(b, 32, &p), 0);
    EXPECT_EQ(p.done, 1);

    const uint8_t *banks[16];
    size_t sizes[16];
    for (int i = 0; i < 16; ++i) {
        banks[i] = b;
        // The same bytes serve as 16 banks, each one byte shorter than the one before. Bank 15 is
        // the shortest, and the shared prefix can be no longer than it.
        sizes[i] = sal.size() - (size_t)i;
    }
    ZorvaV1AudioSalSharedPrefixReceipt s;
    ASSERT_EQ(zorva_v1_audio_sal_shared_prefix_receipt(banks, sizes, &s), 0);
    EXPECT_EQ(s.all_present, 1);
    EXPECT_EQ(s.shortest_length, (int32_t)sal.size() - 15);
    EXPECT_EQ(s.shared_prefix_length, s.shortest_length);
    // Banks that differ in length alone do not count as differing.
    EXPECT_EQ(s.first_differing_bank, -1);
    std::string other = sal;
    other[100] ^= 1;
    // Bank 9 now points at a copy that differs at byte 100, so the first mismatch must name both
    // that bank and that byte.
    banks[9] = reinterpret_cast<const uint8_t *>(other.data());
    ASSERT_EQ(zorva_v1_audio_sal_shared_prefix_receipt(banks, sizes, &s), 0);
    EXPECT_EQ(s.first_differing_bank, 9);
    EXPECT_EQ(s.mismatch_offset, 100);
    // The size of bank 3 stays nonzero, so a null pointer alone marks a bank as missing. A missing
    // bank is counted and the call still returns 0; a null array of banks, tested last, is an
    // error.
    banks[3] = nullptr;
    ASSERT_EQ(zorva_v1_audio_sal_shared_prefix_receipt(banks, sizes, &s), 0);
    EXPECT_EQ(s.missing_count, 1);
    EXPECT_EQ(s.present_count, 15);
    EXPECT_EQ(s.all_present, 0);
    EXPECT_EQ(zorva_v1_audio_sal_shared_prefix_receipt(nullptr, sizes, &s), -1);
}

}  // namespace
