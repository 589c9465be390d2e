#include "tk2_unwired_creature_xacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// A creature at (5, 5) facing east (front square (6, 5)) in a scripted
// world: square chains, one front record whose chain head is its word at
// byte 2, and callbacks that answer from tables and record their calls.
struct World {
    static constexpr uint16_t kFront = 0x0C01;  // the front record's link
    static constexpr uint16_t kKey = 0x0C02;    // a key record
    static constexpr uint16_t kCreature = 0x1001;
    std::map<std::pair<int, int>, std::vector<uint16_t>> squares;
    std::map<uint16_t, std::vector<uint8_t>> bytes;
    std::vector<std::vector<uint16_t>> chains;  // chains that next() follows
    bool front = true;
    std::set<std::pair<int, uint16_t>> held;    // (kind, chain or record)
    std::vector<int> possession_sides;
    std::map<std::pair<int, int>, int> counts;  // (kind, side) on the front record
    std::set<uint16_t> marked;                  // links with an attribute
    std::map<uint16_t, int> kinds;
    std::set<int> attack_ok;                    // directions the attack takes
    std::vector<int> attack_asked;
    std::vector<std::vector<int>> square_actions;
    std::deque<int> randoms;
    int chance = 0, capacity = 0, front_test = 0, test = 0;
    uint16_t helper = 0;
    std::map<uint16_t, std::vector<uint16_t>> held_chains;  // contents of holders
    Tk2XactCache cache{};
    int32_t reset = 0;

    Tk2CreatureCommand command{};
    int16_t word = 0;
    uint32_t seed = 1;
    uint16_t flags = 0;
    Tk2XactContext c{};

    static World &of(void *u) { return *static_cast<World *>(u); }

    World() {
        bytes[kFront] = {0, 0, 0xFE, 0xFF};
        c.x = 5, c.y = 5;
        c.creature_word = 1 << 8;
        c.creature = kCreature;
        c.tx = 8, c.ty = 9;
        c.argument1 = c.argument2 = -1;
        c.alternative = -1;
        c.continue_code = 77;
        c.user = this;
        c.attack = [](void *u, int action, int e, int, int g, Tk2CreatureCommand *cmd, int16_t *) {
            World &w = of(u);
            w.attack_asked.push_back(g);
            if (action != 128 || e != -1 || !w.attack_ok.count(g)) return 0;
            if (cmd) cmd->command = 1;
            return 1;
        };
        c.possession = [](void *u, int kind, uint16_t link, int side) {
            of(u).possession_sides.push_back(side);
            return of(u).held.count({kind, link}) ? 1 : -2;
        };
        c.item_count = [](void *u, uint16_t record, int kind, int side) {
            auto it = of(u).counts.find({kind, side});
            return record == kFront && it != of(u).counts.end() ? it->second : -1;
        };
        c.attribute = [](void *u, uint16_t link, int) { return of(u).marked.count(link) ? 1 : 0; };
        c.square_action = [](void *u, int action, int e, int f, int g, int value,
                             Tk2CreatureCommand *, int16_t *) {
            of(u).square_actions.push_back({action, e, f, g, value});
            return 1;
        };
        c.record_at = [](void *u, int x, int y, int type, int) {
            World &w = of(u);
            if (type == -1) return x == 6 && y == 5 && w.front ? (int)kFront : 0xFFFF;
            return type == 48 && w.bytes.count(kKey) && (x == 5 || x == 8) ? (int)kKey : -1;
        };
        c.record_bytes = [](void *u, uint16_t link, int *size) -> const uint8_t * {
            auto it = of(u).bytes.find(link);
            if (it == of(u).bytes.end()) return nullptr;
            *size = (int)it->second.size();
            return it->second.data();
        };
        c.next = [](void *u, uint16_t link) -> uint16_t {
            World &w = of(u);
            for (auto *list : {&w.chains}) {
                for (auto &chain : *list) {
                    auto at = std::find(chain.begin(), chain.end(), link);
                    if (at != chain.end() && at + 1 != chain.end()) return at[1];
                }
            }
            for (auto &[holder, chain] : w.held_chains) {
                auto at = std::find(chain.begin(), chain.end(), link);
                if (at != chain.end() && at + 1 != chain.end()) return at[1];
            }
            for (auto &[square, chain] : w.squares) {
                auto at = std::find(chain.begin(), chain.end(), link);
                if (at != chain.end() && at + 1 != chain.end()) return at[1];
            }
            return 0xFFFE;
        };
        c.first_at = [](void *u, int x, int y) -> uint16_t {
            auto &chain = of(u).squares[{x, y}];
            return chain.empty() ? 0xFFFE : chain[0];
        };
        c.take_out = [](void *u, int x, int y, uint16_t link) {
            std::erase(of(u).squares[{x, y}], link);
            return 1;
        };
        c.append_at = [](void *u, int x, int y, uint16_t link) {
            of(u).squares[{x, y}].push_back(link);
            return 1;
        };
        c.front_test = [](void *u, uint16_t, int, int) { return of(u).front_test; };
        c.item_kind = [](void *u, uint16_t link) {
            auto it = of(u).kinds.find(link);
            return it == of(u).kinds.end() ? -1 : it->second;
        };
        c.random_below = [](void *u, int n) {
            World &w = of(u);
            if (w.randoms.empty()) return 0;
            const int v = w.randoms.front();
            w.randoms.pop_front();
            return n > 0 ? v % n : 0;
        };
        c.chance = [](void *u) { return of(u).chance; };
        c.test = [](void *u, uint16_t) { return of(u).test; };
        c.value_of = [](void *u, const Tk2XactValueRequest *q) {
            return q->kind == 16 && q->a == 0 && q->b == 1 ? of(u).helper : (uint16_t)0;
        };
        c.contents = [](void *u, uint16_t link) -> uint16_t {
            auto it = of(u).held_chains.find(link);
            return it == of(u).held_chains.end() || it->second.empty() ? 0xFFFE : it->second[0];
        };
        c.container_test = [](void *, uint16_t link) { return (link >> 10 & 15) == 9 ? 1 : 0; };
        c.kind_test = [](void *u, uint16_t link, int kind) {
            auto it = of(u).kinds.find(link);
            return it != of(u).kinds.end() && it->second == kind ? 1 : 0;
        };
        c.cache = &cache;
        c.cache_reset = &reset;
        c.capacity = [](void *u, int) { return of(u).capacity; };
        c.seed = &seed;
        c.command = &command;
        c.command_word = &word;
        c.flag_word = &flags;
    }
    World(const World &) = delete;
    // The front record's chain.
    void front_chain(std::vector<uint16_t> links) {
        bytes[kFront][2] = (uint8_t)links[0];
        bytes[kFront][3] = (uint8_t)(links[0] >> 8);
        chains.push_back(std::move(links));
    }
    uint16_t head() const { return (uint16_t)(bytes.at(kFront)[2] | bytes.at(kFront)[3] << 8); }
};

TEST(Tk2CreatureXacts, SimpleHandlersTable) {
    using Handler = int (*)(Tk2XactContext *, Tk2XactResult *);
    struct Case {
        const char *what;
        Handler handler;
        void (*setup)(World &);
        int returned, code, value0;
    } cases[] = {
        {"56 attack taken", tk2_v1_wmproject_proceed_xact_56, [](World &w) { w.attack_ok = {1}; }, -4, -4, 0},
        {"56 attack refused", tk2_v1_wmproject_proceed_xact_56, [](World &) {}, -2, -2, 0},
        {"59 held already", tk2_v1_wmproject_proceed_xact_59_76,
         [](World &w) { w.c.argument1 = 9, w.c.argument2 = 1, w.held = {{9, World::kCreature}}; }, -2, -2, 0},
        {"59 fetch the alternative", tk2_v1_wmproject_proceed_xact_59_76,
         [](World &w) { w.c.alternative = 9, w.c.argument2 = 0, w.held = {{9, World::kCreature}}; }, 77, 77, 0},
        {"63 none wanted", tk2_v1_wmproject_proceed_xact_63, [](World &) {}, -3, -3, 0},
        {"63 found on the far side", tk2_v1_wmproject_proceed_xact_63,
         [](World &w) { w.c.argument1 = 4, w.c.argument2 = 0, w.front_chain({0x1401}), w.held = {{4, 0x1401}}; }, -2, -2, 0},
        {"63 no front record", tk2_v1_wmproject_proceed_xact_63,
         [](World &w) { w.c.argument1 = 4, w.front = false, w.held = {{4, 0xFFFE}}; }, -3, -3, 0},
        {"64 without bit 3", tk2_v1_wmproject_proceed_xact_64,
         [](World &w) { w.held = {{63, World::kCreature}}; }, -3, -3, 0},
        {"64 uses item 63", tk2_v1_wmproject_proceed_xact_64,
         [](World &w) { w.c.flag_byte = 8, w.held = {{63, World::kCreature}}; }, 77, 77, 0},
        {"70 no front record", tk2_v1_wmproject_proceed_xact_70, [](World &w) { w.front = false; }, -3, -3, 0},
        {"70 nothing to take", tk2_v1_wmproject_proceed_xact_70, [](World &w) { w.front_chain({0x1401}); }, -2, -2, 0},
        {"70 takes", tk2_v1_wmproject_proceed_xact_70,
         [](World &w) { w.front_chain({0x1401}), w.held = {{63, 0x1401}}; }, -4, -4, 24},
        {"71 neither argument", tk2_v1_wmproject_proceed_xact_71, [](World &) {}, -2, -2, 0},
        {"71 not held", tk2_v1_wmproject_proceed_xact_71, [](World &w) { w.c.argument1 = 3; }, -3, -3, 0},
        {"71 dropped", tk2_v1_wmproject_proceed_xact_71,
         [](World &w) { w.c.argument1 = 3, w.held = {{3, World::kCreature}}; }, 77, 77, 0},
        {"71 no creature", tk2_v1_wmproject_proceed_xact_71, [](World &w) { w.c.creature = 0xFFFE; }, -3, -3, 0},
        {"72 the alternative", tk2_v1_wmproject_proceed_xact_72_87_88,
         [](World &w) { w.c.argument1 = 255, w.c.alternative = 12; }, 1, 1, 12},
        {"72 argument 1", tk2_v1_wmproject_proceed_xact_72_87_88, [](World &w) { w.c.argument1 = 4; }, 1, 1, 4},
        {"77", tk2_v1_wmproject_proceed_xact_77, [](World &) {}, 1, -3, 0},
        {"80 argument 0", tk2_v1_wmproject_proceed_xact_80, [](World &w) { w.c.argument1 = 0; }, 1, -3, 128},
        {"80 argument 2", tk2_v1_wmproject_proceed_xact_80, [](World &w) { w.c.argument1 = 2; }, 1, -3, 134},
        {"83 bit 7 clear, argument 0", tk2_v1_wmproject_proceed_xact_83, [](World &w) { w.c.argument1 = 0; }, 1, -3, 0},
        {"83 bit 7 clear, argument 3", tk2_v1_wmproject_proceed_xact_83, [](World &w) { w.c.argument1 = 3; }, 1, -2, 37},
        {"83 bit 7 set, argument 1", tk2_v1_wmproject_proceed_xact_83,
         [](World &w) { w.c.argument1 = 1, w.c.creature_flags = 0x80; }, 1, -4, 36},
        {"83 bit 7 set, argument 0", tk2_v1_wmproject_proceed_xact_83,
         [](World &w) { w.c.argument1 = 0, w.c.creature_flags = 0x80; }, 1, -2, 35},
        {"85", tk2_v1_wmproject_proceed_xact_85, [](World &) {}, 1, -3, 51},
        {"65 the record two ahead passes", tk2_v1_wmproject_proceed_xact_65,
         [](World &w) { w.test = 3, w.c.x = 4; }, -2, -2, 0},
        {"65 elsewhere than the given square", tk2_v1_wmproject_proceed_xact_65, [](World &) {}, -4, -4, 0},
        {"65 on the given square", tk2_v1_wmproject_proceed_xact_65,
         [](World &w) { w.c.given_x = 7, w.c.given_y = 5; }, -2, -2, 0},
        {"65 another map", tk2_v1_wmproject_proceed_xact_65,
         [](World &w) { w.c.given_x = 7, w.c.given_y = 5, w.c.given_map = 1; }, -4, -4, 0},
        {"69 argument 1", tk2_v1_wmproject_proceed_xact_69, [](World &w) { w.c.argument1 = 1; }, 1, 1, 22},
        {"69 otherwise", tk2_v1_wmproject_proceed_xact_69, [](World &w) { w.c.argument1 = 0; }, 1, 1, 21},
        {"79 test refuses", tk2_v1_wmproject_proceed_xact_79, [](World &w) { w.c.direction_value = 7; }, 1, 1, 39},
        {"79 test accepts", tk2_v1_wmproject_proceed_xact_79,
         [](World &w) { w.test = 1, w.c.direction_value = 7; }, 1, 1, 40},
        {"82 the helper answers", tk2_v1_wmproject_proceed_xact_82,
         [](World &w) { w.c.argument1 = 0, w.front_chain({0x1401}), w.helper = 5; }, 1, -2, 0},
        {"82 the search answers", tk2_v1_wmproject_proceed_xact_82,
         [](World &w) { w.c.argument1 = 0, w.front_chain({0x1401}), w.held = {{62, 0x1401}}; }, 1, -2, 0},
        {"82 neither", tk2_v1_wmproject_proceed_xact_82,
         [](World &w) { w.c.argument1 = 0, w.front_chain({0x1401}), w.helper = 0xFFFF; }, 1, -3, 0},
        {"82 argument 1 not 0", tk2_v1_wmproject_proceed_xact_82,
         [](World &w) { w.c.argument1 = 1, w.front_chain({0x1401}), w.helper = 5; }, 1, -3, 0},
        {"84", tk2_v1_wmproject_proceed_xact_84, [](World &) {}, 1, -3, World::kCreature},
        {"90 at 0 percent", tk2_v1_wmproject_proceed_xact_90, [](World &w) { w.c.argument1 = 0, w.randoms = {0}; }, 1, -3, 0},
        {"90 at 100 percent", tk2_v1_wmproject_proceed_xact_90, [](World &w) { w.c.argument1 = 100, w.randoms = {99}; }, 1, -2, 99},
        {"91 held", tk2_v1_wmproject_proceed_xact_91,
         [](World &w) { w.c.argument1 = 5, w.held = {{5, World::kCreature}}; }, 1, -2, 0},
        {"91 the second held", tk2_v1_wmproject_proceed_xact_91,
         [](World &w) { w.c.argument1 = 5, w.c.argument2 = 6, w.held = {{6, World::kCreature}}; }, 1, -2, 0},
        {"91 not held", tk2_v1_wmproject_proceed_xact_91, [](World &w) { w.c.argument1 = 5, w.c.argument2 = 6; }, 1, -3, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        World w;
        k.setup(w);
        Tk2XactResult r;
        EXPECT_EQ(k.handler(&w.c, &r), k.returned);
        EXPECT_EQ(r.answer, k.code);
        EXPECT_EQ(r.values[0], k.value0);
    }
}

TEST(Tk2CreatureXacts, CommandsAndValuesOfTheReportingHandlers) {
    World w;
    w.test = 1;
    w.c.direction_value = 7;
    tk2_v1_wmproject_proceed_xact_79(&w.c, nullptr);
    EXPECT_EQ(w.command.command, 40);
    EXPECT_EQ(w.command.missile, 130);
    EXPECT_EQ(w.command.direction, 3);
    EXPECT_EQ(w.command.parameter, 0) << "(3 + 1) & 3";
    tk2_v1_wmproject_proceed_xact_69(&w.c, nullptr);
    EXPECT_EQ(w.command.command, 21);
    EXPECT_EQ(w.command.target, 6 | 5 << 5);

    World v;
    v.c.argument1 = 0;
    v.front_chain({0x1401});
    v.helper = 0x8001;  // negative as a signed word: stored as 0
    tk2_v1_wmproject_proceed_xact_82(&v.c, nullptr);
    EXPECT_EQ(v.c.direction_parameter, 29);
    EXPECT_EQ(v.c.value, 0);
    v.helper = 12;
    tk2_v1_wmproject_proceed_xact_82(&v.c, nullptr);
    EXPECT_EQ(v.c.value, 12);

    // 75: the kind by tag, and the option word's bit 3 dropped only for an
    // entry that existed with a count below 1.
    struct Case {
        uint8_t tag;
        bool existing;
        int8_t count;
        int kind;
        int option;
    } cases[] = {
        {8, false, 0, 2, 0x0F}, {9, true, 0, 3, 0x07}, {7, true, 1, 0, 0x0F}, {9, true, -1, 3, 0x07},
    };
    for (const Case &k : cases) {
        World x;
        x.c.option = 0x1F;
        x.c.record_word = 0x0F;
        x.c.cache_key = 0x42;
        x.c.cache_tag = k.tag;
        if (k.existing) x.cache.entries[2] = {0x42, k.tag, k.count};
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_75(&x.c, &r), 1);
        EXPECT_EQ(r.answer, -3);
        EXPECT_EQ(r.values[0], k.kind);
        EXPECT_EQ(r.values[1], k.option) << (int)k.tag;
        EXPECT_EQ(r.values[2], k.existing ? 2 : 0);
    }
    World y;
    y.c.cache_key = 0x42;
    y.c.cache_tag = 9;
    y.c.option = 8;
    y.c.record_word = 0xFFFF;
    y.cache.entries[0] = {0x42, 9, 0};
    y.reset = 1;
    Tk2XactResult r;
    tk2_v1_wmproject_proceed_xact_75(&y.c, &r);
    EXPECT_EQ(r.values[1], 8) << "after a reset the entry is new";
    EXPECT_EQ(y.reset, 0);
}

TEST(Tk2CreatureXacts, Handler74ChanceTestAndTarget) {
    // Seed 0 draws 11: (11 >> 8) & 15 = 0, below any bound above 0. m of
    // 0x1000 gives bound 1 (m >> 12), with o bit 13 0 (m >> 14).
    struct Case {
        const char *what;
        uint16_t m, o;
        int test, on_target, flag;
        int code, chance;
        std::vector<int> asked;  // the attack's directions
    } cases[] = {
        {"test holds, chance", 0x1000, 0, 1, 0, 1, -4, 1, {}},
        {"test holds, o bit 13 lowers the bound to 0", 0x1000, 0x2000, 1, 0, 1, 77, 0, {2}},
        {"test holds, m at most 4095: no chance", 0x0FFF, 0, 1, 0, 1, 77, 0, {2}},
        {"test fails, on the target", 0x1000, 0, 0, 1, 1, -2, 1, {}},
        {"test fails, chance confirmed", 0x1000, 0, 0, 0, 1, -4, 1, {}},
        {"test fails, chance not confirmed", 0x1000, 0, 0, 0, 0, 77, 1, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        World w;
        w.seed = 0;
        w.c.record_m = k.m;
        w.c.record_o = k.o;
        w.test = k.test;
        w.chance = k.flag;
        w.c.direction_parameter = 6;
        if (k.on_target) w.c.tx = 5, w.c.ty = 5;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_74(&w.c, &r), k.code);
        EXPECT_EQ(r.values[0], k.chance);
        EXPECT_EQ(w.attack_asked, k.asked);
    }
}

TEST(Tk2CreatureXacts, ItemCountDescendsIntoCreaturesAndContainers) {
    // A chain: an item of kind 5 (side 0), a creature holding two of them,
    // a container (database 9) holding one, and one on side 1.
    World w;
    w.kinds = {{0x1401, 5}, {0x1402, 5}, {0x1403, 5}, {0x1404, 5}, {0x5405, 5}};
    w.chains = {{0x1401, 0x1001, 0x2401, 0x5405}};
    w.held_chains = {{0x1001, {0x1402, 0x1403}}, {0x2401, {0x1404}}};
    struct Case {
        int side, creatures, containers, count;
    } cases[] = {
        {255, 0, 0, 2}, {255, 1, 0, 4}, {255, 0, 1, 3}, {255, 1, 1, 5}, {0, 1, 1, 4}, {1, 1, 1, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.side << k.creatures << k.containers);
        EXPECT_EQ(tk2_v1_wmproject_14cd_102e(&w.c, 5, 0x1401, k.side, k.creatures, k.containers, nullptr),
                  k.count);
    }
    EXPECT_EQ(tk2_v1_wmproject_14cd_102e(&w.c, 6, 0x1401, 255, 1, 1, nullptr), 0);
    // A container holding itself: the walk ends.
    w.held_chains[0x2401] = {0x2401};
    EXPECT_GE(tk2_v1_wmproject_14cd_102e(&w.c, 5, 0x1401, 255, 1, 1, nullptr), 0);
    const uint16_t run[3] = {0xFFFF, 0xFFFF, 2};
    EXPECT_EQ(tk2_v1_wmproject_14cd_3582(run, 3), 0x20000);
}

TEST(Tk2CreatureXacts, SquareActionsAndTheTakeCommand) {
    World w;
    w.c.flag_byte = 8;
    w.c.argument1 = 3;
    w.held = {{3, World::kCreature}};
    tk2_v1_wmproject_proceed_xact_64(&w.c, nullptr);
    tk2_v1_wmproject_proceed_xact_71(&w.c, nullptr);
    w.c.argument2 = 0;
    tk2_v1_wmproject_proceed_xact_59_76(&w.c, nullptr);
    // Use towards the front square in the facing; drop on the own square;
    // fetch from the target square.
    EXPECT_EQ(w.square_actions, (std::vector<std::vector<int>>{
                                    {129, 6, 5, 1, 3}, {129, 5, 5, -1, 3}, {128, 8, 9, -1, 3}}));
    World t;
    t.front_chain({0x1401});
    t.held = {{63, 0x1401}};
    ASSERT_EQ(tk2_v1_wmproject_proceed_xact_70(&t.c, nullptr), -4);
    EXPECT_EQ(t.command.command, 24);
    EXPECT_EQ(t.command.target, 6 | 5 << 5);
    EXPECT_EQ(t.command.direction, 3) << "the side facing back";
    EXPECT_EQ(t.possession_sides.back(), 0xFFFD);
}

TEST(Tk2CreatureXacts, Handler57TurnsOnlyOneStep) {
    for (int facing = 0; facing < 4; ++facing) {
        for (uint32_t seed = 0; seed < 16; ++seed) {
            World w;
            w.c.creature_word = (uint16_t)(facing << 8);
            w.seed = seed;
            Tk2XactResult r;
            ASSERT_EQ(tk2_v1_wmproject_proceed_xact_57(&w.c, &r), 1);
            ASSERT_EQ(w.attack_asked.size(), 2u);
            EXPECT_EQ((w.attack_asked[0] - facing) & 3, w.command.command == 7 ? 1 : 3);
            EXPECT_EQ(w.attack_asked[1], w.attack_asked[0] ^ 2) << "then the other side";
            EXPECT_EQ(w.command.direction, (uint8_t)w.attack_asked[0]);
            EXPECT_EQ((w.command.direction - facing) & 1, 1) << "next to the facing";
            EXPECT_EQ(w.word, -4);
        }
    }
    // A side that takes the attack: no turn.
    World w;
    w.attack_ok = {0, 2};
    tk2_v1_wmproject_proceed_xact_57(&w.c, nullptr);
    EXPECT_EQ(w.command.command, 1);
    EXPECT_EQ(w.word, 0);
}

TEST(Tk2CreatureXacts, Handler66ProbesAndProposals) {
    struct Case {
        const char *what;
        bool plain_item;
        int held_kind, argument1, counter;
        int code, follow, value;
    } cases[] = {
        {"plain item, counter 6", true, 0, 1, 6, -4, 31, 9},
        {"plain item, counter 7", true, 0, 1, 7, -4, 29, 6},
        {"kind 16 held", false, 16, 1, 3, -2, 0, 16},
        {"kind 7 held", false, 7, 1, 3, -2, 0, 7},
        {"kind 7 not probed after argument 0", false, 7, 0, 3, -3, 29, 2},
        {"nothing, counter 6", false, 0, 1, 6, -3, 29, 5},
        {"nothing, counter 7", false, 0, 1, 7, -3, 29, 1},
        {"nothing, counter 1", false, 0, 1, 1, -3, 30, 5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        World w;
        w.front_chain({0x1401});
        if (!k.plain_item) w.marked = {0x1401};
        if (k.held_kind) w.held = {{k.held_kind, 0x1401}};
        w.c.argument1 = (int16_t)k.argument1;
        w.c.argument2 = 255;
        w.c.counter = (uint16_t)k.counter;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_66(&w.c, &r), k.code);
        EXPECT_EQ(r.follow_up, k.follow);
        EXPECT_EQ(r.follow_value, k.value);
        if (!k.plain_item) {
            EXPECT_TRUE(w.c.argument1 == 16 || w.c.argument1 == 7);
            EXPECT_EQ(w.c.argument2, 2);
            EXPECT_EQ(w.possession_sides.front(), 1) << "((east + 2) mod 4) xor 2";
        }
    }
}

TEST(Tk2CreatureXacts, Handlers67And68Proposals) {
    struct Case67 {
        const char *what;
        bool plain_item;
        int counter, b, a, capacity, chance;
        int code, follow, value;
    } cases67[] = {
        {"plain item, counter 7", true, 7, 0, 0, 0, 1, -4, 31, 10},
        {"plain item, counter 8", true, 8, 0, 0, 0, 1, -4, 29, 7},
        {"no counts", false, 3, -1, -1, 10, 0, -3, 0, 0},
        {"full", false, 3, 4, 2, 6, 0, -2, 28, 6},
        {"m equals counter 7", false, 7, 5, 2, 16, 0, -4, 29, 6},
        {"m equals counter 8", false, 8, 6, 2, 16, 0, -4, 29, 3},
        {"counter below m, no chance", false, 2, 3, 0, 4, 0, -4, 29, 1},
        {"counter below m, chance, t 75", false, 2, 3, 0, 4, 1, -4, 29, 1},
        {"counter below m, chance, t 83", false, 2, 5, 0, 6, 1, -4, 32, 1},
    };
    for (const Case67 &k : cases67) {
        SCOPED_TRACE(k.what);
        World w;
        w.front_chain({0x1401});
        if (!k.plain_item) w.marked = {0x1401};
        w.c.argument2 = 255;
        w.c.counter = (uint16_t)k.counter;
        if (k.b >= 0) w.counts[{16, 1}] = k.b;
        if (k.a >= 0) w.counts[{7, 1}] = k.a;
        w.capacity = k.capacity;
        w.chance = k.chance;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_67(&w.c, &r), k.code);
        EXPECT_EQ(r.follow_up, k.follow);
        EXPECT_EQ(r.follow_value, k.value);
    }
    struct Case68 {
        const char *what;
        bool plain_item;
        int near16, near7, far7, counter, capacity;
        int code, follow, t, spare;
    } cases68[] = {
        {"plain item", true, 0, 0, 0, 0, 0, -3, 31, 0, 0},
        {"enough", false, 3, 2, 1, 4, 1, -2, 28, 5, 3},
        {"one short", false, 3, 2, 1, 5, 1, -3, 27, 5, 3},
        {"over capacity: spare 0", false, 1, 0, 1, 0, 9, -2, 28, 1, 0},
    };
    for (const Case68 &k : cases68) {
        SCOPED_TRACE(k.what);
        World w;
        w.front_chain({0x1401});
        if (!k.plain_item) w.marked = {0x1401};
        // F = east, its far side west; a plain item counts on side 1 only
        // (argument 3: ((east + 1) mod 4) xor 2 is 0).
        w.c.argument1 = k.plain_item ? 3 : 0;
        w.c.counter = (uint16_t)k.counter;
        w.counts[{16, 1}] = k.near16;
        w.counts[{7, 1}] = k.near7;
        w.counts[{7, 3}] = k.far7;
        w.capacity = k.capacity;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_68(&w.c, &r), k.code);
        EXPECT_EQ(r.follow_up, k.follow);
        if (!k.plain_item) {
            EXPECT_EQ(r.values[0], k.t);
            EXPECT_EQ(r.values[1], k.spare);
        }
    }
}

TEST(Tk2CreatureXacts, Handler73FlagWord) {
    // Table entries: bytes 4, 5, 6 (bit), 12 (group), 13 (more).
    auto entry = [](int b4, int b5, int bit, int group, int more) {
        std::vector<uint8_t> e(14, 0);
        e[4] = (uint8_t)b4, e[5] = (uint8_t)b5, e[6] = (uint8_t)bit, e[12] = (uint8_t)group,
        e[13] = (uint8_t)more;
        return e;
    };
    std::vector<uint8_t> table;
    for (auto e : {entry(0, 0, 3, 1, 1), entry(1, 0, 0, 1, 1), entry(0, 0, 5, 0, 1), entry(0, 0, 7, 1, 0),
                   entry(0, 0, 9, 1, 1)}) // after the last entry: never read
        table.insert(table.end(), e.begin(), e.end());
    struct Case {
        int op, bit;
        uint16_t before, after;
        int code, event;
    } cases[] = {
        {0, 2, 0x0004, 0x0000, -2, 51}, {16, 2, 0x0004, 0x0000, -2, 0}, {1, 2, 0x0000, 0x0004, -3, 51},
        {17, 2, 0x0004, 0x0004, -2, 0}, {2, 2, 0x0004, 0x0004, -2, 0},  {2, 2, 0x0000, 0x0000, -3, 0},
        {18, 3, 0x0000, 0x0000, -3, 0}, {4, 0, 0x0001, 0x0088, -2, 51}, {3, 0, 0x0000, 0x0020, -2, 51},
        {3, 0, 0x0020, 0x0020, -3, 0},  {5, 2, 0x0004, 0x0004, -3, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << "op " << k.op << " bit " << k.bit);
        World w;
        w.flags = k.before;
        w.c.argument1 = (int16_t)(k.bit | 0x40);  // only the low 5 bits count
        w.c.argument2 = (int16_t)k.op;
        w.c.flag_table = table.data();
        w.c.flag_table_count = 5;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_73(&w.c, &r), k.code);
        EXPECT_EQ(w.flags, k.after);
        EXPECT_EQ(r.values[0], k.after);
        EXPECT_EQ(r.values[1], k.event);
    }
}

TEST(Tk2CreatureXacts, Handler62BringsTheWantedItemFirst) {
    // The key record names kind 40 (its word at byte 2 >> 7); the target
    // square holds an actuator, two other items and the wanted one.
    struct Case {
        const char *what;
        std::vector<uint16_t> chain;
        int argument2, code;
        std::vector<uint16_t> after;
    } cases[] = {
        {"moved first", {0x0C05, 0x1402, 0x2803, 0x2804, 0x1C09}, 0, 77,
         {0x0C05, 0x2804, 0x1C09, 0x1402, 0x2803}},
        {"already first", {0x0C05, 0x2804, 0x1402}, 0, 77, {0x0C05, 0x2804, 0x1402}},
        {"the wanted kind in database 11 does not count", {0x1402, 0x2C06}, 0, -3, {0x1402, 0x2C06}},
        {"no item at all", {0x0C05}, 0, -3, {0x0C05}},
        {"front test refuses", {0x1402}, 2, -3, {0x1402}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        World w;
        w.bytes[World::kKey] = {0, 0, (uint8_t)(40 << 7), (uint8_t)(40 << 7 >> 8)};
        w.kinds = {{0x2804, 40}, {0x2C06, 40}, {0x1402, 3}, {0x2803, 4}, {0x1C09, 40}};
        w.squares[{8, 9}] = k.chain;
        w.c.flag_byte = 0x01;
        w.c.argument1 = 0;  // the target square
        w.c.argument2 = (int16_t)k.argument2;
        Tk2XactResult r;
        EXPECT_EQ(tk2_v1_wmproject_proceed_xact_62(&w.c, &r), k.code);
        EXPECT_EQ(w.squares[std::pair(8, 9)], k.after);
        if (k.code == 77) {
            EXPECT_EQ(r.values[0], 40);
            EXPECT_EQ(w.square_actions, (std::vector<std::vector<int>>{{128, 8, 9, -1, 16}}));
        }
    }
    World w;
    w.bytes[World::kKey] = {0, 0, 0, 0};
    w.c.flag_byte = 0x08;  // outside 0x77
    EXPECT_EQ(tk2_v1_wmproject_proceed_xact_62(&w.c, nullptr), -3);
    w.c.flag_byte = 0x01;
    w.c.argument2 = 2;
    w.front_test = 1;
    EXPECT_EQ(tk2_v1_wmproject_proceed_xact_62(&w.c, nullptr), -2);
}

}  // namespace
