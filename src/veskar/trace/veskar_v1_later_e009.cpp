// Title D's later system-card read bound from plain and CD traces, and the
// final bind of a dynamic CD read capture to the start-up media receipt.
#include "veskar/trace/veskar_v1_later_e009.h"

#include <cstdio>
#include <cstring>

#include "shared/core/gk_fnv.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_stage2_handoff.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"
#include "veskar/formats/veskar_v1_track02_ipl.h"

namespace {

// Ties the CD reads recorded in emulator traces to bytes in a raw track image. The later-E009 bind
// starts from a proved capture, finds the one dispatch and return in a plain trace, and turns the
// dispatched record into a manifest entry and image offsets. The witness step takes that result
// and looks in a CD trace for the single read whose hashes equal those of the same image sector.
// The final bind is separate: it joins a complete capture to a start-up receipt. Each entry point
// clears its output first and fills it only after its last check, so a refusal leaves zeros.
constexpr uint64_t kRaw = 2352;
constexpr uint64_t kHeader = 16;
constexpr uint64_t kUser = 2048;
constexpr uint64_t kSpan = 32;

// A null on either side counts as a mismatch, so two absent MD5 strings do not compare equal.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

// The capture's four proofs: both admissions, its span seen and bound.
bool proved(const VeskarV1DynamicCdReadCapture &c) {
    return c.ok && c.admitted[0] && c.admitted[1] && c.span_seen && c.span_bound;
}

// The variant of a raw image's own MD5, 0 for any other.
uint32_t raw_variant(const char *md5) {
    // Any answer other than 1 or 2 becomes 0, which callers treat as a refusal.
    const int v = md5 ? veskar_v1_track02_variant_for_md5(md5) : 0;
    return v == 1 || v == 2 ? (uint32_t)v : 0;
}

template <typename T>
int fail(T *out) {
    std::memset(static_cast<void *>(out), 0, sizeof *out);
    return 0;
}

}  // namespace

int veskar_v1_raw_loader_trace_final_bind(const VeskarV1DynamicCdReadCapture *capture,
                                          const VeskarV1StartupMediaReceipt *receipt,
                                          VeskarV1DynamicCdReadCapture *out) {
    if (!out) return 0;
    // The output is cleared before the capture is read, so the two must be different objects.
    std::memset(out, 0, sizeof *out);
    if (!capture || !receipt) return 0;
    const VeskarV1DynamicCdReadCapture &c = *capture;
    // Unlike the later-E009 bind, this one also wants the capture complete, with a full 2048-byte
    // stage 2 payload and a nonzero hash for it.
    if (!proved(c) || !c.bound || !c.complete || c.stage2_payload_bytes != kUser || !c.stage2_payload_fnv1a ||
        c.span_bytes != kSpan || !c.span_fnv1a || !same(c.track02_md5, receipt->md5) ||
        (int64_t)c.variant != receipt->variant) {
        return 0;
    }
    // The receipt's kind-4 bitmap route (kinds are held in the order 1, 2,
    // 4, 8); the further words it must carry are its readiness, its atlas
    // and the atlas digest.
    const VeskarV1StartupMediaReceipt &r = *receipt;
    // Index 2 in the route arrays is the slot for mask bit 4. Its tile count must be nonzero
    // because it becomes bitmap_count below.
    if (!veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(&r) || !(r.complete.mask & 4) ||
        r.complete.count <= 0 || !r.ready || !r.atlas_built || !r.atlas_hash || !r.route_tiles[2]) {
        return 0;
    }
    // Both offsets are starts of 32-byte pieces, so the range ends at last + 32. The guard keeps
    // that sum from wrapping; first equal to last is a valid range of one piece.
    const uint64_t first = r.route_offsets[2][0], last = r.route_offsets[2][1];
    if (first > last || last > UINT64_MAX - 32) return 0;
    // The capture's span must lie wholly before the range or wholly after
    // its last 32 bytes.
    if (c.raw_offset > UINT64_MAX - kHeader - kSpan) return 0;
    // Half-open bounds, so touching is allowed. A raw_offset of 23520 gives start 23536 and end
    // 23568: a range beginning at 23568 passes, while one beginning at 23567 overlaps by a byte
    // and is refused.
    const uint64_t start = c.raw_offset + kHeader, end = start + kSpan;
    if (!(end <= first || start >= last + 32)) return 0;
    *out = c;
    // These fields must be set after the whole-struct copy, which would otherwise overwrite them
    // with the capture's own values.
    out->route_bound = 1;
    out->bitmap_first_offset = first;
    out->bitmap_last_offset = last;
    out->bitmap_count = (uint32_t)r.route_tiles[2];
    out->bitmap_bound = 1;
    out->route_mask = r.complete.mask;
    out->route_count = (uint32_t)r.complete.count;
    return 1;
}

int veskar_v1_raw_loader_trace_bind_later_e009_sector(const VeskarV1DynamicCdReadCapture *capture, const char *trace,
                                                      const uint8_t *track02, uint64_t length,
                                                      const char *track02_md5, VeskarV1LaterE009Sector *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!capture || !trace || !track02 || !track02_md5) return 0;
    const VeskarV1DynamicCdReadCapture &c = *capture;
    // The image must be a nonempty run of whole 2352-byte sectors, since every offset below is a
    // sector number times that size.
    if (!proved(c) || !c.bound || c.destination != 0x3800 || c.span_bytes != kSpan || !same(c.track02_md5, track02_md5) ||
        length == 0 || length % kRaw) {
        return 0;
    }
    const uint32_t variant = raw_variant(track02_md5);
    if (!variant || variant != c.variant) return 0;
    VeskarV1Stage2Payload payload;
    VeskarV1Stage3Manifest manifest;
    // The order matters: payload holds nothing usable until the inspection returns 1, and the
    // manifest is then read from it. Matching the record number ties the traced capture to what
    // the image itself holds.
    if (veskar_v1_track02_inspect_stage2_dynamic_payload(track02, length, track02_md5, &payload) != 1 ||
        payload.variant != variant || payload.record != c.record ||
        veskar_v1_stage3_manifest_evidence_from_payload(track02, length, &payload, &manifest) != 1) {
        return 0;
    }
    const uint32_t loader = manifest.record, first = manifest.first_record;
    // Keeps loader - first from going below zero when the numbering base is worked out.
    if (first == 0 || first > loader) return 0;

    // The one dispatch and the one return of the later call.
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    int headers = 0, dispatches = 0, returns = 0;
    VkrLaterE009Dispatch d{};
    VkrLaterE009Return r{};
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        // 30 is the length of the shortest text sought here, the return prefix with its trailing
        // space, so no shorter line can match.
        if (n < 30) continue;
        if (vkr_trace_line_is(line, n, "source=mednafen-pce-instrumented")) {
            ++headers;
        } else if (vkr_trace_line_starts(line, n, "later_system_card_e009_dispatch ")) {
            // The count is tested before parsing, so a second dispatch ends the bind without
            // replacing the first one's values.
            if (++dispatches > 1 || !vkr_trace_parse_later_e009_dispatch(line, n, &d)) return 0;
        } else if (vkr_trace_line_starts(line, n, "later_system_card_e009_return ")) {
            if (++returns > 1 || !vkr_trace_parse_later_e009_return(line, n, &r)) return 0;
        }
    }
    if (headers != 1 || dispatches != 1 || returns != 1) return 0;
    // Opcode 0x20 is the three-byte JSR, so the return address is the caller plus 3. The record is
    // rebuilt from its register bytes, low to high CL, DL, CH: 0x34, 0x12 and 0x01 give 0x11234,
    // or 70196.
    if ((uint32_t)d.return_pc != (uint32_t)d.caller_pc + 3 || d.caller_opcode != 0x20 || d.caller_target != 0xE009 ||
        r.caller_pc != d.caller_pc || r.return_pc != d.return_pc || r.record != d.record ||
        d.record != d.record_cl + 256u * d.record_dl + 65536u * d.record_ch) {
        return 0;
    }
    const uint64_t sectors = length / kRaw;
    // The read must start after the loader sector and end inside the image. With 1000 sectors,
    // record 998 with a count of 2 just fits, and a count of 3 is refused. The sum is 64-bit so it
    // cannot wrap.
    if (d.record <= loader || (uint64_t)d.record + d.sector_count > sectors) return 0;
    // The manifest numbers its records from first where the disc uses loader. With loader 3000 and
    // first 100 the base is 2900, so disc record 3150 is manifest record 250. The range check lets
    // the cast to 16 bits lose nothing.
    const uint32_t base = loader - first;
    if (d.record < base || d.record - base >= 0x10000) return 0;
    const uint16_t manifest_record = (uint16_t)(d.record - base);
    // Starting at entry_count marks "not found". The search stops at the array's capacity as well
    // as the count, and the first of any duplicate entries wins.
    uint64_t entry = manifest.entry_count;
    for (uint64_t i = 0; i < manifest.entry_count && i < VESKAR_STAGE3_MANIFEST_ENTRIES; ++i) {
        if (manifest.entries[i][2] == manifest_record) {
            entry = i;
            break;
        }
    }
    if (entry >= manifest.entry_count) return 0;
    const uint32_t hash = vkr_ipl_user_hash(track02, length, d.record, d.sector_count);
    if (!hash) return 0;
    out->ok = 1;
    out->variant = variant;
    std::snprintf(out->track02_md5, sizeof out->track02_md5, "%s", track02_md5);
    out->loader_sector = loader;
    out->e009_record = d.record;
    out->manifest_record = manifest_record;
    out->manifest_entry = entry;
    out->caller_pc = d.caller_pc;
    out->return_pc = d.return_pc;
    out->sector_count = d.sector_count;
    out->e009_record_again = d.record;
    // Record 3150 starts at 7408800 and its user data at 7408816. The byte total counts user data
    // only; for more than one sector those bytes are not contiguous in the image, as each sector
    // starts 2352 bytes after the last.
    out->raw_offset = (uint64_t)d.record * kRaw;
    out->user_offset = out->raw_offset + kHeader;
    out->bytes = (uint64_t)d.sector_count * kUser;
    out->hash = hash;
    out->flags[0] = out->flags[1] = out->flags[2] = 1;
    return 1;
}

int veskar_v1_raw_loader_trace_witness_later_e009_raw_sector(const VeskarV1LaterE009Sector *sector,
                                                             const char *trace, const uint8_t *track02,
                                                             uint64_t length, const char *track02_md5,
                                                             VeskarV1LaterE009RawSectorWitness *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!sector || !trace || !track02 || !track02_md5) return 0;
    const VeskarV1LaterE009Sector &s = *sector;
    // The variant is tested for zero as well as for equality, because an unknown MD5 also yields 0
    // and would match an unset field. Subtracting from length, once raw_offset is known not to
    // exceed it, avoids an overflowing sum.
    if (!s.ok || !s.flags[0] || !s.flags[1] || !s.flags[2] || !same(s.track02_md5, track02_md5) ||
        raw_variant(track02_md5) != s.variant || !s.variant || s.raw_offset > length || length - s.raw_offset < kRaw) {
        return 0;
    }
    const uint8_t *raw = track02 + s.raw_offset;
    // Both hashes start at the raw sector's first byte, so the 32-byte span covers the 16 header
    // bytes and 16 of user data. Only the first sector of the call is hashed, whatever its sector
    // count.
    const uint32_t span_hash = gk_fnv1a32(raw, kSpan), sector_hash = gk_fnv1a32(raw, kRaw);
    const char *cursor = trace, *line = nullptr;
    size_t n = 0;
    int headers = 0, witnesses = 0;
    uint32_t lba = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        if (n < 29) continue;
        if (vkr_trace_line_is(line, n, "source=mednafen-pce-instrumented-cd")) {
            ++headers;
        } else if (vkr_trace_line_starts(line, n, "cd_interface_raw_sector_read ")) {
            VkrRawSectorSpan read;
            // A raw-sector line that does not parse refuses the whole trace; well-formed reads of
            // other sectors are just passed over.
            if (!vkr_trace_parse_raw_sector_span(line, n, &read)) return fail(out);
            if (read.span_fnv1a == span_hash && read.sector_fnv1a == sector_hash) {
                ++witnesses;
                lba = read.lba;
            }
        }
    }
    // Exactly one match is needed, so a trace that reads the same sector twice is refused and the
    // LBA kept is never a choice between several.
    if (headers != 1 || witnesses != 1) return 0;
    out->ok = 1;
    out->variant = s.variant;
    std::snprintf(out->track02_md5, sizeof out->track02_md5, "%s", track02_md5);
    out->e009_record = s.e009_record;
    out->manifest_record = s.manifest_record;
    out->manifest_entry = s.manifest_entry;
    out->witness_lba = lba;
    out->sector_bytes = kRaw;
    out->sector_hash = sector_hash;
    out->span_bytes = kSpan;
    out->span_hash = span_hash;
    out->flag = 1;
    return 1;
}
