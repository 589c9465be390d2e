// The DSA stack machine against a recording host: effects queued during
// interpretation and applied in the fixed order only after the last word,
// write-back of the outputs, nothing applied or written back after a
// failure (except a wing-talent change), transfers, and the subcodes as a
// table of stack before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/rqz_dsa_assembler.h"
#include "support/rqz_dsa_fixture.h"
#include "support/rqz_dsa_recording_host.h"
#include "rqz/dsa/rqz_v1_dsa_machine.h"

namespace {

using namespace gktest::dsa;
using gktest::DsaCell;
using gktest::DsaStateFixture;
using gktest::RecordingDsaHost;

// One program in a state of its own, with a recording host bound to it. The host keeps raw
// pointers into vars and globals, so neither vector may be resized afterwards. Tests change host
// fields between construction and go().
struct MachineRun {
    DsaStateFixture f;
    RecordingDsaHost h;
    std::vector<int32_t> vars;
    std::vector<int32_t> globals;
    RqzV1DsaExecutionRecord record{};
    // The vectors are larger than the counts the host is told by default: 26 variables with 2
    // declared, 100 globals with 26 declared. A write just past a declared count therefore lands
    // in memory the test can still read, and shows.
    explicit MachineRun(const Words &program, std::vector<DsaCell> more = {}, int nvars = 2, int nglobals = 26)
        : vars(26, 0), globals(100, 0) {
        more.insert(more.begin(), DsaCell{.index = 1, .state = 0, .column = 0, .words = program});
        f.import(more);
        h.fill_all();
        // Variable A starts as 11, B as 12 and so on, so a logged or read-back value tells which
        // variable it came from: 24 is number 13.
        for (int i = 0; i < 26; ++i) vars[i] = 11 + i;
        h.host.variables = vars.data();
        h.host.variable_count = nvars;
        h.host.globals = globals.data();
        h.host.global_count = nglobals;
    }
    int go() { return rqz_v1_rqzwin_dsa_execute_authenticated_stack_action(f.state, 1, 0, 0, &h.host, &record); }
};

// The program already queues its effects in the apply order, so this test shows the split in time,
// not the sorting; the next test queues them in reverse.
TEST(RqzDsaMachine, QueuedEffectsApplyInTheFixedOrderThenOutputsGoBack) {
    MachineRun r(program({push(0x40), push(3), sub(132),                   // skin 3 becomes 0x40
                   push(500), push(4), sub(54),                     // property kind 3 of object 500
                   push(77), sub(62),                               // party teleport
                   push(1), push(2), sub(95),                       // monster group mutation
                   push(8), push(9), sub(9),                        // object deletion
                   push(4), push(2), push(3), sub(10),              // object addition in cell 4
                   push(1), push(2), push(3), sub(69),              // sound
                   push(5), push(6), sub(47),                       // spoken text
                   switch_action(1, 2, 3, 2, 7, 9),                 // switch action 1 on 7 with 9
                   push(5), push(6), push(2), push(8), sub(42),     // message with variables A and B
                   teleporter(4, 2, 2, {21, 22}),                   // teleporter copy
                   request(3),                                      // host request
                   push(1), sub(36), push(0xA), sub(71), push(-4), store(1), push(33), store_global(25),
                   push(99), store(2),
                   push(1000), sub(67), store(0)}));
    r.h.host.verdict_present = 1;
    r.h.host.four_bits_present = 1;
    r.h.host.request_present = 1;
    r.h.host.random_allowed = 1;
    r.h.host.random_seed = 12345;
    ASSERT_EQ(r.go(), 0);
    // Only the first three calls happen while the program runs: they fetch the current values and
    // have the new property value normalized. The message shows v11 and v12, the values A and B
    // had before the program's later stores, although B ends as -4.
    const std::vector<std::string> expected = {
        "get_skin 3", "get_property 500 3", "normalize 500 3 4",
        // the apply phase
        "set_skin 3 64", "get_property 500 3", "set_property 500 3 4", "get_property 500 3", "teleport 77",
        "mutate 1 2 0", "delete 8 9", "add 3 2 4", "sound 1 2 3", "say 5 6", "switch 7 1 9 77",
        "message 8 6 5 2 v11 v12", "get_cell 21", "get_cell 22", "teleporter 21 22", "get_cell 22", "request 1 3"};
    EXPECT_EQ(r.h.log, expected);
    // One step of the generator, wrapping at 32 bits: 12345 gives 3701190672. Its bits 8 to 23 are
    // 39856, and modulo 1000 that leaves 856 in A.
    const uint32_t seed = 12345u * 3141592621u + 11u;
    EXPECT_EQ(r.h.host.random_seed, seed);
    EXPECT_EQ(r.vars[0], (int32_t)(((seed >> 8) & 0xFFFF) % 1000));
    EXPECT_EQ(r.vars[1], -4);
    EXPECT_EQ(r.vars[2], 13) << "only the first n variables go back";
    EXPECT_EQ(r.globals[25], 33);
    EXPECT_EQ(r.h.host.verdict, 1);
    // 0xA has bits 1 and 3 set; each slot holds its bit's weight rather than 1, hence 2 and 8.
    EXPECT_EQ(std::vector<int>(r.h.host.four_bits, r.h.host.four_bits + 4), (std::vector<int>{0, 2, 0, 8}));
    EXPECT_EQ(r.record.stack_depth, 0);
    // -1 stands for no result, as no subcode 26 ran; RefusedCodesDoNotRunAndHostValuesArrive has a
    // program that sets one.
    EXPECT_EQ(r.record.result, -1);
    // The record: counts and the last arguments applied, by queue.
    EXPECT_EQ(r.record.applied[20], 1);
    EXPECT_EQ(std::vector<int32_t>(r.record.last[20], r.record.last[20] + 3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<int32_t>(r.record.last[28], r.record.last[28] + 4), (std::vector<int32_t>{7, 1, 9, 77}));
    EXPECT_EQ(r.record.applied[32], 1);
    EXPECT_EQ(r.record.request_value, 3);
}

TEST(RqzDsaMachine, OneEffectOfEveryKindAppliesInTheFixedOrder) {
    // Queued in the reverse of the apply order, except the request: one
    // pending at subcode 42 would go into the message instead.
    Words move;
    // Subcode 73 takes ten operands. Position 7 is the cell mask and gets 1, a single bit, in
    // place of the 7 the count would give.
    for (int i = 0; i < 10; ++i) move = program({move, push(i == 7 ? 1 : i)});
    MachineRun r(program({sub(115), teleporter(4, 2, 2, {21, 22}),
                          push(5), push(6), push(2), push(8), sub(42), switch_action(1, 2, 3, 2, 7, 9),
                          push(1), push(1), sub(103), push(1), push(4), sub(104), push(5), push(6), sub(47),
                          push(1), push(2), push(3), sub(69), push(1), push(2), sub(76), sub(119),
                          push(1), push(2), push(3), push(4), push(5), push(6), push(7), sub(61),
                          push(1), push(2), push(3), sub(10), push(8), push(9), sub(9), move, sub(73),
                          push(1), push(2), sub(96), push(77), sub(62), push(3), push(4), sub(110),
                          push(1), push(2), push(3), sub(113), push(7), push(8), push(9), push(600), sub(102),
                          push(500), push(4), sub(54), push(300), push(1), sub(33), push(4), push(0), push(0),
                          push(3), sub(63), push(0xFF), push(5), sub(34), push(0xA5), push(33), sub(45),
                          push(0x40), push(3), sub(132), request(3)}),
                 {}, 14);
    r.h.cells[300] = {4, 0, 5, 0, 0};
    r.h.host.request_present = 1;
    ASSERT_EQ(r.go(), 0);
    const std::vector<std::string> applied_names = {
        "set_skin", "set_excell", "commit_delay", "set_monster", "set_cell", "set_property", "set_missile",
        "experience", "poison", "teleport", "mutate", "move", "delete", "add", "throw", "spell", "set_payload",
        "sound", "say", "display", "switch", "message", "teleporter", "discard", "request"};
    // Reads such as get_cell are dropped from the log, but repeats are kept, so an effect applied
    // twice fails the comparison just as one out of place does.
    std::vector<std::string> applied;
    for (const std::string &line : r.h.log) {
        const std::string name = line.substr(0, line.find(' '));
        for (const std::string &n : applied_names)
            if (n == name) applied.push_back(name);
    }
    EXPECT_EQ(applied, applied_names);
}

TEST(RqzDsaMachine, ARequestPendingAtAMessageGoesIntoItInsteadOfTheHost) {
    MachineRun r(program({request(300), push(5), push(6), push(0), push(8), sub(42)}));
    r.h.host.request_present = 1;
    ASSERT_EQ(r.go(), 0);
    // The pending 300 takes the place of the pushed 5 in the message, and the pending flag is
    // cleared, so the apply phase has no request left to send. request_value itself keeps its 300.
    EXPECT_EQ(r.h.log, std::vector<std::string>{"message 8 6 300 0"});
    EXPECT_EQ(r.h.host.request_pending, 0);
    EXPECT_EQ(r.h.host.request_value, 300);
}

TEST(RqzDsaMachine, TheLaterQueuesKeepTheirPlacesInTheOrder) {
    Words words;
    for (int i = 0; i < 10; ++i) words = program({words, push(i == 7 ? 2 : i)});  // the cell mask: bit 2
    MachineRun r(program({sub(115), sub(43), push(1), push(2), push(3), push(4), push(5), push(6), push(7), sub(61),
                          push(8), push(9), sub(9), words, sub(73), push(77), sub(62), push(3), push(4),
                          sub(110), push(1), push(2), push(3), sub(113)}),
                 {}, 14);
    ASSERT_EQ(r.go(), 0);
    // The two prepare calls come in program order, poison first; the apply phase puts experience
    // first. The spell takes no pushed operands: its 11 and 24 are variables 0 and 13, which is
    // why 14 variables are declared. With two, subcode 43 ends with status 2 in the table further
    // down.
    const std::vector<std::string> expected = {
        "prepare_poison 4 3", "prepare_experience 1 2 3",
        // the apply phase
        "experience 1 2 3", "poison 4 3", "teleport 77", "move 0 1 2 3 4 5 6 2 8 9", "delete 8 9",
        "throw 1 2 3 4 5 6 7", "spell 11 24 0", "discard"};
    EXPECT_EQ(r.h.log, expected);
}

TEST(RqzDsaMachine, PendingRecordsAreReadBackAndAppliedInTheirPlaces) {
    MachineRun r(program({push(7), push(4), sub(103), push(4), push(99), sub(104),            // display "text 7"
                          push(1), push(2), sub(76),                                          // 2 takes 1's
                          push(3), push(1), sub(76),                                          // 1 takes 3's
                          push(2), push(1), sub(76),                                          // 1 takes 2's: 1's own
                          push(9), push(8), push(7), push(600), sub(102),                     // missile 600
                          push(600), sub(101), store(1), store(1), store(1), store(0),        // word 0 into A
                          push(0x1FF), push(5), sub(34), push(5), sub(100), store(1),         // delay of 5
                          push(0xA5), push(33), sub(45), push(33), sub(44), store_global(0),  // excell of 33
                          push(64), push(2), sub(64)}));                                      // party info
    ASSERT_EQ(r.go(), 0);
    // The host reports the payload of n as 256 + n. 2 takes 257, 1 takes 259, then 1 takes 2's
    // pending 257. That third exchange logs no get_payload: both records are already pending, so
    // the machine reads its own copies. All three writes are still applied, in order.
    const std::vector<std::string> expected = {
        "read_text 7", "get_payload 1", "get_payload 2", "get_payload 3", "get_payload 1", "get_missile 600",
        "get_delay 5",
        "get_excell 33", "party_info",
        // the apply phase: excell, delays, missiles, payloads, displayed texts
        "set_excell 33 165", "commit_delay 5 12 255", "set_missile 600 50 7 8 9", "set_payload 2 257",
        "set_payload 1 259", "set_payload 1 257", "display text 7 99"};
    EXPECT_EQ(r.h.log, expected);
    // Word 0 of missile 600 was not among the values written, so A has the host's 50. The delay
    // was given 0x1FF and keeps its low eight bits, 255.
    EXPECT_EQ(r.vars[0], 50);
    EXPECT_EQ(r.vars[1], 255);
    EXPECT_EQ(r.globals[0], 0xA5);
}

TEST(RqzDsaMachine, SquareAndMonsterRecordsAreWrittenThroughTheLocals) {
    // Stores the values in consecutive locals from first on, which is where the write subcodes 58
    // and 63 find their records: they pop only a number, a first local and a count.
    auto locals = [](int first, std::initializer_list<int32_t> values) {
        Words w;
        int i = first;
        for (int32_t v : values) w = program({w, push(v), store_local(i++)});
        return w;
    };
    struct Case {
        const char *name;
        Words program;
        std::vector<std::string> log;
        std::vector<int32_t> globals;  // locals 20-24 stored into globals 0-4 after the run's work
    };
    // The test cannot see locals, so the program itself loads square 300 into locals 20 to 24 and
    // copies them to globals.
    const Words read_back = program({push(300), push(20), push(5), sub(57), load_local(20), store_global(0),
                                     load_local(21), store_global(1), load_local(22), store_global(2),
                                     load_local(23), store_global(3), load_local(24), store_global(4)});
    // The door case passes more bits than the record keeps: 0x3F comes back as 30, 3 as 1 and 0x1F
    // as 15. Where a write is pending, the read that follows logs no second get_cell because it
    // uses the pending record; the type mismatch leaves nothing pending, so there the host is
    // asked twice.
    for (const Case &c : std::vector<Case>{
             {"a door's bits, state 5 to 0, fourth and fifth words",
              program({locals(0, {4, 0x3F, 0, 3, 0x1F}), push(300), push(0), push(5), sub(58), read_back}),
              {"get_cell 300", "resolve_cell 300 4", "set_cell 300 4 30 0 1 15 30"},
              {4, 30, 0, 1, 15}},
             {"a type that is not the square's changes nothing",
              program({locals(0, {5, 0x3F}), push(300), push(0), push(2), sub(58), read_back}),
              {"get_cell 300", "get_cell 300"},
              {4, 0, 5, 0, 0}},
             {"33 sets bit 0 of the second word",
              program({push(300), push(1), sub(33), read_back}),
              {"get_cell 300", "resolve_cell 300 3", "set_cell 300 4 1 5 0 0 2"},
              {4, 1, 5, 0, 0}},
         }) {
        MachineRun r(c.program);
        r.h.cells[300] = {4, 0, 5, 0, 0};
        ASSERT_EQ(r.go(), 0) << c.name;
        EXPECT_EQ(r.h.log, c.log) << c.name;
        EXPECT_EQ(std::vector<int32_t>(r.globals.begin(), r.globals.begin() + 5), c.globals) << c.name;
    }
    {
        // A monster write read back: word 6 loses the bits not permitted.
        MachineRun r(program({locals(10, {0, 0, 7, 8, 0, 0, 0xF, 0x7}), push(4), push(10), push(8), sub(63),
                              push(4), push(30), push(8), sub(60), load_local(36), store_global(0)}));
        r.h.host.monster_info_permission[1] = 1;
        ASSERT_EQ(r.go(), 0);
        // The host is sent the full 15; only the read-back drops the lowest bit. Word 6 of the
        // record lands in local 36, as the read started at 30.
        EXPECT_EQ(r.globals[0], 0xE);
        EXPECT_EQ(r.h.log, (std::vector<std::string>{"get_monster 4", "set_monster 4 7 8 15 7 252"}));
    }
    {
        MachineRun r(program({push(4), push(98), push(8), sub(63)}));
        // Eight locals from 98 would reach 105, past the last one, 99.
        EXPECT_EQ(r.go(), -2) << "locals from 100 on";
    }
}

// Status -1 marks a stack or operand fault, -2 an index out of range and 2 something refused or
// not available.
TEST(RqzDsaMachine, AFailedRunAppliesAndWritesNothingButTheWingChange) {
    struct Case {
        const char *name;
        Words program;
        int status;
        std::vector<std::string> log;
    };
    // A wing change goes to the host at once instead of through a queue, so it stands even though
    // the program fails later. The limit for globals is the declared 26, not the 100 allocated, so
    // index 26 fails.
    const std::vector<Case> cases = {
        {"a deletion then a pop of an empty stack", program({push(8), push(9), sub(9), push(1), store(0), sub(7)}),
         -1, {}},
        {"a wing change then a pop of an empty stack",
         program({push(9), push(0x10001), sub(135), push(1), store(0), sub(7)}), -1,
         {"get_talents 1", "set_talents 65537 9"}},
        {"global index equal to the count", program({push(1), store(0), load_global(26)}), -2, {}},
        {"a subcode whose operation no binding fills", program({push(1), store(0), sub(68)}), 2, {}},
        {"a host that refuses in the apply phase", program({push(1), store(0), push(1), push(2), push(3), sub(69)}),
         2, {"sound 1 2 3"}},
    };
    for (const Case &c : cases) {
        MachineRun r(c.program);
        r.h.host.champions_valid = 1;
        // The sound operation now answers with a refusal. Only the last program uses it, and its
        // log still has the call: the refusal comes in the apply phase, after the program has run
        // to its end.
        r.h.answers["sound"] = 0;
        EXPECT_EQ(r.go(), c.status) << c.name;
        EXPECT_EQ(r.h.log, c.log) << c.name;
        // Each program stores 1 in A before it fails, so 11 shows that stores stay in the
        // machine's copy until the apply phase has succeeded.
        EXPECT_EQ(r.vars[0], 11) << c.name << ": nothing written back";
        if (c.log.size() == 2) {
            EXPECT_EQ(r.h.talents[1], 9) << c.name;
            EXPECT_EQ(r.h.host.wing_change_count, 1) << c.name;
        }
    }
}

TEST(RqzDsaMachine, ProgramsReadBackTheirOwnPendingWrites) {
    MachineRun r(program({push(500), push(7), sub(54), push(500), sub(53), store(0)}));
    r.h.properties[{500, 3}] = 2;
    ASSERT_EQ(r.go(), 0);
    EXPECT_EQ(r.vars[0], 7) << "the written value, not the host's";
    EXPECT_EQ(r.h.log[0], "get_property 500 3");
    EXPECT_EQ(r.h.log[1], "normalize 500 3 7");
    EXPECT_EQ(r.h.log[2], "get_property 500 3") << "the next call is the apply phase's";
}

TEST(RqzDsaMachine, TransfersMoveTheStateAndSubcode98EndsTheProgram) {
    // These are the cells the transfers land on: the jump at state 4, column 2 resolves to state
    // 5, the gosub at state 9, column 0 to state 12.
    const std::vector<DsaCell> cells = {{.index = 1, .state = 4, .column = 2, .words = jump(6, 1)},
                                        {.index = 1, .state = 9, .column = 0, .words = gosub(1, 3)}};
    {
        // 98 takes the state, 4, from the top and the column, 2, from below it. The sound queued
        // earlier still goes out, but the push and store that follow do not run.
        MachineRun r(program({push(1), push(2), push(3), sub(69), push(2), push(4), sub(98), push(5), store(0)}),
                     cells);
        ASSERT_EQ(r.go(), 0);
        EXPECT_EQ(r.h.log, std::vector<std::string>{"sound 1 2 3"}) << "queued effects are applied";
        EXPECT_EQ(r.vars[0], 11) << "nothing after 98 runs";
        EXPECT_EQ(r.record.transferred, 1);
        EXPECT_EQ(r.record.transfer.resolved_state, 5);
        EXPECT_EQ(r.record.next_field, 5);
    }
    struct Case {
        const char *name;
        Words program;
        int status, resolved;
    };
    // A resolved of -1 means no transfer. Unlike 98, a branch, a table or 99 records the target
    // and lets the program go on, so every case with status 0 must reach push(7), store(0).
    for (const Case &c : std::vector<Case>{
             {"a branch taken into a jump", program({push(1), branch({1, 4, 2}, {}), push(7), store(0)}), 0, 5},
             {"a branch not taken", program({push(0), branch({1, 4, 2}, {}), push(7), store(0)}), 0, -1},
             {"a branch whose cell holds a gosub, not a jump", program({push(1), branch({1, 9, -1}, {})}), 2, -1},
             {"a table entry found", program({push(40), table({{5, 1, 1}, {40, 4, 2}, {70, 1, 1}}), push(7),
                                              store(0)}),
              0, 5},
             {"a table key not found", program({push(41), table({{5, 1, 1}, {40, 4, 2}}), push(7), store(0)}), 0, -1},
             {"subcode 99 continues", program({push(0), push(9), sub(99), push(7), store(0)}), 0, 12},
         }) {
        MachineRun r(c.program, cells);
        ASSERT_EQ(r.go(), c.status) << c.name;
        if (c.status) continue;
        EXPECT_EQ(r.vars[0], 7) << c.name;
        EXPECT_EQ(r.record.transferred, c.resolved >= 0) << c.name;
        if (c.resolved >= 0) {
            EXPECT_EQ(r.record.transfer.resolved_state, c.resolved) << c.name;
        }
    }
}

struct SubRow {
    int code;
    // The last value is the top of the stack, where counts and indices are popped from: in {1, 2,
    // 3, 4, 2}, subcode 2 pops the 2, then moves the entry two below the new top up to the top,
    // giving 1, 3, 4, 2.
    std::vector<int32_t> before;  // pushed in order
    int status;
    std::vector<int32_t> after;  // bottom first
};

// Each row gets its own machine, with no champions, random numbers or party location enabled. That
// is why subcodes that need them end with 2 here, such as 10 with the two-bit mask 5, yet succeed
// in later tests that provide them.
TEST(RqzDsaSubcodes, StackBeforeAndAfter) {
    // Arithmetic wraps at 32 bits: 0x7FFFFFFF + 1 gives MIN, and 0x10000 * 0x10000 gives 0.
    // Division by zero fails with -1, and so does MIN / -1, whose quotient does not fit.
    const int32_t MIN = INT32_MIN;
    // Shift counts may be large or negative: 1 shifted by 33 moves one place, and -8 shifted by -2
    // goes the other way and gives -2. Division truncates, so -7 / 2 is -3 with remainder -1.
    // Subcode 48 unpacks a word with fields at bits 16, 10, 5 and 0 into 3, 4, 5, 2. An operand of
    // 70000, too large for 16 bits, is no failure: the reads answer 0, or -1 for subcode 77.
    const std::vector<SubRow> rows = {
        {1, {0x7FFFFFFF, 1}, 0, {MIN}},
        {2, {1, 2, 3, 4, 2}, 0, {1, 3, 4, 2}},
        {2, {1, 2, 3}, -1, {}},
        {3, {1, 2, 0}, 0, {1, 2, 2}},
        {3, {1, 2, 2}, -1, {}},
        {4, {5}, 0, {-5}},
        {5, {3, 3}, 0, {1}},
        {6, {1, 2, 9, 1}, 0, {1, 9}},
        {6, {1, 2, 9, 0}, 0, {1, 2}},
        {6, {1, 2, 9, 3}, -1, {}},
        {7, {1, 2}, 0, {1}},
        {7, {}, -1, {}},
        {11, {4}, 0, {4, 4}},
        {12, {MIN}, 0, {0x7FFFFFFF}},
        {13, {1, 2}, 0, {2, 1}},
        {14, {1}, 0, {2}},
        {15, {1, 2}, 0, {1, 2, 1}},
        {15, {1}, -1, {}},
        {16, {1, 2, 3, 4, 2}, 0, {1, 4, 2, 3}},
        {16, {1, 2, 3, 4, 0}, 0, {1, 2, 3, 4}},
        {17, {1, 2, 3}, 0, {2, 3, 1}},
        {18, {1, 2, 3}, 0, {3, 1, 2}},
        {19, {12, 10}, 0, {8}},
        {20, {1, 33}, 0, {2}},
        {20, {-8, -2}, 0, {-2}},
        {21, {0}, 0, {-1}},
        {22, {12, 3}, 0, {15}},
        {23, {1, 2}, 0, {1, 2, 1, 2}},
        {24, {-7, 2}, 0, {-3}},
        {24, {MIN, -1}, -1, {}},
        {24, {5, 0}, -1, {}},
        {25, {-7, 2}, 0, {-1}},
        {25, {5, 0}, -1, {}},
        {27, {-1, 0}, 0, {1}},
        {50, {-1, 0}, 0, {0}},
        {28, {1, 2, 3}, 0, {1}},
        {29, {1, 2}, 0, {1}},
        {30, {1, 2, 3}, 0, {1, 2, 3, 1}},
        {30, {1, 2}, -1, {}},
        {31, {-8, 1}, 0, {-4}},
        {31, {1, -3}, 0, {8}},
        {32, {0}, 0, {1}},
        {37, {0x10000, 0x10000}, 0, {0}},
        {38, {100}, -2, {}},
        {48, {(2 << 16) | (3 << 10) | (4 << 5) | 5}, 0, {3, 4, 5, 2}},
        {59, {2}, 0, {0}},
        {70, {6, 3}, 0, {5}},
        {92, {1, 2, 3, 4, 5}, 2, {}},
        {97, {}, 2, {}},
        {108, {-1}, 0, {32}},
        {139, {}, 0, {2}},
        {42, {1, 2, 30, 4}, 0, {}},
        {42, {1, 2, 3, 4}, 2, {}},
        {10, {5, 1, 1}, 2, {}},
        {35, {1, 2, 3, 4, 5}, -1, {}},
        {78, {1, 2, 3, 4}, -1, {}},
        {68, {1, 2, 3}, 2, {}},
        {121, {10, 1}, 0, {}},
        {121, {9, 1}, 2, {}},
        {43, {}, 2, {}},
        {112, {4}, 0, {3}},
        {114, {1, 2}, 0, {1}},
        {107, {1, 2}, 0, {3}},
        {109, {1, 2}, 0, {8}},
        {46, {9, 31}, 0, {100}},
        {77, {70000, 3}, 0, {-1}},
        {77, {7, 3}, 0, {203}},
        {49, {1, 2, 3}, 0, {6}},
        {116, {5}, 2, {}},
        {130, {0x10005}, 0, {5, 6, 7, 8}},
        {110, {3, -1}, 0, {}},
        {113, {1, 2, 0}, 0, {}},
        {105, {3}, 2, {}},
        {8, {5}, 0, {0}},
        {39, {9, 100}, -2, {}},
        {51, {70000}, 0, {0}},
        {52, {70000, 5}, 0, {}},
        {55, {3}, 0, {0}},
        {56, {70000, 1}, 0, {}},
        {65, {1, 2, 3}, 2, {}},
        {65, {-1, 2, 3}, 0, {}},
        {66, {1, 2, 3}, 2, {}},
        {72, {1, 2, 3}, 2, {}},
        {74, {70000}, 0, {0}},
        {75, {70000, 1}, 0, {}},
        {96, {1, 2}, 0, {}},
        {118, {1, 2}, 2, {}},
        {119, {}, 2, {}},
        {122, {1, 2}, 2, {}},
        {123, {}, 2, {}},
        {124, {70000}, 0, {0}},
        {125, {70000, 9}, 0, {}},
        {129, {5}, 2, {}},
        {131, {7}, 0, {0}},
        {133, {}, 2, {}},
        {137, {1, 2, 3, 4}, 2, {}},
        {138, {1, 2, 3}, 2, {}},
    };
    for (const SubRow &row : rows) {
        Words words;
        for (int32_t v : row.before) words = program({words, push(v)});
        words = program({words, sub(row.code)});
        // store_global pops, so the top entry must go to the highest index and the bottom one to
        // global 0. An empty after adds no stores.
        for (size_t i = row.after.size(); i-- > 0;) words = program({words, store_global((int)i)});
        MachineRun r(words);
        const int status = r.go();
        const std::string name = "subcode " + std::to_string(row.code) + " on " + std::to_string(row.before.size());
        ASSERT_EQ(status, row.status) << name;
        if (status) continue;
        // Together with the stores above this pins the exact depth: one entry too many would
        // remain here, one too few would have failed with -1 on a pop.
        EXPECT_EQ(r.record.stack_depth, 0) << name;
        EXPECT_EQ(std::vector<int32_t>(r.globals.begin(), r.globals.begin() + (long)row.after.size()), row.after)
            << name;
    }
}

// Subcode 90 takes its code from A and its operands from the variables that follow. 79 pushes D,
// then C, and runs as subcode 9, a deletion.
TEST(RqzDsaSubcodes, Subcode90ExpandsTheCodeInTheVariables) {
    struct Case {
        const char *name;
        std::vector<int32_t> vars;
        int status;
        std::vector<std::string> log;
        std::vector<int32_t> locals;  // locals 10 and 11 afterwards
    };
    // In the block case C is the count, D the first local and E switches the copy on: 2 values, 40
    // and 41, go from F and G to locals 10 and 11. With C at 5 the block would run from index 5 to
    // 9, but the last variable has index 7.
    const std::vector<Case> cases = {
        {"code 82 has no mapping", {82, 0, 0, 0, 0}, 2, {}, {}},
        {"fewer than three variables", {79, 0}, -1, {}, {}},
        {"79 is a deletion of D and C", {79, 2, 5, 6, 0, 0}, 0, {"delete 6 5"}, {0, 0}},
        {"a block into locals 10 and 11 first", {79, 2, 2, 10, 1, 40, 41, 0}, 0, {"delete 10 2"}, {40, 41}},
        {"a block beyond the variables", {79, 2, 5, 10, 1, 40, 41, 0}, -1, {}, {}},
        {"m variables reloaded for 93, a mutation", {93, 2, 3, 4, 0, 1, 9}, 0, {"mutate 4 3 0"}, {0, 0}},
        {"m beyond the variables", {93, 0, 0, 3, 1}, -1, {}, {}},
    };
    for (const Case &c : cases) {
        MachineRun r(program({sub(90), push(10), sub(38), store_global(0), push(11), sub(38), store_global(1)}), {},
                     (int)c.vars.size());
        std::copy(c.vars.begin(), c.vars.end(), r.vars.begin());
        ASSERT_EQ(r.go(), c.status) << c.name;
        EXPECT_EQ(r.h.log, c.log) << c.name;
        if (c.status == 0) {
            EXPECT_EQ(std::vector<int32_t>(r.globals.begin(), r.globals.begin() + 2), c.locals) << c.name;
        }
    }
}

TEST(RqzDsaOperands, TeleporterLocationsComeFromVariablesWordsOrTheStack) {
    struct Case {
        const char *name;
        int mode, wide, nvars, pc, depth;
        int ok;
        int32_t value;
        int pc_after, depth_after;
    };
    // Program words after the instruction: 0x1234 then 0x8001.
    const std::vector<Case> cases = {
        {"variable A", 0, 0, 2, 1, 1, 1, 7, 1, 1},
        {"variable B", 1, 0, 2, 1, 1, 1, -3, 1, 1},
        {"variable B absent reads 0", 1, 0, 1, 1, 1, 1, 0, 1, 1},
        {"no variables: A reads 0", 0, 0, 0, 1, 1, 1, 0, 1, 1},
        {"one word, zero-extended", 2, 0, 2, 2, 1, 1, 0x8001, 3, 1},
        {"two words, low first", 2, 1, 2, 1, 1, 1, (int32_t)0x80011234u, 3, 1},
        {"two words, one missing", 2, 1, 2, 2, 1, 0, 0, 2, 1},
        {"one word past the end", 2, 0, 2, 3, 1, 0, 0, 3, 1},
        {"popped", 3, 0, 2, 1, 1, 1, 99, 1, 0},
        {"popped from an empty stack", 3, 0, 2, 1, 0, 0, 0, 1, 0},
    };
    // The instruction word is at 0, so pc 1 is the first operand word. A wide read joins 0x1234
    // and 0x8001 into 0x80011234 and moves pc from 1 to 3; a narrow read of 0x8001 gives 32769,
    // not a negative number.
    uint16_t words[3] = {0x0004, 0x1234, 0x8001};
    const RqzV1DsaImportedAction program{1, 0, 0, words, 3};
    for (const Case &c : cases) {
        // Slot 0 holds 99 even when depth is 0, so the empty-stack case fails as expected only if
        // the decoder goes by depth and not by the contents.
        int32_t vars[2] = {7, -3}, stack[RQZ_DSA_STACK] = {99};
        int pc = c.pc, depth = c.depth;
        int32_t out = 0;
        EXPECT_EQ(rqz_v1_rqzwin_dsa_decode_target_operand(&program, &pc, c.mode, c.wide, vars, c.nvars, stack, &depth,
                                                          &out),
                  c.ok)
            << c.name;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.name;
        }
        // A failed decode must leave pc and depth as they were, so both are checked for failures
        // too.
        EXPECT_EQ(pc, c.pc_after) << c.name;
        EXPECT_EQ(depth, c.depth_after) << c.name;
    }
}

TEST(RqzDsaSubcodes, IndirectExpansionOnAFullStackFails) {
    int32_t stack[RQZ_DSA_STACK] = {}, locals[RQZ_DSA_LOCALS] = {};
    uint8_t states[RQZ_DSA_LOCALS] = {};
    int32_t vars[6] = {79, 2, 5, 6, 0, 0};
    // The expansion pushes two operands, D and C. One free slot is not enough; two are, and leave
    // the stack exactly full.
    int depth = RQZ_DSA_STACK - 1, code = 0, count = 0;
    EXPECT_EQ(rqz_v1_rqzwin_dsa_expand_indirect(stack, &depth, locals, states, vars, 6, &code, &count), -1);
    depth = RQZ_DSA_STACK - 2;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_expand_indirect(stack, &depth, locals, states, vars, 6, &code, &count), 0);
    EXPECT_EQ(code, 9);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(depth, RQZ_DSA_STACK);
    EXPECT_EQ(stack[RQZ_DSA_STACK - 1], 5);  // variable C ends on top
}

TEST(RqzDsaSubcodes, RefusedCodesDoNotRunAndHostValuesArrive) {
    // Five operands are on the stack, so status 2 means the code itself was refused, not that a
    // pop failed. 79 and 93 are in the list although subcode 90 accepts both as a value of A: they
    // cannot be run directly.
    for (int code : {79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 93, 94, 111, 120, 126, 127, 128}) {
        MachineRun r(program({push(1), push(2), push(3), push(4), push(5), sub(code)}));
        EXPECT_EQ(r.go(), 2) << code;
    }
    MachineRun r(program({sub(97), store_global(0), sub(133), store_global(1), sub(123), store_global(2),
                          push((3 << 10) | (4 << 5) | 9), sub(129), store_global(3), push((5 << 10) | 1), sub(129),
                          store_global(4), push(1), push(2), push(3), push(4), sub(137), push(-1), push(2),
                          push(7), sub(138), push(41), sub(26)}));
    RqzV1DsaHost &h = r.h.host;
    h.value_a_present = h.value_b_present = h.value_c_present = 1;
    h.value_a = -5;
    h.value_b = 0xFFFF;
    h.value_c = 12;
    // With the party on level 3 at (6, 6), subcode 129 measures (4, 9) on the same level as 2 + 3
    // = 5; a location on level 5 gives -2 instead of a distance.
    h.party_location_valid = 1;
    h.party_level = 3;
    h.party_x = 6;
    h.party_y = 6;
    h.four_values_present = 1;
    h.four_values[0] = 1;
    h.four_values[1] = 2;
    h.four_values[2] = 3;
    h.four_values[3] = 4;
    h.settings_present = 1;
    ASSERT_EQ(r.go(), 0);
    EXPECT_EQ(std::vector<int32_t>(r.globals.begin(), r.globals.begin() + 5),
              (std::vector<int32_t>{-5, 0xFFFF, 12, 5, -2}));
    EXPECT_EQ(h.four_values_changed, 0) << "the same four values";
    EXPECT_EQ(std::vector<int>(h.settings, h.settings + 3), (std::vector<int>{3, 2, 3})) << "c, b, a, each at most 3";
    EXPECT_EQ(r.record.result, 41);
}

TEST(RqzDsaSubcodes, ChampionFacts) {
    struct Case {
        const char *name;
        Words program;
        int32_t expected;
    };
    // Worked through with the data below: champions 0 and 1 share two bits and one bit, champion 2
    // has the value 0 and is left out, so 106 gives 3. 117 with 0b100 matches the flags of
    // champions 1 and 2, giving 0b110.
    for (const Case &c : std::vector<Case>{
             {"106 counts shared mask bits of selected champions with a value",
              program({push(0b111), push(0b1111), sub(106)}), 2 + 1},
             {"116 finds the last champion with the key", program({push(0x10007), sub(116)}), 2},
             {"116 without one asks for a wing character", program({push(9), sub(116)}), 5},
             {"117 sets a bit for each champion holding the mask", program({push(0b100), sub(117)}), 0b110},
             {"134 reads the current champion's flag word", program({push(4), sub(134)}), 0b110},
             {"134 past the count reads 0", program({push(3), sub(134)}), 0},
         }) {
        MachineRun r(program({c.program, store(0)}));
        RqzV1DsaHost &h = r.h.host;
        h.champions_valid = 1;
        h.champion_count = 3;
        h.current_champion = 2;
        // The fourth entry of each array lies past champion_count. Its key 7 would make 116 answer
        // 3 instead of 2 if the count were ignored.
        const uint32_t flags[4] = {0b001, 0b100, 0b110, 0};
        const uint16_t keys[4] = {7, 1, 7, 7}, masks[4] = {0b11, 0b1, 0b1000, 0xF};
        const int32_t values[4] = {1, 1, 0, 1};
        for (int i = 0; i < 4; ++i) {
            h.champion_flags[i] = flags[i];
            h.champion_keys[i] = keys[i];
            h.champion_masks[i] = masks[i];
            h.champion_values[i] = values[i];
        }
        ASSERT_EQ(r.go(), 0) << c.name;
        EXPECT_EQ(r.vars[0], c.expected) << c.name;
    }
}

TEST(RqzDsaSubcodes, LocalsBlocksRandomAndCells) {
    {
        // 136 with k -7 from local 95 for ten locals fills 95-99 with 7.
        MachineRun r(program({push(-7), push(95), push(10), sub(136), push(99), sub(38), store(0), push(94), sub(38),
                       store(1)}));
        ASSERT_EQ(r.go(), 0);
        EXPECT_EQ(r.vars[0], 7);
        EXPECT_EQ(r.vars[1], 0);
    }
    {
        // 67 with n 0 answers 0 and still advances the seed.
        MachineRun r(program({push(0), sub(67), store(0)}));
        r.h.host.random_allowed = 1;
        r.h.host.random_seed = 99;
        ASSERT_EQ(r.go(), 0);
        EXPECT_EQ(r.vars[0], 0);
        EXPECT_EQ(r.h.host.random_seed, 99u * 3141592621u + 11u);
    }
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // 10 with mask 5 draws cell 1 or 4; mask 4 needs no random.
        MachineRun r(program({push(5), push(1), push(1), sub(10), push(4), push(2), push(2), sub(10)}));
        r.h.host.random_allowed = 1;
        r.h.host.random_seed = seed;
        ASSERT_EQ(r.go(), 0);
        // Mask 5 has bits 0 and 2, so the candidate cells are 1 and 4, and an odd draw picks the
        // second. Seed 1 steps to 3141592632; shifted right by 8 that is 12271846, even, so cell
        // 1.
        const uint32_t drawn = (seed * 3141592621u + 11u) >> 8;
        EXPECT_EQ(r.h.log[0], drawn % 2 ? "add 1 1 4" : "add 1 1 1") << seed;
        EXPECT_EQ(r.h.log[1], "add 2 2 4");
    }
    {
        // 40 then 41: variables to locals and back; a position past the
        // variable count is marked absent and reads 0.
        MachineRun r(program({push(3), push(10), sub(40), push(5), store(0), push(6), store(1), push(2), push(10),
                       sub(41), push(12), sub(38), store(1)}),
              {}, 2);
        ASSERT_EQ(r.go(), 0);
        // 40 copied A and B to locals 10 and 11, then A and B were overwritten with 5 and 6. 11 in
        // A shows that 41 brought the saved value back.
        EXPECT_EQ(r.vars[0], 11);
        EXPECT_EQ(r.vars[1], 0) << "local 12 was absent: it reads 0";
    }
}

}  // namespace

namespace {

// Holds what the filter runner keeps between runs: state, ordinal, globals and counters. The
// runner gets its own copy of the host, so a test must set fields in runner.host; a change to
// h.host after construction does not reach it.
struct RunnerFixture {
    DsaStateFixture f;
    RecordingDsaHost h;
    RqzV1DsaStackRunner runner{};
    explicit RunnerFixture(const std::vector<DsaCell> &cells) : f(cells) {
        h.fill_all();
        runner.dsa = f.state;
        runner.dsa_index = 1;
        runner.host = h.host;
        runner.global_count = 4;
    }
    // Looks in the runner's current state, so after a transfer the same ordinal names a program of
    // the new state.
    const RqzV1DsaImportedAction *program(int ordinal = 0) const {
        return rqz_v1_vorrag_find_imported_action(f.state, 1, runner.state, ordinal);
    }
};

TEST(RqzDsaFilterRunner, StackRunsWriteBackAndTransferProgramsMoveTheState) {
    RunnerFixture r({{.index = 1, .state = 0, .column = 0, .words = program({push(0xB), sub(71), push(6), store(0),
                                                                             push(2), store_global(3)})},
                     {.index = 1, .state = 0, .column = 5, .words = jump(9, 3)}});
    r.runner.host.four_bits_present = 1;
    int32_t vars[2] = {1, 2};
    ASSERT_EQ(rqz_v1_rqzwin_dsa_run_authenticated_filter_stack_action(r.program(), vars, 2, 0, &r.runner), 1);
    EXPECT_EQ(std::vector<int>(r.runner.host.four_bits, r.runner.host.four_bits + 4), (std::vector<int>{1, 2, 0, 8}));
    EXPECT_EQ(vars[0], 6);
    EXPECT_EQ(r.runner.globals[3], 2);
    EXPECT_EQ(r.runner.run_count, 1);
    EXPECT_EQ(r.runner.transfer_count, 0);

    // The ordinal counts the programs of a state, not their columns: the jump sits in column 5 but
    // is number 1. It must be set before the call, because a program that is not the runner's
    // current one is refused.
    r.runner.ordinal = 1;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_run_authenticated_filter_stack_action(r.program(1), vars, 2, 0, &r.runner), 1);
    EXPECT_EQ(r.runner.state, 3) << "the jump's target";
    EXPECT_EQ(r.runner.run_count, 2);
    EXPECT_EQ(r.runner.transfer_count, 1);
}

TEST(RqzDsaFilterRunner, RefusalsLeaveTheRunnerAndVariablesAlone) {
    struct Case {
        const char *name;
        Words words;
        int variable_count;
        bool other_program;
    };
    for (const Case &c : std::vector<Case>{
             {"a run that fails", program({push(6), store(0), sub(7)}), 2, false},
             {"a program that does not verify", program({push(6), store(0), raw({0})}), 2, false},
             {"27 variables", program({push(6), store(0)}), 27, false},
             {"not the runner's program", program({push(6), store(0)}), 2, true},
         }) {
        RunnerFixture r({{.index = 1, .state = 0, .column = 0, .words = c.words},
                         {.index = 1, .state = 0, .column = 1, .words = nop()}});
        std::vector<int32_t> vars(27, 5);
        const RqzV1DsaStackRunner before = r.runner;
        EXPECT_EQ(rqz_v1_rqzwin_dsa_run_authenticated_filter_stack_action(r.program(c.other_program ? 1 : 0),
                                                                          vars.data(), c.variable_count, 0,
                                                                          &r.runner),
                  0)
            << c.name;
        // Each program here begins by storing 6 in A, so 5 means that nothing was written back.
        EXPECT_EQ(vars[0], 5) << c.name;
        EXPECT_EQ(std::memcmp(&before, &r.runner, sizeof before), 0) << c.name;
    }
}

// A program of exactly one load and one store can run on this short path, which writes straight
// into vars. Result 0 means it ran, -2 a kind or target it does not take, 2 a wrong shape after
// the load, 1 no load at the start, and -1 a constant cut off by the end.
TEST(RqzDsaLoadStore, ALoadAndAStoreRunWithoutTheMachine) {
    struct Case {
        const char *name;
        Words words;
        int result;
        int32_t value = 0, variable = 0;
    };
    for (const Case &c : std::vector<Case>{
             {"a word into C", program({push(5), store(2)}), 0, 5, 2},
             {"the parameter into A", program({push_param(), store(0)}), 0, 77, 0},
             {"a 32-bit constant into B", program({push(70000), store(1)}), 0, 70000, 1},
             {"a variable beyond the count is read as 0", program({push_var(5), store(0)}), 0, 0, 0},
             {"kind 29", program({load_kind(29), store(0)}), -2},
             {"a store to Z+1", program({push(1), raw({op(13, 26)})}), -2},
             {"no store", program({push(1)}), 2},
             {"words after the store", program({push(1), store(0), nop()}), 2},
             {"no load first", program({nop(), store(0)}), 1},
             {"a constant cut short", load_kind(30, {1}), -1},
         }) {
        DsaStateFixture f({{.index = 1, .state = 0, .column = 0, .words = c.words}});
        int32_t vars[3] = {11, 12, 13};
        RqzV1DsaLoadStoreResult out;
        ASSERT_EQ(rqz_v1_rqzwin_dsa_execute_authenticated_load_store_action(f.state, 1, 0, 0, 77, vars, 3, &out),
                  c.result)
            << c.name;
        // out has no initial value, so its fields are read only after a result of 0.
        if (c.result != 0) continue;
        EXPECT_EQ(out.value, c.value) << c.name;
        EXPECT_EQ(out.variable, c.variable) << c.name;
        EXPECT_EQ(vars[c.variable], c.value) << c.name;
        EXPECT_EQ(out.length, (int)c.words.size()) << c.name;
    }
}

}  // namespace
