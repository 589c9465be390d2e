// Title A's entrance and hall of champions as a small model: the door
// animation, up to 24 mirrors each holding one champion, a party of up to
// four, and the route receipt that tells the presentation which screen of
// the hall it is on. Beside it the pure functions around a champion mirror:
// the champion-row status-box clicks while a mirror candidate may be open,
// the front-wall sensor fact of a mirror and the receipts that say where
// and whether its portrait is drawn.
//
// Everything works on records the caller owns; refusals return 0 (or an
// all-zero transition) and change nothing.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_feature_plans.h"
#include "tk1/view/tk1_item_aspects.h"

enum : int32_t {
    TK1_V1_MAX_MIRROR_SLOTS_PC34 = 24,
    TK1_V1_ENTRANCE_PARTY_SLOTS_PC34 = 4,
};

// Entrance states.
enum : int32_t {
    TK1_V1_ENTRANCE_IDLE = 0,
    TK1_V1_ENTRANCE_DOOR_ANIMATION = 1,
    TK1_V1_ENTRANCE_HALL = 2,
    TK1_V1_ENTRANCE_LIVE_CHAMPION = 3,
    TK1_V1_ENTRANCE_DEAD_CHAMPION = 4,
    TK1_V1_ENTRANCE_DEAD_CHAMPION_CHOICE = 5,
    TK1_V1_ENTRANCE_ENTERING = 6,
};

struct Tk1V1EntranceMirror {
    int32_t present;
    int32_t champion;  // portrait ordinal 0-23
    int32_t recruited;
    int32_t needs_rebirth;
    int32_t map_x, map_y, facing;
};

struct Tk1V1Entrance {
    int32_t state;
    Tk1V1EntranceMirror mirrors[TK1_V1_MAX_MIRROR_SLOTS_PC34];
    int32_t mirror_count;
    int32_t selected_mirror;  // -1 none
    int32_t party_count;
    int32_t party[TK1_V1_ENTRANCE_PARTY_SLOTS_PC34];  // champion numbers, -1 empty
    int32_t door_frame;
    int32_t door_frame_count;  // 10
    int32_t door_frame_ms;     // 100
    uint32_t last_door_tick_ms;
    int32_t door_done;
    int32_t click_parameter;
};

struct Tk1V1EntranceTransition {
    int32_t accepted;
    int32_t new_state;
    int32_t reserved0, reserved1;
    int32_t selection_changed;
    int32_t selected_mirror;
    int32_t reserved2, reserved3;
    int32_t panel_changed;
    int32_t dungeon_entry;
};

struct Tk1V1EntranceRouteEntry {
    int32_t present;
    int32_t kind;  // 1 hall wall, 2 portrait, 3 rebirth panel, 4 enter dungeon
    int32_t selected_mirror;
    int32_t champion;
    int32_t map_x, map_y, facing;
    int32_t graphic;
    int32_t source_x, source_y, width, height;
    int32_t dest_x, dest_y;
    int32_t blit, draw, needs_champion, visible, interactive, owned;
    const char *overlay_name;
};

struct Tk1V1EntranceMenuRoute {
    int32_t valid;
    int32_t route_kind;  // 0 idle, 1 hall, 2 live, 3 dead, 4 live with a full party, 5 enter
    int32_t state;
    int32_t selected_mirror;
    int32_t champion;
    int32_t needs_rebirth;
    int32_t map_x, map_y, facing;
    int32_t party_count;
    int32_t party_full;
    int32_t hall;
    int32_t champion_shown;
    int32_t rebirth;
    int32_t recruit_allowed;
    int32_t resurrect_allowed;
    int32_t reincarnate_allowed;
    int32_t cancel_allowed;
    int32_t enter_allowed;
    int32_t hall_menu;
    int32_t portrait_shown;
    int32_t choice_panel;
    int32_t entering;
    int32_t hall_wall;
    int32_t needs_champion;
    int32_t entry_count;
    Tk1V1EntranceRouteEntry entries[4];
    int32_t actionable;
    const char *route_name;
};

// Proof that the entrance screen is drawn from its real graphics, with the
// door animation's position.
struct Tk1V1EntranceFullStartRender {
    int32_t valid;
    int32_t micro_map;  // 255: the 5x5 dungeon behind the doors
    int32_t micro_width, micro_height;
    int32_t start_x, start_y, start_facing;
    int32_t micro_ready;
    uint8_t flags[25];
    int32_t mode;  // 6
    int32_t door_frame;
    int32_t door_frame_shown;
    int32_t animating;
    int32_t rattle;
    int32_t hall_like;
    int32_t screen_ready;
    int32_t entrance_graphic;    // 563
    int32_t door_frame_graphic;  // 562
    int32_t door_frame_count;
    int32_t doors_ready;
    int32_t complete;
    const char *provenance;
};

void TK1_V1_Entrance_InitPc34Compat(Tk1V1Entrance *entrance);
// The slot index, or -1 when all 24 are in use.
int32_t TK1_V1_Entrance_AddMirrorPc34Compat(Tk1V1Entrance *entrance, int32_t champion, int32_t map_x, int32_t map_y,
                                            int32_t facing, int32_t needs_rebirth);
void TK1_V1_Entrance_StartDoorAnimationPc34Compat(Tk1V1Entrance *entrance, uint32_t now_ms);
// 1 when a door frame advanced; the hall opens after the last one.
int TK1_V1_Entrance_TickDoorAnimationPc34Compat(Tk1V1Entrance *entrance, uint32_t now_ms);
Tk1V1EntranceTransition TK1_V1_Entrance_ClickMirrorPc34Compat(Tk1V1Entrance *entrance, int32_t slot,
                                                              int32_t parameter);
int TK1_V1_Entrance_RecruitChampionPc34Compat(Tk1V1Entrance *entrance);
int TK1_V1_Entrance_ResurrectPc34Compat(Tk1V1Entrance *entrance);
int TK1_V1_Entrance_ReincarnatePc34Compat(Tk1V1Entrance *entrance);
void TK1_V1_Entrance_CancelSelectionPc34Compat(Tk1V1Entrance *entrance);
Tk1V1EntranceTransition TK1_V1_Entrance_FinalizePc34Compat(Tk1V1Entrance *entrance);
int TK1_V1_Entrance_IsCompletePc34Compat(const Tk1V1Entrance *entrance);
int32_t TK1_V1_Entrance_GetPartyCountPc34Compat(const Tk1V1Entrance *entrance);
int TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(const Tk1V1Entrance *entrance, Tk1V1EntranceMenuRoute *out);
int TK1_V1_Entrance_BuildFullStartRenderReceiptPc34Compat(const Tk1V1Entrance *entrance,
                                                          Tk1V1EntranceFullStartRender *out);
const char *TK1_V1_Entrance_SourceEvidencePc34Compat();

// ---------------------------------------------------------------------------
// Champion mirror clicks and receipts.

struct Tk1V1ChampionMirrorClickState {
    int32_t party_count;
    int32_t candidate_ordinal;  // 1-4 while a mirror candidate is open, 0 none
    int32_t inventory_ordinal;  // 1-4, 0 none
    int32_t leader;             // -1 none
    int32_t health[4];
};

struct Tk1V1StatusBoxClick {
    int32_t leader_before;
    int32_t leader_after;
    int32_t clicked_index;  // -1
    int32_t zone_command;   // -1
    int32_t target;         // -1
    int32_t dispatched;
    int32_t refused_candidate_open;
    int32_t refused_beyond_party;
    int32_t set_leader_attempted;
    int32_t leader_changed;
    int32_t already_leader;
    int32_t target_no_health;
};

struct Tk1V1FrontWallSensor {
    int32_t valid;
    int32_t is_mirror;
    int32_t portrait_ordinal;  // number + 1, -1 none
    int32_t portrait_number;   // -1 none
    int32_t extra;
};

struct Tk1V1MirrorRenderReceipt {
    int32_t valid;
    int32_t drawable;
    int32_t plan_found;
    int32_t not_drawable_reasons[4];  // all set for a portrait beyond 23; 1, 2 and 4 without a mirror
    int32_t viewport_draws_now;
    int32_t portrait_ordinal;
    int32_t portrait_number;
    int32_t portrait_graphic;  // 26
    int32_t source_x, source_y;
    int32_t width, height;  // 32, 29
    int32_t dest_x, dest_y;  // 96, 35
    int32_t box_left, box_right, box_top, box_bottom;
    int32_t overlay;
    Tk1V1FrontMirrorPlan plan;
    const char *provenance;
};

struct Tk1V1MirrorProjectionReceipt {
    int32_t valid;
    int32_t depth, lateral, wall, mirror, ornament;
    int32_t portrait_overlay;  // the D1C front wall
    int32_t triple_found;
    int32_t triple_index;
    int32_t drawn_by_ornament_pass;
};

// What the front-wall mirror is drawn from: the portrait's cell of the
// atlas and its place in the view, and the mirror's own picture.
struct Tk1V1ChampionMirrorHostMaterial {
    int32_t ready;  // every readiness word below is set
    int32_t sensor_ready, render_ready, mirror_graphic_ready, things_ready;
    int32_t portrait_number;
    int32_t portrait_graphic, source_x, source_y, width, height;
    int32_t dest_x, dest_y;  // view coordinates
    int32_t mirror_graphic;
    int32_t mirror_x, mirror_y, mirror_width, mirror_height;  // view coordinates
    int32_t viewport_draws;  // the view draws the mirror itself
    int32_t host_draws;      // a host blit is asked for instead
};

struct Tk1V1ChampionMirrorRuntimeInputs {
    int32_t draws_now;
    int32_t sensor_type;
    int32_t portrait;  // the sensor's data: the portrait number
    int32_t wall;      // the sampled square's byte
    int32_t wall_side, expected_side;
    int32_t candidate_pending;
    int32_t mirror_graphic_ready;  // the mirror's picture has pixels
    const Tk1V1D1ThingReceipt *things;  // the front square's thing-layer record
};

struct Tk1V1ChampionMirrorRuntimeDecision {
    int32_t valid;
    int32_t drawn;  // the front-wall mirror is drawn this frame
    int32_t candidate_pending;
    int32_t wall;
    int32_t objects_in_front;  // the thing layer holds an object over the mirror
    Tk1V1FrontWallSensor sensor;
    Tk1V1MirrorRenderReceipt render;
    Tk1V1ChampionMirrorHostMaterial material;
    const char *provenance;
};

void TK1_V1_ChampionMirror_InitClickStatePc34(Tk1V1ChampionMirrorClickState *state);
// Command 16-19 for a left-button click on a champion's name, else 0.
int32_t TK1_V1_ChampionMirror_F0358ChampionNamesHandsCommandPc34(int32_t x, int32_t y, int32_t buttons);
int TK1_V1_ChampionMirror_F0380ShouldDispatchStatusBoxClickPc34(int32_t command, int32_t party_count,
                                                                int32_t candidate_open, int32_t *out_index,
                                                                Tk1V1StatusBoxClick *out);
int TK1_V1_ChampionMirror_F0368SetLeaderPc34(Tk1V1ChampionMirrorClickState *state, int32_t champion,
                                             Tk1V1StatusBoxClick *out);
int TK1_V1_ChampionMirror_F0367ClickChampionStatusBoxPc34(Tk1V1ChampionMirrorClickState *state, int32_t champion,
                                                          int32_t x, int32_t y, int32_t buttons,
                                                          Tk1V1StatusBoxClick *out);
int TK1_V1_ChampionMirror_F0380ProcessStatusBoxClickPc34(Tk1V1ChampionMirrorClickState *state, int32_t command,
                                                         int32_t x, int32_t y, int32_t buttons,
                                                         Tk1V1StatusBoxClick *out);
int TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(int32_t sensor_type, int32_t sensor_data, int32_t extra,
                                                          int32_t wall_side, int32_t expected_side,
                                                          Tk1V1FrontWallSensor *out);
int TK1_V1_ChampionMirror_BuildRenderReceiptPc34(const Tk1V1FrontWallSensor *sensor, Tk1V1MirrorRenderReceipt *out);
int TK1_V1_ChampionMirror_BuildViewportRenderReceiptPc34(int32_t draws_now, const Tk1V1FrontWallSensor *sensor,
                                                         Tk1V1MirrorRenderReceipt *out);
// A negative `mirror` means no mirror: the receipt only copies the inputs.
int TK1_V1_ChampionMirror_BuildViewportProjectionReceiptPc34(int32_t depth, int32_t lateral, int32_t wall,
                                                             int32_t mirror, int32_t ornament,
                                                             Tk1V1MirrorProjectionReceipt *out);
// Per frame: the sensor fact, the viewport render receipt and the thing
// layer in front decide whether and how the front-wall mirror is drawn.
// 1, or 0 without an output or a thing-layer record.
int TK1_V1_ChampionMirror_BuildRuntimeRenderDecisionPc34(const Tk1V1ChampionMirrorRuntimeInputs *inputs,
                                                          Tk1V1ChampionMirrorRuntimeDecision *out);
// 1 when the material is ready, its portrait and destination are the front
// mirror's plan, the atlas (atlas_width x atlas_height) holds the portrait,
// and either the view draws it or the host's box lies inside the target.
int TK1_V1_ChampionMirror_ValidateHostMaterialReceiptPc34(const Tk1V1ChampionMirrorHostMaterial *material,
                                                          int32_t target_width, int32_t target_height,
                                                          int32_t atlas_width, int32_t atlas_height);
const char *TK1_V1_ChampionMirror_SourceEvidencePc34();
