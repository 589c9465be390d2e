// Feeds bytes to title E's PRS3 readers: the header parse, the tolerant
// decoder, its twin that digests as it writes, and the strict one in both
// flag orders. The decoders agree on a stream both finish, the twin's
// digest is that of the bytes written, and nothing is written past the
// output.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/containers/zorva_prs3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ZorvaPrs3Header h;
    if (zorva_v1_prs3_parse_header(data, size, &h)) {
        if (h.payload != data + 16 || (uint64_t)h.payload_size + 16 > size || h.decoded_size == 0)
            std::abort();
    } else if (h.valid || h.payload) {
        std::abort();
    }
    if (size < 2) return 0;
    // The first two bytes choose the output size (at most 64 KiB); the rest
    // is the bitstream.
    const size_t out_size = (size_t)data[0] << 8 | data[1];
    const uint8_t *stream = data + 2;
    const size_t length = size - 2;
    std::vector<uint8_t> tolerant(out_size + 1, 0xA5), strict(out_size + 1, 0xA5);
    ZorvaPrs3Result r{};
    if (out_size && length)
        r = zorva_v1_prs3_decompress(stream, (int64_t)length, tolerant.data(), (int64_t)out_size,
                                     (int64_t)out_size);
    if (r.written > out_size || r.consumed > length || tolerant[out_size] != 0xA5) std::abort();
    if (out_size && length) {
        std::vector<uint8_t> twin(out_size + 1, 0xA5);
        uint64_t digest = ZORVA_FNV64_START;
        const ZorvaPrs3Result t = zorva_v1_prs3_decompress_fnv1a64(
            stream, (int64_t)length, twin.data(), (int64_t)out_size, (int64_t)out_size, &digest);
        if (t.complete != r.complete || t.written != r.written || t.consumed != r.consumed ||
            twin[out_size] != 0xA5 || std::memcmp(twin.data(), tolerant.data(), r.written) != 0 ||
            digest != zorva_v1_fnv1a64(tolerant.data(), r.written))
            std::abort();
    }
    for (int order : {0, 1}) {
        size_t written = 0, consumed = 0;
        ZorvaPrs3Counts counts{};
        const int ok = prs3_decode_body(stream, length, strict.data(), out_size, &written,
                                        &consumed, order, &counts);
        if (written > out_size || consumed > length || strict[out_size] != 0xA5) std::abort();
        if (ok && written != out_size) std::abort();
        if (order == 0 && ok && out_size &&
            (!r.complete || std::memcmp(strict.data(), tolerant.data(), out_size) != 0)) {
            std::abort();
        }
    }
    return 0;
}
