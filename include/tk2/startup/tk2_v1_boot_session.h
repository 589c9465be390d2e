// Title C's way into a game: the boot profile prepares a new game (the
// hall of mirrors with its first champion) or a resumed save, keeps the
// game-load candidate that always reflects the current choice, and finally
// commits that candidate into the runtime.
//
// For the game view, in the order it calls them:
//
//   new game:  tk2_v1_boot_prepare_new_game_world(profile)
//              ... then, while tk2_v1_boot_prepared_new_game_world_readonly
//              answers, clicks into the dungeon view go to
//              tk2_v1_boot_select_prepared_new_game_champion_at_viewport
//              and keys to tk2_v1_boot_prepared_new_game_input;
//              tk2_v1_boot_commit_new_game_session(profile)
//   resume:    tk2_v1_boot_prepare_wmsave_resume_path(&profile, path)
//              tk2_v1_boot_commit_wmsave_resume_session(profile)
//
// A commit needs the runtime bound to the profile and the profile's game
// record (as the launch leaves them). The profile owns the world, the
// candidate and the load record these operations make; tk2_v1_boot_cleanup
// releases them (tk2_v1_boot_release_game_session alone).
//
// Every operation answers 1 (or the record asked for) on success and 0 (or
// null) on failure, leaving the profile as it was; all but the two commits
// answer 0 (or null) for a missing profile or once a game is committed.
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

struct Tk2NewGameWorld;
struct Tk2GameLoadCandidate;
struct Tk2SaveLoadRecord;

// A new game of the loaded dungeon: the world with its start area built,
// the first champion recruited and the candidate made from it. A previous
// world (and candidate, or a resumed save's candidate and load record) is
// replaced only on success.
int tk2_v1_boot_prepare_new_game_world(Tk2BootProfile *profile);
// A new game for exactly these 1-4 champions, without the first-champion
// step and without a candidate.
int tk2_v1_boot_retain_new_game_world(Tk2BootProfile *profile, const Tk2ChampionSelection *champions,
                                      int count);
// Recruits the champion of the first mirror into the profile's prepared
// world: with the extended layout the first mirror of the roster, otherwise
// the mirror on square (0, 0) of the start map.
int tk2_v1_boot_materialize_startend_first_champion(Tk2BootProfile *profile);
// For tests that make the first champion's final check fail, which no
// dungeon can: while a hook is installed the check asks it, and a non-zero
// answer fails the check as a wrong direction or a missing hero flag would.
// The program never installs one; no hook (the default) fails nothing.
typedef int (*Tk2FirstChampionCheckFaultHook)(void);
void tk2_v1_boot_set_first_champion_check_fault_hook(Tk2FirstChampionCheckFaultHook hook);
// The link of the first champion's mirror (an actuator of type 0x7E on
// square (0, 0) of the start map).
int tk2_v1_boot_startend_first_mirror_from_file_header(const Tk2NewGameWorld *world,
                                                       uint16_t *mirror_link);
int tk2_v1_boot_select_new_game_champion(Tk2BootProfile *profile,
                                         const Tk2ChampionSelection *selection);
// The mirror named by its link (non-zero), when the party stands before it
// (FM Towns and Macintosh: also the roster entry of the current recruit).
int tk2_v1_boot_select_prepared_new_game_champion_by_mirror(Tk2BootProfile *profile,
                                                            uint16_t mirror_link);
// A copy of the world's mirror roster; `out` is zeroed first.
int tk2_v1_boot_prepared_new_game_mirror_roster(const Tk2BootProfile *profile,
                                                Tk2ChampionSelectionCensus *out);
// A click at (x, y) of the 320 x 200 screen: inside the dungeon view
// (x <= 223, 33 <= y <= 168) it chooses the mirror before the party.
int tk2_v1_boot_select_prepared_new_game_champion_at_viewport(Tk2BootProfile *profile, int x,
                                                              int y);
// Turns (1 left, 2 right) and steps (3 forward, 4 right, 5 back, 6 left)
// in the hall, only while no champion is chosen; 0 for other codes.
int tk2_v1_boot_prepared_new_game_input(Tk2BootProfile *profile, int code);
// A fresh candidate from the world replaces the profile's (and frees an
// owned load record with it).
int tk2_v1_boot_retain_runtime_session_candidate(Tk2BootProfile *profile,
                                                 const Tk2NewGameWorld *world);

// Reads a title C save file (a file or a virtual path) and installs its
// load record and candidate; refused while the profile holds any
// candidate. The profile pointer is the game view's.
int tk2_v1_boot_prepare_wmsave_resume_path(Tk2BootProfile **profile, const char *path);
// The candidate of a restored load record, installed when the profile
// holds none; the record stays the caller's.
int tk2_v1_boot_retain_wmsave_resume_candidate(Tk2BootProfile *profile,
                                               const Tk2SaveLoadRecord *record);
// The save reader's creature question: 0 with the AI flags word of the
// creature row when the AI table has it, else -1. The first two arguments
// are not used.
int tk2_v1_boot_query_creature_ai_flags(void *unused, int unused_value, int row, uint16_t *flags);

// Both answer what the runtime's commit answers; the resume only while a
// load record is held and no new-game world exists (else 0).
int tk2_v1_boot_commit_new_game_session(Tk2BootProfile *profile);
int tk2_v1_boot_commit_wmsave_resume_session(Tk2BootProfile *profile);

// The world once its party exists (drawing the party), the world whose
// hall is built (drawing and walking the hall), and the candidate of the
// world's dungeon; null otherwise and after the commit.
const Tk2NewGameWorld *tk2_v1_boot_new_game_world_readonly(const Tk2BootProfile *profile);
const Tk2NewGameWorld *tk2_v1_boot_prepared_new_game_world_readonly(const Tk2BootProfile *profile);
const Tk2GameLoadCandidate *tk2_v1_boot_new_game_runtime_candidate_readonly(
    const Tk2BootProfile *profile);

// Frees the profile's world, candidate and owned load record and clears
// the fields (the cleanup's part for them).
void tk2_v1_boot_release_game_session(Tk2BootProfile *profile);
