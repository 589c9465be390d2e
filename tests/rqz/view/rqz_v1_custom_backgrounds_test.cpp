// Custom room backgrounds in the view: the planar packed view, the general
// compositor against a pixel-by-pixel reference, room selection, and rooms
// painted from a graphics file whose layers are planar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "rqz/view/rqz_v1_custom_background_compositor.h"
#include "rqz/view/rqz_v1_custom_backgrounds.h"
#include "rqz/media/rqz_v1_rqzgraphics.h"
#include "rqz/media/rqz_v1_rqzgraphics_plan.h"
#include "rqz/media/rqz_v1_rqzgraphics_skins.h"
#include "rqz/view/rqz_v1_viewport.h"
#include "support/rqzgraphics_file_builder.h"
#include "support/rqzgraphics_skin_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kW = 224, kH = 136;

// A planar picture as the file's layers hold it: a width header, then per
// 16-pixel group four 16-bit plane words (plane 0 first, bit 15 leftmost),
// little-endian.
template <typename Colour>
Bytes planar_background(int width, int height, Colour colour) {
    Bytes out;
    gktest::skin_put16(out, (size_t)width);
    gktest::skin_put16(out, 0);
    for (int y = 0; y < height; ++y)
        for (int g = 0; g < width / 16; ++g)
            for (int p = 0; p < 4; ++p) {
                uint16_t w = 0;
                for (int i = 0; i < 16; ++i) w |= (uint16_t)(((colour(16 * g + i, y) & 15) >> p & 1) << (15 - i));
                gktest::skin_put16(out, w);
            }
    return out;
}

std::vector<uint32_t> words_of(const Bytes &b) {
    std::vector<uint32_t> w(b.size() / 4);
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = (uint32_t)b[4 * i] | (uint32_t)b[4 * i + 1] << 8 | (uint32_t)b[4 * i + 2] << 16 | (uint32_t)b[4 * i + 3] << 24;
    return w;
}

int source_colour(int x, int y) { return (x * 7 + y * 3) % 16; }

TEST(RqzCustomBackgroundView, PackedViewIsPlanarAndUnpacksOnlySelectedPixels) {
    Bytes view((size_t)kW * kH);
    for (size_t i = 0; i < view.size(); ++i) view[i] = (uint8_t)(i % 32);  // colours 16-31 among them
    std::vector<uint32_t> packed(RQZ_CB_VIEW_WORDS), inverse(RQZ_CB_VIEW_WORDS);
    rqz_v1_viewport_custom_background_pack_view(view.data(), kW, packed.data(), 0);
    rqz_v1_viewport_custom_background_pack_view(view.data(), kW, inverse.data(), 1);
    // Pixel 0 of row 0 is bit 15 of each plane word; colour 0 there, 1 at pixel 1.
    EXPECT_EQ(0u, packed[0] >> 15 & 1);
    EXPECT_EQ(1u, packed[0] >> 14 & 1);
    // Nothing selected: nothing written back.
    Bytes copy = view;
    EXPECT_EQ(0, rqz_v1_viewport_custom_background_unpack_selected(packed.data(), inverse.data(), copy.data(), kW));
    EXPECT_EQ(view, copy);
    // One whole-pixel mask bit per layer pixel: a layer over group 1 of row 3
    // with only its first and last pixel shown.
    const Bytes src = planar_background(16, 1, [](int x, int) { return x == 0 ? 5 : 9; });
    const std::vector<uint32_t> s = words_of(src);
    const uint16_t mask[1] = {0x8001};
    const RqzV1CustomBackgroundRect layer{0, 0, 16, 3, 16, 1, mask, 1};
    for (std::vector<uint32_t> *v : {&packed, &inverse})
        ASSERT_EQ(2, rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(&layer, s.data(), s.size(), v->data(),
                                                                               RQZ_CB_VIEW_WORDS, kW));
    EXPECT_EQ(2, rqz_v1_viewport_custom_background_unpack_selected(packed.data(), inverse.data(), copy.data(), kW));
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) {
            const size_t at = (size_t)y * kW + x;
            const uint8_t want = (y == 3 && x == 16) ? 5 : (y == 3 && x == 31) ? 9 : view[at];
            ASSERT_EQ(want, copy[at]) << x << "," << y;
        }
}

// The packed view against the planar layout built pixel by pixel, for every
// byte value, a plain and an inverted pack, and rows narrower than the pitch.
TEST(RqzCustomBackgroundView, PackedViewMatchesThePlanarLayoutForEveryByte) {
    struct Case {
        int32_t pitch, invert;
    } cases[] = {{kW, 0}, {kW, 1}, {320, 0}, {320, 1}};
    for (const Case &c : cases) {
        Bytes view((size_t)c.pitch * kH);
        for (size_t i = 0; i < view.size(); ++i) view[i] = (uint8_t)(i * 37 + i / 251);
        int light = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) light += view[(size_t)y * c.pitch + x] > 15;
        std::vector<uint32_t> want = words_of(planar_background(kW, kH, [&](int x, int y) {
            return view[(size_t)y * c.pitch + x] ^ (c.invert ? 15 : 0);
        }));
        want.erase(want.begin());
        std::vector<uint32_t> packed(RQZ_CB_VIEW_WORDS);
        EXPECT_EQ(light, rqz_v1_viewport_custom_background_pack_view(view.data(), c.pitch, packed.data(), c.invert))
            << c.pitch << " " << c.invert;
        EXPECT_EQ(want, packed) << c.pitch << " " << c.invert;
    }
}

// What a masked layer makes of a view, pixel by pixel.
Bytes reference(const Bytes &view, int vw, const RqzV1CustomBackgroundRect &r, int sw) {
    Bytes out = view;
    const int groups = r.width / 16;
    for (int y = 0; y < r.height; ++y)
        for (int i = 0; i < r.width; ++i) {
            const int dx = r.target_x + i;
            if (dx < 0 || dx >= vw) continue;
            if (!(r.mask[y * groups + i / 16] >> (15 - i % 16) & 1)) continue;
            const int sx = r.source_x + i;
            out[(size_t)(r.target_y + y) * vw + dx] = (uint8_t)source_colour(sx % sw, r.source_y + y + sx / sw);
        }
    return out;
}

TEST(RqzCustomBackgroundView, GeneralFormMatchesPixelByPixel) {
    constexpr int sw = 64, sh = 8, vw = 64, vh = 8;
    const std::vector<uint32_t> src = words_of(planar_background(sw, sh, source_colour));
    std::vector<uint16_t> mask(4 * 3);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = (uint16_t)(0x9A5C * (i + 1) ^ 0xF00F);
    struct Case {
        const char *what;
        int32_t sx, sy, dx, dy, width, height;
        int result;  // 0: the count of a drawn layer
    } cases[] = {
        {"aligned", 16, 1, 32, 2, 32, 3, 0},         {"source 8 into 40", 8, 0, 40, 0, 16, 2, 0},
        {"shift 4 right", 4, 2, 8, 1, 32, 3, 0},     {"negative destination", 0, 0, -24, 0, 48, 2, 0},
        {"cut at the view's width", 0, 0, 56, 0, 32, 3, 0}, {"left half, shift 8", 8, 0, 0, 0, 16, 1, -2},
        {"left half, shift 12", 4, 0, 0, 0, 16, 1, -2}, {"wholly left of the view", 0, 0, -32, 0, 16, 1, -1},
    };
    for (const Case &c : cases) {
        Bytes view((size_t)vw * vh);
        for (size_t i = 0; i < view.size(); ++i) view[i] = (uint8_t)((i * 5 + 3) % 16);
        std::vector<uint32_t> packed((size_t)vh * vw / 8);
        // Pack this small view the planar way through the builder.
        packed = words_of(planar_background(vw, vh, [&](int x, int y) { return view[(size_t)y * vw + x]; }));
        packed.erase(packed.begin());
        const RqzV1CustomBackgroundRect r{c.sx, c.sy, c.dx, c.dy, c.width, c.height, mask.data(), mask.size()};
        const int got = rqz_v1_apply_background3_pc34(&r, src.data(), src.size(), packed.data(), packed.size(), vw);
        if (c.result == -2) {
            EXPECT_EQ(-2, got) << c.what;
            continue;
        }
        if (c.result == -1) {
            EXPECT_EQ(0, got) << c.what;
            continue;
        }
        EXPECT_GT(got, 0) << c.what;
        const Bytes want = reference(view, vw, r, sw);
        for (int y = 0; y < vh; ++y)
            for (int x = 0; x < vw; ++x) {
                const uint32_t *g = packed.data() + (size_t)y * (vw / 8) + 2 * (x / 16);
                const int bit = 15 - x % 16;
                const int pixel = (int)((g[0] >> bit & 1) | (g[0] >> (bit + 16) & 1) << 1 | (g[1] >> bit & 1) << 2 |
                                        (g[1] >> (bit + 16) & 1) << 3);
                ASSERT_EQ(want[(size_t)y * vw + x], pixel) << c.what << " at " << x << "," << y;
            }
    }
    // The aligned form hands a source x of 8 over to the general form: the
    // same pixels as a source x of 16 from a picture shifted by 8.
    const std::vector<uint32_t> shifted = words_of(planar_background(sw, sh, [](int x, int y) {
        return source_colour(x + 8, y);
    }));
    std::vector<uint32_t> a((size_t)vh * vw / 8, 0), b((size_t)vh * vw / 8, 0);
    const uint16_t all[2] = {0xFFFF, 0x0FF0};
    const RqzV1CustomBackgroundRect general{8, 0, 40, 0, 16, 2, all, 2};
    const RqzV1CustomBackgroundRect aligned{0, 0, 40, 0, 16, 2, all, 2};
    // Destination 40 is off the grid too, so both go through the general
    // form; destination 32 from source 16 against source 8 into 24 is the
    // same picture in the aligned form.
    EXPECT_GT(rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(&general, src.data(), src.size(), a.data(),
                                                                        a.size(), vw),
              0);
    EXPECT_GT(rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(&aligned, shifted.data(), shifted.size(),
                                                                        b.data(), b.size(), vw),
              0);
    EXPECT_EQ(a, b);
    std::vector<uint32_t> c1((size_t)vh * vw / 8, 0), c2((size_t)vh * vw / 8, 0);
    const RqzV1CustomBackgroundRect on_grid{16, 0, 32, 0, 16, 2, all, 2};
    const RqzV1CustomBackgroundRect off_grid{8, 0, 32, 0, 16, 2, all, 2};
    EXPECT_EQ(4, rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(&on_grid, shifted.data(), shifted.size(),
                                                                           c1.data(), c1.size(), vw));
    // Source 8 into a destination on the grid is the shift the original refuses.
    EXPECT_EQ(-2, rqz_v1_viewport_custom_background_apply_aligned_mask_pc34(&off_grid, src.data(), src.size(),
                                                                            c2.data(), c2.size(), vw));
}

TEST(RqzCustomBackgroundRooms, SlotsSelectionAndLayerPlans) {
    EXPECT_EQ(16, rqz_v1_viewport_custom_backgrounds_room_slot_count_pc34());
    const int order[16] = {0, 2, 1, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int row = 0; row < 16; ++row)
        EXPECT_EQ(order[row], rqz_v1_viewport_custom_backgrounds_room_slot_spec_pc34(row)->room) << row;
    EXPECT_EQ(nullptr, rqz_v1_viewport_custom_backgrounds_room_slot_spec_pc34(16));
    EXPECT_EQ(nullptr, rqz_v1_viewport_custom_backgrounds_room_slot_spec_for_room_pc34(16));

    // A 4 x 4 skin grid; the party at (1, 3) facing north; D1R is (2, 2).
    uint8_t grid[16] = {};
    grid[2 * 4 + 2] = 7;
    struct Case {
        int32_t room, default_skin;
        int32_t tx, ty, chosen, used_default;
    } cases[] = {
        {11, 0, 2, 2, 7, 0},  // D1R on the grid
        {11, 3, 2, 2, 7, 0},  // a grid skin wins over the default
        {12, 3, 1, 2, 3, 1},  // D1C: no skin, the level default
        {0, 3, -1, 0, 3, 1},  // D3L2 lies outside the grid: the default
        {0, 0, -1, 0, 0, 0},  // nothing at all
    };
    for (const Case &c : cases) {
        RqzV1RoomSelection s;
        ASSERT_EQ(1, rqz_v1_viewport_custom_backgrounds_room_slot_select_pc34(grid, 4, 4, 0, 1, 3, 0, c.room,
                                                                              c.default_skin, &s));
        EXPECT_EQ(c.tx, s.target_x) << c.room;
        EXPECT_EQ(c.ty, s.target_y) << c.room;
        EXPECT_EQ(c.chosen, s.chosen_skin) << c.room;
        EXPECT_EQ(c.used_default, s.default_used) << c.room;
        EXPECT_EQ(c.chosen != 0, s.selected == 1);
    }
    RqzV1RoomSelection s;
    EXPECT_EQ(0, rqz_v1_viewport_custom_backgrounds_room_slot_select_pc34(grid, 4, 4, 0, 1, 3, 4, 0, 0, &s));
    EXPECT_EQ(0, rqz_v1_viewport_custom_backgrounds_room_slot_select_pc34(grid, 4, 4, 0, 1, 3, 0, 16, 0, &s));

    int32_t layers[3][6];
    for (int room = 0; room < 16; ++room)
        EXPECT_EQ(room <= 4 ? 3 : 2, rqz_v1_viewport_custom_background_layer_plan_pc34(room, layers, 3)) << room;
    EXPECT_EQ(0, rqz_v1_viewport_custom_background_layer_plan_pc34(16, layers, 3));
    std::vector<uint16_t> def(18, 0);
    def[0] = 1;
    def[4] = 40;
    def[1] = 41;
    def[5] = 42;
    EXPECT_EQ(1, rqz_v1_viewport_custom_background_load_and_select_pc34(def.data(), 18, 3).valid);
    EXPECT_EQ(0, rqz_v1_viewport_custom_background_load_and_select_pc34(def.data(), 18, 3).valid == 1 &&
                     rqz_v1_viewport_custom_background_load_and_select_pc34(def.data(), 18, 3).rows != 70);
    EXPECT_EQ(0, rqz_v1_viewport_custom_background_load_and_select_pc34(def.data(), 18, 7).valid);  // words 2, 6 zero
    EXPECT_EQ(74, rqz_v1_viewport_custom_background_load_and_select_pc34(def.data(), 18, 12).rows);
    EXPECT_EQ(0, rqz_v1_viewport_custom_background_load_and_select_pc34(def.data(), 17, 12).valid);
}

TEST(RqzCustomBackgroundRooms, BookkeepingAndUncalledTables) {
    const uint16_t def[7] = {20, 22, 21, 0, 30, 32, 31};
    RqzV1CustomBackgroundTotals totals{};
    for (int room = 0; room < 16; ++room) {
        RqzV1RoomSelection s{};
        s.room = room;
        s.selected = 1;
        RqzV1CustomBackgroundBitmapStep step;
        ASSERT_EQ(1, rqz_v1_viewport_custom_backgrounds_room_slot_apply_bitmap_pc34(&s, def, 7, &totals, &step));
        EXPECT_EQ(room < 5 ? 1 : 0, step.near) << room;
        EXPECT_EQ(room < 5 ? 2 : 0, step.placement_layer) << room;
    }
    EXPECT_EQ(16, totals.large);
    EXPECT_EQ(16, totals.middle);
    EXPECT_EQ(5, totals.near);
    EXPECT_EQ(0, totals.missing_definition);
    RqzV1RoomSelection none{};
    RqzV1CustomBackgroundBitmapStep step;
    EXPECT_EQ(1, rqz_v1_viewport_custom_backgrounds_room_slot_apply_bitmap_pc34(&none, def, 7, &totals, &step));
    EXPECT_EQ(1, totals.missing_definition);

    EXPECT_EQ(16, rqz_v1_viewport_custom_background_slot_spec_count());
    EXPECT_EQ(16, rqz_v1_viewport_custom_background_bitmap_application_spec_count());
    const RqzV1CustomBackgroundSlotSpec *slot = rqz_v1_viewport_get_custom_background_slot_spec_for_room(6);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(2, slot->forward);
    EXPECT_EQ(2, slot->side);
    EXPECT_EQ(3248, slot->layer_bytes[1]);
    const RqzV1CustomBackgroundApplicationSpec *app =
        rqz_v1_viewport_get_custom_background_bitmap_application_spec_for_room(15);
    ASSERT_NE(nullptr, app);
    EXPECT_STREQ("D0C", app->name);
    EXPECT_EQ(20, app->layers[2].value);
    EXPECT_EQ(nullptr, rqz_v1_viewport_get_custom_background_slot_spec_for_room(16));
    EXPECT_EQ(nullptr, rqz_v1_viewport_get_custom_background_bitmap_application_spec(-1));
}

// A graphics file with two skins (0 and 1, the same layers): planar
// backgrounds 20-22 and masks 30-32 holding a record for every room.
struct Painted {
    RqzV1RqzgraphicsCache c{};
    RqzV1RqzgraphicsRuntimePlan plan{};
    const std::vector<uint16_t> skin = {20, 22, 21, 0, 30, 32, 31, 0, 0};  // a list takes 18 bytes
    Painted() {
        const Bytes file = file_of(skin, false);
        rqz_v1_rqzgraphics_dat_real_cache_init(&c);
        c.bytes = static_cast<uint8_t *>(std::malloc(file.size()));
        std::memcpy(c.bytes, file.data(), file.size());
        c.size = file.size();
        rqz_v1_rqzgraphics_dat_cache_new_generation(&c);
        std::strcpy(c.path, "rqz/skins.gfx");
        c.loaded = rqz_v1_rqzgraphics_dat_classify(c.bytes, file.size(), &c.summary) == 0;
        rqz_v1_rqzgraphics_runtime_plan_init(&plan);
        EXPECT_EQ(0, rqz_v1_rqzgraphics_runtime_plan_add_custom_background_skin_def(&c, skin.data(), 9, &plan));
    }
    // `swapped` exchanges the large and near backgrounds: a file of the same
    // size and index sizes whose pixels differ.
    static Bytes file_of(const std::vector<uint16_t> &skin, bool swapped) {
        std::vector<gktest::SkinMaskRecord> records;
        for (int room = 0; room < 16; ++room) {
            gktest::SkinMaskRecord r;
            r.room = room;
            r.target_x = (uint16_t)(16 * (room % 13));
            r.target_y = (uint16_t)(8 * room);
            r.width = 16;
            r.height = 8;
            r.words.assign(8, 0xF0F0);
            records.push_back(r);
        }
        std::vector<gktest::RqzgraphicsEntry> entries(40);
        entries[1].decoded = gktest::skin_table({skin, skin});
        for (int e = 20; e <= 22; ++e)
            entries[(size_t)e].decoded = planar_background(64, 48, [e](int x, int y) { return (x + y + e) % 8 + 2; });
        for (int e = 30; e <= 32; ++e) entries[(size_t)e].decoded = gktest::skin_mask_entry(records);
        if (swapped) std::swap(entries[20], entries[22]);
        return gktest::rqzgraphics_file(entries, true);
    }
    ~Painted() { rqz_v1_rqzgraphics_dat_real_cache_free(&c); }
};

TEST(RqzCustomBackgroundRooms, RoomsPaintTheirLayersAndKeepLightColours) {
    Painted p;
    ASSERT_TRUE(p.c.loaded);
    Bytes frame((size_t)320 * 200, 0);
    RqzV1Viewport v;
    rqz_v1_viewport_init(&v);
    v.target = frame.data() + 33 * 320;
    v.pitch = 320;
    v.custom_background_plan = &p.plan;
    v.custom_background_graphics = &p.c;
    v.level_default_skin = 1;
    for (int room = 0; room < 16; ++room) {
        v.forced_room_slot = room;
        v.painted_room_slots = 0;
        v.background_layer_draws = 0;
        rqz_v1_viewport_apply_configured_custom_backgrounds(&v, 0, 5, 5);
        EXPECT_EQ(room <= 4 ? 3 : 2, v.background_layer_draws) << room;
        EXPECT_EQ(room, v.last_room_slot);
        EXPECT_EQ(1, v.last_skin_selection[0]);
        EXPECT_EQ(1, v.last_skin_selection[1]);
    }

    // A door button's light colours beside a painted room survive it; the
    // room's shown pixels take the background.
    std::fill(frame.begin(), frame.end(), 0);
    for (int y = 0; y < 136; ++y)
        for (int x = 0; x < 224; ++x) v.target[(size_t)y * 320 + x] = (uint8_t)(16 + (x + y) % 16);
    const Bytes before = frame;
    v.forced_room_slot = -1;
    v.painted_room_slots = 0;
    v.background_layer_draws = 0;
    rqz_v1_viewport_apply_configured_custom_backgrounds(&v, 0, 5, 5);
    EXPECT_EQ(16 * 2 + 5, v.background_layer_draws);
    EXPECT_EQ(0xFFFFu, v.painted_room_slots);
    int kept = 0, painted = 0;
    for (int y = 0; y < 136; ++y)
        for (int x = 0; x < 224; ++x) {
            const uint8_t now = v.target[(size_t)y * 320 + x], was = before[(size_t)(33 + y) * 320 + x];
            if (now == was) ++kept;
            else {
                ASSERT_LT(now, 16) << x << "," << y;
                ++painted;
            }
        }
    // Each room record shows 8 of every 16 pixels of its 16 x 8 box.
    EXPECT_EQ(16 * 8 * 8, painted);
    EXPECT_EQ(224 * 136 - painted, kept);
    // Nothing painted: no plan bound.
    v.custom_background_plan = nullptr;
    v.background_layer_draws = 9;
    rqz_v1_viewport_apply_configured_custom_backgrounds(&v, 0, 5, 5);
    EXPECT_EQ(0, v.background_layer_draws);
    EXPECT_EQ(-1, v.last_room_slot);
}

TEST(RqzCustomBackgroundRooms, BeforeSquareHookPaintsEachRoomOnce) {
    Painted p;
    Bytes frame((size_t)320 * 200, 0);
    RqzV1Viewport v;
    rqz_v1_viewport_init(&v);
    v.target = frame.data();
    v.custom_background_plan = &p.plan;
    v.custom_background_graphics = &p.c;
    v.level_default_skin = 1;
    RqzV1ViewportFrameHook hook{&v, 0, 5, 5};
    struct Step {
        int32_t square;
        int32_t room;
    } steps[] = {{TK1_VSQ_D4C, -1}, {TK1_VSQ_D3L2, 0}, {TK1_VSQ_D2R2, 6}, {TK1_VSQ_D1C, 12}, {TK1_VSQ_D0R, 14}};
    uint32_t mask = 0;
    for (const Step &s : steps) {
        rqz_v1_viewport_apply_custom_backgrounds_before_square(&hook, s.square);
        if (s.room >= 0) mask |= 1u << s.room;
        EXPECT_EQ(mask, v.painted_room_slots) << s.square;
        EXPECT_EQ(-1, v.forced_room_slot);
    }
    const int32_t draws = v.background_layer_draws;
    rqz_v1_viewport_apply_custom_backgrounds_before_square(&hook, TK1_VSQ_D1C);  // already painted
    EXPECT_EQ(draws, v.background_layer_draws);
    // Another room forced: the hook leaves this square alone.
    v.forced_room_slot = 3;
    rqz_v1_viewport_apply_custom_backgrounds_before_square(&hook, TK1_VSQ_D2C);
    EXPECT_EQ(0u, v.painted_room_slots >> 9 & 1);
    EXPECT_EQ(3, v.forced_room_slot);
}

// A frame paints from the file as it is now: the same graphics file changed
// in place (same buffer, same size, other pixels) between two frames of one
// view is painted afresh, as a fresh view of the changed file paints it.
TEST(RqzCustomBackgroundRooms, AFileChangedBetweenFramesIsPaintedAfresh) {
    Painted p;
    const Bytes changed = Painted::file_of(p.skin, true);
    ASSERT_EQ(p.c.size, changed.size());
    struct View {
        Bytes frame = Bytes((size_t)320 * 200, 0);
        RqzV1Viewport v;
        View(Painted &p) {
            rqz_v1_viewport_init(&v);
            v.target = frame.data() + 33 * 320 + 48;
            v.frame_origin = frame.data();
            v.custom_background_plan = &p.plan;
            v.custom_background_graphics = &p.c;
            v.level_default_skin = 1;
        }
        Bytes render() {
            std::fill(frame.begin(), frame.end(), 0);
            rqz_v1_viewport_render_frame(&v, 0, 5, 5);
            return frame;
        }
    };
    View kept(p);
    const Bytes before = kept.render();
    ASSERT_EQ(16 * 2 + 5, kept.v.background_layer_draws);
    std::memcpy(p.c.bytes, changed.data(), changed.size());
    ASSERT_EQ(0, rqz_v1_rqzgraphics_dat_classify(p.c.bytes, p.c.size, &p.c.summary));
    const Bytes after = kept.render();
    EXPECT_NE(before, after);
    View fresh(p);
    EXPECT_EQ(fresh.render(), after);
    // Painting rooms outside a frame reads the changed file too.
    std::memcpy(p.c.bytes, Painted::file_of(p.skin, false).data(), p.c.size);
    std::fill(kept.frame.begin(), kept.frame.end(), 0);
    kept.v.painted_room_slots = 0;
    rqz_v1_viewport_apply_configured_custom_backgrounds(&kept.v, 0, 5, 5);
    EXPECT_EQ(before, kept.frame);
    // So is a skin list changed in place between two such calls: the large
    // and middle layers trade backgrounds.
    const std::vector<uint16_t> traded = {21, 22, 20, 0, 30, 32, 31, 0, 0};
    const Bytes retabled = Painted::file_of(traded, false);
    ASSERT_EQ(p.c.size, retabled.size());
    std::memcpy(p.c.bytes, retabled.data(), p.c.size);
    ASSERT_EQ(0, rqz_v1_rqzgraphics_dat_classify(p.c.bytes, p.c.size, &p.c.summary));
    std::fill(kept.frame.begin(), kept.frame.end(), 0);
    kept.v.painted_room_slots = 0;
    rqz_v1_viewport_apply_configured_custom_backgrounds(&kept.v, 0, 5, 5);
    View other(p);
    rqz_v1_viewport_apply_configured_custom_backgrounds(&other.v, 0, 5, 5);
    EXPECT_NE(before, kept.frame);
    EXPECT_EQ(other.frame, kept.frame);
}

}  // namespace
