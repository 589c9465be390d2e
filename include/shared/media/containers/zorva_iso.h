// Title E's disc: an ISO 9660 image with 2,048-byte sectors or raw
// 2,352-byte Mode 1 sectors, from a file or a memory block, listed as one
// flat table of its files (a file in a folder under its bare name), and the
// CUE sheets that name a disc's track files. The title's data track is the
// one whose table holds "TK.BIN" and "LEV01.DGN".
//
// Results are -1 for failure unless said otherwise; nothing prints. A reader
// record belongs to its caller and keeps no shared state.
//
// Only the primary volume descriptor is read. A directory nested deeper
// than 8 levels below the root, a short or overrunning record, or an
// unreadable sector fails the whole open; a disc of more than 256 files
// opens with its first 256.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : uint32_t {
    ZORVA_ISO_MAX_FILES = 256,
    ZORVA_ISO_NAME_BYTES = 64,
    ZORVA_ISO_PATH_BYTES = 512,
    ZORVA_ISO_MAX_DEPTH = 8,
    ZORVA_ISO_CUE_PATH_LIMIT = 768,  // a track file's path must be shorter
};

struct ZorvaIsoEntry {
    char name[ZORVA_ISO_NAME_BYTES];  // without folder and version suffix
    uint32_t extent;
    uint32_t size;
    uint32_t is_directory;  // always 0: folders are walked, never listed
};

struct ZorvaIso {
    FILE *file;
    uint8_t *memory;  // owned
    uint64_t memory_size;
    char source_path[ZORVA_ISO_PATH_BYTES];
    ZorvaIsoEntry entries[ZORVA_ISO_MAX_FILES];
    int32_t file_count;
    uint32_t opened;
    uint32_t sector_stride;   // 2,352 or 2,048
    uint32_t payload_offset;  // 16 or 0
};

struct ZorvaCueMediaReceipt {
    uint32_t complete;  // at least one file named and none missing
    uint32_t files_named;
    uint32_t files_present;
    uint32_t files_missing;
};

// Opens an image file; the file count (0 or more) or -1 (nothing left open).
int zorva_iso_open(ZorvaIso *iso, const char *path);
// The same for bytes in memory, which the reader takes over (freed on every
// failure, null arguments included, and by zorva_iso_close). The label is
// kept as the source path.
int zorva_iso_open_memory(ZorvaIso *iso, uint8_t *bytes, size_t size, const char *label);
// Opens the one track file a CUE sheet names that holds the title's data
// track; its file count, or -1 for none, two, or an unreadable sheet.
int zorva_iso_open_cue(ZorvaIso *iso, const char *cue_path);
// 1 when the open disc's table holds "TK.BIN" and "LEV01.DGN".
int zorva_iso_is_zorva(const ZorvaIso *iso);
// Closes the file and frees owned bytes; the table stays. Null and a second
// close are harmless.
void zorva_iso_close(ZorvaIso *iso);
// The first entry of the name (ASCII case ignored), or null.
const ZorvaIsoEntry *zorva_iso_find(const ZorvaIso *iso, const char *name);
// Reads a file whole; its size, or -1 when the capacity is too small or a
// sector cannot be read.
int64_t zorva_iso_read_file(const ZorvaIso *iso, const ZorvaIsoEntry *entry, uint8_t *out, int64_t capacity);
// Reads length bytes from offset; length, 0 for length 0, -1 outside the file.
int64_t zorva_iso_read_file_chunk(const ZorvaIso *iso, const ZorvaIsoEntry *entry, int64_t offset, uint8_t *out,
                                  int64_t length);
int zorva_iso_file_count(const ZorvaIso *iso);
// Counts a sheet's FILE lines and the files among them that open. 0 when
// at least one is named and none is missing, 1 otherwise, -1 for a sheet
// that cannot be read or a path of 768 characters or more.
int zorva_iso_cue_media_receipt(const char *cue_path, ZorvaCueMediaReceipt *receipt);

// The one CUE sheet in the image's folder whose data track is that image
// (paths compared with "/" and "\" alike): 0 and its path, -1 and an empty
// path for none, two or more, or a path that does not fit out (capacity at
// least 2).
int zorva_iso_find_cue_for_data_track(const char *image_path, char *out_path, size_t out_capacity);
// The file holding audio track 1-99 of a sheet (the FILE line above its one
// TRACK line of type AUDIO; the whole file, INDEX positions are not read):
// 0 and the path, -1 and an empty path otherwise.
int zorva_iso_cue_audio_track_path(const char *cue_path, int track, char *out_path, size_t out_capacity);
// The same for the first sheet of a zip archive: 0 and "<zip>::<member>"
// naming the track's file in the same archive, -1 and an empty path.
int zorva_iso_zip_cue_audio_track_path(const char *zip_path, int track, char *out_path, size_t out_capacity);

// The name of a CUE sheet's FILE line (quoted, or up to the next blank;
// backslashes become slashes) into out (256 bytes). 1 or 0.
int zorva_iso_cue_file_name(const char *line, char out[256]);
// The file a sheet's text names for its first track when that is Mode 1
// data, into out_name (256 bytes). 1 or 0.
int zorva_iso_cue_data_track_name(const char *text, size_t length, char out_name[256]);
// Opens the data track of a zip archive's sheet (or its one BIN when it
// holds no sheet), read into memory; the file count, or -1.
int zorva_iso_open_zip(ZorvaIso *iso, const char *zip_path);
