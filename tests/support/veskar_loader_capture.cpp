/*
 * Makes records and texts that all describe one disc read, so that checks comparing them find the
 * same digests, record numbers and hashes. The hand-off comes first, bound step by step from the
 * synthetic disc and run; loader_capture_set() then derives the plan, artifact, corpus and capture
 * from it, and capture_bundle_text() prints a plan as text. The instrumented trace and the sidecar
 * capture stand apart and take nothing from the hand-off.
 */
#include "support/veskar_loader_capture.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "shared/core/gk_fnv.h"
#include "support/test_support.h"
#include "shared/media/veskar_campaign_media.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"

namespace gktest::veskar {

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Cuts text that is too long for the field and still ends it with a zero byte, provided size is
// not 0.
void copy(char *to, size_t size, const char *from) { std::snprintf(to, size, "%s", from); }

}  // namespace

// Works as a chain: the manifest text is parsed, the coalesced trace is bound to the disc image,
// the hand-off is made from that binding, and the manifest is then bound to the hand-off. The
// paths and digests given to the last step are those of the files the manifest text was built
// from. The order matters because each later step reads what an earlier one filled in, and ||
// stops at the first result other than 1.
std::unique_ptr<VeskarV1InitialLevelHandoff> manifest_bound_us_handoff() {
    const Disc &d = disc();
    const CaptureRun &run = capture_run();
    const char *us_md5 = veskar_v1_track02_md5_for_variant(2);
    const std::string card_md5 = md5_of(run.system_card), trace_md5 = md5_of(run.us_coalesced);
    auto manifest = std::make_unique<VeskarV1CaptureManifest>();
    auto binding = std::make_unique<VeskarV1CoalescedE009Binding>();
    auto h = std::make_unique<VeskarV1InitialLevelHandoff>();
    const std::string text = capture_manifest_text("/d/us.bin", d.us_bin, "/d/card.pce", run.system_card,
                                                   "/d/trace.txt", run.us_coalesced);
    if (veskar_v1_capture_manifest_parse(text.c_str(), manifest.get()) != 1 ||
        veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(run.us_coalesced.c_str(), bytes(d.us_bin),
                                                                        d.us_bin.size(), us_md5, binding.get()) != 1 ||
        veskar_v1_raw_loader_trace_bind_initial_level_handoff(binding.get(), bytes(d.us_bin), d.us_bin.size(), us_md5,
                                                              h.get()) != 1 ||
        veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
            h.get(), manifest.get(), "/d/us.bin", us_md5, "/d/card.pce", card_md5.c_str(), "/d/trace.txt",
            trace_md5.c_str(), h.get()) != 1)
        return nullptr;
    return h;
}

LoaderCaptureSet loader_capture_set(const VeskarV1InitialLevelHandoff &h) {
    LoaderCaptureSet s{};
    // Covers just the first 32 bytes of the payload record, which is why loader_bytes is 32 beside
    // it. Route 2 and the loader capture both carry this hash.
    const uint32_t span_hash = gk_fnv1a32(h.payload.record, 32);
    VeskarV1Track02CaptureTargetPlan &p = s.plan;
    for (uint32_t &w : p.header) w = 1;
    for (uint32_t i = 0; i < 3; ++i) {
        VeskarV1Track02CaptureRoute &r = p.routes[i];
        r.route = i;
        r.variant = h.variant;
        copy(r.track02_md5, sizeof r.track02_md5, h.md5);
        // Routes 0 and 1 stand for earlier reads; route 2 is this one.
        r.cd_record = i == 2 ? h.e009_record : 1248 + i;
        r.loader_offset = 0x1000 * (i + 1);
        r.loader_bytes = 32;
        r.loader_checksum = i == 2 ? span_hash : 0x51000 + i;
        r.palette_identity = 0x2222 + i;
        r.route_flag = 1;
        r.bitmap_bytes = 512;
        r.bitmap_identity = 0x3333 + i;
        r.destination_record = i == 2 ? h.e009_record : 0xC00 + i;
        r.destination_bytes = 2048;
        r.destination_identity = 0x4444 + i;
    }
    // Taken after the loop, since it is computed from the filled plan. The artifact stores it
    // twice, and neither copy follows when a test edits the plan later.
    const uint32_t identity = veskar_v1_track02_capture_target_plan_identity(&p);

    VeskarV1Track02HandoffArtifact &w = s.artifact;
    w.status = 2;
    w.mode = 1;
    w.flag = 1;
    for (uint32_t &f : w.flags) f = 1;
    copy(w.track02_md5, sizeof w.track02_md5, h.md5);
    copy(w.trace_md5, sizeof w.trace_md5, kLoaderCaptureTraceMd5);
    w.plan_identity = identity;
    VeskarV1Track02CaptureArtifact &a = w.artifact;
    a.status = 2;
    for (uint32_t &f : a.flags) f = 1;
    a.variant = h.variant;
    copy(a.track02_md5, sizeof a.track02_md5, h.md5);
    copy(a.artifact_md5, sizeof a.artifact_md5, "fedcba9876543210fedcba9876543210");
    copy(a.trace_md5, sizeof a.trace_md5, kLoaderCaptureTraceMd5);
    a.plan_identity = identity;
    // Names the route that stands for the hand-off's own read, the one given h.e009_record and
    // span_hash above.
    a.campaign_route = 2;
    // The descriptor values 0x2A, 7 and 0xABC are repeated in the corpus words, in the capture
    // and, as text, in capture_bundle_text(). Change them in all four places or the records stop
    // agreeing.
    a.descriptor_selector = 0x2A;
    a.descriptor_ordinal = 7;
    a.descriptor_source_hash = 0xABC;
    // Turns the plan's routes into the artifact's parallel arrays. Reading them back from the plan
    // keeps the two equal when a route value above is changed. The destination offsets were not
    // set, so they stay 0 from the initialisation of s.
    for (int i = 0; i < 3; ++i) {
        const VeskarV1Track02CaptureRoute &r = p.routes[i];
        a.cd_record[i] = r.cd_record;
        a.loader_offset[i] = r.loader_offset;
        a.loader_bytes[i] = r.loader_bytes;
        a.loader_checksum[i] = r.loader_checksum;
        a.palette_identity[i] = r.palette_identity;
        a.bitmap_identity[i] = r.bitmap_identity;
        a.destination_record[i] = r.destination_record;
        a.destination_offset[i] = r.destination_offset;
        a.destination_bytes[i] = r.destination_bytes;
        a.destination_identity[i] = r.destination_identity;
    }
    a.final_flag = 1;

    VeskarV1SectorRecordCorpus &k = s.corpus;
    k.kind = 2;
    k.version = 1;
    k.present[0] = k.present[1] = k.present[2] = 1;
    k.inner_kind[0] = k.inner_kind[1] = 2;
    k.variant = (int32_t)h.variant;
    copy(k.identity, sizeof k.identity, "synthetic-run");
    copy(k.track02_md5, sizeof k.track02_md5, h.md5);
    copy(k.track02_md5_copy, sizeof k.track02_md5_copy, h.md5);
    k.words[0] = 0x2A;
    k.words[1] = 7;
    k.words[2] = 0xABC;
    copy(k.trace, sizeof k.trace, kLoaderCaptureTraceMd5);

    VeskarV1Track02HandoffLoaderCapture &c = s.capture;
    c.state = 2;
    c.flag = 1;
    c.proofs[0] = c.proofs[1] = c.proofs[2] = 1;
    copy(c.trace_md5, sizeof c.trace_md5, kLoaderCaptureTraceMd5);
    copy(c.track02_md5, sizeof c.track02_md5, h.md5);
    c.capture_state = 2;
    for (uint32_t &f : c.capture_proofs) f = 1;
    c.variant = h.variant;
    copy(c.capture_md5, sizeof c.capture_md5, h.md5);
    // Equals the cd_record of route 0, 1248 + 0, the first of the plan's reads.
    c.lower_bound = 1248;
    c.descriptor_ordinal = 7;
    c.descriptor_selector = 0x2A;
    c.descriptor_source_hash = 0xABC;
    c.e009_record = h.e009_record;
    c.destination = 0x3800;
    c.loader_bytes = 32;
    c.loader_checksum = span_hash;
    c.payload_bytes = 2048;
    // Comes from the hand-off as it stands, unlike loader_checksum, which is computed here over 32
    // bytes.
    c.payload_hash = h.payload_hash;
    return s;
}

// Fixed text: its record and checksums are not computed from the disc or a plan, so they do not
// change with the hand-off.
std::string instrumented_trace_text() {
    return "source=mednafen-pce-instrumented\n"
           "huc6280_loader_cd_read pc=4090 record=b52 destination=3800 byte_count=2048 payload_checksum=1a2b3c4d\n"
           "huc6280_dungeon_consumer pc=3a00 payload_offset=114 byte_count=876 window_checksum=deadbeef\n"
           "huc6280_object_consumer pc=3b20 payload_offset=480 byte_count=896 window_checksum=c0ffee\n"
           "consumer_trace_checksum=5eed\n";
}

// Route numbers and byte counts are printed in decimal, the other route values in hex without a
// prefix. Route 2 of loader_capture_set() thus reads loader_offset=3000 loader_bytes=32. The disc
// digest is taken from route 0, which suits a plan whose routes all name the same disc.
std::string capture_bundle_text(const VeskarV1Track02CaptureTargetPlan &plan, const std::string &trace_md5) {
    char line[512];
    std::string b = "VESKAR_TRACK02_CAPTURE_ARTIFACT_BUNDLE_V1\ntrack02_md5=" + std::string(plan.routes[0].track02_md5) +
                    "\nmednafen_trace_md5=" + trace_md5 + "\n";
    // Computed from the plan passed in, so a plan edited by a test gets the identity of its edited
    // state, not the one stored in the artifact.
    std::snprintf(line, sizeof line, "capture_target_plan_fnv1a=%x\n",
                  veskar_v1_track02_capture_target_plan_identity(&plan));
    b += line;
    b += "campaign_route=2\ndescriptor_selector=2a\ndescriptor_ordinal=7\ndescriptor_source_hash=abc\n";
    for (const VeskarV1Track02CaptureRoute &r : plan.routes) {
        std::snprintf(line, sizeof line,
                      "route=%u cd_record=%x loader_offset=%llx loader_bytes=%llu loader_checksum=%x "
                      "palette_identity=%x bitmap_offset=%llx bitmap_bytes=%llu bitmap_identity=%x "
                      "destination_record=%x destination_offset=%llx destination_bytes=%llu destination_identity=%x\n",
                      r.route, r.cd_record, (unsigned long long)r.loader_offset, (unsigned long long)r.loader_bytes,
                      r.loader_checksum, r.palette_identity, (unsigned long long)r.bitmap_offset,
                      (unsigned long long)r.bitmap_bytes, r.bitmap_identity, r.destination_record,
                      (unsigned long long)r.destination_offset, (unsigned long long)r.destination_bytes,
                      r.destination_identity);
        b += line;
    }
    return b;
}

// A sidecar capture with every fixed value and its identities in place.
VeskarV1G8FifoSidecarCapture g8_sidecar_capture() {
    VeskarV1G8FifoSidecarCapture c{};
    c.ok = 1;
    std::snprintf(c.capture_name, sizeof c.capture_name, "g8-read");
    std::snprintf(c.recorded_name, sizeof c.recorded_name, "g8-read");
    c.file_size = 2352;
    c.file_flag = 1;
    c.sector_count = 8;
    // Fields set together in one statement hold the same value on purpose; changing one of them
    // alone makes the record disagree with itself.
    c.lba = c.lba_b = 4859;
    c.count = 4;
    c.frame_offset = c.frame_offset_b = 16;
    c.window_value = c.window_value_b = c.window_value_c = 0x5A5A;
    c.window_flag = c.window_flag_b = 1;
    c.value_14400 = 14400;
    c.physical_address = 0x1F1840;
    const uint8_t bytes[4] = {32, 255, 4, 8};
    std::memcpy(c.bytes, bytes, 4);
    c.byte_one = 1;
    // Follows the layout of a six-byte SCSI read: bytes 1 to 3 give the address, 0x0012FB = 4859,
    // the same as lba above, and byte 4 asks for one sector. A new lba needs new bytes here.
    const uint8_t cdb[6] = {0x08, 0x00, 0x12, 0xFB, 0x01, 0x00};
    std::memcpy(c.cdb, cdb, 6);
    c.window_word_a = 3;
    c.window_word_b = 4;
    c.window_word_c = 5;
    c.physical_a = 0x1F0010;
    c.physical_b = 0x1F7FF0;
    c.final_byte = 9;
    // The four identities are computed from the record, so they come after the plain fields. They
    // are not renewed when a test changes a field afterwards.
    c.sequence_window_identity = sidecar_sequence_window_identity(&c);
    c.fingerprint = sidecar_capture_fingerprint(&c);
    c.file_identity = sidecar_capture_file_identity(&c);
    c.command_identity = sidecar_capture_cdb_identity(&c);
    return c;
}

}  // namespace gktest::veskar
