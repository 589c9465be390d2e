// Title B's view renderer callbacks over stand-ins of the running game and
// its renderer: the drawer table the Amiga view binds, the front
// inscription and its line layout from graphics item 696, the Amiga
// wall-ornament geometry, and what the drawers refuse.
#include "gameview/compositor/rqz/rqz_view_drawers_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "support/owned_game_view.h"
#include "support/rqz_graphics_builders.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_view_m11.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/view/tk1_projectile_aspects.h"

namespace {

// Size of the frames drawn into, one byte per pixel, so pixel (x, y) is at y * 320 + x.
constexpr int kW = 320, kH = 200;
constexpr int32_t kFont = 20;  // the font picture's number
// The font picture is filled with this one colour, so a drawn glyph is a solid block and its edges
// can be read straight from the frame.
constexpr uint8_t kInk = 7;

struct Scene {
    // The callbacks are lambdas without captures, so they reach the living scene through this
    // pointer.
    static Scene *current;
    gktest::OwnedGameView v;
    // Storage for the graphics files. The asset loader is given bare pointers into these vectors,
    // so the vectors must stay untouched while the loader may read from them.
    std::vector<uint8_t> amiga, fmtowns;
    int32_t variant = 5;
    // Where the view's top left corner stands in the frame, as the origin callback reports it.
    int32_t origin_x = 0, origin_y = 33;
    bool inscription = true;
    M11RqzFrontInscription front{};
    // What the stand-in of the renderer was given and does.
    RqzV1ViewportDrawers drawers{};
    int render_result = 1;
    bool render_paints = true;
    std::vector<std::vector<int32_t>> line_reads;    // big-endian flag, size, first byte
    std::vector<std::vector<int32_t>> anchor_reads;  // big-endian, ornament, position, width, height

    Scene() {
        // Has to be set before any callback can run, since each one that uses the scene goes
        // through cur().
        current = this;
        v->kind = M11_GAME_KIND_RQZ;
        EXPECT_EQ(M11_AssetLoader_InitDecodedOnly(&v->asset_loader, "rqz"), 1);
        v->asset_loader_bound = 1;
        v->asset_loader.rqz_amiga = 1;
        // 288 columns hold 36 glyphs of 8 x 8. The cases further down show that 287 columns, or 9
        // rows, are refused.
        font(288, 8);
        std::strcpy(front.text, "AB");
        front.font_graphic = kFont;
        front.has_line_offsets = 1;
        // A line's glyphs start 7 rows above origin plus offset: the first line here has its top
        // row at 33 + 10 - 7 = 36.
        const int32_t offsets[4] = {10, 20, 30, 40};
        std::memcpy(front.line_offsets, offsets, sizeof offsets);

        M11FrameServices *s = m11_frame_services();
        s->rqz_edition_variant = [](const M11GameView *) { return cur().variant; };
        s->rqz_viewport_origin = [](const M11GameView *, int32_t *x, int32_t *y) {
            *x = cur().origin_x;
            *y = cur().origin_y;
            return 1;
        };
        M11RqzRuntimeQueries &q = *m11_rqz_runtime_queries();
        q.runtime_graphics_session = [](M11GameView *, uint32_t *id) {
            *id = 1;
            return 1;
        };
        q.visible_front_inscription = [](M11GameView *, M11RqzFrontInscription *out) {
            *out = cur().front;
            return cur().inscription ? 1 : 0;
        };
        // Item 696 stand-in: the four offsets are its first four bytes.
        q.inscription_media720_f0635_lines = [](const uint8_t *item, size_t size, int32_t big_endian,
                                                int32_t out[4]) {
            // Recorded before the size test, so a refused read is still seen. It reads the first
            // byte, so an empty item must be turned away before this rule is called.
            cur().line_reads.push_back({big_endian, (int32_t)size, item[0]});
            if (size < 4) return 0;
            for (int i = 0; i < 4; ++i) out[i] = item[i];
            return 1;
        };
        q.inscription_media720_f0635_wall_ornament_anchor = [](const uint8_t *, size_t, int32_t big_endian,
                                                               int32_t ornament, int32_t position, int32_t w,
                                                               int32_t h, int32_t *x, int32_t *y) {
            // Keeps the arguments for the test to compare. The x handed back is 100 + position,
            // which shows that the position arrived and that the answer was passed on.
            cur().anchor_reads.push_back({big_endian, ornament, position, w, h});
            *x = 100 + position;
            *y = 50;
            return 1;
        };
        q.boot_render_viewport_frame = [](M11GameView *, uint8_t *frame, int32_t width, int32_t,
                                          const RqzV1ViewportDrawers *d, RqzV1ViewportDrawCounts *counts) {
            // Keeps a copy of the drawer table, so a test can look at it after the render call has
            // returned.
            cur().drawers = *d;
            counts->object_sprites = 3;
            // Painted even when the result is going to be 0. In that case the pixel must not turn
            // up in the caller's frame.
            if (cur().render_paints) frame[(size_t)40 * (size_t)width + 5] = 9;
            return cur().render_result;
        };
    }
    ~Scene() {
        // The view is declared before the two vectors and so is destroyed after them. Without
        // clearing these pointers it would still point at freed memory while being torn down.
        v->asset_loader.rqz_amiga_bytes = nullptr;
        v->asset_loader.rqz_fmtowns_bytes = nullptr;
        // Tests replace or null single callbacks. The reset keeps those changes from reaching the
        // next Scene.
        m11_rqz_runtime_queries_reset();
        m11_frame_services_reset();
        current = nullptr;
    }
    static Scene &cur() { return *current; }

    // Installs a solid font picture of the given size. Calling it again puts the new size under
    // the same number, which is how the cases with a wrong font size are made.
    void font(int32_t w, int32_t h) {
        const std::vector<uint8_t> px((size_t)w * h, kInk);
        EXPECT_EQ(M11_AssetLoader_InstallDecodedPixels(&v->asset_loader, kFont, px.data(), w, h), 1);
    }
    // An Amiga graphics file whose item 696 is `item`, stored whole or not.
    void amiga_item(const std::vector<uint8_t> &item, bool whole = true) {
        std::map<int, uint16_t> decoded;
        // A decoded size that differs from the stored size marks the item as packed: 5 stored
        // bytes are declared as 9 decoded ones.
        if (!whole) decoded[696] = (uint16_t)(item.size() + 4);
        amiga = rqztest::amiga_file(720, {{696, item}}, decoded);
        // Assigning the vector may move its bytes, so pointer and size are set again after each
        // build.
        v->asset_loader.rqz_amiga_bytes = amiga.data();
        v->asset_loader.rqz_amiga_size = amiga.size();
    }
    void fmtowns_item(const std::vector<uint8_t> &item) {
        fmtowns = rqztest::fmtowns_file({{696, rqztest::FmtownsItem{item, 0, 0, -1}}});
        // The loader is switched from one platform to the other, so that the FM Towns file is the
        // one consulted.
        v->asset_loader.rqz_amiga = 0;
        v->asset_loader.rqz_fmtowns = 1;
        v->asset_loader.rqz_fmtowns_bytes = fmtowns.data();
        v->asset_loader.rqz_fmtowns_size = fmtowns.size();
    }
};
Scene *Scene::current = nullptr;

// The columns of the frame's row `y` that hold ink.
std::string inked(const std::vector<uint8_t> &frame, int y) {
    std::string s;
    // Just the outermost inked columns are kept. A gap between two glyphs would not show in the
    // result, and a row without ink gives "none".
    int first = -1, last = -1;
    for (int x = 0; x < kW; ++x)
        if (frame[(size_t)y * kW + x] == kInk) {
            if (first < 0) first = x;
            last = x;
        }
    return first < 0 ? "none" : std::to_string(first) + "-" + std::to_string(last);
}

// The text is centred in the 224 pixels of the view. "AB" is 16 wide, so it starts at (224 - 16) /
// 2 = 104 and ends at 119. With the FM Towns origin (8, 31) the same text moves to columns 112-127
// and its top row to 31 + 3 = 34.
TEST(RqzFrontInscription, DrawnAtTheViewsOriginWithTheEditionsFont) {
    struct Case {
        const char *what;
        // Applied to a fresh Scene before drawing, so no case sees what another one changed.
        void (*change)(Scene &s);
        int drawn;
        int row;            // a row of the first line
        const char *ink;    // its inked columns
    };
    // The two origin cases report the same (8, 31) and differ in the variant alone, which shows
    // that the edition decides whether the reported origin counts. In the last case the character
    // without a glyph stops the whole text: the A is not drawn either.
    const Case cases[] = {
        {"the plan's own offsets", [](Scene &) {}, 1, 36, "104-119"},
        {"FM Towns: its own origin", [](Scene &s) {
             s.variant = 9;
             s.origin_x = 8;
             s.origin_y = 31;
         }, 1, 34, "112-127"},
        {"other editions keep (0, 33)", [](Scene &s) {
             s.origin_x = 8;
             s.origin_y = 31;
         }, 1, 36, "104-119"},
        {"nothing written on the wall", [](Scene &s) { s.inscription = false; }, 0, 36, "none"},
        {"a font one glyph short", [](Scene &s) { s.font(287, 8); }, 0, 36, "none"},
        {"a font of another height", [](Scene &s) { s.font(288, 9); }, 0, 36, "none"},
        {"no graphics session", [](Scene &) { m11_rqz_runtime_queries()->runtime_graphics_session = nullptr; }, 0,
         36, "none"},
        {"a text without glyphs", [](Scene &s) { std::strcpy(s.front.text, "A~"); }, 0, 36, "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.change(s);
        std::vector<uint8_t> frame((size_t)kW * kH, 0);
        // The return value is compared as zero or nonzero, so the test does not depend on which
        // nonzero value means drawn.
        EXPECT_EQ(m11_draw_rqz_front_inscription(s.v.get(), frame.data(), kW, kH) != 0, c.drawn != 0);
        EXPECT_EQ(inked(frame, c.row), c.ink);
        if (c.drawn) {
            EXPECT_EQ(inked(frame, c.row - 1), "none") << "the glyphs' top row";
        }
    }
}

// Each line is centred by itself: one glyph of 8 starts at (224 - 8) / 2 = 108. The second line
// takes the second offset, so its top row is 33 + 40 - 7 = 66 and row 65 stays empty.
TEST(RqzFrontInscription, LineOffsetsComeFromItem696WhenThePlanHasNone) {
    Scene s;
    s.front.has_line_offsets = 0;
    std::strcpy(s.front.text, "A\nB");
    std::vector<uint8_t> frame((size_t)kW * kH, 0);
    EXPECT_EQ(m11_draw_rqz_front_inscription(s.v.get(), frame.data(), kW, kH), 0) << "no Amiga file";
    // Six bytes, of which the rule uses the first four as offsets. The last two make the size
    // differ from 4, so the recorded size shows that the whole item was handed over.
    s.amiga_item({12, 40, 60, 80, 0, 0});
    ASSERT_NE(m11_draw_rqz_front_inscription(s.v.get(), frame.data(), kW, kH), 0);
    EXPECT_EQ(inked(frame, 33 + 12 - 7), "108-115");
    EXPECT_EQ(inked(frame, 33 + 40 - 7), "108-115");
    EXPECT_EQ(inked(frame, 33 + 40 - 8), "none");
    // Exactly one read for both lines of text, and none from the earlier call that had no file.
    EXPECT_EQ(s.line_reads, (std::vector<std::vector<int32_t>>{{1, 6, 12}}));
}

TEST(RqzInscriptionLines, ReadFromTheAmigaOrTheFmTownsFile) {
    int32_t out[4] = {};
    {
        // This Scene sits in its own block because its destructor resets the shared callbacks,
        // which must happen before the second Scene installs its own.
        Scene s;
        EXPECT_EQ(m11_rqz_media720_inscription_lines(s.v.get(), out), 0) << "no file";
        s.amiga_item({1, 2, 3, 4, 5});
        ASSERT_EQ(m11_rqz_media720_inscription_lines(s.v.get(), out), 1);
        EXPECT_EQ(out[3], 4);
        EXPECT_EQ(s.line_reads.back(), (std::vector<int32_t>{1, 5, 1})) << "big-endian";
        // The same bytes as above, now marked as packed, so the packing is what makes the
        // difference.
        s.amiga_item({1, 2, 3, 4, 5}, false);
        EXPECT_EQ(m11_rqz_media720_inscription_lines(s.v.get(), out), 0) << "a packed item";
        // Stored whole, but shorter than the four offsets: here the rule itself returns 0 and that
        // answer has to be passed on.
        s.amiga_item({1, 2, 3});
        EXPECT_EQ(m11_rqz_media720_inscription_lines(s.v.get(), out), 0) << "the rule refuses it";
        m11_rqz_runtime_queries()->inscription_media720_f0635_lines = nullptr;
        // A good item is put back first, so that the missing rule is the one thing left to refuse.
        s.amiga_item({1, 2, 3, 4, 5});
        EXPECT_EQ(m11_rqz_media720_inscription_lines(s.v.get(), out), 0) << "no rule";
    }
    Scene s;
    s.variant = 10;
    s.fmtowns_item({9, 8, 7, 6, 5, 4});
    ASSERT_EQ(m11_rqz_media720_inscription_lines(s.v.get(), out), 1);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(s.line_reads.back(), (std::vector<int32_t>{0, 6, 9})) << "the raw item, little-endian";
    s.fmtowns_item({});
    EXPECT_EQ(m11_rqz_media720_inscription_lines(s.v.get(), out), 0) << "no item";
}

// A size is scaled in 32nds with half the scale added before the division: 10 at scale 30 gives
// (300 + 15) / 32 = 9. In the cases, positions 0 and 1 use 30 across and 14 down, 2 and 6 use 14
// both ways, 7 and 14 use 21. Positions -1 and 15 are refused, as is a size that scales to
// nothing.
TEST(RqzAmigaOrnamentGeometry, ScalesByPositionAndAnchorsByItem696) {
    struct Case {
        int position, width, height;
        int ok, x_scale, y_scale;
        int scaled_w, scaled_h;  // handed to the anchor rule
    };
    const Case cases[] = {
        {0, 10, 10, 1, 30, 14, 9, 4},    // (300 + 15) / 32, (140 + 7) / 32
        {1, 2, 3, 1, 30, 14, 2, 1},
        {2, 10, 10, 1, 14, 14, 4, 4},
        {6, 32, 16, 1, 14, 14, 14, 7},
        {7, 10, 10, 1, 21, 21, 6, 6},    // (210 + 10) / 32
        {14, 3, 2, 1, 21, 21, 2, 1},
        {2, 1, 10, 0, 0, 0, 0, 0},       // 14 + 7 is below 32
        {7, 10, 1, 0, 0, 0, 0, 0},       // 21 + 10 too
        {15, 10, 10, 0, 0, 0, 0, 0},
        {-1, 10, 10, 0, 0, 0, 0, 0},
        {3, 32769, 10, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.width << "x" << c.height);
        Scene s;
        s.amiga_item({0, 0, 0, 0});
        // x and y start at -1, so the zeros expected below show that they were written.
        int32_t x = -1, y = -1, xs = 0, ys = 0, ax = 0, ay = 0;
        ASSERT_EQ(m11_rqz_amiga_wall_ornament_geometry(s.v.get(), 3, c.position, c.width, c.height, &x, &y, &xs, &ys,
                                                       &ax, &ay),
                  c.ok);
        if (!c.ok) {
            // A refusal comes before the anchor rule is asked, so no zero size ever reaches it.
            EXPECT_TRUE(s.anchor_reads.empty());
            continue;
        }
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(xs, c.x_scale);
        EXPECT_EQ(ys, c.y_scale);
        EXPECT_EQ(ax, 100 + c.position);
        // The ornament number and position go through unchanged, while the width and height are
        // the scaled ones and not those passed in.
        EXPECT_EQ(s.anchor_reads, (std::vector<std::vector<int32_t>>{{1, 3, c.position, c.scaled_w, c.scaled_h}}));
    }
    // The same position and size succeeded above, so the absent file is the reason for the
    // refusal.
    Scene s;  // no Amiga file
    int32_t x, y, xs, ys, ax, ay;
    EXPECT_EQ(m11_rqz_amiga_wall_ornament_geometry(s.v.get(), 3, 2, 10, 10, &x, &y, &xs, &ys, &ax, &ay), 0);
}

TEST(RqzAmigaRuntimeView, RendersIntoACopyAndKeepsItOnlyWhenItChanged) {
    struct Case {
        const char *what;
        void (*change)(Scene &s);
        bool changed;
    };
    const Case cases[] = {
        {"drawn", [](Scene &) {}, true},
        {"the inscription alone changes it", [](Scene &s) { s.render_paints = false; }, true},
        {"nothing changed", [](Scene &s) {
             s.render_paints = false;
             s.inscription = false;
         }, false},
        {"the render failed", [](Scene &s) { s.render_result = 0; }, false},
        {"no renderer", [](Scene &) { m11_rqz_runtime_queries()->boot_render_viewport_frame = nullptr; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.change(s);
        // An arbitrary marker, so that a hash left alone can be told from one written anew.
        s.v->rqz_overlay.view_hash = 77;
        std::vector<uint8_t> frame((size_t)kW * kH, 2);
        const std::vector<uint8_t> before = frame;
        EXPECT_EQ(m11_rqz_render_amiga_runtime_viewport(s.v.get(), frame.data(), kW, kH), c.changed ? 1 : 0);
        if (!c.changed) {
            EXPECT_EQ(frame, before);
            EXPECT_EQ(s.v->rqz_overlay.view_hash, 77u);
            continue;
        }
        EXPECT_NE(frame, before);
        std::vector<uint8_t> rows(224 * 136);
        // The hash function takes the view's rows packed at 224 bytes, while the frame's rows are
        // 320 apart, so they are copied one by one: frame rows 33 to 168, columns 0 to 223.
        for (int r = 0; r < 136; ++r) std::memcpy(&rows[(size_t)r * 224], &frame[(size_t)(33 + r) * kW], 224);
        // The rows come from the finished frame, so the stored hash has to cover the inscription
        // too and not just what the renderer painted.
        EXPECT_EQ(s.v->rqz_overlay.view_hash, m11_rqz_atari_st_view_hash(rows.data()));
        EXPECT_EQ(inked(frame, 36), "104-119") << "the front inscription";
    }
    // The table the renderer was handed.
    Scene s;
    std::vector<uint8_t> frame((size_t)kW * kH, 0);
    m11_rqz_render_amiga_runtime_viewport(s.v.get(), frame.data(), kW, kH);
    const RqzV1ViewportDrawers &d = s.drawers;
    EXPECT_EQ(d.object_sprite, m11_rqz_viewport_object_sprite_drawer);
    EXPECT_EQ(d.object_icon, m11_rqz_viewport_object_icon_drawer);
    EXPECT_EQ(d.group_sprite, m11_rqz_viewport_group_sprite_drawer);
    EXPECT_EQ(d.projectile, m11_rqz_viewport_projectile_sprite_drawer);
    EXPECT_EQ(d.thrown_object, m11_rqz_viewport_projectile_object_sprite_drawer);
    EXPECT_EQ(d.explosion, m11_rqz_viewport_explosion_sprite_drawer);
    EXPECT_EQ(d.object_sprites_exclusive, 1);
    EXPECT_EQ(d.group_sprites_enabled, 1);
    EXPECT_EQ(d.projectile_sprites_enabled, 1);
    EXPECT_EQ(d.thing_gate_enabled, 0) << "the gate would keep the view's things from being drawn";
    ASSERT_NE(d.wall_ornament_geometry, nullptr);
    ASSERT_NE(d.graphic_provider, nullptr);
    // Too small a frame is not drawn into.
    std::vector<uint8_t> small(224 * 168, 0);
    // Emptied first, so that a null entry afterwards shows the renderer was not called at all.
    s.drawers = RqzV1ViewportDrawers{};
    // The view ends on row 33 + 135 = 168 and so needs 169 rows; this frame has 168, one too few.
    EXPECT_EQ(m11_rqz_render_amiga_runtime_viewport(s.v.get(), small.data(), 224, 168), 0);
    EXPECT_EQ(s.drawers.object_sprite, nullptr);
}

TEST(RqzViewDrawers, RefuseWhatTheyCannotDraw) {
    Scene s;
    // The floor targets outlive a single draw call and a Scene. Clearing them makes the count at
    // the end speak for this test alone.
    m11_rqz_rendered_floor_targets_clear();
    // A drawer's own arguments give the row width but no height, so the frame's height travels in
    // this struct.
    M11RqzDrawerUser user{s.v.get(), kH};
    std::vector<uint8_t> frame((size_t)kW * kH, 0);
    const RqzV1ViewportObjectDraw object{5, 1, 0, 0, 0, 33, 224, 136, 0, 2502, 0, 10, 1};
    const RqzV1ViewportIconDraw icon{-1, 10, 10, 0};
    const RqzV1ViewportGroupDraw group{0, 0, 0, 10, 40, 60, 50, 3, 0, 3200, 0, 10, 1};
    const RqzV1ViewportThrownDraw thrown{498, 0, 0, 0, 0, 0};
    const RqzV1ViewportProjectileDraw magic{0, 2900, 100, 80, 90, 70, 20, 20, 0, 486, 1, 0, 0, 0, 0, -1, 10, 1, 255};
    const RqzV1ViewportExplosionDraw explosion{0, 3000, 0, 100, 80, 90, 70, 20, 20, 1, 0, 486, 0, 0, 40, 0, 0, 10, 1};
    struct Case {
        const char *what;
        RqzV1ViewportDrawFn drawer;
        // Passed as an untyped pointer, so the compiler cannot check the pairing: each row must
        // join a drawer with the struct that drawer expects.
        const void *item;
    };
    const Case cases[] = {
        {"object", m11_rqz_viewport_object_sprite_drawer, &object},
        {"icon -1", m11_rqz_viewport_object_icon_drawer, &icon},
        {"group at depth 3", m11_rqz_viewport_group_sprite_drawer, &group},
        {"thrown object without its picture", m11_rqz_viewport_projectile_object_sprite_drawer, &thrown},
        {"magic projectile 486", m11_rqz_viewport_projectile_sprite_drawer, &magic},
        {"explosion without its picture", m11_rqz_viewport_explosion_sprite_drawer, &explosion},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.drawer(&user, c.item, frame.data(), kW), 0);
        // From here on, one argument at a time is made unusable: user, item, target, then width.
        EXPECT_EQ(c.drawer(nullptr, c.item, frame.data(), kW), 0);
        EXPECT_EQ(c.drawer(&user, nullptr, frame.data(), kW), 0);
        EXPECT_EQ(c.drawer(&user, c.item, nullptr, kW), 0);
        EXPECT_EQ(c.drawer(&user, c.item, frame.data(), 0), 0);
    }
    // Checked once after all the calls: not one of them may have written a pixel.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), (long)frame.size());
    int32_t count = -1;
    m11_rqz_rendered_floor_targets(&count);
    // An object that was not drawn must not become clickable either. The count starts at -1, so 0
    // means it was really set.
    EXPECT_EQ(count, 0);
}

// The renderer hands the drawers the view's corner: an explosion that
// reaches past the view's right and bottom edges is cut there, and nothing
// outside the view (nor past the frame's last row) is written.
TEST(RqzViewDrawers, AnExplosionIsCutAtTheViewsEdges) {
    Scene s;
    // This origin leaves 48 columns on either side of the view and 31 rows below it, where
    // anything drawn past an edge would show.
    s.origin_x = 48;
    s.origin_y = 33;
    const int32_t type = 0;
    // The picture's number is looked up through the type's aspect, so the test follows the tables
    // and holds no number of its own.
    const int32_t graphic = tk1_v1_explosion_aspect_to_graphic(tk1_v1_explosion_type_to_aspect(type));
    ASSERT_GE(graphic, 0);
    const std::vector<uint8_t> fire((size_t)200 * 200, 3);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&s.v->asset_loader, graphic, fire.data(), 200, 200), 1);
    M11RqzDrawerUser user{s.v.get(), kH};
    std::vector<uint8_t> frame((size_t)kW * kH, 0);
    // At full size in the view's lower right corner.
    const RqzV1ViewportExplosionDraw e{0, 3000, 0, 150, 100, 150, 100, 224, 136, 0, 0, graphic, 0, type, 200, 1, 0, 10, 1};
    // The target is the view's corner, not the frame's: row 33, column 48, with the frame's full
    // width as the row step.
    ASSERT_EQ(m11_rqz_viewport_explosion_sprite_drawer(&user, &e, frame.data() + 33 * kW + 48, kW), 1);
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!frame[(size_t)y * kW + x]) continue;
            // The view covers columns 48 to 271 and rows 33 to 168; the upper bounds are not part
            // of it.
            const bool in_view = x >= 48 && x < 48 + 224 && y >= 33 && y < 33 + 136;
            (in_view ? inside : outside) += 1;
        }
    // Without this, an explosion that was not drawn at all would pass the check on the outside.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(frame[(size_t)(33 + 135) * kW + 48 + 223], 3) << "drawn up to the view's last pixel";
}

// A creature's zone is given in frame rows while the drawer's target is
// the view's corner: its native picture stands, unscaled, on the zone's
// bottom (frame row 152 for a zone from row 82, 70 high) and is centred
// across it; while the attack cue runs for its type the attack pose is
// drawn in its place.
TEST(RqzViewDrawers, ACreatureStandsOnItsZonesBottomInTheView) {
    Scene s;
    const int32_t type = 9;
    // The test needs a type with an attack picture of its own; this stops it if the tables change
    // for that type.
    ASSERT_TRUE(tk1_creature_has_attack_bitmap(type));
    const int32_t front = tk1_creature_native_bitmap_index(type, 0), attack = tk1_creature_native_bitmap_index(type, 3);
    // Were the numbers equal, the second picture would be installed over the first and the two
    // poses could not be told apart.
    ASSERT_NE(front, attack);
    // Both pictures have the same size and differ in colour, so the colour found in the frame
    // tells which pose was drawn while the place stays comparable.
    const std::vector<uint8_t> body((size_t)20 * 30, 3), strike((size_t)20 * 30, 4);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&s.v->asset_loader, front, body.data(), 20, 30), 1);
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&s.v->asset_loader, attack, strike.data(), 20, 30), 1);
    s.v->world.party.direction = 1;
    M11RqzDrawerUser user{s.v.get(), kH};
    // Facing the party, at the nearest depth.
    const RqzV1ViewportGroupDraw group{type, 3, 0, 85, 82, 54, 70, 0, 0, 3200, 0, 10, 1};
    for (const bool cue : {false, true}) {
        SCOPED_TRACE(cue ? "attacking" : "standing");
        // Timer and target are both set in each round, because the Scene is shared and the cue
        // must not depend on what came before.
        s.v->attack_cue_timer = cue ? 2 : 0;
        s.v->attack_cue_target = cue ? type : -1;
        std::vector<uint8_t> frame((size_t)kW * kH, 0);
        // The target starts at frame row 33 while the zone is in frame rows, so the drawer has to
        // take the origin off: the zone's bottom, 152, is row 119 of the view.
        ASSERT_EQ(m11_rqz_viewport_group_sprite_drawer(&user, &group, frame.data() + 33 * kW, kW), 1);
        // The bounds start inside out, so the first painted pixel sets all four and an empty frame
        // fails the checks below.
        int top = kH, bottom = -1, left = kW, right = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t v = frame[(size_t)y * kW + x];
                if (!v) continue;
                EXPECT_EQ(v, cue ? 4 : 3);
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        // 82 + 70 = 152 is the first row below the zone, so a picture 30 high covers rows 122 to
        // 151.
        EXPECT_EQ(top, 152 - 30);
        EXPECT_EQ(bottom, 151);
        // The 34 columns left over in the zone are halved: 85 + 17 = 102, so the picture covers
        // columns 102 to 121.
        EXPECT_EQ(left, 85 + (54 - 20) / 2);
        EXPECT_EQ(right, 85 + (54 - 20) / 2 + 19);
    }
}

// A floor object becomes a click target only in the near cells of the
// square ahead: one drawn farther off, in the same cell index, must not
// make that cell's click take the object at hand.
TEST(RqzViewDrawers, OnlyObjectsWithinReachBecomeFloorTargets) {
    Scene s;
    // Every object's own picture: 8 x 6 of colour 7.
    const std::vector<uint8_t> px((size_t)8 * 6, 7);
    // Filling the whole range of object pictures spares the test from knowing which one this
    // object uses.
    for (int item = 498; item <= 583; ++item)
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(&s.v->asset_loader, item, px.data(), 8, 6), 1);
    M11RqzDrawerUser user{s.v.get(), kH};
    const struct {
        const char *what;
        // The first and third cases share their cell and differ in depth alone, so the depth is
        // what keeps the far object out of the targets.
        int32_t depth, cell;
        int32_t targets;
    } cases[] = {{"near right cell ahead", 0, 2, 1}, {"near left cell ahead", 0, 3, 1},
                 {"two squares ahead, near right", 1, 2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Targets are kept between draws, so without this the one from the previous case would be
        // counted again.
        m11_rqz_rendered_floor_targets_clear();
        std::vector<uint8_t> frame((size_t)kW * kH, 0);
        const RqzV1ViewportObjectDraw object{5, 1, c.cell, 0, 0, 33, 224, 136, c.depth, -1, 0, 32, 32};
        ASSERT_EQ(m11_rqz_viewport_object_sprite_drawer(&user, &object, frame.data() + 33 * kW, kW), 1);
        // Not being a target must not mean not being drawn: the far object is still visible.
        EXPECT_GT(std::count(frame.begin(), frame.end(), 7), 0) << "the object is drawn in every case";
        int32_t count = -1;
        const M11RqzFloorTarget *targets = m11_rqz_rendered_floor_targets(&count);
        ASSERT_EQ(count, c.targets);
        if (count) EXPECT_EQ(targets[0].cell, c.cell);
    }
}

TEST(RqzViewDrawers, StatisticsResetReadsZero) {
    Scene s;
    s.v->rqz_overlay.counts.object_sprites = 4;
    // One element of an array is set as well, so a reset that cleared just the single counters
    // would be noticed.
    s.v->rqz_overlay.counts.first_frame[11] = 9;
    s.v->rqz_overlay.counts.ornament_seed = 3;
    m11_rqz_runtime_overlay_stats_reset(s.v.get());
    const RqzV1ViewportDrawCounts &c = s.v->rqz_overlay.counts;
    EXPECT_EQ(c.object_sprites, 0);
    EXPECT_EQ(c.first_frame[11], 0);
    EXPECT_EQ(c.ornament_seed, 0);
    // A null view must be accepted; returning from the call is all that is checked.
    m11_rqz_runtime_overlay_stats_reset(nullptr);
}

}  // namespace

// A title B edition without a graphics file of its own decodes its
// pictures from the running game as the drawers ask for them: an object
// icon, a magic projectile and an explosion each draw from a picture that
// only the decoder holds.
TEST(RqzViewDrawers, PicturesAreDecodedFromTheGameAsTheDrawersAskForThem) {
    Scene s;
    // With this flag off and no FM Towns file set, the view has no graphics file to draw from.
    s.v->asset_loader.rqz_amiga = 0;
    // Static, because the lambda below has no captures and could not reach an ordinary local. It
    // would keep its contents if the test ran again, hence the clear.
    static std::vector<int32_t> asked;
    asked.clear();
    m11_frame_services()->rqz_decode_active_source_graphic = [](M11GameView *, int32_t graphic, uint8_t **pixels,
                                                                 int32_t *w, int32_t *h) {
        asked.push_back(graphic);
        // Picture 43 is a strip of icons, 256 x 32; any other number gets a single 32 x 32
        // picture.
        const bool strip = graphic == 43;
        *w = strip ? 256 : 32;
        *h = strip ? 32 : 32;
        *pixels = static_cast<uint8_t *>(std::malloc((size_t)*w * (size_t)*h));
        // The buffer comes from malloc and is not freed here: it passes to the caller along with
        // its size. Colour 3 is found in no other installed picture, since the font uses 7.
        std::memset(*pixels, 3, (size_t)*w * (size_t)*h);
        return 1;
    };
    M11RqzDrawerUser user{s.v.get(), kH};
    const RqzV1ViewportIconDraw icon{40, 10, 50, 0};  // strip 43
    const RqzV1ViewportProjectileDraw magic{0, 2900, 100, 80, 90, 70, 20, 20, 0, 454, 1, 0, 0, 0, 0, -1, 10, 1, 255};
    const RqzV1ViewportExplosionDraw fire{0, 3000, 0, 100, 60, 60, 40, 100, 60, 1, 0, 486, 0, 0, 200, 1, 0, 10, 1};
    const struct {
        const char *what;
        RqzV1ViewportDrawFn drawer;
        const void *item;
        int32_t picture;
    } cases[] = {{"object icon", m11_rqz_viewport_object_icon_drawer, &icon, 43},
                 {"magic projectile", m11_rqz_viewport_projectile_sprite_drawer, &magic, 454},
                 {"explosion", m11_rqz_viewport_explosion_sprite_drawer, &fire, 486}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> frame((size_t)kW * kH, 0);
        // Nothing has been installed for these numbers beforehand, so a successful draw means the
        // picture was fetched during the call.
        EXPECT_EQ(c.drawer(&user, c.item, frame.data() + 33 * kW, kW), 1);
        EXPECT_GT(std::count(frame.begin(), frame.end(), 3), 0);
        // The list is not cleared between cases. That does no harm, because the three cases look
        // for three different numbers.
        EXPECT_NE(std::find(asked.begin(), asked.end(), c.picture), asked.end());
    }
}
