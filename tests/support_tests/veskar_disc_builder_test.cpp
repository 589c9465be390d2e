// The synthetic title D disc: its region map refuses disagreeing regions
// and forces FNV-proven spans, every shape derives from the one stream, and
// the structural regions stand exactly where the readers look.
#include "support/veskar_disc_builder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_support.h"

namespace vk = gktest::veskar;

namespace {

// The search restarts one byte after each hit, so overlapping matches count as well.
size_t occurrences(const std::string &hay, const std::string &needle) {
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

// The user bytes of a raw image, sector by sector from its first sector.
std::string user_of(const std::string &raw, size_t from_sector) {
    std::string out;
    // Each raw sector has 16 bytes before its user data: 12 of sync, 3 of address and 1 of mode.
    // What follows the user data is dropped, and so is an incomplete last sector.
    for (size_t s = from_sector; (s + 1) * vk::kRawSector <= raw.size(); ++s) {
        out.append(raw, s * vk::kRawSector + 16, vk::kUserSector);
    }
    return out;
}

}  // namespace

TEST(VeskarRegionMap, RefusesRegionsThatDisagreeAndKeepsThoseThatAgree) {
    vk::RegionMap map;
    map.add("roster", 10, "ABCD");
    map.add("text", 12, "CDEF");  // agrees on "CD"
    std::string stream, error;
    ASSERT_TRUE(map.build(32, &stream, &error)) << error;
    EXPECT_EQ(stream.substr(10, 6), "ABCDEF");
    EXPECT_EQ(stream[0], '\0');

    // Offset 13 already holds 'D' from both earlier regions. The error must name the newcomer, the
    // first region it clashes with and the offset.
    map.add("other", 13, "X");
    EXPECT_FALSE(map.build(32, &stream, &error));
    EXPECT_NE(error.find("other"), std::string::npos);
    EXPECT_NE(error.find("roster"), std::string::npos);
    EXPECT_NE(error.find("13"), std::string::npos);

    vk::RegionMap past;
    // Three bytes at 30 would end at 33, one past the stream.
    past.add("tail", 30, "ABC");
    EXPECT_FALSE(past.build(32, &stream, &error));
}

TEST(VeskarRegionMap, ForcesNestedSpansInnermostFirstThroughUnclaimedBytes) {
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    vk::RegionMap map;
    // The name lies inside the record (96 to 135), and the record inside the bank (64 to 263).
    // Setting the record's hash changes bytes the bank's hash covers, so the record goes first,
    // and the bank may then change only bytes outside it.
    map.add("name", 100, "HERO");
    map.add_fnv("record", 96, 40, 0x12345678u, upper);
    map.add_fnv("bank", 64, 200, 0xCAFEF00Du);
    std::string stream, error;
    ASSERT_TRUE(map.build(512, &stream, &error)) << error;
    EXPECT_EQ(stream.substr(100, 4), "HERO");
    EXPECT_EQ(vk::fnv1a32(stream.substr(96, 40)), 0x12345678u);
    EXPECT_EQ(vk::fnv1a32(stream.substr(64, 200)), 0xCAFEF00Du);
    for (char c : stream.substr(96, 40)) EXPECT_NE(upper.find(c), std::string::npos);

    // Building twice must give the same bytes, since the filler is chosen by the build and not by
    // the caller.
    std::string again;
    ASSERT_TRUE(map.build(512, &again, &error));
    EXPECT_EQ(again, stream);

    vk::RegionMap full;
    // The region claims all eight bytes of the span, which leaves none to adjust for the hash.
    full.add("all", 0, std::string(8, 'x'));
    full.add_fnv("tight", 0, 8, 1);
    EXPECT_FALSE(full.build(16, &stream, &error));
    EXPECT_NE(error.find("tight"), std::string::npos);
}

TEST(VeskarRegionMap, FnvForceReachesTargetsOverEachAlphabet) {
    const struct {
        std::string alphabet;
        uint32_t target;
    } cases[] = {{"", 0u}, {"", 0xFFFFFFFFu}, {"0123456789", 0x811C9DC5u}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ ", 0x0BADBEEFu}};
    for (const auto &c : cases) {
        std::string bytes(40, c.alphabet.empty() ? '\0' : c.alphabet[0]);
        std::vector<size_t> free;
        // The fewer values a byte may take, the more free bytes are needed to reach every 32-bit
        // hash: ten digits need at least ten, as 10^9 is below 2^32.
        const size_t need = vk::fnv_free_bytes_needed(c.alphabet.size());
        for (size_t i = 0; i < need; ++i) free.push_back(3 + 2 * i);  // not side by side
        ASSERT_TRUE(vk::fnv_force(bytes, free, c.alphabet, c.target)) << c.alphabet;
        EXPECT_EQ(vk::fnv1a32(bytes), c.target);
    }
    std::string one = "abc";
    // The only free position lies past the end of a three-byte string, so the call must return
    // false.
    EXPECT_FALSE(vk::fnv_force(one, {9}, "", 0));
}

TEST(VeskarDisc, EveryShapeDerivesFromTheOneStream) {
    const vk::Disc &d = vk::disc();
    ASSERT_EQ(d.us_stream.size(), vk::kUsStreamSectors * vk::kUserSector);
    ASSERT_EQ(d.jp_stream.size(), vk::kJpStreamSectors * vk::kUserSector);
    EXPECT_EQ(d.us_track19_iso + d.us_end, d.us_stream);
    EXPECT_EQ(d.us_track19_iso.size(), vk::kUsTrack19Sectors * vk::kUserSector);
    EXPECT_EQ(d.jp_track19_iso + d.jp_end, d.jp_stream);
    EXPECT_EQ(d.jp_end.find_first_not_of('\0'), std::string::npos);
    // The BIN files open with pregap sectors that aren't part of the stream, so those are skipped.
    // The CloneCD image has none and is read from sector 0.
    EXPECT_EQ(user_of(d.us_bin, vk::kUsPregap), d.us_stream);
    EXPECT_EQ(user_of(d.jp_bin, vk::kJpPregap), d.jp_stream);
    EXPECT_EQ(user_of(d.clonecd, 0), d.us_stream);
    EXPECT_EQ(d.us_track19_raw.size(), (225 + 2922 + 150) * vk::kRawSector);
    // user_of also returns the 150 sectors after the track, which the substr cuts off.
    EXPECT_EQ(user_of(d.us_track19_raw, 225).substr(0, d.us_track19_iso.size()), d.us_track19_iso);
    EXPECT_EQ(d.jp_track19_raw.size(), (224 + 3072) * vk::kRawSector);
    // The one-BIN image: Track 01, Track 02's 150 pregap sectors, the
    // CloneCD image, Track 03.
    EXPECT_EQ(d.one_bin.substr(d.track01.size() + 150 * vk::kRawSector, d.clonecd.size()), d.clonecd);
    EXPECT_EQ(d.one_bin.size(), d.track01.size() + 150 * vk::kRawSector + d.clonecd.size() + d.track03.size());
    EXPECT_EQ(d.track01_wav.substr(0, 4), "RIFF");

    // Raw sectors: sync, BCD address, mode 1.
    const std::string sync = std::string(1, '\0') + std::string(10, '\xFF') + std::string(1, '\0');
    for (size_t s : {0ul, 1ul, 3000ul}) {
        const std::string sector = d.us_bin.substr(s * vk::kRawSector, 16);
        EXPECT_EQ(sector.substr(0, 12), sync);
        EXPECT_EQ(sector[15], 1);
    }
    // Sector 0 of the US BIN follows Track 01's 300 sectors: disc time 00:06:00.
    EXPECT_EQ((uint8_t)d.us_bin[12], 0x00);
    EXPECT_EQ((uint8_t)d.us_bin[13], 0x06);
    EXPECT_EQ((uint8_t)d.us_bin[14], 0x00);
}

TEST(VeskarDisc, StructuralRegionsStandExactlyThreeTimesAtEachVariantsOffsets) {
    const vk::Disc &d = vk::disc();
    const std::string desc = vk::descriptor_pattern(), span = vk::span_pattern();
    // These sizes are the literal lengths used in the comparisons below.
    ASSERT_EQ(desc.size(), 18u);
    ASSERT_EQ(span.size(), 44u);
    const struct {
        const char *name;
        const std::string &image;
        const size_t *descriptors;
        const size_t *spans;
    } images[] = {{"us iso", d.us_stream, vk::kDescriptorAnchors, vk::kSpanAnchors},
                  {"jp iso", d.jp_stream, vk::kDescriptorAnchors, vk::kSpanAnchors},
                  {"us bin", d.us_bin, vk::kUsBinDescriptorAnchors, vk::kUsBinSpanAnchors},
                  {"jp bin", d.jp_bin, vk::kJpBinDescriptorAnchors, vk::kJpBinSpanAnchors},
                  {"clonecd", d.clonecd, vk::kCloneCdDescriptorAnchors, vk::kCloneCdSpanAnchors}};
    for (const auto &c : images) {
        SCOPED_TRACE(c.name);
        // Exactly three hits, together with the three anchor checks below, prove that the patterns
        // stand at the anchors and nowhere else. The span's first 16 bytes are counted on their
        // own, so a search for just that prefix finds no other place either.
        EXPECT_EQ(occurrences(c.image, desc), 3u);
        EXPECT_EQ(occurrences(c.image, span), 3u);
        EXPECT_EQ(occurrences(c.image, span.substr(0, 16)), 3u);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(c.image.substr(c.descriptors[a], 18), desc);
            EXPECT_EQ(c.image.substr(c.spans[a], 44), span);
        }
    }
    // The table 356 bytes into window 5 of its bank, after a 0x60 byte; the
    // bank's other windows hold data.
    for (size_t a : vk::kDescriptorAnchors) {
        // The windows start 0x20 bytes into the bank, so the lead from bank to table is 0x20 + 5
        // strides + 356.
        const size_t bank = a - vk::kBankLead;
        EXPECT_EQ(a - (bank + 0x20 + 5 * vk::kBankStride), 356u);
        EXPECT_EQ((uint8_t)d.us_stream[a - 1], 0x60);
        for (size_t w = 0; w < vk::kBankWindows; ++w) {
            const std::string window = d.us_stream.substr(bank + 0x20 + vk::kBankStride * w, vk::kBankStride);
            EXPECT_NE(window.find_first_not_of('\0'), std::string::npos) << w;
        }
    }
    // Track 19 ends where the third bank starts.
    EXPECT_EQ(vk::kDescriptorAnchors[2] - vk::kBankLead, vk::kUsTrack19Sectors * vk::kUserSector);
}

TEST(VeskarDisc, CatalogueTextNamesEveryImageByItsDigest) {
    const vk::Disc &d = vk::disc();
    const std::string text = vk::catalogue_text();
    // The images are passed by pointer to avoid copying them. The space closing each prefix keeps
    // \"pce-en\" from matching \"pce-en-clonecd\", and the newline added after the digest makes it
    // end its line.
    for (const auto &[line, bytes] : std::vector<std::pair<std::string, const std::string *>>{
             {"edition veskar pce-en ", &d.us_bin},
             {"edition veskar pce-en-clonecd ", &d.clonecd},
             {"edition veskar pce-jp ", &d.jp_bin},
             {"edition veskar pce-en-iso ", &d.us_stream},
             {"edition veskar pce-jp-cue-iso ", &d.jp_stream},
             {"edition veskar pce-jp-rev1-iso ", &d.jp_end},
             {"digest veskar-track19-us-iso ", &d.us_track19_iso},
             {"digest veskar-track19-jp-iso ", &d.jp_track19_iso},
             {"digest veskar-track19-us-raw ", &d.us_track19_raw},
             {"digest veskar-track19-jp-raw ", &d.jp_track19_raw},
             {"digest veskar-split-us-end ", &d.us_end},
             {"digest veskar-split-jp-end ", &d.jp_end}}) {
        EXPECT_NE(text.find(line + gktest::md5_of(*bytes) + "\n"), std::string::npos) << line;
    }
}

// A real tool that splits a BIN/CUE image into tracks reads the one-BIN
// sheet as we do: its data track is exactly the synthetic US ISO, its audio
// tracks WAVE files.
TEST(VeskarDisc, ATrackSplittingToolReadsTheOneBinSheetAsTheIso) {
    if (gktest::run_program({"sh", "-c", "command -v bchunk"}).exit_code != 0) GTEST_SKIP() << "bchunk is not installed";
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_us_one_bin(dir.path()));
    // The tool runs inside the temporary directory, so plain file names are enough and its output
    // lands there. The -w option makes it write audio tracks as WAVE files.
    const gktest::RunResult r = gktest::run_program(
        {"sh", "-c", "cd '" + dir.path() + "' && bchunk -w '" + vk::kOneBin + "' '" + vk::kOneBinCue + "' track"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string iso, wav1, wav3;
    ASSERT_TRUE(gktest::read_file(dir.file("track02.iso"), &iso));
    // Compared inside EXPECT_TRUE so that a failure prints the size and not the whole image.
    EXPECT_TRUE(iso == vk::disc().us_stream) << iso.size();
    ASSERT_TRUE(gktest::read_file(dir.file("track01.wav"), &wav1));
    ASSERT_TRUE(gktest::read_file(dir.file("track03.wav"), &wav3));
    EXPECT_EQ(wav1.substr(0, 4), "RIFF");
    // The samples follow a 44-byte WAVE header and must equal the raw track byte for byte.
    EXPECT_EQ(wav1.substr(44), vk::disc().track01);
    EXPECT_EQ(wav3.substr(44), vk::disc().track03);
}
