// Playing the synthetic edition through the real program in a real window:
// the test build's boot probe of title A's synthetic edition, run against a
// virtual X display (Xvfb) of the test's own, with SDL's X11 video driver
// and the dummy audio driver. The probe advances the game one tick a frame,
// so a script gives the same world, picture and sounds on every run.
//
//   gktest::XvfbDisplay display;                 // Xvfb -displayfd, stopped at the end
//   ASSERT_TRUE(display.ok()) << display.error();
//   gktest::PlayFolder folder;                   // synthetic edition + catalogue
//   gktest::PlayResult r = gktest::play_probe(display, folder, "tr,up");
//   r.field("party");                            // "1,2,2", from the receipt line
//   r.frame;                                     // the framebuffer at the end (RGBA)
//   r.hashes;                                    // "tick=... hash=..." lines of the play log
//   r.sounds;                                    // "sound tick=... index=..." lines
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "support/png_image.h"
#include "support/synthetic_dungeon.h"
#include "support/test_support.h"

namespace gktest {

// A virtual X server on a display number it chose itself (so test programs
// running side by side never collide), 1024x768 in 24-bit colour, stopped
// when the object goes.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;
    bool ok() const { return !name_.empty(); }
    const std::string &name() const { return name_; }  // ":N"
    const std::string &error() const { return error_; }

private:
    RunningProgram *server_ = nullptr;
    std::string name_, error_;
};

// The synthetic edition (synthetic_edition.h), standard or a variant, in a
// folder of its own, with the catalogue that lets the test build open its
// game.
struct IigsEdition {};
struct PlayFolder {
    TempDir dir;
    std::string edition, catalogue;
    bool ok = false;
    explicit PlayFolder(SyntheticVariant variant = SyntheticVariant::Standard);
    // The playable Apple IIGS installation (iigs_installation_builder.h) on
    // its disk image.
    explicit PlayFolder(IigsEdition);
};

// The marks a boot probe's script reached ("mark:NAME" steps): one run
// checked step by step. Each holds the receipt line printed at the mark,
// its fields, the screenshot written there (with
// GLIMMERAK_AUTOTEST_SCREENSHOT_DIR set) and the error output since the
// mark before (the --debug lines of that step).
struct ProbeMark {
    std::string name, receipt, output;
    std::vector<std::pair<std::string, std::string>> fields;
    bool has_frame = false;
    Image frame;
    std::string field(const std::string &key) const;  // "" when absent
};
// The marks of a run's error output, in the order they were reached.
std::vector<ProbeMark> probe_marks(const std::string &err);

// The marks of a run with GLIMMERAK_AUTOTEST_PRESENTED_SCREENSHOT_DIR set
// (the launcher's, whose picture is the presented one): the presented
// picture written at each mark, the same a run ending there leaves, and the
// error output since the mark before.
struct PresentedMark {
    std::string name, output;
    bool has_picture = false;
    Image picture;
};
std::vector<PresentedMark> presented_marks(const std::string &err);
// The presented picture written at the run's exit ("AUTOTEST PRESENTED
// SCREENSHOT: path"): its path, or "" when none was written.
std::string presented_exit_path(const std::string &err);

struct PlayResult {
    RunResult run;
    std::string receipt;  // the boot probe's receipt line; empty when none was printed
    std::vector<std::pair<std::string, std::string>> fields;
    bool has_frame = false;
    Image frame;  // the framebuffer screenshot written at exit
    // The play log's lines, in order; a mark's "mark NAME" is among the hashes.
    std::vector<std::string> hashes, sounds;
    std::vector<ProbeMark> marks;             // the script's marks, their screenshots read
    std::string field(const std::string &name) const;  // "" when absent
    // What went wrong, for a failed assertion: exit code and the last lines.
    std::string describe() const;
};

// The environment of a program run in a window of its own on `display`:
// SDL's X11 video driver and the dummy audio driver. The window is drawn by
// SDL's software renderer straight into the X server's picture: a GPU
// driver's context (under Xvfb, Mesa's software rasteriser started afresh
// in every run) would cost more than the rest of a short run and show
// nothing the program draws differently, as the screenshots are taken from
// the program's own frame. The X client libraries SDL loads and unloads
// again keep allocations the leak checker cannot name; the program's own
// leaks are checked by the program tests on the dummy driver.
std::vector<std::string> window_env(const XvfbDisplay &display);

// Runs `glimmerak-testbuild --boot-probe --game tk1 --data-dir <edition>
// --boot-probe-frames <frames> --script <script>` on the display, with
// the play log, the exit screenshot and `env` on top.
PlayResult play_probe(const XvfbDisplay &display, const PlayFolder &folder, const std::string &script,
                      int frames = 2, const std::vector<std::string> &env = {},
                      const std::vector<std::string> &extra_args = {});

}  // namespace gktest
