/*
 * Applies rule changes to champions and the party: stamina, coins, spells, revival, poison, timed
 * effects, turning, inventory, weight and combat figures. Little state is kept here: records come
 * in as pointers or through tables of callbacks, and the caller's user pointer goes back to each
 * callback. Most routines check the callbacks they need first and return a neutral value when one
 * is absent. Poison and potion effects live both in champion fields and in queued timers, so the
 * two have to be changed together. Object links are 16 bits wide, with 0xFFFE and 0xFFFF as end
 * and empty markers.
 */
#include "tk2/rules/tk2_v1_champion_routines.h"

#include <algorithm>
#include <cstdlib>

// A positive amount drains stamina and a negative one restores it, up to max_stamina. Overdraft
// becomes a wound of half its size: stamina 5 less 12 gives -7, so stamina is set to 0 and the
// wound is 3. The result is the size of the request, not the change really made.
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

// The stack value counts the coins beyond the first, so a lone coin has 0 and a full stack 63.
// Both checks run before anything is changed, and their own zero answer is passed back.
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
    // Links have 16 bits, so 65536 steps cover any chain without repeats, and the bound ends one
    // that loops.
    for (int n = 0; n < 65536 && link >= 0 && link < 0xFFFE; ++n) {
        const int db = o->database(user, link);
        if (db != 10) return strict ? (db != 0) : 0;
        if (o->item_type(user, link) == type && o->stack(user, link) <= 62) {
            o->set_stack(user, link, o->stack(user, link) + 1);
            // The coin now exists only as one more in the stack's count, so its own object is
            // released.
            o->free_object(user, coin);
            return 1;
        }
        link = o->next(user, link);
    }
    // A coin that found no stack with room starts a new one at the end of the chain, with no extra
    // coins counted.
    o->set_stack(user, coin, 0);
    o->append(user, box, coin);
    return 1;
}

// The larger of the old value and the step counts in full and the smaller by half: 10 with step 20
// gives 25, and 30 with step 20 gives 40. Slot -1 applies this to bytes 0 to 2; byte 3 is reached
// only by naming it.
void cooldown(uint8_t *bytes, int slot, int step) {
    if (!bytes || slot < -1 || slot > 3) return;
    const int from = slot < 0 ? 0 : slot, to = slot < 0 ? 2 : slot;
    for (int s = from; s <= to; ++s) {
        const int v = bytes[s];
        const int now = v < step ? step + v / 2 : v + step / 2;
        // The cap keeps a large sum from wrapping round to a short cooldown in the byte.
        bytes[s] = (uint8_t)std::min(now, 255);
    }
}

// A result of 0 does not mean that nothing happened. With pay set, a champion with no mana stops
// before the hook, but one with 1 to 3 mana loses it all and still casts at half power. Power 100
// then reaches the hook as 50, with 50 >> 5 = 1 as its level.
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

// Returns a link to one coin of type k, or 0xFFFF. From a stack with extras the count drops by one
// and a new coin object is made; a lone coin is itself unlinked and returned.
int tk2_v1_take_coin_from_wallet(int box, int k, const Tk2WalletOps *o, void *user) {
    if (!o || !o->coin_types || k < 0 || k >= o->coin_type_count || !o->first || !o->next ||
        !o->database || !o->item_type || !o->stack || !o->set_stack || !o->remove || !o->create_coin)
        return 0xFFFF;
    const int wanted = o->coin_types[k];
    int link = o->first(user, box), chosen = -1;
    if (link < 0 || link >= 0xFFFE) return 0xFFFF;
    for (int n = 0; n < 65536 && link >= 0 && link < 0xFFFE; ++n) {
        // A single object of another database anywhere in the box refuses the request, which is
        // why the whole chain is walked before anything changes.
        if (o->database(user, link) != 10) return 0xFFFF;
        // Later matches overwrite earlier ones, so the coin comes from the last matching stack.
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

// The launch cell is one of the two front cells, on the champion's own side. With facing 1, a
// champion in cell 0 has relative 3 and launches from cell 1, while one in cell 2 has relative 1
// and launches from cell 2.
void tk2_v1_shoot_champion_missile(int x, int y, int facing, int champion_cell, int missile, int a,
                                   int b, int c, const Tk2LaunchOps *ops, void *user) {
    if (!ops || !ops->launch) return;
    const int f = facing & 3;
    const int relative = (champion_cell - f) & 3;
    const int cell = relative == 0 || relative == 3 ? f : (f + 1) & 3;
    // Only the upper end of the three values is limited here; negative ones pass through.
    ops->launch(user, missile, x, y, f, cell, std::min(a, 255), std::min(b, 255), std::min(c, 255));
    if (ops->hook) ops->hook(user, 4);
    if (ops->final_hook) ops->final_hook(user, f);
}

// The cost is taken first, so the mana left over sets k, from 10 when nearly empty down to 4 at
// 192 or more. With 100 mana left, k is 10 - 3 = 7: power 40 goes out as 40 with c = 7, but power
// 20 is below 28 and goes out as 24 with c = 6.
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

// Each revival costs maximum health: 100 becomes 100 - 1 - 1 = 98, and health is set to 49. The
// maximum ends at no less than 25, even if it was lower before.
void tk2_v1_hero_bring_to_life(int index, const Tk2RevivalOps *ops, void *user) {
    if (!ops || !ops->champion) return;
    Tk2Champion *c = ops->champion(user, index);
    if (!c) return;
    const uint16_t health = c->health;
    c->health = 0;  // so that it does not hold a cell while one is sought
    const int f = ops->party_facing & 3;
    // The old cell is kept only if it was a real one and nobody holds it now; otherwise the search
    // starts at the cell numbered like the party's facing and takes the first free one.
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
    // The earlier health is put back for the hook, which therefore runs before the new maximum and
    // health are worked out.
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

// The time is raised by a quarter before use: t = 20 gives 25, so the step is 27, or 25 / 4 + 2 =
// 8 with quarter set.
void tk2_v1_adjust_hand_cooldown(uint8_t *bytes, int t, int slot, int quarter) {
    const uint16_t base = (uint16_t)(t + t / 4);
    cooldown(bytes, slot, (uint16_t)(quarter ? base / 4 + 2 : base + 2));
}

// Uses the time without the added quarter: t = 20 gives a step of 22, or 7 with quarter set.
void tk2_v1_adjust_hand_cooldown_spx_v4(uint8_t *bytes, int t, int slot, int quarter) {
    cooldown(bytes, slot, (uint16_t)(quarter ? t / 4 + 2 : t + 2));
}

// Rolls separately for each of the first four champions and returns a mask with bit i set where
// wound reported non-zero. For attack 40, e is 5 and the damage is 34 plus random(12), so rolls of
// 0 to 11 spread it over 34 to 45. Damage is at least 1.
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

namespace {

bool timer_ops(const Tk2ChampionTimerOps *o) { return o && o->champion && o->timer_count && o->timer; }

// The timer stores its strength unsigned; the cast brings back negative strengths, which the light
// timers rely on.
int value_of(const Tk2Timer &t) { return (int16_t)t.word_a; }

}  // namespace

// Wounds at once, then queues a type 75 timer with the strength one lower, so the poison fades
// step by step. Strength 100 wounds for 130 / 64 = 2 and queues 99.
int tk2_v1_process_poison(int i, int s, const Tk2ChampionTimerOps *o, void *user) {
    if (!o || !o->champion || !o->wound || !o->queue) return 0;
    Tk2Champion *c = o->champion(user, i);
    if (!c || (o->gate && o->gate(user, i))) return 0;
    o->wound(user, i, std::max(1, (s + 30) / 64), 0, 0);
    c->flags |= 0x2800;
    int m = s - 1;
    if (m > 0) {
        // The sum of strengths in poison is held to 3072. A new dose is cut to the room left, and
        // with no room no timer is queued, so poison and poison_count still match the queue.
        m = std::min(m, 3072 - (int)c->poison);
        if (m > 0) {
            c->poison = (uint16_t)(c->poison + m);
            ++c->poison_count;
            o->queue(user, 75, i, m, 36);
        }
    }
    return 1;
}

// Spends m on the champion's poison timers in queue order. With strengths 30 and 50 and m = 60,
// the first is removed and the second drops to 20, while poison falls by 60. The result is 1 even
// if there was nothing to cure.
int tk2_v1_cure_poison(int i, int m, const Tk2ChampionTimerOps *o, void *user) {
    if (!timer_ops(o) || !o->remove) return 0;
    Tk2Champion *c = o->champion(user, i);
    if (!c) return 0;
    const int n = o->timer_count(user);
    for (int k = 0; k < n && c->poison_count > 0 && m >= 1; ++k) {
        Tk2Timer *t = o->timer(user, k);
        if (!t || t->type != 75 || t->actor != i) continue;
        const int v = value_of(*t);
        if (v <= m) {
            o->remove(user, k);
            c->poison = (uint16_t)(c->poison - v);
            --c->poison_count;
            m -= v;
        } else {
            t->word_a = (uint16_t)(v - m);
            c->poison = (uint16_t)(c->poison - m);
            break;
        }
    }
    return 1;
}

int tk2_v1_cure_plague(int i, int type, const Tk2ChampionTimerOps *o, void *user) {
    if (!timer_ops(o) || !o->remove || !o->champion(user, i)) return 0;
    // Walking from the end means that a removal which shifts later timers down cannot move one not
    // yet visited.
    for (int k = o->timer_count(user) - 1; k >= 0; --k) {
        const Tk2Timer *t = o->timer(user, k);
        if (t && t->type == type && t->actor == i) o->remove(user, k);
    }
    if (o->clear_plague) o->clear_plague(user, i);
    return 1;
}

// A type 72 timer serves several champions at once, its actor byte being a mask of them. The first
// pass drops dead champions and clears potions of another kind; the second adds the new power. The
// returned mask names those who were affected.
int tk2_v1_proceed_enchantment_self(int mask, int kind, int power, int last, const Tk2ChampionTimerOps *o,
                                    void *user) {
    if (!timer_ops(o) || !o->remove) return 0;
    int added = power;
    for (int i = 0; i < 4; ++i) {
        if (!(mask & 1 << i)) continue;
        Tk2Champion *c = o->champion(user, i);
        if (!c || c->health == 0) {
            mask &= ~(1 << i);
            continue;
        }
        if (c->potion_kind != kind) {
            c->potion_power = 0;
            for (int k = o->timer_count(user) - 1; k >= 0; --k) {
                Tk2Timer *t = o->timer(user, k);
                if (!t || t->type != 72 || !(t->actor & 1 << i)) continue;
                // Only this champion leaves the older effect; the timer survives while any other
                // bit remains.
                t->actor = (uint8_t)(t->actor & ~(1 << i));
                if (t->actor == 0) o->remove(user, k);
            }
        } else if (c->potion_power > 50) {
            // One champion already above 50 in the same kind cuts the gain to a quarter for the
            // whole mask, because a single timer carries one strength for all: power 80 becomes
            // 20.
            added = power / 4;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (!(mask & 1 << i)) continue;
        // No null check is needed here, since the first pass took such champions out of the mask.
        Tk2Champion *c = o->champion(user, i);
        c->potion_kind = (uint8_t)kind;
        c->potion_power = (uint16_t)(c->potion_power + added);
    }
    if (o->hook) o->hook(user, 72, mask, added);
    // The hook is told even when nobody is left, but a timer without champions is not queued.
    if (o->queue && mask) o->queue(user, 72, mask, added, last);
    return mask;
}

// Rebuilds totals by scanning the whole queue. Potion strengths are added to what the champions
// already hold, so a second run without clearing them counts them twice. The output is zeroed
// before the checks and so is defined even when 0 is returned.
int tk2_v1_proceed_global_effect_timers(const int16_t *light, int size, const Tk2ChampionTimerOps *o, void *user,
                                        Tk2GlobalEffectTotals *out) {
    Tk2GlobalEffectTotals r{};
    if (out) *out = r;
    if (!timer_ops(o) || !light || size < 16) return 0;
    const int n = o->timer_count(user);
    for (int k = 0; k < n; ++k) {
        const Tk2Timer *t = o->timer(user, k);
        if (!t) continue;
        const int v = value_of(*t);
        switch (t->type) {
        case 14:
            ++r.type14;
            if (o->hook) o->hook(user, 14, k, 0);
            break;
        case 70:
            // The sign picks the direction: -3 adds light[3], while 3 takes away twice light[3].
            // The range test keeps the index within the 16 entries demanded above.
            if (v >= -15 && v <= 15 && v != 0) r.light += v < 0 ? light[-v] : -2 * light[v];
            break;
        case 71: ++r.type71; break;
        case 73: ++r.type73; break;
        case 72:
            for (int i = 0; i < 4; ++i)
                if (t->actor & 1 << i)
                    if (Tk2Champion *c = o->champion(user, i); c && c->health)
                        c->potion_power = (uint16_t)(c->potion_power + v);
            break;
        case 75:
            // One per timer, as the recount does; the poisoning itself keeps
            // the strengths' sum.
            if (Tk2Champion *c = o->champion(user, t->actor)) ++c->poison;
            break;
        default: break;
        }
    }
    if (out) *out = r;
    return 1;
}

// The timer word is reset for a dead champion too; only the flag depends on health.
int tk2_v1_process_timer_0c(int i, const Tk2ChampionTimerOps *o, void *user) {
    Tk2Champion *c = o && o->champion ? o->champion(user, i) : nullptr;
    if (!c) return 0;
    c->timer_word = -1;
    if (c->health) c->flags |= 0x0800;
    return 1;
}

// Stairs come first, then a destination that moves the party, and only then an ordinary turn.
// Either of the first two ends the call with the facing untouched by this routine.
int tk2_v1_perform_turn_squad(int direction, const Tk2TurnSquadOps *o, void *user) {
    if (direction == 0 || !o || !o->square || !o->presence || !o->facing || !o->set_facing) return 0;
    if (o->first) o->first(user);
    const int square = o->square(user);
    if ((square & 0xE0) == 0x60) {
        if (o->stairs) o->stairs(user, square & 0x04);
        return 1;
    }
    int map = 0, x = 0, y = 0;
    if (o->destination && o->destination(user, &map, &x, &y)) {
        if (o->move) o->move(user, map, x, y);
        return 1;
    }
    // The two presence calls bracket the change, so the first still sees the old facing and the
    // second the new one.
    o->presence(user, -1, 1, 0, 0);
    // Adding 3 modulo 4 is a step back: from facing 0, direction 2 leads to 1 and any other
    // non-zero direction to 3.
    o->set_facing(user, (o->facing(user) + (direction == 2 ? 1 : 3)) & 3);
    o->presence(user, -1, 1, 1, 0);
    return 1;
}

// The choice is stored as index + 1, so champion 0 is stored as 1. Dead champions are refused
// before any state changes.
int tk2_v1_set_spelling_champion(int index, const Tk2SpellingOps *o, void *user) {
    Tk2Champion *c = o && o->champion && o->spelling && o->panel ? o->champion(user, index) : nullptr;
    if (!c || c->health == 0) return 0;
    *o->spelling = index + 1;
    o->panel[0] = 2;
    o->panel[1] = 1;
    o->panel[2] = 0;
    if (o->panel_hook) o->panel_hook(user, -1);
    if (o->change_hook) o->change_hook(user, 0);
    return 1;
}

// The state is updated before the callbacks, so both already find it awake.
void tk2_v1_resume_from_wake(Tk2WakeState *s, void (*wake)(void *), void (*send)(void *, int), void *user) {
    if (!s) return;
    s->awake = 1;
    s->sleeping = 0;
    s->mode = 8;
    if (wake) wake(user);
    if (send) send(user, 5);
}

void tk2_v1_champion_squad_recompute_position(int position, int pending, void (*hook)(void *, int), void *user) {
    // Bit 15 is set on the position handed over; with nothing pending the hook is not called.
    if (pending && hook) hook(user, position | 0x8000);
}

// Ranges are tried in the order given and slots upwards within each, so the order of the table is
// the order of preference. The database sits in bits 10 to 13 of the link: 0x1805 gives 6. A range
// marked 0xFFFF takes any database.
int tk2_v1_add_item_to_player(uint16_t *slots, int count, uint16_t item, const Tk2SlotRange *ranges, int n,
                              Tk2SlotFitFn fit, void *user) {
    if (!slots || !ranges || item >= 0xFFFE) return 0;
    const uint16_t db = (item >> 10) & 15;
    for (int r = 0; r < n; ++r) {
        if (ranges[r].database != 0xFFFF && ranges[r].database != db) continue;
        for (int s = ranges[r].first; s <= ranges[r].last && s < count; ++s) {
            if (s < 0 || slots[s] != 0xFFFF || (fit && !fit(user, s, item))) continue;
            slots[s] = item;
            return 1;
        }
    }
    return 0;
}

int tk2_v1_add_item_to_player_spx_v4(uint16_t *slots, int count, uint16_t item, Tk2SlotFitFn fit, void *user) {
    // Slots 0 and 1 are offered only to databases 5 and 6, and only after slots 2 to 5 and 10 are
    // ruled out; 13 to 29 come last.
    static const Tk2SlotRange kRanges[] = {{2, 5, 0xFFFF}, {10, 10, 0xFFFF}, {0, 1, 5}, {0, 1, 6}, {13, 29, 0xFFFF}};
    return tk2_v1_add_item_to_player(slots, count, item, kRanges, 5, fit, user);
}

// Burns one unit from each lit item in the hands of up to four champions, from the last champion
// to the first and hand 1 before hand 0.
int tk2_v1_burn_player_lighting_items(const Tk2BurnOps *o, void *user) {
    if (!o || !o->count || !o->hand_item || !o->attributes || !o->charge || !o->set_charge) return 0;
    int last = std::min(o->count(user), 4) - 1;
    if (last >= 0 && o->skip_last && o->skip_last(user)) --last;
    int burned = 0;
    for (int c = last; c >= 0; --c)
        for (int hand = 1; hand >= 0; --hand) {
            const int item = o->hand_item(user, c, hand);
            if (item < 0 || !(o->attributes(user, item) & 0x10)) continue;
            const int charge = o->charge(user, item);
            if (charge <= 0) continue;
            o->set_charge(user, item, charge - 1);
            burned = 1;
            // The charge has already been set to 0 when the item is reported as emptied.
            if (charge == 1 && o->emptied) o->emptied(user, c, hand, item);
        }
    // The light is refreshed once, after all charges are final.
    if (burned && o->light) o->light(user);
    return burned;
}

int tk2_v1_drop_player_items(Tk2Champion *c, const int *slots, int count, int x, int y, int cell,
                             void (*drop)(void *, uint16_t, int, int), void *user) {
    if (!c || !slots || !drop) return 0;
    int dropped = 0;
    for (int i = 0; i < count; ++i) {
        const int s = slots[i];
        if (s < 0 || s >= 30 || c->items[s] == 0xFFFF) continue;
        // The top two bits of the link are replaced by the target cell: 0x1805 dropped in cell 2
        // becomes 0x9805.
        const uint16_t link = (uint16_t)((cell & 3) << 14 | (c->items[s] & 0x3FFF));
        // Emptied before the callback, so the item is never in the slot and on the floor together;
        // a slot listed twice is dropped once.
        c->items[s] = 0xFFFF;
        drop(user, link, x, y);
        ++dropped;
    }
    return dropped;
}

// Uses the first empty slot from 13 to 29. The supply is asked only once a slot is found, so no
// item is produced without a place for it.
int tk2_v1_put_item_to_player(Tk2Champion *c, int count, uint16_t (*supply)(void *), void *user) {
    if (!c || c->health == 0 || count <= 13 || !supply) return 0;
    for (int s = 13; s <= std::min(count - 1, 29); ++s)
        if (c->items[s] == 0xFFFF) {
            c->items[s] = supply(user);
            return 1;
        }
    return 0;
}

void tk2_v1_hero_init(Tk2HeroState *h) {
    if (h) *h = Tk2HeroState{};
}

void tk2_v1_party_init(Tk2PartyHeroStates *p) {
    if (!p) return;
    for (Tk2HeroState &h : p->heroes) tk2_v1_hero_init(&h);
    for (uint16_t &w : p->words) w = 0;
}

// Cells and directions turn by the same amount, which keeps the formation as seen from the party.
// From facing 3 to 0 the turn is 1, and a champion in cell 3 moves to cell 0.
void tk2_v1_party_rotate(Tk2PartyState *p, int facing, Tk2RotateWords *w) {
    if (!p) return;
    const int turn = (facing - p->facing) & 3;
    for (int i = 0; i < std::min<int>(p->champion_count, 4); ++i) {
        Tk2Champion &c = p->champions[i];
        c.cell = (uint8_t)((c.cell + turn) & 3);
        c.direction = (uint8_t)((c.direction + turn) & 3);
    }
    p->facing = (uint16_t)(facing & 3);
    // In relative mode the second facing is the base moved by this turn; otherwise it follows the
    // party.
    if (w) w->second_facing = (uint16_t)(w->relative ? (w->base + turn) & 3 : facing & 3);
}

void tk2_v1_party_set_hero_flags(Tk2PartyState *p) {
    if (p)
        for (int i = 0; i < std::min<int>(p->champion_count, 4); ++i) p->champions[i].flags |= 0x4000;
}

void tk2_v1_reset_squad_dir(Tk2PartyState *p, int direction) {
    if (p)
        for (int i = 0; i < std::min<int>(p->champion_count, 4); ++i)
            p->champions[i].direction = (uint8_t)(direction & 3);
}

int tk2_v1_get_player_weight(const Tk2Champion *c, int extra, int flag) {
    if (!c || c->health == 0) return 0;
    return c->load + (flag ? extra : 0);
}

// Returns the sum without storing it in the champion's load, so the caller has to do that; only
// flag 0x1000 is set. Container contents count one level deep, and 1024 steps bound a looping
// chain.
int tk2_v1_calc_player_weight(Tk2Champion *c, const Tk2WeightOps *o, void *user) {
    if (!c || !o || !o->weight) return -1;
    int sum = 0;
    for (int slot = 0; slot < 30; ++slot) {
        const uint16_t link = c->items[slot];
        if (link >= 0xFFFE) continue;
        sum += o->weight(user, link);
        if (!o->container || !o->first || !o->next || !o->container(user, link)) continue;
        int inside = o->first(user, link);
        for (int n = 0; n < 1024 && inside >= 0 && inside < 0xFFFE; ++n) {
            sum += o->weight(user, (uint16_t)inside);
            inside = o->next(user, (uint16_t)inside);
        }
    }
    c->flags |= 0x1000;
    return sum;
}

// Index -1 leaves the party without a leader, and a dead champion cannot be chosen. Both the old
// and the new leader are flagged 0x1400, except a new one whose sheet, numbered index + 1, matches
// the one passed in.
int tk2_v1_select_champion_leader(Tk2PartyState *p, int index, int sheet) {
    if (!p || index < -1 || index >= std::min<int>(p->champion_count, 4)) return 0;
    if (index >= 0 && p->champions[index].health == 0) return 0;
    if (p->leader >= 0 && p->leader < 4) p->champions[p->leader].flags |= 0x1400;
    if (index >= 0 && sheet != index + 1) p->champions[index].flags |= 0x1400;
    p->leader = index;
    return 1;
}

namespace {

// A champion slot (below 30) or a chest slot; the champion record is
// packed, so its slots are read and written by member, never by pointer.
bool slot_exists(const Tk2Champion *c, int slot, const Tk2PossessionOps *o) {
    // For slots below 30 the options may be null, so a caller can do without them unless it uses a
    // chest.
    if (slot >= 0 && slot < 30) return c != nullptr;
    return slot >= 30 && o && o->chest && slot - 30 < o->chest_count;
}

uint16_t read_slot(const Tk2Champion *c, int slot, const Tk2PossessionOps *o) {
    return slot < 30 ? c->items[slot] : o->chest[slot - 30];
}

void write_slot(Tk2Champion *c, int slot, const Tk2PossessionOps *o, uint16_t v) {
    if (slot < 30)
        c->items[slot] = v;
    else
        o->chest[slot - 30] = v;
}

}  // namespace

int tk2_v1_equip_item_to_hand(Tk2Champion *c, int slot, uint16_t link, const Tk2PossessionOps *o, void *user) {
    if (!slot_exists(c, slot, o)) return 0;
    // The top two bits, which hold a cell for an object on the floor, are cleared: 0x9805 is
    // stored as 0x1805.
    write_slot(c, slot, o, (uint16_t)(link & 0x3FFF));
    if (o && o->notify) o->notify(user, 1);
    return 1;
}

int tk2_v1_remove_possession(Tk2Champion *c, int index, int slot, const Tk2PossessionOps *o, void *user) {
    if (!slot_exists(c, slot, o)) return 0xFFFF;
    const uint16_t object = read_slot(c, slot, o);
    // This hook runs while the item is still in the slot, whereas the removed callback runs once
    // it is empty. That second callback is made for a slot that was already empty too.
    if (o && o->hand_hook && slot <= 1 && index == o->hand_champion && slot == o->hand_slot)
        o->hand_hook(user, index, slot);
    write_slot(c, slot, o, 0xFFFF);
    if (o && o->removed) o->removed(user, index, object, slot, -1);
    return object;
}

void tk2_v1_remove_object_from_hand(Tk2HeldObject *h, void (*notify)(void *, int), void *user) {
    if (!h) return;
    *h = Tk2HeldObject{0xFFFF, 0, 0, 255};
    if (notify) notify(user, 0);
}

// Each living champion counts 40, or 50 if the value reaches 10 or flag 0x0010 is set. Three
// living champions, one of them with a value of 12, give 130.
int tk2_v1_get_party_special_force(const Tk2PartyState *p, int (*value)(void *, int), void *user) {
    if (!p || !value) return 0;
    int force = 0;
    for (int i = 0; i < std::min<int>(p->champion_count, 4); ++i) {
        const Tk2Champion &c = p->champions[i];
        if (c.health == 0) continue;
        force += value(user, i) / 10 != 0 || (c.flags & 0x0010) ? 50 : 40;
    }
    return force;
}

// Load takes off up to half when it equals the maximum. For 60 with load 50 of 100 the value is 60
// - 15 = 45, halved to 22, or to 11 when asleep. A maximum below 1 skips the division.
int tk2_v1_use_dexterity_attribute(int base, int added, int load, int max_load, int sleeping, int lower,
                                   int reduction, Tk2DexterityResult *out) {
    const int s = base + added;
    int r = s - (max_load < 1 ? 0 : (s / 2) * load / max_load);
    r = std::max(r, 2);
    if (sleeping) r /= 2;
    r /= 2;
    // The upper limit is applied last and wins if the two limits cross.
    r = std::min(std::max(r, lower + 1), 100 - reduction);
    if (out) *out = Tk2DexterityResult{1, r};
    return r;
}
