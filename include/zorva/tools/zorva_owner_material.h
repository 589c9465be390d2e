// Owner-material captures of title E: the binary capture file a Saturn run
// returns for one material capture target (zorva_engine_targets.h), its
// admission against that target, the adjudication of two captures of one
// target, the preflight of a capture against a campaign entry, the campaign
// of 2 to 16 admitted captures and the campaign's binary artifact. Every
// operation reads only the records and bytes it is given (untrusted bytes,
// each length checked before it is read), allocates nothing and prints
// nothing. Values in both files are big-endian; digests are the tools'
// FNV-1a 64 (zorva_tk_bin_checks.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/tools/zorva_engine_targets.h"

inline constexpr size_t ZORVA_OWNER_MATERIAL_HEADER = 160;
inline constexpr size_t ZORVA_OWNER_CAMPAIGN_HEADER = 32;
inline constexpr size_t ZORVA_OWNER_CAMPAIGN_ENTRY = 56;
inline constexpr int ZORVA_OWNER_CAMPAIGN_MAX = 16;

// Eight bytes, the first most significant.
uint64_t capture_be64(const uint8_t *bytes);

struct ZorvaV1OwnerMaterialAdmission {
    uint32_t admitted, reserved0;
    uint64_t file_fnv1a64, file_length;
    uint64_t source_fnv1a64, descriptor_fnv1a64;
    uint32_t face_row_fnv1a32, reserved1;
    uint32_t header_size, payload_size;
    uint64_t payload_fnv1a64, trace_fnv1a64, trace_length;
    uint32_t identity, owner, face, descriptor, candidates, length, payload_digest, trace_pair;
    uint32_t admitted_word;
    uint32_t reserved2[5];
    uint64_t always_one[2];
};

struct ZorvaV1OwnerMaterialAdjudication {
    uint32_t adjudicated[4];
    uint32_t reserved[4];
    uint64_t always_one[2];
};

// What a witness of a campaign entry states, word 1 first: 4, the level,
// the descriptor index, then nine words that read 1, 1, 1, 1, 1, 0, 1, 0, 1.
struct ZorvaV1OwnerMaterialCaptureWitness {
    uint32_t words[12];
};

struct ZorvaV1OwnerMaterialCampaignTriple {
    ZorvaV1MaterialCaptureTarget target;
    ZorvaV1OwnerMaterialAdmission admission;
    ZorvaV1OwnerMaterialCaptureWitness witness;
};

struct ZorvaV1OwnerMaterialCampaignEntry {
    uint32_t valid, level;
    uint64_t source_fnv1a64, descriptor_fnv1a64, face_row_fnv1a32;
    uint64_t capture_fnv1a64, trace_fnv1a64, trace_length;
    uint32_t closing, reserved;
};

struct ZorvaV1OwnerMaterialCampaign {
    uint32_t valid, count;
    ZorvaV1OwnerMaterialCampaignEntry entries[ZORVA_OWNER_CAMPAIGN_MAX];
    uint32_t admitted[2];
    uint32_t reserved0[4];
    uint32_t one_a, reserved1, one_b, reserved2;
};

// A capture offered against one campaign entry.
struct ZorvaV1OwnerMaterialCaptureArtifact {
    const ZorvaV1OwnerMaterialCampaign *campaign;
    uint32_t campaign_index;
    const ZorvaV1MaterialCaptureTarget *target;
    const uint8_t *capture;
    size_t capture_length;
    const uint8_t *trace;
    size_t trace_length;
    const ZorvaV1OwnerMaterialCaptureWitness *witness;
};

struct ZorvaV1OwnerMaterialArtifactPreflight {
    uint32_t ready, campaign_index;
    uint64_t capture_fnv1a64, trace_fnv1a64, trace_length;
    uint32_t campaign_entry, admission, trace, witness;
    uint64_t ready_word;
    uint64_t always_one[2];
};

struct ZorvaV1OwnerMaterialCampaignAdmission {
    uint32_t admitted, reserved0;
    uint64_t file_fnv1a64, file_length;
    uint32_t count, reserved1;
    uint64_t entries_fnv1a64;
    uint32_t one_a, length, entries_digest, one_b;
    uint32_t reserved2[4];
    uint64_t always_one[2];
};

// Each returns 1 when admitted (adjudicated, ready), 0 otherwise with the
// record as described beside it; a null record: 0, nothing written.
// A refused header leaves only the two trailing words; a refused capture
// keeps its trace digest, trace length and the eight flags.
int zorva_v1_owner_material_capture_admit(const ZorvaV1MaterialCaptureTarget *target,
                                          const uint8_t *capture, size_t length,
                                          ZorvaV1OwnerMaterialAdmission *out);
int zorva_v1_owner_material_capture_adjudicate(const ZorvaV1OwnerMaterialAdmission *first,
                                               const ZorvaV1OwnerMaterialAdmission *second,
                                               ZorvaV1OwnerMaterialAdjudication *out);
int zorva_v1_owner_material_capture_artifact_preflight(
    const ZorvaV1OwnerMaterialCaptureArtifact *artifact,
    ZorvaV1OwnerMaterialArtifactPreflight *out);
// A failed campaign is all zero but its two closing ones.
int zorva_v1_owner_material_capture_campaign_admit(
    const ZorvaV1OwnerMaterialCampaignTriple *triples, int count,
    ZorvaV1OwnerMaterialCampaign *out);
int zorva_v1_owner_material_capture_campaign_artifact_admit(
    const ZorvaV1OwnerMaterialCampaign *campaign, const uint8_t *artifact, size_t length,
    ZorvaV1OwnerMaterialCampaignAdmission *out);

// 1 when the witness states the target's level and descriptor as above.
int zorva_v1_owner_material_witness_states(const ZorvaV1OwnerMaterialCaptureWitness *witness,
                                           const ZorvaV1MaterialCaptureTarget *target);
