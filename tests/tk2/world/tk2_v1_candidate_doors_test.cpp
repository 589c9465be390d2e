// The candidate's door-step timer: a door moves one state per step with its
// sound, and a door closing on the party or a creature hurts them, springs
// back and is due again two ticks later. A failed step leaves the candidate
// byte-identical with its timer queued.
#include "tk2/world/tk2_v1_candidate_doors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/world/tk2_v1_candidate_mechanisms.h"

using gktest::Tk2TestCandidate;

namespace {

constexpr uint16_t kClosing = 0x0400, kOpening = 0x0600;  // moving, bit 9 the direction
constexpr int kStrength = 12;

// One 8 x 8 floor map whose door type A is door item 1. Doors at (1, 1)
// where the party stands, at (3, 3), at (5, 5) over a creature, and at
// (6, 6) holding another door record first.
struct Layout {
    gktest::Tk2DungeonWriter w;
    uint16_t party_door, door, creature_door, creature, stranger;
    Layout() {
        w.add_map({.width = 8, .height = 8, .door_a = 1, .door_a_present = true});
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
        for (int at : {1, 3, 5, 6}) w.set_square(0, at, at, gktest::kTk2Door, 0);
        party_door = w.place(w.add_record(0, {0}), 0, 1, 1);
        door = w.place(w.add_record(0, {0}), 0, 3, 3);
        creature_door = w.place(w.add_record(0, {0}), 0, 5, 5);
        creature = w.place(w.add_record(4, {0xFFFE, 0xFF02, 50, 0xFFFF, 0, 0, 0}), 0, 5, 5);
        stranger = w.place(w.add_record(0, {0}), 0, 6, 6);
        w.set_party(1, 1, 0);
    }
};

std::vector<uint8_t> graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, 2, 5, 23);  // creature type 2: AI row 23
    g.add_word(15, 2, 1, 0);   // its class
    g.add_word(14, 1, 15, kStrength);
    return g.bytes();
}

struct Fixture {
    Layout layout;
    Tk2TestCandidate c;
    explicit Fixture(bool door_sounds = true)
        : c(layout.w.bytes(gktest::Tk2DungeonLayout::Plain), graphics(), 0, 1, 1) {
        c->drop_seed = 0x1234567u;
        c->drop_ready = 1;
        gk_put_le16(c->party_state.champions[0].bytes + 54, 1);  // can be hurt
        c->party_state.champions[0].bytes[257] = 7;
        if (door_sounds) give_sounds();
    }
    Tk2GameLoadCandidate *operator->() const { return c.get(); }
    // The sound owner also holds the door, collision and cry sounds.
    void give_sounds() const {
        static const uint8_t kSounds[][2] = {{14, 142}, {14, 143}, {22, 138}, {15, 2}, {21, 133}};
        Tk2GameLoadSoundOwner &s = c->sound;
        auto *entries = static_cast<Tk2SoundQueueEntry *>(std::calloc(6, sizeof(Tk2SoundQueueEntry)));
        entries[0] = s.entries[0];
        for (int i = 0; i < 5; ++i) {
            entries[i + 1].category = kSounds[i][0];
            entries[i + 1].index = kSounds[i][1];
            entries[i + 1].sub = 0xFE;
        }
        std::free(s.entries);
        s.entries = entries;
        s.entry_capacity = s.entry_count = 6;
    }
    void door(uint16_t link, int x, int y, int state, uint16_t flags) const {
        ASSERT_EQ(tk2_v1_dungeon_set_tile_raw(&c->dungeon, 0, x, y, state), 0);
        int db, index, size;
        uint8_t *rec = tk2_v1_dungeon_get_thing_record(&c->dungeon, link, &db, &index, &size);
        ASSERT_NE(rec, nullptr);
        gk_put_le16(rec + 2, flags);
        gk_put_le16(tk2_v1_record_pool_address_mut(&c->pool, link) + 2, flags);
    }
    uint16_t flags(uint16_t link) const {
        int db, index, size;
        return gk_le16(tk2_v1_dungeon_get_thing_record(&c->dungeon, link, &db, &index, &size) + 2);
    }
    int state(int x, int y) const { return tk2_v1_dungeon_get_tile_raw(&c->dungeon, 0, x, y) & 7; }
    int step(Tk2CandidateDoorStepResult *r) const {
        return tk2_v1_game_load_runtime_session_candidate_proceed_door_step_timer(c.get(), 1000, r);
    }
    // The timers queued, earliest first.
    std::vector<Tk2Timer> drain() const {
        std::vector<Tk2Timer> out;
        Tk2Timer t;
        while (tk2_v1_timer_get_and_delete_next(&c->queue, &t)) out.push_back(t);
        return out;
    }
    int deferred_sound(int category) const {
        for (const Tk2SoundDeferred &d : c->sound.deferred)
            if (d.used && d.category == category) return d.id;
        return -1;
    }
    // A creature slot and a think timer for the creature under the door.
    bool wake() const {
        return tk2_v1_game_load_runtime_session_candidate_activate_moverec_caii(
                   c.get(), layout.creature, 5, 5, nullptr) == 1;
    }
    uint8_t &ai_flags() const { return c->ai_source.rows[23].bytes[0]; }
};

}  // namespace

// Steps without a collision, one state at a time, with the door sound.
TEST(Tk2CandidateDoorSteps, NormalSteps) {
    struct Case {
        const char *what;
        int state;
        uint16_t flags;
        int state_after;
        uint16_t flags_after;
        int sound;         // item of category 14, -1 none
        uint32_t next_due; // 0: nothing queued again
    } cases[] = {
        {"a door not moving", 2, 0x0000, 2, 0x0000, -1, 0},
        {"closing at 3 steps to 4 and stops", 3, kClosing, 4, 0x0000, 143, 0},
        {"opening at 1 steps to 0 and stops", 1, kOpening, 0, 0x0200, 142, 0},
        {"closing at 1 steps on", 1, kClosing, 2, kClosing | 0x1000, 142, 1001},
        {"a destroyed door", 5, kClosing, 5, kClosing, -1, 0},
    };
    for (const Case &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        f.door(f.layout.door, 3, 3, k.state, k.flags);
        f.c.queue_timer(TK2_DOOR_STEP_TIMER_TYPE, 1000, 0, 3, 3, f.layout.door);
        Tk2CandidateDoorStepResult r{};
        ASSERT_EQ(f.step(&r), 1) << k.what;
        EXPECT_EQ(f.state(3, 3), k.state_after) << k.what;
        EXPECT_EQ(f.flags(f.layout.door), k.flags_after) << k.what;
        EXPECT_EQ(f.deferred_sound(14), k.sound) << k.what;
        std::vector<Tk2Timer> queued = f.drain();
        std::erase_if(queued, [](const Tk2Timer &t) { return t.type != TK2_DOOR_STEP_TIMER_TYPE; });
        ASSERT_EQ(queued.size(), k.next_due ? 1u : 0u) << k.what;
        if (k.next_due) EXPECT_EQ(tk2_timer_tick(queued[0]), k.next_due) << k.what;
        EXPECT_NE(r.check, 0u) << k.what;
    }
}

// Closing on the party at 2: the door springs open, the champion is hurt
// and cries out, and the door tries again two ticks later.
TEST(Tk2CandidateDoorSteps, ClosingOnTheParty) {
    Fixture f;
    ASSERT_TRUE(f.c.ok);
    f.door(f.layout.party_door, 1, 1, 2, kClosing);
    f.c.queue_timer(TK2_DOOR_STEP_TIMER_TYPE, 1000, 0, 1, 1, f.layout.party_door);
    Tk2CandidateDoorStepResult r{};
    ASSERT_EQ(f.step(&r), 1);
    EXPECT_EQ(r.hit_party, 1);
    EXPECT_EQ(r.hurt_mask, 1);
    EXPECT_EQ(f.state(1, 1), 0);
    EXPECT_EQ(f.flags(f.layout.party_door), kClosing | 0x1000);
    const uint8_t *champion = f->party_state.champions[0].bytes;
    EXPECT_GE(gk_le16(champion + 48), kStrength - 2);
    EXPECT_EQ(gk_le16(champion + 50) & 0x800, 0x800);
    EXPECT_EQ(f.deferred_sound(22), 138);
    const std::vector<Tk2Timer> queued = f.drain();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].type, TK2_DOOR_STEP_TIMER_TYPE);
    EXPECT_EQ(tk2_timer_tick(queued[0]), 1002u);
    EXPECT_EQ(queued[1].type, 21) << "the cry's follow-up";
    EXPECT_EQ(tk2_timer_tick(queued[1]), 1000u + 200 - 1);
}

// A creature under a closing door: let through by its AI flags, or hit
// once the door reaches its threshold.
TEST(Tk2CandidateDoorSteps, ClosingOnACreature) {
    struct Case {
        const char *what;
        uint8_t ai_flags;
        uint16_t door_flags;
        int state, state_after;
        int hit;
    } cases[] = {
        {"AI flag bit 5 lets the door close", 0x20, kClosing, 2, 3, 0},
        {"below its threshold the door keeps closing", 0xC0, kClosing | 0x20, 2, 3, 0},
        {"at its threshold the door hits and springs back", 0xC0, kClosing | 0x20, 3, 2, 1},
        {"without a threshold the door hits at once", 0x00, kClosing, 1, 0, 1},
    };
    for (const Case &k : cases) {
        Fixture f;
        ASSERT_TRUE(f.c.ok);
        ASSERT_TRUE(f.wake()) << k.what;
        f.ai_flags() = (uint8_t)((f.ai_flags() & 0x1F) | k.ai_flags);
        f.door(f.layout.creature_door, 5, 5, k.state, k.door_flags);
        f.c.queue_timer(TK2_DOOR_STEP_TIMER_TYPE, 1000, 0, 5, 5, f.layout.creature_door);
        Tk2CandidateDoorStepResult r{};
        ASSERT_EQ(f.step(&r), 1) << k.what;
        EXPECT_EQ(r.hit_creature, k.hit) << k.what;
        EXPECT_EQ(f.state(5, 5), k.state_after) << k.what;
        EXPECT_EQ(f.flags(f.layout.creature_door) & 0x1000, 0x1000) << k.what;
        if (k.hit) {
            EXPECT_EQ(f.deferred_sound(15), 2) << k.what;
            EXPECT_EQ(f.deferred_sound(21), 133) << k.what;
            const uint8_t slot = f.c.record(f.layout.creature)[5];
            EXPECT_TRUE(r.damage == kStrength || r.damage == kStrength / 2) << k.what;
            EXPECT_EQ(f->caii_slots.slots[slot].damage, r.damage) << k.what;
            // Still one think timer for it, named by its slot.
            const int16_t ticket = (int16_t)f->caii_slots.slots[slot].ticket;
            ASSERT_TRUE(ticket >= 0 && ticket < f->timer_capacity) << k.what;
            EXPECT_TRUE(f->timers[ticket].type == 33 || f->timers[ticket].type == 34) << k.what;
            EXPECT_GE(tk2_v1_timer_get_heap_index(&f->queue, ticket), 0) << k.what;
        }
        std::vector<Tk2Timer> queued = f.drain();
        std::erase_if(queued, [](const Tk2Timer &t) { return t.type != TK2_DOOR_STEP_TIMER_TYPE; });
        ASSERT_EQ(queued.size(), 1u) << k.what;
        EXPECT_EQ(tk2_timer_tick(queued[0]), k.hit ? 1002u : 1001u) << k.what;
    }
}

// Steps that cannot be carried out change nothing and keep their timer.
TEST(Tk2CandidateDoorSteps, FailedStepsChangeNothing) {
    struct Case {
        const char *what;
        bool door_sounds;
        int x, y;
        uint16_t (*link)(const Layout &);
    } cases[] = {
        {"a cry the sound owner refuses", false, 1, 1,
         [](const Layout &l) { return l.party_door; }},
        {"another door first on the square", true, 6, 6, [](const Layout &l) { return l.door; }},
        {"a payload that is not a door", true, 5, 5, [](const Layout &l) { return l.creature; }},
    };
    for (const Case &k : cases) {
        Fixture f(k.door_sounds);
        ASSERT_TRUE(f.c.ok);
        f.door(f.layout.party_door, 1, 1, 2, kClosing);
        f.door(f.layout.stranger, 6, 6, 2, kClosing);
        f.door(f.layout.door, 3, 3, 2, kClosing);
        const uint16_t link = k.link(f.layout);
        f.c.queue_timer(TK2_DOOR_STEP_TIMER_TYPE, 1000, 0, k.x, k.y, link);
        const std::vector<uint8_t> before = f.c.snapshot();
        Tk2CandidateDoorStepResult r{};
        EXPECT_EQ(f.step(&r), 0) << k.what;
        EXPECT_EQ(f->queue.count, 1) << k.what;
        EXPECT_TRUE(f.c.snapshot() == before) << k.what;
    }
    // Seen from the callbacks: a wound needs a champion that can be hurt.
    Fixture f;
    EXPECT_EQ(tk2_game_load_candidate_cloud_wound_party(f.c.get(), 1, 5), 0);
    EXPECT_EQ(tk2_game_load_candidate_cloud_wound_party(f.c.get(), 0, 0), 0);
    gk_put_le16(f->party_state.champions[0].bytes + 48, 32760);
    EXPECT_EQ(tk2_game_load_candidate_cloud_wound_party(f.c.get(), 0, 20), 20);
    EXPECT_EQ(gk_le16(f->party_state.champions[0].bytes + 48), 32767);
    f->drop_ready = 0;
    EXPECT_EQ(tk2_game_load_candidate_cloud_rand16(f.c.get(), 10), 0);
}
