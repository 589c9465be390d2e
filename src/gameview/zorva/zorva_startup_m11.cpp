/*
 * Runs the start-up stage of a Zorva game inside the game view, from the title and its menu
 * through the save and champion screens to the start of play. Outside the title menu, which is
 * reduced in place, input and idle time follow one path: the view's state is copied into a
 * snapshot, the launcher answers with a receipt, and the receipt is applied to the view. The host
 * facts on the view come from the last host caller refresh; the blocked test, the accessors and
 * the press handling only read them, so refresh first where current facts matter. The view's
 * start-up flags decide which screen gets the input.
 */
#include "gameview/zorva/zorva_startup_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/zorva/zorva_bridge_m11.h"
#include "zorva/world/zorva_engine.h"
#include "zorva/rules/zorva_game.h"
#include "zorva/startup/zorva_retail_menu.h"
#include "zorva/world/zorva_startup_assets.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/formats/zorva_render_plan.h"
#include "zorva/startup/zorva_startup_host_caller.h"
#include "zorva/startup/zorva_startup_presentation.h"
#include "zorva/startup/zorva_startup_package.h"
#include "zorva/startup/zorva_title.h"
#include "zorva/view/zorva_viewport.h"

// Everything one host caller refresh writes: several hundred kilobytes
// with the viewport's picture, so it lives on the heap, made once per view.
struct M11ZorvaHostCallerStore {
    ZorvaV1LauncherHostCallerReceipt receipt;
    ZorvaV1LauncherRuntimeReceipt runtime;
    // Holds at most M11_ZORVA_PRESENTATION_COMMANDS entries; host_command_count on the view is
    // clamped to that and says how many the last refresh offers.
    ZorvaV1StartupPresentationCommand presentation[M11_ZORVA_PRESENTATION_COMMANDS];
    ZorvaDgnPlanCommand viewport[M11_ZORVA_VIEWPORT_ENTRIES];
    // A second copy of the viewport entries, written only when the refresh is presentable and
    // copied at least one; viewport_count gives its length.
    ZorvaDgnPlanCommand route_entries[M11_ZORVA_VIEWPORT_ENTRIES];
    // The accessor for the view picture hands out a pointer into this member, so rendering the
    // route again changes what its holder sees.
    ZorvaViewport view;
    ZorvaViewportHostRouteReceipt route;
};
// Made zeroed by calloc and freed by free.
static_assert(std::is_trivial_v<M11ZorvaHostCallerStore>, "plain record");

namespace {

ZorvaEngine *engine_of(const M11GameView *view) {
    // The view's own zorva_engine only decides whether there is an engine to use; the pointer
    // returned is the launcher's. A non-null result also proves that view is not null, which
    // callers rely on when they test the engine alone.
    return view && view->zorva_engine ? zorva_v1_launcher_get_engine() : nullptr;
}

bool confirm(uint32_t token) { return token == M12_MENU_INPUT_ACCEPT || token == M12_MENU_INPUT_ACTION; }

// Narrows an apply kind to the answers the input handlers pass up: 1 and 2 go through as they are,
// while any other kind, such as 3 or -1, becomes 0.
int result_of(int32_t apply_kind) { return apply_kind == 1 || apply_kind == 2 ? apply_kind : 0; }

// Makes the store on first need and keeps it on the view for later refreshes. If calloc fails the
// field stays null, so this call returns null and the next one tries again.
M11ZorvaHostCallerStore *store_of(M11GameView *view) {
    M11GameViewZorvaGame &g = view->zorva_game;
    if (!g.host_caller) {
        g.host_caller = static_cast<M11ZorvaHostCallerStore *>(std::calloc(1, sizeof(M11ZorvaHostCallerStore)));
    }
    return g.host_caller;
}

// Resets what a refresh reports but leaves the store and the route_ fields alone. With
// host_refreshed and host_ready at 0 the view counts as blocked, which is how a failed refresh
// shows itself.
void clear_host_facts(M11GameViewZorvaGame &g) {
    g.host_refreshed = g.host_ready = g.host_presentable = g.host_runtime_proven = 0;
    g.host_viewport_copied = g.host_renderer_ready = g.host_startup_proven = g.host_view_ready = 0;
    g.host_hud_ready = 0;
    g.host_command_count = g.viewport_count = 0;
}

// Brings launcher values down to 0 or 1, so 5 and -1 both become 1.
int flag(int32_t v) { return v ? 1 : 0; }

// Sends the token through the title's start-up screens and applies what
// they answer.
int through_snapshot(M11GameView *view, uint32_t token) {
    ZorvaV1LauncherStartupSnapshot s;
    m11_zorva_runtime_startup_snapshot(view, &s);
    ZorvaV1StartupTitleActionResult result{};
    ZorvaV1StartupHostActionReceipt receipt;
    // The receipt is not initialised here and is read only after a nonzero answer, so the early
    // return must stay ahead of the apply.
    if (!zorva_v1_launcher_startup_execute_title_glimmerak_input_from_snapshot(&s, (int32_t)token, &result,
                                                                             &receipt))
        return 0;
    return m11_zorva_apply_startup_action_receipt(view, &receipt);
}

// What a player can do where a screen of the title is not drawn in this
// build: resume a save, which needs none of them.
constexpr const char kResumeASave[] = "RESUME A SAVE FROM THE LAUNCHER OR WITH --SAVE";

bool configuration_enabled(const M11GameView *view) {
    // A view without a title, or with a variant other than 1 or 2, has no configuration page; the
    // key and press paths both ask here, so they agree.
    const ZorvaTitle *t = view->zorva_game.title;
    return t && (t->retail_variant == 1 || t->retail_variant == 2);
}

// What the menu's choice (select on its row, by key or press) does.
int menu_choice(M11GameView *view, int32_t result) {
    ZorvaRetailTitleMenu &m = view->zorva_game.menu;
    switch (result) {
    case ZORVA_MENU_NEW_GAME: return m11_zorva_start_retail_new_game(view);
    case ZORVA_MENU_CONFIGURATION:
        if (configuration_enabled(view)) {
            zorva_v1_retail_title_menu_enter_configuration(&m);
            // The page covers the menu: an answer about the menu goes with it.
            view->status_answer_ms = 0;
            view->status_answer[0] = '\0';
        }
        // The choice counts as handled even when the page is not available, so the key does not
        // fall through to other handling.
        return 1;
    case ZORVA_MENU_CONTINUE:
    case ZORVA_MENU_CONTINUE_FLAGGED:
        // Continue leads to the save-select screen, which is not drawn
        // without its capture: the player is told the way that works rather
        // than left with a menu that does nothing.
        m11_set_status(view, "CONTINUE", kResumeASave);
        return 1;
    default: return 0;
    }
}

// The title menu is open: its own commands.
int menu_input(M11GameView *view, uint32_t token) {
    ZorvaRetailTitleMenu &m = view->zorva_game.menu;
    if (m.configuration_open) {
        // Stays at -1 for a token the page has no use for, which is then reported as not handled
        // without touching the menu.
        int32_t action = -1;
        if (token == M12_MENU_INPUT_UP) action = ZORVA_MENU_ACTION_UP;
        else if (token == M12_MENU_INPUT_DOWN) action = ZORVA_MENU_ACTION_DOWN;
        // Right in the menus' layer or in the game's (strafe) toggles.
        else if (token == M12_MENU_INPUT_RIGHT || token == M12_MENU_INPUT_STRAFE_RIGHT)
            action = ZORVA_MENU_ACTION_TOGGLE;
        else if (token == M12_MENU_INPUT_BACK) action = ZORVA_MENU_ACTION_CLOSE;
        else if (confirm(token)) action = ZORVA_MENU_ACTION_SELECT;
        if (action < 0) return 0;
        const int32_t r = zorva_v1_retail_title_menu_reduce(&m, action, 0);
        // Only a result that changed the page counts as handled; anything else the reducer answers
        // gives 0.
        return r == ZORVA_MENU_MOVED || r == ZORVA_MENU_OPTION_CHANGED || r == ZORVA_MENU_CONFIGURATION_CLOSED
                   ? 1
                   : 0;
    }
    // Back leaves the menu for the launcher, as it leaves the title behind
    // it; without it a player at the menu could only close the window.
    if (token == M12_MENU_INPUT_BACK) return through_snapshot(view, token);
    if (token == M12_MENU_INPUT_UP || token == M12_MENU_INPUT_DOWN) {
        const int32_t r = zorva_v1_retail_title_menu_reduce(
            &m, token == M12_MENU_INPUT_UP ? ZORVA_MENU_ACTION_UP : ZORVA_MENU_ACTION_DOWN, 0);
        // An ignored move still counts as handled on the menu itself, unlike on the configuration
        // page above.
        return r == ZORVA_MENU_IGNORED || r == ZORVA_MENU_MOVED ? 1 : 0;
    }
    if (!confirm(token)) return 0;
    return menu_choice(view, zorva_v1_retail_title_menu_reduce(&m, ZORVA_MENU_ACTION_SELECT, 0));
}

// Five facts the host caller must give before the title can hand its keys
// to the menu's capture.
bool menu_capture_ready(const M11GameViewZorvaGame &g) {
    // One more fact than a press on the save or champion screen needs: the start-up presentation
    // must be proven as well.
    return g.host_refreshed && g.host_ready && g.host_view_ready && g.host_renderer_ready &&
           g.host_startup_proven;
}

int title_input(M11GameView *view, uint32_t token) {
    M11GameViewZorvaGame &g = view->zorva_game;
    // An open menu takes the input before the title frame is looked at, so the ready test below
    // matters only while the menu is not shown.
    if (g.menu.shown) return menu_input(view, token);
    if (!zorva_title_full_boot_start_ready(g.title_frame)) return through_snapshot(view, token);
    if (confirm(token)) {
        // The menu reducer gets the first chance to open the menu. Only when it does not answer
        // with the menu shown do the host facts decide between the resume message and the
        // launcher's own title handling.
        if (zorva_v1_retail_title_menu_reduce(&g.menu, ZORVA_MENU_ACTION_START, 0) == ZORVA_MENU_SHOWN) return 1;
        if (!menu_capture_ready(g)) {
            m11_set_status(view, "TITLE", kResumeASave);
            return 1;
        }
        return through_snapshot(view, token);
    }
    // The idle token still has to reach the launcher once the title is ready; tokens other than
    // none, confirm and back end at the 0 below.
    if (token == M12_MENU_INPUT_NONE) return through_snapshot(view, token);
    // Back still leaves, as it does before the title is ready.
    if (token == M12_MENU_INPUT_BACK) return through_snapshot(view, token);
    return 0;
}

int host_caller_input(M11GameView *view, uint32_t token) {
    M11GameViewZorvaGame &g = view->zorva_game;
    // Refreshes before the blocked test, because that test only reads the facts this call has just
    // written.
    const int refreshed = m11_zorva_refresh_startup_host_caller(view, (int32_t)token);
    if (token == M12_MENU_INPUT_ACTION && m11_zorva_startup_render_blocked(view)) {
        // Leaving this stage stops later input from being routed here again; the status line then
        // says what was lacking, and 2 tells the caller that the start was blocked.
        g.host_caller_active = 0;
        m11_set_status(view, "ZORVA STARTUP", m11_zorva_startup_render_blocker_message(view));
        return 2;
    }
    return refreshed && token != M12_MENU_INPUT_NONE ? 1 : 0;
}

}  // namespace

void m11_zorva_runtime_startup_snapshot(const M11GameView *view, ZorvaV1LauncherStartupSnapshot *out) {
    if (!out) return;
    // Clearing comes before the view test, so a null view still leaves the caller with a cleared
    // snapshot rather than stale fields.
    zorva_v1_launcher_runtime_startup_snapshot_clear(out);
    if (!view) return;
    const M11GameViewZorvaGame &g = view->zorva_game;
    out->title = g.startup_active;
    out->title_frame = g.title_frame;
    out->save_select = g.save_select_active;
    out->save_row = g.save_row;
    out->champion_select = g.champion_select_active;
    out->champion_cursor = g.champion_cursor;
    out->champion_frame = g.champion_frame;
    // May be null: the snapshot is filled even when the view has no engine.
    out->engine = engine_of(view);
}

// Shared end of the key, press and idle paths: writes the receipt's host values to the view, shows
// its status, and returns 1 or 2 from the apply kind, or 0 for any other kind or a null argument.
int m11_zorva_apply_startup_receipt(M11GameView *view, const ZorvaV1StartupHostReceipt *receipt) {
    if (!view || !receipt) return 0;
    m11_zorva_apply_host_values(view, *receipt);
    m11_zorva_show_host_status(view, *receipt);
    return result_of(receipt->apply_kind);
}

// Builds the launcher's picture of the running state from the view and the engine. The result is 0
// with a cleared receipt when there is no engine, and 0 with nothing written when out is null.
int m11_zorva_runtime_receipt_from_state(const M11GameView *view, ZorvaV1LauncherRuntimeReceipt *out) {
    if (!out) return 0;
    zorva_v1_launcher_runtime_receipt_clear(out);
    ZorvaEngine *e = engine_of(view);
    if (!e) return 0;
    const M11GameViewZorvaGame &g = view->zorva_game;
    out->engine = e;
    out->title = g.title;
    out->title_loaded = g.title_loaded;
    out->title_ready = g.title ? 1 : 0;
    out->level_loaded = e->level_loaded ? 1 : 0;
    // Position, facing and tick are the view's own copies, not read from the engine here, so they
    // are as fresh as the last time the view was brought in line with it.
    out->x = g.x;
    out->y = g.y;
    out->facing = g.facing;
    out->tick_count = g.tick;
    // The precision limits how much text is copied: at most 63 characters of the title, 31 of the
    // game id and 511 of the data directory. Longer text is cut, and sizeof guards the buffer
    // besides.
    std::snprintf(out->game_label, sizeof out->game_label, "%.63s", view->title);
    std::snprintf(out->game_id, sizeof out->game_id, "%.31s", view->game_id);
    std::snprintf(out->level_source_path, sizeof out->level_source_path, "%.511s", g.data_dir);
    ZorvaV1LauncherStartupSnapshot s;
    m11_zorva_runtime_startup_snapshot(view, &s);
    zorva_v1_launcher_startup_assets_receipt_from_snapshot(&s, &out->assets);
    ZorvaV1StartupHostFacts facts;
    // Without host facts the launch part stays as the clear left it, yet the answer is 1 because
    // the fields above are filled.
    if (!zorva_v1_launcher_startup_host_facts_from_snapshot(&s, &facts)) return 1;
    return zorva_v1_startup_launch_from_host_facts_with_receipt(&facts, &out->launch);
}

// Renders the engine's current view into the store and records how the route went. It does not
// allocate the store, and it needs host_refreshed already set, so the refresh sets that fact
// before calling it.
void m11_zorva_update_viewport_host_route(M11GameView *view) {
    if (!view) return;
    M11GameViewZorvaGame &g = view->zorva_game;
    g.route_ready = 1;
    g.route_status = g.route_coverage = g.route_drew = g.route_answer = 0;
    ZorvaEngine *e = engine_of(view);
    M11ZorvaHostCallerStore *store = g.host_caller;
    if (!e || !store || !g.host_refreshed || !e->level_loaded) return;
    zorva_viewport_init(&store->view);
    zorva_viewport_render(&store->view, e);
    // The route answers 1 for a ready status 1; the view keeps its words.
    g.route_answer = zorva_viewport_dgn_host_route_receipt(&store->view, e, &store->route);
    if (g.route_answer != 1) return;
    g.route_status = (int32_t)store->route.status;
    g.route_ready = flag((int32_t)store->route.ready);
    g.route_coverage = flag((int32_t)store->route.coverage_flag);
    // Both counts must be above zero: coverage 4 with no draws issued gives 0, and so do draws
    // without coverage.
    g.route_drew = store->route.coverage_count > 0 && store->route.draws_issued > 0 ? 1 : 0;
}

// Rebuilds everything the store holds about the host caller and copies the outcome into the view's
// host facts. An answer of 1 means the refresh took place, not that the result can be shown; the
// blocked test answers that from host_ready.
int m11_zorva_refresh_startup_host_caller(M11GameView *view, int32_t token) {
    if (!view) return 0;
    M11GameViewZorvaGame &g = view->zorva_game;
    // Cleared before anything can fail, so each early return leaves the view blocked instead of
    // showing facts from an earlier refresh.
    clear_host_facts(g);
    ZorvaEngine *e = engine_of(view);
    // Without an engine the store is not even made, so views that run no Zorva game do not pay for
    // it.
    M11ZorvaHostCallerStore *store = e ? store_of(view) : nullptr;
    if (!store) return 0;
    m11_zorva_runtime_receipt_from_state(view, &store->runtime);
    ZorvaV1LauncherStartupSnapshot s;
    m11_zorva_runtime_startup_snapshot(view, &s);
    ZorvaV1LauncherHostCallerReceipt &r = store->receipt;
    // The view is handed over as the callback's context, and both arrays go with their capacities
    // so the launcher knows how much room it has. Any answer but 1 leaves the facts cleared.
    if (zorva_v1_launcher_startup_host_caller_receipt_from_snapshot(
            &store->runtime, &s, token, m11_zorva_startup_load_save_callback, view, store->presentation,
            M11_ZORVA_PRESENTATION_COMMANDS, store->viewport, M11_ZORVA_VIEWPORT_ENTRIES, &r) != 1)
        return 0;
    g.host_refreshed = 1;
    g.host_ready = flag(r.host_caller_ready);
    g.host_presentable = flag(r.presentable);
    g.host_runtime_proven = flag(r.runtime_presentation_proven);
    g.host_viewport_copied = flag(r.viewport_copy_complete);
    g.host_renderer_ready = flag(r.renderer_ready);
    g.host_startup_proven = flag(r.startup_presentation_proven);
    g.host_view_ready = flag(r.view_ready);
    g.host_hud_ready = flag(r.hud_ready);
    // A running game's pose and running flag follow the engine.
    if (e->level_loaded && e->game.started) m11_zorva_mirror_engine(view, e);
    // The package's count is taken only if presentation commands were built, and is then held
    // between 0 and the array's size. A count of -1 becomes 0, and one past the capacity becomes
    // the capacity, so a reader that trusts it stays inside the presentation array.
    g.host_command_count = r.presentation_commands_built > 0 ? r.package_command_count : 0;
    if (g.host_command_count > M11_ZORVA_PRESENTATION_COMMANDS) g.host_command_count = M11_ZORVA_PRESENTATION_COMMANDS;
    if (g.host_command_count < 0) g.host_command_count = 0;
    m11_zorva_update_viewport_host_route(view);
    if (r.presentable && r.viewport_commands_copied > 0) {
        // Limits the copy to the entries both arrays hold; the test above has already ruled out
        // zero and negative counts, so the cast to size_t cannot wrap.
        const int32_t n = r.viewport_commands_copied < M11_ZORVA_VIEWPORT_ENTRIES ? r.viewport_commands_copied
                                                                                  : M11_ZORVA_VIEWPORT_ENTRIES;
        std::memcpy(store->route_entries, store->viewport, sizeof(ZorvaDgnPlanCommand) * (size_t)n);
        g.viewport_count = n;
        m11_zorva_update_viewport_host_route(view);
    }
    return 1;
}

// Judges by the stored facts alone and computes nothing anew, so it is only as current as the last
// refresh. A null view, or a store freed since, counts as blocked.
int m11_zorva_startup_render_blocked(const M11GameView *view) {
    if (!view) return 1;
    const M11GameViewZorvaGame &g = view->zorva_game;
    return !g.host_refreshed || !g.host_ready ? 1 : 0;
}

const char *m11_zorva_startup_render_blocker_message(const M11GameView *view) {
    const ZorvaEngine *e = engine_of(view);
    if (!e) return "MENU.BPK PRS3 TRACE REQUIRED";
    // All three values must be negative for this message. With x -1, y -1 and facing 0 the check
    // does not match and the menu hand-off decides instead.
    if (e->game.x < 0 && e->game.y < 0 && e->game.facing < 0) return "ZORVA SATURN START POSE REQUIRED";
    ZorvaV1MenuBpkRendererHandoffReceipt h{};
    zorva_v1_menu_bpk_renderer_handoff_receipt(e, &h);
    if (h.status == 5) return "ZORVA SATURN PRESENTATION REQUIRED";
    return "MENU.BPK PRS3 TRACE REQUIRED";
}

// Starts the game and then makes sure it can be shown; if either step fails, the title menu is put
// back with a message. The answer is 1 in both cases, because the choice was handled, and 0 only
// without an engine.
int m11_zorva_start_retail_new_game(M11GameView *view) {
    ZorvaEngine *e = engine_of(view);
    if (!e) return 0;
    M11GameViewZorvaGame &g = view->zorva_game;
    ZorvaDungeonStart start{};
    const int started = zorva_v1_launcher_start_retail_new_game(&start);
    if (started == 1) {
        // These flags go down before the refresh because the snapshot it takes reads them; left
        // up, the launcher would still be told that a start-up screen is active.
        g.startup_active = g.save_select_active = g.champion_select_active = g.host_caller_active = 0;
        zorva_v1_retail_title_menu_init(&g.menu);
        view->zorva.startup_screen = 0;
        m11_zorva_mirror_engine(view, e);
        // The game counts as started for the player only if the refresh succeeded and its facts
        // allow drawing. Otherwise control falls through to the same recovery as a refused start.
        if (m11_zorva_refresh_startup_host_caller(view, 0) && !m11_zorva_startup_render_blocked(view)) {
            m11_set_status(view, "ZORVA", zorva_v1_dungeon_start_status_name(start.status));
            return 1;
        }
    }
    // The title and its menu come back, with what kept the game from
    // starting in the player's words: the level file that would not load
    // is named, on standard error with its disc; the rest is what the
    // player can do instead. The program's own reason goes to the log.
    g.startup_active = 1;
    g.menu.shown = 1;
    view->zorva.startup_screen = 1;
    m11_zorva_mirror_engine(view, e);
    // Two different causes meet here: a game that started but cannot be drawn has a render
    // blocker, while a refused one has the start status.
    const char *reason =
        started == 1 ? m11_zorva_startup_render_blocker_message(view) : zorva_v1_dungeon_start_status_name(start.status);
    m11_log_event(view, 8, "T0: ZORVA START %s", reason);
    if (started != 1 && start.status == ZORVA_START_MISSING) {
        char words[64];
        // The level number is padded to two digits, so level 3 reads LEV03.DGN.
        std::snprintf(words, sizeof words, "LEV%02d.DGN IS MISSING OR DAMAGED", (int)start.level);
        std::fprintf(stderr, "glimmerak: zorva new game refused: LEV%02d.DGN of %s is missing or damaged\n",
                     (int)start.level, g.data_dir);
        m11_set_status(view, "NEW GAME", words);
    } else {
        m11_set_status(view, "NEW GAME", started == 1 ? "THE DUNGEON CANNOT BE SHOWN FROM THIS DISC"
                                                      : "THE DISC'S START SQUARE CANNOT BE PLAYED");
    }
    return 1;
}

int m11_zorva_apply_startup_action_receipt(M11GameView *view, const ZorvaV1StartupHostActionReceipt *receipt) {
    if (!view || !receipt) return 0;
    M11GameViewZorvaGame &g = view->zorva_game;
    // The valid marks say which parts the receipt carries. A part without its mark is skipped, so
    // the row or cursor the view already has is kept.
    if (receipt->menu_state_valid) g.save_row = receipt->menu_state.selected_row;
    if (receipt->champion_state_valid) {
        g.champion_cursor = receipt->champion_state.cursor;
        g.champion_frame = receipt->champion_state.frame;
    }
    return m11_zorva_apply_startup_receipt(view, &receipt->host);
}

int m11_zorva_startup_handle_save_input(M11GameView *view, uint32_t token) {
    if (!view || !view->zorva_game.save_select_active) return 0;
    ZorvaV1LauncherStartupSnapshot s;
    m11_zorva_runtime_startup_snapshot(view, &s);
    ZorvaV1StartupSaveActionResult result{};
    ZorvaV1StartupHostActionReceipt receipt;
    // The callback gets the view itself and may load a game into it, so the flag is read again
    // from the view afterwards instead of relying on the snapshot.
    const int acted = zorva_v1_launcher_startup_execute_save_glimmerak_input_from_snapshot(
        &s, (int32_t)token, m11_zorva_startup_load_save_callback, view, &result, &receipt);
    // A resume through the callback replaced the start-up screens already.
    if (!view->zorva_game.save_select_active) return 1;
    // The save screen takes every real token, even one that did nothing; only the idle token can
    // give 0 here.
    if (!acted) return token != M12_MENU_INPUT_NONE ? 1 : 0;
    const int r = m11_zorva_apply_startup_action_receipt(view, &receipt);
    return r ? r : (token != M12_MENU_INPUT_NONE ? 1 : 0);
}

// Answers -1 when no engine or none of these stages is active, so the caller can tell input that
// does not belong here from input that was ignored with 0. The title wins over the save screen,
// and that over the host caller, if more than one flag is set.
int m11_zorva_startup_handle_input(M11GameView *view, uint32_t token) {
    if (!engine_of(view)) return -1;
    const M11GameViewZorvaGame &g = view->zorva_game;
    if (g.startup_active) return title_input(view, token);
    if (g.save_select_active) return m11_zorva_startup_handle_save_input(view, token);
    if (g.host_caller_active) return host_caller_input(view, token);
    return -1;
}

int m11_zorva_startup_handle_press(M11GameView *view, int32_t x, int32_t y) {
    if (!engine_of(view)) return 0;
    M11GameViewZorvaGame &g = view->zorva_game;
    const bool configuration = configuration_enabled(view);
    if (g.startup_active) {
        // Before the title is ready a press does nothing here, while a key still goes to the
        // launcher.
        if (!zorva_title_full_boot_start_ready(g.title_frame)) return 0;
        ZorvaRetailTitleMenu &m = g.menu;
        if (m.configuration_open) {
            if (!configuration) return 0;
            const int32_t r = zorva_v1_retail_title_menu_select_configuration_pointer(&m, x, y);
            return r == ZORVA_MENU_MOVED || r == ZORVA_MENU_OPTION_CHANGED || r == ZORVA_MENU_CONFIGURATION_CLOSED
                       ? 1
                       : 0;
        }
        if (!m.shown) return zorva_v1_retail_title_menu_reduce(&m, ZORVA_MENU_ACTION_START, 0) == ZORVA_MENU_SHOWN;
        // A press on a row chooses it, as a key's select on it does.
        const int32_t action = zorva_v1_retail_title_menu_select_pointer(&m, x, y, configuration ? 1 : 0);
        // A press counts as a choice if the row under it was already selected or has just become
        // so. Any other answer means that no row was chosen, and nothing is selected.
        if (action != ZORVA_MENU_UNCHANGED && action != ZORVA_MENU_MOVED) return 0;
        const int chosen = menu_choice(view, zorva_v1_retail_title_menu_reduce(&m, ZORVA_MENU_ACTION_SELECT, 0));
        // Moving the selection is itself a visible change, so the press counts as handled even if
        // the choice on the new row gave 0.
        return chosen ? chosen : (action == ZORVA_MENU_MOVED ? 1 : 0);
    }
    // The other screens answer presses only once the host caller has
    // captured what they draw with.
    const bool captured = g.host_refreshed && g.host_ready && g.host_view_ready && g.host_renderer_ready;
    ZorvaV1LauncherStartupSnapshot s;
    m11_zorva_runtime_startup_snapshot(view, &s);
    ZorvaV1StartupHostActionReceipt receipt;
    if (g.save_select_active) {
        if (!captured) {
            m11_set_status(view, "CONTINUE", kResumeASave);
            return 0;
        }
        ZorvaV1StartupSaveActionResult result{};
        // The receipt is used only after a nonzero answer, as on the key path.
        if (!zorva_v1_launcher_startup_execute_save_pointer_from_snapshot(
                &s, x, y, m11_zorva_startup_load_save_callback, view, &result, &receipt))
            return 0;
        return m11_zorva_apply_startup_action_receipt(view, &receipt);
    }
    if (g.host_caller_active || g.champion_select_active) {
        if (!captured) {
            m11_set_status(view, "CHAMPIONS", "A NEW GAME STARTS WITHOUT CHOOSING CHAMPIONS");
            return 0;
        }
        ZorvaV1StartupChampionActionResult result{};
        if (!zorva_v1_launcher_startup_execute_champion_pointer_from_snapshot(&s, x, y, &result, &receipt))
            return 0;
        // Mode 3 is treated as the press that starts play; other modes only change the champion
        // screen.
        const bool start = result.mode == 3;
        // For a starting press the refresh runs with the action token before the receipt is
        // applied, so the blocked test below has facts that belong to this press.
        const int refreshed = start ? m11_zorva_refresh_startup_host_caller(view, M12_MENU_INPUT_ACTION) : 0;
        const int applied = m11_zorva_apply_startup_action_receipt(view, &receipt);
        if (start && m11_zorva_startup_render_blocked(view)) {
            m11_set_status(view, "ZORVA STARTUP", m11_zorva_startup_render_blocker_message(view));
            return 2;
        }
        // Unless a starting press has already refreshed, the facts are rebuilt after the apply,
        // because the snapshot inside the refresh reads the champion cursor and frame just
        // written.
        if (!(start && refreshed)) m11_zorva_refresh_startup_host_caller(view, 0);
        return applied;
    }
    return 0;
}

// Advances the start-up screens when no input came. It gives -1 when none of the three screens is
// active, the launcher's 1 or 2 when a receipt was applied with such a kind, and otherwise the
// caller's animation value unchanged.
int m11_zorva_startup_idle(M11GameView *view, int animation) {
    if (!engine_of(view)) return -1;
    const M11GameViewZorvaGame &g = view->zorva_game;
    if (!g.startup_active && !g.save_select_active && !g.champion_select_active) return -1;
    ZorvaV1LauncherStartupSnapshot s;
    m11_zorva_runtime_startup_snapshot(view, &s);
    ZorvaV1StartupIdleReceipt receipt;
    if (!zorva_v1_launcher_startup_advance_idle_from_snapshot(&s, &receipt)) return animation;
    const int r = m11_zorva_apply_startup_receipt(view, &receipt);
    return r ? r : animation;
}

void m11_zorva_free_host_caller(M11GameView *view) {
    if (!view) return;
    // Freeing null is allowed, so this works on a view that was never refreshed and may be called
    // twice. Pointers obtained from the accessors for the presentation, picture and route end
    // here, since they point into the store.
    std::free(view->zorva_game.host_caller);
    view->zorva_game.host_caller = nullptr;
    clear_host_facts(view->zorva_game);
}

// Null until a refresh has made the store. The entries belong to the view and are overwritten by
// the next refresh; host_command_count says how many to read.
const ZorvaV1StartupPresentationCommand *m11_zorva_host_presentation(const M11GameView *view) {
    return view && view->zorva_game.host_caller ? view->zorva_game.host_caller->presentation : nullptr;
}

const ZorvaFramebuffer *m11_zorva_host_view_picture(const M11GameView *view) {
    return view && view->zorva_game.host_caller ? &view->zorva_game.host_caller->view.picture : nullptr;
}

// Fills the boot probe from a package built for this call alone, leaving the view's host caller
// store untouched. When it returns 0, nothing has been written to out.
int m11_zorva_boot_receipt_export(const M11GameView *view, M11BootProbeReceipt *out) {
    if (!engine_of(view) || !out) return 0;
    // Phase, start-up frame, animation and title facts as the start
    // package exports them.
    std::unique_ptr<ZorvaV1LauncherRuntimeReceipt> runtime(new (std::nothrow) ZorvaV1LauncherRuntimeReceipt);
    std::unique_ptr<ZorvaV1LauncherFullStartPackage> package(new (std::nothrow) ZorvaV1LauncherFullStartPackage);
    // The nothrow form of new gives null instead of throwing, so running out of memory ends as a
    // plain 0; whichever of the two was made is released by its unique_ptr.
    if (!runtime || !package) return 0;
    // The new record starts uninitialised, and this call clears it before filling it, so it must
    // come before the package is built.
    m11_zorva_runtime_receipt_from_state(view, runtime.get());
    ZorvaV1LauncherStartupSnapshot s;
    m11_zorva_runtime_startup_snapshot(view, &s);
    if (zorva_v1_launcher_startup_full_start_package_from_snapshot(runtime.get(), &s, 0,
                                                                   m11_zorva_startup_load_save_callback,
                                                                   const_cast<M11GameView *>(view),
                                                                   package.get()) != 1)
        return 0;
    zorva_v1_launcher_startup_full_start_package_export_presentation(
        package.get(), out->phase, sizeof out->phase, &out->startup_active, &out->startup_frame,
        out->startup_animation, sizeof out->startup_animation, &out->startup_animation_active,
        &out->title_frame, &out->title_frame_max, &out->title_ready);
    return 1;
}

// Like the other accessors, points into the store and is null before it exists. The contents count
// only when route_answer on the view is 1.
const ZorvaViewportHostRouteReceipt *m11_zorva_host_route(const M11GameView *view) {
    return view && view->zorva_game.host_caller ? &view->zorva_game.host_caller->route : nullptr;
}
