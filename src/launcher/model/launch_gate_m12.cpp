/*
 * Works out how far a launcher title is from being startable, and whether it may be launched.
 * M12_StartupMenu_GetBootReadiness builds a readiness record from the asset scan and the selected
 * edition. M12_StartupMenu_GetLaunchGate starts from that record, withholds data while a scan is
 * open, and looks for another matched edition when the selected one is not verified. Three helpers
 * rewrite the record in place, and the gate needs them in a fixed order: mark the edition, apply
 * the tk1 capture, then apply the title handoff. The label getters recompute everything on each
 * call, and only the receipt setter at the end writes to the menu.
 */
#include "launcher/model/launch_gate_m12.h"

#include <cstring>

#include "shared/media/asset_status_m12.h"
#include "tk1v2/rqz_v22_famg.h"
#include "tk1v2/rqz_v22_manifest.h"
#include "launcher/model/startup_menu_m12.h"
#include "launcher/model/startup_scan_m12.h"
#include "tk1v2/tk1_v22_receipt.h"

namespace {

const char k_offline[] = "OFFLINE";

// A null on either side counts as different, so a record without a game id matches no title.
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }

const char *tr(const M12StartupMenu *menu, const char *english) {
    return M12_StartupMenu_Translate(menu, english);
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// missing_stages is derived, so every change to done_stages has to be followed by this call or the
// two masks disagree. With required 0b111 and done 0b101 the result is 0b010.
void recompute_missing(M12BootReadiness *r) { r->missing_stages = r->required_stages & ~r->done_stages; }

const char *manifest_ready_label(const M12FullStartManifest *m) { return m ? m->ready_label : "READY"; }
const char *manifest_sequence(const M12FullStartManifest *m) { return m ? m->sequence_label : "VERIFIED DATA READY"; }

// The entry's title slot, or -1 when the entry is not a title with one.
int32_t title_slot(const M12StartupMenu *menu, int32_t entry, const M12LauncherEntry **out_entry) {
    if (!menu || entry < 0 || entry >= M12_LAUNCHER_ENTRY_COUNT) return -1;
    const M12LauncherEntry *e = &menu->entries[entry];
    if (e->kind != M12_ENTRY_TITLE) return -1;
    const int32_t slot = M12_StartupMenu_GetGameOptionsSlot(e->game_id);
    // The entry is handed out only together with a valid slot. On failure the caller's pointer
    // keeps its old value, so the slot has to be tested first.
    if (slot >= 0 && out_entry) *out_entry = e;
    return slot;
}

bool required_file_ready(const M12AssetStatus &status, uint64_t index) {
    // The found flag alone is not enough: a record with an empty path or an empty digest also
    // counts as not ready.
    const M12RequiredFileStatus *f = M12_AssetStatus_GetRequiredFile(&status, "tk1", index);
    return f && f->found && f->path[0] && f->md5[0];
}

// V2.2 needs its modern art ready for titles A and B; every other title
// (and an unready pack) falls back to V2.1.
bool modern_presentation_ready(const M12StartupMenu *menu, const char *game_id) {
    const char *folder = M12_AssetStatus_GetRuntimeDataDir(&menu->asset_status, game_id);
    if (same(game_id, "tk1")) {
        Tk1V22RealArtGate state{};
        return tk1_v22_real_art_runtime_gate_refresh_pc34(folder, &state) == 1;
    }
    if (same(game_id, "rqz")) {
        // The two queries below take no folder, so both manifest paths have to be set first. Both
        // packs must pass; one finished pack still means a fallback.
        rqz_v22_set_manifest_path(folder);
        rqz_v22_famg_set_manifest_path(folder);
        return rqz_v22_modern_assets_available() == 1 && rqz_v22_famg_is_finished_real() == 1;
    }
    return false;
}

}  // namespace

// The number that closes each row is added to three base steps to give steps_total: tk2 with 3 has
// 6 steps, the rows with 4 have 7. A title without a row is counted as if it had 4 and gets
// generic labels.
const M12FullStartManifest kM12FullStartManifests[5] = {
    {"tk1", "FULL START READY", "SWSH, TITLE, ENTRANCE, HOC", "TK1 FULL START", "TK1 MEDIA + ENTRANCE + HOC RECEIPTS",
     "TK1 HOC RENDER CAPTURE PROOF", 4},
    {"rqz", "BOOT READY", "SWSH, TITLE, ENTRANCE, UTILITY", "RQZ BOOT PATH", "RQZ STARTUP CAPTURE RECEIPT",
     "RQZ TITLE + HUD CAPTURE PROOF", 4},
    {"tk2", "START MENU READY", "TITLE, SAVE MENU, FIRST HUD", "TK2 START MENU", "TK2 STARTUP HOST VIEW RECEIPT",
     "TK2 TITLE TIMING CAPTURE PROOF", 3},
    {"zorva", "TITLE MENU READY", "TITLE, WARNING, SAVE, CHAMPIONS", "ZORVA TITLE MENU",
     "ZORVA HOST-CALLER/FULL-START PACKAGE RECEIPTS", "ZORVA TIMING CAPTURE PROOF", 4},
    {"veskar", "TRACK 02 READY", "TRACK 02, TITLE, STAGE, SOUL ROOM", "VESKAR TRACK 02",
     "VESKAR FULL START HOST VIEW RECEIPT", "VESKAR TRACK 02 REAL GRAPHICS PROOF", 4},
};

const M12FullStartManifest *m12_full_start_manifest(const char *game_id) {
    for (const M12FullStartManifest &m : kM12FullStartManifests) {
        if (same(m.game_id, game_id)) return &m;
    }
    return nullptr;
}

int m12_architecture_launchable(const char *game_id, int32_t architecture) {
    // Two separate ranges are accepted, so an architecture value between or outside them is
    // refused, and a new enum value is let in or not by its position. Inside the ranges the one
    // exception is rqz on PC.
    const bool in_range = (architecture >= M12_ARCH_PC && architecture <= M12_ARCH_MACINTOSH) ||
                          (architecture >= M12_ARCH_PC_ENGINE && architecture <= M12_ARCH_APPLE_IIGS);
    if (!in_range) return 0;
    return architecture == M12_ARCH_PC && same(game_id, "rqz") ? 0 : 1;
}

int m12_version_architecture_launchable(const char *game_id, int32_t version_index) {
    return m12_architecture_launchable(game_id, M12_AssetStatus_GetVersionArchitecture(game_id, version_index));
}

// The version returned may be one the scan did not match, so callers have to look at its matched
// flag as well as test for null.
const M12AssetVersionStatus *m12_selected_version_status(const M12StartupMenu *menu, int32_t slot) {
    if (!menu || slot < 0 || slot >= M12_LAUNCHER_GAME_SLOTS) return nullptr;
    const M12GameOptions &options = menu->game_options[slot];
    if (options.version_index < 0) return nullptr;
    const char *game_id = m12_game_id_for_slot(slot);
    const M12AssetVersionStatus *v = M12_AssetStatus_GetVersion(&menu->asset_status, game_id, options.version_index);
    if (!v) return nullptr;
    const int32_t architecture = M12_AssetStatus_GetVersionArchitecture(game_id, options.version_index);
    if (!m12_architecture_launchable(game_id, architecture)) return nullptr;
    // The platform rules apply only to a matched version. An explicit platform must be the
    // version's own, while AUTO accepts only the first matched version: with version_index 2 and
    // the first match at 1 the result is null, which leaves the gate to search for an edition
    // itself.
    if (v->matched) {
        if (options.architecture != M12_ARCH_AUTO && options.architecture != architecture) return nullptr;
        if (options.architecture == M12_ARCH_AUTO &&
            M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, game_id, M12_ARCH_AUTO) !=
                options.version_index) {
            return nullptr;
        }
    }
    return v;
}

// Upgrades a record once the gate has found a matched edition for it. A second call does nothing,
// so no step is counted twice. With data verified and 1 of 7 steps done, the edition makes 2 and
// the source 3; for titles other than tk1 a ready capture then sets all 7.
void m12_boot_readiness_mark_version_ready(M12BootReadiness *r) {
    if (!r || !r->valid || r->edition_verified) return;
    r->edition_verified = 1;
    r->done_stages |= M12_STAGE_EDITION;
    if (r->steps_done < r->steps_total) ++r->steps_done;
    if (r->data_verified) {
        r->source_data_ready = 1;
        if (!(r->done_stages & M12_STAGE_SOURCE)) {
            r->done_stages |= M12_STAGE_SOURCE;
            if (r->steps_done < r->steps_total) ++r->steps_done;
        }
        // Each later stage holds only while the one before it does.
        r->runtime_ready = r->runtime_wired ? 1 : 0;
        r->startup_path_ready = r->runtime_ready && r->startup_path_available ? 1 : 0;
        r->capture_ready = r->startup_path_ready && r->capture_receipt_available ? 1 : 0;
        // Bits are cleared as well as set, so done_stages follows the three flags even when a
        // stage was claimed before this call.
        const int32_t links[3] = {r->runtime_ready, r->startup_path_ready, r->capture_ready};
        const int32_t bits[3] = {M12_STAGE_RUNTIME, M12_STAGE_STARTUP_PATH, M12_STAGE_CAPTURE};
        for (int i = 0; i < 3; ++i) {
            if (links[i]) {
                r->done_stages |= bits[i];
            } else {
                r->done_stages &= ~bits[i];
            }
        }
    }
    recompute_missing(r);
    const M12FullStartManifest *m = m12_full_start_manifest(r->game_id);
    // tk1 returns before the READY labels below. The capture helper, which the gate calls next,
    // decides whether the capture stage and those labels are set.
    if (same(r->game_id, "tk1")) {
        // Title A's capture is proven only by its own receipt.
        r->capture_ready = 0;
        r->done_stages &= ~M12_STAGE_CAPTURE;
        recompute_missing(r);
        return;
    }
    if (r->data_verified && r->capture_ready) {
        r->steps_done = r->steps_total;
        r->status = manifest_ready_label(m);
        r->detail = manifest_sequence(m);
        r->stage_label = "READY";
        r->stage_detail = r->capture_proof_label;
    }
}

// Turns the stored capture receipt into the capture stage of tk1 and leaves other titles alone. It
// reads data_verified, edition_verified and startup_path_ready, so these must be settled before
// the call.
void m12_apply_tk1_hoc_startup_capture_package(const M12StartupMenu *menu, M12BootReadiness *r) {
    if (!menu || !r || !same(r->game_id, "tk1")) return;
    const bool file0 = required_file_ready(menu->asset_status, 0);
    const bool file1 = required_file_ready(menu->asset_status, 1);
    Tk1HocCaptureInput in{};
    in.game_id = "tk1";
    in.media_verified = r->data_verified && r->edition_verified ? 1 : 0;
    in.startup_path_ready = r->startup_path_ready;
    in.file0_ready = file0;
    in.file1_ready = file1;
    const M12Tk1HocCaptureReceipt &receipt = menu->tk1_hoc_capture_receipt;
    // Without a stored receipt, ownership and import stay null from the initialisation above, and
    // the capture check gets the file flags but no proof. The pointers borrow from the menu;
    // nothing is copied.
    if (receipt.present) {
        in.ownership = &receipt.ownership;
        in.import = &receipt.import;
    }
    Tk1HocCaptureFields fields{};
    tk1_v1_startup_hoc_m12_capture_fields_pc34(&in, &fields);
    r->capture_facts = fields;
    r->capture_ready = r->capture_receipt_available && fields.complete ? 1 : 0;
    const M12FullStartManifest *m = m12_full_start_manifest("tk1");
    if (r->capture_ready) {
        r->done_stages |= M12_STAGE_CAPTURE;
        r->steps_done = r->steps_total;
        r->stage_label = "READY";
        r->stage_detail = r->capture_proof_label;
        r->status = manifest_ready_label(m);
        r->detail = manifest_sequence(m);
    } else {
        r->done_stages &= ~M12_STAGE_CAPTURE;
        // This wording survives only when the gate makes the call.
        // M12_StartupMenu_GetBootReadiness writes all four labels again after its own call.
        r->stage_label = r->stage_detail = "TK1 HOC RELEASE APP CAPTURE";
    }
    recompute_missing(r);
}

void m12_boot_readiness_use_m11_title_handoff(const M12StartupMenu *menu, M12BootReadiness *r) {
    // The game view starts these titles at their title screen, so the
    // later stages are not claimed.
    if (!r || !r->valid || !r->runtime_supported || same(r->game_id, "tk1")) return;
    const int32_t both = r->data_verified && r->edition_verified ? 1 : 0;
    r->runtime_ready = r->startup_path_ready = r->capture_ready = 0;
    r->done_stages &= ~(M12_STAGE_SOURCE | M12_STAGE_RUNTIME | M12_STAGE_STARTUP_PATH | M12_STAGE_CAPTURE);
    if (both) r->done_stages |= M12_STAGE_SOURCE;
    r->source_data_ready = both;
    // The count is rebuilt instead of adjusted, so repeated calls give the same number: with both
    // checks passed it is 1 + 1 + 1 = 3, out of 7 for a four-stage title. required_stages stays
    // whole, so runtime, startup path and capture appear in missing_stages.
    r->steps_done = r->data_verified + r->edition_verified + both;
    recompute_missing(r);
    if (both) {
        r->status = tr(menu, "TITLE START AVAILABLE");
        r->detail = tr(menu, "MENU AND CAPTURE PROOFS NOT READY");
        r->stage_label = tr(menu, "TITLE START");
        r->stage_detail = tr(menu, "VERIFIED SOURCE DATA");
    }
}

// Returns 1 even for an entry that is not a title; that record has valid 0 and OFFLINE labels, so
// callers have to test valid and not just the return value. Only a null out gives 0.
int M12_StartupMenu_GetBootReadiness(const M12StartupMenu *menu, int32_t entry, M12BootReadiness *out) {
    if (!out) return 0;
    M12BootReadiness r{};
    r.stage_label = r.stage_detail = r.status = r.detail = k_offline;
    const M12LauncherEntry *e = nullptr;
    const int32_t slot = title_slot(menu, entry, &e);
    if (slot < 0) {
        *out = r;
        return 1;
    }
    const M12FullStartManifest *m = m12_full_start_manifest(e->game_id);
    r.valid = 1;
    r.game_id = e->game_id;
    r.runtime_supported = 1;
    r.data_verified = M12_AssetStatus_GameAvailable(&menu->asset_status, e->game_id) ? 1 : 0;
    const M12AssetVersionStatus *v = m12_selected_version_status(menu, slot);
    r.edition_verified = v && v->matched ? 1 : 0;
    r.runtime_wired = r.startup_path_available = r.capture_receipt_available = r.runtime_supported;
    r.required_stages = M12_STAGES_ALL;
    r.steps_total = 3 + (m ? m->startup_stage_count : 4);
    r.startup_path_label = m ? m->startup_path_label : "BOOT PATH";
    r.startup_receipt_label = m ? m->startup_receipt_label : "BOOT RECEIPT";
    r.capture_proof_label = m ? m->capture_proof_label : "PACKAGED CAPTURE PROOF";
    // Verified data and a verified edition claim every stage at first. The two helpers called
    // below then take back what is not proven: the capture of a tk1 without a complete receipt,
    // and the runtime, startup path and capture stages of the other titles.
    if (r.data_verified && r.edition_verified) {
        r.runtime_ready = r.source_data_ready = r.startup_path_ready = r.capture_ready = 1;
        r.done_stages = M12_STAGES_ALL;
        r.steps_done = r.steps_total;
    } else if (r.data_verified) {
        r.steps_done = 1;
        r.done_stages = M12_STAGE_DATA;
    } else if (r.edition_verified) {
        r.steps_done = 1;
        r.done_stages = M12_STAGE_EDITION;
    }
    recompute_missing(&r);
    m12_apply_tk1_hoc_startup_capture_package(menu, &r);
    // The labels name the first thing that is absent, data before edition. The handoff has to
    // follow this block, because it replaces the READY wording for titles other than tk1.
    if (!r.data_verified) {
        r.status = "DATA MISSING";
        r.detail = M12_AssetStatus_GameHasCompleteHashSet(e->game_id) ? "HASHED, BUT FILES ARE MISSING"
                                                                      : "GAME DATA NOT FOUND";
        r.stage_label = r.stage_detail = "REQUIRED GAME DATA";
    } else if (!r.edition_verified) {
        r.status = "VERSION MISSING";
        r.detail = "SELECTED VERSION IS NOT VERIFIED";
        r.stage_label = r.stage_detail = "SELECTED VERSION";
    } else {
        r.status = manifest_ready_label(m);
        r.detail = manifest_sequence(m);
        r.stage_label = "READY";
        r.stage_detail = r.capture_ready ? r.capture_proof_label : r.startup_receipt_label;
    }
    m12_boot_readiness_use_m11_title_handoff(menu, &r);
    *out = r;
    return 1;
}

int M12_StartupMenu_GetLaunchGate(const M12StartupMenu *menu, int32_t entry, M12LaunchGate *out) {
    if (!out) return 0;
    M12LaunchGate g{};
    g.matched_edition = -1;
    g.status = g.detail = k_offline;
    g.entry_index = entry;
    const M12LauncherEntry *e = nullptr;
    const int32_t slot = title_slot(menu, entry, &e);
    if (slot < 0) {
        // The null menu forces the offline record, so the readiness inside the gate agrees with
        // the gate's own OFFLINE labels.
        M12_StartupMenu_GetBootReadiness(nullptr, entry, &g.readiness);
        *out = g;
        return 1;
    }
    const char *game_id = e->game_id;
    const M12GameOptions &options = menu->game_options[slot];
    M12BootReadiness &r = g.readiness;
    g.valid = 1;
    M12_StartupMenu_GetBootReadiness(menu, entry, &r);
    g.renderer_backend_available = M12_StartupMenu_RendererBackendAvailable(menu->renderer_backend);
    // A stored mode outside 0 to 3 is pulled to the nearest end, so 7 becomes 3. Only mode 3 needs
    // the art check; when that fails the effective mode drops to 2, the requested one is kept for
    // comparison, and the launch is not blocked.
    g.requested_presentation = g.effective_presentation = clamp(options.presentation_mode, 0, 3);
    g.presentation_launchable = 1;
    if (g.requested_presentation == 3 && !modern_presentation_ready(menu, game_id)) {
        g.effective_presentation = 2;
        g.presentation_fell_back = 1;
    }
    g.data_ready = r.data_verified;
    // While the startup scan is pending or running, a title's data is withheld until its own bit
    // is in startup_scan_completed. Titles whose bit is already set pass this test while the rest
    // are still being scanned.
    if ((menu->startup_scan_pending || menu->startup_scan_running) &&
        !(menu->startup_scan_completed & m12_deferred_game_bit(game_id))) {
        r.data_verified = g.data_ready = 0;
        r.status = "SCANNING GAME DATA";
        r.detail = "CHECKING ORIGINAL FILE CANDIDATES";
    }
    // The scan result of tk1 holds for one dungeon language. After a language change it says
    // nothing about the newly selected one, so data is withheld until both agree and no rescan is
    // queued. This test comes after the startup scan test and replaces its wording. A mismatch
    // with no job and nothing queued is reported as a cancelled or failed scan.
    if (same(game_id, "tk1") &&
        (menu->asset_status.tk1_dungeon_language != m12_tk1_dungeon_language(menu) || menu->language_rescan_queued)) {
        r.data_verified = g.data_ready = 0;
        if (menu->data_dir_scan_job || menu->language_rescan_queued) {
            r.status = "SCANNING GAME DATA";
        } else {
            r.status = menu->data_dir_scan_cancelled ? "DATA SCAN CANCELLED" : "DATA SCAN FAILED";
        }
        r.detail = "GAME AVAILABILITY WAS NOT UPDATED";
    }
    g.edition_ready = r.edition_verified;
    g.runtime_ready = r.runtime_ready;
    g.startup_path_ready = r.startup_path_ready;
    g.capture_ready = r.capture_ready;
    const bool titles_a_to_c = slot <= 2;
    if (g.data_ready && !g.edition_ready) {
        const int32_t architecture = options.architecture;
        const M12AssetVersionStatus *chosen =
            options.version_index >= 0
                ? M12_AssetStatus_GetVersion(&menu->asset_status, game_id, options.version_index)
                : nullptr;
        const int32_t chosen_arch =
            chosen ? M12_AssetStatus_GetVersionArchitecture(game_id, options.version_index) : M12_ARCH_AUTO;
        // An explicit, consistent platform choice of titles A-C is the
        // player's: the gate does not swap in another edition behind it.
        const bool explicit_choice = titles_a_to_c && architecture != M12_ARCH_AUTO && chosen &&
                                     m12_architecture_launchable(game_id, chosen_arch) &&
                                     chosen_arch == architecture;
        if (!explicit_choice) {
            // The edition found here goes into matched_edition only; the player's options stay as
            // they are. The launch intent reads that field when it picks its own edition.
            const int32_t found =
                M12_AssetStatus_FindFirstMatchedVersionForArchitecture(&menu->asset_status, game_id, architecture);
            if (found >= 0 && m12_version_architecture_launchable(game_id, found)) {
                g.matched_edition = found;
                g.edition_ready = 1;
                // The order matters. Marking settles the edition and startup path and clears the
                // tk1 capture, the capture helper reads those and may set the capture again, and
                // the handoff trims the other titles. The gate's flags were copied before these
                // changes, so they are copied again afterwards.
                m12_boot_readiness_mark_version_ready(&r);
                m12_apply_tk1_hoc_startup_capture_package(menu, &r);
                m12_boot_readiness_use_m11_title_handoff(menu, &r);
                g.runtime_ready = r.runtime_ready;
                g.startup_path_ready = r.startup_path_ready;
                g.capture_ready = r.capture_ready;
            }
        }
    }
    const bool tk1 = same(game_id, "tk1");
    // A title other than tk1 carries these three flags as 0 from here, whether its edition was
    // verified at once or matched above, so its launch is announced as a title start.
    if (!tk1 && g.data_ready && g.edition_ready) {
        m12_boot_readiness_use_m11_title_handoff(menu, &r);
        g.runtime_ready = g.startup_path_ready = g.capture_ready = 0;
    }
    // The first unmet condition chooses the wording: data, then renderer backend, then edition,
    // and in those cases may_launch stays 0. A pending capture does not hold tk1 back, since it is
    // proven only after the first present.
    if (!g.data_ready) {
        g.status = r.status;
        g.detail = r.detail;
    } else if (!g.renderer_backend_available) {
        g.status = tr(menu, "RENDERER BACKEND UNAVAILABLE");
        g.detail = M12_StartupMenu_GetRendererBackendLabel(menu);
    } else if (!g.edition_ready) {
        const M12AssetVersionStatus *v =
            M12_AssetStatus_GetVersion(&menu->asset_status, game_id, options.version_index);
        const char *label = v ? (v->label ? v->label : v->short_label) : nullptr;
        g.status = "SELECTED VERSION NOT FOUND";
        g.detail = label ? label : "UNKNOWN";
    } else {
        g.may_launch = 1;
        if (!tk1 && !g.capture_ready) {
            g.status = tr(menu, "TITLE START AVAILABLE");
            g.detail = tr(menu, "VERIFIED TITLE START; MENU AND CAPTURE STILL GATED");
        } else {
            g.status = "READY TO LAUNCH";
            if (tk1 && r.capture_receipt_available && !g.capture_ready) {
                g.detail = "TK1 HOC CAPTURE WILL BE PROVEN AFTER FIRST PRESENT";
            } else {
                g.detail = r.stage_detail ? r.stage_detail : r.startup_path_label;
            }
        }
    }
    *out = g;
    return 1;
}

// r needs no initial value, because a call with a non-null out fills the whole record. An entry
// that is not a title leaves valid at 0 and so reads OFFLINE.
const char *M12_StartupMenu_GetEntryBootStatusLabel(const M12StartupMenu *menu, int32_t entry) {
    M12BootReadiness r;
    M12_StartupMenu_GetBootReadiness(menu, entry, &r);
    return r.valid && r.status ? r.status : k_offline;
}

const char *M12_StartupMenu_GetEntryBootDetailLabel(const M12StartupMenu *menu, int32_t entry) {
    M12BootReadiness r;
    M12_StartupMenu_GetBootReadiness(menu, entry, &r);
    return r.valid && r.detail ? r.detail : k_offline;
}

const char *M12_StartupMenu_GetEntryCaptureProofLabel(const M12StartupMenu *menu, int32_t entry) {
    M12BootReadiness r;
    M12_StartupMenu_GetBootReadiness(menu, entry, &r);
    return r.valid && r.capture_proof_label ? r.capture_proof_label : "PACKAGED CAPTURE PROOF";
}

// This text comes from the gate and not from the boot record alone, so open scans, the renderer
// backend and a substituted edition all affect it. Each call runs the full gate, including the art
// check when mode 3 is requested.
const char *M12_StartupMenu_GetEntryLaunchStatusLabel(const M12StartupMenu *menu, int32_t entry) {
    M12LaunchGate gate;
    M12_StartupMenu_GetLaunchGate(menu, entry, &gate);
    return gate.valid && gate.status ? gate.status : k_offline;
}

const char *M12_StartupMenu_GetEntryLaunchDetailLabel(const M12StartupMenu *menu, int32_t entry) {
    M12LaunchGate gate;
    M12_StartupMenu_GetLaunchGate(menu, entry, &gate);
    return gate.valid && gate.detail ? gate.detail : k_offline;
}

// Backends 3 and 4 have entries in the label table but count as unavailable; the gate then shows
// that label as the detail of the refusal.
int M12_StartupMenu_RendererBackendAvailable(int32_t backend) { return backend < 3 ? 1 : 0; }

const char *M12_StartupMenu_GetRendererBackendLabel(const M12StartupMenu *menu) {
    return menu ? g_rendererBackendLabels[clamp(menu->renderer_backend, 0, 4)] : "AUTO";
}

// The stored receipt is cleared before the new one is checked, so a refused receipt also drops the
// earlier one. A null or absent receipt is a plain reset and returns 1, while 0 means a null menu
// or a refused proof. Because of the early clear, receipt must not point at the menu's own copy.
int M12_StartupMenu_SetTK1HoCPresentedCaptureReceipt(M12StartupMenu *menu, const M12Tk1HocCaptureReceipt *receipt) {
    if (!menu) return 0;
    menu->tk1_hoc_capture_receipt = M12Tk1HocCaptureReceipt{};
    if (!receipt || !receipt->present) return 1;
    // Only a capture published over the whole route whose chain is the one
    // its ownership receipt owns is kept.
    M12Tk1HocCaptureReceipt kept = *receipt;
    // The check writes its result into the local copy, so the menu receives the receipt only after
    // the import succeeded, was marked imported and the ownership is ready.
    if (!tk1_v1_startup_hoc_presented_capture_m12_import_receipt_pc34("tk1", &receipt->publish,
                                                                      receipt->ownership.chain_hash, &kept.import) ||
        !kept.import.imported || !receipt->ownership.ready) {
        return 0;
    }
    menu->tk1_hoc_capture_receipt = kept;
    return 1;
}
