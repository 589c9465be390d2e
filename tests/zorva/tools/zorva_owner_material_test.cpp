// Owner-material captures: a capture written from its target is admitted
// and each single fault clears only its own flag; two captures of one
// target are adjudicated only when they differ; campaigns of admitted
// captures, their binary artifact, and the preflight of a capture against
// a campaign entry with its witness. The material target cannot be built
// on the synthetic disc (it has no material plan), so the targets here are
// small records with values of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/zorva_capture_artifacts.h"
#include "zorva/tools/zorva_owner_material.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

using gktest::ZorvaArtifactLayout;

// Hashes the characters without the terminating NUL, through the same function the tool code
// offers, so an expected digest covers exactly the bytes the capture holds: fnv("payload") runs
// over 7 bytes, not 8.
uint64_t fnv(const std::string &s) {
    return zorva_v1_tools_fnv1a64(reinterpret_cast<const uint8_t *>(s.data()), s.size());
}

using Capture = gktest::ZorvaOwnerCapture;

// Builds a capture for one level and seed and reports a failure when its admission is refused.
// EXPECT is used because an ASSERT cannot stand in a function that returns a value, so a refused
// capture still reaches the caller and its later checks fail as well.
Capture admitted_capture(int level, uint64_t seed, const std::string &payload = "vdp1 words") {
    Capture c = gktest::zorva_owner_material_capture(level, seed, payload);
    EXPECT_EQ(c.admission.admitted, 1u);
    return c;
}

// Packs the eight flags into one word so that a test can compare them all at once. Bit i is set
// when f[i] is nonzero, whatever its value; with just the face flag (bit 2) clear the result is
// 0xFB. The order of f must stay the same as that of the enum in the first test, which builds its
// masks from these positions.
uint32_t flag_bits(const ZorvaV1OwnerMaterialAdmission &a) {
    const uint32_t f[8] = {a.identity,   a.owner,  a.face,           a.descriptor,
                           a.candidates, a.length, a.payload_digest, a.trace_pair};
    uint32_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= (f[i] ? 1u : 0u) << i;
    return bits;
}

TEST(ZorvaOwnerMaterial, WritersCaptureIsAdmittedAndEachFaultClearsItsOwnFlag) {
    const ZorvaV1MaterialCaptureTarget t = gktest::zorva_owner_material_target(1, 0);
    const std::string trace = "companion trace\n";
    const ZorvaArtifactLayout good =
        gktest::zorva_owner_material_capture_layout(t, "payload", trace);
    const std::vector<uint8_t> bytes = gktest::zorva_artifact_bytes(good);
    ZorvaV1OwnerMaterialAdmission a;
    // ASSERT stops the test here because the cases further down lean on this result: they edit
    // copies of the same layout, and their refusals mean nothing unless the unedited one is
    // admitted.
    ASSERT_EQ(zorva_v1_owner_material_capture_admit(&t, bytes.data(), bytes.size(), &a), 1);
    EXPECT_EQ(flag_bits(a), 0xFFu);
    EXPECT_EQ(a.admitted_word, 1u);
    EXPECT_EQ(a.file_length, bytes.size());
    // The file digest runs over the whole capture, header included, while the payload digest below
    // covers just the 7 payload bytes and the trace digest covers text that is passed to the
    // builder separately.
    EXPECT_EQ(a.file_fnv1a64, zorva_v1_tools_fnv1a64(bytes.data(), bytes.size()));
    EXPECT_EQ(a.source_fnv1a64, t.material.digest);
    EXPECT_EQ(a.payload_size, 7u);
    EXPECT_EQ(a.payload_fnv1a64, fnv("payload"));
    EXPECT_EQ(a.trace_fnv1a64, fnv(trace));
    EXPECT_EQ(a.trace_length, trace.size());

    // Positions of the flags in the word flag_bits returns. A flag added or moved there has to be
    // moved here too, or a case would name the wrong flag.
    enum { IDENTITY = 0, OWNER, FACE, DESCRIPTOR, CANDIDATES, LENGTH, PAYLOAD, TRACE };
    struct Case {
        const char *what;
        // A plain function pointer is enough because the lambdas capture nothing; they reach the
        // layout through the argument alone.
        void (*edit)(ZorvaArtifactLayout &);
        uint32_t cleared;  // flag bits the fault clears
    } cases[] = {
        {"another level", [](ZorvaArtifactLayout &s) { s.at(16).value = 2; }, 1u << IDENTITY},
        {"another source byte count", [](ZorvaArtifactLayout &s) { s.at(32).value += 1; },
         1u << IDENTITY},
        {"another owner row", [](ZorvaArtifactLayout &s) { s.at(48).value += 1; }, 1u << OWNER},
        {"another structure-1a index", [](ZorvaArtifactLayout &s) { s.at(64).value += 1; },
         1u << OWNER},
        {"another face", [](ZorvaArtifactLayout &s) { s.at(80).value += 1; }, 1u << FACE},
        {"another descriptor", [](ZorvaArtifactLayout &s) { s.at(96).value += 1; },
         1u << DESCRIPTOR},
        {"another palette candidate", [](ZorvaArtifactLayout &s) { s.at(120).value ^= 1; },
         1u << CANDIDATES},
        // One byte past the declared payload: the length fails and the
        // payload is not digested, so its flag stays clear too.
        {"one byte longer", [](ZorvaArtifactLayout &s) { s.tail = "x"; },
         (1u << LENGTH) | (1u << PAYLOAD)},
        {"a payload offset past the header",
         [](ZorvaArtifactLayout &s) { s.payload_offset_delta = 1; },
         (1u << LENGTH) | (1u << PAYLOAD)},
        {"an empty payload", [](ZorvaArtifactLayout &s) { s.payload.clear(); },
         (1u << LENGTH) | (1u << PAYLOAD)},
        {"a declared length past the file",
         [](ZorvaArtifactLayout &s) {
             // A 32-bit sum of the 160-byte header and this length would wrap to 159, a value
             // below the real file size, so the case also covers overflow in the length check. The
             // given value takes effect through length_given.
             s.length_given = true;
             s.length = 0xFFFFFFFFu;
         },
         (1u << LENGTH) | (1u << PAYLOAD)},
        {"another payload digest",
         [](ZorvaArtifactLayout &s) {
             // The text hashed here differs from the payload in its last letter, so the digest is
             // well formed but belongs to other bytes. The length is untouched, which is why its
             // flag stays set while the payload flag falls.
             s.digest_given = true;
             s.digest = fnv("payloae");
         },
         1u << PAYLOAD},
        {"no trace length", [](ZorvaArtifactLayout &s) { s.at(152).value = 0; }, 1u << TRACE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts again from the good layout, so a fault from one case cannot carry over into the
        // next and clear a second flag.
        ZorvaArtifactLayout s = good;
        c.edit(s);
        const std::vector<uint8_t> b = gktest::zorva_artifact_bytes(s);
        // The record a is shared with the admitted call above and still holds that call's digests
        // when the loop begins. The zero checks below therefore show that a refusal overwrites old
        // results and does not merely leave them unset.
        EXPECT_EQ(zorva_v1_owner_material_capture_admit(&t, b.data(), b.size(), &a), 0);
        // Compares the whole word, so a flag that falls without being listed fails the case as
        // surely as one that wrongly stays set. For one extra byte the mask is 0x20 | 0x40, and
        // the expected word is 0xFF & ~0x60 = 0x9F.
        EXPECT_EQ(flag_bits(a), 0xFFu & ~c.cleared);
        EXPECT_EQ(a.admitted, 0u);
        // A refused capture keeps only its trace facts besides the flags.
        EXPECT_EQ(a.file_fnv1a64, 0u);
        EXPECT_EQ(a.source_fnv1a64, 0u);
        EXPECT_EQ(a.always_one[0] & a.always_one[1], 1u);
    }
}

TEST(ZorvaOwnerMaterial, HeaderAndTargetRefusalsLeaveOnlyTheTrailingWords) {
    const ZorvaV1MaterialCaptureTarget t = gktest::zorva_owner_material_target(1, 0);
    const ZorvaArtifactLayout good =
        gktest::zorva_owner_material_capture_layout(t, "payload", "tr");
    const std::vector<uint8_t> bytes = gktest::zorva_artifact_bytes(good);
    std::vector<uint8_t> magic = bytes;
    // Changes one byte of the magic and leaves all the rest as admitted, so nothing but the magic
    // can be the reason for the refusal.
    magic[7] = '2';
    ZorvaArtifactLayout v2 = good;
    v2.version = 2;
    ZorvaArtifactLayout h = good;
    h.header_size = 168;  // the payload still at 160: the header word alone differs
    // One byte less than the 160-byte header, the largest size that is still too short to hold
    // one.
    const std::vector<uint8_t> short_file(bytes.begin(), bytes.begin() + 159);
    const ZorvaV1MaterialCaptureTarget as_built = gktest::zorva_owner_material_target(1, 0, true);
    ZorvaV1MaterialCaptureTarget not_fixed = t;
    // This starts from the accepted target and sets one flag, whereas as_built differs in the
    // words the builder leaves 0, so the two cases cover separate conditions on the target.
    not_fixed.fixed[2] = 1;
    struct Case {
        const char *what;
        const ZorvaV1MaterialCaptureTarget *target;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"another magic", &t, magic},
        {"version 2", &t, gktest::zorva_artifact_bytes(v2)},
        {"another header size", &t, gktest::zorva_artifact_bytes(h)},
        {"shorter than a header", &t, short_file},
        // The builder leaves the three words after the fixed flags 0.
        {"a target as the builder leaves it", &as_built, bytes},
        {"a target whose third fixed flag is set", &not_fixed, bytes},
        {"no target", nullptr, bytes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaV1OwnerMaterialAdmission a;
        EXPECT_EQ(
            zorva_v1_owner_material_capture_admit(c.target, c.bytes.data(), c.bytes.size(), &a), 0);
        // No flag survives, unlike the single faults of the previous test. A bad header or target
        // ends the check before the separate comparisons count, and the zero trace length tells
        // this refusal from one that keeps its trace facts.
        EXPECT_EQ(flag_bits(a), 0u);
        EXPECT_EQ(a.trace_length, 0u);
        EXPECT_EQ(a.always_one[0] & a.always_one[1], 1u);
    }
    EXPECT_EQ(zorva_v1_owner_material_capture_admit(&t, bytes.data(), bytes.size(), nullptr), 0);
}

TEST(ZorvaOwnerMaterial, OnlyTwoDifferentCapturesOfOneTargetAreAdjudicated) {
    const Capture first = admitted_capture(1, 0, "first run");
    // The second capture is put together by hand because it must share the first one's target yet
    // carry a payload and a trace of its own. Both the file digest and the trace digest then
    // differ, as two separate runs would have it.
    Capture second;
    second.target = first.target;
    second.trace = "second trace\n";
    second.bytes = gktest::zorva_artifact_bytes(
        gktest::zorva_owner_material_capture_layout(first.target, "second run", second.trace));
    ASSERT_EQ(zorva_v1_owner_material_capture_admit(&second.target, second.bytes.data(),
                                                    second.bytes.size(), &second.admission),
              1);
    // Same level as the first capture but another seed, so an equal level is not enough to make
    // two targets the same.
    const Capture other_target = admitted_capture(1, 9);
    // Copies the second admission and replaces its trace digest alone. The file digests still
    // differ, so the refusal of this pair shows that the traces have to differ as well.
    ZorvaV1OwnerMaterialAdmission same_trace = second.admission;
    same_trace.trace_fnv1a64 = first.admission.trace_fnv1a64;
    struct Case {
        const char *what;
        const ZorvaV1OwnerMaterialAdmission *b;
        int adjudicated;
    } cases[] = {
        {"two runs of one target", &second.admission, 1},
        {"the same capture twice", &first.admission, 0},
        {"a capture of another target", &other_target.admission, 0},
        {"another capture with the same trace", &same_trace, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaV1OwnerMaterialAdjudication r;
        EXPECT_EQ(zorva_v1_owner_material_capture_adjudicate(&first.admission, c.b, &r),
                  c.adjudicated);
        // The adjudicated words move together: all are 1 for an accepted pair and all are 0 for a
        // refused one, with no partial result to read.
        for (uint32_t w : r.adjudicated) EXPECT_EQ(w, (uint32_t)c.adjudicated);
        EXPECT_EQ(r.always_one[0] & r.always_one[1], 1u);
    }
}

std::vector<ZorvaV1OwnerMaterialCampaignTriple> triples(int n) {
    return gktest::zorva_owner_material_triples(n);
}

TEST(ZorvaOwnerMaterial, CampaignOfTwoToSixteenDistinctCaptures) {
    std::vector<ZorvaV1OwnerMaterialCampaignTriple> three = triples(3);
    ZorvaV1OwnerMaterialCampaign c;
    ASSERT_EQ(zorva_v1_owner_material_capture_campaign_admit(three.data(), 3, &c), 1);
    EXPECT_EQ(c.count, 3u);
    // Triple i belongs to level i, so the third entry has level 2. The array is longer than the
    // count, and the entry just past it stays invalid.
    EXPECT_EQ(c.entries[2].level, 2u);
    EXPECT_EQ(c.entries[2].capture_fnv1a64, three[2].admission.file_fnv1a64);
    EXPECT_EQ(c.entries[2].closing, 1u);
    EXPECT_EQ(c.entries[3].valid, 0u);
    std::vector<ZorvaV1OwnerMaterialCampaignTriple> sixteen = triples(16);
    EXPECT_EQ(zorva_v1_owner_material_capture_campaign_admit(sixteen.data(), 16, &c), 1);

    std::vector<ZorvaV1OwnerMaterialCampaignTriple> seventeen = triples(17);
    seventeen[16].target.level_index = 0;  // the count alone refuses it
    struct Case {
        const char *what;
        std::vector<ZorvaV1OwnerMaterialCampaignTriple> v;
        int count;
    } cases[] = {
        {"one capture", three, 1},
        {"seventeen captures", seventeen, 17},
    };
    // Copied into a vector because the cases that follow need triples edited in several steps,
    // which the initialiser above has no room for.
    std::vector<Case> more(std::begin(cases), std::end(cases));
    {
        // Two captures of one level, everything else different.
        std::vector<ZorvaV1OwnerMaterialCampaignTriple> v = triples(2);
        // Level 0 is already taken by v[0], while seed 7 gives this capture other digests. The
        // level is thus the one thing the two have in common.
        const Capture again = admitted_capture(0, 7);
        v[1] = {again.target, again.admission, gktest::zorva_owner_material_witness(again.target)};
        more.push_back({"two triples for one level", v, 2});
    }
    {
        std::vector<ZorvaV1OwnerMaterialCampaignTriple> v = triples(3);
        // The campaign call receives records and no file bytes, so editing the digest is enough to
        // stage a repeat. Entries 0 and 2 are not neighbours, which means a check of adjacent
        // pairs alone would miss it.
        v[2].admission.file_fnv1a64 = v[0].admission.file_fnv1a64;
        more.push_back({"a repeated capture digest", v, 3});
    }
    {
        std::vector<ZorvaV1OwnerMaterialCampaignTriple> v = triples(3);
        v[1].admission.trace_fnv1a64 = v[0].admission.trace_fnv1a64;
        more.push_back({"a repeated trace digest", v, 3});
    }
    {
        std::vector<ZorvaV1OwnerMaterialCampaignTriple> v = triples(3);
        // The target's digest and the admission's source digest are equal in an admitted capture,
        // so both are changed together. Changing one would make the triple disagree with itself
        // and hide the repeat this case is about.
        v[1].target.material.digest = v[0].target.material.digest;
        v[1].admission.source_fnv1a64 = v[0].admission.source_fnv1a64;
        more.push_back({"a repeated source digest", v, 3});
    }
    {
        std::vector<ZorvaV1OwnerMaterialCampaignTriple> v = triples(2);
        // The array counts from 0 and the case names count from 1, so words[9] is word 10.
        v[1].witness.words[9] = 0;
        more.push_back({"a witness with word 10 clear", v, 2});
    }
    {
        std::vector<ZorvaV1OwnerMaterialCampaignTriple> v = triples(2);
        v[1].admission.face = 0;
        more.push_back({"an admission without its face flag", v, 2});
    }
    {
        std::vector<ZorvaV1OwnerMaterialCampaignTriple> v = triples(2);
        v[0].target.reserved[0] = 0;
        more.push_back({"a target as the builder leaves it", v, 2});
    }
    for (const Case &k : more) {
        SCOPED_TRACE(k.what);
        // When the loop starts, c still holds the admitted campaign of sixteen, so the zero count
        // and the invalid first entry show that a refusal clears the previous result.
        EXPECT_EQ(zorva_v1_owner_material_capture_campaign_admit(k.v.data(), k.count, &c), 0);
        EXPECT_EQ(c.valid, 0u);
        EXPECT_EQ(c.count, 0u);
        EXPECT_EQ(c.entries[0].valid, 0u);
        EXPECT_EQ(c.one_a & c.one_b, 1u);
    }
}

TEST(ZorvaOwnerMaterial, CampaignArtifactMatchesTheCampaignEntryByEntry) {
    std::vector<ZorvaV1OwnerMaterialCampaignTriple> three = triples(3);
    ZorvaV1OwnerMaterialCampaign c;
    ASSERT_EQ(zorva_v1_owner_material_capture_campaign_admit(three.data(), 3, &c), 1);
    const std::vector<uint8_t> good = gktest::zorva_owner_campaign_artifact(c);
    ZorvaV1OwnerMaterialCampaignAdmission a;
    ASSERT_EQ(
        zorva_v1_owner_material_capture_campaign_artifact_admit(&c, good.data(), good.size(), &a),
        1);
    // A 32-byte header and 56 bytes for an entry: three entries give 32 + 168 = 200 bytes.
    EXPECT_EQ(a.file_length, 32u + 56u * 3u);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(a.length & a.entries_digest, 1u);

    ZorvaV1OwnerMaterialCampaign changed = c;
    // The artifact is built from the changed campaign, so its own length and entries digest agree
    // with its contents. Just the comparison with the entries of c can refuse it, which is why its
    // row expects 1 and 1.
    changed.entries[1].trace_length += 1;
    const std::vector<uint8_t> other_entry = gktest::zorva_owner_campaign_artifact(changed);
    gktest::ZorvaCampaignArtifactLayout size64, count2, longer, digest, version;
    size64.entry_size = 64;
    count2.count_given = true;
    count2.count = 2;
    longer.tail = "x";
    digest.digest_given = true;
    digest.digest = 1;
    version.version = 2;
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        // The two flags show how far the check came. A wrong size, count or version leaves both 0,
        // a wrong digest leaves length at 1, and a foreign entry leaves both at 1 although the
        // artifact is refused.
        uint32_t length, entries_digest;
    } cases[] = {
        {"an entry size of 64", gktest::zorva_owner_campaign_artifact(c, size64), 0, 0},
        {"a count other than the campaign's", gktest::zorva_owner_campaign_artifact(c, count2), 0,
         0},
        {"version 2", gktest::zorva_owner_campaign_artifact(c, version), 0, 0},
        {"one byte longer", gktest::zorva_owner_campaign_artifact(c, longer), 0, 0},
        {"another entries digest", gktest::zorva_owner_campaign_artifact(c, digest), 1, 0},
        {"an entry the campaign does not hold", other_entry, 1, 1},
        {"a header alone", std::vector<uint8_t>(good.begin(), good.begin() + 32), 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(zorva_v1_owner_material_capture_campaign_artifact_admit(&c, k.bytes.data(),
                                                                          k.bytes.size(), &a),
                  0);
        EXPECT_EQ(a.admitted, 0u);
        EXPECT_EQ(a.length, k.length);
        EXPECT_EQ(a.entries_digest, k.entries_digest);
        EXPECT_EQ(a.file_length, 0u);
    }
    ZorvaV1OwnerMaterialCampaign not_admitted = c;
    // The artifact is still the good one; clearing one admitted word of the campaign is enough to
    // refuse it.
    not_admitted.admitted[1] = 0;
    EXPECT_EQ(zorva_v1_owner_material_capture_campaign_artifact_admit(&not_admitted, good.data(),
                                                                      good.size(), &a),
              0);
}

TEST(ZorvaOwnerMaterial, PreflightOfACaptureAgainstItsCampaignEntry) {
    std::vector<ZorvaV1OwnerMaterialCampaignTriple> v = triples(3);
    ZorvaV1OwnerMaterialCampaign c;
    ASSERT_EQ(zorva_v1_owner_material_capture_campaign_admit(v.data(), 3, &c), 1);
    // Entry 1 again, as its run wrote it.
    const Capture one = admitted_capture(1, 1);
    ZorvaV1OwnerMaterialCaptureWitness w = gktest::zorva_owner_material_witness(one.target);
    // The record holds raw pointers to the campaign, target, capture bytes, trace and witness, so
    // these locals must outlive each call. The rest of the test changes one member at a time and
    // puts it back before the next fault.
    ZorvaV1OwnerMaterialCaptureArtifact art{&c,
                                            1,
                                            &one.target,
                                            one.bytes.data(),
                                            one.bytes.size(),
                                            reinterpret_cast<const uint8_t *>(one.trace.data()),
                                            one.trace.size(),
                                            &w};
    ZorvaV1OwnerMaterialArtifactPreflight p;
    ASSERT_EQ(zorva_v1_owner_material_capture_artifact_preflight(&art, &p), 1);
    EXPECT_EQ(p.ready_word, 1u);
    EXPECT_EQ(p.capture_fnv1a64, c.entries[1].capture_fnv1a64);

    struct Case {
        const char *what;
        // Index into words, one less than the number in the case name. Read together, the rows
        // give the accepted form: word 1 is 4, words 2 and 3 match the target, words 4, 8, 10 and
        // 12 are set, and words 9 and 11 are clear.
        int word;  // 0-based
        uint32_t value;
    } witness_cases[] = {
        {"word 1 other than 4", 0, 3}, {"another level", 1, 2}, {"another descriptor", 2, 5},
        {"word 4 clear", 3, 0},        {"word 8 clear", 7, 0},  {"word 9 set", 8, 1},
        {"word 10 clear", 9, 0},       {"word 11 set", 10, 1},  {"word 12 clear", 11, 0},
    };
    for (const Case &k : witness_cases) {
        SCOPED_TRACE(k.what);
        ZorvaV1OwnerMaterialCaptureWitness bad = w;
        bad.words[k.word] = k.value;
        art.witness = &bad;
        EXPECT_EQ(zorva_v1_owner_material_capture_artifact_preflight(&art, &p), 0);
        EXPECT_EQ(p.witness, 0u);
        EXPECT_EQ(p.admission & p.trace & p.campaign_entry, 1u);
    }
    // bad went out of scope with the loop, so the pointer has to return to w before the next call
    // reads it.
    art.witness = &w;

    // Kept in a named string because art stores its address; a temporary would be gone before the
    // preflight runs. The added space changes both length and digest, yet the campaign entry flag
    // stays set, as it does not depend on the trace passed here.
    const std::string other_trace = one.trace + " ";
    art.trace = reinterpret_cast<const uint8_t *>(other_trace.data());
    art.trace_length = other_trace.size();
    EXPECT_EQ(zorva_v1_owner_material_capture_artifact_preflight(&art, &p), 0);
    EXPECT_EQ(p.trace, 0u);
    EXPECT_EQ(p.campaign_entry, 1u);
    art.trace = reinterpret_cast<const uint8_t *>(one.trace.data());
    art.trace_length = one.trace.size();

    // The capture, trace and witness still belong to entry 1. The witness flag therefore holds and
    // the campaign entry flag alone shows the mismatch.
    art.campaign_index = 2;  // another entry's row
    EXPECT_EQ(zorva_v1_owner_material_capture_artifact_preflight(&art, &p), 0);
    EXPECT_EQ(p.campaign_entry, 0u);
    EXPECT_EQ(p.witness, 1u);
    // Valid indexes are 0 to 2 for a count of 3, so this is the first one outside. Here even the
    // admission flag stays 0, although the capture itself is unchanged.
    art.campaign_index = 3;  // past the count
    EXPECT_EQ(zorva_v1_owner_material_capture_artifact_preflight(&art, &p), 0);
    EXPECT_EQ(p.admission, 0u);
    EXPECT_EQ(p.always_one[0] & p.always_one[1], 1u);
}

}  // namespace
