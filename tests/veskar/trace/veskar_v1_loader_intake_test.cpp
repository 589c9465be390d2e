// The loader intake gates over a 2,048-byte record of our own making.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "veskar/trace/veskar_v1_loader_intake.h"

namespace {

// Builds a 2,048-byte record with a matching observation and drives it through five gates: the
// observation gives a receipt, the receipt and raw bytes a payload, the payload an envelope and a
// post envelope, and those three the semantic gate. The refusal tests start from a Chain that
// passes, change one thing and expect 0. The two windows meet end to end, 276 + 876 = 1152 and
// 1152 + 896 = 2048, so bytes 0 to 275 lie in neither and only the payload hash covers them. The
// ISO test takes a Chain for its bytes and hashes alone, without running it.
struct Chain {
    std::vector<uint8_t> record = std::vector<uint8_t>(2048);
    VeskarV1LoaderIntakeObservation observation{};
    VeskarV1LoaderIntakeReceipt receipt{};
    std::unique_ptr<VeskarV1LoaderIntakePayload> payload = std::make_unique<VeskarV1LoaderIntakePayload>();
    std::unique_ptr<VeskarV1LoaderIntakeLevelEnvelope> envelope = std::make_unique<VeskarV1LoaderIntakeLevelEnvelope>();
    std::unique_ptr<VeskarV1LoaderIntakePostEnvelope> post = std::make_unique<VeskarV1LoaderIntakePostEnvelope>();
    VeskarV1LoaderIntakeSemanticGate gate{};

    // Both window hashes are computed from record at each call, while observation.payload_hash is
    // fixed once in the constructor. A test that changed record in place would therefore move
    // these and leave the payload hash behind.
    uint32_t level_hash() const { return gk_fnv1a32(record.data() + 276, 876); }
    uint32_t post_hash() const { return gk_fnv1a32(record.data() + 1152, 896); }

    Chain() {
        // Byte i is (7i + 3) mod 256: byte 0 is 3, byte 1 is 10, byte 276 is 143. Neighbouring
        // bytes always differ, so a window copied one byte off fails the memcmp checks.
        for (size_t i = 0; i < record.size(); ++i) record[i] = (uint8_t)(i * 7 + 3);
        // The values go in by position, so they depend on the field order of the observation type.
        // The fill loop has to come first, because the last value is the hash of the finished
        // record.
        observation = {1, 1, 2, 2898, 276, 0x3800, 2048, 1, gk_fnv1a32(record.data(), record.size())};
    }
    // Runs the five gates in order; the number of gates passed.
    int run() {
        // The first refusal ends the run, so the outputs of later gates keep the zeroed state they
        // were built with. The return value names the gate that refused: 2 means the level
        // envelope was the third call and failed.
        if (!veskar_v1_track02_loader_intake_observe(&observation, &receipt)) return 0;
        if (!veskar_v1_track02_loader_intake_handoff_complete_payload(&receipt, record.data(), record.size(),
                                                                      payload.get()))
            return 1;
        if (!veskar_v1_track02_loader_intake_handoff_level_envelope(payload.get(), 276, 876, level_hash(),
                                                                     envelope.get()))
            return 2;
        if (!veskar_v1_track02_loader_intake_handoff_initial_level_post_envelope(payload.get(), post_hash(),
                                                                                 post.get()))
            return 3;
        if (!veskar_v1_track02_loader_intake_semantic_gate(payload.get(), envelope.get(), post.get(), &gate))
            return 4;
        return 5;
    }
};

TEST(VeskarLoaderIntake, TheFiveGatesCarryTheRecordsBytesAndHashes) {
    Chain c;
    ASSERT_EQ(c.run(), 5);
    EXPECT_STREQ(c.receipt.status, "initial_envelope_loader_read_observed_media_bound_payload_blocked");
    EXPECT_STREQ(c.payload->status, "initial_envelope_payload_handoff_no_semantics");
    EXPECT_STREQ(c.envelope->status, "initial_level_record_slice_handoff_no_object_or_visual_semantics");
    EXPECT_STREQ(c.post->status, "initial_level_post_envelope_source_bytes_no_object_semantics");
    EXPECT_STREQ(c.gate.status, "real_loader_bytes_available_semantic_routes_blocked_no_fallback");
    EXPECT_EQ(std::memcmp(c.envelope->bytes, c.record.data() + 276, 876), 0);
    EXPECT_EQ(std::memcmp(c.post->bytes, c.record.data() + 1152, 896), 0);
    // The gate's hashes are compared with ones taken afresh from the source record, which shows
    // that they came through the payload and both envelopes unchanged.
    EXPECT_EQ(c.gate.level_hash, c.level_hash());
    EXPECT_EQ(c.gate.post_hash, c.post_hash());
    EXPECT_EQ(c.gate.sector, 2898u);
}

TEST(VeskarLoaderIntake, AGateRefusesWhatItsRecordDoesNotHold) {
    Chain good;
    ASSERT_EQ(good.run(), 5);
    const uint8_t *bytes = good.record.data();
    VeskarV1LoaderIntakeLevelEnvelope env;
    // The envelope's window is exact: one byte short or over is refused.
    for (uint64_t length : {875u, 877u}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(veskar_v1_track02_loader_intake_handoff_level_envelope(good.payload.get(), 276, length,
                                                                          good.level_hash(), &env),
                  0);
        EXPECT_EQ(env.status, nullptr);
    }
    // The neighbouring sector is refused even with the right bytes.
    Chain c;
    // Only the sector moves; the payload hash set by the constructor still fits the bytes. The
    // first gate refuses, so run() returns 0 and the receipt's ok stays clear.
    c.observation.sector = 2897;
    EXPECT_EQ(c.run(), 0);
    EXPECT_EQ(c.receipt.ok, 0u);

    VeskarV1LoaderIntakePayload payload;
    std::vector<uint8_t> changed(bytes, bytes + 2048);
    // Byte 100 lies before the first window at 276, so both window hashes would still match. The
    // refusal has to come from the hash of the whole payload, which the receipt was given through
    // the observation.
    changed[100] ^= 1;
    EXPECT_EQ(veskar_v1_track02_loader_intake_handoff_complete_payload(&good.receipt, changed.data(), 2048, &payload),
              0);
    // The bytes are the right ones here and only the stated size is one short, so a matching start
    // of the record is not enough.
    EXPECT_EQ(veskar_v1_track02_loader_intake_handoff_complete_payload(&good.receipt, bytes, 2047, &payload), 0);

    // A record altered after its gate: the semantic gate holds each to its
    // own bytes.
    const struct {
        const char *name;
        void (*change)(Chain &);
    } altered[] = {
        {"an envelope byte", [](Chain &x) { x.envelope->bytes[10] ^= 1; }},
        {"a post-envelope byte", [](Chain &x) { x.post->bytes[895] ^= 0x80; }},
        {"a payload byte", [](Chain &x) { x.payload->record[0] ^= 1; }},
        {"the envelope's variant", [](Chain &x) { x.envelope->variant = 1; }},
        // Hashes and bytes agree, but not with the payload they came from.
        {"an envelope rehashed",
         [](Chain &x) {
             // The byte changes first and the hash is then taken over the changed bytes. The
             // envelope now agrees with itself, and only a comparison with the payload can tell
             // that it differs.
             x.envelope->bytes[0] ^= 1;
             x.envelope->level_hash = gk_fnv1a32(x.envelope->bytes, 876);
         }},
    };
    for (const auto &a : altered) {
        SCOPED_TRACE(a.name);
        // Each case gets a new Chain, so changes do not add up, and the full run before the change
        // shows that the refusal comes from the change alone.
        Chain x;
        ASSERT_EQ(x.run(), 5);
        a.change(x);
        VeskarV1LoaderIntakeSemanticGate gate;
        EXPECT_EQ(veskar_v1_track02_loader_intake_semantic_gate(x.payload.get(), x.envelope.get(), x.post.get(), &gate),
                  0);
        EXPECT_EQ(gate.flags[0], 0u);
    }
}

// Makes the consumer record that belongs to a passed semantic gate: identity and hashes are copied
// from the gate, offsets and lengths are the fixed windows. The braces zero the rest, including
// the reserved words, which must stay zero for the grammar gate to pass.
VeskarV1LoaderConsumerRecord consumer_of(const VeskarV1LoaderIntakeSemanticGate &g) {
    VeskarV1LoaderConsumerRecord c{};
    c.flags[0] = c.flags[1] = c.flags[2] = 1;
    c.variant = g.variant;
    c.sector = g.sector;
    c.window_offset = 276;
    c.destination = 0x3800;
    c.bytes = 2048;
    c.payload_hash = g.payload_hash;
    // Each window hash is stored twice, once for the gate and once for the consumer's own window.
    // The two copies must agree, and a case below changes just one of them.
    c.level_hash = c.envelope_level_hash = g.level_hash;
    c.post_hash = c.post_envelope_hash = g.post_hash;
    c.flag = 1;
    c.window_flags[0] = c.window_flags[1] = 1;
    c.envelope_offset = 276;
    c.envelope_length = 876;
    c.post_offset = 1152;
    c.post_length = 896;
    for (uint32_t &f : c.consumer_flags) f = 1;
    return c;
}

// The consumer gate wants all four consumer flags, the grammar gate exactly
// the first two: one record never passes both.
TEST(VeskarLoaderIntake, ConsumerAndGrammarGatesSplitOnTheConsumerFlags) {
    Chain c;
    ASSERT_EQ(c.run(), 5);
    VeskarV1LoaderConsumerRecord consumer = consumer_of(c.gate);
    VeskarV1LoaderConsumerGate cg;
    VeskarV1LoaderGrammarGate gg;
    EXPECT_EQ(veskar_v1_track02_loader_intake_post3800_consumer_semantic_gate(&c.gate, &consumer, &cg), 1);
    EXPECT_STREQ(cg.status, "post_3800_original_consumer_semantics_bound_no_fallback");
    EXPECT_EQ(veskar_v1_track02_loader_intake_object_dungeon_consumer_grammar_gate(&c.gate, &consumer, &gg), 0);
    // The flags now read 1, 1, 0, 0, which swaps the two verdicts. The record keeps this state for
    // the rest of the test, so the refusal cases below start from one that the grammar gate has
    // just admitted.
    consumer.consumer_flags[2] = consumer.consumer_flags[3] = 0;
    EXPECT_EQ(veskar_v1_track02_loader_intake_post3800_consumer_semantic_gate(&c.gate, &consumer, &cg), 0);
    EXPECT_EQ(veskar_v1_track02_loader_intake_object_dungeon_consumer_grammar_gate(&c.gate, &consumer, &gg), 1);
    EXPECT_STREQ(gg.status, "post_3800_object_dungeon_grammar_bound_visuals_runtime_blocked_no_fallback");
    EXPECT_EQ(gg.envelope_length, 876u);

    const struct {
        const char *name;
        void (*change)(VeskarV1LoaderConsumerRecord &);
    } refused[] = {
        {"another post hash in the window", [](VeskarV1LoaderConsumerRecord &r) { r.post_envelope_hash ^= 1; }},
        {"an envelope window one byte long", [](VeskarV1LoaderConsumerRecord &r) { r.envelope_length = 877; }},
        {"a window flag clear", [](VeskarV1LoaderConsumerRecord &r) { r.window_flags[1] = 0; }},
        {"a reserved word set", [](VeskarV1LoaderConsumerRecord &r) { r.reserved[5] = 1; }},
        {"another variant", [](VeskarV1LoaderConsumerRecord &r) { r.variant = 1; }},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        VeskarV1LoaderConsumerRecord x = consumer;
        r.change(x);
        EXPECT_EQ(veskar_v1_track02_loader_intake_object_dungeon_consumer_grammar_gate(&c.gate, &x, &gg), 0);
        // gg held the status of an admitted record before this loop, so a null here shows that a
        // refusal clears the output and leaves no earlier result in it.
        EXPECT_EQ(gg.status, nullptr);
    }
}

TEST(VeskarLoaderIntake, TheIsoRecordIsAdmittedOnlyForTheIsoVariant) {
    Chain c;
    VeskarV1IsoIntakeRecord r{};
    r.flags[0] = r.flags[1] = 1;
    r.variant = 5;
    r.sector = 2898;
    r.destination = 0x3800;
    r.bytes = 2048;
    r.payload_flag = r.level_flag = r.post_flag = 1;
    r.payload_hash = c.observation.payload_hash;
    r.level_hash = c.level_hash();
    r.post_hash = c.post_hash();
    auto out = std::make_unique<VeskarV1IsoLevelObjectRecord>();
    ASSERT_EQ(veskar_v1_track02_loader_intake_handoff_iso_level_object_record(&r, c.record.data(), 2048, out.get()), 1);
    EXPECT_STREQ(out->status, "iso_mode1_2048_initial_level_and_post_envelope_source_bytes_no_semantics");
    EXPECT_EQ(std::memcmp(out->post, c.record.data() + 1152, 896), 0);
    // Nothing but the variant changes between the admitted call and this one. The same output
    // object is used again, so its null status also shows that the earlier success was wiped.
    r.variant = 4;
    EXPECT_EQ(veskar_v1_track02_loader_intake_handoff_iso_level_object_record(&r, c.record.data(), 2048, out.get()), 0);
    EXPECT_EQ(out->status, nullptr);
    // The variant goes back to the admitted 5 before the hash is changed, so that the level hash
    // is the only thing left to refuse.
    r.variant = 5;
    r.level_hash ^= 1;
    EXPECT_EQ(veskar_v1_track02_loader_intake_handoff_iso_level_object_record(&r, c.record.data(), 2048, out.get()), 0);
}

}  // namespace
