#include "gameview/rqz/rqz_quicksave_m11.h"

#include <cstdio>
#include <cstdlib>

#include "shared/settings/config_m12.h"
#include "shared/core/fsp_paths.h"
#include "gameview/game_view_m11.h"
#include "gameview/rqz/rqz_messages_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/quicksave_m11.h"
#include "gameview/rqz/rqz_bridge_m11.h"
#include "rqz/saves/rqz_v1_save_dispatch.h"
#include "rqz/saves/rqz_v1_variants.h"
#include "tk1/saves/tk1_own_save.h"

namespace {

constexpr size_t kPathSize = 528;

// The runtime of a game that has left its start-up, or null.
RqzV1Runtime *running(M11GameView *view) {
    RqzV1BootProfile *p = view->rqz.boot_profile;
    if (!p || p->state != RQZ_BOOT_STATE_IN_GAME || view->rqz.startup_active || !view->rqz.runtime_entered ||
        !p->runtime.own_dungeon)
        return nullptr;
    return &p->runtime;
}

int refuse(M11GameView *view, const char *action, const char *why) {
    m11_set_status(view, action, why);
    return 0;
}

// The running game and the quick-save path, or a refusal under `action`.
RqzV1Runtime *prepare(M11GameView *view, const char *action, char *path) {
    if (!view->rqz.boot_profile) {
        refuse(view, action, "RQZ PROFILE MISSING");
        return nullptr;
    }
    RqzV1Runtime *rt = running(view);
    if (!rt) {
        refuse(view, action, "QUICKSAVE NOT AVAILABLE");
        return nullptr;
    }
    if (!M11_GameView_GetQuickSavePath(view, path, kPathSize)) {
        refuse(view, action, "SAVE PATH TOO LONG");
        return nullptr;
    }
    return rt;
}

}  // namespace

uint32_t m11_rqz_quicksave_variant(const M11GameView *view) {
    const RqzV1BootProfile *p = view ? view->rqz.boot_profile : nullptr;
    if (!p) return 0;
    const uint32_t variant = p->runtime.variant ? p->runtime.variant : (uint32_t)p->variant;
    return variant < RQZ_VARIANT_COUNT ? variant : 0;
}

// The original's write-back into the Atari save the game came from keeps
// only the party and its pose, so a quick load would lose every door, group
// and object the party moved since: the own format holds the whole runtime
// with its dungeon.
int m11_rqz_quicksave(M11GameView *view) {
    if (!view) return 0;
    char path[kPathSize];
    RqzV1Runtime *rt = prepare(view, "SAVE", path);
    if (!rt) return 0;
    // A dead party's save would replace the one the player is told to load.
    if (rt->party_dead) return refuse(view, "SAVE", "PARTY IS DEAD");
    if (tk1_v1_save_prepare_parent_directory_pc34(path) != 1) return refuse(view, "SAVE", "SAVE DIRECTORY UNAVAILABLE");
    if (rqz_v1_runtime_save_game_to_path(rt, path) != 0) return refuse(view, "SAVE", "WRITE FAILED");
    view->last_save_tick = rt->game_tick;
    m11_rqz_mark_progress_saved(view);
    M12_Config_SetLastSavePath(path);
    m11_set_status(view, "SAVE", "RQZ QUICKSAVE WRITTEN");
    m11_set_inspect_readoutf(view, "RQZ SAVE SLOT READY", "RESUME TICK %u FROM %s", rt->game_tick, path);
    return 1;
}

int m11_rqz_quickload(M11GameView *view) {
    if (!view) return 0;
    char path[kPathSize];
    RqzV1Runtime *rt = prepare(view, "LOAD", path);
    if (!rt) return 0;
    if (!FSP_FileExists(path)) {
        // A quick save from before each edition had its own file sits under
        // the shared name; it is this edition's only when it says so.
        uint32_t variant = 0;
        if (!m11_rqz_shared_quicksave_path(view, path, kPathSize) || !FSP_FileExists(path))
            return refuse(view, "LOAD", "NO QUICKSAVE FOUND");
        if (rqz_v1_own_save_variant(path, &variant) != 1 || variant != rt->variant)
            return refuse(view, "LOAD", "NO QUICKSAVE FOUND");
    }
    if (rqz_v1_runtime_own_save_is_of_another_edition(rt, path))
        return refuse(view, "LOAD", "RQZ SAVE OF ANOTHER EDITION");
    // The loader proves the whole file on a copy of the runtime before the
    // running game takes it: a refused file leaves the game as it was.
    if (!rqz_v1_runtime_can_load_resume_path(path) || rqz_v1_runtime_load_game_from_path(rt, path) != 0)
        return refuse(view, "LOAD", "RQZ QUICKSAVE INVALID");
    m11_sync_rqz_state_from_boot_profile(view);
    view->last_save_tick = rt->game_tick;
    m11_rqz_mark_progress_saved(view);
    m11_set_status(view, "LOAD", "RQZ QUICKSAVE RESTORED");
    m11_set_inspect_readoutf(view, "RQZ RESTORED", "TICK %u RELOADED FROM %s", rt->game_tick, path);
    return 1;
}

int m11_rqz_fmtowns_native_save_path(char *buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    bool fits = false;
    if (const char *env = std::getenv("GLIMMERAK_QUICKSAVE_PATH"); env && env[0]) {
        const int n = std::snprintf(buffer, size, "%s", env);
        fits = n >= 0 && (size_t)n < size;
    } else {
        char data[1024], folder[1100];
        fits = FSP_GetUserDataDir(data, sizeof data) && FSP_JoinPath(folder, sizeof folder, data, "saves/rqz/fmtowns") &&
               FSP_JoinPath(buffer, size, folder, "RQZGAME.DAT");
    }
    // A cut path would name another file.
    if (!fits) buffer[0] = '\0';
    return fits ? 1 : 0;
}
