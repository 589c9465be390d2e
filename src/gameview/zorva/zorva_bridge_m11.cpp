#include "zorva_bridge_m11.h"

#include <cstdio>
#include <cstring>

#include "fsp_paths.h"
#include "game_view_m11.h"
#include "game_view_start_m11.h"
#include "game_view_status_m11.h"

namespace {

constexpr int32_t kColourError = 8;

bool holds(const char *folder, const char *name) {
    char found[FSP_PATH_MAX];
    const int r = FSP_FindUniqueFileIgnoreCase(folder, name, found, sizeof found);
    return r == 1 || r == FSP_FIND_AMBIGUOUS;
}

// Whether the failed boot's media held title E's data at all: a disc image,
// or a folder with its data file, failed on its level; anything else has
// no title E data.
bool level_error(const char *path) {
    const bool disc = m11_path_has_extension(path, ".cue") || m11_path_has_extension(path, ".iso") ||
                      m11_path_has_extension(path, ".bin");
    if (disc && !m11_path_tail_equals_ascii(path, "TK.BIN")) return true;
    return holds(path, "TK.BIN") || holds(path, "SEGADATA.BIN");
}

}  // namespace

int M11_GameView_StartZorva(M11GameView *view, const char *path, int debug) {
    (void)debug;
    if (!view || !path || !path[0]) return 0;
    m11_game_view_reset(view);
    std::snprintf(view->title, sizeof view->title, "TARKANETH ZORVA");
    std::snprintf(view->game_id, sizeof view->game_id, "zorva");
    // Title E's launcher code does not boot here yet: every boot fails, and
    // the player is told what the media lacked.
    const char *message = level_error(path) ? "ZORVA LEVEL ERROR" : "ZORVA DATA ERROR";
    m11_set_status(view, "ZORVA STARTUP", message);
    m11_log_event(view, kColourError, "T0: %s", message);
    view->started = 0;
    view->kind = M11_GAME_KIND_TK1;
    view->zorva_engine = nullptr;
    return 0;
}

int m11_zorva_resume_from_save_path(M11GameView *view, const char *save_path) {
    if (!view || !save_path || !save_path[0] || !view->zorva_engine) return 0;
    // A running engine would take the save here; none runs without title
    // E's launcher code.
    m11_set_status(view, "ZORVA STARTUP", "ZORVA RESUME FAILED");
    m11_log_event(view, kColourError, "T0: ZORVA RESUME FAILED: %s", save_path);
    return 0;
}

int m11_zorva_startup_load_save_callback(void *view, const char *save_path) {
    return m11_zorva_resume_from_save_path(static_cast<M11GameView *>(view), save_path);
}
