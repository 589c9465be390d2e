// The candidate timer frame and the record-flag, weather and map-switch
// steps: a processed timer changes exactly its bytes; every refusal leaves
// the candidate byte-identical with the timer still at the head.
#include "tk2/unwired/tk2_unwired_candidate_timers.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/unwired/tk2_unwired_candidate_due_timer.h"

using gktest::Tk2TestCandidate;

namespace {

// Two floor maps (8 x 8 and 4 x 4) and, on map 1, an actuator record whose
// bytes 2-4 are 0x0F: every flag the record-flag timers touch is set.
struct FlagLayout {
    gktest::Tk2DungeonWriter w;
    uint16_t actuator;
    FlagLayout() {
        w.add_map({.width = 8, .height = 8});
        w.add_map({.width = 4, .height = 4});
        for (int m = 0; m < 2; ++m)
            for (int x = 0; x < w.map(m).width; ++x)
                for (int y = 0; y < w.map(m).height; ++y) w.set_square(m, x, y, gktest::kTk2Floor);
        actuator = w.place(w.add_record_bytes(3, {0x0F, 0x0F, 0x0F, 0x00, 0x00, 0x00}), 1, 2, 2);
        w.place(w.add_record(10, {1}), 0, 3, 3);  // a dungeon's first map holds records
        w.add_record(4, {});                      // and the AI source wants creature records
        w.set_party(1, 1, 0);
    }
};

// The candidate's AI source needs one mapped creature type.
std::vector<uint8_t> plain_graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, 2, 5, 23);
    return g.bytes();
}

struct FlagFixture {
    FlagLayout layout;
    Tk2TestCandidate c;
    FlagFixture() : c(layout.w.bytes(gktest::Tk2DungeonLayout::Plain), plain_graphics(), 0, 1, 1) {}
    uint8_t pool_byte(int i) const {
        return tk2_v1_record_pool_address(&c->pool, layout.actuator)[i];
    }
    uint8_t image_byte(int i) const {
        int db, index, size;
        return tk2_v1_dungeon_get_thing_record(&c->dungeon, layout.actuator, &db, &index, &size)[i];
    }
    void set_byte(int i, uint8_t v) const {
        tk2_v1_record_pool_address_mut(&c->pool, layout.actuator)[i] = v;
        int db, index, size;
        tk2_v1_dungeon_get_thing_record(&c->dungeon, layout.actuator, &db, &index, &size)[i] = v;
    }
    // A record-flag timer naming the actuator where its type reads the link.
    void queue_flag(int type, uint32_t tick = 1000, int map = 1) const {
        Tk2Timer t{};
        t.due_map = (uint32_t)map << 24 | tick;
        t.type = (uint8_t)type;
        if (type == 89)
            t.word_b = layout.actuator;
        else
            t.word_a = layout.actuator;
        ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    }
    int head_type() const { return c->queue.count ? c->timers[c->heap[0]].type : -1; }
};

}  // namespace

TEST(Tk2UnwiredCandidateTimers, TypeTableNamesEveryProcessedType) {
    const struct {
        int type;
        Tk2CandidateTimerProcessor processor;
    } cases[] = {
        {1, TK2_CANDIDATE_TIMER_DOOR_STEP},     {13, TK2_CANDIDATE_TIMER_RESURRECTION},
        {25, TK2_CANDIDATE_TIMER_CLOUD},        {30, TK2_CANDIDATE_TIMER_MISSILE},
        {34, TK2_CANDIDATE_TIMER_THINK},        {61, TK2_CANDIDATE_TIMER_MOVE_RECORD},
        {84, TK2_CANDIDATE_TIMER_WEATHER},      {89, TK2_CANDIDATE_TIMER_RECORD_FLAG},
        {90, TK2_CANDIDATE_TIMER_ORNAMENT_NOISE}, {94, TK2_CANDIDATE_TIMER_NEW_CREATURE},
        // The runtime's own types and the gap in the flag range.
        {29, TK2_CANDIDATE_TIMER_NONE},         {93, TK2_CANDIDATE_TIMER_NONE},
        {0, TK2_CANDIDATE_TIMER_NONE},          {255, TK2_CANDIDATE_TIMER_NONE},
    };
    for (const auto &k : cases)
        EXPECT_EQ(tk2_candidate_timer_processor(k.type), k.processor) << "type " << k.type;
}

TEST(Tk2UnwiredCandidateTimers, OneTickLaterCarriesIntoTheMapByte) {
    Tk2Timer t{};
    t.due_map = 0x03FFFFFFu;
    // Kept from the original: the whole first word grows, map byte included.
    EXPECT_EQ(tk2_candidate_timer_one_tick_later(t).due_map, 0x04000000u);
    t.due_map = 0x030003E8u;
    EXPECT_EQ(tk2_timer_tick(tk2_candidate_timer_one_tick_later(t)), 1001u);
}

// Each record-flag type changes its byte in both copies of the record.
TEST(Tk2UnwiredCandidateTimers, RecordFlagChangesItsByte) {
    const struct {
        int type;
        uint8_t start;
        int index;
        uint8_t after;
        int kept;
    } cases[] = {
        {88, 0x0F, 3, 0x07, 0},  // clears bit 3
        {89, 0x0B, 4, 0x0A, 0},  // bit 2 clear: clears bits 0 and 2
        {89, 0x0F, 4, 0x0F, 1},  // bit 2 set: kept
        {91, 0x0F, 4, 0x0E, 0},  // clears bit 0
        {92, 0x0E, 2, 0x0F, 0},  // sets bit 0
    };
    for (const auto &k : cases) {
        FlagFixture f;
        ASSERT_TRUE(f.c.ok);
        f.set_byte(k.index, k.start);
        f.queue_flag(k.type);
        Tk2CandidateRecordFlagResult r{};
        ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(f.c.get(), 1000, &r), 1)
            << "type " << k.type;
        EXPECT_EQ(r.processed, 1);
        EXPECT_EQ(r.consumed, 1);
        EXPECT_EQ(r.byte_index, k.index);
        EXPECT_EQ(r.old_byte, k.start);
        EXPECT_EQ(r.new_byte, k.after);
        EXPECT_EQ(r.kept, k.kept);
        EXPECT_EQ(f.pool_byte(k.index), k.after) << "type " << k.type;
        EXPECT_EQ(f.image_byte(k.index), k.after) << "type " << k.type;
        EXPECT_EQ(f.c->queue.count, 0);
        EXPECT_EQ(f.c->current_map, 1);
        EXPECT_EQ(r.map_switched, 1);
        EXPECT_EQ(f.c->queue.now, 1000u);
    }
}

TEST(Tk2UnwiredCandidateTimers, RecordFlagCheckWordByHand) {
    FlagFixture f;
    ASSERT_TRUE(f.c.ok);
    f.queue_flag(91);
    Tk2CandidateRecordFlagResult r{};
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(f.c.get(), 1000, &r), 1);
    // Identity words 0x2222 and 0x333333; event (91 << 24 | link) ^ 0x0E.
    const uint32_t event = (91u << 24 | f.layout.actuator) ^ 0x0Eu;
    EXPECT_EQ(r.check, (uint32_t)((0x2222u ^ 0x333333u ^ event) * GK_FNV32_PRIME));
    EXPECT_EQ(r.tick, 1000u);
    EXPECT_EQ(r.record_link, f.layout.actuator);
    EXPECT_EQ(r.type, 91);
    EXPECT_EQ(r.on_party_map, 0);
}

TEST(Tk2UnwiredCandidateTimers, RecordFlagOnThePartyMapSaysSo) {
    FlagFixture f;
    ASSERT_TRUE(f.c.ok);
    f.set_byte(4, 0x01);
    f.queue_flag(89, 1000, 0);
    Tk2CandidateRecordFlagResult r{};
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(f.c.get(), 1000, &r), 1);
    EXPECT_EQ(r.on_party_map, 1);
    EXPECT_EQ(r.map_switched, 0);
    EXPECT_EQ(f.pool_byte(4), 0x00);
}

// Refusals: the candidate stays byte-identical, the timer at the head.
TEST(Tk2UnwiredCandidateTimers, RecordFlagRefusalsLeaveEverything) {
    enum Flag { kNothingDue, kOtherType, kMapFailed, kRecordMissing };
    const struct {
        const char *what;
        int type;
        uint32_t due;
        int map;
        uint16_t link;  // 0: the actuator
        Flag flag;
    } cases[] = {
        {"not yet due", 88, 1001, 1, 0, kNothingDue},
        {"the ornament noise type", 90, 1000, 1, 0, kOtherType},
        {"the runtime's type 93", 93, 1000, 1, 0, kOtherType},
        {"a map at the map count", 88, 1000, 2, 0, kMapFailed},
        {"a record past its table", 92, 1000, 1, 0x0C10, kRecordMissing},
        {"the end mark", 91, 1000, 1, 0xFFFE, kRecordMissing},
    };
    for (const auto &k : cases) {
        FlagFixture f;
        ASSERT_TRUE(f.c.ok);
        Tk2Timer t{};
        t.due_map = (uint32_t)k.map << 24 | k.due;
        t.type = (uint8_t)k.type;
        t.word_a = k.link ? k.link : f.layout.actuator;
        ASSERT_GE(tk2_v1_timer_queue(&f.c->queue, &t), 0);
        const std::vector<uint8_t> before = f.c.snapshot();
        Tk2CandidateRecordFlagResult r{};
        EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(f.c.get(), 1000, &r), 0)
            << k.what;
        EXPECT_EQ(r.nothing_due, k.flag == kNothingDue) << k.what;
        EXPECT_EQ(r.other_type, k.flag == kOtherType) << k.what;
        EXPECT_EQ(r.map_failed, k.flag == kMapFailed) << k.what;
        EXPECT_EQ(r.record_missing, k.flag == kRecordMissing) << k.what;
        EXPECT_EQ(r.check, 0u) << k.what;
        EXPECT_EQ(f.c.snapshot(), before) << k.what;
        EXPECT_EQ(f.head_type(), k.type) << k.what;
    }
}

TEST(Tk2UnwiredCandidateTimers, MapSwitchIsGuarded) {
    FlagFixture f;
    ASSERT_TRUE(f.c.ok);
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_change_current_map_to(nullptr, 1), 0);
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_change_current_map_to(f.c.get(), 2), 0);
    EXPECT_EQ(f.c->current_map, 0);
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_change_current_map_to(f.c.get(), 1), 1);
    EXPECT_EQ(f.c->current_map, 1);
    // Already current: nothing to do, still 1.
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_change_current_map_to(f.c.get(), 1), 1);
    f.c->id1 = 0;
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_change_current_map_to(f.c.get(), 0), 0);
    EXPECT_EQ(f.c->current_map, 1);
    f.c->id1 = 0x11;
}
