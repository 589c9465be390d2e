// The one thing the test build adds to the program: before main runs, the
// catalogue file named by GLIMMERAK_TEST_CATALOGUE (when set) replaces the
// built-in digests, so that a synthetic edition is recognised. Options,
// start-up and paths are the program's own. A file that cannot be used ends
// the run with exit code 2, as a bad option would.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_catalogue_file.h"

namespace {

struct InstallTestCatalogue {
    InstallTestCatalogue() {
        const char *path = std::getenv(gktest::kTestCatalogueVariable);
        if (!path || !*path) return;
        std::string error;
        if (!gktest::test_catalogue_install_file(path, &error)) {
            std::fprintf(stderr, "glimmerak: test catalogue %s: %s\n", path, error.c_str());
            std::fflush(stderr);
            std::_Exit(2);
        }
    }
};

// The built-in tables are constant data, complete before any dynamic
// initialiser runs, so the copy taken here sees them whole.
const InstallTestCatalogue s_install;

}  // namespace
