// Capture requirements of title E's launcher: when a level cannot be
// admitted from the engine's own reading, the launcher records that an
// original-machine capture is required, and later takes back the local
// artifact the capture produced. Four kinds: the script/sample start-up
// ("ZVSLSC01"), the menu PRS3 material ("ZVSPRS3M"), one structure-2 face's
// VDP1 state ("ZVSVDP1C") and the structure-3 topology ("ZVS3TOP1"). Each
// artifact is a big-endian header, then a payload; it is untrusted: every
// length is checked against the bytes actually read before any payload is
// digested, and nothing is allocated from a header's claims. Every record
// is the caller's and is cleared by the operation that fills it; nothing
// here has a caller in the program.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/tools/zorva_level_admissions.h"

// A local artifact is read whole only up to this size.
inline constexpr size_t ZORVA_CAPTURE_ARTIFACT_MAX_BYTES = 64u << 20;

enum : uint32_t {
    ZORVA_CAPTURE_SLEV_SAL = 0,
    ZORVA_CAPTURE_PRS3 = 1,
    ZORVA_CAPTURE_VDP1 = 2,
    ZORVA_CAPTURE_TOPOLOGY = 3,
};

// 1 when the text is exactly 64 hexadecimal digits, either case. (The
// returned trace texts take lower case only: zorva_v1_slev_trace_is_sha256.)
int zorva_v1_launcher_sha256_text_valid(const char *text);

struct ZorvaV1CaptureRequirementHead {
    uint32_t valid, capture_required, capture_consumed, capture_imported;
    uint32_t one;
};
struct ZorvaV1CaptureRequirementTexts {
    char capture_sha256[65], artifact_sha256[65];
};

// The PRS3 menu material as the launcher admitted it.
struct ZorvaV1Prs3MaterialAdmission {
    uint32_t admitted;
    uint32_t present[2], proof[2];
    uint64_t identity[3];
    uint32_t entry, span[2], size;
    uint64_t output_fnv1a64;
};

// What the host asks a replay of: the host token and two values of its
// own, each stated again, for one level, with four proofs.
struct ZorvaV1CaptureReplayRequest {
    uint32_t valid, proof[4];
    int32_t level;
    uint64_t host_token, values[2];
    uint64_t restated[3];  // host_token, values[0], values[1]
};
// What a replay target keeps of the engine's no-draw descriptors
// (zorva_face_adjacency.h): the structure-2 face's descriptor index, its
// byte offset, the image candidate's byte count and the descriptor's
// digest; the topology's structure-1f entry, vertex count, the face's
// vertex count, its row's size and offset, the row's and the face's
// vertex rows' digests, the two success words and the normal row's digest.
struct ZorvaV1Structure2FaceDescriptorValues {
    uint32_t texture_index, record_offset;
    uint64_t pixel_size, record_fnv1a64;
};
struct ZorvaV1Structure3TopologyDescriptorValues {
    uint32_t entry, vertex_count, face_vertex_count;
    uint32_t row_size, row_offset;
    uint64_t row_fnv1a64, face_vertex_fnv1a64;
    uint32_t success[2];
    uint64_t normal_fnv1a64;
};
struct ZorvaV1Structure2FaceReplayTarget {
    uint32_t valid;
    uint64_t host_token, values[2];
    int32_t level;
    uint32_t zero;
    uint64_t level_fnv1a64, level_bytes;
    ZorvaV1Structure2FaceDescriptorValues descriptor;
    uint32_t fixed[2];  // 1, 1
    // The step a build failed at: 1 the request, 2 the level file's
    // identity, 3 the engine's no-draw readiness, 4 its descriptor.
    uint32_t refused_at;
};
struct ZorvaV1Structure3TopologyReplayTarget {
    uint32_t valid;
    uint64_t host_token, values[2];
    int32_t level;
    uint32_t zero;
    uint64_t level_fnv1a64, level_bytes;
    ZorvaV1Structure3TopologyDescriptorValues descriptor;
    uint32_t fixed[2];
    uint32_t refused_at;
};

struct ZorvaV1SlevSalCaptureRequirement {
    ZorvaV1CaptureRequirementHead head;
    uint32_t capture_mode;
    ZorvaV1CaptureRequirementTexts texts;
    ZorvaV1SlevSalStartupAdmission evidence;
    uint32_t fixed_set, fixed_clear;  // 1, 0 as built
};
struct ZorvaV1Prs3MaterialCaptureRequirement {
    ZorvaV1CaptureRequirementHead head;
    ZorvaV1CaptureRequirementTexts texts;
    ZorvaV1Prs3MaterialAdmission evidence;
    uint32_t fixed_set, fixed_clear;
};
struct ZorvaV1Vdp1CaptureRequirement {
    ZorvaV1CaptureRequirementHead head;
    uint32_t capture_mode;
    ZorvaV1CaptureRequirementTexts texts;
    ZorvaV1CaptureReplayRequest request;
    ZorvaV1Structure2FaceReplayTarget evidence;
    uint32_t fixed_set, fixed_clear;
};
struct ZorvaV1TopologyCaptureRequirement {
    ZorvaV1CaptureRequirementHead head;
    uint32_t capture_mode;
    ZorvaV1CaptureRequirementTexts texts;
    ZorvaV1CaptureReplayRequest request;
    ZorvaV1Structure3TopologyReplayTarget evidence;
    uint32_t fixed_set, fixed_clear;
};

// The evidence an import compared its artifact with, as the engine gave
// it at that moment: the script/sample admission of the start-up's host
// values and level, or the replay target rebuilt for the requirement's
// request (the one of the check's kind; the others stay zero).
struct ZorvaV1CaptureImportEvidence {
    ZorvaV1SlevSalNoDrawAdmission slev_sal;
    ZorvaV1Structure2FaceReplayTarget face;
    ZorvaV1Structure3TopologyReplayTarget topology;
};

// What a verification or an import found in an artifact: the header
// (magic, version, header size), one flag per group of compared values,
// the length and the payload; the whole file's digest and length only on
// success, and after a successful import the evidence it was held to.
struct ZorvaV1CaptureArtifactCheck {
    uint32_t kind;
    uint32_t verified, imported;
    uint32_t header, texts;
    uint32_t groups[4];
    uint32_t length, payload;
    uint64_t file_fnv1a64, file_length;
    uint32_t header_size, payload_length;
    uint64_t payload_fnv1a64;
    ZorvaV1CaptureImportEvidence evidence;
};

// Reads a local artifact whole (a regular file of 1 byte to the limit
// above): 1 with the bytes (free with free()) and their count, else 0.
int zorva_v1_launcher_read_capture_artifact(const char *path, uint8_t **bytes, size_t *length);

// Requirements: 1 built, 0 refused (valid 0, required 1).
int zorva_v1_launcher_admit_m12_m11_slev_sal_capture_required(
    const ZorvaV1SlevSalStartupAdmission *startup, const char *capture_sha256, uint32_t mode,
    const char *artifact_sha256, ZorvaV1SlevSalCaptureRequirement *out);
int zorva_v1_launcher_admit_m12_m11_prs3_material_capture_required(
    const ZorvaV1Prs3MaterialAdmission *material, const char *capture_sha256,
    const char *artifact_sha256, ZorvaV1Prs3MaterialCaptureRequirement *out);
int zorva_v1_launcher_admit_m12_m11_vdp1_capture_required(
    const ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1CaptureReplayRequest *request, const ZorvaV1Structure2FaceReplayTarget *target,
    const char *capture_sha256, uint32_t mode, const char *artifact_sha256,
    ZorvaV1Vdp1CaptureRequirement *out);
int zorva_v1_launcher_admit_m12_m11_structure3_topology_capture_required(
    const ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1CaptureReplayRequest *request, const ZorvaV1Structure3TopologyReplayTarget *target,
    const char *capture_sha256, uint32_t mode, const char *artifact_sha256,
    ZorvaV1TopologyCaptureRequirement *out);

// Verification of a local artifact against the requirement alone (no
// engine): 1 verified.
int zorva_v1_launcher_verify_m11_slev_sal_local_artifact(
    const ZorvaV1SlevSalCaptureRequirement *requirement, const uint8_t *bytes, size_t length,
    ZorvaV1CaptureArtifactCheck *out);
int zorva_v1_launcher_verify_m11_prs3_material_local_artifact(
    const ZorvaV1Prs3MaterialCaptureRequirement *requirement, const uint8_t *bytes, size_t length,
    ZorvaV1CaptureArtifactCheck *out);
int zorva_v1_launcher_verify_m11_structure2_face_vdp1_local_artifact(
    const ZorvaV1Vdp1CaptureRequirement *requirement, const char *capture_sha256,
    const char *artifact_sha256, const uint8_t *bytes, size_t length,
    ZorvaV1CaptureArtifactCheck *out);
int zorva_v1_launcher_verify_m11_structure3_topology_local_artifact(
    const ZorvaV1TopologyCaptureRequirement *requirement, const char *capture_sha256,
    const char *artifact_sha256, const uint8_t *bytes, size_t length,
    ZorvaV1CaptureArtifactCheck *out);

// Imports: as verifying, against evidence the engine gives now.
int zorva_v1_launcher_import_m11_slev_sal_capture(
    const ZorvaEngine *engine, const ZorvaV1SlevSalDirectCorpus *table,
    const ZorvaV1SlevSalCaptureRequirement *requirement, const uint8_t *bytes, size_t length,
    ZorvaV1CaptureArtifactCheck *out);
int zorva_v1_launcher_import_m11_structure2_face_vdp1_capture(
    const ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1Vdp1CaptureRequirement *requirement, const char *capture_sha256,
    const char *artifact_sha256, const uint8_t *bytes, size_t length,
    ZorvaV1CaptureArtifactCheck *out);
int zorva_v1_launcher_import_m11_structure3_topology_capture(
    const ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1TopologyCaptureRequirement *requirement, const char *capture_sha256,
    const char *artifact_sha256, const uint8_t *bytes, size_t length,
    ZorvaV1CaptureArtifactCheck *out);

// Resumptions: the requirement in its built state, rebuilt from its own
// parts, then the artifact verified and imported; out is the resumed copy
// (required 0, consumed 1, imported 1), or on a failed import the copy with
// valid 0 and required 1. The local-artifact forms verify first and give a
// cleared requirement with only its fixed flags when that fails.
int zorva_v1_launcher_resume_m12_m11_slev_sal_capture(
    const ZorvaEngine *engine, const ZorvaV1SlevSalDirectCorpus *table,
    const ZorvaV1SlevSalCaptureRequirement *requirement, const uint8_t *bytes, size_t length,
    ZorvaV1SlevSalCaptureRequirement *out, ZorvaV1CaptureArtifactCheck *check);
int zorva_v1_launcher_resume_m12_m11_prs3_material_capture(
    const ZorvaV1Prs3MaterialCaptureRequirement *requirement, const char *capture_sha256,
    const char *artifact_sha256, const uint8_t *bytes, size_t length,
    ZorvaV1Prs3MaterialCaptureRequirement *out, ZorvaV1CaptureArtifactCheck *check);
int zorva_v1_launcher_resume_m12_m11_vdp1_capture(const ZorvaEngine *engine,
                                                  const ZorvaV1LevDirectCorpus *corpus,
                                                  const ZorvaV1Vdp1CaptureRequirement *requirement,
                                                  const char *capture_sha256,
                                                  const char *artifact_sha256, const uint8_t *bytes,
                                                  size_t length, ZorvaV1Vdp1CaptureRequirement *out,
                                                  ZorvaV1CaptureArtifactCheck *check);
int zorva_v1_launcher_resume_m12_m11_vdp1_local_artifact(
    const ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1Vdp1CaptureRequirement *requirement, const char *capture_sha256,
    const char *artifact_sha256, const uint8_t *bytes, size_t length,
    ZorvaV1Vdp1CaptureRequirement *out, ZorvaV1CaptureArtifactCheck *check);
int zorva_v1_launcher_resume_m12_m11_structure3_topology_capture(
    const ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1TopologyCaptureRequirement *requirement, const char *capture_sha256,
    const char *artifact_sha256, const uint8_t *bytes, size_t length,
    ZorvaV1TopologyCaptureRequirement *out, ZorvaV1CaptureArtifactCheck *check);
int zorva_v1_launcher_resume_m12_m11_structure3_topology_local_artifact(
    const ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1TopologyCaptureRequirement *requirement, const char *capture_sha256,
    const char *artifact_sha256, const uint8_t *bytes, size_t length,
    ZorvaV1TopologyCaptureRequirement *out, ZorvaV1CaptureArtifactCheck *check);

// Replay targets, built fresh from the engine for every check.
int zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(
    const ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1CaptureReplayRequest *request, ZorvaV1Structure2FaceReplayTarget *target);
int zorva_v1_launcher_build_m11_structure3_topology_capture_replay_target(
    const ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1CaptureReplayRequest *request, ZorvaV1Structure3TopologyReplayTarget *target);
int zorva_v1_launcher_m11_structure2_face_capture_target_matches(
    const ZorvaV1Structure2FaceReplayTarget *a, const ZorvaV1Structure2FaceReplayTarget *b);
int zorva_v1_launcher_m11_structure3_topology_capture_target_matches(
    const ZorvaV1Structure3TopologyReplayTarget *a, const ZorvaV1Structure3TopologyReplayTarget *b);

struct ZorvaV1Structure2FaceReplayAdmission {
    uint32_t admitted, target_rebuilt, target_matches, evidence_imported;
    ZorvaV1Structure2FaceReplayTarget target;
};
// The target rebuilt now must equal the given one and the evidence (an
// imported VDP1 artifact) must have been imported against it.
int zorva_v1_launcher_admit_m11_structure2_face_capture_replay(
    const ZorvaEngine *engine, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1CaptureReplayRequest *request, const ZorvaV1Structure2FaceReplayTarget *target,
    const ZorvaV1CaptureArtifactCheck *evidence, ZorvaV1Structure2FaceReplayAdmission *out);

// The PRS3 start-up state of the launcher's menu.
enum : uint32_t {
    ZORVA_PRS3_STARTUP_INVALID = 0,
    ZORVA_PRS3_STARTUP_NOT_REQUIRED = 1,
    ZORVA_PRS3_STARTUP_CAPTURE_REQUIRED = 2,
    ZORVA_PRS3_STARTUP_CAPTURE_CONSUMED = 3,
};
struct ZorvaV1Prs3StartupState {
    uint32_t state;
    char text[40];
};
struct ZorvaV1Prs3StartupTransition {
    uint32_t valid, action, state;
    uint32_t capture_required, capture_consumed, policy_applies, capture_path_active;
    uint32_t action_allowed;  // actions 1 and 2
    char state_text[40], text[40];
};
// policy: null for none. The requirement may carry the check of its
// verified artifact (null: not verified).
int zorva_v1_launcher_prs3_startup_state(const uint32_t *policy,
                                         const ZorvaV1Prs3MaterialCaptureRequirement *requirement,
                                         const ZorvaV1CaptureArtifactCheck *artifact,
                                         ZorvaV1Prs3StartupState *out);
int zorva_v1_launcher_m12_prs3_startup_transition(
    const uint32_t *policy, const ZorvaV1Prs3MaterialCaptureRequirement *requirement,
    const ZorvaV1CaptureArtifactCheck *artifact, uint32_t action,
    ZorvaV1Prs3StartupTransition *out);
