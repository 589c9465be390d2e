// Game view: the hall-of-champions mirrors: selecting, confirming,
// cancelling and renaming a candidate.
// 
// Not built yet: no mirror is found, no candidate is ever pending, and the
// candidate operations answer 0; recruiting straight from the mirror
// catalogue works.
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

// The mirror catalogue's entry count; 0 when it is not loaded.
int M11_GameView_GetMirrorCatalogCount(const M11GameView *view);
// The entry's name or title into the buffer; 0 (an empty buffer) when the
// catalogue is not loaded or has no such entry.
int M11_GameView_GetMirrorNameByOrdinal(const M11GameView *view, int32_t ordinal, char *buffer, int32_t size);
int M11_GameView_GetMirrorTitleByOrdinal(const M11GameView *view, int32_t ordinal, char *buffer, int32_t size);
// Appends the catalogue champion (by ordinal or name) to the party as its
// next slot, with its portrait when the portraits graphic is loaded; 1 when
// recruited or already in the party (then nobody joins), 0 when there is
// no such champion or the party is full.
int M11_GameView_RecruitChampionByMirrorOrdinal(M11GameView *view, int32_t ordinal);
int M11_GameView_RecruitChampionByMirrorName(M11GameView *view, const char *name);
