/*
 * Answers questions about items named by 16-bit links: which icon frame to draw, whether a link is
 * a chest, moneybox or coin, what it weighs or is worth, and where its slot or coins are. Links
 * resolve against a caller-supplied table, and contents are followed as a chain from one entry to
 * the next. The value walk recurses through open containers, and the player weight adds up its
 * results. Nothing is kept between calls. Details go into an optional receipt, which is cleared on
 * entry and sealed once its fields are filled, so later changes need a new seal.
 */
#include "tk2/unwired/tk2_unwired_items.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/unwired/tk2_unwired_receipt.h"
#include "tk2/rules/tk2_v1_plans.h"

namespace {

// Bits 10 to 13 give the database and the low ten bits the index: 0x2805 is database 10, index 5.
// The top two bits are dropped, so they never change the answer.
int database_of(uint16_t link) { return (link >> 10) & 15; }

// Compares the whole link, top two bits included, and returns the first match, so a duplicate
// further on is never reached. The pointer leads into the caller's table and lives no longer than
// it does.
const Tk2ItemEntry *find_item(const Tk2ItemTable *t, uint16_t link) {
    if (!t || !t->entries || link == 0xFFFF) return nullptr;
    for (uint16_t i = 0; i < t->count; ++i)
        if (t->entries[i].link == link) return &t->entries[i];
    return nullptr;
}

// Adds zero to a local copy of the charge word, which turns the adding routine into a plain read.
// The table entry keeps its word whatever the call writes back.
int item_charges(uint16_t link, uint16_t charge) {
    uint16_t word = charge;
    return tk2_v1_wmproject_add_item_charge(link, &word, 0, nullptr);
}

// Zero for other databases is harmless to the icon code, which divides by this maximum plus one.
int item_max_charges(uint16_t link) {
    const int db = database_of(link);
    return db == 5 || db == 6 ? 15 : db == 10 ? 3 : 0;
}

// The top two bits store the count less one, so a stack is 1 to 4: a charge word of 0xC000 gives
// 4.
int stack_count(const Tk2ItemEntry &e) { return (e.charge >> 14) + 1; }

}  // namespace

// Frame 24 is the still picture. Moving pictures count up from 24, or from 25 when the item
// animates only while held or switched on. A missing item also draws 24, with the receipt marked.
int tk2_v1_wmproject_2405_014a_item_entry(const Tk2AnimatedItem *item, int, int cycle,
                                          Tk2IconFrameReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2IconFrameReceipt r{};
    // Later exits go through here, so the receipt is complete before it is sealed. A negative
    // frame is what clears ok.
    auto done = [&](int frame) {
        r.frame = frame;
        r.ok = frame >= 0;
        if (receipt) {
            *receipt = r;
            tk2_unwired_receipt_seal(receipt);
        }
        return frame;
    };
    if (!item) {
        r.missing = 1;
        return done(24);
    }
    // The flag word is packed: 0x8344 means 4 frames, 2 frames per step, method 3, and bit 15 for
    // animation only when switched on.
    int frames = item->flags & 15;
    const int per_step = (item->flags >> 5) & 7;
    const int method = (item->flags >> 8) & 31;
    const bool held_only = item->flags & 0x4000, animated_only = item->flags & 0x8000;
    r.frames = frames;
    r.method = method;
    r.base = 24;
    // Leaving here on a zero cycle or zero frames also protects the remainders taken further down.
    if (cycle == 0 || frames == 0 || (animated_only && !item->animation_on)) {
        r.still = 1;
        return done(24);
    }
    // The hand's word must lie wholly inside the held buffer before it is read, hence the check on
    // both ends. The offset is widened to 64 bits so that adding the hand cannot wrap. Hand 0
    // counts as not held.
    if (held_only) {
        const int64_t at = static_cast<int64_t>(item->holder_offset) + 2 * item->hand;
        const bool held = item->hand != 0 && item->held && at >= 0 && at + 2 <= item->held_size &&
                          gk_le16(item->held + at) == item->link;
        if (!held) {
            r.still = r.not_held = 1;
            return done(24);
        }
    }
    int base = 24;
    // These items keep 24 for the resting picture, so one frame leaves the cycle: 4 frames become
    // 3, and the remainder methods given non-negative counters then run over 25 to 27.
    if (held_only || animated_only) {
        --frames;
        // A single remaining frame (and none, which would divide by zero
        // below) is the first moving picture.
        if (frames <= 1) return done(25);
        base = 25;
    }
    r.frames = frames;
    r.base = base;
    const int charges = item_charges(item->link, item->charge);
    const int maximum = item_max_charges(item->link);
    r.charges = charges;
    r.maximum = maximum;
    // Methods 5 and 6 add the index to the counter, so that items sharing a counter need not move
    // in step.
    const int index = item->link & 0x3FF;
    const int c0 = item->counters[0], c1 = item->counters[1], c2 = item->counters[2];
    int add = 0;
    switch (method) {
    case 0: add = c0 % frames; break;
    case 1: add = c2 % frames; break;
    case 2: add = c1; break;  // not reduced by the frame count in the original
    case 3:
        // Dividing by the maximum plus one keeps a full item below the frame count: with 4 frames
        // and a maximum of 15, 8 charges give 2 and 15 give 3.
        if (charges) add = frames * charges / (maximum + 1);
        break;
    case 5: add = (index + c0) % frames; break;
    case 4:
    case 6: {
        // The step is a divisor below, so zero is refused with -1 instead of a frame.
        if (per_step == 0) {
            r.bad_step = 1;
            return done(-1);
        }
        const int counter = method == 6 ? index + c0 : c0;
        // Charge picks a group of frames and the counter moves inside it; the extra 1 leaves the
        // first frame to an empty item. With 9 frames, step 2, maximum 15, 8 charges, cycle 2 and
        // counter 5, this is 1 + 2 * 2 + 1 = 6.
        if (charges)
            add = counter % cycle + per_step * (charges * (frames / per_step) / (maximum + 1)) + 1;
        break;
    }
    // An unknown method still draws the base frame and counts as ok; only the receipt flag tells
    // it apart.
    default: r.unknown_method = 1; break;
    }
    return done(base + add);
}

namespace {

// Here ok means the test was carried out, not that the answer was yes. The answer is stored as 0
// or 1.
int item_test_done(Tk2ItemTestReceipt *receipt, Tk2ItemTestReceipt &r, int answer) {
    r.answer = static_cast<uint8_t>(answer != 0);
    r.ok = 1;
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return answer;
}

// Chest and moneybox are opposite answers to one test, yet both are no for a closed container or a
// link outside the table. The kind comes from the caller, not from the entry's own moneybox field.
int container_kind(const Tk2ItemTable *table, uint16_t link, bool want_moneybox, int moneybox_kind,
                   Tk2ItemTestReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2ItemTestReceipt r{};
    const Tk2ItemEntry *e = find_item(table, link);
    r.in_table = e != nullptr;
    // Taken from the link bits, so it is filled in even when the link is not in the table.
    r.database = static_cast<uint8_t>(database_of(link));
    const bool open_container = e && database_of(link) == 9 && e->closed == 0;
    return item_test_done(receipt, r,
                          open_container && ((moneybox_kind != 0) == want_moneybox));
}

}  // namespace

// Decides from the link and the given kind without a table, so in_table stays zero and a closed
// container can still answer yes.
int tk2_v1_wmproject_is_container_map(uint16_t link, int container_kind,
                                      Tk2ItemTestReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2ItemTestReceipt r{};
    r.database = static_cast<uint8_t>(database_of(link));
    r.value = container_kind;
    return item_test_done(receipt, r, link != 0xFFFF && database_of(link) == 9 && container_kind == 1);
}

int tk2_v1_wmproject_is_container_moneybox(const Tk2ItemTable *table, uint16_t link,
                                           int moneybox_kind, Tk2ItemTestReceipt *receipt) {
    return container_kind(table, link, true, moneybox_kind, receipt);
}

int tk2_v1_wmproject_is_container_chest(const Tk2ItemTable *table, uint16_t link,
                                        int moneybox_kind, Tk2ItemTestReceipt *receipt) {
    return container_kind(table, link, false, moneybox_kind, receipt);
}

// Being in database 10 is not enough: bit 14 of the first attribute word must be set too.
int tk2_v1_wmproject_is_miscitem_currency(const Tk2ItemTable *table, uint16_t link,
                                          Tk2ItemTestReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2ItemTestReceipt r{};
    const Tk2ItemEntry *e = find_item(table, link);
    r.in_table = e != nullptr;
    r.database = static_cast<uint8_t>(database_of(link));
    return item_test_done(receipt, r,
                          e && database_of(link) == 10 && (e->attributes[0] & 0x4000) != 0);
}

// The result tells whether the entry exists, not whether it has a name. The name index is in the
// receipt's value, which is -1 when the class, subclass or index does not fit.
int tk2_v1_wmproject_get_item_name(const Tk2ItemTable *table, uint16_t link, int subclass,
                                   int name_count, Tk2ItemTestReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2ItemTestReceipt r{};
    const Tk2ItemEntry *e = find_item(table, link);
    r.in_table = e != nullptr;
    r.database = static_cast<uint8_t>(database_of(link));
    r.value = e && e->item_class == 21 && e->subclass == subclass && e->name_index < name_count
                  ? e->name_index
                  : -1;
    item_test_done(receipt, r, e != nullptr);
    if (receipt) {
        // The shared finish set ok to 1, which is wrong for a link outside the table. It is
        // replaced here, and the receipt is sealed again because its contents changed.
        receipt->ok = e != nullptr;
        tk2_unwired_receipt_seal(receipt);
    }
    return e != nullptr;
}

// Expands a slot list such as 1-3,J5 into single slots, takes the one at the given zero-based
// place, and finds its type in item_types. Plain numbers map to n - 1 and J numbers to n + 256, so
// that list yields types 0, 1, 2 and 261, and slot 3 is 261. The result is -1 if either search
// fails.
int tk2_v1_wmproject_get_item_order_in_container(int a, int b, const char *slot_list,
                                                 const uint16_t *item_types, int type_count,
                                                 int slot, Tk2SlotOrderReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2SlotOrderReceipt r{};
    r.a = a;
    r.b = b;
    r.slot = slot;
    r.item_type = r.position = -1;
    int32_t found_type = 0;
    bool found = false;
    if (slot_list && slot >= 0) {
        const char *p = slot_list;
        int count = 0;
        while (!found) {
            // One token: an optional J, a number, an optional range.
            bool j = false, have = false, range = false;
            int32_t first = 0, number = 0;
            for (;; ++p) {
                const char ch = *p;
                if (ch >= '0' && ch <= '9') {
                    // Further digits are swallowed once the number reaches 100000, so it never
                    // passes 999999 and cannot overflow.
                    if (number < 100000) number = number * 10 + (ch - '0');
                    have = true;
                } else if (ch == '-' && have && !range) {
                    range = true;
                    first = number;
                    number = 0;
                    have = false;
                } else if (ch == 'J' && !have && !range && !j) {
                    j = true;
                } else {
                    break;  // a J after digits stays for the next token
                }
            }
            if (have || range) {
                ++r.tokens;
                // A range with no end, such as 5-, stands for its first number alone. A falling
                // range such as 5-3 adds no slots, though it still counts as a token.
                const int32_t from = range ? first : number, to = have ? number : first;
                for (int32_t n = from; n <= to && !found; ++n, ++count) {
                    if (count == slot) {
                        found = true;
                        found_type = j ? n + 256 : n - 1;
                    }
                }
            }
            if (!*p) break;
            // A J opens the next token and must not be skipped. The next pass starts with j
            // cleared and consumes it, so the loop still moves forward.
            if (*p != 'J') ++p;
        }
        r.slots_counted = count;
    }
    if (found) r.item_type = found_type;
    // item_type is already set by now, so a receipt can hold a type with no position when the type
    // list is null or lacks it.
    if (found && item_types) {
        for (int i = 0; i < type_count; ++i)
            if (item_types[i] == found_type) {
                r.position = i;
                break;
            }
    }
    r.ok = r.position >= 0;
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return r.position;
}

namespace {

// One walk is shared by reference across the recursion, so the budget and the receipt's flags
// cover nested containers together.
struct ValueWalk {
    const Tk2ItemTable *table;
    int attribute, mode;
    int32_t budget;  // contents the whole walk may still visit
    Tk2ItemValueReceipt r;
};

// Keeps a sum to the mode's width: 32 bits, unsigned 16 or signed 16.
int32_t fit(int64_t v, int mode) {
    // For example 40000 stays 40000 in mode 1 but becomes -25536 in mode 2.
    if (mode == 1) return static_cast<uint16_t>(v);
    if (mode == 2) return static_cast<int16_t>(v);
    return static_cast<int32_t>(v);
}

// An attribute out of range counts as zero. Mode 2 reads the word as signed, so 0xFFFF counts as
// -1.
int32_t attribute_of(const Tk2ItemEntry &e, int attribute, int mode) {
    if (attribute < 0 || attribute >= TK2_ITEM_ATTRIBUTES) return 0;
    return mode == 2 ? static_cast<int16_t>(e.attributes[attribute]) : e.attributes[attribute];
}

// Adds an item's own attribute to that of its contents, calling itself one level deeper for each
// content that is not a coin in a moneybox. Sums are cut to the mode's width after each step, so
// regrouping the arithmetic can change results in the 16-bit modes.
int32_t item_value(ValueWalk &w, uint16_t link, int depth) {
    if (link == 0xFFFF || depth > 32) {
        if (depth > 32) w.r.too_deep = 1;
        return 0;
    }
    const Tk2ItemEntry *e = find_item(w.table, link);
    if (!e) return 0;
    const int mode = w.mode, attr = w.attribute;
    int32_t own = attribute_of(*e, attr, mode);
    // Attributes 1 and 2 grow with charges, at a rate held in attributes 52 and 53: 10 with a rate
    // of 2 and 5 charges becomes 20. A rate of zero or less adds nothing.
    if (attr == 1 || attr == 2) {
        const int32_t per = attribute_of(*e, attr == 1 ? 52 : 53, mode);
        if (per > 0) own = fit(static_cast<int64_t>(own) + fit(static_cast<int64_t>(per) * item_charges(link, e->charge), mode), mode);
    }
    const int db = database_of(link);
    // Half the value is fixed and half scales with the low charge byte: 200 with byte 51 gives 100
    // + 20 = 120, and with byte 255 the full 200. A value of 1 skips this, since halving would
    // make it 0.
    if (attr == 2 && db == 8 && own > 1) {
        const int32_t half = fit(own / 2, mode);
        return fit(static_cast<int64_t>(half) + fit(fit(static_cast<int64_t>(half) * (e->charge & 0xFF), mode) / 255, mode), mode);
    }
    // A closed container counts only for itself; its contents are not looked at.
    if (db != 9 || e->closed) return own;
    int32_t total = own, coins = 0;
    uint16_t c = e->first_content;
    // The count limits one chain and the budget the whole walk, so links that form a loop still
    // end. A missing content ends the chain but keeps the sum so far.
    for (int n = 0; c != 0xFFFF && !w.r.exhausted; ++n) {
        if (n >= TK2_ITEM_MAX_CONTENTS) {
            w.r.too_many_contents = 1;
            break;
        }
        if (--w.budget < 0) {
            w.r.exhausted = 1;
            break;
        }
        const Tk2ItemEntry *ce = find_item(w.table, c);
        if (!ce) {
            w.r.content_missing = 1;
            break;
        }
        ++w.r.contents;
        // Coins are summed apart, unit value times stack size, because their weight is rounded
        // once for the whole box and not for each stack.
        if (e->moneybox && database_of(c) == 10)
            coins = fit(static_cast<int64_t>(coins) + fit(static_cast<int64_t>(attribute_of(*ce, attr, mode)) * stack_count(*ce), mode), mode);
        else
            total = fit(static_cast<int64_t>(total) + item_value(w, c, depth + 1), mode);
        c = ce->next;
    }
    // Nested containers write this field first, so the figure left at the end is that of the
    // outermost open container.
    w.r.coins = coins;
    // For attribute 1, five units of coin make one, rounded up: 11 gives 15 / 5 = 3, and an empty
    // box gives 0. Other attributes add the coin sum unchanged.
    return fit(static_cast<int64_t>(total) +
                   (attr == 1 ? fit(fit(static_cast<int64_t>(coins) + 4, mode) / 5, mode) : coins),
               mode);
}

}  // namespace

// A mode outside 0 to 2 is treated as 0. The sum is returned even when the walk was cut short, so
// a caller who needs a complete figure must check ok.
int32_t tk2_v1_wmproject_query_item_value_depth(const Tk2ItemTable *table, uint16_t link,
                                                int attribute, int depth, int mode,
                                                Tk2ItemValueReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    const int32_t size = table ? table->count : 0;
    // The factor 33 covers depths 0 to 32, the levels the recursion accepts. A larger table raises
    // the budget to its own size.
    ValueWalk w{table, attribute, mode < 0 || mode > 2 ? 0 : mode,
                size > TK2_ITEM_MAX_CONTENTS * 33 ? size : TK2_ITEM_MAX_CONTENTS * 33, {}};
    w.r.link = link;
    w.r.attribute = static_cast<uint16_t>(attribute);
    w.r.depth = depth;
    w.r.mode = w.mode;
    w.r.missing = !table || !table->entries;
    w.r.not_in_table = link != 0xFFFF && !find_item(table, link);
    const int32_t v = item_value(w, link, depth);
    w.r.value = v;
    w.r.ok = !w.r.missing && !w.r.not_in_table && !w.r.too_deep && !w.r.too_many_contents &&
             !w.r.content_missing && !w.r.exhausted && link != 0xFFFF;
    if (receipt) {
        *receipt = w.r;
        tk2_unwired_receipt_seal(receipt);
    }
    return v;
}

// The variants below differ in the mode: 0 sums in 32 bits, 1 in unsigned 16 and 2 in signed 16.
int32_t tk2_v1_wmproject_query_item_value(const Tk2ItemTable *t, uint16_t link, int attribute,
                                          Tk2ItemValueReceipt *r) {
    return tk2_v1_wmproject_query_item_value_depth(t, link, attribute, 0, 0, r);
}
int32_t tk2_v1_wmproject_query_item_value_spx_v5(const Tk2ItemTable *t, uint16_t link,
                                                 int attribute, Tk2ItemValueReceipt *r) {
    return tk2_v1_wmproject_query_item_value_depth(t, link, attribute, 0, 1, r);
}
int32_t tk2_v1_wmproject_query_item_value_dos(const Tk2ItemTable *t, uint16_t link, int attribute,
                                              Tk2ItemValueReceipt *r) {
    return tk2_v1_wmproject_query_item_value_depth(t, link, attribute, 0, 2, r);
}
// Weight is attribute 1, the one with the round-up for coins.
int32_t tk2_v1_wmproject_query_item_weight(const Tk2ItemTable *t, uint16_t link,
                                           Tk2ItemValueReceipt *r) {
    return tk2_v1_wmproject_query_item_value_depth(t, link, 1, 0, 0, r);
}
int32_t tk2_v1_wmproject_query_item_weight_spx_v5(const Tk2ItemTable *t, uint16_t link,
                                                  Tk2ItemValueReceipt *r) {
    return tk2_v1_wmproject_query_item_value_depth(t, link, 1, 0, 1, r);
}
int32_t tk2_v1_wmproject_query_item_weight_dos(const Tk2ItemTable *t, uint16_t link,
                                               Tk2ItemValueReceipt *r) {
    return tk2_v1_wmproject_query_item_value_depth(t, link, 1, 0, 2, r);
}

// Returns 1 in all cases, and a null champion gives a load of 0. The item queries get no receipt,
// so a walk that was cut short lowers the load without a sign here.
int tk2_v1_wmproject_calc_player_weight_mode(const Tk2ItemTable *table, int champion_number,
                                             const Tk2ItemChampion *champion, int mode,
                                             int32_t *out_load, Tk2PlayerWeightReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2PlayerWeightReceipt r{};
    r.champion = champion_number;
    r.mode = mode;
    r.constant = 4096;
    if (champion) {
        int32_t sum = 0;
        for (int i = 0; i < TK2_POSSESSION_SLOTS; ++i)
            sum = fit(static_cast<int64_t>(sum) +
                          tk2_v1_wmproject_query_item_value_depth(table, champion->possessions[i], 1, 0, mode, nullptr),
                      mode);
        r.possessions = sum;
        const int hand = champion->open_hand;
        // open_by counts from one: champion 0 needs the value 1. The hand is checked before it
        // indexes the hands.
        if (champion->open_by == champion_number + 1 && (hand == 0 || hand == 1)) {
            const uint16_t link = champion->hands[hand];
            const Tk2ItemEntry *e = find_item(table, link);
            // An open chest's contents are read from the possession slots after the ordinary ones,
            // not from its chain. Closed containers and moneyboxes add nothing here.
            if (e && database_of(link) == 9 && e->closed == 0 && e->moneybox == 0) {
                int32_t part = 0;
                for (int i = 0; i < TK2_OPEN_CONTAINER_SLOTS; ++i)
                    part = fit(static_cast<int64_t>(part) +
                                   tk2_v1_wmproject_query_item_value_depth(
                                       table, champion->possessions[TK2_POSSESSION_SLOTS + i], 1, 0,
                                       mode, nullptr),
                               mode);
                r.container = part;
            }
        }
        // The total is cut to 16 unsigned bits in every mode, even mode 0: 70000 becomes 4464.
        r.total = static_cast<uint16_t>(static_cast<int64_t>(r.possessions) + r.container);
    }
    r.ok = 1;
    if (out_load) *out_load = r.total;
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return 1;
}

int tk2_v1_wmproject_calc_player_weight(const Tk2ItemTable *t, int n, const Tk2ItemChampion *c,
                                        int32_t *out, Tk2PlayerWeightReceipt *r) {
    return tk2_v1_wmproject_calc_player_weight_mode(t, n, c, 0, out, r);
}
int tk2_v1_wmproject_calc_player_weight_spx_v5(const Tk2ItemTable *t, int n,
                                               const Tk2ItemChampion *c, int32_t *out,
                                               Tk2PlayerWeightReceipt *r) {
    return tk2_v1_wmproject_calc_player_weight_mode(t, n, c, 1, out, r);
}
int tk2_v1_wmproject_calc_player_weight_dos(const Tk2ItemTable *t, int n, const Tk2ItemChampion *c,
                                            int32_t *out, Tk2PlayerWeightReceipt *r) {
    return tk2_v1_wmproject_calc_player_weight_mode(t, n, c, 2, out, r);
}

// Tries the slots in the listed order and returns the first that is not empty, so slot 11 wins
// over 6 for kind 0. Another kind, or only empty slots, gives -1.
int tk2_v1_wmproject_find_pouch_or_scabbard_possession_pos(const uint16_t *possessions, int kind,
                                                           Tk2PossessionReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    static constexpr int kPouch[] = {11, 6}, kScabbard[] = {12, 7, 8, 9};
    int slot = -1;
    if (possessions && (kind == 0 || kind == 1)) {
        const int *order = kind == 0 ? kPouch : kScabbard;
        const int n = kind == 0 ? 2 : 4;
        for (int i = 0; i < n; ++i)
            if (possessions[order[i]] != 0xFFFF) {
                slot = order[i];
                break;
            }
    }
    if (receipt) {
        receipt->missing = !possessions;
        receipt->refused = kind != 0 && kind != 1;
        receipt->kind = kind;
        receipt->slot = slot;
        receipt->link = slot >= 0 ? possessions[slot] : 0xFFFF;
        receipt->ok = slot >= 0;
        tk2_unwired_receipt_seal(receipt);
    }
    return slot;
}

// Without a receipt nothing is stored and the result is 0. Otherwise the slot is overwritten
// whatever it held, so the caller must deal with the old item first.
int tk2_v1_wmproject_equip_item_to_inventory(uint16_t *possessions, int, uint16_t link, int slot,
                                             Tk2PossessionReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    receipt->kind = slot;
    receipt->slot = slot;
    receipt->link = link;
    receipt->missing = !possessions;
    receipt->refused = link == 0xFFFF || slot < 0 || slot >= TK2_POSSESSION_SLOTS + TK2_OPEN_CONTAINER_SLOTS;
    if (!receipt->missing && !receipt->refused) {
        // The top two bits are cleared, so 0xA805 is stored as 0x2805. The empty link was refused
        // before this, as it would otherwise become 0x3FFF and look like an item.
        possessions[slot] = link & 0x3FFF;
        receipt->stored = possessions[slot];
        receipt->ok = 1;
    }
    tk2_unwired_receipt_seal(receipt);
    return receipt->ok ? 1 : 0;
}

// Refused input leaves out_counts untouched. If the chain breaks off later, the counts so far
// remain there while the result is 0.
int tk2_v1_wmproject_count_by_coin_types(const Tk2ItemTable *table, uint16_t moneybox,
                                         const uint16_t *coin_types, int type_count,
                                         int32_t *out_counts, Tk2CoinCountReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2CoinCountReceipt r{};
    const int types = type_count < 0 ? 0 : type_count > 10 ? 10 : type_count;
    r.types = types;
    const Tk2ItemEntry *box = find_item(table, moneybox);
    int ok = 0;
    if (!coin_types || !out_counts) {
        r.missing = 1;
    } else if (!box || database_of(moneybox) != 9) {
        r.not_moneybox = 1;
    } else {
        // Only the used counts are cleared, at most ten; later elements keep their old values.
        for (int i = 0; i < types; ++i) out_counts[i] = 0;
        ok = 1;
        uint16_t c = box->first_content;
        for (int n = 0; c != 0xFFFF; ++n) {
            if (n >= TK2_ITEM_MAX_CONTENTS) {
                r.too_many_contents = 1;
                ok = 0;
                break;
            }
            const Tk2ItemEntry *e = find_item(table, c);
            if (!e) {
                r.content_missing = 1;
                ok = 0;
                break;
            }
            ++r.contents;
            if (database_of(c) == 10 && e->coin)
                for (int i = 0; i < types; ++i)
                    if (coin_types[i] == e->coin_type) {
                        // The first matching type takes the whole stack, so a type listed twice
                        // leaves its second count at zero.
                        out_counts[i] += stack_count(*e);
                        r.coins += stack_count(*e);
                        break;
                    }
            c = e->next;
        }
    }
    r.ok = static_cast<uint32_t>(ok);
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

// Attributes lie in pairs of bytes, current then maximum. Only the current value is changed.
int tk2_v1_wmproject_boost_attribute(uint8_t *attributes, int index, int boost,
                                     Tk2BoostReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    Tk2BoostReceipt r{};
    r.index = index;
    r.boost = boost;
    int ok = 0;
    if (attributes && index >= 0) {
        uint8_t *pair = attributes + 2 * index;
        r.current = pair[0];
        r.maximum = pair[1];
        r.excess = r.current + boost - r.maximum;
        int reduced = boost;
        const int magnitude = r.excess < 0 ? -r.excess : r.excess;
        // A boost that moves further beyond the maximum loses a quarter for each started 20 past
        // the first 20. At 100 of 60, a boost of 30 has excess 70, so three rounds take it to 23,
        // 18 and 14. Negative boosts below the maximum shrink the same way.
        if (((boost > 0 && r.excess > 0) || (boost < 0 && r.excess < 0)) && magnitude > 20) {
            for (int left = magnitude; left > 20; left -= 20) {
                reduced -= reduced / 4;
                ++r.reductions;
            }
        }
        r.reduced = reduced;
        int v = r.current + reduced;
        // The limits 10 and 220 apply even to a zero boost, so a current value of 5 rises to 10.
        // They also keep the result within a byte.
        v = v < 10 ? 10 : v > 220 ? 220 : v;
        pair[0] = static_cast<uint8_t>(v);
        r.result = v;
        ok = 1;
    }
    r.ok = static_cast<uint32_t>(ok);
    if (receipt) {
        *receipt = r;
        tk2_unwired_receipt_seal(receipt);
    }
    return ok;
}

int tk2_v1_wmproject_2759_0155_query_object_commands(int a, int b, int value, const char *first,
                                                     const char *second, const char *third,
                                                     Tk2ObjectCommandsReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    receipt->a = a;
    receipt->b = b;
    receipt->value = value;
    // A nonzero first argument is answered at once with 1, and the strings are not read.
    if (a) {
        receipt->echoed = 1;
        receipt->ok = 1;
        tk2_unwired_receipt_seal(receipt);
        return 1;
    }
    // A null string counts as empty, which keeps strlen away from null.
    const size_t n1 = first ? std::strlen(first) : 0, n2 = second ? std::strlen(second) : 0,
                 n3 = third ? std::strlen(third) : 0;
    int number = 4;
    for (size_t p = 0; p < 3; ++p)
        if (n1 > p && n2 > p && n3 > p) {
            number = static_cast<int>(p) + 1;
            break;
        }
    if (number == 4) receipt->fourth = n1 > 3 && n2 > 3 && n3 > 3;
    receipt->number = number;
    receipt->ok = 1;
    tk2_unwired_receipt_seal(receipt);
    return number;
}
