// Feeds arbitrary bytes to title C's Amiga installer archive reader: the
// input is cut into six parts that are joined again, the archive parsed and
// every entry extracted; the same bytes, after a two-byte output size, go
// to the stream decoder alone. An extracted entry has its recorded size.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shared/media/containers/tk2_amiga_lzx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tk2AmigaLzxParts parts{};
    for (int i = 0; i < 6; ++i) {
        const size_t from = size * (size_t)i / 6, to = size * (size_t)(i + 1) / 6;
        parts.bytes[i] = data + from;
        parts.sizes[i] = to - from;
    }
    uint8_t *joined = nullptr;
    size_t joined_size = 0;
    if (tk2_v1_amiga_lzx_join_parts(&parts, &joined, &joined_size) == 1) {
        static Tk2AmigaLzxArchive archive;
        if (tk2_v1_amiga_lzx_parse(&archive, joined, joined_size) == 1) {
            if (archive.entry_count == 0 || archive.entry_count > TK2_LZX_MAX_ENTRIES) std::abort();
            tk2_v1_amiga_lzx_has_install_payload(&archive);
            for (uint64_t i = 0; i < archive.entry_count; ++i) {
                uint8_t *out = nullptr;
                size_t n = 0;
                if (tk2_v1_amiga_lzx_extract_entry(&archive, joined, &archive.entries[i], &out, &n) == 1) {
                    if (!out || n != archive.entries[i].unpacked_size) std::abort();
                    tk2_v1_amiga_lzx_free(out);
                } else if (out) {
                    std::abort();
                }
            }
        }
        tk2_v1_amiga_lzx_free(joined);
    }
    if (size >= 2) {
        std::vector<uint8_t> dest((size_t)(data[0] | data[1] << 8));
        lzx_decode_stream(data + 2, size - 2, dest.data(), dest.size());
    }
    return 0;
}
