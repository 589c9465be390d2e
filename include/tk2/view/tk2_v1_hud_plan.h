// Title C's HUD draw-command plan: up to 24 images from the graphics
// archive, each with its colour map and its place on the 320 x 200 screen
// (bars, box, side panel, portraits, status panes, movement arrows and the
// squad figures and hands of the editions that have them). The runtime
// builds one per frame for the running edition; the chrome and HUD passes
// look commands up in it and draw only what still hashes as built.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_hud_chrome.h"
#include "tk2/view/tk2_v1_viewport.h"  // Tk2HudPartyState, kept whole with a plan

struct Tk2BootProfile;
struct Tk2GdatLoader;
struct Tk2HudPartyState;

inline constexpr int TK2_HUD_PLAN_COMMANDS = 24;

enum : uint32_t {
    TK2_HUD_TOP_BAR = 1,
    TK2_HUD_BOTTOM_BAR = 2,
    TK2_HUD_BOX = 3,
    TK2_HUD_OTHER_CORE = 4,  // never in a plan: lookups of other core images find nothing
    TK2_HUD_SIDE_PANEL = 5,
    TK2_HUD_PORTRAIT = 6,
    TK2_HUD_ARROW = 7,
    TK2_HUD_FMTOWNS_SLOT = 8,
    TK2_HUD_FMTOWNS_FIRST_HAND = 9,
    TK2_HUD_FMTOWNS_SECOND_HAND = 10,
    TK2_HUD_FMTOWNS_FIGURE = 11,
    TK2_HUD_FMTOWNS_ACTING = 12,
    TK2_HUD_FMTOWNS_HAND_ITEM = 13,
    TK2_HUD_FMTOWNS_PANE = 14,
    TK2_HUD_PANE = 15,
    TK2_HUD_AMIGA_FIGURE = 16,
};

struct Tk2HudCommand {
    uint32_t kind;
    uint32_t category, image_class, sub;
    Tk2GraphicIndex graphic;
    int32_t x, y, width, height;  // destination
    uint16_t rect_number;
    uint32_t rect_check;
    uint8_t *pixels;  // owned by the plan
    int32_t image_width, image_height;
    uint32_t image_format;
    uint8_t palette_map[16];
    uint32_t raw_hash, pixel_hash;
    uint32_t raw_size32;
    uint32_t palette_map_hash;
    int16_t raw_entry;
    const uint8_t *raw;  // inside the archive
    uint64_t raw_size;
    uint32_t raw_receipt_check;
    uint8_t draw_flags, colour_key;
    uint8_t variant[2];
};

struct Tk2HudPlan {
    uint32_t valid;
    uint32_t source_arrows, macintosh, amiga;
    uint32_t command_count;
    uint32_t plan_hash;
    Tk2HudCommand commands[TK2_HUD_PLAN_COMMANDS];
};

// What the FM Towns squad plan needs of one champion, prepared by the
// edition dispatch from the rect table and the party state.
struct Tk2HudFmtownsSlot {
    int32_t present;
    int32_t position;  // relative to the party's facing
    Tk2HudRect slot_rect;
    uint32_t slot_check;
    int32_t figure;  // a figure strip with its rect
    Tk2HudRect figure_rect;
    int32_t figure_direction;  // relative
    int32_t pane;
    Tk2HudRect pane_rect;
    uint32_t pane_check;
    int32_t pane_sub;
    int32_t right_side;
    int32_t acting;
    Tk2HudRect acting_rect;
    uint32_t acting_check;
    int32_t acting_direction, acting_flag;
    int32_t hand_item;
    int32_t hand_item_sub, hand_item_column, hand_item_row;
    Tk2HudRect hand_item_rect;
    int32_t hands;
    int32_t first_hand_sub, second_hand_sub;
    Tk2HudRect first_hand_rect, second_hand_rect;
    uint32_t hand_check;
};

// Failure pairs (stage, detail) the dispatch and the arrow plan record in
// the boot profile.
struct Tk2HudPlanFailure {
    int32_t stage, detail;
};

// Appends one command; a negative category, class or sub derives the
// item from the graphic index (for a portrait the graphic argument is the
// portrait number). 1 when appended.
int tk2_v1_gdat_hud_add_command(const Tk2GdatLoader *loader, Tk2HudPlan *plan, int kind,
                                Tk2GraphicIndex graphic, const Tk2HudRect *rect, int category,
                                int image_class, int sub);
uint32_t tk2_v1_gdat_hud_command_hash(const Tk2HudPlan *plan);
uint32_t tk2_v1_gdat_hud_m11_command_plan_hash(const Tk2HudPlan *plan);
uint32_t tk2_v1_gdat_hud_m11_command_pixel_hash(const Tk2HudCommand *command);
// Releases the images of all 24 slots and zeroes the plan.
void tk2_v1_gdat_hud_m11_command_plan_free(Tk2HudPlan *plan);

int tk2_v1_gdat_hud_m11_command_plan_build(const Tk2GdatLoader *loader, int outdoor,
                                           Tk2HudPlan *plan);
int tk2_v1_gdat_hud_m11_command_plan_build_for_party(const Tk2GdatLoader *loader,
                                                     const Tk2HudPartyState *state,
                                                     Tk2HudPlan *plan);
int tk2_v1_gdat_hud_m11_command_plan_build_source_move_arrows(const Tk2GdatLoader *loader,
                                                              const Tk2HudRect rects[6],
                                                              Tk2HudPlan *plan);
int tk2_v1_gdat_hud_m11_command_plan_build_mac_move_arrows(const Tk2GdatLoader *loader,
                                                           const Tk2HudRect rects[6],
                                                           Tk2HudPlan *plan);
int tk2_v1_gdat_hud_m11_command_plan_build_source_native(
    const Tk2GdatLoader *loader, const Tk2HudRect arrows[6], const Tk2HudPartyState *state,
    const Tk2HudRect portraits[4], uint32_t portrait_check, const Tk2HudRect panes[4],
    uint32_t pane_check, Tk2HudPlan *plan);
int tk2_v1_gdat_hud_m11_command_plan_build_mac_native(
    const Tk2GdatLoader *loader, const Tk2HudRect arrows[6], const Tk2HudPartyState *state,
    const Tk2HudRect portraits[4], uint32_t portrait_check, const Tk2HudRect panes[4],
    uint32_t pane_check, Tk2HudPlan *plan);
// `rects` are the halved portrait destinations of slots 0-3.
int tk2_v1_gdat_hud_m11_command_plan_bind_portrait_destinations(Tk2HudPlan *plan,
                                                                const Tk2HudPartyState *state,
                                                                const Tk2HudRect rects[4],
                                                                uint32_t check);
int tk2_v1_gdat_hud_m11_command_plan_append_amiga_status_panes(const Tk2GdatLoader *loader,
                                                               Tk2HudPlan *plan,
                                                               const Tk2HudPartyState *state,
                                                               const Tk2HudRect rects[4],
                                                               uint32_t check);
int tk2_v1_gdat_hud_m11_command_plan_append_amiga_squad_figure(const Tk2GdatLoader *loader,
                                                               Tk2HudPlan *plan, int champion,
                                                               int position, int direction,
                                                               int figure_flag,
                                                               const Tk2HudRect *rect,
                                                               uint32_t check);
int tk2_v1_gdat_hud_m11_command_plan_build_fmtowns_squad(const Tk2GdatLoader *loader,
                                                         const Tk2HudPartyState *state,
                                                         const Tk2HudFmtownsSlot slots[4],
                                                         Tk2HudPlan *plan);
int tk2_v1_gdat_hud_m11_command_plan_replace_asset(const Tk2GdatLoader *loader, Tk2HudPlan *plan,
                                                   int kind, int category, int image_class,
                                                   int sub, const Tk2HudRect *rect,
                                                   int rect_number, uint32_t rect_check);

// Rects 173-176 expanded (full size) with the rect table's check value.
int tk2_v1_boot_interface_hud_portrait_destinations(const Tk2BootProfile *profile,
                                                    Tk2HudRect out[4], uint32_t *out_check);
int tk2_v1_boot_gdat_hud_source_move_arrow_plan(const Tk2BootProfile *profile, Tk2HudPlan *plan);
// The FM Towns slot records of the party, as the dispatch prepares them.
int tk2_v1_boot_gdat_hud_fmtowns_slots(const Tk2BootProfile *profile,
                                       const Tk2HudPartyState *state, Tk2HudFmtownsSlot out[4]);
// The plan for the profile's edition; records (stage, detail) in the
// profile on failure.
int tk2_v1_boot_gdat_hud_m11_command_plan(Tk2BootProfile *profile, const Tk2HudPartyState *state,
                                          Tk2HudPlan *plan);
int tk2_v1_boot_gdat_hud_static_m11_command_plan(Tk2BootProfile *profile, int outdoor,
                                                 Tk2HudPlan *plan);
// The runtime's HUD plan from one frame to the next: rebuilt only when the
// profile, its graphics, its edition or the party state differ from those
// of the plan kept (decoding its images every frame would be most of a
// frame's cost).
struct Tk2HudPlanKeeper {
    Tk2HudPlan plan;
    int32_t kept;
    const Tk2BootProfile *profile;
    const void *graphics;
    int32_t edition;
    Tk2HudPartyState state;
};
// 1 with the keeper's plan current; `reused` (may be null) says whether the
// kept plan served. A failed build leaves nothing kept.
int tk2_v1_boot_gdat_hud_m11_command_plan_kept(Tk2BootProfile *profile,
                                               const Tk2HudPartyState *state,
                                               Tk2HudPlanKeeper *keeper, int *reused);
void tk2_v1_hud_plan_keeper_free(Tk2HudPlanKeeper *keeper);
// Receipts of a plan's interface item (1, class, sub) and its scaled,
// unmapped draw into a caller's buffer; nothing in the program calls them.
struct Tk2HudSummaryReceipt {
    uint32_t valid, found;
    uint8_t category, image_class, sub;
    uint32_t pixel_hash, palette_map_hash;
    uint16_t rect_number;
    uint32_t rect_check;
    uint32_t check;
};
struct Tk2HudPicstTransformReceipt {
    uint32_t valid;
    uint16_t first, second;  // width and height factors in 64ths
    uint16_t rect_number;
    uint32_t summary_check, rect_check;
    uint32_t check;
};
struct Tk2HudPicstDrawReceipt {
    uint32_t valid;
    uint16_t rect_number;
    int32_t width, height;
    uint32_t pixel_hash, palette_map_hash, summary_check, transform_check, rect_check;
    uint32_t check;
};
int tk2_v1_gdat_hud_summary_m11_receipt(const Tk2HudPlan *plan, int image_class, int sub,
                                        Tk2HudSummaryReceipt *out);
int tk2_v1_gdat_hud_picst_transform_receipt(const Tk2HudSummaryReceipt *summary, int index,
                                            Tk2HudPicstTransformReceipt *out);
int tk2_v1_gdat_hud_picst_draw_indexed(const Tk2HudPlan *plan, const Tk2HudSummaryReceipt *summary,
                                       const Tk2HudPicstTransformReceipt *transform,
                                       int image_class, int sub, uint8_t *buffer, int32_t stride,
                                       int32_t buffer_height, uint8_t palette_map[16],
                                       Tk2HudPicstDrawReceipt *out);

// The last failure pair the profile holds ((0, -1) when none).
Tk2HudPlanFailure tk2_v1_boot_gdat_hud_last_failure(const Tk2BootProfile *profile);
