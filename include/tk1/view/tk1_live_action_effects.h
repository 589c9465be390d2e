// Title A's live action effects: the short-lived list of what the party's
// last actions, hits and spells show in the action and spell areas of the
// HUD. The game view embeds one table; a zeroed table is empty. Effects are
// added as ticks emit them, aged once per game tick and turned into HUD
// presentation records whose materials are then bound.
#pragma once
#include <cstdint>

#include "tk1/view/tk1_screen_zones.h"

enum : int32_t { TK1_LIVE_ACTION_EFFECT_SLOTS = 16 };

struct Tk1V1LiveActionEffect {
    int32_t kind;      // 1 damage, 2 and 3 other HUD messages, 4 action menu, 5 spell
    int32_t champion;  // slot 0-3
    int32_t value1;    // the action index for kind 4
    int32_t value2;    // the damage for kind 1, the spell's power for kind 5
    int32_t value3;    // the spell kind 1-4 for kind 5
    int32_t extra1;
    int32_t extra2;    // must be non-zero for kind 3
    int32_t lifetime;  // held in the low byte, 0-255
    uint32_t tick;     // the game tick the effect belongs to
    uint32_t sequence;
};

struct Tk1V1LiveActionEffects {
    Tk1V1LiveActionEffect effects[TK1_LIVE_ACTION_EFFECT_SLOTS];
    int32_t count;  // 0-16
    uint32_t sequence_counter;
    uint32_t last_tick;
};

// What a caller adds.
struct Tk1V1LiveActionInput {
    int32_t kind;
    int32_t champion;
    int32_t value1, value2, value3;
    int32_t extra1, extra2;
    int32_t lifetime;
    uint32_t tick;
};

struct Tk1V1LiveActionResult {
    int32_t ok;
    int32_t valid;
    int32_t reused;  // the slot used was not appended
    int32_t slot;
};

struct Tk1V1LiveActionAdvance {
    int32_t ok;
    int32_t valid;
    int32_t expired_menu_count;  // action-menu effects removed (0-16)
    int32_t champions[TK1_LIVE_ACTION_EFFECT_SLOTS];
    int32_t actions[TK1_LIVE_ACTION_EFFECT_SLOTS];
};

// HUD states: 1 damage, 2 and 3 messages, 4 action menu, 5-7 spell, 8 spell
// failure. Areas: 1 damage, 2 action area, 3 spell area, 4 message only.
struct Tk1V1ActionHudPresentation {
    int32_t ok;
    int32_t valid;
    int32_t effect_kind;
    int32_t hud_state;
    int32_t area;
    int32_t champion;
    int32_t value1;
    int32_t spell_kind;  // kind 5 only
    int32_t zero0;
    int32_t spell_power;  // kind 5 only
    int32_t value2;
    int32_t value3;
    int32_t lifetime;
    int32_t text_kind;
    int32_t presentation;  // 1
    int32_t primary_graphic;
    int32_t zero1;
    int32_t second_number;  // a zone or a graphic
    int32_t zero2;
    int32_t font_graphic;
    int32_t action_area;
    int32_t spell_area;
    int32_t text;  // 1
    uint32_t tick;
    uint32_t sequence;
    int32_t details[4];  // a spell failure's message details
    const char *text1;
    const char *text2;
    const char *citation;
};

struct Tk1V1SpellFailureMessage {
    int32_t kind;
    const char *text1;
    const char *text2;
    int32_t details[4];
};

struct Tk1V1ActionHudMaterial {
    int32_t graphic;
    int32_t width, height;
    int32_t pixel_count;
    const uint8_t *pixels;
    int32_t valid;
};

struct Tk1V1ActionHudMaterials {
    const Tk1V1ActionHudMaterial *entries;
    int32_t count;
    int32_t action_row_count;
};

struct Tk1V1ActionHudBinding {
    int32_t ok;
    int32_t valid;
    int32_t hud_state;
    int32_t bound_count;
    int32_t primary_graphic;
    int32_t second_graphic;
    int32_t font_graphic;
    int32_t zone;
    int32_t action_row_zone;
};

void tk1_v1_live_action_effects_reset_pc34(Tk1V1LiveActionEffects *table);
int tk1_v1_live_action_effect_materialize_pc34(Tk1V1LiveActionEffects *table,
                                               const Tk1V1LiveActionInput *input,
                                               Tk1V1LiveActionResult *out);
// 1 when the tick is new.
int tk1_v1_live_action_effects_advance_pc34(Tk1V1LiveActionEffects *table, uint32_t tick,
                                            Tk1V1LiveActionAdvance *out);
int tk1_v1_live_action_effect_hud_presentation_pc34(const Tk1V1LiveActionEffect *effect,
                                                    Tk1V1ActionHudPresentation *out);
int tk1_v1_live_action_spell_failure_hud_presentation_f0412_pc34(
    const Tk1V1SpellFailureMessage *message, int32_t champion, Tk1V1ActionHudPresentation *out);
int tk1_v1_live_action_effect_hud_bind_materials_pc34(const Tk1V1ActionHudPresentation *presentation,
                                                      const Tk1V1ActionHudMaterials *materials,
                                                      Tk1V1ActionHudBinding *out);
// Binds a graphic of the list (width or height 0: any) into slot 0 (primary),
// 1 (second) or 2 (font); 1 when found.
int tk1_v1_live_action_bind_surface_pc34(const Tk1V1ActionHudMaterials *materials, int32_t graphic,
                                         int32_t width, int32_t height,
                                         Tk1V1ActionHudBinding *binding, int32_t slot);
const char *tk1_v1_live_action_effects_source_evidence_pc34();

// Ceiling-pit boxes: where, in the 224x136 dungeon view, the ceiling
// opening of a pit on the level above is drawn for each of the nine near
// squares (view coordinates). A lookup answers 1 and fills the box, or 0
// with the box zeroed when the graphic, bitmap and flip do not name one.
// Profile 0 is the PC graphics' numbering; profile 1 numbers the bitmaps
// two higher and accepts either of two neighbouring graphics per box.
int tk1_v1_ceiling_pit_viewport_rect_for_profile_pc34(int32_t profile, int32_t graphic, int32_t bitmap,
                                                      int32_t flip, Tk1V1Rect *out);
// The lookup without a profile knows only the far row (depth 2).
int tk1_v1_ceiling_pit_viewport_rect_pc34(int32_t graphic, int32_t bitmap, int32_t flip, Tk1V1Rect *out);
// Copies a ceiling-pit picture into its box of the view (colour 10 is
// transparent, mirrored with the flip flag); the number of pixels written.
int32_t tk1_v1_ceiling_pit_viewport_draw_pc34(int32_t graphic, int32_t bitmap, int32_t flip, uint8_t *target,
                                              int32_t width, int32_t height, int32_t pitch, const uint8_t *source,
                                              int32_t source_width, int32_t source_height);
