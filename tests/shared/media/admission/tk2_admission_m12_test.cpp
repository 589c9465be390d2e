// Title C's zips, named packages, named loose files, the files each edition
// family publishes and the folder the title launches from: made-up
// editions named by a test catalogue.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/amiga_lzx_builder.h"
#include "shared/media/asset_find_md5.h"
#include "support/cd_image_fixture.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "shared/media/admission/tk2_admission_m12.h"
#include "support/zip_builder.h"
#include "shared/media/admission/zip_candidates_m12.h"

namespace {

using gktest::md5_of;

// Each test calls admission steps directly on a status prepared by fresh(), with matches either
// found in files it builds or planted by set_matched(). The results are read back as short strings
// through matched() and row_path().
class Tk2Admission : public ::testing::Test {
protected:
    // Both PC editions share one dungeon, and so do the Macintosh and Amiga ones. A dungeon
    // therefore does not identify an edition; the graphics file does.
    const std::string pc_en = "title c pc english graphics", pc_fr = "title c pc french graphics",
                      pc_dungeon = "title c pc dungeon file", towns = "title c towns graphics",
                      towns_dungeon = "title c towns dungeon", mac = "title c mac graphics",
                      mac_dungeon = "title c mac and amiga dungeon", amiga = "title c amiga graphics";

    void SetUp() override {
        // An edition line ties an id to its graphics digest, and the pair digests state which
        // dungeon belongs with it. Pair 1 is pc-en, 2 pc-fr, 4 fmtowns-ja, 5 mac-en-retail and 7
        // amiga-en.
        const std::string text =
            "edition tk2 pc-en " + md5_of(pc_en) + "\nedition tk2 pc-fr " + md5_of(pc_fr) +
            "\nedition tk2 fmtowns-ja " + md5_of(towns) + "\nedition tk2 mac-en-retail " + md5_of(mac) +
            "\nedition tk2 amiga-en " + md5_of(amiga) + "\nrequired tk2 dungeon " + md5_of(pc_dungeon) +
            "\ndigest tk2-pair-1-graphics " + md5_of(pc_en) + "\ndigest tk2-pair-1-dungeon " + md5_of(pc_dungeon) +
            "\ndigest tk2-pair-2-graphics " + md5_of(pc_fr) + "\ndigest tk2-pair-2-dungeon " + md5_of(pc_dungeon) +
            "\ndigest tk2-pair-4-graphics " + md5_of(towns) + "\ndigest tk2-pair-4-dungeon " +
            md5_of(towns_dungeon) + "\ndigest tk2-pair-5-graphics " + md5_of(mac) + "\ndigest tk2-pair-5-dungeon " +
            md5_of(mac_dungeon) + "\ndigest tk2-pair-7-graphics " + md5_of(amiga) + "\ndigest tk2-pair-7-dungeon " +
            md5_of(mac_dungeon) + "\ndigest tk2-fmtowns-dungeon " + md5_of(towns_dungeon) + "\n";
        std::string error;
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
        fresh();
    }
    // Wipes the status and lays out its version slots and required-file rows again. The installed
    // catalogue and the files in the folder stay, so a loop can call this between cases to be sure
    // that a match it sees is new.
    void fresh() {
        std::memset(status.get(), 0, sizeof *status);
        m12_init_version_metadata(status.get());
        m12_init_required_file_skeleton(status.get());
        std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
        std::snprintf(status->data_dir, sizeof status->data_dir, "%s", dir.path().c_str());
    }
    // The reference points into the status, which fresh() refills in place without allocating
    // another, so it stays valid for the whole test.
    M12AssetVersionStatus &slot(const char *id) {
        return status->versions[M12_GAME_TK2][M12_Catalogue_FindVersionIndex("tk2", id)];
    }
    // An unmatched slot reads as "-", so one comparison checks both the flag and the path.
    std::string matched(const char *id) {
        const M12AssetVersionStatus &v = slot(id);
        return v.matched ? v.matched_path : "-";
    }
    // Plants a match as an earlier scan would have left it. Nothing is looked up, so the path may
    // name a file that does not exist, and other slots keep their matches.
    void set_matched(const char *id, const std::string &path, const std::string &md5) {
        slot(id).matched = 1;
        std::snprintf(slot(id).matched_path, M12_ASSET_PATH_SIZE, "%s", path.c_str());
        std::snprintf(slot(id).md5, 33, "%s", md5.c_str());
    }
    // The dungeon is always the right one, so the graphics bytes alone decide whether the zip
    // holds an edition.
    std::string pc_zip(const std::string &graphics) {
        return gktest::stored_zip({{"data/graphics.dat", graphics}, {"data/dungeon.dat", pc_dungeon}});
    }
    // Tells three outcomes apart: the path of a found row, "-" for a row that is not found, and
    // "no row" when the key is not listed.
    std::string row_path(const char *key) {
        for (uint64_t i = 0; i < status->required_file_count[M12_GAME_TK2]; ++i) {
            const M12RequiredFileStatus &row = status->required_files[M12_GAME_TK2][i];
            if (row.key && std::strcmp(row.key, key) == 0) return row.found ? row.path : "-";
        }
        return "no row";
    }

    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    char roots[1][M12_ASSET_PATH_SIZE] = {};
    std::unique_ptr<M12AssetStatus> status = std::make_unique<M12AssetStatus>();
};

TEST_F(Tk2Admission, TheCollectionsZipsAreTriedInByteOrderAndAPc9821OneIsNeverListed) {
    // The files are written in the reverse of the expected order, so the order of creation cannot
    // pass for byte order.
    ASSERT_TRUE(gktest::write_file(dir.file("b-english.zip"), pc_zip(pc_en)));
    ASSERT_TRUE(gktest::write_file(dir.file("a-french.zip"), pc_zip(pc_fr)));
    // This zip holds the same good English pair, so only its name can keep it out. A capital T
    // (0x54) sorts before a small a (0x61), so it would head the list if it were tried.
    ASSERT_TRUE(gktest::write_file(dir.file("Tarkaneth-II-Wendmoore_pc-9821_JA.zip"), pc_zip(pc_en)));
    std::vector<std::string> tried;
    M12ScanOptions options{};
    options.user_data = &tried;
    // A lambda without captures converts to a plain function pointer, so the list it fills has to
    // travel through user_data. Other tasks report progress here too, hence the test on the task
    // name.
    options.progress_callback = [](const M12ScanProgress *p, void *user) {
        if (std::strcmp(p->task, "authenticating ZIP candidate") == 0) {
            static_cast<std::vector<std::string> *>(user)->push_back(p->current_path);
        }
        return 1;
    };
    // No scan surrounds this call, so the test marks the progress active and builds the context
    // itself.
    status->progress.active = 1;
    const M12ScanProgressContext ctx{status.get(), &options};
    ASSERT_EQ(m12_admit_tk2_directory_zips(status.get(), roots, 1, &ctx), 1);
    // Comparing the whole list checks the order, that neither zip is tried twice and that the
    // third is absent.
    EXPECT_EQ(tried, (std::vector<std::string>{dir.file("a-french.zip"), dir.file("b-english.zip")}));
    EXPECT_EQ(matched("pc-fr"), dir.file("a-french.zip") + "::data/graphics.dat");
    EXPECT_EQ(matched("pc-en"), dir.file("b-english.zip") + "::data/graphics.dat");
}

TEST_F(Tk2Admission, ANamedZipClearsEveryMatchAndOwnsOnlyWhatItHolds) {
    ASSERT_TRUE(gktest::write_file(dir.file("english.zip"), pc_zip(pc_en)));
    ASSERT_TRUE(gktest::write_file(dir.file("other.zip"), pc_zip("not an edition's graphics file")));
    ASSERT_TRUE(gktest::write_file(dir.file("english.rar"), pc_zip(pc_en)));
    const struct {
        const char *zip;
        int answer;
        const char *pc_en_match;  // member, or null for none
    } cases[] = {
        {"english.zip", 1, "english.zip::data/graphics.dat"},
        {"other.zip", 0, nullptr},
        {"english.rar", 0, nullptr},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.zip);
        fresh();
        // A French match is planted first so that clearing it can be seen. The zip without an
        // edition clears it as well, although it admits nothing, while the .rar holds good bytes
        // but leaves it alone because of its name.
        set_matched("pc-fr", dir.file("loose/GRAPHICS.DAT"), md5_of(pc_fr));
        const bool zip = std::string(k.zip).find(".zip") != std::string::npos;
        EXPECT_EQ(m12_admit_tk2_zip_profile(status.get(), M12_GAME_TK2, dir.file(k.zip).c_str(), 1, nullptr), k.answer);
        EXPECT_EQ(matched("pc-en"), k.pc_en_match ? dir.file(k.pc_en_match) : "-");
        EXPECT_EQ(matched("pc-fr"), zip ? "-" : dir.file("loose/GRAPHICS.DAT")) << "a named zip clears the others";
        // After fresh() the launch path is empty, and it must still be so when nothing was
        // admitted. Otherwise it is the zip itself, without the member.
        EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK2]), k.answer ? dir.file(k.zip) : "");
    }
}

TEST_F(Tk2Admission, APackageMatchIsKeptOnlyWhileItsZipStillOwnsIt) {
    const std::string zip = dir.file("english.zip");
    ASSERT_TRUE(gktest::write_file(zip, pc_zip(pc_en)));
    set_matched("pc-en", zip + "::data/graphics.dat", md5_of(pc_en));
    // Ownership is decided from the zip as it is now, not from the planted flag: the same match is
    // refused further down once the file has changed.
    EXPECT_EQ(m12_tk2_virtual_path_has_native_owner(&slot("pc-en")), 1);
    EXPECT_EQ(m12_prepare_runtime_media_owner(status.get(), M12_GAME_TK2), 1);
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK2]), zip);

    // The same member under another spelling, or a zip that no longer
    // holds the pair, is no owner.
    set_matched("pc-en", zip + "::DATA/GRAPHICS.DAT", md5_of(pc_en));
    EXPECT_EQ(m12_tk2_virtual_path_has_native_owner(&slot("pc-en")), 0);
    // The graphics member is still there with the right digest, but its dungeon is gone. The next
    // line restores the exact spelling, so the broken pair is the sole reason for the refusal.
    ASSERT_TRUE(gktest::write_file(zip, gktest::stored_zip({{"data/graphics.dat", pc_en}})));
    set_matched("pc-en", zip + "::data/graphics.dat", md5_of(pc_en));
    EXPECT_EQ(m12_tk2_virtual_path_has_native_owner(&slot("pc-en")), 0);
    EXPECT_EQ(m12_prepare_runtime_media_owner(status.get(), M12_GAME_TK2), 0);

    // A remembered FM Towns match of a zip that holds no disc is dropped
    // before the packages are searched.
    set_matched("fmtowns-ja", zip + "::DATA/GRAPHICS.DAT", md5_of(towns));
    m12_admit_tk2_fmtowns_archive(status.get(), M12_GAME_TK2, roots, 1, nullptr);
    EXPECT_EQ(matched("fmtowns-ja"), "-");
}

TEST_F(Tk2Admission, AnFmtownsPackageIsAnsweredFromTheScanCacheOnceItWasRead) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    gktest::TempDir work;
    std::string iso;
    // The filler makes the image large, so reading it again stands out clearly from reading a few
    // headers.
    ASSERT_TRUE(cdfix::make_iso(work.path(), {{"DATA/GRAPHICS.DAT", towns}, {"DATA/DUNGEON.DAT", towns_dungeon},
                                              {"DATA/FILLER.BIN", std::string(300000, 'f')}},
                                work.file("d.iso")));
    ASSERT_TRUE(gktest::read_file(work.file("d.iso"), &iso));
    const std::string bytes = gktest::stored_zip(
        {{"TK2.CUE", "FILE \"TK2.BIN\" BINARY\n  TRACK 01 MODE1/2352\n"}, {"TK2.BIN", cdfix::to_raw(iso)}});
    const std::string zip = dir.file("towns.zip");
    ASSERT_TRUE(gktest::write_file(zip, bytes));
    // Both passes run inside one batch, which stays open until the loop has ended.
    asset_find_batch_begin(0);
    for (const bool warm : {false, true}) {
        SCOPED_TRACE(warm ? "warm" : "cold");
        // The status is wiped before the warm pass too, so its match cannot be left over from the
        // cold one and has to be found again from what was remembered elsewhere.
        fresh();
        const long long before = gktest::bytes_read_so_far();
        EXPECT_EQ(m12_admit_tk2_zip_profile(status.get(), M12_GAME_TK2, zip.c_str(), 0, nullptr), 1);
        const long long read = gktest::bytes_read_so_far() - before;
        EXPECT_EQ(matched("fmtowns-ja"), zip + "::DATA/GRAPHICS.DAT");
        if (warm) {
            // The zip is stored, not compressed, so the filler alone puts it above 300,000 bytes
            // and the limit above 75,000. A warm pass that read the whole image would go far past
            // that.
            EXPECT_LT(read, (long long)bytes.size() / 4) << "the image was read again";
        }
    }
    asset_find_batch_end(0);
}

// The Macintosh CD as players keep it: its raw image, with the HFS volume
// inside, in a zip beside the sheet that names it.
TEST_F(Tk2Admission, MacintoshPackagesAreReadThroughTheirVolume) {
    if (!cdfix::have("genisoimage")) GTEST_SKIP() << "no genisoimage";
    gktest::TempDir work;
    std::string iso;
    ASSERT_TRUE(cdfix::make_hfs_iso(work.path(), {{"TKFiles/Graphics.dat", mac}, {"TKFiles/Dungeon.dat", mac_dungeon}},
                                    work.file("m.iso")));
    ASSERT_TRUE(gktest::read_file(work.file("m.iso"), &iso));
    const std::string package = gktest::stored_zip(
        {{"TK2.CUE", "FILE \"TK2.BIN\" BINARY\n  TRACK 01 MODE1/2352\n"}, {"TK2.BIN", cdfix::to_raw(iso)}});
    const std::string first = dir.file("Tarkaneth-II-Wendmoore_Mac_EN.zip");
    const std::string second = dir.file("Tarkaneth-II-Wendmoore_Mac_EN (1).zip");
    ASSERT_TRUE(gktest::write_file(first, package));
    m12_admit_tk2_mac_archive(status.get(), M12_GAME_TK2, roots, 1, nullptr);
    // The recorded path joins the zip, a HFS prefix and the file's path inside the volume, in the
    // spelling the volume uses.
    EXPECT_EQ(matched("mac-en-retail"), first + "::HFS/TKFiles/Graphics.dat");
    EXPECT_EQ(std::string(slot("mac-en-retail").md5), md5_of(mac));
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK2]), first);
    EXPECT_EQ(m12_tk2_virtual_path_has_native_owner(&slot("mac-en-retail")), 1);

    // Of two good packages in one folder the later is recorded.
    ASSERT_TRUE(gktest::write_file(second, package));
    fresh();
    m12_admit_tk2_mac_archive(status.get(), M12_GAME_TK2, roots, 1, nullptr);
    EXPECT_EQ(matched("mac-en-retail"), second + "::HFS/TKFiles/Graphics.dat");

    // Among the collection's zips, a Macintosh CD under any name is known
    // too, and a disc of the wrong dungeon is not.
    gktest::TempDir other;
    ASSERT_TRUE(gktest::write_file(other.file("mac cd.zip"), package));
    // The graphics file is right and the dungeon is a known one, but it belongs to the PC pairs.
    // The disc has to fail on the pairing, not on an unknown digest.
    ASSERT_TRUE(cdfix::make_hfs_iso(work.path(), {{"TKFiles/Graphics.dat", mac}, {"TKFiles/Dungeon.dat", pc_dungeon}},
                                    work.file("w.iso")));
    ASSERT_TRUE(gktest::read_file(work.file("w.iso"), &iso));
    ASSERT_TRUE(gktest::write_file(other.file("wrong.zip"),
                                   gktest::stored_zip({{"W.CUE", "FILE \"W.BIN\" BINARY\n"}, {"W.BIN", cdfix::to_raw(iso)}})));
    for (const char *zip : {"mac cd.zip", "wrong.zip"}) {
        SCOPED_TRACE(zip);
        fresh();
        const bool good = std::strcmp(zip, "wrong.zip") != 0;
        EXPECT_EQ(m12_admit_tk2_zip_profile(status.get(), M12_GAME_TK2, other.file(zip).c_str(), 0, nullptr), good ? 1 : 0);
        EXPECT_EQ(matched("mac-en-retail"), good ? other.file(zip) + "::HFS/TKFiles/Graphics.dat" : "-");
    }
}

// The Amiga installer package: six disk zips inside it, each disk image
// holding one part of the installer's LZX archive.
TEST_F(Tk2Admission, TheAmigaInstallerIsReadThroughItsSixDisks) {
    // Builds the installer with the given graphics file and number of disks. The archive is cut
    // into six parts whatever that number is, so five disks leave the last part out.
    auto package = [&](const std::string &graphics, int disks) {
        const std::string archive = gktest::lzx_archive(
            {gktest::lzx_stored("GRAPHICS.DAT", graphics), gktest::lzx_stored("DUNGEON.DAT", mac_dungeon),
             gktest::lzx_stored("CD.DAT", std::string(176, 'c')), gktest::lzx_stored("music/WM00.MOD", "m0"),
             gktest::lzx_stored("music/WM09.MOD", "m9")});
        std::vector<gktest::ZipMember> members = {{"readme.txt", "six disks"}};
        // Rounds up so that six pieces cover the whole archive. For 1000 bytes, 1005 / 6 gives
        // 167: five pieces hold 835 bytes and the sixth the remaining 165.
        const size_t piece = (archive.size() + 5) / 6;
        for (int n = 1; n <= disks; ++n) {
            const std::string part = archive.substr((size_t)(n - 1) * piece, piece);
            // Each disk image holds one numbered part, tk2_arcsplit1 and so on, and is itself
            // zipped below. A reader has to pass through the outer zip, the disk zip and the disk
            // image before it can join the parts.
            const std::string adf = gktest::build_ofs_adf({{"tk2_arcsplit" + std::to_string(n), part}}).bytes;
            const std::string disk = "Tarkaneth II (AGA)(M3)(Disk " + std::to_string(n) + " of 6)[HD]";
            members.push_back({disk + ".zip", gktest::stored_zip({{disk + ".adf", adf}})});
        }
        return gktest::stored_zip(members);
    };
    const std::string zip = dir.file("Tarkaneth-II-Wendmoore_Amiga_EN.zip");
    ASSERT_TRUE(gktest::write_file(zip, package(amiga, 6)));
    m12_admit_tk2_amiga_archive(status.get(), M12_GAME_TK2, roots, 1, nullptr);
    // The path names a member of the joined archive, which exists as a whole in none of the disks.
    EXPECT_EQ(matched("amiga-en"), zip + "::TK2_archive.LZX/GRAPHICS.DAT");
    EXPECT_EQ(std::string(slot("amiga-en").md5), md5_of(amiga));
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK2]), zip);
    EXPECT_EQ(m12_tk2_virtual_path_has_native_owner(&slot("amiga-en")), 1);

    // The second package has all six disks and a graphics file the catalogue knows, but as pc-en.
    // It must not be taken for the Amiga edition because of its package name or its intact
    // archive.
    for (const auto &[what, bytes] : std::vector<std::pair<const char *, std::string>>{
             {"a disk missing", package(amiga, 5)}, {"another graphics file", package(pc_en, 6)}}) {
        SCOPED_TRACE(what);
        // The good package is replaced at the same path, so an answer remembered from the first
        // reading would show up here as a false match.
        ASSERT_TRUE(gktest::write_file(zip, bytes));
        fresh();
        m12_admit_tk2_amiga_archive(status.get(), M12_GAME_TK2, roots, 1, nullptr);
        EXPECT_EQ(matched("amiga-en"), "-");
    }
}

TEST_F(Tk2Admission, ANamedLooseFrenchGraphicsLeavesExactlyThatEdition) {
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), pc_fr));
    // Two other editions are matched beforehand, so the step has to remove them as well as add the
    // French one.
    set_matched("pc-en", dir.file("elsewhere.zip::data/graphics.dat"), md5_of(pc_en));
    set_matched("fmtowns-ja", dir.file("t.zip::DATA/GRAPHICS.DAT"), md5_of(towns));
    m12_select_tk2_loose_file(status.get(), M12_GAME_TK2, dir.file("GRAPHICS.DAT").c_str());
    int count = 0;
    // Adds up the flags of every version slot of the title, which would also reveal a match left
    // in a slot this test does not name.
    for (const M12AssetVersionStatus &v : status->versions[M12_GAME_TK2]) count += v.matched;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(matched("pc-fr"), dir.file("GRAPHICS.DAT"));
    EXPECT_EQ(std::string(slot("pc-fr").md5), md5_of(pc_fr));
}

TEST_F(Tk2Admission, EachFamilyPublishesItsFilesInsideItsPackage) {
    // None of these packages is written to disk, so the expected rows follow from the matched
    // path: the dungeon takes the place of the graphics name in the same folder and letter case,
    // as Graphics.dat gives Dungeon.dat.
    const struct {
        const char *id;
        std::string matched, graphics, dungeon;
    } cases[] = {
        {"pc-fr", "p.zip::data/graphics.dat", "p.zip::data/graphics.dat", "p.zip::data/dungeon.dat"},
        {"fmtowns-ja", "t.zip::DATA/GRAPHICS.DAT", "t.zip::DATA/GRAPHICS.DAT", "t.zip::DATA/DUNGEON.DAT"},
        {"mac-en-retail", "m.zip::HFS/TKFiles/Graphics.dat", "m.zip::HFS/TKFiles/Graphics.dat",
         "m.zip::HFS/TKFiles/Dungeon.dat"},
        {"amiga-en", "a.zip::TK2_archive.LZX/GRAPHICS.DAT", "a.zip::TK2_archive.LZX/GRAPHICS.DAT",
         "a.zip::TK2_archive.LZX/DUNGEON.DAT"},
        {"pc-en", "/loose/GRAPHICS.DAT", "-", "-"},  // a plain match is the generic rows' business
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        fresh();
        set_matched(k.id, k.matched, "0123456789abcdef0123456789abcdef");
        // The launch path is the same for all cases, yet the PC, FM Towns and Macintosh rows must
        // name their own zips. The published path therefore comes from the match.
        std::snprintf(status->runtime_data_dir[M12_GAME_TK2], M12_ASSET_PATH_SIZE, "a.zip");
        // All four publishers run in each case, so each must also leave the rows alone when the
        // match belongs to another family.
        m12_publish_tk2_pc_dos_required_files(status.get(), M12_GAME_TK2);
        m12_publish_tk2_fmtowns_required_files(status.get(), M12_GAME_TK2);
        m12_publish_tk2_mac_required_files(status.get(), M12_GAME_TK2);
        m12_publish_tk2_amiga_required_files(status.get(), M12_GAME_TK2);
        EXPECT_EQ(row_path("graphics"), k.graphics);
        EXPECT_EQ(row_path("dungeon"), k.dungeon);
    }
}

TEST_F(Tk2Admission, LooseEnglishPcFilesInDataAreTheLaunchFolderEvenBesideAPackage) {
    ASSERT_EQ(gktest::run_program({"mkdir", "-p", dir.file("data")}).exit_code, 0);
    ASSERT_TRUE(gktest::write_file(dir.file("data/graphics.dat"), pc_en));
    ASSERT_TRUE(gktest::write_file(dir.file("data/dungeon.dat"), pc_dungeon));
    // The status already launches from a matched package, so the loose pair has to displace a
    // choice that was made, not fill an empty one.
    set_matched("fmtowns-ja", dir.file("t.zip::DATA/GRAPHICS.DAT"), md5_of(towns));
    std::snprintf(status->runtime_data_dir[M12_GAME_TK2], M12_ASSET_PATH_SIZE, "%s", dir.file("t.zip").c_str());
    m12_prefer_tk2_loose_graphics_runtime_dir(status.get(), M12_GAME_TK2);
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK2]), dir.file("data"));

    // Without them, a loose graphics file found gives its folder.
    ASSERT_TRUE(gktest::write_file(dir.file("data/dungeon.dat"), "another dungeon file's bytes"));
    // The row is reached by position, so the key is checked before the row is altered.
    M12RequiredFileStatus &graphics = status->required_files[M12_GAME_TK2][0];
    ASSERT_STREQ(graphics.key, "graphics");
    graphics.found = 1;
    // No such file is written: the launch folder is taken from the path in the row by dropping the
    // file name. It also has to replace the data folder that the first call left.
    std::snprintf(graphics.path, sizeof graphics.path, "%s", dir.file("fr/GRAPHICS.DAT").c_str());
    m12_prefer_tk2_loose_graphics_runtime_dir(status.get(), M12_GAME_TK2);
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK2]), dir.file("fr"));
}

TEST_F(Tk2Admission, ALooseGraphicsPairsOnlyWithTheDungeonBesideIt) {
    for (const char *folder : {"a", "b", "c"}) {
        ASSERT_EQ(gktest::run_program({"mkdir", "-p", dir.file(folder)}).exit_code, 0);
    }
    ASSERT_TRUE(gktest::write_file(dir.file("a/GRAPHICS.DAT"), pc_en));  // its dungeon lies in c
    ASSERT_TRUE(gktest::write_file(dir.file("c/DUNGEON.DAT"), pc_dungeon));
    char graphics[M12_ASSET_PATH_SIZE], dungeon[M12_ASSET_PATH_SIZE];
    // Both halves of the pair exist below the root, but in different folders, and that must not
    // count.
    EXPECT_EQ(tk2_v1_boot_find_loose_pair(dir.path().c_str(), md5_of(pc_en).c_str(), 8, graphics, dungeon), 0);
    ASSERT_TRUE(gktest::write_file(dir.file("b/GRAPHICS.DAT"), pc_en));
    ASSERT_TRUE(gktest::write_file(dir.file("b/DUNGEON.DAT"), pc_dungeon));
    // The digest is passed in capitals to show that letter case does not matter. The cast to
    // unsigned char is needed because toupper is undefined for negative values.
    std::string upper = md5_of(pc_en);
    for (char &ch : upper) ch = (char)std::toupper((unsigned char)ch);
    EXPECT_EQ(tk2_v1_boot_find_loose_pair(dir.path().c_str(), upper.c_str(), 8, graphics, dungeon), 1);
    // Folder a still holds matching graphics without a dungeon, so the search must not settle for
    // it and has to return the paths from b.
    EXPECT_EQ(std::string(graphics), dir.file("b/GRAPHICS.DAT"));
    EXPECT_EQ(std::string(dungeon), dir.file("b/DUNGEON.DAT"));
    EXPECT_EQ(tk2_v1_boot_find_loose_pair(dir.path().c_str(), md5_of("no edition").c_str(), 8, graphics, dungeon), 0);
    // This check takes digests alone and needs no files. French graphics with the PC dungeon is
    // pair 2; with the Macintosh dungeon both digests are known, but no pair joins them.
    EXPECT_EQ(tk2_v1_boot_asset_hash_pair_supported(md5_of(pc_fr).c_str(), md5_of(pc_dungeon).c_str()), 1);
    EXPECT_EQ(tk2_v1_boot_asset_hash_pair_supported(md5_of(pc_fr).c_str(), md5_of(mac_dungeon).c_str()), 0);
}

}  // namespace
