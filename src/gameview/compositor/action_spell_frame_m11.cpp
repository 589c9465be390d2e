/*
 * Draws the action or spell area of the HUD for the newest live effect, once its pictures,
 * commands and paint records have been checked against each other. The frame function picks an
 * effect, gathers and hashes four materials, builds commands from them and passes all of it to the
 * final paint step, which advances a chain of lifecycles. Those lifecycles sit in one file-wide
 * paint state that belongs to a single view at a time and also remembers the accepted paint for
 * redraws. A frame result of 0 means the framebuffer was left untouched, -1 that the effect's area
 * was blanked, and 1 that the areas were drawn.
 */
#include "gameview/compositor/action_spell_frame_m11.h"

#include <cstring>

#include "gameview/compositor/action_spell_areas_m11.h"
#include "shared/formats/asset_loader_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/compositor/tk1/hall_frame_m11.h"
#include "gameview/party_commands_m11.h"
#include "platform/platform_core.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"

namespace {

// The standard 32-bit FNV-1a starting value, used for each picture's hash and again for the
// combined hash.
constexpr uint32_t kFnvBasis = 0x811C9DC5u;
// The position here is the slot number by which commands refer to a picture, and slot 3 is the
// font. Reordering changes both the lookup and the combined hash.
constexpr int32_t kGraphics[3] = {14, 10, 9};

uint32_t fnv1a(const uint8_t *bytes, size_t n) { return gk_fnv1a32_update(kFnvBasis, bytes, n); }

// Either of two font items may be in use; both get the fixed font size check instead of the width
// times height one.
bool font_graphic(int32_t graphic) { return graphic == M11_FONT_ITEM || graphic == M11_FONT_LATE_ITEM; }

}  // namespace

// Fills the slots with borrowed pixel pointers and points the list at them, so the slots, the
// loaded pictures and the view's font must outlive the list. With valid output pointers, a result
// of 0 leaves the slots zeroed and the list empty. The row count stays 0 here and is set by the
// frame function.
int m11_tk1_v1_action_spell_materials_from_loader(M11GameView *view,
                                                  Tk1V1ActionHudMaterial slots[M11_ACTION_SPELL_MATERIALS],
                                                  Tk1V1ActionHudMaterials *list) {
    if (!slots || !list) return 0;
    std::memset(slots, 0, sizeof(Tk1V1ActionHudMaterial) * M11_ACTION_SPELL_MATERIALS);
    std::memset(list, 0, sizeof *list);
    if (!view || !M11_AssetLoader_IsReady(&view->asset_loader) || !view->font_loaded) return 0;
    const M11Font *font = &view->font;
    // This compares addresses, not contents: the view's own font has to be the active one, or the
    // hash would cover a font other than the active one.
    if (g_activeOriginalFont != font || !M11_Font_IsLoaded(font) || !font_graphic(M11_Font_ResolvedGraphicIndex(font)))
        return 0;
    for (int32_t i = 0; i < 3; ++i) {
        const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, kGraphics[i]);
        if (!p || !p->valid || !p->pixels || p->width == 0 || p->height == 0) {
            // A failure at the third picture comes after two slots were filled, so all of them are
            // wiped.
            std::memset(slots, 0, sizeof(Tk1V1ActionHudMaterial) * M11_ACTION_SPELL_MATERIALS);
            return 0;
        }
        slots[i] = {kGraphics[i], p->width, p->height, (int32_t)p->width * p->height, p->pixels, 1};
    }
    // The font's byte count is a fixed constant and not its width times height, which is why the
    // hash function checks it separately.
    slots[3] = {M11_Font_ResolvedGraphicIndex(font), M11_FONT_WIDTH, M11_FONT_HEIGHT, M11_FONT_BITMAP_SIZE,
                font->bitmap, 1};
    list->entries = slots;
    list->count = M11_ACTION_SPELL_MATERIALS;
    return 1;
}

// Folds each slot's pixel hash and then its graphic number into one running value, so the same
// pixels under another number, or in another order, count as different materials. A result of 0
// stands for refusal, and callers must not use it as a hash.
uint32_t m11_tk1_v1_action_spell_material_fnv1a(const Tk1V1ActionHudMaterials *list) {
    if (!list || !list->entries || list->count != M11_ACTION_SPELL_MATERIALS) return 0;
    uint32_t h = kFnvBasis;
    for (int32_t i = 0; i < list->count; ++i) {
        const Tk1V1ActionHudMaterial &m = list->entries[i];
        if (!m.valid || !m.pixels || m.width <= 0 || m.height <= 0 || m.pixel_count <= 0) return 0;
        // The picture check multiplies in 64 bits: 65536 by 65536 gives 4294967296 there, where a
        // 32-bit product would overflow and could match a wrong count.
        if (font_graphic(m.graphic)) {
            if (m.width != M11_FONT_WIDTH || m.height != M11_FONT_HEIGHT || m.pixel_count != M11_FONT_BITMAP_SIZE)
                return 0;
        } else if ((int64_t)m.pixel_count != (int64_t)m.width * m.height) {
            return 0;
        }
        const uint32_t slot = fnv1a(m.pixels, (size_t)m.pixel_count);
        if (slot == 0) return 0;
        h = gk_fnv1a32_word(gk_fnv1a32_word(h, slot), (uint32_t)m.graphic);
    }
    return h;
}

// State 4 blanks rows 77 to 121 and every other state rows 42 to 74, both over columns 224 to 319.
// The rectangles do not overlap, so blanking one area leaves the other as it was.
void m11_clear_tk1_v1_action_spell_receipt_region(int32_t state, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (state == 4) m11_fill_rect(framebuffer, width, height, 224, 77, 96, 45, 0);
    else m11_fill_rect(framebuffer, width, height, 224, 42, 96, 33, 0);
}

// ------------------------------------------------------------ receipt frame

namespace {

// The paint state belongs to the game view that painted last; another view
// starts afresh.
struct PaintState {
    // Only compared as an address, never followed.
    const M11GameView *owner;
    // Has meaning only while `painted` is set; 0 alone does not tell a first paint from a later
    // one.
    uint32_t last_tick;
    // Grows by one per painted tick, not per redraw, and starts again from 0 when another view
    // takes over.
    uint32_t paint_count;
    int32_t painted;
    // One record per stage of the final paint step, each carried from tick to tick and advanced in
    // the order that the step calls them.
    Tk1V1ActionSpellLifecycle final_paint, render_consumption, host_route, consumption, host_render, frames;
    // The paint accepted for `last_tick`, so that a redraw within the tick
    // can show it again instead of blanking the area.
    int32_t verified;
    // From here to `consumed`, the values are meaningful only while `verified` is set. The state,
    // sequence and hashes form the key a redraw must match, and `consumed` is what it then draws
    // from.
    int32_t hud_state;
    uint32_t sequence;
    uint32_t materials_hash;
    uint32_t fingerprints[2];
    M11Tk1ActionSpellConsumption consumed;
    // The presentation applied in the frame of its number: cleared when a
    // new frame begins, repeated exactly by a redraw within the frame.
    Tk1V1ActionSpellPresentation presentation;
};

PaintState s_paint;
// Kept outside the paint state so that a change of owner does not clear it. It is set as soon as
// an effect is chosen, even if the frame is refused afterwards.
Tk1V1ActionHudPresentation s_m11_tk1_action_spell_last_presentation;
bool owned_by(const M11GameView *view) { return view && s_paint.owner == view; }

// Drops everything at once, including the lifecycles and the verified paint, so nothing recorded
// for one view can be matched by another.
void take_over(const M11GameView *view) {
    s_paint = PaintState{};
    s_paint.owner = view;
}

// Expects a non-null view, which the frame function checks first. The kind test is an inclusive
// range and relies on how the kinds are numbered.
bool shown_here(const M11GameView *view) {
    if (view->kind < M11_GAME_KIND_TK1 || view->kind > M11_GAME_KIND_TK1_DUNGEON_FILE) return false;
    if (view->debug_hud || view->presentation_mode == 3) return false;
    // Unset, empty and "0" keep this drawing on; any other text, such as "1", turns it off.
    const char *slice = PLAT_getenv("GLIMMERAK_V2_VERTICAL_SLICE");
    if (slice && slice[0] && std::strcmp(slice, "0") != 0) return false;
    // Here only the exact text "0" turns the drawing off, so unset and empty both leave it on.
    const char *chrome = PLAT_getenv("GLIMMERAK_V1_CHROME");
    if (chrome && std::strcmp(chrome, "0") == 0) return false;
    const M11AssetLoader &loader = view->asset_loader;
    return !loader.tk1_atari_st && !loader.legacy && !loader.fmtowns;
}

// The newest usable effect: states 4-7, the action menu only while a
// champion acts; the first of equal sequence numbers.
int choose(const M11GameView *view, Tk1V1LiveActionEffect *effect, Tk1V1ActionHudPresentation *chosen) {
    const Tk1V1LiveActionEffects &table = view->live_action_effects;
    if (table.count <= 0) return 0;
    int found = 0;
    // The count is capped at the table size so that the loop cannot index past the slots.
    const int32_t n = table.count < TK1_LIVE_ACTION_EFFECT_SLOTS ? table.count : TK1_LIVE_ACTION_EFFECT_SLOTS;
    for (int32_t i = 0; i < n; ++i) {
        Tk1V1ActionHudPresentation p{};
        if (!tk1_v1_live_action_effect_hud_presentation_pc34(&table.effects[i], &p) || !p.valid) continue;
        if (p.hud_state < 4 || p.hud_state > 7) continue;
        if (p.hud_state == 4 && view->acting_champion < 0) continue;
        // The test is "less or equal", so with sequences 7, 9 and 9 the second entry wins and the
        // third is skipped. `chosen` is read only after a first match has filled it.
        if (found && p.sequence <= chosen->sequence) continue;
        *chosen = p;
        *effect = table.effects[i];
        found = 1;
    }
    return found;
}

// Blanks the area so that no unchecked or half-drawn picture stays visible, and returns -1 so that
// the caller can tell this from 0.
int refuse(int32_t state, uint8_t *fb, int32_t w, int32_t h) {
    m11_clear_tk1_v1_action_spell_receipt_region(state, fb, w, h);
    return -1;
}

// 255 marks an empty row and the count stops at the first one: {3, 7, 255} gives 2, while {3, 255,
// 8} gives 1.
int32_t action_rows(const uint8_t indices[3]) {
    if (indices[0] == 255) return 0;
    if (indices[1] == 255) return 1;
    return indices[2] != 255 ? 3 : 2;
}

// Draws the verified area, then the other area plainly: the check covers
// one area, and the player must still see both (the runes stay while the
// menu is open).
int draw_areas(M11GameView *view, const M11Tk1ActionSpellConsumption &c, uint8_t *fb, int32_t w, int32_t h) {
    // The box is cleared first so that pixels from an earlier frame do not show through. Only the
    // verified area decides the result; the return value of the other one is ignored.
    m11_tk1_v1_action_spell_final_paint_clear_commands(&c, fb, w, h);
    if (c.hud_state == 4) {
        if (!m11_draw_tk_action_menu(view, fb, w, h)) return 0;
        m11_draw_v1_spell_area_overlay(view, fb, w, h);
    } else {
        if (!m11_draw_v1_spell_area_overlay(view, fb, w, h)) return 0;
        m11_draw_v1_action_area_overlay(view, fb, w, h);
    }
    return 1;
}

}  // namespace

// Points at static storage, so the contents change when a later frame chooses an effect or the
// frame state is reset.
const Tk1V1ActionHudPresentation *m11_tk1_v1_action_spell_last_presentation(void) {
    return &s_m11_tk1_action_spell_last_presentation;
}

uint32_t m11_tk1_v1_action_spell_paint_count(void) { return s_paint.paint_count; }

// Leaves no owner, so the next view to paint takes over with an empty state.
void m11_tk1_v1_action_spell_frame_reset(void) {
    s_paint = PaintState{};
    s_m11_tk1_action_spell_last_presentation = Tk1V1ActionHudPresentation{};
}

void m11_tk1_v1_action_spell_final_paint_clear_commands(const M11Tk1ActionSpellConsumption *consumption,
                                                        uint8_t *framebuffer, int32_t width, int32_t height) {
    // Both flags are set together at the end of the final paint step, so a consumption left empty
    // by a failure clears nothing.
    if (!consumption || !consumption->valid[0] || !consumption->valid[1] || !framebuffer) return;
    m11_fill_rect(framebuffer, width, height, consumption->box_x, consumption->box_y, consumption->box_width,
                  consumption->box_height, 0);
}

// Turns a checked frame into a record of what may be drawn, without drawing anything itself. Each
// stage is built from the one before: paint, bridged frame, route, consumption, render, capture.
// `out` is emptied first and filled only after the last check, so a result of 0 never leaves it
// half filled.
int m11_tk1_v1_action_spell_final_paint_consume(M11GameView *view, const Tk1V1LiveActionEffect *effect,
                                                const Tk1V1ActionHudPresentation *presentation,
                                                const Tk1V1ActionSpellExecutionReceipt *receipt,
                                                const Tk1V1ActionHudMaterials *materials,
                                                const Tk1V1ActionSpellAdmitted *admitted,
                                                const Tk1V1ActionSpellPresentation *state,
                                                const Tk1V1ActionSpellFrameOrder *order,
                                                M11Tk1ActionSpellConsumption *out) {
    if (!out) return 0;
    *out = M11Tk1ActionSpellConsumption{};
    if (!view || !effect || !presentation || !receipt || !materials || !admitted || !state || !order) return 0;
    const uint32_t tick = view->world.tick;
    if (!presentation->valid || !receipt->valid || !order->ok || order->count < 1 || tick == 0) return 0;
    // The receipt has to come from this very effect, matched by tick, sequence and state. Zero in
    // the effect's tick or sequence counts as unset and is refused.
    if (effect->tick == 0 || effect->sequence == 0 || effect->tick != receipt->tick ||
        effect->sequence != receipt->sequence || receipt->hud_state != presentation->hud_state)
        return 0;
    if (!owned_by(view)) take_over(view);

    // With a count of 4 and a last tick of 100, tick 101 gives 5, while tick 100 again stays at 4.
    const uint32_t paint_number =
        (tick != s_paint.last_tick || !s_paint.painted) ? s_paint.paint_count + 1 : s_paint.paint_count;
    // The count is unsigned, so the step after its highest value wraps to 0, and that paint is
    // refused.
    if (paint_number == 0) return 0;

    const Tk1V1ActionSpellPaintRequest request{tick, presentation->hud_state, effect->kind, effect->sequence,
                                               receipt->apply_fingerprint, order->order_fingerprint};
    Tk1V1ActionSpellStage paint{};
    Tk1V1ActionSpellLifecycleResult r{};
    if (!tk1_v1_action_spell_final_hud_paint_build_pc34(&request, 1, &paint)) return 0;
    // A second paint in one tick is turned down here, so the frame function has to deal with
    // redraws before it calls this.
    if (!tk1_v1_action_spell_final_hud_paint_lifecycle_apply_pc34(&s_paint.final_paint, &paint, &r) || !r.advanced ||
        r.same_frame)
        return 0;
    // Recorded as soon as the paint lifecycle has advanced, so the tick counts as painted even if
    // a later stage refuses.
    s_paint.paint_count = paint_number;
    s_paint.last_tick = tick;
    s_paint.painted = 1;

    // The area's picture, as admitted by the blit command.
    if (admitted->count < 1 || admitted->commands[0].command.kind != TK1_ACTION_SPELL_BLIT) return 0;
    // The slot number comes from the command, so it is range checked before it is used as an
    // index, and the picture found there must be the one the paint names.
    const int32_t entry = admitted->commands[0].material;
    if (entry < 0 || entry >= materials->count || materials->entries[entry].graphic != paint.graphic) return 0;
    const Tk1V1ActionSpellPaintFrame frame{paint.box_x, paint.box_y, paint.box_width, paint.box_height,
                                           paint.graphic, paint.zone, materials->entries[entry].pixels};
    Tk1V1ActionSpellPaintBridge bridge{};
    Tk1V1ActionSpellRenderConsumption consumed{};
    if (!tk1_v1_action_spell_final_hud_paint_frame_bridge_build_pc34(&paint, &frame, &bridge) ||
        !tk1_v1_action_spell_render_consumption_build_pc34(&bridge, 3, &consumed) || !consumed.ok)
        return 0;
    // The box must come through the bridge unchanged, because the paint's box is the one later
    // cleared.
    if (consumed.paint.x != paint.box_x || consumed.paint.y != paint.box_y ||
        consumed.paint.width != paint.box_width || consumed.paint.height != paint.box_height)
        return 0;

    Tk1V1ActionSpellStage route{}, consumption{}, render{};
    if (!tk1_v1_action_spell_host_route_bridge_build_pc34(&paint, &route) ||
        !tk1_v1_action_spell_m11_consumption_build_pc34(&route, &consumption) ||
        !tk1_v1_action_spell_m11_consumption_original_route_pc34(&consumption) ||
        !tk1_v1_action_spell_m11_host_render_build_pc34(&consumption, &render) ||
        !tk1_v1_action_spell_m11_host_render_original_valid_pc34(&render))
        return 0;
    Tk1V1ActionSpellRuntimeCapture capture{};
    Tk1V1ActionSpellSourceAssetRoute source{};
    // The calls run left to right and stop at the first failure, so later lifecycles do not
    // advance past a refused stage. The capture has to be built before the frame record can admit
    // it.
    if (!tk1_v1_action_spell_render_consumption_lifecycle_apply_pc34(&s_paint.render_consumption, &render, &consumed,
                                                                      &r) ||
        !tk1_v1_action_spell_host_route_lifecycle_apply_pc34(&s_paint.host_route, &route, &r) ||
        !tk1_v1_action_spell_m11_consumption_lifecycle_apply_pc34(&s_paint.consumption, &consumption, &r) ||
        !tk1_v1_action_spell_m11_host_render_lifecycle_apply_pc34(&s_paint.host_render, &render, &r) ||
        !tk1_v1_action_spell_runtime_capture_build_pc34(&render, &admitted->commands[0], nullptr, &capture) ||
        !tk1_v1_action_spell_runtime_frame_admission_apply_pc34(&s_paint.frames, &capture, &render, &r) ||
        !tk1_v1_action_spell_source_asset_runtime_build_pc34(state, &paint, &route, admitted, materials, &source) ||
        !source.ok)
        return 0;
    // The source found must be the first command and the same slot as above, so the picture
    // checked and the picture recorded are one.
    if (source.material != entry || source.command != 0) return 0;

    out->valid[0] = out->valid[1] = 1;
    out->hud_state = presentation->hud_state;
    out->box_x = paint.box_x;
    out->box_y = paint.box_y;
    out->box_width = paint.box_width;
    out->box_height = paint.box_height;
    out->graphic = paint.graphic;
    out->zone = paint.zone;
    // The order matters: the frame function compares slot 0 with the apply fingerprint and slot 1
    // with the order fingerprint when it tests for a redraw.
    out->fingerprints[0] = receipt->apply_fingerprint;
    out->fingerprints[1] = order->order_fingerprint;
    out->capture = capture;
    return 1;
}

// Nothing is written to the framebuffer until an effect has been chosen. After that, failures
// blank the area of that effect's state, except for a font mismatch, which returns 0 with the
// framebuffer still untouched.
int m11_draw_tk1_v1_action_spell_receipt_frame(M11GameView *view, uint8_t *framebuffer, int32_t width,
                                               int32_t height) {
    if (!view || !framebuffer || !shown_here(view)) return 0;
    Tk1V1LiveActionEffect effect{};
    Tk1V1ActionHudPresentation p{};
    if (!choose(view, &effect, &p)) return 0;
    s_m11_tk1_action_spell_last_presentation = p;
    const int32_t hud_state = p.hud_state;

    int32_t rows = 0;
    if (hud_state == 4) {
        // Starts as three empty rows, so any entry the call does not fill is not counted.
        uint8_t indices[3] = {255, 255, 255};
        if (!M11_GameView_GetActingActionIndices(view, indices)) return refuse(4, framebuffer, width, height);
        rows = action_rows(indices);
    }

    Tk1V1ActionHudMaterial slots[M11_ACTION_SPELL_MATERIALS];
    Tk1V1ActionHudMaterials list{};
    if (!m11_tk1_v1_action_spell_materials_from_loader(view, slots, &list))
        return refuse(hud_state, framebuffer, width, height);
    // Set after the loader call, which zeroes the list. The row count is not part of the material
    // hash.
    list.action_row_count = rows;
    const uint32_t m = m11_tk1_v1_action_spell_material_fnv1a(&list);
    if (m == 0) return refuse(hud_state, framebuffer, width, height);

    Tk1V1ActionHudBinding binding{};
    if (!tk1_v1_live_action_effect_hud_bind_materials_pc34(&p, &list, &binding)) {
        // The checked commands are laid out for a given font item (the late
        // one for the menu); a graphics file with the other font cannot be
        // checked, and the areas are then drawn plainly rather than blanked.
        const int32_t wanted = hud_state == 4 ? M11_FONT_LATE_ITEM : p.font_graphic;
        if (slots[3].graphic != wanted) return 0;
        return refuse(hud_state, framebuffer, width, height);
    }
    // One pair serves every call and every view, so this function must not be entered again while
    // it is running.
    static Tk1V1ActionSpellSequence sequence;
    static Tk1V1ActionSpellAdmitted admitted;
    // Ownership is settled before the presentation is used, so a new view does not continue the
    // previous view's frame.
    if (!owned_by(view)) take_over(view);
    Tk1V1ActionSpellPresentation &state = s_paint.presentation;
    Tk1V1ActionSpellExecutionReceipt receipt{};
    Tk1V1ActionSpellApplyResult applied{};
    Tk1V1ActionSpellFrameOrder order{};
    const uint32_t tick = view->world.tick;
    // Each call uses what the earlier ones produced, and the frame must begin before the receipt
    // is applied to it. The first failure skips the rest.
    if (!tk1_v1_action_spell_presentation_sequence_build_pc34(&p, &binding, rows, &sequence) ||
        !tk1_v1_action_spell_render_command_admit_pc34(&sequence, &list, &admitted) ||
        !tk1_v1_action_spell_execution_receipt_build_pc34(&effect, &p, &admitted, &receipt) ||
        !tk1_v1_action_spell_presentation_frame_begin_pc34(&state, tick) ||
        !tk1_v1_action_spell_presentation_apply_pc34(&state, &receipt, &admitted, &list, &applied) ||
        !tk1_v1_action_spell_command_frame_order_build_pc34(&state, &applied, &list, &order) || !order.ok ||
        order.count != admitted.count)
        return refuse(hud_state, framebuffer, width, height);
    // The counts are already known to be equal, so this pairs every ordered command with its
    // admitted one and requires the same slot.
    for (int32_t i = 0; i < order.count; ++i)
        if (order.materials[i] != admitted.commands[i].material) return refuse(hud_state, framebuffer, width, height);

    // A redraw within the tick of the paint already verified for it: the
    // same effect, state, pictures and commands are shown again. The
    // original treats any second paint in a tick as a repeat and blanks
    // the area, which with redraws on every change left it black.
    if (owned_by(view) && s_paint.verified && s_paint.last_tick == tick && tick != 0 &&
        s_paint.hud_state == hud_state && s_paint.sequence == effect.sequence && s_paint.materials_hash == m &&
        s_paint.fingerprints[0] == receipt.apply_fingerprint && s_paint.fingerprints[1] == order.order_fingerprint) {
        // Draws from the stored consumption and leaves the lifecycles and the paint count alone,
        // so any number of redraws counts as one paint.
        if (!draw_areas(view, s_paint.consumed, framebuffer, width, height))
            return refuse(hud_state, framebuffer, width, height);
        return 1;
    }
    // The old acceptance is dropped before a new attempt, so a failure further down cannot leave
    // an outdated paint to be repeated.
    if (owned_by(view)) s_paint.verified = 0;

    M11Tk1ActionSpellConsumption consumption{};
    if (!m11_tk1_v1_action_spell_final_paint_consume(view, &effect, &p, &receipt, &list, &admitted, &state, &order,
                                                     &consumption))
        return refuse(hud_state, framebuffer, width, height);
    if (!draw_areas(view, consumption, framebuffer, width, height))
        return refuse(hud_state, framebuffer, width, height);

    const uint32_t f = gk_fnv1a32_word(m, consumption.fingerprints[0]);
    // Kept as the original has it: this is the one value for which the
    // evidence hash below would be 0, i.e. no hash.
    if (f == consumption.fingerprints[1]) return refuse(hud_state, framebuffer, width, height);

    const Tk1V1ActionSpellRuntimeCapture &capture = consumption.capture;
    // The capture must describe this tick and the same box, graphic and zone. The areas are
    // already drawn by now, so a mismatch blanks the effect's area again.
    if (!capture.ok || capture.frame != tick || capture.box_x != consumption.box_x ||
        capture.box_y != consumption.box_y || capture.box_width != consumption.box_width ||
        capture.box_height != consumption.box_height || capture.graphic != consumption.graphic ||
        capture.zone != consumption.zone)
        return refuse(hud_state, framebuffer, width, height);

    // Stored only after every check has passed, since the next redraw in this tick relies on these
    // values without repeating the final paint step.
    s_paint.verified = 1;
    s_paint.hud_state = hud_state;
    s_paint.sequence = effect.sequence;
    s_paint.materials_hash = m;
    s_paint.fingerprints[0] = consumption.fingerprints[0];
    s_paint.fingerprints[1] = consumption.fingerprints[1];
    s_paint.consumed = consumption;
    // Reached once per newly verified paint, not on redraws. Graphic and zone share one number,
    // the zone in the low 16 bits: graphic 14 with zone 5 gives 917509.
    m11_tk1_runtime_capture_route_evidence(view, M11_CAPTURE_ROUTE_ACTION_SPELL, 1, 1,
                                           (capture.graphic << 16) | (capture.zone & 0xFFFF),
                                           gk_fnv1a32_word(f, consumption.fingerprints[1]));
    return 1;
}
