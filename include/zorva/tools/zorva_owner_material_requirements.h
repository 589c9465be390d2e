// The launcher's side of owner-material captures: the requirement for one
// owner cell's material capture, its resumption and import, a campaign of
// 2 to 16 captures with its artifact, and the witnesses that start a
// dungeon from a campaign. The captures and campaigns themselves are
// admitted by zorva_owner_material.h; the requirement keeps the caller's
// target, which must agree with the one the engine builds now.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/tools/zorva_capture_requirements.h"
#include "zorva/tools/zorva_owner_material.h"
#include "zorva/tools/zorva_trace_admissions.h"

struct ZorvaV1OwnerMaterialCaptureRequirement {
    ZorvaV1CaptureRequirementHead head;
    uint32_t capture_mode;
    ZorvaV1CaptureRequirementTexts texts;
    int32_t cell, entry_index, face_ordinal;
    ZorvaV1MaterialCaptureTarget target;
    uint32_t fixed_set, fixed_clear;
};

struct ZorvaV1OwnerMaterialCaptureImport {
    uint32_t imported, trace_matches;
    ZorvaV1OwnerMaterialAdmission admission;
    ZorvaV1MaterialTraceAdmission trace;
};

struct ZorvaV1OwnerMaterialCampaignRequirement {
    ZorvaV1CaptureRequirementHead head;
    uint32_t capture_mode;
    ZorvaV1CaptureRequirementTexts texts;
    uint32_t count;
    uint32_t fixed_set, fixed_clear;
};

// A failed campaign import still carries the requirement's texts and count.
struct ZorvaV1OwnerMaterialCampaignImport {
    uint32_t imported;
    ZorvaV1CaptureRequirementTexts texts;
    uint32_t count;
    ZorvaV1OwnerMaterialCampaign campaign;
    ZorvaV1OwnerMaterialCampaignAdmission artifact;
};

struct ZorvaV1OwnerMaterialWitnessRequirement {
    uint32_t valid, witness_index, campaign_count;
};
struct ZorvaV1OwnerMaterialWitnessImport {
    uint32_t imported, names_index;
    ZorvaV1OwnerMaterialCampaignImport campaign;
    ZorvaV1OwnerMaterialArtifactPreflight preflight;
};

struct ZorvaV1OwnerMaterialMultiWitnessRequirement {
    ZorvaV1CaptureRequirementHead head;
    uint32_t capture_mode;
    ZorvaV1CaptureRequirementTexts texts;
    uint32_t campaign_count, witness_count;
    uint32_t witnesses[ZORVA_OWNER_CAMPAIGN_MAX];
    uint32_t fixed_set, fixed_clear;
};
struct ZorvaV1OwnerMaterialDungeonStart {
    uint32_t started;
    int32_t level;
    uint32_t witness_index;
    uint64_t source_fnv1a64, descriptor_fnv1a64, face_row_fnv1a32;
    ZorvaV1MaterialCaptureTarget target;
};

// 1 built; 0 with valid 0 and required 1. The engine builds the cell's
// target now (which changes nothing but its scratch records).
int zorva_v1_launcher_admit_m12_m11_owner_material_capture_required(
    ZorvaEngine *engine, int cell, int entry_index, int face_ordinal,
    const ZorvaV1MaterialCaptureTarget *target, const char *capture_sha256, uint32_t mode,
    const char *artifact_sha256, ZorvaV1OwnerMaterialCaptureRequirement *out);
// The requirement rebuilt from its parts, then the capture admitted
// against its target: out is the consumed copy.
int zorva_v1_launcher_resume_m12_m11_owner_material_capture(
    ZorvaEngine *engine, const ZorvaV1OwnerMaterialCaptureRequirement *requirement,
    const uint8_t *capture, size_t length, ZorvaV1OwnerMaterialCaptureRequirement *out,
    ZorvaV1OwnerMaterialAdmission *admission);
// As the resumption; then the companion trace must be the one the capture
// declares and the material trace is admitted with the promotion flag.
int zorva_v1_launcher_import_m12_m11_owner_material_capture(
    ZorvaEngine *engine, const ZorvaV1OwnerMaterialCaptureRequirement *requirement,
    const uint8_t *capture, size_t length, const char *trace, size_t trace_length,
    const uint8_t *raw, size_t raw_length, int promote, ZorvaV1OwnerMaterialCaptureRequirement *out,
    ZorvaV1OwnerMaterialCaptureImport *import);

int zorva_v1_launcher_export_m12_owner_material_capture_campaign_required(
    uint32_t count, const char *capture_sha256, uint32_t mode, const char *artifact_sha256,
    ZorvaV1OwnerMaterialCampaignRequirement *out);
int zorva_v1_launcher_import_m12_owner_material_capture_campaign(
    const ZorvaV1OwnerMaterialCampaignRequirement *requirement,
    const ZorvaV1OwnerMaterialCampaignTriple *triples, int count,
    ZorvaV1OwnerMaterialCampaignImport *out);
int zorva_v1_launcher_import_m12_owner_material_capture_campaign_artifact(
    const ZorvaV1OwnerMaterialCampaignRequirement *requirement,
    const ZorvaV1OwnerMaterialCampaignTriple *triples, int count, const uint8_t *artifact,
    size_t length, ZorvaV1OwnerMaterialCampaignImport *out);

int zorva_v1_launcher_admit_m12_owner_material_capture_witness_required(
    const ZorvaV1OwnerMaterialCampaignRequirement *campaign, uint32_t witness_index,
    ZorvaV1OwnerMaterialWitnessRequirement *out);
// capture: the witness's capture, named by its campaign index (its
// campaign pointer is set to the imported campaign here).
int zorva_v1_launcher_import_m12_owner_material_capture_witness(
    const ZorvaV1OwnerMaterialWitnessRequirement *witness,
    const ZorvaV1OwnerMaterialCampaignRequirement *campaign,
    const ZorvaV1OwnerMaterialCampaignTriple *triples, int count, const uint8_t *artifact,
    size_t length, const ZorvaV1OwnerMaterialCaptureArtifact *capture,
    ZorvaV1OwnerMaterialWitnessImport *out);

int zorva_v1_launcher_admit_m12_owner_material_capture_multi_witness_required(
    uint32_t campaign_count, const uint32_t *witnesses, int witness_count,
    const char *capture_sha256, uint32_t mode, const char *artifact_sha256,
    ZorvaV1OwnerMaterialMultiWitnessRequirement *out);
int zorva_v1_launcher_admit_m11_multi_witness_dungeon_capture_start(
    const ZorvaEngine *engine, const ZorvaV1OwnerMaterialMultiWitnessRequirement *requirement,
    const ZorvaV1OwnerMaterialCampaignTriple *triples, int count,
    ZorvaV1OwnerMaterialDungeonStart *out);
