// Every test process runs against a private temporary HOME with the SDL
// drivers that need no display or sound card, so no test can touch a real
// user's folders or settings.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "host/title_services_m11.h"

extern char **environ;

namespace gktest {
extern std::string g_home_dir;
extern bool g_rewrite_goldens;
}

namespace {

// gtest's own wildcard match: '*' any run of characters, '?' one.
bool glob_matches(const char *pattern, const char *name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') return glob_matches(pattern + 1, name) || (*name != '\0' && glob_matches(pattern, name + 1));
    if (*name == '\0') return false;
    return (*pattern == '?' || *pattern == *name) && glob_matches(pattern + 1, name + 1);
}

// The first pattern of the filter's positive part that names no test of this
// program, or "" when each names one.
std::string unmatched_filter_pattern(const std::string &filter) {
    const std::string positive = filter.substr(0, filter.find('-'));
    const ::testing::UnitTest &all = *::testing::UnitTest::GetInstance();
    size_t start = 0;
    while (start <= positive.size()) {
        size_t end = positive.find(':', start);
        if (end == std::string::npos) end = positive.size();
        const std::string pattern = positive.substr(start, end - start);
        start = end + 1;
        if (pattern.empty()) continue;
        bool found = false;
        for (int i = 0; i < all.total_test_suite_count() && !found; ++i) {
            const ::testing::TestSuite &suite = *all.GetTestSuite(i);
            for (int j = 0; j < suite.total_test_count() && !found; ++j) {
                const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
                found = glob_matches(pattern.c_str(), name.c_str());
            }
        }
        if (!found) return pattern;
    }
    return "";
}

// A CTest entry may run the tests of several files in one process. Each
// file gets what a process of its own would give it: a HOME of its own
// (a save or a setting one file's test leaves behind must not steer the next
// file's program runs) and the environment as the process started, whatever
// an earlier file set. A file's parameterised suites run after the other
// files' plain ones and find their file's HOME again, with what the file's
// earlier tests left there, as they would have in a process of their own.
class HomePerTestFile : public ::testing::EmptyTestEventListener {
public:
    HomePerTestFile() {
        for (char **e = environ; e && *e; ++e) start_env_.emplace_back(*e);
    }
    bool ok() const { return ok_; }
    void remove_homes() {
        for (const auto &[file, home] : homes_) gktest::remove_tree(home);
        homes_.clear();
    }

    void OnTestSuiteStart(const ::testing::TestSuite &suite) override {
        const std::string file = suite.total_test_count() > 0 ? suite.GetTestInfo(0)->file() : "";
        if (file == current_file_) return;
        if (!current_file_.empty()) restore_start_environment();
        current_file_ = file;
        auto found = homes_.find(file);
        if (found == homes_.end()) {
            char tmpl[] = "/tmp/gk-test-home.XXXXXX";
            if (!mkdtemp(tmpl)) {
                std::fprintf(stderr, "no HOME for the tests of %s: %s\n", file.c_str(), std::strerror(errno));
                ok_ = false;
                return;
            }
            found = homes_.emplace(file, tmpl).first;
        }
        gktest::g_home_dir = found->second;
        setenv("HOME", found->second.c_str(), 1);
    }

private:
    // Only what differs is touched: a thread a test left running may still
    // read the environment.
    void restore_start_environment() {
        std::map<std::string, std::string> start;
        for (const std::string &entry : start_env_) {
            const size_t eq = entry.find('=');
            if (eq != std::string::npos) start.emplace(entry.substr(0, eq), entry.substr(eq + 1));
        }
        std::vector<std::string> added;
        for (char **e = environ; e && *e; ++e) {
            const std::string name(*e, std::strcspn(*e, "="));
            if (!start.count(name)) added.push_back(name);
        }
        for (const std::string &name : added) unsetenv(name.c_str());
        for (const auto &[name, value] : start) {
            const char *now = std::getenv(name.c_str());
            if (!now || value != now) setenv(name.c_str(), value.c_str(), 1);
        }
    }

    std::vector<std::string> start_env_;
    std::map<std::string, std::string> homes_;
    std::string current_file_;
    bool ok_ = true;
};

}  // namespace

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
    auto *homes = new HomePerTestFile;  // the listener list owns it
    ::testing::UnitTest::GetInstance()->listeners().Append(homes);
    int rc = RUN_ALL_TESTS();
    if (!homes->ok()) rc = 1;
    homes->remove_homes();
    // A test program holds the files of a whole folder, and a CTest entry
    // runs it with a filter of the suites of one file or of a few: a pattern
    // that has gone stale (a suite renamed, a file emptied) must fail its
    // entry, not pass on the other files' tests or on none. A listing, the
    // help or one shard of many runs nothing on purpose.
    if (rc == 0 && !help && !GTEST_FLAG_GET(list_tests) && !std::getenv("GTEST_TOTAL_SHARDS")) {
        const std::string stale = unmatched_filter_pattern(GTEST_FLAG_GET(filter));
        if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0 || !stale.empty()) {
            std::fprintf(stderr, "no test matched \"%s\" of the filter \"%s\": nothing was tested for it\n",
                         stale.empty() ? GTEST_FLAG_GET(filter).c_str() : stale.c_str(),
                         GTEST_FLAG_GET(filter).c_str());
            rc = 1;
        }
    }
    gktest::remove_tree(home);
    return rc;
}
