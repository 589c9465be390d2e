// A new game's candidate handed over whole to the runtime: the hand-over's
// refusals, and the operations on the adopted candidate answering as the
// candidate's own do on a twin built from the same world.
#include "tk2/runtime/tk2_v1_runtime_candidate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/tk2_new_game_profile.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

// Builds two candidates from one world: handed goes into the boot profile for the runtime to
// adopt, twin stays with the test as the measure. ok turns true only after the hall, the champion
// choice, both inits and the bind have succeeded, so a test asserts it before anything else.
struct NewGame {
    gktest::Tk2NewGameHall hall{3};
    // The profile keeps a pointer to this record, so it has to live as long as the fixture.
    Tk2PartyPosition position{};
    // The start-up allocates its candidate; once adopted the runtime frees it.
    Tk2GameLoadCandidate *handed = new Tk2GameLoadCandidate{};
    std::unique_ptr<Tk2GameLoadCandidate> twin = std::make_unique<Tk2GameLoadCandidate>();
    bool ok = false;
    NewGame() {
        if (!hall.ok) return;
        const Tk2ChampionSelection first = hall.choice(0);
        // The champion is chosen before either init, so that both candidates are built from the
        // same world with that champion in it.
        if (!tk2_v1_game_load_world_owner_select_champion(hall.w.get(), &first) ||
            !tk2_v1_game_load_runtime_session_candidate_init(handed, hall.w.get()) ||
            !tk2_v1_game_load_runtime_session_candidate_init(twin.get(), hall.w.get()))
            return;
        Tk2BootProfile *p = hall.p.get();
        p->position = &position;
        p->new_game_world = hall.w.get();
        p->game_load_candidate = handed;
        ok = tk2_v1_runtime_bind_boot_profile(p) == 1;
    }
    ~NewGame() {
        // The reset comes first, so the runtime has let go of the profile and of an adopted
        // candidate before the members they point into are destroyed.
        tk2_v1_runtime_init(nullptr);
        // The profile's pointer tells who owns handed. A successful hand-over sets it to null and
        // the runtime frees the candidate; still set, it means nothing was adopted and the fixture
        // has to free it.
        if (hall.p.profile.game_load_candidate) {
            tk2_v1_game_load_runtime_session_candidate_free(handed);
            delete handed;
        }
        // The unique_ptr releases only the struct itself; what the init allocated inside it is
        // released here.
        tk2_v1_game_load_runtime_session_candidate_free(twin.get());
    }
};

// What the steps change, without the owned pointers that differ between
// the two candidates.
std::vector<uint8_t> world_of(const Tk2GameLoadCandidate *c) {
    std::vector<uint8_t> out(c->dungeon.image, c->dungeon.image + c->dungeon.size);
    const uint8_t *t = reinterpret_cast<const uint8_t *>(c->timers);
    // The whole capacity is taken, not just the live count, so a difference left in a free slot or
    // in the heap order shows up too.
    out.insert(out.end(), t, t + sizeof(Tk2Timer) * (size_t)c->timer_capacity);
    const uint8_t *h = reinterpret_cast<const uint8_t *>(c->heap);
    out.insert(out.end(), h, h + sizeof(int16_t) * (size_t)c->timer_capacity);
    out.push_back((uint8_t)c->queue.count);
    out.push_back((uint8_t)c->current_map);
    const uint8_t *sounds = reinterpret_cast<const uint8_t *>(c->sound.deferred);
    out.insert(out.end(), sounds, sounds + sizeof c->sound.deferred);
    out.push_back((uint8_t)c->sound.list_a_count);
    return out;
}

}  // namespace

TEST(Tk2RuntimeCandidate, HandOverOnlyTheBoundProfilesNewGameCandidate) {
    NewGame g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    Tk2CandidateThinkResult think{};
    // A non-zero mark: reading 0 afterwards proves that the refused call wrote the result.
    think.ok = 7;
    EXPECT_EQ(tk2_v1_runtime_game_load_candidate_proceed_think_timer(1, &think), 0);
    EXPECT_EQ(think.ok, 0) << "cleared without a candidate";
    Tk2BootProfile *p = g.hall.p.get();
    Tk2CandidateHandoffReport r{};
    p->committed = 1;
    EXPECT_EQ(tk2_v1_runtime_handoff_game_load_candidate(p, &r), 0) << "committed already";
    p->committed = 0;
    // Flipping the lowest bit makes the candidate's id2 differ from what its world gave it; the
    // same flip below restores it, as 6 becomes 7 and then 6 again. Both refusals must leave the
    // profile as it was, or the accepted hand-over after them would fail.
    g.handed->id2 ^= 1;
    EXPECT_EQ(tk2_v1_runtime_handoff_game_load_candidate(p, &r), 0) << "another world's seed";
    g.handed->id2 ^= 1;
    ASSERT_EQ(tk2_v1_runtime_handoff_game_load_candidate(p, &r), 1);
    EXPECT_EQ(r.seed, g.hall.w->seed);
    EXPECT_EQ(r.check, g.twin->id3);
    EXPECT_EQ(p->game_load_candidate, nullptr);
    // The same address, so the runtime took over the object itself and not a copy.
    EXPECT_EQ(tk2_v1_runtime_adopted_game_load_candidate(), g.handed);
    // The view shows the adopted candidate as the twin has it.
    Tk2CandidateView view{};
    ASSERT_EQ(tk2_v1_runtime_game_load_candidate_view(&view), 1);
    EXPECT_EQ(view.seed, g.hall.w->seed);
    EXPECT_EQ(view.check, g.twin->id3);
    EXPECT_EQ(view.committed, 0);
    EXPECT_EQ(view.champion_count, g.twin->party_state.champion_count);
    EXPECT_EQ(view.pools_valid, 1);
    EXPECT_EQ(view.timer_count, g.twin->queue.count);
    EXPECT_EQ(view.first_timer_present, g.twin->timers[0].type != 0 ? 1 : 0);
    EXPECT_EQ(view.first_type, g.twin->timers[0].type);
    // The twin comes from the right world and the profile is uncommitted, so what is left to
    // refuse is that the runtime already holds a candidate.
    p->game_load_candidate = g.twin.get();
    EXPECT_EQ(tk2_v1_runtime_handoff_game_load_candidate(p, &r), 0) << "one at a time";
    // Has to be null again before the fixture ends: its destructor takes a set pointer to mean
    // that handed was never adopted, and would free it a second time.
    p->game_load_candidate = nullptr;
    // The runtime's reset frees it (the leak checker sees to that).
    tk2_v1_runtime_init(nullptr);
    EXPECT_EQ(tk2_v1_runtime_adopted_game_load_candidate(), nullptr);
    view.valid = 5;
    EXPECT_EQ(tk2_v1_runtime_game_load_candidate_view(&view), 0);
    EXPECT_EQ(view.valid, 0) << "cleared without a candidate";
}

// Each timer step through the runtime gives what the step gives on the
// twin: the world's own timers tick by tick, then an actuate and a door
// step timer where the party stands.
TEST(Tk2RuntimeCandidate, TheStepsAnswerAsOnTheTwin) {
    NewGame g;
    ASSERT_TRUE(g.ok) << "hall step " << g.hall.failed;
    ASSERT_EQ(tk2_v1_runtime_handoff_game_load_candidate(g.hall.p.get(), nullptr), 1);
    Tk2GameLoadCandidate *adopted = tk2_v1_runtime_adopted_game_load_candidate();
    Tk2GameLoadCandidate *twin = g.twin.get();
    // Equal before the first step, so a later difference comes from the steps. The plain
    // comparison also keeps a failure from printing the whole image.
    ASSERT_TRUE(world_of(adopted) == world_of(twin));
    for (Tk2GameLoadCandidate *c : {adopted, twin}) {
        Tk2Timer t{};
        // The map sits in the top byte and the time in the low 24 bits: map 2 at time 5 gives
        // 0x02000005. Using the present time makes the timer due at once.
        t.due_map = (uint32_t)c->current_map << 24 | (c->queue.now & 0xFFFFFF);
        // x in the low byte, y in the high one: x 3 and y 5 give 0x0503.
        t.word_a = (uint16_t)(c->party_x | c->party_y << 8);
        t.type = TK2_ACTUATE_TIMER_TYPE;
        t.actor = 3;
        t.word_b = 1 << 8;
        ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
        // The same struct is queued again, so the door step keeps the due time and the square of
        // the actuation.
        t.type = TK2_DOOR_STEP_TIMER_TYPE;
        t.actor = 1;
        t.word_b = 0;
        ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    }
    int carried_out = 0, passed_over = 0;
    const uint32_t start = twin->queue.now;
    // The header does not advance the tick, because several timers can fall due on one. The twin's
    // count can speak for both queues, as the two worlds are compared in every round.
    for (uint32_t tick = start; tick < start + 2000 && twin->queue.count;) {
        struct Step {
            int via_runtime, direct;
            uint32_t check_runtime, check_direct;
        } steps[4];
        {
            Tk2CandidateThinkResult a{}, b{};
            // A braced list is evaluated from left to right, so both calls have filled a and b
            // before their checks are read.
            steps[0] = {tk2_v1_runtime_game_load_candidate_proceed_think_timer(tick, &a),
                        tk2_v1_game_load_runtime_session_candidate_proceed_think_timer(twin, tick,
                                                                                       &b),
                        a.check, b.check};
        }
        {
            Tk2CandidateActuateResult a{}, b{};
            steps[1] = {tk2_v1_runtime_game_load_candidate_proceed_actuate_timer(tick, &a),
                        tk2_v1_game_load_runtime_session_candidate_proceed_actuate_timer(twin, tick,
                                                                                         &b),
                        a.check, b.check};
        }
        {
            Tk2CandidateDoorStepResult a{}, b{};
            steps[2] = {tk2_v1_runtime_game_load_candidate_proceed_door_step_timer(tick, &a),
                        tk2_v1_game_load_runtime_session_candidate_proceed_door_step_timer(
                            twin, tick, &b),
                        a.check, b.check};
        }
        {
            Tk2CandidateTickResult a{}, b{};
            // For this step the next due time is compared in place of a check.
            steps[3] = {
                tk2_v1_runtime_game_load_candidate_proceed_tick_generator_timer(tick, &a),
                tk2_v1_game_load_runtime_session_candidate_proceed_tick_generator_timer(twin, tick,
                                                                                         &b),
                a.next_due, b.next_due};
        }
        int done = 0;
        for (const Step &s : steps) {
            ASSERT_EQ(s.via_runtime, s.direct) << "tick " << tick;
            EXPECT_EQ(s.check_runtime, s.check_direct) << "tick " << tick;
            done += s.direct;
        }
        ASSERT_TRUE(world_of(adopted) == world_of(twin)) << "tick " << tick;
        carried_out += done;
        // Something was carried out, so the same tick is tried again until none of the four steps
        // finds work.
        if (done) continue;
        // A due timer of a type these steps do not handle is taken off both
        // queues alike; nothing due moves on to the next tick.
        twin->queue.now = adopted->queue.now = tick;
        // The call is given no tick and goes by the queue, which is why now was set on both sides
        // first.
        if (tk2_v1_timer_is_due(&twin->queue)) {
            Tk2Timer a{}, b{};
            ASSERT_EQ(tk2_v1_timer_get_and_delete_next(&adopted->queue, &a), 1);
            ASSERT_EQ(tk2_v1_timer_get_and_delete_next(&twin->queue, &b), 1);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0);
            ++passed_over;
        } else {
            ++tick;
        }
    }
    // Without this the test would also pass if every step did nothing on both sides.
    EXPECT_GT(carried_out, 3);
    // The record operations too.
    Tk2CandidateCensusResult a{}, b{};
    // Each side is asked about its own party's square, after all the steps have run.
    EXPECT_EQ(tk2_v1_runtime_game_load_candidate_census_moverec_square(adopted->party_x,
                                                                       adopted->party_y, &a),
              tk2_v1_game_load_runtime_session_candidate_census_moverec_square(
                  twin, twin->party_x, twin->party_y, &b));
    EXPECT_EQ(a.check, b.check);
}
