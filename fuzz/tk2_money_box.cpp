// The money box and hand-record callbacks over a fuzzed title C dungeon:
// the input's first two bytes give the number of 6-byte operations that
// follow, the rest is the dungeon image (seeds: the synthetic edition's
// dungeons). A second parsed copy stands in for the record database, with
// the dungeon's own chain edits as its list operations. Every read must
// stay inside its record; a charge that failed changes nothing, and one
// that succeeded is mirrored into the image.
// Every input also drives the money-box exchange over a box and a table of
// denominations made from its bytes: a success keeps the box's value, a
// failure leaves the box exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_dungeon_edits.h"
#include "tk2/runtime/tk2_v1_hand_records.h"
#include "tk2/runtime/tk2_v1_moneybox.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/unwired/tk2_unwired_moneybox_exchange.h"

namespace {

Tk2Dungeon g_db, g_image;

uint16_t pick_link(const Tk2Dungeon &d, uint8_t a, uint8_t b) {
    if (a == 0xFF) return (uint16_t)(b << 8 | b);  // any value at all
    const int db = a % 16;
    const int n = d.record_count[db] + d.ext_count[db] + 2;  // a little past the end too
    return (uint16_t)((a >> 4 & 3) << 14 | db << 10 | (b % (n < 1024 ? n : 1024)));
}

uint8_t *record(void *, uint16_t link, int *size) {
    return tk2_v1_dungeon_get_thing_record(&g_db, link, nullptr, nullptr, size);
}
int append(void *, uint16_t *head, uint16_t link) {
    Tk2AppendRecordResult r;
    return tk2_v1_wmproject_append_record_to(&g_db, link, head, 0, -1, 0, &r) ? 1 : 0;
}
int cut(void *, uint16_t *head, uint16_t link) {
    Tk2CutRecordResult r;
    return tk2_v1_wmproject_cut_record_from(&g_db, link, head, 0, -1, 0, &r) ? 1 : 0;
}

bool mirrored(uint16_t link) {
    int a = 0, b = 0;
    const uint8_t *x = tk2_v1_dungeon_get_thing_record(&g_db, link, nullptr, nullptr, &a);
    const uint8_t *y = tk2_v1_dungeon_get_thing_record(&g_image, link, nullptr, nullptr, &b);
    return x && y && a == b && std::memcmp(x, y, (size_t)a) == 0;
}

// The exchange's box: records as (database, type, stack), a chain, and a
// number of coins that can be made before making one fails.
struct Box {
    struct Object {
        int db = 0, type = 0, stack = 0;
        bool operator==(const Object &) const = default;
    };
    std::vector<Object> objects;  // link = index
    std::vector<int> chain;
    int room = 0;
    static Box &of(void *u) { return *static_cast<Box *>(u); }
    static bool named(void *u, int l) { return l >= 0 && (size_t)l < of(u).objects.size(); }
    static int yes(void *, int) { return 1; }
    static int coin(void *u, int l) { return named(u, l) && of(u).objects[(size_t)l].db == 10; }
    static int db(void *u, int l) { return named(u, l) ? of(u).objects[(size_t)l].db : 0; }
    static int type(void *u, int l) { return named(u, l) ? of(u).objects[(size_t)l].type : -1; }
    static int first(void *u, int) { return of(u).chain.empty() ? 0xFFFE : of(u).chain[0]; }
    static int next(void *u, int l) {
        const auto &c = of(u).chain;
        for (size_t i = 0; i + 1 < c.size(); ++i)
            if (c[i] == l) return c[i + 1];
        return 0xFFFE;
    }
    static int stack(void *u, int l) { return named(u, l) ? of(u).objects[(size_t)l].stack : 0; }
    static void set_stack(void *u, int l, int n) {
        if (!named(u, l) || n < 0 || n > 63) std::abort();
        of(u).objects[(size_t)l].stack = n;
    }
    static void append(void *u, int, int l) { of(u).chain.push_back(l); }
    static void remove(void *u, int, int l) { std::erase(of(u).chain, l); }
    static void free_object(void *u, int l) {
        if (!named(u, l) || of(u).objects[(size_t)l].db < 0) std::abort();  // freed twice
        of(u).objects[(size_t)l].db = -1;
    }
    static int create(void *u, int t) {
        Box &b = of(u);
        if (b.room-- <= 0) return 0xFFFF;
        b.objects.push_back({10, t, 0});
        return (int)b.objects.size() - 1;
    }
    int64_t value(const uint16_t *values, int n, const int *types) const {
        int64_t v = 0;
        for (int l : chain)
            for (int k = 0; k < n; ++k)
                if (objects[(size_t)l].db == 10 && objects[(size_t)l].type == types[k])
                    v += (int64_t)(objects[(size_t)l].stack + 1) * values[k];
        return v;
    }
};

void exchange(const uint8_t *data, size_t size) {
    if (size < 4) return;
    static const int types[10] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    const int n = 1 + data[0] % 10;
    const int flags = data[1];
    size_t at = 2;
    uint16_t values[10] = {};
    for (int k = 0; k < n && at + 1 < size; ++k, at += 2) {
        // Mostly an increasing table, sometimes any words at all.
        const uint16_t word = (uint16_t)(data[at] | data[at + 1] << 8);
        values[k] = flags & 0x80 ? word : (uint16_t)((k ? values[k - 1] : 0) + word % 40);
    }
    Box b;
    b.room = flags & 0x40 ? data[2] % 200 : 3000;  // also keeps a run short
    for (int i = 0; i < 40 && at + 1 < size; ++i, at += 2) {
        const int t = data[at] & 15;
        b.objects.push_back({data[at] & 0x10 ? 5 : 10, 20 + t, data[at + 1] % 64});
        b.chain.push_back(i);
    }
    const Tk2WalletOps ops{Box::yes,       Box::coin,   Box::db,     Box::type,  Box::first,
                           Box::next,      Box::stack,  Box::set_stack, Box::append, Box::remove,
                           Box::free_object, Box::create, types,     10};
    const Box before = b;
    const int64_t value = b.value(values, n, types);
    const Tk2MoneyboxExchangeRequest q{0, values, n, flags & 1, flags >> 1 & 1, &b, &ops};
    Tk2MoneyboxExchangeResult r;
    if (tk2_v1_wmproject_exchange_moneybox(&q, &r) == 1) {
        if (b.value(values, n, types) != value) std::abort();
    } else {
        if (b.chain != before.chain) std::abort();
        for (size_t i = 0; i < before.objects.size(); ++i)
            if (!(b.objects[i] == before.objects[i])) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    exchange(data, size);
    if (size < 2) return 0;
    const size_t ops = (size_t)(data[0] | data[1] << 8) % 64;
    if (size < 2 + 6 * ops) return 0;
    const uint8_t *op = data + 2;
    const uint8_t *image = op + 6 * ops;
    const size_t image_size = size - 2 - 6 * ops;
    if (tk2_v1_dungeon_load(&g_db, image, image_size) != 0) return 0;
    if (tk2_v1_dungeon_load(&g_image, image, image_size) != 0) {
        tk2_v1_dungeon_free(&g_db);
        return 0;
    }
    static Tk2BootProfile profile;
    static Tk2Runtime rt;
    profile.dungeon = &g_image;
    rt.profile = &profile;
    const Tk2MoneyboxRecordOps record_ops = {nullptr, record, append, cut, nullptr, nullptr};
    Tk2MoneyboxContext ctx{};
    ctx.records = &record_ops;
    ctx.dungeon = &g_image;
    ctx.container = pick_link(g_db, 9, op[0]);
    std::vector<uint8_t> before;
    for (size_t i = 0; i < ops; ++i, op += 6) {
        const uint16_t link = pick_link(g_db, op[1], op[2]);
        ctx.failed = 0;
        before.assign(g_db.image, g_db.image + g_db.size);
        switch (op[0] & 7) {
        case 0:
            tk2_runtime_moneybox_set_charge(&ctx, link, op[3] % 66);
            if (ctx.failed ? std::memcmp(before.data(), g_db.image, g_db.size) != 0
                           : !mirrored(link))
                std::abort();
            break;
        case 1:
            if (tk2_runtime_moneybox_get_charge(&ctx, link) > 63) std::abort();
            break;
        case 2: tk2_runtime_moneybox_append_cb(&ctx, link, ctx.container); break;
        case 3: tk2_runtime_moneybox_cut(&ctx, link, ctx.container); break;
        case 4:
            tk2_runtime_moneybox_get_container_head(&ctx, ctx.container);
            tk2_runtime_moneybox_get_next_item(&ctx, link);
            tk2_runtime_moneybox_get_item_db_type(&ctx, link);
            tk2_runtime_moneybox_get_distinctive_type(&ctx, link);
            break;
        default: {
            uint16_t w = 0;
            const int position = (int)(int8_t)op[3];
            if (tk2_runtime_hand_record_word(&rt, link, position, &w)) {
                int n = 0;
                if (!tk2_v1_dungeon_get_thing_record(&g_image, link, nullptr, nullptr, &n) ||
                    position + 2 > n)
                    std::abort();
            }
            tk2_runtime_hand_next_link(&rt, link, &w);
            break;
        }
        }
        if ((op[0] & 7) >= 2 && (op[0] & 7) <= 3 && !ctx.failed && !mirrored(link)) std::abort();
    }
    tk2_v1_dungeon_free(&g_db);
    tk2_v1_dungeon_free(&g_image);
    return 0;
}
