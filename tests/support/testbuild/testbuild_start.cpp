// What the test build adds to the program: before main runs, the
// catalogue file named by GLIMMERAK_TEST_CATALOGUE (when set) replaces the
// built-in digests, so that a synthetic edition is recognised. Options,
// start-up and paths are the program's own. A file that cannot be used ends
// the run with exit code 2, as a bad option would.
//
// With GLIMMERAK_TEST_REPORT_HOC_CONSUMER set, the hall's presented-frame
// consumer receipt of the last title A frame is written to standard error
// as the program ends, for the tests that run a boot probe through the
// hall: the program itself reports it nowhere.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gameview/compositor/tk1/hall_frame_m11.h"
#include "support/testbuild/test_catalogue_file.h"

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

void report_hoc_consumer() {
    Tk1V1HocPresentedFrameConsumer r{};
    M11_GameView_GetTk1HocPresentedFrameConsumerReceipt(&r);
    std::fprintf(stderr, "TESTBUILD HOC PRESENTED FRAME CONSUMER: valid=%d admitted=%d mirror=%d serial=%u hash=%08x\n",
                 r.valid, r.admitted, r.mirror, r.serial, r.hash);
    std::fflush(stderr);
}

struct ReportHocConsumer {
    ReportHocConsumer() {
        const char *on = std::getenv("GLIMMERAK_TEST_REPORT_HOC_CONSUMER");
        if (on && *on) std::atexit(report_hoc_consumer);
    }
};
const ReportHocConsumer s_report;

}  // namespace
