// The game view's FM Towns font ROM: the image GLIMMERAK_FMTOWNS_FONT_ROM
// names is installed in the shim, whose glyphs then come from it; a file
// of any other size keeps nothing; a new image replaces the kept one; the
// view's shutdown leaves the shim without it.
#include "gameview/rqz/rqz_fmtowns_font_rom_m11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/fixture_game_view.h"
#include "shared/formats/fmtowns_bios_host.h"
#include "gameview/game_view_m11.h"
#include "support/test_support.h"

namespace {

// A ROM whose every glyph is filled with one byte.
std::string rom(char fill, size_t size = FMTOWNS_FONT_ROM_SIZE) { return std::string(size, fill); }

class RqzFmtownsFontRom : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        std::memset(view, 0, sizeof *view);
        M11_GameView_Init(view);
        gktest::stop_sound(*view);  // the ROM's variable changes while it lives
    }
    void TearDown() override {
        M11_GameView_Shutdown(view);
        reset();
    }
    static void reset() {
        fmtowns_bios_host_unbind_pc34();
        fmtowns_tbios_shim_load_rom_pc34(nullptr, 0);
    }
    // The first byte of the glyph of Shift-JIS 0x81 0x40, or -1.
    static int glyph() {
        uint8_t out[32] = {};
        size_t size = 0;
        if (fmtowns_bios_host_fetch_sjis_glyph_pc34(0x81, 0x40, out, sizeof out, &size, nullptr, nullptr) != 0)
            return -1;
        return out[0];
    }
    int bind_with(const char *path) {
        gktest::ScopedEnv env("GLIMMERAK_FMTOWNS_FONT_ROM", path);
        return m11_rqz_bind_fmtowns_font_rom(view);
    }

    gktest::TempDir dir;
    std::unique_ptr<M11GameView> holder = std::make_unique<M11GameView>();
    M11GameView *view = holder.get();
};

TEST_F(RqzFmtownsFontRom, TheNamedImageServesTheGlyphs) {
    ASSERT_TRUE(gktest::write_file(dir.file("short.rom"), rom('\x11', FMTOWNS_FONT_ROM_SIZE - 1)));
    ASSERT_TRUE(gktest::write_file(dir.file("a.rom"), rom('\x22')));
    ASSERT_TRUE(gktest::write_file(dir.file("b.rom"), rom('\x33')));
    const struct {
        const char *what;
        std::string path;
        int bound;
        int glyph;
    } refused[] = {
        {"no variable", "", 0, -1},
        {"no such file", dir.file("none.rom"), 0, -1},
        {"262,143 bytes", dir.file("short.rom"), 0, -1},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bind_with(c.path.c_str()), c.bound);
        EXPECT_EQ(view->rqz_fmtowns_font_rom, nullptr);
        EXPECT_EQ(fmtowns_bios_host_current_pc34(), nullptr);
        EXPECT_EQ(glyph(), c.glyph);
    }
    ASSERT_EQ(bind_with(dir.file("a.rom").c_str()), 1);
    EXPECT_EQ(fmtowns_bios_host_current_pc34(), fmtowns_tbios_shim_host_pc34());
    EXPECT_EQ(glyph(), 0x22);
    // A bound host answers at once, the variable left unread.
    EXPECT_EQ(bind_with(dir.file("b.rom").c_str()), 1);
    EXPECT_EQ(glyph(), 0x22);
    // With the ROM kept but nothing bound the shim is bound again.
    fmtowns_bios_host_unbind_pc34();
    EXPECT_EQ(bind_with(""), 1);
    EXPECT_EQ(glyph(), 0x22);
    // Without a ROM in the shim a new image replaces the kept one.
    fmtowns_bios_host_unbind_pc34();
    fmtowns_tbios_shim_load_rom_pc34(nullptr, 0);
    ASSERT_EQ(bind_with(dir.file("b.rom").c_str()), 1);
    EXPECT_EQ(glyph(), 0x33);

    M11_GameView_Shutdown(view);
    EXPECT_EQ(view->rqz_fmtowns_font_rom, nullptr);
    EXPECT_EQ(fmtowns_tbios_shim_has_rom_pc34(), 0);
    EXPECT_EQ(fmtowns_bios_host_current_pc34(), nullptr);
    M11_GameView_Init(view);
}

}  // namespace
