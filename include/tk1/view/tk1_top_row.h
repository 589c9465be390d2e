// Title A's champion top row as a chain of checked records: the panel
// material (which pictures of the graphics file, the font and the palette
// must be present, folded into one hash), the top-row assets (the five
// pictures the row blits), the frame (geometry, colours and graphics of
// every status box, name, bar, hand slot and icon) and the presentation
// (the ordered drawing commands the party panel drawer executes).
//
// Each step takes the previous record, clears its output, checks and fills
// it; a failed check answers 0 and the drawer falls back. Nothing keeps
// state.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_champion_panel.h"

struct M11AssetLoader;
struct M11Font;
struct Tk1Party;

enum : int32_t {
    TK1_TOP_ROW_ASSET_COUNT = 5,  // graphics 8, 28, 33, 34, 35 in that order
    TK1_TOP_ROW_MAX_COMMANDS = 64,
};

enum Tk1V1TopRowCommandKind : int32_t {
    TK1_TOP_ROW_FILL_STATUS_BOX = 1,
    TK1_TOP_ROW_BLIT_DEAD_BOX = 2,
    TK1_TOP_ROW_CLEAR_NAME = 3,
    TK1_TOP_ROW_DRAW_NAME = 4,
    TK1_TOP_ROW_BLIT_ICON = 5,
    TK1_TOP_ROW_FILL_BAR_BLANK = 6,
    TK1_TOP_ROW_FILL_BAR = 7,
    TK1_TOP_ROW_BLIT_HAND_BOX = 8,
};

struct Tk1V1PanelMaterial {
    int32_t ok;
    int32_t ready;
    int32_t font_graphic;
    uint32_t combined;
};

struct Tk1V1TopRowAssets {
    int32_t all_accepted;
    int32_t accepted[TK1_TOP_ROW_ASSET_COUNT];
    Tk1V1PictureSlot pictures[TK1_TOP_ROW_ASSET_COUNT];
};

struct Tk1V1TopRowBar {
    int32_t zone_id;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t current;
    int32_t maximum;
    int32_t blank_height;
    int32_t fill_height;
    int32_t blank_color;
    int32_t fill_color;
};

struct Tk1V1TopRowHand {
    int32_t zone_id;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t graphic;
};

struct Tk1V1TopRowSlot {
    int32_t present;
    int32_t alive;  // current health is not 0
    int32_t status_box_zone;
    int32_t box_x;
    int32_t box_y;
    int32_t box_width;
    int32_t box_height;
    int32_t name_clear_zone;
    int32_t name_text_zone;
    int32_t name_color;
    int32_t icon_source_x;
    int32_t icon_color;
    Tk1V1TopRowBar bars[3];    // health, stamina, mana
    Tk1V1TopRowHand hands[2];  // ready hand, action hand
};

struct Tk1V1TopRowFrame {
    int32_t ok;
    int32_t party_size;
    int32_t leader;
    int32_t acting_ordinal;  // 0 none, 1-4
    int32_t invisibility;
    Tk1V1TopRowSlot slots[4];
};

struct Tk1V1TopRowCommand {
    int32_t kind;  // Tk1V1TopRowCommandKind
    int32_t slot;
    int32_t zone_id;
    int32_t graphic;
    const uint8_t *pixels;
    int32_t source_x;
    int32_t source_y;
    int32_t source_width;
    int32_t source_height;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t color;  // fill colour, or transparent colour with -1 for none
};

struct Tk1V1TopRowPresentation {
    int32_t ok;
    int32_t command_count;
    Tk1V1TopRowAssets assets;
    Tk1V1TopRowCommand commands[TK1_TOP_ROW_MAX_COMMANDS];
};

// 1 when the loader is ready, the font (557 or 695) is loaded, the 48-byte
// palette is given with exactly 16 colours and every required picture is
// there at its size with a non-zero hash. The FM Towns form accepts that
// edition's sizes of graphics 32 and 15.
int tk1_v1_champion_panel_material_from_m11_loader_pc34(M11AssetLoader *loader, const M11Font *font,
                                                        const uint8_t *palette, int32_t color_count,
                                                        Tk1V1PanelMaterial *out);
int tk1_v1_champion_panel_material_from_m11_loader_fmtowns(M11AssetLoader *loader,
                                                           const M11Font *font,
                                                           const uint8_t *palette,
                                                           int32_t color_count,
                                                           Tk1V1PanelMaterial *out);
uint32_t tk1_v1_champion_panel_material_fnv1a_pc34(const uint8_t *bytes, size_t length);

// The five pictures (8 dead box 67x29, 28 icon strip 76x14, 33-35 slot boxes
// 18x18); answers the all-accepted flag.
int tk1_v1_champion_top_row_assets_from_m11_loader_pc34(M11AssetLoader *loader,
                                                        Tk1V1TopRowAssets *out);
int tk1_v1_champion_top_row_assets_from_slots_pc34(const Tk1V1PictureSlot *dead_box,
                                                   const Tk1V1PictureSlot *icons,
                                                   const Tk1V1PictureSlot *slot_box,
                                                   const Tk1V1PictureSlot *wounded_box,
                                                   const Tk1V1PictureSlot *acting_box,
                                                   Tk1V1TopRowAssets *out);

int tk1_v1_champion_top_row_frame_from_party_pc34(const Tk1Party *party, int32_t acting_ordinal,
                                                  int32_t invisibility,
                                                  const Tk1V1TopRowAssets *assets,
                                                  Tk1V1TopRowFrame *out);
int tk1_v1_champion_top_row_presentation_from_frame_pc34(const Tk1V1TopRowFrame *frame,
                                                         const Tk1V1TopRowAssets *assets,
                                                         Tk1V1TopRowPresentation *out);

const char *tk1_v1_champion_top_row_assets_source_evidence_pc34();
const char *tk1_v1_champion_top_row_frame_source_evidence_pc34();
const char *tk1_v1_champion_top_row_presentation_source_evidence_pc34();

// The first step of the status-box redraw chain: who leads, whose inventory
// is open and which status boxes may be redrawn.
struct Tk1V1LeaderHandoffInput {
    int32_t candidate_ordinal;  // 0 none, 1-4
    int32_t inventory_ordinal;  // 0 none, 1-4
    int32_t inventory_open;
};

struct Tk1V1LeaderHandoff {
    int32_t ok;
    int32_t party_size;
    int32_t leader;          // -1 none
    int32_t leader_ordinal;  // 0 none
    int32_t inventory_slot;  // -1 none
    int32_t inventory_ordinal;
    uint32_t party_mask;   // (1 << party size) - 1
    uint32_t redraw_mask;  // the party without the inventory champion
    int32_t candidate;     // a candidate is being shown: nothing is redrawn
    int32_t inventory_open;
};

// 1 when the party (size 0-4, champion k present exactly when k < size) and
// the input agree: a non-empty party has a leader inside it, an inventory
// ordinal lies inside the party and comes with the open flag, an empty
// party has neither leader nor inventory.
int tk1_v1_champion_leader_ownership_handoff_pc34(const Tk1Party *party,
                                                  const Tk1V1LeaderHandoffInput *input,
                                                  Tk1V1LeaderHandoff *out);
const char *tk1_v1_champion_leader_ownership_handoff_source_evidence_pc34();
