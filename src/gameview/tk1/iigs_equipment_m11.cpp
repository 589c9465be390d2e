/*
 * Adds and takes off the bonuses of worn objects, and carries a champion from a wall mirror into
 * the party. The view's bonus block of each champion holds the running statistics and mana; a
 * change is made there first and then copied to the champion's record. Choosing a mirror builds a
 * candidate from the text on the party's own square and the objects in front, puts it in the party
 * at once and marks it pending. Finishing then either clears that record again, or takes the
 * objects off the square and spends the mirror. Acceptance needs the party to stand and face as it
 * did when the mirror was chosen.
 */
#include "gameview/tk1/iigs_equipment_m11.h"

#include <cstring>

#include "gameview/compositor/tk1/v1_zone_queries_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk1/front_cell_m11.h"
#include "gameview/tk1/hall_mirror_m11.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/tk1/ornament_cache_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/rules/tk1_mirror.h"
#include "tk1/rules/tk1_skills.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/world/tk1_dungeon_access.h"
#include "tk1/world/tk1_random.h"

namespace {

// Rows of the bonus block's statistics. Luck is row 0 and has no counterpart among the attributes
// copied to the champion, so attribute i is row i + 1.
enum : int32_t { kLuck = 0, kStrength, kDexterity, kWisdom, kVitality, kAntiMagic, kAntiFire };
// Slots as the equipment change counts them: the inventory's slot box less 8, so box 18 is slot
// 10.
enum : int32_t { kReadyHand = 0, kActionHand = 1, kHead = 2, kTorso = 3, kLegs = 4, kNeck = 10 };

// Read with icon - 58, so icon 62 gives 10 mana. The range test at the use must keep to these nine
// entries.
const uint8_t kActionHandMana[9] = {2, 1, 6, 4, 10, 8, 16, 7, 5};  // icons 58-66

// Only weapons and armour can be cursed here. An absent array or an index past its count reads as
// not cursed.
bool cursed(const Tk1DungeonThings *t, uint16_t thing) {
    const int type = tk1_thing_type(thing), index = tk1_thing_index(thing);
    if (type == TK1_THING_WEAPON) return t->weapons && index < t->weapon_count && t->weapons[index].cursed;
    if (type == TK1_THING_ARMOUR) return t->armour && index < t->armour_count && t->armour[index].cursed;
    return false;
}

// A statistic moves as a whole: maximum, current and minimum, each a byte
// that wraps as the edition's own bytes do.
void change_statistic(M11IigsBonusBlock &b, int32_t statistic, int32_t amount) {
    // Wrapping keeps a change reversible: 250 + 10 becomes 4, and 4 - 10 becomes 250 again.
    // Clamping here would lose the old value.
    for (uint8_t &v : b.statistics[statistic]) v = (uint8_t)(v + amount);
}

// What some worn objects switch in their own records: the edition keeps
// the state in the fourth byte of the stored record (the high byte of its
// second word), which the world's unpacked record then reads again.
void switch_record_flags(M11GameView *view, uint16_t thing, int32_t slot, int32_t icon, int32_t sign) {
    Tk1DungeonThings *t = view->world.dungeon_things;
    const int type = tk1_thing_type(thing), index = tk1_thing_index(thing);
    uint8_t *record = tk1_thing_stored_record(t, type, index);
    // An object without a stored record has nothing to switch, and the light below is left alone
    // too.
    if (!record) return;
    uint8_t &flags = record[3];
    const uint8_t before = flags;
    const bool on = sign > 0;
    if (slot == kNeck && icon >= 10 && icon <= 13) {
        // Worn, the jewel and the amulet glow; taken off, they go dark.
        flags = (uint8_t)(on ? (flags & 0x7F) | 0x40 : flags & 0x3F);
        // Only icons 12 and 13 add to the light, and it is a running sum, so every putting on must
        // be matched by one taking off.
        if (icon >= 12) view->world.magic.light += 12 * sign;
    } else if (slot == kActionHand && (icon == 30 || icon == 31)) {
        // This bit works the other way round: clear while the object is in the action hand, set
        // once it leaves it.
        flags = (uint8_t)(on ? flags & ~0x04 : flags | 0x04);
    }
    // Going into a hand sets bit 7 for icon 4 alone, while leaving a hand clears it for icons 4 to
    // 7. An object with icon 5 is thus unchanged when taken up, but loses the bit when put away.
    if ((slot == kReadyHand || slot == kActionHand) && icon == 4 && on) flags |= 0x80;
    if ((slot == kReadyHand || slot == kActionHand) && icon >= 4 && icon <= 7 && !on) flags &= 0x7F;
    // The unpacked record is rebuilt only when the stored byte really changed, and only after both
    // bit rules have been applied.
    if (flags != before) tk1_dungeon_refresh_unpacked_record(t, type, index);
}

// Columns 0 and 1 of each row are maximum and current; the minimum in column 2 and the whole luck
// row stay in the block. Whatever the champion's record held in these fields is overwritten, so
// changes must be made in the block.
void copy_to_champion(const M11IigsBonusBlock &b, Tk1Champion &c) {
    for (int i = 0; i < TK1_CHAMPION_ATTRIBUTE_COUNT; ++i) {
        c.stat_maximum[i] = b.statistics[i + 1][0];
        c.stat_current[i] = b.statistics[i + 1][1];
    }
    c.mana[1] = b.mana;
}

}  // namespace

// Sign 1 puts the object on and -1 takes it off. Nothing here remembers what is already worn, so
// calling twice with the same sign counts the bonus twice. Returns the object's icon, or -1 for
// refused input; things 0xFFFE and 0xFFFF are no objects and are refused.
int32_t m11_iigs_equipment_change(M11GameView *view, int32_t champion, uint16_t thing, int32_t slot, int32_t sign) {
    if (!view || champion < 0 || champion > 3 || thing > 0xFFFD || (sign != 1 && sign != -1)) return -1;
    const Tk1DungeonThings *t = view->world.dungeon_things;
    if (!t) return -1;
    const int32_t icon = tk1_v1_dungeon_get_object_icon_index_pc34(t, thing, view->world.party.direction);
    M11IigsBonusBlock &b = view->iigs_bonus[champion];
    // The first matching branch is the only one taken, so the order matters. A cursed object in
    // slots 0 to 12 costs 3 luck and gives no bonus of its own: a cursed weapon with icon 40 in
    // the action hand changes luck and adds no mana. Icon 137 gives its luck in whatever slot it
    // is.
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
    // Runs whichever branch was taken, and also when none was, because the record flags follow
    // slot and icon and not the bonus.
    switch_record_flags(view, thing, slot, icon, sign);
    copy_to_champion(b, view->world.party.champions[champion]);
    return icon;
}

int m11_iigs_equipment_valid(const M11GameView *view, uint16_t thing) {
    // The empty marker 0xFFFF counts as valid, since an empty place is a proper state; 0xFFFE does
    // not.
    if (thing == 0xFFFF) return 1;
    if (!view || thing == 0xFFFE) return 0;
    const Tk1DungeonThings *t = view->world.dungeon_things;
    const int type = tk1_thing_type(thing), index = tk1_thing_index(thing);
    // The type range must be checked before the type is used as an index into the raw records and
    // counts.
    if (!t || type < TK1_THING_WEAPON || type > TK1_THING_JUNK) return 0;
    if (!t->raw[type] || index >= t->thing_counts[type]) return 0;
    if (tk1_v1_dungeon_get_object_icon_index_pc34(t, thing, view->world.party.direction) < 0) return 0;
    // Weapons, scrolls and junk must also lie within their unpacked arrays; the other types pass
    // on the checks above.
    switch (type) {
        case TK1_THING_WEAPON: return t->weapons && index < t->weapon_count;
        case TK1_THING_SCROLL: return t->scrolls && index < t->scroll_count;
        case TK1_THING_JUNK: return t->junk && index < t->junk_count;
        default: return 1;
    }
}

namespace {

// The backpack boxes run from 21 to 37, both included, which gives 17 places.
enum : int32_t {
    kMirrorSensorType = 127,
    kCandidatePanelGraphic = 40,
    kMirrorTextSize = 128,
    kFirstBackpackBox = 21,
    kLastBackpackBox = 37,
    kNeckBox = 18,
};

// The facing's step (0 north, 1 east, 2 south, 3 west).
constexpr int32_t kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};

// Champions must fill the records from the front without gaps: a count of 2 needs records 0 and 1
// present, 2 and 3 absent. Recruiting relies on this when it takes the count as the index of the
// next free record.
bool compact_party(const Tk1Party &p) {
    if (p.champion_count < 0 || p.champion_count > 4) return false;
    for (int i = 0; i < 4; ++i)
        if ((p.champions[i].present != 0) != (i < p.champion_count)) return false;
    return true;
}

// Serves as the step limit for walks along a square's list: no proper list is longer than the
// number of things, so a chain that loops still ends. A negative count adds nothing.
int64_t thing_total(const Tk1DungeonThings *t) {
    int64_t n = 0;
    for (int i = 0; i < TK1_THING_TYPE_COUNT; ++i) n += t->thing_counts[i] > 0 ? t->thing_counts[i] : 0;
    return n;
}

// The square in front of the party, on its map.
void front_square(const Tk1Party &p, int32_t *x, int32_t *y) {
    *x = p.x + kDx[p.direction & 3];
    *y = p.y + kDy[p.direction & 3];
}

// Drops the top two bits, so 0xC805 becomes 0x0805. Slots hold the candidate's objects in this
// form, and both sides of a comparison must be reduced alike.
uint16_t bare(uint16_t thing) { return (uint16_t)(thing & 0x3FFF); }

// The first text of the party's own square, walked no further than the
// dungeon has things; -1 for none.
int32_t party_square_text(const M11GameView *view) {
    const Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, t, w.party.map, w.party.x, w.party.y);
    const int64_t limit = thing_total(t);
    for (int64_t n = 0; n < limit && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing)) {
        // A text thing whose index is out of range is passed over, and the walk goes on to the
        // next thing.
        if (tk1_thing_type(thing) == TK1_THING_TEXTSTRING && tk1_thing_index(thing) < t->text_string_count)
            return tk1_thing_index(thing);
    }
    return -1;
}

// Line `n` (1 first) of a decoded text, as a pointer and length.
bool text_line(const char *text, int32_t n, const char **start, int32_t *length) {
    const char *p = text;
    for (int32_t line = 1; line < n; ++line) {
        p = std::strchr(p, '\n');
        // A text with fewer than n lines has no such line; the outputs are then left unset.
        if (!p) return false;
        ++p;
    }
    // The last line may end with the text instead of a newline. An empty line is found, with
    // length 0.
    const char *end = std::strchr(p, '\n');
    *start = p;
    *length = end ? (int32_t)(end - p) : (int32_t)std::strlen(p);
    return true;
}

// The length must match exactly, so a line with even one trailing character is refused.
bool letters_a_to_p(const char *s, int32_t length, int32_t want) {
    if (length != want) return false;
    for (int32_t i = 0; i < length; ++i)
        if (s[i] < 'A' || s[i] > 'P') return false;
    return true;
}

// The mirror text's statistics (line 6: seven letter pairs) and hidden
// skills 4-19 (line 7: a letter each). False when either line has another
// form.
bool read_mirror_lines(const Tk1DungeonThings *t, int32_t text, uint8_t statistics[7], uint32_t skills[20]) {
    char decoded[kMirrorTextSize];
    if (F0507_DUNGEON_DecodeTextAtOffset_Compat(t->text_words, t->text_word_count, t->text_strings[text].text_offset,
                                                decoded, (int)sizeof decoded) < 0)
        return false;
    const char *line = nullptr;
    int32_t length = 0;
    if (!text_line(decoded, 6, &line, &length) || !letters_a_to_p(line, length, 14)) return false;
    // A pair is the high and low half of a byte, with A for 0 and P for 15: "CI" gives 16 * 2 + 8
    // = 40.
    for (int32_t k = 0; k < 7; ++k) statistics[k] = (uint8_t)(16 * (line[2 * k] - 'A') + (line[2 * k + 1] - 'A'));
    // The statistics are already written when this line is refused, so the outputs count only if
    // the result is true.
    if (!text_line(decoded, 7, &line, &length) || !letters_a_to_p(line, length, 16)) return false;
    // The four base skills are summed up in place below and must start from zero.
    std::memset(skills, 0, 20 * sizeof skills[0]);
    // A is no experience; each later letter doubles it, from 250 for B to 1000 for D and 4096000
    // for P. Base skill 1, for instance, then adds up entries 8 to 11.
    for (int32_t k = 0; k < 16; ++k) skills[4 + k] = line[k] == 'A' ? 0 : 125u << (line[k] - 'A');
    // A base skill's experience is that of its four hidden skills.
    for (int32_t base = 0; base < 4; ++base)
        for (int32_t k = 0; k < 4; ++k) skills[base] += skills[4 + 4 * base + k];
    return true;
}

bool picture_is(M11GameView *view, int32_t graphic, int32_t width, int32_t height) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    return p && p->valid && p->pixels && p->width == width && p->height == height;
}

// Where an object of the mirror square goes: its preferred record slot
// when free, else the neck or the next backpack box. -1 when none.
int32_t place_for(const Tk1Champion &c, uint16_t thing, uint16_t allowed, int32_t *next_backpack) {
    const int type = tk1_thing_type(thing);
    int32_t preferred = -1;
    if (type == TK1_THING_WEAPON) {
        preferred = TK1_CHAMPION_SLOT_ACTION_HAND;
    } else if (type == TK1_THING_ARMOUR) {
        // The first fitting bit wins, so armour allowed on both head and torso (2 + 8) goes to the
        // head.
        if (allowed & 2) preferred = TK1_CHAMPION_SLOT_HEAD;
        else if (allowed & 8) preferred = TK1_CHAMPION_SLOT_TORSO;
        else if (allowed & 16) preferred = TK1_CHAMPION_SLOT_LEGS;
        else if (allowed & 32) preferred = TK1_CHAMPION_SLOT_FEET;
    } else if (type == TK1_THING_SCROLL || type == TK1_THING_POTION) {
        // Slot 5 is tried first and 6 second. If both are held, the object goes on to the neck or
        // backpack like any other.
        preferred = c.slots[5] == TK1_CHAMPION_EMPTY_SLOT ? 5 : 6;
    }
    if (preferred >= 0 && c.slots[preferred] == TK1_CHAMPION_EMPTY_SLOT) return preferred;
    if ((allowed & 4) && c.slots[TK1_CHAMPION_SLOT_NECK] == TK1_CHAMPION_EMPTY_SLOT)
        return TK1_CHAMPION_SLOT_NECK;
    if (*next_backpack > kLastBackpackBox) return -1;
    // One box is tried per object, and the counter moves on even if that box cannot be used; the
    // answer is then -1 and not the box after it.
    const int32_t slot = M11_GameView_GetV1ChampionSlotForInventorySourceSlotBox((*next_backpack)++);
    return slot >= 0 && c.slots[slot] == TK1_CHAMPION_EMPTY_SLOT ? slot : -1;
}

// 1 when every slotted object still lies on the square.
bool all_on_square(const M11GameView *view, const Tk1Champion &c, int32_t x, int32_t y) {
    const Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    const int64_t limit = thing_total(t);
    for (uint16_t held : c.slots) {
        // Each held object is looked for from the start of the square's list, so the order of the
        // slots does not matter.
        if (held == TK1_CHAMPION_EMPTY_SLOT) continue;
        bool found = false;
        uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, t, w.party.map, x, y);
        for (int64_t n = 0; n < limit && thing < 0xFFFE && !found;
             ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing))
            found = bare(thing) == bare(held);
        if (!found) return false;
    }
    return true;
}

}  // namespace

// Fills only the candidate's slots; the objects stay linked on the square until the candidate is
// accepted. A result of 0 can leave some slots filled, so the caller must then drop the candidate.
int m11_iigs_candidate_equipment(M11GameView *view, Tk1Champion *candidate) {
    if (!view || !candidate || !view->world.dungeon_things || !view->world.dungeon_header) return 0;
    const Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    int32_t x = 0, y = 0;
    front_square(w.party, &x, &y);
    const int32_t facing = w.party.direction & 3;
    const int64_t limit = thing_total(t);
    int32_t next_backpack = kFirstBackpackBox;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(w.dungeon_header, t, w.party.map, x, y);
    int64_t n = 0;
    for (; n < limit && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing)) {
        // The test below keeps the cell whose number differs from the facing in bit 1 alone:
        // facing 1 takes cell 3, facing 2 takes cell 0. Things up to the sensor type are skipped,
        // as they cannot be carried.
        const int type = tk1_thing_type(thing), index = tk1_thing_index(thing);
        // Only what lies in the cell on the party's side of the wall.
        if (type <= TK1_THING_SENSOR || (tk1_thing_cell(thing) ^ facing) != 2) continue;
        if (type < TK1_THING_WEAPON || type > TK1_THING_JUNK) return 0;
        const uint16_t allowed = tk1_v1_dungeon_get_object_allowed_slots_pc34(t, thing);
        // One unusable object refuses the whole candidate, so that it never joins with part of its
        // equipment.
        if (!allowed || !t->raw[type] || index >= t->thing_counts[type] ||
            tk1_v1_dungeon_get_object_icon_index_pc34(t, thing, w.party.direction) < 0)
            return 0;
        const int32_t slot = place_for(*candidate, thing, allowed, &next_backpack);
        if (slot < 0) return 0;
        candidate->slots[slot] = bare(thing);
    }
    // If the walk stopped at the step limit and not at an end marker, the list is broken and the
    // candidate is refused.
    return thing >= 0xFFFE ? 1 : 0;
}

// Returns 1 with the candidate in the party and its panel open, or 0 when it is refused.
int m11_iigs_select_front_mirror_candidate(M11GameView *view) {
    if (!view || !view->started || !view->tk1_iigs.source || view->inventory_open || view->mirror_candidate_pending)
        return 0;
    // The leader's hand must be empty; the two marker values count as empty.
    if (view->leader_hand_present && view->leader_hand_thing <= 0xFFFD) return 0;
    Tk1World &w = view->world;
    Tk1Party &p = w.party;
    Tk1DungeonThings *t = w.dungeon_things;
    if (!t || !w.dungeon_header || !compact_party(p) || p.champion_count >= 4) return 0;
    const int32_t ordinal = m11_front_cell_mirror_ordinal(view);
    int32_t sensor = -1;
    // The wall's mirror and its sensor must agree: the sensor has the mirror type and its data
    // equals the mirror's ordinal.
    if (ordinal < 0 || !m11_front_mirror_first_sensor_index_pc34(view, &sensor) || !t->sensors ||
        t->sensors[sensor].sensor_type != kMirrorSensorType || (int32_t)t->sensors[sensor].data != ordinal)
        return 0;

    const int32_t text = party_square_text(view);
    // The champion is built in a local record, so a refusal before it is copied leaves the party
    // as it was.
    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    if (text < 0 || !F0607_CHAMPION_ParseMirrorTextString_Compat(t, text, &c) ||
        F0626_PARTY_ContainsChampionName_Compat(&p, c.name))
        return 0;
    uint8_t statistics[7];
    uint32_t skills[TK1_SKILL_COUNT];
    if (!read_mirror_lines(t, text, statistics, skills)) return 0;
    Tk1SkillState skill_state{};
    for (int32_t k = 0; k < TK1_SKILL_COUNT; ++k) skill_state.skills[k].experience = (int32_t)skills[k];
    for (int32_t base = 0; base < 4; ++base) {
        c.base_skill_experience[base] = skills[base];
        // The level is worked out from the mirror's experience alone, with temporary experience
        // and bonuses kept out.
        c.base_skill_level[base] =
            (int16_t)tk1_skill_get_level(&skill_state, base, TK1_SKILL_NO_TEMPORARY | TK1_SKILL_NO_BONUS);
    }
    if (!m11_iigs_candidate_equipment(view, &c) ||
        !picture_is(view, kCandidatePanelGraphic, 144, 73))
        return 0;

    // The candidate stands in the first cell from the party's facing,
    // clockwise, that no champion holds.
    const int32_t slot = p.champion_count, facing = p.direction & 3;
    c.present = 1;
    c.identity = ordinal;
    c.facing = (uint8_t)facing;
    c.cell = (uint8_t)facing;
    for (int32_t k = 0; k < 4; ++k) {
        // With facing 2 and cells 2 and 3 held, the candidate gets cell 0. At most three champions
        // are present here, so a free cell is found.
        const int32_t cell = (facing + k) & 3;
        bool taken = false;
        for (int32_t i = 0; i < p.champion_count; ++i) taken = taken || p.champions[i].cell == cell;
        if (!taken) {
            c.cell = (uint8_t)cell;
            break;
        }
    }
    p.champions[slot] = c;
    p.champion_count = slot + 1;
    // The portrait is packed for a party slot, so the record is already in place; on failure it is
    // cleared again.
    if (!m11_pack_recruited_champion_portrait(view, slot, ordinal)) {
        F0643_PARTY_ClearChampionSlot_Compat(&p, slot);
        return 0;
    }
    Tk1Champion &joined = p.champions[slot];
    // Food is drawn before water, and both only after the last refusal, so a refused attempt does
    // not reach these draws.
    joined.food = (int16_t)(F0732_COMBAT_RngRandom_Compat(&w.random_state, 256) + 1500);
    joined.water = (int16_t)(F0732_COMBAT_RngRandom_Compat(&w.random_state, 256) + 1500);

    M11IigsBonusBlock &b = view->iigs_bonus[slot];
    // Starts from an empty block so that nothing of an earlier holder of this slot carries over.
    b = M11IigsBonusBlock{};
    for (int32_t k = 0; k < TK1_SKILL_COUNT; ++k) b.experience[k] = skills[k];
    for (int32_t k = 0; k < 7; ++k) {
        b.statistics[k][0] = b.statistics[k][1] = statistics[k];
        // The minimum does not come from the text: it starts at 10 for luck and 30 for the others.
        b.statistics[k][2] = k == 0 ? 10 : 30;
    }
    b.food = (uint16_t)joined.food;
    b.water = (uint16_t)joined.water;
    b.health = joined.health[1];
    b.stamina = joined.stamina[1];
    // The starting mana must be in the block before the objects are put on, since their bonuses
    // are added to it.
    b.mana = joined.mana[1];
    for (int32_t s = 0; s < TK1_CHAMPION_SLOT_COUNT; ++s) {
        if (joined.slots[s] == TK1_CHAMPION_EMPTY_SLOT) continue;
        // Each object goes through the same change as one put on by hand; less 8 turns the slot
        // box into that function's slot.
        m11_iigs_equipment_change(view, slot, joined.slots[s], M11_GameView_GetV1InventorySourceSlotBoxForChampionSlot(s) - 8,
                                  1);
    }
    // Needed for a candidate with no objects, for whom no equipment change has copied the
    // statistics.
    copy_to_champion(b, joined);
    if (slot == 0) p.leader = 0;

    view->hall_candidate_ordinal = ordinal;
    view->hall_party_index = slot;
    view->mirror_candidate_pending = 1;
    view->champion_candidate_panel = 1;
    view->inventory_open = 1;
    // Counted from 1, as 0 means that no champion's inventory is shown.
    view->inventory_champion_ordinal = slot + 1;
    view->tk1_iigs.candidate_sensor = sensor;
    // Map, square and facing are kept so that acceptance can tell whether the party still stands
    // before the same mirror.
    view->tk1_iigs.candidate_origin[0] = p.map;
    view->tk1_iigs.candidate_origin[1] = p.x;
    view->tk1_iigs.candidate_origin[2] = p.y;
    view->tk1_iigs.candidate_origin[3] = p.direction;
    m11_tk1_refresh_carried_loads(view);
    m11_refresh_hash(view);
    char name[16];
    m11_format_champion_name(joined.name, name, sizeof name);
    m11_set_status(view, "MIRROR", "RESURRECT OR CANCEL");
    m11_set_inspect_readoutf(view, "MIRROR", "%s", name);
    return 1;
}

// A nonzero remove sends the candidate away; zero accepts it. A result of 0 leaves it pending.
int m11_iigs_finish_candidate(M11GameView *view, int32_t remove) {
    if (!view || !view->started || !view->tk1_iigs.source || !view->world.dungeon_things ||
        !view->world.dungeon_header || !view->mirror_candidate_pending)
        return 0;
    Tk1World &w = view->world;
    Tk1Party &p = w.party;
    Tk1DungeonThings *t = w.dungeon_things;
    const int32_t slot = view->hall_party_index;
    // The candidate must still be the last champion; clearing or accepting any other record would
    // break the gapless order.
    if (slot < 0 || slot > 3 || slot + 1 != p.champion_count || !p.champions[slot].present) return 0;
    if (remove) {
        if (!F0643_PARTY_ClearChampionSlot_Compat(&p, slot)) return 0;
        // The objects were never unlinked from the square, so sending the candidate away has
        // nothing to put back there.
        view->iigs_bonus[slot] = M11IigsBonusBlock{};
    } else {
        const int32_t *origin = view->tk1_iigs.candidate_origin;
        if (p.map != origin[0] || p.x != origin[1] || p.y != origin[2] || p.direction != origin[3]) return 0;
        const int32_t sensor = view->tk1_iigs.candidate_sensor;
        // The sensor is checked again, since the mirror must still be unspent and still be the one
        // chosen.
        if (!t->sensors || sensor < 0 || sensor >= t->sensor_count ||
            t->sensors[sensor].sensor_type != kMirrorSensorType ||
            (int32_t)t->sensors[sensor].data != view->hall_candidate_ordinal)
            return 0;
        int32_t x = 0, y = 0;
        front_square(p, &x, &y);
        const Tk1Champion &c = p.champions[slot];
        // Looks for the whole equipment before the first object is unlinked.
        if (!all_on_square(view, c, x, y)) return 0;
        for (uint16_t held : c.slots) {
            if (held == TK1_CHAMPION_EMPTY_SLOT) continue;
            // From here the object is held by the champion's slot alone and no longer lies on the
            // square.
            if (F0515_DUNGEON_UnlinkThingFromList_Compat(w.dungeon_header, t, held, 0xFFFE, p.map, x, y) != 1)
                return 0;
        }
        // The mirror is spent: its type goes, the stored byte's bit 7 stays.
        t->sensors[sensor].sensor_type = 0;
        if (uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_SENSOR, sensor)) raw[2] = (uint8_t)(raw[2] & 0x80);
        // The tick is noted only when the accepted champion is the first of the party.
        if (p.champion_count == 1) view->first_recruit_tick = w.tick;
    }
    // Both outcomes end here: the pending state is dropped and the panel closed, which lets
    // another mirror be chosen.
    view->mirror_candidate_pending = 0;
    view->champion_candidate_panel = 0;
    view->inventory_open = 0;
    view->inventory_champion_ordinal = 0;
    view->hall_candidate_ordinal = -1;
    view->hall_party_index = -1;
    view->tk1_iigs.candidate_sensor = -1;
    // The leader, the loads and the hash depend on who is in the party, so they are brought up to
    // date last.
    m11_repair_dead_party_leader(&p);
    m11_tk1_refresh_carried_loads(view);
    m11_refresh_hash(view);
    return 1;
}
