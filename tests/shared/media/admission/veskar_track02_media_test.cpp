// Title D's disc intake over the synthetic disc's shapes and the sheets a
// player's copy may hold: what verifies, where the user data begins, and the
// reason each refusal gives.
#include "shared/media/admission/veskar_track02_media.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"

namespace vk = gktest::veskar;

namespace {

// Drives the Track 2 intake against files written into a temporary folder, with a catalogue of
// digests installed for the test. A test writes the disc or a sheet, runs intake() on one path and
// compares the filled struct with the numbers the shape calls for. A refusal is an ordinary result
// here: it shows in status and reason, not in the return value of the call.
class VeskarIntake : public ::testing::Test {
protected:
    // The digests the intake compares against come from this text, so a test cannot start without
    // it. A failed assertion in SetUp keeps the test body from running.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    }
    // Returns the struct by value, so a test can keep several results and compare them, as the
    // split-set test does with its first and second intake.
    VeskarV1Track02Intake intake(const std::string &path) {
        VeskarV1Track02Intake out;
        // The struct starts as junk bytes, not zeros. A field that discover leaves unwritten then
        // reads 0x5A5A..., which fails a check for 0 instead of passing by luck.
        std::memset(&out, 0x5A, sizeof out);
        // The call answers 1 for refused and absent files as well. It answers 0 for a null output,
        // which the test of lone images checks.
        EXPECT_EQ(veskar_v1_track02_raw_media_intake_discover(path.c_str(), &out), 1);
        return out;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
};

// Builds a sheet with one FILE line per track, as the US set has them. The caller's lines follow
// the second FILE line unchanged, so a case can break one rule there; file_type alters that second
// line and leaves Track 1 as BINARY. The sheet names its files without a folder, so it has to lie
// beside the track files.
std::string us_sheet_with(const std::string &track02_lines, const std::string &file_type = "BINARY") {
    return std::string("FILE \"") + vk::kUsTrack01 + "\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" +
           "FILE \"" + vk::kUsTrack02 + "\" " + file_type + "\n" + track02_lines;
}

// Lists a folder in the order readdir gives, which is not sorted, so callers compare the count. A
// folder that cannot be opened gives an empty list.
std::vector<std::string> names_in(const std::string &folder) {
    std::vector<std::string> out;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            // Skips "." and "..", and with them any other name that starts with a dot.
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        }
        closedir(d);
    }
    return out;
}

}  // namespace

TEST_F(VeskarIntake, EachShapeOfTheSyntheticDiscVerifiesAsItsVariant) {
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    ASSERT_TRUE(vk::write_us_iso(dir.file("iso")));
    ASSERT_TRUE(vk::write_us_one_bin(dir.file("one")));
    ASSERT_TRUE(vk::write_jp(dir.file("jp")));
    const vk::Disc &d = vk::disc();
    // A raw sector has 2,352 bytes, with its 2,048 bytes of user data starting at byte 16. The US
    // sheet puts INDEX 01 at frame 225, so the user data begins at 225 * 2352 + 16 = 529,216. The
    // same BIN given without a sheet has no known start: start_frames is 0, the offset is 16, and
    // it is not ready for a trace. The one-BIN slice is cut at INDEX 01 itself, so its offset is
    // 16 too.
    const struct {
        std::string path;
        int variant, from_cue, raw, trace_ready;
        uint32_t start_frames;
        uint64_t offset, size;
        std::string track;
    } cases[] = {
        {dir.file("us/") + vk::kUsCue, 2, 1, 1, 1, 225, 529216, d.us_bin.size(), dir.file("us/") + vk::kUsTrack02},
        {dir.file("us/") + vk::kUsTrack02, 2, 0, 1, 0, 0, 16, d.us_bin.size(), dir.file("us/") + vk::kUsTrack02},
        {dir.file("iso/") + vk::kUsIsoCue, 5, 1, 0, 0, 0, 0, d.us_stream.size(), dir.file("iso/") + vk::kUsIsoTrack02},
        {dir.file("one/") + vk::kOneBinCue, 3, 1, 1, 1, 0, 16, d.clonecd.size(),
         dir.file("one/") + vk::kOneBin + "::slice@" + std::to_string(450 * 2352) + ":" + std::to_string(d.clonecd.size())},
        {dir.file("jp/") + vk::kJpCue, 1, 1, 1, 1, 224, 224 * 2352 + 16, d.jp_bin.size(), dir.file("jp/") + vk::kJpTrack02},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const VeskarV1Track02Intake r = intake(c.path);
        // The reason's id is printed on failure, since a bare status does not tell which check
        // refused the file.
        EXPECT_EQ(r.status, VESKAR_TRACK02_INTAKE_VERIFIED) << veskar_v1_track02_media_failure_reason_id(r.reason);
        EXPECT_EQ(r.reason, 0);
        EXPECT_EQ(r.variant, c.variant);
        EXPECT_EQ(r.from_cue, c.from_cue);
        EXPECT_EQ(r.raw_sectors, c.raw);
        // The two flags exclude each other: a verified image is either raw or cooked.
        EXPECT_EQ(r.cooked_sectors, 1 - c.raw);
        EXPECT_EQ(r.raw_trace_ready, c.trace_ready);
        EXPECT_EQ(r.start_frames, c.start_frames);
        EXPECT_EQ(r.user_data_offset, c.offset);
        EXPECT_EQ(r.file_size, c.size);
        // The divisor follows the layout, so a raw image counted in 2,048-byte sectors would give
        // a wrong total here.
        EXPECT_EQ(r.sector_count, c.size / (c.raw ? 2352 : 2048));
        // For a raw image the sectors before INDEX 01 are not user data and are taken off, 225 of
        // them for the US sheet. A cooked image counts whole.
        EXPECT_EQ(r.user_data_length, (r.sector_count - (c.raw ? c.start_frames : 0)) * 2048);
        EXPECT_EQ(std::string(r.track02_path), c.track);
        EXPECT_EQ(std::string(r.source_path), c.path);
        // The digest reported is the catalogue's text for the variant, so the lookup has to agree
        // in both directions.
        EXPECT_EQ(std::string(r.track02_md5), veskar_v1_track02_md5_for_variant(c.variant));
        // The trace is left uninitialised on purpose of the check below: ready has to be written
        // when the intake is turned down too, as for the ISO and the lone BIN.
        VeskarV1Track02TraceInput trace;
        EXPECT_EQ(veskar_v1_track02_raw_media_intake_prepare_trace_input(&r, &trace), c.trace_ready);
        EXPECT_EQ(trace.ready, c.trace_ready);
    }
}

TEST_F(VeskarIntake, SheetsThatBreakARuleAreRefusedWithTheirReason) {
    ASSERT_TRUE(vk::write_us_bin_cue(dir.file("us")));
    const std::string track02 = "  TRACK 02 MODE1/2352\n    INDEX 00 00:00:00\n    INDEX 01 00:03:00\n";
    // Starts from a sheet that verifies, so nothing but its length can refuse it.
    std::string huge = us_sheet_with(track02);
    while (huge.size() < 1048577) huge += "REM " + std::string(1000, 'x') + "\n";
    // The loop has already reached at least this length, so the resize cuts and never pads. The
    // result is 1,048,577 bytes, one more than 1 MiB.
    huge.resize(1048577, '\n');
    // Status 2 goes with reason 0, a verified disc. Status 1 is a file that was read and refused:
    // reason 3 for the sheet's own form, reason 8 for a start that does not fit the image, as
    // 00:02:74 is frame 224 where the US disc needs 225. Status 0 covers the empty sheet and the
    // track file that is not there. The pregap row verifies because 75 + 150 frames make 225.
    const struct {
        const char *name;
        std::string sheet;
        int status, reason;
    } cases[] = {
        {"as written", us_sheet_with(track02), 2, 0},
        {"lower-case keywords, CR LF", us_sheet_with("  track 02 mode1/2352\r\n    index 01 00:03:00\r\n"), 2, 0},
        {"byte-order mark", "\xEF\xBB\xBF" + us_sheet_with(track02), 2, 0},
        {"pregap counted in", us_sheet_with("  TRACK 02 MODE1/2352\n    PREGAP 00:01:00\n    INDEX 01 00:02:00\n"), 2, 0},
        {"INDEX 01 one frame early", us_sheet_with("  TRACK 02 MODE1/2352\n    INDEX 01 00:02:74\n"), 1, 8},
        {"not BINARY", us_sheet_with(track02, "WAVE"), 1, 3},
        {"two Track 2 lines", us_sheet_with(track02 + "  TRACK 02 MODE1/2352\n"), 1, 3},
        {"two INDEX 01", us_sheet_with(track02 + "    INDEX 01 00:03:00\n"), 1, 3},
        {"60 seconds", us_sheet_with("  TRACK 02 MODE1/2352\n    INDEX 01 00:60:00\n"), 1, 3},
        {"75 frames", us_sheet_with("  TRACK 02 MODE1/2352\n    INDEX 01 00:02:75\n"), 1, 3},
        {"signed time", us_sheet_with("  TRACK 02 MODE1/2352\n    INDEX 01 -0:03:00\n"), 1, 3},
        {"trailing word", us_sheet_with("  TRACK 02 MODE1/2352\n    INDEX 01 00:03:00 extra\n"), 1, 3},
        {"unknown mode", us_sheet_with("  TRACK 02 MODE2/2352\n    INDEX 01 00:03:00\n"), 1, 3},
        {"no INDEX 01", us_sheet_with("  TRACK 02 MODE1/2352\n"), 1, 3},
        {"two PREGAP", us_sheet_with("  TRACK 02 MODE1/2352\n PREGAP 00:00:01\n PREGAP 00:00:01\n INDEX 01 00:03:00\n"), 1, 3},
        {"1,048,577 bytes", huge, 1, 3},
        // The tail of a line longer than the reading buffer is dropped: a
        // comment whose tail reads as a TRACK line before any FILE line
        // does not refuse the sheet.
        {"long comment", "REM " + std::string(1020, ' ') + "TRACK 02 MODE1/2352" + std::string(462, ' ') + "\n" +
                             us_sheet_with(track02),
         2, 0},
        {"no blank before the mode", us_sheet_with("  TRACK 02MODE1/2352\n    INDEX 01 00:03:00\n"), 2, 0},
        // An unclosed quote makes the name a bare word, quote and all: a
        // file of that name is not there.
        {"unclosed quote", "FILE \"track.bin BINARY\n" + track02, 0, 4},
        {"empty", "", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row overwrites the same sheet inside the US folder, where the track file it names
        // can be found.
        ASSERT_TRUE(gktest::write_file(dir.file("us/t.cue"), c.sheet));
        const VeskarV1Track02Intake r = intake(dir.file("us/t.cue"));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.reason, c.reason) << veskar_v1_track02_media_failure_reason_id(r.reason);
        // The name of the file makes this a sheet, so the flag is set even when the sheet is empty
        // or refused.
        EXPECT_EQ(r.from_cue, 1);
        // The start is judged after the track file has been found and identified, so its path is
        // already filled in when reason 8 is given.
        if (c.reason == 8) {
            EXPECT_EQ(std::string(r.track02_path), dir.file("us/") + vk::kUsTrack02);
        }
        // A sheet refused here names no variant, not even where the digest is known and the start
        // is wrong.
        if (c.reason) {
            EXPECT_EQ(r.variant, 0);
        }
    }
}

TEST_F(VeskarIntake, AOneBinSheetIsSlicedAndVerifiesOnlyAsTheCloneCdImage) {
    // Track 2 at 01:00:00, Track 3 at 01:10:00 of one file.
    const std::string slice = vk::to_raw(std::string(750 * 2048, 'S'), 0, 4500);
    // The image is 4,500 zero sectors, the 750 of Track 2, then 300 more zero sectors. 01:10:00 is
    // frame 5,250, so Track 2 runs for 5,250 - 4,500 = 750 sectors.
    const std::string bin = std::string(4500 * 2352, '\0') + slice + std::string(300 * 2352, '\0');
    ASSERT_TRUE(gktest::write_file(dir.file("disc.bin"), bin));
    const std::string one = "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                            "  TRACK 02 MODE1/2352\n    INDEX 01 01:00:00\n  TRACK 03 AUDIO\n    INDEX 01 01:10:00\n";
    ASSERT_TRUE(gktest::write_file(dir.file("one.cue"), one));
    // The slice is written as byte offset and length: 4,500 * 2,352 = 10,584,000 and 750 * 2,352 =
    // 1,764,000.
    const std::string sliced = dir.file("disc.bin") + "::slice@10584000:1764000";
    // The same digest is entered under three editions in turn. The bytes and the sheet stay the
    // same, so the verdict depends on the edition the digest belongs to.
    for (const char *row : {"pce-en-clonecd", "pce-en", "pce-jp"}) {
        SCOPED_TRACE(row);
        // This catalogue stands in for the fixture's during one pass of the loop.
        gktest::ScopedTestCatalogue mine;
        std::string error;
        ASSERT_TRUE(mine.install(std::string("edition veskar ") + row + " " + gktest::md5_of(slice) + "\n", &error));
        const VeskarV1Track02Intake r = intake(dir.file("one.cue"));
        // The slice is cut before the verdict, so a refused intake carries its path as well.
        EXPECT_EQ(std::string(r.track02_path), sliced);
        const bool clonecd = std::strcmp(row, "pce-en-clonecd") == 0;
        EXPECT_EQ(r.status, clonecd ? 2 : 1);
        EXPECT_EQ(r.reason, clonecd ? 0 : 8);
        // The numbers count from the start of the slice, not of disc.bin: no frames before INDEX
        // 01, and user data at byte 16 of the first sector.
        if (clonecd) {
            EXPECT_EQ(r.start_frames, 0u);
            EXPECT_EQ(r.user_data_offset, 16u);
            EXPECT_EQ(r.file_size, 1764000u);
            EXPECT_EQ(r.raw_trace_ready, 1);
        }
    }
    // Track 3 in another file, or more than 50,000 frames on: nothing sliced.
    for (const std::string &sheet :
         {std::string("FILE \"disc.bin\" BINARY\n  TRACK 02 MODE1/2352\n    INDEX 01 01:00:00\n"
                      "FILE \"t3.bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 01 01:10:00\n"),
          std::string("FILE \"disc.bin\" BINARY\n  TRACK 02 MODE1/2352\n    INDEX 01 01:00:00\n"
                      "  TRACK 03 AUDIO\n    INDEX 01 12:07:01\n")}) {
        // In the second sheet 12:07:01 is 727 * 75 + 1 = 54,526, which is 50,026 frames after
        // 01:00:00 and so past the 50,000 limit.
        ASSERT_TRUE(gktest::write_file(dir.file("one.cue"), sheet));
        const VeskarV1Track02Intake r = intake(dir.file("one.cue"));
        // Without a slice the path is the plain file, with no suffix.
        EXPECT_EQ(std::string(r.track02_path), dir.file("disc.bin"));
    }
}

TEST_F(VeskarIntake, LoneImagesNamesAndTheEmptyEndFile) {
    const vk::Disc &d = vk::disc();
    // The name and the layout disagree on purpose: cooked sectors under a .bin name, and raw
    // sectors under .iso in the next line.
    ASSERT_TRUE(gktest::write_file(dir.file("v5.bin"), d.us_stream));
    ASSERT_TRUE(gktest::write_file(dir.file("v1.iso"), d.jp_bin));
    ASSERT_TRUE(gktest::write_file(dir.file("US.BIN"), d.us_bin));
    ASSERT_TRUE(gktest::write_file(dir.file("t.cue.bak"), "x"));
    // Two raw sectors and one byte, 4,705 in all.
    ASSERT_TRUE(gktest::write_file(dir.file("odd.bin"), d.us_bin.substr(0, 2352 * 2 + 1)));
    ASSERT_EQ(::mkdir(dir.file("end").c_str(), 0700), 0);
    ASSERT_TRUE(gktest::write_file(dir.file("end/VKJP02End.iso"), d.jp_end));
    // Status 0 is for a path with nothing to read, empty or absent, and status 1 for a file that
    // exists and is refused. US.BIN verifies, so the extension counts in any case; t.cue.bak is
    // judged by its last extension and gets reason 2.
    const struct {
        std::string path;
        int status, reason;
    } cases[] = {
        // The Japanese BIN is no whole number of 2,048-byte sectors: the
        // alignment check refuses it before the layout check.
        {dir.file("v5.bin"), 1, 7},  {dir.file("v1.iso"), 1, 5},   {dir.file("US.BIN"), 2, 0},
        {dir.file("t.cue.bak"), 1, 2}, {dir.file("missing.bin"), 0, 4}, {dir.file("odd.bin"), 1, 6},
        {"", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const VeskarV1Track02Intake r = intake(c.path);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.reason, c.reason);
    }
    // The all-zero End file carries the first variant-4 digest: refused, with
    // every other field filled.
    const VeskarV1Track02Intake r = intake(dir.file("end/VKJP02End.iso"));
    EXPECT_EQ(r.status, 1);
    EXPECT_STREQ(veskar_v1_track02_media_failure_reason_id(r.reason), "source_content_empty");
    // Unlike the refused sheets, this refusal keeps its variant: the digest was recognised before
    // the content was found to be empty.
    EXPECT_EQ(r.variant, 4);
    EXPECT_EQ(r.cooked_sectors, 1);
    EXPECT_EQ(r.file_size, d.jp_end.size());
    EXPECT_EQ(r.sector_count, 149u);
    // A cooked image has nothing before its user data, so the length is the whole file, 149 *
    // 2,048 = 305,152 bytes.
    EXPECT_EQ(r.user_data_length, 149u * 2048);
    EXPECT_EQ(std::string(r.track02_md5), gktest::md5_of(d.jp_end));
    EXPECT_EQ(veskar_v1_track02_raw_media_intake_discover("x.bin", nullptr), 0);
}

TEST_F(VeskarIntake, SplitSetsJoinIntoTheCacheOnceAndLeaveNoTemporary) {
    ASSERT_TRUE(vk::write_us_split(dir.file("split")));
    ASSERT_TRUE(vk::write_jp(dir.file("jp")));
    const std::string cache = gktest::home_dir() + "/.glimmerak/cache/veskar";
    // The joined image is named after this digest in the cache, so the expected path can be worked
    // out before the join.
    const std::string us_md5 = veskar_v1_track02_md5_for_variant(5);
    const VeskarV1Track02Intake first = intake(dir.file("split/VKUS02.iso"));
    ASSERT_EQ(first.status, 2) << first.reason;
    EXPECT_EQ(first.variant, 5);
    EXPECT_EQ(std::string(first.track02_path), cache + "/VKUS02-" + us_md5 + ".iso");
    // The file's identity is taken before and after the second intake. An equal inode rules out a
    // new file renamed into place, and an equal modification time rules out a rewrite of the old
    // one.
    struct stat before{}, after{};
    ASSERT_EQ(::stat(first.track02_path, &before), 0);
    // Entering the set by its End file has to reach the same joined image as entering it by its
    // first file.
    const VeskarV1Track02Intake second = intake(dir.file("split/VKUS02End.iso"));
    EXPECT_EQ(std::string(second.track02_path), first.track02_path);
    ASSERT_EQ(::stat(second.track02_path, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

    // The Japanese set joins into the CUE/ISO image through its sheet.
    const VeskarV1Track02Intake jp = intake(dir.file("jp/") + vk::kJpIsoCue);
    ASSERT_EQ(jp.status, 2) << jp.reason;
    EXPECT_TRUE(veskar_v1_track02_md5_is_variant_4a(jp.track02_md5));
    // One image from the US set and one from the Japanese set. A temporary with an ordinary name
    // would raise the count.
    EXPECT_EQ(names_in(cache).size(), 2u) << "only the two joined images";

    // A join that does not hash to the catalogue's image is thrown away,
    // temporary and all, and the first file's own digest decides.
    {
        gktest::ScopedTestCatalogue other;
        std::string error;
        // The added row gives the US ISO edition a digest that the joined bytes do not have, and
        // it is expected to prevail over the row in the catalogue text before it.
        ASSERT_TRUE(other.install(vk::catalogue_text() + "edition veskar pce-en-iso " + std::string(32, 'a') + "\n",
                                  &error))
            << error;
        // The image joined earlier still lies in the cache, yet it must not be accepted under this
        // catalogue: the path falls back to the split file.
        const VeskarV1Track02Intake refused = intake(dir.file("split/VKUS02.iso"));
        EXPECT_EQ(refused.reason, 6);
        EXPECT_EQ(std::string(refused.track02_path), dir.file("split/VKUS02.iso"));
        EXPECT_EQ(names_in(cache).size(), 2u) << "no temporary left behind";
    }

    // Without its Track 19 the first file's own digest decides.
    ASSERT_EQ(std::remove(dir.file("split/VKUS19.iso").c_str()), 0);
    // The joined image is still cached from the first intake, but a set that has lost a part is
    // not answered from it. The path stays on the lone file.
    const VeskarV1Track02Intake alone = intake(dir.file("split/VKUS02.iso"));
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.reason, 6);
    EXPECT_EQ(std::string(alone.track02_path), dir.file("split/VKUS02.iso"));
}

TEST_F(VeskarIntake, IdentityTimesAndWholeImageOperations) {
    const std::string us = veskar_v1_track02_md5_for_variant(2);
    std::string upper = us;
    for (char &c : upper) c = (char)std::toupper((unsigned char)c);
    EXPECT_EQ(veskar_v1_track02_variant_for_md5(us.c_str()), 2);
    // Digest text is compared exactly, in lower case. The same digest in capitals is unknown.
    EXPECT_EQ(veskar_v1_track02_variant_for_md5(upper.c_str()), 0);
    // Index 6 holds a digest that belongs to variant 4, so looking it up does not give 6 back.
    EXPECT_EQ(veskar_v1_track02_variant_for_md5(veskar_v1_track02_md5_for_variant(6)), 4);
    // variant_from_md5 is a different lookup from variant_for_md5: it does not know the digest of
    // variant 5 and answers 0.
    EXPECT_EQ(veskar_v1_track02_variant_from_md5(veskar_v1_track02_md5_for_variant(5)), 0);
    EXPECT_EQ(veskar_v1_track02_variant_for_md5(nullptr), 0);
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(veskar_v1_track02_raw_bytes_match_md5(abc, 3, "900150983cd24fb0d6963f7d28e17f72"), 1);
    // One digit short: a text that is merely the beginning of the right digest must not match.
    EXPECT_EQ(veskar_v1_track02_raw_bytes_match_md5(abc, 3, "900150983cd24fb0d6963f7d28e17f7"), 0);
    EXPECT_EQ(veskar_v1_track02_raw_bytes_match_md5(abc, 3, "900150983CD24FB0D6963F7D28E17F72"), 0);
    // A running digest fed piece by piece, across block edges, gives the
    // digest of the whole (RFC 1321's last test message).
    const std::string digits = "1234567890123456789012345678901234567890123456789012345678901234567890"
                               "1234567890";
    AssetMd5Context md5;
    ASSERT_EQ(md5_init(&md5), 1);
    const uint8_t *p = reinterpret_cast<const uint8_t *>(digits.data());
    vkr_md5_update(&md5, p, 1);
    // The pieces are 1, 64 and 15 bytes. The first leaves one byte waiting in a 64-byte block, the
    // second fills that block and leaves one byte again, and the last brings the total to 80.
    vkr_md5_update(&md5, p + 1, 64);
    vkr_md5_update(&md5, p + 65, digits.size() - 65);
    // Room for 32 hex digits and the closing zero.
    char text[33];
    ASSERT_EQ(md5_final(&md5, text), 1);
    EXPECT_STREQ(text, "57edf4a22be3c955ac49da2e2107b67a");
    const vk::Disc &d = vk::disc();
    EXPECT_EQ(veskar_v1_track02_raw_bytes_match_md5((const uint8_t *)d.us_bin.data(), d.us_bin.size(), us.c_str()), 1);
    // A proof never stands for bytes changed since, nor for another image of
    // the same length and digest text, in the same buffer or a copy.
    std::string image = d.us_bin;
    // Points into the string itself, so the edits below change the bytes under an unchanged
    // pointer and length. The string must not be resized while this pointer is in use.
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(image.data());
    // The untouched image is checked first and last, with a changed middle byte and a changed
    // final byte between. The last row shows that a refusal does not stick once the right bytes
    // are back.
    const struct {
        size_t at;
        char value;
        int match;
    } changes[] = {{0, 0, 1}, {image.size() / 2, 0x5A, 0}, {image.size() - 1, 0x01, 0}, {0, 0, 1}};
    for (const auto &c : changes) {
        SCOPED_TRACE(c.at);
        const char kept = image[c.at];
        if (!c.match) image[c.at] = (char)(image[c.at] ^ c.value);
        EXPECT_EQ(veskar_v1_track02_raw_bytes_match_md5(bytes, image.size(), us.c_str()), c.match);
        // One byte less must fail in each row, also when the bytes are unchanged.
        EXPECT_EQ(veskar_v1_track02_raw_bytes_match_md5(bytes, image.size() - 1, us.c_str()), 0);
        // Puts the byte back, since the next row assumes the true image.
        image[c.at] = kept;
    }
    // An entry's proof stands for its own buffer, length and digest text and
    // nothing else: a copy with one byte changed is hashed, and refused.
    VeskarV1Track02Proof proof;
    // Filled with junk so that a failed prove has to clear proven itself.
    std::memset(&proof, 0x5A, sizeof proof);
    EXPECT_EQ(veskar_v1_track02_prove(bytes, image.size() - 1, us.c_str(), &proof), 0);
    EXPECT_EQ(proof.proven, 0);
    EXPECT_EQ(veskar_v1_track02_proof_covers(&proof, bytes, image.size() - 1, us.c_str()), 0);
    ASSERT_EQ(veskar_v1_track02_prove(bytes, image.size(), us.c_str(), &proof), 1);
    std::string changed = image;
    changed[changed.size() / 2] ^= 0x5A;
    const uint8_t *other = reinterpret_cast<const uint8_t *>(changed.data());
    const std::string jp = veskar_v1_track02_md5_for_variant(1);
    // covers tells whether the proof alone answers for the use; accepted allows hashing when it
    // does not. The uncovered rows here are also wrong by their hash, so both columns are 0 for
    // them.
    const struct {
        const uint8_t *bytes;
        uint64_t length;
        const char *md5;
        int covers, accepted;
    } uses[] = {{bytes, image.size(), us.c_str(), 1, 1},      {other, image.size(), us.c_str(), 0, 0},
                {bytes, image.size() - 1, us.c_str(), 0, 0},  {bytes, image.size(), jp.c_str(), 0, 0},
                {bytes, image.size(), upper.c_str(), 0, 0}};
    for (const auto &u : uses) {
        EXPECT_EQ(veskar_v1_track02_proof_covers(&proof, u.bytes, u.length, u.md5), u.covers);
        EXPECT_EQ(veskar_v1_track02_proof_or_prove(&proof, u.bytes, u.length, u.md5), u.accepted);
    }
    // With no proof to lean on the bytes are hashed, so the true image passes and the changed copy
    // fails.
    EXPECT_EQ(veskar_v1_track02_proof_or_prove(nullptr, bytes, image.size(), us.c_str()), 1);
    EXPECT_EQ(veskar_v1_track02_proof_or_prove(nullptr, other, image.size(), us.c_str()), 0);

    // Frames are (minutes * 60 + seconds) * 75 + frames, so 1:2:3 gives 62 * 75 + 3 = 4,653.
    // 954437:10:45 gives 4,294,966,500 + 795 = 4,294,967,295, the largest 32-bit value; one frame
    // more is refused instead of wrapping to 0.
    const struct {
        const char *text;
        int ok;
        uint32_t frames;
    } times[] = {{"00:03:00", 1, 225},       {"01:00:00", 1, 4500}, {" 1:2:3 \r\n", 1, 4653},
                 {"954437:00:00", 1, 4294966500u}, {"954437:10:45", 1, 4294967295u}, {"954437:10:46", 0, 0}, {"954438:00:00", 0, 0},
                 {"00:59:74", 1, 4499},      {"00:00", 0, 0},       {"+1:00:00", 0, 0}, {"1:00:00x", 0, 0}};
    for (const auto &t : times) {
        uint32_t frames = 7;
        EXPECT_EQ(veskar_v1_track02_media_parse_msf(t.text, &frames), t.ok) << t.text;
        // The output is compared on success alone; what a refused time leaves in it is not laid
        // down here.
        if (t.ok) {
            EXPECT_EQ(frames, t.frames) << t.text;
        }
    }
    uint32_t frames = 0;
    EXPECT_EQ(veskar_v1_track02_media_parse_index01("index 01 00:03:00", &frames), 1);
    EXPECT_EQ(veskar_v1_track02_media_parse_index01("INDEX 00 00:03:00", &frames), 0);
    EXPECT_EQ(veskar_v1_track02_media_ieq("VKJP02.ISO", "vkjp02.iso"), 1);
    EXPECT_EQ(veskar_v1_track02_media_ieq("a", nullptr), 0);
    char joined[512];
    EXPECT_EQ(veskar_v1_track02_media_join_cue_member("/a/b/x.cue", "t.bin", joined), 1);
    EXPECT_STREQ(joined, "/a/b/t.bin");
    // A sheet path without a folder adds nothing in front, so the member's name comes back as it
    // stands.
    EXPECT_EQ(veskar_v1_track02_media_join_cue_member("x.cue", "C:t.bin", joined), 1);
    EXPECT_STREQ(joined, "C:t.bin");
    EXPECT_EQ(veskar_v1_track02_media_join_cue_member("x.cue", "", joined), 0);

    // Quest blocks: dungeon d at user-data sector 71 + 128 d of each raw image.
    std::vector<uint8_t> block(VESKAR_QUEST_BLOCK_BYTES, 0xEE);
    const uint8_t *bin = (const uint8_t *)d.us_bin.data();
    // Dungeon 1 begins at user-data sector 71 + 128 = 199. In the raw US image that is sector 225
    // + 199 = 424, while the cooked stream it is compared with starts at INDEX 01 and needs no
    // shift.
    EXPECT_EQ(veskar_v1_track02_extract_quest_block(bin, d.us_bin.size(), 2, 1, block.data(), block.size()), 1);
    EXPECT_EQ(std::memcmp(block.data(), d.us_stream.data() + (71 + 128) * 2048, block.size()), 0);
    // The last row ends the image 100 sectors after raw sector 296, where dungeon 0 begins (225 +
    // 71). The block starts inside the image but does not fit.
    const struct {
        int variant, dungeon;
        size_t length, capacity;
        int result;
    } blocks[] = {{2, 7, d.us_bin.size(), block.size(), -1}, {4, 0, d.us_bin.size(), block.size(), -2},
                  {2, 0, d.us_bin.size(), block.size() - 1, -1}, {2, 0, (296 + 100) * 2352, block.size(), -3}};
    for (const auto &b : blocks) {
        // Refilled before each refusal, so zeros found afterwards were written by that call.
        std::fill(block.begin(), block.end(), 0xEE);
        EXPECT_EQ(veskar_v1_track02_extract_quest_block(bin, b.length, b.variant, b.dungeon, block.data(), b.capacity),
                  b.result);
        // A refused block leaves the caller's whole stated capacity zeroed, never part of a block
        // or the old contents. In the row that is one byte short, the byte beyond the capacity is
        // not counted.
        EXPECT_EQ(std::count(block.begin(), block.begin() + (ptrdiff_t)b.capacity, 0), (ptrdiff_t)b.capacity);
    }
    EXPECT_STREQ(veskar_v1_track02_block_status_name(-3), "OUT_OF_RANGE");
    EXPECT_STREQ(veskar_v1_track02_block_status_name(7), "UNKNOWN");
    EXPECT_STREQ(veskar_v1_track02_media_failure_reason_id(12), "none");
}

TEST_F(VeskarIntake, RawSheetAdmissionAndInitialEnvelopeSelections) {
    const vk::Disc &d = vk::disc();
    const int32_t yes[2] = {1, 1}, no[2] = {1, 0};
    const std::string us = veskar_v1_track02_md5_for_variant(2), jp = veskar_v1_track02_md5_for_variant(1);
    const uint8_t *us_bin = (const uint8_t *)d.us_bin.data(), *jp_bin = (const uint8_t *)d.jp_bin.data();
    // The first two rows are admitted and the others spoil one of them: the start frame, a sheet
    // flag, the last byte of a sector, or the digest. The last row has the Japanese start and
    // digest with US bytes, so only the bytes give it away.
    const struct {
        const char *name;
        VeskarV1Track02RawCueInput input;
        int result;
    } admissions[] = {
        {"us", {yes, 1, 225, 1, us_bin, d.us_bin.size(), us.c_str()}, 1},
        {"jp", {yes, 1, 224, 1, jp_bin, d.jp_bin.size(), jp.c_str()}, 1},
        {"us at 224", {yes, 1, 224, 1, us_bin, d.us_bin.size(), us.c_str()}, 0},
        {"sheet flag", {no, 1, 225, 1, us_bin, d.us_bin.size(), us.c_str()}, 0},
        {"part sector", {yes, 1, 225, 1, us_bin, d.us_bin.size() - 1, us.c_str()}, 0},
        {"other bytes", {yes, 1, 224, 1, us_bin, d.us_bin.size(), jp.c_str()}, 0},
    };
    for (const auto &a : admissions) {
        VeskarV1Track02RawCueAdmission out;
        EXPECT_EQ(veskar_v1_track02_raw_cue_admit(&a.input, &out), a.result) << a.name;
        // The output starts uninitialised, so this flag must be written on a refusal too.
        EXPECT_EQ(out.flags[4], a.result) << a.name;
        if (a.result) {
            EXPECT_STREQ(out.label, "raw_track02_bin_cue_admitted_iso_blocked_no_fallback");
        }
    }
    VeskarV1InitialEnvelopeSelection sel;
    const VeskarV1InitialEnvelopeRawInput raw = {yes, 1, us.c_str(), us_bin, d.us_bin.size(), 225};
    ASSERT_EQ(veskar_v1_dungeon_handoff_select_initial_level(&raw, &sel), 1);
    // The raw sector counts from the start of the BIN: 225 frames before INDEX 01 plus user-data
    // sector 2,898 make 3,123.
    EXPECT_EQ(sel.raw_sector, 3123);
    EXPECT_EQ(sel.user_data_sector, 2898);
    EXPECT_EQ(sel.header_long, 0x0108E938u);
    EXPECT_STREQ(sel.label, "raw_track02_initial_envelope");
    const VeskarV1InitialEnvelopeRawInput jp_raw = {yes, 1, jp.c_str(), jp_bin, d.jp_bin.size(), 224};
    ASSERT_EQ(veskar_v1_dungeon_handoff_select_initial_level(&jp_raw, &sel), 1);
    // The same user-data sector 2,898, with the Japanese start of 224 in front of it.
    EXPECT_EQ(sel.raw_sector, 3122);
    const std::string jp_iso = veskar_v1_track02_md5_for_variant(4);
    const VeskarV1InitialEnvelopeIsoInput iso = {(const uint8_t *)d.jp_stream.data(), d.jp_stream.size(), jp_iso.c_str()};
    ASSERT_EQ(veskar_v1_dungeon_handoff_select_initial_level_jp_cue_iso(&iso, &sel), 1);
    // A cooked image has no frames or sector headers to skip: sector 2,898 begins at 2,898 * 2,048
    // = 5,935,104, and the header lies 276 bytes into it.
    EXPECT_EQ(sel.header_offset, 5935380);
    EXPECT_EQ(sel.raw_form, 0);
    const VeskarV1InitialEnvelopeIsoInput us_iso = {(const uint8_t *)d.us_stream.data(), d.us_stream.size(),
                                                    veskar_v1_track02_md5_for_variant(5)};
    EXPECT_EQ(veskar_v1_dungeon_handoff_select_initial_level_jp_cue_iso(&us_iso, &sel), 0);
    // sel still held the Japanese selection from the call before, so a 0 here shows that a refusal
    // clears the old result.
    EXPECT_EQ(sel.found, 0);
}
