// The compression library's raw decoder, opened on first use (see
// deps_library.h). Shared by the two LZMA readers of this folder only.
#pragma once

#include <lzma.h>

#include "deps/deps_library.h"

// clang-format off
#define DEPS_LZMA_FUNCTIONS(X)                                                                     \
    X(lzma_lzma_preset) X(lzma_raw_decoder) X(lzma_code) X(lzma_end)                               \
    X(lzma_raw_decoder_memusage) X(lzma_raw_buffer_decode)
// clang-format on

struct DepsLzmaApi {
    DEPS_LZMA_FUNCTIONS(DEPS_LIBRARY_MEMBER)
};

// Null when the library cannot be opened; every decode then fails.
const DepsLzmaApi *deps_lzma_api(void);
