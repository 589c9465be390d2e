// The rqzwin graphics signature gate over MD5 texts, and the admission of a
// graphics plan by a resumed game whose save names the file it was played
// with.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "rqz/runtime/rqz_v1_rqzgraphics_admission.h"
#include "rqz/media/rqz_v1_rqzgraphics_plan.h"
#include "rqz/startup/rqz_v1_rqzwin_graphics_signature_gate.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace {

// The digest's bytes 0-3 (00 01 00 02) and 4-7 (00 30 00 00) as
// little-endian words; the fold of 0x02003100 is 0x0200 | 0x3100.
const char kMd5[] = "0001000200300000fedcba9876543210";
// None of the three is zero, because a zero pair or a zero fold tells the gate that nothing is
// expected and the check is skipped.
constexpr uint32_t kLow = 0x02000100u, kHigh = 0x00003000u, kFold = 0x3300u;

TEST(RqzwinGraphicsSignatureGate, Table) {
    struct Case {
        const char *name;
        std::string md5;
        // In mode 1 a non-zero exempt lifts the fold check, while in mode 0 it changes nothing. An
        // expected fold of 0xFFFFFFFF is the reverse: skipped in mode 0, compared in mode 1.
        uint32_t mode, low, high, fold, exempt;
        // 0 admits the file, -1 is a mode the gate does not know, -2 a text that is not 32
        // hexadecimal digits, -3 a pair that differs and -4 a fold that differs.
        int result;
        // Each flag is 1 when its check was made and passed. A mismatch leaves it at 0, just as a
        // skipped check does, so the result code is needed to tell them apart.
        uint32_t pair_checked, fold_checked;
    };
    const Case cases[] = {
        {"nothing expected", kMd5, 1, 0, 0, 0, 0, 0, 0, 0},
        {"pair expected", kMd5, 1, kLow, kHigh, 0, 0, 0, 1, 0},
        {"upper-case digits", "0001000200300000FEDCBA9876543210", 0, kLow, kHigh, 0, 0, 0, 1, 0},
        {"pair read big-endian", kMd5, 1, 0x00010002u, 0x00300000u, 0, 0, -3, 0, 0},
        {"a high word that differs", kMd5, 1, kLow, kHigh + 1, 0, 0, -3, 0, 0},
        {"fold", kMd5, 1, 0, 0, kFold, 0, 0, 0, 1},
        {"fold that differs", kMd5, 1, 0, 0, kFold + 1, 0, -4, 0, 0},
        {"exempt in mode 1", kMd5, 1, 0, 0, kFold + 1, 1, 0, 0, 0},
        {"not exempt in mode 0", kMd5, 0, 0, 0, kFold + 1, 1, -4, 0, 0},
        {"fold of all ones ignored in mode 0", kMd5, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 0, 0},
        {"fold of all ones checked in mode 1", kMd5, 1, 0, 0, 0xFFFFFFFFu, 0, -4, 0, 0},
        {"mode 2", kMd5, 2, 0, 0, 0, 0, -1, 0, 0},
        {"31 digits", std::string(kMd5).substr(0, 31), 1, 0, 0, 0, 0, -2, 0, 0},
        {"not hexadecimal", "000100020030000gfedcba9876543210", 1, 0, 0, 0, 0, -2, 0, 0},
    };
    for (const Case &c : cases) {
        // Left uninitialised on purpose of the check below: the flags are read after refusals too,
        // so the gate has to write the struct on every path this table takes.
        RqzV1RqzwinGraphicsSignature r;
        EXPECT_EQ(rqz_v1_rqzwin_graphics_signature_gate_validate_md5(c.md5.c_str(), c.mode, c.low, c.high, c.fold,
                                                                      c.exempt, &r),
                  c.result)
            << c.name;
        EXPECT_EQ(r.pair_checked, c.pair_checked) << c.name;
        EXPECT_EQ(r.fold_checked, c.fold_checked) << c.name;
        // The signature is worked out even when nothing is expected, so a caller can read it from
        // an admission that compared nothing.
        if (c.result == 0) {
            EXPECT_EQ(r.signature_low, kLow) << c.name;
            EXPECT_EQ(r.signature_high, kHigh) << c.name;
            EXPECT_EQ(r.fold, kFold) << c.name;
        }
    }
    // A null text counts as malformed, and the result pointer may be null.
    EXPECT_EQ(rqz_v1_rqzwin_graphics_signature_gate_validate_md5(nullptr, 1, 0, 0, 0, 0, nullptr), -2);
}

// A digest whose first word is 0 or 1 signs as 1, and its pair is checked
// as such.
TEST(RqzwinGraphicsSignatureGate, LowWordRaisedToOne) {
    for (const char *md5 : {"00000000003000000000000000000000", "01000000003000000000000000000000"}) {
        RqzV1RqzwinGraphicsSignature r;
        // The words 0x00000000 and 0x00000001 both match an expected low word of 1.
        ASSERT_EQ(rqz_v1_rqzwin_graphics_signature_gate_validate_md5(md5, 1, 1, kHigh, 0, 0, &r), 0) << md5;
        EXPECT_EQ(r.signature_low, 1u) << md5;
        // The raised word goes into the fold as well: 1 with 0x3000 gives 0x00003001, and its
        // halves 0x0000 | 0x3001 give 0x3001.
        EXPECT_EQ(r.fold, 0x3001u) << md5;
        // A low word of 0 beside a non-zero high word is still a pair to check, not a wildcard.
        EXPECT_EQ(rqz_v1_rqzwin_graphics_signature_gate_validate_md5(md5, 1, 0, kHigh, 0, 0, nullptr), -3) << md5;
    }
}

TEST(RqzwinGraphicsSignatureGate, PlanAdmission) {
    auto rt = std::make_unique<RqzV1Runtime>();
    rqz_v1_runtime_init(rt.get(), "");
    auto plan = std::make_unique<RqzV1RqzgraphicsRuntimePlan>();
    // Puts runtime and plan back into the one state that is admitted. It runs before each case, so
    // a case's change does not carry over to the next.
    auto ready = [&] {
        rt->rqzwin.metadata.present = 1;
        // The save keeps the digest's first bytes as they are.
        const uint8_t low[4] = {0x00, 0x01, 0x00, 0x02};
        // The low word is carried as raw bytes in the second half of the field, the high word as a
        // number. Bytes 00 01 00 02 are the kLow of the digest.
        std::memcpy(rt->rqzwin.metadata.carried84_91 + 4, low, 4);
        rt->rqzwin.metadata.carried92 = kHigh;
        rt->rqzwin.policy.file_signatures[0] = kFold;
        rt->rqzwin.policy.debugging_data = 0;
        rqz_v1_rqzgraphics_runtime_plan_init(plan.get());
        plan->ready = plan->cache_present = 1;
        std::strcpy(plan->md5, kMd5);
    };
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas below capture nothing and work on the arguments
        // alone.
        void (*change)(RqzV1Runtime *, RqzV1RqzgraphicsRuntimePlan *);
        int result;
    };
    // Each refusal here comes back as -1, without the gate's finer codes. In "another file" the
    // second byte turns from 01 to 02, so the low word becomes 0x02000200 and no longer matches
    // the save.
    const Case cases[] = {
        {"the save's file", [](RqzV1Runtime *, RqzV1RqzgraphicsRuntimePlan *) {}, 0},
        {"no extended metadata", [](RqzV1Runtime *r, RqzV1RqzgraphicsRuntimePlan *) { r->rqzwin.metadata.present = 0; },
         -1},
        {"plan not ready", [](RqzV1Runtime *, RqzV1RqzgraphicsRuntimePlan *p) { p->ready = 0; }, -1},
        {"no MD5 text", [](RqzV1Runtime *, RqzV1RqzgraphicsRuntimePlan *p) { p->md5[0] = 0; }, -1},
        {"another file", [](RqzV1Runtime *, RqzV1RqzgraphicsRuntimePlan *p) { p->md5[3] = '2'; }, -1},
        {"another signature", [](RqzV1Runtime *r, RqzV1RqzgraphicsRuntimePlan *) { r->rqzwin.policy.file_signatures[0] = 7; },
         -1},
        {"another signature while debugging",
         [](RqzV1Runtime *r, RqzV1RqzgraphicsRuntimePlan *) {
             r->rqzwin.policy.file_signatures[0] = 7;
             // Debugging data lifts the comparison with the signature 7, which the case before
             // shows to be refused.
             r->rqzwin.policy.debugging_data = 1;
         },
         0},
    };
    for (const Case &c : cases) {
        ready();
        c.change(rt.get(), plan.get());
        RqzV1RqzwinGraphicsSignature r;
        EXPECT_EQ(rqz_v1_runtime_admit_rqzwin_rqzgraphics_plan(rt.get(), plan.get(), &r), c.result) << c.name;
        // A refusal has to clear the signature, since r starts uninitialised in each round.
        EXPECT_EQ(r.signature_low, c.result == 0 ? kLow : 0u) << c.name;
    }
    EXPECT_EQ(rqz_v1_runtime_admit_rqzwin_rqzgraphics_plan(nullptr, plan.get(), nullptr), -1);
    rqz_v1_runtime_cleanup(rt.get());
}

}  // namespace
