/*
 * Runs the actuator code against small dungeons built in memory and judges it by the timers it
 * queues, the record bits it changes and the result counters it fills. Most tests build a Square,
 * which writes and loads a dungeon, then call the wall walk with an action and a tick and compare
 * the drained queue with an expected list. The relay, creature killer and creature generator tests
 * call their functions directly, with a bare queue or with callbacks that log to a list. A return
 * of 1 means the call was carried out, even if nothing fired, and 0 means it was refused. Draining
 * empties the queue, so a later drain in the same test sees only what was queued in between.
 */
#include "tk2/rules/tk2_v1_actuators.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"

namespace {

// The target lies apart from the actuators' own square (2, 2) and has a different x, y and cell,
// so swapped or mixed-up fields show in the expected timers.
constexpr int kTargetX = 3, kTargetY = 4, kTargetCell = 2;

// The type takes bits 0-6 and the data the nine bits above, so a type must stay below 128 and data
// below 512 or they spill into each other or are cut off. Type 32 with data 3 gives 32 + 384 =
// 416.
uint16_t second_word(int type, int data) { return (uint16_t)(type | data << 7); }
// An effect of 0 to 2 names the action to send and 3 is the hold effect. The effect fills bits 3-4
// and the delay starts at bit 7, which leaves 0x04, 0x20 and 0x40 free to be passed as bits.
uint16_t flags_word(int delay, int effect = 0, int bits = 0) { return (uint16_t)(delay << 7 | effect << 3 | bits); }
// x and y have five bits each, so both must stay within 0-31. The defaults give 0x20 + 0xC0 +
// 0x2000 = 0x20E0.
uint16_t target_word(int x = kTargetX, int y = kTargetY, int cell = kTargetCell) {
    return (uint16_t)(cell << 4 | x << 6 | y << 11);
}

// What a queued timer says, in the order the queue gives them.
struct Queued {
    int type;
    uint32_t due;
    int map;
    int word_a;  // actuate timers: x | y << 8
    int word_b;  // actuate timers: cell | action << 8
    bool operator==(const Queued &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Queued &q) {
    return os << "{type " << q.type << " due " << q.due << " map " << q.map << " a " << q.word_a << " b "
              << q.word_b << "}";
}
// The expected actuate timer, type 4, for the default target. With action 2 its words are 3 + 4 *
// 256 = 1027 and 2 + 2 * 256 = 514.
Queued actuate(uint32_t due, int action, int map = 1) {
    return {4, due, map, kTargetX | kTargetY << 8, kTargetCell | action << 8};
}

// Pops until the queue reports a non-zero status, using the largest 24-bit tick as the present so
// that timers far in the future count as due too. The result is ordered, and comparing it with a
// list also checks the order and that no extra timer was queued.
std::vector<Queued> drain(Tk2TimerQueue &q) {
    std::vector<Queued> out;
    Tk2Timer t{};
    uint16_t index = 0;
    while (tk2_v1_source_timer_pop_due(&q, 0xFFFFFF, &t, &index) == 0)
        out.push_back({t.type, tk2_timer_tick(t), tk2_timer_map(t), t.word_a, t.word_b});
    return out;
}

// Map 1 of 6 x 6: a wall at (2, 2) carrying the actuators under test on its
// east side (cell 1), and a door at (3, 3) for the button switches.
struct Square {
    gktest::Tk2DungeonWriter w;
    // Held by pointer so that a test can add records to the writer and load the dungeon again;
    // pointers into the former dungeon die with it.
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    // In the order of the constructor's actuators, so words(i) reads back the i-th one.
    std::vector<uint16_t> links;
    uint16_t door = 0;
    Tk2TimerQueue queue{};
    Tk2GlobalVariables vars{};

    explicit Square(const std::vector<Tk2ActuatorWords> &actuators, int cell = 1,
                    gktest::Tk2DungeonLayout layout = gktest::Tk2DungeonLayout::Plain) {
        // Two maps are written because the tests work on map 1; map 0 is only there to come before
        // it.
        for (int m = 0; m < 2; ++m) {
            w.add_map({.width = 6, .height = 6});
            for (int x = 1; x < 5; ++x)
                for (int y = 1; y < 5; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
        }
        w.set_square(1, 2, 2, gktest::kTk2Wall);
        w.set_square(1, 3, 3, gktest::kTk2Door);
        w.set_party(1, 1, 0);
        door = w.place(w.add_record(0, {0x0003}), 1, 3, 3);
        for (const Tk2ActuatorWords &a : actuators)
            links.push_back(w.place(w.add_record(3, {a.second, a.flags, a.target}), 1, 2, 2, cell));
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(layout));
        tk2_v1_source_timer_queue_init(&queue);
        tk2_v1_glob_var_init(&vars);
    }
    Tk2Dungeon *d() const { return loaded->get(); }
    // Looks the record up in the dungeon loaded at the moment of the call, so the pointer must not
    // be kept across a reload.
    uint8_t *record(uint16_t link) const {
        return tk2_v1_dungeon_get_thing_record(d(), link, nullptr, nullptr, nullptr);
    }
    Tk2ActuatorWords words(size_t i) const { return tk2_v1_actuator_words(d(), record(links[i])); }
    uint8_t door_byte3() const { return record(door)[3]; }

    // The context points into this Square, which must outlive its use. What is not set here stays
    // zero, so callbacks are absent unless a test adds them.
    Tk2ActuationContext context(int action, uint32_t tick, Tk2ActuationResult *result, int side = 1) {
        Tk2ActuationContext c{};
        c.dungeon = d();
        c.queue = &queue;
        c.map = 1;
        c.x = 2;
        c.y = 2;
        c.action = action;
        c.side = side;
        c.tick = tick;
        c.variables = &vars;
        c.result = result;
        return c;
    }
    int wall(int action, uint32_t tick, Tk2ActuationResult *result = nullptr, int side = 1) {
        Tk2ActuationContext c = context(action, tick, result, side);
        return tk2_v1_actuate_wall_mecha_with_rng_and_revive(&c);
    }
};

}  // namespace

// Each case actuates one wall actuator once or twice; the timers it queued
// and its data afterwards tell what it did.
TEST(Tk2Actuators, WallActuatorsAsTheGameOrdersThem) {
    struct Case {
        const char *name;
        Tk2ActuatorWords actuator;
        std::vector<int> actions;  // one actuation each, at tick 100
        // A word_a of -1 stands for the actuator's own link, which is not known until the Square
        // has been built.
        std::vector<Queued> timers;
        int data_after;
    };
    const uint16_t t = target_word();
    // Actions are written as numbers: 0 is a set, 1 a clear and 2 a toggle. At tick 100 with data
    // 3 and delay 2, type 32 is due at 100 + 3 + 2 = 105, but type 69 at 100 + (3 << 2) = 112. The
    // counter goes up on a clear and down on a set, so data 5 passes through 6 and returns to 5.
    // The remote actuate splits its data 194 into map 2 and cell 3; it ignores the target's cell 2
    // and its delay of 5, and is due at 100.
    const Case cases[] = {
        {"relay 32 waits data + delay", {0, second_word(32, 3), flags_word(2), t}, {0}, {actuate(105, 0)}, 3},
        {"relay 69 shifts the data by the delay", {0, second_word(69, 3), flags_word(2), t}, {0}, {actuate(112, 0)}, 3},
        {"relay with own effect passes only a set", {0, second_word(32, 1), flags_word(0, 2, 4), t}, {1, 0},
         {actuate(101, 2)}, 1},
        {"reverting relay with own effect passes only a clear", {0, second_word(32, 1), flags_word(0, 1, 4 | 0x20), t},
         {0, 1}, {actuate(101, 1)}, 1},
        {"countdown at 0 does nothing", {0, second_word(45, 0), flags_word(0), t}, {0}, {}, 0},
        {"countdown at 1 fires once and stays at 0", {0, second_word(45, 1), flags_word(1), t}, {2, 2},
         {actuate(101, 2)}, 0},
        {"counter entering 1-255 fires with hold effect", {0, second_word(29, 0), flags_word(0, 3), t}, {1},
         {actuate(100, 1)}, 1},
        {"counter leaving 1-255 fires its own effect", {0, second_word(29, 1), flags_word(0, 2), t}, {0},
         {actuate(100, 2)}, 0},
        {"counter with bit 2 stops at 0", {0, second_word(29, 0), flags_word(0, 2, 4), t}, {0}, {}, 0},
        {"counter inside the range stays quiet", {0, second_word(29, 5), flags_word(0, 3), t}, {1, 0}, {}, 5},
        {"tick generator 52 data 3 at 100 is due at 104", {0, second_word(52, 3), flags_word(0), t}, {0},
         {{86, 104, 1, -1, 16}}, 3},
        {"tick generator 30 with data 0 never starts", {0, second_word(30, 0), flags_word(0), t}, {0, 2, 0}, {}, 0},
        {"remote actuate goes to the data's map and cell", {0, second_word(22, 2 | 3 << 6), flags_word(5), t}, {2},
         {{4, 100, 2, kTargetX | kTargetY << 8, 3 | 2 << 8}}, 2 | 3 << 6},
        {"unknown type does nothing", {0, second_word(99, 7), flags_word(0), t}, {0}, {}, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dungeon and queue for each case, so neither data nor timers carry over.
        Square s({c.actuator});
        for (int action : c.actions) {
            Tk2ActuationResult r{};
            EXPECT_EQ(s.wall(action, 100, &r), 1);
            EXPECT_EQ(r.ok, 1);
            EXPECT_EQ(r.failures, 0);
        }
        std::vector<Queued> want = c.timers;
        // A tick generator's timer names the actuator itself rather than a target square, so the
        // link is filled in now.
        for (Queued &q : want)
            if (q.word_a == -1) q.word_a = s.links[0];
        EXPECT_EQ(drain(s.queue), want);
        EXPECT_EQ(tk2_actuator_data(s.words(0)), c.data_after);
    }
}

// An ornament actuator's sound callback sees the actuator as the walk has
// set it going (running bit) and may mark it, as the running game marks an
// animation whose noise timer it queued (bit 15 of the type word): the walk
// keeps both its own changes and the mark.
TEST(Tk2Actuators, AnOrnamentsSoundSeesAndKeepsTheActuatorsState) {
    struct Case {
        const char *name;
        int type;
        int data_after;  // bits 0-7
    };
    // 100 % 6 is 4, so the first phase is 6 - 4 = 2. The outer remainder turns the 6 that a
    // multiple of the length would give into 0.
    const Case cases[] = {
        {"an animated ornament set going at tick 100 of 6", 44, (6 - 100 % 6) % 6},
        {"an ornament animator", 50, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Square s({{0, second_word(k.type, 0), flags_word(0, 0, 0x40), 0}});
        struct Seen {
            Tk2Dungeon *d;
            uint16_t flags;
            int calls;
        } seen{s.d(), 0, 0};
        // The sound callback captures nothing and reaches its log through activation_context, so
        // seen has to live until the walk returns.
        Tk2ActuationContext c = s.context(TK2_ACTION_SET, 100, nullptr);
        c.animation_length = [](void *, uint16_t, const uint8_t *) { return 6; };
        c.activation_sound = [](void *context, uint16_t link, const uint8_t *, int, int, int, uint32_t, int) {
            Seen &v = *static_cast<Seen *>(context);
            ++v.calls;
            // Reading the words from the record, not from an argument, shows what the walk has
            // already stored. If the walk stored the running bit only after the callback, the
            // flags seen here would lack it; if it wrote back an older copy afterwards, the mark
            // would be lost.
            uint8_t *record = tk2_v1_dungeon_get_thing_record(v.d, link, nullptr, nullptr, nullptr);
            Tk2ActuatorWords a = tk2_v1_actuator_words(v.d, record);
            v.flags = a.flags;
            a.second = (uint16_t)(a.second | 0x8000);
            tk2_v1_actuator_store_words(v.d, record, a);
        };
        c.activation_context = &seen;
        EXPECT_EQ(tk2_v1_actuate_wall_mecha_with_rng_and_revive(&c), 1);
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.flags & 1, 1) << "running when the sound is asked for";
        const Tk2ActuatorWords after = s.words(0);
        EXPECT_EQ(after.flags & 1, 1);
        EXPECT_TRUE(after.second & 0x8000) << "the callback's mark kept";
        // Bit 15 of the type word is also bit 8 of the data, so the callback's mark has to be
        // masked off before the phase is compared.
        EXPECT_EQ(tk2_actuator_data(after) & 0xFF, k.data_after) << "the walk's phase kept";
    }
}

// Bit 2 of the flags says whether the generator is on, bit 0 whether its timer is running. A
// toggle clears only bit 2; the queued timer remains, so the later set must not queue a second
// one.
TEST(Tk2Actuators, TickGeneratorStartsOnceAndFollowsItsState) {
    Square s({{0, second_word(51, 2), flags_word(0), target_word()}});
    Tk2ActuationResult r{};
    EXPECT_EQ(s.wall(TK2_ACTION_SET, 20, &r), 1);
    EXPECT_EQ(r.tick_generators, 1);
    EXPECT_EQ(s.words(0).flags & 5, 5);  // on and running
    EXPECT_EQ(s.wall(TK2_ACTION_TOGGLE, 21), 1);
    EXPECT_EQ(s.words(0).flags & 5, 1);
    EXPECT_EQ(s.wall(TK2_ACTION_SET, 22), 1);  // already running: not started again
    // The due tick is the tick plus its remainder: 20 % 16 = 4 gives 24, not the next multiple of
    // 16, which would be 32.
    EXPECT_EQ(drain(s.queue), (std::vector<Queued>{{86, 20 + 20 % 16, 1, s.links[0], 8}}));
}

// The walk goes over everything on the square and counts it as visited, but carries out only
// actuators whose cell equals the acting side.
TEST(Tk2Actuators, OnlyTheActingSideCountsOnWalls) {
    Square s({{0, second_word(32, 0), flags_word(0), target_word()}}, /*cell=*/3);
    Tk2ActuationResult r{};
    EXPECT_EQ(s.wall(0, 10, &r, /*side=*/1), 1);
    EXPECT_EQ(r.visited, 1);  // the actuator lies on another side
    EXPECT_EQ(r.actuators, 0);
    EXPECT_TRUE(drain(s.queue).empty());
    EXPECT_EQ(s.wall(0, 10, &r, /*side=*/3), 1);
    EXPECT_EQ(r.relays, 1);
    EXPECT_EQ(drain(s.queue), (std::vector<Queued>{actuate(10, 0)}));
}

TEST(Tk2Actuators, BigEndianRecordsReadAndWriteInTheirOrder) {
    const Tk2ActuatorWords countdown{0, second_word(45, 2), flags_word(3), target_word()};
    Square s({countdown}, 1, gktest::Tk2DungeonLayout::BigEndian);
    // Stops here on failure, since the steps below work on the loaded dungeon.
    ASSERT_TRUE(s.loaded->ok);
    ASSERT_TRUE(s.d()->big_endian);
    EXPECT_EQ(s.wall(0, 50), 1);
    // The countdown went from 2 to 1, read and stored in the file's byte order, and it fires on
    // this step too, at 50 + 3 = 53.
    EXPECT_EQ(tk2_actuator_data(s.words(0)), 1);
    EXPECT_EQ(drain(s.queue), (std::vector<Queued>{actuate(53, 0)}));
}

// Type 67 writes the variable its data names and type 68 tests it. Both lie on the same wall side,
// so one walk runs them in turn and the test sees the value just written. Run the other way round,
// the reverting test would still find zero on the first set and fire.
TEST(Tk2Actuators, GlobalVariablesAreSetAndTested) {
    const uint16_t t = target_word();
    {
        SCOPED_TRACE("set then test");
        Square s({{0, second_word(67, 5), flags_word(0), t}, {0, second_word(68, 5), flags_word(0, 2, 4 | 0x20), t}});
        EXPECT_EQ(s.wall(TK2_ACTION_SET, 7), 1);
        EXPECT_EQ(tk2_v1_get_glob_var(&s.vars, 5), 1u);
        // The reverting test fires on a set or toggle only while the variable
        // is zero, on a clear only while it is not: neither happens here.
        EXPECT_EQ(drain(s.queue), (std::vector<Queued>{actuate(7, 0)}));
        EXPECT_EQ(s.wall(TK2_ACTION_CLEAR, 8), 1);
        EXPECT_EQ(tk2_v1_get_glob_var(&s.vars, 5), 0u);
        // This timer is the setter's: with effect 0 it passes on the action it received, while the
        // testing actuator would have sent its own effect 2.
        EXPECT_EQ(drain(s.queue), (std::vector<Queued>{actuate(8, 1)}));
    }
    {
        SCOPED_TRACE("without the variables the actuators are missing input");
        Square s({{0, second_word(67, 5), flags_word(0), t}});
        Tk2ActuationResult r{};
        Tk2ActuationContext c = s.context(0, 1, &r);
        c.variables = nullptr;
        EXPECT_EQ(tk2_v1_actuate_wall_mecha_with_rng_and_revive(&c), 1);
        // A missing variable store is counted for the actuator that needed it, but the walk itself
        // still succeeds.
        EXPECT_EQ(r.missing_input, 1);
        EXPECT_TRUE(drain(s.queue).empty());
    }
}

TEST(Tk2Actuators, RelayTwoOrders) {
    struct Case {
        const char *name;
        uint16_t flags;
        int action, extra;
        std::vector<Queued> timers;
    };
    // The plain forms add the extra delay to the actuator's own: 100 + 1 + 4 = 105. The reverting
    // hold sends the action after the own delay alone, at 101, and adds the opposite action only
    // when the extra delay is 0; the action then comes first in the queue.
    const Case cases[] = {
        {"own effect on a set", flags_word(1, 2), 0, 4, {actuate(105, 2)}},
        {"own effect ignores a clear", flags_word(1, 2), 1, 4, {}},
        {"hold passes any action", flags_word(1, 3), 2, 4, {actuate(105, 2)}},
        {"reverting hold sends the action and its opposite", flags_word(1, 3, 0x20), 1, 0,
         {actuate(101, 1), actuate(101, 0)}},
        {"reverting hold with an extra delay sends the action only", flags_word(1, 3, 0x20), 1, 4, {actuate(101, 1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2TimerQueue q{};
        tk2_v1_source_timer_queue_init(&q);
        const Tk2ActuatorWords a{0, second_word(61, c.extra), c.flags, target_word()};
        EXPECT_EQ(tk2_v1_activate_relay2(&q, &a, c.action, c.extra, 1, 100), 1);
        EXPECT_EQ(drain(q), c.timers);
    }
    EXPECT_EQ(tk2_v1_activate_relay2(nullptr, nullptr, 0, 0, 0, 0), 0);
}

// A chain is all or nothing: every actuator in it must be a button with a door at its target
// before any door is touched. Modes 0, 1 and 2 set, clear and toggle bit 0x20 in byte 3 of the
// door's record.
TEST(Tk2Actuators, ButtonSwitchChains) {
    const Tk2ActuatorWords button{0, second_word(70, 0), flags_word(0), target_word(3, 3, 0)};
    const Tk2ActuatorWords other{0, second_word(18, 0), flags_word(0), target_word()};
    const Tk2ActuatorWords astray{0, second_word(70, 0), flags_word(0), target_word(1, 1, 0)};  // no door there
    {
        SCOPED_TRACE("a run of buttons switches the door once per button");
        Square s({button, button});
        Tk2ButtonSwitchReport report{};
        EXPECT_EQ(tk2_v1_push_button_switch_chain(s.d(), 1, 2, 2, 2, &report), 1);
        // Two toggles leave the door bit as it was, so this count is what shows that both buttons
        // acted.
        EXPECT_EQ(report.switched, 2);
        EXPECT_EQ(s.door_byte3() & 0x20, 0);  // toggled twice
        EXPECT_EQ(tk2_v1_push_button_switch_chain(s.d(), 1, 2, 2, 0, &report), 1);
        EXPECT_EQ(s.door_byte3() & 0x20, 0x20);
    }
    for (const Tk2ActuatorWords &middle : {other, astray}) {
        SCOPED_TRACE("another actuator or a bad target in the chain switches nothing");
        Square s({button, middle, button});
        // The first button is valid by itself, so an unchanged byte shows that the chain is
        // checked before it is applied.
        const uint8_t before = s.door_byte3();
        Tk2ButtonSwitchReport report{};
        EXPECT_EQ(tk2_v1_push_button_switch_chain(s.d(), 1, 2, 2, 2, &report), 0);
        EXPECT_EQ(report.switched, 0);
        EXPECT_EQ(report.refused, 1);
        EXPECT_EQ(s.door_byte3(), before);
    }
    {
        SCOPED_TRACE("one button through the wall walk, and bad modes");
        Square s({button});
        EXPECT_EQ(s.wall(TK2_ACTION_SET, 1), 1);
        EXPECT_EQ(s.door_byte3() & 0x20, 0x20);
        EXPECT_EQ(s.wall(TK2_ACTION_CLEAR, 2), 1);
        EXPECT_EQ(s.door_byte3() & 0x20, 0);
        // Mode 3 lies beyond the three modes, and x = 9 below lies outside the map, which is 6
        // wide.
        EXPECT_EQ(tk2_v1_push_button_switch(s.d(), &button, 1, 3, nullptr), 0);
        EXPECT_EQ(tk2_v1_push_button_switch_chain(s.d(), 1, 2, 2, 3, nullptr), 0);
        EXPECT_EQ(tk2_v1_push_button_switch_chain(s.d(), 1, 9, 2, 0, nullptr), 0);
    }
}

TEST(Tk2Actuators, TextsShowAndHide) {
    Square s({});
    // A plain text on the wall's east side, and one whose bit 2 keeps it.
    gktest::Tk2DungeonWriter &w = s.w;
    const uint16_t shown = w.place(w.add_record(2, {0x0000}), 1, 2, 2, 1);
    const uint16_t kept = w.place(w.add_record(2, {0x0004}), 1, 2, 2, 1);
    // The texts were added after the Square had loaded its dungeon, so it is loaded again from the
    // extended writer. Contexts fetch the dungeon anew and pick up the new one.
    s.loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
    Tk2ActuationResult r{};
    EXPECT_EQ(s.wall(TK2_ACTION_SET, 1, &r), 1);
    // Only the text that changes is counted; the one kept by its bit 2 is not.
    EXPECT_EQ(r.texts, 1);
    EXPECT_EQ(s.record(shown)[2] & 1, 1);
    EXPECT_EQ(s.record(kept)[2] & 1, 0);
    EXPECT_EQ(s.wall(TK2_ACTION_TOGGLE, 2), 1);
    EXPECT_EQ(s.record(shown)[2] & 1, 0);
}

TEST(Tk2Actuators, FloorKillersAndGenerators) {
    struct Log {
        std::vector<std::string> calls;
    };
    Tk2CreatureKillerCallbacks killer{};
    Log log;
    killer.context = &log;
    // One creature, 77, stands at (2, 1), inside the rectangle; 0xFFFF reports an empty square.
    killer.get_creature = [](void *, int x, int y) { return x == 2 && y == 1 ? 77 : 0xFFFF; };
    killer.type_match = [](void *, int creature, int type) { return creature == 77 && type == 5 ? 1 : 0; };
    killer.attack = [](void *c, int creature, int x, int y, int a, int b, int) {
        static_cast<Log *>(c)->calls.push_back("attack " + std::to_string(creature) + " " + std::to_string(x) + "," +
                                               std::to_string(y) + " " + std::to_string(a) + " " + std::to_string(b));
    };
    killer.set_ai_state = [](void *c, int creature, int, int, int state, int) {
        static_cast<Log *>(c)->calls.push_back("state " + std::to_string(creature) + " " + std::to_string(state));
    };
    killer.map_width = 6;
    killer.map_height = 6;
    // Centre (2, 2), corner (3, 1): the rectangle x 1-3, y 1-3.
    const Tk2ActuatorWords attack{0, second_word(40, 3 | 5 << 4), flags_word(0), target_word(3, 1, 0)};
    EXPECT_EQ(tk2_v1_activate_creature_killer(&killer, &attack, 2, 2, 1), 1);
    const Tk2ActuatorWords calm{0, second_word(11, 2 | 5 << 4), flags_word(0), target_word(3, 1, 0)};
    EXPECT_EQ(tk2_v1_activate_creature_killer(&killer, &calm, 2, 2, 0), 1);
    const Tk2ActuatorWords wrong_type{0, second_word(40, 3 | 6 << 4), flags_word(0), target_word(3, 1, 0)};
    EXPECT_EQ(tk2_v1_activate_creature_killer(&killer, &wrong_type, 2, 2, 0), 1);
    // Checked once for all three calls: type 40 attacks, type 11 sets a state, and the mismatched
    // creature type leaves no entry although its call returns 1.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"attack 77 2,1 32771 100", "state 77 19"}));

    Tk2CreatureGeneratorCallbacks gen{};
    gen.context = &log;
    gen.generate = [](void *c, int type, int map, int x, int y, int cell) -> uint16_t {
        static_cast<Log *>(c)->calls.push_back("make " + std::to_string(type) + " " + std::to_string(map) + " " +
                                               std::to_string(x) + "," + std::to_string(y) + " " +
                                               std::to_string(cell));
        // Reports that no creature was made; the expected log shows that the sound is still asked
        // for and the call still returns 1.
        return 0xFFFF;
    };
    gen.sound = [](void *c, int, int, int, uint32_t tick) {
        static_cast<Log *>(c)->calls.push_back("sound " + std::to_string(tick));
    };
    log.calls.clear();
    // With bit 2 set, the effect bits are read as the cell, here 3, and the data is the creature
    // type 9.
    const Tk2ActuatorWords maker{0, second_word(6, 9), flags_word(0, 3, 4 | 0x40), 0};
    EXPECT_EQ(tk2_v1_tk1_creature_generator(&gen, nullptr, nullptr, &maker, 1, 4, 5, 33, nullptr), 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"make 9 1 4,5 3", "sound 33"}));
    // Without bit 2 the cell is not given by the flags, and with null for its second and third
    // arguments the call is refused.
    const Tk2ActuatorWords random_cell{0, second_word(6, 9), flags_word(0), 0};
    EXPECT_EQ(tk2_v1_tk1_creature_generator(&gen, nullptr, nullptr, &random_cell, 1, 4, 5, 33, nullptr), 0);
    // 32 is the first x that no longer fits in the five bits of a coordinate.
    EXPECT_EQ(tk2_v1_tk1_creature_generator(&gen, nullptr, nullptr, &maker, 1, 32, 5, 33, nullptr), 0);
}

// Absent pointers make the calls return 0 instead of being followed. The walk still records a
// failure when it has a result to write to, and takes a null context as well.
TEST(Tk2Actuators, MissingInputs) {
    Tk2ActuationResult r{};
    Tk2ActuationContext c{};
    c.result = &r;
    EXPECT_EQ(tk2_v1_actuate_wall_mecha_with_rng_and_revive(&c), 0);
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(tk2_v1_actuate_floor_mecha_with_revive(&c), 0);
    EXPECT_EQ(tk2_v1_actuate_wall_mecha_with_rng_and_revive(nullptr), 0);
    const Tk2ActuatorWords a{0, second_word(32, 1), 0, 0};
    EXPECT_EQ(tk2_v1_invoke_actuator(nullptr, &a, 0, 0, 0, 0), 0);
    EXPECT_EQ(tk2_v1_activate_relay1(nullptr, &a, 0, 0, 0, 0), 0);
    Tk2ActuatorWords g{0, second_word(52, 3), 0, 0};
    EXPECT_EQ(tk2_v1_activate_tick_generator(nullptr, &g, 1, 0, 0), 0);
    EXPECT_EQ(tk2_v1_activate_creature_killer(nullptr, &a, 0, 0, 0), 0);
}
