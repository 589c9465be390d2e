// Material sources of the synthetic level 1 in a started engine: the bank
// receipts, the material of a plan command, the face material bindings and
// the Saturn save capture binding.
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/world/zorva_material_sources.h"
#include "zorva/world/zorva_structure2.h"

namespace {

// Unlike a fixture that leaves loading to its tests, this one has level 1 loaded before a test
// body starts. SetUp must keep its order: catalogue, init, the started flag, then the load that is
// checked against the catalogue. The edition on disc is shared by the suite, while engine and
// catalogue are new for each test, so tests may alter engine state freely.
class ZorvaMaterialSources : public ::testing::Test {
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
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use the loaded
        // level without checking for it.
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
    }
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaMaterialSources::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaMaterialSources::paths_;

TEST_F(ZorvaMaterialSources, BanksAndPlanSurfaces) {
    const ZorvaEngine *e = engine_.get();
    ZorvaDgnStaticMaterialSourceReceipt r;
    ASSERT_EQ(zorva_v1_dgn_static_material_source_receipt(e, &r), 0);
    EXPECT_STREQ(r.floor.name, "SN_FLOOR.MNS");
    EXPECT_EQ(r.floor.verified, 1u);
    EXPECT_EQ(r.wall.verified, 1u);
    EXPECT_EQ(r.both_verified, 1u);
    EXPECT_EQ(r.bank_admission, 0u);  // never admitted for drawing
    EXPECT_EQ(zorva_v1_dgn_static_material_source_receipt(e, nullptr), -1);
    // A null engine is answered with 0 and a cleared receipt: both_verified drops from 1 to 0.
    // Only a null output gives -1.
    ASSERT_EQ(zorva_v1_dgn_static_material_source_receipt(nullptr, &r), 0);
    EXPECT_EQ(r.both_verified, 0u);

    ZorvaDgnPlanCommand c{};
    // Kinds 1 and 2, floor and ceiling, share the floor bank, and kind 3 takes the wall bank. The
    // last two rows expect no surface: one asks for the fallback, the other names a material the
    // bank does not hold.
    struct Case {
        const char *name;
        int kind, material, verified;
        const ZorvaTkdfMaterialBank *bank;  // null: no surface
    } cases[] = {
        {"floor, verified", 1, 0, 1, &e->floor_bank},
        {"ceiling, verified", 2, 0, 1, &e->floor_bank},
        {"wall, verified", 3, 0, 1, &e->wall_bank},
        {"floor, fallback", 1, 0, 0, nullptr},
        {"floor past the bank", 1, 255, 1, nullptr},
    };
    for (const Case &k : cases) {
        c.kind = k.kind;
        c.material = (uint8_t)k.material;
        // The last two arguments are kept opposite, so a row asks either for the verified bank or
        // for the fallback.
        const ZorvaTkdfMaterial *m = zorva_v1_plan_surface(e, &c, k.verified, !k.verified);
        if (!k.bank) {
            EXPECT_EQ(m, nullptr) << k.name;
            continue;
        }
        // Whether the synthetic pictures decode is left open. If slot 0 is empty the answer must
        // be null; otherwise it must be the slot itself and not a copy.
        if (k.bank->loaded_count < 1 || !k.bank->slots[0].loaded) {
            EXPECT_EQ(m, nullptr) << k.name;  // the synthetic bank decoded nothing
        } else {
            EXPECT_EQ(m, &k.bank->slots[0]) << k.name;
        }
    }
}

TEST_F(ZorvaMaterialSources, TheLevelsTextureDecodeEmptiesTheAnimationBank) {
    ZorvaEngine *e = engine_.get();
    ZorvaTkdfMaterial &m = e->structure2_anim_bank.slots[0];
    // Four bytes for 2 by 2 pixels. The bank takes the buffer over: the test does not free it and
    // expects the pointer to be null after the decode, so it comes from the heap.
    m.indexed = static_cast<uint8_t *>(std::calloc(4, 1));
    m.width = m.height = 2;
    m.loaded = 1;
    e->structure2_anim_bank.loaded_count = 1;
    // The bank is made to look filled and marked, so the zeros checked below can come only from
    // the decode call.
    e->structure2_anim_bank_result = 1;
    zorva_v1_decode_structure2_animation_materials(e);
    EXPECT_EQ(e->structure2_anim_bank.loaded_count, 0u);
    EXPECT_EQ(e->structure2_anim_bank.slots[0].indexed, nullptr);
    EXPECT_EQ(e->structure2_anim_bank_result, 0);
}

// An animated command draws from the structure-2 animation bank only while
// that bank is marked and holds its texture slot; else from the floor or
// wall bank by its material index.
TEST(ZorvaPlanSurface, AnAnimatedCommandTakesTheAnimationBankOnlyWhenItHoldsItsSlot) {
    auto engine = std::make_unique<ZorvaEngine>();
    ZorvaEngine *e = engine.get();
    // One stack buffer serves every slot. That works because this engine is neither started nor
    // shut down, and the lookup is judged by slot address, not by pixels.
    uint8_t pixels[4] = {};
    auto fill = [&](ZorvaTkdfMaterialBank &bank, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            bank.slots[i].indexed = pixels;
            bank.slots[i].width = bank.slots[i].height = 2;
            bank.slots[i].loaded = 1;
        }
        bank.loaded_count = count;
    };
    fill(e->floor_bank, 4);
    fill(e->wall_bank, 4);
    // Three slots here against four in the other banks, so texture 3 is past this bank while
    // material 1 exists in both the floor and the wall bank.
    fill(e->structure2_anim_bank, 3);
    // Every row uses material 1, so a fallback lands on slot 1 and the animation bank on slot 2;
    // the two cannot be confused. In the last row texture 3 is past slots 0 to 2, so kind 1 falls
    // back to floor slot 1.
    struct Case {
        const char *name;
        int animated, bound, result, texture, kind;
        const ZorvaTkdfMaterial *want;
    } cases[] = {
        {"animated and bound", 1, 1, 1, 2, 1, &e->structure2_anim_bank.slots[2]},
        {"bank not marked", 1, 1, 0, 2, 1, &e->floor_bank.slots[1]},
        {"texture not bound", 1, 0, 1, 2, 3, &e->wall_bank.slots[1]},
        {"not animated", 0, 1, 1, 2, 3, &e->wall_bank.slots[1]},
        {"slot past the bank", 1, 1, 1, 3, 1, &e->floor_bank.slots[1]},
    };
    for (const Case &k : cases) {
        e->structure2_anim_bank_result = k.result;
        ZorvaDgnPlanCommand c{};
        c.kind = k.kind;
        c.material = 1;
        c.animated = k.animated;
        c.sequence_texture_bound = k.bound;
        c.sequence_texture_index = (uint16_t)k.texture;
        EXPECT_EQ(zorva_v1_plan_surface(e, &c, 1, 0), k.want) << k.name;
    }
}

// The corpus of every level file: a level whose file is not the canonical
// one stays out of it, and its squares name no materials.
TEST_F(ZorvaMaterialSources, MaterialCorpusTakesOnlyCanonicalLevels) {
    ZorvaEngine *e = engine_.get();
    ZorvaDgnMaterialCorpus c;
    ASSERT_EQ(zorva_v1_inspect_dgn_material_corpus(e, &c), 0);
    EXPECT_EQ(c.levels_loaded, 16u);
    // Each level adds 4096 floor ids and four times as many side ids, which gives 65536 and 262144
    // over 16 levels.
    EXPECT_EQ(c.floor_ids, 16u * 4096u);
    EXPECT_EQ(c.side_ids, 16u * 16384u);
    EXPECT_EQ(c.floor_coverage.id_count, c.floor_ids);
    EXPECT_EQ(c.wall_coverage.category, 3u);
    EXPECT_EQ(c.receipts_taken, 16u * 11u);
    EXPECT_EQ(c.material_banks_verified, e->material_banks_verified);
    EXPECT_EQ(e->material_corpus.levels_loaded, 16u);
    // Checked against its parts instead of a fixed 1, because the bank results depend on what the
    // synthetic banks decode to.
    EXPECT_EQ(c.material_ready, c.complete && c.material_banks_verified && c.floor_bank_result &&
                                    c.wall_bank_result);

    // The same files beside one another, LEV05.DGN with one byte changed.
    gktest::TempDir copy;
    DIR *dir = opendir(paths_.extracted.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent *d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        if (name == "LEV05.DGN") {
            std::string bytes;
            ASSERT_TRUE(gktest::read_file(paths_.extracted + "/" + name, &bytes));
            // One flipped bit leaves the size as it was, so the file can be told from the
            // canonical one only by its content.
            bytes[bytes.size() / 2] ^= 1;
            ASSERT_TRUE(gktest::write_file(copy.file(name), bytes));
        } else {
            // Links keep the folder cheap. LEV05.DGN is written as a real file, because writing
            // through a link would change the edition the whole suite shares.
            ASSERT_EQ(symlink((paths_.extracted + "/" + name).c_str(), copy.file(name).c_str()), 0);
        }
    }
    closedir(dir);
    auto other = std::make_unique<ZorvaEngine>();
    // No level is loaded in this engine: the corpus reads the level files by itself.
    ASSERT_EQ(zorva_v1_init(other.get(), copy.path().c_str()), 0);
    ZorvaDgnMaterialCorpus d;
    // The call fails but still fills the corpus. Level 5 is left out, level 6 after it is taken,
    // and the floor ids come to 15 times 4096, or 61440.
    EXPECT_EQ(zorva_v1_inspect_dgn_material_corpus(other.get(), &d), -1);
    EXPECT_EQ(d.levels_loaded, 15u);
    EXPECT_EQ(d.level_loaded[5], 0u);
    EXPECT_EQ(d.level_loaded[6], 1u);
    EXPECT_EQ(d.floor_ids, 15u * 4096u);
    EXPECT_EQ(d.complete, 0u);
    // TearDown knows only engine_, so this second engine is shut down here.
    zorva_v1_shutdown(other.get());
    EXPECT_EQ(zorva_v1_inspect_dgn_material_corpus(nullptr, &d), -1);
    // Even with a null engine the output is cleared, from 15 levels to 0.
    EXPECT_EQ(d.levels_loaded, 0u);
}

// A capture placement of the level's first texture, digest for digest.
ZorvaPrs3PlacementReceipt placement_of(const ZorvaEngine *e) {
    ZorvaV1Structure2DescriptorCaptureTarget t{};
    // EXPECT and not ASSERT, since gtest's fatal assertions need a function that returns void.
    EXPECT_EQ(zorva_v1_engine_build_structure2_descriptor_capture_target(e, 0, &t), 1);
    ZorvaPrs3PlacementReceipt p{};
    p.valid = p.valid_again = p.ready = 1;
    p.level_file_digest = e->structure2_source.digest;
    p.row_count = 3;
    p.texture_index = 0;
    p.record_digest = t.record_digest;
    p.payload_digest = t.payload_digest;
    p.pixel_digest = t.pixel_digest;
    // Any value will do, as long as the adjudication row further down carries the same one.
    p.capture_digest = 0x1234;
    p.pixel_size = t.pixel_size;
    p.pitch = 512;
    return p;
}

TEST_F(ZorvaMaterialSources, CapturePlacementsBindOnlyToTheLevelTheyDescribe) {
    ZorvaEngine *e = engine_.get();
    const ZorvaPrs3PlacementReceipt good = placement_of(e);
    // One pose is used for every plan request below, so a different answer comes from the bindings
    // and not from a move.
    const int x = e->game.x, y = e->game.y, facing = e->game.facing;
    struct Case {
        const char *name;
        void (*spoil)(ZorvaPrs3PlacementReceipt &);
    } refused[] = {
        {"pitch 256", [](ZorvaPrs3PlacementReceipt &p) { p.pitch = 256; }},
        {"an error word", [](ZorvaPrs3PlacementReceipt &p) { p.error = 1; }},
        {"no rows", [](ZorvaPrs3PlacementReceipt &p) { p.row_count = 0; }},
        {"another level file", [](ZorvaPrs3PlacementReceipt &p) { p.level_file_digest ^= 1; }},
    };
    for (const Case &c : refused) {
        // A new copy for each row, so every refusal has a single cause.
        ZorvaPrs3PlacementReceipt p = good;
        c.spoil(p);
        EXPECT_EQ(zorva_v1_engine_set_external_prs3_placement_receipt(e, &p), 0) << c.name;
        EXPECT_EQ(e->captures.placement_bound, 0u) << c.name;
    }

    // Bound, but only a replay gives the plan a placement to stand on.
    ASSERT_EQ(zorva_v1_engine_set_external_prs3_placement_receipt(e, &good), 1);
    EXPECT_EQ(zorva_v1_prepare_dgn_material_plan(e, x, y, facing), nullptr);
    EXPECT_EQ(e->plan.status, 6);
    EXPECT_EQ(e->captures.placement_used, 0u);
    // The first argument after the engine is the replay's number, which has to rise from call to
    // call: 1 is taken here, a second 1 is refused below, and 2 is taken after that.
    ASSERT_EQ(zorva_v1_engine_set_external_prs3_replay_placement_receipt(
                  e, 1, good.record_digest, good.payload_digest, good.pixel_digest, &good),
              1);
    // The result is ignored because the banks may still refuse the plan. What counts is that the
    // placement was used and the status moved on from 6.
    zorva_v1_prepare_dgn_material_plan(e, x, y, facing);
    EXPECT_EQ(e->captures.placement_used, 1u);
    EXPECT_NE(e->plan.status, 6);  // past the placement: the banks decide now

    // The structure-1f binding and the adjudication follow the placement.
    ZorvaStructure1fPlacementBinding s{1, 1, 0, good.level_file_digest, good.row_count,
                                       good.record_digest, good.payload_digest, good.pixel_digest};
    ASSERT_EQ(zorva_v1_engine_set_external_structure1f_placement_binding(e, &s), 1);
    ZorvaStructure1fPlacementBinding current;
    EXPECT_EQ(zorva_v1_current_external_structure1f_placement_receipt(e, &current), 1);
    EXPECT_EQ(current.row_count, 3u);
    auto adjudication = std::make_unique<ZorvaDgnMultiLevelCaptureAdjudication>();
    adjudication->valid = adjudication->complete = 1;
    // Rows are indexed by level number, so level 1 is described by row 1.
    adjudication->rows[1] = {good.level_file_digest, good.record_digest, good.payload_digest,
                             good.pixel_digest,      good.capture_digest, good.row_count};
    EXPECT_EQ(zorva_v1_engine_set_dgn_multi_level_capture_adjudication(e, adjudication.get()), 1);
    EXPECT_EQ(zorva_v1_engine_current_level_dgn_capture_ready(e), 1);
    // One changed bit makes the row disagree with the bound placement. The refusal also withdraws
    // the adjudication accepted before it, leaving the level at -1.
    adjudication->rows[1].capture_digest ^= 1;
    EXPECT_EQ(zorva_v1_engine_set_dgn_multi_level_capture_adjudication(e, adjudication.get()), 0);
    EXPECT_EQ(e->captures.adjudication_level, -1);
    EXPECT_EQ(zorva_v1_engine_current_level_dgn_capture_ready(e), 0);

    // A replay that does not count up clears every binding.
    EXPECT_EQ(zorva_v1_engine_set_external_prs3_replay_placement_receipt(
                  e, 1, good.record_digest, good.payload_digest, good.pixel_digest, &good),
              0);
    EXPECT_EQ(e->captures.placement_bound, 0u);
    // The structure-1f binding depends on the placement and goes with it, though it was not
    // touched itself.
    EXPECT_EQ(zorva_v1_current_external_structure1f_placement_receipt(e, &current), 0);

    // A placement whose texture digests are not the level's never carries
    // the plan.
    ZorvaPrs3PlacementReceipt other = good;
    other.pixel_digest ^= 1;
    // Binding succeeds because the receipt agrees with the digests passed beside it. The mismatch
    // with the level comes out only when a plan is prepared.
    ASSERT_EQ(zorva_v1_engine_set_external_prs3_replay_placement_receipt(
                  e, 2, other.record_digest, other.payload_digest, other.pixel_digest, &other),
              1);
    EXPECT_EQ(zorva_v1_prepare_dgn_material_plan(e, x, y, facing), nullptr);
    EXPECT_EQ(e->plan.status, 6);
    EXPECT_EQ(e->captures.placement_used, 0u);
}

TEST_F(ZorvaMaterialSources, FaceMaterialBindingsAndSaveCapture) {
    ZorvaEngine *e = engine_.get();
    ZorvaDgnFaceMaterialResult result;
    EXPECT_EQ(zorva_v1_current_level_dgn_face_material_source_receipt(e, &result), 0)
        << zorva_v1_dgn_face_material_status_name(result.status);
    EXPECT_EQ(result.status, ZORVA_FACE_MATERIAL_READY);
    // Changed in memory after the load. The receipt notices, so it judges the bytes now in use and
    // not a result kept from loading. The same flip below restores them.
    e->level_data[e->level_size / 2] ^= 1;  // no longer the canonical file
    EXPECT_EQ(zorva_v1_current_level_dgn_face_material_source_receipt(e, &result), 0);
    EXPECT_EQ(result.status, ZORVA_FACE_MATERIAL_BLOCKED_SOURCE);
    e->level_data[e->level_size / 2] ^= 1;
    EXPECT_EQ(zorva_v1_current_level_dgn_face_material_source_receipt(e, nullptr), -1);

    const uint8_t card[16] = {};
    // The card's address serves as its identity, which is how the ready check, given only the
    // pointer and size, can match the first step.
    const uint64_t identity = (uint64_t)(uintptr_t)card;
    const ZorvaSaturnSaveCapture good{1, 1, 1, 0, {1, 1}, 8192, sizeof card};
    ZorvaSaturnSaveCapture other_block = good;
    other_block.block_size = 4096;
    // The steps build on each other. Repeating an identity is refused and also drops the binding
    // made by the first step. The last two use new identities, so they fail for the block size and
    // the null capture and not as repeats.
    struct Step {
        const char *name;
        uint64_t identity;
        const ZorvaSaturnSaveCapture *capture;
        int bound;
    } steps[] = {
        {"a capture of the card", identity, &good, 1},
        {"the same identity again", identity, &good, 0},
        {"another block size", identity + 8, &other_block, 0},
        {"no capture", identity + 16, nullptr, 0},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(zorva_v1_engine_set_saturn_save_capture_receipt(e, s.identity, s.capture),
                  s.bound)
            << s.name;
        EXPECT_EQ(zorva_v1_engine_saturn_save_capture_ready(e, card, sizeof card), s.bound)
            << s.name;
    }
    // A new level drops every capture binding.
    ASSERT_EQ(zorva_v1_engine_set_saturn_save_capture_receipt(e, identity + 32, &good), 1);
    ASSERT_EQ(zorva_v1_load_level(e, 1), 0);
    EXPECT_EQ(e->captures.save_bound, 0u);
}

}  // namespace
