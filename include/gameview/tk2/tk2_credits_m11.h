// Title C's credits from the start menu: the Macintosh edition plays its
// credits movie, the others show the credits picture for a fixed number of
// idle steps when the edition's graphics hold a picture the screen can show.
#pragma once
#include <cstdint>

struct M11GameView;

// Idle steps the credits picture stays up.
inline constexpr int32_t M11_TK2_CREDITS_IDLE_STEPS = 1800;
// The Macintosh edition's credits movie.
inline constexpr int M11_TK2_MAC_CREDITS_MOVIE = 3;

// 1 whenever the view holds a boot profile, whether or not anything could
// be shown (the start menu stays otherwise); 0 without one.
int m11_tk2_startup_enter_credits(M11GameView *view);

// The credits give the start menu back: their flag and countdown clear and
// a Macintosh movie playing stops. 1 when credits were shown, else 0.
int m11_tk2_leave_startup_credits(M11GameView *view);
