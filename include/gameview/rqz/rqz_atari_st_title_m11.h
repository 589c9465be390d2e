// Title B's Atari ST title animation on the game view: the sounds it plays
// when their V-blank comes, and its hand-off to the runtime once the
// animation has waited its V-blanks (or at once, for a resumed save that
// plays no title).
#pragma once
#include <cstdint>

struct M11GameView;
struct RqzV1AtariStAnimationTrace;
struct RqzV1AtariStAnimationSession;

// Keeps the animation's sounds (at most 4, each 4,096 bytes in `sounds`,
// with their lengths) with their due V-blanks and parameters from the
// trace, none played yet. 0, with none kept, for a trace listing more.
int m11_rqz_keep_atari_st_animation_sounds(M11GameView *view, const RqzV1AtariStAnimationTrace *trace,
                                           const uint8_t *sounds, const uint64_t *lengths);
// Plays, in order, every kept sound not yet played whose V-blank has come
// and whose size is 1 to 4,096 bytes; a sound counts as played once the
// audio host took it. The number played.
int m11_rqz_play_due_atari_st_animation_sounds(M11GameView *view);
// Once the waited V-blanks are counted (and only once): the runtime runs,
// the title and entrance stages end and the view mirrors the game. 1 when
// handed over; 0 without a runtime dungeon or before its time.
int m11_rqz_complete_atari_st_runtime_handoff(M11GameView *view);
// A resumed save of an Atari ST edition: the game the launch entered runs
// at once, handed over as the title would have (the Atari ST view and HUD
// draw it). 1 when handed over; 0 for another edition, a launch that did
// not enter the game, no runtime dungeon or a hand-off already made.
int m11_rqz_resume_atari_st_runtime(M11GameView *view);
// The title in front of the game: the view takes the open animation
// (closing it on failure), shows its frames by the V-blank count and holds
// the runtime until the hand-off. 1 when the title stage began; 0 for an
// edition other than the Atari ST ones or an animation that waits for no
// V-blank.
int m11_rqz_begin_atari_st_title(M11GameView *view, RqzV1AtariStAnimationSession *session);
// Closes the title's animation and frees its frame (nothing when none).
void m11_rqz_release_atari_st_title(M11GameView *view);
