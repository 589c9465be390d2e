// Analyses of a BPK archive's PRS3 streams. Each walks the entries in
// order; an entry whose bounds fail ends the analysis with -1.
#include "shared/media/containers/zorva_bpk_evidence.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/media/containers/zorva_bpk_walk.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

using namespace zorva_bpk_internal;

// Copied unchanged into the rows; no calculation here uses it.
constexpr int32_t k_fixed[4] = {-6, 1, 1, 1};

// A frame is valid when the declared payload size exceeds the stream bytes
// by 4 to 7: the disc's streams count the size field and a few bytes past
// the entry.
bool valid_frame(const ZorvaBpkPrs3StreamPlan &plan) {
    // The first comparison guards the unsigned subtractions after it. For 104 stream bytes the
    // accepted sizes are 108 to 111; since the payload is those bytes less the 4-byte size field,
    // 100 here, a valid size exceeds the payload by 8 to 11.
    return plan.declared_payload_size >= plan.stream_bytes &&
           plan.declared_payload_size - plan.stream_bytes >= 4 &&
           plan.declared_payload_size - plan.stream_bytes <= 7;
}

// The values index the status name tables below. They start at 1 because a cleared row holds 0,
// which has a name of its own.
enum DecodeStatus : uint32_t {
    OUTPUT_LIMIT = 1,
    STREAM_FAILURE = 2,
    COMPLETE_TRAILING = 3,
    COMPLETE_EXACT = 4
};

struct StrictDecode {
    uint32_t status;
    uint32_t consumed;
    ZorvaPrs3Counts counts;
    // Kept apart from status because running out of memory says nothing about the stream; the
    // callers abandon the whole analysis on it.
    bool allocation_failed;
};

// The strict decode of a planned entry's payload into a buffer of its
// output size, freed before returning; output sizes outside 1..1 MiB are
// not decoded (nothing allocated).
StrictDecode strict_decode(const uint8_t *data, const ZorvaBpkPrs3StreamPlan &plan, int bit_order) {
    StrictDecode d{};
    if (plan.output_size == 0 || plan.output_size > ZORVA_BPK_EVIDENCE_OUTPUT_LIMIT) {
        // Returning here leaves consumed and the counts at 0, so a skipped decode reports no
        // progress.
        d.status = OUTPUT_LIMIT;
        return d;
    }
    uint8_t *out = (uint8_t *)std::malloc(plan.output_size);
    if (!out) {
        d.allocation_failed = true;
        return d;
    }
    size_t written = 0, consumed = 0;
    // The decoder is offered the payload bytes that lie inside the entry, not the declared size,
    // which may reach past the entry's end.
    const int ok = prs3_decode_body(data + plan.payload_start, plan.payload_bytes, out,
                                    plan.output_size, &written, &consumed, bit_order, &d.counts);
    std::free(out);
    d.consumed = (uint32_t)consumed;
    // Success needs a full-size output as well as the decoder's own approval. Input left over is
    // no failure and only separates the two complete states.
    if (!ok || written != plan.output_size) {
        d.status = STREAM_FAILURE;
    } else {
        d.status = consumed == plan.payload_bytes ? COMPLETE_EXACT : COMPLETE_TRAILING;
    }
    return d;
}

// The parse runs the bounds check over every entry, so the loops that follow start from an archive
// whose entries have all passed once.
bool archive_entries(const uint8_t *data, size_t size, uint32_t *count) {
    ZorvaBpkInfo info;
    if (zorva_v1_bpk_archive_parse(data, size, &info) != 0) return false;
    *count = info.entry_count;
    return true;
}

// Maps a code to its table position, and a negative or too large code to a fixed word, so the
// result is never null.
const char *name_of(int code, const char *const *names, int count) {
    return code >= 0 && code < count ? names[code] : "unknown";
}

}  // namespace

// Tries a decode of each entry that has a stream plan, without asking whether its frame is valid,
// and tallies the outcomes. Rows are numbered by plan, not by entry: if entries 0 and 3 are the
// only ones planned, they take rows 0 and 1, and entry_index tells where each came from.
int zorva_v1_bpk_archive_prs3_candidate_evidence_with_bit_order(
    const uint8_t *data, size_t size, int bit_order, ZorvaBpkPrs3CandidateRow *rows,
    uint32_t capacity, ZorvaBpkPrs3CandidateEvidence *out) {
    if (!out) return -1;
    *out = ZorvaBpkPrs3CandidateEvidence{};
    // Rows are cleared before the arguments are checked, so a refused call leaves no old results
    // in them. The array must really hold capacity elements.
    if (rows) std::memset(rows, 0, sizeof *rows * capacity);
    if (bit_order != 0 && bit_order != 1) return -1;
    ZorvaBpkPrs3CandidateEvidence s{};
    if (!archive_entries(data, size, &s.entries)) return -1;
    s.row_capacity = capacity;
    s.bit_order = (uint32_t)bit_order;
    for (uint32_t i = 0; i < s.entries; ++i) {
        ZorvaBpkEntry e;
        if (zorva_v1_bpk_archive_get_entry(data, size, i, &e) != 0) return -1;
        ZorvaBpkPrs3StreamPlan plan;
        // No plan is no error: a stored entry gets one refused, for example, and is passed over
        // without being counted.
        if (zorva_v1_bpk_archive_prs3_stream_plan(data, size, i, &plan) != 0) continue;
        ++s.plans;
        const StrictDecode d = strict_decode(data, plan, bit_order);
        if (d.allocation_failed) return -1;
        if (d.status != OUTPUT_LIMIT) ++s.decodes_attempted;
        // Each comparison adds 0 or 1, and a decode ends in exactly one of the four states, so
        // these four counters add up to plans.
        s.output_limit += d.status == OUTPUT_LIMIT;
        s.stream_failure += d.status == STREAM_FAILURE;
        s.complete_trailing += d.status == COMPLETE_TRAILING;
        s.complete_exact += d.status == COMPLETE_EXACT;
        // The row number is plans - 1 because plans was already raised for this entry. The totals
        // above do not depend on whether a row could be kept.
        if (ZorvaBpkPrs3CandidateRow *row =
                row_slot(rows, capacity, s.plans - 1, &s.capacity_exceeded)) {
            *row = ZorvaBpkPrs3CandidateRow{};
            row->entry_index = i;
            row->mode = plan.mode;
            row->output_size = plan.output_size;
            row->payload_bytes = plan.payload_bytes;
            row->consumed = d.status == OUTPUT_LIMIT ? 0 : d.consumed;
            std::memcpy(row->fixed, k_fixed, sizeof k_fixed);
            row->status = d.status;
            ++s.rows;
        }
    }
    s.plans_present = s.plans > 0;
    *out = s;
    return 0;
}

// Bit order 0 is the one the name table below calls lsb-first.
int zorva_v1_bpk_archive_prs3_candidate_evidence(const uint8_t *data, size_t size,
                                                 ZorvaBpkPrs3CandidateRow *rows, uint32_t capacity,
                                                 ZorvaBpkPrs3CandidateEvidence *out) {
    return zorva_v1_bpk_archive_prs3_candidate_evidence_with_bit_order(data, size, 0, rows,
                                                                       capacity, out);
}

// Compares the stored size field of each compressed entry with the bytes really there, reading the
// field in both byte orders so that the two readings can be compared. It works from the entry
// bounds alone and makes neither a stream plan nor a decode.
int zorva_v1_bpk_archive_prs3_framing_evidence(const uint8_t *data, size_t size,
                                               ZorvaBpkPrs3FramingRow *rows, uint32_t capacity,
                                               ZorvaBpkPrs3FramingEvidence *out) {
    if (!out) return -1;
    *out = ZorvaBpkPrs3FramingEvidence{};
    if (rows) std::memset(rows, 0, sizeof *rows * capacity);
    uint32_t count = 0;
    if (!archive_entries(data, size, &count)) return -1;
    ZorvaBpkPrs3FramingEvidence s{};
    // Index 0 is a real entry, so -1 stands for no short stream found.
    s.first_short = -1;
    s.row_capacity = capacity;
    for (uint32_t i = 0; i < count; ++i) {
        ZorvaBpkEntry e;
        if (zorva_v1_bpk_archive_get_entry(data, size, i, &e) != 0) return -1;
        if (!e.compressed) continue;
        ++s.compressed_entries;
        const uint64_t field_at = (uint64_t)e.offset + 32;
        // The first test protects the subtraction in the second. An entry too short for the field
        // is still counted as compressed but gets no row.
        if (field_at > e.end || e.end - field_at < 4) continue;
        ++s.with_stream_field;
        // The stream length includes the 4-byte field. An entry from 1000 to 1136 has its field at
        // 1032 and a stream of 104 bytes; a stored 108 then covers it and exceeds it by 4.
        const uint32_t stream = (uint32_t)(e.end - field_at);
        const uint32_t be = gk_be32(data + field_at), le = gk_le32(data + field_at);
        const bool be_covers = be >= stream, le_covers = le >= stream;
        const bool be_frame = be_covers && be - stream >= 4 && be - stream <= 7;
        const bool le_frame = le_covers && le - stream >= 4 && le - stream <= 7;
        s.be_covers += be_covers;
        s.be_exceeds_4_7 += be_frame;
        s.le_covers += le_covers;
        s.le_exceeds_4_7 += le_frame;
        // Only the big-endian reading can be short: 100 stored against 104 present gives a
        // shortfall of 4.
        const uint32_t shortfall = be_covers ? 0 : stream - be;
        if (!be_covers) {
            ++s.be_short;
            s.shortfall_sum += shortfall;
            if (s.first_short < 0) s.first_short = (int32_t)i;
        }
        // Rows are numbered among the entries that have the field, so skipped entries leave no
        // gaps.
        if (ZorvaBpkPrs3FramingRow *row =
                row_slot(rows, capacity, s.with_stream_field - 1, &s.capacity_exceeded)) {
            *row = ZorvaBpkPrs3FramingRow{i, stream, be, le, be_covers, be_frame, shortfall};
            ++s.rows;
        }
    }
    *out = s;
    return 0;
}

// Like the candidate evidence, but decodes an entry only when its frame is valid. An entry with an
// invalid frame still takes a row, with status 0 and no input offered, so rows correspond to plans
// whatever the frame says.
int zorva_v1_bpk_archive_prs3_framed_decode_evidence(const uint8_t *data, size_t size,
                                                     int bit_order,
                                                     ZorvaBpkPrs3FramedDecodeRow *rows,
                                                     uint32_t capacity,
                                                     ZorvaBpkPrs3FramedDecodeEvidence *out) {
    if (!out) return -1;
    *out = ZorvaBpkPrs3FramedDecodeEvidence{};
    if (rows) std::memset(rows, 0, sizeof *rows * capacity);
    if (bit_order != 0 && bit_order != 1) return -1;
    ZorvaBpkPrs3FramedDecodeEvidence s{};
    if (!archive_entries(data, size, &s.entries)) return -1;
    s.row_capacity = capacity;
    s.bit_order = (uint32_t)bit_order;
    for (uint32_t i = 0; i < s.entries; ++i) {
        ZorvaBpkEntry e;
        if (zorva_v1_bpk_archive_get_entry(data, size, i, &e) != 0) return -1;
        ZorvaBpkPrs3StreamPlan plan;
        if (zorva_v1_bpk_archive_prs3_stream_plan(data, size, i, &plan) != 0) continue;
        ++s.plans;
        ZorvaBpkPrs3FramedDecodeRow row{};
        row.entry_index = i;
        row.mode = plan.mode;
        row.output_size = plan.output_size;
        row.payload_bytes = plan.payload_bytes;
        std::memcpy(row.fixed, k_fixed, sizeof k_fixed);
        if (!valid_frame(plan)) {
            ++s.invalid_frames;
        } else {
            ++s.valid_frames;
            // Set only on this branch, so 0 in a row whose payload is not empty marks a stream
            // that was not offered to the decoder.
            row.input_offered = plan.payload_bytes;
            const StrictDecode d = strict_decode(data, plan, bit_order);
            if (d.allocation_failed) return -1;
            if (d.status != OUTPUT_LIMIT) ++s.decodes_attempted;
            row.status = d.status;
            row.consumed = d.status == OUTPUT_LIMIT ? 0 : d.consumed;
            // The counts come from the decoder and cover what it processed, so a failed stream can
            // show literals and references too.
            row.literals = d.counts.literals;
            row.references = d.counts.references;
            // These four counters add up to valid_frames, not to plans, because invalid frames
            // skip them.
            s.output_limit += d.status == OUTPUT_LIMIT;
            s.command_failure += d.status == STREAM_FAILURE;
            s.complete_trailing += d.status == COMPLETE_TRAILING;
            s.complete_exact += d.status == COMPLETE_EXACT;
        }
        if (ZorvaBpkPrs3FramedDecodeRow *slot =
                row_slot(rows, capacity, s.plans - 1, &s.capacity_exceeded)) {
            *slot = row;
            ++s.rows;
        }
    }
    s.plans_present = s.plans > 0;
    *out = s;
    return 0;
}

// Steps through the flag bits and operands of each stream without producing output, to show how
// far its command structure holds up. With bit order 0 and payload 01 41 34 52, the flag byte's
// first bit selects the literal 41, the next bit the reference 34 52, and the third command finds
// no operand: status 3 after 2 commands. A command_limit of 2 ends the same walk with status 1.
int zorva_v1_bpk_archive_prs3_opcode_prefix_witness(const uint8_t *data, size_t size, int bit_order,
                                                    uint32_t command_limit,
                                                    ZorvaBpkPrs3OpcodeRow *rows, uint32_t capacity,
                                                    ZorvaBpkPrs3OpcodePrefixWitness *out) {
    if (!out) return -1;
    *out = ZorvaBpkPrs3OpcodePrefixWitness{};
    if (rows) std::memset(rows, 0, sizeof *rows * capacity);
    // A limit of 0 is refused because the walk would stop before its first command.
    if ((bit_order != 0 && bit_order != 1) || command_limit == 0) return -1;
    ZorvaBpkPrs3OpcodePrefixWitness s{};
    if (!archive_entries(data, size, &s.entries)) return -1;
    s.row_capacity = capacity;
    s.bit_order = (uint32_t)bit_order;
    // The mask stays put while the flags move under it: order 0 tests the lowest bit and shifts
    // right, order 1 tests the highest and shifts left.
    const uint32_t test = bit_order == 0 ? 0x01u : 0x80u;
    for (uint32_t i = 0; i < s.entries; ++i) {
        ZorvaBpkEntry e;
        if (zorva_v1_bpk_archive_get_entry(data, size, i, &e) != 0) return -1;
        ZorvaBpkPrs3StreamPlan plan;
        if (zorva_v1_bpk_archive_prs3_stream_plan(data, size, i, &plan) != 0) continue;
        ++s.plans;
        ZorvaBpkPrs3OpcodeRow row{};
        row.entry_index = i;
        row.mode = plan.mode;
        row.output_size = plan.output_size;
        row.payload_start = row.payload_start_again = plan.payload_start;
        row.payload_bytes = plan.payload_bytes;
        row.command_limit = command_limit;
        // Preset to the start, so a stream that is not walked reports an empty range.
        row.end_position = plan.payload_start;
        // The test for an empty payload is needed because the first flag byte is read below before
        // any check of the remaining length.
        if (!valid_frame(plan) || plan.payload_bytes == 0) {
            ++s.invalid_frames;
        } else {
            ++s.valid_frames;
            ++s.walked;
            const uint8_t *p = data + plan.payload_start;
            const uint32_t n = plan.payload_bytes;
            uint32_t in = 0, flags = 0;
            row.first_flag = p[0];
            for (;;) {
                // The limit is tested before a flag byte is fetched, so a limit of 8 stops after
                // one flag byte and does not touch the second.
                if (row.commands == command_limit) {
                    row.status = 1;
                    break;
                }
                // One flag byte serves eight commands. Status 2 can therefore arise only after a
                // multiple of eight commands; input that ends in the middle of a group gives
                // status 3, even if its last operand was whole.
                if (row.commands % 8 == 0) {
                    if (in >= n) {
                        row.status = 2;
                        break;
                    }
                    flags = p[in++];
                    ++row.flag_bytes;
                }
                const bool literal = (flags & test) != 0;
                // The mask drops bits shifted out of the byte, since flags is held in a 32-bit
                // variable.
                flags = bit_order == 0 ? flags >> 1 : (flags << 1) & 0xFFu;
                const uint32_t need = literal ? 1 : 2;
                // The read position never passes n, so the subtraction cannot wrap. A failed test
                // leaves the flag byte consumed but counts no command.
                if (n - in < need) {
                    row.status = 3;
                    break;
                }
                if (literal) {
                    ++row.literals;
                } else {
                    // Only the first reference is kept in the row; later ones are merely counted.
                    if (!row.reference_seen) {
                        // The window position and length as the decoder reads them.
                        row.first_reference_window =
                            (uint32_t)p[in] | ((uint32_t)(p[in + 1] >> 4) << 8);
                        row.first_reference_length =
                            (uint32_t)(p[in + 1] & 15) + ZORVA_PRS3_MIN_MATCH;
                        row.reference_seen = 1;
                    }
                    ++row.references;
                }
                in += need;
                row.operand_bytes += need;
                ++row.commands;
            }
            // The distance from payload_start equals flag_bytes plus operand_bytes, because
            // nothing else advances the position.
            row.end_position = plan.payload_start + in;
            s.stopped_limit += row.status == 1;
            s.stopped_end += row.status == 2;
            s.stopped_truncated += row.status == 3;
            s.commands += row.commands;
            s.literals += row.literals;
            s.references += row.references;
        }
        if (ZorvaBpkPrs3OpcodeRow *slot =
                row_slot(rows, capacity, s.plans - 1, &s.capacity_exceeded)) {
            *slot = row;
            ++s.rows;
        }
    }
    *out = s;
    return 0;
}

// Gathers stream sizes, ratios and byte statistics for the surfaces the walk reports. Totals build
// up in a local record inside the callback and reach the caller only once the whole walk has
// succeeded.
int zorva_v1_bpk_archive_prs3_payload_evidence(const uint8_t *data, size_t size,
                                               uint32_t sample_size, ZorvaBpkPrs3PayloadRow *rows,
                                               uint32_t capacity,
                                               ZorvaBpkPrs3PayloadEvidence *out) {
    if (!out) return -1;
    *out = ZorvaBpkPrs3PayloadEvidence{};
    if (rows) std::memset(rows, 0, sizeof *rows * capacity);
    ZorvaBpkPrs3PayloadEvidence s{};
    s.row_capacity = capacity;
    // Starts at the top of the range so that the first non-empty stream replaces it. If there is
    // none, this value is what the caller sees.
    s.smallest_stream = 0xFFFFFFFFu;
    double ratio_sum = 0;
    bool ratio_seen = false;
    const bool ok = walk_surfaces(data, size, &s.entries, [&](const WalkEntry &w) {
        if (w.step == Step::Mode10) ++s.mode10_entries;
        if (w.step == Step::Unsupported) ++s.unsupported_entries;
        if (w.step != Step::Surface) return;
        ++s.surfaces;
        ++s.mode_surfaces[w.info.mode];
        const uint64_t field_at = (uint64_t)w.entry.offset + 32;
        // An entry that ends at or before the field counts as having no stream instead of wrapping
        // to a huge length. The same offset is used for any surface, since the compressed flag is
        // not looked at here.
        const uint32_t stream = field_at < w.entry.end ? (uint32_t)(w.entry.end - field_at) : 0;
        s.total_surface_bytes += w.info.surface_bytes;
        s.total_stream_bytes += stream;
        if (!stream) {
            ++s.surfaces_without_stream;
        } else {
            if (stream < s.smallest_stream) s.smallest_stream = stream;
            if (stream > s.largest_stream) s.largest_stream = stream;
        }
        double ratio = 0;
        ZorvaBpkPrs3PayloadRow *row =
            row_slot(rows, capacity, w.surface_number, &s.capacity_exceeded);
        if (row) {
            ratio = w.info.surface_bytes ? (double)stream / (double)w.info.surface_bytes : 0.0;
            ZorvaBpkPrs3PayloadRow r{};
            r.entry_index = w.index;
            r.mode = w.info.mode;
            r.width = w.info.width;
            r.height = w.info.height;
            r.pixels = w.info.pixels;
            r.bytes_per_pixel = w.info.bytes_per_pixel;
            r.surface_bytes = w.info.surface_bytes;
            r.stream_bytes = stream;
            r.stream_present = stream > 0;
            // With fewer than 4 stream bytes the field is not read and stays 0, and field_present
            // tells that apart from a stored 0.
            if (stream >= 4) {
                r.field = gk_be32(data + field_at);
                r.field_present = 1;
            }
            // -1 marks a field smaller than the stream, and a larger excess is clamped so that it
            // fits the signed member.
            r.field_minus_stream =
                r.field >= stream
                    ? (int32_t)(r.field - stream > INT32_MAX ? INT32_MAX : r.field - stream)
                    : -1;
            r.ratio = ratio;
            std::memcpy(r.first_bytes, data + field_at, stream < 8 ? stream : 8);
            if (sample_size) {
                uint32_t n = sample_size < stream ? sample_size : stream;
                // The histogram looks at no more than the first 4096 bytes, which bounds the work
                // for a row whatever sample_size asks for.
                if (n > 4096) n = 4096;
                uint32_t counts[256] = {};
                // The most frequent byte is the first, in stream order, to
                // reach the highest count.
                for (uint32_t k = 0; k < n; ++k) {
                    const uint8_t b = data[field_at + k];
                    // The strict comparison keeps the earlier byte on a tie. For 5, 7, 7, 5 the
                    // byte 7 is first to reach 2, and the last 5 does not displace it.
                    if (++counts[b] > r.most_frequent_count) {
                        r.most_frequent_count = counts[b];
                        r.most_frequent = b;
                    }
                }
                r.sample_size = n;
                for (uint32_t b = 0; b < 256; ++b) {
                    r.distinct += counts[b] > 0;
                    // Splits the sample by value into four ranges of 64: the byte 0x80 falls in
                    // quarter 2. The four add up to sample_size.
                    r.quarters[b / 64] += counts[b];
                }
            }
            std::memcpy(r.fixed, k_fixed, sizeof k_fixed);
            *row = r;
        }
        ratio_sum += ratio;
        if (w.info.pixels) {
            // The flag lets the first surface with pixels set both extremes, which otherwise start
            // at 0 and would hold the minimum there.
            if (!ratio_seen || ratio < s.smallest_ratio) s.smallest_ratio = ratio;
            if (!ratio_seen || ratio > s.largest_ratio) s.largest_ratio = ratio;
            ratio_seen = true;
        }
    });
    if (!ok) {
        // The callback may have filled rows before the walk failed, so they are cleared again.
        if (rows) std::memset(rows, 0, sizeof *rows * capacity);
        *out = ZorvaBpkPrs3PayloadEvidence{};
        return -1;
    }
    if (s.surfaces) s.mean_ratio = ratio_sum / s.surfaces;
    s.surfaces_present = s.surfaces > 0;
    *out = s;
    return 0;
}

// Checks a decoded output that the caller supplies against the entry's plan and an expected
// digest, and decodes nothing itself. The checks run from plan to output, size, digest and then
// the two caller flags; the first that fails sets the status. The return value is 1 for status 6
// alone, and the record is filled in either way.
int zorva_v1_bpk_archive_prs3_decoded_output_proof_gate(
    const uint8_t *data, size_t size, uint32_t index, const uint8_t *output, size_t output_length,
    uint64_t expected_digest, uint32_t provenance, uint32_t runtime, ZorvaBpkPrs3OutputProof *out) {
    if (!out) return 0;
    *out = ZorvaBpkPrs3OutputProof{};
    ZorvaBpkPrs3OutputProof r{};
    r.entry_index = index;
    r.expected_digest = expected_digest;
    r.provenance = provenance ? 1 : 0;
    r.runtime = runtime ? 1 : 0;
    // Clamped for the record only; the size comparison below uses the full length.
    r.supplied_length = output_length > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)output_length;
    ZorvaBpkPrs3StreamPlan plan;
    if (zorva_v1_bpk_archive_prs3_stream_plan(data, size, index, &plan) != 0) {
        r.status = 1;
        *out = r;
        return 0;
    }
    r.stream_offset = plan.stream_offset;
    r.stream_bytes = plan.stream_bytes;
    r.output_size = plan.output_size;
    if (!output) {
        r.supplied_length = 0;
        r.status = 2;
        *out = r;
        return 0;
    }
    r.output_digest = zorva_v1_fnv1a64(output, output_length);
    r.size_matches = output_length == plan.output_size;
    // An expected digest of 0 counts as none given and never matches, whatever the output hashes
    // to.
    r.digest_matches = expected_digest != 0 && r.output_digest == expected_digest;
    if (!r.size_matches) {
        r.status = 3;
    } else if (!r.digest_matches) {
        r.status = 4;
    } else {
        // Recorded only after size and digest have matched, so the flag alone cannot set it on a
        // wrong output.
        r.provenance_matched = r.provenance;
        r.proven = r.provenance && r.runtime;
        // Both flags are needed for 6; if either is missing the status is 5, and the fields above
        // show which.
        r.status = r.proven ? 6 : 5;
    }
    *out = r;
    return r.status == 6 ? 1 : 0;
}

const char *zorva_v1_bpk_prs3_candidate_bit_order_name(int code) {
    static const char *const n[] = {"lsb-first", "msb-first"};
    return name_of(code, n, 2);
}

// Position 0 serves a row that was cleared and not filled; the others follow DecodeStatus, so the
// two must change together.
const char *zorva_v1_bpk_prs3_candidate_status_name(int code) {
    static const char *const n[] = {"unsupported", "output-limit", "stream-failure",
                                    "complete-trailing", "complete-exact"};
    return name_of(code, n, 5);
}

// Shares the DecodeStatus numbering, but position 0 here describes a frame that failed its check
// and was not decoded.
const char *zorva_v1_bpk_prs3_framed_eval_status_name(int code) {
    static const char *const n[] = {"unvalidated-frame", "output-limit", "command-failure",
                                    "complete-trailing", "complete-exact"};
    return name_of(code, n, 5);
}

// The positions are the literal status values set in the opcode walk.
const char *zorva_v1_bpk_prs3_opcode_prefix_status_name(int code) {
    static const char *const n[] = {"unvalidated-frame", "command-limit", "stream-end",
                                    "truncated-operand"};
    return name_of(code, n, 4);
}

const char *zorva_v1_bpk_prs3_decoded_output_proof_status_name(int code) {
    static const char *const n[] = {
        "invalid",       "stream-blocked",      "output-missing",         "size-mismatch",
        "hash-mismatch", "provenance-required", "source-bound-no-runtime"};
    return name_of(code, n, 7);
}
