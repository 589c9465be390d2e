/*
 * Checks the shop's arithmetic and choices: item charges, stepping through a stock list, prices
 * read from a small graphics file written in memory, and skill levels. The stock tests combine a
 * list of item codes, a bit mask of allowed codes and an optional accept callback that can take,
 * skip or abort. Prices build on the charges, since an item is priced with its highest charge.
 */
#include "tk2/rules/tk2_v1_shop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/tk2_graphics_writer.h"

TEST(Tk2Shop, ChargesKeepTheirField) {
    uint8_t record[4] = {0, 0, 0, 0xC4};
    EXPECT_EQ(tk2_v1_item_charge(5 << 10, record), 1);
    EXPECT_EQ(tk2_v1_get_max_charge(5 << 10), 15);
    EXPECT_EQ(tk2_v1_get_max_charge(10 << 10), 3);
    EXPECT_EQ(tk2_v1_get_max_charge(7 << 10), 0);
    EXPECT_EQ(tk2_v1_get_max_charge(0xFFFF), 0);
    // The record is handed over as the user pointer, so the link decides only the type and with it
    // the field.
    auto get = [](void *user, uint16_t) { return static_cast<uint8_t *>(user); };
    // Only byte 3 changes, and only the charge field in it. For type 5 that is bits 2-5: 0xC4
    // holds 1, plus 3 makes 4, and the upper bits 0xC0 stay, giving 0xD0. Type 6 uses bits 1-4 and
    // type 10 the top two.
    struct Case {
        uint16_t link;
        uint8_t byte3;
        int change, charge;
        uint8_t after;
    } cases[] = {
        {5 << 10, 0xC4, 3, 4, 0xD0},   {5 << 10, 13 << 2, 5, 15, 15 << 2},
        {5 << 10, 13 << 2, -20, 0, 0}, {6 << 10, 0x81, 2, 2, 0x85},
        {10 << 10, 0x3F, 5, 3, 0xFF},  {7 << 10, 0x3F, 5, 0, 0x3F},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link >> 10);
        uint8_t r[4] = {0, 0, 0, c.byte3};
        EXPECT_EQ(tk2_v1_add_item_charge(c.link, c.change, get, r), c.charge);
        EXPECT_EQ(r[3], c.after);
    }
}

namespace {
// Stores each code as two bytes, low byte first.
std::vector<uint8_t> list_of(std::initializer_list<uint16_t> specs) {
    std::vector<uint8_t> out;
    for (uint16_t s : specs) {
        out.push_back((uint8_t)s);
        out.push_back((uint8_t)(s >> 8));
    }
    return out;
}
// An accept callback answers 1 to take a spec, 0 to pass on to the next and -1 to end the search
// with nothing chosen.
int refuse_9(int spec, uint16_t, void *) { return spec == 9 ? -1 : 1; }
int skip_7(int spec, uint16_t, void *) { return spec == 7 ? 0 : 1; }
}  // namespace

TEST(Tk2Shop, SteppingThroughTheStock) {
    // The low nine bits are the item code, so 0xFE09 counts as 9.
    const std::vector<uint8_t> list = list_of({5, 7, 0xFE09, 11});  // high bits are not the item code
    // One bit for each of the 512 item codes: code s is bit s & 7 of byte s >> 3.
    uint8_t mask[64] = {};
    for (int s : {5, 7, 9, 11}) mask[s >> 3] |= (uint8_t)(1 << (s & 7));
    struct Case {
        const char *name;
        int current, direction;
        Tk2StockAcceptFn accept;
        int answer, spec, position;
    } cases[] = {
        {"forward", 5, 1, nullptr, 1, 7, 1},
        {"forward from the last wraps", 11, 1, nullptr, 1, 5, 0},
        {"back from the first wraps", 5, -1, nullptr, 1, 11, 3},
        {"an unlisted spec starts forward at the first", 100, 1, nullptr, 1, 5, 0},
        {"and backward at the last", 100, 0 - 1, nullptr, 1, 11, 3},
        {"a skipped spec", 5, 1, skip_7, 1, 9, 2},
        {"an abort", 7, 1, refuse_9, 0, 0, 0},
        {"no direction", 5, 0, nullptr, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2StockChoice choice;
        EXPECT_EQ(tk2_v1_shop_select_masked_stock(list.data(), 4, 0, c.current, mask, c.direction,
                                                  c.accept, nullptr, &choice),
                  c.answer);
        EXPECT_EQ(choice.spec, c.spec);
        EXPECT_EQ(choice.position, c.position);
        EXPECT_EQ(choice.from_list, c.answer);
    }
    // All 512 item codes: the next masked one; an empty mask gives up after a round.
    Tk2StockChoice choice;
    // A null list with a count of 0 searches the codes themselves: from 300 it wraps past 511 and
    // reaches 5. A null list with a count of 3 is refused below.
    EXPECT_EQ(
        tk2_v1_shop_select_masked_stock(nullptr, 0, 0, 300, mask, 1, nullptr, nullptr, &choice), 1);
    EXPECT_EQ(choice.spec, 5);
    const uint8_t none[64] = {};
    int asked = 0;
    // Counts its calls. The mask is tested first, so with an empty one the callback is never
    // asked.
    auto count = [](int, uint16_t, void *user) { return ++*static_cast<int *>(user), 1; };
    EXPECT_EQ(tk2_v1_shop_select_masked_stock(nullptr, 0, 0, 0, none, -1, count, &asked, &choice),
              0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(tk2_v1_shop_select_masked_stock(nullptr, 3, 0, 0, mask, 1, nullptr, nullptr, &choice),
              0);
}

TEST(Tk2Shop, Prices) {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(16, 3, 2, 100);   // weapon type 3: base price 100
    g.add_word(16, 3, 53, 2);    // and 2 a charge
    g.add_word(16, 4, 2, 1);     // weapon type 4: base price 1
    g.add_word(15, 6, 160, 20);  // owner 6, row 0: markup 20 %
    std::vector<uint8_t> bytes = g.bytes();
    Tk2GdatLoader l{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    // Spec 3 costs 100 + 2 * 15 charges = 130. Buying at 20 % adds 26 for 156, at the default 10 %
    // it adds 13 for 143, and selling gives four fifths, 104.
    struct Case {
        const char *name;
        int spec, owner, kind, adjust, buying, answer;
        uint16_t price;
    } cases[] = {
        {"plain: base and charges", 3, 6, 5, 0, 0, 1, 130},
        {"bought with the markup", 3, 6, 5, 1, 1, 1, 156},
        {"sold without it", 3, 6, 5, 1, 0, 1, 104},
        {"sold at kind 4", 3, 6, 4, 1, 0, 1, 104},
        {"a default markup of 10 %", 3, 7, 5, 1, 1, 1, 143},
        {"a price of 1 sold stays 1", 4, 6, 5, 1, 0, 1, 1},
        {"kind 3", 3, 6, 3, 0, 0, 0, 0},
        {"no such spec", 512, 6, 5, 0, 0, 0, 0},
        {"a spec without a database", 511, 6, 5, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A value that no row expects, so a refused call has to write the 0 itself.
        uint16_t price = 77;
        EXPECT_EQ(tk2_v1_shop_price_spx_variant(&l, c.spec, c.owner, 0, c.kind, c.adjust, c.buying,
                                                &price),
                  c.answer);
        EXPECT_EQ(price, c.price);
    }
    tk2_v1_asset_loader_free(&l);
}

TEST(Tk2Shop, SkillLevels) {
    Tk2SkillRecord r{};
    // Level 1 ends below 512, and from there each doubling adds a level: 1024 is 3, 4096 is 5, and
    // the largest 32-bit value reaches 24.
    struct Case {
        uint32_t experience;
        int level;
    } cases[] = {{0, 1}, {511, 1}, {512, 2}, {1023, 2}, {1024, 3}, {4096, 5}, {0xFFFFFFFF, 24}};
    for (const Case &c : cases) {
        r.experience[2] = c.experience;
        EXPECT_EQ(tk2_v1_query_player_skill_lv(&r, 2, 0, 0), c.level) << c.experience;
    }
    // A hidden skill of base skill 1 averages in twice the base's experience
    // with a bonus of 1 there; its own bonus is added at the end.
    r.experience[1] = 1024;
    r.experience[9] = 0;
    r.bonus[1] = 1;
    r.bonus[9] = -5;
    EXPECT_EQ(tk2_v1_query_player_skill_lv(&r, 9, 0, 0), 2);  // 1024 / 2
    EXPECT_EQ(tk2_v1_query_player_skill_lv(&r, 9, 1, 0), 1);  // 3 - 5, at least 1
    r.bonus[9] = 2;
    EXPECT_EQ(tk2_v1_query_player_skill_lv(&r, 9, 1, 0), 5);  // 2048 / 2: 3, + 2
    // Skill 20 and a null record answer with the lowest level, 1, instead of an error.
    EXPECT_EQ(tk2_v1_query_player_skill_lv(&r, 20, 0, 0), 1);
    EXPECT_EQ(tk2_v1_query_player_skill_lv(&r, 9, 0, 1), 1);
    EXPECT_EQ(tk2_v1_query_player_skill_lv(nullptr, 9, 0, 0), 1);

    // Keeps the low byte and extends its sign: 0x1280 becomes 0x80, which is -128.
    EXPECT_EQ(tk2_v1_wmproject_cutlx8(0x1280), -128);
    EXPECT_EQ(tk2_v1_wmproject_cutlx8(0x127F), 127);
    EXPECT_EQ(tk2_v1_wmproject_cutlx8(0x00FF), -1);
    Tk2ShopElementFlags f;
    EXPECT_EQ(tk2_v1_classify_shop_element('?', 0, &f), 1);
    EXPECT_EQ(tk2_v1_classify_shop_element('a', 17, &f), 1);
    EXPECT_EQ(f.type17, 1);
    EXPECT_EQ(tk2_v1_classify_shop_element('a', 3, &f), 0);
}
