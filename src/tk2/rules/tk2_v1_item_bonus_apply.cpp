/*
 * Adds the bonuses of carried items to champion records, for a new game, for a single item change
 * and for a loaded party. The three entry points share one path: look up the item's bonus through
 * callbacks into the dungeon and graphics data, then add its deltas to the champion. The lookup
 * context is reused from item to item, with its error mark cleared each time. Every exit fills the
 * caller's receipt, if there is one.
 */
#include "tk2/rules/tk2_v1_item_bonus_apply.h"

#include <cstring>

#include "shared/core/gk_fnv.h"

namespace {

Tk2ItemBonusCallbacks callbacks(Tk2ItemBonusContext *c) {
    return {tk2_v1_wmsave_item_bonus_query_dbspec, tk2_v1_wmsave_item_bonus_fit,
            tk2_v1_wmsave_item_bonus_retrieve, tk2_v1_wmsave_item_bonus_query_cls2, c};
}

// The bonus of one item; false when an item or lookup failed.
bool bonus_of(Tk2ItemBonusContext *c, uint16_t item, int slot, int mode, Tk2ItemBonusResult *r) {
    // Bits 10 to 13 select the record class, and only 5 to 10 are accepted: 0x1C05 gives 7 and
    // passes. The marker values 0xFFFE and 0xFFFF are not items and fail.
    const int db = (item >> 10) & 15;
    if (item >= 0xFFFE || db < 5 || db > 10 ||
        !tk2_v1_dungeon_get_thing_record(c->dungeon, item, nullptr, nullptr, nullptr))
        return false;
    c->error = 0;
    const Tk2ItemBonusCallbacks cb = callbacks(c);
    const Tk2ItemBonusInput in{item, item, (int16_t)slot, (int16_t)mode};
    tk2_v1_PROCESS_ITEM_BONUS(&in, &cb, r);
    // Both must be tested: the routine can refuse by itself, and a failed lookup shows only in the
    // context.
    return !r->refused && !c->error;
}

void apply(Tk2Champion &ch, const Tk2ItemBonusResult &r, Tk2BonusApplyReceipt *receipt) {
    // Deltas are added to what is already there, so applying the same item twice counts it twice.
    for (int i = 0; i < 7; ++i) ch.stat_bonus[i] = (int8_t)(ch.stat_bonus[i] + r.stat_delta[i]);
    for (int i = 0; i < 20; ++i) ch.skill_bonus[i] = (int8_t)(ch.skill_bonus[i] + r.skill_delta[i]);
    ch.walk_bonus = (int8_t)(ch.walk_bonus + r.bonus51);
    ch.flags |= r.redraw;
    if (receipt) {
        receipt->bonus_total += r.total;
        receipt->extra_total += r.bonus50;
    }
}

void mix(Tk2BonusApplyReceipt *r, uint32_t v) {
    // Each word is chained onto the last, so the check depends on slot order as well as on the
    // items.
    if (r) r->check = gk_fnv1a32_word(r->check, v);
}

bool valid(const Tk2Dungeon *d, const Tk2GdatLoader *l) { return d && d->image && l && l->ready; }

}  // namespace

// Applies the items of the whole party in mode 1 and works out each load anew. It stops at the
// first item that fails, and the receipt then names the champion, slot and item; bonuses added
// before that point stay.
int tk2_v1_new_game_apply_source_item_bonuses(Tk2PartyState *party, const Tk2Dungeon *d,
                                              const Tk2GdatLoader *l,
                                              Tk2BonusApplyReceipt *receipt) {
    Tk2BonusApplyReceipt r{};
    r.check = 0x811C9DC5u;
    r.slot = -1;
    auto finish = [&](int answer) {
        r.done = answer;
        r.failed = !answer;
        if (receipt) *receipt = r;
        return answer;
    };
    if (!party || party->champion_count < 1 || party->champion_count > 4 || !valid(d, l))
        return finish(0);
    Tk2ItemBonusContext c{d, l, 0};
    for (int ci = 0; ci < party->champion_count; ++ci) {
        Tk2Champion &ch = party->champions[ci];
        int32_t sum = 0;
        for (int s = 0; s < 30; ++s) {
            const uint16_t item = ch.items[s];
            // Mixed in before the empty test, so empty slots also shape the check.
            mix(&r, item);
            if (item == 0xFFFF) continue;
            Tk2ItemBonusResult b;
            Tk2WeightRecord w;
            if (!bonus_of(&c, item, s, 1, &b) || !tk2_v1_query_source_item_weight(item, d, l, &w)) {
                r.champion = ci;
                r.slot = s;
                r.item = item;
                return finish(0);
            }
            apply(ch, b, &r);
            sum += w.weight;
            ++r.applied;
        }
        // The load is replaced by the sum of the weights, not added to the old one.
        ch.load = (uint16_t)sum;
        ch.flags |= 0x1000;
    }
    return finish(1);
}

int tk2_v1_process_source_item_bonus_for_timer(Tk2Champion *ch, int index, uint16_t item, int slot,
                                               int mode, const Tk2Dungeon *d,
                                               const Tk2GdatLoader *l,
                                               Tk2BonusApplyReceipt *receipt) {
    Tk2BonusApplyReceipt r{};
    r.champion = index;
    r.slot = slot;
    r.item = item;
    auto finish = [&](int answer) {
        r.done = answer;
        r.failed = !answer;
        if (receipt) *receipt = r;
        return answer;
    };
    if (!ch || !valid(d, l)) return finish(0);
    Tk2ItemBonusContext c{d, l, 0};
    Tk2ItemBonusResult b;
    if (!bonus_of(&c, item, slot, mode, &b)) return finish(0);
    // Taken before the bonus is applied, because weighing the other items can still fail and must
    // then leave the champion as it was.
    const Tk2Champion saved = *ch;
    apply(*ch, b, &r);
    // Only a result marked done has the load summed again, over all 30 slots and not just the
    // changed item.
    if (b.done) {
        int32_t sum = 0;
        for (int s = 0; s < 30; ++s) {
            const uint16_t carried = ch->items[s];
            if (carried == 0xFFFF) continue;
            Tk2WeightRecord w;
            // A chain end fails the call here, where the routine for a loaded party clears it to
            // empty.
            if (carried == 0xFFFE || !tk2_v1_query_source_item_weight(carried, d, l, &w)) {
                *ch = saved;
                return finish(0);
            }
            sum += w.weight;
        }
        ch->load = (uint16_t)sum;
    }
    r.applied = 1;
    return finish(1);
}

// Applies bonuses in mode 0 to all possession slots and then to the held item. Unlike the other
// two entry points it weighs nothing and leaves the loads alone.
int tk2_v1_wmsave_process_source_item_bonus_roots(Tk2Champion *champions, int count, int leader,
                                                  uint16_t *held, const Tk2Dungeon *d,
                                                  const Tk2GdatLoader *l,
                                                  Tk2BonusApplyReceipt *receipt) {
    Tk2BonusApplyReceipt r{};
    r.check = 0x811C9DC5u;
    auto finish = [&](int answer) {
        r.done = answer;
        r.failed = !answer;
        if (receipt) *receipt = r;
        return answer;
    };
    // A leader is needed even when no held item is passed, so a count of 0 fails too.
    if (!champions || count < 0 || count > 4 || leader < 0 || leader >= count || !valid(d, l))
        return finish(0);
    Tk2ItemBonusContext c{d, l, 0};
    // The champion record is packed: slots are passed by value and written
    // back, never bound to a reference.
    auto one = [&](Tk2Champion &ch, int ci, int slot, uint16_t *item, int32_t &applied,
                   int32_t &cleared) {
        // Returns true for an empty or cleared slot as well as an applied item; false means the
        // bonus lookup failed, with its place noted in the receipt.
        const uint16_t link = *item;
        mix(&r, link);
        if (link == 0xFFFF) return true;
        if (link == 0xFFFE) {
            // A chain end in a possession slot names nothing: repaired.
            *item = 0xFFFF;
            ++cleared;
            return true;
        }
        Tk2ItemBonusResult b;
        if (!bonus_of(&c, link, slot, 0, &b)) {
            r.champion = ci;
            r.slot = slot;
            r.item = link;
            return false;
        }
        apply(ch, b, &r);
        ++applied;
        return true;
    };
    for (int ci = 0; ci < count; ++ci)
        for (int s = 0; s < 30; ++s) {
            uint16_t link = champions[ci].items[s];
            const bool ok = one(champions[ci], ci, s, &link, r.applied, r.cleared);
            champions[ci].items[s] = link;
            if (!ok) return finish(0);
        }
    // The held item counts for the leader, under slot -1 and with its own counters. A null pointer
    // skips this step.
    if (held) {
        uint16_t link = *held;
        const bool ok = one(champions[leader], leader, -1, &link, r.held_applied, r.held_cleared);
        *held = link;
        if (!ok) return finish(0);
    }
    return finish(1);
}
