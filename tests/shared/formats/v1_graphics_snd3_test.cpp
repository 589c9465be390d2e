/*
 * Builds complete 713-item files and checks that the manifest parser finds the sounds among them,
 * that a sound decodes to its samples, and that damaged input is refused with an exact message.
 * Parsing comes first, since decoding takes the filled manifest together with the same file, given
 * by path or as bytes. The damaged files come from replacing one item, patching a field or
 * changing the length.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"
#include "support/test_support.h"
#include "shared/formats/v1_graphics_snd3.h"

namespace {

std::map<int, std::string> all_sounds(int samples_each) {
    std::map<int, std::string> items;
    int count = 0;
    const uint16_t *list = V1_GraphicsSnd3_ItemIndices(&count);
    for (int i = 0; i < count; ++i) {
        // Each sound is filled with a value of its own, from 128 for ordinal 0 to 160 for ordinal
        // 32, so a decoded sample shows which item it came from.
        std::vector<uint8_t> s((size_t)samples_each, (uint8_t)(128 + i));
        items[list[i]] = gktest::snd3_item(s);
    }
    items[676] = std::string(10, 'p');  // a picture between the sounds
    return items;
}

int parse(const std::string &bytes, Tk1Snd3Manifest *m, std::string *error) {
    // Starts empty, so a parse that writes no message hands back an empty error and not stray
    // bytes.
    char err[128] = "";
    const int ok = V1_GraphicsSnd3_ParseManifestBytes(reinterpret_cast<const uint8_t *>(bytes.data()),
                                                      bytes.size(), m, err, sizeof err);
    *error = err;
    return ok;
}

}  // namespace

TEST(V1GraphicsSnd3, ReadsTheManifestAndDecodesEachSound) {
    gktest::TempDir dir;
    const std::string path = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(path, gktest::graphics_dat_file(all_sounds(20))));
    Tk1Snd3Manifest m;
    char err[128] = "";
    ASSERT_EQ(V1_GraphicsSnd3_ParseManifest(path.c_str(), &m, err, sizeof err), 1) << err;
    EXPECT_EQ(m.item_count, 713);
    // 5708 is 4 + 713 * 8. The first sound starts right there because all items before 671 are
    // empty.
    EXPECT_EQ(m.header_size, 5708u);
    EXPECT_EQ(m.entries[0].item, 671u);
    EXPECT_EQ(m.entries[0].offset, 5708u);
    EXPECT_EQ(m.entries[0].sample_count, 20u);
    // Item 676 (10 bytes) lies between ordinals 4 and 5.
    EXPECT_EQ(m.entries[5].offset, m.entries[4].offset + 22 + 10);
    Tk1Snd3Sound s;
    ASSERT_EQ(V1_GraphicsSnd3_DecodeItem(path.c_str(), &m, 712, &s, err, sizeof err), 1) << err;
    EXPECT_EQ(s.ordinal, 32u);
    EXPECT_EQ(s.rate, 6000u);
    EXPECT_EQ(s.sample_count, 20u);
    EXPECT_EQ(s.samples[19], 128 + 32);
    V1_GraphicsSnd3_FreeBuffer(&s);
    EXPECT_EQ(s.samples, nullptr);
    EXPECT_EQ(s.sample_count, 0u);
}

TEST(V1GraphicsSnd3, RefusesDamagedFilesWithTheirMessages) {
    // The whole file is rebuilt around the changed item, so the sizes in its header still agree
    // with its length and the parser gets as far as the item itself.
    auto with_item = [](int item, const std::string &bytes) {
        std::map<int, std::string> items = all_sounds(8);
        items[item] = bytes;
        return gktest::graphics_dat_file(items);
    };
    std::string bad_sig = gktest::graphics_dat_file(all_sounds(8));
    // The count sits at byte 2 in little-endian order; 712 is one less than the 713 the parser
    // wants.
    gktest::put_le16(bad_sig, 2, 712);
    std::string sample_count_too_big = gktest::snd3_item(std::vector<uint8_t>(8, 1));
    // The item starts with its sample count in big-endian order, which now claims 9 samples where
    // 8 are present.
    gktest::put_be16(sample_count_too_big, 0, 9);
    struct Case {
        const char *what;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"short", std::string(5707, '\0'), "file too small to be TK PC v3.4 GRAPHICS.DAT"},
        {"count", bad_sig, "not TK PC v3.4 English GRAPHICS.DAT (signature/count mismatch)"},
        {"empty sound item", with_item(671, ""), "SND3 item has invalid size/offset"},
        {"three bytes", with_item(671, std::string(3, '\0')), "SND3 item prefix is truncated"},
        {"count beyond item", with_item(690, sample_count_too_big),
         "SND3 sample count exceeds item size"},
        {"four trailing bytes", with_item(671, gktest::snd3_item({1, 2}, 4)),
         "SND3 trailing byte count exceeds tkweb 0..3 bound"},
        {"one byte too long", gktest::graphics_dat_file(all_sounds(8)) + "x",
         "GRAPHICS.DAT item size sum does not match file size"},
    };
    for (const Case &c : cases) {
        Tk1Snd3Manifest m;
        std::string error;
        EXPECT_EQ(parse(c.bytes, &m, &error), 0) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }
    // Three trailing bytes are still accepted.
    Tk1Snd3Manifest m;
    std::string error;
    EXPECT_EQ(parse(with_item(671, gktest::snd3_item({1, 2}, 3)), &m, &error), 1) << error;
    EXPECT_EQ(m.entries[0].trailing_bytes, 3u);
}

TEST(V1GraphicsSnd3, OnlyTheThirtyThreeSoundItemsDecode) {
    const std::string bytes = gktest::graphics_dat_file(all_sounds(4));
    Tk1Snd3Manifest m;
    std::string error;
    ASSERT_EQ(parse(bytes, &m, &error), 1) << error;
    Tk1Snd3Sound s;
    char err[128] = "";
    const uint8_t *b = reinterpret_cast<const uint8_t *>(bytes.data());
    EXPECT_EQ(V1_GraphicsSnd3_DecodeItemBytes(b, bytes.size(), &m, 676, &s, err, sizeof err), 0);
    EXPECT_STREQ(err, "itemIndex is not a TK PC v3.4 SND3 item");
    EXPECT_STREQ(V1_GraphicsSnd3_ItemLabel(676), "(not a TK PC v3.4 SND3 item)");
    EXPECT_STREQ(V1_GraphicsSnd3_ItemLabel(671), "Sound 00 (Falling item)");
    // Item 671 is a real sound, so the refusal here comes from the manifest having no entry for
    // it, not from the index.
    Tk1Snd3Manifest empty{};
    EXPECT_EQ(V1_GraphicsSnd3_DecodeItemBytes(b, bytes.size(), &empty, 671, &s, err, sizeof err), 0);
    EXPECT_STREQ(err, "manifest missing requested SND3 item");
    // A file shorter than the manifest says.
    EXPECT_EQ(V1_GraphicsSnd3_DecodeItemBytes(b, 5800, &m, 712, &s, err, sizeof err), 0);
    // Each sound takes 6 bytes here, so item 712 starts at 5708 + 32 * 6 + 10 = 5910, and 5800
    // bytes end before it.
    EXPECT_STREQ(err, "cannot open GRAPHICS.DAT");
    // Nothing in this test sets s, so the refused decode itself must leave samples null.
    EXPECT_EQ(s.samples, nullptr);
}
