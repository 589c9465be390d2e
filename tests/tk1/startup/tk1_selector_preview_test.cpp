// The selector's dungeon view taken out of a program of our own (packed by
// the test support's writer with our own picture), and the door frames
// composed over it.
#include "tk1/startup/tk1_selector_preview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "support/startup_program_builders.h"
#include "support/test_support.h"

namespace {

using gktest::Bytes;

struct View {
    uint8_t *pixels = nullptr;
    size_t size = 0;
    ~View() { std::free(pixels); }
};

TEST(SelectorPreview, TheViewDecodesHighNibbleFirst) {
    const Bytes program = gktest::synthetic_selector_program();
    ASSERT_EQ(program.size(), 15474u);
    View v;
    ASSERT_EQ(TK1_V1_Selector_DecodeDungeonViewPc34(program.data(), program.size(), &v.pixels, &v.size), 1);
    ASSERT_EQ(v.size, 30464u);
    const Bytes expected = gktest::synthetic_selector_view_pixels();
    ASSERT_EQ(expected.size(), 30464u);
    EXPECT_EQ(Bytes(v.pixels, v.pixels + v.size), expected);
}

TEST(SelectorPreview, DamagedOrForeignProgramsAreRefused) {
    const Bytes program = gktest::synthetic_selector_program();
    size_t offset = 0;
    Bytes module = gktest::synthetic_selector_module(&offset);
    // A second picture header in front of the real one.
    Bytes twice = module;
    const Bytes header = {0xE0, 0x00, 0x88, 0x00};
    twice.insert(twice.begin() + (long)offset, header.begin(), header.end());
    struct Case {
        const char *name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"one byte short", Bytes(program.begin(), program.end() - 1)},
        {"one byte more", [&] { Bytes b = program; b.push_back(0); return b; }()},
        {"two picture headers", gktest::lzexe91_pack(twice, 15474)},
        {"not packed", [&] { Bytes b = program; b[0] = 'X'; return b; }()},
        {"no picture", gktest::lzexe91_pack(Bytes(9000, 0x11), 15474)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        View v;
        v.pixels = reinterpret_cast<uint8_t *>(1);  // must be cleared
        v.size = 7;
        EXPECT_EQ(TK1_V1_Selector_DecodeDungeonViewPc34(c.bytes.data(), c.bytes.size(), &v.pixels, &v.size), 0);
        EXPECT_EQ(v.pixels, nullptr);
        EXPECT_EQ(v.size, 0u);
    }
}

// Extraction needs the edition's own program: ours decodes, but its MD5 is
// not the edition's, and neither is that of any one-byte change of it.
TEST(SelectorPreview, ExtractionChecksTheProgramsDigest) {
    gktest::TempDir dir;
    Bytes program = gktest::synthetic_selector_program();
    program[15000] ^= 1;
    ASSERT_TRUE(gktest::write_bytes(dir.file("SELECTOR"), program));
    View v;
    EXPECT_EQ(TK1_V1_Selector_ExtractDungeonViewPc34(dir.file("SELECTOR").c_str(), &v.pixels, &v.size), 0);
    EXPECT_EQ(v.pixels, nullptr);
    EXPECT_EQ(TK1_V1_Selector_ExtractDungeonViewPc34(dir.file("MISSING").c_str(), &v.pixels, &v.size), 0);
    EXPECT_EQ(TK1_V1_Selector_ExtractDungeonViewPc34("", &v.pixels, &v.size), 0);
}

class SelectorFrame : public ::testing::Test {
protected:
    // Colours: entrance 1, left door 2, right door 3, view 4.
    Bytes entrance = Bytes(320 * 200, 1);
    Bytes left = Bytes(105 * 161, 2);
    Bytes right = Bytes(128 * 161, 3);
    Bytes view = Bytes(224 * 136, 4);
    Bytes out = Bytes(320 * 200, 0xEE);

    int compose(int32_t step) {
        return TK1_V1_Selector_ComposeFramePc34(entrance.data(), 320, 200, left.data(), 105, 161, right.data(), 128,
                                                161, view.data(), 224, 136, step, out.data(), out.size());
    }
    uint8_t at(int32_t x, int32_t y) const { return out[(size_t)y * 320 + x]; }
    // Row 40 of the screen, columns 0-232, as a text of colour digits.
    std::string row40() const {
        std::string s;
        for (int32_t x = 0; x < 233; ++x) s += (char)('0' + at(x, 40));
        return s;
    }
};

TEST_F(SelectorFrame, TheDoorsSlideApartOverTheView) {
    auto run = [](char c, int n) { return std::string((size_t)n, c); };
    struct Case {
        int32_t step;
        std::string row;
    };
    const Case cases[] = {
        {0, run('2', 105) + run('3', 128)},                                    // closed
        {1, run('2', 101) + run('4', 8) + run('3', 124)},                      // 4 columns each way
        {26, run('2', 1) + run('4', 208) + run('3', 24)},                      // last left column
        {27, run('4', 213) + run('3', 20)},                                    // no left door
        {31, run('4', 224) + run('1', 5) + run('3', 4)},                       // last right columns
        {32, run('4', 224) + run('1', 9)},                                     // no right door
        {64, run('4', 224) + run('1', 9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_EQ(compose(c.step), 1);
        EXPECT_EQ(row40(), c.row);
        // Outside the door area the entrance shows; below the view the
        // area keeps the entrance too once the doors are gone.
        EXPECT_EQ(at(233, 40), 1);
        EXPECT_EQ(at(10, 32), 1);
        EXPECT_EQ(at(10, 194), 1);
    }
    ASSERT_EQ(compose(32), 1);
    EXPECT_EQ(at(10, 168), 4);
    EXPECT_EQ(at(10, 169), 1);
    EXPECT_EQ(at(10, 193), 1);
}

TEST_F(SelectorFrame, BadPicturesOrStepsAreRefused) {
    EXPECT_EQ(compose(65), 0);
    EXPECT_EQ(compose(-1), 0);
    EXPECT_EQ(out, Bytes(320 * 200, 0xEE));
    EXPECT_EQ(TK1_V1_Selector_ComposeFramePc34(entrance.data(), 320, 200, left.data(), 105, 160, right.data(), 128,
                                               161, view.data(), 224, 136, 0, out.data(), out.size()),
              0);
    EXPECT_EQ(TK1_V1_Selector_ComposeFramePc34(entrance.data(), 320, 200, left.data(), 105, 161, right.data(), 0,
                                               161, view.data(), 224, 136, 0, out.data(), out.size()),
              0);
    EXPECT_EQ(TK1_V1_Selector_ComposeFramePc34(entrance.data(), 320, 200, left.data(), 105, 161, right.data(), 128,
                                               161, view.data(), 223, 136, 0, out.data(), out.size()),
              0);
    EXPECT_EQ(TK1_V1_Selector_ComposeFramePc34(entrance.data(), 320, 199, left.data(), 105, 161, right.data(), 128,
                                               161, view.data(), 224, 136, 0, out.data(), out.size()),
              0);
    EXPECT_EQ(TK1_V1_Selector_ComposeFramePc34(entrance.data(), 320, 200, left.data(), 105, 161, right.data(), 128,
                                               161, view.data(), 224, 136, 0, out.data(), 63999),
              0);
    EXPECT_EQ(TK1_V1_Selector_ComposeFramePc34(entrance.data(), 320, 200, nullptr, 105, 161, right.data(), 128, 161,
                                               view.data(), 224, 136, 0, out.data(), out.size()),
              0);
    EXPECT_EQ(out, Bytes(320 * 200, 0xEE));
}

}  // namespace
