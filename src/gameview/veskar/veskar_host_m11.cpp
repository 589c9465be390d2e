/*
 * Start-up callbacks that pass status, inspect and log text to the view handed back as user data,
 * and turn a blocked Track 02 status into a locked forcefield.
 */
#include "gameview/veskar/veskar_host_m11.h"

#include <cstdio>
#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"

namespace {

bool names(const char *message, const char *word) { return message && std::strstr(message, word); }

}  // namespace

void m11_veskar_boot_host_set_status(void *user_data, const char *title, const char *message) {
    M11GameView *view = static_cast<M11GameView *>(user_data);
    if (!view) return;
    m11_set_status(view, title, message);
    if (view->kind != M11_GAME_KIND_VESKAR || !title ||
        (std::strcmp(title, "TRACK02 ADMISSION") != 0 && std::strcmp(title, "TRACK02 ROUTE") != 0))
        return;
    const bool capture = names(message, "CAPTURE");
    // A null message still locks, with the level route text; a message holding none of the three
    // words changes only the status line.
    if (message && !capture && !names(message, "LEVEL ROUTE") && !names(message, "AUTHENTIC")) return;
    // Stage 2 keeps the lock text: a valid state receipt with another phase blanks it.
    view->veskar.startup_state = 2;
    view->veskar_in_dungeon = 0;
    std::snprintf(view->veskar.forcefield, sizeof view->veskar.forcefield, "%s",
                  capture ? "CAPTURE REQUIRED: FORCEFIELD LOCKED" : "LEVEL ROUTE REQUIRED: FORCEFIELD LOCKED");
}

void m11_veskar_boot_host_set_inspect(void *user_data, const char *heading, const char *detail) {
    M11GameView *view = static_cast<M11GameView *>(user_data);
    if (view) m11_set_inspect_readout(view, heading, detail);
}

void m11_veskar_boot_host_log_event(void *user_data, int32_t colour, const char *text) {
    M11GameView *view = static_cast<M11GameView *>(user_data);
    // Only the low byte of the colour is kept, and "%s" keeps a percent sign in the text literal.
    if (view && text) m11_log_event(view, colour & 0xFF, "%s", text);
}
