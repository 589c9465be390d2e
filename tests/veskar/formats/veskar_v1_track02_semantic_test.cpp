// Window roles, the seed tables of the banks, the start-up semantic
// hand-off and the start-up level, over the synthetic disc (whose banks
// carry seed tables headed by the initial level's tag) and changed copies.
#include "veskar/formats/veskar_v1_track02_semantic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

class VeskarSemantic : public ::testing::Test {
protected:
    void SetUp() override { install(""); }
    // ASSERT_TRUE leaves just this function. When SetUp calls it, a fatal failure keeps the test
    // body from running; when a test calls it midway to add a row for a changed image, the test
    // goes on after the failure.
    void install(const std::string &extra) {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + extra, &error)) << error;
    }
    // Returns the string by value, so md5(n).c_str() lasts until the end of the full expression it
    // stands in. Use it inside the call, or keep the string first.
    static std::string md5(int variant) { return veskar_v1_track02_md5_for_variant(variant); }
    gktest::ScopedTestCatalogue catalogue;
};

constexpr uint64_t kUsAnchor = vk::kUsBinDescriptorAnchors[0];

}  // namespace

TEST_F(VeskarSemantic, WindowRolesAndTheirBindings) {
    const vk::Disc &d = vk::disc();
    EXPECT_EQ(veskar_v1_track02_semantic_role_for_entry(0), 1);
    EXPECT_EQ(veskar_v1_track02_semantic_role_for_entry(5), 2);
    EXPECT_EQ(veskar_v1_track02_semantic_role_for_entry(3), 0);
    EXPECT_STREQ(veskar_v1_track02_semantic_role_name(4), "level-grid-table");
    EXPECT_STREQ(veskar_v1_track02_semantic_role_name(7), "unknown");

    // A table has windows 0 to 8. Windows 0 and 5 have a role and bind with 1, window 3 has role 0
    // and gives 0, and window 9 is past the end and gives -1, the same result as an anchor two
    // bytes off the table.
    const struct {
        const std::string *image;
        uint64_t anchor;
        uint64_t window;
        int status;
    } cases[] = {
        {&d.us_bin, kUsAnchor, 0, 1},
        {&d.us_bin, vk::kUsBinDescriptorAnchors[2], 0, 1},
        {&d.us_stream, vk::kDescriptorAnchors[1], 0, 1},
        {&d.us_bin, kUsAnchor, 5, 1},
        {&d.us_bin, kUsAnchor, 3, 0},
        {&d.us_bin, kUsAnchor, 9, -1},
        {&d.us_bin, kUsAnchor + 2, 0, -1},  // no table there
    };
    for (const auto &c : cases) {
        VeskarV1Track02SemanticDescriptor s;
        EXPECT_EQ(veskar_v1_track02_bind_semantic_descriptor(bytes(*c.image), c.image->size(), c.anchor, c.window, &s),
                  c.status)
            << c.anchor << " window " << c.window;
        EXPECT_EQ(s.status, c.status);
        if (c.window == 0 && c.status == 1) {
            EXPECT_EQ(s.seeds.valid, 1);
            for (int k = 0; k < 7; ++k) EXPECT_EQ(s.seeds.seeds[k], vk::kSeeds[k]);
        }
    }
    // A seed table with a falling value is the wrong shape.
    std::string image = d.us_stream;
    // The anchor marks the descriptor table, which stands kBankLead bytes into its bank. Stepping
    // back by that gives the bank's start; window 0 begins 0x20 further on, with the seeds at its
    // head.
    const size_t seeds = vk::kDescriptorAnchors[0] - vk::kBankLead + 0x20;
    // A seed is four little-endian bytes, so byte 4 * 3 + 3 = 15 is the top byte of seed 3. With
    // it zero the seed is at most 0x00FFFFFF, below even seed 0, 0x0108E938, and the run no longer
    // rises.
    image[seeds + 4 * 3 + 3] = 0;
    VeskarV1Track02SemanticDescriptor s;
    EXPECT_EQ(veskar_v1_track02_bind_semantic_descriptor(bytes(image), image.size(), vk::kDescriptorAnchors[0], 0, &s),
              -3);
    EXPECT_STREQ(veskar_v1_track02_semantic_binding_status_name(-3), "bad-shape");
}

TEST_F(VeskarSemantic, TheInitialLevelHandsOffToTheDungeonOfItsTag) {
    const vk::Disc &d = vk::disc();
    const struct {
        const std::string *image;
        int variant;
        uint64_t anchor;
    } cases[] = {{&d.us_bin, 2, kUsAnchor}, {&d.jp_bin, 1, vk::kJpBinDescriptorAnchors[0]},
                 {&d.us_stream, 5, vk::kDescriptorAnchors[0]}};
    for (const auto &c : cases) {
        auto h = std::make_unique<VeskarV1Track02StartupSemanticHandoff>();
        ASSERT_EQ(veskar_v1_track02_bind_startup_semantic_handoff(bytes(*c.image), c.image->size(),
                                                                  md5(c.variant).c_str(), c.anchor, h.get()),
                  1)
            << c.variant;
        EXPECT_EQ(h->descriptor_status, 1);
        // The tag read from the level equals seed 0, so the match yields dungeon index 0. The
        // index counts from 0, while the level loader in the next test takes dungeon 1 for the
        // same level.
        EXPECT_EQ(h->level_tag, vk::kSeeds[0]);
        EXPECT_EQ(h->seed_matched, 1);
        EXPECT_EQ(h->dungeon_index, 0);
        EXPECT_EQ(h->handoff, 1);
        VeskarV1Track02StartupRuntimeReceipt r;
        // The receipt is derived from the handoff alone, with no image passed, so the handoff has
        // to be bound first.
        EXPECT_EQ(veskar_v1_track02_startup_runtime_receipt_from_handoff(h.get(), &r), 1);
        EXPECT_EQ(r.candidate_length, 876u);
        EXPECT_EQ(r.no_handoff, 0);
    }
    // The other banks bind the same block, but their tables are too far
    // from it to be where it is expected.
    auto h = std::make_unique<VeskarV1Track02StartupSemanticHandoff>();
    EXPECT_EQ(veskar_v1_track02_bind_startup_semantic_handoff(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                              vk::kUsBinDescriptorAnchors[1], h.get()),
              0);
    EXPECT_EQ(h->handoff, 0);

    // A tag that names no seed still hands off, to no dungeon: the first
    // seed of the raw image's table is one lower.
    std::string image = d.us_bin;
    // Seed 0 becomes 0x0108E937 while the level still carries 0x0108E938. The values still rise,
    // which keeps the descriptor status at 1, but no seed equals the tag any more.
    image[kUsAnchor - vk::kBankLead + 0x20] = (char)0x37;
    // Taken after the edit, because the binder is handed this digest along with the image and the
    // catalogue must list it. A digest taken earlier would name the unchanged disc.
    const std::string digest = gktest::md5_of(image);
    install("edition veskar pce-en " + digest + "\n");
    ASSERT_EQ(veskar_v1_track02_bind_startup_semantic_handoff(bytes(image), image.size(), digest.c_str(), kUsAnchor,
                                                              h.get()),
              1);
    EXPECT_EQ(h->descriptor_status, 1);
    EXPECT_EQ(h->handoff, 1);
    EXPECT_EQ(h->seed_matched, 0);
    EXPECT_EQ(h->dungeon_index, -1);
}

TEST_F(VeskarSemantic, OnlyDungeonOneLevelZeroLoadsFromTheHandoff) {
    const vk::Disc &d = vk::disc();
    auto state = std::make_unique<VeskarV1LevelState>();
    VeskarV1Track02LevelLoadResult r;
    ASSERT_EQ(veskar_v1_track02_load_startup_semantic_level(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                            kUsAnchor, 1, 0, state.get(), nullptr, &r),
              1);
    EXPECT_EQ(r.loaded, 1);
    EXPECT_EQ(r.window_index, 9u);
    // The 43,090 bytes are counted in the raw image and cross 18 sector boundaries with 304
    // framing bytes at each, so in user data the level lies 43,090 - 18 * 304 = 37,618 bytes ahead
    // of the table.
    EXPECT_EQ(r.start, kUsAnchor - 43090);
    EXPECT_EQ(state->width, 32);
    EXPECT_EQ(state->height, 27);
    // One pair has the wrong dungeon, the other the wrong level. The state still holds the 32 by
    // 27 level when the first pair is refused, so the zero width shows that a refused load clears
    // it.
    for (const auto &pair : {std::pair<int, int>{2, 0}, {1, 1}}) {
        EXPECT_EQ(veskar_v1_track02_load_startup_semantic_level(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                                kUsAnchor, pair.first, pair.second, state.get(),
                                                                nullptr, &r),
                  0);
        EXPECT_EQ(r.loaded, 0);
        EXPECT_EQ(state->width, 0);
    }
    // A null state is an error of the caller and gives -1, apart from the 0 of a level that is not
    // on offer. The null argument after it is accepted in the successful load above.
    EXPECT_EQ(veskar_v1_track02_load_startup_semantic_level(bytes(d.us_bin), d.us_bin.size(), md5(2).c_str(),
                                                            kUsAnchor, 1, 0, nullptr, nullptr, &r),
              -1);
}

TEST_F(VeskarSemantic, AWindowProfileReadsTheLevelHeader) {
    const vk::Disc &d = vk::disc();
    uint64_t nonzero = 0;
    uint16_t w = 0, h = 0, word = 0;
    uint32_t tag = 0, hash = 0;
    int32_t block = 0;
    vkr_profile_post_descriptor_candidate(bytes(d.us_stream), d.us_stream.size(), vk::kEnvelopeHeader, 876, &nonzero,
                                          &w, &h, &tag, &word, &block, &hash);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 27);
    EXPECT_EQ(tag, 0x0108E938u);
    EXPECT_EQ(block, 1);
    EXPECT_EQ(hash, vk::fnv1a32(vk::initial_level_block()));
    // One byte short of the 876 the level needs, so the window no longer counts as a level block.
    vkr_profile_post_descriptor_candidate(bytes(d.us_stream), d.us_stream.size(), vk::kEnvelopeHeader, 875, &nonzero,
                                          &w, &h, &tag, &word, &block, &hash);
    EXPECT_EQ(block, 0);
    // Eight bytes are asked for with four left before the end. The range is refused, yet the
    // outputs that were passed are set to zero, and the four given as null are accepted.
    vkr_profile_post_descriptor_candidate(bytes(d.us_stream), d.us_stream.size(), d.us_stream.size() - 4, 8, &nonzero,
                                          &w, nullptr, nullptr, nullptr, nullptr, &hash);
    EXPECT_EQ(hash, 0u);
    EXPECT_EQ(w, 0);
}
