// What title C's start menu hands back after a key or a click, and how the
// game view applies it: leave the start-up, move the selection, return to
// the launcher, or load a new game.
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_launch.h"

struct M11GameView;

inline constexpr int M11_TK2_PLAN_SIZE = 32;

// A start-up action: the host part, then the action part (when present).
struct Tk2StartupActionReceipt {
    Tk2StartHostReceipt host;
    int32_t action_present;
    int32_t leave_startup;
    int32_t return_to_launcher;
    int32_t events[2];  // two further events that also call for a redraw
    int32_t redraw;
    int32_t selected_row;
    char plan[M11_TK2_PLAN_SIZE];  // "GAME_LOAD" asks for a new game
    const char *status_message;
};

// 1 redraw, 2 return to the launcher, 0 nothing (also for no receipt). A
// new game that cannot be started keeps the start menu, shows the status
// message under "GAME_LOAD" and answers 1.
int m11_tk2_startup_apply_host_action_receipt(M11GameView *view, const Tk2StartupActionReceipt *receipt);
