/*
 * Checks the picture decoder, the graphics file reader, the icon cutter and the title zoom against
 * inputs built in memory. Single pictures come first, made from hexadecimal command strings and
 * compared pixel by pixel. The file tests then pack such pictures under item numbers, read them
 * back through the query, decode and raw calls, and damage a table entry. The icon and title tests
 * work on plain pixel arrays whose values reveal which source cell a result came from.
 */
#include "shared/formats/tk1_iigs_graphics.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/graphics_test_files.h"

namespace {

using gfxtest::Bytes;

Bytes iigs_picture(uint16_t width, uint16_t height, const std::string &commands) {
    return gfxtest::picture_item(width, height, gfxtest::hex(commands), false);
}

struct Case {
    const char *name;
    uint16_t width;
    uint16_t height;
    std::string commands;
    std::string expected;  // one digit per pixel; empty: must fail
};

TEST(IigsPicture, CommandTable) {
    // A count of n stands for n + 1 pixels: 15 has n = 1 and draws two pixels of colour 5, and C7
    // 0005 draws six of colour 7. For the overlapping copy in a picture 2 wide, 12 fills row 0,
    // then B5 02 copies three pixels from one row up. The third of them reads a pixel this same
    // copy has just written, and colour 5 closes the picture.
    const Case cases[] = {
        {"short run", 2, 1, "15", "55"},
        {"one count byte", 4, 1, "83 03", "3333"},
        {"two count bytes", 6, 1, "C7 0005", "777777"},
        {"literal, even n: the colour first", 4, 1, "91 02 AB 05", "1AB5"},
        {"literal, odd n", 4, 1, "93 03 1234", "1234"},
        {"copy, then the colour", 2, 2, "12 B5 00", "2225"},
        {"a copy runs forward over what it wrote", 2, 3, "12 B5 02", "2222" "25"},
        {"bits 10 consume one count byte and draw nothing", 2, 1, "A0 07 15", "55"},
        {"bits 10 consume two count bytes", 2, 1, "E0 0102 15", "55"},
        {"the stream ends first", 4, 1, "15", ""},
        {"a copy in the first row", 2, 2, "B2 00 12 12", ""},
        {"a long run past the end", 4, 1, "83 04", ""},
        {"a short run past the end", 2, 1, "35", ""},
        {"no room for the closing colour pixel", 2, 2, "12 B5 01", ""},
        {"literal bytes missing", 4, 1, "93 03 12", ""},
        {"a count byte missing", 4, 1, "C3 00", ""},
    };
    for (const Case &c : cases) {
        Bytes item = iigs_picture(c.width, c.height, c.commands);
        Bytes out((size_t)c.width * c.height, 0xEE);
        // Preset to 9 so that the zero width after a failure is known to be written by the
        // decoder.
        uint16_t w = 9, h = 9;
        int ok = tk1_v1_iigs_graphics_decode_item(item.data(), item.size(), out.data(), out.size(), &w, &h);
        if (c.expected.empty()) {
            EXPECT_EQ(ok, 0) << c.name;
            EXPECT_EQ(w, 0) << c.name;
            continue;
        }
        ASSERT_EQ(ok, 1) << c.name;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(out, gfxtest::pixels(c.expected)) << c.name;
    }
}

TEST(IigsPicture, SizeLimits) {
    // 640 x 102 is 65,280 pixels and passes, while 256 x 256 is 65,536 and does not. The others
    // have an odd width, a side that is too long or a side of zero.
    struct Size {
        uint16_t w, h;
        int ok;
    } sizes[] = {{640, 102, 1}, {256, 256, 0}, {3, 2, 0}, {642, 1, 0}, {2, 401, 0}, {0, 1, 0}, {2, 0, 0}};
    // Larger than the biggest picture in the table, so capacity is never what refuses one.
    Bytes out(70000, 0);
    for (const Size &s : sizes) {
        // One 16-bit run covers any of these pictures.
        uint32_t n = (uint32_t)s.w * s.h - 1;
        // The count is written high digit first: 640 x 102 gives n = 65,279, hence C5 FEFF.
        std::string run = "C5 " + std::string(1, "0123456789ABCDEF"[(n >> 12) & 15]) +
                          "0123456789ABCDEF"[(n >> 8) & 15] + "0123456789ABCDEF"[(n >> 4) & 15] +
                          "0123456789ABCDEF"[n & 15];
        Bytes item = iigs_picture(s.w, s.h, run);
        EXPECT_EQ(tk1_v1_iigs_graphics_decode_item(item.data(), item.size(), out.data(), out.size(), nullptr, nullptr), s.ok)
            << s.w << "x" << s.h;
    }
    // 35 draws four pixels, exactly the picture, so the buffer of three is the one thing wrong in
    // the first call.
    Bytes item = iigs_picture(4, 1, "35");
    EXPECT_EQ(tk1_v1_iigs_graphics_decode_item(item.data(), item.size(), out.data(), 3, nullptr, nullptr), 0) << "capacity";
    EXPECT_EQ(tk1_v1_iigs_graphics_decode_item(item.data(), 3, out.data(), out.size(), nullptr, nullptr), 0);
}

TEST(IigsGraphicsFile, PictureItemsAndTwinTables) {
    // Items 12 and 533 hold the same pictures as 0 and 532, so their refusal below depends on the
    // item number and not on the data.
    std::map<int, Bytes> items = {
        {0, iigs_picture(2, 2, "12 B5 00")},
        {12, iigs_picture(2, 2, "12 B5 00")},
        {532, iigs_picture(2, 1, "15")},
        {533, iigs_picture(2, 1, "15")},
        {557, Bytes(768, 0x1F)},
    };
    Bytes file = gfxtest::legacy_file(items, false);
    ASSERT_EQ(tk1_v1_iigs_graphics_probe(file.data(), file.size()), 1);
    struct Query {
        uint32_t item;
        int ok;
    } queries[] = {{0, 1}, {532, 1}, {12, 0}, {533, 0}, {574, 0}, {1, 0}};
    for (const Query &q : queries) {
        uint16_t w = 7, h = 7;
        EXPECT_EQ(tk1_v1_iigs_graphics_query(file.data(), file.size(), q.item, &w, &h), q.ok) << q.item;
        Bytes out(4, 0);
        EXPECT_EQ(tk1_v1_iigs_graphics_decode(file.data(), file.size(), q.item, out.data(), out.size(), &w, &h), q.ok)
            << q.item;
        if (!q.ok) {
            EXPECT_EQ(w, 0) << q.item;
        }
    }
    Bytes out(4, 0);
    ASSERT_EQ(tk1_v1_iigs_graphics_decode(file.data(), file.size(), 0, out.data(), out.size(), nullptr, nullptr), 1);
    EXPECT_EQ(out, gfxtest::pixels("2225"));

    // Item 557 is not a picture but 768 plain bytes, fetched by the raw call, which reports the
    // item's length and not the buffer's.
    Bytes font(1024);
    size_t length = 0;
    ASSERT_EQ(tk1_v1_iigs_graphics_read_raw(file.data(), file.size(), 557, font.data(), font.size(), &length), 1);
    EXPECT_EQ(length, 768u);

    Bytes broken = file;
    broken[1152 + 2 * 557] ^= 0x01;  // the second table's entry for item 557
    uint16_t w = 0, h = 0;
    // One damaged entry condemns the whole file: even item 0, whose own entries are untouched, can
    // no longer be queried or decoded.
    EXPECT_EQ(tk1_v1_iigs_graphics_probe(broken.data(), broken.size()), 0);
    EXPECT_EQ(tk1_v1_iigs_graphics_query(broken.data(), broken.size(), 0, &w, &h), 0);
    EXPECT_EQ(tk1_v1_iigs_graphics_decode(broken.data(), broken.size(), 0, out.data(), out.size(), &w, &h), 0);
    EXPECT_EQ(tk1_v1_iigs_graphics_read_raw(broken.data(), broken.size(), 557, font.data(), font.size(), &length), 0);
}

TEST(IigsGraphicsFile, IconsComeFromTheirSheetCells) {
    Bytes sheet(256 * 32);
    for (int y = 0; y < 32; ++y) {
        // A pixel holds the number of its 16 x 16 cell, counted 16 to a row, plus 100 on the
        // cell's diagonal. Icon 17 is the second cell of the second row, so it reads 17 with 117
        // on the diagonal. The largest value, 131, fits a byte.
        for (int x = 0; x < 256; ++x) sheet[(size_t)y * 256 + x] = (uint8_t)((x / 16) + 16 * (y / 16) + (x % 16 == y % 16 ? 100 : 0));
    }
    Bytes icon(256, 0);
    ASSERT_EQ(tk1_v1_iigs_graphics_extract_icon(sheet.data(), sheet.size(), 17, icon.data(), icon.size()), 1);
    EXPECT_EQ(icon[0], 117);     // diagonal of icon 17
    EXPECT_EQ(icon[1], 17);
    EXPECT_EQ(icon[255], 117);
    // The sheet holds icons 0 to 31. The next two calls are each one byte short, first in the
    // sheet and then in the output.
    EXPECT_EQ(tk1_v1_iigs_graphics_extract_icon(sheet.data(), sheet.size(), 32, icon.data(), icon.size()), 0);
    EXPECT_EQ(tk1_v1_iigs_graphics_extract_icon(sheet.data(), 8191, 0, icon.data(), icon.size()), 0);
    EXPECT_EQ(tk1_v1_iigs_graphics_extract_icon(sheet.data(), sheet.size(), 0, icon.data(), 255), 0);
}

TEST(IigsTitle, ZoomStepsAreCentredBoxes) {
    Bytes title(320 * 200);
    for (int y = 0; y < 200; ++y) {
        // Values run from 1 to 15 and never 0, so a title pixel cannot be mistaken for the empty
        // area around the box.
        for (int x = 0; x < 320; ++x) title[(size_t)y * 320 + x] = (uint8_t)(1 + (x / 20 + y / 5) % 15);
    }
    Bytes frame(320 * 200, 0xEE);
    uint16_t palette[16];
    struct Step {
        uint32_t step;
        uint32_t x, y, w, h;
    } steps[] = {{0, 136, 74, 48, 12}, {1, 128, 72, 64, 16}, {17, 0, 40, 320, 80}};
    for (const Step &s : steps) {
        ASSERT_EQ(tk1_v1_iigs_title_f0437_compose(title.data(), title.size(), s.step, frame.data(), frame.size(), palette), 1);
        for (uint32_t y = 0; y < 200; ++y) {
            for (uint32_t x = 0; x < 320; ++x) {
                bool inside = x >= s.x && x < s.x + s.w && y >= s.y && y < s.y + s.h;
                // The inside test must come first, because the unsigned subtractions would wrap
                // for pixels left of or above the box.
                uint8_t expected = inside ? title[((y - s.y) * 80 / s.h) * 320 + (x - s.x) * 320 / s.w] : 0;
                ASSERT_EQ(frame[y * 320 + x], expected) << "step " << s.step << " at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(palette[0], 0x009);
    EXPECT_EQ(palette[3], 0xA82);
    EXPECT_EQ(palette[8], 0xFF4);
    EXPECT_EQ(palette[15], 0xF00);
    // Step 17 is the last one. The source must hold 80 full rows and the frame 64,000 bytes, so 79
    // rows and 63,999 bytes are refused.
    EXPECT_EQ(tk1_v1_iigs_title_f0437_compose(title.data(), title.size(), 18, frame.data(), frame.size(), palette), 0);
    EXPECT_EQ(tk1_v1_iigs_title_f0437_compose(title.data(), 320 * 79, 0, frame.data(), frame.size(), palette), 0);
    EXPECT_EQ(tk1_v1_iigs_title_f0437_compose(title.data(), title.size(), 0, frame.data(), 63999, palette), 0);
}

}  // namespace
