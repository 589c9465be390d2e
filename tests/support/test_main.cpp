// Every test process runs against a private temporary HOME with the SDL
// drivers that need no display or sound card, so no test can touch a real
// user's folders or settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"
#include "title_services_m11.h"

extern char **environ;

namespace gktest {
extern std::string g_home_dir;
extern bool g_rewrite_goldens;
}

int main(int argc, char **argv) {
    char tmpl[] = "/tmp/gk-test-home.XXXXXX";
    const char *home = mkdtemp(tmpl);
    if (!home) return 1;
    gktest::g_home_dir = home;
    setenv("HOME", home, 1);
    // The one switch a developer passes on purpose: rewrite the goldens.
    const char *rewrite = std::getenv("GK_REWRITE_GOLDENS");
    gktest::g_rewrite_goldens = rewrite && *rewrite && std::strcmp(rewrite, "0") != 0;
    // Nothing from the developer's own session may leak into a test.
    std::vector<std::string> drop;
    for (char **e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "GLIMMERAK_", 10) == 0 || std::strncmp(*e, "XDG_", 4) == 0 ||
            std::strncmp(*e, "GK_", 3) == 0) {
            drop.emplace_back(*e, std::strcspn(*e, "="));
        }
    }
    for (const std::string &name : drop) unsetenv(name.c_str());
    // No desktop either: a file dialog program a test starts by mistake
    // fails at once instead of opening a window that waits for a person.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The launcher's creature picture is the same in every test and every
    // program a test starts.
    setenv("GLIMMERAK_AUTOTEST_CREATURE_SEED", "0", 1);
    // The same wiring of the layers as the program's own start.
    M11_InstallTitleServices();
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        help = help || arg == "--help" || arg == "-h" || arg == "-?" || arg == "/?" || arg == "--gtest_help";
    }
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    // A test program holds the files of a whole folder, and each file's CTest
    // entry runs it with a filter of that file's suites: a filter that has
    // gone stale (a suite renamed, a file emptied) must fail its entry, not
    // pass on zero tests. A listing, the help or one shard of many runs
    // nothing on purpose.
    if (rc == 0 && !help && !GTEST_FLAG_GET(list_tests) && !std::getenv("GTEST_TOTAL_SHARDS") &&
        ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "no test matched the filter \"%s\": nothing was tested\n",
                     GTEST_FLAG_GET(filter).c_str());
        rc = 1;
    }
    gktest::remove_tree(home);
    return rc;
}
