// Quick save (F5) and quick load (F9) of title A's world: a snapshot in a
// 16-byte envelope ("GKM11QS1", body size, world hash) with an identity
// block of the dungeon it was made in, and three side files beside it
// (".explored", ".v1runtime", ".pc34tail"); and the loader that resumes a
// title A game from a quick save, an own save or an original PC 3.4 save.
//
// Every file goes through the save writer's temporary file and rename; a
// load checks the whole file on a scratch world before the running world
// changes.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;
struct Tk1World;
struct Tk1SaveResumeReceipt;

enum : int {
    M11_QUICKSAVE_HEADER_SIZE = 16,
    M11_QUICKSAVE_EXPLORED_SIZE = 128,
    // "GKM11ID1", the dungeon's fingerprint and its sixteen thing counts.
    M11_QUICKSAVE_IDENTITY_SIZE = 8 + 4 + 16 * 4,
    // The largest snapshot (128 creature AI states) and the identity block.
    M11_QUICKSAVE_BODY_LIMIT = 79596 + 76 * 128 + M11_QUICKSAVE_IDENTITY_SIZE,
    M11_QUICKSAVE_TAIL_LIMIT = 1024 * 1024,
};

// GLIMMERAK_QUICKSAVE_PATH when set and not empty, else
// "<user data>/saves/tk1/glimmerak-<game id>-tk1save.sav" ("tk1" for an
// empty game id or no view). 1 when the path fits.
int M11_GameView_GetQuickSavePath(const M11GameView *view, char *buffer, size_t size);
// The save disk's file (the game's own save): the per-user data folder's
// "saves/tk1" with "TKSAVE.DAT" for a game saved in the PC 3.4 format,
// else "glimmerak-<game id>-tk1game.sav"; never the quick-save file. 1 when
// the path fits.
int M11_GameView_GetSaveDiskPath(const M11GameView *view, char *buffer, size_t size);

// F5 and F9: 1 when saved or loaded, 0 otherwise with the reason on the
// status line. Only title A's kinds (0-2) save and load here.
int M11_GameView_QuickSave(M11GameView *view);
int M11_GameView_QuickLoad(M11GameView *view);

// Whether a quick-save file was made in the dungeon of these file bytes
// (of any title A edition's layout), by the identity block a quick load
// checks: 1 yes, 0 another dungeon (or bytes no layout reads), -1 not a
// quick-save file. `grown_pools`: the dungeon as an edition whose new game
// grows its pools plays it (the PC and Apple IIGS editions).
int M11_GameView_Tk1QuickSaveMadeInDungeon(const char *save_path, const uint8_t *dungeon, size_t size,
                                           int grown_pools);

// Loads a quick-save file; other files go to M11_GameView_LoadTk1SavePath.
int m11_game_view_load_quicksave_path(M11GameView *view, const char *path);

// Resumes a title A game from a quick save, the program's own save (or its
// backup, reported through out_backup_used), an original PC 3.4 save or,
// on an Amiga edition, an original Amiga save (or its "...BAK" backup). 1
// when loaded; the running game is untouched otherwise.
int M11_GameView_LoadTk1SavePath(M11GameView *view, const char *path, int *out_backup_used);
// Why a title A save named at start-up cannot be resumed, judged from the
// file alone before anything plays, in the words the loaders use ("SAVE NOT
// FOUND", "NOT A SAVE FILE", "SAVE LENGTH MISMATCH" ...); null when nothing
// in the file refuses it, the running edition's loader judging the rest. A
// bare name (no folder) or a path inside a container is left to the loader.
const char *M11_GameView_Tk1SaveFileRefusal(const char *path);

// An original Amiga save's bytes (source names it in the receipt; a
// default name without one) on an Amiga edition, with the backup flag the
// receipt reports: 1 when loaded, 0 with the reason on the status line and
// the running game untouched.
int M11_GameView_LoadTk1OriginalAmigaSaveBytes(M11GameView *view, const uint8_t *bytes, size_t size,
                                               const char *source, int backup_used = 0);
// The same for an original PC 3.4 save's bytes, on an edition whose games
// the PC 3.4 save holds.
int M11_GameView_LoadTk1OriginalPc34SaveBytes(M11GameView *view, const uint8_t *bytes, size_t size,
                                              const char *source);
// 1 when the bytes are an original save this edition must not load: a PC
// 3.4 save on the Atari ST, Amiga, Apple IIGS and FM Towns editions, or a
// save of the original format's wider family on any edition.
int m11_tk1_original_save_bytes_blocked_for_target(const M11GameView *view, const uint8_t *bytes,
                                                   size_t size);
// The hand-off every successful load ends with: the saved tick, the save's
// music switch, the status line and the readout from the receipt; 0 (and
// nothing changed) for a receipt that is not accepted or not title A's.
int m11_apply_tk1_save_resume_receipt(M11GameView *view, const Tk1SaveResumeReceipt *receipt);

// 1 for the title A editions whose games the original PC 3.4 save holds;
// the Atari ST, Amiga, Apple IIGS and FM Towns editions keep theirs in the
// program's own save.
int m11_tk1_edition_holds_pc34(const M11GameView *view);
// 1 for the title A Amiga editions, whose own saves the loader also reads.
int m11_tk1_amiga_edition(const M11GameView *view);

// The PC 3.4 tail kept beside a quick save: 1 with the tail (std::free it)
// or, without a file, with none (null, 0); 0 for any damage.
int m11_read_quicksave_pc34_tail(const char *path, uint8_t **out, size_t *out_size);

// Writes a quick save as an original PC 3.4 save at the output path. The
// snapshot holds no dungeon: a quick save that keeps a PC 3.4 tail is
// written on the tail's dungeon; any other needs a world holding the
// dungeon it was made in (dungeon_source, left as it is), without which it
// is refused. The whole quick save is checked before anything is written,
// and a failed write leaves any file at the output path as it was. 1 when
// written.
int M11_GameView_ExportQuickSaveAsTK1PC34(const char *quicksave_path, const char *output_path,
                                          const Tk1World *dungeon_source);
