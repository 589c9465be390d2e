// Title A's FM Towns start: the release from its folder or from a zip of
// its CD image, with its own launcher's files, and the refusals of a
// dungeon the catalogue does not know and of a release without its
// launcher.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>

#include "support/catalogue_digests.h"
#include "support/cd_image_fixture.h"
#include "support/dungeon_builder.h"
#include "support/fmtowns_launcher_builder.h"
#include "gameview/game_view_start_m11.h"
#include "support/graphics_test_files.h"
#include "support/owned_game_view.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"
#include "support/zip_builder.h"

namespace {

using View = gktest::OwnedGameView;

// The copy goes by range and not by a terminating zero, so zero bytes inside the binary files
// survive.
std::string text(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

// The English release's files: its graphics (a picture library holding the
// font and the object names), the fixture dungeon and the launcher's five
// files, by their paths on the disc.
std::vector<std::pair<std::string, std::string>> release_files(bool launcher = true, bool japanese = false) {
    // Only the folder and the launcher files depend on the language; the graphics and the dungeon
    // are built the same way for both releases.
    const std::string data = japanese ? "JDATA/" : "DATA/";
    // The dungeon comes from the same builder call that the catalogue below hashes, so the two
    // must change together or the digest no longer matches.
    std::vector<std::pair<std::string, std::string>> files = {
        {data + "GRAPHICS.DAT", text(gfxtest::legacy_file({{556, gktest::synthetic_object_names_item(true)},
                                                         {557, gktest::synthetic_font_bitmap()}},
                                                        false))},
        {data + "DUNGEON.DAT", text(gktest::make_standard_dungeon().builder.with_checksum())},
    };
    if (launcher) {
        // Built with the same flag as in FmtownsCatalogue; a catalogue of the other language would
        // not know this program.
        const gktest::FmtownsLauncherFiles l = gktest::fmtowns_launcher_files({.japanese = japanese});
        files.insert(files.end(), {{"AUTOEXEC.BAT", text(l.autoexec)},
                                   {japanese ? "JTK.EXP" : "ETK.EXP", text(l.program)},
                                   {"TMENU.EXP", text(l.tmenu_exp)},
                                   {"TMENU.ICN", text(l.tmenu_icn)},
                                   {"TMENU.INF", text(l.tmenu_inf)}});
    }
    return files;
}

// The catalogue that knows the fixture dungeon as the English (or
// Japanese) release's, and the launcher's files.
struct FmtownsCatalogue {
    gktest::ScopedCatalogueDigests cat;
    explicit FmtownsCatalogue(bool knows_dungeon = true, bool japanese = false) {
        const gktest::FmtownsLauncherFiles l = gktest::fmtowns_launcher_files({.japanese = japanese});
        // The launcher's digests are registered even when the dungeon's is held back, so a refusal
        // in that case can only be about the dungeon.
        cat.digests.tk1_fmtowns_autoexec_md5 = cat.md5(l.autoexec);
        (japanese ? cat.digests.tk1_fmtowns_japanese_program_md5 : cat.digests.tk1_fmtowns_english_program_md5) =
            cat.md5(l.program);
        cat.digests.tk1_fmtowns_tmenu_exp_md5 = cat.md5(l.tmenu_exp);
        cat.digests.tk1_fmtowns_tmenu_icn_md5 = cat.md5(l.tmenu_icn);
        cat.digests.tk1_fmtowns_tmenu_inf_md5 = cat.md5(l.tmenu_inf);
        if (knows_dungeon) {
            cat.game_view.md5[japanese ? M12_GVD_TK1_FMTOWNS_JA_DUNGEON : M12_GVD_TK1_FMTOWNS_EN_DUNGEON] =
                cat.md5(gktest::make_standard_dungeon().builder.with_checksum());
        }
        // Installed last, once the digests are filled in. A fatal assertion cannot stand in a
        // constructor, so a failed install is recorded and the test runs on.
        EXPECT_TRUE(cat.install());
    }
};

// The path may be a folder or a zip. The request holds a pointer into the caller's string, which
// has to outlive the start call. Fields not set here stay zero, so the request is for the English
// release unless the caller sets fmtowns_japanese.
M11LaunchRequest fmtowns_request(const std::string &data_dir) {
    M11LaunchRequest r{};
    r.title = "TARKANETH";
    r.game_id = "tk1";
    r.launch_label = "tk1";
    r.data_dir = data_dir.c_str();
    r.language = -1;
    r.fmtowns = 1;
    return r;
}

bool write_folder(const std::string &root, const std::vector<std::pair<std::string, std::string>> &files) {
    // Both folders are made for either release, before any file is written into them. mkdir fails
    // on an existing folder, so the root must be a fresh one.
    if (::mkdir((root + "/DATA").c_str(), 0755) != 0 || ::mkdir((root + "/JDATA").c_str(), 0755) != 0) return false;
    for (const auto &[path, bytes] : files) {
        if (!gktest::write_file(root + "/" + path, bytes)) return false;
    }
    return true;
}

// Shared by the folder and the zip start, which must end in the same state. The font and the
// object names show that the graphics were read, the party's square (1,1) that the dungeon was.
void expect_fmtowns_game(M11GameView *v) {
    EXPECT_EQ(v->started, 1);
    EXPECT_EQ(v->asset_loader.fmtowns, 1u);
    EXPECT_EQ(v->fmtowns_edition, 1);
    EXPECT_EQ(v->world.rules_edition_code, 3u);
    EXPECT_EQ(v->font_loaded, 1);
    EXPECT_EQ(v->object_names_loaded, 1);
    EXPECT_EQ(v->world.party.x, 1);
    EXPECT_EQ(v->world.party.y, 1);
}

TEST(GameViewTk1Start, FmtownsReleaseFromItsFolder) {
    FmtownsCatalogue catalogue;
    gktest::TempDir dir;
    ASSERT_TRUE(write_folder(dir.path(), release_files()));
    View view;
    M11LaunchRequest r = fmtowns_request(dir.path());
    ASSERT_EQ(M11_GameView_Start(view.get(), &r), 1);
    expect_fmtowns_game(view.get());
    EXPECT_STREQ(view->dungeon_path, (dir.path() + "/DATA/DUNGEON.DAT").c_str());
}

TEST(GameViewTk1Start, FmtownsRefusals) {
    struct Case {
        const char *name;
        bool knows_dungeon, launcher, japanese;
        // Only the fixed beginning of the message; the temporary folder, new for each row, is
        // appended when it is compared.
        std::string line;  // before the folder
    };
    const Case cases[] = {
        {"unknown dungeon", false, true, false, "glimmerak: TK1 FM Towns dungeon identity rejected: "},
        {"no launcher", true, false, false, "glimmerak: TK1 FM Towns native launcher rejected: root="},
        // The Japanese release's dungeon is read from JDATA in its own
        // layout, which the English fixture is not.
        {"Japanese layout", true, true, true, "glimmerak: TK1 startup failed initializing world dungeon="},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Catalogue, folder and view are built anew for each row, so nothing carries over from an
        // earlier refusal.
        FmtownsCatalogue catalogue(c.knows_dungeon, c.japanese);
        gktest::TempDir dir;
        ASSERT_TRUE(write_folder(dir.path(), release_files(c.launcher, c.japanese)));
        View view;
        M11LaunchRequest r = fmtowns_request(dir.path());
        r.fmtowns_japanese = c.japanese ? 1 : 0;
        // gtest allows one stderr capture at a time, so no fatal assertion may come between here
        // and the line that ends it.
        testing::internal::CaptureStderr();
        EXPECT_EQ(M11_GameView_Start(view.get(), &r), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        // A search and not an equality: other output may surround the message, and more may follow
        // the folder, such as the dungeon's file name.
        EXPECT_NE(err.find(c.line + dir.path()), std::string::npos) << err;
        EXPECT_EQ(view->started, 0);
        // This matters most for the last row, where the start fails while the world is being
        // initialized and must leave no dungeon behind.
        EXPECT_EQ(view->world.dungeon_header, nullptr);
    }
}

// The release kept as a zip of its CD image (raw sectors, named by the
// archive's CUE sheet).
struct FmtownsArchive {
    gktest::TempDir dir;
    // Initialized from dir, so it has to be declared after it.
    std::string zip = dir.file("release.zip");
    bool ok = false;
    explicit FmtownsArchive(bool launcher = true) {
        std::string iso;
        // On failure the constructor returns with ok still false, and the tests check ok before
        // using the zip.
        if (!cdfix::make_iso(dir.path(), release_files(launcher), dir.file("disc.iso")) ||
            !gktest::read_file(dir.file("disc.iso"), &iso)) {
            return;
        }
        // The sheet names the image without a folder, yet in the zip the sheet lies under release/
        // and the image at the root, so the reader has to find it there.
        const std::string cue = "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
        ok = gktest::write_file(zip, gktest::stored_zip({{"release/disc.cue", cue}, {"disc.bin", cdfix::to_raw(iso)}}));
    }
};

TEST(GameViewTk1Start, FmtownsReleaseFromAZipOfItsDisc) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "genisoimage or xorriso is not installed";
    FmtownsCatalogue catalogue;
    FmtownsArchive archive;
    ASSERT_TRUE(archive.ok);

    uint8_t *bytes = nullptr;
    size_t size = 0;
    // Asked for in lower case although the disc was built from DATA/DUNGEON.DAT: letter case must
    // not matter. On success the caller owns the buffer and frees it.
    ASSERT_EQ(m11_tk1_fmtowns_read_archive_member(archive.zip.c_str(), "data/dungeon.dat", &bytes, &size), 1);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), gktest::make_standard_dungeon().builder.with_checksum());
    std::free(bytes);
    // bytes still holds the freed pointer and size the old length, so the next two checks prove
    // that a failed read clears both.
    EXPECT_EQ(m11_tk1_fmtowns_read_archive_member(archive.zip.c_str(), "DATA/NONE.DAT", &bytes, &size), 0);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(m11_tk1_fmtowns_read_archive_member(archive.dir.file("missing.zip").c_str(), "DATA/DUNGEON.DAT", &bytes,
                                                  &size),
              0);

    View view;
    M11LaunchRequest r = fmtowns_request(archive.zip);
    ASSERT_EQ(M11_GameView_Start(view.get(), &r), 1);
    expect_fmtowns_game(view.get());
    EXPECT_NE(view->fmtowns_graphics, nullptr);
    // For a zip the path is the archive, "::" and the member's path on the disc.
    EXPECT_STREQ(view->dungeon_path, (archive.zip + "::DATA/DUNGEON.DAT").c_str());

    // Without the launcher's files on the disc the receipt cannot be built.
    FmtownsArchive bare(false);
    // Checked first, so that the refusal below comes from the absent launcher and not from a zip
    // that was never written.
    ASSERT_TRUE(bare.ok);
    Tk1FmtownsStartupReceipt receipt{};
    EXPECT_EQ(m11_tk1_fmtowns_startup_from_archive(bare.zip.c_str(), 0, &receipt), 0);
    EXPECT_EQ(m11_tk1_fmtowns_startup_from_archive(archive.zip.c_str(), 0, &receipt), 1);
    // The disc holds ETK.EXP alone, so the same archive that has just passed as English fails as
    // Japanese.
    EXPECT_EQ(m11_tk1_fmtowns_startup_from_archive(archive.zip.c_str(), 1, &receipt), 0) << "no JTK.EXP";
}

}  // namespace
