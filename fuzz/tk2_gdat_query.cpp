// The title C text parsers and palettes on arbitrary entries: the input is
// split into entries of one small graphics data file (the records name the
// keys the queries read), then every query runs over them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_query.h"

namespace {

// Keys the queries read, in record order; entry i + 1 holds piece i.
const uint8_t kKeys[][4] = {{0, 0, 11, 0},  {16, 1, 5, 24}, {15, 1, 5, 16}, {20, 1, 5, 64},
                            {9, 1, 5, 13},  {9, 1, 11, 13}, {22, 0, 8, 0},  {22, 0, 5, 24},
                            {1, 0, 9, 254}, {1, 0, 13, 254}, {1, 0, 9, 0},  {14, 1, 11, 17}};
constexpr int kPieces = sizeof kKeys / sizeof kKeys[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    // One file, reused: version 5 big-endian from 1 MiB.
    static std::vector<uint8_t> file(1048576, 0);
    // Bit 0 picks the byte order, bit 1 the version, and bit 2 is passed on to the item mask
    // queries. Version 4 takes a 2 MiB file in either order; version 5 takes 1 MiB big-endian and
    // 8 MiB little-endian.
    const bool big = data[0] & 1;
    const uint8_t version = data[0] & 2 ? 4 : 5;
    const size_t band = version == 4 ? 2097152 : (big ? 1048576 : 8388608);
    // The static buffer only ever grows, so a later run may need less than it holds; the loader is
    // therefore given band, not file.size().
    if (file.size() < band) file.resize(band, 0);
    std::vector<uint8_t> out;
    auto put16 = [&](uint16_t v) {
        if (big) {
            out.push_back((uint8_t)(v >> 8));
            out.push_back((uint8_t)v);
        } else {
            out.push_back((uint8_t)v);
            out.push_back((uint8_t)(v >> 8));
        }
    };
    // Pieces split at 0xFF 0xFF pairs.
    std::vector<std::vector<uint8_t>> pieces(kPieces);
    int piece = 0;
    // A pair ends the piece while a lone 0xFF stays data: 41 FF FF FF 42 gives piece 0 = 41 and
    // piece 1 = FF 42. Input after the twelfth piece is ignored, and a piece stops growing at 2000
    // bytes, so its size fits the 16-bit field written below.
    for (size_t i = 1; i < size && piece < kPieces; i++) {
        if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFF) {
            piece++;
            i++;
            continue;
        }
        if (pieces[piece].size() < 2000) pieces[piece].push_back(data[i]);
    }
    std::vector<uint8_t> index = {0x80, 0x01, 0, kPieces, 0, 5, 'T', 1, 'I', 1, 'D', 1, 'S', 1, 'P', 2};
    for (int i = 0; i < kPieces; i++) {
        index.insert(index.end(), kKeys[i], kKeys[i] + 4);
        // A type 11 record carries its value in the word itself, high byte first, and a piece
        // shorter than two bytes gives 0. Other records carry an entry number, shifted by one
        // because entry 0 is the index.
        const bool inline_word = kKeys[i][2] == 11;
        uint16_t word = inline_word ? (uint16_t)(pieces[i].size() >= 2 ? pieces[i][0] << 8 | pieces[i][1] : 0)
                                    : (uint16_t)(i + 1);
        index.push_back((uint8_t)(word >> 8));
        index.push_back((uint8_t)word);
    }
    const int n = kPieces + 2;  // the last entry takes the rest of the file
    put16((uint16_t)(0x8000 | version));
    put16((uint16_t)n);
    const uint32_t s0 = (uint32_t)index.size();
    // The index size is a 32-bit field with a zero upper half. Twelve 6-byte records after the
    // 16-byte head make 88 bytes, so it reads 00 00 00 58 or 58 00 00 00.
    if (big) {
        out.push_back(0), out.push_back(0), put16((uint16_t)s0);
    } else {
        put16((uint16_t)s0), out.push_back(0), out.push_back(0);
    }
    for (int i = 0; i < kPieces; i++) put16((uint16_t)pieces[i].size());
    put16(0);
    out.insert(out.end(), index.begin(), index.end());
    for (const auto &p : pieces) out.insert(out.end(), p.begin(), p.end());
    // At most 34 header bytes, 88 of index and 12 * 2000 of pieces are copied, far below the
    // smallest band.
    std::memcpy(file.data(), out.data(), out.size());
    Tk2GdatLoader l;
    if (tk2_v1_asset_loader_init(&l, file.data(), band) == 0) {
        Tk2CmdstrNameReceipt name;
        tk2_v1_query_gdat_item_name_receipt(&l, 16, 1, &name);
        Tk2CmdstrEntryReceipt e;
        for (int k = 0; k < 18; k++) tk2_v1_query_cmdstr_entry_receipt(&l, 16, 1, 24, k, &e);
        Tk2ItemMaskReceipt m;
        tk2_v1_query_creatures_item_mask_receipt(&l, 1, 0, data[0] & 4, &m);
        uint8_t mask[64];
        tk2_v1_query_creatures_item_mask_bytes(&l, 1, 0, data[0] & 4, mask);
        Tk2AnimFrameReceipt a;
        tk2_v1_query_ornate_anim_frame_receipt(&l, 9, 1, 12345, 7, &a);
        Tk2AnimLengthReceipt len;
        tk2_v1_get_ornate_anim_len_receipt(&l, 9, 1, 0, &len);
        uint16_t frame;
        uint32_t check;
        tk2_v1_asset_query_ornate_animation_frame(&l, 9, 1, 99, 1, &frame, &check);
        Tk2ChampionReviveData c;
        tk2_v1_asset_champion_revive_data(&l, 0, &c);
        Tk2Palette p;
        tk2_v1_asset_load_interface_palette(&l, 1, 0, 254, &p);
        for (int level = 0; level < 7; level++)
            tk2_v1_asset_load_physical_lighting_palette(&l, 1, 0, 0, level, &p);
        const uint16_t values[4] = {0, 1, 2, 258};
        Tk2ItemOrderReceipt o;
        for (int pos = 0; pos < 8; pos++)
            tk2_v1_get_item_order_in_container_receipt(&l, 1, pos, values, 4, &o);
        Tk2DoorStrengthReceipt d;
        tk2_v1_query_door_strength_receipt(&l, 1, &d);
    }
    tk2_v1_asset_loader_free(&l);
    // The buffer outlives the run, so the bytes written are zeroed again; otherwise a shorter next
    // input would be followed by leftovers of this one.
    std::memset(file.data(), 0, out.size());
    return 0;
}
