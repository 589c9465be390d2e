/*
 * Checks how creatures pick a goal, choose a facing, turn with their possessions, search and judge
 * items, think, shoot and look up action flags. The goal and thinking tests run on a built dungeon
 * with one creature that owns an AI slot, while the others feed in plain byte records, link chains
 * or tables. Work outside the tested function is passed in as callbacks with a void pointer; many
 * of them log what they were asked, so a test can check the route to an answer as well as the
 * answer. The goal test also needs the shared AI class table, which a scoped object loads first
 * and resets at the end.
 */
#include "tk2/runtime/creatures/tk2_v1_creature_strategy.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"

namespace {

// Creature types 1-3 of classes 4 (never chooses a goal), 0 and 2 (go-there
// mode 4).
struct Classes {
    // The loader is given a pointer into this buffer. Members are destroyed in reverse order, so
    // declaring it before l keeps the bytes alive longer than the loader.
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    Classes() {
        gktest::Tk2GraphicsWriter g(5, false);
        g.add_word(15, 1, 1, 4);
        g.add_word(15, 2, 1, 0);
        g.add_word(15, 3, 1, 2);
        bytes = g.bytes();
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
        EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&l), 256);
    }
    ~Classes() {
        tk2_v1_asset_loader_free(&l);
        // The table outlives this object, so without the reset the classes of types 1-3 would
        // carry over into later tests.
        tk2_v1_creature_reset_ai_table();
    }
};

// A creature of the type at (2, 2) with a slot.
struct OneCreature {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    std::unique_ptr<Tk2TimerQueue> q = std::make_unique<Tk2TimerQueue>();
    Tk2CaiiSlots s{};
    uint16_t link = 0;
    explicit OneCreature(uint8_t type) {
        gktest::Tk2MapSpec spec;
        spec.width = spec.height = 4;
        w.add_map(spec);
        w.set_square(0, 2, 2, 1);
        w.set_party(1, 1, 0);
        // The first two bytes are 0xFFFE in little-endian order, the end-of-chain link, and the
        // third is the type. The mask drops the two cell bits at the top of the placed link and
        // leaves database and index.
        link = (uint16_t)(w.place(w.add_record_bytes(4, {0xFE, 0xFF, type, 255}), 0, 2, 2) & 0x3FFF);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        tk2_v1_source_timer_queue_init(q.get());
        // Queue and slot array must both be set up before the allocation that uses them. There is
        // room for two slots; the one creature gets slot 0, which slot() returns.
        tk2_v1_caii_array_init(&s, 2);
        EXPECT_EQ(tk2_v1_caii_alloc_to_creature(loaded->get(), &s, q.get(), 0, 10, link, 2, 2), 1);
    }
    ~OneCreature() { tk2_v1_caii_array_free(&s); }
    Tk2CaiiSlot &slot() { return *tk2_v1_caii_slot(&s, 0); }
};

struct Calls {
    std::vector<int> go_there_modes;
    int go_there_answer = 0;
    std::vector<int> tries;
    int choose_at = -1;  // the try that sets command 9
};
int go_there(void *c, Tk2CaiiSlot *slot, int mode, const int32_t *, int extra) {
    Calls &k = *static_cast<Calls *>(c);
    EXPECT_EQ(extra, -1);
    k.go_there_modes.push_back(mode);
    // Acceptance has two parts: a nonzero return and a command written to the slot. A zero return
    // leaves the slot alone, and the search goes on to the goal list.
    if (k.go_there_answer) slot->command = 1;
    return k.go_there_answer;
}
void goal_list(void *c, Tk2CaiiSlot *slot, int attempt, int32_t) {
    Calls &k = *static_cast<Calls *>(c);
    k.tries.push_back(attempt);
    // The goal list returns nothing, so a choice shows only as a nonzero command in the slot.
    // Attempts count from 0: choose_at 3 means four calls.
    if (attempt == k.choose_at) slot->command = 9;
}

TEST(Tk2CreatureStrategy, ChoosingAGoal) {
    Classes classes;
    {
        // Class bit 6: command 0 without asking anyone.
        OneCreature c(1);
        // A leftover command, so that the 0 expected below must really have been written.
        c.slot().command = 7;
        Tk2StrategyResult r;
        EXPECT_EQ(tk2_v1_creature_strategy_select(c.loaded->get(), &c.s, c.link, 1, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, 0, &r),
                  1);
        EXPECT_EQ(c.slot().command, 0);
        EXPECT_EQ(r.never_chooses, 1);
    }
    struct Case {
        uint8_t type;
        int go_there_answer, choose_at;
        int mode, command, tries;
    } cases[] = {
        {2, 1, -1, 5, 1, 0},    // the go-there goal
        {3, 1, -1, 4, 1, 0},    // class bit 5: mode 4
        {2, 0, 3, 5, 9, 4},     // the list chooses at its fourth try
        {2, 0, 32, 5, 0, 33},   // the 33rd try ends the search with command 0
        {2, 0, -1, 5, 0, 33},   // nothing chosen
    };
    for (const Case &k : cases) {
        OneCreature c(k.type);
        // Any value but 255 would do; it lets the last check see that an accepted go-there goal
        // resets the target.
        c.slot().target = 4;
        Calls calls;
        calls.go_there_answer = k.go_there_answer;
        calls.choose_at = k.choose_at;
        Tk2StrategyResult r;
        EXPECT_EQ(tk2_v1_creature_strategy_select(c.loaded->get(), &c.s, c.link, k.type, nullptr,
                                                  go_there, &calls, goal_list, &calls, 0, &r),
                  1);
        // Comparing the whole vector also shows that go_there is asked exactly once, even when the
        // goal list then runs 33 times.
        EXPECT_EQ(calls.go_there_modes, (std::vector<int>{k.mode}));
        // With choose_at 32 the callback does write 9, yet 0 is expected: reaching the 33rd try,
        // attempt 32, overrides a choice made in it.
        EXPECT_EQ(c.slot().command, k.command) << k.choose_at;
        EXPECT_EQ((int)calls.tries.size(), k.tries) << k.choose_at;
        EXPECT_EQ(r.list_tries, k.tries);
        if (k.go_there_answer) EXPECT_EQ(c.slot().target, 255);
    }
    {
        OneCreature c(2);
        Calls calls;
        Tk2StrategyResult r;
        // A refusal returns 0 and puts its reason in failure: 3 without go_there, 4 without a goal
        // list, 2 for a type with no class, 1 for a link with no creature.
        EXPECT_EQ(tk2_v1_creature_strategy_select(c.loaded->get(), &c.s, c.link, 2, nullptr, nullptr,
                                                  nullptr, goal_list, &calls, 0, &r),
                  0);
        EXPECT_EQ(r.failure, 3);
        EXPECT_EQ(tk2_v1_creature_strategy_select(c.loaded->get(), &c.s, c.link, 2, nullptr, go_there,
                                                  &calls, nullptr, nullptr, 0, &r),
                  0);
        EXPECT_EQ(r.failure, 4);
        EXPECT_EQ(tk2_v1_creature_strategy_select(c.loaded->get(), &c.s, c.link, 99, nullptr, go_there,
                                                  &calls, goal_list, &calls, 0, &r),
                  0);
        EXPECT_EQ(r.failure, 2);  // type 99 has no class
        EXPECT_EQ(tk2_v1_creature_strategy_select(c.loaded->get(), &c.s, (uint16_t)(c.link + 1), 2,
                                                  nullptr, go_there, &calls, goal_list, &calls, 0, &r),
                  0);
        EXPECT_EQ(r.failure, 1);
    }
}

// Directions are 0-3. When current is not opposite the target, the rows expect the target itself.
// A half turn goes to a side first, and bit 1 of the draw picks which: from 3 towards 1, draws 0
// and 1 give 2, while draw 2 gives 0.
TEST(Tk2CreatureStrategy, FacingRule) {
    struct Case {
        int target, current;
        uint32_t draw;
        int facing;
    } cases[] = {{1, 3, 0, 2}, {1, 3, 2, 0}, {1, 3, 1, 2}, {1, 2, 2, 1}, {1, 1, 2, 1}, {0, 2, 3, 3}};
    for (const Case &c : cases) {
        uint32_t draw = c.draw;
        int draws = 0;
        // The lambda is passed as a plain function pointer and cannot capture, so the draw and the
        // counter travel through this context.
        struct Ctx {
            uint32_t *draw;
            int *draws;
        } ctx{&draw, &draws};
        auto fn = [](void *p) -> uint32_t {
            Ctx &x = *static_cast<Ctx *>(p);
            ++*x.draws;
            return *x.draw;
        };
        EXPECT_EQ(tk2_v1_creature_ccm06(c.target, c.current, fn, &ctx), c.facing)
            << c.target << " " << c.current << " " << c.draw;
        // The random source is used once for a half turn and otherwise not at all. The mask
        // handles wrapping: current 0 and target 2 would give -2 & 3 = 2.
        EXPECT_EQ(draws, ((c.current - c.target) & 3) == 2 ? 1 : 0);
    }
}

// Records by link in little-endian words: a creature (database 4, index 0)
// and its possessions.
struct Records {
    // Keys are links without their cell bits. In a link, bits 14-15 are the cell, 10-13 the
    // database and 0-9 the index.
    std::map<uint16_t, std::vector<uint8_t>> by_link;
    uint16_t type_flags = 1;
    std::vector<uint16_t> accepted;
    static Records &of(void *c) { return *static_cast<Records *>(c); }
    Tk2CreatureRecordOps ops() const {
        Tk2CreatureRecordOps o{};
        o.record = [](void *c, uint16_t link) -> uint8_t * {
            // A missing record gives a null pointer, so links that lead nowhere can be tested too.
            // Pointers handed out stay good while other records are added, since map nodes do not
            // move, but not when the vector under the same key is replaced.
            auto it = of(c).by_link.find(link & 0x3FFF);
            return it == of(c).by_link.end() ? nullptr : it->second.data();
        };
        o.read_word = [](void *, const uint8_t *p) { return gk_le16(p); };
        o.write_word = [](void *, uint8_t *p, uint16_t v) { gk_put_le16(p, v); };
        o.ai_flags = [](void *c, int, uint16_t *out) {
            *out = of(c).type_flags;
            return 1;
        };
        o.accept = [](void *c, uint16_t link, int32_t) {
            of(c).accepted.push_back(link);
            return 1;
        };
        return o;
    }
    // Writes the first link at offset in the holder, then each further link into the first word of
    // the record before it, and ends with 0xFFFE. The holder must already have at least offset + 2
    // bytes, since by_link[holder] would otherwise create an empty vector.
    void chain(uint16_t holder, std::initializer_list<uint16_t> links, int offset) {
        uint8_t *at = by_link[holder].data() + offset;
        for (uint16_t l : links) {
            gk_put_le16(at, l);
            by_link[l & 0x3FFF] = std::vector<uint8_t>(8, 0);
            at = by_link[l & 0x3FFF].data();
        }
        gk_put_le16(at, 0xFFFE);
    }
};

TEST(Tk2CreatureStrategy, RotatingACreatureWithItsPossessions) {
    const uint16_t creature = 4 << 10;
    for (uint16_t flags : {uint16_t(1), uint16_t(0)}) {
        Records k;
        k.type_flags = flags;
        k.by_link[creature] = std::vector<uint8_t>(16, 0);
        k.by_link[creature][15] = 0xA4 | 3;  // facing 3, other bits kept
        k.chain(creature, {(uint16_t)(3 << 14 | 5 << 10 | 1), (uint16_t)(1 << 14 | 6 << 10 | 2)}, 2);
        const Tk2CreatureRecordOps ops = k.ops();
        // Mode 0 turns by a number of steps: facing 3 plus 1 wraps to 0. The low two bits of 0xA4
        // are clear, so the facing can change without touching it.
        EXPECT_EQ(tk2_v1_creature_ops_rotate_creature(creature, 0, 1, &ops, &k), 1);
        EXPECT_EQ(k.by_link[creature][15], 0xA4 | 0);
        const uint16_t first = gk_le16(k.by_link[creature].data() + 2);
        const uint16_t second = gk_le16(k.by_link[5 << 10 | 1].data());
        if (flags & 1) {
            EXPECT_EQ(first, 0 << 14 | 5 << 10 | 1);  // cell 3 to cell 0
            // The turn reaches the whole chain and not just its head: cell 1 becomes cell 2, with
            // database and index unchanged.
            EXPECT_EQ(second, 2 << 14 | 6 << 10 | 2);
        } else {
            EXPECT_EQ(first, 3 << 14 | 5 << 10 | 1);  // a walking creature's stay
        }
    }
    Records k;
    k.by_link[creature] = std::vector<uint8_t>(16, 0);
    k.by_link[creature][15] = 1;
    const Tk2CreatureRecordOps ops = k.ops();
    // Mode 1 sets the facing outright. Starting from 1, a value of 3 must give 3; adding it would
    // wrap to 0.
    EXPECT_EQ(tk2_v1_creature_ops_rotate_creature(creature, 1, 3, &ops, &k), 1);
    EXPECT_EQ(k.by_link[creature][15], 3);
    EXPECT_EQ(tk2_v1_creature_ops_rotate_creature(4 << 10 | 9, 1, 3, &ops, &k), 0);
}

TEST(Tk2CreatureStrategy, ItemSearchTakesOnlyItems) {
    Records k;
    k.by_link[0] = std::vector<uint8_t>(8, 0);
    // A chain of one record of each database 0-4, 14 and 15, then a weapon
    // (database 5) in cell 2 and another in cell 1.
    std::vector<uint16_t> links;
    // The shared index 1 is no clash, because the database bits keep the keys apart. These seven
    // entries put the weapons at links[7] and links[8].
    for (int db : {0, 1, 2, 3, 4, 14, 15}) links.push_back((uint16_t)(db << 10 | 1));
    links.push_back((uint16_t)(2 << 14 | 5 << 10 | 3));
    links.push_back((uint16_t)(1 << 14 | 5 << 10 | 4));
    const uint16_t head = links[0];
    k.by_link[head & 0x3FFF] = std::vector<uint8_t>(8, 0);
    uint8_t *at = k.by_link[head & 0x3FFF].data();
    for (size_t i = 1; i < links.size(); ++i) {
        gk_put_le16(at, links[i]);
        k.by_link[links[i] & 0x3FFF] = std::vector<uint8_t>(8, 0);
        at = k.by_link[links[i] & 0x3FFF].data();
    }
    gk_put_le16(at, 0xFFFE);
    const Tk2CreatureRecordOps ops = k.ops();
    // Cell 255 matches any cell, so the first weapon in the chain wins. The answer is the full
    // link with its cell bits.
    EXPECT_EQ(tk2_v1_creature_can_handle_item_in(0, head, 255, &ops, &k), links[7]);
    // The seven records ahead of the weapon must be passed over by database, without accept being
    // asked about them.
    EXPECT_EQ(k.accepted, (std::vector<uint16_t>{links[7]}));
    EXPECT_EQ(tk2_v1_creature_can_handle_item_in(0, head, 1, &ops, &k), links[8]);
    // No weapon lies in cell 3. The answer -2 means nothing found, also for an empty chain; a
    // 16-bit 0xFFFE would compare as 65534 and fail here.
    EXPECT_EQ(tk2_v1_creature_can_handle_item_in(0, head, 3, &ops, &k), -2);
    EXPECT_EQ(tk2_v1_creature_can_handle_item_in(0, 0xFFFE, 255, &ops, &k), -2);
}

// Bit 7 of a code inverts the answer: 63 is true and 63 | 0x80 false. Code 62 is true when the
// first test passes and the second fails. Other codes may end in a bit test, whose number depends
// on the code, the kind and the two tests.
TEST(Tk2CreatureStrategy, ItemConditionCodes) {
    struct Host {
        int first, second;
        int bit;
        std::vector<int> numbers;
    };
    Tk2ItemConditionOps ops{};
    ops.first_test = [](void *c, uint16_t) { return static_cast<Host *>(c)->first; };
    ops.second_test = [](void *c, uint16_t) { return static_cast<Host *>(c)->second; };
    ops.bit_index = [](void *, uint16_t) { return 9; };
    ops.bit_set = [](void *c, int32_t, int number, int database, uint8_t out[64]) {
        EXPECT_EQ(database, 4);
        static_cast<Host *>(c)->numbers.push_back(number);
        // Bit index 9 is bit 1 of byte 1, hence the value 2. Otherwise the buffer is left as it
        // came.
        if (static_cast<Host *>(c)->bit) out[1] = 2;
    };
    const uint16_t item = 5 << 10 | 1;
    // Codes 40 and 41 vary with the kind. When the first test passes, kind 4 answers 1 with no bit
    // test, while kind 5 looks up 46 for code 40; for code 41 it looks up 41 if the second test
    // passes too and answers 0 if not. When the first test fails, code 40 in kind 4 looks up 22
    // and code 41 in kind 5 looks up 7. Code 17 becomes 23, but 30 is used unchanged.
    struct Case {
        int kind;
        uint16_t code;
        int first, second, bit;
        int answer, number;  // number -1: no bit test
    } cases[] = {
        {4, 63, 0, 0, 0, 1, -1},          {4, 63 | 0x80, 0, 0, 0, 0, -1},
        {4, 62, 1, 0, 0, 1, -1},          {4, 62, 1, 1, 0, 0, -1},
        {4, 62, 0, 0, 0, 0, -1},          {4, 41, 1, 1, 0, 1, -1},
        {5, 41, 1, 0, 0, 0, -1},          {5, 41, 1, 1, 1, 1, 41},
        {5, 41, 0, 0, 1, 1, 7},           {4, 17, 0, 0, 1, 1, 17 + 6},
        {4, 40, 1, 0, 0, 1, -1},          {5, 40, 1, 0, 1, 1, 6 + 40},
        {4, 40, 0, 0, 0, 0, 6 + 16},      {4, 30 | 0x80, 0, 0, 1, 0, 30},
        {3, 63, 0, 0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        Host h{c.first, c.second, c.bit, {}};
        EXPECT_EQ(tk2_v1_creature_can_handle_it_source_state(c.kind, c.code, 2, item, &ops, &h), c.answer)
            << c.kind << " " << c.code << " " << c.first << c.second;
        EXPECT_EQ(h.numbers, c.number < 0 ? std::vector<int>{} : std::vector<int>{c.number})
            << c.kind << " " << c.code;
    }
    Host h{0, 0, 1, {}};
    // Code 30 with the bit set passes for an item of database 5, so this 0 is due to the item's
    // database.
    EXPECT_EQ(tk2_v1_creature_can_handle_it_source_state(4, 30, 2, 11 << 10, &ops, &h), 0);  // database 11
}

TEST(Tk2CreatureStrategy, ThinkMainShootAndStubs) {
    OneCreature c(2);
    struct Log {
        std::vector<std::string> calls;
    } log;
    auto may = [](void *p, uint16_t, int, int, int32_t) {
        static_cast<Log *>(p)->calls.push_back("may");
        // An arbitrary handle; seeing done5 in the log shows that it was passed on to done.
        return 5;
    };
    auto done = [](void *p, int h) { static_cast<Log *>(p)->calls.push_back("done" + std::to_string(h)); };
    auto first = [](void *p, uint16_t, int, int32_t) { static_cast<Log *>(p)->calls.push_back("first"); };
    auto second = [](void *p, uint16_t, int32_t) { static_cast<Log *>(p)->calls.push_back("second"); };
    Tk2ThinkMainResult r;
    // An empty square counts as success, and not even may is asked.
    EXPECT_EQ(tk2_v1_think_creature_main(c.loaded->get(), 0, 1, 1, 0, may, &log, done, &log, first, &log,
                                         second, &log, &r),
              1);  // nobody there
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(tk2_v1_think_creature_main(c.loaded->get(), 0, 2, 2, 0, may, &log, done, &log, first, &log,
                                         second, &log, &r),
              1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"may", "first", "done5"}));
    log.calls.clear();
    // Without the thinking callbacks the call fails, yet done must still receive the handle that
    // may gave out.
    EXPECT_EQ(tk2_v1_think_creature_main(c.loaded->get(), 0, 2, 2, 0, may, &log, done, &log, nullptr,
                                         nullptr, nullptr, nullptr, &r),
              0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"may", "done5"}));
    EXPECT_EQ(tk2_v1_think_creature_main(c.loaded->get(), 0, 2, 2, 0, nullptr, nullptr, done, &log,
                                         first, &log, second, &log, &r),
              0);

    // Shooting: base = power base / 4 + 1, energy kept to 20-255.
    struct Shot {
        // Wider than a link and signed, so that -2 can stand for no item.
        int32_t item = 5 << 10 | 7;
        std::vector<int> randoms;
        int energy = -1, kind = -1;
        bool cut = false;
    } shot;
    Tk2ShootOps ops{};
    ops.find = [](void *p, uint16_t, uint16_t, int cell) {
        EXPECT_EQ(cell, 255);
        return static_cast<Shot *>(p)->item;
    };
    ops.cut = [](void *p, uint16_t, uint16_t) { static_cast<Shot *>(p)->cut = true; };
    ops.random = [](void *p, int n) {
        static_cast<Shot *>(p)->randoms.push_back(n);
        // The highest draw below n, which makes the energy predictable.
        return n - 1;
    };
    ops.launch = [](void *p, uint16_t, const uint16_t *, const uint8_t *, int energy, int, int kind) {
        static_cast<Shot *>(p)->energy = energy;
        static_cast<Shot *>(p)->kind = kind;
    };
    Tk2ShotRecord record{};
    record.power_base = 40;  // base 11
    // 40 / 4 + 1 = 11, and the draws from 11 and 21 give 10 and 20. The sum of 41 lies within
    // 20-255 and is kept.
    EXPECT_EQ(tk2_v1_creature_shoot_item(&record, &ops, &shot), 0);
    EXPECT_EQ(shot.randoms, (std::vector<int>{11, 21}));
    EXPECT_EQ(shot.energy, 11 + 10 + 20);
    EXPECT_EQ(shot.kind, 8);
    EXPECT_TRUE(shot.cut);
    shot.randoms.clear();
    // The power base comes from the argument here; the record's 40 would give 41 again.
    EXPECT_EQ(tk2_v1_creature_shoot_item_v4(&record, 0, &ops, &shot), 0);
    EXPECT_EQ(shot.energy, 20);  // 1 + 0 + 0, raised to 20
    shot.item = -2;
    EXPECT_EQ(tk2_v1_creature_shoot_item(&record, &ops, &shot), 1);

    Tk2AiStubResult stub{};
    const Tk2AiContextInfo info{7, 3, 4, 2, 34};
    // Refusal is the expected outcome: the call returns 0, sets refused and describes the context
    // in text.
    EXPECT_EQ(tk2_v1_prepare_creature_ai_context(&info, &stub), 0);
    EXPECT_EQ(stub.refused, 1);
    EXPECT_NE(std::string(stub.text).find("handle 7 at (3, 4) map 2 timer type 34"), std::string::npos);
    EXPECT_EQ(tk2_v1_init_creature_ai_state(&stub), 0);
    EXPECT_EQ(stub.refused, 1);

    // Action flags: bits 5-7 of byte 5; 0x40 between different sides is 0.
    const uint8_t rows[2 * 6] = {0, 0, 0, 0, 0, 0x5F, 0, 0, 0, 0, 0, 0xA0};
    Tk2ActionFlagsResult af{};
    // 0x5F & 0xE0 = 0x40: the low five bits are dropped, and equal sides keep the flag.
    EXPECT_EQ(tk2_v1_get_creature_action_flags(0, 20, rows, 2, 6, 1, 1, &af), 0x40);
    EXPECT_EQ(tk2_v1_get_creature_action_flags(0, 20, rows, 2, 6, 1, 2, &af), 0);
    EXPECT_EQ(af.suppressed, 1);
    // Bit 6 is clear in 0xA0, so different sides change nothing.
    EXPECT_EQ(tk2_v1_get_creature_action_flags(1, 20, rows, 2, 6, 1, 2, &af), 0xA0);
    // Row 255 lies past the two rows of the table and must give 0.
    EXPECT_EQ(tk2_v1_get_creature_action_flags(255, 20, rows, 2, 6, 1, 1, &af), 0);
    // Row 1 holds 0xA0, but with 19 instead of 20 as the second argument the answer is 0.
    EXPECT_EQ(tk2_v1_get_creature_action_flags(1, 19, rows, 2, 6, 1, 1, &af), 0);
}

}  // namespace
