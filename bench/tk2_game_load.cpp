// Title C new-game world: waking the moving creatures of the synthetic
// edition's dungeon (a slot, a think timer and the first animation step
// each). The world is put back between runs outside the timing. The goal:
// under 5 ms median.
//
// And each candidate timer processor on the synthetic new game's candidate,
// with the copies it saves: its timer names a map past the dungeon, so the
// call saves, takes the timer, fails and puts everything back, the costliest
// path and one that leaves the candidate as it was. The goal: under 1 ms a
// call.
//
// And the timer dispatchers: a game-load candidate's next due timer through
// each processor of its status, ornament, sound and door timers, and the
// world's own dispatcher over an actuate chain (goal: under 1 ms a call).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"

#include "bench/bench_support.h"
#include "support/tk2_new_game_profile.h"
#include "support/tk2_candidate_fixture.h"
#include "support/tk2_dungeon_writer.h"
#include "support/tk2_graphics_writer.h"
#include "tk2/unwired/tk2_unwired_candidate_due_timer.h"
#include "tk2/unwired/tk2_unwired_world_timers.h"
#include "support/tk2_prepared_world.h"
#include "tk2/world/tk2_v1_new_game_world.h"

namespace {

// Runs the two static steps once, copies the world's state, then times the dynamic step alone from
// that same starting point in each pass. A world that fails either static step skips the benchmark
// before anything is timed.
void BM_DynamicCreatures(benchmark::State &state) {
    gktest::Tk2PreparedWorld p;
    if (!p.ok || !tk2_v1_game_load_world_owner_materialize_static_caii(p.get()) ||
        !tk2_v1_game_load_world_owner_materialize_caii_local_context(p.get()))
        return state.SkipWithError("the synthetic world could not be prepared");
    Tk2NewGameWorld *w = p.get();
    // The copies are taken after the static steps, so a restore leads back to just before the
    // dynamic step and not to an unprepared world. Any further state that step comes to change
    // needs its own copy here and its own line in the restore below.
    const std::vector<uint8_t> image(w->dungeon.image, w->dungeon.image + w->dungeon.size);
    const std::vector<Tk2CaiiSlot> slots(w->caii_slots.slots,
                                         w->caii_slots.slots + w->caii_slots.capacity);
    const std::vector<Tk2Timer> timers(w->timers, w->timers + w->timer_capacity);
    const std::vector<int16_t> heap(w->heap, w->heap + w->timer_capacity);
    // A plain struct copy. The timer and heap arrays the queue works over are separate storage,
    // which is why they are copied on their own above; all three must go back together or the
    // queue would disagree with its arrays.
    const Tk2HeapTimerQueue queue = w->queue;
    const uint32_t seed = w->drop_seed;
    std::vector<double> micros;
    bool failed = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The flag gathers over all passes, so one result other than 1 marks the whole benchmark
        // as failed once the loop ends.
        failed |= tk2_v1_game_load_world_owner_materialize_dynamic_caii(w, nullptr) != 1;
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        // The sample was already taken above, so the restore counts neither in it nor in the
        // library's own time. The bytes go back into the world's existing buffers, whose sizes the
        // copies were made from.
        state.PauseTiming();
        std::memcpy(w->dungeon.image, image.data(), image.size());
        std::memcpy(w->caii_slots.slots, slots.data(), slots.size() * sizeof slots[0]);
        std::memcpy(w->timers, timers.data(), timers.size() * sizeof timers[0]);
        std::memcpy(w->heap, heap.data(), heap.size() * sizeof heap[0]);
        w->queue = queue;
        w->caii_slots.in_use = 0;
        // With the seed put back, each run starts from the same value and the samples measure like
        // work.
        w->drop_seed = seed;
        w->dynamic = Tk2DynamicCaiiResult{};
        state.ResumeTiming();
    }
    // The samples are in microseconds and the shared table holds seconds: a result of 2500 is
    // stored as 0.0025, which main prints as 2.500 ms. The library may call this function several
    // times; the last call's figure stays. The key is also the printed name, and main picks the 5
    // ms goal by it.
    benchsupport::mean_seconds()["dynamic"] = benchsupport::report_percentiles(state, micros) / 1e6;
    if (failed) state.SkipWithError("the dynamic creature step failed");
}

BENCHMARK(BM_DynamicCreatures)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

// The name is the key of the result table, so two rows sharing one would overwrite each other. The
// type chooses the processor in run_candidate_timer.
struct CandidateTimerCase {
    const char *name;
    int type;
};
// The registration below takes its range from this table's size, so a new row is run without
// further change. Its type needs a case in run_candidate_timer, or it falls to the weather step.
const CandidateTimerCase kCandidateTimers[] = {
    {"flag", 91}, {"creature", 94}, {"cloud", 25}, {"missile", 30}, {"rebirth", 13}, {"weather", 84},
};

// Sends the call to the processor for the type, each filling its own part of the shared result.
// Nonzero means the timer was processed, which the benchmark here counts as an error.
int run_candidate_timer(Tk2GameLoadCandidate *c, int type, uint32_t tick,
                        Tk2CandidateDueTimerResult *r) {
    switch (type) {
    case 91:
        return tk2_v1_game_load_runtime_session_candidate_proceed_record_flag_timer(c, tick, &r->record_flag);
    case 94:
        return tk2_v1_game_load_runtime_session_candidate_proceed_alloc_creature_timer(c, tick, &r->new_creature);
    case 25: return tk2_v1_game_load_runtime_session_candidate_proceed_cloud_timer(c, tick, &r->cloud);
    case 30: return tk2_v1_game_load_runtime_session_candidate_proceed_missile_timer(c, tick, &r->missile);
    case 13:
        return tk2_v1_game_load_runtime_session_candidate_proceed_resurrection_timer(c, tick, &r->resurrection);
    // The weather step reports through the result, so the answer is read from its processed field
    // after the call.
    default: tk2_v1_game_load_candidate_proceed_weather(c, tick, r); return r->processed;
    }
}

void BM_CandidateTimer(benchmark::State &state) {
    const CandidateTimerCase &k = kCandidateTimers[state.range(0)];
    gktest::Tk2NewGameHall hall(3);
    auto c = std::make_unique<Tk2GameLoadCandidate>();
    const Tk2ChampionSelection first = hall.choice(0);
    if (!hall.ok || !tk2_v1_game_load_world_owner_select_champion(hall.w.get(), &first) ||
        !tk2_v1_game_load_runtime_session_candidate_init(c.get(), hall.w.get()))
        return state.SkipWithError("the synthetic candidate could not be built");
    // Only this timer is queued. The weather step stops at its map byte;
    // every other at the map.
    const uint32_t now = c->queue.now;
    // Starts the queue afresh over the candidate's own arrays, dropping the timers it held. The
    // clock is saved before and set again after, so the due time and tick below follow the
    // candidate's time.
    if (!tk2_v1_timer_queue_init(&c->queue, c->timers, c->heap, c->timer_capacity))
        return state.SkipWithError("the queue could not be emptied");
    c->queue.now = now;
    Tk2Timer t{};
    // Maps count from 0, so the map count itself is the first number that names none: with 3 maps
    // the byte is 3. The top 8 bits of due_map hold the map and the low 24 the time; the mask
    // keeps a large time out of the map byte. Map 3 at time 0x123 gives 0x03000123.
    const uint32_t map = k.type == 84 ? 1u : (uint32_t)c->dungeon.map_count;
    t.due_map = map << 24 | (c->queue.now & 0xFFFFFFu);
    t.type = (uint8_t)k.type;
    t.word_a = (uint16_t)(3 << 10);
    if (tk2_v1_timer_queue(&c->queue, &t) < 0) return state.SkipWithError("the queue is full");
    // The tick equals the timer's due time, so the timer is due at once.
    const uint32_t tick = c->queue.now;
    auto r = std::make_unique<Tk2CandidateDueTimerResult>();
    std::vector<double> micros;
    bool processed = false;
    // Nothing is restored between passes, because a refused call leaves its timer queued for the
    // next one. Were one processed, later passes would time an empty queue, hence the check after
    // the loop.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        processed |= run_candidate_timer(c.get(), k.type, tick, r.get()) != 0;
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    benchsupport::mean_seconds()[k.name] = benchsupport::report_percentiles(state, micros) / 1e6;
    // The unique_ptr releases only the struct, so what the candidate holds is freed by this call
    // first.
    tk2_v1_game_load_runtime_session_candidate_free(c.get());
    if (processed) state.SkipWithError("a timer that names no map was processed");
}

// DenseRange includes both ends, hence the minus one: six rows give the arguments 0 to 5.
BENCHMARK(BM_CandidateTimer)
    ->DenseRange(0, (int)(sizeof kCandidateTimers / sizeof kCandidateTimers[0]) - 1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->UseRealTime();
// A floor map with a door, a decorated wall record and a counter chain.
std::vector<uint8_t> dispatch_dungeon(uint16_t *decorated, uint16_t *counter) {
    gktest::Tk2DungeonWriter w;
    w.add_map({.width = 8, .height = 8});
    // The whole map is laid as floor first; the door and wall squares set afterwards replace it,
    // so the order matters.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) w.set_square(0, x, y, gktest::kTk2Floor);
    w.set_square(0, 2, 2, gktest::kTk2Door, 0);
    w.set_square(0, 5, 5, gktest::kTk2Wall, 0x0F);
    *decorated = w.place(w.add_record_bytes(3, {0x00, 0x00, 0x01, 0x10, 0x00, 0x00}), 0, 5, 5);
    // A counter of 3 aimed at (6, 6), which holds a text.
    *counter = w.place(w.add_record_bytes(3, {(uint8_t)(29 | 0x80), 0x01, 0x00, 0x00, 0x80, 0x31}), 0, 4, 4);
    w.place(w.add_record_bytes(2, {0x00, 0x00}), 0, 6, 6);
    w.place(w.add_record(10, {1}), 0, 3, 3);
    // The returned link is not placed, so this record lies on no square.
    w.add_record(4, {});
    w.set_party(1, 1, 0);
    return w.bytes(gktest::Tk2DungeonLayout::Plain);
}

// Times one timer a pass, going round the table of kinds, so the reported figure covers their
// mixture and not any single processor.
void BM_CandidateDispatch(benchmark::State &state) {
    gktest::Tk2GraphicsWriter g(5, false);
    g.add_word(15, 2, 5, 23);
    g.add_word(9, 7, 13, 4);
    uint16_t decorated = 0, counter = 0;
    gktest::Tk2TestCandidate c(dispatch_dungeon(&decorated, &counter), g.bytes(), 0, 1, 1);
    if (!c.ok) return state.SkipWithError("the candidate could not be built");
    c->lists_map = 0;
    c->wall_count = 1;
    c->wall_list[0] = 7;
    c->champion_ordinal = 1;
    // A count of two brings champion index 1 into use, the actor of the type 12 and type 75 rows.
    c->party_state.champion_count = 2;
    gk_put_le16(c->party_state.champions[1].bytes + 54, 40);
    c->party_state.champions[1].bytes[31] = 200;
    struct Kind {
        uint8_t type, actor;
        uint16_t a, b;
    };
    // Squares are packed with one coordinate in each byte: 2 | 2 << 8 is 0x0202, the door's
    // square, and 5 | 5 << 8 is 0x0505, the decorated wall's. These must match the squares set in
    // dispatch_dungeon.
    const Kind kinds[] = {{2, 0, 2 | 2 << 8, 0}, {12, 1, 0, 0}, {21, 0, 0, 0}, {70, 0, 3, 0},
                          {71, 0, 0, 0},         {72, 3, 1, 0}, {75, 1, 2, 0}, {85, 0, decorated, 1},
                          {90, 0, 5 | 5 << 8, decorated}};
    std::vector<double> micros;
    bool failed = false;
    size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Clears whatever the last pass left, so that the timer queued below is the next one due.
        while (c->queue.count) {
            Tk2Timer gone{};
            tk2_v1_timer_get_and_delete_next(&c->queue, &gone);
        }
        // Nine rows: pass 0 takes type 2, pass 8 type 90, and pass 9 type 2 again.
        const Kind &k = kinds[n++ % (sizeof kinds / sizeof kinds[0])];
        Tk2Timer t{};
        // 1000 fits in the low 24 bits, so the map byte is 0, the dungeon's one map, and the timer
        // is due at the tick of 1000 given below.
        t.due_map = 1000;
        t.type = k.type;
        t.actor = k.actor;
        t.word_a = k.a;
        t.word_b = k.b;
        tk2_v1_timer_queue(&c->queue, &t);
        // The sound slot and the champion's byte are set again before each pass, since an earlier
        // timer may have changed them.
        gk_put_le32(c->sound_slots[0], 1);
        c->sound_slots[0][7] = 9;
        c->party_state.champions[1].bytes[31] = 200;
        Tk2CandidateDueTimerResult r{};
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        failed |= tk2_v1_game_load_runtime_session_candidate_process_next_due_timer(c.get(), 1000, &r) != 1;
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    benchsupport::mean_seconds()["cdispatch"] = benchsupport::report_percentiles(state, micros) / 1e6;
    if (failed) state.SkipWithError("a candidate timer was not processed");
}

BENCHMARK(BM_CandidateDispatch)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

// Times one actuate timer aimed at the counter's square, with the dungeon restored before each
// pass.
void BM_WorldDispatch(benchmark::State &state) {
    uint16_t decorated = 0, counter = 0;
    gktest::Tk2PreparedWorld p(dispatch_dungeon(&decorated, &counter));
    // The fixture's own readiness also asks for creatures, which the
    // actuate timer does not need: the world's preparation is what counts.
    if (!tk2_v1_game_load_world_owner_is_prepared(p.get()) || !p->timers)
        return state.SkipWithError("the world could not be prepared");
    Tk2NewGameWorld *w = p.get();
    const std::vector<uint8_t> image(w->dungeon.image, w->dungeon.image + w->dungeon.size);
    std::vector<double> micros;
    bool failed = false;
    for (auto _ : state) {
        state.PauseTiming();
        // A pass may change the counter's record; without this, later passes would start from
        // another count and could take another path.
        std::memcpy(w->dungeon.image, image.data(), image.size());
        while (w->queue.count) {
            Tk2Timer gone{};
            tk2_v1_timer_get_and_delete_next(&w->queue, &gone);
        }
        // This dispatcher takes no tick, unlike the candidate's, so the queue's own clock must
        // reach the due time.
        w->queue.now = 1000;
        Tk2Timer t{};
        t.due_map = 1000;
        t.type = 4;
        t.actor = 3;
        // 0x0404 is square (4, 4), where dispatch_dungeon places the counter.
        t.word_a = 4 | 4 << 8;
        t.word_b = 1 << 8;
        tk2_v1_timer_queue(&w->queue, &t);
        Tk2WorldDueTimerResult r{};
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        failed |= tk2_v1_game_load_world_owner_process_next_due_timer(w, &r) != 1;
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    benchsupport::mean_seconds()["wdispatch"] = benchsupport::report_percentiles(state, micros) / 1e6;
    if (failed) state.SkipWithError("the world's actuate timer was not processed");
}

BENCHMARK(BM_WorldDispatch)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

}  // namespace

// The goals are only printed, not enforced. A benchmark that returns early stores no figure and
// gets no line; one marked failed after its loop still gets one.
int main(int argc, char **argv) {
    return benchsupport::run_and_report(argc, argv, [] {
        for (const auto &[name, seconds] : benchsupport::mean_seconds())
            std::printf("%-9s median %.3f ms (goal: under %d ms)\n", name.c_str(), seconds * 1e3,
                        name == "dynamic" ? 5 : 1);
    });
}
