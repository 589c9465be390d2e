// The initial-level hand-off from the synthetic captured run's coalesced
// loader traces over the synthetic BINs.
#include "veskar/trace/veskar_v1_initial_level_handoff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"
#include "veskar/formats/veskar_v1_track02.h"

namespace {

namespace vk = gktest::veskar;

// Views the string's own storage, so the pointer lasts only as long as the string does. The length
// isn't carried along, and callers pass size() beside it.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Works on its own copy, so the shared traces stay as they are. Text that isn't found leaves the
// result unchanged. The from string must not be empty, since an empty match is found at every
// position and the loop would not end.
std::string replaced(std::string s, const std::string &from, const std::string &to) {
    size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        // Steps past the inserted text so it is not searched again. Turning "fnv1a=" into
        // "fnv1a=1" would otherwise match its own output forever.
        at += to.size();
    }
    return s;
}

// Takes the first match up to and including its newline: a prefix at 10 with the newline at 24
// gives 24 + 1 - 10 = 15 characters. Keeping the newline lets whole lines be swapped or appended
// without joining two of them.
std::string line_of(const std::string &trace, const std::string &prefix) {
    const size_t at = trace.find(prefix);
    return at == std::string::npos ? "" : trace.substr(at, trace.find('\n', at) + 1 - at);
}

class VeskarInitialLevelHandoff : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error))
            << error;
        // The synthetic disc's digest is the one the catalogue names.
        us_md5 = veskar_v1_track02_md5_for_variant(2);
    }
    const vk::Disc &d = vk::disc();
    const vk::CaptureRun &run = vk::capture_run();
    // Computed from run, so it has to stay declared below it: members are initialised in
    // declaration order.
    const std::string card_md5 = gktest::md5_of(run.system_card);
    std::string us_md5;
    gktest::ScopedTestCatalogue catalogue;

    // The image and digest are fixed to the US disc, so a trace from the other edition is judged
    // against the wrong image here.
    int bind(const std::string &trace, VeskarV1CoalescedE009Binding *b) const {
        return veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(trace.c_str(), bytes(d.us_bin),
                                                                                d.us_bin.size(), us_md5.c_str(), b);
    }
    // The US hand-off, bound to a manifest of the run's files.
    std::unique_ptr<VeskarV1InitialLevelHandoff> bound(VeskarV1CaptureManifest *m) const {
        // The steps depend on each other: the trace binds to a sector, the hand-off is taken from
        // that binding, and the manifest is then bound to the hand-off. The checks are EXPECTs
        // because ASSERT cannot be used in a function that returns a value, so a caller should
        // assert on the result before relying on it.
        auto b = std::make_unique<VeskarV1CoalescedE009Binding>();
        auto h = std::make_unique<VeskarV1InitialLevelHandoff>();
        const std::string trace_md5 = gktest::md5_of(run.us_coalesced);
        EXPECT_EQ(veskar_v1_capture_manifest_parse(vk::capture_manifest_text("/d/us.bin", d.us_bin, "/d/card.pce",
                                                                              run.system_card, "/d/trace.txt",
                                                                              run.us_coalesced)
                                                        .c_str(),
                                                    m),
                  1);
        EXPECT_EQ(bind(run.us_coalesced, b.get()), 1);
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_initial_level_handoff(b.get(), bytes(d.us_bin), d.us_bin.size(),
                                                                         us_md5.c_str(), h.get()),
                  1);
        // The hand-off is both input and output. The paths and digests repeat the ones the
        // manifest text was built from.
        EXPECT_EQ(veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
                      h.get(), m, "/d/us.bin", us_md5.c_str(), "/d/card.pce", card_md5.c_str(), "/d/trace.txt",
                      trace_md5.c_str(), h.get()),
                  1);
        return h;
    }
};

TEST_F(VeskarInitialLevelHandoff, EachBinsTraceProvesTheInitialLevelRecord) {
    const struct {
        const char *name;
        const std::string *bin;
        const std::string *trace;
        int variant;
        uint32_t raw_sector;
    } editions[] = {
        {"US", &d.us_bin, &run.us_coalesced, 2, (uint32_t)vk::kUsPregap + 2898},
        {"Japanese", &d.jp_bin, &run.jp_coalesced, 1, (uint32_t)vk::kJpPregap + 2898},
    };
    for (const auto &e : editions) {
        SCOPED_TRACE(e.name);
        const char *md5 = veskar_v1_track02_md5_for_variant(e.variant);
        auto b = std::make_unique<VeskarV1CoalescedE009Binding>();
        // Called directly because bind() would pair the Japanese trace with the US image.
        ASSERT_EQ(veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(
                      e.trace->c_str(), bytes(*e.bin), e.bin->size(), md5, b.get()),
                  1);
        // The binding keeps the raw sector; the manifest numbers it 2,898.
        EXPECT_EQ(b->e009_record, e.raw_sector);
        EXPECT_EQ(b->manifest_record, 2898u);
        EXPECT_EQ(b->manifest_entry, vk::kManifestEntries - 1);
        auto h = std::make_unique<VeskarV1InitialLevelHandoff>();
        ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_level_handoff(b.get(), bytes(*e.bin), e.bin->size(), md5,
                                                                         h.get()),
                  1);
        EXPECT_EQ(h->variant, (uint32_t)e.variant);
        EXPECT_EQ(h->e009_record, 2898u);
        EXPECT_EQ(h->payload_bytes, 2048u);
        EXPECT_EQ(h->envelope.offset, 276u);
        EXPECT_EQ(h->envelope.length, 876u);
        // The two parts adjoin and run to the end of the payload: 276 + 876 = 1152 and 1152 + 896
        // = 2048.
        EXPECT_EQ(h->post.offset, 1152u);
        EXPECT_EQ(h->post.length, 896u);
        // A raw sector is 2352 bytes, and its user data follows 16 bytes of sync and header, so
        // sector 10 starts at 23520 and its data at 23536. The cast makes the multiplication run
        // in size_t.
        const size_t user = (size_t)e.raw_sector * 2352 + 16;
        EXPECT_EQ(std::memcmp(h->envelope.bytes, e.bin->data() + user + 276, 876), 0);
        EXPECT_EQ(std::memcmp(h->post.bytes, e.bin->data() + user + 1152, 896), 0);
        EXPECT_EQ(h->record_hash, vkr_trace_initial_level_handoff_hash(h.get()));
        EXPECT_EQ(veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(h.get()), 1);
        // Complete, but no manifest is bound yet.
        EXPECT_EQ(veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(h.get()), 0);
    }
    // One edition's trace does not bind to the other's image.
    VeskarV1CoalescedE009Binding b;
    EXPECT_EQ(bind(run.jp_coalesced, &b), 0);
    EXPECT_EQ(b.ok, 0u);
}

TEST_F(VeskarInitialLevelHandoff, ATraceThatStraysFromTheReadIsRefused) {
    const std::string &t = run.us_coalesced;
    const std::string header = "source=mednafen-pce-instrumented-coalesced\n";
    const std::string dispatch = line_of(t, "later_system_card_e009_dispatch ");
    const std::string raw = line_of(t, "cd_interface_raw_sector_read ");
    const std::string ret = line_of(t, "later_system_card_e009_return ");
    // The raw sector's record and its low address byte, as the lines spell them.
    const std::string record = "record=c33", cl = "record_cl=33";
    // Also guards the swap below: an absent dispatch line would come back empty, and replaced()
    // must not be given an empty search string.
    ASSERT_NE(dispatch.find(record), std::string::npos);
    // Each case makes one departure and keeps related fields in step, so nothing else explains the
    // refusal. Record c34 gets low byte 34, and caller 38a1 gets return 38a4, still three bytes
    // on. The swap goes through "@" because replacing one line directly with the other would leave
    // two equal lines that could no longer be told apart.
    struct Case {
        const char *what;
        std::string trace;
    } const cases[] = {
        {"the header twice", header + t},
        {"the return twice", t + ret},
        {"the raw read before the dispatch", replaced(replaced(replaced(t, dispatch, "@"), raw, dispatch), "@", raw)},
        {"a one-digit sector count", replaced(t, "sector_count=01 ", "sector_count=1 ")},
        {"a record no manifest entry names", replaced(replaced(t, record, "record=c34"), cl, "record_cl=34")},
        {"a raw read of another length", replaced(t, "bytes=2352", "bytes=2048")},
        {"a dispatch from another caller", replaced(t, "caller_pc=38a0 return_pc=38a3 caller_opcode",
                                                    "caller_pc=38a1 return_pc=38a4 caller_opcode")},
        {"a payload hash of other bytes",
         replaced(t, line_of(t, "later_system_card_e009_destination_payload "),
                  replaced(line_of(t, "later_system_card_e009_destination_payload "), "fnv1a=", "fnv1a=1"))},
        {"no header", t.substr(header.size())},
        {"an empty trace", ""},
    };
    VeskarV1CoalescedE009Binding b;
    // Shows that the unedited trace binds, so the refusals come from the edits. It also means the
    // first refusal writes over a record that a successful bind has just filled.
    ASSERT_EQ(bind(t, &b), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bind(c.trace, &b), 0);
        EXPECT_EQ(b.ok, 0u);
    }
    // Lines of other kinds are passed over.
    EXPECT_EQ(bind("boot_pc=e98a\n" + t + "noise\n", &b), 1);
}

TEST_F(VeskarInitialLevelHandoff, TheManifestBindingHoldsToTheRequiredCard) {
    VeskarV1CaptureManifest m;
    auto h = bound(&m);
    ASSERT_EQ(veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(h.get()), 1);
    EXPECT_STREQ(h->system_card_md5, card_md5.c_str());
    EXPECT_NE(h->manifest_binding_hash, 0u);

    // One post-envelope byte changed, the record hash taken again: the
    // stored bytes no longer give the recorded hash.
    auto post = std::make_unique<VeskarV1InitialLevelHandoff>(*h);
    // Flipping a bit changes the byte whatever its value was.
    post->post.bytes[100] ^= 1;
    post->record_hash = vkr_trace_initial_level_handoff_hash(post.get());
    EXPECT_EQ(veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(post.get()), 0);
    // The card's MD5 changed after binding: the hash agrees, the card does not.
    auto card = std::make_unique<VeskarV1InitialLevelHandoff>(*h);
    // Picks a digit that is sure to differ while the digest keeps its length and hex form.
    card->system_card_md5[0] = card->system_card_md5[0] == '0' ? '1' : '0';
    card->record_hash = vkr_trace_initial_level_handoff_hash(card.get());
    EXPECT_EQ(veskar_v1_raw_loader_trace_initial_level_handoff_is_complete(card.get()), 1);
    EXPECT_EQ(veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(card.get()), 0);

    // Bound in place under another card: the complete, unbound record stays
    // exactly as it was.
    auto b = std::make_unique<VeskarV1CoalescedE009Binding>();
    auto unbound = std::make_unique<VeskarV1InitialLevelHandoff>();
    ASSERT_EQ(bind(run.us_coalesced, b.get()), 1);
    ASSERT_EQ(veskar_v1_raw_loader_trace_bind_initial_level_handoff(b.get(), bytes(d.us_bin), d.us_bin.size(),
                                                                     us_md5.c_str(), unbound.get()),
              1);
    const auto before = std::make_unique<VeskarV1InitialLevelHandoff>(*unbound);
    const std::string other(32, 'e'), trace_md5 = gktest::md5_of(run.us_coalesced);
    VeskarV1CaptureManifest other_card;
    // The manifest and the arguments below name the same digest, so they agree with each other and
    // only the card itself is left to refuse.
    ASSERT_EQ(veskar_v1_capture_manifest_parse(
                  ("VESKAR_CAPTURE_MANIFEST_V2\ntrack02_path=/d/us.bin\ntrack02_md5=" + us_md5 +
                   "\nsystem_card_path=/d/card.pce\nsystem_card_md5=" + other +
                   "\nloader_trace_path=/d/trace.txt\nloader_trace_md5=" + trace_md5)
                      .c_str(),
                  &other_card),
              1);
    // Input and output are one record here, so clearing the output on refusal would destroy the
    // caller's hand-off.
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
                  unbound.get(), &other_card, "/d/us.bin", us_md5.c_str(), "/d/card.pce", other.c_str(),
                  "/d/trace.txt", trace_md5.c_str(), unbound.get()),
              0);
    EXPECT_EQ(std::memcmp(before.get(), unbound.get(), sizeof *before), 0);
    EXPECT_EQ(unbound->manifest_bound, 0u);
    // Into another record, a refusal leaves that record cleared.
    auto out = std::make_unique<VeskarV1InitialLevelHandoff>(*h);
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
                  unbound.get(), &m, "/d/us.bin", us_md5.c_str(), "/d/card.pce", card_md5.c_str(), "/d/other.txt",
                  trace_md5.c_str(), out.get()),
              0);
    EXPECT_EQ(out->ok, 0u);
    EXPECT_EQ(vkr_trace_initial_level_handoff_hash(nullptr), 0u);
}

}  // namespace
