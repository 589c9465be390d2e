// Title B's FM Towns CD tracks from the edition's CUE sheet and image: the
// one sheet of the folder, the disc's 30 audio tracks (2-31), and the
// track's time in 55 ms steps.
#include "gameview/fmtowns_cd_audio_m11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "support/test_support.h"
#include "support/zip_builder.h"

namespace {

// Track 1 data (10 sectors of 2,048 bytes), then audio tracks of 2 raw
// sectors each.
constexpr uint32_t kDataSectors = 10;
// Two raw sectors are 4,704 bytes, which keeps each audio track below one playback step.
constexpr uint32_t kTrackSectors = 2;

// Writes a sheet whose count includes the data track, so sheet(31) describes 30 audio tracks,
// numbered 2 to 31. The image name goes in unchecked, which lets a test name a path outside the
// folder.
std::string sheet(int tracks, const char *image = "disc.img") {
    std::string text = std::string("FILE \"") + image + "\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n";
    for (int t = 2; t <= tracks; ++t) {
        // Track 5 starts at sector 10 + 2 * 3 = 16, written 00:00:16, and track 31 at sector 68. A
        // CUE time counts 75 sectors to the second, hence 4,500 to the minute.
        const uint32_t s = kDataSectors + kTrackSectors * (uint32_t)(t - 2);
        char line[96];
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    INDEX 01 %02u:%02u:%02u\n", t, s / 4500,
                      s / 75 % 60, s % 75);
        text += line;
    }
    return text;
}

// Must be given the same count as sheet(), so that the last track ends exactly at the end of the
// image. For 31 tracks that is 10 * 2,048 + 30 * 4,704 = 161,600 bytes.
std::string image(int tracks) {
    return std::string(kDataSectors * 2048 + (size_t)(tracks - 1) * kTrackSectors * 2352, '\x21');
}

// A view set up by hand as a started Title B game, with no launch behind it. The path may be a
// folder or a zip, and the destructor shuts the view down before the holder frees it.
struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    // Has to stay below holder: members are initialised in the order they are declared.
    M11GameView *view = holder.get();
    explicit View(const std::string &path, int32_t variant = 9) {
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
        view->kind = M11_GAME_KIND_RQZ;
        view->rqz.variant = variant;
        std::snprintf(view->rqz.data_path, sizeof view->rqz.data_path, "%s", path.c_str());
    }
    ~View() { M11_GameView_Shutdown(view); }
};

// The sheet is found although its extension is in capitals. Track 31 is asked for while track 5 is
// still playing and takes its place without a stop in between.
TEST(RqzFmtownsCdda, PlaysATrackOfTheFoldersOneSheet) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("Disc.CUE"), sheet(31)));
    ASSERT_TRUE(gktest::write_file(dir.file("disc.img"), image(31)));
    View v(dir.path());
    ASSERT_EQ(m11_rqz_dispatch_fmtowns_cdda_track(v.view, 5), 1);
    EXPECT_EQ(v.view->rqz.fmtowns_cdda_playing, 1);
    EXPECT_EQ(v.view->rqz.fmtowns_cdda_track, 5);
    EXPECT_EQ(v.view->audio.cd_active, 1);
    // 4,704 bytes are under one 55 ms step of 9,702 bytes: one step.
    EXPECT_EQ(v.view->rqz.fmtowns_cdda_remaining, 1);
    // The last track runs to the image end: the same two sectors.
    ASSERT_EQ(m11_rqz_dispatch_fmtowns_cdda_track(v.view, 31), 1);
    EXPECT_EQ(v.view->rqz.fmtowns_cdda_track, 31);
    m11_rqz_stop_fmtowns_cdda(v.view);
    EXPECT_EQ(v.view->rqz.fmtowns_cdda_playing, 0);
    EXPECT_EQ(v.view->audio.cd_active, 0);
}

// Each case differs in one value from a setup that plays: one sheet, 31 tracks, track 5, variant
// 9.
TEST(RqzFmtownsCdda, NothingPlaysFromDoubtfulMedia) {
    struct Case {
        const char *what;
        int sheets;   // 0, 1 or 2
        int tracks;   // in the sheet
        int32_t track;
        int32_t variant;
    };
    const Case cases[] = {
        {"two sheets in the folder", 2, 31, 5, 9},
        {"no sheet", 0, 31, 5, 9},
        {"a sheet of 29 audio tracks", 1, 30, 5, 9},
        {"a sheet of 31 audio tracks", 1, 32, 5, 9},
        {"track 1 is the data track", 1, 31, 1, 9},
        {"track 32", 1, 31, 32, 9},
        {"not the FM Towns edition", 1, 31, 5, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gktest::TempDir dir;
        if (c.sheets >= 1) {
            ASSERT_TRUE(gktest::write_file(dir.file("a.cue"), sheet(c.tracks)));
        }
        if (c.sheets >= 2) {
            ASSERT_TRUE(gktest::write_file(dir.file("b.cue"), sheet(c.tracks)));
        }
        // The image is there in every case and fits the sheet's count, so its absence cannot be
        // the cause of a refusal.
        ASSERT_TRUE(gktest::write_file(dir.file("disc.img"), image(c.tracks)));
        View v(dir.path(), c.variant);
        EXPECT_EQ(m11_rqz_dispatch_fmtowns_cdda_track(v.view, c.track), 0);
        EXPECT_EQ(v.view->rqz.fmtowns_cdda_playing, 0);
        EXPECT_EQ(v.view->audio.cd_active, 0);
    }
}

// Here the data path is the archive itself, not the folder that holds it.
TEST(RqzFmtownsCdda, AZipHoldsTheSheetAndTheImage) {
    gktest::TempDir dir;
    const std::string zip = dir.file("disc.zip");
    ASSERT_TRUE(gktest::write_file(zip, gktest::stored_zip({{"disc.cue", sheet(31)}, {"disc.img", image(31)}})));
    View v(zip);
    ASSERT_EQ(m11_rqz_dispatch_fmtowns_cdda_track(v.view, 2), 1);
    EXPECT_EQ(v.view->rqz.fmtowns_cdda_track, 2);
}

// The files hold only "x", so the search goes by name and does not parse the sheet. The answer
// includes the folder.
TEST(FindSingleCueFile, OnlyAFolderOfExactlyOneSheet) {
    gktest::TempDir dir;
    char out[1024] = "";
    EXPECT_EQ(m11_find_single_cue_file(dir.path().c_str(), out, sizeof out), 0);
    ASSERT_TRUE(gktest::write_file(dir.file("one.CuE"), "x"));
    ASSERT_EQ(m11_find_single_cue_file(dir.path().c_str(), out, sizeof out), 1);
    EXPECT_EQ(std::string(out), dir.file("one.CuE"));
    ASSERT_TRUE(gktest::write_file(dir.file("two.cue"), "x"));
    EXPECT_EQ(m11_find_single_cue_file(dir.path().c_str(), out, sizeof out), 0);
}

}  // namespace

namespace {

// The sheet names the image it describes; only a plain file name beside
// the sheet is read, whatever lies where another name would point.
TEST(ReadLooseFmtownsCueMedia, OnlyAnImageBesideTheSheet) {
    const struct {
        const char *member;
        int read;
    } cases[] = {
        {"disc.img", 1},
        {"../disc.img", 0},
        {"inner/disc.img", 0},
        {"..\\disc.img", 0},
        {"..", 0},
        {"/etc/hostname", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        gktest::TempDir root;
        const std::string folder = root.file("disc");
        std::filesystem::create_directories(folder + "/inner");
        // An image lies at each place the relative names could lead to, so a refusal comes from
        // the name and not from a missing file.
        for (const std::string &at : {root.file("disc.img"), folder + "/disc.img", folder + "/inner/disc.img"})
            ASSERT_TRUE(gktest::write_file(at, image(31)));
        ASSERT_TRUE(gktest::write_file(folder + "/disc.cue", sheet(31, c.member)));
        // Starting from values that are neither null nor zero shows that a refusal resets the
        // outputs.
        uint8_t *cue = reinterpret_cast<uint8_t *>(1);
        uint8_t *img = reinterpret_cast<uint8_t *>(1);
        size_t cue_size = 9, image_size = 9;
        EXPECT_EQ(m11_read_loose_fmtowns_cue_media(folder.c_str(), 0, &cue, &cue_size, &img, &image_size), c.read);
        EXPECT_EQ(cue != nullptr, c.read == 1);
        EXPECT_EQ(image_size, c.read ? image(31).size() : 0u);
        // The caller owns both buffers. After a refusal they must be null, which free ignores; the
        // starting value 1 would not be valid to free.
        std::free(cue);
        std::free(img);
    }
}

}  // namespace
