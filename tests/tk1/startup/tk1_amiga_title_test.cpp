// The Amiga title's zoom steps and the German 2.2 edition's four-file check.
#include "tk1_amiga_title.h"

#include <gtest/gtest.h>

#include <vector>

#include "catalogue_digests.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes filled(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = (uint8_t)(seed + i * 7);
    return b;
}

}  // namespace

TEST(Tk1AmigaTitle, ZoomGrowsFromTheCentreToTheFullLogo) {
    Tk1V1AmigaTitleReceipt receipt{};
    receipt.valid = 1;
    Tk1V1AmigaTitleZoomStep s;
    struct Case {
        uint32_t step;
        int32_t x, y, w, h;
    };
    for (const Case &c : {Case{0, 136, 74, 48, 12}, Case{1, 128, 72, 64, 16}, Case{17, 0, 40, 320, 80}}) {
        ASSERT_EQ(tk1_v1_amiga_title_f0437_zoom_step(&receipt, c.step, &s), 1) << c.step;
        EXPECT_EQ(s.x, c.x) << c.step;
        EXPECT_EQ(s.y, c.y) << c.step;
        EXPECT_EQ(s.width, c.w) << c.step;
        EXPECT_EQ(s.height, c.h) << c.step;
        EXPECT_EQ(s.source_height, 80);
    }
    EXPECT_EQ(tk1_v1_amiga_title_f0437_zoom_step(&receipt, 18, &s), 0);
    EXPECT_EQ(s.width, 0);
    receipt.valid = 0;
    EXPECT_EQ(tk1_v1_amiga_title_f0437_zoom_step(&receipt, 0, &s), 0);
}

TEST(Tk1AmigaTitle, KnowsTheGerman22EditionOnlyByAllFourFiles) {
    const Bytes graphics = filled(TK1_AMIGA_A22G_GRAPHICS_SIZE, 1), dungeon = filled(TK1_AMIGA_A22G_DUNGEON_SIZE, 2),
                program = filled(TK1_AMIGA_A22G_PROGRAM_SIZE, 3), swoosh = filled(TK1_AMIGA_A22G_SWOOSH_SIZE, 4);
    Tk1V1AmigaStartupFiles files{graphics.data(), graphics.size(), dungeon.data(), dungeon.size(),
                                 program.data(),  program.size(),  swoosh.data(),  swoosh.size()};
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(&files), 0);  // not the catalogue's files

    gktest::ScopedCatalogueDigests cat;
    cat.game_view.md5[M12_GVD_TK1_AMIGA + 2] = cat.md5(graphics.data(), graphics.size());
    cat.digests.tk1_amiga36_language_dungeon_md5[1] = cat.md5(dungeon.data(), dungeon.size());
    cat.digests.tk1_amiga_german_tk_md5 = cat.md5(program.data(), program.size());
    cat.digests.tk1_amiga_swoosh_md5[2] = cat.md5(swoosh.data(), swoosh.size());
    ASSERT_TRUE(cat.install());
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(&files), 1);

    // Any one file missing, of another size or another content.
    const Bytes changed = [&] {
        Bytes b = program;
        b[100] ^= 1;
        return b;
    }();
    Tk1V1AmigaStartupFiles other = files;
    other.program = changed.data();
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(&other), 0);
    other = files;
    other.swoosh_size -= 1;
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(&other), 0);
    other = files;
    other.dungeon = nullptr;
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(&other), 0);
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(nullptr), 0);
}
