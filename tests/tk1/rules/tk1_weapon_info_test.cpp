/*
 * Looks up known rows of the weapon table and checks both the full record and the class-only
 * lookup, which must agree, then tries types outside the table.
 */
#include "tk1/rules/tk1_weapon_info.h"

#include <gtest/gtest.h>

TEST(Tk1WeaponInfo, RowsAndOutOfRangeTypes) {
    struct Case {
        int type;
        Tk1WeaponInfo info;
    };
    const Case cases[] = {
        {0, {2, 0, 130, 1, 0x2000}},
        {5, {49, 110, 113, 30, 0x0942}},
        {25, {1, 50, 20, 10, 0x2032}},   // a bow
        {29, {5, 20, 39, 19, 0x2032}},   // a sling
        {45, {100, 50, 255, 36, 0x20FF}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Tk1WeaponInfo out{};
        EXPECT_EQ(tk1_weapon_info_pc34(c.type, &out), 1);
        EXPECT_EQ(out.strength, c.info.strength);
        EXPECT_EQ(out.kinetic_energy, c.info.kinetic_energy);
        EXPECT_EQ(out.weapon_class, c.info.weapon_class);
        EXPECT_EQ(out.weight, c.info.weight);
        EXPECT_EQ(out.attributes, c.info.attributes);
        EXPECT_EQ(tk1_weapon_info_class_pc34(c.type), c.info.weapon_class);
    }
    // Type 45 is the last row, so 46 is the first type past the end.
    for (int type : {46, -1, 1000}) {
        // Filling out with nines shows that a failed lookup overwrites it: weapon_class becomes -1
        // and strength 0.
        Tk1WeaponInfo out{9, 9, 9, 9, 9};
        EXPECT_EQ(tk1_weapon_info_pc34(type, &out), -1);
        EXPECT_EQ(out.weapon_class, -1);
        EXPECT_EQ(out.strength, 0);
        EXPECT_EQ(tk1_weapon_info_class_pc34(type), -1);
    }
}
