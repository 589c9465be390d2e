/*
 * Carries out a click on a coin slot of the open moneybox as a change that either happens whole or
 * not at all. The entry function checks the runtime, finds the box and its coin kinds, copies
 * everything the click may alter and runs the click rules. Those rules reach the runtime through
 * tables of callbacks, which share one Click object passed as their user pointer. A callback
 * cannot stop the rules, so it sets a sticky failed flag, and the entry function reads the flags
 * afterwards and puts the copies back.
 */
#include "tk2/runtime/tk2_v1_runtime_moneybox_click.h"

#include <cstring>
#include <memory>
#include <new>

#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/rules/tk2_v1_champion_routines.h"
#include "tk2/rules/tk2_v1_item_weight.h"
#include "tk2/runtime/tk2_v1_moneybox.h"
#include "tk2/runtime/tk2_v1_runtime_moneybox_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/rules/tk2_v1_ui_clicks.h"

namespace {

Tk2Runtime &rt() { return g_tk2_runtime; }

// State of one click, shared by the callbacks. The callback tables hold pointers into it, so it
// must outlive them and stay at one address.
struct Click {
    int champion, hand;
    uint16_t box;
    uint16_t ordinal;
    int16_t hand16;
    Tk2MoneyboxCoins coins;
    int coin_types[TK2_MONEYBOX_KINDS];
    Tk2MoneyboxRecordOps records;
    Tk2MoneyboxContext wallet;
    Tk2Dungeon *dungeon;
    const Tk2GdatLoader *loader;
    bool failed;
};
Click &of(void *user) { return *static_cast<Click *>(user); }
Tk2MoneyboxContext *wallet(void *user) { return &of(user).wallet; }

// Tells whether a link leads to a real record. 0xFFFE and 0xFFFF are markers rather than records
// and are refused before the pool is asked.
bool names_record(int32_t link) {
    return link >= 0 && link < 0xFFFE && tk2_v1_record_pool_address(&rt().pools, link) != nullptr;
}

// Binds the wallet rules to the record operations. The lambdas capture nothing, as plain function
// pointers require, and find their state through the user pointer.
Tk2WalletOps wallet_ops(Click &c) {
    Tk2WalletOps o{};
    o.check_box = [](void *u, int box) { return tk2_runtime_moneybox_is_container(wallet(u), (uint16_t)box); };
    o.check_coin = [](void *u, int coin) { return tk2_runtime_moneybox_is_currency(wallet(u), (uint16_t)coin); };
    o.database = [](void *u, int link) { return (int)tk2_runtime_moneybox_get_item_db_type(wallet(u), (uint16_t)link); };
    o.item_type = [](void *u, int link) {
        return (int)tk2_runtime_moneybox_get_distinctive_type(wallet(u), (uint16_t)link);
    };
    o.first = [](void *u, int box) { return (int)tk2_runtime_moneybox_get_container_head(wallet(u), (uint16_t)box); };
    o.next = [](void *u, int link) { return (int)tk2_runtime_moneybox_get_next_item(wallet(u), (uint16_t)link); };
    o.stack = [](void *u, int link) { return tk2_runtime_moneybox_get_charge(wallet(u), (uint16_t)link); };
    o.set_stack = [](void *u, int link, int n) { tk2_runtime_moneybox_set_charge(wallet(u), (uint16_t)link, n); };
    // The rules name the box first, while the record operation takes the item first; the removal
    // below swaps its arguments in the same way.
    o.append = [](void *u, int box, int link) {
        tk2_runtime_moneybox_append_cb(wallet(u), (uint16_t)link, (uint16_t)box);
    };
    o.remove = [](void *u, int box, int link) { tk2_runtime_moneybox_cut(wallet(u), (uint16_t)link, (uint16_t)box); };
    o.free_object = [](void *u, int link) { tk2_runtime_moneybox_dealloc(wallet(u), (uint16_t)link); };
    o.create_coin = [](void *u, int type) {
        const uint16_t link = tk2_runtime_moneybox_alloc(wallet(u), (uint16_t)type);
        return link == 0xFFFF ? 0xFFFF : (int)link;
    };
    o.coin_types = c.coin_types;
    o.coin_type_count = c.coins.kinds;
    return o;
}

// Binds the click rules to the runtime. The table points at fields of the Click and of the runtime
// instead of holding copies.
Tk2MoneyboxTable click_table(Click &c) {
    Tk2MoneyboxTable t{};
    // Once a failure is noted this reports 0 in place of 4, so a later query no longer sees the
    // panel as before.
    t.open_panel = [](void *u) { return of(u).failed || of(u).wallet.failed ? 0 : 4; };
    t.champion = &c.ordinal;
    t.hand = &c.hand16;
    t.champion_hand_item = [](void *u, int champion, int hand) {
        Click &k = of(u);
        // The rules may ask only about the champion and hand the click began with; any other pair
        // counts as a failure.
        if (champion != k.champion || hand != k.hand) return k.failed = true, -1;
        return (int)rt().party.champions[champion].items[hand];
    };
    t.leader_hand = [](void *u) {
        const int32_t link = rt().hands.leader_hand_link;
        // These three values mean an empty hand and are no failure. Any other link must lead to a
        // record, or the click is undone.
        if (link == -1 || link == 0 || link == 0xFFFF) return -1;
        if (!names_record(link)) return of(u).failed = true, -1;
        return (int)link;
    };
    t.coin_order = [](void *u, int slot) {
        Click &k = of(u);
        const int kind = slot >= 0 && slot < TK2_MONEYBOX_KINDS ? k.coins.slot_kind[slot] : -1;
        // A slot with no coin kind holds -1, so clicking it fails and the whole click is undone.
        if (kind < 0 || kind >= 10) return k.failed = true, -1;
        return kind;
    };
    t.take_coin = [](void *u, int box, int kind) {
        Tk2WalletOps ops = wallet_ops(of(u));
        const int coin = tk2_v1_take_coin_from_wallet(box, kind, &ops, u);
        return coin == 0xFFFF ? -1 : coin;
    };
    t.add_coin = [](void *u, int box, int coin) {
        Tk2WalletOps ops = wallet_ops(of(u));
        // The entry function lets through editions 0 and 3 only, so the other branch serves
        // edition 0.
        return rt().profile->edition == 3 ? tk2_v1_add_coin_to_wallet_spx(box, coin, &ops, u)
                                          : tk2_v1_add_coin_to_wallet(box, coin, &ops, u);
    };
    t.put_in_hand = [](void *u, int object) {
        if (object < 0 || !names_record(object)) {
            of(u).failed = true;
            return;
        }
        rt().hands.leader_hand_link = object;
    };
    t.empty_hand = [](void *) { rt().hands.leader_hand_link = -1; };
    t.redraw_flag = &rt().action.moneybox_changed;
    t.redraw = [](void *u, int code) {
        if (code != 0) of(u).failed = true;
        else rt().action.moneybox_changed = 1;
    };
    // Weighs all 30 item slots again. The load and its flag are written only after the full pass,
    // so a bad link or weight leaves the champion's old load in place.
    t.recompute_load = [](void *u, int champion) {
        Click &k = of(u);
        if (champion != k.champion) {
            k.failed = true;
            return;
        }
        Tk2Champion &c = rt().party.champions[champion];
        int32_t sum = 0;
        for (int slot = 0; slot < 30; ++slot) {
            const uint16_t link = c.items[slot];
            if (link == 0xFFFF) continue;
            if (link == 0xFFFE) {
                k.failed = true;  // the slots end early
                return;
            }
            if (!names_record(link)) {
                k.failed = true;
                return;
            }
            const int db = (link >> 10) & 0xF;
            // Only databases 5 to 10 are weighed; an item of another database adds nothing but
            // must still lead to a record.
            if (db < 5 || db > 10) continue;
            Tk2WeightRecord w{};
            if (tk2_v1_query_source_item_weight(link, k.dungeon, k.loader, &w) != 1 || w.weight < 0) {
                k.failed = true;
                return;
            }
            sum += w.weight;
            // The limit is tested after each addition, so the sum stays within a signed 16-bit
            // value before it is stored.
            if (sum > 0x7FFF) {
                k.failed = true;
                return;
            }
        }
        c.load = (uint16_t)sum;
        c.flags |= 0x1000;
    };
    return t;
}

// What the click may change, put back when it fails.
struct Copies {
    Tk2RecordPoolSet pools{};
    std::unique_ptr<uint8_t[]> image;
    std::unique_ptr<Tk2PartyState> party;
    int32_t hand = 0;
    int16_t panel = 0;
    bool taken = false;
    // Must run before the rules change anything. The taken mark is set only after both buffers and
    // the pool clone exist, so the destructor frees no clone that was never made.
    bool take(const Tk2Dungeon &d) {
        image.reset(new (std::nothrow) uint8_t[d.size]);
        party.reset(new (std::nothrow) Tk2PartyState);
        if (!image || !party || tk2_v1_record_pool_set_clone(&pools, &rt().pools) != 1) return false;
        taken = true;
        std::memcpy(image.get(), d.image, d.size);
        *party = rt().party;
        hand = rt().hands.leader_hand_link;
        panel = rt().action.moneybox_changed;
        return true;
    }
    // Hands the cloned pools over to the runtime after freeing the changed ones. Clearing the
    // local set and the mark keeps the destructor from freeing what the runtime now owns. The
    // dungeon image is copied back into its own buffer, so pointers into it keep their addresses.
    void restore(Tk2Dungeon &d) {
        tk2_v1_record_pool_set_free(&rt().pools);
        rt().pools = pools;
        pools = Tk2RecordPoolSet{};
        taken = false;
        std::memcpy(d.image, image.get(), d.size);
        rt().party = *party;
        rt().hands.leader_hand_link = hand;
        rt().action.moneybox_changed = panel;
    }
    ~Copies() {
        if (taken) tk2_v1_record_pool_set_free(&pools);
    }
};

}  // namespace

// Returns 1 when the click was carried out and 0 when nothing has changed. The acting ordinal
// counts from 1, so ordinal 0 gives champion -1 and is refused, as is a champion without health.
int tk2_v1_runtime_click_moneybox_slot(int slot) {
    Tk2Runtime &r = rt();
    Tk2Dungeon *d = r.profile ? r.profile->dungeon : nullptr;
    const int count = r.party.champion_count;
    const int champion = r.party.acting_ordinal - 1, hand = r.party.acting_hand;
    if (slot < 0 || slot > 5 || !r.profile || (r.profile->edition != 0 && r.profile->edition != 3) ||
        !r.control.party_ready || !r.control.session_ready || !r.pools.valid || count < 1 || count > 4 || !d ||
        !d->image || champion < 0 || champion >= count || hand < 0 || hand > 1 ||
        !r.party.champions[champion].health)
        return 0;
    auto click = std::unique_ptr<Click>(new (std::nothrow) Click{});
    if (!click) return 0;
    Click &c = *click;
    int32_t box = -1, type = 255;
    if (!tk2_v1_runtime_get_active_moneybox(&box, &type) ||
        !tk2_v1_runtime_get_active_moneybox_coins(box, type, &c.coins))
        return 0;
    c.champion = champion;
    c.hand = hand;
    c.box = (uint16_t)box;
    c.ordinal = (uint16_t)(champion + 1);
    c.hand16 = (int16_t)hand;
    // The wallet rules take the coin types as ints, so they are widened into an array of their
    // own.
    for (int k = 0; k < TK2_MONEYBOX_KINDS; ++k) c.coin_types[k] = c.coins.types[k];
    c.records = tk2_runtime_moneybox_record_ops_from_pool(&r.pools);
    c.dungeon = d;
    c.loader = tk2_v1_boot_asset_loader(r.profile);
    c.wallet = Tk2MoneyboxContext{&c.records, d, c.loader, c.box, 0};
    Copies copies;
    // Nothing has been altered up to here, so a failed copy can simply return.
    if (!copies.take(*d)) return 0;
    const Tk2MoneyboxTable table = click_table(c);
    Tk2MoneyboxResult result{};
    const int ran = tk2_v1_click_moneybox(slot, &table, &c, &result);
    // The rules' own result is not enough: a callback or a record operation may have failed while
    // the rules ran on to the end.
    if (ran != 1 || c.failed || c.wallet.failed) {
        copies.restore(*d);
        return 0;
    }
    return 1;
}
