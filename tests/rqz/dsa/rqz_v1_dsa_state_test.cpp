// The dungeon-script state: importing a save's DSA section all or nothing,
// the lookups by ordinal, column and master filter, the small script
// machine, and the programs a staged runtime takes over from a save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "support/byte_builders.h"
#include "support/rqz_dsa_assembler.h"
#include "support/rqz_dsa_fixture.h"
#include "support/rqz_synthetic_saves.h"
#include "rqz/dsa/rqz_v1_dsa_program.h"
#include "rqz/dsa/rqz_v1_dsa_state.h"
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace {

using namespace gktest::dsa;
using gktest::DsaCell;
using gktest::DsaStateFixture;
using gktest::RqzwinBytes;

// Exercises the DSA state from import to use: a save's section becomes a table of programs,
// lookups return pointers into that table, and a separate block of scripts runs one step at a time
// on flags and an event record. An import replaces the table as a whole or leaves it as it was,
// which the tests check by comparing pointers as well as counts. The last test covers ownership
// when a copied runtime shares its table with the live one: the copy must be staged first and then
// either discarded or committed.
const std::vector<DsaCell> kThree = {{.index = 5, .state = 1, .column = 7, .words = nop()},
                                     {.index = 5, .state = 1, .column = 2, .words = {}},
                                     {.index = 200, .state = 0, .column = 7, .words = push(-3)}};

// The cells list column 7 before column 2, and the empty program is still found at index 1, so the
// import does not sort by column.
TEST(RqzDsaImport, ProgramsKeepTheirCellsWordsAndHeaderWords) {
    RqzwinBytes bytes = gktest::dsa_prefix(kThree, 0);
    DsaStateFixture f;
    ASSERT_EQ(rqz_v1_vorrag_import_extended_save_dsas(f.state, bytes.data(), bytes.size()), 3);
    ASSERT_EQ(f.state->program_count, 3);
    const RqzV1DsaImportedAction &empty = f.state->programs[1];
    EXPECT_EQ(empty.word_count, 0);
    EXPECT_EQ(empty.words, nullptr) << "a program of no words has no array";
    const RqzV1DsaImportedAction &wide = f.state->programs[2];
    EXPECT_EQ(wide.dsa_index, 200u);
    EXPECT_EQ(wide.column, 7);
    EXPECT_EQ(std::vector<uint16_t>(wide.words, wide.words + wide.word_count), push(-3));
    EXPECT_EQ(f.state->dsas[5].present, 1u);
    // Only state 1 holds programs, but the declared count is 2 because states are numbered from 0.
    EXPECT_EQ(f.state->dsas[5].declared_states, 2u);
    EXPECT_EQ(f.state->dsas[6].present, 0u);
    RqzV1DsaProgramSummary s;
    EXPECT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(f.state, 5, 1, 1, &s), 1)
        << "the empty program never verifies, so it never runs";
}

// Each refusal must return -1 and keep the very same table, not an equal rebuilt one, hence the
// saved pointer. A valid prefix without DSA programs is different: it returns 0, and the old table
// goes away.
TEST(RqzDsaImport, RefusalsLeaveTheEarlierProgramsAndAnEmptySectionClearsThem) {
    DsaStateFixture f(kThree);
    ASSERT_EQ(f.state->program_count, 3);
    const RqzV1DsaImportedAction *before = f.state->programs;

    // 4,097 programs of no words: 342 states of twelve programs (the last
    // state holds five), refused from the inspection's totals.
    std::vector<DsaCell> many;
    for (uint32_t i = 0; i < 4097; ++i) many.push_back({.index = 3, .state = i / 12, .column = i % 12, .words = {}});
    RqzwinBytes too_many = gktest::dsa_prefix(many);
    RqzwinBytes cut = gktest::dsa_prefix({{.index = 1, .state = 0, .column = 0, .words = nop()}});
    // The copy has to be taken before the section is cut short below, so that the wrong check word
    // is its only defect.
    RqzwinBytes bad_hash = cut;
    bad_hash[bad_hash.size() - 1] ^= 1;
    cut.resize(cut.size() - 3);
    RqzwinBytes not_extended(600, 0);
    struct Refused {
        const char *name;
        const RqzwinBytes *bytes;
    };
    for (const Refused &r : std::vector<Refused>{{"4,097 programs", &too_many},
                                                 {"a section cut short", &cut},
                                                 {"a wrong check word", &bad_hash},
                                                 {"no extended prefix", &not_extended}}) {
        EXPECT_EQ(rqz_v1_vorrag_import_extended_save_dsas(f.state, r.bytes->data(), r.bytes->size()), -1) << r.name;
        EXPECT_EQ(f.state->programs, before) << r.name;
        EXPECT_EQ(f.state->program_count, 3) << r.name;
        EXPECT_EQ(f.state->dsas[200].present, 1u) << r.name;
    }
    // Missing arguments and a length of 0 are refused with the same -1 as bad contents.
    EXPECT_EQ(rqz_v1_vorrag_import_extended_save_dsas(nullptr, cut.data(), cut.size()), -1);
    EXPECT_EQ(rqz_v1_vorrag_import_extended_save_dsas(f.state, nullptr, 10), -1);
    EXPECT_EQ(rqz_v1_vorrag_import_extended_save_dsas(f.state, cut.data(), 0), -1);

    // Zero programs is a success, so callers must tell 0 from -1: after 0 the table pointer is
    // null and the DSAs are no longer marked present.
    const RqzwinBytes none = gktest::rqzwin_prefix({});
    EXPECT_EQ(rqz_v1_vorrag_import_extended_save_dsas(f.state, none.data(), none.size()), 0);
    EXPECT_EQ(f.state->program_count, 0);
    EXPECT_EQ(f.state->programs, nullptr);
    EXPECT_EQ(f.state->dsas[5].present, 0u);
}

TEST(RqzDsaImport, TheSyntheticExtendedSaveImportsProgramsThatAllVerify) {
    const RqzwinBytes save = gktest::rqz_synthetic_rqzgame3_dat();
    DsaStateFixture f;
    const int count = rqz_v1_vorrag_import_extended_save_dsas(f.state, save.data(), save.size());
    // Without this the loop below could pass by checking nothing.
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const RqzV1DsaImportedAction &a = f.state->programs[i];
        RqzV1DsaProgramSummary s;
        // The verifier wants the ordinal within the DSA and state, not the table index. In kThree,
        // for example, the third program is table index 2 but ordinal 0 of DSA 200, state 0.
        EXPECT_EQ(rqz_v1_rqzwin_dsa_verify_authenticated_core_program(
                      f.state, (int)a.dsa_index, a.state, rqz_v1_vorrag_imported_action_ordinal(f.state, &a), &s),
                  0)
            << "program " << i;
    }
}

// The cells are given out of state order, and the table comes out grouped by state: the three of
// state 1 take indices 0 to 2 and the one of state 2 follows at 3. Two programs share column 7, so
// a lookup by column has to choose between them.
TEST(RqzDsaLookups, OrdinalColumnAndMasterFilterFollowTableOrder) {
    DsaStateFixture f({{.index = 5, .state = 1, .column = 7, .words = nop()},
                       {.index = 5, .state = 2, .column = 7, .words = nop()},
                       {.index = 5, .state = 1, .column = 7, .words = push(1)},
                       {.index = 5, .state = 1, .column = 3, .words = push(2)}});
    RqzV1DsaState *s = f.state;
    EXPECT_EQ(rqz_v1_vorrag_find_imported_action(s, 5, 1, 0), &s->programs[0]);
    EXPECT_EQ(rqz_v1_vorrag_find_imported_action(s, 5, 1, 2), &s->programs[2]);
    // State 1 holds three programs, so 2 is its last ordinal; the search does not run on into
    // state 2.
    EXPECT_EQ(rqz_v1_vorrag_find_imported_action(s, 5, 1, 3), nullptr);
    EXPECT_EQ(rqz_v1_vorrag_find_imported_action(s, 5, 1, -1), nullptr);
    EXPECT_EQ(rqz_v1_vorrag_find_imported_action(s, 256, 1, 0), nullptr);
    EXPECT_EQ(rqz_v1_vorrag_find_imported_action_column(s, 5, 1, 7), &s->programs[0]) << "the first in table order";
    EXPECT_EQ(rqz_v1_vorrag_find_imported_action_column(s, 5, 1, 3), &s->programs[2]);
    EXPECT_EQ(rqz_v1_vorrag_find_imported_action_column(s, 5, 3, 3), nullptr);

    int st = -1, ordinal = -1;
    // The state comes from the bits above the low twelve: 1 << 12 | 0xABC gives state 1, and 0xABC
    // plays no part. Column 3 of that state is its third program, hence ordinal 2.
    EXPECT_EQ(rqz_v1_vorrag_resolve_imported_master_filter_action(s, 5, 1u << 12 | 0xABC, 3, &st, &ordinal),
              &s->programs[2]);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(ordinal, 2);
    EXPECT_EQ(rqz_v1_vorrag_resolve_imported_master_filter_action(s, 5, 3u << 12, 7, &st, &ordinal), nullptr)
        << "state 3 is beyond the three declared";
    // State 1 and column 3 were found a moment ago, so the mode alone causes this refusal.
    s->dsas[5].state_mode = 1;
    EXPECT_EQ(rqz_v1_vorrag_resolve_imported_master_filter_action(s, 5, 1u << 12, 3, &st, &ordinal), nullptr)
        << "only a DSA of state mode 0 has a master filter";
}

// Writes the count, then an offset and a length in bytes for each script, then all the words.
// Offsets run from the start of the block: for scripts of 4 and 3 words the header takes 2 + 4 * 2
// = 10 bytes, the scripts start at 10 and 18, and the block is 24 bytes long.
RqzwinBytes script_block(const std::vector<std::vector<uint16_t>> &scripts) {
    RqzwinBytes b;
    gktest::append_le16(b, (uint16_t)scripts.size());
    size_t offset = 2 + 4 * scripts.size();
    for (const auto &s : scripts) {
        gktest::append_le16(b, (uint16_t)offset);
        gktest::append_le16(b, (uint16_t)(2 * s.size()));
        offset += 2 * s.size();
    }
    for (const auto &s : scripts)
        for (uint16_t w : s) gktest::append_le16(b, w);
    return b;
}

struct ScriptCase {
    const char *name;
    std::vector<uint16_t> words;
    int steps;
    // Holds one return value for each step and is indexed by step number, so it must have at least
    // as many entries as steps.
    std::vector<int> step_results;
    int running, position;
    // Listed in rising order, because the test collects the set flags by index.
    std::vector<int> flags_set;
    int events = 0, event_value = 0, event_position = 0;
};

// A step returns 1 while the slot goes on and 0 when it stops. A malformed instruction leaves the
// position on its opcode, whereas the stop opcode 15 moves past itself: in the event row it stands
// at 3 and the position ends at 4.
TEST(RqzDsaScripts, StepsRunAsTabled) {
    // In the row with target 5 and only three words, flag 9 is clear and the slot still stops, so
    // a jump's target is checked even when the jump would not be taken. In the wait row the first
    // step reads the wait of 2, two steps count it down, and the fourth sets flag 7.
    const std::vector<ScriptCase> cases = {
        {"set, clear, toggle", {1, 4, 1, 5, 2, 4, 3, 6}, 4, {1, 1, 1, 1}, 1, 8, {5, 6}},
        {"a last opcode 1 without its operand stops on it", {0, 1}, 2, {1, 0}, 0, 1, {}},
        {"a flag index of 256 stops the slot", {3, 256}, 1, {0}, 0, 0, {}},
        {"jump if flag taken", {1, 9, 4, 9, 6, 0, 1, 2}, 3, {1, 1, 1}, 1, 8, {2, 9}},
        {"jump if flag not taken", {4, 9, 0, 1, 3}, 2, {1, 1}, 1, 5, {3}},
        {"a jump target beyond the words", {4, 9, 5}, 1, {0}, 0, 0, {}},
        {"wait counts down before the next opcode", {8, 2, 1, 7}, 4, {1, 1, 1, 1}, 1, 4, {7}},
        {"an event records value and position", {0, 14, 0x8001, 15, 1, 1}, 3, {1, 1, 0}, 0, 4, {}, 1, 0x8001, 1},
        {"an unknown opcode skips one word; the end stops", {0x1207, 5}, 2, {1, 0}, 0, 2, {}},
    };
    for (const ScriptCase &c : cases) {
        DsaStateFixture f;
        // The second script is never triggered; it makes the expected count 2 and shows that the
        // slots are loaded separately.
        const RqzwinBytes block = script_block({c.words, {15}});
        ASSERT_EQ(rqz_v1_vorrag_load_scripts(f.state, block.data(), block.size()), 2) << c.name;
        ASSERT_EQ(rqz_v1_vorrag_trigger(f.state, 0), 0) << c.name;
        RqzV1DsaScriptSlot &slot = f.state->scripts[0];
        for (int i = 0; i < c.steps; ++i)
            EXPECT_EQ(rqz_v1_dsa_execute_step(&slot, f.state), c.step_results[i]) << c.name << " step " << i;
        // A slot that has used its last word is still running, because the end is noticed only by
        // the next step. The first row therefore ends at position 8 of 8 words with running at 1.
        EXPECT_EQ(slot.running, c.running) << c.name;
        EXPECT_EQ(slot.position, c.position) << c.name;
        std::vector<int> set;
        for (int i = 0; i < RQZ_DSA_FLAGS; ++i)
            if (f.state->flags[i]) set.push_back(i);
        EXPECT_EQ(set, c.flags_set) << c.name;
        EXPECT_EQ(f.state->event.count, c.events) << c.name;
        if (c.events) {
            EXPECT_EQ(f.state->event.kind[0], 1);
            EXPECT_EQ(f.state->event.kind[1], 14);
            EXPECT_EQ(f.state->event.value, c.event_value) << c.name;
            EXPECT_EQ(f.state->event.position, c.event_position) << c.name;
        }
    }
}

// The bad blocks are tried before the good one, so that the loaded mark can be checked to be still
// 0 after all of them.
TEST(RqzDsaScripts, LoadTriggerAndTickGuardTheirInputs) {
    DsaStateFixture f;
    RqzwinBytes good = script_block({{1, 0, 0, 0}, {8, 1, 15}});
    struct Bad {
        const char *name;
        RqzwinBytes bytes;
    };
    RqzwinBytes odd_offset = good;
    // Byte 2 is the first script's offset, which was 10; 11 would start it in the middle of a
    // word.
    gktest::put_le16(odd_offset, 2, 11);
    RqzwinBytes beyond = good;
    // Byte 4 is the first script's length, and 100 bytes run past the 24 of the block.
    gktest::put_le16(beyond, 4, 100);
    RqzwinBytes too_many = good;
    gktest::put_le16(too_many, 0, 257);
    for (const Bad &b : std::vector<Bad>{{"odd offset", odd_offset},
                                         {"a script beyond the block", beyond},
                                         {"257 scripts", too_many},
                                         {"odd length", RqzwinBytes(5, 0)},
                                         {"one byte", RqzwinBytes(1, 0)}})
        EXPECT_EQ(rqz_v1_vorrag_load_scripts(f.state, b.bytes.data(), b.bytes.size()), -1) << b.name;
    EXPECT_EQ(f.state->script_block_loaded, 0u);
    ASSERT_EQ(rqz_v1_vorrag_load_scripts(f.state, good.data(), good.size()), 2);
    ASSERT_EQ(rqz_v1_vorrag_load_scripts(f.state, good.data(), good.size()), 2) << "a reload frees the old block";
    // Two scripts are loaded, so 2 is the first number out of range.
    EXPECT_EQ(rqz_v1_vorrag_trigger(f.state, 2), -1);
    EXPECT_EQ(rqz_v1_vorrag_trigger(f.state, -1), -1);
    ASSERT_EQ(rqz_v1_vorrag_trigger(f.state, 0), 0);
    ASSERT_EQ(rqz_v1_vorrag_trigger(f.state, 1), 0);
    // Slot 0 sets flag 0 and runs two no-ops; slot 1 waits one step, then stops.
    EXPECT_EQ(rqz_v1_vorrag_tick(f.state), 2);
    // The tick returns how many slots are still running after it. Slot 1 reads its wait on the
    // first tick, counts it down on this one and stops on the third, leaving 1; slot 0 finds its
    // end on the fourth, leaving 0.
    EXPECT_EQ(rqz_v1_vorrag_tick(f.state), 2);
    EXPECT_EQ(rqz_v1_vorrag_tick(f.state), 1);
    EXPECT_EQ(rqz_v1_vorrag_tick(f.state), 0);
    EXPECT_EQ(f.state->flags[0], 1);
}

// The cleanup has to come first, since it works on the runtime that free then releases. It must
// not run on a byte copy that still shares its programs with another runtime, or they would be
// released twice.
struct RuntimeFree {
    void operator()(RqzV1Runtime *r) const {
        rqz_v1_runtime_cleanup(r);
        std::free(r);
    }
};
using RuntimePtr = std::unique_ptr<RqzV1Runtime, RuntimeFree>;

// The runtime comes from calloc because RuntimeFree releases it with free; its bytes are zero
// before the init call.
RuntimePtr runtime() {
    RuntimePtr r(static_cast<RqzV1Runtime *>(std::calloc(1, sizeof(RqzV1Runtime))));
    rqz_v1_runtime_init(r.get(), nullptr);
    return r;
}

// Follows one table through a refused stage, a stage that is discarded and a stage that is
// committed, comparing the pointers of both runtimes along the way.
TEST(RqzDsaStaging, ACopyTakesTheSavesProgramsAndOnlyTheCommitFreesTheOldOnes) {
    RuntimePtr live = runtime();
    const RqzwinBytes first = gktest::dsa_prefix(kThree);
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_dsa_programs(live.get(), first.data(), first.size()), 3);
    const RqzV1DsaImportedAction *old_programs = live->dsa.programs;

    const RqzwinBytes save = gktest::rqz_synthetic_rqzgame3_dat();
    // A refused import leaves the copy sharing the live programs.
    RuntimePtr copy(static_cast<RqzV1Runtime *>(std::malloc(sizeof(RqzV1Runtime))));
    // A plain byte copy duplicates the pointers and not the programs, so both runtimes now refer
    // to the one table that the live runtime owns.
    std::memcpy(copy.get(), live.get(), sizeof *copy);
    EXPECT_EQ(rqz_v1_runtime_stage_rqzwin_dsa_programs(copy.get(), save.data(), 520), -1);
    EXPECT_EQ(copy->dsa.programs, old_programs);
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_dsa_programs(copy.get(), save.data(), save.size()), 1);
    EXPECT_NE(copy->dsa.programs, old_programs);
    EXPECT_EQ(live->dsa.programs, old_programs) << "staging leaves the live programs alone";

    // The live runtime is passed in so that the copy can return to sharing its table, which leaves
    // the copy ready to be staged again.
    rqz_v1_runtime_discard_rqzwin_staging(copy.get(), live.get());
    EXPECT_EQ(copy->dsa.programs, old_programs) << "a discard frees what the copy imported";
    ASSERT_EQ(rqz_v1_runtime_stage_rqzwin_dsa_programs(copy.get(), save.data(), save.size()), 1);
    // The live runtime takes over the staged table here, which is why the copy is then released
    // from its smart pointer and freed without a cleanup.
    rqz_v1_runtime_commit_rqzwin_staging(live.get(), copy.get());
    EXPECT_EQ(live->dsa.program_count, 1);
    EXPECT_EQ(live->dsa.programs[0].word_count, 3);
    // The copy's bytes now belong to the live runtime.
    std::free(copy.release());
}

}  // namespace
