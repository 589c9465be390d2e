// The game view's one music switch for every title, and the CD audio and
// start-up sounds it governs: title A's FM Towns CD tracks, title B's FM
// Towns CD audio (paused and resumed in place by the switch) and title B's
// start-up swoosh.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;

enum : int32_t { M11_RQZ_SWOOSH_SIZE = 9078 };

// Stores the switch (1 for any non-zero value) and gives it to the audio
// host. Turning it off pauses title A's bound song; title B's FM Towns
// edition pauses (on: resumes) the CD track this switch paused; otherwise
// turning off stops title A's FM Towns CD track, and turning on does not
// restart it (the next map change does). Returns the new value, 0 without
// a view.
int M11_GameView_SetMusicEnabled(M11GameView *view, int on);
int M11_GameView_ToggleMusic(M11GameView *view);
int M11_GameView_GetMusicEnabled(const M11GameView *view);

// Title A's FM Towns CD track: the host's CD-track callback (any track the
// edition's image holds, music switch or not), and the game's own request,
// which plays only with CD audio available, music on and a track the disc
// lists. 1 when the track plays.
int M11_GameView_PlayFmtownsCdda(M11GameView *view, int32_t track);
int M11_GameView_PlayTk1FmtownsCddaTrack(M11GameView *view, int32_t track);
// Stops title A's FM Towns CD track when one plays.
void M11_GameView_StopFmtownsCdda(M11GameView *view);

// Title B's start-up swoosh: the slot is emptied first, then filled only
// with exactly 9,078 bytes whose 32-bit FNV-1a equals the non-zero hash.
// 1 when stored.
int M11_GameView_SetRqzStartupSwooshSource(M11GameView *view, const uint8_t *bytes, size_t length,
                                           uint32_t hash);
