#include "tk2_v1_champion_routines.h"

#include <algorithm>
#include <cstdlib>

int tk2_v1_adjust_stamina(int index, int16_t amount, const Tk2StaminaOps *ops, void *user) {
    if (!ops || !ops->champion || !ops->wound || index == -1) return -1;
    Tk2Champion *c = ops->champion(user, index);
    if (!c) return -1;
    const int16_t d = (int16_t)(c->stamina - amount);
    if (d < 1) {
        c->stamina = 0;
        ops->wound(user, index, (-d) / 2, 0, 0);
    } else {
        c->stamina = (uint16_t)std::min<int>(d, c->max_stamina);
    }
    const int magnitude = std::abs((int)amount);
    if (magnitude >= 10) c->flags |= 0x0800;
    return magnitude;
}

namespace {

int add_coin(int box, int coin, const Tk2WalletOps *o, void *user, bool strict) {
    if (!o || !o->check_box || !o->check_coin || !o->database || !o->item_type || !o->first ||
        !o->next || !o->stack || !o->set_stack || !o->append || !o->free_object)
        return 0;
    int answer = o->check_box(user, box);
    if (!answer) return answer;
    answer = o->check_coin(user, coin);
    if (!answer) return answer;
    const int type = o->item_type(user, coin);
    int link = o->first(user, box);
    for (int n = 0; n < 65536 && link >= 0 && link < 0xFFFE; ++n) {
        const int db = o->database(user, link);
        if (db != 10) return strict ? (db != 0) : 0;
        if (o->item_type(user, link) == type && o->stack(user, link) <= 62) {
            o->set_stack(user, link, o->stack(user, link) + 1);
            o->free_object(user, coin);
            return 1;
        }
        link = o->next(user, link);
    }
    o->set_stack(user, coin, 0);
    o->append(user, box, coin);
    return 1;
}

void cooldown(uint8_t *bytes, int slot, int step) {
    if (!bytes || slot < -1 || slot > 3) return;
    const int from = slot < 0 ? 0 : slot, to = slot < 0 ? 2 : slot;
    for (int s = from; s <= to; ++s) {
        const int v = bytes[s];
        const int now = v < step ? step + v / 2 : v + step / 2;
        bytes[s] = (uint8_t)std::min(now, 255);
    }
}

int enchant(Tk2Champion *c, int target, int power, int pay, Tk2EnchantmentHook hook, void *user,
            bool v4) {
    if (!c) return 0;
    int result = 1;
    if (pay) {
        if (c->mana == 0) return 0;
        if (c->mana > 3) {
            c->mana = v4 ? 4 : (uint16_t)(c->mana - 4);
        } else {
            c->mana = 0;
            power /= 2;
            result = 0;
        }
    }
    if (hook) hook(user, 15, target, power >> 5, power & 0xFFFF);
    return result;
}

}  // namespace

int tk2_v1_add_coin_to_wallet(int box, int coin, const Tk2WalletOps *ops, void *user) {
    return add_coin(box, coin, ops, user, true);
}

int tk2_v1_add_coin_to_wallet_spx(int box, int coin, const Tk2WalletOps *ops, void *user) {
    return add_coin(box, coin, ops, user, false);
}

int tk2_v1_take_coin_from_wallet(int box, int k, const Tk2WalletOps *o, void *user) {
    if (!o || !o->coin_types || k < 0 || k >= o->coin_type_count || !o->first || !o->next ||
        !o->database || !o->item_type || !o->stack || !o->set_stack || !o->remove || !o->create_coin)
        return 0xFFFF;
    const int wanted = o->coin_types[k];
    int link = o->first(user, box), chosen = -1;
    if (link < 0 || link >= 0xFFFE) return 0xFFFF;
    for (int n = 0; n < 65536 && link >= 0 && link < 0xFFFE; ++n) {
        if (o->database(user, link) != 10) return 0xFFFF;
        if (o->item_type(user, link) == wanted) chosen = link;
        link = o->next(user, link);
    }
    if (chosen < 0) return 0xFFFF;
    const int count = o->stack(user, chosen);
    if (count > 0) {
        o->set_stack(user, chosen, count - 1);
        return o->create_coin(user, wanted);
    }
    o->remove(user, box, chosen);
    return chosen;
}

int tk2_v1_hero_cast_enchantment(Tk2Champion *c, int target, int power, int pay,
                                 Tk2EnchantmentHook hook, void *user) {
    return enchant(c, target, power, pay, hook, user, false);
}

int tk2_v1_hero_cast_enchantment_spx_v4(Tk2Champion *c, int target, int power, int pay,
                                        Tk2EnchantmentHook hook, void *user) {
    return enchant(c, target, power, pay, hook, user, true);
}

void tk2_v1_shoot_champion_missile(int x, int y, int facing, int champion_cell, int missile, int a,
                                   int b, int c, const Tk2LaunchOps *ops, void *user) {
    if (!ops || !ops->launch) return;
    const int f = facing & 3;
    const int relative = (champion_cell - f) & 3;
    const int cell = relative == 0 || relative == 3 ? f : (f + 1) & 3;
    ops->launch(user, missile, x, y, f, cell, std::min(a, 255), std::min(b, 255), std::min(c, 255));
    if (ops->hook) ops->hook(user, 4);
    if (ops->final_hook) ops->final_hook(user, f);
}

int tk2_v1_cast_champion_missile_spell(Tk2Champion *ch, int x, int y, int facing, int missile,
                                       int power, int cost, const Tk2LaunchOps *ops, void *user) {
    if (!ch || ch->mana < cost) return 0;
    ch->mana = (uint16_t)(ch->mana - cost);
    ch->flags |= 0x0800;
    const int k = 10 - std::min(ch->mana / 32, 6);
    int a = power, b = 90, c = k;
    if (power < 4 * k) {
        a = power + 4;
        c = (power + 4) / 4;
    }
    tk2_v1_shoot_champion_missile(x, y, facing, ch->cell, missile, a, b, c, ops, user);
    return 1;
}

void tk2_v1_hero_bring_to_life(int index, const Tk2RevivalOps *ops, void *user) {
    if (!ops || !ops->champion) return;
    Tk2Champion *c = ops->champion(user, index);
    if (!c) return;
    const uint16_t health = c->health;
    c->health = 0;  // so that it does not hold a cell while one is sought
    const int f = ops->party_facing & 3;
    const bool keep = c->cell != 255 && ops->cell_holder && ops->cell_holder(user, c->cell & 3) == -1;
    if (!keep && ops->cell_holder) {
        for (int d : {0, 1, 2, 3}) {
            const int cell = (f + d) & 3;
            if (ops->cell_holder(user, cell) == -1) {
                c->cell = (uint8_t)cell;
                break;
            }
        }
    }
    c->direction = (uint8_t)f;
    c->health = health;
    if (ops->hook) ops->hook(user);
    const int h = c->max_health;
    c->max_health = (uint16_t)std::max(h - h / 64 - 1, 25);
    c->health = (uint16_t)(c->max_health / 2);
    c->flags |= 0x4000;
    c->potion_kind = 0;
    c->potion_power = 0;
    if (ops->final_hook) ops->final_hook(user);
}

void tk2_v1_adjust_hand_cooldown(uint8_t *bytes, int t, int slot, int quarter) {
    const uint16_t base = (uint16_t)(t + t / 4);
    cooldown(bytes, slot, (uint16_t)(quarter ? base / 4 + 2 : base + 2));
}

void tk2_v1_adjust_hand_cooldown_spx_v4(uint8_t *bytes, int t, int slot, int quarter) {
    cooldown(bytes, slot, (uint16_t)(quarter ? t / 4 + 2 : t + 2));
}

int tk2_v1_hero_attack_party(int attack, int a, int b, const Tk2PartyHitOps *ops, void *user) {
    if (attack == 0 || !ops || !ops->count || !ops->wound || !ops->random) return 0;
    const int e = attack / 8;
    const int count = std::min(ops->count(user), 4);
    int mask = 0;
    for (int i = 0; i < count; ++i) {
        const int damage = std::max(attack - e - 1 + ops->random(user, 2 * e + 2), 1);
        if (ops->wound(user, i, damage, a, b)) mask |= 1 << i;
    }
    return mask;
}
