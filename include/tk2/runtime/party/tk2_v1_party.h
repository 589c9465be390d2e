// Title C's party in the original game's record layout: four 263-byte
// champion records, then the party's count, facing, leader and selections;
// the routines that create and normalise them and the raw statistic
// routines (the original champion formulas, random values supplied by the
// caller).
//
// Indices are trusted from the callers, which check them; a missing record
// answers 0 and changes nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct Tk2Champion {
    char name[8];
    char title[16];
    uint32_t value24;  // kept with name and title; meaning unknown, carried unchanged
    uint8_t direction;
    uint8_t cell;
    uint8_t rune_count;
    uint8_t poison_count;
    uint8_t hand_command[2];  // 0xFF none
    uint8_t runes[4];
    uint8_t rune_end;
    uint8_t unused39;
    uint8_t recruit_direction;
    uint8_t unused41;
    uint8_t cooldown[3];  // hand 0, hand 1, spells
    uint8_t unused45;
    int16_t timer_word;
    uint16_t pending_damage;
    uint16_t flags;
    uint16_t wounds;
    uint16_t health;
    uint16_t max_health;
    uint16_t stamina;
    uint16_t max_stamina;
    uint16_t mana;
    uint16_t max_mana;
    uint16_t word66;
    int16_t food;
    int16_t water;
    uint16_t poison;
    uint8_t stats[7][2];  // current, maximum: luck, strength, dexterity, wisdom, vitality, anti-magic, anti-fire
    int8_t stat_bonus[7];
    uint32_t skill_experience[20];
    int8_t skill_bonus[20];
    uint16_t items[30];  // record links, 0xFFFF empty
    uint16_t load;
    uint8_t hero_type;
    uint8_t potion_kind;
    uint16_t potion_power;
    int8_t walk_bonus;
    uint8_t unused262;
};

struct Tk2PartyState {
    Tk2Champion champions[4];
    uint16_t champion_count;
    uint16_t facing;
    int32_t leader;  // -1 none
    uint8_t selection[64];
    uint16_t acting_hand;
    uint16_t acting_ordinal;  // 1-4, 0 none
    uint8_t tail[20];         // 0xFF at creation
};
#pragma pack(pop)

static_assert(sizeof(Tk2Champion) == 263);
static_assert(offsetof(Tk2Champion, value24) == 24 && offsetof(Tk2Champion, direction) == 28);
static_assert(offsetof(Tk2Champion, hand_command) == 32 && offsetof(Tk2Champion, runes) == 34);
static_assert(offsetof(Tk2Champion, recruit_direction) == 40 && offsetof(Tk2Champion, cooldown) == 42);
static_assert(offsetof(Tk2Champion, timer_word) == 46 && offsetof(Tk2Champion, flags) == 50);
static_assert(offsetof(Tk2Champion, health) == 54 && offsetof(Tk2Champion, word66) == 66);
static_assert(offsetof(Tk2Champion, poison) == 72 && offsetof(Tk2Champion, stats) == 74);
static_assert(offsetof(Tk2Champion, stat_bonus) == 88 && offsetof(Tk2Champion, skill_experience) == 95);
static_assert(offsetof(Tk2Champion, skill_bonus) == 175 && offsetof(Tk2Champion, items) == 195);
static_assert(offsetof(Tk2Champion, load) == 255 && offsetof(Tk2Champion, hero_type) == 257);
static_assert(offsetof(Tk2Champion, potion_power) == 259 && offsetof(Tk2Champion, walk_bonus) == 261);
static_assert(offsetof(Tk2PartyState, champion_count) == 4 * 263);
static_assert(offsetof(Tk2PartyState, leader) == 4 * 263 + 4);
static_assert(sizeof(Tk2PartyState) == 4 * 263 + 2 + 2 + 4 + 64 + 2 + 2 + 20);

enum Tk2Statistic { TK2_STAT_LUCK, TK2_STAT_STRENGTH, TK2_STAT_DEXTERITY, TK2_STAT_WISDOM,
                    TK2_STAT_VITALITY, TK2_STAT_ANTI_MAGIC, TK2_STAT_ANTI_FIRE };

Tk2Champion *tk2_v1_party_hero_init(Tk2Champion *champion);
Tk2PartyState *tk2_v1_party_state_init(Tk2PartyState *party);
void tk2_v1_party_state_set_hero_flags(Tk2PartyState *party);
void tk2_v1_party_reset_squad_dir(Tk2PartyState *party, int direction);
// The champions' cells are places in the party's square, kept absolute:
// whatever turns the party carries them round with it by the same quarters
// (clockwise for a positive turn), so the champion ahead on the left stays
// ahead on the left. A cell beyond 3 stays; directions and the party's
// facing are left alone.
void tk2_v1_party_turn_cells(Tk2PartyState *party, int turn);
void tk2_v1_party_select_champion_leader(Tk2PartyState *party, int new_leader, int old_leader, int ordinal);
// A big-endian (Macintosh) record becomes little-endian: every multi-byte
// number is swapped; bytes and texts stay.
void tk2_v1_hero_normalize_original_words(Tk2Champion *champion, int big_endian);

int tk2_v1_hero_get_adj_ability1_raw(const Tk2Champion *c, int stat, int which, int r);
int tk2_v1_hero_get_adj_ability2_raw(const Tk2Champion *c, int stat, int a, int r);
int tk2_v1_hero_get_stamina_adj_raw(const Tk2Champion *c, int a);
int tk2_v1_hero_get_max_load_raw(const Tk2Champion *c, int r);
int tk2_v1_hero_use_luck_raw(Tk2Champion *c, int a, int flag, int b, int r);
int tk2_v1_hero_use_dexterity_attribute_raw(const Tk2Champion *c, int load, int max_load, int sleeping,
                                            int r1, int r2, int r3);
// Damped change of a current statistic towards and past its maximum.
int tk2_v1_hero_2c1d_0300(Tk2Champion *c, int stat, int a);
void tk2_v1_hero_adjust_hand_cooldown(Tk2Champion *c, int slot, int a, int quarter);
int tk2_v1_hero_37bea(const Tk2PartyState *party, int i, int v);
int tk2_v1_party_get_special_force_raw(const Tk2PartyState *party, const int *values);
int tk2_v1_hero_2c1d_132c(int a, int flag);
int tk2_v1_timproc_3a15_1da8(int a, int b);
int tk2_v1_hero_2c1d_0e23(int a);
