// Game view: the hall-of-champions mirrors: selecting, confirming,
// cancelling and renaming a candidate.
// 
// Not built yet: no mirror is found, no candidate is ever pending, and every
// operation answers 0.
#pragma once
#include <cstdint>

struct M11GameView;

// Cancels the pending mirror candidate; 1 when one was cancelled.
int M11_GameView_CancelMirrorCandidate(M11GameView *view);
// Confirms the pending candidate (0 resurrect, 1 reincarnate); 1 on success.
int M11_GameView_ConfirmMirrorCandidate(M11GameView *view, int32_t reincarnate);
// Selects the candidate of the mirror in front of the party; 1 when selected.
int M11_GameView_SelectFrontMirrorCandidate(M11GameView *view);
// Sends a rename command (165 back, 166 confirm) to the candidate's rename; 1 when taken.
int M11_GameView_ApplyMirrorCandidateRenameCommand(M11GameView *view, int32_t command);
