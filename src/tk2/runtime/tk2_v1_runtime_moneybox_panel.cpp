/*
 * Identifies the moneybox in the acting champion's hand and describes its coins for the panel. The
 * first query yields the box's link and type, which the coin query then takes to list the coin
 * kinds by value, map panel slots to kinds and count the coins inside. Everything is read from the
 * global runtime and its graphics data, and nothing there is changed.
 */
#include "tk2/runtime/tk2_v1_runtime_moneybox_panel.h"

#include <cstring>

#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr int kCoinCategory = 21;
constexpr uint16_t kCoinFlag = 0x4000;
constexpr uint16_t kEnd = 0xFFFE, kNone = 0xFFFF;
// Links are 16 bits wide, so a chain with more steps than this must have visited a record twice.
constexpr uint32_t kWalkLimit = 65536;

int database_of(uint16_t link) { return (link >> 10) & 15; }

const Tk2GdatLoader *loader() { return tk2_v1_boot_asset_loader(g_tk2_runtime.profile); }

uint16_t word_at(const uint8_t *record, int offset) {
    return tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, record + offset);
}

// Yields 255 when there is no dungeon or the type cannot be found; callers treat that value as no
// type.
int item_type(uint16_t link) {
    uint8_t type = 255;
    Tk2ItemClassResult result{};
    const Tk2Dungeon *d = g_tk2_runtime.profile ? g_tk2_runtime.profile->dungeon : nullptr;
    if (!d || tk2_v1_wmproject_query_cls2_from_record(link, d, &type, &result) != 1) return 255;
    return type;
}

// A coin kind: its graphics flags word marks it, and it has a value.
bool is_coin_kind(const Tk2GdatLoader *l, int entry) {
    // Only the flags word is tested here. The value is read by the coin query, where a missing one
    // fails the whole listing.
    int16_t flags = 0;
    return tk2_v1_asset_load_word_value(l, kCoinCategory, entry, 0, &flags) && ((uint16_t)flags & kCoinFlag);
}

}  // namespace

// A moneybox is a database 9 record whose word at offset 4 has bits 1 and 2 clear and whose type
// has a non-empty entry in category 20. A word of 0x0001 passes, 0x0006 does not.
int tk2_runtime_hand_is_moneybox(uint16_t link) {
    const Tk2GdatLoader *l = loader();
    if (!l || database_of(link) != 9) return 0;
    int size = 0;
    const uint8_t *record = tk2_v1_record_pool_address(&g_tk2_runtime.pools, link);
    if (!record || (size = tk2_v1_record_pool_record_size(9)) < 6) return 0;
    if (((word_at(record, 4) >> 1) & 3) != 0) return 0;
    const int type = item_type(link);
    uint64_t length = 0;
    return type != 255 && tk2_v1_query_gdat_entry_data_length(l, 20, type, 5, 64, &length) == 1 && length > 0;
}

// Either output may be null. Failure leaves -1 and 255 in them, and the ordinal counts from 1
// within a party of at most four.
int tk2_v1_runtime_get_active_moneybox(int32_t *out_link, int32_t *out_type) {
    if (out_link) *out_link = -1;
    if (out_type) *out_type = 255;
    const Tk2Runtime &r = g_tk2_runtime;
    const int ordinal = r.party.acting_ordinal, hand = r.party.acting_hand;
    const int count = r.party.champion_count > 4 ? 4 : r.party.champion_count;
    if (!r.profile || !r.control.session_ready || !r.control.party_ready || ordinal < 1 || ordinal > count ||
        hand > 1 || !r.pools.pools[9].count)
        return 0;
    const uint16_t link = r.party.champions[ordinal - 1].items[hand];
    if (link == kEnd || link == kNone || !tk2_runtime_hand_is_moneybox(link)) return 0;
    const int type = item_type(link);
    if (type == 255) return 0;
    if (out_link) *out_link = link;
    if (out_type) *out_type = type;
    return 1;
}

// Builds the result in a local copy, so a failure at any step leaves the caller's struct zeroed
// rather than half filled.
int tk2_v1_runtime_get_active_moneybox_coins(int32_t link, int32_t type, Tk2MoneyboxCoins *out) {
    if (!out) return 0;
    *out = Tk2MoneyboxCoins{};
    const Tk2GdatLoader *l = loader();
    if (!l || link < 0 || link > 0xFFFF) return 0;
    Tk2MoneyboxCoins c{};
    for (int entry = 0; entry < 128; ++entry) {
        if (!is_coin_kind(l, entry)) continue;
        int16_t value = 0;
        // More kinds than the table holds is a failure; the list is not cut short.
        if (c.kinds == TK2_MONEYBOX_KINDS || !tk2_v1_asset_load_word_value(l, kCoinCategory, entry, 2, &value))
            return 0;
        // Cheapest first; a kind goes before the earlier kinds of its value.
        int at = c.kinds++;
        // Values 10, 1, 10 end up as the second, third and first kind. Counts need no shifting
        // because they are filled in later.
        while (at > 0 && c.values[at - 1] >= (uint16_t)value) {
            c.values[at] = c.values[at - 1];
            c.types[at] = c.types[at - 1];
            --at;
        }
        c.values[at] = (uint16_t)value;
        c.types[at] = (uint16_t)(0x100 + entry);
    }
    if (c.kinds == 0) return 0;
    for (int slot = 0; slot < TK2_MONEYBOX_KINDS; ++slot) {
        Tk2ItemOrderReceipt order{};
        // Holds an index into the sorted kinds, or -1 for a slot that shows none.
        c.slot_kind[slot] = tk2_v1_get_item_order_in_container_receipt(l, type, slot, c.types, c.kinds, &order) == 1 &&
                                    order.slot < c.kinds
                                ? (int16_t)order.slot
                                : (int16_t)-1;
    }
    const uint8_t *box = tk2_v1_record_pool_address(&g_tk2_runtime.pools, link);
    // A link that is not a readable box skips the walk and still succeeds, with all counts at
    // zero.
    if (database_of((uint16_t)link) == 9 && box && tk2_v1_record_pool_record_size(9) >= 8) {
        uint16_t content = word_at(box, 2);
        for (uint32_t n = 0;; ++n) {
            if (content == kEnd) break;
            if (content == kNone || n >= kWalkLimit) return 0;
            const uint8_t *record = tk2_v1_record_pool_address(&g_tk2_runtime.pools, content);
            if (!record) return 0;
            if (database_of(content) == 10) {
                const int subtype = word_at(record, 2) & 0x7F;
                const int kind_type = tk2_v1_wmproject_get_distinctive_itemtype(content, subtype);
                // Bits 8-13 hold the stack size less one. A word of 0x0305 is subtype 5 with 3 + 1
                // = 4 coins. Items of other databases in the box are passed over.
                for (int k = 0; k < c.kinds; ++k)
                    if (c.types[k] == kind_type && is_coin_kind(l, kind_type - 0x100))
                        c.counts[k] = (uint16_t)(c.counts[k] + ((word_at(record, 2) >> 8) & 0x3F) + 1);
            }
            uint16_t next = kNone;
            if (tk2_v1_record_pool_next_link(&g_tk2_runtime.pools, content, &next) != 1) return 0;
            content = next;
        }
    }
    *out = c;
    return 1;
}
