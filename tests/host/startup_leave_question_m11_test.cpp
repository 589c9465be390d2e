// Escape on title A's start-up screens, as a player presses it in a real
// window: the logos and titles skip to the next screen; the entrances and
// the PC selector ask before the way back ("RETURN TO START MENU?"), where
// no keeps the screen as it was and yes opens the launcher, whether the
// game was started with --game or from the launcher. Nothing ends the
// program but its window closing.
#include "host/startup_leave_question_m11.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/amiga_editions.h"
#include "support/fmtowns_edition.h"
#include "support/golden.h"
#include "support/iigs_installation_builder.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"
#include "support/x_hand.h"

namespace {

enum class Edition { Pc, Fmtowns, Amiga36, Amiga20, Iigs };

struct Media {
    gktest::TempDir dir;
    std::string edition, catalogue;
    bool ok = false;
    explicit Media(Edition e) {
        edition = dir.file("media");
        catalogue = dir.file("catalogue.txt");
        switch (e) {
        case Edition::Pc:
            ok = gktest::write_synthetic_edition(edition) && gktest::write_synthetic_playable_catalogue(catalogue);
            break;
        case Edition::Fmtowns:
            ok = gktest::write_fmtowns_edition(edition, gktest::FmtownsDungeon::Playable) &&
                 gktest::write_file(catalogue, gktest::fmtowns_edition_catalogue_text(gktest::FmtownsDungeon::Playable));
            break;
        case Edition::Amiga36:
            ok = gktest::write_amiga36_edition(edition) &&
                 gktest::write_file(catalogue, gktest::amiga36_edition_catalogue_text());
            break;
        case Edition::Amiga20:
            ok = gktest::write_amiga_floppy_edition(edition) &&
                 gktest::write_file(catalogue, gktest::amiga_floppy_edition_catalogue_text());
            break;
        case Edition::Iigs: {
            // The edition's disk image is the collection.
            edition = dir.file("media.po");
            const gktest::IigsInstallationFiles files = gktest::iigs_playable_installation();
            ok = gktest::write_file(dir.file("media.po"), gktest::iigs_disk_image(files)) &&
                 gktest::write_file(catalogue, gktest::iigs_installation_catalogue_text(files));
            break;
        }
        }
    }
};

// One press in a play: when the program has said `after` (since the last
// step), the keys are typed and the program must then say `answer`.
struct Press {
    std::string after;
    std::vector<std::string> keys;
    std::string answer;
};

const std::string k_shown = "glimmerak: startup-leave-question shown\n";
const std::string k_yes = "glimmerak: startup-leave-question answer=yes\n";
const std::string k_no = "glimmerak: startup-leave-question answer=no\n";
const std::string k_entrance = "glimmerak: startup-input-wait game=tk1 phase=entrance";

class StartupLeaveQuestion : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_display = new gktest::XvfbDisplay; }
    static void TearDownTestSuite() {
        delete s_display;
        s_display = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_display->ok()) << s_display->error(); }

    // Plays the presses in a window and closes it: the run's whole error
    // output. The run must end only by its window and with 0.
    std::string play(const Media &m, const std::vector<std::string> &args, const std::vector<Press> &presses,
                     const std::string &captures = "") {
        gktest::TempDir home;
        std::vector<std::string> env = gktest::window_env(*s_display);
        env.insert(env.end(), {"GLIMMERAK_TEST_CATALOGUE=" + m.catalogue, "HOME=" + home.path(), "XDG_DATA_HOME",
                               "XDG_CONFIG_HOME"});
        // The program's own intro before the launcher is no title's.
        if (args.empty()) env.push_back("GLIMMERAK_SKIP_INTRO=1");
        if (!captures.empty()) env.push_back("GLIMMERAK_TK1_STARTUP_CAPTURE_DIR=" + captures);
        std::vector<std::string> argv = {GK_TESTBUILD_EXE_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--data-dir", m.edition, "--debug"});
        gktest::RunningProgram run(argv, env);
        // The safety net: a press the program never answers ends the run
        // at the far deadline instead of hanging the test.
        std::mutex lock_of_done;
        std::condition_variable cv;
        bool done = false;
        std::thread net([&] {
            std::unique_lock<std::mutex> lock(lock_of_done);
            if (!cv.wait_for(lock, std::chrono::seconds(gktest::k_far_deadline_seconds), [&] { return done; }))
                ::kill(run.pid(), SIGKILL);
        });
        struct Release {
            std::mutex &m;
            std::condition_variable &cv;
            bool &done;
            std::thread &net;
            ~Release() {
                {
                    std::lock_guard<std::mutex> lock(m);
                    done = true;
                }
                cv.notify_all();
                net.join();
            }
        } release{lock_of_done, cv, done, net};
        size_t from = 0;
        for (const Press &p : presses) {
            SCOPED_TRACE("after " + p.after);
            if (!run.wait_for_err(p.after, from)) {
                ADD_FAILURE() << run.err().substr(from);
                break;
            }
            from = run.err().find(p.after, from) + p.after.size();
            gktest::XHand hand(s_display->name(), run.pid());
            hand.type(p.keys);
            EXPECT_EQ(hand.error(), "");
            if (!run.wait_for_err(p.answer, from)) {
                ADD_FAILURE() << "no " << p.answer << "\n" << run.err().substr(from);
                break;
            }
            // The next step may wait for this answer itself.
            from = run.err().find(p.answer, from);
        }
        {
            gktest::XHand hand(s_display->name(), run.pid());
            hand.ask_to_close();
        }
        const gktest::RunResult r = run.finish();
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r.err;
    }

    static gktest::XvfbDisplay *s_display;
};

gktest::XvfbDisplay *StartupLeaveQuestion::s_display = nullptr;

// With --game: each edition's logo and title skip on Escape, and its
// entrance (the PC edition's selector) asks; N stays at the entrance, and
// Escape then Enter leave for the launcher, whose first picture follows.
TEST_F(StartupLeaveQuestion, EscapeSkipsEachLogoAndTitleAndAsksAtEachEntrance) {
    const std::string launcher = "glimmerak: launcher first-frame presented";
    const std::vector<Press> ask_stay_leave = {
        {k_entrance, {"Escape"}, k_shown}, {k_shown, {"n"}, k_no}, {k_no, {"Escape", "Return"}, k_yes},
        {k_yes, {}, launcher}};
    struct Case {
        const char *label;
        Edition edition;
        std::vector<Press> presses;
    } cases[] = {
        {"PC",
         Edition::Pc,
         {{"startup-source-route game=tk1 platform=pc34 phase=anim-title", {"Escape"},
           "startup-source-skip game=tk1 phase=swsh-intro reason=escape\n"},
          {"startup-source-ready game=tk1 platform=pc34 phase=anim-title", {"Escape"},
           "startup-source-skip game=tk1 platform=pc34 phase=anim-title reason=escape\n"},
          {"phase=selector action=await-enter-or-click\n", {"Escape"}, k_shown},
          {k_shown, {"n"}, k_no},
          {k_no, {"q", "Return"}, k_yes},
          {k_yes, {}, launcher}}},
        {"FM Towns",
         Edition::Fmtowns,
         {{"platform=fm-towns phase=title frame=1/", {"Escape"},
           "startup-source-skip game=tk1 platform=fm-towns phase=title reason=escape\n"},
          ask_stay_leave[0], ask_stay_leave[1], ask_stay_leave[2], ask_stay_leave[3]}},
        {"Amiga 2.0",
         Edition::Amiga20,
         {{"wanted=swoosh", {"Escape"}, "startup-source-skip game=tk1 phase=amiga-swsh reason=escape\n"},
          {"phase=title-zoom-vsync step=1/18", {"Escape"},
           "startup-source-skip game=tk1 platform=amiga phase=title-f0437 reason=escape\n"},
          ask_stay_leave[0], ask_stay_leave[1], ask_stay_leave[2], ask_stay_leave[3]}},
        {"Amiga 3.6", Edition::Amiga36, ask_stay_leave},
        {"Apple IIGS", Edition::Iigs, ask_stay_leave},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Media m(c.edition);
        ASSERT_TRUE(m.ok);
        const std::string err = play(m, {"--game", "tk1"}, c.presses);
        // Leaving is no failed start.
        EXPECT_EQ(err.find("direct launch failed"), std::string::npos) << err;
        EXPECT_EQ(err.find("LOAD FAILED"), std::string::npos) << err;
    }
}

// Started from the launcher (its title A card, the edition's card, the
// original presentation), the FM Towns entrance asks the same, and yes
// brings the launcher back, where the next key is the launcher's.
TEST_F(StartupLeaveQuestion, YesFromAGameTheLauncherStartedBringsTheLauncherBack) {
    const Media m(Edition::Fmtowns);
    ASSERT_TRUE(m.ok);
    const std::string err =
        play(m, {},
             {{"glimmerak: scan complete ", {"Return", "Return", "Return"}, k_entrance},
              {k_entrance, {"Escape"}, k_shown},
              {k_shown, {"Return"}, k_yes},
              {k_yes, {"Down"}, "glimmerak: menu-action input=down(2)"}});
    EXPECT_EQ(err.find("LOAD FAILED"), std::string::npos) << err;
}

// The question's picture: the entrance covered, the question in its box
// with YES marked.
TEST_F(StartupLeaveQuestion, TheQuestionAsItIsShown) {
    const Media m(Edition::Pc);
    ASSERT_TRUE(m.ok);
    gktest::TempDir shots;
    const std::string err = play(m, {"--game", "tk1"},
                                 {{"startup-source-route game=tk1 platform=pc34 phase=anim-title", {"Escape"},
                                   "startup-source-skip game=tk1 phase=swsh-intro reason=escape\n"},
                                  {"startup-source-ready game=tk1 platform=pc34 phase=anim-title", {"Escape"},
                                   "startup-source-skip game=tk1 platform=pc34 phase=anim-title reason=escape\n"},
                                  {"phase=selector action=await-enter-or-click\n", {"Escape"}, k_shown},
                                  {"TK1 STARTUP PRESENTED CAPTURE: startup-leave-question ", {"Return"}, k_yes},
                                  {k_yes, {}, "glimmerak: launcher first-frame presented"}},
                                 shots.path());
    const std::string path = gktest::startup_capture_path(err, "startup-leave-question");
    gktest::Image shot;
    ASSERT_TRUE(gktest::read_bmp(path, &shot)) << err;
    EXPECT_TRUE(gktest::matches_golden("host/startup-leave-question", shot));
}

}  // namespace
