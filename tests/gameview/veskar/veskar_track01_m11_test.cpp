// Title D's Track 01 hand-off from an archived disc: the CUE sheet and file
// checks every route shares, the 7z route through a real 7z archive, and
// the life cycle that plays it only on the title screen.
#include "gameview/veskar/veskar_track01_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/cd_image_fixture.h"
#include "deps/deps_sha256.h"
#include "gameview/game_view_m11.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_archives.h"
#include "support/veskar_disc_builder.h"
#include "support/zip_builder.h"

namespace {

// Handed to the 7z route as the digest that goes with the Track 02 path. The catalogue test gives
// the same argument as the MD5 of the synthetic data track, so it speaks for the data track and
// not for the audio that gets bound.
const char kUsaMd5[] = "f23601102138f87c33025877767ebf76";
const char kTrack01[] = "Tarkaneth - Veskariad (USA) (Track 01).bin";
const char kTrack02[] = "Tarkaneth - Veskariad (USA) (Track 02).bin";

// Builds the sheet from parts that a case can bend one at a time: the file named for Track 01, the
// file named for Track 02, the data mode, and whether a Track 03 follows. With `third` false the
// text ends after Track 02.
std::string sheet(const char *track01, const char *track02, const char *mode, bool third = true) {
    std::string s = std::string("FILE \"") + track01 + "\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" +
                    "FILE \"" + track02 + "\" BINARY\n  TRACK 02 " + mode + "\n    INDEX 01 00:00:00\n";
    if (third) s += "FILE \"Tarkaneth - Veskariad (USA) (Track 03).bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n";
    return s;
}

// Gives the digest as 64 lower-case hex digits, the form the expectation takes. Each snprintf
// writes two digits and a terminator, which the next round overwrites; the last terminator lands
// in hex[64], hence the 65 bytes.
std::string sha256_hex(const std::string &bytes) {
    uint8_t digest[32];
    EXPECT_EQ(deps_sha256_buffer(bytes.data(), bytes.size(), digest), 1);
    char hex[65];
    for (int i = 0; i < 32; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

// Byte i is i * 13 + 5 modulo 256, so the data starts 5, 18, 31 and repeats after 256 bytes. A
// sector is 2352 = 9 * 256 + 48 bytes, so the second sector starts with 117 instead of 5, and a
// copy that repeated or shifted a sector would not compare equal.
std::string pcm(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = (char)(i * 13 + 5);
    return s;
}

// A started Veskar view with no disc bound. Members are initialised in the order declared, so
// `holder` has to come first: `view` and `t` both point into the object it owns. The destructor
// body runs before the members are destroyed, so Shutdown still sees a live view.
struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    M11VeskarTrack01 &t = holder->veskar_track01;
    View() {
        // Clearing comes before Init, since clearing afterwards would wipe what Init has set.
        // `started` and `kind` are then written by hand in place of a real game start.
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        view->started = 1;
        view->kind = M11_GAME_KIND_VESKAR;
    }
    ~View() { M11_GameView_Shutdown(view); }
};

// A zip standing in for the archive: the sheet checks do not depend on the
// archive's format.
struct Archive {
    // `path` is built from `dir`, so `dir` must stay declared above it.
    gktest::TempDir dir;
    std::string path = dir.file("disc.zip");
    explicit Archive(const std::string &track01) {
        // Both members hold the same bytes, so a case can switch between the raw and the Ogg name
        // and format without changing the data or its digest.
        EXPECT_TRUE(gktest::write_file(path, gktest::stored_zip({{kTrack01, track01}, {"VKUS01.ogg", track01}})));
    }
};

TEST(VeskarTrack01, SheetAndFileChecks) {
    const std::string two_sectors = pcm(2 * 2352);
    const std::string good_sheet = sheet(kTrack01, kTrack02, "MODE1/2352");
    // One bind attempt: the sheet text, the bytes stored in the archive, what the expectation asks
    // for, and the result. `bound` serves both as the wanted return value and as the wanted
    // `ready` flag.
    struct Case {
        const char *what;
        std::string sheet;
        std::string track01;
        std::string sha;  // empty: the file's own
        int32_t format;
        const char *member;
        int bound;
    };
    // The first row is a good raw hand-off. The second and third rows use the same 2353 bytes: as
    // raw audio they are one byte more than a sector and refused, as an Ogg file they are
    // accepted. The empty member is refused although its expected digest is worked out from the
    // empty data itself, so a matching digest is not enough.
    const Case cases[] = {
        {"a whole raw track", good_sheet, two_sectors, "", M11_VESKAR_TRACK01_RAW, kTrack01, 1},
        {"raw audio not a whole number of sectors", good_sheet, pcm(2352 + 1), "",
         M11_VESKAR_TRACK01_RAW, kTrack01, 0},
        {"an Ogg file of any size", good_sheet, pcm(2352 + 1), "", M11_VESKAR_TRACK01_OGG, "VKUS01.ogg", 1},
        {"another SHA-256", good_sheet, two_sectors, std::string(64, '0'), M11_VESKAR_TRACK01_OGG,
         "VKUS01.ogg", 0},
        {"the sheet names another Track 01", sheet("other.bin", kTrack02, "MODE1/2352"), two_sectors, "",
         M11_VESKAR_TRACK01_RAW, kTrack01, 0},
        {"the data track is another file", sheet(kTrack01, "other.bin", "MODE1/2352"), two_sectors, "",
         M11_VESKAR_TRACK01_RAW, kTrack01, 0},
        {"2,048-byte data sectors", sheet(kTrack01, kTrack02, "MODE1/2048"), two_sectors, "",
         M11_VESKAR_TRACK01_RAW, kTrack01, 0},
        {"no Track 03", sheet(kTrack01, kTrack02, "MODE1/2352", false), two_sectors, "",
         M11_VESKAR_TRACK01_RAW, kTrack01, 0},
        {"the member is missing", good_sheet, two_sectors, "", M11_VESKAR_TRACK01_RAW, "absent.bin", 0},
        {"an empty member", good_sheet, "", "", M11_VESKAR_TRACK01_OGG, "VKUS01.ogg", 0},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message, since all rows share the checks below.
        SCOPED_TRACE(c.what);
        // View and archive are new for each row, so a hand-off bound by one row cannot make
        // `ready` look right in the next.
        View v;
        Archive a(c.track01);
        // The expectation is given only the c_str() pointer, so the digest needs a named string
        // that lives until the bind has returned.
        const std::string sha = c.sha.empty() ? sha256_hex(c.track01) : c.sha;
        // The first name is what the sheet must give for Track 01, the second is the archive
        // member to read. They differ in the Ogg rows, where the sheet still names the .bin while
        // VKUS01.ogg supplies the bytes.
        const M11VeskarTrack01Expectation expect = {kTrack01, c.member, 2352, sha.c_str(),
                                                    M11_VESKAR_TRACK01_USA, c.format};
        const std::string cue = a.path + "::set.cue";
        // The data track's name is passed in lower case while the sheet spells it with capitals,
        // so the accepted rows also show that the names are compared without regard to case.
        EXPECT_EQ(m11_veskar_bind_track01_from_sheet(v.view, a.path.c_str(), cue.c_str(), c.sheet.data(),
                                                     c.sheet.size(), "tarkaneth - veskariad (usa) (track 02).bin",
                                                     "source", &expect),
                  c.bound);
        EXPECT_EQ(v.t.ready, c.bound);
        // A refused file is not an error the player is told about.
        EXPECT_STREQ(v.view->status_message, "GAME VIEW NOT STARTED");
        // The fields below are checked only after a successful bind; for a refused row the return
        // value, `ready` and the status text are the whole result.
        if (!c.bound) continue;
        EXPECT_EQ(v.t.audio_size, c.track01.size());
        EXPECT_EQ(std::string((const char *)v.t.audio, v.t.audio_size), c.track01);
        EXPECT_EQ(v.t.variant, M11_VESKAR_TRACK01_USA);
        // The stored path joins archive and member with "::", and it names the member that was
        // read, not the file named in the sheet.
        EXPECT_STREQ(v.t.audio_path, (a.path + "::" + c.member).c_str());
        EXPECT_STREQ(v.t.cue_path, cue.c_str());
        // Two sectors are 4704 bytes, and 4704 / 2352 = 2. An Ogg file is not divided into
        // sectors, so its count stays 0 whatever its size.
        EXPECT_EQ(v.t.sector_count, c.format == M11_VESKAR_TRACK01_RAW ? 2u : 0u);
    }
}

// Binds twice into one view. The second call differs from the first only in the digest, so the
// refusal has to be decided before the audio already held is released or overwritten.
TEST(VeskarTrack01, ARefusedFileKeepsTheHandOffThereWas) {
    View v;
    const std::string track = pcm(2352);
    Archive a(track);
    const std::string s = sheet(kTrack01, kTrack02, "MODE1/2352");
    const std::string sha = sha256_hex(track);
    M11VeskarTrack01Expectation expect = {kTrack01, kTrack01, 2352, sha.c_str(), M11_VESKAR_TRACK01_USA,
                                          M11_VESKAR_TRACK01_RAW};
    ASSERT_EQ(m11_veskar_bind_track01_from_sheet(v.view, a.path.c_str(), "cue", s.data(), s.size(), kTrack02,
                                                 "source", &expect),
              1);
    const std::string wrong(64, 'f');
    // `expect` now points into `wrong`, which therefore has to outlive the second call; a
    // temporary string would leave the pointer dangling.
    expect.sha256_hex = wrong.c_str();
    EXPECT_EQ(m11_veskar_bind_track01_from_sheet(v.view, a.path.c_str(), "cue", s.data(), s.size(), kTrack02,
                                                 "source", &expect),
              0);
    EXPECT_EQ(v.t.ready, 1);
    // The size is still that of the one sector bound first, so the refusal did not leave `ready`
    // set over an emptied buffer.
    EXPECT_EQ(v.t.audio_size, 2352u);
}

// Packs a sheet and a Track 01 of 7058 bytes, which is three sectors and two bytes over, and
// expects nothing to be bound. The calls after that bend one argument each: the digest, the
// archive's extension, the member part of the path.
TEST(VeskarTrack01, SevenZipRouteRefusesATrackOfPartSectors) {
    // The archive is made with the 7zz program, so without it the test is skipped instead of
    // failed.
    if (!cdfix::have("7zz")) GTEST_SKIP() << "7zz (Debian package 7zip) is not installed";
    gktest::TempDir dir;
    ASSERT_TRUE(cdfix::sh(dir.path(), "mkdir src"));
    ASSERT_TRUE(gktest::write_file(dir.file("src/Tarkaneth - Veskariad (USA).cue"),
                                   sheet(kTrack01, kTrack02, "MODE1/2352")));
    ASSERT_TRUE(gktest::write_file(dir.file(std::string("src/") + kTrack01), pcm(2352 * 3 + 2)));
    // Run from inside src so that the members are stored without a leading "src/". The archive is
    // written one level up, outside the directory being packed.
    ASSERT_TRUE(cdfix::sh(dir.path() + "/src", "7zz a -t7z ../disc.7z ."));
    View v;
    // The route is given the data track's path, archive and member joined by "::", and has to get
    // from there to Track 01 by itself.
    const std::string path = dir.file("disc.7z") + "::" + kTrack02;
    EXPECT_EQ(m11_veskar_bind_7z_track01_cdda(v.view, path.c_str(), kUsaMd5), 0);
    EXPECT_EQ(v.t.ready, 0);
    // Paths and digests that are not the known disc's go no further.
    EXPECT_EQ(m11_veskar_bind_7z_track01_cdda(v.view, path.c_str(), "00000000000000000000000000000000"), 0);
    const std::string zip = dir.file("disc.zip") + "::" + kTrack02;
    EXPECT_EQ(m11_veskar_bind_7z_track01_cdda(v.view, zip.c_str(), kUsaMd5), 0);
    // The same archive without a "::" part names no member, so the route cannot tell which track
    // it was started from.
    EXPECT_EQ(m11_veskar_bind_7z_track01_cdda(v.view, dir.file("disc.7z").c_str(), kUsaMd5), 0);
    EXPECT_EQ(m11_veskar_bind_archive_track01_cdda(v.view, path.c_str(), "ceb02343868f80cec899e9b239aff2da"), 0);
    // Five refusals in a row have left the status text as Init set it.
    EXPECT_STREQ(v.view->status_message, "GAME VIEW NOT STARTED");
}

// The SHA-256 a 7z set's Track 01 must have is the catalogue's: the
// synthetic set binds under the synthetic catalogue, and not once the
// catalogue names another digest for it.
TEST(VeskarTrack01, SevenZipRouteTakesTheTrackTheCatalogueNames) {
    namespace vk = gktest::veskar;
    if (!cdfix::have("7zz")) GTEST_SKIP() << "7zz (Debian package 7zip) is not installed";
    gktest::TempDir dir;
    const std::string archive = dir.file("disc.7z");
    // The archive is written once and shared by both cases, so the catalogue is the only thing
    // that differs between them.
    ASSERT_TRUE(vk::write_us_7z(archive));
    const std::string path = archive + "::" + vk::kUs7zTrack02;
    // The route has to be given the digest of this set's own data track, so it is computed from
    // the disc builder's bytes.
    const std::string md5 = gktest::md5_of(vk::disc().us_bin);
    const struct {
        const char *what;
        // Text appended behind the synthetic catalogue. The second case repeats the key of the US
        // set's Track 01 with another digest and expects that later line to count.
        std::string extra;
        int bound;
    } cases[] = {{"the synthetic catalogue", "", 1},
                 {"another digest for the US set", "sha256 veskar-track01-us-7z " + std::string(64, 'e') + "\n", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the View, so it is destroyed after it in each round, and the next round
        // starts with its own catalogue object. The install has to come before the bind, which
        // depends on the digest named there.
        gktest::ScopedTestCatalogue catalogue;
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + c.extra, &error)) << error;
        View v;
        EXPECT_EQ(m11_veskar_bind_7z_track01_cdda(v.view, path.c_str(), md5.c_str()), c.bound);
        EXPECT_EQ(v.t.ready, c.bound);
        if (!c.bound) continue;
        // The raw track's length in sectors, worked out from the builder's bytes so that the
        // fixture's track can change size without touching this test.
        EXPECT_EQ(v.t.sector_count, (uint32_t)(vk::disc().track01.size() / 2352));
        EXPECT_EQ(v.t.format, M11_VESKAR_TRACK01_RAW);
        EXPECT_STREQ(v.t.audio_path, (archive + "::" + vk::kUs7zTrack01).c_str());
        EXPECT_EQ(std::string((const char *)v.t.audio, v.t.audio_size), vk::disc().track01);
    }
}

// Binds one raw track and then drives the life cycle through state changes alone. The update
// function decides afresh on each call from `kind`, `startup_state` and the hand-off, so the test
// sets a field, calls it, and looks at both `playing` and the mixer's `cd_active`, which have to
// change together.
TEST(VeskarTrack01, PlaysOnlyWhileTheTitleScreenRuns) {
    View v;
    const std::string track = pcm(2352 * 2);
    Archive a(track);
    const std::string s = sheet(kTrack01, kTrack02, "MODE1/2352");
    const std::string sha = sha256_hex(track);
    const M11VeskarTrack01Expectation expect = {kTrack01, kTrack01, 2352, sha.c_str(), M11_VESKAR_TRACK01_USA,
                                                M11_VESKAR_TRACK01_RAW};
    ASSERT_EQ(m11_veskar_bind_track01_from_sheet(v.view, a.path.c_str(), "cue", s.data(), s.size(), kTrack02,
                                                 "source", &expect),
              1);
    // State 0 stands for the title screen here, and any start of playback depends on the hand-off
    // bound above.
    v.view->veskar.startup_state = 0;
    m11_veskar_update_track01_cdda_lifecycle(v.view);
    EXPECT_EQ(v.t.playing, 1);
    EXPECT_EQ(v.view->audio.cd_active, 1);
    m11_veskar_update_track01_cdda_lifecycle(v.view);  // already playing: not restarted
    EXPECT_EQ(v.t.playing, 1);
    // Leaving the title screen has to stop the track on the next update, without a separate stop
    // call.
    v.view->veskar.startup_state = 1;
    m11_veskar_update_track01_cdda_lifecycle(v.view);
    EXPECT_EQ(v.t.playing, 0);
    EXPECT_EQ(v.view->audio.cd_active, 0);
    EXPECT_EQ(v.t.ready, 1) << "stopping keeps the hand-off for a later title screen";

    // Another title never plays it; clearing frees it.
    v.view->veskar.startup_state = 0;
    // The hand-off is still ready and the state is the title screen's again, so the game kind is
    // the only thing left that can hold playback back.
    v.view->kind = M11_GAME_KIND_ZORVA;
    m11_veskar_update_track01_cdda_lifecycle(v.view);
    EXPECT_EQ(v.t.playing, 0);
    m11_veskar_clear_track01_cdda_handoff(v.view);
    EXPECT_EQ(v.t.ready, 0);
    EXPECT_EQ(v.t.audio, nullptr);
}

// The data is 1000 bytes, less than one sector, and is no real Ogg stream: the bind takes the
// format from the expectation and checks the bytes by digest. The life cycle then has to leave
// such a track silent even though it is ready.
TEST(VeskarTrack01, AnOggTrackIsKeptButNotPlayed) {
    View v;
    const std::string track = pcm(1000);
    Archive a(track);
    const std::string s = sheet(kTrack01, kTrack02, "MODE1/2352");
    const std::string sha = sha256_hex(track);
    const M11VeskarTrack01Expectation expect = {kTrack01, "VKUS01.ogg", 2352, sha.c_str(),
                                                M11_VESKAR_TRACK01_USA, M11_VESKAR_TRACK01_OGG};
    ASSERT_EQ(m11_veskar_bind_track01_from_sheet(v.view, a.path.c_str(), "cue", s.data(), s.size(), kTrack02,
                                                 "source", &expect),
              1);
    m11_veskar_update_track01_cdda_lifecycle(v.view);
    EXPECT_EQ(v.t.playing, 0);
    EXPECT_EQ(v.view->audio.cd_active, 0);
}

}  // namespace
