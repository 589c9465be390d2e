// The rqzwin graphics signature gate over MD5 texts, and the admission of a
// graphics plan by a resumed game whose save names the file it was played
// with.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "rqz_v1_rqzgraphics_admission.h"
#include "rqz_v1_rqzgraphics_plan.h"
#include "rqz_v1_rqzwin_graphics_signature_gate.h"
#include "rqz_v1_runtime.h"

namespace {

// g = 0x00010002, f = 0x00300000: folded (0x00310002) is 0x0031 | 0x0002.
const char kMd5[] = "0001000200300000fedcba9876543210";
constexpr uint32_t kG = 0x00010002u, kF = 0x00300000u, kFolded = 0x33u;

TEST(RqzwinGraphicsSignatureGate, Table) {
    struct Case {
        const char *name;
        std::string md5;
        uint32_t mode, a, b, folded, skip;
        int result;
        uint32_t words_matched, folded_matched;
    };
    const Case cases[] = {
        {"nothing expected", kMd5, 1, 0, 0, 0, 0, 0, 0, 0},
        {"words expected", kMd5, 1, kG, kF, 0, 0, 0, 1, 0},
        {"upper-case digits", "0001000200300000FEDCBA9876543210", 0, kG, kF, 0, 0, 0, 1, 0},
        {"a word that differs", kMd5, 1, kG, kF + 1, 0, 0, -3, 0, 0},
        {"folded word", kMd5, 1, 0, 0, kFolded, 0, 0, 0, 1},
        {"folded word that differs", kMd5, 1, 0, 0, kFolded + 1, 0, -4, 0, 0},
        {"skipped in mode 1", kMd5, 1, 0, 0, kFolded + 1, 1, 0, 0, 0},
        {"not skipped in mode 0", kMd5, 0, 0, 0, kFolded + 1, 1, -4, 0, 0},
        {"mode 2", kMd5, 2, 0, 0, 0, 0, -1, 0, 0},
        {"31 digits", std::string(kMd5).substr(0, 31), 1, 0, 0, 0, 0, -2, 0, 0},
        {"not hexadecimal", "000100020030000gfedcba9876543210", 1, 0, 0, 0, 0, -2, 0, 0},
        {"first word 0", "00000000003000000000000000000000", 1, 0, 0, 0, 0, -2, 0, 0},
    };
    for (const Case &c : cases) {
        RqzV1RqzwinGraphicsSignature r;
        EXPECT_EQ(rqz_v1_rqzwin_graphics_signature_gate_validate_md5(c.md5.c_str(), c.mode, c.a, c.b, c.folded,
                                                                      c.skip, &r),
                  c.result)
            << c.name;
        EXPECT_EQ(r.words_matched, c.words_matched) << c.name;
        EXPECT_EQ(r.folded_matched, c.folded_matched) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(r.word_g, kG) << c.name;
            EXPECT_EQ(r.word_f, kF) << c.name;
            EXPECT_EQ(r.folded, kFolded) << c.name;
        }
    }
    EXPECT_EQ(rqz_v1_rqzwin_graphics_signature_gate_validate_md5(nullptr, 1, 0, 0, 0, 0, nullptr), -2);
}

TEST(RqzwinGraphicsSignatureGate, PlanAdmission) {
    auto rt = std::make_unique<RqzV1Runtime>();
    rqz_v1_runtime_init(rt.get(), "");
    auto plan = std::make_unique<RqzV1RqzgraphicsRuntimePlan>();
    auto ready = [&] {
        rt->rqzwin.metadata.present = 1;
        const uint8_t g[4] = {0x02, 0x00, 0x01, 0x00};
        std::memcpy(rt->rqzwin.metadata.carried84_91 + 4, g, 4);
        rt->rqzwin.metadata.carried92 = kF;
        rt->rqzwin.policy.file_signatures[0] = kFolded;
        rt->rqzwin.policy.debugging_data = 0;
        rqz_v1_rqzgraphics_runtime_plan_init(plan.get());
        plan->ready = plan->cache_present = 1;
        std::strcpy(plan->md5, kMd5);
    };
    struct Case {
        const char *name;
        void (*change)(RqzV1Runtime *, RqzV1RqzgraphicsRuntimePlan *);
        int result;
    };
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
             r->rqzwin.policy.debugging_data = 1;
         },
         0},
    };
    for (const Case &c : cases) {
        ready();
        c.change(rt.get(), plan.get());
        RqzV1RqzwinGraphicsSignature r;
        EXPECT_EQ(rqz_v1_runtime_admit_rqzwin_rqzgraphics_plan(rt.get(), plan.get(), &r), c.result) << c.name;
        EXPECT_EQ(r.word_g, c.result == 0 ? kG : 0u) << c.name;
    }
    EXPECT_EQ(rqz_v1_runtime_admit_rqzwin_rqzgraphics_plan(nullptr, plan.get(), nullptr), -1);
    rqz_v1_runtime_cleanup(rt.get());
}

}  // namespace
