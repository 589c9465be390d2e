// The second half of title A's top-row record chain: once per frame the
// top-row host step turns the leader hand-off into a redraw policy, the
// policy into status-bar clears and fills, those into commands and a frame
// for the target, the whole into one atomic top-row frame (a clear pass,
// then a compose pass), and passes each frame through a lifecycle, a render
// bridge and the host's consumption, each of which refuses a step out of
// order. Beside it: the redraw priority and the inventory hand-off that list
// what the inventory drawer redraws.
//
// Every record belongs to the caller; only the lifecycle, bridge and
// consumption states carry anything from one call to the next.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_top_row.h"

struct Tk1Party;

enum : int32_t {
    TK1_STATUS_BAR_MAX_ENTRIES = 24,
    TK1_TOP_ROW_ATOMIC_MAX_COMMANDS = 32,
    TK1_REDRAW_PRIORITY_MAX = 64,
    TK1_INVENTORY_HANDOFF_MAX = 96,
};

struct Tk1V1RedrawPolicySlot {
    int32_t material_state;  // 0 not redrawn, 1 material bound, 2 material missing
    int32_t redraw_kind;     // 1 redraw, 2 as the inventory champion's slot
    int32_t slot;
    int32_t alive;
    int32_t graphic;  // 28 living, 8 dead
    const uint8_t *portrait;
    const uint8_t *pixels;
};

struct Tk1V1RedrawPolicy {
    int32_t ok;
    int32_t redraw_count;
    int32_t no_redraw_count;
    int32_t missing_count;
    Tk1V1RedrawPolicySlot slots[4];
};

struct Tk1V1StatusBarEntry {
    int32_t kind;  // 1 clear, 2 fill
    int32_t redraw_kind;
    int32_t slot;
    int32_t bar;
    int32_t zone_id;
    int32_t x, y, width, height;
    int32_t color;
    int32_t current;
    int32_t maximum;
};

struct Tk1V1StatusBarReceipt {
    int32_t ok;
    int32_t ready;
    int32_t clear_count;
    int32_t fill_count;
    int32_t count;
    Tk1V1StatusBarEntry entries[TK1_STATUS_BAR_MAX_ENTRIES];
};

struct Tk1V1StatusBarMaterial {
    int32_t ok;
    int32_t ready;
    const uint8_t *palette;
    int32_t color_count;
};

struct Tk1V1StatusBarCommand {
    int32_t kind;
    int32_t redraw_kind;
    int32_t slot;
    int32_t bar;
    int32_t zone_id;
    int32_t x, y, width, height;
    uint8_t color;
    const uint8_t *palette;
};

struct Tk1V1StatusBarCommands {
    int32_t ok;
    int32_t count;
    Tk1V1StatusBarCommand commands[TK1_STATUS_BAR_MAX_ENTRIES];
};

struct Tk1V1StatusBarTarget {
    int32_t ok;
    const uint8_t *palette;
    int32_t color_count;
    int32_t ready;
    uint8_t *framebuffer;
    int32_t width, height, pitch;
};

struct Tk1V1StatusBarFrameEntry {
    int32_t kind;
    Tk1V1StatusBarCommand command;
    uint8_t *framebuffer;
    int32_t pitch;
};

struct Tk1V1StatusBarFrame {
    int32_t ok;
    int32_t ready;
    int32_t clear_count;
    int32_t fill_count;
    int32_t count;
    Tk1V1StatusBarFrameEntry entries[TK1_STATUS_BAR_MAX_ENTRIES];
};

enum Tk1V1TopRowAtomicKind : int32_t {
    TK1_TOP_ROW_ATOMIC_CLEAR = 1,
    TK1_TOP_ROW_ATOMIC_DEAD_BOX = 2,
    TK1_TOP_ROW_ATOMIC_LIVING_BOX = 3,
    TK1_TOP_ROW_ATOMIC_STATUS_BAR = 4,
};

struct Tk1V1TopRowAtomicCommand {
    int32_t kind;  // Tk1V1TopRowAtomicKind
    int32_t slot;
    int32_t zone_id;
    int32_t x, y, width, height;
    int32_t graphic;
    const uint8_t *portrait;  // living boxes
    const uint8_t *pixels;    // boxes: the picture; bars: the palette
    int32_t color;            // bars
    uint8_t *framebuffer;     // bars
    int32_t pitch;            // bars
};

struct Tk1V1TopRowAtomicFrame {
    int32_t ok;
    int32_t compose;
    int32_t clear;
    int32_t count;
    Tk1V1TopRowAtomicCommand commands[TK1_TOP_ROW_ATOMIC_MAX_COMMANDS];
};

struct Tk1V1TopRowLifecycle {
    int32_t phase;  // 0 new, 1 running
    int32_t last_was_clear;
    uint32_t clear_generation;
    uint32_t compose_generation;
};

struct Tk1V1TopRowStep {
    int32_t ok;
    int32_t kind;  // 1 clear, 2 compose
    uint32_t generation;
    Tk1V1TopRowAtomicFrame frame;
};

struct Tk1V1TopRowBridgeState {
    uint32_t last_clear;
    uint32_t last_compose;
    uint32_t clear_pending;  // a flag
};

struct Tk1V1TopRowConsumptionState {
    uint32_t last_clear;
    uint32_t last_compose;
    uint32_t pending_generation;  // the clear awaiting its compose, 0 none
};

struct Tk1V1TopRowConsumption {
    int32_t ok;
    int32_t kind;
    uint32_t generation;
    int32_t count;
    Tk1V1TopRowAtomicCommand entries[TK1_TOP_ROW_ATOMIC_MAX_COMMANDS];
};

// The overlay pictures of the redraw priority and the inventory hand-off:
// 32 poisoned label 96x15, 15 top-row damage 45x7, 16 inventory damage 32x29.
struct Tk1V1RedrawOverlays {
    Tk1V1PictureSlot poisoned;
    Tk1V1PictureSlot damage_small;
    Tk1V1PictureSlot damage_big;
};

struct Tk1V1RedrawSlotState {
    int32_t party_size;
    int32_t inventory_slot;  // -1 none
    int32_t present[4];
    int32_t health[4];
    int32_t poison[4];
    int32_t damage_shown[4];
    int32_t damage[4];
};

struct Tk1V1RedrawPriorityEntry {
    int32_t kind;  // 1 status-box command, 2 poisoned label, 3 damage indicator
    int32_t slot;
    int32_t index;
    int32_t command_index;  // -1 for kinds 2 and 3
    int32_t graphic;
    const uint8_t *pixels;
    int32_t value;
    int32_t x, y, width, height;
};

struct Tk1V1RedrawPriority {
    int32_t ok;
    int32_t count;
    Tk1V1RedrawPriorityEntry entries[TK1_REDRAW_PRIORITY_MAX];
};

struct Tk1V1InventoryHandoffRequest {
    int32_t party_size;
    int32_t previous_owner;  // -1..3
    int32_t new_owner;       // -1..3
};

struct Tk1V1InventoryHandoffEntry {
    int32_t source;  // 1 top-row command, 2 priority entry
    int32_t source_index;
    int32_t slot;
    int32_t zone_id;
    int32_t graphic;
    const uint8_t *pixels;
    int32_t value;
};

struct Tk1V1InventoryHandoff {
    int32_t ok;
    int32_t party_size;
    int32_t previous_owner;
    int32_t new_owner;
    Tk1V1TopRowAssets assets;
    Tk1V1RedrawOverlays overlays;
    int32_t count;
    Tk1V1InventoryHandoffEntry entries[TK1_INVENTORY_HANDOFF_MAX];
};

int tk1_v1_champion_portrait_status_redraw_policy_pc34(const Tk1Party *party,
                                                       const Tk1V1LeaderHandoff *handoff,
                                                       const Tk1V1TopRowAssets *assets,
                                                       Tk1V1RedrawPolicy *out);
int tk1_v1_champion_status_bar_redraw_receipt_pc34(const Tk1Party *party,
                                                   const Tk1V1RedrawPolicy *policy,
                                                   Tk1V1StatusBarReceipt *out);
int tk1_v1_champion_status_bar_redraw_commands_pc34(const Tk1V1StatusBarReceipt *receipt,
                                                    const Tk1V1StatusBarMaterial *material,
                                                    Tk1V1StatusBarCommands *out);
int tk1_v1_champion_status_bar_frame_presentation_pc34(const Tk1V1StatusBarCommands *commands,
                                                       const Tk1V1StatusBarTarget *target,
                                                       Tk1V1StatusBarFrame *out);
int tk1_v1_champion_top_row_atomic_frame_pc34(const Tk1Party *party, const Tk1V1RedrawPolicy *policy,
                                              const Tk1V1TopRowAssets *assets,
                                              const Tk1V1StatusBarFrame *bars,
                                              Tk1V1TopRowAtomicFrame *out);
void tk1_v1_champion_top_row_atomic_lifecycle_init_pc34(Tk1V1TopRowLifecycle *lifecycle);
int tk1_v1_champion_top_row_atomic_lifecycle_step_pc34(Tk1V1TopRowLifecycle *lifecycle,
                                                       const Tk1V1TopRowAtomicFrame *frame,
                                                       Tk1V1TopRowStep *out);
void tk1_v1_champion_top_row_lifecycle_render_bridge_init_pc34(Tk1V1TopRowBridgeState *state);
int tk1_v1_champion_top_row_lifecycle_render_bridge_pc34(Tk1V1TopRowBridgeState *state,
                                                         const Tk1V1TopRowStep *step,
                                                         Tk1V1TopRowConsumption *out);
void tk1_v1_champion_top_row_host_consumption_init_pc34(Tk1V1TopRowConsumptionState *state);
int tk1_v1_champion_top_row_host_consumption_pc34(Tk1V1TopRowConsumptionState *state,
                                                  const Tk1V1TopRowConsumption *bridge,
                                                  Tk1V1TopRowConsumption *out);
int tk1_v1_champion_redraw_priority_from_top_row_pc34(const Tk1V1TopRowPresentation *presentation,
                                                      const Tk1V1RedrawSlotState *state,
                                                      const Tk1V1RedrawOverlays *overlays,
                                                      Tk1V1RedrawPriority *out);
int tk1_v1_champion_party_inventory_handoff_pc34(const Tk1V1TopRowPresentation *presentation,
                                                 const Tk1V1RedrawPriority *priority,
                                                 const Tk1V1InventoryHandoffRequest *request,
                                                 const Tk1V1RedrawOverlays *overlays,
                                                 Tk1V1InventoryHandoff *out);

const char *tk1_v1_champion_top_row_atomic_frame_source_evidence_pc34();
const char *tk1_v1_champion_top_row_atomic_lifecycle_source_evidence_pc34();
const char *tk1_v1_champion_top_row_host_consumption_source_evidence_pc34();
const char *tk1_v1_champion_top_row_lifecycle_render_bridge_source_evidence_pc34();
const char *tk1_v1_champion_status_bar_frame_presentation_source_evidence_pc34();
const char *tk1_v1_champion_status_bar_redraw_commands_source_evidence_pc34();
const char *tk1_v1_champion_status_bar_redraw_receipt_source_evidence_pc34();
const char *tk1_v1_champion_party_inventory_handoff_source_evidence_pc34();
const char *tk1_v1_champion_portrait_status_redraw_policy_source_evidence_pc34();
const char *tk1_v1_champion_redraw_priority_source_evidence_pc34();
