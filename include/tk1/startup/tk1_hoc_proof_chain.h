// The proof that a title A start reached the hall of champions the way the
// original does: from the launch's post-launch plan and its outcome through
// the hall's first frame, its render plan and the captured frame the host
// presented, to the ownership of that capture and, with a configured corpus
// of original saves, the resume route. Each stage takes the stages before
// it and carries a ready flag; a stage whose input is not ready is still
// built (valid, not ready), so the boot summary can say where a start fell
// short.
//
// Every builder clears its output, answers 0 only for a missing input or
// output pointer, and 1 otherwise. For a game other than "tk1" the host
// probe and the complete-support builder clear their output and answer 1.
#pragma once
#include <cstdint>

#include "tk1/startup/tk1_hoc_boot_receipts.h"
#include "tk1/startup/tk1_startup_handoff.h"

enum : int32_t {
    TK1_HOC_STEP_ENTRANCE = 1,       // the entrance drawn
    TK1_HOC_STEP_CHAMPION_WAIT = 2,  // the hall waiting for a champion choice
    TK1_HOC_STEP_HALL = 3,           // the hall before a mirror is selected
    TK1_HOC_FIRST_FRAME_STEPS = 3,
    TK1_HOC_FRAME_KIND_HALL = 255,
    TK1_HOC_SAVE_FORMAT_PC34 = 5,
};

struct Tk1V1HocRenderStep {
    int32_t present;
    int32_t kind;  // TK1_HOC_STEP_*
};

struct Tk1V1HocFirstFrame {
    int32_t valid, ready;
    int32_t outcome;
    int32_t plan_ready;    // the plan plays the title and the entrance
    int32_t render_ready;  // the entrance's full-start render reads 255, 5, 5, 6 at door frame 9
    int32_t route_ready;   // the hall route, no mirror selected, first entry ready
    int32_t blocked_until_champion;
    int32_t frame_kind;        // 255
    int32_t values[2];         // the micro map's 5 x 5
    int32_t mode;              // 6
    int32_t door_frame;        // 9
    int32_t route;             // the number of render steps present
    Tk1V1HocRenderStep steps[TK1_HOC_FIRST_FRAME_STEPS];
    const char *provenance;
};
int tk1_v1_startup_hoc_first_frame_receipt_pc34(const Tk1V1PostLaunchPlan *plan, const Tk1V1HandoffOutcome *outcome,
                                                 const Tk1V1EntranceMenuRoute *hall_route, Tk1V1HocFirstFrame *out);

struct Tk1V1HocHostRenderPlan {
    int32_t valid, ready;
    int32_t route;
    int32_t frame_kind, values[2];
    Tk1V1HocRenderStep steps[TK1_HOC_FIRST_FRAME_STEPS];
};
int tk1_v1_startup_hoc_host_render_plan_from_first_frame_pc34(const Tk1V1HocFirstFrame *first,
                                                              Tk1V1HocHostRenderPlan *out);

struct Tk1V1HocPackagedProof {
    int32_t valid, ready;
    int32_t route, frame_kind, values[2];
    const char *name;  // "tk1-v1-hoc-first-frame-full-graphics"
};
int tk1_v1_startup_hoc_packaged_full_graphics_proof_from_host_plan_pc34(const Tk1V1HocHostRenderPlan *plan,
                                                                        Tk1V1HocPackagedProof *out);

struct Tk1V1HocProductionHook {
    int32_t valid, ready;
    int32_t route, frame_kind, values[2];
};
int tk1_v1_startup_hoc_production_full_start_hook_from_proof_pc34(const Tk1V1HocPackagedProof *proof,
                                                                  Tk1V1HocProductionHook *out);

// What the launch knew of the hall: its map and the launch-path flags.
struct Tk1V1HocLaunchFacts {
    int32_t hall_map_width, hall_map_height;
    int32_t started_from_launcher;
    int32_t intro_bypassed;
};
struct Tk1V1HocProduction {
    int32_t valid, ready;
    int32_t first_frame_ready, plan_ready, proof_ready, hook_ready;
    int32_t outcome;
    int32_t route;
    int32_t map_width, map_height;
    int32_t render_commands;
    Tk1V1HocLaunchFacts launch;
};
int tk1_v1_startup_hoc_full_start_production_receipt_pc34(const Tk1V1HocFirstFrame *first,
                                                          const Tk1V1HocHostRenderPlan *plan,
                                                          const Tk1V1HocPackagedProof *proof,
                                                          const Tk1V1HocProductionHook *hook,
                                                          const Tk1V1HocLaunchFacts *launch, Tk1V1HocProduction *out);

struct Tk1V1HocCaptureArtifact {
    int32_t valid, ready;
    int32_t route, map_width, map_height, render_commands;
};
int tk1_v1_startup_hoc_full_graphics_capture_artifact_from_production_pc34(const Tk1V1HocProduction *production,
                                                                           Tk1V1HocCaptureArtifact *out);

// The presented hall frame as the host captured it, with the hall render
// values it reports for it.
struct Tk1V1HocCaptureFacts {
    Tk1V1PresentedCaptureFacts presented;
    int32_t route, map_width, map_height, render_commands;
};
struct Tk1V1HocCaptureProof {
    int32_t valid, passed;
    int32_t geometry, pixels, chain, values_match;
    int32_t map_width, map_height, render_commands;
    Tk1V1PresentedCaptureFacts presented;
};
int tk1_v1_startup_hoc_full_graphics_capture_proof_receipt_pc34(const Tk1V1HocCaptureArtifact *artifact,
                                                                const Tk1V1HocCaptureFacts *facts,
                                                                Tk1V1HocCaptureProof *out);

struct Tk1V1HocRuntimeApply {
    int32_t valid, ready;
    int32_t map_width, map_height, render_commands;
};
int tk1_v1_startup_hoc_full_graphics_runtime_apply_receipt_pc34(const Tk1V1HocCaptureProof *proof,
                                                                Tk1V1HocRuntimeApply *out);

// The dungeon view of the hall frame: the things it drew over the hall
// (every lane should be empty) and its map and command counts.
struct Tk1V1HocViewportFacts {
    int32_t thing_lanes[4];  // floor objects, creatures, projectiles, explosions
    int32_t map_width, map_height, render_commands;
};
struct Tk1V1HocThingSuppression {
    int32_t valid, ready;
    int32_t lanes_empty, values_match;
};
int tk1_v1_startup_hoc_full_graphics_thing_suppression_receipt_pc34(const Tk1V1HocRuntimeApply *apply,
                                                                    const Tk1V1HocViewportFacts *viewport,
                                                                    Tk1V1HocThingSuppression *out);

struct Tk1V1HocProductionConsumer {
    int32_t valid, ready;
};
int tk1_v1_startup_hoc_full_graphics_production_consumer_receipt_pc34(const Tk1V1HocRuntimeApply *apply,
                                                                      const Tk1V1HocThingSuppression *suppression,
                                                                      Tk1V1HocProductionConsumer *out);

// Everything the host knows when it asks for the hall's proof.
struct Tk1V1HocProbeFacts {
    const char *game_id;
    Tk1V1HandoffOutcome outcome;
    Tk1V1EntranceMenuRoute hall_route;
    Tk1V1HocLaunchFacts launch;
    Tk1V1HocCaptureFacts capture;
    Tk1V1HocViewportFacts viewport;
};
struct Tk1V1HocHostProbe {
    int32_t valid, ready;
    Tk1V1PostLaunchPlan plan;
    Tk1V1HocFirstFrame first_frame;
    Tk1V1HocHostRenderPlan render_plan;
    Tk1V1HocPackagedProof proof;
    Tk1V1HocProductionHook hook;
    Tk1V1HocProduction production;
    Tk1V1HocCaptureArtifact artifact;
    Tk1V1HocCaptureProof capture_proof;
    Tk1V1HocRuntimeApply apply;
    Tk1V1HocThingSuppression suppression;
    Tk1V1HocProductionConsumer consumer;
};
int tk1_v1_startup_hoc_full_graphics_host_probe_receipt_pc34(const Tk1V1HocProbeFacts *facts, Tk1V1HocHostProbe *out);

struct Tk1V1HocRenderConsumer {
    int32_t valid, ready;
};
int tk1_v1_startup_hoc_render_consumer_from_first_frame_and_thing_pc34(const Tk1V1HocFirstFrame *first,
                                                                       const Tk1V1HocThingSuppression *suppression,
                                                                       Tk1V1HocRenderConsumer *out);

// The host draws the hall from the owned receipt and its backing picture,
// never from a fallback picture of its own.
struct Tk1V1HocFallbackOwnership {
    int32_t valid, ready;
    int32_t uses_owned_receipt, consumes_backing_asset, rejects_fallback;
};
int tk1_v1_startup_hoc_fallback_draw_ownership_receipt_pc34(const Tk1V1HocRenderConsumer *render,
                                                            const Tk1V1HocCaptureProof *proof,
                                                            Tk1V1HocFallbackOwnership *out);

// The champion-mirror host draw built from the owned receipt, for a sample
// mirror sensor.
struct Tk1V1HocOwnedHostDraw {
    int32_t valid, ready;
    int32_t helpers_ready;  // the sensor and render helpers answered
    Tk1V1FrontWallSensor sensor;
    Tk1V1MirrorRenderReceipt render;
};
int tk1_v1_startup_hoc_owned_host_draw_receipt_pc34(const Tk1V1HocFallbackOwnership *ownership,
                                                    Tk1V1HocOwnedHostDraw *out);

struct Tk1V1HocCaptureOwnership {
    int32_t valid, ready;
    int32_t mac_window, release_app, host_window;
    int32_t route;  // the three bits
    int32_t presented, chain_with_route;
    uint32_t chain_hash;  // the presented frame's chain with route 7
    uint32_t route_hash, route_hash_check;
    int32_t route_matches;
    int32_t host_probe_ready, first_frame_ready, render_consumer_ready, fallback_ready, owned_draw_ready;
};
int tk1_v1_startup_hoc_release_app_capture_ownership_receipt_pc34(
    const Tk1V1HocHostProbe *probe, const Tk1V1HocRenderConsumer *render, const Tk1V1HocFallbackOwnership *fallback,
    const Tk1V1HocOwnedHostDraw *owned, int32_t mac_window, int32_t release_app, int32_t host_window,
    Tk1V1HocCaptureOwnership *out);
// The route fingerprint of the ownership receipt: the three route bits and
// the frame values folded with their own tags.
uint32_t tk1_v1_startup_hoc_capture_route_hash_pc34(int32_t mac_window, int32_t release_app, int32_t host_window,
                                                    const Tk1V1PresentedCaptureFacts *presented);

struct Tk1V1HocSaveCaptureReadiness {
    int32_t valid, ready;
    int32_t resume_ready, capture_owned;
};
int tk1_v1_startup_hoc_save_capture_host_readiness_receipt_pc34(const Tk1V1RuntimeHandoffReceipt *resume,
                                                                const Tk1V1HocCaptureOwnership *ownership,
                                                                Tk1V1HocSaveCaptureReadiness *out);

// The host's facts of an original save it can resume from.
struct Tk1V1HocSaveFacts {
    int32_t present;
    int32_t format;  // TK1_HOC_SAVE_FORMAT_PC34 for an original PC save
    char path[512];
};
struct Tk1V1SaveResumeCapture {
    int32_t valid, ready;
    int32_t resume_applied, resume_loaded, resume_ready, not_blocked, save_present;
    int32_t save_format;
};
int tk1_v1_startup_save_resume_capture_receipt_pc34(const Tk1V1HandoffOutcome *outcome,
                                                    const Tk1V1OutcomeApplication *application,
                                                    const Tk1V1RuntimeHandoffReceipt *resume,
                                                    const Tk1V1HocSaveFacts *save, Tk1V1SaveResumeCapture *out);

struct Tk1V1CompleteSupportFacts {
    int32_t source_visible_startup, entrance_to_hoc, hoc_render_route;
    int32_t host_app_capture_route, save_corpus_route, original_save_roundtrip_route;
};
struct Tk1V1CompleteSupport {
    int32_t valid, ready;
    Tk1V1CompleteSupportFacts routes;
};
int tk1_v1_complete_support_receipt_pc34(const Tk1V1CompleteSupportFacts *routes, Tk1V1CompleteSupport *out);

struct Tk1V1HocBootFullGraphics {
    int32_t valid, ready;
    int32_t host_probe_ready, ownership_ready, complete_ready;
};
int tk1_v1_startup_hoc_boot_full_graphics_receipt_pc34(const Tk1V1HocHostProbe *probe,
                                                       const Tk1V1HocCaptureOwnership *ownership,
                                                       const Tk1V1CompleteSupport *complete,
                                                       Tk1V1HocBootFullGraphics *out);

// The corpus facts the complete-support builder gathered from the configured
// corpus of original saves (none configured: all 0).
struct Tk1V1HocCorpusFacts {
    int32_t configured;
    int32_t original, pc34, part_envelope, roundtrip, runtime;
    int32_t verified, failed, runtime_attempted, runtime_adopted, runtime_failed;
    uint32_t hash;
    int32_t rejected, truncated;
    char first_pc34_path[512];
};
struct Tk1V1HocBootCompleteSupport {
    int32_t valid;
    Tk1V1HocHostProbe probe;
    Tk1V1HocRenderConsumer render_consumer;
    Tk1V1HocFallbackOwnership fallback;
    Tk1V1HocOwnedHostDraw owned;
    Tk1V1HocCaptureOwnership ownership;
    Tk1V1FullGraphicsMediaReceipt media;
    Tk1V1RuntimeHandoffReceipt enter, resume;
    Tk1V1HocSaveCaptureReadiness save_capture;
    Tk1V1HocCorpusFacts corpus;
    Tk1V1SaveResumeCapture save_resume;
    Tk1V1CompleteSupport complete;
    Tk1V1HocBootFullGraphics full_graphics;
};
// Runs the whole chain for the host's facts. The corpus is walked when
// GLIMMERAK_TK1_PC34_SAVE_CORPUS or GLIMMERAK_TK1_ORIGINAL_SAVE_DIR names a
// folder; the resume hand-off uses `resume_path` (or "tk1-original-save").
int tk1_v1_startup_hoc_boot_complete_support_from_host_facts_pc34(const Tk1V1HocProbeFacts *facts,
                                                                  int32_t mac_window, int32_t release_app,
                                                                  int32_t host_window, const char *resume_path,
                                                                  Tk1V1HocBootCompleteSupport *out);

// The boot summary of tk1_hoc_boot_receipts.h, also handing back the whole
// chain it was built from (when `chain` is given; cleared first).
int tk1_v1_startup_hoc_boot_probe_summary_with_chain_pc34(const Tk1V1HocHostFacts *facts,
                                                          Tk1V1HocBootProbeSummary *out,
                                                          Tk1V1HocBootCompleteSupport *chain);
