// Game cards and the built-in pictures: which titles have a picture, how a
// picture is fitted, the platform atlas loader and its pictures, and the
// parts of a card that depend on the launcher (glow, art area, veil).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/render/game_cards_m12.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"

namespace {

struct Picture {
    int32_t w, h;
    std::vector<uint8_t> px;
    Picture(int32_t width, int32_t height, uint8_t fill = 0) : w(width), h(height), px((size_t)width * height * 4, fill) {}
    M12Canvas canvas() { return M12Canvas{px.data(), w, h}; }
    M12Color color(int x, int y) const {
        const uint8_t *p = px.data() + ((size_t)y * w + x) * 4;
        return M12Color{p[0], p[1], p[2]};
    }
};

bool same(M12Color a, M12Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::string ppm(const std::string &header, size_t pixel_bytes) { return header + std::string(pixel_bytes, '\x40'); }

TEST(GameCards, EveryTitleHasABuiltInPicture) {
    for (const char *id : {"tk1", "rqz", "tk2", "veskar", "zorva"}) {
        const M12GeneratedCardArt *art = M12_GeneratedCardArt_Find(id);
        ASSERT_NE(art, nullptr) << id;
        EXPECT_STREQ(art->game_id, id);
        EXPECT_EQ(art->width, 180u);
        EXPECT_EQ(art->height, 240u);
    }
    for (const char *id : {"", "tk3", static_cast<const char *>(nullptr)}) {
        EXPECT_EQ(M12_GeneratedCardArt_Find(id), nullptr) << (id ? id : "(null)");
    }
}

// Each title's emblem, drawn where a card has no picture, at a pixel only
// that emblem sets: a pale-gold square on the keep, the chest's band in the
// backdrop's bottom colour, the gate's accent flag, the tower's roof, the
// shrine's cross.
TEST(GameCards, EachTitleHasItsEmblem) {
    const int32_t x = 20, y = 10, w = 450, hh = 444, cx = x + 22 + (w - 44) / 2;
    const M12Color accent{200, 30, 30}, bottom{30, 200, 30}, ink{10, 9, 12};
    const struct {
        const char *id;
        int px, py;
        M12Color want;
    } cases[] = {
        {"tk1", cx - 9, y + 106, M12_PALE_GOLD},
        {"rqz", cx, y + 155, bottom},
        {"tk2", x + w - 60, y + 110, accent},
        {"veskar", x + 66, y + 120, M12Color{210, 214, 190}},
        {"nosuch", cx, y + 104, M12_PALE_GOLD},
    };
    for (const auto &c : cases) {
        for (const auto &other : cases) {
            Picture p(500, 500);
            m12_draw_title_emblem(p.canvas(), other.id, x, y, w, hh, accent, bottom, ink);
            const bool own = &c == &other;
            EXPECT_EQ(same(p.color(c.px, c.py), c.want), own) << c.id << " drawn as " << other.id;
        }
    }
}

TEST(GameCards, PicturesFitTheirBoxKeepingProportions) {
    std::vector<uint8_t> solid(180 * 240 * 3);
    for (size_t i = 0; i < solid.size(); i += 3) solid[i] = 200, solid[i + 1] = 10, solid[i + 2] = 10;
    const M12GeneratedCardArt art{"test", 180, 240, solid.data()};
    // 1052 x 492: drawn 369 x 492, centred horizontally.
    Picture p(1100, 520);
    draw_generated_card_art(p.canvas(), &art, 10, 20, 1052, 492, 0);
    EXPECT_TRUE(same(p.color(10 + 341, 20), M12Color{200, 10, 10}));
    EXPECT_TRUE(same(p.color(10 + 341 + 368, 20 + 491), M12Color{200, 10, 10}));
    EXPECT_TRUE(same(p.color(10 + 340, 100), M12Color{0, 0, 0}));
    EXPECT_TRUE(same(p.color(10 + 341 + 369, 100), M12Color{0, 0, 0}));
    // A wide, low box fits the height; grey turns the colour into a light grey.
    Picture g(200, 100);
    draw_generated_card_art(g.canvas(), &art, 0, 0, 200, 60, 1);
    const uint32_t v = (uint32_t)((200 + 10 + 10) / 3) * 45878u >> 16;
    EXPECT_TRUE(same(g.color(100, 30), M12Color{(uint8_t)(v + 34), (uint8_t)(v + 34), (uint8_t)(v + 40)}));
    EXPECT_TRUE(same(g.color(76, 30), M12Color{0, 0, 0}));  // 45 wide from x 77
    EXPECT_FALSE(same(g.color(77, 30), M12Color{0, 0, 0}));
    // Nothing for an empty box or a picture without pixels.
    Picture none(50, 50);
    draw_generated_card_art(none.canvas(), &art, 0, 0, 0, 40, 0);
    const M12GeneratedCardArt empty{"none", 180, 240, nullptr};
    draw_generated_card_art(none.canvas(), &empty, 0, 0, 40, 40, 0);
    EXPECT_EQ(none.px, std::vector<uint8_t>(50 * 50 * 4, 0));
}

TEST(GameCards, AtlasLoadsOnlyAnExactBinaryPicture) {
    gktest::TempDir dir;
    const size_t bytes = 384 * 256 * 3;
    const struct {
        const char *name;
        std::string content;
        bool loads;
    } cases[] = {
        {"plain", ppm("P6\n384 256\n255\n", bytes), true},
        {"blanks", ppm("P6 384\t256  255 ", bytes), true},
        {"16-bit", ppm("P6\n384 256\n65535\n", bytes * 2), false},
        {"comment", ppm("P6\n# made by hand\n384 256\n255\n", bytes), false},
        {"other size", ppm("P6\n383 256\n255\n", bytes), false},
        {"grey", ppm("P5\n384 256\n255\n", bytes), false},
        {"short", ppm("P6\n384 256\n255\n", bytes - 1), false},
        {"header only", "P6\n384 256\n255", false},
    };
    for (const auto &c : cases) {
        m12_reset_platform_atlas();
        const std::string path = dir.file(std::string(c.name) + ".ppm");
        ASSERT_TRUE(gktest::write_file(path, c.content));
        m12_load_platform_atlas_file(path.c_str());
        EXPECT_EQ(g_m12PlatformAtlasLoaded, c.loads ? 1 : 0) << c.name;
    }
    // Once loaded, later files are not read.
    m12_reset_platform_atlas();
    ASSERT_TRUE(gktest::write_file(dir.file("a.ppm"), ppm("P6\n384 256\n255\n", bytes)));
    m12_load_platform_atlas_file(dir.file("a.ppm").c_str());
    std::string other = "P6\n384 256\n255\n" + std::string(bytes, '\x7F');
    ASSERT_TRUE(gktest::write_file(dir.file("b.ppm"), other));
    m12_load_platform_atlas_file(dir.file("b.ppm").c_str());
    EXPECT_EQ(g_m12PlatformAtlasRgb[0], 0x40);
    m12_load_platform_atlas_file(nullptr);
    m12_load_platform_atlas_file("");
    m12_reset_platform_atlas();
}

TEST(GameCards, PlatformPicturesComeFromTheirTiles) {
    m12_reset_platform_atlas();
    Picture none(200, 200);
    m12_draw_platform_picture(none.canvas(), M12_ARCH_PC, 0, 0, 1);  // no atlas yet
    EXPECT_EQ(none.px, std::vector<uint8_t>(200 * 200 * 4, 0));

    // Each tile its own colour; the top-left pixel of every tile black.
    gktest::TempDir dir;
    std::string pixels(384 * 256 * 3, '\0');
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 384; ++x) {
            const int tile = (y / 128) * 3 + x / 128;
            char *p = &pixels[((size_t)y * 384 + x) * 3];
            if (x % 128 == 0 && y % 128 == 0) continue;
            p[0] = (char)(40 + 30 * tile), p[1] = (char)100, p[2] = (char)(200 - 20 * tile);
        }
    }
    ASSERT_TRUE(gktest::write_file(dir.file("atlas.ppm"), "P6\n384 256\n255\n" + pixels));
    m12_load_platform_atlas_file(dir.file("atlas.ppm").c_str());
    ASSERT_EQ(g_m12PlatformAtlasLoaded, 1);
    const struct {
        int32_t architecture;
        int tile;
    } tiles[] = {{M12_ARCH_FM_TOWNS, 0}, {M12_ARCH_PC, 1},     {M12_ARCH_ATARI_ST, 2},
                 {M12_ARCH_AMIGA, 3},    {M12_ARCH_SATURN, 4}, {M12_ARCH_PC_ENGINE, 5}};
    for (const auto &t : tiles) {
        Picture p(200, 200, 9);
        m12_draw_platform_picture(p.canvas(), t.architecture, 10, 10, 1);
        EXPECT_TRUE(same(p.color(80, 80), M12Color{(uint8_t)(40 + 30 * t.tile), 100, (uint8_t)(200 - 20 * t.tile)}))
            << t.architecture;
        EXPECT_TRUE(same(p.color(10, 10), M12Color{9, 9, 9})) << "black is see-through";
        EXPECT_TRUE(same(p.color(145, 145), M12Color{(uint8_t)(40 + 30 * t.tile), 100, (uint8_t)(200 - 20 * t.tile)}));
        EXPECT_TRUE(same(p.color(146, 146), M12Color{9, 9, 9}));  // 136 x 136
    }
    Picture grey(200, 200);
    m12_draw_platform_picture(grey.canvas(), M12_ARCH_PC, 0, 0, 0);
    const uint32_t v = (uint32_t)((70 + 100 + 180) / 3) * 45878u >> 16;
    EXPECT_TRUE(same(grey.color(60, 60), M12Color{(uint8_t)(v + 34), (uint8_t)(v + 34), (uint8_t)(v + 40)}));
    Picture mac(200, 200);
    m12_draw_platform_picture(mac.canvas(), M12_ARCH_MACINTOSH, 0, 0, 1);
    EXPECT_EQ(mac.px, std::vector<uint8_t>(200 * 200 * 4, 0));
    m12_reset_platform_atlas();
}

class Cards : public ::testing::Test {
protected:
    void SetUp() override {
        M12StartupMenuInitOptions options{};
        options.skip_screenshot_scan = 1;
        M12_StartupMenu_InitWithOptions(&menu_, dir_.path().c_str(), nullptr, &options);
    }
    gktest::TempDir dir_;
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu_ = *owned_;
};

TEST_F(Cards, SelectedCardsGlowWithTheirPulse) {
    // At frame 15 the first ring blends with weight 15 + 110 - 9 = 116.
    menu_.animation_counter = 15;
    Picture p(700, 600, 40);
    draw_card(p.canvas(), &menu_, 0, 100, 40, 450, 444, 1);
    EXPECT_TRUE(same(p.color(99, 140), M12Color{(116 * 232 + 139 * 40) / 255, (116 * 184 + 139 * 40) / 255,
                                               (116 * 88 + 139 * 40) / 255}));
    EXPECT_TRUE(same(p.color(100, 140), M12_GOLD));  // the outline takes the glow colour
    // The settings card glows blue; unselected cards keep the border violet.
    Picture q(700, 600, 40);
    draw_card(q.canvas(), &menu_, 8, 100, 40, 450, 444, 0);
    EXPECT_TRUE(same(q.color(100, 140), M12_BORDER_VIOLET));
    EXPECT_TRUE(same(q.color(99, 140), M12Color{40, 40, 40}));
    EXPECT_TRUE(same(q.color(110, 42), M12Color{40, 50, 110}));  // the band's top row
}

TEST_F(Cards, ShortCardsKeepTheirArtArea) {
    Picture a(600, 600), b(600, 600);
    draw_card(a.canvas(), &menu_, 0, 50, 20, 450, 300, 0);
    draw_card(b.canvas(), &menu_, 0, 50, 20, 450, 330, 0);
    // The art area (x + 26 ... x + w - 27, y + 88 ... y + 330 - 71) is the same.
    for (int y = 20 + 88; y <= 20 + 330 - 71; ++y) {
        for (int x = 50 + 26; x <= 50 + 450 - 27; ++x) ASSERT_TRUE(same(a.color(x, y), b.color(x, y))) << x << "," << y;
    }
}

TEST_F(Cards, TitleEShowsItsPictureAndUnknownTitlesTheirVeil) {
    // Title E plays, so its card shows its picture over the backdrop as the
    // others do (no caption calling it locked): the art area is no longer
    // the bare gradient.
    Picture z(600, 600);
    draw_card(z.canvas(), &menu_, 3, 50, 20, 450, 444, 0);
    const int32_t hh = 444, row = 200 - 88;
    const M12Color top{42, 26, 86}, bottom{8, 10, 30};
    auto mix = [&](int t, int b) { return (uint8_t)(t + (b - t) * row / (hh - 158 - 1)); };
    int differs = 0;
    for (int x = 50 + 60; x <= 50 + 390; ++x)
        differs += !same(z.color(x, 20 + 200), M12Color{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)});
    EXPECT_GT(differs, 100);

    // An entry of an unknown title: grey pill, veil dots and the badge.
    menu_.entries[0].game_id = "tk9";
    Picture u(600, 600);
    draw_card(u.canvas(), &menu_, 0, 50, 20, 450, 444, 0);
    EXPECT_TRUE(same(u.color(50 + 16 + 90, 20 + 56), M12Color{168, 168, 176}));  // the pill's outline
    const int badge_mid = 20 + 84 + (444 - 150) / 2;
    EXPECT_TRUE(same(u.color(50 + 40, badge_mid), M12Color{180, 180, 188}));
    const M12Color dot = u.color(50 + 27, 20 + 89);
    const M12Color beside = u.color(50 + 28, 20 + 89);
    EXPECT_GT(dot.r, beside.r) << "the veil lightens every eighth pixel";
    menu_.entries[0].game_id = "tk1";
}

}  // namespace
