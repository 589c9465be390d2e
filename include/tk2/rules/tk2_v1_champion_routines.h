// The original routines that change one champion or the whole party:
// stamina, wallet coins, self-enchantments, champion missiles, revival, hand
// cooldowns and the party being hit. Champions, boxes and timers are
// reached through the caller's callback tables and user value.
#pragma once
#include <cstdint>

#include "tk2_v1_party.h"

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
