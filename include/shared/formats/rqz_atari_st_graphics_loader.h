// Title B's Atari ST graphics file: the item index of a file read whole
// (plain or "::" member path, the last file kept by path), reading one item
// stored plainly or LZW-compressed, and the LZW decoder with its
// run-length stage that title A's Atari ST reader shares.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int RQZ_ATARI_ST_GRAPHICS_MAX_ITEMS = 700;

struct RqzV1AtariStGraphicsLoader {
    uint8_t *bytes;  // owned
    size_t size;
    int32_t item_count;  // 1-700 once loaded
    uint16_t stored_sizes[RQZ_ATARI_ST_GRAPHICS_MAX_ITEMS];
    uint16_t expanded_sizes[RQZ_ATARI_ST_GRAPHICS_MAX_ITEMS];
    uint32_t offsets[RQZ_ATARI_ST_GRAPHICS_MAX_ITEMS];
    uint32_t data_start;
    char path[1024];
    int32_t loaded;
};

// Clears the record; NULL is ignored.
void rqz_atari_st_graphics_loader_init(RqzV1AtariStGraphicsLoader *loader);
// 1 when the file was read and its index parsed; the loader then owns the
// file's bytes. An image the loader still held is freed first.
int rqz_atari_st_graphics_loader_open(RqzV1AtariStGraphicsLoader *loader, const char *path);
// The same over a copy of bytes held by the caller (at least 2).
int rqz_atari_st_graphics_loader_open_bytes(RqzV1AtariStGraphicsLoader *loader,
                                            const uint8_t *bytes, size_t size);
// The item's expanded size (>= 1) on success, 0 for an empty item (the
// destination is then cleared), -1 on any failure.
int rqz_atari_st_graphics_loader_read_item(RqzV1AtariStGraphicsLoader *loader, int item,
                                           uint8_t *destination, size_t capacity);
// The index parse behind both opens: 1, or 0 (a loader it failed on no
// longer holds an image).
int rqz_atari_st_graphics_loader_parse_loaded(RqzV1AtariStGraphicsLoader *loader);
// Frees the bytes and clears the loaded flag, count and size; NULL ignored.
void rqz_atari_st_graphics_loader_close(RqzV1AtariStGraphicsLoader *loader);

// Decodes one LZW graphics item (9- to 12-bit codes, run-length escape
// 0x90 on the output) into at most capacity bytes. 0 with *out_length set,
// -1 on failure.
int rqz_v1_graphics_lzw_decode_pc34_compat(const uint8_t *input, size_t input_length,
                                           uint8_t *output, size_t capacity, size_t *out_length);

// The run-length stage's state between bytes (direct: no stage at all).
struct RqzV1LzwRunState {
    int32_t escape;
    uint8_t last;
    int32_t direct;
};
// Walks one code's string (prefix chain into `stack`) and passes it through
// the run-length stage; `first_byte` receives its first byte. 0, or -1 for
// a broken chain or an output that would pass the capacity.
int rqz_v1_graphics_lzw_emit(int code, const uint16_t *prefixes, const uint8_t *suffixes, uint8_t *stack,
                             RqzV1LzwRunState *run, uint8_t *output, size_t capacity, size_t *out_length,
                             uint8_t *first_byte);

// The LZW form of title B's signed graphics files: clear code 256, end
// code 257, first free code 258, no run-length stage. 0 with *out_length
// set when the end code arrives; -1 when the input ends first, for a byte
// past the capacity or a broken code.
int rqz_v1_graphics_lzw_decode(const uint8_t *input, size_t input_length, uint8_t *output, size_t capacity,
                               size_t *out_length);
// One item of a signed-form graphics file held in memory (first bytes 01 80
// little-endian, else a first byte with its top bit set, big-endian; count,
// stored sizes, decoded sizes, widths and heights, items): 0 with
// *out_length the decoded size, -1 on any failure.
int rqz_v1_graphics_decode_raw_entry_pc34(const uint8_t *file, size_t file_size, int index, uint8_t *output,
                                          size_t capacity, size_t *out_length);
