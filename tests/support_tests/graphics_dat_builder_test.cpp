// The graphics-file builder against the program's own readers: IMG3 pictures
// through the expander, LZW items through the bitmap decoder, and whole files
// through the index reader, the asset loader and the sound-item manifest.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "shared/formats/asset_loader_m11.h"
#include "support/graphics_dat_builder.h"
#include "shared/formats/tk1_graphics_dat.h"
#include "shared/formats/tk1_img3.h"
#include "shared/formats/tk1_v1_gfx.h"
#include "shared/formats/v1_graphics_snd3.h"

namespace {

using gktest::Bytes;

// Expands an item with the program's IMG3 expander and spreads the 4-bit
// bitmap to one colour per byte, dropping the pad pixel of odd widths.
Bytes expand(const Bytes &item, int width, int height) {
    // Two pixels share a byte and an odd row is rounded up: width 33 takes 17 bytes, and the low
    // half of the last byte is the pad.
    const int stride_bytes = (width + 1) / 2;
    Bytes bitmap((size_t)stride_bytes * (size_t)height, 0);
    // An ASSERT cannot be used in a function that returns a value. After a failure the code goes
    // on with the bitmap as it is, and the caller's comparison reports the pixels.
    EXPECT_EQ(1, IMG3_Compat_ExpandFromSource(item.data(), item.size(), bitmap.data(), bitmap.size()));
    Bytes px;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t b = bitmap[(size_t)(y * stride_bytes + x / 2)];
            // The high half is the left pixel: 0x4A gives 4 at an even x and 10 at the odd x after
            // it.
            px.push_back((uint8_t)((x & 1) ? (b & 15) : (b >> 4)));
        }
    }
    return px;
}

// The C++ standard fixes the output of mt19937, and a plain modulo keeps it the same on each
// platform, which the standard distributions do not promise. colours must be at least 1, and at
// most 16 for IMG3 pictures.
Bytes pattern(int width, int height, uint32_t seed, int colours) {
    std::mt19937 rng(seed);
    Bytes px((size_t)width * (size_t)height);
    for (auto &p : px) p = (uint8_t)(rng() % (uint32_t)colours);
    return px;
}

TEST(GraphicsDatBuilderTest, Img3PicturesExpandToTheirPixels) {
    struct Case {
        const char *name;
        int width, height;
        Bytes pixels;
        gktest::Img3Style style;
    };
    Bytes stripes(33 * 20);
    // Each row of 33 is the same: four columns per colour, with colour 8 alone in the last column.
    // Equal rows are what gives the encoder something to copy from the row above.
    for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = (uint8_t)((i % 33) / 4 % 16);
    Bytes long_run(320 * 200, 9);           // one run far beyond 271 pixels
    // The patterned row 150 splits the fill into a run of 48,000 pixels before it and one of
    // 15,680 after it.
    for (int x = 0; x < 320; ++x) long_run[(size_t)(150 * 320 + x)] = (uint8_t)(x % 16);
    std::vector<Case> cases = {
        {"one pixel", 1, 1, {7}, gktest::Img3Style::Packed},
        {"odd width copies rows", 33, 20, stripes, gktest::Img3Style::Packed},
        {"sixteen colours, runs of every length", 31, 17, pattern(31, 17, 5, 16), gktest::Img3Style::Packed},
        {"few colours in the local palette", 40, 40, pattern(40, 40, 6, 3), gktest::Img3Style::Packed},
        {"16-bit counts", 320, 200, long_run, gktest::Img3Style::Packed},
        {"a command per pixel", 13, 9, pattern(13, 9, 7, 16), gktest::Img3Style::Literal},
        {"the widest row", 1024, 6, pattern(1024, 6, 8, 2), gktest::Img3Style::Packed},
    };
    // Each case is checked twice over: the size in the item's first four bytes, low byte first
    // (width 320 is 0x40, 0x01), then the pixels through the expander.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes item = gktest::img3_encode(c.width, c.height, c.pixels, c.style);
        EXPECT_EQ(c.width, item[0] | item[1] << 8);
        EXPECT_EQ(c.height, item[2] | item[3] << 8);
        EXPECT_EQ(c.pixels, expand(item, c.width, c.height));
    }
}

TEST(GraphicsDatBuilderTest, Img3RefusesWhatTheExpanderCannotRead) {
    EXPECT_THROW(gktest::img3_encode(0, 5, {}), std::invalid_argument);
    // Colour 16 does not fit in the four bits of a pixel; 15 is the largest index.
    EXPECT_THROW(gktest::img3_encode(2, 1, {1, 16}), std::invalid_argument);
    // 257 x 255 pads to 258 x 255 = 65,790 pixels: beyond the 16-bit index.
    EXPECT_THROW(gktest::img3_encode(257, 255, Bytes(257 * 255, 1)), std::invalid_argument);
    // Every pixel a command of two nibbles: 64,000 bytes, beyond 32,768.
    EXPECT_THROW(gktest::img3_encode(320, 200, Bytes(320 * 200, 1), gktest::Img3Style::Literal),
                 std::invalid_argument);
}

TEST(GraphicsDatBuilderTest, LzwItemsDecodeWithTheBitmapDecoder) {
    std::mt19937 rng(11);
    Bytes noise(20000);
    for (auto &b : noise) b = (uint8_t)(rng() % 7);  // fills the dictionary and widens to 12 bits
    Bytes text;
    // The string has twelve characters with its space, so i % 12 never reaches the terminator.
    for (int i = 0; i < 3000; ++i) text.push_back((uint8_t)("ABRACADABRA "[i % 12]));
    // The run of six and the ABABABA input make LZW emit a code the decoder has not finished
    // defining. For six equal bytes the second code already stands for two of them, and the
    // decoder must derive it from the previous code.
    std::vector<Bytes> inputs = {{65}, {65, 65, 65, 65, 65, 65}, {65, 66, 65, 66, 65, 66, 65}, text, noise};
    // One state serves all inputs and is not reset here, so each decode must start without
    // leftovers from the one before.
    auto state = std::make_unique<Tk1V1LzwState>();
    for (const Bytes &in : inputs) {
        SCOPED_TRACE(in.size());
        Bytes code = gktest::graphics_lzw_encode(in);
        Bytes out(in.size() + 64, 0xEE);
        // Room beyond the expected size: the end code, not the size, stops it.
        long n = TK1_V1_GFX_LzwDecompressPc34Compat(state.get(), code.data(), (long)code.size(), out.data(),
                                                    (long)out.size());
        // Must hold before the buffer is cut to size; otherwise the comparison could hide output
        // that ran too long.
        ASSERT_EQ((long)in.size(), n);
        out.resize(in.size());
        EXPECT_EQ(in, out);
    }
}

TEST(GraphicsDatBuilderTest, FilesIndexTheSameInBothByteOrders) {
    // Items 0, 3 and 5 stay unset on purpose, so the index must also hold empty entries between
    // filled ones.
    gktest::GraphicsDatBuilder b(6);
    Bytes px = pattern(9, 5, 3, 16);
    b.set_picture(1, 9, 5, px);
    b.set_raw(2, {1, 2, 3, 4, 5});
    b.set_sound(4, Bytes(40, 200), 3);
    for (gktest::ByteOrder order : {gktest::ByteOrder::Little, gktest::ByteOrder::Big}) {
        Bytes file = b.build(order);
        Tk1GraphicsDatStream stream{};
        Tk1GraphicsDatHeader header{};
        ASSERT_EQ(1, F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(file.data(), (int64_t)file.size(), &stream,
                                                                          &header));
        EXPECT_EQ(6, header.item_count);
        // The data must end exactly at the end of the file, with nothing after the last item.
        EXPECT_EQ((int64_t)file.size(), header.data_end);
        // Compares each entry with what the builder kept, the empty ones included. Offsets are
        // read after build, so they belong to the file just parsed.
        for (int i = 0; i < 6; ++i) {
            Tk1GraphicsDatSelection s{};
            ASSERT_EQ(1, F0490_MEMORY_SelectGraphicFromHeader_Compat(&header, i, &s));
            EXPECT_EQ((int64_t)b.offset_of(i), s.offset);
            EXPECT_EQ(b.item(i).stored.size(), s.stored_size);
            EXPECT_EQ(b.item(i).expanded, s.expanded_size);
            EXPECT_EQ(b.item(i).width, s.width);
            EXPECT_EQ(b.item(i).height, s.height);
        }
        // The header is loaded afresh for each byte order, so it is freed in each pass.
        F0479_MEMORY_FreeGraphicsDatHeader_Compat(&header);
    }
    // The sound item: big-endian count, samples, the spare bytes.
    const Bytes &sound = b.item(4).stored;
    // 2 count bytes, 40 samples and 3 spare bytes make 45. The count covers the samples alone and
    // stays 40.
    ASSERT_EQ(2u + 40u + 3u, sound.size());
    EXPECT_EQ(0, sound[0]);
    EXPECT_EQ(40, sound[1]);
}

TEST(GraphicsDatBuilderTest, AssetLoaderDecodesBuiltPictures) {
    gktest::GraphicsDatBuilder b(4);
    Bytes even = pattern(16, 8, 1, 16), odd = pattern(7, 3, 2, 16);
    b.set_picture(0, 16, 8, even);
    b.set_picture(3, 7, 3, odd, gktest::Img3Style::Literal);
    Bytes file = b.build();
    M11AssetLoader loader{};
    ASSERT_EQ(1, M11_AssetLoader_InitFromBuffer(&loader, file.data(), file.size()));
    const M11Picture *p0 = M11_AssetLoader_Load(&loader, 0);
    // Picture 0 is compared only after picture 3 has been loaded, so a second load must not
    // disturb the first.
    const M11Picture *p3 = M11_AssetLoader_Load(&loader, 3);
    ASSERT_NE(nullptr, p0);
    ASSERT_NE(nullptr, p3);
    EXPECT_EQ(even, Bytes(p0->pixels, p0->pixels + 16 * 8));
    // The rows are seven pixels wide in the loader's result, 21 bytes in all, with no pad pixel
    // left in them.
    EXPECT_EQ(odd, Bytes(p3->pixels, p3->pixels + 7 * 3));
    EXPECT_EQ(nullptr, M11_AssetLoader_Load(&loader, 1));  // empty item
    // Comes last because the pictures handed out by the loader are read up to this point.
    M11_AssetLoader_Shutdown(&loader);
}

TEST(GraphicsDatBuilderTest, BuilderRefusesItemsTheIndexCannotHold) {
    gktest::GraphicsDatBuilder b(2);
    // 65,536 is one more than a 16-bit size can express.
    EXPECT_THROW(b.set_raw(0, Bytes(65536)), std::length_error);
    // Three spare bytes are accepted in the file test above; four are refused.
    EXPECT_THROW(b.set_sound(0, Bytes(10), 4), std::invalid_argument);
    // Bytes that do not shrink are not passed off as coded.
    EXPECT_THROW(b.set_compressed(1, {1, 2, 3}), std::invalid_argument);
    // With two items the valid indices are 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(b.set(2, {}), std::out_of_range);
}

}  // namespace
