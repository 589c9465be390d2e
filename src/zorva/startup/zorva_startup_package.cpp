/*
 * Builds the full-start package, a record of which start-up screen to present, whether it is ready
 * and what timing it claims. Control runs in layers: a consumer receipt is made from the runtime
 * receipt and the snapshot, the package copies its results, picks one presentation kind and makes
 * a trial build of that kind's commands to count them. A later call builds the commands again into
 * the caller's buffer, but only if the package passed its readiness flags. The snapshot passed
 * then should be the one the package was made from, since the package stores just the kind and not
 * the commands. Output records are cleared before any work, so a failed call does not leave
 * results of an earlier one.
 */
#include "zorva/startup/zorva_startup_package.h"

#include <cstring>
#include <memory>
#include <new>

#include "zorva/startup/zorva_title.h"

namespace {

// Capacity of the local command arrays; a trial build cannot report more commands than fit here.
constexpr int32_t k_commands = 80;

int b(bool v) { return v ? 1 : 0; }

bool empty(const char *s) { return !s || !*s; }

bool same(const char *a, const char *c) { return a && c && std::strcmp(a, c) == 0; }

// Uses the command's own clear function because a cleared command is not all zero bytes: its
// image, row and slot are -1.
void zero_commands(ZorvaV1StartupPresentationCommand *commands, int32_t capacity) {
    if (!commands || capacity <= 0) return;
    for (int32_t i = 0; i < capacity; ++i) zorva_v1_startup_presentation_command_clear(&commands[i]);
}

// Kind 1 and unknown kinds share the blocked name. The texts matter beyond display, because the
// package compares them with the consumer's kind name.
const char *kind_name(int32_t kind) {
    switch (kind) {
    case 2: return "title-warning";
    case 3: return "save-menu";
    case 4: return "champion-menu";
    case 5: return "startup-menu";
    default: return "blocked-startup";
    }
}

// Cuts the text to fit and terminates it: "title" into 4 bytes becomes "tit". A null source gives
// an empty string, and a null or zero-sized target is skipped.
void copy_text(char *to, size_t size, const char *from) {
    if (!to || size == 0) return;
    size_t n = from ? std::strlen(from) : 0;
    if (n >= size) n = size - 1;
    if (n) std::memcpy(to, from, n);
    to[n] = '\0';
}

// The commands of one presentation kind, as the package chose it.
int build_kind(const ZorvaV1LauncherStartupSnapshot &s, int32_t kind, ZorvaV1StartupPresentationCommand *commands,
               int32_t capacity) {
    switch (kind) {
    case 2: return zorva_v1_startup_presentation_build_title(s.title_frame, commands, capacity);
    case 3: return zorva_v1_launcher_startup_presentation_build_save_from_runtime_state(&s, commands, capacity);
    case 4:
        return zorva_v1_launcher_startup_presentation_build_champion_from_runtime_state(&s, commands, capacity);
    // Kinds 1 and 5 have no commands of their own, so a blocked package and a plain startup menu
    // both end with a count of 0.
    default: return 0;
    }
}

}  // namespace

void zorva_v1_launcher_startup_full_start_consumer_receipt_clear(ZorvaV1LauncherFullStartConsumerReceipt *c) {
    if (!c) return;
    // The memset comes first so that the nested clear functions can then put their own cleared
    // values on top of the zeros.
    std::memset(c, 0, sizeof *c);
    zorva_v1_launcher_startup_full_start_receipt_clear(&c->full_start);
    zorva_v1_launcher_startup_title_handoff_receipt_clear(&c->title_handoff);
    zorva_v1_launcher_startup_menu_presentation_receipt_clear(&c->presentation);
    zorva_v1_startup_save_route_receipt_clear(&c->save_route);
}

// Fills the consumer receipt for whichever screen the snapshot shows. A return of 1 means that the
// full-start receipt could be made, not that a screen was built; the caller has to look at the
// built flags for that.
int zorva_v1_launcher_startup_full_start_consumer_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherFullStartConsumerReceipt *c) {
    zorva_v1_launcher_startup_full_start_consumer_receipt_clear(c);
    std::unique_ptr<ZorvaV1LauncherRuntimeReceipt> rebuilt;
    // A caller may pass no runtime receipt; one is then made from the snapshot and lives on the
    // heap until this function returns. If the allocation or the build fails, runtime stays null
    // and the check below returns 0.
    if (!runtime && s) {
        rebuilt.reset(new (std::nothrow) ZorvaV1LauncherRuntimeReceipt);
        if (rebuilt && zorva_v1_launcher_build_runtime_receipt_from_startup_state(s, rebuilt.get()) == 1)
            runtime = rebuilt.get();
    }
    if (!s || !c || !runtime) return 0;
    ZorvaV1LauncherFullStartReceipt &f = c->full_start;
    if (zorva_v1_launcher_startup_full_start_receipt_from_runtime_state(runtime, s, &f) != 1) return 0;
    c->presentation_ready = b(f.presentation_ready);
    c->full_start_menu_ready = b(f.full_start_menu_ready);
    c->status_shown = b(f.host.apply_kind == 1);
    c->presentation_kind = f.presentation_kind ? f.presentation_kind : "blocked-startup";
    // The host's texts win when they are not empty; otherwise the receipt's own are used.
    c->status_name = !empty(f.host.status_name) ? f.host.status_name : f.status_name;
    c->status_message = !empty(f.host.status_message) ? f.host.status_message : f.status_message;
    // Without a ready full-start menu the summary fields above are the whole result, and the
    // return is still 1. The screen receipts stay cleared.
    if (!f.full_start_menu_ready) return 1;
    // One branch runs, with title before save select before champion select. For a title the
    // presentation receipt is therefore never built, which the package relies on when it chooses a
    // kind.
    if (s->title) {
        c->title_handoff_built =
            b(zorva_v1_launcher_startup_title_handoff_receipt_from_runtime_state(s, token, &c->title_handoff) == 1);
        // The figure depends on the screen: the title's ready value here, the number of commands
        // in the two menu branches.
        if (c->title_handoff_built) c->screen_figure = c->title_handoff.title_ready;
    } else if (s->save_select) {
        ZorvaV1StartupPresentationCommand commands[k_commands];
        c->presentation_built = b(zorva_v1_launcher_startup_save_presentation_receipt_from_runtime_state(
                                      s, commands, k_commands, &c->presentation) == 1);
        if (c->presentation_built) c->screen_figure = c->presentation.command_count;
        // The save route is built whether or not the presentation succeeded, so the two built
        // flags have to be read separately.
        c->save_route_built = b(zorva_v1_launcher_startup_save_route_receipt_from_runtime_state(
                                    s, token, load, user, &c->save_route) == 1);
        if (c->save_route_built) {
            c->save_row_count = c->save_route.row_count;
            c->save_selected_row = c->save_route.selected_row;
        }
    } else if (s->champion_select) {
        ZorvaV1StartupPresentationCommand commands[k_commands];
        c->presentation_built = b(zorva_v1_launcher_startup_champion_presentation_receipt_from_runtime_state(
                                      s, commands, k_commands, &c->presentation) == 1);
        if (c->presentation_built) c->screen_figure = c->presentation.command_count;
    }
    return 1;
}

int zorva_v1_launcher_startup_full_start_consumer_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherFullStartConsumerReceipt *c) {
    // The receipt is cleared even without a snapshot, so the caller sees the blocked state and not
    // old contents.
    if (!s) {
        zorva_v1_launcher_startup_full_start_consumer_receipt_clear(c);
        return 0;
    }
    return zorva_v1_launcher_startup_full_start_consumer_from_runtime_state(runtime, s, token, load, user, c);
}

void zorva_v1_launcher_startup_full_start_package_receipt_clear(ZorvaV1LauncherFullStartPackage *p) {
    if (!p) return;
    std::memset(p, 0, sizeof *p);
    zorva_v1_launcher_startup_full_start_consumer_receipt_clear(&p->consumer);
    p->ready_frames = 0;
    // Start frames use -1 for "no start recorded", because 0 would read as a real frame. Slots 2
    // to 4 of the copy mirror the save, champion and runtime starts and so need the same value.
    p->timing.save_start = p->timing.champion_start = p->timing.runtime_start = -1;
    p->timing.copy[2] = p->timing.copy[3] = p->timing.copy[4] = -1;
    p->presentation_kind_name = p->consumer_kind_name = "blocked-startup";
}

// Fills the package in dependent steps: consumer, phase and route texts, copied flags, boot
// timing, kind, trial commands, timing proof, readiness. Returns 0 if a pointer is missing or the
// consumer fails. A blocked start still returns 1, with blocked set and kind 1.
int zorva_v1_launcher_startup_full_start_package_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherFullStartPackage *p) {
    zorva_v1_launcher_startup_full_start_package_receipt_clear(p);
    if (!s || !p) return 0;
    // The consumer is built in place inside the package, so c and f below refer to the package's
    // own storage.
    ZorvaV1LauncherFullStartConsumerReceipt &c = p->consumer;
    if (zorva_v1_launcher_startup_full_start_consumer_from_runtime_state(runtime, s, token, load, user, &c) != 1)
        return 0;
    const ZorvaV1LauncherFullStartReceipt &f = c.full_start;

    // Zero-filled so that the whole-array copies below carry no stray stack bytes after the
    // terminator.
    char phase[ZORVA_STARTUP_TEXT_SIZE] = {}, route[ZORVA_STARTUP_TEXT_SIZE] = {};
    zorva_v1_startup_presentation_receipt(s->title, s->save_select, s->champion_select, s->title_frame, phase,
                                          sizeof phase, &p->phase_active, &p->phase_frame, route, sizeof route,
                                          &p->route_active, &p->route_frame, &p->ready_frames, &p->ready);
    std::memcpy(p->phase, phase, sizeof phase);
    std::memcpy(p->route, route, sizeof route);

    p->warning_surface = f.warning_surface;
    p->title_surface = f.title_surface;
    p->gameover_surface = f.gameover_surface;
    p->warning_owned = f.warning_owned;
    p->title_owned = f.title_owned;
    p->gameover_owned = f.gameover_owned;
    p->full_presentation_ready = f.presentation_ready;
    p->consumer_presentation_ready = c.presentation_ready;
    p->consumer_full_start_menu_ready = c.full_start_menu_ready;
    p->start_menu_ready = f.start_menu_ready;
    p->level_sound_ready = f.level_sound_ready;
    p->save_menu_ready = f.save_menu_ready;
    p->champion_menu_ready = f.champion_menu_ready;
    p->hold = f.hold;
    p->consumer_kind_name = c.presentation_kind;
    p->blocker_status = f.blocker_status;
    p->missing_asset = f.missing_asset;
    p->status_name = c.status_name;
    p->status_message = c.status_message;

    const int32_t W = zorva_v1_boot_warning_frames(), S = zorva_v1_boot_start_ready_frames();
    p->warning_frames = W;
    p->start_ready_frames = S;
    ZorvaBootTiming t{};
    // Boot timing is taken only while the title is up; for other screens these fields keep their
    // cleared zeros.
    if (s->title && zorva_v1_boot_frame(s->title_frame, ZORVA_TITLE_PLANE_HEIGHT, &t)) {
        p->boot_phase_frame = t.phase_frame;
        // During the warning the wait is counted from the current frame: with S at 100 and
        // title_frame 30 it is 70. After the warning the boot timing supplies its own figure.
        p->frames_until_start = t.warning ? S - s->title_frame : t.frames_until_start;
        p->hold_frame = t.hold_frame;
        p->second_zero = t.zero1;
        p->reveal_top = t.reveal_top;
        p->reveal_bottom = t.reveal_bottom;
        p->visible_lines = t.visible_lines;
        p->warning_shown = b(t.warning);
    }

    p->commands_attempted = 1;
    p->presentation_kind = 1;
    p->first_command_kind = 0;
    ZorvaV1StartupPresentationCommand commands[k_commands];
    // A nonzero hold closes the menus here, so kinds 3, 4 and 5 can be reached only with hold at
    // 0.
    const bool menus_open = c.presentation_ready && c.full_start_menu_ready && p->hold == 0 &&
                            f.full_start_menu_ready;
    int32_t kind = 1;
    // A title whose surface is not owned falls past this test. As the consumer builds no
    // presentation for a title, it then ends as kind 5 if the menus are open and as blocked
    // otherwise.
    if (s->title && p->title_owned) {
        kind = 2;
        p->title_chosen = 1;
    } else if (menus_open && s->save_select && c.presentation_built && c.presentation.kind == 1) {
        kind = 3;
        p->save_chosen = 1;
        p->timing.save_start = S;
    } else if (menus_open && s->champion_select && c.presentation_built && c.presentation.kind == 2) {
        kind = 4;
        p->champion_chosen = 1;
        p->timing.champion_start = S;
    } else if (menus_open) {
        kind = 5;
        p->startup_menu_chosen = 1;
    } else {
        p->blocked = 1;
    }
    p->presentation_kind = kind;
    if (kind >= 2 && kind <= 4) {
        // A trial build into the local array, of which just the count and the first command's kind
        // are kept. A negative result counts as no commands.
        const int n = build_kind(*s, kind, commands, k_commands);
        p->command_count = n > 0 ? n : 0;
        p->commands_built = b(p->command_count > 0);
        p->title_commands_built = kind == 2 ? p->commands_built : 0;
        p->save_commands_built = kind == 3 ? p->commands_built : 0;
        p->champion_commands_built = kind == 4 ? p->commands_built : 0;
        if (p->command_count > 0) {
            p->first_command_kind = commands[0].kind;
            // A warning background as the first title command shows the warning.
            if (kind == 2) p->warning_shown = b(p->warning_shown || commands[0].kind == 7);
        }
    }

    ZorvaV1LauncherTimingProofBlock &tb = p->timing;
    tb.leading = 0;
    tb.warning_frames = W;
    tb.trailing = 0;
    // Must come after the kind choice, which sets the save or champion start. The order has to
    // match the slots that the clear function sets to -1; for a save start the copy reads 0, W, S,
    // -1, -1.
    const int32_t first_five[5] = {tb.leading, tb.warning_frames, tb.save_start, tb.champion_start,
                                   tb.runtime_start};
    std::memcpy(tb.copy, first_five, sizeof tb.copy);
    tb.start_ready_frames = S;
    tb.trailing_copy = tb.trailing;
    // W and S were stored in the first two fields a few steps earlier, so the comparison that can
    // fail is ready_frames, which came from the presentation receipt.
    p->frames_consistent = b(p->warning_frames == W && p->start_ready_frames == S && p->ready_frames == S);
    // A start frame is acceptable when unset (-1) or exactly the start-ready frame; a frame just
    // before or after it fails.
    auto start_ok = [&](int32_t frame) { return frame == -1 || frame == p->start_ready_frames; };
    p->timing_ok = b(tb.leading == 0 && tb.trailing == 0 && tb.warning_frames == W && start_ok(tb.save_start) &&
                     start_ok(tb.champion_start) && start_ok(tb.runtime_start));

    p->presentation_kind_name = kind_name(kind);
    // A missing consumer name fails. A title package also accepts "startup-menu" from the
    // consumer, besides its own "title-warning".
    p->kind_match = b(c.presentation_kind && (same(c.presentation_kind, p->presentation_kind_name) ||
                                              (kind == 2 && same(c.presentation_kind, "startup-menu"))));
    // The title does not wait for the menu flags. It needs its commands, both surfaces owned and
    // no hold, so the two ready flags are equal here.
    if (kind == 2) {
        p->package_ready = p->package_ready_without_hold =
            b(p->commands_built && p->warning_owned && p->title_owned && p->hold == 0 && p->frames_consistent &&
              p->timing_ok);
    } else if (c.presentation_ready && c.full_start_menu_ready && p->start_menu_ready && p->frames_consistent &&
               p->timing_ok) {
        p->package_ready = p->kind_match;
        p->package_ready_without_hold = b(p->kind_match && p->hold == 0);
    }
    return 1;
}

int zorva_v1_launcher_startup_full_start_package_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherFullStartPackage *p) {
    if (!s) {
        zorva_v1_launcher_startup_full_start_package_receipt_clear(p);
        return 0;
    }
    return zorva_v1_launcher_startup_full_start_package_from_runtime_state(runtime, s, token, load, user, p);
}

int zorva_v1_launcher_startup_full_start_package_export_presentation(
    const ZorvaV1LauncherFullStartPackage *p, char *phase, size_t phase_size, int32_t *phase_active,
    int32_t *phase_frame, char *route, size_t route_size, int32_t *route_active, int32_t *route_frame,
    int32_t *ready_frames, int32_t *ready) {
    if (!p) return 0;
    // The extra byte stays zero, so the text is terminated even if the stored array is full. The
    // second memcpy overwrites the whole text area, so nothing of the phase remains in the route.
    char bounded[ZORVA_STARTUP_TEXT_SIZE + 1] = {};
    std::memcpy(bounded, p->phase, ZORVA_STARTUP_TEXT_SIZE);
    copy_text(phase, phase_size, bounded);
    std::memcpy(bounded, p->route, ZORVA_STARTUP_TEXT_SIZE);
    copy_text(route, route_size, bounded);
    // Null outputs are skipped, so a caller can ask for just the values it wants.
    if (phase_active) *phase_active = p->phase_active;
    if (phase_frame) *phase_frame = p->phase_frame;
    if (route_active) *route_active = p->route_active;
    if (route_frame) *route_frame = p->route_frame;
    if (ready_frames) *ready_frames = p->ready_frames;
    if (ready) *ready = p->ready;
    return 1;
}

int zorva_v1_launcher_build_full_start_package_commands(const ZorvaV1LauncherStartupSnapshot *s,
                                                        const ZorvaV1LauncherFullStartPackage *p,
                                                        ZorvaV1StartupPresentationCommand *commands,
                                                        int32_t capacity) {
    // Cleared before the checks, so a refused call leaves cleared commands in the buffer instead
    // of old ones.
    zero_commands(commands, capacity);
    // package_ready alone is not enough: a startup menu can have it with no commands built, and a
    // held start can have it with hold set.
    if (!s || !p || !commands || capacity <= 0 || !p->commands_built || !p->package_ready ||
        !p->package_ready_without_hold || p->hold != 0)
        return 0;
    const int n = build_kind(*s, p->presentation_kind, commands, capacity);
    return n > 0 ? n : 0;
}

// Makes the package and then the real commands. A return of 1 says the package exists; the caller
// must read command_count to learn whether there is something to draw.
int zorva_v1_launcher_startup_full_start_package_build_commands_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *commands, int32_t capacity,
    ZorvaV1LauncherFullStartPackage *p) {
    if (zorva_v1_launcher_startup_full_start_package_from_runtime_state(runtime, s, token, load, user, p) != 1) {
        // The package step does not know the caller's buffer, so on failure it has to be cleared
        // here.
        zero_commands(commands, capacity);
        return 0;
    }
    const int n = zorva_v1_launcher_build_full_start_package_commands(s, p, commands, capacity);
    // Replaces the trial count with the count for the caller's capacity, which may be smaller or
    // 0. The built flags for title, save and champion keep the trial result. p cannot be null
    // here, as the package call returns 0 for that.
    p->command_count = n;
    p->commands_built = b(n > 0);
    p->first_command_kind = commands && n > 0 ? commands[0].kind : 0;
    return 1;
}

int zorva_v1_launcher_startup_full_start_package_build_commands_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *commands, int32_t capacity,
    ZorvaV1LauncherFullStartPackage *p) {
    if (!s) {
        zorva_v1_launcher_startup_full_start_package_receipt_clear(p);
        zero_commands(commands, capacity);
        return 0;
    }
    return zorva_v1_launcher_startup_full_start_package_build_commands_from_runtime_state(
        runtime, s, token, load, user, commands, capacity, p);
}
