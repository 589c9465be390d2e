// Quick resume: the card before the entries that continues the last saved
// game.
//
// The last save path of the settings file is offered when it is a save the
// launcher can resume, as the title its name or, failing that, its content
// gives: of title A the program's quick save, a whole original Amiga save
// or a save that loads into a world; of title B the FM Towns user save of
// the chosen edition (opened with that edition's media) or any save its
// runtime resumes; of title C a slot or last session its folder's corpus
// lists, on the PC; of title E a save that reads. Without one, title C's
// save folders are searched. Main thread only.
#pragma once
#include <cstddef>

struct M12StartupMenu;

// Clears the quick-resume and party-import fields, reads the last save path
// from the settings file and, when quick resume is on, offers the card for
// it with its title.
void m12_probe_quick_resume(M12StartupMenu *menu);
// The title whose save the path is (into 32 bytes, emptied first), 1; 0
// when none. A program-named file ("glimmerak-<id>-..." or
// "glimmerak-<id>.sav") is tried as that title only ("veskar" never);
// original title B and title E slot names try their title first; anything
// else tries titles A, B, C and E in turn.
int m12_infer_quick_resume_game_id(M12StartupMenu *menu, const char *path, char *out_game_id);
// 1 with the game id copied (32 bytes) when the path is a resumable save of
// that title; an empty path never is.
int m12_try_quick_resume_candidate(M12StartupMenu *menu, const char *game_id, const char *path,
                                   char *out_game_id);
// The resume card of a title A save resumes it on the edition it was made
// on, whatever edition the title's options hold now: a quick save on the
// matched edition whose dungeon file it was made in, an original PC save
// on the PC 3.4 edition, an original Amiga save on a matched Amiga edition.
// The title's option slot then names that edition; 1 when one was chosen,
// 0 when the save tells none (the options stay as they are).
int m12_choose_tk1_edition_for_save(M12StartupMenu *menu, const char *path);
// The resume card of a title C save resumes it on a PC edition (the one the
// options hold when they hold one, else the first matched), the only
// editions that read the PC saves; 1 when the options now name it, 0 when
// none is matched.
int m12_choose_tk2_edition_for_save(M12StartupMenu *menu);
// Title C's save folders the card and the save browser read, in order: the
// one the PC edition's start menu lists (tk2_v1_boot_save_root_for_
// data_folder), "saves/tk2" inside the launcher's data folder and beside
// it, the program's per-user "saves/tk2", the folder GLIMMERAK_TK2_SAVE_ROOT
// names and the downloads' "tk2". The count written (at most capacity).
enum { M12_TK2_SAVE_FOLDERS = 6 };
int m12_tk2_save_folders(const M12StartupMenu *menu, char out[][512], int capacity);
