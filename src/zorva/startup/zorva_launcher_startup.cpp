/*
 * Answers the startup screens' questions from a snapshot of their state: which facts apply,
 * whether the assets allow a screen, what to draw and what an input does. Snapshot values are
 * copied into a facts record and passed to the shared startup functions. When an engine is
 * present, its assets receipt is consulted first, and a closed screen gets an "ASSETS" status
 * instead of its action. Later parts turn a runtime receipt into a launch route, and admit, check
 * and bind a menu presentation that is not drawn. That presentation must be admitted before it can
 * be consumed or bound to a save card.
 */
#include "zorva/startup/zorva_launcher_startup.h"

#include <cstring>
#include <memory>
#include <new>

#include "zorva/world/zorva_engine.h"
#include "zorva/world/zorva_material_sources.h"
#include "zorva/formats/zorva_ui.h"

namespace {

using Snapshot = ZorvaV1LauncherStartupSnapshot;

// Overwrites the whole record, so f may be uninitialized. The roster is a pointer into the engine,
// not a copy, so the facts must not be used after the engine is gone.
void to_facts(const Snapshot &s, ZorvaV1StartupHostFacts *f) {
    *f = ZorvaV1StartupHostFacts{};
    f->title = s.title;
    f->title_frame = s.title_frame;
    f->save_select = s.save_select;
    f->champion_select = s.champion_select;
    f->save_folder = s.save_folder;
    f->slot_mask = s.slot_mask;
    f->save_row = s.save_row;
    f->save_row_count = s.save_row_count;
    f->roster = s.engine ? &s.engine->champion_pool : nullptr;
    f->champion_cursor = s.champion_cursor;
    f->champion_frame = s.champion_frame;
}

// Gives the receipt's own reason if it has one; a null or empty text yields the fallback, so
// status lines built from it are not blank.
const char *blocker_or(const ZorvaV1StartupAssetsReceipt &a, const char *fallback) {
    return a.blocker_status && *a.blocker_status ? a.blocker_status : fallback;
}

// A title loaded for the assets receipt: the snapshot's word when it says
// the title is up, else whether the engine holds the title atlas.
void assets_for_loaded_title(const ZorvaEngine *e, ZorvaV1StartupAssetsReceipt *a) {
    // Passes 1 for the title, so title readiness rests on the engine's title owner and surfaces.
    // No sound receipt is given, which makes the fill ask the engine for the current level's
    // sound.
    zorva_v1_launcher_fill_startup_assets_receipt(e, 1, a);
}

// The four execution wrappers share one gate: the screen's assets must be
// ready when an engine is there; without an engine the screens run bare.
enum class Gate { save, champion };

// Without an engine the gate is open and *a is not written, so callers may read the receipt only
// after a true answer.
bool gate_closed(const Snapshot &s, Gate which, ZorvaV1StartupAssetsReceipt *a) {
    if (!s.engine) return false;
    assets_for_loaded_title(s.engine, a);
    return which == Gate::save ? !a->save_select_ready : !a->champion_select_ready;
}

// Answers in place of the save action: both outputs say why the screen is closed, and the load
// callback is not called. The return value tells whether a receipt was filled, so with a result
// alone it is 0.
int blocked_save(const Snapshot &s, const ZorvaV1StartupAssetsReceipt &a,
                 ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt) {
    const char *message = blocker_or(a, "blocked-startup-assets");
    if (result) {
        std::memset(result, 0, sizeof *result);
        result->status_name = "ASSETS";
        result->status_message = message;
    }
    if (!receipt) return 0;
    zorva_v1_startup_host_action_receipt_clear(receipt);
    // Set to 1 so that the host has something to apply, namely the status line, even though no
    // action took place.
    receipt->host.apply_kind = 1;
    receipt->host.status_name = "ASSETS";
    receipt->host.status_message = message;
    // The menu state is rebuilt from the snapshot's folder, mask and row, so the blocked screen
    // keeps its current selection.
    receipt->menu_state_valid = zorva_v1_startup_menu_state_receipt_from_facts(
        s.save_folder, s.slot_mask, s.save_row, &receipt->menu_state);
    return 1;
}

int blocked_champion(const Snapshot &s, const ZorvaV1StartupAssetsReceipt &a,
                     ZorvaV1StartupChampionActionResult *result,
                     ZorvaV1StartupHostActionReceipt *receipt) {
    const char *message = blocker_or(a, "blocked-startup-assets");
    if (result) {
        *result = ZorvaV1StartupChampionActionResult{};
        // Row 0 would be a real choice, so the cleared result gets -1 to show that none was made.
        result->row = -1;
        result->status_name = "ASSETS";
        result->status_message = message;
    }
    if (!receipt) return 0;
    zorva_v1_startup_host_action_receipt_clear(receipt);
    receipt->host.apply_kind = 1;
    receipt->host.status_name = "ASSETS";
    receipt->host.status_message = message;
    // The champion state is rebuilt from unchanged snapshot values, so the refused input moves
    // neither cursor nor frame. A missing engine is passed on as a null roster.
    receipt->champion_state_valid = zorva_v1_startup_champion_state_receipt_from_facts(
        s.engine ? &s.engine->champion_pool : nullptr, s.slot_mask, s.champion_cursor,
        s.champion_frame, &receipt->champion_state);
    return 1;
}

// Text commands carry nothing the launcher's lists draw: they are dropped,
// the rest keep their order.
int drop_text(ZorvaV1StartupPresentationCommand *commands, int n) {
    // Counts below 1 go back unchanged, so an error answer from a builder reaches the caller as it
    // was.
    if (!commands || n < 1) return n;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (commands[i].kind == ZORVA_DRAW_TEXT) continue;
        // Packs the list in place. For rect, text, rect, text the third command moves to index 1
        // and the result is 2; a command already in its place is not copied onto itself.
        if (kept != i) commands[kept] = commands[i];
        ++kept;
    }
    // Clears the slots behind the kept ones, indexes 2 and 3 in that example, so that no moved or
    // dropped command is left there twice.
    for (int i = kept; i < n; ++i) zorva_v1_startup_presentation_command_clear(&commands[i]);
    return kept;
}

}  // namespace

// Returns its argument so that calls can be chained; null passes through.
Snapshot *zorva_v1_launcher_startup_runtime_state_clear(Snapshot *s) {
    if (s) *s = Snapshot{};
    return s;
}

Snapshot *zorva_v1_launcher_runtime_startup_snapshot_clear(Snapshot *s) {
    return zorva_v1_launcher_startup_runtime_state_clear(s);
}

// Clears f before looking at the snapshot, so a missing snapshot leaves empty facts behind instead
// of old ones.
int zorva_v1_launcher_startup_host_facts_from_runtime_state(const Snapshot *s,
                                                            ZorvaV1StartupHostFacts *f) {
    if (!f) return 0;
    *f = ZorvaV1StartupHostFacts{};
    if (!s) return 0;
    to_facts(*s, f);
    return 1;
}

int zorva_v1_launcher_startup_host_facts_from_snapshot(const Snapshot *s,
                                                       ZorvaV1StartupHostFacts *f) {
    // Tests both pointers up front, so a null snapshot leaves *f untouched here, whereas the
    // runtime-state function would clear it.
    if (!s || !f) return 0;
    return zorva_v1_launcher_startup_host_facts_from_runtime_state(s, f);
}

int zorva_v1_launcher_startup_assets_receipt_from_runtime_state(const Snapshot *s,
                                                                ZorvaV1StartupAssetsReceipt *r) {
    if (!r) return 0;
    std::memset(r, 0, sizeof *r);
    // Returns 0 with a zeroed receipt when there is no engine, so no blocker text is set in that
    // case.
    if (!s || !s->engine) return 0;
    assets_for_loaded_title(s->engine, r);
    return 1;
}

int zorva_v1_launcher_startup_assets_receipt_from_snapshot(const Snapshot *s,
                                                           ZorvaV1StartupAssetsReceipt *r) {
    return zorva_v1_launcher_startup_assets_receipt_from_runtime_state(s, r);
}

// Builds fresh facts on the stack for a single step. The snapshot is const and stays as it was;
// what changed comes back through the receipt.
int zorva_v1_launcher_startup_advance_idle_from_runtime_state(const Snapshot *s,
                                                              ZorvaV1StartupIdleReceipt *r) {
    if (!s) return 0;
    ZorvaV1StartupHostFacts f;
    to_facts(*s, &f);
    return zorva_v1_startup_advance_idle_from_host_facts_with_receipt(&f, r);
}

int zorva_v1_launcher_startup_advance_idle_from_snapshot(const Snapshot *s,
                                                         ZorvaV1StartupIdleReceipt *r) {
    return s ? zorva_v1_launcher_startup_advance_idle_from_runtime_state(s, r) : 0;
}

// Gates, then runs one input on the save screen. The token is passed on unread, and load with user
// is the callback the startup code may use to read a save.
int zorva_v1_launcher_startup_execute_save_glimmerak_input_from_runtime_state(
    const Snapshot *s, int32_t token, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt) {
    if (!s) return 0;
    ZorvaV1StartupHostFacts f;
    to_facts(*s, &f);
    ZorvaV1StartupAssetsReceipt a;
    // The receipt is filled inside this test, and the blocked answer is the one place that reads
    // it.
    if (gate_closed(*s, Gate::save, &a)) return blocked_save(*s, a, result, receipt);
    return zorva_v1_startup_execute_save_glimmerak_input_from_host_facts_with_receipt(
        &f, token, load, user, result, receipt);
}

int zorva_v1_launcher_startup_execute_save_glimmerak_input_from_snapshot(
    const Snapshot *s, int32_t token, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt) {
    if (!s) return 0;
    return zorva_v1_launcher_startup_execute_save_glimmerak_input_from_runtime_state(
        s, token, load, user, result, receipt);
}

// Same gate as for the input token, with the pointer position in its place; the coordinates are
// not checked here.
int zorva_v1_launcher_startup_execute_save_pointer_from_runtime_state(
    const Snapshot *s, int32_t x, int32_t y, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt) {
    if (!s) return 0;
    ZorvaV1StartupHostFacts f;
    to_facts(*s, &f);
    ZorvaV1StartupAssetsReceipt a;
    if (gate_closed(*s, Gate::save, &a)) return blocked_save(*s, a, result, receipt);
    return zorva_v1_startup_execute_save_pointer_from_host_facts_with_receipt(&f, x, y, load, user,
                                                                              result, receipt);
}

int zorva_v1_launcher_startup_execute_save_pointer_from_snapshot(
    const Snapshot *s, int32_t x, int32_t y, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt) {
    if (!s) return 0;
    return zorva_v1_launcher_startup_execute_save_pointer_from_runtime_state(s, x, y, load, user,
                                                                             result, receipt);
}

// Uses the champion gate, which also needs the face bindings, so this can be closed while the save
// screen is open.
int zorva_v1_launcher_startup_execute_champion_glimmerak_input_from_runtime_state(
    const Snapshot *s, int32_t token, ZorvaV1StartupChampionActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    if (!s) return 0;
    ZorvaV1StartupHostFacts f;
    to_facts(*s, &f);
    ZorvaV1StartupAssetsReceipt a;
    if (gate_closed(*s, Gate::champion, &a)) return blocked_champion(*s, a, result, receipt);
    return zorva_v1_startup_execute_champion_glimmerak_input_from_host_facts_with_receipt(
        &f, token, result, receipt);
}

int zorva_v1_launcher_startup_execute_champion_glimmerak_input_from_snapshot(
    const Snapshot *s, int32_t token, ZorvaV1StartupChampionActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    if (!s) return 0;
    return zorva_v1_launcher_startup_execute_champion_glimmerak_input_from_runtime_state(
        s, token, result, receipt);
}

// The pointer form of the champion action. A blocked click is answered before the coordinates are
// looked at, so it cannot select a row.
int zorva_v1_launcher_startup_execute_champion_pointer_from_runtime_state(
    const Snapshot *s, int32_t x, int32_t y, ZorvaV1StartupChampionActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    if (!s) return 0;
    ZorvaV1StartupHostFacts f;
    to_facts(*s, &f);
    ZorvaV1StartupAssetsReceipt a;
    if (gate_closed(*s, Gate::champion, &a)) return blocked_champion(*s, a, result, receipt);
    return zorva_v1_startup_execute_champion_pointer_from_host_facts_with_receipt(&f, x, y, result,
                                                                                  receipt);
}

int zorva_v1_launcher_startup_execute_champion_pointer_from_snapshot(
    const Snapshot *s, int32_t x, int32_t y, ZorvaV1StartupChampionActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    if (!s) return 0;
    return zorva_v1_launcher_startup_execute_champion_pointer_from_runtime_state(s, x, y, result,
                                                                                 receipt);
}

// Makes a runtime receipt from the present state without booting anything. Returns 0 if there is
// no engine, but the cleared receipt then still holds the startup status and the title flag.
int zorva_v1_launcher_build_runtime_receipt_from_startup_state(const Snapshot *s,
                                                               ZorvaV1LauncherRuntimeReceipt *r) {
    if (!s || !r) return 0;
    zorva_v1_launcher_runtime_receipt_clear(r);
    r->engine = s->engine;
    // Written after the clear, which would erase them. The launch gate falls back on this status
    // when no level is loaded.
    r->launch.host.status_name = "STARTUP";
    r->launch.host.status_message = "ZORVA STARTUP";
    if (!s->engine) {
        r->title_loaded = s->title ? 1 : 0;
        return 0;
    }
    const ZorvaEngine &e = *s->engine;
    r->level_loaded = e.level_loaded ? 1 : 0;
    const ZorvaUiSurface &atlas = e.ui.slots[ZORVA_UI_SLOT_TITLE];
    // Either source is enough: the snapshot says the title is showing, or the engine's title slot
    // holds pixels with both sides above 0.
    r->title_loaded = s->title || (atlas.pixels && atlas.width > 0 && atlas.height > 0) ? 1 : 0;
    assets_for_loaded_title(s->engine, &r->assets);
    // Goes by title_ready, not title_loaded, so a title that is loaded but lacks its owner or
    // surfaces is logged as blocked.
    r->log_text = r->assets.title_ready ? "T0: ZORVA TITLE LOADED" : "T0: ZORVA TITLE BLOCKED";
    return 1;
}

int zorva_v1_launcher_startup_presentation_build_save_from_runtime_state(
    const Snapshot *s, ZorvaV1StartupPresentationCommand *commands, int32_t capacity) {
    // Returns before the command list is touched; callers who need old commands cleared for a null
    // snapshot use the snapshot form below.
    if (!s) return 0;
    const int n = zorva_v1_startup_presentation_build_save_from_facts(s->save_folder, s->slot_mask,
                                                                      s->save_row, commands, capacity);
    // Text is removed after the build, so the count returned here can be smaller than what the
    // builder wrote, and the list must have room for the text commands too.
    return drop_text(commands, n);
}

int zorva_v1_launcher_startup_presentation_build_save_from_snapshot(
    const Snapshot *s, ZorvaV1StartupPresentationCommand *commands, int32_t capacity) {
    if (!s) {
        // A null snapshot clears the whole capacity, so that a host drawing from the list does not
        // repeat the last screen.
        if (commands && capacity > 0)
            for (int32_t i = 0; i < capacity; ++i)
                zorva_v1_startup_presentation_command_clear(&commands[i]);
        return 0;
    }
    return zorva_v1_launcher_startup_presentation_build_save_from_runtime_state(s, commands,
                                                                                capacity);
}

int zorva_v1_launcher_startup_presentation_build_champion_from_runtime_state(
    const Snapshot *s, ZorvaV1StartupPresentationCommand *commands, int32_t capacity) {
    if (!s) return 0;
    const int n = zorva_v1_startup_presentation_build_champion_from_facts(
        s->engine ? &s->engine->champion_pool : nullptr, s->slot_mask, s->champion_cursor,
        s->champion_frame, commands, capacity);
    return drop_text(commands, n);
}

int zorva_v1_launcher_startup_presentation_build_champion_from_snapshot(
    const Snapshot *s, ZorvaV1StartupPresentationCommand *commands, int32_t capacity) {
    if (!s) {
        // The capacity test keeps a negative or zero size from being taken as a list to clear.
        if (commands && capacity > 0)
            for (int32_t i = 0; i < capacity; ++i)
                zorva_v1_startup_presentation_command_clear(&commands[i]);
        return 0;
    }
    return zorva_v1_launcher_startup_presentation_build_champion_from_runtime_state(s, commands,
                                                                                    capacity);
}

int zorva_v1_launcher_startup_presentation_receipt_from_runtime_state(
    const Snapshot *s, char *phase, size_t phase_size, int32_t *active, int32_t *frame, char *route,
    size_t route_size, int32_t *route_active, int32_t *route_frame, int32_t *ready_frames,
    int32_t *ready) {
    // A null snapshot returns without writing any of the output buffers, so the caller has to
    // check the return value before reading them.
    if (!s) return 0;
    return zorva_v1_startup_presentation_receipt(s->title, s->save_select, s->champion_select,
                                                 s->title_frame, phase, phase_size, active, frame,
                                                 route, route_size, route_active, route_frame,
                                                 ready_frames, ready);
}

int zorva_v1_launcher_startup_presentation_receipt_from_snapshot(
    const Snapshot *s, char *phase, size_t phase_size, int32_t *active, int32_t *frame, char *route,
    size_t route_size, int32_t *route_active, int32_t *route_frame, int32_t *ready_frames,
    int32_t *ready) {
    return zorva_v1_launcher_startup_presentation_receipt_from_runtime_state(
        s, phase, phase_size, active, frame, route, route_size, route_active, route_frame,
        ready_frames, ready);
}

int zorva_v1_launcher_startup_presentation_execute(const ZorvaV1StartupPresentationCommand *commands,
                                                   int32_t count,
                                                   const ZorvaV1StartupPresentationOps *ops) {
    return zorva_v1_startup_presentation_execute(commands, count, ops);
}

int zorva_v1_launcher_startup_boot_status_host_receipt(int32_t code, ZorvaV1StartupHostReceipt *r) {
    return zorva_v1_startup_boot_status_host_receipt(code, r);
}

int zorva_v1_launcher_startup_resume_status_host_receipt(int32_t code,
                                                         ZorvaV1StartupHostReceipt *r) {
    return zorva_v1_startup_resume_status_host_receipt(code, r);
}

void zorva_v1_launcher_boot_receipt_clear(ZorvaV1LauncherBootReceipt *r) {
    if (!r) return;
    // Wipes everything first and then repairs the launch part, whose host values must be -1 and
    // not 0.
    std::memset(r, 0, sizeof *r);
    zorva_v1_startup_launch_receipt_clear(&r->launch);
}

ZorvaV1LauncherRuntimeReceipt *zorva_v1_launcher_runtime_receipt_clear(
    ZorvaV1LauncherRuntimeReceipt *r) {
    // Returns null for null and otherwise the cleared record. Two host receipts sit inside it,
    // launch.host and host, and each needs its -1 values restored after the memset.
    if (!r) return nullptr;
    std::memset(r, 0, sizeof *r);
    zorva_v1_startup_launch_receipt_clear(&r->launch);
    zorva_v1_startup_host_receipt_clear(&r->host);
    return r;
}

// ---- title hand-off and routes --------------------------------------------

static bool title_route_allowed(const ZorvaV1StartupTitleRouteReceipt &route,
                                const ZorvaV1StartupAssetsReceipt &a) {
    // Kinds 1 and 4 need no menu assets, kind 2 needs the save screen and kind 3 the champion
    // screen. All others are refused, including kind 5, which title_route_from_snapshot writes for
    // a blocked route, so such a route stays blocked when it is tested again.
    switch (route.kind) {
    case 1:
    case 4: return true;
    case 2: return a.save_select_ready != 0;
    case 3: return a.champion_select_ready != 0;
    default: return false;
    }
}

// Works out the route for a title input, then checks it against the assets. Returns 1 for a
// blocked route too, so callers have to look at its kind and status and not just at the return
// value.
static int title_route_from_snapshot(const Snapshot *s, bool pointer, int32_t token,
                                     ZorvaV1StartupTitleRouteReceipt *out) {
    if (!s) return 0;
    ZorvaV1StartupHostFacts f;
    to_facts(*s, &f);
    ZorvaV1StartupTitleRouteReceipt route;
    const int ok = pointer ? zorva_v1_startup_title_route_receipt_from_host_facts_pointer(&f, &route)
                           : zorva_v1_startup_title_route_receipt_from_host_facts_input(&f, token,
                                                                                        &route);
    // Unlike the save and champion screens, the title route needs an engine: without one the
    // output is cleared and the answer is 0.
    if (!ok || !s->engine) {
        zorva_v1_startup_title_route_receipt_clear(out);
        return 0;
    }
    ZorvaV1StartupAssetsReceipt a;
    assets_for_loaded_title(s->engine, &a);
    if (!title_route_allowed(route, a)) {
        // Rewrites the route into a handled one that goes nowhere. With all set marks at 0 and
        // action_mode at 0, no state change from the original route is marked for use; the status
        // line alone remains to be applied.
        route.kind = 5;
        route.handled = 1;
        route.action_mode = 0;
        route.apply_kind = 1;
        for (int32_t &set : route.set) set = 0;
        route.status_name = "ASSETS";
        route.status_message = blocker_or(a, "blocked-startup-assets");
    }
    if (out) *out = route;
    return 1;
}

int zorva_v1_launcher_startup_title_route_receipt_from_runtime_state(
    const Snapshot *s, int32_t token, ZorvaV1StartupTitleRouteReceipt *route) {
    // The runtime-state and snapshot forms take the same snapshot type and run the same helper, so
    // a change to the helper reaches both.
    return title_route_from_snapshot(s, false, token, route);
}
int zorva_v1_launcher_startup_title_route_receipt_from_snapshot(
    const Snapshot *s, int32_t token, ZorvaV1StartupTitleRouteReceipt *route) {
    return title_route_from_snapshot(s, false, token, route);
}
int zorva_v1_launcher_startup_title_pointer_route_receipt_from_runtime_state(
    const Snapshot *s, ZorvaV1StartupTitleRouteReceipt *route) {
    // A click on the title carries no position here; the token 0 just fills the parameter and is
    // not read on the pointer path.
    return title_route_from_snapshot(s, true, 0, route);
}
int zorva_v1_launcher_startup_title_pointer_route_receipt_from_snapshot(
    const Snapshot *s, ZorvaV1StartupTitleRouteReceipt *route) {
    return title_route_from_snapshot(s, true, 0, route);
}

void zorva_v1_launcher_startup_title_handoff_receipt_clear(ZorvaV1LauncherTitleHandoffReceipt *h) {
    if (!h) return;
    // Route and host have resting values of their own, so they are cleared by their own functions
    // once the bytes are zero.
    std::memset(h, 0, sizeof *h);
    zorva_v1_startup_title_route_receipt_clear(&h->route);
    zorva_v1_startup_host_receipt_clear(&h->host);
}

// Joins a route and an assets receipt into one record for the host. Returns 1 for blocked
// hand-offs as well; allowed and blocked tell them apart and are always opposite once it is
// filled.
int zorva_v1_launcher_fill_title_handoff_receipt(ZorvaV1LauncherTitleHandoffReceipt *h,
                                                 const ZorvaV1StartupTitleRouteReceipt *route,
                                                 const ZorvaV1StartupAssetsReceipt *a) {
    if (!h) return 0;
    // Clears the output before reading the inputs, so route and a must not point into *h.
    zorva_v1_launcher_startup_title_handoff_receipt_clear(h);
    if (!route || !a) return 0;
    const bool allowed = title_route_allowed(*route, *a);
    h->route = *route;
    h->assets = *a;
    h->allowed = allowed ? 1 : 0;
    h->blocked = allowed ? 0 : 1;
    h->title_ready = a->title_ready ? 1 : 0;
    h->save_select_ready = a->save_select_ready ? 1 : 0;
    h->champion_select_ready = a->champion_select_ready ? 1 : 0;
    // Copied whether or not the route is allowed, so an allowed hand-off to the title can still
    // say what holds up the menu.
    h->blocker_status = a->blocker_status;
    h->blocker = a->blocker;
    if (allowed) {
        h->status_name = route->status_name;
        h->status_message = route->status_message;
        // Carries over the six pairs of set mark and value. In the blocked case they keep their
        // cleared state, so the host gets a message and no value to store.
        for (int i = 0; i < 6; ++i) {
            h->host.set[i] = route->set[i];
            h->host.value[i] = route->value[i];
        }
        h->host.apply_kind = route->apply_kind;
    } else {
        h->status_name = "ASSETS";
        h->status_message = blocker_or(*a, "blocked-startup-assets");
        h->host.apply_kind = 1;
    }
    // Done last, for both branches, so that the hand-off and its host receipt show the same status
    // line.
    h->host.status_name = h->status_name;
    h->host.status_message = h->status_message;
    return 1;
}

static int title_handoff(const Snapshot *s, bool pointer, int32_t token,
                         ZorvaV1LauncherTitleHandoffReceipt *h) {
    if (!h) return 0;
    // Cleared before the route is worked out, so a snapshot without an engine gives an empty
    // hand-off and 0.
    zorva_v1_launcher_startup_title_handoff_receipt_clear(h);
    ZorvaV1StartupTitleRouteReceipt route;
    if (!title_route_from_snapshot(s, pointer, token, &route)) return 0;
    ZorvaV1StartupAssetsReceipt a;
    // The engine cannot be null here, since the route call answers 0 without one. The receipt is
    // filled a second time because the route helper keeps its own to itself.
    assets_for_loaded_title(s->engine, &a);
    return zorva_v1_launcher_fill_title_handoff_receipt(h, &route, &a);
}

int zorva_v1_launcher_startup_title_handoff_receipt_from_runtime_state(
    const Snapshot *s, int32_t token, ZorvaV1LauncherTitleHandoffReceipt *h) {
    return title_handoff(s, false, token, h);
}
int zorva_v1_launcher_startup_title_handoff_receipt_from_snapshot(
    const Snapshot *s, int32_t token, ZorvaV1LauncherTitleHandoffReceipt *h) {
    // Takes the same path as the runtime-state form; pointer is false, so the token decides the
    // route.
    return title_handoff(s, false, token, h);
}
int zorva_v1_launcher_startup_title_pointer_handoff_receipt_from_runtime_state(
    const Snapshot *s, ZorvaV1LauncherTitleHandoffReceipt *h) {
    return title_handoff(s, true, 0, h);
}
int zorva_v1_launcher_startup_title_pointer_handoff_receipt_from_snapshot(
    const Snapshot *s, ZorvaV1LauncherTitleHandoffReceipt *h) {
    return title_handoff(s, true, 0, h);
}

static int execute_title(const Snapshot *s, bool pointer, int32_t token,
                         ZorvaV1StartupTitleActionResult *result,
                         ZorvaV1StartupHostActionReceipt *receipt) {
    if (!s) return 0;
    // The hand-off holds a whole route and assets receipt and is kept on the heap. If that
    // allocation fails, the title action is not run and the answer is 0.
    std::unique_ptr<ZorvaV1LauncherTitleHandoffReceipt> h(
        new (std::nothrow) ZorvaV1LauncherTitleHandoffReceipt);
    if (!h) return 0;
    // Stops only on a hand-off that was filled and is blocked. If none could be made, as without
    // an engine, the action runs below without a gate.
    if (title_handoff(s, pointer, token, h.get()) && h->blocked) {
        if (result) {
            *result = ZorvaV1StartupTitleActionResult{};
            result->status_name = "ASSETS";
            result->status_message =
                h->status_message ? h->status_message : "blocked-startup-assets";
        }
        // Same rule as for the save and champion screens: the blocked answer counts as handled
        // only when there is a receipt to carry it.
        if (!receipt) return 0;
        zorva_v1_startup_host_action_receipt_clear(receipt);
        receipt->host = h->host;
        return 1;
    }
    // Reached for allowed routes and ungated snapshots. The action starts again from the
    // snapshot's facts; the hand-off served just for the decision.
    ZorvaV1StartupHostFacts f;
    to_facts(*s, &f);
    return pointer ? zorva_v1_startup_execute_title_pointer_from_host_facts_with_receipt(&f, result,
                                                                                         receipt)
                   : zorva_v1_startup_execute_title_glimmerak_input_from_host_facts_with_receipt(
                         &f, token, result, receipt);
}

int zorva_v1_launcher_startup_execute_title_glimmerak_input_from_runtime_state(
    const Snapshot *s, int32_t token, ZorvaV1StartupTitleActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    return execute_title(s, false, token, result, receipt);
}
int zorva_v1_launcher_startup_execute_title_glimmerak_input_from_snapshot(
    const Snapshot *s, int32_t token, ZorvaV1StartupTitleActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    return execute_title(s, false, token, result, receipt);
}
int zorva_v1_launcher_startup_execute_title_pointer_from_runtime_state(
    const Snapshot *s, ZorvaV1StartupTitleActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    return execute_title(s, true, 0, result, receipt);
}
int zorva_v1_launcher_startup_execute_title_pointer_from_snapshot(
    const Snapshot *s, ZorvaV1StartupTitleActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    return execute_title(s, true, 0, result, receipt);
}

int zorva_v1_launcher_fill_save_asset_blocked_route(const ZorvaV1StartupHostFacts *f,
                                                    const ZorvaV1StartupAssetsReceipt *a,
                                                    ZorvaV1StartupSaveRouteReceipt *route) {
    // The output is cleared before the inputs are checked, so a call without facts or assets
    // leaves no old route behind.
    zorva_v1_startup_save_route_receipt_clear(route);
    if (!f || !a || !route) return 0;
    route->kind = 6;
    route->apply_kind = 1;
    route->status_name = "ASSETS";
    route->status_message = blocker_or(*a, "blocked-startup-assets");
    // A failure here returns 0 with the kind and the status line already set, but with
    // menu_state_valid still 0.
    if (!zorva_v1_startup_menu_state_receipt_from_facts(f->save_folder, f->slot_mask, f->save_row,
                                                        &route->menu_state))
        return 0;
    route->menu_state_valid = 1;
    route->row_count = route->menu_state.row_count;
    route->selected_row = route->menu_state.selected_row;
    route->slot_mask = route->menu_state.slot_mask;
    // The commands are built just to be counted and are then thrown away. If the 80 slots cannot
    // be allocated, command_count stays 0 and the route still succeeds.
    std::unique_ptr<ZorvaV1StartupPresentationCommand[]> commands(
        new (std::nothrow) ZorvaV1StartupPresentationCommand[80]);
    if (commands) {
        const int n = zorva_v1_startup_presentation_build_save_from_facts(
            f->save_folder, f->slot_mask, f->save_row, commands.get(), 80);
        // Text is dropped before counting, so the number agrees with the list the save
        // presentation function gives its callers.
        route->command_count = drop_text(commands.get(), n);
    }
    return 1;
}

static int save_route_from_snapshot(const Snapshot *s, bool pointer, int32_t token, int32_t x,
                                    int32_t y, ZorvaV1StartupLoadSave load, void *user,
                                    ZorvaV1StartupSaveRouteReceipt *route) {
    if (!s) return 0;
    ZorvaV1StartupHostFacts f;
    to_facts(*s, &f);
    // The gate applies only with an engine; a bare snapshot goes straight to the route functions.
    if (s->engine) {
        ZorvaV1StartupAssetsReceipt a;
        assets_for_loaded_title(s->engine, &a);
        if (!a.save_select_ready) {
            zorva_v1_launcher_fill_save_asset_blocked_route(&f, &a, route);
            // The answer says that a route was given to fill, whatever the fill itself returned,
            // so readers check menu_state_valid before using the menu state.
            return route ? 1 : 0;
        }
    }
    return pointer
               ? zorva_v1_startup_save_route_receipt_from_host_facts_pointer(&f, x, y, load, user,
                                                                             route)
               : zorva_v1_startup_save_route_receipt_from_host_facts_input(&f, token, load, user,
                                                                           route);
}

int zorva_v1_launcher_startup_save_route_receipt_from_runtime_state(
    const Snapshot *s, int32_t token, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveRouteReceipt *route) {
    // The input form passes 0 for both coordinates, which are not read unless pointer is true.
    return save_route_from_snapshot(s, false, token, 0, 0, load, user, route);
}
int zorva_v1_launcher_startup_save_route_receipt_from_snapshot(
    const Snapshot *s, int32_t token, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveRouteReceipt *route) {
    return save_route_from_snapshot(s, false, token, 0, 0, load, user, route);
}
int zorva_v1_launcher_startup_save_pointer_route_receipt_from_runtime_state(
    const Snapshot *s, int32_t x, int32_t y, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveRouteReceipt *route) {
    // The pointer form passes token 0, which is not read on that path.
    return save_route_from_snapshot(s, true, 0, x, y, load, user, route);
}
int zorva_v1_launcher_startup_save_pointer_route_receipt_from_snapshot(
    const Snapshot *s, int32_t x, int32_t y, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveRouteReceipt *route) {
    return save_route_from_snapshot(s, true, 0, x, y, load, user, route);
}

// ---- launch gate and asset hand-off ----------------------------------------

void zorva_v1_launcher_startup_launch_gate_receipt_clear(ZorvaV1LauncherLaunchGateReceipt *g) {
    if (!g) return;
    std::memset(g, 0, sizeof *g);
    // Restores the -1 values of the host part after the memset; the asset hand-off below has no
    // such step and is cleared by zeroing alone.
    zorva_v1_startup_host_receipt_clear(&g->host);
}

void zorva_v1_launcher_startup_asset_handoff_receipt_clear(ZorvaV1LauncherAssetHandoffReceipt *h) {
    if (h) std::memset(h, 0, sizeof *h);
}

const char *zorva_v1_launcher_startup_launch_gate_route_name(int32_t route) {
    static const char *const k[5] = {"invalid", "data-error", "title-ready", "menu-asset-blocked",
                                     "menu-ready"};
    // Route numbers outside 0 to 4 give "unknown", so the result can be printed without a null
    // test.
    return route >= 0 && route <= 4 ? k[route] : "unknown";
}

const char *zorva_v1_launcher_startup_asset_handoff_route_name(int32_t route) {
    // Numbers 0 to 2 read the same as for the launch gate, but 3 and 4 have other names, so each
    // kind of route must use its own function.
    static const char *const k[5] = {"invalid", "data-error", "title-ready", "menu-blocked",
                                     "main-menu-ready"};
    return route >= 0 && route <= 4 ? k[route] : "unknown";
}

// Sorts a runtime receipt into one route and a status line. Returns 1 for any receipt, failed ones
// too, so the route and not the return value says whether startup may go on.
int zorva_v1_launcher_startup_launch_gate_from_runtime_receipt(
    const ZorvaV1LauncherRuntimeReceipt *rt, ZorvaV1LauncherLaunchGateReceipt *g) {
    if (!g) return 0;
    zorva_v1_launcher_startup_launch_gate_receipt_clear(g);
    if (!rt) return 0;
    const ZorvaV1StartupAssetsReceipt &a = rt->assets;
    g->assets = a;
    g->engine = rt->engine ? 1 : 0;
    g->level_loaded = rt->level_loaded ? 1 : 0;
    g->title_loaded = rt->title_loaded ? 1 : 0;
    g->title_ready = a.title_ready ? 1 : 0;
    g->menu_ready = a.menu_ready ? 1 : 0;
    g->save_select_ready = a.save_select_ready ? 1 : 0;
    g->champion_select_ready = a.champion_select_ready ? 1 : 0;
    g->plan_hold = a.plan_closing ? 1 : 0;
    g->blocker_status = a.blocker_status;
    g->blocker = a.blocker;
    g->log_text = rt->log_text;
    // Asset tests count only with both an engine and a loaded level. The order runs from title to
    // menu to screens, so a receipt that lacks the title is not reported as a menu problem.
    if (rt->engine && rt->level_loaded) {
        if (!a.title_ready) {
            g->route = 1;
            g->status_name = "ASSETS";
            g->status_message = blocker_or(a, "blocked-title-assets");
        } else if (!a.menu_ready) {
            g->route = 3;
            g->status_name = "ASSETS";
            g->status_message = blocker_or(a, "blocked-startup-assets");
        } else if (a.save_select_ready && a.champion_select_ready) {
            g->route = 4;
            g->status_name = "STARTUP";
            g->status_message = "ZORVA MENU READY";
        } else {
            g->route = 2;
            g->status_name = "STARTUP";
            g->status_message = "ZORVA TITLE";
        }
        g->host.apply_kind = 1;
        g->host.status_name = g->status_name;
        g->host.status_message = g->status_message;
        return 1;
    }
    g->route = 1;
    const ZorvaV1StartupHostReceipt &lh = rt->launch.host;
    g->status_name = lh.status_name && *lh.status_name ? lh.status_name : "BOOT";
    g->status_message = lh.status_message && *lh.status_message ? lh.status_message : "ZORVA DATA ERROR";
    // The whole launch receipt is taken over, including its set marks, values and apply_kind.
    // After a boot that failed with code 2, the gate shows "BOOT" and "ZORVA DATA ERROR".
    g->host = lh;
    // Name and message are replaced as a pair when the message is missing, so the host has a line
    // to show.
    if (!g->host.status_message || !*g->host.status_message) {
        g->host.status_name = g->status_name;
        g->host.status_message = g->status_message;
    }
    return 1;
}

int zorva_v1_launcher_startup_asset_handoff_from_runtime_receipt(
    const ZorvaV1LauncherRuntimeReceipt *rt, ZorvaV1LauncherAssetHandoffReceipt *h) {
    if (!rt) {
        // Clears the output even without a runtime receipt, so the caller does not go on with an
        // old hand-off.
        zorva_v1_launcher_startup_asset_handoff_receipt_clear(h);
        return 0;
    }
    return zorva_v1_launcher_startup_asset_handoff_from_parts(rt->engine, rt->level_loaded,
                                                              rt->title_loaded, &rt->assets,
                                                              rt->launch.host.status_message, h);
}

// Decides how far startup may go from separate inputs. It is stricter than the assets receipt,
// because the renderer must also be ready and hold its surfaces before the menu counts as ready.
int zorva_v1_launcher_startup_asset_handoff_from_parts(const ZorvaEngine *engine, int start_flag,
                                                       int title_ready,
                                                       const ZorvaV1StartupAssetsReceipt *a,
                                                       const char *data_error,
                                                       ZorvaV1LauncherAssetHandoffReceipt *h) {
    if (!h) return 0;
    zorva_v1_launcher_startup_asset_handoff_receipt_clear(h);
    if (!a) return 0;
    h->assets = *a;
    // The renderer receipt answers 0 once filled.
    if (engine && zorva_v1_menu_bpk_renderer_handoff_receipt(engine, &h->renderer) == 0) {
        h->renderer_ready = h->renderer.renderer_ready ? 1 : 0;
        h->prs3_capture = h->renderer.status == 2 ? 1 : 0;
    }
    // The caller's own title flag counts next to the receipt: both must be set and an engine must
    // exist.
    h->title_assets_ready = engine && title_ready && a->title_ready ? 1 : 0;
    h->menu_ready = a->menu_ready && h->renderer_ready && h->renderer.surfaces_ready ? 1 : 0;
    h->level_sound_ready = a->level_sound_ready ? 1 : 0;
    const bool start = engine && start_flag;
    // The menu can be reached only after a real start with title and level sound in place.
    // Otherwise title_only is 1, even if the menu surfaces themselves are ready.
    if (start && h->title_assets_ready && h->level_sound_ready) {
        h->menu_reached = h->menu_ready;
        h->title_only = !h->menu_ready;
    } else {
        h->menu_reached = 0;
        h->title_only = 1;
    }
    h->blocker_status = a->blocker_status;
    h->level_sound_text = h->level_sound_ready ? "ready-track02-sfx" : "blocked-track02-sfx";
    const char *error = data_error && *data_error ? data_error : "ZORVA DATA ERROR";
    // Sets route, name and message together, so no branch below can leave one of the three behind.
    auto decide = [&](int32_t route, const char *name, const char *message) {
        h->route = route;
        h->status_name = name;
        h->status_message = message;
    };
    // Title trouble ends the decision early, and main_menu_allowed stays 0 from the clear. With a
    // start the route is 2 and names the assets; without one it is 1 and carries the data error.
    if (!h->title_assets_ready) {
        h->title_assets_text = "blocked-title-assets";
        if (start)
            decide(2, "ASSETS", "blocked-title-assets");
        else
            decide(1, "BOOT", error);
        return 1;
    }
    h->menu_with_sound = h->level_sound_ready ? h->menu_ready : 0;
    h->main_menu_allowed = !h->title_only;
    h->title_assets_text = "ready-title-assets";
    // The first match decides, from the most basic cause to the most specific: no start, renderer
    // status 2, renderer status 6, then a menu that is not ready for other reasons. Route 4
    // remains when none of these holds and title_only is 0.
    if (!start)
        decide(1, "BOOT", error);
    else if (h->prs3_capture)
        decide(3, "ASSETS", "menu-bpk-prs3-capture-required");
    else if (h->renderer.status == 6)
        decide(3, "ASSETS", "blocked-menu-bpk-source");
    else if (!h->menu_ready)
        decide(3, "ASSETS", blocker_or(*a, "blocked-menu-assets"));
    else if (h->title_only)
        decide(2, "ASSETS", h->level_sound_ready ? "title-ready" : "blocked-track02-sfx");
    else
        decide(4, "STARTUP", "main-menu-ready");
    return 1;
}

// ---- MENU.BPK no-draw presentation by the host ------------------------------

namespace {

// Writes one upload row in the two shapes the engine stores. Both outputs are reset first, so the
// caller may pass uninitialized records.
void presentation_words(const ZorvaBpkUploadRow &row, ZorvaMenuBpkNoDrawPresentation *p,
                        ZorvaMenuBpkNoDrawRow *r) {
    *p = ZorvaMenuBpkNoDrawPresentation{};
    p->surface_index = (int32_t)row.entry_index;
    p->ready = 1;
    p->size = row.surface_bytes;
    p->data_start = row.data_start;
    p->data_size = row.data_size;
    p->data_digest = row.data_digest;
    p->format_word = row.format_word;
    p->declared_size = row.declared_size;
    *r = ZorvaMenuBpkNoDrawRow{};
    // Several facts are stored twice, in a field and its _again twin. Both are written from the
    // same source in one statement and must stay equal.
    r->present = r->present_again = 1;
    r->entry_index = r->entry_index_again = row.entry_index;
    r->surface_class = r->surface_class_again = row.surface_class;
    r->kind = row.kind;
    r->surface_bytes = row.surface_bytes;
    r->data_start = row.data_start;
    r->data_size = row.data_size;
    r->data_digest = row.data_digest;
    r->stream_offset = row.stream_offset;
    r->stream_bytes = row.stream_bytes;
    r->payload_start = row.payload_start;
    r->payload_bytes = row.payload_bytes;
    r->ready = r->ready_again = 1;  // presentable without drawing
    r->compressed = row.compressed;
}

// Compares field by field, so padding between members cannot make equal receipts differ. The entry
// index is left out because the caller has matched it already.
bool same_after_entry(const ZorvaV1MenuBpkNoDrawPresentationReceipt &a,
                      const ZorvaV1MenuBpkNoDrawPresentationReceipt &b) {
    const ZorvaBpkPrs3Descriptor &x = a.descriptor, &y = b.descriptor;
    return a.stream_offset == b.stream_offset && a.stream_size == b.stream_size &&
           a.digest == b.digest && a.presentable == b.presentable &&
           a.decoded_size == b.decoded_size && a.stream_plan == b.stream_plan &&
           a.descriptor_kind == b.descriptor_kind && x.valid == y.valid &&
           x.entry_index == y.entry_index && x.mode == y.mode &&
           x.declared_size == y.declared_size && x.output_size == y.output_size &&
           x.payload_start == y.payload_start && x.payload_bytes == y.payload_bytes &&
           x.zero == y.zero && x.payload_digest == y.payload_digest &&
           x.zero_words[0] == y.zero_words[0] && x.zero_words[1] == y.zero_words[1];
}

uint32_t plan_rows(const ZorvaEngine &e) {
    const ZorvaMenuBpkGroup &g = e.menu_bpk;
    if (!g.plan_ready) return 0;
    // Caps the count at the array size, as the assets receipt does, and gives 0 without a plan, so
    // loops over the result stay inside rows.
    return g.row_count < ZORVA_MENU_BPK_ROWS ? g.row_count : ZORVA_MENU_BPK_ROWS;
}

void reset_host(ZorvaEngine *e) {
    // Token 0 with null records withdraws what was admitted before.
    zorva_v1_engine_set_menu_bpk_no_draw_host_receipt(e, 0, 0, nullptr, nullptr);
}

}  // namespace

const void *zorva_v1_launcher_menu_bpk_surface(const ZorvaEngine *engine) {
    // The address serves as an identity: callers get it here and hand it back, and admit and
    // consume compare it with the engine's own. It is not meant to be read through.
    return engine ? &engine->menu_bpk : nullptr;
}

// Stores a presentation under the caller's token if one current row backs it up exactly. A refused
// request also withdraws an earlier admission, so after a 0 the old token should not be relied on.
int zorva_v1_launcher_admit_m11_menu_bpk_no_draw_host(
    ZorvaEngine *engine, uint64_t token, const void *surface,
    const ZorvaV1MenuBpkNoDrawPresentationReceipt *request, ZorvaV1MenuBpkNoDrawHostReceipt *r) {
    if (!r) return 0;
    *r = ZorvaV1MenuBpkNoDrawHostReceipt{};
    if (!engine) return 0;
    const uint32_t rows = plan_rows(*engine);
    // The token must be non-zero, since 0 is the value used to withdraw, and the surface must be
    // that of this very engine.
    if (!request || !request->valid || !request->no_draw || !token || !surface ||
        surface != zorva_v1_launcher_menu_bpk_surface(engine) || rows < 1) {
        reset_host(engine);
        return 0;
    }
    const ZorvaMenuBpkGroup &g = engine->menu_bpk;
    for (uint32_t i = 0; i < rows; ++i) {
        const ZorvaBpkUploadRow &row = g.rows[i];
        if ((int32_t)row.entry_index != request->entry_index) continue;
        // The presentation is worked out anew from the current plan and compared with the request,
        // so one taken from an earlier plan is refused once the row has changed.
        if (!zorva_v1_launcher_menu_bpk_no_draw_presentation_receipt(&g.plan, &row,
                                                                     &r->presentation) ||
            !same_after_entry(r->presentation, *request))
            continue;
        ZorvaMenuBpkNoDrawPresentation p;
        ZorvaMenuBpkNoDrawRow nr;
        presentation_words(row, &p, &nr);
        // The group digest is stored with the token; consume later asks with the digest of that
        // moment, so a changed group no longer matches.
        if (zorva_v1_engine_set_menu_bpk_no_draw_host_receipt(engine, token, g.digest, &p, &nr) !=
            1)
            continue;
        r->admitted = r->no_draw = r->consumed = 1;
        r->host_token = token;
        r->host_surface = surface;
        return 1;
    }
    // Rows that matched the index but failed later may have left their presentation in *r, so it
    // is cleared again before the refusal.
    reset_host(engine);
    *r = ZorvaV1MenuBpkNoDrawHostReceipt{};
    return 0;
}

// Checks an admission and builds its receipt again. The engine is const, so nothing is used up:
// consumed is a mark in the receipt, and the same token can be presented again.
int zorva_v1_launcher_consume_m11_menu_bpk_no_draw_host(const ZorvaEngine *engine, uint64_t token,
                                                        const void *surface,
                                                        ZorvaV1MenuBpkNoDrawHostReceipt *r) {
    if (!r) return 0;
    *r = ZorvaV1MenuBpkNoDrawHostReceipt{};
    if (!engine || !surface || surface != zorva_v1_launcher_menu_bpk_surface(engine) ||
        zorva_v1_engine_menu_bpk_no_draw_host_ready(engine, token, engine->menu_bpk.digest) != 1)
        return 0;
    const ZorvaMenuBpkGroup &g = engine->menu_bpk;
    const uint32_t rows = plan_rows(*engine);
    for (uint32_t i = 0; i < rows; ++i) {
        const ZorvaBpkUploadRow &row = g.rows[i];
        // The row is found through the entry index the engine stored on admission, so the caller
        // need not pass it again.
        if (row.entry_index != g.host.entry_index) continue;
        // A row that no longer passes the checks is skipped, so an admission alone does not bring
        // back a presentation that the plan would refuse.
        if (!zorva_v1_launcher_menu_bpk_no_draw_presentation_receipt(&g.plan, &row,
                                                                     &r->presentation))
            continue;
        r->admitted = r->no_draw = r->consumed = 1;
        r->host_token = token;
        r->host_surface = surface;
        return 1;
    }
    *r = ZorvaV1MenuBpkNoDrawHostReceipt{};
    return 0;
}

// Ties a save card to a menu presentation admitted earlier. The result is built in a local record
// and copied out on each return, so *b shows how far a failed attempt got.
int zorva_v1_launcher_bind_saturn_card_m11_no_draw_startup(const ZorvaEngine *engine,
                                                           const void *card, uint64_t size,
                                                           const void *surface, int start,
                                                           ZorvaV1SaturnCardStartupBinding *b) {
    if (!b) return 0;
    ZorvaV1SaturnCardStartupBinding out{};
    out.constant[0] = out.constant[1] = out.constant[2] = 1;
    if (!engine || !card || !size || !surface || !start) {
        *b = out;
        return 0;
    }
    // Set after the arguments have been checked, so 0 means the call was incomplete and 1 that the
    // card was really tested.
    out.attempted = 1;
    if (zorva_v1_engine_saturn_save_capture_ready(engine, card, size) != 1) {
        *b = out;
        return 0;
    }
    out.capture_ready = 1;
    // The requested fields are filled before the outcome is known. If they are set while bound is
    // 0, the card was accepted but no admitted presentation fitted it.
    out.requested_size = size;
    out.requested_surface = surface;
    out.requested_data = card;
    // The card's address is the host token of the no-draw presentation.
    const uint64_t token = (uint64_t)(uintptr_t)card;
    const int consumed =
        zorva_v1_launcher_consume_m11_menu_bpk_no_draw_host(engine, token, surface, &out.host);
    // The returned receipt must name the same surface and token before the bound fields are
    // filled, so bound 1 means that card and presentation belong together.
    if (consumed == 1 && out.host.no_draw && out.host.consumed && out.host.host_surface == surface &&
        out.host.host_token == token) {
        out.bound = 1;
        out.bound_size = size;
        out.bound_surface = surface;
        out.bound_data = card;
    }
    *b = out;
    return out.bound;
}
