/*
 * Maps a game kind, or a view holding one, to the table of host operations for that title, and
 * answers by game id whether held motion applies.
 */
#include "host/host_title_ops_m11.h"

#include <cstring>

#include "gameview/input_maps_m11.h"

namespace {
const M11HostTitleOps k_no_title{};
}  // namespace

// Unlisted kinds fall back to the tk1 table, so the result is never null.
const M11HostTitleOps *m11_host_title_ops_for_kind(int32_t kind) {
    switch (kind) {
    case M11_GAME_KIND_ZORVA: return &g_m11_host_ops_zorva;
    case M11_GAME_KIND_VESKAR: return &g_m11_host_ops_veskar;
    case M11_GAME_KIND_RQZ: return &g_m11_host_ops_rqz;
    case M11_GAME_KIND_RQZ_HINT_ORACLE: return &g_m11_host_ops_rqz_hint_oracle;
    case M11_GAME_KIND_TK2: return &g_m11_host_ops_tk2;
    default: return &g_m11_host_ops_tk1;
    }
}

// A null or unstarted view gets the shared empty table, so callers need no null check on the
// result.
const M11HostTitleOps *m11_host_title_ops(const M11GameView *view) {
    return view && view->started ? m11_host_title_ops_for_kind(view->kind) : &k_no_title;
}

// Needs a non-null view, unlike m11_host_title_ops.
int m11_host_held_motion_by_game_id(const M11GameView *view) {
    if (std::strcmp(view->game_id, "tk1") == 0 || std::strcmp(view->game_id, "tk2") == 0) return 1;
    // Title B's original Atari ST and Amiga start-up programs take no held
    // motion; they come with title B's start-up.
    if (std::strcmp(view->game_id, "rqz") == 0) {
        return M11_InputSourceSupportsHeldMotion(view->game_id, 1);
    }
    return 0;
}
