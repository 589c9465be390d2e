// Title D's CD media: which shape a player's copy of the disc has, without
// knowing the disc's content. Its program and data live on the data track
// (Track 02) framed by CD-audio tracks, and players keep that disc as a raw
// or ISO Track 02 image, a BIN/CUE set, an ISO with audio tracks and a CUE
// sheet, a CloneCD image, a zip or rar package of any of these, or only the
// audio tracks. The CUE sheets are read with a grammar of their own.
//
// Every operation fills a caller-owned record and keeps no state, so any
// thread may call it. Results are 0 for a usable classification and -1 for
// none; after -1 the record may hold a partial classification and must not
// be used. Nothing is printed.
//
// A rar package is read only through an external archive program, and only
// when the player allows such programs; otherwise it never classifies.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    VESKAR_MEDIA_LAYOUT_UNKNOWN = 0,
    VESKAR_MEDIA_LAYOUT_RAW_BIN = 1,     // raw Track 02 BIN
    VESKAR_MEDIA_LAYOUT_ISO = 2,         // Track 02 ISO
    VESKAR_MEDIA_LAYOUT_BIN_CUE = 3,     // BIN/CUE Track 02
    VESKAR_MEDIA_LAYOUT_ISO_AUDIO = 4,   // ISO/audio CUE
    VESKAR_MEDIA_LAYOUT_OGG_ONLY = 5,    // OGG audio only
};

enum : uint32_t {
    VESKAR_MEDIA_PATH_SIZE = 512,
    VESKAR_MEDIA_SHEET_LIMIT = 1u << 20,  // a CUE sheet or CloneCD control file
    VESKAR_MEDIA_LINE_LIMIT = 1023,       // characters of one sheet line
    VESKAR_MEDIA_WALK_DEPTH = 3,          // folder levels below the start
    VESKAR_MEDIA_WALK_FILES = 160,        // files examined by one walk
};

// One classification.
struct GlimmerakVeskarMedia {
    int32_t layout;              // VESKAR_MEDIA_LAYOUT_*
    int32_t from_cue;            // built from a sheet (also rar and CloneCD packages)
    int32_t has_data_track;
    int32_t iso9660_verified;    // a primary volume descriptor was seen in the data image
    int32_t data_track_number;   // 2 with a data track, else 0
    int32_t data_sector_size;    // 2,352 or 2,048 for exactly one MODE1 track 2, else 0
    int32_t single_data_track;   // exactly one MODE1 track 2 with exactly one INDEX 01
    int32_t audio_track_count;
    int32_t ogg_file_count;
    int32_t wav_file_count;
    int32_t bin_file_count;
    int32_t iso_file_count;
    int32_t track02_candidate;   // offers a usable Track 02
    char data_path[VESKAR_MEDIA_PATH_SIZE];
    int32_t track01_ok;          // exactly one AUDIO track 1 with exactly one INDEX 01
    int32_t pair_complete;       // track01_ok and single_data_track
    uint64_t track02_lba;        // sectors from the start of the track's file
    uint64_t track03_lba;
    int32_t track02_lba_set;
    int32_t track03_lba_set;
    char cue_path[VESKAR_MEDIA_PATH_SIZE];
    char track01_path[VESKAR_MEDIA_PATH_SIZE];
    char track02_path[VESKAR_MEDIA_PATH_SIZE];
    char track03_path[VESKAR_MEDIA_PATH_SIZE];
};

// Zeroes the record (null is allowed); returns it.
GlimmerakVeskarMedia *GlimmerakVeskarMedia_Init(GlimmerakVeskarMedia *media);

// Parses a CUE sheet of `length` bytes (it need not be zero-terminated).
int GlimmerakVeskarMedia_ParseCue(const char *text, size_t length, GlimmerakVeskarMedia *media);

// A file or package by its extension: ".rar", ".zip", ".cue", ".iso",
// ".bin" or ".ogg" (any case). A sheet's file names are resolved beside it;
// a single-file BIN image yields a slice holding exactly its Track 02.
int GlimmerakVeskarMedia_ClassifyPath(const char *path, GlimmerakVeskarMedia *media);
// The same, restricted to the two known ISO Track 02 images of the rar
// packages: any other digest (or none) fails.
int GlimmerakVeskarMedia_ClassifyPathForTrack02(const char *path, const char *track02_md5,
                                               GlimmerakVeskarMedia *media);
// A zip holding a CUE set or a CloneCD image.
int GlimmerakVeskarMedia_ClassifyZip(const char *zip_path, GlimmerakVeskarMedia *media);
// The best-scoring file below a folder (three levels, 160 files).
int GlimmerakVeskarMedia_ClassifyDirectory(const char *folder, GlimmerakVeskarMedia *media);

// The files the folder walk examines, in the order it meets them. The
// classification and the sheet collection walk the same files: a scan lists
// them once and gives both the list.
struct GlimmerakVeskarWalkedFiles {
    int32_t count;  // -1: the path is no folder
    char paths[VESKAR_MEDIA_WALK_FILES][VESKAR_MEDIA_PATH_SIZE];
};
// Lists the walk's files below a folder; returns their count, -1 when the
// path is no folder.
int GlimmerakVeskarMedia_WalkFiles(const char *folder, GlimmerakVeskarWalkedFiles *files);
// GlimmerakVeskarMedia_ClassifyDirectory over a listed walk.
int GlimmerakVeskarMedia_ClassifyWalkedFiles(const GlimmerakVeskarWalkedFiles *files, GlimmerakVeskarMedia *media);
// GlimmerakVeskarMedia_CollectCuePaths over a listed walk.
int GlimmerakVeskarMedia_CollectWalkedCuePaths(const GlimmerakVeskarWalkedFiles *files,
                                              char (*paths)[VESKAR_MEDIA_PATH_SIZE], int capacity);

// Usable CUE sheets (a single data track naming a Track 02 file) below a
// folder, into `capacity` path buffers. Returns how many were written.
int GlimmerakVeskarMedia_CollectCuePaths(const char *folder, char (*paths)[VESKAR_MEDIA_PATH_SIZE],
                                         int capacity);
// The CUE sheet below a folder whose complete pair names exactly this
// Track 02 path.
int GlimmerakVeskarMedia_FindCuePairForTrack02(const char *folder, const char *track02_path,
                                               GlimmerakVeskarMedia *media);
// The one CUE package below a folder (or several naming the same files)
// whose Track 02 has this digest.
int GlimmerakVeskarMedia_FindCuePackageByTrack02Md5(const char *folder, const char *track02_md5,
                                                    GlimmerakVeskarMedia *media);

// "raw-bin", "iso", "bin-cue", "iso-ogg-cue", "ogg-only"; "unknown" otherwise.
const char *GlimmerakVeskarMedia_LayoutId(int32_t layout);
// "raw Track 02 BIN", ..., "OGG audio only"; "unknown" otherwise.
const char *GlimmerakVeskarMedia_LayoutLabel(int32_t layout);

// 0 when the parser passes its built-in sheets, -1 otherwise.
int GlimmerakVeskarMedia_SelfTest(void);
