// Every test process runs against a private temporary HOME with the SDL
// drivers that need no display or sound card, so no test can touch a real
// user's folders or settings.
#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    gktest::remove_tree(home);
    return rc;
}
