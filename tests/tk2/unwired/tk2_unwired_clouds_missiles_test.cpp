// The cloud and missile timers: clouds fade, turn into their last stage or
// go, breaking a door on their square; missiles fly a square per step or
// drop when spent. A failed step leaves every byte with the timer queued.
#include "tk2/unwired/tk2_unwired_clouds_missiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/unwired/tk2_unwired_candidate_timers.h"
#include "tk2/rules/tk2_v1_drops.h"

using gktest::Tk2TestCandidate;

namespace {

constexpr int kCreatureType = 2, kCreatureRow = 23, kDoorType = 1, kDoorResistance = 10;

// Type in the low byte and strength in the high one, so (7, 6) is 0x0607. In the stored record
// this word follows the two-byte link, which puts the type at byte 2 and the strength at byte 3.
uint16_t cloud_word(int type, int strength) { return (uint16_t)(type | strength << 8); }

// One 8 x 8 floor map with the party at (1, 1). Clouds can be placed
// anywhere; (6, 6) is a closed breakable door of type A.
struct Layout {
    gktest::Tk2DungeonWriter w;
    uint16_t door;
    Layout() {
        w.add_map({.width = 8, .height = 8, .door_a = kDoorType, .door_a_present = true});
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
        w.set_square(0, 0, 4, gktest::kTk2Wall);
        // State 4 is closed; the door tests read it back from the low three bits of the tile,
        // where 5 means broken.
        w.set_square(0, 6, 6, gktest::kTk2Door, 4);
        door = w.place(w.add_record(0, {0x0080}), 0, 6, 6);  // breakable, type A
        w.add_record(4, {});  // the AI source wants creature records
        w.set_party(1, 1, 0);
    }
};

std::vector<uint8_t> graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, kCreatureType, 5, kCreatureRow);
    g.add_word(15, kCreatureType, 1, 0);
    g.add_word(14, kDoorType, 14, kDoorResistance);
    return g.bytes();
}

// Add receives the dungeon writer and hands links out through captured variables. The bytes are
// taken right after it, so a record added later would not reach the candidate. If the build fails
// the constructor returns early, and ok() lets the test stop before it uses the candidate.
struct Fixture {
    Layout layout;
    std::vector<uint8_t> dungeon;
    std::unique_ptr<Tk2TestCandidate> c;
    // Records are added before the candidate is built.
    template <class Add> explicit Fixture(Add add) {
        add(layout.w);
        dungeon = layout.w.bytes(gktest::Tk2DungeonLayout::Plain);
        c = std::make_unique<Tk2TestCandidate>(dungeon, graphics(), 0, 1, 1);
        if (!c->ok) return;
        Tk2GameLoadCandidate *k = c->get();
        // A fixed, active seed makes the random draws repeat from run to run; with drop_ready at 0
        // the draw callbacks give 0.
        k->drop_seed = 0x1234567u;
        k->drop_ready = 1;
        gk_put_le16(k->party_state.champions[0].bytes + 54, 40);  // can be hurt
        // The sound owner also holds the resurrection cloud's sound.
        Tk2GameLoadSoundOwner &s = k->sound;
        // Entry 0 is copied before the old block is freed. The new block comes from calloc, to
        // match the free used on this array, and then belongs to the sound owner, whose capacity
        // and count must both say 2.
        auto *entries = static_cast<Tk2SoundQueueEntry *>(std::calloc(2, sizeof(Tk2SoundQueueEntry)));
        entries[0] = s.entries[0];
        entries[1].category = 13;
        entries[1].index = 100;
        entries[1].sub = 0x81;  // kind -127
        std::free(s.entries);
        s.entries = entries;
        s.entry_capacity = s.entry_count = 2;
    }
    Tk2GameLoadCandidate *operator->() const { return c->get(); }
    bool ok() const { return c && c->ok; }
    // The candidate keeps records twice, in the pool and in the dungeon image. A step must update
    // both, so tests read a record through each of these two helpers.
    const uint8_t *pool(uint16_t link) const { return tk2_v1_record_pool_address(&(*this)->pool, link); }
    const uint8_t *image(uint16_t link) const {
        int db, index, size;
        return tk2_v1_dungeon_get_thing_record(&(*this)->dungeon, link, &db, &index, &size);
    }
    // Whether the link is in the square's chain (pool and image agree).
    bool on_square(uint16_t link, int x, int y) const {
        // The mask 0x3FFF drops a link's top two bits, so 0x3C00 and 0x7C00 name the same database
        // 15 record. A negative value, 0xFFFE or 0xFFFF ends the walk, and the limit of 64 bounds
        // a chain that loops.
        int32_t at = tk2_v1_dungeon_get_first_thing(&(*this)->dungeon, 0, x, y);
        for (int i = 0; at >= 0 && at < 0xFFFE && i < 64; ++i) {
            if ((at & 0x3FFF) == (link & 0x3FFF)) return true;
            uint16_t next = 0;
            // A link passed on the way must read the same in pool and image. A difference gives
            // false, so a step that changed just one copy shows up as a record that cannot be
            // found. The matching record's own next link is not compared.
            if (!tk2_v1_record_pool_next_link(&(*this)->pool, at, &next)) return false;
            if (gk_le16(image((uint16_t)at)) != next) return false;
            at = next;
        }
        return false;
    }
    int head_type() const { return (*this)->queue.count ? (*this)->timers[(*this)->heap[0]].type : -1; }
    // A cloud timer carries its link in word_b; a missile timer has the link in word_a and packs
    // its square into word_b.
    void queue_cloud(uint16_t link, int x, int y, uint32_t tick = 1000) const {
        c->queue_timer(TK2_CANDIDATE_CLOUD_TIMER_TYPE, tick, 0, x, y, link);
    }
    int cloud_step(Tk2CandidateCloudResult *r, uint32_t tick = 1000) const {
        return tk2_v1_game_load_runtime_session_candidate_proceed_cloud_timer(c->get(), tick, r);
    }
};

}  // namespace

// The cases sit on either side of each limit. Type 7 needs 6 to go on and loses 3, so 6 becomes 3;
// type 40 needs 56 and loses 40, so 56 becomes 16. With one less the cloud goes: its strength is
// reported unchanged and new_type is 101.
TEST(Tk2UnwiredClouds, FadeOrGo) {
    const struct {
        int type, strength;
        bool requeued;
        int strength_after;
    } cases[] = {
        {7, 6, true, 3}, {7, 5, false, 5}, {40, 56, true, 16}, {40, 55, false, 55},
    };
    for (const auto &k : cases) {
        uint16_t cloud = 0;
        Fixture f([&](gktest::Tk2DungeonWriter &w) {
            cloud = w.place(w.add_record(15, {cloud_word(k.type, k.strength)}), 0, 4, 4);
        });
        ASSERT_TRUE(f.ok());
        f.queue_cloud(cloud, 4, 4);
        Tk2CandidateCloudResult r{};
        ASSERT_EQ(f.cloud_step(&r), 1) << k.type << "/" << k.strength;
        EXPECT_EQ(r.requeued, k.requeued ? 1 : 0);
        EXPECT_EQ(r.removed, k.requeued ? 0 : 1);
        EXPECT_EQ(r.old_strength, k.strength);
        EXPECT_EQ(r.new_strength, k.strength_after);
        if (k.requeued) {
            EXPECT_EQ(f.pool(cloud)[3], k.strength_after);
            EXPECT_EQ(f.image(cloud)[3], k.strength_after);
            EXPECT_EQ(f.pool(cloud)[2], k.type);
            ASSERT_EQ(f->queue.count, 1);
            EXPECT_EQ(tk2_timer_tick(f->timers[f->heap[0]]), 1001u);
            EXPECT_TRUE(f.on_square(cloud, 4, 4));
        } else {
            EXPECT_EQ(r.new_type, 101);
            EXPECT_EQ(f->queue.count, 0);
            EXPECT_FALSE(f.on_square(cloud, 4, 4));
            // A removed record has 0xFFFF in its link word, unlike 0xFFFE, which ends a chain.
            EXPECT_EQ(gk_le16(f.pool(cloud)), 0xFFFF);
        }
    }
}

// Type 0 goes at its first step even with strength 90, so strength alone does not decide. It lies
// on the party's own square, and the whole party state is compared to catch a write to any
// champion.
TEST(Tk2UnwiredClouds, HarmlessCloudOnThePartyGoesWithoutHurting) {
    uint16_t cloud = 0;
    Fixture f([&](gktest::Tk2DungeonWriter &w) {
        cloud = w.place(w.add_record(15, {cloud_word(0, 90)}), 0, 1, 1);
    });
    ASSERT_TRUE(f.ok());
    const Tk2CandidateParty party = f->party_state;
    f.queue_cloud(cloud, 1, 1);
    Tk2CandidateCloudResult r{};
    ASSERT_EQ(f.cloud_step(&r), 1);
    EXPECT_EQ(r.removed, 1);
    EXPECT_EQ(r.party_damage, 0);
    EXPECT_EQ(r.champions_hurt, 0u);
    EXPECT_EQ(std::memcmp(&f->party_state, &party, sizeof party), 0);
    EXPECT_FALSE(f.on_square(cloud, 1, 1));
}

// This cloud lasts two steps: 100 becomes 101 with a sound, which uses the extra entry Fixture
// adds, and then 101 goes in silence. The second call reuses r, so sound_queued has to be written
// anew.
TEST(Tk2UnwiredClouds, ResurrectionCloudTurnsThenGoes) {
    uint16_t cloud = 0;
    Fixture f([&](gktest::Tk2DungeonWriter &w) {
        cloud = w.place(w.add_record(15, {cloud_word(100, 0)}), 0, 4, 4);
    });
    ASSERT_TRUE(f.ok());
    f.queue_cloud(cloud, 4, 4);
    Tk2CandidateCloudResult r{};
    ASSERT_EQ(f.cloud_step(&r), 1);
    EXPECT_EQ(r.requeued, 1);
    EXPECT_EQ(r.sound_queued, 1);
    EXPECT_EQ(f.pool(cloud)[2], 101);
    EXPECT_EQ(f.image(cloud)[2], 101);
    ASSERT_EQ(f->queue.count, 1);
    ASSERT_EQ(f.cloud_step(&r, 1001), 1);
    EXPECT_EQ(r.removed, 1);
    EXPECT_EQ(r.sound_queued, 0);
    EXPECT_FALSE(f.on_square(cloud, 4, 4));
    EXPECT_EQ(f->queue.count, 0);
}

TEST(Tk2UnwiredClouds, FireBreaksAClosedDoor) {
    uint16_t cloud = 0;
    Fixture f([&](gktest::Tk2DungeonWriter &w) {
        cloud = w.place(w.add_record(15, {cloud_word(1, 50)}), 0, 6, 6);
    });
    ASSERT_TRUE(f.ok());
    f.queue_cloud(cloud, 6, 6);
    Tk2CandidateCloudResult r{};
    ASSERT_EQ(f.cloud_step(&r), 1);
    EXPECT_EQ(r.door_changed, 1);
    EXPECT_GT(r.door_damage, kDoorResistance);
    EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(&f->dungeon, 0, 6, 6) & 7, 5);
}

// A creature the strike cannot reach (it has no slot) fails the step after
// the door broke: the door is closed again and nothing else changed.
TEST(Tk2UnwiredClouds, FailureAfterTheDoorBrokePutsTheDoorBack) {
    uint16_t cloud = 0;
    Fixture f([&](gktest::Tk2DungeonWriter &w) {
        // The creature's second word has type 2 in the low byte and 0xFF, for no slot, in the high
        // one. It shares the square with the door, so the strike meets it after the door has been
        // dealt with.
        w.place(w.add_record(4, {0xFFFE, 0xFF00 | kCreatureType, 50, 0xFFFF, 0, 0, 0}), 0, 6, 6);
        cloud = w.place(w.add_record(15, {cloud_word(1, 50)}), 0, 6, 6);
    });
    ASSERT_TRUE(f.ok());
    f.queue_cloud(cloud, 6, 6);
    const std::vector<uint8_t> before = f.c->snapshot();
    Tk2CandidateCloudResult r{};
    EXPECT_EQ(f.cloud_step(&r), 0);
    EXPECT_EQ(r.other_type, 1);
    // door_damage keeps what was computed before the failure, while door_changed is back to 0.
    // Without this check the test could pass on a step that failed too early to need the door put
    // back.
    EXPECT_GT(r.door_damage, kDoorResistance);  // the door did break first
    EXPECT_EQ(r.door_changed, 0);
    EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(&f->dungeon, 0, 6, 6) & 7, 4);
    EXPECT_EQ(f.c->snapshot(), before);
    EXPECT_EQ(f.head_type(), TK2_CANDIDATE_CLOUD_TIMER_TYPE);
}

// One candidate serves all the cases, which works because a refusal changes nothing. Each case
// then takes its own timer out, or the next step would meet the old one.
TEST(Tk2UnwiredClouds, RefusalsLeaveTheCandidate) {
    enum Flag { kBadSquare, kOtherType, kChain };
    uint16_t cloud = 0, loose = 0, odd = 0;
    Fixture f([&](gktest::Tk2DungeonWriter &w) {
        cloud = w.place(w.add_record(15, {cloud_word(7, 20)}), 0, 4, 4);
        odd = w.place(w.add_record(15, {cloud_word(50, 20)}), 0, 5, 5);
        // Added but not placed, so no square's chain leads to it. Square (4, 4) does hold a cloud
        // of the same type and strength, so the step has to compare the link itself.
        loose = w.add_record(15, {cloud_word(7, 20)});
        w.record_words(loose)[0] = 0xFFFE;
    });
    ASSERT_TRUE(f.ok());
    const struct {
        const char *what;
        uint16_t link;
        int x, y;
        Flag flag;
    } cases[] = {
        {"outside the map", cloud, 8, 4, kBadSquare},
        {"not a cloud record", f.layout.door, 4, 4, kBadSquare},
        {"a type no step handles", odd, 5, 5, kOtherType},
        {"a cloud not on its square", loose, 4, 4, kChain},
    };
    for (const auto &k : cases) {
        f.queue_cloud(k.link, k.x, k.y);
        const std::vector<uint8_t> before = f.c->snapshot();
        Tk2CandidateCloudResult r{};
        EXPECT_EQ(f.cloud_step(&r), 0) << k.what;
        EXPECT_EQ(r.bad_square, k.flag == kBadSquare) << k.what;
        EXPECT_EQ(r.other_type, k.flag == kOtherType) << k.what;
        EXPECT_EQ(r.chain_failed, k.flag == kChain) << k.what;
        EXPECT_EQ(f.c->snapshot(), before) << k.what;
        Tk2Timer gone{};
        ASSERT_TRUE(tk2_v1_timer_get_and_delete_next(&f->queue, &gone));
        EXPECT_EQ(gone.word_b, k.link) << k.what;
    }
}

// ---- missiles ----------------------------------------------------------

namespace {

// x takes bits 0 to 4, y bits 5 to 9, the direction bits 10 and 11, and the step the bits from 12
// up. (2, 4) with direction 1 and step 4 is 0x4482; one square further in x it is 0x4483.
uint16_t missile_word(int x, int y, int direction, int step) {
    return (uint16_t)(x | y << 5 | direction << 10 | step << 12);
}

struct MissileFixture {
    // Must stay declared before f: members are initialised in order, and building f runs the
    // lambda that stores the link here. Declared after f, the 0 would overwrite it.
    uint16_t missile = 0;
    Fixture f;
    template <class Add>
    MissileFixture(int energy, int second, Add add)
        : f([&](gktest::Tk2DungeonWriter &w) {
              add(w);
              // Its timer is the first queued: entry 0.
              missile = w.place(w.add_record(14, {0, (uint16_t)(energy | second << 8), 0}), 0, 2, 4);
          }) {}
    // The square is fixed at (2, 4) to match where the record was placed; step is the energy one
    // square costs.
    void queue(int direction, int step, uint32_t tick = 1000) const {
        Tk2Timer t{};
        t.due_map = tick;
        t.type = TK2_CANDIDATE_MISSILE_TIMER_TYPE;
        t.word_a = missile;
        t.word_b = missile_word(2, 4, direction, step);
        ASSERT_GE(tk2_v1_timer_queue(&f->queue, &t), 0);
    }
    int step(Tk2CandidateMissileResult *r, uint32_t tick = 1000) const {
        return tk2_v1_game_load_runtime_session_candidate_proceed_missile_timer(f.c->get(), tick, r);
    }
};

}  // namespace

// Energy 4 does not outlast a cost of 4, so the missile ends on its own square and no timer
// follows.
TEST(Tk2UnwiredMissiles, SpentMissileDropsWhereItIs) {
    MissileFixture m(4, 9, [](gktest::Tk2DungeonWriter &) {});
    ASSERT_TRUE(m.f.ok());
    m.queue(1, 4);
    Tk2CandidateMissileResult r{};
    ASSERT_EQ(m.step(&r), 1);
    EXPECT_EQ(r.removed, 1);
    EXPECT_EQ(r.moved, 0);
    EXPECT_FALSE(m.f.on_square(m.missile, 2, 4));
    EXPECT_EQ(gk_le16(m.f.pool(m.missile)), 0xFFFF);
    EXPECT_EQ(gk_le16(m.f.image(m.missile)), 0xFFFF);
    EXPECT_EQ(m.f->queue.count, 0);
}

// Direction 1 raises x by one. Both record values pay the step of 4: energy goes from 20 to 16,
// and second goes from 10 to 6 or, starting at 3, stops at 0 instead of wrapping to 255.
TEST(Tk2UnwiredMissiles, FliesOneSquare) {
    const struct {
        const char *what;
        int second, second_after;
        bool onto_item;
    } cases[] = {
        {"onto an empty square", 10, 6, false},
        {"onto a square holding an item", 3, 0, true},
    };
    for (const auto &k : cases) {
        uint16_t item = 0xFFFF;
        MissileFixture m(20, k.second, [&](gktest::Tk2DungeonWriter &w) {
            if (k.onto_item) item = w.place(w.add_record(10, {1}), 0, 3, 4);
        });
        ASSERT_TRUE(m.f.ok()) << k.what;
        m.queue(1, 4);
        Tk2CandidateMissileResult r{};
        ASSERT_EQ(m.step(&r), 1) << k.what;
        EXPECT_EQ(r.moved, 1);
        EXPECT_EQ(r.new_x, 3);
        EXPECT_EQ(r.new_y, 4);
        EXPECT_EQ(r.energy_before, 20);
        EXPECT_EQ(r.energy_after, 16);
        EXPECT_FALSE(m.f.on_square(m.missile, 2, 4)) << k.what;
        EXPECT_TRUE(m.f.on_square(m.missile, 3, 4)) << k.what;
        if (k.onto_item) EXPECT_TRUE(m.f.on_square(item, 3, 4));
        for (const uint8_t *rec : {m.f.pool(m.missile), m.f.image(m.missile)}) {
            EXPECT_EQ(rec[4], 16) << k.what;
            EXPECT_EQ(rec[5], k.second_after) << k.what;
        }
        ASSERT_EQ(m.f->queue.count, 1);
        // Record and timer name each other: word_a holds the missile's link, and the record's word
        // at byte 6 holds the timer's entry. The requeued timer may get another slot, so the entry
        // is read from the heap and checked in both copies. If the two disagree, a step is refused
        // with bad_field.
        const int16_t entry = m.f->heap[0];
        const Tk2Timer &t = m.f->timers[entry];
        EXPECT_EQ(t.due_map, 1001u);
        EXPECT_EQ(t.word_a, m.missile);
        EXPECT_EQ(t.word_b, missile_word(3, 4, 1, 4));
        EXPECT_EQ(gk_le16(m.f.pool(m.missile) + 6), (uint16_t)entry) << k.what;
        EXPECT_EQ(gk_le16(m.f.image(m.missile) + 6), (uint16_t)entry) << k.what;
    }
}

// Blocked missiles fail the same way at every call: nothing spins forward.
TEST(Tk2UnwiredMissiles, BlockedMissileFailsEveryTimeUnchanged) {
    MissileFixture m(20, 5, [](gktest::Tk2DungeonWriter &) {});
    ASSERT_TRUE(m.f.ok());
    m.queue(3, 4);  // west of (2, 4) ... (1, 4), then the wall at (0, 4)
    Tk2CandidateMissileResult r{};
    ASSERT_EQ(m.step(&r), 1);
    ASSERT_EQ(r.new_x, 1);
    // Taken after the good step. The missile still has energy 16 here, so it is the wall that
    // stops it and not exhaustion.
    const std::vector<uint8_t> before = m.f.c->snapshot();
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(m.step(&r, 1001), 0) << "call " << call;
        EXPECT_EQ(r.blocked, 1);
        EXPECT_EQ(r.check, 0u);
        EXPECT_EQ(m.f.c->snapshot(), before) << "call " << call;
        EXPECT_EQ(m.f.head_type(), TK2_CANDIDATE_MISSILE_TIMER_TYPE);
    }
}

TEST(Tk2UnwiredMissiles, FieldsThatDoNotAgreeAreRefused) {
    MissileFixture m(20, 5, [](gktest::Tk2DungeonWriter &) {});
    ASSERT_TRUE(m.f.ok());
    // The record names another timer entry than its own.
    tk2_v1_record_pool_write_word(&m.f->pool, tk2_v1_record_pool_address_mut(&m.f->pool, m.missile) + 6, 9);
    // The first queued timer gets entry 0, which the 9 just written contradicts. The snapshot
    // follows that write, so the altered word is part of what must stay unchanged.
    m.queue(1, 4);
    const std::vector<uint8_t> before = m.f.c->snapshot();
    Tk2CandidateMissileResult r{};
    EXPECT_EQ(m.step(&r), 0);
    EXPECT_EQ(r.bad_field, 1);
    EXPECT_EQ(m.f.c->snapshot(), before);
}

// ---- damage callbacks ----------------------------------------------------

TEST(Tk2UnwiredClouds, CallbacksReadTheCandidate) {
    Fixture f([](gktest::Tk2DungeonWriter &) {});
    ASSERT_TRUE(f.ok());
    Tk2GameLoadCandidate *c = f.c->get();
    EXPECT_EQ(tk2_game_load_candidate_cloud_min16(c, -5, 3), -5);
    // The negative input shows the compare is signed: read as unsigned, -5 would be 65531 and win
    // the maximum.
    EXPECT_EQ(tk2_game_load_candidate_cloud_max16(c, -5, 3), 3);
    EXPECT_NE(tk2_game_load_candidate_cloud_get_record(c, f.layout.door), nullptr);
    EXPECT_NE(tk2_game_load_candidate_cloud_ai_spec_from_type(c, kCreatureType), nullptr);
    // A seed that is not active gives 0 and stays as it is.
    c->drop_ready = 0;
    const uint32_t seed = c->drop_seed;
    EXPECT_EQ(tk2_game_load_candidate_cloud_randbit(c), 0);
    EXPECT_EQ(tk2_game_load_candidate_cloud_randdir(c), 0);
    EXPECT_EQ(c->drop_seed, seed);
    c->drop_ready = 1;
    // Poison resistance r (byte 25, low bits) scales by 8 / (r + 2) after a
    // direction draw is added; 15 is immunity.
    uint8_t *row = c->ai_source.rows[kCreatureRow].bytes;
    const struct {
        int resistance, damage;
    } cases[] = {{0, 10}, {6, 20}, {15, 30}};
    for (const auto &k : cases) {
        row[25] = (uint8_t)k.resistance;
        // A copy of the seed makes the same draw, which predicts the result without moving the
        // candidate's seed. With a draw of 1, resistance 0 and damage 10 give 11 * 8 / 2 = 44, and
        // resistance 6 and damage 20 give 21 * 8 / 8 = 21.
        uint32_t twin = c->drop_seed;
        const int draw = tk2_v1_drops_randdir(&twin);
        const int expected = k.resistance == 15 ? 0 : (k.damage + draw) * 8 / (k.resistance + 2);
        EXPECT_EQ(tk2_game_load_candidate_cloud_poison_resistance(c, kCreatureType, k.damage), expected)
            << k.resistance;
        // Equal seeds show that the callback used exactly one direction draw; for the immune case
        // the seed is not compared.
        if (k.resistance != 15) EXPECT_EQ(c->drop_seed, twin);
    }
    // With the pool marked invalid, even a link that resolved above must give null.
    c->pool.valid = 0;
    EXPECT_EQ(tk2_game_load_candidate_cloud_get_record(c, f.layout.door), nullptr);
    c->pool.valid = 1;
}
