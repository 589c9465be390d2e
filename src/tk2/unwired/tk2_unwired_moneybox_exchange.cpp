#include "tk2/unwired/tk2_unwired_moneybox_exchange.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kWalkLimit = 65536;

bool complete(const Tk2WalletOps *o) {
    return o && o->check_box && o->check_coin && o->database && o->item_type && o->first &&
           o->next && o->stack && o->set_stack && o->append && o->remove && o->free_object &&
           o->create_coin && o->coin_types;
}

int denomination_of(const Tk2MoneyboxExchangeRequest &r, int type) {
    for (int k = 0; k < r.denominations; ++k)
        if (r.ops->coin_types[k] == type) return k;
    return -1;
}

}  // namespace

int tk2_v1_wmproject_exchange_moneybox(const Tk2MoneyboxExchangeRequest *request,
                                       Tk2MoneyboxExchangeResult *result) {
    Tk2MoneyboxExchangeResult scratch;
    Tk2MoneyboxExchangeResult &out = result ? *result : scratch;
    std::memset(&out, 0, sizeof out);
    if (!request || !request->values || request->denominations < 1 ||
        request->denominations > TK2_MONEYBOX_EXCHANGE_MAX_DENOMINATIONS || !complete(request->ops) ||
        request->ops->coin_type_count < request->denominations) {
        out.missing = 1;
        return 0;
    }
    const Tk2MoneyboxExchangeRequest &r = *request;
    const Tk2WalletOps &o = *r.ops;
    void *w = r.world;
    const int n = r.denominations;
    out.ran = 1;
    if (!o.check_box(w, r.box)) return 0;

    // The coin records to replace, each with its denomination.
    std::vector<int> old_links;
    int64_t counts[TK2_MONEYBOX_EXCHANGE_MAX_DENOMINATIONS] = {};
    bool foreign = false;
    int link = o.first(w, r.box);
    for (int walked = 0; walked < kWalkLimit && link >= 0 && link < 0xFFFE; ++walked) {
        if (o.database(w, link) != 10) foreign = true;
        if (o.check_coin(w, link)) {
            const int k = denomination_of(r, o.item_type(w, link));
            if (k >= 0) {
                counts[k] += (int64_t)o.stack(w, link) + 1;
                if (counts[k] > 0xFFFF) return 0;
                old_links.push_back(link);
            }
        }
        link = o.next(w, link);
    }
    for (int k = 0; k < n; ++k) out.old_counts[k] = (int32_t)counts[k];

    int64_t total = 0;
    for (int k = 0; k < n; ++k) {
        if (r.values[k] == 0 || (k > 0 && r.values[k] < r.values[k - 1])) return 0;
        total += counts[k] * r.values[k];
        if (total > 0x7FFFFFFF) return 0;
    }
    out.total = total;

    // Greedy change; it is the fewest coins only for denominations where
    // greedy is optimal, and the greedy rule is the one kept.
    int64_t left = total;
    for (int k = n - 1; k >= 0; --k) {
        const int64_t take = left / r.values[k];
        if (take >= 0xFFFF) return 0;
        out.new_counts[k] = (int32_t)take;
        left -= take * r.values[k];
        if (out.new_counts[k] != out.old_counts[k]) out.changed = 1;
    }
    // Without a denomination of 1 greedy change can leave a rest that no coin
    // pays; rebuilding would lose it, so the exchange fails instead.
    if (left != 0) return 0;
    if (!out.changed || r.dry_run == 1) return 1;
    // Both editions' coin rules stop at a record of another database before
    // placing the coin (one reporting failure, one success), so rebuilding
    // such a box would lose the coins taken out: it is refused instead.
    if (foreign) return 0;

    // The original took the old coins out first and then made the new ones,
    // so a failed creation lost value. Every new coin is made (and checked)
    // first; on any failure they are freed and the box is untouched.
    std::vector<int> made;
    bool failed = false;
    for (int k = 0; k < n && !failed; ++k) {
        for (int i = 0; i < out.new_counts[k]; ++i) {
            const int coin = o.create_coin(w, o.coin_types[k]);
            if (coin < 0 || coin >= 0xFFFF) {
                failed = true;
                break;
            }
            made.push_back(coin);
            if (!o.check_coin(w, coin)) {
                failed = true;
                break;
            }
        }
    }
    if (failed) {
        for (const int coin : made) o.free_object(w, coin);
        return 0;
    }
    for (const int old : old_links) {
        o.remove(w, r.box, old);
        o.free_object(w, old);
    }
    int added = 1;
    for (const int coin : made) {
        const int ok = r.first_edition ? tk2_v1_add_coin_to_wallet(r.box, coin, &o, w)
                                       : tk2_v1_add_coin_to_wallet_spx(r.box, coin, &o, w);
        if (!ok) {  // a coin neither stacked nor appended would leak
            o.free_object(w, coin);
            added = 0;
        }
    }
    out.rebuilt = 1;
    return added;
}
