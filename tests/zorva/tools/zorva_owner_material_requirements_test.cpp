// The launcher's owner-material family: campaign requirements and their
// imports, witnesses, the multi-witness requirement and the dungeon start
// on the engine with the synthetic level 1 loaded. The engine builds no
// material target on the synthetic disc (no material plan), so a capture
// requirement is refused there even for a well-formed target copy.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_capture_artifacts.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/tools/zorva_owner_material_requirements.h"

namespace {

// Each text is 64 hex digits, the length of a SHA-256 in hex. The artifact text is in upper case,
// so the string comparison further down also shows that the import hands it back with its case
// unchanged.
const std::string kCapture(64, 'c');
const std::string kArtifact(64, 'D');

// Builds an accepted requirement in mode 1 for the tests that need one as input. It returns a
// value, so it can't use ASSERT_EQ, which returns void; a refusal is reported but the caller
// carries on with whatever r holds.
ZorvaV1OwnerMaterialCampaignRequirement campaign_requirement(uint32_t count) {
    ZorvaV1OwnerMaterialCampaignRequirement r;
    EXPECT_EQ(zorva_v1_launcher_export_m12_owner_material_capture_campaign_required(
                  count, kCapture.c_str(), 1, kArtifact.c_str(), &r),
              1);
    return r;
}

TEST(ZorvaOwnerMaterialRequirements, CampaignRequirementAndItsImports) {
    ZorvaV1OwnerMaterialCampaignRequirement r;
    // Each refused row has one bad value next to a good one, so the row pins one limit: counts 1
    // and 17 fall just outside 2 to 16, modes 0 and 4 just outside 1 to 3. The accepted rows sit
    // on the limits 2, 16, 1 and 3.
    struct Case {
        uint32_t count, mode;
        int built;
    } cases[] = {{1, 1, 0}, {17, 1, 0}, {2, 0, 0}, {16, 4, 0}, {2, 3, 1}, {16, 1, 1}};
    for (const Case &c : cases) {
        // Folds both inputs into one number that differs for every row: count 16 with mode 4 shows
        // as 164, count 2 with mode 3 as 23.
        SCOPED_TRACE(c.count * 10 + c.mode);
        EXPECT_EQ(zorva_v1_launcher_export_m12_owner_material_capture_campaign_required(
                      c.count, kCapture.c_str(), c.mode, kArtifact.c_str(), &r),
                  c.built);
        EXPECT_EQ(r.head.valid, (uint32_t)c.built);
        // Holds for refused rows too: a refusal clears valid but still says that a capture is
        // required, so a caller must not read this flag as success.
        EXPECT_EQ(r.head.capture_required, 1u);
    }

    r = campaign_requirement(3);
    const std::vector<ZorvaV1OwnerMaterialCampaignTriple> three =
        gktest::zorva_owner_material_triples(3);
    auto im = std::make_unique<ZorvaV1OwnerMaterialCampaignImport>();
    ASSERT_EQ(
        zorva_v1_launcher_import_m12_owner_material_capture_campaign(&r, three.data(), 3, im.get()),
        1);
    EXPECT_EQ(im->campaign.count, 3u);
    // The artifact is made from the campaign that the import above left in im, so that import has
    // to succeed first; hence the ASSERT.
    const std::vector<uint8_t> artifact = gktest::zorva_owner_campaign_artifact(im->campaign);
    ASSERT_EQ(zorva_v1_launcher_import_m12_owner_material_capture_campaign_artifact(
                  &r, three.data(), 3, artifact.data(), artifact.size(), im.get()),
              1);
    EXPECT_EQ(im->artifact.admitted, 1u);

    // A campaign of another count, and an artifact with 64-byte entries,
    // still hand back the requirement's texts and count.
    EXPECT_EQ(
        zorva_v1_launcher_import_m12_owner_material_capture_campaign(&r, three.data(), 2, im.get()),
        0);
    // This is the requirement's 3, not the 2 passed to the refused call.
    EXPECT_EQ(im->count, 3u);
    EXPECT_STREQ(im->texts.artifact_sha256, kArtifact.c_str());
    gktest::ZorvaCampaignArtifactLayout wide;
    wide.entry_size = 64;
    const std::vector<uint8_t> bad = gktest::zorva_owner_campaign_artifact(im->campaign, wide);
    EXPECT_EQ(zorva_v1_launcher_import_m12_owner_material_capture_campaign_artifact(
                  &r, three.data(), 3, bad.data(), bad.size(), im.get()),
              0);
    // The same im held an admitted artifact earlier; a refusal must not leave it looking imported.
    EXPECT_EQ(im->imported, 0u);
    EXPECT_EQ(im->count, 3u);
    EXPECT_STREQ(im->texts.capture_sha256, kCapture.c_str());
}

TEST(ZorvaOwnerMaterialRequirements, AWitnessIsACaptureOfItsCampaignEntry) {
    const ZorvaV1OwnerMaterialCampaignRequirement r = campaign_requirement(3);
    const std::vector<ZorvaV1OwnerMaterialCampaignTriple> three =
        gktest::zorva_owner_material_triples(3);
    auto im = std::make_unique<ZorvaV1OwnerMaterialCampaignImport>();
    ASSERT_EQ(
        zorva_v1_launcher_import_m12_owner_material_capture_campaign(&r, three.data(), 3, im.get()),
        1);
    const std::vector<uint8_t> artifact = gktest::zorva_owner_campaign_artifact(im->campaign);

    ZorvaV1OwnerMaterialWitnessRequirement w;
    // Indexes count from 0, so 3 is the first one past a campaign of three. The next call fills
    // the same w with the valid index 1 used below.
    EXPECT_EQ(zorva_v1_launcher_admit_m12_owner_material_capture_witness_required(&r, 3, &w), 0);
    ASSERT_EQ(zorva_v1_launcher_admit_m12_owner_material_capture_witness_required(&r, 1, &w), 1);

    const gktest::ZorvaOwnerCapture one = gktest::zorva_owner_material_capture(1, 1);
    ZorvaV1OwnerMaterialCaptureWitness words = gktest::zorva_owner_material_witness(one.target);
    // Holds pointers to the target, bytes, trace and words, so one and words must outlive it.
    // Later changes to words are seen through the pointer without building the capture again.
    ZorvaV1OwnerMaterialCaptureArtifact capture{
        nullptr,          1,
        &one.target,      one.bytes.data(),
        one.bytes.size(), reinterpret_cast<const uint8_t *>(one.trace.data()),
        one.trace.size(), &words};
    auto out = std::make_unique<ZorvaV1OwnerMaterialWitnessImport>();
    ASSERT_EQ(zorva_v1_launcher_import_m12_owner_material_capture_witness(
                  &w, &r, three.data(), 3, artifact.data(), artifact.size(), &capture, out.get()),
              1);
    EXPECT_EQ(out->preflight.ready, 1u);

    // Index 2 lies inside the campaign of three, so the mismatch with w, which requires 1, is what
    // gets refused.
    capture.campaign_index = 2;  // another witness than the required one
    EXPECT_EQ(zorva_v1_launcher_import_m12_owner_material_capture_witness(
                  &w, &r, three.data(), 3, artifact.data(), artifact.size(), &capture, out.get()),
              0);
    EXPECT_EQ(out->names_index, 0u);
    // Puts the index right again so that the changed word is the only difference from the accepted
    // capture.
    capture.campaign_index = 1;
    words.words[0] = 5;
    EXPECT_EQ(zorva_v1_launcher_import_m12_owner_material_capture_witness(
                  &w, &r, three.data(), 3, artifact.data(), artifact.size(), &capture, out.get()),
              0);
    // The campaign part still imports when the witness words are wrong; only the witness check
    // fails. A caller therefore can't take campaign.imported as proof that the witness was
    // accepted.
    EXPECT_EQ(out->campaign.imported, 1u);
    EXPECT_EQ(out->preflight.witness, 0u);
}

// The campaign has three entries, so indexes 0 to 2 are valid. The repeated list has three items,
// no more than the campaign, so its length is not what refuses it. A single witness is too few
// even though its index is valid.
TEST(ZorvaOwnerMaterialRequirements, MultiWitnessListsAreDistinctIndexesOfTheCampaign) {
    struct Case {
        const char *what;
        std::vector<uint32_t> list;
        int built;
    } cases[] = {
        {"0, 2", {0, 2}, 1},
        {"0, 2, 0", {0, 2, 0}, 0},
        {"an index past the campaign", {0, 3}, 0},
        {"one witness", {1}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaV1OwnerMaterialMultiWitnessRequirement r;
        EXPECT_EQ(
            zorva_v1_launcher_admit_m12_owner_material_capture_multi_witness_required(
                3, c.list.data(), (int)c.list.size(), kCapture.c_str(), 2, kArtifact.c_str(), &r),
            c.built);
        EXPECT_EQ(r.head.valid, (uint32_t)c.built);
        // A refused list reports no witnesses at all, not the part before the bad index: {0, 3}
        // gives 0, not 1.
        EXPECT_EQ(r.witness_count, c.built ? (uint32_t)c.list.size() : 0u);
    }
}

// Writes the edition to disk once for the suite, while each test gets its own engine and
// catalogue. The directory and paths are static because googletest makes a new fixture object for
// every test.
class ZorvaOwnerMaterialEngine : public ::testing::Test {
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
    // The catalogue is installed before the engine starts, and the level is loaded only after
    // init. A failed ASSERT here skips the test body, but googletest still calls TearDown, so
    // shutdown also runs after a partial setup.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.extracted.c_str()), 0);
        engine_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
    }
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    // Declared after the catalogue, so it is destroyed first: the catalogue object outlives the
    // engine.
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaOwnerMaterialEngine::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaOwnerMaterialEngine::paths_;

TEST_F(ZorvaOwnerMaterialEngine, DungeonStartTakesTheFirstWitnessOfTheCurrentLevel) {
    // Levels 0, 1 and 2; the engine is on level 1.
    const std::vector<ZorvaV1OwnerMaterialCampaignTriple> three =
        gktest::zorva_owner_material_triples(3);
    // A copy, so that three stays complete for the other rows and for the expected values.
    std::vector<ZorvaV1OwnerMaterialCampaignTriple> unfinished = three;
    unfinished[1].target.fixed[4] = 0;  // the campaign does not read this flag; the start does
    // Entry i of the campaign is for level i, so only index 1 can start here. In the last row
    // index 0 is complete but belongs to level 0, and it does not stand in for the incomplete
    // entry 1.
    struct Case {
        const char *what;
        std::vector<uint32_t> list;
        const std::vector<ZorvaV1OwnerMaterialCampaignTriple> *triples;
        int started;
    } cases[] = {
        {"other levels first", {0, 2, 1}, &three, 1},
        {"the current level first", {1, 0}, &three, 1},
        {"no witness of the current level", {0, 2}, &three, 0},
        {"an incomplete target of the current level", {0, 1}, &unfinished, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaV1OwnerMaterialMultiWitnessRequirement r;
        ASSERT_EQ(
            zorva_v1_launcher_admit_m12_owner_material_capture_multi_witness_required(
                3, c.list.data(), (int)c.list.size(), kCapture.c_str(), 1, kArtifact.c_str(), &r),
            1);
        auto s = std::make_unique<ZorvaV1OwnerMaterialDungeonStart>();
        EXPECT_EQ(zorva_v1_launcher_admit_m11_multi_witness_dungeon_capture_start(
                      engine_.get(), &r, c.triples->data(), 3, s.get()),
                  c.started);
        EXPECT_EQ(s->started, (uint32_t)c.started);
        if (c.started) {
            EXPECT_EQ(s->level, 1);
            // This is the index in the campaign, not the position in the list: {0, 2, 1} has it at
            // position 2 and {1, 0} at position 0, yet both give 1.
            EXPECT_EQ(s->witness_index, 1u);
            EXPECT_EQ(s->source_fnv1a64, three[1].target.material.digest);
            EXPECT_EQ(s->target.material.descriptor.record_digest,
                      three[1].target.material.descriptor.record_digest);
        }
    }
    // A campaign of another count than the requirement's is not started.
    const uint32_t list[2] = {0, 1};
    ZorvaV1OwnerMaterialMultiWitnessRequirement r;
    ASSERT_EQ(zorva_v1_launcher_admit_m12_owner_material_capture_multi_witness_required(
                  2, list, 2, kCapture.c_str(), 1, kArtifact.c_str(), &r),
              1);
    ZorvaV1OwnerMaterialDungeonStart s;
    EXPECT_EQ(zorva_v1_launcher_admit_m11_multi_witness_dungeon_capture_start(engine_.get(), &r,
                                                                              three.data(), 3, &s),
              0);
}

TEST_F(ZorvaOwnerMaterialEngine, NoCaptureRequirementWithoutTheEnginesTarget) {
    const gktest::ZorvaOwnerCapture c = gktest::zorva_owner_material_capture(1, 1);
    auto r = std::make_unique<ZorvaV1OwnerMaterialCaptureRequirement>();
    EXPECT_EQ(
        zorva_v1_launcher_admit_m12_m11_owner_material_capture_required(
            engine_.get(), 0, 0, 0, &c.target, kCapture.c_str(), 1, kArtifact.c_str(), r.get()),
        0);
    EXPECT_EQ(r->head.valid, 0u);
    EXPECT_EQ(r->head.capture_required, 1u);
    // A requirement kept from a run whose engine built the target is
    // rebuilt before its capture is taken, and refused here.
    r->head.valid = 1;
    r->capture_mode = 1;
    // 65 bytes copy the 64 digits and the terminating null that c_str() provides.
    std::memcpy(r->texts.capture_sha256, kCapture.c_str(), 65);
    std::memcpy(r->texts.artifact_sha256, kArtifact.c_str(), 65);
    r->target = c.target;
    // The result goes to a separate object, so the checks below read what the call wrote and not
    // the fields set by hand in r.
    auto out = std::make_unique<ZorvaV1OwnerMaterialCaptureRequirement>();
    ZorvaV1OwnerMaterialAdmission a;
    EXPECT_EQ(zorva_v1_launcher_resume_m12_m11_owner_material_capture(
                  engine_.get(), r.get(), c.bytes.data(), c.bytes.size(), out.get(), &a),
              0);
    EXPECT_EQ(out->head.capture_consumed, 0u);
    EXPECT_EQ(a.admitted, 0u);
}

}  // namespace
