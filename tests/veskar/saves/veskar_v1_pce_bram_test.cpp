// Title D's Backup RAM image: its classification, the current slot's body
// with its byte-planar tables, and a new body encoded into a template image
// that changes nothing but that body.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/veskar_bram_builder.h"
#include "veskar/saves/veskar_v1_pce_bram.h"

namespace {

using Image = std::vector<uint8_t>;

// The iterator range keeps zero bytes, so the file is exactly as long as the image.
bool put(const std::string &path, const Image &bytes) {
    return gktest::write_file(path, std::string(bytes.begin(), bytes.end()));
}

// A verdict of 1 says only that a save entry is there. The body can be decoded only if the layout
// is known and the slot byte is valid as well, so the rows check these answers separately.
TEST(VeskarBram, Classification) {
    struct Case {
        const char *name;
        Image image;
        int verdict;
        int layout_known, slot_valid;
    };
    Image no_magic = gktest::veskar_bram_image();
    no_magic[0] = 'X';
    Image no_entry = gktest::veskar_bram_image();
    // This name differs from the one looked for in its seventh character, '-' for '.', and that is
    // enough for "no entry name". The next image keeps the "TKS-SG." part and changes the digits,
    // which still counts as an entry. Copying 10 bytes to 22 stops just short of 32, where the
    // first body starts.
    std::memcpy(&no_entry[22], "TKS-SG-001", 10);
    Image other_name = gktest::veskar_bram_image();
    std::memcpy(&other_name[22], "TKS-SG.002", 10);
    Image other_length = gktest::veskar_bram_image();
    other_length[16] = 0xAA;
    Image other_byte21 = gktest::veskar_bram_image();
    other_byte21[21] = 12;
    Image slot3 = gktest::veskar_bram_image();
    // The slot byte follows the three bodies: 32 + 3 * 136 = 440. Slots run from 0 to 2, so 3 is
    // the first value out of range.
    slot3[440] = 3;
    Image moved = gktest::veskar_bram_image();  // an entry name elsewhere still says "a save entry"
    // The name at 22 has to go first, or an entry would still stand at its usual place.
    std::memcpy(&moved[22], "XXXXXXXXXX", 10);
    std::memcpy(&moved[1000], "TKS-SG.123", 10);
    // The 2049 zero bytes have no magic either, yet the verdict is -2, so the length is judged
    // before the contents.
    const Case cases[] = {
        {"the fixture", gktest::veskar_bram_image(), 1, 1, 1},
        {"one byte too many", Image(2049, 0), -2, 0, 0},
        {"no HUBM", no_magic, -3, 0, 0},
        {"no entry name", no_entry, -4, 0, 0},
        {"another entry name", other_name, 1, 0, 0},
        {"another entry length", other_length, 1, 0, 0},
        {"another byte 21", other_byte21, 1, 0, 0},
        {"slot byte 3", slot3, 1, 1, 0},
        {"a name away from its place", moved, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is set here, so the expectations hold only if the classifier fills the fields on
        // refusals too.
        VeskarV1PceBramInfo info;
        EXPECT_EQ(veskar_v1_pce_bram_classify(c.image.data(), c.image.size(), &info), c.verdict);
        EXPECT_EQ(info.verdict, c.verdict);
        EXPECT_EQ(info.layout_known, c.layout_known);
        EXPECT_EQ(info.slot_valid, c.slot_valid);
        // The campaign byte is the first byte of the current body, so without a valid slot there
        // is no place to read it from.
        EXPECT_EQ(info.campaign_byte_read, c.slot_valid);
        VeskarV1PceBramBody body;
        EXPECT_EQ(veskar_v1_pce_bram_decode_original_body(c.image.data(), c.image.size(), &body),
                  c.slot_valid);
    }
    VeskarV1PceBramInfo info;
    // Index 8 is the last row, the name moved to 1000; a row added before it shifts this index.
    const Image moved_copy = cases[8].image;
    veskar_v1_pce_bram_classify(moved_copy.data(), moved_copy.size(), &info);
    EXPECT_EQ(info.entry_name_offset, 1000u);
    EXPECT_EQ(veskar_v1_pce_bram_classify(nullptr, 2048, &info), -1);

    // The fixture's slot 1 in use: its offsets follow the slot.
    const Image second = gktest::veskar_bram_image({0x86, 1});
    veskar_v1_pce_bram_classify(second.data(), second.size(), &info);
    EXPECT_EQ(info.slot, 1);
    // 32 + 136 * 1 = 168.
    EXPECT_EQ(info.body_offset, 168u);
    EXPECT_EQ(info.campaign_byte, 0x86);
    EXPECT_EQ(info.restorable, 1);
}

TEST(VeskarBram, ReadsAtMostOneByteMoreThanAnImageFromAFile) {
    gktest::TempDir dir;
    const Image image = gktest::veskar_bram_image();
    Image longer = image;
    // The first 2048 bytes remain a good image, so only the length can cause the refusal.
    longer.resize(1 << 20, 0);
    ASSERT_TRUE(put(dir.file("save.bram"), image));
    ASSERT_TRUE(put(dir.file("long.bram"), longer));
    ASSERT_TRUE(put(dir.file("2049.bram"), Image(2049, 0)));
    // A plain open of a fifo for reading waits for a writer, so a reader that did not turn it away
    // would hang this test.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    VeskarV1PceBramInfo info;
    EXPECT_EQ(veskar_v1_pce_bram_classify_path(dir.file("save.bram").c_str(), &info), 1);
    EXPECT_EQ(veskar_v1_pce_bram_classify_path(dir.file("long.bram").c_str(), &info), -2);
    // The size is what was read, not the file's megabyte: 2048 + 1 bytes are enough to tell that a
    // file is too long.
    EXPECT_EQ(info.size, 2049u);
    EXPECT_EQ(veskar_v1_pce_bram_classify_path(dir.file("2049.bram").c_str(), &info), -2);
    for (const std::string &path : {dir.file("missing"), dir.file("fifo"), dir.path()}) {
        EXPECT_EQ(veskar_v1_pce_bram_classify_path(path.c_str(), &info), -1) << path;
        // The same info was filled by the calls above, so a failed read has to reset the size.
        EXPECT_EQ(info.size, 0u);
    }
    VeskarV1PceBramBody body;
    EXPECT_EQ(veskar_v1_pce_bram_decode_original_body_path(dir.file("save.bram").c_str(), &body),
              1);
    // The decoders answer 0 for a missing file, where the classifier answers -1.
    EXPECT_EQ(veskar_v1_pce_bram_decode_original_body_path(dir.file("missing").c_str(), &body), 0);
    VeskarV1PceBramRecord record;
    EXPECT_EQ(
        veskar_v1_pce_bram_decode_original_record_path(dir.file("save.bram").c_str(), &record), 1);
    // A record is the three bodies and the slot byte together: 3 * 136 + 1 = 409 bytes from 32 on.
    EXPECT_EQ(std::memcmp(record.data, image.data() + 32, 409), 0);
    EXPECT_EQ(record.data[408], 0);  // the slot byte
}

TEST(VeskarBram, BodyTablesAreBytePlanar) {
    Image image = gktest::veskar_bram_image();
    // Marks at the places the layout gives: 16-bit value 0 at 14 (low) and
    // 34 (high); 32-bit value 19 at 73, 93, 113 and 133.
    uint8_t *body = &image[32];
    // The halves of a 16-bit value lie 20 bytes apart: 0x34 at 14 and 0x12 at 34 give 0x1234.
    body[14] = 0x34;
    body[34] = 0x12;
    // The four planes of the 32-bit values start at 54, 74, 94 and 114, lowest byte first. Index
    // 19 is the last of each plane, so its top byte, 133, is also the last byte of the body.
    body[73] = 0x44;
    body[93] = 0x33;
    body[113] = 0x22;
    body[133] = 0x11;
    VeskarV1PceBramBody b;
    ASSERT_EQ(veskar_v1_pce_bram_decode_original_body(image.data(), image.size(), &b), 1);
    EXPECT_EQ(b.values16[0], 0x1234);
    EXPECT_EQ(b.values32[19], 0x11223344u);
    EXPECT_EQ(b.words[0], 120);
    EXPECT_EQ(b.bytes[6], 16);
    uint8_t again[134];
    ASSERT_EQ(veskar_v1_pce_bram_encode_original_body(&b, again, sizeof again), 1);
    // Comparing all 134 bytes also covers the fields that were not marked, so the encoder must be
    // the exact inverse of the decoder.
    EXPECT_EQ(std::memcmp(again, body, 134), 0);
}

TEST(VeskarBram, CampaignBytes) {
    struct Case {
        uint8_t byte;
        int restorable;
    } cases[] = {{0x00, 0}, {0x01, 1}, {0x06, 1}, {0x07, 0},
                 {0x3F, 0}, {0x80, 1}, {0x86, 1}, {0x87, 0}};
    // In these rows a byte passes when it is not zero and its low seven bits are at most 6. 0x86
    // leaves 6 and passes, 0x87 leaves 7 and fails; 0x80 leaves 0 and passes, though 0x00 does
    // not.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(veskar_v1_pce_bram_campaign_byte_restorable(c.byte), c.restorable);
        Image image = gktest::veskar_bram_image({c.byte, 0});
        VeskarV1PceBramBody body;
        // The body decodes whatever its campaign byte; only a restorable one encodes.
        ASSERT_EQ(veskar_v1_pce_bram_decode_original_body(image.data(), image.size(), &body), 1);
        uint8_t out[134];
        EXPECT_EQ(veskar_v1_pce_bram_encode_original_body(&body, out, sizeof out), c.restorable);
    }
}

TEST(VeskarBram, EncodingIntoATemplateChangesOnlyTheCurrentBody) {
    for (uint8_t slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        const Image templ = gktest::veskar_bram_image({0x81, slot});
        VeskarV1PceBramBody hero;
        ASSERT_EQ(veskar_v1_pce_bram_decode_original_body(templ.data(), templ.size(), &hero), 1);
        // The low bits are 3, so the byte stays restorable; otherwise the encoder would refuse the
        // hero.
        hero.raw[0] = 0x83;
        hero.words[0] = 999;
        hero.bytes[2] = 77;
        hero.values16[5] = 0xBEEF;
        // Four different bytes, so two planes that changed places would show when the value is
        // read back.
        hero.values32[19] = 0xCAFEF00Du;
        Image out(2048, 0);
        ASSERT_EQ(veskar_v1_pce_bram_encode_original_record(templ.data(), templ.size(), &hero,
                                                            out.data(), out.size()),
                  1);
        // The bodies start at 32, 168 and 304. Each uses 134 of its 136 bytes, so the two bytes
        // after it count as outside and must match the template too.
        const size_t body_at = 32 + 136 * slot;
        for (size_t i = 0; i < out.size(); ++i) {
            if (i < body_at || i >= body_at + 134) ASSERT_EQ(out[i], templ[i]) << "byte " << i;
        }
        VeskarV1PceBramBody back;
        ASSERT_EQ(veskar_v1_pce_bram_decode_original_body(out.data(), out.size(), &back), 1);
        EXPECT_EQ(back.raw[0], 0x83);
        EXPECT_EQ(back.words[0], 999);
        EXPECT_EQ(back.bytes[2], 77);
        EXPECT_EQ(back.values16[5], 0xBEEF);
        EXPECT_EQ(back.values32[19], 0xCAFEF00Du);
    }
}

TEST(VeskarBram, RefusedEncodingsWriteNothing) {
    const Image good = gktest::veskar_bram_image();
    VeskarV1PceBramBody hero;
    ASSERT_EQ(veskar_v1_pce_bram_decode_original_body(good.data(), good.size(), &hero), 1);
    VeskarV1PceBramBody done_three = hero;
    done_three.raw[0] = 0x07;  // a valid mask, but not one a continue restores
    VeskarV1PceBramBody not_ok = hero;
    // The fields still hold a good hero; the flag alone makes the encoder refuse it.
    not_ok.ok = 0;
    // Every byte of a body is one of its fields, so a template fails its own
    // round trip only through a campaign byte the encoder refuses.
    const Image unrestorable = gktest::veskar_bram_image({0x07, 0});
    Image slot3 = good;
    slot3[440] = 3;
    Image foreign = good;
    std::memcpy(&foreign[22], "TKS-SG.002", 10);
    const struct {
        const char *name;
        const Image *templ;
        // The sizes are passed apart from the vectors, which hold 2048 bytes in each row, so a
        // short size is only claimed.
        size_t templ_size;
        const VeskarV1PceBramBody *hero;
        size_t out_size;
    } cases[] = {
        {"a hero of three dungeons done", &good, 2048, &done_three, 2048},
        {"a hero record not decoded", &good, 2048, &not_ok, 2048},
        {"a template that does not round-trip", &unrestorable, 2048, &hero, 2048},
        {"a template without a slot", &slot3, 2048, &hero, 2048},
        {"another entry's template", &foreign, 2048, &hero, 2048},
        {"a short template", &good, 2047, &hero, 2048},
        {"a short output", &good, 2048, &hero, 2047},
    };
    for (const auto &c : cases) {
        // The filler makes a partial write visible, even one of zeros.
        Image out(2048, 0x5A);
        EXPECT_EQ(veskar_v1_pce_bram_encode_original_record(c.templ->data(), c.templ_size, c.hero,
                                                            out.data(), c.out_size),
                  0)
            << c.name;
        EXPECT_EQ(out, Image(2048, 0x5A)) << c.name;
    }
}

}  // namespace
