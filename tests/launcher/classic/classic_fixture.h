// Shared by the classic picture's tests: an indexed picture with pixel
// queries, the draw-wide state reset around each test, and a launcher over
// the small two-title collection (title A available, title B's files
// present, titles C to E missing), scanned when it is built.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/classic/classic_text_m12.h"
#include "support/launcher_collection.h"
#include "launcher/model/startup_menu_m12.h"
#include "support/test_support.h"

namespace classic_test {

struct Picture {
    int w, h;
    std::vector<uint8_t> px;
    Picture(int width, int height, uint8_t fill = 0xEE) : w(width), h(height), px((size_t)width * height, fill) {}
    uint8_t at(int x, int y) const { return px[(size_t)y * w + x]; }
    uint8_t *data() { return px.data(); }
    int count(uint8_t c) const {
        int n = 0;
        for (uint8_t v : px) n += v == c;
        return n;
    }
    // Pixels of a colour inside a rectangle.
    int count_in(int x, int y, int rw, int rh, uint8_t c) const {
        int n = 0;
        for (int j = y; j < y + rh && j < h; ++j)
            for (int i = x; i < x + rw && i < w; ++i) n += at(i, j) == c;
        return n;
    }
    bool row_is(int y, int x0, int x1, uint8_t c) const {
        for (int x = x0; x <= x1; ++x)
            if (at(x, y) != c) return false;
        return true;
    }
};

struct DrawState {
    DrawState(int32_t scale = 1, int32_t contrast = 0) {
        g_m12_active_font_scale = scale;
        g_m12_active_high_contrast = contrast;
    }
    ~DrawState() {
        g_m12_active_font_scale = 1;
        g_m12_active_high_contrast = 0;
    }
};

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(gktest::install_launcher_collection_catalogue(&catalogue_, &error)) << error;
        ASSERT_TRUE(gktest::write_launcher_collection(dir_.file("data"), &error)) << error;
        M12StartupMenuInitOptions options{};
        options.skip_screenshot_scan = 1;
        options.scan_all_games = 1;
        M12_StartupMenu_InitWithOptions(&menu_, dir_.file("data").c_str(), nullptr, &options);
    }
    void TearDown() override { M12_StartupMenu_Destroy(&menu_); }
    // First, so that it is put back last, after TearDown has stopped the
    // menu's workers that read it.
    gktest::ScopedTestCatalogue catalogue_;
    gktest::TempDir dir_;
    gktest::ScopedEnv config_{"GLIMMERAK_CONFIG_PATH", dir_.file("settings.toml").c_str()};
    std::unique_ptr<M12StartupMenu> owned_ = std::make_unique<M12StartupMenu>();
    M12StartupMenu &menu_ = *owned_;
    DrawState state_;
};

}  // namespace classic_test

namespace classic_test {

// Every pixel that `draw` writes on a blank picture of the same size holds
// the same colour in `real`: the text (or shape) is shown there intact.
// Pixels that `cover` writes (things drawn later over it) are not compared.
inline void nothing_covers(Picture &) {}

template <typename Draw, typename Cover = void (*)(Picture &)>
::testing::AssertionResult shows(const Picture &real, Draw draw, Cover cover = nothing_covers) {
    Picture probe(real.w, real.h, 0xEE), mask(real.w, real.h, 0xEE);
    draw(probe);
    cover(mask);
    int inked = 0;
    for (int y = 0; y < real.h; ++y) {
        for (int x = 0; x < real.w; ++x) {
            const uint8_t want = probe.at(x, y);
            if (want == 0xEE || mask.at(x, y) != 0xEE) continue;
            ++inked;
            if (real.at(x, y) != want) {
                return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << (int)real.at(x, y)
                                                     << ", expected " << (int)want;
            }
        }
    }
    if (!inked) return ::testing::AssertionFailure() << "the probe drew nothing";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult shows_centered(const Picture &real, int y, const char *text,
                                                 const M12TextStyle &style) {
    return shows(real, [&](Picture &p) { m12_draw_centered_text(p.data(), p.w, p.h, y, text, &style); });
}

// The same, not comparing the rows from `covered_from` down.
inline ::testing::AssertionResult shows_centered_above(const Picture &real, int y, const char *text,
                                                       const M12TextStyle &style, int covered_from) {
    return shows(
        real, [&](Picture &p) { m12_draw_centered_text(p.data(), p.w, p.h, y, text, &style); },
        [&](Picture &m) {
            for (int row = covered_from; row < m.h; ++row)
                for (int x = 0; x < m.w; ++x) m.px[(size_t)row * m.w + x] = 1;
        });
}

inline ::testing::AssertionResult shows_text(const Picture &real, int x, int y, const char *text, int scale,
                                             uint8_t colour) {
    return shows(real, [&](Picture &p) { m12_draw_text_raw(p.data(), p.w, p.h, x, y, text, scale, 1, colour); });
}

}  // namespace classic_test
