// Binary files a Saturn capture run hands back to title E's launcher,
// written from the records the engine (or a test) holds so that their
// readers accept them as they are: the launcher's four artifact kinds, the
// owner-material capture and the campaign artifact. Every header value is a
// field of the layout a test may change before writing, one at a time, to
// show what a single fault does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zorva/tools/zorva_capture_requirements.h"
#include "zorva/tools/zorva_owner_material.h"

namespace gktest {

struct ZorvaArtifactField {
    uint32_t offset, width;  // width 4 or 8
    uint64_t value;
};

// A header of fixed values followed by a payload: magic, version and
// header size at 0, 8 and 12, the payload offset, length and digest words
// where the format keeps them.
struct ZorvaArtifactLayout {
    std::string magic;
    uint32_t version = 1;
    uint32_t header_size = 0;
    std::vector<ZorvaArtifactField> fields;
    uint32_t payload_offset_at = 0, payload_length_at = 0, payload_digest_at = 0;
    std::string payload = "captured bytes";
    bool digest_given = false;  // write digest instead of the payload's own
    uint64_t digest = 0;
    bool length_given = false;  // write length instead of the payload's own
    uint32_t length = 0;
    uint32_t payload_offset_delta = 0;
    std::string tail;  // bytes past the declared end

    // The field at offset (which must exist).
    ZorvaArtifactField &at(uint32_t offset);
};

std::vector<uint8_t> zorva_artifact_bytes(const ZorvaArtifactLayout &layout);

// The launcher's four artifacts of the evidence a requirement keeps.
ZorvaArtifactLayout zorva_slev_sal_artifact_layout(const ZorvaV1SlevSalStartupAdmission &startup);
ZorvaArtifactLayout zorva_prs3_artifact_layout(const ZorvaV1Prs3MaterialAdmission &material);
ZorvaArtifactLayout zorva_vdp1_artifact_layout(const ZorvaV1Structure2FaceReplayTarget &target);
ZorvaArtifactLayout zorva_topology_artifact_layout(
    const ZorvaV1Structure3TopologyReplayTarget &target);

// An owner-material capture of the target: its values, the payload and the
// companion trace's digest and length.
ZorvaArtifactLayout zorva_owner_material_capture_layout(const ZorvaV1MaterialCaptureTarget &target,
                                                        const std::string &payload,
                                                        const std::string &trace);

// The campaign's artifact with its entries as admitted; entry_size and
// count may be restated.
struct ZorvaCampaignArtifactLayout {
    uint32_t version = 1, header_size = 32, entry_size = 56;
    bool count_given = false;
    uint32_t count = 0;
    bool digest_given = false;
    uint64_t digest = 0;
    std::string tail;
};
std::vector<uint8_t> zorva_owner_campaign_artifact(const ZorvaV1OwnerMaterialCampaign &campaign,
                                                   const ZorvaCampaignArtifactLayout &layout = {});

// A material target as the builder leaves one for a level, with values of
// its own (seed makes two targets differ in every digest); the three words
// after the fixed flags read (1, 0, 1) unless builder_words is set.
ZorvaV1MaterialCaptureTarget zorva_owner_material_target(int level, uint64_t seed,
                                                         bool builder_words = false);
// One run's capture of a target of its own (see zorva_owner_material_target)
// with its companion trace, written and admitted.
struct ZorvaOwnerCapture {
    ZorvaV1MaterialCaptureTarget target;
    std::string trace;
    std::vector<uint8_t> bytes;
    ZorvaV1OwnerMaterialAdmission admission;
};
ZorvaOwnerCapture zorva_owner_material_capture(int level, uint64_t seed,
                                               const std::string &payload = "vdp1 words");
// n campaign triples, capture i for level i % 16 with seed i.
std::vector<ZorvaV1OwnerMaterialCampaignTriple> zorva_owner_material_triples(int n);

// The witness a run states for the target.
ZorvaV1OwnerMaterialCaptureWitness zorva_owner_material_witness(
    const ZorvaV1MaterialCaptureTarget &target);

}  // namespace gktest
