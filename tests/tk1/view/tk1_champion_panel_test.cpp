#include <gtest/gtest.h>

#include "tk1_champion_panel.h"

TEST(Tk1ChampionPanel, SlotBoxGraphic) {
    struct Case {
        int32_t slot;
        uint32_t mask;
        int32_t acting;
        int32_t graphic;
    };
    const Case cases[] = {
        {1, 0, 1, 35},       // the acting hand
        {1, 1u << 1, 1, 35}, // acting wins over a wound
        {0, 0, 1, 33},       // only the action hand is the acting box
        {3, 1u << 3, 0, 34}, {3, 1u << 2, 0, 33},  // the slot's own bit
        {5, 1u << 5, 0, 34}, {0, 0, 0, 33},
        {6, 0xFFFF, 0, -1},  {-1, 0, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TK1_ChampionPanel_SlotBoxGraphic(c.slot, c.mask, c.acting), c.graphic)
            << "slot " << c.slot << " mask " << c.mask << " acting " << c.acting;
}
