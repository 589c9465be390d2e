// The rqzwin layout items: the readers over whole graphics files, the
// decoders against an independent writer of the items, the HUD and
// inventory questions, the bar graphs, and the wall, material, door and
// floor-decoration plans.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/rqz_atari_edition.h"
#include "rqz/view/rqz_v1_rqzwin_layouts.h"
#include "support/rqzwin_layout_items.h"
#include "support/test_support.h"

namespace {

using gktest::Bytes;

// One byte per pixel of a 320 x 200 screen, so pixel (x, y) is at y * 320 + x.
constexpr size_t kFrame = 320 * 200;

// A graphics file of `count` items (all empty but 562).
Bytes graphics_file(int count, const Bytes &item562) {
    std::vector<gktest::RqzAtariItem> items((size_t)count);
    // The filler items hold a single zero byte each.
    for (gktest::RqzAtariItem &it : items) it.bytes = {0};
    // With 562 items the last index is 561, so the guard keeps that case from writing past the
    // vector.
    if (count > 562) items[562].bytes = item562;
    return gktest::rqz_atari_graphics_file(items);
}

bool write(const std::string &path, const Bytes &b) { return gktest::write_file(path, std::string(b.begin(), b.end())); }

// A failed decode is reported but doesn't stop the caller, which then goes on with whatever the
// decoder left in the layout. Tests of refused items therefore call the decoder directly.
RqzV1RqzwinHudLayout decode(const gktest::RqzwinHudItem &item) {
    RqzV1RqzwinHudLayout l;
    const Bytes b = item.bytes();
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_decode(b.data(), b.size(), &l), 1);
    return l;
}

RqzV1RqzwinViewportLayout viewport(const Bytes &item) {
    RqzV1RqzwinViewportLayout v;
    EXPECT_EQ(rqz_v1_rqzwin_viewport_layout_022e_decode(item.data(), item.size(), &v), 1);
    return v;
}

// The decoded rectangle and the one the item writer uses are different types, so the edges are
// compared one by one.
bool same(const RqzV1RqzwinRect &a, const gktest::RqzwinRect &b) {
    return a.x1 == b.x1 && a.x2 == b.x2 && a.y1 == b.y1 && a.y2 == b.y2;
}
// Compares the whole struct, so byte width, height and source position count as well as the four
// edges.
bool same(const RqzV1RqzwinFrame &a, const RqzV1RqzwinFrame &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RqzwinHudLayout, ReaderRefusesOtherFiles) {
    gktest::TempDir dir;
    const Bytes good = gktest::RqzwinHudItem::standard().bytes();
    Bytes short_item = good;
    short_item.pop_back();
    struct Case {
        const char *name;
        Bytes file;
        int result;
    } cases[] = {
        {"563 items", graphics_file(563, good), 1},
        {"562 items", graphics_file(562, good), 0},
        {"564 items", graphics_file(564, good), 0},
        {"item 562 of 1,825 bytes", graphics_file(563, short_item), 0},
        {"not a graphics file", Bytes(10, 0xFF), 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        const std::string path = dir.file("g" + std::to_string(n++) + ".dat");
        ASSERT_TRUE(write(path, c.file));
        RqzV1RqzwinHudLayout l;
        // The garbage fill shows that the reader itself clears the layout on failure: without
        // that, first_icons[1] would still read 0x5A5A below.
        std::memset(&l, 0x5A, sizeof l);
        EXPECT_EQ(rqz_v1_rqzwin_layout_0232_read_graphics_dat(path.c_str(), &l), c.result) << c.name;
        // valid has to follow the return value, so a caller may test either of them.
        EXPECT_EQ(l.valid, (uint32_t)c.result) << c.name;
        if (!c.result) EXPECT_EQ(l.first_icons[1], 0) << c.name;
    }
    RqzV1RqzwinHudLayout l;
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_read_graphics_dat(dir.file("missing.dat").c_str(), &l), 0);
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_read_graphics_dat(nullptr, &l), 0);
}

// The cache serves one path, but a file replaced there (same size, other
// bytes) or mended after a failure is read again.
TEST(RqzwinHudLayout, ReaderCacheFollowsTheFile) {
    // Starts from an empty cache, so that a read made by another test can't answer for this one;
    // the reset at the end does the same for later tests.
    rqz_v1_rqzwin_layout_0232_cache_reset();
    gktest::TempDir dir;
    const std::string path = dir.file("GRAPHICS.DAT"), other = dir.file("OTHER.DAT");
    gktest::RqzwinHudItem a = gktest::RqzwinHudItem::standard(), b = a;
    // The two items differ in one number, so their files have the same length and a cache that
    // compared only path and size would serve the old 32.
    b.first_icons[1] = 20;
    RqzV1RqzwinHudLayout l;
    ASSERT_TRUE(write(path, graphics_file(563, a.bytes())));
    ASSERT_EQ(rqz_v1_rqzwin_layout_0232_read_graphics_dat(path.c_str(), &l), 1);
    EXPECT_EQ(l.first_icons[1], 32);
    ASSERT_EQ(rqz_v1_rqzwin_layout_0232_read_graphics_dat(path.c_str(), &l), 1);
    EXPECT_EQ(l.first_icons[1], 32);

    ASSERT_TRUE(write(path, graphics_file(563, b.bytes())));
    ASSERT_EQ(rqz_v1_rqzwin_layout_0232_read_graphics_dat(path.c_str(), &l), 1);
    EXPECT_EQ(l.first_icons[1], 20) << "a file replaced at the cached path was not read again";

    // Reading a second path must give that file's own value and not the 20 just read from the
    // first.
    ASSERT_TRUE(write(other, graphics_file(563, a.bytes())));
    ASSERT_EQ(rqz_v1_rqzwin_layout_0232_read_graphics_dat(other.c_str(), &l), 1);
    EXPECT_EQ(l.first_icons[1], 32);

    // A 564-item file at the known path must fail rather than be answered from the earlier good
    // read. The valid file written next must then be read, so the failure can't be remembered
    // either.
    ASSERT_TRUE(write(path, graphics_file(564, b.bytes())));
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_read_graphics_dat(path.c_str(), &l), 0);
    ASSERT_TRUE(write(path, graphics_file(563, b.bytes())));
    ASSERT_EQ(rqz_v1_rqzwin_layout_0232_read_graphics_dat(path.c_str(), &l), 1) << "a failure was kept";
    EXPECT_EQ(l.first_icons[1], 20);
    rqz_v1_rqzwin_layout_0232_cache_reset();
}

TEST(RqzwinHudLayout, DecodeTakesEachFieldFromItsBytes) {
    gktest::RqzwinHudItem item = gktest::RqzwinHudItem::standard();
    // A negative value shows that the decoder keeps the sign of the block's entries.
    item.block_b[69] = -7;
    const RqzV1RqzwinHudLayout l = decode(item);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(same(l.hud_slices[i], item.hud_slices[i])) << i;
    EXPECT_TRUE(same(l.inventory_controls[0], item.controls[0]));
    EXPECT_TRUE(same(l.inventory_controls[1], item.controls[1]));
    EXPECT_TRUE(same(l.rect_e, item.e));
    EXPECT_TRUE(same(l.rect_f, item.f));
    EXPECT_TRUE(same(l.rect_g, item.g));
    EXPECT_TRUE(same(l.rect_h, item.h));
    EXPECT_TRUE(same(l.hud_rect_4, item.hud_4));
    EXPECT_TRUE(same(l.hud_rect_5, item.hud_5));
    EXPECT_EQ(std::memcmp(l.slots, item.slots, sizeof l.slots), 0);
    EXPECT_EQ(std::memcmp(l.first_icons, item.first_icons, sizeof l.first_icons), 0);
    EXPECT_EQ(l.block_b[69], -7);
    EXPECT_EQ(std::memcmp(l.light_palettes, item.palettes, sizeof l.light_palettes), 0);
    EXPECT_EQ(std::memcmp(l.light_thresholds, item.thresholds, sizeof l.light_thresholds), 0);
    EXPECT_EQ(std::memcmp(l.light_amounts, item.amounts, sizeof l.light_amounts), 0);

    const Bytes b = item.bytes();
    RqzV1RqzwinHudLayout bad;
    // One missing byte is enough to refuse the item, and valid is cleared although the layout was
    // never initialised here.
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_decode(b.data(), b.size() - 1, &bad), 0);
    EXPECT_EQ(bad.valid, 0u);
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_decode(nullptr, b.size(), &bad), 0);
}

TEST(RqzwinHudLayout, LightPalette) {
    gktest::RqzwinHudItem item = gktest::RqzwinHudItem::standard();
    // Each further torch counts half as much as the one before, rounded down, and the sum stops
    // after four. A fifth would add 100 / 16 = 6 and give 193, which reaches the threshold of 188
    // set below; the expected palette 1 shows that it isn't counted.
    item.amounts[15] = 100;  // four torches of 15: 100 + 50 + 25 + 12 = 187
    item.amounts[14] = (int16_t)0x7C05;  // only the low ten bits count: 5
    item.thresholds[0] = 188;            // a fifth torch would reach it
    const RqzV1RqzwinHudLayout l = decode(item);
    // Flag 0 gives palette 0 whatever the extra light, even -500. A negative flag is refused,
    // while flag 1 goes by the torches plus the extra light. In the darkness case one torch of 15
    // gives 100, and 100 - 100 = 0 is below 1, so the result is palette 5, as with no light at
    // all.
    struct Case {
        const char *name;
        int32_t flag, extra;
        uint8_t powers[8];
        int result;
        uint8_t palette;
    } cases[] = {
        {"no light at all", 1, 0, {}, 1, 5},
        {"the map's own light", 0, -500, {}, 1, 0},
        {"negative flag", -1, 0, {15}, 0, 0},
        {"one torch of 8", 1, 0, {0, 0, 0, 8}, 1, 2},
        {"eight torches count four", 1, 0, {15, 15, 15, 15, 15, 15, 15, 15}, 1, 1},
        {"extra light alone", 1, 30, {}, 1, 3},
        {"darkness spell below 1", 1, -100, {15}, 1, 5},
        {"ten bits of the amount", 1, 0, {14}, 1, 4},
    };
    for (const Case &c : cases) {
        // Starts at a value no case expects, so the refused case also proves that the palette is
        // set to 0.
        uint8_t palette = 99;
        EXPECT_EQ(rqz_v1_rqzwin_layout_0232_select_light_palette(&l, c.flag, c.extra, c.powers, &palette), c.result)
            << c.name;
        EXPECT_EQ(palette, c.palette) << c.name;
    }
    // A zeroed layout has valid 0 and is refused, with the palette again reset.
    RqzV1RqzwinHudLayout empty{};
    uint8_t palette = 9;
    const uint8_t powers[8] = {};
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_select_light_palette(&empty, 1, 0, powers, &palette), 0);
    EXPECT_EQ(palette, 0);
}

TEST(RqzwinHudLayout, HudMaterialPlan) {
    gktest::RqzwinHudItem item = gktest::RqzwinHudItem::standard();
    RqzV1RqzwinHudPlan plan;
    RqzV1RqzwinHudLayout l = decode(item);
    ASSERT_EQ(rqz_v1_rqzwin_layout_0232_build_hud_material_plan(&l, &plan), 1);
    ASSERT_EQ(plan.count, 6u);
    // The four slices are cut from graphic 28 side by side, each 19 pixels further right: 0, 19,
    // 38, 57. The last two entries take whole graphics, 13 and 9, from source column 0.
    const struct {
        uint32_t kind;
        uint16_t graphic, source_x;
    } want[6] = {{0, 28, 0}, {0, 28, 19}, {0, 28, 38}, {0, 28, 57}, {5, 13, 0}, {6, 9, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(plan.entries[i].kind, want[i].kind) << i;
        EXPECT_EQ(plan.entries[i].graphic, want[i].graphic) << i;
        EXPECT_EQ(plan.entries[i].source_x, want[i].source_x) << i;
    }
    EXPECT_TRUE(same(plan.entries[2].rect, item.hud_slices[2]));
    EXPECT_TRUE(same(plan.entries[5].rect, item.hud_5));

    // Edges are inclusive, so 319 and 199 are the last valid column and row. A single bad
    // rectangle, F and H included, refuses the whole plan.
    struct Case {
        const char *name;
        void (*change)(gktest::RqzwinHudItem &);
    } cases[] = {
        {"F past the right edge", [](gktest::RqzwinHudItem &m) { m.f.x2 = 320; }},
        {"H upside down", [](gktest::RqzwinHudItem &m) { m.h.y1 = 169; }},
        {"rectangle 5 below the screen", [](gktest::RqzwinHudItem &m) { m.hud_5.y2 = 200; }},
        {"a slice left of the screen", [](gktest::RqzwinHudItem &m) { m.hud_slices[3].x1 = -1; }},
    };
    for (const Case &c : cases) {
        // Each case changes a new standard item, so that one fault at a time is tested.
        gktest::RqzwinHudItem m = gktest::RqzwinHudItem::standard();
        c.change(m);
        l = decode(m);
        EXPECT_EQ(rqz_v1_rqzwin_layout_0232_build_hud_material_plan(&l, &plan), 0) << c.name;
        // The plan still holds the six entries of the successful build on the first pass, so a
        // count of 0 means the builder cleared it.
        EXPECT_EQ(plan.count, 0u) << c.name;
        EXPECT_EQ(plan.valid, 0u) << c.name;
    }
}

TEST(RqzwinHudLayout, InventoryIconMaterial) {
    gktest::RqzwinHudItem item = gktest::RqzwinHudItem::standard();
    // Each number is the first icon on its sheet, and the sheets are graphics 42 to 48. An icon
    // belongs to the last sheet that starts at or below it: icon 19 is on the first sheet, icon 20
    // starts the second.
    const int16_t sheets[7] = {0, 20, 40, 60, 80, 100, 120};
    std::memcpy(item.first_icons, sheets, sizeof sheets);
    const RqzV1RqzwinHudLayout l = decode(item);
    struct Case {
        uint16_t icon;
        uint16_t graphic, x, y;
    } cases[] = {{0, 42, 0, 0}, {19, 42, 48, 16}, {20, 43, 0, 0}, {37, 43, 16, 16}, {120, 48, 0, 0}, {160, 48, 128, 32}};
    for (const Case &c : cases) {
        RqzV1RqzwinIconMaterial m;
        ASSERT_EQ(rqz_v1_rqzwin_layout_0232_build_inventory_icon_material(&l, 3, c.icon, &m), 1) << c.icon;
        EXPECT_EQ(m.graphic, c.graphic) << c.icon;
        EXPECT_EQ(m.source_x, c.x) << c.icon;
        EXPECT_EQ(m.source_y, c.y) << c.icon;
        // Inventory slot 3 is entry 11 of the slot table, because eight other entries come before
        // the inventory slots.
        EXPECT_EQ(m.slot_x, item.slots[11][0]);
        EXPECT_EQ(m.slot_y, item.slots[11][1]);
        EXPECT_EQ(m.slot_third, 3);
    }
    struct Refused {
        // The sheet starts must begin at 0 and rise strictly; the out-of-order case merely makes
        // two of them equal. Positions 208 and 120 are the last allowed ones: a 16-pixel icon
        // there ends at column 223 or row 135.
        const char *name;
        void (*change)(gktest::RqzwinHudItem &);
        int slot;
    } refused[] = {
        {"slot 30", [](gktest::RqzwinHudItem &) {}, 30},
        {"first sheet not at 0", [](gktest::RqzwinHudItem &m) { m.first_icons[0] = 1; }, 0},
        {"second sheet at 0", [](gktest::RqzwinHudItem &m) { m.first_icons[1] = 0; }, 0},
        {"sheets out of order", [](gktest::RqzwinHudItem &m) { m.first_icons[5] = m.first_icons[6]; }, 0},
        {"slot right of 208", [](gktest::RqzwinHudItem &m) { m.slots[8][0] = 209; }, 0},
        {"slot below 120", [](gktest::RqzwinHudItem &m) { m.slots[8][1] = 121; }, 0},
    };
    for (const Refused &r : refused) {
        // Copies the item with the seven sheet starts already in place, so nothing but the case's
        // own change can cause the refusal.
        gktest::RqzwinHudItem m = item;
        r.change(m);
        const RqzV1RqzwinHudLayout bad = decode(m);
        RqzV1RqzwinIconMaterial out;
        EXPECT_EQ(rqz_v1_rqzwin_layout_0232_build_inventory_icon_material(&bad, r.slot, 5, &out), 0) << r.name;
        EXPECT_EQ(out.present, 0u) << r.name;
    }
}

TEST(RqzwinHudLayout, InventorySlotAtPoint) {
    gktest::RqzwinHudItem item = gktest::RqzwinHudItem::standard();
    const RqzV1RqzwinHudLayout l = decode(item);
    // Slot 12 lies at view (44, 58): at (92, 91) with the origin (48, 33).
    struct Case {
        // The point is in screen coordinates and the slot in view coordinates, so the origin is
        // added to the slot: 44 + 48 = 92 and 58 + 33 = 91. A slot's box reaches 1 pixel left of
        // and above the icon, and 16 to the right, so slot 12 covers columns 91 to 108.
        const char *name;
        int32_t x, y;
        int result;
        uint16_t slot;
    } cases[] = {
        {"the icon's corner", 92, 91, 1, 12},
        {"1 pixel left of the icon", 91, 91, 1, 12},
        {"1 pixel above", 92, 90, 1, 12},
        {"16 right, still the box", 108, 91, 1, 12},
        {"17 right is the next slot's", 109, 91, 1, 13},
        {"between rows", 92, 108, 1, 22},
        {"outside every slot", 300, 10, 0, 0xFFFF},
    };
    for (const Case &c : cases) {
        // Starts at a real slot number, so the miss shows that 0xFFFF is written.
        uint16_t slot = 7;
        EXPECT_EQ(rqz_v1_rqzwin_layout_0232_inventory_slot_at_point(&l, 48, 33, c.x, c.y, &slot), c.result)
            << c.name;
        EXPECT_EQ(slot, c.slot) << c.name;
    }
    // 17 right of the last slot of a row holds nothing.
    uint16_t slot = 0;
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_inventory_slot_at_point(&l, 48, 33, 48 + 170 + 17, 73, &slot), 0);
    // A slot with a negative position ends the list: the ones after it
    // are never hit.
    item.slots[8 + 5][1] = -1;
    const RqzV1RqzwinHudLayout cut = decode(item);
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_inventory_slot_at_point(&cut, 48, 33, 92, 91, &slot), 0);
    EXPECT_EQ(slot, 0xFFFF);
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_inventory_slot_at_point(&cut, 48, 33, 56, 73, &slot), 1);
    EXPECT_EQ(slot, 0);
}

// Graphic g is a w x h picture whose pixel (x, y) is g + x + 3y.
struct Pictures {
    // An empty entry stands for a missing graphic, which is how a case removes one from the set.
    std::vector<Bytes> store = std::vector<Bytes>(64);
    int32_t widths[64] = {}, heights[64] = {};
    // Adding a number again replaces its size and rewrites all its pixels, so a case can shrink a
    // picture that is already there. The formula gives neighbouring pixels different values, which
    // makes a wrong source offset visible.
    void add(int g, int w, int h) {
        widths[g] = w, heights[g] = h;
        store[(size_t)g].resize((size_t)(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) store[(size_t)g][(size_t)(y * w + x)] = (uint8_t)(g + x + 3 * y);
    }
    // Callback that lends pointers into the store, so the Pictures object has to outlive the
    // compose call and stay unchanged during it. A number of 64 or more, or an empty entry,
    // returns 0 and leaves the outputs alone.
    static int provide(void *ctx, uint16_t g, const uint8_t **px, int32_t *w, int32_t *h) {
        auto *p = static_cast<Pictures *>(ctx);
        if (g >= 64 || p->store[g].empty()) return 0;
        *px = p->store[g].data();
        *w = p->widths[g];
        *h = p->heights[g];
        return 1;
    }
};

uint32_t fnv(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

TEST(RqzwinHudLayout, ComposeHud) {
    const RqzV1RqzwinHudLayout l = decode(gktest::RqzwinHudItem::standard());
    RqzV1RqzwinHudPlan plan;
    ASSERT_EQ(rqz_v1_rqzwin_layout_0232_build_hud_material_plan(&l, &plan), 1);
    Pictures pics;
    // 76 columns are just enough for four slices of 19; the last one reads columns 57 to 75.
    pics.add(28, 76, 29);
    pics.add(13, 48, 31);
    pics.add(9, 48, 31);
    // The fill of 200 marks pixels that were never drawn. None of the pixels checked as drawn has
    // that value.
    std::vector<uint8_t> frame(kFrame, 200);
    RqzV1RqzwinHudReceipt r;
    ASSERT_EQ(rqz_v1_rqzwin_layout_0232_compose_hud(&plan, Pictures::provide, &pics, frame.data(), frame.size(), &r),
              1);
    EXPECT_EQ(r.done, 1u);
    EXPECT_EQ(r.entries_drawn, 6u);
    EXPECT_EQ(r.frame_hash, fnv(frame.data(), frame.size()));
    // Slice 2 (x 178-196, rows 0-28) from x 38 of graphic 28.
    EXPECT_EQ(frame[178], 28 + 38);
    // Column 196 is 18 past the slice's left edge and row 5 adds 3 * 5 = 15, so the pixel comes
    // from (56, 5) of graphic 28.
    EXPECT_EQ(frame[5 * 320 + 196], 28 + 38 + 18 + 15);
    // Slice 1 reads from source column 19, and its last column is 18 further on, at 37.
    EXPECT_EQ(frame[127], 28 + 19 + 18) << "slice 1's last column";
    EXPECT_EQ(frame[128], 200) << "between the slices";
    EXPECT_EQ(frame[29 * 320 + 178], 200);
    // Rectangle 5 (x 272-319, rows 169-199) from graphic 9.
    EXPECT_EQ(frame[199 * 320 + 319], (uint8_t)(9 + 47 + 90));
    EXPECT_EQ(frame[100 * 320 + 100], 200);

    struct Case {
        const char *name;
        void (*change)(Pictures &);
    } cases[] = {
        {"graphic 28 one column short", [](Pictures &p) { p.add(28, 75, 29); }},
        {"graphic 13 one row short", [](Pictures &p) { p.add(13, 48, 30); }},
        {"graphic 9 missing", [](Pictures &p) { p.store[9].clear(); }},
    };
    for (const Case &c : cases) {
        // Works on a copy, so each case lacks one thing and the full set remains for the check
        // after the loop.
        Pictures bad = pics;
        c.change(bad);
        std::vector<uint8_t> f(kFrame, 200);
        EXPECT_EQ(rqz_v1_rqzwin_layout_0232_compose_hud(&plan, Pictures::provide, &bad, f.data(), f.size(), &r), 0)
            << c.name;
        EXPECT_EQ(r.done, 0u) << c.name;
        // Graphic 9 belongs to the last entry, yet even the slices must not have been drawn when
        // it is missing. All sources therefore have to be checked before the first pixel is
        // written.
        EXPECT_EQ(f, std::vector<uint8_t>(kFrame, 200)) << c.name << ": the frame changed";
    }
    // The buffer must hold the whole screen; one byte less is refused.
    EXPECT_EQ(rqz_v1_rqzwin_layout_0232_compose_hud(&plan, Pictures::provide, &pics, frame.data(), kFrame - 1, &r), 0);
}

// The column and rows one bar covers: its colour from the bottom for the
// filled rows, colour 12 above, nothing beside it.
void expect_bar(const std::vector<uint8_t> &f, int x, int filled, uint8_t colour, const std::string &name) {
    // A bar covers rows 2 to 26, and 24 - r counts its rows from the bottom. With 13 filled, r =
    // 12 to 24 have the bar's colour and the 12 rows above have colour 12.
    for (int r = 0; r < 25; ++r) {
        const uint8_t want = (24 - r) < filled ? colour : 12;
        for (int dx = 0; dx < 4; ++dx) EXPECT_EQ(f[(size_t)(2 + r) * 320 + x + dx], want) << name << " row " << r;
    }
    // Bars are 4 pixels wide and start 7 apart, so 3 background columns lie between them. These
    // checks expect 0, so the frame has to be cleared to 0 before drawing.
    EXPECT_EQ(f[(size_t)10 * 320 + x - 1], 0) << name << " left of the bar";
    EXPECT_EQ(f[(size_t)10 * 320 + x + 4], 0) << name << " right of the bar";
    EXPECT_EQ(f[(size_t)1 * 320 + x], 0) << name << " above the bar";
    EXPECT_EQ(f[(size_t)27 * 320 + x], 0) << name << " below the bar";
}

TEST(AtariHudBars, FillsFromTheBottomInEachChampionsColour) {
    RqzV1AtariChampionBars bars[4] = {};
    // The edges of the scale: 1 of 1000 still shows one row, 0 of 0 is allowed and shows none, and
    // a current value above the maximum stops at the full 25 rows.
    const struct {
        uint16_t current, maximum;
        int filled;
    } values[3] = {{1, 1000, 1}, {0, 0, 0}, {2000, 1000, 25}};
    for (int c = 0; c < 4; ++c) {
        bars[c].present_a = bars[c].present_b = 1;
        for (int k = 0; k < 3; ++k) bars[c].current[k] = values[k].current, bars[c].maximum[k] = values[k].maximum;
    }
    // With a maximum of 25, one row stands for one point, so the expected height involves no
    // rounding.
    bars[1].current[1] = 13, bars[1].maximum[1] = 25;  // 13 rows exactly
    bars[2].present_b = 0;                               // not drawn
    std::vector<uint8_t> f(kFrame, 0);
    ASSERT_EQ(rqz_v1_atari_hud_draw_bar_graphs(f.data(), f.size(), bars), 1);
    // The bars of a champion are 7 columns apart and the champions 69 columns apart: 46, 115, 184,
    // 253.
    const int xs[4][3] = {{46, 53, 60}, {115, 122, 129}, {184, 191, 198}, {253, 260, 267}};
    const uint8_t colours[4] = {7, 11, 8, 14};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) {
            const std::string name = "champion " + std::to_string(c) + " bar " + std::to_string(k);
            if (c == 2) {
                // For a champion who isn't present even the unfilled part in colour 12 is left
                // out. One cleared flag of the two is enough for that.
                EXPECT_EQ(f[(size_t)20 * 320 + xs[c][k]], 0) << name;
                continue;
            }
            const int filled = c == 1 && k == 1 ? 13 : values[k].filled;
            expect_bar(f, xs[c][k], filled, colours[c], name);
        }
}

TEST(AtariHudBars, ACurrentValueWithoutMaximumFailsWhole) {
    RqzV1AtariChampionBars bars[4] = {};
    bars[0] = {{10, 10, 10}, {20, 20, 20}, 1, 1};
    // The second bar has 5 of 0, which is an error, unlike the 0 of 0 accepted above. It belongs
    // to the last champion, so the unchanged frame shows that all values are checked before the
    // first champion's bars are drawn.
    bars[3] = {{0, 5, 0}, {10, 0, 10}, 1, 1};
    std::vector<uint8_t> f(kFrame, 3);
    EXPECT_EQ(rqz_v1_atari_hud_draw_bar_graphs(f.data(), f.size(), bars), 0);
    EXPECT_EQ(f, std::vector<uint8_t>(kFrame, 3));
    EXPECT_EQ(rqz_v1_atari_hud_draw_bar_graphs(f.data(), kFrame - 1, bars), 0);
}

TEST(RqzwinObjectInfo, DecodeAndWeaponValue) {
    const Bytes item = gktest::rqzwin_object_item();
    RqzV1RqzwinObjectInfo info;
    ASSERT_EQ(rqz_v1_rqzwin_objdesc_022f_decode(item.data(), item.size(), &info), 1);
    EXPECT_EQ(info.objects[0].first, 0);
    EXPECT_EQ(info.objects[179].first, 179);
    // The item writer gives object i the aspect i % 85, so the last object has 179 - 170 = 9.
    EXPECT_EQ(info.objects[179].aspect, 179 % 85);
    // The length is right here; the null output is what is refused.
    EXPECT_EQ(rqz_v1_rqzwin_objdesc_022f_decode(item.data(), item.size() + 0, nullptr), 0);
    EXPECT_EQ(rqz_v1_rqzwin_objdesc_022f_decode(item.data(), item.size() - 1, &info), 0);
    EXPECT_EQ(info.valid, 0u);
    // Weapons 0 to 45 are accepted. On a refusal the output keeps its old 99, unlike the palette
    // and slot questions, which reset theirs.
    struct Case {
        int32_t weapon;
        int result;
        uint32_t value;
    } cases[] = {{0, 1, 0}, {33, 1, 1}, {45, 1, 13}, {46, 0, 99}, {-1, 0, 99}};
    for (const Case &c : cases) {
        uint32_t v = 99;
        EXPECT_EQ(rqz_v1_rqzwin_objdesc_022f_weapon_m066(item.data(), item.size(), c.weapon, &v), c.result)
            << c.weapon;
        EXPECT_EQ(v, c.value) << c.weapon;
    }
}

TEST(RqzwinObjectInfo, ReadFromTheSyntheticEdition) {
    gktest::TempDir dir;
    // 563 items make 562 the last index, the count the HUD reader demands as well. The object
    // table is item 559 and the viewport layout item 558, both in one file, so each reader must
    // pick its own item.
    std::vector<gktest::RqzAtariItem> items(563);
    for (gktest::RqzAtariItem &it : items) it.bytes = {0};
    items[559].bytes = gktest::rqzwin_object_item();
    items[558] = {gktest::rqzwin_viewport_item(), true};
    ASSERT_TRUE(write(dir.file("G.DAT"), gktest::rqz_atari_graphics_file(items)));
    RqzV1RqzwinObjectInfo info;
    ASSERT_EQ(rqz_v1_rqzwin_objdesc_022f_read_graphics_dat(dir.file("G.DAT").c_str(), &info), 1);
    EXPECT_EQ(info.objects[84].aspect, 84);
    RqzV1RqzwinViewportLayout v;
    ASSERT_EQ(rqz_v1_rqzwin_viewport_layout_022e_read_graphics_dat(dir.file("G.DAT").c_str(), &v), 1)
        << "item 558 stored packed";
    EXPECT_TRUE(same(v.wall_frames[0], RqzV1RqzwinFrame{80, 143, 25, 74, 32, 50, 0, 0}));
    // One byte too many is refused just as one too few is, so the item's length has to match
    // exactly.
    items[559].bytes.push_back(0);
    ASSERT_TRUE(write(dir.file("H.DAT"), gktest::rqz_atari_graphics_file(items)));
    EXPECT_EQ(rqz_v1_rqzwin_objdesc_022f_read_graphics_dat(dir.file("H.DAT").c_str(), &info), 0);
}

TEST(RqzwinViewportLayout, DecodeChecksTheFrames) {
    const gktest::RqzwinViewportFrames standard = gktest::RqzwinViewportFrames::standard();
    Bytes item = gktest::rqzwin_viewport_item();
    const RqzV1RqzwinViewportLayout v = viewport(item);
    // Panel frames are stored ten to a door square, so index 47 is frame 7 of square 4. All eight
    // fields are compared with the values the item writer was given.
    EXPECT_TRUE(same(v.door_panels[47], RqzV1RqzwinFrame{standard.door_panels[47].x1, standard.door_panels[47].x2,
                                                         standard.door_panels[47].y1, standard.door_panels[47].y2,
                                                         standard.door_panels[47].byte_width,
                                                         standard.door_panels[47].height,
                                                         standard.door_panels[47].source_x,
                                                         standard.door_panels[47].source_y}));
    EXPECT_EQ(v.door_frames[14].x1, 20);
    EXPECT_EQ(v.further_frames[50].x2, 23 + 20 * 10);
    EXPECT_EQ(v.wall_frames[13].x2, 15);
    EXPECT_TRUE(same(v.door_switches[1], RqzV1RqzwinFrame{150, 155, 50, 57, 3, 8, 0, 0}));
    EXPECT_EQ(v.floor_decorations[26][3], 122);

    // Each case changes one value of the standard frames. A packed byte holds two pixels, so a
    // source_x of 2 * byte_width is the first column past the bitmap. A frame of all zeros with a
    // source of 1 is refused too. The last two cases decode, because the decoder doesn't check
    // those frames.
    struct Case {
        const char *name;
        void (*change)(gktest::RqzwinViewportFrames &);
        int result;
    } cases[] = {
        {"selector 2", [](gktest::RqzwinViewportFrames &m) { m.switch_selector = 2; }, 0},
        {"door panel upside down", [](gktest::RqzwinViewportFrames &m) { m.door_panels[89].y1 = 200; }, 0},
        {"wall frame past row 199", [](gktest::RqzwinViewportFrames &m) { m.wall_frames[4].y2 = 200; }, 0},
        {"door frame source right of its bitmap",
         [](gktest::RqzwinViewportFrames &m) { m.door_frames[3].source_x = (uint8_t)(2 * m.door_frames[3].byte_width); },
         0},
        {"further frame with a source but no size",
         [](gktest::RqzwinViewportFrames &m) { m.further[50] = {0, 0, 0, 0, 0, 0, 1, 0}; }, 0},
        {"switch reversed", [](gktest::RqzwinViewportFrames &m) { m.switches[0][2][0] = 200; }, 0},
        {"an unchecked frame reversed", [](gktest::RqzwinViewportFrames &m) { m.unchecked[0].x1 = 9; }, 1},
        {"a floor decoration reversed", [](gktest::RqzwinViewportFrames &m) { m.floor_decorations[0][0] = 250; }, 1},
    };
    for (const Case &c : cases) {
        gktest::RqzwinViewportFrames m = standard;
        c.change(m);
        // The frames are written over a copy of the item, so the other bytes stay as they were and
        // cases don't add up.
        Bytes b = item;
        m.write(b);
        RqzV1RqzwinViewportLayout out;
        EXPECT_EQ(rqz_v1_rqzwin_viewport_layout_022e_decode(b.data(), b.size(), &out), c.result) << c.name;
        EXPECT_EQ(out.valid, (uint32_t)c.result) << c.name;
    }

    // Selector 1 takes the switches from 2128, with their source at 0.
    gktest::RqzwinViewportFrames m = standard;
    m.switch_selector = 1;
    // Four edges, then byte width and height: columns 10 to 13 are 4 pixels or 2 bytes, and rows
    // 20 to 29 are 10 rows.
    const uint8_t other[6] = {10, 13, 20, 29, 2, 10};
    std::memcpy(m.switches[1][3], other, 6);
    m.write(item);
    const RqzV1RqzwinViewportLayout one = viewport(item);
    EXPECT_TRUE(same(one.door_switches[3], RqzV1RqzwinFrame{10, 13, 20, 29, 2, 10, 0, 0}));
    const RqzV1RqzwinFrame *sw = nullptr;
    EXPECT_EQ(rqz_v1_rqzwin_viewport_door_switch_projection(&one, 3, &sw), 1);
    // The result points into the layout and is not a copy, so it can be used only as long as the
    // layout exists.
    EXPECT_EQ(sw, &one.door_switches[3]);
    EXPECT_EQ(rqz_v1_rqzwin_viewport_door_switch_projection(&one, 4, &sw), 0);
    // The refusal for switch 4 also clears the pointer left by the successful call.
    EXPECT_EQ(sw, nullptr);
    RqzV1RqzwinViewportLayout short_item;
    EXPECT_EQ(rqz_v1_rqzwin_viewport_layout_022e_decode(item.data(), item.size() - 1, &short_item), 0);
}

TEST(RqzwinViewportLayout, GraphicNumbers) {
    // The lambdas give functions with different arguments one signature, so a single table can
    // hold them. Set 15 has its ceiling at 75 + 2 * 15 + 1 = 106, and element 12 of set 15 is 77 +
    // 13 * 15 + 12 = 284. The second argument 7 shows that a ceiling is chosen by a nonzero value,
    // not just by 1.
    struct Case {
        const char *name;
        int result;
        uint16_t graphic;
        int (*call)(uint16_t *);
    } cases[] = {
        {"floor of set 0", 1, 75, [](uint16_t *g) { return rqz_v1_rqzwin_floor_ceiling_graphic_index(0, 0, g); }},
        {"ceiling of set 15", 1, 106, [](uint16_t *g) { return rqz_v1_rqzwin_floor_ceiling_graphic_index(15, 7, g); }},
        {"floor of set 16", 0, 0, [](uint16_t *g) { return rqz_v1_rqzwin_floor_ceiling_graphic_index(16, 0, g); }},
        {"element 12 of set 15", 1, 284, [](uint16_t *g) { return rqz_v1_rqzwin_viewport_graphic_index(15, 12, g); }},
        {"element 13", 0, 0, [](uint16_t *g) { return rqz_v1_rqzwin_viewport_graphic_index(0, 13, g); }},
        {"door panel part 2 of set 1", 1, 111,
         [](uint16_t *g) { return rqz_v1_rqzwin_door_panel_graphic_index(1, 1, 2, g); }},
        {"door panel side 2", 0, 0, [](uint16_t *g) { return rqz_v1_rqzwin_door_panel_graphic_index(1, 2, 0, g); }},
        {"door panel part 3", 0, 0, [](uint16_t *g) { return rqz_v1_rqzwin_door_panel_graphic_index(1, 0, 3, g); }},
    };
    for (const Case &c : cases) {
        uint16_t g = 0;
        EXPECT_EQ(c.call(&g), c.result) << c.name;
        EXPECT_EQ(g, c.graphic) << c.name;
    }
    // Positions 0 and 4 use the same graphic, the second one mirrored. Position 11 of set 2 is 77
    // + 13 * 2 + 8 = 111. Position 12 has no source, though 13 after it does.
    struct Wall {
        int32_t set, position;
        int result;
        uint16_t graphic;
        uint32_t flipped;
    } walls[] = {{0, 0, 1, 89, 0}, {0, 4, 1, 89, 1}, {2, 11, 1, 111, 0}, {15, 13, 1, 279, 0},
                 {15, 12, 0, 0, 0}, {16, 0, 0, 0, 0}, {0, 14, 0, 0, 0}};
    for (const Wall &w : walls) {
        uint16_t g = 0;
        // The 9 shows that flipped is set to 0 on a refusal and for a wall that isn't mirrored.
        uint32_t flipped = 9;
        EXPECT_EQ(rqz_v1_rqzwin_viewport_wall_source(w.set, w.position, &g, &flipped), w.result) << w.position;
        EXPECT_EQ(g, w.graphic) << w.position;
        EXPECT_EQ(flipped, w.flipped) << w.position;
    }
    uint8_t rect = 0;
    // Position 12 still has a rectangle although the wall source above refuses it, so the two
    // lookups accept different ranges.
    EXPECT_EQ(rqz_v1_rqzwin_viewport_wall_projection_rectangle(12, &rect), 1);
    EXPECT_EQ(rect, 9);
    EXPECT_EQ(rqz_v1_rqzwin_viewport_wall_projection_rectangle(14, &rect), 0);
    uint32_t width = 0;
    // Two pixels share a byte and an odd width rounds up: (33 + 1) / 2 = 17. A width of 0 is
    // refused.
    EXPECT_EQ(rqz_v1_rqzwin_packed_byte_width(33, &width), 1);
    EXPECT_EQ(width, 17u);
    EXPECT_EQ(rqz_v1_rqzwin_packed_byte_width(0, &width), 0);
}

TEST(RqzwinViewportLayout, SquareQuestions) {
    // The top three bits give the square's type: 0x80 >> 5 = 4 is a door and 0xC0 >> 5 = 6 a false
    // wall. Bit 0x08 turns a door, so 0x80 is faced from facing 1 and 0x88 from facing 0. Bit 0x04
    // opens a false wall, but 0x1F has that bit too and stays stone, because its type is 0.
    struct Case {
        uint8_t square;
        int32_t facing;
        int facing_door, stone;
    } cases[] = {
        {0x80, 1, 1, 0},   // a door along the north-south axis, seen facing east
        {0x80, 0, 0, 0},   // the same from the south
        {0x88, 0, 1, 0},   // a door across, seen facing north
        {0x88, 4, 0, 0},   // no such facing
        {0x60, 1, 0, 0},   // stairs
        {0x1F, 1, 0, 1},   // a wall
        {0xC0, 0, 0, 1},   // a false wall shown
        {0xC4, 0, 0, 0},   // one open
        {0xD8, 0, 0, 1},
        {0x20, 0, 0, 0},   // floor
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rqz_v1_rqzwin_viewport_door_is_facing(c.square, c.facing), c.facing_door) << (int)c.square;
        EXPECT_EQ(rqz_v1_rqzwin_viewport_square_uses_stone_material(c.square), c.stone) << (int)c.square;
    }
}

TEST(RqzwinViewportLayout, WallAndMaterialPlans) {
    const RqzV1RqzwinViewportLayout v = viewport(gktest::rqzwin_viewport_item());
    RqzV1RqzwinMaterialPlan plan;
    // Set 15 is the last valid one for floor and wall alike: 75 + 2 * 15 = 105 for the floor, with
    // the ceiling right after it.
    ASSERT_EQ(rqz_v1_rqzwin_viewport_build_f0128_material_plan(15, 15, &v, &plan), 1);
    EXPECT_EQ(plan.floor_graphic, 105);
    EXPECT_EQ(plan.ceiling_graphic, 106);
    EXPECT_EQ(plan.layout_graphic, 562);
    // There are 14 positions, 0 to 13, but position 12 has no wall source, so 13 entries remain.
    ASSERT_EQ(plan.count, 13u);
    // Position, graphic, flipped and the frame of its rectangle.
    const struct {
        uint32_t position;
        uint16_t graphic;
        uint32_t flipped;
        // The rectangle number differs from the position: position 0 uses rectangle 13 and
        // position 4 rectangle 12, with the same graphic mirrored. Rectangle 9, which belongs to
        // position 12, does not appear.
        int rect;
    } want[13] = {{0, 284, 0, 13}, {1, 283, 0, 1},  {2, 283, 0, 0}, {3, 283, 0, 2},  {4, 284, 1, 12},
                  {5, 282, 0, 4},  {6, 282, 0, 3},  {7, 282, 0, 5}, {8, 281, 0, 7},  {9, 281, 0, 6},
                  {10, 281, 0, 8}, {11, 280, 0, 10}, {13, 279, 0, 11}};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(plan.walls[i].position, want[i].position) << i;
        EXPECT_EQ(plan.walls[i].graphic, want[i].graphic) << i;
        EXPECT_EQ(plan.walls[i].flipped, want[i].flipped) << i;
        EXPECT_TRUE(same(plan.walls[i].frame, v.wall_frames[want[i].rect])) << i;
    }
    RqzV1RqzwinMaterialPlan other;
    // Changing the wall set alone, and then the floor set alone, must change the hash, so it has
    // to cover both.
    ASSERT_EQ(rqz_v1_rqzwin_viewport_build_f0128_material_plan(15, 14, &v, &other), 1);
    EXPECT_NE(other.hash, plan.hash);
    ASSERT_EQ(rqz_v1_rqzwin_viewport_build_f0128_material_plan(14, 15, &v, &other), 1);
    EXPECT_NE(other.hash, plan.hash);

    struct Refused {
        int32_t floor, wall;
        bool valid_layout;
    } refused[] = {{16, 0, true}, {0, 16, true}, {-1, 0, true}, {0, 0, false}};
    // The last case has valid set numbers and is refused only because the layout is marked
    // invalid.
    for (const Refused &r : refused) {
        RqzV1RqzwinViewportLayout l = v;
        l.valid = r.valid_layout ? 1 : 0;
        EXPECT_EQ(rqz_v1_rqzwin_viewport_build_f0128_material_plan(r.floor, r.wall, &l, &other), 0) << r.floor;
        EXPECT_EQ(other.valid, 0u);
        // The plan still holds a successful build when the loop starts, so these zeros show that a
        // refusal clears it.
        EXPECT_EQ(other.count, 0u);
        EXPECT_EQ(other.floor_graphic, 0);
    }
}

TEST(RqzwinViewportLayout, DoorPanelsAndFrames) {
    const RqzV1RqzwinViewportLayout v = viewport(gktest::rqzwin_viewport_item());
    // State 0 draws nothing, and states 4 and 9 use frame 0 whichever way the door moves. In
    // between, a vertical door uses the frame numbered like its state. A horizontal one uses two
    // frames, 3 + state and 6 + state: state 2 gives 5 and 8, state 3 gives 6 and 9.
    struct Case {
        int32_t square, state, vertical;
        int first, second;  // frame of the square, -1 none
    } cases[] = {{4, 0, 1, -1, -1}, {4, 4, 0, 0, -1}, {4, 9, 1, 0, -1}, {4, 2, 1, 2, -1},
                 {4, 2, 0, 5, 8},   {8, 3, 0, 6, 9},  {0, 1, 1, 1, -1}};
    for (const Case &c : cases) {
        // Both start at a real frame, so an expected null has to be written by the call.
        const RqzV1RqzwinFrame *a = v.door_panels, *b = v.door_panels;
        ASSERT_EQ(rqz_v1_rqzwin_viewport_door_panel_projections(&v, c.square, c.state, c.vertical, &a, &b), 1);
        // Square 4 starts at frame 40. The last square, 8, ends at frame 8 * 10 + 9 = 89.
        const RqzV1RqzwinFrame *frames = v.door_panels + 10 * c.square;
        EXPECT_EQ(a, c.first < 0 ? nullptr : frames + c.first) << c.square << "/" << c.state;
        EXPECT_EQ(b, c.second < 0 ? nullptr : frames + c.second) << c.square << "/" << c.state;
    }
    const RqzV1RqzwinFrame *a = v.door_panels, *b = v.door_panels;
    EXPECT_EQ(rqz_v1_rqzwin_viewport_door_panel_projections(&v, 9, 1, 1, &a, &b), 0);
    EXPECT_EQ(a, nullptr);
    // States end at 9, as squares end at 8 in the call above.
    EXPECT_EQ(rqz_v1_rqzwin_viewport_door_panel_projections(&v, 0, 10, 1, &a, &b), 0);

    RqzV1RqzwinDoorFramePlan plan;
    ASSERT_EQ(rqz_v1_rqzwin_viewport_build_door_frame_plan(&v, 4, &plan), 1);
    ASSERT_EQ(plan.count, 3u);
    // Kind 3 appears twice, once mirrored, with a frame of its own each time: 10 for the plain
    // piece and 9 for the mirrored one.
    const struct {
        uint8_t kind;
        uint32_t flipped;
        int frame;
    } four[3] = {{7, 0, 4}, {3, 0, 10}, {3, 1, 9}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plan.pieces[i].kind, four[i].kind) << i;
        EXPECT_EQ(plan.pieces[i].flipped, four[i].flipped) << i;
        EXPECT_TRUE(same(plan.pieces[i].frame, v.door_frames[four[i].frame])) << i;
    }
    // Squares 1 and 4 take three pieces, square 7 takes two and the others take one.
    const uint64_t counts[9] = {1, 3, 1, 1, 3, 1, 1, 2, 1};
    for (int q = 0; q < 9; ++q) {
        ASSERT_EQ(rqz_v1_rqzwin_viewport_build_door_frame_plan(&v, q, &plan), 1);
        EXPECT_EQ(plan.count, counts[q]) << q;
        for (uint64_t i = 0; i < plan.count; ++i)
            EXPECT_FALSE(same(plan.pieces[i].frame, v.door_frames[6])) << "frame 6 is never used";
    }
    // The single piece here is a mirrored one, so a mirrored piece doesn't need its plain
    // counterpart in the same plan.
    ASSERT_EQ(rqz_v1_rqzwin_viewport_build_door_frame_plan(&v, 6, &plan), 1);
    EXPECT_EQ(plan.pieces[0].kind, 5);
    EXPECT_EQ(plan.pieces[0].flipped, 1u);
    EXPECT_EQ(rqz_v1_rqzwin_viewport_build_door_frame_plan(&v, 9, &plan), 0);
    EXPECT_EQ(plan.count, 0u);
}

TEST(RqzwinViewportLayout, FloorDecorations) {
    Bytes item = gktest::rqzwin_viewport_item();
    // These bytes are indexed by global ornament number, and those at 3212 by position. The two
    // edits make set and picture nonzero, so a lookup that ignored either would give a different
    // result below.
    item[3136 + 4] = 2;   // floor ornament 4 uses coordinate set 2
    item[3212 + 5] = 3;   // position 5 takes the fourth picture
    const RqzV1RqzwinViewportLayout v = viewport(item);
    RqzV1RqzwinFloorOrnamentTable table{};
    table.valid = 1;
    table.map_count = 2;
    table.counts[1] = 3;
    // The drawing call takes ornament numbers from 1, so number 1 on map 1 reads entry 0, which is
    // global ornament 4. Number 2 is global 10 and number 3 is global 0.
    table.ornaments[1][0] = 4;
    table.ornaments[1][1] = 10;
    table.ornaments[1][2] = 0;
    RqzV1RqzwinFloorDecoration d;
    ASSERT_EQ(rqz_v1_rqzwin_viewport_floor_decoration_draw(&v, &table, 1, 1, 5, &d), 1);
    // Each ornament has six graphics: 247 + 6 * 4 + 3 = 274. Position 5 is drawn mirrored,
    // position 4 further down is not.
    EXPECT_EQ(d.graphic, 247 + 6 * 4 + 3);
    EXPECT_EQ(d.flipped, 1u);
    EXPECT_EQ(d.y2, 98);
    // Each coordinate set has nine positions, so set 2, position 5 is entry 2 * 9 + 5 = 23. Its
    // six bytes are the four edges, byte width and height.
    EXPECT_EQ(d.x1, v.floor_decorations[2 * 9 + 5][0]);
    EXPECT_EQ(d.height, v.floor_decorations[2 * 9 + 5][5]);
    ASSERT_EQ(rqz_v1_rqzwin_viewport_floor_decoration_draw(&v, &table, 1, 3, 4, &d), 1);
    EXPECT_EQ(d.graphic, 247);
    EXPECT_EQ(d.flipped, 0u);

    struct Case {
        // 0x4001 would be ornament 1 if the high bits were dropped, but it is refused as a whole.
        // Global ornament 10 is listed on the map and still has no drawing, while 0 and 4 do.
        const char *name;
        int32_t map;
        uint16_t ornament;
        int32_t position;
    } cases[] = {
        {"map past the table", 2, 1, 0},      {"ornament 0", 1, 0, 0},
        {"ornament past the map's", 1, 4, 0}, {"high bits set", 1, 0x4001, 0},
        {"global ornament 10", 1, 2, 0},      {"position 9", 1, 1, 9},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rqz_v1_rqzwin_viewport_floor_decoration_draw(&v, &table, c.map, c.ornament, c.position, &d), 0)
            << c.name;
        // The result of the last successful draw must be cleared by each refusal.
        EXPECT_EQ(d.present, 0u) << c.name;
    }
    // A decoration box narrower than its picture's bytes say is refused
    // when drawn.
    item[2248 + 6 * (2 * 9 + 5) + 4] = 1;
    const RqzV1RqzwinViewportLayout narrow = viewport(item);
    EXPECT_EQ(rqz_v1_rqzwin_viewport_floor_decoration_draw(&narrow, &table, 1, 1, 5, &d), 0);
    // The table counts as valid only when the field is exactly 1; another nonzero value is
    // refused.
    table.valid = 2;
    EXPECT_EQ(rqz_v1_rqzwin_viewport_floor_decoration_draw(&v, &table, 1, 1, 5, &d), 0);
}

}  // namespace
