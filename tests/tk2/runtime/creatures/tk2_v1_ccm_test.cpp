#include "tk2/runtime/creatures/tk2_v1_ccm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/rules/tk2_v1_random.h"

namespace {

constexpr int kType = 3;      // a walking creature on its own AI row
constexpr int kShortType = 5;  // its frame table is shorter than one entry

std::vector<uint8_t> le_words(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> out;
    for (uint16_t w : words) {
        out.push_back((uint8_t)w);
        out.push_back((uint8_t)(w >> 8));
    }
    return out;
}

// Command 20 plays sequence 1, every other command sequence 0.
// Sequence 0: one command frame, no delay. Sequence 1: three command frames
// that go on from one to the next, each with a delay.
const std::vector<uint8_t> kFrames = {
    0, 0x0F, 0x80, 0x10,  // 0
    0, 0x1F, 0xC1, 0x10,  // 1
    0, 0x1F, 0xC1, 0x10,  // 2
    0, 0x0F, 0x80, 0x10,  // 3
};

struct Graphics {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    Graphics() {
        gktest::Tk2GraphicsWriter g(5, false);
        g.add({15, kType, 8, 251}, le_words({20, 1, 0xFFFF, 0}));
        g.add({15, kType, 7, 252}, kFrames);
        g.add_word(15, kType, 5, 50);  // AI row 50 ...
        g.add_word(15, kType, 1, 0);   // ... class 0
        g.add_word(25, 50, 4, 1);      // row 50 defined: a walking creature
        g.add_word(25, 50, 35, 2);     // its removal sound level
        g.add({15, kShortType, 8, 251}, le_words({0xFFFF, 0}));
        g.add({15, kShortType, 7, 252}, {0, 0x1F, 0xC1});
        g.add_word(15, kShortType, 5, 50);
        bytes = g.bytes();
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
        EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&l), 256);
    }
    ~Graphics() {
        tk2_v1_asset_loader_free(&l);
        tk2_v1_creature_reset_ai_table();
    }
};

// One map with a creature of type kType at (3, 3) facing `facing`, its slot
// and its first think taken off the queue.
struct World {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    std::unique_ptr<Tk2TimerQueue> q = std::make_unique<Tk2TimerQueue>();
    Tk2CaiiSlots s{};
    uint16_t link = 0;
    Tk2Timer timer{};
    uint16_t anim[2] = {0, 0xFFFF};
    const uint8_t *cursor = nullptr;
    int32_t class_cache = -1;
    uint32_t seed = 7;
    std::vector<int> executed;
    uint32_t answer = 0;
    int goal_command = -1;  // -1: the goal answers 0

    explicit World(uint8_t facing = 0, uint8_t type = kType) {
        gktest::Tk2MapSpec spec;
        spec.width = spec.height = 6;
        w.add_map(spec);
        for (int x = 1; x < 5; ++x)
            for (int y = 1; y < 5; ++y) w.set_square(0, x, y, 1);
        w.set_party(1, 1, 0);
        std::vector<uint8_t> rec = {0xFE, 0xFF, type, 255, 50, 0, 0, 0, 0, 0, 0, 0, 0, facing};
        link = (uint16_t)(w.place(w.add_record_bytes(4, rec), 0, 3, 3) & 0x3FFF);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        tk2_v1_source_timer_queue_init(q.get());
        tk2_v1_caii_array_init(&s, 4);
        EXPECT_EQ(tk2_v1_caii_alloc_to_creature(loaded->get(), &s, q.get(), 0, 1000, link, 3, 3), 1);
        uint16_t source = 0;
        EXPECT_EQ(tk2_v1_source_timer_pop_due(q.get(), 5000, &timer, &source), 0);
        slot().target = 255;  // no target to validate
    }
    ~World() { tk2_v1_caii_array_free(&s); }
    Tk2CaiiSlot &slot() { return *tk2_v1_caii_slot(&s, 0); }

    static int goal(void *c, Tk2CaiiSlot *slot, int, uint32_t) {
        World &w = *static_cast<World *>(c);
        if (w.goal_command < 0) return 0;
        slot->command = (uint8_t)w.goal_command;
        return 1;
    }
    static uint32_t execute(void *c, int command, int, Tk2CaiiSlot *, uint16_t, uint16_t frame, uint32_t) {
        World &w = *static_cast<World *>(c);
        w.executed.push_back(command << 8 | frame);
        return w.answer;
    }
    Tk2CcmLoopInput input(const Graphics &g, uint32_t tick = 1001) {
        Tk2CcmLoopInput in{};
        in.dungeon = loaded->get();
        in.slots = &s;
        in.timers = q.get();
        in.loader = &g.l;
        in.seed = &seed;
        in.link = link;
        in.timer = &timer;
        in.anim_words = anim;
        in.cursor = &cursor;
        in.class_cache = &class_cache;
        in.map_a = in.map_b = 0;
        in.tick = tick;
        in.goal = goal;
        in.goal_context = this;
        in.executor = execute;
        in.executor_context = this;
        return in;
    }
    Tk2Timer queued() const {
        Tk2Timer t{};
        EXPECT_EQ(q->count, 1u);
        uint16_t source = 0;
        Tk2TimerQueue copy = *q;
        tk2_v1_source_timer_pop_due(&copy, 0xFFFFFF, &t, &source);
        return t;
    }
};

TEST(Tk2Ccm, GroupsAndTimingFlags) {
    struct Case {
        int command, group;
        const char *name;
    } cases[] = {{0, 0, "NONE"},          {2, 1, "WALK_NOW"},        {9, 1, "WALK_NOW"},
                 {38, 5, "ATTACKS_PARTY"}, {19, 10, "KILL_ON_TIMER_POSITION"},
                 {46, 14, "PUTS_DOWN_ITEM"}, {44, 15, "TAKES_ITEM"}, {58, 18, "USES_LADDER_HOLE"},
                 {64, 20, "EXPLODE_OR_SUMMON"}, {85, 21, "TK2_1B7D5"}, {84, 0, "NONE"},
                 {86, 0, "NONE"}};
    for (const Case &c : cases) {
        EXPECT_EQ(tk2_v1_ccm_dispatch_source_group(c.command), c.group) << c.command;
        EXPECT_STREQ(tk2_v1_ccm_dispatch_group_name(c.group), c.name) << c.command;
    }
    EXPECT_STREQ(tk2_v1_ccm_dispatch_group_name(22), "?");

    std::vector<int> stamping;
    for (int c = 0; c < 90; ++c)
        if (tk2_v1_ccm_dispatch_writes_gametick(c)) stamping.push_back(c);
    EXPECT_EQ(stamping, (std::vector<int>{8, 10, 14, 15, 38, 39, 40}));
    int valid = -1;
    EXPECT_EQ(tk2_v1_ccm_dispatch_timing_flags(85, &valid), 16);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(tk2_v1_ccm_dispatch_timing_flags(86, &valid), 0);
    EXPECT_EQ(valid, 0);
    // The same as the slots' per-command table but for its last five entries.
    EXPECT_EQ(std::memcmp(s_timing_table, tk2_v1_table1d613a, 81), 0);
}

TEST(Tk2Ccm, NewCommandRefusals) {
    Graphics g;
    {
        // No next command and a goal that finds none: fails, command 255.
        World w;
        w.slot().next_command = 255;
        const Tk2CcmLoopInput in = w.input(g);
        Tk2CcmLoopResult r{};
        EXPECT_EQ(tk2_v1_ccm_message_loop(&in, &r), 0);
        EXPECT_EQ(r.goal_refused, 1);
        EXPECT_EQ(w.slot().command, 255);
        EXPECT_EQ(w.q->count, 0u);
    }
    {
        // A target set and no validate callback: fails after the goal set
        // the command.
        World w;
        w.slot().next_command = 255;
        w.slot().target = 4;
        w.goal_command = 13;
        const Tk2CcmLoopInput in = w.input(g);
        Tk2CcmLoopResult r{};
        EXPECT_EQ(tk2_v1_ccm_message_loop(&in, &r), 0);
        EXPECT_EQ(r.no_validate, 1);
        EXPECT_EQ(w.slot().command, 13);
        EXPECT_TRUE(w.executed.empty());
    }
    {
        // A validate callback that cancels leaves command 255: invalid.
        World w;
        w.slot().next_command = 13;
        w.slot().target = 4;
        Tk2CcmLoopInput in = w.input(g);
        in.validate = [](void *, Tk2CaiiSlot *, int) { return 0; };
        Tk2CcmLoopResult r{};
        EXPECT_EQ(tk2_v1_ccm_message_loop(&in, &r), 0);
        EXPECT_EQ(r.cancelled, 1);
        EXPECT_EQ(r.invalid_command, 1);
        EXPECT_EQ(w.slot().next_command, 255);
    }
    {
        // No executor for a command frame.
        World w;
        w.slot().next_command = 13;
        Tk2CcmLoopInput in = w.input(g);
        in.executor = nullptr;
        Tk2CcmLoopResult r{};
        EXPECT_EQ(tk2_v1_ccm_message_loop(&in, &r), 0);
        EXPECT_EQ(r.no_executor, 1);
    }
}

TEST(Tk2Ccm, WaitsAndFacings) {
    Graphics g;
    {
        // Command 51 requeues the same timer one tick later; the animation
        // words and the cursor stay.
        World w;
        w.slot().next_command = 51;
        w.anim[0] = 7;
        w.anim[1] = 2;
        const Tk2Timer before = w.timer;
        const Tk2CcmLoopInput in = w.input(g, 1001);
        Tk2CcmLoopResult r{};
        EXPECT_EQ(tk2_v1_ccm_message_loop(&in, &r), 1);
        EXPECT_EQ(r.waited, 1);
        const Tk2Timer t = w.queued();
        EXPECT_EQ(tk2_timer_tick(t), 1002u);
        EXPECT_EQ(t.type, before.type);
        EXPECT_EQ(t.word_a, before.word_a);
        EXPECT_EQ(w.anim[0], 7);
        EXPECT_EQ(w.anim[1], 2);
        EXPECT_EQ(w.cursor, nullptr);
        EXPECT_TRUE(w.executed.empty());
        EXPECT_EQ(w.slot().ticket, r.ticket);
    }
    struct Case {
        int command;
        uint8_t byte15, facing_before, facing_after;
    } cases[] = {{7, 3, 2, 0}, {7, 0, 2, 1}, {6, 0, 2, 2}, {6, 1, 2, 0}, {6, 2, 0, 1}};
    for (const Case &c : cases) {
        World w(c.byte15);
        w.slot().next_command = (uint8_t)c.command;
        w.slot().facing = c.facing_before;
        const Tk2CcmLoopInput in = w.input(g);
        Tk2CcmLoopResult r{};
        EXPECT_EQ(tk2_v1_ccm_message_loop(&in, &r), 1) << c.command << " " << int(c.byte15);
        EXPECT_EQ(w.slot().facing, c.facing_after) << c.command << " " << int(c.byte15);
    }
}

TEST(Tk2Ccm, CommandFramesAndTheNextThink) {
    Graphics g;
    {
        // Three command frames in one call: one diagnostic roll (one draw),
        // the executor at each, then a think timer queued.
        World w;
        w.slot().next_command = 20;
        w.answer = 1;
        const uint32_t seed = w.seed;
        const Tk2CcmLoopInput in = w.input(g);
        Tk2CcmLoopResult r{};
        ASSERT_EQ(tk2_v1_ccm_message_loop(&in, &r), 1);
        EXPECT_EQ(w.executed, (std::vector<int>{20 << 8 | 0, 20 << 8 | 1, 20 << 8 | 2}));
        EXPECT_EQ(r.rolls, 1);
        uint32_t once = seed;
        tk2_v1_rand(&once);
        EXPECT_EQ(w.seed, once);
        EXPECT_EQ(w.slot().command_bits, 1);
        EXPECT_EQ(w.class_cache, 0);
        const Tk2Timer t = w.queued();
        EXPECT_EQ(t.type, 34);  // the last frame ended the sequence
        EXPECT_EQ(tk2_timer_tick(t), 1002u);
        EXPECT_EQ(w.slot().ticket, r.ticket);
    }
    {
        // The command takes the timer on a frame whose sequence goes on: the
        // timer becomes type 33 and nothing is queued.
        World w;
        w.slot().next_command = 20;
        w.answer = TK2_CCM_TOOK_TIMER;
        const Tk2CcmLoopInput in = w.input(g);
        Tk2CcmLoopResult r{};
        EXPECT_EQ(tk2_v1_ccm_message_loop(&in, &r), 1);
        EXPECT_EQ(r.handled, 1);
        EXPECT_EQ(w.timer.type, 33);
        EXPECT_EQ(w.q->count, 0u);
        EXPECT_EQ(w.executed.size(), 1u);
    }
    // The tick is stamped after a command whose row of the class table,
    // read by command number, has bit 0 or 1 set and whose answer is 0.
    struct Case {
        int command;
        uint32_t answer;
        uint8_t last_think;
    } cases[] = {{13, 0, 1001 & 0xFF}, {12, 0, 0x55}, {13, 2, 0x55}, {17, 0, 1001 & 0xFF},
                 {47, 0, 0x55}};
    for (const Case &c : cases) {
        World w;
        w.slot().next_command = (uint8_t)c.command;
        w.slot().last_think = 0x55;
        w.answer = c.answer;
        const Tk2CcmLoopInput in = w.input(g);
        Tk2CcmLoopResult r{};
        EXPECT_EQ(tk2_v1_ccm_message_loop(&in, &r), 1) << c.command;
        EXPECT_EQ(w.slot().last_think, c.last_think) << c.command;
    }
    {
        // Removal (command 19): the animation words go into the slot and the
        // class's removal sound level is noted.
        World w;
        w.slot().next_command = 19;
        w.anim[0] = 0;
        w.anim[1] = 0xFFFF;
        const Tk2CcmLoopInput in = w.input(g);
        Tk2CcmLoopResult r{};
        EXPECT_EQ(tk2_v1_ccm_message_loop(&in, &r), 1);
        EXPECT_EQ(r.removing, 1);
        EXPECT_EQ(r.removal_sound, 255);
    }
}

TEST(Tk2Ccm, ContinuationAndFrameAdvance) {
    Graphics g;
    // A type-33 timer walks on from the current frame (frame 1 goes on to
    // frame 2, the sequence's last command frame).
    World w;
    w.timer.type = 33;
    w.slot().command = 20;
    w.anim[0] = 1;
    w.anim[1] = 1;
    w.answer = 1;
    const Tk2CcmLoopInput in = w.input(g);
    Tk2CcmLoopResult r{};
    ASSERT_EQ(tk2_v1_ccm_message_loop(&in, &r), 1);
    EXPECT_EQ(r.continued, 1);
    EXPECT_EQ(w.executed, (std::vector<int>{20 << 8 | 2}));

    // A frame table shorter than one entry fails every advance.
    for (uint16_t start : {uint16_t(0xFFFF), uint16_t(0), uint16_t(1)}) {
        uint16_t frame = start;
        const uint8_t *cursor = nullptr;
        EXPECT_EQ(tk2_v1_ccm_50cb(&g.l, kShortType, 0, &frame, &cursor, nullptr), -1) << start;
        EXPECT_EQ(cursor, nullptr);
    }
    uint16_t frame = 0xFFFF;
    const uint8_t *cursor = nullptr;
    EXPECT_EQ(tk2_v1_ccm_50cb(&g.l, kType, 1, &frame, &cursor, nullptr), 1);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(tk2_v1_ccm_50cb(&g.l, kType, 1, &frame, &cursor, nullptr), 1);
    EXPECT_EQ(tk2_v1_ccm_50cb(&g.l, kType, 1, &frame, &cursor, nullptr), 0);
    EXPECT_EQ(frame, 2);
    EXPECT_EQ(tk2_v1_ccm_50cb(&g.l, kType, 1, &frame, &cursor, nullptr), 2);
    EXPECT_EQ(frame, 2);

    // The creature of the short table finds no frame to start from.
    World s(0, kShortType);
    s.slot().next_command = 13;
    s.answer = 1;
    const Tk2CcmLoopInput sin = s.input(g);
    Tk2CcmLoopResult sr{};
    EXPECT_EQ(tk2_v1_ccm_message_loop(&sin, &sr), 0);
    EXPECT_EQ(sr.no_frame, 1);
}

TEST(Tk2Ccm, PostponedAndDispatched) {
    Graphics g;
    World w;
    w.slot().next_command = 13;
    Tk2CcmLoopInput in = w.input(g);
    in.postpone = 1;
    Tk2CcmDispatchReceipt receipt;
    tk2_v1_ccm_dispatch_receipt_init(&receipt);
    struct Notice {
        int index = -1, value = -1;
    } notice;
    auto notify = [](void *c, int index, int value) {
        static_cast<Notice *>(c)->index = index;
        static_cast<Notice *>(c)->value = value;
        return 7;
    };
    const uint32_t due = tk2_timer_tick(w.timer);
    EXPECT_EQ(tk2_v1_creature_ccm_dispatch(&in, notify, &notice, &receipt), 1);
    EXPECT_EQ(receipt.postponed, 1);
    EXPECT_EQ(tk2_timer_tick(w.queued()), due + 4);
    EXPECT_EQ(w.slot().next_command, 13);
    EXPECT_EQ(notice.index, w.link & 0x3FF);
    EXPECT_EQ(notice.value, 1);
    EXPECT_EQ(receipt.notify_answer, 7);
    EXPECT_NE(std::string(tk2_v1_ccm_dispatch_source_evidence()), "");

    // A creature being removed is never postponed.
    World d;
    d.slot().next_command = 19;
    Tk2CcmLoopInput din = d.input(g);
    din.postpone = 1;
    EXPECT_EQ(tk2_v1_creature_ccm_dispatch(&din, nullptr, nullptr, &receipt), 1);
    EXPECT_EQ(receipt.postponed, 0);
    EXPECT_EQ(receipt.removing, 1);
}

}  // namespace
