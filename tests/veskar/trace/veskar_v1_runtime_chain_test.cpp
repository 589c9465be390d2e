// Title D's runtime evidence chain on the synthetic disc and its captured
// run: the campaign admission, then the FIFO payload carried through the
// session, the bounded route, the anchor, the route evidence, the gap and
// the consumer semantics; and the non-start-up container index.
#include "veskar/trace/veskar_v1_runtime_chain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_evidence_run.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace vk = gktest::veskar;

namespace {

// The pointer borrows the string's own buffer, so the string must stay alive and unchanged for as
// long as a callee reads through it.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

using gktest::veskar::all_zero;

// Every receipt of the chain over the US BIN, each step run on the one
// before; `steps` counts those that filled.
struct RuntimeChain {
    // Four of these members are inputs that a test may alter between construction and run(): the
    // payload, the route facts and the two heap receipts. The others are results of run() and
    // start at zero, so a step that was not reached can be told from one that filled.
    VeskarV1GameOwnedFifoPayload fifo{};
    VeskarV1RuntimeAdmission admission{};
    VeskarV1RuntimeSessionHandoff session{};
    VeskarV1RuntimeRouteFacts facts{};
    VeskarV1RuntimeBoundedRoute route{};
    VeskarV1RuntimeStartupLevelAnchor anchor{};
    // The unique_ptr members delete the implicit copy constructor, so a chain cannot be copied
    // whole. The default constructor copies through the pointers instead, which gives each chain
    // its own receipts to spoil.
    std::unique_ptr<VeskarV1Track02LevelRouteReceipt> level_receipt{
        new VeskarV1Track02LevelRouteReceipt{}};
    std::unique_ptr<VeskarV1Track02ObjectRouteReceipt> object_receipt{
        new VeskarV1Track02ObjectRouteReceipt{}};
    VeskarV1RuntimeLevelRouteEvidence level{};
    VeskarV1RuntimeObjectTableRouteEvidence object{};
    VeskarV1RuntimeConsumerGap gap{};
    VeskarV1RuntimeConsumerSemantics semantics{};

    // An input added to this struct needs a copy here as well as a capture below; without the copy
    // the chain would run on a zeroed input. Results are left out on purpose of the count in
    // run(): each chain starts with no step taken.
    RuntimeChain() {
        const RuntimeChain &first = captured();
        fifo = first.fifo;
        *level_receipt = *first.level_receipt;
        *object_receipt = *first.object_receipt;
        facts = first.facts;
    }
    // The disc's captures, taken once.
    struct Capture {};
    // The tag selects this constructor for the shared instance. The default constructor calls
    // captured(), so building the static with it would re-enter the static's own initialisation,
    // which is undefined behaviour.
    explicit RuntimeChain(Capture) {
        const std::string &image = vk::disc().us_bin;
        const std::string md5 = veskar_v1_track02_md5_for_variant(2);
        // The bind's return value is not looked at here; the first test asserts fifo.ok before it
        // relies on the payload.
        veskar_v1_raw_loader_trace_bind_game_owned_fifo_payload(
            vk::chain_fifo_payload_trace(image).c_str(), bytes(image), image.size(), md5.c_str(),
            &fifo);
        veskar_v1_track02_capture_level_route_receipt(bytes(image), image.size(), md5.c_str(),
                                                      level_receipt.get());
        veskar_v1_track02_capture_object_table_route_receipt(bytes(image), image.size(),
                                                             md5.c_str(), object_receipt.get());
        // The facts are derived from the level receipt, so this call must follow the capture that
        // fills it. A test's later edits to the receipt do not reach the facts: a spoilt level
        // receipt still passes the bounded route and stops at the level evidence, with 4.
        veskar_v1_runtime_route_facts_from_level_route_receipt(level_receipt.get(), &facts);
    }
    // The static is built on the first call, which comes from a RuntimeChain inside a test body
    // and so after SetUp has installed the catalogue. A chain at namespace scope would take the
    // captures before that. Callers get a const reference and edit their own copies.
    static const RuntimeChain &captured() {
        static const RuntimeChain c{Capture{}};
        return c;
    }
    // The return value is the number of steps that filled, from 0 to 8, which is also the
    // zero-based number of the step that refused. Route facts with an error, for instance, pass
    // the admission and the session and are refused by the third call, giving 2.
    int run() {
        if (!veskar_v1_runtime_admission_attach_game_owned_fifo_payload(&admission, &fifo))
            return 0;
        if (!veskar_v1_runtime_session_handoff_from_admission(&admission, &session)) return 1;
        if (!veskar_v1_runtime_session_handoff_bind_bounded_track02_route(&session, &facts, &route))
            return 2;
        if (!veskar_v1_runtime_bounded_track02_route_bind_startup_level_anchor(&route, &anchor))
            return 3;
        // The level and object evidence both hang from the anchor and not from each other, but the
        // object step is tried second. A chain with both receipts spoilt would therefore report 4
        // and leave the object evidence at zero.
        if (!veskar_v1_runtime_startup_level_anchor_bind_nonstartup_level_route_evidence(
                &anchor, level_receipt.get(), &level))
            return 4;
        if (!veskar_v1_runtime_startup_level_anchor_bind_object_table_route_evidence(
                &anchor, object_receipt.get(), &object))
            return 5;
        if (!veskar_v1_runtime_bind_track02_capture_consumer_gap(&anchor, &level, &object, &gap))
            return 6;
        // The consumer gate is the one input that does not come from this struct: it is taken from
        // the shared loader gates. The first test therefore asserts loader_gates().ok before it
        // runs the chain.
        if (!veskar_v1_runtime_bind_track02_consumer_semantics(&gap, &vk::loader_gates().consumer,
                                                               &semantics))
            return 7;
        return 8;
    }
};

class VeskarRuntimeChain : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test goes on without its
    // catalogue. GoogleTest builds a new fixture for each test, so the catalogue is installed anew
    // each time.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
    }
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

TEST_F(VeskarRuntimeChain, TheFifoPayloadIsCarriedToTheConsumerSemantics) {
    ASSERT_TRUE(vk::loader_gates().ok);
    RuntimeChain c;
    ASSERT_EQ(c.fifo.ok, 1u);
    ASSERT_EQ(c.run(), 8);
    EXPECT_EQ(c.semantics.track02_sector, vk::kChainFifoSector);
    EXPECT_EQ(c.semantics.source_offset, vk::kChainFifoOffset);
    // The raw image holds 2352 bytes per sector, so sector times 2352 plus the offset is the
    // byte's index in the BIN. The cast to uint8_t matters where char is signed: a byte such as
    // 0x80 would otherwise be compared as -128.
    EXPECT_EQ(c.semantics.value,
              (uint8_t)vk::disc().us_bin[vk::kChainFifoSector * 2352 + vk::kChainFifoOffset]);
    EXPECT_STREQ(c.semantics.track02_md5, veskar_v1_track02_md5_for_variant(2));
    // The anchor pair is the route pair swapped: the level route's entry
    // first, the object-table route's second, both the first bank's table.
    EXPECT_EQ(c.anchor.anchor_pair[0], (uint32_t)vk::kUsBinDescriptorAnchors[0]);
    EXPECT_EQ(c.anchor.anchor_pair[1], (uint32_t)vk::kUsBinDescriptorAnchors[0]);
    EXPECT_EQ(c.level.entry_value, c.anchor.anchor_pair[0]);
    EXPECT_EQ(c.object.entry_value, c.anchor.anchor_pair[1]);
    // The object step picks the lowest set bit of the mask, so a selected bank of 0 means that bit
    // 0 is set in the captured receipt.
    EXPECT_EQ(c.object.selected, 0u);
    EXPECT_EQ(c.semantics.level_hash, vk::loader_gates().consumer.level_hash);
    EXPECT_EQ(c.semantics.final_proof, 1u);
    EXPECT_EQ(c.gap.level_closing_word, c.level_receipt->hash);
}

namespace {

// A set of records that agree on variant, MD5 and route word, so that a test can spoil one of them
// and know what caused the refusal. The media receipt is captured from the disc image; the two
// campaign records are filled by hand.
struct Campaign {
    std::unique_ptr<VeskarV1StartupMediaReceipt> media{new VeskarV1StartupMediaReceipt};
    VeskarV1CaptureCampaignRecord campaign{};
    VeskarV1CaptureCampaignRouteRecord route{};
    Campaign() {
        const std::string &image = vk::disc().us_bin;
        const char *md5 = veskar_v1_track02_md5_for_variant(2);
        veskar_v1_startup_media_capture_track02_state_receipt(bytes(image), image.size(), md5,
                                                              media.get());
        // Each bound word has to be set: clearing just bound[2] is one of the refused cases below.
        for (uint32_t &b : campaign.bound) b = 1;
        campaign.variant = 2;
        std::strcpy(campaign.track02_md5, md5);
        for (int i = 0; i < 4; ++i)
            std::snprintf(campaign.texts[i], sizeof campaign.texts[i], "campaign-text-%d", i);
        // The third word must be repeated in route.route_word. The second, 7, serves as the wrong
        // value in a refused case, which shows that matching some other word of the campaign is
        // not enough.
        campaign.route_words[0] = 3;
        campaign.route_words[1] = 7;
        campaign.route_words[2] = 0x51A7;
        route.bound = 1;
        route.flag = 1;
        route.variant = 2;
        std::strcpy(route.track02_md5, md5);
        route.route_word = 0x51A7;
    }
    int admit(VeskarV1CaptureCampaignAdmission *out) const {
        return veskar_v1_runtime_bind_track02_capture_campaign_admission(media.get(), &campaign,
                                                                         &route, out);
    }
};

}  // namespace

TEST_F(VeskarRuntimeChain, ACampaignOfTheLaunchedDiscIsAdmittedWithSevenBoundWords) {
    Campaign c;
    ASSERT_EQ(c.media->ready, 1);
    VeskarV1CaptureCampaignAdmission a;
    ASSERT_EQ(c.admit(&a), 1);
    for (uint32_t b : a.bound) EXPECT_EQ(b, 1u);
    EXPECT_EQ(a.variant, 2u);
    EXPECT_STREQ(a.track02_md5, veskar_v1_track02_md5_for_variant(2));
    EXPECT_EQ(a.final_word, 0u);

    // Each entry makes one change to an admissible campaign. The first sets the variant in both
    // records, so they still agree with each other and clash with the media receipt and the MD5s
    // instead. Lambdas without captures convert to plain function pointers, so the table needs no
    // std::function.
    const struct {
        const char *name;
        void (*change)(Campaign &);
    } refused[] = {
        {"the campaign of another variant",
         [](Campaign &x) { x.campaign.variant = x.route.variant = 1; }},
        {"the route record of another variant", [](Campaign &x) { x.route.variant = 1; }},
        {"another MD5 in the campaign",
         [](Campaign &x) {
             std::strcpy(x.campaign.track02_md5, veskar_v1_track02_md5_for_variant(1));
         }},
        {"another MD5 in the route record",
         [](Campaign &x) {
             std::strcpy(x.route.track02_md5, veskar_v1_track02_md5_for_variant(1));
         }},
        {"a route word that is not the campaign's third",
         [](Campaign &x) { x.route.route_word = 7; }},
        {"a campaign blocker word", [](Campaign &x) { x.campaign.blockers[3] = 1; }},
        {"a route blocker word", [](Campaign &x) { x.route.blockers[5] = 1; }},
        {"a campaign bound word clear", [](Campaign &x) { x.campaign.bound[2] = 0; }},
        {"a start-up media receipt that is not ready", [](Campaign &x) { x.media->ready = 0; }},
    };
    // A new Campaign is built for each entry, so one change cannot carry over and hide whether the
    // next is refused by itself.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        Campaign x;
        r.change(x);
        VeskarV1CaptureCampaignAdmission out;
        // The fill makes the zero check mean something: a refusal that left the output untouched
        // would leave 0xAB bytes and fail.
        std::memset(&out, 0xAB, sizeof out);
        EXPECT_EQ(x.admit(&out), 0);
        EXPECT_TRUE(all_zero(out));
    }
}

// A refusal anywhere leaves that step's receipt all zero and stops the
// chain there.
TEST_F(VeskarRuntimeChain, EachStepRefusesWhatItsPredecessorDoesNotHold) {
    // The offsets 2351 and 2352 are the last byte of a raw sector and the first one past it. The
    // mask 0x8 is bit 3 alone and is written to both mask words, so that case is refused for
    // lacking bits 0-2 and not because the words differ.
    const struct {
        const char *name;
        void (*change)(RuntimeChain &);
        int filled;  // steps that still fill
    } cases[] = {
        {"a source offset of 2,351", [](RuntimeChain &c) { c.fifo.source_offset = 2351; }, 8},
        {"a source offset of 2,352", [](RuntimeChain &c) { c.fifo.source_offset = 2352; }, 0},
        {"a FIFO payload claiming a meaning", [](RuntimeChain &c) { c.fifo.claimed = 1; }, 0},
        {"a FIFO payload of the Japanese BIN", [](RuntimeChain &c) { c.fifo.variant = 1; }, 0},
        {"an admission's source offset of 2,352 at the session",
         [](RuntimeChain &c) {
             // Attaching first gives an otherwise good admission whose offset can then be spoilt.
             // Since run() would begin by attaching again, the case is marked -1 and the loop
             // calls the session step directly.
             veskar_v1_runtime_admission_attach_game_owned_fifo_payload(&c.admission, &c.fifo);
             c.admission.source_offset = 2352;
         },
         -1},
        {"route facts with an error", [](RuntimeChain &c) { c.facts.error = 1; }, 2},
        {"route facts of another kind", [](RuntimeChain &c) { c.facts.route_kind = 2; }, 2},
        // The bounded route copies the pair as it is; the anchor is the
        // first to want both its words.
        {"route facts without a pair", [](RuntimeChain &c) { c.facts.route_pair = 0; }, 3},
        {"level route mask words that differ",
         [](RuntimeChain &c) { c.level_receipt->banks_seen_again = 3; }, 4},
        {"a level route of another entry", [](RuntimeChain &c) { c.level_receipt->route.anchor += 1; }, 4},
        {"an object mask without bits 0-2",
         [](RuntimeChain &c) { c.object_receipt->bank_mask = c.object_receipt->route_mask = 0x8; }, 5},
        {"object route mask words that differ",
         [](RuntimeChain &c) { c.object_receipt->route_mask = 0x3; }, 5},
        {"a selected object table of no non-zero byte",
         [](RuntimeChain &c) { c.object_receipt->first[0].nonzero = 0; }, 5},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        RuntimeChain c;
        k.change(c);
        if (k.filled >= 0) {
            EXPECT_EQ(c.run(), k.filled);
        } else {
            VeskarV1RuntimeSessionHandoff s;
            EXPECT_EQ(veskar_v1_runtime_session_handoff_from_admission(&c.admission, &s), 0);
            EXPECT_TRUE(all_zero(s));
        }
        // This reads the chain's own zero-initialised semantics, so the proof is 1 just when run()
        // got through all eight steps, and stays 0 for the cases that bypass run().
        EXPECT_EQ(c.semantics.final_proof, k.filled == 8 ? 1u : 0u);
    }
    // The object route's selected bank is the lowest of bits 0-2.
    RuntimeChain c;
    // 0x6 is binary 110, so bits 1 and 2 are set and the lower one gives bank 1. Both mask words
    // are changed together because differing words are refused.
    c.object_receipt->bank_mask = c.object_receipt->route_mask = 0x6;
    c.run();
    EXPECT_EQ(c.object.selected, 1u);
}

TEST_F(VeskarRuntimeChain, TheConsumerSemanticsWantAFilledConsumerGateOfTheSameSector) {
    const struct {
        const char *name;
        void (*change)(VeskarV1LoaderConsumerGate &);
    } refused[] = {
        {"a gate without its phrase", [](VeskarV1LoaderConsumerGate &g) { g.status = nullptr; }},
        {"a gate with another gate's phrase",
         [](VeskarV1LoaderConsumerGate &g) {
             // This status is a real, non-null phrase, so the refusal shows that the text itself
             // is compared and not merely its presence.
             g.status =
                 "post_3800_object_dungeon_grammar_bound_visuals_runtime_blocked_no_fallback";
         }},
        {"a gate of another sector", [](VeskarV1LoaderConsumerGate &g) { g.sector = 2897; }},
        {"a gate of the Japanese BIN", [](VeskarV1LoaderConsumerGate &g) { g.variant = 1; }},
        {"a consumer flag clear", [](VeskarV1LoaderConsumerGate &g) { g.consumer_flags[3] = 0; }},
    };
    // One chain serves every entry, because the gap stays the same and the gate alone varies.
    RuntimeChain c;
    ASSERT_EQ(c.run(), 8);
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        // The gate is copied before the change. The object behind loader_gates() is shared with
        // the other tests, which need it intact.
        VeskarV1LoaderConsumerGate gate = vk::loader_gates().consumer;
        r.change(gate);
        VeskarV1RuntimeConsumerSemantics s;
        EXPECT_EQ(veskar_v1_runtime_bind_track02_consumer_semantics(&c.gap, &gate, &s), 0);
        EXPECT_TRUE(all_zero(s));
    }
}

TEST_F(VeskarRuntimeChain, AttachAndTraceSourceWords) {
    // The same admission is reused for all entries. The first attach sets bound[0] to 1, so the
    // refusal that follows has to clear it again for the check on bound[0] to hold.
    VeskarV1RuntimeAdmission a;
    const struct {
        const char *text;
        int synthetic, result;
    } attach[] = {
        {"mednafen-pce-instrumented run 4", 0, 1},
        {"mednafen run placeholder", 0, 0},
        {"placeholder", 0, 0},
        {"a synthetic run", 0, 0},
        {"mednafen-pce-instrumented run 4", 1, 0},
        {"", 0, 0},
        {nullptr, 0, 0},
    };
    for (const auto &t : attach) {
        SCOPED_TRACE(t.text ? t.text : "(none)");
        EXPECT_EQ(veskar_v1_runtime_admission_attach(&a, t.text, t.synthetic), t.result);
        EXPECT_EQ(a.bound[0], (uint32_t)t.result);
        // One bound word is not enough for a session.
        VeskarV1RuntimeSessionHandoff s;
        EXPECT_EQ(veskar_v1_runtime_session_handoff_from_admission(&a, &s), 0);
    }

    // "v3:" and two texts: 95 characters can match, 96 never.
    const std::string first(40, 'a');
    for (size_t second_length : {52u, 53u}) {
        const std::string second(second_length, 'b');
        const std::string identity = "v3:" + first + ":" + second;
        SCOPED_TRACE(identity.size());
        const VeskarV1TraceSource source{1, first.c_str(), second.c_str()};
        EXPECT_EQ(veskar_v1_runtime_trace_identity_valid(identity.c_str(), &source),
                  identity.size() <= 95 ? 1 : 0);
        const VeskarV1TraceSource unset{0, first.c_str(), second.c_str()};
        EXPECT_EQ(veskar_v1_runtime_trace_identity_valid(identity.c_str(), &unset), 0);
    }

    // The start value 7 is neither possible answer, so the 1 below must have been written by the
    // call.
    int flag = 7;
    EXPECT_EQ(veskar_v1_trace_source_provenance("run-4.log", "run-3.log", &flag), 1);
    EXPECT_EQ(flag, 1);
    // The first entry equals the other name passed in, the second is empty, and the last two hold
    // words that mark a run as not genuine. The flag is still 1 from the accepted call, so the
    // first refusal has to reset it.
    for (const char *source : {"run-3.log", "", "synthetic-run.log", "placeholder.log"}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(veskar_v1_trace_source_provenance(source, "run-3.log", &flag), 0);
        EXPECT_EQ(flag, 0);
    }
}

TEST_F(VeskarRuntimeChain, TheContainerIndexHoldsEveryQualifyingWindow) {
    const std::string &image = vk::disc().us_bin;
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    auto index = std::make_unique<VeskarV1Track02NonstartupContainerIndex>();
    const VeskarV1ChainResult r = veskar_v1_track02_build_nonstartup_container_index(
        bytes(image), image.size(), md5, index.get());
    ASSERT_EQ(r.status, 1);
    // Without this check an empty index would skip the loop and pass with nothing compared.
    ASSERT_GT(index->count, 0u);
    EXPECT_EQ(index->source, 3u);
    EXPECT_EQ(index->built[0], 1u);
    for (uint64_t i = 0; i < index->count; ++i) {
        const VeskarV1Track02ContainerSlot &s = index->slots[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.sector, s.raw_offset / 2352);
        uint64_t user = 0;
        ASSERT_EQ(veskar_v1_runtime_raw_to_user_offset(s.raw_offset, &user), 1);
        EXPECT_EQ(s.user_offset, user);
        // The hash covers the window's raw image bytes, starting at the raw offset and not at the
        // user offset, which leaves out sector headers.
        EXPECT_EQ(s.hash, vk::fnv1a32(image.substr(s.raw_offset, s.bytes)));
    }

    // A window that touches a sector header does not qualify; with none
    // left the index is cleared.
    auto receipt = std::make_unique<VeskarV1Track02SectorReceipt>();
    ASSERT_EQ(veskar_v1_track02_capture_nonstartup_sector_receipt(bytes(image), image.size(), md5,
                                                                  receipt.get()),
              1);
    // The copy is the one spoilt; the receipt itself stays good for the image-size case, so the
    // size of 1000 is the sole reason for that refusal. The index still holds the entries built
    // above, which is why finding it all zero proves a clear.
    auto one = std::make_unique<VeskarV1Track02SectorReceipt>(*receipt);
    for (int g = 0; g < 3; ++g)
        for (auto &w : one->windows[g]) w.touches_header = 1;
    EXPECT_EQ(
        veskar_v1_track02_container_index_from_sector_receipt(one.get(), image.size(), index.get())
            .status,
        0);
    EXPECT_TRUE(all_zero(*index));
    // A window past the image's end does not either.
    EXPECT_EQ(
        veskar_v1_track02_container_index_from_sector_receipt(receipt.get(), 1000, index.get())
            .status,
        0);
    // Every entry of a full receipt qualifying fills every slot of the
    // index: 27, none dropped.
    auto full = std::make_unique<VeskarV1Track02SectorReceipt>();
    // make_unique value-initialises the receipt, so touches_header and the other fields not set
    // here are 0.
    full->valid = 1;
    full->flags[0] = full->flags[1] = full->flags[2] = 1;
    full->anchor_count = 3;
    for (int g = 0; g < 3; ++g) {
        full->window_counts[g] = VESKAR_RECEIPT_WINDOWS;
        for (int e = 0; e < VESKAR_RECEIPT_WINDOWS; ++e) {
            VeskarV1Track02ReceiptWindow &w = full->windows[g][e];
            // Each window gets a sector of its own and starts 16 bytes into it, where the user
            // data begins. Group 2, entry 8 is number 26: it starts at 26 * 2352 + 16 = 61168, and
            // its user offset is 26 * 2048 = 53248.
            w.start = (uint64_t)(g * VESKAR_RECEIPT_WINDOWS + e) * 2352 + 16;
            w.start_sector = w.start / 2352;
            w.length = 32;
            w.start_user_offset = w.start_sector * 2048;
            // The last offset is inclusive, so a length of 32 ends at the start plus 31.
            w.last_user_offset = w.start_user_offset + 31;
            w.start_in_user_data = w.all_user_data = 1;
            w.flags[0] = w.flags[1] = 1;
            w.hash = 0x1000u + (uint32_t)(g * VESKAR_RECEIPT_WINDOWS + e);
        }
    }
    // The image size is 27 whole sectors, 63504 bytes. The last window ends at 61200, so every
    // window lies inside it.
    const VeskarV1ChainResult whole =
        veskar_v1_track02_container_index_from_sector_receipt(full.get(), 27 * 2352, index.get());
    EXPECT_EQ(whole.status, 1);
    EXPECT_EQ(index->count, (uint64_t)VESKAR_CONTAINER_SLOTS);
    // The hashes are running numbers, not real digests, so slot 26 holding 0x1000 + 26 shows that
    // the windows kept their order across the groups.
    EXPECT_EQ(index->slots[26].hash, 0x1000u + 26);
    EXPECT_EQ(index->slots[26].raw_offset, 26u * 2352 + 16);
    // Missing arguments and an unknown image.
    EXPECT_EQ(
        veskar_v1_track02_build_nonstartup_container_index(nullptr, 0, md5, index.get()).status,
        -1);
    EXPECT_EQ(
        veskar_v1_track02_build_nonstartup_container_index(bytes(image), image.size(), md5, nullptr)
            .status,
        -1);
    // The image is the same good one; the MD5 text that names no known variant is enough for -2,
    // which is kept apart from the -1 for absent arguments.
    EXPECT_EQ(veskar_v1_track02_build_nonstartup_container_index(bytes(image), image.size(), "0123",
                                                                 index.get())
                  .status,
              -2);
}
