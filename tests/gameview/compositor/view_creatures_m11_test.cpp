// Creature colour maps by depth, the creature sprite fitted into its zone,
// the sprite hung from its anchor, and the pictures derived for the far
// depths.
#include "gameview/compositor/view_creatures_m11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gameview/compositor/frame_compositor_m11.h"
#include "gameview/game_view_m11.h"
#include "support/owned_game_view.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "gameview/compositor/view_blits_m11.h"
#include "support/view_scene.h"

namespace {

// Checks the colours, size and position that the drawers give a creature. The tests with a scene
// install made-up pictures under the numbers the sprite lookups return for a type, depth and
// direction, then call a drawer or the scaler and inspect the frame, the returned picture or the
// host receipt. The receipt and the frame services are reached without a view, so they outlast
// one: the receipt is cleared before a draw whose receipt is read, and the service hooks are reset
// after use. View row 0 is frame row 33, which is why expected rows gain 33.
TEST(M11ViewCreatures, PaletteForDepthTakesTheReplacementColours) {
    uint8_t map[16];
    ASSERT_EQ(m11_creature_palette_for_depth(nullptr, 19, 1, map), 1);
    uint8_t expected[16];
    // Type 19 at depth 1 gets the D2 map with two entries replaced, 9 by 6 and 10 by 12; the other
    // fourteen must stay as the map has them.
    std::memcpy(expected, tk1_creature_palette_d2(), 16);
    expected[9] = 6;
    expected[10] = 12;
    EXPECT_EQ(0, std::memcmp(map, expected, 16));
    ASSERT_EQ(m11_creature_palette_for_depth(nullptr, 6, 2, map), 1);
    EXPECT_EQ(0, std::memcmp(map, tk1_creature_palette_d3(), 16));
    // A type below zero is refused with 0, even at a depth that has a map.
    EXPECT_EQ(m11_creature_palette_for_depth(nullptr, -1, 2, map), 0);
}

TEST(M11ViewCreatures, TitleBAppliesItsMapsReplacementColoursByEditionClass) {
    gktest::OwnedGameView v;
    v->kind = M11_GAME_KIND_RQZ;
    // The hooks below are plain function pointers, so their lambdas cannot capture; static
    // variables carry the variant in and the class out.
    static int32_t variant = 0, seen_class = -1;
    M11FrameServices *s = m11_frame_services();
    uint8_t map[16];
    // Without title B's runtime there is nothing to apply: not available.
    EXPECT_EQ(m11_creature_palette_for_depth(v.get(), 19, 1, map), 0);
    s->rqz_edition_variant = [](const M11GameView *) { return variant; };
    s->rqz_apply_replacement_palette = [](const M11GameView *, int32_t edition_class, int32_t, uint8_t m[16]) {
        seen_class = edition_class;
        // Entry 3 is not one of type 19's own replacements (9 and 10), so a 14 there can only come
        // from this hook.
        m[3] = 14;
        return 1;
    };
    // Each pair is a variant and the class the hook must receive: 3 and 8 give 1, 5, 10 and 12
    // give 2, and 0 and 2 fall back to 0.
    const int32_t classes[][2] = {{3, 1}, {8, 1}, {5, 2}, {10, 2}, {12, 2}, {0, 0}, {2, 0}};
    for (const auto &c : classes) {
        variant = c[0];
        ASSERT_EQ(m11_creature_palette_for_depth(v.get(), 19, 1, map), 1) << c[0];
        EXPECT_EQ(seen_class, c[1]) << c[0];
        EXPECT_EQ(map[3], 14);
        EXPECT_EQ(map[9], 6) << "the type's own colours come first";
    }
    // Title A never asks.
    v->kind = M11_GAME_KIND_TK1;
    // The last pair left 0 here. Back at -1, which no pair yields, the value shows whether the
    // hook ran at all.
    seen_class = -1;
    ASSERT_EQ(m11_creature_palette_for_depth(v.get(), 19, 1, map), 1);
    EXPECT_EQ(seen_class, -1);
    // The hooks would otherwise stay installed for whichever test runs next in this process.
    m11_frame_services_reset();
}

TEST(M11ViewCreatures, SpriteIsFittedIntoTheZoneLessFourAndCentred) {
    const gktest::ViewScene scene{{"###", "#.#", "###"}, 1, 1, 0};
    gktest::SceneGameView v(scene, false);
    ASSERT_TRUE(v.ok());
    int32_t flip = 0;
    // Type 0, depth 1 and direction 2 must match the draw call below, or the picture would be
    // installed under a number the drawer does not look up.
    const int32_t graphic = tk1_creature_sprite_for_view(0, 1, 2, 0, 0, &flip);
    ASSERT_GE(graphic, 0);
    std::vector<uint8_t> px(64 * 56);
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 64; ++x) px[(size_t)y * 64 + x] = (uint8_t)(1 + (x / 8 + y / 8) % 8);
    ASSERT_TRUE(v.install(graphic, 64, 56, px));
    // Zone 40x30 at (100, 50): room 36x26, the sprite 29x26 at (105, 52).
    ASSERT_EQ(m11_draw_creature_sprite_ex_material(v.get(), v.frame(), 320, 200, 100, 50, 40, 30, 0, 1, 2, -1), 1);
    // Height is the tighter limit: 64 x 26 / 56 = 29.7, cut to 29 columns. Centring gives x = 100
    // + (40 - 29) / 2 = 105 and y = 50 + (30 - 26) / 2 = 52. The picture has no colour 0, and the
    // checks cover two opposite corners and the pixels just outside each side.
    const int top = 52 + 33;
    const int left = 105;
    EXPECT_NE(v.frame()[top * 320 + left], 0);
    EXPECT_NE(v.frame()[(top + 25) * 320 + left + 28], 0);
    EXPECT_EQ(v.frame()[(top - 1) * 320 + left], 0);
    EXPECT_EQ(v.frame()[(top + 26) * 320 + left], 0);
    EXPECT_EQ(v.frame()[top * 320 + left - 1], 0);
    EXPECT_EQ(v.frame()[top * 320 + left + 29], 0);
    // A zone leaving less than 4 pixels draws nothing.
    EXPECT_EQ(m11_draw_creature_sprite_ex_material(v.get(), v.frame(), 320, 200, 0, 0, 7, 30, 0, 1, 2, -1), 0);
}

// The colours follow the picture's depth: the nearest square's picture is
// drawn as it is, the D2 picture (depth 1) through the D2 map and the D3
// picture (depth 2) through the D3 map, as the anchored drawer does.
TEST(M11ViewCreatures, TheZoneDrawersColoursFollowThePicturesDepth) {
    const gktest::ViewScene scene{{"###", "#.#", "###"}, 1, 1, 0};
    const int32_t type = 6;  // no replacement colours of its own
    uint8_t identity[16];
    for (int i = 0; i < 16; ++i) identity[i] = (uint8_t)i;
    const struct {
        int32_t depth;
        const uint8_t *map;
    } cases[] = {{0, identity}, {1, tk1_creature_palette_d2()}, {2, tk1_creature_palette_d3()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depth);
        gktest::SceneGameView v(scene, false);
        ASSERT_TRUE(v.ok());
        const int32_t graphic = tk1_creature_sprite_for_view(type, c.depth, 2, 0, 0, nullptr);
        ASSERT_TRUE(v.install(graphic, 16, 16, std::vector<uint8_t>(16 * 16, 1)));
        // Without this, a draw that recorded nothing could pass on the receipt of the case before.
        M11_GameView_ClearTk1CreatureHostPresentationReceipt();
        ASSERT_EQ(m11_draw_creature_sprite_ex_material(v.get(), v.frame(), 320, 200, 100, 50, 40, 30, type, c.depth,
                                                       2, -1),
                  1);
        M11Tk1CreatureHostReceipt r{};
        ASSERT_EQ(M11_GameView_GetTk1CreatureHostPresentationReceipt(&r), 1);
        EXPECT_EQ(r.palette_checksum, m11_creature_palette_checksum_pc34(c.map));
    }
}

// The party stands at column 2, row 3 and looks up the map, with two open squares ahead before the
// wall.
const gktest::ViewScene kRoomScene{{"#####", "#...#", "#...#", "#...#", "#####"}, 2, 3, 0};
constexpr int32_t kType = 0;

std::vector<uint8_t> solid(int w, int h, uint8_t colour) { return std::vector<uint8_t>((size_t)w * (size_t)h, colour); }

// A colour the type's transparent colour and the depth maps leave visible.
uint8_t visible_colour(int32_t type) { return tk1_creature_transparent_color(type) == 4 ? 5 : 4; }

// The native picture seen head-on (creature facing the party) of a type.
int32_t front_native(int32_t type, int32_t facing) { return tk1_creature_native_sprite_for_view(type, (facing + 2) & 3, facing, 0); }

TEST(M11ViewCreatures, DerivedPicturesAreScaledOnceAndKept) {
    struct Case {
        int depth, native_w, native_h, want_w, want_h;
    };
    // The wanted sizes agree with 21/32 at depth 1 and 14/32 at depth 2, rounded down: 40 x 21 /
    // 32 = 26.25 gives 26. A picture 1 wide at depth 2 comes to 0 columns; the zeros in that case
    // mean that no picture is returned.
    const Case cases[] = {{2, 64, 64, 28, 28}, {1, 32, 32, 21, 21}, {1, 64, 40, 42, 26}, {2, 1, 40, 0, 0}};
    for (const Case &c : cases) {
        gktest::SceneGameView v(kRoomScene, false);
        ASSERT_TRUE(v.ok());
        const int32_t native = front_native(kType, 0);
        std::vector<uint8_t> px((size_t)c.native_w * (size_t)c.native_h);
        for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(i % 13);
        ASSERT_TRUE(v.install(native, c.native_w, c.native_h, px));
        const int32_t derived = 900;
        const M11Picture *p = m11_tk1_creature_derived_source(v.get(), kType, c.depth, 2, 0, derived);
        if (c.want_w == 0) {
            EXPECT_EQ(p, nullptr) << c.native_w;
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->width, c.want_w);
        EXPECT_EQ(p->height, c.want_h);
        EXPECT_EQ(p->pixels[0], px[0]);
        // Asked again, the installed picture is returned, not made afresh
        // from a changed native picture.
        ASSERT_TRUE(v.install(native, 8, 8, solid(8, 8, 3)));
        // The native picture is now 8 x 8, which would scale to 5 or 3 columns, so an unchanged
        // width shows that nothing was derived again.
        const M11Picture *again = m11_tk1_creature_derived_source(v.get(), kType, c.depth, 2, 0, derived);
        EXPECT_EQ(again, p);
        EXPECT_EQ(again->width, c.want_w);
    }
    // A number that already holds a picture is returned as it is.
    gktest::SceneGameView v(kRoomScene, false);
    ASSERT_TRUE(v.install(front_native(kType, 0), 64, 64, solid(64, 64, 1)));
    ASSERT_TRUE(v.install(901, 5, 7, solid(5, 7, 2)));
    const M11Picture *have = m11_tk1_creature_derived_source(v.get(), kType, 2, 2, 0, 901);
    ASSERT_NE(have, nullptr);
    EXPECT_EQ(have->width, 5);
    EXPECT_EQ(have->height, 7);
    // The native picture is installed and 902 is free, so it is depth 3 that is refused here. The
    // next line goes back to depth 2, which works above, and is refused for the number 1024.
    EXPECT_EQ(m11_tk1_creature_derived_source(v.get(), kType, 3, 2, 0, 902), nullptr);
    EXPECT_EQ(m11_tk1_creature_derived_source(v.get(), kType, 2, 2, 0, 1024), nullptr);
}

// The sprite hangs unscaled from its anchor (bottom centre); one that
// would stick out left or right is not drawn at all.
TEST(M11ViewCreatures, AnchoredSpriteStaysInsideTheView) {
    struct Case {
        const char *name;
        int w, h, anchor_x, anchor_y, depth;
        int drawn;
    };
    // The left edge is the anchor less half the width: 10 - 20 = -10 is refused and 20 - 20 = 0 is
    // drawn. At 204 the last column is 223, the view's last; at 205 it would be 224. Height is
    // treated differently: a sprite too tall for the view is cut at the top and still drawn, but
    // an anchor at row 136, one past the last view row, is refused.
    const Case cases[] = {
        {"40 wide at x 10", 40, 30, 10, 100, 0, 0},
        {"40 wide at x 20", 40, 30, 20, 100, 0, 1},
        {"right edge", 40, 30, 204, 100, 0, 1},
        {"past the right edge", 40, 30, 205, 100, 0, 0},
        {"anchor below the view", 40, 30, 100, 136, 0, 0},
        {"depth 3", 40, 30, 100, 100, 3, 0},
        {"150 tall at row 100", 40, 150, 100, 100, 0, 1},
    };
    for (const Case &c : cases) {
        gktest::SceneGameView v(kRoomScene, false);
        ASSERT_TRUE(v.ok());
        // One solid visible colour makes the written area equal the sprite's rectangle;
        // transparent pixels would shrink the measured bounds.
        ASSERT_TRUE(v.install(front_native(kType, 0), c.w, c.h, solid(c.w, c.h, visible_colour(kType))));
        // 200 lies outside the sixteen creature colours, so any byte that differs afterwards was
        // written by the drawer.
        std::fill(v.frame_bytes().begin(), v.frame_bytes().end(), 200);
        M11_GameView_ClearTk1CreatureHostPresentationReceipt();
        const M11Tk1CreatureDrawEntry entry{1, c.anchor_x, c.anchor_y, c.depth};
        EXPECT_EQ(m11_draw_creature_sprite_source_anchored(v.get(), v.frame(), 320, 200, &entry, kType, 2), c.drawn)
            << c.name;
        // The bounds start inside out, so the first written pixel sets all four.
        int written = 0, top = 200, bottom = -1, left = 320, right = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (v.frame()[y * 320 + x] != 200) {
                    ++written;
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
        if (!c.drawn) {
            EXPECT_EQ(written, 0) << c.name;
            continue;
        }
        EXPECT_EQ(bottom, c.anchor_y - 1 + 33) << c.name;
        // For the 150 tall case, 100 - 150 + 33 = -17 lies above the view, so the first row
        // written is 33.
        EXPECT_EQ(top, std::max(33, c.anchor_y - c.h + 33)) << c.name;
        EXPECT_EQ(left, c.anchor_x - c.w / 2) << c.name;
        EXPECT_EQ(right, c.anchor_x - c.w / 2 + c.w - 1) << c.name;
        M11Tk1CreatureHostReceipt r{};
        ASSERT_EQ(M11_GameView_GetTk1CreatureHostPresentationReceipt(&r), 1);
        EXPECT_EQ(r.drawn, 1);
        // The receipt keeps the uncut top, -17 for the tall case, while its visible height counts
        // only rows 33 to 132, which is 100.
        EXPECT_EQ(r.y, c.anchor_y - c.h + 33) << c.name;
        EXPECT_EQ(r.visible_height, bottom - top + 1) << c.name;
        uint8_t identity[16];
        for (int i = 0; i < 16; ++i) identity[i] = (uint8_t)i;
        // The cases that reach this point are all at depth 0, where colours pass unchanged.
        EXPECT_EQ(r.palette_checksum, m11_creature_palette_checksum_pc34(identity));
    }
}

// While the attack cue runs for its type a creature facing the party shows
// its attack picture; a cue for another type leaves it alone.
TEST(M11ViewCreatures, AttackCueShowsTheAttackPose) {
    // Takes the first type that has an attack picture, so the test does not depend on a fixed type
    // number.
    int32_t type = -1;
    for (int32_t t = 0; t < TK1_CREATURE_TYPE_COUNT && type < 0; ++t)
        if (tk1_creature_has_attack_bitmap(t)) type = t;
    ASSERT_GE(type, 0);
    const int32_t attack = tk1_creature_native_sprite_for_view(type, 2, 0, 1);
    const int32_t front = tk1_creature_native_sprite_for_view(type, 2, 0, 0);
    // If both lookups gave the same number, the second install would replace the first and the
    // receipt could not tell the poses apart.
    ASSERT_NE(attack, front);
    // The second round aims the cue at the next type number, so the timer runs but the drawn type
    // is not its target.
    for (const int32_t cue_type : {type, type + 1}) {
        gktest::SceneGameView v(kRoomScene, false);
        ASSERT_TRUE(v.install(front, 20, 20, solid(20, 20, visible_colour(type))));
        ASSERT_TRUE(v.install(attack, 30, 20, solid(30, 20, visible_colour(type))));
        v->attack_cue_timer = 1;
        v->attack_cue_target = cue_type;
        M11_GameView_ClearTk1CreatureHostPresentationReceipt();
        const M11Tk1CreatureDrawEntry entry{1, 100, 100, 0};
        ASSERT_EQ(m11_draw_creature_sprite_source_anchored(v.get(), v.frame(), 320, 200, &entry, type, 2), 1);
        M11Tk1CreatureHostReceipt r{};
        M11_GameView_GetTk1CreatureHostPresentationReceipt(&r);
        EXPECT_EQ(r.graphic, cue_type == type ? attack : front);
        // The pictures differ in width, 30 against 20, so this confirms that the pixels used
        // belong to the number reported.
        EXPECT_EQ(r.width, cue_type == type ? 30 : 20);
    }
}

}  // namespace
