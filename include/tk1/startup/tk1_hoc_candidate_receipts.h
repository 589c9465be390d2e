// Receipts of the hall-of-champions mirror flow: each step (the click on a
// mirror, the candidate's selection and panel, the player's confirmation,
// its application and presentation, the frame that shows the candidate and
// its capture, and the presented frame's materials) is admitted only when
// every fact the game view gathered for it agrees.
//
// Every builder clears its output, answers 0 only for a missing input or
// output pointer, and otherwise 1, with the output's `admitted` flag saying
// whether the step may go on. A refused step leaves the output cleared but
// for its provenance text (the member's refusal text where it has one).
// Nothing is changed: the game view acts on admitted receipts only.
#pragma once
#include <cstdint>

#include "tk1/startup/tk1_entrance.h"
#include "tk1/startup/tk1_resurrection.h"

enum : int32_t {
    TK1_HOC_PANEL_OPENED = 1,   // the panel of a selected candidate opened
    TK1_HOC_PANEL_APPLIED = 2,  // a command of the panel applied
    TK1_HOC_PANEL_CLOSED = 3,   // the panel closed after a confirmation
    TK1_HOC_COMMAND_RESURRECT = 160,
    TK1_HOC_COMMAND_REINCARNATE = 161,
    TK1_HOC_COMMAND_CANCEL = 162,
    TK1_HOC_PANEL_GRAPHIC = 40,
    TK1_HOC_PORTRAIT_GRAPHIC = 26,
    TK1_HOC_MIRROR_GRAPHIC = 346,
    TK1_HOC_INSCRIPTION_MATERIAL = 648,
};

// --- The candidate panel ---------------------------------------------------

struct Tk1V1HocCandidateConfirmationReceipt;

struct Tk1V1HocCandidatePanelFacts {
    int32_t kind;  // TK1_HOC_PANEL_*
    Tk1V1CandidateRuntimeReceipt runtime;  // kinds 1 and 2
    int32_t portrait_ordinal;
    int32_t panel_ready, portrait_ready;  // kind 1
    int32_t command;                      // kind 2
    int32_t mirror_sensor_live, mirror_portrait_live;  // kind 2, a cancel
    const Tk1V1HocCandidateConfirmationReceipt *confirmation;  // kind 3
    int32_t candidate_ordinal, party_count;                    // kind 3
};
struct Tk1V1HocCandidatePanelReceipt {
    int32_t valid, admitted, panel_open, portrait_drawn;  // the four leading flags
    int32_t panel_closed, sensor_retired, portrait_restored;
    int32_t kind;
    int32_t portrait_ordinal, party_count, candidate_ordinal;
    const char *provenance;
};
int TK1_V1_HocCandidatePanel_BuildReceiptPc34(const Tk1V1HocCandidatePanelFacts *facts,
                                              Tk1V1HocCandidatePanelReceipt *out);
const char *TK1_V1_HocCandidatePanel_SourceEvidencePc34(void);
extern const char kTk1HocCancelNeedsLiveMirrorRefusal[];

// --- A click on a mirror ---------------------------------------------------

struct Tk1V1HocClickPresentationFacts {
    int32_t x, y;  // in the dungeon view
    int32_t inside_view;
    int32_t sensor_type, sensor_data;
    int32_t portrait_ordinal;
    int32_t wall_side, party_side;
    int32_t candidate_slot;  // -1 none
    int32_t expected_slot;
    Tk1V1CandidateRuntimeFacts runtime;  // asked for command 80
    Tk1V1HocCandidatePanelFacts panel;   // the panel of the selection
};
struct Tk1V1HocClickPresentationReceipt {
    int32_t valid, admitted;
    int32_t portrait_ordinal;
    int32_t candidate_slot_plus_one;
    const char *provenance;
};
int TK1_V1_HocCandidateClickPresentation_BuildReceiptPc34(const Tk1V1HocClickPresentationFacts *facts,
                                                          Tk1V1HocClickPresentationReceipt *out);
const char *TK1_V1_HocCandidateClickPresentation_SourceEvidencePc34(void);

// A picture a step draws from: its graphic, size and source and
// destination boxes.
struct Tk1V1HocMaterial {
    int32_t present;
    int32_t graphic;
    int32_t width, height;
    int32_t source_x, source_y;
    int32_t dest_x, dest_y;
};

struct Tk1V1HocClickAdmissionReceipt {
    int32_t valid, admitted;
    int32_t portrait_ordinal;
    int32_t candidate_slot;
    Tk1V1HocMaterial portrait, panel;
    Tk1V1ChampionMirrorRuntimeDecision decision;
    Tk1V1HocClickPresentationReceipt presentation;
    const char *provenance;
};
// From the frame's runtime render decision of the front mirror and the
// click's presentation receipt.
int TK1_V1_HocMirrorCandidateClickAdmission_BuildFromRuntimeDecisionPc34(
    const Tk1V1ChampionMirrorRuntimeDecision *decision, const Tk1V1HocClickPresentationReceipt *presentation,
    const Tk1V1HocMaterial *portrait, const Tk1V1HocMaterial *panel, Tk1V1HocClickAdmissionReceipt *out);

struct Tk1V1HocClickAdmissionFacts {
    int32_t sensor_type, sensor_data, sensor_extra;
    int32_t wall_side, party_side;
    Tk1V1MirrorClickFacts click;
    Tk1V1ChampionMirrorRuntimeInputs render;
    Tk1V1HocClickPresentationFacts presentation;
    Tk1V1HocMaterial portrait, panel;
};
// The same checks computed from one facts record.
int TK1_V1_HocMirrorCandidateClickAdmission_BuildReceiptPc34(const Tk1V1HocClickAdmissionFacts *facts,
                                                             Tk1V1HocClickAdmissionReceipt *out);
const char *TK1_V1_HocMirrorCandidateClickAdmission_SourceEvidencePc34(void);

// --- Selection, confirmation, application, presentation --------------------

struct Tk1V1HocSelectionFacts {
    int32_t state_complete;
    int32_t candidate_open_before, rename_busy, panel_busy;
    int32_t portrait_ordinal, state_portrait_ordinal;
    int32_t party_count_after;
    int32_t candidate_ordinal;
    int32_t slot;  // -1 none
};
struct Tk1V1HocSelectionReceipt {
    int32_t valid, admitted;
    int32_t candidate_ordinal, candidate_ordinal_again;
    int32_t portrait_ordinal;
    int32_t mirror_sensor_enabled, panel_drawn;
    const char *provenance;
};
int TK1_V1_HocCandidateSelectionState_BuildReceiptPc34(const Tk1V1HocSelectionFacts *facts,
                                                       Tk1V1HocSelectionReceipt *out);
const char *TK1_V1_HocCandidateSelectionState_SourceEvidencePc34(void);

struct Tk1V1HocConfirmationFacts {
    int32_t state_complete;
    int32_t candidate_ordinal, party_count;
    int32_t state_candidate_ordinal, state_party_count;
    int32_t portrait_ordinal, state_portrait_ordinal;
    uint32_t tick, state_tick;
    uint32_t generation, state_generation;
    int32_t command;
    uint32_t packed;  // the candidate panel's packed state
    int32_t rename_done;
};
struct Tk1V1HocCandidateConfirmationReceipt {
    int32_t valid, admitted;
    int32_t resurrect, reincarnate, cancel;
    int32_t rename_pending;  // 161 asked before the rename ended (not admitted)
    int32_t command;
    int32_t portrait_ordinal;
    int32_t candidate_index, party_count_after;
    uint32_t tick, generation;
    const char *provenance;
};
int TK1_V1_HocCandidateConfirmation_BuildReceiptPc34(const Tk1V1HocConfirmationFacts *facts,
                                                     Tk1V1HocCandidateConfirmationReceipt *out);
const char *TK1_V1_HocCandidateConfirmation_SourceEvidencePc34(void);

struct Tk1V1HocApplyBridgeFacts {
    const Tk1V1HocCandidateConfirmationReceipt *confirmation;
    int32_t portrait_ordinal;
    int32_t candidate_ordinal, party_count;
    int32_t list_count, count;  // the candidate list's count after, the facts' before
    int32_t list_retired, retired;
    int32_t kept_marked, cancel_marked;
};
struct Tk1V1HocApplyBridgeReceipt {
    int32_t valid, admitted;
    int32_t kept, cancelled;
    int32_t portrait_ordinal, candidate_ordinal;
    int32_t count_before, count_after;
    const char *provenance;
};
int TK1_V1_HocCandidateConfirmationApplyBridge_BuildReceiptPc34(const Tk1V1HocApplyBridgeFacts *facts,
                                                                Tk1V1HocApplyBridgeReceipt *out);
const char *TK1_V1_HocCandidateConfirmationApplyBridge_SourceEvidencePc34(void);

struct Tk1V1HocApplyFacts {
    int32_t state_complete, apply_pending;
    int32_t portrait_ordinal, state_portrait_ordinal;
    int32_t candidate_ordinal, party_count;
    int32_t catalogue_index, catalogue_count;
    int32_t command;
    int32_t sensor_retired;
    int32_t mirror_live, portrait_live, panel_live, sensor_live;
};
struct Tk1V1HocApplyReceipt {
    int32_t valid, admitted;
    int32_t sensor_retired, portrait_restored;
    int32_t portrait_ordinal;
    int32_t catalogue_count;
    const char *provenance;
};
int TK1_V1_HocCandidateApply_BuildReceiptPc34(const Tk1V1HocApplyFacts *facts, Tk1V1HocApplyReceipt *out);
const char *TK1_V1_HocCandidateApply_SourceEvidencePc34(void);
extern const char kTk1HocApplyKeepNeedsRetiredSensorRefusal[];
extern const char kTk1HocApplyCancelNeedsLivePortraitRefusal[];

struct Tk1V1HocPresentationFacts {
    int32_t command;
    int32_t candidate_open, panel_open;
    int32_t portrait_ordinal, state_portrait_ordinal;
    int32_t party_count, state_party_count;
    int32_t retired_before, retired_after;
    int32_t portrait_drawn;
};
struct Tk1V1HocPresentationReceipt {
    int32_t valid, admitted;
    int32_t kept, cancelled;
    int32_t portrait_ordinal;
    int32_t party_count, retired_count;
    const char *provenance;
};
int TK1_V1_HocCandidatePresentation_BuildReceiptPc34(const Tk1V1HocPresentationFacts *facts,
                                                     Tk1V1HocPresentationReceipt *out);
const char *TK1_V1_HocCandidatePresentation_SourceEvidencePc34(void);

// --- The frame that shows the candidate ------------------------------------

struct Tk1V1HocFrameBridgeReceipt {
    int32_t complete;
    uint32_t tick;
    uint32_t identity[3];
    uint32_t panel_hash, portrait_hash;
};
struct Tk1V1HocHostRenderReceipt {
    int32_t complete;
    uint32_t tick;
    uint32_t identity[3];
    int32_t panel_graphic, portrait_graphic;
    int32_t kind_words[2];  // 2 and 3
    uint32_t panel_hash[2], portrait_hash[2];
};
struct Tk1V1HocRuntimeFrameAdmission {
    int32_t valid, admitted;
    uint32_t tick;
    uint32_t identity[3];
    uint32_t panel_hash, portrait_hash;
    int32_t panel_graphic, portrait_graphic;
    const char *provenance;
};
int TK1_V1_HocCandidateRuntimeFrameAdmission_BuildReceiptPc34(const Tk1V1HocFrameBridgeReceipt *bridge,
                                                              const Tk1V1HocHostRenderReceipt *render, uint32_t tick,
                                                              Tk1V1HocRuntimeFrameAdmission *out);
const char *TK1_V1_HocCandidateRuntimeFrameAdmission_SourceEvidencePc34(void);

struct Tk1V1HocCaptureMaterial {
    int32_t graphic, width, height;
    uint32_t hash;
};
struct Tk1V1HocLiveCaptureFacts {
    const void *lifecycle;          // the capture's source lifecycle
    const void *current_lifecycle;  // the one running now
    Tk1V1HocCaptureMaterial panel, portrait;
    int32_t panel_drawn, portrait_drawn, sensor_enabled;  // the live candidate
    int32_t sensor_retired, portrait_restored;            // after the command
};
struct Tk1V1HocLiveFinalCapture {
    int32_t valid, admitted;
    int32_t live, final_state;
    const void *lifecycle;
    Tk1V1HocCaptureMaterial panel, portrait;
    const char *provenance;
};
int TK1_V1_HocLiveFinalRuntimeCapture_BuildReceiptPc34(const Tk1V1HocLiveCaptureFacts *facts,
                                                       Tk1V1HocLiveFinalCapture *out);
const char *TK1_V1_HocLiveFinalRuntimeCapture_SourceEvidencePc34(void);

// --- The presented frame's materials ---------------------------------------

struct Tk1V1HocPresentedFrameFacts {
    uint32_t serial;  // 0: not presented
    struct {
        int32_t present, ornament_graphic, portrait_graphic;
        int32_t sizes[4];
        int32_t transparent[2];
        uint32_t hash[2];
    } mirror;
    struct {
        int32_t present, material;
        int32_t sizes[7];
        uint32_t hash[4];
    } inscription;
    struct {
        int32_t present, count, transparent, position;
        int32_t sizes[4];
        uint32_t hash;
    } floor_objects;
    struct {
        int32_t present, counts[2];
        uint32_t hash;
    } lanes;
    struct {
        int32_t present, entries;
        uint32_t hash;
    } palette;
    struct {
        int32_t present;
        int32_t words[3];
    } draw_order;
};
struct Tk1V1HocPresentedFrameConsumer {
    int32_t valid, admitted;
    int32_t mirror, inscription, floor_objects, lanes, palette, draw_order;  // present and complete
    uint32_t serial;
    uint32_t hash;  // 0 when not admitted
    const char *provenance;
};
// Valid for a presented frame; admitted when at least one material is
// present and every present one is complete.
int tk1_v1_hoc_presented_frame_consumer_build_receipt_pc34(const Tk1V1HocPresentedFrameFacts *facts,
                                                           Tk1V1HocPresentedFrameConsumer *out);
const char *tk1_v1_hoc_presented_frame_consumer_SourceEvidencePc34(void);
