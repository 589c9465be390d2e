// ISO 9660 CD images on disk, with 2,048-byte sectors or as raw copies with
// 2,352-byte sectors (a BIN file): reading one file by its path inside the
// image, extracting it, and finding files by MD5. Also the line readers of
// CUE sheets and the name test of CHD images (a kind that is recognised but
// never read).
//
// Paths inside an image join the names from the root with "/" and drop the
// version suffix (";1"), as in "DATA/GRAPHICS.DAT"; they are compared
// without regard to ASCII case. Each operation tries the 2,048-byte layout
// first and the raw layout after it, so a raw image named ".iso" still reads.
//
// A directory deeper than 8 levels below the root is never entered. A
// damaged image whose folders point back at each other is walked once per
// folder: every walk remembers the directory extents it has entered and
// stops after a fixed budget of directory sectors and records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

enum : uint32_t {
    ISO_SECTOR_BYTES = 2048,
    ISO_RAW_SECTOR_BYTES = 2352,
    ISO_RAW_DATA_OFFSET = 16,          // user data inside a raw mode-1 sector
    ISO_PVD_SECTOR = 16,
    ISO_MAX_DIR_DEPTH = 8,
    ISO_MAX_PATH = 255,                // a path of 256 characters ends its folder's walk
    ISO_READ_LIMIT = 16u << 20,        // a file read, extracted or hashed
    ISO_MIN_HASH_BYTES = 16,
    ISO_LIST_TARGETS = 16,             // list entries that can be matched inside an image
    ISO_WALK_SECTOR_BUDGET = 65536,    // directory sectors read by one walk
    ISO_WALK_RECORD_BUDGET = 262144,   // directory records looked at by one walk
};

// ------------------------------------------------------------ by path

// Reads the file at member_path (any ASCII case) into a new heap block owned
// by the caller. 1 or 0 (outputs cleared).
int iso_read_entry_alloc(const char *image_path, const char *member_path, uint8_t **out_data, size_t *out_size);
// Writes the file to output_path (through a temporary file). 1 or 0.
int iso_extract_entry_to_path(const char *image_path, const char *member_path, const char *output_path);
// Hands the file's bytes to piece(bytes, count, user) in order, through a
// small buffer used again for every piece, for a caller that hashes or
// passes them on and need not hold the file whole. 1 when every byte was
// handed over; 0 when the file is not found or cannot be read (an empty
// file or one past the read limit, as iso_read_entry_alloc refuses them) or
// piece answers 0.
typedef int (*AssetIsoPieceFn)(const uint8_t *bytes, size_t count, void *user);
int iso_read_entry_stream(const char *image_path, const char *member_path, AssetIsoPieceFn piece, void *user);

// The pieces behind them, on an open image. raw: 0 for 2,048-byte sectors,
// 1 for 2,352-byte sectors.
int iso_read_file_alloc(FILE *fp, int raw, uint32_t extent, uint32_t size, uint8_t **out_data, size_t *out_size);
int iso_extract_file(FILE *fp, int raw, uint32_t extent, uint32_t size, const char *output_path);
// MD5 of a file's bytes as 32 lower-case hex digits, hashed sector by sector.
int iso_file_md5(FILE *fp, int raw, uint32_t extent, uint32_t size, char out_hex[33]);
// Every record a digest search of the image meets (both sector layouts,
// the searches' size gates and walk limits), in the order it meets them:
// fn(path, depth, digest) for each member it hashes and fn(path, depth,
// null) for each directory record, before that directory's own records.
// depth is 0 for the root's records. Reads the open image only and touches
// no process-wide state, so it may run on a worker thread. The number of
// layouts (0 to 2) under which the image has a directory.
typedef void (*AssetIsoMemberDigestFn)(const char *path, int depth, const char *md5, void *user);
int iso_member_digests(FILE *fp, AssetIsoMemberDigestFn fn, void *user);
// The records of one folder of the image (its path below the root, any
// ASCII case, "A/B" for a folder in a folder; "" for the root), in stored
// order: fn(name, is_directory, size) for each, the name without its
// ";1". Under the first sector layout whose root is found. 1 when the
// folder was found, 0 otherwise (the image unreadable, no volume or no such
// folder); the walk's limits hold.
typedef void (*AssetIsoFolderFn)(const char *name, int is_directory, uint32_t size, void *user);
int iso_list_folder(const char *image_path, const char *folder, AssetIsoFolderFn fn, void *user);
// Reads the 2,048 user-data bytes of sector n. 1 or 0.
int iso_read_sector(FILE *fp, int raw, uint32_t sector, uint8_t out[2048]);
// The root directory's extent and length when sector 16 is a primary volume
// descriptor ("CD001", type 1) under this layout. 1 or 0.
int iso_root_directory(FILE *fp, int raw, uint32_t *extent, uint32_t *length);

// ------------------------------------------------------------ by MD5

// Both searches take each member's digest from the scan cache, while one is
// active, under "image::member" with the image file's identity, and store
// what they hash there, so an unchanged image's members are read once. An
// image the scan listed whole (its records under "image::path", a
// directory's as "image::path/", and its completion mark, all with its
// identity) is searched from the cache alone, without reading the image.
//
// One digest (32 lower-case hex digits): "image::member" of the matching
// file whose path sorts first (ignoring case) in the first directory that
// holds one; subdirectories are searched as they are met. When no file
// matches under either layout, the whole image file's digest (through the
// scan cache) is compared, and a match gives the image path itself. 1 or 0.
int scan_iso_by_md5(const char *image_path, const char *md5, char *out_path, size_t capacity);
// A list of digests: the number of entries newly found. out_paths holds 512
// bytes per entry, found one int per entry. Only the first 16 entries can be
// matched by files inside the image (the whole image can match any entry).
// While a path collection runs, every hashed file is offered to it instead.
int scan_iso_by_md5_list(const char *image_path, const char *const *md5s, int count, char (*out_paths)[512],
                         int *found);

// ------------------------------------------------------------ CUE sheets

// The file name of a FILE line (quoted, or up to the next white space; at
// most 511 bytes) into out_name (512 bytes). 1 or 0.
int cue_extract_file_name(const char *line, char out_name[512]);
// 1 when the line is a TRACK line of a data track (MODE1/2048, MODE1/2352,
// MODE2/2048 or MODE2/2352, in any case).
int cue_track_is_data(const char *line);
// The path of a file named by a CUE sheet: an absolute name as it is,
// otherwise beside the sheet. out_path holds 512 bytes. 1 or 0.
int cue_resolve_payload_path(const char *cue_path, const char *file_name, char out_path[512]);

// 1 when the path ends with ".chd" (any case).
int is_chd_path(const char *path);

// ------------------------------------------------------------ walk guard

// The directory extents a walk has entered, so that a folder reached twice
// (a damaged image pointing back at an ancestor) is walked only once.
struct IsoExtentSet {
    uint32_t *slots;  // open addressing; 0 marks a free slot, extents are stored + 1
    uint32_t capacity;
    uint32_t count;
};
// 1 when the extent was added, 0 when it was already there, -1 when memory
// ran out. Start from a zeroed record.
int iso_extent_set_insert(IsoExtentSet *set, uint32_t extent);
void iso_extent_set_free(IsoExtentSet *set);
