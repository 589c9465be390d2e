/*
 * Works out how far launcher startup has got and records it in receipts supplied by the caller.
 * The full-start path clears its receipt, runs the launch gate, takes or gathers the asset facts,
 * derives the handoff, then turns these into 0/1 flags, a route and the text for the host. The
 * save and champion paths share one helper, which gathers asset facts afresh, builds draw commands
 * if that menu is ready and borrows status text from a full-start receipt when one can be made. On
 * these paths a return of 1 means the receipt was filled, even if it describes a blocked start.
 */
#include "zorva/startup/zorva_startup_full_start.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "zorva/world/zorva_engine.h"

namespace {

int b(bool v) { return v ? 1 : 0; }

bool empty(const char *s) { return !s || !*s; }

// Zero expected items never count as complete, so an empty record can't pass. With 5 expected, 5
// loaded and 1 fallback the answer is still false, because a fallback is not the real asset.
bool counts_complete(uint32_t loaded, uint32_t expected, uint32_t fallback) {
    return expected >= 1 && loaded == expected && fallback == 0;
}

using MenuBuilder = int (*)(const ZorvaV1LauncherStartupSnapshot *, ZorvaV1StartupPresentationCommand *,
                            int32_t);

// Returns 0 only for a null receipt, snapshot or engine, or a failed allocation. A menu whose
// assets aren't ready still returns 1, with built at 0 in the receipt, so callers must read the
// fields and not just the result.
int menu_presentation(const ZorvaV1LauncherStartupSnapshot *s, ZorvaV1StartupPresentationCommand *commands,
                      int32_t capacity, int32_t kind, MenuBuilder build,
                      ZorvaV1LauncherMenuPresentationReceipt *receipt) {
    if (!receipt) return 0;
    zorva_v1_launcher_startup_menu_presentation_receipt_clear(receipt);
    if (!s || !s->engine) return 0;
    ZorvaV1StartupAssetsReceipt assets;
    zorva_v1_launcher_fill_startup_assets_receipt(s->engine, 1, &assets);
    // Both records are large; they live on the heap for the call.
    std::unique_ptr<ZorvaV1LauncherRuntimeReceipt> runtime(new (std::nothrow) ZorvaV1LauncherRuntimeReceipt);
    std::unique_ptr<ZorvaV1LauncherFullStartReceipt> full(new (std::nothrow) ZorvaV1LauncherFullStartReceipt);
    if (!runtime || !full) return 0;
    // The second call needs the runtime receipt made by the first, so && stops the chain on
    // failure. If either fails, full is not passed on and the receipt falls back to its own status
    // text.
    const bool full_used =
        zorva_v1_launcher_build_runtime_receipt_from_startup_state(s, runtime.get()) == 1 &&
        zorva_v1_launcher_startup_full_start_receipt_from_runtime_state(runtime.get(), s, full.get()) == 1;
    const bool ready = kind == 1 ? assets.save_select_ready : assets.champion_select_ready;
    int32_t count = 0;
    if (ready) {
        // A negative result is stored as 0 commands. The menu still counts as built then, since
        // built follows asset readiness and not the number of commands.
        const int n = build(s, commands, capacity);
        count = n > 0 ? n : 0;
    }
    zorva_v1_launcher_fill_menu_presentation_receipt(receipt, kind, &assets, full_used ? full.get() : nullptr,
                                                     ready, count);
    return 1;
}

}  // namespace

ZorvaV1LauncherFullStartReceipt *zorva_v1_launcher_startup_full_start_receipt_clear(
    ZorvaV1LauncherFullStartReceipt *r) {
    if (!r) return nullptr;
    std::memset(r, 0, sizeof *r);
    // The nested clears must follow the memset, which would otherwise wipe any non-zero defaults
    // they set. The same goes for the track, where -1 keeps "no track" apart from track 0.
    zorva_v1_launcher_startup_launch_gate_receipt_clear(&r->gate);
    zorva_v1_startup_host_receipt_clear(&r->gate.host);
    zorva_v1_launcher_startup_asset_handoff_receipt_clear(&r->asset_handoff);
    zorva_v1_startup_host_receipt_clear(&r->host);
    r->cd_track = -1;
    return r;
}

const char *zorva_v1_launcher_startup_full_start_route_name(int32_t route) {
    static const char *const k[4] = {"invalid", "blocked-assets", "warning-title-ready", "menu-ready"};
    return route >= 0 && route <= 3 ? k[route] : "unknown";
}

// Passing null for the assets makes the shared routine gather them from the engine.
int zorva_v1_launcher_startup_full_start_receipt_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *rt, const ZorvaV1LauncherStartupSnapshot *s,
    ZorvaV1LauncherFullStartReceipt *r) {
    return zorva_v1_launcher_startup_full_start_receipt_from_assets(rt, s, nullptr, r);
}

// Returns 0 if an argument other than assets is null, the engine is missing, or the gate or
// handoff fails; r may then be partly filled. Otherwise it returns 1, and route tells blocked (1),
// warning and title ready (2) and full menu ready (3) apart. As r is cleared first, assets must
// not point into r.
int zorva_v1_launcher_startup_full_start_receipt_from_assets(const ZorvaV1LauncherRuntimeReceipt *rt,
                                                            const ZorvaV1LauncherStartupSnapshot *s,
                                                            const ZorvaV1StartupAssetsReceipt *assets,
                                                            ZorvaV1LauncherFullStartReceipt *r) {
    if (!r) return 0;
    zorva_v1_launcher_startup_full_start_receipt_clear(r);
    if (!rt || !s) return 0;
    if (zorva_v1_launcher_startup_launch_gate_from_runtime_receipt(rt, &r->gate) != 1) return 0;
    const ZorvaEngine *engine = s->engine;
    if (!engine) return 0;
    // a refers to the field inside r, so filling it also stores the asset facts in the receipt for
    // later readers.
    ZorvaV1StartupAssetsReceipt &a = r->assets;
    if (assets)
        a = *assets;
    else
        zorva_v1_launcher_fill_startup_assets_receipt(engine, 1, &a);
    if (zorva_v1_launcher_startup_asset_handoff_from_parts(engine, engine->level_loaded, a.title_ready, &a,
                                                           rt->launch.host.status_message,
                                                           &r->asset_handoff) != 1)
        return 0;

    r->warning_surface = b(a.warning_surface);
    r->title_surface = b(a.title_surface);
    r->gameover_surface = b(a.gameover_surface);
    // A loaded surface isn't enough: the engine must also name an owner for it. The title needs
    // title_ready as well, and warning_title_ready below rests on both results.
    r->warning_owned = b(a.warning_surface && engine->warning_owner);
    r->title_owned = b(a.title_surface && a.title_ready && engine->title_vdp_owner);
    r->gameover_owned = b(a.gameover_surface && engine->gameover_owner);
    r->title_owned_again = r->title_owned;
    r->warning_owned_again = r->warning_owned;
    r->warning_title_ready = b(r->warning_owned && r->title_owned);
    r->surfaces_complete = b(counts_complete(a.surfaces_loaded, a.surfaces_expected, a.surfaces_fallback));
    r->faces_complete = b(counts_complete(a.faces_loaded, a.faces_expected, a.faces_fallback));
    r->menu_ready = b(a.menu_ready);
    r->save_select_ready = b(a.save_select_ready);
    r->champion_select_ready = b(a.champion_select_ready);
    r->level_sound_ready = b(a.level_sound_ready);
    r->cd_track = a.sound_cd_track;
    r->sound_status = a.sound_status;
    r->sound_blocked = b(a.sound_blocked);

    r->hold = r->asset_handoff.hold;
    // The menu flags keep the 0 from the clear unless this whole chain passes. A non-zero hold
    // blocks only full_start_menu_ready; the save and champion flags can still be 1 while it is
    // set.
    if (r->warning_title_ready && r->surfaces_complete && r->faces_complete) {
        r->start_menu_ready = r->menu_ready;
        if (r->menu_ready) {
            r->save_menu_ready = b(r->save_select_ready && r->level_sound_ready);
            r->champion_menu_ready = b(r->champion_select_ready && r->level_sound_ready);
            r->full_start_menu_ready = b(r->save_select_ready && r->champion_select_ready &&
                                         r->level_sound_ready && r->hold == 0);
        }
    }
    r->blocker_status = a.blocker_status;
    // Names the first gap in a fixed order, so missing faces hide a missing menu. "none" says only
    // that the checks listed here passed: with hold at 2 and everything else ready it is still
    // "none", yet full_start_menu_ready is 0.
    r->missing_asset = !r->warning_title_ready ? "title-warning"
                       : !r->surfaces_complete ? "startup-surfaces"
                       : !r->faces_complete    ? "faces"
                       : !r->menu_ready        ? (!empty(a.blocker) ? a.blocker : "menu-bpk")
                       : r->level_sound_ready  ? "none"
                                               : "track02-sfx";
    const char *handoff_message = !empty(r->asset_handoff.status_message) ? r->asset_handoff.status_message
                                                                          : r->missing_asset;
    // Full readiness is tested first. A title_only handoff gives route 1 even when warning and
    // title are both owned; route 2 takes what remains, including a start whose surfaces or faces
    // are incomplete.
    if (r->full_start_menu_ready) {
        r->route = 3;
        r->status_name = "STARTUP";
        r->status_message = "full-start-menu-ready";
    } else if (!r->warning_title_ready || r->asset_handoff.title_only) {
        r->route = 1;
        r->status_name = "ASSETS";
        r->status_message = handoff_message;
    } else {
        r->route = 2;
        r->status_name = "STARTUP";
        r->status_message = "warning-title-ready";
    }
    r->host.apply_kind = 1;
    r->host.status_name = r->status_name;
    r->host.status_message = r->status_message;
    // The blocked values go in first, so each early return below leaves a receipt that reads as
    // blocked. Only the last lines set presentation_ready to 1.
    r->presentation_kind = "blocked-startup";
    r->presentation_ready = 0;

    zorva_v1_launcher_consume_m11_menu_bpk_no_draw_host(engine, s->host_token, s->host_surface,
                                                        &r->menu_bpk_host);
    // This must run before the champion choice below, which reads card.bound. Without a card start
    // the field keeps its cleared value and isn't consulted.
    if (s->card_start)
        zorva_v1_launcher_bind_saturn_card_m11_no_draw_startup(
            engine, reinterpret_cast<const void *>((uintptr_t)s->host_token), s->card_size, s->host_surface,
            1, &r->card);
    if (!r->full_start_menu_ready) return 1;

    r->host.status_name = "STARTUP";
    const char *message;
    // The order sets the priority: a snapshot asking for both save and champion gets the save
    // menu. Past the return above, the readiness half of each test already holds, so the
    // snapshot's own flags decide.
    if (s->save_select && r->save_menu_ready) {
        r->presentation_kind = "save-menu";
        message = "ZORVA SAVE SELECT";
    } else if (s->champion_select && r->champion_menu_ready) {
        // An unbound card blocks only the champion menu. The call still returns 1, with
        // presentation_ready at 0 and the error text in host, while status_message in r itself
        // keeps the text of route 3.
        if (s->card_start && !r->card.bound) {
            r->presentation_kind = "blocked-saturn-card-m11-binding";
            r->host.status_message = "ZORVA DATA ERROR";
            return 1;
        }
        r->presentation_kind = "champion-menu";
        message = "ZORVA CHAMPIONS";
    } else if (s->title && r->title_owned) {
        r->presentation_kind = "title-warning";
        message = "ZORVA TITLE";
    } else {
        r->presentation_kind = "startup-menu";
        message = "full-start-menu-ready";
    }
    r->host.status_message = message;
    r->presentation_ready = 1;
    return 1;
}

int zorva_v1_launcher_startup_full_start_receipt_from_snapshot(const ZorvaV1LauncherRuntimeReceipt *rt,
                                                              const ZorvaV1LauncherStartupSnapshot *s,
                                                              ZorvaV1LauncherFullStartReceipt *r) {
    if (!s) {
        zorva_v1_launcher_startup_full_start_receipt_clear(r);
        return 0;
    }
    return zorva_v1_launcher_startup_full_start_receipt_from_runtime_state(rt, s, r);
}

void zorva_v1_launcher_startup_menu_presentation_receipt_clear(ZorvaV1LauncherMenuPresentationReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    zorva_v1_startup_host_receipt_clear(&r->host);
}

// Clears r first, so assets and full must not point into it. Null assets leave the blocker fields
// null, and a count given with built at 0 is dropped. Strings are stored as pointers, so their
// text must outlive the receipt.
void zorva_v1_launcher_fill_menu_presentation_receipt(ZorvaV1LauncherMenuPresentationReceipt *r, int32_t kind,
                                                      const ZorvaV1StartupAssetsReceipt *assets,
                                                      const ZorvaV1LauncherFullStartReceipt *full, int built,
                                                      int32_t count) {
    if (!r) return;
    zorva_v1_launcher_startup_menu_presentation_receipt_clear(r);
    r->kind = kind;
    if (assets) r->assets = *assets;
    r->built = b(built);
    r->not_built = b(!built);
    r->command_count = built ? count : 0;
    r->blocker_status = r->assets.blocker_status;
    r->blocker = r->assets.blocker;
    if (full) {
        r->full_start_given = 1;
        // Three things must agree: this menu was built, the full start can be presented and its
        // start menu is ready. A built menu behind an unbound card therefore shows 0 here.
        r->start_menu_ready = b(built && full->presentation_ready && full->start_menu_ready);
        r->start_menu_ready_again = r->start_menu_ready;
        r->hold_clear = b(full->hold == 0);
        r->unbuilt_hold_clear = b(!built && r->hold_clear);
        // With a full receipt the text comes from the full start, whatever kind says. The host's
        // text goes first because it is the more specific one, such as "ZORVA TITLE" over
        // "full-start-menu-ready".
        r->status_name = !empty(full->host.status_name) ? full->host.status_name : full->status_name;
        r->status_message = !empty(full->host.status_message) ? full->host.status_message : full->status_message;
    } else {
        r->status_name = built ? "STARTUP" : "ASSETS";
        r->status_message = built ? (kind == 1 ? "ZORVA SAVE SELECT" : "ZORVA CHAMPIONS")
                            : r->blocker_status ? r->blocker_status
                                                : "blocked-startup-assets";
    }
    r->host.apply_kind = 1;
    r->host.status_name = r->status_name;
    r->host.status_message = r->status_message;
}

// Kind 1 ties together the save readiness test, the save builder and the save text; the champion
// form does the same with 2. Kind and builder must be changed as a pair.
int zorva_v1_launcher_startup_save_presentation_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *s, ZorvaV1StartupPresentationCommand *commands, int32_t capacity,
    ZorvaV1LauncherMenuPresentationReceipt *r) {
    return menu_presentation(s, commands, capacity, 1,
                             zorva_v1_launcher_startup_presentation_build_save_from_runtime_state, r);
}

int zorva_v1_launcher_startup_save_presentation_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *s, ZorvaV1StartupPresentationCommand *commands, int32_t capacity,
    ZorvaV1LauncherMenuPresentationReceipt *r) {
    if (!s) {
        zorva_v1_launcher_startup_menu_presentation_receipt_clear(r);
        return 0;
    }
    return zorva_v1_launcher_startup_save_presentation_receipt_from_runtime_state(s, commands, capacity, r);
}

int zorva_v1_launcher_startup_champion_presentation_receipt_from_runtime_state(
    const ZorvaV1LauncherStartupSnapshot *s, ZorvaV1StartupPresentationCommand *commands, int32_t capacity,
    ZorvaV1LauncherMenuPresentationReceipt *r) {
    return menu_presentation(s, commands, capacity, 2,
                             zorva_v1_launcher_startup_presentation_build_champion_from_runtime_state, r);
}

int zorva_v1_launcher_startup_champion_presentation_receipt_from_snapshot(
    const ZorvaV1LauncherStartupSnapshot *s, ZorvaV1StartupPresentationCommand *commands, int32_t capacity,
    ZorvaV1LauncherMenuPresentationReceipt *r) {
    if (!s) {
        zorva_v1_launcher_startup_menu_presentation_receipt_clear(r);
        return 0;
    }
    return zorva_v1_launcher_startup_champion_presentation_receipt_from_runtime_state(s, commands, capacity, r);
}
