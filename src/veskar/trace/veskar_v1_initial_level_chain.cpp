// Game-owned FIFO payload bytes correlated with the initial-level record's
// envelope and post-envelope.
#include "veskar_v1_initial_level_chain.h"

#include <cstdio>
#include <cstring>

#include "gk_fnv.h"
#include "veskar_v1_track02_initial_level.h"

namespace {

constexpr uint64_t kRaw = 2352;
constexpr uint64_t kHeader = 16;
constexpr uint64_t kUser = 2048;
constexpr size_t kHeaderBytes = 12;

bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// The initial level's place on the image, complete.
bool boundary(const uint8_t *image, uint64_t length, const char *md5, VeskarV1Track02ObjectBoundary *b) {
    if (!image || !md5 || length == 0 || length % kRaw) return false;
    return veskar_v1_track02_capture_initial_level_object_boundary(image, length, md5, b) == 1 && b->valid &&
           !b->zero[0] && !b->zero[1] && b->variant >= 1 && b->sector < length / kRaw;
}

// One payload byte against the envelope (post = false) or post-envelope of
// the boundary: its position there, or false.
bool correlate(const VeskarV1GameOwnedFifoPayload *p, const VeskarV1Track02ObjectBoundary &b, const uint8_t *image,
               const char *md5, bool post, VeskarV1EnvelopeByteCorrelation *out) {
    std::memset(out, 0, sizeof *out);
    if (!p || !p->ok || !p->confirmations[0] || !p->confirmations[1] || !p->confirmations[2] || p->claimed ||
        !same(p->track02_md5, md5) || (uint32_t)b.variant != p->variant || b.sector != p->track02_sector) {
        return false;
    }
    // The envelope's place in its sector's user data, or the rest of the
    // user data after it.
    const uint64_t e = post ? b.sector_offset + b.length : b.sector_offset;
    const uint64_t n = post ? kUser - (b.sector_offset + b.length) : b.length;
    if (b.sector_offset > kUser || b.length > kUser - b.sector_offset || n == 0) return false;
    const uint64_t at = p->source_offset;
    if (at < e + kHeader || at >= e + n + kHeader) return false;
    const uint8_t byte = image[b.sector * kRaw + at];
    if (byte != p->value) return false;
    out->ok = 1;
    out->variant = (uint32_t)b.variant;
    std::snprintf(out->track02_md5, sizeof out->track02_md5, "%s", md5);
    out->record_offset = b.relative_sector;
    out->sector = b.sector;
    out->raw_offset = at;
    out->position = at - e - kHeader;
    out->byte = byte;
    out->flags[0] = out->flags[1] = 1;
    return true;
}

int header(const VeskarV1GameOwnedFifoPayload *payloads, size_t count, const uint8_t *image, uint64_t length,
           const char *md5, bool post, VeskarV1EnvelopeHeaderCorrelation *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    VeskarV1Track02ObjectBoundary b;
    if (!payloads || count != kHeaderBytes || !boundary(image, length, md5, &b)) return 0;
    VeskarV1EnvelopeByteCorrelation c;
    const VeskarV1GameOwnedFifoPayload &first = payloads[0];
    for (size_t i = 0; i < kHeaderBytes; ++i) {
        const VeskarV1GameOwnedFifoPayload &p = payloads[i];
        if (!correlate(&p, b, image, md5, post, &c) || c.position != i ||
            p.dispatch_sequence != first.dispatch_sequence || p.generation != first.generation ||
            p.start_lba != first.start_lba || p.sector_count != first.sector_count) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
        out->bytes[i] = c.byte;
    }
    out->hash = gk_fnv1a32(out->bytes, kHeaderBytes);
    if (!out->hash) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->ok = 1;
    out->variant = c.variant;
    std::snprintf(out->track02_md5, sizeof out->track02_md5, "%s", md5);
    out->record_offset = c.record_offset;
    out->sector = c.sector;
    out->dispatch_sequence = first.dispatch_sequence;
    out->generation = first.generation;
    out->start_lba = first.start_lba;
    out->sector_count = first.sector_count;
    out->flag = 1;
    return 1;
}

}  // namespace

int veskar_v1_raw_loader_trace_correlate_game_payload_initial_envelope(const VeskarV1GameOwnedFifoPayload *payload,
                                                                       const uint8_t *track02, uint64_t length,
                                                                       const char *track02_md5,
                                                                       VeskarV1EnvelopeByteCorrelation *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    VeskarV1Track02ObjectBoundary b;
    return boundary(track02, length, track02_md5, &b) && correlate(payload, b, track02, track02_md5, false, out) ? 1
                                                                                                                 : 0;
}

int veskar_v1_raw_loader_trace_correlate_game_payload_initial_post_envelope(
    const VeskarV1GameOwnedFifoPayload *payload, const uint8_t *track02, uint64_t length, const char *track02_md5,
    VeskarV1EnvelopeByteCorrelation *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    VeskarV1Track02ObjectBoundary b;
    return boundary(track02, length, track02_md5, &b) && correlate(payload, b, track02, track02_md5, true, out) ? 1
                                                                                                                : 0;
}

int veskar_v1_raw_loader_trace_correlate_game_payload_initial_envelope_header(
    const VeskarV1GameOwnedFifoPayload *payloads, size_t count, const uint8_t *track02, uint64_t length,
    const char *track02_md5, VeskarV1EnvelopeHeaderCorrelation *out) {
    return header(payloads, count, track02, length, track02_md5, false, out);
}

int veskar_v1_raw_loader_trace_correlate_game_payload_initial_post_envelope_prefix(
    const VeskarV1GameOwnedFifoPayload *payloads, size_t count, const uint8_t *track02, uint64_t length,
    const char *track02_md5, VeskarV1EnvelopeHeaderCorrelation *out) {
    return header(payloads, count, track02, length, track02_md5, true, out);
}
