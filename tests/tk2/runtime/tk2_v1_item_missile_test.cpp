#include "tk2/runtime/tk2_v1_item_missile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

TEST(Tk2ItemMissile, LauncherAndBonus) {
    struct LauncherCase {
        // lw and mw are the two items' words. A match needs a shared low bit, with 0x8000 set in
        // the launcher's word and clear in the missile's: 0x8004 and 0x0006 share bit 4, while
        // 0x8004 and 0x0003 share none. A launcher of 0xFFFF is an error, not a plain no.
        uint16_t launcher, missile, lw, mw;
        int answer, error;
    } launchers[] = {
        {1, 2, 0x8004, 0x0006, 1, 0},      {1, 2, 0x8004, 0x0003, 0, 0},
        {1, 2, 0x0004, 0x0004, 0, 0},      {1, 2, 0x8004, 0x8004, 0, 0},
        {0xFFFF, 2, 0x8004, 0x0004, 0, 1},
    };
    for (const LauncherCase &c : launchers) {
        Tk2LauncherQuery q{c.launcher, c.missile, c.lw, c.mw};
        Tk2ItemMissileReceipt r;
        EXPECT_EQ(tk2_v1_IS_MISSILE_VALID_TO_LAUNCHER(&q, &r), c.answer) << c.lw << "/" << c.mw;
        EXPECT_EQ(r.error, c.error);
        EXPECT_STREQ(r.routine, "IS_MISSILE_VALID_TO_LAUNCHER");
    }

    struct BonusCase {
        // The low byte is the amount and the high bits say when it counts. 0x0005 needs the item
        // active, 0x8005 does not, and 0x4005 gives nothing at slot 1 but 5 at slot 3. The byte
        // 0xFB is -5 when signed, and it comes out as 5 for slots 0xFFFE and 0x8001, which both
        // have the top bit set.
        uint16_t item, bonus;
        int active;
        uint16_t slot;
        int answer, error;
    } bonuses[] = {
        {1, 0x0005, 0, 0, 0, 0},      {1, 0x0005, 1, 0, 5, 0}, {1, 0x8005, 0, 0, 5, 0},
        {1, 0xC0FB, 0, 0xFFFE, 5, 0}, {1, 0x4005, 1, 1, 0, 0}, {1, 0x4005, 0, 3, 5, 0},
        {1, 0x00FB, 1, 0x8001, 5, 0}, {1, 0, 1, 2, 0, 0},      {0xFFFF, 0x8005, 1, 0, 0, 1},
    };
    for (const BonusCase &c : bonuses) {
        Tk2ItemBonusQuery q{c.item, c.bonus, c.active, c.slot};
        Tk2ItemMissileReceipt r;
        EXPECT_EQ(tk2_v1_RETRIEVE_ITEM_BONUS(&q, &r), c.answer)
            << std::hex << c.bonus << " slot " << c.slot;
        EXPECT_EQ(r.error, c.error);
        // Holds on the error row too: valid says the receipt was filled in, and error tells
        // whether the query was acceptable.
        EXPECT_EQ(r.valid, 1);
    }
    Tk2ItemMissileReceipt r;
    tk2_v1_RETRIEVE_ITEM_BONUS(nullptr, &r);
    tk2_v1_item_missile_receipt_clear(&r);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(r.routine, nullptr);
}

namespace {
// A creature with a chain of carried links. The values map gives the number a wanted missile is
// matched against, such as 33 for missile 3.
struct Minion {
    uint16_t possessions = 0x10;
    std::vector<uint16_t> chain;
    std::map<uint16_t, uint16_t> values;
};
Minion *M(void *u) { return static_cast<Minion *>(u); }
// A link keeps the record type above bit 10 and the index below: type 14 for missiles, 5 for
// weapons.
uint16_t missile(int i) { return (uint16_t)(14 << 10 | i); }
uint16_t weapon(int i) { return (uint16_t)(5 << 10 | i); }
}  // namespace

TEST(Tk2ItemMissile, MinionMissile) {
    Tk2MinionMissileCallbacks cb{};
    cb.creature = [](void *u, uint16_t, int) { return M(u)->possessions; };
    // Serves two questions. Asked for the possessions link it gives the head of the chain, or
    // 0xFFFE when the chain is empty; asked for another link it gives that item's value, 0 if none
    // was set.
    cb.record = [](void *u, uint16_t link, int) {
        if (link == M(u)->possessions)
            return M(u)->chain.empty() ? (uint16_t)0xFFFE : M(u)->chain[0];
        return M(u)->values[link];
    };
    // Gives the link after the one asked about; 0xFFFE ends the walk for the last link and for one
    // not in the chain.
    cb.next = [](void *u, uint16_t link) {
        auto &c = M(u)->chain;
        for (size_t i = 0; i + 1 < c.size(); ++i)
            if (c[i] == link) return c[i + 1];
        return (uint16_t)0xFFFE;
    };
    struct Case {
        const char *name;
        std::vector<uint16_t> chain;
        uint16_t wanted;
        int limit;
        uint16_t answer;
        // The number of links the walk reached, the deciding one included. A limit of 2 stops it
        // at the third link, so 3 are counted yet the missile there is not answered; a limit of 0
        // does not cut the walk short.
        int walked;
    } cases[] = {
        {"first missile, any", {weapon(1), missile(2), missile(3)}, 0xFFFF, 0, missile(2), 2},
        {"the wanted missile", {weapon(1), missile(2), missile(3)}, 33, 0, missile(3), 3},
        {"no missile", {weapon(1), weapon(2)}, 0xFFFF, 0, 0xFFFF, 2},
        {"past the limit", {weapon(1), weapon(2), missile(3)}, 0xFFFF, 2, 0xFFFF, 3},
    };
    for (const Case &c : cases) {
        Minion m;
        m.chain = c.chain;
        m.values[missile(2)] = 22;
        m.values[missile(3)] = 33;
        cb.user = &m;
        cb.limit = c.limit;
        Tk2ItemMissileReceipt r;
        EXPECT_EQ(tk2_v1_GET_MISSILE_REF_OF_MINION(&cb, 7, c.wanted, &r), c.answer) << c.name;
        EXPECT_EQ(r.count, c.walked) << c.name;
    }
    Minion none;
    // No possessions is a normal end, with done set, whereas the creature link 0xFFFE is an error.
    // Both answer 0xFFFF, so the receipt has to tell them apart.
    none.possessions = 0xFFFF;
    cb.user = &none;
    Tk2ItemMissileReceipt r;
    EXPECT_EQ(tk2_v1_GET_MISSILE_REF_OF_MINION(&cb, 7, 0xFFFF, &r), 0xFFFF);
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(tk2_v1_GET_MISSILE_REF_OF_MINION(&cb, 0xFFFE, 0xFFFF, &r), 0xFFFF);
    EXPECT_EQ(r.error, 1);
}

namespace {
// Entry e of the command source: fields 0 skill, 1 level, 2 command, 8
// charges needed, 17 hand.
struct Hands {
    std::map<int, std::map<int, int>> entries;
    int charges = 0, scabbard = 1, skill = 5, kind = 0;  // kind 1 money box, 2 map
};
Hands *H(void *u) { return static_cast<Hands *>(u); }
Tk2HandCommandCallbacks hand_callbacks() {
    Tk2HandCommandCallbacks cb{};
    cb.is_moneybox = [](void *u, uint16_t) { return H(u)->kind == 1 ? 1 : 0; };
    cb.is_chest = [](void *, uint16_t) { return 0; };
    cb.is_map = [](void *u, uint16_t) { return H(u)->kind == 2 ? 1 : 0; };
    cb.class1 = [](void *, uint16_t) { return 5; };
    cb.class2 = [](void *, uint16_t) { return 9; };
    cb.champion_type = [](void *, int) { return 3; };
    cb.entry_exists = [](void *u, int, int, int, int e) { return H(u)->entries.count(e) ? 1 : 0; };
    // A field the table leaves out reads 0, so an entry such as {2, 7} needs no level and no
    // charges and accepts either hand.
    cb.field = [](void *u, int, int, int e, int f) { return H(u)->entries[e][f]; };
    // Command 99 stands for an action the champion may not take.
    cb.action_ok = [](void *, int, int command) { return command != 99 ? 1 : 0; };
    cb.charges = [](void *u, uint16_t) { return H(u)->charges; };
    cb.scabbard_ok = [](void *u, int) { return H(u)->scabbard; };
    cb.skill_level = [](void *u, int, int) { return H(u)->skill; };
    return cb;
}
}  // namespace

TEST(Tk2ItemMissile, HandCommands) {
    struct Case {
        const char *name;
        uint16_t item;
        int hand, charges, scabbard, kind;
        // Each row gives entry numbers and their fields, tried against a skill of 5. Level 3
        // passes and level 6 does not; 2 charges cover a need of 2 but not of 3. A need of 18 is
        // met with no charges left, while 16 is not.
        std::map<int, std::map<int, int>> entries;
        int answer, count, first_entry;
    } cases[] = {
        {"weapon with two commands",
         1,
         0,
         0,
         1,
         0,
         {{8, {{2, 7}}}, {10, {{2, 8}, {1, 3}}}},
         1,
         2,
         8},
        {"wrong hand", 1, 0, 0, 1, 0, {{8, {{2, 7}, {17, 2}}}}, 0, 0, -1},
        {"skill too low", 1, 0, 0, 1, 0, {{8, {{2, 7}, {1, 6}}}}, 0, 0, -1},
        {"needs charges", 1, 1, 2, 1, 0, {{8, {{2, 7}, {8, 3}}}, {9, {{2, 8}, {8, 2}}}}, 1, 1, 9},
        {"needs none left", 1, 1, 0, 1, 0, {{11, {{2, 7}, {8, 18}}}}, 1, 1, 11},
        {"one charge for 16", 1, 1, 0, 1, 0, {{8, {{2, 7}, {8, 16}}}}, 0, 0, -1},
        {"action refused", 1, 0, 0, 1, 0, {{8, {{2, 99}}}}, 0, 0, -1},
        {"at most three",
         1,
         0,
         0,
         1,
         0,
         {{8, {{2, 1}}}, {9, {{2, 2}}}, {10, {{2, 3}}}, {11, {{2, 4}}}},
         1,
         3,
         8},
        {"empty hand, sheathed command",
         0xFFFF,
         0,
         0,
         0,
         0,
         {{8, {{2, 17}}}, {9, {{2, 5}}}},
         1,
         1,
         9},
        {"money box", 1, 0, 0, 1, 1, {}, 1, 0, -1},
        {"map without commands", 1, 0, 0, 1, 2, {}, 1, 0, -1},
    };
    for (const Case &c : cases) {
        Hands h;
        h.entries = c.entries;
        h.charges = c.charges;
        h.scabbard = c.scabbard;
        h.kind = c.kind;
        Tk2HandCommandCallbacks cb = hand_callbacks();
        cb.user = &h;
        // A command takes three bytes, so nine hold the capacity of three passed below. They are
        // two class bytes and the entry number.
        uint8_t out[9];
        std::memset(out, 0xEE, sizeof out);
        int count = -1;
        EXPECT_EQ(tk2_v1_IS_ITEM_HAND_ACTIVABLE(&cb, 0, c.item, c.hand, out, 3, &count, nullptr),
                  c.answer)
            << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        // The money box and the map answer 1 with no commands, so their output bytes are not
        // looked at.
        if (c.first_entry >= 0) {
            // An empty hand has no item to take classes from: 22 and the champion type 3 stand in
            // for the item's 5 and 9.
            EXPECT_EQ(out[0], c.item == 0xFFFF ? 22 : 5) << c.name;
            EXPECT_EQ(out[1], c.item == 0xFFFF ? 3 : 9) << c.name;
            EXPECT_EQ(out[2], c.first_entry) << c.name;
        }
    }
    // A capacity of one writes one command but counts them all.
    Hands h;
    h.entries = {{8, {{2, 1}}}, {9, {{2, 2}}}};
    Tk2HandCommandCallbacks cb = hand_callbacks();
    cb.user = &h;
    uint8_t out[6];
    std::memset(out, 0xEE, sizeof out);
    int count = 0;
    EXPECT_EQ(tk2_v1_IS_ITEM_HAND_ACTIVABLE(&cb, 0, 1, 0, out, 1, &count, nullptr), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[3], 0xEE);
    // Without a callback it needs, the query answers 0 and reports an error, even though two
    // commands would have qualified.
    cb.skill_level = nullptr;
    Tk2ItemMissileReceipt r;
    EXPECT_EQ(tk2_v1_IS_ITEM_HAND_ACTIVABLE(&cb, 0, 1, 0, out, 1, &count, &r), 0);
    EXPECT_EQ(r.error, 1);
}
