// Title D's initial-level loader chain: what the game does with the
// post-envelope of its initial-level record, step by step in a main-RAM
// loader trace, from the block transfer that copies it to the bytes its code
// reads from the CD; and game-owned FIFO payload bytes correlated with the
// record's envelope and post-envelope.
#include "veskar/trace/veskar_v1_initial_level_chain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"
#include "veskar/formats/veskar_v1_track02_initial_level.h"

namespace {

// Checks a recorded loader trace link by link, and separately matches traced CD bytes to their
// place in the disc image. Each chain call cuts the trace into Lines; root_transfer finds the
// first block copy, and a later link runs its predecessor, then searches on from a cursor or finds
// its anchor line again by value. A link's record embeds the record it builds on, so one output
// carries the whole proof. From the CD read on, traced bytes are also compared with the image, and
// step handles one call and one byte at a time.
constexpr uint64_t kRaw = 2352;
// A raw offset counts from the start of the 2352-byte sector, so user data byte u sits at raw
// offset 16 + u, and the last one at 2063.
constexpr uint64_t kHeader = 16;
constexpr uint64_t kUser = 2048;
constexpr size_t kHeaderBytes = 12;

// Two null pointers count as different, so a payload without a digest can't match a caller without
// one.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// The initial level's place on the image, complete.
bool boundary(const uint8_t *image, uint64_t length, const char *md5,
              VeskarV1Track02ObjectBoundary *b) {
    // A length that isn't a whole number of raw sectors is refused, which lets length / kRaw
    // further down stand for the exact sector count. Zero needs its own test because 0 % kRaw is
    // 0.
    if (!image || !md5 || length == 0 || length % kRaw) return false;
    // The sector bound is what lets correlate index the image without a check of its own: with 10
    // sectors, sector 9 passes and 10 is refused.
    return veskar_v1_track02_capture_initial_level_object_boundary(image, length, md5, b) == 1 &&
           b->valid && !b->zero[0] && !b->zero[1] && b->variant >= 1 && b->sector < length / kRaw;
}

// One payload byte against the envelope (post = false) or post-envelope of
// the boundary: its position there, or false.
bool correlate(const VeskarV1GameOwnedFifoPayload *p, const VeskarV1Track02ObjectBoundary &b,
               const uint8_t *image, const char *md5, bool post,
               VeskarV1EnvelopeByteCorrelation *out) {
    std::memset(out, 0, sizeof *out);
    // The payload has to carry all three confirmations and a zero claimed, and to name the same
    // digest, variant and sector as the boundary. An offset means nothing in another sector, so
    // this comes before the offset is used.
    if (!p || !p->ok || !p->confirmations[0] || !p->confirmations[1] || !p->confirmations[2] ||
        p->claimed || !same(p->track02_md5, md5) || (uint32_t)b.variant != p->variant ||
        b.sector != p->track02_sector) {
        return false;
    }
    // The envelope's place in its sector's user data, or the rest of the
    // user data after it.
    const uint64_t e = post ? b.sector_offset + b.length : b.sector_offset;
    // Example: an envelope of 32 bytes at user offset 256 gives e = 256 and n = 32 for the
    // envelope, and e = 288 and n = 1760 for what follows it.
    const uint64_t n = post ? kUser - (b.sector_offset + b.length) : b.length;
    // The offset is tested before it is subtracted, so the length test can't wrap. n == 0 is the
    // case of an empty envelope, or of one that ends exactly at user byte 2048 and leaves no
    // post-envelope.
    if (b.sector_offset > kUser || b.length > kUser - b.sector_offset || n == 0) return false;
    const uint64_t at = p->source_offset;
    // The payload's offset is raw, hence the 16 added at both ends; the end is exclusive. With the
    // numbers above, the envelope covers raw offsets 272 to 303 and the post-envelope 304 to 2063.
    if (at < e + kHeader || at >= e + n + kHeader) return false;
    // In bounds because boundary has held the sector below the image's sector count, and the test
    // above has held at below 2064, short of the 2352 bytes of a sector.
    const uint8_t byte = image[b.sector * kRaw + at];
    if (byte != p->value) return false;
    out->ok = 1;
    out->variant = (uint32_t)b.variant;
    std::snprintf(out->track02_md5, sizeof out->track02_md5, "%s", md5);
    out->record_offset = b.relative_sector;
    out->sector = b.sector;
    out->raw_offset = at;
    // Zero-based within the chosen region: raw offset 306 is position 2 of the post-envelope in
    // the example. header relies on this to check the order of its payloads.
    out->position = at - e - kHeader;
    out->byte = byte;
    out->flags[0] = out->flags[1] = 1;
    return true;
}

// Both correlations of a 12-byte run share this body, with post choosing the region. Payload i
// must be the byte at position i, so a run that starts later, skips, repeats or is out of order is
// refused, and a refusal leaves the output zeroed.
int header(const VeskarV1GameOwnedFifoPayload *payloads, size_t count, const uint8_t *image,
           uint64_t length, const char *md5, bool post, VeskarV1EnvelopeHeaderCorrelation *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    VeskarV1Track02ObjectBoundary b;
    // count has to be exact, because the loop reads payloads[0] to payloads[11]. boundary does the
    // null tests for the image and the digest.
    if (!payloads || count != kHeaderBytes || !boundary(image, length, md5, &b)) return 0;
    VeskarV1EnvelopeByteCorrelation c;
    const VeskarV1GameOwnedFifoPayload &first = payloads[0];
    for (size_t i = 0; i < kHeaderBytes; ++i) {
        const VeskarV1GameOwnedFifoPayload &p = payloads[i];
        // Besides its place, a byte has to share the dispatch, generation, start LBA and sector
        // count of the first payload, so that twelve right bytes gathered from different reads
        // don't pass as one run.
        if (!correlate(&p, b, image, md5, post, &c) || c.position != i ||
            p.dispatch_sequence != first.dispatch_sequence || p.generation != first.generation ||
            p.start_lba != first.start_lba || p.sector_count != first.sector_count) {
            std::memset(out, 0, sizeof *out);
            return 0;
        }
        out->bytes[i] = c.byte;
    }
    out->hash = gk_fnv1a32(out->bytes, kHeaderBytes);
    // Zero is kept out as a hash value, so a record with ok set has a non-zero hash.
    if (!out->hash) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->ok = 1;
    // c still holds the last byte's correlation. Variant, record offset and sector come from the
    // one boundary, so they are the same for all twelve.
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

// The loader chain's members scan one trace some thirty times, so each call
// cuts it into lines once and names each line's kind by its first word:
// a scan then passes over other kinds without reading them, and only a line
// of the wanted kind is matched against its whole pattern.
enum class Kind : uint8_t {
    // Lines with an unknown first word. No Pattern here has this kind, so such a line never
    // matches, yet it keeps its slot in the list and breaks a demand for the very next line.
    Other,
    Header,
    Transfer,
    Jsr,
    Rts,
    PostRts,
    CallEntry,
    EntryNext,
    SuccessorNext,
    Bra,
    BraTarget,
    BraTargetJsr,
    RegisterWrite,
    Scsi,
    Receipt,
    Consumer,
};

// kind and the first word of text have to agree with the table in kind_of; if they differ, the
// matcher is never reached and the pattern matches nothing. Captures are numbered from 0 in the
// order they stand in text, which is the order of VkrTraceFields::value.
struct Pattern {
    Kind kind;
    const char *text;
};

// A view into the caller's trace text, not a copy, so it is good only while that text is. length
// marks the end, since the text runs on past the line.
struct Line {
    const char *text;
    size_t length;
    Kind kind;
};

Kind kind_of(const char *line, size_t length) {
    static const std::string_view kHeaderLine = "source=mednafen-pce-instrumented-main-ram-loader";
    static constexpr struct {
        std::string_view word;
        Kind kind;
    } kWords[] = {
        {"main_ram_loader_block_transfer", Kind::Transfer},
        {"main_ram_loader_jsr", Kind::Jsr},
        {"main_ram_loader_rts", Kind::Rts},
        {"main_ram_loader_post_rts", Kind::PostRts},
        {"main_ram_loader_call_entry", Kind::CallEntry},
        {"main_ram_loader_entry_next", Kind::EntryNext},
        {"main_ram_loader_entry_successor_next", Kind::SuccessorNext},
        {"main_ram_loader_bra", Kind::Bra},
        {"main_ram_loader_bra_target", Kind::BraTarget},
        {"main_ram_loader_bra_target_jsr", Kind::BraTargetJsr},
        {"pce_cd_register_write", Kind::RegisterWrite},
        {"scsi_read_command", Kind::Scsi},
        {"pce_cd_fifo_origin_main_ram_receipt", Kind::Receipt},
        {"pce_cd_fifo_origin_main_ram_consumer", Kind::Consumer},
    };
    const std::string_view text(line, length);
    if (text == kHeaderLine) return Kind::Header;
    // Without a space, find gives npos and the whole line is the word. Words are compared in full,
    // not by prefix, so main_ram_loader_bra_target doesn't pass for main_ram_loader_bra, whatever
    // the order of the table.
    const std::string_view word = text.substr(0, text.find(' '));
    for (const auto &w : kWords) {
        if (word == w.word) return w.kind;
    }
    return Kind::Other;
}

// The constructor isn't explicit, so passing a const char * to a function that takes const Lines &
// cuts the trace for the length of that call. The inner functions then share the one list by
// reference. Positions are indexes into lines, so a saved cursor stays good as long as the list
// does.
struct Lines {
    std::vector<Line> lines;
    bool ok = false;
    // Built from the trace text wherever a member is handed one; a trace
    // whose lines cannot be held binds nothing.
    Lines(const char *text) {
        if (!text) return;
        const char *cursor = text, *line = nullptr;
        size_t n = 0;
        try {
            while (vkr_trace_next_line(&cursor, &line, &n))
                lines.push_back(Line{line, n, kind_of(line, n)});
        } catch (const std::bad_alloc &) {
            // A partly filled list is dropped, since a search that ends early could take the first
            // match for the only one. ok stays false, which root_transfer tests on behalf of the
            // whole chain.
            lines.clear();
            return;
        }
        ok = true;
    }
};

// The line at `*cursor`, which then moves past it.
bool next(const Lines &trace, size_t *cursor, const Line **line) {
    // A cursor is the index of the next unread line, so storing it after a match gives the
    // position just behind the matched line. That is how *rest and *at are set.
    if (*cursor >= trace.lines.size()) return false;
    *line = &trace.lines[(*cursor)++];
    return true;
}

// A line of the pattern's kind that matches it whole.
bool is(const Line &line, const Pattern &pattern, VkrTraceFields *f) {
    return line.kind == pattern.kind &&
           vkr_trace_match_line(line.text, line.length, pattern.text, f) == 1;
}

// CPU addresses are 16 bits wide. Captures are 64-bit values, so this test has to come before a
// cast to uint16_t, which would silently drop the high digits.
bool logical(uint64_t v) { return v <= 0xFFFF; }
constexpr Pattern kTransferLine = {Kind::Transfer,
                                   "main_ram_loader_block_transfer logical_pc=%x physical_pc=%x "
                                   "operation=tii source=%x destination=%x length=%x%n"};
// 32 KiB, both ends included: 0x1F7FFF passes and 0x1F8000 doesn't. What passes also fits the
// uint32_t it is later stored in.
bool physical(uint64_t v) { return v >= 0x1F0000 && v <= 0x1F7FFF; }

// Releases the trace file's text on every way out; a null pointer is fine. A copy of this object
// would free the same text twice, so it is built in place and not passed on.
struct FreeText {
    char *text;
    ~FreeText() { std::free(text); }
};

// Member 1, the root: the copy of the post-envelope.
int root_transfer(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                  VeskarV1InitialPostEnvelopeTransfer *out) {
    std::memset(out, 0, sizeof *out);
    // This is the one place in the chain that tests trace.ok and a null handoff. The later members
    // all come through here first and then use handoff->post without tests of their own.
    if (!handoff || !trace.ok ||
        veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(handoff) != 1 ||
        veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(handoff) != 1) {
        return 0;
    }
    const VeskarV1LoaderIntakePostEnvelope &post = handoff->post;
    // Widened before the addition, so a sum past 0xFFFF is seen and refused and not wrapped.
    // Example: a payload loaded at 0x4000 with the post-envelope at offset 0x120 gives 0x4120, and
    // only transfers with source=4120 count.
    const uint64_t base = (uint64_t)handoff->payload.destination + post.offset;
    if (base > 0xFFFF || post.length == 0 || post.length > VESKAR_INTAKE_POST_LENGTH) return 0;
    // The header may stand anywhere; the copy is the first transfer from the
    // post-envelope, and a second one from there makes the copy ambiguous.
    size_t cursor = 0;
    const Line *line = nullptr;
    bool header = false, found = false;
    VkrTraceFields copy{};
    while (next(trace, &cursor, &line)) {
        if (line->kind == Kind::Header) {
            header = true;
            continue;
        }
        VkrTraceFields f;
        // Only the source decides whether a transfer is a candidate. Its other fields are tested
        // after the loop, so a copy from base with a bad address or length refuses the trace and
        // isn't skipped for a better one.
        if (!is(*line, kTransferLine, &f) || f.value[2] != base) {
            continue;
        }
        // Even an identical second line refuses, which is why the loop runs to the end of the
        // trace.
        if (found) return 0;
        found = true;
        copy = f;
    }
    const uint64_t *v = copy.value;
    // The copy may be shorter than the post-envelope but not longer, since the hash below reads
    // v[4] bytes from post.bytes. v[2] needs no range test because it equals base.
    if (!header || !found || !logical(v[0]) || !physical(v[1]) || !logical(v[3]) || v[4] == 0 ||
        v[4] > post.length)
        return 0;
    // Taken over the handoff's bytes, because the transfer line gives addresses and a length but
    // no contents. A length of 0x200 covers post.bytes[0] to post.bytes[0x1FF].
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

// The registers are matched with %*x, which reads a number without keeping it, so target is
// value[2] and the last capture.
constexpr Pattern kJsr = {
    Kind::Jsr, "main_ram_loader_jsr logical_pc=%x physical_pc=%x target=%x a=%*x x=%*x y=%*x%n"};
constexpr Pattern kRts = {Kind::Rts, "main_ram_loader_rts logical_pc=%x physical_pc=%x%n"};
constexpr Pattern kPostRts = {Kind::PostRts,
                              "main_ram_loader_post_rts source_logical_pc=%x source_physical_pc=%x "
                              "logical_pc=%x physical_pc=%x opcode=%x%n"};

// The line after the first line of the pattern's kind whose leading values
// equal `want`, in `*at`; false when there is none.
bool after(const Lines &trace, const Pattern &pattern, const uint64_t *want, size_t count,
           size_t *at) {
    // The search starts at the trace's first line, so where a line occurs again with the same
    // values, *at is the position behind its earliest occurrence. Captures past count aren't
    // compared.
    size_t cursor = 0;
    const Line *line = nullptr;
    while (next(trace, &cursor, &line)) {
        VkrTraceFields f;
        if (!is(*line, pattern, &f)) continue;
        bool equal = true;
        for (size_t i = 0; i < count && equal; ++i) equal = f.value[i] == want[i];
        if (equal) {
            *at = cursor;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

// The execution step; `*rest` is the trace after its return line.
int execution(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
              VeskarV1InitialPostEnvelopeExecution *out, size_t *rest) {
    std::memset(out, 0, sizeof *out);
    VeskarV1InitialPostEnvelopeTransfer root;
    if (root_transfer(handoff, trace, &root) != 1 || !root.ok || !root.flags[0]) {
        return 0;
    }
    // The copied code now runs from d up to d + l. In 64 bits the sum can't wrap, so the range
    // test on an RTS also holds for a copy that ends at the top of the address space.
    const uint64_t d = root.destination, l = root.length;
    const uint64_t copy[5] = {root.tii_pc, root.tii_physical_pc, root.source, root.destination,
                              root.length};
    size_t cursor = 0;
    // All five captures are compared, so the search resumes behind the copy root_transfer
    // accepted; calls and returns before the copy was made can't count.
    if (!after(trace, kTransferLine, copy, 5, &cursor)) return 0;
    // The call into the copy, then the copy's return and where it goes.
    const Line *line = nullptr;
    int jsrs = 0, rtss = 0, returns = 0;
    VkrTraceFields jsr{}, rts{}, ret{};
    bool last_was_rts = false;
    VkrTraceFields last_rts{};
    // The loop doesn't stop at the return but reads on to the end, because a later second call of
    // the copy, or a second RTS inside it, makes the run ambiguous and refuses it.
    while (next(trace, &cursor, &line)) {
        VkrTraceFields f;
        // last_was_rts holds for exactly one line after an RTS. Any other line, even one of kind
        // Other, clears it, so the return has to stand directly after its RTS.
        const bool was_rts = last_was_rts;
        last_was_rts = false;
        if (is(*line, kJsr, &f)) {
            // JSRs to other addresses are passed over, which allows calls made by the copied code
            // itself. Only a JSR to the copy's first byte counts; one into its middle doesn't.
            if (f.value[2] != d) continue;
            if (++jsrs > 1 || !logical(f.value[0]) || !physical(f.value[1])) return 0;
            jsr = f;
        } else if (jsrs && is(*line, kRts, &f)) {
            // From the call on, an RTS with an address out of range refuses the trace even when it
            // lies outside the copy. Before the call, RTS lines aren't examined.
            if (!logical(f.value[0]) || !physical(f.value[1])) return 0;
            last_was_rts = true;
            last_rts = f;
            // Returns of subroutines elsewhere are remembered in last_rts but not counted. With
            // the copy at 0x2800 and 0x200 bytes long, an RTS at 0x29FF counts and one at 0x2A00
            // doesn't.
            if (f.value[0] < d || f.value[0] >= d + l) continue;
            if (++rtss > 1) return 0;
            rts = f;
        } else if (rtss && was_rts && is(*line, kPostRts, &f)) {
            // Only the line right after the copy's own RTS, naming it.
            if (last_rts.value[0] != rts.value[0] || last_rts.value[1] != rts.value[1] ||
                f.value[0] != rts.value[0] || f.value[1] != rts.value[1] ||
                f.value[2] != ((jsr.value[0] + 3) & 0xFFFF)) {
                continue;
            }
            // By here the line names the copy's RTS and goes to the JSR's address plus 3, the
            // length of a JSR: one at 0x4480 comes back to 0x4483, and one at 0xFFFD wraps to
            // 0x0000. A bad physical address or opcode now refuses the trace.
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
bool returns_to(const Lines &trace, size_t anchor, uint64_t j, VkrTraceFields *rts,
                VkrTraceFields *ret, size_t *rest) {
    size_t cursor = anchor;
    const Line *line = nullptr;
    bool last_was_rts = false;
    VkrTraceFields last{};
    int found = 0;
    while (next(trace, &cursor, &line)) {
        VkrTraceFields f;
        const bool was_rts = last_was_rts;
        last_was_rts = false;
        if (is(*line, kRts, &f)) {
            // Unlike in execution, an RTS with an out-of-range address doesn't refuse the trace;
            // it just can't vouch for the line after it. last is overwritten by each RTS, so the
            // comparison below is against the line directly before.
            last_was_rts = logical(f.value[0]) && physical(f.value[1]);
            last = f;
        } else if (was_rts && is(*line, kPostRts, &f) && f.value[0] == last.value[0] &&
                   f.value[1] == last.value[1] && f.value[2] == ((j + 3) & 0xFFFF) &&
                   physical(f.value[3]) && f.value[4] <= 0xFF) {
            // A second return to the same place refuses, and the loop reads to the end of the
            // trace to see one. A call site that runs and returns again after the anchor therefore
            // fails here.
            if (++found > 1) return false;
            *rts = last;
            *ret = f;
            *rest = cursor;
        }
    }
    return found == 1;
}

int post_return_call(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                     VeskarV1InitialPostEnvelopePostReturnCall *out, size_t *rest) {
    std::memset(out, 0, sizeof *out);
    size_t cursor = 0;
    // The predecessor writes straight into the nested record, so nothing has to be copied. A later
    // refusal then has to clear the whole output, because the nested part is filled by that time.
    if (execution(handoff, trace, &out->execution, &cursor) != 1 || !out->execution.flags[0]) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    const VeskarV1InitialPostEnvelopeExecution &e = out->execution;
    // The instruction returned to is a JSR, and the very next line is it.
    const Line *line = nullptr;
    VkrTraceFields f;
    // 0x20 is the opcode of JSR. The line has to show that same instruction, at the logical and
    // physical address returned to; a JSR further on won't do.
    if (e.return_opcode != 0x20 || !next(trace, &cursor, &line) || !is(*line, kJsr, &f) ||
        f.value[0] != e.return_pc || f.value[1] != e.return_physical_pc || !logical(f.value[2])) {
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

// The trace pointer converts to a Lines that lives until execution returns. The public binders of
// the chain all work this way and start again at the root, so none needs another to have been
// called before it.
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeExecution *out) {
    if (!out) return 0;
    size_t rest = 0;
    if (execution(handoff, trace, out, &rest) == 1) return 1;
    std::memset(out, 0, sizeof *out);
    return 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopePostReturnCall *out) {
    if (!out) return 0;
    size_t rest = 0;
    return post_return_call(handoff, trace, out, &rest);
}

namespace {

// Captures 0 to 2 are the caller's two addresses and the called address, 3 to 5 the entry's two
// addresses and opcode. The members that use this line want captures 2 and 3 equal.
constexpr Pattern kCallEntry = {Kind::CallEntry,
                                "main_ram_loader_call_entry caller_logical_pc=%x "
                                "caller_physical_pc=%x target=%x logical_pc=%x physical_pc=%x "
                                "opcode=%x%n"};
constexpr Pattern kEntryNext = {Kind::EntryNext,
                                "main_ram_loader_entry_next entry_logical_pc=%x "
                                "entry_physical_pc=%x logical_pc=%x physical_pc=%x opcode=%x%n"};

// Clears the whole record, nested records included, so a failed member can't be taken for a
// partial result. It overwrites raw bytes and so fits only plain records that own nothing.
template <typename T>
int refuse(T *out) {
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    return 0;
}

// The very next line, matched against a pattern.
bool next_line(const Lines &trace, size_t *cursor, const Pattern &pattern, VkrTraceFields *f) {
    // Uses up one line whether it matches or not. The callers give up on a mismatch, so the moved
    // cursor does no harm.
    const Line *line = nullptr;
    return next(trace, cursor, &line) && is(*line, pattern, f);
}

// Finds how the call made at the return point comes back. returns_to starts behind that JSR and
// wants one return to its address plus 3: a call at 0x4483 has to come back to 0x4486. The RTS may
// lie anywhere in main RAM, since it isn't compared with the called address.
int termination(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                VeskarV1InitialPostEnvelopePostReturnCallTermination *out, size_t *rest) {
    std::memset(out, 0, sizeof *out);
    size_t anchor = 0;
    VkrTraceFields rts{}, ret{};
    if (post_return_call(handoff, trace, &out->call, &anchor) != 1 || !out->call.flags[0] ||
        !returns_to(trace, anchor, out->call.jsr_pc, &rts, &ret, rest)) {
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
int next_call(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
              VeskarV1InitialPostEnvelopeNextCall *out, size_t *rest) {
    std::memset(out, 0, sizeof *out);
    size_t cursor = 0;
    const Line *line = nullptr;
    if (termination(handoff, trace, &out->termination, &cursor) != 1 || !out->termination.flags[0])
        return refuse(out);
    // Lines of other kinds between the return and the JSR are passed over. The first JSR decides:
    // with a bad address it refuses, and no later one is tried.
    while (next(trace, &cursor, &line)) {
        VkrTraceFields f;
        if (!is(*line, kJsr, &f)) continue;
        if (!logical(f.value[0]) || !physical(f.value[1]) || !logical(f.value[2]))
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

// Member 6: the next line is the called routine's entry.
int next_call_entry(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                    VeskarV1InitialPostEnvelopeNextCallEntry *out, size_t *rest) {
    std::memset(out, 0, sizeof *out);
    size_t cursor = 0;
    VkrTraceFields f;
    if (next_call(handoff, trace, &out->call, &cursor) != 1 || !out->call.flags[0])
        return refuse(out);
    const VeskarV1InitialPostEnvelopeNextCall &c = out->call;
    // The line has to name the caller by both addresses and show the called address twice, as
    // target and as the entry. Only the physical address and the opcode are new facts, so only
    // they need range tests.
    if (!next_line(trace, &cursor, kCallEntry, &f) || f.value[0] != c.jsr_pc ||
        f.value[1] != c.jsr_physical_pc || f.value[2] != c.target || f.value[3] != c.target ||
        !physical(f.value[4]) || f.value[5] > 0xFF) {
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
int next_entry_next(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                    VeskarV1InitialPostEnvelopeNextEntryNext *out, size_t *rest) {
    std::memset(out, 0, sizeof *out);
    size_t cursor = 0;
    VkrTraceFields f;
    if (next_call_entry(handoff, trace, &out->entry, &cursor) != 1 || !out->entry.flags[0])
        return refuse(out);
    const VeskarV1InitialPostEnvelopeNextCallEntry &e = out->entry;
    // The first two captures tie the line to the entry just found. The new address isn't compared
    // with the entry's, so the instruction may lie elsewhere, as after a jump.
    if (!next_line(trace, &cursor, kEntryNext, &f) || f.value[0] != e.entry_pc ||
        f.value[1] != e.entry_physical_pc || !logical(f.value[2]) || !physical(f.value[3]) ||
        f.value[4] > 0xFF) {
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
int next_transfer(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                  VeskarV1InitialPostEnvelopeNextTransfer *out, size_t *rest) {
    std::memset(out, 0, sizeof *out);
    size_t cursor = 0;
    VkrTraceFields f;
    if (next_entry_next(handoff, trace, &out->next, &cursor) != 1 || !out->next.flags[0])
        return refuse(out);
    const VeskarV1InitialPostEnvelopeNextEntryNext &x = out->next;
    const VeskarV1InitialPostEnvelopeTransfer &root =
        x.entry.call.termination.call.execution.transfer;
    // d0 and s0 are the two ends of the first copy: byte i of the post-envelope was at s0 + i and
    // went to d0 + i.
    const uint64_t d0 = root.destination, l = root.length, s0 = root.source;
    // 0x73 is the opcode of TII. The transfer line has to follow at once and carry that
    // instruction's addresses. Its source is held at or above d0 so that the subtraction below
    // can't wrap.
    if (x.opcode != 0x73 || !next_line(trace, &cursor, kTransferLine, &f) ||
        f.value[0] != x.next_pc || f.value[1] != x.next_physical_pc || !logical(f.value[2]) ||
        !logical(f.value[3]) || f.value[4] == 0 || f.value[2] < d0) {
        return refuse(out);
    }
    const uint64_t d = f.value[2] - d0, length = f.value[4];
    // Example: after a copy of 0x200 bytes from 0x4120 to 0x2800, a TII of 0x40 bytes from 0x2840
    // has d = 0x40 and fits, since 0x40 <= 0x200 - 0x40; its payload address is 0x4160. Testing d
    // first keeps l - d from wrapping, and the last test keeps the hash inside post.bytes.
    if (d >= l || length > l - d || s0 + d > 0xFFFF || d + length > VESKAR_INTAKE_POST_LENGTH)
        return refuse(out);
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
int transfer_call(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                  VeskarV1InitialPostEnvelopeTransferCall *out, size_t *rest) {
    std::memset(out, 0, sizeof *out);
    size_t cursor = 0;
    const Line *line = nullptr;
    if (next_transfer(handoff, trace, &out->transfer, &cursor) != 1 || !out->transfer.flag)
        return refuse(out);
    while (next(trace, &cursor, &line)) {
        VkrTraceFields f;
        if (!is(*line, kJsr, &f)) continue;
        // The first JSR has to call the first byte just copied. One that goes elsewhere refuses
        // the chain, unlike in execution, where other calls are passed over.
        if (!logical(f.value[0]) || !physical(f.value[1]) ||
            f.value[2] != out->transfer.destination)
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
int transfer_call_entry(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                        VeskarV1InitialPostEnvelopeTransferCallEntry *out) {
    std::memset(out, 0, sizeof *out);
    // The cursor isn't handed on from here. The members built on this one either need no search or
    // find their lines again by value from the trace's start.
    size_t cursor = 0;
    VkrTraceFields f;
    if (transfer_call(handoff, trace, &out->call, &cursor) != 1 || !out->call.flags[0])
        return refuse(out);
    const VeskarV1InitialPostEnvelopeTransferCall &c = out->call;
    if (!next_line(trace, &cursor, kCallEntry, &f) || f.value[0] != c.jsr_pc ||
        f.value[1] != c.jsr_physical_pc || f.value[2] != c.target || f.value[3] != c.target ||
        !physical(f.value[4]) || f.value[5] > 0xFF) {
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
int entry_copy(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
               VeskarV1InitialPostEnvelopeEntryCopy *out) {
    std::memset(out, 0, sizeof *out);
    if (transfer_call_entry(handoff, trace, &out->entry) != 1 || !out->entry.flags[0])
        return refuse(out);
    const VeskarV1InitialPostEnvelopeNextTransfer &t = out->entry.call.transfer;
    const VeskarV1InitialPostEnvelopeTransfer &root =
        t.next.entry.call.termination.call.execution.transfer;
    // t.source is tested before it is subtracted. d then is the place of the second copy's first
    // byte within the post-envelope, 0x40 in the example of next_transfer.
    if (out->entry.entry_pc != t.destination || t.length == 0 || t.source < root.destination)
        return refuse(out);
    const uint64_t d = t.source - root.destination;
    // Ties the trace to the handoff's data: the opcode traced at the entry has to be the byte the
    // post-envelope holds at d. The payload address is worked out a second time and must agree.
    if (d >= root.length || root.source + d != t.payload_address ||
        d >= VESKAR_INTAKE_POST_LENGTH || out->entry.opcode != handoff->post.bytes[d]) {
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
bool in_copy(const VeskarV1InitialLevelHandoff *handoff,
             const VeskarV1InitialPostEnvelopeEntryCopy &c, uint64_t a, uint64_t opcode,
             uint16_t *payload_address) {
    const VeskarV1InitialPostEnvelopeNextTransfer &t = c.entry.call.transfer;
    const VeskarV1InitialPostEnvelopeTransfer &root =
        t.next.entry.call.termination.call.execution.transfer;
    // A copy that runs past 0xFFFF is refused outright, so an address stands for at most one byte
    // of it. Otherwise a has to lie in the copy, whose end is exclusive.
    if ((uint64_t)t.destination + t.length > 0x10000 || a < t.destination ||
        a >= t.destination + t.length)
        return false;
    // Goes back through both copies: from the second to its source, then from the first to the
    // post-envelope. With the second copy at 0x3000 and its source 0x40 into the first, a = 0x3002
    // gives i = 2 + 0x40 = 0x42, and payload address 0x4162 when the first came from 0x4120.
    const uint64_t i = (a - t.destination) + (t.source - root.destination);
    if (i >= root.length || i >= VESKAR_INTAKE_POST_LENGTH || root.source + i > 0xFFFF ||
        opcode != handoff->post.bytes[i])
        return false;
    *payload_address = (uint16_t)(root.source + i);
    return true;
}

// The first line of the pattern whose two leading values are (a, b).
bool first_with(const Lines &trace, const Pattern &pattern, uint64_t a, uint64_t b,
                VkrTraceFields *f) {
    // Starts from the trace's first line and not from an earlier member's cursor, so the earliest
    // line with these two addresses wins. The callers test that one line and look for no other.
    size_t cursor = 0;
    const Line *line = nullptr;
    while (next(trace, &cursor, &line)) {
        if (is(*line, pattern, f) && f->value[0] == a && f->value[1] == b) return true;
    }
    return false;
}

constexpr Pattern kSuccessorNext = {Kind::SuccessorNext,
                                    "main_ram_loader_entry_successor_next successor_logical_pc=%x "
                                    "successor_physical_pc=%x logical_pc=%x "
                                    "physical_pc=%x opcode=%x%n"};
// displacement is the operand byte without a sign; entry_branch gives it one.
constexpr Pattern kBra = {
    Kind::Bra, "main_ram_loader_bra logical_pc=%x physical_pc=%x target=%x displacement=%x%n"};

int copy_next(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
              VeskarV1InitialPostEnvelopeCopyNext *out) {
    std::memset(out, 0, sizeof *out);
    VkrTraceFields f;
    if (entry_copy(handoff, trace, &out->copy) != 1 || !out->copy.flag) return refuse(out);
    const VeskarV1InitialPostEnvelopeTransferCallEntry &e = out->copy.entry;
    // in_copy demands that the next instruction still lies inside the second copy and that its
    // opcode is the byte held there. An entry that jumps out of the copy fails here, while
    // entry_branch builds on entry_copy directly and doesn't depend on this member.
    if (!first_with(trace, kEntryNext, e.entry_pc, e.entry_physical_pc, &f) ||
        !logical(f.value[2]) || !physical(f.value[3]) || f.value[4] > 0xFF ||
        !in_copy(handoff, out->copy, f.value[2], f.value[4], &out->payload_address)) {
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
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeTransferCall *out) {
    size_t rest = 0;
    return out ? transfer_call(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeTransferCallEntry *out) {
    return out ? transfer_call_entry(handoff, trace, out) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeEntryCopy *out) {
    return out ? entry_copy(handoff, trace, out) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_next(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeCopyNext *out) {
    return out ? copy_next(handoff, trace, out) : 0;
}

// Repeats the check of copy_next one instruction later, on the line that names that instruction as
// its predecessor. It is a side branch of the chain: the CD members go through entry_branch and
// don't need it.
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_successor(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeCopySuccessor *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    VkrTraceFields f;
    if (copy_next(handoff, trace, &out->next) != 1 || !out->next.flags[0] ||
        !first_with(trace, kSuccessorNext, out->next.pc, out->next.physical_pc, &f) ||
        !logical(f.value[2]) || !physical(f.value[3]) || f.value[4] > 0xFF ||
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

namespace {

// Member 14 (on member 11): the entry is a BRA into the copy's code.
int entry_branch(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                 VeskarV1InitialPostEnvelopeEntryBranch *out) {
    std::memset(out, 0, sizeof *out);
    if (entry_copy(handoff, trace, &out->copy) != 1 || !out->copy.flag) return refuse(out);
    const VeskarV1InitialPostEnvelopeTransferCallEntry &e = out->copy.entry;
    const VeskarV1InitialPostEnvelopeNextTransfer &t = e.call.transfer;
    const VeskarV1InitialPostEnvelopeTransfer &root =
        t.next.entry.call.termination.call.execution.transfer;
    // d is the place of the opcode in the post-envelope, so d + 1 is the place of its operand. The
    // tests on d + 1 and on t.length keep that operand inside both copies, the byte array and the
    // address space.
    const uint64_t d = t.source - root.destination;
    VkrTraceFields f;
    // 0x80 is the opcode of BRA. The displacement in the trace has to equal the operand byte of
    // the post-envelope, which also holds it to 0xFF or below for the casts that follow.
    if (e.opcode != 0x80 || t.length <= 1 || d + 1 >= root.length ||
        d + 1 >= VESKAR_INTAKE_POST_LENGTH || root.source + d + 1 > 0xFFFF ||
        !first_with(trace, kBra, e.entry_pc, e.entry_physical_pc, &f) || !logical(f.value[2]) ||
        f.value[3] != handoff->post.bytes[d + 1]) {
        return refuse(out);
    }
    // The displacement is a signed byte from the instruction after the BRA:
    // 0xFE branches to the BRA itself.
    const uint16_t target = (uint16_t)(e.entry_pc + (int8_t)(uint8_t)f.value[3] + 2);
    // Example: a BRA at 0x3000 with displacement 0x10 goes to 0x3000 + 0x10 + 2 = 0x3012. The
    // trace's own target must agree with this sum, which is cut to 16 bits.
    if (f.value[2] != target) return refuse(out);
    out->ok = 1;
    out->target = target;
    out->displacement = (uint8_t)f.value[3];
    out->payload_address = (uint16_t)(root.source + d + 1);
    out->flag = 1;
    return 1;
}

}  // namespace

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeEntryBranch *out) {
    return out ? entry_branch(handoff, trace, out) : 0;
}

namespace {

constexpr Pattern kBraTarget = {Kind::BraTarget,
                                "main_ram_loader_bra_target source_logical_pc=%x "
                                "source_physical_pc=%x target=%x logical_pc=%x physical_pc=%x "
                                "opcode=%x%n"};
constexpr Pattern kBraTargetJsr = {Kind::BraTargetJsr,
                                   "main_ram_loader_bra_target_jsr branch_target=%x "
                                   "branch_target_physical_pc=%x logical_pc=%x physical_pc=%x "
                                   "target=%x%n"};
constexpr Pattern kRegisterWrite = {Kind::RegisterWrite,
                                    "pce_cd_register_write cpu_pc=%x physical=%x data=%x%n"};
// Values: generation, LBA, raw offset, FIFO number, reader, logical and
// physical destination, writer and its physical address, value.
constexpr Pattern kReceipt = {Kind::Receipt,
                              "pce_cd_fifo_origin_main_ram_receipt generation=%u source_lba=%u "
                              "source_offset=%u fifo_sequence=%llu "
                              "reader_pc=%x logical_destination=%x physical_destination=%x "
                              "writer_pc=%x writer_physical_pc=%x value=%x%n"};
// Values: sequence, generation, LBA, raw offset, FIFO number, logical and
// physical address, value, reader and its physical address.
constexpr Pattern kConsumer = {
    Kind::Consumer,
    "pce_cd_fifo_origin_main_ram_consumer sequence=%u generation=%u source_lba=%u source_offset=%u "
    "fifo_sequence=%llu logical_address=%x physical_address=%x value=%x reader_pc=%x "
    "reader_physical_pc=%x%n"};
constexpr uint64_t kFirstTrack02Lba = 3009;
// The last byte of a 2352-byte raw sector. What passes this test fits the uint16_t that raw_offset
// is cast to.
constexpr uint64_t kLastRawOffset = 2351;

// Member 15: the instruction at the BRA's target.
int branch_target(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                  VeskarV1InitialPostEnvelopeBranchTarget *out) {
    std::memset(out, 0, sizeof *out);
    if (entry_branch(handoff, trace, &out->branch) != 1 || !out->branch.flag) return refuse(out);
    const VeskarV1InitialPostEnvelopeEntryBranch &b = out->branch;
    // The four captures of the BRA line already accepted, so that after finds it again and the
    // search goes on behind it.
    const uint64_t bra[4] = {b.copy.entry.entry_pc, b.copy.entry.entry_physical_pc, b.target,
                             b.displacement};
    size_t cursor = 0;
    const Line *line = nullptr;
    const bool found = after(trace, kBra, bra, 4, &cursor);
    // Other lines may stand between the BRA and its target here. Lines that name another BRA or
    // another address are passed over, but the first one whose four leading captures fit is final,
    // good or bad.
    while (found && next(trace, &cursor, &line)) {
        VkrTraceFields f;
        if (!is(*line, kBraTarget, &f) || f.value[0] != bra[0] || f.value[1] != bra[1] ||
            f.value[2] != b.target || f.value[3] != b.target) {
            continue;
        }
        if (!physical(f.value[4]) || f.value[5] > 0xFF) return refuse(out);
        out->ok = 1;
        out->pc = (uint16_t)f.value[3];
        out->physical_pc = (uint32_t)f.value[4];
        out->opcode = (uint8_t)f.value[5];
        out->flags[0] = 1;
        return 1;
    }
    return refuse(out);
}

// Member 16: the JSR reached from that target.
int branch_target_jsr(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                      VeskarV1InitialPostEnvelopeBranchTargetJsr *out) {
    std::memset(out, 0, sizeof *out);
    if (branch_target(handoff, trace, &out->branch_target) != 1 || !out->branch_target.flags[0])
        return refuse(out);
    const VeskarV1InitialPostEnvelopeBranchTarget &t = out->branch_target;
    const VeskarV1InitialPostEnvelopeEntryBranch &b = t.branch;
    const uint64_t line15[6] = {b.copy.entry.entry_pc,
                                b.copy.entry.entry_physical_pc,
                                b.target,
                                t.pc,
                                t.physical_pc,
                                t.opcode};
    size_t cursor = 0;
    const Line *line = nullptr;
    const bool found = after(trace, kBraTarget, line15, 6, &cursor);
    while (found && next(trace, &cursor, &line)) {
        VkrTraceFields f;
        // The line names the branch target by both its addresses. The JSR's own address isn't
        // compared with the target, so it may be an instruction further on.
        if (!is(*line, kBraTargetJsr, &f) || f.value[0] != t.pc || f.value[1] != t.physical_pc)
            continue;
        if (!logical(f.value[2]) || !physical(f.value[3]) || !logical(f.value[4]))
            return refuse(out);
        out->ok = 1;
        out->jsr_pc = (uint16_t)f.value[2];
        out->jsr_physical_pc = (uint32_t)f.value[3];
        out->target = (uint16_t)f.value[4];
        out->flags[0] = 1;
        return 1;
    }
    return refuse(out);
}

// The Track 02 image the bytes the game reads are checked against.
struct Image {
    const uint8_t *bytes;
    uint64_t length;
    const char *md5;
};

bool image_byte(const Image &im, uint64_t lba, uint64_t offset, uint32_t *sector, uint8_t *byte) {
    // The range tests come before the casts to uint32_t: an LBA of 0x100000BC1 would otherwise be
    // looked up as 0xBC1, which is 3009.
    return lba <= UINT32_MAX && offset <= UINT32_MAX &&
           veskar_v1_raw_loader_trace_track02_byte_for_scsi_source(
               im.bytes, im.length, im.md5, (uint32_t)lba, (uint32_t)offset, sector, byte) == 1;
}

// Member 17: the CD read the call starts. Every copy of the call's line
// starts the search again; until the READ(6), only the called routine may
// write the SCSI data port.
int cd_read(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace, const Image &im,
            VeskarV1InitialPostEnvelopeCdRead *out) {
    std::memset(out, 0, sizeof *out);
    if (branch_target_jsr(handoff, trace, &out->jsr) != 1 || !out->jsr.flags[0]) return refuse(out);
    const VeskarV1InitialPostEnvelopeBranchTargetJsr &j = out->jsr;
    const uint64_t call[5] = {j.branch_target.pc, j.branch_target.physical_pc, j.jsr_pc,
                              j.jsr_physical_pc, j.target};
    size_t cursor = 0;
    const Line *line = nullptr;
    // Three states follow one another: armed once the call's line is seen, read once its READ(6)
    // is, and found at the first byte stored from that read.
    bool armed = false, read = false, found = false;
    int writes = 0;
    uint64_t last = 0;
    uint32_t generation = 0, lba = 0, count = 0;
    VkrTraceFields f, first{};
    while (!found && next(trace, &cursor, &line)) {
        // Seeing the call again drops the READ(6) and the writes counted so far, so what is
        // recorded belongs to the latest call before the first stored byte.
        if (is(*line, kBraTargetJsr, &f) && std::memcmp(f.value, call, sizeof call) == 0) {
            armed = true;
            read = false;
            writes = 0;
            continue;
        }
        if (!armed) continue;
        if (!read) {
            if (is(*line, kRegisterWrite, &f)) {
                // 0x1801 is the data port, and the write has to come from the first address of the
                // called routine. A register write by other code or to another register refuses
                // the trace; before the call and after the READ(6) such lines are ignored.
                if (f.value[0] != j.target || f.value[1] != 0x1801 || f.value[2] > 0xFF)
                    return refuse(out);
                // Overwritten each time, so register_byte ends up as the last byte written before
                // the READ(6).
                last = f.value[2];
                ++writes;
                continue;
            }
            uint8_t cdb[6];
            // writes has to be above zero because a READ(6) that no write of the routine precedes
            // can't be credited to it. Such a line is passed over, as is a SCSI line that doesn't
            // parse as a READ(6), and the search stays in this state.
            read = writes && line->kind == Kind::Scsi &&
                   vkr_trace_parse_scsi_read6(line->text, line->length, &generation, &lba, &count,
                                              cdb) == 1;
            continue;
        }
        // The receipt must carry this read's generation and its start LBA, so bytes from later
        // sectors of the same read don't count. Receipts that miss a test are skipped.
        found = is(*line, kReceipt, &f) && f.value[0] == generation &&
                f.value[1] >= kFirstTrack02Lba && f.value[1] == lba &&
                (uint64_t)lba + count <= UINT32_MAX && f.value[2] <= kLastRawOffset &&
                f.value[9] <= 0xFF;
        if (found) first = f;
    }
    uint32_t sector = 0;
    uint8_t byte = 0;
    // found is tested first because first is all zeros without it. The byte stored according to
    // the trace must equal the image byte at that LBA and offset, or the whole chain is refused.
    if (!found || !image_byte(im, first.value[1], first.value[2], &sector, &byte) ||
        byte != first.value[9])
        return refuse(out);
    out->ok = 1;
    out->register_byte = (uint8_t)last;
    out->generation = generation;
    out->lba = lba;
    out->sector = sector;
    out->raw_offset = (uint16_t)first.value[2];
    out->byte = byte;
    out->flags[0] = out->flags[1] = 1;
    return 1;
}

// Member 18: the first byte's store in main RAM, then its first read from
// there with the same FIFO number.
int cd_consumer(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace, const Image &im,
                VeskarV1InitialPostEnvelopeCdConsumer *out) {
    std::memset(out, 0, sizeof *out);
    if (cd_read(handoff, trace, im, &out->read) != 1 || !out->read.flags[0]) return refuse(out);
    const VeskarV1InitialPostEnvelopeCdRead &r = out->read;
    // Starts at the beginning again, since cd_read hands on no cursor; generation, LBA, raw offset
    // and value pick out the receipt.
    size_t cursor = 0;
    const Line *line = nullptr;
    VkrTraceFields f, receipt{};
    bool stored = false;
    while (!stored && next(trace, &cursor, &line)) {
        // Adds what cd_read didn't ask: the store's destination and the storing code both have to
        // lie in main RAM. A receipt for the same byte that fails this is passed over.
        stored = is(*line, kReceipt, &f) && f.value[0] == r.generation && f.value[1] == r.lba &&
                 f.value[2] == r.raw_offset && f.value[9] == r.byte &&
                 f.value[2] <= kLastRawOffset && physical(f.value[6]) && physical(f.value[8]);
        if (stored) receipt = f;
    }
    while (stored && next(trace, &cursor, &line)) {
        if (!is(*line, kConsumer, &f) || f.value[1] != r.generation || f.value[2] != r.lba ||
            f.value[3] != r.raw_offset || f.value[7] != r.byte) {
            continue;
        }
        // Once a line names the right byte, it is final. The same FIFO number and physical address
        // as in the receipt show that the byte read is the one stored there, and not an equal
        // value from elsewhere.
        if (f.value[4] != receipt.value[3] || f.value[6] != receipt.value[6] ||
            !physical(f.value[6]) || !logical(f.value[8]) || !physical(f.value[9])) {
            return refuse(out);
        }
        out->ok = 1;
        out->generation = r.generation;
        out->lba = r.lba;
        out->physical_address = (uint32_t)f.value[6];
        out->reader_pc = (uint16_t)f.value[8];
        out->reader_physical_pc = (uint32_t)f.value[9];
        out->raw_offset = r.raw_offset;
        out->byte = r.byte;
        out->flag = 1;
        return 1;
    }
    return refuse(out);
}

// The line after the first consumer line with these values (generation,
// LBA, raw offset, physical address, value, reader, reader physical) and,
// when `sequence` is not negative, that sequence, in `*at`; false when there
// is none.
bool after_consumer(const Lines &trace, const uint64_t want[7], int64_t sequence, size_t *at) {
    // Places of the seven wanted values among the captures of kConsumer. The sequence is tested on
    // its own, and the FIFO number and logical address take no part.
    static constexpr int kFields[7] = {1, 2, 3, 6, 7, 8, 9};
    size_t cursor = 0;
    const Line *line = nullptr;
    while (next(trace, &cursor, &line)) {
        VkrTraceFields f;
        if (!is(*line, kConsumer, &f) || (sequence >= 0 && f.value[0] != (uint64_t)sequence))
            continue;
        bool equal = true;
        for (int i = 0; i < 7 && equal; ++i) equal = f.value[kFields[i]] == want[i];
        if (equal) {
            *at = cursor;
            return true;
        }
    }
    return false;
}

// One call of the consumer's routine and the read of the FIFO byte after
// it: the JSR, its entry and next instruction, its one return to the
// JSR + 3, then the byte at raw offset o + k, read with sequence k.
struct Step {
    // The captures are kept whole, since step compares later lines with them, and fill_round and
    // loop_continuation copy them into records. How many are filled depends on the count step
    // returns.
    VkrTraceFields jsr, entry, next, rts, ret, consumer;
    uint32_t sector;
    size_t rest;  // the line after the consumer line
};

// How many of the step's five parts hold, searching from `from`. The loop
// continuation finds the anchors of its return and of its byte from the
// trace's start and wants the byte read by the instruction returned to.
int step(const Lines &trace, size_t from, const Image &im, uint64_t generation, uint64_t lba,
         uint64_t offset, uint64_t k, bool loop, Step *s) {
    *s = Step{};
    // The result is a count and not a yes or no, because the earlier members still hold when a
    // later part fails: 3 means that the JSR, its entry and the next instruction were found, but
    // no single return.
    size_t cursor = from;
    const Line *line = nullptr;
    VkrTraceFields f;
    bool called = false;
    while (!called && next(trace, &cursor, &line)) called = is(*line, kJsr, &f);
    // The first JSR after from decides, whatever it calls; its target only has to be a 16-bit
    // address.
    if (!called || !logical(f.value[0]) || !physical(f.value[1]) || !logical(f.value[2])) return 0;
    s->jsr = f;
    if (!next_line(trace, &cursor, kCallEntry, &f) || f.value[0] != s->jsr.value[0] ||
        f.value[1] != s->jsr.value[1] || f.value[2] != s->jsr.value[2] ||
        f.value[3] != s->jsr.value[2] || !physical(f.value[4]) || f.value[5] > 0xFF)
        return 1;
    s->entry = f;
    if (!next_line(trace, &cursor, kEntryNext, &f) || f.value[0] != s->entry.value[3] ||
        f.value[1] != s->entry.value[4] || !logical(f.value[2]) || !physical(f.value[3]) ||
        f.value[4] > 0xFF)
        return 2;
    s->next = f;
    size_t anchor = cursor;
    // A plain step looks for the return from the current position. A loop step looks behind the
    // earliest entry-next line with the same five values, wherever that stands in the trace; there
    // too, exactly one return to the JSR plus 3 may follow.
    if ((loop && !after(trace, kEntryNext, s->next.value, 5, &anchor)) ||
        !returns_to(trace, anchor, s->jsr.value[0], &s->rts, &s->ret, &cursor))
        return 3;
    // The byte: its receipt after the return line, then its read.
    const bool returned = after(trace, kPostRts, s->ret.value, 5, &cursor);
    VkrTraceFields receipt{};
    bool stored = false;
    // The search goes on behind the first return line with the same five values as the one found.
    // With the first byte at raw offset 16, k = 1 looks for offset 17 and k = 2 for 18. The value
    // isn't a search condition, so a wrong byte there is refused and not skipped.
    while (returned && !stored && next(trace, &cursor, &line)) {
        stored = is(*line, kReceipt, &f) && f.value[0] == generation && f.value[1] == lba &&
                 f.value[2] == offset + k;
        if (stored) receipt = f;
    }
    uint8_t byte = 0;
    // From here on, 4 means that the call returned but its byte doesn't hold. The receipt's value
    // must be the image's byte at that place.
    if (!stored || receipt.value[9] > 0xFF || !image_byte(im, lba, offset + k, &s->sector, &byte) ||
        byte != receipt.value[9])
        return 4;
    while (next(trace, &cursor, &line)) {
        if (!is(*line, kConsumer, &f) || f.value[1] != generation || f.value[2] != lba ||
            f.value[3] != offset + k || f.value[7] != byte) {
            continue;
        }
        // In the loop the byte has to be read by the very instruction returned to, at the JSR plus
        // 3; the first two rounds take any 16-bit reader address.
        const bool reader =
            loop ? f.value[8] == ((s->jsr.value[0] + 3) & 0xFFFF) : logical(f.value[8]);
        // The consumer's sequence has to equal k, which ties the order of the reads to the order
        // of the bytes in the sector: 1 for the byte after the first, then 2, 3 and 4.
        if (f.value[0] != k || f.value[4] != receipt.value[3] || f.value[6] != receipt.value[6] ||
            !physical(f.value[6]) || !reader || !physical(f.value[9]))
            return 4;
        s->consumer = f;
        s->rest = cursor;
        return 5;
    }
    return 4;
}

// Members 19 to 23 (or 24 to 28) from a step, as deep as it holds, into the
// record of the round's last member; the record of the member the round
// builds on is already in place.
template <typename Consumer>
void fill_round(const Step &s, int holds, Consumer *q) {
    // Each level embeds the one before, so call is the innermost of the round's own parts. The
    // records of both rounds use the same field names, which is what lets one template serve them.
    auto &ret = q->ret;
    auto &next = ret.next;
    auto &entry = next.entry;
    auto &call = entry.call;
    // Depths add up: holds = 3 fills call, entry and next, and leaves ret and q's own fields at
    // zero, as the caller cleared them. With 0 nothing of s is read, which matters because it may
    // not have been set.
    if (holds >= 1) {
        call.ok = 1;
        call.jsr_pc = (uint16_t)s.jsr.value[0];
        call.jsr_physical_pc = (uint32_t)s.jsr.value[1];
        call.target = (uint16_t)s.jsr.value[2];
        call.flags[0] = 1;
    }
    if (holds >= 2) {
        entry.ok = 1;
        entry.entry_pc = (uint16_t)s.entry.value[3];
        entry.entry_physical_pc = (uint32_t)s.entry.value[4];
        entry.opcode = (uint8_t)s.entry.value[5];
        entry.flags[0] = 1;
    }
    if (holds >= 3) {
        next.ok = 1;
        next.next_pc = (uint16_t)s.next.value[2];
        next.next_physical_pc = (uint32_t)s.next.value[3];
        next.opcode = (uint8_t)s.next.value[4];
        next.flags[0] = 1;
    }
    if (holds >= 4) {
        ret.ok = 1;
        ret.rts_pc = (uint16_t)s.rts.value[0];
        ret.rts_physical_pc = (uint32_t)s.rts.value[1];
        ret.return_pc = (uint16_t)s.ret.value[2];
        ret.return_physical_pc = (uint32_t)s.ret.value[3];
        ret.return_opcode = (uint8_t)s.ret.value[4];
        ret.flags[0] = 1;
    }
    if (holds >= 5) {
        q->ok = 1;
        q->generation = (uint32_t)s.consumer.value[1];
        q->lba = (uint32_t)s.consumer.value[2];
        q->sector = s.sector;
        q->physical_address = (uint32_t)s.consumer.value[6];
        q->reader_pc = (uint16_t)s.consumer.value[8];
        q->reader_physical_pc = (uint32_t)s.consumer.value[9];
        q->raw_offset = (uint16_t)s.consumer.value[3];
        q->byte = (uint8_t)s.consumer.value[7];
        q->flags[0] = 1;
    }
}

// Members 19 to 23: how many of them hold, `q` filled that deep.
int first_round(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace, const Image &im,
                VeskarV1InitialPostEnvelopeNextConsumer *q, Step *s) {
    std::memset(q, 0, sizeof *q);
    VeskarV1InitialPostEnvelopeCdConsumer &c = q->ret.next.entry.call.consumer;
    if (cd_consumer(handoff, trace, im, &c) != 1 || !c.flag) return 0;
    const uint64_t want[7] = {c.generation, c.lba,       c.raw_offset,        c.physical_address,
                              c.byte,       c.reader_pc, c.reader_physical_pc};
    size_t anchor = 0;
    // The anchor may have any sequence number, as cd_consumer puts no condition on it. step then
    // wants 1 for the byte that follows.
    const int holds = after_consumer(trace, want, -1, &anchor)
                          ? step(trace, anchor, im, c.generation, c.lba, c.raw_offset, 1, false, s)
                          : 0;
    fill_round(*s, holds, q);
    return holds;
}

// Members 24 to 28.
int second_round(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace, const Image &im,
                 VeskarV1InitialPostEnvelopeSecondConsumer *q, Step *s) {
    std::memset(q, 0, sizeof *q);
    VeskarV1InitialPostEnvelopeNextConsumer &c = q->ret.next.entry.call.consumer;
    // The second round needs the whole first one, its byte included. Otherwise it clears the
    // partly filled record and reports that none of its own parts hold.
    if (first_round(handoff, trace, im, &c, s) != 5 || !c.flags[0]) {
        std::memset(q, 0, sizeof *q);
        return 0;
    }
    const uint64_t want[7] = {c.generation, c.lba,       c.raw_offset,        c.physical_address,
                              c.byte,       c.reader_pc, c.reader_physical_pc};
    size_t anchor = 0;
    const bool found = after_consumer(trace, want, 1, &anchor);
    // Offsets are counted from the first byte of the read and not from the previous one, so k = 2
    // with the first byte at 16 asks for 18. s is reused, as step clears it before filling it.
    const VeskarV1InitialPostEnvelopeCdConsumer &first = c.ret.next.entry.call.consumer;
    const int holds =
        found ? step(trace, anchor, im, first.generation, first.lba, first.raw_offset, 2, false, s)
              : 0;
    fill_round(*s, holds, q);
    return holds;
}

// Member 29: two further steps, each read by the instruction its call
// returns to.
int loop_continuation(const VeskarV1InitialLevelHandoff *handoff, const Lines &trace,
                      const Image &im, VeskarV1InitialPostEnvelopeLoopContinuation *out) {
    std::memset(out, 0, sizeof *out);
    Step s;
    VeskarV1InitialPostEnvelopeSecondConsumer &c = out->consumer;
    if (second_round(handoff, trace, im, &c, &s) != 5 || !c.flags[0]) return refuse(out);
    // Two rounds down in the nesting is member 18, whose raw offset is the base for k here too.
    const VeskarV1InitialPostEnvelopeCdConsumer &first =
        c.ret.next.entry.call.consumer.ret.next.entry.call.consumer;
    const uint64_t want[7] = {c.generation, c.lba,       c.raw_offset,        c.physical_address,
                              c.byte,       c.reader_pc, c.reader_physical_pc};
    size_t from = 0;
    const bool found = after_consumer(trace, want, 2, &from);
    for (int r = 0; r < 2; ++r) {
        // r = 0 and 1 give k = 3 and 4: with the first byte at raw offset 16 the loop covers 19
        // and 20, and the full chain 16 to 20. If the second pass fails, the first is cleared with
        // the rest.
        if (!found || step(trace, from, im, first.generation, first.lba, first.raw_offset,
                           3 + (uint64_t)r, true, &s) != 5)
            return refuse(out);
        VeskarV1InitialPostEnvelopeLoopIteration &it = out->iterations[r];
        it.jsr_pc = (uint16_t)s.jsr.value[0];
        it.jsr_physical_pc = (uint32_t)s.jsr.value[1];
        it.target = (uint16_t)s.jsr.value[2];
        it.entry_pc = (uint16_t)s.entry.value[3];
        it.entry_physical_pc = (uint32_t)s.entry.value[4];
        it.entry_opcode = (uint8_t)s.entry.value[5];
        it.next_pc = (uint16_t)s.next.value[2];
        it.next_physical_pc = (uint32_t)s.next.value[3];
        it.next_opcode = (uint8_t)s.next.value[4];
        it.rts_pc = (uint16_t)s.rts.value[0];
        it.rts_physical_pc = (uint32_t)s.rts.value[1];
        it.return_pc = (uint16_t)s.ret.value[2];
        it.return_physical_pc = (uint32_t)s.ret.value[3];
        it.return_opcode = (uint8_t)s.ret.value[4];
        it.sector = s.sector;
        it.raw_offset = (uint16_t)s.consumer.value[3];
        it.byte = (uint8_t)s.consumer.value[7];
        it.physical_address = (uint32_t)s.consumer.value[6];
        it.reader_pc = (uint16_t)s.consumer.value[8];
        it.reader_physical_pc = (uint32_t)s.consumer.value[9];
        // The second pass starts behind the first one's consumer line, so that it finds the next
        // call and not the same one again.
        from = s.rest;
    }
    out->ok = 1;
    out->generation = first.generation;
    out->lba = first.lba;
    out->raw_offset = first.raw_offset;
    out->flags[0] = 1;
    return 1;
}

// A round member's record out of its round's last record.
template <typename Round, typename Out, typename Pick>
int round_member(int (*run)(const VeskarV1InitialLevelHandoff *, const Lines &, const Image &,
                            Round *, Step *),
                 const VeskarV1InitialLevelHandoff *handoff, const Lines &trace, const Image &im,
                 int member, Out *out, Pick pick) {
    // member counts within the round, from 1 for the call to 5 for the byte read. A run that holds
    // three parts serves members 1 to 3 and refuses 4 and 5.
    if (!out) return 0;
    Round q;
    Step s;
    // pick runs only when the record it takes out has been filled. Deeper parts may have failed,
    // but they aren't in that record, so the caller doesn't see them.
    if (run(handoff, trace, im, &q, &s) < member) return refuse(out);
    *out = pick(q);
    return 1;
}

}  // namespace

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeBranchTarget *out) {
    return out ? branch_target(handoff, trace, out) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeBranchTargetJsr *out) {
    return out ? branch_target_jsr(handoff, trace, out) : 0;
}

// Member 17. From this one on the image is needed as well, because the byte values in the trace
// are checked against it; it is only lent for the call.
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeCdRead *out) {
    return out ? cd_read(handoff, trace, Image{track02, length, track02_md5}, out) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeCdConsumer *out) {
    return out ? cd_consumer(handoff, trace, Image{track02, length, track02_md5}, out) : 0;
}

// Members 19 to 23 all run first_round in full and differ in the depth they demand and the nested
// record they return. A deeper part that fails doesn't spoil a shallower member.
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeConsumerControl *out) {
    return round_member(
        first_round, handoff, trace, Image{track02, length, track02_md5}, 1, out,
        [](const VeskarV1InitialPostEnvelopeNextConsumer &q) { return q.ret.next.entry.call; });
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_entry(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5,
    VeskarV1InitialPostEnvelopeConsumerControlEntry *out) {
    return round_member(
        first_round, handoff, trace, Image{track02, length, track02_md5}, 2, out,
        [](const VeskarV1InitialPostEnvelopeNextConsumer &q) { return q.ret.next.entry; });
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_entry_next(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5,
    VeskarV1InitialPostEnvelopeConsumerControlEntryNext *out) {
    return round_member(
        first_round, handoff, trace, Image{track02, length, track02_md5}, 3, out,
        [](const VeskarV1InitialPostEnvelopeNextConsumer &q) { return q.ret.next; });
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5,
    VeskarV1InitialPostEnvelopeConsumerControlReturn *out) {
    return round_member(first_round, handoff, trace, Image{track02, length, track02_md5}, 4, out,
                        [](const VeskarV1InitialPostEnvelopeNextConsumer &q) { return q.ret; });
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeNextConsumer *out) {
    return round_member(first_round, handoff, trace, Image{track02, length, track02_md5}, 5, out,
                        [](const VeskarV1InitialPostEnvelopeNextConsumer &q) { return q; });
}

// Depth 1 again, but of second_round: member 24 needs all of members 19 to 23 to hold first.
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeSecondControl *out) {
    return round_member(
        second_round, handoff, trace, Image{track02, length, track02_md5}, 1, out,
        [](const VeskarV1InitialPostEnvelopeSecondConsumer &q) { return q.ret.next.entry.call; });
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_entry(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeSecondControlEntry *out) {
    return round_member(
        second_round, handoff, trace, Image{track02, length, track02_md5}, 2, out,
        [](const VeskarV1InitialPostEnvelopeSecondConsumer &q) { return q.ret.next.entry; });
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_entry_next(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5,
    VeskarV1InitialPostEnvelopeSecondControlEntryNext *out) {
    return round_member(
        second_round, handoff, trace, Image{track02, length, track02_md5}, 3, out,
        [](const VeskarV1InitialPostEnvelopeSecondConsumer &q) { return q.ret.next; });
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeSecondControlReturn *out) {
    return round_member(second_round, handoff, trace, Image{track02, length, track02_md5}, 4, out,
                        [](const VeskarV1InitialPostEnvelopeSecondConsumer &q) { return q.ret; });
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return_consumer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeSecondConsumer *out) {
    return round_member(second_round, handoff, trace, Image{track02, length, track02_md5}, 5, out,
                        [](const VeskarV1InitialPostEnvelopeSecondConsumer &q) { return q; });
}

// Member 29, the end of the chain, gives all or nothing. Where the loop doesn't hold, member 28
// can still bind on its own and give the proof up to there.
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return_consumer_loop_continuation(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeLoopContinuation *out) {
    return out ? loop_continuation(handoff, trace, Image{track02, length, track02_md5}, out) : 0;
}

// Member 4. For this and the next four functions, a trace has to hold only up to the member asked
// for; what comes later matters only to the searches that read to the end for a second match.
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call_termination(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopePostReturnCallTermination *out) {
    size_t rest = 0;
    return out ? termination(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeNextCall *out) {
    size_t rest = 0;
    return out ? next_call(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call_entry(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeNextCallEntry *out) {
    size_t rest = 0;
    return out ? next_call_entry(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_entry_next(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeNextEntryNext *out) {
    size_t rest = 0;
    return out ? next_entry_next(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeNextTransfer *out) {
    size_t rest = 0;
    return out ? next_transfer(handoff, trace, out, &rest) : 0;
}

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeTransfer *out) {
    return out ? root_transfer(handoff, trace, out) : 0;
}

int veskar_v1_raw_loader_trace_import_initial_post_envelope_tii_transfer_file(
    const VeskarV1InitialLevelHandoff *handoff, const char *path,
    VeskarV1InitialPostEnvelopeTransfer *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // t owns the text until the function returns. That is long enough, since the record takes
    // numbers and a copied digest and keeps no pointer into the text.
    FreeText t{vkr_trace_read_file(path, nullptr)};
    return t.text ? veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(handoff,
                                                                                       t.text, out)
                  : 0;
}

int veskar_v1_raw_loader_trace_correlate_game_payload_initial_envelope(
    const VeskarV1GameOwnedFifoPayload *payload, const uint8_t *track02, uint64_t length,
    const char *track02_md5, VeskarV1EnvelopeByteCorrelation *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    VeskarV1Track02ObjectBoundary b;
    // boundary has to succeed first: correlate reads b, and indexes the image by b's sector
    // without a length to check it against.
    return boundary(track02, length, track02_md5, &b) &&
                   correlate(payload, b, track02, track02_md5, false, out)
               ? 1
               : 0;
}

int veskar_v1_raw_loader_trace_correlate_game_payload_initial_post_envelope(
    const VeskarV1GameOwnedFifoPayload *payload, const uint8_t *track02, uint64_t length,
    const char *track02_md5, VeskarV1EnvelopeByteCorrelation *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    VeskarV1Track02ObjectBoundary b;
    // true picks the user data after the envelope. An envelope that reaches the end of the
    // sector's user data leaves none, and correlate then refuses any payload.
    return boundary(track02, length, track02_md5, &b) &&
                   correlate(payload, b, track02, track02_md5, true, out)
               ? 1
               : 0;
}

int veskar_v1_raw_loader_trace_correlate_game_payload_initial_envelope_header(
    const VeskarV1GameOwnedFifoPayload *payloads, size_t count, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1EnvelopeHeaderCorrelation *out) {
    // Asks for bytes 0 to 11 of the envelope, in order; the test for a null output is inside
    // header.
    return header(payloads, count, track02, length, track02_md5, false, out);
}

int veskar_v1_raw_loader_trace_correlate_game_payload_initial_post_envelope_prefix(
    const VeskarV1GameOwnedFifoPayload *payloads, size_t count, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1EnvelopeHeaderCorrelation *out) {
    // The same run, counted from the first byte after the envelope. If fewer than twelve bytes of
    // user data are left there, no set of payloads can fill the run and it is refused.
    return header(payloads, count, track02, length, track02_md5, true, out);
}
