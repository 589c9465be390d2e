/*
 * Runs the timer handlers for clouds, missiles, record moves and new creatures against small
 * dungeons built in memory, and checks what they leave behind. CloudGame loads the writer's bytes,
 * binds them to the global g_tk2_runtime and fills the record pools from the loaded image, so
 * records exist in two copies that a handler has to keep alike. NewCreatureGame and MoveGame wrap
 * that fixture with creature slots and a sound queue. A test either queues a timer and runs ticks,
 * or calls the handler directly and reads its answer and the declined flag. Refusal cases compare
 * the whole image before and after. Since the runtime is one global object, a fixture's setup has
 * to be finished before a handler runs.
 */
#include "tk2/runtime/timers/tk2_runtime_cloud_missile_timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/tk2_committed_game.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_runtime_world_check.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/runtime/tk2_v1_runtime_mac_clicks.h"
#include "tk2/runtime/timers/tk2_v1_runtime_mechanisms.h"
#include "tk2/runtime/tk2_v1_runtime_spells.h"
#include "tk2/runtime/tk2_v1_square_walk.h"
#include "tk2/runtime/tk2_v1_wield_attack.h"

namespace {

// Map 0 of 8 x 8, floors inside, the party of one at (3, 4) facing north;
// the cloud under test on (2, 2) or on the party's square, its type-25
// timer due at tick 1, and another cloud elsewhere.
constexpr int kPartyX = 3, kPartyY = 4, kCloudX = 2, kCloudY = 2;
// The database number sits in bits 10 to 13 of a record link, above a ten-bit record index.
constexpr int kCloudDb = 15;

// Owns everything the runtime is bound to. The profile holds raw pointers to the loaded dungeon
// and to `position`, which is why the object can be neither copied nor assigned. Tests may still
// change the profile after the bind, for example its graphics pointer, and the handlers see the
// change.
struct CloudGame {
    gktest::Tk2DungeonWriter w;
    std::unique_ptr<gktest::Tk2Loaded> loaded;
    Tk2PartyPosition position{kPartyX, kPartyY, 0, 0, 0, 0, nullptr};
    Tk2BootProfile profile{};
    uint16_t cloud = 0, elsewhere = 0;  // a smoke cloud on (5, 5)
    uint16_t missile = 0, item = 0, creature = 0;  // what a hook adds
    int x, y;
    // True when both the profile bind and the pool setup answered 1. A constructor cannot use
    // ASSERT, so tests check this first and stop before touching a runtime that is half set up.
    bool bound = false;

    // `door_state` >= 0 makes the cloud's square a door of the map's door
    // type 0 (kind 3) whose record word is `door_word`.
    CloudGame(int type, int strength, bool on_party = false, bool with_creature = false, int door_state = -1,
              uint16_t door_word = 0, void (*extra)(gktest::Tk2DungeonWriter &, CloudGame &) = nullptr)
        : x(on_party ? kPartyX : kCloudX), y(on_party ? kPartyY : kCloudY) {
        // The map's door type 0 is kind 3, the kind for which the door test writes a resistance
        // into its graphics data.
        w.add_map({.width = 8, .height = 8, .door_a = 3, .door_a_present = true});
        // Only the inner squares 1 to 6 become floor. The outer ring stays as the writer made it,
        // and the tests use it as wall, for example (0, 0) or the square east of x = 6.
        for (int i = 1; i < 7; ++i)
            for (int j = 1; j < 7; ++j) w.set_square(0, i, j, gktest::kTk2Floor);
        w.set_party(kPartyX, kPartyY, 0);
        // A state of 0 is a real door (open), so -1 is the value that means no door at all.
        if (door_state >= 0) {
            w.set_square(0, x, y, gktest::kTk2Door, (uint8_t)door_state);
            w.place(w.add_record(0, {door_word}), 0, x, y);
        }
        // The bytes start at offset 2, behind the record's link word: 0xFFFE as the end of the
        // creature's own chain, type 1 at offset 4, 255 at offset 5 for no AI slot yet, then 50
        // hit points as a little-endian word at offset 6.
        if (with_creature)
            w.place(w.add_record_bytes(4, {0xFE, 0xFF, 1, 255, 50, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}), 0, x, y);
        // Type and strength land at offsets 2 and 3 of the record, which is where state() reads
        // them back.
        cloud = w.place(w.add_record_bytes(kCloudDb, {(uint8_t)type, (uint8_t)strength}), 0, x, y);
        elsewhere = w.place(w.add_record_bytes(kCloudDb, {40, 100}), 0, 5, 5);
        // The hook has to run before bytes() is called, because the loaded image is made from
        // those bytes and later writer calls would not reach it.
        if (extra) extra(w, *this);
        loaded = std::make_unique<gktest::Tk2Loaded>(w.bytes(gktest::Tk2DungeonLayout::Plain));
        profile.edition = 0;
        profile.media_loaded = 1;
        profile.dungeon = loaded->get();
        profile.position = &position;
        bound = tk2_v1_runtime_bind_boot_profile(&profile) == 1;
        profile.committed = 1;
        g_tk2_runtime.control.party_ready = 1;
        // The pools are filled from the loaded image, so this must follow the load. From here on a
        // handler that changes a record has to change it in both places.
        bound = bound && tk2_v1_record_pool_set_init_from_dungeon(&g_tk2_runtime.pools, d()) == 1;
        g_tk2_runtime.party.champion_count = 1;
        // Health above zero makes the champion count as living; the wound routines skip one at
        // zero.
        g_tk2_runtime.party.champions[0].health = 50;
    }
    ~CloudGame() { tk2_v1_runtime_init(nullptr); }
    CloudGame(const CloudGame &) = delete;
    CloudGame &operator=(const CloudGame &) = delete;

    Tk2Dungeon *d() const { return loaded->get(); }
    // Builds a cloud timer. The low 24 bits of due_map are the tick and the top byte is the map,
    // so 1 means tick 1 on map 0. word_a has x in the low byte and y in the high one: (2, 2) gives
    // 0x0202 and the party's square (3, 4) gives 0x0403.
    Tk2Timer timer(uint16_t record) const {
        Tk2Timer t{};
        t.due_map = 1;
        t.type = 25;
        t.word_a = (uint16_t)(x | y << 8);
        t.word_b = record;
        return t;
    }
    // Enqueuing answers 0 for success, not a slot number. ASSERT returns from the enclosing
    // function, so this helper has to be void.
    void queue() {
        const Tk2Timer t = timer(cloud);
        ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0), 0);
    }
    // Whether the square's chain still holds the cloud (image).
    bool on_square() const {
        struct Find {
            uint16_t cloud;
            bool found = false;
        } f{cloud};
        // The walk takes a plain function pointer, so the lambda captures nothing and gets the
        // link and the flag through the context pointer. The two top bits of a link are masked off
        // before comparing, so a link matches whatever those bits hold.
        tk2_v1_tile_record_walk(
            d(), 0, x, y,
            [](void *c, uint16_t link, uint8_t *) {
                auto &find = *static_cast<Find *>(c);
                if ((link & 0x3FFF) == (find.cloud & 0x3FFF)) find.found = true;
                return 0;
            },
            &f, nullptr);
        return f.found;
    }
    // "type/strength" from both copies, "gone" once off the square and
    // free in both.
    std::string state() const {
        const uint8_t *p = tk2_v1_record_pool_address(&g_tk2_runtime.pools, cloud);
        const uint8_t *i = tk2_v1_dungeon_get_thing_record(d(), cloud, nullptr, nullptr, nullptr);
        if (!p || !i) return "no record";
        // All three conditions are needed for "gone": off the square's chain, and the link word
        // marked free in the image and in the pool. A cloud unlinked but freed in just one copy
        // falls through to the checks below.
        if (!on_square() && tk2_v1_dungeon_read_record_u16(d(), i) == TK2_LINK_FREE &&
            tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, p) == TK2_LINK_FREE)
            return "gone";
        if (p[2] != i[2] || p[3] != i[3]) return "copies disagree";
        // The top bit of the type byte is not part of the type, so it is stripped for the text.
        return std::to_string(p[2] & 0x7F) + "/" + std::to_string(p[3]);
    }
    size_t queued() const { return g_tk2_runtime.timers.count; }
    // A full copy of the dungeon's bytes. Comparing two of them shows a change anywhere in the
    // image, not just in the record under test.
    std::vector<uint8_t> image() const { return {d()->image, d()->image + d()->size}; }
};

// Creature answers for the strike: a moving creature of 10 base hit points
// whose class never turns it towards an attacker.
int moving(int, uint16_t *out) {
    *out = 0;
    return 1;
}
int base_ten(int, int16_t *out) {
    *out = 10;
    return 1;
}
int class_three(int, uint16_t *out) {
    *out = 3;
    return 1;
}
// Installs three global creature hooks for its own lifetime and sets them back to null at the end,
// so later tests do not inherit these answers. It must be alive while creatures get their slots or
// are struck.
struct StrikeAnswers {
    StrikeAnswers() {
        tk2_v1_caii_set_ai_spec_flags_fn(moving);
        tk2_v1_caii_set_ai_base_hp_fn(base_ten);
        tk2_v1_caii_set_gdat_word1_fn(class_three);
    }
    ~StrikeAnswers() {
        tk2_v1_caii_set_ai_spec_flags_fn(nullptr);
        tk2_v1_caii_set_ai_base_hp_fn(nullptr);
        tk2_v1_caii_set_gdat_word1_fn(nullptr);
    }
};

}  // namespace

TEST(Tk2RuntimeCloudTimer, CloudsWeakenChangeStageAndGoTickByTick) {
    struct Case {
        const char *name;
        int type, strength;
        std::vector<std::string> after_each_tick;
    };
    // Poison loses 3 a tick: 7 becomes 4, and at 4 it is not queued again but goes. Smoke loses
    // 40: 100, 60, 20, and 20 is below the 56 it needs for another step. A flash keeps its
    // strength 9 while its type goes from 100 to 101.
    const Case cases[] = {
        {"poison cloud: once again at 4, then gone", 7, 7, {"7/4", "gone", "gone"}},
        {"poison cloud just below the re-arm line", 7, 5, {"gone", "gone"}},
        {"smoke: 100, 60, 20, gone", 40, 100, {"40/60", "40/20", "gone"}},
        {"smoke at 56 steps once, at 55 goes", 40, 56, {"40/16", "gone"}},
        {"a flash turns into its second stage, then goes", 100, 9, {"101/9", "gone"}},
        {"a blast cloud without lingering damage goes at once", 0, 80, {"gone"}},
        {"a fireball cloud goes after its one strike", 1, 30, {"gone"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudGame g(c.type, c.strength);
        ASSERT_TRUE(g.bound);
        // Just the first timer is queued here. Later steps happen because the handler queues the
        // next timer itself, so a missing re-arm shows up as a state that stops changing.
        g.queue();
        std::vector<std::string> seen;
        for (size_t i = 0; i < c.after_each_tick.size(); ++i) {
            tk2_v1_runtime_tick(nullptr);
            seen.push_back(g.state());
        }
        EXPECT_EQ(seen, c.after_each_tick);
        // The step that removes the cloud must not queue a further timer; a leftover one would
        // name a freed record.
        EXPECT_EQ(g.queued(), 0u);
    }
}

// The flash's second stage comes with its noise, which the party hears
// later through its own timer; a noise it cannot have does not hold the
// flash on its square.
TEST(Tk2RuntimeCloudTimer, FlashStageQueuesItsNoise) {
    for (bool known : {true, false}) {
        SCOPED_TRACE(known ? "a known noise" : "an unknown noise");
        CloudGame g(100, 9);
        ASSERT_TRUE(g.bound);
        tk2_v1_sound_queue_state_init(&g_tk2_runtime.sound, TK2_SOUND_ENTRIES);
        if (known) {
            // Fields two to four are what the noise is looked up by: here 13, 100 and 0x81. With
            // entry_count left at 0 the lookup finds nothing, which is the unknown case.
            g_tk2_runtime.sound.entries[0] = Tk2SoundQueueEntry{0, 13, 100, 0x81, 0, 0};
            g_tk2_runtime.sound.entry_count = 1;
        }
        g_tk2_runtime.sound_bound = 1;
        g.queue();
        tk2_v1_runtime_tick(nullptr);
        EXPECT_EQ(g.state(), "101/9");
        EXPECT_EQ((int)g_tk2_runtime.sound.deferred[0].used, known ? 1 : 0);
        // Two timers when the noise is known, the cloud's next step and the deferred noise; one
        // when it is not, since the cloud still goes on.
        EXPECT_EQ(g.queued(), known ? 2u : 1u);
        tk2_v1_runtime_tick(nullptr);
        EXPECT_EQ(g.state(), "gone");
    }
}

// A shot item's noise is keyed by its two class bytes and kind 134, with
// the common sound 254 in its place; it is heard later through its own
// timer. Whatever cannot be queued leaves both queues as they were.
TEST(Tk2RuntimeCloudTimer, ShooterNoiseIsKeyedByTheShotItem) {
    struct Case {
        const char *name;
        // Selects the second class byte written into the sound table below, which decides whether
        // the lookup finds the item's own entry, the common one or neither.
        int entry;  // 0 the item's own id, 1 the common 254, 2 another id, -1 none
        bool bound, spell, full_timers;
        int answer;
    };
    const Case cases[] = {
        {"the item's own noise", 0, true, false, false, 1},
        {"the common noise in its place", 1, true, false, false, 1},
        {"another item's noise", 2, true, false, false, 0},
        {"no noise at all", -1, true, false, false, 0},
        {"sound off", 0, false, false, false, 0},
        {"a spell has no class", 0, true, true, false, 0},
        {"no room for the noise's timer", 0, true, false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The hook adds a weapon record without placing it on a square; the noise depends on the
        // record's class bytes, not on where it lies.
        CloudGame g(40, 100, false, false, -1, 0,
                    [](gktest::Tk2DungeonWriter &w, CloudGame &game) { game.item = w.add_record(5, {7}); });
        ASSERT_TRUE(g.bound);
        Tk2Runtime &rt = g_tk2_runtime;
        const int cls1 = tk2_runtime_attack_cls1(&rt, g.item), cls2 = tk2_runtime_attack_cls2(&rt, g.item);
        // Neither class byte may be 255, the value that stands for no class. For the second one
        // this also keeps cls2 + 1, the other item's id, within a byte.
        ASSERT_NE(cls1, 255);
        ASSERT_NE(cls2, 255);
        tk2_v1_sound_queue_state_init(&rt.sound, TK2_SOUND_ENTRIES);
        if (c.entry >= 0) {
            const int id = c.entry == 0 ? cls2 : c.entry == 1 ? 254 : cls2 + 1;
            rt.sound.entries[0] = Tk2SoundQueueEntry{3, (uint8_t)cls1, (uint8_t)id, 134, 0, 0};
            rt.sound.entry_count = 1;
        }
        rt.sound_bound = c.bound ? 1 : 0;
        // Fills the queue to its last slot, with timers due far ahead, so that the noise's own
        // timer finds no room. The noise must then be refused as a whole, not left deferred
        // without a timer to play it.
        if (c.full_timers)
            for (int i = 0; i < TK2_TIMER_QUEUE_SLOTS; ++i) {
                Tk2Timer t{};
                t.due_map = 9000;
                t.type = 21;
                ASSERT_EQ(tk2_v1_source_timer_enqueue(&rt.timers, &t, 0), 0);
            }
        // Snapshot taken after the setup, so the comparisons below measure just what the call did.
        const Tk2SoundQueue sound = rt.sound;
        const auto timers = rt.timers.count;
        // The answer doubles as the expected count: 1 means one deferred noise and one more timer,
        // 0 means neither. 0xFF83 is passed in the spell case in place of a record link.
        EXPECT_EQ(tk2_runtime_queue_shooter_noise(&rt, c.spell ? 0xFF83 : g.item, 0, 2, 2, 0), c.answer);
        EXPECT_EQ((int)rt.sound.deferred[0].used, c.answer);
        EXPECT_EQ((int)rt.timers.count, (int)timers + c.answer);
        // The noise goes through the deferred list, so the other two sound queues stay as they
        // were even when it is accepted.
        EXPECT_EQ(rt.sound.immediate_count, sound.immediate_count);
        EXPECT_EQ(rt.sound.second_count, sound.second_count);
    }
}

TEST(Tk2RuntimeCloudTimer, PoisonOnThePartysSquareWoundsTheLiving) {
    CloudGame g(7, 200, true);
    ASSERT_TRUE(g.bound);
    Tk2Champion &c = g_tk2_runtime.party.champions[0];
    c.pending_damage = 0;
    c.flags = 0;
    Tk2TimerRunRecord run{};
    const Tk2Timer t = g.timer(g.cloud);
    // Calling the handler directly keeps the rest of the tick out of it, so the pending damage is
    // read just as the cloud left it.
    EXPECT_EQ(tk2_runtime_process_cloud_timer(&g_tk2_runtime, &t, 0, &run), 1);
    EXPECT_EQ(run.declined, 0);
    // Strength 200: min(200 / 32, 4) plus a random bit, at least 1.
    EXPECT_GE(c.pending_damage, 1);
    EXPECT_LE(c.pending_damage, 6);
    // Bit 0x0800 goes with a wound: it is cleared above and must be set once damage is pending.
    EXPECT_NE(c.flags & 0x0800, 0);
    // The wound does not use the cloud up. It loses its usual 3, from 200 to 197, and stays on the
    // square.
    EXPECT_EQ(g.state(), "7/197");

    SCOPED_TRACE("a dead champion takes nothing");
    // The second game binds the same global runtime to its own dungeon while g still exists, so
    // from here on the handlers work on dead's cloud. It is destroyed first, in reverse order of
    // construction.
    CloudGame dead(7, 200, true);
    ASSERT_TRUE(dead.bound);
    g_tk2_runtime.party.champions[0].health = 0;
    g_tk2_runtime.party.champions[0].pending_damage = 0;
    const Tk2Timer again = dead.timer(dead.cloud);
    // The handler still answers 1, because the cloud is carried out as usual and just the wound is
    // left out. The run record may be null when nobody reads the declined flag.
    EXPECT_EQ(tk2_runtime_process_cloud_timer(&g_tk2_runtime, &again, 0, nullptr), 1);
    EXPECT_EQ(g_tk2_runtime.party.champions[0].pending_damage, 0);
}

TEST(Tk2RuntimeCloudTimer, FireballCloudStrikesTheCreatureOnItsSquare) {
    StrikeAnswers answers;
    CloudGame g(1, 30, false, true);
    ASSERT_TRUE(g.bound);
    const int creature = tk2_v1_get_creature_at(g.d(), 0, kCloudX, kCloudY);
    ASSERT_GE(creature, 0);
    // A strike writes its damage into the creature's AI slot, so the slots must exist and the
    // creature must own one. The creature gets slot 0 of four, which is the one read below.
    ASSERT_NE(tk2_v1_caii_array_init(&g_tk2_runtime.caii, 4), nullptr);
    ASSERT_EQ(tk2_v1_caii_alloc_to_creature(g.d(), &g_tk2_runtime.caii, &g_tk2_runtime.timers, 0, 0,
                                            (uint16_t)creature, kCloudX, kCloudY),
              1);
    Tk2TimerRunRecord run{};
    const Tk2Timer t = g.timer(g.cloud);
    EXPECT_EQ(tk2_runtime_process_cloud_timer(&g_tk2_runtime, &t, 0, &run), 1);
    EXPECT_EQ(run.declined, 0);
    // Strength 30 with a random part: 31 to 46.
    EXPECT_GE(tk2_v1_caii_slot(&g_tk2_runtime.caii, 0)->damage, 31);
    EXPECT_LE(tk2_v1_caii_slot(&g_tk2_runtime.caii, 0)->damage, 46);
    EXPECT_EQ(g.state(), "gone");
    // The damage is left pending in the slot. The handler removes the cloud but not the creature,
    // whatever the strength was.
    EXPECT_EQ(tk2_v1_get_creature_at(g.d(), 0, kCloudX, kCloudY), creature);
}

TEST(Tk2RuntimeCloudTimer, FireBreaksAClosedBreakableDoor) {
    constexpr uint16_t kBreakable = 0x0080;  // door byte 2 bit 7
    // The loader is given a pointer into these bytes, so they are kept at test scope while the
    // writer that made them may go.
    std::vector<uint8_t> file;
    Tk2GdatLoader loader{};
    {
        gktest::Tk2GraphicsWriter g;
        g.add_word(14, 3, 14, 20);  // door kind 3 resists 20
        file = g.bytes();
    }
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, file.data(), file.size()), 0);
    struct Case {
        const char *name;
        int type, strength, state;
        uint16_t door_word;
        bool graphics;
        int state_after;
    };
    // Door states as used here: 0 is open, 4 closed and 5 broken. A door breaks only if the cloud
    // is of a type that hurts doors, the door is closed, its breakable bit is set, the graphics
    // data gives its resistance and the strike is strong enough. Each later row takes one of these
    // away.
    const Case cases[] = {
        {"a fireball of 30 breaks a closed door resisting 20", 1, 30, 4, kBreakable, true, 5},
        {"a weak fireball does not", 1, 8, 4, kBreakable, true, 4},
        {"an open door is not broken", 1, 30, 0, kBreakable, true, 0},
        {"a door without the breakable bit holds", 1, 30, 4, 0, true, 4},
        {"a cloud that does not hurt doors", 2, 200, 4, kBreakable, true, 4},
        {"without graphics data the door is not struck", 1, 30, 4, kBreakable, false, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudGame g(c.type, c.strength, false, false, c.state, c.door_word);
        ASSERT_TRUE(g.bound);
        // Set after the bind; the runtime reads it through the profile pointer it was given.
        g.profile.graphics = c.graphics ? &loader : nullptr;
        const Tk2Timer t = g.timer(g.cloud);
        EXPECT_EQ(tk2_runtime_process_cloud_timer(&g_tk2_runtime, &t, 0, nullptr), 1);
        // The low three bits of a door's tile byte are its state.
        EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(g.d(), 0, kCloudX, kCloudY) & 7, c.state_after);
        // The cloud is used up whether or not the door gave way.
        EXPECT_EQ(g.state(), "gone");
    }
    // Freed after the loop, when the games whose profiles pointed at the loader have been
    // destroyed.
    tk2_v1_asset_loader_free(&loader);
}

TEST(Tk2RuntimeCloudTimer, WhatItCannotCarryOutChangesNothing) {
    struct Case {
        const char *name;
        int type;
        bool creature;
        // The values index `names` in the loop below, so both lists must stay in the same order.
        enum { Cloud, OtherDatabase, Elsewhere } names;
        bool off_map;
    };
    // The last row needs no extra setup: this test does not set up the creature slots, so the
    // creature on the square cannot be given one and the strike cannot be delivered.
    const Case cases[] = {
        {"a link of another database", 7, false, Case::OtherDatabase, false},
        {"a cloud that is not on the timer's square", 7, false, Case::Elsewhere, false},
        {"a cloud type no stage knows", 50, false, Case::Cloud, false},
        {"a square outside the map", 7, false, Case::Cloud, true},
        {"a creature strike the creature slots refuse", 1, true, Case::Cloud, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudGame g(c.type, 30, false, c.creature);
        ASSERT_TRUE(g.bound);
        const std::vector<uint8_t> before = g.image();
        const std::string state = g.state();
        // The second link keeps the cloud's record index but replaces database 15 by 2 in bits 10
        // to 13. The third is a real cloud, just not on the square the timer names.
        const uint16_t names[] = {g.cloud, (uint16_t)((g.cloud & 0x3FF) | 2 << 10), g.elsewhere};
        Tk2Timer t = g.timer(names[c.names]);
        // Column 9 of an eight-column map, with row 2 in the high byte.
        if (c.off_map) t.word_a = 9 | 2 << 8;
        const uint32_t seed = g_tk2_runtime.random_seed;
        Tk2TimerRunRecord run{};
        // A refused cloud timer also answers 1; it is the declined flag that tells it apart from
        // one carried out. The record move handlers differ here and answer 0 when they refuse.
        EXPECT_EQ(tk2_runtime_process_cloud_timer(&g_tk2_runtime, &t, 0, &run), 1);
        EXPECT_EQ(run.declined, 1);
        EXPECT_EQ(g.image(), before);
        EXPECT_EQ(g.state(), state);
        // An unchanged seed shows that a refusal makes no random draw, so a bad timer cannot shift
        // the random sequence for the rest of the game.
        EXPECT_EQ(g_tk2_runtime.random_seed, seed);
        EXPECT_EQ(g.queued(), 0u);
    }
}

TEST(Tk2RuntimeCloudTimer, InstalledInTheTicksTable) {
    // The table starts zeroed, so a matching entry can only come from the install call.
    Tk2TimerDispatchTable table{};
    tk2_runtime_install_mechanism_handlers(&table);
    EXPECT_EQ(table.handlers[25], &tk2_runtime_process_cloud_timer);
    EXPECT_EQ(table.handlers[29], &tk2_runtime_step_missile_timer);
    EXPECT_EQ(table.handlers[30], &tk2_runtime_step_missile_timer);
}

namespace {

// A missile flying from (2, 2): `s_missile` describes it; it carries a
// weapon record or a spell's code.
struct MissileSpec {
    // `dir` counts from 0 for north and 1 for east. `cost` is the energy paid for a step and is
    // packed into four bits of the timer, so it has to stay within 0 to 15.
    int x = 2, y = 2, dir = 1, cost = 4, energy = 10;
    bool carries_item = true;
    bool creature_here = false, creature_ahead = false;
    bool no_square_to_spare = false;  // the dungeon's square list has no free entry
};
// Global because the fixture's hook is a plain function pointer and cannot capture. It must be set
// before the CloudGame is built, since add_missile reads it then, and left alone afterwards, since
// missile_timer takes direction and cost from it again.
MissileSpec s_missile;
// Stored in the missile's record and handed over along with its timer. The handler compares the
// two to tell whether the timer belongs to the missile now in that record.
constexpr uint16_t kIndexWord = 7;

// Writes the missile record: the carried thing as a little-endian word at offset 2, the energy at
// offsets 4 and 5, the index word at offset 6. The tests read the remaining energy from offset 4.
void add_missile(gktest::Tk2DungeonWriter &w, CloudGame &g) {
    const MissileSpec &m = s_missile;
    // With no free entry in the square list, a square that holds nothing yet cannot be given its
    // first record.
    if (m.no_square_to_spare) w.set_spare_things(0);
    uint16_t carried = 0xFF80;
    // The weapon is not placed on a square. The missile's record is what refers to it until the
    // missile ends and drops it.
    if (m.carries_item) carried = g.item = w.add_record(5, {0});
    g.missile = w.place(w.add_record_bytes(14, {(uint8_t)carried, (uint8_t)(carried >> 8), (uint8_t)m.energy,
                                                (uint8_t)m.energy, kIndexWord, 0}),
                        0, m.x, m.y);
    // The square ahead is worked out for east alone; with another direction creature_ahead would
    // put the creature on the missile's own square.
    if (m.creature_here || m.creature_ahead)
        g.creature = w.place(w.add_record_bytes(4, {0xFE, 0xFF, 1, 255, 50, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}), 0,
                             m.creature_here ? m.x : m.x + (m.dir == 1 ? 1 : 0), m.y);
}

// Packs the flight into word_b: x in bits 0 to 4, y in 5 to 9, direction in 10 and 11, cost from
// bit 12. From (2, 2) going east at cost 4 this is 2 + 64 + 1024 + 16384 = 0x4442. Unlike a cloud
// timer, word_a holds the record and not the square.
Tk2Timer missile_timer(const CloudGame &g, int type, int x, int y) {
    Tk2Timer t{};
    t.due_map = 1;
    t.type = (uint8_t)type;
    t.word_a = g.missile;
    t.word_b = (uint16_t)(x | y << 5 | s_missile.dir << 10 | s_missile.cost << 12);
    return t;
}

// Where the missile's chain link is, "gone" when on no square.
std::string missile_square(const CloudGame &g, uint16_t link) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool here = false;
            struct F {
                uint16_t link;
                bool *here;
            } f{link, &here};
            tk2_v1_tile_record_walk(
                g.d(), 0, x, y,
                [](void *c, uint16_t l, uint8_t *) {
                    auto &ff = *static_cast<F *>(c);
                    if ((l & 0x3FFF) == (ff.link & 0x3FFF)) *ff.here = true;
                    return 0;
                },
                &f, nullptr);
            if (here) return std::to_string(x) + "," + std::to_string(y);
        }
    return "gone";
}

}  // namespace

TEST(Tk2RuntimeMissileTimer, MissilesFlyPayTheirStepAndDropTheirLoad) {
    struct Case {
        const char *name;
        MissileSpec m;
        std::vector<std::string> after_each_tick;  // missile square / energy
        std::string item_lands;                     // where the carried weapon is at the end
    };
    // In the first row 10 pays 4 and reaches (3, 2) with 6, then (4, 2) with 2; 2 cannot pay
    // another 4, so the missile ends there and the weapon lands on (4, 2). In the wall row x = 6
    // is the last floor column, so 9, 5, 1 are spent on the same square.
    const Case cases[] = {
        {"energy 10, each square costs 4: two squares east, then it drops", {}, {"3,2/6", "4,2/2", "gone"}, "4,2"},
        {"a wall ahead: it stays, losing energy", {.x = 6, .energy = 9}, {"6,2/5", "6,2/1", "gone"}, "6,2"},
        {"north, a spell's code: nothing lands", {.dir = 0, .cost = 3, .energy = 5, .carries_item = false},
         {"2,1/2", "gone"}, "gone"},
        {"no room to list the square ahead: it stays as before a wall", {.no_square_to_spare = true},
         {"2,2/6", "2,2/2", "gone"}, "2,2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_missile = c.m;
        // The fixture's smoke cloud shares (2, 2) with the missile but has no timer queued, so it
        // takes no part.
        CloudGame g(40, 100, false, false, -1, 0, add_missile);
        ASSERT_TRUE(g.bound);
        const Tk2Timer t = missile_timer(g, 29, c.m.x, c.m.y);
        // The index word travels with the queued timer and must equal the one in the record, or
        // the handler would ignore the missile.
        ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, kIndexWord), 0);
        std::vector<std::string> seen;
        for (size_t i = 0; i < c.after_each_tick.size(); ++i) {
            tk2_v1_runtime_tick(nullptr);
            const std::string at = missile_square(g, g.missile);
            const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, g.missile);
            seen.push_back(at == "gone" ? at : at + "/" + std::to_string(r ? r[4] : -1));
        }
        EXPECT_EQ(seen, c.after_each_tick);
        EXPECT_EQ(g.queued(), 0u);
        // A spell leaves no record behind. Its `item` stays 0, which is itself a valid-looking
        // link, so the search is skipped rather than run with it.
        EXPECT_EQ(c.m.carries_item ? missile_square(g, g.item) : std::string("gone"), c.item_lands);
    }
}

TEST(Tk2RuntimeMissileTimer, ImpactOnTheCreatureItReaches) {
    StrikeAnswers answers;
    struct Case {
        const char *name;
        MissileSpec m;
        int type;
        bool slots;
        bool hits;
    };
    const Case cases[] = {
        {"a creature on the missile's square", {.carries_item = false, .creature_here = true}, 29, true, true},
        {"a creature on the square ahead, later steps", {.carries_item = false, .creature_ahead = true}, 30, true, true},
        {"without creature slots the missile waits", {.carries_item = false, .creature_here = true}, 29, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_missile = c.m;
        // Set on the shared spec, not on the case, so that hook and timer both see it. 60 is far
        // above the step cost of 4, so the missile cannot run out of energy before it strikes.
        s_missile.energy = 60;
        CloudGame g(40, 100, false, false, -1, 0, add_missile);
        ASSERT_TRUE(g.bound);
        const int cx = c.m.creature_here ? c.m.x : c.m.x + 1;
        if (c.slots) {
            ASSERT_NE(tk2_v1_caii_array_init(&g_tk2_runtime.caii, 4), nullptr);
            ASSERT_EQ(tk2_v1_caii_alloc_to_creature(g.d(), &g_tk2_runtime.caii, &g_tk2_runtime.timers, 0, 0, g.creature,
                                                    cx, c.m.y),
                      1);
        }
        // Counted after the slot allocation, which is handed the timer queue as well, so that just
        // the missile's own re-queue is measured.
        const size_t before = g.queued();
        // The impact counter is global and carries over between cases, so the test compares it
        // with its earlier value. A step of exactly one also shows that the last recorded impact
        // is this one.
        const uint32_t sequence = g_tk2_missile_impact_sequence;
        Tk2TimerRunRecord run{};
        const Tk2Timer t = missile_timer(g, c.type, c.m.x, c.m.y);
        EXPECT_EQ(tk2_runtime_step_missile_timer(&g_tk2_runtime, &t, kIndexWord, &run), 1);
        EXPECT_EQ(run.declined, 0);
        if (c.hits) {
            EXPECT_EQ(missile_square(g, g.missile), "gone");
            EXPECT_EQ(g_tk2_missile_impact_sequence, sequence + 1);
            EXPECT_EQ(g_tk2_last_missile_impact.target, g.creature);
            EXPECT_EQ(g_tk2_last_missile_impact.x, cx);
            EXPECT_GT(tk2_v1_caii_slot(&g_tk2_runtime.caii, 0)->damage, 0);
        } else {
            EXPECT_EQ(missile_square(g, g.missile), "2,2");
            EXPECT_EQ(g_tk2_missile_impact_sequence, sequence);
            // An impact that cannot be delivered is put off: the missile keeps its square and gets
            // another timer, so it is tried again instead of being lost.
            ASSERT_EQ(g.queued(), before + 1);
        }
    }
}

TEST(Tk2RuntimeMissileTimer, ATimerOfAnotherMissileIsIgnored) {
    s_missile = MissileSpec{};
    CloudGame g(40, 100, false, false, -1, 0, add_missile);
    ASSERT_TRUE(g.bound);
    const std::vector<uint8_t> before = g.image();
    Tk2TimerRunRecord run{};
    const Tk2Timer t = missile_timer(g, 30, 2, 2);
    // The record holds 7 and the timer brings 8. The timer is dropped without moving the missile
    // and without being queued again.
    EXPECT_EQ(tk2_runtime_step_missile_timer(&g_tk2_runtime, &t, kIndexWord + 1, &run), 1);
    EXPECT_EQ(run.declined, 1);
    EXPECT_EQ(g.image(), before);
    EXPECT_EQ(g.queued(), 0u);
    EXPECT_EQ(missile_square(g, g.missile), "2,2");
}

// The synthetic edition's spell shooter in the east wall of map 2 fires
// when its wall is actuated; the spell flies west a square a tick and
// strikes the creature of the row (17, 6), and the impact names it. Two
// runs give the same world.
TEST(Tk2RuntimeMissileTimer, SyntheticShooterStrikesTheCreatureInItsRow) {
    const gktest::Tk2EditionPlaces places;
    uint64_t checks[2] = {};
    for (uint64_t &check : checks) {
        gktest::Tk2CommittedGame g;
        ASSERT_TRUE(g.ok);
        const int target = tk2_v1_get_creature_at(g.dungeon(), 2, 17, places.shooter_y);
        ASSERT_GE(target, 0);
        // The squares between the shooter and the target must hold no creature, or the spell would
        // strike that one first and the flight below would come out shorter.
        for (int x = 18; x < places.shooter_x; ++x) ASSERT_LT(tk2_v1_get_creature_at(g.dungeon(), 2, x, places.shooter_y), 0);
        const uint32_t impacts = g_tk2_missile_impact_sequence;
        Tk2Timer fire{};
        // Due on the next tick, on map 2, which goes into the top byte of due_map.
        fire.due_map = (g_tk2_runtime.tick_count + 1) | 2u << 24;
        fire.type = 4;
        fire.word_a = (uint16_t)(places.shooter_x | places.shooter_y << 8);
        fire.word_b = (uint16_t)(TK2_ACTION_SET << 8 | 3);
        ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &fire, 0), 0);
        std::vector<int> flight;  // the missile's x after each tick, -1 once gone
        // Stops at the impact. The limit of 12 ticks keeps a spell that does not strike from
        // looping for good.
        for (int i = 0; i < 12 && g_tk2_missile_impact_sequence == impacts; ++i) {
            tk2_v1_runtime_tick(nullptr);
            int x = -1;
            const Tk2TimerQueue &q = g_tk2_runtime.timers;
            for (uint32_t k = 0; k < q.count && k < (uint32_t)TK2_TIMER_QUEUE_SLOTS; ++k)
                if (q.timers[k].type == 30 && tk2_timer_map(q.timers[k]) == 2) x = q.timers[k].word_b & 31;
            flight.push_back(x);
        }
        ASSERT_EQ(g_tk2_missile_impact_sequence, impacts + 1) << "the spell struck";
        // Five squares are crossed, 22 down to 18, one a tick. On the sixth tick the spell reaches
        // 17, where the creature stands, and has no timer left.
        EXPECT_EQ(flight, (std::vector<int>{22, 21, 20, 19, 18, -1}));
        const Tk2MissileImpact &hit = g_tk2_last_missile_impact;
        EXPECT_EQ(hit.valid, 1);
        EXPECT_EQ(hit.map, 2);
        EXPECT_EQ(hit.target & 0x3FFF, target & 0x3FFF) << "the impact names the creature struck";
        EXPECT_EQ(std::vector<int>({hit.x, hit.y}), std::vector<int>({17, places.shooter_y}));
        // Lets what follows from the strike play out, so that the comparison of the two runs
        // covers more than the moment of impact.
        for (int i = 0; i < 50; ++i) tk2_v1_runtime_tick(nullptr);
        check = gktest::tk2_runtime_world_check(g_tk2_runtime);
    }
    EXPECT_EQ(checks[0], checks[1]);
}

// A long game's worth of flights and clouds: the spell shooter of map 2
// fired every 24 ticks, its spell flying across five squares to strike the
// creature of its row, and a poison cloud on the party's square every 40.
// Every square a missile or cloud leaves gives its square-list entry back,
// so the list's room at the end is what it was at the start.
TEST(Tk2RuntimeMissileTimer, FlightsAndCloudsLeaveTheSquareListsRoomAsItWas) {
    const gktest::Tk2EditionPlaces places;
    gktest::Tk2CommittedGame g;
    ASSERT_TRUE(g.ok);
    const int room = gktest::tk2_square_list_room(g.dungeon());
    ASSERT_GT(room, 0);
    const uint32_t impacts = g_tk2_missile_impact_sequence;
    int clouds = 0;
    // 2400 ticks: a shot at each multiple of 24 makes 100, a cloud at each multiple of 40 makes
    // 60. Both totals are checked at the end, so the room cannot come out equal merely because
    // nothing was fired.
    for (int n = 0; n < 24 * 100; ++n) {
        if (n % 24 == 0) {
            Tk2Timer fire{};
            fire.due_map = (g_tk2_runtime.tick_count + 1) | 2u << 24;
            fire.type = 4;
            fire.word_a = (uint16_t)(places.shooter_x | places.shooter_y << 8);
            fire.word_b = (uint16_t)(TK2_ACTION_SET << 8 | 3);
            ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &fire, 0), 0);
        }
        if (n % 40 == 0) clouds += tk2_runtime_spell_create_cloud(14, 7, nullptr) == 1;
        tk2_v1_runtime_tick(nullptr);
    }
    // The last shot and the last cloud start shortly before the loop ends. These extra ticks let
    // them finish, since one still on its square could hold a list entry and make the room look
    // smaller.
    for (int n = 0; n < 50; ++n) tk2_v1_runtime_tick(nullptr);
    EXPECT_EQ(g_tk2_missile_impact_sequence - impacts, 100u) << "every spell struck";
    EXPECT_EQ(clouds, 60);
    EXPECT_EQ(gktest::tk2_square_list_room(g.dungeon()), room);
}

namespace {

// The cloud game's map with a creature of type 1 on (5, 2), two spare
// creature records and a second map; in the AI table creature type 7 has
// base hit points 64 and type 8 none.
void full_creature_room(gktest::Tk2DungeonWriter &w, CloudGame &) {
    w.place(w.add_record_bytes(4, {0xFE, 0xFF, 1, 255, 50, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}), 0, 5, 2);
    w.add_map({.width = 4, .height = 4});
    for (int i = 1; i < 3; ++i) w.set_square(1, i, 1, gktest::kTk2Floor);
}
void creature_room(gktest::Tk2DungeonWriter &w, CloudGame &g) {
    full_creature_room(w, g);
    // Two records that stand on no square; creating a creature takes one of them.
    for (int i = 0; i < 2; ++i) w.add_record(4, {0, 0, 0, 0, 0, 0, 0});
}

// Creature type 7 starts with a base of 64 hit points, type 8 with none.
// Written once: every game reads the same file, and it is megabytes.
const std::vector<uint8_t> &new_creature_graphics() {
    static const std::vector<uint8_t> file = [] {
        gktest::Tk2GraphicsWriter gw(5, false);
        // Two lookups in a row: the first word maps creature type 7 to AI row 50, the second gives
        // row 50 its base of 64 hit points. Type 8 goes through row 51 to a base of 0.
        gw.add_word(15, 7, 5, 50);
        gw.add_word(25, 50, 4, 64);
        gw.add_word(15, 8, 5, 51);
        gw.add_word(25, 51, 4, 0);
        return gw.bytes();
    }();
    return file;
}

// A CloudGame in which a type-94 timer can succeed: AI table loaded, creature slots set up, sound
// queue bound. `answers` is declared before `g`, so the hooks are installed before the game is
// built and removed after it is gone. The starting hit points follow the table's base of 64, not
// the hook's 10.
struct NewCreatureGame {
    StrikeAnswers answers;
    const std::vector<uint8_t> &graphics = new_creature_graphics();
    Tk2GdatLoader loader{};
    CloudGame g;

    explicit NewCreatureGame(uint32_t seed, bool spare_records = true)
        : g(40, 100, false, false, -1, 0, spare_records ? creature_room : full_creature_room) {
        EXPECT_EQ(tk2_v1_asset_loader_init(&loader, graphics.data(), graphics.size()), 0);
        EXPECT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&loader), 256);
        EXPECT_NE(tk2_v1_caii_array_init(&g_tk2_runtime.caii, 4), nullptr);
        g_tk2_runtime.random_seed = seed;
        g.profile.graphics = &loader;
        tk2_v1_sound_queue_state_init(&g_tk2_runtime.sound, 0);
        // Creation is refused without a bound sound queue, even though no noise is put into it
        // here.
        g_tk2_runtime.sound_bound = 1;
    }
    ~NewCreatureGame() {
        tk2_v1_asset_loader_free(&loader);
        // The AI table is global and filled from this loader, so it is reset with it; otherwise
        // later tests would find these creature types still defined.
        tk2_v1_creature_reset_ai_table();
    }
};

}  // namespace

TEST(Tk2RuntimeNewCreatureTimer, CreatesOnlyOnAFreeSquareOfThePartysMap) {
    struct Case {
        const char *name;
        int map, x, y, type;
        bool created;
        bool spare_records = true;
        // Runs after the game is complete and takes away one thing that creation needs.
        void (*twist)(NewCreatureGame &) = nullptr;
    };
    const Case cases[] = {
        {"an empty square of the party's map", 0, 2, 3, 7, true},
        {"the party's own square", 0, kPartyX, kPartyY, 7, false},
        {"a square a creature holds", 0, 5, 2, 7, false},
        {"outside the map", 0, 9, 2, 7, false},
        {"a map the party is not on", 1, 1, 1, 7, false},
        {"a creature type without hit points", 0, 2, 3, 8, false},
        {"no free creature record", 0, 2, 3, 7, false, false},
        {"no graphics data for its AI start", 0, 2, 3, 7, false, true, [](NewCreatureGame &n) { n.g.profile.graphics = nullptr; }},
        {"no bound sound queue", 0, 2, 3, 7, false, true, [](NewCreatureGame &) { g_tk2_runtime.sound_bound = 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewCreatureGame game(77, c.spare_records);
        ASSERT_TRUE(game.g.bound);
        if (c.twist) c.twist(game);
        Tk2Dungeon *d = game.g.d();
        // Column 9 does not exist on the map, so that case does not ask for a creature there.
        const int before = c.x < 8 ? tk2_v1_get_creature_at(d, c.map, c.x, c.y) : -1;
        const std::vector<uint8_t> image = game.g.image();
        Tk2Timer t{};
        t.due_map = 1u | (uint32_t)c.map << 24;
        t.type = 94;
        t.word_a = (uint16_t)(c.x | c.y << 8);
        t.word_b = (uint16_t)c.type;
        ASSERT_EQ(tk2_v1_source_timer_enqueue(&g_tk2_runtime.timers, &t, 0), 0);
        tk2_v1_runtime_tick(nullptr);
        // A new creature's think is queued; a refusal leaves nothing.
        EXPECT_EQ(game.g.queued(), c.created ? 1u : 0u);
        if (!c.created) {
            EXPECT_EQ(game.g.image(), image);
            if (c.x < 8) EXPECT_EQ(tk2_v1_get_creature_at(d, c.map, c.x, c.y), before);
            EXPECT_EQ(g_tk2_runtime.caii.in_use, 0);
            EXPECT_EQ(g_tk2_runtime.random_seed, 77u) << "a refusal draws nothing";
            continue;
        }
        const int link = tk2_v1_get_creature_at(d, c.map, c.x, c.y);
        ASSERT_GE(link, 0);
        const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, (uint16_t)link);
        const uint8_t *copy = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, nullptr, nullptr, nullptr);
        ASSERT_TRUE(r && copy);
        // Compares the two copies from offset 2 on, leaving out the link word at the front of the
        // record.
        EXPECT_EQ(std::vector<uint8_t>(r + 2, r + 16), std::vector<uint8_t>(copy + 2, copy + 16));
        // 0xFFFE is the end-of-chain mark: the new creature carries nothing.
        EXPECT_EQ(tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r + 2), 0xFFFE);
        EXPECT_EQ(r[4], 7);
        EXPECT_NE(r[5], 255) << "the creature was given its slot and thinks";
        EXPECT_EQ(tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r + 8), 0xFFFF);
        EXPECT_EQ(std::vector<uint8_t>(r + 10, r + 15), std::vector<uint8_t>(5, 0));
        // The low bits are left out because the facing is drawn at random and lies in the lowest
        // two.
        EXPECT_EQ(r[15] & 0xF8, 0xF8);
        EXPECT_EQ(g_tk2_runtime.caii.in_use, 1);
    }
}

// Seven times the base over eight, plus a draw of seven times the base over
// 64: base 64 gives 56 to 63, each of them for some seed; and a creature
// mostly turns towards the party, here straight north of it.
TEST(Tk2RuntimeNewCreatureTimer, HitPointsAndFacing) {
    std::set<int> hit_points;
    int facing_party = 0;
    for (uint32_t seed = 1; seed <= 48; ++seed) {
        NewCreatureGame game(seed);
        ASSERT_TRUE(game.g.bound);
        Tk2Timer t{};
        t.due_map = 1;
        t.type = 94;
        // The square (3, 1) is in the party's column, three squares north of it, so a creature
        // facing the party looks south, direction 2.
        t.word_a = (uint16_t)(kPartyX | 1 << 8);
        t.word_b = 7;
        Tk2TimerRunRecord run{};
        // Called directly, with no tick after it, so the creature is read as it was created,
        // before it can think or turn.
        ASSERT_EQ(tk2_runtime_alloc_new_creature_timer(&g_tk2_runtime, &t, 0, &run), 1);
        EXPECT_EQ(run.declined, 0);
        const int link = tk2_v1_get_creature_at(game.g.d(), 0, kPartyX, 1);
        ASSERT_GE(link, 0);
        const uint8_t *r = tk2_v1_record_pool_address(&g_tk2_runtime.pools, (uint16_t)link);
        hit_points.insert(tk2_v1_record_pool_read_word(&g_tk2_runtime.pools, r + 6));
        if ((r[15] & 3) == 2) ++facing_party;
    }
    // The fixed part is 7 * 64 / 8 = 56 and the draw adds 0 to 7. The seeds are fixed, so the 48
    // runs give the same set each time.
    EXPECT_EQ(hit_points, (std::set<int>{56, 57, 58, 59, 60, 61, 62, 63}));
    // Three draws in four face the party, the rest any way (a quarter of
    // them south as well).
    EXPECT_GT(facing_party, 30);
    EXPECT_LT(facing_party, 48);
}

TEST(Tk2RuntimeNewCreatureTimer, InstalledInTheTicksTable) {
    Tk2TimerDispatchTable table{};
    tk2_runtime_install_mechanism_handlers(&table);
    EXPECT_EQ(table.handlers[94], &tk2_runtime_alloc_new_creature_timer);
}

namespace {

// The creature room with the creature on (5, 2) given an AI slot, and a
// bound sound queue that knows the record move's noise.
struct MoveGame {
    StrikeAnswers answers;
    CloudGame g;
    int creature = -1;

    MoveGame() : g(40, 100, false, false, -1, 0, full_creature_room) {
        Tk2Runtime &rt = g_tk2_runtime;
        EXPECT_NE(tk2_v1_caii_array_init(&rt.caii, 4), nullptr);
        creature = tk2_v1_get_creature_at(g.d(), 0, 5, 2);
        EXPECT_GE(creature, 0);
        EXPECT_EQ(tk2_v1_caii_alloc_to_creature(g.d(), &rt.caii, &rt.timers, 0, 0, (uint16_t)creature, 5, 2), 1);
        // Empties the queue again after the slot allocation, which is handed it, so the tests
        // start counting from no timers.
        tk2_v1_source_timer_queue_init(&rt.timers);
        tk2_v1_sound_queue_state_init(&rt.sound, TK2_SOUND_ENTRIES);
        // The lookup bytes are 3, 0 and 0x89. A type-61 move needs this entry to put its noise
        // into the immediate queue.
        rt.sound.entries[0] = Tk2SoundQueueEntry{0, 3, 0, 0x89, 0, 0};
        rt.sound.entry_count = 1;
        rt.sound_bound = 1;
    }
    // Builds the timer and returns the handler's answer: 1 for a move carried out, 0 for a
    // refusal. The target map goes into the top byte of due_map and the target square into word_a
    // as x and y bytes.
    int32_t move(int type, uint16_t record, int map, int x, int y, Tk2TimerRunRecord *run = nullptr) {
        Tk2Timer t{};
        t.due_map = (uint32_t)map << 24 | 1;
        t.type = (uint8_t)type;
        t.word_a = (uint16_t)(x | y << 8);
        t.word_b = record;
        return tk2_runtime_process_moverec_timer(&g_tk2_runtime, &t, 0, run);
    }
};

}  // namespace

TEST(Tk2RuntimeRecordMoveTimer, MovesThePartyAndCreaturesOrNothing) {
    struct Case {
        const char *name;
        int type;
        bool party;
        int map, x, y;
        // `failure` is compared with the runtime's last failure code, which is 0 after a success.
        // The codes tell the refusals apart: a creature's own square gives 5, the party's square
        // 71 and a full noise queue 9.
        int answer, failure;
        std::string party_at, creature_at;
        void (*twist)(MoveGame &) = nullptr;
    };
    const Case cases[] = {
        {"the party onto a free floor", 60, true, 0, 3, 3, 1, 0, "3,3", "5,2"},
        {"the party onto the creature's square", 60, true, 0, 5, 2, 0, 1, "3,4", "5,2"},
        {"the party onto a wall", 60, true, 0, 0, 0, 0, 1, "3,4", "5,2"},
        {"the party to a map it is not on", 60, true, 1, 1, 1, 0, 1, "3,4", "5,2"},
        {"a creature to a free floor", 60, false, 0, 5, 3, 1, 0, "3,4", "5,3"},
        {"a creature the party hears", 61, false, 0, 5, 3, 1, 0, "3,4", "5,3"},
        {"a creature onto its own square", 60, false, 0, 5, 2, 0, 5, "3,4", "5,2"},
        {"a creature onto the party's square", 60, false, 0, 3, 4, 0, 71, "3,4", "5,2"},
        {"a type-61 move whose noise finds the queue full", 61, false, 0, 5, 3, 0, 9, "3,4", "5,2",
         [](MoveGame &) { g_tk2_runtime.sound.immediate_count = TK2_SOUND_IMMEDIATE; }},
        {"without a bound sound queue", 60, false, 0, 5, 3, 0, 1, "3,4", "5,2",
         [](MoveGame &) { g_tk2_runtime.sound_bound = 0; }},
        {"a creature without an AI slot", 60, false, 0, 5, 3, 0, 1, "3,4", "5,2",
         [](MoveGame &m) {
             uint8_t *r = tk2_v1_dungeon_get_thing_record(m.g.d(), (uint16_t)m.creature, nullptr, nullptr, nullptr);
             // Marks the creature as having no slot in the image copy alone; that is enough for
             // the handler to refuse the move.
             r[5] = 255;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MoveGame m;
        ASSERT_TRUE(m.g.bound);
        if (c.twist) c.twist(m);
        // Taken after the twist, so that a refusal is measured against the state the twist set up.
        const std::vector<uint8_t> before = m.g.image();
        const uint32_t timers_before = g_tk2_runtime.timers.count;
        const uint16_t immediate_before = g_tk2_runtime.sound.immediate_count;
        Tk2TimerRunRecord run{};
        EXPECT_EQ(m.move(c.type, c.party ? 0xFFFF : (uint16_t)m.creature, c.map, c.x, c.y, &run), c.answer);
        EXPECT_EQ(run.declined, c.answer ? 0 : 1);
        EXPECT_EQ(g_tk2_runtime.record_moves.last_failure, c.failure);
        EXPECT_EQ(std::to_string(m.g.position.x) + "," + std::to_string(m.g.position.y), c.party_at);
        int cx = -1, cy = -1;
        // Searches the whole of map 0 for the creature, so one that was lost or put on a wrong
        // square shows up, the former as "-1,-1".
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (tk2_v1_get_creature_at(m.g.d(), 0, x, y) == m.creature) cx = x, cy = y;
        EXPECT_EQ(std::to_string(cx) + "," + std::to_string(cy), c.creature_at);
        // A refusal must leave no half-made move. In the full-queue case this means that the room
        // for the noise is settled before the creature's chain is touched.
        if (!c.answer) {
            EXPECT_EQ(m.g.image(), before);
            EXPECT_EQ(g_tk2_runtime.timers.count, timers_before);
            EXPECT_EQ(g_tk2_runtime.sound.immediate_count, immediate_before);
            EXPECT_EQ(g_tk2_runtime.movements.count, 0u);
        } else if (!c.party) {
            // The creature's AI slot follows it, and the move is logged.
            const Tk2CreatureMovementReceipt &last = g_tk2_runtime.movements.last;
            EXPECT_EQ(g_tk2_runtime.movements.count, 1u);
            EXPECT_EQ(std::vector<int>({last.from_x, last.from_y, last.to_x, last.to_y}),
                      std::vector<int>({5, 2, c.x, c.y}));
            EXPECT_EQ(last.type_id, 1);
            EXPECT_EQ(g_tk2_runtime.sound.immediate_count, c.type == 61 ? 1 : 0) << "the noise of a type-61 move";
        }
    }
}

// A creature moved to another map leaves no entry in the square list on
// the square it left, so that moves between maps never use the list's
// spare room up; both copies of the records follow it.
TEST(Tk2RuntimeRecordMoveTimer, ACreatureMovedBetweenMapsGivesItsSquaresEntryBack) {
    MoveGame m;
    ASSERT_TRUE(m.g.bound);
    const int room = gktest::tk2_square_list_room(m.g.d());
    // Four stops that end where the creature began, alternating between the maps, so each of the
    // 40 moves crosses from one map to the other and the round can repeat.
    const int stops[][3] = {{1, 1, 1}, {0, 5, 3}, {1, 2, 1}, {0, 5, 2}};
    int from[3] = {0, 5, 2};
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const int *to = stops[i % 4];
        ASSERT_EQ(m.move(60, (uint16_t)m.creature, to[0], to[1], to[2]), 1);
        EXPECT_EQ(g_tk2_runtime.movements.last.from_map, from[0]);
        // The creature was alone on its square, so after the move the square must hold nothing at
        // all.
        EXPECT_LT(tk2_v1_dungeon_get_first_thing(m.g.d(), from[0], from[1], from[2]), 0);
        EXPECT_EQ(tk2_v1_get_creature_at(m.g.d(), to[0], to[1], to[2]), m.creature);
        int found = 0;
        // Checks the target square's chain in both copies of the records; `found` tells whether
        // the creature's link is in it.
        EXPECT_EQ(
            tk2_runtime_record_chain_mirrors_complete(&g_tk2_runtime, m.g.d(), to[0], to[1], to[2],
                                                      (uint16_t)m.creature, &found, nullptr),
            1);
        EXPECT_EQ(found, 1);
        // Checked after each move, not just at the end, so a lost entry is reported at the move
        // that lost it.
        EXPECT_EQ(gktest::tk2_square_list_room(m.g.d()), room);
        std::copy(to, to + 3, from);
    }
}

// The chain move between two maps, in both copies of the records, or
// nothing at all.
TEST(Tk2RuntimeRecordMoveTimer, MoveBetweenMaps) {
    struct Case {
        const char *name;
        int from[3], to[3];
        bool end_link;
        int answer;
    };
    const Case cases[] = {
        {"to a floor of map 1", {0, 5, 2}, {1, 1, 1}, false, 1},
        {"from a square that does not hold it", {0, 5, 3}, {1, 1, 1}, false, 0},
        {"to a square that holds it already", {0, 5, 2}, {0, 5, 2}, false, 0},
        {"from outside the map", {0, 40, 2}, {1, 1, 1}, false, 0},
        {"the end-of-chain link", {0, 5, 2}, {1, 1, 1}, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MoveGame m;
        ASSERT_TRUE(m.g.bound);
        const std::vector<uint8_t> before = m.g.image();
        // 0xFFFE marks the end of a chain and names no record, so it must be refused although both
        // squares are good.
        const uint16_t link = c.end_link ? 0xFFFE : (uint16_t)m.creature;
        EXPECT_EQ(tk2_runtime_moverec_move_between_maps(&g_tk2_runtime, m.g.d(), c.from[0], c.from[1], c.from[2],
                                                        c.to[0], c.to[1], c.to[2], link),
                  c.answer);
        if (!c.answer) {
            EXPECT_EQ(m.g.image(), before);
            continue;
        }
        // The squares are written out because just one row succeeds, from (5, 2) on map 0 to (1,
        // 1) on map 1. A further successful row with other squares would need them taken from the
        // case.
        EXPECT_LT(tk2_v1_dungeon_get_first_thing(m.g.d(), 0, 5, 2), 0);
        EXPECT_EQ(tk2_v1_get_creature_at(m.g.d(), 1, 1, 1), m.creature);
        int found = 0;
        EXPECT_EQ(tk2_runtime_record_chain_mirrors_complete(&g_tk2_runtime, m.g.d(), 1, 1, 1, (uint16_t)m.creature,
                                                            &found, nullptr),
                  1);
        EXPECT_EQ(found, 1) << "the record database's chain follows";
    }
}

// The log keeps the last 64 moves: the 65th goes into slot 0 again.
TEST(Tk2RuntimeRecordMoveTimer, TheSixtyFifthMoveOverwritesRingSlotZero) {
    MoveGame m;
    ASSERT_TRUE(m.g.bound);
    for (int i = 0; i < 65; ++i) {
        SCOPED_TRACE(i);
        // Starts with y = 3 because the creature stands on (5, 2) and a move onto its own square
        // is refused. Even rounds go to 3 and odd ones to 2, so the 65th move, with i = 64, ends
        // on 3.
        ASSERT_EQ(m.move(60, (uint16_t)m.creature, 0, 5, i % 2 ? 2 : 3), 1);
    }
    const Tk2CreatureMovementLog &log = g_tk2_runtime.movements;
    EXPECT_EQ(log.count, 65u);
    EXPECT_EQ(g_tk2_runtime.record_moves.successes, 65u);
    // Sequence numbers start at 1, so move n is in slot (n - 1) % 64: 65 goes to slot 0 over move
    // 1, while 2 and 64 are still in slots 1 and 63.
    EXPECT_EQ(log.ring[0].sequence, 65u);
    EXPECT_EQ(log.ring[0].to_y, 3);
    EXPECT_EQ(log.ring[1].sequence, 2u);
    EXPECT_EQ(log.ring[63].sequence, 64u);
    EXPECT_EQ(log.last.sequence, 65u);
}

// The party at (3, 4) facing north is set down elsewhere on its map with a
// new facing; its champions' direction bytes turn with it.
TEST(Tk2RuntimeRecordMoveTimer, PartyDisplacementWithATurn) {
    struct Case {
        const char *name;
        int map, x, y, facing;
        bool moved;
    };
    // Turning on its own square is a valid move for the party, whereas a creature moved onto its
    // own square is refused.
    const Case cases[] = {
        {"a free floor, facing west", 0, 2, 3, 3, true},
        {"its own square, turned about", 0, 3, 4, 2, true},
        {"the creature's square", 0, 5, 2, 1, false},
        {"a wall", 0, 0, 3, 1, false},
        {"outside the map", 0, 9, 3, 1, false},
        {"another map", 1, 1, 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MoveGame m;
        ASSERT_TRUE(m.g.bound);
        Tk2Champion &champion = g_tk2_runtime.party.champions[0];
        // Two different start values, so that a direction byte that is turned can be told from one
        // that is simply overwritten with the new facing.
        champion.direction = 0;
        champion.recruit_direction = 1;
        const std::vector<uint8_t> before = m.g.image();
        Tk2Timer t{};
        t.due_map = (uint32_t)c.map << 24 | 1;
        t.type = 93;
        // This timer packs its square in five-bit fields with the facing above them, not in bytes
        // like types 60 and 61: (2, 3) facing 3 gives 2 + 96 + 3072 = 0xC62.
        t.word_a = (uint16_t)(c.x | c.y << 5 | c.facing << 10);
        EXPECT_EQ(tk2_runtime_move_record_rotate_timer(&g_tk2_runtime, &t, 0, nullptr), c.moved ? 1 : 0);
        const Tk2PartyPosition &p = m.g.position;
        if (!c.moved) {
            EXPECT_EQ(std::vector<int>({p.x, p.y, p.facing, champion.direction, champion.recruit_direction}),
                      std::vector<int>({3, 4, 0, 0, 1}));
            EXPECT_EQ(m.g.image(), before);
            continue;
        }
        // The facing is held in three places, the position, the runtime and the party, and they
        // must agree after the turn.
        EXPECT_EQ(std::vector<int>({p.x, p.y, p.facing, g_tk2_runtime.facing, g_tk2_runtime.party.facing}),
                  std::vector<int>({c.x, c.y, c.facing, c.facing, c.facing}));
        EXPECT_EQ(champion.direction, c.facing);
        // The party faced 0 before, so the turn equals the new facing, and the sum wraps within
        // four directions: from 1, a turn of 3 gives 0 and a turn of 2 gives 3.
        EXPECT_EQ(champion.recruit_direction, (1 + c.facing) & 3);
    }
}

TEST(Tk2RuntimeRecordMoveTimer, InstalledInTheTicksTable) {
    Tk2TimerDispatchTable table{};
    tk2_runtime_install_mechanism_handlers(&table);
    EXPECT_EQ(table.handlers[60], &tk2_runtime_process_moverec_timer);
    EXPECT_EQ(table.handlers[61], &tk2_runtime_process_moverec_timer);
    EXPECT_EQ(table.handlers[93], &tk2_runtime_move_record_rotate_timer);
}

// The cloud routines' small callbacks: the wound a cloud deals, the draws
// and the signed bounds.
TEST(Tk2RuntimeCloudTimer, CloudCallbacks) {
    struct Case {
        const char *name;
        int index, amount;
        uint16_t health, pending;
        int answer, pending_after;
    };
    // The routine answers the damage dealt, or 0 if none. In the capped row 0x7FF0 + 100 is 32852,
    // above 32767, so the pending damage stops at 0x7FFF while the answer is still the full 100.
    const Case cases[] = {
        {"a living champion", 0, 12, 30, 5, 12, 17},
        {"capped at 0x7FFF", 0, 100, 30, 0x7FF0, 100, 0x7FFF},
        {"a dead champion", 0, 12, 0, 5, 0, 5},
        {"nothing to deal", 0, 0, 30, 5, 0, 5},
        {"beyond the party", 1, 12, 30, 5, 0, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloudGame g(40, 100);
        ASSERT_TRUE(g.bound);
        Tk2Champion &hero = g_tk2_runtime.party.champions[0];
        hero.health = c.health;
        hero.pending_damage = c.pending;
        hero.flags = 0;
        EXPECT_EQ(tk2_runtime_cloud_wound_party(&g_tk2_runtime, c.index, c.amount, 0, 0), c.answer);
        EXPECT_EQ((int)hero.pending_damage, c.pending_after);
        // The flag follows the answer: set when a wound was dealt, left clear when the call did
        // nothing.
        EXPECT_EQ((hero.flags & 0x0800) != 0, c.answer != 0);
    }
    CloudGame g(40, 100);
    ASSERT_TRUE(g.bound);
    Tk2Runtime &rt = g_tk2_runtime;
    EXPECT_NE(tk2_runtime_cloud_get_record(&rt, g.cloud), nullptr);
    rt.random_seed = 1234;
    uint32_t seed = 1234;
    // Repeats the generator's step by hand: the seed times the constant plus 11, in 32-bit
    // wrapping arithmetic, with the result taken from bit 8 upwards. randdir keeps two bits.
    EXPECT_EQ(tk2_runtime_cloud_randdir(&rt), (int)((seed * 0xBB40E62Du + 11) >> 8 & 3));
    // Advances the local seed by one step, as the call above did with the runtime's. The next
    // check therefore also fails if a call draws more or less than once.
    seed = seed * 0xBB40E62Du + 11;
    EXPECT_EQ(tk2_runtime_cloud_randbit(&rt), (int)((seed * 0xBB40E62Du + 11) >> 8 & 1));
    const uint32_t before = rt.random_seed;
    EXPECT_EQ(tk2_runtime_cloud_rand16(&rt, 0), 0);
    EXPECT_EQ(rt.random_seed, before) << "no draw for a bound of 0";
    EXPECT_LT(tk2_runtime_cloud_rand16(&rt, 5), 5);
    // The arguments are compared as signed 16-bit numbers: 0xFFFF counts as -1, so it is the
    // minimum against 1 and loses as the maximum.
    EXPECT_EQ(tk2_runtime_cloud_min16(0xFFFF, 1), -1);
    EXPECT_EQ(tk2_runtime_cloud_max16(0xFFFF, 1), 1);
    EXPECT_EQ(tk2_runtime_cloud_max16_ctx(nullptr, -5, -7), -5);
    // A creature type's row, its flags, and the poison it takes (the AI
    // table from graphics data that maps type 50).
    gktest::Tk2GraphicsWriter writer(5, false);
    writer.add_word(15, 50, 5, 40);
    const std::vector<uint8_t> graphics = writer.bytes();
    Tk2GdatLoader loader{};
    ASSERT_EQ(tk2_v1_asset_loader_init(&loader, graphics.data(), graphics.size()), 0);
    ASSERT_EQ(tk2_v1_creature_load_ai_table_from_gdat(&loader), 256);
    const Tk2AiDefinition *row = tk2_runtime_cloud_ai_spec_from_type(&rt, 50);
    ASSERT_NE(row, nullptr);
    // The const form gives the address of the row's bytes in the same table, not a copy.
    EXPECT_EQ(tk2_runtime_cloud_ai_spec_from_type_const(&rt, 50), row->bytes);
    uint16_t flags = 0;
    ASSERT_EQ(tk2_v1_creature_ai_spec_flags(50, &flags), 1);
    EXPECT_EQ(tk2_runtime_cloud_ai_spec_flags(&rt, row), flags);
    EXPECT_EQ(tk2_runtime_cloud_ai_spec_flags(&rt, nullptr), 0);
    // The low four bits of row byte 25 are the poison resistance, and 15 means immune. It is read
    // from the loaded row, so the test holds for whichever branch that value selects.
    const int resistance = row->bytes[25] & 15;
    const int taken = tk2_runtime_cloud_poison_resistance(&rt, 50, 20);
    if (resistance == 15) {
        EXPECT_EQ(taken, 0);
    } else {
        // The amount gets a draw of 0 to 3 added and is then scaled by 8 / (resistance + 2). For
        // 20 points a resistance of 6 leaves 20 to 23, and a resistance of 0 gives 80 to 92.
        EXPECT_GE(taken, 20 * 8 / (resistance + 2));
        EXPECT_LE(taken, 23 * 8 / (resistance + 2));
    }
    EXPECT_EQ(tk2_runtime_cloud_poison_resistance(&rt, 50, 0), 0);
    // Resets the global AI table before its loader is freed, so that the rows loaded here do not
    // carry over into later tests.
    tk2_v1_creature_reset_ai_table();
    tk2_v1_asset_loader_free(&loader);
}
