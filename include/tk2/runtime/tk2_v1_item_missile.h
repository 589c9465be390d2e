// Four small item and missile questions of title C's runtime: whether a
// missile suits a launcher, what bonus an item word gives in a slot, which
// missile a minion carries, and which hand commands an item offers. Each
// fills a result record naming the routine it follows.
#pragma once
#include <cstdint>

struct Tk2ItemMissileReceipt {
    int32_t valid, kind;  // both 1 once filled
    int32_t done, answer, error, count;
    const char *routine;
    const char *provenance;
};
void tk2_v1_item_missile_receipt_clear(Tk2ItemMissileReceipt *receipt);

struct Tk2LauncherQuery {
    uint16_t launcher, missile;
    uint16_t launcher_word, missile_word;
};
int tk2_v1_IS_MISSILE_VALID_TO_LAUNCHER(const Tk2LauncherQuery *query,
                                        Tk2ItemMissileReceipt *result);

struct Tk2ItemBonusQuery {
    uint16_t item;
    uint16_t bonus;  // bit 14: only in slots 2, 3 and 0xFFFE; low byte signed
    int32_t active;
    uint16_t slot;  // bit 15 negates the bonus
};
int tk2_v1_RETRIEVE_ITEM_BONUS(const Tk2ItemBonusQuery *query, Tk2ItemMissileReceipt *result);

struct Tk2MinionMissileCallbacks {
    void *user;
    uint16_t (*creature)(void *user, uint16_t link, int kind);
    uint16_t (*record)(void *user, uint16_t link, int kind);
    uint16_t (*next)(void *user, uint16_t link);
    int32_t limit;  // links walked at most; 0 means 256
};
// The missile record's link, 0xFFFF when none; a wanted value of 0xFFFF
// takes any missile.
uint16_t tk2_v1_GET_MISSILE_REF_OF_MINION(const Tk2MinionMissileCallbacks *cb, uint16_t creature,
                                          uint16_t wanted, Tk2ItemMissileReceipt *result);

struct Tk2HandCommandCallbacks {
    void *user;
    int (*is_moneybox)(void *user, uint16_t item);
    int (*is_chest)(void *user, uint16_t item);
    int (*is_map)(void *user, uint16_t item);
    int (*class1)(void *user, uint16_t item);
    int (*class2)(void *user, uint16_t item);
    int (*champion_type)(void *user, int champion);
    int (*entry_exists)(void *user, int category, int index, int kind, int entry);
    int (*field)(void *user, int category, int index, int entry, int field);
    int (*action_ok)(void *user, int champion, int command);
    int (*charges)(void *user, uint16_t item);
    int (*scabbard_ok)(void *user, int champion);
    int (*skill_level)(void *user, int champion, int skill);
};
// Writes three bytes (category, index, entry) per command found while the
// capacity (in commands) allows; 1 when a command was found or the item is
// a map, a money box or a chest.
int tk2_v1_IS_ITEM_HAND_ACTIVABLE(const Tk2HandCommandCallbacks *cb, int champion, uint16_t item,
                                  int hand, uint8_t *commands, int capacity, int *out_count,
                                  Tk2ItemMissileReceipt *result);

const char *tk2_v1_item_missile_helpers_source_evidence(void);
