// The game's FIFO payload bytes correlated with the synthetic US BIN's
// initial-level record: its envelope (876 bytes from user byte 276 of raw
// sector 3,123) and the post-envelope after it to the end of the sector;
// and the game's copy of the post-envelope in a main-RAM loader trace, on
// the captured run's manifest-complete hand-off.
#include "veskar/trace/veskar_v1_initial_level_chain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"

namespace vk = gktest::veskar;

namespace {

// A view of the string's own storage, valid only while that string lives and is not resized. The
// callers pass the length separately.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Raw sector 3,123 of the BIN: the record offset 2,898, which the correlations report as
// record_offset, plus 225 sectors before it.
constexpr uint32_t kSector = 225 + 2898;
constexpr uint32_t kEnvelope = 276;       // user byte of the envelope in its sector
// 276 + 876 = 1,152, so the post-envelope starts where the envelope ends and fills the remaining
// 2,048 - 1,152 = 896 (0x380) user bytes.
constexpr uint32_t kPostEnvelope = 1152;  // and of the post-envelope

// A bound payload of the user byte `user` of the record's sector, as the
// game read it with one READ(6) of that sector.
VeskarV1GameOwnedFifoPayload payload(uint32_t user, uint64_t sequence) {
    // The value is taken from the image at the very place the payload claims, so an unchanged
    // payload agrees with the disc. Tests that need a refusal alter one field of the result.
    const std::string &image = vk::disc().us_bin;
    VeskarV1GameOwnedFifoPayload p{};
    p.ok = 1;
    p.variant = 2;
    std::snprintf(p.track02_md5, sizeof p.track02_md5, "%s", veskar_v1_track02_md5_for_variant(2));
    p.dispatch_sequence = 7;
    p.dispatch_logical_pc = 0x3840;
    p.dispatch_physical_pc = 0x1F1840;
    p.generation = 3;
    // The disc address runs 3,009 ahead of the sector number within the BIN: 3,009 + 3,123 =
    // 6,132.
    p.start_lba = 3009 + kSector;
    p.sector_count = 1;
    p.track02_sector = kSector;
    // Offsets in the payload count from the start of the 2,352-byte raw sector, whose 16 bytes of
    // sync and header come before the user data. User byte 276 is therefore source offset 292.
    p.source_offset = 16 + user;
    p.fifo_sequence = sequence;
    // The destination advances with the FIFO number, so consecutive payloads land at consecutive
    // addresses.
    p.physical_destination = 0x1F3000 + (uint32_t)sequence;
    p.reader_physical_pc = 0x1F4000;
    p.value = (uint8_t)image[(size_t)kSector * 2352 + 16 + user];
    // All three confirmations are needed; a later case clears the middle one and is refused.
    p.confirmations[0] = p.confirmations[1] = p.confirmations[2] = 1;
    return p;
}

// Builds a run of neighbouring bytes with FIFO numbers from 0. For example, payloads(276, 12)
// covers user bytes 276 to 287, source offsets 292 to 303 and numbers 0 to 11.
std::vector<VeskarV1GameOwnedFifoPayload> payloads(uint32_t first, size_t count) {
    std::vector<VeskarV1GameOwnedFifoPayload> out;
    for (size_t i = 0; i < count; ++i) out.push_back(payload(first + (uint32_t)i, i));
    return out;
}

class VeskarInitialLevelChain : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(vk::install_disc_catalogue(catalogue, "", &error)) << error;
        md5 = veskar_v1_track02_md5_for_variant(2);
    }
    std::string md5;
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

// The two correlations have the same signature and the same rules and differ in where their twelve
// bytes must start, so one loop runs both through a function pointer.
TEST_F(VeskarInitialLevelChain, TwelvePayloadsGiveTheHeaderDigest) {
    const std::string &image = vk::disc().us_bin;
    using Fn = int (*)(const VeskarV1GameOwnedFifoPayload *, size_t, const uint8_t *, uint64_t,
                       const char *, VeskarV1EnvelopeHeaderCorrelation *);
    const struct {
        const char *what;
        Fn fn;
        uint32_t first;
    } kinds[] = {
        {"envelope header",
         veskar_v1_raw_loader_trace_correlate_game_payload_initial_envelope_header, kEnvelope},
        {"post-envelope prefix",
         veskar_v1_raw_loader_trace_correlate_game_payload_initial_post_envelope_prefix,
         kPostEnvelope},
    };
    for (const auto &k : kinds) {
        const std::vector<VeskarV1GameOwnedFifoPayload> twelve = payloads(k.first, 12);
        VeskarV1EnvelopeHeaderCorrelation h;
        ASSERT_EQ(k.fn(twelve.data(), 12, bytes(image), image.size(), md5.c_str(), &h), 1)
            << k.what;
        // The expected bytes are cut straight from the image, not from the payloads, which makes
        // the comparison independent of the payload helper's loop.
        const std::string first12 = image.substr((size_t)kSector * 2352 + 16 + k.first, 12);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(h.bytes), 12), first12) << k.what;
        EXPECT_EQ(h.hash, gk_fnv1a32(first12.data(), 12)) << k.what;
        EXPECT_EQ(h.variant, 2u);
        EXPECT_EQ(h.record_offset, 2898u);
        EXPECT_EQ(h.sector, kSector);
        EXPECT_EQ(h.generation, 3u);
        EXPECT_EQ(h.start_lba, 3009u + kSector);
        EXPECT_EQ(h.flag, 1u);

        // These thirteen payloads are well formed and consecutive, so it is the count alone that
        // gets them refused: exactly twelve are required.
        const std::vector<VeskarV1GameOwnedFifoPayload> thirteen = payloads(k.first, 13);
        std::vector<VeskarV1GameOwnedFifoPayload> other_generation = twelve, out_of_order = twelve;
        // Index 4 is the fifth payload. Its byte and position are still right, so the refusal
        // shows that all twelve must belong to one read generation.
        other_generation[4].generation = 4;
        // The swap leaves the same twelve payloads in the list, but the FIFO numbers now run 0, 1,
        // 3, 2, and the source offsets are out of step in the same way.
        std::swap(out_of_order[2], out_of_order[3]);
        // The rows hold raw pointers into the vectors above, so those must not be resized while
        // the table is in use. The eleven-payload row is just the good run cut short.
        const struct {
            const char *what;
            const VeskarV1GameOwnedFifoPayload *p;
            size_t count;
        } refused[] = {
            {"eleven payloads", twelve.data(), 11},
            {"thirteen payloads", thirteen.data(), 13},
            {"a fifth of another generation", other_generation.data(), 12},
            {"two bytes out of order", out_of_order.data(), 12},
        };
        for (const auto &r : refused) {
            // The record still holds the good result when the first refused row runs, so the zero
            // ok and hash that follow show that a refusal clears what was there.
            EXPECT_EQ(k.fn(r.p, r.count, bytes(image), image.size(), md5.c_str(), &h), 0)
                << k.what << ": " << r.what;
            EXPECT_EQ(h.ok, 0u);
            EXPECT_EQ(h.hash, 0u);
        }
    }
}

// Each payload goes to both correlations, which split the sector between them: user bytes 276 to
// 1,151 belong to the envelope, 1,152 to 2,047 to the post-envelope, and earlier bytes to neither.
TEST_F(VeskarInitialLevelChain, SingleBytesLieInTheEnvelopeOrAfterIt) {
    const std::string &image = vk::disc().us_bin;
    auto envelope = [&](const VeskarV1GameOwnedFifoPayload &p, VeskarV1EnvelopeByteCorrelation *c) {
        return veskar_v1_raw_loader_trace_correlate_game_payload_initial_envelope(
            &p, bytes(image), image.size(), md5.c_str(), c);
    };
    auto post = [&](const VeskarV1GameOwnedFifoPayload &p, VeskarV1EnvelopeByteCorrelation *c) {
        return veskar_v1_raw_loader_trace_correlate_game_payload_initial_post_envelope(
            &p, bytes(image), image.size(), md5.c_str(), c);
    };
    // Declarators are evaluated from left to right, so all four start as the same good payload;
    // the edits below must stay after this declaration or they would spread to the copies.
    VeskarV1GameOwnedFifoPayload unconfirmed = payload(kEnvelope, 0), claimed = unconfirmed,
                                 changed = unconfirmed, other_sector = unconfirmed;
    unconfirmed.confirmations[1] = 0;
    claimed.claimed = 1;
    // Flipping the lowest bit guarantees a value that differs from the image's byte, whatever that
    // byte is.
    changed.value = (uint8_t)(changed.value ^ 1);
    // The value and offset remain those of the record's own sector; only the sector number moves
    // on by one.
    other_sector.track02_sector += 1;
    // Positions count from the start of the region that holds the byte: 1,151 - 276 = 875 for the
    // envelope's last byte and 2,047 - 1,152 = 895 for the post-envelope's.
    const struct {
        const char *what;
        VeskarV1GameOwnedFifoPayload p;
        int in_envelope, in_post;
        uint64_t position;
    } cases[] = {
        {"the envelope's first byte", payload(kEnvelope, 0), 1, 0, 0},
        {"its last byte", payload(kPostEnvelope - 1, 0), 1, 0, 875},
        {"the post-envelope's first byte", payload(kPostEnvelope, 0), 0, 1, 0},
        {"the sector's last user byte", payload(2047, 0), 0, 1, 895},
        {"a byte before the envelope", payload(kEnvelope - 1, 0), 0, 0, 0},
        {"an unconfirmed payload", unconfirmed, 0, 0, 0},
        {"a payload that claims a meaning", claimed, 0, 0, 0},
        {"another value", changed, 0, 0, 0},
        {"another sector", other_sector, 0, 0, 0},
    };
    for (const auto &c : cases) {
        VeskarV1EnvelopeByteCorrelation e, p;
        EXPECT_EQ(envelope(c.p, &e), c.in_envelope) << c.what;
        EXPECT_EQ(post(c.p, &p), c.in_post) << c.what;
        // At most one of the two accepts a payload. When neither does, this refers to the
        // post-envelope's record and its position, byte and offset are not looked at.
        const VeskarV1EnvelopeByteCorrelation &hit = c.in_envelope ? e : p;
        if (c.in_envelope || c.in_post) {
            EXPECT_EQ(hit.position, c.position) << c.what;
            EXPECT_EQ(hit.byte, c.p.value) << c.what;
            EXPECT_EQ(hit.raw_offset, c.p.source_offset) << c.what;
        }
        if (!c.in_envelope) EXPECT_EQ(e.ok, 0u) << c.what;
    }
    // A payload of another disc's digest.
    VeskarV1GameOwnedFifoPayload jp = payload(kEnvelope, 0);
    // Only the digest changes, to that of variant 1, while the call still passes the image and
    // digest of variant 2. The disc identity is thus checked even where the byte itself would
    // agree.
    std::snprintf(jp.track02_md5, sizeof jp.track02_md5, "%s",
                  veskar_v1_track02_md5_for_variant(1));
    VeskarV1EnvelopeByteCorrelation e;
    EXPECT_EQ(envelope(jp, &e), 0);
}

namespace {

// SetUp builds the complete hand-off that the transfer and call-chain tests start from. Each step
// consumes the result of the one before: the trace is bound to its raw sector, that binding gives
// the hand-off, and the manifest is then attached to it.
class VeskarInitialPostEnvelopeTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The catalogue needs statements for the capture run in addition to the basic text,
        // because the run's own files are checked here as well.
        ASSERT_TRUE(catalogue.install(
            vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error))
            << error;
        md5 = veskar_v1_track02_md5_for_variant(2);
        handoff = std::make_unique<VeskarV1InitialLevelHandoff>();
        auto binding = std::make_unique<VeskarV1CoalescedE009Binding>();
        VeskarV1CaptureManifest m;
        // The manifest is written for the same paths and contents that are passed to the last
        // binding below. Changing a path in one place without the other would break the match.
        ASSERT_EQ(veskar_v1_capture_manifest_parse(
                      vk::capture_manifest_text("/d/us.bin", d.us_bin, "/d/card.pce",
                                                run.system_card, "/d/trace.txt", run.us_coalesced)
                          .c_str(),
                      &m),
                  1);
        ASSERT_EQ(veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(
                      run.us_coalesced.c_str(), bytes(d.us_bin), d.us_bin.size(), md5.c_str(),
                      binding.get()),
                  1);
        ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_level_handoff(
                      binding.get(), bytes(d.us_bin), d.us_bin.size(), md5.c_str(), handoff.get()),
                  1);
        // The hand-off is both input and output here: the manifest is bound in place.
        ASSERT_EQ(veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
                      handoff.get(), &m, "/d/us.bin", md5.c_str(), "/d/card.pce",
                      gktest::md5_of(run.system_card).c_str(), "/d/trace.txt",
                      gktest::md5_of(run.us_coalesced).c_str(), handoff.get()),
                  1);
    }
    // Both are references to objects shared between tests, so a test that wants other bytes or
    // another trace has to edit a copy.
    const vk::Disc &d = vk::disc();
    const vk::CaptureRun &run = vk::capture_run();
    std::string md5;
    std::unique_ptr<VeskarV1InitialLevelHandoff> handoff;
    gktest::ScopedTestCatalogue catalogue;
};

// The source line that a main-RAM loader trace must contain. Its place does not matter: a trace
// with it at the end is accepted too.
const std::string kHeader = "source=mednafen-pce-instrumented-main-ram-loader\n";
// The game's copy of the whole post-envelope (0x3800 + 1,152 = 0x3c80) to
// 0x2000.
std::string transfer(const std::string &source = "3c80", const std::string &length = "380",
                     const std::string &physical = "1f1a10") {
    // Trace numbers are hexadecimal without a prefix, so length=380 stands for 896 bytes, the size
    // of the whole post-envelope. The defaults give the accepted copy, and a case overrides just
    // the field it is about.
    return "main_ram_loader_block_transfer logical_pc=3a10 physical_pc=" + physical +
           " operation=tii source=" + source + " destination=2000 length=" + length + "\n";
}

}  // namespace

TEST_F(VeskarInitialPostEnvelopeTransfer, TheCopyOfThePostEnvelope) {
    VeskarV1InitialPostEnvelopeTransfer t;
    // A line of another kind between the header and the copy, which must not disturb the search.
    const std::string other =
        "main_ram_loader_jsr logical_pc=3a13 physical_pc=1f1a13 target=2000\n";
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(
                  handoff.get(), (kHeader + other + transfer()).c_str(), &t),
              1);
    EXPECT_EQ(t.variant, 2u);
    EXPECT_STREQ(t.track02_md5, md5.c_str());
    EXPECT_EQ(t.record_offset, 2898u);
    EXPECT_EQ(t.tii_pc, 0x3A10);
    EXPECT_EQ(t.tii_physical_pc, 0x1F1A10u);
    EXPECT_EQ(t.source, 0x3C80);
    EXPECT_EQ(t.destination, 0x2000);
    EXPECT_EQ(t.length, 896u);
    // The transfer line carries addresses and a length but no data, so the hash of what was copied
    // has to come from the disc's bytes at the copy's source.
    const std::string post = d.us_bin.substr((size_t)kSector * 2352 + 16 + kPostEnvelope, 896);
    EXPECT_EQ(t.copied_hash, gk_fnv1a32(post.data(), post.size()));
    EXPECT_EQ(t.flags[1], 1u);
    EXPECT_EQ(t.flags[2], 0u);

    // Copies count by their source. One from 0x3C81 is passed over, but two from 0x3C80 are
    // refused even when their lengths differ, since it would be unclear which one to bind. The
    // length may be shorter than the region but not longer: 0x381 is 897, one byte over. Physical
    // 0x1F8000 lies just past the console's work RAM banks, 0x1F0000 to 0x1F7FFF.
    const struct {
        const char *what;
        std::string trace;
        int bound;
    } cases[] = {
        {"no header", transfer(), 0},
        {"the header after the copy", transfer() + kHeader, 1},
        {"a second copy from the post-envelope", kHeader + transfer() + transfer("3c80", "10"), 0},
        {"the same copy twice", kHeader + transfer() + transfer(), 0},
        {"a copy from elsewhere beside it", kHeader + transfer("3c81", "10") + transfer(), 1},
        {"a copy longer than the post-envelope", kHeader + transfer("3c80", "381"), 0},
        {"a copy of its first sixteen bytes", kHeader + transfer("3c80", "10"), 1},
        {"an instruction outside the main-RAM window", kHeader + transfer("3c80", "380", "1f8000"),
         0},
        {"no copy at all", kHeader + transfer("3c81", "10"), 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(
                      handoff.get(), c.trace.c_str(), &t),
                  c.bound)
            << c.what;
        // The one record is reused for all rows, so a refused row must overwrite the ok flag that
        // an accepted row left behind.
        EXPECT_EQ(t.ok, (uint32_t)c.bound) << c.what;
    }

    // The hand-off must be complete and bound to its manifest.
    auto unbound = std::make_unique<VeskarV1InitialLevelHandoff>(*handoff);
    // Nothing but this flag differs from the good hand-off, and the trace is one that binds, so
    // the refusal is due to the flag. The copy keeps the fixture's hand-off intact for the calls
    // below.
    unbound->manifest_bound = 0;
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(
                  unbound.get(), (kHeader + transfer()).c_str(), &t),
              0);

    // Through a file.
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("trace.txt"), kHeader + transfer()));
    EXPECT_EQ(veskar_v1_raw_loader_trace_import_initial_post_envelope_tii_transfer_file(
                  handoff.get(), dir.file("trace.txt").c_str(), &t),
              1);
    EXPECT_EQ(t.length, 896u);
    // The record still holds the successful import when the missing file is tried, so the ok of 0
    // below means it was cleared.
    EXPECT_EQ(veskar_v1_raw_loader_trace_import_initial_post_envelope_tii_transfer_file(
                  handoff.get(), dir.file("missing.txt").c_str(), &t),
              0);
    EXPECT_EQ(t.ok, 0u);
}

namespace {

// The call enters the copy at its first byte. A JSR takes three bytes, so the matching return
// address is 0x3A13 + 3 = 0x3A16.
const std::string kJsr =
    "main_ram_loader_jsr logical_pc=3a13 physical_pc=1f1a13 target=2000 a=0 x=1 y=2\n";
// 0x2010 lies inside the copy, which occupies 0x2000 to 0x237F; that makes this the copy's own
// return rather than some other routine's.
const std::string kRts = "main_ram_loader_rts logical_pc=2010 physical_pc=1f7010\n";
// Repeats the RTS's two addresses as its source, then names the instruction returned to. The
// opcode must stay the last field with two digits: tests replace it by cutting three characters,
// the digits and the newline, off the end.
const std::string kPostRts =
    "main_ram_loader_post_rts source_logical_pc=2010 source_physical_pc=1f7010 logical_pc=3a16 "
    "physical_pc=1f1a16 "
    "opcode=20\n";

}  // namespace

TEST_F(VeskarInitialPostEnvelopeTransfer, TheCallIntoTheCopyAndItsReturn) {
    // A call made from within the copy to a routine at 0x4100 and back. Its RTS at 0x4120 is
    // outside the copy, so it must not be taken for the return of the outer call.
    const std::string inner =
        "main_ram_loader_jsr logical_pc=2004 physical_pc=1f7004 target=4100 a=0 x=0 y=0\n"
        "main_ram_loader_rts logical_pc=4120 physical_pc=1f5120\n"
        "main_ram_loader_post_rts source_logical_pc=4120 source_physical_pc=1f5120 "
        "logical_pc=2007 physical_pc=1f7007 opcode=ea\n";
    const std::string good = kHeader + transfer() + kJsr + inner + kRts + kPostRts;
    VeskarV1InitialPostEnvelopeExecution e;
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(handoff.get(),
                                                                              good.c_str(), &e),
              1);
    EXPECT_EQ(e.transfer.destination, 0x2000);
    EXPECT_EQ(e.transfer.length, 896u);
    EXPECT_EQ(e.jsr_pc, 0x3A13);
    EXPECT_EQ(e.target, 0x2000);
    EXPECT_EQ(e.rts_pc, 0x2010);
    EXPECT_EQ(e.rts_physical_pc, 0x1F7010u);
    EXPECT_EQ(e.return_pc, 0x3A16);
    EXPECT_EQ(e.return_physical_pc, 0x1F1A16u);
    EXPECT_EQ(e.return_opcode, 0x20);
    EXPECT_EQ(e.flags[2], 1u);
    EXPECT_EQ(e.flags[3], 0u);

    // The same line as kPostRts, used after a finished trace where no RTS stands directly before
    // it. It then belongs to no return and does not count as a second one.
    const std::string stray_post =
        "main_ram_loader_post_rts source_logical_pc=2010 source_physical_pc=1f7010 "
        "logical_pc=3a16 physical_pc=1f1a16 opcode=20\n";
    // The member asks for one copy, then one call of it, then one RTS inside it, with the return
    // line immediately after that RTS and naming the call's address plus three. A logical address
    // outside the copy is harmless, but a physical one outside work RAM refuses the trace. The
    // opcode returned to is recorded without being judged: 0x60 binds as well as 0x20.
    const struct {
        const char *what;
        std::string trace;
        int bound;
    } cases[] = {
        {"the call before the copy", kHeader + kJsr + transfer() + kRts + kPostRts, 0},
        {"a second call of the copy", kHeader + transfer() + kJsr + kJsr + kRts + kPostRts, 0},
        {"a second return inside the copy",
         kHeader + transfer() + kJsr + kRts + kPostRts + kRts + kPostRts, 0},
        {"a return outside the main-RAM window",
         kHeader + transfer() + kJsr + "main_ram_loader_rts logical_pc=4120 physical_pc=1f8120\n" +
             kRts + kPostRts,
         0},
        {"a return to somewhere else",
         kHeader + transfer() + kJsr + kRts +
             "main_ram_loader_post_rts source_logical_pc=2010 source_physical_pc=1f7010 "
             "logical_pc=3a17 "
             "physical_pc=1f1a17 opcode=20\n",
         0},
        {"the return line not right after the RTS",
         kHeader + transfer() + kJsr + kRts +
             "main_ram_loader_rts logical_pc=4120 physical_pc=1f5120\n" + kPostRts,
         0},
        {"a stray copy of the return line later", good + stray_post, 1},
        {"another opcode returned to",
         kHeader + transfer() + kJsr + kRts + kPostRts.substr(0, kPostRts.size() - 3) + "60\n", 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(
                      handoff.get(), c.trace.c_str(), &e),
                  c.bound)
            << c.what;
        EXPECT_EQ(e.ok, (uint32_t)c.bound) << c.what;
    }
}

TEST_F(VeskarInitialPostEnvelopeTransfer, TheCallAfterTheReturnAndItsOwnReturn) {
    // The call sits at 0x3A16, the very address the first call returned to, so its own return must
    // lead to 0x3A19.
    const std::string next_call =
        "main_ram_loader_jsr logical_pc=3a16 physical_pc=1f1a16 target=5000 a=0 x=0 y=0\n";
    const std::string its_return =
        "main_ram_loader_rts logical_pc=5010 physical_pc=1f6010\n"
        "main_ram_loader_post_rts source_logical_pc=5010 source_physical_pc=1f6010 "
        "logical_pc=3a19 physical_pc=1f1a19 opcode=a9\n";
    // A return to 0x5003 that comes before the wanted one. It is skipped, because returns are
    // matched by the address they lead to and not by being the next in the trace.
    const std::string other_return =
        "main_ram_loader_rts logical_pc=5020 physical_pc=1f6020\n"
        "main_ram_loader_post_rts source_logical_pc=5020 source_physical_pc=1f6020 "
        "logical_pc=5003 physical_pc=1f6003 opcode=ea\n";
    // Stops before the first return line so that the cases can supply their own version of it.
    const std::string head = kHeader + transfer() + kJsr + kRts;
    const std::string good = head + kPostRts + next_call + other_return + its_return;
    VeskarV1InitialPostEnvelopePostReturnCallTermination t;
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call_termination(
                  handoff.get(), good.c_str(), &t),
              1);
    // Each record holds the record of the member before it, so the whole path is reachable from
    // the last: termination, call, execution, transfer.
    EXPECT_EQ(t.call.execution.transfer.source, 0x3C80);
    EXPECT_EQ(t.call.execution.return_pc, 0x3A16);
    EXPECT_EQ(t.call.jsr_pc, 0x3A16);
    EXPECT_EQ(t.call.target, 0x5000);
    EXPECT_EQ(t.rts_pc, 0x5010);
    EXPECT_EQ(t.return_pc, 0x3A19);
    // The last opcode is no JSR here and the termination still binds; a JSR is demanded only by
    // the members that continue from this point.
    EXPECT_EQ(t.return_opcode, 0xA9);
    EXPECT_EQ(t.flags[1], 1u);

    // (trace, member 3 bound, member 4 bound)
    const std::string post_rts_60 = kPostRts.substr(0, kPostRts.size() - 3) + "60\n";
    // The call must be the very next line after the return, so even an unrelated register write
    // between them refuses it. The termination depends on the call, but not the other way round:
    // with no return, or with two of them, member 3 still holds while member 4 does not.
    const struct {
        const char *what;
        std::string trace;
        int call, termination;
    } cases[] = {
        {"a return opcode other than JSR", head + post_rts_60 + next_call + its_return, 0, 0},
        {"a line between the return and the call",
         head + kPostRts + "pce_cd_register_write cpu_pc=e981 physical=1801 data=1\n" + next_call +
             its_return,
         0, 0},
        {"a call from another address",
         head + kPostRts +
             "main_ram_loader_jsr logical_pc=3a17 physical_pc=1f1a17 target=5000 a=0 x=0 y=0\n" +
             its_return,
         0, 0},
        {"no return of the call", head + kPostRts + next_call + other_return, 1, 0},
        {"two returns of the call", good + its_return, 1, 0},
    };
    for (const auto &c : cases) {
        VeskarV1InitialPostEnvelopePostReturnCall call;
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call(
                      handoff.get(), c.trace.c_str(), &call),
                  c.call)
            << c.what;
        EXPECT_EQ(
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call_termination(
                handoff.get(), c.trace.c_str(), &t),
            c.termination)
            << c.what;
        EXPECT_EQ(t.ok, (uint32_t)c.termination) << c.what;
        // Member 2 holds whatever the opcode.
        VeskarV1InitialPostEnvelopeExecution e;
        // These traces share the copy, the first call and its return, so the earlier member is
        // unaffected by whatever goes wrong after them.
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(
                      handoff.get(), c.trace.c_str(), &e),
                  1)
            << c.what;
    }
}

TEST_F(VeskarInitialPostEnvelopeTransfer, TheNextCallItsEntryAndItsTransfer) {
    // Ends with a return to 0x3A19 whose opcode is 20, a JSR, unlike the a9 in the test above.
    // Without that there would be no next call for member 5 to find.
    const std::string upto4 =
        kHeader + transfer() + kJsr + kRts + kPostRts +
        "main_ram_loader_jsr logical_pc=3a16 physical_pc=1f1a16 target=5000 a=0 x=0 y=0\n"
        "main_ram_loader_rts logical_pc=5010 physical_pc=1f6010\n"
        "main_ram_loader_post_rts source_logical_pc=5010 source_physical_pc=1f6010 "
        "logical_pc=3a19 physical_pc=1f1a19 opcode=20\n";
    // The target 0x2040 lies within the first copy, so the code that runs next is part of the
    // post-envelope.
    const std::string call =
        "main_ram_loader_jsr logical_pc=3a19 physical_pc=1f1a19 target=2040 a=0 x=0 y=0\n";
    const std::string entry =
        "main_ram_loader_call_entry caller_logical_pc=3a19 caller_physical_pc=1f1a19 "
        "target=2040 logical_pc=2040 physical_pc=1f7040 opcode=ea\n";
    // The instruction that follows the entry at 0x2040. Opcode 73 is the processor's TII block
    // transfer, which is what member 8 needs in order to go on.
    auto next = [](const std::string &opcode) {
        return "main_ram_loader_entry_next entry_logical_pc=2040 entry_physical_pc=1f7040 "
               "logical_pc=2041 "
               "physical_pc=1f7041 opcode=" +
               opcode + "\n";
    };
    // A transfer at the same address as the instruction above, since both lines describe one TII.
    // The source and length vary because they decide whether the bytes come from the first copy.
    auto tii = [](const std::string &source, const std::string &length) {
        return "main_ram_loader_block_transfer logical_pc=2041 physical_pc=1f7041 operation=tii "
               "source=" +
               source + " destination=2700 length=" + length + "\n";
    };
    // Placed between the return and the next call in the good trace: unlike member 3, member 5
    // does not need its call on the very next line.
    const std::string noise = "pce_cd_register_write cpu_pc=e981 physical=1801 data=1\n";
    const std::string good = upto4 + noise + call + entry + next("73") + tii("2100", "20");
    VeskarV1InitialPostEnvelopeNextTransfer t;
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer(
                  handoff.get(), good.c_str(), &t),
              1);
    EXPECT_EQ(t.next.entry.call.target, 0x2040);
    EXPECT_EQ(t.next.entry.entry_pc, 0x2040);
    EXPECT_EQ(t.next.next_pc, 0x2041);
    EXPECT_EQ(t.next.opcode, 0x73);
    EXPECT_EQ(t.source, 0x2100);
    EXPECT_EQ(t.destination, 0x2700);
    EXPECT_EQ(t.length, 32u);
    // The source is translated back to where the bytes were before the first copy: 0x2100 is 0x100
    // bytes into the copy at 0x2000, hence 0x3C80 + 0x100 = 0x3D80.
    EXPECT_EQ(t.payload_address, 0x3C80 + 0x100);
    // The same step on the disc: 0x100 bytes into the post-envelope, 32 bytes long.
    const std::string copied =
        d.us_bin.substr((size_t)kSector * 2352 + 16 + kPostEnvelope + 0x100, 32);
    EXPECT_EQ(t.copied_hash, gk_fnv1a32(copied.data(), copied.size()));

    // (trace, the last member of 5 to 8 that holds)
    const struct {
        // The source range must lie inside the copy, 0x2000 up to but not including 0x2380. From
        // 0x2370 a length of 0x10 ends exactly there and passes, while 0x20 would reach 0x2390. A
        // start of 0x1FFF is one byte too early. The entry and its next instruction must also name
        // the caller and the entry of the lines before them, which is why a caller 0x3A1A stops
        // the chain at member 5.
        const char *what;
        std::string trace;
        int holds;
    } cases[] = {
        {"an entry opcode other than TII", upto4 + call + entry + next("72") + tii("2100", "20"),
         7},
        {"a line between the entry's next instruction and the transfer",
         upto4 + call + entry + next("73") + noise + tii("2100", "20"), 7},
        {"a transfer from before the copy", upto4 + call + entry + next("73") + tii("1fff", "20"),
         7},
        {"a transfer past the copy's end", upto4 + call + entry + next("73") + tii("2370", "20"),
         7},
        {"a transfer to its end", upto4 + call + entry + next("73") + tii("2370", "10"), 8},
        {"an instruction after another entry",
         upto4 + call + entry +
             "main_ram_loader_entry_next entry_logical_pc=2041 entry_physical_pc=1f7040 "
             "logical_pc=2041 "
             "physical_pc=1f7041 opcode=73\n" +
             tii("2100", "20"),
         6},
        {"an entry of another caller",
         upto4 + call +
             "main_ram_loader_call_entry caller_logical_pc=3a1a caller_physical_pc=1f1a19 "
             "target=2040 "
             "logical_pc=2040 physical_pc=1f7040 opcode=ea\n" +
             next("73") + tii("2100", "20"),
         5},
        {"no call after the return", upto4 + noise, 4},
    };
    for (const auto &c : cases) {
        VeskarV1InitialPostEnvelopeNextCall m5;
        VeskarV1InitialPostEnvelopeNextCallEntry m6;
        VeskarV1InitialPostEnvelopeNextEntryNext m7;
        const char *text = c.trace.c_str();
        // Running the four members on one trace checks that the chain breaks at a single place:
        // the members up to `holds` bind and the later ones refuse.
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call(
                      handoff.get(), text, &m5),
                  c.holds >= 5)
            << c.what;
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call_entry(
                      handoff.get(), text, &m6),
                  c.holds >= 6)
            << c.what;
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_entry_next(
                      handoff.get(), text, &m7),
                  c.holds >= 7)
            << c.what;
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer(
                      handoff.get(), text, &t),
                  c.holds >= 8)
            << c.what;
        EXPECT_EQ(t.ok, c.holds >= 8 ? 1u : 0u) << c.what;
    }
}

TEST_F(VeskarInitialPostEnvelopeTransfer, TheCallOfTheSecondCopyAndItsFirstInstructions) {
    // The synthetic post-envelope holds zeros from byte 0x200 on, so a
    // second copy from there starts with BRK and the entry is no BRA.
    const std::string upto8 =
        kHeader + transfer() + kJsr + kRts + kPostRts +
        "main_ram_loader_jsr logical_pc=3a16 physical_pc=1f1a16 target=5000 a=0 x=0 y=0\n"
        "main_ram_loader_rts logical_pc=5010 physical_pc=1f6010\n"
        "main_ram_loader_post_rts source_logical_pc=5010 source_physical_pc=1f6010 "
        "logical_pc=3a19 physical_pc=1f1a19 opcode=20\n"
        "main_ram_loader_jsr logical_pc=3a19 physical_pc=1f1a19 target=2040 a=0 x=0 y=0\n"
        "main_ram_loader_call_entry caller_logical_pc=3a19 caller_physical_pc=1f1a19 "
        "target=2040 logical_pc=2040 physical_pc=1f7040 opcode=ea\n"
        "main_ram_loader_entry_next entry_logical_pc=2040 entry_physical_pc=1f7040 "
        "logical_pc=2041 physical_pc=1f7041 opcode=73\n"
        "main_ram_loader_block_transfer logical_pc=2041 physical_pc=1f7041 operation=tii "
        "source=2200 destination=2700 length=20\n";
    // The target is the first byte of the second copy, which occupies 0x2700 to 0x271F.
    const std::string call =
        "main_ram_loader_jsr logical_pc=2044 physical_pc=1f7044 target=2700 a=0 x=0 y=0\n";
    // The trace writes opcodes without leading zeros, so BRK appears as a single 0.
    auto entry = [](const std::string &opcode) {
        return "main_ram_loader_call_entry caller_logical_pc=2044 caller_physical_pc=1f7044 "
               "target=2700 "
               "logical_pc=2700 physical_pc=1f7700 opcode=" +
               opcode + "\n";
    };
    // The logical address varies while the physical one stays fixed; the case that uses 0x2720 is
    // about the bounds of the second copy.
    auto next = [](const std::string &pc, const std::string &opcode) {
        return "main_ram_loader_entry_next entry_logical_pc=2700 entry_physical_pc=1f7700 "
               "logical_pc=" +
               pc + " physical_pc=1f7701 opcode=" + opcode + "\n";
    };
    const std::string successor =
        "main_ram_loader_entry_successor_next successor_logical_pc=2701 "
        "successor_physical_pc=1f7701 logical_pc=2702 physical_pc=1f7702 opcode=0\n";
    const std::string good = upto8 + call + entry("0") + next("2701", "0") + successor;
    VeskarV1InitialPostEnvelopeCopySuccessor s;
    ASSERT_EQ(
        veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_successor(
            handoff.get(), good.c_str(), &s),
        1);
    // Addresses go back through both copies: 0x2700 came from 0x2200, which is 0x200 into the
    // first copy, so from 0x3C80 + 0x200 = 0x3E80. The next two instructions follow one byte
    // apart, at 0x3E81 and 0x3E82.
    EXPECT_EQ(s.next.copy.source, 0x2200);
    EXPECT_EQ(s.next.copy.payload_address, 0x3E80);
    EXPECT_EQ(s.next.copy.byte, 0);
    EXPECT_EQ(s.next.pc, 0x2701);
    EXPECT_EQ(s.next.payload_address, 0x3E81);
    EXPECT_EQ(s.pc, 0x2702);
    EXPECT_EQ(s.payload_address, 0x3E82);

    // (trace, members 9 to 14 that hold, as a mask of member numbers)
    auto bit = [](int m) { return 1u << m; };
    // A single last member cannot describe these results, because the chain forks after 11.
    // Members 12 and 13 follow the entry's next instructions, whereas 14 asks whether the entry is
    // a BRA, so each side can hold without the other.
    const uint32_t to11 = bit(9) | bit(10) | bit(11);
    // Members 9 and 10 go by the trace's addresses, so the wrong entry opcode ea passes them and
    // fails at 11, where the opcode is compared with the byte copied from the disc, a zero. Member
    // 12 makes the same comparison for the next instruction and also wants it inside the second
    // copy: 0x2720 is the first address past its end. A target of 0x2701 already fails member 9.
    const struct {
        const char *what;
        std::string trace;
        uint32_t holds;
    } cases[] = {
        {"an entry that is no BRA", good, to11 | bit(12) | bit(13)},
        {"a call of somewhere else",
         upto8 +
             "main_ram_loader_jsr logical_pc=2044 physical_pc=1f7044 target=2701 a=0 x=0 y=0\n" +
             entry("0"),
         0},
        {"an entry opcode the post-envelope does not hold",
         upto8 + call + entry("ea") + next("2701", "0"), bit(9) | bit(10)},
        {"a next instruction outside the second copy",
         upto8 + call + entry("0") + next("2720", "0"), to11},
        {"a next opcode the post-envelope does not hold",
         upto8 + call + entry("0") + next("2701", "1"), to11},
        {"no successor", upto8 + call + entry("0") + next("2701", "0"), to11 | bit(12)},
    };
    for (const auto &c : cases) {
        const char *text = c.trace.c_str();
        VeskarV1InitialPostEnvelopeTransferCall m9;
        VeskarV1InitialPostEnvelopeTransferCallEntry m10;
        VeskarV1InitialPostEnvelopeEntryCopy m11;
        VeskarV1InitialPostEnvelopeCopyNext m12;
        VeskarV1InitialPostEnvelopeEntryBranch m14;
        // Listed in member order so that index 0 is member 9; the loop below relies on that.
        const int got[6] = {
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call(
                handoff.get(), text, &m9),
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry(
                handoff.get(), text, &m10),
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy(
                handoff.get(), text, &m11),
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_next(
                handoff.get(), text, &m12),
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_successor(
                handoff.get(), text, &s),
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch(
                handoff.get(), text, &m14),
        };
        for (int m = 9; m <= 14; ++m) {
            EXPECT_EQ(got[m - 9], (c.holds & bit(m)) ? 1 : 0) << c.what << ": member " << m;
        }
        // The entry is not a BRA in these traces, so member 14 must refuse each of them, including
        // the one on which 9 to 13 hold.
        EXPECT_EQ(m14.ok, 0u) << c.what;
    }
}

namespace {

// Which of the chain's 29 members hold on a trace: bit m for member m.
uint32_t members_holding(const VeskarV1InitialLevelHandoff *h, const std::string &trace,
                         const std::string &image, const char *md5) {
    const char *t = trace.c_str();
    const uint8_t *im = bytes(image);
    const uint64_t n = image.size();
    // Every record is large; one of each, reused.
    auto r = std::make_unique<VeskarV1InitialPostEnvelopeLoopContinuation>();
    // One slot more than there are members, so that the index is the member number; slot 0 stays
    // unused.
    int got[30] = {};
    {
        // Each record lives in a block of its own and is dropped once the return value is noted:
        // only the pattern of accepted and refused members is of interest here. Every member gets
        // the whole trace and works out its predecessors again, so no call depends on an earlier
        // one.
        VeskarV1InitialPostEnvelopeTransfer m;
        got[1] = veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopeExecution m;
        got[2] = veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopePostReturnCall m;
        got[3] = veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call(h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopePostReturnCallTermination m;
        got[4] = veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call_termination(
            h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopeNextCall m;
        got[5] = veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call(h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopeNextCallEntry m;
        got[6] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call_entry(h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopeNextEntryNext m;
        got[7] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_entry_next(h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopeNextTransfer m;
        got[8] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer(h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopeTransferCall m;
        got[9] = veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call(
            h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopeTransferCallEntry m;
        got[10] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry(
                h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopeEntryCopy m;
        got[11] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy(
                h, t, &m);
    }
    {
        // Members 12 and 13 look at the two instructions after the entry of the second copy. They
        // need member 11 but no branch.
        VeskarV1InitialPostEnvelopeCopyNext m;
        got[12] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_next(
                h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopeCopySuccessor m;
        got[13] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_successor(
                h, t, &m);
    }
    {
        // The branch side of the fork starts here: member 14 needs the entry to be a BRA, and the
        // members from 15 on build on it.
        VeskarV1InitialPostEnvelopeEntryBranch m;
        got[14] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch(
                h, t, &m);
    }
    {
        VeskarV1InitialPostEnvelopeBranchTarget m;
        got[15] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target(
                h, t, &m);
    }
    {
        // The last member that gets by with the trace and the hand-off; it finds the JSR that
        // follows the branch target and leads into the CD read.
        VeskarV1InitialPostEnvelopeBranchTargetJsr m;
        got[16] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr(
                h, t, &m);
    }
    {
        // From here on the image, its size and the disc's digest are passed as well, because the
        // bytes the trace reports as read are compared with the disc.
        VeskarV1InitialPostEnvelopeCdRead m;
        got[17] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd(
                h, t, im, n, md5, &m);
    }
    {
        // Member 18 ties the first byte of the sector to the instruction that picks it up after
        // the call returns.
        VeskarV1InitialPostEnvelopeCdConsumer m;
        got[18] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer(
                h, t, im, n, md5, &m);
    }
    {
        // Members 19 to 22 follow the next subroutine call after that: the JSR, its entry, the
        // instruction after the entry, and the return.
        VeskarV1InitialPostEnvelopeConsumerControl m;
        got[19] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control(
                h, t, im, n, md5, &m);
    }
    {
        VeskarV1InitialPostEnvelopeConsumerControlEntry m;
        got[20] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_entry(
                h, t, im, n, md5, &m);
    }
    {
        VeskarV1InitialPostEnvelopeConsumerControlEntryNext m;
        got[21] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_entry_next(
                h, t, im, n, md5, &m);
    }
    {
        VeskarV1InitialPostEnvelopeConsumerControlReturn m;
        got[22] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return(
                h, t, im, n, md5, &m);
    }
    {
        // The instruction returned to is the one that must read the second byte, so this member
        // joins the return of 22 with the next value from the CD.
        VeskarV1InitialPostEnvelopeNextConsumer m;
        got[23] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer(
                h, t, im, n, md5, &m);
    }
    {
        // The same call, entry, next instruction and return once more, for the third byte.
        VeskarV1InitialPostEnvelopeSecondControl m;
        got[24] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control(
                h, t, im, n, md5, &m);
    }
    {
        VeskarV1InitialPostEnvelopeSecondControlEntry m;
        got[25] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_entry(
                h, t, im, n, md5, &m);
    }
    {
        VeskarV1InitialPostEnvelopeSecondControlEntryNext m;
        got[26] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_entry_next(
                h, t, im, n, md5, &m);
    }
    {
        VeskarV1InitialPostEnvelopeSecondControlReturn m;
        got[27] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return(
                h, t, im, n, md5, &m);
    }
    {
        // Reads the third byte at the address that member 27 returned to.
        VeskarV1InitialPostEnvelopeSecondConsumer m;
        got[28] =
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return_consumer(
                h, t, im, n, md5, &m);
    }
    // The last member covers two further rounds of call, return and read at once, for the fourth
    // and fifth bytes. Its record contains those of the members it builds on, and it is kept on
    // the heap so that it can be inspected below.
    got[29] =
        veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return_consumer_loop_continuation(
            h, t, im, n, md5, r.get());
    // Bit 0 is never set, so the masks here and in the tables can be read by member number.
    uint32_t mask = 0;
    for (int m = 1; m <= 29; ++m) {
        if (got[m]) mask |= 1u << m;
    }
    // A refusal leaves the last record clear.
    if (!got[29]) {
        // Looks at the record's raw bytes, so that a nested field left over from partial work is
        // noticed too. The value returned then has bits 0, 30 and 31 set, which no real result
        // has, and so fails any comparison.
        const unsigned char *p = reinterpret_cast<const unsigned char *>(r.get());
        for (size_t i = 0; i < sizeof *r; ++i) {
            if (p[i]) return 0xFFFFFFFFu;
        }
    }
    return mask;
}

// The trace without its lines that contain `key`.
std::string drop_all(const std::string &trace, const std::string &key) {
    // Copies the trace line by line and leaves out those with the key. The trace must end in a
    // newline, because a line's end is taken as the position after its newline.
    std::string out;
    size_t start = 0;
    while (start < trace.size()) {
        const size_t end = trace.find('\n', start) + 1;
        const std::string line = trace.substr(start, end - start);
        if (line.find(key) == std::string::npos) out += line;
        start = end;
    }
    return out;
}

// Members first to last, as a mask.
constexpr uint32_t upto(int last) { return last <= 0 ? 0 : (uint32_t)((2ull << last) - 2); }

// The trace with the first line that contains `key` changed: its first
// `from` replaced by `to` (the whole line removed when `to` is "-").
std::string edit(std::string trace, const std::string &key, const std::string &from,
                 const std::string &to) {
    // Only the first line with the key is touched, so a key has to be specific enough to pick out
    // the intended line.
    const size_t at = trace.find(key);
    // A key that is not found gives a short text in place of a trace. It has no source header, so
    // no member holds on it and a case that expects any to hold fails instead of passing unedited.
    if (at == std::string::npos) return "no line " + key;
    // Steps back to the start of the line; the first line has no newline before it and starts at
    // 0.
    const size_t start = trace.rfind('\n', at) == std::string::npos ? 0 : trace.rfind('\n', at) + 1;
    const size_t end = trace.find('\n', at) + 1;
    if (to == "-") return trace.erase(start, end - start);
    // The search begins at the start of the line, not at the key, so the text to replace may stand
    // before the key or be part of it.
    const size_t f = trace.find(from, start);
    // A match that begins in a later line is refused, which keeps an edit from changing a
    // neighbour unnoticed.
    if (f == std::string::npos || f >= end) return "no text " + from;
    return trace.replace(f, from.size(), to);
}

}  // namespace

TEST_F(VeskarInitialPostEnvelopeTransfer, TheWritersTraceHoldsTheWholeChain) {
    const std::string &trace = run.us_initial_level_chain;
    // upto(29) is 2^30 - 2 = 0x3FFFFFFE, bits 1 to 29. If this fails, the details below would have
    // nothing to stand on, hence ASSERT.
    ASSERT_EQ(members_holding(handoff.get(), trace, d.us_bin, md5.c_str()), upto(29));
    auto last = std::make_unique<VeskarV1InitialPostEnvelopeLoopContinuation>();
    ASSERT_EQ(
        veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return_consumer_loop_continuation(
            handoff.get(), trace.c_str(), bytes(d.us_bin), d.us_bin.size(), md5.c_str(),
            last.get()),
        1);
    // The payload sector's bytes the game reads, from raw offset 16.
    const size_t sector = 225 + 1023;
    auto image = [&](size_t offset) { return (uint8_t)d.us_bin[sector * 2352 + offset]; };
    EXPECT_EQ(last->generation, 9u);
    EXPECT_EQ(last->lba, 3009u + sector);
    EXPECT_EQ(last->raw_offset, 16u);
    for (int r = 0; r < 2; ++r) {
        const VeskarV1InitialPostEnvelopeLoopIteration &it = last->iterations[r];
        SCOPED_TRACE(r);
        // The two rounds are separate calls of one subroutine, at 0x221A and 0x2220. They return
        // to 0x221D and 0x2223, and the instruction there is the one that reads the byte.
        EXPECT_EQ(it.jsr_pc, 0x221A + 6 * r);
        EXPECT_EQ(it.target, 0x2238);
        EXPECT_EQ(it.entry_pc, 0x2238);
        EXPECT_EQ(it.entry_opcode, 0xAD);
        // Opcode AD is a three-byte load from an absolute address, so the next instruction is at
        // 0x2238 + 3.
        EXPECT_EQ(it.next_pc, 0x223B);
        EXPECT_EQ(it.next_opcode, 0x29);
        EXPECT_EQ(it.rts_pc, 0x223F);
        EXPECT_EQ(it.return_pc, it.jsr_pc + 3);
        EXPECT_EQ(it.reader_pc, it.return_pc);
        // Logical 0x221D becomes physical 0x1F021D, the page at 0x2000 being mapped to the start
        // of work RAM at 0x1F0000.
        EXPECT_EQ(it.reader_physical_pc, it.return_pc + 0x1EE000u);
        EXPECT_EQ(it.sector, sector);
        // Raw offsets 16 to 18 were taken by the three earlier reads, so the rounds get bytes 19
        // and 20, stored at 0x1F0303 and 0x1F0304.
        EXPECT_EQ(it.raw_offset, 19 + r);
        EXPECT_EQ(it.byte, image(19 + r));
        EXPECT_EQ(it.physical_address, 0x1F0303u + r);
    }
    EXPECT_EQ(last->flags[0], 1u);
    EXPECT_EQ(last->flags[1], 0u);

    // Each member's record inside the last, innermost first.
    const VeskarV1InitialPostEnvelopeSecondConsumer &m28 = last->consumer;
    const VeskarV1InitialPostEnvelopeNextConsumer &m23 = m28.ret.next.entry.call.consumer;
    const VeskarV1InitialPostEnvelopeCdConsumer &m18 = m23.ret.next.entry.call.consumer;
    const VeskarV1InitialPostEnvelopeCdRead &m17 = m18.read;
    const VeskarV1InitialPostEnvelopeBranchTargetJsr &m16 = m17.jsr;
    const VeskarV1InitialPostEnvelopeEntryBranch &m14 = m16.branch_target.branch;
    const VeskarV1InitialPostEnvelopeNextTransfer &m8 = m14.copy.entry.call.transfer;
    const VeskarV1InitialPostEnvelopeTransfer &m1 =
        m8.next.entry.call.termination.call.execution.transfer;
    EXPECT_EQ(m1.source, 0x3C80);
    // This trace puts the first copy at 0x2800 where the hand-written ones use 0x2000, so the
    // address may not be assumed by the members.
    EXPECT_EQ(m1.destination, 0x2800);
    EXPECT_EQ(m1.length, 896u);
    EXPECT_EQ(m8.source, 0x2900);
    EXPECT_EQ(m8.destination, 0x2200);
    // 0x2900 is 0x100 into the copy at 0x2800, which leads back to 0x3C80 + 0x100.
    EXPECT_EQ(m8.payload_address, 0x3D80);
    EXPECT_EQ(m14.displacement, 4);
    // A branch counts from the end of its own two bytes: 0x2200 + 2 + 4 = 0x2206.
    EXPECT_EQ(m14.target, 0x2206);
    EXPECT_EQ(m16.branch_target.pc, 0x2206);
    EXPECT_EQ(m16.branch_target.opcode, 0xA9);
    // The load at 0x2206 takes two bytes, which puts the JSR at 0x2208; its return at 0x220B is
    // the first reading instruction below.
    EXPECT_EQ(m16.jsr_pc, 0x2208);
    EXPECT_EQ(m16.target, 0x2230);
    EXPECT_EQ(m17.register_byte, 0x00);  // READ(6)'s control byte, the last sent
    EXPECT_EQ(m17.generation, 9u);
    EXPECT_EQ(m17.sector, sector);
    EXPECT_EQ(m17.raw_offset, 16);
    EXPECT_EQ(m17.byte, image(16));
    EXPECT_EQ(m17.flags[1], 1u);
    EXPECT_EQ(m18.reader_pc, 0x220B);
    EXPECT_EQ(m18.physical_address, 0x1F0300u);
    EXPECT_EQ(m23.ret.next.entry.call.jsr_pc, 0x220E);
    EXPECT_EQ(m23.ret.return_pc, 0x2211);
    EXPECT_EQ(m23.raw_offset, 17);
    EXPECT_EQ(m23.byte, image(17));
    // This call returns to 0x2217, where the third byte is read, and the two rounds of the loop
    // follow from 0x221A.
    EXPECT_EQ(m28.ret.next.entry.call.jsr_pc, 0x2214);
    EXPECT_EQ(m28.raw_offset, 18);
    EXPECT_EQ(m28.byte, image(18));

    // A member called alone gives the record the last one holds.
    VeskarV1InitialPostEnvelopeCdRead alone;
    ASSERT_EQ(
        veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd(
            handoff.get(), trace.c_str(), bytes(d.us_bin), d.us_bin.size(), md5.c_str(), &alone),
        1);
    EXPECT_EQ(alone.lba, m17.lba);
    EXPECT_EQ(alone.jsr.target, m16.target);

    // The same lines among others of other kinds, and the writer's file.
    const std::string noise =
        "main_ram_loader_write sequence=1 dispatch_sequence=unbound logical_destination=2300 "
        "physical_destination=1f0300 value=0 writer_pc=4a00 writer_physical_pc=1f2a00\n";
    // The trace writer mixes the extra line in with its own; the chain must still be found whole.
    EXPECT_EQ(members_holding(handoff.get(), vk::initial_level_chain_trace(d.us_bin, noise),
                              d.us_bin, md5.c_str()),
              upto(29));
    gktest::TempDir dir;
    ASSERT_TRUE(vk::write_capture_run(dir.file("run"), run));
    VeskarV1InitialPostEnvelopeTransfer root;
    EXPECT_EQ(veskar_v1_raw_loader_trace_import_initial_post_envelope_tii_transfer_file(
                  handoff.get(), dir.file("run/us-initial-level-chain.txt").c_str(), &root),
              1);
    // Each byte read is the image's: one changed fails the member that
    // reads it and every later one.
    const struct {
        size_t offset;
        uint32_t holds;
    } changed[] = {{16, upto(16)}, {17, upto(22)}, {18, upto(27)},
                   {19, upto(28)}, {20, upto(28)}, {21, upto(29)}};
    std::string other = d.us_bin;
    for (const auto &c : changed) {
        char &b = other[sector * 2352 + c.offset];
        // The XOR with a nonzero value is sure to change the byte, and the same XOR after the
        // check restores it, so each row differs from the disc in one byte. The trace is left as
        // it was.
        b = (char)(b ^ 0x5A);
        EXPECT_EQ(members_holding(handoff.get(), trace, other, md5.c_str()), c.holds)
            << "raw offset " << c.offset;
        b = (char)(b ^ 0x5A);
    }
}

TEST_F(VeskarInitialPostEnvelopeTransfer, TraceEditsFailTheMemberThatChecksThem) {
    const std::string &w = run.us_initial_level_chain;
    const std::string header = "source=mednafen-pce-instrumented-main-ram-loader\n";
    // Marks the line of the first copy by its source; the second copy has a TII line of its own
    // with another source.
    const std::string root = "operation=tii source=3c80";
    // The second copy from the wait (BRA to itself) at post-envelope byte
    // 0x4C: its BRA targets itself.
    std::string wait =
        edit(w, "operation=tii source=2900", "source=2900 destination=2200 length=40",
             "source=284c destination=2200 length=2");
    // Displacement 0xFE is -2 as a signed byte, so the target is 0x2200 + 2 - 2 = 0x2200, the
    // branch itself. The copy is cut to the two bytes of that instruction.
    wait = edit(wait, "main_ram_loader_bra ", "target=2206 displacement=4",
                "target=2200 displacement=fe");
    // The target line has to agree with the new branch: the same address, and opcode 80, the BRA,
    // in place of the load.
    wait = edit(wait, "main_ram_loader_bra_target ",
                "target=2206 logical_pc=2206 physical_pc=1f0206 opcode=a9",
                "target=2200 logical_pc=2200 physical_pc=1f0200 opcode=80");
    // A second copy from byte 0x106 (LDA #$08; JSR $2230; LDA $2300): no
    // BRA at its entry, yet its next two instructions are the copy's.
    std::string lda = edit(w, "operation=tii source=2900", "source=2900", "source=2906");
    // The addresses below follow the instruction lengths: the load of two bytes at 0x2200, the JSR
    // of three at 0x2202, then the next load at 0x2205. The bytes therefore match the disc and
    // members 12 and 13 hold, while 14 fails for want of a BRA.
    lda = edit(lda, "main_ram_loader_call_entry caller_logical_pc=2849", "opcode=80", "opcode=a9");
    lda = edit(lda, "main_ram_loader_entry_next entry_logical_pc=2200",
               "logical_pc=2206 physical_pc=1f0206 opcode=a9",
               "logical_pc=2202 physical_pc=1f0202 opcode=20");
    lda = edit(lda, "main_ram_loader_entry_successor_next",
               "successor_logical_pc=2206 successor_physical_pc=1f0206 "
               "logical_pc=2208 physical_pc=1f0208 opcode=20",
               "successor_logical_pc=2202 successor_physical_pc=1f0202 logical_pc=2205 "
               "physical_pc=1f0205 opcode=ad");
    // A write to a CD register from within the subroutine at 0x2230, but from an address other
    // than the one the trace's own writes use.
    const std::string stray_write = "pce_cd_register_write cpu_pc=2231 physical=1801 data=0\n";
    // The key opens its line, so cutting here and just after the line's newline inserts whole
    // lines before or after the call without splitting one.
    const size_t jsr_line = w.find("main_ram_loader_bra_target_jsr");
    const size_t after_jsr = w.find('\n', jsr_line) + 1;
    // The line that reads byte k names the FIFO number 100 + k, which links it to the line that
    // delivered the byte. The text after the number keeps 100 from matching a longer number.
    auto fifo = [](int k) {
        return "fifo_sequence=" + std::to_string(100 + k) + " logical_address";
    };
    // Faults in the header or the first copy give 0, as every member rests on those. In the row
    // with a byte the image does not hold, the value is changed in two lines, so that the trace
    // agrees with itself and disagrees with the disc alone. In the wait, members 12 and 13 fail
    // because the recorded next instruction at 0x2206 is now outside the two-byte copy, while 14
    // and 15 hold. The stray return in the last row makes the return to 0x2211 ambiguous, which
    // stops the chain at member 22.
    const struct {
        const char *what;
        std::string trace;
        uint32_t holds;
    } cases[] = {
        {"no header", edit(w, header, "", "-"), 0},
        {"the header after the block transfer", edit(w, header, "", "-") + header, upto(29)},
        {"a second block transfer from the post-envelope",
         w + "main_ram_loader_block_transfer logical_pc=4a10 physical_pc=1f2a10 operation=tii "
             "source=3c80 "
             "destination=3000 length=10\n",
         0},
        {"a copy longer than the post-envelope", edit(w, root, "length=380", "length=381"), 0},
        {"a return to an opcode other than JSR",
         edit(w, "logical_pc=4a1a physical_pc=1f2a1a opcode=20", "opcode=20", "opcode=60"),
         upto(2)},
        {"an entry's next opcode other than TII",
         edit(w, "entry_logical_pc=2840", "opcode=73", "opcode=72"), upto(7)},
        {"an entry that is no BRA", lda, upto(13)},
        {"displacement 0xFE: the BRA itself", wait, upto(11) | 1u << 14 | 1u << 15},
        {"displacement 0xFE and a target two bytes on",
         edit(wait, "main_ram_loader_bra ", "target=2200", "target=2202"), upto(11)},
        {"a register write from another address after the call",
         w.substr(0, after_jsr) + stray_write + w.substr(after_jsr), upto(16)},
        {"a register write from another address before the call",
         w.substr(0, jsr_line) + stray_write + w.substr(jsr_line), upto(29)},
        {"no register write before the read", drop_all(w, "pce_cd_register_write"), upto(16)},
        {"a byte of the read the image does not hold",
         edit(edit(w, "source_offset=17 fifo_sequence=101 reader_pc", "value=ff", "value=fe"),
              "sequence=1 generation", "value=ff", "value=fe"),
         upto(22)},
        {"another FIFO number for the first byte's read",
         edit(w, "consumer sequence=0 ", fifo(0), "fifo_sequence=999 logical_address"), upto(17)},
        {"another FIFO number for the second byte's read",
         edit(w, "consumer sequence=1 ", fifo(1), "fifo_sequence=999 logical_address"), upto(22)},
        {"another FIFO number for the third byte's read",
         edit(w, "consumer sequence=2 ", fifo(2), "fifo_sequence=999 logical_address"), upto(27)},
        {"another FIFO number for the fourth byte's read",
         edit(w, "consumer sequence=3 ", fifo(3), "fifo_sequence=999 logical_address"), upto(28)},
        {"sequence 2 where 1 is expected",
         edit(w, "consumer sequence=1 ", "sequence=1", "sequence=2"), upto(22)},
        {"the fourth byte read by another instruction than the one returned to",
         edit(w, "consumer sequence=3 ", "reader_pc=221d", "reader_pc=221e"), upto(28)},
        {"a second return to the first wait's call + 3",
         w + "main_ram_loader_rts logical_pc=223f physical_pc=1f023f\nmain_ram_loader_post_rts "
             "source_logical_pc=223f source_physical_pc=1f023f logical_pc=2211 physical_pc=1f0211 "
             "opcode=ad\n",
         upto(21)},
    };
    // Each trace was built from the writer's original, so the edits of one row do not reach
    // another. The disc image is the unchanged one throughout.
    for (const auto &c : cases) {
        EXPECT_EQ(members_holding(handoff.get(), c.trace, d.us_bin, md5.c_str()), c.holds)
            << c.what;
    }
}
