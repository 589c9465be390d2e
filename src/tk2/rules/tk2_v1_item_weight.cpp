/*
 * Computes item weights, equipment bonuses and names by turning a link into its two classes and
 * reading word entries from the game data under them. Weight recurses through container contents,
 * with a shared context whose error flag, once raised, is not cleared here and makes the total
 * fail. Bonus words go through one rule that decides whether they apply and with which sign; the
 * bonus processor gathers the amounts into a result struct and changes no champion itself. The
 * rest queues a timed message or runs small item actions through caller-supplied callbacks.
 */
#include "tk2/rules/tk2_v1_item_weight.h"

#include <cstring>

#include "shared/core/gk_fnv.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/rules/tk2_v1_shop.h"

namespace {

// The first limits nesting depth, the second the number of links read in one container.
constexpr int kMaxDepth = 32, kMaxContents = 32;

int db_of(uint16_t link) { return (link >> 10) & 15; }

// Succeeds only when both classes are real. The tests for 255 are needed because both queries can
// report success without a class. c1 and c2 must not be null, and c2 is left untouched when class
// 1 already failed.
bool classes(Tk2ItemBonusContext *c, uint16_t item, uint8_t *c1, uint8_t *c2) {
    Tk2ItemClassResult r;
    return tk2_v1_wmproject_query_cls1_from_record_ex(item, c->dungeon, c1) && *c1 != 255 &&
           tk2_v1_wmproject_query_cls2_from_record(item, c->dungeon, c2, &r) && *c2 != 255;
}

// A missing entry and a stored 0 both return 0; only found tells them apart.
uint16_t entry_word(const Tk2GdatLoader *l, int c1, int c2, int entry, bool *found) {
    uint16_t w = 0;
    const int ok = tk2_v1_query_gdat_entry_data_index(l, c1, c2, TK2_GDAT_TYPE_WORD, entry, &w);
    if (found) *found = ok != 0;
    return ok ? w : 0;
}

// Folds a value into a running hash, so the result depends on the order in which items are
// visited.
void mix(Tk2WeightRecord *r, uint32_t v) {
    if (r) r->check = gk_fnv1a32_word(r->check, v);
}

// Bit 0x4000 makes the mode decide and ignores fit and 0x8000; without it the item must fit or
// 0x8000 must be set. The amount is the signed low byte, or the entire signed word with whole.
// Negative modes negate it so a bonus can be taken back: 0x80FB holds -5 and gives 5 in mode -1.
int apply_rule(int word, int fit, int mode, bool whole, bool dos) {
    if (word == 0) return 0;
    bool applies;
    if (word & 0x4000)
        applies = dos ? mode != 3 : (mode == -2 || mode == 2 || mode == 3);
    else
        applies = fit != 0 || (word & 0x8000);
    if (!applies) return 0;
    const int amount = whole ? (int16_t)word : (int8_t)(word & 0xFF);
    return mode < 0 ? -amount : amount;
}

}  // namespace

int tk2_v1_source_item_weight_value(Tk2ItemBonusContext *c, uint16_t item, int depth,
                                    Tk2WeightRecord *rec, int32_t *out) {
    if (out) *out = 0;
    // Ends without raising the error flag, unlike the failures below.
    if (item >= 0xFFFE || !c || !out) return 0;
    if (depth >= kMaxDepth) {
        if (rec) rec->too_deep = 1;
        c->error = 1;
        return 0;
    }
    uint8_t c1 = 255, c2 = 255;
    int size = 0;
    const uint8_t *r =
        c->dungeon ? tk2_v1_dungeon_get_thing_record(c->dungeon, item, nullptr, nullptr, &size)
                   : nullptr;
    const int db = db_of(item);
    if (!r || db < 5 || db > 10 || !classes(c, item, &c1, &c2)) {
        if (rec) rec->unknown = 1;
        c->error = 1;
        return 0;
    }
    if (rec) ++rec->records;
    int32_t w = entry_word(c->loader, c1, c2, 1, nullptr);
    const int per_charge = entry_word(c->loader, c1, c2, 52, nullptr);
    // Entry 52 is a weight per charge on top of the base weight in entry 1: base 3 and 2 per
    // charge with 4 charges make 11.
    if (per_charge) w += per_charge * tk2_v1_item_charge(item, r);
    mix(rec, item);
    mix(rec, (uint32_t)w);
    // Contents are weighed only when both 0x06 bits of byte 4 are clear; other database 9 items
    // count as a single piece.
    if (db == 9 && size >= 5 && !(r[4] & 6)) {
        Tk2GdatEntryDescriptor money{};
        const bool money_box =
            tk2_v1_query_gdat_entry(c->loader, 20, c2, 5, 64, &money) != 0 && money.found;
        int32_t coins = 0;
        int link = tk2_v1_dungeon_read_record_u16(c->dungeon, r + 2);
        // The end link is tested before the count, so 32 contents are accepted and a 33rd link
        // fails as a broken chain. A free link or a missing record fails the same way, giving no
        // partial weight.
        for (int n = 0; link != TK2_LINK_END; ++n) {
            int csize = 0;
            const uint8_t *content = n < kMaxContents && link != TK2_LINK_FREE && link >= 0
                                         ? tk2_v1_dungeon_get_thing_record(
                                               c->dungeon, (uint16_t)link, nullptr, nullptr, &csize)
                                         : nullptr;
            if (!content) {
                if (rec) rec->broken_chain = 1;
                c->error = 1;
                return 0;
            }
            if (rec) ++rec->contents;
            if (money_box && db_of((uint16_t)link) == 10) {
                uint8_t k1 = 255, k2 = 255;
                if (!classes(c, (uint16_t)link, &k1, &k2)) {
                    c->error = 1;
                    return 0;
                }
                // The stored charge is one less than the number of coins, so charge 0 still weighs
                // as one coin.
                coins += entry_word(c->loader, k1, k2, 1, nullptr) *
                         (tk2_v1_item_charge((uint16_t)link, content) + 1);
                if (rec) ++rec->coin_stacks;
            } else {
                int32_t inner = 0;
                // The inner call has already recorded the reason for its failure in the context or
                // record, so this only passes it on.
                if (!tk2_v1_source_item_weight_value(c, (uint16_t)link, depth + 1, rec, &inner))
                    return 0;
                w += inner;
            }
            link = tk2_v1_dungeon_read_record_u16(c->dungeon, content);
        }
        // Coins weigh a fifth of their sum, rounded up once over the whole box: 11 gives 3 and 10
        // gives 2.
        if (money_box) w += (coins + 4) / 5;
    }
    // Also catches an error raised before this call, so a context must start with error at 0.
    if (c->error) return 0;
    *out = w;
    return 1;
}

// The empty link 0xFFFF succeeds with weight 0. Counters and flags reach rec on failure too, which
// shows where the walk stopped.
int tk2_v1_query_source_item_weight(uint16_t item, const Tk2Dungeon *d, const Tk2GdatLoader *l,
                                    Tk2WeightRecord *rec) {
    Tk2WeightRecord r{};
    r.item = item;
    r.check = 0x811C9DC5u;
    auto finish = [&](int answer) {
        r.done = answer;
        r.failed = !answer;
        if (rec) *rec = r;
        return answer;
    };
    if (!d || !d->image || !l || !l->ready) return finish(0);
    if (item == 0xFFFF) return finish(1);
    Tk2ItemBonusContext c{d, l, 0};
    int32_t w = 0;
    if (!tk2_v1_source_item_weight_value(&c, item, 0, &r, &w)) return finish(0);
    r.weight = w;
    return finish(1);
}

// Reads the charge only. It does nothing once the context holds an error, so a run of calls stops
// at the first bad item.
int tk2_v1_source_item_weight_add_charge(Tk2ItemBonusContext *c, uint16_t item, int32_t *out) {
    if (out) *out = 0;
    if (!c || c->error || !c->dungeon) return 0;
    const uint8_t *r = tk2_v1_dungeon_get_thing_record(c->dungeon, item, nullptr, nullptr, nullptr);
    if (!r) {
        c->error = 1;
        return 0;
    }
    if (out) *out = tk2_v1_item_charge(item, r);
    return 1;
}

// Both classes are written even on failure, with 255 for the ones not found, and the context's
// error flag is left alone.
int tk2_v1_wmsave_item_bonus_classify(Tk2ItemBonusContext *c, uint16_t item, uint8_t *c1,
                                      uint8_t *c2) {
    uint8_t a = 255, b = 255;
    const bool ok = c && classes(c, item, &a, &b);
    if (c1) *c1 = a;
    if (c2) *c2 = b;
    return ok ? 1 : 0;
}

// 0 may be a stored value or a failure; c->error tells which.
int tk2_v1_wmsave_item_bonus_query_dbspec(void *context, uint16_t item, int entry) {
    auto *c = static_cast<Tk2ItemBonusContext *>(context);
    if (!c) return 0;
    const int db = db_of(item);
    uint8_t c1 = 255, c2 = 255;
    if (item >= 0xFFFE || db < 5 || db > 10 ||
        !tk2_v1_dungeon_get_thing_record(c->dungeon, item, nullptr, nullptr, nullptr) ||
        !classes(c, item, &c1, &c2)) {
        c->error = 1;
        return 0;
    }
    return entry_word(c->loader, c1, c2, entry, nullptr);
}

int tk2_v1_wmsave_item_bonus_fit(void *context, uint16_t item, int slot) {
    auto *c = static_cast<Tk2ItemBonusContext *>(context);
    uint8_t c1 = 255, c2 = 255;
    Tk2FitReceipt fit{};
    if (!c || !classes(c, item, &c1, &c2) ||
        !tk2_v1_is_item_fit_for_equip_receipt(c->loader, c1, c2, slot, 1, -1, &fit)) {
        if (c) c->error = 1;
        return 0;
    }
    return fit.fit;
}

// Matches the value callback of the bonus processor below: it takes the same arguments and returns
// an amount already negated for negative modes.
int tk2_v1_wmsave_item_bonus_retrieve(void *context, uint16_t item, int entry, int fit, int mode) {
    return apply_rule(tk2_v1_wmsave_item_bonus_query_dbspec(context, item, entry), fit, mode, false,
                      false);
}

// Returns 0 when the class is unknown and, unlike its neighbours, does not raise the error flag.
int tk2_v1_wmsave_item_bonus_query_cls2(void *context, uint16_t item) {
    auto *c = static_cast<Tk2ItemBonusContext *>(context);
    Tk2ItemClassResult r;
    uint8_t c2 = 255;
    if (!c || !tk2_v1_wmproject_query_cls2_from_record(item, c->dungeon, &c2, &r) || c2 == 255)
        return 0;
    return c2;
}

// The three variants differ only in the rule's switches. A word of 0x4003 gives 3 here in mode 2
// and 0 in mode 1; the DOS variant gives 3 in both and 0 in mode 3; the spx_v4 variant returns the
// full signed word instead of its low byte.
int tk2_v1_retrieve_item_bonus(uint16_t item, int entry, int fit, int mode, Tk2BonusWordGetter get,
                               void *user) {
    return get ? apply_rule(get(user, item, entry) & 0xFFFF, fit, mode, false, false) : 0;
}

int tk2_v1_retrieve_item_bonus_spx_v4(uint16_t item, int entry, int fit, int mode,
                                      Tk2BonusWordGetter get, void *user) {
    return get ? apply_rule(get(user, item, entry) & 0xFFFF, fit, mode, true, false) : 0;
}

int tk2_v1_retrieve_item_bonus_dos(uint16_t item, int entry, int fit, int mode,
                                   Tk2BonusWordGetter get, void *user) {
    return get ? apply_rule(get(user, item, entry) & 0xFFFF, fit, mode, false, true) : 0;
}

// Check refused as well as valid: a missing callback is found after valid has been set, and then
// both are 1.
void tk2_v1_PROCESS_ITEM_BONUS(const Tk2ItemBonusInput *in, const Tk2ItemBonusCallbacks *cb,
                               Tk2ItemBonusResult *out) {
    if (!out) return;
    Tk2ItemBonusResult r{};
    auto finish = [&]() { *out = r; };
    if (!in || !cb || in->link < 0 || (in->link & 0x8000) || in->key == 0xFFFF) {
        r.refused = 1;
        return finish();
    }
    r.valid = 1;
    const int mode = in->mode;
    void *ctx = cb->context;
    // A negative slot is the held object (the fit query gives it its own
    // mask), so bonus removal with slot -1 reaches the item like a slot does.
    if (in->slot < 30) {
        if (!cb->flags) {
            r.refused = 1;
            return finish();
        }
        const int flags = cb->flags(ctx, in->key, 0);
        if (mode != 0 && (flags & 0x10)) ++r.counted;
        // Flag 0x2000 marks an item that has bonuses; without it neither the fit nor the value
        // callback is needed or called.
        if (flags & 0x2000) {
            if (!cb->fit || !cb->value) {
                r.refused = 1;
                return finish();
            }
            const int fit = cb->fit(ctx, in->key, in->slot);
            auto value = [&](int entry) { return cb->value(ctx, in->key, entry, fit, mode); };
            // These modes skip entry 20 and the seven stats but still collect skills and entry 51.
            const bool partial = mode == 0 || mode == 3 || mode == -2;
            if (!partial) {
                const int b20 = value(20);
                if (mode == 1 || mode == -1) {
                    // Removal adds as well, because the mode passed to the value callback is
                    // expected to bring the sign.
                    r.total = (int16_t)(r.total + b20);
                    r.total_changed = 1;
                } else if (mode == 2) {
                    r.preview = 1;
                    r.preview_value = (int16_t)b20;
                }
                if (b20) r.redraw |= 0x0800;
                for (int i = 0; i < 7; ++i) {
                    const int v = value(21 + i);
                    if (!v) continue;
                    // Modes 1 and -1 build a change to apply; the others that get here report the
                    // plain value with a flag.
                    if (mode == 1 || mode == -1)
                        r.stat_delta[i] = (int8_t)(r.stat_delta[i] + v);
                    else {
                        r.stat_value[i] = (int16_t)v;
                        r.stat_flag[i] = 1;
                    }
                    r.stats_changed = 1;
                    r.redraw |= 0x3000;
                }
            }
            bool any_skill = false;
            for (int i = 0; i < 20; ++i) {
                const int v = value(30 + i);
                if (!v) continue;
                r.skill_delta[i] = (int8_t)(r.skill_delta[i] + v);
                r.skills_changed = 1;
                r.redraw |= 0x2000;
                any_skill = true;
            }
            const int b51 = value(51);
            if (b51) {
                r.bonus51 = (int8_t)(r.bonus51 + b51);
                r.bonus51_flag = 1;
            }
            // Leaves modes 0, 1 and -1 among those handled here. Mode 0 reports entry 50 without
            // raising the count.
            if (mode != 2 && mode != 3 && mode != -2) {
                const int b50 = value(50);
                if (b50) {
                    r.bonus50 = (int16_t)(r.bonus50 + b50);
                    r.bonus50_flag = 1;
                    if (mode != 0) {
                        r.bonus50_counted = 1;
                        ++r.counted;
                    }
                }
            } else if (mode == 2 && (any_skill || b51)) {
                // Extra details are filled only in mode 2, and only when a skill or entry 51 gave
                // something.
                r.details = 1;
                r.word19 = (uint16_t)cb->flags(ctx, in->key, 19);
                r.link_low = (uint8_t)in->link;
                r.database = (uint8_t)db_of((uint16_t)in->link);
                r.cls2 = cb->cls2 ? (uint8_t)cb->cls2(ctx, (uint16_t)in->link) : 0;
            }
        }
    }
    r.done = mode != 0 ? 1 : 0;
    finish();
}

int tk2_v1_invoke_message(Tk2TimerQueue *q, int map, int x, int y, int value, int actor_code,
                          uint32_t due, Tk2MessageReceipt *receipt) {
    Tk2MessageReceipt r{};
    r.routine = "INVOKE_MESSAGE";
    static const uint8_t kActor[3] = {1, 3, 2};
    // The low 24 bits are the due time and the top 8 the map: map 3 at 0x100 gives 0x03000100.
    // Higher bits of due are dropped.
    r.timer.due_map = (due & 0xFFFFFFu) | (uint32_t)(map & 0xFF) << 24;
    r.timer.type = 4;
    r.timer.actor = actor_code >= 0 && actor_code <= 2 ? kActor[actor_code] : 0;
    r.timer.word_a = (uint16_t)((x & 0xFF) | (y & 0xFF) << 8);
    r.timer.word_b = (uint16_t)((value & 0xFF) | (actor_code & 0xFF) << 8);
    // Starts nonzero so that a null queue or a map outside 0 to 255 is reported as failure.
    int status = 5;
    if (q && map >= 0 && map < 256)
        r.ticket = tk2_v1_source_timer_enqueue_ticketed(q, &r.timer, 0, &status);
    if (receipt) *receipt = r;
    return r.ticket != 0 && status == 0 ? 1 : 0;
}

int tk2_v1_query_item_weight(uint16_t item, Tk2ItemAttributeFn get, void *context) {
    return get ? get(context, item, 1) : 0;
}

const char *tk2_v1_get_item_name(uint16_t item, const Tk2ItemNameCallbacks *cb, int limit,
                                 uint16_t *out_second) {
    if (out_second) *out_second = 0xFFFF;
    uint8_t c1 = 255, c2 = 255;
    if (!cb || !cb->classes || !cb->classes(cb->context, item, &c1, &c2)) return nullptr;
    // The second value is the top two bits of byte 3, so it lies between 0 and 3. It stays 0xFFFF
    // when it reaches limit or when there is no record.
    if (c1 == 21 && c2 == 0 && cb->record && out_second) {
        const uint8_t *r = cb->record(cb->context, item);
        const int charge = r ? r[3] >> 6 : limit;
        *out_second = charge < limit ? (uint16_t)charge : 0xFFFF;
    }
    return cb->name ? cb->name(cb->context, c1, c2) : nullptr;
}

// Works in stages and sets one flag for the stage that failed: not an item, classes unknown or no
// name.
int tk2_v1_query_source_item_name_receipt(uint16_t item, const Tk2Dungeon *d,
                                          const Tk2GdatLoader *l, Tk2ItemNameReceipt *receipt) {
    Tk2ItemNameReceipt r{};
    r.item = item;
    r.database = db_of(item);
    auto finish = [&](int answer) {
        r.valid = answer;
        if (receipt) *receipt = r;
        return answer;
    };
    if (item >= 0xFFFE || r.database < 5 || r.database > 10 || !d || !l) {
        r.not_item = 1;
        return finish(0);
    }
    Tk2ItemBonusContext c{d, l, 0};
    if (!classes(&c, item, &r.cls1, &r.cls2)) {
        r.classes_unknown = 1;
        return finish(0);
    }
    Tk2CmdstrNameReceipt name{};
    if (!tk2_v1_query_gdat_item_name_receipt(l, r.cls1, r.cls2, &name) || !name.found) {
        r.no_name = 1;
        return finish(0);
    }
    std::memcpy(r.name, name.name, sizeof r.name);
    // The copy takes a fixed size, so the last byte is forced to zero and a longer name is cut.
    r.name[sizeof r.name - 1] = 0;
    return finish(1);
}

int tk2_v1_is_miscitem_drink_water(uint16_t item, Tk2ItemAttributeFn attribute,
                                   uint8_t *(*record)(void *, uint16_t), uint16_t watched,
                                   void (*refresh)(void *), void *context) {
    if (!attribute || !record || !(attribute(context, item, 0) & 1)) return 0;
    uint8_t *r = record(context, item);
    // An empty item is refused, so the charge cannot go below zero.
    if (!r || tk2_v1_item_charge(item, r) == 0) return 0;
    tk2_v1_add_item_charge(
        item, -1, [](void *user, uint16_t) { return static_cast<uint8_t *>(user); }, r);
    if (item == watched && refresh) refresh(context);
    return 1;
}

int tk2_v1_f958(int (*query)(void *, int), void *context) {
    const int answer = query ? query(context, 2) : 0;
    // The answer is the smaller of the query result and -1: 3 becomes -1, while -4 stays.
    return answer < -1 ? answer : -1;
}

// The two queries run before the move because it needs their answers, and the updates,
// notification and refresh follow it. Missing hooks are skipped, and the later steps run whatever
// the move returned.
int tk2_v1_take_object(const Tk2TakeObjectHooks *h, int flag) {
    if (!h) return 0;
    const int a = h->query_a ? h->query_a(h->context) : 0;
    const int b = h->query_b ? h->query_b(h->context) : 0;
    const int moved = h->move ? h->move(h->context, a, b) : 0;
    if (h->update_a) h->update_a(h->context);
    if (h->update_b) h->update_b(h->context);
    if (flag && h->when_set) h->when_set(h->context);
    if (!flag && h->when_clear) h->when_clear(h->context);
    if (h->notify) h->notify(h->context);
    if (h->refresh) h->refresh(h->context);
    return moved;
}
