// What the host finally consumes from title E's start-up: the full start
// consumer (the full start receipt with the receipt of the screen that
// shows), and the full start package (presentation texts, boot timing
// facts, owner facts, the timing proof block, and which presentation may
// be drawn now with the commands to draw it).
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/startup/zorva_startup_full_start.h"

// Gathers the start-up state into nested receipts, each holding the one before it by value: the
// consumer sits in the package, and the package sits in the bundle beside the launcher card. A
// caller provides the record and a builder fills it from the runtime receipt and the snapshot,
// with a token and a load callback passed along. Drawing commands are not stored in any of these
// records; they go to an array the caller supplies, while the records keep counts and the first
// command's kind. The card builder and the command builder take a package as const input, so a
// package has to be filled before either is called.
struct ZorvaV1LauncherFullStartConsumerReceipt {
    ZorvaV1LauncherFullStartReceipt full_start;
    ZorvaV1LauncherTitleHandoffReceipt title_handoff;
    ZorvaV1LauncherMenuPresentationReceipt presentation;
    ZorvaV1StartupSaveRouteReceipt save_route;
    // One flag for each of title_handoff, presentation and save_route, so a reader can tell a
    // built receipt from one left unfilled. full_start has no such flag here; its own route field
    // carries 0 for invalid.
    int32_t title_handoff_built, presentation_built, save_route_built;
    int32_t presentation_ready, full_start_menu_ready, status_shown;
    int32_t screen_figure;
    int32_t save_row_count, save_selected_row;
    const char *presentation_kind, *status_name, *status_message;
};

// Size in bytes including the terminator, so a phase or route text has at most 31 characters.
enum : int32_t { ZORVA_STARTUP_TEXT_SIZE = 32 };

// The boot timing proof: a leading word, the warning frames, the
// save-start, champion-start and runtime-start frames and a trailing word.
struct ZorvaV1LauncherTimingProofBlock {
    int32_t leading, warning_frames, save_start, champion_start, runtime_start, trailing;
    // trailing has its own trailing_copy below, which leaves these five for the other words of the
    // block.
    int32_t copy[5];
    int32_t start_ready_frames;
    int32_t trailing_copy;
};

struct ZorvaV1LauncherFullStartPackage {
    ZorvaV1LauncherFullStartConsumerReceipt consumer;
    // Held as arrays, so copying the package copies these texts too. The const char pointers
    // further down are copied as addresses only, and their strings must outlive every copy.
    char phase[ZORVA_STARTUP_TEXT_SIZE], route[ZORVA_STARTUP_TEXT_SIZE];
    // These numbers and the two texts above are what the export function hands out, in the same
    // order.
    int32_t phase_active, phase_frame, route_active, route_frame, ready_frames, ready;
    int32_t warning_frames, start_ready_frames;
    int32_t boot_phase_frame, frames_until_start, hold_frame, second_zero, reveal_top, reveal_bottom,
        visible_lines;
    int32_t warning_surface, title_surface, gameover_surface, warning_owned, title_owned, gameover_owned;
    ZorvaV1LauncherTimingProofBlock timing;
    // The last two differ by the hold: a package may be ready yet held, and the command builder
    // gives 0 commands until package_ready_without_hold is set.
    int32_t frames_consistent, timing_ok, kind_match, package_ready, package_ready_without_hold;
    int32_t full_presentation_ready, consumer_presentation_ready, consumer_full_start_menu_ready;
    int32_t start_menu_ready, level_sound_ready, save_menu_ready, champion_menu_ready, hold;
    int32_t commands_attempted, commands_built, command_count;
    // Only three screens have a built flag. The start-up menu, kind 5, has a chosen flag below but
    // none here.
    int32_t title_commands_built, save_commands_built, champion_commands_built, blocked;
    int32_t title_chosen, save_chosen, champion_chosen, startup_menu_chosen, warning_shown;
    // Not the numbering of the nested menu presentation receipt's kind: save select is 3 here but
    // 1 there, and champion select is 4 here but 2 there. Comparing the two directly would mix up
    // screens.
    int32_t presentation_kind;  // 1 none, 2 title-warning, 3 save-menu, 4 champion-menu, 5 startup-menu
    int32_t first_command_kind;
    const char *presentation_kind_name, *consumer_kind_name, *blocker_status, *missing_asset;
    const char *status_name, *status_message;
};

void zorva_v1_launcher_startup_full_start_consumer_receipt_clear(ZorvaV1LauncherFullStartConsumerReceipt *c);
int zorva_v1_launcher_startup_full_start_consumer_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherFullStartConsumerReceipt *c);
// Has the same parameter list as the runtime-state form, so the compiler cannot catch one called
// in place of the other.
int zorva_v1_launcher_startup_full_start_consumer_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherFullStartConsumerReceipt *c);

void zorva_v1_launcher_startup_full_start_package_receipt_clear(ZorvaV1LauncherFullStartPackage *p);
// Takes no command array, so a caller that wants to draw must either pass the filled package to
// the command builder or use the build_commands form below.
int zorva_v1_launcher_startup_full_start_package_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherFullStartPackage *p);
int zorva_v1_launcher_startup_full_start_package_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1LauncherFullStartPackage *p);
// Each text buffer comes with its own size. Buffers of ZORVA_STARTUP_TEXT_SIZE bytes can hold
// either stored text whole.
int zorva_v1_launcher_startup_full_start_package_export_presentation(
    const ZorvaV1LauncherFullStartPackage *p, char *phase, size_t phase_size, int32_t *phase_active,
    int32_t *phase_frame, char *route, size_t route_size, int32_t *route_active, int32_t *route_frame,
    int32_t *ready_frames, int32_t *ready);
// The package's presentation commands into the array (zeroed first); the
// number built, 0 unless the package is ready without a hold.
int zorva_v1_launcher_build_full_start_package_commands(const ZorvaV1LauncherStartupSnapshot *snapshot,
                                                        const ZorvaV1LauncherFullStartPackage *p,
                                                        ZorvaV1StartupPresentationCommand *commands,
                                                        int32_t capacity);
// Fills the package and the caller's command array in one call, so both come from the same
// snapshot.
int zorva_v1_launcher_startup_full_start_package_build_commands_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity, ZorvaV1LauncherFullStartPackage *p);
int zorva_v1_launcher_startup_full_start_package_build_commands_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity, ZorvaV1LauncherFullStartPackage *p);

// ---- the launcher card of title E and the receipt bundle ----

struct ZorvaV1LauncherM12StartupPackage {
    int32_t built, runtime_supported, game_data_present, version_verified;
    int32_t full_start_menu_ready, start_menu_ready, presentation_ready, commands_attempted;
    int32_t ready_to_launch;
    int32_t checks_total, checks_passed;
    int32_t warning_frames, start_ready_frames, ready_frames;
    int32_t frames_until_start, hold_frame, zero_word, reveal_top, reveal_bottom, visible_lines;
    int32_t warning_surface, title_surface, gameover_surface, warning_owned, title_owned, gameover_owned;
    // A separate copy of the timing block by value: changing the package's block afterwards does
    // not change the card's.
    ZorvaV1LauncherTimingProofBlock timing;
    int32_t frames_consistent, timing_ok, package_ready, package_ready_without_hold;
    int32_t command_count, presentation_kind, first_command_kind;
    const char *game_id, *title_name, *scope, *capture_note, *capture_status, *capture_requirement;
    const char *menu_heading, *receipts_heading, *proof_heading;
    const char *kind_name, *first_command_kind_name;
    const char *heading, *second_heading, *status_line, *detail_line;
    const char *launch_status_line, *launch_detail_line, *card_status_line, *card_heading;
};

// Nests the whole package, consumer and full start receipt by value, so it is large, and the
// ownership receipt embeds it again. Several outer fields, such as ready_frames and timing_ok,
// also exist inside package; code that changes one must keep the other in step.
struct ZorvaV1LauncherStartupReceiptBundle {
    ZorvaV1LauncherFullStartPackage package;
    ZorvaV1LauncherM12StartupPackage m12;
    int32_t presentation_kind, first_command_kind;
    // Only the numbers are kept here, so whoever needs the commands themselves must also keep the
    // array passed to the builder.
    int32_t package_command_count, command_capacity, commands_built;
    int32_t route_frame;
    int32_t ready_frames, ready, frames_consistent, timing_ok;
    int32_t chosen_start_frame, chosen_start_frame_copy;
    int32_t warning_shown, zero_word;
    int32_t presentation_ready, full_start_menu_ready;
    int32_t package_commands_built;
    int32_t ready_to_launch, launch_blocked;
    int32_t hold;
    const char *kind_name, *first_command_kind_name, *status_name, *status_message;
};

void zorva_v1_launcher_m12_startup_package_receipt_clear(ZorvaV1LauncherM12StartupPackage *m);
// Works from the package alone, with no runtime receipt or snapshot.
int zorva_v1_launcher_m12_startup_package_from_full_start_package(const ZorvaV1LauncherFullStartPackage *p,
                                                                  ZorvaV1LauncherM12StartupPackage *m);
// Makes a card from three facts without a full start package. All three are plain ints in a row,
// so swapped arguments compile silently; their order matches the card's fields.
int zorva_v1_launcher_m12_startup_package_from_data_gate(int runtime_supported, int game_data_present,
                                                         int version_verified, ZorvaV1LauncherM12StartupPackage *m);
void zorva_v1_launcher_startup_receipt_bundle_clear(ZorvaV1LauncherStartupReceiptBundle *bundle);
// The card needs no separate call by the caller, since the bundle has room for both it and the
// package.
int zorva_v1_launcher_startup_receipt_bundle_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity, ZorvaV1LauncherStartupReceiptBundle *bundle);
int zorva_v1_launcher_startup_receipt_bundle_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *snapshot,
    int32_t token, ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity, ZorvaV1LauncherStartupReceiptBundle *bundle);
