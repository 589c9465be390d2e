// Title C's FM Towns package, read through its CD image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/cd_image_fixture.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"
#include "shared/media/admission/zip_candidates_m12.h"

namespace {

using gktest::md5_of;

// The catalogue knows the edition by the MD5 of GRAPHICS.DAT and lists DUNGEON.DAT as a separate
// digest, so a match shows that the file was read out of the disc image inside the zip. Three
// packages take turns at the same path.
TEST(Tk2Fmtowns, APackageThroughTheDiscProbeAdmitsTheJapaneseEdition) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    const std::string graphics = "tk2 towns graphics", dungeon = "tk2 towns dungeon";
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.install("edition tk2 fmtowns-ja " + md5_of(graphics) + "\ndigest tk2-fmtowns-dungeon " +
                                      md5_of(dungeon) + "\n",
                                  &error))
        << error;

    gktest::TempDir dir, work;
    std::string iso;
    ASSERT_TRUE(cdfix::make_iso(work.path(), {{"DATA/GRAPHICS.DAT", graphics}, {"DATA/DUNGEON.DAT", dungeon}},
                                work.file("d.iso")));
    ASSERT_TRUE(gktest::read_file(work.file("d.iso"), &iso));
    // The sheet declares 2352-byte sectors while the ISO has 2048-byte ones, so the image passes
    // through to_raw before it becomes TK2.BIN.
    const std::string good = gktest::stored_zip(
        {{"TK2.CUE", "FILE \"TK2.BIN\" BINARY\n  TRACK 01 MODE1/2352\n"}, {"TK2.BIN", cdfix::to_raw(iso)}});
    ASSERT_EQ(gktest::run_program({"mkdir", "-p", dir.file("tk2")}).exit_code, 0);
    const std::string zip = dir.file("tk2/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip");
    char roots[1][M12_ASSET_PATH_SIZE];
    std::snprintf(roots[0], sizeof roots[0], "%s", dir.path().c_str());
    auto status = std::make_unique<M12AssetStatus>();
    const int32_t index = M12_Catalogue_FindVersionIndex("tk2", "fmtowns-ja");
    const struct {
        const char *name;
        std::string bytes;
        bool admitted;
    } cases[] = {
        {"the package", good, true},
        {"a disc of other files", gktest::stored_zip({{"TK2.CUE", "FILE \"TK2.BIN\" BINARY\n"},
                                                       {"TK2.BIN", cdfix::to_raw(iso.substr(0, 16 * 2048))}}),
         false},
        {"no sheet", gktest::stored_zip({{"TK2.BIN", cdfix::to_raw(iso)}}), false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(gktest::write_file(zip, k.bytes));
        // The status is reused, so it is cleared and its version rows set up again for each
        // package; otherwise the match from the first case would still stand when the two refusals
        // are checked.
        std::memset(status.get(), 0, sizeof *status);
        m12_init_version_metadata(status.get());
        m12_admit_tk2_fmtowns_archive(status.get(), M12_GAME_TK2, roots, 1, nullptr);
        const M12AssetVersionStatus &v = status->versions[M12_GAME_TK2][index];
        EXPECT_EQ(v.matched, k.admitted ? 1 : 0);
        if (k.admitted) {
            // The match names the file inside the disc after "::", while the runtime directory is
            // the zip itself.
            EXPECT_EQ(std::string(v.matched_path), zip + "::DATA/GRAPHICS.DAT");
            EXPECT_EQ(std::string(v.md5), md5_of(graphics));
            EXPECT_EQ(std::string(status->runtime_data_dir[M12_GAME_TK2]), zip);
        }
    }
}

}  // namespace
