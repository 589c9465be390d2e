// Title B's FM Towns user saves ("RQZGAME.DAT", any letter case): the save
// image layout of the start-up image, opened and checked, restored from
// "RQZGAME.BAK" when it fails its checks, loaded into a start-up state,
// written back from the running game with the old file kept as the backup,
// and created from the start-up image.
//
// Every file that replaces another is written through a temporary file
// that reaches the disk before it is renamed. Results are 1 success, 0
// failure.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1BootProfile;
struct RqzV1FmtownsGame;
struct RqzV1FmtownsPortraitBlock;
struct RqzV1FmtownsStartupState;

struct RqzV1FmtownsUserSave {
    int32_t valid;
    int32_t language;
    int32_t variant;
    uint32_t file_size;
    uint32_t file_fnv1a;
    char path[512];
    char dungeon_path[512];
    uint16_t header_key;
    uint16_t header_game_id;
    uint16_t header_format;  // 12 or 13
    uint16_t champion_count;
    uint16_t event_count;
    uint16_t first_unused_event;
    uint16_t active_group_count;
    uint16_t event_slots;     // N
    uint16_t group_capacity;  // G
    uint32_t game_time;
    uint16_t party_x, party_y, party_facing, party_map;
    uint32_t portrait_offset;
    uint32_t tail_offset;
    uint32_t tail_length;
    uint16_t tail_sum;
    int32_t restored_from_backup;
    const char *source_evidence;
};

// The backup of a save named "RQZGAME.DAT" (any letter case): the path
// with its last four characters replaced by ".BAK", the stem's case kept.
// 0 for any other name or a result of 1,024 characters or more.
int rqz_v1_fmtowns_game_original_backup_path(const char *path, char *out, size_t capacity);
// Copies a file through a temporary file that reaches the disk before the
// rename; nothing is left at the destination on failure.
int rqz_v1_fmtowns_game_copy_file(const char *source, const char *destination);
// Checks a user save of the game's language (header game id 7 English, 8
// Japanese; format word 12 or 13) and fills the record.
int rqz_v1_fmtowns_game_user_save_open(const RqzV1BootProfile *profile, const RqzV1FmtownsGame *game,
                                       const char *path, RqzV1FmtownsUserSave *save);
// The open, falling back to the backup: a backup that passes every check
// is renamed over the save, and the record says it was restored.
int rqz_v1_fmtowns_game_user_save_open_or_restore_backup(const RqzV1BootProfile *profile,
                                                         const RqzV1FmtownsGame *game, const char *path,
                                                         RqzV1FmtownsUserSave *save);
// Loads the save's game state, read and checked again in full.
int rqz_v1_fmtowns_game_load_user_save_state(const RqzV1FmtownsUserSave *save, RqzV1FmtownsStartupState *state);
// Reads the save's four champion portraits (1,856 bytes at its portrait
// offset) once the file still has the size and FNV-1a the open found; the
// block is zeroed first and stays zeroed on failure.
int rqz_v1_fmtowns_game_load_user_save_portraits(const RqzV1FmtownsUserSave *save, RqzV1FmtownsPortraitBlock *block);
// Writes the profile's running game over an existing user save: new part
// keys and header filler drawn from the runtime's generator (143 steps,
// kept only when the save was written), the old file kept as the backup
// (a second name for it, or a copy where the file system has no links)
// just before the new one takes its name.
int rqz_v1_fmtowns_game_write_user_save(RqzV1BootProfile *profile, const RqzV1FmtownsGame *game, const char *path);
// A first user save from the start-up image, written as the write above
// writes it; refused where a file already exists.
int rqz_v1_fmtowns_game_create_user_save_from_startup(RqzV1BootProfile *profile, const RqzV1FmtownsGame *game,
                                                      const char *path);
