// Title E's start-up screens in the game view: the view's start-up values
// travel to the launcher code as a snapshot and come back as receipts; the
// title's retail menu answers keys and presses; a new game enters the
// dungeon; and the start-up host caller's receipt is refreshed into
// storage the view owns. Main thread only.
#pragma once
#include <cstdint>

struct M11GameView;
struct M11BootProbeReceipt;
struct ZorvaFramebuffer;
struct ZorvaV1LauncherRuntimeReceipt;
struct ZorvaV1LauncherStartupSnapshot;
struct ZorvaV1StartupHostActionReceipt;
struct ZorvaV1StartupHostReceipt;
struct ZorvaV1StartupPresentationCommand;
struct ZorvaViewportHostRouteReceipt;

enum : int32_t {
    M11_ZORVA_PRESENTATION_COMMANDS = 80,
    M11_ZORVA_VIEWPORT_ENTRIES = 48,
};

// What the last host caller refresh left for the frame: the presentation
// commands and the viewport's picture; null before any refresh.
const ZorvaV1StartupPresentationCommand *m11_zorva_host_presentation(const M11GameView *view);
const ZorvaFramebuffer *m11_zorva_host_view_picture(const M11GameView *view);
const ZorvaViewportHostRouteReceipt *m11_zorva_host_route(const M11GameView *view);

// The view's start-up values as the launcher's snapshot (cleared first).
void m11_zorva_runtime_startup_snapshot(const M11GameView *view, ZorvaV1LauncherStartupSnapshot *out);
// Copies each value the receipt sets and shows its status; 1 redraw, 2
// back to the launcher, 0 nothing (also for a missing receipt).
int m11_zorva_apply_startup_receipt(M11GameView *view, const ZorvaV1StartupHostReceipt *receipt);
// The launcher's runtime receipt built from the view; 0 without an engine
// (the receipt then zeroed).
int m11_zorva_runtime_receipt_from_state(const M11GameView *view, ZorvaV1LauncherRuntimeReceipt *out);
// Renders the engine's level into the store's viewport and keeps its
// dungeon host route in the view; the route facts reset otherwise.
void m11_zorva_update_viewport_host_route(M11GameView *view);

// The retail new game from the title menu: 1 handled (the dungeon entered,
// or the title menu back with a "ZORVA START" status); 0 without an engine.
int m11_zorva_start_retail_new_game(M11GameView *view);
// A start-up action's receipt: its save row or champion cursor, then its
// host part as m11_zorva_apply_startup_receipt; 0 for null.
int m11_zorva_apply_startup_action_receipt(M11GameView *view,
                                           const ZorvaV1StartupHostActionReceipt *receipt);
// The save-select screen's keys; 0 when it is not shown.
int m11_zorva_startup_handle_save_input(M11GameView *view, uint32_t token);
// Builds the start-up host caller's receipt for the token into the view's
// store and mirrors its facts; 1 when built. Never changes the engine.
int m11_zorva_refresh_startup_host_caller(M11GameView *view, int32_t token);
// Whether the last refresh blocks drawing: it failed, or its caller is not
// ready.
int m11_zorva_startup_render_blocked(const M11GameView *view);
// Why a start could not be presented.
const char *m11_zorva_startup_render_blocker_message(const M11GameView *view);
// The start-up half of title E's keys: the title and its menu, the save
// select and the host caller. -1 when no start-up screen holds the keys,
// else 0, 1 redraw or 2 back to the launcher.
int m11_zorva_startup_handle_input(M11GameView *view, uint32_t token);
// A press on the title menu: its label chosen, then taken as confirm. 0
// when no start-up screen takes presses.
int m11_zorva_startup_handle_press(M11GameView *view, int32_t x, int32_t y);
// One idle step of the start-up screens; -1 when none is shown, else the
// result (the animation result when the step asks for nothing).
int m11_zorva_startup_idle(M11GameView *view, int animation);
void m11_zorva_free_host_caller(M11GameView *view);
// The boot probe's phase, start-up frame, animation and title facts as
// the start package exports them; 0 (nothing written) without an engine.
int m11_zorva_boot_receipt_export(const M11GameView *view, M11BootProbeReceipt *out);
