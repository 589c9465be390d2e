// The launcher's capture requirements and their local artifacts: the
// SHA-256 texts, building a requirement, the four artifact formats (each
// header value changed clears only its own group), resuming and the PRS3
// start-up state. Most evidence here is filled by hand as an admission
// leaves it; the replay targets are also built on the engine's own direct
// level record of the loaded synthetic level, and their requirements
// resumed with the writer's artifacts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_capture_artifacts.h"
#include "zorva/tools/zorva_capture_requirements.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_face_adjacency.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/tools/zorva_trace_admissions.h"

namespace {

using gktest::ZorvaArtifactLayout;

// The two texts differ, so a capture text passed in the place of an artifact text, or the reverse,
// does not match what a requirement stores.
const std::string kLower(64, 'a');
const std::string kUpper = std::string(32, 'F') + std::string(32, '0');

// A start-up admission that the builder accepts. The four digests run from 0x1000 to 0x1003, all
// different, so a digest read from the wrong place shows up. What is not set here stays zero.
ZorvaV1SlevSalStartupAdmission startup() {
    ZorvaV1SlevSalStartupAdmission s{};
    s.head.admitted = 1;
    s.head.fixed[0] = s.head.fixed[1] = s.head.fixed[2] = 1;
    s.head.level = 1;
    s.head.host = {0x7000, 0x8000, 64};
    for (int i = 0; i < 4; ++i) {
        s.status[i] = 1;
        s.digests[i] = 0x1000u + (uint64_t)i;
    }
    s.task_body.row.digests[0] = 0x5005;
    return s;
}

// A PRS3 admission that the builder accepts. Identities, spans, size and output digest all have
// different values, so an artifact field checked against the wrong member does not pass by chance.
ZorvaV1Prs3MaterialAdmission prs3() {
    ZorvaV1Prs3MaterialAdmission m{};
    m.admitted = 1;
    m.present[0] = m.present[1] = m.proof[0] = m.proof[1] = 1;
    m.identity[0] = 11;
    m.identity[1] = 12;
    m.identity[2] = 13;
    m.entry = 2;
    m.span[0] = 0x100;
    m.span[1] = 0x200;
    m.size = 0x300;
    m.output_fnv1a64 = 0x99;
    return m;
}

// A request states its token and two values twice: restated[0] repeats host_token (7), restated[1]
// and restated[2] repeat values[0] and values[1] (8 and 9). A change to one side alone makes the
// request refused at step 1, so tests that want to get past that step change both.
ZorvaV1CaptureReplayRequest request() {
    ZorvaV1CaptureReplayRequest q{};
    q.valid = 1;
    for (uint32_t &p : q.proof) p = 1;
    q.level = 1;
    q.host_token = 7;
    q.values[0] = 8;
    q.values[1] = 9;
    q.restated[0] = 7;
    q.restated[1] = 8;
    q.restated[2] = 9;
    return q;
}

// Puts a requirement in the state of one that is built and still waits for its capture, without
// calling the launcher. The head is filled by position, so these numbers depend on the order of
// its members. Each copy takes 65 bytes: 64 digits and the terminating null.
template <class Requirement>
void as_built(Requirement *r) {
    r->head = {1, 1, 0, 0, 1};
    std::memcpy(r->texts.capture_sha256, kLower.c_str(), 65);
    std::memcpy(r->texts.artifact_sha256, kUpper.c_str(), 65);
    r->fixed_set = 1;
    r->fixed_clear = 0;
}

// The evidence repeats the token, values and level of request() (7, 8, 9 and level 1), and the two
// must be changed together. The level digest and size are made up and belong to no real file, so
// this requirement serves the checks that compare an artifact with stored evidence, not a rebuild
// from the loaded level.
ZorvaV1Vdp1CaptureRequirement vdp1_requirement() {
    ZorvaV1Vdp1CaptureRequirement r{};
    as_built(&r);
    r.capture_mode = 1;
    r.request = request();
    ZorvaV1Structure2FaceReplayTarget &t = r.evidence;
    t.valid = 1;
    t.host_token = 7;
    t.values[0] = 8;
    t.values[1] = 9;
    t.level = 1;
    t.level_fnv1a64 = 0xABC;
    t.level_bytes = 4096;
    t.descriptor = {3, 0x40, 0x800, 0xDEF};
    t.fixed[0] = t.fixed[1] = 1;
    return r;
}

// Built like the face requirement, on the same request and level, but with capture mode 2 and a
// topology descriptor. The descriptor is filled by position; its row size is 12, the value a later
// test replaces by 16.
ZorvaV1TopologyCaptureRequirement topology_requirement() {
    ZorvaV1TopologyCaptureRequirement r{};
    as_built(&r);
    r.capture_mode = 2;
    r.request = request();
    ZorvaV1Structure3TopologyReplayTarget &t = r.evidence;
    t.valid = 1;
    t.host_token = 7;
    t.values[0] = 8;
    t.values[1] = 9;
    t.level = 1;
    t.level_fnv1a64 = 0xABC;
    t.level_bytes = 4096;
    t.descriptor = {4, 12, 6, 12, 6, 0x111, 0x222, {1, 1}, 0x333};
    t.fixed[0] = t.fixed[1] = 1;
    return r;
}

TEST(ZorvaCaptureRequirements, Sha256TextTakesEitherCaseUnlikeTheTraceTexts) {
    struct Case {
        const char *what;
        std::string text;
        int launcher, trace;
    } cases[] = {
        {"lower case", kLower, 1, 1},
        {"upper case", kUpper, 1, 0},
        {"63 digits", kLower.substr(1), 0, 0},
        {"65 digits", kLower + "a", 0, 0},
        {"a letter past f", std::string(63, 'a') + "g", 0, 0},
    };
    // The upper-case row is the one that tells the two checks apart. A text the launcher accepts
    // may therefore still be refused by the trace side.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zorva_v1_launcher_sha256_text_valid(c.text.c_str()), c.launcher);
        EXPECT_EQ(zorva_v1_slev_trace_is_sha256(c.text.c_str()), c.trace);
    }
    EXPECT_EQ(zorva_v1_launcher_sha256_text_valid(nullptr), 0);
}

TEST(ZorvaCaptureRequirements, BuildTakesValidTextsAModeAndCompleteEvidence) {
    const ZorvaV1SlevSalStartupAdmission good = startup();
    // One status of the four set to 0 is enough for the build to be refused, although all digests
    // are still there.
    ZorvaV1SlevSalStartupAdmission not_fresh = good;
    not_fresh.status[2] = 0;
    struct Case {
        const char *what;
        std::string capture;
        uint32_t mode;
        const ZorvaV1SlevSalStartupAdmission *evidence;
        int built;
    } cases[] = {
        {"mode 1", kLower, 1, &good, 1},
        {"mode 3 and an upper-case capture text", kUpper, 3, &good, 1},
        {"mode 0", kLower, 0, &good, 0},
        {"mode 4", kLower, 4, &good, 0},
        {"a 63-character capture text", kLower.substr(1), 1, &good, 0},
        {"a start-up without its fresh admission", kLower, 1, &not_fresh, 0},
        {"no start-up", kLower, 1, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto r = std::make_unique<ZorvaV1SlevSalCaptureRequirement>();
        EXPECT_EQ(zorva_v1_launcher_admit_m12_m11_slev_sal_capture_required(
                      c.evidence, c.capture.c_str(), c.mode, kLower.c_str(), r.get()),
                  c.built);
        EXPECT_EQ(r->head.valid, (uint32_t)c.built);
        // A refused build writes its output too: capture_required is 1 and the fixed flags are set
        // just as after a good build. What tells the two apart is `valid`, so a caller can't go by
        // capture_required alone.
        EXPECT_EQ(r->head.capture_required, 1u);
        EXPECT_EQ(r->head.capture_consumed, 0u);
        EXPECT_EQ(r->fixed_set, 1u);
        EXPECT_EQ(r->fixed_clear, 0u);
        if (c.built) {
            EXPECT_EQ(r->capture_mode, c.mode);
            // The text is kept as it was given, upper case included. This matters later, when
            // texts are compared with the stored ones character by character.
            EXPECT_STREQ(r->texts.capture_sha256, c.capture.c_str());
            EXPECT_EQ(r->evidence.digests[3], good.digests[3]);
        }
    }
}

// One artifact format: its writer's layout, its reader, and the group of
// each of the layout's header values (-1: a value that need only be nonzero,
// in group 3).
struct Format {
    const char *name;
    ZorvaArtifactLayout layout;
    std::function<int(const std::vector<uint8_t> &, ZorvaV1CaptureArtifactCheck *)> verify;
    std::vector<int> groups;
};

std::vector<Format> formats() {
    // The readers below use these requirements after formats() has returned, so they are static; a
    // lambda may name a static local without capturing it. They are created on the first call and
    // shared by the tests that call formats().
    static const auto slev = std::make_shared<ZorvaV1SlevSalCaptureRequirement>();
    static const auto prs = std::make_shared<ZorvaV1Prs3MaterialCaptureRequirement>();
    static const auto vdp1 = std::make_shared<ZorvaV1Vdp1CaptureRequirement>(vdp1_requirement());
    static const auto top =
        std::make_shared<ZorvaV1TopologyCaptureRequirement>(topology_requirement());
    const ZorvaV1SlevSalStartupAdmission s = startup();
    // The start-up and PRS3 requirements are filled by the launcher's own builders, from the same
    // admissions that the layouts below are made of. The two replay requirements are filled by
    // hand, since their builders need an engine and a level corpus. These two calls run again on
    // each call of formats(), with the same input.
    EXPECT_EQ(zorva_v1_launcher_admit_m12_m11_slev_sal_capture_required(&s, kLower.c_str(), 1,
                                                                        kUpper.c_str(), slev.get()),
              1);
    const ZorvaV1Prs3MaterialAdmission m = prs3();
    EXPECT_EQ(zorva_v1_launcher_admit_m12_m11_prs3_material_capture_required(
                  &m, kLower.c_str(), kUpper.c_str(), prs.get()),
              1);
    // Each list of groups runs parallel to its layout's fields. For PRS3 material, fields 0 to 2
    // belong to group 0, fields 3 to 6 to group 1, field 7 to group 2, and the last two need only
    // be nonzero. A field added to a layout needs an entry at the same position here; the test
    // checks that the counts agree, but a wrong position appears as a failure in the wrong group.
    return {
        {"start-up",
         gktest::zorva_slev_sal_artifact_layout(s),
         [](const std::vector<uint8_t> &b, ZorvaV1CaptureArtifactCheck *c) {
             return zorva_v1_launcher_verify_m11_slev_sal_local_artifact(slev.get(), b.data(),
                                                                         b.size(), c);
         },
         {0, 0, 0, 1, 1, 1, 1, 2}},
        {"PRS3 material",
         gktest::zorva_prs3_artifact_layout(m),
         [](const std::vector<uint8_t> &b, ZorvaV1CaptureArtifactCheck *c) {
             return zorva_v1_launcher_verify_m11_prs3_material_local_artifact(prs.get(), b.data(),
                                                                              b.size(), c);
         },
         {0, 0, 0, 1, 1, 1, 1, 2, -1, -1}},
        {"structure-2 face",
         gktest::zorva_vdp1_artifact_layout(vdp1->evidence),
         [](const std::vector<uint8_t> &b, ZorvaV1CaptureArtifactCheck *c) {
             // The readers of the two replay formats also take the capture and artifact texts,
             // which must equal those that as_built() stored. The start-up and PRS3 readers take
             // the bytes alone.
             return zorva_v1_launcher_verify_m11_structure2_face_vdp1_local_artifact(
                 vdp1.get(), kLower.c_str(), kUpper.c_str(), b.data(), b.size(), c);
         },
         {0, 0, 0, 1, 1, 2, 2, 2, 2, -1, -1, -1, -1}},
        {"structure-3 topology",
         gktest::zorva_topology_artifact_layout(top->evidence),
         [](const std::vector<uint8_t> &b, ZorvaV1CaptureArtifactCheck *c) {
             return zorva_v1_launcher_verify_m11_structure3_topology_local_artifact(
                 top.get(), kLower.c_str(), kUpper.c_str(), b.data(), b.size(), c);
         },
         {0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3}},
    };
}

TEST(ZorvaCaptureRequirements, EachHeaderValueChangedClearsOnlyItsOwnGroup) {
    for (const Format &f : formats()) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(f.groups.size(), f.layout.fields.size());
        uint32_t present[4] = {0, 0, 0, 0};
        // Marks the groups that the format uses. The start-up format has no value in group 3, so
        // its list gives {1, 1, 1, 0}, and group 3 is expected to read 0 whichever value is
        // changed.
        for (int g : f.groups) present[g < 0 ? 3 : g] = 1;
        const std::vector<uint8_t> good = gktest::zorva_artifact_bytes(f.layout);
        ZorvaV1CaptureArtifactCheck c;
        // The unchanged artifact has to verify first; otherwise the refusals in the loop below
        // would prove nothing about the changed value.
        ASSERT_EQ(f.verify(good, &c), 1);
        EXPECT_EQ(c.file_length, good.size());
        EXPECT_EQ(c.file_fnv1a64, zorva_v1_tools_fnv1a64(good.data(), good.size()));
        // Header and payload make up the whole file, with nothing between or after them.
        EXPECT_EQ(c.header_size + c.payload_length, good.size());
        for (size_t i = 0; i < f.layout.fields.size(); ++i) {
            ZorvaArtifactLayout s = f.layout;
            const int g = f.groups[i] < 0 ? 3 : f.groups[i];
            // Flipping the lowest bit is the smallest change, and it always gives another value:
            // 4096 becomes 4097, and 1 becomes 0. For a value that need only be nonzero such a
            // change could still pass, so that one is set to 0 instead.
            s.fields[i].value = f.groups[i] < 0 ? 0 : s.fields[i].value ^ 1;
            SCOPED_TRACE(s.fields[i].offset);
            EXPECT_EQ(f.verify(gktest::zorva_artifact_bytes(s), &c), 0);
            // The other groups must keep the result they have for a good file. So the reader has
            // to go on comparing after the first mismatch, and the result names the group at
            // fault.
            for (int k = 0; k < 4; ++k) EXPECT_EQ(c.groups[k], k == g ? 0u : present[k]) << k;
            // Magic, version, lengths and payload digest are still right, because the file is
            // written anew from the changed layout. The refusal comes from the group alone.
            EXPECT_EQ(c.header & c.length & c.payload, 1u);
            // The length of the file is reported only for a verified artifact; here it stays 0
            // although the length check itself passed.
            EXPECT_EQ(c.file_length, 0u);
        }
    }
}

TEST(ZorvaCaptureRequirements, LengthsAndDigestOfEachFormat) {
    for (const Format &f : formats()) {
        SCOPED_TRACE(f.name);
        // The three expected flags form a chain: a bad header leaves length and payload at 0, and
        // a bad length leaves payload at 0. The first 0 in a row is thus the check that refused
        // the file. The edits capture nothing, so they convert to plain function pointers.
        struct Case {
            const char *what;
            void (*edit)(ZorvaArtifactLayout &);
            uint32_t header, length, payload;
        } cases[] = {
            {"one byte longer", [](ZorvaArtifactLayout &s) { s.tail = "x"; }, 1, 0, 0},
            {"a payload digest field of 0",
             [](ZorvaArtifactLayout &s) {
                 s.digest_given = true;
                 s.digest = 0;
             },
             1, 1, 0},
            {"another payload digest",
             [](ZorvaArtifactLayout &s) {
                 s.digest_given = true;
                 s.digest = 1;
             },
             1, 1, 0},
            {"an empty payload", [](ZorvaArtifactLayout &s) { s.payload.clear(); }, 1, 0, 0},
            {"a declared length far past the file",
             [](ZorvaArtifactLayout &s) {
                 // In 32 bits this length plus the header size wraps to a small number: with a
                 // header of 0x48 bytes the sum is 0x38. A reader that compared such a sum with
                 // the size of the file could take the length for a valid one.
                 s.length_given = true;
                 s.length = 0xFFFFFFF0u;
             },
             1, 0, 0},
            {"a payload offset past the header",
             [](ZorvaArtifactLayout &s) { s.payload_offset_delta = 8; }, 1, 0, 0},
            {"another magic", [](ZorvaArtifactLayout &s) { s.magic[7] ^= 1; }, 0, 0, 0},
            {"version 2", [](ZorvaArtifactLayout &s) { s.version = 2; }, 0, 0, 0},
            {"another header size", [](ZorvaArtifactLayout &s) { s.header_size += 4; }, 0, 0, 0},
        };
        for (const Case &k : cases) {
            SCOPED_TRACE(k.what);
            // Each case edits a fresh copy, so one edit does not carry over into the next.
            ZorvaArtifactLayout s = f.layout;
            k.edit(s);
            ZorvaV1CaptureArtifactCheck c;
            EXPECT_EQ(f.verify(gktest::zorva_artifact_bytes(s), &c), 0);
            EXPECT_EQ(c.header, k.header);
            EXPECT_EQ(c.length, k.length);
            EXPECT_EQ(c.payload, k.payload);
            EXPECT_EQ(c.verified, 0u);
        }
        // Any cut of the file is refused without reading past it.
        const std::vector<uint8_t> good = gktest::zorva_artifact_bytes(f.layout);
        for (size_t n = 0; n < good.size(); ++n) {
            // The cut is a vector of its own with exactly n bytes, not the full buffer with a
            // smaller size, so a memory checker can notice a read past the end. For n = 0 the data
            // pointer handed over may be null.
            const std::vector<uint8_t> cut(good.begin(), good.begin() + (long)n);
            ZorvaV1CaptureArtifactCheck c;
            EXPECT_EQ(f.verify(cut, &c), 0) << n;
        }
    }
}

TEST(ZorvaCaptureRequirements, ReplayArtifactsNeedTheStoredTexts) {
    const ZorvaV1Vdp1CaptureRequirement r = vdp1_requirement();
    const std::vector<uint8_t> b =
        gktest::zorva_artifact_bytes(gktest::zorva_vdp1_artifact_layout(r.evidence));
    ZorvaV1CaptureArtifactCheck c;
    // A valid SHA-256 text, just not the stored one, so it is the comparison that refuses it and
    // not the check of the text's form.
    const std::string other(64, 'b');
    EXPECT_EQ(zorva_v1_launcher_verify_m11_structure2_face_vdp1_local_artifact(
                  &r, other.c_str(), kUpper.c_str(), b.data(), b.size(), &c),
              0);
    EXPECT_EQ(c.texts, 0u);
    EXPECT_EQ(c.header, 0u);  // nothing of the file was read
    // The stored texts are compared as stored: case counts.
    const std::string lower_artifact = std::string(32, 'f') + std::string(32, '0');
    // Here the artifact text spells the same digest as the stored one, with f in place of F. It is
    // refused, so a caller has to pass a text in the spelling the requirement was built with.
    EXPECT_EQ(zorva_v1_launcher_verify_m11_structure2_face_vdp1_local_artifact(
                  &r, kLower.c_str(), lower_artifact.c_str(), b.data(), b.size(), &c),
              0);
    // Once consumed, a requirement takes no artifact, even with the right texts and the right
    // bytes.
    ZorvaV1Vdp1CaptureRequirement consumed = r;
    consumed.head.capture_consumed = 1;
    EXPECT_EQ(zorva_v1_launcher_verify_m11_structure2_face_vdp1_local_artifact(
                  &consumed, kLower.c_str(), kUpper.c_str(), b.data(), b.size(), &c),
              0);
    // The same bytes with the untouched requirement and both stored texts pass. Each refusal above
    // therefore comes from the one thing that was changed.
    EXPECT_EQ(zorva_v1_launcher_verify_m11_structure2_face_vdp1_local_artifact(
                  &r, kLower.c_str(), kUpper.c_str(), b.data(), b.size(), &c),
              1);
}

TEST(ZorvaCaptureRequirements, Prs3ResumeConsumesOnceAndDrivesTheStartupState) {
    const ZorvaV1Prs3MaterialAdmission m = prs3();
    ZorvaV1Prs3MaterialCaptureRequirement r;
    ASSERT_EQ(zorva_v1_launcher_admit_m12_m11_prs3_material_capture_required(&m, kLower.c_str(),
                                                                             kUpper.c_str(), &r),
              1);
    EXPECT_EQ(r.head.valid, 1u);
    EXPECT_EQ(r.head.capture_required, 1u);
    EXPECT_EQ(r.head.capture_consumed, 0u);
    const std::vector<uint8_t> b =
        gktest::zorva_artifact_bytes(gktest::zorva_prs3_artifact_layout(m));

    const uint32_t policy1 = 1, policy2 = 2;
    // The call is expected to return 1 for each combination used here, a missing policy included:
    // "invalid" is a state it reports, not a failure of the call.
    auto state = [](const uint32_t *policy, const ZorvaV1Prs3MaterialCaptureRequirement *req,
                    const ZorvaV1CaptureArtifactCheck *check) {
        ZorvaV1Prs3StartupState s;
        EXPECT_EQ(zorva_v1_launcher_prs3_startup_state(policy, req, check, &s), 1);
        return std::string(s.text);
    };
    // The same waiting requirement gives three different states, so the policy is what decides:
    // none is invalid, 1 asks for no capture, and 2 goes on to look at the requirement.
    EXPECT_EQ(state(nullptr, &r, nullptr), "menu-bpk-prs3-invalid");
    EXPECT_EQ(state(&policy1, &r, nullptr), "menu-bpk-prs3-not-required");
    EXPECT_EQ(state(&policy2, &r, nullptr), "menu-bpk-prs3-capture-required");

    // Another artifact text than the stored one fails the import.
    ZorvaV1Prs3MaterialCaptureRequirement resumed;
    ZorvaV1CaptureArtifactCheck check;
    // Both texts are valid in form; the artifact text is all 'a', whereas the stored one is
    // kUpper.
    EXPECT_EQ(zorva_v1_launcher_resume_m12_m11_prs3_material_capture(
                  &r, kLower.c_str(), kLower.c_str(), b.data(), b.size(), &resumed, &check),
              0);
    // The failed resume leaves an output that is not valid but still asks for the capture. The
    // source requirement `r` is not altered, and the next call resumes from it.
    EXPECT_EQ(resumed.head.valid, 0u);
    EXPECT_EQ(resumed.head.capture_required, 1u);

    // `resumed` and `check` are used again as they are: a good resume overwrites what the failed
    // one left in them.
    ASSERT_EQ(zorva_v1_launcher_resume_m12_m11_prs3_material_capture(
                  &r, kLower.c_str(), kUpper.c_str(), b.data(), b.size(), &resumed, &check),
              1);
    EXPECT_EQ(resumed.head.valid, 1u);
    EXPECT_EQ(resumed.head.capture_required, 0u);
    EXPECT_EQ(resumed.head.capture_consumed, 1u);
    EXPECT_EQ(resumed.head.capture_imported, 1u);
    EXPECT_EQ(check.verified & check.imported, 1u);
    EXPECT_EQ(state(&policy2, &resumed, &check), "menu-bpk-prs3-capture-consumed");
    // The consumed state needs both halves, the resumed requirement and the check that verified
    // its artifact. Without the check the state falls back to capture-required, though the
    // requirement itself says consumed.
    EXPECT_EQ(state(&policy2, &resumed, nullptr), "menu-bpk-prs3-capture-required");
    // The next resume fails and writes over `check`, so the good result is kept in a copy for the
    // table of transitions below.
    const ZorvaV1CaptureArtifactCheck verified = check;

    // A consumed requirement is not resumed again.
    ZorvaV1Prs3MaterialCaptureRequirement again;
    EXPECT_EQ(zorva_v1_launcher_resume_m12_m11_prs3_material_capture(
                  &resumed, kLower.c_str(), kUpper.c_str(), b.data(), b.size(), &again, &check),
              0);
    // The refused second resume does not pass on the consumed flag of its source, so its output
    // can't be taken for a completed import.
    EXPECT_EQ(again.head.capture_consumed, 0u);

    // States 0 to 3 follow the texts checked above: no policy, not required, capture required,
    // capture consumed. With policy 2 and the waiting requirement, action 0 is not allowed and
    // action 1 is; with the resumed one action 2 is allowed. A missing policy still gives a valid
    // record, with state 0 and nothing allowed, whereas action 3 makes the record itself invalid.
    struct Case {
        const uint32_t *policy;
        const ZorvaV1Prs3MaterialCaptureRequirement *req;
        uint32_t action;
        uint32_t valid, state, required, consumed, applies, active, allowed;
    } cases[] = {
        {&policy2, &r, 0, 1, 2, 1, 0, 1, 1, 0},       {&policy2, &r, 1, 1, 2, 1, 0, 1, 1, 1},
        {&policy2, &resumed, 2, 1, 3, 0, 1, 1, 1, 1}, {&policy1, &r, 2, 1, 1, 0, 0, 0, 0, 0},
        {nullptr, &r, 1, 1, 0, 0, 0, 0, 0, 0},        {&policy2, &r, 3, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        ZorvaV1Prs3StartupTransition t;
        // The verified check goes along with the resumed requirement alone. The rows on `r` pass
        // none, as nothing has been imported for it.
        EXPECT_EQ(zorva_v1_launcher_m12_prs3_startup_transition(
                      c.policy, c.req, c.req == &resumed ? &verified : nullptr, c.action, &t),
                  (int)c.valid);
        EXPECT_EQ(t.valid, c.valid);
        EXPECT_EQ(t.state, c.state);
        EXPECT_EQ(t.capture_required, c.required);
        EXPECT_EQ(t.capture_consumed, c.consumed);
        EXPECT_EQ(t.policy_applies, c.applies);
        EXPECT_EQ(t.capture_path_active, c.active);
        EXPECT_EQ(t.action_allowed, c.allowed);
        if (c.valid) {
            EXPECT_STREQ(t.state_text, t.text);
        } else {
            EXPECT_EQ(t.state_text[0], 0);  // action 3: an empty record
        }
    }
}

TEST(ZorvaCaptureRequirements, ReadingALocalArtifactKeepsToItsLimit) {
    gktest::TempDir dir;
    const std::string path = dir.path() + "/capture.bin";
    const std::vector<uint8_t> b =
        gktest::zorva_artifact_bytes(gktest::zorva_prs3_artifact_layout(prs3()));
    ASSERT_TRUE(gktest::write_file(path, std::string(b.begin(), b.end())));
    uint8_t *bytes = nullptr;
    size_t n = 0;
    ASSERT_EQ(zorva_v1_launcher_read_capture_artifact(path.c_str(), &bytes, &n), 1);
    EXPECT_EQ(n, b.size());
    EXPECT_EQ(std::memcmp(bytes, b.data(), n), 0);
    // The buffer belongs to the caller and is released with free(), so it must not be given to
    // delete.
    std::free(bytes);
    // Reset so that the null check after the refused read does not look at the freed pointer.
    bytes = nullptr;
    // A file past the limit is refused before anything is read (a sparse
    // file: no bytes are written).
    ASSERT_EQ(truncate(path.c_str(), (off_t)ZORVA_CAPTURE_ARTIFACT_MAX_BYTES + 1), 0);
    EXPECT_EQ(zorva_v1_launcher_read_capture_artifact(path.c_str(), &bytes, &n), 0);
    EXPECT_EQ(bytes, nullptr);
    // The path of a folder is refused like an unreadable file, and so is the empty file below: a
    // successful read has at least one byte.
    EXPECT_EQ(zorva_v1_launcher_read_capture_artifact(dir.path().c_str(), &bytes, &n), 0);
    const std::string empty = dir.path() + "/empty.bin";
    ASSERT_TRUE(gktest::write_file(empty, ""));
    EXPECT_EQ(zorva_v1_launcher_read_capture_artifact(empty.c_str(), &bytes, &n), 0);
}

// Runs the launcher against a real engine with a synthetic edition loaded. The edition is written
// to disk once for the whole suite, while engine, catalogue and corpora are new for each test. A
// test that changes a file of the edition must put it back before it ends, or the tests after it
// start from the changed file.
class ZorvaCaptureResume : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Level 1 is loaded because request() and the hand-made evidence name it. Both corpora are
    // discovered from the folder the engine was started on, so the paths, sizes and digests they
    // hold describe the very files the engine reads. No direct level record is set here, and a
    // test that needs one has to set it itself.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.extracted.c_str()), 0);
        engine_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
        ASSERT_EQ(zorva_v1_lev_corpus_discover_direct(paths_.extracted.c_str(), lev_.get()), 1);
        ASSERT_EQ(zorva_v1_slev_sal_assets_discover_direct(paths_.extracted.c_str(), sound_.get()),
                  1);
    }
    // The engine is shut down while its memory is still there: TearDown() runs before the
    // fixture's members are destroyed.
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    // Declared first and so destroyed last, after the engine and both corpora.
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
    std::unique_ptr<ZorvaV1LevDirectCorpus> lev_ = std::make_unique<ZorvaV1LevDirectCorpus>();
    std::unique_ptr<ZorvaV1SlevSalDirectCorpus> sound_ =
        std::make_unique<ZorvaV1SlevSalDirectCorpus>();
};

gktest::TempDir *ZorvaCaptureResume::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaCaptureResume::paths_;

TEST_F(ZorvaCaptureResume, AFailedImportLeavesTheCaptureRequired) {
    const ZorvaV1SlevSalStartupAdmission s = startup();
    auto r = std::make_unique<ZorvaV1SlevSalCaptureRequirement>();
    ASSERT_EQ(zorva_v1_launcher_admit_m12_m11_slev_sal_capture_required(&s, kLower.c_str(), 2,
                                                                        kUpper.c_str(), r.get()),
              1);
    const std::vector<uint8_t> b =
        gktest::zorva_artifact_bytes(gktest::zorva_slev_sal_artifact_layout(s));
    ZorvaV1CaptureArtifactCheck check;
    // The artifact is good for this requirement, which leaves the comparison with the engine as
    // the reason why the resume fails.
    ASSERT_EQ(
        zorva_v1_launcher_verify_m11_slev_sal_local_artifact(r.get(), b.data(), b.size(), &check),
        1);
    // The engine, with no card bound, admits no start-up now to compare
    // the hand-made one with, so the import fails.
    auto out = std::make_unique<ZorvaV1SlevSalCaptureRequirement>();
    EXPECT_EQ(zorva_v1_launcher_resume_m12_m11_slev_sal_capture(
                  engine_.get(), sound_.get(), r.get(), b.data(), b.size(), out.get(), &check),
              0);
    // The output asks for the capture again instead of counting this one as used, so a good
    // artifact is not lost to an engine that isn't ready.
    EXPECT_EQ(out->head.valid, 0u);
    EXPECT_EQ(out->head.capture_required, 1u);
    EXPECT_EQ(out->head.capture_consumed, 0u);
    EXPECT_EQ(check.imported, 0u);
}

TEST_F(ZorvaCaptureResume, LocalArtifactResumesVerifyBeforeAskingTheEngine) {
    const ZorvaV1Vdp1CaptureRequirement r = vdp1_requirement();
    const ZorvaV1TopologyCaptureRequirement t = topology_requirement();
    // Each artifact has one fault of its own: the face file is a byte too long, and the topology
    // file has 16 in place of 12 in the field at offset 68.
    ZorvaArtifactLayout bad_face = gktest::zorva_vdp1_artifact_layout(r.evidence);
    bad_face.tail = "x";
    ZorvaArtifactLayout bad_top = gktest::zorva_topology_artifact_layout(t.evidence);
    bad_top.at(68).value = 16;  // another row size
    const std::vector<uint8_t> f = gktest::zorva_artifact_bytes(bad_face);
    const std::vector<uint8_t> g = gktest::zorva_artifact_bytes(bad_top);
    ZorvaV1CaptureArtifactCheck check;
    ZorvaV1Vdp1CaptureRequirement rf;
    EXPECT_EQ(zorva_v1_launcher_resume_m12_m11_vdp1_local_artifact(engine_.get(), lev_.get(), &r,
                                                                   kLower.c_str(), kUpper.c_str(),
                                                                   f.data(), f.size(), &rf, &check),
              0);
    ZorvaV1TopologyCaptureRequirement rt;
    EXPECT_EQ(zorva_v1_launcher_resume_m12_m11_structure3_topology_local_artifact(
                  engine_.get(), lev_.get(), &t, kLower.c_str(), kUpper.c_str(), g.data(), g.size(),
                  &rt, &check),
              0);
    // `check` was last written by the topology resume. The row size belongs to group 2, so that
    // group is the one that reads 0.
    EXPECT_EQ(check.groups[2], 0u);
    // A cleared requirement that keeps only its fixed flags.
    EXPECT_EQ(rf.head.valid + rf.head.capture_required + rt.head.valid + rt.head.capture_required,
              0u);
    EXPECT_EQ(rf.head.one & rf.fixed_set & rt.head.one & rt.fixed_set, 1u);
    EXPECT_EQ(rf.capture_mode + rt.capture_mode, 0u);
    EXPECT_EQ(rt.texts.capture_sha256[0], 0);

    // The writer's artifact verifies; without a direct level record the
    // engine builds no replay target, so the requirement cannot be rebuilt
    // from its parts.
    const std::vector<uint8_t> good =
        gktest::zorva_artifact_bytes(gktest::zorva_vdp1_artifact_layout(r.evidence));
    EXPECT_EQ(zorva_v1_launcher_resume_m12_m11_vdp1_local_artifact(
                  engine_.get(), lev_.get(), &r, kLower.c_str(), kUpper.c_str(), good.data(),
                  good.size(), &rf, &check),
              0);
    // Compare this with the faulty artifacts above. There the output is cleared and
    // capture_required is 0; here the artifact verified, the rebuild failed, and the output still
    // asks for the capture. A caller can tell a bad file from an engine that isn't ready by this
    // flag.
    EXPECT_EQ(rf.head.valid, 0u);
    EXPECT_EQ(rf.head.capture_required, 1u);
    ZorvaV1Structure2FaceReplayTarget now;
    const ZorvaV1CaptureReplayRequest q = request();
    EXPECT_EQ(zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(
                  engine_.get(), lev_.get(), &q, &now),
              0);
    EXPECT_EQ(now.valid, 0u);
    // A refused target has level -1 and not the level that was requested, 1.
    EXPECT_EQ(now.level, -1);
}

TEST_F(ZorvaCaptureResume, ReplayTargetOfALevelFileThatChangedIsRefused) {
    // refused_at tells how far a request got: 1 is the request itself, 2 the level file against
    // its corpus entry, 3 the engine's direct level record. The steps run in this order, so a
    // value of 3 also means that the request and the file were accepted.
    const ZorvaV1CaptureReplayRequest good = request();
    ZorvaV1CaptureReplayRequest unstated = good;
    // restated[2] goes from 9 to 8 while values[1] stays 9, so the two statements of one value
    // disagree.
    unstated.restated[2] ^= 1;
    ZorvaV1CaptureReplayRequest level16 = good;
    level16.level = 16;
    ZorvaV1Structure2FaceReplayTarget face;
    ZorvaV1Structure3TopologyReplayTarget top;
    struct Case {
        const char *what;
        const ZorvaV1CaptureReplayRequest *q;
        uint32_t refused_at;
    } cases[] = {
        {"a value not restated", &unstated, 1},
        {"level 16", &level16, 1},
        // The level file is as discovered: the engine, which keeps no
        // direct level record, is what refuses.
        {"as requested", &good, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(
                      engine_.get(), lev_.get(), c.q, &face),
                  0);
        EXPECT_EQ(face.refused_at, c.refused_at);
        EXPECT_EQ(zorva_v1_launcher_build_m11_structure3_topology_capture_replay_target(
                      engine_.get(), lev_.get(), c.q, &top),
                  0);
        EXPECT_EQ(top.refused_at, c.refused_at);
    }
    // LEV01 replaced by a file of the same length: the corpus entry no
    // longer matches it.
    const std::string path = lev_->levels[1].path;
    std::string original;
    ASSERT_TRUE(gktest::read_file(path, &original));
    std::string replaced = original;
    // One byte in the middle changes and the length stays the same, so a comparison of sizes would
    // not notice. An XOR with a nonzero value always gives a different byte.
    replaced[replaced.size() / 2] ^= 0x5A;
    ASSERT_TRUE(gktest::write_file(path, replaced));
    EXPECT_EQ(zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(
                  engine_.get(), lev_.get(), &good, &face),
              0);
    // The results are kept and judged only after the original file is back, since the edition is
    // shared with the other tests of the suite. The calls in between use EXPECT, which does not
    // leave the test on a failure, so the restoring write is reached.
    const uint32_t face_refused = face.refused_at;
    EXPECT_EQ(zorva_v1_launcher_build_m11_structure3_topology_capture_replay_target(
                  engine_.get(), lev_.get(), &good, &top),
              0);
    const uint32_t top_refused = top.refused_at;
    ASSERT_TRUE(gktest::write_file(path, original));
    EXPECT_EQ(face_refused, 2u);
    EXPECT_EQ(top_refused, 2u);

    // The replay of a face needs its target rebuilt now, whatever the
    // evidence.
    ZorvaV1CaptureArtifactCheck evidence{};
    // Filled by hand to look like an imported face artifact, so that the evidence is not what
    // stops the replay.
    evidence.kind = ZORVA_CAPTURE_VDP1;
    evidence.verified = evidence.imported = 1;
    evidence.file_fnv1a64 = 1;
    const ZorvaV1Vdp1CaptureRequirement r = vdp1_requirement();
    ZorvaV1Structure2FaceReplayAdmission a;
    EXPECT_EQ(zorva_v1_launcher_admit_m11_structure2_face_capture_replay(
                  engine_.get(), lev_.get(), &good, &r.evidence, &evidence, &a),
              0);
    // The two conditions are reported apart: the evidence is accepted and the target is not
    // rebuilt. The level file is the original again, so the refusal is at step 3, not 2.
    EXPECT_EQ(a.evidence_imported, 1u);
    EXPECT_EQ(a.target_rebuilt, 0u);
    EXPECT_EQ(a.target.refused_at, 3u);
}

TEST_F(ZorvaCaptureResume, ReplayTargetsOfTheLoadedLevelResumeTheirRequirements) {
    ZorvaEngine *e = engine_.get();
    const ZorvaV1CaptureReplayRequest q = request();
    // The host sets the engine's direct level record under the request's
    // token, on the first structure-1f entry the engine takes.
    auto adjacency = std::make_unique<ZorvaV1FaceAdjacencyReceipt>();
    int set = 0;
    // The second call runs only if the first built a receipt for this entry, and the loop stops at
    // the first entry for which both succeed. The receipt is reused from one entry to the next.
    for (int i = 0; i < e->level->object_count && !set; ++i)
        set = zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(
                  e, i, adjacency.get()) == 1 &&
              zorva_v1_lev_corpus_admit_m11_dungeon_no_draw(e, lev_.get(), q.host_token, 1,
                                                            adjacency.get()) == 1;
    // Without this record the builds below would be refused at step 3, as in the tests before, so
    // there is no point in going on.
    ASSERT_EQ(set, 1);

    ZorvaV1Structure2FaceReplayTarget face;
    ASSERT_EQ(
        zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(e, lev_.get(), &q, &face),
        1);
    // The level's digest and size in the target are those of the corpus entry, which ties the
    // evidence to the file as it was discovered.
    EXPECT_EQ(face.level_fnv1a64, lev_->levels[1].fnv1a64);
    EXPECT_EQ(face.level_bytes, lev_->levels[1].byte_count);
    ZorvaV1Structure3TopologyReplayTarget top;
    ASSERT_EQ(zorva_v1_launcher_build_m11_structure3_topology_capture_replay_target(e, lev_.get(),
                                                                                    &q, &top),
              1);
    EXPECT_EQ(top.descriptor.row_size, 12u);
    // Another host token is another record.
    ZorvaV1CaptureReplayRequest other = q;
    // Token and restatement go from 7 to 8 together. Changing one alone would be refused at step 1
    // and never reach the engine's record, which is what is tested here.
    other.host_token = other.restated[0] = q.host_token + 1;
    ZorvaV1Structure2FaceReplayTarget none;
    EXPECT_EQ(zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(e, lev_.get(),
                                                                                &other, &none),
              0);
    EXPECT_EQ(none.refused_at, 3u);

    // Built, the requirements wait for their capture; the writer's artifact
    // resumes each once.
    auto r = std::make_unique<ZorvaV1Vdp1CaptureRequirement>();
    ASSERT_EQ(zorva_v1_launcher_admit_m12_m11_vdp1_capture_required(
                  e, lev_.get(), &q, &face, kLower.c_str(), 1, kUpper.c_str(), r.get()),
              1);
    // Both flags are 1: the requirement is valid and waits for its capture.
    EXPECT_EQ(r->head.valid + r->head.capture_required, 2u);
    EXPECT_EQ(r->head.capture_consumed, 0u);
    // The bytes are laid out from the evidence the requirement itself stored, so the artifact
    // describes what the resume will rebuild from the engine and the corpus.
    const std::vector<uint8_t> fb =
        gktest::zorva_artifact_bytes(gktest::zorva_vdp1_artifact_layout(r->evidence));
    auto resumed = std::make_unique<ZorvaV1Vdp1CaptureRequirement>();
    ZorvaV1CaptureArtifactCheck check;
    ASSERT_EQ(zorva_v1_launcher_resume_m12_m11_vdp1_local_artifact(
                  e, lev_.get(), r.get(), kLower.c_str(), kUpper.c_str(), fb.data(), fb.size(),
                  resumed.get(), &check),
              1);
    EXPECT_EQ(resumed->head.capture_consumed, 1u);
    EXPECT_EQ(check.imported, 1u);
    // The import keeps the target it rebuilt and held the artifact to.
    EXPECT_EQ(zorva_v1_launcher_m11_structure2_face_capture_target_matches(&check.evidence.face,
                                                                           &face),
              1);
    // Of the two kinds of target the check can hold, an import fills the one of its own kind and
    // leaves the other not valid.
    EXPECT_EQ(check.evidence.topology.valid, 0u);
    auto again = std::make_unique<ZorvaV1Vdp1CaptureRequirement>();
    // The source is now the resumed requirement, already consumed. The same texts and bytes that
    // passed a moment ago are refused.
    EXPECT_EQ(zorva_v1_launcher_resume_m12_m11_vdp1_local_artifact(
                  e, lev_.get(), resumed.get(), kLower.c_str(), kUpper.c_str(), fb.data(),
                  fb.size(), again.get(), &check),
              0);
    ZorvaV1Structure2FaceReplayAdmission a;
    // Kind, the imported flag and a nonzero file digest are set, and `verified` stays 0. That is
    // enough here, because the target can be rebuilt; with the same request but no level record,
    // the test before this one was refused.
    ZorvaV1CaptureArtifactCheck imported{};
    imported.kind = ZORVA_CAPTURE_VDP1;
    imported.imported = 1;
    imported.file_fnv1a64 = 1;
    EXPECT_EQ(zorva_v1_launcher_admit_m11_structure2_face_capture_replay(e, lev_.get(), &q, &face,
                                                                         &imported, &a),
              1);

    // The topology requirement takes the same path with mode 2. It relies on the same level
    // record: resuming the face requirement did not use that record up.
    auto t = std::make_unique<ZorvaV1TopologyCaptureRequirement>();
    ASSERT_EQ(zorva_v1_launcher_admit_m12_m11_structure3_topology_capture_required(
                  e, lev_.get(), &q, &top, kLower.c_str(), 2, kUpper.c_str(), t.get()),
              1);
    const std::vector<uint8_t> tb =
        gktest::zorva_artifact_bytes(gktest::zorva_topology_artifact_layout(t->evidence));
    auto tr = std::make_unique<ZorvaV1TopologyCaptureRequirement>();
    ASSERT_EQ(zorva_v1_launcher_resume_m12_m11_structure3_topology_local_artifact(
                  e, lev_.get(), t.get(), kLower.c_str(), kUpper.c_str(), tb.data(), tb.size(),
                  tr.get(), &check),
              1);
    EXPECT_EQ(tr->head.capture_consumed, 1u);
    EXPECT_EQ(zorva_v1_launcher_m11_structure3_topology_capture_target_matches(
                  &check.evidence.topology, &top),
              1);
    // The same `check` held a face target after the first import. It reads as not valid now, so
    // nothing of an earlier import remains in it.
    EXPECT_EQ(check.evidence.face.valid, 0u);

    // The party's level file changes under the record: nothing rebuilds.
    ASSERT_EQ(zorva_v1_load_level(e, 2), 0);
    EXPECT_EQ(
        zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(e, lev_.get(), &q, &face),
        0);
    // The file of level 1 is unchanged and still matches its corpus entry, so steps 1 and 2 pass;
    // the refusal comes from the engine, which now has level 2 loaded.
    EXPECT_EQ(face.refused_at, 3u);
}

TEST(ZorvaCaptureRequirements, ReplayTargetsMatchFieldByField) {
    const ZorvaV1Vdp1CaptureRequirement r = vdp1_requirement();
    const ZorvaV1TopologyCaptureRequirement t = topology_requirement();
    EXPECT_EQ(
        zorva_v1_launcher_m11_structure2_face_capture_target_matches(&r.evidence, &r.evidence), 1);
    EXPECT_EQ(
        zorva_v1_launcher_m11_structure3_topology_capture_target_matches(&t.evidence, &t.evidence),
        1);
    ZorvaV1Structure2FaceReplayTarget a = r.evidence;
    // One bit of one digest is enough for two targets not to match.
    a.descriptor.record_fnv1a64 ^= 1;
    EXPECT_EQ(zorva_v1_launcher_m11_structure2_face_capture_target_matches(&a, &r.evidence), 0);
    a = r.evidence;
    // The target is compared with itself, so no field differs, and it still fails. The match also
    // demands certain values of a target: `zero` must be 0, as here, and the fixed flags must be
    // set, as in the last case below.
    a.zero = 1;
    EXPECT_EQ(zorva_v1_launcher_m11_structure2_face_capture_target_matches(&a, &a), 0);
    ZorvaV1Structure3TopologyReplayTarget b = t.evidence;
    // One of the two success flags is cleared on one side only, so this is a plain difference
    // between two targets.
    b.descriptor.success[1] = 0;
    EXPECT_EQ(zorva_v1_launcher_m11_structure3_topology_capture_target_matches(&b, &t.evidence), 0);
    b = t.evidence;
    b.fixed[1] = 0;
    EXPECT_EQ(zorva_v1_launcher_m11_structure3_topology_capture_target_matches(&b, &b), 0);
}

}  // namespace
