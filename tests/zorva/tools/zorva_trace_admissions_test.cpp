// Admission of returned traces on the synthetic level 1, loaded from the
// extracted folder: each trace is written from the engine's own rebuilt
// target (zorva_trace_writer.h), admitted as it is, then edited once to
// show what one fault does; the dispatch evidence and consumption of the
// sample-bank and script routes; the structure-2, material and direct-face
// texts; and the ingestion of a transform capture's five files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/tools/zorva_capture_checks.h"
#include "zorva/tools/zorva_trace_admissions.h"
#include "support/zorva_trace_writer.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Goes on behind the inserted text, so "\n" to "\r\n\r\n" ends although the new text contains the
// old. from must not be empty, since an empty string is found at every position.
std::string replace_all(std::string s, const std::string &from, const std::string &to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Every test starts with level 1 loaded and both capture targets built from it. The traces are
// written from these targets, so an unedited trace agrees with the engine by construction and one
// edit is the sole difference.
class ZorvaTraceAdmissions : public ::testing::Test {
protected:
    // A derived fixture inherits this function and the static members. Suites run one after the
    // other, and TearDownTestSuite deletes the folder before the next suite makes its own.
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        // Installed ahead of zorva_v1_init, so that the engine starts under the synthetic
        // catalogue.
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.extracted.c_str()), 0);
        engine_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
        // Built after the level load, because the targets describe the level the engine holds.
        // 0x02 is the map selector that the SAL traces are written for.
        ASSERT_EQ(zorva_v1_engine_build_sal_capture_target(engine_.get(), 0x02, &sal_), 1);
        ASSERT_EQ(zorva_v1_engine_build_slev_capture_target(engine_.get(), &slev_), 1);
    }
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    // Returns 1 for an admission and 0 for a refusal, with the reason in r->status. The raw log
    // goes along because the text names its digest.
    int admit_sal(const std::string &text, const std::string &raw, ZorvaV1SalTraceAdmission *r) {
        return zorva_v1_engine_admit_sal_driver_trace_with_raw(engine_.get(), text.data(),
                                                               text.size(), u8(raw), raw.size(), r);
    }
    int admit_slev(const std::string &text, const std::string &raw, ZorvaV1SlevTraceAdmission *r) {
        return zorva_v1_engine_admit_slev_execution_trace_with_raw(
            engine_.get(), text.data(), text.size(), u8(raw), raw.size(), r);
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::TempDir out_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
    ZorvaV1SalCaptureTarget sal_;
    ZorvaV1SlevCaptureTarget slev_;
};

gktest::TempDir *ZorvaTraceAdmissions::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaTraceAdmissions::paths_;

// Follows the route in the order it needs: the admission binds the raw log, the evidence finds the
// dispatch lines in that log, and the consumption hands on the proven counters.
TEST_F(ZorvaTraceAdmissions, SalTraceIsAdmittedDispatchedAndConsumed) {
    ZorvaEngine *e = engine_.get();
    const gktest::ZorvaSalTracePcs pcs;
    const std::string raw = gktest::zorva_sal_raw_log(pcs);
    const std::string text = gktest::zorva_sal_trace(sal_, pcs, &raw);
    ZorvaV1SalTraceAdmission a;
    ASSERT_EQ(admit_sal(text, raw, &a), 1);
    EXPECT_EQ(a.status, 3);
    EXPECT_EQ(a.raw_trace_bound, 1u);
    EXPECT_EQ(a.raw_trace_length, raw.size());
    ZorvaV1SalDispatchEvidence d;
    ASSERT_EQ(zorva_v1_build_sal_dispatch_evidence(e, u8(raw), raw.size(), &d), 1);
    EXPECT_EQ(d.status, 3);
    // The selector's dispatch has to stand before the read in the log;
    // DispatchLinesOutOfOrderAreNotProven shows the reverse.
    EXPECT_LT(d.positions[0], d.positions[1]);
    ZorvaV1SalTraceConsumption c;
    ASSERT_EQ(zorva_v1_engine_consume_sal_driver_trace(e, &c), 1);
    EXPECT_EQ(c.status, 3);
    EXPECT_EQ(c.selector_dispatch_pc, pcs.dispatch);
    EXPECT_EQ(c.sal_read_pc, pcs.read);
    EXPECT_EQ(c.driver_output_pc, pcs.output);
    EXPECT_EQ(c.sal_offset, sal_.sal_offset);
    ZorvaV1SalTraceConsumption host;
    ASSERT_EQ(zorva_v1_current_level_sal_trace_host_receipt(e, &host), 1);
    // The host receipt must be the consumed record byte for byte, not merely equal in the fields
    // named above.
    EXPECT_EQ(std::memcmp(&host, &c, sizeof c), 0);
    ZorvaV1SalTraceAdmission kept;
    ASSERT_EQ(zorva_v1_current_level_sal_trace_admission_receipt(e, &kept), 1);
    EXPECT_EQ(kept.sal_read_pc, pcs.read);

    // Another level load clears what was admitted.
    ASSERT_EQ(zorva_v1_load_level(e, 1), 0);
    ASSERT_EQ(zorva_v1_current_level_sal_trace_host_receipt(e, &host), 1);
    // The host receipt still answers 1, but with an empty record, so a caller has to look at the
    // status; consuming answers 0.
    EXPECT_EQ(host.status, 0);
    EXPECT_EQ(zorva_v1_engine_consume_sal_driver_trace(e, &c), 0);
    EXPECT_EQ(c.status, 1);
}

// The statuses sort the refusals: 1 for a text whose form, origin or raw log is not accepted, 2
// for a field that does not agree with the target, 0 for a selector without a target. 3 is the
// admission.
TEST_F(ZorvaTraceAdmissions, OneEditToASalTrace) {
    const gktest::ZorvaSalTracePcs pcs;
    const std::string raw = gktest::zorva_sal_raw_log(pcs);
    const std::string good = gktest::zorva_sal_trace(sal_, pcs, &raw);
    // 16 hex digits and the closing zero take 17 of the 20 bytes.
    char digest_text[20];
    std::snprintf(digest_text, sizeof digest_text, "%016llx", (unsigned long long)sal_.sal_fnv1a64);
    const std::string digest = digest_text;
    std::string upper_digest = digest;
    for (char &ch : upper_digest) ch = (char)std::toupper((unsigned char)ch);
    // A digest made of decimal digits alone would have no upper-case form, and the case built on
    // it would prove nothing.
    ASSERT_NE(upper_digest, digest);
    // 64 digits, the right length for a SHA-256, so letter case is what is left to refuse. Numbers
    // are read in either case; this field is not.
    const std::string upper_sha = gktest::zorva_trace_with(
        good, "trace_sha256", "5D41402ABC4B2A76B9719D911017C592AAF4C7B0E1F2A3B4C5D6E7F801234567");
    struct Case {
        const char *what;
        std::string text;
        int status;
    } cases[] = {
        {"as written", good, 3},
        {"a repeated key uses its first occurrence", good + "sal_offset=0\n", 3},
        {"a wrong value before the right one", "sal_offset=0\n" + good, 2},
        {"an empty first occurrence is missing", "sal_size=\n" + good, 2},
        {"CR LF and blank lines", replace_all(good, "\n", "\r\n\r\n"), 3},
        {"a ten-digit level index", gktest::zorva_trace_with(good, "level_index", "0000000001"), 3},
        {"upper-case digits in a number",
         gktest::zorva_trace_with(good, "canonical_sal_fnv1a64", upper_digest), 3},
        {"a 17-digit hex64 of the right value",
         gktest::zorva_trace_with(good, "canonical_sal_fnv1a64", "0" + digest), 2},
        {"0x100000000 as hex32", gktest::zorva_trace_with(good, "level_index", "100000001"), 2},
        {"an upper-case SHA-256", upper_sha, 1},
        {"an execution flag of \"1 \"",
         gktest::zorva_trace_with(good, "original_saturn_execution", "1 "), 1},
        {"another producer", gktest::zorva_trace_with(good, "producer", "saturn-debugger"), 1},
        {"a zero program counter", gktest::zorva_trace_with(good, "sal_read_pc", "0"), 1},
        {"another map name", gktest::zorva_trace_with(good, "canonical_map_name", "SNDLEV02.MAP"),
         2},
        {"another raw log's digest",
         gktest::zorva_trace_with(good, "raw_trace_fnv1a64", "0123456789abcdef"), 1},
        {"no raw log digest", gktest::zorva_trace_without(good, "raw_trace_fnv1a64"), 1},
        {"a selector the map lacks", gktest::zorva_trace_with(good, "raw_map_selector", "f"), 0},
        // The raw log is bound first: a text naming another one is refused
        // as such, whatever its selector.
        {"another raw log and a selector the map lacks",
         gktest::zorva_trace_with(gktest::zorva_trace_with(good, "raw_trace_fnv1a64", "1"),
                                  "raw_map_selector", "f"),
         1},
        {"selector 256", gktest::zorva_trace_with(good, "raw_map_selector", "100"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case's admission would otherwise still be held, and the check of what a
        // refusal leaves behind would read that.
        std::memset(&engine_->trace_admissions, 0, sizeof engine_->trace_admissions);
        ZorvaV1SalTraceAdmission a;
        EXPECT_EQ(admit_sal(c.text, raw, &a), c.status == 3 ? 1 : 0);
        EXPECT_EQ(a.status, c.status);
        // Only an admission is kept.
        EXPECT_EQ(engine_->trace_admissions.sal.status, c.status == 3 ? 3 : 0);
    }
    // A raw log of no bytes has the digest 0, which never binds, whatever
    // the trace says.
    ZorvaV1SalTraceAdmission a;
    // Text and computed digest would agree here, 0 with 0, so the refusal shows that a digest of 0
    // is ruled out by itself.
    const std::string zero = gktest::zorva_trace_with(good, "raw_trace_fnv1a64", "0");
    EXPECT_EQ(zorva_v1_engine_admit_sal_driver_trace_with_raw(engine_.get(), zero.data(),
                                                              zero.size(), u8(raw), 0, &a),
              0);
    EXPECT_EQ(a.status, 1);
    // Without its raw form the digest line is not asked for.
    const std::string bare = gktest::zorva_sal_trace(sal_, pcs, nullptr);
    EXPECT_EQ(zorva_v1_engine_admit_sal_driver_trace(engine_.get(), bare.data(), bare.size(), &a), 1);
    // Admitted, but marked as not bound to a raw log; a caller can tell the two kinds of admission
    // apart by this field.
    EXPECT_EQ(a.raw_trace_bound, 0u);
    // With no receipt to write to the answer is -1, distinct from the 0 of a refused text.
    EXPECT_EQ(zorva_v1_engine_admit_sal_driver_trace(engine_.get(), bare.data(), bare.size(), nullptr),
              -1);
}

// The logs differ in the order, presence or spelling of their lines. A status of 2 means that the
// right log was given but does not prove the dispatch.
TEST_F(ZorvaTraceAdmissions, DispatchLinesOutOfOrderAreNotProven) {
    ZorvaEngine *e = engine_.get();
    const gktest::ZorvaSalTracePcs pcs;
    struct Case {
        const char *what;
        std::string raw;
        int status;
    } cases[] = {
        {"in order", gktest::zorva_sal_raw_log(pcs), 3},
        {"read before dispatch",
         "pc=06004124 sal-read\npc=06004000 selector-dispatch\npc=06004388 driver-output\n", 2},
        {"output missing", "pc=06004000 selector-dispatch\npc=06004124 sal-read\n", 2},
        {"upper-case counters",
         "pc=06004000 selector-dispatch\npc=06004124 sal-read\npc=06004388 DRIVER-OUTPUT\n", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each log, so that its digest binds and the admission passes. What fails
        // afterwards is then due to the lines themselves.
        const std::string text = gktest::zorva_sal_trace(sal_, pcs, &c.raw);
        ZorvaV1SalTraceAdmission a;
        ASSERT_EQ(admit_sal(text, c.raw, &a), 1);
        ZorvaV1SalDispatchEvidence d;
        EXPECT_EQ(zorva_v1_build_sal_dispatch_evidence(e, u8(c.raw), c.raw.size(), &d),
                  c.status == 3 ? 1 : 0);
        EXPECT_EQ(d.status, c.status);
        // Another raw log than the bound one does not match.
        const std::string other = c.raw + "\n";
        EXPECT_EQ(zorva_v1_build_sal_dispatch_evidence(e, u8(other), other.size(), &d), 0);
        EXPECT_EQ(d.status, 1);
    }
}

// Same route as for the SAL trace, with the script's entry, task body and callback or write in
// place of selector, read and output.
TEST_F(ZorvaTraceAdmissions, SlevTraceIsAdmittedDispatchedAndConsumed) {
    ZorvaEngine *e = engine_.get();
    const gktest::ZorvaSlevTracePcs pcs;
    const std::string raw = gktest::zorva_slev_raw_log(slev_, pcs);
    const std::string good = gktest::zorva_slev_trace(slev_, pcs, &raw);
    struct Case {
        const char *what;
        std::string text;
        int status;
    } cases[] = {
        {"another entry opcode", gktest::zorva_trace_with(good, "entry_opcode", "2fe7"), 2},
        {"the body at the entry", gktest::zorva_trace_with(good, "task_body_pc", "6010000"), 1},
        {"a kind other than callback or write",
         gktest::zorva_trace_with(good, "callback_or_write_kind", "call"), 1},
        {"no raw log digest", gktest::zorva_trace_without(good, "raw_trace_fnv1a64"), 4},
        {"another source digest",
         gktest::zorva_trace_with(good, "source_fnv1a64", "1111111111111111"), 2},
        {"as written", good, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaV1SlevTraceAdmission a;
        EXPECT_EQ(admit_slev(c.text, raw, &a), c.status == 3 ? 1 : 0);
        EXPECT_EQ(a.status, c.status);
    }
    ZorvaV1SlevTraceConsumption c;
    // An admission alone is not enough: until the dispatch evidence is built, consuming gives 0
    // with status 1.
    EXPECT_EQ(zorva_v1_engine_consume_slev_execution_trace(e, &c), 0);  // no evidence yet
    EXPECT_EQ(c.status, 1);
    ZorvaV1SlevDispatchEvidence d;
    ASSERT_EQ(zorva_v1_build_slev_dispatch_evidence(e, u8(raw), raw.size(), &d), 1);
    // The AND is 1 when both literals were found; a single one would give 0.
    EXPECT_EQ(d.literal_found[0] & d.literal_found[1], 1u);
    ASSERT_EQ(zorva_v1_engine_consume_slev_execution_trace(e, &c), 1);
    EXPECT_EQ(c.entry_pc, pcs.entry);
    EXPECT_EQ(c.task_body_pc, pcs.body);
    EXPECT_EQ(c.task_body_opcode, pcs.body_opcode);
    EXPECT_EQ(c.callback_or_write_pc, pcs.callback_or_write);
    EXPECT_EQ(c.callback_or_write_is_write, 1u);
    ZorvaV1SlevTraceConsumption host;
    ASSERT_EQ(zorva_v1_current_level_slev_trace_host_receipt(e, &host), 1);
    EXPECT_EQ(host.status, 3);

    // The raw log is bound before the script's target is asked for: with
    // no script held, a text without its raw digest still reads as one
    // missing its raw log.
    ZorvaScriptVm *const vm = e->script_vm;
    e->script_vm = nullptr;
    ZorvaV1SlevTraceAdmission unbound, untargeted;
    // Both results are held in variables until the VM is back in place.
    const int no_raw = admit_slev(gktest::zorva_trace_without(good, "raw_trace_fnv1a64"), raw,
                                  &unbound);
    const int no_target = admit_slev(good, raw, &untargeted);
    e->script_vm = vm;
    EXPECT_EQ(no_raw, 0);
    EXPECT_EQ(unbound.status, 4);
    EXPECT_EQ(no_target, 0);
    EXPECT_EQ(untargeted.status, 0);

    // A raw log without one literal line proves nothing.
    const std::string no_literal = replace_all(raw, "literal=00204900\n", "");
    // Makes sure that the line was there; otherwise the log would be unchanged and the refusal
    // below would test something else.
    ASSERT_NE(no_literal, raw);
    ZorvaV1SlevTraceAdmission a;
    // The trace is rewritten for the shortened log, so it is admitted and the gap shows up in the
    // evidence, with status 2.
    ASSERT_EQ(admit_slev(gktest::zorva_slev_trace(slev_, pcs, &no_literal), no_literal, &a), 1);
    EXPECT_EQ(zorva_v1_build_slev_dispatch_evidence(e, u8(no_literal), no_literal.size(), &d), 0);
    EXPECT_EQ(d.status, 2);
}

// The status tells how far a trace came: 1 producer not accepted, 2 a field unlike the
// descriptor's target, 3 raw log not the one named, 4 all in agreement but no promotion asked for,
// 5 promoted.
TEST_F(ZorvaTraceAdmissions, Structure2TraceOfADescriptor) {
    const ZorvaEngine *e = engine_.get();
    ZorvaV1Structure2DescriptorCaptureTarget t;
    ASSERT_EQ(zorva_v1_engine_build_structure2_descriptor_capture_target(e, 0, &t), 1);
    const std::string raw = "vdp1 vram 0000\nvdp1 command 0001\n";
    const std::string good = gktest::zorva_structure2_trace(t, raw);
    struct Case {
        const char *what;
        std::string text;
        std::string raw;
        int promote, status;
    } cases[] = {
        {"promoted", good, raw, 1, 5},
        {"not promoted", good, raw, 0, 4},
        {"from the external producer",
         gktest::zorva_trace_with(good, "producer", "external-saturn-capture"), raw, 1, 5},
        {"a palette candidate the descriptor lacks",
         gktest::zorva_trace_with(good, "palette_candidate_present", "1"), raw, 1, 2},
        {"another descriptor", gktest::zorva_trace_with(good, "descriptor_index", "1"), raw, 1, 2},
        {"another raw size", good, raw + "x", 1, 3},
        {"a producer of the transform traces",
         gktest::zorva_trace_with(good, "producer", "saturn-debugger"), raw, 1, 1},
    };
    // The palette case counts on this: its 1 contradicts the target because the descriptor has no
    // colour span. With one, the same edit might be no contradiction.
    ASSERT_EQ(t.colour_present, 0u) << "the fallback target has no colour span";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaV1Structure2TraceAdmission a;
        // Only status 5 returns 1. A trace that agrees in full but is not promoted still gives 0,
        // so a caller has to read the status to tell it from a refusal.
        EXPECT_EQ(zorva_v1_engine_admit_structure2_descriptor_capture_trace(
                      e, 0, c.text.data(), c.text.size(), u8(c.raw), c.raw.size(), c.promote, &a),
                  c.status == 5 ? 1 : 0);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.result, c.status == 5 ? 1 : 0);
    }
}

TEST_F(ZorvaTraceAdmissions, MaterialTraceWithoutItsTarget) {
    // The owner cell's target is never built (no material plan), so no
    // material trace gets past its first step.
    ZorvaV1MaterialTraceAdmission a;
    // A bare magic line, handed in both as trace and as raw log. Its content does not matter,
    // since the target is asked for first.
    const std::string text = "magic=GLIMMERAK_ZORVA_STRUCTURE2_SATURN_RAW_TRACE_V1\n";
    EXPECT_EQ(zorva_v1_engine_admit_structure1a_structure3_material_capture_trace(
                  engine_.get(), 0, 0, 0, text.data(), text.size(), u8(text), text.size(), 1, &a),
              0);
    EXPECT_EQ(a.status, 1);
    // The level keeps its unset value of -1, which cannot be mistaken for a level number.
    EXPECT_EQ(a.level, -1);
}

// The first entry with a transform capture target, its files written.
class ZorvaTransformCapture : public ZorvaTraceAdmissions {
protected:
    void SetUp() override {
        // The base set-up comes first, because the search below needs the loaded level.
        ZorvaTraceAdmissions::SetUp();
        const ZorvaEngine *e = engine_.get();
        // Stops at the first entry that yields a target, as entry_ then is no longer negative.
        // With none it stays at -1 and the assertion below ends the set-up.
        for (int i = 0; i < e->level->object_count && entry_ < 0; ++i)
            if (zorva_v1_engine_build_structure1f_transform_capture_target(e, i, target_.get()) == 1)
                entry_ = i;
        ASSERT_GE(entry_, 0);
        // Manifest, trace, raw log, state, attestation: paths() and the receipt's read[] go by the
        // same order, so the positions must not be changed.
        paths_in_ = {out_.file("manifest.txt"), out_.file("trace.txt"), out_.file("raw.log"),
                     out_.file("state.bin"), out_.file("attestation.txt")};
        // The writer rebuilds the target by itself into this second record; the trace and the
        // attestation below are written from target_.
        auto written = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
        ASSERT_EQ(zorva_v1_engine_write_structure1f_direct_face_capture_target(
                      e, entry_, paths_in_[0].c_str(), written.get()),
                  1);
        ASSERT_TRUE(gktest::read_file(paths_in_[0], &manifest_));
        ASSERT_TRUE(gktest::write_file(paths_in_[1], gktest::zorva_transform_trace(*target_, raw_, state_)));
        ASSERT_TRUE(gktest::write_file(paths_in_[2], raw_));
        ASSERT_TRUE(gktest::write_file(paths_in_[3], state_));
        ASSERT_TRUE(gktest::write_file(paths_in_[4],
                                       gktest::zorva_transform_attestation(*target_, raw_, state_)));
    }
    // The pointers belong to the strings in paths_in_ and hold as long as that vector is not
    // changed.
    ZorvaV1TransformCapturePaths paths() const {
        return {paths_in_[0].c_str(), paths_in_[1].c_str(), paths_in_[2].c_str(),
                paths_in_[3].c_str(), paths_in_[4].c_str()};
    }
    std::unique_ptr<ZorvaV1Structure1fTransformCaptureTarget> target_ =
        std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    int entry_ = -1;
    std::vector<std::string> paths_in_;
    std::string manifest_;
    const std::string raw_ = "pc=06020000 transform\npc=06020040 cull\n";
    // The length has to be given because the third byte is zero; without it the string would end
    // after two bytes.
    const std::string state_ = std::string("\x01\x02\x00\x03 matrix", 10);
};

TEST_F(ZorvaTransformCapture, DirectFaceManifestMatchesTheRebuiltTarget) {
    const ZorvaEngine *e = engine_.get();
    char face[32];
    // One more than the target's own face, so the edited manifest is sure to name a different one.
    std::snprintf(face, sizeof face, "%u", (unsigned)target_->packet.binding.face + 1);
    struct Case {
        const char *what;
        std::string text;
        int status;
    } cases[] = {
        {"as written", manifest_, 3},
        {"with CR LF", replace_all(manifest_, "\n", "\r\n"), 3},
        {"another face ordinal", gktest::zorva_trace_with(manifest_, "face_ordinal", face), 2},
        {"a level index with a sign", gktest::zorva_trace_with(manifest_, "level_index", "+1"), 2},
        {"other vertex indexes", gktest::zorva_trace_with(manifest_, "vertex_indexes", "0,0,0,0"), 2},
        {"no draw-only line", gktest::zorva_trace_without(manifest_, "no_draw_only"), 2},
        {"the magic alone", manifest_.substr(0, 57), 1},
        {"another magic", "GLIMMERAK_ZORVA_STRUCTURE1F_DIRECT_FACE_CAPTURE_TARGET_V2\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaV1DirectFaceManifestReceipt r;
        EXPECT_EQ(zorva_v1_engine_consume_structure1f_direct_face_capture_manifest(
                      e, entry_, c.text.data(), c.text.size(), &r),
                  c.status == 3 ? 1 : 0);
        EXPECT_EQ(r.status, c.status);
    }
}

TEST_F(ZorvaTransformCapture, TraceAndAttestation) {
    const ZorvaEngine *e = engine_.get();
    const std::string trace = gktest::zorva_transform_trace(*target_, raw_, state_);
    ZorvaV1TransformTraceAdmission a;
    // The trace is the same in both passes. Without promotion it ends at status 4 and returns 0,
    // with promotion at 5 and 1, so the expected result equals the flag.
    for (int promote : {0, 1}) {
        EXPECT_EQ(zorva_v1_engine_admit_structure1f_transform_capture_trace(
                      e, entry_, trace.data(), trace.size(), u8(raw_), raw_.size(), u8(state_),
                      state_.size(), promote, &a),
                  promote);
        EXPECT_EQ(a.status, promote ? 5 : 4);
        EXPECT_EQ(a.transform_state_length, state_.size());
    }
    // An offset of 0 is not the target's, which is found before the two sidecars matter: status 2.
    const std::string moved = gktest::zorva_trace_with(trace, "structure1a_table_offset", "0");
    EXPECT_EQ(zorva_v1_engine_admit_structure1f_transform_capture_trace(
                  e, entry_, moved.data(), moved.size(), u8(raw_), raw_.size(), u8(state_),
                  state_.size(), 1, &a),
              0);
    EXPECT_EQ(a.status, 2);
    // The raw log is given in the state's place as well. The text agrees with the target, so the
    // check gets as far as the sidecars and stops there with status 3.
    EXPECT_EQ(zorva_v1_engine_admit_structure1f_transform_capture_trace(
                  e, entry_, trace.data(), trace.size(), u8(raw_), raw_.size(), u8(raw_),
                  raw_.size(), 1, &a),
              0);
    EXPECT_EQ(a.status, 3);

    const std::string attestation = gktest::zorva_transform_attestation(*target_, raw_, state_);
    ZorvaV1TransformAttestation t;
    EXPECT_EQ(zorva_v1_engine_parse_structure1f_transform_trace_attestation(
                  e, entry_, attestation.data(), attestation.size(), u8(raw_), raw_.size(),
                  u8(state_), state_.size(), &t),
              1);
    // For an attestation 4 is full acceptance, unlike the trace's 4, which still lacks the
    // promotion.
    EXPECT_EQ(t.status, 4);
    // The flag is well formed but says no, which gives status 3; the reviewer "self" below is not
    // accepted at all and gives 1.
    const std::string unattested =
        gktest::zorva_trace_with(attestation, "original_saturn_source_attested", "0");
    EXPECT_EQ(zorva_v1_engine_parse_structure1f_transform_trace_attestation(
                  e, entry_, unattested.data(), unattested.size(), u8(raw_), raw_.size(),
                  u8(state_), state_.size(), &t),
              0);
    EXPECT_EQ(t.status, 3);
    const std::string reviewer = gktest::zorva_trace_with(attestation, "reviewer", "self");
    EXPECT_EQ(zorva_v1_engine_parse_structure1f_transform_trace_attestation(
                  e, entry_, reviewer.data(), reviewer.size(), u8(raw_), raw_.size(), u8(state_),
                  state_.size(), &t),
              0);
    EXPECT_EQ(t.status, 1);
}

TEST_F(ZorvaTransformCapture, IngestionOfTheFiveFiles) {
    const ZorvaEngine *e = engine_.get();
    ZorvaV1TransformIngestReceipt r;
    ZorvaV1TransformCapturePaths p = paths();
    ASSERT_EQ(zorva_v1_engine_ingest_structure1f_transform_capture_trace(e, entry_, &p, &r), 1);
    // Every file was read, in the order of paths_in_.
    for (uint32_t read : r.read) EXPECT_EQ(read, 1u);
    EXPECT_EQ(r.manifest_status, 3);
    EXPECT_EQ(r.attestation.status, 4);
    EXPECT_EQ(r.admission.status, 5);

    // Two equal paths: nothing is read and the receipt stays empty.
    p.attestation = p.trace;
    ZorvaV1TransformIngestReceipt empty{};
    // A pattern other than zero, so the comparison below proves that the receipt was cleared and
    // not just left alone.
    std::memset(&r, 0x5A, sizeof r);
    EXPECT_EQ(zorva_v1_engine_ingest_structure1f_transform_capture_trace(e, entry_, &p, &r), 0);
    EXPECT_EQ(std::memcmp(&r, &empty, sizeof r), 0);

    // A raw trace one byte past the sidecars' limit (sparse, never read)
    // is refused as missing, and without it nothing is admitted.
    p = paths();
    // truncate also lengthens a file: it now has one byte more than the limit without the data
    // being written out.
    ASSERT_EQ(truncate(paths_in_[2].c_str(), (off_t)ZORVA_TRACE_SIDECAR_MAX_BYTES + 1), 0);
    EXPECT_EQ(zorva_v1_engine_ingest_structure1f_transform_capture_trace(e, entry_, &p, &r), 0);
    EXPECT_EQ(r.read[2], 0u);
    // The oversized file does not end the reading: trace and manifest are still read and judged,
    // and only the admission is left undone.
    EXPECT_EQ(r.read[1], 1u);
    EXPECT_EQ(r.manifest_status, 3);
    EXPECT_EQ(r.admission.status, 0);

    // A missing attestation admits nothing either.
    ASSERT_TRUE(gktest::write_file(paths_in_[2], raw_));
    ASSERT_EQ(unlink(paths_in_[4].c_str()), 0);
    EXPECT_EQ(zorva_v1_engine_ingest_structure1f_transform_capture_trace(e, entry_, &p, &r), 0);
    EXPECT_EQ(r.read[4], 0u);
    EXPECT_EQ(r.admission.status, 0);
}

}  // namespace
