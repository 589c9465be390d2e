#include "shared/formats/tk1_img3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/graphics_test_files.h"

namespace {

using gfxtest::Bytes;

// An IMG3 item: width, height, the palette as six hexadecimal digits and the
// command stream as hexadecimal digits (nibbles in order).
Bytes img3(uint16_t width, uint16_t height, const std::string &palette, const std::string &commands) {
    Bytes out;
    gfxtest::put16(&out, width, false);
    gfxtest::put16(&out, height, false);
    Bytes pal = gfxtest::hex(palette);
    out.insert(out.end(), pal.begin(), pal.end());
    Bytes cmd = gfxtest::hex(commands);
    out.insert(out.end(), cmd.begin(), cmd.end());
    return out;
}

// The bitmap's pixels, one per entry, stride x height of them.
Bytes unpack(const Bytes &bitmap, size_t pixels) {
    Bytes out;
    for (size_t i = 0; i < pixels; ++i) out.push_back((i & 1) ? (bitmap[i / 2] & 0x0F) : (bitmap[i / 2] >> 4));
    return out;
}

struct Case {
    const char *name;
    uint16_t width;
    uint16_t height;
    std::string palette;
    std::string commands;
    std::string expected;  // stride x height pixels as hexadecimal digits
};

TEST(Img3, CommandTable) {
    const std::string all_five(256, '5');
    const std::string twenty_c = std::string(20, 'C');
    const Case cases[] = {
        // 8: palette colour 0 with a count; F, FF, then the 16-bit count 0x0100.
        {"16-bit pixel count", 16, 16, "500000", "8 F FF 0100", all_five},
        // F: the colour is the next nibble (3); count nibble 0 gives 2 pixels.
        {"explicit colour, shortest count", 2, 1, "000000", "F 3 0", "33"},
        {"single explicit colour pixel", 1, 2, "000000", "7 C 7 D", "C0D0"},
        // F, byte 03: 3 + 17 pixels.
        {"byte pixel count", 20, 1, "0C0000", "9 F 03", twenty_c},
        // Palette 1 for two pixels, then a copy of two from the row above.
        {"copy from the row above", 2, 2, "0A0000", "9 0 E 0", "AAAA"},
        // Width 3 has stride 4: five pixels fill row 0 and two of row 1,
        // skipping the pad pixel; then one pixel of palette 2.
        {"odd width skips the pad pixel", 3, 2, "012000", "9 3 2", "1110" "1120"},
        // Copies in odd-width pictures reach one stride back.
        {"odd width copy", 3, 2, "0B0000", "9 1 E 1", "BBB0" "BBB0"},
        // Nothing above the first row: the copy draws colour 0 there.
        {"copy in the first row", 2, 2, "0A0000", "E 0 9 0", "00AA"},
        // A 16-bit count of 0 draws nothing; the next command still runs.
        {"zero count", 2, 1, "060000", "8 F FF 0000 9 0", "66"},
        // The last command runs past the picture: the rest is not drawn.
        {"run past the end", 2, 1, "040000", "9 5", "44"},
    };
    for (const Case &c : cases) {
        Bytes item = img3(c.width, c.height, c.palette, c.commands);
        uint32_t stride = c.width + (c.width & 1);
        size_t pixels = (size_t)stride * c.height;
        Bytes bitmap(pixels / 2, 0);
        Bytes guarded = bitmap;
        guarded.resize(bitmap.size() + 8, 0xA5);
        ASSERT_EQ(IMG3_Compat_ExpandFromSource(item.data(), item.size(), guarded.data(), bitmap.size()), 1) << c.name;
        EXPECT_EQ(unpack(guarded, pixels), gfxtest::pixels(c.expected)) << c.name;
        EXPECT_EQ(Bytes(guarded.begin() + (long)bitmap.size(), guarded.end()), Bytes(8, 0xA5))
            << c.name << ": wrote past the bitmap";
    }
}

TEST(Img3, RefusesWhatCannotBeDrawnSafely) {
    Bytes bitmap(4096, 0);
    Bytes ok = img3(2, 1, "500000", "8 0");
    ASSERT_EQ(IMG3_Compat_ExpandFromSource(ok.data(), ok.size(), bitmap.data(), 1), 1);

    struct Refusal {
        const char *name;
        Bytes item;
        size_t capacity;
    } refusals[] = {
        {"commands run out before the picture is complete", img3(4, 4, "500000", "8 0 8 0"), 8},
        {"count nibbles missing", img3(16, 16, "500000", "8 F"), 128},
        {"bitmap smaller than the picture", img3(4, 2, "500000", "8 F FF 0008"), 3},
        {"odd width needs the padded size", img3(3, 2, "500000", "8 4"), 3},
        {"more than 65,536 pixels", img3(258, 256, "500000", "8 0"), 40000},
        {"shorter than the header", Bytes{2, 0, 1, 0, 0, 0}, 8},
    };
    for (const Refusal &r : refusals) {
        Bytes out(r.capacity + 4, 0);
        EXPECT_EQ(IMG3_Compat_ExpandFromSource(r.item.data(), r.item.size(), out.data(), r.capacity), 0) << r.name;
    }
    Bytes huge = img3(2, 1, "500000", "8 0");
    huge.resize(32769, 0);
    EXPECT_EQ(IMG3_Compat_ExpandFromSource(huge.data(), huge.size(), bitmap.data(), bitmap.size()), 0)
        << "an item beyond the 16-bit nibble index";
    EXPECT_EQ(IMG3_Compat_ExpandFromSource(nullptr, 10, bitmap.data(), bitmap.size()), 0);
    EXPECT_EQ(IMG_Compat_ExpandToBitmapRequired(ok.data(), ok.size(), nullptr, 0), 0);
    EXPECT_EQ(IMG_Compat_ExpandToBitmapIfPresent(ok.data(), ok.size(), nullptr, 0), 1);
}

TEST(Img3, LargestItemStopsAtTheEndOfTheNibbleIndex) {
    // A full-size item of single-pixel commands never completes its picture:
    // the nibble index must stop at the item's end instead of wrapping round
    // to the header.
    Bytes item = img3(256, 256, "100000", "");
    item.resize(32768, 0x00);
    Bytes bitmap(32768, 0);
    EXPECT_EQ(IMG3_Compat_ExpandFromSource(item.data(), item.size(), bitmap.data(), bitmap.size()), 0);
}

}  // namespace
