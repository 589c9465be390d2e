// The layer through which the game view runs title C's start menu. The
// game view keeps a handful of facts (active, save folder, last-session
// flag, slot mask, selected row) and calls one entry point per step:
//
//   after the launch     tk2_v1_boot_startup_launch_from_launch
//                        (scans the save folder, starts the title music;
//                        apply the receipt's host part and menu state)
//   each idle step       tk2_v1_boot_startup_advance_idle_from_snapshot
//   a key (host token)   tk2_v1_boot_startup_execute_glimmerak_input_from_snapshot
//   a click (320 x 200)  tk2_v1_boot_startup_execute_original_pointer_from_runtime_state
//                        (rect 407 starts a new game, rect 409 resumes the
//                        last session when there is one)
//   each frame           tk2_v1_boot_startup_view_model_receipt_from_snapshot
//                        and the ownership decision
//                        tk2_v1_boot_startup_render_ownership_receipt_from_runtime_state;
//                        draw the view model's commands (through
//                        tk2_v1_boot_startup_execute_draw_commands) only when
//                        the decision's owns and present are 1.
//
// Action receipts carry the phase: "GAME_LOAD" asks the game view to start
// a new game, request 2 to return to the launcher, apply_active with active
// 0 that the game view took a loaded session over. Results: 1 success, 0
// failure; outputs are cleared first.
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_startup_menu.h"

// Carries one set of start-menu facts through a chain of records to an answer on whether the menu
// frame is drawn. A snapshot yields a view model with the draw commands; the model feeds the
// full-start receipt and the host view, and the host view feeds the capture proof and the packaged
// receipt. The consumer receipt and then the host frame receipt are derived from the packaged one,
// while the ownership record judges the view model. Several later records embed earlier ones by
// value, so the order of the declarations matters and a field added to an early record enlarges
// those that hold it.
inline constexpr int TK2_START_VIEW_COMMANDS = 32;

// The profile and the save folder text are borrowed and must stay valid for the whole call. The
// functions take the snapshot as const, but that protects only the pointer values: the profile
// behind it stays writable, so a step can still change it. The functions ending in
// _from_runtime_state take these same six facts as separate arguments, in this order.
struct Tk2StartupSnapshot {
    Tk2BootProfile *profile;
    int32_t active;
    const char *save_folder;  // may be none
    int32_t has_last_session;
    int32_t slot_mask;
    int32_t selected;
};

// Facts shared by the receipts of the chain below.
struct Tk2StartTitleFacts {
    int32_t fetched, width, height, pitch;
};
struct Tk2StartPictureFacts {
    int32_t raw_present;
    uint32_t raw_check[2];  // expected (title) picture, menu picture
    uint32_t raw_bytes[2];
    int32_t decoded_ok;
    uint32_t decoded_check[2];
    uint32_t decoded_pixels[2];
};
struct Tk2StartPagingFacts {
    int32_t values[7];
    int32_t flag;
};
struct Tk2StartHudFacts {
    int32_t present;
    uint32_t found, check, bytes, interface_check, interface_bytes;
};
struct Tk2StartSpellFacts {
    int32_t present, count;
    uint32_t check;
};
// How many of these words survive depends on the record: the view model and the full-start, host
// view, packaged and consumer receipts hold all three, the proof facts keep just runtime_owns_2,
// and the ownership record keeps none.
struct Tk2StartOwnerWords {
    int32_t menu_owns_5, runtime_owns, runtime_owns_2;
};
struct Tk2StartRenderCounts {
    int32_t rows, texts, coloured_texts, highlights;
};

// Holds only 4-byte members and no pointers, 58 words or 232 bytes, so plain assignment gives a
// complete and independent copy. The view model holds this record twice, directly and inside
// host_view; a change made to one copy does not reach the other.
struct Tk2StartFullStartReceipt {
    int32_t valid;
    int32_t menu_owns;
    int32_t reserved[4];
    int32_t handoff_ready;
    int32_t expected_class, expected_id, expected_kind;
    int32_t geometry;
    Tk2StartTitleFacts title;
    int32_t menu_class, menu_id, menu_kind;
    Tk2StartPictureFacts pictures;
    Tk2StartPagingFacts paging;
    Tk2StartRenderCounts counts;
    int32_t layout_ready;
    int32_t kind4;
    int32_t render_ready;
    int32_t first_frame;
    Tk2StartHudFacts hud;
    Tk2StartOwnerWords owners;
    int32_t render_complete;
    int32_t complete;
    Tk2StartSpellFacts spells;
};

struct Tk2InterfaceRect14Receipt {
    int32_t ok;
    uint32_t check;
    int32_t entry_count;
    uint32_t placement_check;
    int32_t placement_count;
    uint32_t square_mask;
    int32_t largest_size;
};

// Not interchangeable with Tk2StartSpellFacts, although both have three words with a count and a
// check: this one begins with a result, the other with a presence word. The host view carries both
// kinds, these as its spell_gdat words.
struct Tk2ExtendedSpellReceipt {
    int32_t ok;
    int32_t count;
    uint32_t check;
};

// The host-view facts a capture proof covers, in their order.
struct Tk2StartProofFacts {
    int32_t menu_owns_frame, command_count, selected;
    int32_t reserved[4];
    int32_t handoff_ready;
    Tk2StartPagingFacts paging;
    int32_t expected_class, expected_id, expected_kind;
    Tk2StartTitleFacts title;
    int32_t menu_class, menu_id, menu_kind;
    Tk2StartPictureFacts pictures;
    Tk2StartRenderCounts counts;
    int32_t layout_ready, kind4, render_ready, first_frame;
    Tk2StartHudFacts hud;
    // The one owner word among the proof's facts. Two host views that differ only in menu_owns_5
    // or runtime_owns therefore look the same here.
    int32_t runtime_owns_2;
    Tk2StartSpellFacts spells;
    // Copying the facts copies the pointer and not the text, so the text must outlive each copy. A
    // comparison over the raw bytes would compare addresses; compare the characters instead.
    const char *phase_name;
};

// Keeps the facts by value, so they stay readable after the host view they came from is reused. It
// cannot hold the whole host view that way, because the host view itself contains a proof.
struct Tk2StartCaptureProof {
    int32_t ok;
    int32_t valid;
    int32_t full_start_valid;
    uint32_t check;
    int32_t title_consistent;
    int32_t kind4;
    int32_t menu_frame_ready, runtime_frame_ready;
    int32_t frame_path_ok;
    Tk2StartProofFacts facts;
};

// The picture checks, the HUD facts and the expected and menu ids are not direct members; they are
// reached through full_start. The proof needs them and is built from this record alone, so
// full_start must be filled before the proof is made.
struct Tk2StartHostViewReceipt {
    int32_t valid;
    int32_t menu_owns_frame;
    int32_t command_count;
    int32_t selected;
    int32_t has_commands;
    int32_t selection_valid, selection_valid_again;
    int32_t has_last_session_row, has_slot_row, has_new_game_row;
    int32_t geometry_passes;
    int32_t picture_usable;
    int32_t new_game_offered;
    int32_t reserved[4];
    int32_t handoff_ready;
    Tk2StartTitleFacts title;
    int32_t full_start_complete;
    Tk2StartPagingFacts paging;
    Tk2StartRenderCounts counts;
    int32_t layout_ready, kind4, render_ready, first_frame;
    Tk2StartOwnerWords owners;
    int32_t menu_frame_ready, runtime_frame_ready;
    int32_t rect14_result;
    Tk2InterfaceRect14Receipt rect14;
    int32_t spell_gdat_ok, spell_gdat_count;
    uint32_t spell_gdat_check;
    int32_t host_frame_decision;
    Tk2StartSpellFacts spells;
    const char *phase_name;  // "STARTUP" or "RUNTIME"
    Tk2StartFullStartReceipt full_start;
    int32_t proof_ok;
    Tk2StartCaptureProof proof;
};

// The proof's facts can be read here in two places, facts and proof.facts, and some of them again
// as single words. These are separate copies, so code that alters one must alter the others if
// they are to agree.
struct Tk2StartPackagedFullStart {
    int32_t ok;
    int32_t full_start_valid;
    int32_t proof_ok;
    uint32_t check;
    int32_t render_complete, full_start_complete, paging_flag;
    int32_t title_consistent, kind4, menu_frame_ready, runtime_frame_ready, frame_path_ok;
    int32_t handoff_ready;
    Tk2StartOwnerWords owners;
    int32_t menu_owns;
    int32_t menu_owns_frame;
    Tk2StartProofFacts facts;
    Tk2StartFullStartReceipt full_start;
    Tk2StartCaptureProof proof;
};

struct Tk2StartConsumerReceipt {
    int32_t ok;
    int32_t packaged_ok;
    uint32_t packaged_check;
    int32_t menu_owns_frame, menu_frame_ready;
    int32_t reserved[4];
    int32_t handoff_ready, first_frame;
    Tk2StartHudFacts hud;
    Tk2StartPictureFacts pictures;
    int32_t menu_picture_ready;
    int32_t command_count;
    int32_t kind4, menu_frame_ready_again, title_consistent;
    int32_t runtime_frame_ready;
    int32_t paging_flag, paging_ok;
    int32_t frame_ready;
    int32_t combined;
    int32_t full_start_complete;
    Tk2StartOwnerWords owners;
    Tk2StartTitleFacts title;
    Tk2StartPagingFacts paging;
    Tk2StartSpellFacts spells;
    // Comes from the caller, since the packaged receipt has no tick. The host frame stage takes no
    // tick either; there the value is found in its embedded consumer receipt.
    uint32_t tick;
    // These are buffers of the record's own, unlike phase_name below, and remain valid after the
    // source is gone. Each has room for TK2_START_PHASE_SIZE - 1 characters and the closing zero.
    char phase[TK2_START_PHASE_SIZE], phase_again[TK2_START_PHASE_SIZE];
    const char *phase_name;
};

struct Tk2StartHostFrameReceipt {
    int32_t ok;
    int32_t combined;
    int32_t menu_pictures_ok;
    int32_t kind4;
    int32_t menu_frame_ok, runtime_frame_ok, runtime_without_menu_frame;
    int32_t zero[2];
    uint32_t packaged_check;
    Tk2StartConsumerReceipt consumer;
};

// Repeats the host frame's facts as flat words and does not embed that receipt. Owning the frame
// is not enough to draw it: with owns 1 and present 0 the view model's commands must be left
// undrawn.
struct Tk2StartRenderOwnership {
    int32_t owns;
    int32_t packaged_ok;
    int32_t host_frame_ok, combined;
    int32_t host_frame_triple;
    int32_t command_count;
    int32_t non_empty, images, rectangles, texts;
    int32_t expected_picture;
    int32_t menu_picture_commands;
    int32_t title_present, title_decoded, title_fetched, title_width, title_height, title_pitch;
    int32_t zero;
    int32_t present, present_again;
    int32_t all_known, geometry_ok, picture_ok, handoff_ok;
    int32_t hud_present;
    Tk2StartPictureFacts pictures;
    Tk2StartSpellFacts spells;
    int32_t spell_ok;
    int32_t menu_frame_ok;
    // The host frame receipt's remaining facts.
    int32_t menu_pictures_ok, kind4, runtime_frame_ok, runtime_without_menu_frame;
    uint32_t packaged_check;
    int32_t full_start_complete;
};

struct Tk2StartViewModel {
    // A fixed array, so whatever fills it must be given its capacity, 32 commands. Readers stop at
    // command_count; with a count of 5 the commands are entries 0 to 4.
    Tk2StartDrawCommand commands[TK2_START_VIEW_COMMANDS];
    int32_t command_count;
    Tk2StartViewReceipt view;
    char phase[TK2_START_PHASE_SIZE];
    int32_t menu_owns_frame;
    char handoff_phase[TK2_START_PHASE_SIZE];
    int32_t menu_owns_input, reserved[2], handoff_ready;
    int32_t readiness[3], first_frame;
    Tk2StartOwnerWords owners;
    int32_t geometry, has_last_session_row, has_slot_row, has_new_game_row;
    int32_t presentation_complete;
    Tk2StartTitleFacts title;
    int32_t title_usable;
    // Stored with the model because the ownership stage gets the model without a separate tick,
    // while the consumer stage asks for one.
    uint32_t tick;
    Tk2StartFullStartReceipt full_start;
    Tk2StartHostViewReceipt host_view;
};

// --- Live entry points ----------------------------------------------------

int tk2_v1_boot_startup_launch_from_launch(const Tk2Launch *launch, Tk2StartLaunchReceipt *out);
// The integers stand side by side, so exchanging them still compiles. With slot mask 5 and
// selected row 1 swapped, the call would work with mask 1 and row 5.
int tk2_v1_boot_startup_launch_from_runtime_state(Tk2BootProfile *profile, int active,
                                                  const char *save_folder, int has_last_session,
                                                  int slot_mask, int selected,
                                                  Tk2StartLaunchReceipt *out);
// The snapshot is read-only, so a new menu state is not written back into it. The game view must
// update its own facts from the receipt before it takes the next snapshot, or the next step starts
// from old values.
int tk2_v1_boot_startup_advance_idle_from_snapshot(const Tk2StartupSnapshot *snapshot,
                                                   int changed, Tk2StartHostReceipt *out);
// The callback and its context belong together: the context is an untyped pointer, so the compiler
// cannot notice one that does not fit the callback. The outcome and the receipt are two separate
// outputs of the same step.
int tk2_v1_boot_startup_execute_glimmerak_input_from_snapshot(
    const Tk2StartupSnapshot *snapshot, int token, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *out);
// The position is in pixels of the 320 x 200 screen, x 0-319 and y 0-199, so a window position has
// to be scaled first. In a 640 x 400 window the point (300, 200) becomes (150, 100).
int tk2_v1_boot_startup_execute_original_pointer_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, int x, int y, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *out);
// Has no tick argument; a caller that must fix the tick uses the _tick form further below.
int tk2_v1_boot_startup_view_model_receipt_from_snapshot(const Tk2StartupSnapshot *snapshot,
                                                         Tk2StartViewModel *out);
int tk2_v1_boot_startup_host_view_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, uint32_t tick, Tk2StartHostViewReceipt *out);
// Receives the menu facts and not the view model the game view is about to draw. Pass the same
// facts that built that model: if the selected row changes between the two calls, the decision is
// about a different menu from the one drawn.
int tk2_v1_boot_startup_render_ownership_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, uint32_t tick, Tk2StartRenderOwnership *out);
// Takes no menu facts, so the selected row, the slot mask and the save folder are not inputs to
// this receipt or to the spell receipt below; both start from the profile.
int tk2_v1_boot_interface_rect14_host_receipt(const Tk2BootProfile *profile,
                                              Tk2InterfaceRect14Receipt *out);
int tk2_v1_boot_extended_spell_gdat_receipt(const Tk2BootProfile *profile,
                                            Tk2ExtendedSpellReceipt *out);

// --- Internal stages (also used by the start-screen captures) -------------

int tk2_v1_boot_startup_view_model_from_snapshot(const Tk2StartupSnapshot *snapshot,
                                                 Tk2StartDrawCommand *commands, int capacity,
                                                 int *count, Tk2StartViewReceipt *view,
                                                 char *phase, int phase_capacity,
                                                 int *menu_owns, char *handoff_phase,
                                                 int handoff_capacity, int *menu_owns_input,
                                                 int *reserved_0, int *reserved_1,
                                                 int *handoff_ready);
// The tick is an explicit argument here, which lets a capture repeat a frame with the same
// snapshot and the same tick.
int tk2_v1_boot_startup_view_model_receipt_from_snapshot_tick(
    const Tk2StartupSnapshot *snapshot, uint32_t tick, Tk2StartViewModel *out);
// Needs both inputs: the snapshot leads to the profile, and the model holds the commands and phase
// already built. It therefore comes after the model's own part and before the host view, which
// embeds this receipt.
int tk2_v1_boot_startup_fill_full_start_receipt(const Tk2StartupSnapshot *snapshot,
                                                const Tk2StartViewModel *model,
                                                Tk2StartFullStartReceipt *out);
// Takes the model alone, without profile or snapshot. The model's full_start has to be filled by
// then, since the host view carries a copy of that receipt.
int tk2_v1_boot_startup_fill_host_view_receipt(const Tk2StartViewModel *model,
                                               Tk2StartHostViewReceipt *out);
int tk2_v1_boot_startup_packaged_capture_proof_from_host_view(const Tk2StartHostViewReceipt *view,
                                                              Tk2StartCaptureProof *out);
// Works from the finished host view and asks for no snapshot, so the packaged receipt describes
// the frame that view was made for even if the menu has moved on.
int tk2_v1_boot_startup_packaged_full_start_receipt_from_host_view(
    const Tk2StartHostViewReceipt *view, Tk2StartPackagedFullStart *out);
// The tick joins the chain again at this stage. Pass the tick of the model behind the packaged
// receipt, or the consumer receipt will pair one frame's facts with another frame's time.
int tk2_v1_boot_startup_packaged_consumer_receipt_from_full_start(
    const Tk2StartPackagedFullStart *packaged, uint32_t tick, Tk2StartConsumerReceipt *out);
int tk2_v1_boot_startup_host_frame_receipt_from_consumer(const Tk2StartConsumerReceipt *consumer,
                                                         Tk2StartHostFrameReceipt *out);
// Judges a model that already exists, so the caller can decide about exactly the commands it
// holds. The profile must be the one the model was built from, as nothing in the argument types
// ties the two together.
int tk2_v1_boot_startup_render_ownership_from_view_model(const Tk2BootProfile *profile,
                                                         const Tk2StartViewModel *model,
                                                         Tk2StartRenderOwnership *out);

// --- Wrappers without callers ---------------------------------------------

int tk2_v1_boot_startup_host_facts_from_runtime_state(const Tk2BootProfile *profile, int active,
                                                      const char *save_folder,
                                                      int has_last_session, int slot_mask,
                                                      int selected, Tk2StartMenuHostFacts *out);
int tk2_v1_boot_startup_launch_from_snapshot(const Tk2StartupSnapshot *snapshot,
                                             Tk2StartLaunchReceipt *out);
int tk2_v1_boot_startup_launch_from_launch_snapshot(const Tk2Launch *launch,
                                                    const Tk2StartupSnapshot *snapshot,
                                                    Tk2StartLaunchReceipt *out);
int tk2_v1_boot_startup_advance_idle_from_runtime_state(Tk2BootProfile *profile, int active,
                                                        const char *save_folder,
                                                        int has_last_session, int slot_mask,
                                                        int selected, int changed,
                                                        Tk2StartHostReceipt *out);
int tk2_v1_boot_startup_execute_glimmerak_input_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, int token, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *out);
int tk2_v1_boot_startup_execute_pointer_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, int x, int y, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *out);
int tk2_v1_boot_startup_execute_pointer_from_snapshot(const Tk2StartupSnapshot *snapshot, int x,
                                                      int y, Tk2StartApplySession apply,
                                                      void *context, Tk2StartMenuOutcome *outcome,
                                                      Tk2StartActionReceipt *out);
// 1 first layout rectangle (rect 407), 2 second (rect 409), 0 neither.
int tk2_v1_boot_startup_menu_pointer_hit(const Tk2BootProfile *profile, int x, int y);
// The capacity counts commands, not bytes: for an array of 32 pass 32, not its sizeof. The profile
// is const here, so it cannot be put into a Tk2StartupSnapshot without a cast.
int tk2_v1_boot_startup_presentation_build_from_runtime_state(
    const Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, Tk2StartDrawCommand *commands, int capacity);
int tk2_v1_boot_startup_presentation_build_from_snapshot(const Tk2StartupSnapshot *snapshot,
                                                         Tk2StartDrawCommand *commands,
                                                         int capacity);
// Gives the view receipt without asking for a command array, for callers that need the facts and
// do not draw.
int tk2_v1_boot_startup_presentation_receipt_from_snapshot(const Tk2StartupSnapshot *snapshot,
                                                           Tk2StartViewReceipt *out);
// Unlike the form that takes separate facts, this one has no tick argument, so the two are not a
// plain exchange where the tick matters.
int tk2_v1_boot_startup_host_view_receipt_from_snapshot(const Tk2StartupSnapshot *snapshot,
                                                        Tk2StartHostViewReceipt *out);
int tk2_v1_boot_startup_packaged_full_start_receipt_from_snapshot(
    const Tk2StartupSnapshot *snapshot, Tk2StartPackagedFullStart *out);
int tk2_v1_boot_startup_packaged_full_start_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, Tk2StartPackagedFullStart *out);
// Joins the stages from snapshot to consumer receipt in one call. The intermediate records are not
// handed out; a caller that wants to inspect them runs the single stages above.
int tk2_v1_boot_startup_packaged_consumer_receipt_from_snapshot(
    const Tk2StartupSnapshot *snapshot, uint32_t tick, Tk2StartConsumerReceipt *out);
int tk2_v1_boot_startup_packaged_consumer_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, uint32_t tick, Tk2StartConsumerReceipt *out);
int tk2_v1_boot_startup_host_frame_receipt_from_snapshot(const Tk2StartupSnapshot *snapshot,
                                                         uint32_t tick,
                                                         Tk2StartHostFrameReceipt *out);
int tk2_v1_boot_startup_host_frame_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, uint32_t tick, Tk2StartHostFrameReceipt *out);
// As with the separate-facts form, the view model is not returned, so the snapshot must match the
// one used for the commands being drawn.
int tk2_v1_boot_startup_render_ownership_receipt_from_snapshot(
    const Tk2StartupSnapshot *snapshot, uint32_t tick, Tk2StartRenderOwnership *out);
// This and the init functions below return nothing, so whether a record holds a usable result is
// learned from the function that fills it.
void tk2_v1_boot_startup_view_model_clear(Tk2StartViewModel *model);
void tk2_v1_boot_startup_packaged_capture_proof_init(Tk2StartCaptureProof *proof);
void tk2_v1_boot_startup_packaged_full_start_receipt_init(Tk2StartPackagedFullStart *receipt);
void tk2_v1_boot_startup_packaged_consumer_receipt_init(Tk2StartConsumerReceipt *receipt);
void tk2_v1_boot_startup_host_frame_receipt_init(Tk2StartHostFrameReceipt *receipt);
void tk2_v1_boot_startup_render_ownership_receipt_init(Tk2StartRenderOwnership *receipt);
