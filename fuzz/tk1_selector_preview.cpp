// Decodes the selector's dungeon view from fuzzed programs. The input is
// used twice: as the load module, stored as literals in an LZEXE 0.91
// program of the selector's exact size (so the picture-header scan and the
// picture expander see the bytes as they are), and as the program itself,
// cut or padded to that size (so the size check passes and the unpacker
// meets damaged streams). A decoded view is composed into a door frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tk1/startup/tk1_selector_preview.h"

volatile unsigned g_sink = 0;

namespace {

// The load module as literal codes: a 16-bit flag word (least significant
// bit first) before each run of sixteen codes, then the end mark.
std::vector<uint8_t> literal_stream(const uint8_t *module, size_t size) {
    std::vector<uint8_t> s;
    size_t flags = 0;
    int used = 16;
    auto bit = [&](int b) {
        if (used == 16) {
            flags = s.size();
            s.push_back(0);
            s.push_back(0);
            used = 0;
        }
        if (b) s[flags + (size_t)(used >> 3)] |= (uint8_t)(1 << (used & 7));
        ++used;
    };
    for (size_t i = 0; i < size; ++i) {
        bit(1);
        s.push_back(module[i]);
    }
    bit(0);
    bit(1);
    s.push_back(0);
    s.push_back(0);
    s.push_back(0);
    return s;
}

void put16(std::vector<uint8_t> &p, size_t at, size_t v) {
    p[at] = (uint8_t)v;
    p[at + 1] = (uint8_t)(v >> 8);
}

// DOS header of 4 paragraphs, the stream, the packer's header; padded to
// the selector's size. Empty when it does not fit.
std::vector<uint8_t> program_around(const std::vector<uint8_t> &stream) {
    const size_t packed = (stream.size() + 15) / 16;
    std::vector<uint8_t> p(64, 0);
    p[0] = 'M';
    p[1] = 'Z';
    put16(p, 8, 4);
    put16(p, 22, packed);
    put16(p, 24, 28);
    std::memcpy(&p[28], "LZ91", 4);
    p.insert(p.end(), stream.begin(), stream.end());
    p.resize(16 * (4 + packed), 0);
    std::vector<uint8_t> packer(16, 0);
    put16(packer, 8, packed);
    p.insert(p.end(), packer.begin(), packer.end());
    if (p.size() > TK1_SELECTOR_PROGRAM_SIZE) return {};
    p.resize(TK1_SELECTOR_PROGRAM_SIZE, 0);
    return p;
}

void decode(const std::vector<uint8_t> &program, uint8_t step) {
    uint8_t *view = nullptr;
    size_t size = 0;
    if (!TK1_V1_Selector_DecodeDungeonViewPc34(program.data(), program.size(), &view, &size)) {
        if (view || size) std::abort();
        return;
    }
    if (!view || size != TK1_SELECTOR_VIEW_SIZE) std::abort();
    static uint8_t entrance[320 * 200], left[105 * 161], right[128 * 161], out[320 * 200];
    if (!TK1_V1_Selector_ComposeFramePc34(entrance, 320, 200, left, 105, 161, right, 128, 161, view, 224, 136,
                                          step % 65, out, sizeof out)) {
        std::abort();
    }
    g_sink = g_sink + out[40 * 320 + 100] + view[size - 1];
    std::free(view);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > TK1_SELECTOR_PROGRAM_SIZE) return 0;
    const uint8_t step = size ? data[0] : 0;
    if (size <= 13000) {
        // The image must be long enough for the header scan to look at all.
        std::vector<uint8_t> module(data, data + size);
        if (module.size() < 7700) module.resize(7700, 0);
        const std::vector<uint8_t> program = program_around(literal_stream(module.data(), module.size()));
        if (!program.empty()) decode(program, step);
    }
    std::vector<uint8_t> whole(data, data + size);
    whole.resize(TK1_SELECTOR_PROGRAM_SIZE, 0);
    decode(whole, step);
    return 0;
}
