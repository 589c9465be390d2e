/*
 * Two readers of graphics files are run on buffers built in memory. The first accepts or refuses a
 * whole buffer by its two leading little-endian words and its length. The second reads a
 * big-endian header and finds one item by adding up the stored sizes of the items before it. Each
 * refusal changes one property of an input that was otherwise accepted, or passes a null buffer or
 * a bad index.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio_fixtures.h"
#include "rqz_v1_graphics_files.h"

TEST(RqzGraphicsFiles, RecognisesFmtownsFilesBySignatureCountAndSize) {
    std::string f(400000, '\0');
    gktest::put_le16(f, 0, 0x8001);
    gktest::put_le16(f, 2, 728);
    const uint8_t *b = reinterpret_cast<const uint8_t *>(f.data());
    EXPECT_EQ(rqz_v1_fmtowns_graphics_probe(b, f.size()), 1);
    // The same bytes with a smaller stated length are refused, so the size test uses the argument;
    // 420001 fails at the other end.
    EXPECT_EQ(rqz_v1_fmtowns_graphics_probe(b, 389999), 0);
    std::string big(420001, 0);
    gktest::put_le16(big, 0, 0x8001);
    gktest::put_le16(big, 2, 728);
    EXPECT_EQ(rqz_v1_fmtowns_graphics_probe(reinterpret_cast<const uint8_t *>(big.data()), big.size()), 0);
    gktest::put_le16(f, 2, 727);
    EXPECT_EQ(rqz_v1_fmtowns_graphics_probe(b, f.size()), 0);
    EXPECT_EQ(rqz_v1_fmtowns_graphics_probe(nullptr, 400000), 0);
}

TEST(RqzGraphicsFiles, FindsAmigaItemsInsideTheFile) {
    const int n = 700;
    // The header takes 4 + 8 * 700 = 5604 bytes. Stored sizes start at offset 4 and expanded sizes
    // at 4 + 2 * 700, two bytes for each item.
    std::string f((size_t)(4 + 8 * n), '\0');
    f[0] = (char)0x80;
    f[1] = 0x01;
    gktest::put_be16(f, 2, n);
    // Five items of 60000 bytes add up to 300000, which no longer fits in 16 bits, so the running
    // offset must be wider than the sizes it adds.
    for (int i = 0; i < 5; ++i) gktest::put_be16(f, 4 + 2 * (size_t)i, 60000);
    gktest::put_be16(f, 4 + 2 * 5, 10);
    gktest::put_be16(f, 4 + 2 * n + 2 * 5, 20);
    f += std::string(300010, 'x');
    const uint8_t *b = reinterpret_cast<const uint8_t *>(f.data());
    RqzV1AmigaGraphicsItem item;
    ASSERT_EQ(rqz_v1_amiga_graphics_item(b, f.size(), 5, &item), 1);
    EXPECT_EQ(item.offset, (uint32_t)(4 + 8 * n + 300000));
    EXPECT_EQ(item.stored_size, 10);
    EXPECT_EQ(item.expanded_size, 20);
    // Item 5 starts at 305604 and ends at 305614, exactly the file's length. One byte less would
    // cut it short.
    EXPECT_EQ(rqz_v1_amiga_graphics_item(b, f.size() - 1, 5, &item), 0);
    // Indexes run from 0 to 699, so 700 is the first one past the end.
    EXPECT_EQ(rqz_v1_amiga_graphics_item(b, f.size(), 700, &item), 0);
    EXPECT_EQ(rqz_v1_amiga_graphics_item(b, f.size(), -1, &item), 0);
    f[1] = 0x02;
    EXPECT_EQ(rqz_v1_amiga_graphics_item(b, f.size(), 5, &item), 0);
}
