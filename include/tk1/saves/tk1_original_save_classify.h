// Classification of save bytes and save files before title A treats them as
// a saved game: absent, the program's own save, an original save in either
// byte order (a PC 3.4 save with its five parts checked), a save of the
// original format's wider family, or rejected, each with a reason text. Also
// finds the folder that holds a player's original saves and scans such a
// folder tree into a corpus summary.
//
// Nothing is kept between calls. Functions answer 1 when they filled their
// output and 0 when an argument is missing or a file could not be read;
// unreadable save data is not a failure but kind 4 with its reason.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    TK1_ORIGINAL_SAVE_KIND_ABSENT = 0,
    TK1_ORIGINAL_SAVE_KIND_NATIVE = 1,
    TK1_ORIGINAL_SAVE_KIND_ORIGINAL = 2,
    TK1_ORIGINAL_SAVE_KIND_FAMILY = 3,
    TK1_ORIGINAL_SAVE_KIND_REJECTED = 4,
    TK1_ORIGINAL_SAVE_KIND_PC34 = 5,
};
enum : int32_t {
    TK1_ORIGINAL_SAVE_READY_ABSENT = 0,
    TK1_ORIGINAL_SAVE_READY_HEADER_ONLY = 1,
    TK1_ORIGINAL_SAVE_READY_NOT_ORIGINAL = 2,
    TK1_ORIGINAL_SAVE_READY_REJECTED = 3,
};
enum : int {
    TK1_ORIGINAL_SAVE_REASON_SIZE = 96,
    TK1_ORIGINAL_SAVE_PATH_SIZE = 512,  // paths of at most 511 characters
    TK1_ORIGINAL_SAVE_CORPUS_CAPACITY = 32,
    TK1_ORIGINAL_SAVE_CORPUS_DEPTH = 4,
    TK1_ORIGINAL_SAVE_ROOT_CANDIDATES = 4,
    TK1_ORIGINAL_SAVE_CONFIGURED_ROOT_LIMIT = 16,
};
constexpr uint64_t kTk1OriginalSaveFileLimit = 16u * 1024u * 1024u;

struct Tk1OriginalSaveClassification {
    int32_t kind;
    int32_t readiness;
    uint64_t size;
    uint16_t header_key_word;      // stored word 10
    uint16_t format_byte;          // plain header byte 299
    uint16_t header_byte298;
    uint32_t game_id;              // header offset 306
    uint8_t word304_nonzero;
    uint16_t word374;
    uint16_t word376;
    uint16_t nonzero_part_keys;       // of the 16 key slots
    uint16_t nonzero_part_checksums;  // of the 16 checksum slots
    uint16_t parts_verified;          // 0-5
    uint32_t verified_part_bytes;
    uint32_t after_parts_offset;      // just after the fifth part
    uint32_t bytes_after_parts;
    uint16_t header_fold;
    uint16_t header_sum;
    uint32_t prefix_fingerprint;      // first 1,024 bytes
    int32_t header_checksum_valid;
    int32_t foreign;                  // 0 only for the program's own save
    int32_t pc34_header;
    int32_t part_envelope_proven;
    int32_t backup_used;              // taken from the ".bak" copy
    char reason[TK1_ORIGINAL_SAVE_REASON_SIZE];
};

const char *tk1_v1_original_save_shape_name(int32_t kind);
const char *tk1_v1_original_save_readiness_name(int32_t readiness);

// 0 only for a missing output or buffer (the output then says so).
int tk1_v1_original_save_classify_bytes(const uint8_t *bytes, size_t size,
                                        Tk1OriginalSaveClassification *out);
// 1 when the first 512 bytes hold a valid header in that byte order (0
// little-endian, 1 big-endian), filling the header fields and, for a PC 3.4
// header, checking the part envelope; 0 records the fold, sum and key word.
int classify_original_header_with_endian(const uint8_t *bytes, size_t size, int big_endian,
                                         Tk1OriginalSaveClassification *out);
// Classifies the file at the path; `exists` tells whether a regular file is
// there. 0 for a missing path or output, or a file there that cannot be read.
int classify_file_at_path(const char *path, Tk1OriginalSaveClassification *out, int *exists);
// As above, falling back to the path with ".bak" appended when the file is
// missing (and the path at most 507 characters); `backup_used` says so.
int tk1_v1_original_save_classify_file(const char *path, Tk1OriginalSaveClassification *out);

// --- Folders ---------------------------------------------------------------

struct Tk1OriginalSaveCorpus {
    char root[TK1_ORIGINAL_SAVE_PATH_SIZE];
    uint32_t capacity;  // 32
    uint32_t files_seen;
    uint32_t classified;  // also the next entry index
    uint32_t header_only;
    uint32_t original;
    uint32_t pc34;
    uint32_t pc34_headers;
    uint32_t parts_proven;
    uint32_t own_saves;
    uint32_t rejected;
    uint32_t overflow;
    Tk1OriginalSaveClassification entries[TK1_ORIGINAL_SAVE_CORPUS_CAPACITY];
    char paths[TK1_ORIGINAL_SAVE_CORPUS_CAPACITY][TK1_ORIGINAL_SAVE_PATH_SIZE];
};

struct Tk1OriginalSaveRootReport {
    char root[TK1_ORIGINAL_SAVE_PATH_SIZE];
    uint32_t candidate_count;  // 4
    uint32_t classified;
    uint32_t header_only;
    uint32_t original;
    uint32_t pc34;
    uint32_t pc34_headers;
    uint32_t parts_proven;
    uint32_t own_saves;
    Tk1OriginalSaveClassification entries[TK1_ORIGINAL_SAVE_ROOT_CANDIDATES];
    char paths[TK1_ORIGINAL_SAVE_ROOT_CANDIDATES][TK1_ORIGINAL_SAVE_PATH_SIZE];
};

// GLIMMERAK_TK1_ORIGINAL_SAVE_DIR when set; else the per-user
// ".glimmerak/data/tk1/save"; else "./tk1-save". The buffer holds 512 bytes.
int tk1_v1_original_save_default_root(char *buffer);
// The folder of a player's original saves from the environment and the
// conventional folders (see the source). 0 when a candidate does not fit.
int tk1_v1_original_save_resolve_configured_corpus_root(char *buffer);
// Scans the folder (the default root for none or an empty text), at most
// four levels deep, names beginning with "." skipped, in name order. 0 when
// the folder does not exist or cannot be opened.
int tk1_v1_original_save_classify_corpus_root(const char *folder, Tk1OriginalSaveCorpus *out);
// The standard names "TKSAVE.DAT", "TKSAVE.BAK", "TKGAME.DAT", "TKGAME.BAK"
// (index 0-3) joined to the folder; 1 when it fits.
int tk1_v1_original_save_candidate_path(const char *folder, int index, char *buffer, size_t size);
// Classifies the four standard names in the folder.
int tk1_v1_original_save_classify_root(const char *folder, Tk1OriginalSaveRootReport *out);

struct Tk1OriginalHeaderReceipt {
    int32_t input_valid;  // 512 bytes or more
    int32_t header_valid;  // little-endian only
    int32_t header_valid_again;
    uint16_t fold;
    uint16_t sum;
    uint16_t format_byte;
    uint16_t word374;
    uint16_t word376;
    uint16_t zero;
};
int tk1_v1_original_save_pc34_decode_header_receipt(const uint8_t *bytes, size_t size,
                                                    Tk1OriginalHeaderReceipt *out);

const char *tk1_v1_original_save_source_evidence();
