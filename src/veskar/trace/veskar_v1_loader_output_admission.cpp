// Title D's loader output record, admitted when its three witnesses agree.
#include "veskar/trace/veskar_v1_loader_output_admission.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

// Compares a level handoff, a handoff artifact and a loader capture with one another and with the
// fixed intake layout, and fills the output record only when every comparison holds. The
// completeness and artifact checks run first, then the payload, the capture, the envelope geometry
// and finally the level header stored in the envelope bytes. Returns 1 with a filled record, or 0
// with the record zeroed; a null out gives 0 and nothing is written.
int veskar_v1_track02_loader_output_record_admit(const VeskarV1InitialLevelHandoff *h,
                                                 const VeskarV1Track02HandoffArtifact *artifact,
                                                 const VeskarV1Track02HandoffLoaderCapture *c,
                                                 const VeskarV1Track02CaptureTargetPlan *plan, const char *trace_md5,
                                                 VeskarV1LoaderOutputAdmission *out) {
    if (!out) return 0;
    *out = VeskarV1LoaderOutputAdmission{};
    if (!h || !artifact || !c || !plan || !trace_md5 || !trace_md5[0]) return 0;
    if (!veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(h) ||
        !veskar_v1_track02_handoff_artifact_corpus_matches_sector_record(artifact, c, plan, trace_md5))
        return 0;
    const VeskarV1LoaderIntakePayload &p = h->payload;
    if (h->proofs_reserved || h->tail_reserved[0] || h->tail_reserved[1] || h->e009_record != VESKAR_INTAKE_SECTOR ||
        p.sector != VESKAR_INTAKE_SECTOR || p.bytes != VESKAR_INTAKE_BYTES || p.payload_hash != h->payload_hash)
        return 0;
    // The capture has to describe the same load as the handoff: same record, destination, size and
    // hash. A capture of another load with the right size still fails on its hash.
    if (c->e009_record != VESKAR_INTAKE_SECTOR || c->destination != p.destination ||
        c->payload_bytes != VESKAR_INTAKE_BYTES || c->payload_hash != h->payload_hash)
        return 0;
    const VeskarV1Track02ObjectBoundary &b = h->boundary;
    const VeskarV1LoaderIntakeLevelEnvelope &e = h->envelope;
    const VeskarV1LoaderIntakePostEnvelope &q = h->post;
    // Only the boundary is held to the layout constants. The envelope and the post part are then
    // compared with the boundary, so they meet the same constants through it: q.offset equals
    // b.sector_end, which equals VESKAR_INTAKE_POST_OFFSET.
    if (!b.found || b.relative_sector != VESKAR_INTAKE_SECTOR || b.sector_offset != VESKAR_INTAKE_ENVELOPE_OFFSET ||
        b.length != VESKAR_INTAKE_ENVELOPE_LENGTH || !b.block_hash || b.zero[0] || b.zero[1] || !b.valid ||
        b.sector_end != VESKAR_INTAKE_POST_OFFSET || b.tail_length != VESKAR_INTAKE_POST_LENGTH || !b.tail_hash ||
        e.offset != b.sector_offset || e.length != b.length || e.level_hash != b.block_hash ||
        q.offset != b.sector_end || q.length != b.tail_length || q.post_hash != b.tail_hash)
        return 0;
    // A level of no width, height or header value is no level, even when
    // the stored bytes say so too.
    if (!b.width || !b.height || !b.header_value || gk_be16(e.bytes) != b.width || gk_be16(e.bytes + 2) != b.height ||
        gk_be32(e.bytes + 4) != b.header_value || gk_be16(e.bytes + 8) != b.header_word ||
        gk_be16(e.bytes + 10) != b.kept_word)
        return 0;

    // Assembled in a local and assigned at the end, so out goes from zeroed to complete in one
    // step.
    VeskarV1LoaderOutputAdmission a{};
    for (uint32_t &f : a.flags) f = 1;
    a.bound[0] = a.bound[1] = 1;
    a.variant = h->variant;
    std::memcpy(a.track02_md5, h->md5, sizeof a.track02_md5);
    a.e009_record = h->e009_record;
    a.destination = (uint16_t)p.destination;
    a.payload_bytes = h->payload_bytes;
    a.payload_hash = h->payload_hash;
    // The header fields come from the boundary, already shown equal to the envelope bytes.
    a.width = b.width;
    a.height = b.height;
    a.header_value = b.header_value;
    a.header_word = b.header_word;
    a.kept_word = b.kept_word;
    a.envelope_offset = b.sector_offset;
    a.envelope_length = b.length;
    a.level_hash = b.block_hash;
    a.post_offset = b.sector_end;
    a.post_length = b.tail_length;
    a.post_hash = b.tail_hash;
    *out = a;
    return 1;
}
