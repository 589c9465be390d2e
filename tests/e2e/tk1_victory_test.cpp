// Title A won through the program: on the synthetic edition's victory
// variant (synthetic_dungeon.h) a champion joins from the hall's first
// mirror, the button on the hall's wall beside it fires the end-game
// sensor further along, and the end screen shows the party's mirrors; its
// picture is kept as a golden.
#include <gtest/gtest.h>

#include <string>

#include "golden.h"
#include "play_probe.h"
#include "png_image.h"
#include "synthetic_dungeon.h"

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
    // The end's messages take their time on the game's clock; by 200
    // frames they are long done, and the mirrors stay until a press.
    for (const char *wait : {"wait:200", "wait:400"}) {
        SCOPED_TRACE(wait);
        const gktest::PlayResult r =
            gktest::play_probe(display, folder, to_the_button + "," + wait);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        EXPECT_EQ(r.field("party"), "4,5,0") << r.receipt;
        EXPECT_EQ(r.field("champions"), "1") << r.receipt;
        ASSERT_TRUE(r.has_frame) << r.describe();
        EXPECT_TRUE(gktest::matches_golden("e2e/tk1/victory-end-mirrors", r.frame));
    }
    // The click pressed the button (the trace of a --debug run, whose
    // frame-rate box keeps it out of the golden).
    const gktest::PlayResult traced =
        gktest::play_probe(display, folder, to_the_button, 2, {}, {"--debug"});
    EXPECT_NE(traced.run.err.find("action=\"WALL\" outcome=\"SENSOR ACTIVATED\" party=4,5 dir=0"),
              std::string::npos)
        << traced.describe();
    // A press on the end screen starts the closing: "the end" stays on
    // screen for its countdown, 300 steps of the end's 70 Hz clock (a
    // little over four seconds, some twenty of the probe's frames, each a
    // game tick), not the dungeon; then the closing picture follows and
    // stays: the game is over and the dungeon never comes back.
    const struct {
        const char *wait, *golden;
    } closing_cases[] = {
        {"wait:2", "e2e/tk1/victory-end-the-end"},
        {"wait:15", "e2e/tk1/victory-end-the-end"},
        {"wait:30", "e2e/tk1/victory-end-closing"},
        {"wait:120", "e2e/tk1/victory-end-closing"},
    };
    for (const auto &c : closing_cases) {
        SCOPED_TRACE(c.wait);
        const gktest::PlayResult r =
            gktest::play_probe(display, folder, to_the_button + ",wait:200,click:75:513," + c.wait);
        ASSERT_EQ(r.run.exit_code, 0) << r.describe();
        ASSERT_TRUE(r.has_frame) << r.describe();
        EXPECT_TRUE(gktest::matches_golden(c.golden, r.frame));
    }
    // Without the button's click the same wait ends in the hall.
    const gktest::PlayResult hall = gktest::play_probe(display, folder,
                                                       "tr,up,sl,up,up,up,tl,up,tl,click:348:221,"
                                                       "click:399:297,sr,wait:60");
    ASSERT_EQ(hall.run.exit_code, 0) << hall.describe();
    EXPECT_EQ(hall.field("party"), "4,5,0") << hall.receipt;
    ASSERT_TRUE(hall.has_frame) << hall.describe();
    const gktest::PlayResult won = gktest::play_probe(display, folder, to_the_button + ",wait:60");
    ASSERT_TRUE(won.has_frame) << won.describe();
    EXPECT_NE(hall.frame.pixels, won.frame.pixels);
}

}  // namespace
