#include "gameview/rqz/rqz_pointer_m11.h"

#include "shared/audio/audio_players_m11.h"
#include "gameview/fmtowns_utility_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/rqz/rqz_fmtowns_title_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/inventory_clicks_m11.h"
#include "gameview/party_commands_m11.h"
#include "gameview/pointer_dispatch_m11.h"
#include "gameview/rqz/rqz_actions_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/rqz/rqz_hall_m11.h"
#include "gameview/compositor/rqz/rqz_live_frame_m11.h"
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_input.h"
#include "rqz/view/rqz_v1_rqzwin_layouts.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "shared/audio/rqz_v1_audio_runtime.h"

namespace {

bool in(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }
bool atari_st(int32_t variant) { return variant == 3 || variant == 4; }
bool amiga(int32_t variant) { return variant == 5 || variant == 6 || variant == 11 || variant == 12; }
bool fmtowns(int32_t variant) { return variant == 9 || variant == 10; }

int32_t variant_of(const M11GameView *view) {
    return view->rqz.boot_profile ? view->rqz.boot_profile->variant : 0;
}

enum : int32_t { kZoneEnter = 200, kZoneCredits = 203 };

// The entrance zones of title B's Amiga entrance (primary button only).
int32_t amiga_entrance_zone(int32_t x, int32_t y, int32_t buttons) {
    if (!(buttons & M11_POINTER_PRIMARY)) return 0;
    if (in(x, 244, 298) && in(y, 45, 58)) return kZoneEnter;
    if (in(x, 248, 293) && in(y, 186, 199)) return kZoneCredits;
    return 0;
}

// The Amiga credits and entrance; *decided when they took the press.
int amiga_startup_press(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *decided) {
    M11GameViewRqzStartup &rqz = view->rqz;
    if (rqz.credits[0]) {
        *decided = 1;
        if (!(buttons & M11_POINTER_PRIMARY)) return 0;
        rqz.credits[0] = 0;
        rqz.credits[1] = 0;
        return 1;
    }
    if (!rqz.entrance_stage) return 0;
    *decided = 1;
    // The door is already opening: a second press changes nothing.
    if (rqz.entrance_running) return 0;
    switch (amiga_entrance_zone(x, y, buttons)) {
    case kZoneCredits:
        rqz.credits[0] = 1;
        rqz.credits[1] = 0;
        return 1;
    case kZoneEnter:
        m11_rqz_emit_amiga_entrance_sound(view);
        rqz.entrance_running = 1;
        rqz.entrance_step = 1;
        return 1;
    default: return 0;
    }
}

// A native champion icon: the row's own formation word goes with the
// click; the click's handled flag is the dispatch's result.
int native_champion_icon(M11GameView *view, int32_t icon, int32_t edition_kind) {
    int32_t &word = view->rqz.formation_pointer[edition_kind == 1 ? 1 : edition_kind == 2 ? 2 : 0];
    int handled = 0;
    m11_rqz_native_champion_icon_pointer(view, icon, &word, edition_kind, &handled);
    return handled;
}

struct TopRow {
    int32_t (*accepts)(int32_t variant);
    int32_t edition_kind;  // of the icon click: 1 Amiga, 2 FM Towns, 3 Atari ST
    int32_t icons_left;       // the left icons' first column (to 299)
    const int32_t (*inventory)[2];
    const int32_t *claimed_primary;  // single columns, -1 ends
    const int32_t *claimed_secondary;
    int32_t claimed_from;  // every column from here to 319
};

int32_t row_atari_st(int32_t v) { return atari_st(v); }
int32_t row_amiga(int32_t v) { return amiga(v); }
int32_t row_fmtowns(int32_t v) { return fmtowns(v); }

const int32_t kLeaderBoxes[4][2] = {{0, 42}, {69, 111}, {138, 180}, {207, 249}};
const int32_t kAtariInventory[4][2] = {{44, 66}, {113, 135}, {182, 204}, {251, 273}};
const int32_t kOtherInventory[4][2] = {{43, 66}, {112, 135}, {181, 204}, {250, 273}};
const int32_t kSecondaryBoxes[4][2] = {{0, 66}, {69, 135}, {138, 204}, {207, 273}};
const int32_t kAtariClaimed[] = {43, 67, 68, 112, 136, 137, 181, 205, 206, 250, -1};
const int32_t kAtariSecondaryClaimed[] = {67, 68, 136, 137, 205, 206, -1};
const int32_t kNone[] = {-1};

const TopRow kAtariRow = {row_atari_st, 3, 274, kAtariInventory, kAtariClaimed, kAtariSecondaryClaimed, 274};
const TopRow kAmigaRow = {row_amiga, 1, 274, kOtherInventory, kNone, kNone, 274};
const TopRow kFmtownsRow = {row_fmtowns, 2, 281, kOtherInventory, kNone, kNone, 281};

bool listed(const int32_t *columns, int32_t x) {
    for (; *columns >= 0; ++columns) {
        if (*columns == x) return true;
    }
    return false;
}

int top_row(const TopRow &row, M11GameView *view, int32_t x, int32_t y, int32_t buttons,
            int32_t *value) {
    *value = 0;
    if (view->kind != M11_GAME_KIND_RQZ || y < 0 || y > 28 || x < 0 || x > 319 ||
        !row.accepts(variant_of(view)))
        return 0;
    if (buttons & M11_POINTER_PRIMARY) {
        if (y != 14 && in(x, row.icons_left, 319) && x != 300) {
            const bool left = x < 300;
            const int32_t icon = y < 14 ? (left ? 0 : 1) : (left ? 3 : 2);
            *value = native_champion_icon(view, icon, row.edition_kind);
            return 1;
        }
        for (int32_t i = 0; i < 4; ++i) {
            if (in(x, kLeaderBoxes[i][0], kLeaderBoxes[i][1])) {
                *value = m11_set_active_champion(view, i);
                return 1;
            }
            if (in(x, row.inventory[i][0], row.inventory[i][1])) {
                *value = m11_toggle_champion_inventory(view, i);
                return 1;
            }
        }
        return listed(row.claimed_primary, x) || x >= row.claimed_from ? 1 : 0;
    }
    if (buttons & M11_POINTER_SECONDARY) {
        for (int32_t i = 0; i < 4; ++i) {
            if (in(x, kSecondaryBoxes[i][0], kSecondaryBoxes[i][1])) {
                *value = m11_toggle_champion_inventory(view, i);
                return 1;
            }
        }
        return listed(row.claimed_secondary, x) || x >= 274 ? 1 : 0;
    }
    return 0;
}

enum : int32_t { kControlMouth = 70, kControlEye = 71 };

// The rqzwin HUD layout of an open Atari ST inventory. Only while the Atari
// ST HUD is the picture (past the title's hand-off): the generic frame
// draws the V1 inventory, whose own routes then answer where its boxes are.
bool atari_st_inventory_layout(const M11GameView *view, RqzV1RqzwinHudLayout *layout) {
    if (!view || !view->inventory_open || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile ||
        !atari_st(variant_of(view)) || !view->rqz_atari_st_handoff_complete)
        return false;
    const RqzV1BootProfile &profile = *view->rqz.boot_profile;
    const auto read_layout = m11_rqz_runtime_queries()->rqzwin_hud_layout;
    return profile.graphics_found && profile.graphics_path[0] && read_layout &&
           read_layout(const_cast<M11GameView *>(view), layout) && layout->valid;
}

}  // namespace

void m11_rqz_emit_amiga_entrance_sound(M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || !amiga(variant_of(view))) return;
    const char *graphics = view->rqz.boot_profile->graphics_path;
    if (!graphics[0]) return;
    RqzV1SoundPayload payload{};
    if (rqz_v1_audio_runtime_load_amiga_sound_payload(graphics, 1, &payload) && payload.bytes &&
        payload.length > 0 && payload.length <= INT32_MAX) {
        uint32_t hash = 0x811C9DC5u;
        for (int64_t i = 0; i < payload.length; ++i) hash = gk_fnv1a32_byte(hash, payload.bytes[i]);
        M11_Audio_PlayRqzAmigaRuntimePcmAtPaulaVolume(&view->audio, reinterpret_cast<const int8_t *>(payload.bytes),
                                                      (int)payload.length, payload.row.frequency, hash, 64);
    }
    rqz_v1_audio_runtime_amiga_sound_payload_free(&payload);
}

int m11_rqz_atari_st_top_row_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons,
                                     int32_t *value) {
    int32_t ignored = 0;
    return view ? top_row(kAtariRow, view, x, y, buttons, value ? value : &ignored) : 0;
}

int m11_rqz_amiga_top_row_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons,
                                  int32_t *value) {
    int32_t ignored = 0;
    return view ? top_row(kAmigaRow, view, x, y, buttons, value ? value : &ignored) : 0;
}

int m11_rqz_fmtowns_top_row_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons,
                                    int32_t *value) {
    int32_t ignored = 0;
    return view ? top_row(kFmtownsRow, view, x, y, buttons, value ? value : &ignored) : 0;
}

int m11_rqz_handle_startup_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *decided) {
    if (decided) *decided = 0;
    if (!view || !decided || view->kind != M11_GAME_KIND_RQZ) return 0;
    if (view->rqz.front) return m11_rqz_front_pointer(view, x, y, buttons, decided);
    const int32_t variant = variant_of(view);
    if (amiga(variant)) {
        const int result = amiga_startup_press(view, x, y, buttons, decided);
        if (*decided) return result;
    }
    if (fmtowns(variant) && view->rqz.title_stage && view->rqz_fmtowns_utility_mode) {
        *decided = 1;
        return m11_rqz_handle_fmtowns_utility_pointer(view, x, y, buttons);
    }
    if (fmtowns(variant) && view->rqz.title_stage && view->rqz.fmtowns_switch.active) {
        *decided = 1;
        return m11_rqz_handle_fmtowns_switch_pointer(view, x, y, buttons);
    }
    // The start-up in front of the game answers through title B's start-up
    // dispatcher (above); while another start-up stage shows, nothing else
    // takes the press.
    if (view->rqz.title_stage || view->rqz.entrance_stage) {
        *decided = 1;
        return 0;
    }
    // The Atari ST hall: a press on the mirror ahead offers its champion.
    if (m11_rqz_front_mirror_press(view, x, y, buttons)) {
        *decided = 1;
        return 1;
    }
    return 0;
}

int m11_rqz_handle_gameplay_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons, int *decided) {
    if (decided) *decided = 0;
    if (!view || !decided) return 0;
    // The Atari ST inventory's mouth and eye where the edition's layout
    // draws them: the press feeds the leader's hand to the champion or
    // shows the held object (the release ends the eye's press).
    int32_t control = 0;
    if ((buttons & M11_POINTER_PRIMARY) && m11_rqz_atari_st_inventory_control_at_point(view, x, y, &control)) {
        *decided = 1;
        if (control == kControlMouth) return m11_process_v1_mouth_click(view) ? 1 : 0;
        if (!m11_process_v1_eye_click(view)) return 0;
        view->eye_press_active = 1;
        return 1;
    }
    int32_t value = 0;
    if (m11_rqz_atari_st_top_row_pointer(view, x, y, buttons, &value) ||
        m11_rqz_amiga_top_row_pointer(view, x, y, buttons, &value) ||
        m11_rqz_fmtowns_top_row_pointer(view, x, y, buttons, &value)) {
        *decided = 1;
        return value;
    }
    // The Atari ST inventory's slots where its own layout draws them, else
    // the FM Towns inventory's: the press trades with the leader's hand and
    // starts the slot drag.
    int32_t slot = -1;
    if ((buttons & M11_POINTER_PRIMARY) && (m11_rqz_atari_st_inventory_source_slot_at_point(view, x, y, &slot) ||
                                            m11_rqz_fmtowns_inventory_source_slot_at_point(view, x, y, &slot))) {
        *decided = 1;
        if (!m11_process_v1_inventory_slot_box_click(view, slot + 8)) return 0;
        view->slot_drag_active = 1;
        view->slot_drag_source = slot + 8;
        return 1;
    }
    // The movement arrows walk and turn the party as the matching keys do
    // (the Japanese FM Towns edition draws its own and has no such route).
    RqzV1CommandGeometry arrow{};
    if (view->kind == M11_GAME_KIND_RQZ && !view->inventory_open && variant_of(view) != 10 &&
        RQZ_V1_CommandInputGeometryFromPointerPc34Compat(x, y, (uint32_t)buttons, &arrow) == 1 &&
        arrow.menu_input > 0) {
        *decided = 1;
        return M11_GameView_HandleInput(view, (uint32_t)arrow.menu_input);
    }
    // The front wall's ornament takes the press before a throw does: a key
    // held against a lock goes into it rather than down the corridor.
    const bool wall = (buttons & M11_POINTER_PRIMARY) && m11_rqz_live_wall_ornament_click(view, x, y);
    if (!wall && (buttons & M11_POINTER_PRIMARY) && m11_rqz_throw_click(view, x, y)) {
        *decided = 1;
        return 1;
    }
    if (wall || ((buttons & M11_POINTER_PRIMARY) &&
                 (m11_rqz_live_door_button_click(view, x, y) || m11_rqz_live_floor_click(view, x, y)))) {
        *decided = 1;
        // The hand the pointer shows is the view's copy of the runtime's:
        // refreshed now, else the object taken or put down would show (or
        // stay) on the pointer only from the next press.
        m11_rqz_apply_boot_profile_mirror_receipt(view);
        return 1;
    }
    return 0;
}

int m11_rqz_atari_st_inventory_control_at_point(const M11GameView *view, int32_t x, int32_t y, int32_t *code) {
    if (code) *code = 0;
    RqzV1RqzwinHudLayout layout{};
    if (!code || !atari_st_inventory_layout(view, &layout)) return 0;
    // The mouth is asked before the eye; both boxes are inclusive and in
    // screen points (no view origin).
    static const struct {
        int32_t index, code;
    } kControls[] = {{1, kControlMouth}, {0, kControlEye}};
    for (const auto &c : kControls) {
        const RqzV1RqzwinRect &r = layout.inventory_controls[c.index];
        if (in(x, r.x1, r.x2) && in(y, r.y1, r.y2)) {
            *code = c.code;
            return 1;
        }
    }
    return 0;
}

int m11_rqz_atari_st_inventory_source_slot_at_point(const M11GameView *view, int32_t x, int32_t y,
                                                     int32_t *slot) {
    if (slot) *slot = -1;
    RqzV1RqzwinHudLayout layout{};
    if (!slot || !atari_st_inventory_layout(view, &layout)) return 0;
    // The open chest's eight 16 x 16 boxes lie over the inventory.
    if (m11_v1_open_chest_valid(view)) {
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t px = layout.slots[38 + k][0], py = layout.slots[38 + k][1];
            if (in(x, px + 48, px + 63) && in(y, py + 33, py + 48)) {
                *slot = 30 + k;
                return 1;
            }
        }
    }
    uint16_t found = 0xFFFF;
    if (rqz_v1_rqzwin_layout_0232_inventory_slot_at_point(&layout, 48, 33, x, y, &found) != 1 || found >= 30)
        return 0;
    *slot = found;
    return 1;
}

int m11_rqz_fmtowns_inventory_source_slot_at_point(const M11GameView *view, int32_t x, int32_t y, int32_t *slot) {
    if (slot) *slot = -1;
    if (!view || !slot || !view->inventory_open || view->kind != M11_GAME_KIND_RQZ || !view->rqz.boot_profile ||
        !fmtowns(variant_of(view)))
        return 0;
    const RqzV1BootProfile &profile = *view->rqz.boot_profile;
    const RqzV1BootInventorySlotLayout &layout = profile.inventory_slots;
    if (!profile.graphics_found || !profile.graphics_path[0] || !layout.valid) return 0;
    // The chest's eight slots follow the champion's only while the open
    // chest is one the runtime can read.
    const int32_t count = m11_v1_open_chest_valid(view) ? RQZ_BOOT_INVENTORY_SLOTS : 30;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t left = layout.x[i], top = layout.y[i] + 33;
        const int32_t width = layout.width[i], height = layout.height[i];
        // An empty rectangle ends the list, whatever follows it.
        if (width < 1 || height < 1) return 0;
        if (x >= left && x < left + width && y >= top && y < top + height) {
            *slot = i;
            return 1;
        }
    }
    return 0;
}

int m11_rqz_inventory_slot_box_at(const M11GameView *view, int32_t x, int32_t y) {
    int32_t slot = -1;
    return m11_rqz_atari_st_inventory_source_slot_at_point(view, x, y, &slot) ||
                   m11_rqz_fmtowns_inventory_source_slot_at_point(view, x, y, &slot)
               ? slot + 8
               : -1;
}
