// Fuzzes the LZEXE 0.91 unpacker twice per input: the bytes as a whole
// program, and the bytes as the packed stream inside a well-formed DOS and
// packer header, so that the stream decoder is reached as often as the
// header checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/formats/v1_lzexe.h"

volatile unsigned g_sink = 0;

namespace {

void unpack(const uint8_t *bytes, size_t size) {
    uint8_t *out = nullptr;
    size_t out_size = 0;
    if (V1_LZEXE_UnpackLoadModule091(bytes, size, &out, &out_size)) {
        unsigned sum = 0;
        for (size_t i = 0; i < out_size; i += 64) sum += out[i];
        g_sink = g_sink + sum + (unsigned)out_size;
        std::free(out);
    }
}

void put16(std::vector<uint8_t> *p, size_t at, size_t v) {
    (*p)[at] = (uint8_t)v;
    (*p)[at + 1] = (uint8_t)(v >> 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    unpack(data, size);
    if (size > 16 * 60000) return 0;
    const size_t paragraphs = (size + 15) / 16;
    std::vector<uint8_t> p(64, 0);
    p[0] = 'M';
    p[1] = 'Z';
    put16(&p, 8, 4);
    put16(&p, 22, paragraphs);
    put16(&p, 24, 28);
    std::memcpy(&p[28], "LZ91", 4);
    p.insert(p.end(), data, data + size);
    p.resize(64 + 16 * paragraphs + 16, 0);
    put16(&p, 64 + 16 * paragraphs + 8, paragraphs);
    unpack(p.data(), p.size());
    return 0;
}
