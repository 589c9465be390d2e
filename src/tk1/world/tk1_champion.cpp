/*
 * Keeps the party of champions: sets it up from a dungeon header, answers questions about its
 * slots, derives stamina and load values, and turns champions and parties into little-endian bytes
 * and back. A slot counts as occupied by its own present field, while champion_count is a stored
 * number that clearing a slot refreshes. The leader is a slot index, or -1 for nobody. Names are
 * compared in a packed, space-padded form, so plain text has to go through the packing function
 * first. The party routines write a head and then call the champion routines once per slot;
 * reading accepts a long or a short layout, writing produces the long one.
 */
#include "tk1/world/tk1_champion.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk1/rules/rqz_v1_gameplay_options.h"
#include "tk1/rules/tk1_champion_stats.h"
#include "shared/formats/tk1_dungeon_header.h"

namespace {

// Byte offsets of the saved champion.
enum : size_t {
    // These positions are the save format, so moving one makes existing saves unreadable.
    // Multi-byte fields sit at odd offsets too (221, 233, 235), which is why they go through the
    // gk byte helpers instead of a struct copy. Fields follow one another closely: six 2-byte
    // statistics from 14 end at 26, where the skill levels start.
    kOffPresent = 0,
    kOffIdentity = 1,
    kOffName = 2,
    kOffFacing = 10,
    kOffFoodByte = 11,
    kOffWaterByte = 12,
    kOffCell = 13,
    kOffStats = 14,
    kOffSkillLevels = 26,
    kOffSkillExperience = 34,
    kOffBars = 50,
    kOffSlots = 68,
    kOffLoad = 128,
    kOffMaxLoad = 130,
    kOffWounds = 132,
    kOffPoison = 134,
    kOffTitle = 136,
    kOffSex = 156,
    kOffMirror = 157,
    kOffStatMaximum = 221,
    kOffFood = 233,
    kOffWater = 235,
    kOffMarker = 237,
    kOffPortrait = 256,
    kOffPortraitPresent = 720,
    kOffActionIndex = 721,
    kOffActionDefense = 722,
};
// Marks a short entry that also carries the whole food and water words and
// the maximum statistics; older entries hold only the low bytes.
constexpr uint8_t kExtensionMarker = 0xFD;

// The unsigned cast turns a negative index into a huge one, so a single comparison rejects both
// ends. A leader of -1 therefore reads as not occupied.
bool occupied(const Tk1Party *party, int index) {
    return (unsigned)index < TK1_PARTY_SIZE && party->champions[index].present != 0;
}

int count_occupied(const Tk1Party *party) {
    int n = 0;
    for (int i = 0; i < TK1_PARTY_SIZE; ++i) n += party->champions[i].present != 0;
    return n;
}

}  // namespace

// The result fills the whole field and has no terminator: "Zed" becomes Zed followed by five
// spaces, and longer text is cut. Bytes outside printable ASCII turn into spaces, and null text
// gives an all-space name.
void tk1_champion_pack_name(const char *text, char out[TK1_CHAMPION_NAME_SIZE]) {
    std::memset(out, ' ', TK1_CHAMPION_NAME_SIZE);
    if (!text) return;
    for (int i = 0; i < TK1_CHAMPION_NAME_SIZE && text[i]; ++i) {
        unsigned char c = (unsigned char)text[i];
        out[i] = (c >= 32 && c <= 126) ? (char)c : ' ';
    }
}

// An empty slot is not all zero bytes: identity, action index and the carried things need their
// own "none" values, so a plain memset is not enough to clear a champion.
void F0600_CHAMPION_InitEmpty_Compat(Tk1Champion *champion) {
    if (!champion) return;
    std::memset(champion, 0, sizeof *champion);
    champion->identity = -1;
    champion->action_index = TK1_CHAMPION_NO_ACTION;
    for (uint16_t &slot : champion->slots) slot = TK1_CHAMPION_EMPTY_SLOT;
}

// At or above the threshold the value passes unchanged; the test for a threshold below 1 also
// keeps the division from hitting zero. Below it, half the value is kept and a
// stamina-proportional share added, taken from the half or the whole value depending on
// first_operand. For value 100, stamina 25 and threshold 50 that is 50 + 25 = 75 with the flag
// set, and 50 + 50 = 100 without it. The product is formed in 64 bits so that it cannot overflow.
int32_t F0306_CHAMPION_GetStaminaAdjustedValueForSource_Compat(int32_t stamina, int32_t threshold,
                                                               int32_t value, int first_operand) {
    if (stamina >= threshold || threshold < 1) return value;
    int64_t scaled = first_operand ? (value >> 1) : value;
    int64_t sum = (int64_t)(value >> 1) + scaled * stamina / threshold;
    return (int32_t)(uint32_t)(uint64_t)sum;
}

// Takes the operand choice from the global gameplay option, so the result can change with that
// setting; callers needing a fixed rule use the ForSource form.
int32_t F0306_CHAMPION_GetStaminaAdjustedValue_Compat(int32_t stamina, int32_t threshold,
                                                      int32_t value) {
    return F0306_CHAMPION_GetStaminaAdjustedValueForSource_Compat(
        stamina, threshold, value, rqz_v1_stamina_compiler_order_get());
}

// Computes the load afresh from current and maximum stamina, strength, wounds and the given icon;
// the stored max_load is neither read nor updated. The result is cut to 16 bits, and a null
// champion gives 0.
uint16_t F0309_CHAMPION_GetMaximumLoadForSource_Compat(const Tk1Champion *champion, int32_t icon,
                                                       int first_operand) {
    if (!champion) return 0;
    Tk1ChampionStatsEntry entry{};
    entry.current[TK1_STAT_STAMINA] = champion->stamina[0];
    entry.maximum[TK1_STAT_STAMINA] = champion->stamina[1];
    entry.current[TK1_STAT_STRENGTH] = champion->stat_current[TK1_ATTR_STRENGTH];
    entry.wounds = champion->wounds;
    entry.worn_icon = icon;
    return (uint16_t)TK1_V1_ChampionStats_MaximumLoadForSourcePc34Compat(&entry, first_operand);
}

// Always uses operand choice 0 and, unlike the stamina wrapper above, does not consult the
// gameplay option.
uint16_t F0309_CHAMPION_GetMaximumLoad_Compat(const Tk1Champion *champion, int32_t icon) {
    return F0309_CHAMPION_GetMaximumLoadForSource_Compat(champion, icon, 0);
}

// Returns 0 and leaves both outputs untouched on a bad argument. A stored maximum of zero counts
// as not recorded, so the current value stands in: current 45 with maximum 0 reports 45 and 45.
int F0677_CHAMPION_GetAttributeStatisticRow_Compat(const Tk1Champion *champion, int attribute,
                                                   int32_t *current, int32_t *maximum) {
    if (!champion || !current || !maximum || attribute < 0 ||
        attribute >= TK1_CHAMPION_ATTRIBUTE_COUNT)
        return 0;
    *current = champion->stat_current[attribute];
    *maximum = champion->stat_maximum[attribute] ? champion->stat_maximum[attribute] : *current;
    return 1;
}

// Requires a header with maps and leaves the party untouched if that fails. The party starts on
// map 0 at the decoded position, with no leader. The slots are reset one by one after the memset
// because zeroed champions would lack their "none" values.
int F0601_CHAMPION_InitPartyFromDungeon_Compat(const Tk1DungeonHeader *header, Tk1Party *party) {
    if (!header || !party || !header->maps || header->map_count == 0) return 0;
    std::memset(party, 0, sizeof *party);
    int direction = 0, y = 0, x = 0;
    F0501_DUNGEON_DecodePartyLocation_Compat(header->party_location, &direction, &y, &x);
    party->x = x;
    party->y = y;
    party->direction = direction;
    party->map = 0;
    party->champion_count = 0;
    party->leader = -1;
    for (Tk1Champion &c : party->champions) F0600_CHAMPION_InitEmpty_Compat(&c);
    return 1;
}

// Gives the lowest free index, so a gap left by a cleared champion is filled before later slots;
// -1 means full or no party.
int F0624_PARTY_GetNextFreeChampionSlot_Compat(const Tk1Party *party) {
    if (!party) return -1;
    for (int i = 0; i < TK1_PARTY_SIZE; ++i)
        if (!party->champions[i].present) return i;
    return -1;
}

// A null party reports full, which keeps a caller from trying to add a champion to it.
int F0625_PARTY_IsFull_Compat(const Tk1Party *party) {
    if (!party) return 1;
    return count_occupied(party) == TK1_PARTY_SIZE;
}

int F0638_PARTY_CountOccupiedChampionSlots_Compat(const Tk1Party *party) {
    return party ? count_occupied(party) : 0;
}

// Counts the slots and returns the number; the stored champion_count is left as it is.
int F0640_PARTY_RecountChampionSlots_Compat(const Tk1Party *party) {
    return party ? count_occupied(party) : 0;
}

int F0639_PARTY_IsChampionSlotOccupied_Compat(const Tk1Party *party, int index) {
    return party && occupied(party, index) ? 1 : 0;
}

int F0641_PARTY_HasActiveChampion_Compat(const Tk1Party *party) {
    return party && occupied(party, party->leader) ? 1 : 0;
}

// The leader moves only to an occupied slot; on failure the previous leader stays.
int F0642_PARTY_SetActiveChampionIfPresent_Compat(Tk1Party *party, int index) {
    if (!party || !occupied(party, index)) return 0;
    party->leader = index;
    return 1;
}

// The other champions keep their indices, so a gap can remain in the middle. The recount must
// follow the reset, or the removed champion would still be included. If the leader is removed, no
// successor is chosen; the caller has to set one.
int F0643_PARTY_ClearChampionSlot_Compat(Tk1Party *party, int index) {
    if (!party || !occupied(party, index)) return 0;
    F0600_CHAMPION_InitEmpty_Compat(&party->champions[index]);
    party->champion_count = count_occupied(party);
    if (party->leader == index) party->leader = -1;
    return 1;
}

// Compares the full packed field, so padding and letter case matter. Empty slots are skipped
// whatever name they hold, and with duplicate names the lowest index wins.
int F0644_PARTY_GetChampionSlotByName_Compat(const Tk1Party *party, const char packed_name[8]) {
    if (!party || !packed_name) return -1;
    for (int i = 0; i < TK1_PARTY_SIZE; ++i) {
        const Tk1Champion &c = party->champions[i];
        if (c.present && std::memcmp(c.name, packed_name, TK1_CHAMPION_NAME_SIZE) == 0) return i;
    }
    return -1;
}

int F0626_PARTY_ContainsChampionName_Compat(const Tk1Party *party, const char packed_name[8]) {
    return F0644_PARTY_GetChampionSlotByName_Compat(party, packed_name) >= 0 ? 1 : 0;
}

int F0645_PARTY_GetChampionSlotByNameString_Compat(const Tk1Party *party, const char *text) {
    if (!party || !text) return -1;
    char packed[TK1_CHAMPION_NAME_SIZE];
    tk1_champion_pack_name(text, packed);
    return F0644_PARTY_GetChampionSlotByName_Compat(party, packed);
}

// Writes the long entry and returns its size, or -1 before touching the buffer. Clearing the
// buffer first gives the unused gaps, such as bytes 238 to 255, a fixed content.
int F0602_CHAMPION_Serialize_Compat(const Tk1Champion *champion, uint8_t *out, size_t size) {
    if (!champion || !out || size < TK1_CHAMPION_SAVED_SIZE) return -1;
    const Tk1Champion &c = *champion;
    std::memset(out, 0, TK1_CHAMPION_SAVED_SIZE);
    out[kOffPresent] = (uint8_t)c.present;
    out[kOffIdentity] = (uint8_t)c.identity;
    std::memcpy(out + kOffName, c.name, TK1_CHAMPION_NAME_SIZE);
    out[kOffFacing] = c.facing;
    // Only the low bytes fit here; the full words are stored again further on. Food 1500 (0x5DC)
    // leaves 0xDC in this byte, which would read back signed as -36.
    out[kOffFoodByte] = (uint8_t)c.food;
    out[kOffWaterByte] = (uint8_t)c.water;
    out[kOffCell] = c.cell;
    for (int i = 0; i < 6; ++i) gk_put_le16(out + kOffStats + 2 * i, (uint16_t)c.stat_current[i]);
    for (int i = 0; i < 4; ++i) gk_put_le16(out + kOffSkillLevels + 2 * i, (uint16_t)c.base_skill_level[i]);
    // Experience is stored as its low 32 bits and read back as a signed 32-bit number, so a value
    // beyond that range does not survive a save.
    for (int i = 0; i < 4; ++i)
        gk_put_le32(out + kOffSkillExperience + 4 * i, (uint32_t)(uint64_t)c.base_skill_experience[i]);
    // One loop fills three separate runs: health at 50, 52, 54, stamina at 56, 58, 60 and mana at
    // 62, 64, 66.
    for (int i = 0; i < 3; ++i) {
        gk_put_le16(out + kOffBars + 2 * i, c.health[i]);
        gk_put_le16(out + kOffBars + 6 + 2 * i, c.stamina[i]);
        gk_put_le16(out + kOffBars + 12 + 2 * i, c.mana[i]);
    }
    for (int i = 0; i < TK1_CHAMPION_SLOT_COUNT; ++i) gk_put_le16(out + kOffSlots + 2 * i, c.slots[i]);
    gk_put_le16(out + kOffLoad, (uint16_t)c.load);
    gk_put_le16(out + kOffMaxLoad, c.max_load);
    gk_put_le16(out + kOffWounds, c.wounds);
    gk_put_le16(out + kOffPoison, c.poison);
    std::memcpy(out + kOffTitle, c.title, TK1_CHAMPION_TITLE_SIZE);
    out[kOffSex] = c.sex;
    std::memcpy(out + kOffMirror, c.mirror_bars, TK1_CHAMPION_MIRROR_BARS_SIZE);
    std::memcpy(out + kOffMirror + 16, c.mirror_stats, TK1_CHAMPION_MIRROR_STATS_SIZE);
    std::memcpy(out + kOffMirror + 32, c.mirror_third, TK1_CHAMPION_MIRROR_THIRD_SIZE);
    for (int i = 0; i < 6; ++i) gk_put_le16(out + kOffStatMaximum + 2 * i, (uint16_t)c.stat_maximum[i]);
    gk_put_le16(out + kOffFood, (uint16_t)c.food);
    gk_put_le16(out + kOffWater, (uint16_t)c.water);
    // Without this byte the reader would ignore the full food and water words and fall back to the
    // low bytes.
    out[kOffMarker] = kExtensionMarker;
    std::memcpy(out + kOffPortrait, c.portrait, TK1_CHAMPION_PORTRAIT_SIZE);
    out[kOffPortraitPresent] = c.portrait_present ? 1 : 0;
    out[kOffActionIndex] = c.action_index;
    gk_put_le16(out + kOffActionDefense, (uint16_t)c.action_defense);
    return TK1_CHAMPION_SAVED_SIZE;
}

// Returns the size of the layout it read, long or short, or -1 with the champion untouched.
int F0603_CHAMPION_Deserialize_Compat(Tk1Champion *champion, const uint8_t *in, size_t size) {
    if (!champion || !in || size < TK1_CHAMPION_SAVED_SHORT_SIZE) return -1;
    Tk1Champion &c = *champion;
    std::memset(&c, 0, sizeof c);
    c.action_index = TK1_CHAMPION_NO_ACTION;
    c.present = in[kOffPresent];
    // The signed cast brings a stored 0xFF back as -1, the identity of an empty slot.
    c.identity = (int8_t)in[kOffIdentity];
    std::memcpy(c.name, in + kOffName, TK1_CHAMPION_NAME_SIZE);
    c.facing = in[kOffFacing];
    // The mask keeps the cell within 0 to 3 whatever the saved byte holds.
    c.cell = in[kOffCell] & 3;
    for (int i = 0; i < 6; ++i) c.stat_current[i] = (int16_t)gk_le16(in + kOffStats + 2 * i);
    for (int i = 0; i < 4; ++i) c.base_skill_level[i] = (int16_t)gk_le16(in + kOffSkillLevels + 2 * i);
    for (int i = 0; i < 4; ++i)
        c.base_skill_experience[i] = (int32_t)gk_le32(in + kOffSkillExperience + 4 * i);
    for (int i = 0; i < 3; ++i) {
        c.health[i] = gk_le16(in + kOffBars + 2 * i);
        c.stamina[i] = gk_le16(in + kOffBars + 6 + 2 * i);
        c.mana[i] = gk_le16(in + kOffBars + 12 + 2 * i);
    }
    for (int i = 0; i < TK1_CHAMPION_SLOT_COUNT; ++i) c.slots[i] = gk_le16(in + kOffSlots + 2 * i);
    c.load = (int16_t)gk_le16(in + kOffLoad);
    c.max_load = gk_le16(in + kOffMaxLoad);
    c.wounds = gk_le16(in + kOffWounds);
    c.poison = gk_le16(in + kOffPoison);
    std::memcpy(c.title, in + kOffTitle, TK1_CHAMPION_TITLE_SIZE);
    c.sex = in[kOffSex];
    std::memcpy(c.mirror_bars, in + kOffMirror, TK1_CHAMPION_MIRROR_BARS_SIZE);
    std::memcpy(c.mirror_stats, in + kOffMirror + 16, TK1_CHAMPION_MIRROR_STATS_SIZE);
    std::memcpy(c.mirror_third, in + kOffMirror + 32, TK1_CHAMPION_MIRROR_THIRD_SIZE);
    // Read without looking at the marker: zero bytes here give zero maxima, which the statistic
    // row function replaces with the current values.
    for (int i = 0; i < 6; ++i) c.stat_maximum[i] = (int16_t)gk_le16(in + kOffStatMaximum + 2 * i);
    if (in[kOffMarker] == kExtensionMarker) {
        c.food = (int16_t)gk_le16(in + kOffFood);
        c.water = (int16_t)gk_le16(in + kOffWater);
    } else {
        // Kept from the older entries: only the low bytes, read back signed.
        c.food = (int8_t)in[kOffFoodByte];
        c.water = (int8_t)in[kOffWaterByte];
    }
    // A short entry ends here, leaving the portrait zeroed and the action index at its "no action"
    // value from the start.
    if (size < TK1_CHAMPION_SAVED_SIZE) return TK1_CHAMPION_SAVED_SHORT_SIZE;

    std::memcpy(c.portrait, in + kOffPortrait, TK1_CHAMPION_PORTRAIT_SIZE);
    c.portrait_present = in[kOffPortraitPresent] ? 1 : 0;
    c.action_index = in[kOffActionIndex];
    c.action_defense = (int16_t)gk_le16(in + kOffActionDefense);
    // A zero index with zero defence is what an entry written before the
    // action fields existed holds: no action.
    if (c.action_index == 0 && c.action_defense == 0) c.action_index = TK1_CHAMPION_NO_ACTION;
    return TK1_CHAMPION_SAVED_SIZE;
}

// The head takes nine 16-bit words, bytes 0 to 17, and the champions follow at a fixed stride,
// empty slots included. A leader of -1 is stored as 0xFFFF.
int F0604_PARTY_Serialize_Compat(const Tk1Party *party, uint8_t *out, size_t size) {
    if (!party || !out || size < TK1_PARTY_SAVED_SIZE) return -1;
    std::memset(out, 0, TK1_PARTY_SAVED_SIZE);
    gk_put_le16(out + 0, (uint16_t)party->champion_count);
    gk_put_le16(out + 2, (uint16_t)party->map);
    gk_put_le16(out + 4, (uint16_t)party->x);
    gk_put_le16(out + 6, (uint16_t)party->y);
    gk_put_le16(out + 8, (uint16_t)party->direction);
    gk_put_le16(out + 10, (uint16_t)party->leader);
    for (int i = 0; i < 3; ++i) gk_put_le16(out + 12 + 2 * i, party->words[i]);
    for (int i = 0; i < TK1_PARTY_SIZE; ++i) {
        uint8_t *at = out + TK1_PARTY_SAVED_HEAD_SIZE + (size_t)i * TK1_CHAMPION_SAVED_SIZE;
        if (F0602_CHAMPION_Serialize_Compat(&party->champions[i], at, TK1_CHAMPION_SAVED_SIZE) < 0)
            return -1;
    }
    return TK1_PARTY_SAVED_SIZE;
}

// The party is cleared only once the size is accepted. The champion count comes from the saved
// head and is not checked against the slots. Of the head words only the leader is read as signed,
// so that 0xFFFF becomes -1 again.
int F0605_PARTY_Deserialize_Compat(Tk1Party *party, const uint8_t *in, size_t size) {
    if (!party || !in || size < TK1_PARTY_SAVED_SHORT_SIZE) return -1;
    std::memset(party, 0, sizeof *party);
    party->champion_count = gk_le16(in + 0);
    party->map = gk_le16(in + 2);
    party->x = gk_le16(in + 4);
    party->y = gk_le16(in + 6);
    party->direction = gk_le16(in + 8);
    party->leader = (int16_t)gk_le16(in + 10);
    for (int i = 0; i < 3; ++i) party->words[i] = gk_le16(in + 12 + 2 * i);
    // The total size decides the entry size for the whole party; a buffer between the two sizes is
    // read as short. The stride must match the layout, or champions after the first would be read
    // from the wrong place.
    bool full = size >= TK1_PARTY_SAVED_SIZE;
    size_t entry = full ? TK1_CHAMPION_SAVED_SIZE : TK1_CHAMPION_SAVED_SHORT_SIZE;
    for (int i = 0; i < TK1_PARTY_SIZE; ++i) {
        const uint8_t *at = in + TK1_PARTY_SAVED_HEAD_SIZE + (size_t)i * entry;
        if (F0603_CHAMPION_Deserialize_Compat(&party->champions[i], at, entry) < 0) return -1;
    }
    return full ? TK1_PARTY_SAVED_SIZE : TK1_PARTY_SAVED_SHORT_SIZE;
}
