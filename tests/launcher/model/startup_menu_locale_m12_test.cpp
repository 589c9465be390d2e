// Launcher text translation: the title and task names, the launcher's own
// catalogues (reading, search by GLIMMERAK_LOCALE_DIR, the language map),
// and the formatting of translated texts with placeholders.
#include "launcher/model/startup_menu_locale_m12.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>
#include <string>

#include "shared/core/gk_l10n.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/build_paths.h"
#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/test_support.h"

namespace {

class LauncherLocale : public ::testing::Test {
protected:
    void SetUp() override { m12_runtime_catalogs_clear(); }
    void TearDown() override { m12_runtime_catalogs_clear(); }
    // Writes "startup-menu.<code>.po" into the locale folder.
    void catalogue(const char *code, const std::string &text) {
        ASSERT_TRUE(gktest::write_file(dir_.file(std::string("startup-menu.") + code + ".po"), text));
    }
    gktest::TempDir dir_;
    gktest::ScopedEnv locale_{"GLIMMERAK_LOCALE_DIR", dir_.path().c_str()};
};

TEST_F(LauncherLocale, TitlesAndTaskNamesInEnglish) {
    const struct {
        const char *id;
        const char *title;
    } titles[] = {{"tk1", "Tarkaneth"},       {"rqz", "Rekzaal"},
                  {"tk2", "Tarkaneth II: The Legend of Wendmoore"},
                  {"zorva", "Tarkaneth Zorva"}, {"veskar", "Veskariad"},
                  {"TK1", "GAME"},             {nullptr, "GAME"}};
    for (const auto &t : titles) {
        EXPECT_STREQ(M12_StartupMenu_GameDisplayTitleForLocale(0, t.id), t.title) << (t.id ? t.id : "null");
    }
    const struct {
        const char *task;
        const char *shown;
    } tasks[] = {
        {"starting", "STARTING"},
        {"search root", "CHECKING ORIGINAL FILE CANDIDATES"},
        {"reading original TK2 disc image", "CHECKING ORIGINAL FILE CANDIDATES"},
        {"authenticating Atari ZIP", "MATCHING GAME VERSIONS"},
        {"ZIP inventory incomplete", "SCANNING GAME DATA"},
        {"refreshing media metadata", "REFRESHING MEDIA METADATA"},
        {"complete", "complete"},  // not in the table: unchanged
        {"some new task", "some new task"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto &t : tasks) {
        EXPECT_STREQ(M12_StartupMenu_ScanTaskDisplayForLocale(0, t.task), t.shown) << (t.task ? t.task : "null");
    }
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(3, nullptr), "");
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(3, ""), "");
}

TEST_F(LauncherLocale, CatalogueSyntaxAndLimits) {
    std::string fr =
        "# comment\n"
        "msgid \"\"\nmsgstr \"Content-Type: text/plain\\n\"\n\n"
        "msgid \"SCANNING \"\n\"GAME \"\n  \"DATA\"\nmsgstr \"ANALYSE \"\n\"DES DONNEES\"\n\n"
        "msgid \"NOT SET\"\nmsgstr \"\"\n\n"
        "msgid \"TAB\\tAND \\\"QUOTE\\\"\"\nmsgstr \"TAB\\tET \\\"GUILLEMET\\\"\"\n\n"
        "msgctxt \"ignored\"\nmsgid \"STARTING\"\nmsgstr \"DEBUT\n\n";
    for (int i = 0; i < 600; ++i) {
        fr += "msgid \"ENTRY " + std::to_string(i) + "\"\nmsgstr \"ENTREE " + std::to_string(i) + "\"\n";
    }
    catalogue("fr", fr);
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(2, "SCANNING GAME DATA"), "ANALYSE DES DONNEES");
    ASSERT_NE(g_runtimeCatalogs[2], nullptr);
    const M12RuntimeCatalog &c = *g_runtimeCatalogs[2];
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(2, "NOT SET"), "NOT SET");  // empty: not stored
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(2, "TAB\tAND \"QUOTE\""), "TAB\tET \"GUILLEMET\"");
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(2, "STARTING"), "DEBUT");  // unclosed quote
    EXPECT_EQ(c.count, 512);
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(2, "ENTRY 508"), "ENTREE 508");
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(2, "ENTRY 509"), "ENTRY 509");
    EXPECT_EQ(c.loaded, 1);
    EXPECT_EQ(g_runtimeCatalogs[0], nullptr);  // English is never read
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(0, "STARTING"), "STARTING");
}

// A FIFO in a catalogue's place is refused at once (opening it would wait
// for a writer forever): the launcher stays in English.
TEST_F(LauncherLocale, CatalogueThatIsAFifoIsRefused) {
    ASSERT_EQ(mkfifo(dir_.file("startup-menu.fr.po").c_str(), 0644), 0);
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(2, "STARTING"), "STARTING");
    EXPECT_EQ(g_runtimeCatalogs[2], nullptr);
}

TEST_F(LauncherLocale, QuotedStrings) {
    const struct {
        const char *line;
        int ok;
        const char *text;
    } cases[] = {
        {"  \"plain\"", 1, "plain"},
        {"\"a\\nb\\rc\\td\\\\e\\qf\"", 1, "a\nb\rc\td\\eqf"},
        {"\"open ended", 1, "open ended"},
        {"\"ends in backslash\\", 1, "ends in backslash\\"},
        {"no quote", 0, ""},
        {"", 0, ""},
    };
    char out[M12_CATALOG_TRANSLATION_SIZE];
    for (const auto &c : cases) {
        out[0] = '\0';
        EXPECT_EQ(m12_parse_po_quoted(out, c.line), c.ok) << c.line;
        if (c.ok) {
            EXPECT_STREQ(out, c.text) << c.line;
        }
    }
    const std::string longer = "\"" + std::string(300, 'x') + "\"";
    ASSERT_EQ(m12_parse_po_quoted(out, longer.c_str()), 1);
    EXPECT_EQ(std::strlen(out), 255u);
    EXPECT_EQ(m12_parse_po_quoted(nullptr, "\"x\""), 0);
    EXPECT_EQ(m12_parse_po_quoted(out, nullptr), 0);
}

TEST_F(LauncherLocale, AutomaticLanguageFollowsTheSystemAndIsReadOnce) {
    catalogue("fr", "msgid \"GAME\"\nmsgstr \"JEU\"\n");
    gktest::ScopedEnv lang("LANGUAGE", "fr");
    gktest::ScopedEnv all("LC_ALL", nullptr);
    M12StartupMenu menu{};
    menu.language_index = 20;
    EXPECT_EQ(m12_locale_index(&menu), 2);
    EXPECT_STREQ(M12_StartupMenu_Translate(&menu, "GAME"), "JEU");
    menu.language_index = 3;
    EXPECT_EQ(m12_locale_index(&menu), 2);  // not explicit: still the system's
    menu.language_explicit = 1;
    EXPECT_EQ(m12_locale_index(&menu), 3);
    EXPECT_EQ(m12_locale_index(nullptr), 0);
    // An index above 20 counts as automatic.
    EXPECT_STREQ(M12_StartupMenu_GameDisplayTitleForLocale(25, "nope"), "JEU");
    // The catalogue is read once: a changed file is not seen in this run.
    catalogue("fr", "msgid \"GAME\"\nmsgstr \"PARTIE\"\n");
    EXPECT_STREQ(M12_StartupMenu_TranslateForLocale(2, "GAME"), "JEU");
    // The host's interface language follows the launcher's.
    m12_sync_l10n_language(&menu);
    EXPECT_EQ(gk_l10n_get_language(), 2);  // German in the host's numbering
    menu.language_explicit = 0;
    m12_sync_l10n_language(&menu);
    EXPECT_EQ(gk_l10n_get_language(), 3);  // French
    EXPECT_EQ(m12_locale_for_interface_language(11), 4);  // Japanese
    EXPECT_EQ(m12_interface_language_for_locale(16), 6);  // Portuguese
}

TEST_F(LauncherLocale, PlaceholdersAreFilledByTheProgramAndForeignOnesRefused) {
    catalogue("de", "msgid \"%d FOLDERS REQUIRE ACCESS\"\nmsgstr \"%s %d\"\n\n"
                    "msgid \"%d FOLDER REQUIRES ACCESS\"\nmsgstr \"%d ORDNER %n\"\n\n"
                    "msgid \"ARCHIVE: %s  INSTALL: %s\"\nmsgstr \"%s FEHLT: %s (100%%)\"\n");
    catalogue("fr", "msgid \"%d FOLDERS REQUIRE ACCESS\"\nmsgstr \"%d DOSSIERS\"\n\n"
                    "msgid \"EDITING (%u)\"\nmsgstr \"%u EN COURS\"\n");
    const struct {
        int32_t locale;
        const char *english;
        const char *want;
    } cases[] = {
        {3, "%d FOLDERS REQUIRE ACCESS", "2 FOLDERS REQUIRE ACCESS"},  // kinds differ: English
        {2, "%d FOLDERS REQUIRE ACCESS", "2 DOSSIERS"},
        {3, "%d FOLDER REQUIRES ACCESS", "2 FOLDER REQUIRES ACCESS"},  // "%n" refused
        {0, "%d FOLDERS REQUIRE ACCESS", "2 FOLDERS REQUIRE ACCESS"},
    };
    char out[128];
    for (const auto &c : cases) {
        EXPECT_EQ(m12_format_for_locale(out, sizeof out, c.locale, c.english, 2), 1);
        EXPECT_STREQ(out, c.want) << c.locale << " " << c.english;
    }
    EXPECT_EQ(m12_format_for_locale(out, sizeof out, 3, "ARCHIVE: %s  INSTALL: %s", "GAME.7Z", "7z"), 1);
    EXPECT_STREQ(out, "GAME.7Z FEHLT: 7z (100%)");
    EXPECT_EQ(m12_format_for_locale(out, sizeof out, 2, "EDITING (%u)", 12u), 1);
    EXPECT_STREQ(out, "12 EN COURS");
    // An argument's own "%" is copied, never read as a placeholder.
    EXPECT_EQ(m12_format_for_locale(out, sizeof out, 0, "ARCHIVE: %s  INSTALL: %s", "%n%s", "%d"), 1);
    EXPECT_STREQ(out, "ARCHIVE: %n%s  INSTALL: %d");
    // Too long for the buffer: cut and reported.
    char small[8];
    EXPECT_EQ(m12_format_for_locale(small, sizeof small, 0, "%d FOLDERS REQUIRE ACCESS", 2), 0);
    EXPECT_STREQ(small, "2 FOLDE");
}

// A run of `exe` with --lang de from a folder that holds no catalogue: the
// launcher's box once the scan is done (it found no game data), the box
// after that one is answered, each cut from the presented picture, and
// what the run wrote on standard error.
struct LocaleRun {
    gktest::Image box, next;
    std::string err;
};
gktest::Image box_of(const gktest::Image &picture) {
    gktest::Image box = picture;
    box.pixels.clear();
    if (picture.width != 1920 || picture.height != 1080 || picture.bytes_per_pixel() != 4) return gktest::Image{};
    box.width = 860;
    box.height = 340;
    for (int y = 370; y < 710; ++y)
        box.pixels.insert(box.pixels.end(), picture.pixels.begin() + ((long)y * 1920 + 530) * 4,
                          picture.pixels.begin() + ((long)y * 1920 + 530 + 860) * 4);
    return box;
}
// The box stands over the animated launcher, which shows through its
// fill a few steps of colour apart from run to run; its words do not.
constexpr int kBackdropShift = 8;
bool same_box(const gktest::Image &a, const gktest::Image &b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return false;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (std::abs((int)a.pixels[i] - (int)b.pixels[i]) > kBackdropShift) return false;
    return true;
}
LocaleRun run_german(const std::string &exe, const std::string &work, const std::string &home) {
    LocaleRun run;
    const std::string shots = home + "/shots-" + std::to_string(std::hash<std::string>{}(exe));
    const gktest::RunResult r = gktest::run_program(
        {"sh", "-c", "cd \"$0\" && exec \"$@\"", work, exe, "--lang", "de", "--debug", "--script-ticks", "--duration",
         "-1", "--script", "wait-scan-complete,mark:box,enter,wait:2,mark:next,down"},
        {"HOME=" + home, "XDG_DATA_HOME", "XDG_CONFIG_HOME", "GLIMMERAK_LOCALE_DIR", "SDL_VIDEODRIVER=dummy",
         "GLIMMERAK_SKIP_INTRO=1", "GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1",
         // The launcher's backdrop moves one step a frame, and how many
         // frames pass before the scan ends is the machine's speed: the
         // clock is pinned, or two runs' pictures would differ by it.
         "GLIMMERAK_AUTOTEST_LAUNCHER_FRAME=7", "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + shots});
    run.err = r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::vector<gktest::PresentedMark> marks = gktest::presented_marks(r.err);
    if (marks.size() == 2 && marks[0].has_picture && marks[1].has_picture) {
        run.box = box_of(marks[0].picture);
        run.next = box_of(marks[1].picture);
    }
    return run;
}

size_t count_of(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// --lang de is German wherever the program lies and whichever folder it is
// started from: the test build finds the checkout's catalogues above its
// build folder, an installed copy those of its prefix's shared data folder.
// A copy with none beside it stays English and says so once, on standard
// error and in the launcher's box.
TEST(LauncherLocaleProgram, TheCatalogueIsFoundWhereTheProgramIsInstalled) {
    gktest::TempDir root;
    const std::string work = root.file("elsewhere"), bin = root.file("prefix/bin"), home = root.file("home");
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(home);
    const std::string installed = bin + "/glimmerak-testbuild";
    std::error_code error;
    std::filesystem::create_hard_link(GK_TESTBUILD_EXE_PATH, installed, error);
    if (error) std::filesystem::copy_file(GK_TESTBUILD_EXE_PATH, installed, error);
    ASSERT_FALSE(error) << error.message();

    const LocaleRun checkout = run_german(GK_TESTBUILD_EXE_PATH, work, home);
    ASSERT_GT(checkout.box.width, 0) << checkout.err;
    EXPECT_EQ(checkout.err.find("no launcher texts"), std::string::npos) << checkout.err;

    const LocaleRun bare = run_german(installed, work, home);
    ASSERT_GT(bare.box.width, 0) << bare.err;
    EXPECT_EQ(count_of(bare.err, "glimmerak: no launcher texts in de: startup-menu.de.po was not found in "), 1u)
        << bare.err;
    EXPECT_NE(bare.err.find(bin + "/../share/glimmerak/po"), std::string::npos) << bare.err;
    EXPECT_FALSE(same_box(bare.box, checkout.box)) << "the English launcher looks like the German one";
    // The player, who reads no standard error, is told in the launcher's
    // box after the scan's, which takes the next key; the German launcher
    // goes on to its home.
    EXPECT_NE(bare.err.find("menu-action input=down(2) view=2->2 "), std::string::npos) << bare.err;
    EXPECT_NE(checkout.err.find("menu-action input=down(2) view=0->0 "), std::string::npos) << checkout.err;
    gktest::GoldenOptions backdrop = gktest::golden_options();
    backdrop.tolerance.channel = kBackdropShift;
    EXPECT_TRUE(gktest::matches_golden("launcher/program-launcher-texts-not-found", bare.next, backdrop));

    std::filesystem::create_directories(root.file("prefix/share/glimmerak/po"));
    std::filesystem::copy_file(std::string(GK_SOURCE_DIR) + "/po/startup-menu.de.po",
                               root.file("prefix/share/glimmerak/po/startup-menu.de.po"));
    const LocaleRun german = run_german(installed, work, home);
    EXPECT_EQ(german.err.find("no launcher texts"), std::string::npos) << german.err;
    EXPECT_TRUE(same_box(german.box, checkout.box)) << "the installed copy is not German";
}
