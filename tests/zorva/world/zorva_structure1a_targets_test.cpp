// The engine's structure-1a/structure-3 capture target on the synthetic
// level 1: the kept bytes are found canonical, the material plan is asked
// for the party's pose and, blocked without a bound capture placement,
// offers no owner cell, so nothing is built and nothing written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/world/zorva_material_sources.h"
#include "zorva/world/zorva_structure2.h"
#include "zorva/world/zorva_structure1a_targets.h"

namespace {

// Checks the engine's capture-target builder from two sides. The first test asks an engine as it
// stands after a load and expects a refusal with the output records reset. The second alters a
// copy of the engine so that candidates appear, then compares each target, field by field, with
// one built straight from the level record. The fixture writes the synthetic edition once and
// gives each test its own started engine. It loads no level, so a test must call
// zorva_v1_load_level before it can expect matched bytes.
class ZorvaStructure1aTargets : public ::testing::Test {
protected:
    // Runs once for the whole suite: both tests start their engines from the same files through
    // paths_, so those files must stay unchanged between tests.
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
        // The catalogue is installed before the engine starts, so zorva_v1_init already runs
        // against the synthetic entries.
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.iso.c_str()), 0);
        engine_->game.started = 1;
    }
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    // gtest constructs the fixture anew for each test, so no level, pose or plan count carries
    // over. Declared after catalogue_, the engine is destroyed before it.
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaStructure1aTargets::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaStructure1aTargets::paths_;

// Takes the builder through its refusals in order: no level, a level whose plan offers nothing,
// the file-writing variant, and null outputs. A refusal answers 0 and a null output -1, so a
// caller can tell nothing to build from a wrong call.
TEST_F(ZorvaStructure1aTargets, BlockedPlanOffersNoOwnerCell) {
    ZorvaEngine *e = engine_.get();
    ZorvaV1Structure1aStructure3CaptureTarget target;
    ZorvaV1Structure1aStructure3BuildStatus status;
    // No level: the bytes are not matched and the plan is not asked.
    EXPECT_EQ(zorva_v1_engine_build_structure1a_structure3_capture_target(e, 0, 0, 0, &target,
                                                                          &status),
              0);
    EXPECT_EQ(status.bytes_matched, 0u);
    // The builds counter shows whether the plan was asked. It is still 0 here because the byte
    // check comes first and ends the call.
    EXPECT_EQ(e->plan.builds, 0u);

    ASSERT_EQ(zorva_v1_load_level(e, 1), 0);
    // The baseline is taken after the load, so whatever the load itself added to the counter does
    // not matter below.
    const uint32_t builds = e->plan.builds;
    // The first index, the next one and a negative one: with no candidate on offer, all three must
    // end in the same state.
    for (int candidate : {0, 1, -1}) {
        SCOPED_TRACE(candidate);
        // Both records start as 0x5A bytes, so a zero or -1 found afterwards was written by this
        // call and is not left over from the call before.
        std::memset(&target, 0x5A, sizeof target);
        std::memset(&status, 0x5A, sizeof status);
        EXPECT_EQ(zorva_v1_engine_build_structure1a_structure3_capture_target(
                      e, candidate, 0, 0, &target, &status),
                  0);
        EXPECT_EQ(status.bytes_matched, 1u);
        EXPECT_EQ(status.candidate_available, 0u);
        EXPECT_EQ(status.build_ran, 0u);
        EXPECT_EQ(status.build_result, 0u);
        // The OR of the two words is 0 only when both are 0, so one check covers the pair.
        EXPECT_EQ(status.zero[0] | status.zero[1], 0u);
        // The tools' failed state, whatever the record held before.
        EXPECT_EQ(target.valid, 0u);
        EXPECT_EQ(target.level_index, -1);
        // The failed state is not all zero: capture_only stays 1 and level_index is -1, so
        // clearing the record with memset alone would not produce it.
        EXPECT_EQ(target.capture_only, 1u);
        EXPECT_EQ(target.target.valid, 0u);
        EXPECT_EQ(e->plan.status, 6);
    }
    // Each of the three calls asks the plan exactly once, even for candidate -1: a count of 5
    // after the load would be 8 here.
    EXPECT_EQ(e->plan.builds, builds + 3);

    const std::string path = dir_->file("owner.txt");
    // The writing variant meets the same refusal after matching the bytes, and must leave no file
    // behind, not even an empty one.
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

// The candidate the capture tools take for a placed wall entry, read from
// the level record alone.
ZorvaV1Structure1aStructure3Candidate tools_candidate(const ZorvaLevel &l, int entry) {
    // The entry is used as an index without a check, so the caller must pass one below
    // l.object_count.
    const ZorvaLevelObject &o = l.objects[entry];
    ZorvaV1Structure1aStructure3Candidate c{};
    c.structure1f_entry_index = entry;
    c.owner_x = o.owner_x;
    c.owner_y = o.owner_y;
    c.structure1f_family = o.family;
    c.structure1f_tag = o.tag;
    c.structure1f_face_selector = o.face_selector;
    c.structure1a_index = o.structure1a_index;
    c.valid = 1;
    // The kind is not in the wall entry itself: it is the first element of the model row that the
    // entry's structure1a_index selects.
    c.structure1a_kind = l.models[o.structure1a_index][0];
    c.proof[0] = c.proof[1] = 1;
    c.structure3_model_index = o.model;
    c.z_rotation = o.transform_selector;
    // Size and digest come from the level-wide census, so they are the same for every entry of one
    // level.
    c.structure3_payload_size = (uint32_t)l.structure3_census.capacity;
    c.structure3_payload_fnv1a32 = l.structure3_census.fnv1a32;
    return c;
}

// Compares named members instead of raw memory, so padding bytes cannot cause a false mismatch.
// EXPECT lets one run report all differing members. A member added to either record goes unchecked
// until it gets a line here.
void expect_same_target(const ZorvaV1Structure1aStructure3CaptureTarget &a,
                        const ZorvaV1Structure1aStructure3CaptureTarget &b) {
    EXPECT_EQ(a.valid, b.valid);
    EXPECT_EQ(a.level_index, b.level_index);
    EXPECT_EQ(a.owner_x, b.owner_x);
    EXPECT_EQ(a.owner_y, b.owner_y);
    EXPECT_EQ(a.structure1f_entry_index, b.structure1f_entry_index);
    EXPECT_EQ(a.structure1f_family, b.structure1f_family);
    EXPECT_EQ(a.structure1f_tag, b.structure1f_tag);
    EXPECT_EQ(a.structure1f_face_selector, b.structure1f_face_selector);
    EXPECT_EQ(a.structure1a_index, b.structure1a_index);
    EXPECT_EQ(a.structure1a_kind, b.structure1a_kind);
    EXPECT_EQ(a.structure3_model_index, b.structure3_model_index);
    EXPECT_EQ(a.z_rotation, b.z_rotation);
    EXPECT_EQ(a.structure3_payload_fnv1a32, b.structure3_payload_fnv1a32);
    EXPECT_EQ(a.structure3_entry_mapping_proven, b.structure3_entry_mapping_proven);
    EXPECT_EQ(a.original_saturn_capture_required, b.original_saturn_capture_required);
    EXPECT_EQ(a.no_draw_only, b.no_draw_only);
    EXPECT_EQ(a.capture_only, b.capture_only);
    EXPECT_EQ(a.decoder_or_renderer_authorized, b.decoder_or_renderer_authorized);
    // The outer record embeds a structure-3 target that repeats some outer names, such as valid
    // and level_index, so both copies are compared.
    const ZorvaV1Structure3CaptureTarget &s = a.target, &t = b.target;
    EXPECT_EQ(s.valid, t.valid);
    EXPECT_EQ(s.level_index, t.level_index);
    EXPECT_EQ(s.dgn_fnv1a64, t.dgn_fnv1a64);
    EXPECT_EQ(s.structure3_payload_fnv1a32, t.structure3_payload_fnv1a32);
    EXPECT_EQ(s.typed_mesh_corpus_fnv1a32, t.typed_mesh_corpus_fnv1a32);
    EXPECT_EQ(s.entry_index, t.entry_index);
    EXPECT_EQ(s.face_ordinal, t.face_ordinal);
    EXPECT_EQ(s.face_row_fnv1a32, t.face_row_fnv1a32);
    EXPECT_EQ(s.referenced_vertex_rows_fnv1a32, t.referenced_vertex_rows_fnv1a32);
    EXPECT_EQ(s.normal_row_fnv1a32, t.normal_row_fnv1a32);
    EXPECT_EQ(s.fill_selector, t.fill_selector);
    EXPECT_EQ(s.entry_byte_offset, t.entry_byte_offset);
    EXPECT_EQ(s.vertex_byte_offset, t.vertex_byte_offset);
    EXPECT_EQ(s.face_byte_offset, t.face_byte_offset);
    EXPECT_EQ(s.normal_byte_offset, t.normal_byte_offset);
    EXPECT_EQ(s.vertex_count, t.vertex_count);
    EXPECT_EQ(s.face_count, t.face_count);
    EXPECT_EQ(s.original_saturn_capture_required, t.original_saturn_capture_required);
    EXPECT_EQ(s.no_draw_only, t.no_draw_only);
    EXPECT_EQ(s.capture_only, t.capture_only);
    EXPECT_EQ(s.decoder_or_renderer_authorized, t.decoder_or_renderer_authorized);
}

// A replayed capture placement of the level's first texture, bound the
// way the capture tools bind one.
bool bind_replayed_placement(ZorvaEngine *e) {
    // The digests are not made up: they come from a target built for texture 0 of this same
    // engine. A level must therefore be loaded first, and the function answers false if that build
    // fails.
    ZorvaV1Structure2DescriptorCaptureTarget t{};
    if (zorva_v1_engine_build_structure2_descriptor_capture_target(e, 0, &t) != 1) return false;
    ZorvaPrs3PlacementReceipt p{};
    p.valid = p.valid_again = p.ready = 1;
    p.level_file_digest = e->structure2_source.digest;
    p.row_count = 1;
    p.record_digest = t.record_digest;
    p.payload_digest = t.payload_digest;
    p.pixel_digest = t.pixel_digest;
    p.capture_digest = 1;
    p.pixel_size = t.pixel_size;
    p.pitch = 512;
    // The three digests go in twice, as arguments and inside the receipt, both from p, so the two
    // sets agree.
    return zorva_v1_engine_set_external_prs3_replay_placement_receipt(
               e, 1, p.record_digest, p.payload_digest, p.pixel_digest, &p) == 1;
}

// The engine never binds a capture placement nor admits its banks, so the
// live plan offers no owner cell (above). To show what an owner cell's
// target holds, this fixture binds a replayed placement of level 1 on a
// copy of the engine and sets the bank admission and container words, and
// lets the real plan bind its topology candidates from every pose of the
// level. Each candidate's target must be the one the capture tools build
// for the same wall entry from the level record.
TEST_F(ZorvaStructure1aTargets, OwnerCellTargetIsTheToolsBuildOfTheSameCandidate) {
    ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
    // The words set below go into the copy, and engine_ is asked again at the end to show it was
    // not affected. Only engine_ is passed to zorva_v1_shutdown.
    auto copy = std::make_unique<ZorvaEngine>(*engine_);
    ZorvaEngine *e = copy.get();
    ASSERT_TRUE(bind_replayed_placement(e));
    e->plan.bank_admission = 1;
    e->plan.containers_ready = 1;
    const ZorvaLevel &l = *e->level;
    const uint8_t *bytes = e->level_bytes;
    const size_t size = e->level_size;

    int cells = 0;
    ZorvaV1Structure1aStructure3CaptureTarget engine_target, tools_target;
    ZorvaV1Structure1aStructure3BuildStatus status;
    // Every pose within sight of a wall model's owning square.
    std::vector<const ZorvaLevelObject *> owners;
    // These pointers lead into the level's own object table, so no level may be loaded while
    // owners is in use.
    for (int i = 0; i < l.object_count; ++i)
        if (l.objects[i].family >= 3 && l.objects[i].relation_resolved) owners.push_back(&l.objects[i]);
    ASSERT_FALSE(owners.empty());
    // A square counts as near when both its distances are at most 4, a 9 by 9 block around the
    // owner. For an owner at 10,10 the square 14,6 is near and 15,10 is not.
    auto near_owner = [&](int x, int y) {
        for (const ZorvaLevelObject *o : owners)
            if (std::abs(o->owner_x - x) <= 4 && std::abs(o->owner_y - y) <= 4) return true;
        return false;
    };
    for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) {
            if (!near_owner(x, y)) continue;
            for (int facing = 0; facing < 4; ++facing) {
                // The pose must be set before the builder is called, as the plan is made for the
                // pose the engine holds at that moment.
                zorva_v1_sync_dgn_runtime_pose(e, 1, x, y, facing);
                for (int candidate = 0; candidate < ZORVA_DGN_PLAN_CAPACITY; ++candidate) {
                    // This first call, with model and face 0, only finds out whether the candidate
                    // exists. Its answer is ignored because 0,0 need not be the candidate's own
                    // pair; the status is what counts.
                    zorva_v1_engine_build_structure1a_structure3_capture_target(
                        e, candidate, 0, 0, &engine_target, &status);
                    if (!status.candidate_available) break;
                    // The row is read after the probe has filled the plan for this pose. It names
                    // the wall entry, whose model and face the second call needs.
                    const ZorvaDgnTopologyCandidateRow &row = e->plan_sources.topology[candidate];
                    const ZorvaLevelObject &o = l.objects[row.object_index];
                    const int model = o.model, face = o.face_selector;
                    SCOPED_TRACE(testing::Message() << "pose " << x << "," << y << "," << facing
                                                    << " candidate " << candidate);
                    ASSERT_EQ(zorva_v1_engine_build_structure1a_structure3_capture_target(
                                  e, candidate, model, face, &engine_target, &status),
                              1);
                    // The AND is 1 only if all four words have their lowest bit set: 1 & 1 & 1 & 0
                    // gives 0.
                    EXPECT_EQ(status.bytes_matched & status.candidate_available &
                                  status.build_ran & status.build_result,
                              1u);
                    const ZorvaV1Structure1aStructure3Candidate c =
                        tools_candidate(l, row.object_index);
                    // The reference side takes the level record, the file bytes and the candidate,
                    // but no engine, so it does not depend on the plan.
                    ASSERT_EQ(zorva_v1_dgn_structure1a_structure3_capture_target_build(
                                  &l, bytes, size, 1, 1, &c, model, face, &tools_target),
                              1);
                    expect_same_target(engine_target, tools_target);
                    EXPECT_EQ(engine_target.valid, 1u);
                    EXPECT_EQ(engine_target.level_index, 1);
                    ++cells;
                }
            }
        }
    }
    // Without this count the test would pass without comparing anything if no pose offered a
    // candidate.
    EXPECT_GT(cells, 0);
    // The engine the copy was taken from still offers nothing.
    EXPECT_EQ(zorva_v1_engine_build_structure1a_structure3_capture_target(
                  engine_.get(), 0, 0, 0, &engine_target, &status),
              0);
    EXPECT_EQ(status.candidate_available, 0u);
}

}  // namespace
