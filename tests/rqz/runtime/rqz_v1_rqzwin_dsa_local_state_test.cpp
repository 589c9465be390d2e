// What a DSA run leaves behind: the new-state rule, the global variables
// written back into the pool's records, the three places a DSA's state is
// kept (an actuator's nibble, the header with the kept copy of the save's
// DSA section, an actuator's word), and the order of the timer heap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_bytes.h"
#include "support/rqz_dsa_assembler.h"
#include "support/rqz_dsa_fixture.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_local_state.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "support/rqzwin_save_writer.h"

namespace {

using gktest::RqzwinBytes;

// The pointer's deleter has to do both steps in this order: cleanup still reads the struct to
// release what hangs off it, and only then can the calloc block itself be freed.
struct RuntimeFree {
    void operator()(RqzV1Runtime *r) const {
        rqz_v1_runtime_cleanup(r);
        std::free(r);
    }
};
using RuntimePtr = std::unique_ptr<RqzV1Runtime, RuntimeFree>;

RuntimePtr runtime() {
    // The block comes from calloc because the deleter ends in std::free; a plain new would not
    // pair with it.
    RuntimePtr r(static_cast<RqzV1Runtime *>(std::calloc(1, sizeof(RqzV1Runtime))));
    rqz_v1_runtime_init(r.get(), nullptr);
    return r;
}

// Installs a whole pool block that passes for a loaded one: length and copied agree, and the
// stored hash is computed over exactly the bytes just copied. The pool must fit into e.bytes.
// Tests that change a byte afterwards would have to renew the hash.
void set_pool(RqzV1Runtime *rt, const RqzwinBytes &pool) {
    RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    e.present = 1;
    e.length = e.copied = pool.size();
    std::memcpy(e.bytes, pool.data(), pool.size());
    e.hash = rqz_v1_rqzwin_fnv1a32(e.bytes, pool.size());
}

// The defaults mean "no result", "no change" and "no resolved state", with -1 as the empty value
// for the first and last.
RqzV1DsaRunnerOutcome outcome(int32_t state, int32_t runs, int32_t transfers, int32_t result = -1,
                              int32_t relative = 0, int32_t resolved = -1) {
    // The initialiser is positional, so it depends on the field order of RqzV1DsaRunnerOutcome.
    // The 3 matches the dsas[3] slot that the persist tests set up.
    return {1, 3, state, 0, 0, runs, transfers, result, relative, resolved};
}

TEST(RqzDsaLocalState, NewStateFollowsOneMoreRunOrOneMoreTransfer) {
    struct Case {
        const char *name;
        RqzV1DsaRunnerOutcome before, after;
        // A value of -1 means that no new state follows from the two outcomes.
        int64_t expected;
    };
    // The counters are compared as differences between the two outcomes. With runs 1 to 2 and
    // result -1, the old state 4 plus -3 gives 1, while 4 plus -5 falls below 0 and gives -1. A
    // single transfer takes precedence over the run: the resolved state 6 is chosen although a
    // result of 9 is present. Jumps of two in either counter give -1.
    const std::vector<Case> cases = {
        {"one more run with a result", outcome(4, 1, 0), outcome(4, 2, 0, 9), 9},
        {"one more run without a result: old plus the change", outcome(4, 1, 0), outcome(4, 2, 0, -1, -3), 1},
        {"a change below 0", outcome(4, 1, 0), outcome(4, 2, 0, -1, -5), -1},
        {"neither a run nor a transfer", outcome(4, 1, 0), outcome(4, 1, 0, 9), -1},
        {"two more runs", outcome(4, 1, 0), outcome(4, 3, 0, 9), -1},
        {"one more transfer", outcome(4, 1, 0), outcome(4, 2, 1, 9, 0, 6), 6},
        {"a transfer without a state", outcome(4, 1, 0), outcome(4, 2, 1, 9, 0, -1), -1},
        {"two more transfers", outcome(4, 1, 0), outcome(4, 3, 2, 9, 0, 6), -1},
    };
    for (const Case &c : cases) EXPECT_EQ(rqz_v1_dsa_new_state(&c.before, &c.after), c.expected) << c.name;
    RqzV1DsaRunnerOutcome other = outcome(4, 2, 0, 9);
    // Apart from the ordinal this pair equals the first case, which yields 9, so the mismatch
    // alone turns the answer into -1.
    other.ordinal = 1;
    const RqzV1DsaRunnerOutcome before = outcome(4, 1, 0);
    EXPECT_EQ(rqz_v1_dsa_new_state(&before, &other), -1) << "another ordinal";
}

TEST(RqzDsaGlobals, VariablesGoBackIntoTheirRecordsWithTheTailHash) {
    std::vector<gktest::RqzwinPoolRecord> records;
    // Six records of 16 words hold exactly 96 variables. The filler 0xEE differs from every value
    // written later, so a word that was skipped would show.
    for (uint32_t i = 0; i < 6; ++i) records.push_back({0x05040000u + i, std::vector<uint32_t>(16, 0xEE)});
    struct Case {
        const char *name;
        int records;
        uint32_t count;
        int result;
    };
    // 100 would leave 4 variables over after six full records, and five records have room for only
    // 80 of the 96; both are refused. A count of 0 is a success with nothing to write.
    for (const Case &c : std::vector<Case>{{"96 variables in six records", 6, 96, 0},
                                           {"100 is not a multiple of 16", 6, 100, -1},
                                           {"a record missing", 5, 96, -1},
                                           {"none", 6, 0, 0}}) {
        RuntimePtr rt = runtime();
        set_pool(rt.get(), gktest::rqzwin_pool({records.begin(), records.begin() + c.records}));
        rt->rqzwin.globals.present = 1;
        rt->rqzwin.globals.count = c.count;
        // All 100 words are filled whatever the count, so the refused count of 100 also has real
        // values behind it.
        for (uint32_t i = 0; i < 100; ++i) rt->rqzwin.globals.words[i] = 1000 + i;
        ASSERT_EQ(rqz_v1_runtime_write_rqzwin_global_variables(rt.get()), c.result) << c.name;
        const RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
        // Checked for refused writes too: whatever the call returns, the stored hash must still
        // match the pool's bytes.
        EXPECT_EQ(e.hash, rqz_v1_rqzwin_fnv1a32(e.bytes, (size_t)e.copied)) << c.name;
        if (c.result != 0 || c.count == 0) continue;
        for (uint32_t r = 0; r < 6; ++r) {
            const uint8_t *data = nullptr;
            size_t size = 0;
            ASSERT_EQ(rqz_v1_runtime_locate_appended_expool_record_internal(rt.get(), 0x05040000u + r, &data, &size),
                      1);
            // Variables run on from record to record, 16 to each, stored little-endian. Word 5 of
            // record 2 is variable 37 and so reads 1037.
            for (uint32_t w = 0; w < 16; ++w) EXPECT_EQ(gk_le32(data + 4 * w), 1000 + 16 * r + w) << r << "," << w;
        }
    }
    // A fresh runtime has neither a pool nor globals, which is an error, unlike globals that are
    // present with a count of 0.
    RuntimePtr absent = runtime();
    EXPECT_EQ(rqz_v1_runtime_write_rqzwin_global_variables(absent.get()), -1);
}

// A runtime over a one-map dungeon holding one DSA sensor (kind 47), with
// a verified pool and DSA 3 of the given mode declared with `states` states.
struct SensorWorld {
    RuntimePtr rt = runtime();
    uint16_t sensor = 0;
    // Points into the dungeon held by rt, so it is usable only as long as rt lives, and writes
    // through it change the sensor itself.
    uint8_t *record = nullptr;
    SensorWorld(uint32_t mode, uint32_t states) {
        gktest::DungeonBuilder b;
        b.add_map(4, 4);
        sensor = b.add_sensor({.type = 47});
        const auto body = b.body();
        auto *d = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow; the test checks the record for null before using it.
        EXPECT_EQ(rqz_v1_dungeon_load(d, body.data(), body.size()), 0);
        rt->own_dungeon = d;
        record = rqz_v1_dungeon_get_thing_record(d, sensor, nullptr, nullptr, nullptr);
        set_pool(rt.get(), gktest::rqzwin_pool({{0x05070000u, {1}}}));
        rt->rqzwin.metadata.present = 1;
        rt->dsa.dsas[3] = {1, 0, mode, 0, states};
    }
};

TEST(RqzDsaLocalState, ModesZeroAndTwoKeepTheStateInTheActuator) {
    struct Case {
        const char *name;
        // Selects the function under test, separately from the mode declared for the DSA, so that
        // the last case can pair the two wrongly.
        bool mode2;  // through local state 2, else 0
        uint32_t mode, states;
        int32_t old_state, sensor_state, result;
        int stored;
    };
    // A nibble ends at 15 and the mode 2 state at 0x3FFF, so 16 and 0x4000 are refused even though
    // enough states are declared. With 10 declared states, 12 is refused although it would fit the
    // nibble. The outcome's old state must also equal what the sensor holds: 3 against 2 stores
    // nothing.
    const std::vector<Case> cases = {
        {"mode 0 moves to 15", false, 0, 64, 2, 2, 15, 1},
        {"mode 0 cannot reach 16", false, 0, 64, 2, 2, 16, 0},
        {"mode 0 beyond the declared states", false, 0, 10, 2, 2, 12, 0},
        {"mode 0 whose sensor holds another state", false, 0, 64, 3, 2, 5, 0},
        {"mode 2 moves to 0x3FFF", true, 2, 0x10000, 7, 7, 0x3FFF, 1},
        {"mode 2 cannot reach 0x4000", true, 2, 0x10000, 7, 7, 0x4000, 0},
        {"mode 2 for a DSA of mode 0", true, 0, 0x10000, 7, 7, 9, 0},
    };
    for (const Case &c : cases) {
        SensorWorld w(c.mode, c.states);
        ASSERT_NE(w.record, nullptr);
        // The state sits in the upper nibble of byte 3; the lower nibble belongs to other data and
        // is kept. State 2 puts 0x20 there.
        w.record[3] = (uint8_t)((w.record[3] & 0x0F) | (c.sensor_state & 15) << 4);
        gk_put_le16(w.record + 6, (uint16_t)c.sensor_state);
        RqzV1DsaRunnerOutcome before = outcome(c.old_state, 1, 0);
        // Ties the outcome to the sensor whose record the persist call must find and change.
        before.actuator = w.sensor;
        RqzV1DsaRunnerOutcome after = before;
        // One more run with a result is the simplest way to a new state, so c.result becomes the
        // state to be stored.
        after.run_count = 2;
        after.result = c.result;
        // The lambda captures by reference, so the second call below sees the changed outcomes.
        auto persist = [&] {
            return c.mode2 ? rqz_v1_runtime_persist_rqzwin_localstate2_dsa(w.rt.get(), &before, &after)
                           : rqz_v1_runtime_persist_rqzwin_localstate0_dsa(w.rt.get(), &before, &after);
        };
        EXPECT_EQ(persist(), c.stored) << c.name;
        const int32_t now = c.mode2 ? gk_le16(w.record + 6) : w.record[3] >> 4;
        // A refusal must leave the sensor's old value in place, not a truncated new one.
        EXPECT_EQ(now, c.stored ? c.result : (c.mode2 ? c.sensor_state : c.sensor_state & 15)) << c.name;
        // A run that neither transferred nor counted one more run.
        before.state = now;
        // The old state now matches the sensor and 1 would be a storable state, so the unchanged
        // run count is what makes this call return 0.
        after.run_count = 1;
        after.result = 1;
        EXPECT_EQ(persist(), 0) << c.name;
    }
}

TEST(RqzDsaLocalState, ModeOneLandsInTheHeaderAndTheKeptSectionCopy) {
    RqzwinBytes prefix = gktest::dsa_prefix({{.index = 2, .state = 0, .column = 0, .words = gktest::dsa::nop()},
                                             {.index = 3, .state = 4, .column = 1, .words = gktest::dsa::nop()}},
                                            1);
    RuntimePtr rt = runtime();
    // The header words of DSA 3 as the writer put them: fixed state 0,
    // mode 1, declared states 5.
    RqzV1RqzwinExtendedFeatures features{};
    RqzV1RqzwinExtendedTail tail{};
    ASSERT_EQ(rqz_v1_rqzwin_512_inspect_extended_tail(prefix.data(), prefix.size(), &tail, nullptr, &features), 0);
    // Staging takes the features and the tail that the inspection filled in, so the inspection has
    // to succeed first.
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_extended_state(rt.get(), prefix.data(), prefix.size(), &features, &tail), 0);
    ASSERT_NE(rt->rqzwin.metadata.dsa_section, nullptr);
    set_pool(rt.get(), gktest::rqzwin_pool({{0x05070000u, {1}}}));
    ASSERT_EQ(rt->dsa.dsas[3].state_mode, 1u);
    ASSERT_EQ(rt->dsa.dsas[3].declared_states, 5u);

    // The old state 0 matches the fixed state in the header, and 4 is the highest of the five
    // declared states.
    RqzV1DsaRunnerOutcome before = outcome(0, 1, 0);
    RqzV1DsaRunnerOutcome after = outcome(0, 2, 0, 4);
    ASSERT_EQ(rqz_v1_runtime_persist_rqzwin_localstate1_dsa(rt.get(), &before, &after), 1);
    EXPECT_EQ(rt->dsa.dsas[3].fixed_state, 4u);
    const uint8_t *s = rt->rqzwin.metadata.dsa_section;
    const uint32_t n = rt->rqzwin.metadata.dsa_section_length;
    // DSA 2's record (108 bytes, one state group, one program of one word)
    // comes first; DSA 3's follows it.
    const uint8_t *record3 = s + 108 + 8 + 8 + 2;
    // The offset is 108 + 8 + 8 + 2 = 126 bytes. Reading the index 3 there confirms it before the
    // state word at offset 84 is trusted.
    ASSERT_EQ(gk_le32(record3), 3u);
    EXPECT_EQ(gk_le32(record3 + 84), 4u);
    // The last four bytes of the section hash everything before them, so changing the state in
    // place means renewing that hash as well.
    EXPECT_EQ(gk_le32(s + n - 4), gktest::rqzwin_extended_hash_of(s, n - 4, 0xFFFF));

    // The header and the record no longer agree with an old state of 0;
    // the new state needs the state count; a state beyond it is refused.
    EXPECT_EQ(rqz_v1_runtime_persist_rqzwin_localstate1_dsa(rt.get(), &before, &after), 0);
    // Now the old state is right, which leaves the new one as the reason for refusal: five
    // declared states allow 0 to 4.
    before = outcome(4, 1, 0);
    after = outcome(4, 2, 0, 5);
    EXPECT_EQ(rqz_v1_runtime_persist_rqzwin_localstate1_dsa(rt.get(), &before, &after), 0);

    // Without a kept copy only the header moves.
    std::free(rt->rqzwin.metadata.dsa_section);
    // Pointer and length are cleared together, since the freed block must not be reached by the
    // persist call below or by the runtime's cleanup.
    rt->rqzwin.metadata.dsa_section = nullptr;
    rt->rqzwin.metadata.dsa_section_length = 0;
    after = outcome(4, 2, 0, 1);
    EXPECT_EQ(rqz_v1_runtime_persist_rqzwin_localstate1_dsa(rt.get(), &before, &after), 1);
    EXPECT_EQ(rt->dsa.dsas[3].fixed_state, 1u);
}

TEST(RqzDsaTimerHeap, OrderAndHeapCheck) {
    // Fields not named here stay zero through the value initialisation, so two timers differ only
    // in what a case sets.
    auto timer = [](uint32_t time, uint8_t type, uint8_t byte5, uint16_t sequence) {
        RqzV1RqzwinTimerSummary t{};
        t.present = 1;
        t.time_word = time;
        t.type = type;
        t.byte5 = byte5;
        t.sequence = sequence;
        return t;
    };
    struct Case {
        const char *name;
        RqzV1RqzwinTimerSummary a, b;
        int a_first;
    };
    // Keys are compared in turn: time, then type with the higher first, then byte 5, then
    // sequence. Type 101 therefore precedes 6 at the same time, and 7 precedes 6 in spite of the
    // latter's byte 5 of 9. Byte 5 runs upward for type 101 but downward for type 6, where 2 comes
    // before 1.
    for (const Case &c : std::vector<Case>{
             {"earlier time", timer(5, 6, 0, 0), timer(6, 101, 0, 0), 1},
             {"a message before another type", timer(5, 6, 9, 0), timer(5, 101, 0, 0), 0},
             {"messages by byte 5 upward", timer(5, 101, 1, 0), timer(5, 101, 2, 0), 1},
             {"type 6 by byte 5 downward", timer(5, 6, 1, 0), timer(5, 6, 2, 0), 0},
             {"the higher type first", timer(5, 7, 0, 0), timer(5, 6, 9, 0), 1},
             {"then the lower sequence", timer(5, 6, 1, 3), timer(5, 6, 1, 2), 0},
         }) {
        EXPECT_EQ(rqz_v1_rqzwin_timer_before(&c.a, 0, &c.b, 1), c.a_first) << c.name;
        // Swapping the timers along with their index arguments must flip the answer, so exactly
        // one of the two comes first.
        EXPECT_EQ(rqz_v1_rqzwin_timer_before(&c.b, 1, &c.a, 0), !c.a_first) << c.name;
    }
    RuntimePtr rt = runtime();
    RqzV1RqzwinBodySummaries &s = rt->rqzwin.summaries;
    s.timers_kept = 3;
    s.timers[0] = timer(5, 101, 2, 0);
    s.timers[1] = timer(5, 101, 1, 0);
    s.timers[2] = timer(9, 6, 0, 0);
    s.queue_kept = 3;
    // The queue holds indices into timers. Timer 1 comes first (byte 5 of 1 against 2 at time 5),
    // and timer 2 is last at time 9. So 1, 0, 2 has the earliest at the root, while 0, 1, 2 puts
    // timer 1 below the later timer 0.
    const uint16_t heap[3] = {1, 0, 2}, broken[3] = {0, 1, 2};
    // With no timers in use the check succeeds before any queue order has been written.
    rt->rqzwin.facts.timers_in_use = 0;
    EXPECT_EQ(rqz_v1_runtime_validate_rqzwin_timer_heap(rt.get()), 1) << "no live timers";
    rt->rqzwin.facts.timers_in_use = 3;
    std::memcpy(s.queue, heap, sizeof heap);
    EXPECT_EQ(rqz_v1_runtime_validate_rqzwin_timer_heap(rt.get()), 1);
    std::memcpy(s.queue, broken, sizeof broken);
    EXPECT_EQ(rqz_v1_runtime_validate_rqzwin_timer_heap(rt.get()), 0);
    // The valid order is put back so that the timer of type 0 is the only thing left to fail the
    // check.
    std::memcpy(s.queue, heap, sizeof heap);
    s.timers[2].type = 0;
    EXPECT_EQ(rqz_v1_runtime_validate_rqzwin_timer_heap(rt.get()), 0) << "a freed timer in the queue";
}

}  // namespace
