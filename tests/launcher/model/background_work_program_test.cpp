// The launcher's background work through the real program: the start-up
// scan's log lines, a launcher that stays live while a long scan runs on
// its worker thread, and the data-folder dialog on a desktop (Xvfb) with a
// stand-in dialog program.
//
// No test waits by time. A long scan is made long by a stand-in archive
// program that waits until the test creates a file; the tests read the
// program's output as it comes and watch its settings folder for changes.
#include <gtest/gtest.h>
#include <poll.h>
#include <dirent.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "shared/core/fsp_paths.h"
#include "support/launcher_collection.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/test_support.h"

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class BackgroundWork : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::write_launcher_collection(fix_, &error)) << error;
        ASSERT_TRUE(gktest::write_launcher_collection_catalogue(catalogue_, &error)) << error;
        ASSERT_EQ(FSP_CreateDirectory(bin_.c_str()), 1);
    }
    void write_program(const std::string &name, const std::string &body) {
        const std::string path = bin_ + "/" + name;
        ASSERT_TRUE(gktest::write_file(path, "#!/bin/sh\n" + body + "\n"));
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }
    std::vector<std::string> env(std::vector<std::string> more = {}) const {
        const char *path = std::getenv("PATH");
        std::vector<std::string> e = {"HOME=" + dir_.path(), "GLIMMERAK_TEST_CATALOGUE=" + catalogue_,
                                      "PATH=" + bin_ + ":" + (path ? path : "/usr/bin:/bin")};
        e.insert(e.end(), more.begin(), more.end());
        return e;
    }

    gktest::TempDir dir_;
    std::string fix_ = dir_.file("fix");
    std::string catalogue_ = dir_.file("catalogue");
    std::string bin_ = dir_.file("bin");
};

TEST_F(BackgroundWork, TheStartupScanLogsEachTitleAsItIsFoundThenTheWholeResult) {
    const gktest::RunResult r = gktest::run_testbuild({"--data-dir", fix_, "--debug", "--duration", "0"}, env());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::regex partial("glimmerak: scan partial-ready games=tk1:(yes|no),rqz:(yes|no),tk2:no,zorva:no,veskar:no\n");
    int lines = 0, yes_before = 0;
    for (std::sregex_iterator it(r.err.begin(), r.err.end(), partial), end; it != end; ++it, ++lines) {
        const int yes = ((*it)[1] == "yes") + ((*it)[2] == "yes");
        EXPECT_GE(yes, yes_before) << r.err;
        yes_before = yes;
    }
    EXPECT_GE(lines, 1) << r.err;
    const std::regex complete("glimmerak: scan complete elapsed-ms=[0-9]+ result=completed "
                              "games=tk1:yes,rqz:yes,tk2:no,zorva:no,veskar:no original-candidate=yes data=" +
                              fix_ + "\n");
    EXPECT_TRUE(std::regex_search(r.err, complete)) << r.err;
}

// An archive in the collection that only an outside program opens; the
// stand-in program answers once the gate file exists, so the scan lasts as
// long as the test wants.
class LongScan : public BackgroundWork {
protected:
    void SetUp() override {
        BackgroundWork::SetUp();
        ASSERT_TRUE(gktest::write_file(fix_ + "/gate.rar", std::string(64, 'r')));
        write_program("unrar", "while [ ! -e '" + gate_ + "' ]; do sleep 0.05; done");
    }
    std::vector<std::string> args(const std::string &script) const {
        return {GK_TESTBUILD_EXE_PATH, "--data-dir", fix_, "--debug", "--duration", "0", "--script", script};
    }
    std::vector<std::string> long_env(std::vector<std::string> more = {}) const {
        more.push_back("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS=1");
        more.push_back("GLIMMERAK_SKIP_INTRO=1");
        return env(more);
    }
    void open_gate() { ASSERT_TRUE(gktest::write_file(gate_, "")); }
    // The names of the program's threads.
    static std::string thread_names(int pid) {
        std::string names;
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        DIR *d = ::opendir(tasks.c_str());
        if (!d) return names;
        while (struct dirent *e = ::readdir(d)) {
            std::string comm;
            if (e->d_name[0] != '.' && gktest::read_file(tasks + "/" + e->d_name + "/comm", &comm)) names += comm;
        }
        ::closedir(d);
        return names;
    }
    // The worker names itself once it runs, which can be a moment after
    // the launcher has taken input: wait for the name (the program is
    // stopped at the gate until the test opens it, so the worker cannot
    // have ended).
    static bool wait_for_thread(int pid, const std::string &name) {
        return gktest::wait_until([&] { return thread_names(pid).find(name + "\n") != std::string::npos; });
    }
    std::string gate_ = dir_.file("gate");
};

TEST_F(LongScan, TheLauncherTakesInputWhileTheWorkerScans) {
    gktest::RunningProgram p(args("up,down"), long_env());
    ASSERT_TRUE(p.wait_for_err("glimmerak: menu-action input=down(2)")) << p.err();
    EXPECT_TRUE(wait_for_thread(p.pid(), "m12-startup-sca")) << thread_names(p.pid());
    EXPECT_FALSE(contains(p.err(), "scan complete")) << p.err();
    open_gate();
    const gktest::RunResult r = p.finish();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const size_t last_action = r.err.rfind("glimmerak: menu-action");
    const size_t complete = r.err.find("glimmerak: scan complete ");
    ASSERT_NE(complete, std::string::npos) << r.err;
    EXPECT_LT(last_action, complete);
    EXPECT_TRUE(contains(r.err.substr(complete), "result=completed games=tk1:yes,rqz:yes,")) << r.err;
}

// The picture presented last before the player quit mid-scan: drawn by the
// main thread while the worker scanned, with the scan's progress over it.
TEST_F(LongScan, FramesAreDrawnWhileTheWorkerScans) {
    const std::string shots = dir_.file("shots");
    ASSERT_EQ(FSP_CreateDirectory(shots.c_str()), 1);
    gktest::RunningProgram p(args("up,down,esc,esc"),
                             long_env({"GLIMMERAK_AUTOTEST=1", "GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR=" + shots}));
    ASSERT_TRUE(p.wait_for_err("glimmerak: menu-action input=back(10)")) << p.err();
    // Quitting cancels the worker; it ends once the archive program answers.
    open_gate();
    const gktest::RunResult r = p.finish();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(contains(r.err, "scan complete")) << r.err;
    const std::string marker = "AUTOTEST PRESENTED SCREENSHOT: ";
    const size_t at = r.err.find(marker);
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string path = r.err.substr(at + marker.size(), r.err.find('\n', at) - at - marker.size());
    gktest::Image shot;
    std::string error;
    ASSERT_TRUE(gktest::read_bmp(path, &shot, &error)) << error;
    ASSERT_EQ(shot.width, 1920);
    ASSERT_EQ(shot.height, 1080);
    // The progress bar's track starts at (772, 835): filled (200,202,207)
    // once the scan has made progress, else (62,63,66).
    const uint8_t *px = &shot.pixels[((size_t)835 * 1920 + 772) * 4];
    const bool filled = px[0] == 200 && px[1] == 202 && px[2] == 207;
    const bool track = px[0] == 62 && px[1] == 63 && px[2] == 66;
    EXPECT_TRUE(filled || track) << (int)px[0] << "," << (int)px[1] << "," << (int)px[2];
}

// The settings file as the test watches it change.
class SettingsWatch {
public:
    explicit SettingsWatch(const std::string &folder) : folder_(folder) {
        FSP_CreateDirectoryRecursive(folder.c_str());
        fd_ = ::inotify_init1(IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SettingsWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Waits for a change of the folder until the file holds the text; false
    // once the program (pid) has ended without writing it. The poll's period
    // only decides how soon an ended program is noticed, never the verdict.
    bool wait_for(const std::string &file, const std::string &text, pid_t pid) {
        if (fd_ < 0) return false;
        for (;;) {
            std::string body;
            if (gktest::read_file(folder_ + "/" + file, &body) && contains(body, text)) return true;
            if (ended(pid)) return false;
            struct pollfd p = {fd_, POLLIN, 0};
            if (::poll(&p, 1, 200) > 0) {
                char events[4096];
                if (::read(fd_, events, sizeof events) <= 0) return false;
            }
        }
    }

private:
    // Ended and not yet reaped (the program's own finish() reaps it).
    static bool ended(pid_t pid) {
        std::string stat;
        if (!gktest::read_file("/proc/" + std::to_string(pid) + "/stat", &stat)) return true;
        const size_t close = stat.rfind(')');
        return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
    }
    std::string folder_;
    int fd_ = -1;
};

TEST_F(BackgroundWork, OnADesktopTheDataFolderDialogsAnswerBecomesTheDataFolder) {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    // The server's own messages stay off the pipe that names its display:
    // under a busy test run they came first and named no display at all.
    gktest::XvfbDisplay desktop;
    ASSERT_TRUE(desktop.ok()) << desktop.error();
    const std::string display = desktop.name();
    write_program("zenity", "printf '%s\\n' '" + fix_ + "'");
    const std::string settings_folder = dir_.file(".config/Glimmerak");
    SettingsWatch watch(settings_folder);

    // Under X the system's libraries keep a few blocks until exit (any run of
    // the program under X shows them, from libraries already unloaded, so
    // no suppression can name them): a sanitizer build's leak check is off
    // for this run. The dialog's own paths are leak-checked in the unit
    // tests.
    // Settings, the data-folder row, enter.
    gktest::RunningProgram p({GK_TESTBUILD_EXE_PATH, "--debug", "--script", "wait-scan-complete,esc,down,right,right,enter,down,enter"},
                             env({"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software", "GLIMMERAK_SKIP_INTRO=1",
                                  "ASAN_OPTIONS=detect_leaks=0"}));
    const bool saved = watch.wait_for("startup-menu.toml", "\ndata_dir = \"" + fix_ + "\"\n", p.pid());
    ::kill(p.pid(), SIGTERM);  // the window's close
    const gktest::RunResult r = p.finish();
    ASSERT_TRUE(saved) << "the settings never named the chosen folder; the program said:\n" << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "glimmerak: menu-action input=accept(9) view=1->2")) << r.err;
}

}  // namespace
