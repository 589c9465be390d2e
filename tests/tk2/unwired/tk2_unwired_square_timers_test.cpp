// The candidate's ornament, pending-sound and destroy-door timers.
#include "tk2/unwired/tk2_unwired_square_timers.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"

using gktest::Tk2TestCandidate;

namespace {

// A 6 x 6 floor map with a door at (2, 2) and, on the wall at (5, 5), an
// animating decorated actuator showing wall ornament 1 at frame 0.
struct Layout {
    // The writer is kept as a member because Square asks it for the dungeon bytes once this
    // constructor has placed everything; actuator is the link that the timers carry in their
    // words.
    gktest::Tk2DungeonWriter w;
    uint16_t actuator;
    explicit Layout(uint8_t ornament_byte) {
        w.add_map({.width = 6, .height = 6});
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
        w.set_square(0, 2, 2, gktest::kTk2Door, 0);
        w.set_square(0, 5, 5, gktest::kTk2Wall, 0x0F);
        // The 0x01 is the animate bit, which the tests read back as byte(4) & 1, so these six
        // bytes begin at record offset 2. The high nibble of ornament_byte is the ornament's
        // ordinal in the map's wall list: 0x10 gives 1, 0x20 gives 2 and 0x00 gives 0.
        actuator = w.place(w.add_record_bytes(3, {0x00, 0x00, 0x01, ornament_byte, 0x00, 0x00}), 0, 5, 5);
        w.place(w.add_record(10, {1}), 0, 3, 3);
        w.add_record(4, {});
        w.set_party(1, 1, 0);
    }
};

// Wall ornament graphics 7 animates over 4 frames.
std::vector<uint8_t> graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, 2, 5, 23);
    // Category 9, graphics 7: the closing 4 is the length at which the animator stops and the
    // delay that the noise timer adds when it queues itself again.
    g.add_word(9, 7, 13, 4);
    return g.bytes();
}

// The layout must stay declared before the candidate: members are initialised in declaration
// order, and the candidate is built from the layout's bytes.
struct Square {
    Layout layout;
    Tk2TestCandidate c;
    explicit Square(uint8_t ornament_byte = 0x10)
        : layout(ornament_byte), c(layout.w.bytes(gktest::Tk2DungeonLayout::Plain), graphics(), 0, 1, 1) {
        // Loads the ornament lists of map 0 by hand. Ordinals count from 1, so ordinal 1 finds
        // wall_list[0], graphics 7, and with a wall_count of 1 an ordinal of 0 or 2 finds nothing.
        c->lists_map = 0;
        c->wall_count = 1;
        c->wall_list[0] = 7;
    }
    // Looks the record up in the live pool on each call, so a test sees what a timer has just
    // written to it.
    uint8_t byte(int i) const { return tk2_v1_record_pool_address(&c->pool, layout.actuator)[i]; }
    // The ASSERT inside only leaves this helper: when the queue refuses the timer, the calling
    // test is marked failed but still runs on.
    void queue(int type, uint16_t word_a, uint16_t word_b, uint32_t tick = 1000) const {
        Tk2Timer t{};
        t.due_map = tick;
        t.type = (uint8_t)type;
        t.word_a = word_a;
        t.word_b = word_b;
        ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    }
    // The heap holds indices into the timer array, the earliest timer first. An empty queue gives
    // 0, which no test here uses as a due tick.
    uint32_t head_tick() const { return c->queue.count ? tk2_timer_tick(c->timers[c->heap[0]]) : 0; }
};

}  // namespace

// Frame by frame to the animation's length, then the animate bit goes and
// the record's noise timer stops.
TEST(Tk2UnwiredSquareTimers, AnimatorRunsItsLengthThenStopsTheNoise) {
    Square s;
    ASSERT_TRUE(s.c.ok);
    s.queue(TK2_CANDIDATE_ORNAMENT_ANIMATOR_TIMER_TYPE, s.layout.actuator, 1);
    for (int counter = 1; counter <= 4; ++counter) {
        SCOPED_TRACE(counter);
        Tk2CandidateOrnamentAnimatorResult r{};
        // The first call runs at tick 1000, and each call before the last queues the next frame
        // one tick later: counter 1 leaves a timer due at 1001. The fourth call reaches the length
        // and queues nothing.
        ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_ornate_animator_timer(
                      s.c.get(), 999 + counter, &r),
                  1);
        EXPECT_EQ(r.new_counter, counter);
        EXPECT_EQ(r.animation_length, 4);
        // The frame counter sits above the low seven bits of the word at offset 2. Counter 3 is
        // stored as 0x0180, so byte 2 is 0x80 and byte 3 is 0x01.
        EXPECT_EQ((s.byte(3) << 8 | s.byte(2)) >> 7, counter);
        EXPECT_EQ(r.queued_again, counter < 4);
        EXPECT_EQ(s.byte(4) & 1, counter < 4 ? 1 : 0);
        if (counter < 4) EXPECT_EQ(s.head_tick(), 1000u + counter);
    }
    EXPECT_EQ(s.c->queue.count, 0);
    // Square timers pack x in the low byte and y in the high byte of the word, here (5, 5). Four
    // frames have left 4 << 7 = 0x0200 in the record, so the zero expected in byte 3 below shows
    // that stopping the noise also resets the frame.
    s.queue(TK2_CANDIDATE_ORNAMENT_NOISE_TIMER_TYPE, 5 | 5 << 8, s.layout.actuator, 1010);
    Tk2CandidateOrnamentNoiseResult r{};
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_ornate_noise_timer(s.c.get(), 1010, &r), 1);
    EXPECT_EQ(r.stopped, 1);
    EXPECT_EQ(r.requeued, 0);
    EXPECT_EQ(s.byte(3), 0);
    EXPECT_EQ(s.c->queue.count, 0);
}

TEST(Tk2UnwiredSquareTimers, NoiseOfAnAnimatingOrnamentComesBackAfterItsLength) {
    Square s;
    ASSERT_TRUE(s.c.ok);
    s.queue(TK2_CANDIDATE_ORNAMENT_NOISE_TIMER_TYPE, 5 | 5 << 8, s.layout.actuator);
    Tk2CandidateOrnamentNoiseResult r{};
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_ornate_noise_timer(s.c.get(), 1000, &r), 1);
    EXPECT_EQ(r.requeued, 1);
    EXPECT_EQ(r.category, 9);
    EXPECT_EQ(r.graphics_index, 7);
    // Due again at the current tick plus the animation's length: 1000 + 4.
    EXPECT_EQ(s.head_tick(), 1004u);
}

// An ornament the map does not list, or a map whose lists are not loaded:
// both ornament timers fail and nothing moves.
TEST(Tk2UnwiredSquareTimers, AnOrnamentTheMapDoesNotListFailsUnchanged) {
    const struct {
        const char *what;
        uint8_t ornament_byte;
        int lists_map;
    } cases[] = {
        {"ordinal 2 of 1", 0x20, 0},
        {"ordinal 0", 0x00, 0},
        {"lists of another map", 0x10, 1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        for (int type : {TK2_CANDIDATE_ORNAMENT_ANIMATOR_TIMER_TYPE, TK2_CANDIDATE_ORNAMENT_NOISE_TIMER_TYPE}) {
            // Each timer type gets a fresh candidate, so that neither run can disturb the other's
            // snapshot.
            Square s(k.ornament_byte);
            ASSERT_TRUE(s.c.ok);
            s.c->lists_map = k.lists_map;
            if (type == TK2_CANDIDATE_ORNAMENT_ANIMATOR_TIMER_TYPE)
                s.queue(type, s.layout.actuator, 1);
            else
                s.queue(type, 5 | 5 << 8, s.layout.actuator);
            // Taken after queueing, so an equal snapshot also proves that the failed timer is
            // still in the queue.
            const auto before = s.c.snapshot();
            int ok;
            if (type == TK2_CANDIDATE_ORNAMENT_ANIMATOR_TIMER_TYPE) {
                Tk2CandidateOrnamentAnimatorResult r{};
                ok = tk2_v1_game_load_runtime_session_candidate_proceed_ornate_animator_timer(s.c.get(), 1000, &r);
                // The animator has two flags for these failures and either will do here, whereas
                // the noise timer reports no_ornament in all three cases.
                EXPECT_EQ(r.no_ornament || r.not_actuator_or_wrong_map, 1);
            } else {
                Tk2CandidateOrnamentNoiseResult r{};
                ok = tk2_v1_game_load_runtime_session_candidate_proceed_ornate_noise_timer(s.c.get(), 1000, &r);
                EXPECT_EQ(r.no_ornament, 1);
            }
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(s.c.snapshot(), before);
        }
    }
}

TEST(Tk2UnwiredSquareTimers, PendingSoundPlaysOnlyWhereSomeoneListens) {
    const struct {
        const char *what;
        int map;
        bool enabled;
        int queued, not_audible;
    } cases[] = {
        {"the current map", 0, true, 1, 0},
        {"a map nobody hears", 5, true, 0, 1},
        {"a sound owner not enabled", 0, false, 0, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Square s;
        ASSERT_TRUE(s.c.ok);
        s.c->sound.enable[0] = k.enabled;
        uint8_t *slot = s.c->sound_slots[3];
        gk_put_le32(slot, 1);
        slot[4] = 3, slot[5] = 0, slot[6] = 0x89;  // the fixture's one sound
        slot[7] = (uint8_t)k.map, slot[8] = 2, slot[9] = 2;
        gk_put_le16(slot + 10, 100);
        gk_put_le16(slot + 12, 80);
        // The first word is the index of the sound slot filled above. A slot is in use while its
        // leading 32-bit value is not 0.
        s.queue(TK2_CANDIDATE_SOUND_TIMER_TYPE, 3, 0);
        const uint16_t pending = s.c->sound.list_a_count;
        Tk2CandidateSoundTimerResult r{};
        if (!k.enabled) {
            // Heard, but the owner may not play: the timer fails unchanged.
            const auto before = s.c.snapshot();
            EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_process_sound_timer(s.c.get(), 1000, &r), 0);
            EXPECT_EQ(r.owner_failed, 1);
            EXPECT_EQ(s.c.snapshot(), before);
            continue;
        }
        ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_process_sound_timer(s.c.get(), 1000, &r), 1);
        EXPECT_EQ(r.sound_queued, k.queued);
        EXPECT_EQ(r.not_audible, k.not_audible);
        // The slot is given back even when nobody hears the sound, otherwise an inaudible sound
        // would hold it for good.
        EXPECT_EQ(gk_le32(slot), 0u);
        EXPECT_EQ(s.c->sound.list_a_count, pending + k.queued);
    }
}

TEST(Tk2UnwiredSquareTimers, DestroyingTwiceChangesOnce) {
    Square s;
    ASSERT_TRUE(s.c.ok);
    for (int round = 0; round < 2; ++round) {
        s.queue(TK2_CANDIDATE_DESTROY_DOOR_TIMER_TYPE, 2 | 2 << 8, 0);
        Tk2CandidateDestroyDoorResult r{};
        ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_destroy_door_timer(s.c.get(), 1000, &r), 1);
        // The second round finds the door already destroyed: the timer still succeeds and leaves
        // the queue, but reports no change.
        EXPECT_EQ(r.changed, round == 0);
        EXPECT_EQ(tk2_v1_dungeon_get_tile_raw(&s.c->dungeon, 0, 2, 2) & 7, 5);
        EXPECT_EQ(s.c->queue.count, 0);
    }
    // A square outside the map is refused and the timer stays.
    s.queue(TK2_CANDIDATE_DESTROY_DOOR_TIMER_TYPE, 9 | 2 << 8, 0);
    // x is 9 on a map 6 squares wide. Unlike the repeated destruction, this refusal must keep its
    // timer queued.
    const auto before = s.c.snapshot();
    Tk2CandidateDestroyDoorResult r{};
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_destroy_door_timer(s.c.get(), 1000, &r), 0);
    EXPECT_EQ(r.square_unreadable, 1);
    EXPECT_EQ(s.c.snapshot(), before);
}
