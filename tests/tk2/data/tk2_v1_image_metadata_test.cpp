/*
 * Checks what is read from the head of a picture entry: its size, bit depth, drawing offsets and
 * 16-byte local palette. Each case writes picture entries byte by byte, loads them and compares
 * the decoded fields. Little-endian version 5 takes its offsets from separate records, while
 * big-endian version 5 and version 4 pack them into the same words as the size.
 */
#include "tk2/data/tk2_v1_image_metadata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/tk2_graphics_writer.h"

using gktest::Tk2GraphicsWriter;

namespace {

// The loader refers to bytes, so both stay together until the destructor has freed it.
struct Loaded {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Loaded(const Tk2GraphicsWriter &g) : bytes(g.bytes()) {
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Loaded() { tk2_v1_asset_loader_free(&l); }
};

// Pads with zeros to 12 bytes, a head with no palette behind it. A smaller size gives an entry
// that is too short.
std::vector<uint8_t> header(std::vector<uint8_t> first, size_t size = 12) {
    first.resize(size, 0);
    return first;
}

std::vector<uint8_t> with_palette(std::vector<uint8_t> head) {
    head.resize(12, 0);
    // The palette runs from 15 down to 0, so it cannot be confused with the identity palette.
    for (int i = 0; i < 16; ++i) head.push_back((uint8_t)(15 - i));
    return head;
}

}  // namespace

TEST(Tk2ImageMetadata, LittleEndianVersion5) {
    Tk2GraphicsWriter g(5, false);
    g.add({20, 1, 1, 0}, header({0, 0, 5, 0}));            // no width
    g.add({20, 2, 1, 0}, header({10, 1, 5, 0x7C}));        // 8-bit by its code, width 266
    g.add({20, 3, 1, 0}, header({10, 0, 5, 0x80, 5, 0}));  // asks for 5 bits
    g.add({20, 3, 1, 1}, header({10, 0, 5, 0x80, 8, 0}));  // asks for 8 bits
    g.add({20, 4, 1, 0}, with_palette({10, 0, 5, 0}));
    // The shared and own offsets add up: x is 2 + 3 = 5 and y is -1 + 4 = 3.
    g.add_offset(20, 4, 0xFE, 2, -1);
    g.add_offset(20, 4, 0, 3, 4);
    g.add({20, 5, 1, 0}, header({10, 0, 5, 0}, 9));        // too short
    Loaded f(g);
    struct Case {
        int index, sub;
        int ok;
        int width, height, format, x, y, shared, own;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},   {2, 0, 1, 266, 5, 8, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {3, 1, 1, 10, 5, 8, 0, 0, 0, 0},  {4, 0, 1, 10, 5, 4, 5, 3, 1, 1},  {5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {9, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << "/" << c.sub);
        Tk2ImageMetadata m;
        // Filling the struct with 0x77 shows that a failed load clears the fields, as its expected
        // values are all zero.
        std::memset(&m, 0x77, sizeof m);
        EXPECT_EQ(tk2_v1_asset_load_image_metadata(&f.l, 20, c.index, c.sub, &m), c.ok);
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
        EXPECT_EQ(m.format, c.format);
        EXPECT_EQ(m.x_offset, c.x);
        EXPECT_EQ(m.y_offset, c.y);
        EXPECT_EQ(m.shared_offset, (uint32_t)c.shared);
        EXPECT_EQ(m.own_offset, (uint32_t)c.own);
        // The check value is nonzero exactly when the load succeeds.
        EXPECT_EQ(m.check != 0, c.ok == 1);
    }
    uint8_t palette[16];
    uint32_t check = 0;
    ASSERT_EQ(tk2_v1_asset_load_image_local_palette(&f.l, 20, 4, 0, palette, &check), 1);
    EXPECT_EQ(palette[0], 15);
    EXPECT_EQ(palette[15], 0);
    EXPECT_EQ(check, tk2_gdat_byte_check(palette, 16));
    ASSERT_EQ(tk2_v1_asset_load_image_local_palette(&f.l, 20, 2, 0, palette, &check), 1);  // 8-bit: identity
    EXPECT_EQ(palette[9], 9);
    // Unlike the 8-bit picture above, this one has no palette to fall back on, and the check left
    // by the last call is reset.
    EXPECT_EQ(tk2_v1_asset_load_image_local_palette(&f.l, 20, 1, 0, palette, &check), 0);  // 12 bytes only
    EXPECT_EQ(check, 0u);
    EXPECT_EQ(tk2_v1_asset_load_image_local_palette(&f.l, 20, 9, 0, palette, &check), 0);
}

TEST(Tk2ImageMetadata, PackedOffsetLayouts) {
    {
        SCOPED_TRACE("big-endian version 5");
        Tk2GraphicsWriter g(5, true);
        // The first word is 0x8102: the low ten bits give width 258, and the top six are 32, which
        // is -32 as a signed number. In 0x0C07 they give height 7 and y 3.
        g.add({20, 1, 1, 0}, header({0x81, 0x02, 0x0C, 0x07}));  // x field -32, y field 3
        g.add({20, 2, 1, 0}, header({0x81, 0x02, 0x0C, 0x07}));
        // A separate offset record replaces the packed pair rather than adding to it: x becomes 7,
        // not -25.
        g.add_offset(20, 2, 0, 7, -2);
        g.add({20, 3, 1, 0}, header({0x14, 0x02, 0xFC, 0x07}));  // x 5, y -1
        Loaded f(g);
        Tk2ImageMetadata m;
        ASSERT_EQ(tk2_v1_asset_load_image_metadata(&f.l, 20, 1, 0, &m), 1);
        EXPECT_EQ(m.width, 258);
        EXPECT_EQ(m.height, 7);
        EXPECT_EQ(m.format, 4);
        EXPECT_EQ(m.x_offset, -32);
        EXPECT_EQ(m.y_offset, 3);
        EXPECT_EQ(m.own_offset, 0u);
        ASSERT_EQ(tk2_v1_asset_load_image_metadata(&f.l, 20, 2, 0, &m), 1);
        EXPECT_EQ(m.x_offset, 7);
        EXPECT_EQ(m.y_offset, -2);
        EXPECT_EQ(m.own_offset, 1u);
        ASSERT_EQ(tk2_v1_asset_load_image_metadata(&f.l, 20, 3, 0, &m), 1);
        EXPECT_EQ(m.x_offset, 5);
        EXPECT_EQ(m.y_offset, -1);
    }
    {
        SCOPED_TRACE("version 4");
        Tk2GraphicsWriter g(4, false);
        // The same split with the low byte first: 0x1502 is width 258 and x 5, and 0xFC07 is
        // height 7 and y -1.
        g.add({20, 1, 1, 0}, with_palette({0x02, 0x15, 0x07, 0xFC}));  // width 258, x 5, y -1
        Loaded f(g);
        Tk2ImageMetadata m;
        ASSERT_EQ(tk2_v1_asset_load_image_metadata(&f.l, 20, 1, 0, &m), 1);
        EXPECT_EQ(m.width, 258);
        EXPECT_EQ(m.height, 7);
        EXPECT_EQ(m.x_offset, 5);
        EXPECT_EQ(m.y_offset, -1);
        uint8_t palette[16];
        uint32_t check = 0;
        ASSERT_EQ(tk2_v1_asset_load_image_local_palette(&f.l, 20, 1, 0, palette, &check), 1);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(palette[i], i);  // not the stored one
    }
}
