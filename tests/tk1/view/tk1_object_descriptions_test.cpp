// The eye panel's object descriptions: the wrap, the attribute lines, the
// junk, potion and weight texts, and a weapon read from a dungeon's things.
#include "tk1/view/tk1_object_descriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/formats/tk1_dungeon_things.h"

namespace {

// Lines hold up to 18 characters and break at a blank, which is dropped. The answer is the number
// of lines, with 0 for empty text as well as for text that can't be wrapped.
TEST(ObjectDescription, Wrap) {
    struct Case {
        std::string text;
        int32_t lines;  // what the wrap answers
        std::vector<std::string> want;
    };
    // The second text has a blank right after its first 17 characters, so the line ends there and
    // OPQRST moves down. In the fourth, the word after the blank runs from B to T, 19 letters, one
    // more than a line can hold.
    const Case cases[] = {
        {"EIGHTEEN CHARS OK!", 1, {"EIGHTEEN CHARS OK!"}},
        {"ABCD EFGHI JK LMN OPQRST", 2, {"ABCD EFGHI JK LMN", "OPQRST"}},
        {"ABCDEFGHIJKLMNOPQRS", 0, {}},  // a 19-character word
        {"A BCDEFGHIJKLMNOPQRST", 0, {}},  // no blank among positions 1-17
        {"", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The lines lie in one flat block, each starting 32 bytes after the last; the wrap gets
        // the number of rows and that stride.
        char lines[4][32] = {};
        ASSERT_EQ(INVENTORY_Compat_WrapObjectDescriptionText(c.text.c_str(), &lines[0][0], 4, 32, nullptr), c.lines);
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(lines[i], c.want[i]);
    }
    char lines[2][32] = {};
    Tk1ObjectDescriptionLayout layout{};
    // Too few lines, and a stride too small for the line.
    EXPECT_EQ(INVENTORY_Compat_WrapObjectDescriptionText("ABCD EFGHI JK LMN OPQRST", &lines[0][0], 1, 32, &layout), 0);
    // The layout is filled in even though the wrap itself answered 0.
    EXPECT_EQ(layout.wrap_width, 18);
    EXPECT_EQ(layout.first_line_y, 87);
    // The first line has 17 characters and needs 18 bytes with its terminator, so a stride of 17
    // is one too small.
    EXPECT_EQ(INVENTORY_Compat_WrapObjectDescriptionText("ABCD EFGHI JK LMN OPQRST", &lines[0][0], 2, 17, nullptr), 0);
    EXPECT_EQ(INVENTORY_Compat_WrapObjectDescriptionText("ABC", nullptr, 2, 32, nullptr), 0);
}

// The attribute bits are 1 consumable, 2 poisoned, 4 broken and 8 cursed. A word appears if its
// bit is set in both numbers: 12 and 2 share none, so the text is empty. Commas join the words,
// with AND before the last.
TEST(ObjectDescription, AttributeLines) {
    struct Case {
        int32_t potential, actual;
        const char *want;
    };
    const Case cases[] = {
        {14, 4, "(BROKEN)"},
        {14, 2 | 8, "(POISONED AND CURSED)"},
        {14, 2 | 4 | 8, "(POISONED, BROKEN AND CURSED)"},
        {15, 15, "(CONSUMABLE, POISONED, BROKEN AND CURSED)"},
        {14, 0, ""},
        {12, 2, ""},  // armour is never poisoned
    };
    for (const Case &c : cases) {
        // The buffer starts with text in it, so an empty result has to be written, and having no
        // attributes still counts as success.
        char line[64] = "junk";
        EXPECT_EQ(format_attributes(c.potential, c.actual, line, sizeof line), 1);
        EXPECT_STREQ(line, c.want);
    }
    char small[8];
    EXPECT_EQ(format_attributes(14, 4, small, sizeof small), 0);  // "(BROKEN)" needs 9 bytes
    EXPECT_EQ(format_attributes(14, 4, nullptr, 16), 0);

    char name[32], attributes[64];
    Tk1AttributeEyeReceipt r{};
    // The three flags after the type are cursed, poisoned and broken. They become attribute bits:
    // cursed 8 plus poisoned 2 is the 10 checked below.
    ASSERT_EQ(INVENTORY_Compat_FormatWeaponEyeDescription(5, 1, 1, 0, "DAGGER", name, sizeof name, attributes,
                                                          sizeof attributes, &r),
              1);
    EXPECT_STREQ(name, "DAGGER");
    EXPECT_STREQ(attributes, "(POISONED AND CURSED)");
    EXPECT_EQ(r.actual, 10);
    // The weapon formatter takes thing type 5 and refuses 6, which is the type the armour call
    // below passes.
    EXPECT_EQ(INVENTORY_Compat_FormatWeaponEyeDescription(6, 1, 1, 0, "X", name, sizeof name, attributes,
                                                          sizeof attributes, &r),
              0);
    ASSERT_EQ(INVENTORY_Compat_FormatArmourEyeDescription(6, 0, 1, "HELM", name, sizeof name, attributes,
                                                          sizeof attributes, &r),
              1);
    EXPECT_STREQ(attributes, "(BROKEN)");
}

TEST(ObjectDescription, JunkPotionAndWeight) {
    char name[32], state[32], attributes[64];
    Tk1AttributeEyeReceipt r{};
    // Junk has two texts, a state and its attributes, and either may be empty without the call
    // failing.
    ASSERT_EQ(INVENTORY_Compat_FormatJunkEyeDescription(10, 2, 0, 0, "COMPASS", name, sizeof name, state,
                                                        sizeof state, attributes, sizeof attributes, &r),
              1);
    EXPECT_STREQ(state, "PARTY FACING SOUTH");
    EXPECT_STREQ(attributes, "");
    EXPECT_EQ(r.kind, 1);
    // The waterskin passes the same last number as the bread below, but it reports how full it is
    // and gets no (CONSUMABLE).
    ASSERT_EQ(INVENTORY_Compat_FormatJunkEyeDescription(10, 8, 7, 1, "WATERSKIN", name, sizeof name, state,
                                                        sizeof state, attributes, sizeof attributes, &r),
              1);
    EXPECT_STREQ(state, "(FULL)");
    EXPECT_STREQ(attributes, "");
    ASSERT_EQ(INVENTORY_Compat_FormatJunkEyeDescription(10, 30, 0, 1, "BREAD", name, sizeof name, state,
                                                        sizeof state, attributes, sizeof attributes, &r),
              1);
    EXPECT_STREQ(attributes, "(CONSUMABLE)");
    EXPECT_STREQ(state, "");
    // The state buffer is required even for bread, which has no state to write.
    EXPECT_EQ(INVENTORY_Compat_FormatJunkEyeDescription(10, 30, 0, 1, "BREAD", name, sizeof name, nullptr, 8,
                                                        attributes, sizeof attributes, &r),
              0);

    char text[32];
    Tk1PotionEyeReceipt p{};
    ASSERT_EQ(INVENTORY_Compat_FormatPotionEyeDescription(8, 163, 255, 5, "WATER", text, sizeof text, &p), 1);
    EXPECT_STREQ(text, "WATER");
    EXPECT_EQ(p.prefixed, 0);
    // The fourth number decides whether the power shows: 2 puts the symbol and a blank before the
    // name, while 1 leaves the name bare. Water gets no symbol even at 5. Power 120 gives 98,
    // three above the '_' (95) of power 0.
    ASSERT_EQ(INVENTORY_Compat_FormatPotionEyeDescription(8, 150, 120, 2, "VEN", text, sizeof text, &p), 1);
    EXPECT_EQ(text[0], 98);
    EXPECT_STREQ(text + 1, " VEN");
    EXPECT_EQ(p.symbol, 98);
    ASSERT_EQ(INVENTORY_Compat_FormatPotionEyeDescription(8, 150, 120, 1, "VEN", text, sizeof text, &p), 1);
    EXPECT_STREQ(text, "VEN");
    // Symbol, blank, VEN and the terminator take 6 bytes, so a buffer of 5 is refused.
    EXPECT_EQ(INVENTORY_Compat_FormatPotionEyeDescription(8, 150, 120, 2, "VEN", text, 5, &p), 0);
    EXPECT_EQ(INVENTORY_Compat_PotionPowerSymbol(0), '_');

    // Weights are in tenths of a kilogram: 1234 reads 123.4 and 35 reads 3.5.
    struct Weight {
        uint32_t weight;
        const char *want;
    };
    for (const Weight &w : {Weight{0, "WEIGHS 0.0 KG."}, Weight{1234, "WEIGHS 123.4 KG."}, Weight{35, "WEIGHS 3.5 KG."}}) {
        Tk1WeightLineReceipt wr{};
        ASSERT_EQ(INVENTORY_Compat_FormatObjectWeightLine(w.weight, text, sizeof text, &wr), 1);
        EXPECT_STREQ(text, w.want);
    }
    // The text is 16 characters long and its terminator makes 17, so 16 bytes are too few.
    EXPECT_EQ(INVENTORY_Compat_FormatObjectWeightLine(1234, text, 16, nullptr), 0);

    // Types 7 and 9 have panels of their own, routes 1 and 2; a weapon, type 5, answers 0. The
    // second argument may be null.
    EXPECT_EQ(INVENTORY_Compat_ObjectEyePanelRoute(7, nullptr), 1);
    EXPECT_EQ(INVENTORY_Compat_ObjectEyePanelRoute(9, nullptr), 2);
    EXPECT_EQ(INVENTORY_Compat_ObjectEyePanelRoute(5, nullptr), 0);
}

TEST(ObjectDescription, WeaponFromADungeonsThingsNeedsTheStoredAndDecodedRecordsToAgree) {
    // One weapon: link 0xFFFE, type 9, broken and poisoned.
    uint8_t raw[4] = {0xFE, 0xFF, 9, (uint8_t)(2 | 0x40)};
    // The same weapon in decoded form. The formatter compares it with the stored bytes, so the two
    // must be changed together.
    Tk1ThingWeapon decoded{0xFFFE, 9, 0, 0, 1, 0, 1, 0};
    // The weapon tables point at the locals above, so a later change to decoded is seen by the
    // next call without setting things up again.
    Tk1DungeonThings things{};
    things.loaded = 1;
    things.weapons = &decoded;
    things.weapon_count = 1;
    things.raw[5] = raw;
    things.thing_counts[5] = 1;
    // A thing number holds the type from bit 10 up and the index in the low bits: 5 << 10 is
    // weapon 0, and setting bit 0 makes it weapon 1, which doesn't exist here.
    const uint16_t thing = (uint16_t)(5 << 10);
    char name[32], attributes[64];
    Tk1WeaponPc34Receipt r{};
    ASSERT_EQ(INVENTORY_Compat_FormatWeaponEyeDescriptionFromPc34(&things, thing, "SWORD", name, sizeof name,
                                                                  attributes, sizeof attributes, nullptr, &r),
              1);
    EXPECT_STREQ(attributes, "(POISONED AND BROKEN)");
    // Poisoned 2 plus broken 4.
    EXPECT_EQ(r.actual, 6);
    EXPECT_NE(r.raw_hash, 0u);

    decoded.cursed = 1;  // disagrees with the stored byte
    EXPECT_EQ(INVENTORY_Compat_FormatWeaponEyeDescriptionFromPc34(&things, thing, "SWORD", name, sizeof name,
                                                                  attributes, sizeof attributes, nullptr, &r),
              0);
    // A refusal also clears the attribute text, so the words of the earlier success can't stay on
    // the panel.
    EXPECT_STREQ(attributes, "");
    // The records agree again, so the refusals that follow come from the thing number alone.
    decoded.cursed = 0;
    EXPECT_EQ(INVENTORY_Compat_FormatWeaponEyeDescriptionFromPc34(&things, (uint16_t)(thing | 1), "SWORD", name,
                                                                  sizeof name, attributes, sizeof attributes,
                                                                  nullptr, &r),
              0);  // index beyond the weapons
    EXPECT_EQ(INVENTORY_Compat_FormatWeaponEyeDescriptionFromPc34(&things, (uint16_t)(6 << 10), "SWORD", name,
                                                                  sizeof name, attributes, sizeof attributes,
                                                                  nullptr, &r),
              0);
}

}  // namespace
