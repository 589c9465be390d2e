// Title A's Amiga starts through the program, on synthetic editions
// (amiga_editions.h). The 3.6 edition binds its display driver, fades the
// entrance in, and a Return at the entrance draws the doors back onto the
// corridor into the hall; a click on the resume button instead loads the
// quick save the game wrote and opens no door. A floppy edition plays its
// swoosh, the title zoom with its palette fades and the entrance's 31 door
// steps into the hall. The start-up plays before the main loop, and a short
// script ends the program once the game is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/amiga_editions.h"
#include "support/golden.h"
#include "support/png_image.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"

namespace {

using gktest::count_of;
using gktest::startup_capture_path;

// A folder holding one edition, its catalogue file and a quick-save place.
struct AmigaProgram {
    gktest::TempDir dir;
    std::string edition = dir.file("amiga");
    std::string catalogue = dir.file("catalogue.txt");
    std::string quick_save = dir.file("saves/glimmerak-tk1-tk1save.sav");
    bool ok = false;
    explicit AmigaProgram(bool floppy) {
        ok = floppy ? gktest::write_amiga_floppy_edition(edition) &&
                          gktest::write_file(catalogue, gktest::amiga_floppy_edition_catalogue_text())
                    : gktest::write_amiga36_edition(edition) &&
                          gktest::write_file(catalogue, gktest::amiga36_edition_catalogue_text());
    }
    gktest::RunResult run(const std::vector<std::string> &args, std::vector<std::string> env = {}) {
        env.push_back("GLIMMERAK_TEST_CATALOGUE=" + catalogue);
        env.push_back("GLIMMERAK_QUICKSAVE_PATH=" + quick_save);
        env.push_back("GLIMMERAK_AUTOTEST=1");
        env.push_back("GLIMMERAK_AUTOTEST_END_AFTER_SCRIPT=1");
        return gktest::run_testbuild(args, env);
    }
};

const std::string kA36DoorFrame = "glimmerak: startup-source-frame game=tk1 platform=amiga-v36 phase=entrance-door frame=";

// The 3.6 edition entered with Return, then in the game one step taken
// and saved: one run for both tests that need it, the doors' pictures
// captured on the way.
struct EnteredA36 {
    AmigaProgram p{false};
    gktest::RunResult r;
};

EnteredA36 &entered_a36() {
    static EnteredA36 e;
    static const bool ran = [] {
        if (e.p.ok) {
            e.r = e.p.run({"--game", "tk1", "--data-dir", e.p.edition, "--debug", "--duration", "-1", "--script",
                           "wait:5,up,key:f5"},
                          {"GLIMMERAK_AUTOTEST_ENTRANCE_INPUT=key:return",
                           "GLIMMERAK_TK1_STARTUP_CAPTURE_DIR=" + e.p.dir.file("captures")});
        }
        return true;
    }();
    (void)ran;
    return e;
}

TEST(AmigaStartupProgram, Amiga36ReturnAtTheEntranceOpensTheDoorsIntoTheHall) {
    const EnteredA36 &e = entered_a36();
    ASSERT_TRUE(e.p.ok);
    const gktest::RunResult &r = e.r;
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string &err = r.err;
    // The edition's own driver paces both fades.
    const std::string driver = gktest::md5_hex(gktest::amiga36_edition_files().driver);
    EXPECT_NE(err.find("glimmerak: startup-source-fade game=tk1 platform=amiga-v36 frames=15 driver=" + driver),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("glimmerak: startup-input-source keyboard command=200"), std::string::npos) << err;
    // Two pixels a frame across the wider door.
    EXPECT_EQ(count_of(err, kA36DoorFrame), 64u) << err;
    EXPECT_NE(err.find(kA36DoorFrame + "64/64 "), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-f0441-authenticated-handoff game=tk1 platform=amiga-v36 "),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("entrance transition skipped"), std::string::npos) << err;
    EXPECT_EQ(err.find("RESUME:"), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-cost game=tk1 result=1 "), std::string::npos) << err;

    // The closed entrance as it waits, and the doors half open onto the
    // corridor.
    for (const char *name : {"a36-closed", "a36-door-32"}) {
        SCOPED_TRACE(name);
        const std::string path = startup_capture_path(err, name);
        ASSERT_FALSE(path.empty()) << err;
        gktest::Image image;
        ASSERT_TRUE(gktest::read_bmp(path, &image)) << path;
        EXPECT_TRUE(gktest::matches_golden(std::string("tk1_startup/amiga36-") + name, image));
    }
}

TEST(AmigaStartupProgram, Amiga36ResumeAtTheEntranceLoadsTheQuickSaveWithoutOpeningTheDoors) {
    // A game entered, one step taken and saved.
    EnteredA36 &e = entered_a36();
    ASSERT_TRUE(e.p.ok);
    AmigaProgram &p = e.p;
    const gktest::RunResult &first = e.r;
    ASSERT_EQ(first.exit_code, 0) << first.err;
    ASSERT_NE((first.out + first.err).find("SAVE: quicksave written"), std::string::npos) << first.out << first.err;

    const std::string probe = p.dir.file("probe.json");
    const gktest::RunResult r =
        p.run({"--game", "tk1", "--data-dir", p.edition, "--debug", "--duration", "-1", "--script", "wait1"},
              {"GLIMMERAK_AUTOTEST_ENTRANCE_INPUT=mouse:resume", "GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON=" + probe});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string &err = r.err;
    // The entrance names the save; it is found in the quick-save folder.
    EXPECT_NE(err.find("glimmerak: startup-input-source mouse "), std::string::npos) << err;
    EXPECT_NE(err.find("RESUME: loaded save from glimmerak-tk1-tk1save.sav\n"), std::string::npos) << err;
    EXPECT_EQ(err.find(kA36DoorFrame), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-cost game=tk1 result=1 "), std::string::npos) << err;
    // The party stands where it was saved, one step from the start.
    std::string json;
    ASSERT_TRUE(gktest::read_file(probe, &json));
    EXPECT_NE(json.find("\"party\": {\"mapIndex\": 0, \"mapX\": 2, \"mapY\": 1, "), std::string::npos) << json;
}

TEST(AmigaStartupProgram, AFloppyEditionPlaysSwooshTitleZoomAndEntranceIntoTheHall) {
    AmigaProgram p(true);
    ASSERT_TRUE(p.ok);
    const std::string shots = p.dir.file("captures");
    // A turn after the start-up draws the game's first frame.
    const gktest::RunResult r =
        p.run({"--game", "tk1", "--data-dir", p.edition, "--debug", "--duration", "-1", "--script", "wait1,tr"},
              {"GLIMMERAK_AUTOTEST_ENTRANCE_INPUT=mouse:enter", "GLIMMERAK_TK1_STARTUP_CAPTURE_DIR=" + shots});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string &err = r.err;
    const gktest::AmigaFloppyEditionFiles &f = gktest::amiga_floppy_edition_files();
    const std::string graphics = gktest::md5_hex(f.graphics), swoosh = gktest::md5_hex(f.swoosh);
    // The swoosh's palette events: 14 colours and 13 waits of 3 blanks.
    EXPECT_NE(err.find("glimmerak: startup-source-complete game=tk1 phase=amiga-swsh profile=1 frames=13 "
                       "source-vblanks=39\n"),
              std::string::npos)
        << err;
    // The zoom's 18 steps, then the title from the swoosh's colours: five
    // palette fades.
    EXPECT_EQ(count_of(err, "glimmerak: startup-source-vsync game=tk1 platform=amiga phase=title-zoom-vsync step="), 18u)
        << err;
    EXPECT_NE(err.find("glimmerak: startup-source-complete game=tk1 platform=amiga-v20 phase=title-f0437 frames=18 "
                       "palette-fades=5 source=" + swoosh + " graphics=" + graphics + " "),
              std::string::npos)
        << err;
    // The entrance waits for the mouse and its doors take 31 steps.
    EXPECT_NE(err.find("mouse-only=1"), std::string::npos) << err;
    EXPECT_EQ(count_of(err, "glimmerak: startup-source-frame game=tk1 platform=amiga phase=entrance-door frame="), 31u)
        << err;
    EXPECT_NE(err.find("phase=entrance-door frame=31/31 "), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-source-complete game=tk1 platform=amiga-v20 phase=entrance-f0441 steps=38 "
                       "graphics=" + graphics + " input=mouse-only palette=rgb4"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("entrance transition skipped"), std::string::npos) << err;
    EXPECT_NE(err.find("glimmerak: startup-cost game=tk1 result=1 "), std::string::npos) << err;
    // The game's first start-up frame line says what the start-up handed
    // over: media checked, swoosh planned, title and entrance done.
    const size_t frame = err.find("glimmerak: startup-frame game=tk1 ");
    ASSERT_NE(frame, std::string::npos) << err;
    EXPECT_NE(err.substr(frame, err.find('\n', frame) - frame).find(" tk1-phases=1111 "), std::string::npos)
        << err.substr(frame, 600);

    for (const char *name : {"c004-closed", "c004-door-step-1"}) {
        SCOPED_TRACE(name);
        const std::string path = startup_capture_path(err, name);
        ASSERT_FALSE(path.empty()) << err;
        gktest::Image image;
        ASSERT_TRUE(gktest::read_bmp(path, &image)) << path;
        EXPECT_TRUE(gktest::matches_golden(std::string("tk1_startup/amiga20-") + name, image));
    }
}

}  // namespace
