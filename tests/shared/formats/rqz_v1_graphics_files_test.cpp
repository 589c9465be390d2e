/*
 * Checks the readers of FM Towns and Amiga graphics files: recognising a file, finding an item,
 * drawing its picture commands, copying raw items and summing up a whole file in a receipt. The
 * tests build their files in memory and then change sizes, tables or capacities to reach the
 * refusals. Probe, item and decode calls return 1 for success and 0 for refusal, while the
 * whole-file receipt calls return 0 for success and -1 for refusal. An FM Towns file with bad
 * items still gets its receipt, which counts them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/audio_fixtures.h"
#include "support/rqz_graphics_builders.h"
#include "shared/formats/rqz_v1_graphics_files.h"

TEST(RqzGraphicsFiles, RecognisesFmtownsFilesBySignatureCountAndSize) {
    std::string f(400000, '\0');
    gktest::put_le16(f, 0, 0x8001);
    gktest::put_le16(f, 2, 728);
    // The later writes to f change bytes in place without resizing it, so this pointer stays good
    // for the whole test.
    const uint8_t *b = reinterpret_cast<const uint8_t *>(f.data());
    EXPECT_EQ(rqz_v1_fmtowns_graphics_probe(b, f.size()), 1);
    EXPECT_EQ(rqz_v1_fmtowns_graphics_probe(b, 389999), 0);
    // One byte above 420,000, a size that a later test shows to be accepted.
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
    // After the four bytes of signature and count come n stored sizes, then n expanded sizes, both
    // as 16-bit words. The item data starts at 4 + 8 * n, here 5,604, and the rest of the table
    // stays zero.
    std::string f((size_t)(4 + 8 * n), '\0');
    f[0] = (char)0x80;
    f[1] = 0x01;
    gktest::put_be16(f, 2, n);
    // The five items before item 5 add up to 300,000, which does not fit in 16 bits, so the
    // running offset must be wider than the table's entries. Item 5 starts at 5,604 + 300,000 =
    // 305,604.
    for (int i = 0; i < 5; ++i) gktest::put_be16(f, 4 + 2 * (size_t)i, 60000);
    gktest::put_be16(f, 4 + 2 * 5, 10);
    gktest::put_be16(f, 4 + 2 * n + 2 * 5, 20);
    // Just enough data for item 5 to end on the last byte of the file, so a size one byte smaller
    // must be refused.
    f += std::string(300010, 'x');
    const uint8_t *b = reinterpret_cast<const uint8_t *>(f.data());
    RqzV1AmigaGraphicsItem item;
    ASSERT_EQ(rqz_v1_amiga_graphics_item(b, f.size(), 5, &item), 1);
    EXPECT_EQ(item.offset, (uint32_t)(4 + 8 * n + 300000));
    EXPECT_EQ(item.stored_size, 10);
    EXPECT_EQ(item.expanded_size, 20);
    EXPECT_EQ(rqz_v1_amiga_graphics_item(b, f.size() - 1, 5, &item), 0);
    // Indexes run from 0 to 699, so 700 is the first one outside.
    EXPECT_EQ(rqz_v1_amiga_graphics_item(b, f.size(), 700, &item), 0);
    EXPECT_EQ(rqz_v1_amiga_graphics_item(b, f.size(), -1, &item), 0);
    f[1] = 0x02;
    EXPECT_EQ(rqz_v1_amiga_graphics_item(b, f.size(), 5, &item), 0);
}

namespace {

using rqztest::Bytes;

// One picture to draw: its commands, and the expected result as one byte per pixel, row after row.
struct Img2Case {
    const char *name;
    uint16_t width, height;
    Bytes commands;
    Bytes expected;  // empty: the picture is refused
};

}  // namespace

TEST(RqzGraphicsFiles, Img2CommandsDrawRowsOrFail) {
    // The low four bits of a command are its colour and the high four its kind. Kinds 0 to 7 carry
    // the count themselves: 0x23 draws 2 + 1 = 3 pixels of colour 3. The others read a count t of
    // one or two bytes. 0xB3 0x04 copies 4 + 1 = 5 pixels from the row above and then adds one of
    // colour 3, six in all, which fills the second row of that case.
    const Img2Case cases[] = {
        {"short run: (c >> 4) + 1 pixels", 3, 1, {0x23}, {3, 3, 3}},
        {"one-byte count: t + 1 pixels", 3, 1, {0x87, 0x02}, {7, 7, 7}},
        {"two-byte count, big-endian", 4, 1, {0xC1, 0x00, 0x03}, {1, 1, 1, 1}},
        {"packed, t even: own colour then t/2 bytes", 3, 1, {0x90, 0x02, 0xAB}, {0, 0xA, 0xB}},
        {"packed, t odd: (t+1)/2 bytes", 4, 1, {0x91, 0x03, 0x12, 0x34}, {1, 2, 3, 4}},
        {"copy from above then one colour", 6, 2, {0x0F, 0x1E, 0x2D, 0xB3, 0x04},
         {15, 14, 14, 13, 13, 13, 15, 14, 14, 13, 13, 3}},
        {"runs wrap onto the next row", 2, 2, {0x35}, {5, 5, 5, 5}},
        {"bytes after the last row are ignored", 2, 1, {0x14, 0xFF, 0xFF}, {4, 4}},
        {"mode 10 is invalid", 2, 1, {0xA5, 0x01}, {}},
        {"copy from above in row 0", 2, 1, {0xB3, 0x00}, {}},
        {"ends inside a row", 3, 1, {0x14}, {}},
        {"no commands at all", 1, 1, {}, {}},
        {"run past the last pixel", 2, 1, {0x24}, {}},
        {"count byte missing", 2, 1, {0x84}, {}},
        {"two-byte count cut short", 2, 1, {0xC4, 0x00}, {}},
        {"packed bytes missing", 4, 1, {0x91, 0x03, 0x12}, {}},
    };
    for (const Img2Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes picture = rqztest::img2(c.width, c.height, c.commands);
        // 0xEE is no colour, so a pixel that was not written cannot match the expected picture.
        Bytes out((size_t)c.width * c.height, 0xEE);
        RqzV1Img2Receipt receipt;
        const int ok =
            rqz_v1_fmtowns_img2_decode(picture.data(), picture.size(), c.width, c.height, out.data(), out.size(), &receipt);
        EXPECT_EQ(ok, c.expected.empty() ? 0 : 1);
        if (ok) {
            EXPECT_EQ(out, c.expected);
            EXPECT_EQ(receipt.valid, 1u);
            EXPECT_EQ(receipt.decoded, 1u);
            EXPECT_EQ(receipt.raw, 0u);
            EXPECT_EQ(receipt.output_bytes, out.size());
            EXPECT_EQ(receipt.output_hash, rqz_v1_fnv1a32(out.data(), out.size()));
            EXPECT_EQ(receipt.input_bytes, picture.size());
        } else {
            EXPECT_EQ(receipt.valid, 0u) << "a failed decode of a well-formed header leaves no receipt";
        }
    }
}

TEST(RqzGraphicsFiles, Img2StridedRowsAndHeaderRefusals) {
    // 0xB3 0x04 in row 1: five pixels from row 0, then colour 3.
    const Bytes picture = rqztest::img2(6, 2, {0x51, 0xB3, 0x04, 0x77});
    // Two rows at a pitch of 8, each with two bytes of padding after its six pixels.
    Bytes out(2 * 8, 0xEE);
    RqzV1Img2Receipt receipt;
    ASSERT_EQ(rqz_v1_fmtowns_img2_decode_strided(picture.data(), picture.size(), 6, 2, 8, out.data(), out.size(),
                                                 &receipt),
              1);
    EXPECT_EQ(out, (Bytes{1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 3, 0, 0})) << "padding is cleared";
    // Four bytes of header and the three command bytes 0x51, 0xB3 and 0x04. Decoding stops as soon
    // as the last row is full.
    EXPECT_EQ(receipt.consumed_bytes, 7u) << "the trailing command is not read";
    // The padding counts as output: 2 rows * 8 bytes.
    EXPECT_EQ(receipt.output_bytes, 16u);
    EXPECT_EQ(rqz_v1_fmtowns_img2_decode_strided(picture.data(), picture.size(), 6, 2, 8, out.data(), 15, nullptr), 0);
    EXPECT_EQ(rqz_v1_fmtowns_img2_decode_strided(picture.data(), picture.size(), 6, 2, 5, out.data(), 16, nullptr), 0)
        << "pitch below the width";
    // Refused for the pitch itself, since the capacity given is more than the 2 * 641 = 1,282
    // bytes such rows would take.
    EXPECT_EQ(rqz_v1_fmtowns_img2_decode_strided(picture.data(), picture.size(), 6, 2, 641, out.data(), 2000, nullptr),
              0);

    // A header that is not the expected size: the bytes are taken as raw.
    Bytes packed(12);
    // The header says 6 x 2 but 6 x 3 is asked for. The return value is 0 because nothing was
    // decoded, yet the receipt is valid and describes the bytes as raw, so a caller has to look at
    // both.
    ASSERT_EQ(rqz_v1_fmtowns_img2_decode(picture.data(), picture.size(), 6, 3, packed.data(), 100, &receipt), 0);
    EXPECT_EQ(receipt.valid, 1u);
    EXPECT_EQ(receipt.raw, 1u);
    EXPECT_EQ(receipt.decoded, 0u);
    EXPECT_EQ(receipt.input_hash, rqz_v1_fnv1a32(picture.data(), picture.size()));
    EXPECT_EQ(rqz_v1_fmtowns_img2_decode(picture.data(), picture.size(), 6, 2, packed.data(), 11, &receipt), 0)
        << "capacity below width x height";
    // The size matches this time, so a buffer that is too small is not mistaken for raw data.
    EXPECT_EQ(receipt.raw, 0u);
    // The count is 0x0190 = 400, so the command draws exactly 401 pixels. The commands are
    // therefore in order, and it is the height that is refused.
    const Bytes tall = rqztest::img2(1, 401, {0xC0, 0x01, 0x90});
    Bytes big(401);
    EXPECT_EQ(rqz_v1_fmtowns_img2_decode(tall.data(), tall.size(), 1, 401, big.data(), big.size(), nullptr), 0);
}

TEST(RqzGraphicsFiles, FmtownsItemsDecodeCopyAndCount) {
    // Five of the 728 items are filled in. The numbers left out of the map become empty items,
    // which makes 723.
    std::map<int, rqztest::FmtownsItem> items;
    items[0] = rqztest::fmtowns_picture(3, 2, {0x54});
    items[1] = {Bytes{'R', 'A', 'W', '!', 0x00}, 0, 0, -1};                 // raw: equal sizes, no table size
    items[3] = {Bytes{1, 2}, 1, 1, -1};                                      // bad: under 4 bytes
    items[4] = {rqztest::img2(2, 2, {0x34}), 2, 3, 40};                      // bad: table size differs
    items[727] = rqztest::fmtowns_picture(2, 1, {0x19});
    const Bytes file = rqztest::fmtowns_file(items);
    const uint8_t *b = file.data();

    Bytes out(64, 0xEE);
    RqzV1Img2Receipt receipt;
    ASSERT_EQ(rqz_v1_fmtowns_graphics_decode_item(b, file.size(), 0, out.data(), out.size(), &receipt), 1);
    // 0x54 draws 5 + 1 = 6 pixels of colour 4, the whole 3 x 2 picture.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), Bytes(6, 4));
    EXPECT_EQ(receipt.item_offset, RQZ_FMTOWNS_GRAPHICS_HEADER_SIZE);
    EXPECT_EQ(receipt.width, 3);
    // 727 is the last item of the table.
    ASSERT_EQ(rqz_v1_fmtowns_graphics_decode_item(b, file.size(), 727, out.data(), out.size(), &receipt), 1);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 2), (Bytes{9, 9}));
    EXPECT_EQ(rqz_v1_fmtowns_graphics_decode_item(b, file.size(), 728, out.data(), out.size(), &receipt), 0);
    EXPECT_EQ(rqz_v1_fmtowns_graphics_decode_item(b, file.size(), -1, out.data(), out.size(), &receipt), 0);
    // Item 0 needs six bytes, one more than the capacity given.
    EXPECT_EQ(rqz_v1_fmtowns_graphics_decode_item(b, file.size(), 0, out.data(), 5, &receipt), 0);
    EXPECT_EQ(rqz_v1_fmtowns_graphics_decode_item(b, file.size(), 2, out.data(), out.size(), &receipt), 0) << "empty";
    ASSERT_EQ(rqz_v1_fmtowns_graphics_decode_item(b, file.size(), 4, out.data(), out.size(), &receipt), 0);
    EXPECT_EQ(receipt.raw, 1u) << "not a picture of the table's size";

    ASSERT_EQ(rqz_v1_fmtowns_graphics_copy_raw_item(b, file.size(), 1, out.data(), out.size(), &receipt), 1);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{'R', 'A', 'W', '!', 0x00}));
    EXPECT_EQ(receipt.raw, 1u);
    // Item 1 follows item 0, which is stored in five bytes: four of header and one command.
    EXPECT_EQ(receipt.item_offset, RQZ_FMTOWNS_GRAPHICS_HEADER_SIZE + 5);
    EXPECT_EQ(receipt.input_hash, receipt.output_hash);
    EXPECT_EQ(rqz_v1_fmtowns_graphics_copy_raw_item(b, file.size(), 1, out.data(), 4, &receipt), 0);
    EXPECT_EQ(rqz_v1_fmtowns_graphics_copy_raw_item(b, file.size(), 4, out.data(), out.size(), &receipt), 0)
        << "stored and decoded sizes differ";

    RqzV1FmtownsGraphicsReceipt fr;
    // Returns 0 although some items are bad. Items 0 and 727 are good and items 1, 3 and 4 are
    // bad: 2 + 723 + 3 = 728.
    ASSERT_EQ(rqz_v1_fmtowns_graphics_receipt(b, file.size(), &fr), 0);
    EXPECT_EQ(fr.item_count, 728);
    EXPECT_EQ(fr.good_items, 2u);
    EXPECT_EQ(fr.empty_items, 723u);
    EXPECT_EQ(fr.bad_items, 3u) << "raw, short and mis-sized items";
    EXPECT_EQ(fr.header_hash, rqz_v1_fnv1a32(b, RQZ_FMTOWNS_GRAPHICS_HEADER_SIZE));
    EXPECT_EQ(rqz_v1_fmtowns_graphics_receipt(b, file.size(), nullptr), -1);

    // Both sizes are refused by each of the three calls, so decoding and copying check the file
    // themselves and do not depend on a receipt having been made first.
    for (size_t size : {389999u, 420001u}) {
        const Bytes odd = rqztest::fmtowns_file(items, size);
        EXPECT_EQ(rqz_v1_fmtowns_graphics_receipt(odd.data(), odd.size(), &fr), -1) << size;
        EXPECT_EQ(fr.valid, 0u);
        EXPECT_EQ(rqz_v1_fmtowns_graphics_decode_item(odd.data(), odd.size(), 0, out.data(), out.size(), &receipt), 0);
        EXPECT_EQ(rqz_v1_fmtowns_graphics_copy_raw_item(odd.data(), odd.size(), 1, out.data(), out.size(), &receipt),
                  0);
    }
    const Bytes largest = rqztest::fmtowns_file(items, 420000);
    EXPECT_EQ(rqz_v1_fmtowns_graphics_receipt(largest.data(), largest.size(), &fr), 0);
}

TEST(RqzGraphicsFiles, FmtownsItemsThatRunPastTheFileAreRefused) {
    // Stored sizes that add up past the end: every later item is out of
    // reach, and the receipt counts them as bad.
    Bytes file = rqztest::fmtowns_file({{5, rqztest::fmtowns_picture(1, 1, {0x03})}});
    // Sets the stored sizes of items 0 to 7 to 65,535. Item 7 would then start at least 7 * 65,535
    // = 458,745 bytes in, beyond the 420,000 that a file may have.
    for (int i = 0; i < 8; ++i) {
        file[4 + 2 * i] = 0xFF;
        file[5 + 2 * i] = 0xFF;
    }
    Bytes out(16);
    RqzV1Img2Receipt receipt;
    EXPECT_EQ(rqz_v1_fmtowns_graphics_decode_item(file.data(), file.size(), 7, out.data(), out.size(), &receipt), 0);
    EXPECT_EQ(rqz_v1_fmtowns_graphics_copy_raw_item(file.data(), file.size(), 7, out.data(), out.size(), &receipt),
              0);
    RqzV1FmtownsGraphicsReceipt fr;
    ASSERT_EQ(rqz_v1_fmtowns_graphics_receipt(file.data(), file.size(), &fr), 0);
    EXPECT_EQ(fr.good_items, 0u);
    // Only the sum is checked: with no good items, the 728 must be split between empty and bad.
    EXPECT_EQ(fr.empty_items + fr.bad_items, 728u);
}

TEST(RqzGraphicsFiles, AmigaItemsDecodeOnlyWhenStoredPlainly) {
    // Legacy picture code: big-endian width and height, then nibble runs.
    const Bytes picture{0x00, 0x03, 0x00, 0x01, 0x26};
    // Both items store the same five bytes, but item 1 has 99 as its expanded size. Differing
    // sizes mark an item as compressed.
    const Bytes file = rqztest::amiga_file(700, {{0, picture}, {1, picture}}, {{1, 99}});
    Bytes out(16, 0xEE);
    uint16_t w = 7, h = 7;
    ASSERT_EQ(rqz_v1_amiga_graphics_decode_item(file.data(), file.size(), 0, out.data(), out.size(), &w, &h), 1);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    // 0x26 draws 2 + 1 = 3 pixels of colour 6.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), Bytes(3, 6));
    // Set back to 7, so that the zeros below must come from the refused call and not from the one
    // before.
    w = h = 7;
    EXPECT_EQ(rqz_v1_amiga_graphics_decode_item(file.data(), file.size(), 1, out.data(), out.size(), &w, &h), 0)
        << "a compressed item is not decoded";
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Item 2 was not given to the builder, so it is empty.
    EXPECT_EQ(rqz_v1_amiga_graphics_decode_item(file.data(), file.size(), 2, out.data(), out.size(), &w, &h), 0);

    RqzV1AmigaGraphicsReceipt receipt;
    ASSERT_EQ(rqz_v1_amiga_graphics_receipt(file.data(), file.size(), &receipt), 0);
    EXPECT_EQ(receipt.valid, 1u);
    EXPECT_EQ(receipt.item_count, 700);
    EXPECT_EQ(receipt.file_size, 300000u);
    EXPECT_EQ(receipt.language_code, 0u) << "an unknown file keeps codes 0";
    EXPECT_EQ(receipt.version_code, 0u);
    // The digest is filled in even when the file is not a known one.
    EXPECT_NE(Bytes(receipt.md5, receipt.md5 + 16), Bytes(16, 0));
    // A file of 700 items was accepted above; one item fewer, or 801, makes the whole file
    // invalid.
    for (int count : {699, 801}) {
        const Bytes odd = rqztest::amiga_file(count, {{0, picture}});
        EXPECT_EQ(rqz_v1_amiga_graphics_receipt(odd.data(), odd.size(), &receipt), -1) << count;
        EXPECT_EQ(receipt.valid, 0u);
    }
    EXPECT_EQ(rqz_v1_amiga_graphics_receipt(file.data(), file.size(), nullptr), -1);
}
