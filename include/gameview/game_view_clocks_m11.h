// Game view: pause, the session timer and the two wall clocks of title A
// (the food clock that steps the PC VGA edition's mouth animation on source
// V-blanks, and the PC 3.4 edition's 70 Hz endgame clock).
//
// The host's loop calls the clocks once per frame with the milliseconds
// that passed, before it runs game ticks. Every operation accepts a null
// view and then does nothing (answering 0).
#pragma once
#include <cstdint>

struct M11GameView;

// Pause reasons are bits 1 (session timer), 2 (window focus) and 4 (title
// E's own pause); the game is paused while any is set. Sets or clears the
// bits (masked with 7; nothing happens when none remains). The first bit set
// notes the pause start; clearing the last one ends the pause. A bit that
// was not set before resets the touch-gesture recogniser. The host audio is
// told whether the game stays paused; its answer is returned.
int M11_GameView_SetPauseReason(M11GameView *view, int32_t bits, int on);
int M11_GameView_IsPaused(const M11GameView *view);

// Advances the session timer by wall-clock milliseconds (whole seconds are
// ticked, the rest carried). While the window has lost focus the timer is
// only polled. Returns the timer's poll state (0 running, 1 reminder due),
// or 2 when the limit is reached: the forced-pause dialog shows and pause
// bit 1 is set.
int M11_GameView_TickSessionTimerMs(M11GameView *view, uint32_t ms);
// The same with whole seconds and no carry.
int M11_GameView_TickSessionTimer(M11GameView *view, int32_t seconds);
// Acknowledges the reminder and hides its banner.
void M11_GameView_AcknowledgeSessionTimerReminder(M11GameView *view);
// The player dismissed the forced-pause dialog: clears pause bit 1, the
// timer's forced pause, the carried milliseconds and both flags.
void M11_GameView_ClearSessionTimerForcedPause(M11GameView *view);
int M11_GameView_GetSessionTimerForcedPauseDialogActive(const M11GameView *view);
int M11_GameView_GetSessionTimerReminderOverlayActive(const M11GameView *view);

// Binds the food clock: numerator source V-blanks every `seconds` seconds
// (the PC VGA edition runs 25,175,000 in 359,200). Refused (0) for a zero
// part, while the mouth animation runs, for a kind above 2 and with the
// Atari ST or Amiga graphics. 1 when bound.
int M11_GameView_BindI34EVgaFoodClock(M11GameView *view, uint32_t numerator, uint32_t seconds);
// Runs the source V-blanks that the milliseconds make at the bound rate
// (for a running, unpaused game); 1 when a mouth-animation frame was
// presented and a redraw is due.
int M11_GameView_AdvanceFoodClockMs(M11GameView *view, uint32_t ms);
// One source V-blank of the mouth animation; 1 when the screen changed.
int M11_GameView_AdvanceFoodSourceVblank(M11GameView *view);
// The host presented the frame with this serial: 1 and the next V-blanks may
// run, when the animation waits for exactly that serial; else 0.
int M11_GameView_AcknowledgeFoodPresentation(M11GameView *view, uint64_t serial);

// Steps the PC 3.4 edition's endgame countdowns at 70 per second of wall
// time (running, unpaused game "tk1" in PC-timer mode with the endgame
// active); 1 when at least one step changed the endgame.
int M11_GameView_AdvanceTk1Pc34EndgameClockMs(M11GameView *view, uint32_t ms);
// One step of the endgame countdowns, whatever drives them: the first rule
// that applies (the hold of the current message, the next queued message,
// the total, the closing phase, the closing hold). 1 when a rule applied;
// 0 with the endgame inactive or nothing left to count.
int m11_tk1_endgame_countdown_step(M11GameView *view);
