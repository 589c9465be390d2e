// Title A's FM Towns entrance view from a started view of the synthetic FM
// Towns edition (fmtowns_edition.h): the corridor comes whole from the
// edition's layout pictures, and a picture of the wrong size, a view of
// another edition or a buffer too narrow draws nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "support/catalogue_digests.h"
#include "support/fmtowns_edition.h"
#include "gameview/tk1/fmtowns_entrance_m11.h"
#include "gameview/game_view_start_m11.h"
#include "support/owned_game_view.h"
#include "support/test_support.h"
#include "shared/formats/tk1_fmtowns_pic_library.h"

namespace {

constexpr size_t kViewBytes = 224 * 136;

// The edition written and started as the launch starts it.
struct StartedEdition {
    gktest::ScopedCatalogueDigests cat;
    gktest::TempDir dir;
    gktest::OwnedGameView view;
    int started = 0;
    StartedEdition() {
        const gktest::FmtownsEditionFiles &f = gktest::fmtowns_edition_files();
        cat.digests.tk1_fmtowns_autoexec_md5 = cat.md5(f.autoexec);
        cat.digests.tk1_fmtowns_english_program_md5 = cat.md5(f.program);
        cat.digests.tk1_fmtowns_tmenu_exp_md5 = cat.md5(f.tmenu_exp);
        cat.digests.tk1_fmtowns_tmenu_icn_md5 = cat.md5(f.tmenu_icn);
        cat.digests.tk1_fmtowns_tmenu_inf_md5 = cat.md5(f.tmenu_inf);
        cat.game_view.md5[M12_GVD_TK1_FMTOWNS_EN_DUNGEON] = cat.md5(f.dungeon);
        if (!cat.install() || !gktest::write_fmtowns_edition(dir.path())) return;
        const std::string data = dir.file("DATA");
        M11LaunchRequest r{};
        r.title = "TARKANETH";
        r.game_id = "tk1";
        r.launch_label = "tk1";
        r.data_dir = data.c_str();
        r.language = -1;
        r.fmtowns = 1;
        started = M11_GameView_Start(view.get(), &r);
    }
};

TEST(FmtownsEntrance, TheCorridorComesWholeFromTheEditionsPictures) {
    StartedEdition e;
    ASSERT_EQ(e.started, 1);
    std::vector<uint8_t> buffer(kViewBytes, 0xEE);
    M11Tk1FmtownsEntranceInfo info{};
    ASSERT_EQ(M11_GameView_RenderTk1FmtownsEntranceC255(e.view.get(), buffer.data(), buffer.size(), 224, &info), 1);
    EXPECT_EQ(info.valid, 1);
    EXPECT_EQ(info.aperture_x, 0);
    EXPECT_EQ(info.aperture_y, 33) << "the English program's view row";
    EXPECT_EQ(info.requested, 0xF43Fu);
    EXPECT_EQ(info.loaded, info.requested);
    EXPECT_EQ(info.missing, 0u);
    EXPECT_EQ(info.source_records, 0x7E03u) << "floor, ceiling and the six wall pictures";
    EXPECT_NE(info.raster_fnv1a, 0u);
    // Every pixel is the edition's: no byte of the buffer's filler is left.
    for (size_t i = 0; i < buffer.size(); ++i) ASSERT_LT(buffer[i], 16) << "pixel " << i;
    // Between the walls the top row is the ceiling picture (colour 1 with
    // a stripe every 28 pixels), mirrored left to right.
    EXPECT_EQ(buffer[223 - 112], 9);
    EXPECT_EQ(buffer[223 - 113], 1);

    // A narrower pitch draws nothing.
    M11Tk1FmtownsEntranceInfo narrow{};
    narrow.valid = 7;
    EXPECT_EQ(M11_GameView_RenderTk1FmtownsEntranceC255(e.view.get(), buffer.data(), buffer.size(), 223, &narrow), 0);
    EXPECT_EQ(narrow.valid, 0);
    EXPECT_EQ(narrow.requested, 0u);

    // A wall picture of the wrong size: the render stops there and says
    // which piece is missing.
    const std::vector<uint8_t> small(10 * 10, 3);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&e.view->asset_loader, 86, small.data(), 10, 10), 1);
    M11Tk1FmtownsEntranceInfo broken{};
    EXPECT_EQ(M11_GameView_RenderTk1FmtownsEntranceC255(e.view.get(), buffer.data(), buffer.size(), 224, &broken), 0);
    EXPECT_EQ(broken.valid, 0);
    EXPECT_NE(broken.missing, 0u);
    EXPECT_EQ(broken.missing & broken.loaded, 0u);
    EXPECT_EQ(broken.source_records & (1u << (86 - 75)), 0u);

    // Another edition's view has no FM Towns entrance.
    e.view->fmtowns_edition = 0;
    M11Tk1FmtownsEntranceInfo other{};
    EXPECT_EQ(M11_GameView_RenderTk1FmtownsEntranceC255(e.view.get(), buffer.data(), buffer.size(), 224, &other), 0);
    EXPECT_EQ(other.valid, 0);
    EXPECT_EQ(other.aperture_y, 0);
}

TEST(FmtownsEntrance, TheProviderServesOnlyTheCorridorsPictures) {
    StartedEdition e;
    ASSERT_EQ(e.started, 1);
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(m11_tk1_fmtowns_entrance_graphic_provider(e.view.get(), 86, &pixels, &w, &h), 1);
    EXPECT_NE(pixels, nullptr);
    EXPECT_EQ(w, 248);
    EXPECT_EQ(h, 111);
    for (int16_t g : {1, 4, 74, 77, 83, 90}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(m11_tk1_fmtowns_entrance_graphic_provider(e.view.get(), g, &pixels, &w, &h), 0);
    }
}

TEST(FmtownsEntrance, TheMenuFontComesFromTheEditionsLibraryOnce) {
    StartedEdition e;
    ASSERT_EQ(e.started, 1);
    M11GameView *view = e.view.get();
    ASSERT_EQ(view->tk1_fmtowns_menu_font_loaded, 0);
    ASSERT_EQ(M11_GameView_LoadTk1FmtownsMenuFontIfAvailable(view), 1);
    EXPECT_EQ(view->tk1_fmtowns_menu_font_loaded, 1);
    // The 768 bytes of the library's font item.
    const std::vector<uint8_t> &graphics = gktest::fmtowns_edition_files().graphics;
    Tk1FmtownsPicLibrary library{};
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_load_from_bytes_pc34(graphics.data(), graphics.size(), &library),
              TK1_FMTOWNS_PIC_OK);
    uint8_t font[TK1_FMTOWNS_PIC_FONT_SIZE];
    ASSERT_EQ(tk1_v1_fmtowns_pic_library_load_menu_font_pc34(&library, font, sizeof font), TK1_FMTOWNS_PIC_OK);
    tk1_v1_fmtowns_pic_library_release_pc34(&library);
    EXPECT_EQ(std::memcmp(view->tk1_fmtowns_menu_font, font, sizeof font), 0);
    // Loaded once: asked again it answers at once, whatever the view holds.
    view->fmtowns_edition = 0;
    EXPECT_EQ(M11_GameView_LoadTk1FmtownsMenuFontIfAvailable(view), 1);

    // Another edition, or no view: nothing.
    view->tk1_fmtowns_menu_font_loaded = 0;
    EXPECT_EQ(M11_GameView_LoadTk1FmtownsMenuFontIfAvailable(view), 0);
    EXPECT_EQ(M11_GameView_LoadTk1FmtownsMenuFontIfAvailable(nullptr), 0);
    // A held copy that is no picture library: nothing loaded.
    view->fmtowns_edition = 1;
    uint8_t *const held = view->fmtowns_graphics;
    const int64_t held_size = view->fmtowns_graphics_size;
    uint8_t junk[64] = {1, 2, 3};
    view->fmtowns_graphics = junk;
    view->fmtowns_graphics_size = sizeof junk;
    EXPECT_EQ(M11_GameView_LoadTk1FmtownsMenuFontIfAvailable(view), 0);
    EXPECT_EQ(view->tk1_fmtowns_menu_font_loaded, 0);
    view->fmtowns_graphics = held;
    view->fmtowns_graphics_size = held_size;
}

}  // namespace
