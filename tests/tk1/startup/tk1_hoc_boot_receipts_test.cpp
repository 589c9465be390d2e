// The boot probe's receipts of a title A start: frame and chain
// fingerprints, capture facts and their publication, the phase names, and
// the summary's expectation and log lines with their keys in order.
#include "tk1/startup/tk1_hoc_boot_receipts.h"

#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/gk_fnv.h"
#include "support/pc34_save_builder.h"
#include "support/test_support.h"

namespace {

// Builds a w by h picture of four bytes a pixel. Byte i is i * 7 + seed cut to eight bits, so with
// seed 1 byte 0 is 1, byte 1 is 8 and byte 37 is 260 - 256 = 4. A different seed moves every byte,
// so the tests' frames differ from one another.
std::vector<uint8_t> frame(int32_t w, int32_t h, uint8_t seed) {
    // The cast comes first so that the whole product is taken in size_t. A 320 by 200 frame gives
    // 256000 bytes, the count the receipts are checked against.
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(i * 7 + seed);
    return px;
}

// The keys of "key=value" pairs, in order.
std::vector<std::string> keys_of(const std::string &line) {
    std::vector<std::string> keys;
    std::istringstream in(line);
    std::string word;
    // Words end at white space, so a value holding a space would fall into several words, and a
    // piece without '=' is dropped. Duplicates and line order are kept, so a comparison with an
    // expected list also catches a key that is repeated or moved.
    while (in >> word) {
        const size_t eq = word.find('=');
        // Only the first '=' ends the key, so a value may hold another one.
        if (eq != std::string::npos) keys.push_back(word.substr(0, eq));
    }
    return keys;
}

// Cuts an expected key list at white space. Its result is compared whole with that of keys_of, so
// the order and number of keys count as well as their names. In the long literals below each piece
// must end in a space, or two keys would join into one.
std::vector<std::string> split(const char *text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// No corpus folder is configured unless a test names one.
struct NoCorpus {
    // Both variables are covered, since a folder set on the machine that runs the tests could
    // otherwise reach the summary's corpus fields. An instance has to be alive while the summary
    // is built, so the tests declare it first.
    gktest::ScopedEnv a{"GLIMMERAK_TK1_PC34_SAVE_CORPUS", nullptr};
    gktest::ScopedEnv b{"GLIMMERAK_TK1_ORIGINAL_SAVE_DIR", nullptr};
};

// Facts of a frame shown in the host window and nowhere else: the macOS window and release
// application facts stay zero, so the route built from them is not whole. The pixels must cover
// 320 by 200, that is 256000 bytes. The 5 by 4 map is there to be found again in the log line and
// the host fields.
Tk1V1HocHostFacts presented_facts(const std::vector<uint8_t> &px) {
    Tk1V1HocHostFacts f{};
    f.game_id = "tk1";
    f.host_window = 1;
    f.map_width = 5;
    f.map_height = 4;
    tk1_v1_startup_hoc_capture_facts_set_presented_rgba_pc34(&f.presented, px.data(), 320, 200, 1);
    return f;
}

TEST(Tk1HocFingerprints, FrameAndChain) {
    const std::vector<uint8_t> px = frame(320, 200, 1);
    // Starts at a value no call should leave behind, so the zero expected below shows that a
    // refusal writes the count and does not merely skip it.
    uint32_t bytes = 9;
    EXPECT_EQ(tk1_v1_startup_hoc_presented_rgba_hash_pc34(px.data(), 319, 200, &bytes), 0u);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(tk1_v1_startup_hoc_presented_rgba_hash_pc34(px.data(), 320, 199, &bytes), 0u);
    EXPECT_EQ(tk1_v1_startup_hoc_presented_rgba_hash_pc34(nullptr, 320, 200, &bytes), 0u);

    // Recomputes the fingerprint independently: the 32-bit FNV-1a start value, each pixel byte in
    // order, then the width and the height as words. Folding the size last ties the result to the
    // frame's shape as well as to its bytes.
    uint32_t h = 0x811C9DC5u;
    for (uint8_t b : px) h = gk_fnv1a32_byte(h, b);
    h = gk_fnv1a32_word(h, 320u);
    h = gk_fnv1a32_word(h, 200u);
    ASSERT_EQ(tk1_v1_startup_hoc_presented_rgba_hash_pc34(px.data(), 320, 200, &bytes), h);
    EXPECT_EQ(bytes, 256000u);
    std::vector<uint8_t> other = px;
    // One flipped bit well inside the picture has to show, which a fingerprint of only the first
    // or last bytes would miss. Offset 123457 is row 96 (96 * 1280 = 122880), pixel 144, second
    // byte.
    other[123457] ^= 1;
    // The byte count is optional: a null pointer for it does not stop the hash.
    EXPECT_NE(tk1_v1_startup_hoc_presented_rgba_hash_pc34(other.data(), 320, 200, nullptr), h);

    // The chain changes with each of its five values.
    const uint32_t chain = tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(320, 200, bytes, h, 1);
    EXPECT_NE(chain, 0u);
    // Each variant moves one argument by one and leaves the rest, so a difference can only come
    // from that argument.
    EXPECT_NE(tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(321, 200, bytes, h, 1), chain);
    EXPECT_NE(tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(320, 200, bytes, h + 1, 1), chain);
    EXPECT_NE(tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(320, 200, bytes, h, 2), chain);
}

TEST(Tk1HocFingerprints, CaptureFactsNeedAFrameAndASerial) {
    const std::vector<uint8_t> px = frame(320, 200, 2);
    Tk1V1PresentedCaptureFacts f{};
    // The return value only tells that there was a receipt to fill. Whether the capture counts is
    // in the valid field, so callers have to look at both.
    ASSERT_EQ(tk1_v1_startup_hoc_capture_facts_set_presented_rgba_pc34(&f, px.data(), 320, 200, 5), 1);
    EXPECT_EQ(f.valid, 1);
    EXPECT_EQ(f.bytes, 256000u);
    // The chain is recomputed from the facts' own byte count and fingerprint together with serial
    // 5, so the stored fields must belong together.
    EXPECT_EQ(f.chain_hash,
              tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(320, 200, f.bytes, f.frame_hash, 5));

    struct Case {
        int32_t w, h;
        uint32_t bytes, hash, serial;
    };
    // Each row breaks one condition and keeps the others true. For the narrow frame the byte count
    // is 319 * 200 * 4 = 255200, which fits its size, so the width alone is the reason for the
    // refusal.
    const Case refused[] = {
        {320, 200, 256000, 0x1234, 0},  // no serial
        {319, 200, 255200, 0x1234, 1},  // too narrow
        {320, 200, 255999, 0x1234, 1},  // the bytes do not cover the frame
        {320, 200, 256000, 0, 1},       // no fingerprint
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(std::to_string(c.w) + "/" + std::to_string(c.bytes) + "/" + std::to_string(c.serial));
        // The first row starts from facts still valid from the pixels above, so it also shows that
        // a refusal clears the old fingerprints. Width and serial are still recorded as given,
        // which leaves a trace of what was refused.
        ASSERT_EQ(tk1_v1_startup_hoc_capture_facts_set_presented_hash_pc34(&f, c.w, c.h, c.bytes, c.hash, c.serial),
                  1);
        EXPECT_EQ(f.valid, 0);
        EXPECT_EQ(f.width, c.w);
        EXPECT_EQ(f.serial, c.serial);
        EXPECT_EQ(f.frame_hash, 0u);
        EXPECT_EQ(f.chain_hash, 0u);
    }
    // From pixels of a 319-wide frame: never presented.
    ASSERT_EQ(tk1_v1_startup_hoc_capture_facts_set_presented_rgba_pc34(&f, px.data(), 319, 200, 5), 1);
    // The buffer is longer than a 319-wide frame needs, so the refusal comes from the width and
    // not from missing pixels.
    EXPECT_EQ(f.valid, 0);
    EXPECT_EQ(tk1_v1_startup_hoc_capture_facts_set_presented_rgba_pc34(nullptr, px.data(), 320, 200, 5), 0);

    // The same facts inside the host's probe facts.
    Tk1V1HocHostFacts host{};
    ASSERT_EQ(
        tk1_v1_startup_hoc_host_probe_facts_set_presented_rgba_pc34(&host, px.data(), 320, 200, 5),
        1);
    EXPECT_EQ(host.presented.valid, 1);
    EXPECT_EQ(host.presented.bytes, 256000u);
    // Refused facts overwrite the valid ones set just before. Keeping the earlier capture would
    // let an old frame pass for the current one.
    ASSERT_EQ(tk1_v1_startup_hoc_host_probe_facts_set_presented_hash_pc34(&host, 319, 200, 255200,
                                                                          0x1234, 1),
              1);
    EXPECT_EQ(host.presented.valid, 0);
    EXPECT_EQ(host.presented.width, 319);
    // An accepted capture after a refused one makes the same facts valid again, so a refusal is
    // not sticky.
    ASSERT_EQ(tk1_v1_startup_hoc_host_probe_facts_set_presented_hash_pc34(&host, 320, 200, 256000,
                                                                          0x1234, 9),
              1);
    EXPECT_EQ(host.presented.valid, 1);
    EXPECT_EQ(host.presented.chain_hash,
              tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(320, 200, 256000, 0x1234, 9));
    EXPECT_EQ(tk1_v1_startup_hoc_host_probe_facts_set_presented_hash_pc34(nullptr, 320, 200, 256000,
                                                                          1, 1),
              0);
    EXPECT_EQ(tk1_v1_startup_hoc_host_probe_facts_set_presented_rgba_pc34(nullptr, px.data(), 320,
                                                                          200, 5),
              0);
}

TEST(Tk1HocCapturePublish, RouteZeroCountsAsTheWholeRoute) {
    // All four flags have to be set for a publication; the second array drops the third one and is
    // otherwise the same.
    const int32_t all[4] = {1, 1, 1, 1};
    const int32_t three[4] = {1, 1, 0, 1};
    // The route_out column is the route after zero has been replaced by 7. The published column is
    // the verdict, which is separate from whether a receipt could be built.
    struct Case {
        const char *name;
        const int32_t *flags;
        int32_t route, w;
        uint32_t bytes, hash;
        int32_t published, route_out;
    };
    const Case cases[] = {
        {"route 0", all, 0, 320, 256000, 0xABCD, 1, 7},
        {"route 7", all, 7, 320, 256000, 0xABCD, 1, 7},
        {"route 3", all, 3, 320, 256000, 0xABCD, 0, 3},
        {"a flag missing", three, 7, 320, 256000, 0xABCD, 0, 7},
        {"319 wide", all, 7, 319, 255200, 0xABCD, 0, 7},
        {"short bytes", all, 7, 320, 1000, 0xABCD, 0, 7},
        {"no fingerprint", all, 7, 320, 256000, 0, 0, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk1V1HocCapturePublish p{};
        ASSERT_EQ(tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("tk1", c.flags, c.route, c.w, 200,
                                                                            c.bytes, c.hash, &p),
                  1);
        // The receipt stays valid for a refused publication too. Code that reads only valid would
        // take the row with route 3 for a published capture.
        EXPECT_EQ(p.valid, 1);
        EXPECT_EQ(p.published, c.published);
        EXPECT_EQ(p.route, c.route_out);
        // The resolved route takes the serial's place as the last chain value. Route 0 and route 7
        // therefore give the same chain, and the chain is filled in even where nothing is
        // published.
        EXPECT_EQ(p.chain_hash, tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(c.w, 200, c.bytes, c.hash,
                                                                                      (uint32_t)c.route_out));
    }
    Tk1V1HocCapturePublish p{};
    // Facts of another title still return 1, with valid left at 0, while a null flag array below
    // is a failed call that returns 0.
    ASSERT_EQ(tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("rqz", all, 7, 320, 200, 256000, 1, &p), 1);
    EXPECT_EQ(p.valid, 0);
    EXPECT_EQ(tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("tk1", nullptr, 7, 320, 200, 256000, 1, &p),
              0);
}

TEST(Tk1BootProbeReceipt, PhaseNames) {
    struct Case {
        int32_t reached, bypassed;
        const char *phase, *title;
    };
    // The title name follows the bypass alone. The phase name needs both inputs, and the bypass
    // matters to it only once the runtime is reached: 0, 1 is still plain loading, while 1, 1 is
    // the direct runtime.
    const Case cases[] = {
        {0, 0, "tk1-loading", "tk1-title"},
        {0, 1, "tk1-loading", "tk1-title-bypassed"},
        {1, 1, "tk1-runtime-direct", "tk1-title-bypassed"},
        {1, 0, "tk1-runtime", "tk1-title"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.phase);
        // The names alone, into the caller's buffers, agree with the receipt.
        char phase[48] = "x", title[48] = "x";
        // The buffers start with a text of their own, so the names compared below must have been
        // written by this call. Three ways to the same name are compared in each row: this one,
        // the phase alone, and the receipt built from facts.
        ASSERT_EQ(tk1_v1_startup_boot_probe_receipt_pc34("tk1", c.reached, c.bypassed, phase,
                                                         sizeof phase, title, sizeof title),
                  1);
        EXPECT_STREQ(phase, c.phase);
        EXPECT_STREQ(title, c.title);
        char only[48] = "x";
        ASSERT_EQ(tk1_v1_startup_receipt_phase_pc34(c.reached, c.bypassed, only, sizeof only), 1);
        EXPECT_STREQ(only, c.phase);
        Tk1V1BootProbeFacts f{};
        f.game_id = "tk1";
        f.runtime_reached = c.reached;
        f.intro_bypassed = c.bypassed;
        // An arbitrary word that is expected back unchanged in the receipt.
        f.runtime_word = 77;
        Tk1V1BootProbeReceipt r{};
        ASSERT_EQ(tk1_v1_startup_boot_probe_receipt_from_facts_pc34(&f, &r), 1);
        EXPECT_EQ(r.valid, 1);
        EXPECT_STREQ(r.phase, c.phase);
        EXPECT_STREQ(r.title_phase, c.title);
        // The facts leave the title counts unset, so these values come from the builder and are
        // the same in all four rows.
        EXPECT_EQ(r.title_counts[1], 23);
        EXPECT_EQ(r.title_counts[3], 1);
        EXPECT_EQ(r.runtime_word, 77u);
    }
    Tk1V1BootProbeFacts other{};
    other.game_id = "tk2";
    Tk1V1BootProbeReceipt r{};
    // The receipt builder and the buffer version treat another game differently: the builder
    // returns 1 with valid at 0, while the buffer version further down returns 0 and empties both
    // names.
    ASSERT_EQ(tk1_v1_startup_boot_probe_receipt_from_facts_pc34(&other, &r), 1);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(tk1_v1_startup_boot_probe_receipt_from_facts_pc34(nullptr, &r), 0);
    // Another game, a missing buffer: no names; a short buffer cuts them.
    char phase[48] = "x", title[48] = "x", short_phase[4];
    EXPECT_EQ(tk1_v1_startup_boot_probe_receipt_pc34("tk2", 1, 0, phase, sizeof phase, title,
                                                     sizeof title),
              0);
    EXPECT_STREQ(phase, "");
    EXPECT_STREQ(title, "");
    // One missing buffer fails the whole call, even though the title buffer could have been
    // filled.
    EXPECT_EQ(tk1_v1_startup_boot_probe_receipt_pc34("tk1", 1, 0, nullptr, 0, title, sizeof title),
              0);
    EXPECT_EQ(tk1_v1_startup_receipt_phase_pc34(1, 0, nullptr, 8), 0);
    // Four bytes hold three characters and the terminator, so "tk1-runtime" becomes "tk1". The
    // call still returns 1, so a caller can't learn of the cut from the result.
    ASSERT_EQ(tk1_v1_startup_receipt_phase_pc34(1, 0, short_phase, sizeof short_phase), 1);
    EXPECT_STREQ(short_phase, "tk1");
}

TEST(Tk1HocBootSummary, WithoutASummaryOrWithAnUnknownExpectation) {
    Tk1V1HocBootExpectation e{};
    // A call without a summary fails but still writes a line, so whoever prints it gets a reason
    // and not an empty text.
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(nullptr, 1, &e), 0);
    EXPECT_STREQ(e.line, "missing TK1 HoC boot summary");
    EXPECT_EQ(e.valid, 0);
    char log[64];
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_log_receipt_pc34(nullptr, log, sizeof log), 0);
    // The missing summary is reported in the same key=value form as the full log line, so a reader
    // that splits on '=' can handle both.
    EXPECT_STREQ(log, "tk1HoCBootSummary=missing");

    NoCorpus none;
    const std::vector<uint8_t> px = frame(320, 200, 3);
    const Tk1V1HocHostFacts facts = presented_facts(px);
    Tk1V1HocBootProbeSummary s{};
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_summary_from_host_facts_pc34(&facts, &s), 1);
    // The summary is good here, so the number 4 alone is refused; the tests use expectations 1 to
    // 3. The refused number is repeated in the line.
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(&s, 4, &e), 0);
    EXPECT_STREQ(e.line, "unknown TK1 HoC boot expectation=4");
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(&s, 1, nullptr), 0);
}

TEST(Tk1HocBootSummary, ThePresentedFrameIsCheckedButWithoutAHallStartNothingIsClaimed) {
    NoCorpus none;
    const std::vector<uint8_t> px = frame(320, 200, 4);
    const Tk1V1HocHostFacts facts = presented_facts(px);
    Tk1V1HocBootProbeSummary s{};
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_summary_from_host_facts_pc34(&facts, &s), 1);
    // A valid summary only means that title A's facts were read. The checks of the frame pass one
    // by one while complete stays 0, so neither valid nor presented may be taken for a finished
    // start.
    EXPECT_EQ(s.valid, 1);
    EXPECT_EQ(s.presented, 1);
    EXPECT_EQ(s.presented_geometry, 1);
    EXPECT_EQ(s.presented_pixels, 1);
    EXPECT_EQ(s.presented_chain, 1);
    EXPECT_EQ(s.host_window, 1);
    // This field is a flag and not the mask of route bits: in the export test below, facts of the
    // same kind give a route mask of 4.
    EXPECT_EQ(s.route, 0);  // neither the macOS window nor the release application
    EXPECT_EQ(s.complete, 0);
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_complete_support_ready_pc34(&s), 0);
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_release_app_capture_ready_pc34(&s), 0);

    // Expectation 3 without a configured corpus: not ready.
    Tk1V1HocBootExpectation e{};
    // The failing result and e.valid are separate. The line was built and can be printed, but the
    // expectation it describes is not met.
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(&s, 3, &e), 0);
    EXPECT_EQ(e.valid, 1);
    EXPECT_EQ(e.corpus_ready, 0);
    EXPECT_EQ(e.pass, 0);

    // A presented frame whose chain does not recompute.
    Tk1V1HocHostFacts forged = facts;
    // One bit of the stored chain is flipped while size, bytes, fingerprint and serial stay, so
    // recomputing it from those values gives a different number.
    forged.presented.chain_hash ^= 1;
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_summary_from_host_facts_pc34(&forged, &s), 1);
    EXPECT_EQ(s.presented_chain, 0);

    // Another title's facts leave the summary cleared.
    Tk1V1HocHostFacts other = facts;
    other.game_id = "rqz";
    // The summary is reused and was valid after the call before, so valid at 0 shows that old
    // contents are cleared. The call itself still returns 1.
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_summary_from_host_facts_pc34(&other, &s), 1);
    EXPECT_EQ(s.valid, 0);
}

TEST(Tk1HocBootSummary, TheResultLinesCarryTheirKeysInOrder) {
    NoCorpus none;
    const std::vector<uint8_t> px = frame(320, 200, 5);
    const Tk1V1HocHostFacts facts = presented_facts(px);
    Tk1V1HocBootProbeSummary s{};
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_summary_from_host_facts_pc34(&facts, &s), 1);
    // This list serves twice: alone for expectation 2, and inside the longer list of expectation
    // 1, between "real" and "hocAsset". A key added to the capture part must therefore appear in
    // both lines at the same place.
    const char *capture =
        "mac release hostWindow presented presentedGeometry presentedPixels presentedHash presentedChain "
        "presentedChainHash route ownership hostRender m11Consumer launchPath requiredAssets receiptOnly helpers "
        "ownedHostDraw backingAsset rejectBackingFallback noFallback";
    const std::string complete = std::string("complete source entrance renderRoute hostApp saveCorpus originalSave "
                                             "ready render proof apply consumer real ") +
                                 capture + " hocAsset opened mirrors block commands";
    struct Case {
        int32_t expectation;
        std::string keys;
        const char *starts;
    };
    // The trailing space in each start text closes the last value, so "entrance=0 " can't match a
    // longer number.
    const Case cases[] = {
        {1, complete, "complete=0 source=1 entrance=0 "},
        {2, capture, "mac=0 release=0 hostWindow=1 presented=1 "},
        {3,
         "originalSave pc34 partEnvelope roundtrip runtime verified failed runtimeAttempted runtimeAdopted "
         "runtimeFailed hash rejected truncated firstPath",
         "originalSave=0 pc34=0 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expectation);
        Tk1V1HocBootExpectation e{};
        // All three expectations fail for these facts, yet each line has to carry its full set of
        // keys: a failed run is when the line is most needed.
        EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(&s, c.expectation, &e), 0);
        EXPECT_EQ(keys_of(e.line), split(c.keys.c_str()));
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(std::string(e.line).rfind(c.starts, 0), 0u) << e.line;
    }
    Tk1V1HocBootExpectation e{};
    tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(&s, 2, &e);
    char hash[16];
    // The fingerprint is printed as eight lower-case hexadecimal digits with leading zeros, so
    // 0x1234 would read 00001234. The spaces around the searched text make sure that the whole key
    // and the whole value match.
    std::snprintf(hash, sizeof hash, "%08x", s.presented_hash);
    EXPECT_NE(std::string(e.line).find(std::string(" presentedHash=") + hash + " "), std::string::npos) << e.line;

    char log[TK1_HOC_LOG_LINE_SIZE];
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_log_receipt_pc34(&s, log, sizeof log), 1);
    const char *log_keys =
        "tk1HoCFullGraphicsReady tk1HoCHostRenderPlanReady tk1HoCCaptureProofPassed tk1HoCRuntimeApplyReady "
        "tk1HoCProductionConsumerReady tk1HoCNoHostFallbackVisuals tk1HoCRealAssetCapture tk1HoCMacWindowCapture "
        "tk1HoCReleaseAppCapture tk1HoCHostCaptureRouteMatches tk1HoCReleaseCaptureOwnershipReady "
        "tk1HoCHostRenderConsumer tk1HoCM11BootProbeConsumer tk1HoCLaunchPathReady tk1HoCRequiredAssetCapture "
        "tk1HoCReceiptOnlyConsumerReady tk1HoCLowerLevelHelpersReady tk1HoCHostDrawUsesOwnedReceipt "
        "tk1HoCHostDrawConsumesBackingAsset tk1HoCHostDrawRejectsBackingFallback tk1HoCHoCAssetCapture "
        "tk1HoCHostWindowCapture tk1HoCPresentedCapture tk1HoCPresentedCaptureSize tk1HoCPresentedCaptureGeometry "
        "tk1HoCPresentedCapturePixels tk1HoCPresentedCaptureBytes tk1HoCPresentedCaptureHash "
        "tk1HoCPresentedCaptureChain tk1HoCPresentedCaptureConsumerMask tk1HoCPresentedCaptureChainHash "
        "tk1HoCOpenedEntranceFrame tk1HoCHallMirrorOverlay tk1HoCBlockedEnterUntilChampion tk1HoCMap "
        "tk1HoCRenderCommandCount tk1CompleteSupportReady tk1CompleteSourceVisibleStartup tk1CompleteEntranceToHoC "
        "tk1CompleteHoCRenderRoute tk1CompleteHostAppCaptureRoute tk1CompleteSaveCorpusRoute "
        "tk1CompleteOriginalSaveRoundtripRoute tk1UserSaveCorpusPC34 tk1UserSaveCorpusPartEnvelope "
        "tk1UserSaveCorpusRoundtripReady tk1UserSaveCorpusRoundtripVerified tk1UserSaveCorpusRoundtripFailed "
        "tk1UserSaveCorpusRoundtripHash tk1UserSaveCorpusRuntimeReady tk1UserSaveCorpusRuntimeAdopted "
        "tk1UserSaveCorpusRuntimeFailed tk1UserSaveCorpusFirstPC34Path";
    EXPECT_EQ(keys_of(log), split(log_keys));
    // Width and height share one key and are joined by 'x'. In the host fields such a pair takes
    // two slots, as the map shows below.
    EXPECT_NE(std::string(log).find(" tk1HoCPresentedCaptureSize=320x200 "), std::string::npos) << log;
    EXPECT_NE(std::string(log).find(" tk1HoCMap=5x4 "), std::string::npos) << log;
    // The host's fields hold the same values under the same keys, in the
    // log's order, and a copy for the host keeps them.
    Tk1V1HocBootProbeHostFields fields{}, copy{};
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_summary_pc34(&s, &fields), 1);
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_host_fields_pc34(&fields, &copy), 1);
    EXPECT_EQ(copy.valid, 1);
    // Compares every slot, including those without a key, which the loop below skips.
    EXPECT_EQ(0, std::memcmp(copy.values, fields.values, sizeof copy.values));
    std::vector<std::string> named;
    for (int i = 0; i < TK1_HOC_HOST_FIELD_COUNT; ++i) {
        const char *key = tk1_v1_startup_hoc_boot_probe_host_field_key_pc34(i);
        // A slot without a key is the second half of a pair. The map's width is at i under its key
        // and its height at i + 1 without one, so naming that slot would break the comparison with
        // the log's keys.
        if (!key) continue;
        named.push_back(key);
        if (std::string(key) == "tk1HoCPresentedCaptureHash") {
            EXPECT_EQ(fields.values[i], s.presented_hash);
        }
        if (std::string(key) == "tk1HoCMap") {
            EXPECT_EQ(fields.values[i], 5u);
            EXPECT_EQ(fields.values[i + 1], 4u);
        }
    }
    // The path is text and is kept in a field of its own outside the numeric values, so its key is
    // added by hand, last as in the log.
    named.push_back("tk1UserSaveCorpusFirstPC34Path");
    EXPECT_EQ(named, split(log_keys));
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_host_field_key_pc34(TK1_HOC_HOST_FIELD_COUNT), nullptr);
    // The fields were filled above, so this also shows that a call without a summary clears them.
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_summary_pc34(nullptr, &fields), 0);
    EXPECT_EQ(fields.valid, 0);
    // A caller's text without its terminator is cut at the field's end.
    std::memset(copy.first_pc34_path, 'p', sizeof copy.first_pc34_path);
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_host_fields_pc34(&copy, &fields), 1);
    // The last byte is kept for the terminator, so the longest text that fits is one shorter than
    // the field.
    EXPECT_EQ(std::strlen(fields.first_pc34_path), sizeof fields.first_pc34_path - 1);

    // A short buffer is cut, still terminated.
    char short_log[40];
    tk1_v1_startup_hoc_boot_probe_log_receipt_pc34(&s, short_log, sizeof short_log);
    // Forty bytes hold 39 characters and the terminator, and what is kept is an exact prefix of
    // the full line.
    EXPECT_EQ(std::string(short_log), std::string(log).substr(0, 39));
}

// A configured folder holding one original save the title wrote: its round
// trip passes, so the corpus is ready and expectation 3 passes, while the
// resume route and complete support still need the hall's owned capture.
TEST(Tk1HocBootSummary, AConfiguredCorpusWithAGoodSaveIsReady) {
    gktest::TempDir dir;
    gktest::Pc34SaveBuilder builder;
    builder.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    builder.leader = 0;
    const std::vector<uint8_t> save = builder.bytes();
    ASSERT_TRUE(gktest::write_bytes(dir.file("TKSAVE.DAT"), save));
    gktest::ScopedEnv corpus("GLIMMERAK_TK1_PC34_SAVE_CORPUS", dir.path().c_str());
    // The second variable is emptied so that the corpus is the one file written above and the
    // counts of 1 below can be exact.
    gktest::ScopedEnv other("GLIMMERAK_TK1_ORIGINAL_SAVE_DIR", nullptr);

    const std::vector<uint8_t> px = frame(320, 200, 6);
    const Tk1V1HocHostFacts facts = presented_facts(px);
    Tk1V1HocBootProbeSummary s{};
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_summary_from_host_facts_pc34(&facts, &s), 1);
    EXPECT_EQ(s.corpus_pc34, 1);
    EXPECT_EQ(s.corpus_roundtrip, 1);
    EXPECT_EQ(s.corpus_verified, 1);
    EXPECT_NE(s.corpus_hash, 0u);
    // The two save flags part here: the round trip of the original save is satisfied by the file
    // alone, while the save corpus route is not.
    EXPECT_EQ(s.save_corpus, 0);
    EXPECT_EQ(s.original_save, 1);
    EXPECT_EQ(s.complete, 0);
    // Without its dungeon the save has nothing to run on.
    EXPECT_EQ(s.runtime_attempted, 1);
    // The attempt is counted and so is its failure, and readiness of the corpus for expectation 3
    // doesn't depend on it.
    EXPECT_EQ(s.runtime_failed, 1);
    EXPECT_EQ(s.corpus_runtime, 0);
    EXPECT_EQ(std::string(s.first_pc34_path), dir.file("TKSAVE.DAT"));
    Tk1V1HocBootExpectation e{};
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(&s, 3, &e), 1);
    EXPECT_EQ(e.corpus_ready, 1);
    // The path is the last key of its line, so no space is expected after it.
    EXPECT_NE(std::string(e.line).find(" firstPath=" + dir.file("TKSAVE.DAT")), std::string::npos) << e.line;
    // The same summary passes expectation 3 and fails expectation 1, because complete is still 0.
    EXPECT_EQ(tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(&s, 1, &e), 0);
}

}  // namespace

namespace {

TEST(Tk1SelectedBootProbe, TheSelectedGameAndItsMedia) {
    struct Case {
        const char *requested, *active;
        int32_t launched, verify;
        const char *md5;
        int32_t pass, media, same;
    };
    // The accepted digest is taken from the catalogue and not written out, so the test follows the
    // catalogue's entry.
    const char *own = M12_Catalogue_GameViewDigest(M12_GVD_TK1_AMIGA36_MULTI);
    // A pass needs a launch, accepted media and the same game. The last two are judged apart: with
    // no active game the media is still accepted, whereas without a launch even the right digest
    // is not.
    const Case cases[] = {
        {"tk1", "tk1", 1, 0, "", 1, 1, 1},
        {"tk1", "tk1", 1, 1, own, 1, 1, 1},
        {"tk1", "tk1", 1, 1, "00000000000000000000000000000000", 0, 0, 1},
        {"tk1", "tk1", 0, 1, own, 0, 0, 1},  // not launched
        {"tk1", "rqz", 1, 0, "", 0, 1, 0},
        {"rqz", "rqz", 1, 1, "", 1, 1, 1},    // verification is title A's
        {"tk1", nullptr, 1, 0, "", 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.requested) + "/" + (c.active ? c.active : "null") + "/" + std::to_string(c.verify));
        Tk1V1SelectedBootProbeReceipt r{};
        ASSERT_EQ(tk1_v1_startup_selected_boot_probe_receipt_pc34(c.requested, c.active, 1, c.launched, c.verify, c.md5,
                                                                  &r),
                  1);
        EXPECT_EQ(r.valid, 1);
        EXPECT_EQ(r.pass, c.pass);
        EXPECT_EQ(r.media_accepted, c.media);
        EXPECT_EQ(r.same_game, c.same);
        EXPECT_EQ(r.started_from_launcher, 1);
    }
    EXPECT_EQ(tk1_v1_startup_selected_boot_probe_receipt_pc34("tk1", "tk1", 0, 1, 0, "", nullptr), 0);

    Tk1V1SelectedBootProbeSourceKindReceipt k{};
    // Title A refuses kind 2 and accepts kind 0, while another title's kind isn't judged and
    // passes even as 7. The refused kind is still recorded.
    ASSERT_EQ(tk1_v1_startup_selected_boot_probe_source_kind_receipt_pc34("tk1", 2, 0, &k), 1);
    EXPECT_EQ(k.title_a, 1);
    EXPECT_EQ(k.kind_accepted, 0);
    EXPECT_EQ(k.kind, 2);
    ASSERT_EQ(tk1_v1_startup_selected_boot_probe_source_kind_receipt_pc34("tk1", 0, 0, &k), 1);
    EXPECT_EQ(k.kind_accepted, 1);
    ASSERT_EQ(tk1_v1_startup_selected_boot_probe_source_kind_receipt_pc34("tk2", 7, 0, &k), 1);
    EXPECT_EQ(k.title_a, 0);
    EXPECT_EQ(k.kind_accepted, 1);
}

}  // namespace

namespace {

TEST(Tk1HocCaptureExport, OnlyAPublishedWholeRouteCaptureIsExportable) {
    const int32_t all[4] = {1, 1, 1, 1};
    Tk1V1HocCapturePublish p{};
    // Route 0 is resolved to 7 when published, which is why the export reads 7 further down.
    ASSERT_EQ(tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("tk1", all, 0, 320, 200, 256000, 0xABCD, &p), 1);
    ASSERT_EQ(p.published, 1);
    Tk1V1HocCaptureHostExport e{};
    ASSERT_EQ(tk1_v1_startup_hoc_presented_capture_host_export_receipt_pc34(&p, &e), 1);
    EXPECT_EQ(e.valid, 1);
    EXPECT_EQ(e.exportable, 1);
    EXPECT_EQ(e.route, 7);
    // A chain fingerprint that no longer recomputes.
    Tk1V1HocCapturePublish forged = p;
    // The published flag is still 1 in this copy. The export recomputes the chain and does not
    // rely on the flag alone.
    forged.chain_hash ^= 1;
    ASSERT_EQ(tk1_v1_startup_hoc_presented_capture_host_export_receipt_pc34(&forged, &e), 1);
    EXPECT_EQ(e.exportable, 0);
    EXPECT_EQ(tk1_v1_startup_hoc_presented_capture_host_export_receipt_pc34(nullptr, &e), 0);

    // From a boot summary of a frame shown in the host window only: the
    // route is not whole, so nothing is exported.
    NoCorpus none;
    const std::vector<uint8_t> px = frame(320, 200, 7);
    const Tk1V1HocHostFacts facts = presented_facts(px);
    Tk1V1HocBootProbeSummary s{};
    ASSERT_EQ(tk1_v1_startup_hoc_boot_probe_summary_from_host_facts_pc34(&facts, &s), 1);
    ASSERT_EQ(tk1_v1_startup_hoc_presented_capture_host_export_from_boot_summary_pc34(&s, &e), 1);
    EXPECT_EQ(e.valid, 1);
    // The host window contributes the bit worth 4; the macOS window and the release application
    // supply the remaining 3.
    EXPECT_EQ(e.route, 4);
    EXPECT_EQ(e.exportable, 0);
    // With all three bits it would be.
    s.mac = s.release = 1;
    ASSERT_EQ(tk1_v1_startup_hoc_presented_capture_host_export_from_boot_summary_pc34(&s, &e), 1);
    EXPECT_EQ(e.route, 7);
    EXPECT_EQ(e.exportable, 1);
    EXPECT_EQ(e.frame_hash, s.presented_hash);
}

}  // namespace
