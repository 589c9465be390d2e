/*
 * Runs the money box operations on a small generated dungeon held in two parsed copies, then
 * compares the records a move touched byte for byte. The operations change the database copy
 * through a table of callbacks and carry the result into the image copy. Failure is reported in
 * the context's failed flag, which the tests clear by hand before a call whose outcome they check.
 * Charge, append and cut are exercised in both byte orders, because charges and links are 16-bit
 * words inside the records. Refused moves and charges are also checked for leaving the database
 * bytes as they were.
 */
#include "tk2/runtime/tk2_v1_moneybox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/data/tk2_v1_record_pool.h"

using gktest::Tk2DungeonLayout;

namespace {

// The record database stand-in: a second parsed copy of the same dungeon
// whose records the operations change, with plain list operations of its
// own. The first copy is the image the callbacks mirror into.
struct Fixture {
    Tk2DungeonLayout layout;
    uint16_t box = 0, coins[3] = {}, weapon = 0, spare = 0;
    std::unique_ptr<gktest::Tk2Loaded> db, image;
    // ctx points at ops and, with graphics, at loader, and ops.user is the fixture's own address,
    // so a fixture has to stay where it was built.
    Tk2MoneyboxRecordOps ops{};
    Tk2MoneyboxContext ctx{};
    // Kept as a member so the graphics bytes live as long as the loader opened on them.
    std::vector<uint8_t> gdat;
    Tk2GdatLoader loader{};

    explicit Fixture(Tk2DungeonLayout l, bool graphics = false) : layout(l) {
        gktest::Tk2DungeonWriter w;
        const int m = w.add_map({.width = 4, .height = 4});
        w.set_square(m, 1, 1, gktest::kTk2Floor);
        // Money box: head 0xFFFE (empty). Coins: class 5, charges 5, 9, 12
        // with the item's own top bits set in the first.
        box = w.add_record(9, {0xFFFE, 0x0000, 0x0000});
        // The word is 0xC505: class 5 in the low byte, and 0xC5 in the high byte, which is charge
        // 5 in the low six bits plus the two top bits 0xC0 that a charge change must keep.
        coins[0] = w.add_record(10, {(uint16_t)(0xC5 << 8 | 5)});
        coins[1] = w.add_record(10, {(uint16_t)(9 << 8 | 5)});
        coins[2] = w.add_record(10, {(uint16_t)(12 << 8 | 6)});
        // Class 0, for which the graphics data gets no entry. It is placed nowhere, so it can
        // serve as the record that alloc_item hands out.
        spare = w.add_record(10, {0x0000});
        weapon = w.add_record(5, {0x0001});
        w.place(box, m, 1, 1);
        w.place(weapon, m, 1, 1);
        const std::vector<uint8_t> bytes = w.bytes(layout);
        // Both copies come from the same bytes and start out identical, so a difference found
        // later is a database change that did not reach the image.
        db = std::make_unique<gktest::Tk2Loaded>(bytes);
        image = std::make_unique<gktest::Tk2Loaded>(bytes);
        EXPECT_TRUE(db->ok && image->ok);
        ops.user = this;
        // Gives out the record inside db, not inside image, so whatever is written through this
        // address still has to be mirrored.
        ops.record = [](void *u, uint16_t link, int *size) {
            return tk2_v1_dungeon_get_thing_record(((Fixture *)u)->db->get(), link, nullptr,
                                                   nullptr, size);
        };
        ops.append_to_list = [](void *u, uint16_t *head, uint16_t link) {
            return ((Fixture *)u)->append(head, link);
        };
        ops.cut_from_list = [](void *u, uint16_t *head, uint16_t link) {
            return ((Fixture *)u)->cut(head, link);
        };
        // Ignores the requested class and returns the same spare record on each call; the record's
        // contents are left as they are.
        ops.alloc_item = [](void *u, uint16_t) { return (int)((Fixture *)u)->spare; };
        // A next link of 0xFFFF marks a record as free, as distinct from 0xFFFE, which ends a
        // list.
        ops.dealloc = [](void *u, uint16_t link) {
            return ((Fixture *)u)->set_next(link, 0xFFFF) ? 1 : 0;
        };
        ctx.records = &ops;
        ctx.dungeon = image->get();
        ctx.container = box;
        if (graphics) {
            gktest::Tk2GraphicsWriter g(5, false);
            g.add_word(21, 5, 0, 0x4000);  // class 5 is a coin
            g.add_word(21, 6, 0, 0x0001);  // class 6 is not
            gdat = g.bytes();
            EXPECT_EQ(tk2_v1_asset_loader_init(&loader, gdat.data(), gdat.size()), 0);
            ctx.graphics = &loader;
        }
    }
    ~Fixture() {
        // ctx.graphics is set just when the constructor opened the loader, so it tells whether
        // there is one to free.
        if (ctx.graphics) tk2_v1_asset_loader_free(&loader);
    }

    uint8_t *rec(const gktest::Tk2Loaded &d, uint16_t link, int *size = nullptr) const {
        return tk2_v1_dungeon_get_thing_record(d.get(), link, nullptr, nullptr, size);
    }
    // The link is the record's first word. Reading it through the dungeon handle applies the
    // layout's byte order.
    uint16_t next(uint16_t link) const {
        return tk2_v1_dungeon_read_record_u16(db->get(), rec(*db, link));
    }
    // Writes to db alone. Tests use this to make the two copies differ on purpose, or to damage a
    // list.
    bool set_next(uint16_t link, uint16_t value) {
        uint8_t *r = rec(*db, link);
        if (!r) return false;
        tk2_v1_dungeon_write_record_u16(db->get(), r, value);
        return true;
    }
    // Makes link the new tail. The new head goes out through the pointer alone; this function does
    // not write the box's record. The walk stops at a value of 0xFFFE or above, so the list must
    // have no cycle.
    int append(uint16_t *head, uint16_t link) {
        set_next(link, 0xFFFE);
        if (*head >= 0xFFFE) return *head = link, 1;
        uint16_t at = *head;
        while (next(at) < 0xFFFE) at = next(at);
        return set_next(at, link) ? 1 : 0;
    }
    // Returns 0 with nothing changed when the walk reaches the end without meeting link. Otherwise
    // the predecessor, or the head, takes over link's successor: with A, B, C, cutting B makes A
    // point to C.
    int cut(uint16_t *head, uint16_t link) {
        if (*head == link) {
            *head = next(link);
        } else {
            uint16_t at = *head;
            while (at < 0xFFFE && next(at) != link) at = next(at);
            if (at >= 0xFFFE) return 0;
            set_next(at, next(link));
        }
        // Has to come last: both branches above still read link's old successor. Afterwards the
        // cut record stands alone as a list of one.
        set_next(link, 0xFFFE);
        return 1;
    }
    // The box's second word, at byte 2, is the head of its contents; the first word is the box's
    // own next link.
    uint16_t head() const { return tk2_v1_dungeon_read_record_u16(db->get(), rec(*db, box) + 2); }
    // The record's bytes in the database and in the image agree.
    bool mirrored(uint16_t link) const {
        // Sizes are compared before the bytes, so a record missing from either copy or of a
        // different length counts as not mirrored.
        int a = 0, b = 0;
        const uint8_t *x = rec(*db, link, &a), *y = rec(*image, link, &b);
        return x && y && a == b && std::memcmp(x, y, (size_t)a) == 0;
    }
};

const char *name(Tk2DungeonLayout l) {
    return l == Tk2DungeonLayout::Plain ? "little-endian" : "big-endian";
}

}  // namespace

TEST(Tk2Moneybox, ChargeKeepsTheItemsTopBits) {
    for (auto layout : {Tk2DungeonLayout::Plain, Tk2DungeonLayout::BigEndian}) {
        SCOPED_TRACE(name(layout));
        Fixture f(layout);
        // The charge sits in the high byte of the word at bytes 2 and 3: byte 3 in little-endian
        // data, byte 2 in big-endian. The class byte is the other one, hence 5 - at below.
        const int at = layout == Tk2DungeonLayout::Plain ? 3 : 2;
        EXPECT_EQ(f.rec(*f.db, f.coins[0])[at], 0xC5);
        EXPECT_EQ(tk2_runtime_moneybox_get_charge(&f.ctx, f.coins[0]), 5);
        tk2_runtime_moneybox_set_charge(&f.ctx, f.coins[0], 63);
        EXPECT_EQ(f.ctx.failed, 0);
        // 0xC0 from the item's top bits combined with 63 (0x3F) gives 0xFF.
        EXPECT_EQ(f.rec(*f.db, f.coins[0])[at], 0xFF);
        EXPECT_EQ(f.rec(*f.db, f.coins[0])[5 - at], 5);  // the class byte stays
        EXPECT_TRUE(f.mirrored(f.coins[0]));
        EXPECT_EQ(tk2_runtime_moneybox_get_charge(&f.ctx, f.coins[0]), 63);

        struct Refused {
            const char *name;
            uint16_t link;
            int charge;
        };
        // 64 is the first value that no longer fits six bits. The weapon lies in database 5
        // instead of 10, and the last link names index 300 of database 10, where the fixture made
        // four records.
        for (const Refused &r :
             std::vector<Refused>{{"charge 64", f.coins[1], 64},
                                  {"negative", f.coins[1], -1},
                                  {"a weapon", f.weapon, 1},
                                  {"no record", (uint16_t)(10 << 10 | 300), 1}}) {
            f.ctx.failed = 0;
            const std::vector<uint8_t> before = f.db->image();
            tk2_runtime_moneybox_set_charge(&f.ctx, r.link, r.charge);
            EXPECT_EQ(f.ctx.failed, 1) << r.name;
            EXPECT_EQ(f.db->image(), before) << r.name;
        }
        f.ctx.failed = 0;
        // The answer 0 could also be a real charge, so the failed flag is what tells a refusal
        // apart.
        EXPECT_EQ(tk2_runtime_moneybox_get_charge(&f.ctx, f.weapon), 0);
        EXPECT_EQ(f.ctx.failed, 1);
    }
}

TEST(Tk2Moneybox, AppendAndCutMirrorEveryChangedRecord) {
    for (auto layout : {Tk2DungeonLayout::Plain, Tk2DungeonLayout::BigEndian}) {
        SCOPED_TRACE(name(layout));
        Fixture f(layout);
        // An empty money box takes the coin as its head.
        EXPECT_EQ(tk2_runtime_moneybox_get_container_head(&f.ctx, f.box), 0xFFFE);
        tk2_runtime_moneybox_append_cb(&f.ctx, f.coins[0], f.box);
        ASSERT_EQ(f.ctx.failed, 0);
        EXPECT_EQ(f.head(), f.coins[0]);
        EXPECT_TRUE(f.mirrored(f.box));
        EXPECT_TRUE(f.mirrored(f.coins[0]));
        // Two more go behind it; the old last record is mirrored each time.
        tk2_runtime_moneybox_append_cb(&f.ctx, f.coins[1], f.box);
        tk2_runtime_moneybox_append_cb(&f.ctx, f.coins[2], f.box);
        ASSERT_EQ(f.ctx.failed, 0);
        EXPECT_EQ(f.next(f.coins[0]), f.coins[1]);
        EXPECT_EQ(f.next(f.coins[1]), f.coins[2]);
        for (uint16_t c : f.coins) EXPECT_TRUE(f.mirrored(c));
        EXPECT_EQ(tk2_runtime_moneybox_get_next_item(&f.ctx, f.coins[1]), f.coins[2]);

        // Cut the middle coin, then the head.
        tk2_runtime_moneybox_cut(&f.ctx, f.coins[1], f.box);
        ASSERT_EQ(f.ctx.failed, 0);
        // Cutting the middle coin changes two records, its predecessor and the coin itself, so
        // both are checked against the image.
        EXPECT_EQ(f.next(f.coins[0]), f.coins[2]);
        EXPECT_TRUE(f.mirrored(f.coins[0]));
        EXPECT_TRUE(f.mirrored(f.coins[1]));
        tk2_runtime_moneybox_cut(&f.ctx, f.coins[0], f.box);
        ASSERT_EQ(f.ctx.failed, 0);
        EXPECT_EQ(f.head(), f.coins[2]);
        EXPECT_TRUE(f.mirrored(f.box));
        // Comparing the whole images also catches a changed record that the checks above did not
        // name.
        EXPECT_EQ(f.db->image(), f.image->image());

        struct Refused {
            const char *name;
            void (*op)(Tk2MoneyboxContext *, uint16_t, uint16_t);
            uint16_t item, container;
        };
        // At this point the box holds coins[2] alone and coins[1] is detached, which makes the
        // first case a cut of a coin that exists but is not in the list.
        for (const Refused &r : std::vector<Refused>{
                 {"cut of a coin not in the list", tk2_runtime_moneybox_cut, f.coins[1], f.box},
                 {"cut from another container", tk2_runtime_moneybox_cut, f.coins[2], f.weapon},
                 {"append a weapon", tk2_runtime_moneybox_append_cb, f.weapon, f.box},
                 {"append to another container", tk2_runtime_moneybox_append_cb, f.coins[1],
                  f.weapon}}) {
            f.ctx.failed = 0;
            const std::vector<uint8_t> before = f.db->image();
            r.op(&f.ctx, r.item, r.container);
            EXPECT_EQ(f.ctx.failed, 1) << r.name;
            EXPECT_EQ(f.db->image(), before) << r.name;
        }
    }
}

// The same moves over the game's record databases: the coins' links go
// through the databases' own lists, and every changed record is mirrored
// into the dungeon image.
TEST(Tk2Moneybox, RecordDatabasesCarryTheMoves) {
    for (auto layout : {Tk2DungeonLayout::Plain, Tk2DungeonLayout::BigEndian}) {
        SCOPED_TRACE(name(layout));
        Fixture f(layout);
        Tk2RecordPoolSet pools{};
        ASSERT_EQ(tk2_v1_record_pool_set_init_from_dungeon(&pools, f.db->get()), 1);
        // This table replaces the fixture's callbacks, so append and cut below run on the pools
        // instead of on the fixture's own list code.
        const Tk2MoneyboxRecordOps ops = tk2_runtime_moneybox_record_ops_from_pool(&pools);
        f.ctx.records = &ops;
        auto in_pool = [&](uint16_t link) {
            return tk2_v1_dungeon_read_record_u16(f.image->get(),
                                                  tk2_v1_record_pool_address(&pools, link));
        };
        auto mirrored = [&](uint16_t link) {
            // The pool address comes without a length, so the size is taken from the image's copy
            // of the record.
            int size = 0;
            const uint8_t *y = f.rec(*f.image, link, &size);
            const uint8_t *x = tk2_v1_record_pool_address(&pools, link);
            return x && y && std::memcmp(x, y, (size_t)size) == 0;
        };
        for (uint16_t c : f.coins) tk2_runtime_moneybox_append_cb(&f.ctx, c, f.box);
        ASSERT_EQ(f.ctx.failed, 0);
        EXPECT_EQ(in_pool(f.coins[0]), f.coins[1]);
        EXPECT_EQ(in_pool(f.coins[1]), f.coins[2]);
        tk2_runtime_moneybox_cut(&f.ctx, f.coins[1], f.box);
        ASSERT_EQ(f.ctx.failed, 0);
        EXPECT_EQ(in_pool(f.coins[0]), f.coins[2]);
        EXPECT_EQ(tk2_runtime_moneybox_get_next_item(&f.ctx, f.coins[0]), f.coins[2]);
        for (uint16_t link : {f.box, f.coins[0], f.coins[1], f.coins[2]})
            EXPECT_TRUE(mirrored(link)) << link;
        // A coin not in the box is refused by the databases as by the walk.
        f.ctx.failed = 0;
        tk2_runtime_moneybox_cut(&f.ctx, f.coins[1], f.box);
        EXPECT_EQ(f.ctx.failed, 1);
        tk2_v1_record_pool_set_free(&pools);
    }
}

// Lists come from the media: a cycle or a broken link fails the walk and
// changes nothing.
TEST(Tk2Moneybox, DamagedListsFail) {
    Fixture f(Tk2DungeonLayout::Plain);
    tk2_runtime_moneybox_append_cb(&f.ctx, f.coins[0], f.box);
    tk2_runtime_moneybox_append_cb(&f.ctx, f.coins[1], f.box);
    ASSERT_EQ(f.ctx.failed, 0);
    struct Case {
        const char *name;
        uint16_t next_of_second;
    };
    for (const Case &c :
         std::vector<Case>{{"cycle", f.coins[0]}, {"broken link", (uint16_t)(10 << 10 | 900)}}) {
        // The box leads to coins[0], then coins[1], whose link is now bad: back to coins[0], or to
        // index 900, which has no record. The second case overwrites the first one's damage.
        f.set_next(f.coins[1], c.next_of_second);
        const std::vector<uint8_t> before = f.db->image();
        f.ctx.failed = 0;
        // coins[2] is not in the list, so both the append, which needs the tail, and the cut,
        // which finds no match, must get past the bad link.
        tk2_runtime_moneybox_append_cb(&f.ctx, f.coins[2], f.box);
        EXPECT_EQ(f.ctx.failed, 1) << c.name;
        f.ctx.failed = 0;
        tk2_runtime_moneybox_cut(&f.ctx, f.coins[2], f.box);
        EXPECT_EQ(f.ctx.failed, 1) << c.name;
        EXPECT_EQ(f.db->image(), before) << c.name;
    }
}

TEST(Tk2Moneybox, QueriesAllocAndMissingOperations) {
    Fixture f(Tk2DungeonLayout::Plain, true);
    struct Case {
        const char *name;
        uint16_t link;
        int currency, failed;
    };
    // A class whose entry says no is an answer and leaves failed at 0; a weapon or a class with no
    // entry gives the same 0 but sets failed.
    for (const Case &c : std::vector<Case>{{"coin", f.coins[0], 1, 0},
                                           {"class 6", f.coins[2], 0, 0},
                                           {"weapon", f.weapon, 0, 1},
                                           {"class without entry", f.spare, 0, 1}}) {
        f.ctx.failed = 0;
        EXPECT_EQ(tk2_runtime_moneybox_is_currency(&f.ctx, c.link), c.currency) << c.name;
        EXPECT_EQ(f.ctx.failed, c.failed) << c.name;
    }
    f.ctx.failed = 0;
    EXPECT_EQ(tk2_runtime_moneybox_is_container(&f.ctx, f.box), 1);
    EXPECT_EQ(tk2_runtime_moneybox_is_container(&f.ctx, f.coins[0]), 0);
    EXPECT_EQ(tk2_runtime_moneybox_get_item_db_type(&f.ctx, f.weapon), 5);
    EXPECT_EQ(tk2_runtime_moneybox_get_distinctive_type(&f.ctx, f.coins[0]),
              tk2_v1_wmproject_get_distinctive_itemtype(f.coins[0], 5));
    EXPECT_EQ(f.ctx.failed, 0);
    // Two special link values and one index past the coins made here; none names a record, so the
    // type is 0xFFFF.
    for (uint16_t none : {(uint16_t)0xFF80, (uint16_t)0xFFFF, (uint16_t)(10 << 10 | 700)}) {
        f.ctx.failed = 0;
        EXPECT_EQ(tk2_runtime_moneybox_get_item_db_type(&f.ctx, none), 0xFFFF);
        EXPECT_EQ(f.ctx.failed, 1);
    }
    f.ctx.failed = 0;
    EXPECT_EQ(tk2_runtime_moneybox_get_distinctive_type(&f.ctx, f.weapon), 0xFFFF);
    EXPECT_EQ(f.ctx.failed, 1);
    f.ctx.failed = 0;
    // 0xFFFF means there was no box to ask, while an empty box answers 0xFFFE.
    EXPECT_EQ(tk2_runtime_moneybox_get_container_head(&f.ctx, f.weapon), 0xFFFF);
    EXPECT_EQ(f.ctx.failed, 1);

    // A new coin is mirrored; freeing it marks it free in both copies.
    f.ctx.failed = 0;
    // Changes the link in db alone, so the copies disagree beforehand and the mirrored check can
    // pass only if alloc copied the record.
    f.set_next(f.spare, 0x1234);
    EXPECT_EQ(tk2_runtime_moneybox_alloc(&f.ctx, 7), f.spare);
    EXPECT_TRUE(f.mirrored(f.spare));
    tk2_runtime_moneybox_dealloc(&f.ctx, f.spare);
    EXPECT_EQ(f.ctx.failed, 0);
    EXPECT_EQ(f.next(f.spare), 0xFFFF);
    EXPECT_TRUE(f.mirrored(f.spare));

    // Without the record database's operations every step fails.
    Tk2MoneyboxRecordOps none{};
    // Each callback in this table is null, which must end in the failed flag and not in a call
    // through a null pointer.
    f.ctx.records = &none;
    f.ctx.failed = 0;
    EXPECT_EQ(tk2_runtime_moneybox_alloc(&f.ctx, 7), 0xFFFF);
    EXPECT_EQ(f.ctx.failed, 1);
    f.ctx.failed = 0;
    tk2_runtime_moneybox_append_cb(&f.ctx, f.coins[0], f.box);
    EXPECT_EQ(f.ctx.failed, 1);
    f.ctx.failed = 0;
    EXPECT_EQ(tk2_runtime_moneybox_sync_record(&f.ctx, f.coins[0]), 0);
    EXPECT_EQ(f.ctx.failed, 1);
    // With a null context there is no failed flag to set: the query answers 0 and the setter just
    // has to return.
    EXPECT_EQ(tk2_runtime_moneybox_is_container(nullptr, f.box), 0);
    tk2_runtime_moneybox_set_charge(nullptr, f.coins[0], 1);
}
