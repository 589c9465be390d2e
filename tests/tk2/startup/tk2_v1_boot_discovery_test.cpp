// Title C's media discovery: each container the synthetic edition comes in
// gives its edition and extras; the rules that choose between candidates
// run on made-up files named by a small test catalogue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "support/amiga_lzx_builder.h"
#include "support/cd_image_fixture.h"
#include "support/mac_fork_writers.h"
#include "support/quicktime_writer.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_discovery.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "support/zip_builder.h"

namespace {

using gktest::md5_of;
using gktest::tk2_edition_files;

// Cleanup reads the profile to release what it holds, so it has to run before the memory itself is
// freed. The free call matches the calloc in fresh_profile.
struct ProfileDeleter {
    void operator()(Tk2BootProfile *p) const {
        tk2_v1_boot_cleanup(p);
        std::free(p);
    }
};
using Profile = std::unique_ptr<Tk2BootProfile, ProfileDeleter>;

// The memory is zeroed and then initialised, so the deleter can run on a profile that was never
// scanned.
Profile fresh_profile() {
    Profile p(static_cast<Tk2BootProfile *>(std::calloc(1, sizeof(Tk2BootProfile))));
    tk2_v1_boot_profile_init(p.get());
    return p;
}

// The length comes from the vector, so zero bytes inside binary data stay part of the text that is
// hashed.
std::string as_text(const std::vector<uint8_t> &v) { return std::string((const char *)v.data(), v.size()); }

// Resolves symbolic links, since a temporary folder may be reached through one and discovery
// reports the resolved folder. The path must exist, or canonical throws.
std::string real(const std::string &path) { return std::filesystem::canonical(path).string(); }

// The media is written once for the whole suite and shared by its tests, so a test that alters a
// file has to work on its own copy. The catalogue belongs to each test object instead, which lets
// one test install different text.
class Tk2Discovery : public ::testing::Test {
protected:
    static gktest::TempDir *media;
    static void SetUpTestSuite() {
        // Allocated before the first assertion, so the teardown has a folder to delete even when
        // writing the edition fails.
        media = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_tk2_edition(media->path(), &error)) << error;
        ASSERT_TRUE(gktest::write_tk2_dos_startup(media->path() + "/dos"));
        std::filesystem::create_directories(media->path() + "/dos-zip");
        ASSERT_TRUE(gktest::write_file(media->path() + "/dos-zip/Tarkaneth-II-Wendmoore_PC_EN.zip",
                                       gktest::tk2_dos_startup_zip()));
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }
    // Both texts are needed for the DOS cases: the edition text identifies the game, and the
    // start-up text lets the intro and the other start-up files verify.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(
            gktest::tk2_edition_catalogue_text() + gktest::tk2_dos_startup_catalogue_text(),
            &error))
            << error;
    }
    std::string at(const std::string &rel) const { return media->path() + "/" + rel; }
    gktest::ScopedTestCatalogue catalogue;
};
gktest::TempDir *Tk2Discovery::media = nullptr;

TEST_F(Tk2Discovery, EachContainerGivesItsEditionAndExtras) {
    const gktest::Tk2EditionFiles &f = tk2_edition_files();
    gktest::TempDir loose;  // the FM Towns files with no package anywhere near
    std::filesystem::copy(at("fmtowns"), loose.path() + "/fmtowns",
                          std::filesystem::copy_options::recursive);
    const std::string dos_zip = at("dos-zip/Tarkaneth-II-Wendmoore_PC_EN.zip");
    const std::string towns_zip = at("Tarkaneth-II-Wendmoore_FM-Towns_JA.zip");
    // One row holds a path and what the scan should report for it. The flags are compared with
    // integer fields, where true counts as 1, so a field holding another nonzero value would fail.
    struct Case {
        const char *name;
        std::string path;
        int kind;
        const char *label, *locale;
        std::string data_folder;
        bool dos_ready, songlist, disc, towns_ready, cd_table;
    } cases[] = {
        {"DOS folder", at("dos"), 0, "PC English", "pc-en", real(at("dos/data")), true, true, false,
         false, false},
        {"DOS zip", dos_zip, 0, "PC English", "pc-en", dos_zip, true, true, false, false, false},
        {"FM Towns disc zip", towns_zip, 3, "FM Towns Japanese", "fmtowns-ja", towns_zip, false,
         false, true, true, true},
        {"FM Towns loose files", loose.path() + "/fmtowns", 3, "FM Towns Japanese", "fmtowns-ja",
         real(loose.path() + "/fmtowns/DATA"), false, false, false, true, true},
        // The launcher names the folder of the graphics file: the programs
        // and animations are found in the disc's root above it.
        {"FM Towns loose files by their DATA folder", loose.path() + "/fmtowns/DATA", 3,
         "FM Towns Japanese", "fmtowns-ja", real(loose.path() + "/fmtowns/DATA"), false, false,
         false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new profile for each row keeps one container's extras from showing up in the next
        // row's checks.
        Profile p = fresh_profile();
        ASSERT_EQ(tk2_v1_boot_scan_assets(p.get(), c.path.c_str()), 0);
        EXPECT_EQ(p->media_loaded, 1);
        EXPECT_EQ(p->edition, c.kind);
        EXPECT_STREQ(p->edition_label, c.label);
        EXPECT_STREQ(p->locale_id, c.locale);
        // For a zip this is the package path as it was given; for loose files it is the resolved
        // folder that holds the graphics file.
        EXPECT_EQ(p->data_folder, c.data_folder);
        const bool towns = c.kind == 3;
        EXPECT_STREQ(p->graphics_md5,
                     md5_of(as_text(towns ? f.towns_graphics : f.dos_graphics)).c_str());
        EXPECT_STREQ(p->dungeon_md5,
                     md5_of(as_text(towns ? f.towns_dungeon : f.dos_dungeon)).c_str());
        EXPECT_EQ(p->dos_media_ready, c.dos_ready);
        if (c.dos_ready) {
            // A fatal check, because the next line reads through the pointer.
            ASSERT_NE(p->dos_intro, nullptr);
            EXPECT_EQ(p->dos_intro->frame_count, gktest::kTk2DosIntroFrames);
            EXPECT_EQ(p->dos_media.end_frames, gktest::kTk2DosIntroFrames);
            const uint8_t *movie = nullptr;
            size_t size = 0;
            // The size is that of the movie alone. The intro file goes on after it, which the
            // changed-intro test relies on when it alters the last byte.
            EXPECT_EQ(tk2_v1_boot_dos_intro_mve_readonly(p.get(), &movie, &size), 1);
            EXPECT_EQ(size, 1743936u);
        }
        EXPECT_EQ(p->songlist_loaded, c.songlist);
        if (c.songlist) {
            EXPECT_EQ(0, std::memcmp(p->songlist, f.songlist.data(), 63));
        }
        EXPECT_EQ(p->disc_image != nullptr, c.disc);
        if (c.disc) {
            EXPECT_EQ(p->disc_image_size, f.image.raw.size());
            // The counts must agree before the loop, which uses the profile's count to index the
            // fixture's track list.
            ASSERT_EQ(p->track_count, (int)f.image.track_starts.size());
            for (int t = 0; t < p->track_count; ++t)
                EXPECT_EQ(p->cd_track_starts[t], f.image.track_starts[t]);
            EXPECT_EQ(p->cd_music_table.ok, 1u);
            EXPECT_EQ(p->cd_music_table.entries[0], 2);
        }
        // The loose FM Towns rows expect these flags with no disc image, so readiness comes from
        // the files and does not depend on having the disc.
        EXPECT_EQ(p->fmtowns_media_ready, c.towns_ready);
        EXPECT_EQ(p->fmtowns_startup_ready, c.towns_ready);
        if (c.towns_ready) {
            EXPECT_EQ(p->mouse_table_anchor, 1);
            EXPECT_NE(p->mouse_table_digest, 0u);
            EXPECT_EQ(p->mouse_table[0], 0xD7);
            EXPECT_EQ(p->game_program.valid, 1);
            EXPECT_EQ(p->animation_program.file_size, 72184u);
            const uint32_t plan[7] = {1, 4, 1, 2, 3, 4, 1};
            // Compares the raw bytes of seven 32-bit entries, 28 in all, so both the values and
            // their order count.
            EXPECT_EQ(0, std::memcmp(p->startup_plan, plan, sizeof plan));
            // The stream slots are fixed by position: slot 1 is the title and slot 4 the ending.
            EXPECT_STREQ(p->stream_md5[1], md5_of(f.title).c_str());
            EXPECT_EQ(p->fmtowns_file_size[4], f.end.size());
        }
        EXPECT_EQ(p->cd_table_loaded, c.cd_table);
        if (c.cd_table) {
            EXPECT_EQ(0, std::memcmp(p->cd_table, f.cd_dat.data(), 40));
        }
    }
}

// The start-up files are verified one by one: a changed intro clears its own flag and the overall
// ready flag, while the ending keeps its flag. The game is still found, because the graphics and
// dungeon pair decides that.
TEST_F(Tk2Discovery, ChangedIntroLeavesNoDosIntro) {
    gktest::TempDir copy;
    std::filesystem::copy(at("dos"), copy.path(), std::filesystem::copy_options::recursive);
    std::string intro;
    ASSERT_TRUE(gktest::read_file(copy.path() + "/intro", &intro));
    intro[intro.size() - 1] ^= 0x40;  // past the movie: only the digest can tell
    ASSERT_TRUE(gktest::write_file(copy.path() + "/intro", intro));
    Profile p = fresh_profile();
    ASSERT_EQ(tk2_v1_boot_scan_assets(p.get(), copy.path().c_str()), 0);
    EXPECT_EQ(p->dos_media_ready, 0);
    EXPECT_EQ(p->dos_media.intro, 0);
    EXPECT_EQ(p->dos_media.end, 1);
    EXPECT_EQ(p->dos_intro, nullptr);
    const uint8_t *movie = nullptr;
    size_t size = 0;
    // The accessor reports 0 when no intro was kept, so callers have to test its result before
    // using the pointer and size.
    EXPECT_EQ(tk2_v1_boot_dos_intro_mve_readonly(p.get(), &movie, &size), 0);

    // Without the start-up files' digests (the shipped catalogue's empty
    // rows) nothing verifies, and the game is still found.
    std::string error;
    // This install leaves out the start-up text that SetUp added. The files at this path are
    // unchanged, so the missing digests alone account for the different result.
    ASSERT_TRUE(catalogue.install(gktest::tk2_edition_catalogue_text(), &error)) << error;
    Profile q = fresh_profile();
    ASSERT_EQ(tk2_v1_boot_scan_assets(q.get(), at("dos").c_str()), 0);
    EXPECT_EQ(q->dos_media_ready, 0);
    EXPECT_EQ(q->dos_media.batch_file, 0);
    EXPECT_EQ(q->dos_intro, nullptr);
}

// A progress callback that asks for a stop by returning 0. It counts its calls through the user
// pointer, so the test can tell that it was reached.
int stop_extraction(uint64_t, uint64_t, void *calls) {
    ++*static_cast<int *>(calls);
    return 0;
}

// A cancelled scan returns -2, apart from the -1 of a scan that finds no game, so a caller can
// tell the two cases apart.
TEST_F(Tk2Discovery, CancelledImageExtractionLeavesAResetProfile) {
    Profile p = fresh_profile();
    // Set before the scan to show that the reset clears what discovery found but keeps the save
    // folder.
    std::snprintf(p->save_folder, sizeof p->save_folder, "/kept/saves");
    int calls = 0;
    EXPECT_EQ(
        tk2_v1_boot_scan_assets_with_progress(
            p.get(), at("Tarkaneth-II-Wendmoore_FM-Towns_JA.zip").c_str(), stop_extraction, &calls),
        -2);
    EXPECT_GT(calls, 0);
    EXPECT_STREQ(p->graphics_path, "");
    EXPECT_EQ(p->disc_image, nullptr);
    // Edition 0 is also the number of PC English, so this value alone does not show an empty
    // profile; the empty graphics path above does.
    EXPECT_EQ(p->edition, 0);
    EXPECT_STREQ(p->save_folder, "/kept/saves");
}

// The synthetic edition's Macintosh and Amiga forms: the big-endian pair,
// the music map and, for the Amiga, the animations out of the installer.
TEST_F(Tk2Discovery, MacintoshAndAmigaForms) {
    const gktest::Tk2EditionFiles &f = tk2_edition_files();
    const std::string mac = at("mac/Tarkaneth-II-Wendmoore_Mac_EN.zip"),
                      amiga = at("amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip");
    struct Case {
        const char *name;
        std::string path, data_folder;
        int kind;
        const char *locale;
        std::vector<uint8_t> graphics;
        // In reported paths "::" separates the package from the file inside it. The part after it
        // names the inner volume or archive first, then the file within that.
        std::string music_map_path;
    } cases[] = {
        {"Macintosh zip", mac, mac, 4, "mac-en-retail", f.mac_graphics,
         mac + "::HFS/TKFiles/md.dat"},
        {"Amiga installer", amiga, amiga, 6, "amiga-en", f.amiga_graphics,
         amiga + "::TK2_archive.LZX/CD.DAT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Profile p = fresh_profile();
        ASSERT_EQ(tk2_v1_boot_scan_assets(p.get(), c.path.c_str()), 0);
        EXPECT_EQ(p->media_loaded, 1);
        EXPECT_EQ(p->edition, c.kind);
        EXPECT_STREQ(p->locale_id, c.locale);
        EXPECT_EQ(p->data_folder, c.data_folder);
        EXPECT_STREQ(p->graphics_md5, md5_of(as_text(c.graphics)).c_str());
        // Both forms carry the same dungeon file, so it is the graphics file that tells the
        // Macintosh edition from the Amiga one.
        EXPECT_STREQ(p->dungeon_md5, md5_of(as_text(f.mac_dungeon)).c_str());
        EXPECT_EQ(p->music_map_loaded, 1);
        EXPECT_EQ(p->music_map_path, c.music_map_path);
        EXPECT_EQ(p->amiga_animations_loaded, c.kind == 6 ? 1 : 0);
    }
}

// Made-up files: discovery judges them by digest alone.
class Tk2DiscoveryRules : public ::testing::Test {
protected:
    // Each graphics text is different and so has its own digest, while pc_dungeon serves both PC
    // pairs and mac_dungeon serves the Macintosh and Amiga pairs. The bad song list is 62 + 1 = 63
    // bytes, the length compared for the real list above.
    const std::string pc_en = "made-up pc english graphics", pc_fr = "made-up pc french graphics",
                      pc_dungeon = "made-up pc dungeon file", towns = "made-up towns graphics",
                      towns_dungeon = "made-up towns dungeon", mac = "made-up mac graphics",
                      mac_dungeon = "made-up mac dungeon file", amiga = "made-up amiga graphics",
                      music_map = std::string(176, '\x05'),
                      bad_songs = std::string(62, '\x03') + std::string(1, '\x1D');
    const gktest::Tk2EditionFiles &f = tk2_edition_files();
    void SetUp() override {
        // Pair numbers in the catalogue are one above the edition numbers in the profile: pair 1
        // is edition 0, pair 5 is edition 4 and pair 7 is edition 6. The bad song list's digest is
        // listed too, so its refusal has to come from its contents.
        const std::string text =
            "digest tk2-pair-1-graphics " + md5_of(pc_en) + "\ndigest tk2-pair-1-dungeon " +
            md5_of(pc_dungeon) + "\ndigest tk2-pair-2-graphics " + md5_of(pc_fr) +
            "\ndigest tk2-pair-2-dungeon " + md5_of(pc_dungeon) + "\ndigest tk2-pair-4-graphics " +
            md5_of(towns) + "\ndigest tk2-pair-4-dungeon " + md5_of(towns_dungeon) +
            "\ndigest tk2-pair-5-graphics " + md5_of(mac) + "\ndigest tk2-pair-5-dungeon " +
            md5_of(mac_dungeon) + "\ndigest tk2-pair-7-graphics " + md5_of(amiga) +
            "\ndigest tk2-pair-7-dungeon " + md5_of(mac_dungeon) + "\ndigest tk2-amiga-swsh " +
            md5_of(f.swoosh) + "\ndigest tk2-amiga-titl " + md5_of(f.title) +
            "\ndigest tk2-amiga-enda " + md5_of(f.end) + "\ndigest tk2-amiga-cd-dat " +
            md5_of(music_map) + "\ndigest tk2-songlist " + md5_of(bad_songs) + "\n";
        std::string error;
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
    }
    // Creates the missing folders and replaces a file already at that path, which the Amiga test
    // uses to swap packages. A failed assertion here returns from this helper alone; the calling
    // test carries on.
    void put(const std::string &rel, const std::string &bytes) {
        std::filesystem::create_directories(
            std::filesystem::path(dir.path() + "/" + rel).parent_path());
        ASSERT_TRUE(gktest::write_file(dir.path() + "/" + rel, bytes));
    }
    // The profile is handed over whatever the result code, so a caller should look at the code
    // first. Moving into *out frees the profile it held before; without out, the new one is freed
    // on return.
    int scan(const std::string &rel, Profile *out = nullptr) {
        Profile p = fresh_profile();
        const int rc = tk2_v1_boot_scan_assets(p.get(), (dir.path() + "/" + rel).c_str());
        if (out) *out = std::move(p);
        return rc;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
};

TEST_F(Tk2DiscoveryRules, EditionOrderAndPairing) {
    put("both/mac/Graphics.dat", mac);
    put("both/mac/Dungeon.dat", mac_dungeon);
    put("both/pc/graphics.dat", pc_en);
    put("both/pc/dungeon.dat", pc_dungeon);
    // The two halves of a valid pair, but in sibling folders. Both digests are known, so the
    // expected refusal rests on where the files lie.
    put("apart/a/graphics.dat", pc_en);
    put("apart/b/dungeon.dat", pc_dungeon);
    put("songs/data/graphics.dat", pc_fr);
    put("songs/data/dungeon.dat", pc_dungeon);
    put("songs/data/songlist.dat", bad_songs);
    put("fr.zip",
        gktest::stored_zip({{"data/graphics.dat", pc_fr}, {"data/dungeon.dat", pc_dungeon}}));
    // Graphics from pair 4 beside the dungeon of pair 1: each file is known by itself, but
    // together they form no catalogued pair.
    put("other.zip",
        gktest::stored_zip({{"data/graphics.dat", towns}, {"data/dungeon.dat", pc_dungeon}}));
    gktest::QtMovieSpec spec;
    spec.frames = {"a video sample"};
    const gktest::QtMacMovie movie = gktest::quicktime_movie(spec);
    // The movie resource goes into a resource fork, which a zip cannot store directly. It travels
    // as an AppleDouble file, named like the movie with "._" in front, and discovery has to join
    // the two again.
    const std::string movie_fork = gktest::mac_resource_fork({{"moov", 128, movie.moov}});
    put("mac.zip", gktest::stored_zip({{"TKFiles/Graphics.dat", mac},
                                       {"TKFiles/Dungeon.dat", mac_dungeon},
                                       {"Title.MooV", movie.data_fork},
                                       {"._Title.MooV", gktest::apple_double(movie_fork)}}));
    // The contents are the same valid PC English pair used elsewhere, so the package name is the
    // one reason left for refusing it.
    put("Tarkaneth-II-Wendmoore_PC-9821_JA.zip",
        gktest::stored_zip({{"data/graphics.dat", pc_en}, {"data/dungeon.dat", pc_dungeon}}));
    struct Case {
        const char *name, *path;
        int rc, kind;
        // Holds just the end of the path, because the temporary folder in front of it changes from
        // run to run. Rows that fail carry placeholders here and in kind, which are not compared.
        const char *graphics_tail;
    } cases[] = {
        {"PC English before Macintosh", "both", 0, 0, "/pc/graphics.dat"},
        {"partner in another folder", "apart", -1, 0, ""},
        {"song list with an unknown track", "songs", 0, 1, "/data/graphics.dat"},
        {"PC zip with French graphics", "fr.zip", 0, 1, "fr.zip::data/graphics.dat"},
        {"another edition's graphics under data", "other.zip", -1, 0, ""},
        {"Macintosh CD's files in a zip", "mac.zip", 0, 4, "mac.zip::HFS/TKFiles/Graphics.dat"},
        {"refused package name", "Tarkaneth-II-Wendmoore_PC-9821_JA.zip", -1, 0, ""},
        {"single graphics file", "both/pc/graphics.dat", 0, 0, "/pc/graphics.dat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Profile p;
        EXPECT_EQ(scan(c.path, &p), c.rc);
        // A refused scan has no edition to check, and the placeholder values of its row must not
        // be compared.
        if (c.rc != 0) continue;
        EXPECT_EQ(p->edition, c.kind);
        const std::string graphics = p->graphics_path;
        // Cuts as many characters from the end as the expected tail has: 16 for
        // "/pc/graphics.dat". The leading slash makes the folder name match as a whole.
        EXPECT_EQ(graphics.substr(graphics.size() - std::strlen(c.graphics_tail)), c.graphics_tail);
        // Holds for every row that succeeds: one has a song list, which is refused for its unknown
        // track, and the others have none. A bad list does not stop the game from being found.
        EXPECT_EQ(p->songlist_loaded, 0);
        EXPECT_STREQ(p->songlist_path, "");
        EXPECT_STREQ(p->edition_label, tk2_v1_boot_edition_label(c.kind));
        EXPECT_STREQ(p->locale_id, tk2_v1_boot_edition_locale(c.kind));
    }
    EXPECT_EQ(tk2_v1_boot_probe_available((dir.path() + "/both").c_str()), 1);
    // This folder has a graphics file without its dungeon file, so the probe needs the whole pair
    // and not just one known file.
    EXPECT_EQ(tk2_v1_boot_probe_available((dir.path() + "/apart/a").c_str()), 0);
    Profile mac_profile;
    ASSERT_EQ(scan("mac.zip", &mac_profile), 0);
    EXPECT_STREQ(mac_profile->data_folder, (dir.path() + "/mac.zip").c_str());
    EXPECT_STREQ(mac_profile->locale_id, "mac-en-retail");
    // Each mask has one bit for each movie. The title is movie 0, so 1 means that it was found and
    // that no other movie was.
    EXPECT_EQ(mac_profile->graphics_bytes_size, mac.size());
    // The title movie with its fork and movie resource, and the view over them.
    EXPECT_EQ(mac_profile->movie_data_mask, 1u);
    EXPECT_EQ(mac_profile->movie_resource_mask, 1u);
    EXPECT_EQ(mac_profile->movie_moov_mask, 1u);
    EXPECT_EQ(mac_profile->movie_view_failures, 0u);
    EXPECT_NE(mac_profile->movie_views[0].buffer, nullptr);
    EXPECT_EQ(mac_profile->movie_views[1].buffer, nullptr);
}

// Returning 0 asks the extraction to stop, and the count shows that the callback ran.
int stop_mac_extraction(uint64_t, uint64_t, void *calls) {
    ++*static_cast<int *>(calls);
    return 0;
}

// The Macintosh CD as a zip of its CUE sheet and raw image: the image is
// extracted once (with progress) and read as an HFS volume.
TEST_F(Tk2DiscoveryRules, MacintoshDiscImageInAZip) {
    // The HFS volume is built with outside tools, so a machine without them skips the test instead
    // of failing it.
    if (!gktest::have_hfsutils()) GTEST_SKIP() << "no hfsutils (hformat, hcopy)";
    gktest::TempDir work;
    const std::string volume = gktest::hfs_volume(
        work.path(),
        {{"TKFiles", "Graphics.dat", mac, ""}, {"TKFiles", "Dungeon.dat", mac_dungeon, ""}});
    ASSERT_FALSE(volume.empty());
    // The sheet's file name has to match the image's name in the zip, and its 2352-byte sectors
    // have to match the raw form that to_raw gives the volume.
    const std::string cue =
        "FILE \"MAC.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    put("Tarkaneth-II-Wendmoore_Mac_EN.zip",
        gktest::stored_zip({{"MAC.CUE", cue}, {"MAC.BIN", cdfix::to_raw(volume)}}));
    const std::string zip = dir.path() + "/Tarkaneth-II-Wendmoore_Mac_EN.zip";
    Profile p;
    ASSERT_EQ(scan("Tarkaneth-II-Wendmoore_Mac_EN.zip", &p), 0);
    EXPECT_EQ(p->edition, 4);
    EXPECT_STREQ(p->edition_label, "Macintosh English");
    // The same path form as for the zip of loose Macintosh files, so later code need not know
    // which kind of package the file came from.
    EXPECT_EQ(p->graphics_path, zip + "::HFS/TKFiles/Graphics.dat");
    EXPECT_EQ(p->dungeon_path, zip + "::HFS/TKFiles/Dungeon.dat");
    EXPECT_EQ(p->data_folder, zip);
    // The text is built with the reported size, so a wrong length fails as surely as wrong bytes
    // do.
    EXPECT_EQ(std::string((const char *)p->dungeon_bytes, (size_t)p->dungeon_bytes_size),
              mac_dungeon);
    EXPECT_EQ(p->disc_image, nullptr);  // the image served the reader and was released

    Profile cancelled = fresh_profile();
    std::snprintf(cancelled->save_folder, sizeof cancelled->save_folder, "/kept/saves");
    int calls = 0;
    EXPECT_EQ(tk2_v1_boot_scan_assets_with_progress(cancelled.get(), zip.c_str(),
                                                    stop_mac_extraction, &calls),
              -2);
    EXPECT_GT(calls, 0);
    EXPECT_STREQ(cancelled->graphics_path, "");
    // Cancelling leaves no file contents behind either, while the save folder set before the scan
    // stays.
    EXPECT_EQ(cancelled->graphics_bytes, nullptr);
    EXPECT_STREQ(cancelled->save_folder, "/kept/saves");
}

// The installer package: six disk zips inside it, each disk image holding
// one part of the installer's archive.
std::string amiga_installer(const std::vector<gktest::LzxEntry> &entries, int disks) {
    const std::string archive = gktest::lzx_archive(entries);
    std::vector<gktest::ZipMember> members = {{"readme.txt", "six disks"}};
    // Rounds up so that six pieces cover the whole archive. With 100 bytes a piece is 105 / 6 =
    // 17: five disks take 85 bytes and the sixth gets the remaining 15, since substr stops at the
    // end. The division stays at six when fewer disks are asked for, so the tail of the archive is
    // then missing.
    const size_t piece = (archive.size() + 5) / 6;
    for (int n = 1; n <= disks; ++n) {
        const std::string part = archive.substr((size_t)(n - 1) * piece, piece);
        const std::string adf =
            gktest::build_ofs_adf({{"tk2_arcsplit" + std::to_string(n), part}}).bytes;
        const std::string disk = "Tarkaneth II (AGA)(M3)(Disk " + std::to_string(n) + " of 6)[HD]";
        // Every part lies three layers deep: a file on a disk image, the image in its own zip, and
        // that zip in the package.
        members.push_back({disk + ".zip", gktest::stored_zip({{disk + ".adf", adf}})});
    }
    return gktest::stored_zip(members);
}

TEST_F(Tk2DiscoveryRules, AmigaInstallerGivesTheEditionWithItsAnimations) {
    // The stored entries hold the graphics and dungeon pair, the music map and the three
    // animations, all with digests in the test catalogue, and two music modules that have none.
    const std::vector<gktest::LzxEntry> complete = {
        gktest::lzx_stored("GRAPHICS.DAT", amiga),  gktest::lzx_stored("DUNGEON.DAT", mac_dungeon),
        gktest::lzx_stored("CD.DAT", music_map),    gktest::lzx_stored("SWSH.DAT", f.swoosh),
        gktest::lzx_stored("TITL.DAT", f.title),    gktest::lzx_stored("ENDA.DAT", f.end),
        gktest::lzx_stored("music/WM00.MOD", "m0"), gktest::lzx_stored("music/WM09.MOD", "m9")};
    std::vector<gktest::LzxEntry> swapped = complete;
    swapped[4] = gktest::lzx_stored("SWSH.DAT", f.title);  // another stream under the name
    struct Case {
        const char *name;
        std::string package;
        int rc;
    } cases[] = {
        {"six disks", amiga_installer(complete, 6), 0},
        {"a disk missing", amiga_installer(complete, 5), -1},
        {"an animation that is not its own", amiga_installer(swapped, 6), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same package, so the folder holds one candidate at a time and
        // the scan by folder cannot pick up an earlier case's file.
        put("amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip", c.package);
        Profile p;
        // Named as a zip, and found by its package name in the folder.
        for (const char *path : {"amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip", "amiga"}) {
            // The failing packages still hold a known graphics file, yet the whole edition is
            // refused: an incomplete Amiga package gives no game, rather than a game without
            // animations.
            ASSERT_EQ(scan(path, &p), c.rc) << path;
            if (c.rc != 0) continue;
            const std::string zip = dir.path() + "/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip";
            EXPECT_EQ(p->edition, 6);
            EXPECT_STREQ(p->locale_id, "amiga-en");
            EXPECT_EQ(p->graphics_path, zip + "::TK2_archive.LZX/GRAPHICS.DAT");
            EXPECT_EQ(p->data_folder, zip);
            EXPECT_EQ(p->amiga_animations_loaded, 1);
            // Slot 2 is the ending, the last of the three animations.
            EXPECT_EQ(p->amiga_animation_size[2], f.end.size());
            EXPECT_EQ(p->music_map_loaded, 1);
            EXPECT_EQ(p->music_map_path, zip + "::TK2_archive.LZX/CD.DAT");
        }
    }
}

TEST_F(Tk2DiscoveryRules, TooManyCandidatesAreReported) {
    // Counting from 0 to 256 inclusive makes 257 folders. None has a dungeon file, so the scan
    // would return -1 without any limit; the message checked below is what shows that the limit
    // was reached.
    for (int i = 0; i <= 256; ++i) put("many/d" + std::to_string(i) + "/graphics.dat", pc_en);
    // The capture has to start before the scan and be read after it, or the message would go to
    // the real error output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(scan("many"), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    // Matches the whole line with its newline, so the wording, the field order and the scanned
    // path are all part of what is checked.
    EXPECT_NE(err.find("glimmerak: media-discovery-incomplete game=tk2 path=" + dir.path() +
                       "/many reason=candidate-limit\n"),
              std::string::npos)
        << err;
}

}  // namespace
