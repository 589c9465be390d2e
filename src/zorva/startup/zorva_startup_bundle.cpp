/*
 * Condenses the state of the startup into a launcher card and a larger bundle. A card is filled
 * either from a finished full-start package or, without one, from three flags about runtime, data
 * and version. The bundle call builds the package inside the bundle, then the presentation
 * commands, then the card, and copies the main results to its own top level. Each builder clears
 * its output first, so a refused call leaves defaults rather than earlier results. The text fields
 * are plain pointers, to literals or to text held elsewhere.
 */
#include <cstring>

#include "zorva/startup/zorva_startup_package.h"
#include "zorva/startup/zorva_title.h"

namespace {

int b(bool v) { return v ? 1 : 0; }

bool empty(const char *s) { return !s || !*s; }

const char *const k_missing_detail = "KNOWN SLOT, HASH COVERAGE STILL GROWING";

const char *m12_kind_name(int32_t kind) {
    static const char *const k[6] = {"invalid", "blocked-startup", "title-warning", "save-menu",
                                     "champion-menu", "menu-idle"};
    return kind >= 1 && kind <= 5 ? k[kind] : "invalid";
}

const char *command_kind_name(int32_t kind) {
    static const char *const k[8] = {"none", "title-background", "fill-rect", "outline-rect", "text",
                                     "portrait", "boot-title-frame", "warning-background"};
    return kind >= 1 && kind <= 7 ? k[kind] : "none";
}

// Lines of a card that is not ready: every derived line repeats the
// heading, status and detail.
void not_ready_lines(ZorvaV1LauncherM12StartupPackage *m) {
    // Copies pointers as they stand now, so heading, status_line and detail_line need their final
    // values before this runs.
    m->second_heading = m->heading;
    m->launch_status_line = m->card_status_line = m->status_line;
    m->launch_detail_line = m->detail_line;
    m->card_heading = m->heading;
}

// Keeps a failed build from leaving earlier commands in the caller's buffer. A null buffer or a
// capacity of 0 or less is skipped.
void zero_commands(ZorvaV1StartupPresentationCommand *commands, int32_t capacity) {
    if (!commands || capacity <= 0) return;
    for (int32_t i = 0; i < capacity; ++i) zorva_v1_startup_presentation_command_clear(&commands[i]);
}

}  // namespace

void zorva_v1_launcher_m12_startup_package_receipt_clear(ZorvaV1LauncherM12StartupPackage *m) {
    if (!m) return;
    std::memset(m, 0, sizeof *m);
    m->timing.warning_frames = zorva_v1_boot_warning_frames();
    // -1 marks a start frame as unset, because the 0 left by memset would read as a real frame
    // number. The copy entries 2 to 4 follow the same rule.
    m->timing.save_start = m->timing.champion_start = m->timing.runtime_start = -1;
    m->timing.copy[2] = m->timing.copy[3] = m->timing.copy[4] = -1;
    m->game_id = "zorva";
    m->title_name = "TK Zorva";
    m->scope = "Saturn boot, title, save, champions";
    m->capture_note = "warning 48f / title capture required";
    m->capture_status = "CAPTURE REQUIRED";
    m->capture_requirement = "AUTHENTIC TITLE, WARNING, SAVE, CHAMPION CAPTURE REQUIRED";
    m->menu_heading = "ZORVA TITLE MENU";
    m->receipts_heading = "ZORVA HOST-CALLER/FULL-START PACKAGE RECEIPTS";
    m->proof_heading = "ZORVA TIMING CAPTURE PROOF";
    m->kind_name = "invalid";
    m->first_command_kind_name = "none";
    m->heading = m->second_heading = "REQUIRED GAME DATA";
    m->status_line = m->launch_status_line = m->card_status_line = "DATA MISSING";
    m->detail_line = m->launch_detail_line = m->card_heading = k_missing_detail;
}

// Returns 1 for any package it is given, ready or not; ready_to_launch holds the verdict. With a
// null package it returns 0 and m keeps the cleared defaults.
int zorva_v1_launcher_m12_startup_package_from_full_start_package(const ZorvaV1LauncherFullStartPackage *p,
                                                                  ZorvaV1LauncherM12StartupPackage *m) {
    if (!m) return 0;
    zorva_v1_launcher_m12_startup_package_receipt_clear(m);
    if (!p) return 0;
    m->built = m->runtime_supported = 1;
    // Both flags come from one test: all three surfaces have to be present.
    m->game_data_present = m->version_verified =
        b(p->warning_surface && p->title_surface && p->gameover_surface);
    m->full_start_menu_ready = p->consumer_full_start_menu_ready;
    m->start_menu_ready = p->start_menu_ready;
    m->presentation_ready = p->consumer_presentation_ready;
    m->commands_attempted = p->commands_attempted;
    m->warning_frames = p->warning_frames;
    m->start_ready_frames = p->start_ready_frames;
    m->ready_frames = p->ready_frames;
    m->frames_until_start = p->frames_until_start;
    m->hold_frame = p->hold_frame;
    m->zero_word = p->second_zero;
    m->reveal_top = p->reveal_top;
    m->reveal_bottom = p->reveal_bottom;
    m->visible_lines = p->visible_lines;
    m->warning_surface = p->warning_surface;
    m->title_surface = p->title_surface;
    m->gameover_surface = p->gameover_surface;
    m->warning_owned = p->warning_owned;
    m->title_owned = p->title_owned;
    m->gameover_owned = p->gameover_owned;
    m->timing = p->timing;
    m->frames_consistent = p->frames_consistent;
    m->timing_ok = p->timing_ok;
    m->package_ready = p->package_ready;
    m->package_ready_without_hold = p->package_ready_without_hold;
    m->command_count = p->command_count;
    m->presentation_kind = p->presentation_kind;
    m->first_command_kind = p->first_command_kind;
    m->checks_total = 7;
    // These are the seven checks of checks_total, and a nonzero hold is enough to fail the whole.
    m->ready_to_launch = b(p->commands_attempted && p->commands_built && p->package_ready &&
                           p->package_ready_without_hold && p->frames_consistent && p->timing_ok && p->hold == 0);
    // This is not a running count: whether one check fails or six, the card shows 3 of 7.
    m->checks_passed = m->ready_to_launch ? 7 : 3;
    // The card borrows the package's text instead of copying it, so that text has to outlive the
    // card. Null or empty text falls back to a literal.
    m->status_line = !empty(p->consumer.status_message) ? p->consumer.status_message : "DATA MISSING";
    m->detail_line = !empty(p->consumer.full_start.missing_asset) ? p->consumer.full_start.missing_asset
                                                                  : k_missing_detail;
    m->heading = m->ready_to_launch ? "READY" : "ZORVA STARTUP";
    m->kind_name = m12_kind_name(m->presentation_kind);
    m->first_command_kind_name = command_kind_name(m->first_command_kind);
    if (m->ready_to_launch) {
        m->second_heading = "ZORVA TIMING CAPTURE PROOF";
        m->launch_status_line = m->card_status_line = "READY TO LAUNCH";
        m->launch_detail_line = m->card_heading = "ZORVA TITLE MENU";
    } else {
        not_ready_lines(m);
    }
    return 1;
}

// Fills the card when there is no package to read. No path here sets ready_to_launch, so the card
// can only say what is still lacking.
int zorva_v1_launcher_m12_startup_package_from_data_gate(int runtime_supported, int game_data_present,
                                                         int version_verified, ZorvaV1LauncherM12StartupPackage *m) {
    if (!m) return 0;
    zorva_v1_launcher_m12_startup_package_receipt_clear(m);
    const int32_t W = zorva_v1_boot_warning_frames(), S = zorva_v1_boot_start_ready_frames();
    m->built = 1;
    m->runtime_supported = b(runtime_supported);
    m->game_data_present = b(game_data_present);
    m->version_verified = b(version_verified);
    m->checks_total = 7;
    m->warning_frames = W;
    m->start_ready_frames = S;
    // The clear above has set timing.warning_frames and left leading and trailing at 0; the copies
    // depend on that order.
    m->timing.copy[0] = m->timing.leading;
    m->timing.copy[1] = m->timing.warning_frames;
    m->timing.start_ready_frames = S;
    m->timing.trailing_copy = m->timing.trailing;
    ZorvaTitleTiming t{};
    // If the title frame call fails, ready_frames and the fields below stay 0, and
    // frames_consistent then fails too, since it expects 102.
    if (zorva_v1_title_frame(S, 224, &t)) {
        m->ready_frames = S;
        m->frames_until_start = t.frames_until_start;
        m->hold_frame = t.hold_frame;
        m->zero_word = t.zero0;
        m->reveal_top = t.reveal_top;
        m->reveal_bottom = t.reveal_bottom;
        m->visible_lines = t.visible_lines;
    }
    if (m->runtime_supported) {
        // Both flags are already 0 or 1, so the sum counts them: data without a verified version
        // gives 1 of 7.
        m->checks_passed = m->game_data_present + m->version_verified;
        // The expected frame numbers are written out here, so a change in what the boot functions
        // return needs a change here as well, or the flag drops to 0.
        m->frames_consistent = b(m->warning_frames == 48 && m->start_ready_frames == 102 && m->ready_frames == 102);
        m->timing_ok = b(m->timing.leading == 0 && m->timing.warning_frames == m->warning_frames &&
                         m->timing.trailing == 0);
        // Without data neither branch applies, and the DATA MISSING text from the clear remains
        // even when version_verified is 1.
        if (m->game_data_present && m->version_verified) {
            m->status_line = "RUNTIME RECEIPT REQUIRED";
            m->detail_line = "CANONICAL ZORVA DATA MUST REACH THE RUNTIME";
            m->heading = "CANONICAL RUNTIME RECEIPT";
        } else if (m->game_data_present) {
            m->status_line = "VERSION MISSING";
            m->detail_line = "SELECTED VERSION IS NOT VERIFIED";
            m->heading = "SELECTED VERSION";
        }
        m->presentation_kind = 1;
        m->kind_name = "blocked-startup";
    } else {
        m->status_line = "UNSUPPORTED";
        m->detail_line = "RUNTIME NOT WIRED";
        m->heading = "SUPPORTED RUNTIME";
        // presentation_kind is still 0 from the clear, which gives the name "invalid".
        m->kind_name = m12_kind_name(m->presentation_kind);
    }
    m->first_command_kind_name = command_kind_name(m->first_command_kind);
    not_ready_lines(m);
    return 1;
}

void zorva_v1_launcher_startup_receipt_bundle_clear(ZorvaV1LauncherStartupReceiptBundle *bundle) {
    if (!bundle) return;
    std::memset(bundle, 0, sizeof *bundle);
    // The nested clears must follow the memset, because they set defaults other than zero, such as
    // the card's -1 start frames and its text.
    zorva_v1_launcher_startup_full_start_package_receipt_clear(&bundle->package);
    zorva_v1_launcher_m12_startup_package_receipt_clear(&bundle->m12);
    bundle->chosen_start_frame = bundle->chosen_start_frame_copy = -1;
    bundle->kind_name = "invalid";
    bundle->first_command_kind_name = "none";
    bundle->status_name = "STARTUP";
    bundle->status_message = "blocked-startup";
}

// Returns 1 once the package is built, even if the launch is blocked, so callers have to read
// ready_to_launch and launch_blocked. On failure both the bundle and the command buffer are reset.
int zorva_v1_launcher_startup_receipt_bundle_from_runtime_state(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *commands, int32_t capacity,
    ZorvaV1LauncherStartupReceiptBundle *bundle) {
    zorva_v1_launcher_startup_receipt_bundle_clear(bundle);
    // The package is filled in the bundle's own record rather than in a
    // copy on the stack: the same result without a second large record.
    if (!bundle || zorva_v1_launcher_startup_full_start_package_from_runtime_state(runtime, s, token, load, user,
                                                                                   &bundle->package) != 1) {
        // Clears a second time because the failed call may have filled part of the package. With a
        // null bundle the clear returns at once.
        zorva_v1_launcher_startup_receipt_bundle_clear(bundle);
        zero_commands(commands, capacity);
        return 0;
    }
    const ZorvaV1LauncherFullStartPackage &p = bundle->package;
    const int n = zorva_v1_launcher_build_full_start_package_commands(s, &p, commands, capacity);
    // Has to run before the lines below that read m12. The card judges by the package's own
    // commands_built; n is only stored in the bundle.
    zorva_v1_launcher_m12_startup_package_from_full_start_package(&p, &bundle->m12);
    bundle->presentation_kind = p.presentation_kind;
    bundle->first_command_kind = p.first_command_kind;
    bundle->package_command_count = p.command_count;
    bundle->command_capacity = capacity;
    bundle->commands_built = n;
    bundle->route_frame = p.route_frame;
    bundle->ready_frames = p.ready_frames;
    bundle->ready = p.ready;
    bundle->frames_consistent = p.frames_consistent;
    bundle->timing_ok = p.timing_ok;
    // Kinds 2, 3 and 4 are named title-warning, save-menu and champion-menu, and each takes its
    // own start frame with the matching entry of timing.copy. With kind 3 and a save_start of 102,
    // chosen_start_frame becomes 102. Other kinds keep the -1 from the clear.
    switch (p.presentation_kind) {
    case 2:
        bundle->chosen_start_frame = p.timing.warning_frames;
        bundle->chosen_start_frame_copy = p.timing.copy[1];
        break;
    case 3:
        bundle->chosen_start_frame = p.timing.save_start;
        bundle->chosen_start_frame_copy = p.timing.copy[2];
        break;
    case 4:
        bundle->chosen_start_frame = p.timing.champion_start;
        bundle->chosen_start_frame_copy = p.timing.copy[3];
        break;
    default: break;
    }
    bundle->warning_shown = p.warning_shown;
    bundle->zero_word = p.second_zero;
    bundle->presentation_ready = p.consumer_presentation_ready;
    bundle->full_start_menu_ready = p.consumer_full_start_menu_ready;
    bundle->package_commands_built = p.commands_built;
    bundle->ready_to_launch = b(bundle->m12.ready_to_launch);
    // Not simply the opposite of ready_to_launch: a package that passes the card's checks but is
    // marked blocked sets both flags to 1.
    bundle->launch_blocked = b(!bundle->m12.ready_to_launch || p.blocked);
    bundle->hold = p.hold;
    bundle->kind_name = bundle->m12.kind_name;
    bundle->first_command_kind_name = bundle->m12.first_command_kind_name;
    bundle->status_name = p.status_name;
    bundle->status_message = p.status_message;
    return 1;
}

int zorva_v1_launcher_startup_receipt_bundle_from_snapshot(
    const ZorvaV1LauncherRuntimeReceipt *runtime, const ZorvaV1LauncherStartupSnapshot *s, int32_t token,
    ZorvaV1StartupLoadSave load, void *user, ZorvaV1StartupPresentationCommand *commands, int32_t capacity,
    ZorvaV1LauncherStartupReceiptBundle *bundle) {
    // A null snapshot ends here in the same state as a failed build, before the load callback can
    // be used.
    if (!s) {
        zorva_v1_launcher_startup_receipt_bundle_clear(bundle);
        zero_commands(commands, capacity);
        return 0;
    }
    return zorva_v1_launcher_startup_receipt_bundle_from_runtime_state(runtime, s, token, load, user, commands,
                                                                       capacity, bundle);
}
