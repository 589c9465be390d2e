// A test fixture with title A's two Apple IIGS installations, 2.1 and 2.0,
// whose four files the catalogue names for the test's lifetime, and a
// temporary folder for their disk images.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/catalogue_digests.h"
#include "support/iigs_installation_builder.h"
#include "support/test_support.h"
#include "shared/formats/tk1_iigs_installation.h"

namespace gktest {

class IigsInstallationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        v21 = iigs_installation_files(TK1_IIGS_PROGRAM_SIZE_21);
        v20 = iigs_installation_files(TK1_IIGS_PROGRAM_SIZE_20);
        cat.digests.tk1_iigs_graphics_md5 = cat.md5(v21.graphics);
        cat.digests.tk1_iigs_program_21_md5 = cat.md5(v21.program);
        cat.digests.tk1_iigs_program_20_md5 = cat.md5(v20.program);
        cat.digests.tk1_iigs_start_md5 = cat.md5(v21.start);
        cat.digests.tk1_iigs_dungeon_md5 = cat.md5(v21.dungeon);
        ASSERT_TRUE(cat.install());
    }
    // A ProDOS image of `files` named `name` in the folder; its path.
    std::string image(const std::string &name, const IigsInstallationFiles &files) {
        std::string path = dir.file(name);
        EXPECT_TRUE(write_file(path, iigs_disk_image(files)));
        return path;
    }

    ScopedCatalogueDigests cat;
    TempDir dir;
    IigsInstallationFiles v21, v20;
};

}  // namespace gktest
