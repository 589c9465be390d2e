// ITEM.IBS: the synthetic bank's records, palettes, graphics and images,
// and the parse's refusals on copies of the file with one field changed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_item_ibs.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// Parses the synthetic item bank, then follows one of its images through two more steps: binding
// it to a captured draw and decoding its pixels. The parser is all or nothing and answers with its
// return value. The binder and decoder can return 0 and still have refused, so their receipts must
// be read. The decoder needs the binder's receipt, which ties the order together: parse, bind,
// decode. CapturedDraw supplies a matching capture from which the cases depart.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Start of the image block, byte 43,008. The file's 100,352 bytes leave it 57,344, which is why an
// offset of 57,345 is past its end, as is a 32-byte lookup table starting at 57,313.
constexpr size_t k_block = 0xA800;
// Offsets in image entries count from the block's start. The first image has 16 * 16 / 2 = 128
// bytes of pixels at 2232, so the second one's begin at 2360.
constexpr uint32_t k_second_data = 2232 + 128;  // the 16 x 9 image's pixels

TEST(ZorvaItemIbs, SyntheticBank) {
    const std::string &b = gktest::zorva_disc_file("ITEM.IBS");
    auto bank = std::make_unique<ZorvaItemBank>();
    ASSERT_EQ(zorva_v1_item_ibs_parse_verified(u8(b), b.size(), 1, bank.get()), 0);
    EXPECT_TRUE(bank->parsed && bank->verified);
    EXPECT_EQ(bank->graphic_ref[7], 7);
    EXPECT_EQ(bank->graphic_ref[200], 0xFFFF);
    EXPECT_EQ(bank->image_ref[2], 225);
    // Items from 223 up have images in place of graphics: item 223 + 2 is images[2].
    EXPECT_EQ(bank->attribute1[10], (uint8_t)b[0x0800 + 400 + 1]);
    // Item records are 40 bytes long, so record 10 starts 400 bytes in. Its words are stored high
    // byte first.
    EXPECT_EQ(bank->attribute_word6[10],
              (uint8_t)b[0x0800 + 400 + 36] << 8 | (uint8_t)b[0x0800 + 400 + 37]);
    EXPECT_EQ(bank->palettes[1], 0x8421);
    EXPECT_EQ(bank->graphic_palette[9], 1);
    EXPECT_EQ(bank->graphic_number[9], 9);
    EXPECT_EQ(bank->graphic_palette[255], 255);  // the pair 255, 0: no graphic
    EXPECT_EQ(bank->graphic_number[255], 255);
    // Graphics take 128 bytes each; this is the last byte of number 222, the highest one accepted.
    EXPECT_EQ(bank->graphics[222][127], (uint8_t)b[0x3300 + 223 * 128 - 1]);
    ASSERT_EQ(bank->image_count, 4u);
    const uint16_t widths[4] = {16, 16, 32, 8}, heights[4] = {16, 9, 24, 8};
    for (uint32_t k = 0; k < 4; ++k) {
        const ZorvaItemImage &im = bank->images[k];
        EXPECT_EQ(im.item_number, 223 + k) << k;  // image id 0 is item 223
        EXPECT_EQ(im.width, widths[k]);
        EXPECT_EQ(im.height, heights[k]);
        // Two pixels share a byte and an odd pixel count rounds up. The 16 x 9 image needs 144 / 2
        // = 72 bytes.
        EXPECT_EQ(im.pixel_bytes, (widths[k] * heights[k] + 1u) / 2);
        EXPECT_TRUE(im.lookup_bound && im.pixels_present);
        EXPECT_EQ(im.pixels[0], (uint8_t)b[k_block + im.data_offset]);
    }
    EXPECT_EQ(bank->images[0].data_offset, 2232u);
    EXPECT_EQ(bank->images[0].data_span, 128u);
    // The second image shares the first one's loaded lookup slot.
    EXPECT_EQ(bank->images[1].lookup[5], bank->images[0].lookup[5]);
    // The span runs to the next entry's data offset, so it may exceed the pixels: 72 bytes of them
    // and a 32-byte table give 104.
    EXPECT_EQ(bank->images[1].data_span, 72u + 32u);  // up to the next image's table's data
    EXPECT_EQ(bank->images[3].data_span, 32u);        // up to the terminator's offset
}

TEST(ZorvaItemIbs, RefusedFiles) {
    const std::string &file = gktest::zorva_disc_file("ITEM.IBS");
    // An image entry takes 20 bytes: id at 0, draw mode at 2, lookup slot at 4, width at 6, height
    // at 8, data offset at 12 and lookup table offset at 16. Entry 4 is the terminator. A span is
    // shortened through the following entry: moving entry 2's data to 2360 + 71 leaves the 16 x 9
    // image one byte short of its 72.
    const std::vector<std::pair<const char *, std::function<void(std::string &)>>> cases = {
        {"100,351 bytes", [](std::string &b) { b.resize(100351); }},
        {"100,353 bytes", [](std::string &b) { b.push_back(0); }},
        {"record index byte off", [](std::string &b) { b[0x0800 + 40 * 9] = 10; }},
        {"graphic reference 256",
         [](std::string &b) { gktest::put_be16(b, 0x0800 + 40 * 3 + 20, 256); }},
        {"graphic pair with palette 8", [](std::string &b) { b[0x3100 + 2 * 4] = 8; }},
        {"graphic number 223", [](std::string &b) { b[0x3100 + 2 * 4 + 1] = (char)223; }},
        {"draw mode 0x0010",
         [](std::string &b) { gktest::put_be16(b, k_block + 20 * 2 + 2, 0x0010); }},
        {"an unloaded lookup slot",
         [](std::string &b) { gktest::put_be16(b, k_block + 20 + 4, 1); }},
        {"a 16 x 9 image with a span of 71",
         [](std::string &b) { gktest::put_be32(b, k_block + 20 * 2 + 12, k_second_data + 71); }},
        {"image id 109", [](std::string &b) { gktest::put_be16(b, k_block, 109); }},
        {"data offset 2,199", [](std::string &b) { gktest::put_be32(b, k_block + 12, 2199); }},
        {"lookup table offset 57,313",
         [](std::string &b) { gktest::put_be32(b, k_block + 16, 57313); }},
        {"terminator offset past the block",
         [](std::string &b) { gktest::put_be32(b, k_block + 80 + 12, 57345); }},
        {"the terminator overwritten by further entries",
         [](std::string &b) {
             // Writes id 0 at each later entry start up to the block's end, so the search for a
             // terminator finds none and has to stop by itself. Entry 2867 starts at 57,340, so
             // its id still fits in the block.
             for (uint32_t e = 4; e < 2868; ++e) gktest::put_be16(b, k_block + 20 * e, 0);
         }},
        {"zero width", [](std::string &b) { gktest::put_be16(b, k_block + 6, 0); }},
        {"65 x 64 pixels",
         [](std::string &b) {
             gktest::put_be16(b, k_block + 20 * 2 + 6, 65);
             gktest::put_be16(b, k_block + 20 * 2 + 8, 64);
         }},
    };
    auto bank = std::make_unique<ZorvaItemBank>();
    for (const auto &[name, change] : cases) {
        std::string b = file;
        change(b);
        // A stale value that the refused parse has to clear; without it, a zero left by the
        // previous case would prove nothing.
        bank->parsed = 7;
        EXPECT_EQ(zorva_v1_item_ibs_parse_verified(u8(b), b.size(), 1, bank.get()), -1) << name;
        EXPECT_EQ(bank->parsed, 0u) << name;
        EXPECT_EQ(bank->verified, 0u) << name;
    }
    // The unchanged file is refused as well when the fourth argument is 0.
    EXPECT_EQ(zorva_v1_item_ibs_parse_verified(u8(file), file.size(), 0, bank.get()), -1);
    EXPECT_EQ(zorva_v1_item_ibs_parse_verified(nullptr, file.size(), 1, bank.get()), -1);
    EXPECT_EQ(zorva_v1_item_ibs_parse_verified(u8(file), file.size(), 1, nullptr), -1);
}

}  // namespace

namespace {

// A captured draw of the bank's first image that agrees with it in every
// point; the cases change one point each.
struct CapturedDraw {
    // A reference, so the bank holding the image must outlive the draw.
    const ZorvaItemImage &image;
    std::string pixels, lookup, colours, command;
    ZorvaItemIbsCapture capture{};
    CapturedDraw(const ZorvaItemImage &im, const std::string &file) : image(im) {
        pixels.assign(reinterpret_cast<const char *>(im.pixels), im.pixel_bytes);
        // Sixteen words make 32 bytes. Splitting them by shifts gives the same byte order on any
        // host.
        for (uint16_t c : im.lookup) {
            lookup += (char)(c & 0xFF);  // the captures store words low byte first
            lookup += (char)(c >> 8);
        }
        colours = "colour RAM bytes";
        command.assign(32, '\0');
        command[4] = 0x08;  // draw mode 0x0008
        command[8] = 0x34;  // source address 0x1234
        command[9] = 0x12;
        // The size word holds the width in units of 8 pixels beside the height: 16 x 9 is stored
        // as 2 and 9.
        command[10] = (char)im.height;
        command[11] = (char)(im.width / 8);
        capture.item_ibs_digest = zorva_v1_fnv1a64(u8(file), file.size());
        // Has to come after the four strings are filled, since it takes their digests. The file's
        // digest is set apart from it, so refreshing leaves that one alone.
        refresh();
        capture.item_number = im.item_number;
        capture.draw_mode = 0x0008;
        capture.width = im.width;
        capture.height = im.height;
        capture.window_start = 0x1000;
        capture.window_end = 0x2000;
        // Lies inside the window from 0x1000 up to 0x2000.
        capture.draw_address = 0x1800;
        capture.pixel_bytes = im.pixel_bytes;
        // Must equal the address written low byte first into the command, or the command would
        // draw some other picture.
        capture.source_address = 0x1234;
        capture.present = 1;
    }
    // Makes the digests follow the bytes. A case that edits bytes calls this so that the capture
    // stays true to itself and the disagreement lies with the image; a case that leaves it out
    // tests the digest.
    void refresh() {
        capture.pixel_digest = zorva_v1_fnv1a64(u8(pixels), pixels.size());
        capture.lookup_digest = zorva_v1_fnv1a64(u8(lookup), lookup.size());
        capture.colour_digest = zorva_v1_fnv1a64(u8(colours), colours.size());
        capture.command_digest = zorva_v1_fnv1a64(u8(command), command.size());
    }
    int bind(const std::string &file, ZorvaItemIbsBindReceipt *r) const {
        return zorva_v1_item_ibs_bind_0008_vdp1_capture(
            &image, u8(file), file.size(), 1, &capture, u8(pixels), (long)pixels.size(), u8(lookup),
            (long)lookup.size(), u8(colours), (long)colours.size(), u8(command),
            (long)command.size(), r);
    }
};

TEST(ZorvaItemIbs, CaptureBindingAndDecode) {
    const std::string &file = gktest::zorva_disc_file("ITEM.IBS");
    auto bank = std::make_unique<ZorvaItemBank>();
    ASSERT_EQ(zorva_v1_item_ibs_parse_verified(u8(file), file.size(), 1, bank.get()), 0);
    const ZorvaItemImage &im = bank->images[1];  // 16 x 9
    ZorvaItemIbsBindReceipt bind;
    {
        // The draw is gone before the decode starts; the decoder works from the image and the
        // receipt.
        CapturedDraw draw(im, file);
        ASSERT_EQ(draw.bind(file, &bind), 0);
        EXPECT_EQ(bind.all_matched, 1u);
        EXPECT_EQ(bind.all_matched_again, 1u);
    }
    std::vector<uint8_t> px(16 * 9);
    ZorvaItemIbsDecodeReceipt dec;
    ASSERT_EQ(zorva_v1_item_ibs_decode_0008_vdp1_4bpp(&im, &bind, px.data(), (long)px.size(), &dec),
              0);
    EXPECT_EQ(dec.decoded, 1u);
    EXPECT_EQ(dec.pixels_written, 144u);
    // The high four bits are the left pixel. Pixel 143 is odd, so it is the low half of byte 143 /
    // 2 = 71.
    EXPECT_EQ(px[0], im.pixels[0] >> 4);
    EXPECT_EQ(px[1], im.pixels[0] & 15);
    EXPECT_EQ(px[143], im.pixels[71] & 15);
    // Room for 143 of 144 pixels: the call still returns 0, and the receipt shows the binding
    // accepted but nothing decoded.
    ASSERT_EQ(zorva_v1_item_ibs_decode_0008_vdp1_4bpp(&im, &bind, px.data(), 143, &dec), 0);
    EXPECT_EQ(dec.decoded, 0u);
    EXPECT_EQ(dec.bind_accepted, 1u);
    ASSERT_EQ(zorva_v1_item_ibs_decode_0008_vdp1_4bpp(&im, nullptr, px.data(), 144, &dec), 0);
    EXPECT_EQ(dec.bind_missing, 1u);
    EXPECT_EQ(dec.decoded, 0u);
    // A negative size counts as a bad argument, unlike one that is merely too small, so this one
    // fails by return value.
    EXPECT_EQ(zorva_v1_item_ibs_decode_0008_vdp1_4bpp(&im, &bind, px.data(), -1, &dec), -1);

    // One point changed at a time: which word of the receipt notices.
    const struct {
        const char *what;
        std::function<void(CapturedDraw &)> change;
        // A pointer to member lets one loop check a different receipt word for each case.
        uint32_t ZorvaItemIbsBindReceipt::*word;
    } cases[] = {
        {"pixel",
         [](CapturedDraw &d) {
             d.pixels[3] ^= 1;
             d.refresh();
         },
         &ZorvaItemIbsBindReceipt::pixels_match},
        {"lookup",
         [](CapturedDraw &d) {
             d.lookup[0] ^= 1;
             d.refresh();
         },
         &ZorvaItemIbsBindReceipt::lookup_matches},
        {"command digest", [](CapturedDraw &d) { d.capture.command_digest ^= 1; },
         &ZorvaItemIbsBindReceipt::command_matches},
        {"command source",
         [](CapturedDraw &d) {
             // The command now reads from 0x1235 while the capture says 0x1234. Its digest is
             // refreshed, so the contents have to give it away.
             d.command[8] = 0x35;
             d.refresh();
         },
         &ZorvaItemIbsBindReceipt::command_draws_image},
        // Mode 0x0008 is the lookup-table sprite; a bank sprite's command
        // (colour mode 0) draws some other picture.
        {"command as a bank sprite",
         [](CapturedDraw &d) {
             d.command[4] = 0x00;
             d.refresh();
         },
         &ZorvaItemIbsBindReceipt::command_draws_image},
        {"item number", [](CapturedDraw &d) { d.capture.item_number = 200; },
         &ZorvaItemIbsBindReceipt::identity_matches},
        {"file", [](CapturedDraw &d) { d.capture.item_ibs_digest ^= 1; },
         &ZorvaItemIbsBindReceipt::item_ibs_matches},
    };
    for (const auto &c : cases) {
        // Built anew for each case, so that exactly one point differs from the image.
        CapturedDraw draw(im, file);
        c.change(draw);
        ASSERT_EQ(draw.bind(file, &bind), 0) << c.what;
        EXPECT_EQ(bind.*(c.word), 0u) << c.what;
        EXPECT_EQ(bind.all_matched, 0u) << c.what;
    }
    // The capture's own checks: nothing at all; the image's: the first word.
    CapturedDraw outside(im, file);
    // The window's end is exclusive: an address equal to it is already outside.
    outside.capture.draw_address = 0x2000;
    ASSERT_EQ(outside.bind(file, &bind), 0);
    EXPECT_EQ(bind.address_below_window_end, 0u);
    CapturedDraw short_lookup(im, file);
    // Thirty bytes are one word short of the 16-colour table. The capture's own checks pass, so
    // the first word is set while the match as a whole fails.
    short_lookup.lookup.resize(30);
    ASSERT_EQ(short_lookup.bind(file, &bind), 0);
    EXPECT_EQ(bind.address_below_window_end, 1u);
    EXPECT_EQ(bind.all_matched, 0u);
    CapturedDraw draw(im, file);
    // Called directly because bind() passes 1 for the argument that is 0 here. The sizes are those
    // of the four strings: 72 pixel bytes, 32 lookup, 16 colour and 32 command.
    EXPECT_EQ(zorva_v1_item_ibs_bind_0008_vdp1_capture(
                  &im, u8(file), file.size(), 0, &draw.capture, u8(draw.pixels), 72,
                  u8(draw.lookup), 32, u8(draw.colours), 16, u8(draw.command), 32, &bind),
              -1);
}

}  // namespace
