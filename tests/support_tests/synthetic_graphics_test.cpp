// The synthetic edition's graphics file through the program's readers: every
// picture the item table names decodes through the asset loader to the
// pixels the builder drew (and, page by page, to the contact-sheet goldens,
// so that a wrong decoder shows as a wrong picture); the font, the sounds
// and the object names come out of their readers as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "shared/formats/asset_loader_blit_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/font_m11.h"
#include "support/golden.h"
#include "support/synthetic_edition.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"
#include "shared/formats/tk1_graphics_item_class.h"
#include "shared/formats/tk1_v1_gfx.h"
#include "shared/formats/v1_graphics_snd3.h"

namespace {

using gktest::Bytes;
using gktest::Pc34Item;
using gktest::Pc34ItemKind;

// One page is 320 by 200, or 64000 bytes at one byte a pixel. The width is also the row length
// given to the blit and the size at which wide pictures are cut, so changing it moves every
// picture on the sheets and makes the goldens differ.
constexpr int kPageWidth = 320, kPageHeight = 200;
constexpr uint8_t kPageBackground = 12;

class SyntheticGraphicsTest : public ::testing::Test {
protected:
    // The tests read a real file on disk, written from the edition held in memory. A failed
    // assertion here skips the test body, but GoogleTest still calls TearDown.
    void SetUp() override {
        path_ = dir_.file("GRAPHICS.DAT");
        ASSERT_TRUE(gktest::write_bytes(path_, gktest::synthetic_edition_files().graphics));
        ASSERT_EQ(1, M11_AssetLoader_Init(&loader_, path_.c_str()));
    }
    void TearDown() override { M11_AssetLoader_Shutdown(&loader_); }

    gktest::TempDir dir_;
    std::string path_;
    // Value-initialised because TearDown hands it to the shutdown call even when SetUp stopped
    // before the loader was set up.
    M11AssetLoader loader_{};
};

TEST_F(SyntheticGraphicsTest, EveryPictureDecodesToWhatWasDrawn) {
    ASSERT_EQ(gktest::kPc34ItemCount, loader_.item_count);
    int pictures = 0;
    for (const Pc34Item &item : gktest::pc34_graphics_items()) {
        SCOPED_TRACE(item.item);
        Tk1GraphicsDatEntryClass c{};
        // Classification must succeed for the other kinds of item too, not just for pictures; the
        // picture flag itself is checked further down.
        ASSERT_EQ(1, F9012_RUNTIME_ClassifyGraphicsDatEntry_Compat(loader_.index, (uint32_t)item.item, &c));
        const M11Picture *p = M11_AssetLoader_Load(&loader_, item.item);
        // For an item that is no picture the loader must return null, so fonts, sounds and names
        // can't be taken for pixels.
        if (item.kind != Pc34ItemKind::Picture) {
            EXPECT_EQ(nullptr, p) << item.role;
            continue;
        }
        ++pictures;
        EXPECT_EQ(1u, c.picture);
        ASSERT_NE(nullptr, p) << item.role;
        // The sizes are asserted before the pixels are compared, because the comparison reads
        // width times height bytes from the loader's buffer using the table's numbers.
        ASSERT_EQ(item.width, p->width);
        ASSERT_EQ(item.height, p->height);
        EXPECT_EQ(gktest::synthetic_picture_pixels(item),
                  Bytes(p->pixels, p->pixels + (size_t)item.width * (size_t)item.height))
            << item.role;
    }
    // The loop takes its items from the table, so a table that lost pictures would still pass item
    // by item; the fixed count catches that.
    EXPECT_EQ(672, pictures);
}

TEST_F(SyntheticGraphicsTest, FontSoundsAndNamesComeOutOfTheirReaders) {
    M11Font font;
    M11_Font_Init(&font);
    // The font is read through the stream and index the loader already holds, while the sound
    // reader below opens the file by its path.
    ASSERT_EQ(1, M11_Font_LoadFromGraphicsDat(&font, loader_.stream, loader_.index));
    EXPECT_EQ(gktest::kPc34FontItem, M11_Font_ResolvedGraphicIndex(&font));
    EXPECT_EQ(gktest::synthetic_font_bitmap(), Bytes(font.bitmap, font.bitmap + 768));

    Tk1Snd3Manifest manifest{};
    char error[128] = {};
    ASSERT_EQ(1, V1_GraphicsSnd3_ParseManifest(path_.c_str(), &manifest, error, sizeof error)) << error;
    const std::vector<int> &sounds = gktest::pc34_sound_items();
    for (int ordinal = 0; ordinal < V1_SND3_ITEM_COUNT; ++ordinal) {
        SCOPED_TRACE(ordinal);
        EXPECT_EQ((uint32_t)sounds[(size_t)ordinal], manifest.entries[ordinal].item);
        // The trailing bytes run 0, 1, 2, 3 and start again: sound 5 must report 5 % 4 = 1.
        EXPECT_EQ((uint32_t)(ordinal % 4), manifest.entries[ordinal].trailing_bytes);
        Tk1Snd3Sound sound{};
        ASSERT_EQ(1, V1_GraphicsSnd3_DecodeItem(path_.c_str(), &manifest, sounds[(size_t)ordinal], &sound, error,
                                                sizeof error))
            << error;
        // The samples are compared before the buffer is freed, since the copy is made from the
        // decoder's own memory.
        EXPECT_EQ(gktest::synthetic_sound_samples(ordinal), Bytes(sound.samples, sound.samples + sound.sample_count));
        V1_GraphicsSnd3_FreeBuffer(&sound);
    }

    // The names: item 694 coded, item 556 as it is; both hold the 199 names.
    const gktest::GraphicsDatBuilder b = gktest::synthetic_graphics_builder();
    const gktest::GraphicsItem &coded = b.item(gktest::kPc34ObjectNamesItem);
    // Differing sizes show that the item really is stored in coded form; otherwise the
    // decompression below would prove little.
    ASSERT_NE(coded.stored.size(), coded.expanded);
    Bytes names(coded.expanded);
    Tk1V1LzwState state{};
    // The return value must equal the full expanded size, so output that stops early fails here
    // before the bytes are compared.
    ASSERT_EQ((long)names.size(), TK1_V1_GFX_LzwDecompressPc34Compat(&state, coded.stored.data(),
                                                                     (long)coded.stored.size(), names.data(),
                                                                     (long)names.size()));
    EXPECT_EQ(gktest::synthetic_object_names_item(false), names);
    int ends = 0;
    // In this form a byte with the top bit set ends a name, so counting such bytes counts names.
    // The plain item below ends its names with zero bytes instead.
    for (uint8_t c : names) ends += (c & 0x80) != 0;
    EXPECT_EQ(gktest::kPc34ObjectNameCount, ends);
    const gktest::GraphicsItem &plain = b.item(gktest::kPc34LegacyObjectNamesItem);
    EXPECT_EQ(plain.stored.size(), plain.expanded);
    EXPECT_EQ(gktest::kPc34ObjectNameCount, (int)std::count(plain.stored.begin(), plain.stored.end(), 0));
}

// Lays the pictures out in item order on 320x200 pages, each at its own
// size with a one-pixel gap; a picture wider than the page is cut into
// 320-pixel strips laid one under another.
std::vector<std::vector<uint8_t>> contact_sheets(M11AssetLoader *loader) {
    std::vector<std::vector<uint8_t>> pages;
    // x and y are the corner where the next picture goes, and shelf is the height of the tallest
    // picture in the current row.
    int x = 0, y = 0, shelf = 0;
    auto new_page = [&]() {
        pages.emplace_back((size_t)kPageWidth * kPageHeight, kPageBackground);
        x = y = shelf = 0;
    };
    new_page();
    for (const Pc34Item &item : gktest::pc34_graphics_items()) {
        if (item.kind != Pc34ItemKind::Picture) continue;
        const M11Picture *p = M11_AssetLoader_Load(loader, item.item);
        // A picture that fails to load is passed over here and shifts those after it; the decoding
        // test reports the item itself.
        if (!p) continue;
        // Rounds up: a width of 320 gives 639 / 320 = 1 strip, and 321 gives 640 / 320 = 2.
        const int strips = (p->width + kPageWidth - 1) / kPageWidth;
        const int w = std::min<int>(p->width, kPageWidth);
        // Counts the one-pixel gaps between strips: two strips of a picture 50 high take 2 * 50 +
        // 1 = 101 rows.
        const int h = strips * p->height + (strips - 1);
        // At x = 280 a picture 40 wide ends exactly at 320 and stays; at x = 281 it starts a new
        // row below the tallest picture of this one.
        if (x > 0 && x + w > kPageWidth) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        // Tested after the row change, since that may have moved y down. The new page also sets x
        // back to 0.
        if (y + h > kPageHeight) new_page();
        for (int s = 0; s < strips; ++s) {
            // Strip s starts at source column s * 320. The width asked for is 320 even when the
            // picture or its last strip is narrower, so stopping at the picture's edge is left to
            // the blit.
            M11_AssetLoader_BlitRegion(p, s * kPageWidth, 0, kPageWidth, p->height, pages.back().data(), kPageWidth,
                                       kPageHeight, x, y + s * (p->height + 1), -1);
        }
        x += w + 1;
        shelf = std::max(shelf, h);
    }
    return pages;
}

TEST_F(SyntheticGraphicsTest, ContactSheetsMatchTheirGoldens) {
    const std::vector<std::vector<uint8_t>> pages = contact_sheets(&loader_);
    const auto palette = gktest::tk1_brightest_palette();
    ASSERT_FALSE(pages.empty());
    for (size_t i = 0; i < pages.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "synthetic_edition/contact-sheet-%02zu", i + 1);
        EXPECT_TRUE(gktest::matches_golden(
            name, gktest::Image::indexed(kPageWidth, kPageHeight, pages[i].data(), palette.data(), 256)));
    }
    // No golden is left over from a longer layout.
    char extra[512];
    // Looks for the first number after the last page: with 9 pages, contact-sheet-10.png.
    std::snprintf(extra, sizeof extra, "%s/tests/goldens/synthetic_edition/contact-sheet-%02zu.png", GK_SOURCE_DIR,
                  pages.size() + 1);
    EXPECT_FALSE(gktest::file_exists(extra)) << extra;
}

}  // namespace
