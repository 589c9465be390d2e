// The save browser taking title B files in: a file is copied only when
// title B's readers could resume it (or, for the title A party file beside
// title B's saves, import its champions).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rqz_atari_save_writer.h"
#include "rqz_synthetic_saves.h"
#include "save_browser_m12.h"
#include "test_support.h"

namespace {

std::string text(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

std::string tk1_party() {
    std::string b(24 + 116, '\0');
    b[0] = 1;
    b.replace(24, 4, "HERO");
    b[24 + 10] = 50;  // maximum health
    for (int w = 0; w < 30; ++w) b[24 + 40 + 2 * w] = b[24 + 41 + 2 * w] = (char)0xFF;
    return b;
}

TEST(SaveBrowserRqzImport, OnlyFilesTitleBCanResume) {
    gktest::TempDir from, out;
    std::string damaged = text(gktest::rqz_synthetic_mini_dat());
    damaged[701] ^= 0x5A;
    const struct {
        const char *name;
        std::string bytes;
        int result;
    } cases[] = {
        {"RQZGAME.DAT", text(gktest::rqz_synthetic_mini_dat()), 0},
        {"rqzgame1.dat", text(gktest::rqz_synthetic_mini_dat()), 0},
        {"RQZGAME3.DAT", text(gktest::rqz_synthetic_rqzgame3_dat()), 0},
        {"RQZGAME4.DAT", damaged, -1},
        {"RQZGAME2.DAT", "save bytes", -1},
        {"TKSAVE.DAT", tk1_party(), 0},
        {"TKSAVE.BAK", std::string(200, ' '), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gktest::write_file(from.file(c.name), c.bytes));
        char written[512];
        EXPECT_EQ(M12_SaveBrowser_ImportFile(out.path().c_str(), from.file(c.name).c_str(), written, sizeof written),
                  c.result);
        EXPECT_EQ(gktest::file_exists(out.file(c.name)), c.result == 0);
        std::string copied;
        if (c.result == 0) {
            ASSERT_TRUE(gktest::read_file(out.file(c.name), &copied));
            EXPECT_TRUE(copied == c.bytes);
        }
    }
}

}  // namespace
