// Game view: the hall-of-champions mirrors: selecting, confirming,
// cancelling and renaming a candidate.
// 
// A selected candidate joins the party as its last slot with its inventory
// open, until it is resurrected, reincarnated (after a new name and title
// are typed) or cancelled. The candidate's record is the mirror
// catalogue's. One candidate is open in the program at a time. Main thread
// only. A title B game's runtime takes each step too (rqz_hall_m11.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk1/startup/tk1_entrance.h"

struct M11GameView;
struct Tk1Party;

// Packs portrait `ordinal` of the portraits graphic into the present
// champion of party slot 0-3; 1 when packed.
int m11_pack_recruited_champion_portrait(M11GameView *view, int32_t slot, int32_t ordinal);
// A leader who is missing or dead gives the lead to the first living
// champion (-1 when there is none).
void m11_repair_dead_party_leader(Tk1Party *party);

// The portrait ordinal of the champion mirror on the wall in front, -1 for
// none.
int32_t m11_front_cell_mirror_ordinal(const M11GameView *view);
// Selects the candidate of the mirror in front when it shows this ordinal:
// it joins as the last party slot and its inventory opens. 1 when selected;
// a full party ("PARTY FULL"), a champion already in the party or missing
// material are refused with their message (0).
int m11_select_mirror_candidate_by_ordinal(M11GameView *view, int32_t ordinal);
// Selects the candidate of the mirror in front of the party; 1 when selected.
int M11_GameView_SelectFrontMirrorCandidate(M11GameView *view);
// Confirms the pending candidate (0 resurrect, 1 reincarnate: halved
// vitals, no skills, fresh statistic points); the mirror is retired. 1 on
// success. The confirmation, the bridge to the party and the application
// are checked first against this view's stored selection and chain words;
// a stale one is refused ("SOURCE RECEIPT STALE"), as is a cancel whose
// mirror is no longer live.
int M11_GameView_ConfirmMirrorCandidate(M11GameView *view, int32_t reincarnate);
// Cancels the pending mirror candidate: its slot is freed and the mirror
// may be chosen again. 1 when one was cancelled.
int M11_GameView_CancelMirrorCandidate(M11GameView *view);
// Opens the rename of a reincarnation (the name and title are emptied); 1
// when open.
int M11_GameView_BeginMirrorCandidateReincarnateRename(M11GameView *view);
// Rename input: a gate command (165 back, 166 accept, 167 to the title,
// 168-198 characters), a typed character, or a click on the rename panel's
// keyboard and buttons (320x200 points). 1 when taken; an accepted name
// that another champion bears keeps the rename open ("NAME IN USE").
int M11_GameView_ApplyMirrorCandidateRenameCommand(M11GameView *view, int32_t command);
int M11_GameView_ApplyMirrorCandidateRenameAscii(M11GameView *view, int32_t character);
int M11_GameView_HandleMirrorCandidateRenameClick(M11GameView *view, int32_t x, int32_t y);
// The candidate store's two chain words (the receipts stored so far, and
// their identities folded one into the next), which a frame admitted for
// the candidate names. 1 when the store is this view's; else 0 and zeros.
int m11_tk1_hoc_candidate_chain_words(const M11GameView *view, uint32_t out[2]);
// The hall's menu route for the view's state; 1 when one applies.
int M11_GameView_GetTk1HocMenuRouteReceipt(const M11GameView *view, Tk1V1EntranceMenuRoute *receipt);
// At most 20 characters of a title, unprintable ones as spaces, trailing
// spaces dropped.
void m11_format_champion_title(const char *title, char *buffer, size_t size);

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
