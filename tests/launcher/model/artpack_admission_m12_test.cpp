// The art-pack check: extension, opening, size and the two signatures.
#include <gtest/gtest.h>

#include <string>

#include "launcher/model/artpack_admission_m12.h"
#include "shared/core/fsp_paths.h"
#include "support/test_support.h"

namespace {

// Runs the art-pack check on real files in a temporary folder, one table row at a time, and
// compares the return value with each field of the result it fills. Rows stop at successive
// stages, so the status tells how far a path got: name, opening, length, then first four bytes. A
// second test ties those status numbers to their names.
TEST(ArtpackAdmission, ExtensionSizeAndSignatureDecide) {
    gktest::TempDir dir;
    const struct {
        std::string name;
        std::string bytes;  // "" with dir: a folder; "-" no file at all
        int32_t status;
        // Still reported for a file refused as too short (7 for seven.gkart), but 0 when the check
        // stops before or at opening.
        int64_t size;
        // The first four bytes in upper-case hex, kept even when unsupported: NOTA gives 4E4F5441.
        // Empty when an earlier stage refuses the file.
        const char *signature;
    } cases[] = {
        {"pack.gkart", "GKAR-anything-after", 5, 19, "474B4152"},
        {"PACK.GKART", std::string("PK\x03\x04rest of a zip", 18), 6, 18, "504B0304"},
        {"pack.gkart", "NOTAPACKFILE", 4, 12, "4E4F5441"},
        {"seven.gkart", "GKAR123", 3, 7, ""},
        {"empty.gkart", "", 3, 0, ""},
        {"pack.gkart2", "GKAR-anything", 1, 0, ""},
        {"dotted.dir/noext", "GKAR-anything", 1, 0, ""},
        {"missing.gkart", "-", 2, 0, ""},
    };
    ASSERT_EQ(FSP_CreateDirectory(dir.file("dotted.dir").c_str()), 1);
    for (const auto &c : cases) {
        const std::string path = dir.file(c.name);
        if (c.bytes != "-") {
            // Rows share the name pack.gkart, so each write must replace the last: 19 bytes, later
            // 12.
            ASSERT_TRUE(gktest::write_file(path, c.bytes)) << c.name;
        }
        M12ArtpackAdmission r;
        const int admitted = M12_ArtpackAdmission_Check(path.c_str(), &r);
        EXPECT_EQ(admitted, c.status >= 5 ? 1 : 0) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.accepted, admitted) << c.name;
        EXPECT_EQ(r.size, c.size) << c.name;
        EXPECT_STREQ(r.signature, c.signature) << c.name;
        EXPECT_EQ(std::string(r.path), path) << c.name;
        // The result is optional; the verdict must not depend on it.
        EXPECT_EQ(M12_ArtpackAdmission_Check(path.c_str(), nullptr), admitted) << c.name;
    }
    // A folder named like a pack is not opened as one.
    ASSERT_EQ(FSP_CreateDirectory(dir.file("folder.gkart").c_str()), 1);
    M12ArtpackAdmission r;
    EXPECT_EQ(M12_ArtpackAdmission_Check(dir.file("folder.gkart").c_str(), &r), 0);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(M12_ArtpackAdmission_Check("", &r), 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(M12_ArtpackAdmission_Check(nullptr, &r), 0);
    EXPECT_EQ(r.status, 0);
    // A null path leaves an empty string here.
    EXPECT_STREQ(r.path, "");
}

TEST(ArtpackAdmission, StatusNames) {
    const char *const names[] = {"empty", "path-not-gkart", "open-failed", "too-small", "unsupported-signature",
                                 "accepted-gkar", "accepted-zip"};
    for (int32_t i = 0; i < 7; ++i) EXPECT_STREQ(M12_ArtpackAdmission_StatusName(i), names[i]);
    EXPECT_STREQ(M12_ArtpackAdmission_StatusName(7), "unknown");
    EXPECT_STREQ(M12_ArtpackAdmission_StatusName(-1), "unknown");
}

}  // namespace
