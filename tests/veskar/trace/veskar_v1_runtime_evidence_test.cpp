// Title D's consumer-trace evidence on the synthetic disc and the evidence
// texts of its captured run (veskar_evidence_run.h): the binding gap, the
// consumer traces and every text step up to the object gameplay semantics,
// with the key readers and the edge cases of the texts.
#include "veskar/trace/veskar_v1_runtime_evidence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_evidence_run.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"

namespace vk = gktest::veskar;

namespace {

using Receipt = VeskarV1Track02EvidenceReceipt;

// Changes the first match alone and hands back the text as it came when `from` is absent. A case
// whose marker is no longer in the text therefore runs the chain unchanged and fails its expected
// result.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// `v` starts at 0, so that is what comes back when the reader writes nothing.
uint64_t value(const Receipt &r, uint32_t key) {
    uint64_t v = 0;
    veskar_v1_runtime_evidence_value(&r, key, &v);
    return v;
}

// The chain from the run's texts, step by step; `steps` the steps that
// filled, in order.
struct Steps {
    // Declared first because the members below are initialised from it, and C++ does that in order
    // of declaration.
    const vk::EvidenceRun &run = vk::evidence_run();
    // From here on the members are copies of the run's data, so a case can edit them and leave the
    // run as it was for the next `Steps`.
    VeskarV1Track02OriginalDataBindingGap gap = run.gap;
    std::string original = run.original_trace, object = run.object_trace;
    std::string texts[VS_STEP_COUNT];
    std::string reviewed = vk::kReviewedSource;
    VeskarV1Track02ObjectTable table = run.table;
    VeskarV1Track02ConsumerTraceFacts original_facts{}, object_facts{};
    // One receipt per step, indexed by the `VS_` step number. The trailing `{}` zeroes them all,
    // which lets the edge case test compare a receipt that did not fill with an all-zero one.
    std::unique_ptr<Receipt[]> r{new Receipt[VS_STEP_COUNT]{}};
    // An array member cannot be copied from another array in its initialiser, hence the loop.
    // Steps that take no text of their own may have an empty string here.
    Steps() {
        for (uint32_t s = 0; s < VS_STEP_COUNT; ++s) texts[s] = run.texts[s];
    }
    // Points into `texts[s]`, so the pointer holds until that string is next changed.
    const char *t(uint32_t s) const { return texts[s].c_str(); }
    // Both consumer traces written again for a changed gap.
    void rewrite_traces() {
        // The fact readers are given the gap and the trace text side by side. A moved raw offset
        // has to appear in both, so that the case gets past the two trace steps and is judged by
        // the step it is meant for. The hashes and the sector still come from the unchanged gates.
        const vk::LoaderGates &g = vk::loader_gates();
        original = vk::original_consumer_trace_text(gap, vk::disc().us_bin, g.consumer.sector,
                                                    g.consumer.payload_hash, g.consumer.level_hash,
                                                    g.consumer.post_hash);
        object =
            vk::object_dungeon_consumer_trace_text(gap, g.consumer.sector, g.consumer.payload_hash,
                                                   g.consumer.level_hash, g.consumer.post_hash);
    }
    // The last step that filled (VS_NONE for none).
    uint32_t run_all() {
        // Runs the binds in the order of their dependence: a later one reads receipts that earlier
        // ones filled. The first refusal ends the run and returns the step before it, so the
        // result names the last good step and not the one that failed.
        const vk::LoaderGates &g = vk::loader_gates();
        const uint32_t rec = g.consumer.sector, pay = g.consumer.payload_hash,
                       lev = g.consumer.level_hash, post = g.consumer.post_hash;
        // Two stages per trace: the text is read into facts, then the facts are bound into a
        // receipt. The `||` stops at the first failure, so the bind does not see facts that were
        // refused, and either failure gives `VS_NONE`.
        if (!veskar_v1_runtime_track02_original_consumer_trace_facts_from_capture(
                original.c_str(), &gap, rec, pay, lev, post, &original_facts) ||
            !veskar_v1_runtime_bind_track02_original_consumer_trace(
                &gap, &g.consumer, &original_facts, gap.palette_raw_offset, gap.level_raw_offset,
                gap.object_raw_offset, &r[VS_ORIGINAL_CONSUMER_TRACE]))
            return VS_NONE;
        // This bind takes the grammar gate and its own facts, not the first step's receipt. It
        // comes second because of the order kept here, not because of its input.
        if (!veskar_v1_runtime_track02_object_dungeon_trace_facts_from_capture(
                object.c_str(), &gap, rec, pay, lev, post, &object_facts) ||
            !veskar_v1_runtime_bind_track02_original_object_dungeon_consumer_trace(
                &gap, &g.grammar, &object_facts, &r[VS_OBJECT_DUNGEON_CONSUMER_TRACE]))
            return VS_ORIGINAL_CONSUMER_TRACE;
        // The gap is passed in again beside the receipt. The three cases with a bad level window
        // get through both traces and are stopped here.
        if (!veskar_v1_runtime_bind_track02_raw_nonstartup_dungeon_handoff(
                &gap, &r[VS_OBJECT_DUNGEON_CONSUMER_TRACE], &r[VS_RAW_NONSTARTUP_DUNGEON_HANDOFF]))
            return VS_OBJECT_DUNGEON_CONSUMER_TRACE;
        if (!veskar_v1_runtime_bind_track02_object_level_admission(
                &r[VS_RAW_NONSTARTUP_DUNGEON_HANDOFF], &g.grammar, &r[VS_OBJECT_LEVEL_ADMISSION]))
            return VS_RAW_NONSTARTUP_DUNGEON_HANDOFF;
        // The first step to read one of the run's `texts`. This step and the next both build on
        // the object level admission, and neither reads the other's receipt.
        if (!veskar_v1_runtime_bind_track02_nonstartup_level_record_evidence(
                &r[VS_OBJECT_LEVEL_ADMISSION], t(VS_LEVEL_RECORD_EVIDENCE),
                &r[VS_LEVEL_RECORD_EVIDENCE]))
            return VS_OBJECT_LEVEL_ADMISSION;
        // A refusal here reports the level record evidence, the step before it in number, although
        // this bind does not use that receipt.
        if (!veskar_v1_runtime_bind_track02_object_table_route_evidence(
                &r[VS_OBJECT_LEVEL_ADMISSION], t(VS_OBJECT_TABLE_ROUTE_EVIDENCE),
                &r[VS_OBJECT_TABLE_ROUTE_EVIDENCE]))
            return VS_LEVEL_RECORD_EVIDENCE;
        // Joins the two branches, level record and object table route, so both must have filled.
        // It takes no text.
        if (!veskar_v1_runtime_bind_track02_level_object_handoff_evidence(
                &r[VS_LEVEL_RECORD_EVIDENCE], &r[VS_OBJECT_TABLE_ROUTE_EVIDENCE],
                &r[VS_LEVEL_OBJECT_HANDOFF]))
            return VS_OBJECT_TABLE_ROUTE_EVIDENCE;
        if (!veskar_v1_runtime_bind_track02_level_object_field_boundary(
                &r[VS_LEVEL_OBJECT_HANDOFF], t(VS_FIELD_BOUNDARY), &r[VS_FIELD_BOUNDARY]))
            return VS_LEVEL_OBJECT_HANDOFF;
        // The reviewed source is passed apart from the text, and the two must agree: the bind
        // refuses a name that the text does not hold.
        if (!veskar_v1_runtime_bind_track02_reviewed_field_decoder_boundary(
                &r[VS_FIELD_BOUNDARY], t(VS_REVIEWED_FIELD_DECODER_BOUNDARY), reviewed.c_str(),
                &r[VS_REVIEWED_FIELD_DECODER_BOUNDARY]))
            return VS_FIELD_BOUNDARY;
        if (!veskar_v1_runtime_bind_track02_dungeon_route_admission_boundary(
                &r[VS_REVIEWED_FIELD_DECODER_BOUNDARY], t(VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY),
                &r[VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY]))
            return VS_REVIEWED_FIELD_DECODER_BOUNDARY;
        // Reaches back past the previous two steps for the field boundary receipt as well, so that
        // receipt must stay untouched after it has filled.
        if (!veskar_v1_runtime_bind_track02_level_object_facts_handoff(
                &r[VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY], &r[VS_FIELD_BOUNDARY],
                &r[VS_LEVEL_OBJECT_FACTS_HANDOFF]))
            return VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY;
        if (!veskar_v1_runtime_bind_track02_dungeon_selection_level_record_boundary(
                &r[VS_LEVEL_OBJECT_FACTS_HANDOFF], t(VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY),
                &r[VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY]))
            return VS_LEVEL_OBJECT_FACTS_HANDOFF;
        if (!veskar_v1_runtime_bind_track02_dungeon_object_level_table_binding(
                &r[VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY],
                t(VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING),
                &r[VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING]))
            return VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY;
        if (!veskar_v1_runtime_bind_track02_level_object_loader_route(
                &r[VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING], t(VS_LEVEL_OBJECT_LOADER_ROUTE),
                &r[VS_LEVEL_OBJECT_LOADER_ROUTE]))
            return VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING;
        // From here on the object table is an input too, so a change to either the table or the
        // text can stop the chain at this step.
        if (!veskar_v1_runtime_bind_track02_object_placement_state(
                &r[VS_LEVEL_OBJECT_LOADER_ROUTE], &table, t(VS_OBJECT_PLACEMENT_STATE),
                &r[VS_OBJECT_PLACEMENT_STATE]))
            return VS_LEVEL_OBJECT_LOADER_ROUTE;
        if (!veskar_v1_runtime_bind_track02_object_gameplay_semantics(
                &r[VS_OBJECT_PLACEMENT_STATE], &table, t(VS_OBJECT_GAMEPLAY_SEMANTICS),
                &r[VS_OBJECT_GAMEPLAY_SEMANTICS]))
            return VS_OBJECT_PLACEMENT_STATE;
        // Reached when no bind refused, so the last step stands for the whole chain.
        return VS_OBJECT_GAMEPLAY_SEMANTICS;
    }
};

class VeskarRuntimeEvidence : public ::testing::Test {
protected:
    // A failed `ASSERT` in `SetUp` makes gtest skip the test body. `Steps` copies the run without
    // looking at its error, so the run is checked here once for all the tests.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        ASSERT_EQ(vk::evidence_run().error, "");
    }
    // A member of the fixture, which gtest builds anew for each test, so the installation is
    // scoped to one test.
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

TEST_F(VeskarRuntimeEvidence, TheWritersTextsCarryTheChainToTheGameplaySemantics) {
    // The texts as written to files and read back.
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_evidence_run(dir.file("evidence"), vk::evidence_run()));
    Steps s;
    // Starts at the level record evidence because the steps before it take no text from `texts`.
    // The two consumer traces stay the run's strings in memory.
    for (uint32_t step = VS_LEVEL_RECORD_EVIDENCE; step < VS_STEP_COUNT; ++step) {
        // An empty text belongs to a step that binds receipts alone, so there is no file to read
        // back for it.
        if (s.texts[step].empty()) continue;
        const std::string path = dir.file(
            "evidence/" + std::string(veskar_v1_runtime_evidence_step_magic(step)) + ".txt");
        // The buffer belongs to the caller: it is copied into the string below and then released
        // with `free`.
        char *text = vkr_trace_read_file(path.c_str(), nullptr);
        ASSERT_NE(text, nullptr) << path;
        s.texts[step] = text;
        free(text);
    }
    // An `ASSERT`, because the checks below read receipts that are filled only when the chain has
    // run to its end.
    ASSERT_EQ(s.run_all(), (uint32_t)VS_OBJECT_GAMEPLAY_SEMANTICS);
    for (uint32_t step = VS_ORIGINAL_CONSUMER_TRACE; step <= VS_OBJECT_GAMEPLAY_SEMANTICS; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(veskar_v1_runtime_evidence_filled(&s.r[step], step), 1);
    }
    // The last receipt carries values on from earlier steps, such as the reviewed source and the
    // checksum of the object trace. Checking them here shows that they came through the whole
    // chain.
    const Receipt &semantics = s.r[VS_OBJECT_GAMEPLAY_SEMANTICS];
    EXPECT_EQ(value(semantics, VK_RECORD), 2898u);
    EXPECT_EQ(value(semantics, VK_SELECTED_DUNGEON_INDEX), vk::kSelectedDungeon);
    EXPECT_EQ(value(semantics, VK_SELECTED_LEVEL_INDEX), vk::kSelectedLevel);
    // The initial level's table: three records on level 0, kinds 1 and 2.
    EXPECT_EQ(value(semantics, VK_SELECTED_LEVEL_RECORD_COUNT), 3u);
    // Bit n stands for kind n: kinds 1 and 2 give 2 + 4 = 0x6.
    EXPECT_EQ(value(semantics, VK_RUNTIME_KIND_LOW_MASK), 0x6u);
    EXPECT_EQ(value(semantics, VK_RUNTIME_KIND_QUEST_ITEM_SEEN), 0u);
    EXPECT_EQ(value(semantics, VK_FIRST_RECORD_KIND), 1u);
    EXPECT_STREQ(semantics.reviewed_source, vk::kReviewedSource);
    EXPECT_EQ(value(semantics, VK_CONSUMER_TRACE_CHECKSUM), s.object_facts.text_hash);
    // The placement's and the gameplay semantics' proofs.
    EXPECT_EQ(semantics.marker_count, 9u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(semantics.markers[i], 1u);
    EXPECT_EQ(semantics.markers[6], 0u);
    // The facts hand-off's proof words.
    const Receipt &facts = s.r[VS_LEVEL_OBJECT_FACTS_HANDOFF];
    ASSERT_EQ(facts.proof_count, 4u);
    EXPECT_EQ(facts.proofs[2], 0u);
}

TEST_F(VeskarRuntimeEvidence, KeysAreFoundInDecimalOrTheirOwnHexForm) {
    // 270 is 0x10e. The 32-bit test takes decimal or hex padded to eight digits, the size test
    // decimal or hex without padding, so each refuses the other's hex form. Capital digits match
    // neither.
    const struct {
        const char *text;
        int u32, size;
    } cases[] = {
        {"record=270", 1, 1},
        {"record=0x0000010e", 1, 0},
        {"record=0x10e", 0, 1},
        {"record=0x0000010E", 0, 0},
        {"record=271", 0, 0},
        // A substring test: 2760 holds 276's text.
        {"record=2760", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(veskar_v1_runtime_trace_has_u32(c.text, "record", 270), c.u32);
        EXPECT_EQ(veskar_v1_runtime_trace_has_size(c.text, "record", 270), c.size);
    }
    // The match has no end check: `record=276` is the start of `record=2760`, so 276 is found
    // although the number written is 2760.
    EXPECT_EQ(veskar_v1_runtime_trace_has_u32("record=2760", "record", 276), 1);

    // The reader goes by prefix: 0x1F is 31 and 017 is octal, 8 + 7 = 15. A missing number, a bare
    // `0x`, a sign or a leading space is refused. 4294967295 is the largest 32-bit value, and one
    // more is refused instead of wrapping to 0.
    const struct {
        const char *text;
        int ok;
        uint64_t value;
    } reads[] = {
        {"selected_level_index=3", 1, 3},
        {"selected_level_index=0x1F", 1, 31},
        {"selected_level_index=017", 1, 15},
        {"selected_level_index=0", 1, 0},
        {"selected_level_index=", 0, 0},
        {"selected_level_index=0x", 0, 0},
        {"selected_level_index=-1", 0, 0},
        {"selected_level_index= 3", 0, 0},
        {"selected_level_index=4294967295", 1, 4294967295u},
        {"selected_level_index=4294967296", 0, 0},
        // The first entry decides.
        {"selected_level_index=x selected_level_index=3", 0, 0},
        {"nothing here", 0, 0},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(r.text);
        // Starts at 99, a value no case expects, so the 0 wanted in the refused cases shows that
        // the reader clears its output on failure.
        uint32_t v = 99;
        EXPECT_EQ(veskar_v1_runtime_trace_read_u32(r.text, "selected_level_index", &v), r.ok);
        EXPECT_EQ(v, r.value);
    }
    // The size reader holds 64 bits, so 2^32, which the 32-bit reader refuses, is taken here. The
    // hex number further down is 2^64, one more than fits.
    uint64_t big = 0;
    EXPECT_EQ(veskar_v1_runtime_trace_read_size("bytes=4294967296", "bytes", &big), 1);
    EXPECT_EQ(big, 4294967296ull);
    EXPECT_EQ(veskar_v1_runtime_trace_read_size("bytes=0x10000000000000000", "bytes", &big), 0);
}

// Changes to the run's texts and receipts, and the step each stops at.
TEST_F(VeskarRuntimeEvidence, EdgeCasesStopTheChainWhereTheyShould) {
    // Each change works on a fresh `Steps` before the chain runs. `last` is the step before the
    // one that must refuse.
    const struct {
        const char *name;
        void (*change)(Steps &);
        uint32_t last;  // the last step that fills
    } cases[] = {
        {"a level window starting at raw byte 15 of its sector",
         [](Steps &s) {
             // Division and multiplication by 2352 round down to the start of the raw sector. User
             // data begins at byte 16, so 15 is the last byte before it.
             s.gap.level_raw_offset = s.gap.level_raw_offset / 2352 * 2352 + 15;
             s.rewrite_traces();
         },
         VS_OBJECT_DUNGEON_CONSUMER_TRACE},
        {"a level window starting at raw byte 2,064 of its sector",
         [](Steps &s) {
             // User data is 2048 bytes from byte 16 on, so it fills 16 to 2063, and 2064 is the
             // first byte after it.
             s.gap.level_raw_offset = s.gap.level_raw_offset / 2352 * 2352 + 2064;
             s.rewrite_traces();
         },
         VS_OBJECT_DUNGEON_CONSUMER_TRACE},
        {"a level window running past its sector's user data",
         [](Steps &s) { s.gap.level_bytes = 2064 - s.gap.level_raw_offset % 2352 + 1; },
         VS_OBJECT_DUNGEON_CONSUMER_TRACE},
        {"a reviewed source naming a fallback",
         [](Steps &s) {
             // The name is added to the text as well, so the refusal comes from the word in the
             // name and not from the name being missing. The next case tests that other reason by
             // changing the name alone.
             s.reviewed = "reviewed-fallback-decoder";
             s.texts[VS_REVIEWED_FIELD_DECODER_BOUNDARY] += "reviewed-fallback-decoder\n";
         },
         VS_FIELD_BOUNDARY},
        {"a reviewed source the text does not hold",
         [](Steps &s) { s.reviewed = "reviewed-decoder:other"; }, VS_FIELD_BOUNDARY},
        {"a selected level of 7",
         [](Steps &s) {
             std::string &t = s.texts[VS_OBJECT_PLACEMENT_STATE];
             t = replaced(t, "selected_level_index=0", "selected_level_index=7");
         },
         VS_LEVEL_OBJECT_LOADER_ROUTE},
        {"a selected level without records",
         [](Steps &s) {
             // The table keeps its three records on level 0, so the text now selects a level that
             // has none.
             std::string &t = s.texts[VS_OBJECT_PLACEMENT_STATE];
             t = replaced(t, "selected_level_index=0", "selected_level_index=1");
         },
         VS_LEVEL_OBJECT_LOADER_ROUTE},
        {"a text of another step's capture",
         [](Steps &s) {
             // The marker is still there and only its value changes, so the step has to look at
             // the value and not just the key.
             std::string &t = s.texts[VS_FIELD_BOUNDARY];
             t = replaced(t, "same_capture_as_level_object_handoff=1",
                          "same_capture_as_level_object_handoff=0");
         },
         VS_LEVEL_OBJECT_HANDOFF},
        {"a marker of the wrong value",
         [](Steps &s) {
             std::string &t = s.texts[VS_LEVEL_OBJECT_LOADER_ROUTE];
             t = replaced(t, "dungeon_draw_allowed=0", "dungeon_draw_allowed=1");
         },
         VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING},
        {"a loader route pair hash off by one",
         [](Steps &s) {
             std::string &t = s.texts[VS_LEVEL_OBJECT_LOADER_ROUTE];
             // 23 is the length of `loader_route_pair_hash=`, so `at` stands on the first digit,
             // and the number runs to the end of its line.
             const size_t at = t.find("loader_route_pair_hash=") + 23;
             const size_t end = t.find('\n', at);
             // Flipping the lowest bit always gives a different number and cannot overflow: 12
             // becomes 13, and 13 becomes 12. It is written back in decimal, as it was read.
             t.replace(at, end - at, std::to_string(std::stoul(t.substr(at, end - at)) ^ 1));
         },
         VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING},
        {"a selected dungeon of 0",
         [](Steps &s) {
             std::string &t = s.texts[VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY];
             t = replaced(t, "selected_dungeon_index=1", "selected_dungeon_index=0");
         },
         VS_LEVEL_OBJECT_FACTS_HANDOFF},
        {"the Japanese edition named",
         [](Steps &s) {
             std::string &t = s.texts[VS_LEVEL_RECORD_EVIDENCE];
             t = replaced(t, "track02_variant=us_bin", "track02_variant=jp_bin");
         },
         VS_OBJECT_LEVEL_ADMISSION},
        {"a record of kind 17 on the selected level", [](Steps &s) { s.table.entries[1][1] = 17; },
         VS_LEVEL_OBJECT_LOADER_ROUTE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so no case sees the changes of the one before.
        Steps s;
        c.change(s);
        EXPECT_EQ(s.run_all(), c.last);
        // Step numbers are consecutive, so `last + 1` is the step that refused. Its receipt must
        // still be zero in all its bytes: a refused bind leaves no partly filled result behind.
        // The guard keeps the index inside the array.
        if (c.last + 1 < VS_STEP_COUNT) {
            Receipt zero{};
            EXPECT_EQ(std::memcmp(&s.r[c.last + 1], &zero, sizeof zero), 0);
        }
    }
}

TEST_F(VeskarRuntimeEvidence, TheOriginalTraceIsRefusedForItsWordsExceptInItsOwnMarkers) {
    // All cases start from the same run text, and the first shows that it is accepted as it
    // stands, so a refusal comes from the one change made. For the long lines, `note=` is 5
    // characters: with 763 more the line has 768 and is refused, with 762 it has 767 and passes.
    const struct {
        const char *name;
        std::string (*change)(const std::string &);
        int ok;
    } cases[] = {
        {"as written", [](const std::string &t) { return t; }, 1},
        {"a synthetic source", [](const std::string &t) { return t + "capture=synthetic\n"; }, 0},
        {"a fallback note", [](const std::string &t) { return t + "note=fallback\n"; }, 0},
        {"a promoted synthetic dungeon",
         [](const std::string &t) { return t + "synthetic_dungeon_promoted=1\n"; }, 0},
        {"a placeholder note (not a refused word)",
         [](const std::string &t) { return t + "note=placeholder\n"; }, 1},
        {"without its instrumented source",
         [](const std::string &t) {
             return replaced(t, "source=mednafen-pce-instrumented", "source=mednafen-pce");
         },
         0},
        {"a palette consumer line before its receipt line",
         [](const std::string &t) {
             // `at` to `end` runs from the receipt marker through its newline, and `end` to
             // `consumer_end` is the line after it. Both are put back in swapped order with
             // nothing lost, so the order of the lines is all that differs.
             const size_t at = t.find("pce_cd_fifo_origin_main_ram_receipt");
             const size_t end = t.find('\n', at) + 1;
             const size_t consumer_end = t.find('\n', end) + 1;
             return t.substr(0, at) + t.substr(end, consumer_end - end) + t.substr(at, end - at) +
                    t.substr(consumer_end);
         },
         0},
        {"a line of 768 characters",
         [](const std::string &t) { return t + "note=" + std::string(763, 'x') + "\n"; }, 0},
        {"a line of 767 characters",
         [](const std::string &t) { return t + "note=" + std::string(762, 'x') + "\n"; }, 1},
    };
    const vk::EvidenceRun &run = vk::evidence_run();
    const vk::LoaderGates &g = vk::loader_gates();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.change(run.original_trace);
        // Left uninitialised on purpose of the check below: `bound[0]` must be 0 after a refusal,
        // so the reader has to write it on that path too.
        VeskarV1Track02ConsumerTraceFacts f;
        EXPECT_EQ(veskar_v1_runtime_track02_original_consumer_trace_facts_from_capture(
                      text.c_str(), &run.gap, g.consumer.sector, g.consumer.payload_hash,
                      g.consumer.level_hash, g.consumer.post_hash, &f),
                  c.ok);
        EXPECT_EQ(f.bound[0], (uint32_t)c.ok);
    }
    // The facts want the gap's three positions only; its palette evidence
    // is for the bind step to weigh.
    VeskarV1Track02OriginalDataBindingGap undecoded = run.gap;
    // Changed in a copy that keeps all its offsets. The same facts then read well, while the bind,
    // given this gap, refuses.
    undecoded.palette_error = 1;
    {
        VeskarV1Track02ConsumerTraceFacts facts;
        EXPECT_EQ(veskar_v1_runtime_track02_original_consumer_trace_facts_from_capture(
                      run.original_trace.c_str(), &undecoded, g.consumer.sector, g.consumer.payload_hash,
                      g.consumer.level_hash, g.consumer.post_hash, &facts),
                  1);
        Receipt trace;
        EXPECT_EQ(veskar_v1_runtime_bind_track02_original_consumer_trace(
                      &undecoded, &g.consumer, &facts, undecoded.palette_raw_offset,
                      undecoded.level_raw_offset, undecoded.object_raw_offset, &trace),
                  0);
    }
    // The object-dungeon trace takes those words, but not a palette read.
    const std::string object = run.object_trace + "capture=synthetic fallback\n";
    VeskarV1Track02ConsumerTraceFacts f;
    EXPECT_EQ(veskar_v1_runtime_track02_object_dungeon_trace_facts_from_capture(
                  object.c_str(), &run.gap, g.consumer.sector, g.consumer.payload_hash,
                  g.consumer.level_hash, g.consumer.post_hash, &f),
              1);
    // One flag differs from the accepted run text, so the refusal comes down to that flag.
    const std::string palette =
        replaced(run.object_trace, "palette_consumer_observed=0", "palette_consumer_observed=1");
    EXPECT_EQ(veskar_v1_runtime_track02_object_dungeon_trace_facts_from_capture(
                  palette.c_str(), &run.gap, g.consumer.sector, g.consumer.payload_hash,
                  g.consumer.level_hash, g.consumer.post_hash, &f),
              0);
}

TEST_F(VeskarRuntimeEvidence, TheBindingGapNamesTheDisc) {
    const vk::EvidenceRun &run = vk::evidence_run();
    const VeskarV1Track02OriginalDataBindingGap &g = run.gap;
    EXPECT_EQ(g.palette_raw_offset, vk::chain_palette_raw_offset());
    EXPECT_EQ(g.palette_error, 0u);
    EXPECT_EQ(g.group_count, 3u);
    EXPECT_GT(g.container_count, 0u);
    const std::string &image = vk::disc().us_bin;
    // The hashes are worked out again from the image: 32-bit FNV-1a over the raw bytes that the
    // gap's own offset and length name. This ties the offset, length and hash to one another.
    EXPECT_EQ(g.level_hash, vk::fnv1a32(image.substr(g.level_raw_offset, g.level_bytes)));
    EXPECT_EQ(g.object_hash, vk::fnv1a32(image.substr(g.object_raw_offset, g.object_bytes)));
    // A palette window that holds no colours, and the Japanese BIN.
    VeskarV1Track02OriginalDataBindingGap out;
    // A view of the image's bytes without a copy, valid as long as the disc's string is.
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.data());
    // Offset 16 is the start of user data in the first sector, a well-placed position, so the
    // refusal turns on what lies there. `out` is uninitialised, so the check of `bound[0]` shows
    // that a refusal writes it.
    EXPECT_EQ(veskar_v1_runtime_track02_capture_original_data_binding_gap(
                  bytes, image.size(), veskar_v1_track02_md5_for_variant(2), 16, &out),
              0);
    EXPECT_EQ(out.bound[0], 0u);
    const std::string &jp = vk::disc().jp_bin;
    // The palette offset is the one that works for the US image, and the MD5 is that of variant 1
    // instead of 2.
    EXPECT_EQ(veskar_v1_runtime_track02_capture_original_data_binding_gap(
                  reinterpret_cast<const uint8_t *>(jp.data()), jp.size(),
                  veskar_v1_track02_md5_for_variant(1), vk::chain_palette_raw_offset(), &out),
              0);
}

TEST_F(VeskarRuntimeEvidence, ObjectHashesTakeOnlyTheLevelsRecords) {
    // A copy, because the records are edited below and the run's table serves other tests.
    VeskarV1Track02ObjectTable t = vk::evidence_run().table;
    uint32_t mask = 0, quest = 0;
    const uint32_t level0 =
        veskar_v1_runtime_track02_object_runtime_state_hash(&t, 0, &mask, &quest);
    // 0 is the result for a refused table or record, so a good level must hash to something else.
    EXPECT_NE(level0, 0u);
    EXPECT_EQ(mask, 0x6u);
    const uint32_t placement = veskar_v1_runtime_track02_object_placement_state_hash(&t, 0);
    // A quest item sets the flag, not a mask bit.
    t.entries[2][1] = 128;
    EXPECT_NE(veskar_v1_runtime_track02_object_runtime_state_hash(&t, 0, &mask, &quest), level0);
    EXPECT_EQ(mask, 0x6u);
    EXPECT_EQ(quest, 1u);
    // The placement hash covers the kind as well, so it changes with the same edit.
    EXPECT_NE(veskar_v1_runtime_track02_object_placement_state_hash(&t, 0), placement);
    for (uint8_t kind : {0, 17}) {
        SCOPED_TRACE(kind);
        // One record with a refused kind spoils its whole level: the hash is 0, and the mask is
        // cleared even though the good records would have set bits.
        t.entries[2][1] = kind;
        EXPECT_EQ(veskar_v1_runtime_track02_object_runtime_state_hash(&t, 0, &mask, &quest), 0u);
        EXPECT_EQ(mask, 0u);
        // A level without records hashes to the offset basis.
        EXPECT_EQ(veskar_v1_runtime_track02_object_runtime_state_hash(&t, 3, &mask, &quest),
                  2166136261u);
    }
    t.valid = 0;
    EXPECT_EQ(veskar_v1_runtime_track02_object_placement_state_hash(&t, 0), 0u);
}
