/*
 * Proves step by step that title A's hall start was drawn, captured and owned by the host, and
 * joins this with the state of the original save corpus. Each stage takes the records of earlier
 * stages, copies or checks their values and sets its own ready flag, so a failure early on keeps
 * the later ready flags that depend on it at 0. The host probe runs the stages from launch plan to
 * production consumer, and the boot function at the end runs the probe, the ownership stages, the
 * media and save checks and the final summary. A return of 1 does not mean success: the verdict is
 * in the record.
 */
#include "tk1/startup/tk1_hoc_proof_chain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "tk1/startup/tk1_hoc_candidate_receipts.h"
#include "tk1/startup/tk1_intro_media_receipt.h"
#include "tk1/saves/tk1_pc34_corpus_walk.h"

namespace {

// Offset basis of 32-bit FNV-1a, the start value for the route hash that fold() builds up.
constexpr uint32_t k_basis = 0x811C9DC5u;
// Tell the route fingerprint and its check apart from the chain fingerprint.
constexpr uint32_t k_route_tag = 0x524F5554u;
// One tag for each route flag, in the order Mac window, release app, host window. The bits array
// in the route hash function must keep this order, and changing a tag changes the route hashes.
constexpr uint32_t k_route_bit_tags[3] = {0x57494E31u, 0x41505032u, 0x484F5354u};
constexpr int32_t k_micro_map_size = 5;
constexpr int32_t k_full_start_mode = 6;
constexpr int32_t k_hall_door_frame = 9;
// The sample mirror the owned host draw is proven on: a front-wall sensor of
// the mirror type holding portrait 13, seen on its own wall side.
constexpr int32_t k_sample_sensor_type = 127, k_sample_sensor_data = 13, k_sample_sensor_extra = 4;
constexpr int32_t k_sample_wall_side = 2;
const char k_first_frame_text[] =
    "title A hall start: entrance doors opened onto the hall, hall drawn before a mirror is chosen, "
    "waiting for a champion";
const char k_proof_name[] = "tk1-v1-hoc-first-frame-full-graphics";

bool is_tk1(const char *game_id) { return game_id && std::strcmp(game_id, "tk1") == 0; }

uint32_t fold(uint32_t h, uint32_t v) { return gk_fnv1a32_word(h, v); }

// Assumes four bytes per pixel: a 320 by 200 frame needs 320 * 200 * 4 = 256000 bytes, and a
// larger buffer also passes. The sizes are checked as positive before the casts, since a negative
// value would turn into a huge unsigned one. The product of two positive 32-bit sizes times four
// still fits in 64 bits.
bool covers(int32_t width, int32_t height, uint32_t bytes) {
    return width > 0 && height > 0 && (uint64_t)bytes >= (uint64_t)width * (uint64_t)height * 4u;
}

// The order counts as well as the presence: the same three steps in another order are refused. The
// caller must pass an array of at least TK1_HOC_FIRST_FRAME_STEPS entries.
bool steps_present(const Tk1V1HocRenderStep *steps) {
    static const int32_t k_kinds[TK1_HOC_FIRST_FRAME_STEPS] = {TK1_HOC_STEP_ENTRANCE, TK1_HOC_STEP_HALL,
                                                               TK1_HOC_STEP_CHAMPION_WAIT};
    for (int i = 0; i < TK1_HOC_FIRST_FRAME_STEPS; ++i) {
        if (!steps[i].present || steps[i].kind != k_kinds[i]) return false;
    }
    return true;
}

// The first variable with a non-empty value wins, and one that is set but empty counts as unset,
// so the second name is still tried. The pointer belongs to the environment and must not be freed.
const char *configured_corpus_folder() {
    static const char *const k_names[] = {"GLIMMERAK_TK1_PC34_SAVE_CORPUS", "GLIMMERAK_TK1_ORIGINAL_SAVE_DIR"};
    for (const char *name : k_names) {
        const char *v = std::getenv(name);
        if (v && *v) return v;
    }
    return nullptr;
}

// Expects a zeroed record, because the early returns leave the fields untouched and the row
// counters are incremented in place. No configured folder leaves configured at 0, which tells
// "nothing to check" apart from a corpus that was walked and failed.
void corpus_facts(Tk1V1HocCorpusFacts &c) {
    const char *folder = configured_corpus_folder();
    if (!folder) return;
    c.configured = 1;
    // Held on the heap to keep the corpus record off the stack. If the allocation fails, the facts
    // say configured with no rows and no roundtrip, so the save routes stay closed instead of the
    // program stopping on an exception.
    std::unique_ptr<Tk1Pc34CorpusReceipt> walk(new (std::nothrow) Tk1Pc34CorpusReceipt);
    if (!walk) return;
    tk1_v1_original_save_pc34_roundtrip_corpus_root(folder, walk.get());
    // Bounded by the slot count too, so a row_count above it cannot carry the index past that
    // limit.
    for (uint32_t i = 0; i < walk->row_count && i < TK1_PC34_CORPUS_SLOTS; ++i) {
        const Tk1Pc34CorpusRow &row = walk->rows[i];
        // Rows with a non-zero status add to none of the three counts, so pc34 and part_envelope
        // can never exceed original.
        if (row.status != 0) continue;
        ++c.original;
        if (row.pc34_header) ++c.pc34;
        if (row.part_envelope_proven) ++c.part_envelope;
    }
    c.verified = (int32_t)walk->passing;
    c.failed = (int32_t)walk->roundtrip_failures;
    // Needs at least one pass, so an empty corpus is not taken as proof. Three passes with no
    // failure give 1, three passes with one failure give 0.
    c.roundtrip = walk->passing > 0 && walk->roundtrip_failures == 0 ? 1 : 0;
    c.runtime_attempted = (int32_t)walk->runtime_attempted;
    c.runtime_adopted = (int32_t)walk->adoptions_passed;
    // Adds up three kinds of failure, while the runtime flag below looks at adoptions alone. With
    // two adoptions passed, none failed and one failure at load, runtime_failed is 1 and runtime
    // is also 1.
    c.runtime_failed =
        (int32_t)(walk->runtime_failed_at_load + walk->runtime_failed_after_load + walk->adoptions_failed);
    c.runtime = walk->adoptions_passed > 0 && walk->adoptions_failed == 0 ? 1 : 0;
    c.hash = walk->corpus_hash;
    c.rejected = (int32_t)walk->unreadable;
    c.truncated = (int32_t)walk->overflow;
    // The text is copied because walk is released when this function returns. A path longer than
    // the field is cut to fit and still ends in a terminator.
    std::snprintf(c.first_pc34_path, sizeof c.first_pc34_path, "%s", walk->first_without_manifest);
}

}  // namespace

// Judges the plan, the outcome and the hall route apart from each other and stores each result, so
// a reader can see which one held the frame back. With all pointers given it returns 1 even when
// the frame is not ready.
int tk1_v1_startup_hoc_first_frame_receipt_pc34(const Tk1V1PostLaunchPlan *plan, const Tk1V1HandoffOutcome *outcome,
                                                 const Tk1V1EntranceMenuRoute *hall_route, Tk1V1HocFirstFrame *out) {
    if (!out) return 0;
    *out = Tk1V1HocFirstFrame{};
    if (!plan || !outcome || !hall_route) return 0;
    Tk1V1HocFirstFrame &f = *out;
    f.valid = 1;
    f.provenance = k_first_frame_text;
    f.outcome = outcome->code;
    f.plan_ready = plan->tk1 && plan->play_title && plan->play_entrance ? 1 : 0;
    const Tk1V1EntranceFullStartRender &r = plan->entrance_render;
    f.frame_kind = r.micro_map;
    f.values[0] = r.micro_width;
    f.values[1] = r.micro_height;
    f.mode = r.mode;
    f.door_frame = r.door_frame;
    // The entrance render must be the hall frame in its final state: a 5 by 5 micro map, mode 6
    // and door frame 9. The raw values are stored above whether or not they match, so a mismatch
    // can be read from the record.
    f.render_ready = r.valid && r.micro_map == TK1_HOC_FRAME_KIND_HALL && r.micro_width == k_micro_map_size &&
                             r.micro_height == k_micro_map_size && r.mode == k_full_start_mode &&
                             r.door_frame == k_hall_door_frame
                         ? 1
                         : 0;
    const Tk1V1EntranceMenuRoute &route = *hall_route;
    const Tk1V1EntranceRouteEntry &first = route.entries[0];
    // A negative selected_mirror means that no mirror is chosen yet, which is the state this first
    // frame stands for. The first entry must also be present, of kind 1, and marked for both blit
    // and draw.
    f.route_ready = route.valid && route.route_kind == 1 && route.hall && route.selected_mirror < 0 &&
                            route.entry_count >= 1 && first.present && first.kind == 1 && first.blit && first.draw
                        ? 1
                        : 0;
    // Reported for readers of the record only; it does not take part in ready below.
    f.blocked_until_champion = route.valid && route.needs_champion && !route.enter_allowed ? 1 : 0;
    f.ready = f.plan_ready && f.render_ready && f.route_ready && outcome->code == TK1_V1_OUTCOME_ENTER ? 1 : 0;
    // Steps and route are filled in only for a ready frame. Otherwise route stays 0, and the later
    // comparisons with TK1_HOC_FIRST_FRAME_STEPS fail without needing a separate error value.
    if (f.ready) {
        f.steps[0] = Tk1V1HocRenderStep{1, TK1_HOC_STEP_ENTRANCE};
        f.steps[1] = Tk1V1HocRenderStep{1, TK1_HOC_STEP_HALL};
        f.steps[2] = Tk1V1HocRenderStep{1, TK1_HOC_STEP_CHAMPION_WAIT};
        f.route = TK1_HOC_FIRST_FRAME_STEPS;
    }
    return 1;
}

// Carries the first frame over into a plan for the host. The steps are copied, so the plan does
// not depend on the first frame record staying alive.
int tk1_v1_startup_hoc_host_render_plan_from_first_frame_pc34(const Tk1V1HocFirstFrame *first,
                                                              Tk1V1HocHostRenderPlan *out) {
    if (!out) return 0;
    *out = Tk1V1HocHostRenderPlan{};
    if (!first) return 0;
    out->valid = 1;
    out->route = first->route;
    out->frame_kind = first->frame_kind;
    out->values[0] = first->values[0];
    out->values[1] = first->values[1];
    std::memcpy(out->steps, first->steps, sizeof out->steps);
    // Checks the route and the step order again besides the ready flag, so a first frame marked
    // ready by other means, but with missing or swapped steps, gives no ready plan.
    out->ready = first->valid && first->ready && first->route == TK1_HOC_FIRST_FRAME_STEPS && steps_present(first->steps)
                     ? 1
                     : 0;
    return 1;
}

int tk1_v1_startup_hoc_packaged_full_graphics_proof_from_host_plan_pc34(const Tk1V1HocHostRenderPlan *plan,
                                                                        Tk1V1HocPackagedProof *out) {
    if (!out) return 0;
    *out = Tk1V1HocPackagedProof{};
    if (!plan) return 0;
    out->valid = 1;
    // Points at a constant with static lifetime, so the record can be copied freely and nobody
    // frees the name.
    out->name = k_proof_name;
    out->route = plan->route;
    out->frame_kind = plan->frame_kind;
    out->values[0] = plan->values[0];
    out->values[1] = plan->values[1];
    out->ready = plan->valid && plan->ready ? 1 : 0;
    return 1;
}

int tk1_v1_startup_hoc_production_full_start_hook_from_proof_pc34(const Tk1V1HocPackagedProof *proof,
                                                                  Tk1V1HocProductionHook *out) {
    if (!out) return 0;
    *out = Tk1V1HocProductionHook{};
    if (!proof) return 0;
    out->valid = 1;
    out->route = proof->route;
    out->frame_kind = proof->frame_kind;
    out->values[0] = proof->values[0];
    out->values[1] = proof->values[1];
    // Tests the frame kind and the 5 by 5 size that were carried along unchanged from the first
    // frame. This catches a proof whose ready flag and values do not belong together.
    out->ready = proof->valid && proof->ready && proof->frame_kind == TK1_HOC_FRAME_KIND_HALL &&
                         proof->values[0] == k_micro_map_size && proof->values[1] == k_micro_map_size
                     ? 1
                     : 0;
    return 1;
}

// Brings the four earlier stages together with the launch facts. All five inputs are required, and
// the four ready flags are copied one by one so that the stage that failed stays visible.
int tk1_v1_startup_hoc_full_start_production_receipt_pc34(const Tk1V1HocFirstFrame *first,
                                                          const Tk1V1HocHostRenderPlan *plan,
                                                          const Tk1V1HocPackagedProof *proof,
                                                          const Tk1V1HocProductionHook *hook,
                                                          const Tk1V1HocLaunchFacts *launch, Tk1V1HocProduction *out) {
    if (!out) return 0;
    *out = Tk1V1HocProduction{};
    if (!first || !plan || !proof || !hook || !launch) return 0;
    Tk1V1HocProduction &p = *out;
    p.valid = 1;
    p.first_frame_ready = first->ready;
    p.plan_ready = plan->ready;
    p.proof_ready = proof->ready;
    p.hook_ready = hook->ready;
    p.outcome = first->outcome;
    p.route = hook->route;
    p.launch = *launch;
    // This is the size of the hall map from the launch facts, not the 5 by 5 micro map. It becomes
    // the reference that the capture facts are compared with later, and zero or negative sizes
    // keep production from being ready.
    p.map_width = launch->hall_map_width;
    p.map_height = launch->hall_map_height;
    p.render_commands = first->route;
    p.ready = p.first_frame_ready && p.plan_ready && p.proof_ready && p.hook_ready && p.map_width > 0 &&
                      p.map_height > 0
                  ? 1
                  : 0;
    return 1;
}

int tk1_v1_startup_hoc_full_graphics_capture_artifact_from_production_pc34(const Tk1V1HocProduction *production,
                                                                           Tk1V1HocCaptureArtifact *out) {
    if (!out) return 0;
    *out = Tk1V1HocCaptureArtifact{};
    if (!production) return 0;
    out->valid = 1;
    out->route = production->route;
    out->map_width = production->map_width;
    out->map_height = production->map_height;
    out->render_commands = production->render_commands;
    // The route here is the number of first frame steps, handed down through plan, proof and hook.
    // It is unrelated to the route bits of the capture ownership further down.
    out->ready = production->ready && production->route == TK1_HOC_FIRST_FRAME_STEPS ? 1 : 0;
    return 1;
}

// Compares what the host says it captured with what production expected. Geometry, pixels, chain
// and values are judged separately, and passed needs all four plus a ready artifact.
int tk1_v1_startup_hoc_full_graphics_capture_proof_receipt_pc34(const Tk1V1HocCaptureArtifact *artifact,
                                                                const Tk1V1HocCaptureFacts *facts,
                                                                Tk1V1HocCaptureProof *out) {
    if (!out) return 0;
    *out = Tk1V1HocCaptureProof{};
    if (!artifact || !facts) return 0;
    Tk1V1HocCaptureProof &c = *out;
    const Tk1V1PresentedCaptureFacts &p = facts->presented;
    c.valid = 1;
    c.presented = p;
    c.map_width = facts->map_width;
    c.map_height = facts->map_height;
    c.render_commands = facts->render_commands;
    // A lower bound and not an exact size, so scaled-up captures such as 640 by 400 pass too.
    c.geometry = p.width >= 320 && p.height >= 200 ? 1 : 0;
    // A frame hash of 0 counts as no picture, even if the buffer is large enough.
    c.pixels = p.valid && covers(p.width, p.height, p.bytes) && p.frame_hash ? 1 : 0;
    // Recomputed from the capture's own values with its serial as the last argument. The ownership
    // receipt passes the whole route in that place, so the two chain hashes are not
    // interchangeable.
    c.chain = p.valid && p.chain_hash == tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(
                                             p.width, p.height, p.bytes, p.frame_hash, p.serial)
                  ? 1
                  : 0;
    c.values_match = facts->route == artifact->route && facts->map_width == artifact->map_width &&
                             facts->map_height == artifact->map_height &&
                             facts->render_commands == artifact->render_commands
                         ? 1
                         : 0;
    c.passed = artifact->valid && artifact->ready && c.geometry && c.pixels && c.chain && c.values_match ? 1 : 0;
    return 1;
}

int tk1_v1_startup_hoc_full_graphics_runtime_apply_receipt_pc34(const Tk1V1HocCaptureProof *proof,
                                                                Tk1V1HocRuntimeApply *out) {
    if (!out) return 0;
    *out = Tk1V1HocRuntimeApply{};
    if (!proof) return 0;
    out->valid = 1;
    out->ready = proof->valid && proof->passed ? 1 : 0;
    // These sizes are the ones reported with the capture, not the artifact's. They are copied even
    // when the proof did not pass, so only ready says whether they agree with production.
    out->map_width = proof->map_width;
    out->map_height = proof->map_height;
    out->render_commands = proof->render_commands;
    return 1;
}

// Confirms that the viewport showed no things while the hall was drawn, and that it describes the
// same map and number of render commands as the applied capture.
int tk1_v1_startup_hoc_full_graphics_thing_suppression_receipt_pc34(const Tk1V1HocRuntimeApply *apply,
                                                                    const Tk1V1HocViewportFacts *viewport,
                                                                    Tk1V1HocThingSuppression *out) {
    if (!out) return 0;
    *out = Tk1V1HocThingSuppression{};
    if (!apply || !viewport) return 0;
    out->valid = 1;
    out->lanes_empty = 1;
    // One non-zero lane clears the flag for good, because each round combines the result so far
    // with the next lane. A negative value counts as non-zero as well.
    for (int32_t lane : viewport->thing_lanes) out->lanes_empty = out->lanes_empty && lane == 0;
    out->values_match = viewport->map_width == apply->map_width && viewport->map_height == apply->map_height &&
                                viewport->render_commands == apply->render_commands
                            ? 1
                            : 0;
    out->ready = apply->ready && out->lanes_empty && out->values_match ? 1 : 0;
    return 1;
}

// Because suppression->ready already includes the apply stage it was built from, the test of apply
// matters when a caller pairs records from different runs.
int tk1_v1_startup_hoc_full_graphics_production_consumer_receipt_pc34(const Tk1V1HocRuntimeApply *apply,
                                                                      const Tk1V1HocThingSuppression *suppression,
                                                                      Tk1V1HocProductionConsumer *out) {
    if (!out) return 0;
    *out = Tk1V1HocProductionConsumer{};
    if (!apply || !suppression) return 0;
    out->valid = 1;
    out->ready = apply->ready && suppression->ready ? 1 : 0;
    return 1;
}

// Runs the chain on one set of host facts and keeps each stage's record inside the probe. For
// another title it returns 1 with a zeroed record, so callers need valid to tell "not concerned"
// from "probed".
int tk1_v1_startup_hoc_full_graphics_host_probe_receipt_pc34(const Tk1V1HocProbeFacts *facts,
                                                             Tk1V1HocHostProbe *out) {
    if (!out) return 0;
    *out = Tk1V1HocHostProbe{};
    if (!facts) return 0;
    if (!is_tk1(facts->game_id)) return 1;
    Tk1V1HocHostProbe &h = *out;
    if (!tk1_v1_startup_handoff_post_launch_plan_pc34("tk1", &h.plan)) return 0;
    // The order of these calls is fixed, since each one reads records that the ones before it
    // wrote into h. Their return values can be ignored: they return 0 just for null pointers, and
    // all arguments here are addresses of existing objects. A failed check travels on through the
    // ready flags.
    tk1_v1_startup_hoc_first_frame_receipt_pc34(&h.plan, &facts->outcome, &facts->hall_route, &h.first_frame);
    tk1_v1_startup_hoc_host_render_plan_from_first_frame_pc34(&h.first_frame, &h.render_plan);
    tk1_v1_startup_hoc_packaged_full_graphics_proof_from_host_plan_pc34(&h.render_plan, &h.proof);
    tk1_v1_startup_hoc_production_full_start_hook_from_proof_pc34(&h.proof, &h.hook);
    tk1_v1_startup_hoc_full_start_production_receipt_pc34(&h.first_frame, &h.render_plan, &h.proof, &h.hook,
                                                          &facts->launch, &h.production);
    tk1_v1_startup_hoc_full_graphics_capture_artifact_from_production_pc34(&h.production, &h.artifact);
    tk1_v1_startup_hoc_full_graphics_capture_proof_receipt_pc34(&h.artifact, &facts->capture, &h.capture_proof);
    tk1_v1_startup_hoc_full_graphics_runtime_apply_receipt_pc34(&h.capture_proof, &h.apply);
    tk1_v1_startup_hoc_full_graphics_thing_suppression_receipt_pc34(&h.apply, &facts->viewport, &h.suppression);
    tk1_v1_startup_hoc_full_graphics_production_consumer_receipt_pc34(&h.apply, &h.suppression, &h.consumer);
    h.valid = 1;
    h.ready = h.apply.ready && h.consumer.ready ? 1 : 0;
    return 1;
}

// Joins the start of the chain with its far end: the frame that was planned and the viewport that
// was found free of things.
int tk1_v1_startup_hoc_render_consumer_from_first_frame_and_thing_pc34(const Tk1V1HocFirstFrame *first,
                                                                       const Tk1V1HocThingSuppression *suppression,
                                                                       Tk1V1HocRenderConsumer *out) {
    if (!out) return 0;
    *out = Tk1V1HocRenderConsumer{};
    if (!first || !suppression) return 0;
    out->valid = 1;
    out->ready = first->ready && suppression->ready ? 1 : 0;
    return 1;
}

int tk1_v1_startup_hoc_fallback_draw_ownership_receipt_pc34(const Tk1V1HocRenderConsumer *render,
                                                            const Tk1V1HocCaptureProof *proof,
                                                            Tk1V1HocFallbackOwnership *out) {
    if (!out) return 0;
    *out = Tk1V1HocFallbackOwnership{};
    if (!render || !proof) return 0;
    Tk1V1HocFallbackOwnership &f = *out;
    f.valid = 1;
    f.uses_owned_receipt = render->ready;
    // The backing picture is the presented frame itself, proven by its
    // capture; without that proof the host could only show a stand-in.
    f.consumes_backing_asset = proof->passed && proof->pixels;
    // Both halves are needed: a ready consumer without a proven capture, or a proven capture
    // without a ready consumer, leaves the fallback unrejected and ready at 0.
    f.rejects_fallback = f.uses_owned_receipt && f.consumes_backing_asset ? 1 : 0;
    f.ready = f.rejects_fallback;
    return 1;
}

// Runs the champion mirror helpers on the fixed sample to show that the host can build the drawing
// itself. The helpers run even when ownership is not ready, so helpers_ready and ready can differ
// and show which side failed.
int tk1_v1_startup_hoc_owned_host_draw_receipt_pc34(const Tk1V1HocFallbackOwnership *ownership,
                                                    Tk1V1HocOwnedHostDraw *out) {
    if (!out) return 0;
    *out = Tk1V1HocOwnedHostDraw{};
    if (!ownership) return 0;
    Tk1V1HocOwnedHostDraw &o = *out;
    o.valid = 1;
    const int sensor_ok = TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(
        k_sample_sensor_type, k_sample_sensor_data, k_sample_sensor_extra, k_sample_wall_side, k_sample_wall_side,
        &o.sensor);
    // Reads the sensor record that the call before has just filled, so the two calls cannot change
    // places.
    const int render_ok = TK1_V1_ChampionMirror_BuildRenderReceiptPc34(&o.sensor, &o.render);
    // The portrait number must come back as the 13 that was put in, so a helper that reports
    // success for some other portrait does not count.
    o.helpers_ready = sensor_ok && render_ok && o.sensor.is_mirror && o.sensor.portrait_number == k_sample_sensor_data
                          ? 1
                          : 0;
    o.ready = ownership->ready && o.helpers_ready && o.render.valid && o.render.drawable &&
                      o.render.portrait_graphic == TK1_HOC_PORTRAIT_GRAPHIC
                  ? 1
                  : 0;
    return 1;
}

// Hashes the three route flags, then the size, byte count and hash of the frame. Without a
// presented capture the frame words are left out, and the result covers the flags alone.
uint32_t tk1_v1_startup_hoc_capture_route_hash_pc34(int32_t mac_window, int32_t release_app, int32_t host_window,
                                                    const Tk1V1PresentedCaptureFacts *presented) {
    uint32_t h = k_basis;
    // Flags are reduced to 0 or 1 first, so a caller passing 4 for "set" gets the same hash as one
    // passing 1. The ownership check relies on this when it compares two hashes.
    const int32_t bits[3] = {mac_window ? 1 : 0, release_app ? 1 : 0, host_window ? 1 : 0};
    for (int i = 0; i < 3; ++i) h = fold(h, k_route_bit_tags[i] ^ (uint32_t)bits[i]);
    if (presented) {
        h = fold(h, (uint32_t)presented->width);
        h = fold(h, (uint32_t)presented->height);
        h = fold(h, presented->bytes);
        h = fold(h, presented->frame_hash);
    }
    h ^= k_route_tag;
    // Never returns 0, so a computed hash can be told apart from the 0 of a cleared record.
    return h ? h : 1u;
}

// Decides whether the presented capture belongs to the release app in its own host window. It
// takes the frame from the probe, publishes it, and compares the hashes of the published receipt
// with its own.
int tk1_v1_startup_hoc_release_app_capture_ownership_receipt_pc34(
    const Tk1V1HocHostProbe *probe, const Tk1V1HocRenderConsumer *render, const Tk1V1HocFallbackOwnership *fallback,
    const Tk1V1HocOwnedHostDraw *owned, int32_t mac_window, int32_t release_app, int32_t host_window,
    Tk1V1HocCaptureOwnership *out) {
    if (!out) return 0;
    *out = Tk1V1HocCaptureOwnership{};
    if (!probe || !render || !fallback || !owned) return 0;
    Tk1V1HocCaptureOwnership &o = *out;
    o.valid = 1;
    o.mac_window = mac_window ? 1 : 0;
    o.release_app = release_app ? 1 : 0;
    o.host_window = host_window ? 1 : 0;
    // Bit 0 is the Mac window, bit 1 the release app and bit 2 the host window. Mac window and
    // host window without the release app give 1 + 4 = 5, which route_matches below refuses
    // because it needs the whole route.
    o.route = o.mac_window | (o.release_app << 1) | (o.host_window << 2);
    const Tk1V1PresentedCaptureFacts &p = probe->capture_proof.presented;
    o.presented = p.valid ? 1 : 0;
    // Uses the whole route whatever the flags say, so a capture published over fewer route bits
    // does not reproduce this hash. The import and the capture fields compare against this same
    // value.
    o.chain_hash = o.presented ? tk1_v1_startup_hoc_presented_capture_chain_hash_pc34(
                                     p.width, p.height, p.bytes, p.frame_hash, TK1_HOC_CAPTURE_ROUTE_ALL)
                               : 0u;
    // The capture the host publishes is chained with the whole route; it
    // must recompute from the presented values.
    Tk1V1HocCapturePublish publish{};
    const int32_t flags[4] = {o.mac_window, o.release_app, o.host_window, o.presented};
    tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("tk1", flags, o.route ? o.route : -1, p.width,
                                                              p.height, p.bytes, p.frame_hash, &publish);
    o.chain_with_route = o.presented && publish.published && publish.chain_hash == o.chain_hash ? 1 : 0;
    o.route_hash = tk1_v1_startup_hoc_capture_route_hash_pc34(o.mac_window, o.release_app, o.host_window, &p);
    // Rebuilt from the bits of the published route and not from the flags above, so the two hashes
    // agree only if publishing kept the route as it was. Both use the same frame values, which
    // leaves the flags as the one possible difference.
    o.route_hash_check = tk1_v1_startup_hoc_capture_route_hash_pc34(
        (publish.route & 1) != 0, (publish.route & 2) != 0, (publish.route & 4) != 0, &p);
    o.route_matches = o.route == TK1_HOC_CAPTURE_ROUTE_ALL && o.route_hash == o.route_hash_check ? 1 : 0;
    o.host_probe_ready = probe->valid && probe->ready;
    o.first_frame_ready = probe->first_frame.ready;
    o.render_consumer_ready = render->ready;
    o.fallback_ready = fallback->ready;
    o.owned_draw_ready = owned->ready;
    // Repeats the ready flags of the separate stages instead of relying on the last one, since the
    // caller hands in probe, render, fallback and owned as separate records that need not come
    // from one run.
    o.ready = o.host_probe_ready && o.route_matches && o.presented && o.chain_with_route && o.first_frame_ready &&
                      o.render_consumer_ready && o.fallback_ready && o.owned_draw_ready
                  ? 1
                  : 0;
    return 1;
}

// Links the save side and the picture side: a resume that is ready is not enough unless the
// capture is owned as well.
int tk1_v1_startup_hoc_save_capture_host_readiness_receipt_pc34(const Tk1V1RuntimeHandoffReceipt *resume,
                                                                const Tk1V1HocCaptureOwnership *ownership,
                                                                Tk1V1HocSaveCaptureReadiness *out) {
    if (!out) return 0;
    *out = Tk1V1HocSaveCaptureReadiness{};
    if (!resume || !ownership) return 0;
    out->valid = 1;
    out->resume_ready = resume->valid && resume->resume_ready ? 1 : 0;
    out->capture_owned = ownership->ready;
    out->ready = out->resume_ready && out->capture_owned ? 1 : 0;
    return 1;
}

int tk1_v1_startup_save_resume_capture_receipt_pc34(const Tk1V1HandoffOutcome *outcome,
                                                    const Tk1V1OutcomeApplication *application,
                                                    const Tk1V1RuntimeHandoffReceipt *resume,
                                                    const Tk1V1HocSaveFacts *save, Tk1V1SaveResumeCapture *out) {
    if (!out) return 0;
    *out = Tk1V1SaveResumeCapture{};
    if (!outcome || !application || !resume || !save) return 0;
    Tk1V1SaveResumeCapture &s = *out;
    s.valid = 1;
    // The outcome must ask for a resume and the application must have carried it out as one. An
    // application that was applied for another purpose does not count.
    s.resume_applied = outcome->code == TK1_V1_OUTCOME_RESUME && application->applied && application->resume ? 1 : 0;
    s.resume_loaded = application->resume_loaded ? 1 : 0;
    s.resume_ready = resume->valid && resume->resume_ready ? 1 : 0;
    // Valid is tested here too, because a zeroed receipt has blocked and no_runtime at 0 and would
    // otherwise pass as not blocked.
    s.not_blocked = resume->valid && !resume->blocked && !resume->no_runtime ? 1 : 0;
    s.save_present = save->present && save->format == TK1_HOC_SAVE_FORMAT_PC34 ? 1 : 0;
    s.save_format = save->format;
    s.ready = s.resume_applied && s.resume_loaded && s.resume_ready && s.not_blocked && s.save_present ? 1 : 0;
    return 1;
}

// Keeps a copy of all the route flags next to the verdict, so a missing route can be found from
// the record alone. A single route at 0 is enough to withhold support.
int tk1_v1_complete_support_receipt_pc34(const Tk1V1CompleteSupportFacts *routes, Tk1V1CompleteSupport *out) {
    if (!out) return 0;
    *out = Tk1V1CompleteSupport{};
    if (!routes) return 0;
    const Tk1V1CompleteSupportFacts &r = *routes;
    out->valid = 1;
    out->routes = r;
    out->ready = r.source_visible_startup && r.entrance_to_hoc && r.hoc_render_route && r.host_app_capture_route &&
                         r.save_corpus_route && r.original_save_roundtrip_route
                     ? 1
                     : 0;
    return 1;
}

// Final summary over probe, ownership and complete support. The three flags are stored separately
// because complete support already depends on ownership through its host app route, and a reader
// could not otherwise tell the cause.
int tk1_v1_startup_hoc_boot_full_graphics_receipt_pc34(const Tk1V1HocHostProbe *probe,
                                                       const Tk1V1HocCaptureOwnership *ownership,
                                                       const Tk1V1CompleteSupport *complete,
                                                       Tk1V1HocBootFullGraphics *out) {
    if (!out) return 0;
    *out = Tk1V1HocBootFullGraphics{};
    if (!probe || !ownership || !complete) return 0;
    out->valid = 1;
    out->host_probe_ready = probe->ready;
    out->ownership_ready = ownership->ready;
    out->complete_ready = complete->ready;
    out->ready = out->host_probe_ready && out->ownership_ready && out->complete_ready ? 1 : 0;
    return 1;
}

// Runs the whole proof from one set of host facts: probe, capture ownership, media, entering a new
// game, resuming a save, then the summaries. Later steps read records stored in b by earlier ones,
// so the order must stay. On a return of 0 some records in b may already be filled, but b.valid is
// still 0. A null or empty resume_path is allowed.
int tk1_v1_startup_hoc_boot_complete_support_from_host_facts_pc34(const Tk1V1HocProbeFacts *facts,
                                                                  int32_t mac_window, int32_t release_app,
                                                                  int32_t host_window, const char *resume_path,
                                                                  Tk1V1HocBootCompleteSupport *out) {
    if (!out) return 0;
    *out = Tk1V1HocBootCompleteSupport{};
    if (!facts) return 0;
    if (!is_tk1(facts->game_id)) return 1;
    Tk1V1HocBootCompleteSupport &b = *out;
    if (!tk1_v1_startup_hoc_full_graphics_host_probe_receipt_pc34(facts, &b.probe)) return 0;
    const Tk1V1HocHostProbe &h = b.probe;
    tk1_v1_startup_hoc_render_consumer_from_first_frame_and_thing_pc34(&h.first_frame, &h.suppression,
                                                                       &b.render_consumer);
    tk1_v1_startup_hoc_fallback_draw_ownership_receipt_pc34(&b.render_consumer, &h.capture_proof, &b.fallback);
    tk1_v1_startup_hoc_owned_host_draw_receipt_pc34(&b.fallback, &b.owned);
    tk1_v1_startup_hoc_release_app_capture_ownership_receipt_pc34(&h, &b.render_consumer, &b.fallback, &b.owned,
                                                                  mac_window, release_app, host_window, &b.ownership);

    if (!tk1_v1_startup_full_graphics_media_receipt_pc34("tk1", &b.media)) return 0;
    Tk1V1HandoffOutcome enter{};
    tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(1, TK1_V1_ENTRANCE_ENTER, &enter);
    // Entering the hall starts a new game, so an application record with nothing resumed or loaded
    // goes with it.
    const Tk1V1OutcomeApplication entered{};
    tk1_v1_startup_full_graphics_runtime_handoff_receipt_for_media_pc34("tk1", "tk1", &b.media, &enter, &entered,
                                                                        &b.enter);

    corpus_facts(b.corpus);
    Tk1V1HocSaveFacts save{};
    // Three conditions open the save: a counted PC34 row, a corpus without roundtrip failures, and
    // a path to name it. If one is missing, the format stays 0 and the resume below is marked as
    // not loaded.
    save.present = b.corpus.pc34 > 0 && b.corpus.roundtrip && b.corpus.first_pc34_path[0] ? 1 : 0;
    save.format = save.present ? TK1_HOC_SAVE_FORMAT_PC34 : 0;
    std::snprintf(save.path, sizeof save.path, "%s", b.corpus.first_pc34_path);
    Tk1V1HandoffOutcome resume{};
    tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(1, TK1_V1_ENTRANCE_RESUME, &resume);
    Tk1V1OutcomeApplication resumed{};
    resumed.applied = 1;
    resumed.resume = 1;
    // The resume is loaded only from an original save the corpus proved.
    resumed.resume_loaded = save.present;
    // The path is a label passed along with the resume: a null or empty argument is replaced by a
    // fixed text, so the field is not left blank. Whether the resume counts as loaded was decided
    // by the corpus above and not by this path.
    std::snprintf(resumed.resume_path, sizeof resumed.resume_path, "%s",
                  resume_path && *resume_path ? resume_path : "tk1-original-save");
    tk1_v1_startup_full_graphics_runtime_handoff_receipt_for_media_pc34("tk1", "tk1", &b.media, &resume, &resumed,
                                                                        &b.resume);
    // Needs both b.resume from the call above and b.ownership from the picture side, which is why
    // the save checks come after the capture stages.
    tk1_v1_startup_hoc_save_capture_host_readiness_receipt_pc34(&b.resume, &b.ownership, &b.save_capture);
    tk1_v1_startup_save_resume_capture_receipt_pc34(&resume, &resumed, &b.resume, &save, &b.save_resume);

    Tk1V1CompleteSupportFacts routes{};
    // Each route flag is taken from records already built in this call, so the summary adds no
    // evidence of its own and must come last.
    routes.source_visible_startup = tk1_v1_startup_source_visible_handoff_required_pc34("tk1") && b.media.valid &&
                                            b.enter.valid && b.enter.sequence_complete && b.enter.new_game_path
                                        ? 1
                                        : 0;
    routes.entrance_to_hoc = h.first_frame.ready && b.enter.first_entry_ready ? 1 : 0;
    routes.hoc_render_route = h.render_plan.ready && h.proof.ready && h.production.ready ? 1 : 0;
    routes.host_app_capture_route = b.ownership.ready;
    // Both save receipts are required: one ties the resume to the owned capture, the other to a
    // save proven by the corpus. With no corpus folder set, this route and the next stay 0, and
    // complete support is not ready.
    routes.save_corpus_route = b.save_capture.ready && b.save_resume.ready ? 1 : 0;
    routes.original_save_roundtrip_route = b.corpus.roundtrip;
    tk1_v1_complete_support_receipt_pc34(&routes, &b.complete);
    tk1_v1_startup_hoc_boot_full_graphics_receipt_pc34(&h, &b.ownership, &b.complete, &b.full_graphics);
    // Says that the whole sequence ran, not that it succeeded. Callers find the overall verdict in
    // b.full_graphics.ready.
    b.valid = 1;
    return 1;
}
