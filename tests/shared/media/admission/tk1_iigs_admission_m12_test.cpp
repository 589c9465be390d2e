/*
 * Builds disk images of a 2.0 and a 2.1 installation in a temporary folder, scans them for title A
 * and checks which editions are admitted and whose files the game will use. The tests write images
 * through the fixture, run a scan or the admission step into one status record, and read it back
 * by version id and as text lines of the required files. When both installations are present the
 * older one owns the required files, and a matched PC edition comes before either. The step also
 * depends on a table shared by the whole process, which one test removes and has to put back.
 */
#include "shared/media/admission/tk1_iigs_admission_m12.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "support/catalogue_digests.h"
#include "support/iigs_installation_builder.h"
#include "support/iigs_installations_fixture.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "host/title_services_m11.h"
#include "shared/formats/tk1_iigs_installation.h"

namespace {

using gktest::IigsInstallationFiles;

// A 2.0 and a 2.1 installation whose files the catalogue names; the scans
// reach them through the table the test program's start-up fills.
class IigsAdmission : public gktest::IigsInstallationsTest {
protected:
    // Searches by id, so the tests do not depend on the order of the versions. An unknown id marks
    // the test as failed and returns an empty static record: the caller still gets a valid
    // reference, and its own checks go on with matched at 0.
    const M12AssetVersionStatus &version(const char *id) {
        const int32_t count = M12_AssetStatus_GetVersionCount("tk1");
        for (int32_t i = 0; i < count; ++i) {
            const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(status.get(), "tk1", i);
            if (v && v->version_id && std::string(v->version_id) == id) return *v;
        }
        static const M12AssetVersionStatus none{};
        ADD_FAILURE() << "no version " << id;
        return none;
    }
    // key=label=path=md5 lines of title A's required files.
    std::string required() {
        // The text holds every entry in the order of the status, with " missing" added to those
        // not found. Comparing the whole string therefore also checks the number of files, their
        // order and that each was found.
        std::string text;
        const uint64_t count = M12_AssetStatus_GetRequiredFileCount(status.get(), "tk1");
        for (uint64_t i = 0; i < count; ++i) {
            const M12RequiredFileStatus *r = M12_AssetStatus_GetRequiredFile(status.get(), "tk1", i);
            text += std::string(r->key) + "=" + r->label + "=" + r->path + "=" + r->md5 + (r->found ? "" : " missing") +
                    "\n";
        }
        return text;
    }

    // make_unique value-initialises the record, so the first scan of a test does not start from
    // leftover memory.
    std::unique_ptr<M12AssetStatus> status = std::make_unique<M12AssetStatus>();
};

TEST_F(IigsAdmission, BothInstallationsAdmitBothVersionsAndTheOlderOwnsTheFiles) {
    // The newer installation gets the name that sorts first, so the 2.0 image can own the files
    // only through its version and not through its name.
    const std::string a = image("a.po", v21);
    const std::string b = image("b.po", v20);
    // The four lines all point into b.po. The program line carries the 2.0 digest, which differs
    // between the versions, whereas both share the graphics digest.
    const std::string expected = std::string("graphics=GRAPHICS.GAME=") + b + "::GRAPHICS.GAME=" +
                                 cat.digests.tk1_iigs_graphics_md5 + "\n" + "dungeon=DUNGEON.GAME=" + b +
                                 "::DUNGEON.GAME=" + cat.digests.tk1_iigs_dungeon_md5 + "\n" + "program=TARKANETH=" +
                                 b + "::TARKANETH=" + cat.digests.tk1_iigs_program_20_md5 + "\n" +
                                 "startup=SYSTEM/START=" + b + "::SYSTEM/START=" + cat.digests.tk1_iigs_start_md5 + "\n";
    // The second pass reuses the status of the first, so a scan of title A alone must also give
    // the full result over an earlier one without doubling entries.
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "full scan" : "title A alone");
        if (whole) {
            ASSERT_EQ(M12_AssetStatus_Scan(status.get(), dir.path().c_str()), 1);
        } else {
            M12_AssetStatus_ScanGame(status.get(), dir.path().c_str(), "tk1");
        }
        EXPECT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "tk1"));
        EXPECT_EQ(version("iigs20-en").matched, 1);
        EXPECT_EQ(std::string(version("iigs20-en").matched_path), b + "::GRAPHICS.GAME");
        EXPECT_EQ(version("iigs21-en").matched, 1);
        // Both versions have the same graphics digest, so the path is what shows that each was
        // matched to its own image.
        EXPECT_EQ(std::string(version("iigs21-en").matched_path), a + "::GRAPHICS.GAME");
        EXPECT_EQ(std::string(version("iigs21-en").md5), cat.digests.tk1_iigs_graphics_md5);
        EXPECT_EQ(required(), expected);
        // For an installation this is the graphics path inside the image. A PC edition stores its
        // folder here, as the last test shows.
        EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK1]), b + "::GRAPHICS.GAME");
        EXPECT_EQ(status->has_original_file_candidate, 1);
    }
}

TEST_F(IigsAdmission, ANamedImageIsSearchedAloneAndAStrayOneIsNoEdition) {
    // The upper-case extension has to be recognised as well.
    const std::string a = image("a.PO", v21);
    const std::string other = dir.file("other");
    ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
    // A copy, so that the fixture's complete 2.0 files stay as they are while this one loses its
    // start-up program.
    IigsInstallationFiles broken = v20;
    broken.start.clear();
    ASSERT_TRUE(gktest::write_file(other + "/b.po", gktest::iigs_disk_image(broken)));

    M12_AssetStatus_ScanGame(status.get(), a.c_str(), "tk1");
    EXPECT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "tk1"));
    EXPECT_EQ(version("iigs20-en").matched, 0);
    EXPECT_EQ(version("iigs21-en").matched, 1);
    // With 2.0 absent, the 2.1 installation owns the required files, seen from the 2.1 program
    // digest.
    EXPECT_NE(required().find("program=TARKANETH=" + a + "::TARKANETH=" + cat.digests.tk1_iigs_program_21_md5),
              std::string::npos)
        << required();

    // The scan itself succeeds with 1 although the title is not available; an incomplete
    // installation is no scan error.
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), other.c_str()), 1);
    EXPECT_FALSE(M12_AssetStatus_GameAvailable(status.get(), "tk1")) << "an image without its start-up program";
    EXPECT_EQ(version("iigs20-en").matched, 0);
}

TEST_F(IigsAdmission, ACancelledScanOrAnEmptyTableAdmitsNothing) {
    image("a.po", v21);
    // Shows first that this folder does admit 2.1, so the zeros further down can only come from
    // the flag or the missing table.
    M12_AssetStatus_ScanGame(status.get(), dir.path().c_str(), "tk1");
    ASSERT_EQ(version("iigs21-en").matched, 1);

    // The step again on a result cleared of its admission.
    char roots[1][M12_ASSET_PATH_SIZE] = {};
    std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
    // Resets only the match flags and the availability. Paths and digests of the first scan stay
    // behind, so the checks below must not rely on them.
    auto clear = [&] {
        for (M12AssetVersionStatus &v : status->versions[M12_GAME_TK1]) v.matched = 0;
        status->available_tk1 = 0;
    };
    clear();
    // The options hold only the address of this value, so it has to outlive the call. Any later
    // call with these options would be cancelled too.
    const int32_t stop = 1;
    M12ScanOptions options{};
    options.cancel_flag = &stop;
    m12_admit_tk1_iigs(status.get(), roots, 1, "", &options);
    EXPECT_EQ(version("iigs21-en").matched, 0) << "cancelled before the search";
    EXPECT_EQ(status->available_tk1, 0);
    // The same call without options admits again, which proves the roots and the cleared status
    // were fit for use and the flag alone stopped the step.
    m12_admit_tk1_iigs(status.get(), roots, 1, "", nullptr);
    EXPECT_EQ(version("iigs21-en").matched, 1);
    EXPECT_EQ(status->available_tk1, 1);

    M12_AssetStatus_SetTk1IigsOps(nullptr);
    clear();
    m12_admit_tk1_iigs(status.get(), roots, 1, "", nullptr);
    // The table belongs to the whole process, so it is filled again straight after the call,
    // before any later test scans.
    M11_InstallTitleServices();
    EXPECT_EQ(version("iigs21-en").matched, 0) << "without the table no installation is known";
    EXPECT_EQ(status->available_tk1, 0);
}

TEST_F(IigsAdmission, AMatchedPcEditionKeepsItsOwnFiles) {
    image("a.po", v20);
    const std::string graphics = "a PC graphics file beside the disk", dungeon = "its PC dungeon beside the disk";
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), graphics) &&
                gktest::write_file(dir.file("DUNGEON.DAT"), dungeon));
    const std::string d = cat.md5(dungeon);
    // The installation's digests are listed next to the PC ones because both editions must be
    // known to this catalogue. Otherwise the PC files would win merely because the disk image was
    // not recognised.
    std::string text = "edition tk1 pc34-en " + std::string(cat.md5(graphics)) + "\nrequired tk1 dungeon " + d +
                       "\ndigest tk1-pc34-dungeon " + d + "\n";
    text += std::string("digest tk1-iigs-graphics ") + cat.digests.tk1_iigs_graphics_md5 + "\n" +
            "digest tk1-iigs-program-20 " + cat.digests.tk1_iigs_program_20_md5 + "\n" +
            "digest tk1-iigs-program-21 " + cat.digests.tk1_iigs_program_21_md5 + "\n" + "digest tk1-iigs-start " +
            cat.digests.tk1_iigs_start_md5 + "\n" + "digest tk1-iigs-dungeon " + cat.digests.tk1_iigs_dungeon_md5 +
            "\n";
    {
        // The catalogue is in force only inside this block. The scan has to run here, while the
        // checks after it read the finished status.
        gktest::ScopedTestCatalogue catalogue;
        std::string error;
        ASSERT_TRUE(catalogue.install(text, &error)) << error;
        M12_AssetStatus_ScanGame(status.get(), dir.path().c_str(), "tk1");
    }

    EXPECT_TRUE(M12_AssetStatus_GameAvailable(status.get(), "tk1"));
    EXPECT_EQ(version("iigs20-en").matched, 1) << "the installation is still admitted";
    EXPECT_EQ(version("pc34-en").matched, 1);
    // Two lines in all: the program and start-up entries of the installation must not be mixed
    // into the PC edition's list.
    EXPECT_EQ(required(), "graphics=GRAPHICS.DAT=" + dir.file("GRAPHICS.DAT") + "=" + cat.md5(graphics) + "\n" +
                              "dungeon=DUNGEON.DAT=" + dir.file("DUNGEON.DAT") + "=" + d + "\n");
    EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK1]), dir.path());
}

}  // namespace
