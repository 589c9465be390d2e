// The render assets admitted for the game view and the road from the
// admission to a host dungeon consumer: provisional hand-off, host proof,
// hand-off, consumer.
#include "veskar/trace/veskar_v1_runtime_host_route.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "shared/core/gk_fnv.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"

namespace vk = gktest::veskar;

namespace {

// One word for each host confirmation the proof asks for. All four must be set: a later case
// clears the third alone and is refused.
constexpr uint32_t kConfirmed[4] = {1, 1, 1, 1};

class VeskarRuntimeHostRoute : public ::testing::Test {
protected:
    // Semantics and proof are filled in so that they agree field by field. Each test starts from a
    // pair the admission accepts and spoils one thing, so a refusal can be traced to that change.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        const char *md5 = veskar_v1_runtime_us_bin_md5();
        ASSERT_STRNE(md5, "");
        VeskarV1RuntimeConsumerSemantics &s = semantics;
        s.bound[0] = s.bound[1] = s.bound[2] = s.bound[3] = 1;
        s.variant = 2;
        std::snprintf(s.track02_md5, sizeof s.track02_md5, "%s", md5);
        s.track02_sector = 2898;
        // Must stay below VESKAR_CHAIN_RAW_SECTOR; an offset equal to it is already refused in the
        // last test.
        s.source_offset = 300;
        s.value = 0x41;
        s.anchor_pair[0] = 0x1111;
        s.anchor_pair[1] = 0x2222;
        s.anchor_word = 0x3333;
        s.payload_hash = 0x4444;
        s.level_hash = 0x5555;
        s.post_hash = 0x6666;
        for (uint32_t &p : s.proofs) p = 1;
        s.final_proof = 1;

        // The proof says again what the semantics say: record is track02_sector, the two entry
        // values are anchor_pair[0] and [1], and the anchor word is the same. A difference of 1 in
        // the record, the anchor word or a consumer word refuses the admission.
        VeskarV1Track02RenderAssetProof &p = proof;
        p.bound[0] = p.bound[1] = 1;
        p.variant = 2;
        std::memcpy(p.track02_md5, s.track02_md5, sizeof p.track02_md5);
        p.record = 2898;
        p.level_entry_value = 0x1111;
        p.object_entry_value = 0x2222;
        p.anchor_word = 0x3333;
        // In order, the semantics' value, payload_hash, level_hash and post_hash. Position counts,
        // since the words go on in this order.
        const uint32_t consumer[4] = {0x41, 0x4444, 0x5555, 0x6666};
        std::memcpy(p.consumer_words, consumer, sizeof consumer);
        // The proof's own hash of the level assets, not the semantics' level_hash of 0x5555. The
        // values differ so that a mix-up of the two shows in the admission's words.
        p.level_hash = 0x7777;
        p.object_hash = 0x8888;
        p.atlas_checksum = 0x9999;
        p.palette_hash = 0xaaaa;
        for (uint32_t &w : p.proofs) w = 1;
    }
    gktest::ScopedTestCatalogue catalogue;
    VeskarV1RuntimeConsumerSemantics semantics{};
    VeskarV1Track02RenderAssetProof proof{};
};

}  // namespace

TEST_F(VeskarRuntimeHostRoute, TheRuledRoadReachesTheConsumerUnderTheRouteName) {
    VeskarV1Track02RenderAssetAdmission admission;
    ASSERT_EQ(veskar_v1_runtime_bind_track02_render_asset_admission(&semantics, &proof, &admission),
              1);
    EXPECT_EQ(admission.admission_word, 1u);
    // The order the admission must keep: three anchor words, the four consumer words, then the
    // level, object, atlas and palette hashes from the proof.
    const uint32_t words[11] = {0x1111, 0x2222, 0x3333, 0x41,   0x4444, 0x5555,
                                0x6666, 0x7777, 0x8888, 0x9999, 0xaaaa};
    EXPECT_EQ(std::memcmp(admission.words, words, sizeof words), 0);

    VeskarV1Track02DungeonHandoff provisional;
    // With no host proof the bind still returns 1, but what it gives is provisional: proofs[2]
    // stays 0. This first pass is needed because the host proof is itself made from a hand-off.
    ASSERT_EQ(veskar_v1_runtime_bind_track02_dungeon_handoff(&admission, nullptr, &provisional), 1);
    EXPECT_EQ(provisional.final_word, 0u);
    EXPECT_EQ(provisional.proofs[2], 0u);

    VeskarV1HostDungeonConsumerProof host;
    ASSERT_EQ(veskar_v1_runtime_track02_host_dungeon_consumer_proof_from_handoff(
                  &provisional, VESKAR_HOST_DUNGEON_ROUTE, kConfirmed, 1, &host),
              1);
    const char name[] = "veskar-v1-original-host-route-track02-dungeon";
    // The size less 1 leaves the closing null out of the hash. The name is spelled out here, so a
    // change to the text behind VESKAR_HOST_DUNGEON_ROUTE makes the comparison fail.
    const uint32_t name_hash = gk_fnv1a32(name, sizeof name - 1);
    EXPECT_EQ(host.route_hash, name_hash);

    // The consumer takes only a complete hand-off.
    VeskarV1HostDungeonConsumer consumer;
    // The host proof is the same one that succeeds further down, so the refusal comes from the
    // provisional hand-off alone.
    EXPECT_EQ(veskar_v1_runtime_bind_track02_host_dungeon_consumer(&provisional, &host, &consumer),
              0);

    VeskarV1Track02DungeonHandoff handoff;
    ASSERT_EQ(veskar_v1_runtime_bind_track02_dungeon_handoff(&admission, &host, &handoff), 1);
    // Still 0 after the host proof is bound, as in the provisional hand-off, so final_word cannot
    // tell the two apart.
    EXPECT_EQ(handoff.final_word, 0u);
    ASSERT_EQ(veskar_v1_runtime_bind_track02_host_dungeon_consumer(&handoff, &host, &consumer), 1);
    EXPECT_EQ(consumer.route_hash, name_hash);
    EXPECT_EQ(consumer.record, 2898u);
    // All eleven words arrive at the consumer unchanged and in the admission's order.
    EXPECT_EQ(std::memcmp(consumer.words, words, sizeof words), 0);

    // A complete hand-off proves again.
    VeskarV1HostDungeonConsumerProof again;
    EXPECT_EQ(veskar_v1_runtime_track02_host_dungeon_consumer_proof_from_handoff(
                  &handoff, VESKAR_HOST_DUNGEON_ROUTE, kConfirmed, 1, &again),
              1);
}

TEST_F(VeskarRuntimeHostRoute, TheProofTakesOnlyTheExactRouteNameAndConfirmedHost) {
    VeskarV1Track02RenderAssetAdmission admission;
    VeskarV1Track02DungeonHandoff provisional;
    ASSERT_EQ(veskar_v1_runtime_bind_track02_render_asset_admission(&semantics, &proof, &admission),
              1);
    ASSERT_EQ(veskar_v1_runtime_bind_track02_dungeon_handoff(&admission, nullptr, &provisional), 1);
    const uint32_t one_unconfirmed[4] = {1, 1, 0, 1};
    // The first three names differ from the route by the case of one letter, a trailing space and
    // a missing last letter. Comparing without case, or comparing just a prefix, would let one of
    // them through.
    const struct {
        const char *name;
        const uint32_t *confirmations;
        uint32_t host_word;
    } cases[] = {
        {"veskar-v1-original-host-route-track02-dungeoN", kConfirmed, 1},
        {"veskar-v1-original-host-route-track02-dungeon ", kConfirmed, 1},
        {"veskar-v1-original-host-route-track02-dungeo", kConfirmed, 1},
        {"", kConfirmed, 1},
        {nullptr, kConfirmed, 1},
        {VESKAR_HOST_DUNGEON_ROUTE, one_unconfirmed, 1},
        {VESKAR_HOST_DUNGEON_ROUTE, kConfirmed, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        VeskarV1HostDungeonConsumerProof host;
        EXPECT_EQ(veskar_v1_runtime_track02_host_dungeon_consumer_proof_from_handoff(
                      &provisional, c.name, c.confirmations, c.host_word, &host),
                  0);
        // A refused call hands back a route hash of 0, even where the name itself was right and a
        // confirmation or the host word was missing.
        EXPECT_EQ(host.route_hash, 0u);
    }
}

TEST_F(VeskarRuntimeHostRoute, AProofForAnotherRecordRefusesTheHandoff) {
    VeskarV1Track02RenderAssetAdmission admission, other;
    ASSERT_EQ(veskar_v1_runtime_bind_track02_render_asset_admission(&semantics, &proof, &admission),
              1);
    other = admission;
    // Record 2899 with the same eleven words, so the host proof made through this copy differs
    // from the real admission in its record alone.
    other.record += 1;
    VeskarV1Track02DungeonHandoff provisional, handoff;
    ASSERT_EQ(veskar_v1_runtime_bind_track02_dungeon_handoff(&other, nullptr, &provisional), 1);
    VeskarV1HostDungeonConsumerProof host;
    ASSERT_EQ(veskar_v1_runtime_track02_host_dungeon_consumer_proof_from_handoff(
                  &provisional, VESKAR_HOST_DUNGEON_ROUTE, kConfirmed, 1, &host),
              1);
    EXPECT_EQ(veskar_v1_runtime_bind_track02_dungeon_handoff(&admission, &host, &handoff), 0);
    EXPECT_EQ(handoff.bound[0], 0u);

    // The record is put right before the next change, so each refusal below has a single cause.
    host.record = admission.record;
    // Word 10 is the last of the eleven, so a comparison that stops short would miss it. The same
    // xor two lines on restores it.
    host.words[10] ^= 1;
    EXPECT_EQ(veskar_v1_runtime_bind_track02_dungeon_handoff(&admission, &host, &handoff), 0);
    host.words[10] ^= 1;
    host.blockers[0] = 1;
    EXPECT_EQ(veskar_v1_runtime_bind_track02_dungeon_handoff(&admission, &host, &handoff), 0);
    host.blockers[0] = 0;
    // With every change undone the same host proof is accepted, which shows that the three
    // refusals came from the record, the word and the blocker.
    ASSERT_EQ(veskar_v1_runtime_bind_track02_dungeon_handoff(&admission, &host, &handoff), 1);
}

TEST_F(VeskarRuntimeHostRoute, TheAdmissionNeedsAProofOfTheSameConsumer) {
    const struct {
        const char *name;
        std::function<void(VeskarV1RuntimeConsumerSemantics &, VeskarV1Track02RenderAssetProof &)>
            change;
    } cases[] = {
        {"a source offset past the raw sector",
         [](auto &s, auto &) { s.source_offset = VESKAR_CHAIN_RAW_SECTOR; }},
        {"semantics with a blocker", [](auto &s, auto &) { s.blockers[0] = 1; }},
        {"a proof of another record", [](auto &, auto &p) { p.record += 1; }},
        {"a proof of another anchor word", [](auto &, auto &p) { p.anchor_word += 1; }},
        {"a proof of another consumer word", [](auto &, auto &p) { p.consumer_words[3] += 1; }},
        {"a palette hash of 0", [](auto &, auto &p) { p.palette_hash = 0; }},
        {"a proof word unset", [](auto &, auto &p) { p.proofs[5] = 0; }},
        {"a proof with a blocker", [](auto &, auto &p) { p.blockers[1] = 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, so that one case's change does not carry over into the next.
        VeskarV1RuntimeConsumerSemantics s = semantics;
        VeskarV1Track02RenderAssetProof p = proof;
        c.change(s, p);
        VeskarV1Track02RenderAssetAdmission admission;
        EXPECT_EQ(veskar_v1_runtime_bind_track02_render_asset_admission(&s, &p, &admission), 0);
        EXPECT_EQ(admission.admission_word, 0u);
    }
}
