// The hint oracle's runtime: loading the files a profile names, the
// screens a click moves between, what each screen draws, and the panel's
// report.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/catalogue_digests.h"
#include "rqz/startup/rqz_hint_oracle_runtime.h"
#include "support/rqz_hint_writer.h"
#include "support/test_support.h"

namespace {

using gktest::HintBytes;

constexpr uint8_t kBackground = 0, kInk = 15;  // glyphs are colour 1, drawn as 15

gktest::HintText hint_text() {
    gktest::HintText t;
    t.hints = {{"THE GATE", {"PUSH THE STONE/AND WAIT", "THEN RUN", "NOW"}}, {"THE PIT", {"JUMP"}}};
    for (int i = 0; i < 9; ++i) t.hints.push_back({"ROW " + std::to_string(i), {"PAGE"}});
    t.locations = {{3, 4, 0, 0}, {255, 255, 1, 1}};
    for (int i = 0; i < 9; ++i) t.locations.push_back({5, 5, 0, (uint16_t)(2 + i)});
    return t;
}

std::vector<std::string> au2_texts() {
    std::vector<std::string> t = {"INTRO TEXT", "", "", "", "NOTHING HERE"};
    for (const char *s : {"", "", "", "", "LADEN", "ZURUECK", "WEITER", "FERTIG", "GUT", "ENDE"}) t.push_back(s);
    return t;
}

struct Oracle {
    gktest::TempDir dir;
    gktest::ScopedCatalogueDigests cat;
    RqzHintOracleRuntime rt;
    std::vector<uint8_t> frame = std::vector<uint8_t>(RQZ_HINT_ORACLE_FRAME);
    HintBytes htc;

    // Profile 0 reads hint text row 0 and graphics row 0; profile 1 hint
    // text row 2 (or 1) and graphics row 1, whose file has the texts.
    // Without `with_files` only the graphics file is there.
    explicit Oracle(int profile = 0, bool with_files = true) {
        htc = gktest::hint_htc_file(hint_text());
        const HintBytes dat = gktest::hint_dat_synthetic(profile ? 27 : 72, kBackground, profile ? au2_texts()
                                                                                               : std::vector<std::string>{});
        if (with_files) gktest::write_file(dir.file("HINT.HTC"), std::string(htc.begin(), htc.end()));
        gktest::write_file(dir.file("HINT.DAT"), std::string(dat.begin(), dat.end()));
        cat.game_view.md5[M12_GVD_RQZ_HINT_HTC + (profile ? 1 : 0)] = cat.md5(htc);
        cat.game_view.md5[M12_GVD_RQZ_HINT_DAT + profile] = cat.md5(dat);
        EXPECT_TRUE(cat.install());
        rqz_hint_oracle_atari_runtime_init(&rt);
        load_rc = rqz_hint_oracle_atari_runtime_load_assets_for_profile(&rt, dir.path().c_str(), nullptr, 8, profile);
    }
    ~Oracle() { rqz_hint_oracle_atari_runtime_free(&rt); }
    int load_rc = 0;

    int click(int x, int y, int map = 0, int sx = 3, int sy = 4) {
        RqzV1AtariSaveLayout save{};
        save.map_index = (uint16_t)map;
        save.map_x = (uint16_t)sx;
        save.map_y = (uint16_t)sy;
        return rqz_hint_oracle_atari_runtime_handle_click(&rt, x, y, &save);
    }
    int render() { return rqz_hint_oracle_atari_runtime_render_frame(&rt, frame.data(), frame.size()); }
    // Ink anywhere in the rectangle.
    bool inked(int left, int right, int top, int bottom) const {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (frame[(size_t)y * 320 + (size_t)x] == kInk) return true;
        return false;
    }
};

TEST(RqzHintOracle, LoadingNeedsBothFilesOfTheProfile) {
    {
        Oracle o;
        EXPECT_EQ(o.load_rc, 0);
        EXPECT_EQ(o.rt.ready, 1);
        EXPECT_EQ(o.rt.surface.font_height, 72);
        EXPECT_EQ(o.rt.surface.colour_map[1], 15);
        EXPECT_EQ(o.rt.panel.status, 1);
    }
    {
        Oracle o(0, false);
        EXPECT_EQ(o.load_rc, -2);
        EXPECT_EQ(o.rt.ready, 0);
        EXPECT_EQ(o.click(150, 185), -4);
        EXPECT_EQ(o.render(), -4);
        EXPECT_EQ(o.rt.surface.dat.loaded, 0) << "a half-found profile keeps nothing";
    }
    {
        Oracle o(1);
        EXPECT_EQ(o.load_rc, 0) << "the R2 hint text stands in for the R3 one";
        EXPECT_EQ(o.rt.profile, 1);
        EXPECT_EQ(o.rt.surface.font_height, 27);
    }
    Oracle o;
    EXPECT_EQ(rqz_hint_oracle_atari_runtime_load_assets_for_profile(&o.rt, "", nullptr, 8, 0), -1);
    EXPECT_EQ(rqz_hint_oracle_atari_runtime_load_assets_for_profile(&o.rt, o.dir.path().c_str(), nullptr, 0, 0), -1);
    EXPECT_EQ(rqz_hint_oracle_atari_runtime_load_assets_for_profile(&o.rt, o.dir.path().c_str(), nullptr, 8, 2), -1);
}

TEST(RqzHintOracle, ClicksMoveBetweenTheScreens) {
    Oracle o;
    ASSERT_EQ(o.load_rc, 0);
    RqzHintSessionState &s = o.rt.session;
    EXPECT_EQ(rqz_hint_oracle_atari_runtime_handle_click(&o.rt, 150, 185, nullptr), -1) << "LOAD needs a save";
    EXPECT_EQ(o.click(150, 185, 256), -5) << "map 256";
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(o.click(150, 185, 0, 5, 5), 0);
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.row_count, 7u) << "nine hints, seven rows";
    ASSERT_EQ(o.render(), 0);
    EXPECT_TRUE(o.inked(40, 280, 30 + 16 * 6 + 11, 30 + 16 * 6 + 19)) << "row 7 drawn";
    EXPECT_FALSE(o.inked(40, 280, 30 + 16 * 7 + 11, 30 + 16 * 7 + 19)) << "no row 8";
    EXPECT_EQ(o.click(250, 185), 0) << "DONE";
    EXPECT_EQ(s.state, 0);

    EXPECT_EQ(o.click(150, 185, 1, 30, 30), 0) << "map 1's wildcard";
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.rows[0], 1);
    EXPECT_EQ(o.click(250, 185), 0);
    EXPECT_EQ(o.click(150, 185, 0, 9, 9), 0);
    EXPECT_EQ(s.state, 3) << "no clues";
    EXPECT_EQ(o.render(), 0);
    EXPECT_EQ(o.click(150, 185), 0) << "OK";
    EXPECT_EQ(s.state, 0);

    ASSERT_EQ(o.click(150, 185), 0);  // (3, 4): the gate's three pages
    ASSERT_EQ(o.click(100, 35), 0);
    EXPECT_EQ(s.state, 2);
    EXPECT_EQ(s.current_page, 1u);
    ASSERT_EQ(o.render(), 0);
    EXPECT_FALSE(o.inked(33, 100, 179, 199)) << "no LAST on page 1";
    EXPECT_TRUE(o.inked(127, 194, 179, 199)) << "NEXT";
    EXPECT_EQ(o.click(60, 185), -6) << "LAST on page 1";
    EXPECT_EQ(s.current_page, 1u);
    EXPECT_EQ(o.click(20, 180), 0) << "profile 0 has no LAST box there";
    EXPECT_EQ(s.current_page, 1u);
    EXPECT_EQ(o.click(150, 185), 0);
    EXPECT_EQ(o.click(150, 185), 0);
    EXPECT_EQ(s.current_page, 3u);
    ASSERT_EQ(o.render(), 0);
    EXPECT_TRUE(o.inked(33, 100, 179, 199)) << "LAST";
    EXPECT_FALSE(o.inked(127, 194, 179, 199)) << "no NEXT on the last page";
    EXPECT_EQ(o.click(150, 185), -6);
    EXPECT_EQ(o.click(250, 185), 0) << "DONE on a page";
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(s.current_page, 0u);
    EXPECT_EQ(o.click(250, 185), 0) << "DONE on the list";
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(o.click(250, 185), 0) << "EXIT";
    EXPECT_EQ(s.state, 4);
    EXPECT_EQ(o.render(), -4);
}

TEST(RqzHintOracle, TheSecondProfileTakesItsTextsAndBoxesFromTheGraphicsFile) {
    Oracle o(1);
    ASSERT_EQ(o.load_rc, 0);
    ASSERT_EQ(o.render(), 0);
    // "LADEN" (5 letters) centred in 110-200 starts at 110 + (90 - 45) / 2.
    EXPECT_TRUE(o.inked(132 + 1, 132 + 6, 190 + 1, 190 + 7));
    EXPECT_FALSE(o.inked(110, 131, 179, 199));
    ASSERT_EQ(o.click(150, 185), 0);
    ASSERT_EQ(o.click(100, 35), 0);
    ASSERT_EQ(o.click(150, 185), 0);
    EXPECT_EQ(o.rt.session.current_page, 2u);
    EXPECT_EQ(o.click(20, 180), 0) << "LAST, one row lower and wider";
    EXPECT_EQ(o.rt.session.current_page, 1u);

    // A text the file lacks fails the frame.
    o.rt.session.state = 3;
    o.rt.surface.dat.file.sizes[4] = 20;  // the texts cut inside "NOTHING HERE"
    EXPECT_EQ(o.render(), -7);
}

TEST(RqzHintOracle, TextBoxesBreakAtSlashesAndAtTheirWidth) {
    Oracle o;
    ASSERT_EQ(o.load_rc, 0);
    const RqzHintOracleSurface *sf = &o.rt.surface;
    auto draw = [&](int left, int right, const char *text) {
        std::fill(o.frame.begin(), o.frame.end(), kBackground);
        return rqz_hint_oracle_graphics_surface_blit_st_centered_box(sf, o.frame.data(), o.frame.size(), left, right,
                                                                     20, 100, text);
    };
    // 30 characters in 251 pixels: 27 fit ((27 + 1) x 9 = 252 does not).
    ASSERT_EQ(draw(34, 285, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), 1);
    const int first = 34 + (251 - 27 * 9) / 2;
    EXPECT_TRUE(o.inked(first + 26 * 9, first + 26 * 9 + 7, 31, 39)) << "the 27th character";
    EXPECT_FALSE(o.inked(first + 27 * 9, 285, 31, 39)) << "no 28th";
    EXPECT_TRUE(o.inked(34 + (251 - 27) / 2, 34 + (251 - 27) / 2 + 7, 42, 50)) << "three more on the next line";
    EXPECT_FALSE(o.inked(34, 285, 53, 61));

    ASSERT_EQ(draw(0, 100, "AB/C"), 1);
    EXPECT_TRUE(o.inked(0, 100, 31, 39));
    EXPECT_TRUE(o.inked((100 - 9) / 2, (100 - 9) / 2 + 7, 42, 50)) << "C alone on line 2";
    EXPECT_EQ(draw(10, 5, "X"), 0) << "left after right";
    ASSERT_EQ(draw(0, 319, "A//B"), 1);
    EXPECT_FALSE(o.inked(0, 319, 42, 50)) << "an empty line between";
    EXPECT_TRUE(o.inked(0, 319, 53, 61));
}

TEST(RqzHintOracle, ThePanelReport) {
    Oracle o;
    ASSERT_EQ(o.load_rc, 0);
    char text[4096];
    int cut = -1;
    const size_t n = rqz_hint_oracle_ui_panel_format_diagnostic(&o.rt.panel, text, sizeof text, &cut);
    char expected[4096];
    std::snprintf(expected, sizeof expected,
                  "=== RQZ Hint Oracle \xE2\x80\x94 panel diagnostic ===\n"
                  "source=rqz-atari-st-2x-hard-disk md5=%s %zuB\n"
                  "format_word=2 dungeon_id=13\n"
                  "location_count=11 hint_count=11 page_count=13 content_size=%zu\n"
                  "--- hint[0] THE GATE ---\n"
                  "PUSH THE STONE/AND WAIT\n"
                  "--- level=0 (255,255) wildcard (binding smoke) ---\n"
                  "(level 0 wildcard resolve rc=-5 no-hint-at-location)\n",
                  o.rt.panel.htc.md5, o.htc.size(), (size_t)o.rt.panel.htc.file.page_data_size);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(n, std::strlen(expected));
    EXPECT_EQ(cut, 0);
    char small[40];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(rqz_hint_oracle_ui_panel_format_diagnostic(&o.rt.panel, small, sizeof small, &cut), sizeof small);
    EXPECT_EQ(cut, 1);
    EXPECT_EQ(small[sizeof small - 1], 0);

    RqzHintOraclePanel empty;
    rqz_hint_oracle_ui_panel_init(&empty);
    EXPECT_EQ(rqz_hint_oracle_ui_panel_load_md5(&empty, o.dir.path().c_str(), nullptr, 0,
                                                "00000000000000000000000000000000"),
              -2);
    rqz_hint_oracle_ui_panel_format_diagnostic(&empty, text, sizeof text, &cut);
    EXPECT_EQ(std::string(text), "(RQZ Hint Oracle panel: argument-error)\nscanned=" + o.dir.path() + " rc=-1\n");
}

}  // namespace
