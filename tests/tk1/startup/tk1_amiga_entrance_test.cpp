// The Amiga palette fade between start-up screens.
#include "tk1/startup/tk1_amiga_entrance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// record() hands out a pointer to words, not a copy, so a Palette must stay alive and unmoved for
// as long as a record taken from it is in use.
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
    // A component moves by two until less than two is left: from 0 the seventh step reaches 0xE
    // and the eighth adds only 1 to land on 0xF. That makes eight steps, where a fixed step of two
    // would overshoot.
    ASSERT_EQ(tk1_v1_amiga_palette_fade_begin(&fade, &from, &to), 1);
    std::vector<uint16_t> seen;
    Tk1V1AmigaPaletteFadeStep step;
    // The call that returns 0 also clears step.valid, which is why step is looked at again after
    // the loop.
    while (tk1_v1_amiga_palette_fade_step(&fade, &step)) {
        // Both palettes hold one colour throughout, so entry 5 can speak for all sixteen.
        seen.push_back(step.palette[5]);
        EXPECT_EQ(step.step, (int32_t)seen.size());
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{0x222, 0x444, 0x666, 0x888, 0xAAA, 0xCCC, 0xEEE, 0xFFF}));
    EXPECT_EQ(step.valid, 0);

    // Components move on their own: down by two, up by one, still.
    Palette mixed(0x3A5), goal(0x0B5);
    const Tk1V1AmigaPaletteRecord a = mixed.record(), b = goal.record();
    // The same fade object is begun again after it has run out, so begin must reset whatever the
    // first run left in it.
    ASSERT_EQ(tk1_v1_amiga_palette_fade_begin(&fade, &a, &b), 1);
    ASSERT_EQ(tk1_v1_amiga_palette_fade_step(&fade, &step), 1);
    // From 0x3A5 towards 0x0B5, red goes 3 to 1, green A to B and blue stays 5, which gives 0x1B5.
    EXPECT_EQ(step.palette[0], 0x1B5);
}

TEST(Tk1AmigaPaletteFade, RefusesRecordsThatAreNotAdmitted) {
    Palette ok(0x123), bad(0x123);
    // The bad word is the last one, so the range check has to reach index 15 to find it; 0x1000 is
    // the first value over the limit.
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
        // The same bad record is tried as the target too, since a check of the source alone would
        // pass the call above.
        EXPECT_EQ(tk1_v1_amiga_palette_fade_begin(&fade, &good, &c.record), 0) << c.name;
        // fade was never initialised here, so this step can only return 0 dependably if begin
        // writes the fade even when it refuses.
        Tk1V1AmigaPaletteFadeStep step;
        EXPECT_EQ(tk1_v1_amiga_palette_fade_step(&fade, &step), 0) << c.name;
    }
}

}  // namespace

namespace {

// view points into the pixels of the same object. A copied Picture would still view the original's
// buffer, so the tests pass references to view and never copy one.
struct Picture {
    std::vector<uint8_t> pixels;
    Tk1V1AmigaPicture view;
    Picture(int32_t w, int32_t h, uint8_t colour) : pixels((size_t)w * (size_t)h, 0), view{nullptr, w, h} {
        // Every third pixel from index 0 is coloured, so n pixels give (n + 2) / 3 coloured ones:
        // 64000 gives 21334 and 128 * 161 = 20608 gives 6870. Colour 0 leaves the picture blank.
        for (size_t i = 0; i < pixels.size(); i += 3) pixels[i] = colour;
        view.pixels = pixels.data();
    }
};

// Everything except valid and the two digest texts stays zero, so the entrance receipt can need no
// more of the title than these.
Tk1V1AmigaTitleReceipt valid_title() {
    Tk1V1AmigaTitleReceipt t{};
    t.valid = 1;
    std::snprintf(t.swoosh_md5, sizeof t.swoosh_md5, "%s", "0123456789abcdef0123456789abcdef");
    std::snprintf(t.graphics_md5, sizeof t.graphics_md5, "%s", "fedcba9876543210fedcba9876543210");
    return t;
}

}  // namespace

TEST(Tk1AmigaEntrance, ReceiptFromCheckedPartsCarriesDoorTimingAndColours) {
    const Tk1V1AmigaTitleReceipt title = valid_title();
    const Picture entrance(320, 200, 4), left(128, 161, 2), right(128, 161, 3);
    Tk1V1AmigaEntranceReceipt r;
    ASSERT_EQ(tk1_v1_amiga_entrance_f0441_receipt_from_parts(&title, &entrance.view, &left.view, &right.view, &r), 1);
    EXPECT_STREQ(r.swoosh_md5, title.swoosh_md5);
    EXPECT_STREQ(r.graphics_md5, title.graphics_md5);
    EXPECT_EQ(r.door_step_pixels, 8);
    EXPECT_EQ(r.door_steps, 31);
    EXPECT_EQ(r.blanks_after_switch, 20);
    EXPECT_EQ(r.switch_sound, 1);
    EXPECT_EQ(r.entrance_pixels, (64000u + 2) / 3);
    EXPECT_EQ(r.left_door_pixels, (128u * 161u + 2) / 3);
    const uint16_t want[16] = {0x000, 0x666, 0x888, 0x840, 0xCA8, 0xC00, 0x080, 0x0A0,
                               0x864, 0xF00, 0xA86, 0x642, 0x444, 0xAAA, 0x620, 0xFFF};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.palette[i], want[i]) << i;
    // Each four-bit component is widened by repeating its digit: 0xCA8 becomes 0xCC, 0xAA, 0x88.
    EXPECT_EQ(r.palette_rgb[4][0], 0xCC);
    EXPECT_EQ(r.palette_rgb[4][1], 0xAA);
    EXPECT_EQ(r.palette_rgb[4][2], 0x88);

    // Each of these misses by one thing: a column, any coloured pixel, or a row.
    const Picture narrow(127, 161, 3), blank(128, 161, 0), short_screen(320, 199, 4);
    Tk1V1AmigaTitleReceipt refused_title = title;
    refused_title.valid = 0;
    struct Case {
        const char *name;
        const Tk1V1AmigaTitleReceipt *title;
        const Tk1V1AmigaPicture *entrance, *left, *right;
    };
    const Case cases[] = {
        {"title not valid", &refused_title, &entrance.view, &left.view, &right.view},
        {"no title", nullptr, &entrance.view, &left.view, &right.view},
        {"3.6-sized right door", &title, &entrance.view, &left.view, &narrow.view},
        {"blank left door", &title, &entrance.view, &blank.view, &right.view},
        {"short entrance", &title, &short_screen.view, &left.view, &right.view},
        {"no entrance", &title, nullptr, &left.view, &right.view},
    };
    for (const Case &c : cases) {
        // r still holds the 31 door steps of the accepted call on the first pass, and valid is set
        // to a nonzero marker, so the zeros below show that a refusal clears the receipt.
        r.valid = 9;
        EXPECT_EQ(tk1_v1_amiga_entrance_f0441_receipt_from_parts(c.title, c.entrance, c.left, c.right, &r), 0)
            << c.name;
        EXPECT_EQ(r.valid, 0u) << c.name;
        EXPECT_EQ(r.door_steps, 0) << c.name;
    }
}

TEST(Tk1AmigaEntrance, FileReceiptsRefuseUnknownMedia) {
    std::vector<uint8_t> bytes(4096, 0x5A);
    Tk1V1AmigaEntranceReceipt r;
    r.valid = 1;
    EXPECT_EQ(tk1_v1_amiga_entrance_f0441_receipt(bytes.data(), bytes.size(), bytes.data(), bytes.size(), &r), 0);
    EXPECT_EQ(r.valid, 0u);
    // The pairs of pointer and size stand in the order graphics, dungeon, program, swoosh. The
    // same bytes serve for all four, since none of them may be recognised.
    Tk1V1AmigaStartupFiles files{bytes.data(), bytes.size(), bytes.data(), bytes.size(),
                                 bytes.data(), bytes.size(), bytes.data(), bytes.size()};
    // The refusal above left valid at 0, so it is raised again to make the next check mean
    // something.
    r.valid = 1;
    EXPECT_EQ(tk1_v1_amiga_entrance_f0441_receipt_for_startup(&files, &r), 0);
    EXPECT_EQ(r.valid, 0u);
    // With no receipt to clear, the call must still return 0 and write nothing.
    EXPECT_EQ(tk1_v1_amiga_entrance_f0441_receipt(nullptr, 0, nullptr, 0, nullptr), 0);
}
