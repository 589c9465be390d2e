// DSA programs: the verifier over assembled programs (complete words,
// operand ranges, refused opcodes and subcodes, transfers standing alone),
// the subcode classes, the jump and gosub decoders and the resolution of
// transfer chains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rqz_dsa_assembler.h"
#include "support/rqz_dsa_fixture.h"
#include "rqz/dsa/rqz_v1_dsa_program.h"

namespace {

using namespace gktest::dsa;
using gktest::DsaCell;
using gktest::DsaStateFixture;

// Builds small DSA programs with the assembler helpers, imports them through a DsaStateFixture and
// compares the return codes and summary fields of the calls that read them. The larger tests walk
// tables of cases and make a fresh fixture for each row, so no program carries over. The verifier
// picks a program by its ordinal within a state, while the jump and gosub decoders pick it by
// column. The chain resolver follows transfers until it reaches a cell with no program. Return
// codes belong to their own call: 2 is a refused opcode or subcode from the verifier but a missing
// program from the decoders.
struct VerifyCase {
    const char *name;
    Words words;
    // In these rows 0 means verified, -1 a program whose words end too early or run on after a
    // transfer, -2 an operand out of range, and 2 an opcode, subcode or transfer position that is
    // refused.
    int result;
    // A verified row sets exactly one of the two, since a transfer has to stand alone and anything
    // else counts as a stack program. A refused row expects both to be 0.
    int transfer, stack;
    // 255 stands for no failing opcode; 0 could not, because opcode 0 is itself refused and
    // reported as 0.
    int failing_opcode = 255, failing_subcode = 0;
};

// Many rows pair a complete program with one that lacks a word, which pins the length rule from
// both sides. Opcode 16 takes four words for each entry after its count, so count 2 needs 2 * 4 =
// 8 words: seven give -1, eight pass, and count 0 ends right after the count word.
TEST(RqzDsaVerifier, AssembledProgramsPassOrFailAsTheirWordsSay) {
    // Opcode 21 reports its seven-bit field plus 128 as the subcode: field 90 becomes 90 + 128 =
    // 218 and is refused, while field 11 becomes 139 and runs. Opcode 11 uses the field as it
    // stands, so 90 runs there.
    const std::vector<VerifyCase> cases = {
        {"the single jump 0x000C is a transfer program", raw({0x000C}), 0, 1, 0},
        {"the same jump followed by any word is cut short", raw({0x000C, 0x0003}), -1, 0, 0, 12},
        {"a gosub with its escaped delta, state and column", gosub(300, -9, 4), 0, 1, 0},
        {"a gosub missing its column word", raw({gosub(2, 0, 4)[0]}), -1, 0, 0, 5},
        {"a jump after the first instruction", program({nop(), jump(1)}), 2, 0, 0, 12},
        {"a gosub after the first instruction", program({push(1), store(0), gosub(1)}), 2, 0, 0, 5},
        {"a load of kind 30 with one word left", load_kind(30, {0x1234}), -1, 0, 0, 6},
        {"a load of kind 30 complete", program({push(-5), store(25)}), 0, 0, 1},
        {"load kinds 29 and 31 are refused operands", load_kind(29), -2, 0, 0, 6},
        {"load kind 31", load_kind(31), -2, 0, 0, 6},
        {"a store to variable 26", raw({op(13, 26)}), -2, 0, 0, 13},
        {"local 100", raw({op(17, 100)}), -2, 0, 0, 17},
        {"global 99 is in range for the verifier", program({load_global(99), store_global(99)}), 0, 0, 1},
        {"opcode 16 with count 0 and nothing after", raw({op(16, 0), 0}), 0, 0, 1},
        {"opcode 16 with count 2 and seven words", raw({op(16, 0), 2, 1, 2, 3, 4, 5, 6, 7}), -1, 0, 0, 16},
        {"opcode 16 with count 2 and its eight words", table({{1, 2, 3}, {9, 4, 5}}), 0, 0, 1},
        {"opcode 16 without its count word", raw({op(16, 0)}), -1, 0, 0, 16},
        {"subcode 90 through opcode 21 is 218", sub21(90), 2, 0, 0, 21, 218},
        {"subcode 90 through opcode 11 runs", sub(90), 0, 0, 1},
        // The seven-bit field cannot name 139 through opcode 21 on its own:
        // 139 is opcode 21 with field 11, which runs.
        {"subcode 139 is opcode 21 with field 11", sub(139), 0, 0, 1},
        {"subcode 128 through opcode 21 is refused", sub(128), 2, 0, 0, 21, 128},
        {"subcode 0", sub(0), 2, 0, 0, 11, 0},
        {"subcode 85", sub(85), 2, 0, 0, 11, 85},
        {"subcode 127", sub(127), 2, 0, 0, 11, 127},
        {"opcode 0", raw({0x0000}), 2, 0, 0, 0},
        {"opcode 10", raw({op(10, 0)}), 2, 0, 0, 10},
        {"opcode 23", raw({op(23, 0)}), 2, 0, 0, 23},
        {"opcode 2 whose bits 6-8 are not 001", raw({op(2, 2)}), -2, 0, 0, 2},
        {"opcode 2 with an escaped value and next field", raw({op(2, 1 | 7 << 3 | 8 << 6), 9, 1}), 0, 0, 1},
        {"opcode 2 missing its escaped next word", raw({op(2, 1 | 7 << 3 | 8 << 6), 9}), -1, 0, 0, 2},
        {"an escaped next field needs its word", raw({op(3, 0x200)}), -1, 0, 0, 3},
        {"switch action 15 with a target and a 32-bit immediate", switch_action(15, 1, 3, 2, 7, 0x10002), 0, 0, 1},
        {"switch action 15 short of its high word", raw({switch_action(15, 1, 3, 2, 7, 1)[0], 7, 1}), -1, 0, 0,
         15},
        {"opcode 14 with two wide immediates", teleporter(14, 2, 2, {1, 2, 3, 4}), 0, 0, 1},
        {"opcode 4 with one immediate missing", teleporter(4, 2, 2, {1}), -1, 0, 0, 4},
        {"a branch with both cells written out", branch({1, 2, 3}, {2, 4, 5}), 0, 0, 1},
        {"a branch short of its false column", raw({branch({1, 2, 3}, {2, 4, 5})[0], 2, 3, 4}), -1, 0, 0, 9},
    };
    for (const VerifyCase &c : cases) {
        // The program sits in column 1 yet is verified as number 0, because the verifier's fourth
        // argument counts the programs of the state and is not a column.
        DsaStateFixture f({{.index = 9, .state = 3, .column = 1, .words = c.words}});
        // The summary goes in without initial values, so the verifier has to fill every field
        // compared below on its refusals too.
        RqzV1DsaProgramSummary s;
        EXPECT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(f.state, 9, 3, 0, &s), c.result) << c.name;
        EXPECT_EQ(s.verified, c.result == 0) << c.name;
        EXPECT_EQ(s.transfer_program, c.transfer) << c.name;
        EXPECT_EQ(s.stack_program, c.stack) << c.name;
        EXPECT_EQ(s.failing_opcode, c.failing_opcode) << c.name;
        EXPECT_EQ(s.failing_subcode, c.failing_subcode) << c.name;
        // The word count is compared only for verified programs, where it must cover the whole
        // program with no word left over.
        if (c.result == 0) {
            EXPECT_EQ(s.word_count, c.words.size()) << c.name;
        }
    }
}

// DSA numbers end at 255 and ordinals start at 0. Ordinal 1 exists but has no words and ordinal 2
// does not exist, and both give the same 1 as a bad argument. Only the missing summary gives -1,
// even though the other arguments name a good program.
TEST(RqzDsaVerifier, ArgumentsAndMissingProgramsAreOneAndANullSummaryMinusOne) {
    DsaStateFixture f({{.index = 2, .state = 0, .column = 0, .words = nop()},
                       {.index = 2, .state = 0, .column = 1, .words = {}}});
    RqzV1DsaProgramSummary s;
    EXPECT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(f.state, 2, 0, 0, nullptr), -1);
    EXPECT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(nullptr, 2, 0, 0, &s), 1);
    EXPECT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(f.state, 256, 0, 0, &s), 1);
    EXPECT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(f.state, 2, 0, -1, &s), 1);
    EXPECT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(f.state, 2, 0, 1, &s), 1) << "no words";
    EXPECT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(f.state, 2, 0, 2, &s), 1) << "no program";
    // The good program still verifies on the same state, so the refusals above come from their
    // arguments and not from the fixture.
    EXPECT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(f.state, 2, 0, 0, &s), 0);
}

// One instruction can raise several flags: the class table below lists subcode 5 as both
// arithmetic and conditional, so the conditional flag needs no branch in the program. The two
// zeros at the end show that a flag stays down when nothing in the program calls for it.
TEST(RqzDsaVerifier, SummaryFlagsFollowTheInstructionsSeen) {
    DsaStateFixture f({{.index = 0,
                        .state = 0,
                        .column = 0,
                        .words = program({push(3), push(4), sub(5), store_local(2), sub(69), sub(42), sub(135),
                                          switch_action(1, 1, 0, 0)})}});
    RqzV1DsaProgramSummary s;
    ASSERT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(f.state, 0, 0, 0, &s), 0);
    EXPECT_EQ(s.instruction_count, 8);
    EXPECT_EQ(s.arithmetic, 1);
    EXPECT_EQ(s.comparison, 1);
    EXPECT_EQ(s.conditional, 1);
    EXPECT_EQ(s.locals_or_globals, 1);
    EXPECT_EQ(s.sounds, 1);
    EXPECT_EQ(s.messages, 1);
    EXPECT_EQ(s.records, 1);
    EXPECT_EQ(s.dungeon_mutation, 1);
    EXPECT_EQ(s.switch_actions, 1);
    EXPECT_EQ(s.uses_host, 1);
    EXPECT_EQ(s.texts, 0);
    EXPECT_EQ(s.object_properties, 0);
}

// Walks every number from 0 to 140, one past the highest subcode that runs, and sorts it into
// refused, hostless or host. The counts are exact, so adding or moving a subcode means changing
// the sums here as well.
TEST(RqzDsaProgramSubcodes, ClassesPartitionTheNumbers) {
    int refused = 0, hostless = 0, host = 0;
    for (int code = 0; code <= 140; ++code) {
        // Starting from -1 shows whether the call writes its output: a refused code must set it to
        // 0, not leave it alone.
        int needs = -1;
        const int ok = rqz_v1_rqzwin_dsa_core_subcode_supported(code, &needs);
        if (!ok) ++refused;
        else if (needs) ++host;
        else ++hostless;
        if (!ok) {
            EXPECT_EQ(needs, 0) << code;
        }
    }
    // The sum is 21; with 48 hostless codes, 141 - 21 - 48 = 72 are left that need the host.
    EXPECT_EQ(refused, 2 + 11 + 3 + 1 + 1 + 3) << "0, 140, 79-89, 91/93/94, 111, 120, 126-128";
    EXPECT_EQ(hostless, 7 + 22 + 5 + 13 + 1) << "the listed subcodes that run without the host";
    EXPECT_EQ(refused + hostless + host, 141);
    // Unlike the three groups above, these classes may overlap or all be absent: 5 and 70 are
    // arithmetic and conditional at once, while 23 and 26 belong to none.
    struct Row {
        int code, arithmetic, conditional, mutation;
    };
    for (const Row &r : std::vector<Row>{{5, 1, 1, 0}, {23, 0, 0, 0}, {26, 0, 0, 0}, {98, 0, 1, 0},
                                         {108, 1, 0, 0}, {135, 0, 0, 1}, {10, 0, 0, 1}, {70, 1, 1, 0}}) {
        EXPECT_EQ(rqz_v1_rqzwin_dsa_subcode_is_arithmetic(r.code), r.arithmetic) << r.code;
        EXPECT_EQ(rqz_v1_rqzwin_dsa_subcode_is_conditional(r.code), r.conditional) << r.code;
        EXPECT_EQ(rqz_v1_rqzwin_dsa_subcode_is_dungeon_mutation(r.code), r.mutation) << r.code;
    }
}

// The cells use columns 2 to 5, so a decoder that took its last argument for an ordinal would pick
// the wrong program or none.
TEST(RqzDsaTransfers, DecodersReadOneWholeJumpOrGosub) {
    DsaStateFixture f({{.index = 4, .state = 10, .column = 2, .words = jump(70, -6, 9)},
                       {.index = 4, .state = 10, .column = 3, .words = gosub(5, 2)},
                       {.index = 4, .state = 10, .column = 4, .words = program({jump(1), nop()})},
                       {.index = 4, .state = 10, .column = 5, .words = {}}});
    RqzV1DsaTransferStep j{}, g{};
    // The jump stands in state 10 with a delta of -6, so target_state is 10 - 6 = 4. The state to
    // go on from, 70, is absolute and not added to anything.
    ASSERT_EQ(rqz_v1_rqzwin_dsa_resolve_authenticated_jump_dispatch(f.state, 4, 10, 2, &j), 0);
    EXPECT_EQ(j.target_state, 4);
    EXPECT_EQ(j.next_state, 70);
    EXPECT_EQ(j.next_column, 9);
    EXPECT_EQ(j.count_a, 4);
    EXPECT_EQ(j.count_b, 0);
    // The same sum for the gosub gives 10 + 2 = 12. No column was passed to the helper, and it
    // decodes as 0.
    ASSERT_EQ(rqz_v1_rqzwin_dsa_resolve_authenticated_gosub_dispatch(f.state, 4, 10, 3, &g), 0);
    EXPECT_EQ(g.target_state, 12);
    EXPECT_EQ(g.next_state, 5);
    EXPECT_EQ(g.next_column, 0);
    EXPECT_EQ(g.count_a, 1);
    EXPECT_EQ(g.count_b, 1);
    // Each failure has its own code: 3 for a transfer of the other kind, -1 for a program that is
    // empty or longer than its jump, 2 for a column with no program and 1 for a DSA number above
    // 255.
    EXPECT_EQ(rqz_v1_rqzwin_dsa_resolve_authenticated_gosub_dispatch(f.state, 4, 10, 2, &g), 3);
    EXPECT_EQ(rqz_v1_rqzwin_dsa_resolve_authenticated_jump_dispatch(f.state, 4, 10, 4, &j), -1);
    EXPECT_EQ(rqz_v1_rqzwin_dsa_resolve_authenticated_jump_dispatch(f.state, 4, 10, 5, &j), -1);
    EXPECT_EQ(rqz_v1_rqzwin_dsa_resolve_authenticated_jump_dispatch(f.state, 4, 10, 6, &j), 2);
    EXPECT_EQ(rqz_v1_rqzwin_dsa_resolve_authenticated_jump_dispatch(f.state, 256, 10, 2, &j), 1);
}

struct ChainCase {
    const char *name;
    std::vector<DsaCell> cells;
    int start_depth;
    int result;
    // These are compared only when the result is 0, so refused rows leave them at their defaults.
    int resolved = -1, gosubs = 0, pops = 0, deepest = 0;
};

// Puts one jump in each state from 0 to programs - 1, each leading to the next state. The last one
// leads to a state with no cell, which is what lets the chain end.
std::vector<DsaCell> jump_chain(int programs) {
    std::vector<DsaCell> cells;
    for (int i = 0; i < programs; ++i)
        cells.push_back({.index = 1, .state = (uint32_t)i, .column = 0, .words = jump(i + 1, 1)});
    return cells;
}

// The outermost transfer decides: the gosubs save 0 + 3 = 3, then 1 + 1 = 2, then 2 + 2 = 4, and 3
// is the answer. A missing cell ends a chain, but a program with no words is an error. Depth must
// stay below 64, so a gosub at 63 is refused, and a chain may hold 256 programs; a jump to itself
// gets the same -3 as a 257th.
TEST(RqzDsaTransfers, ChainsResolveToTheStateTheirOutermostTransferNames) {
    const std::vector<ChainCase> cases = {
        {"a jump then an empty cell: the jump's target", {{1, 0, 0, jump(5, 2)}}, 0, 0, 2},
        {"a jump to a cell whose state is the answer", {{1, 0, 0, jump(5, -1)}}, 0, 0, 5},
        {"a gosub chain ends at an empty cell with the outermost saved state",
         {{1, 0, 0, gosub(1, 3)}, {1, 1, 0, gosub(2, 1)}, {1, 2, 0, gosub(3, 2)}},
         0,
         0,
         3,
         3,
         3,
         3},
        {"start depth 63 is accepted", {}, 63, 0, 0, 0, 0, 63},
        {"start depth 64 is refused", {}, 64, -2},
        {"a gosub at depth 63 is too deep", {{1, 0, 0, gosub(1)}}, 63, -2},
        {"a program that is no transfer", {{1, 0, 0, nop()}}, 0, 2},
        {"a program with no words", {{1, 0, 0, {}}}, 0, -1},
        {"a broken jump", {{1, 0, 0, program({jump(1), nop()})}}, 0, -1},
        {"256 programs on a chain", jump_chain(256), 0, 0, 1},
        {"a 257th program on a chain", jump_chain(257), 0, -3},
        {"a jump to itself", {{1, 0, 0, jump(0)}}, 0, -3},
    };
    for (const ChainCase &c : cases) {
        DsaStateFixture f;
        if (!c.cells.empty()) ASSERT_GT(f.import(c.cells), 0) << c.name;
        else {
            // Something to search, away from the chain's cells.
            ASSERT_EQ(f.import({{1, 9, 9, nop()}}), 1) << c.name;
        }
        RqzV1DsaTransferSummary s{};
        ASSERT_EQ(rqz_v1_rqzwin_dsa_execute_authenticated_transfer_subset(f.state, 1, 0, 0, c.start_depth, &s),
                  c.result)
            << c.name;
        // After a refusal only the return code is checked, as no summary values are promised for
        // it here.
        if (c.result != 0) continue;
        EXPECT_EQ(s.resolved_state, c.resolved) << c.name;
        EXPECT_EQ(s.gosubs, c.gosubs) << c.name;
        EXPECT_EQ(s.pops, c.pops) << c.name;
        EXPECT_EQ(s.deepest_depth, c.deepest) << c.name;
        EXPECT_EQ(s.valid, 1) << c.name;
    }
}

}  // namespace
