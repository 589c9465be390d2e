/*
 * Exposes the state of a game view as plain numbers: timers, open panels, the endgame's progress,
 * creature drawing facts, slot names and translated messages. The getters accept a null view and
 * answer with a neutral value, mostly 0, or -1 where 0 could be a real slot or creature type. The
 * endgame queries read the view's endgame member; the two larger ones pack it into a facts struct
 * and leave the decision to the tk1 rules. The creature getters pass their arguments straight to
 * the tk1 aspect functions. Two functions change the view: one starts the damage timers, the other
 * opens a dialog.
 */
#include "gameview/compositor/state_queries_m11.h"

#include "gameview/dialog_overlays_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/settings/gk_po.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/rules/tk1_endgame.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/view/tk1_screen_zones.h"

int32_t M11_GameView_GetAnimTick(const M11GameView *view) { return view ? (int32_t)view->animation_tick : 0; }
int32_t M11_GameView_GetDamageFlashTimer(const M11GameView *view) { return view ? view->damage_flash_timer : 0; }
int32_t M11_GameView_GetAttackCueTimer(const M11GameView *view) { return view ? view->attack_cue_timer : 0; }
// A null view gives -1 rather than 0, because 0 is a possible creature type.
int32_t M11_GameView_GetAttackCueCreatureType(const M11GameView *view) {
    return view ? view->attack_cue_target : -1;
}
int32_t M11_GameView_GetCreatureHitOverlayTimer(const M11GameView *view) {
    return view ? view->creature_hit_timer : 0;
}
int M11_GameView_IsMapOverlayActive(const M11GameView *view) { return view ? view->map_overlay_open : 0; }
int M11_GameView_IsInventoryPanelActive(const M11GameView *view) { return view ? view->inventory_open : 0; }
int32_t M11_GameView_GetInventorySelectedSlot(const M11GameView *view) {
    return view ? view->inventory_cursor : -1;
}
int M11_GameView_IsDialogOverlayActive(const M11GameView *view) { return view ? view->dialog_overlay_open : 0; }
int32_t M11_GameView_GetDialogSelectedChoice(const M11GameView *view) {
    return view ? view->dialog_selected_choice : 0;
}
int M11_GameView_IsGameWon(const M11GameView *view) { return view && view->world.game_won ? 1 : 0; }
uint32_t M11_GameView_GetGameWonTick(const M11GameView *view) { return view ? view->endgame_started_tick : 0; }
int M11_GameView_GetEndgameRestartRequested(const M11GameView *view) {
    return view ? view->endgame.restart_requested : 0;
}

// Follows the endgame's completed flag, while the final handoff query below follows its done flag;
// the two are separate fields.
int M11_GameView_GetEndgameDoNotDrawFluxcages(const M11GameView *view) {
    return view && view->endgame.completed ? 1 : 0;
}
int M11_GameView_GetEndgameFinalHandoffReady(const M11GameView *view) { return view && view->endgame.done ? 1 : 0; }
int32_t M11_GameView_GetEndgameFuseReplayCursor(const M11GameView *view) {
    return view ? view->endgame.read_position : 0;
}
int32_t M11_GameView_GetEndgameFuseReplayEventCount(const M11GameView *view) {
    return view ? view->endgame.filled : 0;
}
// Each output pointer may be null. With a null view the outputs still receive zeros, so a caller
// never reads leftovers. The result depends on the first number alone: an event of 0, 5, 7 is
// copied out but reported as no event.
int M11_GameView_GetEndgameFuseReplayCurrentEvent(const M11GameView *view, int32_t *a, int32_t *b, int32_t *c) {
    const int32_t none[3] = {0, 0, 0};
    const int32_t *e = view ? view->endgame.current : none;
    if (a) *a = e[0];
    if (b) *b = e[1];
    if (c) *c = e[2];
    return e[0] != 0 ? 1 : 0;
}

// Copies the endgame fields into the form the tk1 decision function takes. The output is blanked
// before the view is tested, so a null view yields an all-zero state instead of stale data.
void m11_tk1_endgame_screen_state(const M11GameView *view, Tk1EndgameScreenState *out) {
    if (!out) return;
    *out = Tk1EndgameScreenState{};
    if (!view) return;
    const M11Endgame &e = view->endgame;
    out->active = e.active;
    out->bypass_wait = e.done;
    // The queue length is reduced to a flag; the number of waiting texts does not reach the
    // decision.
    out->text_pending = e.queued > 0 ? 1 : 0;
    // The order of the timers is part of the contract with the decision function: hold, phase
    // countdown, closing hold.
    out->timers[0] = e.hold;
    out->timers[1] = e.phase_countdown;
    out->timers[2] = e.closing_hold;
    out->restart_allowed = e.choice_boxes;
}

// Ready needs both a successful call and a set decided flag, since the call can succeed without
// having reached a decision.
int M11_GameView_GetEndgameFinalPresentationReady(const M11GameView *view) {
    if (!view) return 0;
    Tk1EndgameScreenState state{};
    m11_tk1_endgame_screen_state(view, &state);
    Tk1EndgameDecision decision{};
    return tk1_v1_endgame_presentation_decide_pc34(&state, &decision) && decision.decided ? 1 : 0;
}

// Gathers the facts of the closing screen from the view and from the tk1 tables, then lets the
// rules build the receipt. The receipt is cleared first, so it is blank when the view is null.
int M11_GameView_BuildEndgameFinalPresentationReceipt(const M11GameView *view, Tk1EndgamePresentationReceipt *out) {
    if (!out) return 0;
    *out = Tk1EndgamePresentationReceipt{};
    if (!view) return 0;
    const M11Endgame &e = view->endgame;
    Tk1EndgamePresentationFacts f{};
    f.restart_input_enabled = e.choice_boxes;
    f.messages_total = e.filled;
    // Printed messages are those filled in less those still queued: 5 filled and 2 queued gives 3.
    // A negative queue counts as 0, which keeps the result from exceeding the total.
    f.messages_printed = e.filled - (e.queued > 0 ? e.queued : 0);
    f.wait_left = e.hold;
    f.music_track = TK1_Endgame_GetEndingParams()->music_track;
    f.the_end_item = tk1_v1_graphic_the_end_pc34();
    tk1_v1_endgame_the_end_rect_pc34(&f.the_end);
    f.mirror_graphic = tk1_v1_graphic_endgame_champion_mirror_pc34();
    f.portrait_graphic = tk1_v1_graphic_champion_portraits_pc34();
    const int32_t colours = tk1_v1_palette_credits_size_pc34();
    // The palette is summarised by its size, first colour and last colour. An empty palette puts 0
    // in both colour places, so index 0 and index -1 are not asked for.
    f.credits_palette[0] = colours;
    f.credits_palette[1] = colours > 0 ? tk1_v1_palette_credits_pc34(0) : 0;
    f.credits_palette[2] = colours > 0 ? tk1_v1_palette_credits_pc34(colours - 1) : 0;
    return tk1_v1_endgame_final_presentation_receipt_pc34(&f, out);
}

// Sets the timers to fixed values instead of adding to them, so repeated hits restart the flash
// and do not lengthen it. The creature type replaces that of the previous hit.
void M11_GameView_NotifyDamageFlash(M11GameView *view, int32_t creature_type) {
    if (!view) return;
    view->damage_flash_timer = 4;
    view->attack_cue_timer = 3;
    view->attack_cue_target = creature_type;
}

// Alternates between frames 0 and 1 every six ticks, with each index three ticks ahead of the one
// before it. At tick 3, index 0 gives 3 / 6 = 0 and index 1 gives 6 / 6 = 1, so neighbours do not
// step together. The sum is unsigned, so a wrapping tick counter is well defined.
int32_t M11_GameView_CreatureAnimFrame(const M11GameView *view, int32_t creature_index) {
    if (!view) return 0;
    const uint32_t sum = view->animation_tick + 3u * (uint32_t)creature_index;
    return (int32_t)((sum / 6u) % 2u);
}

int M11_GameView_ShowDialogOverlay(M11GameView *view, const char *text) {
    return M11_GameView_ShowDialogOverlayChoices(view, text, "OK", nullptr, nullptr, nullptr);
}

// The table is indexed by slot number, so its order must not change. The two hands sit at 19 and
// 20 and split the backpack: slot 18 is BACK 8 and slot 21 is BACK 9. A number outside 0 to 29
// gets the general name.
const char *M11_GameView_SlotName(int32_t slot) {
    static const char *const kNames[30] = {
        "HEAD",    "NECK",    "TORSO",   "LEGS",    "FEET",    "POUCH 1", "POUCH 2", "QUIVER 1",
        "QUIVER 2", "QUIVER 3", "QUIVER 4", "BACK 1", "BACK 2",  "BACK 3",  "BACK 4",  "BACK 5",
        "BACK 6",  "BACK 7",  "BACK 8",  "L HAND",  "R HAND",  "BACK 9",  "BACK 10", "BACK 11",
        "BACK 12", "BACK 13", "BACK 14", "BACK 15", "BACK 16", "BACK 17"};
    return slot >= 0 && slot < 30 ? kNames[slot] : "SLOT";
}

// Picks the message domain from the game kind. A null message becomes an empty string, a null view
// uses the shared domain, and a kind without a case of its own falls back to tk1.
const char *m11_translate_for_state(const M11GameView *view, const char *message) {
    if (!message) return "";
    if (!view) return gk_po_gettext_in_domain("glimmerak", message);
    const char *domain = "tk1";
    switch (view->kind) {
    case 3: domain = "zorva"; break;
    case 4: domain = "veskar"; break;
    // Kinds 5 and 6 share one set of translations.
    case 5:
    case 6: domain = "rqz"; break;
    case 7: domain = "tk2"; break;
    default: break;
    }
    return gk_po_gettext_in_domain(domain, message);
}

int32_t M11_GameView_GetCreatureCoordinateSet(int32_t type) { return tk1_creature_coordinate_set(type); }
int32_t M11_GameView_GetCreatureTransparentColor(int32_t type) { return tk1_creature_transparent_color(type); }
int32_t M11_GameView_GetCreatureSpriteForDepth(int32_t type, int32_t depth) {
    return tk1_creature_sprite_for_depth(type, depth);
}
// The flip is reported through out_flip, which is handed on untouched along with both directions
// and the attack flag.
int32_t M11_GameView_GetCreatureSpriteForView(int32_t type, int32_t depth, int32_t creature_direction,
                                              int32_t party_direction, int32_t attacking,
                                              int32_t *out_flip) {
    return tk1_creature_sprite_for_view(type, depth, creature_direction, party_direction, attacking, out_flip);
}
int32_t M11_GameView_GetCreatureGraphicInfo(int32_t type) { return tk1_creature_graphic_info(type); }
int32_t M11_GameView_GetCreatureAdditional(int32_t type) { return tk1_creature_additional(type); }
int32_t M11_GameView_CreatureHasSpecialD2Front(int32_t type) { return tk1_creature_has_special_d2_front(type); }
int32_t M11_GameView_CreatureHasD2FrontIsFlippedFront(int32_t type) {
    return tk1_creature_has_d2_front_is_flipped_front(type);
}
int32_t M11_GameView_CreatureHasFlipDuringAttack(int32_t type) { return tk1_creature_has_flip_during_attack(type); }
int32_t M11_GameView_GetCreatureNativeBitmapCount(int32_t type) { return tk1_creature_native_bitmap_count(type); }
int32_t M11_GameView_GetCreatureDerivedBitmapCount(int32_t type) { return tk1_creature_derived_bitmap_count(type); }
int32_t M11_GameView_GetCreatureMaxHorizontalOffset(int32_t type) {
    return tk1_creature_max_horizontal_offset_for_type(type);
}
int32_t M11_GameView_GetCreatureMaxVerticalOffset(int32_t type) {
    return tk1_creature_max_vertical_offset_for_type(type);
}
int32_t M11_GameView_CreatureHasSideBitmap(int32_t type) { return tk1_creature_has_side_bitmap(type); }
int32_t M11_GameView_CreatureHasBackBitmap(int32_t type) { return tk1_creature_has_back_bitmap(type); }
int32_t M11_GameView_CreatureHasAttackBitmap(int32_t type) { return tk1_creature_has_attack_bitmap(type); }
int32_t M11_GameView_CreatureHasFlipNonAttack(int32_t type) { return tk1_creature_has_flip_non_attack(type); }
int32_t M11_GameView_CreatureHasFlipAttack(int32_t type) { return tk1_creature_has_flip_attack(type); }
// Both colour pointers go to the tk1 function as they are; the return value is that function's
// own.
int M11_GameView_GetCreatureReplacementColors(int32_t type, uint8_t *out_colour9, uint8_t *out_colour10) {
    return tk1_creature_replacement_colors(type, out_colour9, out_colour10);
}
