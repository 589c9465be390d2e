/*
 * Drives the cloud routines against a fake host: each test fills a World with records and square
 * chains, takes a callback table from host(), calls a routine and reads back what World stored or
 * logged. The callbacks find their World through the context pointer, so a World has to outlive,
 * and keep its address for, any table made from it. Randomness is scripted through forced and bit,
 * which makes each damage figure exact. The tests go from the damage formula through resistance,
 * timer steps and actuator scans to creating a cloud.
 */
#include "tk2/rules/tk2_v1_cloud.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Packs a link: db sits in bits 10 to 13 and the index in the low 10 bits, so link_of(15, 10) is
// 0x3C0A. Bits 14 and 15 stay clear for the cell; an index above 1023 would spill into db.
uint16_t link_of(int db, int index) { return (uint16_t)(db << 10 | index); }

// A small world behind the host table: records by link (cell bits
// ignored), one chain per square, a scripted random source, and a log of
// what the routines asked for.
struct World {
    // Routines get raw pointers into these vectors and change the bytes in place. Adding a record
    // under a used link replaces its vector, so a pointer fetched before that is stale.
    std::map<uint16_t, std::vector<uint8_t>> records;
    std::map<std::pair<int, int>, std::vector<uint16_t>> squares;
    std::map<std::pair<int, int>, int> values;
    std::map<int, std::vector<uint8_t>> definitions;  // by creature type
    std::map<int, uint16_t> flags;
    int forced = 0;  // every random(n) answers forced mod n
    int bit = 0;
    std::vector<int> randoms;
    // Allocated clouds are numbered from 10 upwards, out of the way of indices 0 and 1, which
    // tests give to clouds of their own.
    int next_cloud = 0, cloud_capacity = 4;
    std::vector<Tk2Timer> timers;
    std::vector<int> party_damage, struck, door_damage, actions, volumes;
    std::vector<uint16_t> cut, freed;
    uint8_t redraw = 0;

    static World &of(void *c) { return *static_cast<World *>(c); }
    uint16_t add(int db, int index, std::vector<uint8_t> bytes) {
        records[link_of(db, index)] = std::move(bytes);
        return link_of(db, index);
    }
    uint16_t creature(int index, uint8_t type) {
        std::vector<uint8_t> r(16, 0);
        r[4] = type;
        return add(4, index, r);
    }
    // Bytes 0 and 1 spell 0xFFFE in little-endian order, the value the chain callbacks also answer
    // at the end of a chain.
    uint16_t cloud(int index, uint8_t type, uint8_t strength) {
        return add(15, index, {0xFE, 0xFF, type, strength});
    }
    void definition(int type, uint8_t immunity, uint8_t byte25) {
        std::vector<uint8_t> d(32, 0);
        d[24] = immunity;
        d[25] = byte25;
        definitions[type] = d;
    }

    // Each call builds a new table, but context and redraw_byte point into this World, so all its
    // tables share one state. The party stands at (2, 2) on map 1; tests that want it out of the
    // way use other squares.
    Tk2CloudHost host() {
        Tk2CloudHost h{};
        h.context = this;
        h.current_map = h.party_map = 1;
        h.party_x = 2, h.party_y = 2;
        h.redraw_map = 1;
        h.redraw_byte = &redraw;
        h.tick = 1000;
        h.allocate = [](void *c, int db) -> int32_t {
            World &w = of(c);
            if (db != 15 || w.next_cloud >= w.cloud_capacity) return -1;
            return w.add(15, 10 + w.next_cloud++, {0xFF, 0xFF, 0, 0});
        };
        // Masking with 0x3FFF drops the cell bits, so a cloud linked in cell 1, with 0x4000 added,
        // still finds its bytes.
        h.record = [](void *c, uint16_t link) -> uint8_t * {
            auto it = of(c).records.find(link & 0x3FFF);
            return it == of(c).records.end() ? nullptr : it->second.data();
        };
        // Searches the chains for the exact link, cell bits included, so a link may stand on one
        // square only. 0xFFFE answers both for the last link and for an unknown one.
        h.next = [](void *c, uint16_t link) -> uint16_t {
            for (auto &sq : of(c).squares)
                for (size_t i = 0; i < sq.second.size(); ++i)
                    if (sq.second[i] == link) return i + 1 < sq.second.size() ? sq.second[i + 1] : 0xFFFE;
            return 0xFFFE;
        };
        h.first = [](void *c, int x, int y) -> uint16_t {
            auto it = of(c).squares.find({x, y});
            return it == of(c).squares.end() || it->second.empty() ? 0xFFFE : it->second[0];
        };
        h.append = [](void *c, uint16_t link, int x, int y) {
            of(c).squares[{x, y}].push_back(link);
            return 1;
        };
        h.cut = [](void *c, uint16_t link, int x, int y) {
            auto &v = of(c).squares[{x, y}];
            std::erase(v, link);
            of(c).cut.push_back(link);
            return 1;
        };
        // Only logs the link: the bytes stay in records and can still be read after the cloud has
        // been freed.
        h.free_record = [](void *c, uint16_t link) { of(c).freed.push_back(link); };
        h.enqueue = [](void *c, const Tk2Timer *t) {
            of(c).timers.push_back(*t);
            return 1;
        };
        // A square without a stored value answers 1 << 5 = 32; the lingering test stores 4 << 5 =
        // 128 for the square that holds a door.
        h.square_value = [](void *c, int x, int y) {
            auto it = of(c).values.find({x, y});
            return it == of(c).values.end() ? 1 << 5 : it->second;
        };
        // No door is 0xFFFF here, while creature_at below answers -1 for no creature, so the two
        // results need different checks.
        h.door_at = [](void *c, int x, int y) -> uint16_t {
            for (uint16_t l : of(c).squares[{x, y}])
                if ((l >> 10 & 15) == 0) return l;
            return 0xFFFF;
        };
        h.creature_at = [](void *c, int x, int y) -> int32_t {
            for (uint16_t l : of(c).squares[{x, y}])
                if ((l >> 10 & 15) == 4) return l;
            return -1;
        };
        h.skip_creature = [](void *, uint16_t) { return 0; };
        h.ai_definition = [](void *c, int type) -> const uint8_t * {
            auto it = of(c).definitions.find(type);
            return it == of(c).definitions.end() ? nullptr : it->second.data();
        };
        h.ai_flags = [](void *c, int type) -> uint16_t { return of(c).flags[type]; };
        h.damage_party = [](void *c, int amount, int, int) { of(c).party_damage.push_back(amount); };
        // These expectations run inside the callback, so a strike with other flags or another
        // chance fails whichever test caused it; only the damage is left for the test to compare.
        h.strike_creature = [](void *c, uint16_t, int, int, int flags, int chance, int damage) {
            EXPECT_EQ(flags, 0x200D);
            EXPECT_EQ(chance, 100);
            of(c).struck.push_back(damage);
        };
        h.attack_door = [](void *c, int, int, int damage) { of(c).door_damage.push_back(damage); };
        h.door_action = [](void *, int, int, int, uint32_t) {};
        h.sound = [](void *c, int, int, int, int, int volume) { of(c).volumes.push_back(volume); };
        // Reduces forced to the range asked for: 9 stays 9 under random(40) but would be 3 under
        // random(6). A range of 0 or less answers 0, since the modulus would otherwise divide by
        // zero.
        h.random = [](void *c, int n) {
            of(c).randoms.push_back(n);
            return n > 0 ? of(c).forced % n : 0;
        };
        h.random_bit = [](void *c) { return of(c).bit; };
        h.minimum = [](void *, int a, int b) { return a < b ? a : b; };
        h.maximum = [](void *, int a, int b) { return a > b ? a : b; };
        // Directions run 0 north, 1 east, 2 south, 3 west, with y growing southward. Any other
        // direction answers 0 and leaves nx and ny unwritten.
        h.neighbour = [](void *, int x, int y, int direction, int *nx, int *ny) {
            static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
            if (direction < 0 || direction > 3) return 0;
            *nx = x + dx[direction];
            *ny = y + dy[direction];
            return 1;
        };
        // Runs the real resistance routine on the same World, so its draws land in the same log.
        // The inner table has no poison_resistance, which rules out a call back into this lambda
        // through it.
        h.poison_resistance = [](void *c, int type, int damage) {
            Tk2CloudHost inner = of(c).host();
            inner.poison_resistance = nullptr;
            return tk2_v1_apply_creature_poison_resistance(type, damage, &inner, c);
        };
        h.actuator_action = [](void *c, uint16_t, int mode) { of(c).actions.push_back(mode); };
        return h;
    }
};

TEST(Tk2Cloud, DamageByTypeAndTarget) {
    constexpr uint16_t party = TK2_CLOUD_TARGET_PARTY;
    World w;
    const uint16_t creature = w.creature(0, 3), armoured = w.creature(1, 4), door = w.add(0, 0, {0, 0, 0, 0});
    w.definition(3, 0, 0);
    w.definition(4, 0, 0x10);
    const Tk2CloudHost h = w.host();

    // Type 1 of strength 10 against the party: random(6) + 10 + 1.
    const uint16_t fire = w.cloud(0, 1, 10);
    // Each forced value is below 6, so random(6) returns it unchanged and the damage runs from 11
    // to 16. Clearing the log each round lets it prove that exactly one draw was made.
    for (int r = 0; r < 6; ++r) {
        w.forced = r;
        w.randoms.clear();
        EXPECT_EQ(tk2_v1_calc_cloud_damage(&h, fire, party), 11 + r);
        EXPECT_EQ(w.randoms, (std::vector<int>{6}));
    }
    w.forced = 0;

    // With forced at 0 the roll adds nothing: strength 40 gives 40 + 0 + 1 = 41 on the plain
    // creature and 40 / 4 + 0 + 1 = 11 on the armoured one.
    struct Case {
        uint8_t type, strength;
        uint16_t target;
        int damage;
    } cases[] = {
        {2, 10, party, 5},        // the party only, halved
        {2, 10, creature, 0},
        {2, 10, door, 0},
        {1, 40, armoured, 11},    // byte 25 bit 4: a quarter, + 0 + 1
        {1, 40, creature, 41},
        {6, 10, door, 0},         // type 6 spares doors
        {6, 10, party, 11},
        {0, 50, party, 0},        // blast types linger nowhere
        {8, 50, party, 0},        // nor do types above 7
        {3, 10, creature, 0},     // type 3 needs flag bit 5
        {1, 10, link_of(5, 0), 0},  // an item is no target
    };
    for (const Case &c : cases) {
        const uint16_t cl = w.cloud(1, c.type, c.strength);
        EXPECT_EQ(tk2_v1_calc_cloud_damage(&h, cl, c.target), c.damage)
            << int(c.type) << " " << std::hex << c.target;
    }
    // 0x20 is bit 5, so the type 3 cloud that gave 0 in the table now does 10 + 0 + 1 = 11.
    w.flags[3] = 0x20;
    EXPECT_EQ(tk2_v1_calc_cloud_damage(&h, w.cloud(1, 3, 10), creature), 11);
    EXPECT_EQ(tk2_v1_calc_cloud_damage(&h, w.cloud(1, 3, 10), party), 0);  // type 0's flags
}

// The expected values follow (damage + roll) * 8 / (resistance + 2), with a roll of 0 to 3:
// resistance 0 divides by 2 and resistance 6 by 8, while 15 is full immunity and answers 0.
TEST(Tk2Cloud, PoisonCloudAndResistance) {
    constexpr uint16_t party = TK2_CLOUD_TARGET_PARTY;
    World w;
    const uint16_t immune = w.creature(0, 5), open = w.creature(1, 6);
    w.definition(5, 0, 15);
    w.definition(6, 0, 0);
    const Tk2CloudHost h = w.host();
    const uint16_t poison = w.cloud(0, 7, 200);
    w.bit = 0;
    EXPECT_EQ(tk2_v1_calc_cloud_damage(&h, poison, party), 4);
    w.bit = 1;
    EXPECT_EQ(tk2_v1_calc_cloud_damage(&h, poison, party), 5);
    EXPECT_EQ(tk2_v1_calc_cloud_damage(&h, poison, immune), 0);
    // The base is 5 because bit is still 1, so the results run from 5 * 8 / 2 = 20 to 8 * 8 / 2 =
    // 32.
    for (int r = 0; r < 4; ++r) {
        w.forced = r;
        EXPECT_EQ(tk2_v1_calc_cloud_damage(&h, poison, open), (5 + r) * 8 / 2);
    }
    // forced is still 3 from the loop, so a damage of 0 has to be answered before the roll is
    // added; otherwise this would be 3 * 8 / 2 = 12.
    EXPECT_EQ(tk2_v1_apply_creature_poison_resistance(6, 0, &h, nullptr), 0);
    EXPECT_EQ(tk2_v1_apply_creature_poison_resistance(99, 5, &h, nullptr), 0);  // unknown type
    w.definition(7, 0, 6);
    w.forced = 3;
    EXPECT_EQ(tk2_v1_apply_creature_poison_resistance(7, 9, &h, nullptr), (9 + 3) * 8 / 8);
}

// Steps a cloud's timer by hand. A step answers 1 when it queued another timer, 256 when the cloud
// ended and 0 when the table was refused.
TEST(Tk2Cloud, TimerStepsWeakenChangeOrEnd) {
    World w;
    const Tk2CloudHost h = w.host();
    auto timer_for = [](uint16_t cloud, uint32_t due) {
        Tk2Timer t{};
        // The tick takes the low 24 bits and the map number the top 8.
        t.due_map = due | 1u << 24;
        t.type = 25;
        t.word_a = 4 | 4 << 8;
        t.word_b = cloud;
        return t;
    };
    struct Case {
        uint8_t type, strength;
        std::vector<int> strengths;  // after each step that re-arms
        uint8_t final_type;
    } cases[] = {
        {7, 6, {3}, 7},           // poison: 6 steps to 3, then ends
        {7, 7, {4}, 7},
        {40, 100, {60, 20}, 40},  // smoke
        {100, 9, {9}, 101},       // two-stage: becomes 101, which then ends
        {1, 50, {}, 1},           // others end at once
    };
    for (const Case &c : cases) {
        World fresh;
        const Tk2CloudHost fh = fresh.host();
        const uint16_t cl = fresh.cloud(0, c.type, c.strength);
        fresh.squares[{4, 4}] = {cl};
        Tk2Timer t = timer_for(cl, 500);
        // Each round feeds in the timer queued by the one before, so the due tick must rise by
        // exactly 1 and the link must carry over.
        for (int s : c.strengths) {
            ASSERT_EQ(tk2_v1_process_cloud(&fh, &t), 1) << int(c.type);
            EXPECT_EQ(fresh.records[cl][3], s);
            ASSERT_FALSE(fresh.timers.empty());
            EXPECT_EQ(tk2_timer_tick(fresh.timers.back()), tk2_timer_tick(t) + 1);
            EXPECT_EQ(fresh.timers.back().word_b, cl);
            t = fresh.timers.back();
        }
        // The mask drops bit 7, which the creating routine sets for a cloud that fills its square.
        EXPECT_EQ(fresh.records[cl][2] & 0x7F, c.final_type);
        // The last step must cut the link from its square and free its record, each once, and
        // leave the redraw byte set.
        EXPECT_EQ(tk2_v1_process_cloud(&fh, &t), 256) << int(c.type);
        EXPECT_EQ(fresh.cut, (std::vector<uint16_t>{cl}));
        EXPECT_EQ(fresh.freed, (std::vector<uint16_t>{cl}));
        EXPECT_EQ(fresh.redraw, 1);
    }

    // A missing callback refuses before anything changes.
    Tk2CloudHost broken = h;
    broken.maximum = nullptr;
    const uint16_t cl = w.cloud(0, 7, 6);
    const Tk2Timer t = timer_for(cl, 10);
    // Strength 6 would normally drop to 3 with a new timer queued, so both checks below show that
    // the refusal came first.
    EXPECT_EQ(tk2_v1_process_cloud(&broken, &t), 0);
    EXPECT_EQ(w.records[cl][3], 6);
    EXPECT_TRUE(w.timers.empty());
}

// Type 1 hits the door, the party and the creature on one square, each once for 10 + 0 + 1 = 11,
// although the cloud ends in the same step.
TEST(Tk2Cloud, LingeringDamageOnItsSquare) {
    World w;
    const uint16_t creature = w.creature(0, 3);
    w.definition(3, 0, 0);
    const uint16_t door = w.add(0, 0, {0, 0, 0, 0});
    const uint16_t fire = w.cloud(0, 1, 10), shock = w.cloud(1, 2, 10);
    w.squares[{2, 2}] = {creature, fire, shock};
    w.values[{2, 2}] = 4 << 5;
    w.squares[{2, 2}].insert(w.squares[{2, 2}].begin(), door);
    const Tk2CloudHost h = w.host();
    Tk2Timer t{};
    t.due_map = 7 | 1u << 24;
    t.type = 25;
    t.word_a = 2 | 2 << 8;
    t.word_b = fire;
    EXPECT_EQ(tk2_v1_process_cloud(&h, &t), 256);
    EXPECT_EQ(w.door_damage, (std::vector<int>{11}));
    EXPECT_EQ(w.party_damage, (std::vector<int>{11}));
    EXPECT_EQ(w.struck, (std::vector<int>{11}));
    // Type 2 lingers on nobody.
    t.word_b = shock;
    w.party_damage.clear();
    w.struck.clear();
    // The damage calculation gives type 2 half damage against the party, yet a timer step must not
    // apply it.
    EXPECT_EQ(tk2_v1_process_cloud(&h, &t), 256);
    EXPECT_TRUE(w.party_damage.empty());
    EXPECT_TRUE(w.struck.empty());
}

TEST(Tk2Cloud, ActuatorsWakeByCode) {
    // Builds a record of little-endian words: w1 holds the kind 0x26 in its low 7 bits and the
    // target in the 9 above, so target 0x1FF gives 0xFFA6. Bits 3 and 4 of w2 choose the mode.
    auto actuator = [](int target, uint16_t w2) {
        const uint16_t w1 = (uint16_t)(target << 7 | 0x26);
        return std::vector<uint8_t>{0, 0, (uint8_t)w1, (uint8_t)(w1 >> 8), (uint8_t)w2, (uint8_t)(w2 >> 8)};
    };
    World w;
    const Tk2CloudHost h = w.host();
    const uint16_t any = w.add(3, 0, actuator(0x1FF, 1 << 3));
    w.squares[{1, 1}] = {any};
    for (int code : {-128, -126, -121, -115, -88, -28}) {
        w.actions.clear();
        EXPECT_EQ(tk2_v1_cloud_actuator_scan(&h, code, 1, 1, 255), 0xFFFEu);
        EXPECT_EQ(w.actions, (std::vector<int>{1})) << code;
    }
    // A target of its own code only; another kind never; bits 3-4 both set
    // call with 1 when the value is 0; bit 2 wants full strength.
    w.squares[{1, 1}] = {w.add(3, 1, actuator(-121 + 128, 2 << 3)), w.add(3, 2, actuator(0x1FF, 3 << 3)),
                         w.add(3, 3, {0, 0, 0x25, 0xFF, 0x08, 0}), w.add(3, 4, actuator(0x1FF, 1 << 3 | 4))};
    // An actuator's target is compared with code + 128, so -121 matches 7 and only that code
    // brings mode 2. Full strength depends on the code: at -121 the last actuator wakes at 255 but
    // not at 254, while at -126 a strength of 127 is enough.
    struct Case {
        int code, strength;
        std::vector<int> modes;
    } cases[] = {{-121, 255, {2, 0, 1}}, {-128, 255, {0, 1}}, {-121, 254, {2, 0}}, {-126, 127, {0, 1}}};
    for (const Case &c : cases) {
        w.actions.clear();
        tk2_v1_cloud_actuator_scan(&h, c.code, 1, 1, c.strength);
        EXPECT_EQ(w.actions, c.modes) << c.code << " " << c.strength;
    }
    // A link naming no record breaks the chain.
    w.squares[{1, 1}] = {link_of(3, 40)};
    // 0xFFFF tells a broken chain from one that ran to its normal end, 0xFFFE.
    EXPECT_EQ(tk2_v1_cloud_actuator_scan(&h, -128, 1, 1, 255), 0xFFFFu);
}

TEST(Tk2Cloud, CreatingABlast) {
    World w;
    const uint16_t creature = w.creature(0, 3);
    w.definition(3, 0x20, 0);  // byte 24 0x20: a resistance roll below 5
    w.squares[{2, 2}] = {creature};
    const Tk2CloudHost h = w.host();
    w.forced = 0;
    // A fireball of strength 20 filling the party's square.
    const uint32_t made = tk2_v1_create_cloud(&h, -128, 20, 2, 2, 255);
    // The high word carries the new link and the low word is 1 for success.
    ASSERT_EQ(made & 0xFFFF, 1u);
    const uint16_t cl = (uint16_t)(made >> 16);
    EXPECT_EQ(cl, link_of(15, 10));
    // The type byte is code + 128, here 0, with bit 7 added because the cloud fills the square.
    EXPECT_EQ(w.records[cl][2], 0x80);
    EXPECT_EQ(w.records[cl][3], 20);
    EXPECT_EQ(w.volumes, (std::vector<int>{255}));
    ASSERT_EQ(w.timers.size(), 1u);
    EXPECT_EQ(w.timers[0].type, 25);
    EXPECT_EQ(tk2_timer_tick(w.timers[0]), 1001u);
    EXPECT_EQ(w.timers[0].word_a, 2 | 2 << 8);
    // blast = 10 + random(11) + 2 = 12.
    EXPECT_EQ(w.party_damage, (std::vector<int>{12}));
    EXPECT_EQ(w.struck, (std::vector<int>{12}));
    EXPECT_EQ(w.redraw, 1);
    // make_pair stands in for braces because the preprocessor would split {2, 2} at its comma into
    // two macro arguments.
    EXPECT_EQ(w.squares[std::make_pair(2, 2)].back(), cl);

    // In a cell, off the party's square: the cloud keeps its cell, the sound
    // is quieter, and the neighbour in the cell's direction takes half.
    World v;
    v.definition(3, 0, 0);
    // The only creature stands one square east, the direction of cell 1, so the single strike has
    // to come from the neighbour step; (15 + 0 + 2) / 2 rounds down to 8.
    const uint16_t east = v.creature(1, 3);
    v.squares[{5, 4}] = {east};
    const Tk2CloudHost vh = v.host();
    const uint32_t second = tk2_v1_create_cloud(&vh, -80, 30, 4, 4, 1);
    const uint16_t in_cell = (uint16_t)(second >> 16 | 1 << 14);
    EXPECT_EQ(v.squares[std::make_pair(4, 4)], (std::vector<uint16_t>{in_cell}));
    EXPECT_EQ(v.volumes, (std::vector<int>{15 + 128}));
    EXPECT_EQ(v.struck, (std::vector<int>{(15 + 0 + 2) / 2}));

    // No record to be had.
    World full;
    // Capacity 0 makes allocate fail at once, and no timer may be queued for a cloud that has no
    // record.
    full.cloud_capacity = 0;
    const Tk2CloudHost fh = full.host();
    EXPECT_EQ(tk2_v1_create_cloud(&fh, -128, 20, 2, 2, 255), 0xFFFF0000u);
    EXPECT_TRUE(full.timers.empty());

    // The creature's own cloud: code -114, strength 20 + random(40), due
    // after half its strength.
    World c;
    // random(40) now answers 9, which gives strength 20 + 9 = 29 and a delay of 29 / 2 = 14 ticks.
    c.forced = 9;
    const Tk2CloudHost ch = c.host();
    const uint32_t own = tk2_v1_creature_create_cloud(3, 3, &ch, nullptr);
    const uint16_t ol = (uint16_t)(own >> 16);
    EXPECT_EQ(c.records[ol][2], 0x80 | 14);
    EXPECT_EQ(c.records[ol][3], 29);
    ASSERT_EQ(c.timers.size(), 1u);
    EXPECT_EQ(tk2_timer_tick(c.timers[0]), 1000u + 14);
}

}  // namespace
