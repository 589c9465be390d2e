// Title E's start through the launch request: what a failed boot tells the
// player about the media, and the resume that needs a running engine.
#include "gameview/zorva/zorva_bridge_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/test_support.h"

namespace {

// Starts title E on media it cannot boot and checks that the view stays unstarted, with kind 0 and
// no engine. Each case builds a View, which clears and initialises its record and shuts it down on
// leaving scope, while start() fills the launch request from a path and an optional save.
struct View {
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
    View() {
        // The clearing must come before the init, or it would wipe what the init sets.
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
    }
    ~View() { M11_GameView_Shutdown(view); }
};

int start(M11GameView *view, const std::string &data_dir, const char *save = nullptr) {
    M11LaunchRequest r{};
    r.title = "TARKANETH ZORVA";
    r.game_id = "zorva";
    // Only a pointer is stored: a temporary string passed as data_dir lives until the caller's
    // full expression ends, so it outlasts the start call.
    r.data_dir = data_dir.c_str();
    r.resume_save_path = save;
    return M11_GameView_Start(view, &r);
}

TEST(ZorvaStart, AFailedBootNamesWhatTheMediaLacked) {
    struct Case {
        const char *what;
        const char *file;  // put into the folder, or null
        const char *path;  // relative to the folder, or null for the folder
        const char *message;
    };
    // Each file written holds just the byte x, so the expected message turns on the name: tk.bin
    // moves the error from DATA to LEVEL, README.TXT does not.
    const Case cases[] = {
        {"an empty folder", nullptr, nullptr, "ZORVA DATA ERROR"},
        {"a folder of other files", "README.TXT", nullptr, "ZORVA DATA ERROR"},
        {"a folder with the data file", "tk.bin", nullptr, "ZORVA LEVEL ERROR"},
        {"a folder with the disc's data", "SEGADATA.BIN", nullptr, "ZORVA LEVEL ERROR"},
        {"a disc image", "disc.iso", "disc.iso", "ZORVA LEVEL ERROR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gktest::TempDir dir;
        if (c.file) {
            ASSERT_TRUE(gktest::write_file(dir.file(c.file), "x"));
        }
        View v;
        EXPECT_EQ(start(v.view, c.path ? dir.file(c.path) : dir.path()), 0);
        EXPECT_STREQ(v.view->status_title, "ZORVA STARTUP");
        EXPECT_STREQ(v.view->status_message, c.message);
        EXPECT_EQ(v.view->started, 0);
        EXPECT_EQ(v.view->kind, 0);
        EXPECT_EQ(v.view->zorva_engine, nullptr);
    }
}

TEST(ZorvaStart, AResumeWithoutARunningEngineFailsQuietly) {
    gktest::TempDir dir;
    View v;
    EXPECT_EQ(start(v.view, dir.path(), "save.bin"), 0);
    EXPECT_EQ(v.view->kind, 0);
    EXPECT_EQ(v.view->zorva_engine, nullptr);
    // A copy, since a pointer into the view's buffer would make the last check compare the text
    // with itself.
    const std::string before = v.view->status_message;
    EXPECT_EQ(m11_zorva_resume_from_save_path(v.view, "save.bin"), 0);
    EXPECT_EQ(m11_zorva_startup_load_save_callback(v.view, "save.bin"), 0);
    EXPECT_EQ(m11_zorva_resume_from_save_path(v.view, ""), 0);
    EXPECT_EQ(before, v.view->status_message);
}

}  // namespace
