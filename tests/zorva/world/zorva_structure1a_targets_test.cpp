// The engine's structure-1a/structure-3 capture target on the synthetic
// level 1: the kept bytes are found canonical, the material plan is asked
// for the party's pose and, blocked without a bound capture placement,
// offers no owner cell, so nothing is built and nothing written.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "test_support.h"
#include "testbuild/test_catalogue_file.h"
#include "zorva_edition.h"
#include "zorva_engine_init.h"
#include "zorva_level_load.h"
#include "zorva_structure1a_targets.h"

namespace {

class ZorvaStructure1aTargets : public ::testing::Test {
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
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.iso.c_str()), 0);
        engine_->game.started = 1;
    }
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaStructure1aTargets::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaStructure1aTargets::paths_;

TEST_F(ZorvaStructure1aTargets, BlockedPlanOffersNoOwnerCell) {
    ZorvaEngine *e = engine_.get();
    ZorvaV1Structure1aStructure3CaptureTarget target;
    ZorvaV1Structure1aStructure3BuildStatus status;
    // No level: the bytes are not matched and the plan is not asked.
    EXPECT_EQ(zorva_v1_engine_build_structure1a_structure3_capture_target(e, 0, 0, 0, &target,
                                                                          &status),
              0);
    EXPECT_EQ(status.bytes_matched, 0u);
    EXPECT_EQ(e->plan.builds, 0u);

    ASSERT_EQ(zorva_v1_load_level(e, 1), 0);
    const uint32_t builds = e->plan.builds;
    for (int candidate : {0, 1, -1}) {
        SCOPED_TRACE(candidate);
        std::memset(&target, 0x5A, sizeof target);
        std::memset(&status, 0x5A, sizeof status);
        EXPECT_EQ(zorva_v1_engine_build_structure1a_structure3_capture_target(
                      e, candidate, 0, 0, &target, &status),
                  0);
        EXPECT_EQ(status.bytes_matched, 1u);
        EXPECT_EQ(status.candidate_available, 0u);
        EXPECT_EQ(status.build_ran, 0u);
        EXPECT_EQ(status.build_result, 0u);
        EXPECT_EQ(status.zero[0] | status.zero[1], 0u);
        // The tools' failed state, whatever the record held before.
        EXPECT_EQ(target.valid, 0u);
        EXPECT_EQ(target.level_index, -1);
        EXPECT_EQ(target.capture_only, 1u);
        EXPECT_EQ(target.target.valid, 0u);
        EXPECT_EQ(e->plan.status, 6);
    }
    EXPECT_EQ(e->plan.builds, builds + 3);

    const std::string path = dir_->file("owner.txt");
    EXPECT_EQ(zorva_v1_engine_write_structure1a_structure3_capture_target(e, 0, 0, 0,
                                                                          path.c_str(), &status),
              0);
    EXPECT_EQ(status.bytes_matched, 1u);
    EXPECT_FALSE(gktest::file_exists(path));

    EXPECT_EQ(zorva_v1_engine_build_structure1a_structure3_capture_target(e, 0, 0, 0, nullptr,
                                                                          &status),
              -1);
    EXPECT_EQ(zorva_v1_engine_build_structure1a_structure3_capture_target(e, 0, 0, 0, &target,
                                                                          nullptr),
              -1);
    EXPECT_EQ(zorva_v1_engine_write_structure1a_structure3_capture_target(e, 0, 0, 0,
                                                                          path.c_str(), nullptr),
              -1);
}

}  // namespace
