#include "gameview/tk1/iigs_equipment_m11.h"

#include "gameview/game_view_m11.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

enum : int32_t { kLuck = 0, kStrength, kDexterity, kWisdom, kVitality, kAntiMagic, kAntiFire };
enum : int32_t { kReadyHand = 0, kActionHand = 1, kHead = 2, kTorso = 3, kLegs = 4, kNeck = 10 };

const uint8_t kActionHandMana[9] = {2, 1, 6, 4, 10, 8, 16, 7, 5};  // icons 58-66

bool cursed(const Tk1DungeonThings *t, uint16_t thing) {
    const int type = tk1_thing_type(thing), index = tk1_thing_index(thing);
    if (type == TK1_THING_WEAPON) return t->weapons && index < t->weapon_count && t->weapons[index].cursed;
    if (type == TK1_THING_ARMOUR) return t->armour && index < t->armour_count && t->armour[index].cursed;
    return false;
}

// A statistic moves as a whole: maximum, current and minimum, each a byte
// that wraps as the edition's own bytes do.
void change_statistic(M11IigsBonusBlock &b, int32_t statistic, int32_t amount) {
    for (uint8_t &v : b.statistics[statistic]) v = (uint8_t)(v + amount);
}

void copy_to_champion(const M11IigsBonusBlock &b, Tk1Champion &c) {
    for (int i = 0; i < TK1_CHAMPION_ATTRIBUTE_COUNT; ++i) {
        c.stat_maximum[i] = b.statistics[i + 1][0];
        c.stat_current[i] = b.statistics[i + 1][1];
    }
    c.mana[1] = b.mana;
}

}  // namespace

int32_t m11_iigs_equipment_change(M11GameView *view, int32_t champion, uint16_t thing, int32_t slot, int32_t sign) {
    if (!view || champion < 0 || champion > 3 || thing > 0xFFFD || (sign != 1 && sign != -1)) return -1;
    const Tk1DungeonThings *t = view->world.dungeon_things;
    if (!t) return -1;
    const int32_t icon = tk1_v1_dungeon_get_object_icon_index_pc34(t, thing, view->world.party.direction);
    M11IigsBonusBlock &b = view->iigs_bonus[champion];
    if (slot <= 12 && cursed(t, thing)) change_statistic(b, kLuck, -3 * sign);
    else if (icon == 137) change_statistic(b, kLuck, 10 * sign);
    else if (slot == kActionHand && ((icon >= 20 && icon <= 22) || icon == 40)) b.mana = (uint16_t)(b.mana + 4 * sign);
    else if (slot == kActionHand && icon == 38) b.mana = (uint16_t)(b.mana + sign);
    else if (slot == kActionHand && icon == 41) b.mana = (uint16_t)(b.mana + 2 * sign);
    else if (slot == kActionHand && icon == 45) change_statistic(b, kStrength, 5 * sign);
    else if (slot == kActionHand && icon >= 58 && icon <= 66) b.mana = (uint16_t)(b.mana + kActionHandMana[icon - 58] * sign);
    else if (slot == kLegs && icon == 142) change_statistic(b, kStrength, 10 * sign);
    else if (slot == kHead && icon == 104) change_statistic(b, kWisdom, 10 * sign);
    else if (slot == kHead && icon == 140) change_statistic(b, kDexterity, 10 * sign);
    else if (slot == kTorso && icon == 141) change_statistic(b, kAntiFire, 12 * sign);
    else if ((slot == kTorso || slot == kNeck) && icon == 81) change_statistic(b, kDexterity, 8 * sign);
    else if (slot == kNeck && (icon == 10 || icon == 11)) change_statistic(b, kAntiMagic, 15 * sign);
    else if (slot == kNeck && icon == 122) b.mana = (uint16_t)(b.mana + 3 * sign);
    copy_to_champion(b, view->world.party.champions[champion]);
    return icon;
}

int m11_iigs_equipment_valid(const M11GameView *view, uint16_t thing) {
    if (thing == 0xFFFF) return 1;
    if (!view || thing == 0xFFFE) return 0;
    const Tk1DungeonThings *t = view->world.dungeon_things;
    const int type = tk1_thing_type(thing), index = tk1_thing_index(thing);
    if (!t || type < TK1_THING_WEAPON || type > TK1_THING_JUNK) return 0;
    if (!t->raw[type] || index >= t->thing_counts[type]) return 0;
    if (tk1_v1_dungeon_get_object_icon_index_pc34(t, thing, view->world.party.direction) < 0) return 0;
    switch (type) {
        case TK1_THING_WEAPON: return t->weapons && index < t->weapon_count;
        case TK1_THING_SCROLL: return t->scrolls && index < t->scroll_count;
        case TK1_THING_JUNK: return t->junk && index < t->junk_count;
        default: return 1;
    }
}
