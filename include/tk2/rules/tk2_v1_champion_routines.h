// The original routines that change one champion or the whole party:
// stamina, wallet coins, self-enchantments, champion missiles, revival, hand
// cooldowns and the party being hit. Champions, boxes and timers are
// reached through the caller's callback tables and user value.
#pragma once
#include <cstdint>

#include "tk2/runtime/party/tk2_v1_party.h"
#include "tk2/rules/tk2_v1_timer.h"

struct Tk2StaminaOps {
    Tk2Champion *(*champion)(void *user, int index);  // null: no such champion
    void (*wound)(void *user, int index, int amount, int a, int b);
};
// Spends `amount` (a negative one restores): -1 when refused, else |amount|.
// A shortfall empties the stamina and wounds by half of it.
int tk2_v1_adjust_stamina(int index, int16_t amount, const Tk2StaminaOps *ops, void *user);

struct Tk2WalletOps {
    int (*check_box)(void *user, int box);
    int (*check_coin)(void *user, int coin);
    int (*database)(void *user, int link);
    int (*item_type)(void *user, int link);
    int (*first)(void *user, int box);  // 0xFFFE when empty
    int (*next)(void *user, int link);  // 0xFFFE at the end
    int (*stack)(void *user, int link);
    void (*set_stack)(void *user, int link, int count);
    void (*append)(void *user, int box, int link);
    void (*remove)(void *user, int box, int link);
    void (*free_object)(void *user, int link);
    int (*create_coin)(void *user, int item_type);  // 0xFFFF when none
    const int *coin_types;  // by denomination
    int32_t coin_type_count;
};
// 1 when the coin went into the box (onto a stack of its type holding at
// most 62, else as a stack of its own at the chain's end).
int tk2_v1_add_coin_to_wallet(int box, int coin, const Tk2WalletOps *ops, void *user);
int tk2_v1_add_coin_to_wallet_spx(int box, int coin, const Tk2WalletOps *ops, void *user);
// A coin of the denomination taken from the last stack of its type, or
// 0xFFFF.
int tk2_v1_take_coin_from_wallet(int box, int denomination, const Tk2WalletOps *ops, void *user);

typedef void (*Tk2EnchantmentHook)(void *user, int what, int target, int duration, int power);
// 1 when cast at full power.
int tk2_v1_hero_cast_enchantment(Tk2Champion *c, int target, int power, int pay,
                                 Tk2EnchantmentHook hook, void *user);
int tk2_v1_hero_cast_enchantment_spx_v4(Tk2Champion *c, int target, int power, int pay,
                                        Tk2EnchantmentHook hook, void *user);

struct Tk2LaunchOps {
    void (*launch)(void *user, int missile, int x, int y, int facing, int cell, int a, int b, int c);
    void (*hook)(void *user, int what);     // optional
    void (*final_hook)(void *user, int facing);  // optional
};
void tk2_v1_shoot_champion_missile(int x, int y, int facing, int champion_cell, int missile, int a,
                                   int b, int c, const Tk2LaunchOps *ops, void *user);
// 1 cast; 0 when the mana does not suffice (nothing changes).
int tk2_v1_cast_champion_missile_spell(Tk2Champion *c, int x, int y, int facing, int missile,
                                       int power, int mana_cost, const Tk2LaunchOps *ops, void *user);

struct Tk2RevivalOps {
    Tk2Champion *(*champion)(void *user, int index);
    int (*cell_holder)(void *user, int cell);  // -1 when the cell is free
    int party_facing;
    void (*hook)(void *user);        // optional
    void (*final_hook)(void *user);  // optional
};
void tk2_v1_hero_bring_to_life(int index, const Tk2RevivalOps *ops, void *user);

// Slot -1: slots 0-2; else the one slot 0-3 of `bytes` (four bytes).
void tk2_v1_adjust_hand_cooldown(uint8_t *bytes, int time, int slot, int quarter);
void tk2_v1_adjust_hand_cooldown_spx_v4(uint8_t *bytes, int time, int slot, int quarter);

struct Tk2PartyHitOps {
    int (*count)(void *user);
    int (*wound)(void *user, int index, int damage, int a, int b);  // non-zero: hurt
    int (*random)(void *user, int bound);                           // 0 .. bound - 1
};
// The mask of the champions the wound callback reported hurt.
int tk2_v1_hero_attack_party(int attack, int a, int b, const Tk2PartyHitOps *ops, void *user);

// The champions' timers as the routines below see them: a timer's first
// word is its actor byte (a champion's index, or a mask of champions for
// type 72) and its value the signed first payload word. `remove` takes a
// timer out without moving the others.
struct Tk2ChampionTimerOps {
    Tk2Champion *(*champion)(void *user, int index);  // null: no such champion
    int (*timer_count)(void *user);
    Tk2Timer *(*timer)(void *user, int index);  // null beyond the queue
    void (*remove)(void *user, int index);
    void (*wound)(void *user, int index, int amount, int a, int b);
    // Queues a timer of the type for the actor with the value, `delay`
    // ticks on; 0 when queued.
    int (*queue)(void *user, int type, int actor, int value, int delay);
    int (*gate)(void *user, int index);             // optional: non-zero spares the champion the poison
    void (*clear_plague)(void *user, int index);    // optional
    void (*hook)(void *user, int what, int a, int b);  // optional: the routines' own notices
};

// A poison timer's blow on champion i of strength s: wounded by
// max(1, (s + 30) / 64), flags 0x2800, and while s - 1 is above 0 the poison
// goes on (as much of it as keeps the amount at most 3072) with a new
// timer of type 75 after 36 ticks. 1; 0 when refused or spared.
int tk2_v1_process_poison(int index, int strength, const Tk2ChampionTimerOps *ops, void *user);
// Cures up to `amount` of champion i's poison, its weakest timers first
// in queue order: 1, 0 when refused.
int tk2_v1_cure_poison(int index, int amount, const Tk2ChampionTimerOps *ops, void *user);
// Removes every timer of `type` that is champion i's, last first, and
// clears the champion's plague. 1, 0 when refused.
int tk2_v1_cure_plague(int index, int type, const Tk2ChampionTimerOps *ops, void *user);
// A self-enchantment of `kind` and `power` on the champions of `mask`: the
// living ones take it (a champion that held another kind loses its power
// and leaves the type-72 timers, a timer left without champions going);
// over 50 of the same kind already, a quarter of the power is added. The
// hook (what 72) gets the mask that took it and the power added, and
// `last` goes with the queued timer. The mask that took it.
int tk2_v1_proceed_enchantment_self(int mask, int kind, int power, int last, const Tk2ChampionTimerOps *ops,
                                    void *user);
// The totals a read game's timers give: light, the counts of types 71 and
// 73; the enchantment power and poison they leave on the champions; the
// item timers (14) go to the hook (what 14, the timer's index).
struct Tk2GlobalEffectTotals {
    int32_t light, type71, type73, type14;
};
int tk2_v1_proceed_global_effect_timers(const int16_t *light_table, int light_table_size,
                                        const Tk2ChampionTimerOps *ops, void *user, Tk2GlobalEffectTotals *out);
// Timer type 12 on champion i: its timer word -1 and, alive, flags 0x0800.
int tk2_v1_process_timer_0c(int index, const Tk2ChampionTimerOps *ops, void *user);

// The party turning on the spot (2 right, any other non-zero left) as the
// original's turn routine: on stairs it takes them instead, onto a
// destination it moves there instead.
struct Tk2TurnSquadOps {
    void (*first)(void *user);
    int (*square)(void *user);  // the party square's byte
    void (*stairs)(void *user, int bit);
    int (*destination)(void *user, int *map, int *x, int *y);  // 1 when there is one
    void (*move)(void *user, int map, int x, int y);
    void (*presence)(void *user, int a, int b, int c, int d);  // leave and arrive
    int (*facing)(void *user);
    void (*set_facing)(void *user, int facing);
};
// 1 when it acted, 0 for direction 0 or a missing callback.
int tk2_v1_perform_turn_squad(int direction, const Tk2TurnSquadOps *ops, void *user);

// The champion who casts: its one-based number, the panel's three words
// (2, 1 and 0) and the two notices. 1 when the champion lives.
struct Tk2SpellingOps {
    Tk2Champion *(*champion)(void *user, int index);
    int32_t *spelling;   // the caster's one-based number
    int32_t *panel;      // three words
    void (*panel_hook)(void *user, int value);   // optional
    void (*change_hook)(void *user, int value);  // optional
};
int tk2_v1_set_spelling_champion(int index, const Tk2SpellingOps *ops, void *user);

struct Tk2WakeState {
    int32_t awake, sleeping, mode;
};
// The party wakes: awake 1, sleeping 0, mode 8, the wake notice, then the
// message 5.
void tk2_v1_resume_from_wake(Tk2WakeState *state, void (*wake)(void *user), void (*send)(void *user, int message),
                             void *user);
// With `pending` set, the notice gets the position word with bit 15 set.
void tk2_v1_champion_squad_recompute_position(int position, int pending, void (*hook)(void *user, int word),
                                              void *user);

// Where an item may go among a champion's slot words: slots first-last,
// for a database (0xFFFF any).
struct Tk2SlotRange {
    int32_t first, last;
    uint16_t database;
};
typedef int (*Tk2SlotFitFn)(void *user, int slot, uint16_t item);  // non-zero: it fits
// The first empty slot (-1) below the count, range by range, that allows
// the item's database and that `fit` (optional) accepts takes the item. 1
// when placed.
int tk2_v1_add_item_to_player(uint16_t *slots, int slot_count, uint16_t item, const Tk2SlotRange *ranges,
                              int range_count, Tk2SlotFitFn fit, void *user);
// The same with the original's ranges: 2-5, 10, the hands for weapons
// (database 5) and clothes (6), then the backpack 13-29.
int tk2_v1_add_item_to_player_spx_v4(uint16_t *slots, int slot_count, uint16_t item, Tk2SlotFitFn fit, void *user);

struct Tk2BurnOps {
    int (*count)(void *user);
    int (*hand_item)(void *user, int champion, int hand);  // -1 none
    int (*attributes)(void *user, int item);
    int (*charge)(void *user, int item);
    void (*set_charge)(void *user, int item, int charge);
    int (*skip_last)(void *user);                                      // optional
    void (*emptied)(void *user, int champion, int hand, int item);     // optional
    void (*light)(void *user);                                         // optional
};
// Burning torches lose a charge each (attribute bit 0x10), champion by
// champion from the last, hand 1 before hand 0. 1 when anything burned.
int tk2_v1_burn_player_lighting_items(const Tk2BurnOps *ops, void *user);
// Drops the objects of the listed slots on (x, y) in `cell`; the slots
// are emptied. How many were dropped.
int tk2_v1_drop_player_items(Tk2Champion *champion, const int *slots, int count, int x, int y, int cell,
                             void (*drop)(void *user, uint16_t link, int x, int y), void *user);
// The object the callback supplies goes into the first empty backpack slot
// (13 to the slot count - 1, at most 29) of a living champion. 1 when put.
int tk2_v1_put_item_to_player(Tk2Champion *champion, int slot_count, uint16_t (*supply)(void *user), void *user);

struct Tk2HeroState {
    uint8_t bytes[32];
};
struct Tk2PartyHeroStates {
    Tk2HeroState heroes[4];
    uint16_t words[3];
};
void tk2_v1_hero_init(Tk2HeroState *hero);
void tk2_v1_party_init(Tk2PartyHeroStates *party);
// The party turns to `facing`: cells and directions move with it; the
// second facing word follows, or with `relative` its base plus the turn.
struct Tk2RotateWords {
    int32_t relative;
    uint16_t base, second_facing;
};
void tk2_v1_party_rotate(Tk2PartyState *party, int facing, Tk2RotateWords *words);
void tk2_v1_party_set_hero_flags(Tk2PartyState *party);
void tk2_v1_reset_squad_dir(Tk2PartyState *party, int direction);

// 0 for a dead champion, else its load and, with the flag, the extra.
int tk2_v1_get_player_weight(const Tk2Champion *champion, int extra, int flag);
struct Tk2WeightOps {
    int (*weight)(void *user, uint16_t link);
    int (*container)(void *user, uint16_t link);  // non-zero: its contents count
    int (*first)(void *user, uint16_t link);      // 0xFFFE when empty
    int (*next)(void *user, uint16_t link);
};
// What the champion carries weighs, with the contents of accepted
// containers; flags 0x1000. -1 when refused.
int tk2_v1_calc_player_weight(Tk2Champion *champion, const Tk2WeightOps *ops, void *user);
// The leader becomes champion `index` (-1: none), who must live: flags
// 0x1400 on the old leader, and on the new one unless the sheet shows it
// (`sheet` its one-based number). 1, 0 when refused.
int tk2_v1_select_champion_leader(Tk2PartyState *party, int index, int sheet);

struct Tk2PossessionOps {
    uint16_t *chest;  // slots 30 and above
    int32_t chest_count;
    int32_t hand_champion, hand_slot;  // the hand the cursor's object came from
    void (*notify)(void *user, int what);                                   // optional
    void (*hand_hook)(void *user, int champion, int slot);                  // optional
    void (*removed)(void *user, int champion, int object, int slot, int a);  // optional
};
// Stores the object (link AND 0x3FFF) in a champion slot (below 30) or a
// chest slot; 1 when stored.
int tk2_v1_equip_item_to_hand(Tk2Champion *champion, int slot, uint16_t link, const Tk2PossessionOps *ops,
                              void *user);
// Empties the slot; the object it held (0xFFFF none).
int tk2_v1_remove_possession(Tk2Champion *champion, int index, int slot, const Tk2PossessionOps *ops, void *user);
struct Tk2HeldObject {
    uint16_t link, word_a, word_b;
    uint8_t icon;
};
void tk2_v1_remove_object_from_hand(Tk2HeldObject *held, void (*notify)(void *user, int what), void *user);

// 50 for each living champion whose value / 10 is not 0 or whose flag
// 0x0010 is set, 40 for each other living one.
int tk2_v1_get_party_special_force(const Tk2PartyState *party, int (*value)(void *user, int champion), void *user);

struct Tk2DexterityResult {
    int32_t done, value;
};
// A dexterity the load lowers, halved while asleep and once more, between
// lower + 1 and 100 - reduction (the upper bound wins when they cross).
int tk2_v1_use_dexterity_attribute(int base, int added, int load, int max_load, int sleeping, int lower,
                                   int reduction, Tk2DexterityResult *out);
