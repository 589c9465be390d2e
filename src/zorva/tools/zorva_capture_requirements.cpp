/*
 * Decides whether a launcher capture artifact belongs to the state it claims to record, and tracks
 * that decision in requirement records. An admit call builds a requirement from complete evidence
 * and two SHA-256 texts; verify compares an artifact's header and payload with that evidence;
 * import, where present, first rebuilds the evidence from the engine and corpus. Resume chains
 * these steps and marks the requirement consumed. The four artifact kinds share one table-driven
 * checker, and the replay targets for structure 2 faces and structure 3 topology share one set of
 * preconditions. The last part turns a PRS3 requirement and its check into a start-up state.
 */
#include "zorva/tools/zorva_capture_requirements.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_bytes.h"
#include "zorva/world/zorva_face_adjacency.h"
#include "zorva/tools/zorva_owner_material.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

// Accepts both letter cases. A shorter string stops at its NUL, which is no hex digit, so s[64] is
// read only after 64 digits have been seen.
int zorva_v1_launcher_sha256_text_valid(const char *s) {
    if (!s) return 0;
    for (int i = 0; i < 64; ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return 0;
    }
    return s[64] == 0;
}

int zorva_v1_launcher_read_capture_artifact(const char *path, uint8_t **bytes, size_t *length) {
    if (!path || !bytes || !length) return 0;
    return asset_read_regular_file(path, 1, ZORVA_CAPTURE_ARTIFACT_MAX_BYTES, bytes, length);
}

namespace {

// ---- the artifact formats ----

// One header value and the group of compared values it belongs to; group 3
// of some formats holds values that need only be nonzero.
struct HeaderValue {
    // A width other than 8 is read as 4 bytes. The group must be 0 to 3 because it indexes the
    // arrays of four in check_artifact, and expected is ignored when nonzero_only is set.
    uint32_t offset, width, group;
    uint64_t expected;
    bool nonzero_only;
};

// The three *_at members are byte positions inside the header where the payload's offset, length
// and digest are stored, not the values themselves. For "ZVSLSC01" the offset is read at 72, the
// length at 76 and the digest at 80.
struct Format {
    const char *magic;
    uint32_t header_size, payload_offset_at, payload_length_at, payload_digest_at;
};

// Indexed directly by the artifact kind, so the rows must stay in the order of the ZORVA_CAPTURE_
// constants. A header size here must also cover the last value its checker reads: in "ZVSVDP1C"
// that is 8 bytes at 128, which ends at 136.
const Format kFormats[4] = {
    {"ZVSLSC01", 96, 72, 76, 80},
    {"ZVSPRS3M", 96, 64, 68, 72},
    {"ZVSVDP1C", 136, 88, 92, 96},
    {"ZVS3TOP1", 124, 108, 112, 116},
};

uint64_t read_value(const uint8_t *p, const HeaderValue &v) {
    return v.width == 8 ? capture_be64(p + v.offset) : gk_be32(p + v.offset);
}

void clear_check(ZorvaV1CaptureArtifactCheck *out, uint32_t kind) {
    std::memset(out, 0, sizeof *out);
    out->kind = kind;
}

// Checks the header and payload of one artifact; the lengths are those of
// the bytes given, so a header's claim is never trusted beyond them.
bool check_artifact(uint32_t kind, const uint8_t *p, size_t length,
                    std::initializer_list<HeaderValue> values, ZorvaV1CaptureArtifactCheck *out) {
    // No range check is made on kind; the callers in this file pass one of the four constants.
    const Format &f = kFormats[kind];
    // The length test comes first so that the magic, the version word, the payload fields and the
    // listed values can be read without running past the bytes given.
    if (!p || length < f.header_size || std::memcmp(p, f.magic, 8) != 0 || gk_be32(p + 8) != 1 ||
        gk_be32(p + 12) != f.header_size)
        return false;
    // Flags are set as the check advances and stay set when a later step fails, so a caller can
    // see from a refused artifact how far it got.
    out->header = 1;
    uint32_t failed[4] = {0, 0, 0, 0};
    uint32_t present[4] = {0, 0, 0, 0};
    for (const HeaderValue &v : values) {
        // A group fails as soon as one of its values does, and the loop carries on so that the
        // other groups still get their own result.
        present[v.group] = 1;
        const uint64_t got = read_value(p, v);
        if (v.nonzero_only ? got == 0 : got != v.expected) failed[v.group] = 1;
    }
    // A group with no values reports 0 here although it does not count as a failure. A reader of
    // out->groups must therefore know which groups the format uses.
    for (int g = 0; g < 4; ++g) out->groups[g] = present[g] && !failed[g];
    const uint32_t offset = gk_be32(p + f.payload_offset_at);
    const uint32_t payload = gk_be32(p + f.payload_length_at);
    const uint64_t digest = capture_be64(p + f.payload_digest_at);
    // The payload must start right after the header and run to the end of the file, with no gap
    // and no trailing bytes. With a 96-byte header and a payload of 32 the file must be 128 bytes.
    // The sum is made in 64 bits because a payload of 0xFFFFFFFF plus 96 would wrap to 95 in 32.
    out->length = offset == f.header_size && payload != 0 &&
                  (uint64_t)length == (uint64_t)f.header_size + payload;
    // Only a payload whose length is the file's own is digested.
    out->payload =
        out->length && digest != 0 && zorva_v1_tools_fnv1a64(p + f.header_size, payload) == digest;
    bool groups = true;
    // This is where an unused group is let through: it passes when no value was listed for it.
    for (int g = 0; g < 4; ++g) groups = groups && (out->groups[g] || !present[g]);
    if (!groups || !out->length || !out->payload) return false;
    // The file digest and sizes are filled in only after the header, groups, length and payload
    // have passed, so a nonzero file_fnv1a64 is itself a sign of an accepted artifact. The replay
    // admission relies on that.
    out->file_fnv1a64 = zorva_v1_tools_fnv1a64(p, length);
    out->file_length = length;
    out->header_size = f.header_size;
    out->payload_length = payload;
    out->payload_fnv1a64 = digest;
    return true;
}

// Group 0 holds the host values, group 1 the four start-up digests and group 2 the task body
// digest. Group 3 is unused, so groups[3] stays 0 even for an artifact that verifies.
bool check_slev_sal(const ZorvaV1SlevSalStartupAdmission &e, const uint8_t *p, size_t n,
                    ZorvaV1CaptureArtifactCheck *out) {
    return check_artifact(ZORVA_CAPTURE_SLEV_SAL, p, n,
                          {{16, 8, 0, e.head.host.save_card, false},
                           {24, 8, 0, e.head.host.menu_bpk_host, false},
                           {32, 8, 0, e.head.host.save_card_length, false},
                           {40, 8, 1, e.digests[0], false},
                           {48, 8, 1, e.digests[1], false},
                           {56, 8, 1, e.digests[2], false},
                           {64, 8, 1, e.digests[3], false},
                           {88, 8, 2, e.task_body.row.digests[0], false}},
                          out);
}

// The identity values are stored in reverse: identity[2] at 16 and identity[0] at 32. The two
// values at 80 and 88 have nothing to be compared with and must just be nonzero, which means this
// format fills all four groups.
bool check_prs3(const ZorvaV1Prs3MaterialAdmission &e, const uint8_t *p, size_t n,
                ZorvaV1CaptureArtifactCheck *out) {
    return check_artifact(ZORVA_CAPTURE_PRS3, p, n,
                          {{16, 8, 0, e.identity[2], false},
                           {24, 8, 0, e.identity[1], false},
                           {32, 8, 0, e.identity[0], false},
                           {40, 4, 1, e.entry, false},
                           {44, 4, 1, e.span[0], false},
                           {48, 4, 1, e.span[1], false},
                           {52, 4, 1, e.size, false},
                           {56, 8, 2, e.output_fnv1a64, false},
                           {80, 8, 3, 0, true},
                           {88, 8, 3, 0, true}},
                          out);
}

// Takes the target rather than the requirement, so that verify can pass the stored evidence and
// import the freshly rebuilt one. Group 0 ties the artifact to the host, group 1 to the level data
// and group 2 to the descriptor, while the four values of group 3 need only be nonzero.
bool check_vdp1(const ZorvaV1Structure2FaceReplayTarget &t, const uint8_t *p, size_t n,
                ZorvaV1CaptureArtifactCheck *out) {
    const ZorvaV1Structure2FaceDescriptorValues &d = t.descriptor;
    return check_artifact(ZORVA_CAPTURE_VDP1, p, n,
                          {{16, 8, 0, t.host_token, false},
                           {24, 8, 0, t.values[0], false},
                           {32, 8, 0, t.values[1], false},
                           {40, 8, 1, t.level_fnv1a64, false},
                           {48, 8, 1, t.level_bytes, false},
                           {56, 8, 2, d.texture_index, false},
                           {64, 8, 2, d.record_offset, false},
                           {72, 8, 2, d.pixel_size, false},
                           {80, 8, 2, d.record_fnv1a64, false},
                           {104, 8, 3, 0, true},
                           {112, 8, 3, 0, true},
                           {120, 8, 3, 0, true},
                           {128, 8, 3, 0, true}},
                          out);
}

// Unlike the VDP1 format, group 3 is compared here too: the two success words, which the target
// builder requires to be 1, and the normal digest. The values from 56 to 72 and the success words
// are 4 bytes wide, the others 8.
bool check_topology(const ZorvaV1Structure3TopologyReplayTarget &t, const uint8_t *p, size_t n,
                    ZorvaV1CaptureArtifactCheck *out) {
    const ZorvaV1Structure3TopologyDescriptorValues &d = t.descriptor;
    return check_artifact(ZORVA_CAPTURE_TOPOLOGY, p, n,
                          {{16, 8, 0, t.host_token, false},
                           {24, 8, 0, t.values[0], false},
                           {32, 8, 0, t.values[1], false},
                           {40, 8, 1, t.level_fnv1a64, false},
                           {48, 8, 1, t.level_bytes, false},
                           {56, 4, 2, d.entry, false},
                           {60, 4, 2, d.vertex_count, false},
                           {64, 4, 2, d.face_vertex_count, false},
                           {68, 4, 2, d.row_size, false},
                           {72, 4, 2, d.row_offset, false},
                           {76, 8, 2, d.row_fnv1a64, false},
                           {84, 8, 2, d.face_vertex_fnv1a64, false},
                           {92, 4, 3, d.success[0], false},
                           {96, 4, 3, d.success[1], false},
                           {100, 8, 3, d.normal_fnv1a64, false}},
                          out);
}

// ---- requirements ----

void copy_text(char (&to)[65], const char *from) {
    // Copies a fixed 64 bytes, so the source must already have passed the SHA-256 text check.
    std::memcpy(to, from, 64);
    to[64] = 0;
}

// The state of a requirement that has not been admitted: capture_required is set but valid is 0.
// The admit calls set valid last, once the evidence is in place.
template <class Requirement>
void start_requirement(Requirement *out) {
    std::memset(out, 0, sizeof *out);
    out->head.capture_required = 1;
    out->head.one = 1;
    out->fixed_set = 1;
}

// True just for a requirement that was admitted and not yet resumed. Since mark_resumed clears
// capture_required and mark_failed_import clears valid, neither result can be verified, imported
// or resumed again.
template <class Requirement>
bool built_state(const Requirement &r) {
    return r.head.valid == 1 && r.head.capture_required == 1 && r.head.capture_consumed == 0 &&
           r.head.capture_imported == 0 && r.head.one == 1 && r.fixed_set == 1 &&
           r.fixed_clear == 0;
}

template <class Requirement>
bool texts_and_mode(const char *capture, const char *artifact, uint32_t mode, Requirement *out) {
    if (!zorva_v1_launcher_sha256_text_valid(capture) ||
        !zorva_v1_launcher_sha256_text_valid(artifact))
        return false;
    if (mode < 1 || mode > 3) return false;
    // Nothing is written before both texts and the mode have passed. The caller may still refuse
    // for another reason afterwards, in which case it has to reset the requirement.
    out->capture_mode = mode;
    copy_text(out->texts.capture_sha256, capture);
    copy_text(out->texts.artifact_sha256, artifact);
    return true;
}

// Comparing 65 bytes includes the terminator. The comparison is case-sensitive, so the same digest
// written in upper case passes the format check but does not match a stored lower-case one.
bool same_texts(const ZorvaV1CaptureRequirementTexts &t, const char *capture,
                const char *artifact) {
    return zorva_v1_launcher_sha256_text_valid(capture) &&
           zorva_v1_launcher_sha256_text_valid(artifact) &&
           std::memcmp(t.capture_sha256, capture, 65) == 0 &&
           std::memcmp(t.artifact_sha256, artifact, 65) == 0;
}

// These digests become the expected values in check_slev_sal. Requiring them to be nonzero keeps
// an artifact whose header fields are blank from matching evidence that was never filled in.
bool startup_complete(const ZorvaV1SlevSalStartupAdmission &s) {
    if (s.head.admitted != 1 || s.head.refused_at != 0 || s.head.fixed[0] != 1 ||
        s.head.fixed[1] != 1 || s.head.fixed[2] != 1)
        return false;
    for (int i = 0; i < 4; ++i)
        if (s.status[i] != 1 || s.digests[i] == 0) return false;
    return s.task_body.row.digests[0] != 0;
}

bool prs3_complete(const ZorvaV1Prs3MaterialAdmission &m) {
    return m.admitted == 1 && m.present[0] == 1 && m.present[1] == 1 && m.proof[0] == 1 &&
           m.proof[1] == 1 && m.output_fnv1a64 != 0;
}

// Leaves valid at 1. This flag pattern is what consumed_and_verified looks for in a PRS3
// requirement.
template <class Requirement>
void mark_resumed(Requirement *r) {
    r->head.capture_required = 0;
    r->head.capture_consumed = 1;
    r->head.capture_imported = 1;
}

// Keeps the texts and evidence for the caller to inspect, but clearing valid means a new attempt
// must start from the earlier requirement and not from this one.
template <class Requirement>
void mark_failed_import(Requirement *r) {
    r->head.valid = 0;
    r->head.capture_required = 1;
}

// A cleared requirement that keeps only its fixed flags.
template <class Requirement>
void cleared(Requirement *r) {
    // Here capture_required ends up 0, whereas start_requirement leaves it at 1. The
    // local-artifact resumes use this form when the artifact itself does not verify.
    std::memset(r, 0, sizeof *r);
    r->head.one = 1;
    r->fixed_set = 1;
}

// The restated array must repeat the host token and both values, so a request that was changed in
// one place alone is refused. The level range matters to replay_refusal, which uses the level as
// an array index.
bool request_valid(const ZorvaV1CaptureReplayRequest &q) {
    return q.valid == 1 && q.proof[0] == 1 && q.proof[1] == 1 && q.proof[2] == 1 &&
           q.proof[3] == 1 && q.level >= 0 && q.level < ZORVA_DIRECT_LEVELS &&
           q.restated[0] == q.host_token && q.restated[1] == q.values[0] &&
           q.restated[2] == q.values[1];
}

// The checks every replay target rests on, up to the engine's no-draw
// readiness for the corpus entry, whose record comes back in *receipt: 0,
// or the step that failed.
uint32_t replay_refusal(const ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus,
                        const ZorvaV1CaptureReplayRequest *q,
                        ZorvaV1DirectLevDungeonReceipt *receipt) {
    // The request has to pass before the corpus is touched, because its level selects the entry.
    // The results are 1 for the request, 2 for the corpus entry and 3 for the engine or its
    // receipt; the target builders add 4 for an unusable descriptor.
    if (!q || !request_valid(*q)) return 1;
    if (!corpus) return 2;
    const ZorvaV1LevDirectIdentity &id = corpus->levels[q->level];
    // The entry must name the same level as its own index and must still match its source when
    // asked now, not just when the corpus was built.
    if (!id.valid || id.level_index != (uint32_t)q->level ||
        !zorva_v1_lev_corpus_direct_identity_still_matches(&id))
        return 2;
    if (!e || zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(
                  e, q->host_token, q->level, id.md5, id.byte_count, id.fnv1a64, receipt) != 1)
        return 3;
    // The engine's answer is not enough by itself: the receipt must also name the requested host
    // token and level, and its length and digest must equal those of the corpus entry.
    const ZorvaV1DirectLevDungeonReceipt &r = *receipt;
    if (r.ready != 1 || r.trailer.words[0] != 1 || r.trailer.words[1] != 0 ||
        r.trailer.words[2] != 1 || r.generation != q->host_token || r.level != q->level ||
        r.length != id.byte_count || r.digest != id.fnv1a64)
        return 3;
    return 0;
}

// The digest and length come from the receipt, which replay_refusal has already found equal to the
// corpus identity. The builders set descriptor, fixed and valid themselves.
template <class Target>
void start_replay_target(Target *out, const ZorvaV1CaptureReplayRequest &q,
                         const ZorvaV1DirectLevDungeonReceipt &r) {
    out->host_token = q.host_token;
    out->values[0] = q.values[0];
    out->values[1] = q.values[1];
    out->level = q.level;
    out->level_fnv1a64 = r.digest;
    out->level_bytes = r.length;
}

}  // namespace

// ---- replay targets ----

int zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(
    const ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1CaptureReplayRequest *q, ZorvaV1Structure2FaceReplayTarget *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // A zeroed record would name level 0, which request_valid accepts, so -1 marks a target that
    // holds no level.
    out->level = -1;
    // make_unique value-initialises the receipt, and it lives until the return, so the reference d
    // below stays valid while the target is filled.
    auto r = std::make_unique<ZorvaV1DirectLevDungeonReceipt>();
    out->refused_at = replay_refusal(e, corpus, q, r.get());
    if (out->refused_at) return 0;
    // The descriptor opens with its ready word, the level (never 0: the
    // title-only level is no dungeon) and the host's serial.
    const ZorvaV1Structure2FaceDescriptorIntake &d = r->structure2_face;
    if (!d.ready || d.level == 0 || d.generation == 0 || d.generation > 0xFFFFFFFFu ||
        !d.success[0] || !d.success[1]) {
        out->refused_at = 4;
        return 0;
    }
    start_replay_target(out, *q, *r);
    // Filled by position, so the order here must follow the member order of the descriptor struct;
    // the same holds for the topology target.
    out->descriptor = {d.descriptor_index, d.descriptor_offset, d.image_bytes,
                       d.descriptor_digest};
    out->fixed[0] = out->fixed[1] = 1;
    out->valid = 1;
    return 1;
}

int zorva_v1_launcher_build_m11_structure3_topology_capture_replay_target(
    const ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1CaptureReplayRequest *q, ZorvaV1Structure3TopologyReplayTarget *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    auto r = std::make_unique<ZorvaV1DirectLevDungeonReceipt>();
    out->refused_at = replay_refusal(e, corpus, q, r.get());
    if (out->refused_at) return 0;
    const ZorvaV1Structure3TopologyDescriptorIntake &d = r->structure3_topology;
    // A row size other than 12 is refused, and both success words must be exactly 1, whereas the
    // face builder accepts any nonzero value.
    if (d.row_size != 12 || d.success[0] != 1 || d.success[1] != 1) {
        out->refused_at = 4;
        return 0;
    }
    start_replay_target(out, *q, *r);
    out->descriptor = {(uint32_t)d.entry, d.vertex_count,   d.face_vertex_count,
                       d.row_size,        d.row_offset,     d.row_digest,
                       d.face_vertex_digest, {d.success[0], d.success[1]}, d.normal_digest};
    out->fixed[0] = out->fixed[1] = 1;
    out->valid = 1;
    return 1;
}

// Compares member by member, so padding and refused_at play no part. Both targets must be valid
// and carry their fixed flags; a null or a refused target never matches, not even another refused
// one.
int zorva_v1_launcher_m11_structure2_face_capture_target_matches(
    const ZorvaV1Structure2FaceReplayTarget *a, const ZorvaV1Structure2FaceReplayTarget *b) {
    if (!a || !b || a->valid != 1 || b->valid != 1) return 0;
    const ZorvaV1Structure2FaceDescriptorValues &x = a->descriptor, &y = b->descriptor;
    return a->host_token == b->host_token && a->values[0] == b->values[0] &&
           a->values[1] == b->values[1] && a->level == b->level && a->zero == 0 && b->zero == 0 &&
           a->level_fnv1a64 == b->level_fnv1a64 && a->level_bytes == b->level_bytes &&
           x.texture_index == y.texture_index && x.record_offset == y.record_offset &&
           x.pixel_size == y.pixel_size && x.record_fnv1a64 == y.record_fnv1a64 &&
           a->fixed[0] == 1 && a->fixed[1] == 1 && b->fixed[0] == 1 && b->fixed[1] == 1;
}

// Follows the face comparison with the topology descriptor's members. A member added to the
// descriptor has to be added here as well, or a change in it would pass unnoticed through admit
// and import.
int zorva_v1_launcher_m11_structure3_topology_capture_target_matches(
    const ZorvaV1Structure3TopologyReplayTarget *a,
    const ZorvaV1Structure3TopologyReplayTarget *b) {
    if (!a || !b || a->valid != 1 || b->valid != 1) return 0;
    const ZorvaV1Structure3TopologyDescriptorValues &x = a->descriptor, &y = b->descriptor;
    return a->host_token == b->host_token && a->values[0] == b->values[0] &&
           a->values[1] == b->values[1] && a->level == b->level && a->zero == 0 && b->zero == 0 &&
           a->level_fnv1a64 == b->level_fnv1a64 && a->level_bytes == b->level_bytes &&
           x.entry == y.entry && x.vertex_count == y.vertex_count &&
           x.face_vertex_count == y.face_vertex_count && x.row_size == y.row_size && x.row_offset == y.row_offset &&
           x.row_fnv1a64 == y.row_fnv1a64 && x.face_vertex_fnv1a64 == y.face_vertex_fnv1a64 &&
           x.success[0] == y.success[0] && x.success[1] == y.success[1] &&
           x.normal_fnv1a64 == y.normal_fnv1a64 && a->fixed[0] == 1 && a->fixed[1] == 1 &&
           b->fixed[0] == 1 && b->fixed[1] == 1;
}

// Rebuilds the target instead of relying on the one passed in, and keeps the rebuilt copy in
// out->target. The three conditions are recorded separately, so a refusal shows whether the
// rebuild, the match or the evidence was at fault. The evidence must come from an import; a check
// that was merely verified has imported at 0.
int zorva_v1_launcher_admit_m11_structure2_face_capture_replay(
    const ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1CaptureReplayRequest *q, const ZorvaV1Structure2FaceReplayTarget *target,
    const ZorvaV1CaptureArtifactCheck *evidence, ZorvaV1Structure2FaceReplayAdmission *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->target_rebuilt = zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(
        e, corpus, q, &out->target);
    out->target_matches =
        out->target_rebuilt &&
        zorva_v1_launcher_m11_structure2_face_capture_target_matches(&out->target, target);
    out->evidence_imported = evidence && evidence->kind == ZORVA_CAPTURE_VDP1 &&
                             evidence->imported == 1 && evidence->file_fnv1a64 != 0;
    out->admitted = out->target_rebuilt && out->target_matches && out->evidence_imported;
    return (int)out->admitted;
}

// ---- requirements ----

int zorva_v1_launcher_admit_m12_m11_slev_sal_capture_required(
    const ZorvaV1SlevSalStartupAdmission *s, const char *capture, uint32_t mode,
    const char *artifact, ZorvaV1SlevSalCaptureRequirement *out) {
    if (!out) return 0;
    start_requirement(out);
    if (!texts_and_mode(capture, artifact, mode, out) || !s || !startup_complete(*s)) {
        // The texts and mode may already be stored when the start-up evidence turns out
        // incomplete, so the record is reset to hold nothing from the refused call.
        start_requirement(out);
        return 0;
    }
    out->evidence = *s;
    out->head.valid = 1;
    return 1;
}

int zorva_v1_launcher_admit_m12_m11_prs3_material_capture_required(
    const ZorvaV1Prs3MaterialAdmission *m, const char *capture, const char *artifact,
    ZorvaV1Prs3MaterialCaptureRequirement *out) {
    if (!out) return 0;
    start_requirement(out);
    // Both texts and the evidence are tested before anything is stored, so a refusal needs no
    // second reset. This requirement takes no capture mode.
    if (!zorva_v1_launcher_sha256_text_valid(capture) ||
        !zorva_v1_launcher_sha256_text_valid(artifact) || !m || !prs3_complete(*m))
        return 0;
    copy_text(out->texts.capture_sha256, capture);
    copy_text(out->texts.artifact_sha256, artifact);
    out->evidence = *m;
    out->head.valid = 1;
    return 1;
}

// The target given by the caller must equal one built now from the same request. For example, a
// target made before the host token changed no longer matches, and the requirement is refused.
int zorva_v1_launcher_admit_m12_m11_vdp1_capture_required(
    const ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1CaptureReplayRequest *q, const ZorvaV1Structure2FaceReplayTarget *target,
    const char *capture, uint32_t mode, const char *artifact, ZorvaV1Vdp1CaptureRequirement *out) {
    if (!out) return 0;
    start_requirement(out);
    ZorvaV1Structure2FaceReplayTarget now;
    if (!texts_and_mode(capture, artifact, mode, out) ||
        !zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(e, corpus, q, &now) ||
        !zorva_v1_launcher_m11_structure2_face_capture_target_matches(&now, target)) {
        start_requirement(out);
        return 0;
    }
    // q cannot be null here, since a null request makes the build fail with refusal 1. The request
    // is stored because import needs it to rebuild the target later.
    out->request = *q;
    out->evidence = now;
    out->head.valid = 1;
    return 1;
}

// Works as the VDP1 admission does, against the topology target. The stored evidence is the
// rebuilt target, which the match has shown to agree with the caller's in every compared member.
int zorva_v1_launcher_admit_m12_m11_structure3_topology_capture_required(
    const ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1CaptureReplayRequest *q, const ZorvaV1Structure3TopologyReplayTarget *target,
    const char *capture, uint32_t mode, const char *artifact,
    ZorvaV1TopologyCaptureRequirement *out) {
    if (!out) return 0;
    start_requirement(out);
    ZorvaV1Structure3TopologyReplayTarget now;
    if (!texts_and_mode(capture, artifact, mode, out) ||
        !zorva_v1_launcher_build_m11_structure3_topology_capture_replay_target(e, corpus, q,
                                                                               &now) ||
        !zorva_v1_launcher_m11_structure3_topology_capture_target_matches(&now, target)) {
        start_requirement(out);
        return 0;
    }
    out->request = *q;
    out->evidence = now;
    out->head.valid = 1;
    return 1;
}

// ---- verification ----

int zorva_v1_launcher_verify_m11_slev_sal_local_artifact(const ZorvaV1SlevSalCaptureRequirement *r,
                                                         const uint8_t *p, size_t n,
                                                         ZorvaV1CaptureArtifactCheck *out) {
    if (!out) return 0;
    clear_check(out, ZORVA_CAPTURE_SLEV_SAL);
    if (!r || !built_state(*r)) return 0;
    // No texts are passed in to compare, so the flag is set once the requirement is known to be in
    // its built state.
    out->texts = 1;
    out->verified = check_slev_sal(r->evidence, p, n, out);
    return (int)out->verified;
}

int zorva_v1_launcher_verify_m11_prs3_material_local_artifact(
    const ZorvaV1Prs3MaterialCaptureRequirement *r, const uint8_t *p, size_t n,
    ZorvaV1CaptureArtifactCheck *out) {
    if (!out) return 0;
    clear_check(out, ZORVA_CAPTURE_PRS3);
    // Stops before any artifact byte is read when the requirement was refused or already resumed;
    // the check then holds nothing but its kind.
    if (!r || !built_state(*r)) return 0;
    out->texts = 1;
    out->verified = check_prs3(r->evidence, p, n, out);
    return (int)out->verified;
}

// Needs neither engine nor corpus: it compares the artifact with the evidence stored at admission.
// That shows the file fits the requirement, not that the engine is still in that state, so
// imported stays 0.
int zorva_v1_launcher_verify_m11_structure2_face_vdp1_local_artifact(
    const ZorvaV1Vdp1CaptureRequirement *r, const char *capture, const char *artifact,
    const uint8_t *p, size_t n, ZorvaV1CaptureArtifactCheck *out) {
    if (!out) return 0;
    clear_check(out, ZORVA_CAPTURE_VDP1);
    if (!r || !built_state(*r)) return 0;
    out->texts = same_texts(r->texts, capture, artifact);
    if (!out->texts) return 0;
    out->verified = check_vdp1(r->evidence, p, n, out);
    return (int)out->verified;
}

int zorva_v1_launcher_verify_m11_structure3_topology_local_artifact(
    const ZorvaV1TopologyCaptureRequirement *r, const char *capture, const char *artifact,
    const uint8_t *p, size_t n, ZorvaV1CaptureArtifactCheck *out) {
    if (!out) return 0;
    clear_check(out, ZORVA_CAPTURE_TOPOLOGY);
    if (!r || !built_state(*r)) return 0;
    // A text mismatch ends the check with texts at 0 and header at 0, which sets it apart from an
    // artifact whose magic or size is wrong.
    out->texts = same_texts(r->texts, capture, artifact);
    if (!out->texts) return 0;
    out->verified = check_topology(r->evidence, p, n, out);
    return (int)out->verified;
}

// ---- imports ----

int zorva_v1_launcher_import_m11_slev_sal_capture(const ZorvaEngine *e,
                                                  const ZorvaV1SlevSalDirectCorpus *table,
                                                  const ZorvaV1SlevSalCaptureRequirement *r,
                                                  const uint8_t *p, size_t n,
                                                  ZorvaV1CaptureArtifactCheck *out) {
    if (!out) return 0;
    clear_check(out, ZORVA_CAPTURE_SLEV_SAL);
    if (!r || !built_state(*r)) return 0;
    // The script/sample admission given now must be for the start-up's
    // host values and level, and must have the same value.
    const ZorvaV1LauncherAdmissionHead &h = r->evidence.head;
    // The start-up evidence may have aged since it was admitted, so the no-draw admission is
    // repeated with the stored host values and level. Its digest must equal digests[3], the fourth
    // start-up digest, before the artifact is looked at.
    ZorvaV1SlevSalNoDrawAdmission fresh;
    if (!zorva_v1_launcher_admit_m11_slev_sal_no_draw(e, table, h.host.save_card,
                                                      h.host.menu_bpk_host, h.host.save_card_length,
                                                      h.level, &fresh) ||
        fresh.admission_fnv1a64 != r->evidence.digests[3])
        return 0;
    out->texts = 1;
    out->verified = check_slev_sal(r->evidence, p, n, out);
    out->imported = out->verified;
    // The fresh admission is handed on just for an accepted artifact; it is the one obtained in
    // this call, not a copy from the requirement.
    if (out->imported) out->evidence.slev_sal = fresh;
    return (int)out->imported;
}

int zorva_v1_launcher_import_m11_structure2_face_vdp1_capture(
    const ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1Vdp1CaptureRequirement *r, const char *capture, const char *artifact,
    const uint8_t *p, size_t n, ZorvaV1CaptureArtifactCheck *out) {
    if (!out) return 0;
    clear_check(out, ZORVA_CAPTURE_VDP1);
    if (!r || !built_state(*r)) return 0;
    ZorvaV1Structure2FaceReplayTarget now;
    // Rebuilds from the stored request and compares with the stored evidence, so a changed engine
    // or corpus stops the import before the texts are compared. A result with texts at 0 can
    // therefore mean either a stale target or differing texts.
    if (!zorva_v1_launcher_build_m11_structure2_face_capture_replay_target(e, corpus, &r->request,
                                                                           &now) ||
        !zorva_v1_launcher_m11_structure2_face_capture_target_matches(&now, &r->evidence))
        return 0;
    out->texts = same_texts(r->texts, capture, artifact);
    if (!out->texts) return 0;
    // Checks against the target built now. Verify, by contrast, uses the one stored in the
    // requirement.
    out->verified = check_vdp1(now, p, n, out);
    out->imported = out->verified;
    if (out->imported) out->evidence.face = now;
    return (int)out->imported;
}

// Runs the steps in the same order as the VDP1 import: built state, rebuilt target, texts, then
// the artifact. The order decides which flags are left in the check after a refusal.
int zorva_v1_launcher_import_m11_structure3_topology_capture(
    const ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1TopologyCaptureRequirement *r, const char *capture, const char *artifact,
    const uint8_t *p, size_t n, ZorvaV1CaptureArtifactCheck *out) {
    if (!out) return 0;
    clear_check(out, ZORVA_CAPTURE_TOPOLOGY);
    if (!r || !built_state(*r)) return 0;
    ZorvaV1Structure3TopologyReplayTarget now;
    if (!zorva_v1_launcher_build_m11_structure3_topology_capture_replay_target(e, corpus,
                                                                               &r->request, &now) ||
        !zorva_v1_launcher_m11_structure3_topology_capture_target_matches(&now, &r->evidence))
        return 0;
    out->texts = same_texts(r->texts, capture, artifact);
    if (!out->texts) return 0;
    out->verified = check_topology(now, p, n, out);
    out->imported = out->verified;
    if (out->imported) out->evidence.topology = now;
    return (int)out->imported;
}

// ---- resumptions ----

int zorva_v1_launcher_resume_m12_m11_slev_sal_capture(const ZorvaEngine *e,
                                                      const ZorvaV1SlevSalDirectCorpus *table,
                                                      const ZorvaV1SlevSalCaptureRequirement *r,
                                                      const uint8_t *p, size_t n,
                                                      ZorvaV1SlevSalCaptureRequirement *out,
                                                      ZorvaV1CaptureArtifactCheck *check) {
    if (!out || !check) return 0;
    clear_check(check, ZORVA_CAPTURE_SLEV_SAL);
    // Resets out before r is read, so the two must be different records; passing the same one
    // would wipe it and end in a refusal.
    start_requirement(out);
    if (!r || !built_state(*r)) return 0;
    // Admits the stored evidence, texts and mode anew into out, and the import below then works on
    // that new record. r itself is left untouched.
    if (!zorva_v1_launcher_admit_m12_m11_slev_sal_capture_required(
            &r->evidence, r->texts.capture_sha256, r->capture_mode, r->texts.artifact_sha256, out))
        return 0;
    if (!zorva_v1_launcher_import_m11_slev_sal_capture(e, table, out, p, n, check)) {
        mark_failed_import(out);
        return 0;
    }
    mark_resumed(out);
    return 1;
}

int zorva_v1_launcher_resume_m12_m11_prs3_material_capture(
    const ZorvaV1Prs3MaterialCaptureRequirement *r, const char *capture, const char *artifact,
    const uint8_t *p, size_t n, ZorvaV1Prs3MaterialCaptureRequirement *out,
    ZorvaV1CaptureArtifactCheck *check) {
    if (!out || !check) return 0;
    clear_check(check, ZORVA_CAPTURE_PRS3);
    start_requirement(out);
    if (!r || !built_state(*r)) return 0;
    *out = *r;
    // The verify call does not compare texts for PRS3, so they are compared here first. If they
    // differ, verify is skipped and the check holds nothing but its kind.
    if (!same_texts(r->texts, capture, artifact) ||
        !zorva_v1_launcher_verify_m11_prs3_material_local_artifact(r, p, n, check)) {
        mark_failed_import(out);
        return 0;
    }
    // Verification leaves imported at 0, and this path has no separate import step, so the flag is
    // set here.
    check->imported = 1;
    mark_resumed(out);
    return 1;
}

namespace {

// The order shared by the VDP1 and topology resumes: build a new requirement in out, import the
// artifact against it, then mark it. When build refuses, out is left as the admit call reset it;
// when import refuses, out keeps its contents but loses valid.
template <class Requirement, class Build, class Import>
int resume_replay(const Requirement *r, Requirement *out, Build build, Import import) {
    start_requirement(out);
    if (!r || !built_state(*r)) return 0;
    if (!build(out)) return 0;
    if (!import(out)) {
        mark_failed_import(out);
        return 0;
    }
    mark_resumed(out);
    return 1;
}

}  // namespace

int zorva_v1_launcher_resume_m12_m11_vdp1_capture(const ZorvaEngine *e,
                                                  const ZorvaV1LevDirectCorpus *corpus,
                                                  const ZorvaV1Vdp1CaptureRequirement *r,
                                                  const char *capture, const char *artifact,
                                                  const uint8_t *p, size_t n,
                                                  ZorvaV1Vdp1CaptureRequirement *out,
                                                  ZorvaV1CaptureArtifactCheck *check) {
    if (!out || !check) return 0;
    // Cleared here because the import, which would clear it, is not reached when the requirement
    // or its rebuild is refused; the caller would otherwise read an old result.
    clear_check(check, ZORVA_CAPTURE_VDP1);
    return resume_replay(
        r, out,
        [&](ZorvaV1Vdp1CaptureRequirement *o) {
            // The request, evidence, mode and texts come from r, while the capture and artifact
            // texts given by the caller are used in the import below. They must therefore agree
            // with those stored at admission.
            return zorva_v1_launcher_admit_m12_m11_vdp1_capture_required(
                e, corpus, &r->request, &r->evidence, r->texts.capture_sha256, r->capture_mode,
                r->texts.artifact_sha256, o);
        },
        [&](ZorvaV1Vdp1CaptureRequirement *o) {
            return zorva_v1_launcher_import_m11_structure2_face_vdp1_capture(e, corpus, o, capture,
                                                                             artifact, p, n, check);
        });
}

int zorva_v1_launcher_resume_m12_m11_vdp1_local_artifact(const ZorvaEngine *e,
                                                         const ZorvaV1LevDirectCorpus *corpus,
                                                         const ZorvaV1Vdp1CaptureRequirement *r,
                                                         const char *capture, const char *artifact,
                                                         const uint8_t *p, size_t n,
                                                         ZorvaV1Vdp1CaptureRequirement *out,
                                                         ZorvaV1CaptureArtifactCheck *check) {
    if (!out || !check) return 0;
    // Compares the artifact with the stored evidence before the engine and corpus are consulted.
    // On failure the check keeps its partial flags; on success the resume clears it and fills it
    // again.
    if (!zorva_v1_launcher_verify_m11_structure2_face_vdp1_local_artifact(r, capture, artifact, p,
                                                                          n, check)) {
        cleared(out);
        return 0;
    }
    return zorva_v1_launcher_resume_m12_m11_vdp1_capture(e, corpus, r, capture, artifact, p, n, out,
                                                         check);
}

int zorva_v1_launcher_resume_m12_m11_structure3_topology_capture(
    const ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1TopologyCaptureRequirement *r, const char *capture, const char *artifact,
    const uint8_t *p, size_t n, ZorvaV1TopologyCaptureRequirement *out,
    ZorvaV1CaptureArtifactCheck *check) {
    // Both outputs are required, and nothing is written when either is null.
    if (!out || !check) return 0;
    clear_check(check, ZORVA_CAPTURE_TOPOLOGY);
    return resume_replay(
        r, out,
        [&](ZorvaV1TopologyCaptureRequirement *o) {
            return zorva_v1_launcher_admit_m12_m11_structure3_topology_capture_required(
                e, corpus, &r->request, &r->evidence, r->texts.capture_sha256, r->capture_mode,
                r->texts.artifact_sha256, o);
        },
        [&](ZorvaV1TopologyCaptureRequirement *o) {
            return zorva_v1_launcher_import_m11_structure3_topology_capture(e, corpus, o, capture,
                                                                            artifact, p, n, check);
        });
}

int zorva_v1_launcher_resume_m12_m11_structure3_topology_local_artifact(
    const ZorvaEngine *e, const ZorvaV1LevDirectCorpus *corpus,
    const ZorvaV1TopologyCaptureRequirement *r, const char *capture, const char *artifact,
    const uint8_t *p, size_t n, ZorvaV1TopologyCaptureRequirement *out,
    ZorvaV1CaptureArtifactCheck *check) {
    if (!out || !check) return 0;
    // As with VDP1, a failure here gives a cleared record with capture_required at 0, while a
    // failure inside the resume leaves it at 1. That difference tells the two kinds of refusal
    // apart.
    if (!zorva_v1_launcher_verify_m11_structure3_topology_local_artifact(r, capture, artifact, p, n,
                                                                         check)) {
        cleared(out);
        return 0;
    }
    return zorva_v1_launcher_resume_m12_m11_structure3_topology_capture(e, corpus, r, capture,
                                                                        artifact, p, n, out, check);
}

// ---- the PRS3 start-up state ----

namespace {

// Indexed by the start-up state, so the texts must stay in the order of the ZORVA_PRS3_STARTUP_
// constants.
const char *const kPrs3StateTexts[4] = {
    "menu-bpk-prs3-invalid",
    "menu-bpk-prs3-not-required",
    "menu-bpk-prs3-capture-required",
    "menu-bpk-prs3-capture-consumed",
};

// Accepts the pair that a successful PRS3 resume leaves behind; a null on either side counts as
// not consumed. Asking for all four groups works because the PRS3 header has values in each of
// them, which would not hold for the SLEV/SAL format.
bool consumed_and_verified(const ZorvaV1Prs3MaterialCaptureRequirement *r,
                           const ZorvaV1CaptureArtifactCheck *a) {
    return r && a && r->head.valid == 1 && r->head.capture_required == 0 &&
           r->head.capture_consumed == 1 && r->head.capture_imported == 1 && r->head.one == 1 &&
           r->fixed_set == 1 && r->fixed_clear == 0 && a->kind == ZORVA_CAPTURE_PRS3 &&
           a->verified == 1 && a->header && a->length && a->payload && a->groups[0] &&
           a->groups[1] && a->groups[2] && a->groups[3];
}

// A missing policy is invalid, and any policy other than 2 needs no capture, whatever r and a
// hold. With policy 2 the state is capture-required until the consumed requirement and its
// verified check are both presented.
uint32_t prs3_state(const uint32_t *policy, const ZorvaV1Prs3MaterialCaptureRequirement *r,
                    const ZorvaV1CaptureArtifactCheck *a) {
    if (!policy) return ZORVA_PRS3_STARTUP_INVALID;
    if (*policy != 2) return ZORVA_PRS3_STARTUP_NOT_REQUIRED;
    return consumed_and_verified(r, a) ? ZORVA_PRS3_STARTUP_CAPTURE_CONSUMED
                                       : ZORVA_PRS3_STARTUP_CAPTURE_REQUIRED;
}

}  // namespace

// The return value says only that out was filled in: a null policy also returns 1, with the
// invalid state in out.
int zorva_v1_launcher_prs3_startup_state(const uint32_t *policy,
                                         const ZorvaV1Prs3MaterialCaptureRequirement *r,
                                         const ZorvaV1CaptureArtifactCheck *a,
                                         ZorvaV1Prs3StartupState *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->state = prs3_state(policy, r, a);
    std::snprintf(out->text, sizeof out->text, "%s", kPrs3StateTexts[out->state]);
    return 1;
}

int zorva_v1_launcher_m12_prs3_startup_transition(const uint32_t *policy,
                                                  const ZorvaV1Prs3MaterialCaptureRequirement *r,
                                                  const ZorvaV1CaptureArtifactCheck *a,
                                                  uint32_t action,
                                                  ZorvaV1Prs3StartupTransition *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // An unknown action leaves the whole record at zero, including valid, so the state in it must
    // not be read in that case.
    if (action > 2) return 0;
    out->valid = 1;
    out->action = action;
    out->state = prs3_state(policy, r, a);
    out->capture_required = out->state == ZORVA_PRS3_STARTUP_CAPTURE_REQUIRED;
    out->capture_consumed = out->state == ZORVA_PRS3_STARTUP_CAPTURE_CONSUMED;
    out->policy_applies = policy && *policy == 2;
    out->capture_path_active = out->capture_required || out->capture_consumed;
    // Action 0 is valid but never allowed. With policy 2, no requirement and action 1, the state
    // is capture-required, the path is active and the action is allowed; with policy 1 the same
    // action is refused because no capture path is active.
    out->action_allowed = action != 0 && out->capture_path_active;
    std::snprintf(out->state_text, sizeof out->state_text, "%s", kPrs3StateTexts[out->state]);
    std::snprintf(out->text, sizeof out->text, "%s", kPrs3StateTexts[out->state]);
    return 1;
}
