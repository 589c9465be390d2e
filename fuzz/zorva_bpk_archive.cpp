// Feeds bytes to title E's BPK archive reader, as they are and with the
// header's total size made to match (so the entry table is reached): the
// summary, the mode histogram and every entry's prefix agree with each
// other and stay inside the bytes; the whole-archive summaries, the surface
// decodes and the PRS3 evidence family agree with the parse on validity,
// and the upload plan and decode receipt built together equal their
// separate builds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/containers/zorva_bpk.h"
#include "shared/media/containers/zorva_bpk_evidence.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// Checks an archive in two layers. check() parses it and passes the result code to summaries(),
// which holds the other readers to that code, so they must refuse what the parse refused. Only a
// parsed archive goes on to the surface decodes and the walk over its entries. An input of 8 bytes
// or more takes the same route a second time as a copy whose bytes 4 to 7 hold its real length.
// The row arrays have room for four rows, whatever number of entries the archive declares.
void summaries(const uint8_t *data, size_t size, int parsed) {
    ZorvaBpkSurfaceInfo infos[4];
    ZorvaBpkSurfaceEstimate est;
    ZorvaBpkRenderReceipt render;
    ZorvaBpkHandoffRow handoff[4];
    ZorvaBpkHandoffReceipt hr;
    ZorvaBpkUploadRow upload[4];
    ZorvaBpkUploadPlan plan;
    ZorvaBpkDecodeReceipt dec;
    const int e = zorva_v1_bpk_archive_surface_estimate(data, size, infos, 4, &est);
    const int r = zorva_v1_bpk_archive_runtime_render_receipt(data, size, &render);
    const int h = zorva_v1_bpk_archive_runtime_surface_handoff(data, size, handoff, 4, &hr);
    const int u = zorva_v1_bpk_archive_runtime_upload_plan(data, size, upload, 4, &plan);
    const int d = zorva_v1_bpk_archive_runtime_decode_receipt(data, size, &dec);
    if (parsed != 0 && (e != -1 || r != -1 || h != -1 || u != -1 || d != -1)) std::abort();
    if (parsed == 0 && (e != 0 || r != 0 || h != 0 || d != 0)) std::abort();
    // The upload plan's code is not required to be 0 for a parsed archive, so its counts are
    // compared with the handoff only when it did succeed.
    if (u == 0 && (plan.surfaces != hr.surfaces || plan.rows_produced > 4)) std::abort();
    // Each valid plan ends as either complete or failed: with 5 valid plans and 3 complete, 2 must
    // have failed.
    if (d == 0 && dec.decodes_complete + dec.decodes_failed != dec.plans_valid) std::abort();
    // Built together, as the start-up builds them, the two give the same.
    ZorvaBpkUploadRow upload2[4];
    ZorvaBpkUploadPlan plan2;
    ZorvaBpkDecodeReceipt dec2;
    // The second set starts as a copy of the first, so bytes that neither build writes, such as
    // unused rows or padding, compare equal. Without the copies memcmp would read unrelated stack
    // contents and could report a false difference.
    std::memcpy(upload2, upload, sizeof upload);
    std::memcpy(&plan2, &plan, sizeof plan);
    std::memcpy(&dec2, &dec, sizeof dec);
    const ZorvaBpkRuntimeSummaryResults both =
        zorva_v1_bpk_archive_runtime_upload_plan_and_decode_receipt(data, size, upload2, 4, &plan2,
                                                                    &dec2);
    if (both.upload_plan != u || both.decode_receipt != d ||
        std::memcmp(upload2, upload, sizeof upload) != 0 ||
        std::memcmp(&plan2, &plan, sizeof plan) != 0 || std::memcmp(&dec2, &dec, sizeof dec) != 0)
        std::abort();

    ZorvaBpkPrs3CandidateRow cand[4];
    ZorvaBpkPrs3CandidateEvidence ce;
    ZorvaBpkPrs3FramingRow fr[4];
    ZorvaBpkPrs3FramingEvidence fe;
    ZorvaBpkPrs3FramedDecodeRow fd[4];
    ZorvaBpkPrs3FramedDecodeEvidence fde;
    ZorvaBpkPrs3OpcodeRow op[4];
    ZorvaBpkPrs3OpcodePrefixWitness ow;
    ZorvaBpkPrs3PayloadRow pr[4];
    ZorvaBpkPrs3PayloadEvidence pe;
    ZorvaBpkPrs3OutputProof proof;
    // The input's last bit picks the bit order, so both orders get tried; an empty input uses 0.
    const int bit = size ? data[size - 1] & 1 : 0;
    // The evidence calls must return exactly the parse's code, so they run for refused archives
    // too and stand before the early return.
    if (zorva_v1_bpk_archive_prs3_candidate_evidence_with_bit_order(data, size, bit, cand, 4,
                                                                    &ce) != parsed)
        std::abort();
    if (zorva_v1_bpk_archive_prs3_framing_evidence(data, size, fr, 4, &fe) != parsed) std::abort();
    if (zorva_v1_bpk_archive_prs3_framed_decode_evidence(data, size, bit, fd, 4, &fde) != parsed)
        std::abort();
    if (zorva_v1_bpk_archive_prs3_opcode_prefix_witness(data, size, bit, 9, op, 4, &ow) != parsed)
        std::abort();
    if (zorva_v1_bpk_archive_prs3_payload_evidence(data, size, 64, pr, 4, &pe) != parsed)
        std::abort();
    if (parsed != 0) return;
    for (uint32_t i = 0; i < 4; ++i) {
        static uint8_t out[1 << 16];
        size_t n = 0;
        // Indexes 0 to 3 are tried even when the archive has fewer entries, so an error code down
        // to -6 is a valid answer.
        const int rc =
            zorva_v1_bpk_archive_decode_surface(data, size, i, out, sizeof out, nullptr, &n);
        // The bound on n has to be checked before the next call, because the hash there reads n
        // bytes of out.
        if (rc < -6 || rc > 0 || n > sizeof out) std::abort();
        zorva_v1_bpk_archive_prs3_decoded_output_proof_gate(data, size, i, out, n,
                                                            zorva_v1_fnv1a64(out, n), 1, 1, &proof);
    }
}

void check(const uint8_t *data, size_t size) {
    ZorvaBpkInfo info;
    ZorvaBpkModeDistribution modes;
    const int parsed = zorva_v1_bpk_archive_parse(data, size, &info);
    const int counted = zorva_v1_bpk_archive_mode_distribution(data, size, &modes);
    if ((parsed != 0 && parsed != -1) || parsed != counted) std::abort();
    summaries(data, size, parsed);
    if (parsed != 0) return;
    if (info.entry_count < 1 || info.entry_count > ZORVA_BPK_MAX_ENTRIES) std::abort();
    if (info.compressed_entries + info.stored_entries != info.entry_count) std::abort();
    if (modes.entries_counted != info.entry_count) std::abort();
    // The trailer index counts from zero, so with 3 entries it is at most 2; it is looked at only
    // when a trailer is reported.
    if (modes.has_trailer && modes.last_trailer_index >= info.entry_count) std::abort();
    // Carries the end of the entry before, which makes the loop check order and overlap together.
    // After an entry that ends at 40 the next may start at 40 or 52, but not at 39.
    uint32_t previous_end = 0;
    for (uint32_t i = 0; i < info.entry_count; ++i) {
        ZorvaBpkEntry e;
        ZorvaBpkEntryPrefix p;
        if (zorva_v1_bpk_archive_get_entry(data, size, i, &e) != 0) std::abort();
        if (e.offset < previous_end || e.end > size || e.data_start > e.end ||
            e.span != e.end - e.offset) {
            std::abort();
        }
        previous_end = e.end;
        if (zorva_v1_bpk_archive_get_entry_prefix(data, size, i, &p) != 0 || !p.complete)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    check(data, size);
    // Bytes 4 to 7 must exist to be overwritten, and the length must fit the 32 bits they hold.
    if (size >= 8 && size <= UINT32_MAX) {
        std::vector<uint8_t> fixed(data, data + size);
        // The length is stored with its high byte first: 300 becomes 00 00 01 2C.
        fixed[4] = (uint8_t)(size >> 24);
        fixed[5] = (uint8_t)(size >> 16);
        fixed[6] = (uint8_t)(size >> 8);
        fixed[7] = (uint8_t)size;
        check(fixed.data(), fixed.size());
    }
    return 0;
}
