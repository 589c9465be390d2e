// Amiga floppy images: plain ADF sector dumps, extended ADF images
// ("UAE-1ADF", whose tracks may be raw MFM) and CAPS raw images. All three
// become the same 1,760-sector picture of a double-density disk, on which
// the AmigaDOS file system (OFS) is walked: every file header block on the
// disk is found by a pass over all blocks, so files in every folder are
// visited, each under its own name without a folder.
//
// KryoFlux stream files are recognised by name only, so scans can pass over
// them; they are not read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/media/containers/asset_caps_raw.h"
#include "shared/media/asset_vpath.h"

enum : uint32_t {
    AMIGA_SECTOR_BYTES = 512,
    AMIGA_SECTORS_PER_TRACK = 11,
    AMIGA_DISK_TRACKS = 160,
    AMIGA_DISK_SECTORS = 1760,
    AMIGA_DISK_BYTES = 1760 * 512,
    AMIGA_MFM_SECTOR_BITS = 8672,
    AMIGA_MFM_SYNC = 0x44894489u,
    AMIGA_OFS_DATA_BYTES = 488,
    AMIGA_MAX_FILE_BYTES = 32u << 20,
    AMIGA_MAX_DATA_POINTERS = 65536,
    AMIGA_MAX_EXTENSION_BLOCKS = 1024,
};

// Walks an image of any of the three kinds. Returns the number of files
// handed to the visitor (a visitor result below 0 fails the walk, any other
// result counts the file and the walk goes on), or -1 for an image it cannot
// read (also every FFS or international-mode disk) or a sector missing from
// a decoded image that a file needs. A damaged file on a readable disk is
// passed over silently.
int glimmerak_amiga_adf_visit_ofs_files(const uint8_t *image, size_t size, AssetDiskVisitor visit, void *ctx);

// One sector decoded from an MFM track.
struct AmigaMfmSector {
    uint8_t track;
    uint8_t cylinder;  // track / 2
    uint8_t head;      // track & 1
    uint8_t sector;
    uint8_t sectors_to_gap;
    uint8_t data[AMIGA_SECTOR_BYTES];
};
// Non-zero stops the scan (the sector still counts).
typedef int (*AmigaMfmSectorSink)(const AmigaMfmSector *sector, void *ctx);

// Searches a circular MFM track of bit_len bits (most significant bit of
// the first byte first) for sectors at any bit position, checking both
// checksums, the format byte, the track number and the sector numbers.
// Returns the number of sectors delivered, or -1 for bad arguments (bit_len
// 64 to byte_len * 8, byte_len 1 to 32,768, track 0 to 159, 11 or 22
// sectors per track, a sink).
int glimmerak_amiga_mfm_scan_track(const uint8_t *track, size_t byte_len, uint64_t bit_len, int track_number,
                                   int sectors_per_track, AmigaMfmSectorSink sink, void *sink_ctx);

// Places decoded sectors in a disk picture (1,760 × 512 bytes) and its
// presence map (one byte per sector).
struct AdfMfmContext {
    uint8_t *disk;
    uint8_t *present;
    int expected_track;
    int error;               // set on a wrong track or sector, or a refused duplicate
    int compare_duplicates;  // a repeated sector is accepted when its data are equal
};
int adf_mfm_sector(const AmigaMfmSector *sector, void *ctx);
// Chunk callback for glimmerak_caps_raw_read: scans every revolution of a
// track's second chunk into the picture (context: AdfMfmContext, duplicates
// compared; expected_track is set per chunk). 0 to go on, 1 on error.
int adf_caps_pack(const CapsRawTrackChunk *chunk, void *ctx);

// Appends a file's data block pointers (header, then its extension chain) to
// *list (grown from 128 entries by doubling, at most 65,536). present may be
// null. 1 when appended; 0 when the file is to be passed over; -1 when a
// needed sector is missing.
int adf_append_pointers(const uint8_t *disk, const uint8_t *present, uint32_t block_count, uint32_t header_block,
                        uint32_t **list, uint32_t *count, uint32_t *capacity);

// One file of an image file (or of an image in an archive only an external
// program opens) written to out_path: 1 when the walk did not fail and the
// file was written.
int adf_extract_entry_to_path(const char *image_path, const char *file_name, const char *out_path);
int external_adf_extract_entry_to_path(const char *archive, const char *member, const char *file_name,
                                       const char *out_path);

// One digest in an image file: 1 and "image::NAME" in out. A digest list:
// the number of entries newly found, 0 when the walk failed.
int scan_adf_by_md5(const char *image_path, const char *md5, char *out, size_t out_size);
int scan_adf_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found);

// Name and content tests (letters compared without regard to case).
int is_adf_path(const char *path);
// ".adf", or ".raw" whose bytes (at least 12) begin "CAPS" 00 00 00 0C.
int is_amiga_disk_payload(const char *name, const uint8_t *bytes, size_t size);
// "<digits>.<digits>.raw" at the end of the name, as in track00.0.raw.
int is_kryoflux_raw_track_path(const char *name);
