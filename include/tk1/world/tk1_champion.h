// The champion record of titles A and B, the party block of four of them, the
// operations on party slots, two small champion rules and the saved forms of
// a champion and of the party.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk1DungeonHeader;

enum : int {
    TK1_PARTY_SIZE = 4,
    TK1_CHAMPION_SLOT_COUNT = 30,
    TK1_CHAMPION_NAME_SIZE = 8,
    TK1_CHAMPION_TITLE_SIZE = 20,
    TK1_CHAMPION_MIRROR_BARS_SIZE = 16,
    TK1_CHAMPION_MIRROR_STATS_SIZE = 16,
    TK1_CHAMPION_MIRROR_THIRD_SIZE = 32,
    TK1_CHAMPION_PORTRAIT_SIZE = 464,  // 32 x 29 pixels, 4 bits each
    TK1_CHAMPION_ATTRIBUTE_COUNT = 6,

    TK1_CHAMPION_SAVED_SIZE = 724,
    TK1_CHAMPION_SAVED_SHORT_SIZE = 256,
    TK1_PARTY_SAVED_SIZE = 2928,
    TK1_PARTY_SAVED_SHORT_SIZE = 1056,
    TK1_PARTY_SAVED_HEAD_SIZE = 32,
};

// The six attributes, in the order the record stores them.
enum : int {
    TK1_ATTR_STRENGTH = 0,
    TK1_ATTR_DEXTERITY = 1,
    TK1_ATTR_WISDOM = 2,
    TK1_ATTR_VITALITY = 3,
    TK1_ATTR_ANTIMAGIC = 4,
    TK1_ATTR_ANTIFIRE = 5,
};

// Inventory slots in the record's own order (the inventory rules convert to
// the title's slot numbers).
enum : int {
    TK1_CHAMPION_SLOT_HEAD = 0,
    TK1_CHAMPION_SLOT_NECK = 1,
    TK1_CHAMPION_SLOT_TORSO = 2,
    TK1_CHAMPION_SLOT_LEGS = 3,
    TK1_CHAMPION_SLOT_FEET = 4,
    TK1_CHAMPION_SLOT_READY_HAND = 19,
    TK1_CHAMPION_SLOT_ACTION_HAND = 20,
};

enum : uint8_t { TK1_CHAMPION_NO_ACTION = 255 };
enum : uint16_t { TK1_CHAMPION_EMPTY_SLOT = 0xFFFF };

struct Tk1Champion {
    // The mirror text the champion came from, the party slot for champions of
    // an imported native save, -1 for an empty record.
    int32_t identity;
    char name[TK1_CHAMPION_NAME_SIZE];    // blank-padded, no terminator
    char title[TK1_CHAMPION_TITLE_SIZE];  // blank-padded, no terminator
    uint8_t sex;                          // 'M', 'F', or 0 when none was read
    char mirror_bars[TK1_CHAMPION_MIRROR_BARS_SIZE];    // encoded health, stamina, mana
    char mirror_stats[TK1_CHAMPION_MIRROR_STATS_SIZE];  // encoded statistics
    char mirror_third[TK1_CHAMPION_MIRROR_THIRD_SIZE];  // encoded inventory
    int32_t present;
    int16_t stat_current[TK1_CHAMPION_ATTRIBUTE_COUNT];
    int16_t stat_maximum[TK1_CHAMPION_ATTRIBUTE_COUNT];
    int16_t base_skill_level[4];        // fighter, ninja, priest, wizard
    int64_t base_skill_experience[4];   // only the low 32 bits are saved
    uint16_t health[3];                 // current, maximum, twice the maximum
    uint16_t stamina[3];
    uint16_t mana[3];
    uint16_t slots[TK1_CHAMPION_SLOT_COUNT];  // thing ids, 0xFFFF empty
    int16_t load;
    uint16_t max_load;
    uint8_t cell;
    uint8_t facing;
    uint16_t wounds;
    uint16_t poison;
    int16_t food;
    int16_t water;
    int32_t action_defense;   // saved as 16 bits
    uint8_t action_index;     // 255 when none
    uint8_t portrait[TK1_CHAMPION_PORTRAIT_SIZE];
    int32_t portrait_present;
};

// Filled by the import of a native PC save after its checks; carried by the
// world snapshot, read by nothing in the world core.
struct Tk1PartyPcSaveReceipt {
    uint32_t published;
    uint8_t poison[TK1_PARTY_SIZE];
    uint32_t timeline_event_count;
    uint32_t timeline_fingerprint;
};

struct Tk1Party {
    Tk1Champion champions[TK1_PARTY_SIZE];
    int32_t champion_count;
    int32_t map;
    int32_t x;
    int32_t y;
    int32_t direction;
    int32_t leader;      // slot of the active champion, -1 when none
    uint16_t words[3];   // carried through the saved form only
    Tk1PartyPcSaveReceipt pc_save_receipt;
};

void F0600_CHAMPION_InitEmpty_Compat(Tk1Champion *champion);

// value/2 + (value, or value/2 with the flag) x stamina / threshold while
// stamina is below the threshold (callers pass half the maximum stamina).
// The plain form takes the flag from rqz_v1_stamina_compiler_order_get().
int32_t F0306_CHAMPION_GetStaminaAdjustedValue_Compat(int32_t stamina, int32_t threshold,
                                                      int32_t value);
int32_t F0306_CHAMPION_GetStaminaAdjustedValueForSource_Compat(int32_t stamina, int32_t threshold,
                                                               int32_t value, int first_operand);

// The maximum-load rule for the champion's strength, stamina and wounds and
// the icon of the worn object; 0 without a champion.
uint16_t F0309_CHAMPION_GetMaximumLoad_Compat(const Tk1Champion *champion, int32_t icon);
uint16_t F0309_CHAMPION_GetMaximumLoadForSource_Compat(const Tk1Champion *champion, int32_t icon,
                                                       int first_operand);

// Current and maximum of attribute 0-5 (the current value again when the
// maximum is 0). 1, or 0 for a bad attribute or a missing argument.
int F0677_CHAMPION_GetAttributeStatisticRow_Compat(const Tk1Champion *champion, int attribute,
                                                   int32_t *current, int32_t *maximum);

// An empty party at the dungeon's start square. 0 without a header with maps.
int F0601_CHAMPION_InitPartyFromDungeon_Compat(const Tk1DungeonHeader *header, Tk1Party *party);

// Party slots. A null party gives the "nothing" answer of each operation.
int F0624_PARTY_GetNextFreeChampionSlot_Compat(const Tk1Party *party);  // -1 when full
int F0625_PARTY_IsFull_Compat(const Tk1Party *party);                   // 1 for no party
int F0638_PARTY_CountOccupiedChampionSlots_Compat(const Tk1Party *party);
int F0640_PARTY_RecountChampionSlots_Compat(const Tk1Party *party);
int F0639_PARTY_IsChampionSlotOccupied_Compat(const Tk1Party *party, int index);
int F0641_PARTY_HasActiveChampion_Compat(const Tk1Party *party);
int F0642_PARTY_SetActiveChampionIfPresent_Compat(Tk1Party *party, int index);
// Empties an occupied slot, recounts, and drops the leader when it was there.
int F0643_PARTY_ClearChampionSlot_Compat(Tk1Party *party, int index);
int F0626_PARTY_ContainsChampionName_Compat(const Tk1Party *party, const char packed_name[8]);
int F0644_PARTY_GetChampionSlotByName_Compat(const Tk1Party *party, const char packed_name[8]);
int F0645_PARTY_GetChampionSlotByNameString_Compat(const Tk1Party *party, const char *text);

// Saved forms: 724 bytes a champion (its first 256 bytes are the older short
// entry) and 2,928 bytes a party (short form 1,056 bytes). Writers return the
// bytes written or -1 for a small buffer; readers return the bytes read (the
// form is chosen by size) or -1.
int F0602_CHAMPION_Serialize_Compat(const Tk1Champion *champion, uint8_t *out, size_t size);
int F0603_CHAMPION_Deserialize_Compat(Tk1Champion *champion, const uint8_t *in, size_t size);
int F0604_PARTY_Serialize_Compat(const Tk1Party *party, uint8_t *out, size_t size);
int F0605_PARTY_Deserialize_Compat(Tk1Party *party, const uint8_t *in, size_t size);

// Packs a text as an 8-byte name: at most 8 characters, anything outside
// 32-126 a blank, blank-padded. Shared with the mirror code.
void tk1_champion_pack_name(const char *text, char out[TK1_CHAMPION_NAME_SIZE]);
