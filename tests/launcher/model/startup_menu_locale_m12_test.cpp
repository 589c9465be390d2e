// Launcher texts per language: translation only for the language whose
// catalogue is loaded, game titles and scan task names.
#include "startup_menu_locale_m12.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gk_po.h"
#include "test_support.h"

namespace {

class LauncherLocaleTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        std::memset(g_catalogs, 0, sizeof g_catalogs);
        g_active_domain = -1;
    }
};

TEST_F(LauncherLocaleTest, TitlesAndTaskNamesInEnglish) {
    const struct {
        const char *id;
        const char *title;
    } titles[] = {{"tk1", "TARKANETH"},          {"rqz", "REKZAAL"},     {"tk2", "TARKANETH II"},
                  {"zorva", "TARKANETH ZORVA"},  {"veskar", "VESKARIAD"}, {"dm", "GAME"},
                  {nullptr, "GAME"}};
    for (const auto &t : titles) {
        EXPECT_STREQ(M12_StartupMenu_GameDisplayTitleForLocale(0, t.id), t.title);
    }
    const struct {
        const char *task;
        const char *shown;
    } tasks[] = {
        {"starting", "STARTING"},
        {"reading original TK2 disc image", "CHECKING ORIGINAL FILE CANDIDATES"},
        {"matching required files", "MATCHING REQUIRED FILES"},
        {"some new task", "some new task"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto &t : tasks) {
        EXPECT_STREQ(M12_StartupMenu_ScanTaskDisplayForLocale(0, t.task), t.shown);
    }
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(3, "SCANNING GAME DATA"), "SCANNING GAME DATA");
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(3, nullptr), "");
}

TEST_F(LauncherLocaleTest, OnlyTheLoadedLanguageIsTranslated) {
    gktest::TempDir dir;
    const std::string po = dir.file("startup-menu.de.po");
    ASSERT_TRUE(gktest::write_file(po,
                                   "msgid \"SCANNING GAME DATA\"\nmsgstr \"SPIELDATEN WERDEN GEPRUEFT\"\n\n"
                                   "msgid \"STARTING\"\nmsgstr \"START\"\n\n"
                                   "msgid \"REKZAAL\"\nmsgstr \"REKZAAL (DE)\"\n"));
    ASSERT_GT(gk_po_load(po.c_str()), 0);
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(3, "SCANNING GAME DATA"),
                 "SPIELDATEN WERDEN GEPRUEFT");
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(2, "SCANNING GAME DATA"), "SCANNING GAME DATA");
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(20, "STARTING"), "START");  // system language
    EXPECT_STREQ(M12_StartupMenu_ScanTaskDisplayForLocale(3, "starting"), "START");
    EXPECT_STREQ(M12_StartupMenu_GameDisplayTitleForLocale(3, "rqz"), "REKZAAL (DE)");
    EXPECT_STREQ(M12_StartupMenu_GameDisplayTitleForLocale(0, "rqz"), "REKZAAL");
}

}  // namespace
