/*
 * Drives the champion rules against small in-memory worlds, from stamina, coins and revival to
 * poison timers, turning, item slots, torches and weight. Many of the routines reach their world
 * through a table of function pointers and an opaque user pointer, so a fixture supplies the
 * callbacks, passes itself as that pointer and records what it is told. The tests compare return
 * values, changed fields and recorded calls. Some run a table of independent cases, while others
 * carry state from one call to the next, so their statements cannot be reordered freely.
 */
#include "tk2/rules/tk2_v1_champion_routines.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Four zeroed champions and a log of wounds. A champion starts with health 0, which the rules read
// as dead, so tests that need a living one must set its health first.
struct Party {
    Tk2Champion c[4] = {};
    int count = 4;
    std::vector<std::vector<int>> wounds;
    // Null for an index outside 0 to count - 1 is how a routine learns that there is no such
    // champion.
    static Tk2Champion *get(void *u, int i) {
        auto *p = static_cast<Party *>(u);
        return i >= 0 && i < p->count ? &p->c[i] : nullptr;
    }
    // Logs the wound without lowering health, so a test sees the amount asked for and the champion
    // stays as it was.
    static void wound(void *u, int i, int amount, int a, int b) {
        static_cast<Party *>(u)->wounds.push_back({i, amount, a, b});
    }
};

TEST(Tk2ChampionRoutines, Stamina) {
    struct Case {
        int stamina, max, amount, result, after, wound;
        bool flagged;
    } cases[] = {
        {5, 50, 9, 9, 0, 2, false},      // the shortfall of 4, halved
        {40, 50, 12, 12, 28, -1, true},  // 10 or more flags the champion
        {40, 50, -30, 30, 50, -1, true},  // restored up to the maximum
        {10, 50, 10, 10, 0, 0, true},     // exactly spent: wounded by 0
    };
    // The result is the size of the change whatever its sign, so -30 answers 30 although the
    // maximum of 50 lets just 10 of it in.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        Party p;
        p.c[1].stamina = (uint16_t)c.stamina;
        p.c[1].max_stamina = (uint16_t)c.max;
        const Tk2StaminaOps ops{Party::get, Party::wound};
        EXPECT_EQ(tk2_v1_adjust_stamina(1, (int16_t)c.amount, &ops, &p), c.result);
        EXPECT_EQ((int)p.c[1].stamina, c.after);
        EXPECT_EQ((p.c[1].flags & 0x0800) != 0, c.flagged);
        // A wound of -1 in the table means the callback must not run at all. That differs from 0,
        // where it must run once with an amount of 0.
        if (c.wound < 0) {
            EXPECT_TRUE(p.wounds.empty());
        } else {
            ASSERT_EQ(p.wounds.size(), 1u);
            EXPECT_EQ(p.wounds[0], (std::vector<int>{1, c.wound, 0, 0}));
        }
    }
    Party p;
    // half has no wound callback. The routine must refuse such a table with -1 even for a valid
    // champion, the same answer as for a bad index.
    const Tk2StaminaOps ops{Party::get, Party::wound}, half{Party::get, nullptr};
    EXPECT_EQ(tk2_v1_adjust_stamina(-1, 5, &ops, &p), -1);
    EXPECT_EQ(tk2_v1_adjust_stamina(7, 5, &ops, &p), -1);
    EXPECT_EQ(tk2_v1_adjust_stamina(0, 5, &half, &p), -1);
}

// A box of coins: links 1.. name objects of a database, a type and a stack
// count; the box's chain is a list.
struct Wallet {
    // A stack of 0 is a single coin: taking from such an object hands over the object itself,
    // while a higher count is lowered by one and a new coin is made.
    struct Object {
        int db, type, stack;
    };
    std::map<int, Object> objects;
    std::vector<int> box;
    std::vector<int> freed;
    int next_link = 100;
    static Wallet &of(void *u) { return *static_cast<Wallet *>(u); }
    static int yes(void *, int) { return 1; }
    // The map's operator[] inserts a zeroed object for an unknown link, so a wrong link reads as
    // database 0 and not as a failure.
    static int db(void *u, int l) { return of(u).objects[l].db; }
    static int type(void *u, int l) { return of(u).objects[l].type; }
    // 0xFFFE ends a chain, so an empty box answers with it at once. It is distinct from 0xFFFF,
    // which the take routine returns when it finds no coin.
    static int first(void *u, int) { return of(u).box.empty() ? 0xFFFE : of(u).box[0]; }
    static int next(void *u, int l) {
        auto &b = of(u).box;
        // Stopping one short of the end keeps b[i + 1] in range; the last link and links not in
        // the box both fall through to the end mark.
        for (size_t i = 0; i + 1 < b.size(); ++i)
            if (b[i] == l) return b[i + 1];
        return 0xFFFE;
    }
    static int stack(void *u, int l) { return of(u).objects[l].stack; }
    static void set_stack(void *u, int l, int n) { of(u).objects[l].stack = n; }
    static void append(void *u, int, int l) { of(u).box.push_back(l); }
    static void remove(void *u, int, int l) { std::erase(of(u).box, l); }
    // Freeing is just recorded and the object stays in the map, so a test can still inspect it
    // afterwards.
    static void free_object(void *u, int l) { of(u).freed.push_back(l); }
    // New links count up from 100, clear of the small numbers that the tests assign by hand, so a
    // made coin can be told from an existing one.
    static int create(void *u, int t) {
        Wallet &w = of(u);
        w.objects[w.next_link] = {10, t, 0};
        return w.next_link++;
    }
    // A denomination is an index into this list: denomination 1 looks for objects of type 21, and
    // 3 is already outside it.
    static constexpr int kTypes[3] = {20, 21, 22};
    // The initialiser is positional, so its order must follow the fields of Tk2WalletOps. Several
    // callbacks share a signature, and swapping two of those would still compile.
    Tk2WalletOps ops{yes,    yes,         db,   type,        first,  next, stack,
                     set_stack, append, remove, free_object, create, kTypes, 3};
};

TEST(Tk2ChampionRoutines, WalletCoins) {
    // Into a stack of 62: 63. Into a stack of 63: a stack of its own.
    for (int held : {62, 63}) {
        SCOPED_TRACE(held);
        Wallet w;
        w.objects[1] = {10, 21, held};
        // The coin's own count of 5 must not matter. Joining a stack adds one, 62 to 63, and
        // starting a new stack resets the count to 0.
        w.objects[2] = {10, 21, 5};  // the coin
        w.box = {1};
        EXPECT_EQ(tk2_v1_add_coin_to_wallet(0, 2, &w.ops, &w), 1);
        // A coin that joins a stack stops being an object of its own: it is freed and the box
        // keeps one entry. At 63 the stack is full, so the coin itself is appended and nothing may
        // be lost from the old stack.
        if (held == 62) {
            EXPECT_EQ(w.objects[1].stack, 63);
            EXPECT_EQ(w.freed, (std::vector<int>{2}));
            EXPECT_EQ(w.box.size(), 1u);
        } else {
            EXPECT_EQ(w.objects[1].stack, 63);
            EXPECT_EQ(w.box, (std::vector<int>{1, 2}));
            EXPECT_EQ(w.objects[2].stack, 0);
        }
    }
    // A foreign record in the box: the strict form answers by its database.
    Wallet w;
    w.objects[1] = {5, 1, 0};
    w.objects[2] = {10, 21, 0};
    w.box = {1};
    EXPECT_EQ(tk2_v1_add_coin_to_wallet(0, 2, &w.ops, &w), 1);
    EXPECT_EQ(tk2_v1_add_coin_to_wallet_spx(0, 2, &w.ops, &w), 0);
    // The box holds just the foreign record after both calls, so an answer of 1 is not by itself
    // proof that the coin went in.
    EXPECT_EQ(w.box, (std::vector<int>{1}));

    // Taking a denomination held twice takes from the later stack.
    Wallet t;
    t.objects[1] = {10, 21, 3};
    t.objects[2] = {10, 20, 0};
    t.objects[3] = {10, 21, 0};
    t.box = {1, 2, 3};
    // Links 1 and 3 both match type 21. The walk goes on to the last match, link 3, whose count of
    // 0 means the whole object leaves the box.
    EXPECT_EQ(tk2_v1_take_coin_from_wallet(0, 1, &t.ops, &t), 3);
    EXPECT_EQ(t.box, (std::vector<int>{1, 2}));
    // Link 1 is now the one match left. Its count of 3 drops to 2 and it stays in the box, so the
    // coin handed out has to be a new object.
    const int made = tk2_v1_take_coin_from_wallet(0, 1, &t.ops, &t);
    EXPECT_EQ(made, 100) << "from the stack of 3: a new coin";
    EXPECT_EQ(t.objects[1].stack, 2);
    EXPECT_EQ(tk2_v1_take_coin_from_wallet(0, 2, &t.ops, &t), 0xFFFF) << "none of that type";
    EXPECT_EQ(tk2_v1_take_coin_from_wallet(0, 3, &t.ops, &t), 0xFFFF) << "no such denomination";
    t.box.clear();
    EXPECT_EQ(tk2_v1_take_coin_from_wallet(0, 0, &t.ops, &t), 0xFFFF) << "empty box";
}

TEST(Tk2ChampionRoutines, Revival) {
    struct Case {
        int max, new_max, health;
    } cases[] = {{100, 98, 49}, {20, 25, 12}, {640, 629, 314}};
    // The new maximum is max - max / 64 - 1 with a floor of 25, and health is half of it: 640 - 10
    // - 1 = 629 and 314, while 20 gives 19, is raised to 25 and yields 12.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.max);
        Party p;
        p.c[0].max_health = (uint16_t)c.max;
        p.c[0].cell = 255;
        p.c[0].potion_kind = 3;
        p.c[0].potion_power = 40;
        // A living champion on cell 2 blocks the first choice, so the search has to move on to the
        // next cell.
        p.c[1].cell = 2;
        p.c[1].health = 10;
        Tk2RevivalOps ops{Party::get,
                          [](void *u, int cell) {
                              auto *q = static_cast<Party *>(u);
                              // The dead are skipped, so the champion being revived, still at
                              // health 0 here, cannot block a cell.
                              for (int i = 0; i < q->count; ++i)
                                  if (q->c[i].health && q->c[i].cell == cell) return i;
                              return -1;
                          },
                          2, nullptr, nullptr};
        tk2_v1_hero_bring_to_life(0, &ops, &p);
        EXPECT_EQ((int)p.c[0].max_health, c.new_max);
        EXPECT_EQ((int)p.c[0].health, c.health);
        EXPECT_EQ(p.c[0].cell, 3) << "facing 2 is taken, 3 is next";
        // The direction follows the party's facing of 2, not the cell that was found.
        EXPECT_EQ(p.c[0].direction, 2);
        EXPECT_NE((int)p.c[0].flags & 0x4000, 0);
        EXPECT_EQ(p.c[0].potion_kind, 0);
        EXPECT_EQ((int)p.c[0].potion_power, 0);
    }
}

TEST(Tk2ChampionRoutines, HandCooldowns) {
    struct Case {
        int v, time, quarter, want;
        bool v4;
    } cases[] = {
        {200, 95, 0, 255, false},  // step 120: 200 + 60, capped
        {10, 95, 0, 125, false},   // below the step: step + v / 2
        {10, 95, 1, 36, false},    // (118 / 4) + 2 = 31, + 5
        {10, 30, 0, 37, true},     // step 32
        {40, 30, 1, 44, true},     // step 9: 40 + 4
    };
    // The larger of the step and the old value is kept and half of the smaller is added. The v4
    // steps fit time + 2, or time / 4 + 2 for a quarter: 30 gives 32 and 9.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v);
        // Slot 3 starts at 7, a value none of the cases expects, so a stray write to it would
        // show.
        uint8_t bytes[4] = {(uint8_t)c.v, (uint8_t)c.v, (uint8_t)c.v, 7};
        if (c.v4)
            tk2_v1_adjust_hand_cooldown_spx_v4(bytes, c.time, -1, c.quarter);
        else
            tk2_v1_adjust_hand_cooldown(bytes, c.time, -1, c.quarter);
        EXPECT_EQ(bytes[0], c.want);
        EXPECT_EQ(bytes[2], c.want);
        EXPECT_EQ(bytes[3], 7) << "slot -1 leaves slot 3";
    }
    uint8_t one[4] = {0, 0, 0, 0};
    tk2_v1_adjust_hand_cooldown(one, 95, 3, 0);
    EXPECT_EQ(one[3], 120);
    EXPECT_EQ(one[0], 0);
    // Index 4 lies just past the four bytes, so the routine has to drop it before writing.
    tk2_v1_adjust_hand_cooldown(one, 95, 4, 0);  // no such slot
    EXPECT_EQ(one[3], 120);
}

TEST(Tk2ChampionRoutines, PartyHitDealsAroundTheAttack) {
    struct Hits {
        std::vector<int> damage;
        int roll = 0;
    };
    // The table holds the number of champions to hit, the damage callback and the dice. A champion
    // reports a hit by returning 1, here for damage above 14.
    Tk2PartyHitOps ops{[](void *) { return 3; },
                       [](void *u, int, int d, int, int) {
                           static_cast<Hits *>(u)->damage.push_back(d);
                           return d > 14 ? 1 : 0;
                       },
                       [](void *u, int bound) {
                           Hits *h = static_cast<Hits *>(u);
                           // The increment comes first in the product, so successive rolls are 0,
                           // 5, 10 and so on, each taken modulo the bound. A bound of 6 gives 0,
                           // 5, 4.
                           return h->roll++ * 5 % bound;
                       }};
    Hits h;
    // Attack 16 deals 13 plus the roll: 13, 18 and 17. The answer has one bit for each champion
    // whose callback returned 1, so the 13 leaves bit 0 clear and the result is 0b110.
    EXPECT_EQ(tk2_v1_hero_attack_party(16, 0, 0, &ops, &h), 0b110);
    EXPECT_EQ(h.damage, (std::vector<int>{13, 18, 17}));  // rolls 0, 5, 4 of 0-5
    Hits none;
    // An attack of 0 ends before the damage callback, so nobody is told of a hit of 0.
    EXPECT_EQ(tk2_v1_hero_attack_party(0, 0, 0, &ops, &none), 0);
    EXPECT_TRUE(none.damage.empty());
}

TEST(Tk2ChampionRoutines, EnchantmentsAndMissiles) {
    struct Hook {
        std::vector<std::vector<int>> calls;
    };
    auto hook = [](void *u, int what, int target, int duration, int power) {
        static_cast<Hook *>(u)->calls.push_back({what, target, duration, power});
    };
    struct Case {
        int mana, pay, result, mana_after, power;
        bool v4;
    } cases[] = {{10, 1, 1, 6, 64, false}, {10, 1, 1, 4, 64, true}, {2, 1, 0, 0, 32, false},
                 {0, 1, 0, 0, -1, false},  {0, 0, 1, 0, 64, false}};
    // The full cost of power 64 is 4 mana, or 6 in the v4 form. With 2 mana the power shrinks to
    // 64 * 2 / 4 = 32, the mana is used up and the answer is 0 although the hook still runs.
    // Without payment, mana is neither needed nor touched.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mana);
        Tk2Champion ch{};
        ch.mana = (uint16_t)c.mana;
        Hook h;
        const int r = c.v4 ? tk2_v1_hero_cast_enchantment_spx_v4(&ch, 2, 64, c.pay, hook, &h)
                           : tk2_v1_hero_cast_enchantment(&ch, 2, 64, c.pay, hook, &h);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ((int)ch.mana, c.mana_after);
        if (c.power < 0) {
            EXPECT_TRUE(h.calls.empty());
        } else {
            ASSERT_EQ(h.calls.size(), 1u);
            // The duration comes from the power actually reached, not the power asked for: 64 >> 5
            // is 2, and the shortened 32 gives 1.
            EXPECT_EQ(h.calls[0], (std::vector<int>{15, 2, c.power >> 5, c.power}));
        }
    }

    struct Launch {
        std::vector<int> args;
    };
    const Tk2LaunchOps ops{[](void *u, int m, int x, int y, int f, int cell, int a, int b, int c) {
                               static_cast<Launch *>(u)->args = {m, x, y, f, cell, a, b, c};
                           },
                           nullptr, nullptr};
    // Mana 200 of 240 left after a cost of 40: k = 10 - 6 = 4; power 10 is
    // below 16, so (14, 90, 3).
    Tk2Champion ch{};
    ch.mana = 240;
    ch.cell = 2;  // two cells right of facing 1: the start cell is facing + 1
    Launch l;
    // The arguments reach the launch callback as missile, position, facing, start cell and three
    // strengths. Since 10 is below 4 * 4, the power goes up to 14 and the last value drops from 4
    // to 3.
    EXPECT_EQ(tk2_v1_cast_champion_missile_spell(&ch, 4, 5, 1, 33, 10, 40, &ops, &l), 1);
    EXPECT_EQ(l.args, (std::vector<int>{33, 4, 5, 1, 2, 14, 90, 3}));
    EXPECT_EQ((int)ch.mana, 200);
    EXPECT_NE((int)ch.flags & 0x0800, 0);
    Launch none;
    // The cost of 201 is one more than the mana left. The spell must be refused before anything
    // changes: no launch, and the mana stays at 200.
    EXPECT_EQ(tk2_v1_cast_champion_missile_spell(&ch, 4, 5, 1, 33, 10, 201, &ops, &none), 0);
    EXPECT_TRUE(none.args.empty());
    EXPECT_EQ((int)ch.mana, 200);
    // Power at least 4 k: (power, 90, k), capped at 255.
    ch.mana = 40;
    ch.cell = 1;
    // After the cost of 8, 32 mana remain and k is 10 - 32 / 32 = 9. Power 300 is above 4 * 9, so
    // it is not adjusted, just capped.
    EXPECT_EQ(tk2_v1_cast_champion_missile_spell(&ch, 0, 0, 1, 7, 300, 8, &ops, &l), 1);
    EXPECT_EQ(l.args, (std::vector<int>{7, 0, 0, 1, 1, 255, 90, 9}));
}

}  // namespace

namespace {

// Champions and a timer list; a removed timer keeps its place as type 0.
struct Timers : Party {
    std::vector<Tk2Timer> list;
    std::vector<std::vector<int>> queued, hooks;
    std::vector<int> plague_cleared;
    bool spare = false;
    Tk2ChampionTimerOps ops() {
        Tk2ChampionTimerOps o{};
        o.champion = Party::get;
        o.timer_count = [](void *u) { return (int)static_cast<Timers *>(u)->list.size(); };
        o.timer = [](void *u, int k) {
            auto &l = static_cast<Timers *>(u)->list;
            return k >= 0 && k < (int)l.size() ? &l[(size_t)k] : nullptr;
        };
        // Erasing the element would shift the later ones while a routine is walking the list by
        // index.
        o.remove = [](void *u, int k) { static_cast<Timers *>(u)->list[(size_t)k].type = 0; };
        o.wound = Party::wound;
        // Queued timers go to a separate log and not into list, so a routine under test never
        // meets the timers it has just made.
        o.queue = [](void *u, int type, int actor, int value, int delay) {
            static_cast<Timers *>(u)->queued.push_back({type, actor, value, delay});
            return 0;
        };
        o.gate = [](void *u, int) { return static_cast<Timers *>(u)->spare ? 1 : 0; };
        o.clear_plague = [](void *u, int i) { static_cast<Timers *>(u)->plague_cleared.push_back(i); };
        o.hook = [](void *u, int what, int a, int b) { static_cast<Timers *>(u)->hooks.push_back({what, a, b}); };
        return o;
    }
    // A negative value is stored as its 16-bit pattern: -2 becomes 0xFFFE and has to be read back
    // as a signed word.
    void add(int type, int actor, int value) {
        Tk2Timer t{};
        t.type = (uint8_t)type;
        t.actor = (uint8_t)actor;
        t.word_a = (uint16_t)value;
        list.push_back(t);
    }
};

}  // namespace

// A poison blow wounds by max(1, (s + 30) / 64) and goes on with strength
// s - 1 while the amount stays at most 3072; a spared champion takes none.
TEST(Tk2ChampionRoutines, PoisonBlows) {
    struct Case {
        int strength, poison_before;
        bool spare;
        int answer, wound;
        int poison_after, count_after;
        int queued_strength;  // 0: none queued
    };
    const Case cases[] = {
        {10, 0, false, 1, 1, 9, 1, 9},      // a small blow
        {200, 100, false, 1, 3, 299, 1, 199},
        {1, 0, false, 1, 1, 0, 0, 0},       // the last of it
        {50, 3060, false, 1, 1, 3072, 1, 12},  // only as much as fits
        {50, 3072, false, 1, 1, 3072, 0, 0},   // no room left
        {50, 0, true, 0, 0, 0, 0, 0},
    };
    // Strength 200 wounds by 230 / 64 = 3, adds 199 to the poison and queues a type 75 timer of
    // 199 with delay 36. Starting from 3060, just 12 of the 49 fit under 3072, and both the poison
    // and the new timer take that 12.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.strength);
        Timers t;
        t.spare = c.spare;
        t.c[1].poison = (uint16_t)c.poison_before;
        const Tk2ChampionTimerOps ops = t.ops();
        EXPECT_EQ(tk2_v1_process_poison(1, c.strength, &ops, &t), c.answer);
        if (c.wound) {
            ASSERT_EQ(t.wounds.size(), 1u);
            EXPECT_EQ(t.wounds[0], (std::vector<int>{1, c.wound, 0, 0}));
            EXPECT_EQ(t.c[1].flags & 0x2800, 0x2800);
        } else {
            EXPECT_TRUE(t.wounds.empty());
        }
        // The poison total and the count must move together with the queued timer: no timer means
        // no change to either.
        EXPECT_EQ((int)t.c[1].poison, c.poison_after);
        EXPECT_EQ((int)t.c[1].poison_count, c.count_after);
        if (c.queued_strength)
            EXPECT_EQ(t.queued, (std::vector<std::vector<int>>{{75, 1, c.queued_strength, 36}}));
        else
            EXPECT_TRUE(t.queued.empty());
    }
    Timers t;
    const Tk2ChampionTimerOps ops = t.ops();
    // Index 4 is one past the last champion, so the lookup gives null and the answer is 0.
    EXPECT_EQ(tk2_v1_process_poison(4, 10, &ops, &t), 0) << "no such champion";
}

// Curing takes whole timers while the cure lasts and lowers the first one
// it cannot take whole; another champion's timers and other types stay.
TEST(Tk2ChampionRoutines, CuresAndTheTimerTypes) {
    struct Case {
        int amount;
        std::vector<int> values_after;  // the champion's poison timers, 0 removed
        int poison_after, count_after;
    };
    const Case cases[] = {
        {5, {0, 20, 7}, 27, 2},
        {4, {1, 20, 7}, 28, 3},
        {30, {0, 0, 2}, 2, 1},
        {100, {0, 0, 0}, 0, 0},
    };
    // A cure of 30 takes 5 and 20 whole, and its last 5 lowers the 7 to 2. One timer is left, so
    // the poison is 2 and the count 1. A cure of 4 removes none and leaves the count at 3.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        Timers t;
        t.add(75, 0, 5);
        t.add(75, 2, 40);  // another champion's
        t.add(75, 0, 20);
        t.add(70, 0, 3);
        t.add(75, 0, 7);
        // The total has to equal the champion's own timers, 5 + 20 + 7, and the count their
        // number, because the cure lowers both alongside the list.
        t.c[0].poison = 32;
        t.c[0].poison_count = 3;
        const Tk2ChampionTimerOps ops = t.ops();
        EXPECT_EQ(tk2_v1_cure_poison(0, c.amount, &ops, &t), 1);
        std::vector<int> left;
        // Indices 0, 2 and 4 are champion 0's poison timers. A removed one reads as 0 by its type,
        // whatever is left in its value word.
        for (size_t k : {0u, 2u, 4u}) left.push_back(t.list[k].type ? (int16_t)t.list[k].word_a : 0);
        EXPECT_EQ(left, c.values_after);
        EXPECT_EQ((int)t.c[0].poison, c.poison_after);
        EXPECT_EQ((int)t.c[0].poison_count, c.count_after);
        EXPECT_EQ(t.list[1].type, 75);
        EXPECT_EQ(t.list[3].type, 70);
    }
    // Plague: every timer of the type for the champion goes, and its plague.
    Timers t;
    t.add(73, 1, 1);
    t.add(73, 2, 1);
    t.add(73, 1, 1);
    const Tk2ChampionTimerOps ops = t.ops();
    EXPECT_EQ(tk2_v1_cure_plague(1, 73, &ops, &t), 1);
    EXPECT_EQ(t.list[0].type, 0);
    EXPECT_EQ(t.list[1].type, 73);
    EXPECT_EQ(t.list[2].type, 0);
    // Two timers went, but the champion's plague is cleared once.
    EXPECT_EQ(t.plague_cleared, std::vector<int>{1});
    // Type 12: the timer word goes, and a living champion's flag is set.
    t.c[3].timer_word = 5;
    t.c[3].health = 0;
    // The timer word is reset to -1 even for a dead champion; it is just the flag that depends on
    // health.
    EXPECT_EQ(tk2_v1_process_timer_0c(3, &ops, &t), 1);
    EXPECT_EQ((int)t.c[3].timer_word, -1);
    EXPECT_EQ(t.c[3].flags & 0x0800, 0);
    t.c[2].health = 10;
    EXPECT_EQ(tk2_v1_process_timer_0c(2, &ops, &t), 1);
    EXPECT_EQ(t.c[2].flags & 0x0800, 0x0800);
    EXPECT_EQ(tk2_v1_process_timer_0c(7, &ops, &t), 0);
}

// A self-enchantment: the dead leave the mask, a champion of another kind
// loses its power and its place in the kind's timers, one already strong
// in the kind gets a quarter.
TEST(Tk2ChampionRoutines, SelfEnchantments) {
    Timers t;
    for (int i = 0; i < 4; ++i) t.c[i].health = 10;
    t.c[3].health = 0;
    t.c[0].potion_kind = 2, t.c[0].potion_power = 60;  // strong in the kind
    t.c[1].potion_kind = 5, t.c[1].potion_power = 30;  // another kind
    // For type 72 the actor is a mask of champions and not an index, so 0x03 means champions 0 and
    // 1.
    t.add(72, 0x02, 30);  // champion 1's alone: goes
    t.add(72, 0x03, 10);  // shared: champion 1 leaves it
    const Tk2ChampionTimerOps ops = t.ops();
    // Champion 3 is dead, so mask 0x0B shrinks to 0x03. Champion 0 is already strong in kind 2,
    // which cuts the power from 40 to 10 for the whole group: champion 0 goes from 60 to 70, and
    // champion 1 loses its old 30 and gets 10.
    EXPECT_EQ(tk2_v1_proceed_enchantment_self(0x0B, 2, 40, 9, &ops, &t), 0x03);
    EXPECT_EQ((int)t.c[0].potion_power, 70);
    EXPECT_EQ((int)t.c[1].potion_kind, 2);
    EXPECT_EQ((int)t.c[1].potion_power, 10);
    EXPECT_EQ((int)t.c[3].potion_power, 0);
    // Taking champion 1 out of mask 0x02 leaves nobody, so that timer is removed; mask 0x03 keeps
    // champion 0 and lives on as 0x01.
    EXPECT_EQ(t.list[0].type, 0);
    EXPECT_EQ(t.list[1].actor, 0x01);
    // One timer serves everybody still in the mask and carries the reduced power, so its end can
    // take back what was given.
    EXPECT_EQ(t.queued, (std::vector<std::vector<int>>{{72, 0x03, 10, 9}}));

    // A read game's timers: light, counts, power and poison.
    Timers g;
    g.c[0].health = g.c[1].health = 5;
    g.add(70, 0, (uint16_t)-2);
    g.add(70, 0, 1);
    g.add(71, 0, 0);
    g.add(73, 0, 0);
    g.add(72, 0x03, 7);
    g.add(75, 1, 30);
    g.add(14, 0, 0);
    const int16_t light[16] = {0, 5, 12, 24, 33, 40, 46, 51, 59, 68, 76, 82, 89, 94, 97, 100};
    Tk2GlobalEffectTotals totals{};
    const Tk2ChampionTimerOps gops = g.ops();
    EXPECT_EQ(tk2_v1_proceed_global_effect_timers(light, 16, &gops, &g, &totals), 1);
    // The timer values select table entries by size: 2 gives 12 and 1 gives 5. The total is the
    // first less twice the second, which is 2.
    EXPECT_EQ(totals.light, 12 - 2 * 5);
    EXPECT_EQ(totals.type71, 1);
    EXPECT_EQ(totals.type73, 1);
    EXPECT_EQ(totals.type14, 1);
    EXPECT_EQ((int)g.c[0].potion_power, 7);
    EXPECT_EQ((int)g.c[1].potion_power, 7);
    // The timer adds one to the poison here, not its value of 30.
    EXPECT_EQ((int)g.c[1].poison, 1);
    // The 6 is the position of the type 14 timer in the list.
    EXPECT_EQ(g.hooks, (std::vector<std::vector<int>>{{14, 6, 0}}));
    EXPECT_EQ(tk2_v1_proceed_global_effect_timers(light, 15, &gops, &g, &totals), 0) << "a short light table";
}

namespace {

// Every recorded call starts with a code for its callback: 0 first, 1 stairs, 2 move, 3 presence.
// One list can then show the order across callbacks.
struct Turn {
    int square = 0x20, facing = 1;
    bool destination = false;
    std::vector<std::vector<int>> calls;
    Tk2TurnSquadOps ops() {
        Tk2TurnSquadOps o{};
        o.first = [](void *u) { static_cast<Turn *>(u)->calls.push_back({0}); };
        o.square = [](void *u) { return static_cast<Turn *>(u)->square; };
        o.stairs = [](void *u, int bit) { static_cast<Turn *>(u)->calls.push_back({1, bit}); };
        o.destination = [](void *u, int *m, int *x, int *y) {
            // Without a destination the three outputs are left unwritten, so the caller must go by
            // the return value.
            if (!static_cast<Turn *>(u)->destination) return 0;
            *m = 2, *x = 3, *y = 4;
            return 1;
        };
        o.move = [](void *u, int m, int x, int y) { static_cast<Turn *>(u)->calls.push_back({2, m, x, y}); };
        o.presence = [](void *u, int a, int b, int c, int d) {
            static_cast<Turn *>(u)->calls.push_back({3, a, b, c, d});
        };
        o.facing = [](void *u) { return static_cast<Turn *>(u)->facing; };
        // The new facing is stored but not logged, so the tests check its final value and not the
        // moment it is set.
        o.set_facing = [](void *u, int f) { static_cast<Turn *>(u)->facing = f; };
        return o;
    }
};

}  // namespace

TEST(Tk2ChampionRoutines, TurningTheSquad) {
    struct Case {
        const char *name;
        int direction, square;
        bool destination;
        int facing_after;
        std::vector<std::vector<int>> calls;
    };
    const Case cases[] = {
        {"right", 2, 0x20, false, 2, {{0}, {3, -1, 1, 0, 0}, {3, -1, 1, 1, 0}}},
        {"left", 1, 0x20, false, 0, {{0}, {3, -1, 1, 0, 0}, {3, -1, 1, 1, 0}}},
        {"on stairs going down", 2, 0x64, false, 1, {{0}, {1, 4}}},
        {"onto a destination", 2, 0x20, true, 1, {{0}, {2, 2, 3, 4}}},
        {"no direction", 0, 0x20, false, 1, {}},
    };
    // Direction 2 turns facing 1 to 2, and direction 1 turns it to 0. Square 0x64 has 3 in its top
    // three bits and bit 0x04 set, which reaches the stairs callback as 4. Stairs and a
    // destination both end the turn before the facing changes, and direction 0 ends it before any
    // callback runs.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Turn t;
        t.square = c.square;
        t.destination = c.destination;
        const Tk2TurnSquadOps ops = t.ops();
        EXPECT_EQ(tk2_v1_perform_turn_squad(c.direction, &ops, &t), c.direction ? 1 : 0);
        EXPECT_EQ(t.facing, c.facing_after);
        EXPECT_EQ(t.calls, c.calls);
    }
}

// Where an item goes among a champion's slots: range by range, the first
// empty slot that allows its database and that the fit accepts.
TEST(Tk2ChampionRoutines, ItemsFindTheirSlots) {
    struct Case {
        const char *name;
        uint16_t item;
        std::vector<int> taken;  // slots already full
        int refuse_slot;         // the fit refuses it; -1 none
        int slot;                // where it went, -1 nowhere
    };
    const Case cases[] = {
        {"a weapon", 5 << 10, {}, -1, 2},
        {"past the full pouches", 5 << 10, {2, 3, 4, 5, 10}, -1, 0},
        {"a weapon past the hands", 5 << 10, {0, 1, 2, 3, 4, 5, 10}, -1, 13},
        {"clothes past the pouches", 6 << 10, {2, 3, 4, 5, 10}, -1, 0},
        {"a scroll skips the hands", 7 << 10, {2, 3, 4, 5, 10}, -1, 13},
        {"a slot the fit refuses", 7 << 10, {}, 2, 3},
        {"all full", 7 << 10, {2, 3, 4, 5, 10, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
         -1, -1},
    };
    // The item's database sits in bits 10 to 13, hence 5 << 10 for a weapon. Slots are tried as
    // pouches 2 to 5 and 10, then hands 0 and 1, then 13 and up; a scroll goes straight from the
    // pouches to 13.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t slots[30];
        std::fill(std::begin(slots), std::end(slots), (uint16_t)0xFFFF);
        for (int s : c.taken) slots[s] = 1;
        // The callback takes a plain void pointer, and the case is const, so the refused slot is
        // copied into a variable whose address can be passed.
        int refuse = c.refuse_slot;
        const int placed = tk2_v1_add_item_to_player_spx_v4(
            slots, 30, c.item, [](void *u, int s, uint16_t) { return s != *static_cast<int *>(u) ? 1 : 0; }, &refuse);
        EXPECT_EQ(placed, c.slot >= 0 ? 1 : 0);
        if (c.slot >= 0) EXPECT_EQ(slots[c.slot], c.item);
    }
    uint16_t few[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    // A null fit callback means that no slot is refused on that ground.
    EXPECT_EQ(tk2_v1_add_item_to_player_spx_v4(few, 4, 7 << 10, nullptr, nullptr), 1) << "slot 2 is below the count";
    EXPECT_EQ(tk2_v1_add_item_to_player_spx_v4(few, 2, 7 << 10, nullptr, nullptr), 0) << "no range below 2 slots";

    Tk2Champion hero{};
    for (int k = 0; k < 30; ++k) hero.items[k] = 0xFFFF;
    hero.health = 5;
    hero.items[13] = 3;
    // Slot 13 is full, so the item made by the callback lands in 14. With a count of 13 the search
    // range is empty, and a dead champion gets nothing.
    EXPECT_EQ(tk2_v1_put_item_to_player(&hero, 30, [](void *) { return (uint16_t)9; }, nullptr), 1);
    EXPECT_EQ((int)hero.items[14], 9);
    EXPECT_EQ(tk2_v1_put_item_to_player(&hero, 13, [](void *) { return (uint16_t)9; }, nullptr), 0);
    hero.health = 0;
    EXPECT_EQ(tk2_v1_put_item_to_player(&hero, 30, [](void *) { return (uint16_t)9; }, nullptr), 0);

    // Dropping: the listed slots' objects fall in the cell, the slots empty.
    hero.items[0] = 0xC000 | (5 << 10) | 4;
    std::vector<int> dropped;
    const int slots[] = {0, 1, 14};
    // The champion is dead by now and still drops its items. Slot 1 is empty and is not counted.
    // The top two bits of a link hold the cell, so 0xD404 falls into cell 1 as 0x5404.
    EXPECT_EQ(tk2_v1_drop_player_items(
                  &hero, slots, 3, 2, 3, 1,
                  [](void *u, uint16_t link, int, int) { static_cast<std::vector<int> *>(u)->push_back(link); },
                  &dropped),
              2);
    EXPECT_EQ(dropped, (std::vector<int>{0x4000 | (5 << 10) | 4, 0x4000 | 9}));
    EXPECT_EQ((int)hero.items[0], 0xFFFF);
}

// Torches burn one charge each, the last champion first; the emptied one
// and the light are told.
TEST(Tk2ChampionRoutines, TorchesBurn) {
    struct World {
        std::map<int, int> charge;
        std::vector<std::vector<int>> emptied;
        int lights = 0;
        bool skip = false;
    } w;
    w.charge = {{100, 1}, {101, 5}, {102, 7}};  // 102 is no torch
    Tk2BurnOps o{};
    o.count = [](void *) { return 2; };
    // Champion 0 holds item 100 in hand 1, champion 1 holds 101 and 102 in hands 0 and 1, and -1
    // marks the one empty hand.
    o.hand_item = [](void *, int c, int h) { return c == 0 && h == 1 ? 100 : c == 1 && h == 0 ? 101 : c == 1 ? 102 : -1; };
    // Attribute bit 0x10 marks something that burns; without it, item 102 must keep its charge of
    // 7.
    o.attributes = [](void *, int item) { return item == 102 ? 0 : 0x10; };
    o.charge = [](void *u, int item) { return static_cast<World *>(u)->charge[item]; };
    o.set_charge = [](void *u, int item, int v) { static_cast<World *>(u)->charge[item] = v; };
    o.skip_last = [](void *u) { return static_cast<World *>(u)->skip ? 1 : 0; };
    o.emptied = [](void *u, int c, int h, int item) { static_cast<World *>(u)->emptied.push_back({c, h, item}); };
    o.light = [](void *u) { ++static_cast<World *>(u)->lights; };
    EXPECT_EQ(tk2_v1_burn_player_lighting_items(&o, &w), 1);
    EXPECT_EQ(w.charge[100], 0);
    EXPECT_EQ(w.charge[101], 4);
    EXPECT_EQ(w.charge[102], 7);
    EXPECT_EQ(w.emptied, (std::vector<std::vector<int>>{{0, 1, 100}}));
    // Two torches burned but the light is updated once, after all of them and not per torch.
    EXPECT_EQ(w.lights, 1);
    w.skip = true;  // the last champion is passed over; the first has nothing left
    // With the last champion skipped, the one torch left has a charge of 0. Nothing burns, so the
    // answer is 0 and the light is not updated again.
    EXPECT_EQ(tk2_v1_burn_player_lighting_items(&o, &w), 0);
    EXPECT_EQ(w.charge[101], 4);
    EXPECT_EQ(w.lights, 1);
}

// The party's own words: turning, flags, the leader, weights and force.
TEST(Tk2ChampionRoutines, PartyWordsAndWeights) {
    Tk2PartyState p{};
    p.champion_count = 3;
    p.facing = 1;
    p.leader = 0;
    for (int i = 0; i < 3; ++i) {
        p.champions[i].health = 10;
        p.champions[i].cell = (uint8_t)i;
        p.champions[i].direction = 1;
    }
    p.champions[2].health = 0;
    Tk2RotateWords w{1, 2, 0};
    // The squad turns from 1 to 3, and cells and directions turn by the same two steps modulo 4:
    // champion 1 goes from cell 1 to 3.
    tk2_v1_party_rotate(&p, 3, &w);
    EXPECT_EQ((int)p.facing, 3);
    EXPECT_EQ(p.champions[1].cell, 3);
    EXPECT_EQ(p.champions[1].direction, 3);
    EXPECT_EQ((int)w.second_facing, 0) << "its base turned by two";
    // With relative at 0 the second facing is no longer tied to the party's, so this turn must
    // leave it alone.
    w.relative = 0;
    tk2_v1_party_rotate(&p, 0, &w);
    EXPECT_EQ((int)w.second_facing, 0);
    tk2_v1_reset_squad_dir(&p, 2);
    EXPECT_EQ(p.champions[0].direction, 2);
    tk2_v1_party_set_hero_flags(&p);
    // Champion 2 is dead, and its flag is set all the same.
    EXPECT_EQ(p.champions[2].flags & 0x4000, 0x4000);

    struct LeaderCase {
        int index, sheet, answer, leader;
        int old_flags, new_flags;
    } leaders[] = {{1, 0, 1, 1, 0x1400, 0x1400}, {1, 2, 1, 1, 0x1400, 0}, {2, 0, 0, 0, 0, 0}, {-1, 0, 1, -1, 0x1400, 0}};
    // Flags 0x1400 go to the old and the new leader when the lead passes on. Sheet 2 with index 1
    // leaves the new one unmarked, which fits sheets counted from 1. A dead champion is refused
    // without any change, and -1 leaves the party with no leader.
    for (const LeaderCase &c : leaders) {
        SCOPED_TRACE(c.index);
        // Each case works on a copy, so one choice of leader cannot affect the next.
        Tk2PartyState q = p;
        for (int k = 0; k < 4; ++k) q.champions[k].flags = 0;
        q.leader = 0;
        EXPECT_EQ(tk2_v1_select_champion_leader(&q, c.index, c.sheet), c.answer);
        EXPECT_EQ(q.leader, c.leader);
        EXPECT_EQ(q.champions[0].flags & 0x1400, c.old_flags);
        if (c.index >= 0) EXPECT_EQ(q.champions[c.index].flags & 0x1400, c.new_flags);
    }

    Tk2Champion &hero = p.champions[0];
    hero.load = 30;
    // The 7 counts just when the last argument is set, and a dead champion weighs 0 regardless.
    EXPECT_EQ(tk2_v1_get_player_weight(&hero, 7, 1), 37);
    EXPECT_EQ(tk2_v1_get_player_weight(&hero, 7, 0), 30);
    EXPECT_EQ(tk2_v1_get_player_weight(&p.champions[2], 7, 1), 0);
    for (int k = 0; k < 30; ++k) hero.items[k] = 0xFFFF;
    hero.items[0] = 1;  // a chest holding 2 and 3
    hero.items[5] = 4;
    Tk2WeightOps ops{};
    ops.weight = [](void *, uint16_t link) { return (int)link * 10; };
    ops.container = [](void *, uint16_t link) { return link == 1 ? 1 : 0; };
    ops.first = [](void *, uint16_t) { return 2; };
    ops.next = [](void *, uint16_t link) { return link == 2 ? 3 : 0xFFFE; };
    hero.flags = 0;
    // The chest counts itself and its contents: 10 for link 1, 20 and 30 for what it holds, then
    // 40 for link 4 in slot 5. The chain ends at 0xFFFE.
    EXPECT_EQ(tk2_v1_calc_player_weight(&hero, &ops, nullptr), 10 + 20 + 30 + 40);
    EXPECT_EQ(hero.flags & 0x1000, 0x1000);

    p.champions[1].flags = 0x0010;
    const int force = tk2_v1_get_party_special_force(&p, [](void *, int i) { return i == 0 ? 12 : 3; }, nullptr);
    EXPECT_EQ(force, 50 + 50) << "the dead one counts nothing";
}

// The load lowers dexterity; asleep it halves; the bounds hold, the upper
// one when they cross.
TEST(Tk2ChampionRoutines, DexterityUnderLoad) {
    struct Case {
        int base, added, load, max_load, sleeping, lower, reduction, value;
    } cases[] = {
        {60, 0, 0, 100, 0, 0, 0, 30},   {60, 0, 100, 100, 0, 0, 0, 15}, {60, 0, 0, 100, 1, 0, 0, 15},
        {60, 0, 50, 0, 0, 0, 0, 30},    {2, 0, 0, 100, 0, 5, 0, 6},     {250, 0, 0, 100, 0, 0, 20, 80},
        {60, 0, 0, 100, 0, 90, 20, 80},
    };
    // Half of 60 is 30, and a full load halves it again to 15. A maximum load of 0 must not be
    // divided by, so the load is ignored. The bounds are lower + 1 and 100 - reduction: 2 gives 1
    // and is raised to 6, 250 gives 125 and is cut to 80, and for 91 against 80 the result is 80.
    for (const Case &c : cases) {
        Tk2DexterityResult r{};
        EXPECT_EQ(tk2_v1_use_dexterity_attribute(c.base, c.added, c.load, c.max_load, c.sleeping, c.lower,
                                                 c.reduction, &r),
                  c.value)
            << c.base << " " << c.load << " " << c.lower;
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(r.value, c.value);
    }
}

// The small notices: the caster, waking, the squad's position, the hand
// and chest slots and the held object.
TEST(Tk2ChampionRoutines, CasterWakeAndSlots) {
    Party party;
    party.c[1].health = 5;
    // The panel words start at 9, so any that the routine failed to write would show.
    int32_t spelling = 0, panel[3] = {9, 9, 9};
    std::vector<int> notices;
    Tk2SpellingOps s{Party::get, &spelling, panel, nullptr, nullptr};
    EXPECT_EQ(tk2_v1_set_spelling_champion(0, &s, &party), 0) << "dead";
    EXPECT_EQ(tk2_v1_set_spelling_champion(1, &s, &party), 1);
    // The caster is stored as index + 1, so champion 1 is kept as 2.
    EXPECT_EQ(spelling, 2);
    EXPECT_EQ(std::vector<int>(panel, panel + 3), (std::vector<int>{2, 1, 0}));

    Tk2WakeState wake{0, 1, 3};
    tk2_v1_resume_from_wake(&wake, nullptr,
                            [](void *u, int m) { static_cast<std::vector<int> *>(u)->push_back(m); }, &notices);
    EXPECT_EQ(wake.awake, 1);
    EXPECT_EQ(wake.sleeping, 0);
    EXPECT_EQ(wake.mode, 8);
    tk2_v1_champion_squad_recompute_position(
        0x123, 0, [](void *u, int m) { static_cast<std::vector<int> *>(u)->push_back(m); }, &notices);
    tk2_v1_champion_squad_recompute_position(
        0x123, 1, [](void *u, int m) { static_cast<std::vector<int> *>(u)->push_back(m); }, &notices);
    // Waking sends 5. Of the two position calls, alike but for their second argument, just one
    // sends a notice: 0x123 with bit 0x8000 set.
    EXPECT_EQ(notices, (std::vector<int>{5, 0x8123}));

    Tk2Champion hero{};
    for (int k = 0; k < 30; ++k) hero.items[k] = 0xFFFF;
    uint16_t chest[8];
    std::fill(std::begin(chest), std::end(chest), (uint16_t)0xFFFF);
    Tk2PossessionOps o{chest, 8, 0, 1, nullptr, nullptr, nullptr};
    // The top two bits of the link are dropped on the way into a slot, so 0xC000 | 77 is stored as
    // 77.
    EXPECT_EQ(tk2_v1_equip_item_to_hand(&hero, 1, 0xC000 | 77, &o, nullptr), 1);
    EXPECT_EQ((int)hero.items[1], 77);
    // Slots from 30 on belong to the open chest: 31 is chest[1], and 38 would be chest[8], one
    // past its eight entries.
    EXPECT_EQ(tk2_v1_equip_item_to_hand(&hero, 31, 88, &o, nullptr), 1);
    EXPECT_EQ((int)chest[1], 88);
    EXPECT_EQ(tk2_v1_equip_item_to_hand(&hero, 38, 88, &o, nullptr), 0) << "past the chest";
    // Removal returns the link and leaves 0xFFFF behind; slot numbers from 30 on reach the chest
    // in the same way as when equipping.
    EXPECT_EQ(tk2_v1_remove_possession(&hero, 0, 1, &o, nullptr), 77);
    EXPECT_EQ((int)hero.items[1], 0xFFFF);
    EXPECT_EQ(tk2_v1_remove_possession(&hero, 0, 31, &o, nullptr), 88);
    Tk2HeldObject held{5, 1, 2, 7};
    // Both callbacks may be null here. The link goes to 0xFFFF and the icon to 255, the marks of
    // an empty hand.
    tk2_v1_remove_object_from_hand(&held, nullptr, nullptr);
    EXPECT_EQ((int)held.link, 0xFFFF);
    EXPECT_EQ((int)held.icon, 255);

    Tk2PartyHeroStates states{};
    // One byte and one word are dirtied first, so the zeros checked below come from the routine
    // and not from the initialiser.
    states.heroes[2].bytes[5] = 1;
    states.words[1] = 4;
    tk2_v1_party_init(&states);
    EXPECT_EQ(states.heroes[2].bytes[5], 0);
    EXPECT_EQ(states.words[1], 0);
}
