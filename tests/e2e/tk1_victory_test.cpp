// Title A won through the program: on the synthetic edition's victory
// variant (synthetic_dungeon.h) a champion joins from the hall's first
// mirror, the button on the hall's wall beside it fires the end-game
// sensor further along, and the end screen shows the party's mirrors; its
// picture is kept as a golden.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "support/golden.h"
#include "support/play_probe.h"
#include "support/png_image.h"
#include "support/synthetic_dungeon.h"

namespace {

TEST(Tk1Victory, TheButtonWinsTheGameAndTheEndScreensPlay) {
    gktest::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    gktest::PlayFolder folder(gktest::SyntheticVariant::Victory);
    ASSERT_TRUE(folder.ok);
    // Into the hall and BRAKKA resurrected from the first mirror (see
    // tk1_play_test.cpp), one step right and a click on the wall's middle
    // (picture point 111,81): only a party with a leader presses a button.
    // The end screen shows the party's mirrors, BRAKKA's portrait in the
    // first, and stays while the end's messages play.
    const std::string to_the_button =
        "tr,up,sl,up,up,up,tl,up,tl,click:348:221,click:399:297,sr,click:348:221";
    // One run through the end, marked on the way. The end's messages take
    // their time on the game's clock; by 200 frames they are long done, and
    // the mirrors stay until a press, 400 frames on. A press then starts
    // the closing: "the end" stays on screen for its countdown, 300 steps
    // of the end's 70 Hz clock (a little over four seconds, some twenty of
    // the probe's frames, each a game tick), not the dungeon; then the
    // closing picture follows and stays: the game is over and the dungeon
    // never comes back.
    const struct {
        int wait;  // frames after the press
        const char *golden;
    } closing_cases[] = {
        {2, "e2e/tk1/victory-end-the-end"},
        {15, "e2e/tk1/victory-end-the-end"},
        {30, "e2e/tk1/victory-end-closing"},
        {120, "e2e/tk1/victory-end-closing"},
    };
    std::string script = to_the_button + ",wait:60,mark:won,wait:140,mark:mirrors-200" +
                         ",wait:200,mark:mirrors-400,click:75:513";
    int waited = 0;
    for (const auto &c : closing_cases) {
        script += ",wait:" + std::to_string(c.wait - waited);
        script += ",mark:closing-" + std::to_string(c.wait);
        waited = c.wait;
    }
    const gktest::PlayResult end = gktest::play_probe(display, folder, script);
    ASSERT_EQ(end.run.exit_code, 0) << end.describe();
    ASSERT_EQ(end.marks.size(), 3 + std::size(closing_cases)) << end.describe();
    for (size_t i = 1; i < 3; ++i) {
        const gktest::ProbeMark &m = end.marks[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.field("party"), "4,5,0") << m.receipt;
        EXPECT_EQ(m.field("champions"), "1") << m.receipt;
        ASSERT_TRUE(m.has_frame) << end.describe();
        EXPECT_TRUE(gktest::matches_golden("e2e/tk1/victory-end-mirrors", m.frame));
    }
    for (size_t i = 0; i < std::size(closing_cases); ++i) {
        const gktest::ProbeMark &m = end.marks[3 + i];
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(m.has_frame) << end.describe();
        EXPECT_TRUE(gktest::matches_golden(closing_cases[i].golden, m.frame));
    }
    // The click pressed the button (the trace of a --debug run, whose
    // frame-rate box keeps it out of the golden).
    const gktest::PlayResult traced =
        gktest::play_probe(display, folder, to_the_button, 2, {}, {"--debug"});
    EXPECT_NE(traced.run.err.find("action=\"WALL\" outcome=\"SENSOR ACTIVATED\" party=4,5 dir=0"),
              std::string::npos)
        << traced.describe();
    // Without the button's click the same wait ends in the hall.
    const gktest::PlayResult hall = gktest::play_probe(display, folder,
                                                       "tr,up,sl,up,up,up,tl,up,tl,click:348:221,"
                                                       "click:399:297,sr,wait:60");
    ASSERT_EQ(hall.run.exit_code, 0) << hall.describe();
    EXPECT_EQ(hall.field("party"), "4,5,0") << hall.receipt;
    ASSERT_TRUE(hall.has_frame) << hall.describe();
    const gktest::ProbeMark &won = end.marks[0];
    ASSERT_TRUE(won.has_frame) << end.describe();
    EXPECT_NE(hall.frame.pixels, won.frame.pixels);
}

}  // namespace
