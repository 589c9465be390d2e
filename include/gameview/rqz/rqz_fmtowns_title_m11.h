// Title B's FM Towns start-up in the game view: the animated title (or the
// story and ending animations) stepped on the idle tick with its CD tracks
// and sounds, then the switch screens, and the game entered from them with
// the music of the party's square.
//
// The animation's and switch program's bytes come from the boot profile's
// loaded copies or from the edition folder (at most 4 MiB each) and are the
// player's files: every decoder answer is checked, and any failure leaves
// nothing half bound (buffers freed, flags cleared).
#pragma once
#include <cstdint>

struct M11GameView;
struct RqzV1FmtownsAnmFrame;

enum : int32_t {
    M11_RQZ_FMTOWNS_SWITCH_DELAY = 60,   // idle steps before a page shows
    M11_RQZ_FMTOWNS_MUSIC_DELAY = 100,   // updates before a new area's track
    M11_RQZ_FMTOWNS_MAX_FILE = 4 << 20,  // an animation or the switch program
};

// Binds "TITLE.ANM", "STORY.ANM", "ENDING.ANM" (from the boot profile when
// it holds them) or another file of the edition folder, for variants 9 and
// 10 only, and decodes its first frame. Whatever animation, switch screens
// and CD track were there go first. 1 when the first frame is decoded.
int m11_rqz_bind_fmtowns_title(M11GameView *view, const char *name, int is_ending);
// One animation step (the clock of rqz_startup_clocks_m11.h calls it per
// 16,632 of time): a held frame counts down, the step that brings the count
// from 1 decodes the next frame. At the end the title binds the switch
// screens; the ending stops its CD track and stays finished.
void m11_rqz_fmtowns_title_step(M11GameView *view);
// The title or the story plays (not the ending, not after its end).
int m11_rqz_fmtowns_title_playing(const M11GameView *view);
// Ends the playing title or story at once, as its last frame would: the
// switch screens follow. 1 when it ended.
int m11_rqz_skip_fmtowns_title(M11GameView *view);
// Plays the frame's sound when it has one lying inside the animation's
// bytes. 1 when played.
int m11_rqz_dispatch_fmtowns_anm_pcm(M11GameView *view, const RqzV1FmtownsAnmFrame *frame);

// Binds the switch screens (SWITCHTW.EXP) with the language flag (1
// English). 1 when the program is parsed; the page shows after 60 steps.
int m11_rqz_bind_fmtowns_switch(M11GameView *view, int32_t language);
// One idle step of the switch screens: counts the delay down, composes the
// page from the step that brings it from 1 on. 1 while they are active.
int m11_rqz_advance_fmtowns_switch(M11GameView *view);
// A press on the switch screens (buttons: bit 2 the primary button). 1
// when consumed; 0 when refused or when the chosen operation failed.
int m11_rqz_handle_fmtowns_switch_pointer(M11GameView *view, int32_t x, int32_t y, int32_t buttons);

// Enters the game of the language from the switch screens: the game media
// opened, its start-up state put into the runtime, the entrance music
// started (music on) and the switch screens released; the entrance and its
// doors then show in front of the game, in the game program's entrance
// colours, until the player enters. 1 when the runtime holds the start-up
// state.
int m11_rqz_enter_fmtowns_game(M11GameView *view, int32_t language);
// A save resumed on an FM Towns edition: the game program's media opened
// as the switch screens' game button opens them, the runtime left as the
// save put it; the area's music starts as the party moves. 1 when open.
int m11_rqz_resume_fmtowns_game(M11GameView *view);
// Once per runtime tick: the CD track's remaining time, and the track of
// the party's square, started after 100 further updates in a new area.
void m11_rqz_update_fmtowns_game_music(M11GameView *view);

// The start of an FM Towns edition's game view: "TITLE.ANM" bound and its
// identity kept for the start's hand-off check, and (shown) the title stage
// running in front of the launched game. 1 when bound; 0 with the status
// "RQZ FM TOWNS" / "TITLE.ANM DECODE FAILED".
int m11_rqz_start_fmtowns_title(M11GameView *view, int shown);
