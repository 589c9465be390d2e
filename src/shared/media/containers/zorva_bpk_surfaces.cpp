// BPK surfaces: PRS3 stream plans, extraction and decoding, the palette
// trailer and the whole-archive summaries, all over one surface walk.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "shared/media/containers/zorva_bpk.h"
#include "shared/media/containers/zorva_bpk_walk.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

using namespace zorva_bpk_internal;

// Needs only the archive's bytes and does not check its header. A match means that the 256
// colours, 2 bytes each, are the last 512 bytes.
bool palette_trailer_at(const uint8_t *data, size_t size) {
    if (size < ZORVA_BPK_PALT_BYTES) return false;
    const uint8_t *t = data + size - ZORVA_BPK_PALT_BYTES;
    return std::memcmp(t, "PALT", 4) == 0 && gk_be32(t + 4) == ZORVA_BPK_PALT_BYTES &&
           gk_be32(t + 8) == 256;
}

// Trial decodes as one summary made them, for the other to take when the
// start-up builds both: the chain before and after each. A decode is a
// pure function of the archive and the entry's plan, so a summary whose
// chain stands where the recorded one stood at the same entry takes the
// outcome instead of decoding the stream a second time; anywhere else
// (the decode receipt also decodes compressed mode-10 entries, which the
// upload plan passes over, so the two chains part there) it decodes.
struct TrialLog {
    struct Record {
        uint32_t entry;
        bool ok;
        // The chain value on either side of the decode. The two are equal when the decode failed,
        // since a failure adds nothing to the chain.
        uint64_t before, after;
    };
    std::vector<Record> records;
    // The replay position. It only moves forward, so a replay has to ask for entries in rising
    // order, as the recording made them.
    size_t next = 0;
    bool replay = false;
};

// A trial decode runs for a plan whose declared payload and output are not
// empty and whose payload lies inside the archive (it may run past the
// entry's end).
bool trial_can_run(size_t size, const ZorvaBpkPrs3StreamPlan &plan) {
    // The sum is taken in 64 bits so that a huge declared size cannot wrap and appear to fit.
    return plan.declared_payload_size != 0 && plan.output_size != 0 &&
           (uint64_t)plan.payload_start + plan.declared_payload_size <= size;
}

// The trial decode of a compressed entry whose stream plan succeeded: into
// a zeroed buffer of the output size, freed before the next entry. True
// with the chained digest carried on for a complete decode of full size.
// The chain is folded in while the decoder writes: hashing the output in a
// second pass cost as much as the decode itself.
bool trial_decode(const uint8_t *data, size_t size, const ZorvaBpkPrs3StreamPlan &plan,
                  uint64_t *chain, TrialLog *log) {
    if (log && log->replay) {
        // Passes over recorded entries that the replaying summary did not ask for, such as mode-10
        // ones.
        while (log->next < log->records.size() && log->records[log->next].entry < plan.entry_index)
            ++log->next;
        if (log->next < log->records.size()) {
            const TrialLog::Record &r = log->records[log->next];
            // The chain must match as well as the entry, because the recorded result was computed
            // from that starting value. The position stays on the record; the next call, for a
            // higher entry, steps past it.
            if (r.entry == plan.entry_index && r.before == *chain) {
                if (r.ok) *chain = r.after;
                return r.ok;
            }
        }
    }
    const uint64_t before = *chain;
    bool ok = false;
    if (trial_can_run(size, plan)) {
        // An output that cannot be allocated counts as a failed decode and does not end the
        // summary.
        uint8_t *out = (uint8_t *)std::calloc(plan.output_size, 1);
        if (out) {
            // Works on a copy, so a stream that breaks off half-way leaves the caller's chain as
            // it was.
            uint64_t h = *chain;
            const ZorvaPrs3Result r = zorva_v1_prs3_decompress_fnv1a64(
                data + plan.payload_start, plan.declared_payload_size, out, plan.output_size,
                plan.output_size, &h);
            ok = r.complete && r.written == plan.output_size;
            if (ok) *chain = h;
            std::free(out);
        }
    }
    // Only a recording run adds to the log. Streams that could not be tried are logged too, as
    // failures with an unchanged chain.
    if (log && !log->replay) log->records.push_back({plan.entry_index, ok, before, *chain});
    return ok;
}

// A digest the upload plan reports: FNV-1a 64 of a byte range, written to
// its place in the plan or a row once the walk is over.
struct DigestJob {
    const uint8_t *bytes;
    size_t size;
    uint64_t *out;
};

// The jobs' digests, four hash chains side by side: each chain waits on
// its own multiply for every byte, so four of them in step cost about
// what one costs alone. The longest ranges go first so the chains stay
// busy together; once fewer than four jobs are left, the idle lanes
// hash the first lane's bytes again and drop the result, which keeps the
// loop whole at no cost in time, and only the very last job runs alone.
void run_digest_jobs(DigestJob *jobs, size_t count) {
    // Reorders the caller's array. That does no harm to the results, as each job carries its own
    // destination.
    std::sort(jobs, jobs + count,
              [](const DigestJob &a, const DigestJob &b) { return a.size > b.size; });
    struct Lane {
        const uint8_t *p;
        size_t left;
        uint64_t h;
        uint64_t *out;
    };
    Lane lane[4];
    size_t next = 0;
    // Loads the next job into a lane and restarts its hash. With no jobs left it returns false and
    // leaves the lane as it was.
    const auto take = [&](Lane *l) {
        if (next >= count) return false;
        const DigestJob &j = jobs[next++];
        *l = Lane{j.bytes, j.size, ZORVA_FNV64_START, j.out};
        return true;
    };
    size_t active = 0;
    while (active < 4 && take(&lane[active])) ++active;
    // Each round hashes as many bytes as the shortest lane has left. Sizes 10, 8, 5, 3 and 2 start
    // with a round of 3, after which the 2-byte job takes over the fourth lane. A round of 2
    // finishes two lanes, a round of 3 finishes another, and the last 2 bytes of the longest job
    // are hashed alone after the loop.
    while (active >= 2) {
        size_t m = lane[0].left;
        for (size_t k = 1; k < active; ++k) m = lane[k].left < m ? lane[k].left : m;
        // The first lane has at least m bytes left, so an idle lane reading the same bytes stays
        // in range. Its null destination is not used, since only the active lanes are finished
        // below.
        for (size_t k = active; k < 4; ++k) lane[k] = Lane{lane[0].p, lane[0].left, 0, nullptr};
        uint64_t h0 = lane[0].h, h1 = lane[1].h, h2 = lane[2].h, h3 = lane[3].h;
        const uint8_t *p0 = lane[0].p, *p1 = lane[1].p, *p2 = lane[2].p, *p3 = lane[3].p;
        for (size_t i = 0; i < m; ++i) {
            h0 = gk_fnv1a64_byte(h0, p0[i]);
            h1 = gk_fnv1a64_byte(h1, p1[i]);
            h2 = gk_fnv1a64_byte(h2, p2[i]);
            h3 = gk_fnv1a64_byte(h3, p3[i]);
        }
        lane[0].h = h0, lane[1].h = h1, lane[2].h = h2, lane[3].h = h3;
        for (size_t k = 0; k < active; ++k) {
            lane[k].p += m;
            lane[k].left -= m;
        }
        // A finished chain hands its lane to the next job, or the lanes
        // close up.
        for (size_t k = 0; k < active;) {
            // The index moves on only past a lane with bytes left. A refilled or moved lane is
            // looked at again, so an empty job is completed at once with the starting hash.
            if (lane[k].left) {
                ++k;
                continue;
            }
            *lane[k].out = lane[k].h;
            // With no job to take, the last active lane moves into the gap, so the active lanes
            // stay at the front, where the loops expect them.
            if (!take(&lane[k])) lane[k] = lane[--active];
        }
    }
    // At most one lane is left here, and none if there were no jobs. The general loop also covers
    // a single job, for which the four-lane loop did not run.
    for (size_t k = 0; k < active; ++k)
        *lane[k].out = zorva_v1_fnv1a64_continue(lane[k].h, lane[k].p, lane[k].left);
}

}  // namespace

// 0 stands for a mode without a class. Mode 10 does have one, although it has no pixel size in the
// function below.
uint32_t zorva_v1_bpk_mode_to_surface_class(uint8_t mode) {
    switch (mode) {
    case 6: return 1;
    case 10: return 5;
    case 14: return 2;
    case 22: return 3;
    case 30: return 4;
    default: return 0;
    }
}

// For the four modes listed the result equals the surface class. Anything else, mode 10 included,
// gives 0, which would turn a byte count into 0, so callers need to rule out such modes before
// multiplying.
uint32_t zorva_v1_bpk_mode_to_bpp(uint8_t mode) {
    switch (mode) {
    case 6: return 1;
    case 14: return 2;
    case 22: return 3;
    case 30: return 4;
    default: return 0;
    }
}

uint32_t bpk_surface_class(const ZorvaBpkEntry *entry, const ZorvaBpkEntryPrefix *prefix) {
    if (!prefix) return 0;
    // Compression outranks the mode: a compressed entry of mode 30 is class 1, not 4.
    if (entry && entry->compressed) return 1;
    return zorva_v1_bpk_mode_to_surface_class(prefix->mode);
}

namespace {

// The inspection of an entry whose bounds were taken: false where the
// public call answers -1, the record then left cleared.
bool inspect_of(const uint8_t *data, const ZorvaBpkEntry &e, ZorvaBpkPrs3Inspection *out) {
    *out = ZorvaBpkPrs3Inspection{};
    // A stored entry succeeds with the record cleared, so callers have to look at compressed
    // before using the other members.
    if (!e.compressed) return true;
    // The format word at 24 and the declared size at 28 need a span of 32. The size field at 32 is
    // optional and is handled separately below.
    if (e.span < 32) return false;
    const uint8_t *p = data + e.offset;
    ZorvaBpkPrs3Inspection r{};
    r.compressed = 1;
    r.format_word = gk_be32(p + 24);
    r.format_is_one = r.format_word == 1;
    r.declared_size = gk_be32(p + 28);
    // Pixels alone, without the mode's byte count, because a compressed surface is treated as one
    // byte a pixel. The largest product, 65535 * 255, fits in 32 bits.
    r.pixels = (uint32_t)gk_be16(p + 12) * p[15];
    r.declared_matches_pixels = r.declared_size == r.pixels;
    if (e.span >= 36) {
        r.payload_size_present = 1;
        const uint32_t after = e.span - 36;
        const uint32_t field = gk_be32(p + 32);
        // The reported size is cut to what the entry holds: with a span of 136 there are 100 bytes
        // after the field, so a stored 108 becomes 100.
        r.payload_size = field < after ? field : after;
    }
    *out = r;
    return true;
}

}  // namespace

int zorva_v1_bpk_archive_inspect_prs3(const uint8_t *data, size_t size, uint32_t index,
                                      ZorvaBpkPrs3Inspection *out) {
    if (!out) return -1;
    *out = ZorvaBpkPrs3Inspection{};
    ZorvaBpkEntry e;
    if (zorva_v1_bpk_archive_get_entry(data, size, index, &e) != 0) return -1;
    return inspect_of(data, e, out) ? 0 : -1;
}

namespace {

// The stream plan of an entry whose bounds were taken and whose inspection
// passed; the summaries that only decode leave out the two digests, which
// cost as much as the decode itself.
int plan_of(const uint8_t *data, size_t size, uint32_t index, const ZorvaBpkEntry &e,
            ZorvaBpkPrs3StreamPlan *plan, bool digests) {
    *plan = ZorvaBpkPrs3StreamPlan{};
    if (!e.compressed) return -3;
    const uint64_t off = e.offset;
    if (off > size || off > 4294967262ull || e.end > size) return -5;
    const uint64_t stream = off + 32;
    // The order matters: the subtraction is reached only once the stream is known to start at or
    // before the entry's end.
    if (stream > size || stream > e.end || e.end - stream < 4) return -5;
    const uint8_t *p = data + off;
    ZorvaBpkPrs3StreamPlan r{};
    r.entry_index = index;
    r.mode = p[19];
    r.width = gk_be16(p + 12);
    r.height = p[15];
    // Fixed at one byte a pixel whatever the mode says, so the output size is width times height.
    r.bytes_per_pixel = 1;
    r.expected_output_bytes = (uint32_t)r.width * r.height;
    r.output_size = r.expected_output_bytes;
    r.stream_offset = (uint32_t)stream;
    // stream_bytes includes the size field and payload_bytes does not. An entry from 1000 to 1136
    // gives stream_offset 1032, stream_bytes 104, payload_start 1036 and payload_bytes 100.
    r.stream_bytes = (uint32_t)(e.end - stream);
    r.payload_start = (uint32_t)(stream + 4);
    r.payload_bytes = r.stream_bytes - 4;
    r.declared_payload_size = gk_be32(data + stream);
    if (digests) {
        r.size_field_digest = zorva_v1_fnv1a64(data + stream, 4);
        r.payload_digest =
            r.payload_bytes ? zorva_v1_fnv1a64(data + r.payload_start, r.payload_bytes) : 0;
    }
    r.fixed_flag = 1;
    if (r.declared_payload_size >= r.stream_bytes) {
        const uint32_t over = r.declared_payload_size - r.stream_bytes;
        // The excess of the declared size over the stream, clamped to the signed range: 108
        // against 104 gives 4. -1 is kept for a declared size that is smaller.
        r.overrun = over > INT32_MAX ? INT32_MAX : (int32_t)over;
        // This limit is wider than the 4 to 7 that the frame check of the evidence functions
        // accepts, so the two are not interchangeable.
        r.overrun_small = over <= 16;
    } else {
        r.overrun = -1;
        r.declared_smaller = 1;
    }
    for (uint32_t &f : r.fixed_flags) f = 1;
    *plan = r;
    return 0;
}

// The whole path for one entry: archive check, bounds, inspection, plan. Failures of the first
// three come back as -2 and plan_of's own codes pass through. The inspection serves only as a
// check here, and its record is dropped.
int stream_plan(const uint8_t *data, size_t size, uint32_t index, ZorvaBpkPrs3StreamPlan *plan,
                bool digests) {
    if (!plan || !data) return -1;
    *plan = ZorvaBpkPrs3StreamPlan{};
    ZorvaBpkEntry e;
    ZorvaBpkPrs3Inspection ins;
    if (zorva_v1_bpk_archive_get_entry(data, size, index, &e) != 0) return -2;
    if (!inspect_of(data, e, &ins)) return -2;
    return plan_of(data, size, index, e, plan, digests);
}

// The descriptor from a plan and an inspection already made.
bool descriptor_of(size_t size, uint32_t index, const ZorvaBpkPrs3StreamPlan &plan,
                   const ZorvaBpkPrs3Inspection &ins, ZorvaBpkPrs3Descriptor *out) {
    *out = ZorvaBpkPrs3Descriptor{};
    // The size is confirmed from two sides: the stored size must equal the pixel count and also
    // the plan's output size.
    if (!ins.compressed || ins.format_word != 1 || ins.declared_size != ins.pixels ||
        ins.declared_size != plan.output_size)
        return false;
    if (!plan.bytes_per_pixel || !plan.output_size || !plan.payload_bytes || !plan.mode)
        return false;
    if ((uint64_t)plan.payload_start + plan.payload_bytes > size) return false;
    ZorvaBpkPrs3Descriptor d{};
    d.valid = 1;
    d.entry_index = index;
    d.mode = plan.mode;
    d.declared_size = ins.declared_size;
    d.output_size = plan.output_size;
    d.payload_start = plan.payload_start;
    d.payload_bytes = plan.payload_bytes;
    // 0 if the plan was made without digests and its payload is not yet hashed; upload_plan fills
    // it in after its walk.
    d.payload_digest = plan.payload_digest;
    *out = d;
    return true;
}

}  // namespace

int zorva_v1_bpk_archive_prs3_stream_plan(const uint8_t *data, size_t size, uint32_t index,
                                          ZorvaBpkPrs3StreamPlan *plan) {
    // The public plan includes both digests, so it hashes the whole payload on each call. Code in
    // this unit that only decodes calls stream_plan or plan_of without them.
    return stream_plan(data, size, index, plan, true);
}

int zorva_v1_bpk_archive_prs3_compression_descriptor(const uint8_t *data, size_t size,
                                                     uint32_t index, ZorvaBpkPrs3Descriptor *out) {
    if (!out) return -1;
    *out = ZorvaBpkPrs3Descriptor{};
    ZorvaBpkPrs3StreamPlan plan;
    ZorvaBpkPrs3Inspection ins;
    if (zorva_v1_bpk_archive_prs3_stream_plan(data, size, index, &plan) != 0) return -1;
    if (zorva_v1_bpk_archive_inspect_prs3(data, size, index, &ins) != 0) return -1;
    return descriptor_of(size, index, plan, ins, out) ? 0 : -1;
}

// Copies an uncompressed surface out without changing its bytes. Returns -1 for null pointers, -2
// for a bad archive or index, -3 for a compressed entry, -4 for a mode that is no surface, -6 for
// too little data and -5 for too small a buffer. Nothing is written to the buffer on failure.
int zorva_v1_bpk_archive_extract_stored_surface(const uint8_t *data, size_t size, uint32_t index,
                                                uint8_t *out, size_t capacity,
                                                ZorvaBpkSurfaceInfo *info, size_t *written) {
    if (info) *info = ZorvaBpkSurfaceInfo{};
    if (written) *written = 0;
    if (!data || !out) return -1;
    ZorvaBpkEntry e;
    ZorvaBpkEntryPrefix p;
    if (zorva_v1_bpk_archive_get_entry(data, size, index, &e) != 0) return -2;
    if (e.compressed) return -3;
    // The result can be ignored, because the same lookup has just succeeded with the same
    // arguments.
    zorva_v1_bpk_archive_get_entry_prefix(data, size, index, &p);
    if (!p.complete || !is_surface_mode(p.mode)) return -4;
    const uint32_t bpp = zorva_v1_bpk_mode_to_bpp(p.mode);
    // A 10 by 4 surface of mode 14 takes 2 * 10 * 4 = 80 bytes. Even the largest dimensions at 4
    // bytes a pixel stay within 32 bits, so the narrowing below loses nothing.
    const uint64_t bytes = (uint64_t)bpp * p.width * p.height;
    // Tested before the capacity, so a truncated entry is reported as such even when the buffer is
    // too small as well. Data beyond the surface is ignored.
    if (e.data_size < bytes) return -6;
    if (capacity < bytes) return -5;
    std::memcpy(out, data + e.data_start, (size_t)bytes);
    if (info) {
        *info = ZorvaBpkSurfaceInfo{index,
                                    p.mode,
                                    p.width,
                                    p.height,
                                    (uint32_t)p.width * p.height,
                                    bpp,
                                    bpp * p.width,
                                    (uint32_t)bytes,
                                    zorva_v1_bpk_mode_to_surface_class(p.mode)};
    }
    if (written) *written = (size_t)bytes;
    return 0;
}

// Delivers the pixels of either kind of entry: a stored one through the extraction above, a
// compressed one through the PRS3 decoder. Its codes are numbered differently from the
// extraction's, so the two sets must not be mixed. A compressed entry's mode is not tested.
int zorva_v1_bpk_archive_decode_surface(const uint8_t *data, size_t size, uint32_t index,
                                        uint8_t *out, size_t capacity, ZorvaBpkSurfaceInfo *info,
                                        size_t *written) {
    if (info) *info = ZorvaBpkSurfaceInfo{};
    if (written) *written = 0;
    if (!data || !out) return -1;
    ZorvaBpkEntry e;
    ZorvaBpkEntryPrefix p;
    if (zorva_v1_bpk_archive_get_entry(data, size, index, &e) != 0) return -2;
    zorva_v1_bpk_archive_get_entry_prefix(data, size, index, &p);
    if (!p.complete) return -3;
    if (!e.compressed) {
        if (!is_surface_mode(p.mode)) return -3;
        const uint64_t bytes = (uint64_t)zorva_v1_bpk_mode_to_bpp(p.mode) * p.width * p.height;
        // Checked ahead of the extraction, so a small buffer gives -4 here even for truncated
        // data, and the extraction's own capacity code cannot come back.
        if (capacity < bytes) return -4;
        const int r = zorva_v1_bpk_archive_extract_stored_surface(data, size, index, out, capacity,
                                                                  info, written);
        if (r == 0) return 0;
        // Renumbers the extraction's truncation code to the one this function uses for it.
        return r == -6 ? -5 : -2;
    }
    ZorvaBpkPrs3StreamPlan plan;
    if (stream_plan(data, size, index, &plan, false) != 0) return -6;
    if (!plan.declared_payload_size || !plan.output_size) return -6;
    // The declared size may run past the entry into what follows, but not past the archive, since
    // the decoder is given that many bytes to read.
    if ((uint64_t)plan.payload_start + plan.declared_payload_size > size) return -6;
    if (capacity < plan.output_size) return -4;
    // The decoder is told the exact output size, not the buffer's capacity, so bytes beyond the
    // surface are left alone.
    const ZorvaPrs3Result r =
        zorva_v1_prs3_decompress(data + plan.payload_start, plan.declared_payload_size, out,
                                 plan.output_size, plan.output_size);
    // On this failure the buffer may already hold part of the output; info and written still show
    // nothing.
    if (!r.complete || r.written != plan.output_size) return -6;
    if (info) {
        *info = ZorvaBpkSurfaceInfo{index, p.mode,  p.width,          p.height, plan.output_size,
                                    1,     p.width, plan.output_size, 1};
    }
    if (written) *written = plan.output_size;
    return 0;
}

namespace {

// The palette-trailer receipt of an archive already found valid, but for
// its colour digest, which the caller takes; false without a trailer.
bool palette_receipt_of(const uint8_t *data, size_t size, ZorvaBpkPaltReceipt *out) {
    *out = ZorvaBpkPaltReceipt{};
    if (!palette_trailer_at(data, size)) return false;
    out->present = 1;
    // The trailer sits at the very end, so its offset follows from the archive's size. The colour
    // digest stays 0 here until a caller sets it.
    out->trailer_offset = (uint32_t)(size - ZORVA_BPK_PALT_BYTES);
    out->trailer_size = ZORVA_BPK_PALT_BYTES;
    out->colour_count = 256;
    out->palette_bytes = 512;
    out->fixed_flag = 1;
    return true;
}

}  // namespace

int zorva_v1_bpk_archive_inspect_palette_trailer(const uint8_t *data, size_t size,
                                                 ZorvaBpkPaltReceipt *out) {
    if (!out) return -1;
    *out = ZorvaBpkPaltReceipt{};
    ZorvaBpkInfo info;
    ZorvaBpkPaltReceipt r;
    // The archive is parsed in full first, so a matching trailer on a broken archive is not
    // reported.
    if (zorva_v1_bpk_archive_parse(data, size, &info) != 0 || !palette_receipt_of(data, size, &r))
        return -1;
    r.colour_digest = zorva_v1_fnv1a64(data + size - 512, 512);
    *out = r;
    return 0;
}

[[nodiscard]] int zorva_v1_bpk_archive_copy_palette_words_be16(const uint8_t *data, size_t size,
                                                               uint16_t words[256],
                                                               uint64_t *digest) {
    // Looks only at the trailer and not at the rest of the archive. On failure neither words nor
    // digest is touched.
    if (!data || !words || !palette_trailer_at(data, size)) return -1;
    const uint8_t *c = data + size - 512;
    for (uint32_t i = 0; i < 256; ++i) words[i] = gk_be16(c + 2 * i);
    // Hashed over the stored big-endian bytes, not the converted words, so the value does not
    // depend on the machine's byte order.
    if (digest) *digest = zorva_v1_fnv1a64(c, 512);
    return 0;
}

// Totals the pixel memory of the surfaces and optionally lists them. The counts and the byte total
// cover surfaces that found no row as well, so a call without rows can size the array for a second
// one.
int zorva_v1_bpk_archive_surface_estimate(const uint8_t *data, size_t size,
                                          ZorvaBpkSurfaceInfo *rows, uint32_t capacity,
                                          ZorvaBpkSurfaceEstimate *out) {
    if (!out) return -1;
    *out = ZorvaBpkSurfaceEstimate{};
    ZorvaBpkSurfaceEstimate s{};
    s.row_capacity = capacity;
    if (rows) std::memset(rows, 0, sizeof *rows * capacity);
    const bool ok = walk_surfaces(data, size, nullptr, [&](const WalkEntry &w) {
        if (w.step == Step::Mode10) ++s.mode10_entries;
        if (w.step == Step::Unsupported) ++s.unsupported_entries;
        if (w.step != Step::Surface) return;
        ++s.surfaces;
        s.total_surface_bytes += w.info.surface_bytes;
        if (ZorvaBpkSurfaceInfo *row =
                row_slot(rows, capacity, w.surface_number, &s.capacity_exceeded)) {
            *row = w.info;
            ++s.rows_written;
        }
    });
    if (!ok) return -1;
    *out = s;
    return 0;
}

// Sums up the archive from its headers alone and decodes nothing. Entry counts cover whatever the
// walk reports, while the surface counts and the flags about format and size look only at entries
// it classes as surfaces.
int zorva_v1_bpk_archive_runtime_render_receipt(const uint8_t *data, size_t size,
                                                ZorvaBpkRenderReceipt *out) {
    if (!out) return -1;
    *out = ZorvaBpkRenderReceipt{};
    ZorvaBpkRenderReceipt r{};
    // These begin as true and are cleared by the first counterexample, so an archive without
    // compressed surfaces still reports the first two as 1.
    r.all_format_one = r.all_declared_match = r.all_stored_fit = 1;
    const bool ok = walk_surfaces(data, size, &r.entries, [&](const WalkEntry &w) {
        if (w.entry.compressed) {
            ++r.compressed_entries;
        } else {
            ++r.stored_entries;
        }
        if (w.step == Step::Mode10) ++r.mode10_entries;
        if (w.step == Step::Unsupported) ++r.unsupported_entries;
        if (w.step != Step::Surface) return;
        ++r.surfaces;
        r.total_surface_bytes += w.info.surface_bytes;
        if (w.entry.compressed) {
            ++r.compressed_surfaces;
            ZorvaBpkPrs3Inspection ins;
            if (!inspect_of(data, w.entry, &ins)) {
                // The surface stays counted; a failed inspection only takes away the two claims
                // about compressed ones.
                r.all_format_one = r.all_declared_match = 0;
                return;
            }
            if (ins.format_word != 1) r.all_format_one = 0;
            if (!ins.declared_matches_pixels) r.all_declared_match = 0;
            r.compressed_payload_bytes += ins.payload_size;
        } else {
            ++r.stored_surfaces;
            // Adds the bytes present in the entry, which may be more or fewer than the surface
            // needs.
            r.stored_data_bytes += w.entry.data_size;
            if (w.entry.data_size < w.info.surface_bytes) {
                ++r.stored_short;
                r.all_stored_fit = 0;
            }
        }
    });
    if (!ok) {
        *out = ZorvaBpkRenderReceipt{};
        return -1;
    }
    r.mode10_present = r.mode10_entries > 0;
    r.compressed_present = r.compressed_surfaces > 0;
    // A missing trailer is a normal result, noted as 0, and does not fail the receipt.
    r.palette_present = zorva_v1_bpk_archive_inspect_palette_trailer(data, size, &r.palette) == 0;
    // The order sets the priority. With three stored surfaces, one of them short, the route is 4;
    // one compressed surface among them makes it 2, whatever the stored ones look like. The
    // numbers are positions in the render route name table.
    if (r.surfaces == 0) {
        r.route = 1;
    } else if (r.compressed_surfaces) {
        r.route = 2;
    } else if (r.all_stored_fit) {
        r.route = 3;
    } else {
        r.route = 4;
    }
    *out = r;
    return 0;
}

// Sorts each surface into compressed, stored in full, or stored but short, and notes where its
// data lies. The two runtime summaries start from this receipt and request it without rows.
int zorva_v1_bpk_archive_runtime_surface_handoff(const uint8_t *data, size_t size,
                                                 ZorvaBpkHandoffRow *rows, uint32_t capacity,
                                                 ZorvaBpkHandoffReceipt *out) {
    if (!out) return -1;
    *out = ZorvaBpkHandoffReceipt{};
    if (rows) std::memset(rows, 0, sizeof *rows * capacity);
    ZorvaBpkHandoffReceipt h{};
    h.row_capacity = capacity;
    const bool ok = walk_surfaces(data, size, &h.entries, [&](const WalkEntry &w) {
        if (w.step == Step::Mode10) ++h.mode10_entries;
        if (w.step == Step::Unsupported) ++h.unsupported_entries;
        if (w.step != Step::Surface) return;
        ++h.surfaces;
        h.total_surface_bytes += w.info.surface_bytes;
        uint32_t kind;
        if (w.entry.compressed) {
            kind = ZORVA_BPK_KIND_COMPRESSED;
            ++h.compressed_surfaces;
        } else if (w.entry.data_size >= w.info.surface_bytes) {
            kind = ZORVA_BPK_KIND_STORED;
            ++h.stored_complete;
            h.complete_stored_bytes += w.info.surface_bytes;
        } else {
            kind = ZORVA_BPK_KIND_SHORT;
            ++h.stored_short;
        }
        if (ZorvaBpkHandoffRow *row =
                row_slot(rows, capacity, w.surface_number, &h.capacity_exceeded)) {
            *row = ZorvaBpkHandoffRow{w.index,
                                      kind,
                                      w.entry.data_start,
                                      w.entry.data_size,
                                      kind == ZORVA_BPK_KIND_STORED,
                                      w.index,
                                      w.info.mode,
                                      w.info.width,
                                      w.info.height,
                                      w.info.pixels,
                                      w.info.bytes_per_pixel,
                                      w.info.row_bytes,
                                      w.info.surface_bytes,
                                      w.info.surface_class};
        }
    });
    if (!ok) {
        // The receipt was not written yet, but rows may have been filled during the walk and are
        // cleared again.
        if (rows) std::memset(rows, 0, sizeof *rows * capacity);
        return -1;
    }
    // Taken from the surface count, so it does not tell how many rows fitted into the caller's
    // array.
    h.rows_produced = h.surfaces;
    h.compressed_present = h.compressed_surfaces > 0;
    *out = h;
    return 0;
}

namespace {

// The two summaries the start-up builds; `handoff`, when given, is the
// archive's hand-off receipt (without rows), already built.
int upload_plan(const uint8_t *data, size_t size, ZorvaBpkUploadRow *rows, uint32_t capacity,
                ZorvaBpkUploadPlan *out, TrialLog *log, const ZorvaBpkHandoffReceipt *handoff) {
    if (!out) return -1;
    *out = ZorvaBpkUploadPlan{};
    out->first_stream_index = -1;
    if (rows) std::memset(rows, 0, sizeof *rows * capacity);
    ZorvaBpkHandoffReceipt h;
    if (handoff) {
        h = *handoff;
    } else if (zorva_v1_bpk_archive_runtime_surface_handoff(data, size, nullptr, 0, &h) != 0) {
        return -1;
    }
    ZorvaBpkUploadPlan u{};
    u.first_stream_index = -1;
    u.row_capacity = capacity;
    u.entries = h.entries;
    u.surfaces = h.surfaces;
    uint64_t chain = ZORVA_FNV64_START;
    // The callback returns nothing and so cannot stop the walk through a result; this flag makes
    // its later calls do nothing and fails the plan afterwards.
    bool failed = false;
    std::vector<DigestJob> jobs;
    const ZorvaBpkUploadRow *first_row = nullptr;
    const bool ok = walk_surfaces(data, size, nullptr, [&](const WalkEntry &w) {
        if (failed) return;
        if (w.step == Step::Mode10) {
            ++u.mode10_entries;
            if (w.index == 0) u.first_entry_mode10 = 1;
        }
        if (w.step != Step::Surface) return;
        if ((uint64_t)w.entry.data_start + w.entry.data_size > size) {
            failed = true;
            return;
        }
        ZorvaBpkUploadRow row{};
        row.entry_index = w.index;
        row.surface_class = w.info.surface_class;
        row.mode = w.info.mode;
        row.width = w.info.width;
        row.height = w.info.height;
        row.bytes_per_pixel = w.info.bytes_per_pixel;
        row.surface_bytes = w.info.surface_bytes;
        row.data_start = w.entry.data_start;
        row.data_size = w.entry.data_size;
        u.total_surface_bytes += w.info.surface_bytes;
        // The digests are taken only for what the plan reports (a row it
        // keeps and the first usable stream), all together after the walk.
        ZorvaBpkUploadRow *kept =
            rows && w.surface_number < capacity ? &rows[w.surface_number] : nullptr;
        const uint8_t *entry_data = data + w.entry.data_start;
        if (kept) jobs.push_back({entry_data, w.entry.data_size, &kept->data_digest});
        if (!w.entry.compressed) {
            if (w.entry.data_size >= w.info.surface_bytes) {
                row.kind = ZORVA_BPK_KIND_STORED;
                row.ready = 1;
                ++u.stored_complete;
                u.complete_stored_bytes += w.info.surface_bytes;
            } else {
                row.kind = ZORVA_BPK_KIND_SHORT;
                ++u.stored_short;
            }
        } else {
            row.kind = ZORVA_BPK_KIND_COMPRESSED;
            row.compressed = row.compressed_row = 1;
            ++u.compressed_surfaces;
            // A compressed entry can be a surface although its mode is not one of the surface
            // modes; these are counted separately.
            if (!is_surface_mode(w.info.mode)) ++u.compressed_non_surface_mode;
            ZorvaBpkPrs3Inspection ins;
            if (!inspect_of(data, w.entry, &ins)) {
                // Stricter than the render receipt and the decode receipt, which carry on after a
                // failed inspection.
                failed = true;
                return;
            }
            row.format_word = ins.format_word;
            row.declared_size = ins.declared_size;
            row.inspection_valid =
                ins.compressed && ins.format_word == 1 && ins.declared_matches_pixels;
            ZorvaBpkPrs3StreamPlan plan;
            // Made without digests, because the walk queues those it needs. A failed plan is not
            // fatal: the row keeps its kind and inspection results, and its descriptor stays
            // invalid.
            const bool planned = plan_of(data, size, w.index, w.entry, &plan, false) == 0;
            if (planned) {
                row.stream_offset = plan.stream_offset;
                row.stream_bytes = plan.stream_bytes;
                row.payload_start = plan.payload_start;
                row.payload_bytes = plan.payload_bytes;
                row.declared_payload_size = plan.declared_payload_size;
                row.overrun = plan.overrun;
                row.plan_flags[0] = plan.fixed_flags[0];
                row.plan_flags[1] = plan.fixed_flags[1];
                row.plan_flags[2] = plan.fixed_flag;
                row.plan_flags[3] = plan.declared_smaller;
                descriptor_of(size, w.index, plan, ins, &row.descriptor);
                // Only a stream that can be decoded is tried; the counts
                // are of the trials made.
                if (trial_can_run(size, plan)) {
                    if (trial_decode(data, size, plan, &chain, log)) {
                        ++u.trial_complete;
                        u.bytes_decoded += plan.output_size;
                    } else {
                        ++u.trial_failed;
                    }
                }
            } else {
                row.plan_flags[0] = row.plan_flags[1] = 1;
            }
            // Picks the first compressed surface whose inspection and descriptor both hold. The
            // position test agrees with the layout: for an entry at 1000 the data starts at 1024
            // and the stream field at 1032, which is 8 further on.
            const bool first = u.first_stream_index < 0 && row.inspection_valid &&
                               row.descriptor.valid &&
                               row.stream_offset == w.entry.data_start + 8 && row.stream_bytes >= 4;
            // A valid descriptor's payload is inside the file and not empty.
            const DigestJob payload{data + plan.payload_start, plan.payload_bytes, nullptr};
            if (kept && row.descriptor.valid) {
                jobs.push_back(payload);
                jobs.back().out = &kept->descriptor.payload_digest;
            }
            if (first) {
                // A kept row already has both digests queued, so its row is remembered and the
                // values are copied later instead of hashing the same bytes twice.
                if (kept) {
                    first_row = kept;
                } else {
                    jobs.push_back({entry_data, w.entry.data_size, &u.first_stream_data_digest});
                    jobs.push_back(payload);
                    jobs.back().out = &u.first_stream_descriptor.payload_digest;
                }
                u.first_stream_index = (int32_t)w.index;
                u.first_stream_data_start = w.entry.data_start;
                u.first_stream_data_size = w.entry.data_size;
                u.first_stream_format_word = row.format_word;
                u.first_stream_declared_size = row.declared_size;
                u.first_stream_declared_payload = row.declared_payload_size;
                u.first_stream_overrun = row.overrun;
                // Brings in a payload digest of 0. The queued job or the copy from the first row
                // replaces it later, so those must come after this assignment.
                u.first_stream_descriptor = row.descriptor;
            }
        }
        if (ZorvaBpkUploadRow *slot =
                row_slot(rows, capacity, w.surface_number, &u.capacity_exceeded)) {
            *slot = row;
            ++u.rows_produced;
        }
    });
    if (!ok || failed) {
        // Clears the partly filled rows. The queued jobs are dropped without running, so nothing
        // writes to the rows again.
        if (rows) std::memset(rows, 0, sizeof *rows * capacity);
        out->first_stream_index = -1;
        return -1;
    }
    // The walk found the archive valid; the trailer's colour digest is one
    // more job.
    u.palette_present = palette_receipt_of(data, size, &u.palette);
    // The job points into the local plan, so it has to run before that is copied to the caller.
    if (u.palette_present) jobs.push_back({data + size - 512, 512, &u.palette.colour_digest});
    run_digest_jobs(jobs.data(), jobs.size());
    // Must follow the digest run, since the row's digests do not exist before it.
    if (first_row) {
        u.first_stream_data_digest = first_row->data_digest;
        u.first_stream_descriptor.payload_digest = first_row->descriptor.payload_digest;
    }
    // The chain starts from a non-zero value, so 0 is reported when nothing was decoded, to keep
    // an untouched chain from passing as a result.
    u.decoded_chain_digest = u.trial_complete ? chain : 0;
    u.mode10_present = u.mode10_entries > 0;
    u.only_first_mode10 = u.mode10_entries == 1 && u.first_entry_mode10;
    // The first matching condition wins. A compressed surface gives route 2 even when all the
    // trial decodes succeeded, and a short stored one comes before a lack of rows. Only route 1 is
    // unblocked.
    if (u.surfaces == 0) {
        u.route = 4;
    } else if (u.compressed_surfaces) {
        u.route = 2;
    } else if (u.stored_short) {
        u.route = 3;
    } else if (u.capacity_exceeded) {
        u.route = 6;
    } else {
        u.route = 1;
    }
    u.blocked = u.route != 1;
    u.compressed_block = u.compressed_block_again = u.route == 2;
    *out = u;
    return 0;
}

// Trial-decodes the compressed entries and judges whether the archive can be used. It starts from
// the hand-off counts but runs its own loop over the entries, because it also tries compressed
// mode-10 entries. Unlike the upload plan, it records a failed inspection or plan and carries on.
int decode_receipt(const uint8_t *data, size_t size, ZorvaBpkDecodeReceipt *out, TrialLog *log,
                   const ZorvaBpkHandoffReceipt *handoff) {
    if (!out) return -1;
    *out = ZorvaBpkDecodeReceipt{};
    out->first_failure_index = -1;
    ZorvaBpkHandoffReceipt h;
    if (handoff) {
        h = *handoff;
    } else if (zorva_v1_bpk_archive_runtime_surface_handoff(data, size, nullptr, 0, &h) != 0) {
        return -1;
    }
    ZorvaBpkDecodeReceipt d{};
    d.first_failure_index = -1;
    d.entries = h.entries;
    d.surfaces = h.surfaces;
    d.stored_complete = h.stored_complete;
    d.compressed_surfaces = h.compressed_surfaces;
    d.stored_short = h.stored_short;
    d.compressed_present = h.compressed_present;
    uint64_t chain = ZORVA_FNV64_START;
    bool failure_noted = false;
    for (uint32_t i = 0; i < h.entries; ++i) {
        ZorvaBpkEntry e;
        ZorvaBpkEntryPrefix p;
        // The header check can be left out because the hand-off receipt has already accepted this
        // archive, and the count comes from it.
        if (!entry_of(data, size, h.entries, i, &e)) return -1;
        prefix_of(data, e, &p);
        if (!e.compressed || !p.complete) continue;
        const uint32_t pixels = (uint32_t)p.width * p.height;
        ZorvaBpkPrs3StreamPlan plan;
        ZorvaBpkPrs3Inspection ins;
        if (!inspect_of(data, e, &ins) || plan_of(data, size, i, e, &plan, false) != 0) {
            ++d.plans_failed;
            // Only the earliest failure is described, whether its plan or its decode went wrong;
            // later ones just raise the counters.
            if (!failure_noted) {
                failure_noted = true;
                d.first_failure_index = (int32_t)i;
                d.first_failure_pixels = pixels;
                d.first_failure_pair[0] = 0;
                d.first_failure_pair[1] = -1;
            }
            continue;
        }
        ++d.plans_valid;
        d.plans_overrun_small += plan.overrun_small;
        d.plans_declared_smaller += plan.declared_smaller;
        if (trial_decode(data, size, plan, &chain, log)) {
            ++d.decodes_complete;
            d.bytes_decoded += plan.output_size;
        } else {
            ++d.decodes_failed;
            if (!failure_noted) {
                failure_noted = true;
                d.first_failure_index = (int32_t)i;
                // data_start + 12 is the place that the plan calls payload_start: for an entry at
                // 1000 both are 1036.
                d.first_failure_payload_start = e.data_start + 12;
                d.first_failure_payload_bytes = e.data_size >= 12 ? e.data_size - 12 : 0;
                d.first_failure_pixels = pixels;
                d.first_failure_status = -6;
            }
        }
    }
    // As in the upload plan, 0 means that nothing was decoded.
    d.decoded_chain_digest = d.decodes_complete ? chain : 0;
    // Looks at failed decodes only; failed plans show up in plans_failed and in the first
    // failure's index.
    d.failures_present = d.decodes_failed > 0;
    d.all_compressed_decoded = d.compressed_surfaces > 0 && d.decodes_failed == 0 &&
                               d.decodes_complete == d.compressed_surfaces;
    if (d.surfaces == 0) {
        d.route = 4;
    } else if (d.decodes_failed) {
        d.route = 2;
    } else if (!d.compressed_surfaces) {
        d.route = d.stored_short ? 3 : 1;
    } else if (d.decodes_complete < d.compressed_surfaces) {
        d.route = 2;
    } else {
        // With three compressed surfaces decoded the route is 5, but a single short stored surface
        // turns it into 3.
        d.route = d.stored_short ? 3 : 5;
    }
    d.blocked = !(d.route == 1 || d.route == 5);
    d.compressed_or_blocked = d.compressed_surfaces ? 1 : d.blocked;
    *out = d;
    return 0;
}

}  // namespace

int zorva_v1_bpk_archive_runtime_upload_plan(const uint8_t *data, size_t size,
                                             ZorvaBpkUploadRow *rows, uint32_t capacity,
                                             ZorvaBpkUploadPlan *out) {
    return upload_plan(data, size, rows, capacity, out, nullptr, nullptr);
}

int zorva_v1_bpk_archive_runtime_decode_receipt(const uint8_t *data, size_t size,
                                                ZorvaBpkDecodeReceipt *out) {
    return decode_receipt(data, size, out, nullptr, nullptr);
}

// Returns both results separately, so one summary can succeed while the other fails. A null
// receipt records nothing, and the plan then does its own decodes.
ZorvaBpkRuntimeSummaryResults zorva_v1_bpk_archive_runtime_upload_plan_and_decode_receipt(
    const uint8_t *data, size_t size, ZorvaBpkUploadRow *rows, uint32_t capacity,
    ZorvaBpkUploadPlan *plan, ZorvaBpkDecodeReceipt *receipt) {
    // The receipt decodes every stream the plan decodes (and the compressed
    // mode-10 entries besides), so it goes first and the plan replays it.
    // Both start from the same hand-off receipt; where it fails, each
    // fails as it does on its own.
    TrialLog log;
    ZorvaBpkHandoffReceipt h;
    const bool handed =
        zorva_v1_bpk_archive_runtime_surface_handoff(data, size, nullptr, 0, &h) == 0;
    // Only a first estimate: compressed mode-10 entries can add records beyond it, and the vector
    // grows then.
    if (handed) log.records.reserve(h.compressed_surfaces);
    ZorvaBpkRuntimeSummaryResults r;
    r.decode_receipt = decode_receipt(data, size, receipt, &log, handed ? &h : nullptr);
    // Switched only after the receipt is done. The position is still 0 at this point, as recording
    // does not move it, so the replay begins at the first record.
    log.replay = true;
    r.upload_plan = upload_plan(data, size, rows, capacity, plan, &log, handed ? &h : nullptr);
    return r;
}

namespace {

const char *name_of(int code, const char *const *names, int count) {
    return code >= 0 && code < count ? names[code] : "unknown";
}

// For functions that return 0 or a negative code: the table is indexed by the code's distance from
// 0, and positive codes are unknown.
const char *negative_name_of(int code, const char *const *names, int count) {
    return code <= 0 && -code < count ? names[-code] : "unknown";
}

}  // namespace

// The positions are the route numbers set in the render receipt, which differ from those of the
// upload and decode routes, so a code has to go to its own table.
const char *zorva_v1_bpk_runtime_render_route_name(int code) {
    static const char *const n[] = {"invalid", "no-surfaces", "blocked-prs3", "ready-stored",
                                    "blocked-stored-truncated"};
    return name_of(code, n, 5);
}

const char *zorva_v1_bpk_surface_handoff_status_name(int code) {
    static const char *const n[] = {"invalid", "ready-stored", "blocked-prs3", "ready-decoded",
                                    "blocked-truncated"};
    return name_of(code, n, 5);
}

// Follows the route numbers of the upload plan. The first six positions agree with the decode
// table; only this one has a name for 6.
const char *zorva_v1_bpk_runtime_upload_route_name(int code) {
    static const char *const n[] = {"invalid",           "ready-stored", "blocked-prs3",
                                    "blocked-truncated", "no-surfaces",  "ready-decoded",
                                    "blocked-capacity"};
    return name_of(code, n, 7);
}

// Position 5 is the unblocked result for decoded streams, next to 1 for archives with stored
// surfaces alone.
const char *zorva_v1_bpk_runtime_decode_route_name(int code) {
    static const char *const n[] = {"invalid",           "ready-stored", "blocked-prs3",
                                    "blocked-truncated", "no-surfaces",  "ready-decoded"};
    return name_of(code, n, 6);
}

// Belongs to the decode function's codes: -4 is a small output buffer and -5 truncated data.
const char *zorva_v1_bpk_surface_decode_status_name(int code) {
    static const char *const n[] = {
        "ok", "null", "archive", "not-surface", "output-too-small", "truncated", "stream"};
    return negative_name_of(code, n, 7);
}

// Belongs to the extraction's codes, where the same numbers mean something else: -5 is the small
// buffer and -6 the truncated data.
const char *zorva_v1_bpk_surface_extract_status_name(int code) {
    static const char *const n[] = {
        "ok", "null", "archive", "prs3", "not-surface", "output-too-small", "truncated"};
    return negative_name_of(code, n, 7);
}

// Covers the codes of the stream plan: -2 for the archive, -3 for a stored entry and -5 for a
// stream without room for its size field.
const char *zorva_v1_bpk_prs3_stream_status_name(int code) {
    static const char *const n[] = {"ok",       "null", "archive", "not-prs3", "unsupported-mode",
                                    "truncated"};
    return negative_name_of(code, n, 6);
}
