// Title B's Amiga title animation and language screens over files the test
// writer made from their layouts: the full parse and its refusals, the
// palette, the first frame and every delta against the pictures the writer
// encoded, the counts a delta cuts and a first frame refuses, and both
// language screens with their palettes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/png_image.h"
#include "support/rqz_amiga_title_writer.h"
#include "rqz/media/rqz_v1_amiga_title.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Built once, on the first call, and then shared by the tests. It is const, so a test that needs a
// variant copies it and changes the copy, which leaves the expected pictures and times intact.
const gktest::AmigaTitle &fixture() {
    static const gktest::AmigaTitle t = gktest::amiga_title_fixture();
    return t;
}

gktest::Image picture(const Bytes &frame, const std::array<std::array<uint8_t, 3>, 16> &palette) {
    uint8_t rgb[16 * 3];
    // Palette values are 4-bit, and 17 spreads them over the full byte range: 0 stays 0 and 15
    // becomes 255.
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) rgb[3 * i + k] = (uint8_t)(palette[(size_t)i][(size_t)k] * 17);
    return gktest::Image::indexed(320, 200, frame.data(), rgb, 16);
}

// Whole-frame delta commands: the width and height words, then `commands`.
Bytes delta_of(const Bytes &commands) {
    // The two big-endian words are 0x0140 = 320 and 0x00C8 = 200.
    Bytes d = {0x01, 0x40, 0x00, 0xC8};
    d.insert(d.end(), commands.begin(), commands.end());
    return d;
}

TEST(RqzAmigaTitle, FullParseAndItsRefusals) {
    const Bytes file = gktest::amiga_titl_dat(fixture());
    RqzV1AmigaTitlDescription d;
    ASSERT_EQ(rqz_v1_amiga_titl_dat_decode(file.data(), file.size(), &d), 0);
    EXPECT_EQ(d.width, 320);
    EXPECT_EQ(d.height, 200);
    EXPECT_EQ(d.planes, 4);
    EXPECT_EQ(d.delta_count, 31);
    EXPECT_EQ(d.first_display_time, 50);
    uint32_t total = 50;
    for (int i = 0; i < 31; ++i) {
        // The writer's list starts with the first frame's time, so delta i has entry i + 1. The
        // total must include that first 50 as well.
        EXPECT_EQ(d.delta_display_times[i], fixture().display_times[(size_t)i + 1]) << i;
        total += fixture().display_times[(size_t)i + 1];
    }
    EXPECT_EQ(d.total_display_time, total);

    struct Case {
        const char *name;
        void (*change)(gktest::AmigaTitle *);
    };
    // The full parse wants exactly 31 deltas and 16 colours, with nothing behind the last chunk.
    // Each case breaks one of these rules in a fresh copy of the fixture.
    const Case cases[] = {
        {"30 deltas", [](gktest::AmigaTitle *t) { t->delta_count = 30; }},
        {"32 deltas", [](gktest::AmigaTitle *t) { t->delta_count = 32; }},
        {"a byte after the end", [](gktest::AmigaTitle *t) { t->after_end = {0}; }},
        {"15 colours", [](gktest::AmigaTitle *t) { t->palette_colours = 15; }},
    };
    for (const Case &c : cases) {
        gktest::AmigaTitle t = fixture();
        c.change(&t);
        const Bytes bad = gktest::amiga_titl_dat(t);
        EXPECT_EQ(rqz_v1_amiga_titl_dat_decode(bad.data(), bad.size(), &d), -1) << c.name;
        // `d` still holds values from an earlier parse, so the 0 shows that a refusal clears the
        // description and leaves no stale size behind.
        EXPECT_EQ(d.width, 0) << c.name << ": zeroed";
    }
    Bytes wrong_tag = file;
    wrong_tag[0] = 'X';
    EXPECT_EQ(rqz_v1_amiga_titl_dat_decode(wrong_tag.data(), wrong_tag.size(), &d), -1);
    Bytes wrong_width = file;
    // Offset 7 is the low byte of the width, the first word after the first chunk's 6-byte head,
    // so 0x0140 becomes 0x0141.
    wrong_width[7] = 0x41;  // 321
    EXPECT_EQ(rqz_v1_amiga_titl_dat_decode(wrong_width.data(), wrong_width.size(), &d), -1);
    EXPECT_EQ(rqz_v1_amiga_titl_dat_decode(file.data(), 3, &d), -1);
    EXPECT_EQ(rqz_v1_amiga_titl_dat_decode(nullptr, 10, &d), -1);
}

TEST(RqzAmigaTitle, Palette) {
    const Bytes file = gktest::amiga_titl_dat(fixture());
    RqzV1AmigaTitlPalette p;
    ASSERT_EQ(rqz_v1_amiga_titl_dat_decode_palette(file.data(), file.size(), &p), 0);
    EXPECT_EQ(p.count, 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(p.colours[i].red, fixture().palette[(size_t)i][0]) << i;
        EXPECT_EQ(p.colours[i].green, fixture().palette[(size_t)i][1]) << i;
        EXPECT_EQ(p.colours[i].blue, fixture().palette[(size_t)i][2]) << i;
    }
    // Fifteen colours pass here (the last stays black); a value of 16 fails.
    gktest::AmigaTitle t = fixture();
    // The palette reader is more lenient than the full parse, which refuses this same file with
    // -1.
    t.palette_colours = 15;
    const Bytes fifteen = gktest::amiga_titl_dat(t);
    ASSERT_EQ(rqz_v1_amiga_titl_dat_decode_palette(fifteen.data(), fifteen.size(), &p), 0);
    EXPECT_EQ(p.count, 15u);
    EXPECT_EQ(p.colours[15].red + p.colours[15].green + p.colours[15].blue, 0);
    Bytes bright = file;
    // The count word is at 20 and the colour records start at 22, each 4 bytes long with red at
    // offset 1. Red of colour 3 is therefore at 22 + 12 + 1 = 35. Values must fit in 4 bits, so 16
    // is the first one refused.
    bright[22 + 4 * 3 + 1] = 16;  // colour 3's red
    EXPECT_EQ(rqz_v1_amiga_titl_dat_decode_palette(bright.data(), bright.size(), &p), -1);
    Bytes long_count = file;
    // Seventeen records would need 2 + 17 * 4 = 70 bytes, more than the chunk's 66.
    long_count[21] = 17;  // count 17 in a 66-byte chunk
    EXPECT_EQ(rqz_v1_amiga_titl_dat_decode_palette(long_count.data(), long_count.size(), &p), -1);
}

TEST(RqzAmigaTitle, FramesAreThePicturesWritten) {
    const Bytes file = gktest::amiga_titl_dat(fixture());
    // The filler 0xEE is not a 4-bit colour, so a pixel the decoder failed to write would show up
    // in the comparison.
    Bytes frame(64000, 0xEE);
    RqzV1AmigaFrameReceipt r;
    ASSERT_EQ(rqz_v1_amiga_titl_dat_decode_initial_frame(file.data(), file.size(), frame.data(), frame.size(), &r), 1);
    EXPECT_TRUE(frame == fixture().frames[0]);
    EXPECT_EQ(r.pixels, 64000u);
    EXPECT_EQ(r.display_time, 50);
    // `consumed` covers the width and height words, 4 bytes, as well as the commands.
    EXPECT_EQ(r.consumed, 4 + gktest::amiga_first_frame_commands(fixture().frames[0]).size());
    EXPECT_TRUE(gktest::matches_golden("rqz/amiga-title-first", picture(frame, fixture().palette)));
    // The deltas must run in order on the same buffer, because each one changes just part of the
    // picture left by the one before. An error in one delta would carry into those after it.
    for (int i = 0; i < 31; ++i) {
        ASSERT_EQ(rqz_v1_amiga_titl_dat_apply_delta(file.data(), file.size(), i, frame.data(), frame.size(), &r), 1)
            << i;
        EXPECT_TRUE(frame == fixture().frames[(size_t)i + 1]) << "after delta " << i;
        EXPECT_EQ(r.delta_index, i);
        EXPECT_EQ(r.display_time, fixture().display_times[(size_t)i + 1]);
    }
    EXPECT_TRUE(gktest::matches_golden("rqz/amiga-title-delta30", picture(frame, fixture().palette)));
    // Out-of-range deltas and a small frame leave the frame alone.
    const Bytes before = frame;
    EXPECT_EQ(rqz_v1_amiga_titl_dat_apply_delta(file.data(), file.size(), 31, frame.data(), frame.size(), &r), 0);
    EXPECT_EQ(rqz_v1_amiga_titl_dat_apply_delta(file.data(), file.size(), -1, frame.data(), frame.size(), &r), 0);
    // The size passed is one pixel short of 320 * 200 although the buffer itself is full size, so
    // the refusal comes from the stated size.
    EXPECT_EQ(rqz_v1_amiga_titl_dat_apply_delta(file.data(), file.size(), 0, frame.data(), 63999, &r), 0);
    EXPECT_EQ(rqz_v1_amiga_titl_dat_decode_initial_frame(file.data(), file.size(), frame.data(), 63999, &r), 0);
    EXPECT_TRUE(frame == before);
    // Leading 0xFF 0x81 pairs change nothing.
    gktest::AmigaTitle led = fixture();
    led.lead_pairs = 3;
    const Bytes with_pairs = gktest::amiga_titl_dat(led);
    // A delta can be applied on its own if the buffer holds the right picture: delta 4 turns frame
    // 4 into frame 5.
    Bytes other = fixture().frames[4];
    ASSERT_EQ(rqz_v1_amiga_titl_dat_apply_delta(with_pairs.data(), with_pairs.size(), 4, other.data(), other.size(),
                                                 &r),
              1);
    EXPECT_TRUE(other == fixture().frames[5]);
}

TEST(RqzAmigaTitle, CountsCutInADeltaRefusedInTheFirstFrame) {
    // 63,800 pixels of colour 1, then a run of 300 of colour 2.
    Bytes commands = {0xC1, 0xF9, 0x37};  // 63,800 (0xF937 + 1)
    // The count word is 0x012B = 299, plus one. After 63,800 pixels there is room for 200, so a
    // delta cuts the run at the frame's end and still succeeds with 64,000 pixels.
    commands.insert(commands.end(), {0xC2, 0x01, 0x2B});  // 300
    Bytes frame(64000, 0xEE);
    RqzV1AmigaFrameReceipt r;
    ASSERT_EQ(rqz_v1_amiga_grf1_apply_delta(delta_of(commands).data(), delta_of(commands).size(), frame.data(),
                                            frame.size(), &r),
              1);
    EXPECT_EQ(frame[63799], 1);
    EXPECT_EQ(frame[63800], 2);
    EXPECT_EQ(frame[63999], 2);
    EXPECT_EQ(r.pixels, 64000u);

    // The same commands as a first frame fail.
    gktest::AmigaTitle t = fixture();
    Bytes file = gktest::amiga_titl_dat(t);
    // Rebuild the file's "EN" chunk from these commands.
    const size_t en = 14 + 72;
    const size_t old_length = (size_t)file[en + 2] << 8 | file[en + 3];
    Bytes data = {0x01, 0x40, 0x00, 0xC8};
    data.insert(data.end(), commands.begin(), commands.end());
    // Keeps everything through the chunk's 6-byte head, then replaces the length and the data. The
    // tail is taken from behind the old data, so the following chunks survive and the refusal is
    // due to the long run.
    Bytes rebuilt(file.begin(), file.begin() + (long)en + 6);
    rebuilt[en + 2] = (uint8_t)(data.size() >> 8);
    rebuilt[en + 3] = (uint8_t)data.size();
    rebuilt.insert(rebuilt.end(), data.begin(), data.end());
    rebuilt.insert(rebuilt.end(), file.begin() + (long)(en + 6 + old_length), file.end());
    EXPECT_EQ(rqz_v1_amiga_titl_dat_decode_initial_frame(rebuilt.data(), rebuilt.size(), frame.data(), frame.size(),
                                                         &r),
              0);

    struct Case {
        const char *name;
        Bytes commands;
        int result;
        size_t changed_at;  // first pixel of colour 5
    };
    // The first three cases skip pixels and then write colour 5, so the first changed pixel equals
    // the skip length. At h 29 the next byte plus one is skipped, 9 + 1 = 10; at h 30 it is the
    // byte plus 257. 0xE2 carries h 18 in itself and skips 19. The last two cases fail even in a
    // delta: running over the frame's end is forgiven, but copying from a missing row or running
    // out of input is not.
    const Case cases[] = {
        // 0xEE: h 30, 5 + 257 = 262 pixels skipped.
        {"skip of h 30", {0xEE, 0x05, 0x85, 0xFF, 0xEF, 0xFF, 0xFF}, 1, 262},
        {"skip of h 29", {0xED, 0x09, 0x85, 0xFF, 0xEF, 0xFF, 0xFF}, 1, 10},
        {"short skip with bit 6", {0xE2, 0x85, 0xFF, 0xEF, 0xFF, 0xFF}, 1, 19},
        {"copy above on the first row", {0xB0, 0x05}, 0, 0},
        {"input ends early", {0x85, 0x10}, 0, 0},
    };
    for (const Case &c : cases) {
        Bytes f(64000, 0);
        const Bytes d = delta_of(c.commands);
        EXPECT_EQ(rqz_v1_amiga_grf1_apply_delta(d.data(), d.size(), f.data(), f.size(), &r), c.result) << c.name;
        if (c.result) {
            EXPECT_EQ(f[c.changed_at - 1], 0) << c.name;
            EXPECT_EQ(f[c.changed_at], 5) << c.name;
        }
    }
    // Three bytes cannot hold the 4 bytes of width and height.
    Bytes short_delta = {0x01, 0x40, 0x00};
    EXPECT_EQ(rqz_v1_amiga_grf1_apply_delta(short_delta.data(), short_delta.size(), frame.data(), frame.size(), &r), 0);
}

TEST(RqzAmigaTitle, LanguageScreens) {
    std::array<std::array<uint8_t, 3>, 16> palette{};
    // Red falls, green rises and blue jumps by 5, so swapped channels or colours would show.
    // Colour 0 has red 15, which makes the forced black of the 3.1 form visible.
    for (int i = 0; i < 16; ++i) palette[(size_t)i] = {(uint8_t)(15 - i), (uint8_t)i, (uint8_t)((i * 5) % 16)};
    const gktest::AmigaFrame screen = gktest::amiga_language_screen();
    Bytes frame(64000, 0xEE);
    RqzV1AmigaLanguageScreen s;

    const Bytes v31 = gktest::amiga_appb_31(palette, screen);
    ASSERT_EQ(rqz_v1_amiga_appb_decode_language_selection(v31.data(), v31.size(), frame.data(), frame.size(), &s), 1);
    EXPECT_TRUE(frame == screen);
    EXPECT_EQ(s.colours[0].red + s.colours[0].green + s.colours[0].blue, 0) << "colour 0 stays black";
    for (int i = 1; i < 16; ++i) EXPECT_EQ(s.colours[i].red, palette[(size_t)i][0]) << i;
    EXPECT_EQ(s.colours[9].blue, palette[9][2]);
    EXPECT_EQ(s.width, 320);
    EXPECT_GT(s.consumed, 4u);

    const Bytes v35 = gktest::amiga_appb_35(palette, screen);
    // Clears the picture left by the 3.1 decode, which is the same screen and would otherwise hide
    // a decoder that wrote nothing.
    std::fill(frame.begin(), frame.end(), 0xEE);
    ASSERT_EQ(rqz_v1_amiga_a35m_appb_decode_language_selection(v35.data(), v35.size(), frame.data(), frame.size(), &s),
              1);
    EXPECT_TRUE(frame == screen);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s.colours[i].green, palette[(size_t)i][1]) << i;

    struct Case {
        const char *name;
        Bytes file;
        bool multilingual;
    };
    Bytes index_wrong = v31;
    // The 3.1 colour records are 4 bytes each from 150, and the first byte must repeat the
    // record's own number.
    index_wrong[150 + 4 * 7] = 8;  // colour 7 names itself 8
    Bytes low_nibble = v35;
    // The 3.5 form keeps its colours in 4-byte records from 222. A set low nibble in a colour byte
    // makes the whole decode fail.
    low_nibble[222 + 4 * 3 + 2] |= 1;
    const Case cases[] = {
        {"3.1, colour 7 with index 8", index_wrong, false},
        {"3.1, 3,505 bytes", Bytes(v31.begin(), v31.begin() + 3505), false},
        {"3.5, a low nibble set", low_nibble, true},
        {"3.5, 294 bytes", Bytes(v35.begin(), v35.begin() + 294), true},
    };
    for (const Case &c : cases) {
        const int got = c.multilingual ? rqz_v1_amiga_a35m_appb_decode_language_selection(c.file.data(), c.file.size(),
                                                                                           frame.data(), frame.size(), &s)
                                       : rqz_v1_amiga_appb_decode_language_selection(c.file.data(), c.file.size(),
                                                                                     frame.data(), frame.size(), &s);
        EXPECT_EQ(got, 0) << c.name;
    }
    // Without a screen record the 3.1 form answers for the picture alone.
    EXPECT_EQ(rqz_v1_amiga_appb_decode_language_selection(index_wrong.data(), index_wrong.size(), frame.data(),
                                                          frame.size(), nullptr),
              1);
}

}  // namespace
