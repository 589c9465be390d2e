// The synthetic level 1 loaded from the extracted folder, whose TK.BIN
// carries the VDP1 routines (zorva_structure3_capture_writer.h), with the first
// structure-1f entry that has a transform capture target: its face's
// structure-3 target, and the writer's capture of that face.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/world/zorva_structure1_scenes.h"
#include "zorva/tools/zorva_structure3_capture.h"
#include "support/zorva_structure3_capture_writer.h"

namespace zorva_structure3_fixture {

inline const uint8_t *u8(const std::string &s) {
    return reinterpret_cast<const uint8_t *>(s.data());
}

class Level : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
        gktest::ZorvaTkBinOptions options;
        options.patches = gktest::zorva_tk_bin_vdp1_patches();
        tk_bin_ = gktest::zorva_tk_bin(options);
        ASSERT_EQ(tk_bin_.size(), 0x7D4C0u);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // The synthetic catalogue with TK.BIN's row for the patched file, and
    // a row for each extra variant a test writes.
    static std::string catalogue_text(const std::vector<std::string> &extra_tk_bins = {}) {
        std::string text = gktest::synthetic_zorva_catalogue_text();
        const std::string plain = gktest::md5_of(gktest::zorva_tk_bin());
        const std::string patched = gktest::md5_of(tk_bin_);
        for (size_t at = text.find(plain); at != std::string::npos; at = text.find(plain, at))
            text.replace(at, plain.size(), patched);
        // The last row of a name holds all its digests.
        if (!extra_tk_bins.empty()) {
            text += "zorva-file TK.BIN " + patched;
            for (const std::string &b : extra_tk_bins) text += ";" + gktest::md5_of(b);
            text += "\n";
        }
        return text;
    }
    void SetUp() override {
        ASSERT_TRUE(gktest::write_file(paths_.extracted + "/TK.BIN", tk_bin_));
        std::string error;
        ASSERT_TRUE(catalogue_.install(catalogue_text(), &error)) << error;
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.extracted.c_str()), 0);
        engine_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
        for (int i = 0; i < engine_->level->object_count && entry_ < 0; ++i)
            if (zorva_v1_engine_build_structure1f_transform_capture_target(engine_.get(), i,
                                                                           transform_.get()) == 1)
                entry_ = i;
        ASSERT_GE(entry_, 0);
        target_ = transform_->packet.binding.target;
        files_ = gktest::zorva_structure3_capture_files();
        manifest_ = gktest::zorva_structure3_manifest(target_, files_);
    }
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    // The writer's capture record with the producer's flags set.
    ZorvaV1Structure3Capture admitted(const gktest::ZorvaStructure3CaptureFiles &files) const {
        ZorvaV1Structure3Capture c = gktest::zorva_structure3_capture_record(files);
        c.lanes_verified = c.trace_order_verified = c.admitted = 1;
        return c;
    }
    int host_intake(const std::string &manifest, const ZorvaV1Structure3Capture &capture,
                    ZorvaV1Structure3HostReceipt *receipt) const {
        const ZorvaEngine *e = engine_.get();
        return zorva_v1_dgn_structure3_capture_host_intake(e->level, e->level_bytes, e->level_size,
                                                           1, manifest.data(), manifest.size(),
                                                           &capture, receipt);
    }
    static inline gktest::TempDir *dir_ = nullptr;
    static inline gktest::ZorvaEditionPaths paths_;
    static inline std::string tk_bin_;
    gktest::ScopedTestCatalogue catalogue_;
    gktest::TempDir out_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
    std::unique_ptr<ZorvaV1Structure1fTransformCaptureTarget> transform_ =
        std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    int entry_ = -1;
    ZorvaV1Structure3CaptureTarget target_{};
    gktest::ZorvaStructure3CaptureFiles files_;
    std::string manifest_;
};

}  // namespace zorva_structure3_fixture
