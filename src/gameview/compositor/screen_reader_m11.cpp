/*
 * Describes the current screen to the accessibility layer as a list of named rectangles with
 * optional values. An update picks one state for the view, starts a frame, and lets the emit
 * functions append records to a global array: first the ones common to all states, then those of
 * the state, then the session timer or forced pause. Only after that are the records handed over
 * and flushed. The array is shared by all views and refilled on each update, so updates must not
 * overlap.
 */
#include "gameview/compositor/screen_reader_m11.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gameview/dialog_layouts_m11.h"
#include "gameview/game_view_m11.h"
#include "shared/video/gk_accessibility.h"
#include "gameview/session_timer_m11.h"
#include "gameview/compositor/state_queries_m11.h"
#include "tk1/rules/tk1_endgame.h"
#include "tk1/rules/tk1_inventory.h"
#include "tk1/view/tk1_screen_zones.h"
#include "gameview/compositor/tk1/v1_zone_queries_m11.h"

namespace {

// Indexed directly by state number, so the order must follow the M11_AX_STATE values, with
// M11_AX_STATE_OTHER last.
constexpr const char *kM11AxStateNames[] = {"gameplay", "inventory", "map", "dialog",
                                            "entrance_mirror", "endgame", "other"};

// The manifest keeps pointers to the texts, so each record owns them until
// the flush.
struct M11AxRecord {
    GkAxElement element;
    char id[64];
    char label[64];
    char value[128];
};

M11AxRecord g_m11_ax_records[M11_AX_MAX_RECORDS];
int32_t g_m11_ax_record_count = 0;

// Inventory positions are given within the dungeon view, which starts 33
// rows down the frame.
constexpr int32_t kViewportTop = 33;

struct Point {
    int16_t x, y;
};
// Slot 0 stands apart; slots 1 to 8 form the upper row and 9 to 15 the lower one, 17 pixels apart.
// Slot 0 ends up at row 66 of the frame.
constexpr Point kBackpack[16] = {{66, 33},  {83, 16},  {100, 16}, {117, 16}, {134, 16}, {151, 16},
                                 {168, 16}, {185, 16}, {202, 16}, {83, 33},  {100, 33}, {117, 33},
                                 {134, 33}, {151, 33}, {168, 33}, {185, 33}};

// Appends a record; silently dropped once the frame holds 80. The texts are
// cut to their buffers; an empty value becomes none at the flush.
void emit(const char *id, const char *label, int type, int32_t x, int32_t y, int32_t w, int32_t h,
          bool enabled, const char *value = nullptr) {
    // The fullest frame, an inventory with an open chest, an acting champion and a forced pause,
    // needs 9 + 43 + 4 = 56 records.
    if (g_m11_ax_record_count >= M11_AX_MAX_RECORDS) return;
    M11AxRecord &r = g_m11_ax_records[g_m11_ax_record_count++];
    std::snprintf(r.id, sizeof r.id, "%s", id ? id : "");
    std::snprintf(r.label, sizeof r.label, "%s", label ? label : "");
    std::snprintf(r.value, sizeof r.value, "%s", value ? value : "");
    r.element = GkAxElement{r.id, r.label, type, x, y, w, h, enabled ? 1 : 0, r.value};
}

bool dialog_open(const M11GameView *view) { return M11_GameView_IsDialogOverlayActive(view) != 0; }

// The champion whose inventory shows: the leader for ordinal 0; -1 when
// none is known.
int32_t inventory_champion(const M11GameView *view) {
    const int32_t ordinal = view->inventory_champion_ordinal;
    if (ordinal >= 1 && ordinal <= 4) return ordinal - 1;
    // Any ordinal outside 1 to 4 ends up here, not just 0. The leader is range-checked too, so
    // callers need only test for a negative result.
    const int32_t leader = view->world.party.leader;
    return leader >= 0 && leader <= 3 ? leader : -1;
}

// Emitted in every state. Only the root takes the caller's frame size; the other rectangles are
// fixed. Movement, spell area and control strip are enabled only in a started game with no dialog
// open, while the regions that merely describe the screen stay enabled.
void emit_always(const M11GameView *view, int32_t state, int32_t w, int32_t h) {
    char value[128];
    std::snprintf(value, sizeof value, "state=%s;active=%d;level=%d", m11_screen_reader_state_name(state),
                  view->started ? 1 : 0, (int)view->world.party.map);
    const bool live = view->started && !dialog_open(view);
    emit("gameplay_root", "GLIMMERAK GAMEPLAY", GK_AX_REGION, 0, 0, w, h, true, value);
    emit("VIEWPORT", "Dungeon View", GK_AX_REGION, 0, 33, 224, 136, true);
    emit("MOVE_FWD", "Forward", GK_AX_MOVEMENT, 144, 137, 32, 20, live);
    emit("MOVE_BACK", "Back", GK_AX_MOVEMENT, 144, 173, 32, 20, live);
    emit("TURN_LEFT", "Turn Left", GK_AX_MOVEMENT, 112, 155, 32, 18, live);
    emit("TURN_RIGHT", "Turn Right", GK_AX_MOVEMENT, 176, 155, 32, 18, live);
    emit("SPELL_AREA", "Spell Area", GK_AX_REGION, 233, 0, 87, 66, live);
    emit("HUD_PANEL", "HUD Panel", GK_AX_REGION, 0, 136, 320, 64, true);
    emit("CONTROL_STRIP", "Control Strip", GK_AX_REGION, 14, 165, 88, 14, live);
}

// Moves the panel from dungeon view rows to frame rows. A false result means the panel has no
// area, and the callers then emit nothing of their own.
bool panel_rect(Tk1V1Rect *p) {
    *p = tk1_v1_inventory_panel_rect_pc34();
    p->y += kViewportTop;
    return p->width > 0 && p->height > 0;
}

void emit_inventory(const M11GameView *view) {
    Tk1V1Rect p;
    if (!panel_rect(&p)) return;
    const int32_t champion = inventory_champion(view);
    const int32_t selected = M11_GameView_GetInventorySelectedSlot(view);
    char id[64], label[64], value[128];
    // The text is written only for a known champion; otherwise the buffer is uninitialised and the
    // call below passes null instead.
    if (champion >= 0) std::snprintf(value, sizeof value, "active_champion=%d", (int)champion);
    emit("INVENTORY_PANEL", "Champion Inventory", GK_AX_REGION, p.x, p.y, p.width, p.height, true,
         champion >= 0 ? value : nullptr);
    for (int slot = 0; slot <= 12; ++slot) {
        int x = 0, y = 0, w = 0, h = 0;
        const char *name = tk1_v1_inventory_slot_name_pc34(slot);
        // These slots use source boxes 8 to 20. A slot without a name or zone is left out, and the
        // size it reports is ignored in favour of 16 by 16.
        if (!name || !tk1_v1_inventory_source_slot_box_zone_xywh_pc34(8 + slot, &x, &y, &w, &h)) continue;
        std::snprintf(id, sizeof id, "INV_%s", name);
        std::snprintf(label, sizeof label, "Hand Slot %s", name);
        // For inventory slots the enabled flag carries the selection, so at most one of them is
        // enabled.
        emit(id, label, GK_AX_SLOT, x, y + kViewportTop, 16, 16, selected == slot);
    }
    for (int slot = 0; slot < 16; ++slot) {
        std::snprintf(id, sizeof id, "INV_BACKPACK_%d", slot);
        std::snprintf(label, sizeof label, "Backpack Slot %d", slot + 1);
        // Backpack slots follow the 13 slots above in the selection numbering: selected slot 15 is
        // INV_BACKPACK_2, labelled Backpack Slot 3.
        emit(id, label, GK_AX_SLOT, kBackpack[slot].x, kBackpack[slot].y + kViewportTop, 16, 16,
             selected == 13 + slot);
    }
    emit("INVENTORY_PORTRAIT", "Champion Portrait", GK_AX_PORTRAIT, p.x + 5, p.y + 4, 32, 29, true);
    if (champion >= 0) {
        std::snprintf(value, sizeof value, "slot=%d", (int)champion);
        emit("INVENTORY_CHAMPION_NAME", "Champion Name", GK_AX_TEXT, p.x + 42, p.y + 4, 96, 10, true, value);
    }
    // The value 0xFFFF stands for no open chest, and a chest whose field is not 0 is not listed
    // either.
    if (view->open_chest_thing != 0xFFFF && view->open_chest_field == 0) {
        emit("CHEST_PANEL", "Open Chest", GK_AX_REGION, p.x, p.y, p.width, p.height, true);
        for (int i = 0; i < 8; ++i) {
            int x = 0, y = 0, w = 0, h = 0;
            if (!tk1_v1_inventory_chest_slot_box_zone_xywh_pc34(i, &x, &y, &w, &h)) continue;
            std::snprintf(id, sizeof id, "CHEST_SLOT_%d", i);
            std::snprintf(label, sizeof label, "Chest Slot %d", i + 1);
            emit(id, label, GK_AX_SLOT, x, y + kViewportTop, 16, 16, true);
        }
        const Tk1V1Rect eye = tk1_v1_arrow_or_eye_rect_pc34();
        emit("CHEST_ARROW_OR_EYE", view->chest_eye ? "Eye (Reincarnate)" : "Arrow (Take All)", GK_AX_BUTTON,
             eye.x, eye.y, eye.width, eye.height, true);
    }
    if (view->acting_champion >= 0 && view->acting_champion <= 3) {
        // Reported counting from 1, unlike the champion name's slot value, which counts from 0:
        // acting champion 2 gives ordinal=3. The record has an empty rectangle and serves only to
        // carry this value.
        std::snprintf(value, sizeof value, "ordinal=%u", (unsigned)(view->acting_champion + 1));
        emit("ACTING_CHAMPION", "Acting Champion", GK_AX_REGION, 0, 0, 0, 0, true, value);
    }
}

void emit_dialog(const M11GameView *view) {
    emit("DIALOG_BODY", "Dialog", GK_AX_REGION, 12, 71, 200, 60, true, view->dialog_message);
    // A negative count lists no choices and a large one stops at 4; the loop also keeps within the
    // size of the choice array.
    const int32_t count = std::clamp<int32_t>(view->dialog_choice_count, 0, 4);
    const int32_t selected = M11_GameView_GetDialogSelectedChoice(view);
    char id[64], label[64];
    for (int32_t i = 0; i < count && i < M11_DIALOG_MAX_CHOICES; ++i) {
        std::snprintf(id, sizeof id, "DIALOG_CHOICE_%d", (int)i);
        std::snprintf(label, sizeof label, "Choice %d", (int)i + 1);
        // Rows are 14 apart, so the four choices start at 137, 151, 165 and 179. As with inventory
        // slots, enabled means selected.
        emit(id, label, GK_AX_DIALOG_CHOICE, 80, 137 + 14 * i, 144, 12, selected == i, view->dialog_choices[i]);
    }
}

void emit_candidate(const M11GameView *view) {
    Tk1V1Rect p;
    if (!panel_rect(&p)) return;
    char value[128];
    // Without a candidate the value buffer stays unwritten, so null is passed; the panel and its
    // buttons are emitted all the same.
    const bool shown = view->hall_candidate_ordinal > 0;
    if (shown) {
        std::snprintf(value, sizeof value, "ordinal=%d;party_index=%d", (int)view->hall_candidate_ordinal,
                      (int)view->hall_party_index);
    }
    emit("CANDIDATE_MIRROR_PANEL", "Candidate Mirror", GK_AX_REGION, p.x, p.y, p.width, p.height, true,
         shown ? value : nullptr);
    emit("CANDIDATE_RESURRECT", "Resurrect", GK_AX_BUTTON, p.x + 16, p.y + 18, 80, 14, true);
    emit("CANDIDATE_REINCARNATE", "Reincarnate", GK_AX_BUTTON, p.x + 78, p.y + 18, 80, 14, true);
    emit("CANDIDATE_CANCEL", "Cancel", GK_AX_BUTTON, p.x + 44, p.y + 58, 96, 14, true);
}

void emit_endgame(const M11GameView *view) {
    // Until the final presentation is ready, the endgame state adds nothing to the common records.
    if (!M11_GameView_GetEndgameFinalPresentationReady(view)) return;
    int32_t x = 0, y = 0, w = 0, h = 0;
    M11_GameView_GetV1EndgameTheEndZone(&x, &y, &w, &h);
    emit("ENDGAME_THE_END", "The End", GK_AX_TEXT, x, y, w, h, true);
    char id[64], label[64];
    for (int32_t i = 0; i < 4; ++i) {
        Tk1EndgameRect r{};
        tk1_v1_endgame_champion_mirror_rect_pc34(i, &r);
        std::snprintf(id, sizeof id, "ENDGAME_MIRROR_%d", (int)i);
        std::snprintf(label, sizeof label, "Champion Mirror %d", (int)i);
        emit(id, label, GK_AX_CHAMPION_MIRROR, r.x, r.y, r.width, r.height, true);
        // Cleared between the two queries so that the mirror's rectangle cannot carry over into
        // the portrait's.
        r = Tk1EndgameRect{};
        tk1_v1_endgame_champion_portrait_rect_pc34(i, &r);
        std::snprintf(id, sizeof id, "ENDGAME_PORTRAIT_%d", (int)i);
        std::snprintf(label, sizeof label, "Champion Portrait %d", (int)i);
        emit(id, label, GK_AX_PORTRAIT, r.x, r.y, r.width, r.height, true);
    }
}

void emit_session_timer(const M11GameView *view) {
    const int32_t remaining = SessionTimerRuntime_RemainingSeconds(&view->session_timer);
    // A negative remaining time emits nothing, while 0 still does. A forced pause has its own
    // records, so the two never appear in the same frame.
    if (remaining < 0 || view->session_forced_pause || dialog_open(view)) return;
    char value[128];
    std::snprintf(value, sizeof value, "remaining=%d", (int)remaining);
    emit("SESSION_TIMER_REMINDER", "Session Timer Reminder", GK_AX_REGION, 4, 4, 312, 28, true, value);
    // The buffer can be reused at once because emit() has already copied the first text.
    m11_session_timer_banner_text(&view->session_timer, view->font_scale_override, value, sizeof value);
    emit("SESSION_TIMER_REMINDER_TEXT", "Reminder Text", GK_AX_TEXT, 12, 8, 296, 20, true, value);
}

void emit_forced_pause(const M11GameView *view, int32_t w, int32_t h) {
    // An open dialog hides the pause records just as it hides the reminder.
    if (!view->session_forced_pause || dialog_open(view)) return;
    M11ForcedPauseDialogLayout l{};
    M11_GameView_GetForcedPauseDialogLayout(view, w, h, &l);
    char value[128];
    std::snprintf(value, sizeof value, "scale=%d;remaining=%d", (int)l.scale,
                  (int)SessionTimerRuntime_RemainingSeconds(&view->session_timer));
    emit("SESSION_TIMER_FORCED_PAUSE", "Session Timer Forced Pause", GK_AX_POPUP, l.box_x, l.box_y, l.box_w,
         l.box_h, true, value);
    const struct {
        const char *id, *label;
        int32_t x, y;
        const char *text;
    } lines[] = {
        {"SESSION_TIMER_FORCED_PAUSE_TITLE", "Forced Pause Title", l.title_x, l.title_y, l.title},
        {"SESSION_TIMER_FORCED_PAUSE_LINE1", "Forced Pause Line 1", l.prompt_x, l.prompt_y, l.prompt},
        {"SESSION_TIMER_FORCED_PAUSE_LINE2", "Forced Pause Line 2", l.dismiss_x, l.dismiss_y, l.dismiss},
    };
    for (const auto &line : lines) {
        // Text boxes are cut at the right and bottom frame edges but keep at least one pixel: with
        // a box 200 wide and a frame of 320, a line starting at 150 gets 170.
        const int32_t lw = std::max<int32_t>(1, std::min<int32_t>(l.box_w, w - line.x));
        const int32_t lh = std::max<int32_t>(1, std::min<int32_t>(10 * l.scale, h - line.y));
        emit(line.id, line.label, GK_AX_TEXT, line.x, line.y, lw, lh, true, line.text);
    }
}

}  // namespace

// The order of the tests is the priority when several screens are active: a dialog opened over the
// inventory reports the dialog, and the endgame overrides everything else.
int32_t m11_screen_reader_state_for(const M11GameView *view) {
    if (!view) return M11_AX_STATE_OTHER;
    if (view->endgame.active) return M11_AX_STATE_ENDGAME;
    if (M11_GameView_IsDialogOverlayActive(view)) return M11_AX_STATE_DIALOG;
    if (view->champion_candidate_panel) return M11_AX_STATE_ENTRANCE_MIRROR;
    if (M11_GameView_IsInventoryPanelActive(view)) return M11_AX_STATE_INVENTORY;
    if (M11_GameView_IsMapOverlayActive(view)) return M11_AX_STATE_MAP;
    return M11_AX_STATE_GAMEPLAY;
}

const char *m11_screen_reader_state_name(int32_t state) {
    return state >= 0 && state <= M11_AX_STATE_OTHER ? kM11AxStateNames[state] : "other";
}

const char *m11_screen_reader_view_name(const M11GameView *view) {
    return m11_screen_reader_state_name(m11_screen_reader_state_for(view));
}

// Counts the records of the last update that ran; a call turned away for a null view or disabled
// accessibility leaves the number as it was.
int32_t m11_screen_reader_record_count(void) { return g_m11_ax_record_count; }

int m11_screen_reader_update_ex(const M11GameView *view, int32_t width, int32_t height) {
    if (!view || !gk_ax_is_enabled()) return 0;
    const int32_t w = width < 1 ? 320 : width;
    const int32_t h = height < 1 ? 200 : height;
    const int32_t state = m11_screen_reader_state_for(view);
    // The state is worked out once, so the frame's name, the root value and the records chosen
    // below agree.
    gk_ax_begin_frame(w, h, m11_screen_reader_state_name(state));
    g_m11_ax_record_count = 0;

    emit_always(view, state, w, h);
    switch (state) {
    case M11_AX_STATE_INVENTORY: emit_inventory(view); break;
    case M11_AX_STATE_MAP: emit("AUTOMAP", "Full-Screen Map", GK_AX_REGION, 0, 0, w, h, true); break;
    case M11_AX_STATE_DIALOG: emit_dialog(view); break;
    case M11_AX_STATE_ENTRANCE_MIRROR: emit_candidate(view); break;
    case M11_AX_STATE_ENDGAME: emit_endgame(view); break;
    default: break;
    }
    emit_session_timer(view);
    emit_forced_pause(view, w, h);

    // Elements are handed over only once all records are complete, and the record array is not
    // touched again before the flush, which keeps the text pointers valid.
    for (int32_t i = 0; i < g_m11_ax_record_count; ++i) {
        GkAxElement &e = g_m11_ax_records[i].element;
        if (e.value && !*e.value) e.value = nullptr;
        gk_ax_add_element(&e);
    }
    gk_ax_flush();
    return 1;
}
