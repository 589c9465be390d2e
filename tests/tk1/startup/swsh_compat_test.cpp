/*
 * Covers the swoosh start-up sequence from its packed inputs to what is shown and heard: sound
 * program, logo decoder, logo search, palette steps, sampled sound and the Amiga form. Most inputs
 * are built here or by shared builders, with pixels and offsets known beforehand, so output can be
 * compared exactly. The logo path has an order: find the payload, expand it to a 4-bit bitmap
 * while the payload is alive, then release it. The Amiga parser goes by digest, so a program must
 * be registered in the catalogue before it will parse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "support/catalogue_digests.h"
#include "shared/core/gk_fnv.h"
#include "support/startup_program_builders.h"
#include "tk1/startup/swsh_compat.h"
#include "tk1/rules/tk1_thing_digest.h"

namespace {

using gktest::Bytes;

// The header is width then height, low byte first, so 320 is stored as 0x40, 0x01, and the encoded
// pixels follow. The caller must pass width * height colour indexes.
Bytes logo_stream(const Bytes &pixels, int width = 320, int height = 200) {
    Bytes out = {(uint8_t)width, (uint8_t)(width >> 8), (uint8_t)height, (uint8_t)(height >> 8)};
    Bytes code = gktest::img1_encode({width, height, pixels});
    out.insert(out.end(), code.begin(), code.end());
    return out;
}

// 4-bit bitmap back to one colour index a pixel.
Bytes unpack(const Bytes &bitmap, int width, int height) {
    // Rounds up, so a row of 3 pixels takes 2 bytes and the next row starts on a whole byte. The
    // unused low nibble is never visited.
    const int stride = (width + 1) / 2;
    Bytes px;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t b = bitmap[(size_t)y * stride + x / 2];
            px.push_back((x & 1) ? (uint8_t)(b & 15) : (uint8_t)(b >> 4));
        }
    }
    return px;
}

// Assumes rows of 320 pixels and does no clipping, so the rectangle must lie inside the picture.
void fill(Bytes &px, int x, int y, int w, int h, uint8_t colour) {
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) px[(size_t)j * 320 + i] = colour;
    }
}

}  // namespace

TEST(SwshCompat, TheSoundProgramIsKnownByItsFingerprintAndBytes) {
    size_t size = 0;
    const uint8_t *p = SWSH_Compat_GetPc34DosoundProgram(&size);
    ASSERT_EQ(size, 56u);
    EXPECT_EQ(SWSH_Compat_GetPc34DosoundProgramFingerprint(), 1939365071u);
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(p, size), 1);
    // A copy at another address passes, so the validator compares contents and not the pointer.
    // One changed byte, or a length of 55 or 54 in place of 56, is then enough to fail.
    std::vector<uint8_t> copy(p, p + size);
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(copy.data(), copy.size()), 1);
    copy[13] = 1;  // one wait shorter
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(copy.data(), copy.size()), 0);
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(p, 55), 0);
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(p, 54), 0);
    EXPECT_EQ(SWSH_Compat_ValidatePc34DosoundProgram(nullptr, 56), 0);
}

// Hand-made streams over a 4 x 2 picture (stride 2 bytes), each command's
// effect on the pixels or the reason it fails.
TEST(SwshCompat, LogoCommandsExpandByteWise) {
    struct Case {
        const char *what;
        Bytes commands;
        int ok;
        Bytes pixels;  // 8 colour indexes when ok
    };
    // 0x9n copies literal nibbles: 0x90, 0x03 takes four, 1 2 3 4. When the pixel count is odd,
    // the command's colour goes first: 0x9A, 0x02 gives 10, 1, 2. 0xBn copies from the row above
    // and ends on its colour: 0xB9, 0x02 gives 1, 2, 3 and then 9.
    const Case cases[] = {
        {"short runs", {0x35, 0x36}, 1, {5, 5, 5, 5, 6, 6, 6, 6}},
        {"counted run", {0x87, 0x07}, 1, {7, 7, 7, 7, 7, 7, 7, 7}},
        {"word-counted run", {0xC2, 0x00, 0x07}, 1, {2, 2, 2, 2, 2, 2, 2, 2}},
        {"odd literal", {0x90, 0x03, 0x12, 0x34, 0x39}, 1, {1, 2, 3, 4, 9, 9, 9, 9}},
        {"even literal leads with the colour", {0x9A, 0x02, 0x12, 0x00, 0x34}, 1, {10, 1, 2, 0, 4, 4, 4, 4}},
        {"copy from the row above", {0x90, 0x03, 0x12, 0x34, 0xB9, 0x02}, 1, {1, 2, 3, 4, 1, 2, 3, 9}},
        {"mode 2 is invalid", {0x30, 0xA1, 0x03}, 0, {}},
        {"copy in the first row", {0xB1, 0x00, 0x37}, 0, {}},
        {"run past the end", {0x30, 0x44}, 0, {}},
        {"literal past the end", {0x30, 0x90, 0x05, 0x11, 0x11, 0x11}, 0, {}},
        {"input ends first", {0x30, 0x10}, 0, {}},
        {"count byte missing", {0x30, 0x81}, 0, {}},
        {"literal nibbles missing", {0x30, 0x90, 0x03, 0x12}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The header says 4 by 2, so a stream must yield exactly eight pixels: 0x30, 0x10 stops at
        // 4 + 2 = 6, and 0x30, 0x44 would reach 4 + 5 = 9. Both fail.
        Bytes logo = {4, 0, 2, 0};
        logo.insert(logo.end(), c.commands.begin(), c.commands.end());
        Bytes bitmap(4, 0xEE);
        ASSERT_EQ(SWSH_Compat_ExpandLogoToBitmap(logo.data(), logo.size(), bitmap.data(), bitmap.size()), c.ok);
        if (c.ok) {
            EXPECT_EQ(unpack(bitmap, 4, 2), c.pixels);
        }
    }
    // An odd width keeps its rows on even strides; the pad pixel stays 0.
    const Bytes odd = {3, 0, 2, 0, 0x25, 0x26};
    Bytes bitmap(4, 0xEE);
    ASSERT_EQ(SWSH_Compat_ExpandLogoToBitmap(odd.data(), odd.size(), bitmap.data(), bitmap.size()), 1);
    EXPECT_EQ(bitmap, (Bytes{0x55, 0x50, 0x66, 0x60}));
    // Headers out of range and a bitmap too small.
    for (Bytes bad : {Bytes{0, 0, 1, 0, 0x00}, Bytes{0x41, 0x01, 1, 0, 0x00}, Bytes{1, 0, 0xC9, 0, 0x00}}) {
        EXPECT_EQ(SWSH_Compat_ExpandLogoToBitmap(bad.data(), bad.size(), bitmap.data(), bitmap.size()), 0);
    }
    // 8 by 2 pixels need 2 * 4 = 8 bytes, twice what the bitmap has.
    const Bytes big = {8, 0, 2, 0, 0xF0, 0x0F};
    EXPECT_EQ(SWSH_Compat_ExpandLogoToBitmap(big.data(), big.size(), bitmap.data(), bitmap.size()), 0);
}

TEST(SwshCompat, TheWholeSyntheticLogoExpandsToItsPixels) {
    const Bytes pixels = gktest::synthetic_swoosh_logo_pixels();
    const Bytes logo = logo_stream(pixels);
    Bytes bitmap(SWSH_LOGO_BITMAP_BYTES);
    ASSERT_EQ(SWSH_Compat_ExpandLogoToBitmap(logo.data(), logo.size(), bitmap.data(), bitmap.size()), 1);
    EXPECT_EQ(unpack(bitmap, 320, 200), pixels);
    // Cut short by a byte, the stream ends before the picture is full.
    EXPECT_EQ(SWSH_Compat_ExpandLogoToBitmap(logo.data(), logo.size() - 1, bitmap.data(), bitmap.size()), 0);
}

// The lit area's bounds and size decide whether a picture is the logo.
TEST(SwshCompat, TheShapeTestBoundsTheLitArea) {
    struct Case {
        const char *what;
        int x, y, w, h;  // one lit rectangle of colour 1, plus the marks below
        int ok;
    };
    // A 100-pixel-wide block of 81..100 rows plus one pixel in column 260
    // lights 8,000-12,000 pixels with the right-hand edge in range.
    const Case cases[] = {
        {"in shape", 20, 50, 80, 111, 1},
        {"lit from row 44", 20, 44, 80, 117, 0},
        {"lit from row 45", 20, 45, 80, 116, 1},
        {"lit from row 61", 20, 61, 80, 100, 0},
        {"bottom row 181", 20, 50, 80, 132, 0},
        {"bottom row 180", 20, 50, 80, 131, 1},
        {"bottom row 159", 20, 50, 100, 110, 0},
        {"left column 14", 14, 50, 80, 111, 0},
        {"left column 36", 36, 50, 80, 111, 0},
        {"too few lit", 20, 50, 60, 111, 0},
        {"too many lit", 20, 50, 120, 111, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes px(64000, 0);
        fill(px, c.x, c.y, c.w, c.h, 1);
        // A mark on the right keeps the right-hand edge at column 260 and
        // the bottom edge at the block's own.
        px[(size_t)(c.y + c.h - 1) * 320 + 260] = 9;
        const Bytes logo = logo_stream(px);
        EXPECT_EQ(SWSH_Compat_LogoPassesShapeTest(logo.data(), logo.size()), c.ok);
    }
    // The right-hand edge: column 281 is too far, 249 too near.
    for (int right : {249, 281}) {
        Bytes px(64000, 0);
        fill(px, 20, 50, 80, 111, 1);
        px[(size_t)100 * 320 + right] = 9;
        const Bytes logo = logo_stream(px);
        EXPECT_EQ(SWSH_Compat_LogoPassesShapeTest(logo.data(), logo.size()), 0) << right;
    }
    // Only a 320 x 200 picture is a candidate.
    const Bytes small = logo_stream(Bytes(64, 1), 8, 8);
    EXPECT_EQ(SWSH_Compat_LogoPassesShapeTest(small.data(), small.size()), 0);
}

TEST(SwshCompat, TheLogoIsFoundInAPlainOrAPackedProgram) {
    size_t logo_offset = 0;
    const Bytes module = gktest::synthetic_swoosh_module(&logo_offset);
    // The module repeats the header before the logo: the first candidate
    // fails the shape test and the search goes on to the real one.
    ASSERT_LT(std::search(module.begin(), module.end(), module.begin() + (long)logo_offset,
                          module.begin() + (long)logo_offset + 4) -
                  module.begin(),
              (long)logo_offset);

    SwshLogoPayload payload{};
    ASSERT_EQ(SWSH_Compat_FindLogoImagePayloadEx(module.data(), module.size(), &payload), 1);
    // In a plain program the logo points straight into the caller's module and unpacked stays
    // null. Nothing needs releasing, but the module must outlive the payload. logo_available
    // counts the bytes from there to the module's end.
    EXPECT_EQ(payload.logo, module.data() + logo_offset);
    EXPECT_EQ(payload.logo_available, module.size() - logo_offset);
    EXPECT_EQ(payload.unpacked, nullptr);
    EXPECT_EQ(SWSH_Compat_FindLogoImagePayload(module.data(), module.size()), module.data() + logo_offset);

    const Bytes program = gktest::synthetic_swoosh_program();
    ASSERT_EQ(SWSH_Compat_FindLogoImagePayloadEx(program.data(), program.size(), &payload), 1);
    // For a packed program the payload holds an unpacked image and the logo points into it. The
    // decode must therefore come before the release, which resets both pointers.
    ASSERT_NE(payload.unpacked, nullptr);
    EXPECT_EQ(payload.logo, payload.unpacked + logo_offset);
    Bytes bitmap(SWSH_LOGO_BITMAP_BYTES);
    ASSERT_EQ(SWSH_Compat_ExpandLogoToBitmap(payload.logo, payload.logo_available, bitmap.data(), bitmap.size()), 1);
    EXPECT_EQ(unpack(bitmap, 320, 200), gktest::synthetic_swoosh_logo_pixels());
    SWSH_Compat_ReleaseLogoImagePayload(&payload);
    EXPECT_EQ(payload.unpacked, nullptr);
    EXPECT_EQ(payload.logo, nullptr);
    // Found only after unpacking: the plain form answers no address.
    EXPECT_EQ(SWSH_Compat_FindLogoImagePayload(program.data(), program.size()), nullptr);

    // A logo out of shape is no logo, packed or not.
    Bytes px = gktest::synthetic_swoosh_logo_pixels();
    // One lit pixel in row 44 moves the top of the lit area above row 45, the first row the shape
    // test accepts, so the real logo drops out as well.
    fill(px, 20, 44, 1, 1, 3);
    Bytes damaged(module.begin(), module.begin() + (long)logo_offset);
    const Bytes bad_logo = logo_stream(px);
    damaged.insert(damaged.end(), bad_logo.begin(), bad_logo.end());
    EXPECT_EQ(SWSH_Compat_FindLogoImagePayloadEx(damaged.data(), damaged.size(), &payload), 0);
    const Bytes packed = gktest::lzexe91_pack(damaged);
    EXPECT_EQ(SWSH_Compat_FindLogoImagePayloadEx(packed.data(), packed.size(), &payload), 0);
    EXPECT_EQ(payload.unpacked, nullptr);
    EXPECT_EQ(SWSH_Compat_FindLogoImagePayloadEx(nullptr, 10, &payload), 0);
    EXPECT_EQ(SWSH_Compat_FindLogoImagePayloadEx(module.data(), module.size(), nullptr), 0);
}

// The 29 steps are 2 before the palette program, 17 colours, 9 waits and 1 that runs the program.
// They count from 1; 0 and 30 are refused and leave step at 0. In the rows between steps 3 and 28,
// source_line is step + 279, so step 3 has 282 and step 28 has 307.
TEST(SwshCompat, TheStepsFollowThePaletteProgram) {
    ASSERT_EQ(SWSH_Compat_GetSourceAnimationStepCount(), 29u);
    SwshAnimationStep s{};
    for (uint32_t bad : {0u, 30u}) {
        EXPECT_EQ(SWSH_Compat_GetSourceAnimationStep(bad, &s), 0);
        EXPECT_EQ(s.step, 0u);
    }
    struct Row {
        uint32_t step, kind, index, value, vblanks, line;
    };
    const Row rows[] = {
        {1, SWSH_STEP_EXPAND_LOGO, 0, 0, 0, 0},     {2, SWSH_STEP_START_SOUND, 0, 0, 0, 0},
        {3, SWSH_STEP_SET_COLOUR, 1, 0x777, 0, 282}, {4, SWSH_STEP_WAIT, 0, 0, 2, 283},
        {10, SWSH_STEP_WAIT, 0, 0, 3, 289},          {19, SWSH_STEP_SET_COLOUR, 10, 0x555, 0, 298},
        {22, SWSH_STEP_SET_COLOUR, 8, 0x000, 0, 301}, {25, SWSH_STEP_SET_COLOUR, 13, 0x222, 0, 304},
        {26, SWSH_STEP_WAIT, 0, 0, 4, 305},          {28, SWSH_STEP_SET_COLOUR, 14, 0x770, 0, 307},
        {29, SWSH_STEP_RUN_PROGRAM, 0, 0, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.step);
        ASSERT_EQ(SWSH_Compat_GetSourceAnimationStep(r.step, &s), 1);
        EXPECT_EQ(s.step, r.step);
        EXPECT_EQ(s.kind, r.kind);
        EXPECT_EQ(s.colour_index, r.index);
        EXPECT_EQ(s.colour_value, r.value);
        EXPECT_EQ(s.vblanks, r.vblanks);
        EXPECT_EQ(s.source_line, r.line);
        EXPECT_NE(s.provenance, nullptr);
    }
    // The timing record agrees with the steps themselves.
    uint32_t colours = 0, waits = 0, blanks = 0;
    for (uint32_t i = 1; i <= 29; ++i) {
        ASSERT_EQ(SWSH_Compat_GetSourceAnimationStep(i, &s), 1);
        colours += s.kind == SWSH_STEP_SET_COLOUR;
        waits += s.kind == SWSH_STEP_WAIT;
        // Adds the vblanks of steps that are not waits too, so a colour step carrying a delay
        // would break the total.
        blanks += s.vblanks;
    }
    const SwshTimingEvidence t = SWSH_Compat_GetSourceTimingEvidence();
    EXPECT_EQ((std::vector<uint32_t>{t.palette_commands, t.colour_commands, t.wait_commands, t.wait_vblanks,
                                     t.presented_frames, t.colour_batches, t.ms_per_vblank}),
              (std::vector<uint32_t>{26, 17, 9, 30, 17, 10, 20}));
    EXPECT_EQ(colours, t.colour_commands);
    EXPECT_EQ(waits, t.wait_commands);
    EXPECT_EQ(blanks, t.wait_vblanks);
    EXPECT_STREQ(t.routine, "T0901000_PlaySoundAndAnimatePalette");
}

TEST(SwshCompat, DelaysHoldsAndTheColourRamp) {
    // A vblank is 20 ms, and the product stops at the largest 32-bit value instead of wrapping:
    // 214,748,364 * 20 = 4,294,967,280 still fits, while one more vblank would need 4,294,967,300.
    const std::pair<uint32_t, uint32_t> delays[] = {
        {0, 0}, {1, 20}, {30, 600}, {214748364u, 4294967280u}, {214748365u, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto &[blanks, ms] : delays) EXPECT_EQ(SWSH_Compat_GetRuntimeDelayMsForVblankCount(blanks), ms) << blanks;
    EXPECT_EQ(SWSH_Compat_GetRuntimeInitialLogoHoldMs(), 400u);
    EXPECT_EQ(SWSH_Compat_GetRuntimeFinalHoldMs(), 2400u);

    const uint8_t ramp[8] = {0, 36, 125, 146, 164, 190, 219, 255};
    for (uint32_t c = 0; c < 8; ++c) EXPECT_EQ(SWSH_Compat_SwooshComponentToRgb8_sourceUsed(c), ramp[c]);
    struct Word {
        uint16_t word;
        uint8_t r, g, b;
    };
    // The word holds red, green and blue from high to low, one nibble each: 0x123 looks up ramp
    // entries 1, 2 and 3. 0xF888 gives black because the top nibble is ignored and the others
    // count with their low three bits, none of which is set in 8.
    for (const Word &w : {Word{0x777, 255, 255, 255}, Word{0x555, 190, 190, 190}, Word{0x770, 255, 255, 0},
                          Word{0x123, 36, 125, 146}, Word{0xF888, 0, 0, 0}}) {
        uint8_t rgb[3] = {9, 9, 9};
        ASSERT_EQ(SWSH_Compat_ConvertPcSwooshRgbWordToRgb8(w.word, rgb), 1);
        EXPECT_EQ((std::vector<uint8_t>{rgb[0], rgb[1], rgb[2]}), (std::vector<uint8_t>{w.r, w.g, w.b})) << w.word;
    }
    EXPECT_EQ(SWSH_Compat_ConvertPcSwooshRgbWordToRgb8(0x777, nullptr), 0);
}

namespace {

// Deterministic signed noise: +amp or -amp at random. Every sample has the
// same magnitude, so a window that takes in anything quieter has a smaller
// variance and the noisy window itself is the unique best.
Bytes noise(size_t n, int amp, uint32_t seed) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        out[i] = (uint8_t)(int8_t)((seed >> 16) & 1 ? amp : -amp);
    }
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

// Quiet noise of 40 stands beside loud noise of 100, so that when the loud part is disqualified
// the choice visibly moves elsewhere. Neither noise contains a 0, so the zero runs cut into the
// loud copies are exactly 64 and 65 long.
TEST(SwshCompat, TheSampledSoundIsTheLoudestQualifyingWindow) {
    const size_t L = SWSH_SOUND_SIZE;
    const Bytes quiet = noise(L, 40, 7);
    Bytes loud = noise(L, 100, 11);
    Bytes loud_gap64 = loud, loud_gap65 = loud;
    std::fill(loud_gap64.begin() + 4000, loud_gap64.begin() + 4064, 0);
    std::fill(loud_gap65.begin() + 4000, loud_gap65.begin() + 4065, 0);
    Bytes biased = loud;
    for (uint8_t &b : biased) b = (uint8_t)(int8_t)((int8_t)b / 4 + 60);  // 35 or 85: mean 60
    const Bytes pad(1000, 3);

    struct Case {
        const char *what;
        Bytes module;
        int ok;
        long at;  // where the chosen window starts; -1: anywhere but the loud part
    };
    const Case cases[] = {
        {"the only noisy window", cat({pad, quiet, pad}), 1, 1000},
        {"the louder of two", cat({pad, quiet, pad, loud, pad}), 1, 1000 + (long)L + 1000},
        {"a zero run of 64 is allowed", cat({pad, quiet, pad, loud_gap64, pad}), 1, 1000 + (long)L + 1000},
        {"a zero run of 65 is not", cat({pad, quiet, pad, loud_gap65, pad}), 1, -1},
        // Apart by more than a window, so that no window mixes the two.
        {"a large mean is not sound", cat({pad, quiet, Bytes(L + 100, 3), biased, pad}), 1, 1000},
        {"silence only", cat({pad, pad, Bytes(L, 0)}), 0, 0},
        {"an image too small", Bytes(L - 1, 5), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes program = gktest::lzexe91_pack(c.module);
        Bytes out(L + 4, 0xAA);
        uint32_t fp = 77;
        ASSERT_EQ(SWSH_Compat_ExtractSoundFromExe(program.data(), program.size(), out.data(), out.size(), &fp), c.ok);
        if (!c.ok) {
            EXPECT_EQ(fp, 0u);
            continue;
        }
        const Bytes got(out.begin(), out.begin() + (long)L);
        EXPECT_EQ(fp, gk_fnv1a32(got.data(), got.size()));
        if (c.at >= 0) {
            EXPECT_EQ(got, Bytes(c.module.begin() + c.at, c.module.begin() + c.at + (long)L));
        } else {
            const Bytes zeros(65, 0);
            // The window may take in part of the loud noise beside the gap, so no position is
            // fixed. What must hold is that it has no run of 65 zeros.
            EXPECT_EQ(std::search(got.begin(), got.end(), zeros.begin(), zeros.end()), got.end());
        }
    }
    // Not a packed program; a buffer too small.
    const Bytes plain = cat({pad, quiet, pad});
    Bytes out(L);
    EXPECT_EQ(SWSH_Compat_ExtractSoundFromExe(plain.data(), plain.size(), out.data(), out.size(), nullptr), 0);
    const Bytes program = gktest::lzexe91_pack(plain);
    EXPECT_EQ(SWSH_Compat_ExtractSoundFromExe(program.data(), program.size(), out.data(), L - 1, nullptr), 0);
    EXPECT_EQ(SWSH_Compat_ExtractSoundFromExe(program.data(), program.size(), out.data(), L, nullptr), 1);
}


TEST(SwshCompat, AnAmigaProgramWithARegisteredProfileDecodes) {
    const Bytes program = gktest::amiga_swoosh_program(gktest::amiga_swoosh_good_events());
    Tk1V1AmigaSwsh sw{};
    // Unknown to the built-in tables.
    EXPECT_EQ(tk1_v1_amiga_swsh_parse(program.data(), program.size(), &sw), 0);
    gktest::ScopedCatalogueDigests cat;
    // The parser knows a program by its digest: the same bytes fail above and parse once their
    // digest is in slot 0 and installed. Slot 0 gives profile 0.
    cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0] = cat.md5(program);
    ASSERT_TRUE(cat.install());
    ASSERT_EQ(tk1_v1_amiga_swsh_parse(program.data(), program.size(), &sw), 1);
    EXPECT_EQ(sw.profile, 0);
    EXPECT_EQ(sw.sound_length, 9078u);
    // The sound is not a copy but a pointer into the program's bytes, at 4,648 + 32,314 = 36,962,
    // so program must stay alive while sw is used.
    EXPECT_EQ(sw.sound, program.data() + 4648 + 32314);
    EXPECT_STREQ(sw.md5, cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH]);

    Bytes px(64000, 0xEE);
    ASSERT_EQ(tk1_v1_amiga_swsh_decode_logo(&sw, px.data(), px.size()), 1);
    for (int y : {0, 1, 198, 199}) {
        for (int x : {0, 1, 7, 8, 15, 300, 319}) EXPECT_EQ(px[(size_t)y * 320 + x], y % 2 ? 0 : (x & 15)) << x << "," << y;
    }
    EXPECT_EQ(tk1_v1_amiga_swsh_decode_logo(&sw, px.data(), 63999), 0);

    uint16_t index = 0, value = 0;
    ASSERT_EQ(tk1_v1_amiga_swsh_palette_event(&sw, 0, &index, &value), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(value, 0x0FFF);
    ASSERT_EQ(tk1_v1_amiga_swsh_palette_event(&sw, 26, &index, &value), 1);
    EXPECT_EQ(index, 13);
    // Index 0xFFFF marks a wait and value is then its length, here 3. Events are numbered 0 to 26,
    // so 27 is refused.
    ASSERT_EQ(tk1_v1_amiga_swsh_palette_event(&sw, 1, &index, &value), 1);
    EXPECT_EQ(index, 0xFFFF);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(tk1_v1_amiga_swsh_palette_event(&sw, 27, &index, &value), 0);

    // The file shortened by one byte fails, whatever its digest.
    const Bytes short_file(program.begin(), program.begin() + (4640 + 8 + 73404 - 1));
    // The digest registered is that of the shortened bytes, so the lookup succeeds and the length
    // is what fails. sw still held the good parse, so the null logo shows that a failure clears
    // it.
    cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0] = cat.md5(short_file);
    EXPECT_EQ(tk1_v1_amiga_swsh_parse(short_file.data(), short_file.size(), &sw), 0);
    EXPECT_EQ(sw.logo, nullptr);
}

TEST(SwshCompat, AmigaPaletteEventsAreChecked) {
    gktest::ScopedCatalogueDigests cat;
    struct Case {
        const char *what;
        size_t event;
        std::pair<uint16_t, uint16_t> value;
        int ok;
    };
    // A wait may last up to 60, a colour index may reach 15 and a value of 0x1000 is too large.
    // Index 0xFFFE is neither a colour nor the wait marker 0xFFFF.
    const Case cases[] = {
        {"wait of 60", 1, {0xFFFF, 60}, 1},   {"wait of 61", 1, {0xFFFF, 61}, 0},
        {"colour 15", 0, {15, 0x0FFF}, 1},    {"colour 16", 0, {16, 0x0111}, 0},
        {"value 0x1000", 0, {3, 0x1000}, 0},  {"index 0xFFFE", 0, {0xFFFE, 1}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto ev = gktest::amiga_swoosh_good_events();
        ev[c.event] = c.value;
        const Bytes program = gktest::amiga_swoosh_program(ev);
        // Changed events mean another digest. Without registering it anew, the accepted rows would
        // fail, and the refused ones would fail for the wrong reason.
        cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0] = cat.md5(program);
        ASSERT_TRUE(cat.install());
        Tk1V1AmigaSwsh sw{};
        EXPECT_EQ(tk1_v1_amiga_swsh_parse(program.data(), program.size(), &sw), c.ok);
    }
    // All colours and no wait, or the other way round.
    for (uint16_t kind : {(uint16_t)0, (uint16_t)0xFFFF}) {
        std::vector<std::pair<uint16_t, uint16_t>> ev(27, {kind, 1});
        const Bytes program = gktest::amiga_swoosh_program(ev);
        cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0] = cat.md5(program);
        ASSERT_TRUE(cat.install());
        Tk1V1AmigaSwsh sw{};
        EXPECT_EQ(tk1_v1_amiga_swsh_parse(program.data(), program.size(), &sw), 0) << kind;
    }
    // The right digest under another profile's slot reads another layout.
    const Bytes program = gktest::amiga_swoosh_program(gktest::amiga_swoosh_good_events());
    cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0] = "";
    // The digest is found in slot 1, so the parse goes on with that profile's layout, which these
    // bytes do not fit. A matching digest alone is not enough.
    cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 1] = cat.md5(program);
    ASSERT_TRUE(cat.install());
    Tk1V1AmigaSwsh sw{};
    EXPECT_EQ(tk1_v1_amiga_swsh_parse(program.data(), program.size(), &sw), 0);
}
