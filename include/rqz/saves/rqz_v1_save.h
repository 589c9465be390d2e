// Title B's own save files: slot files in the per-user save folder, each a
// 512-byte header (title, identity, a few game values and a block of
// scrambled filler words with their checksum) followed by the game data as
// the runtime serialises it. Writing goes through the crash-safe save
// writer and keeps the previous file as "<path>.backup"; restoring from
// that copy goes through "<path>.restore", checked before it replaces the
// save.
//
// Every operation returns 0 for success or one of the negative codes below
// (rqz_v1_save_error_text names them).
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    RQZ_SAVE_OK = 0,
    RQZ_SAVE_ERR_ARGUMENT = -1,    // missing or invalid argument; a failed backup copy
    RQZ_SAVE_ERR_OPEN = -2,        // the file could not be opened for reading
    RQZ_SAVE_ERR_IO = -3,          // a read, write, copy or rename failed; out of memory
    RQZ_SAVE_ERR_OTHER_GAME = -4,  // the header's magic or identity is another game's
    RQZ_SAVE_ERR_HEADER = -5,      // unknown magic or checksum mismatch
    RQZ_SAVE_ERR_CREATE = -6,      // the file could not be created; no backup to restore
};
const char *rqz_v1_save_error_text(int code);

enum : uint32_t {
    RQZ_SAVE_MAGIC = 0x52515A01u,
    // Saves of the title A family carry this magic; the readers take it too.
    RQZ_SAVE_MAGIC_TK1_FAMILY = 0x544B0001u,
    RQZ_SAVE_HEADER_VERSION = 1,
    RQZ_SAVE_DEFAULT_IDENTITY = 0x1234,
};
enum : int {
    RQZ_SAVE_HEADER_SIZE = 512,
    RQZ_SAVE_SLOT_COUNT = 10,
    RQZ_SAVE_PATH_SIZE = 512,
    RQZ_SAVE_KEY_COUNT = 32,
    RQZ_SAVE_FILLER_WORDS = 127,
};

// The header as stored, little-endian: magic (0), version (4), identity (6),
// runtime values at 8 (32-bit), 12, 14, 16, 18, 20 (16-bit), 22-27 and 28,
// zeros up to 256, 127 scrambled filler words from 256 and at 510 the plain
// 16-bit sum of the unscrambled filler words.
struct RqzOwnSaveHeader {
    uint8_t bytes[RQZ_SAVE_HEADER_SIZE];
};

// --- Folders and names ----------------------------------------------------------

// "<per-user data folder>/rqz/saves" (the path layer's folder: on Linux
// ${XDG_DATA_HOME:-$HOME/.local/share}/Glimmerak). Nothing is created.
int rqz_v1_save_get_default_save_dir(char *out, size_t size);
// "<save folder>/rqz_save_<slot>.gkav"; a slot outside 0-9 names slot 0.
int rqz_v1_save_get_default_save_path(int slot, char *out, size_t size);
// "<path>.backup"; 0 (and an empty buffer) when it does not fit in 511
// characters.
int rqz_v1_save_get_backup_path(const char *path, char *out, size_t size);

// --- The header -------------------------------------------------------------------

// Fills the 512 bytes: magic, version 1, the identity and the runtime
// values (`pair`'s low 16 bits at 20; its high 32 bits as a 16-bit low
// half at 22 and the rest as a 32-bit word at 24), fresh filler words with
// their sum, scrambled with the key sequence of the magic. -1 for no
// header or a magic of neither kind.
int rqz_v1_save_header_build(RqzOwnSaveHeader *header, uint32_t magic, uint16_t identity, uint32_t value8,
                             uint16_t value12, uint16_t value14, uint16_t value16, uint16_t value18,
                             uint64_t pair, uint32_t value28);
// The check every reader makes: a known magic and filler words whose
// unscrambled sum is the stored checksum (else -5).
int rqz_v1_save_header_check(const RqzOwnSaveHeader *header);
uint32_t rqz_v1_save_header_magic(const RqzOwnSaveHeader *header);
uint16_t rqz_v1_save_header_identity(const RqzOwnSaveHeader *header);

// The start of a magic's key sequence, or -1 for another magic.
int rqz_v1_save_header_get_key_index(uint32_t magic);
// Scrambles the first count - 1 words with the key sequence from `start`
// and stores their sum, XOR the next key, in the last word; with one word
// only the start key is written. -1 for no words.
int rqz_v1_save_obfuscate(uint16_t *words, int count, int start);
// The 16-bit sum of count words (0 for none).
uint16_t rqz_v1_save_checksum(const uint16_t *words, int count);

// Header routines nothing in the program calls. `read` copies the stored
// header and unscrambles words 128-255 of the copy (so the checksum word
// comes out mixed with one key); `verify` compares the stored magic with
// the expected header's and checks it; `compute_checksum` sums the 128
// stored words of the second half.
int rqz_v1_save_header_read(RqzOwnSaveHeader *out, const RqzOwnSaveHeader *stored);
int rqz_v1_save_header_verify(const RqzOwnSaveHeader *expected, const RqzOwnSaveHeader *stored);
uint16_t rqz_v1_save_header_compute_checksum(const RqzOwnSaveHeader *header);

// --- Files ------------------------------------------------------------------------

// Writes the header (when given) and the data through the crash-safe save
// writer, the previous file kept as "<path>.backup"; the parent folders and
// the default save folder are made when missing. -1 for no path or data or
// a length of 0 or less, -6 when the new file cannot be created, -3 when it
// cannot be written (the previous file then stays as it was).
int rqz_v1_save_game(const char *path, const uint8_t *data, int32_t length, const RqzOwnSaveHeader *header);
// Reads and checks the header, then `length` bytes of data after it (none
// with a length of 0). -1 bad arguments, -2 no file, -3 short file, -5 a
// header that fails its check. Nothing is written out on failure.
int rqz_v1_load_game(const char *path, uint8_t *data, int32_t length, RqzOwnSaveHeader *header);
int rqz_v1_save_game_auto(int slot, const uint8_t *data, int32_t length, const RqzOwnSaveHeader *header);
int rqz_v1_load_game_auto(int slot, uint8_t *data, int32_t length, RqzOwnSaveHeader *header);

// The header of a file, checked.
int rqz_v1_f1914_load_and_deobfuscate_saved_game_header(const char *path, RqzOwnSaveHeader *header);
// `length` bytes at `offset` of the file; the second unscrambles them word
// by word with the key sequence from `start` (an odd length gives -3).
int rqz_v1_f1910_load_saved_game_part(const char *path, int64_t offset, uint8_t *buffer, int32_t length);
int rqz_v1_f1913_load_and_deobfuscate_saved_game_part(const char *path, int64_t offset, uint8_t *buffer,
                                                      int32_t length, int start);

// Copies the file to "<path>.backup" (-1 when it cannot).
int rqz_v1_save_backup(const char *path);
// Puts the ".backup" copy back over the path through "<path>.restore",
// whose header is checked first: -6 no backup, -5 a damaged backup, -3 a
// failed copy or rename; the save is untouched on any failure.
int rqz_v1_save_restore_backup(const char *path);
// 0 when the file's header has this magic and identity, else -4 (or the
// header's own code).
int rqz_v1_save_verify_compatible(const char *path, uint32_t magic, uint16_t identity);

// The kind of disk a file's first 512 bytes name: 0 no file, 5 a short
// file, 1 or 3 the two save disk marks, 2 a file beginning with "TK" or
// "RQZ", 6 anything else.
int rqz_v1_save_disk_type(const char *path);
const char *rqz_v1_save_source_evidence();

// Bytes fed to the readers of a header and of the data behind it, as a
// file holds them (for tests and the fuzz target): rqz_v1_load_game's
// checks over memory.
int rqz_v1_load_game_bytes(const uint8_t *bytes, size_t size, uint8_t *data, int32_t length,
                           RqzOwnSaveHeader *header);
