// Fuzzes the readers of the legacy-layout graphics files (Amiga, FM Towns,
// Apple IIGS) and of title A's Atari ST file. The first byte picks the road:
//   0  the bytes as a whole file, through every probe and receipt
//   1  a legacy file built around the input: the next bytes give the sizes
//      of the first items (big-endian Amiga form with expanded sizes, or a
//      twin-table file), the rest is item data
//   2  an Atari ST file built the same way
#include <cstdint>
#include <cstring>
#include <vector>

#include "shared/formats/tk1_amiga_graphics.h"
#include "shared/formats/tk1_fmtowns_graphics.h"
#include "shared/formats/tk1_iigs_graphics.h"
#include "shared/formats/tk1_legacy_graphics.h"
#include "shared/formats/tk1_legacy_picture.h"

namespace {

void put16(std::vector<uint8_t> *out, uint32_t v, bool big) {
    out->push_back(big ? (uint8_t)(v >> 8) : (uint8_t)v);
    out->push_back(big ? (uint8_t)v : (uint8_t)(v >> 8));
}

void exercise_legacy(const std::vector<uint8_t> &file, uint32_t items) {
    std::vector<uint8_t> out(640 * 400);
    uint16_t w = 0, h = 0;
    size_t length = 0;
    for (uint32_t item = 0; item < items; ++item) {
        for (int big = 0; big < 2; ++big) {
            tk1_v1_legacy_graphics_query(file.data(), file.size(), big, item, &w, &h);
            tk1_v1_legacy_graphics_decode(file.data(), file.size(), big, item, out.data(), out.size(), &w, &h);
            tk1_v1_legacy_graphics_read_raw(file.data(), file.size(), big, (int)item, out.data(), 64, &length);
        }
        tk1_v1_amiga_graphics_decode(file.data(), file.size(), item, out.data(), out.size(), &w, &h);
        tk1_v1_iigs_graphics_decode(file.data(), file.size(), item, out.data(), out.size(), &w, &h);
        tk1_v1_iigs_graphics_read_raw(file.data(), file.size(), item, out.data(), out.size(), &length);
    }
    Tk1AmigaGraphicsReceipt ar;
    tk1_v1_amiga_graphics_receipt(file.data(), file.size(), &ar);
    Tk1FmtownsGraphicsReceipt fr;
    tk1_v1_fmtowns_graphics_receipt(file.data(), file.size(), &fr);
}

void exercise_atari(const std::vector<uint8_t> &file, uint32_t items) {
    Tk1AtariStGraphics st;
    if (!tk1_v1_atari_st_graphics_open(file.data(), file.size(), &st)) return;
    std::vector<uint8_t> out(640 * 400);
    uint16_t w = 0, h = 0;
    for (uint32_t item = 0; item < items; ++item) {
        tk1_v1_atari_st_graphics_read(&st, (int)item, out.data(), out.size());
        tk1_v1_atari_st_graphics_read(&st, (int)item, out.data(), 8);
        tk1_v1_atari_st_graphics_decode(&st, item, out.data(), out.size(), &w, &h);
        tk1_v1_atari_st_graphics_decode(&st, item, out.data(), 16, &w, &h);
    }
}

// count, then the sizes (first table, second table) and the items, with the
// first `given` sizes taken from the input and the item data after them.
std::vector<uint8_t> build(const uint8_t *data, size_t size, uint32_t count, bool big, bool twin, uint32_t *given) {
    uint32_t n = size > 0 ? data[0] % 8 + 1 : 0;
    ++data;
    size = size > 0 ? size - 1 : 0;
    std::vector<uint16_t> first(count, 0), second(count, 0);
    size_t used = 0;
    for (uint32_t i = 0; i < n && used + 4 <= size; ++i, used += 4) {
        first[i] = (uint16_t)(data[used] | data[used + 1] << 8) % 512;
        second[i] = twin ? first[i] : (uint16_t)(data[used + 2] | data[used + 3] << 8) % 2048;
    }
    *given = n;
    std::vector<uint8_t> out;
    put16(&out, count, big);
    for (uint16_t v : first) put16(&out, v, big);
    for (uint16_t v : second) put16(&out, v, big);
    size_t total = 0;
    for (uint16_t v : first) total += v;
    for (size_t i = 0; i < total; ++i) out.push_back(used + i < size ? data[used + i] : 0);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    uint8_t road = data[0] % 3;
    uint8_t flags = data[0] / 3;
    ++data;
    --size;
    uint32_t given = 0;
    if (road == 0) {
        std::vector<uint8_t> file(data, data + size);
        exercise_legacy(file, 4);
        exercise_atari(file, 4);
        tk1_v1_iigs_graphics_probe(data, size);
        tk1_v1_amiga_graphics_probe(data, size);
    } else if (road == 1) {
        bool big = flags & 1;
        std::vector<uint8_t> file = build(data, size, TK1_LEGACY_GRAPHICS_ITEMS, big, !(flags & 2), &given);
        exercise_legacy(file, given + 1);
    } else {
        std::vector<uint8_t> file = build(data, size, TK1_ATARI_ST_GRAPHICS_ITEMS, true, flags & 1, &given);
        exercise_atari(file, given + 1);
    }
    return 0;
}
