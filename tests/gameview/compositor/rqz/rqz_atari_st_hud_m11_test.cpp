// Title B's Atari ST food and water bars (width by value, colour by range,
// clipping at the composite's bottom), the inventory's life-force values,
// the icons its slots show, the open chest, the food and water panel and
// the life forces drawn.
#include "gameview/compositor/rqz/rqz_atari_st_hud_m11.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shared/formats/font_m11.h"

namespace {

// The bar's width along its first row, and the colour it was drawn in.
struct Bar {
    int32_t width;
    int colour;
};
Bar bar_at(const std::vector<uint8_t> &c, int32_t y) {
    Bar b{0, -1};
    for (int32_t x = 113; x < 320 && c[(size_t)y * 320 + x] != 0xAA; ++x) {
        if (x == 113) b.colour = c[(size_t)y * 320 + x];
        ++b.width;
    }
    return b;
}

TEST(RqzFoodWaterBar, WidthAndColourByValue) {
    struct Case {
        int32_t value;
        int32_t width;
        int colour;
    };
    const Case cases[] = {
        {2048, 96, 5},  {2047, 96, 5}, {1984, 95, 5}, {0, 33, 5},   {-1, 32, 11},
        {-512, 17, 11}, {-513, 16, 8}, {-1024, 1, 8}, {-992, 2, 8},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> comp((size_t)320 * 200, 0xAA);
        ASSERT_EQ(m11_rqz_draw_rqzwin_food_water_bar(comp.data(), c.value, 69, 5), 1) << c.value;
        const Bar b = bar_at(comp, 69);
        EXPECT_EQ(b.width, c.width) << c.value;
        EXPECT_EQ(b.colour, c.colour) << c.value;
        // Seven rows of bar; the shadow shows below it and two pixels right.
        EXPECT_EQ(comp[(size_t)75 * 320 + 113], c.colour) << c.value;
        EXPECT_EQ(comp[(size_t)76 * 320 + 113], 0xAA) << c.value;
        EXPECT_EQ(comp[(size_t)77 * 320 + 115], 12) << c.value;
        EXPECT_EQ(comp[(size_t)78 * 320 + 115], 0xAA) << c.value;
        EXPECT_EQ(comp[(size_t)71 * 320 + 113 + c.width + 1], 12) << c.value;
    }
}

TEST(RqzFoodWaterBar, OutOfRangeDrawsNothingAndTheBottomIsClipped) {
    std::vector<uint8_t> comp((size_t)320 * 200, 0xAA);
    EXPECT_EQ(m11_rqz_draw_rqzwin_food_water_bar(comp.data(), 2049, 69, 5), 0);
    EXPECT_EQ(m11_rqz_draw_rqzwin_food_water_bar(comp.data(), -1025, 69, 5), 0);
    EXPECT_EQ(m11_rqz_draw_rqzwin_food_water_bar(nullptr, 0, 69, 5), 0);
    EXPECT_EQ(comp, std::vector<uint8_t>((size_t)320 * 200, 0xAA));

    // At y 195 the bar keeps rows 195-199 and the shadow rows 197-199; a
    // composite of exactly 200 rows shows no write past its end (ASan).
    std::vector<uint8_t> exact((size_t)320 * 200, 0xAA);
    ASSERT_EQ(m11_rqz_draw_rqzwin_food_water_bar(exact.data(), 2048, 195, 14), 1);
    EXPECT_EQ(exact[(size_t)199 * 320 + 113], 14);
    EXPECT_EQ(exact[(size_t)199 * 320 + 210], 12);  // shadow past the bar's end
    EXPECT_EQ(exact[(size_t)199 * 320 + 208], 14);  // the bar over the shadow
    EXPECT_EQ(exact[(size_t)196 * 320 + 210], 0xAA);
    EXPECT_EQ(exact[(size_t)194 * 320 + 113], 0xAA);
    // Above the top the bar starts at row 0.
    std::vector<uint8_t> top((size_t)320 * 200, 0xAA);
    ASSERT_EQ(m11_rqz_draw_rqzwin_food_water_bar(top.data(), 0, -5, 5), 1);
    EXPECT_EQ(top[113], 5);
    EXPECT_EQ(top[(size_t)2 * 320 + 113], 0xAA);
    EXPECT_EQ(top[(size_t)3 * 320 + 115], 12);  // the shadow's last row
    EXPECT_EQ(top[(size_t)4 * 320 + 115], 0xAA);
}

TEST(RqzLifeForce, ThreeCharactersRightAligned) {
    struct Case {
        int32_t value;
        const char *text;
    };
    const Case cases[] = {{0, "  0"},     {7, "  7"},    {45, " 45"},   {999, "999"},
                          {1000, "000"},  {1005, "005"}, {1234, "234"}, {9999, "999"},
                          {12345, "999"}, {-3, "  0"}};
    for (const Case &c : cases) {
        char out[4];
        m11_rqz_life_force_text(c.value, out);
        EXPECT_EQ(std::string(out), c.text) << c.value;
    }
}

TEST(RqzwinSlotIcon, ObjectIconsAndTheEmptySlotsPictures) {
    struct Case {
        int32_t slot;
        uint16_t thing;
        int32_t object_icon;
        uint32_t wounds;
        int32_t icon;
    };
    const Case cases[] = {
        {0, 0xFFFE, 0, 0, 212},     // an empty left hand
        {0, 0xFFFE, 0, 1u, 213},    // ... wounded
        {1, 0xFFFF, 0, 1u << 1, 215},  // the wounded right hand
        {0, 0xFFFF, 0, 1u << 1, 212},  // another slot's wound
        {5, 0xFFFE, 0, 1u << 5, 223},
        {10, 0xFFFE, 0, 0, 208},
        {13, 0xFFFE, 0, 0, 211},
        {6, 0xFFFE, 0, 0, 204},
        {29, 0xFFFE, 0, 0, 204},
        {1, 0x1400, 144, 0, 145},  // the right hand shows these two turned
        {1, 0x1400, 30, 0, 31},
        {0, 0x1400, 144, 0, 144},
        {7, 0x1400, 77, 0, 77},
        {7, 0x1400, -1, 0, -1},  // an object without an icon
        {30, 0xFFFE, 0, 0, -1},
        {-1, 0xFFFE, 0, 0, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m11_rqz_rqzwin_slot_icon(c.slot, c.thing, c.object_icon, c.wounds), c.icon)
            << "slot " << c.slot << " thing " << c.thing;
    }
}

// A source whose icon sheet is graphic 200 (32 x 32, pixel value its
// column) and whose chest box is graphic 25; object icons are the thing's
// low byte, 0xEE having none.
struct FakeHud {
    std::vector<uint8_t> box = std::vector<uint8_t>(144 * 73, 8);
    std::vector<uint8_t> sheet = std::vector<uint8_t>(32 * 32);
    int32_t box_w = 144;
    std::vector<int32_t> icons;
    FakeHud() {
        box[0] = 3;
        for (int32_t i = 0; i < 32 * 32; ++i) sheet[(size_t)i] = (uint8_t)(i % 32 + 100);
    }
    M11RqzwinHudSource source() { return {this, graphic, object_icon, material, nullptr}; }
    static int graphic(void *user, int32_t n, const uint8_t **px, int32_t *w, int32_t *h) {
        FakeHud *f = (FakeHud *)user;
        if (n == 25) {
            *px = f->box.data();
            *w = f->box_w;
            *h = 73;
            return 1;
        }
        if (n != 200) return 0;
        *px = f->sheet.data();
        *w = *h = 32;
        return 1;
    }
    static int32_t object_icon(void *, uint16_t thing) { return (thing & 0xFF) == 0xEE ? -1 : thing & 0xFF; }
    static int material(void *user, const M11RqzwinLayout *layout, int32_t slot, int32_t icon,
                        M11RqzwinIconMaterial *out) {
        ((FakeHud *)user)->icons.push_back(icon);
        *out = {1, 200, icon % 2 * 16, 0, layout->slot_x[slot], layout->slot_y[slot]};
        return 1;
    }
};

TEST(RqzwinChest, EightSlotsOverTheChestOrNothingWhenAnIconIsMissing) {
    M11RqzwinLayout layout{};
    layout.valid = 1;
    layout.slot_x[0] = 1;
    layout.slot_y[0] = 2;
    for (int32_t i = 0; i < 8; ++i) {
        layout.chest_x[i] = (int16_t)(100 + 17 * i);
        layout.chest_y[i] = 60;
    }
    M11RqzwinChest chest{1, 0x2403, 0x2403, {}};
    for (uint16_t &t : chest.slots) t = 0xFFFE;
    chest.slots[2] = 0x1405;  // icon 5: the sheet's right half

    FakeHud fake;
    const M11RqzwinHudSource source = fake.source();
    std::vector<uint8_t> composite((size_t)320 * 200, 0xAA);
    ASSERT_EQ(m11_rqz_compose_rqzwin_chest(&chest, &layout, &source, composite.data()), 1);
    EXPECT_EQ(fake.icons, (std::vector<int32_t>{204, 204, 5, 204, 204, 204, 204, 204}));
    EXPECT_EQ(composite[(size_t)85 * 320 + 128], 3);
    EXPECT_EQ(composite[(size_t)85 * 320 + 129], 0xAA) << "colour 8 of the chest is transparent";
    // Chest slot 2 at (134 + 48, 60 + 33): the sheet's column 16 first.
    EXPECT_EQ(composite[(size_t)93 * 320 + 182], 116);
    EXPECT_EQ(composite[(size_t)108 * 320 + 197], 131);
    EXPECT_EQ(composite[(size_t)93 * 320 + 148], 100) << "chest slot 0";

    // No chest open, or its two fields disagree: nothing drawn, and fine.
    const M11RqzwinChest closed[] = {{0, 1, 1, {}}, {1, 1, 2, {}}, {1, -1, -1, {}}};
    for (const M11RqzwinChest &c : closed) {
        std::vector<uint8_t> untouched((size_t)320 * 200, 0xAA);
        EXPECT_EQ(m11_rqz_compose_rqzwin_chest(&c, &layout, &source, untouched.data()), 1);
        EXPECT_EQ(untouched, std::vector<uint8_t>((size_t)320 * 200, 0xAA));
    }

    // An object whose icon cannot be found, or a chest picture of another
    // size, stops the HUD for the frame.
    chest.slots[6] = 0x14EE;
    EXPECT_EQ(m11_rqz_compose_rqzwin_chest(&chest, &layout, &source, composite.data()), 0);
    chest.slots[6] = 0xFFFE;
    fake.box_w = 143;
    EXPECT_EQ(m11_rqz_compose_rqzwin_chest(&chest, &layout, &source, composite.data()), 0);
}

// Label pictures 8 x 4 filled with their number; the layout refuses one.
struct FakeLabels {
    std::map<int32_t, std::vector<uint8_t>> pictures;
    int32_t refused = -1;
    FakeLabels() {
        for (int32_t g : {20, 30, 31, 32}) pictures[g].assign(8 * 4, (uint8_t)g);
    }
    M11RqzwinHudSource source() {
        M11RqzwinHudSource s{};
        s.user = this;
        s.graphic = [](void *u, int32_t g, const uint8_t **px, int32_t *w, int32_t *h) {
            FakeLabels *f = (FakeLabels *)u;
            auto it = f->pictures.find(g);
            if (it == f->pictures.end()) return 0;
            *px = it->second.data();
            *w = 8;
            *h = 4;
            return 1;
        };
        s.rect_valid = [](void *u, const M11RqzwinRect *, int32_t g) { return g != ((FakeLabels *)u)->refused ? 1 : 0; };
        return s;
    }
};

TEST(RqzwinFoodWaterPanel, LabelsThenBothBars) {
    M11RqzwinLayout layout{};
    layout.valid = 1;
    layout.food_water[M11_RQZWIN_FOOD_PANEL] = {10, 17, 150, 153};
    layout.food_water[M11_RQZWIN_FOOD_LABEL] = {20, 26, 150, 152};
    layout.food_water[M11_RQZWIN_WATER_LABEL] = {30, 36, 150, 152};
    layout.food_water[M11_RQZWIN_POISONED_LABEL] = {40, 46, 150, 152};
    struct Case {
        const char *name;
        M11RqzwinFoodWater champion;
        int32_t refused;
        bool panel, poisoned_label, food_bar, water_bar;
    };
    const Case cases[] = {
        {"fed", {1, 50, 2048, 0, 0}, -1, true, false, true, true},
        {"poisoned", {1, 50, 2048, 0, 1}, -1, true, true, true, true},
        {"food out of range", {1, 50, 2049, 0, 0}, -1, true, false, false, false},
        {"water label refused", {1, 50, 2048, 0, 1}, 31, true, false, false, false},
        {"dead", {1, 0, 2048, 0, 0}, -1, false, false, false, false},
    };
    for (const Case &c : cases) {
        FakeLabels labels;
        labels.refused = c.refused;
        const M11RqzwinHudSource source = labels.source();
        std::vector<uint8_t> composite((size_t)320 * 200, 0xAA);
        m11_rqz_draw_rqzwin_food_water_panel(&layout, &source, 1, 1, &c.champion, composite.data());
        auto at = [&](int32_t x, int32_t y) { return composite[(size_t)y * 320 + x]; };
        EXPECT_EQ(at(10, 150) == 20, c.panel) << c.name;
        EXPECT_EQ(at(17, 153), c.panel ? 20 : 0xAA) << c.name << ": both ends of the rectangle";
        EXPECT_EQ(at(18, 150), 0xAA) << c.name;
        EXPECT_EQ(at(46, 152) == 32, c.poisoned_label) << c.name;
        EXPECT_EQ(at(113, 69) == 5, c.food_bar) << c.name;
        EXPECT_EQ(at(113, 92) == 14, c.water_bar) << c.name;
    }

    // A rectangle off the composite, or wider than its picture, copies nothing.
    FakeLabels labels;
    const M11RqzwinHudSource source = labels.source();
    std::vector<uint8_t> composite((size_t)320 * 200, 0xAA);
    const M11RqzwinRect off{315, 320, 10, 11}, wide{0, 8, 0, 1}, reversed{5, 4, 0, 1};
    EXPECT_EQ(m11_rqz_copy_rqzwin_graphic_to_rect(&source, 20, &off, composite.data()), 0);
    EXPECT_EQ(m11_rqz_copy_rqzwin_graphic_to_rect(&source, 20, &wide, composite.data()), 0);
    EXPECT_EQ(m11_rqz_copy_rqzwin_graphic_to_rect(&source, 20, &reversed, composite.data()), 0);
    EXPECT_EQ(composite, std::vector<uint8_t>((size_t)320 * 200, 0xAA));
}

// A font whose every printable glyph is a solid 6 x 6 block.
std::vector<uint8_t> block_font_bitmap() {
    std::vector<uint8_t> bits(768, 0);
    for (int code = 33; code < 127; ++code)
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) {
                const int x = 8 * code + 3 + c;
                bits[(size_t)r * 128 + x / 8] |= (uint8_t)(0x80 >> (x % 8));
            }
    return bits;
}

TEST(RqzLifeForce, ThreeLinesRightAlignedInTheTitlesFont) {
    const std::vector<uint8_t> bits = block_font_bitmap();
    M11Font font;
    M11_Font_Init(&font);
    ASSERT_EQ(M11_Font_LoadFromRawBitmap(&font, 557, bits.data(), bits.size()), 1);
    // Health 1234 of 1500, stamina 55 of 950 (in tenths), mana 7 of 20.
    const M11RqzwinLifeForces champion{1, 1234, 1500, 55, 950, 7, 20};
    std::vector<uint8_t> composite((size_t)320 * 200, 0xAA);
    m11_rqz_draw_rqzwin_inventory_life_forces(&font, 1, &champion, composite.data());
    // Which of the six-pixel cells from x on a line hold ink.
    auto inked = [&](int32_t x, int32_t y, int32_t cells) {
        std::string s;
        for (int32_t c = 0; c < cells; ++c) {
            bool ink = false;
            for (int32_t r = y; r < y + 8; ++r)
                for (int32_t p = x + 6 * c; p < x + 6 * c + 6; ++p) ink |= composite[(size_t)r * 320 + p] == 13;
            s += ink ? '#' : '.';
        }
        return s;
    };
    EXPECT_EQ(inked(103, 145, 3), "###") << "234: three digits";
    EXPECT_EQ(inked(103, 153, 3), "..#") << "5 whole stamina points, right-aligned";
    EXPECT_EQ(inked(127, 153, 3), ".##") << " 95";
    EXPECT_EQ(inked(103, 161, 3), "..#");
    EXPECT_EQ(inked(127, 161, 3), ".##");
    EXPECT_EQ(inked(53, 153, 8), "#######.") << "STAMINA, clear of the value";
    EXPECT_EQ(inked(121, 145, 1), "#") << "/";
    EXPECT_EQ(composite[(size_t)145 * 320 + 52], 0xAA) << "the background is kept";

    // Another font, the font not active, or a dead champion: nothing.
    const M11RqzwinLifeForces dead{1, 0, 1500, 55, 950, 7, 20};
    M11Font other = font;
    other.graphic = 695;
    std::vector<uint8_t> untouched((size_t)320 * 200, 0xAA);
    m11_rqz_draw_rqzwin_inventory_life_forces(&font, 1, &dead, untouched.data());
    m11_rqz_draw_rqzwin_inventory_life_forces(&font, 0, &champion, untouched.data());
    m11_rqz_draw_rqzwin_inventory_life_forces(&other, 1, &champion, untouched.data());
    EXPECT_EQ(untouched, std::vector<uint8_t>((size_t)320 * 200, 0xAA));
}

}  // namespace
