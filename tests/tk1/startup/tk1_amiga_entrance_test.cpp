// The Amiga palette fade between start-up screens.
#include "tk1_amiga_entrance.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Palette {
    uint16_t words[16];
    explicit Palette(uint16_t all) {
        for (uint16_t &w : words) w = all;
    }
    Tk1V1AmigaPaletteRecord record() const { return {words, 16, 1, 1, 1}; }
};

TEST(Tk1AmigaPaletteFade, BlackToWhiteInEightStepsThenFinished) {
    Palette black(0x000), white(0xFFF);
    const Tk1V1AmigaPaletteRecord from = black.record(), to = white.record();
    Tk1V1AmigaPaletteFade fade;
    ASSERT_EQ(tk1_v1_amiga_palette_fade_begin(&fade, &from, &to), 1);
    std::vector<uint16_t> seen;
    Tk1V1AmigaPaletteFadeStep step;
    while (tk1_v1_amiga_palette_fade_step(&fade, &step)) {
        seen.push_back(step.palette[5]);
        EXPECT_EQ(step.step, (int32_t)seen.size());
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{0x222, 0x444, 0x666, 0x888, 0xAAA, 0xCCC, 0xEEE, 0xFFF}));
    EXPECT_EQ(step.valid, 0);

    // Components move on their own: down by two, up by one, still.
    Palette mixed(0x3A5), goal(0x0B5);
    const Tk1V1AmigaPaletteRecord a = mixed.record(), b = goal.record();
    ASSERT_EQ(tk1_v1_amiga_palette_fade_begin(&fade, &a, &b), 1);
    ASSERT_EQ(tk1_v1_amiga_palette_fade_step(&fade, &step), 1);
    EXPECT_EQ(step.palette[0], 0x1B5);
}

TEST(Tk1AmigaPaletteFade, RefusesRecordsThatAreNotAdmitted) {
    Palette ok(0x123), bad(0x123);
    bad.words[15] = 0x1000;
    struct Case {
        const char *name;
        Tk1V1AmigaPaletteRecord record;
    };
    const Case cases[] = {
        {"word above 0x0FFF", bad.record()},
        {"15 words", {ok.words, 15, 1, 1, 1}},
        {"flag clear", {ok.words, 16, 0, 1, 1}},
        {"not admitted", {ok.words, 16, 1, 1, 0}},
        {"no words", {nullptr, 16, 1, 1, 1}},
    };
    const Tk1V1AmigaPaletteRecord good = ok.record();
    for (const Case &c : cases) {
        Tk1V1AmigaPaletteFade fade;
        EXPECT_EQ(tk1_v1_amiga_palette_fade_begin(&fade, &c.record, &good), 0) << c.name;
        EXPECT_EQ(tk1_v1_amiga_palette_fade_begin(&fade, &good, &c.record), 0) << c.name;
        Tk1V1AmigaPaletteFadeStep step;
        EXPECT_EQ(tk1_v1_amiga_palette_fade_step(&fade, &step), 0) << c.name;
    }
}

}  // namespace
