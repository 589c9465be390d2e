// Title B's Atari ST title animation over a graphics file and scripts
// written here from the formats: the parse codes, palette words and
// references, the transparent blit, a script's trace (counts, clock, shows,
// sounds), the frames its decoding walk composes, the step bound of both
// walks and the decoding walk's pixel bound, and the vertical-blank clock's
// nested deliveries.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/rqz_atari_edition.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "rqz/media/rqz_v1_atari_animation.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Words go high byte first, the order the script and palette readers under test expect: 0x0123
// becomes the bytes 01 23. Swapped bytes would turn command 3 into 0x0300 and every case below
// into a bad code.
void be16(Bytes &b, uint16_t v) {
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}

// A script from (code, parameters) commands.
Bytes script(const std::vector<std::vector<uint16_t>> &commands) {
    // Nothing separates the commands and no length is stored, so {3, 30, 1, 1} is just eight
    // bytes. A reader finds the next command only from the parameter count of the current code; a
    // case with one parameter too many or too few shifts all that follows it.
    Bytes b;
    for (const auto &c : commands)
        for (uint16_t w : c) be16(b, w);
    return b;
}

Bytes background() { return gktest::rqz_atari_animate_background(); }
Bytes animation_graphics() { return gktest::rqz_atari_animate_dat(); }

// Opens a graphics file from memory for one test and closes it when the test ends, also when an
// ASSERT returns early. The tests declare the bytes before the Loader, so they are destroyed after
// it; keep that order.
struct Loader {
    RqzV1AtariStGraphicsLoader l;
    explicit Loader(const Bytes &file) {
        rqz_atari_st_graphics_loader_init(&l);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor. After a failed open the test therefore goes on, and its later
        // checks fail as well.
        EXPECT_EQ(rqz_atari_st_graphics_loader_open_bytes(&l, file.data(), file.size()), 1);
    }
    ~Loader() { rqz_atari_st_graphics_loader_close(&l); }
};

// The utility disk's script (rqz_atari_edition.h).
Bytes demo_script() { return gktest::rqz_atari_animate_scr(); }

// Each row gives the bytes, the expected return code and the expected number of commands. The
// count includes the end command: {9}, {1} counts 2, and a lone {2}, which also ends a script,
// counts 1.
TEST(RqzAtariAnimation, ParseCodes) {
    struct Case {
        const char *name;
        Bytes bytes;
        int code;
        size_t count;
    };
    // The end stands as command 4,098, so the parser has to give up on the number of commands
    // before it sees a proper end. The call passes no item array, which shows that this limit
    // holds even when commands are only counted.
    Bytes many;
    for (int i = 0; i < 4097; ++i) be16(many, 9);
    be16(many, 1);
    // The cut case holds command 3, one whole parameter and half of the next, where three are
    // needed. The odd byte follows a complete command 9 but is too short for another code. Both
    // give -2, while a script that stops cleanly between commands without an end gives -5 and
    // still reports its three commands.
    const Case cases[] = {
        {"an end at once", script({{2}}), 0, 1},
        {"code 0", script({{0}}), -3, 0},
        {"code 31", script({{31}}), -3, 0},
        {"cut inside the parameters", Bytes{0x00, 0x03, 0x00, 0x1E, 0x00}, -2, 0},
        {"an odd byte", Bytes{0x00, 0x09, 0x00}, -2, 0},
        {"no end", script({{9}, {15}, {10, 3}}), -5, 3},
        {"4,097 commands before the end", many, -4, 0},
        {"bytes after the end are not read", [] {
             // The extra byte makes five in all. A parser that read on past command 1 would meet
             // half a word and answer -2, as in the odd byte case, instead of 0.
             Bytes b = script({{9}, {1}});
             b.push_back(0xFF);
             return b;
         }(),
         0, 2},
    };
    for (const Case &c : cases) {
        // 99 is none of the counts compared below, so a parser that leaves the count unwritten
        // fails the check.
        size_t count = 99;
        EXPECT_EQ(rqz_v1_animation_script_parse(c.bytes.data(), c.bytes.size(), nullptr, 0, &count), c.code) << c.name;
        // Only a finished script and one without an end have a count to compare; the zeros in the
        // other rows are placeholders.
        if (c.code == 0 || c.code == -5) {
            EXPECT_EQ(count, c.count) << c.name;
        }
    }
    // Three commands meet room for two, which gives -4, the same code as too many commands. A null
    // array is good only with capacity 0, the counting form used above; with capacity 2 it is a
    // bad argument, -1.
    RqzV1AnimationScriptItem items[2];
    size_t count = 0;
    const Bytes two = script({{9}, {9}, {1}});
    EXPECT_EQ(rqz_v1_animation_script_parse(two.data(), two.size(), items, 2, &count), -4) << "capacity";
    EXPECT_EQ(rqz_v1_animation_script_parse(two.data(), two.size(), nullptr, 2, &count), -1);
    EXPECT_EQ(rqz_v1_animation_script_parameter_count(28), 11);
    EXPECT_EQ(rqz_v1_animation_script_parameter_count(31), -1);
}

TEST(RqzAtariAnimation, PalettesAndReferences) {
    // Sixteen words of two bytes give sixteen colours of three bytes, hence 32 in and 48 out. Each
    // channel uses the low three bits of its nibble and is scaled as v * 255 / 7, rounded down: F
    // counts as 7 and gives 255, and 1, 2, 3 give 36, 72, 109. Rounding to nearest would make the
    // 2 a 73.
    Bytes words(32, 0);
    words[0] = 0x0F;  // 0x0F00: bit 11 is ignored
    words[2] = 0x01;
    words[3] = 0x23;  // 0x0123
    uint8_t p[48];
    ASSERT_EQ(rqz_v1_atari_st_animation_decode_p4b1_palette(words.data(), words.size(), p), 1);
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2]}), std::vector<int>({255, 0, 0}));
    EXPECT_EQ(std::vector<int>({p[3], p[4], p[5]}), std::vector<int>({36, 72, 109}));
    EXPECT_EQ(rqz_v1_atari_st_animation_decode_p4b1_palette(words.data(), 31, p), 0);

    // The vector starts zeroed, so no slot is loaded and reference 17 stands for item 17 itself.
    // Once slot 40 is loaded with type 1, reference 40 means the item in that slot, 12, and no
    // longer its own number.
    std::vector<RqzV1AtariStAnimationSlot> slots(256);
    EXPECT_EQ(rqz_v1_atari_st_animation_palette_item_for_reference(slots.data(), 17), 17u);
    EXPECT_EQ(rqz_v1_atari_st_animation_palette_reference_is_loaded(slots.data(), 40), 0);
    slots[40].loaded = 1;
    slots[40].type = 1;
    slots[40].item = 12;
    EXPECT_EQ(rqz_v1_atari_st_animation_palette_item_for_reference(slots.data(), 40), 12u);
    // Slot 41 stays empty here. Reference 41 is matched through slot 7, whose item is 41, so a
    // lookup by slot number alone is not enough. Reference 300 lies beyond the 256 slots and gives
    // 0xFFFF.
    slots[7] = slots[40];
    slots[7].item = 41;
    EXPECT_EQ(rqz_v1_atari_st_animation_palette_item_for_reference(slots.data(), 41), 41u) << "a slot holds item 41";
    EXPECT_EQ(rqz_v1_atari_st_animation_palette_item_for_reference(slots.data(), 300), 0xFFFFu);
}

TEST(RqzAtariAnimation, TransparentBlit) {
    RqzV1AtariStAnimationSlot src{}, dst{}, rect{};
    Bytes s(4 * 2), d(6 * 3, 7);
    for (size_t i = 0; i < s.size(); ++i) s[i] = (uint8_t)(i % 3);  // 0 1 2 0 / 1 2 0 1
    src.pixels = s.data();
    src.width = 4;
    src.height = 2;
    dst.pixels = d.data();
    dst.width = 6;
    dst.height = 3;
    dst.key = 0;
    // The rectangle is larger than the 4 x 2 source and is cut to columns 0 to 3; its edges are
    // inclusive. The cut does not shift the target: source column 0 lands at x 1, not at 1 + 5 =
    // 6.
    rect.x0 = -5;
    rect.x1 = 99;
    rect.y0 = 0;
    rect.y1 = 1;
    ASSERT_EQ(rqz_v1_atari_st_animation_blit_transparent(&src, &dst, &rect, 1, 1), 1);
    // Row 1 of the destination from column 1: 0 is kept out, so 7 stays.
    EXPECT_EQ(Bytes(d.begin() + 6, d.begin() + 12), Bytes({7, 7, 1, 2, 7, 7}));
    EXPECT_EQ(Bytes(d.begin() + 12, d.end()), Bytes({7, 1, 2, 7, 1, 7}));
    // A key of -1 means that no colour is transparent, so the 0 is now written too. With x -1 the
    // first source column falls off the left edge, and the values 1, 2, 0 land in columns 0 to 2.
    dst.key = -1;
    std::fill(d.begin(), d.end(), 7);
    ASSERT_EQ(rqz_v1_atari_st_animation_blit_transparent(&src, &dst, &rect, -1, 0), 1);
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 6), Bytes({1, 2, 0, 7, 7, 7}));
    src.pixels = nullptr;
    EXPECT_EQ(rqz_v1_atari_st_animation_blit_transparent(&src, &dst, &rect, 0, 0), 0);
}

// The blit pixel by pixel, as the original walked it: the wide rows of the
// library's copy must give the same picture.
void reference_blit(const RqzV1AtariStAnimationSlot &s, RqzV1AtariStAnimationSlot &d,
                    const RqzV1AtariStAnimationSlot &rect, int x, int y) {
    // The inclusive rectangle is cut to the source first, and target places count from the cut
    // corner. A rectangle starting at -5 thus draws at x and not five pixels further right.
    const int c0 = rect.x0 > 0 ? rect.x0 : 0, c1 = rect.x1 < s.width - 1 ? rect.x1 : s.width - 1;
    const int r0 = rect.y0 > 0 ? rect.y0 : 0, r1 = rect.y1 < s.height - 1 ? rect.y1 : s.height - 1;
    for (int r = r0; r <= r1; ++r) {
        const long dy = (long)y + (r - r0);
        if (dy < 0 || dy >= d.height) continue;
        // Columns run left to right inside rows running top to bottom, one byte at a time. The
        // order matters when source and target share pixels, as later reads then see earlier
        // writes.
        for (int c = c0; c <= c1; ++c) {
            const long dx = (long)x + (c - c0);
            if (dx < 0 || dx >= d.width) continue;
            const uint8_t v = s.pixels[(size_t)r * s.width + (size_t)c];
            // The key belongs to the target slot. It is compared as a number and not as a byte, so
            // a negative key switches transparency off and 300 matches no pixel.
            if (d.key >= 0 && d.key == v) continue;
            d.pixels[(size_t)dy * d.width + (size_t)dx] = v;
        }
    }
}

TEST(RqzAtariAnimation, WideBlitsMatchThePixelByPixelOne) {
    // The width 41 is odd, so a copy that works on several pixels at a time has some left over at
    // the end of a whole row. The values stay within 0 to 15, which lets the keys 0, 1, 3 and 15
    // match real pixels.
    Bytes src(41 * 7);
    for (size_t i = 0; i < src.size(); ++i) src[i] = (uint8_t)((i * 7 + i / 5) % 16);
    struct Case {
        const char *name;
        int x, y, x0, x1, y0, y1, key;
    };
    // The cuts reach every edge. At -9, -2 only source columns 9 to 40 and rows 2 to 6 remain; at
    // 30, 5 the 35 columns from 3 to 37 are cut to the 20 that fit in a width of 50. The last two
    // rows draw nothing, and the blit must still return 1 for them.
    const Case cases[] = {
        {"whole, key 3", 2, 1, 0, 40, 0, 6, 3},
        {"whole, no key", 0, 0, 0, 40, 0, 6, -1},
        {"key above a byte", 0, 0, 0, 40, 0, 6, 300},
        {"cut left and top", -9, -2, 0, 40, 0, 6, 0},
        {"cut right and bottom", 30, 5, 3, 37, 1, 5, 15},
        {"a part at an odd place", 7, 3, 5, 30, 2, 4, 1},
        {"wholly outside", 60, 0, 0, 40, 0, 6, 3},
        {"empty rectangle", 0, 0, 9, 8, 0, 6, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RqzV1AtariStAnimationSlot s{}, rect{};
        s.pixels = src.data();
        s.width = 41;
        s.height = 7;
        rect.x0 = c.x0;
        rect.x1 = c.x1;
        rect.y0 = c.y0;
        rect.y1 = c.y1;
        Bytes want(50 * 9), got(50 * 9);
        // The target starts with values from 16 to 28, which no source pixel has. Every pixel
        // written wrongly or left out therefore shows up as a difference.
        for (size_t i = 0; i < want.size(); ++i) want[i] = got[i] = (uint8_t)(i % 13 + 16);
        RqzV1AtariStAnimationSlot dw{}, dg{};
        dw.pixels = want.data();
        dg.pixels = got.data();
        dw.width = dg.width = 50;
        dw.height = dg.height = 9;
        dw.key = dg.key = (int16_t)c.key;
        reference_blit(s, dw, rect, c.x, c.y);
        ASSERT_EQ(rqz_v1_atari_st_animation_blit_transparent(&s, &dg, &rect, c.x, c.y), 1);
        EXPECT_TRUE(got == want);
    }
    // A slot blitted onto itself, overlapping: it sees its own earlier writes.
    Bytes one(src), expect(src);
    // Moved by 3, 1, each row writes into the row that is read next. The pixel at 0, 0 goes to 3,
    // 1, is read again there and goes on to 6, 2. A copy that saved the source first would give
    // another picture. The zeroed rectangle already has x0 and y0 at 0.
    RqzV1AtariStAnimationSlot self{}, rect{}, ref{};
    self.pixels = one.data();
    ref.pixels = expect.data();
    self.width = ref.width = 41;
    self.height = ref.height = 7;
    self.key = ref.key = 2;
    rect.x1 = 40;
    rect.y1 = 6;
    reference_blit(ref, ref, rect, 3, 1);
    ASSERT_EQ(rqz_v1_atari_st_animation_blit_transparent(&self, &self, &rect, 3, 1), 1);
    EXPECT_TRUE(one == expect);
}

TEST(RqzAtariAnimation, TraceAndFrames) {
    const Bytes file = animation_graphics();
    Loader loader(file);
    const Bytes s = demo_script();
    RqzV1AtariStAnimationTrace t;
    ASSERT_EQ(rqz_v1_atari_st_animation_trace_loaded(&loader.l, s.data(), s.size(), &t), 1) << t.failed_code;
    EXPECT_EQ(t.ok, 1u);
    EXPECT_EQ(t.copies, 1);
    EXPECT_EQ(t.blits, 3);
    EXPECT_EQ(t.shows, 2);
    EXPECT_EQ(t.sounds, 2);
    EXPECT_EQ(t.palette_waits, 1);
    // The terms are the waits in script order. The first two add up to 2, the clock of the first
    // show, and the first five to 11, the clock of the second; the last 60 follow it and give 71.
    EXPECT_EQ(t.clock, 1u + 1u + 3u + 5u + 1u + 60u);
    EXPECT_EQ(t.show_clocks[0], 2u);
    EXPECT_EQ(t.show_clocks[1], 11u);
    EXPECT_EQ(t.shown_palettes[0], 3);
    EXPECT_EQ(t.shown_palettes[1], 5);
    EXPECT_EQ(t.sound_items[0], 85);
    EXPECT_EQ(t.sound_parameters[1], 19);
    EXPECT_EQ(t.sound_clocks[0], 2u);
    EXPECT_EQ(t.sound_clocks[1], 11u);
    EXPECT_EQ(t.final_palette, 5);
    EXPECT_EQ(t.last_palette_reference, 0xFFFF);
    EXPECT_EQ(t.shown_items[0], 30) << "the trace copies the whole slot, item included";
    EXPECT_EQ(t.steps, 31u);

    Bytes frame(64000), palette(48);
    RqzV1AtariStAnimationTrace out;
    // Blank 1: the background as copied, with palette item 3.
    ASSERT_EQ(rqz_v1_atari_st_animation_decode_frame_loaded(&loader.l, s.data(), s.size(), 1, frame.data(),
                                                            palette.data(), &t, &out),
              1);
    EXPECT_TRUE(frame == background());
    // The frame asked for was blank 1, yet the returned trace has the clock of the whole script.
    EXPECT_EQ(out.clock, t.clock);
    // The end: the sprite blitted at x 20, then twice at 60 (the move is
    // absolute), its colour 0 leaving the background, with palette item 5.
    ASSERT_EQ(rqz_v1_atari_st_animation_decode_frame_loaded(&loader.l, s.data(), s.size(), t.clock, frame.data(),
                                                            palette.data(), nullptr, nullptr),
              1);
    const Bytes bg = background();
    // Row 33, five pixels into the sprite, must hold its colour 9. The sprite's top left pixel has
    // colour 0, so the background has to show through there.
    for (int x : {20, 60}) {
        EXPECT_EQ(frame[(size_t)(30 + 3) * 320 + x + 5], 9) << x;
        EXPECT_EQ(frame[(size_t)30 * 320 + x], bg[(size_t)30 * 320 + x]) << x;
    }
    // Places 40 apart would continue from 20 and 60 to 100, which would put the sprite's 9 at
    // column 105.
    EXPECT_EQ(frame[(size_t)33 * 320 + 105], bg[(size_t)33 * 320 + 105]) << "no third place";
    uint8_t p5[48];
    Bytes w5;
    // Rebuilds palette item 5 without the loader: red is (c + 5) & 7, green c & 7 and blue 7 minus
    // green. Colour 0 is 0x0507 and colour 3 is 0x0034. Only red depends on the item, so that
    // channel tells one palette from another.
    for (int c = 0; c < 16; ++c) be16(w5, (uint16_t)(((c + 5) & 7) << 8 | (c & 7) << 4 | (7 - (c & 7))));
    rqz_v1_atari_st_animation_decode_p4b1_palette(w5.data(), 32, p5);
    EXPECT_EQ(0, std::memcmp(palette.data(), p5, 48));
    // Beyond the script's clock there is no frame.
    EXPECT_EQ(rqz_v1_atari_st_animation_decode_frame_loaded(&loader.l, s.data(), s.size(), t.clock + 1, frame.data(),
                                                            palette.data(), &t, nullptr),
              0);
}

TEST(RqzAtariAnimation, RefusedScriptsAndTheStepBound) {
    const Bytes file = animation_graphics();
    Loader loader(file);
    struct Case {
        const char *name;
        Bytes script;
        int16_t failed_code;
        uint32_t steps;
    };
    // The failed code is the command that was refused, and the steps include it, so a refusal at
    // the first command gives 1. The endless loop sets its counter to 2 on each round and has no
    // command 17 to lower it. It stops at step 65,537 with failed code 0, since no command was at
    // fault.
    const Case cases[] = {
        {"palette item 29 is good", script({{3, 29, 1, 1}, {1}}), 0, 2},
        {"item 30 as a palette", script({{3, 30, 1, 1}, {1}}), 3, 1},
        {"item 85 as a picture", script({{3, 85, 1, 0}, {1}}), 3, 1},
        {"type 3", script({{3, 85, 1, 3}, {1}}), 3, 1},
        {"palette reference 40 unloaded", script({{7, 40}, {1}}), 7, 1},
        {"a slot above 255", script({{4, 256}, {1}}), 4, 1},
        {"a loop without end", script({{16, 0}, {19, 9, 2}, {18, 9, 0}, {1}}), 0, 65537},
    };
    for (const Case &c : cases) {
        RqzV1AtariStAnimationTrace t;
        const int ok = rqz_v1_atari_st_animation_trace_loaded(&loader.l, c.script.data(), c.script.size(), &t);
        // A failed code of 0 does not mean success by itself, because the step bound leaves it at
        // 0 too; the steps column tells the two apart.
        EXPECT_EQ(ok, c.failed_code == 0 && c.steps < 65537 ? 1 : 0) << c.name;
        EXPECT_EQ(t.failed_code, c.failed_code) << c.name;
        EXPECT_EQ(t.steps, c.steps) << c.name;
    }
    // A slot used as rectangle and counter: the trace ends, the decoding
    // walk would loop (command 30 moves x0 there only) and stops at its
    // bound instead.
    const Bytes both = script({{3, 30, 2, 0}, {5, 2, 0, 0}, {19, 0, 1}, {16, 0}, {30, 0, 5, 0}, {17, 0},
                               {18, 0, 0}, {14, 0, 1}, {1}});
    RqzV1AtariStAnimationTrace t;
    ASSERT_EQ(rqz_v1_atari_st_animation_trace_loaded(&loader.l, both.data(), both.size(), &t), 1);
    Bytes frame(64000), palette(48);
    EXPECT_EQ(rqz_v1_atari_st_animation_decode_frame_loaded(&loader.l, both.data(), both.size(), 1, frame.data(),
                                                            palette.data(), &t, nullptr),
              0);
    // The same slot as counter and picture: command 30 raises the count in
    // the decoding walk only, which would still be blitting at a blank past
    // the trace's clock; that blank has no frame.
    const Bytes longer = script({{3, 3, 1, 1}, {3, 30, 2, 0}, {5, 2, 0, 0}, {19, 0, 1}, {30, 0, 3, 0}, {14, 0, 1},
                                 {16, 0}, {6, 2, 0, 2, 4}, {17, 0}, {18, 0, 0}, {1}});
    ASSERT_EQ(rqz_v1_atari_st_animation_trace_loaded(&loader.l, longer.data(), longer.size(), &t), 1);
    ASSERT_EQ(t.clock, 2u);
    EXPECT_EQ(rqz_v1_atari_st_animation_decode_frame_loaded(&loader.l, longer.data(), longer.size(), 2, frame.data(),
                                                            palette.data(), &t, nullptr),
              1);
    EXPECT_EQ(rqz_v1_atari_st_animation_decode_frame_loaded(&loader.l, longer.data(), longer.size(), 3, frame.data(),
                                                            palette.data(), &t, nullptr),
              0);
    // A counter around a whole-screen blit, the picture loaded again each
    // time round or not: the trace ends within its steps, and a frame's
    // walk gives up at its pixel bound instead of blitting the screen again
    // fifteen thousand times; a shorter count decodes the same picture.
    auto counted = [](uint16_t count, bool reload) {
        // The picture is shown once before the loop. Command 19 sets the counter in slot 10, 16
        // opens the loop, and the blit is kept as the last entry so that a reload can be put in
        // front of it.
        std::vector<std::vector<uint16_t>> c = {{3, 3, 1, 1},    {3, 30, 2, 0}, {5, 2, 0, 0}, {14, 0, 1},
                                                {19, 10, count}, {16, 0},       {6, 2, 0, 2, 4}};
        // The four numbers are one command. Inserted before the last entry, it falls between 16
        // and the blit and so runs on every round.
        if (reload) c.insert(c.end() - 1, {3, 30, 2, 0});
        // Command 17 lowers the counter, 18 goes back until it is 0, and 1 ends the script. The
        // first entry spells out its type because the list type cannot be deduced from bare
        // braces.
        for (const auto &tail : {std::vector<uint16_t>{17, 10}, {18, 10, 0}, {1}}) c.push_back(tail);
        return script(c);
    };
    for (const bool reload : {false, true}) {
        // At 15,360 rounds even the four commands of the reloading loop make 61,440 steps, below
        // the step bound, so the trace succeeds. The same rounds blit 15,360 * 64,000 pixels,
        // about 983 million, and stop the decoding walk; 60 rounds need only 3.84 million.
        for (const auto &[count, decodes] : {std::pair<uint16_t, int>{15360, 0}, {60, 1}}) {
            SCOPED_TRACE(std::to_string(count) + (reload ? " with loads" : ""));
            const Bytes runaway = counted(count, reload);
            ASSERT_EQ(rqz_v1_atari_st_animation_trace_loaded(&loader.l, runaway.data(), runaway.size(), &t), 1);
            EXPECT_EQ(t.blits, count);
            // The buffer may still hold the background from an earlier decode. Filling it with a
            // value outside the sixteen colours makes sure the comparison below sees what this
            // call wrote.
            std::fill(frame.begin(), frame.end(), 0xEE);
            EXPECT_EQ(rqz_v1_atari_st_animation_decode_frame_loaded(&loader.l, runaway.data(), runaway.size(),
                                                                    t.clock, frame.data(), palette.data(), &t,
                                                                    nullptr),
                      decodes);
            if (decodes) {
                EXPECT_TRUE(frame == background());
            }
        }
    }
    // A show without any palette cannot give a frame.
    const Bytes no_palette = script({{3, 30, 2, 0}, {5, 2, 0, 0}, {14, 0, 0xFFFF}, {1}});
    ASSERT_EQ(rqz_v1_atari_st_animation_trace_loaded(&loader.l, no_palette.data(), no_palette.size(), &t), 1);
    EXPECT_EQ(rqz_v1_atari_st_animation_decode_frame_loaded(&loader.l, no_palette.data(), no_palette.size(), 1,
                                                            frame.data(), palette.data(), &t, nullptr),
              0);
}

// Passed to both callbacks as their user pointer. It carries the clock as well, so that the
// handler can deliver further blanks to the clock that is running it.
struct Counter {
    RqzV1AtariStVblank *clock;
    int runs = 0, inner = 0, pre = 0;
};

TEST(RqzAtariAnimation, VerticalBlankDeliveries) {
    RqzV1AtariStVblank clock;
    Counter c{&clock};
    rqz_v1_atari_st_vblank_init(
        &clock, [](void *u) { ++static_cast<Counter *>(u)->pre; },
        [](void *u) {
            Counter *c = static_cast<Counter *>(u);
            // Only the first run delivers more blanks; without this test each run would add three
            // and the deliveries would not end.
            if (c->runs++ == 0)
                for (int i = 0; i < 3; ++i) c->inner += rqz_v1_atari_st_vblank_deliver(c->clock);
        },
        &c);
    EXPECT_EQ(clock.phase, 4u);
    ASSERT_EQ(rqz_v1_atari_st_vblank_deliver(&clock), 1);
    // The three inner deliveries are accepted at once but wait for the running handler. The peak
    // of 4 is that blank plus the three waiting; handlers run inside each other would not let the
    // number grow so far. The outer call works them all off, which leaves nothing pending and the
    // clock not busy.
    EXPECT_EQ(c.inner, 3);
    EXPECT_EQ(clock.handler_runs, 4u);
    EXPECT_EQ(clock.peak_pending, 4u);
    EXPECT_EQ(clock.blank_counts[0], 4u);
    EXPECT_EQ(clock.blank_counts[1], 4u);
    EXPECT_EQ(c.pre, 4);
    EXPECT_EQ(clock.pending, 0u);
    EXPECT_EQ(clock.busy, 0u);
    EXPECT_EQ(clock.phase, 4u);
    // Without a handler a delivery is refused and the blank counters stay where they were.
    RqzV1AtariStVblank idle;
    rqz_v1_atari_st_vblank_init(&idle, nullptr, nullptr, nullptr);
    EXPECT_EQ(rqz_v1_atari_st_vblank_deliver(&idle), 0);
    EXPECT_EQ(idle.blank_counts[0], 0u);
}

// The raw pictures of the shows and of the end, by the graphics file's path.
TEST(RqzAtariAnimation, PresentedAndFinalPictures) {
    // These calls take a path and open the graphics file themselves, so the bytes go to disk first
    // and no Loader is needed.
    gktest::TempDir dir;
    const Bytes dat = animation_graphics();
    ASSERT_TRUE(gktest::write_file(dir.file("ANIMATE.DAT"), std::string(dat.begin(), dat.end())));
    const std::string path = dir.file("ANIMATE.DAT");
    const Bytes s = demo_script();
    // Expected colours of any palette item, by the same formula as in the frame test. Colour 0 of
    // item 3 is 0x0307, which gives 109, 0, 255; for item 5 red is 182 instead.
    auto palette_of = [](int item) {
        Bytes w;
        for (int c = 0; c < 16; ++c) be16(w, (uint16_t)(((c + item) & 7) << 8 | (c & 7) << 4 | (7 - (c & 7))));
        Bytes p(48);
        rqz_v1_atari_st_animation_decode_p4b1_palette(w.data(), 32, p.data());
        return p;
    };
    // 320 * 200 pixels of four bytes; one byte less is refused at the end of this test.
    Bytes rgba(256000);
    RqzV1AtariStAnimationTrace t;
    ASSERT_EQ(rqz_v1_atari_st_animation_render_final_rgba(path.c_str(), s.data(), s.size(), rgba.data(), rgba.size(), &t),
              1);
    const Bytes bg = background(), p5 = palette_of(5), p3 = palette_of(3);
    // The first pixel, the last one and column 185 of row 38 must lie clear of the sprites, as
    // they are compared with the plain background in the colours of palette item 5. Alpha is 255
    // throughout these.
    for (size_t i : {(size_t)0, (size_t)12345, (size_t)63999}) {
        EXPECT_EQ(rgba[4 * i], p5[3 * bg[i]]) << i;
        EXPECT_EQ(rgba[4 * i + 2], p5[3 * bg[i] + 2]) << i;
        EXPECT_EQ(rgba[4 * i + 3], 255) << i;
    }
    EXPECT_EQ(t.final_item, 30);
    Bytes frame(64000), palette(48);
    // Shows are numbered from 0, so 0 and 1 exist here and 2 is refused. The first show comes
    // before any sprite is visible and uses palette item 3.
    ASSERT_EQ(rqz_v1_atari_st_animation_decode_presented_indexed(path.c_str(), s.data(), s.size(), 0, frame.data(),
                                                                 palette.data(), &t),
              1);
    EXPECT_TRUE(frame == bg);
    EXPECT_TRUE(palette == p3);
    EXPECT_EQ(rqz_v1_atari_st_animation_decode_presented_indexed(path.c_str(), s.data(), s.size(), 2, frame.data(),
                                                                 palette.data(), &t),
              0)
        << "only two shows";
    EXPECT_EQ(rqz_v1_atari_st_animation_render_presented_rgba(path.c_str(), s.data(), s.size(), 1, rgba.data(),
                                                              rgba.size(), &t),
              1);
    // Draws a single picture item with a palette item and no script. The refusals that follow give
    // a picture as the palette, an item that is no picture, a picture of another size and a short
    // buffer.
    EXPECT_EQ(rqz_v1_atari_st_animation_render_rgba(path.c_str(), 30, 3, rgba.data(), rgba.size()), 1);
    EXPECT_EQ(rgba[0], p3[3 * bg[0]]);
    EXPECT_EQ(rqz_v1_atari_st_animation_render_rgba(path.c_str(), 30, 30, rgba.data(), rgba.size()), 0);
    EXPECT_EQ(rqz_v1_atari_st_animation_render_rgba(path.c_str(), 85, 3, rgba.data(), rgba.size()), 0);
    EXPECT_EQ(rqz_v1_atari_st_animation_render_rgba(path.c_str(), 31, 3, rgba.data(), rgba.size()), 0)
        << "the sprite is not 320 x 200";
    EXPECT_EQ(rqz_v1_atari_st_animation_render_rgba(path.c_str(), 30, 3, rgba.data(), rgba.size() - 1), 0);
}

}  // namespace
