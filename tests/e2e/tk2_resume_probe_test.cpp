// Title C resumed through the program: the test build given a save of the
// synthetic FM Towns disc's dungeon runs the game at the saved position;
// given a save the reader refuses it stays at the start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_resumable_save.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"

namespace {

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

TEST(Tk2ResumeProbe, ASaveRunsAtItsSquareOrTheStartUpStands) {
    gktest::TempDir dir;
    std::string error;
    ASSERT_TRUE(gktest::write_tk2_edition(dir.file("ed"), &error)) << error;
    ASSERT_TRUE(gktest::write_file(dir.file("catalogue.txt"), gktest::tk2_edition_catalogue_text()));
    // The save's creature records follow the AI table the disc's graphics
    // load, as the program's will.
    const std::vector<uint8_t> &graphics = gktest::tk2_edition_files().towns_graphics;
    tk2_v1_boot_graphics_free(
        tk2_v1_boot_graphics_load_from_buffer(graphics.data(), graphics.size()));
    const gktest::Tk2ResumableSave save;
    std::vector<uint8_t> good = save.file(), flipped = good;
    flipped[0] ^= 0x80;
    const std::string party = std::to_string(save.x) + "," + std::to_string(save.y) + "," +
                              std::to_string(save.facing);
    const struct {
        const char *name;
        const std::vector<uint8_t> &bytes;
        std::vector<std::string> expect;
        const char *line;
    } cases[] = {
        {"the written save", good,
         {"--boot-probe-expect-runtime", "--boot-probe-expect-party", party}, "startupActive=0"},
        {"a flipped header byte", flipped, {}, "startupActive=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir saves;
        const std::string path = saves.file("WMSave03.dat");
        ASSERT_TRUE(gktest::write_file(path, std::string(c.bytes.begin(), c.bytes.end())));
        std::vector<std::string> args = {"--game",     "tk2",  "--data-dir",
                                         dir.file("ed/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip"),
                                         "--save",     path,   "--boot-probe"};
        args.insert(args.end(), c.expect.begin(), c.expect.end());
        const gktest::RunResult r = gktest::run_testbuild(
            args, {std::string(gktest::kTestCatalogueVariable) + "=" + dir.file("catalogue.txt")});
        const std::string all = r.out + r.err;
        EXPECT_EQ(r.exit_code, 0) << all;
        EXPECT_TRUE(has(all, c.line)) << all;
    }
}

}  // namespace
