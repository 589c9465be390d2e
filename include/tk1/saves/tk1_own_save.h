// The program's own title A save file: a 64-byte header that identifies and
// checks the file, then the world snapshot; the one crash-safe writer every
// save file goes through; the restore receipt; and the small runtime side
// file a quick save carries next to it.
//
// Operations return a save/load code (0 success) unless said otherwise.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    TK1_SAVE_OK = 0,
    TK1_SAVE_ERR_NULL_ARGUMENT = 1,
    TK1_SAVE_ERR_BUFFER_TOO_SMALL = 2,
    TK1_SAVE_ERR_BAD_MAGIC = 3,
    TK1_SAVE_ERR_UNSUPPORTED_VERSION = 4,
    TK1_SAVE_ERR_INVALID_SIZE = 5,
    TK1_SAVE_ERR_CRC = 6,
    TK1_SAVE_ERR_OPEN = 7,
    TK1_SAVE_ERR_READ = 8,
    TK1_SAVE_ERR_WRITE = 9,
    TK1_SAVE_ERR_SERIALISE = 10,
    TK1_SAVE_ERR_DESERIALISE = 11,
    TK1_SAVE_ERR_MEMORY = 12,
    TK1_SAVE_ERR_CORPUS_REQUIRED = 13,
    TK1_SAVE_ERR_PC34_VERIFICATION = 14,
    TK1_SAVE_ERR_OTHER_DUNGEON = 15,
    TK1_SAVE_ERR_INTERNAL = 99,
};
const char *TK1_SaveLoadErrorString(int code);

enum : int {
    TK1_SAVE_HEADER_SIZE = 64,
    TK1_SAVE_FILE_LIMIT = 2 * 1024 * 1024,
    TK1_SAVE_VERSION_WRITTEN = 2,
    // Version 3 carries the dungeon the world was built from after the
    // snapshot (worlds resumed from an original save have no dungeon file).
    TK1_SAVE_VERSION_WITH_DUNGEON = 3,
    TK1_SAVE_KIND_OWN = 1,
    TK1_SAVE_KIND_PC34 = 5,
    TK1_SAVE_PATH_SIZE = 512,
};

struct Tk1SaveHeader {
    char magic[8];
    uint32_t version;
    uint32_t file_size;
    uint32_t crc32;
    uint32_t tick;
    uint32_t game_identity;
    uint16_t party_x, party_y, facing, map, champion_count;
    uint8_t play_on;
    uint8_t save_kind;
    uint8_t music;
    uint32_t profile_hash;
    uint8_t reserved[19];
};

// Standard reflected CRC-32; 0 for no bytes.
uint32_t TK1_CRC32(const uint8_t *bytes, size_t size);
// CRC-32 of the profile name; 0 for none or an empty name.
uint32_t TK1_SaveProfileHashFromName(const char *name);
// The hash of "PC_3.4_baseline", the profile saves are written under.
uint32_t TK1_DefaultSaveProfileHash();
// True when `wanted` is 0, or the header's hash is 0 or equal to it.
int TK1_SaveProfileMatches(const Tk1SaveHeader *header, uint32_t wanted);

// "<GLIMMERAK_DATA_DIR or .>/glimmerak-<name>-tk1save.sav" and "<path>.bak";
// 1 when the whole text fits.
int TK1_GetSavePath(const char *name, char *buffer, size_t size);
int TK1_GetBackupSavePath(const char *path, char *buffer, size_t size);

// The byte count of the dungeon a version 3 save carries at the end of its
// payload (header bytes 45-48); 0 for other versions.
size_t tk1_save_carried_dungeon_size(const Tk1SaveHeader *header);

// The 64 header bytes, little-endian; and back (1, or 0 for a wrong magic
// or missing argument; the fields are read whatever the version).
void tk1_save_header_encode(const Tk1SaveHeader *header, uint8_t out[TK1_SAVE_HEADER_SIZE]);
int tk1_save_header_decode(const uint8_t bytes[TK1_SAVE_HEADER_SIZE], Tk1SaveHeader *out);

// --- Saving and loading a world ---------------------------------------------------

struct Tk1World;

// Saves the world's snapshot under the default profile ("PC_3.4_baseline")
// through the crash-safe writer below: 1 missing argument, 10 when the
// snapshot cannot be written faithfully, 12 out of memory, 7 or 9 from the
// writer (the previous file and its backup then stay as they were).
int TK1_SaveGame(const Tk1World *world, const char *path, uint32_t game_identity, int play_on,
                 int music);
int TK1_SaveGameWithProfile(const Tk1World *world, const char *path, uint32_t game_identity,
                            int play_on, int music, uint32_t profile_hash);

// Loads a save into the world. The world must hold the dungeon the save was
// made in (as the game that loads it was started); the snapshot's dungeon
// changes are applied to that dungeon as built. A version 3 save builds its
// world on the dungeon it carries. An original PC 3.4 save resumes through
// the hand-off (header magic "TK1PC34", kind 5; 14 when it is refused).
// Any failure leaves the world as it was: 15 for a save of another dungeon,
// 11 for a snapshot that does not read, the file codes of the table
// otherwise. A file of neither kind gives 3.
int TK1_LoadGame(const char *path, Tk1World *world, Tk1SaveHeader *out_header);
// The same over a whole file's bytes already in memory.
int TK1_LoadGameBytes(const uint8_t *bytes, size_t size, Tk1World *world,
                      Tk1SaveHeader *out_header);
// As TK1_LoadGame; when the file does not open (7) its "<path>.bak" is
// loaded instead and renamed back to the path. A backup that loads but
// cannot take the path's name back (read-only media) is still used and
// stays where it is. A damaged file never falls back.
int TK1_LoadGameWithBackup(const char *path, Tk1World *world, Tk1SaveHeader *out_header,
                           int *out_backup_used);
// The checks of loading without building a world (1 for no output).
int TK1_ValidateSaveFile(const char *path, Tk1SaveHeader *out_header);
// The same checks over bytes already in memory (the file's size is the
// byte count); on success the payload's place in the bytes.
int tk1_save_validate_bytes(const uint8_t *bytes, size_t size, Tk1SaveHeader *out_header,
                            size_t *payload_offset, size_t *payload_size);
// Loads a save held in memory (the bytes of a whole file) into the world,
// as TK1_LoadGame does.
int tk1_save_load_bytes(const uint8_t *bytes, size_t size, Tk1World *world,
                        Tk1SaveHeader *out_header);

// --- The one writer of save files -----------------------------------------------
//
// Writes the pieces, in order, to "<path>.tmp" in the same folder, flushes
// and syncs it, keeps the previous file as "<path>.bak" (a hard link, or a
// copy where links are not possible) and moves the new file over the path,
// so the path never goes missing and a crash leaves either file whole. Any
// failure removes the temporary file and leaves the previous file and its
// backup as they were: 7 when the temporary file cannot be made, else 9.
int tk1_save_write_file(const char *path, const uint8_t *const *pieces, const size_t *sizes,
                        int count);
// The same with the previous file kept under `backup` (none, empty or the
// path itself: not kept) instead of "<path>.bak".
int tk1_save_write_file_keeping(const char *path, const char *backup, const uint8_t *const *pieces,
                                const size_t *sizes, int count);

// For tests of the writer: fail at the given step of the next writes (1
// making the temporary file, 2 half-way through the writing, 3 the sync, 4
// the move over the path; 5 the process killed half-way through the
// writing, as a crash would; 0 none).
enum : int {
    TK1_SAVE_FAULT_NONE = 0,
    TK1_SAVE_FAULT_TEMPORARY = 1,
    TK1_SAVE_FAULT_HALF_WRITE = 2,
    TK1_SAVE_FAULT_SYNC = 3,
    TK1_SAVE_FAULT_RENAME = 4,
    TK1_SAVE_FAULT_KILL_HALF_WAY = 5,
};
void tk1_save_writer_fail_at(int step);
// Limits the step above to the writes of one path (none: every write).
void tk1_save_writer_fail_only_for(const char *path);

// --- Restore receipt --------------------------------------------------------------

struct Tk1SaveResumeRequest {
    const char *source;  // "" / none or "tk1"
    const char *path;
    uint32_t tick;
    int32_t music;
    int32_t backup_used;
};
struct Tk1SaveResumeReceipt {
    int32_t tk1_source;
    int32_t valid;
    int32_t backup_used;
    uint32_t tick;
    uint32_t tick_again;
    int32_t music;
    char tag[8];          // "LOAD", then zeros
    char status[32];      // "TK1 SAVE RESTORED" / "TK1 SAVE BACKUP RESTORED"
    char restored_tag[12];  // "RESTORED", then zeros
    char detail[512];     // "TICK %u TK1 SAVE RELOADED FROM %s"
};
int TK1_SaveResumeSourceAllowed(const char *label);
// 1 when the receipt was filled; 0 for a missing request, output or path.
int TK1_BuildSaveResumeReceipt(const Tk1SaveResumeRequest *request, Tk1SaveResumeReceipt *out);

// --- Runtime side file "<quick save>.v1runtime" ---------------------------------

struct Tk1V1RuntimeSidecar {
    uint8_t leader_hand_holds;
    uint16_t leader_hand_thing;
    uint16_t chest_thing;
    uint8_t chest_open;
    int32_t candidate_value;  // -1 for none
    int32_t candidate_champion;
    uint8_t candidate_open;
    uint8_t candidate_valid;
    uint32_t hall_frame_tick;
};
enum : int { TK1_SIDECAR_SIZE_V1 = 28, TK1_SIDECAR_SIZE_V2 = 44, TK1_SIDECAR_SIZE_V3 = 48 };

int TK1_V1_RuntimeSidecar_BuildPathPc34Compat(const char *path, char *buffer, size_t size);
// 1 on success, 0 on any failure; written through the save writer.
int TK1_V1_RuntimeSidecar_WritePc34Compat(const Tk1V1RuntimeSidecar *content, const char *path);
// Reads versions 1-3 (28, 44, 48 bytes); the hall frame tick is the world
// tick for versions 1 and 2 and the stored tick limited to it for version 3.
int TK1_V1_RuntimeSidecar_ReadPc34Compat(const char *path, uint32_t world_tick,
                                         Tk1V1RuntimeSidecar *out);
const char *TK1_V1_RuntimeSidecar_SourceEvidencePc34Compat();

// Creates the parent folders of a save path: 0 for a missing or empty path,
// 1 when the path has no parent part, else the folder creation's result.
int tk1_v1_save_prepare_parent_directory_pc34(const char *path);
