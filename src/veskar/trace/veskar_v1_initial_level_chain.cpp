// Game-owned FIFO payload bytes correlated with the initial-level record's
// envelope and post-envelope.
#include "veskar_v1_initial_level_chain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gk_fnv.h"
#include "veskar_v1_trace_grammar.h"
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

bool logical(uint64_t v) { return v <= 0xFFFF; }
constexpr const char *kTransferLine =
    "main_ram_loader_block_transfer logical_pc=%x physical_pc=%x operation=tii source=%x destination=%x length=%x%n";
bool physical(uint64_t v) { return v >= 0x1F0000 && v <= 0x1F7FFF; }

struct FreeText {
    char *text;
    ~FreeText() { std::free(text); }
};

}  // namespace

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(const VeskarV1InitialLevelHandoff *handoff,
                                                                        const char *trace,
                                                                        VeskarV1InitialPostEnvelopeTransfer *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!handoff || !trace || veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(handoff) != 1 ||
        veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(handoff) != 1) {
        return 0;
    }
    const VeskarV1LoaderIntakePostEnvelope &post = handoff->post;
    const uint64_t base = (uint64_t)handoff->payload.destination + post.offset;
    if (base > 0xFFFF || post.length == 0 || post.length > VESKAR_INTAKE_POST_LENGTH) return 0;
    // The header may stand anywhere; the copy is the first transfer from the
    // post-envelope, and a second one from there makes the copy ambiguous.
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    bool header = false, found = false;
    VkrTraceFields copy{};
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        if (vkr_trace_line_is(line, n, "source=mednafen-pce-instrumented-main-ram-loader")) {
            header = true;
            continue;
        }
        VkrTraceFields f;
        if (!vkr_trace_match_line(line, n, kTransferLine, &f) || f.value[2] != base) {
            continue;
        }
        if (found) return 0;
        found = true;
        copy = f;
    }
    const uint64_t *v = copy.value;
    if (!header || !found || !logical(v[0]) || !physical(v[1]) || !logical(v[3]) || v[4] == 0 || v[4] > post.length)
        return 0;
    const uint32_t hash = gk_fnv1a32(post.bytes, (size_t)v[4]);
    if (!hash) return 0;
    out->ok = 1;
    out->variant = handoff->variant;
    std::snprintf(out->track02_md5, sizeof out->track02_md5, "%s", handoff->md5);
    out->record_offset = handoff->boundary.relative_sector;
    out->tii_pc = (uint16_t)v[0];
    out->tii_physical_pc = (uint32_t)v[1];
    out->source = (uint16_t)v[2];
    out->destination = (uint16_t)v[3];
    out->length = v[4];
    out->copied_hash = hash;
    out->flags[0] = out->flags[1] = 1;
    return 1;
}

namespace {

constexpr const char *kJsr = "main_ram_loader_jsr logical_pc=%x physical_pc=%x target=%x a=%*x x=%*x y=%*x%n";
constexpr const char *kRts = "main_ram_loader_rts logical_pc=%x physical_pc=%x%n";
constexpr const char *kPostRts =
    "main_ram_loader_post_rts source_logical_pc=%x source_physical_pc=%x logical_pc=%x physical_pc=%x opcode=%x%n";

// The trace from just after the first line of the pattern's kind whose
// leading values equal `want`; null when there is none.
const char *after(const char *trace, const char *pattern, const uint64_t *want, size_t count) {
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrTraceFields f;
        if (!vkr_trace_match_line(line, n, pattern, &f)) continue;
        bool equal = true;
        for (size_t i = 0; i < count && equal; ++i) equal = f.value[i] == want[i];
        if (equal) return cursor;
    }
    return nullptr;
}

}  // namespace

namespace {

// The execution step; `*rest` is the trace after its return line.
int execution(const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeExecution *out,
              const char **rest) {
    std::memset(out, 0, sizeof *out);
    VeskarV1InitialPostEnvelopeTransfer root;
    if (veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(handoff, trace, &root) != 1 || !root.ok ||
        !root.flags[0]) {
        return 0;
    }
    const uint64_t d = root.destination, l = root.length;
    const uint64_t copy[5] = {root.tii_pc, root.tii_physical_pc, root.source, root.destination, root.length};
    const char *cursor = after(trace, kTransferLine, copy, 5);
    if (!cursor) return 0;
    // The call into the copy, then the copy's return and where it goes.
    const char *line = nullptr;
    size_t n = 0;
    int jsrs = 0, rtss = 0, returns = 0;
    VkrTraceFields jsr{}, rts{}, ret{};
    bool last_was_rts = false;
    VkrTraceFields last_rts{};
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrTraceFields f;
        const bool was_rts = last_was_rts;
        last_was_rts = false;
        if (vkr_trace_match_line(line, n, kJsr, &f)) {
            if (f.value[2] != d) continue;
            if (++jsrs > 1 || !logical(f.value[0]) || !physical(f.value[1])) return 0;
            jsr = f;
        } else if (jsrs && vkr_trace_match_line(line, n, kRts, &f)) {
            if (!logical(f.value[0]) || !physical(f.value[1])) return 0;
            last_was_rts = true;
            last_rts = f;
            if (f.value[0] < d || f.value[0] >= d + l) continue;
            if (++rtss > 1) return 0;
            rts = f;
        } else if (rtss && was_rts && vkr_trace_match_line(line, n, kPostRts, &f)) {
            // Only the line right after the copy's own RTS, naming it.
            if (last_rts.value[0] != rts.value[0] || last_rts.value[1] != rts.value[1] ||
                f.value[0] != rts.value[0] || f.value[1] != rts.value[1] ||
                f.value[2] != ((jsr.value[0] + 3) & 0xFFFF)) {
                continue;
            }
            if (++returns > 1 || !physical(f.value[3]) || f.value[4] > 0xFF) return 0;
            ret = f;
            *rest = cursor;
        }
    }
    if (jsrs != 1 || rtss != 1 || returns != 1) return 0;
    out->ok = 1;
    out->transfer = root;
    out->jsr_pc = (uint16_t)jsr.value[0];
    out->jsr_physical_pc = (uint32_t)jsr.value[1];
    out->target = (uint16_t)jsr.value[2];
    out->rts_pc = (uint16_t)rts.value[0];
    out->rts_physical_pc = (uint32_t)rts.value[1];
    out->return_pc = (uint16_t)ret.value[2];
    out->return_physical_pc = (uint32_t)ret.value[3];
    out->return_opcode = (uint8_t)ret.value[4];
    out->flags[0] = out->flags[1] = out->flags[2] = 1;
    return 1;
}

// "Returns to J + 3" after the anchor: exactly one return line right after
// an RTS line that passes the address checks, naming it, to J + 3 within
// 16 bits, in the main-RAM window, with an opcode; the trace after it in
// `*rest`.
bool returns_to(const char *anchor, uint64_t j, VkrTraceFields *rts, VkrTraceFields *ret, const char **rest) {
    const char *cursor = anchor, *line = nullptr;
    size_t n = 0;
    bool last_was_rts = false;
    VkrTraceFields last{};
    int found = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrTraceFields f;
        const bool was_rts = last_was_rts;
        last_was_rts = false;
        if (vkr_trace_match_line(line, n, kRts, &f)) {
            last_was_rts = logical(f.value[0]) && physical(f.value[1]);
            last = f;
        } else if (was_rts && vkr_trace_match_line(line, n, kPostRts, &f) && f.value[0] == last.value[0] &&
                   f.value[1] == last.value[1] && f.value[2] == ((j + 3) & 0xFFFF) && physical(f.value[3]) &&
                   f.value[4] <= 0xFF) {
            if (++found > 1) return false;
            *rts = last;
            *ret = f;
            *rest = cursor;
        }
    }
    return found == 1;
}

int post_return_call(const VeskarV1InitialLevelHandoff *handoff, const char *trace,
                     VeskarV1InitialPostEnvelopePostReturnCall *out, const char **rest) {
    std::memset(out, 0, sizeof *out);
    const char *cursor = nullptr;
    if (execution(handoff, trace, &out->execution, &cursor) != 1 || !out->execution.flags[0]) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    const VeskarV1InitialPostEnvelopeExecution &e = out->execution;
    // The instruction returned to is a JSR, and the very next line is it.
    const char *line = nullptr;
    size_t n = 0;
    VkrTraceFields f;
    if (e.return_opcode != 0x20 || !vkr_trace_next_line(&cursor, &line, &n) ||
        !vkr_trace_match_line(line, n, kJsr, &f) || f.value[0] != e.return_pc || f.value[1] != e.return_physical_pc ||
        !logical(f.value[2])) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->ok = 1;
    out->jsr_pc = (uint16_t)f.value[0];
    out->jsr_physical_pc = (uint32_t)f.value[1];
    out->target = (uint16_t)f.value[2];
    out->flags[0] = 1;
    *rest = cursor;
    return 1;
}

}  // namespace

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(const VeskarV1InitialLevelHandoff *handoff,
                                                                     const char *trace,
                                                                     VeskarV1InitialPostEnvelopeExecution *out) {
    if (!out) return 0;
    const char *rest = nullptr;
    if (execution(handoff, trace, out, &rest) == 1) return 1;
    std::memset(out, 0, sizeof *out);
    return 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopePostReturnCall *out) {
    if (!out) return 0;
    const char *rest = nullptr;
    return post_return_call(handoff, trace, out, &rest);
}

namespace {

constexpr const char *kCallEntry =
    "main_ram_loader_call_entry caller_logical_pc=%x caller_physical_pc=%x target=%x logical_pc=%x physical_pc=%x "
    "opcode=%x%n";
constexpr const char *kEntryNext =
    "main_ram_loader_entry_next entry_logical_pc=%x entry_physical_pc=%x logical_pc=%x physical_pc=%x opcode=%x%n";

template <typename T>
int refuse(T *out) {
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    return 0;
}

// The very next line, matched against a pattern.
bool next_line(const char **cursor, const char *pattern, VkrTraceFields *f) {
    const char *line = nullptr;
    size_t n = 0;
    return vkr_trace_next_line(cursor, &line, &n) && vkr_trace_match_line(line, n, pattern, f);
}

int termination(const VeskarV1InitialLevelHandoff *handoff, const char *trace,
                VeskarV1InitialPostEnvelopePostReturnCallTermination *out, const char **rest) {
    std::memset(out, 0, sizeof *out);
    const char *anchor = nullptr;
    VkrTraceFields rts{}, ret{};
    if (post_return_call(handoff, trace, &out->call, &anchor) != 1 || !out->call.flags[0] ||
        !returns_to(anchor, out->call.jsr_pc, &rts, &ret, rest)) {
        return refuse(out);
    }
    out->ok = 1;
    out->rts_pc = (uint16_t)rts.value[0];
    out->rts_physical_pc = (uint32_t)rts.value[1];
    out->return_pc = (uint16_t)ret.value[2];
    out->return_physical_pc = (uint32_t)ret.value[3];
    out->return_opcode = (uint8_t)ret.value[4];
    out->flags[0] = out->flags[1] = 1;
    return 1;
}

// Member 5: the first JSR after the call's return.
int next_call(const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeNextCall *out,
              const char **rest) {
    std::memset(out, 0, sizeof *out);
    const char *cursor = nullptr, *line = nullptr;
    size_t n = 0;
    if (termination(handoff, trace, &out->termination, &cursor) != 1 || !out->termination.flags[0]) return refuse(out);
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrTraceFields f;
        if (!vkr_trace_match_line(line, n, kJsr, &f)) continue;
        if (!logical(f.value[0]) || !physical(f.value[1]) || !logical(f.value[2])) return refuse(out);
        out->ok = 1;
        out->jsr_pc = (uint16_t)f.value[0];
        out->jsr_physical_pc = (uint32_t)f.value[1];
        out->target = (uint16_t)f.value[2];
        out->flags[0] = 1;
        *rest = cursor;
        return 1;
    }
    return refuse(out);
}

// Member 6: the next line is the called routine's entry.
int next_call_entry(const VeskarV1InitialLevelHandoff *handoff, const char *trace,
                    VeskarV1InitialPostEnvelopeNextCallEntry *out, const char **rest) {
    std::memset(out, 0, sizeof *out);
    const char *cursor = nullptr;
    VkrTraceFields f;
    if (next_call(handoff, trace, &out->call, &cursor) != 1 || !out->call.flags[0]) return refuse(out);
    const VeskarV1InitialPostEnvelopeNextCall &c = out->call;
    if (!next_line(&cursor, kCallEntry, &f) || f.value[0] != c.jsr_pc || f.value[1] != c.jsr_physical_pc ||
        f.value[2] != c.target || f.value[3] != c.target || !physical(f.value[4]) || f.value[5] > 0xFF) {
        return refuse(out);
    }
    out->ok = 1;
    out->entry_pc = (uint16_t)f.value[3];
    out->entry_physical_pc = (uint32_t)f.value[4];
    out->opcode = (uint8_t)f.value[5];
    out->flags[0] = 1;
    *rest = cursor;
    return 1;
}

// Member 7: the next line is the instruction after that entry.
int next_entry_next(const VeskarV1InitialLevelHandoff *handoff, const char *trace,
                    VeskarV1InitialPostEnvelopeNextEntryNext *out, const char **rest) {
    std::memset(out, 0, sizeof *out);
    const char *cursor = nullptr;
    VkrTraceFields f;
    if (next_call_entry(handoff, trace, &out->entry, &cursor) != 1 || !out->entry.flags[0]) return refuse(out);
    const VeskarV1InitialPostEnvelopeNextCallEntry &e = out->entry;
    if (!next_line(&cursor, kEntryNext, &f) || f.value[0] != e.entry_pc || f.value[1] != e.entry_physical_pc ||
        !logical(f.value[2]) || !physical(f.value[3]) || f.value[4] > 0xFF) {
        return refuse(out);
    }
    out->ok = 1;
    out->next_pc = (uint16_t)f.value[2];
    out->next_physical_pc = (uint32_t)f.value[3];
    out->opcode = (uint8_t)f.value[4];
    out->flags[0] = 1;
    *rest = cursor;
    return 1;
}

// Member 8: that instruction is a TII, and the next line is its transfer
// out of the copied post-envelope.
int next_transfer(const VeskarV1InitialLevelHandoff *handoff, const char *trace,
                  VeskarV1InitialPostEnvelopeNextTransfer *out, const char **rest) {
    std::memset(out, 0, sizeof *out);
    const char *cursor = nullptr;
    VkrTraceFields f;
    if (next_entry_next(handoff, trace, &out->next, &cursor) != 1 || !out->next.flags[0]) return refuse(out);
    const VeskarV1InitialPostEnvelopeNextEntryNext &x = out->next;
    const VeskarV1InitialPostEnvelopeTransfer &root =
        x.entry.call.termination.call.execution.transfer;
    const uint64_t d0 = root.destination, l = root.length, s0 = root.source;
    if (x.opcode != 0x73 || !next_line(&cursor, kTransferLine, &f) || f.value[0] != x.next_pc ||
        f.value[1] != x.next_physical_pc || !logical(f.value[2]) || !logical(f.value[3]) || f.value[4] == 0 ||
        f.value[2] < d0) {
        return refuse(out);
    }
    const uint64_t d = f.value[2] - d0, length = f.value[4];
    if (d >= l || length > l - d || s0 + d > 0xFFFF || d + length > VESKAR_INTAKE_POST_LENGTH) return refuse(out);
    const uint32_t hash = gk_fnv1a32(handoff->post.bytes + d, (size_t)length);
    if (!hash) return refuse(out);
    out->ok = 1;
    out->tii_pc = (uint16_t)f.value[0];
    out->tii_physical_pc = (uint32_t)f.value[1];
    out->source = (uint16_t)f.value[2];
    out->destination = (uint16_t)f.value[3];
    out->length = length;
    out->payload_address = (uint16_t)(s0 + d);
    out->copied_hash = hash;
    out->flag = 1;
    *rest = cursor;
    return 1;
}

// Member 9: the first JSR after that transfer calls its destination.
int transfer_call(const VeskarV1InitialLevelHandoff *handoff, const char *trace,
                  VeskarV1InitialPostEnvelopeTransferCall *out, const char **rest) {
    std::memset(out, 0, sizeof *out);
    const char *cursor = nullptr, *line = nullptr;
    size_t n = 0;
    if (next_transfer(handoff, trace, &out->transfer, &cursor) != 1 || !out->transfer.flag) return refuse(out);
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrTraceFields f;
        if (!vkr_trace_match_line(line, n, kJsr, &f)) continue;
        if (!logical(f.value[0]) || !physical(f.value[1]) || f.value[2] != out->transfer.destination)
            return refuse(out);
        out->ok = 1;
        out->jsr_pc = (uint16_t)f.value[0];
        out->jsr_physical_pc = (uint32_t)f.value[1];
        out->target = (uint16_t)f.value[2];
        out->flags[0] = 1;
        *rest = cursor;
        return 1;
    }
    return refuse(out);
}

// Member 10: the very next line is that call's entry.
int transfer_call_entry(const VeskarV1InitialLevelHandoff *handoff, const char *trace,
                        VeskarV1InitialPostEnvelopeTransferCallEntry *out) {
    std::memset(out, 0, sizeof *out);
    const char *cursor = nullptr;
    VkrTraceFields f;
    if (transfer_call(handoff, trace, &out->call, &cursor) != 1 || !out->call.flags[0]) return refuse(out);
    const VeskarV1InitialPostEnvelopeTransferCall &c = out->call;
    if (!next_line(&cursor, kCallEntry, &f) || f.value[0] != c.jsr_pc || f.value[1] != c.jsr_physical_pc ||
        f.value[2] != c.target || f.value[3] != c.target || !physical(f.value[4]) || f.value[5] > 0xFF) {
        return refuse(out);
    }
    out->ok = 1;
    out->entry_pc = (uint16_t)f.value[3];
    out->entry_physical_pc = (uint32_t)f.value[4];
    out->opcode = (uint8_t)f.value[5];
    out->flags[0] = 1;
    return 1;
}

// Member 11: no search; the entry is the copy's first byte, which the
// post-envelope holds.
int entry_copy(const VeskarV1InitialLevelHandoff *handoff, const char *trace,
               VeskarV1InitialPostEnvelopeEntryCopy *out) {
    std::memset(out, 0, sizeof *out);
    if (transfer_call_entry(handoff, trace, &out->entry) != 1 || !out->entry.flags[0]) return refuse(out);
    const VeskarV1InitialPostEnvelopeNextTransfer &t = out->entry.call.transfer;
    const VeskarV1InitialPostEnvelopeTransfer &root = t.next.entry.call.termination.call.execution.transfer;
    if (out->entry.entry_pc != t.destination || t.length == 0 || t.source < root.destination) return refuse(out);
    const uint64_t d = t.source - root.destination;
    if (d >= root.length || root.source + d != t.payload_address || d >= VESKAR_INTAKE_POST_LENGTH ||
        out->entry.opcode != handoff->post.bytes[d]) {
        return refuse(out);
    }
    out->ok = 1;
    out->source = t.source;
    out->payload_address = t.payload_address;
    out->byte = handoff->post.bytes[d];
    out->flag = 1;
    return 1;
}

// An instruction inside member 8's copy whose opcode the post-envelope
// holds at its place: its payload address, or false.
bool in_copy(const VeskarV1InitialLevelHandoff *handoff, const VeskarV1InitialPostEnvelopeEntryCopy &c, uint64_t a,
             uint64_t opcode, uint16_t *payload_address) {
    const VeskarV1InitialPostEnvelopeNextTransfer &t = c.entry.call.transfer;
    const VeskarV1InitialPostEnvelopeTransfer &root = t.next.entry.call.termination.call.execution.transfer;
    if ((uint64_t)t.destination + t.length > 0x10000 || a < t.destination || a >= t.destination + t.length)
        return false;
    const uint64_t i = (a - t.destination) + (t.source - root.destination);
    if (i >= root.length || i >= VESKAR_INTAKE_POST_LENGTH || root.source + i > 0xFFFF ||
        opcode != handoff->post.bytes[i])
        return false;
    *payload_address = (uint16_t)(root.source + i);
    return true;
}

// The first line of the pattern whose two leading values are (a, b).
bool first_with(const char *trace, const char *pattern, uint64_t a, uint64_t b, VkrTraceFields *f) {
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        if (vkr_trace_match_line(line, n, pattern, f) && f->value[0] == a && f->value[1] == b) return true;
    }
    return false;
}

constexpr const char *kSuccessorNext =
    "main_ram_loader_entry_successor_next successor_logical_pc=%x successor_physical_pc=%x logical_pc=%x "
    "physical_pc=%x opcode=%x%n";
constexpr const char *kBra = "main_ram_loader_bra logical_pc=%x physical_pc=%x target=%x displacement=%x%n";

int copy_next(const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeCopyNext *out) {
    std::memset(out, 0, sizeof *out);
    VkrTraceFields f;
    if (entry_copy(handoff, trace, &out->copy) != 1 || !out->copy.flag) return refuse(out);
    const VeskarV1InitialPostEnvelopeTransferCallEntry &e = out->copy.entry;
    if (!first_with(trace, kEntryNext, e.entry_pc, e.entry_physical_pc, &f) || !logical(f.value[2]) ||
        !physical(f.value[3]) || f.value[4] > 0xFF || !in_copy(handoff, out->copy, f.value[2], f.value[4], &out->payload_address)) {
        return refuse(out);
    }
    out->ok = 1;
    out->pc = (uint16_t)f.value[2];
    out->physical_pc = (uint32_t)f.value[3];
    out->opcode = (uint8_t)f.value[4];
    out->flags[0] = 1;
    return 1;
}

}  // namespace

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeTransferCall *out) {
    const char *rest = nullptr;
    return out ? transfer_call(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeTransferCallEntry *out) {
    return out ? transfer_call_entry(handoff, trace, out) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeEntryCopy *out) {
    return out ? entry_copy(handoff, trace, out) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_next(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeCopyNext *out) {
    return out ? copy_next(handoff, trace, out) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_successor(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeCopySuccessor *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    VkrTraceFields f;
    if (copy_next(handoff, trace, &out->next) != 1 || !out->next.flags[0] ||
        !first_with(trace, kSuccessorNext, out->next.pc, out->next.physical_pc, &f) || !logical(f.value[2]) ||
        !physical(f.value[3]) || f.value[4] > 0xFF ||
        !in_copy(handoff, out->next.copy, f.value[2], f.value[4], &out->payload_address)) {
        return refuse(out);
    }
    out->ok = 1;
    out->pc = (uint16_t)f.value[2];
    out->physical_pc = (uint32_t)f.value[3];
    out->opcode = (uint8_t)f.value[4];
    out->flags[0] = 1;
    return 1;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeEntryBranch *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (entry_copy(handoff, trace, &out->copy) != 1 || !out->copy.flag) return refuse(out);
    const VeskarV1InitialPostEnvelopeTransferCallEntry &e = out->copy.entry;
    const VeskarV1InitialPostEnvelopeNextTransfer &t = e.call.transfer;
    const VeskarV1InitialPostEnvelopeTransfer &root = t.next.entry.call.termination.call.execution.transfer;
    const uint64_t d = t.source - root.destination;
    VkrTraceFields f;
    if (e.opcode != 0x80 || t.length <= 1 || d + 1 >= root.length || d + 1 >= VESKAR_INTAKE_POST_LENGTH ||
        root.source + d + 1 > 0xFFFF || !first_with(trace, kBra, e.entry_pc, e.entry_physical_pc, &f) ||
        !logical(f.value[2]) || f.value[3] != handoff->post.bytes[d + 1]) {
        return refuse(out);
    }
    // The displacement is a signed byte from the instruction after the BRA:
    // 0xFE branches to the BRA itself.
    const uint16_t target = (uint16_t)(e.entry_pc + (int8_t)(uint8_t)f.value[3] + 2);
    if (f.value[2] != target) return refuse(out);
    out->ok = 1;
    out->target = target;
    out->displacement = (uint8_t)f.value[3];
    out->payload_address = (uint16_t)(root.source + d + 1);
    out->flag = 1;
    return 1;
}


int veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call_termination(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopePostReturnCallTermination *out) {
    const char *rest = nullptr;
    return out ? termination(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call(const VeskarV1InitialLevelHandoff *handoff,
                                                                            const char *trace,
                                                                            VeskarV1InitialPostEnvelopeNextCall *out) {
    const char *rest = nullptr;
    return out ? next_call(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call_entry(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeNextCallEntry *out) {
    const char *rest = nullptr;
    return out ? next_call_entry(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_entry_next(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeNextEntryNext *out) {
    const char *rest = nullptr;
    return out ? next_entry_next(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, VeskarV1InitialPostEnvelopeNextTransfer *out) {
    const char *rest = nullptr;
    return out ? next_transfer(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_import_initial_post_envelope_tii_transfer_file(
    const VeskarV1InitialLevelHandoff *handoff, const char *path, VeskarV1InitialPostEnvelopeTransfer *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    FreeText t{vkr_trace_read_file(path, nullptr)};
    return t.text ? veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(handoff, t.text, out) : 0;
}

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
