// Title D's CD media classification: the CUE grammar, the shapes a path or a
// folder can have, the zip and CloneCD packages, and the searches for a CUE
// pair or package.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_vpath.h"
#include "shared/media/admission/glimmerak_veskar_media.h"
#include "support/test_support.h"

namespace {

using gktest::TempDir;
using gktest::write_file;

int parse(const std::string &sheet, GlimmerakVeskarMedia *m) {
    return GlimmerakVeskarMedia_ParseCue(sheet.data(), sheet.size(), m);
}

// Compares the whole struct, padding included, so it holds only where the failing call cleared
// everything and not just some fields.
bool zeroed(const GlimmerakVeskarMedia &m) {
    GlimmerakVeskarMedia z;
    GlimmerakVeskarMedia_Init(&z);
    return std::memcmp(&m, &z, sizeof z) == 0;
}

using gktest::md5_of;

// A 2,048-byte-sector image whose sector 16 is a primary volume descriptor.
std::string iso_image(size_t sectors = 20) {
    // Sector 16 starts at byte 32,768, so sectors must be at least 17; the default of 20 gives
    // 40,960 bytes.
    std::string img(sectors * 2048, '\0');
    img[16 * 2048] = 1;
    std::memcpy(&img[16 * 2048 + 1], "CD001", 5);
    return img;
}

// Runs cmd with dir as the working folder and is true only for exit code 0. The folder name stands
// in single quotes, so it must not contain one itself.
bool sh(const std::string &dir, const std::string &cmd) {
    return gktest::run_program({"sh", "-c", "cd '" + dir + "' && " + cmd + " >/dev/null 2>&1"}).exit_code == 0;
}

// An audio track and a raw data track in files of their own. The names are relative, so the same
// sheet can be written into any folder and means the files beside it.
const char *const kPairSheet =
    "FILE \"track01.ogg\" OGG\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
    "FILE \"track02.bin\" BINARY\n  TRACK 02 MODE1/2352\n    INDEX 01 00:00:00\n";

TEST(VeskarMedia, BuiltInSheetsPass) { EXPECT_EQ(GlimmerakVeskarMedia_SelfTest(), 0); }

TEST(VeskarMedia, SheetsThatFailAndWhatTheyLeave) {
    struct Case {
        const char *name;
        std::string sheet;
    };
    // Complete except for its INDEX line, so the line appended in each time case is what makes the
    // sheet fail.
    const std::string body = "FILE \"t.bin\" BINARY\nTRACK 02 MODE1/2352\n";
    // Times are minutes, seconds and frames with 75 frames to the second, so 60 and 75 are the
    // first values out of range; track numbers go from 1 to 99. The malformed time in track 3
    // comes after a good Track 02, which shows that a late failure also clears what earlier lines
    // had filled in.
    const Case cases[] = {
        {"empty text", ""},
        {"comments, REM and FILE only", "# x\n; y\nREM COMMENT\nFILE \"t.bin\" BINARY\n"},
        {"seconds of 60", body + "INDEX 01 00:60:00\n"},
        {"frames of 75", body + "INDEX 01 00:00:75\n"},
        {"no time", body + "INDEX 01\n"},
        {"garbage after the time", body + "INDEX 01 00:00:00x\n"},
        {"malformed time in track 3", body + "INDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 01 1:2\n"},
        {"data track in a WAVE file", "FILE \"t.iso\" WAVE\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n"},
        {"TRACK before FILE", "TRACK 02 MODE1/2048\nINDEX 01 00:00:00\n"},
        {"track 0", "FILE t.bin BINARY\nTRACK 00 AUDIO\n"},
        {"track 100", "FILE t.bin BINARY\nTRACK 100 AUDIO\n"},
        {"track without a number", "FILE t.bin BINARY\nTRACK AUDIO\n"},
        {"track without a type", "FILE t.bin BINARY\nTRACK 01\n"},
        {"INDEX before TRACK", "FILE t.bin BINARY\nINDEX 01 00:00:00\nTRACK 01 AUDIO\n"},
        {"PREGAP before TRACK", "FILE t.bin BINARY\nPREGAP 00:02:00\nTRACK 01 AUDIO\n"},
        {"FILE without a type", "FILE t.bin\nTRACK 01 AUDIO\n"},
        {"FILE with an empty quoted name", "FILE \"\" BINARY\nTRACK 01 AUDIO\n"},
        {"FILE with an unclosed quote", "FILE \"t.bin BINARY\nTRACK 01 AUDIO\n"},
        {"FILE name of 512 bytes", "FILE " + std::string(512, 'n') + " BINARY\nTRACK 01 AUDIO\n"},
    };
    for (const Case &c : cases) {
        GlimmerakVeskarMedia m;
        // Filled with a pattern first, so that the zeroes found afterwards must have been written
        // by the failing parse.
        std::memset(&m, 0x5A, sizeof m);
        EXPECT_EQ(parse(c.sheet, &m), -1) << c.name;
        EXPECT_TRUE(zeroed(m)) << c.name;
    }
    GlimmerakVeskarMedia m;
    EXPECT_EQ(GlimmerakVeskarMedia_ParseCue(nullptr, 3, &m), -1);
    EXPECT_EQ(GlimmerakVeskarMedia_ParseCue("x", 1, nullptr), -1);
}

TEST(VeskarMedia, SheetFieldsFromTheGrammar) {
    GlimmerakVeskarMedia m;
    // Minutes have no upper limit; keywords and type words in any case; a
    // BINARY type followed by a tab is binary.
    ASSERT_EQ(parse("  file \"Track 01.ogg\" OGG\r\ntrack 1 audio\nindex 01 00:00:00\n"
                    "FILE x.bin binary\tEXTRA\nTRACK 02 mode1/2352\nPREGAP 00:02:00\nINDEX 00 00:00:00\n"
                    "INDEX 01 123:00:00\nTRACK 03 AUDIO\nINDEX 01 123:00:74\n",
                    &m),
              0);
    // A minute is 60 * 75 = 4,500 sectors, so 123:00:00 is sector 553,500. Neither the PREGAP of
    // two seconds nor INDEX 00 moves the start; it is taken from INDEX 01 alone.
    EXPECT_EQ(m.track02_lba, 123u * 4500u);
    EXPECT_EQ(m.track03_lba, 123u * 4500u + 74u);
    EXPECT_EQ(m.track02_lba_set, 1);
    EXPECT_EQ(m.track03_lba_set, 1);
    // Keywords are matched in any case, but file names keep their case and the spaces inside the
    // quotes.
    EXPECT_STREQ(m.track01_path, "Track 01.ogg");
    EXPECT_STREQ(m.track02_path, "x.bin");
    // A track belongs to the last FILE line before it, so Track 03 shares the file of Track 02.
    EXPECT_STREQ(m.track03_path, "x.bin");
    EXPECT_STREQ(m.data_path, "x.bin");
    EXPECT_EQ(m.audio_track_count, 2);
    EXPECT_EQ(m.data_sector_size, 2352);
    EXPECT_EQ(m.single_data_track, 1);
    EXPECT_EQ(m.track01_ok, 1);
    EXPECT_EQ(m.pair_complete, 1);
    EXPECT_EQ(m.layout, VESKAR_MEDIA_LAYOUT_BIN_CUE);
    EXPECT_EQ(m.from_cue, 1);

    // Two MODE1 data tracks: no sector size, no single data track.
    ASSERT_EQ(parse("FILE a.bin BINARY\nTRACK 02 MODE1/2352\nINDEX 01 00:00:00\n"
                    "FILE b.bin BINARY\nTRACK 02 MODE1/2352\nINDEX 01 00:00:00\n",
                    &m),
              0);
    EXPECT_EQ(m.data_sector_size, 0);
    EXPECT_EQ(m.single_data_track, 0);
    EXPECT_EQ(m.track02_candidate, 0);

    // A MODE2 data track is a data track, but not the MODE1 track the pair needs.
    ASSERT_EQ(parse("FILE a.bin BINARY\nTRACK 02 MODE2/2352\nINDEX 01 00:00:00\n", &m), 0);
    EXPECT_EQ(m.has_data_track, 1);
    EXPECT_EQ(m.single_data_track, 0);

    // A line over 1,023 characters is cut there; its rest is the next line.
    std::string cut = "REM " + std::string(1019, 'x') + "FILE a.bin BINARY\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n";
    ASSERT_EQ(parse(cut, &m), 0);
    EXPECT_STREQ(m.track02_path, "a.bin");
    EXPECT_EQ(m.data_sector_size, 2048);

    // No line break at the end, and no data files at all.
    ASSERT_EQ(parse("FILE a.wav WAVE\nTRACK 01 AUDIO", &m), 0);
    // A return of 0 means that the sheet was parsed, not that a usable data track was found;
    // callers have to look at the layout too.
    EXPECT_EQ(m.layout, VESKAR_MEDIA_LAYOUT_UNKNOWN);
    EXPECT_EQ(m.wav_file_count, 1);
}

TEST(VeskarMedia, LayoutNames) {
    // Numbers outside the known layouts, here 6 and -1, fall back to the same text as layout 0.
    EXPECT_STREQ(GlimmerakVeskarMedia_LayoutLabel(0), "unknown");
    EXPECT_STREQ(GlimmerakVeskarMedia_LayoutLabel(6), "unknown");
    EXPECT_STREQ(GlimmerakVeskarMedia_LayoutLabel(3), "BIN/CUE Track 02");
    EXPECT_STREQ(GlimmerakVeskarMedia_LayoutId(4), "iso-ogg-cue");
    EXPECT_STREQ(GlimmerakVeskarMedia_LayoutId(-1), "unknown");
}

TEST(VeskarMedia, SingleBinImageYieldsItsTrack02Slice) {
    TempDir dir;
    const std::string sheet =
        "FILE \"disc.bin\" BINARY\n"
        "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        "  TRACK 02 MODE1/2352\n    INDEX 01 10:00:00\n"
        "  TRACK 03 AUDIO\n    INDEX 01 30:00:00\n";
    ASSERT_TRUE(write_file(dir.file("disc.cue"), sheet));
    // Track 02 starts at 10:00:00, which is sector 45,000, and Track 03 at 30:00:00, sector
    // 135,000. The slice is therefore 90,000 sectors of 2,352 bytes, and the image needs 135,000
    // sectors, 317,520,000 bytes, to hold it.
    const uint64_t start = 45000ull * 2352;
    const uint64_t length = 90000ull * 2352;
    // A sparse file of the full length: only its size matters here.
    ASSERT_TRUE(write_file(dir.file("disc.bin"), ""));
    ASSERT_EQ(::truncate(dir.file("disc.bin").c_str(), (off_t)(start + length)), 0);
    GlimmerakVeskarMedia m;
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyPath(dir.file("disc.cue").c_str(), &m), 0);
    // The slice is written into the path itself as offset and length in bytes, so code that reads
    // by path gets Track 02 without knowing about the sheet.
    const std::string slice = dir.file("disc.bin") + "::slice@" + std::to_string(start) + ":" + std::to_string(length);
    EXPECT_EQ(std::string(m.track02_path), slice);
    EXPECT_EQ(std::string(m.data_path), slice);
    EXPECT_EQ(std::string(m.cue_path), dir.file("disc.cue"));
    // Track 01 keeps the path of the whole image; only the data track is cut out.
    EXPECT_EQ(std::string(m.track01_path), dir.file("disc.bin"));
    EXPECT_EQ(m.pair_complete, 1);

    // One byte short: the plain file stays the Track 02 path.
    ASSERT_EQ(::truncate(dir.file("disc.bin").c_str(), (off_t)(start + length - 1)), 0);
    // An image that ends before the start of Track 03 cannot hold the whole slice, so no slice
    // path is made; the classification itself still succeeds.
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyPath(dir.file("disc.cue").c_str(), &m), 0);
    EXPECT_EQ(std::string(m.track02_path), dir.file("disc.bin"));
}

TEST(VeskarMedia, SheetFromDiskResolvesBesideItself) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("a.cue"), kPairSheet));
    GlimmerakVeskarMedia m;
    // The Track 02 file is missing: still a classification, with the joined
    // path but no pair.
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyPath(dir.file("a.cue").c_str(), &m), 0);
    EXPECT_EQ(std::string(m.track02_path), dir.file("track02.bin"));
    // The sheet's own path is filled in only once the data file can be opened, so an empty
    // cue_path tells this state from a resolved sheet.
    EXPECT_EQ(std::string(m.cue_path), "");
    EXPECT_EQ(m.pair_complete, 1) << "left as parsed when the data file is absent";

    // Two raw sectors of 2,352 bytes. From here on the data file opens, so the audio file is
    // looked for as well and pair_complete can drop to 0.
    ASSERT_TRUE(write_file(dir.file("track02.bin"), std::string(4704, 'd')));
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyPath(dir.file("a.cue").c_str(), &m), 0);
    EXPECT_EQ(std::string(m.data_path), dir.file("track02.bin"));
    EXPECT_EQ(std::string(m.cue_path), dir.file("a.cue"));
    EXPECT_EQ(m.pair_complete, 0) << "the Track 01 file does not open";

    ASSERT_TRUE(write_file(dir.file("track01.ogg"), "OggS"));
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyPath(dir.file("a.cue").c_str(), &m), 0);
    EXPECT_EQ(m.pair_complete, 1);
    EXPECT_EQ(std::string(m.track01_path), dir.file("track01.ogg"));

    // An ISO data track named by the sheet is checked for its file system.
    ASSERT_TRUE(write_file(dir.file("d.iso"), iso_image()));
    ASSERT_TRUE(write_file(dir.file("b.cue"), "FILE track01.ogg OGG\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                              "FILE d.iso BINARY\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n"));
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyPath(dir.file("b.cue").c_str(), &m), 0);
    EXPECT_EQ(m.layout, VESKAR_MEDIA_LAYOUT_ISO_AUDIO);
    EXPECT_EQ(m.iso9660_verified, 1);

    // A sheet over 1 MiB is not read.
    ASSERT_TRUE(write_file(dir.file("big.cue"), std::string(kPairSheet) + std::string((1u << 20), '\n')));
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyPath(dir.file("big.cue").c_str(), &m), -1);
}

TEST(VeskarMedia, PlainFilesByExtension) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("t.ISO"), iso_image()));
    // Long enough to have a sector 16, but without the "CD001" mark: such a file is still offered
    // as a Track 02 candidate, only not as verified.
    ASSERT_TRUE(write_file(dir.file("plain.iso"), std::string(40000, 'x')));
    // A raw image: sector 16's user data starts 16 bytes into the sector.
    std::string raw(20 * 2352, '\0');
    // Each raw sector has 2,352 bytes, so the descriptor's type byte lies at 16 * 2,352 + 16 =
    // 37,648 and the mark follows it.
    raw[16 * 2352 + 16] = 1;
    std::memcpy(&raw[16 * 2352 + 17], "CD001", 5);
    ASSERT_TRUE(write_file(dir.file("t.bin"), raw));
    struct Case {
        std::string path;
        int rc;
        int32_t layout;
        int32_t iso9660;
        int32_t candidate;
    };
    // The extension decides the layout, in upper or lower case. music.ogg is not written to the
    // folder and is classified all the same, while an unknown or missing extension is refused with
    // the fields left at 0.
    const Case cases[] = {
        {dir.file("t.ISO"), 0, VESKAR_MEDIA_LAYOUT_ISO, 1, 1},
        {dir.file("plain.iso"), 0, VESKAR_MEDIA_LAYOUT_ISO, 0, 1},
        {dir.file("t.bin"), 0, VESKAR_MEDIA_LAYOUT_RAW_BIN, 1, 1},
        {dir.file("music.ogg"), 0, VESKAR_MEDIA_LAYOUT_OGG_ONLY, 0, 0},
        {dir.file("readme.txt"), -1, 0, 0, 0},
        {dir.file("noext"), -1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        GlimmerakVeskarMedia m;
        EXPECT_EQ(GlimmerakVeskarMedia_ClassifyPath(c.path.c_str(), &m), c.rc) << c.path;
        EXPECT_EQ(m.layout, c.layout) << c.path;
        EXPECT_EQ(m.iso9660_verified, c.iso9660) << c.path;
        EXPECT_EQ(m.track02_candidate, c.candidate) << c.path;
        // After a refusal there is no data path to compare.
        if (c.rc == 0) {
            EXPECT_EQ(std::string(m.data_path), c.path);
        }
    }
}

TEST(VeskarMedia, FolderPicksTheBestScoringFile) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("a.iso"), iso_image()));
    ASSERT_TRUE(sh(dir.path(), "mkdir -p set/deeper"));
    ASSERT_TRUE(write_file(dir.file("set/deeper/game.cue"), kPairSheet));
    // The data file is needed for the cue_path checked below, which stays empty for a sheet whose
    // Track 02 file does not open.
    ASSERT_TRUE(write_file(dir.file("set/deeper/track02.bin"), std::string(2352, 'd')));
    GlimmerakVeskarMedia m;
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyDirectory(dir.path().c_str(), &m), 0);
    EXPECT_EQ(m.layout, VESKAR_MEDIA_LAYOUT_BIN_CUE);  // 60 beats the verified ISO's 50
    EXPECT_EQ(std::string(m.cue_path), dir.file("set/deeper/game.cue"));

    // Four levels down is out of reach.
    TempDir deep;
    ASSERT_TRUE(sh(deep.path(), "mkdir -p a/b/c/d"));
    ASSERT_TRUE(write_file(deep.file("a/b/c/d/x.iso"), iso_image()));
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyDirectory(deep.path().c_str(), &m), -1);
    // Three levels below the folder is the deepest place still searched, so the same call now
    // succeeds.
    ASSERT_TRUE(write_file(deep.file("a/b/c/x.iso"), iso_image()));
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyDirectory(deep.path().c_str(), &m), 0);

    // A path to a file is refused here, although ClassifyPath would accept it.
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyDirectory(dir.file("a.iso").c_str(), &m), -1);
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyDirectory(nullptr, &m), -1);
}

TEST(VeskarMedia, FolderWalkStopsAfterItsFileBudget) {
    TempDir dir;
    // 200 usable sheets, but a walk examines 160 files at most.
    for (int i = 0; i < 200; ++i) {
        // The files named by these sheets do not exist. Collecting still lists the sheets, so a
        // listed path is no proof of a complete pair.
        ASSERT_TRUE(write_file(dir.file("s" + std::to_string(i) + ".cue"), kPairSheet));
    }
    // There is room for 300 paths, more than the sheets written, so the 160 below comes from the
    // walk's budget and not from the capacity.
    std::vector<char[VESKAR_MEDIA_PATH_SIZE]> paths(300);
    EXPECT_EQ(GlimmerakVeskarMedia_CollectCuePaths(dir.path().c_str(), paths.data(), 300), 160);
}

// A scan lists the walk once and classifies and collects over the list:
// both must answer as the folder functions do, with a folder reached
// through a link followed, hidden names counted, and the budget kept.
TEST(VeskarMedia, AListedWalkAnswersAsTheFolderWalks) {
    TempDir dir;
    TempDir outside;
    ASSERT_TRUE(write_file(outside.file("game.cue"), kPairSheet));
    ASSERT_TRUE(write_file(outside.file("track02.bin"), std::string(2352, 'd')));
    ASSERT_EQ(::symlink(outside.path().c_str(), dir.file("linked").c_str()), 0);
    ASSERT_TRUE(write_file(dir.file(".hidden.iso"), iso_image()));
    ASSERT_TRUE(write_file(dir.file("plain.dat"), "x"));

    std::unique_ptr<GlimmerakVeskarWalkedFiles> files(new GlimmerakVeskarWalkedFiles);
    ASSERT_EQ(GlimmerakVeskarMedia_WalkFiles(dir.path().c_str(), files.get()), 4);
    std::vector<std::string> listed(files->paths, files->paths + files->count);
    // The order of names in a folder depends on the file system, so the list is sorted before it
    // is compared.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{dir.file(".hidden.iso"), dir.file("linked/game.cue"),
                                                dir.file("linked/track02.bin"), dir.file("plain.dat")}));

    GlimmerakVeskarMedia live, replayed;
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyDirectory(dir.path().c_str(), &live), 0);
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyWalkedFiles(files.get(), &replayed), 0);
    EXPECT_EQ(replayed.layout, VESKAR_MEDIA_LAYOUT_BIN_CUE);
    EXPECT_EQ(live.layout, replayed.layout);
    EXPECT_STREQ(live.cue_path, replayed.cue_path);
    EXPECT_STREQ(live.track02_path, replayed.track02_path);
    // The path goes through the link's name and is not replaced by the link's target.
    EXPECT_STREQ(replayed.cue_path, dir.file("linked/game.cue").c_str());
    char live_paths[4][VESKAR_MEDIA_PATH_SIZE], replayed_paths[4][VESKAR_MEDIA_PATH_SIZE];
    // Of the four walked files one is a sheet, so the count is 1 with room for four.
    ASSERT_EQ(GlimmerakVeskarMedia_CollectCuePaths(dir.path().c_str(), live_paths, 4), 1);
    ASSERT_EQ(GlimmerakVeskarMedia_CollectWalkedCuePaths(files.get(), replayed_paths, 4), 1);
    EXPECT_STREQ(replayed_paths[0], dir.file("linked/game.cue").c_str());
    EXPECT_STREQ(live_paths[0], replayed_paths[0]);
    // A capacity of 0 is accepted and collects nothing.
    EXPECT_EQ(GlimmerakVeskarMedia_CollectWalkedCuePaths(files.get(), replayed_paths, 0), 0);

    // The budget: 200 files below, 160 listed.
    TempDir many;
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(write_file(many.file("f" + std::to_string(i)), "x"));
    // The list object is used again: the result is 160 and not 164, so a walk starts its list over
    // instead of adding to it.
    EXPECT_EQ(GlimmerakVeskarMedia_WalkFiles(many.path().c_str(), files.get()), 160);

    // No folder: nothing listed, nothing classified.
    EXPECT_EQ(GlimmerakVeskarMedia_WalkFiles(dir.file("plain.dat").c_str(), files.get()), -1);
    // A failed walk leaves a count of -1, and the two functions below must take such a list as
    // having no files rather than use the count as a length.
    EXPECT_EQ(files->count, -1);
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyWalkedFiles(files.get(), &replayed), -1);
    EXPECT_EQ(GlimmerakVeskarMedia_CollectWalkedCuePaths(files.get(), replayed_paths, 4), 0);
}

// Walks one folder and returns the paths in the order the walk met them, without sorting, because
// the test below compares the order as well.
std::vector<std::string> walked(const std::string &folder, int *count) {
    std::unique_ptr<GlimmerakVeskarWalkedFiles> files(new GlimmerakVeskarWalkedFiles);
    *count = GlimmerakVeskarMedia_WalkFiles(folder.c_str(), files.get());
    // A walk that fails sets the count to -1; the lower bound of 0 turns that into an empty list
    // instead of a range that ends before it begins.
    return std::vector<std::string>(files->paths, files->paths + std::max(0, files->count));
}

// Inside a scan the walk reads the folders the scan listed ahead rather
// than the system: it must meet the same files in the same order, hidden
// names (which the scan's own walks leave out) and hidden folders
// included, links followed, and the depth and file budget kept.
TEST(VeskarMedia, AWalkInsideAScanReadsItsListingsAsTheFolders) {
    TempDir dir;
    TempDir outside;
    ASSERT_TRUE(write_file(outside.file("game.cue"), kPairSheet));
    ASSERT_TRUE(write_file(outside.file("track02.bin"), std::string(2352, 'd')));
    ASSERT_EQ(::symlink(outside.path().c_str(), dir.file("linked").c_str()), 0);
    ASSERT_EQ(::symlink(outside.file("game.cue").c_str(), dir.file(".linked.cue").c_str()), 0);
    // These links lead nowhere, one under a plain name and one under a hidden name, so a listing
    // contains names that are neither a file nor a folder.
    ASSERT_EQ(::symlink(dir.file("gone").c_str(), dir.file("dangling").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("gone").c_str(), dir.file(".dangling").c_str()), 0);
    for (const char *folder : {".hidden", "sub", "sub/d1", "sub/d1/d2", "sub/d1/d2/d3", "sub/d1/d2/d3/d4", "many"}) {
        ASSERT_EQ(::mkdir(dir.file(folder).c_str(), 0755), 0);
    }
    ASSERT_TRUE(write_file(dir.file(".hidden.iso"), iso_image()));
    ASSERT_TRUE(write_file(dir.file(".hidden/inner.bin"), "inner"));
    ASSERT_TRUE(write_file(dir.file("a.cue"), kPairSheet));
    ASSERT_TRUE(write_file(dir.file("sub/b.bin"), "b"));
    ASSERT_TRUE(write_file(dir.file("sub/.dot.ogg"), "ogg"));
    ASSERT_TRUE(write_file(dir.file("sub/d1/d2/deepest.bin"), "3"));
    ASSERT_TRUE(write_file(dir.file("sub/d1/d2/d3/third.bin"), "3"));
    ASSERT_TRUE(write_file(dir.file("sub/d1/d2/d3/d4/below.bin"), "4"));
    // 180 files in one folder, more than the budget of 160, so the walk from the top ends at 160
    // in whatever order it meets the folders. Half of the names are hidden.
    for (int i = 0; i < 90; ++i) {
        ASSERT_TRUE(write_file(dir.file("many/f" + std::to_string(i)), "x"));
        ASSERT_TRUE(write_file(dir.file("many/.h" + std::to_string(i)), "x"));
    }

    struct Case {
        std::string folder;
        int count;  // the live walk's
    };
    // The four files under sub are b.bin, .dot.ogg, deepest.bin two folders down and third.bin
    // three folders down. below.bin lies in a fourth folder and must not be counted.
    const Case cases[] = {
        {dir.path(), 160},                // the file budget, met in the hidden-heavy folder
        {dir.file("sub"), 4},             // a hidden file; three levels deep and no further
        {dir.file("linked"), 2},          // a folder reached through a link
        {dir.file("a.cue"), -1},          // no folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        int live_count = 0;
        const std::vector<std::string> live = walked(c.folder, &live_count);
        // The live count is pinned first, so that two walks which are wrong in the same way cannot
        // pass as equal.
        ASSERT_EQ(live_count, c.count);

        char roots[1][512] = {};
        std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
        // The order matters: the batch is opened, then the folders are listed ahead, and the walks
        // up to asset_find_batch_end use that listing. The listing starts at the top folder in
        // every case, also when the walk starts in a folder below it.
        asset_find_batch_begin(0);
        ASSERT_EQ(asset_find_prehash_roots(roots, 1, ASSET_FIND_DEFAULT_DEPTH, nullptr, nullptr), 1);
        int listed_count = 0;
        // Compares paths and order together; the count is checked separately because the list
        // alone cannot tell -1 from 0.
        EXPECT_EQ(walked(c.folder, &listed_count), live);
        EXPECT_EQ(listed_count, live_count);
        // The walk goes by the scan's picture: names that appear once the
        // folders were listed wait for the next scan.
        ASSERT_TRUE(write_file(dir.file("sub/late.bin"), "late"));
        ASSERT_TRUE(write_file(dir.file("sub/.late.bin"), "late"));
        EXPECT_EQ(walked(c.folder, &listed_count), live);
        // The late files are removed after the batch ends, so the next case finds the tree as it
        // was; left in place, they would raise the count for sub from 4 to 6.
        asset_find_batch_end(0);
        ASSERT_EQ(::unlink(dir.file("sub/late.bin").c_str()), 0);
        ASSERT_EQ(::unlink(dir.file("sub/.late.bin").c_str()), 0);
    }
    // Outside a batch again, so this walk reads the folder itself and confirms by name which files
    // the count of 4 stands for.
    int count = 0;
    const std::vector<std::string> sub = walked(dir.file("sub"), &count);
    EXPECT_NE(std::find(sub.begin(), sub.end(), dir.file("sub/.dot.ogg")), sub.end());
    EXPECT_EQ(std::find(sub.begin(), sub.end(), dir.file("sub/d1/d2/d3/d4/below.bin")), sub.end());
}

TEST(VeskarMedia, CuePairAndPackageSearches) {
    TempDir dir;
    const std::string track02 = std::string(2352 * 2, 't');
    ASSERT_TRUE(write_file(dir.file("track01.ogg"), "OggS"));
    ASSERT_TRUE(write_file(dir.file("track02.bin"), track02));
    ASSERT_TRUE(write_file(dir.file("a.cue"), kPairSheet));
    ASSERT_TRUE(sh(dir.path(), "mkdir sub"));
    ASSERT_TRUE(write_file(dir.file("sub/b.cue"),
                           "FILE \"../track01.ogg\" OGG\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                           "FILE \"../track02.bin\" BINARY\nTRACK 02 MODE1/2352\nINDEX 01 00:00:00\n"));

    char paths[4][VESKAR_MEDIA_PATH_SIZE];
    EXPECT_EQ(GlimmerakVeskarMedia_CollectCuePaths(dir.path().c_str(), paths, 4), 2);
    // The capacity bounds the answer: two sheets exist, but with room for one the count is 1. A
    // folder that does not exist gives 0 and not an error.
    EXPECT_EQ(GlimmerakVeskarMedia_CollectCuePaths(dir.path().c_str(), paths, 1), 1);
    EXPECT_EQ(GlimmerakVeskarMedia_CollectCuePaths(dir.path().c_str(), paths, 0), 0);
    EXPECT_EQ(GlimmerakVeskarMedia_CollectCuePaths(dir.file("none").c_str(), paths, 4), 0);

    GlimmerakVeskarMedia m;
    // Goes from a Track 02 file back to a sheet that names it; a path that no sheet names is
    // refused.
    ASSERT_EQ(GlimmerakVeskarMedia_FindCuePairForTrack02(dir.path().c_str(), dir.file("track02.bin").c_str(), &m), 0);
    EXPECT_EQ(m.pair_complete, 1);
    EXPECT_EQ(GlimmerakVeskarMedia_FindCuePairForTrack02(dir.path().c_str(), dir.file("missing.bin").c_str(), &m), -1);

    // The package search: sheets naming different paths for the same files
    // ("x/../track02.bin" and "track02.bin") are two packages of that disc.
    const std::string md5 = md5_of(track02);
    // More than one package for the digest is no answer: the search fails and clears the result
    // rather than choosing one.
    EXPECT_EQ(GlimmerakVeskarMedia_FindCuePackageByTrack02Md5(dir.path().c_str(), md5.c_str(), &m), -1);
    EXPECT_TRUE(zeroed(m));
    // Without the sheet in sub, the paths spelled through ".." are gone.
    ASSERT_EQ(std::remove(dir.file("sub/b.cue").c_str()), 0);
    // The same files named by a second sheet: the later one is the answer.
    ASSERT_TRUE(write_file(dir.file("b.cue"), kPairSheet));
    ASSERT_EQ(GlimmerakVeskarMedia_FindCuePackageByTrack02Md5(dir.path().c_str(), md5.c_str(), &m), 0);
    EXPECT_EQ(std::string(m.track02_path), dir.file("track02.bin"));
    // A well-formed digest that matches no file and a text too short to be a digest are both
    // refused.
    EXPECT_EQ(GlimmerakVeskarMedia_FindCuePackageByTrack02Md5(dir.path().c_str(), "0123456789abcdef0123456789abcdef",
                                                              &m),
              -1);
    EXPECT_EQ(GlimmerakVeskarMedia_FindCuePackageByTrack02Md5(dir.path().c_str(), "short", &m), -1);
}

TEST(VeskarMedia, ZipPackages) {
    if (gktest::run_program({"sh", "-c", "command -v zip"}).exit_code != 0) {
        // A missing tool fails the test rather than skipping it, so the zip cases cannot drop out
        // of a run unnoticed.
        FAIL() << "the zip tool is missing: install the Debian package zip (scripts/setup.sh does)";
    }
    TempDir dir;
    const std::string track02 = std::string(4704, 'q');
    ASSERT_TRUE(write_file(dir.file("track01.ogg"), "OggS-audio"));
    ASSERT_TRUE(write_file(dir.file("track02.bin"), track02));
    ASSERT_TRUE(write_file(dir.file("game.cue"), kPairSheet));
    // One archive is complete, one lacks the audio track and one lacks the data track. Missing
    // audio leaves a classification without a pair, while missing data is a refusal.
    ASSERT_TRUE(sh(dir.path(), "zip -q -D set.zip game.cue track01.ogg track02.bin && zip -q -D half.zip game.cue "
                               "track02.bin && zip -q -D nodata.zip game.cue track01.ogg"));

    GlimmerakVeskarMedia m;
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyPath(dir.file("set.zip").c_str(), &m), 0);
    // A path into an archive is the archive's path, "::" and the member's name.
    EXPECT_EQ(std::string(m.track02_path), dir.file("set.zip") + "::track02.bin");
    EXPECT_EQ(std::string(m.data_path), dir.file("set.zip") + "::track02.bin");
    // The sheet is named by its suffix and not by its member name, so this path differs in kind
    // from the two track paths.
    EXPECT_EQ(std::string(m.cue_path), dir.file("set.zip") + "::.cue");
    EXPECT_EQ(std::string(m.track01_path), dir.file("set.zip") + "::track01.ogg");
    EXPECT_EQ(m.pair_complete, 1);
    uint8_t *bytes = nullptr;
    size_t size = 0;
    // Reads the member back through the path alone, which proves that the path is usable and not
    // just well formed. The buffer belongs to the test and is freed with std::free.
    ASSERT_EQ(asset_read_path_alloc(m.track02_path, &bytes, &size), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), size), track02);
    std::free(bytes);

    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyZip(dir.file("half.zip").c_str(), &m), 0);
    EXPECT_EQ(m.pair_complete, 0);
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyZip(dir.file("nodata.zip").c_str(), &m), -1);
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyZip(dir.file("game.cue").c_str(), &m), -1);

    // A CloneCD image: the control file places Track 02 inside the image.
    std::string img(10 * 2352, '\0');
    // Each sector is filled with its own letter, 'A' to 'J', so the bytes read back show which
    // sectors a slice covers.
    for (size_t i = 0; i < img.size(); ++i) img[i] = (char)(i / 2352 + 'A');
    ASSERT_TRUE(write_file(dir.file("disc.img"), img));
    ASSERT_TRUE(write_file(dir.file("disc.ccd"), "[Entry 1]\r\nPoint=0x02\r\nControl=0x04\r\nPLBA=3\r\n"
                                                 "[Entry 2]\r\nPoint=0x03\r\nControl=0x00\r\nPLBA=7\r\n"));
    ASSERT_TRUE(sh(dir.path(), "zip -q -D clone.zip disc.ccd disc.img"));
    ASSERT_EQ(GlimmerakVeskarMedia_ClassifyPath(dir.file("clone.zip").c_str(), &m), 0);
    EXPECT_EQ(m.layout, VESKAR_MEDIA_LAYOUT_BIN_CUE);
    EXPECT_EQ(m.pair_complete, 1);
    // Track 02 starts at sector 3 and Track 03 at sector 7, so the slice begins at 3 * 2,352 =
    // 7,056 and is 4 * 2,352 = 9,408 bytes long.
    const std::string slice = dir.file("clone.zip") + "::@suffix=.img::slice@7056:9408";
    EXPECT_EQ(std::string(m.track02_path), slice);
    EXPECT_EQ(std::string(m.data_path), slice);
    ASSERT_EQ(asset_read_path_alloc(m.track02_path, &bytes, &size), 1);
    // The slice must contain the sectors filled with 'D' to 'G'.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), size), img.substr(7056, 9408));
    std::free(bytes);
    // A suffix selector alone names no readable file.
    EXPECT_EQ(asset_read_path_alloc(m.cue_path, &bytes, &size), 0);
    EXPECT_EQ(asset_read_path_alloc(m.track01_path, &bytes, &size), 0);

    // The image must reach the start of Track 03.
    ASSERT_TRUE(write_file(dir.file("disc.ccd"), "Point=0x02\nControl=0x04\nPLBA=3\nPoint=0x03\nPLBA=11\n"));
    // The control file now puts Track 03 at sector 11, but the image has only 10 sectors, so Track
    // 02 would not be complete.
    ASSERT_TRUE(sh(dir.path(), "zip -q -D short.zip disc.ccd disc.img"));
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyZip(dir.file("short.zip").c_str(), &m), -1);
}

TEST(VeskarMedia, RarPackagesNeedThePlayersPermission) {
    TempDir dir;
    ASSERT_TRUE(write_file(dir.file("disc.rar"), "Rar!\x1a\x07\x00 not really"));
    ::unsetenv("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS");
    GlimmerakVeskarMedia m;
    // With the variable unset the archive is refused, and the result is cleared as for other
    // refusals.
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyPath(dir.file("disc.rar").c_str(), &m), -1);
    EXPECT_TRUE(zeroed(m));
    // Only the two known ISO Track 02 images may be asked for.
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyPathForTrack02(dir.file("disc.rar").c_str(),
                                                         "f23601102138f87c33025877767ebf76", &m),
              -1);
    // t.iso is not written in this test. The last call shows that its extension is enough for a
    // classification, so the refusal here comes from the null digest.
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyPathForTrack02(dir.file("t.iso").c_str(), nullptr, &m), -1);
    // For other paths the digest changes nothing.
    EXPECT_EQ(GlimmerakVeskarMedia_ClassifyPathForTrack02(dir.file("t.iso").c_str(),
                                                         "ceb02343868f80cec899e9b239aff2da", &m),
              0);
}

}  // namespace
