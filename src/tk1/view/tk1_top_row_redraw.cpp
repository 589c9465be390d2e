/*
 * Turns party state into draw commands for the champion boxes and bars at the top of the screen;
 * it draws nothing itself. A redraw policy picks the slots and pictures, then bar entries, bar
 * commands and a bar frame are derived and checked in turn. The atomic frame joins boxes and bars
 * into one compose, or becomes a clear when pictures or bars are not ready. Lifecycle step, bridge
 * and host consumption pass that frame on in this order, each with its own caller-held state, and
 * let a compose through only after a clear. A separate path orders boxes, poison labels and damage
 * indicators and hands them to the inventory. Each stage returns 1, or 0 with a non-null out left
 * zeroed.
 */
#include "tk1/view/tk1_top_row_redraw.h"

#include <cstring>

#include "tk1/world/tk1_champion.h"
#include "tk1/view/tk1_status_box_layout.h"

namespace {

constexpr int32_t kDeadGraphic = 8;
constexpr int32_t kLivingGraphic = 28;

// Champions must fill the slots from 0 without gaps: with champion_count 2, slots 0 and 1 are
// present and 2 and 3 are not. Later loops rely on this when they treat "s < champion_count" as
// "slot s is occupied".
bool party_ok(const Tk1Party *party) {
    if (!party || party->champion_count < 0 || party->champion_count > 4) return false;
    for (int32_t k = 0; k < 4; ++k)
        if ((party->champions[k].present != 0) != (k < party->champion_count)) return false;
    return true;
}

// The assets' picture of graphic 8 or 28 when it is accepted at its size.
const Tk1V1PictureSlot *asset_picture(const Tk1V1TopRowAssets *assets, int32_t graphic) {
    if (!assets) return nullptr;
    // Index 0 of the asset arrays holds the dead graphic and index 1 the living one; another
    // graphic number yields null. The sizes checked below, 67x29 and 76x14, belong to those same
    // two graphics.
    const int32_t index = graphic == kDeadGraphic ? 0 : graphic == kLivingGraphic ? 1 : -1;
    if (index < 0 || !assets->accepted[index]) return nullptr;
    const Tk1V1PictureSlot &p = assets->pictures[index];
    const int32_t w = graphic == kDeadGraphic ? 67 : 76;
    const int32_t h = graphic == kDeadGraphic ? 29 : 14;
    if (!p.valid || !p.pixels || p.width != w || p.height != h) return nullptr;
    return &p;
}

// Consumers index slots[] by champion, so each entry must carry its own position as its slot
// number. A reordered policy is refused here instead of pairing one champion's picture with
// another's bars.
bool policy_slots_in_order(const Tk1V1RedrawPolicy *policy) {
    if (!policy || !policy->ok) return false;
    for (int32_t s = 0; s < 4; ++s)
        if (policy->slots[s].slot != s) return false;
    return true;
}

// A slot left at its zeroed defaults is one the policy skipped. Either field being set counts as a
// redraw, so a half-filled slot still reaches the stricter checks of the stages that use it.
bool redrawn(const Tk1V1RedrawPolicySlot &s) { return s.material_state != 0 || s.redraw_kind != 0; }

// Bars are numbered 0 health, 1 stamina, 2 mana. In each returned array element 0 is the current
// value and element 1 the maximum.
const uint16_t *bar_values(const Tk1Champion &c, int32_t bar) {
    return bar == 0 ? c.health : bar == 1 ? c.stamina : c.mana;
}

// The rules a compose frame must keep at every stage.
bool compose_commands_ok(const Tk1V1TopRowAtomicCommand *commands, int32_t count) {
    // An empty compose is refused, while an empty clear is accepted by the check below. A row that
    // redraws no slot can therefore pass as a clear but not as a compose.
    if (count < 1 || count > TK1_TOP_ROW_ATOMIC_MAX_COMMANDS) return false;
    bool box = false, bar = false;
    for (int32_t i = 0; i < count; ++i) {
        const Tk1V1TopRowAtomicCommand &c = commands[i];
        if (c.kind == TK1_TOP_ROW_ATOMIC_DEAD_BOX && c.pixels) box = true;
        // A living box needs the portrait as well as the strip, because the strip alone does not
        // show the champion. A dead box needs only its picture.
        if (c.kind == TK1_TOP_ROW_ATOMIC_LIVING_BOX && c.pixels && c.portrait) box = true;
        if (c.kind == TK1_TOP_ROW_ATOMIC_STATUS_BAR && c.pixels && c.framebuffer && c.width > 0 && c.height > 0)
            bar = true;
    }
    // At least one usable box and one usable bar must be present. A row of dead champions still
    // passes, since their blanked bars also arrive as status bar commands with a palette and a
    // framebuffer.
    return box && bar;
}

// A single command of another kind spoils the clear, so drawing work cannot travel under the
// clear's generation number.
bool clear_commands_ok(const Tk1V1TopRowAtomicCommand *commands, int32_t count) {
    if (count < 0 || count > TK1_TOP_ROW_ATOMIC_MAX_COMMANDS) return false;
    for (int32_t i = 0; i < count; ++i)
        if (commands[i].kind != TK1_TOP_ROW_ATOMIC_CLEAR) return false;
    return true;
}

// Copies only the first count entries; the callers zero out beforehand, so the rest stay zero. The
// count must already have passed one of the two command checks, which bound it to the size of the
// array.
void copy_out(int32_t kind, uint32_t generation, const Tk1V1TopRowAtomicCommand *commands, int32_t count,
              Tk1V1TopRowConsumption *out) {
    out->ok = 1;
    out->kind = kind;
    out->generation = generation;
    out->count = count;
    for (int32_t i = 0; i < count; ++i) out->entries[i] = commands[i];
}

bool picture_exact(const Tk1V1PictureSlot &p, int32_t graphic, int32_t w, int32_t h) {
    return p.graphic == graphic && p.valid && p.pixels && p.width == w && p.height == h;
}

// Demands all three overlays, even if nobody is poisoned or hurt. The priority function below is
// more lenient and checks just the overlay it is about to use.
bool overlays_exact(const Tk1V1RedrawOverlays *o) {
    return o && picture_exact(o->poisoned, 32, 96, 15) && picture_exact(o->damage_small, 15, 45, 7) &&
           picture_exact(o->damage_big, 16, 32, 29);
}

}  // namespace

// Combines the party with the handoff's masks, where bit s stands for slot s. A slot is redrawn
// when it is in the party and either its redraw bit is set or it owns the inventory. With
// party_mask 7, redraw_mask 2 and inventory_slot 2, slots 1 and 2 are redrawn, giving redraw_count
// 2 and no_redraw_count 2.
int tk1_v1_champion_portrait_status_redraw_policy_pc34(const Tk1Party *party,
                                                       const Tk1V1LeaderHandoff *handoff,
                                                       const Tk1V1TopRowAssets *assets,
                                                       Tk1V1RedrawPolicy *out) {
    if (!out) return 0;
    *out = Tk1V1RedrawPolicy{};
    if (!party_ok(party) || !handoff || !handoff->ok || handoff->party_size != party->champion_count) return 0;
    // An inventory_slot of -1 means no inventory is open; another value has to name an occupied
    // slot.
    if (handoff->inventory_slot != -1 &&
        (handoff->inventory_slot < 0 || handoff->inventory_slot >= party->champion_count))
        return 0;
    Tk1V1RedrawPolicy p{};
    p.ok = 1;
    for (int32_t s = 0; s < 4; ++s) {
        Tk1V1RedrawPolicySlot &slot = p.slots[s];
        slot.slot = s;
        const bool in_party = (handoff->party_mask >> s) & 1;
        const bool wanted = ((handoff->redraw_mask >> s) & 1) || s == handoff->inventory_slot;
        // A pending candidate suppresses the redraw of the whole row, whatever the masks say.
        // Skipped slots keep zero in redraw_kind and material_state, which is what redrawn() looks
        // for.
        if (handoff->candidate || !in_party || !wanted) {
            ++p.no_redraw_count;
            continue;
        }
        const Tk1Champion &c = party->champions[s];
        ++p.redraw_count;
        // Kind 2 marks the slot whose inventory is open and kind 1 an ordinary redraw. The kind is
        // carried unchanged into the bar entries and commands.
        slot.redraw_kind = s == handoff->inventory_slot ? 2 : 1;
        slot.alive = c.health[0] != 0 ? 1 : 0;
        slot.graphic = slot.alive ? kLivingGraphic : kDeadGraphic;
        const Tk1V1PictureSlot *pic = asset_picture(assets, slot.graphic);
        // A living champion without a portrait counts as missing material even if the strip is
        // available. For the dead the portrait is not consulted, and slot.portrait stays unset.
        if (pic && (!slot.alive || c.portrait_present)) {
            slot.material_state = 1;
            slot.pixels = pic->pixels;
            if (slot.alive) slot.portrait = c.portrait;
        } else {
            // Missing material does not fail the policy. The slot is still marked for redraw, so
            // its bars get blanked and a clear frame still covers it.
            slot.material_state = 2;
            ++p.missing_count;
        }
    }
    *out = p;
    return 1;
}

// Walks the redrawn slots in ascending order and writes up to two entries per bar: kind 1 clears
// the empty part, kind 2 fills the rest. The command stage depends on exactly this order. Entries
// collect in a local receipt, so a failure at the last bar exposes none of the earlier ones.
int tk1_v1_champion_status_bar_redraw_receipt_pc34(const Tk1Party *party,
                                                   const Tk1V1RedrawPolicy *policy,
                                                   Tk1V1StatusBarReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1StatusBarReceipt{};
    if (!party_ok(party) || !policy_slots_in_order(policy)) return 0;
    for (int32_t s = 0; s < 4; ++s) {
        const Tk1V1RedrawPolicySlot &ps = policy->slots[s];
        // A policy built for a larger party is refused, because the loop below stops at
        // champion_count and would silently drop the extra slots.
        if (s >= party->champion_count && redrawn(ps)) return 0;
        if (ps.material_state == 1 && ps.redraw_kind != 1 && ps.redraw_kind != 2) return 0;
    }
    Tk1V1StatusBarReceipt r{};
    auto add = [&r](const Tk1V1StatusBarEntry &e) {
        if (r.count >= TK1_STATUS_BAR_MAX_ENTRIES) return false;
        r.entries[r.count++] = e;
        if (e.kind == 1) ++r.clear_count;
        else ++r.fill_count;
        return true;
    };
    for (int32_t s = 0; s < party->champion_count; ++s) {
        const Tk1V1RedrawPolicySlot &ps = policy->slots[s];
        if (!redrawn(ps)) continue;
        const Tk1Champion &c = party->champions[s];
        // Bars are blanked for a dead champion, and also for a living one whose picture or
        // portrait is missing.
        const bool blank = ps.material_state == 2 || c.health[0] == 0;
        for (int32_t b = 0; b < 3; ++b) {
            const uint16_t *v = bar_values(c, b);
            const int32_t zone = tk1_v1_champion_status_bar_value_zone_id_pc34(s, b);
            // A bar without a maximum (a champion with no mana) is drawn
            // empty, as a current value of 0 would be, instead of refusing
            // the whole row.
            if (blank || v[1] == 0) {
                Tk1V1Rect rect{};
                if (!tk1_v1_champion_status_bar_rect_pc34(s, b, &rect)) return 0;
                // A bar rectangle without height has nothing to clear. Emitting it would make the
                // command stage reject the whole receipt, which requires a positive height.
                if (rect.height <= 0) continue;
                if (!add({1, ps.redraw_kind, s, b, zone, rect.x, rect.y, rect.width, rect.height, 12, v[0], v[1]}))
                    return 0;
                continue;
            }
            Tk1V1BarFillModel m{};
            if (!TK1_ChampionPanel_BuildPc34BarFillModel(s, b, v[0], v[1], &m)) return 0;
            // A bar between empty and full produces both a clear and a fill. The clear has to come
            // first, since the command stage refuses a fill followed by a clear of the same bar.
            if (m.partly_empty) {
                // The model must not announce a part and then give it no height; such a
                // contradiction fails the receipt.
                if (m.blank_height <= 0) return 0;
                if (!add({1, ps.redraw_kind, s, b, zone, m.blank_x, m.blank_y, m.blank_width, m.blank_height,
                          m.blank_color, v[0], v[1]}))
                    return 0;
            }
            if (m.has_fill) {
                if (m.fill_height <= 0) return 0;
                if (!add({2, ps.redraw_kind, s, b, zone, m.fill_x, m.fill_y, m.fill_width, m.fill_height,
                          TK1_ChampionColor[s], v[0], v[1]}))
                    return 0;
            }
        }
    }
    r.ok = 1;
    r.ready = 1;
    *out = r;
    return 1;
}

// Recomputes what each entry should look like and converts it only if everything agrees, so a
// receipt that was altered on the way yields no commands at all. The palette pointer from the
// material is attached to each command and is compared by address in the frame stage.
int tk1_v1_champion_status_bar_redraw_commands_pc34(const Tk1V1StatusBarReceipt *receipt,
                                                    const Tk1V1StatusBarMaterial *material,
                                                    Tk1V1StatusBarCommands *out) {
    if (!out) return 0;
    *out = Tk1V1StatusBarCommands{};
    if (!receipt || !receipt->ok || receipt->count < 0 || receipt->count > TK1_STATUS_BAR_MAX_ENTRIES) return 0;
    // The 16 colours required here match the 0 to 15 range accepted for each entry's colour.
    if (!material || !material->ok || !material->ready || !material->palette || material->color_count < 16)
        return 0;
    Tk1V1StatusBarCommands c{};
    int32_t last_key = -1, last_kind = 0;
    for (int32_t i = 0; i < receipt->count; ++i) {
        const Tk1V1StatusBarEntry &e = receipt->entries[i];
        if ((e.kind != 1 && e.kind != 2) || (e.redraw_kind != 1 && e.redraw_kind != 2)) return 0;
        if (e.slot < 0 || e.slot > 3 || e.bar < 0 || e.bar > 2 || e.width != 4 || e.height <= 0) return 0;
        if (e.color < 0 || e.color > 15 || e.current < 0 || e.maximum < 0) return 0;
        // Zone numbers run across the slots first and then on to the next bar: slot 2, bar 1 gives
        // 195 + 2 + 4 * 1 = 201.
        if (e.zone_id != 195 + e.slot + 4 * e.bar) return 0;
        Tk1V1Rect bar{};
        if (!tk1_v1_champion_status_bar_rect_pc34(e.slot, e.bar, &bar)) return 0;
        // The entry may cover only part of its bar in height, but it must start at the bar's x and
        // stay between its top and bottom.
        if (e.x != bar.x || e.y < bar.y || e.y + e.height > bar.y + bar.height) return 0;
        // Ascending (slot, bar); within one bar at most a clear, then a fill.
        const int32_t key = e.slot * 3 + e.bar;
        // With three bars per slot, slot 2 bar 1 has key 7 and slot 3 bar 0 has key 9. A falling
        // key means the entries are out of order; the start value -1 admits key 0.
        if (key < last_key) return 0;
        // The same key may follow only as fill after clear. A third entry for one bar is refused
        // too, because the last kind is then already 2.
        if (key == last_key && !(last_kind == 1 && e.kind == 2)) return 0;
        last_key = key;
        last_kind = e.kind;
        c.commands[c.count++] = Tk1V1StatusBarCommand{e.kind,  e.redraw_kind, e.slot,        e.bar,
                                                      e.zone_id, e.x,         e.y,           e.width,
                                                      e.height, (uint8_t)e.color, material->palette};
    }
    c.ok = 1;
    *out = c;
    return 1;
}

// Binds the bar commands to one concrete framebuffer. A command that leaves the target fails the
// whole frame; nothing is clipped, so a consumer can use the rectangles as they are.
int tk1_v1_champion_status_bar_frame_presentation_pc34(const Tk1V1StatusBarCommands *commands,
                                                       const Tk1V1StatusBarTarget *target,
                                                       Tk1V1StatusBarFrame *out) {
    if (!out) return 0;
    *out = Tk1V1StatusBarFrame{};
    if (!commands || !commands->ok || commands->count < 0 || commands->count > TK1_STATUS_BAR_MAX_ENTRIES) return 0;
    const Tk1V1StatusBarTarget *t = target;
    // A pitch smaller than the width would make rows overlap, so it is refused along with missing
    // buffers and empty sizes.
    if (!t || !t->ok || !t->ready || !t->palette || t->color_count < 16 || !t->framebuffer || t->width <= 0 ||
        t->height <= 0 || t->pitch < t->width)
        return 0;
    Tk1V1StatusBarFrame f{};
    for (int32_t i = 0; i < commands->count; ++i) {
        const Tk1V1StatusBarCommand &c = commands->commands[i];
        if (c.kind != 1 && c.kind != 2) return 0;
        if (c.x < 0 || c.y < 0 || c.width <= 0 || c.height <= 0 || c.x + c.width > t->width ||
            c.y + c.height > t->height)
            return 0;
        // The palette must be the very one the commands were made with. A different table is
        // refused even if its colours are equal, since the pointers are compared and not the
        // contents.
        if (c.color >= t->color_count || c.palette != t->palette) return 0;
        f.entries[f.count++] = Tk1V1StatusBarFrameEntry{c.kind, c, t->framebuffer, t->pitch};
        if (c.kind == 1) ++f.clear_count;
        else ++f.fill_count;
    }
    f.ok = 1;
    f.ready = 1;
    *out = f;
    return 1;
}

// Builds either a compose or a clear, never a mixture. Once a compose has been chosen, a slot that
// does not fit returns 0; it does not fall back to a clear.
int tk1_v1_champion_top_row_atomic_frame_pc34(const Tk1Party *party, const Tk1V1RedrawPolicy *policy,
                                              const Tk1V1TopRowAssets *assets,
                                              const Tk1V1StatusBarFrame *bars,
                                              Tk1V1TopRowAtomicFrame *out) {
    if (!out) return 0;
    *out = Tk1V1TopRowAtomicFrame{};
    if (!party_ok(party) || !policy_slots_in_order(policy)) return 0;
    Tk1V1TopRowAtomicFrame f{};
    auto add = [&f](const Tk1V1TopRowAtomicCommand &c) {
        if (f.count >= TK1_TOP_ROW_ATOMIC_MAX_COMMANDS) return false;
        f.commands[f.count++] = c;
        return true;
    };
    const Tk1V1PictureSlot *dead = asset_picture(assets, kDeadGraphic);
    const Tk1V1PictureSlot *living = asset_picture(assets, kLivingGraphic);
    // Both pictures are required even if the whole party is alive, and the bar frame must be
    // ready. If one of these is absent the row is cleared instead.
    const bool compose = assets && assets->all_accepted && dead && living && bars && bars->ok && bars->ready;
    if (compose) {
        for (int32_t s = 0; s < 4; ++s) {
            const Tk1V1RedrawPolicySlot &ps = policy->slots[s];
            if (!redrawn(ps)) continue;
            // Only material state 1 can be composed. State 2, recorded by the policy for a missing
            // picture or portrait, ends the attempt.
            if (ps.material_state != 1) return 0;
            const Tk1V1PictureSlot *want = ps.alive ? living : dead;
            // The policy must have been built from these same assets: its pixel address has to be
            // that of the picture matching the slot's alive flag.
            if (ps.pixels != want->pixels) return 0;
            Tk1V1Rect box{};
            if (!tk1_v1_champion_status_box_rect_pc34(s, &box)) return 0;
            Tk1V1TopRowAtomicCommand c{};
            c.kind = ps.alive ? TK1_TOP_ROW_ATOMIC_LIVING_BOX : TK1_TOP_ROW_ATOMIC_DEAD_BOX;
            c.slot = s;
            c.zone_id = tk1_v1_champion_status_box_zone_id_pc34(s);
            c.x = box.x;
            c.y = box.y;
            c.width = box.width;
            c.height = box.height;
            c.graphic = ps.alive ? kLivingGraphic : kDeadGraphic;
            c.portrait = ps.portrait;
            c.pixels = ps.pixels;
            if (!add(c)) return 0;
        }
        // Bars are appended after all the boxes. Executed in order, the commands draw the bars
        // over the boxes and not underneath them.
        for (int32_t i = 0; i < bars->count; ++i) {
            const Tk1V1StatusBarFrameEntry &e = bars->entries[i];
            Tk1V1TopRowAtomicCommand c{};
            c.kind = TK1_TOP_ROW_ATOMIC_STATUS_BAR;
            c.slot = e.command.slot;
            c.zone_id = e.command.zone_id;
            c.x = e.command.x;
            c.y = e.command.y;
            c.width = e.command.width;
            c.height = e.command.height;
            // For a bar command the pixels field carries the palette, and color is the index into
            // it. Box commands use the same field for picture data, so a consumer has to look at
            // kind first.
            c.pixels = e.command.palette;
            c.color = e.command.color;
            c.framebuffer = e.framebuffer;
            c.pitch = e.pitch;
            if (!add(c)) return 0;
        }
        f.compose = 1;
    } else {
        for (int32_t s = 0; s < party->champion_count; ++s) {
            if (!redrawn(policy->slots[s])) continue;
            Tk1V1Rect r{};
            if (!tk1_v1_champion_status_box_rect_pc34(s, &r)) return 0;
            // Each redrawn slot yields four clears, its box and then its three bars, so a full
            // party gives 16 commands. They carry no pixels, which is why this path works without
            // assets.
            if (!add({TK1_TOP_ROW_ATOMIC_CLEAR, s, tk1_v1_champion_status_box_zone_id_pc34(s), r.x, r.y, r.width,
                      r.height, 0, nullptr, nullptr, 0, nullptr, 0}))
                return 0;
            for (int32_t b = 0; b < 3; ++b) {
                if (!tk1_v1_champion_status_bar_rect_pc34(s, b, &r)) return 0;
                if (!add({TK1_TOP_ROW_ATOMIC_CLEAR, s, tk1_v1_champion_status_bar_value_zone_id_pc34(s, b), r.x,
                          r.y, r.width, r.height, 0, nullptr, nullptr, 0, nullptr, 0}))
                    return 0;
            }
        }
        f.clear = 1;
    }
    f.ok = 1;
    *out = f;
    return 1;
}

void tk1_v1_champion_top_row_atomic_lifecycle_init_pc34(Tk1V1TopRowLifecycle *lifecycle) {
    if (lifecycle) *lifecycle = Tk1V1TopRowLifecycle{};
}

// Numbers the accepted frames, with separate counters for clears and composes. A clear is accepted
// at any time, a compose only if the last accepted frame was a clear. On a fresh lifecycle a clear
// gets generation 1 and the compose after it also generation 1.
int tk1_v1_champion_top_row_atomic_lifecycle_step_pc34(Tk1V1TopRowLifecycle *lifecycle,
                                                       const Tk1V1TopRowAtomicFrame *frame,
                                                       Tk1V1TopRowStep *out) {
    if (!out) return 0;
    // out is wiped before the frame is read, so frame must not point into out.
    std::memset(out, 0, sizeof *out);
    if (!lifecycle || !frame || !frame->ok) return 0;
    int32_t kind;
    if (frame->clear && !frame->compose && clear_commands_ok(frame->commands, frame->count)) {
        kind = 1;
        ++lifecycle->clear_generation;
        lifecycle->last_was_clear = 1;
    } else if (frame->compose && lifecycle->last_was_clear && compose_commands_ok(frame->commands, frame->count)) {
        kind = 2;
        ++lifecycle->compose_generation;
        lifecycle->last_was_clear = 0;
    } else {
        // A refused frame leaves the lifecycle as it was. After a bad compose the preceding clear
        // still counts, and a correct compose can follow.
        return 0;
    }
    if (lifecycle->phase == 0) lifecycle->phase = 1;
    out->ok = 1;
    out->kind = kind;
    out->generation = kind == 1 ? lifecycle->clear_generation : lifecycle->compose_generation;
    out->frame = *frame;
    return 1;
}

void tk1_v1_champion_top_row_lifecycle_render_bridge_init_pc34(Tk1V1TopRowBridgeState *state) {
    if (state) *state = Tk1V1TopRowBridgeState{};
}

// Accepts only steps newer than the last one of the same kind, so a step delivered twice is
// refused the second time. Clears and composes are compared with separate marks, because the
// lifecycle counts them separately.
int tk1_v1_champion_top_row_lifecycle_render_bridge_pc34(Tk1V1TopRowBridgeState *state,
                                                         const Tk1V1TopRowStep *step,
                                                         Tk1V1TopRowConsumption *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!state || !step || !step->ok) return 0;
    const Tk1V1TopRowAtomicFrame &f = step->frame;
    if (step->kind == 1) {
        if (step->generation <= state->last_clear || !clear_commands_ok(f.commands, f.count)) return 0;
        state->last_clear = step->generation;
        state->clear_pending = 1;
    } else if (step->kind == 2) {
        // An accepted compose uses up clear_pending, so a second compose needs a new clear even if
        // its generation is higher.
        if (!state->clear_pending || step->generation <= state->last_compose ||
            !compose_commands_ok(f.commands, f.count))
            return 0;
        state->last_compose = step->generation;
        state->clear_pending = 0;
    } else {
        return 0;
    }
    copy_out(step->kind, step->generation, f.commands, f.count, out);
    return 1;
}

void tk1_v1_champion_top_row_host_consumption_init_pc34(Tk1V1TopRowConsumptionState *state) {
    if (state) *state = Tk1V1TopRowConsumptionState{};
}

// Stricter than the bridge: a compose must carry the same generation as the clear that is waiting.
// After clear 3, compose 4 is refused and compose 3 accepted, provided 3 is newer than the last
// compose. bridge and out must be different objects, because out is zeroed before bridge is read.
int tk1_v1_champion_top_row_host_consumption_pc34(Tk1V1TopRowConsumptionState *state,
                                                  const Tk1V1TopRowConsumption *bridge,
                                                  Tk1V1TopRowConsumption *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!state || !bridge || !bridge->ok) return 0;
    if (bridge->kind == 1) {
        if (bridge->generation <= state->last_clear || !clear_commands_ok(bridge->entries, bridge->count))
            return 0;
        state->last_clear = bridge->generation;
        state->pending_generation = bridge->generation;
    } else if (bridge->kind == 2) {
        // A pending_generation of 0 means that no clear is waiting.
        if (state->pending_generation == 0 || bridge->generation != state->pending_generation ||
            bridge->generation <= state->last_compose || !compose_commands_ok(bridge->entries, bridge->count))
            return 0;
        state->last_compose = bridge->generation;
        state->pending_generation = 0;
    } else {
        return 0;
    }
    copy_out(bridge->kind, bridge->generation, bridge->entries, bridge->count, out);
    return 1;
}

// Lists what to draw slot by slot: first the slot's top row commands in their given order, then
// the poison label, then the damage indicator. A poisoned and hurt champion with two commands thus
// gets four entries, the overlays last so that they end up on top.
int tk1_v1_champion_redraw_priority_from_top_row_pc34(const Tk1V1TopRowPresentation *presentation,
                                                      const Tk1V1RedrawSlotState *state,
                                                      const Tk1V1RedrawOverlays *overlays,
                                                      Tk1V1RedrawPriority *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!presentation || !presentation->ok || !state || !overlays) return 0;
    if (state->party_size < 0 || state->party_size > 4 || state->inventory_slot < -1 || state->inventory_slot > 3)
        return 0;
    if (presentation->command_count < 0 || presentation->command_count > TK1_TOP_ROW_MAX_COMMANDS) return 0;
    Tk1V1RedrawPriority p{};
    // The entry is taken by value because its index is overwritten with its position in the list.
    auto add = [&p](Tk1V1RedrawPriorityEntry e) {
        if (p.count >= TK1_REDRAW_PRIORITY_MAX) return false;
        e.index = p.count;
        p.entries[p.count++] = e;
        return true;
    };
    for (int32_t s = 0; s < 4; ++s) {
        if (!state->present[s]) continue;
        for (int32_t i = 0; i < presentation->command_count; ++i) {
            const Tk1V1TopRowCommand &c = presentation->commands[i];
            if (c.slot != s) continue;
            // These three command kinds are picture copies and cannot work without pixels; for
            // other kinds missing pixels are accepted.
            if ((c.kind == TK1_TOP_ROW_BLIT_DEAD_BOX || c.kind == TK1_TOP_ROW_BLIT_ICON ||
                 c.kind == TK1_TOP_ROW_BLIT_HAND_BOX) &&
                !c.pixels)
                return 0;
            if (!add({1, s, 0, i, c.graphic, c.pixels, 0, c.x, c.y, c.width, c.height})) return 0;
        }
        // The dead keep their status box entries but get neither a poison label nor a damage
        // indicator.
        if (state->health[s] <= 0) continue;
        if (state->poison[s] > 0) {
            Tk1V1Rect r{};
            if (!picture_exact(overlays->poisoned, 32, 96, 15) ||
                !tk1_v1_champion_poison_label_rect_pc34(s, 96, 15, &r))
                return 0;
            if (!add({2, s, 0, -1, 32, overlays->poisoned.pixels, 0, r.x, r.y, r.width, r.height})) return 0;
        }
        if (state->damage_shown[s]) {
            // A shown damage below 1 contradicts the flag, and it fails the whole list and not
            // just this entry.
            if (state->damage[s] < 1) return 0;
            // The inventory owner gets the 32x29 picture at the inventory position, the others the
            // 45x7 one at their status box. Picture and rectangle have to be chosen together.
            const bool inventory = s == state->inventory_slot;
            const Tk1V1PictureSlot &pic = inventory ? overlays->damage_big : overlays->damage_small;
            Tk1V1Rect r{};
            if (inventory) {
                if (!picture_exact(pic, 16, 32, 29) || !tk1_v1_champion_inventory_damage_indicator_rect_pc34(s, 32, 29, &r))
                    return 0;
            } else if (!picture_exact(pic, 15, 45, 7) || !tk1_v1_champion_damage_indicator_rect_pc34(s, 45, 7, &r)) {
                return 0;
            }
            if (!add({3, s, 0, -1, pic.graphic, pic.pixels, state->damage[s], r.x, r.y, r.width, r.height}))
                return 0;
        }
    }
    // A list without entries counts as failure, for instance when no champion is present.
    if (p.count == 0) return 0;
    p.ok = 1;
    *out = p;
    return 1;
}

// Merges the top row commands and the priority list into one list for the inventory. Entries from
// the presentation are tagged 1 and those from the priority list 2, each with its index in the
// source list. A box command can therefore occur twice, once under each tag.
int tk1_v1_champion_party_inventory_handoff_pc34(const Tk1V1TopRowPresentation *presentation,
                                                 const Tk1V1RedrawPriority *priority,
                                                 const Tk1V1InventoryHandoffRequest *request,
                                                 const Tk1V1RedrawOverlays *overlays,
                                                 Tk1V1InventoryHandoff *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!presentation || !presentation->ok || !presentation->assets.all_accepted || !priority || !priority->ok ||
        !request || !overlays_exact(overlays))
        return 0;
    if (request->party_size < 0 || request->party_size > 4 || request->previous_owner < -1 ||
        request->previous_owner > 3 || request->new_owner < -1 || request->new_owner > 3)
        return 0;
    if (presentation->command_count < 0 || presentation->command_count > TK1_TOP_ROW_MAX_COMMANDS ||
        priority->count < 0 || priority->count > TK1_REDRAW_PRIORITY_MAX)
        return 0;
    Tk1V1InventoryHandoff *h = out;
    // The graphics named here are pictures, so an entry for one of them without pixels fails the
    // handoff. Entries with other graphic numbers may come without pixels.
    auto needs_pixels = [](int32_t g) { return g == 8 || g == 15 || g == 16 || g == 28 || (g >= 32 && g <= 35); };
    auto add = [h, &needs_pixels](const Tk1V1InventoryHandoffEntry &e) {
        if (h->count >= TK1_INVENTORY_HANDOFF_MAX || (needs_pixels(e.graphic) && !e.pixels)) return false;
        h->entries[h->count++] = e;
        return true;
    };
    bool ok = true;
    for (int32_t i = 0; ok && i < presentation->command_count; ++i) {
        const Tk1V1TopRowCommand &c = presentation->commands[i];
        // Commands for slots outside the requested party are skipped and are no error.
        if (c.slot < 0 || c.slot >= request->party_size) continue;
        ok = add({1, i, c.slot, c.zone_id, c.graphic, c.pixels, 0});
    }
    for (int32_t i = 0; ok && i < priority->count; ++i) {
        const Tk1V1RedrawPriorityEntry &e = priority->entries[i];
        if (e.slot < 0 || e.slot >= request->party_size) continue;
        int32_t zone = 0;
        // A box entry takes its zone from the command it points back to. If the index lies outside
        // the presentation, the zone stays 0.
        if (e.kind == 1 && e.command_index >= 0 && e.command_index < presentation->command_count)
            zone = presentation->commands[e.command_index].zone_id;
        else if (e.kind == 2)
            zone = 502;
        else if (e.kind == 3)
            zone = e.graphic == 16 ? tk1_v1_champion_inventory_damage_indicator_zone_id_pc34(e.slot)
                                   : tk1_v1_champion_damage_indicator_zone_id_pc34(e.slot);
        ok = add({2, i, e.slot, zone, e.graphic, e.pixels, e.value});
    }
    if (!ok || h->count == 0) {
        // The entries were written straight into out, so a failure must wipe them; otherwise the
        // caller would see a partial list.
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    h->ok = 1;
    h->party_size = request->party_size;
    h->previous_owner = request->previous_owner;
    h->new_owner = request->new_owner;
    h->assets = presentation->assets;
    h->overlays = *overlays;
    return 1;
}

const char *tk1_v1_champion_top_row_atomic_frame_source_evidence_pc34() {
    return "Top row: status boxes and bar graphs, one clear pass, then one compose pass";
}
const char *tk1_v1_champion_top_row_atomic_lifecycle_source_evidence_pc34() {
    return "Top row lifecycle: every compose follows a clear; generations only grow";
}
const char *tk1_v1_champion_top_row_host_consumption_source_evidence_pc34() {
    return "Top row host: a compose consumes the clear of the same generation";
}
const char *tk1_v1_champion_top_row_lifecycle_render_bridge_source_evidence_pc34() {
    return "Top row bridge: a newer clear, then a newer compose";
}
const char *tk1_v1_champion_status_bar_frame_presentation_source_evidence_pc34() {
    return "Bar graphs: drawn inside the target with its palette";
}
const char *tk1_v1_champion_status_bar_redraw_commands_source_evidence_pc34() {
    return "Bar graphs: 4-pixel bars, a blank part then a filled part, by slot and bar";
}
const char *tk1_v1_champion_status_bar_redraw_receipt_source_evidence_pc34() {
    return "Bar graphs: the fill model of each bar; a dead champion's bars are cleared";
}
const char *tk1_v1_champion_party_inventory_handoff_source_evidence_pc34() {
    return "Inventory: status boxes, poisoned labels and damage indicators of the party";
}
const char *tk1_v1_champion_portrait_status_redraw_policy_source_evidence_pc34() {
    return "Status box: graphic 8 for the dead, the 76x14 strip 28 for the living";
}
const char *tk1_v1_champion_redraw_priority_source_evidence_pc34() {
    return "Status box first, then the poisoned label and the damage indicator";
}
