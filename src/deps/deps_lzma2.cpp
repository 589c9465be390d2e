/*
 * Decodes one raw LZMA2 stream from memory to memory in a single call, through the lzma library's
 * function table. The property byte gives the dictionary size, which is cut to what the output can
 * use before the decoder is set up. Both lengths go in as limits and come out as the bytes really
 * written and read, and the status tells how the stream stopped.
 */
#include "deps/deps_lzma2.h"

#include "deps/deps_lzma_library.h"

#include <cstring>

enum : uint64_t { LZMA2_MIN_DICT = 4096 };

uint64_t deps_lzma2_dict_size(uint8_t prop) {
    if (prop > 40) return 0;
    if (prop == 40) return 0xFFFFFFFFull;
    // Two steps per doubling: 0 gives 2 << 11 = 4096, 1 gives 3 << 11 = 6144, 2 gives 2 << 12 =
    // 8192.
    return (uint64_t)(2u | (prop & 1u)) << (prop / 2 + 11);
}

int deps_lzma2_decode(uint8_t *dest, size_t *dest_len, const uint8_t *src, size_t *src_len, uint8_t prop,
                      int finish_mode, int *status) {
    if (status) *status = DEPS_LZMA_STATUS_NOT_SPECIFIED;
    if (!dest_len || !src_len || !status) return DEPS_SZ_ERROR_PARAM;
    size_t cap = *dest_len;
    size_t avail = *src_len;
    *dest_len = 0;
    *src_len = 0;
    if ((cap && !dest) || (avail && !src)) return DEPS_SZ_ERROR_PARAM;
    uint64_t dict = deps_lzma2_dict_size(prop);
    if (dict == 0) return DEPS_SZ_ERROR_UNSUPPORTED;
    // A match cannot reach back past the output's start, so a larger window only wastes memory: 16
    // MiB asked with room for 1000 bytes becomes 4096.
    uint64_t limit = cap < LZMA2_MIN_DICT ? LZMA2_MIN_DICT : (uint64_t)cap;
    if (dict > limit) dict = limit;
    if (dict < LZMA2_MIN_DICT) dict = LZMA2_MIN_DICT;

    const DepsLzmaApi *api = deps_lzma_api();
    if (!api) return DEPS_SZ_ERROR_MEM;
    lzma_options_lzma opts;
    std::memset(&opts, 0, sizeof opts);
    if (api->lzma_lzma_preset(&opts, 0)) return DEPS_SZ_ERROR_MEM;
    opts.dict_size = (uint32_t)dict;
    lzma_filter filters[2];
    filters[0].id = LZMA_FILTER_LZMA2;
    filters[0].options = &opts;
    filters[1].id = LZMA_VLI_UNKNOWN;
    filters[1].options = nullptr;

    lzma_stream strm = LZMA_STREAM_INIT;
    if (api->lzma_raw_decoder(&strm, filters) != LZMA_OK) return DEPS_SZ_ERROR_MEM;
    strm.next_in = src;
    strm.avail_in = avail;
    strm.next_out = dest;
    strm.avail_out = cap;
    lzma_ret rc = LZMA_OK;
    // The library reports LZMA_BUF_ERROR once two calls in a row make no
    // progress, so this loop always ends: at the end mark, at damage, or
    // when a side runs dry.
    do {
        rc = api->lzma_code(&strm, LZMA_RUN);
    } while (rc == LZMA_OK);
    *dest_len = cap - strm.avail_out;
    *src_len = avail - strm.avail_in;
    api->lzma_end(&strm);

    if (rc == LZMA_STREAM_END) {
        *status = DEPS_LZMA_STATUS_FINISHED_WITH_MARK;
        return DEPS_SZ_OK;
    }
    if (rc != LZMA_OK && rc != LZMA_BUF_ERROR) return rc == LZMA_MEM_ERROR ? DEPS_SZ_ERROR_MEM : DEPS_SZ_ERROR_DATA;
    // Output full without an end mark is an error only when the caller demanded the end.
    if (*dest_len == cap) {
        *status = DEPS_LZMA_STATUS_NOT_FINISHED;
        return finish_mode == DEPS_LZMA_FINISH_END ? DEPS_SZ_ERROR_DATA : DEPS_SZ_OK;
    }
    *status = DEPS_LZMA_STATUS_NEEDS_MORE_INPUT;
    return DEPS_SZ_ERROR_INPUT_EOF;
}
