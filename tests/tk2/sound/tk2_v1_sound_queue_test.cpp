/*
 * Files requests with the sound queue through a small fixture, then reads back the result struct,
 * the list counts and the calls that reach a recording player. A request is turned into an offset
 * in the party's frame, checked against the refusal rules and put on one of three lists; a flush
 * then plays the immediate list in rank order and empties it. Other tests call the loudness,
 * lookup and table binding functions directly. Fixtures are built afresh inside the tests, so no
 * queue state carries over from one to the next.
 */
#include "tk2/sound/tk2_v1_sound_queue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Played {
    int sample, volume, dx, dy;
};
struct Recorder {
    std::vector<Played> plays;
    // Static so that it fits the queue's plain function pointer; the recorder comes back through
    // the context argument.
    static int play(void *c, int sample, int volume, int dx, int dy) {
        static_cast<Recorder *>(c)->plays.push_back({sample, volume, dx, dy});
        return 1;
    }
};

int manhattan(void *, int, int) { return 0; }  // never farther than the offsets say

// A queue whose entries (class 1, id i, kind 0) have reference 40 + i and
// sample 100 + i, for i 0-9, played into a recorder.
struct Queue {
    std::unique_ptr<Tk2SoundQueue> q = std::make_unique<Tk2SoundQueue>();
    Recorder recorder;
    Tk2SoundListener listener{};
    Queue() {
        tk2_v1_sound_queue_state_init(q.get(), 64);
        for (int i = 0; i < 10; ++i) {
            int index = 0;
            EXPECT_EQ(tk2_v1_sound_queue_sound9(q.get(), 1, i, 0, 0, &index), 1);
            // sound9 hands back a one-based index, hence the minus one. Ids are added in order, so
            // id i sits at entries[i]; PlayingInOrder relies on that when it unloads entry 5.
            q->entries[index - 1].sample_slot = (uint16_t)(40 + i);
            q->entries[index - 1].sample_item = (uint16_t)(100 + i);
        }
        q->player = Recorder::play;
        // The queue state keeps the address of this member, so a fixture has to stay where it was
        // built.
        q->player_context = &recorder;
        listener.party_x = 10;
        listener.party_y = 10;
        listener.distance = manhattan;
        listener.tick = 500;
    }
    // The listener goes in with each request, so a test can change its fields between two calls
    // and affect just the later one.
    int ask(int id, int x, int y, int mode = 1, int priority = 5, int volume = 100,
            Tk2SoundRequestResult *r = nullptr) {
        return tk2_v1_sound_queue_noise_gen1(q.get(), 1, id, 0, priority, volume, x, y, mode,
                                             &listener, r);
    }
};

}  // namespace

// Loudness is volume * 256 / (dx^2 + dy^2 + 8), then divided by 32, both rounding down. For volume
// 128 at (1, 1): 32768 / 10 = 3276, and 3276 / 32 = 102. A -1 in the table means that value is not
// checked for the row. Pan is 0x8000 straight ahead or behind, and mirrored offsets give values
// that add up to 0x10000, as 0x6200 and 0x9E00 do.
TEST(Tk2SoundQueue, LoudnessAndPan) {
    struct Case {
        int volume, dx, dy;
        int loudness, pan;
    } cases[] = {
        {128, 1, 1, 102, -1},     {255, 0, 3, 120, 0x8000}, {255, 0, -3, -1, 0x8000},
        {255, -1, 0, -1, 0x0800}, {255, 2, 0, -1, 0xF800},  {255, -1, 8, -1, 0x6200},
        {255, 1, 8, -1, 0x9E00},  {255, -1, 1, -1, 0x3500}, {255, 5, 1, -1, 0xF800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Tk2SoundPending s{};
        s.volume = (uint8_t)c.volume;
        s.dx = (int8_t)c.dx;
        s.dy = (int8_t)c.dy;
        tk2_v1_sound_queue_r928_metric(&s);
        if (c.loudness >= 0) {
            EXPECT_EQ(s.loudness, c.loudness);
        }
        if (c.pan >= 0) {
            EXPECT_EQ(s.pan, c.pan);
        }
    }
    EXPECT_EQ(tk2_v1_sound_queue_sample_state(31), 1);
    EXPECT_EQ(tk2_v1_sound_queue_sample_state(32), 10);
}

// The sound is one square toward +x and one toward -y from the party at (10, 10). Facing 0 takes
// -y as ahead, giving (1, 1); facing 1 takes +x as ahead, so the -y part falls to the left and
// gives (-1, 1). Positive dx is right, positive dy is ahead.
TEST(Tk2SoundQueue, OffsetsInThePartysFrame) {
    struct Case {
        int facing, x, y, dx, dy;
    } cases[] = {{0, 11, 9, 1, 1}, {1, 11, 9, -1, 1}, {2, 11, 9, -1, -1}, {3, 11, 9, 1, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.facing);
        Queue k;
        k.listener.facing = (uint16_t)c.facing;
        Tk2SoundRequestResult r;
        ASSERT_EQ(k.ask(2, c.x, c.y, 1, 5, 100, &r), 1);
        EXPECT_EQ(r.dx, c.dx);
        EXPECT_EQ(r.dy, c.dy);
        EXPECT_EQ(r.reference, 42);
    }
    // Immediate requests are shifted by the listener's offsets first; a
    // farther real distance stretches the offsets.
    Queue k;
    // 11 - 1 - 10 = 0, so the sound one square to the side ends up level with the party.
    k.listener.offset_x = -1;
    Tk2SoundRequestResult r;
    ASSERT_EQ(k.ask(1, 11, 10, 1, 5, 100, &r), 1);
    EXPECT_EQ(r.dx, 0);
    k.listener.distance = [](void *, int, int) { return 6; };
    ASSERT_EQ(k.ask(1, 13, 9, 1, 5, 100, &r), 1);  // (2, 1) at 3 squares stretched to 6
    EXPECT_EQ(r.scaled, 1);
    EXPECT_EQ(r.dx, 2 * 2);
    EXPECT_EQ(r.dy, 2);
    k.listener.distance = [](void *, int, int) { return -1; };
    EXPECT_EQ(k.ask(1, 14, 9, 1, 5, 100, &r), 0);
    EXPECT_EQ(r.refused, 1);
    // The distance callback still returns -1 here, yet the result has to name the facing: valid
    // facings are 0 to 3.
    k.listener.facing = 4;
    EXPECT_EQ(k.ask(1, 10, 10, 1, 5, 100, &r), 0);
    EXPECT_EQ(r.bad_facing, 1);
}

TEST(Tk2SoundQueue, ListLimitsAndRefusals) {
    Queue k;
    Tk2SoundRequestResult r;
    // Each x differs, so none of the 20 is a duplicate and the refusal that follows can come only
    // from the full list.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(k.ask(i % 10, 10 + i, 10), 1) << i;
    EXPECT_EQ(k.ask(3, 5, 5, 1, 5, 100, &r), 0);
    EXPECT_EQ(r.queue_full, 1);

    Queue second;
    // Mode -1 files into the second list, which has its own limit of 6.
    for (int i = 0; i < 6; ++i) ASSERT_EQ(second.ask(1, 10 + i, 10, -1), 1);
    EXPECT_EQ(second.ask(1, 20, 10, -1, 5, 100, &r), 0);
    EXPECT_EQ(r.queue_full, 1);
    EXPECT_EQ(second.q->second_count, 6);

    Queue later;
    // Mode 4 defers the request: it falls due at tick 500 + 4 - 1 = 503. The eight requests are
    // identical and still accepted, so the duplicate rule does not apply to this list.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(later.ask(1, 10, 10, 4, 5, 100, &r), 1);
        EXPECT_EQ(r.list, 2);
        EXPECT_EQ(r.timer_type, 21);
        EXPECT_EQ(r.due_tick, 503u);
    }
    EXPECT_EQ(later.ask(1, 10, 10, 4, 5, 100, &r), 0);
    EXPECT_EQ(r.deferred_full, 1);

    Queue other;
    EXPECT_EQ(other.ask(1, 11, 10), 1);
    EXPECT_EQ(other.ask(1, 11, 10, 1, 5, 100, &r), 0);  // the same sound at the same offset
    EXPECT_EQ(r.duplicate, 1);
    EXPECT_EQ(other.q->immediate_count, 1);
    EXPECT_EQ(other.ask(2, 11, 10), 1);  // another sound there is fine
    EXPECT_EQ(other.ask(12, 11, 10, 1, 5, 100, &r), 0);
    EXPECT_EQ(r.unknown, 1);
    other.listener.sound_map = 3;
    EXPECT_EQ(other.ask(1, 12, 10, 1, 5, 100, &r), 0);
    EXPECT_EQ(r.wrong_map, 1);
    // Mode 0 fills in the result without queueing, even while the map does not match; the count
    // stays at 2.
    EXPECT_EQ(other.ask(1, 12, 10, 0, 5, 100, &r), 1);  // computed only
    EXPECT_EQ(other.q->immediate_count, 2);
    // A match on the second map is enough for a request to be accepted again.
    other.listener.second_map = 3;
    EXPECT_EQ(other.ask(1, 12, 10), 1);
    other.listener.halve = 1;
    EXPECT_EQ(other.ask(1, 13, 10, 1, 5, 100, &r), 1);
    EXPECT_EQ(r.volume, 50);
}

TEST(Tk2SoundQueue, PlayingInOrder) {
    Queue k;
    // Priority 5: a far sound, then two equally loud ones; priority 9 last.
    ASSERT_EQ(k.ask(1, 10, 6, 1, 5, 100), 1);   // ahead 4: quiet
    ASSERT_EQ(k.ask(2, 11, 10, 1, 5, 100), 1);  // beside: loud
    ASSERT_EQ(k.ask(3, 9, 10, 1, 5, 100), 1);   // the other side, as loud
    ASSERT_EQ(k.ask(4, 10, 6, 1, 9, 10), 1);
    Tk2SoundPlayResult r;
    ASSERT_EQ(tk2_v1_sound_queue_sound8_flush(k.q.get(), 0, &r), 1);
    ASSERT_EQ(k.recorder.plays.size(), 4u);
    // Priority outranks loudness, so id 4 comes first despite volume 10. Within priority 5, ids 2
    // and 3 have loudness 88 against 33 for id 1, and equal loudness keeps the order of the
    // requests.
    const int want[4] = {104, 102, 103, 101};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(k.recorder.plays[(size_t)i].sample, want[i]) << i;
    EXPECT_EQ(r.played, 4);
    EXPECT_EQ(k.q->immediate_count, 0);
    EXPECT_EQ(tk2_v1_sound_queue_sound8_flush(k.q.get(), 0, &r), 0);  // nothing left

    // An entry whose sample is not loaded is skipped; disabled, nothing plays.
    k.q->entries[5].sample_item = 0xFFFF;
    ASSERT_EQ(k.ask(5, 11, 10), 1);
    // Flush still returns 1 when the one queued sound was skipped; it returns 0 for an empty list
    // or when disabled.
    ASSERT_EQ(tk2_v1_sound_queue_sound8_flush(k.q.get(), 0, &r), 1);
    EXPECT_EQ(r.skipped, 1);
    k.q->enable[1] = 0;
    ASSERT_EQ(k.ask(1, 11, 10), 1);
    EXPECT_EQ(tk2_v1_sound_queue_sound8_flush(k.q.get(), 0, &r), 0);
    EXPECT_EQ(k.recorder.plays.size(), 4u);
}

// References of 32 and above once filled every voice for good; the player
// frees its own voices, so sounds keep playing.
TEST(Tk2SoundQueue, SoundsKeepPlayingAfterManyFlushes) {
    Queue k;
    for (int n = 0; n < 100; ++n) {
        // The same offset can be used each time because the flush empties the list, leaving
        // nothing to be a duplicate of.
        ASSERT_EQ(k.ask(n % 10, 11, 10), 1);
        ASSERT_EQ(tk2_v1_sound_queue_sound8_flush(k.q.get(), 0, nullptr), 1);
    }
    ASSERT_EQ(k.ask(7, 12, 10), 1);
    Tk2SoundPlayResult r;
    ASSERT_EQ(tk2_v1_sound_queue_sound8_flush(k.q.get(), 0, &r), 1);
    EXPECT_EQ(r.played, 1);
    EXPECT_EQ(k.recorder.plays.size(), 101u);
    EXPECT_EQ(k.recorder.plays.back().sample, 107);
}

TEST(Tk2SoundQueue, EntryTables) {
    Queue k;
    // Lookups return a one-based index, so id 4 is 5 and 0 is free to mean absent.
    EXPECT_EQ(tk2_v1_sound_queue_query_entry_index(k.q.get(), 1, 4, 0), 5);
    EXPECT_EQ(tk2_v1_sound_queue_query_entry_index(k.q.get(), 1, 4, 1), 0);
    EXPECT_EQ(tk2_v1_sound_queue_sound9(k.q.get(), 1, 4, 0, 0, nullptr), 0);  // present
    // The fallback id, and the mode from the packed argument's high half.
    Tk2SoundRequestResult r;
    // Id 77 is not in the table, so fallback id 6 is used, with reference 40 + 6. The packed value
    // is 0xFFFF005A: the high half read as signed is mode -1, the second list, and the low half is
    // volume 90.
    ASSERT_EQ(tk2_v1_sound_queue_noise_gen2(k.q.get(), 1, 77, 0, 6, 11, 10, 5,
                                            (int32_t)(0xFFFFu << 16 | 90), &k.listener, &r),
              1);
    EXPECT_EQ(r.reference, 46);
    EXPECT_EQ(r.list, 1);
    EXPECT_EQ(r.volume, 90);

    Tk2SoundQueueEntry table[2] = {};
    // A count above the capacity is refused. Once bound, the caller's array is written in place,
    // as table[1].index shows.
    EXPECT_EQ(tk2_v1_sound_queue_bind_entries(k.q.get(), table, 3, 2), 0);
    ASSERT_EQ(tk2_v1_sound_queue_bind_entries(k.q.get(), table, 0, 2), 1);
    EXPECT_EQ(tk2_v1_sound_queue_sound9(k.q.get(), 2, 1, 0, 0, nullptr), 1);
    EXPECT_EQ(tk2_v1_sound_queue_sound9(k.q.get(), 2, 2, 0, 0, nullptr), 1);
    EXPECT_EQ(tk2_v1_sound_queue_sound9(k.q.get(), 2, 3, 0, 0, nullptr), 0);  // full
    EXPECT_EQ(table[1].index, 2);
    // A null table that claims an entry is refused, while a null table with nothing in it is
    // accepted and leaves the queue without entries.
    EXPECT_EQ(tk2_v1_sound_queue_bind_entries(k.q.get(), nullptr, 1, 0), 0);
    ASSERT_EQ(tk2_v1_sound_queue_bind_entries(k.q.get(), nullptr, 0, 0), 1);
    EXPECT_EQ(k.q->entry_count, 0);
}
