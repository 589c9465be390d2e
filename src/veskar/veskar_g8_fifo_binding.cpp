/*
 * Checks a recorded FIFO capture against fixed values and recomputed hashes, then copies it into a
 * binding tied to one handoff artifact, trace and lifecycle. Both record types are flattened into
 * a View, so view_ok applies the same rules to the capture before binding and to the binding when
 * it is matched later. Binding must come first: it leaves status 2 on success, and the lifecycle
 * match accepts no other status. The small exported functions give access to the same hash
 * formulas.
 */
#include "veskar/veskar_g8_fifo_binding.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t kBasis = 0x811C9DC5u;
constexpr uint32_t kPrime = GK_FNV32_PRIME;
constexpr uint8_t kCdb[6] = {0x08, 0x00, 0x12, 0xFB, 0x01, 0x00};
constexpr uint8_t kBytes[4] = {32, 255, 4, 8};

// Folds the words in list order, each result feeding the next, so reordering a list changes every
// identity built from it.
uint32_t words(uint32_t h, std::initializer_list<uint32_t> ws) {
    for (uint32_t w : ws) h = gk_fnv1a32_word(h, w);
    return h;
}

bool in_fifo(uint32_t address) { return address >= 0x1F0000u && address <= 0x1F7FFFu; }
bool has(const char *t) { return t && t[0]; }

// The fields both records share, read through one view so that the
// capture and the binding are checked by the same formulas.
struct View {
    uint32_t sector_count, lba, count, frame_offset, window_value, fingerprint, window_value_b, window_value_c,
        window_flag, frame_offset_b, window_flag_b, sequence_window_identity;
    uint16_t value_14400;
    uint32_t physical_address;
    // A pointer into the viewed record, as are cdb and the two names below, so the record must
    // outlive its View.
    const uint8_t *bytes;
    uint8_t byte_one;
    const uint8_t *cdb;
    uint32_t lba_b, command_identity;
    uint16_t word_a, word_b, word_c;
    uint32_t physical_a, physical_b;
    uint8_t final_byte;
    const char *capture_name, *recorded_name;
    uint32_t file_size, file_flag, file_identity;
};

template <typename T>
View view_of(const T &x) {
    // The initialiser is positional and must follow View's field order. Many neighbours share a
    // type, so two swapped entries would still compile and then feed the wrong values to the
    // checks and hashes.
    return View{x.sector_count,   x.lba,           x.count,         x.frame_offset,
                x.window_value,   x.fingerprint,   x.window_value_b, x.window_value_c,
                x.window_flag,    x.frame_offset_b, x.window_flag_b, x.sequence_window_identity,
                x.value_14400,    x.physical_address, x.bytes,      x.byte_one,
                x.cdb,            x.lba_b,         x.command_identity, x.window_word_a,
                x.window_word_b,  x.window_word_c, x.physical_a,    x.physical_b,
                x.final_byte,     x.capture_name,  x.recorded_name, x.file_size,
                x.file_flag,      x.file_identity};
}

uint32_t sequence_identity(const View &v) {
    // window_value and frame_offset are not hashed here. view_ok ties them in by requiring them to
    // equal the _b and _c copies that are.
    return words(kBasis, {v.sector_count, v.lba, v.count, v.window_value_b, v.window_value_c, v.window_flag,
                          v.frame_offset_b, v.window_flag_b});
}

uint32_t fingerprint(const View &v) {
    // The product wraps modulo 2^32. Each 16-bit word is widened before its shift, so a word_a of
    // 0x8000 becomes 0x80000000 instead of overflowing a signed int.
    return (v.frame_offset * kPrime) ^ v.window_value ^ (uint32_t{v.word_a} << 16) ^ v.word_b ^ v.physical_a ^
           v.physical_b ^ (uint32_t{v.word_c} << 16) ^ v.final_byte;
}

uint32_t file_identity(const View &v) {
    uint32_t h = kBasis;
    h = gk_fnv1a32_str_update(h, v.recorded_name);
    return gk_fnv1a32_word(gk_fnv1a32_word(h, v.file_size), v.file_flag);
}

uint32_t cdb_identity(const View &v) {
    // Starts from a freshly computed file identity, not the stored one, so a changed recorded
    // name, file size or file flag changes the command identity too.
    uint32_t h = words(file_identity(v), {v.sector_count, v.count, v.value_14400, v.physical_address});
    for (int i = 0; i < 4; ++i) h = words(h, {v.bytes[i]});
    h = words(h, {v.lba, v.byte_one});
    for (int i = 0; i < 6; ++i) h = words(h, {v.cdb[i]});
    return h;
}

// Repeated fields must agree and stored hashes must equal recomputed ones. frame_offset may be
// anything from 0 to 2351, while window_value, word_a, word_c and file_size must be nonzero.
// word_b and final_byte have no test of their own; only the fingerprint covers them.
bool view_ok(const View &v) {
    return v.sector_count == 8 && v.lba == 4859 && v.count == 4 && v.frame_offset <= 2351 && v.window_value &&
           v.window_value_b == v.window_value && v.window_value_c == v.window_value && v.window_flag == 1 &&
           v.window_flag_b == 1 && v.frame_offset_b == v.frame_offset &&
           v.sequence_window_identity == sequence_identity(v) && in_fifo(v.physical_a) && in_fifo(v.physical_b) &&
           v.word_a && v.word_c && v.fingerprint == fingerprint(v) && v.file_flag == 1 && v.file_size &&
           v.file_identity == file_identity(v) && v.value_14400 == 14400 && v.physical_address == 0x1F1840u &&
           std::memcmp(v.bytes, kBytes, 4) == 0 && v.byte_one == 1 && std::memcmp(v.cdb, kCdb, 6) == 0 &&
           v.lba_b == 4859 && v.command_identity == cdb_identity(v) && has(v.capture_name) &&
           std::strcmp(v.capture_name, v.recorded_name) == 0;
}

}  // namespace

// This function and the seven after it recompute a hash from the record's fields. They return 0
// for a null record, and neither read the stored hash nor check that the record is valid.
uint32_t sidecar_sequence_window_identity(const VeskarV1G8FifoSidecarCapture *c) {
    return c ? sequence_identity(view_of(*c)) : 0;
}
uint32_t sidecar_capture_fingerprint(const VeskarV1G8FifoSidecarCapture *c) { return c ? fingerprint(view_of(*c)) : 0; }
uint32_t sidecar_capture_file_identity(const VeskarV1G8FifoSidecarCapture *c) {
    return c ? file_identity(view_of(*c)) : 0;
}
uint32_t sidecar_capture_cdb_identity(const VeskarV1G8FifoSidecarCapture *c) { return c ? cdb_identity(view_of(*c)) : 0; }

uint32_t binding_sequence_window_identity(const VeskarV1G8FifoCaptureBinding *b) {
    return b ? sequence_identity(view_of(*b)) : 0;
}
uint32_t binding_capture_fingerprint(const VeskarV1G8FifoCaptureBinding *b) { return b ? fingerprint(view_of(*b)) : 0; }
uint32_t binding_capture_file_identity(const VeskarV1G8FifoCaptureBinding *b) {
    return b ? file_identity(view_of(*b)) : 0;
}
uint32_t binding_capture_cdb_identity(const VeskarV1G8FifoCaptureBinding *b) { return b ? cdb_identity(view_of(*b)) : 0; }

// The return value only tells whether out was given: a refused capture also returns 1, with status
// 1 and the other fields cleared. Callers must test for status 2 before using the binding.
int veskar_v1_track02_g8_fifo_capture_binding_bind(const VeskarV1G8FifoSidecarCapture *c,
                                                   const VeskarV1Track02HandoffArtifact *h, const char *trace_md5,
                                                   uint32_t lifecycle, VeskarV1G8FifoCaptureBinding *out) {
    if (!out) return 0;
    *out = VeskarV1G8FifoCaptureBinding{};
    out->status = 1;
    // The null test on h must stay ahead of the artifact call, which reads h for its arguments.
    // The artifact gets its own disc MD5 and plan identity back, so trace_md5 is the outside value
    // being compared.
    if (!c || !h || !has(trace_md5) || !lifecycle || !c->ok || !view_ok(view_of(*c)) ||
        !veskar_v1_track02_handoff_artifact_corpus_matches_identity(h, h->track02_md5, trace_md5, h->plan_identity)) {
        return 1;
    }
    VeskarV1G8FifoCaptureBinding &b = *out;
    b.status = 2;
    for (uint32_t &f : b.flags) f = 1;
    b.lifecycle = lifecycle;
    b.sector_count = c->sector_count;
    b.lba = c->lba;
    b.count = c->count;
    b.window_value = c->window_value;
    b.fingerprint = c->fingerprint;
    b.plan_identity = h->plan_identity;
    b.frame_offset = c->frame_offset;
    b.window_value_b = c->window_value_b;
    b.window_value_c = c->window_value_c;
    b.window_flag = c->window_flag;
    b.frame_offset_b = c->frame_offset_b;
    b.window_flag_b = c->window_flag_b;
    b.sequence_window_identity = c->sequence_window_identity;
    b.value_14400 = c->value_14400;
    b.physical_address = c->physical_address;
    std::memcpy(b.bytes, c->bytes, 4);
    b.byte_one = c->byte_one;
    std::memcpy(b.cdb, c->cdb, 6);
    b.lba_b = c->lba_b;
    b.command_identity = c->command_identity;
    b.window_word_a = c->window_word_a;
    b.window_word_b = c->window_word_b;
    b.physical_a = c->physical_a;
    b.window_word_c = c->window_word_c;
    b.physical_b = c->physical_b;
    b.final_byte = c->final_byte;
    // Copies the full length of the destination array, so the source must be at least as long.
    // Index 32 is zeroed afterwards so that later text compares on the binding end there at the
    // latest.
    std::memcpy(b.capture_name, c->capture_name, sizeof b.capture_name);
    std::memcpy(b.recorded_name, c->recorded_name, sizeof b.recorded_name);
    b.capture_name[32] = b.recorded_name[32] = '\0';
    b.file_size = c->file_size;
    b.file_flag = c->file_flag;
    b.file_identity = c->file_identity;
    std::memcpy(b.trace_md5, trace_md5, strnlen(trace_md5, 32));
    std::memcpy(b.artifact_md5, h->artifact.artifact_md5, sizeof b.artifact_md5);
    b.artifact_md5[32] = '\0';
    return 1;
}

// Returns 1 only while binding, artifact, trace and lifecycle still agree. Because view_ok
// recomputes the hashes, a binding whose hashed fields no longer fit its stored identities is
// refused.
int veskar_v1_track02_g8_fifo_capture_binding_matches_lifecycle(const VeskarV1G8FifoCaptureBinding *b,
                                                                const VeskarV1Track02HandoffArtifact *h,
                                                                const char *trace_md5, uint32_t lifecycle) {
    if (!b || b->status != 2 || !b->lifecycle) return 0;
    for (uint32_t f : b->flags) {
        if (f != 1) return 0;
    }
    if (!view_ok(view_of(*b)) || !b->plan_identity || !has(trace_md5) || !h || lifecycle != b->lifecycle) return 0;
    if (std::strcmp(b->trace_md5, trace_md5) != 0 || std::strcmp(b->trace_md5, h->trace_md5) != 0 ||
        b->plan_identity != h->plan_identity || std::strcmp(b->artifact_md5, h->artifact.artifact_md5) != 0) {
        return 0;
    }
    return veskar_v1_track02_handoff_artifact_corpus_matches_identity(h, h->track02_md5, trace_md5, h->plan_identity);
}
