// Title C's FM Towns CD read straight from a raw image in memory (2,352-byte
// sectors; data sectors carry 16 bytes of sync and header before their 2,048
// user bytes, audio sectors are plain 16-bit stereo samples): the ISO 9660
// volume, the nine files the title needs (in the root and its DATA folders),
// file copies, the start-up plan from AUTOEXEC.BAT and the CD audio tracks.
// The image always belongs to the caller; every read stays inside it.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_FMTOWNS_DISC_FILES = 9;
inline constexpr size_t TK2_FMTOWNS_RAW_SECTOR = 2352;

struct Tk2FmtownsDiscEntry {
    char name[64];
    uint32_t first_sector;
    uint32_t size;
    uint32_t reserved;
};

// Slots in this order: CD.DAT, DUNGEON.DAT, GRAPHICS.DAT, AUTOEXEC.BAT,
// SWOOSH, TITLE, TWANIM.EXP, WENDM.EXP, END.
enum Tk2FmtownsDiscSlot {
    TK2_FMTOWNS_CD_DAT,
    TK2_FMTOWNS_DUNGEON_DAT,
    TK2_FMTOWNS_GRAPHICS_DAT,
    TK2_FMTOWNS_AUTOEXEC_BAT,
    TK2_FMTOWNS_SWOOSH,
    TK2_FMTOWNS_TITLE,
    TK2_FMTOWNS_TWANIM_EXP,
    TK2_FMTOWNS_WENDM_EXP,
    TK2_FMTOWNS_END,
};

struct Tk2FmtownsDiscIndex {
    uint32_t ready;  // DUNGEON.DAT and GRAPHICS.DAT found
    char volume_id[33];
    char system_id[33];
    uint32_t sector_count;
    Tk2FmtownsDiscEntry entries[TK2_FMTOWNS_DISC_FILES];
    uint32_t found[TK2_FMTOWNS_DISC_FILES];
    uint32_t startup_complete;  // AUTOEXEC.BAT, SWOOSH, TITLE, TWANIM.EXP, WENDM.EXP and END
};

struct Tk2FmtownsStartupPlan {
    uint32_t valid;
    uint32_t step_count;
    uint32_t steps[4];  // 1 swoosh, 2 title, 3 game program, 4 end animation
};

struct Tk2FmtownsCddaTrack {
    uint32_t track;
    uint32_t first_sector;
    uint32_t sector_count;
    uint32_t size;
    float seconds;
};

// 0 when the volume is valid and both data files were found, -1 otherwise
// (the index then zeroed).
int tk2_v1_fmtowns_disc_probe(const uint8_t *image, size_t image_size, Tk2FmtownsDiscIndex *out);
// Walks one directory (entering DATA or data folders, depth at most 8, at
// most eight sectors a directory, each directory once and at most 32 in one
// walk): -1 for a depth above 8 or a first sector beyond the image, else 0.
// Malformed records are skipped.
int scan_directory_depth(const uint8_t *image, size_t image_size, uint32_t first_sector,
                         uint32_t size, Tk2FmtownsDiscIndex *index, int depth);
// 0 and the plan when AUTOEXEC.BAT (inside the image, at most 64 KiB)
// holds the four command lines in order.
int tk2_v1_fmtowns_disc_startup_plan(const uint8_t *image, size_t image_size,
                                     const Tk2FmtownsDiscIndex *index, Tk2FmtownsStartupPlan *out);
// 0 and a new buffer (freed with free) holding the file; -1 otherwise, and
// nothing allocated for a file that does not lie wholly inside the image.
int tk2_v1_fmtowns_disc_extract_alloc(const uint8_t *image, size_t image_size,
                                      const Tk2FmtownsDiscEntry *entry, uint8_t **out,
                                      size_t *out_size);
// The same into the caller's buffer; -1 when it is smaller than the file.
int tk2_v1_fmtowns_disc_extract(const uint8_t *image, size_t image_size,
                                const Tk2FmtownsDiscEntry *entry, uint8_t *destination,
                                size_t destination_size);
// Tracks 2-8: the first sector from the table (indexed by track - 1), the
// end at the next track's first sector or `end_sector` for the last.
int tk2_v1_fmtowns_cdda_track_info(int track, const uint32_t *first_sectors, int track_count,
                                   uint32_t end_sector, Tk2FmtownsCddaTrack *out);
// 0 and a new buffer of sector_count x 2,352 raw bytes; -1 otherwise.
int tk2_v1_fmtowns_cdda_extract(const uint8_t *image, size_t image_size, uint32_t first_sector,
                                uint32_t sector_count, uint8_t **out, size_t *out_size);
