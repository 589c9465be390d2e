/*
 * Condenses a game start into receipts: fingerprints of the presented frame, boot phases, a
 * summary of the proof chain, and texts and exports made from that summary. The host first stores
 * its frame in the facts through one of the setters; the summary builder then checks the frame,
 * runs the proof chain and flattens the results into numeric flags. Expectation lines, host
 * fields, the log and the capture export read the summary and do not run the chain again. Builders
 * clear their output first, and many return 1 with valid at 0 when the input belongs to another
 * game, so callers must look at both.
 */
#include "tk1/startup/tk1_hoc_boot_receipts.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/gk_fnv.h"
#include "tk1/startup/tk1_hoc_proof_chain.h"

namespace {

// The standard 32-bit FNV-1a offset basis.
constexpr uint32_t k_basis = 0x811C9DC5u;
// Tells a chain fingerprint from a frame fingerprint of the same values.
constexpr uint32_t k_chain_tag = 0x484F4331u;

// The match is exact and case-sensitive, and a null id counts as another game.
bool is_tk1(const char *game_id) { return game_id && std::strcmp(game_id, "tk1") == 0; }

uint32_t fold(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

// The upper limit also keeps the byte count within 32 bits: 8192 x 8192 x 4 is 268435456.
bool frame_size_ok(int32_t width, int32_t height) {
    return width >= 320 && width <= 8192 && height >= 200 && height <= 8192;
}

// The product is taken in 64 bits, so large sizes cannot wrap to a small number and pass. A 320 x
// 200 frame needs 256000 bytes, and a larger buffer is accepted too.
bool covers(int32_t width, int32_t height, uint32_t bytes) {
    return width > 0 && height > 0 && (uint64_t)bytes >= (uint64_t)width * (uint64_t)height * 4u;
}

// The entrance command that gives a launch outcome.
int32_t entrance_command_of(int32_t outcome) {
    // The host facts hold the outcome, while the handoff function takes an entrance command, so
    // the outcome is mapped back here first.
    switch (outcome) {
    case TK1_V1_OUTCOME_ENTER: return TK1_V1_ENTRANCE_ENTER;
    case TK1_V1_OUTCOME_RESUME: return TK1_V1_ENTRANCE_RESUME;
    case TK1_V1_OUTCOME_QUIT: return TK1_V1_ENTRANCE_QUIT;
    case TK1_V1_OUTCOME_SKIPPED: return TK1_V1_ENTRANCE_SKIPPED;
    default: return 99;
    }
}

// The hall route of the entrance model for the party the host presented.
void hall_route(const Tk1V1HocHostFacts &facts, Tk1V1EntranceMenuRoute *out) {
    // A temporary entrance is put straight into the wanted state, without door animation or
    // clicks, so that the route comes from the same builder as in the game.
    Tk1V1Entrance entrance;
    TK1_V1_Entrance_InitPc34Compat(&entrance);
    // Only the count is presented; the member slots stay at -1, and the route builder does not
    // read them.
    entrance.party_count = facts.party_count;
    entrance.state = TK1_V1_ENTRANCE_HALL;
    if (facts.mirror_selected) {
        const int32_t slot = TK1_V1_Entrance_AddMirrorPc34Compat(&entrance, 0, 0, 0, 0, 0);
        entrance.selected_mirror = slot;
        entrance.state = TK1_V1_ENTRANCE_LIVE_CHAMPION;
    }
    TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(&entrance, out);
}

// Needs at least one PC34 save, the round-trip flag and at least one verified save; an empty
// corpus is therefore not ready.
bool corpus_ready(const Tk1V1HocBootProbeSummary &s) {
    return s.corpus_pc34 > 0 && s.corpus_roundtrip && s.corpus_verified > 0;
}

// Appends to a fixed buffer, cutting what does not fit.
struct Line {
    char *out;
    size_t size;
    // Characters written so far, without the terminator. It stays below size, so out + used is a
    // valid place to write.
    size_t used = 0;
    // The format attribute counts the hidden this pointer as argument 1, which is why the format
    // is 2 and the values start at 3.
    void add(const char *format, ...) __attribute__((format(printf, 2, 3))) {
        if (!out || used + 1 >= size) return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(out + used, size - used, format, args);
        va_end(args);
        // vsnprintf returns the length the text would have needed, so a cut text must not be added
        // in full. With size 16 and used 10, a text of 9 moves used to 15, and later calls then
        // return at once.
        if (n > 0) used += (size_t)n < size - used ? (size_t)n : size - used - 1;
    }
};

// Shared by the complete and the release capture lines so that both print the same pairs. It ends
// without a space, so text added after it has to bring its own.
void capture_pairs(Line &l, const Tk1V1HocBootProbeSummary &s) {
    l.add("mac=%d release=%d hostWindow=%d presented=%d presentedGeometry=%d presentedPixels=%d "
          "presentedHash=%08x presentedChain=%d presentedChainHash=%08x route=%d ownership=%d "
          "hostRender=%d m11Consumer=%d launchPath=%d requiredAssets=%d receiptOnly=%d helpers=%d "
          "ownedHostDraw=%d backingAsset=%d rejectBackingFallback=%d noFallback=%d",
          s.mac, s.release, s.host_window, s.presented, s.presented_geometry, s.presented_pixels,
          s.presented_hash, s.presented_chain, s.presented_chain_hash, s.route, s.ownership, s.host_render,
          s.m11_consumer, s.launch_path, s.required_assets, s.receipt_only, s.helpers, s.owned_host_draw,
          s.backing_asset, s.reject_backing_fallback, s.no_fallback);
}

const char k_provenance[] =
    "title A hall start: first frame, host render plan, capture proof, runtime apply, consumer";

}  // namespace

// Returns 0 for missing pixels or a size out of range, and sets the byte count to 0 as well. The
// buffer must hold width x height x 4 bytes without row padding.
uint32_t tk1_v1_startup_hoc_presented_rgba_hash_pc34(const uint8_t *rgba, int32_t width, int32_t height,
                                                     uint32_t *bytes_out) {
    if (bytes_out) *bytes_out = 0;
    if (!rgba || !frame_size_ok(width, height)) return 0;
    const uint32_t bytes = (uint32_t)width * (uint32_t)height * 4u;
    uint32_t h = k_basis;
    // One fold per byte, not per pixel; grouping bytes into words would change the fingerprints.
    for (uint32_t i = 0; i < bytes; ++i) h = fold(h, rgba[i]);
    // The size goes in as well, because 320 x 400 and 640 x 200 frames have the same number of
    // bytes.
    h = fold(fold(h, (uint32_t)width), (uint32_t)height);
    if (bytes_out) *bytes_out = bytes;
    // 0 is kept for no frame, so a hash that really comes out as 0 becomes 1.
    return h ? h : 1u;
}

// The fifth value depends on the caller: the capture facts pass the serial, the publish receipt
// passes the route. A check succeeds only with the same kind of value, so the two chains cannot be
// compared with each other. The result is never 0.
uint32_t tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(int32_t width, int32_t height, uint32_t bytes,
                                                              uint32_t frame_hash, uint32_t fifth) {
    uint32_t h = k_basis;
    h = fold(h, (uint32_t)width);
    h = fold(h, (uint32_t)height);
    h = fold(h, bytes);
    h = fold(h, frame_hash);
    h = fold(h, fifth);
    h ^= k_chain_tag;
    return h ? h : 1u;
}

// Bad pixels are not an early exit: hash and byte count come out as 0, and the call below then
// stores a receipt with valid at 0.
int tk1_v1_startup_hoc_capture_facts_set_presented_rgba_pc34(Tk1V1PresentedCaptureFacts *out, const uint8_t *rgba,
                                                             int32_t width, int32_t height, uint32_t serial) {
    if (!out) return 0;
    uint32_t bytes = 0;
    const uint32_t hash = tk1_v1_startup_hoc_presented_rgba_hash_pc34(rgba, width, height, &bytes);
    return tk1_v1_startup_hoc_capture_facts_set_presented_hash_pc34(out, width, height, bytes, hash, serial);
}

int tk1_v1_startup_hoc_capture_facts_set_presented_hash_pc34(Tk1V1PresentedCaptureFacts *out, int32_t width,
                                                             int32_t height, uint32_t bytes, uint32_t frame_hash,
                                                             uint32_t serial) {
    if (!out) return 0;
    *out = Tk1V1PresentedCaptureFacts{};
    // Size and serial are recorded before the checks, so a refused frame still shows what was
    // presented.
    out->width = width;
    out->height = height;
    out->serial = serial;
    // A refusal returns 1 with valid at 0; the return value of 0 is kept for a null out. A serial
    // of 0 counts as no presentation.
    if (width < 320 || height < 200 || !covers(width, height, bytes) || !frame_hash || !serial) return 1;
    out->valid = 1;
    out->bytes = bytes;
    out->frame_hash = frame_hash;
    out->chain_hash = tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(width, height, bytes, frame_hash, serial);
    return 1;
}

int tk1_v1_startup_boot_probe_receipt_from_facts_pc34(const Tk1V1BootProbeFacts *facts, Tk1V1BootProbeReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1BootProbeReceipt{};
    if (!facts) return 0;
    // Another game is not an error: the call returns 1 and the receipt stays empty with valid at
    // 0.
    if (!is_tk1(facts->game_id)) return 1;
    out->valid = 1;
    std::snprintf(out->game_id, sizeof out->game_id, "%s", facts->game_id);
    out->intro_bypassed = facts->intro_bypassed ? 1 : 0;
    // Loading takes precedence: with the runtime not yet reached, the phase is tk1-loading even if
    // the intro was bypassed. The title phase below depends on the bypass alone.
    const char *phase = !facts->runtime_reached ? "tk1-loading"
                        : facts->intro_bypassed ? "tk1-runtime-direct"
                                                : "tk1-runtime";
    std::snprintf(out->phase, sizeof out->phase, "%s", phase);
    std::snprintf(out->title_phase, sizeof out->title_phase, "%s",
                  facts->intro_bypassed ? "tk1-title-bypassed" : "tk1-title");
    static const int32_t k_title_counts[4] = {0, 23, 23, 1};
    std::memcpy(out->title_counts, k_title_counts, sizeof out->title_counts);
    out->runtime_reached = facts->runtime_reached ? 1 : 0;
    std::memcpy(out->runtime_block16, facts->runtime_block16, sizeof out->runtime_block16);
    std::memcpy(out->runtime_block8, facts->runtime_block8, sizeof out->runtime_block8);
    out->runtime_word = facts->runtime_word;
    return 1;
}

// Fills in the game id itself, so the receipt is valid for any pair of flags. A phase longer than
// the buffer is cut and still terminated.
int tk1_v1_startup_receipt_phase_pc34(int32_t runtime_reached, int32_t intro_bypassed, char *out,
                                      size_t size) {
    if (!out || size == 0) return 0;
    Tk1V1BootProbeFacts facts{};
    facts.game_id = "tk1";
    facts.runtime_reached = runtime_reached;
    facts.intro_bypassed = intro_bypassed;
    Tk1V1BootProbeReceipt receipt;
    tk1_v1_startup_boot_probe_receipt_from_facts_pc34(&facts, &receipt);
    std::snprintf(out, size, "%s", receipt.phase);
    return 1;
}

int tk1_v1_startup_boot_probe_receipt_pc34(const char *game_id, int32_t runtime_reached,
                                           int32_t intro_bypassed, char *phase, size_t phase_size,
                                           char *title_phase, size_t title_phase_size) {
    if (!phase || phase_size == 0 || !title_phase || title_phase_size == 0) return 0;
    // Both texts are emptied before the id is looked at, so a refused game leaves empty strings
    // and no old phase. Unlike the receipt builder, this function returns 0 for another game.
    phase[0] = title_phase[0] = '\0';
    Tk1V1BootProbeFacts facts{};
    facts.game_id = game_id;
    facts.runtime_reached = runtime_reached;
    facts.intro_bypassed = intro_bypassed;
    Tk1V1BootProbeReceipt receipt;
    if (!tk1_v1_startup_boot_probe_receipt_from_facts_pc34(&facts, &receipt) || !receipt.valid)
        return 0;
    std::snprintf(phase, phase_size, "%s", receipt.phase);
    std::snprintf(title_phase, title_phase_size, "%s", receipt.title_phase);
    return 1;
}

// Writes the presented part of the facts and leaves the other host facts alone, so it may be
// called before or after they are filled.
int tk1_v1_startup_hoc_host_probe_facts_set_presented_rgba_pc34(Tk1V1HocHostFacts *facts,
                                                                const uint8_t *rgba, int32_t width,
                                                                int32_t height, uint32_t serial) {
    return facts ? tk1_v1_startup_hoc_capture_facts_set_presented_rgba_pc34(&facts->presented, rgba,
                                                                            width, height, serial)
                 : 0;
}

int tk1_v1_startup_hoc_host_probe_facts_set_presented_hash_pc34(Tk1V1HocHostFacts *facts,
                                                                int32_t width, int32_t height,
                                                                uint32_t bytes, uint32_t frame_hash,
                                                                uint32_t serial) {
    return facts ? tk1_v1_startup_hoc_capture_facts_set_presented_hash_pc34(
                       &facts->presented, width, height, bytes, frame_hash, serial)
                 : 0;
}

int tk1_v1_startup_selected_boot_probe_receipt_pc34(const char *requested_game_id, const char *active_game_id,
                                                    int32_t started_from_launcher, int32_t launched,
                                                    int32_t verified_media_required, const char *media_md5,
                                                    Tk1V1SelectedBootProbeReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1SelectedBootProbeReceipt{};
    out->valid = 1;
    out->launched = launched ? 1 : 0;
    out->started_from_launcher = started_from_launcher ? 1 : 0;
    // Two ids are needed for a match; a null on either side gives 0, even when both are null.
    out->same_game = requested_game_id && active_game_id && std::strcmp(requested_game_id, active_game_id) == 0;
    // The media test applies to this game when verified media is required. It then needs a launch
    // as well as a digest that the catalogue knows; other games are accepted without a digest.
    out->media_accepted = !is_tk1(requested_game_id) || !verified_media_required ||
                                  (launched && M12_Catalogue_GameViewDigestIn(M12_GVD_TK1_AMIGA36_MULTI, 1, media_md5))
                              ? 1
                              : 0;
    out->pass = out->launched && out->same_game && out->media_accepted ? 1 : 0;
    return 1;
}

int tk1_v1_startup_selected_boot_probe_source_kind_receipt_pc34(const char *game_id, int32_t source_kind,
                                                                int32_t expected_kind,
                                                                Tk1V1SelectedBootProbeSourceKindReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1SelectedBootProbeSourceKindReceipt{};
    out->title_a = is_tk1(game_id) ? 1 : 0;
    // The source kind is compared for this game only, and any kind is accepted for another one.
    out->kind_accepted = !out->title_a || source_kind == expected_kind ? 1 : 0;
    out->expected_kind = expected_kind;
    out->kind = source_kind;
    return 1;
}

int tk1_v1_startup_hoc_boot_probe_summary_from_host_facts_pc34(const Tk1V1HocHostFacts *facts,
                                                               Tk1V1HocBootProbeSummary *out) {
    return tk1_v1_startup_hoc_boot_probe_summary_with_chain_pc34(facts, out, nullptr);
}

// Works in two stages: what the host presented is checked directly, then the proof chain is run
// and its verdicts are copied. If the second stage cannot run, the first stage's fields remain and
// the chain flags stay 0.
int tk1_v1_startup_hoc_boot_probe_summary_with_chain_pc34(const Tk1V1HocHostFacts *facts,
                                                          Tk1V1HocBootProbeSummary *out,
                                                          Tk1V1HocBootCompleteSupport *chain_out) {
    // Cleared before any early return, so the caller does not find an older chain after a failure.
    if (chain_out) *chain_out = Tk1V1HocBootCompleteSupport{};
    if (!out) return 0;
    *out = Tk1V1HocBootProbeSummary{};
    if (!facts) return 0;
    if (!is_tk1(facts->game_id)) return 1;
    Tk1V1HocBootProbeSummary &s = *out;
    s.valid = 1;
    const Tk1V1PresentedCaptureFacts &p = facts->presented;
    s.mac = facts->mac_window ? 1 : 0;
    s.release = facts->release_app ? 1 : 0;
    s.host_window = facts->host_window ? 1 : 0;
    s.presented = p.valid ? 1 : 0;
    s.presented_width = p.width;
    s.presented_height = p.height;
    s.presented_bytes = p.bytes;
    s.presented_geometry = p.width >= 320 && p.height >= 200 ? 1 : 0;
    s.presented_pixels = p.valid && covers(p.width, p.height, p.bytes) && p.frame_hash ? 1 : 0;
    s.presented_hash = p.frame_hash;
    s.presented_chain_hash = p.chain_hash;
    // The chain hash is computed again from the stored values, so a size, hash or serial changed
    // after the setter ran makes this 0.
    s.presented_chain =
        p.valid && p.chain_hash == tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(p.width, p.height, p.bytes,
                                                                                          p.frame_hash, p.serial)
            ? 1
            : 0;
    s.map_width = facts->map_width;
    s.map_height = facts->map_height;
    s.commands = facts->render_command_count;

    // The support struct is kept on the heap. If the allocation fails, the call still returns 1
    // with a valid but incomplete summary, and complete stays 0.
    std::unique_ptr<Tk1V1HocBootCompleteSupport> chain(new (std::nothrow) Tk1V1HocBootCompleteSupport);
    if (!chain) return 1;
    Tk1V1HocProbeFacts probe{};
    probe.game_id = "tk1";
    // The outcome goes through its entrance command, so the handoff is built by the same function
    // that handles a command.
    tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(1, entrance_command_of(facts->outcome), &probe.outcome);
    hall_route(*facts, &probe.hall_route);
    probe.launch.hall_map_width = facts->hall_map_width;
    probe.launch.hall_map_height = facts->hall_map_height;
    // The capture gets the frame facts unchanged, including the serial that its chain hash was
    // made with.
    probe.capture.presented = p;
    probe.capture.route = facts->hall_steps;
    probe.capture.map_width = facts->map_width;
    probe.capture.map_height = facts->map_height;
    probe.capture.render_commands = facts->render_command_count;
    std::memcpy(probe.viewport.thing_lanes, facts->thing_lanes, sizeof probe.viewport.thing_lanes);
    probe.viewport.map_width = facts->map_width;
    probe.viewport.map_height = facts->map_height;
    probe.viewport.render_commands = facts->render_command_count;
    // A failure here leaves chain_out cleared, because it is copied after this point.
    if (!tk1_v1_startup_hoc_boot_complete_support_from_host_facts_pc34(&probe, facts->mac_window, facts->release_app,
                                                                       facts->host_window, facts->resume_path,
                                                                       chain.get())) {
        return 1;
    }
    const Tk1V1HocBootCompleteSupport &c = *chain;
    // A full copy is handed out, since the local chain is freed on return.
    if (chain_out) *chain_out = c;
    const Tk1V1HocHostProbe &h = c.probe;
    s.ready = c.full_graphics.ready;
    s.render = h.render_plan.ready;
    s.proof = h.capture_proof.passed;
    s.apply = h.apply.ready;
    s.consumer = h.consumer.ready;
    s.no_fallback = c.fallback.ready;
    s.real = h.capture_proof.passed && h.capture_proof.pixels ? 1 : 0;
    s.route = c.ownership.route_matches;
    s.ownership = c.ownership.ready;
    s.host_render = c.render_consumer.ready;
    s.m11_consumer = h.ready;
    s.launch_path = h.first_frame.ready;
    s.required_assets = h.proof.ready;
    s.receipt_only = h.hook.ready;
    s.helpers = c.owned.helpers_ready;
    s.owned_host_draw = c.owned.ready;
    s.backing_asset = c.fallback.consumes_backing_asset;
    s.reject_backing_fallback = c.fallback.rejects_fallback;
    s.hoc_asset = h.suppression.ready;
    s.opened = h.first_frame.render_ready;
    s.mirrors = h.first_frame.route_ready;
    s.block = h.first_frame.blocked_until_champion;
    // Which consumers took the presented frame: the capture proof, the
    // runtime apply, the production consumer, the render consumer and the
    // capture ownership, one bit each.
    s.consumer_mask = (h.capture_proof.passed ? 1u : 0u) | (h.apply.ready ? 2u : 0u) | (h.consumer.ready ? 4u : 0u) |
                      (c.render_consumer.ready ? 8u : 0u) | (c.ownership.ready ? 16u : 0u);
    const Tk1V1HocCorpusFacts &k = c.corpus;
    s.corpus_original = k.original;
    s.corpus_pc34 = k.pc34;
    s.corpus_part_envelope = k.part_envelope;
    s.corpus_roundtrip = k.roundtrip;
    s.corpus_runtime = k.runtime;
    s.corpus_verified = k.verified;
    s.corpus_failed = k.failed;
    s.runtime_attempted = k.runtime_attempted;
    s.runtime_adopted = k.runtime_adopted;
    s.runtime_failed = k.runtime_failed;
    s.corpus_hash = k.hash;
    s.corpus_rejected = k.rejected;
    s.corpus_truncated = k.truncated;
    std::snprintf(s.first_pc34_path, sizeof s.first_pc34_path, "%s", k.first_pc34_path);
    const Tk1V1CompleteSupportFacts &r = c.complete.routes;
    s.source = r.source_visible_startup;
    s.entrance = r.entrance_to_hoc;
    s.render_route = r.hoc_render_route;
    s.host_app = r.host_app_capture_route;
    // Reads the corpus fields of s, so it must come after they were copied above. The route flag
    // alone is not enough: a corpus without a verified save gives 0.
    s.save_corpus = r.save_corpus_route && corpus_ready(s) ? 1 : 0;
    s.original_save = r.original_save_roundtrip_route;
    // Uses the stricter save_corpus from above, so the chain may be complete while the summary is
    // not.
    s.complete = c.complete.ready && s.save_corpus ? 1 : 0;
    return 1;
}

// Tests the single route flags beside complete, so a summary filled by hand with only complete set
// does not pass. A null summary gives 0.
int tk1_v1_startup_hoc_boot_probe_complete_support_ready_pc34(const Tk1V1HocBootProbeSummary *s) {
    return s && s->valid && s->complete && s->source && s->entrance && s->render_route && s->host_app &&
                   s->save_corpus && s->original_save
               ? 1
               : 0;
}

// Builds on the complete support test, then adds the window, frame and ownership flags. One flag
// at 0 is enough to refuse.
int tk1_v1_startup_hoc_boot_probe_release_app_capture_ready_pc34(const Tk1V1HocBootProbeSummary *s) {
    if (!tk1_v1_startup_hoc_boot_probe_complete_support_ready_pc34(s)) return 0;
    return s->mac && s->release && s->host_window && s->presented && s->presented_geometry && s->presented_pixels &&
                   s->presented_chain && s->route && s->ownership && s->host_render && s->m11_consumer &&
                   s->launch_path && s->required_assets && s->receipt_only && s->helpers && s->owned_host_draw &&
                   s->backing_asset && s->reject_backing_fallback
               ? 1
               : 0;
}

// Returns the verdict itself and not whether the call worked: 0 can mean a failed expectation, a
// null summary or an unknown expectation. The line text tells them apart.
int tk1_v1_startup_hoc_boot_probe_expectation_receipt_pc34(const Tk1V1HocBootProbeSummary *summary,
                                                           int32_t expectation, Tk1V1HocBootExpectation *out) {
    if (!out) return 0;
    *out = Tk1V1HocBootExpectation{};
    out->provenance = k_provenance;
    Line l{out->line, sizeof out->line};
    if (!summary) {
        l.add("missing TK1 HoC boot summary");
        return 0;
    }
    const Tk1V1HocBootProbeSummary &s = *summary;
    out->valid = 1;
    // The three verdicts are computed whatever was asked for; the expectation selects which one
    // becomes pass and what the line prints.
    out->complete = tk1_v1_startup_hoc_boot_probe_complete_support_ready_pc34(summary);
    out->capture_ready = tk1_v1_startup_hoc_boot_probe_release_app_capture_ready_pc34(summary);
    out->corpus_ready = corpus_ready(s) ? 1 : 0;
    switch (expectation) {
    case TK1_HOC_EXPECT_COMPLETE:
        out->pass = out->complete;
        l.add("complete=%d source=%d entrance=%d renderRoute=%d hostApp=%d saveCorpus=%d originalSave=%d "
              "ready=%d render=%d proof=%d apply=%d consumer=%d real=%d ",
              out->complete, s.source, s.entrance, s.render_route, s.host_app, s.save_corpus, s.original_save,
              s.ready, s.render, s.proof, s.apply, s.consumer, s.real);
        capture_pairs(l, s);
        // Starts with a space because the shared pairs before it end without one.
        l.add(" hocAsset=%d opened=%d mirrors=%d block=%d commands=%d", s.hoc_asset, s.opened, s.mirrors, s.block,
              s.commands);
        break;
    case TK1_HOC_EXPECT_RELEASE_CAPTURE:
        out->pass = out->capture_ready;
        capture_pairs(l, s);
        break;
    case TK1_HOC_EXPECT_SAVE_CORPUS:
        out->pass = out->corpus_ready;
        l.add("originalSave=%d pc34=%d partEnvelope=%d roundtrip=%d runtime=%d verified=%d failed=%d "
              "runtimeAttempted=%d runtimeAdopted=%d runtimeFailed=%d hash=%08x rejected=%d truncated=%d "
              "firstPath=%s",
              s.corpus_original, s.corpus_pc34, s.corpus_part_envelope, s.corpus_roundtrip, s.corpus_runtime,
              s.corpus_verified, s.corpus_failed, s.runtime_attempted, s.runtime_adopted, s.runtime_failed,
              s.corpus_hash, s.corpus_rejected, s.corpus_truncated, s.first_pc34_path);
        break;
    default:
        // valid stays 1 here because the summary was readable; pass remains 0.
        l.add("unknown TK1 HoC boot expectation=%d", expectation);
        return 0;
    }
    return out->pass;
}

namespace {

// The log's keys in order and how each value prints: d decimal, u unsigned,
// x hex, 8 eight hex digits, s a size (this value "x" the next one).
struct HostFieldKey {
    const char *key;
    // A null key marks the second half of a size, which is printed together with the entry before
    // it. An entry of form s must therefore have a follower.
    char form;
};
// The rows are matched by position with the values array in the summary function. A new field has
// to go into the same place in both, or the later keys print the wrong values.
constexpr HostFieldKey kHostFieldKeys[] = {
    {"tk1HoCFullGraphicsReady", 'd'},
    {"tk1HoCHostRenderPlanReady", 'd'},
    {"tk1HoCCaptureProofPassed", 'd'},
    {"tk1HoCRuntimeApplyReady", 'd'},
    {"tk1HoCProductionConsumerReady", 'd'},
    {"tk1HoCNoHostFallbackVisuals", 'd'},
    {"tk1HoCRealAssetCapture", 'd'},
    {"tk1HoCMacWindowCapture", 'd'},
    {"tk1HoCReleaseAppCapture", 'd'},
    {"tk1HoCHostCaptureRouteMatches", 'd'},
    {"tk1HoCReleaseCaptureOwnershipReady", 'd'},
    {"tk1HoCHostRenderConsumer", 'd'},
    {"tk1HoCM11BootProbeConsumer", 'd'},
    {"tk1HoCLaunchPathReady", 'd'},
    {"tk1HoCRequiredAssetCapture", 'd'},
    {"tk1HoCReceiptOnlyConsumerReady", 'd'},
    {"tk1HoCLowerLevelHelpersReady", 'd'},
    {"tk1HoCHostDrawUsesOwnedReceipt", 'd'},
    {"tk1HoCHostDrawConsumesBackingAsset", 'd'},
    {"tk1HoCHostDrawRejectsBackingFallback", 'd'},
    {"tk1HoCHoCAssetCapture", 'd'},
    {"tk1HoCHostWindowCapture", 'd'},
    {"tk1HoCPresentedCapture", 'd'},
    {"tk1HoCPresentedCaptureSize", 's'},
    {nullptr, 'd'},
    {"tk1HoCPresentedCaptureGeometry", 'd'},
    {"tk1HoCPresentedCapturePixels", 'd'},
    {"tk1HoCPresentedCaptureBytes", 'u'},
    {"tk1HoCPresentedCaptureHash", '8'},
    {"tk1HoCPresentedCaptureChain", 'd'},
    {"tk1HoCPresentedCaptureConsumerMask", 'x'},
    {"tk1HoCPresentedCaptureChainHash", '8'},
    {"tk1HoCOpenedEntranceFrame", 'd'},
    {"tk1HoCHallMirrorOverlay", 'd'},
    {"tk1HoCBlockedEnterUntilChampion", 'd'},
    {"tk1HoCMap", 's'},
    {nullptr, 'd'},
    {"tk1HoCRenderCommandCount", 'd'},
    {"tk1CompleteSupportReady", 'd'},
    {"tk1CompleteSourceVisibleStartup", 'd'},
    {"tk1CompleteEntranceToHoC", 'd'},
    {"tk1CompleteHoCRenderRoute", 'd'},
    {"tk1CompleteHostAppCaptureRoute", 'd'},
    {"tk1CompleteSaveCorpusRoute", 'd'},
    {"tk1CompleteOriginalSaveRoundtripRoute", 'd'},
    {"tk1UserSaveCorpusPC34", 'd'},
    {"tk1UserSaveCorpusPartEnvelope", 'd'},
    {"tk1UserSaveCorpusRoundtripReady", 'd'},
    {"tk1UserSaveCorpusRoundtripVerified", 'd'},
    {"tk1UserSaveCorpusRoundtripFailed", 'd'},
    {"tk1UserSaveCorpusRoundtripHash", '8'},
    {"tk1UserSaveCorpusRuntimeReady", 'd'},
    {"tk1UserSaveCorpusRuntimeAdopted", 'd'},
    {"tk1UserSaveCorpusRuntimeFailed", 'd'},
};
// Catches a missing or extra row at compile time, but not two rows that were swapped.
static_assert(sizeof kHostFieldKeys / sizeof kHostFieldKeys[0] == TK1_HOC_HOST_FIELD_COUNT);

}  // namespace

int tk1_v1_startup_hoc_boot_probe_summary_pc34(const Tk1V1HocBootProbeSummary *summary,
                                               Tk1V1HocBootProbeHostFields *out) {
    if (!out) return 0;
    *out = Tk1V1HocBootProbeHostFields{};
    if (!summary) return 0;
    const Tk1V1HocBootProbeSummary &s = *summary;
    // Taken from the full test and not from s.complete, so the exported field agrees with the
    // expectation receipt.
    const int32_t complete = tk1_v1_startup_hoc_boot_probe_complete_support_ready_pc34(summary);
    // Same order as kHostFieldKeys. Signed fields are stored as unsigned bits and converted back
    // when printed, so a width of -1 still prints as -1.
    const uint32_t values[TK1_HOC_HOST_FIELD_COUNT] = {
        (uint32_t)s.ready,
        (uint32_t)s.render,
        (uint32_t)s.proof,
        (uint32_t)s.apply,
        (uint32_t)s.consumer,
        (uint32_t)s.no_fallback,
        (uint32_t)s.real,
        (uint32_t)s.mac,
        (uint32_t)s.release,
        (uint32_t)s.route,
        (uint32_t)s.ownership,
        (uint32_t)s.host_render,
        (uint32_t)s.m11_consumer,
        (uint32_t)s.launch_path,
        (uint32_t)s.required_assets,
        (uint32_t)s.receipt_only,
        (uint32_t)s.helpers,
        (uint32_t)s.owned_host_draw,
        (uint32_t)s.backing_asset,
        (uint32_t)s.reject_backing_fallback,
        (uint32_t)s.hoc_asset,
        (uint32_t)s.host_window,
        (uint32_t)s.presented,
        (uint32_t)s.presented_width,
        (uint32_t)s.presented_height,
        (uint32_t)s.presented_geometry,
        (uint32_t)s.presented_pixels,
        s.presented_bytes,
        s.presented_hash,
        (uint32_t)s.presented_chain,
        s.consumer_mask,
        s.presented_chain_hash,
        (uint32_t)s.opened,
        (uint32_t)s.mirrors,
        (uint32_t)s.block,
        (uint32_t)s.map_width,
        (uint32_t)s.map_height,
        (uint32_t)s.commands,
        (uint32_t)complete,
        (uint32_t)s.source,
        (uint32_t)s.entrance,
        (uint32_t)s.render_route,
        (uint32_t)s.host_app,
        (uint32_t)s.save_corpus,
        (uint32_t)s.original_save,
        (uint32_t)s.corpus_pc34,
        (uint32_t)s.corpus_part_envelope,
        (uint32_t)s.corpus_roundtrip,
        (uint32_t)s.corpus_verified,
        (uint32_t)s.corpus_failed,
        s.corpus_hash,
        (uint32_t)s.corpus_runtime,
        (uint32_t)s.runtime_adopted,
        (uint32_t)s.runtime_failed,
    };
    std::memcpy(out->values, values, sizeof values);
    std::snprintf(out->first_pc34_path, sizeof out->first_pc34_path, "%s", s.first_pc34_path);
    // Means that a summary was given. Whether that summary was itself valid is not carried over.
    out->valid = 1;
    return 1;
}

int tk1_v1_startup_hoc_boot_probe_host_fields_pc34(const Tk1V1HocBootProbeHostFields *fields,
                                                   Tk1V1HocBootProbeHostFields *out) {
    // The output is cleared before the input is read, so fields and out must be different objects.
    if (!out) return 0;
    *out = Tk1V1HocBootProbeHostFields{};
    if (!fields) return 0;
    std::memcpy(out->values, fields->values, sizeof out->values);
    // A text the caller left unterminated is cut at the field's end.
    std::snprintf(out->first_pc34_path, sizeof out->first_pc34_path, "%.*s",
                  (int)sizeof out->first_pc34_path - 1, fields->first_pc34_path);
    out->valid = fields->valid ? 1 : 0;
    return 1;
}

const char *tk1_v1_startup_hoc_boot_probe_host_field_key_pc34(int index) {
    // Null is returned for an index out of range and also for the second half of a size, so a
    // caller going through the indexes must skip nulls and not stop at the first one.
    if (index < 0 || index >= TK1_HOC_HOST_FIELD_COUNT) return nullptr;
    return kHostFieldKeys[index].key;
}

// Returns 1 even when the text was cut to fit the buffer; the result is terminated in any case.
int tk1_v1_startup_hoc_boot_probe_log_receipt_pc34(const Tk1V1HocBootProbeSummary *summary, char *out,
                                                   size_t size) {
    if (!out || !size) return 0;
    out[0] = '\0';
    Line l{out, size};
    Tk1V1HocBootProbeHostFields f;
    if (!tk1_v1_startup_hoc_boot_probe_summary_pc34(summary, &f)) {
        l.add("tk1HoCBootSummary=missing");
        return 0;
    }
    for (int i = 0; i < TK1_HOC_HOST_FIELD_COUNT; ++i) {
        const HostFieldKey &k = kHostFieldKeys[i];
        // The second half of a size has no key of its own; its value was printed with the entry
        // before it.
        if (!k.key) continue;
        const uint32_t v = f.values[i];
        switch (k.form) {
        // Prints two neighbouring values as one, for example 320x200, reading the height from
        // index i + 1.
        case 's': l.add("%s=%dx%d ", k.key, (int32_t)v, (int32_t)f.values[i + 1]); break;
        case 'u': l.add("%s=%u ", k.key, v); break;
        // The consumer mask prints without leading zeros: with all five bits set it is 31 and
        // prints as 1f.
        case 'x': l.add("%s=%x ", k.key, v); break;
        case '8': l.add("%s=%08x ", k.key, v); break;
        default: l.add("%s=%d ", k.key, (int32_t)v); break;
        }
    }
    // The path comes last, so a buffer that is too short loses the path before the numbers.
    l.add("tk1UserSaveCorpusFirstPC34Path=%s", f.first_pc34_path);
    return 1;
}

// Records what the host reports, then decides in published whether it counts as a complete
// capture. A refused capture still returns 1 with its values filled in, so the reason can be read
// from the flags.
int tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34(const char *game_id, const int32_t flags[4],
                                                              int32_t route, int32_t width, int32_t height,
                                                              uint32_t bytes, uint32_t frame_hash,
                                                              Tk1V1HocCapturePublish *out) {
    if (!out) return 0;
    *out = Tk1V1HocCapturePublish{};
    if (!flags) return 0;
    if (!is_tk1(game_id)) return 1;
    out->valid = 1;
    bool all_flags = true;
    for (int i = 0; i < 4; ++i) {
        out->flags[i] = flags[i] ? 1 : 0;
        // One missing flag blocks publishing, while the individual values remain in the receipt.
        all_flags = all_flags && flags[i];
    }
    // The host reports a capture without a route as the whole route.
    out->route = route == 0 ? TK1_HOC_CAPTURE_ROUTE_ALL : route;
    out->width = width;
    out->height = height;
    out->bytes = bytes;
    out->frame_hash = frame_hash;
    out->geometry_ok = width >= 320 && height >= 200 ? 1 : 0;
    out->pixels_ok = covers(width, height, bytes) && frame_hash ? 1 : 0;
    // Uses the normalised route as the fifth value, so the export has to check against out->route
    // and not the argument passed in.
    out->chain_hash =
        tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(width, height, bytes, frame_hash, (uint32_t)out->route);
    out->published = out->chain_hash && out->route == TK1_HOC_CAPTURE_ROUTE_ALL && out->geometry_ok &&
                             out->pixels_ok && all_flags
                         ? 1
                         : 0;
    return 1;
}

// Tests size, pixels, route and flags again instead of relying on published, so a receipt altered
// after publishing is not exportable.
int tk1_v1_startup_hoc_presented_capture_host_export_receipt_pc34(const Tk1V1HocCapturePublish *publish,
                                                                  Tk1V1HocCaptureHostExport *out) {
    if (!out) return 0;
    *out = Tk1V1HocCaptureHostExport{};
    if (!publish) return 0;
    const Tk1V1HocCapturePublish &p = *publish;
    // An invalid receipt gives an empty export and a return of 1; 0 is returned for a null
    // pointer.
    if (!p.valid) return 1;
    out->valid = 1;
    bool all_flags = true;
    for (int i = 0; i < 4; ++i) {
        out->flags[i] = p.flags[i];
        all_flags = all_flags && p.flags[i];
    }
    out->width = p.width;
    out->height = p.height;
    out->bytes = p.bytes;
    out->frame_hash = p.frame_hash;
    out->route = p.route;
    out->chain_hash = p.chain_hash;
    // The route is the fifth value here, as in the publish function. A chain made with a serial
    // would not match.
    const bool chain = p.chain_hash == tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(
                                           p.width, p.height, p.bytes, p.frame_hash, (uint32_t)p.route);
    out->exportable = p.published && all_flags && p.width >= 320 && p.height >= 200 &&
                              p.route == TK1_HOC_CAPTURE_ROUTE_ALL && covers(p.width, p.height, p.bytes) &&
                              p.frame_hash && chain
                          ? 1
                          : 0;
    return 1;
}

// Rebuilds a publish receipt from the summary and passes it through the normal export check. The
// chain hash is made anew with the route, so it is not the summary's own presented_chain_hash,
// which was made with the serial.
int tk1_v1_startup_hoc_presented_capture_host_export_from_boot_summary_pc34(const Tk1V1HocBootProbeSummary *summary,
                                                                            Tk1V1HocCaptureHostExport *out) {
    if (!out) return 0;
    *out = Tk1V1HocCaptureHostExport{};
    if (!summary) return 0;
    const Tk1V1HocBootProbeSummary &s = *summary;
    if (!s.valid) return 1;
    const int32_t flags[4] = {s.mac, s.release, s.host_window, s.presented};
    // One bit for each of three facts: mac and host window without release give 1 + 4 = 5. The
    // presented flag is not part of the route and is checked through the flags.
    const int32_t route = (s.mac ? 1 : 0) | (s.release ? 2 : 0) | (s.host_window ? 4 : 0);
    Tk1V1HocCapturePublish publish{};
    // A route of 0 would read as the whole route: a summary without any of
    // the three bits has none.
    tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("tk1", flags, route ? route : -1, s.presented_width,
                                                              s.presented_height, s.presented_bytes, s.presented_hash,
                                                              &publish);
    return tk1_v1_startup_hoc_presented_capture_host_export_receipt_pc34(&publish, out);
}
