// Title B's hint oracle files: the hint text file (big-endian tables of map
// locations and hints, and LZW-packed text pages) and the hint graphics
// file (segments: a word table, the background and font pictures, the
// palette and, in one edition, the interface texts). Both are found in the
// player's collection by their catalogue digests.
//
// Every reader is bounded by the bytes it is given and never writes past
// the destination it is given; results are 0 or the negative codes below.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    RQZ_HINT_OK = 0,
    RQZ_HINT_ERR_ARGUMENT = -1,
    RQZ_HINT_ERR_TRUNCATED = -2,
    RQZ_HINT_ERR_BAD_FORMAT = -3,
    RQZ_HINT_ERR_BAD_DUNGEON = -4,
    RQZ_HINT_ERR_BAD_HEADER = -5,
    RQZ_HINT_ERR_BAD_RECORD_SIZE = -6,
    RQZ_HINT_ERR_BAD_HINT_RANGE = -7,
    RQZ_HINT_ERR_BAD_CONTENT_SIZE = -8,
    RQZ_HINT_ERR_OUTPUT_TOO_SMALL = -9,
    RQZ_HINT_ERR_BAD_LZW = -10,
    // A hint's pages unpack into one block of this size.
    RQZ_HINT_PAGE_BLOCK = 2240,
};

// The parsed hint text file; the bytes are borrowed from whoever owns them.
struct RqzHintHtcFile {
    uint16_t format_word, dungeon_id, header_words, location_record_size, hint_record_size;
    uint64_t location_count, hint_count, page_count, page_data_offset, page_data_size;
    const uint8_t *bytes;
    uint64_t size;
    const uint8_t *locations, *hints, *page_lengths, *page_data;
};

struct RqzHintRecord {
    char name[23];
    uint16_t first_page, page_count;
};

struct RqzHintLocation {
    uint8_t x, y, map, spare;
    uint16_t hint;
};

struct RqzHintLzwOutput {
    size_t length;
};

int rqz_hint_oracle_htc_parse(const uint8_t *bytes, size_t size, RqzHintHtcFile *out);
int rqz_hint_oracle_htc_get_location(const RqzHintHtcFile *file, uint64_t number, RqzHintLocation *out);
int rqz_hint_oracle_htc_get_hint(const RqzHintHtcFile *file, uint64_t number, RqzHintRecord *out);
// The hint numbers of the locations on (map, x, y) or on the whole map (x
// and y 255), in record order. The count is every match; -9 when they are
// more than the capacity (the first `capacity` are written).
int rqz_hint_oracle_htc_find_hints_for_location(const RqzHintHtcFile *file, int map, int x, int y,
                                                uint16_t *out, size_t capacity, size_t *count);
// 0 for a page outside the file.
uint32_t rqz_hint_oracle_htc_page_compressed_length(const RqzHintHtcFile *file, uint64_t page);
int rqz_hint_oracle_htc_get_hint_content_slice(const RqzHintHtcFile *file, uint64_t hint, const uint8_t **out,
                                               size_t *length);
int rqz_hint_oracle_htc_get_hint_page_slice(const RqzHintHtcFile *file, uint64_t hint, uint64_t page,
                                            const uint8_t **out, size_t *length);
// Page `page` (1 to the hint's page count) as a NUL-terminated text.
int rqz_hint_oracle_htc_decode_hint_page(const RqzHintHtcFile *file, uint64_t hint, uint64_t page, char *dest,
                                         size_t dest_size, size_t *text_length);
// The page coder: 9- to 10-bit codes, a clear code, then a 0x90 run stage.
// The number of bytes written, or -9 / -10.
int rqz_hint_oracle_htc_lzw_decompress(const uint8_t *bytes, size_t length, uint8_t *dest, size_t dest_size,
                                       RqzHintLzwOutput *out);
const char *rqz_hint_oracle_htc_result_name(int code);

// ---- the hint text file in the player's collection

enum : int32_t { RQZ_HINT_HTC_KNOWN = 5, RQZ_HINT_DAT_KNOWN = 4, RQZ_HINT_PATH = 512 };

struct RqzHintKnownFile {
    int32_t row;
    const char *label;
    const char *md5;  // from the catalogue in force; "" when it has none
    uint64_t size;    // 0 when any size is taken
};

struct RqzHintHtcCache {
    uint8_t *bytes;
    size_t size;
    char path[RQZ_HINT_PATH];
    char source_path[RQZ_HINT_PATH];
    char md5[33];
    char label[RQZ_HINT_PATH];
    int32_t loaded;
    RqzHintHtcFile file;
};

// The known files (read again from the catalogue on each call).
const RqzHintKnownFile *rqz_hint_oracle_htc_real_known_hashes(int32_t *count);
void rqz_hint_oracle_htc_real_cache_init(RqzHintHtcCache *cache);
void rqz_hint_oracle_htc_real_cache_free(RqzHintHtcCache *cache);
// Folder "" means the data folder. 0, or -1 argument / unknown digest, -2 no
// folder, -3 not found, -4 read, -5 parse.
int rqz_hint_oracle_htc_real_scan_and_load(const char *folder, const void *unused, int depth,
                                           RqzHintHtcCache *cache);
int rqz_hint_oracle_htc_real_scan_and_load_md5(const char *folder, const void *unused, int depth, const char *md5,
                                               RqzHintHtcCache *cache);
int rqz_hint_oracle_htc_real_scan_and_load_internal(const char *folder, const void *unused, int depth,
                                                    const char *md5, RqzHintHtcCache *cache);
int rqz_hint_oracle_htc_real_find_hints_for_location(const RqzHintHtcCache *cache, int map, int x, int y,
                                                     uint16_t *out, size_t capacity, size_t *count);
int rqz_hint_oracle_htc_real_get_hint_name(const RqzHintHtcCache *cache, uint64_t hint, char *dest, size_t size);
int rqz_hint_oracle_htc_real_decompress_first_page(const RqzHintHtcCache *cache, uint64_t hint, char *dest,
                                                   size_t size, size_t *length);
const char *rqz_hint_oracle_htc_real_result_name(int code);

// ---- the hint graphics file

struct RqzHintDatFile {
    const uint8_t *bytes;
    size_t size;
    int32_t segment_count;
    size_t header_size;
    uint64_t offsets[64];
    uint16_t sizes[64];
};

// 0, -1 argument, -2 truncated, -3 bad count, -4 bad table, -5 bad size.
int rqz_hint_oracle_dat_parse(const uint8_t *bytes, size_t size, RqzHintDatFile *out);
const char *rqz_hint_oracle_dat_result_name(int code);
int rqz_hint_oracle_dat_get_segment(const RqzHintDatFile *file, int32_t segment, const uint8_t **out,
                                    size_t *size);
// 1 when the picture filled exactly width x height pixels of `dest`.
int rqz_hint_oracle_dat_img2_decode(const uint8_t *bytes, size_t length, int *width, int *height, uint8_t *dest,
                                    size_t dest_size, size_t *consumed);
// 16 entries of (R, G, B), 0-15 each; entry 0 is always black. 1 when the
// length is 32.
int rqz_hint_oracle_dat_palette_decode(const uint8_t *bytes, size_t length, uint8_t out[16][3]);

struct RqzHintDatCache {
    uint8_t *bytes;
    size_t size;
    char path[RQZ_HINT_PATH];
    char md5[33];
    int32_t loaded;
    RqzHintDatFile file;
};

const RqzHintKnownFile *rqz_hint_oracle_dat_real_known_hashes(int32_t *count);
void rqz_hint_oracle_dat_real_cache_init(RqzHintDatCache *cache);
void rqz_hint_oracle_dat_real_cache_free(RqzHintDatCache *cache);
// 0, -1 argument / unknown digest, -2 not found, -3 read, -4 parse.
int rqz_hint_oracle_dat_real_scan_and_load(const char *folder, int depth, const char *md5, const char *unused,
                                           RqzHintDatCache *cache);
const char *rqz_hint_oracle_dat_real_result_name(int code);
