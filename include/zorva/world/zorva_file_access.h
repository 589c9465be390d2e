// Title E's file access: every disc file is read through zorva_v1_read_file,
// which follows the engine's data source (a disc image, or an extracted
// folder with an optional retail disc beside it), and checked against the
// known-file table of the media catalogue's provider. Buffers returned here
// are the caller's to free with std::free.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/world/zorva_engine.h"

enum : uint32_t {
    ZORVA_FILE_PATH_BYTES = 512,
    // Entries above this are refused: no file of the title comes close.
    ZORVA_FILE_DISC_ENTRY_LIMIT = 64u * 1024u * 1024u,
};


// The digest of the first known-file row of the name (ignoring case), or
// null when the name has no row or its first row has no digest.
const char *zorva_v1_known_file_md5(const char *name);
// The number of known-file rows of the name; each row's digest by index.
int zorva_v1_known_file_rows(const char *name, const char **digests, int capacity);

// 1 when the MD5 of the bytes equals the 32-character text (any case).
int zorva_v1_dgn_bytes_match_canonical_md5(const uint8_t *bytes, int64_t length, const char *md5);

int zorva_path_has_ext(const char *path, const char *ext);
// A whole host file; null for a missing, unreadable, empty or 2 GiB and
// larger file.
uint8_t *zorva_read_host_file(const char *path, uint32_t *out_size);
uint8_t *zorva_v1_read_iso_reader_file(const ZorvaIso *reader, const ZorvaIsoEntry *entry,
                                       uint32_t *out_size);
// The data track's file name (TRACK 01 MODE1...) of a CUE sheet's text.
int zorva_v1_zip_cue_data_track_name(const char *text, size_t length, char out_name[256]);
// Opens a disc image by its extension (.cue, .bin, .iso, .zip, .7z): the
// reader's file count, or 0 or -1 on failure (nothing left open).
int zorva_open_disc_reader(ZorvaIso *reader, const char *path);
int zorva_v1_find_tkdf_family_file_recursive(const char *folder, const char *ext,
                                             char out_path[ZORVA_FILE_PATH_BYTES], int depth);

// A whole file of the engine's data source, or null.
uint8_t *zorva_v1_read_file(const ZorvaEngine *engine, const char *name, uint32_t *out_size);

// 0, or -1 without a receipt record.
int zorva_v1_level_aux_source_receipt(const ZorvaEngine *engine, const char *name,
                                      ZorvaSourceReceipt *receipt);
int zorva_v1_named_asset_source_receipt(const ZorvaEngine *engine, const char *name,
                                        ZorvaSourceReceipt *receipt);
int zorva_v1_warning_bin_source_receipt(const ZorvaEngine *engine, ZorvaSourceReceipt *receipt);

// How the STABG.BIN interface picture of a disc image source fared, from
// its source to the surface the interface holds.
struct ZorvaStabgConsumerReceipt {
    ZorvaSourceReceipt source;
    uint32_t attempted, source_ready, framing_ready, decode_ready, consumer_ready;
    uint32_t file_size;
    uint64_t file_digest;  // standard FNV-1a 64 of the whole file
    uint32_t width, height;  // of the interface surface
    uint32_t set_word, zero_words[2];
};
// 1 when the interface's STABG surface stands for the disc's canonical file,
// framed and decoded as it should be; 0 otherwise (also for any source but a
// disc image); -1 without an output record.
int zorva_v1_stabg_cue_source_consumer_receipt(const ZorvaEngine *engine,
                                               ZorvaStabgConsumerReceipt *out);

// 1 when the disc's TK.BIN and RLOWFIX.BIN carry the expected digests and at
// least two of the folder's regional files equal the disc's copies.
int zorva_v1_iso_matches_extracted_region(const ZorvaIso *disc, const char *data_root,
                                          const char *rlowfix_md5);
// A title E disc image directly in the folder (extensions tried in the
// order .cue, .bin, .iso, .zip, .7z); with an engine only one that matches
// the extracted folder's region. 1 with its path, else 0.
int find_iso(const char *folder, char out_path[ZORVA_FILE_PATH_BYTES], const ZorvaEngine *engine,
             const char *rlowfix_md5);
