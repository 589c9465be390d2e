#include "gameview/tk2/tk2_start_menu_m11.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "gameview/dialog_overlays_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/tk2/tk2_credits_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/tk2/tk2_start_m11.h"
#include "gameview/tk2/tk2_startup_action_m11.h"
#include "gameview/tk2/tk2_startup_executor_m11.h"
#include "gameview/compositor/tk2/tk2_startup_screens_m11.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/startup/tk2_v1_boot_startup_bridge.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/saves/tk2_v1_save_slots.h"
#include "tk2/startup/tk2_v1_startup_layouts.h"
#include "tk2/startup/tk2_v1_startup_menu.h"

namespace {

Tk2BootProfile *profile_of(const M11GameView *view) {
    return view && view->kind == M11_GAME_KIND_TK2 ? view->tk2.boot_profile : nullptr;
}

bool dos_edition(const Tk2BootProfile *p) { return p->edition >= 0 && p->edition <= 2; }

Tk2StartMenuHostFacts host_facts_of(const M11GameView *view) {
    const M11Tk2StartMenuFacts &m = view->tk2.screens.menu;
    Tk2StartMenuHostFacts f{};
    f.active = 1;
    f.save_folder = m.save_folder;
    f.fallback_folder = view->tk2.boot_profile->save_folder;
    f.has_last_session = m.has_last_session;
    f.slot_mask = m.slot_mask;
    f.selected = view->tk2.selected_row;
    f.scan_folder = m.save_folder;
    return f;
}

void close_menu(M11GameView *view) {
    view->tk2.screens.menu.open = 0;
    view->tk2.start_menu = 0;
}

// The credits box (rect 411) of the menu picture, where the cursor goes
// past the rows as the box stands on the screen; false without one.
bool credits_box(const M11GameView *view, Tk2StartRect *out) {
    Tk2StartAuxPointerLayout boxes{};
    if (!tk2_v1_boot_startup_menu_aux_pointer_layout(view->tk2.boot_profile, &boxes) || !boxes.valid) return false;
    const Tk2StartRect &r = boxes.rects[0];
    if (r.width <= 0 || r.height <= 0) return false;
    if (out) *out = r;
    return true;
}

// The menu's rows follow the folder: after a resume that did not start,
// the folder is read again, as the original does after a failed load.
void rescan(M11GameView *view) {
    M11Tk2StartMenuFacts &m = view->tk2.screens.menu;
    Tk2StartMenu menu{};
    tk2_v1_startup_menu_init(&menu, m.save_folder);
    if (!tk2_v1_startup_menu_scan_saves(&menu)) return;
    std::snprintf(m.save_folder, sizeof m.save_folder, "%s", menu.save_folder);
    m.has_last_session = menu.has_last_session;
    m.slot_mask = menu.slot_mask;
    if (view->tk2.selected_row >= menu.row_count) view->tk2.selected_row = menu.row_count - 1;
    if (view->tk2.selected_row < 0) view->tk2.selected_row = 0;
}

// The new-game row asks for what the confirm key asks for without a menu.
int start_new_game(M11GameView *view) {
    Tk2StartupActionReceipt action{};
    action.action_present = 1;
    std::snprintf(action.plan, sizeof action.plan, "GAME_LOAD");
    action.status_message = "NEW GAME NOT STARTED";
    const int taken = m11_tk2_startup_apply_host_action_receipt(view, &action);
    if (view->tk2.in_game || view->tk2.preselection) close_menu(view);
    return taken;
}

// A resume row reads that row's own saved game through the view's resume,
// which commits it; the session loader the menu's executor would call never
// fills its record.
int resume_row(M11GameView *view, int last_session, int slot) {
    char path[256];
    if (!tk2_wmsave_root_variant_path(view->tk2.screens.menu.save_folder, last_session, slot, 0,
                                      path, sizeof path)) {
        rescan(view);
        return 1;
    }
    if (m11_tk2_resume_from_save_path(view, path)) {
        close_menu(view);
        m11_set_status(view, nullptr, nullptr);
        return 1;
    }
    // The failed load stays in the start-up with nothing to say beyond the
    // resume's own line: the menu's failure text is none.
    rescan(view);
    Tk2StartHostReceipt stay{};
    stay.request = 1;
    stay.load_failed = 1;
    stay.phase = "STARTUP";
    return m11_tk2_startup_apply_host_receipt(view, &stay);
}

// The FM Towns and Amiga editions' menu screen: picture (5, 0, 4) with the
// start menu's buttons (rects 407 and 409) on it.
constexpr int k_pictures = 5, k_menu_screen = 4, k_palette_type = 9;

bool proof_ok(const Tk2BootProfile *p, int sub) {
    uint32_t check = 0, size = 0;
    return tk2_v1_boot_gdat_raw_asset_proof(p, k_pictures, 0, sub, k_tk2_fnv_basis, &check, &size) &&
           check != 0 && size != 0;
}

// A 4-bit 320 x 200 picture of 16 colours whose colour record lists the
// colours 0 to 15 in order.
bool amiga_menu_screen_checks_out(const Tk2BootProfile *p) {
    Tk2GdatImageSummary summary{};
    if (!p->graphics ||
        !tk2_v1_query_gdat_summary_image_receipt(p->graphics, k_pictures, 0, k_menu_screen, &summary) ||
        !summary.found || summary.placeholder || summary.header.width != 320 || summary.header.height != 200 ||
        summary.header.format != 4 || summary.colour_map_kind != 16 || summary.check == 0)
        return false;
    if (!proof_ok(p, k_menu_screen)) return false;
    uint64_t size = 0;
    const uint8_t *record =
        tk2_v1_asset_load_typed_sized(p->graphics, k_pictures, 0, k_palette_type, k_menu_screen, &size);
    if (!record || size != 64) return false;
    for (int i = 0; i < 16; ++i) {
        if (record[i * 4] != i) return false;
    }
    return true;
}

bool edition_menu_ready(const Tk2BootProfile *p) {
    Tk2StartPointerLayout layout{};
    if (!tk2_v1_boot_startup_menu_pointer_layout(p, &layout) || !layout.valid || layout.first.width <= 0 ||
        layout.first.height <= 0)
        return false;
    if (p->edition == M11_TK2_EDITION_AMIGA) return amiga_menu_screen_checks_out(p);
    if (p->edition != M11_TK2_EDITION_FMTOWNS) return false;
    auto hud = std::unique_ptr<Tk2StartMenuHudReceipt>(new (std::nothrow) Tk2StartMenuHudReceipt());
    return hud && tk2_v1_boot_startup_menu_hud_gdat_receipt(p, hud.get()) >= 0 &&
           tk2_v1_boot_startup_fmtowns_picture_menu_ready(p, hud.get()) && proof_ok(p, k_menu_screen);
}

}  // namespace

// Every start-up screen and the start area ask before the way back: one
// key must not end what the player started, from the launcher or with
// --game alike, and the way back is the launcher in both. Nothing is lost
// yet, so the question is a plain yes or no.
int m11_tk2_ask_before_leaving_startup(M11GameView *view) {
    if (!profile_of(view)) return 0;
    if (!M11_GameView_ShowDialogOverlayChoices(view, "RETURN TO THE LAUNCHER?", "YES", "NO", nullptr, nullptr))
        return 0;
    view->dialog_return_confirmation = 1;
    view->dialog_unsaved = 0;
    m11_set_status(view, "RETURN", "CONFIRM");
    return 1;
}

namespace {

// ---------------------------------------------------------------------------
// The compositor's feed.

struct Feed {
    Tk2StartDrawCommand commands[TK2_START_VIEW_COMMANDS];
    int32_t count;
    uint32_t digest;
};
Feed g_last;

uint32_t command_digest(const Tk2StartDrawCommand *commands, int count) {
    return tk2_v1_plan_fnv(reinterpret_cast<const uint8_t *>(commands),
                           sizeof *commands * (size_t)count);
}

void record_proof(const Tk2BootProfile *p, const Tk2StartDrawCommand &c, M11Tk2StartupReceipt *r) {
    if (c.kind != TK2_START_CMD_IMAGE) return;
    const bool title = c.image_role == 1;
    if (!title && c.image_role != 2) return;
    uint32_t value = 0, length = 0;
    if (!tk2_v1_boot_gdat_raw_asset_proof(p, c.gdat_class, c.gdat_id, c.gdat_kind,
                                          title ? M11_TK2_TITLE_PROOF_SEED
                                                : M11_TK2_MENU_PROOF_SEED,
                                          &value, &length))
        return;
    (title ? r->title_proof : r->menu_proof) = value;
    (title ? r->title_length : r->menu_length) = length;
}

int feed_frame(void *, M11GameView *view, M11Tk2StartMenuModel *model,
               M11Tk2StartMenuOwnership *ownership, M11Tk2StartMenuCapture *capture) {
    Tk2BootProfile *p = profile_of(view);
    if (!p || !m11_tk2_start_menu_shown(view)) return 0;
    const Tk2StartupSnapshot snap = m11_tk2_startup_snapshot(view);
    const uint32_t tick = view->tk2.frame_counter;
    auto vm = std::unique_ptr<Tk2StartViewModel>(new (std::nothrow) Tk2StartViewModel());
    auto own = std::unique_ptr<Tk2StartRenderOwnership>(new (std::nothrow) Tk2StartRenderOwnership());
    auto visual =
        std::unique_ptr<Tk2StartRealVisualReceipt>(new (std::nothrow) Tk2StartRealVisualReceipt());
    if (!vm || !own || !visual) return 0;
    if (!m11_tk2_boot_runtime_startup_view_model(view, vm.get()) ||
        vm->command_count < 0 || vm->command_count > TK2_START_VIEW_COMMANDS ||
        !tk2_v1_boot_startup_render_ownership_from_view_model(p, vm.get(), own.get()))
        return 0;
    tk2_v1_boot_startup_real_visual_capture_receipt_from_runtime_state(
        p, 1, snap.save_folder, snap.has_last_session, snap.slot_mask, snap.selected, tick,
        visual.get());
    Tk2StartPointerLayout layout{};
    if (!tk2_v1_boot_startup_menu_pointer_layout(p, &layout) || !layout.valid) return 0;

    std::memcpy(g_last.commands, vm->commands, sizeof g_last.commands);
    g_last.count = vm->command_count;
    g_last.digest = command_digest(vm->commands, vm->command_count);

    model->valid = 1;
    model->command_count = vm->command_count;
    model->command_digest = g_last.digest;
    model->layout_digest = layout.table_check;

    ownership->valid = own->owns && own->present ? 1 : 0;
    ownership->command_count = own->command_count;
    ownership->command_digest = g_last.digest;
    ownership->layout_digest = layout.table_check;
    ownership->frame.owned_elsewhere = own->owns ? 0 : 1;
    for (int i = 0; i < vm->command_count; ++i) record_proof(p, vm->commands[i], &ownership->frame);

    capture->valid = visual->real_visual_ok && visual->ownership_clean && visual->check != 0;
    capture->command_count = visual->command_count;
    capture->command_digest = g_last.digest;
    capture->layout_digest = layout.table_check;
    // The view's start-menu flag tells the host the menu is the screen.
    view->tk2.start_menu = 1;
    return 1;
}

struct DrawUser {
    const M11Tk2StartMenuCallbacks *callbacks;
    void *context;
};

M11Tk2StartupCommand converted(const Tk2StartDrawCommand *c, int32_t kind) {
    M11Tk2StartupCommand m{};
    m.kind = kind;
    m.category = c->gdat_class;
    m.index = c->gdat_id;
    m.sub = c->gdat_kind;
    m.x = c->x;
    m.y = c->y;
    m.width = c->width;
    m.height = c->height;
    m.transparent = c->transparent;
    m.text = c->text;
    return m;
}

int op_image(void *user, const Tk2StartDrawCommand *c) {
    const DrawUser *u = static_cast<const DrawUser *>(user);
    const M11Tk2StartupCommand m = converted(c, c->image_role);
    return u->callbacks->image(u->context, &m);
}
int op_fill(void *user, const Tk2StartDrawCommand *c) {
    const DrawUser *u = static_cast<const DrawUser *>(user);
    const M11Tk2StartupCommand m = converted(c, c->role);
    return u->callbacks->fill(u->context, &m);
}
int op_outline(void *user, const Tk2StartDrawCommand *c) {
    const DrawUser *u = static_cast<const DrawUser *>(user);
    const M11Tk2StartupCommand m = converted(c, c->role);
    return u->callbacks->outline(u->context, &m);
}
int op_text(void *user, const Tk2StartDrawCommand *c) {
    const DrawUser *u = static_cast<const DrawUser *>(user);
    M11Tk2StartupCommand m = converted(c, c->role);
    m.x = c->text_x;
    m.y = c->text_y;
    return u->callbacks->text(u->context, &m);
}

// The menu's own commands draw its two pictures alone, so a player moving
// over the rows with the arrow keys would not see where Enter goes. Over the
// pictures the button of the row under the cursor is ringed: the new-game
// button for the new-game row, the resume button for a saved game's row,
// a save slot's number written beside it.
void draw_cursor(const M11GameView *view, const M11Tk2StartMenuCallbacks *callbacks, void *context) {
    const Tk2StartMenuHostFacts facts = host_facts_of(view);
    Tk2StartMenu menu{};
    tk2_v1_startup_menu_snapshot_from_facts(&menu, facts.save_folder, facts.fallback_folder,
                                            facts.has_last_session, facts.slot_mask, facts.selected);
    int kind = 0, slot = -1;
    Tk2StartPointerLayout layout{};
    Tk2StartRect credits{};
    if (!tk2_v1_startup_menu_row_at(&menu, menu.selected, &kind, &slot) ||
        !tk2_v1_boot_startup_menu_pointer_layout(view->tk2.boot_profile, &layout) || !layout.valid)
        return;
    const bool on_credits = view->tk2.cursor_on_credits && credits_box(view, &credits);
    const Tk2StartRect &button = on_credits ? credits : kind == TK2_START_ROW_NEW_GAME ? layout.first : layout.second;
    M11Tk2StartupCommand ring{};
    for (int32_t out = 2; out <= 3; ++out) {
        ring.x = button.x - out;
        ring.y = button.y - out;
        ring.width = button.width + 2 * out;
        ring.height = button.height + 2 * out;
        callbacks->outline(context, &ring);
    }
    if (on_credits || kind != TK2_START_ROW_SLOT) return;
    char label[16];
    std::snprintf(label, sizeof label, "SLOT %d", slot);
    M11Tk2StartupCommand text{};
    text.kind = 1;
    text.x = button.x + button.width + 6;
    text.y = button.y + (button.height - 7) / 2;
    text.text = label;
    callbacks->text(context, &text);
}

int feed_execute(void *, M11GameView *view, const M11Tk2StartMenuModel *model,
                 const M11Tk2StartMenuCallbacks *callbacks, void *context) {
    // Only the commands of the frame the model describes are run.
    if (!view || !model || !callbacks || !callbacks->image || !callbacks->fill || !callbacks->outline ||
        !callbacks->text || model->command_count != g_last.count ||
        model->command_digest != g_last.digest)
        return 0;
    DrawUser user{callbacks, context};
    const Tk2StartDrawOps ops{&user, op_image, op_fill, op_outline, op_text};
    if (!tk2_v1_boot_startup_execute_draw_commands(g_last.commands, g_last.count, &ops)) return 0;
    if (profile_of(view)) draw_cursor(view, callbacks, context);
    return 1;
}

}  // namespace

int m11_tk2_fmtowns_wendm_menu_ready(const M11GameView *view) {
    const Tk2BootProfile *p = view && view->kind == M11_GAME_KIND_TK2 ? view->tk2.boot_profile : nullptr;
    return p && p->edition == M11_TK2_EDITION_FMTOWNS && edition_menu_ready(p) ? 1 : 0;
}

void m11_tk2_install_start_menu_feed() {
    M11Tk2StartMenuFeed feed{};
    feed.frame = feed_frame;
    feed.execute = feed_execute;
    m11_tk2_set_start_menu_feed(&feed);
}

int m11_tk2_open_start_menu(M11GameView *view) {
    Tk2BootProfile *p = profile_of(view);
    if (!p || view->tk2.in_game || p->committed || !dos_edition(p)) return 0;
    Tk2StartPointerLayout layout{};
    if (!tk2_v1_boot_startup_menu_pointer_layout(p, &layout) || !layout.valid) return 0;
    auto launch = std::unique_ptr<Tk2StartLaunchReceipt>(new (std::nothrow) Tk2StartLaunchReceipt());
    if (!launch ||
        !tk2_v1_boot_startup_launch_from_runtime_state(p, 1, p->save_folder, 0, 0, 0, launch.get()) ||
        !launch->menu_present)
        return 0;
    m11_tk2_startup_apply_launch_receipt(view, launch.get());
    view->tk2.screens.menu.open = 1;
    // The menu's picture and receipts must stand before it is promised.
    auto own = std::unique_ptr<Tk2StartRenderOwnership>(new (std::nothrow) Tk2StartRenderOwnership());
    const Tk2StartupSnapshot snap = m11_tk2_startup_snapshot(view);
    if (!own ||
        !tk2_v1_boot_startup_render_ownership_receipt_from_runtime_state(
            p, 1, snap.save_folder, snap.has_last_session, snap.slot_mask, snap.selected, 0,
            own.get()) ||
        !own->owns || !own->present) {
        close_menu(view);
        view->tk2.selected_row = 0;
        return 0;
    }
    m11_tk2_install_start_menu_feed();
    return 1;
}

int m11_tk2_start_menu_shown(const M11GameView *view) {
    if (!profile_of(view)) return 0;
    const M11GameViewTk2Startup &s = view->tk2;
    return s.screens.menu.open && s.startup_screens_active && !s.in_game && !s.preselection &&
                   !s.screens.dos.state.active && !s.mac_movie_active
               ? 1
               : 0;
}

int m11_tk2_start_menu_handle_input(M11GameView *view, uint32_t token) {
    if (!m11_tk2_start_menu_shown(view)) return 0;
    Tk2StartRect credits{};
    const bool have_credits = credits_box(view, &credits);
    if (!have_credits) view->tk2.cursor_on_credits = 0;
    if (view->tk2.cursor_on_credits && (token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION))
        return m11_tk2_startup_enter_credits(view);
    const Tk2StartMenuHostFacts facts = host_facts_of(view);
    Tk2StartMenu after{};
    Tk2StartMenuAction action{};
    if (!tk2_v1_startup_menu_handle_glimmerak_input_from_host_facts_with_receipt(
            &after, &facts, (int)token, &action))
        return 0;
    switch (action.kind) {
    case TK2_START_ROW_LAST_SESSION: return resume_row(view, 1, 0);
    case TK2_START_ROW_SLOT: return resume_row(view, 0, action.slot);
    case TK2_START_ROW_NEW_GAME: return start_new_game(view);
    case TK2_START_ACTION_LEAVE: return m11_tk2_ask_before_leaving_startup(view);
    default: break;
    }
    int selected = after.selected;
    int on_credits = view->tk2.cursor_on_credits;
    if (token == M12_MENU_INPUT_UP || token == M12_MENU_INPUT_DOWN) {
        // The cursor moves over the buttons as they stand on the screen,
        // whatever order the menu lists its rows in, the credits box among
        // them.
        Tk2StartPointerLayout layout{};
        const bool placed = tk2_v1_boot_startup_menu_pointer_layout(view->tk2.boot_profile, &layout) && layout.valid;
        const int new_game_above = placed && layout.first.y < layout.second.y ? 1 : 0;
        int credits_place = 0;
        if (placed && have_credits) {
            if (credits.y >= layout.first.y && credits.y >= layout.second.y) credits_place = 1;
            if (credits.y < layout.first.y && credits.y < layout.second.y) credits_place = -1;
        }
        const int cursor = m11_tk2_start_menu_cursor_after_arrow(
            after.row_count, on_credits ? -1 : view->tk2.selected_row, token == M12_MENU_INPUT_DOWN ? 1 : 0,
            new_game_above, credits_place);
        on_credits = cursor < 0 ? 1 : 0;
        // On the box the row under the cursor stays the one it left.
        selected = cursor >= 0 ? cursor : view->tk2.selected_row;
    }
    const int moved = selected != view->tk2.selected_row || on_credits != view->tk2.cursor_on_credits;
    view->tk2.selected_row = selected;
    view->tk2.cursor_on_credits = on_credits;
    return moved ? 1 : 0;
}

int m11_tk2_start_menu_row_after_arrow(int rows, int selected, int down, int new_game_above) {
    if (rows < 1) return 0;
    if (selected < 0) selected = 0;
    if (selected > rows - 1) selected = rows - 1;
    // The screen's order, top first: the new-game row (the menu's last)
    // above the resume rows in their own order, or the menu's order.
    const int last = rows - 1;
    const int place = !new_game_above ? selected : selected == last ? 0 : selected + 1;
    int next = place + (down ? 1 : -1);
    if (next < 0) next = 0;
    if (next > last) next = last;
    return !new_game_above ? next : next == 0 ? last : next - 1;
}

int m11_tk2_start_menu_cursor_after_arrow(int rows, int cursor, int down, int new_game_above, int credits_place) {
    if (rows < 1) return 0;
    if (rows > 16) rows = 16;
    const int last = rows - 1;
    // The cursor's places top first: the new-game row (the menu's last)
    // above the resume rows when its button stands above theirs, the
    // credits box before or after them.
    int order[18], n = 0;
    if (credits_place < 0) order[n++] = -1;
    for (int place = 0; place < rows; ++place)
        order[n++] = !new_game_above ? place : place == 0 ? last : place - 1;
    if (credits_place > 0) order[n++] = -1;
    if (cursor > last) cursor = last;
    if (cursor < 0) cursor = credits_place ? -1 : 0;
    int at = 0;
    while (at < n - 1 && order[at] != cursor) ++at;
    at += down ? 1 : -1;
    if (at < 0) at = 0;
    if (at > n - 1) at = n - 1;
    return order[at];
}

int m11_tk2_refresh_edition_menu(M11GameView *view) {
    Tk2BootProfile *p = profile_of(view);
    if (!p) return 0;
    M11GameViewTk2Startup &s = view->tk2;
    if (s.screens.edition_menu) return 1;
    const bool editions = p->edition == M11_TK2_EDITION_FMTOWNS || p->edition == M11_TK2_EDITION_AMIGA;
    // The screen follows the title animation, once it has played.
    if (!editions || !s.startup_screens_active || s.in_game || s.preselection || s.fmtowns_title.active ||
        !s.fmtowns_title.finished || s.fmtowns_title.end_animation)
        return 0;
    if (!edition_menu_ready(p)) return 0;
    s.screens.edition_menu = 1;
    return 1;
}

int m11_tk2_edition_menu_shown(const M11GameView *view) {
    if (!profile_of(view)) return 0;
    const M11GameViewTk2Startup &s = view->tk2;
    return s.screens.edition_menu && s.startup_screens_active && !s.in_game && !s.preselection &&
                   !s.fmtowns_title.active && !s.startup_credits
               ? 1
               : 0;
}

int m11_tk2_start_menu_handle_pointer(M11GameView *view, int32_t x, int32_t y) {
    if (m11_tk2_edition_menu_shown(view)) {
        // The menu screen offers the new game; its resume button waits for
        // those editions' save folders.
        if (tk2_v1_boot_startup_menu_pointer_hit(view->tk2.boot_profile, x, y) != 1) return 0;
        const int taken = start_new_game(view);
        if (view->tk2.in_game || view->tk2.preselection) view->tk2.screens.edition_menu = 0;
        return taken;
    }
    if (!m11_tk2_start_menu_shown(view)) return 0;
    switch (tk2_v1_boot_startup_menu_pointer_hit(view->tk2.boot_profile, x, y)) {
    case 1: return start_new_game(view);
    case 2: return view->tk2.screens.menu.has_last_session ? resume_row(view, 1, 0) : 0;
    default: return 0;
    }
}

int m11_tk2_start_menu_new_game_rect(const M11GameView *view, int *x, int *y, int *w, int *h) {
    if (!m11_tk2_start_menu_shown(view) && !m11_tk2_edition_menu_shown(view)) return 0;
    Tk2StartPointerLayout layout{};
    if (!tk2_v1_boot_startup_menu_pointer_layout(view->tk2.boot_profile, &layout) || !layout.valid)
        return 0;
    if (x) *x = layout.first.x;
    if (y) *y = layout.first.y;
    if (w) *w = layout.first.width;
    if (h) *h = layout.first.height;
    return 1;
}
