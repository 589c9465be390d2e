// Fuzzes title B's FM Towns and Amiga graphics file readers and the IMG2
// decoder. The first byte picks the road:
//   0  the rest as one IMG2 picture, decoded packed and into padded rows
//   1  an FM Towns file: the signature, then the input as the tables and
//      the items, zero-padded to the size range (the second byte stretches
//      it), read through the receipt, the item decoder and the raw copy
//   2  an Amiga file built the same way, through the receipt and decoder
#include <cstdint>
#include <cstring>
#include <vector>

#include "shared/formats/rqz_v1_graphics_files.h"

namespace {

void fmtowns_file(const uint8_t *data, size_t size, uint8_t stretch) {
    std::vector<uint8_t> file(390000 + (size_t)stretch * 117, 0);
    file[0] = 0x01;
    file[1] = 0x80;
    file[2] = 728 & 0xFF;
    file[3] = 728 >> 8;
    std::memcpy(file.data() + 4, data, size < file.size() - 4 ? size : file.size() - 4);
    RqzV1FmtownsGraphicsReceipt fr;
    rqz_v1_fmtowns_graphics_receipt(file.data(), file.size(), &fr);
    std::vector<uint8_t> out(256000);
    RqzV1Img2Receipt r;
    for (int index : {0, 1, 2, 3, 100, 727, 728}) {
        rqz_v1_fmtowns_graphics_decode_item(file.data(), file.size(), index, out.data(), out.size(), &r);
        rqz_v1_fmtowns_graphics_copy_raw_item(file.data(), file.size(), index, out.data(), out.size(), &r);
    }
}

void amiga_file(const uint8_t *data, size_t size, uint8_t stretch) {
    std::vector<uint8_t> file(300000 + (size_t)stretch * 784, 0);
    file[0] = 0x80;
    file[1] = 0x01;
    std::memcpy(file.data() + 2, data, size < file.size() - 2 ? size : file.size() - 2);
    RqzV1AmigaGraphicsReceipt ar;
    rqz_v1_amiga_graphics_receipt(file.data(), file.size(), &ar);
    std::vector<uint8_t> out(1 << 20);
    uint16_t w = 0, h = 0;
    for (int index : {0, 1, 2, 3, 699, 799, 800}) {
        rqz_v1_amiga_graphics_decode_item(file.data(), file.size(), index, out.data(), out.size(), &w, &h);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const uint8_t road = data[0] % 3;
    if (road == 0) {
        const uint8_t *picture = data + 1;
        const size_t length = size - 1;
        uint32_t w = length >= 2 ? (uint32_t)(picture[0] | picture[1] << 8) : 1;
        uint32_t h = length >= 4 ? (uint32_t)(picture[2] | picture[3] << 8) : 1;
        std::vector<uint8_t> out(640 * 400);
        RqzV1Img2Receipt r;
        rqz_v1_fmtowns_img2_decode(picture, length, w, h, out.data(), out.size(), &r);
        uint32_t pitch = (w + 7) & ~7u;
        rqz_v1_fmtowns_img2_decode_strided(picture, length, w, h, pitch, out.data(), out.size(), &r);
    } else if (road == 1) {
        fmtowns_file(data + 2, size - 2, data[1]);
    } else {
        amiga_file(data + 2, size - 2, data[1]);
    }
    return 0;
}
