// The runtime's forwarders to the candidate timers: over a candidate the
// runtime adopted they answer as the direct calls do on a twin built from
// the same new game; without one they clear their result.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/tk2_new_game_profile.h"
#include "tk2/unwired/tk2_unwired_candidate_timers.h"
#include "tk2/runtime/tk2_v1_runtime_candidate.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// Builds a new game, makes two candidates from its one world and hands the first to the runtime.
// The second stays outside as the twin for direct calls.
struct AdoptedGame {
    gktest::Tk2NewGameHall hall{3};
    Tk2PartyPosition position{};
    // Once adopted, the runtime frees it.
    Tk2GameLoadCandidate *handed = new Tk2GameLoadCandidate{};
    std::unique_ptr<Tk2GameLoadCandidate> twin = std::make_unique<Tk2GameLoadCandidate>();
    // It turns true only in the last step of the constructor, so any earlier return leaves it
    // false. Tests must check it before they use the adopted candidate.
    bool ok = false;
    AdoptedGame() {
        if (!hall.ok) return;
        const Tk2ChampionSelection first = hall.choice(0);
        // The champion goes into the world first, since both candidates are built from it. The
        // first failing step skips the rest.
        if (!tk2_v1_game_load_world_owner_select_champion(hall.w.get(), &first) ||
            !tk2_v1_game_load_runtime_session_candidate_init(handed, hall.w.get()) ||
            !tk2_v1_game_load_runtime_session_candidate_init(twin.get(), hall.w.get()))
            return;
        Tk2BootProfile *p = hall.p.get();
        p->position = &position;
        p->new_game_world = hall.w.get();
        p->game_load_candidate = handed;
        Tk2CandidateHandoffReport report{};
        // Binding comes first, and the hand-off is tried only if it succeeded.
        ok = tk2_v1_runtime_bind_boot_profile(p) == 1 &&
             tk2_v1_runtime_handoff_game_load_candidate(p, &report) == 1;
    }
    ~AdoptedGame() {
        // The runtime lets go first, while hall and position, which the profile points to, still
        // exist. They are destroyed after this body has run.
        tk2_v1_runtime_init(nullptr);
        // The profile still holds the candidate only if the hand-off did not take it. In that case
        // it is freed here; otherwise the runtime has already done so.
        if (hall.p.profile.game_load_candidate) {
            tk2_v1_game_load_runtime_session_candidate_free(handed);
            delete handed;
        }
        tk2_v1_game_load_runtime_session_candidate_free(twin.get());
    }
};

// The first record of the first database that has one, which every
// record-flag type can name.
uint16_t some_record(const Tk2GameLoadCandidate *c) {
    // A link has the database number from bit 10 up and the record index below, so record 0 of
    // database 3 is 3 << 10 = 0x0C00. A record needs at least five bytes because the flag types
    // reach up to byte 4. If no database fits, the result is 0xFFFF.
    for (int db = 0; db < 16; ++db)
        if (c->pool.pools[db].count > 0 && tk2_v1_record_pool_record_size(db) >= 5)
            return (uint16_t)(db << 10);
    return 0xFFFF;
}

void queue_flag(Tk2GameLoadCandidate *c, int type, uint16_t link) {
    Tk2Timer t{};
    // Due at the queue's own clock on the current map, so the timer is ready at once and needs no
    // map switch.
    t.due_map = (uint32_t)c->current_map << 24 | (c->queue.now & 0xFFFFFFu);
    t.type = (uint8_t)type;
    // Type 92 reads its link from word_a. Type 89 reads word_b instead, so this helper does not
    // suit it.
    t.word_a = link;
    ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
}

}  // namespace

TEST(Tk2UnwiredCandidateForwarders, AnswerAsTheDirectCalls) {
    AdoptedGame g;
    ASSERT_TRUE(g.ok);
    Tk2GameLoadCandidate *adopted = tk2_v1_runtime_adopted_game_load_candidate();
    ASSERT_NE(adopted, nullptr);
    const uint16_t link = some_record(adopted);
    ASSERT_NE(link, 0xFFFF);
    queue_flag(adopted, 92, link);
    queue_flag(g.twin.get(), 92, link);
    const uint32_t tick = adopted->queue.now;
    Tk2CandidateRecordFlagResult forwarded{}, direct{};
    ASSERT_EQ(tk2_v1_runtime_game_load_candidate_proceed_record_flag_timer(tick, &forwarded), 1);
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(g.twin.get(), tick, &direct), 1);
    EXPECT_EQ(std::memcmp(&forwarded, &direct, sizeof direct), 0);
    // Type 92 sets bit 0 of its byte, and this also holds if the bit was set before: 0x0E becomes
    // 0x0F, and 0x0F stays.
    EXPECT_EQ(forwarded.new_byte, forwarded.old_byte | 1);

    // Picks a map that is not the current one, so the switch has work to do. It exists only if the
    // dungeon has more than one map, hence the assertion below.
    const int other = adopted->current_map == 0 ? 1 : 0;
    ASSERT_GT(adopted->dungeon.map_count, 1);
    EXPECT_EQ(tk2_v1_runtime_game_load_candidate_change_current_map(other),
              tk2_v1_game_load_runtime_session_candidate_change_current_map_to(g.twin.get(), other));
    EXPECT_EQ(adopted->current_map, g.twin->current_map);
    // Maps count from 0, so the map count itself is the first number past the end and must be
    // refused.
    EXPECT_EQ(tk2_v1_runtime_game_load_candidate_change_current_map(adopted->dungeon.map_count), 0);
}

TEST(Tk2UnwiredCandidateForwarders, WithoutAnAdoptedCandidateTheResultIsCleared) {
    tk2_v1_runtime_init(nullptr);
    Tk2CandidateRecordFlagResult r{};
    // Filling with a nonzero byte shows that the forwarder itself clears the record.
    std::memset(&r, 0x5A, sizeof r);
    EXPECT_EQ(tk2_v1_runtime_game_load_candidate_proceed_record_flag_timer(1000, &r), 0);
    const Tk2CandidateRecordFlagResult zero{};
    EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0);
    // Map 0 exists in any loaded game, so the refusal comes from the missing candidate.
    EXPECT_EQ(tk2_v1_runtime_game_load_candidate_change_current_map(0), 0);
}
