// Title B Atari edition saves as files: the campaign-start and ".BAK"
// names, loading a save file (or an archive or disk-image member) into the
// runtime while remembering it as the game's original save, and the quick
// save that writes the running game back into a copy of that original.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1Runtime;

enum : int {
    RQZ_ATARI_SAVE_FILE_LIMIT = 4 * 1024 * 1024,
    RQZ_ATARI_SAVE_BACKUP_PATH_SIZE = 1024,
};

// 1 when the base name (after the last '/' or '\\', and after the last
// "::" of an archive member) is "MINI.DAT", "MINIF.DAT" or "MINIG.DAT"
// ignoring case; else 0.
int rqz_v1_runtime_is_original_campaign_mini_path(const char *path);
// The ".BAK" sibling of a player's save name ("RQZGAME.DAT", "RQZGAMEF.DAT",
// "RQZGAMEG.DAT", "RQZGAME1.DAT" .. "RQZGAME4.DAT", any case) in a buffer of
// RQZ_ATARI_SAVE_BACKUP_PATH_SIZE: 1, or 0 for another name or one too long.
int rqz_v1_runtime_original_atari_backup_path(const char *path, char *out);
// A file or virtual path of 1 byte to 4 MiB read whole into a buffer the
// caller frees with std::free: 1, or 0 with both outputs cleared.
int rqz_v1_runtime_read_original_atari_save_file(const char *path, uint8_t **out_bytes, size_t *out_size);

// The hand-off of the file into the runtime, remembering its path and the
// FNV-1a of its bytes as the original save. 0, or -3 with the runtime
// untouched.
int rqz_v1_runtime_try_load_original_atari_save_file(RqzV1Runtime *runtime, const char *path);
// 1 when the file prepares as a hand-off candidate (discarded at once).
int rqz_v1_runtime_can_prepare_original_atari_save_file(const char *path);
// The remembered original save's path, or null when there is none.
const char *rqz_v1_runtime_original_atari_save_source_path(const RqzV1Runtime *runtime);
// 1 when the remembered file still has its bytes' hash and still decodes.
int rqz_v1_runtime_original_atari_save_source_current(const RqzV1Runtime *runtime);

// The quick save: the running game's pose, clock, seed, leader hand and
// champions patched into a copy of the original save (`source` must be the
// remembered path, unchanged since) and written to `destination` through a
// flushed temporary file, the previous destination kept as its ".BAK" when
// the name has one. A campaign start is never a destination. 0, or -1 with
// the destination, its ".BAK" and the source as they were and no temporary
// file left. Writing over the source itself remembers the new bytes.
int rqz_v1_runtime_write_original_atari_save_to_path(RqzV1Runtime *runtime, const char *source_path,
                                                     const char *destination_path);
