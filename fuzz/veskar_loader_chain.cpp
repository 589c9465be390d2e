// Title D's initial-level loader chain on fuzzed main-RAM loader traces,
// with the synthetic captured run's manifest-complete hand-off of the
// synthetic US BIN (the test support's disc, named by its catalogue), up to
// its last member, whose bytes are read from that BIN. A bound step names a
// copy from the post-envelope no longer than it, and a bound call returns
// from inside that copy; a refusal leaves its record clear.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"
#include "veskar/trace/veskar_v1_initial_level_chain.h"

namespace vk = gktest::veskar;

namespace {

// Builds the hand-off once, on the first call, and returns the same record on later calls, so its
// cost is not paid per input. The static pointer keeps ownership and callers just borrow it.
const VeskarV1InitialLevelHandoff *handoff() {
    static gktest::ScopedTestCatalogue catalogue;
    // The catalogue is constructed before this static and stays alive for the rest of the run. A
    // failed install returns the value-initialised record early, and the results of the steps
    // below are not tested here; the caller's manifest_bound test catches a setup that fell short.
    static const std::unique_ptr<VeskarV1InitialLevelHandoff> h = [] {
        auto out = std::make_unique<VeskarV1InitialLevelHandoff>();
        std::string error;
        const vk::Disc &d = vk::disc();
        const vk::CaptureRun &run = vk::capture_run();
        if (!catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error)) return out;
        const char *md5 = veskar_v1_track02_md5_for_variant(2);
        const auto *image = reinterpret_cast<const uint8_t *>(d.us_bin.data());
        auto binding = std::make_unique<VeskarV1CoalescedE009Binding>();
        VeskarV1CaptureManifest m;
        // The manifest text is made from the same paths and contents that are passed again, as
        // paths and MD5s, when it is bound below. Change one side alone and the two no longer
        // describe the same run.
        veskar_v1_capture_manifest_parse(vk::capture_manifest_text("/d/us.bin", d.us_bin, "/d/card.pce",
                                                                    run.system_card, "/d/trace.txt", run.us_coalesced)
                                             .c_str(),
                                         &m);
        veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(run.us_coalesced.c_str(), image,
                                                                        d.us_bin.size(), md5, binding.get());
        veskar_v1_raw_loader_trace_bind_initial_level_handoff(binding.get(), image, d.us_bin.size(), md5, out.get());
        // The hand-off is both input and output here: the record filled by the previous call is
        // extended in place, so that call has to come first.
        veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
            out.get(), &m, "/d/us.bin", md5, "/d/card.pce", gktest::md5_of(run.system_card).c_str(), "/d/trace.txt",
            gktest::md5_of(run.us_coalesced).c_str(), out.get());
        return out;
    }();
    return h.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const VeskarV1InitialLevelHandoff *h = handoff();
    // Without this stop, a broken setup could pass unnoticed, with refusals that say nothing about
    // the input.
    if (!h->manifest_bound) std::abort();
    // The copy adds the terminator that the raw input lacks. Readers of c_str() see the text up to
    // its first zero byte.
    const std::string text(reinterpret_cast<const char *>(data), size);
    VeskarV1InitialPostEnvelopeTransfer t;
    if (veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(h, text.c_str(), &t)) {
        // With a payload at 0x4000 and a post-envelope at offset 0x100 of length 0x80, the source
        // must be 0x4100 and the length 1 to 0x80.
        if (t.length == 0 || t.length > h->post.length || t.source != h->payload.destination + h->post.offset ||
            !t.copied_hash)
            std::abort();
    } else {
        // The record was not initialised here, so a refusal has to clear it whole, padding
        // included, to pass.
        const unsigned char *r = reinterpret_cast<const unsigned char *>(&t);
        for (size_t i = 0; i < sizeof t; ++i) {
            if (r[i]) std::abort();
        }
    }
    // The chain's members so far: each holds the one it builds on, and the
    // later transfer copies bytes from inside the first copy.
    VeskarV1InitialPostEnvelopeNextTransfer next;
    if (veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer(h, text.c_str(), &next)) {
        const VeskarV1InitialPostEnvelopeTransfer &root = next.next.entry.call.termination.call.execution.transfer;
        // 0x73 is the HuC6280's TII block copy. The source is compared with the start first, so
        // the subtraction cannot go below zero. For a first copy of 0x100 bytes at 0x2000, a
        // source of 0x20F0 allows at most 0x10 bytes.
        if (next.next.opcode != 0x73 || next.source < root.destination ||
            next.source - root.destination + next.length > root.length)
            std::abort();
    } else if (next.ok || next.next.ok) {
        std::abort();
    }
    VeskarV1InitialPostEnvelopePostReturnCallTermination term;
    if (veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call_termination(h, text.c_str(), &term)) {
        // 0x20 is JSR, a three-byte instruction, hence the return at jsr_pc + 3. The cast wraps as
        // the 16-bit program counter does: 0xFFFE gives 0x0001.
        if (!term.call.execution.ok || term.call.execution.return_opcode != 0x20 ||
            term.return_pc != (uint16_t)(term.call.jsr_pc + 3))
            std::abort();
    } else if (term.ok || term.call.ok) {
        std::abort();
    }
    VeskarV1InitialPostEnvelopeExecution e;
    if (veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(h, text.c_str(), &e)) {
        // An execution builds on the transfer bound above from the same text, so it cannot be
        // accepted when that one was refused. For 0x10 bytes at 0x2000, the RTS lies from 0x2000
        // to 0x200F.
        if (!t.ok || e.transfer.length != t.length || e.target != t.destination || e.rts_pc < t.destination ||
            e.rts_pc >= t.destination + t.length || e.return_pc != (uint16_t)(e.jsr_pc + 3))
            std::abort();
    } else if (e.ok || e.transfer.ok) {
        std::abort();
    }
    VeskarV1InitialPostEnvelopeCopySuccessor successor;
    if (veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_successor(
            h, text.c_str(), &successor) &&
        (!successor.next.ok || successor.next.copy.entry.entry_pc != successor.next.copy.entry.call.transfer.destination))
        std::abort();
    // The last member: its two further bytes follow the ones before them,
    // each read by the instruction its call returned to, and they are the
    // image's.
    static VeskarV1InitialPostEnvelopeLoopContinuation last;
    const std::string &image = vk::disc().us_bin;
    const auto *im = reinterpret_cast<const uint8_t *>(image.data());
    // Whole raw sectors; the division drops a partial one at the end.
    const uint32_t sector_count = (uint32_t)(image.size() / 2352);
    if (veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return_consumer_loop_continuation(
            h, text.c_str(), im, image.size(), veskar_v1_track02_md5_for_variant(2), &last)) {
        const VeskarV1InitialPostEnvelopeSecondConsumer &before = last.consumer;
        // Offsets run on without a gap: if last.raw_offset is 100, the earlier consumer's is 102
        // and the two iterations have 103 and 104.
        if (!before.ok || before.raw_offset != last.raw_offset + 2 ||
            last.generation != before.generation)
            std::abort();
        for (uint32_t r = 0; r < 2; ++r) {
            const VeskarV1InitialPostEnvelopeLoopIteration &it = last.iterations[r];
            // The sector is tested before it is used as an image index. Sector 10 at raw offset
            // 103 is image byte 23,623. The uint8_t cast matters where char is signed, as 0xFF
            // would otherwise compare as -1.
            if (it.raw_offset != last.raw_offset + 3 + r || it.reader_pc != it.return_pc ||
                it.return_pc != (uint16_t)(it.jsr_pc + 3) || it.entry_pc != it.target ||
                it.sector >= sector_count ||
                (uint8_t)image[(size_t)it.sector * 2352 + it.raw_offset] != it.byte)
                std::abort();
        }
    } else {
        // This record is static and still holds what an earlier accepted input left, so a refusal
        // must clear it each time.
        const unsigned char *r = reinterpret_cast<const unsigned char *>(&last);
        for (size_t i = 0; i < sizeof last; ++i) {
            if (r[i]) std::abort();
        }
    }
    VeskarV1InitialPostEnvelopeEntryBranch branch;
    // 0x80 is BRA, whose signed displacement counts from the end of its two bytes: at 0x3000, 0x10
    // leads to 0x3012 and 0xF0 (-16) to 0x2FF2.
    if (veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch(h, text.c_str(),
                                                                                                     &branch) &&
        (branch.copy.entry.opcode != 0x80 ||
         branch.target != (uint16_t)(branch.copy.entry.entry_pc + (int8_t)branch.displacement + 2)))
        std::abort();
    return 0;
}
