// Title E's save limits, and its reader's answer while it is not built:
// every file is declined with the outputs emptied, so the launcher lists
// such saves as unreadable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "save_browser_m12.h"
#include "test_support.h"
#include "zorva_save.h"

namespace {

TEST(ZorvaSave, SectionLimitsAndADecliningReader) {
    EXPECT_EQ(zorva_v1_save_max_champion_pool_size(), 8192u);
    EXPECT_EQ(zorva_v1_save_max_world_size(), 16384u);
    gktest::TempDir dir;
    const std::string path = dir.file("zorva_save_03.dat");
    std::string bytes = "GZVS";
    bytes.resize(204);
    ASSERT_TRUE(gktest::write_file(path, bytes));
    ZorvaV1SaveHeader header{};
    header.level = 9;
    uint8_t pool[16], world[16];
    size_t pool_length = 5, world_length = 5;
    char name[8] = "junk";
    EXPECT_EQ(zorva_v1_load_from_path(path.c_str(), &header, pool, sizeof pool, &pool_length, world, sizeof world,
                                      &world_length, name, sizeof name),
              -1);
    EXPECT_EQ(header.level, 0);
    EXPECT_EQ(pool_length, 0u);
    EXPECT_EQ(world_length, 0u);
    EXPECT_STREQ(name, "");
    int32_t level = -7;
    EXPECT_EQ(m12_zorva_save_readable(path.c_str(), &level), 0);
    EXPECT_EQ(level, -7);

    M12SaveBrowser browser{};
    ASSERT_EQ(M12_SaveBrowser_Scan(&browser, dir.path().c_str()), 1);
    EXPECT_STREQ(browser.saves[0].title, "zorva (corrupt/unreadable)");
    EXPECT_EQ(browser.saves[0].loadable, 0);
}

}  // namespace
