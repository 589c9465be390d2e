// Title A played through the program as a player meets it: the test build
// opens the synthetic edition in a real window (Xvfb, SDL's X11 driver, the
// dummy audio driver) and a script of key presses and clicks plays it. Each
// named step is the script up to that step, run afresh; the picture it ends
// on is compared with its golden, the receipt with the party's place. The
// whole script run twice gives the same world hash after every tick, the
// same picture and the same effects from the audio host, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "play_probe.h"

namespace {

struct PlayStep {
    const char *name;    // the golden's name and what a failure names
    const char *script;  // this step's script words, added to the ones before
    const char *party;   // the receipt's party after it: x,y,facing (0 north, 1 east, ...)
    const char *map;
};

class Tk1Play : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display_.ok()) << display_.error();
        ASSERT_TRUE(folder_.ok);
    }

    // Runs every step (the script so far) and checks its receipt and picture;
    // returns the whole script.
    std::string play_steps(const std::string &scene, const std::vector<PlayStep> &steps) {
        std::string script;
        for (size_t i = 0; i < steps.size(); ++i) {
            const PlayStep &s = steps[i];
            if (*s.script) script += (script.empty() ? "" : ",") + std::string(s.script);
            SCOPED_TRACE("step " + std::to_string(i) + " \"" + s.name + "\": " + script);
            const gktest::PlayResult r = gktest::play_probe(display_, folder_, script);
            EXPECT_EQ(r.run.exit_code, 0) << r.describe();
            EXPECT_EQ(r.field("party"), s.party) << r.receipt;
            EXPECT_EQ(r.field("map"), s.map) << r.receipt;
            EXPECT_TRUE(r.has_frame) << r.describe();
            if (!r.has_frame) continue;
            char name[96];
            std::snprintf(name, sizeof name, "e2e/tk1/%s-%02zu-%s", scene.c_str(), i, s.name);
            EXPECT_TRUE(gktest::matches_golden(name, r.frame)) << "step \"" << s.name << "\"";
        }
        return script;
    }

    gktest::XvfbDisplay display_;
    gktest::PlayFolder folder_;
};

// Twice the same script: the world hash after every tick, the picture at
// the end and the effects played agree.
void expect_same_runs(const gktest::PlayResult &a, const gktest::PlayResult &b) {
    ASSERT_FALSE(a.hashes.empty()) << a.describe();
    ASSERT_EQ(a.hashes.size(), b.hashes.size());
    for (size_t i = 0; i < a.hashes.size(); ++i) ASSERT_EQ(a.hashes[i], b.hashes[i]) << "play log line " << i;
    EXPECT_EQ(a.sounds, b.sounds);
    ASSERT_TRUE(a.has_frame && b.has_frame);
    EXPECT_EQ(a.frame.pixels, b.frame.pixels);
}

// Walking and turning every way in the start room, bumping the west wall,
// and the floor plate east of the start opening the door beyond it.
TEST_F(Tk1Play, WalkTurnBumpAndThePlateOpensTheDoor) {
    const std::vector<PlayStep> steps = {
        {"start", "", "1,1,1", "0"},
        {"turn-right", "tr", "1,1,2", "0"},
        {"forward", "up", "1,2,2", "0"},
        {"turn-left", "tl", "1,2,1", "0"},
        {"strafe-left", "sl", "1,1,1", "0"},
        {"backward-into-the-wall", "down", "1,1,1", "0"},
        {"turn-left-again", "tl", "1,1,0", "0"},
        {"strafe-right-onto-the-plate", "sr", "2,1,0", "0"},
        {"face-the-open-door", "tr", "2,1,1", "0"},
        {"backward", "down", "1,1,1", "0"},
    };
    const std::string script = play_steps("walk", steps);

    const gktest::PlayResult a = gktest::play_probe(display_, folder_, script);
    const gktest::PlayResult b = gktest::play_probe(display_, folder_, script);
    expect_same_runs(a, b);
    // The thud of the bump into the wall, then the plate's switch and the
    // door's rattle while it opens, each on the tick it happened.
    const std::vector<std::string> sounds = {
        "sound tick=15 index=0 plays=1", "sound tick=21 index=1 plays=1", "sound tick=22 index=2 plays=1",
        "sound tick=23 index=2 plays=1", "sound tick=24 index=2 plays=1"};
    EXPECT_EQ(a.sounds, sounds);
}

}  // namespace
