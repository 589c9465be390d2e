// The Amiga 3.6 entrance's layout data, the little dungeon behind its doors
// and its driver's palette fades, over layouts and pictures of our own.
#include "tk1/startup/tk1_amiga36_entrance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <map>
#include <vector>

#include "support/amiga36_entrance_builder.h"
#include "support/catalogue_digests.h"

namespace {

using Bytes = std::vector<uint8_t>;

using Rec = gktest::Amiga36Rec;
using Groups = gktest::Amiga36Groups;

Bytes layout_bytes(const Groups &groups) { return gktest::amiga36_layout_bytes(groups); }
Groups entrance_layout() { return gktest::amiga36_corridor_layout(); }

struct Pictures {
    std::map<int32_t, std::pair<Bytes, std::pair<int32_t, int32_t>>> by_graphic;
    void add(int32_t graphic, int32_t w, int32_t h, uint8_t colour, bool transparent_hole = false) {
        Bytes px((size_t)w * h, colour);
        if (transparent_hole) px[0] = 10;
        by_graphic[graphic] = {px, {w, h}};
    }
    static int serve(void *user, int32_t graphic, const uint8_t **pixels, int32_t *w, int32_t *h) {
        auto *self = static_cast<Pictures *>(user);
        const auto it = self->by_graphic.find(graphic);
        if (it == self->by_graphic.end()) return 0;
        *pixels = it->second.first.data();
        *w = it->second.second.first;
        *h = it->second.second.second;
        return 1;
    }
};

// Every picture the corridor needs, and the walls of the open squares too
// (which must not be drawn).
Pictures corridor_pictures() {
    Pictures p;
    p.add(79, 224, 68, 1);  // floor
    p.add(78, 224, 68, 2);  // ceiling
    for (int32_t g = 93; g <= 107; ++g) p.add(g, 8, 8, (uint8_t)(g - 80), true);
    return p;
}

}  // namespace

TEST(Tk1Amiga36Layout, ParsesGroupsAndRefusesBrokenData) {
    const Bytes good = layout_bytes(entrance_layout());
    Tk1V1Amiga36Layout layout;
    ASSERT_EQ(tk1_v1_amiga36_layout_parse(good.data(), good.size(), &layout), 1);
    EXPECT_EQ(layout.group_count, 2u);
    Tk1V1Amiga36LayoutRecord r;
    ASSERT_EQ(tk1_v1_amiga36_layout_record(&layout, 717, &r), 1);
    EXPECT_EQ(r.kind, 15);
    EXPECT_EQ(r.y, 50);
    EXPECT_EQ(tk1_v1_amiga36_layout_record(&layout, 6, &r), 0);
    EXPECT_EQ(tk1_v1_amiga36_layout_record(&layout, 699, &r), 0);

    struct Case {
        const char *what;
        Bytes bytes;
    };
    Bytes bad_magic = good;
    bad_magic[1] = 0x0E;
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes short_by_one(good.begin(), good.end() - 1);
    Bytes no_groups = {0xFC, 0x0D, 0x00, 0x00};
    Bytes too_many = {0xFC, 0x0D, 0x01, 0x01};
    Bytes backwards = {0xFC, 0x0D, 0x00, 0x01, 0x00, 0x05, 0x00, 0x04};
    const Case cases[] = {{"magic", bad_magic},       {"a byte after the last group", trailing},
                          {"one byte short", short_by_one}, {"no group", no_groups},
                          {"257 groups", too_many},   {"last id before the first", backwards},
                          {"header cut", Bytes{0xFC, 0x0D, 0x00}}};
    for (const Case &c : cases) {
        EXPECT_EQ(tk1_v1_amiga36_layout_parse(c.bytes.data(), c.bytes.size(), &layout), 0) << c.what;
        EXPECT_EQ(layout.bytes, nullptr) << c.what;
    }

    // An id two groups claim has no meaning.
    Groups twice = entrance_layout();
    twice.push_back({3, {{11, 2, 0, 0}}});
    const Bytes overlap = layout_bytes(twice);
    ASSERT_EQ(tk1_v1_amiga36_layout_parse(overlap.data(), overlap.size(), &layout), 1);
    EXPECT_EQ(tk1_v1_amiga36_layout_record(&layout, 3, &r), 0);
    EXPECT_EQ(tk1_v1_amiga36_layout_record(&layout, 2, &r), 1);
}

TEST(Tk1Amiga36Layout, RectanglesFollowTheirFramesToTheScreen) {
    const Bytes bytes = layout_bytes(entrance_layout());
    Tk1V1Amiga36Layout layout;
    ASSERT_EQ(tk1_v1_amiga36_layout_parse(bytes.data(), bytes.size(), &layout), 1);
    Tk1V1Amiga36Rect rect;
    // Record 3 sits at (5, 6) in the frame at (10, 20).
    ASSERT_EQ(tk1_v1_amiga36_layout_rect(&layout, 3, 14, 13, &rect), 1);
    EXPECT_EQ(rect.x, 15);
    EXPECT_EQ(rect.y, 26);
    EXPECT_EQ(rect.width, 14);
    // Record 5 is right-aligned: -14 in the frame at 10 ends 4 pixels short
    // of the screen's right edge.
    ASSERT_EQ(tk1_v1_amiga36_layout_rect(&layout, 5, 50, 10, &rect), 1);
    EXPECT_EQ(rect.x, 320 - 4 - 50);
    EXPECT_EQ(rect.y, 20);
    // Too big for the screen, a wall placement kind, the screen itself.
    EXPECT_EQ(tk1_v1_amiga36_layout_rect(&layout, 3, 306, 13, &rect), 0);
    EXPECT_EQ(tk1_v1_amiga36_layout_rect(&layout, 3, 14, 175, &rect), 0);
    EXPECT_EQ(tk1_v1_amiga36_layout_rect(&layout, 717, 8, 8, &rect), 0);
    EXPECT_EQ(tk1_v1_amiga36_layout_rect(&layout, 1, 8, 8, &rect), 0);

    // Frames that lead in a circle, or to a screen of an impossible size.
    Groups circle{{1, {{1, 2, 0, 0}, {1, 1, 0, 0}, {11, 1, 0, 0}}}};
    const Bytes looped = layout_bytes(circle);
    ASSERT_EQ(tk1_v1_amiga36_layout_parse(looped.data(), looped.size(), &layout), 1);
    EXPECT_EQ(tk1_v1_amiga36_layout_rect(&layout, 3, 1, 1, &rect), 0);
    Groups wide{{1, {{9, 0, 321, 200}, {11, 1, 0, 0}}}};
    const Bytes screen = layout_bytes(wide);
    ASSERT_EQ(tk1_v1_amiga36_layout_parse(screen.data(), screen.size(), &layout), 1);
    EXPECT_EQ(tk1_v1_amiga36_layout_rect(&layout, 2, 1, 1, &rect), 0);
}

TEST(Tk1Amiga36Entrance, DrawsTheCorridorBehindTheDoors) {
    const Bytes bytes = layout_bytes(entrance_layout());
    Tk1V1Amiga36Layout layout;
    ASSERT_EQ(tk1_v1_amiga36_layout_parse(bytes.data(), bytes.size(), &layout), 1);
    Pictures pictures = corridor_pictures();
    Bytes view(TK1_AMIGA36_VIEW_BYTES, 0xEE);
    ASSERT_EQ(tk1_v1_amiga36_entrance_render_c255(&layout, Pictures::serve, &pictures, view.data(), view.size()), 1);
    auto at = [&](int x, int y) { return view[(size_t)y * 224 + x]; };
    EXPECT_EQ(at(100, 0), 2);     // ceiling
    EXPECT_EQ(at(100, 100), 1);   // floor
    EXPECT_EQ(at(0, 40), 2);      // wall 104's colour 10 leaves the ceiling seen
    EXPECT_EQ(at(1, 41), 104 - 80);
    EXPECT_EQ(at(223, 47), 103 - 80);  // right-aligned
    EXPECT_EQ(at(1, 135), 94 - 80);    // bottom-aligned
    EXPECT_EQ(at(109, 55), 93 - 80);   // centred: 112 - 4
    EXPECT_EQ(at(107, 55), 2);

    // One wall missing, or one of the open squares' walls drawn, and the
    // picture is not the corridor.
    Pictures missing = corridor_pictures();
    missing.by_graphic.erase(99);
    EXPECT_EQ(tk1_v1_amiga36_entrance_render_c255(&layout, Pictures::serve, &missing, view.data(), view.size()), 0);
    Groups moved = entrance_layout();
    moved[1].second[5].parent = 2;  // 705's wall is no longer in the view
    const Bytes other = layout_bytes(moved);
    ASSERT_EQ(tk1_v1_amiga36_layout_parse(other.data(), other.size(), &layout), 1);
    EXPECT_EQ(tk1_v1_amiga36_entrance_render_c255(&layout, Pictures::serve, &pictures, view.data(), view.size()), 0);
    EXPECT_EQ(tk1_v1_amiga36_entrance_render_c255(&layout, Pictures::serve, &pictures, view.data(), 30463), 0);
}

TEST(Tk1Amiga36Entrance, FadesThroughTheDriversTables) {
    // Row r moves a component whose distance is above r by one: column d
    // adds up to d.
    Tk1V1Amiga36FadeTables tables{};
    for (uint32_t r = 0; r < 15; ++r) {
        for (uint32_t d = 0; d < 16; ++d) tables.rows[r][d] = r < d ? 1 : 0;
    }
    ASSERT_EQ(tk1_v1_amiga36_fade_tables_valid(&tables), 1);
    uint16_t black[16] = {}, target[16], out[16];
    for (uint16_t &w : target) w = 0xFFF;
    target[3] = 0x0F3;
    ASSERT_EQ(tk1_v1_amiga36_entrance_fade_step(&tables, black, target, 1, out), 1);
    EXPECT_EQ(out[0], 0x111);
    EXPECT_EQ(out[3], 0x011);
    ASSERT_EQ(tk1_v1_amiga36_entrance_fade_step(&tables, black, target, 4, out), 1);
    EXPECT_EQ(out[3], 0x043);
    ASSERT_EQ(tk1_v1_amiga36_entrance_fade_step(&tables, black, target, 15, out), 1);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 16), std::vector<uint16_t>(target, target + 16));
    // Down as well as up.
    ASSERT_EQ(tk1_v1_amiga36_entrance_fade_step(&tables, target, black, 2, out), 1);
    EXPECT_EQ(out[0], 0xDDD);
    EXPECT_EQ(out[3], 0x0D1);

    EXPECT_EQ(tk1_v1_amiga36_entrance_fade_step(&tables, black, target, 0, out), 0);
    EXPECT_EQ(tk1_v1_amiga36_entrance_fade_step(&tables, black, target, 16, out), 0);
    target[7] = 0x1000;
    EXPECT_EQ(tk1_v1_amiga36_entrance_fade_step(&tables, black, target, 1, out), 0);

    Tk1V1Amiga36FadeTables two = tables;
    two.rows[0][1] = 2;
    two.rows[1][1] = 0;  // column 1 still adds up to... 2
    EXPECT_EQ(tk1_v1_amiga36_fade_tables_valid(&two), 0);
    Tk1V1Amiga36FadeTables short_column = tables;
    short_column.rows[0][15] = 0;
    EXPECT_EQ(tk1_v1_amiga36_fade_tables_valid(&short_column), 0);
}

namespace {

Tk1V1Amiga36FadeTables stepping_tables() { return gktest::amiga36_stepping_tables(); }
Bytes driver_file(const Tk1V1Amiga36FadeTables &tables, uint16_t head_value = 38) {
    return gktest::amiga36_driver_file(tables, head_value);
}

}  // namespace

TEST(Tk1Amiga36Entrance, TakesTheFadeTablesOutOfItsDisplayDriver) {
    const Tk1V1Amiga36FadeTables want = stepping_tables();
    const Bytes driver = driver_file(want);
    ASSERT_EQ(driver.size(), 12554u);
    Tk1V1Amiga36FadeTables got;
    char md5[33];
    // Not the catalogue's driver.
    EXPECT_EQ(tk1_v1_amiga36_driver_fade_tables(driver.data(), driver.size(), &got, md5), 0);
    EXPECT_STREQ(md5, "");

    gktest::ScopedCatalogueDigests cat;
    cat.digests.tk1_amiga36_video_md5 = cat.md5(driver.data(), driver.size());
    ASSERT_TRUE(cat.install());
    ASSERT_EQ(tk1_v1_amiga36_driver_fade_tables(driver.data(), driver.size(), &got, md5), 1);
    EXPECT_EQ(std::memcmp(got.rows, want.rows, sizeof want.rows), 0);
    EXPECT_STREQ(md5, cat.digests.tk1_amiga36_video_md5);
    Bytes longer = driver;
    longer.push_back(0);
    EXPECT_EQ(tk1_v1_amiga36_driver_fade_tables(longer.data(), longer.size(), &got, nullptr), 0);

    // Files the catalogue names but whose insides are not the driver's: a
    // table entry of 2, a head that does not announce the tables' section.
    Tk1V1Amiga36FadeTables broken = want;
    broken.rows[0][1] = 2;
    broken.rows[1][1] = 0;
    const Bytes bad_table = driver_file(broken);
    const Bytes bad_head = driver_file(want, 39);
    for (const Bytes *file : {&bad_table, &bad_head}) {
        ASSERT_EQ(file->size(), 12554u);
        cat.digests.tk1_amiga36_video_md5 = cat.md5(file->data(), file->size());
        ASSERT_TRUE(cat.install());
        EXPECT_EQ(tk1_v1_amiga36_driver_fade_tables(file->data(), file->size(), &got, md5), 0);
        EXPECT_STREQ(md5, "");
    }
}

namespace {

Bytes entrance_screen_layout() { return gktest::amiga36_layout_bytes({gktest::amiga36_screen_group()}); }

Pictures entrance_pictures() {
    Pictures p;
    p.add(4, 320, 200, 7);
    p.add(2, 105, 161, 0);
    for (int y = 0; y < 161; ++y) {
        for (int x = 0; x < 105; ++x) p.by_graphic[2].first[(size_t)y * 105 + x] = (uint8_t)(x % 4 + 1);
    }
    p.add(3, 128, 161, 5);
    p.by_graphic[3].first[0] = 6;
    p.add(5, 320, 200, 1);
    p.add(11, 14, 26, 8);
    for (int i = 14 * 13; i < 14 * 26; ++i) p.by_graphic[11].first[(size_t)i] = 9;
    return p;
}

}  // namespace

TEST(Tk1Amiga36Entrance, BuildsItsReceiptFromThePicturesAndLayout) {
    const Bytes layout = entrance_screen_layout();
    Pictures pictures = entrance_pictures();
    Tk1V1Amiga36EntranceReceipt r;
    ASSERT_EQ(tk1_v1_amiga36_entrance_receipt_from_pictures(layout.data(), layout.size(), Pictures::serve,
                                                            &pictures, &r),
              1);
    EXPECT_EQ(r.door_step_pixels, 2);
    EXPECT_EQ(r.door_frames, 64);
    EXPECT_EQ(r.blanks_after_switch, 20);
    EXPECT_EQ(r.left_door.x, 0);
    EXPECT_EQ(r.right_door.x, 320 - 79 - 128);
    EXPECT_EQ(r.view.y, 33);
    EXPECT_EQ(r.enter_pressed.y, 60);
    EXPECT_EQ(r.palette[15], 0xFFF);
    EXPECT_EQ(r.palette_rgb[4][0], 0xCC);
    EXPECT_EQ(r.left_door_pixels, 105u * 161u);
    EXPECT_EQ(r.driver_ready, 0u);

    // The driver binds its fade tables to the receipt, and only to a valid one.
    const Bytes driver = driver_file(stepping_tables());
    gktest::ScopedCatalogueDigests cat;
    cat.digests.tk1_amiga36_video_md5 = cat.md5(driver.data(), driver.size());
    ASSERT_TRUE(cat.install());
    Tk1V1Amiga36EntranceReceipt unbound{};
    EXPECT_EQ(tk1_v1_amiga36_entrance_bind_driver(&unbound, driver.data(), driver.size()), 0);
    ASSERT_EQ(tk1_v1_amiga36_entrance_bind_driver(&r, driver.data(), driver.size()), 1);
    EXPECT_EQ(r.driver_ready, 1u);
    EXPECT_STREQ(r.driver_md5, cat.digests.tk1_amiga36_video_md5);
    EXPECT_EQ(r.fade.rows[14][15], 1);

    // A door of another size, or a layout without one of its records.
    Pictures narrow = entrance_pictures();
    narrow.add(2, 104, 161, 3);
    EXPECT_EQ(tk1_v1_amiga36_entrance_receipt_from_pictures(layout.data(), layout.size(), Pictures::serve, &narrow,
                                                            &r),
              0);
    EXPECT_EQ(r.valid, 0u);
    const Bytes short_layout(layout.begin(), layout.end() - 8);
    Bytes cut = short_layout;
    cut[6] = 0x01;
    cut[7] = 0xB3;  // the group now ends at 435
    EXPECT_EQ(tk1_v1_amiga36_entrance_receipt_from_pictures(cut.data(), cut.size(), Pictures::serve, &pictures, &r),
              0);
}

TEST(Tk1Amiga36Entrance, ComposesTheDoorsOpeningOverTheCorridor) {
    const Bytes layout = entrance_screen_layout();
    Pictures pictures = entrance_pictures();
    Tk1V1Amiga36EntranceReceipt r;
    ASSERT_EQ(tk1_v1_amiga36_entrance_receipt_from_pictures(layout.data(), layout.size(), Pictures::serve,
                                                            &pictures, &r),
              1);
    const Bytes corridor(TK1_AMIGA36_VIEW_BYTES, 12);
    Bytes screen(320 * 200, 0xEE);
    auto at = [&](int x, int y) { return screen[(size_t)y * 320 + x]; };

    // Closed, with the enter button up: the doors cover the view.
    ASSERT_EQ(tk1_v1_amiga36_entrance_compose(&r, Pictures::serve, &pictures, nullptr, 0, 0, 0, screen.data(),
                                              screen.size()),
              1);
    EXPECT_EQ(at(0, 30), 1);
    EXPECT_EQ(at(1, 30), 2);
    EXPECT_EQ(at(113, 30), 6);   // the right door's first pixel
    EXPECT_EQ(at(110, 100), 7);  // between the doors: the entrance
    EXPECT_EQ(at(244, 45), 8);
    EXPECT_EQ(at(300, 199), 7);

    // Frame 3: each door drawn back 6 pixels, the corridor in the gap, the
    // button pressed.
    ASSERT_EQ(tk1_v1_amiga36_entrance_compose(&r, Pictures::serve, &pictures, corridor.data(), corridor.size(), 3, 1,
                                              screen.data(), screen.size()),
              1);
    EXPECT_EQ(at(0, 30), 3);      // left door pixel 6
    EXPECT_EQ(at(98, 40), 1);     // its last pixel, 104, now at 98
    EXPECT_EQ(at(99, 40), 12);    // the corridor
    EXPECT_EQ(at(118, 40), 12);
    EXPECT_EQ(at(119, 30), 6);    // the right door's first pixel moved 6 right
    EXPECT_EQ(at(244, 60), 9);    // pressed
    EXPECT_EQ(at(244, 45), 7);

    // The last frame leaves only the corridor; past it, or without the
    // corridor, nothing is composed.
    ASSERT_EQ(tk1_v1_amiga36_entrance_compose(&r, Pictures::serve, &pictures, corridor.data(), corridor.size(), 64,
                                              -1, screen.data(), screen.size()),
              1);
    EXPECT_EQ(at(50, 100), 12);
    EXPECT_EQ(at(223, 100), 12);
    EXPECT_EQ(tk1_v1_amiga36_entrance_compose(&r, Pictures::serve, &pictures, corridor.data(), corridor.size(), 65,
                                              -1, screen.data(), screen.size()),
              0);
    EXPECT_EQ(tk1_v1_amiga36_entrance_compose(&r, Pictures::serve, &pictures, nullptr, 0, 1, -1, screen.data(),
                                              screen.size()),
              0);
    Pictures small_buttons = entrance_pictures();
    small_buttons.add(11, 14, 25, 8);
    EXPECT_EQ(tk1_v1_amiga36_entrance_compose(&r, Pictures::serve, &small_buttons, nullptr, 0, 0, 0, screen.data(),
                                              screen.size()),
              0);
}
