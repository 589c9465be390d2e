#include "gameview/rqz/rqz_start_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/fsp_paths.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_fnv.h"
#include "shared/video/presentation_modes_m11.h"
#include "gameview/rqz/rqz_amiga_title_m11.h"
#include "gameview/rqz/rqz_atari_st_title_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "gameview/rqz/rqz_dsa_handoff_m11.h"
#include "gameview/rqz/rqz_fmtowns_title_m11.h"
#include "gameview/compositor/rqz/rqz_live_frame_m11.h"
#include "gameview/compositor/rqz/rqz_startup_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "rqz/media/rqz_v1_atari_animation_sources.h"
#include "rqz/startup/rqz_v1_startup_assets.h"
#include "rqz/startup/rqz_v1_startup_sequence.h"
#include "rqz/startup/rqz_v1_startup_visual_capture.h"
#include "tk1v2/rqz_v2_runtime.h"

namespace {

// Whether the start being applied resumes a save (which skips every
// edition's own start-up); set around the start-edition call.
bool s_resuming = false;

// The launch has entered the game: the view runs it from here on (a plain
// start shows the title and the entrance in front of it first).
int default_start_edition(M11GameView *view) {
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    if (!profile || profile->state != RQZ_BOOT_STATE_IN_GAME || !m11_rqz_install_runtime_queries(view)) {
        m11_set_status(view, "RQZ STARTUP", "RUNTIME NOT AVAILABLE");
        return 0;
    }
    view->rqz.startup_active = 0;
    view->rqz.runtime_entered = 1;
    // Without its live frame the game still runs; its frames stay black.
    m11_rqz_live_begin(view);
    m11_set_status(view, "RQZ", "READY");
    // A plain start of an Amiga edition plays its own start-up first (a
    // failure keeps its status); a resumed save still makes the edition's
    // hand-off, unseen.
    return m11_rqz_begin_amiga_startup(view, !s_resuming && m11_rqz_startup_shown());
}

const M11RqzStartupLayerOps k_layer = {
    rqz_v1_boot_startup_launch_alloc_with_variant_pc34,
    rqz_v1_boot_startup_launch_alloc_with_verified_graphics_pc34,
    rqz_v1_boot_startup_launch_detach_runtime_pc34,
    rqz_v1_boot_startup_launch_free,
    default_start_edition,
};
M11RqzStartupLayerOps s_layer = k_layer;

bool has_text(const char *s) { return s && *s; }
bool same(const char *a, const char *b) { return a && b && std::strcmp(a, b) == 0; }
const char *text_or(const char *s, const char *fallback) { return has_text(s) ? s : fallback; }

uint32_t fnv1a(uint32_t h, const void *data, size_t size) {
    return gk_fnv1a32_update(h, data, size);
}

constexpr uint32_t kFnvStart = 0x811C9DC5u;

// The folder a path lies in, or the folder of its container for a path
// inside one ("container::member"); "" when it has none.
void folder_of(const char *path, char *out, size_t size) {
    out[0] = '\0';
    if (!has_text(path)) return;
    const char *member = std::strstr(path, "::");
    const size_t end = member ? (size_t)(member - path) : std::strlen(path);
    size_t slash = end;
    while (slash > 0 && path[slash - 1] != '/') --slash;
    if (slash < 2 || slash - 1 >= size) return;
    std::memcpy(out, path, slash - 1);
    out[slash - 1] = '\0';
}

// The Atari ST editions' title animation on the utility disk: looked for in
// the data folder, then beside the graphics file (or its disk image). Its
// source and the V-blanks it waits for are logged and kept, and the title
// plays in front of the game until its hand-off. 1 when the title began.
int open_atari_st_animation(M11GameView *view) {
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    char roots[2][FSP_PATH_MAX] = {"", ""};
    std::snprintf(roots[0], sizeof roots[0], "%s", profile->data_dir);
    folder_of(profile->graphics_path, roots[1], sizeof roots[1]);
    for (int i = 0; i < 2; ++i) {
        if (!roots[i][0] || (i == 1 && same(roots[0], roots[1]))) continue;
        RqzV1AtariStAnimationSession *session = nullptr;
        RqzV1AtariStAnimationTrace trace{};
        static uint8_t sounds[4 * RQZ_ANIMATION_SOUND_BYTES];
        uint64_t lengths[4] = {};
        if (rqz_v1_atari_st_animation_session_open(roots[i], &session, &trace, sounds, lengths) != 1) continue;
        RqzV1AtariStAnimationSource source{};
        const char *where = rqz_v1_atari_st_animation_discover(roots[i], &source) ? source.container : roots[i];
        view->rqz.waited_vblanks = trace.clock;
        m11_rqz_keep_atari_st_animation_sounds(view, &trace, sounds, lengths);
        std::fprintf(stderr, "glimmerak: rqz-atari-animation source=%s waited-vbl=%u\n", where, trace.clock);
        if (m11_rqz_begin_atari_st_title(view, session) != 1) {
            std::fputs("glimmerak: rqz-atari-animation cannot be shown\n", stderr);
            return 0;
        }
        m11_rqz_install_atari_st_title_presenter();
        m11_set_status(view, "RQZ STARTUP", "TITLE");
        return 1;
    }
    std::fprintf(stderr, "glimmerak: rqz-atari-animation unavailable asset=%s utility=%s\n",
                 roots[0][0] ? roots[0] : "-", roots[1][0] ? roots[1] : "-");
    return 0;
}

// The start-up hand-off each edition must have made before its game runs.
struct Handoff {
    bool ok;
    bool quiet;  // a failure without a line
    const char *variant_name;
    const char *name;
    uint32_t hash;
    const char *failure;
};

Handoff check_handoff(const M11GameView *view, int32_t variant, bool resume) {
    const M11GameViewRqzStartup &rqz = view->rqz;
    const RqzV1BootProfile *profile = rqz.boot_profile;
    const uint32_t profile_hash = profile ? profile->startup_handoff_hash : 0;
    Handoff h{true, false, "source-verified", "none", 0, nullptr};
    // A resumed Amiga 3.1 game skips the title, language screen and
    // entrance whose flags the plain start checks: like the Atari ST ones
    // it stands on the launch's own hand-off of the verified graphics and
    // dungeon, or no save would ever load on these editions.
    if (resume && (variant == 11 || variant == 12)) {
        return {profile_hash != 0, false, variant == 11 ? "rqz-amiga-a31e" : "rqz-amiga-a31m",
                "a31-f0435-resume", profile_hash, "glimmerak: RQZ Amiga resume handoff rejected\n"};
    }
    if (resume && (variant == 5 || variant == 6)) {
        return {profile_hash != 0, false, variant == 5 ? "rqz-amiga-a35e" : "rqz-amiga-a35m",
                "a35-f0435-resume", profile_hash, "glimmerak: RQZ Amiga resume handoff rejected\n"};
    }
    switch (variant) {
    case 3:
    case 4:
        h = {profile_hash != 0, false, "rqz-st20-21-en", "atari-st-animate-hmxcode", profile_hash,
             "glimmerak: RQZ Atari ST package handoff rejected\n"};
        break;
    case 11:
        h = {rqz.entrance_stage && !rqz.startup_sequence && profile_hash != 0, false, "rqz-amiga-a31e",
             "a31e-appb-bjeload-c03", profile_hash, "glimmerak: RQZ Amiga A31E C03 handoff rejected\n"};
        break;
    case 5:
        h = {rqz.entrance_stage && !rqz.startup_sequence && profile_hash != 0, false, "rqz-amiga-a35e",
             "a35e-appb-bjeload-c03", profile_hash, "glimmerak: RQZ Amiga A35E C03 handoff rejected\n"};
        break;
    case 6: {
        // The language screen the start decoded from APPB.HMX is the
        // hand-off's identity.
        const uint32_t hash = rqz.startup_sequence ? fnv1a(kFnvStart, rqz.amiga.frame, sizeof rqz.amiga.frame) : 0;
        h = {rqz.startup_sequence && hash != 0, false, "rqz-amiga-a35m", "a35m-appb-language", hash,
             "glimmerak: RQZ Amiga A35M APPB.HMX handoff rejected\n"};
        break;
    }
    case 12: {
        const uint32_t hash = rqz.amiga_titl_size ? fnv1a(kFnvStart, rqz.amiga_titl, rqz.amiga_titl_size) : 0;
        h = {rqz.startup_sequence && rqz.amiga_titl_size > 0 && hash != 0, rqz.amiga_titl_size == 0 || hash == 0,
             "rqz-amiga-a31m", "a31m-titl-dat", hash,
             "glimmerak: RQZ Amiga A31M/A33M TITL.DAT handoff rejected\n"};
        break;
    }
    case 9:
    case 10: {
        const char *name = variant == 9 ? "rqz-fmtowns-en" : "rqz-fmtowns-ja";
        if (resume) {
            h = {rqz.fmtowns_game_hash != 0, false, name, "f31-f0435-resume", rqz.fmtowns_game_hash,
                 "glimmerak: RQZ FM Towns F0435 handoff rejected\n"};
        } else {
            const bool bound = rqz.fmtowns_title.bound && rqz.fmtowns_title_hash != 0;
            h = {bound, false, name, "f31-title-anm", rqz.fmtowns_title_hash,
                 "glimmerak: RQZ FM Towns TITLE.ANM handoff rejected\n"};
        }
        break;
    }
    default: break;
    }
    return h;
}

}  // namespace

void M11_GameView_SetRqzStartupLayer(const M11RqzStartupLayerOps *ops) {
    s_layer = ops ? *ops : k_layer;
    if (!s_layer.alloc_with_variant) s_layer.alloc_with_variant = k_layer.alloc_with_variant;
    if (!s_layer.alloc_with_verified_graphics)
        s_layer.alloc_with_verified_graphics = k_layer.alloc_with_verified_graphics;
    if (!s_layer.detach_runtime) s_layer.detach_runtime = k_layer.detach_runtime;
    if (!s_layer.free_launch) s_layer.free_launch = k_layer.free_launch;
    if (!s_layer.start_edition) s_layer.start_edition = k_layer.start_edition;
}

int32_t m11_rqz_variant_for_edition(const char *md5, int japanese) {
    int32_t variant = japanese ? 10 : 0;
    if (!has_text(md5)) return variant;
    // The editions' digests come from the catalogue in force, so a test
    // catalogue's synthetic editions are told apart like the originals.
    const auto is = [md5](int32_t slot, int32_t count) {
        return M12_Catalogue_GameViewDigestIn(slot, count, md5) == 1;
    };
    if (!japanese) {
        if (is(M12_GVD_RQZ_VARIANT_10, 1)) variant = 10;
        else if (is(M12_GVD_RQZ_VARIANT_9, 1)) variant = 9;
        else if (is(M12_GVD_RQZ_VARIANT_4, 2)) variant = 4;
    }
    if (is(M12_GVD_RQZ_VARIANT_11, 1)) variant = 11;
    else if (is(M12_GVD_RQZ_VARIANT_12, 1)) variant = 12;
    else if (is(M12_GVD_RQZ_VARIANT_5, 1)) variant = 5;
    return variant;
}

uint32_t m11_rqz_package_identity(const char *media_md5, const char *edition) {
    uint32_t h = kFnvStart;
    if (media_md5) h = fnv1a(h, media_md5, std::strlen(media_md5));
    if (edition) h = fnv1a(h, edition, std::strlen(edition));
    return h <= 1 ? 1 : h;
}

int m11_rqz_apply_boot_runtime_receipt(M11GameView *view, const M11LaunchRequest *request,
                                       RqzV1BootRuntimeReceipt *receipt) {
    if (!view || !request || !receipt || !receipt->profile) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    rqz.package_identity = m11_rqz_package_identity(receipt->media_md5, receipt->edition);
    const int32_t mode = request->presentation_mode >= 0 && request->presentation_mode <= 3
                             ? request->presentation_mode
                             : 0;
    rqz_v2_presentation_mode_set_m12(mode);
    // The modern presentation runtime starts afresh for the game: V2.1 at
    // its own level, V2.2 at level 4; the original picture keeps it off.
    rqz_v2_runtime_cleanup();
    if (mode == 2) rqz_v2_runtime_init(2);
    if (mode == 3) rqz_v2_runtime_init(4);
    view->started = 1;
    view->kind = M11_GAME_KIND_RQZ;
    std::snprintf(view->edition_md5, sizeof view->edition_md5, "%s", receipt->media_md5);
    view->presentation_mode = mode;
    view->frame_width = request->frame_width;
    view->frame_height = request->frame_height;
    std::snprintf(view->title, sizeof view->title, "%s",
                  text_or(receipt->title, text_or(request->title, "REKZAAL")));
    std::snprintf(view->game_id, sizeof view->game_id, "%s",
                  text_or(receipt->game_id, text_or(request->game_id, "rqz")));
    std::snprintf(rqz.data_path, sizeof rqz.data_path, "%s", receipt->data_path);
    // The profile is the view's from here on, whatever follows.
    rqz.boot_profile = receipt->profile;
    receipt->profile = nullptr;
    rqz.variant = rqz.boot_profile->variant;
    rqz.startup_title_ready = m11_rqz_startup_title_ready(rqz.boot_profile);
    const bool resumed = rqz.boot_profile->state == RQZ_BOOT_STATE_IN_GAME;
    if (has_text(request->resume_save_path) && !resumed) {
        // Only a launch that entered the game has loaded the save.
        const bool fmtowns = rqz.variant == 9 || rqz.variant == 10;
        m11_set_status(view, fmtowns ? "RQZ FM TOWNS" : "RQZ STARTUP", "SAVE HANDOFF FAILED");
        std::snprintf(rqz.save_refusal, sizeof rqz.save_refusal, "RQZ RESUME FAILED");
        return 0;
    }
    s_resuming = has_text(request->resume_save_path);
    const int started = s_layer.start_edition(view);
    s_resuming = false;
    if (started != 1) return 0;
    // A resumed Atari ST save skips the title, not what its hand-off sets
    // up: the game is drawn in the Atari ST view as a new one is.
    if (has_text(request->resume_save_path)) m11_rqz_resume_atari_st_runtime(view);
    return 1;
}

int m11_game_view_start_rqz_route(M11GameView *view, const M11LaunchRequest *request) {
    char data_dir[FSP_PATH_MAX] = "";
    if (has_text(request->data_dir)) {
        std::snprintf(data_dir, sizeof data_dir, "%s", request->data_dir);
    } else if (!FSP_ResolveDataDir(data_dir, sizeof data_dir, nullptr)) {
        data_dir[0] = '\0';
    }
    char second_root[FSP_PATH_MAX] = "";
    if (has_text(request->scan_dir) && !same(request->scan_dir, data_dir)) {
        std::snprintf(second_root, sizeof second_root, "%s", request->scan_dir);
    } else if (data_dir[0] && FSP_DirExists(data_dir)) {
        FSP_ParentDir(second_root, sizeof second_root, data_dir);
    }
    m11_game_view_reset(view);
    m11_apply_launcher_options_handoff(view, request);

    const int32_t variant = m11_rqz_variant_for_edition(request->edition_md5, request->rqz_japanese);
    const RqzV1BootStartupRequest args = {
        data_dir[0] ? data_dir : nullptr, second_root[0] ? second_root : nullptr,
        request->resume_save_path, request->rqz_extra_path, request->second_save_path, variant,
        request->source_path, request->edition_md5,
    };
    const bool verified = has_text(request->source_path) &&
                          (variant == 4 || variant == 5 || variant == 11 || variant == 12);
    char reason[256] = "";
    RqzV1BootStartupLaunch *launch =
        verified ? s_layer.alloc_with_verified_graphics(&args, reason, sizeof reason)
                 : s_layer.alloc_with_variant(&args, reason, sizeof reason);
    if (!launch) {
        std::fprintf(stderr, "glimmerak: RQZ boot rejected: %s\n", text_or(reason, "unknown failure"));
        m11_set_status(view, "RQZ STARTUP", "BOOT REJECTED");
        if (has_text(request->resume_save_path))
            // The box has room for a line; a longer reason is cut, never overrun.
            std::snprintf(view->rqz.save_refusal, sizeof view->rqz.save_refusal, "%.*s",
                          static_cast<int>(sizeof view->rqz.save_refusal - 1), reason);
        return 0;
    }
    RqzV1BootRuntimeReceipt receipt;
    std::memset(&receipt, 0, sizeof receipt);
    if (!s_layer.detach_runtime(launch, &receipt) || !receipt.profile) {
        std::fputs("glimmerak: RQZ boot could not detach runtime receipt\n", stderr);
        rqz_v1_boot_profile_free(receipt.profile);
        s_layer.free_launch(launch);
        return 0;
    }
    const int applied = m11_rqz_apply_boot_runtime_receipt(view, request, &receipt);
    rqz_v1_boot_profile_free(receipt.profile);  // left only when the view did not take it
    s_layer.free_launch(launch);
    if (!applied) {
        std::fputs("glimmerak: RQZ runtime handoff rejected\n", stderr);
        // The status says why; the view does not count as running.
        view->started = 0;
        return 0;
    }

    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    const bool resume = has_text(request->resume_save_path);
    // The FM Towns editions start with their animated title, whose binding
    // is their hand-off.
    const bool fmtowns = view->rqz.variant == 9 || view->rqz.variant == 10;
    if (fmtowns && !resume) m11_rqz_start_fmtowns_title(view, m11_rqz_startup_shown());
    // A resumed save skips the title and the switch screens, but its game
    // runs on the game program's media all the same.
    if (fmtowns && resume && !m11_rqz_resume_fmtowns_game(view))
        std::fputs("glimmerak: RQZ FM Towns game media rejected\n", stderr);
    const Handoff h = check_handoff(view, profile ? profile->variant : variant, resume);
    if (!h.ok) {
        if (!h.quiet) std::fputs(h.failure, stderr);
        // A title B that never made its hand-off does not stay half started.
        m11_game_view_reset(view);
        return 0;
    }
    if (fmtowns && !view->rqz.title_stage) m11_rqz_release_fmtowns_title(view);
    // Unseen (a resumed save, or a probe of the game the launch entered),
    // the Amiga entrance is passed as its title was.
    if (resume || !m11_rqz_startup_shown()) m11_rqz_pass_amiga_entrance(view);
    // A game resumed from an rqzwin save goes on with its dungeon scripts:
    // the timers the save left due at its tick run now, under the save's
    // hand-off, before the first tick.
    if (resume) M11_GameView_RestoreRQZDSASaveScripts(view, request->resume_save_path);
    // The launch entered the game already; a plain start plays the edition's
    // own title in front of it (the Atari ST editions' animation on the
    // utility disk, until its hand-off), or, without one, the start-up
    // pictures' title and entrance; a resumed save goes straight in.
    if (!resume && m11_rqz_startup_shown() && !fmtowns && !view->rqz.title_stage &&
        !view->rqz.entrance_stage) {
        const bool atari = view->rqz.variant == 3 || view->rqz.variant == 4;
        if (!atari || open_atari_st_animation(view) != 1) m11_rqz_front_begin(view);
    }
    if (request->verbose) {
        std::printf("RQZ READY: gameId=rqz dataDir=%s variant=%s route=%s handoff=%s handoffHash=%08x "
                    "graphicsPath=%s dungeonPath=%s\n",
                    data_dir[0] ? data_dir : "(null)", h.variant_name, resume ? "f0435-resume" : "startup",
                    h.name, h.hash, profile ? profile->graphics_path : "", profile ? profile->dungeon_path : "");
        std::fflush(stdout);
    }
    return 1;
}

int m11_rqz_startup_package_identity_current(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_RQZ || view->rqz.package_identity == 0) return 0;
    // The start-up pictures' session is the entrance record: it carries the
    // identity of the start that opened it. Before one exists only the
    // editions that start without one (their own title animations) are
    // current.
    if (const RqzV1StartupAssetSession *entrance = m11_rqz_front_session(view))
        return (uint32_t)entrance->view_open_word == view->rqz.package_identity ? 1 : 0;
    const int32_t v = view->rqz.variant;
    return v == 3 || v == 4 || v == 9 || v == 10 ? 1 : 0;
}

int m11_rqz_boot_startup_active_from_capture(const M11GameView *view) {
    return m11_rqz_startup_package_identity_current(view) &&
                   (view->rqz.title_stage || view->rqz.entrance_stage)
               ? 1
               : 0;
}

int m11_rqz_startup_init_state_receipt_to_m11(M11GameView *view, const RqzV1StartupState *receipt) {
    if (!view || !receipt) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    rqz.title_stage = receipt->title_active ? 1 : 0;
    // The view keeps the entrance as a flag: any of the layer's stages
    // (black load, waiting, doors) is the entrance showing.
    rqz.entrance_stage = receipt->entrance_stage > 0 ? 1 : 0;
    rqz.credits[0] = receipt->credits_active ? 1 : 0;
    rqz.credits[1] = 0;
    rqz.entrance_running = receipt->door_opening_active ? 1 : 0;
    rqz.entrance_step = receipt->door_step;
    rqz.runtime_entered = receipt->startup_ended ? 1 : 0;
    return 1;
}

int m11_rqz_startup_title_ready(const RqzV1BootProfile *profile) {
    if (!profile) return 0;
    // The session holds every decoded picture: on the heap, not the stack.
    auto *session = static_cast<RqzV1StartupAssetSession *>(std::calloc(1, sizeof(RqzV1StartupAssetSession)));
    if (!session) return 0;
    const int opened = rqz_v1_boot_startup_runtime_asset_session_open_pc34(profile, session);
    const int pictures = opened == 1 && session->complete ? 1 : 0;
    rqz_v1_boot_startup_runtime_asset_session_release_pc34(session);
    std::free(session);
    // The pictures decode; the whole sequence must also be capturable from
    // the media the profile found.
    RqzV1StartupVisualSequenceReceipt sequence;
    return pictures && rqz_v1_boot_startup_visual_sequence_capture_receipt_from_profile_pc34(profile, &sequence) == 1
               ? 1
               : 0;
}
