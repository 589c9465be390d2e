// Title C's start in the game view: the launch made for the data folder,
// the sound back end and CD-audio callbacks bound, and the detached boot
// profile taken over by the view, which then runs title C (kind 7).
//
// Title C's start menu is not part of the view yet: a start without a save
// stands in the start-up with the verified media held, where the confirm
// key starts a new game (tk2_new_game_m11.h).
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_launch.h"

struct M11GameView;
struct M11LaunchRequest;

// 1 when title C runs, else 0 with a constructed, unstarted view.
int m11_game_view_start_tk2_route(M11GameView *view, const M11LaunchRequest *request);

// Shows a start-up receipt's status, inspect text and log line; 1 redraw, 2
// return to the launcher, 0 nothing (also for a missing receipt).
int m11_tk2_startup_apply_host_receipt(M11GameView *view, const Tk2StartHostReceipt *receipt);

// Takes the detached profile into the view (the receipt's profile becomes
// null): kind 7, the edition's label, title and game id. 0, with the
// profile left in the receipt, unless it carries a profile with its game
// record.
int m11_tk2_apply_boot_runtime_receipt(M11GameView *view, const M11LaunchRequest *request,
                                       Tk2BootRuntimeReceipt *receipt);

// The runtime's CD-audio callbacks, the game view as context: play cuts the
// track from the FM Towns disc image and hands it to the CD stream.
void m11_tk2_cdda_play(void *context, int track, int loop, int value);
void m11_tk2_cdda_stop(void *context, int track, int loop, int value);

// Stops title C's music, unbinds its effects backend (closing its stream),
// unbinds the callbacks and frees the view's boot profile; shutdown calls it.
void m11_tk2_release_boot_profile(M11GameView *view);

// The host pause of title C's effects stream (1 also while none is open).
int m11_tk2_set_sound_host_paused(int paused);

// Moves the music playhead on by one tick (16,667 us a start-up tick, 55,000
// a game tick) and plays what fell due.
inline constexpr uint32_t M11_TK2_MUSIC_STARTUP_TICK_US = 16667;
inline constexpr uint32_t M11_TK2_MUSIC_GAME_TICK_US = 55000;
void m11_tk2_advance_music(M11GameView *view, uint32_t elapsed_us);
