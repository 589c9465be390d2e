#include "tk1_champion_panel.h"

int32_t TK1_ChampionPanel_SlotBoxGraphic(int32_t slot, uint32_t wound_mask, int32_t acting) {
    if (slot < 0 || slot > 5) return -1;
    if (slot == 1 && acting) return TK1_SLOT_BOX_GRAPHIC_ACTING_HAND;
    if (wound_mask & (1u << slot)) return TK1_SLOT_BOX_GRAPHIC_WOUNDED;
    return TK1_SLOT_BOX_GRAPHIC_NORMAL;
}
