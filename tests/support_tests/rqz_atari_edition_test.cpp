// Title B's synthetic Atari ST edition: the images the Debian tools made,
// what the tools read back from them, every graphics item read back through
// the program's reader, and the test build's scan naming the edition.
#include <gtest/gtest.h>

#include <string>

#include "support/rqz_atari_edition.h"
#include "support/rqz_hint_writer.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"

namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

gktest::Bytes bytes_of(const std::string &path) {
    std::string s;
    if (!gktest::read_file(path, &s)) return {};
    return gktest::Bytes(s.begin(), s.end());
}

class RqzAtariEditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.file("rqz");
        catalogue_ = dir_.file("rqz.catalogue");
        const gktest::RunResult r =
            gktest::run_program({GK_MAKE_SYNTHETIC_EDITION_EXE_PATH, "--rqz-atari", folder_, catalogue_});
        ASSERT_EQ(0, r.exit_code) << r.err;
    }
    std::vector<std::string> env() const { return {"GLIMMERAK_TEST_CATALOGUE=" + catalogue_}; }

    gktest::TempDir dir_;
    std::string folder_, catalogue_;
};

TEST_F(RqzAtariEditionTest, TheToolsReadTheImagesBack) {
    const gktest::RunResult list = gktest::run_program({"mdir", "-i", folder_ + "/RQZ-B.ST", "::"}, {"MTOOLSRC=/dev/null"});
    ASSERT_EQ(0, list.exit_code) << list.err;
    EXPECT_TRUE(has(list.out, "DUNGEON  DAT")) << list.out;
    // The same volume made again with mformat and mcopy is what hmsa turns
    // disk A back into.
    const std::string msa = dir_.file("A.MSA");
    ASSERT_TRUE(gktest::write_file(msa, std::string(gktest::rqz_atari_disk_a_msa().begin(),
                                                    gktest::rqz_atari_disk_a_msa().end())));
    // hmsa answers 1 when it has converted.
    const gktest::RunResult back = gktest::run_program({"hmsa", msa});
    ASSERT_EQ(1, back.exit_code) << back.err << back.out;
    const std::string graphics = dir_.file("GRAPHICS.DAT"), plain = dir_.file("plain.st");
    ASSERT_TRUE(gktest::write_bytes(graphics, gktest::rqz_atari_graphics_dat()));
    const std::vector<std::string> tool_env = {"SOURCE_DATE_EPOCH=946684800", "MTOOLS_NO_VFAT=1", "MTOOLSRC=/dev/null",
                                               "TZ=UTC"};
    ASSERT_EQ(0, gktest::run_program({"touch", "-d", "@946684800", graphics}).exit_code);
    ASSERT_EQ(0, gktest::run_program({"mformat", "-i", plain, "-C", "-f", "720", "-N", "52515A21", "-v", "RQZ A", "::"},
                                     tool_env)
                     .exit_code);
    ASSERT_EQ(0, gktest::run_program({"mcopy", "-m", "-i", plain, graphics, "::GRAPHICS.DAT"}, tool_env).exit_code);
    const gktest::Bytes sectors = bytes_of(dir_.file("A.st"));
    ASSERT_EQ(737280u, sectors.size());
    EXPECT_TRUE(sectors == bytes_of(plain));
    // Disk A is packed: far smaller than its sectors.
    EXPECT_LT(bytes_of(folder_ + "/RQZ-A.MSA").size(), sectors.size() / 2);
    EXPECT_TRUE(bytes_of(folder_ + "/RQZ-B.ST") == gktest::rqz_atari_disk_b_st());
    // The same bytes on every run of the tool.
    const std::string again = dir_.file("again");
    ASSERT_EQ(0, gktest::run_program({GK_MAKE_SYNTHETIC_EDITION_EXE_PATH, "--rqz-atari", again}).exit_code);
    for (const char *name : {"/RQZ-A.MSA", "/RQZ-B.ST"}) {
        EXPECT_TRUE(bytes_of(again + name) == bytes_of(folder_ + name)) << name;
    }
    std::string text;
    ASSERT_TRUE(gktest::read_file(catalogue_, &text));
    EXPECT_EQ(gktest::rqz_atari_catalogue_text() + gktest::rqz_hint_catalogue_text(), text);
}

TEST(RqzAtariGraphicsTest, EveryItemReadsBackAsWritten) {
    const std::vector<gktest::RqzAtariItem> items = gktest::rqz_atari_graphics_items();
    const gktest::Bytes file = gktest::rqz_atari_graphics_file(items);
    auto *loader = new RqzV1AtariStGraphicsLoader;
    rqz_atari_st_graphics_loader_init(loader);
    ASSERT_EQ(1, rqz_atari_st_graphics_loader_open_bytes(loader, file.data(), file.size()));
    ASSERT_EQ(563, loader->item_count);
    int packed = 0;
    for (int i = 0; i < 563; ++i) {
        const gktest::Bytes &want = items[(size_t)i].bytes;
        packed += loader->stored_sizes[i] != loader->expanded_sizes[i];
        gktest::Bytes got(want.size() + 1, 0xEE);
        ASSERT_EQ((int)want.size(), rqz_atari_st_graphics_loader_read_item(loader, i, got.data(), got.size())) << i;
        got.pop_back();
        EXPECT_TRUE(got == want) << "item " << i;
    }
    // Odd pictures and both name items; the champion row's pictures are
    // stored plain, and so are the small pictures of things that packing
    // would not shrink.
    EXPECT_GT(packed, 200);
    EXPECT_EQ(768, loader->expanded_sizes[557]);
    EXPECT_EQ(4720, loader->expanded_sizes[558]);
    EXPECT_EQ(3086, loader->expanded_sizes[559]);
    EXPECT_EQ(1826, loader->expanded_sizes[562]);
    rqz_atari_st_graphics_loader_close(loader);
    delete loader;
}

TEST_F(RqzAtariEditionTest, ScanFindsTheEditionOnBothDisksOnlyInTheTestBuild) {
    const gktest::RunResult t = gktest::run_testbuild({"--scan-data", "--data-dir", folder_}, env());
    EXPECT_EQ(0, t.exit_code) << t.err;
    EXPECT_TRUE(has(t.out, "Rekzaal                READY\n")) << t.out;
    EXPECT_TRUE(has(t.out, "  GRAPHICS.DAT                 FOUND  " + folder_ + "/RQZ-A.MSA::GRAPHICS.DAT\n")) << t.out;
    EXPECT_TRUE(has(t.out, "  DUNGEON.DAT                  FOUND  " + folder_ + "/RQZ-B.ST::DUNGEON.DAT\n")) << t.out;
    EXPECT_TRUE(has(t.out, "    Atari ST 2.0/2.1 English   FOUND  " + folder_ + "/RQZ-A.MSA::GRAPHICS.DAT\n")) << t.out;

    // Without the catalogue the files are nobody's: the report names them
    // as no known edition's.
    for (const gktest::RunResult &s : {gktest::run_glimmerak({"--scan-data", "--data-dir", folder_}, env()),
                                       gktest::run_testbuild({"--scan-data", "--data-dir", folder_})}) {
        EXPECT_EQ(0, s.exit_code) << s.err;
        EXPECT_TRUE(has(s.out, "Rekzaal                MISSING\n")) << s.out;
        EXPECT_TRUE(has(s.out, "  GRAPHICS.DAT                 UNKNOWN  " + folder_ + "/RQZ-A.MSA::GRAPHICS.DAT\n"))
            << s.out;
        EXPECT_TRUE(has(s.out, "  DUNGEON.DAT                  UNKNOWN  " + folder_ + "/RQZ-B.ST::DUNGEON.DAT\n"))
            << s.out;
        EXPECT_FALSE(has(s.out, "FOUND")) << s.out;
    }
}

}  // namespace
