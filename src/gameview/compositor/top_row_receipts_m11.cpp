/*
 * Checks the graphics behind the champion top row and turns an accepted presentation record into
 * clears and status bar fills in the caller's framebuffer. Party state passes through a fixed
 * chain of handoff, redraw policy, receipt, commands and bar frame, and each stage must succeed
 * before the next runs. The atomic path then sends a clear frame and a draw frame, in that order,
 * through three states kept in one file-wide record bound to a single view. The readiness checks
 * and slot lookups stay outside that record: they compare loaded pictures and fonts with what a
 * receipt or slot claims. Functions here report refusal with 0 or null.
 */
#include "gameview/compositor/top_row_receipts_m11.h"

#include <cstring>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/dungeon_light_m11.h"
#include "shared/formats/font_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/view/tk1_material_receipts.h"

// The address matters as well as the bytes: draw_pass compares pointers, so a copy of this table
// with equal contents would be refused.
const uint8_t kM11Tk1StatusBarPalettePc[48] = {
    0,   0,   0,   109, 109, 109, 146, 146, 146, 109, 36,  0,   0,   219, 219, 146, 73,  0,
    0,   146, 0,   0,   219, 0,   255, 0,   0,   255, 182, 0,   219, 146, 109, 255, 255, 0,
    73,  73,  73,  182, 182, 182, 0,   0,   255, 255, 255, 255};

namespace {

// The three states advance together, one frame at a time, and mean something only for the view in
// owner. A null owner makes the next call set all of them up again.
struct ConsumptionState {
    const M11GameView *owner;
    Tk1V1TopRowLifecycle lifecycle;
    Tk1V1TopRowBridgeState bridge;
    Tk1V1TopRowConsumptionState consumption;
};

// One record serves every view, so two views drawn in turn restart the states at each switch.
ConsumptionState g_state{};

bool assets_loaded(const M11GameView *view) { return M11_AssetLoader_IsReady(&view->asset_loader) != 0; }

// The view's own font when it holds one, else one read from the graphics
// file for this call.
const M11Font *material_font(M11GameView *view, M11Font *scratch) {
    // The result can point at the view's font or at scratch, so the caller must keep scratch alive
    // for as long as it uses the font.
    if (view->font_loaded && M11_Font_IsLoaded(&view->font)) return &view->font;
    M11_Font_Init(scratch);
    // Reading the font needs both the open stream and its index; without either the result is
    // null, which font_material takes as a plain refusal.
    if (!view->asset_loader.stream || !view->asset_loader.index ||
        !M11_Font_LoadFromGraphicsDat(scratch, view->asset_loader.stream, view->asset_loader.index))
        return nullptr;
    return scratch;
}

// Describes the font for a receipt. The entry borrows the font's bitmap instead of copying it, so
// the font has to outlive the entry.
bool font_material(const M11Font *font, Tk1V1FontMaterial *out) {
    if (!font) return false;
    const int32_t g = M11_Font_ResolvedGraphicIndex(font);
    // Only a font resolved to one of these two graphics counts; one that came from any other
    // graphic is refused even though it is loaded.
    if (g != M11_FONT_ITEM && g != M11_FONT_LATE_ITEM) return false;
    *out = {1, g, font->bitmap, M11_FONT_BITMAP_SIZE,
            tk1_v1_f0659_shield_material_fnv1a_pc34(font->bitmap, M11_FONT_BITMAP_SIZE)};
    // A hash of 0 is reserved for "no material", so it fails here as it does for pictures.
    return out->stored_hash != 0;
}

// Loads one graphic and describes it for a receipt. The hash is a parameter because the shield and
// invisibility checks each use their own, and the entry borrows the loader's pixels.
bool picture_entry(M11GameView *view, int32_t graphic, uint32_t (*hash)(const uint8_t *, size_t),
                   Tk1V1MaterialEntry *out) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->valid || !p->pixels) return false;
    // Pixels take one byte each, so width times height is both the pixel count and the number of
    // bytes hashed.
    const int32_t count = (int32_t)p->width * p->height;
    *out = {1, p->graphic, p->width, p->height, count, p->pixels, hash(p->pixels, (size_t)count)};
    return out->stored_hash != 0;
}

// Finds the loaded picture a slot was made from, and returns it only if the slot still agrees with
// the loader. With offset set, the slot's rectangle starts at its source position; otherwise it
// starts at the picture's top left corner.
const M11Picture *source_slot(M11GameView *view, const M11TopRowSourceSlot *slot, bool offset) {
    if (!view || !slot || !slot->pixels || slot->graphic <= 0 || slot->width <= 0 || slot->height <= 0) return nullptr;
    const int32_t sx = offset ? slot->source_x : 0, sy = offset ? slot->source_y : 0;
    if (sx < 0 || sy < 0 || !assets_loaded(view)) return nullptr;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, slot->graphic);
    // This compares the pixel pointer, not the contents: a slot that kept a pointer from elsewhere
    // is refused even if the pictures look the same.
    if (!p || !p->valid || p->pixels != slot->pixels) return nullptr;
    // The rectangle must end inside the picture. A slot 20 wide at source_x 10 needs a picture at
    // least 30 wide; the sum is 64-bit so that large values cannot wrap and pass.
    if ((int64_t)p->width < (int64_t)sx + slot->width || (int64_t)p->height < (int64_t)sy + slot->height) return nullptr;
    return p;
}

bool record_valid(const Tk1V1TopRowPresentation *r) { return r && r->ok; }

// Whose boxes the top row redraws: a hall candidate on show, and the
// champion whose inventory is open.
Tk1V1LeaderHandoffInput ownership_input(const M11GameView *view) {
    // Ordinals count from 1 and 0 stands for nobody, so the zeroed struct already means no
    // candidate and no inventory.
    Tk1V1LeaderHandoffInput in{};
    // A hall_party_index of 2 gives candidate ordinal 3. A candidate on show without a party index
    // stays at 0.
    if (view->hall_candidate_ordinal >= 0) in.candidate_ordinal = view->hall_party_index >= 0 ? view->hall_party_index + 1 : 0;
    in.inventory_open = view->inventory_open ? 1 : 0;
    if (view->inventory_open) {
        const Tk1Party &party = view->world.party;
        // These kinds name the inventory's champion through the view's own ordinal, again counted
        // from 1. The other kinds, or an ordinal of 0, fall back to the party leader.
        const bool own_slot = (view->kind >= 0 && view->kind <= 2) || view->kind == M11_GAME_KIND_RQZ;
        const int32_t slot = own_slot && view->inventory_champion_ordinal > 0 ? view->inventory_champion_ordinal - 1
                                                                               : party.leader;
        // The slot may come from the leader field, which can lie outside the party, so range and
        // presence are checked before it is used. If the check fails the inventory still counts as
        // open, but with ordinal 0.
        if (slot >= 0 && slot < 4 && slot < party.champion_count && party.champions[slot].present)
            in.inventory_ordinal = slot + 1;
    }
    return in;
}

// Picks the colours for the directly drawn bars: the palette of the current dungeon light when the
// view holds the FM Towns tables, otherwise the fixed PC table.
const uint8_t *bar_palette(const M11GameView *view) {
    const M11AssetLoader &loader = view->asset_loader;
    // Little-endian legacy data is treated as FM Towns data too, even when the loader's own flag
    // is not set.
    const bool fmtowns = loader.fmtowns || (loader.legacy && !loader.legacy_big_endian);
    if (fmtowns && view->tk1_fmtowns_receipt_found && view->tk1_fmtowns_dungeon_palettes) {
        int32_t level = m11_compute_dungeon_palette_index(view);
        // Six level palettes are addressed, 0 to 5, so a computed level of 7 uses 5 and a negative
        // one uses 0.
        level = level < 0 ? 0 : (level > 5 ? 5 : level);
        return view->tk1_fmtowns_level_palettes[level];
    }
    return kM11Tk1StatusBarPalettePc;
}

// Working data of build_bar_chain, in the order it is filled: each field is computed from those
// before it. The frame refers to the framebuffer and palette it was built with, so a chain must
// not be used with others.
struct BarChain {
    Tk1V1LeaderHandoff handoff;
    Tk1V1RedrawPolicy policy;
    Tk1V1StatusBarReceipt receipt;
    Tk1V1StatusBarCommands commands;
    Tk1V1StatusBarFrame frame;
};

// Runs the five stages and stops at the first that fails. The caller passes a zeroed chain and
// should read it only after a true result, because a failure leaves the earlier stages filled in.
bool build_bar_chain(const M11GameView *view, const Tk1V1TopRowPresentation *record, const uint8_t *palette,
                     uint8_t *fb, int32_t width, int32_t height, BarChain *c) {
    const Tk1Party &party = view->world.party;
    const Tk1V1LeaderHandoffInput in = ownership_input(view);
    if (!tk1_v1_champion_leader_ownership_handoff_pc34(&party, &in, &c->handoff)) return false;
    if (!tk1_v1_champion_portrait_status_redraw_policy_pc34(&party, &c->handoff, &record->assets, &c->policy))
        return false;
    if (!tk1_v1_champion_status_bar_redraw_receipt_pc34(&party, &c->policy, &c->receipt)) return false;
    const Tk1V1StatusBarMaterial material{1, 1, palette, 16};
    if (!tk1_v1_champion_status_bar_redraw_commands_pc34(&c->receipt, &material, &c->commands)) return false;
    // Width goes in twice, as the size and as the pitch, because rows follow each other without
    // padding. The bar drawing later checks each entry's pitch against the same width.
    const Tk1V1StatusBarTarget target{1, palette, 16, 1, fb, width, height, width};
    if (!tk1_v1_champion_status_bar_frame_presentation_pc34(&c->commands, &target, &c->frame)) return false;
    return c->frame.ok && c->frame.ready;
}

// Steps one atomic frame through the lifecycle, the bridge and the host's
// consumption.
bool consume(const Tk1V1TopRowAtomicFrame &frame, Tk1V1TopRowConsumption *out) {
    // The order is fixed by the short-circuit: the bridge sees a step only after the lifecycle
    // accepted it, and the host's consumption sees only what the bridge passed on.
    Tk1V1TopRowStep step{};
    Tk1V1TopRowConsumption bridged{};
    return tk1_v1_champion_top_row_atomic_lifecycle_step_pc34(&g_state.lifecycle, &frame, &step) &&
           tk1_v1_champion_top_row_lifecycle_render_bridge_pc34(&g_state.bridge, &step, &bridged) &&
           tk1_v1_champion_top_row_host_consumption_pc34(&g_state.consumption, &bridged, out) && out->ok;
}

// Builds the compose frame from the record's untouched assets and checks every consumed command.
// It writes no pixels itself; a true result says that the commands belong to this framebuffer and
// palette.
bool draw_pass(const Tk1Party &party, const BarChain &chain, const Tk1V1TopRowPresentation *record,
               const uint8_t *framebuffer, Tk1V1TopRowAtomicFrame *frame, Tk1V1TopRowConsumption *consumed) {
    if (!tk1_v1_champion_top_row_atomic_frame_pc34(&party, &chain.policy, &record->assets, &chain.frame, frame) ||
        !frame->ok || frame->clear || !frame->compose)
        return false;
    if (!consume(*frame, consumed) || consumed->kind != 2) return false;
    for (int32_t i = 0; i < consumed->count; ++i) {
        const Tk1V1TopRowAtomicCommand &c = consumed->entries[i];
        // The kinds allowed in a draw pass form one run from dead box to status bar, so this range
        // test depends on the order of the enumeration.
        if (c.kind < TK1_TOP_ROW_ATOMIC_DEAD_BOX || c.kind > TK1_TOP_ROW_ATOMIC_STATUS_BAR) return false;
        // A status bar command carries its palette in pixels. Requiring the PC table here is why
        // the atomic path builds its chain with that table and not with bar_palette.
        if (c.kind == TK1_TOP_ROW_ATOMIC_STATUS_BAR &&
            (c.pixels != kM11Tk1StatusBarPalettePc || c.framebuffer != framebuffer))
            return false;
    }
    return true;
}

}  // namespace

// Loads the three shield borders and the font, has them checked as one receipt and reports their
// numbers. The result is cleared first, so a refusal leaves it empty.
int m11_tk1_v1_f0659_shield_material_ready(M11GameView *view, M11ShieldMaterial *out) {
    if (!out) return 0;
    *out = M11ShieldMaterial{};
    if (!view || !assets_loaded(view)) return 0;
    // Has to live until the receipt is done, since the font entry may point into it. The result
    // keeps only the font's graphic number.
    M11Font scratch;
    Tk1V1FontMaterial font{};
    if (!font_material(material_font(view, &scratch), &font)) return 0;
    Tk1V1MaterialEntry borders[3] = {};
    // Graphics 37, 38 and 39, in the order in which the result lists them.
    for (int32_t i = 0; i < 3; ++i)
        if (!picture_entry(view, 37 + i, tk1_v1_f0659_shield_material_fnv1a_pc34, &borders[i])) return 0;
    Tk1V1MaterialReceipt receipt{};
    if (!tk1_v1_f0659_shield_material_receipt_pc34(borders, 3, &font, 1, &receipt) || !receipt.ok || !receipt.valid ||
        receipt.font_graphic != font.graphic)
        return 0;
    *out = {1, 1, 37, 38, 39, 67, 29, 10, font.graphic, receipt.combined};
    return 1;
}

// Same pattern as the shield check, with a single picture, graphic 28, and a table of 16 palette
// changes that the result hands on by pointer.
int m11_tk1_v1_f0662_invisibility_material_ready(M11GameView *view, M11InvisibilityMaterial *out) {
    if (!out) return 0;
    *out = M11InvisibilityMaterial{};
    if (!view || !assets_loaded(view)) return 0;
    M11Font scratch;
    Tk1V1FontMaterial font{};
    if (!font_material(material_font(view, &scratch), &font)) return 0;
    Tk1V1MaterialEntry strip{};
    if (!picture_entry(view, 28, tk1_v1_f0662_invisibility_material_fnv1a_pc34, &strip)) return 0;
    const uint8_t *table = tk1_v1_f0662_invisibility_palette_changes_pc34();
    Tk1V1MaterialReceipt receipt{};
    // Beyond its own verdict, the receipt must name the same strip and font that were passed in.
    if (!tk1_v1_f0662_invisibility_material_receipt_pc34(&strip, &font, table, 16, &receipt) || !receipt.ok ||
        !receipt.valid || receipt.values[0] != strip.graphic || receipt.font_graphic != font.graphic)
        return 0;
    *out = {1, 1, strip.graphic, table, font.graphic};
    return 1;
}

// Honours the slot's source_x and source_y, so the rectangle may lie anywhere inside the picture.
const M11Picture *m11_tk1_v1_top_row_receipt_source_slot(M11GameView *view, const M11TopRowSourceSlot *slot) {
    return source_slot(view, slot, true);
}

// Ignores the slot's source position; only its width and height have to fit the picture.
const M11Picture *m11_tk1_v1_redraw_receipt_source_slot(M11GameView *view, const M11TopRowSourceSlot *slot) {
    return source_slot(view, slot, false);
}

// Gives one hash for the whole set of top row pictures, or 0 when the record is incomplete, so
// callers must not take 0 for a real value.
uint32_t m11_tk1_v1_top_row_material_fnv1a(const Tk1V1TopRowPresentation *record) {
    if (!record) return 0;
    const Tk1V1TopRowAssets &a = record->assets;
    // Together with accepted[4], tested in the loop, this requires ok, all_accepted and each of
    // the five accepted flags.
    const int32_t words[6] = {record->ok, a.all_accepted, a.accepted[0], a.accepted[1], a.accepted[2], a.accepted[3]};
    for (int32_t w : words)
        if (!w || !a.accepted[4]) return 0;
    uint32_t h = 0x811C9DC5u;
    for (int32_t i = 0; i < TK1_TOP_ROW_ASSET_COUNT; ++i) {
        const Tk1V1PictureSlot &s = a.pictures[i];
        if (!s.valid || !s.pixels || s.width <= 0 || s.height <= 0) return 0;
        const uint32_t slot_hash =
            tk1_v1_champion_panel_material_fnv1a_pc34(s.pixels, (size_t)s.width * (size_t)s.height);
        if (slot_hash == 0) return 0;
        // Each slot adds its pixel hash and then its graphic number, so the same pixels under
        // another number, or the same pictures in another order, change the result.
        h = gk_fnv1a32_word(gk_fnv1a32_word(h, slot_hash), (uint32_t)s.graphic);
    }
    return h;
}

// Runs one clear frame and then one draw frame through the shared states, and returns 1 only when
// both are accepted. The fills made here are those of the clear pass; the draw commands are
// checked, not painted.
int m11_tk1_v1_top_row_atomic_host_consume(M11GameView *view, const Tk1V1TopRowPresentation *record,
                                           uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !record_valid(record) || !framebuffer || width <= 0 || height <= 0) return 0;
    if (g_state.owner != view) {
        // This also wipes owner, so owner is set after the three states have been initialised.
        g_state = ConsumptionState{};
        tk1_v1_champion_top_row_atomic_lifecycle_init_pc34(&g_state.lifecycle);
        tk1_v1_champion_top_row_lifecycle_render_bridge_init_pc34(&g_state.bridge);
        tk1_v1_champion_top_row_host_consumption_init_pc34(&g_state.consumption);
        g_state.owner = view;
    }
    const Tk1Party &party = view->world.party;
    BarChain chain{};
    if (!build_bar_chain(view, record, kM11Tk1StatusBarPalettePc, framebuffer, width, height, &chain)) return 0;

    // Clear pass: the same record with its draw pass switched off.
    Tk1V1TopRowPresentation clear_copy = *record;
    // The flag is changed on a copy because the draw pass needs the record as it came. Policy and
    // bar frame are shared by both passes.
    clear_copy.assets.all_accepted = 0;
    Tk1V1TopRowAtomicFrame frame{};
    Tk1V1TopRowConsumption consumed{};
    if (!tk1_v1_champion_top_row_atomic_frame_pc34(&party, &chain.policy, &clear_copy.assets, &chain.frame, &frame) ||
        !frame.ok || !frame.clear || frame.compose)
        return 0;
    if (!consume(frame, &consumed) || consumed.kind != TK1_TOP_ROW_ATOMIC_CLEAR) return 0;
    // All entries are checked before the first fill, so a foreign command among them stops the
    // pass before this function has painted anything.
    for (int32_t i = 0; i < consumed.count; ++i)
        if (consumed.entries[i].kind != TK1_TOP_ROW_ATOMIC_CLEAR) return 0;
    for (int32_t i = 0; i < consumed.count; ++i) {
        const Tk1V1TopRowAtomicCommand &c = consumed.entries[i];
        m11_fill_rect(framebuffer, width, height, c.x, c.y, c.width, c.height, 0);
    }

    // Draw pass. A clear consumed without its draw pass would leave the
    // clear and compose generations apart for good, refusing every later
    // frame of this view; a failed draw pass therefore starts the states
    // over with the next frame, as a frame of another view would.
    if (!draw_pass(party, chain, record, framebuffer, &frame, &consumed)) {
        // A view is never null at this point, so a null owner matches none and forces the setup
        // above on the next call.
        g_state.owner = nullptr;
        return 0;
    }
    return 1;
}

// Paints the bars directly from a chain of its own, using the palette that fits the current data.
// It does not touch g_state, so it can run without advancing the clear and draw frames.
int m11_draw_tk1_v1_status_bar_frame_receipt(M11GameView *view, const Tk1V1TopRowPresentation *record,
                                             uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !record_valid(record) || !framebuffer || width <= 0 || height <= 0) return 0;
    const uint8_t *palette = bar_palette(view);
    BarChain chain{};
    if (!build_bar_chain(view, record, palette, framebuffer, width, height, &chain)) return 0;
    // A frame with fewer or more entries than commands would paint an incomplete or foreign set of
    // bars.
    if (chain.frame.count != chain.commands.count) return 0;
    for (int32_t i = 0; i < chain.frame.count; ++i) {
        const Tk1V1StatusBarFrameEntry &e = chain.frame.entries[i];
        // Each entry must still carry the very palette, buffer and pitch given to the chain. The
        // whole list is checked before the loop below paints, so a refusal leaves no bar half
        // drawn.
        if (e.command.palette != palette || e.framebuffer != framebuffer || e.pitch != width) return 0;
        if (e.kind != 1 && e.kind != 2) return 0;
    }
    for (int32_t i = 0; i < chain.frame.count; ++i) {
        const Tk1V1StatusBarCommand &c = chain.frame.entries[i].command;
        m11_fill_rect(framebuffer, width, height, c.x, c.y, c.width, c.height, c.color);
    }
    return 1;
}

// Loads the overlay pictures, gathers each champion's state and derives first the redraw priority,
// then the inventory handoff. The overlays are filled before the later checks, so they hold usable
// data only when the call succeeds.
int m11_tk1_v1_party_inventory_handoff_from_frame(M11GameView *view, const Tk1V1TopRowPresentation *frame,
                                                  Tk1V1RedrawOverlays *overlays, Tk1V1RedrawPriority *handoff,
                                                  Tk1V1InventoryHandoff *result) {
    if (!view || !frame || !overlays || !handoff || !result || !assets_loaded(view)) return 0;
    *overlays = Tk1V1RedrawOverlays{};
    Tk1V1PictureSlot *slots[3] = {&overlays->poisoned, &overlays->damage_small, &overlays->damage_big};
    // The order pairs with slots above: 32 for poisoned, 15 for small damage and 16 for big
    // damage.
    const int32_t graphics[3] = {32, 15, 16};
    for (int32_t i = 0; i < 3; ++i) {
        const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphics[i]);
        // Only a missing picture stops here. One the loader marks invalid is passed on with valid
        // at 0 for the next stage to judge.
        if (!p) return 0;
        *slots[i] = {p->graphic, (int32_t)p->valid, p->pixels, p->width, p->height};
    }
    const Tk1Party &party = view->world.party;
    // The loop below indexes champions and state by this count, and both are handled as four
    // slots.
    if (party.champion_count < 0 || party.champion_count > 4) return 0;
    const Tk1V1LeaderHandoffInput in = ownership_input(view);
    Tk1V1RedrawSlotState state{};
    state.party_size = party.champion_count;
    // Back from ordinals to slots: ordinal 3 becomes slot 2, and 0, nobody, becomes -1.
    state.inventory_slot = in.inventory_ordinal > 0 ? in.inventory_ordinal - 1 : -1;
    for (int32_t s = 0; s < party.champion_count; ++s) {
        const Tk1Champion &c = party.champions[s];
        state.present[s] = c.present ? 1 : 0;
        state.health[s] = c.health[0];
        state.poison[s] = c.poison;
        // A hit of 0 shows no indicator: the redraw list refuses an
        // indicator without a number, which would clear the whole row.
        state.damage_shown[s] = view->champion_damage_timer[s] >= 1 && view->champion_damage_amount[s] >= 1 ? 1 : 0;
        // The amount goes along only with a visible indicator: a timer of 3 with an amount of 0
        // gives 0 for both fields.
        state.damage[s] = state.damage_shown[s] ? view->champion_damage_amount[s] : 0;
    }
    if (!tk1_v1_champion_redraw_priority_from_top_row_pc34(frame, &state, overlays, handoff)) return 0;
    const Tk1V1InventoryHandoffRequest request{state.party_size, state.inventory_slot, state.inventory_slot};
    return tk1_v1_champion_party_inventory_handoff_pc34(frame, handoff, &request, overlays, result);
}
