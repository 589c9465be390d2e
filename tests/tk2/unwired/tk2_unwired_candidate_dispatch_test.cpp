// The candidate's next-due dispatcher and the runtime's forwarder to it:
// what is due goes to its type's processor with the same outcome as a
// direct call; nothing due, or a type without a processor, changes nothing.
#include "tk2/unwired/tk2_unwired_candidate_due_timer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "shared/core/gk_fnv.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_new_game_profile.h"
#include "support/tk2_saved_game.h"
#include "tk2/runtime/tk2_v1_runtime_candidate.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

using gktest::Tk2TestCandidate;

namespace {

// A 6 x 6 floor map with a door at (2, 2) and an animating wall ornament
// record at (5, 5); two champions, champion 1 poisoned.
std::vector<uint8_t> dungeon(uint16_t *actuator) {
    // The link of the actuator record is handed back through the pointer, because the cases for
    // types 85, 90 and 91 put it into their timers' words.
    gktest::Tk2DungeonWriter w;
    w.add_map({.width = 6, .height = 6});
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
    // The type 1 and type 2 cases name this square as door_square, so it must stay the door when
    // the map changes.
    w.set_square(0, 2, 2, gktest::kTk2Door, 0);
    w.set_square(0, 5, 5, gktest::kTk2Wall, 0x0F);
    *actuator = w.place(w.add_record_bytes(3, {0x00, 0x00, 0x01, 0x10, 0x00, 0x00}), 0, 5, 5);
    // This record on the floor of map 0 and the database 4 record below complete the dungeon for
    // the candidate. The second is not placed on a square; it gives the AI source a creature
    // record to read.
    w.place(w.add_record(10, {1}), 0, 3, 3);
    w.add_record(4, {});
    w.set_party(1, 1, 0);
    return w.bytes(gktest::Tk2DungeonLayout::Plain);
}

std::vector<uint8_t> graphics() {
    gktest::Tk2GraphicsWriter g(5, false);
    // The candidate's AI source needs one mapped creature type, and this word supplies it.
    g.add_word(15, 2, 5, 23);
    // The 7 here is the same value World puts into wall_list[0], so change the two together.
    g.add_word(9, 7, 13, 4);
    return g.bytes();
}

// One candidate over the dungeon and graphics above, with champions, light and countdown preset so
// that the timers of the dispatch cases find something to act on. Two Worlds are built from the
// same inputs, which is what lets a test treat them as twins.
struct World {
    // It must be declared before c. Members are initialised in declaration order, and the
    // initialiser of c writes the link through &actuator; declared after c, its own = 0 would then
    // wipe that link.
    uint16_t actuator = 0;
    Tk2TestCandidate c;
    World() : c(dungeon(&actuator), graphics(), 0, 1, 1) {
        c->lists_map = 0;
        c->wall_count = 1;
        c->wall_list[0] = 7;
        c->party_state.champion_count = 2;
        c->champion_ordinal = 1;
        // The countdown and the light total start above zero so that the type 71 and type 70 cases
        // have a value to work on.
        c->enchant_countdown = 3;
        c->light_total = 50;
        // Both champions get the same bytes at raw offsets of their records, with the 16-bit
        // values stored low byte first. The cases for types 12 and 75 name actor 1, the second of
        // them.
        for (int i = 0; i < 2; ++i) {
            uint8_t *b = c->party_state.champions[i].bytes;
            gk_put_le16(b + 54, 40);
            gk_put_le16(b + 259, 20);
            b[31] = 2;
            gk_put_le16(b + 72, 100);
        }
    }
    // Queues one timer on the candidate. It is const because it changes what c refers to and not
    // World's own members, so tests can call it on any World.
    void queue(int type, int actor, uint16_t word_a, uint16_t word_b, uint32_t tick = 1000) const {
        Tk2Timer t{};
        // The word holds the map in its top byte and the tick in the low 24 bits, so a bare tick
        // such as 1000 means tick 1000 on map 0.
        t.due_map = tick;
        t.type = (uint8_t)type;
        t.actor = (uint8_t)actor;
        t.word_a = word_a;
        t.word_b = word_b;
        // A fatal assertion needs a function returning void, and it leaves this helper alone: the
        // calling test carries on after a failure here.
        ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    }
};

// A processor's first two words and its check word (the last 32 bits).
template <typename R>
std::vector<uint32_t> words(const R &r) {
    // The copy goes through memcpy because R is an unrelated struct. R must be at least eight
    // bytes long and end exactly with its check word; tail padding would be read as the check
    // instead. Callers read word 0 as processed and word 1 as changed.
    uint32_t w[2], check;
    std::memcpy(w, &r, sizeof w);
    std::memcpy(&check, reinterpret_cast<const uint8_t *>(&r) + sizeof r - sizeof check, sizeof check);
    return {w[0], w[1], check};
}

// What a timer may change, without the pointers that differ between two
// candidates: image, records, timers, queue count and clock, party, party
// words, pending sounds, the sound queue's state and the current map.
std::vector<uint8_t> contents(const Tk2GameLoadCandidate *c) {
    std::vector<uint8_t> bytes;
    auto add = [&](const void *p, size_t n) {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    add(c->dungeon.image, c->dungeon.size);
    // A pool without records or without an extension has a null pointer and adds nothing. The
    // extension has its own count but shares the record size.
    for (const Tk2RecordPool &p : c->pool.pools) {
        if (p.records) add(p.records, (size_t)p.count * p.record_size);
        if (p.extension) add(p.extension, (size_t)p.extension_count * p.record_size);
    }
    // The whole capacity is compared, not just the queued timers, so twins must also leave the
    // same bytes in slots that are no longer in use.
    add(c->timers, sizeof(Tk2Timer) * (size_t)c->timer_capacity);
    // The heap holds slot numbers into timers, with heap[0] naming the next timer. Comparing it
    // checks the queue's order as well as its content.
    add(c->heap, sizeof(int16_t) * (size_t)c->timer_capacity);
    add(&c->queue.count, sizeof c->queue.count);
    add(&c->queue.now, sizeof c->queue.now);
    add(&c->party_state, sizeof c->party_state);
    add(&c->champion_ordinal, sizeof c->champion_ordinal);
    add(&c->enchant_countdown, sizeof c->enchant_countdown);
    add(&c->light_total, sizeof c->light_total);
    add(c->sound_slots, sizeof c->sound_slots);
    add(c->sound.list_a, sizeof c->sound.list_a);
    add(&c->sound.list_a_count, sizeof c->sound.list_a_count);
    add(&c->current_map, sizeof c->current_map);
    // Including the seed means twins must have advanced it equally, even where the numbers drawn
    // left no other trace.
    add(&c->drop_seed, sizeof c->drop_seed);
    return bytes;
}

// Runs the dispatcher tick by tick from `from` to `to`, each tick until
// nothing is due; stops at the first call that fails otherwise.
struct LoopRun {
    // processed counts the calls that returned nonzero. stopped tells a run cut short by a refusal
    // from one that reached its last tick, and last keeps the result of the final call, which
    // explains the refusal.
    int processed = 0;
    bool stopped = false;
    Tk2CandidateDueTimerResult last{};
};
// Both ends of the range are included: from 1000 to 1002 covers three ticks.
LoopRun run_until_idle(Tk2GameLoadCandidate *c, uint32_t from, uint32_t to) {
    LoopRun run;
    for (uint32_t tick = from; tick <= to; ++tick) {
        // One call handles one timer, and several may be due at the same tick, including any that
        // a processor has just queued. The tick therefore repeats until a call returns 0.
        for (;;) {
            if (tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(c, tick, &run.last)) {
                ++run.processed;
                continue;
            }
            // A 0 with nothing_due set is the normal end of a tick. Any other 0 leaves the refused
            // timer at the head, so calling again would meet the same timer and never get past it.
            if (!run.last.nothing_due) {
                run.stopped = true;
                return run;
            }
            break;
        }
    }
    return run;
}

// The first two words alone, for result records that may end in padding.
template <typename R>
std::vector<uint32_t> head_words(const R &r) {
    // It reads the same two leading words as words() but leaves out the check, since the last four
    // bytes of such a record need not be the check word.
    uint32_t w[2];
    std::memcpy(w, &r, sizeof w);
    return {w[0], w[1]};
}

}  // namespace

TEST(Tk2UnwiredCandidateDispatch, NothingDueChangesNothing) {
    World w;
    ASSERT_TRUE(w.c.ok);
    Tk2CandidateDueTimerResult r{};
    auto before = w.c.snapshot();
    // The queue is still empty here, the first of the two ways in which nothing is due.
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(w.c.get(), 1000, &r), 0);
    EXPECT_EQ(r.nothing_due, 1);
    EXPECT_EQ(w.c.snapshot(), before);
    // A timer due later: not due, and the candidate's own clock stays.
    w.queue(TK2_CANDIDATE_LIGHT_TIMER_TYPE, 0, 3, 0, 2000);
    // The snapshot is taken again because queuing the timer has itself changed the candidate.
    before = w.c.snapshot();
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(w.c.get(), 1500, &r), 0);
    EXPECT_EQ(r.nothing_due, 1);
    // The result reports the tick that was asked for, 1500, while the queue's clock keeps the
    // fixture's 1000. The clock must not move on a call that processes nothing.
    EXPECT_EQ(r.tick, 1500u);
    EXPECT_EQ(w.c->queue.now, 1000u);
    EXPECT_EQ(w.c.snapshot(), before);
    // A null candidate is reported by its own flag and must not be dereferenced.
    EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(nullptr, 1500, &r), 0);
    EXPECT_EQ(r.invalid_candidate, 1);
}

TEST(Tk2UnwiredCandidateDispatch, TheRuntimesOwnTypesStayQueued) {
    // Neither type has a candidate processor. The dispatcher must name the type it met and leave
    // the timer for the runtime to run.
    for (int type : {29, 93}) {
        SCOPED_TRACE(type);
        World w;
        ASSERT_TRUE(w.c.ok);
        w.queue(type, 0, 0, 0);
        const auto before = w.c.snapshot();
        Tk2CandidateDueTimerResult r{};
        // The timer was queued for tick 1000 and is asked for at 1005: a late timer still counts
        // as due, so the refusal comes from its type and not from its time.
        EXPECT_EQ(tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(w.c.get(), 1005, &r), 0);
        EXPECT_EQ(r.no_processor, 1);
        EXPECT_EQ(r.type, type);
        EXPECT_EQ(w.c->queue.count, 1);
        EXPECT_EQ(w.c.snapshot(), before);
    }
}

// Twin candidates, one through the dispatcher and one by a direct call,
// end byte for byte alike and report alike.
TEST(Tk2UnwiredCandidateDispatch, EachTypeGivesTheDirectCallsOutcome) {
    using Direct = std::function<std::vector<uint32_t>(Tk2GameLoadCandidate *, uint32_t, int *)>;
    using Embedded = std::function<std::vector<uint32_t>(const Tk2CandidateDueTimerResult &)>;
// Each row expands to the timer's type, actor and two words, then two lambdas. The first calls the
// processor directly, stores its return value in *answer and returns the words of its own result.
// The second takes the same words from the member of the dispatcher's result named by field. R
// must be that member's type, or the two sets of words would not describe the same thing.
#define CASE(type, actor, a, b, fn, R, field)                                                  \
    {type, actor, a, b,                                                                         \
     [](Tk2GameLoadCandidate *c, uint32_t t, int *answer) {                                     \
         R r{};                                                                                 \
         *answer = fn(c, t, &r);                                                                \
         return words(r);                                                                       \
     },                                                                                         \
     [](const Tk2CandidateDueTimerResult &d) { return words(d.field); }}
// This is the same row with head_words in both lambdas, for results whose last four bytes cannot
// be relied on to be the check word. A difference in the check alone therefore goes unnoticed in
// these rows.
#define HEAD_CASE(type, actor, a, b, fn, R, field)                                             \
    {type, actor, a, b,                                                                         \
     [](Tk2GameLoadCandidate *c, uint32_t t, int *answer) {                                     \
         R r{};                                                                                 \
         *answer = fn(c, t, &r);                                                                \
         return head_words(r);                                                                  \
     },                                                                                         \
     [](const Tk2CandidateDueTimerResult &d) { return head_words(d.field); }}
    // A square is packed with one coordinate in each byte, and the shift binds tighter than the
    // or: 2 | 2 << 8 is 0x0202.
    const uint16_t door_square = 2 | 2 << 8;
    // To cover a new type, add a row here with the function and the result member the dispatcher
    // uses for it. The loop below needs no change.
    const struct {
        int type, actor;
        uint16_t a, b;
        Direct direct;
        Embedded embedded;
    } cases[] = {
        CASE(2, 0, door_square, 0, tk2_v1_game_load_runtime_session_candidate_proceed_destroy_door_timer,
             Tk2CandidateDestroyDoorResult, destroy_door),
        CASE(12, 1, 0, 0, tk2_v1_game_load_runtime_session_candidate_proceed_process_0c_timer,
             Tk2CandidateChampionResetResult, champion_reset),
        CASE(21, 0, 4, 0, tk2_v1_game_load_runtime_session_candidate_proceed_process_sound_timer,
             Tk2CandidateSoundTimerResult, sound),
        CASE(70, 0, 3, 0, tk2_v1_game_load_runtime_session_candidate_proceed_light_timer,
             Tk2CandidateLightResult, light),
        CASE(71, 0, 0, 0, tk2_v1_game_load_runtime_session_candidate_proceed_hero_ench_flag_timer,
             Tk2CandidateEnchantCountdownResult, enchant_countdown),
        CASE(72, 3, 7, 0, tk2_v1_game_load_runtime_session_candidate_proceed_ench_power_timer,
             Tk2CandidateEnchantPowerResult, enchant_power),
        CASE(75, 1, 9, 0, tk2_v1_game_load_runtime_session_candidate_proceed_poison_timer,
             Tk2CandidatePoisonResult, poison),
        CASE(85, 0, 0xFFFF, 1, tk2_v1_game_load_runtime_session_candidate_proceed_ornate_animator_timer,
             Tk2CandidateOrnamentAnimatorResult, ornament_animator),
        CASE(90, 0, 5 | 5 << 8, 0xFFFF,
             tk2_v1_game_load_runtime_session_candidate_proceed_ornate_noise_timer,
             Tk2CandidateOrnamentNoiseResult, ornament_noise),
        CASE(91, 0, 0xFFFF, 0, tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer,
             Tk2CandidateRecordFlagResult, record_flag),
        // The processors of other modules, on squares and records that
        // may not suit them: whatever they answer, both answer alike.
        HEAD_CASE(1, 0, door_square, 0, tk2_v1_game_load_runtime_session_candidate_proceed_door_step_timer,
                  Tk2CandidateDoorStepResult, door_step),
        HEAD_CASE(4, 1, 3 | 3 << 8, 0, tk2_v1_game_load_runtime_session_candidate_proceed_actuate_timer,
                  Tk2CandidateActuateResult, actuate),
        HEAD_CASE(13, 0, 3 | 3 << 8, 0, tk2_v1_game_load_runtime_session_candidate_proceed_resurrection_timer,
                  Tk2CandidateResurrectionResult, resurrection),
        HEAD_CASE(14, 0, 5, 5, tk2_v1_game_load_runtime_session_candidate_proceed_process_0e_timer,
                  Tk2CandidateItemBonusResult, item_bonus),
        HEAD_CASE(25, 0, 3 | 3 << 8, 0, tk2_v1_game_load_runtime_session_candidate_proceed_cloud_timer,
                  Tk2CandidateCloudResult, cloud),
        HEAD_CASE(30, 0, 0xFFFF, 0, tk2_v1_game_load_runtime_session_candidate_proceed_missile_timer,
                  Tk2CandidateMissileResult, missile),
        HEAD_CASE(33, 0, 3 | 3 << 8, 0, tk2_v1_game_load_runtime_session_candidate_proceed_think_timer,
                  Tk2CandidateThinkResult, think),
        HEAD_CASE(60, 0, 4 | 3 << 8, 0xFFFF, tk2_v1_game_load_runtime_session_candidate_proceed_moverec_timer,
                  Tk2CandidateMoveTimerResult, move_record),
        HEAD_CASE(94, 0, 4 | 4 << 8, 1, tk2_v1_game_load_runtime_session_candidate_proceed_alloc_creature_timer,
                  Tk2CandidateNewCreatureResult, new_creature),
    };
#undef CASE
#undef HEAD_CASE
    int processed = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.type);
        // Fresh Worlds for each row keep one type's changes from reaching the next. Both are built
        // alike, so a.actuator is a valid link in b too.
        World a, b;
        ASSERT_TRUE(a.c.ok && b.c.ok);
        // 0xFFFF stands for the decorated record.
        const uint16_t wa = k.a == 0xFFFF ? a.actuator : k.a, wb = k.b == 0xFFFF ? a.actuator : k.b;
        for (World *w : {&a, &b}) {
            // Sound slot 4 is filled because the type 21 row names it in word_a. It is filled for
            // the other rows as well, which does no harm to the comparison since both twins get
            // the same bytes.
            gk_put_le32(w->c->sound_slots[4], 1);
            w->c->sound_slots[4][4] = 3, w->c->sound_slots[4][6] = 0x89;
            w->queue(k.type, k.actor, wa, wb);
        }
        Tk2CandidateDueTimerResult d{};
        // The timers are due at tick 1000 and run at 1002, so both paths handle a timer that is
        // two ticks late.
        const int through = tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(a.c.get(), 1002, &d);
        int answer = -1;
        const std::vector<uint32_t> direct = k.direct(b.c.get(), 1002, &answer);
        EXPECT_EQ(d.type, k.type);
        EXPECT_EQ(d.no_processor, 0);
        // A processor can return nonzero and still report that it processed nothing. The
        // dispatcher's answer must be 1 just when both the return value and the first result word
        // are nonzero.
        EXPECT_EQ(through, answer && direct[0]);
        EXPECT_EQ(d.changed, answer && direct[1]);
        // The result embedded in the dispatcher's record must match the direct one, so a caller
        // loses no detail by going through the dispatcher.
        EXPECT_EQ(k.embedded(d), direct);
        EXPECT_EQ(contents(a.c.get()), contents(b.c.get()));
        processed += through;
    }
    // This module's own timers all suit the fixture's squares and records.
    EXPECT_GE(processed, 10);
}

TEST(Tk2UnwiredCandidateDispatch, TheForwarderWithoutACandidateClearsItsResult) {
    // Other tests in the same program may leave a candidate adopted, so it is released before the
    // forwarder is tried without one.
    tk2_v1_runtime_release_adopted_candidate();
    Tk2CandidateDueTimerResult r;
    // The nonzero fill makes the clearing visible. A result that started as zeros would pass even
    // if the forwarder never wrote to it.
    std::memset(&r, 0xA5, sizeof r);
    EXPECT_EQ(tk2_v1_runtime_game_load_candidate_process_next_due_timer(1000, &r), 0);
    const auto *bytes = reinterpret_cast<const uint8_t *>(&r);
    // The comparison covers the raw bytes, padding included, so the forwarder has to clear the
    // whole record and not just set its fields.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof r), std::vector<uint8_t>(sizeof r, 0));
}

// The saved game's own timers over 500 ticks run alike twice. Its queue
// holds a timer type only the runtime runs, so the loop stops there, the
// timer still queued.
TEST(Tk2UnwiredCandidateDispatch, TheSavedGameRunsAlikeTwice) {
    gktest::Tk2NewGameHall hall{3};
    ASSERT_TRUE(hall.ok);
    uint32_t digests[2] = {};
    LoopRun runs[2];
    for (int run = 0; run < 2; ++run) {
        // The save is loaded anew for each run, so nothing the first run changed can reach the
        // second.
        gktest::Tk2SavedGame saved;
        ASSERT_TRUE(saved.ok);
        // The candidate is built from the save's bytes together with the hall's graphics and
        // sound, so hall has to outlive both runs.
        Tk2SaveCandidateSources sources{saved.save.data(), saved.save.size(), hall.p.profile.graphics,
                                        &hall.w->sound, 16};
        auto c = std::make_unique<Tk2GameLoadCandidate>();
        ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_init_from_wmsave(c.get(), saved.record.get(),
                                                                             &sources),
                  1);
        runs[run] = run_until_idle(c.get(), saved.tick, saved.tick + 500);
        const auto bytes = contents(c.get());
        // Keeping a hash of the contents avoids holding the first run's bytes, or its candidate,
        // until the second run has finished.
        digests[run] = gk_fnv1a32(bytes.data(), bytes.size());
        if (runs[run].stopped) {
            // The count is checked first because heap[0] names a timer only while the queue holds
            // one. The timer at the head must be the one the last call refused.
            ASSERT_GT(c->queue.count, 0);
            EXPECT_EQ(c->timers[c->heap[0]].type, runs[run].last.type);
        }
        // The unique_ptr deletes just the struct; what the candidate holds is released by this
        // call, which has to come first.
        tk2_v1_game_load_runtime_session_candidate_free(c.get());
    }
    // Two runs that did nothing would also agree, so at least one timer must have been processed.
    EXPECT_GE(runs[0].processed, 1);
    EXPECT_EQ(runs[0].processed, runs[1].processed);
    EXPECT_EQ(runs[0].stopped, runs[1].stopped);
    EXPECT_EQ(runs[0].last.no_processor, runs[1].last.no_processor);
    EXPECT_EQ(digests[0], digests[1]);
}

// An adopted new-game candidate answers through the forwarder as its twin
// built from the same world answers the dispatcher directly.
TEST(Tk2UnwiredCandidateDispatch, TheForwarderAnswersAsTheDirectCall) {
    gktest::Tk2NewGameHall hall{3};
    ASSERT_TRUE(hall.ok);
    Tk2PartyPosition position{};
    // The runtime frees the candidate it adopts.
    auto *handed = new Tk2GameLoadCandidate{};
    auto twin = std::make_unique<Tk2GameLoadCandidate>();
    const Tk2ChampionSelection first = hall.choice(0);
    // The champion is chosen before either candidate is built, so both start from the same party.
    ASSERT_EQ(tk2_v1_game_load_world_owner_select_champion(hall.w.get(), &first), 1);
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_init(handed, hall.w.get()), 1);
    ASSERT_EQ(tk2_v1_game_load_runtime_session_candidate_init(twin.get(), hall.w.get()), 1);
    Tk2BootProfile *p = hall.p.get();
    // The profile keeps pointers to this local position and to the hall's world. Both must stay
    // alive until the runtime lets go of them at the end of the test.
    p->position = &position;
    p->new_game_world = hall.w.get();
    p->game_load_candidate = handed;
    // The profile is bound to the runtime before the hand-off, which then moves the candidate out
    // of it.
    ASSERT_EQ(tk2_v1_runtime_bind_boot_profile(p), 1);
    ASSERT_EQ(tk2_v1_runtime_handoff_game_load_candidate(p, nullptr), 1);
    Tk2GameLoadCandidate *adopted = tk2_v1_runtime_adopted_game_load_candidate();
    ASSERT_NE(adopted, nullptr);
    const uint32_t tick = twin->queue.now;
    for (Tk2GameLoadCandidate *c : {adopted, twin.get()}) {
        c->light_total = 40;
        Tk2Timer t{};
        // The cast comes before the shift so that the map lands in the top byte of an unsigned
        // word. The tick is cut to 24 bits to keep it out of that byte.
        t.due_map = (uint32_t)c->current_map << 24 | (tick & 0xFFFFFF);
        t.type = TK2_CANDIDATE_LIGHT_TIMER_TYPE;
        t.word_a = 2;
        ASSERT_GE(tk2_v1_timer_queue(&c->queue, &t), 0);
    }
    // Whatever is due at that tick, the world's own timers first, call by
    // call until the first that does not process.
    int calls = 0;
    // The bound of 20 ends the loop even if timers keep coming due at this one tick.
    for (; calls < 20; ++calls) {
        Tk2CandidateDueTimerResult via{}, direct{};
        const int a = tk2_v1_runtime_game_load_candidate_process_next_due_timer(tick, &via);
        const int b =
            tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(twin.get(), tick, &direct);
        // A differing answer ends the test at once, because from then on the twins would no longer
        // be working on the same timer.
        ASSERT_EQ(a, b) << calls;
        EXPECT_EQ(via.type, direct.type);
        EXPECT_EQ(via.changed, direct.changed);
        EXPECT_EQ(via.nothing_due, direct.nothing_due);
        // The light result is compared only when a light timer was at the head; for another type
        // the call gives it no meaning.
        if (via.type == TK2_CANDIDATE_LIGHT_TIMER_TYPE) EXPECT_EQ(words(via.light), words(direct.light));
        // The break comes before the increment, so calls counts the processed timers and leaves
        // out the final refusal.
        if (!a) break;
    }
    EXPECT_GE(calls, 1);
    EXPECT_EQ(contents(adopted), contents(twin.get()));
    // This drops the adopted candidate, so the pointer adopted must not be used below this line.
    // That is why the contents are compared first.
    tk2_v1_runtime_init(nullptr);
    // A candidate still in the profile was never adopted, so it belongs to the test and is freed
    // here. After a hand-off the runtime has freed it, and freeing it again would be a double
    // free.
    if (hall.p.profile.game_load_candidate) {
        tk2_v1_game_load_runtime_session_candidate_free(handed);
        delete handed;
    }
    tk2_v1_game_load_runtime_session_candidate_free(twin.get());
}
