// The game's FIFO payload bytes correlated with the synthetic US BIN's
// initial-level record: its envelope (876 bytes from user byte 276 of raw
// sector 3,123) and the post-envelope after it to the end of the sector;
// and the game's copy of the post-envelope in a main-RAM loader trace, on
// the captured run's manifest-complete hand-off.
#include "veskar_v1_initial_level_chain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gk_fnv.h"
#include "test_support.h"
#include "testbuild/test_catalogue_file.h"
#include "veskar_capture_run.h"
#include "veskar_v1_capture_manifest.h"
#include "veskar_disc_builder.h"
#include "veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

constexpr uint32_t kSector = 225 + 2898;
constexpr uint32_t kEnvelope = 276;       // user byte of the envelope in its sector
constexpr uint32_t kPostEnvelope = 1152;  // and of the post-envelope

// A bound payload of the user byte `user` of the record's sector, as the
// game read it with one READ(6) of that sector.
VeskarV1GameOwnedFifoPayload payload(uint32_t user, uint64_t sequence) {
    const std::string &image = vk::disc().us_bin;
    VeskarV1GameOwnedFifoPayload p{};
    p.ok = 1;
    p.variant = 2;
    std::snprintf(p.track02_md5, sizeof p.track02_md5, "%s", veskar_v1_track02_md5_for_variant(2));
    p.dispatch_sequence = 7;
    p.dispatch_logical_pc = 0x3840;
    p.dispatch_physical_pc = 0x1F1840;
    p.generation = 3;
    p.start_lba = 3009 + kSector;
    p.sector_count = 1;
    p.track02_sector = kSector;
    p.source_offset = 16 + user;
    p.fifo_sequence = sequence;
    p.physical_destination = 0x1F3000 + (uint32_t)sequence;
    p.reader_physical_pc = 0x1F4000;
    p.value = (uint8_t)image[(size_t)kSector * 2352 + 16 + user];
    p.confirmations[0] = p.confirmations[1] = p.confirmations[2] = 1;
    return p;
}

std::vector<VeskarV1GameOwnedFifoPayload> payloads(uint32_t first, size_t count) {
    std::vector<VeskarV1GameOwnedFifoPayload> out;
    for (size_t i = 0; i < count; ++i) out.push_back(payload(first + (uint32_t)i, i));
    return out;
}

class VeskarInitialLevelChain : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        md5 = veskar_v1_track02_md5_for_variant(2);
    }
    std::string md5;
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

TEST_F(VeskarInitialLevelChain, TwelvePayloadsGiveTheHeaderDigest) {
    const std::string &image = vk::disc().us_bin;
    using Fn = int (*)(const VeskarV1GameOwnedFifoPayload *, size_t, const uint8_t *, uint64_t, const char *,
                       VeskarV1EnvelopeHeaderCorrelation *);
    const struct {
        const char *what;
        Fn fn;
        uint32_t first;
    } kinds[] = {
        {"envelope header", veskar_v1_raw_loader_trace_correlate_game_payload_initial_envelope_header, kEnvelope},
        {"post-envelope prefix", veskar_v1_raw_loader_trace_correlate_game_payload_initial_post_envelope_prefix,
         kPostEnvelope},
    };
    for (const auto &k : kinds) {
        const std::vector<VeskarV1GameOwnedFifoPayload> twelve = payloads(k.first, 12);
        VeskarV1EnvelopeHeaderCorrelation h;
        ASSERT_EQ(k.fn(twelve.data(), 12, bytes(image), image.size(), md5.c_str(), &h), 1) << k.what;
        const std::string first12 = image.substr((size_t)kSector * 2352 + 16 + k.first, 12);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(h.bytes), 12), first12) << k.what;
        EXPECT_EQ(h.hash, gk_fnv1a32(first12.data(), 12)) << k.what;
        EXPECT_EQ(h.variant, 2u);
        EXPECT_EQ(h.record_offset, 2898u);
        EXPECT_EQ(h.sector, kSector);
        EXPECT_EQ(h.generation, 3u);
        EXPECT_EQ(h.start_lba, 3009u + kSector);
        EXPECT_EQ(h.flag, 1u);

        const std::vector<VeskarV1GameOwnedFifoPayload> thirteen = payloads(k.first, 13);
        std::vector<VeskarV1GameOwnedFifoPayload> other_generation = twelve, out_of_order = twelve;
        other_generation[4].generation = 4;
        std::swap(out_of_order[2], out_of_order[3]);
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
            EXPECT_EQ(k.fn(r.p, r.count, bytes(image), image.size(), md5.c_str(), &h), 0) << k.what << ": " << r.what;
            EXPECT_EQ(h.ok, 0u);
            EXPECT_EQ(h.hash, 0u);
        }
    }
}

TEST_F(VeskarInitialLevelChain, SingleBytesLieInTheEnvelopeOrAfterIt) {
    const std::string &image = vk::disc().us_bin;
    auto envelope = [&](const VeskarV1GameOwnedFifoPayload &p, VeskarV1EnvelopeByteCorrelation *c) {
        return veskar_v1_raw_loader_trace_correlate_game_payload_initial_envelope(&p, bytes(image), image.size(),
                                                                                   md5.c_str(), c);
    };
    auto post = [&](const VeskarV1GameOwnedFifoPayload &p, VeskarV1EnvelopeByteCorrelation *c) {
        return veskar_v1_raw_loader_trace_correlate_game_payload_initial_post_envelope(&p, bytes(image), image.size(),
                                                                                        md5.c_str(), c);
    };
    VeskarV1GameOwnedFifoPayload unconfirmed = payload(kEnvelope, 0), claimed = unconfirmed, changed = unconfirmed,
                                 other_sector = unconfirmed;
    unconfirmed.confirmations[1] = 0;
    claimed.claimed = 1;
    changed.value = (uint8_t)(changed.value ^ 1);
    other_sector.track02_sector += 1;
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
    std::snprintf(jp.track02_md5, sizeof jp.track02_md5, "%s", veskar_v1_track02_md5_for_variant(1));
    VeskarV1EnvelopeByteCorrelation e;
    EXPECT_EQ(envelope(jp, &e), 0);
}

namespace {

class VeskarInitialPostEnvelopeTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error))
            << error;
        md5 = veskar_v1_track02_md5_for_variant(2);
        handoff = std::make_unique<VeskarV1InitialLevelHandoff>();
        auto binding = std::make_unique<VeskarV1CoalescedE009Binding>();
        VeskarV1CaptureManifest m;
        ASSERT_EQ(veskar_v1_capture_manifest_parse(vk::capture_manifest_text("/d/us.bin", d.us_bin, "/d/card.pce",
                                                                              run.system_card, "/d/trace.txt",
                                                                              run.us_coalesced)
                                                       .c_str(),
                                                   &m),
                  1);
        ASSERT_EQ(veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(
                      run.us_coalesced.c_str(), bytes(d.us_bin), d.us_bin.size(), md5.c_str(), binding.get()),
                  1);
        ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_level_handoff(binding.get(), bytes(d.us_bin),
                                                                         d.us_bin.size(), md5.c_str(), handoff.get()),
                  1);
        ASSERT_EQ(veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
                      handoff.get(), &m, "/d/us.bin", md5.c_str(), "/d/card.pce",
                      gktest::md5_of(run.system_card).c_str(), "/d/trace.txt",
                      gktest::md5_of(run.us_coalesced).c_str(), handoff.get()),
                  1);
    }
    const vk::Disc &d = vk::disc();
    const vk::CaptureRun &run = vk::capture_run();
    std::string md5;
    std::unique_ptr<VeskarV1InitialLevelHandoff> handoff;
    gktest::ScopedTestCatalogue catalogue;
};

const std::string kHeader = "source=mednafen-pce-instrumented-main-ram-loader\n";
// The game's copy of the whole post-envelope (0x3800 + 1,152 = 0x3c80) to
// 0x2000.
std::string transfer(const std::string &source = "3c80", const std::string &length = "380",
                     const std::string &physical = "1f1a10") {
    return "main_ram_loader_block_transfer logical_pc=3a10 physical_pc=" + physical +
           " operation=tii source=" + source + " destination=2000 length=" + length + "\n";
}

}  // namespace

TEST_F(VeskarInitialPostEnvelopeTransfer, TheCopyOfThePostEnvelope) {
    VeskarV1InitialPostEnvelopeTransfer t;
    const std::string other = "main_ram_loader_jsr logical_pc=3a13 physical_pc=1f1a13 target=2000\n";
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
    const std::string post = d.us_bin.substr((size_t)kSector * 2352 + 16 + kPostEnvelope, 896);
    EXPECT_EQ(t.copied_hash, gk_fnv1a32(post.data(), post.size()));
    EXPECT_EQ(t.flags[1], 1u);
    EXPECT_EQ(t.flags[2], 0u);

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
        {"an instruction outside the main-RAM window", kHeader + transfer("3c80", "380", "1f8000"), 0},
        {"no copy at all", kHeader + transfer("3c81", "10"), 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(handoff.get(), c.trace.c_str(), &t),
                  c.bound)
            << c.what;
        EXPECT_EQ(t.ok, (uint32_t)c.bound) << c.what;
    }

    // The hand-off must be complete and bound to its manifest.
    auto unbound = std::make_unique<VeskarV1InitialLevelHandoff>(*handoff);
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
    EXPECT_EQ(veskar_v1_raw_loader_trace_import_initial_post_envelope_tii_transfer_file(
                  handoff.get(), dir.file("missing.txt").c_str(), &t),
              0);
    EXPECT_EQ(t.ok, 0u);
}

namespace {

const std::string kJsr = "main_ram_loader_jsr logical_pc=3a13 physical_pc=1f1a13 target=2000 a=0 x=1 y=2\n";
const std::string kRts = "main_ram_loader_rts logical_pc=2010 physical_pc=1f7010\n";
const std::string kPostRts =
    "main_ram_loader_post_rts source_logical_pc=2010 source_physical_pc=1f7010 logical_pc=3a16 physical_pc=1f1a16 "
    "opcode=20\n";

}  // namespace

TEST_F(VeskarInitialPostEnvelopeTransfer, TheCallIntoTheCopyAndItsReturn) {
    const std::string inner = "main_ram_loader_jsr logical_pc=2004 physical_pc=1f7004 target=4100 a=0 x=0 y=0\n"
                              "main_ram_loader_rts logical_pc=4120 physical_pc=1f5120\n"
                              "main_ram_loader_post_rts source_logical_pc=4120 source_physical_pc=1f5120 "
                              "logical_pc=2007 physical_pc=1f7007 opcode=ea\n";
    const std::string good = kHeader + transfer() + kJsr + inner + kRts + kPostRts;
    VeskarV1InitialPostEnvelopeExecution e;
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(handoff.get(), good.c_str(), &e), 1);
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

    const std::string stray_post = "main_ram_loader_post_rts source_logical_pc=2010 source_physical_pc=1f7010 "
                                   "logical_pc=3a16 physical_pc=1f1a16 opcode=20\n";
    const struct {
        const char *what;
        std::string trace;
        int bound;
    } cases[] = {
        {"the call before the copy", kHeader + kJsr + transfer() + kRts + kPostRts, 0},
        {"a second call of the copy", kHeader + transfer() + kJsr + kJsr + kRts + kPostRts, 0},
        {"a second return inside the copy", kHeader + transfer() + kJsr + kRts + kPostRts + kRts + kPostRts, 0},
        {"a return outside the main-RAM window",
         kHeader + transfer() + kJsr + "main_ram_loader_rts logical_pc=4120 physical_pc=1f8120\n" + kRts + kPostRts, 0},
        {"a return to somewhere else",
         kHeader + transfer() + kJsr + kRts +
             "main_ram_loader_post_rts source_logical_pc=2010 source_physical_pc=1f7010 logical_pc=3a17 "
             "physical_pc=1f1a17 opcode=20\n",
         0},
        {"the return line not right after the RTS",
         kHeader + transfer() + kJsr + kRts + "main_ram_loader_rts logical_pc=4120 physical_pc=1f5120\n" + kPostRts,
         0},
        {"a stray copy of the return line later", good + stray_post, 1},
        {"another opcode returned to", kHeader + transfer() + kJsr + kRts + kPostRts.substr(0, kPostRts.size() - 3) +
                                           "60\n",
         1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(handoff.get(), c.trace.c_str(), &e),
                  c.bound)
            << c.what;
        EXPECT_EQ(e.ok, (uint32_t)c.bound) << c.what;
    }
}

TEST_F(VeskarInitialPostEnvelopeTransfer, TheCallAfterTheReturnAndItsOwnReturn) {
    const std::string next_call = "main_ram_loader_jsr logical_pc=3a16 physical_pc=1f1a16 target=5000 a=0 x=0 y=0\n";
    const std::string its_return = "main_ram_loader_rts logical_pc=5010 physical_pc=1f6010\n"
                                   "main_ram_loader_post_rts source_logical_pc=5010 source_physical_pc=1f6010 "
                                   "logical_pc=3a19 physical_pc=1f1a19 opcode=a9\n";
    const std::string other_return = "main_ram_loader_rts logical_pc=5020 physical_pc=1f6020\n"
                                     "main_ram_loader_post_rts source_logical_pc=5020 source_physical_pc=1f6020 "
                                     "logical_pc=5003 physical_pc=1f6003 opcode=ea\n";
    const std::string head = kHeader + transfer() + kJsr + kRts;
    const std::string good = head + kPostRts + next_call + other_return + its_return;
    VeskarV1InitialPostEnvelopePostReturnCallTermination t;
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call_termination(handoff.get(),
                                                                                                 good.c_str(), &t),
              1);
    EXPECT_EQ(t.call.execution.transfer.source, 0x3C80);
    EXPECT_EQ(t.call.execution.return_pc, 0x3A16);
    EXPECT_EQ(t.call.jsr_pc, 0x3A16);
    EXPECT_EQ(t.call.target, 0x5000);
    EXPECT_EQ(t.rts_pc, 0x5010);
    EXPECT_EQ(t.return_pc, 0x3A19);
    EXPECT_EQ(t.return_opcode, 0xA9);
    EXPECT_EQ(t.flags[1], 1u);

    // (trace, member 3 bound, member 4 bound)
    const std::string post_rts_60 = kPostRts.substr(0, kPostRts.size() - 3) + "60\n";
    const struct {
        const char *what;
        std::string trace;
        int call, termination;
    } cases[] = {
        {"a return opcode other than JSR", head + post_rts_60 + next_call + its_return, 0, 0},
        {"a line between the return and the call",
         head + kPostRts + "pce_cd_register_write cpu_pc=e981 physical=1801 data=1\n" + next_call + its_return, 0, 0},
        {"a call from another address",
         head + kPostRts + "main_ram_loader_jsr logical_pc=3a17 physical_pc=1f1a17 target=5000 a=0 x=0 y=0\n" +
             its_return,
         0, 0},
        {"no return of the call", head + kPostRts + next_call + other_return, 1, 0},
        {"two returns of the call", good + its_return, 1, 0},
    };
    for (const auto &c : cases) {
        VeskarV1InitialPostEnvelopePostReturnCall call;
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call(handoff.get(), c.trace.c_str(),
                                                                                         &call),
                  c.call)
            << c.what;
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call_termination(
                      handoff.get(), c.trace.c_str(), &t),
                  c.termination)
            << c.what;
        EXPECT_EQ(t.ok, (uint32_t)c.termination) << c.what;
        // Member 2 holds whatever the opcode.
        VeskarV1InitialPostEnvelopeExecution e;
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(handoff.get(), c.trace.c_str(), &e),
                  1)
            << c.what;
    }
}

TEST_F(VeskarInitialPostEnvelopeTransfer, TheNextCallItsEntryAndItsTransfer) {
    const std::string upto4 = kHeader + transfer() + kJsr + kRts + kPostRts +
                              "main_ram_loader_jsr logical_pc=3a16 physical_pc=1f1a16 target=5000 a=0 x=0 y=0\n"
                              "main_ram_loader_rts logical_pc=5010 physical_pc=1f6010\n"
                              "main_ram_loader_post_rts source_logical_pc=5010 source_physical_pc=1f6010 "
                              "logical_pc=3a19 physical_pc=1f1a19 opcode=20\n";
    const std::string call = "main_ram_loader_jsr logical_pc=3a19 physical_pc=1f1a19 target=2040 a=0 x=0 y=0\n";
    const std::string entry = "main_ram_loader_call_entry caller_logical_pc=3a19 caller_physical_pc=1f1a19 "
                              "target=2040 logical_pc=2040 physical_pc=1f7040 opcode=ea\n";
    auto next = [](const std::string &opcode) {
        return "main_ram_loader_entry_next entry_logical_pc=2040 entry_physical_pc=1f7040 logical_pc=2041 "
               "physical_pc=1f7041 opcode=" + opcode + "\n";
    };
    auto tii = [](const std::string &source, const std::string &length) {
        return "main_ram_loader_block_transfer logical_pc=2041 physical_pc=1f7041 operation=tii source=" + source +
               " destination=2700 length=" + length + "\n";
    };
    const std::string noise = "pce_cd_register_write cpu_pc=e981 physical=1801 data=1\n";
    const std::string good = upto4 + noise + call + entry + next("73") + tii("2100", "20");
    VeskarV1InitialPostEnvelopeNextTransfer t;
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer(handoff.get(), good.c_str(), &t),
              1);
    EXPECT_EQ(t.next.entry.call.target, 0x2040);
    EXPECT_EQ(t.next.entry.entry_pc, 0x2040);
    EXPECT_EQ(t.next.next_pc, 0x2041);
    EXPECT_EQ(t.next.opcode, 0x73);
    EXPECT_EQ(t.source, 0x2100);
    EXPECT_EQ(t.destination, 0x2700);
    EXPECT_EQ(t.length, 32u);
    EXPECT_EQ(t.payload_address, 0x3C80 + 0x100);
    const std::string copied = d.us_bin.substr((size_t)kSector * 2352 + 16 + kPostEnvelope + 0x100, 32);
    EXPECT_EQ(t.copied_hash, gk_fnv1a32(copied.data(), copied.size()));

    // (trace, the last member of 5 to 8 that holds)
    const struct {
        const char *what;
        std::string trace;
        int holds;
    } cases[] = {
        {"an entry opcode other than TII", upto4 + call + entry + next("72") + tii("2100", "20"), 7},
        {"a line between the entry's next instruction and the transfer",
         upto4 + call + entry + next("73") + noise + tii("2100", "20"), 7},
        {"a transfer from before the copy", upto4 + call + entry + next("73") + tii("1fff", "20"), 7},
        {"a transfer past the copy's end", upto4 + call + entry + next("73") + tii("2370", "20"), 7},
        {"a transfer to its end", upto4 + call + entry + next("73") + tii("2370", "10"), 8},
        {"an instruction after another entry",
         upto4 + call + entry +
             "main_ram_loader_entry_next entry_logical_pc=2041 entry_physical_pc=1f7040 logical_pc=2041 "
             "physical_pc=1f7041 opcode=73\n" +
             tii("2100", "20"),
         6},
        {"an entry of another caller",
         upto4 + call +
             "main_ram_loader_call_entry caller_logical_pc=3a1a caller_physical_pc=1f1a19 target=2040 "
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
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call(handoff.get(), text, &m5),
                  c.holds >= 5)
            << c.what;
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call_entry(handoff.get(), text, &m6),
                  c.holds >= 6)
            << c.what;
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_entry_next(handoff.get(), text, &m7),
                  c.holds >= 7)
            << c.what;
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer(handoff.get(), text, &t),
                  c.holds >= 8)
            << c.what;
        EXPECT_EQ(t.ok, c.holds >= 8 ? 1u : 0u) << c.what;
    }
}

TEST_F(VeskarInitialPostEnvelopeTransfer, TheCallOfTheSecondCopyAndItsFirstInstructions) {
    // The synthetic post-envelope holds the initial level's object table and
    // then zeros, so the second copy (post-envelope bytes 0x100 on, zero)
    // starts with BRK and the entry is no BRA.
    const std::string upto8 = kHeader + transfer() + kJsr + kRts + kPostRts +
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
                              "source=2100 destination=2700 length=20\n";
    const std::string call = "main_ram_loader_jsr logical_pc=2044 physical_pc=1f7044 target=2700 a=0 x=0 y=0\n";
    auto entry = [](const std::string &opcode) {
        return "main_ram_loader_call_entry caller_logical_pc=2044 caller_physical_pc=1f7044 target=2700 "
               "logical_pc=2700 physical_pc=1f7700 opcode=" + opcode + "\n";
    };
    auto next = [](const std::string &pc, const std::string &opcode) {
        return "main_ram_loader_entry_next entry_logical_pc=2700 entry_physical_pc=1f7700 logical_pc=" + pc +
               " physical_pc=1f7701 opcode=" + opcode + "\n";
    };
    const std::string successor = "main_ram_loader_entry_successor_next successor_logical_pc=2701 "
                                  "successor_physical_pc=1f7701 logical_pc=2702 physical_pc=1f7702 opcode=0\n";
    const std::string good = upto8 + call + entry("0") + next("2701", "0") + successor;
    VeskarV1InitialPostEnvelopeCopySuccessor s;
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_successor(
                  handoff.get(), good.c_str(), &s),
              1);
    EXPECT_EQ(s.next.copy.source, 0x2100);
    EXPECT_EQ(s.next.copy.payload_address, 0x3D80);
    EXPECT_EQ(s.next.copy.byte, 0);
    EXPECT_EQ(s.next.pc, 0x2701);
    EXPECT_EQ(s.next.payload_address, 0x3D81);
    EXPECT_EQ(s.pc, 0x2702);
    EXPECT_EQ(s.payload_address, 0x3D82);

    // (trace, members 9 to 14 that hold, as a mask of member numbers)
    auto bit = [](int m) { return 1u << m; };
    const uint32_t to11 = bit(9) | bit(10) | bit(11);
    const struct {
        const char *what;
        std::string trace;
        uint32_t holds;
    } cases[] = {
        {"an entry that is no BRA", good, to11 | bit(12) | bit(13)},
        {"a call of somewhere else",
         upto8 + "main_ram_loader_jsr logical_pc=2044 physical_pc=1f7044 target=2701 a=0 x=0 y=0\n" + entry("0"), 0},
        {"an entry opcode the post-envelope does not hold", upto8 + call + entry("ea") + next("2701", "0"),
         bit(9) | bit(10)},
        {"a next instruction outside the second copy", upto8 + call + entry("0") + next("2720", "0"), to11},
        {"a next opcode the post-envelope does not hold", upto8 + call + entry("0") + next("2701", "1"), to11},
        {"no successor", upto8 + call + entry("0") + next("2701", "0"), to11 | bit(12)},
    };
    for (const auto &c : cases) {
        const char *text = c.trace.c_str();
        VeskarV1InitialPostEnvelopeTransferCall m9;
        VeskarV1InitialPostEnvelopeTransferCallEntry m10;
        VeskarV1InitialPostEnvelopeEntryCopy m11;
        VeskarV1InitialPostEnvelopeCopyNext m12;
        VeskarV1InitialPostEnvelopeEntryBranch m14;
        const int got[6] = {
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call(handoff.get(), text, &m9),
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry(handoff.get(), text,
                                                                                                  &m10),
            veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy(handoff.get(),
                                                                                                       text, &m11),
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
        EXPECT_EQ(m14.ok, 0u) << c.what;
    }
}
